/*
 * Builds fixed scene data for a chosen case, with no randomness of its own. roundResult() and
 * finalResult() take members from players() and pass them through team() or finalTeam(), which add
 * the team's name and colours, while versus() takes one player for each side. The seed handed to
 * players() sets where in the name tables a team starts, and the two sides of a case use different
 * seeds. In finalResult() a team has to be filled before starOf() can pick a player from it.
 */
#include "ui/show/scene_samples.h"

#include <array>

#include "ui/show/scene_kit.h"

namespace zilofa::scene_samples {

namespace {

// players() wraps round this table, so up to sixteen players in a row get different names. The
// table of long names below has four entries and repeats from the fifth player on.
const std::array<QString, 16> kNames{
    QStringLiteral("الشيف"),   QStringLiteral("الدكتور"), QStringLiteral("القبطان"), QStringLiteral("المهرّج"),
    QStringLiteral("الممرّضة"), QStringLiteral("الحاوي"),  QStringLiteral("الشريف"),  QStringLiteral("النجّار"),
    QStringLiteral("الخبّاز"),  QStringLiteral("الجنرال"), QStringLiteral("القرصان"), QStringLiteral("المصوّر"),
    QStringLiteral("الطيّار"),  QStringLiteral("البحّار"),  QStringLiteral("المزارع"), QStringLiteral("الحكَم")};

// Fourteen characters, the longest a player's name may be, and a few nearly as long.
const std::array<QString, 4> kLongNames{QStringLiteral("بيبكي من الضحك"), QStringLiteral("الحارس الملكي"),
                                        QStringLiteral("رائد الفضاء"), QStringLiteral("خطرتلو فكرة")};

// The score before the round and the points gained are stored apart, not summed: 85 and 120 stand
// for a team that ends the round on 205.
ResultTeam team(TeamId id, bool longName, std::vector<ResultPlayer> members, int before, int gained)
{
    ResultTeam out;
    out.name = teamName(id, longName);
    out.colour = teamColour(id);
    out.textColour = teamTextColour(id);
    out.players = std::move(members);
    out.scoreBefore = before;
    out.gained = gained;
    return out;
}

} // namespace

QString teamName(TeamId id, bool longName)
{
    if (!longName)
        return id == TeamId::team1 ? QStringLiteral("الفريق الأخضر") : QStringLiteral("الفريق الأزرق");
    // Eighteen characters each, the longest a team's name may be.
    if (id == TeamId::team1)
        return QStringLiteral("فريق {0}").replace(QStringLiteral("{0}"), QStringLiteral("الحارس الملكي"));
    // section() keeps the first word of the short name, so the long name is that word, a space and
    // the two words added here: 6 + 1 + 11 = 18 characters.
    return QStringLiteral("الفريق الأخضر").section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ')
           + QStringLiteral("عامل البناء");
}

std::vector<ResultPlayer> players(int count, int seed, bool longNames)
{
    std::vector<ResultPlayer> out;
    for (int i = 0; i < count; ++i) {
        // Seeds are five places apart: seed 0 starts at k = 0 and seed 1 at k = 5. Two teams with
        // neighbouring seeds share no k as long as the first has at most five players.
        const int k = seed * 5 + i;
        ResultPlayer p;
        p.name = longNames ? kLongNames[static_cast<std::size_t>(k) % kLongNames.size()]
                           : kNames[static_cast<std::size_t>(k) % kNames.size()];
        // The multipliers 5, 7 and 11 have no factor in common with 16, 31 and 34, so each number
        // runs through its whole range before it repeats. For k = 5 the avatar is (27 % 16, 36 %
        // 31, 58 % 34) = (11, 5, 24).
        p.avatar = Avatar{(k * 5 + 2) % 16, (k * 7 + 1) % 31, (k * 11 + 3) % 34};
        out.push_back(p);
    }
    return out;
}

RoundResultData roundResult(ResultSample which)
{
    RoundResultData data;
    switch (which) {
    case ResultSample::threeEach:
        data.round = 2;
        data.team1 = team(TeamId::team1, false, players(3, 0), 85, 120);
        data.team2 = team(TeamId::team2, false, players(3, 1), 140, 0);
        data.winner = TeamId::team1;
        break;
    case ResultSample::longNames:
        data.round = 4;
        data.team1 = team(TeamId::team1, true, players(4, 0, true), 1250, 0);
        // 980 + 276 = 1256, so team 2 passes the 1250 of team 1 by six points.
        data.team2 = team(TeamId::team2, true, players(4, 1, true), 980, 276);
        data.winner = TeamId::team2;
        break;
    case ResultSample::bigTeams:
        data.round = 3;
        data.team1 = team(TeamId::team1, false, players(5, 0), 310, 0);
        data.team2 = team(TeamId::team2, false, players(8, 1), 240, 198);
        data.winner = TeamId::team2;
        break;
    // The winner is not set here and keeps the default of RoundResultData.
    case ResultSample::shutOut:
        data.round = 1;
        data.team1 = team(TeamId::team1, false, players(2, 0), 0, 0);
        data.team2 = team(TeamId::team2, false, players(2, 1), 0, 0);
        break;
    case ResultSample::level:
        data.round = 5;
        // 260 + 60 = 320, the score team 2 already has: team 1 wins the round and the totals end
        // level.
        data.team1 = team(TeamId::team1, false, players(3, 2), 260, 60);
        data.team2 = team(TeamId::team2, false, players(3, 3), 320, 0);
        data.winner = TeamId::team1;
        break;
    }
    return data;
}

VersusInputs versus(VersusSample which)
{
    const std::vector<ResultPlayer> one = players(1, 0, which == VersusSample::longNames);
    const std::vector<ResultPlayer> two = players(1, 1, which == VersusSample::longNames);
    VersusInputs inputs{one[0].name, one[0].avatar, two[0].name, two[0].avatar, std::nullopt};
    if (which == VersusSample::longNames) inputs.name2 = kLongNames[1];
    if (which == VersusSample::restart) inputs.note = QStringLiteral("غلطوا التنين — دور لاعبين جداد");
    // Only the name is emptied; the avatar of the second player stays in the inputs.
    if (which == VersusSample::missingPlayer) inputs.name2.clear();
    return inputs;
}

namespace {

FinalTeam finalTeam(TeamId id, bool longName, std::vector<ResultPlayer> members, int score)
{
    FinalTeam out;
    out.id = id;
    out.name = teamName(id, longName);
    out.colour = teamColour(id);
    out.textColour = teamTextColour(id);
    out.score = score;
    out.players = std::move(members);
    return out;
}

// Copies the player's name and avatar and the team's id into the star. The index is not checked,
// so it must be below the number of players given to that team.
FinalStar starOf(const FinalTeam& team, int index, int correct, bool mvp)
{
    const ResultPlayer& p = team.players[static_cast<std::size_t>(index)];
    return FinalStar{p.name, p.avatar, correct, team.id, mvp};
}

} // namespace

FinalResultData finalResult(FinalSample which)
{
    FinalResultData data;
    data.round = 6;
    switch (which) {
    case FinalSample::win:
        data.team1 = finalTeam(TeamId::team1, false, players(3, 0), 645);
        data.team2 = finalTeam(TeamId::team2, false, players(3, 1), 410);
        data.leader = TeamId::team1;
        data.firstStar = starOf(data.team1, 1, 4, true);
        data.secondStar = starOf(data.team2, 0, 2, false);
        data.awardTeam = TeamId::team1;
        data.awardPoints = 264;
        break;
    case FinalSample::level:
        data.team1 = finalTeam(TeamId::team1, false, players(3, 2), 500);
        data.team2 = finalTeam(TeamId::team2, false, players(2, 3), 500);
        data.firstStar = starOf(data.team1, 0, 3, false);
        // Team 2 has two players here, so index 1 is its last.
        data.secondStar = starOf(data.team2, 1, 11, false);
        data.awardTeam = TeamId::team2;
        data.awardPoints = 90;
        break;
    case FinalSample::shutOut:
        data.team1 = finalTeam(TeamId::team1, false, players(3, 0), 0);
        data.team2 = finalTeam(TeamId::team2, false, players(4, 1), 740);
        data.leader = TeamId::team2;
        // Only the first star is set, and it comes from the team that scored; the second keeps its
        // default.
        data.firstStar = starOf(data.team2, 2, 1, true);
        data.awardTeam = TeamId::team2;
        // An award team is named although the award is 0 points, unlike in the case without stars,
        // where neither field is set.
        data.awardPoints = 0;
        break;
    case FinalSample::noStars:
        data.team1 = finalTeam(TeamId::team1, false, players(2, 0), 0);
        data.team2 = finalTeam(TeamId::team2, false, players(2, 1), 0);
        break;
    case FinalSample::longNames:
        data.team1 = finalTeam(TeamId::team1, true, players(8, 0, true), 1180);
        data.team2 = finalTeam(TeamId::team2, true, players(5, 1, true), 1625);
        data.leader = TeamId::team2;
        data.firstStar = starOf(data.team2, 0, 7, true);
        data.secondStar = starOf(data.team1, 3, 10, false);
        data.awardTeam = TeamId::team2;
        data.awardPoints = 315;
        break;
    }
    return data;
}

} // namespace zilofa::scene_samples
