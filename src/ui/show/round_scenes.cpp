/*
 * Derives from a game state the plain values and sound times that a round's scenes play from,
 * without changing that state. RoundResultData::from settles the winner and each team's gain, and
 * roundResultCues later reads the gains and team sizes back from that data, timing the player
 * sounds through resultPopTime.
 */
#include "ui/show/round_scenes.h"

#include <algorithm>
#include <array>

#include "ui/arabic_numerals.h"
#include "ui/show/scene_kit.h"
#include "ui/theme.h"

namespace zilofa {

// A team missing from the state's map gets an empty name, but its colours and players are still
// filled in.
ResultTeam resultTeamOf(const GameState& state, TeamId team)
{
    ResultTeam out;
    const auto found = state.teams.find(team);
    out.name = found == state.teams.end() ? QString() : QString::fromStdString(found->second.name);
    out.colour = teamColour(team);
    out.textColour = teamTextColour(team);
    for (const Player* p : state.playersOf(team))
        out.players.push_back({QString::fromStdString(p->name), p->avatar});
    return out;
}

RoundResultData RoundResultData::from(const GameState& state)
{
    RoundResultData data;
    data.round = state.currentQuestionIndex + 1;
    if (state.lastAward && state.lastAward->points > 0) data.winner = state.lastAward->teamId;
    for (TeamId id : allTeams) {
        ResultTeam team = resultTeamOf(state, id);
        team.gained = data.winner == id ? state.lastAward->points : 0;
        const auto found = state.teams.find(id);
        const int score = found == state.teams.end() ? 0 : found->second.score;
        // The state's score is taken to include the award: 150 with 50 gained gives 100 before and
        // 150 after. The floor at 0 means a score of 20 with 50 gained counts from 0 to 50.
        team.scoreBefore = std::max(0, score - team.gained);
        (id == TeamId::team1 ? data.team1 : data.team2) = std::move(team);
    }
    return data;
}

MultiplierLevel multiplierLevel(int multiplier, bool lastRound)
{
    // Zero and negative values land here too; lastRound changes the words only at exactly 3.
    if (multiplier <= 1) return {QColor(kit::lime), QStringLiteral("نقاط عادية")};
    if (multiplier == 2) return {QColor(kit::teal), QStringLiteral("النقاط دبل!")};
    if (multiplier == 3) {
        const QString text =
            lastRound ? QStringLiteral("النقاط ×{0} — آخر فرصة!") : QStringLiteral("النقاط ×{0}!");
        return {QColor(kit::pink), tr(text, {multiplier})};
    }
    return {QColor(kit::yellow), tr(QStringLiteral("النقاط ×{0}!"), {multiplier})};
}

std::vector<TimedCue> roundMultiplierCues(int multiplier)
{
    const Cue doubler = multiplier <= 1 ? Cue::doubler1 : multiplier == 2 ? Cue::doubler2 : Cue::doubler3;
    return {{0.25, Cue::whoosh}, {0.8, Cue::reelSpin}, {2.2, doubler}, {4.05, Cue::whoosh}};
}

std::span<const TimedCue> versusClashCues()
{
    // Static storage keeps the array alive after the return, since the span only points at it.
    static constexpr std::array<TimedCue, 5> cues{{{0, Cue::whoosh},
                                                   {0.35, Cue::characterPop},
                                                   {0.45, Cue::characterPop},
                                                   {1.0, Cue::middleBlock},
                                                   {2.8, Cue::whoosh}}};
    return cues;
}

double resultPopTime(TeamId team, int index, int teamSize)
{
    // Teams of four or more pop at half the interval: three players of team 1 come at 0.43, 0.53
    // and 0.63 s, four of team 2 at 0.35, 0.40, 0.45 and 0.50 s.
    const double step = teamSize < 4 ? 0.1 : 0.05;
    return (team == TeamId::team2 ? 0.35 : 0.43) + index * step;
}

std::vector<TimedCue> roundResultCues(const RoundResultData& data)
{
    std::vector<TimedCue> cues{{0, Cue::whoosh}};
    for (TeamId id : {TeamId::team2, TeamId::team1}) {
        const int size = static_cast<int>(data.team(id).players.size());
        for (int i = 0; i < size; ++i) cues.push_back({resultPopTime(id, i, size), Cue::characterPop});
    }
    cues.push_back({1.0, Cue::middleBlock});
    if (data.winner && (data.team1.gained > 0 || data.team2.gained > 0))
        cues.push_back({2.3625, Cue::pointsUp});
    // Past the 4.7 s hold, so it is due only once the clock runs on to the end.
    cues.push_back({4.75, Cue::whoosh});
    // The teams' pops interleave, and a large team can pass the 1.0 s cue: player 13 of team 1 is
    // due at 0.43 + 12 × 0.05 = 1.03 s.
    std::stable_sort(cues.begin(), cues.end(),
                     [](const TimedCue& a, const TimedCue& b) { return a.at < b.at; });
    return cues;
}

} // namespace zilofa
