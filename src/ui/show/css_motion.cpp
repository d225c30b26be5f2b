/*
 * Evaluates keyframe tables at a given progress. A caller first turns its clock into a progress
 * with cssProgress or cssLoop, then hands it to cssFrames, which finds the surrounding pair of
 * keyframes and blends them through a curve. CssTf::frames repeats that for the six components of
 * a transform, and the tracks at the end bind fixed tables to fixed curves. No state is kept
 * between calls, so a frame depends on its inputs alone.
 */
#include "ui/show/css_motion.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace zilofa {

std::optional<double> cssProgress(double t, double start, double duration, CssFill fill)
{
    if (t < start) return fill == CssFill::backwards ? std::optional(0.0) : std::nullopt;
    // The start has been reached by now, so an instant track reads as finished and the division
    // below never sees a zero duration.
    if (duration <= 0) return 1.0;
    return std::min(1.0, (t - start) / duration);
}

std::optional<double> cssLoop(double t, double start, double period)
{
    if (t < start) return std::nullopt;
    if (period <= 0) return 0.0;
    const double turns = (t - start) / period;
    // Subtracting the floor keeps the result at or above 0 and below 1: 2.7 periods after the
    // start give 0.7, and an exact multiple gives 0.
    return turns - std::floor(turns);
}

double cssFrames(std::span<const double> positions, std::span<const double> values, const Curve& curve,
                 double x)
{
    assert(positions.size() == values.size());
    const std::size_t count = std::min(positions.size(), values.size());
    if (count == 0) return 0;
    if (count == 1) return values[0];
    // Stops at the last pair even when x lies beyond it, and the clamp below then holds the end.
    // With positions 0, 0.25, 1 and x = 0.4, next becomes 2 and the fraction is (0.4 - 0.25) /
    // 0.75 = 0.2.
    std::size_t next = 1;
    while (next < count - 1 && positions[next] < x) ++next;
    const double from = positions[next - 1];
    const double gap = positions[next] - from;
    // Two keyframes at one position make a jump: the fraction switches from 0 to 1 there instead
    // of dividing by zero.
    const double fraction = gap > 0 ? std::clamp((x - from) / gap, 0.0, 1.0) : (x >= from ? 1.0 : 0.0);
    return values[next - 1] + (values[next] - values[next - 1]) * curve(fraction);
}

double cssFrames(std::span<const Keyframe<double>> keyframes, const Curve& curve, double x)
{
    // Small tables only; copying the columns keeps one implementation of the search.
    std::array<double, 32> positions{};
    std::array<double, 32> values{};
    assert(keyframes.size() <= positions.size());
    // With assertions compiled out, a longer table is cut to the 32 entries the columns can hold.
    const std::size_t count = std::min(keyframes.size(), positions.size());
    for (std::size_t i = 0; i < count; ++i) {
        positions[i] = keyframes[i].at;
        values[i] = keyframes[i].value;
    }
    return cssFrames(std::span(positions.data(), count), std::span(values.data(), count), curve, x);
}

CssOffset cssShake(std::span<const double, 6> xs, std::span<const double, 6> ys, double x)
{
    static constexpr std::array<double, 6> positions{0, 0.2, 0.4, 0.6, 0.8, 1};
    return {cssFrames(positions, xs, curves::ease, x), cssFrames(positions, ys, curves::ease, x)};
}

CssTf CssTf::frames(std::span<const double> positions, std::span<const CssTf> transforms, const Curve& curve,
                    double x)
{
    assert(positions.size() == transforms.size());
    const std::size_t count = std::min(positions.size(), transforms.size());
    if (count == 0) return {};
    std::array<double, 32> column{};
    assert(count <= column.size());
    // Gathers one field of the transforms through a member pointer; the single column array is
    // overwritten for each component in turn.
    const auto component = [&](double CssTf::*field) {
        for (std::size_t i = 0; i < count && i < column.size(); ++i) column[i] = transforms[i].*field;
        return cssFrames(positions.first(count), std::span<const double>(column.data(), count), curve, x);
    };
    return {component(&CssTf::x),      component(&CssTf::y),      component(&CssTf::rotation),
            component(&CssTf::scaleX), component(&CssTf::scaleY), component(&CssTf::opacity)};
}

CssTf CssTf::withOpacity(double value) const
{
    CssTf copy = *this;
    copy.opacity = value;
    return copy;
}

std::array<double, 4> applyColorMatrix(const ColorMatrix& matrix, std::uint32_t argb)
{
    const double in[4] = {static_cast<double>((argb >> 16) & 0xFF), static_cast<double>((argb >> 8) & 0xFF),
                          static_cast<double>(argb & 0xFF), static_cast<double>((argb >> 24) & 0xFF)};
    std::array<double, 4> out{};
    for (int row = 0; row < 4; ++row) {
        const double* m = &matrix[static_cast<std::size_t>(row) * 5];
        // The offset m[4] is added on the 0..255 scale, before the clamp. A red row of (1, 0, 0,
        // 0, 0) turns red 128 into 128 / 255, about 0.502.
        const double value = m[0] * in[0] + m[1] * in[1] + m[2] * in[2] + m[3] * in[3] + m[4];
        out[static_cast<std::size_t>(row)] = std::clamp(value, 0.0, 255.0) / 255.0;
    }
    return out;
}

namespace {

constexpr std::array<double, 3> kSlamAt{0, 0.55, 1};
constexpr std::array<CssTf, 3> kSlam{{
    {.rotation = -28, .scaleX = 4, .scaleY = 4, .opacity = 0},
    {.rotation = 5, .scaleX = 0.86, .scaleY = 0.86, .opacity = 1},
    {.rotation = -6, .scaleX = 1, .scaleY = 1, .opacity = 1},
}};

constexpr std::array<double, 3> kFlashAt{0, 0.25, 1};
constexpr std::array<double, 3> kFlash{0, 0.85, 0};

constexpr std::array<double, 6> kShakeX{0, -12, 10, -6, 3, 0};
constexpr std::array<double, 6> kShakeY{0, 7, -8, 4, -2, 0};

constexpr std::array<double, 3> kDropAt{0, 0.25, 1};
constexpr std::array<CssTf, 3> kDrop{{
    {},
    {.scaleX = 1.1, .scaleY = 0.86},
    {.y = -1.4, .opacity = 0},
}};

constexpr std::array<double, 3> kPopAt{0, 0.65, 1};
constexpr std::array<CssTf, 3> kPop{{
    {.scaleX = 0.3, .scaleY = 0.3, .opacity = 0},
    {.scaleX = 1.12, .scaleY = 1.12},
    {},
}};

constexpr std::array<double, 3> kAvatarAt{0, 0.4, 1};
constexpr std::array<CssTf, 3> kAvatar{{
    {},
    {.rotation = -3, .scaleX = 1.08, .scaleY = 1.08},
    {},
}};

} // namespace

CssTf tvSlam(double x)
{
    return CssTf::frames(kSlamAt, kSlam, curves::pop, x);
}
double tvFlash(double x)
{
    return cssFrames(kFlashAt, kFlash, curves::ease, x);
}
CssOffset tvShake(double x)
{
    return cssShake(kShakeX, kShakeY, x);
}
CssTf tvDropOut(double x)
{
    return CssTf::frames(kDropAt, kDrop, curves::easeIn, x);
}
CssTf cssPop(double x)
{
    return CssTf::frames(kPopAt, kPop, curves::pop, x);
}
CssTf avatarPop(double x)
{
    return CssTf::frames(kAvatarAt, kAvatar, curves::easeOut, x);
}

} // namespace zilofa
