/*
 * Registers named shots of four scenes: the multiplier reveal, the versus clash, the round result
 * and the final result. Each block has a local table of cases and a loop that turns a row into a
 * name, a description, a 1920 by 1080 size and a drawing function. The sample data is built once,
 * at registration, and the drawing function holds its own copy; after that only the painter, the
 * size and the time t change from one drawing to the next.
 */
#include <QPainter>

#include "ui/shot_registry.h"
#include "ui/show/final_result.h"
#include "ui/show/round_multiplier.h"
#include "ui/show/round_result.h"
#include "ui/show/scene_samples.h"
#include "ui/show/versus_clash.h"

namespace zilofa {

namespace {

// Begins with a semicolon because it is added straight to the end of a description. It is joined
// on after the arg() calls have filled the placeholders.
const QString kLayouts = QStringLiteral("; a tall size draws the phone layout");

} // namespace

void registerSceneShots(ShotRegistry& registry)
{
    using namespace scene_samples;
    struct MultiplierCase {
        const char* name;
        RoundMultiplierInputs inputs;
    };
    // The inputs are the round, the multiplier and whether it is the last round. The row {6, 3,
    // true} is described as "round 6, x3, last round".
    const MultiplierCase multipliers[] = {
        {"scene-multiplier-x1", {1, 1, false}}, {"scene-multiplier-x2", {3, 2, false}},
        {"scene-multiplier-x3", {5, 3, false}}, {"scene-multiplier-x3-last", {6, 3, true}},
        {"scene-multiplier-x5", {8, 5, false}},
    };
    for (const MultiplierCase& c : multipliers) {
        // The drawing function captures this copy by value. It is called after the table and the
        // loop variable are gone, so capturing c by reference would leave it dangling.
        const RoundMultiplierInputs inputs = c.inputs;
        // The third placeholder always gets a value, an empty string when it is not the last
        // round; without it the text would show a bare %3.
        registry.add(QString::fromLatin1(c.name),
                     {QStringLiteral("Multiplier reveal (round %1, x%2%3), t in 0..5.2")
                              .arg(inputs.round)
                              .arg(inputs.multiplier)
                              .arg(inputs.lastRound ? QStringLiteral(", last round") : QString())
                          + kLayouts,
                      {1920, 1080},
                      {},
                      [inputs](QPainter& p, QSizeF size, double t) {
                          paintRoundMultiplier(p, QRectF(QPointF(0, 0), size), t, inputs);
                      }});
    }

    struct VersusCase {
        const char* name;
        const char* description;
        VersusSample sample;
    };
    const VersusCase clashes[] = {
        {"scene-versus", "plain names", VersusSample::plain},
        {"scene-versus-long", "the longest player names", VersusSample::longNames},
        {"scene-versus-restart", "after a face-off restart (the note)", VersusSample::restart},
        {"scene-versus-missing", "team 2 without a player", VersusSample::missingPlayer},
    };
    for (const VersusCase& c : clashes) {
        // The sample is resolved here and not inside the drawing function, so repeated drawings at
        // different times start from the same inputs.
        const VersusInputs inputs = versus(c.sample);
        registry.add(
            QString::fromLatin1(c.name),
            {QStringLiteral("Versus clash, %1, t in 0..3.65").arg(QLatin1String(c.description)) + kLayouts,
             {1920, 1080},
             {},
             [inputs](QPainter& p, QSizeF size, double t) {
                 // The rectangle starts at the origin and takes the size passed in, not the
                 // registered one, so a shot can be drawn at another size.
                 paintVersusClash(p, QRectF(QPointF(0, 0), size), t, inputs);
             }});
    }

    struct ResultCase {
        const char* name;
        const char* description;
        ResultSample sample;
    };
    // The descriptions repeat facts set in roundResult(), such as the 120 points and five against
    // eight players. A change to a sample there needs the same change here.
    const ResultCase results[] = {
        {"scene-result", "three a side, team 1 wins 120", ResultSample::threeEach},
        {"scene-result-long", "longest names, four a side, team 2 wins", ResultSample::longNames},
        {"scene-result-big", "five against eight players", ResultSample::bigTeams},
        {"scene-result-shutout", "no points in the round", ResultSample::shutOut},
        {"scene-result-level", "the win levels the scores", ResultSample::level},
    };
    for (const ResultCase& c : results) {
        const RoundResultData data = roundResult(c.sample);
        registry.add(QString::fromLatin1(c.name),
                     {QStringLiteral("Round result, %1, t in 0..5.75 (4.7 is the hold)")
                              .arg(QLatin1String(c.description))
                          + kLayouts,
                      {1920, 1080},
                      {},
                      [data](QPainter& p, QSizeF size, double t) {
                          paintRoundResult(p, QRectF(QPointF(0, 0), size), t, data);
                      }});
    }

    struct FinalCase {
        const char* name;
        const char* description;
        FinalSample sample;
    };
    // These descriptions follow the cases of finalResult() in the same way: eight against five,
    // for example, are the player counts of its longNames case.
    const FinalCase finals[] = {
        {"scene-final", "a clear win", FinalSample::win},
        {"scene-final-level", "a level score", FinalSample::level},
        {"scene-final-shutout", "a team that never scored (one star)", FinalSample::shutOut},
        {"scene-final-nostars", "no right answer in the game", FinalSample::noStars},
        {"scene-final-long", "longest names, eight against five", FinalSample::longNames},
    };
    for (const FinalCase& c : finals) {
        const FinalResultData data = finalResult(c.sample);
        registry.add(
            QString::fromLatin1(c.name),
            {QStringLiteral("Final result, %1: split 0..5.75, then each star 4.2 s, then the summary")
                     .arg(QLatin1String(c.description))
                 + kLayouts,
             {1920, 1080},
             {},
             [data](QPainter& p, QSizeF size, double t) {
                 // Unlike the other scenes, this one is not given t directly: finalMomentAt()
                 // first turns the time into a moment, and it needs the data as well as t to do
                 // so.
                 paintFinalResult(p, QRectF(QPointF(0, 0), size), data, finalMomentAt(data, t));
             }});
    }
}

} // namespace zilofa
