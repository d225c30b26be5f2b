/*
 * Builds the fixed players, game states, settings and rooms that sample screens show. The players
 * and rooms are built on first use and shared by reference, while states and settings are made
 * fresh for each caller, who may change them. demoState turns its options into a complete game
 * around a single question, and demoFinalState calls it and then adds the last award.
 */
#include "demo/demo_data.h"

#include <array>

#include "demo/demo_texts.h"

namespace zilofa {

using namespace demo_texts;

const char* const demoTeam1 = kDemoTeam1;
const char* const demoTeam2 = kDemoTeam2;

const std::vector<Player>& demoPlayers()
{
    // Seats are numbered within a team, so both teams have a seat 1. demoState refers to these
    // players by id in its turn and statistics, so an id changed here must change there too.
    static const std::vector<Player> players{
        {.id = "a1",
         .name = kA1Name,
         .teamId = TeamId::team1,
         .seat = 1,
         .connected = true,
         .avatar = {0, 2, 5}},
        {.id = "a2",
         .name = kA2Name,
         .teamId = TeamId::team1,
         .seat = 2,
         .connected = true,
         .avatar = {7, 6, 3}},
        {.id = "a3",
         .name = kA3Name,
         .teamId = TeamId::team1,
         .seat = 3,
         .connected = true,
         .avatar = {14, 12, 11}},
        {.id = "b1",
         .name = kB1Name,
         .teamId = TeamId::team2,
         .seat = 1,
         .connected = true,
         .avatar = {10, 5, 9}},
        {.id = "b2",
         .name = kB2Name,
         .teamId = TeamId::team2,
         .seat = 2,
         .connected = true,
         .avatar = {4, 1, 1}},
    };
    return players;
}

namespace {

struct DemoAnswer {
    const char* text;
    const char* textEn;
    int points;
};

// Ordered from most to fewest points, so revealing the first n answers shows the n best.
constexpr std::array<DemoAnswer, 7> demoAnswers{{
    {kAnswer1, kAnswer1En, 40},
    {kAnswer2, kAnswer2En, 28},
    {kAnswer3, kAnswer3En, 16},
    {kAnswer4, kAnswer4En, 9},
    {kAnswer5, kAnswer5En, 5},
    {kAnswer6, kAnswer6En, 2},
    {kAnswer7, kAnswer7En, 2},
}};

// Reveals the answers whose index is below revealed: 0 or less reveals none, 7 or more reveals
// all.
Question demoQuestion(int revealed, bool mask)
{
    Question q;
    q.id = "demo";
    q.text = kQuestionText;
    q.textEn = std::string(kQuestionTextEn);
    q.category = kQuestionCategory;
    for (std::size_t i = 0; i < demoAnswers.size(); ++i) {
        const bool shown = static_cast<int>(i) < revealed;
        // A hidden answer stays in the list as a blank entry, so the number of rows is still
        // known. With revealed = 2, entries 0 and 1 keep their text and entries 2 to 6 are empty.
        if (mask && !shown) {
            q.answers.push_back(Answer{.text = "", .textEn = std::nullopt, .points = 0, .revealed = false});
            continue;
        }
        q.answers.push_back(Answer{.text = demoAnswers[i].text,
                                   .textEn = std::string(demoAnswers[i].textEn),
                                   .points = demoAnswers[i].points,
                                   .revealed = shown});
    }
    if (mask) {
        q.text.clear();
        q.textEn.reset();
    }
    return q;
}

} // namespace

GameState demoState(const DemoStateOptions& options)
{
    std::map<TeamId, TeamState> teams{
        {TeamId::team1, TeamState{.id = TeamId::team1, .name = demoTeam1, .score = 140, .connected = true}},
        {TeamId::team2, TeamState{.id = TeamId::team2, .name = demoTeam2, .score = 95, .connected = true}},
    };
    const GameRules rules{
        .multipliers = {1, 1, 2, 3}, .strikesToSteal = 3, .answerLimitSeconds = 10, .choiceLimitSeconds = 5};
    // The game holds one question, although the rules list four multipliers.
    GameState s({demoQuestion(options.revealed, options.maskQuestion)}, std::move(teams), rules);
    s.players = demoPlayers();
    s.phase = options.phase;
    // Buzzing is open in the first face-off phase only; faceOffSecond gets closed as well.
    s.buzzState = options.phase == RoundPhase::faceOff ? BuzzState::open : BuzzState::closed;
    // Fixed whatever the options say; it equals the 40 points of the first answer, the one
    // revealed by default.
    s.pot = 40;
    s.strikes = options.strikes;
    s.controllingTeam = TeamId::team1;
    s.faceOffTeam = TeamId::team1;
    s.faceOffWinner = TeamId::team1;
    s.roundWinner = TeamId::team1;
    s.faceOffLeaderPoints = 0;
    s.faceOffSeat = 1;
    // Only these two phases name a player to answer; in the others turnPlayerId keeps its initial
    // value.
    if (options.phase == RoundPhase::play || options.phase == RoundPhase::steal) s.turnPlayerId = "a2";
    // The first numbers add up to the team scores above: 40 + 100 + 0 = 140 for team1 and 95 + 0 =
    // 95 for team2.
    s.stats = {
        {"a1", PlayerStats{40, 1, 1}}, {"a2", PlayerStats{100, 3, 0}}, {"a3", PlayerStats{0, 0, 2}},
        {"b1", PlayerStats{95, 2, 1}}, {"b2", PlayerStats{0, 0, 1}},
    };
    // Each countdown runs in its own phase and is 0 elsewhere. The values lie within the limits in
    // the rules: 7 of 10 and 4 of 5.
    s.answerSecondsLeft = options.phase == RoundPhase::play ? 7 : 0;
    s.choiceSecondsLeft = options.phase == RoundPhase::playOrPass ? 4 : 0;
    s.answerTurn = 0;
    s.clockPaused = false;
    s.matchStarted = options.matchStarted;
    s.bigScreen = false;
    s.gameOver = options.gameOver;
    return s;
}

GameState demoFinalState()
{
    DemoStateOptions options;
    options.gameOver = true;
    // This phase also leaves both countdowns at 0, the buzzers closed and no player on turn.
    options.phase = RoundPhase::gameOver;
    options.revealed = 6;
    GameState s = demoState(options);
    s.lastAward = Award{.teamId = TeamId::team1, .points = 40, .stolen = false};
    return s;
}

GameSettings demoSettings()
{
    GameSettings settings;
    settings.rounds = 6;
    // One entry for each of the six rounds; change it together with rounds.
    settings.multipliers = {1, 1, 2, 2, 2, 3};
    settings.answerSeconds = 10;
    settings.choiceSeconds = 12;
    settings.teamNames = GameSettings::defaultTeamNames();
    settings.minAnswers = 4;
    settings.maxAnswers = 8;
    settings.disabledSources.clear();
    settings.roomName = kRoomFamily;
    return settings;
}

const std::vector<Room>& demoRooms()
{
    static const std::vector<Room> rooms{
        {.name = kRoomFamily,
         .address = {{192, 168, 1, 24}},
         .port = gameServerPort,
         .players = 8,
         .started = false,
         .bigScreen = false},
        {.name = kRoomFriday,
         .address = {{192, 168, 1, 37}},
         .port = gameServerPort,
         .players = 14,
         .started = false,
         .bigScreen = false},
        {.name = kRoomYouth,
         .address = {{192, 168, 1, 52}},
         .port = gameServerPort,
         .players = 21,
         .started = false,
         .bigScreen = false},
        {.name = kRoomGrandpa,
         .address = {{192, 168, 1, 61}},
         .port = gameServerPort,
         .players = 6,
         .started = true,
         .bigScreen = false},
    };
    return rooms;
}

} // namespace zilofa
