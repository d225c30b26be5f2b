// The face-off race on its own: no scheduler, no sockets, no Qt.
#include <gtest/gtest.h>

#include "app/buzz_race.h"

using namespace zilofa;

namespace {

const PlayMoment faceOff{0, "q1", RoundPhase::faceOff, 3};

} // namespace

TEST(BuzzRace, ThePressTimeIsTheClaimBoundedByTheArrival)
{
    struct Case {
        const char* name;
        std::optional<Millis> claimed;
        Millis expected;
    };
    const Millis arrival = 10'000;
    const Case cases[] = {
        {"no claim counts on arrival", std::nullopt, 10'000},
        {"an honest claim", 9'940, 9'940},
        {"at the tolerance", 9'500, 9'500},
        {"further back is clamped", 1'000, 9'500},
        {"a claim from the future is the arrival", 10'200, 10'000},
    };
    for (const Case& c : cases) EXPECT_EQ(BuzzRace::pressTime(c.claimed, arrival), c.expected) << c.name;
}

TEST(BuzzRace, TheEarliestPressWinsWhateverTheOrderOfArrival)
{
    BuzzRace race;
    EXPECT_TRUE(race.press(faceOff, "fast-link", 1'040, 1'050)) << "the first press opens the race";
    EXPECT_FALSE(race.press(faceOff, "slow-link", 1'010, 1'120));
    EXPECT_FALSE(race.press(faceOff, "no-claim", std::nullopt, 1'000));
    EXPECT_TRUE(race.isPending());
    EXPECT_EQ(race.settle(faceOff), (std::vector<std::string>{"no-claim", "slow-link", "fast-link"}));
    EXPECT_FALSE(race.isPending());
}

TEST(BuzzRace, TiesGoToTheEarlierArrivalThenToTheId)
{
    BuzzRace race;
    race.press(faceOff, "b", 500, 530);
    race.press(faceOff, "c", 500, 520);
    race.press(faceOff, "a", 500, 530);
    EXPECT_EQ(race.settle(faceOff), (std::vector<std::string>{"c", "a", "b"}));
}

TEST(BuzzRace, APlayersEarliestPressCounts)
{
    BuzzRace race;
    race.press(faceOff, "a", 700, 710);
    race.press(faceOff, "b", 650, 715);
    race.press(faceOff, "a", 900, 905); // a second tap changes nothing
    race.press(faceOff, "b", 600, 720); // a press claiming an earlier time replaces the later one
    EXPECT_EQ(race.settle(faceOff), (std::vector<std::string>{"b", "a"}));
}

TEST(BuzzRace, AnotherMomentStartsAnotherRace)
{
    BuzzRace race;
    race.press(faceOff, "a", 100, 100);
    PlayMoment restarted = faceOff;
    restarted.answerTurn += 2;
    EXPECT_TRUE(race.press(restarted, "b", 400, 400)) << "the old race is dropped, a new one opens";
    EXPECT_EQ(race.settle(restarted), (std::vector<std::string>{"b"}));

    race.press(faceOff, "a", 100, 100);
    EXPECT_TRUE(race.settle(restarted).empty()) << "the game moved on before the race ended";
    EXPECT_FALSE(race.isPending());

    race.press(faceOff, "a", 100, 100);
    race.cancel();
    EXPECT_TRUE(race.settle(faceOff).empty());
}

TEST(BuzzRace, APressMadeBeforeTheRaceWasOnTheScreensDoesNotCount)
{
    BuzzRace race;
    PlayMoment restarted = faceOff;
    restarted.answerTurn += 2;
    race.opens(restarted, 1'000);

    EXPECT_FALSE(race.press(restarted, "early", 900, 960)) << "made and arrived before it was shown";
    EXPECT_FALSE(race.press(restarted, "claims-late", 1'050, 970)) << "counts at its arrival, still early";
    EXPECT_FALSE(race.press(restarted, "pressed-early", 960, 1'030)) << "arrived after, but made before";
    EXPECT_FALSE(race.isPending());

    // A screen that showed the race a few milliseconds early: the press counts as made when it was due.
    EXPECT_TRUE(race.press(restarted, "hair-early", 1'000 - BuzzRace::earlyScreen, 1'025));
    race.press(restarted, "on-time", 1'000, 1'020);
    race.press(restarted, "later", 1'010, 1'015);
    EXPECT_EQ(race.settle(restarted), (std::vector<std::string>{"on-time", "hair-early", "later"}));

    EXPECT_TRUE(race.press(faceOff, "other-moment", 900, 950)) << "another moment has no such floor";
    EXPECT_EQ(race.settle(faceOff), (std::vector<std::string>{"other-moment"}));
}

TEST(BuzzRace, HowEarlyAPressMayClaimToBeFollowsWhatTheHostTimedOfItsLink)
{
    struct Case {
        const char* name;
        std::optional<RoundTrips> link;
        Millis expected;
    };
    const Case cases[] = {
        {"a transport that times nothing", std::nullopt, 500},
        {"nothing timed yet", RoundTrips{0, 0, 0}, BuzzRace::margin},
        {"steady, 20 ms each way: half a round trip", RoundTrips{40, 40, 60}, 20 + BuzzRace::margin},
        {"steady, 3 ms", RoundTrips{6, 6, 60}, 3 + BuzzRace::margin},
        {"jittery: the longest leg and a quarter of the spread", RoundTrips{8, 160, 120},
         156 + 38 + BuzzRace::margin},
        {"never beyond the tolerance", RoundTrips{10, 2000, 120}, 500},
    };
    for (const Case& c : cases) EXPECT_EQ(BuzzRace::allowanceFor(c.link), c.expected) << c.name;

    EXPECT_EQ(BuzzRace::pressTime(9'600, 10'000, 25), 9'975);
    EXPECT_EQ(BuzzRace::pressTime(9'990, 10'000, 25), 9'990);
    EXPECT_EQ(BuzzRace::pressTime(std::nullopt, 10'000, 25), 10'000);
}
