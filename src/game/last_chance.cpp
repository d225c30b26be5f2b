/*
 * Works out, as pure functions of time, how a light runs over the candidates in ever longer steps.
 * The step lengths are computed once and shared: the total length sums them, and lastChanceAt
 * walks them to find the step that contains t, then takes that step's answer from lastChanceScan.
 * Nothing about a run is kept between calls, so frames can be asked for in any order.
 */
#include "game/last_chance.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zilofa {

namespace {

// Steps shorter than this belong to the fast part of the run, where the previous answer still glows.
constexpr int trailBelowMillis = 110;
// Must stay equal to lastChanceLeadIn, 0.35 s: lastChanceAt compares t with that one but starts
// its sum from this one.
constexpr int leadInMillis = 350;

std::array<int, lastChanceStepCount> computeSteps()
{
    std::array<int, lastChanceStepCount> steps{};
    for (int i = 0; i < lastChanceStepCount; ++i) {
        const double x = static_cast<double>(i) / (lastChanceStepCount - 1);
        // The first step lasts 28 ms and the last 420 + 28 = 448 ms.
        steps[static_cast<std::size_t>(i)] = static_cast<int>(std::lround(420.0 * std::pow(x, 3.2))) + 28;
    }
    return steps;
}

int walkMillis()
{
    const auto& steps = lastChanceStepMillis();
    return std::accumulate(steps.begin(), steps.end(), 0);
}

int endingMillis(bool lands)
{
    return lands ? 480 : 380;
}

} // namespace

const std::array<int, lastChanceStepCount>& lastChanceStepMillis()
{
    static const std::array<int, lastChanceStepCount> steps = computeSteps();
    return steps;
}

double lastChanceStepSeconds(int step)
{
    return lastChanceStepMillis()[static_cast<std::size_t>(step)] / 1000.0;
}

double lastChanceSeconds(bool lands)
{
    return (walkMillis() + leadInMillis + endingMillis(lands)) / 1000.0;
}

long long lastChanceMicros(bool lands)
{
    return static_cast<long long>(walkMillis() + leadInMillis + endingMillis(lands)) * 1000;
}

std::vector<int> lastChanceScan(const std::vector<int>& candidates, std::optional<int> target)
{
    const int n = static_cast<int>(candidates.size());
    if (n == 0) return {};
    // With no target, or one not among the candidates, the scan ends on the first candidate.
    int b = 0;
    if (target) {
        const auto it = std::find(candidates.begin(), candidates.end(), *target);
        if (it != candidates.end()) b = static_cast<int>(it - candidates.begin());
    }
    std::vector<int> scan;
    scan.reserve(lastChanceStepCount);
    for (int i = 0; i < lastChanceStepCount; ++i) {
        // Counts back from b so that i = 29 lands on it. % keeps the sign of a negative left side,
        // hence the + n: with three candidates and b = 1, i = 0 gives -28 % 3 = -1, then position
        // 2.
        const int position = ((b + i - (lastChanceStepCount - 1)) % n + n) % n;
        scan.push_back(candidates[static_cast<std::size_t>(position)]);
    }
    return scan;
}

ScanMark scanMarkOf(const LastChanceFrame& frame, int answerIndex)
{
    if (frame.lit == answerIndex) return ScanMark::lit;
    if (frame.trail == answerIndex) return ScanMark::trail;
    return ScanMark::none;
}

LastChanceFrame lastChanceAt(const std::vector<int>& candidates, std::optional<int> target, double t)
{
    const auto scan = lastChanceScan(candidates, target);
    if (scan.empty() || t < lastChanceLeadIn) return {};
    const auto& steps = lastChanceStepMillis();
    // Whole milliseconds are summed, so step boundaries are exact rather than drifting with rounding.
    int endMillis = leadInMillis;
    for (int i = 0; i < lastChanceStepCount; ++i) {
        const int step = steps[static_cast<std::size_t>(i)];
        endMillis += step;
        if (t < endMillis / 1000.0) {
            LastChanceFrame frame;
            frame.lit = scan[static_cast<std::size_t>(i)];
            // Step 17 lasts 104 ms and step 18 lasts 119 ms, so steps 1 to 17 leave a trail.
            if (i >= 1 && step < trailBelowMillis) frame.trail = scan[static_cast<std::size_t>(i - 1)];
            return frame;
        }
    }
    if (!target) return {};
    return {target, std::nullopt, t - endMillis / 1000.0};
}

} // namespace zilofa
