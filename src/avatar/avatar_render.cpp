/*
 * Turns avatar SVG text into images, keeps them in a shared cache and paints them through a
 * QPainter. paintAvatar fits the view box's shape into the target box, derives the pixel size from
 * the painter's transform, fetches the picture from the cache and draws it. The cache is a list in
 * order of use plus an index of iterators into that list; both change together with the byte total
 * under one mutex. Methods ending in Locked expect the caller to hold that mutex already, and it
 * is not recursive.
 */
#include "avatar/avatar_render.h"

#include <QByteArray>
#include <QPainter>
#include <QStyle>
#include <QSvgRenderer>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>

namespace zilofa {

AvatarCache& AvatarCache::instance()
{
    static AvatarCache cache;
    return cache;
}

std::size_t AvatarCache::KeyHash::operator()(const Key& key) const
{
    // The size is mixed into the text's hash so that one avatar at several sizes spreads over the
    // buckets. Two sizes may still give the same number (1 by 8191 and 2 by 0 both give 16382);
    // that costs only a comparison, as the index compares whole keys.
    const std::size_t text = std::hash<std::string>{}(key.svg);
    return text
           ^ (std::hash<int>{}(key.width * 8191 + key.height) + 0x9e3779b97f4a7c15ULL + (text << 6)
              + (text >> 2));
}

QImage AvatarCache::picture(const std::string& svg, QSize pixels)
{
    Key key{svg, pixels.width(), pixels.height()};
    {
        std::lock_guard lock(m_mutex);
        if (const auto found = m_index.find(key); found != m_index.end()) {
            // splice relinks the node without copying it, so the iterator held in the index stays
            // valid.
            m_entries.splice(m_entries.begin(), m_entries, found->second);
            // The returned QImage shares its pixels with the entry by reference count, so it stays
            // usable after the entry is trimmed.
            return found->second->second;
        }
    }
    const QImage image = renderAvatarSvg(svg, pixels);
    std::lock_guard lock(m_mutex);
    ++m_renders;
    // Another thread may have rendered the same key while the lock was free. Its entry is kept: a
    // second list node would have no index entry of its own, and trimming either node would remove
    // the index entry of both.
    if (const auto found = m_index.find(key); found != m_index.end()) return found->second->second;
    // Null images are not stored, so text that cannot be rendered is tried again on each call.
    if (!image.isNull()) insertLocked(std::move(key), image);
    return image;
}

bool AvatarCache::warm(const std::string& svg, QSize pixels)
{
    // contains does not move the entry, so warming a picture that is already there leaves the
    // order of use as it was.
    if (contains(svg, pixels)) return false;
    picture(svg, pixels);
    return true;
}

bool AvatarCache::contains(const std::string& svg, QSize pixels) const
{
    std::lock_guard lock(m_mutex);
    return m_index.contains(Key{svg, pixels.width(), pixels.height()});
}

void AvatarCache::setCapacity(std::size_t entries)
{
    std::lock_guard lock(m_mutex);
    m_capacity = std::max<std::size_t>(entries, 1);
    trimLocked();
}

std::size_t AvatarCache::capacity() const
{
    std::lock_guard lock(m_mutex);
    return m_capacity;
}

void AvatarCache::setByteBudget(std::size_t bytes)
{
    std::lock_guard lock(m_mutex);
    m_byteBudget = bytes;
    trimLocked();
}

std::size_t AvatarCache::byteBudget() const
{
    std::lock_guard lock(m_mutex);
    return m_byteBudget;
}

std::size_t AvatarCache::size() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

std::size_t AvatarCache::bytes() const
{
    std::lock_guard lock(m_mutex);
    return m_bytes;
}

std::uint64_t AvatarCache::renderCount() const
{
    std::lock_guard lock(m_mutex);
    return m_renders;
}

void AvatarCache::clear()
{
    std::lock_guard lock(m_mutex);
    // The index holds iterators into the list, so both are emptied under the same lock. The render
    // count and the two limits survive.
    m_index.clear();
    m_entries.clear();
    m_bytes = 0;
}

void AvatarCache::insertLocked(Key key, const QImage& image)
{
    // The list copies the key before the next line moves it into the index. Both need one:
    // trimLocked finds the index entry through the key in the list node.
    m_entries.emplace_front(key, image);
    m_index.emplace(std::move(key), m_entries.begin());
    m_bytes += static_cast<std::size_t>(image.sizeInBytes());
    trimLocked();
}

void AvatarCache::trimLocked()
{
    // The newest picture always stays, however large: the caller is about to draw it.
    while (m_entries.size() > 1 && (m_entries.size() > m_capacity || m_bytes > m_byteBudget)) {
        // These names refer into the last node, so the byte total and the index are settled before
        // pop_back destroys it.
        const auto& [key, image] = m_entries.back();
        m_bytes -= static_cast<std::size_t>(image.sizeInBytes());
        m_index.erase(key);
        m_entries.pop_back();
    }
}

void configureAvatarCache()
{
    AvatarCache& cache = AvatarCache::instance();
    // Each limit moves in one direction only, so a larger capacity or a tighter budget set earlier
    // is kept.
    if (cache.capacity() < 600) cache.setCapacity(600);
    if (cache.byteBudget() > kProgramAvatarBytes) cache.setByteBudget(kProgramAvatarBytes);
}

QImage renderAvatarSvg(const std::string& svg, QSize pixels)
{
    if (pixels.isEmpty()) return {};
    // fromRawData borrows the string's memory instead of copying it, so the renderer must not
    // outlive `svg`.
    QSvgRenderer renderer(QByteArray::fromRawData(svg.data(), static_cast<qsizetype>(svg.size())));
    if (!renderer.isValid()) return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels; without the fill, whatever the SVG leaves uncovered
    // would show garbage.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    return image;
}

QRectF avatarViewBoxRect(std::string_view viewBox)
{
    double values[4] = {};
    const char* at = viewBox.data();
    const char* end = viewBox.data() + viewBox.size();
    for (double& value : values) {
        while (at < end && (*at == ' ' || *at == ',')) ++at;
        const auto [next, error] = std::from_chars(at, end, value);
        // The fallback is a recursive call, so kAvatarFullViewBox must itself parse to a positive
        // size or this would not end.
        if (error != std::errc()) return avatarViewBoxRect(kAvatarFullViewBox);
        at = next;
    }
    // Written as a negation so that a NaN size fails too. Callers divide by this width and height.
    if (!(values[2] > 0 && values[3] > 0)) return avatarViewBoxRect(kAvatarFullViewBox);
    return {values[0], values[1], values[2], values[3]};
}

QSize avatarPixelSize(std::string_view viewBox, double exactHeight)
{
    // Zero, negative and NaN heights fail both tests and stay at 1. A height of 100.5 is 12.56
    // steps of 8, which rounds to 13 and gives 104.
    int height = 1;
    if (exactHeight > 96)
        height = std::min(4096, static_cast<int>(std::lround(exactHeight / 8)) * 8);
    else if (exactHeight > 1)
        height = static_cast<int>(std::lround(exactHeight));
    const QRectF box = avatarViewBoxRect(viewBox);
    return {std::max(1, static_cast<int>(std::lround(height * box.width() / box.height()))), height};
}

QRectF avatarFrame(const QRectF& box, std::string_view viewBox, Qt::Alignment alignment)
{
    const QRectF shape = avatarViewBoxRect(viewBox);
    const double scale = std::min(box.width() / shape.width(), box.height() / shape.height());
    // A box with a negative side gives a negative scale; raised to zero it yields an empty frame,
    // which paintAvatar skips.
    const QSizeF size = shape.size() * std::max(scale, 0.0);
    // visualAlignment adds AlignLeft when no horizontal flag is set, so AlignTop alone also goes
    // to the left edge. Without a vertical flag the frame stays centred.
    const Qt::Alignment visual = QStyle::visualAlignment(Qt::LeftToRight, alignment);
    double x = box.left() + (box.width() - size.width()) / 2;
    if (visual & Qt::AlignLeft) x = box.left();
    if (visual & Qt::AlignRight) x = box.right() - size.width();
    double y = box.top() + (box.height() - size.height()) / 2;
    if (alignment & Qt::AlignTop) y = box.top();
    if (alignment & Qt::AlignBottom) y = box.bottom() - size.height();
    return {QPointF(x, y), size};
}

void paintAvatar(QPainter& painter, const QRectF& box, Avatar avatar, std::string_view viewBox,
                 Qt::Alignment alignment)
{
    const QRectF frame = avatarFrame(box, viewBox, alignment);
    if (frame.isEmpty()) return;
    // The device transform already carries the device's pixel ratio.
    const double scale = std::sqrt(std::abs(painter.deviceTransform().determinant()));
    // `scale` is the geometric mean of the two axis scales and does not change with rotation or
    // mirroring. A frame 100 high at scale 1.5 covers 150 device pixels but gets a picture of 152,
    // so it is drawn filtered.
    const QSize pixels = avatarPixelSize(viewBox, frame.height() * scale);
    const QImage image = AvatarCache::instance().picture(avatarSvg(safeAvatar(avatar), viewBox), pixels);
    if (image.isNull()) return;
    // A picture drawn at its own size on a straight painter is copied pixel for pixel; anything scaled or
    // turned (scenes tilt their avatars) is filtered.
    const bool exact = std::abs(frame.height() * scale - pixels.height()) < 0.01
                       && painter.deviceTransform().type() <= QTransform::TxScale;
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    if (!exact) painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(frame, image);
    // The hint is switched off only if it was switched on here, so the caller's own setting
    // survives.
    if (!exact && !smooth) painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

} // namespace zilofa
