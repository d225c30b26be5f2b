/*
 * Draws the small text widgets of the kit with its own painting code. Setters store a value and
 * ask for a repaint; each paint then works out its geometry afresh from the stored fields and the
 * widget's present size. The two scaled text widgets hint their natural width but accept any
 * narrower one, and fitScale() links the two by shrinking the painter. The speech bubble wraps
 * instead, so its height depends on its width, and its measuring and painting must agree on the
 * same margins.
 */
#include "ui/kit/kit_widgets.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "ui/show/tv_parts.h"

namespace zilofa {

namespace {

// The bubble's height, width and painting all use these, so a change here moves the measured and
// the drawn shape together.
constexpr double kTail = 16;
constexpr double kBubbleBorder = 5;
constexpr double kBubbleShadow = 6;
constexpr double kBubblePadding = 16;

// A line's natural width in its font. Every frame paints each line again and the fit needs this
// width; measuring means shaping the text, so widths are remembered by font and text (the few
// hundred lines of a show, cleared whole if a long session ever collects more).
double naturalWidth(const QFont& font, const QString& text)
{
    // Shared by every caller without a lock, so this must stay on the GUI thread.
    static QHash<QString, double> widths;
    QString key = font.key();
    // The separator keeps the end of the font key from running into the start of the text, where
    // two different pairs could form one key.
    key += QChar(0x1f);
    key += text;
    if (const auto found = widths.constFind(key); found != widths.constEnd()) return *found;
    // Clearing comes before the insert, so the width just measured is kept as the first entry of
    // the emptied table.
    if (widths.size() > 1024) widths.clear();
    const double width = QFontMetricsF(font).horizontalAdvance(text);
    widths.insert(key, width);
    return width;
}

} // namespace

KitOneLine::KitOneLine(const QString& text, TextStyle style, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_style(style)
{
    // The height stays at the hint, while the width may shrink down to the zero of
    // minimumSizeHint().
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void KitOneLine::setText(const QString& text)
{
    m_text = text;
    // A new text has a new natural width, so the layout must ask for the hint again before the
    // repaint is of use.
    updateGeometry();
    update();
}

void KitOneLine::setStyle(const TextStyle& style)
{
    m_style = style;
    updateGeometry();
    update();
}

void KitOneLine::setColour(const QColor& colour)
{
    m_colour = colour;
    update();
}

void KitOneLine::setTextAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void KitOneLine::setTextDirection(Qt::LayoutDirection direction)
{
    m_direction = direction;
    update();
}

// Shrinks but never enlarges: a text 400 wide in a widget 300 wide gives 0.75, and in one 500 wide
// gives 1.
double KitOneLine::fitScale() const
{
    const double natural = naturalWidth(m_style.font(), m_text);
    // An empty text has width 0 and leaves here, before the division.
    if (natural <= width() || natural <= 0) return 1;
    // The floor keeps the factor above zero even at width 0, because paintEvent() divides by it.
    return std::max(0.05, width() / natural);
}

QSize KitOneLine::sizeHint() const
{
    // Rounding up matters: a text 300.4 wide given 300 would be scaled down, given 301 it is drawn
    // at full size.
    const double natural = naturalWidth(m_style.font(), m_text);
    return QSize(static_cast<int>(std::ceil(natural)), static_cast<int>(std::ceil(m_style.lineSpacing())));
}

QSize KitOneLine::minimumSizeHint() const
{
    // Zero width lets a layout squeeze the line as far as it needs; fitScale() then makes the text
    // follow.
    return QSize(0, sizeHint().height());
}

void KitOneLine::paintEvent(QPaintEvent*)
{
    KitPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Scaling the painter rather than the font keeps the fit exact (fonts come in whole pixels).
    const double scale = fitScale();
    painter.scale(scale, scale);
    painter.setFont(m_style.font());
    painter.setPen(m_colour);
    // The side is settled by the widget's layout direction and marked absolute, so the text's own
    // direction does not flip it again. A left-to-right code with leading alignment still sits at
    // the right in a right-to-left layout.
    const Qt::Alignment visual =
        QStyle::visualAlignment(layoutDirection(), m_alignment & Qt::AlignHorizontal_Mask);
    QTextOption option(visual | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::NoWrap);
    // An explicit direction wins. Otherwise right-to-left text keeps its direction in any layout,
    // and other text follows the widget.
    option.setTextDirection(m_direction == Qt::LayoutDirectionAuto
                                ? (m_text.isRightToLeft() ? Qt::RightToLeft : layoutDirection())
                                : m_direction);
    // The painter is already scaled, so the box is divided by the same factor to cover the whole
    // widget: 300 wide at 0.75 is 400 units, just the natural width.
    painter.drawText(QRectF(0, 0, width() / scale, height() / scale), m_text, option);
}

StrokedText::StrokedText(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void StrokedText::setText(const QString& text)
{
    m_text = text;
    updateGeometry();
    update();
}

void StrokedText::setSize(double size)
{
    m_size = size;
    updateGeometry();
    update();
}

void StrokedText::setStroke(double stroke)
{
    m_stroke = stroke;
    update();
}

void StrokedText::setFill(const QColor& fill)
{
    m_fill = fill;
    update();
}

void StrokedText::setShadow(const QPointF& shadow)
{
    m_shadow = shadow;
    update();
}

void StrokedText::setTextAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

double StrokedText::fitScale() const
{
    // The stroke and shadow overflow the text box; keep room for them.
    const double room = width() - m_stroke - std::abs(m_shadow.x());
    // Must be the font sizeHint() measures, so that a widget given its hinted width stays at scale
    // 1.
    const double natural = textOutline(m_text, kitFont(FontRole::display, m_size, 800)).advance;
    if (natural <= room || natural <= 0) return 1;
    // The room turns negative in a widget narrower than stroke and shadow; the floor still yields
    // a usable factor.
    return std::max(0.05, room / natural);
}

QSize StrokedText::sizeHint() const
{
    const double natural = textOutline(m_text, kitFont(FontRole::display, m_size, 800)).advance;
    // With the default size 30, stroke 6 and shadow (-3, 4) the height is 39 + 6 + 4 = 49. The
    // factor 1.3 is the line height paintEvent() gives the word, so change both together.
    return QSize(static_cast<int>(std::ceil(natural + m_stroke + std::abs(m_shadow.x()))),
                 static_cast<int>(std::ceil(m_size * 1.3 + m_stroke + std::abs(m_shadow.y()))));
}

QSize StrokedText::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void StrokedText::paintEvent(QPaintEvent*)
{
    KitPainter painter(this);
    const double scale = fitScale();
    InkWord word;
    word.text = m_text;
    word.size = m_size;
    word.outlineWidth = m_stroke;
    word.fill = m_fill;
    word.shadowOffset = m_shadow;
    word.shadowColour = QColor(kit::ink);
    word.lineHeight = 1.3;
    // Scaling the painter (not the font) keeps the cached outlines of the word.
    const QRectF area = QRectF(rect()).adjusted(m_stroke / 2 + std::max(0.0, -m_shadow.x()), m_stroke / 2,
                                                -m_stroke / 2 - std::max(0.0, m_shadow.x()),
                                                -m_stroke / 2 - std::max(0.0, m_shadow.y()));
    // The origin moves to the middle of the inset area, so scaling shrinks the word towards that
    // point. With the defaults a 200 by 49 widget has an area of 191 by 39, and 191 is the room
    // fitScale() counts on.
    painter.translate(area.center());
    painter.scale(scale, scale);
    // Centred on the new origin and divided by the scale, this box covers exactly the area again
    // once the painter scales it.
    const QRectF box(-area.width() / (2 * scale), -area.height() / (2 * scale), area.width() / scale,
                     area.height() / scale);
    word.paint(painter, box, m_alignment);
}

KitCheck::KitCheck(const QString& label, bool value, std::function<void(bool)> onChange, QWidget* parent)
    : KitPressable(parent)
    , m_label(label)
    , m_value(value)
    , m_onChange(std::move(onChange))
{
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Does not call m_onChange, so code can set the value without hearing its own change back.
void KitCheck::setValue(bool value)
{
    m_value = value;
    update();
}

void KitCheck::tapped()
{
    m_value = !m_value;
    update();
    // Runs last, with the new value stored, so value() already agrees with the argument; an empty
    // function is skipped.
    if (m_onChange) m_onChange(m_value);
}

QSize KitCheck::sizeHint() const
{
    const double text = QFontMetricsF(KitText::body.font()).horizontalAdvance(m_label);
    // Box, shadow room, gap and label: a label 100 wide gives 143. The height of 36 leaves 4 units
    // above and below the box.
    return QSize(static_cast<int>(std::ceil(28 + 3 + 12 + text)), 36);
}

void KitCheck::paintEvent(QPaintEvent*)
{
    KitPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double y = (height() - 28) / 2.0;
    // The box stands at the start of the line, keeping 3 units for its shadow.
    const QRectF box(rtl ? width() - 28 : 3, y, 28, 28);
    kitBlock(painter, box, QColor(m_value ? kit::yellow : kit::cream), 8, {3, 3});
    if (m_value) {
        QPen pen(QColor(kit::ink), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        QPainterPath tick;
        // With the box at (3, 4) the tick runs from (10, 19) down to (15, 24) and up to (24, 12).
        tick.moveTo(box.left() + 7, box.center().y() + 1);
        tick.lineTo(box.left() + 12, box.bottom() - 8);
        tick.lineTo(box.right() - 7, box.top() + 8);
        painter.drawPath(tick);
    }
    painter.setPen(QColor(kit::cream));
    painter.setFont(KitText::body.font());
    // The left-to-right rectangle runs past the widget's right edge, which does no harm as the
    // label starts at its left. In right-to-left layouts it must end 12 units before the box.
    const QRectF text =
        rtl ? QRectF(0, 0, box.left() - 12, height()) : QRectF(box.right() + 12, 0, width(), height());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeading, m_label);
}

KitChip::KitChip(const QString& label, const QColor& fill, const QColor& textColour, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_fill(fill)
    , m_textColour(textColour)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void KitChip::setLabel(const QString& label)
{
    m_label = label;
    updateGeometry();
    update();
}

QSize KitChip::sizeHint() const
{
    const double text = QFontMetricsF(KitText::label.withSize(14).font()).horizontalAdvance(m_label);
    // 12 units of padding and 3 of outline on either side: a label 50 wide gives 80. The font must
    // match the one in paintEvent().
    return QSize(static_cast<int>(std::ceil(text + 2 * 12 + 6)), 30);
}

void KitChip::paintEvent(QPaintEvent*)
{
    KitPainter painter(this);
    kitBlock(painter, QRectF(rect()), m_fill, 999, {3, 0});
    painter.setPen(m_textColour);
    painter.setFont(KitText::label.withSize(14).font());
    painter.drawText(QRectF(rect()), Qt::AlignCenter, m_label);
}

SpeechBubble::SpeechBubble(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Wrapping makes the height depend on the width, so layouts have to ask heightForWidth()
    // instead of relying on the hint.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SpeechBubble::setText(const QString& text)
{
    m_text = text;
    updateGeometry();
    update();
}

int SpeechBubble::heightForWidth(int width) const
{
    // At width 320 this measures 272 units, while paintEvent() has 277, as its body is inset by
    // half the border. The painted text therefore has no less room than the measured one.
    const double textWidth = width - kBubbleShadow - 2 * (kBubbleBorder + kBubblePadding);
    const QFontMetricsF metrics(KitText::body.font());
    // The floor of 10 keeps the wrapping width positive in a very narrow bubble, and the huge
    // height leaves the number of lines open.
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, std::max(10.0, textWidth), 1e6),
                                               Qt::TextWordWrap | Qt::AlignLeading, m_text);
    return static_cast<int>(
        std::ceil(bounds.height() + 2 * (kBubbleBorder + kBubblePadding) + kTail + kBubbleShadow));
}

QSize SpeechBubble::sizeHint() const
{
    const double text = QFontMetricsF(KitText::body.font()).horizontalAdvance(m_text);
    // A text 100.4 wide gives 149.4, cut to 149, and heightForWidth() then measures 101 units: the
    // extra 1 makes up for the cut, so a short text stays on one line. From 271 units on the cap
    // of 320 holds and the text may wrap.
    const int width =
        static_cast<int>(std::min(320.0, text + 2 * (kBubbleBorder + kBubblePadding) + kBubbleShadow + 1));
    return QSize(width, heightForWidth(width));
}

void SpeechBubble::paintEvent(QPaintEvent*)
{
    KitPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The pen is centred on the path, so half the border is kept free on each side; the shadow
    // needs its room at the left and bottom.
    const QRectF body =
        QRectF(rect()).adjusted(kBubbleShadow + kBubbleBorder / 2, kBubbleBorder / 2, -kBubbleBorder / 2,
                                -kTail - kBubbleShadow - kBubbleBorder / 2);
    QPainterPath shape;
    shape.addRoundedRect(body, 18, 18);
    // The tail hangs from the bottom near the start of the line.
    const double base = rtl ? body.right() - 34 : body.left() + 34;
    const double dir = rtl ? 1 : -1;
    QPainterPath tail;
    // For a body starting at 8.5 the base is 42.5, and the tail goes from 54.5 to its tip at 32.5
    // and back to 34.5, leaning towards the start of the line. The sign of dir mirrors it.
    tail.moveTo(base - 12 * dir, body.bottom() - 2);
    tail.lineTo(base + 10 * dir, body.bottom() + kTail);
    tail.lineTo(base + 8 * dir, body.bottom() - 2);
    tail.closeSubpath();
    // The tail starts 2 units inside the body, so the union has one outline with no line across
    // the joint.
    shape = shape.united(tail);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kit::ink));
    // Painted first and without a pen, so the bubble covers all but the part that sticks out.
    painter.drawPath(shape.translated(-kBubbleShadow, kBubbleShadow));
    painter.setPen(QPen(QColor(kit::ink), kBubbleBorder, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(kit::cream));
    painter.drawPath(shape);
    painter.setPen(QColor(kit::ink));
    painter.setFont(KitText::body.font());
    painter.drawText(body.adjusted(kBubblePadding, kBubblePadding, -kBubblePadding, -kBubblePadding),
                     Qt::TextWordWrap | Qt::AlignLeading | Qt::AlignVCenter, m_text);
}

} // namespace zilofa
