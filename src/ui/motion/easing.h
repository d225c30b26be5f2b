#pragma once

namespace zilofa {

// A cubic Bézier timing function from (0, 0) to (1, 1) through the control points (x1, y1) and
// (x2, y2), as style sheets write them. The x coordinates lie in 0..1; the y coordinates may leave
// it, which makes the curve overshoot (cubic(0.2, 1.3, 0.4, 1.0) springs past its end and back).
struct Curve {
    double x1 = 0;
    double y1 = 0;
    double x2 = 1;
    double y2 = 1;

    // The eased value for progress x; x is clamped to 0..1, and the ends map exactly to 0 and 1.
    double transform(double x) const;
    double operator()(double x) const { return transform(x); }

    bool operator==(const Curve&) const = default;
};

constexpr Curve cubic(double x1, double y1, double x2, double y2)
{
    return Curve{x1, y1, x2, y2};
}

namespace curves {
inline constexpr Curve linear = cubic(0, 0, 1, 1);
inline constexpr Curve ease = cubic(0.25, 0.1, 0.25, 1);
inline constexpr Curve easeIn = cubic(0.42, 0, 1, 1);
inline constexpr Curve easeOut = cubic(0, 0, 0.58, 1);
inline constexpr Curve easeInOut = cubic(0.42, 0, 0.58, 1);
// The springy curve of pops and slams.
inline constexpr Curve pop = cubic(0.2, 1.3, 0.4, 1.0);
} // namespace curves

} // namespace zilofa
