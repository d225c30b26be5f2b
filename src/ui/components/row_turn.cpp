#include "ui/components/row_turn.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ui/kit/cached_paint.h"

namespace zilofa {

namespace {

// Two premultiplied pixels mixed, `t` of 256 parts towards `b`.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t t)
{
    const std::uint32_t s = 256 - t;
    const std::uint32_t rb = (((a & 0x00FF00FFu) * s + (b & 0x00FF00FFu) * t) >> 8) & 0x00FF00FFu;
    const std::uint32_t ag = (((a >> 8) & 0x00FF00FFu) * s + ((b >> 8) & 0x00FF00FFu) * t) & 0xFF00FF00u;
    return rb | ag;
}

// Positions along a line in 16.16 fixed point: the pixel is the whole part, the mix its top 8 bits.
constexpr double kFixed = 65536.0;

} // namespace

bool keepsRowsLevel(const QTransform& m)
{
    // A picture's row lands on one device row, whatever its column.
    const double size = std::max(std::abs(m.m11()), std::abs(m.m22()));
    return std::abs(m.m12()) <= 1e-9 * size && std::abs(m.m13()) <= 1e-12 && std::abs(m.m11()) > 1e-9;
}

std::optional<TurnedPicture> turnPicture(const QImage& picture, const QTransform& m, const QRect& within)
{
    if (picture.isNull() || picture.format() != QImage::Format_ARGB32_Premultiplied || !keepsRowsLevel(m))
        return std::nullopt;
    const int width = picture.width();
    const int height = picture.height();
    // Both edges of the picture in front of the eye, or the picture is not shown at all.
    if (m.m33() <= 0 || m.m23() * height + m.m33() <= 0) return std::nullopt;
    const QRect bounds = m.mapRect(QRectF(0, 0, width, height)).toAlignedRect() & within;
    if (bounds.isEmpty()) return std::nullopt;

    TurnedPicture turned{QImage(bounds.size(), QImage::Format_ARGB32_Premultiplied), bounds.topLeft()};
    turned.image.fill(Qt::transparent);
    std::vector<std::uint32_t> line(static_cast<std::size_t>(width) + 1, 0);
    for (int row = 0; row < bounds.height(); ++row) {
        // The picture's row under this device row's centre (Y = (m22 v + m32) / (m23 v + m33)).
        const double y = bounds.top() + row + 0.5;
        const double v = (m.m32() - y * m.m33()) / (y * m.m23() - m.m22());
        if (!(v >= 0 && v <= height)) continue;
        const double w = m.m23() * v + m.m33();
        // Between two rows of pixels: mixed into one line first, which is then stretched sideways.
        const auto sv = static_cast<std::int64_t>(std::floor((v - 0.5) * kFixed));
        const int y0 = static_cast<int>(sv >> 16);
        const auto ty = static_cast<std::uint32_t>((sv >> 8) & 0xFF);
        const auto* above = y0 >= 0 ? reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y0)) : nullptr;
        const auto* below =
            y0 + 1 < height ? reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y0 + 1)) : nullptr;
        if (above && below)
            for (int x = 0; x < width; ++x) line[static_cast<std::size_t>(x)] = mix(above[x], below[x], ty);
        else
            for (int x = 0; x < width; ++x)
                line[static_cast<std::size_t>(x)] = above ? mix(above[x], 0, ty) : mix(0, below[x], ty);

        // u = a X + b along the device row.
        const double a = w / m.m11();
        const double b = -(m.m21() * v + m.m31()) / m.m11();
        double from = (0 - b) / a;
        double to = (width - b) / a;
        if (from > to) std::swap(from, to);
        const int first = std::max(0, static_cast<int>(std::ceil(from - 0.5 - bounds.left())));
        const int last = std::min(bounds.width() - 1, static_cast<int>(std::floor(to - 0.5 - bounds.left())));
        auto* out = reinterpret_cast<std::uint32_t*>(turned.image.scanLine(row));
        auto su = static_cast<std::int64_t>(std::floor((a * (bounds.left() + first + 0.5) + b - 0.5) * kFixed));
        const auto step = static_cast<std::int64_t>(std::llround(a * kFixed));
        for (int column = first; column <= last; ++column, su += step) {
            const int x0 = static_cast<int>(su >> 16);
            const std::uint32_t left = x0 >= 0 && x0 < width ? line[static_cast<std::size_t>(x0)] : 0;
            const std::uint32_t right = x0 + 1 >= 0 && x0 + 1 < width ? line[static_cast<std::size_t>(x0 + 1)] : 0;
            out[column] = mix(left, right, static_cast<std::uint32_t>((su >> 8) & 0xFF));
        }
    }
    return turned;
}

bool paintTurnedPicture(QPainter& painter, const QImage& picture, const QRectF& area, const QTransform& turn,
                        const QRectF& visible)
{
    const QTransform device = painter.deviceTransform();
    const double scale = picture.devicePixelRatio();
    if (device.type() > QTransform::TxScale || scale <= 0 || picture.format() != QImage::Format_ARGB32_Premultiplied
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QTransform toDevice = QTransform(1 / scale, 0, 0, 1 / scale, area.left(), area.top()) * turn * device;
    if (!keepsRowsLevel(toDevice)) return false;
    // Edge on, or out of sight: nothing to paint.
    const std::optional<TurnedPicture> turned = turnPicture(picture, toDevice, device.mapRect(visible).toAlignedRect());
    if (!turned) return true;
    return copyToDevice(painter, turned->origin, turned->image, turned->image.rect(), painter.opacity());
}

} // namespace zilofa
