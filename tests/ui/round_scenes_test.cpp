#include <cmath>

#include <gtest/gtest.h>

#include "ui/show/round_multiplier.h"
#include "ui/show/round_result.h"
#include "ui/show/round_scenes.h"
#include "ui/show/scene_samples.h"
#include "ui/show/versus_clash.h"
#include "ui/theme.h"
#include "ui_test_support.h"

using namespace zilofa;

namespace {

std::string names(const std::vector<TimedCue>& cues)
{
    std::string out;
    for (const TimedCue& c : cues) {
        if (!out.empty()) out += " ";
        out += std::string(cueName(c.cue)) + "@" + QString::number(c.at).toStdString();
    }
    return out;
}

ResultTeam teamOf(int players, int before, int gained)
{
    ResultTeam team;
    team.players = scene_samples::players(players, 0);
    team.scoreBefore = before;
    team.gained = gained;
    return team;
}

RoundResultData resultOf(int team1Players, int team2Players, std::optional<TeamId> winner, int gained)
{
    RoundResultData data;
    data.team1 = teamOf(team1Players, 100, winner == TeamId::team1 ? gained : 0);
    data.team2 = teamOf(team2Players, 200, winner == TeamId::team2 ? gained : 0);
    data.winner = winner;
    return data;
}

// A state at the end of a round: both teams with scores and players, and the round's award.
GameState endedRound(int score1, int score2, std::optional<Award> award)
{
    std::map<TeamId, TeamState> teams{{TeamId::team1, {TeamId::team1, "one", score1, true}},
                                      {TeamId::team2, {TeamId::team2, "two", score2, true}}};
    GameState s({}, teams);
    s.players = {Player{"a", "Ann", TeamId::team1, 1, true, {3, 4, 5}},
                 Player{"b", "Bo", TeamId::team2, 1, true, {}},
                 Player{"c", "Cy", TeamId::team1, 2, true, {}}};
    s.currentQuestionIndex = 2;
    s.lastAward = award;
    s.phase = RoundPhase::scoreboard;
    return s;
}

} // namespace

TEST(MultiplierLevel, ColourAndWordsByMultiplierAndRound)
{
    struct Case {
        int multiplier;
        bool lastRound;
        QRgb colour;
        QString text;
    };
    const Case cases[] = {
        {1, false, 0xFF9BE564, QStringLiteral("نقاط عادية")},
        {1, true, 0xFF9BE564, QStringLiteral("نقاط عادية")},
        {2, true, 0xFF2BE0D6, QStringLiteral("النقاط دبل!")},
        {3, true, 0xFFFF5470,
         QStringLiteral("النقاط ×{0} — آخر فرصة!").replace("{0}", QString::fromUtf16(u"\u0663"))},
        {3, false, 0xFFFF5470, QStringLiteral("النقاط ×{0}!").replace("{0}", QString::fromUtf16(u"\u0663"))},
        {5, false, 0xFFFFD23F, QStringLiteral("النقاط ×{0}!").replace("{0}", QString::fromUtf16(u"\u0665"))},
        {12, true, 0xFFFFD23F,
         QStringLiteral("النقاط ×{0}!").replace("{0}", QString::fromUtf16(u"\u0661\u0662"))},
    };
    for (const Case& c : cases) {
        const MultiplierLevel level = multiplierLevel(c.multiplier, c.lastRound);
        EXPECT_EQ(level.colour.rgba(), c.colour) << c.multiplier << " " << c.lastRound;
        EXPECT_EQ(level.text, c.text) << c.multiplier << " " << c.lastRound;
    }
}

TEST(SceneCues, TablesOfTheOpeningScenes)
{
    EXPECT_EQ(names(roundMultiplierCues(1)), "whoosh@0.25 reelSpin@0.8 doubler1@2.2 whoosh@4.05");
    EXPECT_EQ(names(roundMultiplierCues(2)), "whoosh@0.25 reelSpin@0.8 doubler2@2.2 whoosh@4.05");
    EXPECT_EQ(names(roundMultiplierCues(3)), "whoosh@0.25 reelSpin@0.8 doubler3@2.2 whoosh@4.05");
    EXPECT_EQ(names(roundMultiplierCues(5)), "whoosh@0.25 reelSpin@0.8 doubler3@2.2 whoosh@4.05");
    const auto versus = versusClashCues();
    EXPECT_EQ(names({versus.begin(), versus.end()}),
              "whoosh@0 characterPop@0.35 characterPop@0.45 middleBlock@1 whoosh@2.8");
}

TEST(SceneCues, RoundResultPopsEachPlayerAndCountsOnlyARealWin)
{
    struct Case {
        const char* what;
        RoundResultData data;
        const char* expected;
    };
    const Case cases[] = {
        {"three each, team 1 wins", resultOf(3, 3, TeamId::team1, 80),
         "whoosh@0 characterPop@0.35 characterPop@0.43 characterPop@0.45 characterPop@0.53 characterPop@0.55 "
         "characterPop@0.63 middleBlock@1 pointsUp@2.3625 whoosh@4.75"},
        {"five in team 1: steps of 0.05", resultOf(5, 1, TeamId::team2, 10),
         "whoosh@0 characterPop@0.35 characterPop@0.43 characterPop@0.48 characterPop@0.53 characterPop@0.58 "
         "characterPop@0.63 middleBlock@1 pointsUp@2.3625 whoosh@4.75"},
        {"nobody scored", resultOf(1, 1, std::nullopt, 0),
         "whoosh@0 characterPop@0.35 characterPop@0.43 middleBlock@1 whoosh@4.75"},
        {"a winner of 0 points", resultOf(1, 1, TeamId::team1, 0),
         "whoosh@0 characterPop@0.35 characterPop@0.43 middleBlock@1 whoosh@4.75"},
        {"empty teams", resultOf(0, 0, TeamId::team1, 30),
         "whoosh@0 middleBlock@1 pointsUp@2.3625 whoosh@4.75"},
    };
    for (const Case& c : cases) EXPECT_EQ(names(roundResultCues(c.data)), c.expected) << c.what;
}

TEST(RoundResultData, FromTheStateAtTheEndOfARound)
{
    struct Case {
        const char* what;
        int score1;
        int score2;
        std::optional<Award> award;
        std::optional<TeamId> winner;
        int before1, gained1, before2, gained2;
    };
    const Case cases[] = {
        {"team 1 took the pot", 150, 40, Award{TeamId::team1, 90, false}, TeamId::team1, 60, 90, 40, 0},
        {"team 2 stole it", 150, 300, Award{TeamId::team2, 120, true}, TeamId::team2, 150, 0, 180, 120},
        {"an award of nothing", 10, 20, Award{TeamId::team2, 0, false}, std::nullopt, 10, 0, 20, 0},
        {"no award yet", 10, 20, std::nullopt, std::nullopt, 10, 0, 20, 0},
        {"a score below the award never goes negative", 30, 0, Award{TeamId::team1, 80, false}, TeamId::team1,
         0, 80, 0, 0},
    };
    for (const Case& c : cases) {
        const RoundResultData data = RoundResultData::from(endedRound(c.score1, c.score2, c.award));
        EXPECT_EQ(data.round, 3) << c.what;
        EXPECT_EQ(data.winner, c.winner) << c.what;
        EXPECT_EQ(data.celebrating(), c.winner) << c.what;
        EXPECT_FALSE(data.final) << c.what;
        EXPECT_EQ(data.team1.scoreBefore, c.before1) << c.what;
        EXPECT_EQ(data.team1.gained, c.gained1) << c.what;
        EXPECT_EQ(data.team2.scoreBefore, c.before2) << c.what;
        EXPECT_EQ(data.team2.gained, c.gained2) << c.what;
    }
    const RoundResultData data = RoundResultData::from(endedRound(0, 0, std::nullopt));
    EXPECT_EQ(data.team1.name, QStringLiteral("one"));
    EXPECT_EQ(data.team1.colour.rgba(), 0xFF37C46Bu);
    EXPECT_EQ(data.team1.textColour.rgba(), 0xFF0B2E18u);
    EXPECT_EQ(data.team2.colour.rgba(), 0xFF2D9CFFu);
    EXPECT_EQ(data.team2.textColour.rgba(), 0xFF08213Du);
    ASSERT_EQ(data.team1.players.size(), 2u);
    EXPECT_EQ(data.team1.players[0], (ResultPlayer{QStringLiteral("Ann"), Avatar{3, 4, 5}}));
    EXPECT_EQ(data.team1.players[1].name, QStringLiteral("Cy"));
    EXPECT_EQ(data.team2.players.size(), 1u);

    // A state that lost a team (a damaged message) still gives a result, with an empty name.
    GameState partial = endedRound(5, 5, std::nullopt);
    partial.teams.erase(TeamId::team2);
    EXPECT_EQ(RoundResultData::from(partial).team2.name, QString());
    EXPECT_EQ(RoundResultData::from(partial).team2.scoreBefore, 0);
}

TEST(MultiplierReel, NumbersAndGlyphs)
{
    const std::vector<int> tv = multiplierReel(3, SceneLayout::television);
    ASSERT_EQ(tv.size(), 13u);
    EXPECT_EQ((std::vector<int>(tv.begin(), tv.begin() + 5)), (std::vector<int>{1, 2, 3, 4, 1}));
    EXPECT_EQ(tv.back(), 3);
    const std::vector<int> phone = multiplierReel(2, SceneLayout::portrait);
    ASSERT_EQ(phone.size(), 13u);
    EXPECT_EQ((std::vector<int>(phone.begin(), phone.begin() + 4)), (std::vector<int>{1, 2, 3, 1}));
    EXPECT_EQ(phone.back(), 2);
    // The sign first, then the digits in their own order.
    EXPECT_EQ(reelGlyph(3), QString::fromUtf16(u"\u00D7\u0663"));
    EXPECT_EQ(reelGlyph(12), QString::fromUtf16(u"\u00D7\u0661\u0662"));
}

TEST(MultiplierFrame, TelevisionTimeline)
{
    const auto at = [](double t) { return multiplierFrame(t, SceneLayout::television); };
    // The window is not there before it drops, 400 px up as it starts, in place by 0.6 s and gone
    // upwards after 4.7 s.
    EXPECT_EQ(at(0.0).window.opacity, 0);
    EXPECT_NEAR(at(0.05).window.y, -400, 1e-9);
    EXPECT_NEAR(at(0.6).window.y, 0, 1e-9);
    EXPECT_EQ(at(0.6).window.opacity, 1);
    EXPECT_LT(at(4.5).window.y, -100);
    EXPECT_EQ(at(4.7).window.opacity, 0);
    // The contents pop in from 0.45 s.
    EXPECT_EQ(at(0.44).contents.opacity, 0);
    EXPECT_NEAR(at(1.0).contents.scaleX, 1, 1e-9);
    EXPECT_GT(at(4.3).contents.opacity, 0);
    EXPECT_NEAR(at(4.55).contents.opacity, 0, 1e-9);
    // The reel shows its first number until 0.8 s and rests on the multiplier from 2.3 s.
    EXPECT_EQ(at(0.8).reel, 0);
    EXPECT_GT(at(1.5).reel, 1);
    EXPECT_NEAR(at(2.3).reel, 12, 1e-9);
    EXPECT_NEAR(at(4.0).reel, 12, 1e-9);
    EXPECT_GT(at(1.4).reelSpeed, at(2.25).reelSpeed);
    // The landing at 2.2 s: colour, punch, shake, flash and confetti.
    EXPECT_FALSE(at(2.19).landed);
    EXPECT_TRUE(at(2.2).landed);
    EXPECT_GT(at(2.38).landedGlyph.scaleX, 1.15);
    EXPECT_NEAR(at(2.38).landedGlyph.rotation, -4, 0.5);
    EXPECT_NEAR(at(2.7).landedGlyph.scaleX, 1, 1e-9);
    EXPECT_EQ(at(2.1).shake, CssOffset{});
    EXPECT_NE(at(2.3).shake, CssOffset{});
    EXPECT_EQ(at(2.7).shake, CssOffset{});
    EXPECT_EQ(at(2.1).flash, 0);
    EXPECT_GT(at(2.3).flash, 0.5);
    EXPECT_NEAR(at(2.7).flash, 0, 1e-9);
    EXPECT_LT(at(2.1).confetti, 0);
    EXPECT_NEAR(at(2.5).confetti, 0.3, 1e-9);
    // The level's words: hidden before 2.5 s, risen and whole by 2.95 s, gone after 4.45 s.
    EXPECT_EQ(at(2.49).levelText.opacity, 0);
    EXPECT_NEAR(at(2.5).levelText.y, 50, 1e-9);
    EXPECT_EQ(at(2.95).levelText, CssTf{});
    EXPECT_EQ(at(4.45).levelText.opacity, 0);
    // The presenters: the left from 0.9 s, the right from 1.0 s; cheering from the landing; gone after
    // their drop out.
    EXPECT_EQ(at(0.89).presenters[0].opacity, 0);
    EXPECT_GT(at(0.91).presenters[0].opacity, 0);
    EXPECT_LT(at(0.91).presenters[0].y, -2);
    EXPECT_EQ(at(0.99).presenters[1].opacity, 0);
    EXPECT_NEAR(at(1.55).presenters[0].y, 0, 1e-9);
    EXPECT_FALSE(at(2.19).cheering);
    EXPECT_TRUE(at(2.2).cheering);
    EXPECT_EQ(at(4.55).presenters[0].opacity, 0);
    EXPECT_EQ(at(4.5).presenters[1].opacity, 0);
    EXPECT_GT(at(4.3).presenters[0].opacity, 0);
}

TEST(MultiplierFrame, PhoneTimeline)
{
    const auto at = [](double t) { return multiplierFrame(t, SceneLayout::portrait); };
    // Fades in over 0.3 s and out over the last 0.3 s.
    EXPECT_EQ(at(0).opacity, 0);
    EXPECT_EQ(at(0.3).opacity, 1);
    EXPECT_EQ(at(4.9).opacity, 1);
    EXPECT_NEAR(at(5.2).opacity, 0, 1e-9);
    // The round pill drops from 0.35 s, the window pops in from 0.6 s and out from 4.2 s.
    EXPECT_EQ(at(0.34).roundPill.opacity, 0);
    EXPECT_NEAR(at(0.85).roundPill.y, 0, 1e-9);
    EXPECT_EQ(at(0.59).window.opacity, 0);
    EXPECT_EQ(at(1.2).window, CssTf{});
    EXPECT_EQ(at(4.7).window.opacity, 0);
    // The landed number punches to 1.35.
    EXPECT_NEAR(at(2.2 + 0.35 * 0.4).landedGlyph.scaleX, 1.35, 1e-9);
    // The level's words rise in from 2.45 s.
    EXPECT_EQ(at(2.44).levelText.opacity, 0);
    EXPECT_EQ(at(2.9).levelText, CssTf{});
    // The rays turn once in 14 s, then once in 5 s, and fade out by 4.6 s.
    EXPECT_NEAR(at(1.4).rayTurn, 0.1, 1e-9);
    EXPECT_NEAR(at(3.2).rayTurn - at(2.2).rayTurn, 0.2, 1e-9);
    EXPECT_EQ(at(4.3).rayOpacity, 1);
    EXPECT_NEAR(at(4.6).rayOpacity, 0, 1e-9);
}

TEST(VersusFrame, PanelsFightersBadgeAndNames)
{
    const auto tv = [](double t) { return versusFrame(t, SceneLayout::television, false); };
    // Team 1's half comes from the right, team 2's from the left; both in place at 0.45 s.
    EXPECT_NEAR(tv(0).panelShift[0], 1920, 1e-9);
    EXPECT_NEAR(tv(0).panelShift[1], -1920, 1e-9);
    EXPECT_NEAR(tv(0.45).panelShift[0], 0, 1e-9);
    EXPECT_NEAR(tv(3.0).panelShift[1], 0, 1e-9);
    EXPECT_NEAR(tv(3.45).panelShift[0], 1920, 1e-9);
    // Fighters: team 1 from 0.35 s, team 2 from 0.45 s.
    EXPECT_EQ(tv(0.35).fighter[0].opacity, 0);
    EXPECT_GT(tv(0.5).fighter[0].opacity, 0);
    EXPECT_EQ(tv(0.45).fighter[1].opacity, 0);
    EXPECT_NEAR(tv(1.0).fighter[0].scaleX, 1, 1e-9);
    // The badge slams in at 1.0 s and flies off from 2.85 s to nothing.
    EXPECT_EQ(tv(0.99).badge.opacity, 0);
    EXPECT_NEAR(tv(1.0).badge.scaleX, 4, 1e-9);
    EXPECT_NEAR(tv(1.0).badge.rotation, -28, 1e-9);
    EXPECT_NEAR(tv(2.0).badge.rotation, -6, 1e-9);
    EXPECT_NEAR(tv(3.25).badge.scaleX, 0, 1e-9);
    EXPECT_NEAR(tv(3.25).badge.rotation, 200, 1e-9);
    EXPECT_GT(tv(1.1).flash, 0);
    EXPECT_EQ(tv(1.04).shake, CssOffset{});
    EXPECT_NE(tv(1.2).shake, CssOffset{});
    // Names: team 1 at 1.25 s, team 2 at 1.35 s, tilted towards the middle, gone by 3.1 s.
    EXPECT_EQ(tv(1.25).name[0].opacity, 0);
    EXPECT_GT(tv(1.3).name[0].opacity, 0);
    EXPECT_EQ(tv(1.35).name[1].opacity, 0);
    EXPECT_NEAR(tv(2.0).name[0].rotation, -3, 1e-9);
    EXPECT_NEAR(tv(2.0).name[1].rotation, 3, 1e-9);
    EXPECT_EQ(tv(3.1).name[0].opacity, 0);
    // The scene fades from 3.4 s.
    EXPECT_EQ(tv(3.4).opacity, 1);
    EXPECT_NEAR(tv(3.65).opacity, 0, 1e-9);
    // The caption shows on television always; on a phone only a restart note, from 1.2 s.
    EXPECT_GT(tv(2.0).caption.opacity, 0);
    EXPECT_EQ(versusFrame(2.0, SceneLayout::portrait, false).caption.opacity, 0);
    EXPECT_EQ(versusFrame(1.19, SceneLayout::portrait, true).caption.opacity, 0);
    EXPECT_GT(versusFrame(2.0, SceneLayout::portrait, true).caption.opacity, 0);
}

TEST(VersusClash, CaptionAndHalves)
{
    VersusInputs inputs{QStringLiteral("a"), {}, QStringLiteral("b"), {}, std::nullopt};
    EXPECT_EQ(versusCaption(inputs), QStringLiteral("مين أسرع عالزر؟"));
    inputs.note = QStringLiteral("غلطوا التنين — السؤال تغيّر");
    EXPECT_EQ(versusCaption(inputs), QStringLiteral("غلطوا التنين — السؤال تغيّر"));

    // Team 1 on the right of the television, below on a phone.
    const auto right = versusHalf(TeamId::team1, SceneLayout::television);
    EXPECT_EQ(right[0], QPointF(0.58, 0));
    EXPECT_EQ(right[3], QPointF(0.42, 1));
    EXPECT_GT(versusFighterBox(TeamId::team1, SceneLayout::television).center().x(), 960);
    EXPECT_LT(versusFighterBox(TeamId::team2, SceneLayout::television).center().x(), 960);
    EXPECT_GT(versusFighterBox(TeamId::team1, SceneLayout::portrait).center().y(), 422);
    EXPECT_LT(versusFighterBox(TeamId::team2, SceneLayout::portrait).center().y(), 422);
}

TEST(ResultLayout, RowsAndSlotsRightToLeft)
{
    EXPECT_EQ(resultRows(0), std::vector<int>{});
    EXPECT_EQ(resultRows(3), std::vector<int>{3});
    EXPECT_EQ(resultRows(4), (std::vector<int>{2, 2}));
    EXPECT_EQ(resultRows(5), (std::vector<int>{3, 2}));
    EXPECT_EQ(resultRows(8), (std::vector<int>{4, 4}));

    for (SceneLayout layout : {SceneLayout::television, SceneLayout::portrait}) {
        const QRectF canvas(QPointF(0, 0), designSizeOf(layout));
        for (TeamId team : allTeams) {
            for (int count : {1, 2, 3, 5, 8}) {
                const std::vector<ResultSlot> places = resultSlots(team, count, layout);
                ASSERT_EQ(static_cast<int>(places.size()), count);
                for (std::size_t i = 0; i < places.size(); ++i) {
                    EXPECT_TRUE(canvas.contains(places[i].avatar)) << count << " " << i;
                    EXPECT_GT(places[i].name.y(), places[i].avatar.bottom() - 1)
                        << "names stand under their avatars";
                    EXPECT_GT(places[i].nameWidth, 0);
                }
                // The first player stands at the right of the first row.
                if (count >= 2) {
                    EXPECT_GT(places[0].avatar.center().x(), places[1].avatar.center().x());
                }
                // A second row lies below the first.
                if (count >= 4) {
                    EXPECT_GT(places.back().avatar.top(), places.front().avatar.bottom() - 1);
                }
            }
        }
        // Bigger teams get smaller avatars.
        EXPECT_GT(resultSlots(TeamId::team1, 2, layout)[0].avatar.height(),
                  resultSlots(TeamId::team1, 8, layout)[0].avatar.height());
    }
    // Each team's players stay on its own half of the television.
    for (const ResultSlot& s : resultSlots(TeamId::team1, 8, SceneLayout::television))
        EXPECT_GT(s.avatar.left(), 1920 * 0.58 - 1080 * 0.16 * (s.avatar.top() / 1080) - 1);
    for (const ResultSlot& s : resultSlots(TeamId::team2, 8, SceneLayout::television))
        EXPECT_LT(s.avatar.right(), 900);

    EXPECT_EQ(resultScoreAnchor(TeamId::team2, SceneLayout::television), QPointF(0.44 * 1920, 0.16 * 1080));
    EXPECT_EQ(resultScoreAnchor(TeamId::team1, SceneLayout::television), QPointF(0.56 * 1920, 0.84 * 1080));
    EXPECT_EQ(resultScoreAnchor(TeamId::team2, SceneLayout::portrait), QPointF(0.19 * 390, 0.42 * 844));
    EXPECT_EQ(resultScoreAnchor(TeamId::team1, SceneLayout::portrait), QPointF(0.81 * 390, 0.58 * 844));
}

TEST(ResultCount, EightStepsFromTwoPointThree)
{
    ResultTeam team;
    team.scoreBefore = 100;
    team.gained = 75;
    struct Case {
        double t;
        int steps;
        int shown;
    };
    const Case cases[] = {
        {0, 0, 100},     {2.29, 0, 100}, {2.3, 0, 100},    {2.3625, 1, 109}, {2.42, 1, 109},
        {2.425, 2, 119}, {2.55, 4, 138}, {2.7375, 7, 166}, {2.8, 8, 175},    {4.7, 8, 175},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resultCountSteps(c.t), c.steps) << c.t;
        EXPECT_EQ(resultScoreShown(team, c.t), c.shown) << c.t;
    }
    ResultTeam none;
    none.scoreBefore = 40;
    EXPECT_EQ(resultScoreShown(none, 3.0), 40);
}

TEST(ResultFrame, WhoReactsAndWhatHolds)
{
    const RoundResultData won = resultOf(3, 4, TeamId::team2, 60);
    const ResultFrame early = resultFrame(3.0, won, SceneLayout::television);
    EXPECT_EQ(early.mood[0], ResultMood::plain);
    EXPECT_EQ(early.loserFade, 0);
    const ResultFrame react = resultFrame(3.1, won, SceneLayout::television);
    EXPECT_EQ(react.mood[0], ResultMood::sagging);
    EXPECT_EQ(react.mood[1], ResultMood::cheering);
    EXPECT_EQ(resultFrame(3.6, won, SceneLayout::television).loserFade, 1);
    // The winners hop (the first at the top of his hop here), the losers slump; nobody is scaled or
    // turned.
    const ResultFrame hop = resultFrame(3.1 + 0.8 * 0.65, won, SceneLayout::television);
    EXPECT_NEAR(hop.players[1][0].y, -60, 1e-9);
    EXPECT_GT(hop.players[0][0].y, 10);
    for (const auto& team : hop.players)
        for (const CssTf& p : team) EXPECT_EQ(p.withOpacity(1), (CssTf{.y = p.y}));

    // Players pop in at their cue times; team 2 first.
    EXPECT_EQ(resultFrame(0.35, won, SceneLayout::television).players[1][0].opacity, 0);
    EXPECT_GT(resultFrame(0.4, won, SceneLayout::television).players[1][0].opacity, 0);
    EXPECT_EQ(resultFrame(0.4, won, SceneLayout::television).players[0][0].opacity, 0);

    // The winner's "+" shows between 1.75 s and 2.75 s; the loser has none.
    EXPECT_EQ(resultFrame(1.7, won, SceneLayout::television).plus[1].opacity, 0);
    EXPECT_GT(resultFrame(2.0, won, SceneLayout::television).plus[1].opacity, 0.9);
    EXPECT_EQ(resultFrame(2.8, won, SceneLayout::television).plus[1].opacity, 0);
    EXPECT_EQ(resultFrame(2.0, won, SceneLayout::television).plus[0].opacity, 0);
    // Each step starts the bump over; the last one (at 2.8 s) plays whole.
    EXPECT_GT(resultFrame(2.3625 + 0.03, won, SceneLayout::television).bump[1], 1.05);
    EXPECT_NEAR(resultFrame(2.8 + 0.3 * 0.35, won, SceneLayout::television).bump[1], 1.45, 1e-9);
    EXPECT_NEAR(resultFrame(2.8 + 0.3, won, SceneLayout::television).bump[1], 1, 1e-9);
    EXPECT_EQ(resultFrame(2.3625 + 0.1, won, SceneLayout::television).bump[0], 1);

    // The hold shows both scores, standing players and no banner.
    const ResultFrame hold = resultFrame(kRoundResultHold, won, SceneLayout::television);
    EXPECT_EQ(hold.score[0], CssTf{});
    EXPECT_EQ(hold.score[1], CssTf{});
    EXPECT_EQ(hold.banner.opacity, 0);
    EXPECT_EQ(hold.badge.opacity, 0);
    for (const CssTf& p : hold.players[1]) EXPECT_NEAR(p.y, 0, 1e-6);
    EXPECT_EQ(hold.halfAway[0], 0);
    // The banner in between, on television only.
    EXPECT_GT(resultFrame(4.0, won, SceneLayout::television).banner.opacity, 0);
    EXPECT_EQ(resultFrame(4.0, won, SceneLayout::portrait).banner.opacity, 0);
    // The exit: scores pop out from 4.8 s, the halves leave from 5.05 s, everything fades by 5.75 s.
    EXPECT_EQ(resultFrame(5.05, won, SceneLayout::television).score[0].opacity, 0);
    EXPECT_EQ(resultFrame(5.05, won, SceneLayout::television).halfAway[0], 0);
    EXPECT_NEAR(resultFrame(5.45, won, SceneLayout::television).halfAway[1], 1, 1e-9);
    EXPECT_NEAR(resultFrame(kRoundResultSeconds, won, SceneLayout::television).opacity, 0, 1e-9);

    // Nobody scored: no reactions, no banner, no "+".
    const RoundResultData nothing = resultOf(2, 2, std::nullopt, 0);
    EXPECT_EQ(resultFrame(3.5, nothing, SceneLayout::television).mood[0], ResultMood::plain);
    EXPECT_EQ(resultFrame(3.5, nothing, SceneLayout::television).mood[1], ResultMood::plain);
    EXPECT_EQ(resultFrame(4.0, nothing, SceneLayout::television).banner.opacity, 0);
    EXPECT_EQ(resultFrame(2.0, nothing, SceneLayout::television).plus[0].opacity, 0);
    EXPECT_FALSE(resultBanner(nothing));
}

TEST(ResultFrame, FinalRoundCelebratesTheGameWinner)
{
    RoundResultData data = resultOf(2, 2, TeamId::team1, 50);
    data.final = true;
    data.gameWinner = TeamId::team2;
    EXPECT_EQ(data.celebrating(), TeamId::team2);
    const ResultFrame f = resultFrame(3.5, data, SceneLayout::television);
    EXPECT_EQ(f.mood[1], ResultMood::cheering);
    EXPECT_EQ(f.mood[0], ResultMood::sagging);
    EXPECT_EQ(f.banner.opacity, 0);
    EXPECT_FALSE(resultBanner(data));
    EXPECT_EQ(resultBadgeLines(data), std::make_pair(QStringLiteral("آخر جولة"), QStringLiteral("النهاية")));

    data.final = false;
    data.round = 12;
    data.team1.name = QStringLiteral("Lions");
    EXPECT_EQ(resultBadgeLines(data),
              std::make_pair(QStringLiteral("نهاية الجولة"), QString::fromUtf16(u"\u0661\u0662")));
    EXPECT_EQ(resultBanner(data), QStringLiteral("{0} ربح الجولة!").replace("{0}", QStringLiteral("Lions")));
}

TEST(ResultFade, SaturationAndBrightnessOfTheLosingHalf)
{
    const auto apply = [](double fade, QRgb colour) {
        return applyColorMatrix(resultFadeMatrix(fade), colour);
    };
    const auto none = apply(0, 0xFF2D9CFF);
    EXPECT_NEAR(none[0], 0x2D / 255.0, 1e-9);
    EXPECT_NEAR(none[1], 0x9C / 255.0, 1e-9);
    EXPECT_NEAR(none[2], 0xFF / 255.0, 1e-9);
    EXPECT_NEAR(none[3], 1, 1e-9);
    // A grey stays grey and loses a fifth of its brightness.
    const auto grey = apply(1, 0xFF808080);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(grey[c], 0.8 * 128 / 255.0, 1e-9);
    // A colour keeps 45 % of its distance from its own grey.
    const auto blue = apply(1, 0xFF2D9CFF);
    const double luma = 0.213 * 0x2D + 0.715 * 0x9C + 0.072 * 0xFF;
    EXPECT_NEAR(blue[2] * 255, 0.8 * (luma + 0.45 * (0xFF - luma)), 1e-6);
    EXPECT_NEAR(blue[3], 1, 1e-9);
    // The fade moves in twentieths over 0.5 s from 3.1 s.
    EXPECT_EQ(resultLoserFade(3.1), 0);
    EXPECT_EQ(resultLoserFade(3.6), 1);
    const double mid = resultLoserFade(3.3);
    EXPECT_NEAR(mid * 20, std::round(mid * 20), 1e-9);
}
