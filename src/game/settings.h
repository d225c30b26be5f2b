#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/models.h"

namespace zilofa {

// The host's choice of rules, timers, names and question sources for the next game. Every value that
// enters the program passes through clamped(), so stored and synced settings are always in bounds.
struct GameSettings {
    int rounds = 6;
    std::vector<int> multipliers{1, 1, 2, 2, 2, 3};
    int strikesToSteal = 3;
    int answerSeconds = 10;
    int choiceSeconds = 12;
    std::map<TeamId, std::string> teamNames = defaultTeamNames();
    std::string roomName = defaultRoomName();
    int minAnswers = 4;
    int maxAnswers = 8;
    // Filled from the bank store when the settings are loaded; never stored or synced.
    std::optional<std::string> bankName;
    int bankQuestionCount = 0;
    std::set<std::string> disabledSources;

    bool operator==(const GameSettings&) const = default;

    static std::string defaultRoomName();
    static std::string defaultTeamName(TeamId team);
    static std::map<TeamId, std::string> defaultTeamNames();

    GameSettings clamped() const;
    // The stored name of the team, or its default name when there is none.
    std::string teamName(TeamId team) const;
    GameSettings withRounds(int count) const;
    // The settings' own multipliers when they fit the clamped round count and are allowed; otherwise
    // the default list for that count.
    std::vector<int> multipliersForRounds() const;
};

std::vector<int> defaultMultipliersFor(int rounds);
// Every entry is 1, 2 or 3, with at most one 3 (two from ten rounds on).
bool multipliersAllowed(const std::vector<int>& multipliers);

struct CycledMultipliers {
    bool skipped = false; // a value had to be passed over (the host screen gives a hint)
    std::vector<int> multipliers;
    bool operator==(const CycledMultipliers&) const = default;
};
// The host taps a round's multiplier: 1 → 2 → 3 → 1, skipping values the rule does not allow.
CycledMultipliers cycleMultiplier(const std::vector<int>& multipliers, int index);

Json settingsToJson(const GameSettings& settings);
// Starts from `base` and takes every well-typed key of `json`; the result is clamped. Never throws.
GameSettings settingsFromJson(const Json& json, const GameSettings& base);

// A new game's starting state: its questions, the four values fixed for the game's life, and the team
// names.
GameState newGameState(const GameSettings& settings, std::vector<Question> questions);

} // namespace zilofa
