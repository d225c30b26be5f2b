#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTransform>
#include <optional>

class QPainter;

namespace zilofa {

// A picture turned in depth about a horizontal line, the way an answer row flips open.
//
// Such a turn keeps every horizontal line horizontal: each line of the result is one line of the
// picture (between two of its rows), stretched sideways about the turn's axis. Resampled line by line
// that way it costs a few nanoseconds a pixel, where a general perspective resampling costs ten times
// as much; eight rows flipping at once on a large screen took most of a frame.

struct TurnedPicture {
    QImage image;  // premultiplied, in device pixels
    QPoint origin; // the device pixel of its top left corner
};

// Whether the mapping keeps every horizontal line horizontal, so that turnPicture() can take it.
bool keepsRowsLevel(const QTransform& toDevice);

// `picture` (premultiplied) resampled bilinearly through `toDevice`, which maps its pixels to device
// pixels, within the device rectangle `within`. Empty when the mapping does not keep horizontal lines
// horizontal or when nothing of the picture lands within.
std::optional<TurnedPicture> turnPicture(const QImage& picture, const QTransform& toDevice, const QRect& within);

// Paints `picture`, made of `area` (the painter's logical units) at its pixel ratio, through the turn
// `turn` (logical to logical), as far as it lies within `visible`. False, having painted nothing, when
// the painter's mapping is more than a scale and a move or the turn is not one about a horizontal line.
bool paintTurnedPicture(QPainter& painter, const QImage& picture, const QRectF& area, const QTransform& turn,
                        const QRectF& visible);

} // namespace zilofa
