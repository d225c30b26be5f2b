#pragma once

#include <array>
#include <optional>
#include <vector>

namespace zilofa {

// The steal verdict is revealed by a light that runs over the hidden answers, slowing down, and
// lands on the stolen answer or runs out. Every screen and the host's wait derive from these
// functions, so all devices agree to the frame.

inline constexpr int lastChanceStepCount = 30;

// Step i lasts (round(420 × (i / 29)^3.2) + 28) ms.
const std::array<int, lastChanceStepCount>& lastChanceStepMillis();
double lastChanceStepSeconds(int step);

// Seconds of lead-in before the first step lights.
inline constexpr double lastChanceLeadIn = 0.35;

// The whole show: lead-in, the walk and the ending (0.48 s after landing, 0.38 s after running out).
double lastChanceSeconds(bool lands);
// The same length in whole microseconds, for the host's timer.
long long lastChanceMicros(bool lands);

// The 30 answer indexes the light visits, ending on the target.
std::vector<int> lastChanceScan(const std::vector<int>& candidates, std::optional<int> target);

struct LastChanceFrame {
    std::optional<int> lit;
    std::optional<int> trail;
    std::optional<double> landedSeconds;

    bool operator==(const LastChanceFrame&) const = default;
};

enum class ScanMark { none, lit, trail };

ScanMark scanMarkOf(const LastChanceFrame& frame, int answerIndex);

// What a board shows t seconds after the last chance appeared.
LastChanceFrame lastChanceAt(const std::vector<int>& candidates, std::optional<int> target, double t);

} // namespace zilofa
