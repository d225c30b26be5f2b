/*
 * Builds SVG elements as strings, which callers join with + to stack them, later ones painted on
 * top. Path builders such as star, heart and cardPanel compute only the path data and pass it to
 * shape or line, which add fill and stroke. Coordinates go through num, so the text stays short.
 * No function keeps state between calls.
 */
#include "avatar/avatar_art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace zilofa::avatar_art {

namespace {

constexpr double kCardLeft = 52;
constexpr double kCardRight = 148;
constexpr double kCardBottom = 176;
constexpr double kCorner = 18;

// The card's bottom edge at x: flat in the middle, on the corner's curve near the sides.
double cardBottomAt(double x)
{
    // How far x has entered a corner, 0 on the flat part. At x = 60 it is 52 + 18 - 60 = 10, so
    // the edge lies at 158 + sqrt(324 - 100), about 172.97; at x = 100 it is the full 176.
    const double fromCorner = std::max({0.0, kCardLeft + kCorner - x, x - (kCardRight - kCorner)});
    // The clamp keeps the square root's argument from going negative when x lies outside the card.
    const double inCorner = std::min(fromCorner, kCorner);
    return kCardBottom - kCorner + std::sqrt(kCorner * kCorner - inCorner * inCorner);
}

std::string stroked(std::string_view fill, double width)
{
    // The leading space separates these attributes from whatever the caller wrote before them.
    std::string attributes = R"( fill=")" + std::string(fill) + '"';
    if (width > 0)
        attributes += R"( stroke="#140626" stroke-width=")" + num(width) + R"(" stroke-linejoin="round")";
    return attributes;
}

} // namespace

std::string num(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string result = text;
    while (result.back() == '0') result.pop_back();
    // The decimal point stops the zero trimming, so 100 goes from "100.00" to "100." to "100" and
    // keeps its own zeros.
    if (result.back() == '.') result.pop_back();
    // A tiny negative such as -0.001 prints as "-0.00" and trims to "-0", hence the last check.
    return result == "-0" ? "0" : result;
}

std::string line(std::string_view d, double width)
{
    return line(d, kInk, width);
}

std::string line(std::string_view d, std::string_view colour, double width)
{
    return R"(<path d=")" + std::string(d) + R"(" fill="none" stroke=")" + std::string(colour)
           + R"(" stroke-width=")" + num(width) + R"(" stroke-linecap="round" stroke-linejoin="round"/>)";
}

std::string outlinedLine(std::string_view d, std::string_view colour, double width)
{
    // The extra 7 leaves 3.5 units of ink showing on each side of the coloured stroke.
    return line(d, kInk, width + 7) + line(d, colour, width);
}

std::string shape(std::string_view d, std::string_view fill, double width)
{
    return R"(<path d=")" + std::string(d) + '"' + stroked(fill, width) + "/>";
}

std::string circle(double cx, double cy, double r, std::string_view fill, double width)
{
    return R"(<circle cx=")" + num(cx) + R"(" cy=")" + num(cy) + R"(" r=")" + num(r) + '"'
           + stroked(fill, width) + "/>";
}

std::string ellipse(double cx, double cy, double rx, double ry, std::string_view fill, double width)
{
    return R"(<ellipse cx=")" + num(cx) + R"(" cy=")" + num(cy) + R"(" rx=")" + num(rx) + R"(" ry=")"
           + num(ry) + '"' + stroked(fill, width) + "/>";
}

std::string rect(double x, double y, double w, double h, double radius, std::string_view fill, double width)
{
    std::string svg = R"(<rect x=")" + num(x) + R"(" y=")" + num(y) + R"(" width=")" + num(w)
                      + R"(" height=")" + num(h) + '"';
    if (radius > 0) svg += R"( rx=")" + num(radius) + '"';
    return svg + stroked(fill, width) + "/>";
}

std::string lowerCard(double top, std::string_view fill)
{
    return cardPanel(top, kCardLeft, kCardRight, fill);
}

std::string cardPanel(double top, double x0, double x1, std::string_view fill)
{
    // The path runs clockwise from the top left. For x0 = 52 and x1 = 90 it drops to 176, goes
    // left to 70, then takes the left arc up to (52, 158); the right arc is added only when x1
    // passes 130.
    std::string d = "M" + num(x0) + ' ' + num(top) + " H" + num(x1) + " V" + num(cardBottomAt(x1));
    // The radius is written out here and must match kCorner, or the arcs leave the card's curve.
    const std::string arc = " A18 18 0 0 1 ";
    if (x1 > kCardRight - kCorner) d += arc + num(kCardRight - kCorner) + ' ' + num(kCardBottom);
    d += " H" + num(std::max(x0, kCardLeft + kCorner));
    if (x0 < kCardLeft + kCorner) d += arc + num(x0) + ' ' + num(cardBottomAt(x0));
    d += " Z";
    return shape(d, fill, 4);
}

std::string star(double cx, double cy, double r, double inner, std::string_view fill, double width)
{
    std::string d;
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? r : inner;
        // The first point is straight up, since SVG's y axis points down; steps of 36 degrees
        // alternate between outer and inner radius, giving five tips.
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        d += (i == 0 ? "M" : " L") + num(cx + radius * std::cos(angle)) + ' '
             + num(cy + radius * std::sin(angle));
    }
    return shape(d + " Z", fill, width);
}

std::string heart(double cx, double cy, double s, std::string_view fill, double width)
{
    // Two mirrored curves join the bottom tip at cy + 0.95s to the notch at cy - 0.45s.
    const std::string d = "M" + num(cx) + ' ' + num(cy + 0.95 * s) + " C" + num(cx - 1.5 * s) + ' '
                          + num(cy - 0.05 * s) + ' ' + num(cx - 0.8 * s) + ' ' + num(cy - 1.15 * s) + ' '
                          + num(cx) + ' ' + num(cy - 0.45 * s) + " C" + num(cx + 0.8 * s) + ' '
                          + num(cy - 1.15 * s) + ' ' + num(cx + 1.5 * s) + ' ' + num(cy - 0.05 * s) + ' '
                          + num(cx) + ' ' + num(cy + 0.95 * s) + " Z";
    return shape(d, fill, width);
}

std::string spiral(double cx, double cy, double r, double turns, double width)
{
    // Sixteen segments a turn: 2.6 turns give 41 steps. `turns` must be at least 1/16, because
    // steps is the divisor below.
    const int steps = static_cast<int>(turns * 16);
    std::string d;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double angle = t * turns * 2 * std::numbers::pi;
        // t scales both radius and angle, so the line winds outward evenly from the centre.
        d += (i == 0 ? "M" : " L") + num(cx + r * t * std::cos(angle)) + ' '
             + num(cy + r * t * std::sin(angle));
    }
    return line(d, width);
}

std::string drop(double cx, double cy, double s, std::string_view fill, double angle)
{
    // The sides swell from the tip into a half circle of radius s, whose lowest point is at cy +
    // 1.4s.
    const std::string d = "M" + num(cx) + ' ' + num(cy - 1.6 * s) + " Q" + num(cx + s) + ' '
                          + num(cy - 0.3 * s) + ' ' + num(cx + s) + ' ' + num(cy + 0.4 * s) + " A" + num(s)
                          + ' ' + num(s) + " 0 0 1 " + num(cx - s) + ' ' + num(cy + 0.4 * s) + " Q"
                          + num(cx - s) + ' ' + num(cy - 0.3 * s) + ' ' + num(cx) + ' ' + num(cy - 1.6 * s)
                          + " Z";
    std::string svg = shape(d, fill, 3);
    // Inserting two characters before the end puts the attribute ahead of the closing "/>" that
    // shape writes.
    if (angle != 0)
        svg.insert(svg.size() - 2,
                   " transform=\"rotate(" + num(angle) + ' ' + num(cx) + ' ' + num(cy) + ")\"");
    return svg;
}

std::string note(double x, double y, double s)
{
    const std::string stem = "M" + num(x + 0.8 * s) + ' ' + num(y) + " V" + num(y - 2.6 * s) + " Q"
                             + num(x + 1.6 * s) + ' ' + num(y - 1.6 * s) + ' ' + num(x + 2.2 * s) + ' '
                             + num(y - 1.3 * s);
    // The head comes last so that it covers the foot of the stem.
    return outlinedLine(stem, kGold, 0.45 * s) + ellipse(x, y, 1.05 * s, 0.8 * s, kGold, 3);
}

std::string twinkle(double cx, double cy, double s, std::string_view fill)
{
    // Control points this close to the centre pull the four sides inward, leaving sharp tips; a
    // larger factor makes it plumper.
    const double k = 0.28 * s;
    const std::string d = "M" + num(cx) + ' ' + num(cy - s) + " Q" + num(cx + k) + ' ' + num(cy - k) + ' '
                          + num(cx + s) + ' ' + num(cy) + " Q" + num(cx + k) + ' ' + num(cy + k) + ' '
                          + num(cx) + ' ' + num(cy + s) + " Q" + num(cx - k) + ' ' + num(cy + k) + ' '
                          + num(cx - s) + ' ' + num(cy) + " Q" + num(cx - k) + ' ' + num(cy - k) + ' '
                          + num(cx) + ' ' + num(cy - s) + " Z";
    return shape(d, fill, 3);
}

} // namespace zilofa::avatar_art
