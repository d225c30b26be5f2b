/*
 * Draws a pill-shaped button from a label and up to two icons, and routes its taps. Tone and size
 * are looked up in the tables at the top, and the metrics of a size feed both the size hints and
 * the painting. Setters that alter the content's extent ask for a new layout as well as a repaint.
 * Whether a press is taken, and which action a tap runs, follows from the enabled flag and the two
 * stored actions at that moment.
 */
#include "ui/kit/game_button.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace zilofa {

ToneColours toneColours(GameButtonTone tone)
{
    switch (tone) {
    case GameButtonTone::primary: return {QColor(kit::yellow), QColor(kit::ink)};
    case GameButtonTone::secondary: return {QColor(kit::cream), QColor(kit::ink)};
    case GameButtonTone::accent: return {QColor(kit::teal), QColor(kit::ink)};
    case GameButtonTone::info: return {QColor(kit::violet), QColor(kit::ink)};
    case GameButtonTone::danger: return {QColor(kit::pink), QColor(kit::cream)};
    case GameButtonTone::dark: return {QColor(kit::surface), QColor(kit::cream)};
    }
    return {QColor(kit::yellow), QColor(kit::ink)};
}

ButtonMetrics buttonMetrics(GameButtonSize size)
{
    // The values are height, shadow, padding and border; the defaults returned at the end equal
    // the medium row.
    switch (size) {
    case GameButtonSize::large: return {64, 6, 28, 4};
    case GameButtonSize::medium: return {52, 4, 22, 4};
    case GameButtonSize::small: return {40, 3, 16, 3};
    }
    return {};
}

TextStyle buttonTextStyle(GameButtonSize size)
{
    switch (size) {
    case GameButtonSize::large: return TextStyle{FontRole::display, 800, 24, 1.0};
    case GameButtonSize::medium: return KitText::label;
    case GameButtonSize::small: return KitText::label.withSize(15);
    }
    return KitText::label;
}

GameButton::GameButton(const QString& label, std::function<void()> action, QWidget* parent)
    : KitPressable(parent)
    , m_action(std::move(action))
{
    setLabel(label);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void GameButton::setLabel(const QString& label)
{
    m_label = label;
    setAccessibleName(label);
    updateGeometry();
    update();
}

void GameButton::setAction(std::function<void()> action)
{
    // An empty action leaves an enabled button in its normal colours, but it no longer takes
    // presses.
    m_action = std::move(action);
    update();
}

void GameButton::setTone(GameButtonTone tone)
{
    m_tone = tone;
    update();
}

void GameButton::setSize(GameButtonSize size)
{
    m_size = size;
    updateGeometry();
    update();
}

void GameButton::setLeadingIcon(const QIcon& icon)
{
    m_leading = icon;
    updateGeometry();
    update();
}

void GameButton::setTrailingIcon(const QIcon& icon)
{
    m_trailing = icon;
    updateGeometry();
    update();
}

void GameButton::setButtonEnabled(bool enabled)
{
    m_enabled = enabled;
    update();
}

void GameButton::setFullWidth(bool fullWidth)
{
    m_fullWidth = fullWidth;
    setSizePolicy(fullWidth ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
    updateGeometry();
}

void GameButton::setDisabledTapAction(std::function<void()> action)
{
    m_disabledTap = std::move(action);
}

void GameButton::setIconOnly(bool iconOnly)
{
    m_iconOnly = iconOnly;
    updateGeometry();
    update();
}

// Must add up the same icon size and 8-pixel gaps that paintEvent() lays out, or the content would
// sit off centre. A medium button's icon is 52 * 0.42 = 21.84, rounded to 22, so a label 100 wide
// with one icon needs 130.
double GameButton::naturalContentWidth() const
{
    const ButtonMetrics m = buttonMetrics(m_size);
    const double icon = std::round(m.height * 0.42);
    double width = QFontMetricsF(buttonTextStyle(m_size).font()).horizontalAdvance(m_label);
    if (!m_leading.isNull()) width += icon + 8;
    if (!m_trailing.isNull()) width += icon + 8;
    return width;
}

QSize GameButton::sizeHint() const
{
    const ButtonMetrics m = buttonMetrics(m_size);
    const double height = m.height + m.shadow;
    if (m_iconOnly) return QSize(static_cast<int>(m.height + m.shadow), static_cast<int>(height));
    const double width = naturalContentWidth() + 2 * m.padding + m.shadow;
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(height));
}

// The label is left out, so a layout may squeeze the button to a square; paintEvent() then scales
// the content down.
QSize GameButton::minimumSizeHint() const
{
    const ButtonMetrics m = buttonMetrics(m_size);
    const int height = static_cast<int>(m.height + m.shadow);
    return QSize(m_iconOnly ? height : static_cast<int>(m.height + m.shadow), height);
}

bool GameButton::acceptsPress() const
{
    return isLive() || (!m_enabled && m_disabledTap);
}

void GameButton::tapped()
{
    if (isLive())
        m_action();
    else if (!m_enabled && m_disabledTap)
        m_disabledTap();
}

void GameButton::paintEvent(QPaintEvent*)
{
    KitPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const ButtonMetrics m = buttonMetrics(m_size);
    // A disabled button may accept a press for its disabled-tap action, yet it must not look
    // pushed in.
    const bool pressed = isPressed() && isLive();
    QRectF box = kitBlockBox(QRectF(rect()), m.shadow, pressed);
    // The height comes from the metrics, not from the widget, so a taller widget does not stretch
    // the block.
    box.setHeight(m.height);
    box.moveTop(pressed ? kPressedOffset.y() : 0);
    const ToneColours colours =
        m_enabled ? toneColours(m_tone) : ToneColours{QColor(kit::disabledFill), QColor(kit::disabledText)};
    kitBlock(painter, box, colours.fill, 999, {m.border, pressed ? kPressedShadow : m.shadow});

    const double icon = std::round(m.height * 0.42);
    const QIcon::Mode mode = m_enabled ? QIcon::Normal : QIcon::Disabled;
    if (m_iconOnly) {
        const QRectF square(box.center() - QPointF(icon / 2, icon / 2), QSizeF(icon, icon));
        m_leading.paint(&painter, square.toAlignedRect(), Qt::AlignCenter, mode);
        return;
    }

    // Leading and trailing follow the layout direction: in right to left the leading icon is on the
    // right. The content is laid out at its natural size around the box's centre and scaled down as a
    // whole when it does not fit (scaling the painter, not the font, keeps it exact).
    const double room = box.width() - 2 * m.padding;
    const double natural = naturalContentWidth();
    // With 130 of content, a room of 100 gives 0.77; a room of 50 would give 0.38 but is held at
    // 0.5, so the content then runs into the padding. Testing natural > 0 avoids dividing by zero
    // when the padding leaves negative room.
    const double scale = natural > room && natural > 0 ? std::max(0.5, room / natural) : 1.0;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    painter.save();
    painter.translate(box.center());
    painter.scale(scale, scale);
    double x = rtl ? natural / 2 : -natural / 2;
    const double direction = rtl ? -1 : 1;
    // x is the edge where the next item begins; place() returns that item's left edge and moves x
    // past it. With a natural width of 130 in right to left, x starts at 65, a 22-wide icon gets
    // left 43, the gap moves x to 35 and a 100-wide label gets left -65.
    const auto place = [&](double width) {
        const double left = rtl ? x - width : x;
        x += direction * width;
        return left;
    };
    if (!m_leading.isNull()) {
        const double left = place(icon);
        m_leading.paint(&painter, QRectF(left, -icon / 2, icon, icon).toAlignedRect(), Qt::AlignCenter, mode);
        place(8);
    }
    painter.setFont(buttonTextStyle(m_size).font());
    painter.setPen(colours.text);
    const double textWidth = QFontMetricsF(painter.font()).horizontalAdvance(m_label);
    const double textLeft = place(textWidth);
    // Two spare pixels on each side keep glyph edges from being clipped, and centring leaves the
    // text where it was.
    painter.drawText(QRectF(textLeft - 2, -box.height() / 2, textWidth + 4, box.height()),
                     Qt::AlignCenter | Qt::TextSingleLine, m_label);
    if (!m_trailing.isNull()) {
        place(8);
        const double left = place(icon);
        m_trailing.paint(&painter, QRectF(left, -icon / 2, icon, icon).toAlignedRect(), Qt::AlignCenter,
                         mode);
    }
    painter.restore();
}

} // namespace zilofa
