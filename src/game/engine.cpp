/*
 * Plays out the rules of a two-team quiz match as pure state transitions: an event and the old
 * GameState go in, a new GameState comes out. GameEngine::apply passes its stored state to
 * nextState, which lets Rules pick the handler for the event type. A handler returns the state it
 * was given when the event does not apply, so a late or misplaced event is simply dropped by the
 * rule. nextState then compares old and new to settle what the handlers leave to it: ending a last
 * chance, releasing a paused clock and numbering answer turns. Verdicts and time-ups carry that
 * turn number, which is how stale ones are recognised.
 */
#include "game/engine.h"

#include <algorithm>

#include "core/text.h"

namespace zilofa {

namespace {

// ---------------------------------------------------------------------------------------------------
// Small helpers of the round rules

std::optional<std::string> answeringPlayerId(const GameState& s)
{
    // Who is credited or blamed for a verdict depends on the phase: the presser in the face-off,
    // the player whose turn it is in play and steal.
    switch (s.phase) {
    case RoundPhase::faceOff: return s.buzzedPlayerId;
    case RoundPhase::faceOffSecond:
        // The second team may answer without pressing; then its podium player stands in for the
        // missing presser.
        if (s.buzzedPlayerId) return s.buzzedPlayerId;
        if (s.faceOffTeam)
            if (const Player* p = s.podiumPlayer(*s.faceOffTeam)) return p->id;
        return std::nullopt;
    case RoundPhase::play:
    case RoundPhase::steal: return s.turnPlayerId;
    default: return std::nullopt;
    }
}

// Expects points already multiplied by the round's multiplier. A player is kept in only one of the
// two verdict sets, so entering one means leaving the other.
void markCorrect(GameState& s, const std::optional<std::string>& id, int points)
{
    if (!id) return;
    s.correctPlayers.insert(*id);
    s.wrongPlayers.erase(*id);
    PlayerStats& stats = s.stats[*id];
    stats.points += points;
    stats.correct += 1;
}

void markWrong(GameState& s, const std::optional<std::string>& id)
{
    // Counted before the id check, so a miss nobody can be blamed for still raises the tick.
    s.wrongTicks += 1;
    if (!id) return;
    s.wrongPlayers.insert(*id);
    s.correctPlayers.erase(*id);
    s.stats[*id].wrong += 1;
}

// Checks that there is a question but not the index; callers must pass an index within its
// answers, as handleCorrect ensures for its handlers.
void reveal(GameState& s, int index)
{
    if (!s.currentQuestion()) return;
    s.questions[static_cast<std::size_t>(s.currentQuestionIndex)]
        .answers[static_cast<std::size_t>(index)]
        .revealed = true;
}

bool allRevealed(const GameState& s)
{
    const Question* q = s.currentQuestion();
    // No question counts as not finished. A question with an empty answer list counts as finished,
    // because all_of is true for an empty range.
    return q && std::all_of(q->answers.begin(), q->answers.end(), [](const Answer& a) { return a.revealed; });
}

int podiumIndexOf(const GameState& s, TeamId team)
{
    const Player* podium = s.podiumPlayer(team);
    const auto members = s.playersOf(team);
    const auto it = std::find(members.begin(), members.end(), podium);
    // A position in playersOf(), counted from 0, unlike Player::seat, which counts from 1. Falls
    // back to 0 when the team has no podium player.
    return podium && it != members.end() ? static_cast<int>(it - members.begin()) : 0;
}

int nextSeat(const GameState& s)
{
    // Seats count from 1 and wrap after the highest: with maxSeat() 3, seat 1 gives 2, 2 gives 3
    // and 3 gives 1.
    return s.faceOffSeat % s.maxSeat() + 1;
}

std::optional<std::string> podiumId(const GameState& s, TeamId team)
{
    const Player* p = s.podiumPlayer(team);
    return p ? std::optional(p->id) : std::nullopt;
}

// Ends the face-off in favour of the team. The choice countdown starts and the answer clock is set
// to 0, so handleTick has just one countdown to run.
GameState offerChoice(const GameState& s, TeamId team)
{
    GameState next = s;
    next.phase = RoundPhase::playOrPass;
    next.faceOffWinner = team;
    next.faceOffTeam.reset();
    next.faceOffFailed = false;
    next.buzzState = BuzzState::closed;
    next.buzzedPlayerId.reset();
    next.turnPlayerId = podiumId(s, team);
    next.choiceSecondsLeft = s.choiceLimitSeconds();
    next.answerSecondsLeft = 0;
    return next;
}

GameState award(const GameState& s, TeamId team, bool stolen)
{
    GameState next = s;
    // The pot holds plain points and is multiplied only here: a pot of 60 in a round with
    // multiplier 2 adds 120 to the score. The pot itself stays as it was until the next round or a
    // replaced question resets it.
    const int points = s.pot * s.multiplier();
    if (auto it = next.teams.find(team); it != next.teams.end()) it->second.score += points;
    next.lastAward = Award{team, points, stolen};
    next.roundWinner = team;
    next.phase = RoundPhase::roundEnd;
    next.buzzState = BuzzState::closed;
    next.buzzedPlayerId.reset();
    next.turnPlayerId.reset();
    next.answerSecondsLeft = 0;
    next.choiceSecondsLeft = 0;
    return next;
}

GameState startPlay(const GameState& s, TeamId team)
{
    GameState next = s;
    // The turn index is put on the podium player first, so advanceTurn starts with the teammate
    // after him: podium position 1 of 4 gives the first turn to position 2, if that player is
    // connected.
    next.turnIndex[team] = podiumIndexOf(s, team);
    next.phase = RoundPhase::play;
    next.controllingTeam = team;
    next.buzzState = BuzzState::closed;
    next.strikes = 0;
    next.faceOffTeam.reset();
    next.buzzedPlayerId.reset();
    next = advanceTurn(next, team);
    // The face-off alone can turn over a whole board, for example one with two answers. Without
    // this check, play would begin with nothing left to find.
    if (allRevealed(next)) return award(next, team, false);
    return next;
}

// The stealing team's podium player gets the single answer. His earlier marks are removed so he
// does not start the steal already shown as right or wrong.
GameState openSteal(const GameState& s, TeamId controlling)
{
    const TeamId stealing = otherTeam(controlling);
    GameState next = s;
    const Player* podium = s.podiumPlayer(stealing);
    if (podium) {
        next.turnIndex[stealing] = podiumIndexOf(s, stealing);
        next.wrongPlayers.erase(podium->id);
        next.correctPlayers.erase(podium->id);
    }
    next.phase = RoundPhase::steal;
    next.buzzState = BuzzState::closed;
    next.buzzedPlayerId.reset();
    // With no podium player the steal still opens, but nobody holds the turn and a verdict then
    // goes to no player's statistics.
    next.turnPlayerId = podium ? std::optional(podium->id) : std::nullopt;
    next.answerSecondsLeft = s.answerLimitSeconds();
    next.choiceSecondsLeft = 0;
    return next;
}

// ---------------------------------------------------------------------------------------------------
// Round rules

// Presses and choices count only while a match is being played: the lobby already stands in an open
// face-off, and a press made there (people try their buzzers while they wait) must not decide the
// first one.
bool isPlaying(const GameState& s)
{
    return s.matchStarted && !s.gameOver;
}

GameState handleBuzz(const GameState& s, const Buzz& e)
{
    const Player* p = s.player(e.playerId);
    if (!isPlaying(s) || !p || !s.isArmed(e.playerId)) return s;
    GameState next = s;
    switch (s.phase) {
    case RoundPhase::faceOff:
        // The first press closes the face-off for both teams: buzzState leaves open, so a second
        // press ends here.
        if (s.buzzState != BuzzState::open) return s;
        next.buzzState = p->teamId == TeamId::team1 ? BuzzState::lockedTeam1 : BuzzState::lockedTeam2;
        next.faceOffTeam = p->teamId;
        next.buzzedPlayerId = p->id;
        next.answerSecondsLeft = faceOffAnswerSeconds;
        next.clockPaused = false;
        return next;
    case RoundPhase::faceOffSecond:
    case RoundPhase::play:
    case RoundPhase::steal:
        next.buzzedPlayerId = p->id;
        // Outside the opening face-off a press stops the clock while the player speaks. nextState
        // does not undo this, because a press leaves turnPlayerId alone and Buzz releases the
        // pause only on a turn change.
        next.clockPaused = true;
        return next;
    default: return s;
    }
}

GameState handleChoice(const GameState& s, bool play)
{
    if (!isPlaying(s) || s.phase != RoundPhase::playOrPass || !s.faceOffWinner) return s;
    // Playing gives the board to the face-off winner, passing gives it to the other team. A
    // countdown that runs out in handleTick also lands here, as a pass.
    return startPlay(s, play ? *s.faceOffWinner : otherTeam(*s.faceOffWinner));
}

GameState faceOffCorrect(const GameState& s, int index, const Answer& answer)
{
    if (!s.faceOffTeam) return s;
    const TeamId team = *s.faceOffTeam;
    GameState next = s;
    reveal(next, index);
    next.pot += answer.points;
    // The pot takes the plain points while the player's statistics take the multiplied ones: an
    // answer worth 20 at multiplier 2 adds 20 to the pot and 40 to the player.
    markCorrect(next, answeringPlayerId(s), answer.points * s.multiplier());

    if (s.phase == RoundPhase::faceOff) {
        // The first answer on the board wins the face-off at once, so the other team gets no
        // reply. Any other answer only makes this team the leader, and its points are kept for the
        // comparison below.
        if (index == 0) return offerChoice(next, team);
        next.phase = RoundPhase::faceOffSecond;
        next.buzzState = BuzzState::closed;
        next.faceOffTeam = otherTeam(team);
        next.faceOffLeader = team;
        next.faceOffLeaderPoints = answer.points;
        next.buzzedPlayerId.reset();
        next.answerSecondsLeft = faceOffAnswerSeconds;
        return next;
    }
    // A tie goes to the team that answered first: with a leader at 30, a second answer of 30
    // leaves the leader in front and 31 takes it from him. If the first team missed there is no
    // leader, and any correct answer wins.
    const bool leaderHolds = s.faceOffLeader && s.faceOffLeaderPoints >= answer.points;
    return offerChoice(next, leaderHolds ? *s.faceOffLeader : team);
}

GameState playCorrect(const GameState& s, int index, const Answer& answer)
{
    if (!s.controllingTeam) return s;
    GameState next = s;
    reveal(next, index);
    next.pot += answer.points;
    markCorrect(next, s.turnPlayerId, answer.points * s.multiplier());
    // Must come after reveal() and the pot update, so that the last answer counts towards both the
    // sweep and the points awarded.
    if (allRevealed(next)) return award(next, *s.controllingTeam, false);
    return advanceTurn(next, *s.controllingTeam);
}

GameState stealCorrect(const GameState& s, int index, const Answer& answer)
{
    const auto stealing = s.stealingTeam();
    if (!stealing) return s;
    GameState next = s;
    reveal(next, index);
    // The answer found in the steal joins the pot before the award: a pot of 50 and a steal worth
    // 10 give 60 points before the multiplier.
    next.pot += answer.points;
    markCorrect(next, s.turnPlayerId, answer.points * s.multiplier());
    return award(next, *stealing, true);
}

GameState handleCorrect(const GameState& s, int index)
{
    const Question* q = s.currentQuestion();
    if (!q || index < 0 || index >= static_cast<int>(q->answers.size())) return s;
    const Answer answer = q->answers[static_cast<std::size_t>(index)];
    // Judging the same answer twice would otherwise add its points to the pot again.
    if (answer.revealed) return s;
    switch (s.phase) {
    case RoundPhase::faceOff:
    case RoundPhase::faceOffSecond: return faceOffCorrect(s, index, answer);
    case RoundPhase::play: return playCorrect(s, index, answer);
    case RoundPhase::steal: return stealCorrect(s, index, answer);
    // After the round is decided, the remaining answers can be turned over for show; the pot,
    // scores and statistics stay untouched.
    case RoundPhase::roundEnd: {
        GameState next = s;
        reveal(next, index);
        return next;
    }
    default: return s;
    }
}

GameState handleWrong(const GameState& s, const std::optional<Question>& replacement)
{
    const auto answering = answeringPlayerId(s);
    GameState next = s;
    switch (s.phase) {
    case RoundPhase::faceOff:
        // No team has pressed yet, so there is nobody to judge.
        if (!s.faceOffTeam) return s;
        markWrong(next, answering);
        next.phase = RoundPhase::faceOffSecond;
        next.buzzState = BuzzState::closed;
        next.faceOffTeam = otherTeam(*s.faceOffTeam);
        next.buzzedPlayerId.reset();
        next.faceOffFailed = false;
        next.answerSecondsLeft = faceOffAnswerSeconds;
        return next;
    case RoundPhase::faceOffSecond:
        markWrong(next, answering);
        // The first team had a correct answer on the board, so this miss hands it the face-off.
        if (s.faceOffLeader) return offerChoice(next, *s.faceOffLeader);
        next.phase = RoundPhase::faceOff;
        next.buzzState = BuzzState::open;
        next.faceOffTeam.reset();
        next.buzzedPlayerId.reset();
        next.answerSecondsLeft = 0;
        next.wrongPlayers.clear();
        // Both teams missed: the face-off moves on to the next seat and opens again. With a
        // replacement it gets a new question; without one faceOffFailed stays set, and the old
        // question remains.
        next.faceOffSeat = nextSeat(s);
        next.faceOffFailed = !replacement;
        next.faceOffRestarts += 1;
        if (replacement && s.currentQuestion())
            next.questions[static_cast<std::size_t>(s.currentQuestionIndex)] = *replacement;
        return next;
    case RoundPhase::play:
        if (!s.controllingTeam) return s;
        markWrong(next, answering);
        next.strikes += 1;
        // The strike is counted first, then compared: with strikesToSteal() at 3, strikes 1 and 2
        // pass the turn within the team and the third opens the steal.
        if (next.strikes < s.strikesToSteal()) return advanceTurn(next, *s.controllingTeam);
        return openSteal(next, *s.controllingTeam);
    case RoundPhase::steal:
        if (!s.controllingTeam) return s;
        markWrong(next, answering);
        // A missed steal leaves the pot with the team that controlled the board, so the award is
        // not marked as stolen.
        return award(next, *s.controllingTeam, false);
    default: return s;
    }
}

GameState handleNextRound(const GameState& s)
{
    GameState next = s;
    // Between rounds this event is needed twice: once from roundEnd to the scoreboard, once more
    // to the next question. The last round skips the scoreboard.
    if (s.phase == RoundPhase::roundEnd && !s.isLastRound()) {
        next.phase = RoundPhase::scoreboard;
        next.buzzState = BuzzState::closed;
        return next;
    }
    if (s.currentQuestionIndex + 1 >= static_cast<int>(s.questions.size())) {
        next.phase = RoundPhase::gameOver;
        next.gameOver = true;
        next.buzzState = BuzzState::closed;
        next.buzzedPlayerId.reset();
        next.turnPlayerId.reset();
        return next;
    }
    next.currentQuestionIndex += 1;
    next.phase = RoundPhase::faceOff;
    next.buzzState = BuzzState::open;
    next.pot = 0;
    next.strikes = 0;
    next.controllingTeam.reset();
    next.faceOffTeam.reset();
    next.faceOffLeader.reset();
    next.faceOffWinner.reset();
    next.roundWinner.reset();
    next.buzzedPlayerId.reset();
    next.turnPlayerId.reset();
    next.faceOffLeaderPoints = 0;
    next.wrongPlayers.clear();
    next.correctPlayers.clear();
    next.faceOffFailed = false;
    next.faceOffRestarts = 0;
    // The next round's face-off goes to the following seat, wrapping as in nextSeat().
    next.faceOffSeat = nextSeat(s);
    return next;
}

GameState handleTick(const GameState& s)
{
    if (s.clockPaused) return s;
    GameState next = s;
    if (s.choiceSecondsLeft > 0) {
        // Counts 2 to 1 as a plain tick; the tick at 1 sets 0 and passes the board for the team
        // that did not choose.
        if (s.choiceSecondsLeft >= 2) {
            next.choiceSecondsLeft -= 1;
            return next;
        }
        next.choiceSecondsLeft = 0;
        return handleChoice(next, false);
    }
    if (s.answerSecondsLeft > 0) {
        // Reaching 0 judges nothing by itself. The miss comes from a separate AnswerTimeUp event,
        // which handleTimeUp accepts only once this count is 0.
        next.answerSecondsLeft -= 1;
        return next;
    }
    return s;
}

GameState handleTimeUp(const GameState& s, const AnswerTimeUp& e)
{
    // A time-up for an earlier turn, under a paused clock or during a last chance is ignored. In
    // the face-off phases it has no effect either.
    const bool applies = e.answerTurn == s.answerTurn && !s.clockPaused && !s.lastChance
                         && s.answerSecondsLeft == 0
                         && (s.phase == RoundPhase::play || s.phase == RoundPhase::steal);
    return applies ? handleWrong(s, std::nullopt) : s;
}

GameState handleReplaceQuestion(const GameState& s, const ReplaceQuestion& e)
{
    if (!s.currentQuestion()) return s;
    GameState next = s;
    // The round starts over on the new question with the same index and the same faceOffSeat,
    // unlike handleNextRound, which advances both.
    next.questions[static_cast<std::size_t>(s.currentQuestionIndex)] = e.question;
    next.phase = RoundPhase::faceOff;
    next.buzzState = BuzzState::open;
    next.buzzedPlayerId.reset();
    next.turnPlayerId.reset();
    next.faceOffTeam.reset();
    next.faceOffWinner.reset();
    next.faceOffLeader.reset();
    next.controllingTeam.reset();
    next.lastAward.reset();
    next.roundWinner.reset();
    next.faceOffLeaderPoints = 0;
    next.faceOffFailed = false;
    next.strikes = 0;
    next.pot = 0;
    next.wrongPlayers.clear();
    next.correctPlayers.clear();
    next.answerSecondsLeft = 0;
    next.choiceSecondsLeft = 0;
    return next;
}

// ---------------------------------------------------------------------------------------------------
// Last chance

GameState handleBeginLastChance(const GameState& s, const std::optional<int>& target)
{
    if (s.lastChance || s.phase != RoundPhase::steal) return s;
    // A target is optional, but a given one must still be hidden on the board.
    if (target) {
        const auto hidden = s.hiddenAnswers();
        if (std::find(hidden.begin(), hidden.end(), *target) == hidden.end()) return s;
    }
    GameState next = s;
    next.lastChance = LastChance{s.answerTurn, target};
    // Stops both handleTick and handleTimeUp. nextState keeps the pause for as long as lastChance
    // is set.
    next.clockPaused = true;
    return next;
}

// ---------------------------------------------------------------------------------------------------
// Lobby rules

GameState handleJoined(const GameState& s, const PlayerJoined& e)
{
    GameState next = s;
    const auto known = std::find_if(next.players.begin(), next.players.end(),
                                    [&](const Player& p) { return p.id == e.playerId; });
    if (known == next.players.end()) {
        const int teamSize = static_cast<int>(s.playersOf(e.teamId).size());
        next.players.push_back(Player{e.playerId, e.name, e.teamId, teamSize + 1, true, e.avatar});
    } else {
        // A known id is a return, not a new player: he keeps his place, seat and team, even if the
        // event names another team. A blank name leaves the old one standing.
        known->avatar = e.avatar;
        known->connected = true;
        if (!isBlank(e.name)) known->name = e.name;
    }
    return withTeamsConnected(renumbered(next));
}

GameState handleLeft(const GameState& s, const PlayerLeft& e)
{
    GameState next = s;
    if (!s.matchStarted) {
        std::erase_if(next.players, [&](const Player& p) { return p.id == e.playerId; });
        return withTeamsConnected(renumbered(next));
    }
    // During a match the player stays in the list, only marked as disconnected, so positions held
    // in turnIndex remain valid and he can come back to his place.
    for (Player& p : next.players)
        if (p.id == e.playerId) p.connected = false;
    next = withTeamsConnected(next);
    if (next.phase == RoundPhase::play && next.controllingTeam && next.turnPlayerId == e.playerId) {
        const auto members = next.playersOf(*next.controllingTeam);
        const bool someoneLeft =
            std::any_of(members.begin(), members.end(), [](const Player* p) { return p->connected; });
        // Moves on only if a connected teammate exists; otherwise the turn stays with the player
        // who left.
        if (someoneLeft) return advanceTurn(next, *next.controllingTeam);
    }
    return next;
}

GameState handleMoved(const GameState& s, const PlayerMoved& e)
{
    const Player* p = s.player(e.playerId);
    if (!p || p->teamId == e.teamId) return s;
    GameState next = s;
    for (Player& q : next.players)
        if (q.id == e.playerId) {
            q.teamId = e.teamId;
            break;
        }
    // The player's place in the list is unchanged, so his new seat follows from where he stands
    // among his new teammates, not from when he joined them.
    return withTeamsConnected(renumbered(next));
}

GameState handleReseat(const GameState& s, const ReseatPlayers& e)
{
    if (s.matchStarted) return s;
    const auto rankOf = [&](const Player& p) {
        const auto it = std::find(e.order.begin(), e.order.end(), p.id);
        // Players missing from the order rank behind the listed ones, and the stable sort keeps
        // them in their present order: players a, b, c with the order c, a become c, a, b.
        return it == e.order.end() ? e.order.size() : static_cast<std::size_t>(it - e.order.begin());
    };
    GameState next = s;
    std::stable_sort(next.players.begin(), next.players.end(),
                     [&](const Player& a, const Player& b) { return rankOf(a) < rankOf(b); });
    return renumbered(next);
}

// ---------------------------------------------------------------------------------------------------
// Dispatch

struct Rules {
    const GameState& s;

    GameState operator()(const Buzz& e) const { return handleBuzz(s, e); }
    GameState operator()(const ChooseControl& e) const { return handleChoice(s, e.play); }
    GameState operator()(const JudgeCorrect& e) const
    {
        return e.answerTurn == s.answerTurn ? handleCorrect(s, e.answerIndex) : s;
    }
    GameState operator()(const JudgeWrong& e) const
    {
        // A wrong verdict may come without a turn number and then applies to the current turn;
        // with a number it must match.
        return !e.answerTurn || *e.answerTurn == s.answerTurn ? handleWrong(s, e.replacement) : s;
    }
    GameState operator()(const BeginLastChance& e) const
    {
        return !e.answerTurn || *e.answerTurn == s.answerTurn ? handleBeginLastChance(s, e.target) : s;
    }
    GameState operator()(const NextRound&) const { return handleNextRound(s); }
    GameState operator()(const Tick&) const { return handleTick(s); }
    GameState operator()(const AnswerTimeUp& e) const { return handleTimeUp(s, e); }
    GameState operator()(const ReplaceQuestion& e) const { return handleReplaceQuestion(s, e); }
    GameState operator()(const PlayerJoined& e) const { return handleJoined(s, e); }
    GameState operator()(const PlayerLeft& e) const { return handleLeft(s, e); }
    GameState operator()(const PlayerMoved& e) const { return handleMoved(s, e); }
    GameState operator()(const ReseatPlayers& e) const { return handleReseat(s, e); }
    GameState operator()(const StartGame&) const
    {
        GameState next = s;
        // Only the flag is needed, since the lobby already stands in an open face-off; from here
        // on isPlaying() lets presses count.
        next.matchStarted = true;
        return next;
    }
    GameState operator()(const EndGame&) const
    {
        GameState next = s;
        next.phase = RoundPhase::gameOver;
        next.gameOver = true;
        next.buzzState = BuzzState::closed;
        next.buzzedPlayerId.reset();
        next.turnPlayerId.reset();
        return next;
    }
};

std::optional<std::string> currentQuestionId(const GameState& s)
{
    // The index stays the same when a question is replaced, so nextState compares ids to notice
    // it.
    const Question* q = s.currentQuestion();
    return q ? std::optional(q->id) : std::nullopt;
}

// Events after which a paused clock runs again only when the turn passed to someone else; for every
// other event any change at all releases it.
bool releasesOnTurnChangeOnly(const GameEvent& event)
{
    // A press changes the state by its own pause, and a player joining changes the roster. If any
    // change released the clock, the first would cancel itself and the second would restart the
    // clock in the middle of an answer.
    return std::holds_alternative<Buzz>(event) || std::holds_alternative<Tick>(event)
           || std::holds_alternative<AnswerTimeUp>(event) || std::holds_alternative<PlayerJoined>(event)
           || std::holds_alternative<PlayerLeft>(event) || std::holds_alternative<PlayerMoved>(event)
           || std::holds_alternative<ReseatPlayers>(event);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Shared helpers

GameState renumbered(const GameState& state)
{
    GameState next = state;
    std::map<TeamId, int> counts;
    // Seats follow list order within each team and start at 1. Disconnected players are counted
    // too.
    for (Player& p : next.players) p.seat = ++counts[p.teamId];
    return next;
}

GameState withTeamsConnected(const GameState& state)
{
    GameState next = state;
    for (auto& [id, team] : next.teams) {
        const TeamId teamId = id;
        // A team is connected while at least one of its players is; a team with no players is not.
        team.connected = std::any_of(state.players.begin(), state.players.end(),
                                     [&](const Player& p) { return p.teamId == teamId && p.connected; });
    }
    return next;
}

GameState advanceTurn(const GameState& state, TeamId team)
{
    GameState next = state;
    const auto members = state.playersOf(team);
    if (members.empty()) {
        next.turnPlayerId.reset();
        next.buzzedPlayerId.reset();
        return next;
    }
    const int n = static_cast<int>(members.size());
    const auto entry = state.turnIndex.find(team);
    const int last = entry == state.turnIndex.end() ? 0 : entry->second;
    // Wraps round the team and stays within 0 to n - 1 even if the stored index lies outside it,
    // as after the team shrank: with n 4 and last 3, at(1) is 0.
    const auto at = [&](int k) { return ((last + k) % n + n) % n; };

    int chosen = at(1);
    // Running up to k = n includes the player who just answered, so a lone connected player gets
    // the turn again. If nobody is connected, the next in order is taken.
    for (int k = 1; k <= n; ++k) {
        if (members[static_cast<std::size_t>(at(k))]->connected) {
            chosen = at(k);
            break;
        }
    }
    const std::string id = members[static_cast<std::size_t>(chosen)]->id;
    next.turnIndex[team] = chosen;
    next.turnPlayerId = id;
    next.buzzedPlayerId.reset();
    // A fresh turn means a full clock, which nextState reads as the sign of a new answer turn, and
    // no marks left from the player's previous answer.
    next.answerSecondsLeft = state.answerLimitSeconds();
    next.choiceSecondsLeft = 0;
    next.wrongPlayers.erase(id);
    next.correctPlayers.erase(id);
    return next;
}

GameState nextState(const GameState& old, const GameEvent& event)
{
    GameState next = std::visit(Rules{old}, event);

    const bool isVerdict =
        std::holds_alternative<JudgeCorrect>(event) || std::holds_alternative<JudgeWrong>(event);
    // Must run before the pause check below, which leaves the clock stopped while a last chance is
    // set.
    if (next.lastChance
        && (isVerdict || next.phase != old.phase || next.currentQuestionIndex != old.currentQuestionIndex
            || currentQuestionId(next) != currentQuestionId(old))) {
        next.lastChance.reset();
    }

    if (!next.lastChance && next.clockPaused) {
        // An event that the rules ignored leaves next equal to old, so the pause holds.
        const bool release =
            releasesOnTurnChangeOnly(event) ? next.turnPlayerId != old.turnPlayerId : !(next == old);
        if (release) next.clockPaused = false;
    }

    // The clock counts as restarted when it jumps to the full window from another value: with a
    // window of 20, going from 7 to 20 is a new turn, going from 20 to 19 is not.
    const bool clockRestarted = next.answerSecondsLeft == next.answerWindowSeconds()
                                && next.answerSecondsLeft != old.answerSecondsLeft;
    // Counts from the old state, so an event that changes the phase and restarts the clock, such
    // as the strike that opens a steal, still advances the turn by one.
    if (next.phase != old.phase || clockRestarted) next.answerTurn = old.answerTurn + 1;
    return next;
}

GameEngine::GameEngine(GameState state)
    : m_state(std::move(state))
{}

// The returned reference points at the engine's own state, so its contents change with the next
// apply(); copy it first if before and after are to be compared.
const GameState& GameEngine::apply(const GameEvent& event)
{
    m_state = nextState(m_state, event);
    return m_state;
}

} // namespace zilofa
