/*
 * Lifts the board out of the page, dims the page and shakes the board while a last chance is
 * pending in the state, then eases it back. sync() notices when a last chance appears, changes or
 * goes and records the start times; refresh() derives the scan frame and the look from those times
 * and the current time. While the look is active the board is a direct child of the stage above
 * the veil, and otherwise it sits in its placeholder box. lift() and settle() make that switch,
 * and m_lifted keeps either from being done twice.
 */
#include "ui/components/last_chance_stage.h"

#include <QPainter>
#include <QRadialGradient>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>

#include "feedback/game_feedback.h"
#include "ui/show/catch_up.h"
#include "ui/theme.h"

namespace zilofa {

namespace {

// Fractions of the scan, paired by index with kBoardFrames, so both arrays must keep the same
// length and order.
constexpr std::array<double, 17> kBoardPositions{0,   0.1,  0.3, 0.33, 0.36, 0.55, 0.58, 0.61, 0.75,
                                                 0.78, 0.81, 0.84, 0.87, 0.9, 0.93, 0.96, 1.0};

constexpr CssTf lift(double x, double y, double scale)
{
    return CssTf{x, y, 0, scale, scale, 1};
}

// The board grows in pulses up to 0.61; from 0.75 on the frames also shift it from side to side.
// The last frame is centred at scale 1.14, the value from which lastChanceExitLook starts, so
// changing one without the other makes the board jump.
constexpr std::array<CssTf, 17> kBoardFrames{
    lift(0, 0, 1.0),   lift(0, 0, 1.03),  lift(0, 0, 1.04),  lift(0, 0, 1.07),  lift(0, 0, 1.05),
    lift(0, 0, 1.07),  lift(0, 0, 1.1),   lift(0, 0, 1.08),  lift(-2, 1, 1.1),  lift(2, -2, 1.12),
    lift(-3, 2, 1.11), lift(3, -2, 1.13), lift(-4, 3, 1.12), lift(4, -3, 1.14), lift(-4, 3, 1.13),
    lift(4, -3, 1.15), lift(0, 0, 1.14)};

constexpr std::array<double, 17> kBeatPositions{0,    0.1,  0.15, 0.2,  0.35, 0.43, 0.47, 0.51, 0.63,
                                                0.68, 0.71, 0.74, 0.82, 0.85, 0.88, 0.91, 1.0};
// Strengths at the positions above: 0.9 at a tenth of the scan, back to 0.3 at 0.15, and so on. It
// ends at 1, where the exit's fade begins.
constexpr std::array<double, 17> kBeatValues{0,   0.9, 0.3, 0.8, 0.25, 0.95, 0.35, 0.85, 0.3,
                                             1.0, 0.4, 0.9, 0.4, 1.0,  0.5,  1.0,  1.0};

double clamp01(double x)
{
    return std::clamp(x, 0.0, 1.0);
}

// The veil and vignette between the page and the lifted board. They never take touches.
class Layers : public QWidget {
public:
    explicit Layers(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("last-chance-layers"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
    void setOpacities(double veil, double vignette)
    {
        // The look is recomputed at each refresh, so the layers repaint only when a value really
        // changed.
        if (veil == m_veil && vignette == m_vignette) return;
        m_veil = veil;
        m_vignette = vignette;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintLastChanceLayers(painter, QRectF(rect()), m_veil, m_vignette);
    }

private:
    double m_veil = 0;
    double m_vignette = 0;
};

// The placeholder the page lays out. It keeps the board's size while the board is lifted out of it.
class BoardBox : public QWidget {
public:
    explicit BoardBox(QWidget* board)
    {
        setObjectName(QStringLiteral("last-chance-box"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(board);
        setSizePolicy(board->sizePolicy());
        // The hint is taken once, while the board is at hand. With the board lifted out the layout
        // is empty, and asking it then would let the box collapse and the page shift.
        m_hint = board->sizeHint();
    }
    QSize sizeHint() const override { return m_hint; }
    // Lets the page squeeze the box below the board's own minimum.
    QSize minimumSizeHint() const override { return QSize(0, 0); }

private:
    QSize m_hint;
};

} // namespace

double lastChanceVignetteBeat(double x)
{
    return cssFrames(kBeatPositions, kBeatValues, curves::linear, clamp01(x));
}

LastChanceLook lastChanceRunningLook(double e, double duration)
{
    // A duration of zero or less counts as a finished scan and avoids the division.
    const double x = duration > 0 ? clamp01(e / duration) : 1;
    LastChanceLook look;
    look.active = true;
    look.veil = curves::easeOut(clamp01(e / kLastChanceFadeSeconds));
    look.vignette = lastChanceVignetteBeat(x);
    look.board = CssTf::frames(kBoardPositions, kBoardFrames, cubic(0.3, 0, 0.6, 1), x);
    return look;
}

LastChanceLook lastChanceExitLook(double since)
{
    LastChanceLook look;
    const double x = since / kLastChanceExitSeconds;
    // Past the end the default look is returned; it is inactive, which makes refresh() put the
    // board back.
    if (x >= 1) return look;
    look.active = true;
    const double fade = 1 - curves::easeIn(clamp01(since / kLastChanceFadeSeconds));
    look.veil = fade;
    look.vignette = fade;
    // Runs from 1.14 at the start to 1 at the end, the board's normal size.
    const double scale = 1.14 - 0.14 * cubic(0.4, 0, 0.2, 1)(clamp01(x));
    look.board = CssTf{0, 0, 0, scale, scale, 1};
    return look;
}

void paintLastChanceLayers(QPainter& painter, const QRectF& box, double veil, double vignette)
{
    // Also protects the division by the width below.
    if (box.isEmpty()) return;
    painter.save();
    if (veil > 0) {
        painter.setOpacity(clamp01(veil));
        painter.fillRect(box, QColor::fromRgba(kLastChanceVeil));
    }
    if (vignette > 0) {
        painter.setOpacity(clamp01(vignette));
        // A circle of half the width times the square root of two, stretched to the box's aspect.
        const double radius = box.width() / 2 * std::sqrt(2.0);
        QColor clear(kit::pink);
        clear.setAlpha(0);
        QColor edge(kit::pink);
        edge.setAlpha(0xBF);
        QRadialGradient gradient(QPointF(0, 0), radius);
        gradient.setColorAt(0, clear);
        gradient.setColorAt(0.4, clear);
        gradient.setColorAt(1, edge);
        painter.translate(box.center());
        // The gradient is drawn on a square and stretched. In a 400 x 800 box the radius is 282.8,
        // exactly the distance to the square's corners, and the vertical scale is 2, so the full
        // edge colour falls on the box's corners.
        painter.scale(1, box.height() / box.width());
        painter.fillRect(QRectF(-box.width() / 2, -box.width() / 2, box.width(), box.width()), gradient);
    }
    painter.restore();
}

LastChanceStage::LastChanceStage(const GameState& state, QWidget* board, FrameSink showFrame,
                                 PageBuilder buildPage, GameFeedbackScope* feedback, QWidget* parent)
    : QWidget(parent)
    , m_board(board)
    , m_showFrame(std::move(showFrame))
    , m_feedback(feedback)
    , m_box(new BoardBox(board))
    , m_layers(nullptr)
{
    setObjectName(QStringLiteral("last-chance-stage"));
    // Without a page builder the box itself is the page. A built page must contain the box, since
    // placeLiftedBoard maps the box's position up to the stage.
    m_page = buildPage ? buildPage(m_box) : m_box;
    m_page->setParent(this);
    // setParent() hides a widget, so it has to be shown again.
    m_page->show();
    m_layers = new Layers(this);
    sync(state, CatchUp::snapping(parent));
}

void LastChanceStage::setState(const GameState& state)
{
    sync(state, false);
}

void LastChanceStage::sync(const GameState& state, bool catchingUp)
{
    const std::optional<LastChance>& pending = state.lastChance;
    // Comparing with the remembered value lets the same pending last chance arrive in many states
    // without restarting the scan; a different one replaces it and starts over.
    if (pending && pending != m_remembered) {
        m_remembered = pending;
        m_candidates = state.hiddenAnswers();
        m_duration = lastChanceSeconds(pending->target.has_value());
        // Catching up shows the scan as already over.
        m_start = catchingUp ? t() - m_duration : t();
        // A last chance that arrives during an exit cancels that exit.
        m_exitStart.reset();
        // The cue sounds for a live start with hidden answers left to scan, not when catching up.
        if (!catchingUp && !m_candidates.empty())
            if (GameFeedback* feedback = GameFeedbackScope::maybeOf(m_feedback)) feedback->play(Cue::lastChance);
        startClock();
    } else if (!pending && m_remembered) {
        m_remembered.reset();
        m_exitStart = t();
        startClock();
    }
    refresh();
}

void LastChanceStage::refresh()
{
    const double now = t();
    const bool exiting = m_exitStart && now - *m_exitStart < kLastChanceExitSeconds;
    if (!m_remembered && !exiting) {
        m_exitStart.reset();
        stopClock();
    }

    // Without a remembered last chance an empty frame is sent, which replaces the scan's final
    // one.
    const LastChanceFrame frame =
        m_remembered ? lastChanceAt(m_candidates, m_remembered->target, now - m_start) : LastChanceFrame{};
    // The sink hears about changes, not about each refresh; m_frameShown lets the first frame
    // through even if it equals the default.
    if (!m_frameShown || frame != m_frame) {
        m_frame = frame;
        m_frameShown = true;
        if (m_showFrame) m_showFrame(frame);
    }

    if (m_remembered)
        m_look = lastChanceRunningLook(now - m_start, m_duration);
    else if (exiting)
        m_look = lastChanceExitLook(now - *m_exitStart);
    else
        m_look = LastChanceLook{};

    if (m_look.active) {
        static_cast<Layers*>(m_layers)->setOpacities(m_look.veil, m_look.vignette);
        lift();
        placeLiftedBoard();
        // The transform comes last because its centre is taken from the board's size, which
        // placeLiftedBoard may just have changed.
        m_look.board.apply(m_board, QRectF(m_board->rect()).center());
    } else {
        settle();
    }
}

void LastChanceStage::lift()
{
    if (m_lifted) return;
    m_lifted = true;
    // An empty remembered rectangle makes the next placeLiftedBoard() set the geometry even if the
    // box has not moved.
    m_boxRect = QRect();
    m_layers->setGeometry(rect());
    m_layers->show();
    // The layers are raised first and the board after them, which leaves the page dimmed and the
    // board bright on top.
    m_layers->raise();
    // The box's layout must let go of the board, or it would go on setting the board's geometry.
    m_box->layout()->removeWidget(m_board);
    m_board->setParent(this);
    m_board->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_board->show();
    m_board->raise();
}

void LastChanceStage::placeLiftedBoard()
{
    if (!m_lifted) return;
    const QRect boxRect(m_box->mapTo(this, QPoint(0, 0)), m_box->size());
    // Called at each refresh while lifted, so an unmoved box costs nothing further.
    if (boxRect == m_boxRect) return;
    m_boxRect = boxRect;
    m_board->setGeometry(boxRect);
}

void LastChanceStage::settle()
{
    m_layers->hide();
    if (!m_lifted) return;
    m_lifted = false;
    // The motion's transform is cleared before the board returns to the layout, so no leftover
    // scale or shift stays on it.
    CssTf{}.apply(m_board);
    m_board->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_board->setParent(m_box);
    m_box->layout()->addWidget(m_board);
    m_board->show();
}

void LastChanceStage::resizeEvent(QResizeEvent* event)
{
    m_page->setGeometry(QRect(QPoint(0, 0), event->size()));
    m_layers->setGeometry(QRect(QPoint(0, 0), event->size()));
    if (m_lifted) {
        // The page lays out again before the board is placed on its box.
        if (m_page->layout()) m_page->layout()->activate();
        // Forgetting the old rectangle forces the board to be placed again on the box's new
        // position.
        m_boxRect = QRect();
        placeLiftedBoard();
    }
}

} // namespace zilofa
