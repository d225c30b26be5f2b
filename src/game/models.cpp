/*
 * Converts the game's values to and from JSON and answers questions about a GameState from its
 * fields. The queries build on each other: activeTeam uses stealingTeam, and markFor goes through
 * isArmed and armedPlayerIds to podiumPlayer, so a change low down shows in the marks. Enum values
 * travel as fixed wire names, and an unknown name throws DecodeError. maskedForPlayers returns a
 * stripped copy and leaves the full state alone, so it has to come before toJson when the output
 * is meant for players.
 */
#include "game/models.h"

#include <algorithm>
#include <tuple>

#include "core/json.h"

namespace zilofa {

namespace {

// A name's position in the table is the enum's numeric value, so table and enum must keep the same
// order and length. The match is exact, including case, and an unknown name throws instead of
// falling back to some default.
template <typename Enum, std::size_t N>
Enum fromWireTable(const std::string_view (&table)[N], std::string_view wire, std::string_view typeName)
{
    for (std::size_t i = 0; i < N; ++i)
        if (table[i] == wire) return static_cast<Enum>(i);
    throw DecodeError("Unknown " + std::string(typeName) + " wire value: " + std::string(wire));
}

constexpr std::string_view teamWire[] = {"TEAM_1", "TEAM_2"};
// STEAL sits at index 4, so fromWireTable casts 4 to RoundPhase and toWire reads slot 4 back.
// Moving an entry here or in the enum alone would make phases decode as the wrong one.
constexpr std::string_view phaseWire[] = {"FACE_OFF", "FACE_OFF_SECOND", "PLAY_OR_PASS", "PLAY",
                                          "STEAL",    "ROUND_END",       "SCOREBOARD",   "GAME_OVER"};
// Same order as phaseWire, because phaseName indexes it with the same enum value.
constexpr std::string_view phaseNames[] = {"faceOff", "faceOffSecond", "playOrPass", "play",
                                           "steal",   "roundEnd",      "scoreboard", "gameOver"};
constexpr std::string_view buzzWire[] = {"OPEN", "LOCKED_TEAM_1", "LOCKED_TEAM_2", "CLOSED"};

Json teamJson(const std::optional<TeamId>& team)
{
    return team ? Json(toWire(*team)) : Json(nullptr);
}

// No string means no team, but a string that is not a known team name still throws.
std::optional<TeamId> optionalTeam(const Json& object, std::string_view key)
{
    const auto wire = json::optionalString(object, key);
    return wire ? std::optional(teamIdFromWire(*wire)) : std::nullopt;
}

// A list that is not found gives an empty set, and repeated ids collapse into one.
std::set<std::string> idSet(const Json& object, std::string_view key)
{
    std::set<std::string> ids;
    if (const Json* list = json::find(object, key)) {
        json::requireArray(*list, key);
        for (const Json& id : *list) ids.insert(json::asString(id, key));
    }
    return ids;
}

// A std::set iterates in sorted order, so equal sets give identical lists whatever order the ids
// were added in.
Json idList(const std::set<std::string>& ids)
{
    Json list = Json::array();
    for (const auto& id : ids) list.push_back(id);
    return list;
}

} // namespace

// These lookups do no range check, so the value must be a declared enumerator. The returned views
// point at string literals and stay valid for the whole run.
std::string_view toWire(TeamId team)
{
    return teamWire[static_cast<int>(team)];
}
std::string_view toWire(RoundPhase phase)
{
    return phaseWire[static_cast<int>(phase)];
}
std::string_view toWire(BuzzState buzz)
{
    return buzzWire[static_cast<int>(buzz)];
}
std::string_view phaseName(RoundPhase phase)
{
    return phaseNames[static_cast<int>(phase)];
}

TeamId teamIdFromWire(std::string_view wire)
{
    return fromWireTable<TeamId>(teamWire, wire, "TeamId");
}
RoundPhase roundPhaseFromWire(std::string_view wire)
{
    return fromWireTable<RoundPhase>(phaseWire, wire, "RoundPhase");
}
BuzzState buzzStateFromWire(std::string_view wire)
{
    return fromWireTable<BuzzState>(buzzWire, wire, "BuzzState");
}

// ---- JSON of the small values ----

Json Avatar::toJson() const
{
    // Written as a bare array, so the order is the format: fromJson reads the parts back by
    // position.
    return Json::array({color, expression, outfit});
}

// Lenient where the other decoders here throw: a wrong shape, a wrong length or one part that
// fails to decode gives the default avatar as a whole, never a mix of read and default parts. A
// bad avatar therefore does not stop the player from loading.
Avatar Avatar::fromJson(const Json& json)
{
    if (!json.is_array() || json.size() != 3) return {};
    int parts[3];
    for (std::size_t i = 0; i < 3; ++i) {
        try {
            parts[i] = json::asInt(json[i], "avatar");
        } catch (const DecodeError&) {
            return {};
        }
    }
    return {parts[0], parts[1], parts[2]};
}

Json Player::toJson() const
{
    return Json{{"id", id},     {"name", name},           {"teamId", toWire(teamId)},
                {"seat", seat}, {"connected", connected}, {"avatar", avatar.toJson()}};
}

Player Player::fromJson(const Json& json)
{
    json::requireObject(json, "player");
    Player p;
    p.id = json::requireString(json, "id");
    p.name = json::requireString(json, "name");
    p.teamId = teamIdFromWire(json::requireString(json, "teamId"));
    p.seat = json::requireInt(json, "seat");
    p.connected = json::boolOr(json, "connected", p.connected);
    const auto it = json.find("avatar");
    // A missing avatar is no error either and ends in the same default.
    p.avatar = it == json.end() ? Avatar{} : Avatar::fromJson(*it);
    return p;
}

Json TeamState::toJson() const
{
    return Json{{"id", toWire(id)}, {"name", name}, {"score", score}, {"connected", connected}};
}

TeamState TeamState::fromJson(const Json& json)
{
    json::requireObject(json, "team");
    TeamState t;
    t.id = teamIdFromWire(json::requireString(json, "id"));
    t.name = json::requireString(json, "name");
    t.score = json::intOr(json, "score", t.score);
    t.connected = json::boolOr(json, "connected", t.connected);
    return t;
}

Json PlayerStats::toJson() const
{
    return Json{{"points", points}, {"correct", correct}, {"wrong", wrong}};
}

PlayerStats PlayerStats::fromJson(const Json& json)
{
    json::requireObject(json, "stats");
    PlayerStats s;
    s.points = json::intOr(json, "points", s.points);
    s.correct = json::intOr(json, "correct", s.correct);
    s.wrong = json::intOr(json, "wrong", s.wrong);
    return s;
}

Json Answer::toJson() const
{
    Json out{{"text", text}};
    // The key is left out when there is no value, unlike the optional fields of GameState such as
    // turnPlayerId, which are written through orNull.
    if (textEn) out["text_en"] = *textEn;
    out["points"] = points;
    out["revealed"] = revealed;
    return out;
}

Answer Answer::fromJson(const Json& json)
{
    json::requireObject(json, "answer");
    Answer a;
    a.text = json::requireString(json, "text");
    a.textEn = json::optionalString(json, "text_en");
    a.points = json::requireInt(json, "points");
    a.revealed = json::boolOr(json, "revealed", a.revealed);
    return a;
}

Json Question::toJson() const
{
    Json out{{"id", id}, {"text", text}};
    if (textEn) out["text_en"] = *textEn;
    Json list = Json::array();
    for (const auto& a : answers) list.push_back(a.toJson());
    out["answers"] = std::move(list);
    out["category"] = category;
    out["isRead"] = isRead;
    return out;
}

Question Question::fromJson(const Json& json)
{
    json::requireObject(json, "question");
    Question q;
    q.id = json::requireString(json, "id");
    q.text = json::requireString(json, "text");
    q.textEn = json::optionalString(json, "text_en");
    const Json& list = json::require(json, "answers");
    json::requireArray(list, "answers");
    // The order of the list matters, since answers are referred to by index elsewhere, as in
    // hiddenAnswers.
    for (const Json& a : list) q.answers.push_back(Answer::fromJson(a));
    q.category = json::requireString(json, "category");
    q.isRead = json::boolOr(json, "isRead", q.isRead);
    return q;
}

Json Award::toJson() const
{
    return Json{{"teamId", toWire(teamId)}, {"points", points}, {"stolen", stolen}};
}

Award Award::fromJson(const Json& json)
{
    json::requireObject(json, "lastAward");
    Award a;
    a.teamId = teamIdFromWire(json::requireString(json, "teamId"));
    a.points = json::requireInt(json, "points");
    a.stolen = json::boolOr(json, "stolen", a.stolen);
    return a;
}

Json LastChance::toJson() const
{
    return Json{{"turn", turn}, {"target", json::orNull(target)}};
}

LastChance LastChance::fromJson(const Json& json)
{
    json::requireObject(json, "lastChance");
    // The turn is required, while the target may be empty, which lastChanceAt treats as a run that
    // lands nowhere.
    return {json::requireInt(json, "turn"), json::optionalInt(json, "target")};
}

// ---- GameState ----

GameState::GameState(std::vector<Question> questions_, std::map<TeamId, TeamState> teams_, GameRules rules)
    : questions(std::move(questions_))
    , teams(std::move(teams_))
    , m_rules(std::move(rules))
{}

// Gives nullptr for an index outside the list, and so also for an empty list; callers must test
// it. The pointer refers into questions and is good only while that vector is unchanged.
const Question* GameState::currentQuestion() const
{
    if (currentQuestionIndex < 0 || currentQuestionIndex >= static_cast<int>(questions.size()))
        return nullptr;
    return &questions[static_cast<std::size_t>(currentQuestionIndex)];
}

// Both face-off phases share one fixed time. Every other phase gets the limit from the rules, even
// a phase in which nobody answers.
int GameState::answerWindowSeconds() const
{
    return phase == RoundPhase::faceOff || phase == RoundPhase::faceOffSecond ? faceOffAnswerSeconds
                                                                              : answerLimitSeconds();
}

// Returns indexes in ascending order, not the answers themselves: with four answers of which 0 and
// 2 are revealed, the result is 1 and 3. Without a current question it is empty.
std::vector<int> GameState::hiddenAnswers() const
{
    std::vector<int> hidden;
    if (const Question* q = currentQuestion()) {
        for (std::size_t i = 0; i < q->answers.size(); ++i)
            if (!q->answers[i].revealed) hidden.push_back(static_cast<int>(i));
    }
    return hidden;
}

// Rounds beyond the list keep its last value: with multipliers 1, 2, 3, index 5 gives 3. A
// negative index ends there too, and an empty list counts as 1 so that back() is not called on it.
int GameState::multiplierAt(int index) const
{
    const auto& list = multipliers();
    if (list.empty()) return 1;
    if (index >= 0 && index < static_cast<int>(list.size())) return list[static_cast<std::size_t>(index)];
    return list.back();
}

int GameState::multiplier() const
{
    return multiplierAt(currentQuestionIndex);
}

// The first round counts as a change because there is no round before it. With multipliers 1, 1,
// 2, index 1 gives false, index 2 gives true, and index 3 gives false since it reads the last
// entry again.
bool GameState::multiplierChanged() const
{
    if (currentQuestionIndex <= 0) return true;
    return multiplierAt(currentQuestionIndex - 1) != multiplierAt(currentQuestionIndex);
}

// The highest seat over both teams together, or 1 when there are no players.
int GameState::maxSeat() const
{
    if (players.empty()) return 1;
    int most = players.front().seat;
    for (const auto& p : players) most = std::max(most, p.seat);
    return most;
}

bool GameState::isLastRound() const
{
    // The size is cast to int before the subtraction; unsigned, an empty list would wrap to a huge
    // number. As written it gives -1, so index 0 counts as the last round.
    return currentQuestionIndex >= static_cast<int>(questions.size()) - 1;
}

// During a steal controllingTeam still names the team that held the board, and the stealing team
// is derived as the other one. Overwriting controllingTeam when a steal starts would turn this
// result round.
std::optional<TeamId> GameState::stealingTeam() const
{
    if (phase == RoundPhase::steal && controllingTeam) return otherTeam(*controllingTeam);
    return std::nullopt;
}

// Each phase keeps its acting team in a different field, and this picks the right one. The result
// is empty after the round and can be empty in the other phases too, when the field behind it is
// not set.
std::optional<TeamId> GameState::activeTeam() const
{
    switch (phase) {
    case RoundPhase::faceOff:
    case RoundPhase::faceOffSecond: return faceOffTeam;
    case RoundPhase::playOrPass: return faceOffWinner;
    case RoundPhase::play: return controllingTeam;
    case RoundPhase::steal: return stealingTeam();
    default: return std::nullopt;
    }
}

std::optional<TeamId> GameState::buzzedTeam() const
{
    if (buzzState == BuzzState::lockedTeam1) return TeamId::team1;
    if (buzzState == BuzzState::lockedTeam2) return TeamId::team2;
    return std::nullopt;
}

// A team missing from the map counts as 0 points, and a tie has no leader.
std::optional<TeamId> GameState::leadingTeam() const
{
    const auto scoreOf = [&](TeamId team) {
        const auto it = teams.find(team);
        return it == teams.end() ? 0 : it->second.score;
    };
    const int one = scoreOf(TeamId::team1);
    const int two = scoreOf(TeamId::team2);
    if (one == two) return std::nullopt;
    return one > two ? TeamId::team1 : TeamId::team2;
}

// The question may be swapped only while the face-off is untouched: nobody has buzzed, nobody
// holds the turn and no answer is showing. Since none_of is true for an empty list, a question
// without answers passes as well.
bool GameState::canChangeQuestion() const
{
    if (phase != RoundPhase::faceOff || buzzedPlayerId || turnPlayerId) return false;
    const Question* q = currentQuestion();
    return q
           && std::none_of(q->answers.begin(), q->answers.end(), [](const Answer& a) { return a.revealed; });
}

// Returns a pointer into players, or nullptr for an unknown id. Adding or removing players can
// leave it dangling, so it should not be kept across a state change.
const Player* GameState::player(std::string_view id) const
{
    for (const auto& p : players)
        if (p.id == id) return &p;
    return nullptr;
}

// Keeps the order of players, which podiumPlayer relies on when it picks by position. The pointers
// refer into this state and must not outlive it.
std::vector<const Player*> GameState::playersOf(TeamId team) const
{
    std::vector<const Player*> out;
    for (const auto& p : players)
        if (p.teamId == team) out.push_back(&p);
    return out;
}

// A player without an entry gets default stats by value, so asking does not add one to the map.
PlayerStats GameState::statsOf(std::string_view id) const
{
    const auto it = stats.find(std::string(id));
    return it == stats.end() ? PlayerStats{} : it->second;
}

// Finds who stands for the team in the face-off: the player in faceOffSeat, or else the next
// connected team mate after that place. A starting place is chosen first and the walk for a
// connected player begins there, so a dropped player does not block the face-off.
const Player* GameState::podiumPlayer(TeamId team) const
{
    const auto members = playersOf(team);
    const int n = static_cast<int>(members.size());
    if (n == 0) return nullptr;
    // Fallback place when no member has the seat, wrapped to the team's size: seat 5 in a team of
    // three gives 4 % 3 = 1, the second member. The extra + n keeps a seat below 1 in range.
    int nominal = ((faceOffSeat - 1) % n + n) % n;
    for (int i = 0; i < n; ++i)
        if (members[static_cast<std::size_t>(i)]->seat == faceOffSeat) nominal = i;
    // Tries each member once, wrapping at the end: from place 2 of three the order is 2, 0, 1.
    for (int step = 0; step < n; ++step) {
        const Player* candidate = members[static_cast<std::size_t>((nominal + step) % n)];
        if (candidate->connected) return candidate;
    }
    // With nobody connected the starting player is still returned, so nullptr means only that the
    // team is empty.
    return members[static_cast<std::size_t>(nominal)];
}

// Lists who may act now. In the open face-off that is both podium players, in the second face-off
// and the play-or-pass choice the podium player of one team, and in play or steal just the turn
// holder. It is empty in the remaining phases, and in the first face-off as soon as the buzzer is
// no longer open.
std::vector<std::string> GameState::armedPlayerIds() const
{
    std::vector<std::string> ids;
    const auto addPodium = [&](std::optional<TeamId> team) {
        // The team fields can be unset, and an empty team has no podium player; both add nothing
        // to the list.
        if (!team) return;
        if (const Player* p = podiumPlayer(*team)) ids.push_back(p->id);
    };
    switch (phase) {
    case RoundPhase::faceOff:
        if (buzzState == BuzzState::open) {
            addPodium(TeamId::team1);
            addPodium(TeamId::team2);
        }
        break;
    case RoundPhase::faceOffSecond: addPodium(faceOffTeam); break;
    case RoundPhase::playOrPass: addPodium(faceOffWinner); break;
    case RoundPhase::play:
    case RoundPhase::steal:
        if (turnPlayerId) ids.push_back(*turnPlayerId);
        break;
    default: break;
    }
    return ids;
}

bool GameState::isArmed(std::string_view id) const
{
    const auto ids = armedPlayerIds();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The order of the tests is the priority, because one player can fit several marks. Someone who
// has buzzed and is also in wrongPlayers shows as buzzed, and a turn holder who has already
// answered correctly shows as correct, not armed.
PlayerMark GameState::markFor(const std::optional<std::string>& id) const
{
    if (!id) return PlayerMark::idle;
    // Comparing with an empty optional is false, so no buzz matches no player.
    if (*id == buzzedPlayerId) return PlayerMark::buzzed;
    if (wrongPlayers.contains(*id)) return PlayerMark::wrong;
    if (correctPlayers.contains(*id)) return PlayerMark::correct;
    if (isArmed(*id)) return PlayerMark::armed;
    return PlayerMark::idle;
}

// Ranks by correct answers, then points, then fewer wrong answers, then the lower seat. The last
// two are negated so that larger is better throughout: with 3 correct and 40 points each, 1 wrong
// beats 2 wrong, as -1 > -2.
const Player* GameState::starOf(TeamId team) const
{
    const Player* best = nullptr;
    PlayerStats bestStats;
    for (const Player* p : playersOf(team)) {
        const PlayerStats s = statsOf(p->id);
        // A player needs at least one correct answer to qualify, so a team can have no star and
        // the result is then nullptr.
        if (s.correct < 1) continue;
        const bool better = !best
                            || std::tuple(s.correct, s.points, -s.wrong, -p->seat) > std::tuple(
                                   bestStats.correct, bestStats.points, -bestStats.wrong, -best->seat);
        // The comparison is strict, so on a full tie the player earlier in the list stays.
        if (better) best = p, bestStats = s;
    }
    return best;
}

// Works on a copy, so the full state keeps its texts. The text of every question goes, the current
// one included, while id, category and isRead stay.
GameState GameState::maskedForPlayers() const
{
    GameState masked = *this;
    for (std::size_t i = 0; i < masked.questions.size(); ++i) {
        Question& q = masked.questions[i];
        q.text.clear();
        q.textEn.reset();
        // Other questions lose their answers but keep their place in the list; dropping them would
        // shift currentQuestionIndex and break isLastRound for the receiver.
        if (static_cast<int>(i) != currentQuestionIndex) {
            q.answers.clear();
            continue;
        }
        for (Answer& a : q.answers) {
            // Revealed answers pass through whole. A hidden one keeps its slot, blanked and with 0
            // points, so the number of answers and their indexes still match the full state.
            if (a.revealed) continue;
            a.text.clear();
            a.textEn.reset();
            a.points = 0;
        }
    }
    return masked;
}

Json GameState::toJson() const
{
    Json questionList = Json::array();
    for (const auto& q : questions) questionList.push_back(q.toJson());
    Json teamMap = Json::object();
    // JSON object keys are strings, so teams are keyed by wire name and fromJson maps the key
    // back.
    for (const auto& [id, team] : teams) teamMap[std::string(toWire(id))] = team.toJson();
    Json playerList = Json::array();
    for (const auto& p : players) playerList.push_back(p.toJson());
    Json turnMap = Json::object();
    for (const auto& [id, index] : turnIndex) turnMap[std::string(toWire(id))] = index;
    Json statsMap = Json::object();
    for (const auto& [id, s] : stats) statsMap[id] = s.toJson();

    Json out = Json::object();
    out["questions"] = std::move(questionList);
    out["currentQuestionIndex"] = currentQuestionIndex;
    out["teams"] = std::move(teamMap);
    out["players"] = std::move(playerList);
    out["phase"] = toWire(phase);
    out["buzzState"] = toWire(buzzState);
    out["pot"] = pot;
    out["strikes"] = strikes;
    out["controllingTeam"] = teamJson(controllingTeam);
    out["faceOffTeam"] = teamJson(faceOffTeam);
    out["faceOffLeader"] = teamJson(faceOffLeader);
    out["faceOffLeaderPoints"] = faceOffLeaderPoints;
    out["faceOffWinner"] = teamJson(faceOffWinner);
    out["buzzedPlayerId"] = json::orNull(buzzedPlayerId);
    out["turnPlayerId"] = json::orNull(turnPlayerId);
    out["faceOffSeat"] = faceOffSeat;
    out["turnIndex"] = std::move(turnMap);
    out["wrongPlayers"] = idList(wrongPlayers);
    out["wrongTicks"] = wrongTicks;
    out["faceOffFailed"] = faceOffFailed;
    out["faceOffRestarts"] = faceOffRestarts;
    out["correctPlayers"] = idList(correctPlayers);
    out["stats"] = std::move(statsMap);
    out["roundWinner"] = teamJson(roundWinner);
    out["lastAward"] = lastAward ? lastAward->toJson() : Json(nullptr);
    // The rules are written flat beside the state's own fields; fromJson gathers these four keys
    // back into a GameRules.
    out["multipliers"] = multipliers();
    out["strikesToSteal"] = strikesToSteal();
    out["answerLimitSeconds"] = answerLimitSeconds();
    out["choiceLimitSeconds"] = choiceLimitSeconds();
    out["answerSecondsLeft"] = answerSecondsLeft;
    out["answerTurn"] = answerTurn;
    out["clockPaused"] = clockPaused;
    out["choiceSecondsLeft"] = choiceSecondsLeft;
    out["matchStarted"] = matchStarted;
    // Written only when true, so a missing key has to read back as the declared default.
    if (bigScreen) out["bigScreen"] = true;
    out["gameOver"] = gameOver;
    out["lastChance"] = lastChance ? lastChance->toJson() : Json(nullptr);
    return out;
}

// Only questions and teams must be present as keys. Everything is built in local values, so a
// throw halfway leaves no partly loaded state behind.
GameState GameState::fromJson(const Json& json)
{
    json::requireObject(json, "state");

    const Json& questionList = json::require(json, "questions");
    json::requireArray(questionList, "questions");
    std::vector<Question> questions;
    questions.reserve(questionList.size());
    for (const Json& q : questionList) questions.push_back(Question::fromJson(q));

    const Json& teamMap = json::require(json, "teams");
    json::requireObject(teamMap, "teams");
    std::map<TeamId, TeamState> teams;
    // The key decides the slot in the map; the id inside the team object is decoded separately.
    for (const auto& [key, team] : teamMap.items()) teams[teamIdFromWire(key)] = TeamState::fromJson(team);

    // Every value starts at the default its type declares, and an absent key keeps it: the defaults
    // are written once, in the types.
    GameRules rules;
    if (const Json* list = json::find(json, "multipliers")) {
        json::requireArray(*list, "multipliers");
        // A list that is present replaces the default one completely instead of adding to it, even
        // when it is empty.
        rules.multipliers.clear();
        for (const Json& m : *list) rules.multipliers.push_back(json::asInt(m, "multipliers"));
    }
    rules.strikesToSteal = json::intOr(json, "strikesToSteal", rules.strikesToSteal);
    rules.answerLimitSeconds = json::intOr(json, "answerLimitSeconds", rules.answerLimitSeconds);
    rules.choiceLimitSeconds = json::intOr(json, "choiceLimitSeconds", rules.choiceLimitSeconds);

    // The rules must be complete by this point, because they are moved into the state here and the
    // lines below set only its other fields.
    GameState s(std::move(questions), std::move(teams), std::move(rules));
    s.currentQuestionIndex = json::intOr(json, "currentQuestionIndex", s.currentQuestionIndex);
    if (const Json* list = json::find(json, "players")) {
        json::requireArray(*list, "players");
        for (const Json& p : *list) s.players.push_back(Player::fromJson(p));
    }
    // An absent phase keeps the default, but an unknown name throws, so a state is not loaded into
    // a phase it did not name.
    if (const auto wire = json::optionalString(json, "phase")) s.phase = roundPhaseFromWire(*wire);
    if (const auto wire = json::optionalString(json, "buzzState")) s.buzzState = buzzStateFromWire(*wire);
    s.pot = json::intOr(json, "pot", s.pot);
    s.strikes = json::intOr(json, "strikes", s.strikes);
    s.controllingTeam = optionalTeam(json, "controllingTeam");
    s.faceOffTeam = optionalTeam(json, "faceOffTeam");
    s.faceOffLeader = optionalTeam(json, "faceOffLeader");
    s.faceOffLeaderPoints = json::intOr(json, "faceOffLeaderPoints", s.faceOffLeaderPoints);
    s.faceOffWinner = optionalTeam(json, "faceOffWinner");
    s.buzzedPlayerId = json::optionalString(json, "buzzedPlayerId");
    s.turnPlayerId = json::optionalString(json, "turnPlayerId");
    s.faceOffSeat = json::intOr(json, "faceOffSeat", s.faceOffSeat);
    if (const Json* map = json::find(json, "turnIndex")) {
        json::requireObject(*map, "turnIndex");
        // Only the teams named in the map get an entry; the others stay absent.
        for (const auto& [key, index] : map->items())
            s.turnIndex[teamIdFromWire(key)] = json::asInt(index, "turnIndex");
    }
    s.wrongPlayers = idSet(json, "wrongPlayers");
    s.wrongTicks = json::intOr(json, "wrongTicks", s.wrongTicks);
    s.faceOffFailed = json::boolOr(json, "faceOffFailed", s.faceOffFailed);
    s.faceOffRestarts = json::intOr(json, "faceOffRestarts", s.faceOffRestarts);
    s.correctPlayers = idSet(json, "correctPlayers");
    if (const Json* map = json::find(json, "stats")) {
        json::requireObject(*map, "stats");
        for (const auto& [id, entry] : map->items()) s.stats[id] = PlayerStats::fromJson(entry);
    }
    s.roundWinner = optionalTeam(json, "roundWinner");
    // An award that is found must carry its team and points, or the whole decode fails.
    if (const Json* award = json::find(json, "lastAward")) s.lastAward = Award::fromJson(*award);
    s.answerSecondsLeft = json::intOr(json, "answerSecondsLeft", s.answerSecondsLeft);
    s.answerTurn = json::intOr(json, "answerTurn", s.answerTurn);
    s.clockPaused = json::boolOr(json, "clockPaused", s.clockPaused);
    s.choiceSecondsLeft = json::intOr(json, "choiceSecondsLeft", s.choiceSecondsLeft);
    s.matchStarted = json::boolOr(json, "matchStarted", s.matchStarted);
    s.bigScreen = json::boolOr(json, "bigScreen", s.bigScreen);
    s.gameOver = json::boolOr(json, "gameOver", s.gameOver);
    if (const Json* chance = json::find(json, "lastChance")) s.lastChance = LastChance::fromJson(*chance);
    return s;
}

} // namespace zilofa
