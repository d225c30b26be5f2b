#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "game/models.h"

namespace zilofa {

// The lobby's geometry and the order a drag produces, as plain functions.

// ---- Drag to reorder ----

// The players' ids by seat (ties keep the given order).
std::vector<std::string> seatOrder(const std::vector<Player>& players);
// While a tag is dragged over another, the dragged id leaves its place and goes in at the hovered
// tag's index. Unknown ids leave the order as it is.
std::vector<std::string> draggedOrder(std::vector<std::string> order, const std::string& dragged,
                                      const std::string& hovered);
// What a drop sends to the host's reorder: the shown order when it differs from the seat order,
// nothing otherwise.
std::optional<std::vector<std::string>> droppedOrder(const std::vector<std::string>& shown,
                                                     const std::vector<std::string>& seats);

// A tag is picked up after a long press.
inline constexpr int kLongPressMs = 350;

// ---- Wrap of tags ----

// Boxes of the given sizes flowing in lines from the start side, `gap` apart both ways; a box wider
// than the width gets a line of its own.
std::vector<QRectF> wrapLayout(const std::vector<QSizeF>& sizes, double width, double gap,
                               Qt::LayoutDirection direction);
double wrapHeight(const std::vector<QSizeF>& sizes, double width, double gap);

// ---- Room ticket ----

struct CodeTile {
    QString text;
    QColor colour;
    double tilt = 0; // degrees
};
// One tile per character of the code, in reading order left to right: yellow, pink, lime, teal,
// yellow, each tilted its own way.
std::vector<CodeTile> codeTiles(const QString& code);

struct TicketLayout {
    QRectF ticket;                // the whole cream ticket
    QRectF main;                  // name, label and tiles
    std::optional<QRectF> stub;   // the QR stub behind the perforation
    QRectF label;                 // the line with the room name
    std::vector<QRectF> tiles;    // left to right
};
// The ticket in its box (room kept for its shadow and tilt). The stub sits at the end side.
TicketLayout ticketLayout(const QSizeF& size, int tileCount, bool hasStub, Qt::LayoutDirection direction);

// ---- Panels ----

// Wide screens put the team panels side by side 28 apart within 1180; narrow ones stack them within
// 560. The panels' boxes in the area for the given heights (a panel's height depends on its width:
// `heightFor` answers it).
struct PanelsLayout {
    std::vector<QRectF> panels;
    double height = 0;
};
inline constexpr double kPanelsWideGap = 28;
inline constexpr double kPanelsWideMax = 1180;
inline constexpr double kPanelsNarrowMax = 560;
double lobbyPanelWidth(double areaWidth, int count, bool wide);
PanelsLayout lobbyPanelsLayout(double areaWidth, const std::vector<double>& heights, bool wide, double narrowGap,
                               Qt::LayoutDirection direction);

} // namespace zilofa
