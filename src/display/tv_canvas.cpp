/*
 * Paints a screen of fixed design size into a widget of another size and turns clicks back into
 * design units. Each ticker callback advances the clock, lets the subclass react in ticked() and
 * requests a repaint; the next paint closes that frame's timing record. Mouse clicks and press()
 * by key read the same list of places.
 */
#include "display/tv_canvas.h"

#include <QMouseEvent>
#include <QPainter>

#include "display/frame_log.h"
#include "ui/kit/game_screen.h"

#include <QElapsedTimer>

namespace zilofa {

TvCanvas::TvCanvas(QSizeF design, bool backdrop, QWidget* parent)
    : PaintedScene(parent)
    , m_design(design)
    , m_backdrop(backdrop)
    , m_ticker([this](double elapsed) { tick(elapsed); })
{
    // Only the full background covers every pixel; the translucent veil needs what lies beneath it
    // painted first.
    setAttribute(Qt::WA_OpaquePaintEvent, !backdrop);
    m_ticker.start();
}

TvCanvas::~TvCanvas() = default;

CanvasFit TvCanvas::fit() const { return fitCanvas(QRectF(rect()), m_design); }

QStringList TvCanvas::hitKeys() const
{
    QStringList keys;
    for (const TvHit& hit : m_hits) keys << hit.key;
    return keys;
}

std::optional<QRectF> TvCanvas::hitRect(const QString& key) const
{
    for (const TvHit& hit : m_hits)
        if (hit.key == key) return hit.rect;
    return std::nullopt;
}

bool TvCanvas::press(const QString& key)
{
    for (const TvHit& hit : m_hits)
        if (hit.key == key) {
            // A copy, because the action may replace the hits through setHits and so destroy the
            // function while it runs.
            const auto action = hit.action;
            if (action) action();
            return true;
        }
    return false;
}

void TvCanvas::paintScene(QPainter& painter, const QRectF& box) const
{
    if (m_backdrop)
        painter.fillRect(box, QColor::fromRgba(kBackdrop));
    else
        GameBackground::paintBackground(painter, box, m_t);
    painter.save();
    enterCanvas(painter, fit());
    painter.setClipRect(QRectF(QPointF(0, 0), m_design));
    paintCanvas(painter);
    painter.restore();
}

void TvCanvas::mousePressEvent(QMouseEvent* event)
{
    const CanvasFit f = fit();
    const QPointF at = (event->position() - f.offset) / f.scale;
    // Later places lie on top.
    for (auto it = m_hits.rbegin(); it != m_hits.rend(); ++it)
        if (it->rect.contains(at)) {
            const auto action = it->action;
            event->accept();
            if (action) action();
            return;
        }
    PaintedScene::mousePressEvent(event);
}

void TvCanvas::setMoving(bool moving)
{
    if (moving && !m_ticker.isActive()) {
        wake();
    } else if (!moving && m_ticker.isActive()) {
        m_ticker.stop();
    }
}

void TvCanvas::wake()
{
    if (m_ticker.isActive()) return;
    // The ticker's elapsed time is added to this, so the clock goes on from where it stopped.
    m_resumeAt = m_t;
    m_ticker.start();
}

namespace {
qint64 monotonicNanos()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.nsecsElapsed();
}
} // namespace

void TvCanvas::tick(double elapsed)
{
    const qint64 start = monotonicNanos();
    m_t = m_resumeAt + elapsed;
    ticked();
    update();
    // Asked after ticked(), so a subclass that comes to rest there stops the clock in the same
    // frame; the repaint already requested still shows its final state.
    if (!isMoving()) m_ticker.stop();
    m_tickStartNs = start;
    m_buildMs = static_cast<double>(monotonicNanos() - start) / 1e6;
}

void TvCanvas::paintEvent(QPaintEvent* event)
{
    const qint64 start = monotonicNanos();
    PaintedScene::paintEvent(event);
    const qint64 end = monotonicNanos();
    FrameTiming timing;
    timing.raster = static_cast<double>(end - start) / 1e6;
    timing.build = m_tickStartNs ? m_buildMs : 0;
    // A tick started at 10 ms whose paint ends at 16 ms gives 6 ms, waiting included; a repaint
    // without a tick counts from its own start.
    timing.total = static_cast<double>(end - m_tickStartNs.value_or(start)) / 1e6;
    m_tickStartNs.reset();
    FrameStats::instance().add(timing);
}

} // namespace zilofa
