/*
 * Draws and times the flash for a wrong answer. Stateless functions turn a progress x into the
 * tint's strength and the transforms of the card and the word, and paintStrikeFlash layers the
 * three in that order. The widget keeps the last counts and a start time: setCounts compares new
 * counts with the old and starts the clock, ticks ask for repaints until the duration is over, and
 * paintEvent hands the current progress to the painting function.
 */
#include "ui/components/strike_flash.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <array>

#include "ui/components/board_parts.h"
#include "ui/components/component_texts.h"
#include "ui/kit/cached_paint.h"
#include "ui/show/patterns.h"
#include "ui/show/scene_kit.h"
#include "ui/show/tv_parts.h"
#include "ui/theme.h"

namespace zilofa {

namespace {

// The values are positional, in the order of the struct's fields, so a field added or moved there
// must be moved here too. The clip radius is the corner radius less the outline (44 - 8 = 36, and
// 84 - 14 = 70 for the large card), which keeps the ink border equally wide round the corners.
constexpr StrikeFlashMetrics kSmall{180, 8, 44, 10, 36, 112, 18, 46, 9, {-4, 5}, 1.3, -10, 9, -6, 30, -10};
constexpr StrikeFlashMetrics kLarge{340, 14, 84, 18, 70, 212, 34, 96, 12, {-6, 7}, 1.25, -18, 16, -10, 50, -18};

QColor withAlpha(QRgb rgb, int alpha)
{
    QColor colour(rgb);
    colour.setAlpha(alpha);
    return colour;
}

} // namespace

const StrikeFlashMetrics& strikeFlashMetrics(FlashSize size)
{
    return size == FlashSize::large ? kLarge : kSmall;
}

// Only growth counts: strikes falling from 2 to 0 trigger nothing, while either count rising is
// enough by itself.
bool strikeFlashTriggered(int strikesBefore, int wrongTicksBefore, int strikes, int wrongTicks)
{
    return strikes > strikesBefore || wrongTicks > wrongTicksBefore;
}

// Full strength comes at 0.14 of the flash, about 0.17 s in, then it sinks to 0.6 at 0.7 and to
// nothing at the end.
double strikeFlashTint(double x)
{
    static constexpr std::array<double, 4> positions{0, 0.14, 0.7, 1};
    static constexpr std::array<double, 4> values{0, 1, 0.6, 0};
    return cssFrames(positions, values, curves::easeOut, x);
}

// Positions and frames pair up by index, so both lists must change together. The card shrinks from
// 3.2 times its size, overshoots to 0.86 and 1.07, settles at 0.38, jolts sideways, then holds
// still from 0.62 to 0.84 before it shrinks away.
CssTf strikeFlashCard(double x, FlashSize size)
{
    const StrikeFlashMetrics& m = strikeFlashMetrics(size);
    static constexpr std::array<double, 10> positions{0, 0.2, 0.3, 0.38, 0.44, 0.5, 0.56, 0.62, 0.84, 1.0};
    const std::array<CssTf, 10> frames{{
        {0, 0, -32, 3.2, 3.2, 0},
        {0, 0, 5, 0.86, 0.86, 1},
        {0, 0, -2, 1.07, 1.07, 1},
        {0, 0, 0, 1, 1, 1},
        {m.shakeA, 0, 0, 1, 1, 1},
        {m.shakeB, 0, 0, 1, 1, 1},
        {m.shakeC, 0, 0, 1, 1, 1},
        {0, 0, 0, 1, 1, 1},
        {0, 0, 0, 1, 1, 1},
        {0, 0, 0, 0.55, 0.55, 0},
    }};
    return CssTf::frames(positions, frames, cubic(0.2, 0.9, 0.3, 1.0), x);
}

// The first two frames are equal, which keeps the word hidden until 0.18, just before the card
// lands at 0.2.
CssTf strikeFlashWord(double x, FlashSize size)
{
    const StrikeFlashMetrics& m = strikeFlashMetrics(size);
    static constexpr std::array<double, 6> positions{0, 0.18, 0.32, 0.4, 0.84, 1.0};
    const double entry = m.wordRise;
    const double bump = size == FlashSize::large ? -6 : -4;
    const std::array<CssTf, 6> frames{{
        {0, entry, 0, 0.6, 0.6, 0},
        {0, entry, 0, 0.6, 0.6, 0},
        {0, bump, 0, 1.08, 1.08, 1},
        {0, 0, 0, 1, 1, 1},
        {0, 0, 0, 1, 1, 1},
        {0, m.wordLeave, 0, 1, 1, 0},
    }};
    return CssTf::frames(positions, frames, curves::easeOut, x);
}

void paintStrikeFlash(QPainter& painter, const QRectF& screen, double x, FlashSize size)
{
    // Returning before save() keeps save and restore paired; x of exactly 1, which progress()
    // gives when idle, draws nothing.
    if (x < 0 || x >= 1) return;
    const StrikeFlashMetrics& m = strikeFlashMetrics(size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // The tint: a radial gradient over the screen, its radius a fraction of the shorter side.
    const double shortest = std::min(screen.width(), screen.height());
    QRadialGradient tint(screen.center(), (size == FlashSize::large ? 1.13 : 0.9) * shortest);
    if (size == FlashSize::large) {
        tint.setColorAt(0, withAlpha(kit::pink, 0x80));
        tint.setColorAt(0.25, withAlpha(kit::pink, 0x80));
        tint.setColorAt(1, withAlpha(kit::ink, 0x99));
    } else {
        tint.setColorAt(0, withAlpha(kit::pink, 0x1A));
        tint.setColorAt(0.25, withAlpha(kit::pink, 0x1A));
        tint.setColorAt(1, withAlpha(kit::pink, 0xB3));
    }
    // One picture of the tint, faded as the flash goes: a copy a frame in place of a gradient.
    paintCached(
        painter, screen, QStringLiteral("flash-tint|%1").arg(size == FlashSize::large ? 1 : 0),
        [&](QPainter& on) { on.fillRect(screen, tint); }, strikeFlashTint(x));

    // The card and the word below it make one group centred on the screen.
    const InkWord word{QString::fromUtf8(component_texts::kWrongWord), m.wordSize, m.wordOutline,
                       QColor(kit::cream), m.wordShadow, QColor(kit::ink), m.wordLineHeight};
    const QSizeF wordBox = word.boxSize();
    const double groupHeight = m.cardSide + m.wordGap + wordBox.height();
    const double top = screen.center().y() - groupHeight / 2;
    const QRectF card(screen.center().x() - m.cardSide / 2, top, m.cardSide, m.cardSide);

    // The card and the word are pictures made once and moved, turned and scaled each frame: filling
    // the stripes and the word's outline anew every frame cost more than the whole page beneath.
    // The card's own tilt of six degrees joins the turn of its entrance; the scale is the same both
    // ways, so the order of the two does not matter.
    CssTf cardTf = strikeFlashCard(x, size);
    // At rest the card thus stands at -6 degrees, and its entrance begins at -32 - 6 = -38.
    cardTf.rotation -= 6;
    // The shadow reaches out only to the left and below, but the margin is added on every side so
    // that the card's centre stays the picture's centre, about which it turns. For the small card
    // it is 10 + 4 = 14, a picture 208 wide.
    const double margin = m.shadow + 4;
    paintCachedPicture(
        painter, QStringLiteral("strike-card|%1").arg(size == FlashSize::large ? 1 : 0),
        QSizeF(m.cardSide + 2 * margin, m.cardSide + 2 * margin),
        [&](QPainter& on) {
            const QRectF centred(-m.cardSide / 2, -m.cardSide / 2, m.cardSide, m.cardSide);
            const QColor ink(kit::ink);
            on.setPen(Qt::NoPen);
            on.setBrush(ink);
            // The shadow goes first so that the card covers all but its offset edge.
            on.drawRoundedRect(centred.translated(-m.shadow, m.shadow), m.radius, m.radius);
            on.drawRoundedRect(centred, m.radius, m.radius);
            // The stripes fill only this inner shape, leaving the ink beneath visible as the
            // outline.
            const QRectF inner = centred.adjusted(m.outline, m.outline, -m.outline, -m.outline);
            QPainterPath clip;
            clip.addRoundedRect(inner, m.clipRadius, m.clipRadius);
            StripesPainter stripes;
            stripes.colour = QColor(kit::pink);
            stripes.paint(on, clip);
            paintCross(on, QPointF(0, 0), m.crossSide, m.crossSide * 0.27, ink, QColor(kit::cream),
                       m.crossSide * 0.13);
        },
        card.center(), cardTf);
    const QPointF wordCentre(screen.center().x(), card.bottom() + m.wordGap + wordBox.height() / 2);
    paintWordPicture(painter, word, wordCentre, strikeFlashWord(x, size));
    painter.restore();
}

StrikeFlash::StrikeFlash(FlashSize size, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
{
    setObjectName(QStringLiteral("strike-flash"));
    // Clicks pass through to the widgets beneath, even during a flash.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (parent) {
        setGeometry(parent->rect());
        // The parent's resizes arrive through eventFilter, which keeps this widget covering it.
        parent->installEventFilter(this);
    }
}

void StrikeFlash::setCounts(int strikes, int wrongTicks)
{
    // Must be worked out before the counts are overwritten below. An empty m_strikes means no
    // baseline yet, so a first call with 2 strikes stays quiet.
    const bool flash = m_strikes && strikeFlashTriggered(*m_strikes, m_wrongTicks, strikes, wrongTicks);
    m_strikes = strikes;
    m_wrongTicks = wrongTicks;
    if (!flash) return;
    stopClock();
    // A new start time makes a flash already under way begin again from 0.
    m_start = t();
    startClock();
    raise();
    update();
}

double StrikeFlash::progress() const
{
    if (!isClockRunning()) return 1;
    return std::clamp((t() - m_start) / kStrikeFlashSeconds, 0.0, 1.0);
}

void StrikeFlash::clockTicked()
{
    // The update after stopping is still needed: that last paint draws nothing and so clears the
    // final frame.
    if (t() - m_start >= kStrikeFlashSeconds) stopClock();
    update();
}

bool StrikeFlash::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed; the parent still handles its own resize.
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void StrikeFlash::paintEvent(QPaintEvent*)
{
    if (!isClockRunning()) return;
    QPainter painter(this);
    painter.setLayoutDirection(layoutDirection());
    paintStrikeFlash(painter, QRectF(rect()), progress(), m_size);
}

} // namespace zilofa
