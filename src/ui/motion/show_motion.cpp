/*
 * Runs timed scenes: a clock turns ticks into scene time and notifies the scene, which repaints
 * through its builder and reports the end once.
 */
#include "ui/motion/show_motion.h"

#include <QPainter>
#include <algorithm>

#include "ui/show/one_thread_paint.h"
#include "ui/theme.h"

namespace zilofa {

ShowClock::ShowClock(double duration)
    : m_duration(duration)
    , m_ticker([this](double elapsed) { advance(elapsed); })
{}

void ShowClock::restart(double duration)
{
    m_duration = duration;
    m_previousElapsed = 0;
    m_stallTotal = 0;
    const bool changed = m_t != 0;
    m_t = 0;
    m_ticker.start();
    if (changed) notifyListeners();
}

void ShowClock::advance(double elapsed)
{
    const double gap = elapsed - m_previousElapsed;
    m_previousElapsed = elapsed;
    // A long gap counts as one frame and the rest is taken off the scene time, so a stall pauses
    // the scene instead of skipping part of it. The total held back is capped.
    if (gap > kStallGapSeconds && m_stallTotal < kMaxStallSeconds)
        m_stallTotal = std::min(kMaxStallSeconds, m_stallTotal + gap - kFrameSeconds);
    double t = std::max(0.0, elapsed - m_stallTotal);
    if (t >= m_duration) {
        // Landing exactly on the duration is what lets clockChanged() recognise the end.
        t = m_duration;
        m_ticker.stop();
    }
    if (t == m_t) return;
    m_t = t;
    notifyListeners();
}

void KitClock::startClock()
{
    if (isClockRunning()) return;
    if (!m_ticker)
        m_ticker = std::make_unique<Ticker>([this](double elapsed) {
            m_t = m_offset + elapsed;
            clockTicked();
        });
    // The ticker counts from 0 at each start, so the time so far is carried over: stopped at 2.5,
    // the clock goes on from 2.5.
    m_offset = m_t;
    m_ticker->start();
}

void KitClock::stopClock()
{
    if (m_ticker) m_ticker->stop();
}

ShowScene::ShowScene(QWidget* parent)
    : QWidget(parent)
{
    m_subscription = m_clock.listen([this] { clockChanged(); });
}

void ShowScene::setScene(const QString& identity, double duration, Builder builder,
                         std::function<void()> onDone)
{
    m_builder = std::move(builder);
    m_onDone = std::move(onDone);
    // The same scene keeps its clock and takes just the new builder and callback.
    if (m_hasScene && identity == m_identity) {
        update();
        return;
    }
    m_hasScene = true;
    m_identity = identity;
    m_done = false;
    // A pending end of the last scene would otherwise call the new scene's callback. Both resets
    // precede restart(), which may notify at once.
    m_doneCall.cancel();
    m_clock.restart(duration);
    // restart() is silent when the time was already 0, so this call is needed; it also ends a
    // scene of duration 0. If both run, m_done prevents a second report.
    clockChanged();
}

void ShowScene::clockChanged()
{
    update();
    if (m_done || m_clock.value() < m_clock.duration()) return;
    m_done = true;
    // The parent hears about the end after this frame, never from inside it.
    m_doneCall = uiScheduler().after(0, [this] {
        if (m_onDone) m_onDone();
    });
}

void ShowScene::paintEvent(QPaintEvent*)
{
    if (!m_builder) return;
    const qreal ratio = devicePixelRatioF();
    // Device pixels, so the frame stays sharp: 100 by 50 at ratio 1.5 gives 150 by 75.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (pixels.isEmpty()) return;
    if (m_frame.size() != pixels) m_frame = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_frame.setDevicePixelRatio(ratio);
    // The image is reused between frames and still holds the last one.
    m_frame.fill(Qt::transparent);
    const Qt::LayoutDirection direction = layoutDirection();
    const QRectF box(rect());
    const double t = m_clock.value();
    paintOnOneThread(m_frame, [&](QPainter& painter) {
        painter.setLayoutDirection(direction);
        painter.setRenderHint(QPainter::Antialiasing);
        m_builder(painter, box, t);
    });
    QPainter(this).drawImage(QPointF(0, 0), m_frame);
}

} // namespace zilofa
