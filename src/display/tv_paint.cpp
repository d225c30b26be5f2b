/*
 * Draws cards, single lines of text, buttons and dashed boxes straight onto the caller's painter.
 * A button is a card with a text line on top, and the functions that touch the painter's state
 * save and restore it, so nothing leaks into the caller's later drawing.
 */
#include "display/tv_paint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace zilofa {

void paintTvCard(QPainter& painter, const QRectF& box, const QColor& fill, double radius, double outline,
                 QPointF shadow, const QColor& outlineColour)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    // A zero offset means no shadow, since it would lie wholly behind the card.
    if (!shadow.isNull()) {
        painter.setBrush(QColor(kit::ink));
        painter.drawRoundedRect(box.translated(shadow), radius, radius);
    }
    painter.setBrush(fill);
    painter.setPen(outline > 0 ? QPen(outlineColour, outline) : Qt::NoPen);
    painter.drawRoundedRect(box, radius, radius);
    painter.restore();
}

void paintTvText(QPainter& painter, const QRectF& box, const QString& text, const QColor& colour, double size,
                 int weight, FontRole role, Qt::Alignment alignment)
{
    if (text.isEmpty()) return;
    QFont font = kitFont(role, size, weight);
    const double width = QFontMetricsF(font).horizontalAdvance(text);
    // Scales the size by the ratio of box to text: 40 units for text 500 wide in a box of 250
    // becomes 20. The size never shrinks below 8.
    if (width > box.width() && width > 0) font = kitFont(role, std::max(8.0, size * box.width() / width), weight);
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(box, static_cast<int>(alignment) | Qt::TextSingleLine, text);
    painter.restore();
}

void paintTvButton(QPainter& painter, const QRectF& box, const QString& label, bool primary, double size)
{
    paintTvCard(painter, box, primary ? QColor(kit::yellow) : QColor(kit::cream), box.height() / 2, 4,
                QPointF(-5, 5));
    // The inset keeps the label off the round ends; a button 200 wide leaves 168 for its text.
    paintTvText(painter, box.adjusted(16, 0, -16, 0), label, QColor(kit::ink), size);
}

void paintDashedBox(QPainter& painter, const QRectF& box, const QColor& colour, double radius)
{
    painter.save();
    QPen pen(colour, 3, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, radius, radius);
    painter.restore();
}

} // namespace zilofa
