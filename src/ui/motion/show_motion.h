#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/notifier.h"
#include "ui/motion/frame_ticker.h"

namespace zilofa {

// The clock of a timed scene: t in seconds from 0 to the scene's duration, driven by a frame ticker.
// A long frame (a hitch, a reload) does not make the scene jump ahead: up to kMaxStallSeconds of such
// stalls per scene are absorbed, each leaving t one frame further than before it.
class ShowClock : public ChangeNotifier {
public:
    static constexpr double kStallGapSeconds = 0.25;
    static constexpr double kMaxStallSeconds = 3.0;
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    explicit ShowClock(double duration = 0);

    double value() const { return m_t; }
    double duration() const { return m_duration; }
    double stallTotal() const { return m_stallTotal; }
    bool isRunning() const { return m_ticker.isActive(); }

    // Zeroes t, the last elapsed time and the stall total, and starts the ticker.
    void restart(double duration);
    void stop() { m_ticker.stop(); }

    // One frame with the ticker's elapsed seconds e. Public so the stall rule can be driven directly.
    void advance(double elapsed);

private:
    double m_duration;
    double m_t = 0;
    double m_previousElapsed = 0;
    double m_stallTotal = 0;
    Ticker m_ticker;
};

// The free-running frame clock of animated screens. t counts seconds from 0; stopping freezes it and
// starting again continues from the frozen value. The ticker is created on first use and goes away
// with the screen.
class KitClock {
public:
    KitClock(const KitClock&) = delete;
    KitClock& operator=(const KitClock&) = delete;
    virtual ~KitClock() = default;

    double t() const { return m_t; }
    void startClock();
    void stopClock();
    bool isClockRunning() const { return m_ticker && m_ticker->isActive(); }

protected:
    KitClock() = default;
    // Called on every tick after t has moved (a widget calls update()).
    virtual void clockTicked() = 0;

private:
    double m_t = 0;
    double m_offset = 0;
    std::unique_ptr<Ticker> m_ticker;
};

// A timed scene: paints itself with the builder at its clock's t on every frame, and when t first
// reaches the duration calls onDone once, after the frame. A new identity restarts the clock and
// clears the done flag; the same identity leaves a running scene alone.
// The builder paints a frame image through paintOnOneThread, so it must only paint: it may run on
// another thread while this one waits.
class ShowScene : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<void(QPainter& painter, const QRectF& box, double t)>;

    explicit ShowScene(QWidget* parent = nullptr);

    void setScene(const QString& identity, double duration, Builder builder,
                  std::function<void()> onDone = {});

    double t() const { return m_clock.value(); }
    bool isDone() const { return m_done; }
    const ShowClock& clock() const { return m_clock; }
    ShowClock& clock() { return m_clock; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void clockChanged();

    QString m_identity;
    Builder m_builder;
    QImage m_frame; // kept between frames so painting allocates nothing
    std::function<void()> m_onDone;
    ShowClock m_clock;
    Subscription m_subscription;
    Timer m_doneCall;
    bool m_done = false;
    bool m_hasScene = false;
};

} // namespace zilofa
