#include "ui/components/row_turn.h"

#include <QCoreApplication>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Two lines mixed pixel by pixel, `t` of 256 parts towards `b`: four pixels at a time where the
// processor has SSE2 (the same sums as mix(), in 16-bit lanes).
void mixLines(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out, int count, std::uint32_t t)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i towards = _mm_set1_epi16(static_cast<short>(t));
    const __m128i from = _mm_set1_epi16(static_cast<short>(256 - t));
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= count; x += 4) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        const __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), from),
                                          _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), towards));
        const __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), from),
                                           _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), towards));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_packus_epi16(_mm_srli_epi16(low, 8), _mm_srli_epi16(high, 8)));
    }
#endif
    for (; x < count; ++x) out[x] = mix(a[x], b[x], t);
}

// Positions along a line in 16.16 fixed point: the pixel is the whole part, the mix its top 8 bits.
constexpr double kFixed = 65536.0;

// Whether the mapping keeps every horizontal line horizontal: a picture's row lands on one device row,
// whatever its column.
bool keepsRowsLevel(const QTransform& m)
{
    const double size = std::max(std::abs(m.m11()), std::abs(m.m22()));
    return std::abs(m.m12()) <= 1e-9 * size && std::abs(m.m13()) <= 1e-12 && std::abs(m.m11()) > 1e-9;
}

// Where the picture lands on the device within `within`, when the mapping can be taken at all.
std::optional<QRect> turnedBounds(const QImage& picture, const QTransform& m, const QRect& within)
{
    if (picture.isNull() || picture.format() != QImage::Format_ARGB32_Premultiplied || !keepsRowsLevel(m))
        return std::nullopt;
    // Both edges of the picture in front of the eye, or the picture is not shown at all.
    if (m.m33() <= 0 || m.m23() * picture.height() + m.m33() <= 0) return std::nullopt;
    const QRect bounds = m.mapRect(QRectF(0, 0, picture.width(), picture.height())).toAlignedRect() & within;
    if (bounds.isEmpty()) return std::nullopt;
    return bounds;
}

// Resamples the picture into `out`, whose pixels are the device pixels of `bounds`. Every pixel of
// `out` is written (clear where the picture does not reach), so its memory may hold anything before.
void turnInto(const QImage& picture, const QTransform& m, const QRect& bounds, QImage& out)
{
    const int width = picture.width();
    const int height = picture.height();
    // The mixed line, with a transparent pixel before and after it so that sampling needs no checks.
    std::vector<std::uint32_t> padded(static_cast<std::size_t>(width) + 2, 0);
    std::uint32_t* line = padded.data() + 1;
    for (int row = 0; row < bounds.height(); ++row) {
        auto* target = reinterpret_cast<std::uint32_t*>(out.scanLine(row));
        const auto clear = [&](int from, int to) {
            if (to > from) std::fill(target + from, target + to, 0u);
        };
        // The picture's row under this device row's centre (Y = (m22 v + m32) / (m23 v + m33)).
        const double y = bounds.top() + row + 0.5;
        const double v = (m.m32() - y * m.m33()) / (y * m.m23() - m.m22());
        if (!(v >= 0 && v <= height)) {
            clear(0, bounds.width());
            continue;
        }
        const double w = m.m23() * v + m.m33();
        // Between two rows of pixels: mixed into one line first, which is then stretched sideways.
        const auto sv = static_cast<std::int64_t>(std::floor((v - 0.5) * kFixed));
        const int y0 = static_cast<int>(sv >> 16);
        const auto ty = static_cast<std::uint32_t>((sv >> 8) & 0xFF);
        const auto* above = y0 >= 0 ? reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y0)) : nullptr;
        const auto* below =
            y0 + 1 < height ? reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y0 + 1)) : nullptr;
        if (above && below)
            mixLines(above, below, line, width, ty);
        else
            for (int x = 0; x < width; ++x)
                line[x] = above ? mix(above[x], 0, ty) : mix(0, below[x], ty);

        // u = a X + b along the device row.
        const double a = w / m.m11();
        const double b = -(m.m21() * v + m.m31()) / m.m11();
        double from = (0 - b) / a;
        double to = (width - b) / a;
        if (from > to) std::swap(from, to);
        const int first = std::max(0, static_cast<int>(std::ceil(from - 0.5 - bounds.left())));
        const int last = std::min(bounds.width() - 1, static_cast<int>(std::floor(to - 0.5 - bounds.left())));
        clear(0, std::min(first, bounds.width()));
        clear(std::max(last + 1, 0), bounds.width());
        auto su = static_cast<std::int64_t>(std::floor((a * (bounds.left() + first + 0.5) + b - 0.5) * kFixed));
        const auto step = static_cast<std::int64_t>(std::llround(a * kFixed));
        // From the first to the last column, su stays within [-0.5, width - 0.5] pixels: its two
        // neighbours are within the padded line.
        for (int column = first; column <= last; ++column, su += step) {
            const auto x0 = static_cast<std::ptrdiff_t>(su >> 16);
            const std::uint32_t* at = line + std::clamp<std::ptrdiff_t>(x0, -1, width - 1);
            target[column] = mix(at[0], at[1], static_cast<std::uint32_t>((su >> 8) & 0xFF));
        }
    }
}

// A picture of `size` over the memory of `keep`, which grows when it is too small. Rows flip every
// frame for over a second: a new picture each frame would meet fresh pages of memory every time. A
// turning row's picture grows as the row comes flat, so the memory is taken with room to spare, for
// the whole of the drawing (`room`) and a quarter more.
QImage reusedPicture(QImage& keep, const QSize& size, const QSize& room)
{
    if (keep.width() < size.width() || keep.height() < size.height())
        keep = QImage(size.expandedTo(keep.size()).expandedTo(room * 1.25), QImage::Format_ARGB32_Premultiplied);
    return QImage(keep.bits(), size.width(), size.height(), keep.bytesPerLine(),
                  QImage::Format_ARGB32_Premultiplied);
}

} // namespace

std::vector<bool> paintTurnedPictures(QPainter& painter, const std::vector<RowTurn>& turns, const QRectF& visible)
{
    std::vector<bool> painted(turns.size(), false);
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return painted;
    const QRect within = device.mapRect(visible).toAlignedRect();

    struct Job {
        std::size_t index;
        QImage drawing;
        QTransform toDevice;
        QRect bounds;
        QImage result;
    };
    // The pictures of the turned rows are kept from frame to frame for the widgets' thread; a painter
    // on any other thread has pictures of its own, for this call only. They are held for good: no more
    // than the rows that turn at once (four or five of a stagger), each the size of a row on the screen.
    static std::vector<QImage> keptForWidgets;
    std::vector<QImage> ownPictures;
    std::vector<QImage>& kept =
        QThread::currentThread() == QCoreApplication::instance()->thread() ? keptForWidgets : ownPictures;
    std::vector<Job> jobs;
    for (std::size_t i = 0; i < turns.size(); ++i) {
        const RowTurn& t = turns[i];
        const double scale = t.picture.devicePixelRatio();
        if (scale <= 0 || t.picture.format() != QImage::Format_ARGB32_Premultiplied) continue;
        // Only the part of the picture that holds the drawing is turned: the rest is clear.
        const QRect part = QRectF((t.content.topLeft() - t.area.topLeft()) * scale, t.content.size() * scale)
                               .toAlignedRect()
                               .intersected(t.picture.rect());
        const QTransform toDevice = QTransform::fromTranslate(part.left(), part.top())
                                    * QTransform(1 / scale, 0, 0, 1 / scale, t.area.left(), t.area.top()) * t.turn
                                    * device;
        if (!keepsRowsLevel(toDevice)) continue;
        painted[i] = true;
        if (part.isEmpty()) continue;
        const QImage drawing(t.picture.constScanLine(part.top()) + static_cast<std::ptrdiff_t>(part.left()) * 4,
                             part.width(), part.height(), t.picture.bytesPerLine(),
                             QImage::Format_ARGB32_Premultiplied);
        const std::optional<QRect> bounds = turnedBounds(drawing, toDevice, within);
        if (!bounds) continue;
        if (kept.size() <= jobs.size()) kept.resize(jobs.size() + 1);
        const QSize room = device.mapRect(t.content).toAlignedRect().size();
        jobs.push_back({i, drawing, toDevice, *bounds, reusedPicture(kept[jobs.size()], bounds->size(), room)});
    }

    // Both threads take the next picture until none is left; each writes only its own results.
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t j = next++; j < jobs.size(); j = next++)
            turnInto(jobs[j].drawing, jobs[j].toDevice, jobs[j].bounds, jobs[j].result);
    };
    QThreadPool* pool = QThreadPool::globalInstance();
    QSemaphore done;
    const bool shared = jobs.size() > 1 && !pool->contains(QThread::currentThread()) && pool->tryStart([&] {
        work();
        done.release();
    });
    work();
    if (shared) done.acquire();

    for (const Job& job : jobs)
        painted[job.index] =
            copyToDevice(painter, job.bounds.topLeft(), job.result, job.result.rect(), painter.opacity());
    return painted;
}

} // namespace zilofa
