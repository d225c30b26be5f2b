// The lobby's plain functions: the order a drag produces, the wrap of tags, the ticket and the panels.

#include <gtest/gtest.h>

#include "ui/components/lobby_geometry.h"
#include "ui/theme.h"

using namespace zilofa;

namespace {

using Ids = std::vector<std::string>;

// Sets only the id and the seat, the two things these ordering checks need.
Player seated(const char* id, int seat)
{
    Player player;
    player.id = id;
    player.seat = seat;
    return player;
}

} // namespace

TEST(DragOrder, SeatsThenMovesThenDrops)
{
    // The input is deliberately out of order, so returning it unchanged would fail.
    EXPECT_EQ(seatOrder({seated("c", 3), seated("a", 1), seated("b", 2)}), (Ids{"a", "b", "c"}));
    EXPECT_EQ(seatOrder({seated("x", 2), seated("y", 2), seated("z", 1)}), (Ids{"z", "x", "y"}))
        << "equal seats keep their order";

    struct Case {
        const char* name;
        Ids order;
        const char* dragged;
        const char* hovered;
        Ids expected;
    };
    // The dragged tag takes the index the hovered one had, and the tags between shift by one.
    // Dragging a onto c in a b c d puts a at index 2, giving b c a d; dragging d onto b puts d at
    // index 1, giving a d b c. An id that is not in the list leaves the order unchanged.
    const Case cases[] = {
        {"forward onto a later tag", {"a", "b", "c", "d"}, "a", "c", {"b", "c", "a", "d"}},
        {"backward onto an earlier tag", {"a", "b", "c", "d"}, "d", "b", {"a", "d", "b", "c"}},
        {"onto the neighbour", {"a", "b", "c"}, "b", "c", {"a", "c", "b"}},
        {"onto the last", {"a", "b", "c"}, "a", "c", {"b", "c", "a"}},
        {"onto itself", {"a", "b", "c"}, "b", "b", {"a", "b", "c"}},
        {"an unknown hovered id", {"a", "b"}, "a", "q", {"a", "b"}},
        {"an unknown dragged id", {"a", "b"}, "q", "a", {"a", "b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(draggedOrder(c.order, c.dragged, c.hovered), c.expected) << c.name;

    // The first argument is the order on screen, the second the seats before the drag. An empty
    // result means nothing changed, so the caller has nothing to send.
    EXPECT_EQ(droppedOrder({"a", "b", "c"}, {"a", "b", "c"}), std::nullopt) << "dropped where it started";
    EXPECT_EQ(droppedOrder({"b", "a", "c"}, {"a", "b", "c"}), (Ids{"b", "a", "c"}));
    // Dragged there and back again over the tags on the way: nothing to send.
    const Ids there = draggedOrder({"a", "b", "c"}, "a", "c");
    ASSERT_EQ(there, (Ids{"b", "c", "a"}));
    // From b c a, dragging a onto b gives it index 0 and so a b c again. The result is compared
    // with the seats, not with the path of the drag.
    EXPECT_EQ(droppedOrder(draggedOrder(there, "a", "b"), {"a", "b", "c"}), std::nullopt);
}

TEST(TagWrapLayout, LinesFromTheStartSideTenApart)
{
    const std::vector<QSizeF> sizes{{100, 40}, {120, 40}, {90, 46}, {300, 40}};
    // The arguments after the sizes are the line width, 240, and the gap, 10, which serves both
    // between tags and between lines.
    const auto rects = wrapLayout(sizes, 240, 10, Qt::RightToLeft);
    // Line one: the first two (100 + 10 + 120 = 230 <= 240), from the right.
    EXPECT_EQ(rects[0], QRectF(140, 0, 100, 40));
    // The first tag ends at the right edge, 240 - 100 = 140. The second ends one gap before it, at
    // 130, and so starts at 130 - 120 = 10.
    EXPECT_EQ(rects[1], QRectF(10, 0, 120, 40));
    // Line two: the third; the fourth does not fit beside it and is wider than the line: a line of its own.
    EXPECT_EQ(rects[2], QRectF(150, 50, 90, 46));
    // Top is 40 + 10 + 46 + 10 = 106, since a line is as tall as its tallest tag. The tag is still
    // aligned to the right edge, so its extra width runs out on the left: 240 - 300 = -60.
    EXPECT_EQ(rects[3], QRectF(-60, 106, 300, 40));
    EXPECT_DOUBLE_EQ(wrapHeight(sizes, 240, 10), 40 + 10 + 46 + 10 + 40);
    EXPECT_DOUBLE_EQ(wrapHeight({}, 240, 10), 0);
    // From the left the second tag follows the first and the gap: 100 + 10 = 110.
    EXPECT_EQ(wrapLayout(sizes, 240, 10, Qt::LeftToRight)[1], QRectF(110, 0, 120, 40));
}

TEST(RoomTicketLayout, TilesReadLeftToRightInTheirColours)
{
    const auto tiles = codeTiles(QStringLiteral("01234"));
    ASSERT_EQ(tiles.size(), 5u);
    // Four colours go round, so the fifth tile is yellow again, while its tilt is a value of its
    // own, -3 and not the first tile's -4.
    const QRgb colours[] = {kit::yellow, kit::pink, kit::lime, kit::teal, kit::yellow};
    const double tilts[] = {-4, 3, -2, 4, -3};
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(tiles[i].text, QString(QChar(u'0' + static_cast<char16_t>(i))));
        EXPECT_EQ(tiles[i].colour.rgba(), colours[i]);
        EXPECT_DOUBLE_EQ(tiles[i].tilt, tilts[i]);
    }
    EXPECT_EQ(codeTiles(QString::fromUtf8("\u2014")).size(), 1u) << "no code: one tile with the dash";

    // A code reads left to right in both directions, so the tile order must not flip with the
    // layout; only the stub changes sides.
    for (Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
        const TicketLayout layout = ticketLayout(QSizeF(420, 132), 5, true, direction);
        ASSERT_EQ(layout.tiles.size(), 5u);
        for (std::size_t i = 1; i < 5; ++i) EXPECT_GT(layout.tiles[i].left(), layout.tiles[i - 1].right());
        ASSERT_TRUE(layout.stub.has_value());
        EXPECT_FALSE(layout.stub->intersects(layout.main));
        // The stub stands at the end side: left in a right-to-left lobby.
        if (direction == Qt::RightToLeft)
            EXPECT_LT(layout.stub->center().x(), layout.main.center().x());
        else
            EXPECT_GT(layout.stub->center().x(), layout.main.center().x());
        for (const QRectF& tile : layout.tiles) EXPECT_TRUE(layout.main.contains(tile));
    }
    // With the stub switched off the layout returns none, instead of an empty rectangle.
    EXPECT_FALSE(ticketLayout(QSizeF(420, 132), 5, false, Qt::RightToLeft).stub.has_value());
}

TEST(LobbyPanelsLayout, StackedWhenNarrowSideBySideWhenWide)
{
    // The panels' heights come in from the caller. The second starts at 200 + 20 = 220 and the
    // total is 220 + 150 = 370.
    const PanelsLayout narrow = lobbyPanelsLayout(400, {200, 150}, false, 20, Qt::RightToLeft);
    EXPECT_EQ(narrow.panels[0], QRectF(0, 0, 400, 200));
    EXPECT_EQ(narrow.panels[1], QRectF(0, 220, 400, 150));
    EXPECT_DOUBLE_EQ(narrow.height, 370);
    // The stack is capped and centred: (800 - 560) / 2 = 120 on each side.
    const PanelsLayout centred = lobbyPanelsLayout(800, {200, 150}, false, 20, Qt::RightToLeft);
    EXPECT_DOUBLE_EQ(centred.panels[0].width(), 560) << "at most 560 wide";
    EXPECT_DOUBLE_EQ(centred.panels[0].left(), 120);

    // Side by side, each panel is (1180 - 28) / 2 = 576 wide. The second covers 110 to 686 and the
    // first starts at 714. The 20 passed in is the stacking gap and plays no part here.
    const PanelsLayout wide = lobbyPanelsLayout(1400, {300, 420}, true, 20, Qt::RightToLeft);
    EXPECT_DOUBLE_EQ(wide.panels[0].width(), (1180 - 28) / 2.0) << "within 1180";
    EXPECT_DOUBLE_EQ(wide.panels[0].left() - wide.panels[1].right(), 28) << "28 apart, the first at the right";
    EXPECT_DOUBLE_EQ(wide.panels[1].left(), (1400 - 1180) / 2.0);
    EXPECT_DOUBLE_EQ(wide.panels[0].top(), wide.panels[1].top());
    // The row is as high as its taller panel, 420.
    EXPECT_DOUBLE_EQ(wide.height, 420);
}
