/*
 * Checks the rules of the game settings through tables of cases: a case changes one copy of the
 * settings or supplies a JSON text, and a small function then checks the result. Clamping is the
 * centre of it, since reading JSON also ends in clamping and the multiplier lists must fit the
 * round count. The last test follows the settings into a new game state, where the rules are read
 * back through the state's own methods.
 */
#include <gtest/gtest.h>

#include "game/settings.h"
#include "support/game_fixtures.h"

using namespace zilofa;

TEST(GameSettings, ClampingKeepsEveryValueInBounds)
{
    // Cases that leave `rounds` alone run with the default of six, so their multiplier lists have
    // six entries.
    const GameSettings defaults;
    struct Case {
        const char* name;
        std::function<void(GameSettings&)> change;
        std::function<void(const GameSettings&)> check;
    };
    // Names are trimmed before they are cut to 18 characters: the 25 letters keep a to r. The
    // Arabic name also keeps 18 letters and spaces, about twice as many bytes in UTF-8, so the
    // limit counts characters and not bytes. The no-break space U+00A0 counts as blank too.
    const Case cases[] = {
        {"12 rounds with ten-round multipliers",
         [](GameSettings& s) { s.rounds = 12, s.multipliers = defaultMultipliersFor(10); },
         [](const GameSettings& s) {
             // 12 comes down to the upper bound of 10, and the ten-entry list fits that count.
             EXPECT_EQ(s.rounds, 10);
             EXPECT_EQ(s.multipliers, (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2, 3, 3}));
         }},
        {"4 rounds", [](GameSettings& s) { s.rounds = 4; },
         [](const GameSettings& s) {
             EXPECT_EQ(s.rounds, 6);
             EXPECT_EQ(s.multipliers, (std::vector<int>{1, 1, 2, 2, 2, 3}));
         }},
        {"two 3s in six rounds", [](GameSettings& s) { s.multipliers = {1, 1, 2, 2, 3, 3}; },
         [](const GameSettings& s) { EXPECT_EQ(s.multipliers, defaultMultipliersFor(6)); }},
        {"two 3s in ten rounds",
         [](GameSettings& s) { s.rounds = 10, s.multipliers = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3}; },
         [](const GameSettings& s) {
             // Ten rounds may hold two 3s, while the same number of 3s in six rounds falls back to
             // the default list above.
             EXPECT_EQ(s.multipliers, (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2, 3, 3}));
         }},
        {"a zero", [](GameSettings& s) { s.multipliers = {0, 1, 2, 2, 2, 3}; },
         [](const GameSettings& s) { EXPECT_EQ(s.multipliers, defaultMultipliersFor(6)); }},
        {"a four", [](GameSettings& s) { s.multipliers = {1, 1, 2, 2, 2, 4}; },
         [](const GameSettings& s) { EXPECT_EQ(s.multipliers, defaultMultipliersFor(6)); }},
        {"a custom allowed list", [](GameSettings& s) { s.multipliers = {3, 2, 1, 1, 2, 2}; },
         [](const GameSettings& s) {
             // The order is free: six entries from 1 to 3 with a single 3 are kept, although the
             // default list is 1, 1, 2, 2, 2, 3.
             EXPECT_EQ(s.multipliers, (std::vector<int>{3, 2, 1, 1, 2, 2}));
         }},
        {"answer 3 s", [](GameSettings& s) { s.answerSeconds = 3; },
         [](const GameSettings& s) { EXPECT_EQ(s.answerSeconds, 5); }},
        {"answer 90 s", [](GameSettings& s) { s.answerSeconds = 90; },
         [](const GameSettings& s) { EXPECT_EQ(s.answerSeconds, 60); }},
        {"fixed rules", [](GameSettings& s) { s.choiceSeconds = 20, s.strikesToSteal = 5; },
         [](const GameSettings& s) {
             EXPECT_EQ(s.choiceSeconds, 12);
             EXPECT_EQ(s.strikesToSteal, 3);
         }},
        {"min above max", [](GameSettings& s) { s.minAnswers = 6, s.maxAnswers = 5; },
         [](const GameSettings& s) {
             // Both numbers lie within 4 to 8, so only their order is wrong. The maximum is raised
             // to the minimum; the minimum stays at 6.
             EXPECT_EQ(s.minAnswers, 6);
             EXPECT_EQ(s.maxAnswers, 6);
         }},
        {"answer counts out of range", [](GameSettings& s) { s.minAnswers = 1, s.maxAnswers = 20; },
         [](const GameSettings& s) {
             EXPECT_EQ(s.minAnswers, 4);
             EXPECT_EQ(s.maxAnswers, 8);
         }},
        {"room name of spaces", [](GameSettings& s) { s.roomName = " \u00A0  "; },
         [](const GameSettings& s) { EXPECT_EQ(s.roomName, GameSettings::defaultRoomName()); }},
        {"25-character room name", [](GameSettings& s) { s.roomName = "  abcdefghijklmnopqrstuvwxy "; },
         [](const GameSettings& s) { EXPECT_EQ(s.roomName, "abcdefghijklmnopqr"); }},
        {"long Arabic team name",
         [](GameSettings& s) { s.teamNames[TeamId::team1] = " فريق الأبطال الخارقين للأبد "; },
         [](const GameSettings& s) { EXPECT_EQ(s.teamNames.at(TeamId::team1), "فريق الأبطال الخار"); }},
        {"missing and blank team names",
         [](GameSettings& s) {
             // Assigning the braced list replaces the whole map, so team1 has no entry at all and
             // team2 has a blank one. Both must come back with their default names.
             s.teamNames = {{TeamId::team2, "  "}};
         },
         [](const GameSettings& s) { EXPECT_EQ(s.teamNames, GameSettings::defaultTeamNames()); }},
        {"bank facts and sources are kept",
         [](GameSettings& s) { s.bankName = "x", s.bankQuestionCount = 7, s.disabledSources = {"geo"}; },
         [](const GameSettings& s) {
             // Clamping must carry these fields over unchanged; dropping one while building the
             // clamped copy would show here.
             EXPECT_EQ(s.bankName, "x");
             EXPECT_EQ(s.bankQuestionCount, 7);
             EXPECT_EQ(s.disabledSources, std::set<std::string>{"geo"});
         }},
    };
    for (const auto& c : cases) {
        // The checks run inside lambdas shared by one loop, so a failure needs the case name to be
        // traced to its row.
        SCOPED_TRACE(c.name);
        GameSettings s = defaults;
        c.change(s);
        const GameSettings clamped = s.clamped();
        c.check(clamped);
        // A second pass must find nothing left to correct, so one adjustment may not push another
        // field out of its bounds.
        EXPECT_EQ(clamped.clamped(), clamped) << "clamping is idempotent";
    }
    // The defaults serve as the fallback for bad values, so they must satisfy the bounds
    // themselves.
    EXPECT_EQ(defaults.clamped(), defaults);
}

TEST(GameSettings, DefaultMultipliersByRounds)
{
    // Counts outside 6 to 10 take the list of the nearest end: 3 gives the six-round list and 99
    // the ten-round list.
    const std::pair<int, std::vector<int>> cases[] = {
        {6, {1, 1, 2, 2, 2, 3}},
        {7, {1, 1, 1, 2, 2, 2, 3}},
        {8, {1, 1, 1, 2, 2, 2, 2, 3}},
        {9, {1, 1, 1, 1, 2, 2, 2, 2, 3}},
        {10, {1, 1, 1, 1, 2, 2, 2, 2, 3, 3}},
        {3, {1, 1, 2, 2, 2, 3}},
        {99, {1, 1, 1, 1, 2, 2, 2, 2, 3, 3}},
    };
    for (const auto& [rounds, list] : cases) {
        EXPECT_EQ(defaultMultipliersFor(rounds), list) << rounds;
        // Every default list must pass the rule that custom lists are held to.
        EXPECT_TRUE(multipliersAllowed(list));
    }
    GameSettings s;
    // This list already has eight entries, so its length fits the new count. The result must still
    // be the eight-round default, not a list with two 3s.
    s.multipliers = {1, 3, 3, 1, 1, 1, 1, 1};
    const GameSettings eight = s.withRounds(8);
    EXPECT_EQ(eight.rounds, 8);
    EXPECT_EQ(eight.multipliers, defaultMultipliersFor(8));
    EXPECT_EQ(s.withRounds(40).rounds, 10);
}

TEST(GameSettings, CyclingAMultiplierSkipsWhatTheRuleForbids)
{
    struct Case {
        const char* name;
        std::vector<int> list;
        int index;
        CycledMultipliers expected;
    };
    // A step goes 1, 2, 3 and back to 1, and the list length stands for the round count. The flag
    // is true when a value was passed over or no change was possible. In the first case a 2 would
    // become a second 3 in six rounds, so it goes on to 1. With {3, 3, 2, 2, 2, 2} neither 3 nor 1
    // at index 2 removes the surplus 3, so the list stays.
    const Case cases[] = {
        {"fifth entry passes over a second 3", {1, 1, 2, 2, 2, 3}, 4, {true, {1, 1, 2, 2, 1, 3}}},
        {"first step allowed", {1, 1, 2, 2, 2, 3}, 0, {false, {2, 1, 2, 2, 2, 3}}},
        {"3 wraps to 1", {1, 1, 2, 2, 2, 3}, 5, {false, {1, 1, 2, 2, 2, 1}}},
        {"ten rounds allow a second 3",
         {1, 1, 1, 1, 2, 2, 2, 2, 3, 1},
         7,
         {false, {1, 1, 1, 1, 2, 2, 2, 3, 3, 1}}},
        {"nothing allowed keeps the list", {3, 3, 2, 2, 2, 2}, 2, {true, {3, 3, 2, 2, 2, 2}}},
        {"index outside the list", {1, 2}, 5, {true, {1, 2}}},
    };
    for (const auto& c : cases) EXPECT_EQ(cycleMultiplier(c.list, c.index), c.expected) << c.name;
}

TEST(GameSettings, JsonRoundTripAndTolerantReading)
{
    GameSettings s;
    s.rounds = 7;
    s.multipliers = {1, 1, 1, 2, 2, 2, 3};
    s.roomName = "سهرة الجمعة";
    s.disabledSources = {"sport", "geo"};
    s.teamNames[TeamId::team2] = "النسور";
    const Json json = settingsToJson(s);
    // The text is compared exactly, so key order matters. The sources come out sorted because they
    // are held in a std::set, and the bank fields are not written.
    EXPECT_EQ(
        json.dump(),
        R"({"rounds":7,"multipliers":[1,1,1,2,2,2,3],"strikes":3,"answerSeconds":10,"choiceSeconds":12,)"
        R"("roomName":"سهرة الجمعة","minAnswers":4,"maxAnswers":8,"team1":"الفريق الأخضر",)"
        R"("team2":"النسور","disabledSources":["geo","sport"]})");
    EXPECT_EQ(settingsFromJson(json, GameSettings{}), s.clamped());

    // Eight rounds differ from the default six, so falling back to this base can be told from
    // falling back to fresh settings.
    const GameSettings base = GameSettings{}.withRounds(8);
    struct Case {
        const char* name;
        const char* json;
        std::function<void(const GameSettings&)> check;
    };
    const Case cases[] = {
        {"rounds as a string keeps the base", R"({"rounds":"8"})",
         [&](const GameSettings& r) { EXPECT_EQ(r.rounds, 8); }},
        {"wrongly typed keys are ignored", R"({"answerSeconds":true,"roomName":5,"team1":null})",
         [&](const GameSettings& r) {
             // Reading `true` as 1 would give 5 after clamping; 10 shows that the base value was
             // kept.
             EXPECT_EQ(r.answerSeconds, 10);
             EXPECT_EQ(r.roomName, GameSettings::defaultRoomName());
             EXPECT_EQ(r.teamName(TeamId::team1), GameSettings::defaultTeamName(TeamId::team1));
         }},
        {"only integer multipliers count", R"({"rounds":6,"multipliers":[3,"x",1,2,2.5,1,2,2]})",
         [&](const GameSettings& r) {
             // Dropping "x" and 2.5 leaves six entries with one 3, which is a legal list for six
             // rounds, so clamping keeps it.
             EXPECT_EQ(r.multipliers, (std::vector<int>{3, 1, 2, 1, 2, 2}));
         }},
        {"empty multipliers keep the base", R"({"multipliers":["a"]})",
         [&](const GameSettings& r) { EXPECT_EQ(r.multipliers, base.multipliers); }},
        {"only string sources", R"({"disabledSources":["geo",3,null]})",
         [&](const GameSettings& r) { EXPECT_EQ(r.disabledSources, std::set<std::string>{"geo"}); }},
        {"values are clamped", R"({"answerSeconds":1000,"strikes":9})",
         [&](const GameSettings& r) {
             EXPECT_EQ(r.answerSeconds, 60);
             EXPECT_EQ(r.strikesToSteal, 3);
         }},
        {"not a map", R"([1,2,3])", [&](const GameSettings& r) { EXPECT_EQ(r, base.clamped()); }},
        {"huge integer", R"({"rounds":99999999999999})",
         [&](const GameSettings& r) { EXPECT_EQ(r.rounds, 10); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The huge integer does not fit a 32-bit int, yet reading it must end at the upper bound
        // of 10.
        c.check(settingsFromJson(Json::parse(c.json), base));
    }
}

TEST(GameSettings, ANewGameCarriesTheSettings)
{
    GameSettings s = GameSettings{}.withRounds(7);
    s.answerSeconds = 25;
    s.teamNames[TeamId::team1] = "الصقور";
    const auto questions = fixtures::sixQuestions();
    const GameState game = newGameState(s, questions);
    EXPECT_EQ(game.questions, questions);
    // The list follows the seven rounds chosen in the settings.
    EXPECT_EQ(game.multipliers(), (std::vector<int>{1, 1, 1, 2, 2, 2, 3}));
    EXPECT_EQ(game.strikesToSteal(), 3);
    EXPECT_EQ(game.answerLimitSeconds(), 25);
    EXPECT_EQ(game.choiceLimitSeconds(), 12);
    EXPECT_EQ(game.teams.at(TeamId::team1).name, "الصقور");
    EXPECT_EQ(game.teams.at(TeamId::team2).name, GameSettings::defaultTeamName(TeamId::team2));
    // A new game waits at an open face-off, and the match itself has not started yet.
    EXPECT_EQ(game.phase, RoundPhase::faceOff);
    EXPECT_EQ(game.buzzState, BuzzState::open);
    EXPECT_FALSE(game.matchStarted);
}
