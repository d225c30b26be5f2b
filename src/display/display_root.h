#pragma once

#include <QPointer>
#include <QWidget>
#include <map>
#include <optional>
#include <set>

#include "core/notifier.h"
#include "core/scheduler.h"
#include "display/button_input.h"
#include "game/models.h"

class QKeyEvent;
class QWindow;

namespace zilofa {

class DisplayBindScreen;
class DisplayController;
class DisplayGameView;
class DisplayLobbyScreen;
class DisplaySearchScreen;
class DisplaySettingsScreen;
class GameFeedbackScope;
class PerformanceOverlay;

// The desktop window manager as the display needs it.
class WindowManagerControl {
public:
    virtual ~WindowManagerControl() = default;
    virtual void enterFullScreen() = 0;
    virtual void toggleFullScreen() = 0;
};

// Full screen through Qt's window of the widget.
class QtWindowControl final : public WindowManagerControl {
public:
    explicit QtWindowControl(QWidget* window)
        : m_window(window)
    {}
    void setWindow(QWidget* window) { m_window = window; }
    void enterFullScreen() override;
    void toggleFullScreen() override;

private:
    QPointer<QWidget> m_window;
};

// The key as the button input reads it: the physical key, down, repeat or up, and its typed text.
KeyInput keyInputFrom(const QKeyEvent& event);

enum class DisplayScreenKind { search, lobby, bind, game };

struct DisplayScreenChoice {
    DisplayScreenKind kind = DisplayScreenKind::search;
    bool bindOverGame = false; // the bind screen lies over the game view
    bool operator==(const DisplayScreenChoice&) const = default;
};
// Which screen the display shows: the game once connected and the match has started (with the bind
// screen over it while a team is being bound), else the bind screen while binding, the lobby once
// connected, and the room search otherwise.
DisplayScreenChoice chooseDisplayScreen(bool connected, const GameState* state, std::optional<TeamId> bindingTeam);

// The text the frame log marks phases with: the phase and the question ("play q2"), or "search".
QString framePhaseText(bool connected, const GameState* state);

// The display's root: it chooses the screen from the connection and the latest state, owns the
// shortcuts (F11 full screen, F2 options, Escape closing them, F10 frame statistics), hides the
// pointer when it rests, and sends the local buttons' presses and choices to the host, lighting the
// team that pressed.
class DisplayRoot : public QWidget {
    Q_OBJECT
public:
    static constexpr Millis kFlashMillis = 900;
    static constexpr Millis kCursorRestMillis = 3000;

    DisplayRoot(Scheduler& scheduler, DisplayController& controller, ButtonInput& buttons,
                WindowManagerControl& window, GameFeedbackScope* feedback, QWidget* parent = nullptr);
    ~DisplayRoot() override;

    // The keyboard entry: true when the key was used (the shortcuts always are).
    bool handleKey(const QKeyEvent& event);
    void pointerMoved();

    bool isSettingsOpen() const { return m_settingsOpen; }
    bool isCursorHidden() const { return m_cursorHidden; }
    bool isPerformanceOverlayOn() const { return m_performance; }
    const std::set<TeamId>& flashingTeams() const { return m_flashing; }
    const DisplayScreenChoice& choice() const { return m_choice; }

    DisplaySearchScreen* searchScreen() const;
    DisplayLobbyScreen* lobbyScreen() const;
    DisplayBindScreen* bindScreen() const;
    DisplayGameView* gameView() const;
    DisplaySettingsScreen* settingsScreen() const;

    void toggleSettings();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void watchWindow();
    void rebuild();
    void layoutLayers();
    void flash(TeamId team);
    void restartCursorTimer();
    bool connected() const;

    Scheduler& m_scheduler;
    DisplayController& m_controller;
    ButtonInput& m_buttons;
    WindowManagerControl& m_window;
    GameFeedbackScope* m_feedback;

    bool m_settingsOpen = false;
    bool m_cursorHidden = false;
    bool m_performance = false;
    std::set<TeamId> m_flashing;
    std::map<TeamId, Timer> m_flashTimers;
    Timer m_cursorTimer;
    DisplayScreenChoice m_choice;

    QPointer<QWidget> m_screen;
    QPointer<DisplayBindScreen> m_bindOver;
    QPointer<DisplaySettingsScreen> m_settings;
    QPointer<PerformanceOverlay> m_perf;

    // Keys and pointer movements are read where they enter the window, whatever has the focus.
    QPointer<QWindow> m_watchedWindow;

    std::vector<Subscription> m_subscriptions;
};

} // namespace zilofa
