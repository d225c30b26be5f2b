#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/notifier.h"
#include "core/scheduler.h"
#include "game/models.h"
#include "ui/kit/game_dialog.h"
#include "ui/phone/app_scope.h"

namespace zilofa {

class BoardButton;
class BoardSlots;
class BoardTopBar;
class CountdownCues;
class GameCues;
class GameToastHost;
class LastChanceStage;
class QuestionBlock;
class RoundTransitions;
class StrikeFlash;
class TurnCard;

// The host's judging board over the state as it shows on every screen: the clock and strikes, the
// question, every answer (a tap on a hidden one judges it right), "wrong", the round's end and the
// turn. The round's scenes play over it; at game over it tells its owner once.
class HostBoardView : public QWidget {
    Q_OBJECT
public:
    HostBoardView(AppScope& scope, QWidget* parent = nullptr);
    void setState(const GameState& state);

    BoardSlots* boardSlots() const { return m_slots; }
    BoardButton* firstButton() const { return m_first; }
    TurnCard* turnCard() const { return m_turn; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    AppScope& m_scope;
    GameState m_state;
    bool m_hasState = false;
    BoardTopBar* m_top = nullptr;
    QuestionBlock* m_question = nullptr;
    BoardSlots* m_slots = nullptr;
    LastChanceStage* m_stage = nullptr;
    StrikeFlash* m_flash = nullptr;
    BoardButton* m_first = nullptr;
    BoardButton* m_change = nullptr;
    BoardButton* m_play = nullptr;
    BoardButton* m_pass = nullptr;
    TurnCard* m_turn = nullptr;
    QWidget* m_cover = nullptr;
};

// The "hostBoard" route's screen: the board inside the round's scenes, the error toast and the cues.
class HostBoardScreen : public QWidget {
    Q_OBJECT
public:
    HostBoardScreen(AppScope& scope, std::function<void()> onGameOver, std::function<void()> onLeave,
                    QWidget* parent = nullptr);
    ~HostBoardScreen() override;

    HostBoardView* board() const { return m_board; }
    RoundTransitions* transitions() const { return m_transitions; }
    // The leave dialog: once at a time.
    void askToLeave();
    bool isLeaveDialogOpen() const { return m_leaveDialog != nullptr; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();

    AppScope& m_scope;
    std::function<void()> m_onGameOver;
    std::function<void()> m_onLeave;
    GameState m_shown;
    RoundTransitions* m_transitions = nullptr;
    HostBoardView* m_board = nullptr;
    GameToastHost* m_errors = nullptr;
    std::unique_ptr<GameCues> m_cues;
    std::unique_ptr<CountdownCues> m_countdown;
    Subscription m_changes;
    Timer m_gameOverCall;
    bool m_gameOverTold = false;
    QPointer<GameDialog> m_leaveDialog;
};

} // namespace zilofa
