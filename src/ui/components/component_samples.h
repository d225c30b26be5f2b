#pragma once

#include <QWidget>
#include <optional>
#include <span>
#include <string>

#include "game/models.h"
#include "ui/components/board_geometry.h"
#include "ui/components/shot_samples.h"

namespace zilofa {

class BoardSlots;
class BoardTopBar;
class GameFeedbackScope;
class LastChanceStage;
class StrikeFlash;
class TurnCard;

// Sample games and pages made of the components, for the design shots and the frame benchmark. The
// host's and the players' real screens are built from the same pieces.

struct SampleGameOptions {
    const char* question = shot_samples::kEightQuestion;
    std::span<const shot_samples::SampleAnswer> answers = shot_samples::kEightAnswers;
    int revealed = 0;
    int playersPerTeam = 4;
    RoundPhase phase = RoundPhase::play;
    int strikes = 0;
    int wrongTicks = 0;
    int answerSecondsLeft = 8;
    bool matchStarted = true;
    // The team names, the long ones by default.
    const char* team1 = shot_samples::kLongTeam1;
    const char* team2 = shot_samples::kLongTeam2;
};
GameState sampleGame(const SampleGameOptions& options);

// A board page: the timer and strikes on top, the question (for the host), the answer slots in the
// last-chance stage, the bottom strip with a button and the turn card, and the strike flash over it.
// Two columns of slots on wide screens.
class SampleBoardPage : public QWidget {
    Q_OBJECT
public:
    SampleBoardPage(const GameState& state, RowViewer viewer, std::optional<std::string> ownId = std::nullopt,
                    GameFeedbackScope* feedback = nullptr, QWidget* parent = nullptr);

    void setState(const GameState& state);
    BoardSlots* boardSlots() const { return m_slots; }
    BoardTopBar* topBar() const { return m_top; }
    LastChanceStage* stage() const { return m_stage; }
    StrikeFlash* flash() const { return m_flash; }
    TurnCard* turnCard() const { return m_turn; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    RowViewer m_viewer;
    std::optional<std::string> m_ownId;
    BoardTopBar* m_top = nullptr;
    QWidget* m_question = nullptr;
    BoardSlots* m_slots = nullptr;
    LastChanceStage* m_stage = nullptr;
    StrikeFlash* m_flash = nullptr;
    TurnCard* m_turn = nullptr;
    QWidget* m_button = nullptr;
    GameState m_state;
};

enum class SampleLobbyKind { host, player };
// A lobby page: the host's with the room ticket, kick strips and the start button, or a player's with
// the room's name, the join button on the other team and the waiting strip.
QWidget* sampleLobbyPage(const GameState& state, SampleLobbyKind kind, const std::string& joinUrl,
                         std::optional<std::string> ownId = std::nullopt);

} // namespace zilofa
