#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"

namespace zilofa {

enum class TeamId { team1, team2 };
enum class RoundPhase { faceOff, faceOffSecond, playOrPass, play, steal, roundEnd, scoreboard, gameOver };
enum class BuzzState { open, lockedTeam1, lockedTeam2, closed };
enum class PlayerMark { idle, buzzed, wrong, correct, armed };

inline constexpr TeamId allTeams[] = {TeamId::team1, TeamId::team2};

constexpr TeamId otherTeam(TeamId team)
{
    return team == TeamId::team1 ? TeamId::team2 : TeamId::team1;
}

std::string_view toWire(TeamId team);
std::string_view toWire(RoundPhase phase);
std::string_view toWire(BuzzState buzz);
TeamId teamIdFromWire(std::string_view wire);         // throws DecodeError
RoundPhase roundPhaseFromWire(std::string_view wire); // throws DecodeError
BuzzState buzzStateFromWire(std::string_view wire);   // throws DecodeError

// The phase as the enum value is spelt in code ("faceOff"); used where a phase becomes part of a key.
std::string_view phaseName(RoundPhase phase);

struct Avatar {
    int color = 0;
    int expression = 0;
    int outfit = 0;

    bool operator==(const Avatar&) const = default;
    Json toJson() const;
    // Never fails: anything but a list of exactly three integers is the default avatar.
    static Avatar fromJson(const Json& json);
};

struct Player {
    std::string id;
    std::string name;
    TeamId teamId = TeamId::team1;
    int seat = 1;
    bool connected = true;
    Avatar avatar;

    bool operator==(const Player&) const = default;
    Json toJson() const;
    static Player fromJson(const Json& json);
};

struct TeamState {
    TeamId id = TeamId::team1;
    std::string name;
    int score = 0;
    bool connected = false;

    bool operator==(const TeamState&) const = default;
    Json toJson() const;
    static TeamState fromJson(const Json& json);
};

struct PlayerStats {
    int points = 0;
    int correct = 0;
    int wrong = 0;

    bool operator==(const PlayerStats&) const = default;
    Json toJson() const;
    static PlayerStats fromJson(const Json& json);
};

struct Answer {
    std::string text;
    std::optional<std::string> textEn;
    int points = 0;
    bool revealed = false;

    bool operator==(const Answer&) const = default;
    Json toJson() const;
    static Answer fromJson(const Json& json);
};

struct Question {
    std::string id;
    std::string text;
    std::optional<std::string> textEn;
    std::vector<Answer> answers;
    std::string category;
    bool isRead = false;

    bool operator==(const Question&) const = default;
    Json toJson() const;
    static Question fromJson(const Json& json);
};

struct Award {
    TeamId teamId = TeamId::team1;
    int points = 0;
    bool stolen = false;

    bool operator==(const Award&) const = default;
    Json toJson() const;
    static Award fromJson(const Json& json);
};

struct LastChance {
    int turn = 0;
    std::optional<int> target;

    bool operator==(const LastChance&) const = default;
    Json toJson() const;
    static LastChance fromJson(const Json& json);
};

// A face-off answer always gets this long on the answer clock, whatever the game's answer limit.
inline constexpr int faceOffAnswerSeconds = 10;

// The four values a game keeps for its whole life. They are chosen when the game is made and a
// GameState offers no way to change them afterwards.
struct GameRules {
    std::vector<int> multipliers{1, 1, 2, 3};
    int strikesToSteal = 3;
    int answerLimitSeconds = 10;
    int choiceLimitSeconds = 5;

    bool operator==(const GameRules&) const = default;
};

// The whole game as one value. Rules copy it and assign the fields they change; the fixed rules
// travel with every copy and are read through getters only.
class GameState {
public:
    GameState() = default;
    GameState(std::vector<Question> questions, std::map<TeamId, TeamState> teams, GameRules rules = {});

    std::vector<Question> questions;
    int currentQuestionIndex = 0;
    std::map<TeamId, TeamState> teams;
    std::vector<Player> players;
    RoundPhase phase = RoundPhase::faceOff;
    BuzzState buzzState = BuzzState::open;
    int pot = 0;
    int strikes = 0;
    std::optional<TeamId> controllingTeam;
    std::optional<TeamId> faceOffTeam;
    std::optional<TeamId> faceOffLeader;
    int faceOffLeaderPoints = 0;
    std::optional<TeamId> faceOffWinner;
    std::optional<std::string> buzzedPlayerId;
    std::optional<std::string> turnPlayerId;
    int faceOffSeat = 1;
    std::map<TeamId, int> turnIndex;
    std::set<std::string> wrongPlayers;
    int wrongTicks = 0;
    bool faceOffFailed = false;
    int faceOffRestarts = 0;
    std::set<std::string> correctPlayers;
    std::map<std::string, PlayerStats> stats;
    std::optional<TeamId> roundWinner;
    std::optional<Award> lastAward;
    int answerSecondsLeft = 0;
    bool clockPaused = false;
    int answerTurn = 0;
    int choiceSecondsLeft = 0;
    bool matchStarted = false;
    bool bigScreen = false;
    bool gameOver = false;
    std::optional<LastChance> lastChance;

    const GameRules& rules() const { return m_rules; }
    const std::vector<int>& multipliers() const { return m_rules.multipliers; }
    int strikesToSteal() const { return m_rules.strikesToSteal; }
    int answerLimitSeconds() const { return m_rules.answerLimitSeconds; }
    int choiceLimitSeconds() const { return m_rules.choiceLimitSeconds; }

    bool operator==(const GameState&) const = default;

    // Derived, read-only views shared by the rules and the screens.
    const Question* currentQuestion() const;
    int answerWindowSeconds() const;
    std::vector<int> hiddenAnswers() const;
    int multiplierAt(int index) const;
    int multiplier() const;
    bool multiplierChanged() const;
    int maxSeat() const;
    bool isLastRound() const;
    std::optional<TeamId> stealingTeam() const;
    std::optional<TeamId> activeTeam() const;
    std::optional<TeamId> buzzedTeam() const;
    std::optional<TeamId> leadingTeam() const;
    bool canChangeQuestion() const;
    const Player* player(std::string_view id) const;
    std::vector<const Player*> playersOf(TeamId team) const;
    PlayerStats statsOf(std::string_view id) const;
    const Player* podiumPlayer(TeamId team) const;
    std::vector<std::string> armedPlayerIds() const;
    bool isArmed(std::string_view id) const;
    PlayerMark markFor(const std::optional<std::string>& id) const;
    const Player* starOf(TeamId team) const;
    // The copy sent to phones and the big screen: no question text, no unrevealed answer.
    GameState maskedForPlayers() const;

    Json toJson() const;
    static GameState fromJson(const Json& json);

private:
    GameRules m_rules;
};

} // namespace zilofa
