#include "ui/motion/easing.h"

#include <algorithm>
#include <cmath>

namespace zilofa {

namespace {

// One coordinate of the Bézier at parameter s, with the end points fixed at 0 and 1.
double bezier(double s, double p1, double p2)
{
    const double r = 1 - s;
    return 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s;
}

double bezierSlope(double s, double p1, double p2)
{
    const double r = 1 - s;
    return 3 * r * r * p1 + 6 * r * s * (p2 - p1) + 3 * s * s * (1 - p2);
}

} // namespace

double Curve::transform(double x) const
{
    if (!(x > 0)) return 0; // also catches NaN
    if (x >= 1) return 1;
    if (x1 == y1 && x2 == y2) return x;

    // Solve bezier_x(s) = x. Newton's method converges in a few steps on these well-behaved curves;
    // bisection takes over where the slope is too flat to trust.
    double s = x;
    for (int i = 0; i < 8; ++i) {
        const double error = bezier(s, x1, x2) - x;
        if (std::abs(error) < 1e-7) return bezier(s, y1, y2);
        const double slope = bezierSlope(s, x1, x2);
        if (std::abs(slope) < 1e-6) break;
        s -= error / slope;
        if (s < 0 || s > 1) break;
    }
    double low = 0;
    double high = 1;
    s = x;
    for (int i = 0; i < 60; ++i) {
        const double value = bezier(s, x1, x2);
        if (std::abs(value - x) < 1e-9) break;
        if (value < x)
            low = s;
        else
            high = s;
        s = (low + high) / 2;
    }
    return bezier(s, y1, y2);
}

} // namespace zilofa
