#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "ui/motion/show_motion.h"
#include "ui/show/css_motion.h"
#include "ui/show/round_scenes.h"
#include "ui/show/scene_kit.h"

namespace zilofa {

class GameFeedbackScope;

// The multiplier reveal that opens a round whose multiplier differs from the round before: a slot
// machine window drops in, its reel spins and lands on the round's multiplier, and the level's words
// say what the points are worth.

struct RoundMultiplierInputs {
    int round = 1;
    int multiplier = 1;
    bool lastRound = false;
    bool operator==(const RoundMultiplierInputs&) const = default;
};

// The reel's numbers from the top of the strip: 1 to 4 three times on television, 1 to 3 four times on
// a phone, then the round's multiplier, where the reel comes to rest.
std::vector<int> multiplierReel(int multiplier, SceneLayout layout);
// The reel's text for a number: "×" and the number in Arabic-Indic digits, read left to right.
QString reelGlyph(int number);

// Where everything of the reveal is at time t. Transforms are in design pixels of the layout's canvas.
struct MultiplierFrame {
    CssTf window;         // the lit window (its drop or pop); television: with the round pill riding on it
    CssTf contents;       // the reel inside the window
    double reel = 0;      // the strip's position in glyphs: 0 shows the first number, the last index rests
    double reelSpeed = 0; // glyphs per second, for the blur of a fast spin
    bool landed = false;  // the last number is drawn in the level's colour
    CssTf landedGlyph;    // its punch
    CssOffset shake;
    double flash = 0;     // cream over everything
    double confetti = -1; // seconds since the burst began; negative before it
    CssTf roundPill;      // phones: its own drop; television: relative to the window
    CssTf levelText;
    CssTf presenters[2];   // television: left and right figure, y in heights of the figure
    bool cheering = false; // the presenters' excited faces
    double rayTurn = 0;    // turns of the ray backdrop
    double rayOpacity = 1;
    double opacity = 1; // the whole scene (phones fade in and out)
};
MultiplierFrame multiplierFrame(double t, SceneLayout layout);

// The window's rectangle and the confetti's origin on the design canvas.
QRectF multiplierWindowRect(SceneLayout layout);

// Paints the reveal at t in the box, in the layout the box's shape calls for.
void paintRoundMultiplier(QPainter& painter, const QRectF& box, double t,
                          const RoundMultiplierInputs& inputs);

// The reveal as a scene of 5.2 s, restarting for a new round number, with its cues.
class RoundMultiplier : public ShowScene {
    Q_OBJECT
public:
    explicit RoundMultiplier(GameFeedbackScope* feedback, QWidget* parent = nullptr);

    void setInputs(const RoundMultiplierInputs& inputs, std::function<void()> onDone);
    const RoundMultiplierInputs& inputs() const { return m_inputs; }

private:
    GameFeedbackScope* m_feedback;
    RoundMultiplierInputs m_inputs;
    std::unique_ptr<TimedCues> m_cues;
    Subscription m_ticks;
};

} // namespace zilofa
