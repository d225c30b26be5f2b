#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

#include "ui/theme.h"

class QPainter;

namespace zilofa {

// Small drawing pieces the display's screens share.

// A rounded card with an ink outline and a hard ink shadow offset by `shadow` (down and to the left).
void paintTvCard(QPainter& painter, const QRectF& box, const QColor& fill, double radius = 28,
                 double outline = 5, QPointF shadow = QPointF(-10, 10), const QColor& outlineColour = QColor(kit::ink));
// One line of text centred in the box, shrunk to fit its width.
void paintTvText(QPainter& painter, const QRectF& box, const QString& text, const QColor& colour, double size,
                 int weight = 800, FontRole role = FontRole::display, Qt::Alignment alignment = Qt::AlignCenter);
// A card button with its label; `primary` is the yellow tone, otherwise the cream one.
void paintTvButton(QPainter& painter, const QRectF& box, const QString& label, bool primary, double size = 28);
// A dashed, faint outline.
void paintDashedBox(QPainter& painter, const QRectF& box, const QColor& colour, double radius = 24);

} // namespace zilofa
