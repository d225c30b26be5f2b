// The face-off race on its own: no scheduler, no sockets, no Qt.
#include <gtest/gtest.h>

#include "app/buzz_race.h"

using namespace zilofa;

namespace {

// Presses belong to a moment of the game. Its last value, 3, is the answer turn that a later test
// moves on to get a different moment.
const PlayMoment faceOff{0, "q1", RoundPhase::faceOff, 3};

} // namespace

TEST(BuzzRace, ThePressTimeIsTheClaimBoundedByTheArrival)
{
    struct Case {
        const char* name;
        std::optional<Millis> claimed;
        Millis expected;
    };
    // The tolerance is 500 ms before arrival. With arrival at 10,000 a claim of 9,500 still
    // stands, 1,000 is raised to 9,500, and 10,200 is lowered to the arrival, so no claim gains
    // more than the tolerance.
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
    // Only the press that opens a race returns true, so a caller can start its waiting time
    // exactly once.
    EXPECT_TRUE(race.press(faceOff, "fast-link", 1'040, 1'050)) << "the first press opens the race";
    EXPECT_FALSE(race.press(faceOff, "slow-link", 1'010, 1'120));
    // Without a claim the arrival counts. This press is reported last, but its 1,000 beats 1,010
    // and 1,040.
    EXPECT_FALSE(race.press(faceOff, "no-claim", std::nullopt, 1'000));
    EXPECT_TRUE(race.isPending());
    EXPECT_EQ(race.settle(faceOff), (std::vector<std::string>{"no-claim", "slow-link", "fast-link"}));
    EXPECT_FALSE(race.isPending());
}

TEST(BuzzRace, TiesGoToTheEarlierArrivalThenToTheId)
{
    BuzzRace race;
    // All three claim 500. "c" arrived at 520 and goes first; "a" and "b" both arrived at 530, so
    // the id decides, not the order of the calls.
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
    // Four presses give two entries: a player appears once, however often they tap.
    EXPECT_EQ(race.settle(faceOff), (std::vector<std::string>{"b", "a"}));
}

TEST(BuzzRace, AnotherMomentStartsAnotherRace)
{
    BuzzRace race;
    race.press(faceOff, "a", 100, 100);
    PlayMoment restarted = faceOff;
    // Question and phase stay the same; the changed answer turn alone makes this another moment.
    restarted.answerTurn += 2;
    EXPECT_TRUE(race.press(restarted, "b", 400, 400)) << "the old race is dropped, a new one opens";
    EXPECT_EQ(race.settle(restarted), (std::vector<std::string>{"b"}));

    race.press(faceOff, "a", 100, 100);
    // Settling for a different moment returns nobody and still ends the pending race, so its
    // presses cannot leak into a later one.
    EXPECT_TRUE(race.settle(restarted).empty()) << "the game moved on before the race ended";
    EXPECT_FALSE(race.isPending());

    race.press(faceOff, "a", 100, 100);
    race.cancel();
    EXPECT_TRUE(race.settle(faceOff).empty());
}
