#pragma once

#include <string>
#include <string_view>

// Small builders for the SVG fragments of the faces and outfits, so the art reads as shapes rather than
// attribute soup. Everything is drawn in the card's frame: the card spans x 52..148, y 48..176 with
// corners of 18; the eyes sit at (82, 90) and (118, 90) and the mouth around (100, 122).
//
// The style is one throughout: flat fills, a thick ink outline on every shape, round joins and caps.
// Anything that pokes out of the card gets a light fill inside its ink outline, so it reads on the dark
// night background as well as on a cream card.
namespace zilofa::avatar_art {

inline constexpr std::string_view kInk = "#140626";
inline constexpr std::string_view kWhite = "#FFFFFF";
inline constexpr std::string_view kGold = "#FFD23F";
inline constexpr std::string_view kRed = "#FF5470";
inline constexpr std::string_view kTear = "#5CC8FF";
inline constexpr std::string_view kBlush = "#FF8FA3";
inline constexpr std::string_view kTongue = "#FF6B85";
inline constexpr std::string_view kSilver = "#D9DEEA";

// A number as SVG text: at most two decimals, no trailing zeros.
std::string num(double value);

// An ink line (open path).
std::string line(std::string_view d, double width = 5);
// A line in a colour other than ink, without an outline.
std::string line(std::string_view d, std::string_view colour, double width);
// A line of a colour with an ink edge on both sides: a wide ink stroke under a narrower coloured one.
std::string outlinedLine(std::string_view d, std::string_view colour, double width);
// A closed shape in a colour with an ink outline (no outline when width is 0).
std::string shape(std::string_view d, std::string_view fill, double width = 4);
std::string circle(double cx, double cy, double r, std::string_view fill, double width = 0);
std::string ellipse(double cx, double cy, double rx, double ry, std::string_view fill, double width = 0);
std::string rect(double x, double y, double w, double h, double radius, std::string_view fill,
                 double width = 4);

// The card below `top`, following its rounded bottom corners: the cloth of most outfits.
std::string lowerCard(double top, std::string_view fill);
// The part of the card below `top` between x0 and x1 (the left or right panel of a jacket or a vest):
// where the panel reaches a corner it follows the corner's curve.
std::string cardPanel(double top, double x0, double x1, std::string_view fill);

// Shapes that several faces and outfits share.
std::string star(double cx, double cy, double r, double inner, std::string_view fill, double width = 3.5);
std::string heart(double cx, double cy, double size, std::string_view fill, double width = 3.5);
std::string spiral(double cx, double cy, double r, double turns, double width = 3.5);
// A drop with its tip up, turned by `angle` degrees about its middle.
std::string drop(double cx, double cy, double size, std::string_view fill, double angle = 0);
// A quaver with its head at (x, y).
std::string note(double x, double y, double size);
// A four-pointed twinkle.
std::string twinkle(double cx, double cy, double size, std::string_view fill);

} // namespace zilofa::avatar_art
