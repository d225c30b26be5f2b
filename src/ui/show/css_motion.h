#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "ui/motion/easing.h"

class QPainter;
class QPointF;
class QRectF;
class QWidget;

namespace zilofa {

// Keyframe maths: every animated value on screen is a pure function of a clock in seconds, read from
// tables of (position, value) pairs the way style-sheet animations are written.

// Whether a timeline that has not started yet reads as "not yet" or as its first frame.
enum class CssFill { none, backwards };

// Progress through [start, start + duration]: none before start (0 with CssFill::backwards), then
// (t - start) / duration, capped at 1. A duration of 0 or less jumps to 1 at start.
std::optional<double> cssProgress(double t, double start, double duration, CssFill fill = CssFill::none);

// The position within a repeating period: none before start, then the fractional part of
// (t - start) / period.
std::optional<double> cssLoop(double t, double start, double period);

template <typename T>
struct Keyframe {
    double at = 0;
    T value{};
};

// The value at x between keyframes in rising order of position, through the curve between each pair.
// Before the first keyframe this is the first value, after the last the last value; an empty table
// gives 0.
double cssFrames(std::span<const Keyframe<double>> keyframes, const Curve& curve, double x);
double cssFrames(std::span<const double> positions, std::span<const double> values, const Curve& curve,
                 double x);

struct CssOffset {
    double x = 0;
    double y = 0;
    bool operator==(const CssOffset&) const = default;
};

// A shake: offsets at 0, 0.2, 0.4, 0.6, 0.8 and 1 of the way through, eased.
CssOffset cssShake(std::span<const double, 6> xs, std::span<const double, 6> ys, double x);

// The six-component transform of the keyframe tables: translation in design pixels, rotation in
// degrees about z, scale and opacity.
struct CssTf {
    double x = 0;
    double y = 0;
    double rotation = 0;
    double scaleX = 1;
    double scaleY = 1;
    double opacity = 1;

    // Every component through cssFrames with the same positions and curve. The spans have equal length.
    static CssTf frames(std::span<const double> positions, std::span<const CssTf> transforms,
                        const Curve& curve, double x);

    CssTf withOpacity(double value) const;
    bool isIdentity() const { return *this == CssTf{}; }

    // Translates, then rotates and scales about the origin (the centre of the box unless given), on
    // the painter; multiplies the painter's opacity by the opacity clamped to 0..1.
    void apply(QPainter& painter, const QRectF& box) const;
    void apply(QPainter& painter, const QPointF& origin) const;
    // The same on a live widget: it is drawn through an effect (origin as a point in the widget's own
    // coordinates, its centre when not given). The identity transform removes the effect.
    void apply(QWidget* child) const;
    void apply(QWidget* child, const QPointF& origin) const;

    bool operator==(const CssTf&) const = default;
};

// A 4 x 5 colour matrix: rows for red, green, blue and alpha, each four factors for the input red,
// green, blue and alpha (taken in 0..255) and an offset.
using ColorMatrix = std::array<double, 20>;

// The colour (0xAARRGGBB) through the matrix, as (red, green, blue, alpha) in 0..1.
std::array<double, 4> applyColorMatrix(const ColorMatrix& matrix, std::uint32_t argb);

// The shared tracks, each a function of its own progress x in 0..1.

// A word slamming onto the screen: huge and tilted, overshooting, settling slightly tilted.
CssTf tvSlam(double x);
// The opacity of a cream flash.
double tvFlash(double x);
CssOffset tvShake(double x);
// A figure squashing and falling out of view; its y is in heights of the figure (tvApplyFractional).
CssTf tvDropOut(double x);
// The pop many pieces enter with.
CssTf cssPop(double x);
// The avatar preview's little bump on every change; it lasts avatarPopSeconds.
inline constexpr double avatarPopSeconds = 0.35;
CssTf avatarPop(double x);

} // namespace zilofa
