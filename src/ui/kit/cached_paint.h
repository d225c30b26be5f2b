#pragma once

#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>

class QPainter;

namespace zilofa {

// Drawings of widgets kept as pictures, and drawings made off the calling thread.
//
// Qt's raster painter splits every fill of a large antialiased shape across its global thread pool
// and waits for the pieces; on two cores each hand-over costs more than the fill, and a page paints
// dozens of such shapes a frame (blocks, discs, panels). A drawing that is made once on a pool thread
// into a picture (where the fills stay on that thread) and then copied pixel for pixel costs one
// plain copy a frame. The picture is painted in the very device pixels the drawing would cover, moved
// by whole pixels only, so it looks the same as painting the drawing where it lies.
//
// Both only take this route while the painter maps its coordinates by a scale and a move, at full
// opacity and in the plain source-over mode; otherwise the drawing is painted directly.

// Paints `draw`, which stays inside `bounds` (logical coordinates of the painter), from a picture kept
// under `key` together with everything else the pixels depend on: the painter's scale, the bounds'
// size and their position within a device pixel. The key must name everything the drawing shows.
// The drawing gets a painter with the same layout direction, font and render hints, and must only
// paint. A drawing of one layer (a single fill) may be faded: it is copied at `opacity`, which for one
// layer looks the same as painting it at that opacity.
void paintCached(QPainter& painter, const QRectF& bounds, const QString& key,
                 const std::function<void(QPainter&)>& draw, double opacity = 1);

// Paints `draw`, which stays inside `bounds`, into a scratch picture on one thread and copies it over:
// for a drawing that changes every frame (a row turning over), one hand-over in place of many.
void paintOffThread(QPainter& painter, const QRectF& bounds, const std::function<void(QPainter&)>& draw);

// The picture paintCached() copies for the drawing (made now if it is not kept) and the device pixel
// of its top left corner; none where paintCached() would paint the drawing directly. For a drawing
// shown at rest and at times under a transformation that a copy cannot take (a row turning in depth),
// so that both are shown from one picture, made once.
struct PlacedPicture {
    QImage picture;
    QPoint origin;
};
std::optional<PlacedPicture> placedPicture(const QPainter& painter, const QRectF& bounds, const QString& key,
                                           const std::function<void(QPainter&)>& draw);

// Copies `part` of a picture pixel for pixel to the device pixel `origin`, under whatever scale the
// painter has: a plain copy where Qt would otherwise resample a picture made at the painter's scale
// (a full-screen one costs several milliseconds that way). False, drawing nothing, when the painter's
// mapping is more than a scale and a move.
bool copyToDevice(QPainter& painter, const QPoint& origin, const QImage& picture, const QRect& part,
                  double opacity = 1);
// The whole picture, made at the painter's scale (its pixel ratio), with its top left corner at `at`
// (logical) rounded to the nearest device pixel. False, drawing nothing, when the scales differ.
bool copyToDevice(QPainter& painter, const QPointF& at, const QImage& picture);

// What the kept pictures weigh, and what they may weigh: the cache of paintCached().
struct CachedPaintUse {
    std::size_t bytes;
    std::size_t budget;
    long long count;
};
CachedPaintUse cachedPaintUse();

} // namespace zilofa
