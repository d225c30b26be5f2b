#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "game/last_chance.h"
#include "game/models.h"
#include "ui/motion/show_motion.h"
#include "ui/show/css_motion.h"

namespace zilofa {

class GameFeedbackScope;

// How the stage around a board looks at one moment of a last chance: the ink veil and the pink
// vignette between the page and the board, and the board's own lift (growing, trembling near the end).
struct LastChanceLook {
    bool active = false;
    double veil = 0;
    double vignette = 0;
    CssTf board;
    bool operator==(const LastChanceLook&) const = default;
};

inline constexpr double kLastChanceFadeSeconds = 0.3;
inline constexpr double kLastChanceExitSeconds = 0.38;
inline constexpr QRgb kLastChanceVeil = 0xCC0E0620;

// The vignette's beat at x (0..1 of the show), linear between its points.
double lastChanceVignetteBeat(double x);
// e seconds into a show of `duration` seconds.
LastChanceLook lastChanceRunningLook(double e, double duration);
// `since` seconds after the last chance ended; inactive once the board has shrunk back.
LastChanceLook lastChanceExitLook(double since);

// The veil and the vignette over the box at their opacities.
void paintLastChanceLayers(QPainter& painter, const QRectF& box, double veil, double vignette);

// Wraps a board page for the last chance. The page is built around a placeholder box that normally
// holds the board. While a last chance is pending (and while it winds down after), the board is lifted
// out of the box and drawn above a veil and a vignette at the box's place, growing and trembling, and
// it takes no touches; the box stays empty. Every device runs the same light over the hidden answers:
// the stage hands the board the frame of the shared timeline on every frame.
class LastChanceStage : public QWidget, protected KitClock {
    Q_OBJECT
public:
    // Gives the board what to light now.
    using FrameSink = std::function<void(const LastChanceFrame& frame)>;
    // Builds the page around the box; the stage owns what it returns.
    using PageBuilder = std::function<QWidget*(QWidget* boardBox)>;

    // A stage made while its CatchUp snaps (the view was rebuilt after missing time) shows a pending
    // last chance as already over, and plays no cue. `feedback` may be null.
    LastChanceStage(const GameState& state, QWidget* board, FrameSink showFrame, PageBuilder buildPage,
                    GameFeedbackScope* feedback, QWidget* parent = nullptr);

    // Every new state the page shows.
    void setState(const GameState& state);

    bool isActive() const { return m_look.active; }
    bool isLifted() const { return m_lifted; }
    const LastChanceLook& look() const { return m_look; }
    const LastChanceFrame& frame() const { return m_frame; }
    // The candidates and the show's length taken when the current last chance appeared.
    const std::vector<int>& candidates() const { return m_candidates; }
    double duration() const { return m_duration; }
    QWidget* board() const { return m_board; }
    QWidget* boardBox() const { return m_box; }
    QWidget* page() const { return m_page; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void clockTicked() override { refresh(); }

private:
    void sync(const GameState& state, bool catchingUp);
    void refresh();
    void lift();
    void settle();
    void placeLiftedBoard();

    QWidget* m_board;
    FrameSink m_showFrame;
    GameFeedbackScope* m_feedback;
    QWidget* m_box;
    QWidget* m_page = nullptr;
    QWidget* m_layers;

    std::optional<LastChance> m_remembered;
    std::vector<int> m_candidates;
    double m_duration = 0;
    double m_start = 0;
    std::optional<double> m_exitStart;
    LastChanceFrame m_frame;
    bool m_frameShown = false;
    LastChanceLook m_look;
    bool m_lifted = false;
    QRect m_boxRect;
};

} // namespace zilofa
