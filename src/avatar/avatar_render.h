#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "avatar/avatar_kit.h"

class QPainter;

namespace zilofa {

// Avatar pictures rasterised once per SVG text and pixel size and shared by every screen.
//
// Pictures are QImages rather than pixmaps, and every access takes a lock, because television scenes
// paint their frames on a pool thread (paintOnOneThread) while the phone screens paint on the loop's
// thread. Rendering happens outside the lock, so a scene never waits for another thread's render.
//
// The cache forgets the least recently used pictures beyond its capacity in entries, and beyond a
// budget in bytes: six hundred pictures are nothing at tag size but several hundred megabytes at the
// size of a television scene.
class AvatarCache {
public:
    static AvatarCache& instance();

    // The picture of the SVG text, `pixels` in size; rendered on first use. Null for text that is not
    // an SVG picture.
    QImage picture(const std::string& svg, QSize pixels);
    // Renders the picture into the cache only when it is not there yet; true when it rendered.
    bool warm(const std::string& svg, QSize pixels);
    bool contains(const std::string& svg, QSize pixels) const;

    void setCapacity(std::size_t entries);
    std::size_t capacity() const;
    void setByteBudget(std::size_t bytes);
    std::size_t byteBudget() const;
    std::size_t size() const;
    std::size_t bytes() const;
    // Pictures rendered since the program started (a warm cache renders none).
    std::uint64_t renderCount() const;
    void clear();

private:
    struct Key {
        std::string svg;
        int width = 0;
        int height = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    using Entries = std::list<std::pair<Key, QImage>>;

    void insertLocked(Key key, const QImage& image);
    void trimLocked();

    mutable std::mutex m_mutex;
    Entries m_entries; // most recently used first
    std::unordered_map<Key, Entries::iterator, KeyHash> m_index;
    std::size_t m_capacity = 100;
    std::size_t m_byteBudget = std::size_t{256} << 20;
    std::size_t m_bytes = 0;
    std::uint64_t m_renders = 0;
};

// Raises the shared cache to at least 600 pictures and holds its bytes to at most 64 MB; called once
// at the start of the big-screen program, whose scenes draw avatars a megabyte each and which has to
// stay small in memory through a whole game.
inline constexpr std::size_t kProgramAvatarBytes = std::size_t{64} << 20;
void configureAvatarCache();

// Renders SVG text into a new transparent image of that size (no cache).
QImage renderAvatarSvg(const std::string& svg, QSize pixels);

// The view box as a rectangle ("x y width height"); the full view box when the text is not one.
QRectF avatarViewBoxRect(std::string_view viewBox);

// The pixel size a picture of the view box is rendered at to be drawn `exactHeight` device pixels high.
// Small pictures keep their exact height so tags stay crisp; above 96 pixels heights round to steps of 8,
// so an avatar that grows and shrinks in a scene reuses a few pictures instead of rendering every frame.
QSize avatarPixelSize(std::string_view viewBox, double exactHeight);

// The largest rectangle of the view box's shape inside `box`, placed by the alignment (read left to
// right: avatars never mirror).
QRectF avatarFrame(const QRectF& box, std::string_view viewBox, Qt::Alignment alignment = Qt::AlignCenter);

// Draws the safe avatar from the shared cache into `box` (kept to the view box's shape), at the pixel
// size the painter's transform and device call for. Safe on any thread.
void paintAvatar(QPainter& painter, const QRectF& box, Avatar avatar,
                 std::string_view viewBox = kAvatarFullViewBox, Qt::Alignment alignment = Qt::AlignCenter);

} // namespace zilofa
