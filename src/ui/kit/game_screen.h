#pragma once

#include <QWidget>
#include <functional>

#include "core/notifier.h"
#include "ui/motion/show_motion.h"

namespace zilofa {

// Centres one child and keeps it at most `maxWidth` wide.
class MaxWidthBox : public QWidget {
    Q_OBJECT
public:
    MaxWidthBox(QWidget* child, int maxWidth, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_child;
    int m_maxWidth;
};

// The page background: a vertical gradient plum -> surface -> night under a dot field drifting
// diagonally (one cycle every 6 s). The drift runs only while the application is in front, motion is
// not reduced and animations are not muted.
class GameBackground : public QWidget, protected KitClock {
    Q_OBJECT
public:
    static constexpr double kDriftPeriodSeconds = 6.0;
    static constexpr double kDotPitch = 22.0;

    explicit GameBackground(QWidget* child = nullptr, QWidget* parent = nullptr);

    // Whether the dots are moving now.
    bool isDrifting() const { return isClockRunning(); }
    double driftTime() const { return t(); }

    // Paints the background (without children) in a box; shared with screens that draw it themselves.
    static void paintBackground(QPainter& painter, const QRectF& box, double t);

    // How far the dots have drifted at t, in whole device pixels at `resolution`: they move only by
    // whole pixels, so the copy stays a plain copy and the window repaints only when they move one.
    static int driftPixels(double t, double resolution);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Repaints only when the dots have moved a device pixel (every eleventh frame or so), so that the
    // frames in between repaint just the widgets that changed over it.
    void clockTicked() override;

private:
    void refreshDrift();

    Subscription m_preferences;
    int m_drawnDrift = -1;
};

// The bottom bar: night with a 4-unit ink top border, its child centred at most 560 wide.
class GameActionBar : public QWidget {
    Q_OBJECT
public:
    explicit GameActionBar(QWidget* child, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A whole kit screen: background, header, a padded body (scrolling when asked) and the bottom action
// button in an action bar, centred at most 560 wide.
struct GameScreenOptions {
    QString title;
    std::function<void()> onBack;
    QWidget* headerControl = nullptr;
    QWidget* bottomButton = nullptr;
    QWidget* body = nullptr;
    bool scrollable = false;
};

class GameScreen : public GameBackground {
    Q_OBJECT
public:
    explicit GameScreen(GameScreenOptions options, QWidget* parent = nullptr);
};

} // namespace zilofa
