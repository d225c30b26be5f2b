#pragma once

#include <QImage>
#include <QRectF>
#include <QTransform>
#include <vector>

class QPainter;

namespace zilofa {

// A picture turned in depth about a horizontal line, the way an answer row flips open.
//
// Such a turn keeps every horizontal line horizontal: each line of the result is one line of the
// picture (between two of its rows), stretched sideways about the turn's axis. Resampled line by line
// that way it costs a few nanoseconds a pixel, where a general perspective resampling costs ten times
// as much; eight rows flipping at once on a large screen took most of a frame.

// A picture to be turned for a painter: `picture`, made of `area` (the painter's logical units) at its
// pixel ratio and clear outside `content`, through the turn `turn` (logical to logical), as far as it
// lies within `visible`.
struct RowTurn {
    QImage picture;
    QRectF area;
    QRectF content;
    QTransform turn;
};

// Paints each turn with the painter, in order (a later one over an earlier one). The pictures are
// resampled first, shared between this thread and an idle one of Qt's pool. Returns, for each, whether
// it was painted; one is not, and nothing of it is, when the painter's mapping is more than a scale and
// a move or the turn is not one about a horizontal line.
std::vector<bool> paintTurnedPictures(QPainter& painter, const std::vector<RowTurn>& turns, const QRectF& visible);

} // namespace zilofa
