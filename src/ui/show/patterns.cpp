#include "ui/show/patterns.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "ui/theme.h"

namespace zilofa {

QColor applyColorMatrix(const ColorMatrix& matrix, const QColor& colour)
{
    const auto rgba = applyColorMatrix(matrix, colour.rgba());
    return QColor::fromRgbF(static_cast<float>(rgba[0]), static_cast<float>(rgba[1]),
                            static_cast<float>(rgba[2]), static_cast<float>(rgba[3]));
}

PatternCache& PatternCache::instance()
{
    static PatternCache cache;
    return cache;
}

double PatternCache::resolutionOf(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    if (!device) return 3;
    // The device transform already holds the device's pixel ratio: a window or picture of ratio 1.5
    // paints through a scale of 1.5 before any scale of its own.
    const QTransform& m = painter.deviceTransform();
    const double raw = std::sqrt(std::abs(m.determinant()));
    // Half steps keep the number of tile sizes small while the canvas is resized.
    return std::clamp(std::round(raw * 2) / 2, 1.0, 6.0);
}

namespace {

// How a band family across the direction `angle` repeats on whole device pixels.
struct BandGeometry {
    int repeatX = 1;         // horizontal repeat in device pixels
    int repeatY = 1;         // vertical repeat
    bool vertical = false;   // bands across x only
    bool horizontal = false; // bands across y only
    double sigma = 1;
};

// A band family across the direction (cos a, sin a) repeats every period / |cos a| horizontally and
// period / |sin a| vertically. Rounding both repeats to whole device pixels gives tiles that join
// seamlessly; the angle moves by a fraction of a degree at most.
BandGeometry bandGeometry(double angle, double period, double resolution)
{
    const double radians = angle * std::numbers::pi / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double p = period * resolution;
    BandGeometry g;
    g.vertical = std::abs(s) < 0.08;
    g.horizontal = std::abs(c) < 0.08;
    g.repeatX =
        std::max(1, static_cast<int>(std::lround(g.horizontal ? std::max(16.0, p) : p / std::abs(c))));
    g.repeatY = std::max(1, static_cast<int>(std::lround(g.vertical ? std::max(16.0, p) : p / std::abs(s))));
    g.sigma = (c * s < 0) ? -1.0 : 1.0;
    return g;
}

// Paints the bands (a share `band` of each repeat) over a tile of w x h device pixels, which must be
// a whole number of repeats each way.
void drawBands(QPainter& painter, const BandGeometry& g, double band, int w, int h)
{
    const int countX = w / g.repeatX;
    const int countY = h / g.repeatY;
    const int range = countX + countY + 3;
    for (int k = -range; k <= range; ++k) {
        QPolygonF poly;
        if (g.vertical) {
            poly << QPointF(k * g.repeatX, -1) << QPointF((k + band) * g.repeatX, -1)
                 << QPointF((k + band) * g.repeatX, h + 1) << QPointF(k * g.repeatX, h + 1);
        } else if (g.horizontal) {
            poly << QPointF(-1, k * g.repeatY) << QPointF(w + 1, k * g.repeatY)
                 << QPointF(w + 1, (k + band) * g.repeatY) << QPointF(-1, (k + band) * g.repeatY);
        } else {
            // Phase u = x / repeatX + sigma * y / repeatY; a band is u in [k, k + band].
            const auto xAt = [&](double u, double y) { return (u - g.sigma * y / g.repeatY) * g.repeatX; };
            const double top = -g.repeatY;
            const double bottom = h + g.repeatY;
            poly << QPointF(xAt(k, top), top) << QPointF(xAt(k + band, top), top)
                 << QPointF(xAt(k + band, bottom), bottom) << QPointF(xAt(k, bottom), bottom);
        }
        painter.drawPolygon(poly);
    }
}

void drawDots(QPainter& painter, double pitch, double radius, double offset, int w, int h)
{
    const double first = std::fmod(offset, pitch);
    for (double y = first - pitch; y < h + pitch; y += pitch)
        for (double x = first - pitch; x < w + pitch; x += pitch)
            painter.drawEllipse(QPointF(x, y), radius, radius);
}

} // namespace

const QImage& PatternCache::stripeTile(const QColor& colour, double angle, double period, double width,
                                       double resolution)
{
    const QString key = QStringLiteral("s|%1|%2|%3|%4|%5")
                            .arg(colour.rgba())
                            .arg(angle)
                            .arg(period)
                            .arg(width)
                            .arg(resolution);
    return cached(key, [&] {
        const BandGeometry g = bandGeometry(angle, period, resolution);
        QImage tile(g.repeatX, g.repeatY, QImage::Format_ARGB32_Premultiplied);
        tile.fill(Qt::transparent);
        QPainter painter(&tile);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        drawBands(painter, g, width / period, g.repeatX, g.repeatY);
        painter.end();
        return tile;
    });
}

const QImage& PatternCache::surfaceTile(const QColor& fill, const QColor& stripes, double angle,
                                        double period, double width, const QColor& dots, double pitch,
                                        double radius, double offset, double resolution)
{
    const QString key = QStringLiteral("f|%1|%2|%3|%4|%5|%6|%7|%8|%9|%10")
                            .arg(fill.rgba())
                            .arg(stripes.rgba())
                            .arg(angle)
                            .arg(period)
                            .arg(width)
                            .arg(dots.rgba())
                            .arg(pitch)
                            .arg(radius)
                            .arg(offset)
                            .arg(resolution);
    return cached(key, [&] {
        // The stripes and the dots repeat together every least common multiple of their repeats.
        const BandGeometry g = bandGeometry(angle, period, resolution);
        const int dotPitch = static_cast<int>(std::lround(pitch * resolution));
        const bool wholePitch = std::abs(dotPitch - pitch * resolution) < 1e-6 && dotPitch > 0;
        const int w = wholePitch ? std::lcm(g.repeatX, dotPitch) : 0;
        const int h = wholePitch ? std::lcm(g.repeatY, dotPitch) : 0;
        QImage tile;
        if (wholePitch && w <= 2048 && h <= 2048) {
            // Opaque, and known to be: the raster engine then copies it instead of blending it.
            tile = QImage(w, h, QImage::Format_RGB32);
            tile.fill(fill);
            QPainter painter(&tile);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(stripes);
            drawBands(painter, g, width / period, w, h);
            painter.setBrush(dots);
            drawDots(painter, dotPitch, radius * resolution, offset * resolution, w, h);
        }
        return tile;
    });
}

const QImage& PatternCache::dotTile(const QColor& colour, double pitch, double radius, double offset,
                                    double resolution)
{
    const QString key = QStringLiteral("d|%1|%2|%3|%4|%5")
                            .arg(colour.rgba())
                            .arg(pitch)
                            .arg(radius)
                            .arg(offset)
                            .arg(resolution);
    return cached(key, [&] {
        // Five pitches a side (80 x 80 for the kit's 16), so the texture repeats rarely; the device size
        // must still be whole.
        const int count = 5;
        const int size = std::max(1, static_cast<int>(std::lround(pitch * count * resolution)));
        const double step = static_cast<double>(size) / count;
        QImage tile(size, size, QImage::Format_ARGB32_Premultiplied);
        tile.fill(Qt::transparent);
        QPainter painter(&tile);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        drawDots(painter, step, radius * resolution, offset * resolution, size, size);
        painter.end();
        return tile;
    });
}

const QImage& PatternCache::cached(const QString& key, const std::function<QImage()>& make)
{
    if (const auto found = m_tiles.constFind(key); found != m_tiles.constEnd()) return *found;
    // Tiles are small, but keys carry the drift-free parameters only; a long show with many colours
    // must still not grow the cache without bound.
    if (m_tiles.size() > 96) m_tiles.clear();
    return *m_tiles.insert(key, make());
}

namespace {

void fillWithTile(QPainter& painter, const QPainterPath& area, const QImage& tile, double resolution,
                  double shift)
{
    QBrush brush(tile);
    QTransform anchor;
    anchor.translate(shift, 0);
    anchor.scale(1.0 / resolution, 1.0 / resolution);
    brush.setTransform(anchor);
    painter.fillPath(area, brush);
}

} // namespace

void PatternCache::fillStripes(QPainter& painter, const QPainterPath& area, const QColor& colour,
                               double angle, double shift, double period, double width)
{
    const double resolution = resolutionOf(painter);
    // The tile is one repeat wide, so a shift only matters modulo it.
    const QImage& tile = stripeTile(colour, angle, period, width, resolution);
    const double repeat = tile.width() / resolution;
    fillWithTile(painter, area, tile, resolution, std::fmod(shift, repeat));
}

void PatternCache::fillDots(QPainter& painter, const QPainterPath& area, const QColor& colour, double pitch,
                            double radius, double offset, double shift)
{
    const double resolution = resolutionOf(painter);
    const QImage& tile = dotTile(colour, pitch, radius, offset, resolution);
    fillWithTile(painter, area, tile, resolution, std::fmod(shift, pitch));
}

void StripesPainter::paint(QPainter& painter, const QRectF& area) const
{
    QPainterPath path;
    path.addRect(area);
    paint(painter, path);
}

void StripesPainter::paint(QPainter& painter, const QPainterPath& area) const
{
    const auto filtered = [&](QColor c) { return colorMatrix ? applyColorMatrix(*colorMatrix, c) : c; };
    QColor stripes(kit::ink);
    stripes.setAlphaF(static_cast<float>(stripeOpacity));
    QColor dots(kit::ink);
    dots.setAlphaF(static_cast<float>(dotOpacity));
    PatternCache& cache = PatternCache::instance();
    const QColor fill = filtered(colour);
    if (fill.alpha() == 255) {
        // One opaque texture for colour, stripes and dots: a single copy per pixel.
        const double resolution = PatternCache::resolutionOf(painter);
        const QImage& tile = cache.surfaceTile(fill, filtered(stripes), angle, 44, 16, filtered(dots), 16,
                                               1.75, 8, resolution);
        if (!tile.isNull()) {
            QBrush brush(tile);
            const double repeat = tile.width() / resolution;
            // Whole device pixels keep the texture copy untransformed.
            const double step = std::round(std::fmod(shift, repeat) * resolution) / resolution;
            QTransform anchor;
            anchor.translate(step, 0);
            anchor.scale(1.0 / resolution, 1.0 / resolution);
            brush.setTransform(anchor);
            if (painter.testRenderHint(QPainter::Antialiasing)) {
                // Antialiased filling costs per covered pixel; a plain fill of the inside and a thin
                // antialiased edge in the same texture look the same for a fraction of the cost.
                painter.save();
                painter.setRenderHint(QPainter::Antialiasing, false);
                painter.fillPath(area, brush);
                painter.setRenderHint(QPainter::Antialiasing, true);
                // A one-pixel pen on the flattened outline takes the painter's line path, far cheaper
                // than stroking the path through the general stroker.
                painter.setPen(QPen(brush, 1.0));
                painter.setBrush(Qt::NoBrush);
                for (const QPolygonF& polygon : area.toFillPolygons()) painter.drawPolygon(polygon);
                painter.restore();
            } else {
                painter.fillPath(area, brush);
            }
            return;
        }
    }
    painter.fillPath(area, fill);
    if (stripeOpacity > 0) cache.fillStripes(painter, area, filtered(stripes), angle, shift);
    if (dotOpacity > 0) cache.fillDots(painter, area, filtered(dots), 16, 1.75, 8, shift);
}

void StageDots::paint(QPainter& painter, const QRectF& area)
{
    QPainterPath path;
    path.addRect(area);
    QColor white(255, 255, 255);
    white.setAlphaF(0.07f);
    PatternCache::instance().fillDots(painter, path, white, 15, 1.6, 7.5, 0);
}

} // namespace zilofa
