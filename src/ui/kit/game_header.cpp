/*
 * Draws a screen's title bar and its round back button. The header puts the back button and the
 * trailing control in a row; a plain title is a child widget between them, while a tagged title is
 * painted by the header itself behind a stretch. The button draws its own arrow and runs its
 * action when tapped.
 */
#include "ui/kit/game_header.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "ui/kit/cached_paint.h"
#include "ui/kit/kit_widgets.h"
#include "ui/theme.h"

namespace zilofa {

GameBackButton::GameBackButton(std::function<void()> action, QWidget* parent)
    : KitPressable(parent)
    , m_action(std::move(action))
{
    setObjectName(QStringLiteral("back"));
    setAccessibleName(QStringLiteral("رجوع"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void GameBackButton::tapped()
{
    if (m_action) m_action();
}

void GameBackButton::paintEvent(QPaintEvent*)
{
    KitPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without an action the button never looks pressed.
    const bool pressed = isPressed() && m_action;
    QRectF circle(4, 0, 44, 44);
    if (pressed) circle.translate(kPressedOffset);
    kitBlock(painter, circle, QColor(kit::cream), 999, {4, pressed ? kPressedShadow : 4});
    // "Back" points to where lines start: right in a right-to-left layout.
    const double dir = layoutDirection() == Qt::RightToLeft ? 1 : -1;
    const QPointF c = circle.center();
    QPainterPath arrow;
    arrow.moveTo(c + QPointF(-9 * dir, 0));
    arrow.lineTo(c + QPointF(9 * dir, 0));
    arrow.moveTo(c + QPointF(2 * dir, -7));
    arrow.lineTo(c + QPointF(9 * dir, 0));
    arrow.lineTo(c + QPointF(2 * dir, 7));
    painter.setPen(QPen(QColor(kit::ink), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(arrow);
}

GameHeader::GameHeader(const QString& title, std::function<void()> onBack, QWidget* trailing, Style style,
                       QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_style(style)
{
    setObjectName(QStringLiteral("header"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);
    // Read before onBack is moved from, because the title's alignment below still needs it.
    const bool hasBack = onBack != nullptr;
    if (hasBack) row->addWidget(new GameBackButton(std::move(onBack), this), 0, Qt::AlignVCenter);
    if (style == Style::plain) {
        auto* text = new StrokedText(title, this);
        text->setObjectName(QStringLiteral("header-title"));
        text->setSize(30);
        text->setStroke(6);
        text->setFill(QColor(kit::yellow));
        text->setShadow(QPointF(-3, 4));
        text->setTextAlignment(hasBack ? Qt::AlignLeading | Qt::AlignVCenter : Qt::AlignCenter);
        row->addWidget(text, 1);
        setMinimumHeight(56);
    } else {
        // The tag itself is painted; the row keeps the ends.
        row->addStretch(1);
        // The 16 is the row's top and bottom margins of 8, which makes the bar 68 high in all.
        setFixedHeight(52 + 16);
    }
    if (trailing) {
        // The header becomes the trailing control's parent and deletes it with itself.
        trailing->setParent(this);
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    }
}

void GameHeader::paintEvent(QPaintEvent*)
{
    // A plain title is a child widget and paints itself.
    if (m_style != Style::tagged) return;
    KitPainter widgetPainter(this);
    widgetPainter.setRenderHint(QPainter::Antialiasing);
    // The tilted tag is kept as a picture: turned shapes are the dearest to fill.
    paintCached(widgetPainter, QRectF(rect()), QStringLiteral("header-tag|") + m_title,
                [&](QPainter& painter) {
                    const QFont font = KitText::heading.font();
                    const double textWidth = QFontMetricsF(font).horizontalAdvance(m_title);
                    // Keeps 70 free on each side for the row's ends. In a header 360 wide, text of
                    // 150 gives a tag of 186, while text of 250 is held to 220.
                    const double w = std::min(width() - 140.0, textWidth + 36);
                    const QRectF tag(-w / 2, -22, w, 44);
                    // The tag is centred on the origin, so moving there before rotating tilts it
                    // about its own middle. The title is drawn under the same transform and tilts
                    // along.
                    painter.translate(width() / 2.0, height() / 2.0);
                    painter.rotate(-2);
                    kitBlock(painter, tag, QColor(kit::yellow), 12, {4, 4});
                    painter.setFont(font);
                    painter.setPen(QColor(kit::ink));
                    painter.drawText(tag.adjusted(12, 0, -12, 0), Qt::AlignCenter, m_title);
                });
}

} // namespace zilofa
