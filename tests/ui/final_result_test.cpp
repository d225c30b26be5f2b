/*
 * Checks the end-of-game display as plain values, without opening a window or running a clock. A
 * hand-built GameState or a ready sample becomes a FinalResultData, and that one value then feeds
 * the last round, the phase at a given second, the wording, and the summary frame. Times are
 * passed in as seconds, so a test can ask for any instant directly. The layout checks stand apart
 * and depend on a size alone.
 */
#include <gtest/gtest.h>

#include "ui/arabic_numerals.h"
#include "ui/show/final_result.h"
#include "ui/show/scene_samples.h"
#include "ui_test_support.h"

using namespace zilofa;

namespace {

// The expected labels take their number from here, so the cases fix the wording around it and not
// how digits are written.
QString arabic(int n)
{
    return QString::fromStdString(ar(n));
}

// A finished game: scores, players with their right answers, and the last award.
GameState finished(int score1, int score2, std::vector<std::pair<std::string, int>> correct1,
                   std::vector<std::pair<std::string, int>> correct2, std::optional<Award> award)
{
    std::map<TeamId, TeamState> teams{{TeamId::team1, {TeamId::team1, "one", score1, true}},
                                      {TeamId::team2, {TeamId::team2, "two", score2, true}}};
    GameState s({}, teams);
    int seat = 1;
    for (const auto& [id, count] : correct1) {
        // Braced initialisers run from left to right, so the last seat reads the value already
        // raised by seat++: the first player gets 1 in the one place and 2 in the other.
        s.players.push_back(Player{id, id, TeamId::team1, seat++, true, {seat, 1, 2}});
        // Stats are keyed by id alone, across both teams. An id used twice would overwrite the
        // first player's count, so the callers give every player a different one.
        s.stats[id] = PlayerStats{count * 10, count, 0};
    }
    // Seats start again at 1 for the second team, so a seat number identifies a player only
    // together with the team.
    seat = 1;
    for (const auto& [id, count] : correct2) {
        s.players.push_back(Player{id, id, TeamId::team2, seat++, true, {seat, 3, 4}});
        s.stats[id] = PlayerStats{count * 10, count, 0};
    }
    // The index counts from zero, so the tests expect this to be shown as round 6.
    s.currentQuestionIndex = 5;
    s.lastAward = award;
    s.phase = RoundPhase::gameOver;
    s.gameOver = true;
    s.matchStarted = true;
    return s;
}

} // namespace

TEST(FinalResultData, FromTheFinalState)
{
    // Team 2 leads: its best answerer is the game's star, team 1's best the second star.
    const FinalResultData won = FinalResultData::from(
        finished(300, 450, {{"a1", 2}, {"a2", 3}}, {{"b1", 5}, {"b2", 1}}, Award{TeamId::team2, 120, false}));
    EXPECT_EQ(won.leader, TeamId::team2);
    ASSERT_TRUE(won.firstStar);
    EXPECT_EQ(won.firstStar->name, QStringLiteral("b1"));
    EXPECT_EQ(won.firstStar->correct, 5);
    EXPECT_EQ(won.firstStar->team, TeamId::team2);
    EXPECT_TRUE(won.firstStar->mvp);
    ASSERT_TRUE(won.secondStar);
    EXPECT_EQ(won.secondStar->name, QStringLiteral("a2"));
    EXPECT_FALSE(won.secondStar->mvp);
    EXPECT_EQ(won.round, 6);
    EXPECT_EQ(won.awardTeam, TeamId::team2);
    EXPECT_EQ(won.awardPoints, 120);
    EXPECT_EQ(won.team1.score, 300);
    EXPECT_EQ(won.team2.name, QStringLiteral("two"));
    // QColor::rgba() puts alpha in the top byte, so the leading FF means fully opaque.
    EXPECT_EQ(won.team2.colour.rgba(), 0xFF2D9CFFu);
    EXPECT_EQ(won.team1.players.size(), 2u);

    // A level score: no leader, team 1's star first and no game star.
    const FinalResultData level =
        FinalResultData::from(finished(200, 200, {{"a1", 1}}, {{"b1", 4}}, Award{TeamId::team1, 40, false}));
    // On a level score the team order decides and not the counts: b1 has 4 right answers against 1
    // for a1, yet a1's team comes first.
    EXPECT_FALSE(level.leader);
    ASSERT_TRUE(level.firstStar);
    EXPECT_EQ(level.firstStar->team, TeamId::team1);
    EXPECT_FALSE(level.firstStar->mvp);
    ASSERT_TRUE(level.secondStar);
    EXPECT_EQ(level.secondStar->team, TeamId::team2);

    // The losing team never answered right: no second star.
    const FinalResultData shutOut =
        FinalResultData::from(finished(0, 90, {{"a1", 0}}, {{"b1", 2}}, Award{TeamId::team2, 90, false}));
    // Team 1 does have a player, but a best count of 0 does not make a star.
    ASSERT_TRUE(shutOut.firstStar);
    EXPECT_FALSE(shutOut.secondStar);

    // Nobody answered right: no star at all, no award.
    const FinalResultData none =
        FinalResultData::from(finished(0, 0, {{"a1", 0}}, {{"b1", 0}}, std::nullopt));
    EXPECT_FALSE(none.firstStar);
    EXPECT_FALSE(none.secondStar);
    // Without an award the team stays empty and the points read 0, so the team is what tells "no
    // award" from a number.
    EXPECT_FALSE(none.awardTeam);
    EXPECT_EQ(none.awardPoints, 0);
}

// Checks the round result derived from the final one. It carries both the winner of the last round
// and the winner of the game, which can differ, as the second half shows.
TEST(FinalResultData, LastRoundForTheSplit)
{
    const FinalResultData data =
        FinalResultData::from(finished(300, 450, {{"a1", 2}}, {{"b1", 5}}, Award{TeamId::team2, 120, false}));
    const RoundResultData last = data.lastRound();
    EXPECT_EQ(last.round, 6);
    EXPECT_TRUE(last.final);
    EXPECT_EQ(last.gameWinner, TeamId::team2);
    EXPECT_EQ(last.winner, TeamId::team2);
    EXPECT_EQ(last.celebrating(), TeamId::team2);
    EXPECT_EQ(last.team2.gained, 120);
    // The score before the round is worked back from the final score and the award: 450 - 120 =
    // 330. Team 1 gained nothing, so its 300 stands for both.
    EXPECT_EQ(last.team2.scoreBefore, 330);
    EXPECT_EQ(last.team1.gained, 0);
    EXPECT_EQ(last.team1.scoreBefore, 300);
    EXPECT_EQ(last.team1.players.size(), 1u);

    // A last round won with nothing: no round winner and so no count-up, but the game's winner still
    // celebrates.
    const RoundResultData empty =
        FinalResultData::from(finished(10, 50, {{"a1", 1}}, {{"b1", 1}}, Award{TeamId::team1, 0, false}))
            .lastRound();
    EXPECT_FALSE(empty.winner);
    // Team 2 leads 50 to 10, so it celebrates even though the award of 0 points names team 1.
    EXPECT_EQ(empty.celebrating(), TeamId::team2);
    EXPECT_EQ(empty.team1.gained, 0);
    EXPECT_EQ(empty.team1.scoreBefore, 10);
    EXPECT_EQ(roundResultCues(empty).size(), 5u) << "no pointsUp";
}

// Arabic counts one and two with a word of their own and no number, three to ten with the plural,
// and eleven upwards with the singular again. The cases stand on both sides of each change, 2 and
// 3 as well as 10 and 11, and zero takes the same form as eleven.
TEST(CorrectLabel, CountsInWords)
{
    struct Case {
        int count;
        QString expected;
    };
    const Case cases[] = {
        {1, QStringLiteral("جاوب صح مرّة")},
        {2, QStringLiteral("جاوب صح مرّتين")},
        {3, QStringLiteral("جاوب صح {0} مرّات").replace("{0}", arabic(3))},
        {10, QStringLiteral("جاوب صح {0} مرّات").replace("{0}", arabic(10))},
        {11, QStringLiteral("جاوب صح {0} مرّة").replace("{0}", arabic(11))},
        {25, QStringLiteral("جاوب صح {0} مرّة").replace("{0}", arabic(25))},
        {0, QStringLiteral("جاوب صح {0} مرّة").replace("{0}", arabic(0))},
    };
    for (const Case& c : cases) EXPECT_EQ(correctLabel(c.count), c.expected) << c.count;
}

// The expected times follow from two lengths: the split takes 5.75 s and a star card 4.2 s. With
// both stars the second card starts at 5.75 + 4.2 = 9.95 s and the summary at 14.15 s. A missing
// star takes its 4.2 s with it, so one star reaches the summary at 9.95 s and none at 5.75 s.
TEST(FinalMoment, PhasesByTimeAndStars)
{
    using scene_samples::FinalSample;
    const FinalResultData both = scene_samples::finalResult(FinalSample::win);
    const FinalResultData firstOnly = scene_samples::finalResult(FinalSample::shutOut);
    const FinalResultData none = scene_samples::finalResult(FinalSample::noStars);
    // The sample with both stars, less its first, gives the case where the second card follows the
    // split directly.
    FinalResultData secondOnly = both;
    secondOnly.firstStar.reset();

    // In a row, p is the time since the phase began, while firstCard is the first card's own time.
    // The card's time runs on into the second phase while the card is still drawn beneath: at 10.0
    // s it reads 4.25 while p is 0.05. It is empty when no first card is drawn.
    struct Case {
        const char* what;
        const FinalResultData* data;
        double t;
        FinalPhase phase;
        double p;
        std::optional<double> firstCard;
    };
    const Case cases[] = {
        {"both: split", &both, 0, FinalPhase::split, 0, std::nullopt},
        {"both: end of split", &both, 5.7, FinalPhase::split, 5.7, std::nullopt},
        {"both: first", &both, 5.75, FinalPhase::first, 0, 0},
        {"both: late first", &both, 9.9, FinalPhase::first, 4.15, 4.15},
        {"both: second, first card under it", &both, 10.0, FinalPhase::second, 0.05, 4.25},
        {"both: first card gone", &both, 10.75, FinalPhase::second, 0.8, std::nullopt},
        {"both: done", &both, 14.15, FinalPhase::done, 0, std::nullopt},
        {"first only: done after 4.2 s", &firstOnly, 9.95, FinalPhase::done, 0, std::nullopt},
        {"first only: first", &firstOnly, 8.0, FinalPhase::first, 2.25, 2.25},
        {"second only", &secondOnly, 6.0, FinalPhase::second, 0.25, std::nullopt},
        {"second only: done", &secondOnly, 10.0, FinalPhase::done, 0.05, std::nullopt},
        {"none: straight to the summary", &none, 5.75, FinalPhase::done, 0, std::nullopt},
        {"none: a minute on", &none, 65.75, FinalPhase::done, 60, std::nullopt},
    };
    for (const Case& c : cases) {
        const FinalMoment m = finalMomentAt(*c.data, c.t);
        EXPECT_EQ(m.phase, c.phase) << c.what;
        EXPECT_NEAR(m.p, c.p, 1e-9) << c.what;
        // This has to stop the test on a mismatch, because the next step dereferences both
        // optionals after looking at one of them.
        ASSERT_EQ(m.firstCard.has_value(), c.firstCard.has_value()) << c.what;
        if (c.firstCard) {
            EXPECT_NEAR(*m.firstCard, *c.firstCard, 1e-9) << c.what;
        }
    }
    // Caught up: in the summary with every entrance a minute past.
    const FinalMoment caught = finalMomentAt(both, 0.5, true);
    EXPECT_EQ(caught.phase, FinalPhase::done);
    // The minute is added to the time passed in, 0.5 + 60, and the 5.75 s of the split are not
    // taken off.
    EXPECT_NEAR(caught.p, 60.5, 1e-9);
}

TEST(FinalResultWords, TitlesBannersAndTrophy)
{
    using scene_samples::FinalSample;
    const FinalResultData won = scene_samples::finalResult(FinalSample::win);
    const FinalResultData level = scene_samples::finalResult(FinalSample::level);

    // The game's star has a fixed title and any other star is named after its team. In this sample
    // team 1 wins, so the second star carries team 2's name.
    EXPECT_EQ(starTitle(*won.firstStar, won), QStringLiteral("نجم اللعبة"));
    EXPECT_EQ(starSubtitle(*won.firstStar, won), QStringLiteral("أكتر واحد جاوب صح"));
    EXPECT_EQ(starTitle(*won.secondStar, won), QStringLiteral("نجم {0}").replace("{0}", won.team2.name));
    EXPECT_EQ(starSubtitle(*won.secondStar, won), QStringLiteral("ما ربحوا، بس في بطل"));
    EXPECT_EQ(starTitle(*level.firstStar, level), QStringLiteral("نجم {0}").replace("{0}", level.team1.name));
    EXPECT_EQ(starSubtitle(*level.firstStar, level), QStringLiteral("تعادل!"));
    EXPECT_EQ(starSubtitle(*level.secondStar, level), QStringLiteral("تعادل!"));

    EXPECT_EQ(finalWinnerLine(won), QStringLiteral("{0} بطل اللعبة!").replace("{0}", won.team1.name));
    EXPECT_EQ(finalWinnerLine(level), QStringLiteral("تعادل!"));
    EXPECT_EQ(finalBanner(won), QStringLiteral("ربحوا اللعبة!"));
    EXPECT_EQ(finalBanner(level), QStringLiteral("تعادل!"));
    // The trophy takes the leader's colour: team 1's in the first sample, and team 2's in the
    // shut-out, the same value as in the data test above. A level score has a colour that differs
    // from both.
    EXPECT_EQ(trophyColour(won).rgba(), 0xFF37C46Bu);
    EXPECT_EQ(trophyColour(scene_samples::finalResult(FinalSample::shutOut)).rgba(), 0xFF2D9CFFu);
    EXPECT_EQ(trophyColour(level).rgba(), 0xFFFF5470u);
}

TEST(FinalSummary, EntrancesAndTheStarsJump)
{
    using scene_samples::FinalSample;
    const FinalResultData won = scene_samples::finalResult(FinalSample::win);
    const FinalResultData level = scene_samples::finalResult(FinalSample::level);
    // Here p is the number of seconds since the summary began, not since the whole sequence did.
    const auto at = [&](double p) { return finalSummaryFrame(won, p); };

    EXPECT_EQ(at(0.14).heading.opacity, 0);
    // A settled entrance equals a default CssTf, so the whole value is compared at once instead of
    // field by field.
    EXPECT_EQ(at(0.6).heading, CssTf{});
    EXPECT_EQ(at(0.09).trophy.opacity, 0);
    EXPECT_NEAR(at(0.5).rays, 0.5, 1e-9);
    EXPECT_EQ(at(0.54).winner.opacity, 0);
    EXPECT_NEAR(at(1.05).winner.scaleX, 1, 1e-9);
    // The cards rise from 24 px below, the leader's first; the other stays at 78 %.
    EXPECT_EQ(at(0.7).cards[0].opacity, 0);
    EXPECT_NEAR(at(0.7).cards[0].y, 24, 1e-9);
    EXPECT_EQ(at(0.82).cards[1].opacity, 0);
    EXPECT_NEAR(at(1.3).cards[0].y, 0, 1e-9);
    // By 1.5 s both cards have arrived, so 0.78 is a resting value and not a moment in a fade. The
    // level sample rests at 1, since without a leader neither card is held back.
    EXPECT_NEAR(at(1.5).cards[1].opacity, 0.78, 1e-9);
    EXPECT_NEAR(finalSummaryFrame(level, 1.5).cards[1].opacity, 1, 1e-9);
    // The crown only with a leader, tilted.
    EXPECT_NEAR(at(2.0).crown.rotation, 14, 1e-9);
    EXPECT_EQ(at(2.0).crown.opacity, 1);
    EXPECT_EQ(finalSummaryFrame(level, 2.0).crown.opacity, 0);
    // The star rows rise at 0.1 s and 0.25 s; the game star's row jumps from 0.7 s in 0.9 s loops.
    EXPECT_EQ(at(0.1).stars[0].opacity, 0);
    EXPECT_EQ(at(0.25).stars[1].opacity, 0);
    // The row's entrance is over exactly when the first jump begins, so the row is at rest here
    // and the two movements do not add up.
    EXPECT_EQ(at(0.7).stars[0], CssTf{});
    // The top of the jump is 38 % into a loop: 0.7 + 0.342 = 1.042 s, with y at -0.24 * 44 =
    // -10.56, negative being up. The next line asks one loop later, at 1.942 s, to prove that the
    // jump repeats.
    EXPECT_NEAR(at(0.7 + 0.9 * 0.38).stars[0].y, -0.24 * 44, 1e-9);
    EXPECT_NEAR(at(0.7 + 0.9 + 0.9 * 0.38).stars[0].y, -0.24 * 44, 1e-9);
    // At 12 % of the loop, 0.808 s, the row is stretched sideways by a tenth before it leaves the
    // ground.
    EXPECT_NEAR(at(0.7 + 0.9 * 0.12).stars[0].scaleX, 1.1, 1e-9);
    EXPECT_EQ(at(0.7 + 0.9 * 0.38).stars[1], CssTf{}) << "no jump without the game star";
    EXPECT_EQ(finalSummaryFrame(level, 0.7 + 0.9 * 0.38).stars[0], CssTf{})
        << "no game star on a level score";
    // A missing star has no row.
    EXPECT_EQ(finalSummaryFrame(scene_samples::finalResult(FinalSample::shutOut), 2).stars[1].opacity, 0);
}

TEST(FinalLayout, WideOrTall)
{
    EXPECT_EQ(finalLayoutFor({1920, 1080}), FinalLayout::wide);
    EXPECT_EQ(finalLayoutFor({1000, 960}), FinalLayout::tall) << "not wide enough: 1.05 times the height";
    // The limit at this height is 1.05 * 960 = 1008, so 1000 falls just below it and 1010 just
    // above.
    EXPECT_EQ(finalLayoutFor({1010, 960}), FinalLayout::wide);
    EXPECT_EQ(finalLayoutFor({430, 932}), FinalLayout::tall);
    for (FinalLayout layout : {FinalLayout::wide, FinalLayout::tall}) {
        // All the rectangles are in design units with the origin at the top left, so the design
        // size at (0, 0) is the whole canvas.
        const QRectF canvas(QPointF(0, 0), finalDesignSize(layout));
        // The leader's card on the start side (the right); nothing overlaps and all is on the canvas.
        EXPECT_GT(finalCardRect(layout, 0).center().x(), finalCardRect(layout, 1).center().x());
        // QRectF::intersects asks for a shared area, so neighbours that merely touch along an edge
        // still pass.
        EXPECT_FALSE(finalCardRect(layout, 0).intersects(finalCardRect(layout, 1)));
        EXPECT_FALSE(finalStarRowRect(layout, 0).intersects(finalStarRowRect(layout, 1)));
        EXPECT_FALSE(finalButtonRect(layout, 0).intersects(finalButtonRect(layout, 1)));
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(canvas.contains(finalCardRect(layout, i)));
            EXPECT_TRUE(canvas.contains(finalStarRowRect(layout, i)));
            EXPECT_TRUE(canvas.contains(finalButtonRect(layout, i)));
            EXPECT_FALSE(finalStarRowRect(layout, i).intersects(finalButtonRect(layout, 0)));
            EXPECT_FALSE(finalCardRect(layout, i).intersects(finalStarRowRect(layout, 0)));
        }
    }
}
