#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <functional>
#include <optional>

#include "ui/show/css_motion.h"

class QPainter;

namespace zilofa {

// The colour through a colour matrix.
QColor applyColorMatrix(const ColorMatrix& matrix, const QColor& colour);

// Pre-renders pattern tiles once per key and paints them as repeating images, so striped and dotted
// surfaces cost a texture fill per frame instead of hundreds of shapes. Tiles are rendered at the
// painter's resolution (device pixels a unit, its device's pixel ratio included, clamped to 1..6; 3
// when unknown).
class PatternCache {
public:
    static PatternCache& instance();

    static double resolutionOf(const QPainter& painter);

    // Ink bands `width` wide every `period` across the direction `angle` (degrees), in the colour.
    // The pattern is anchored at the painter's origin moved by `shift` to the right.
    void fillStripes(QPainter& painter, const QPainterPath& area, const QColor& colour, double angle,
                     double shift, double period = 44, double width = 16);
    // A grid of dots `pitch` apart, the first at (offset, offset), moved by `shift` to the right.
    void fillDots(QPainter& painter, const QPainterPath& area, const QColor& colour, double pitch,
                  double radius, double offset, double shift);

    // One opaque tile holding a fill, bands and dots, repeating with both; null when the common repeat
    // would be too large (the painter then draws the layers one by one).
    const QImage& surfaceTile(const QColor& fill, const QColor& stripes, double angle, double period,
                              double width, const QColor& dots, double pitch, double radius, double offset,
                              double resolution);

    std::size_t tileCount() const { return static_cast<std::size_t>(m_tiles.size()); }
    void clear() { m_tiles.clear(); }

private:
    const QImage& stripeTile(const QColor& colour, double angle, double period, double width,
                             double resolution);
    const QImage& dotTile(const QColor& colour, double pitch, double radius, double offset,
                          double resolution);

    // The tile under the key, made on first use.
    const QImage& cached(const QString& key, const std::function<QImage()>& make);

    QHash<QString, QImage> m_tiles;
};

// The kit's striped surface: the colour, then ink stripes 16 wide every 44 at the angle and the stripe
// opacity, then a grid of ink dots (radius 1.75, every 16, from 8) at the dot opacity, both moved
// right by the shift. With a colour matrix every colour goes through it first.
struct StripesPainter {
    QColor colour;
    double angle = -66;
    double shift = 0;
    double dotOpacity = 0.16;
    double stripeOpacity = 0.11;
    std::optional<ColorMatrix> colorMatrix;

    void paint(QPainter& painter, const QRectF& area) const;
    void paint(QPainter& painter, const QPainterPath& area) const;
};

// The stage's faint grid of white dots (7 %, radius 1.6, every 15, from 7.5).
struct StageDots {
    static void paint(QPainter& painter, const QRectF& area);
};

} // namespace zilofa
