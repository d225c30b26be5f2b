/*
 * Works out the lobby's boxes and the order a drag gives from plain sizes and lists, without
 * touching a widget or keeping state between calls. The layouts return boxes in the coordinates of
 * the area they were given, already mirrored for right-to-left, so a caller can place them as they
 * come. Measuring and placing share their arithmetic: wrapHeight and wrapLayout both break lines
 * through wrapLines, and lobbyPanelsLayout takes its width from lobbyPanelWidth. A caller that
 * measures first therefore gets boxes that match what it measured.
 */
#include "ui/components/lobby_geometry.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "ui/theme.h"

namespace zilofa {

std::vector<std::string> seatOrder(const std::vector<Player>& players)
{
    // Pointers are sorted instead of whole players; they point into `players`, which outlives the
    // call.
    std::vector<const Player*> sorted;
    for (const Player& player : players) sorted.push_back(&player);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Player* a, const Player* b) { return a->seat < b->seat; });
    std::vector<std::string> ids;
    for (const Player* player : sorted) ids.push_back(player->id);
    return ids;
}

std::vector<std::string> draggedOrder(std::vector<std::string> order, const std::string& dragged,
                                      const std::string& hovered)
{
    const auto from = std::find(order.begin(), order.end(), dragged);
    const auto over = std::find(order.begin(), order.end(), hovered);
    if (from == order.end() || over == order.end() || from == over) return order;
    // The index is read before the erase shifts the tags behind `from`. With a, b, c, dragging a
    // onto c gives target 2 and the order b, c, a; dragging c onto a gives target 0 and c, a, b.
    // The target is at most the old size minus one, which is the end of the shortened list.
    const auto target = static_cast<std::size_t>(over - order.begin());
    order.erase(from);
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(std::min(target, order.size())), dragged);
    return order;
}

std::optional<std::vector<std::string>> droppedOrder(const std::vector<std::string>& shown,
                                                     const std::vector<std::string>& seats)
{
    if (shown == seats) return std::nullopt;
    return shown;
}

namespace {

// The lines of a wrap: the indexes each line holds.
std::vector<std::vector<std::size_t>> wrapLines(const std::vector<QSizeF>& sizes, double width, double gap)
{
    std::vector<std::vector<std::size_t>> lines;
    double used = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const double w = sizes[i].width();
        // With width 100 and gap 10, three boxes of 40 bring `used` to 40, then 90; the third
        // would need 140, so the lines are {0, 1} and {2}.
        if (lines.empty() || (used > 0 && used + gap + w > width)) {
            lines.emplace_back();
            used = 0;
        }
        used += (used > 0 ? gap : 0) + w;
        lines.back().push_back(i);
    }
    return lines;
}

} // namespace

std::vector<QRectF> wrapLayout(const std::vector<QSizeF>& sizes, double width, double gap,
                               Qt::LayoutDirection direction)
{
    std::vector<QRectF> rects(sizes.size());
    double y = 0;
    for (const auto& line : wrapLines(sizes, width, gap)) {
        double height = 0;
        double x = 0;
        for (std::size_t i : line) {
            const QSizeF size = sizes[i];
            // x runs from the start side in both directions. In a width of 100, a box of 40 at x
            // 50 has its left edge at 50, or at 100 - 50 - 40 = 10 when mirrored.
            const double left = direction == Qt::RightToLeft ? width - x - size.width() : x;
            rects[i] = QRectF(QPointF(left, y), size);
            x += size.width() + gap;
            height = std::max(height, size.height());
        }
        y += height + gap;
    }
    return rects;
}

double wrapHeight(const std::vector<QSizeF>& sizes, double width, double gap)
{
    double y = 0;
    const auto lines = wrapLines(sizes, width, gap);
    for (const auto& line : lines) {
        double height = 0;
        for (std::size_t i : line) height = std::max(height, sizes[i].height());
        y += height;
    }
    // Gaps count only between lines: heights 30 and 20 with gap 10 make 60, and an empty list
    // makes 0.
    if (lines.size() > 1) y += gap * static_cast<double>(lines.size() - 1);
    return y;
}

std::vector<CodeTile> codeTiles(const QString& code)
{
    static constexpr std::array<QRgb, 5> colours{kit::yellow, kit::pink, kit::lime, kit::teal, kit::yellow};
    static constexpr std::array<double, 5> tilts{-4, 3, -2, 4, -3};
    std::vector<CodeTile> tiles;
    for (qsizetype i = 0; i < code.size(); ++i) {
        // The pattern starts over after five characters, so a sixth tile is yellow again with a
        // tilt of -4.
        const auto k = static_cast<std::size_t>(i) % colours.size();
        tiles.push_back({QString(code[i]), QColor(colours[k]), tilts[k]});
    }
    return tiles;
}

TicketLayout ticketLayout(const QSizeF& size, int tileCount, bool hasStub, Qt::LayoutDirection direction)
{
    TicketLayout layout;
    // Room for the shadow (down and to the left) and for the tilt.
    layout.ticket = QRectF(QPointF(0, 0), size).adjusted(9, 5, -5, -9);
    const QRectF& t = layout.ticket;
    const bool rtl = direction == Qt::RightToLeft;
    // A box 400 wide leaves a ticket of 386, so the stub is 116 and the main part 270; the cap of
    // 150 holds from a ticket of 500 on.
    const double stubWidth = hasStub ? std::min(150.0, std::round(t.width() * 0.3)) : 0;
    if (hasStub) {
        layout.stub = rtl ? QRectF(t.left(), t.top(), stubWidth, t.height())
                          : QRectF(t.right() - stubWidth, t.top(), stubWidth, t.height());
        layout.main = rtl ? t.adjusted(stubWidth, 0, 0, 0) : t.adjusted(0, 0, -stubWidth, 0);
    } else {
        layout.main = t;
    }
    const QRectF inner = layout.main.adjusted(16, 12, -16, -14);
    layout.label = QRectF(inner.left(), inner.top(), inner.width(), 24);
    const double tilesTop = layout.label.bottom() + 8;
    const double tilesHeight = std::max(0.0, inner.bottom() - tilesTop);
    const int n = std::max(1, tileCount);
    const double gap = 8;
    // Tiles are square, so the tighter of height and width decides. Five tiles in an inner width
    // of 238 get (238 - 32) / 5 = 41.2 each, if the height allows it.
    const double side = std::max(0.0, std::min(tilesHeight, (inner.width() - gap * (n - 1)) / n));
    const double total = side * n + gap * (n - 1);
    // Codes read left to right on any screen, centred in the ticket's main part.
    double x = inner.center().x() - total / 2;
    for (int i = 0; i < tileCount; ++i) {
        layout.tiles.emplace_back(x, tilesTop + (tilesHeight - side) / 2, side, side);
        x += side + gap;
    }
    return layout;
}

double lobbyPanelWidth(double areaWidth, int count, bool wide)
{
    if (count <= 0) return 0;
    if (!wide) return std::min(areaWidth, kPanelsNarrowMax);
    const double total = std::min(areaWidth, kPanelsWideMax);
    // Two panels in an area of 1300 share 1180 - 28, so each is 576 wide.
    return (total - kPanelsWideGap * (count - 1)) / count;
}

PanelsLayout lobbyPanelsLayout(double areaWidth, const std::vector<double>& heights, bool wide, double narrowGap,
                               Qt::LayoutDirection direction)
{
    PanelsLayout layout;
    const int count = static_cast<int>(heights.size());
    const double w = lobbyPanelWidth(areaWidth, count, wide);
    if (wide) {
        const double total = w * count + kPanelsWideGap * std::max(0, count - 1);
        const double start = (areaWidth - total) / 2;
        for (int i = 0; i < count; ++i) {
            // The first panel stands at the start side.
            const double offset = i * (w + kPanelsWideGap);
            // For those two panels start is 60, which puts them at 60 and 664; right to left the
            // first takes 664 and the second 60.
            const double x = direction == Qt::RightToLeft ? start + total - offset - w : start + offset;
            layout.panels.emplace_back(x, 0, w, heights[static_cast<std::size_t>(i)]);
            layout.height = std::max(layout.height, heights[static_cast<std::size_t>(i)]);
        }
        return layout;
    }
    double y = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0) y += narrowGap;
        layout.panels.emplace_back((areaWidth - w) / 2, y, w, heights[static_cast<std::size_t>(i)]);
        y += heights[static_cast<std::size_t>(i)];
    }
    layout.height = y;
    return layout;
}

} // namespace zilofa
