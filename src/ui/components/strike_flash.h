#pragma once

#include <QWidget>
#include <optional>

#include "ui/motion/show_motion.h"
#include "ui/show/css_motion.h"

namespace zilofa {

// A wrong answer flashes over the whole screen for 1.2 s: a pink tint, a striped pink card with a
// cross slamming in and shaking, and the word "wrong!" under it. Phones use the small sizes, the
// television the large ones.
enum class FlashSize { small, large };

inline constexpr double kStrikeFlashSeconds = 1.2;

struct StrikeFlashMetrics {
    double cardSide;
    double outline;
    double radius;
    double shadow;
    double clipRadius;
    double crossSide;
    double wordGap;
    double wordSize;
    double wordOutline;
    QPointF wordShadow;
    double wordLineHeight;
    double shakeA; // the card's sideways jolts at 0.44, 0.5 and 0.56 of the flash
    double shakeB;
    double shakeC;
    double wordRise; // the word's rise at its entrance, and as it leaves
    double wordLeave;
};
const StrikeFlashMetrics& strikeFlashMetrics(FlashSize size);

// The flash starts again whenever the strikes or the wrong ticks grow.
bool strikeFlashTriggered(int strikesBefore, int wrongTicksBefore, int strikes, int wrongTicks);

// Each layer at the flash's progress x in 0..1.
double strikeFlashTint(double x);
CssTf strikeFlashCard(double x, FlashSize size);
CssTf strikeFlashWord(double x, FlashSize size);

// Paints the flash over the screen at progress x (nothing at x >= 1).
void paintStrikeFlash(QPainter& painter, const QRectF& screen, double x, FlashSize size);

// The flash over whatever its parent shows: it covers the parent, never takes touches, and paints
// nothing between flashes. The first counts it is given only set the baseline.
class StrikeFlash : public QWidget, protected KitClock {
    Q_OBJECT
public:
    explicit StrikeFlash(FlashSize size = FlashSize::small, QWidget* parent = nullptr);

    void setCounts(int strikes, int wrongTicks);
    bool isFlashing() const { return isClockRunning(); }
    // Progress through the current flash in 0..1 (1 when none is showing).
    double progress() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void clockTicked() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FlashSize m_size;
    std::optional<int> m_strikes;
    int m_wrongTicks = 0;
    double m_start = 0;
};

} // namespace zilofa
