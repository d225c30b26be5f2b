#include "ui/kit/cached_paint.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <QTransform>
#include <cmath>
#include <optional>

#include "ui/kit/large_picture.h"
#include "ui/show/one_thread_paint.h"
#include "ui/show/picture_cache.h"

namespace zilofa {

namespace {

// A corner's place within its device pixel is kept in 64ths: finer than any eye, coarse enough that
// a drawing moving smoothly reuses a handful of pictures.
constexpr int kSubpixelSteps = 64;
// Larger drawings are painted directly: a picture of them would cost more memory than it saves.
constexpr double kLargestSide = 4096;

// Where a drawing's picture lies on the device, and how the drawing maps into it.
struct Placement {
    QPoint origin;        // the device pixel of the picture's top left corner
    QSize size;           // in device pixels
    QTransform toPicture; // the drawing's coordinates to the picture's pixels
    int fx = 0;           // the bounds' corner within its pixel, in 64ths
    int fy = 0;
};

std::optional<Placement> placementOf(const QPainter& painter, const QRectF& bounds)
{
    // The cache belongs to the thread of the widgets; a painter on another thread already keeps its
    // fills to itself.
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) return std::nullopt;
    if (!painter.isActive() || bounds.isEmpty() || painter.opacity() < 1
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return std::nullopt;
    const QTransform m = painter.deviceTransform();
    if (m.type() > QTransform::TxScale || m.m11() <= 0 || m.m22() <= 0) return std::nullopt;
    const QRectF device = m.mapRect(bounds);
    if (device.width() > kLargestSide || device.height() > kLargestSide) return std::nullopt;
    Placement place;
    const double left = std::floor(device.left());
    const double top = std::floor(device.top());
    place.fx = static_cast<int>(std::lround((device.left() - left) * kSubpixelSteps));
    place.fy = static_cast<int>(std::lround((device.top() - top) * kSubpixelSteps));
    place.origin = QPoint(static_cast<int>(left), static_cast<int>(top));
    if (place.fx == kSubpixelSteps) {
        place.fx = 0;
        place.origin.rx() += 1;
    }
    if (place.fy == kSubpixelSteps) {
        place.fy = 0;
        place.origin.ry() += 1;
    }
    const double ox = static_cast<double>(place.fx) / kSubpixelSteps;
    const double oy = static_cast<double>(place.fy) / kSubpixelSteps;
    place.size = QSize(static_cast<int>(std::ceil(ox + device.width())),
                       static_cast<int>(std::ceil(oy + device.height())));
    place.toPicture =
        QTransform(m.m11(), 0, 0, m.m22(), ox - m.m11() * bounds.left(), oy - m.m22() * bounds.top());
    return place;
}

// Paints the drawing into the picture's pixels at `at` (transparent there before), on one thread.
void paintPicture(QImage& picture, const QRect& at, const Placement& place, const QPainter& like,
                  const std::function<void(QPainter&)>& draw)
{
    const Qt::LayoutDirection direction = like.layoutDirection();
    const QPainter::RenderHints hints = like.renderHints();
    const QFont font = like.font();
    paintOnOneThread(picture, [&](QPainter& painter) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(at, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setClipRect(at);
        painter.setTransform(place.toPicture * QTransform::fromTranslate(at.left(), at.top()));
        painter.setLayoutDirection(direction);
        painter.setRenderHints(hints);
        painter.setFont(font);
        draw(painter);
    });
}

// Copies `part` of the picture to the device pixel `origin`, whole pixels only; the drawing is painted
// as it is where the painter's mapping cannot be undone exactly.
void copyOver(QPainter& painter, const QPoint& origin, const QImage& picture, const QRect& part,
              const std::function<void(QPainter&)>& draw, double opacity = 1)
{
    if (copyToDevice(painter, origin, picture, part, opacity)) return;
    painter.save();
    painter.setOpacity(opacity);
    draw(painter);
    painter.restore();
}

PictureCache<QImage>& pictures()
{
    // Enough for every block, tag and row of two pages at 1080p several times over.
    static PictureCache<QImage> cache(48u << 20, 4096);
    return cache;
}

} // namespace

bool copyToDevice(QPainter& painter, const QPoint& origin, const QImage& picture, const QRect& part,
                  double opacity)
{
    painter.save();
    painter.setOpacity(opacity);
    const QTransform base = painter.worldTransform().inverted() * painter.deviceTransform();
    painter.setWorldTransform(QTransform::fromTranslate(origin.x(), origin.y()) * base.inverted());
    const QTransform now = painter.deviceTransform();
    const bool exact = now.type() <= QTransform::TxTranslate && std::abs(now.dx() - origin.x()) <= 1e-6
                       && std::abs(now.dy() - origin.y()) <= 1e-6;
    // Target and source the same size in pixels: one pixel a pixel, whatever the picture's own ratio.
    if (exact) painter.drawImage(QRectF(QPointF(0, 0), QSizeF(part.size())), picture, QRectF(part));
    painter.restore();
    return exact;
}

bool copyToDevice(QPainter& painter, const QPointF& at, const QImage& picture)
{
    const QTransform m = painter.deviceTransform();
    const double ratio = picture.devicePixelRatio();
    if (m.type() > QTransform::TxScale || std::abs(m.m11() - ratio) > 1e-9 || std::abs(m.m22() - ratio) > 1e-9)
        return false;
    const QPointF device = m.map(at);
    const QPoint origin(static_cast<int>(std::lround(device.x())), static_cast<int>(std::lround(device.y())));
    return copyToDevice(painter, origin, picture, picture.rect());
}

std::optional<PlacedPicture> placedPicture(const QPainter& painter, const QRectF& bounds, const QString& key,
                                           const std::function<void(QPainter&)>& draw)
{
    const std::optional<Placement> place = placementOf(painter, bounds);
    if (!place) return std::nullopt;
    const QTransform& m = place->toPicture;
    const QString full =
        QStringLiteral("%1|%2,%3|%4x%5|%6,%7|%8%9")
            .arg(key)
            .arg(m.m11(), 0, 'g', 12)
            .arg(m.m22(), 0, 'g', 12)
            .arg(bounds.width(), 0, 'g', 12)
            .arg(bounds.height(), 0, 'g', 12)
            .arg(place->fx)
            .arg(place->fy)
            .arg(painter.layoutDirection() == Qt::RightToLeft ? QLatin1Char('r') : QLatin1Char('l'))
            .arg(static_cast<int>(painter.renderHints()));
    const QImage& picture = pictures().get(full, [&] {
        // A full-screen drawing (the tint of a flash) would otherwise meet two thousand fresh pages.
        QImage made = largePicture(place->size, QImage::Format_ARGB32_Premultiplied);
        paintPicture(made, made.rect(), *place, painter, draw);
        return made;
    });
    return PlacedPicture{picture, place->origin};
}

void paintCached(QPainter& painter, const QRectF& bounds, const QString& key,
                 const std::function<void(QPainter&)>& draw, double opacity)
{
    const std::optional<PlacedPicture> placed = placedPicture(painter, bounds, key, draw);
    if (!placed) {
        painter.save();
        painter.setOpacity(painter.opacity() * opacity);
        draw(painter);
        painter.restore();
        return;
    }
    copyOver(painter, placed->origin, placed->picture, placed->picture.rect(), draw, opacity);
}

void paintOffThread(QPainter& painter, const QRectF& bounds, const std::function<void(QPainter&)>& draw)
{
    const std::optional<Placement> place = placementOf(painter, bounds);
    if (!place) {
        draw(painter);
        return;
    }
    // One scratch picture, grown as needed, serves every such drawing in turn.
    static QImage scratch;
    if (scratch.width() < place->size.width() || scratch.height() < place->size.height())
        scratch = QImage(place->size.expandedTo(scratch.size()), QImage::Format_ARGB32_Premultiplied);
    const QRect part(QPoint(0, 0), place->size);
    paintPicture(scratch, part, *place, painter, draw);
    copyOver(painter, place->origin, scratch, part, draw);
}

CachedPaintUse cachedPaintUse()
{
    return {pictures().bytes(), pictures().byteBudget(), static_cast<long long>(pictures().count())};
}

} // namespace zilofa
