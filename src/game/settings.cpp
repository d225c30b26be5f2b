/*
 * Brings game settings into bounds, moves them to and from JSON and builds a new game's state from
 * them. settingsFromJson() lays incoming keys over a base, and newGameState() starts from finished
 * settings; both pass through clamped(), so neither relies on its caller for valid values. The
 * multiplier list is tied to the round count, so a change of rounds can replace the whole list
 * with a default one.
 */
#include "game/settings.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/text.h"

namespace zilofa {

namespace {

constexpr int minRounds = 6;
constexpr int maxRounds = 10;
constexpr std::size_t maxNameUnits = 18;

// The cut comes after the trim, so leading spaces don't use up the 18 units; a name left blank
// gives way to the fallback.
std::string cleanName(const std::string& name, const std::string& fallback)
{
    const std::string cut = utf16Left(trimmed(name), maxNameUnits);
    return isBlank(cut) ? fallback : cut;
}

} // namespace

std::string GameSettings::defaultRoomName()
{
    return "غرفة زيلوفا؟";
}

std::string GameSettings::defaultTeamName(TeamId team)
{
    return team == TeamId::team1 ? "الفريق الأخضر" : "الفريق الأزرق";
}

std::map<TeamId, std::string> GameSettings::defaultTeamNames()
{
    return {{TeamId::team1, defaultTeamName(TeamId::team1)}, {TeamId::team2, defaultTeamName(TeamId::team2)}};
}

std::string GameSettings::teamName(TeamId team) const
{
    const auto it = teamNames.find(team);
    return it == teamNames.end() ? defaultTeamName(team) : it->second;
}

std::vector<int> defaultMultipliersFor(int rounds)
{
    // The clamp also keeps counts.at() from throwing, as the table has just the keys 6 to 10. Each
    // row adds up to its key: 8 rounds give 1, 1, 1, 2, 2, 2, 2, 3.
    const int n = std::clamp(rounds, minRounds, maxRounds);
    // Counts of ×1, ×2 and ×3 rounds, in that order.
    static const std::map<int, std::array<int, 3>> counts{
        {6, {2, 3, 1}}, {7, {3, 3, 1}}, {8, {3, 4, 1}}, {9, {4, 4, 1}}, {10, {4, 4, 2}}};
    std::vector<int> list;
    const auto& c = counts.at(n);
    for (int value = 1; value <= 3; ++value)
        list.insert(list.end(), static_cast<std::size_t>(c[value - 1]), value);
    return list;
}

bool multipliersAllowed(const std::vector<int>& multipliers)
{
    if (!std::all_of(multipliers.begin(), multipliers.end(), [](int m) { return m >= 1 && m <= 3; }))
        return false;
    const auto threes = std::count(multipliers.begin(), multipliers.end(), 3);
    // The list's own length stands for the round count: nine entries may hold one 3, ten may hold
    // two. An empty list passes.
    return threes <= (multipliers.size() >= 10 ? 2 : 1);
}

std::vector<int> GameSettings::multipliersForRounds() const
{
    const int n = std::clamp(rounds, minRounds, maxRounds);
    // A list of the wrong length is replaced whole, not cut or padded: six entries with rounds at
    // 8 become the eight-round default.
    if (static_cast<int>(multipliers.size()) == n && multipliersAllowed(multipliers)) return multipliers;
    return defaultMultipliersFor(n);
}

GameSettings GameSettings::withRounds(int count) const
{
    GameSettings next = *this;
    next.rounds = std::clamp(count, minRounds, maxRounds);
    next.multipliers = defaultMultipliersFor(next.rounds);
    return next;
}

GameSettings GameSettings::clamped() const
{
    GameSettings next = *this;
    next.minAnswers = std::clamp(minAnswers, 4, 8);
    // The lower bound is the minimum just clamped, because std::clamp needs its bounds in order: a
    // minimum of 7 with a maximum of 5 gives 7 and 7.
    next.maxAnswers = std::clamp(maxAnswers, next.minAnswers, 8);
    next.roomName = cleanName(roomName, defaultRoomName());
    next.rounds = std::clamp(rounds, minRounds, maxRounds);
    next.multipliers = multipliersForRounds();
    next.answerSeconds = std::clamp(answerSeconds, 5, 60);
    next.teamNames.clear();
    for (TeamId team : allTeams) {
        const auto it = teamNames.find(team);
        next.teamNames[team] =
            cleanName(it == teamNames.end() ? std::string() : it->second, defaultTeamName(team));
    }
    // These two are fixed: whatever values came in, 3 and 12 come out.
    next.strikesToSteal = 3;
    next.choiceSeconds = 12;
    return next;
}

CycledMultipliers cycleMultiplier(const std::vector<int>& multipliers, int index)
{
    if (index < 0 || index >= static_cast<int>(multipliers.size())) return {true, multipliers};
    std::vector<int> list = multipliers;
    auto& entry = list[static_cast<std::size_t>(index)];
    // Three steps bring an entry of 1 to 3 back to where it began. In 1, 1, 2, 2, 2, 3 a tap on
    // the third entry tries 3, which would be a second 3, then settles on 1 with skipped set.
    for (int step = 1; step <= 3; ++step) {
        entry = entry % 3 + 1;
        if (multipliersAllowed(list)) return {step > 1, list};
    }
    return {true, multipliers};
}

Json settingsToJson(const GameSettings& s)
{
    const auto storedName = [&](TeamId team) {
        const auto it = s.teamNames.find(team);
        return it == s.teamNames.end() ? std::string() : it->second;
    };
    Json disabled = Json::array();
    for (const auto& id : s.disabledSources) disabled.push_back(id); // std::set iterates ascending
    Json out = Json::object();
    out["rounds"] = s.rounds;
    out["multipliers"] = s.multipliers;
    out["strikes"] = s.strikesToSteal;
    out["answerSeconds"] = s.answerSeconds;
    out["choiceSeconds"] = s.choiceSeconds;
    out["roomName"] = s.roomName;
    out["minAnswers"] = s.minAnswers;
    out["maxAnswers"] = s.maxAnswers;
    out["team1"] = storedName(TeamId::team1);
    out["team2"] = storedName(TeamId::team2);
    out["disabledSources"] = std::move(disabled);
    return out;
}

GameSettings settingsFromJson(const Json& json, const GameSettings& base)
{
    GameSettings s = base;
    if (!json.is_object()) return s.clamped();
    const auto intAt = [&](const char* key, int& field) {
        const auto it = json.find(key);
        if (it == json.end() || !it->is_number_integer()) return;
        const auto v = it->get<std::int64_t>();
        // Casting a huge 64-bit number straight to int could yield a small, valid-looking one;
        // held at the int limits, it ends at the proper bound in clamped().
        field = static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    const auto stringAt = [&](const char* key) -> std::optional<std::string> {
        const auto it = json.find(key);
        if (it == json.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    intAt("rounds", s.rounds);
    intAt("strikes", s.strikesToSteal);
    intAt("answerSeconds", s.answerSeconds);
    intAt("choiceSeconds", s.choiceSeconds);
    intAt("minAnswers", s.minAnswers);
    intAt("maxAnswers", s.maxAnswers);
    if (auto room = stringAt("roomName")) s.roomName = *room;
    if (auto name = stringAt("team1")) s.teamNames[TeamId::team1] = *name;
    if (auto name = stringAt("team2")) s.teamNames[TeamId::team2] = *name;
    if (const auto it = json.find("multipliers"); it != json.end() && it->is_array()) {
        std::vector<int> list;
        for (const auto& m : *it)
            if (m.is_number_integer())
                list.push_back(
                    static_cast<int>(std::clamp<std::int64_t>(m.get<std::int64_t>(), INT32_MIN, INT32_MAX)));
        // An array without integers keeps the base list, whereas an empty disabledSources array
        // below does clear the set.
        if (!list.empty()) s.multipliers = std::move(list);
    }
    if (const auto it = json.find("disabledSources"); it != json.end() && it->is_array()) {
        s.disabledSources.clear();
        for (const auto& id : *it)
            if (id.is_string()) s.disabledSources.insert(id.get<std::string>());
    }
    return s.clamped();
}

GameState newGameState(const GameSettings& settings, std::vector<Question> questions)
{
    const GameSettings s = settings.clamped();
    std::map<TeamId, TeamState> teams;
    for (TeamId team : allTeams) teams[team] = TeamState{team, s.teamName(team), 0, false};
    // GameRules is filled by position and its last three fields are all int, so a swapped order
    // would still compile.
    return GameState(std::move(questions), std::move(teams),
                     GameRules{s.multipliers, s.strikesToSteal, s.answerSeconds, s.choiceSeconds});
}

} // namespace zilofa
