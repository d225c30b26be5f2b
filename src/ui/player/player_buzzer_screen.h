#pragma once

#include <QColor>
#include <QString>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/notifier.h"
#include "core/scheduler.h"
#include "feedback/game_cues.h"
#include "game/models.h"
#include "network/connection_status.h"
#include "ui/kit/game_dialog.h"
#include "ui/motion/frame_ticker.h"

namespace zilofa {

class BoardButton;
class CatchUp;
class BoardSlots;
class BoardTopBar;
class GameDialog;
class GameFeedbackScope;
class GameToastHost;
class LastChanceStage;
class PlayerController;
class RoundTransitions;
class StrikeFlash;
class TurnCard;

// What the player's game screens draw: one reading of the controller. The screens hold no rules;
// every choice below comes from these values.
struct PlayerView {
    std::optional<GameState> state;
    std::optional<std::string> ownId;
    std::optional<TeamId> ownTeam;
    PlayerMark mark = PlayerMark::idle;
    ConnectionStatus status = ConnectionStatus::idle;
    std::optional<bool> canBuzz; // none counts as true
    bool pressing = false;
    bool beaten = false;
    bool first = false;
    std::optional<std::string> roomName;
    std::optional<std::string> roomCode;
    int catchUps = 0;

    static PlayerView of(PlayerController& controller);
    bool connected() const { return status == ConnectionStatus::connected; }
    bool buzzAllowed() const { return canBuzz.value_or(true); }
};

// What the player's taps do.
struct PlayerActions {
    std::function<void()> buzz;
    std::function<void(bool play)> choose;
    std::function<void(TeamId team)> changeTeam;
    std::function<void()> back;
};

// Which screen the game shows on the phone.
enum class PlayerContent { lobby, board, faceOffBuzzer, playOrPass, bigScreen, finalResult, scoreboard };
// `holdChooser` is true while the play-or-pass chooser is held back after the phase began.
PlayerContent playerContent(const PlayerView& view, bool holdChooser);

// The board strip's derived values.
struct BoardStrip {
    bool answering = false; // the answering phase: play, steal or the second face-off turn
    bool myTurn = false;
    bool held = false;      // an answer of mine is in progress
    bool buzzLive = false;  // the answer button takes a press
};
BoardStrip boardStrip(const PlayerView& view);
// The turn block's line when nobody is on turn.
QString idleTurnLine(const PlayerView& view);
// The lobby footer's message and its colour; an empty message when the teams are fine.
std::pair<QString, QColor> lobbyFooterMessage(const GameState& state);

// The face-off buzzer filling the screen (key "buzzer"). A touch-down presses at once: the pressed
// face is drawn in the very next frame, before the host has heard of it; a second press does nothing.
class FullScreenBuzzer : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMaxSide = 320;
    static constexpr double kSinkSeconds = 0.08;

    FullScreenBuzzer(std::function<void()> onBuzz, GameFeedbackScope* feedback, QWidget* parent = nullptr);

    void setValues(std::optional<bool> canBuzz, bool beaten, bool first);
    // Pressed = (a local press or first) and not beaten; disabled = beaten, or not pressed and cannot buzz.
    bool isPressed() const;
    bool isDisabled() const;
    QString word() const;
    QColor faceColour() const;
    bool hasLocalPress() const { return m_pressedAt.has_value(); }
    // The face's side and where it sits.
    double side() const;
    QRectF faceRect() const;
    // Told after each frame is painted, with whether the face was drawn pressed (for the frame bench).
    void setOnPainted(std::function<void(bool pressed)> onPainted) { m_onPainted = std::move(onPainted); }

    void press();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::function<void()> m_onBuzz;
    GameFeedbackScope* m_feedback;
    std::optional<bool> m_canBuzz;
    bool m_beaten = false;
    bool m_first = false;
    std::optional<double> m_pressedAt; // ticker seconds
    Ticker m_ticker;
    std::function<void(bool)> m_onPainted;
};

// The face-off winner's choice: the play half above a slanted seam ("choose-play"), the pass half
// below ("choose-pass"); only the first tap counts. A timer bar along the seam runs down the choice
// clock.
class PlayOrPassScreen : public QWidget {
    Q_OBJECT
public:
    PlayOrPassScreen(std::function<void(bool play)> onChoose, GameFeedbackScope* feedback,
                     QWidget* parent = nullptr);
    ~PlayOrPassScreen() override;

    void setState(const GameState& state);
    void choose(bool play);
    std::optional<bool> choice() const { return m_choice; }
    // The timer bar's progress now (0..1), or none once it is gone.
    std::optional<double> barProgress() const;
    bool isBarAnimating() const;
    double elapsed() const { return m_ticker.elapsed(); }
    // Runs the screen's clock to a time of its own (shots and tests).
    void seek(double seconds);
    // Which half a point falls in (true for play).
    bool isPlayHalf(const QPointF& point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void tick(double t);

    std::function<void(bool)> m_onChoose;
    GameFeedbackScope* m_feedback;
    Ticker m_ticker;
    double m_timeOffset = 0;
    bool m_middlePlayed = false;
    std::optional<bool> m_choice;
    std::optional<double> m_choiceAt;
    // The bar: it shows `from` at `since` and runs linearly to 0 over `duration` seconds.
    double m_barFrom = 1;
    double m_barSince = 0;
    double m_barDuration = 0;
    int m_limit = 1;
    Timer m_whoosh;
    QWidget* m_playHit = nullptr;
    QWidget* m_passHit = nullptr;
};

// The in-game board of a player: clock and strikes, the answers of the question (lifted onto the
// last-chance stage while one runs), and the bottom strip with the answer button ("answer") and whose
// turn it is. The question itself is the host's to read out.
class PlayerBoard : public QWidget {
    Q_OBJECT
public:
    explicit PlayerBoard(GameFeedbackScope* feedback = nullptr, QWidget* parent = nullptr);
    void setView(const PlayerView& view, std::function<void()> buzz);

    BoardButton* answerButton() const { return m_answer; }
    TurnCard* turnCard() const { return m_turn; }
    BoardSlots* answerSlots() const { return m_slots; }
    LastChanceStage* stage() const { return m_stage; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    BoardTopBar* m_top = nullptr;
    BoardSlots* m_slots = nullptr;
    BoardButton* m_answer = nullptr;
    TurnCard* m_turn = nullptr;
    LastChanceStage* m_stage = nullptr;
};

// The phone while the show plays on a television: the buzzer or chooser when it is my turn, else a
// card that sends the eyes to the television.
class BigScreenPhone : public QWidget {
    Q_OBJECT
public:
    BigScreenPhone(bool waiting, PlayerActions actions, GameFeedbackScope* feedback, QWidget* parent = nullptr);
    void setView(const PlayerView& view);
    // The key of what shows: "buzz-<question>-<phase>", "choose" or "waiting".
    const QString& shownKey() const { return m_key; }
    QWidget* shown() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_waiting;
    PlayerActions m_actions;
    GameFeedbackScope* m_feedback;
    QString m_key;
    QWidget* m_shown = nullptr;
    PlayerView m_view;
};

// Everything the phone shows once connected, switching with the game: the lobby, the board, the
// face-off buzzer, the chooser (held back 500 ms after the phase began), the slim big-screen view, the
// final result. Owns the cues of the states it shows.
class PlayerScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr Millis kChooserHoldMs = 500;

    PlayerScreen(PlayerActions actions, GameFeedbackScope* feedback, QWidget* parent = nullptr);
    ~PlayerScreen() override;

    void setView(const PlayerView& view);
    const PlayerView& view() const { return m_view; }
    PlayerContent content() const { return m_content; }
    QWidget* contentWidget() const { return m_widget; }
    bool isChooserHeld() const { return m_hold.isActive(); }
    RoundTransitions* transitions() const { return m_transitions; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void place();

    PlayerActions m_actions;
    GameFeedbackScope* m_feedback;
    PlayerView m_view;
    std::optional<RoundPhase> m_lastPhase;
    Timer m_hold;
    PlayerContent m_content = PlayerContent::scoreboard;
    QString m_contentKey;
    QWidget* m_widget = nullptr;
    RoundTransitions* m_transitions = nullptr;
    bool m_transitionsBig = false;
    StrikeFlash* m_flash = nullptr;
    std::unique_ptr<GameCues> m_cues;
};

// The leave dialog's words and tone, after a drop or on back; the actions are the caller's.
GameDialogOptions leaveDialogOptions(bool dropped);

// The buzzer route: the player's game over the controller, its errors as toasts, the leave dialog on
// a drop or on back, and the ways out.
//
// Navigation (wired to the routes by the app shell):
//   onKicked — the host removed this player (after the frame): replace this with the room list.
//   onHome   — the player chose to leave: pop back to home.
// The system back gesture should call requestBack() instead of popping.
struct PlayerBuzzerOptions {
    std::function<void()> onKicked;
    std::function<void()> onHome;
};

class PlayerBuzzerScreen : public QWidget {
    Q_OBJECT
public:
    PlayerBuzzerScreen(PlayerController& controller, GameFeedbackScope* feedback, PlayerBuzzerOptions options,
                       QWidget* parent = nullptr);
    ~PlayerBuzzerScreen() override;

    // Opens the leave dialog (the back gesture and the lobby's back control).
    void requestBack();
    // The game view now: it is built afresh whenever the phone catches up with a game it missed.
    PlayerScreen* screen() const;
    CatchUp* catchUp() const { return m_catchUp; }
    GameDialog* leaveDialog() const;
    GameToastHost* toastHost() const { return m_toasts; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void controllerChanged();
    void openLeaveDialog();

    PlayerController& m_controller;
    GameFeedbackScope* m_feedback;
    PlayerBuzzerOptions m_options;
    bool m_kickHandled = false;
    PlayerView m_view;
    CatchUp* m_catchUp = nullptr;
    GameToastHost* m_toasts = nullptr;
    QPointer<GameDialog> m_dialog;
    Timer m_after;
    Subscription m_subscription;
};

} // namespace zilofa
