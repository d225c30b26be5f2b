#pragma once

#include "ui/show/final_result.h"
#include "ui/show/round_scenes.h"
#include "ui/show/versus_clash.h"

namespace zilofa::scene_samples {

// Teams and results to look at the scenes with (the screenshot tool and the frame benchmark): plain
// ones, the longest names the game allows (18 characters for a team, 14 for a player), big teams, a
// round nobody scored in and a level score.

enum class ResultSample { threeEach, longNames, bigTeams, shutOut, level };
RoundResultData roundResult(ResultSample which);

enum class VersusSample { plain, longNames, restart, missingPlayer };
VersusInputs versus(VersusSample which);

// Ends of a game: a clear win, a level score, a team that never scored (no star of its own), a game
// without a single right answer, and the longest names with big teams.
enum class FinalSample { win, level, shutOut, noStars, longNames };
FinalResultData finalResult(FinalSample which);

// `count` players of a team, with avatars that differ from each other; `longNames` gives each the
// longest name a player can have.
std::vector<ResultPlayer> players(int count, int seed, bool longNames = false);
QString teamName(TeamId team, bool longName);

} // namespace zilofa::scene_samples
