/*
 * Keeps the television's window showing the screen that fits the connection, the latest game state
 * and the button binding. Notifications from the controller and the buttons, and local changes
 * such as a flash or an opened options screen, lead to rebuild(), which picks a screen kind,
 * updates or replaces the widget and restacks the layers. Keys and pointer movements take another
 * path: an event filter on the native window hands them to the shortcuts, then to an open code
 * dialog, then to the button input. Presses and choices recognised there come back through
 * subscriptions and go on to the controller.
 */
#include "display/display_root.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "app/display_controller.h"
#include "display/display_game_view.h"
#include "display/display_screens.h"
#include "display/frame_log.h"
#include "game/models.h"
#include "ui/theme.h"

namespace zilofa {

// ---------------------------------------------------------------- window

void QtWindowControl::enterFullScreen()
{
    // The pointer is null until setWindow() supplies a widget and again once that widget is
    // destroyed; the call then does nothing.
    if (!m_window) return;
    m_window->showFullScreen();
    // Without a window manager (a bare X server driving the television) nobody acts on the full-screen
    // request, so the window takes its screen's whole area itself.
    if (QScreen* screen = m_window->screen(); screen && m_window->geometry() != screen->geometry())
        m_window->setGeometry(screen->geometry());
}

void QtWindowControl::toggleFullScreen()
{
    if (!m_window) return;
    if (m_window->isFullScreen())
        m_window->showNormal();
    else
        m_window->showFullScreen();
}

// ---------------------------------------------------------------- performance overlay

// The frame statistics in the top-left corner: the last frame's build, paint and total times with
// their graphs over the last two seconds.
class PerformanceOverlay : public QWidget {
public:
    explicit PerformanceOverlay(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("display-performance"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Redraws ten times a second on its own timer, so the figures stay current even when
        // nothing else asks for a repaint.
        m_refresh.setInterval(100);
        QObject::connect(&m_refresh, &QTimer::timeout, this, [this] { update(); });
        m_refresh.start();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, 190));
        const auto& recent = FrameStats::instance().recent();
        struct Row {
            const char* name;
            // A pointer to member lets one loop draw all three rows, picking build, paint or total
            // out of the same FrameTiming records.
            double FrameTiming::*field;
            QColor colour;
        };
        const Row rows[] = {{"build", &FrameTiming::build, QColor(kit::teal)},
                            {"raster", &FrameTiming::raster, QColor(kit::yellow)},
                            {"total", &FrameTiming::total, QColor(kit::pink)}};
        painter.setFont(QFont(QStringLiteral("monospace"), 11));
        // One title row plus three timing rows: at the 180 pixels layoutLayers() gives the
        // overlay, each is 45 high.
        const double rowH = height() / 4.0;
        painter.setPen(Qt::white);
        painter.drawText(QRectF(8, 0, width() - 16, rowH), Qt::AlignVCenter | Qt::AlignLeft,
                         QStringLiteral("frames %1").arg(FrameStats::instance().count()));
        for (int r = 0; r < 3; ++r) {
            const QRectF band(8, rowH * (r + 1), width() - 16, rowH);
            // With no frame recorded yet the row reads 0.00 ms, since back() must not be called on
            // an empty container.
            const double last = recent.empty() ? 0 : recent.back().*(rows[r].field);
            painter.setPen(rows[r].colour);
            painter.drawText(QRectF(band.left(), band.top(), 150, band.height()), Qt::AlignVCenter | Qt::AlignLeft,
                             QStringLiteral("%1 %2 ms").arg(QLatin1String(rows[r].name)).arg(last, 0, 'f', 2));
            // 16.7 ms, one frame at sixty a second, is the graph's top.
            const QRectF graph(band.left() + 160, band.top() + 4, band.width() - 160, band.height() - 8);
            painter.setPen(QColor(255, 255, 255, 60));
            painter.drawRect(graph);
            // The width is divided by the full history length, not by the frames held so far, so
            // bars keep their width and a short history leaves the right side empty.
            const double step = graph.width() / FrameStats::kKept;
            for (std::size_t i = 0; i < recent.size(); ++i) {
                // Clamped so a slow frame cannot draw outside its row: 8.35 ms fills half the
                // height, while 16.7 ms and 40 ms both fill it all.
                const double value = std::min(1.0, recent[i].*(rows[r].field) / 16.7);
                painter.fillRect(QRectF(graph.left() + i * step, graph.bottom() - value * graph.height(), step, value * graph.height()),
                                 rows[r].colour);
            }
        }
    }

private:
    QTimer m_refresh;
};

// ---------------------------------------------------------------- decisions

KeyInput keyInputFrom(const QKeyEvent& event)
{
    KeyInput input;
    input.usage = hidFromKeyEvent(event);
    // Tested before the event type because Qt can report a held key as repeated release and press
    // pairs flagged as auto-repeat. Judged by type alone, such a release would count as the key
    // going up.
    if (event.isAutoRepeat())
        input.action = KeyAction::repeat;
    else
        input.action = event.type() == QEvent::KeyRelease ? KeyAction::up : KeyAction::down;
    input.text = event.text().toStdString();
    return input;
}

DisplayScreenChoice chooseDisplayScreen(bool connected, const GameState* state, std::optional<TeamId> bindingTeam)
{
    // Comes before the plain bind case, so binding a team during a match keeps the kind at game
    // and lays the bind screen over it. The running game view therefore survives the binding
    // instead of being replaced.
    if (connected && state && state->matchStarted) return {DisplayScreenKind::game, bindingTeam.has_value()};
    if (bindingTeam) return {DisplayScreenKind::bind, false};
    if (connected && state) return {DisplayScreenKind::lobby, false};
    return {DisplayScreenKind::search, false};
}

QString framePhaseText(bool connected, const GameState* state)
{
    if (!connected || !state) return QStringLiteral("search");
    const char* phase = "";
    switch (state->phase) {
    case RoundPhase::faceOff: phase = "faceOff"; break;
    case RoundPhase::faceOffSecond: phase = "faceOffSecond"; break;
    case RoundPhase::playOrPass: phase = "playOrPass"; break;
    case RoundPhase::play: phase = "play"; break;
    case RoundPhase::steal: phase = "steal"; break;
    case RoundPhase::roundEnd: phase = "roundEnd"; break;
    case RoundPhase::scoreboard: phase = "scoreboard"; break;
    case RoundPhase::gameOver: phase = "gameOver"; break;
    }
    // The index is written as stored, with nothing added: the play phase at index 0 gives "play
    // q0".
    return QLatin1String(phase) + QStringLiteral(" q") + QString::number(state->currentQuestionIndex);
}

// ---------------------------------------------------------------- root

DisplayRoot::DisplayRoot(Scheduler& scheduler, DisplayController& controller, ButtonInput& buttons,
                         WindowManagerControl& window, GameFeedbackScope* feedback, QWidget* parent)
    : QWidget(parent)
    , m_scheduler(scheduler)
    , m_controller(controller)
    , m_buttons(buttons)
    , m_window(window)
    , m_feedback(feedback)
    , m_performance(qEnvironmentVariable("DISPLAY_PERF") == QLatin1String("1"))
{
    setObjectName(QStringLiteral("display-root"));
    setLayoutDirection(Qt::RightToLeft);
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(kit::night));
    setPalette(palette);

    // While the options are open, presses and choices are dropped here, so trying out a button
    // there neither reaches the host nor lights a team.
    m_subscriptions.push_back(m_buttons.presses().subscribe([this](const TeamPress& press) {
        if (m_settingsOpen) return;
        m_controller.sendPress(press.team, press.atMillis);
        flash(press.team);
    }));
    m_subscriptions.push_back(m_buttons.choices().subscribe([this](const TeamChoice& choice) {
        if (m_settingsOpen) return;
        m_controller.sendChoice(choice.team, choice.play);
        flash(choice.team);
    }));
    m_subscriptions.push_back(m_controller.listen([this] { rebuild(); }));
    m_subscriptions.push_back(m_buttons.listen([this] { rebuild(); }));

    // Both teams need a button, so with fewer than two bindings the display begins by binding. The
    // listeners are already attached at this point, and the explicit rebuild() below creates the
    // first screen whether or not a notification came.
    if (m_buttons.bindings().size() < 2) m_buttons.startBinding();
    // A search that cannot listen still shows the search screen and accepts a typed code.
    (void)m_controller.start();
    rebuild();
    // Does nothing while the control has no window. In runDisplayProgram() the window is set only
    // after this constructor returns, which is why the program asks for full screen again.
    m_window.enterFullScreen();
    restartCursorTimer();
}

DisplayRoot::~DisplayRoot()
{
    // The subscriptions and timers hold callbacks that capture this object, so they are dropped
    // before its members and child widgets are torn down.
    if (m_watchedWindow) m_watchedWindow->removeEventFilter(this);
    m_subscriptions.clear();
    m_flashTimers.clear();
    m_cursorTimer = Timer();
}

bool DisplayRoot::connected() const
{
    // Both are required: a state without a connected status counts as not connected, and so does a
    // connection that has brought no state yet.
    return m_controller.state().has_value() && m_controller.status() == ConnectionStatus::connected;
}

DisplaySearchScreen* DisplayRoot::searchScreen() const { return qobject_cast<DisplaySearchScreen*>(m_screen.data()); }
DisplayLobbyScreen* DisplayRoot::lobbyScreen() const { return qobject_cast<DisplayLobbyScreen*>(m_screen.data()); }
DisplayGameView* DisplayRoot::gameView() const { return qobject_cast<DisplayGameView*>(m_screen.data()); }
DisplaySettingsScreen* DisplayRoot::settingsScreen() const { return m_settings.data(); }

DisplayBindScreen* DisplayRoot::bindScreen() const
{
    // The overlay goes first, since during a match m_screen is the game view and the cast below
    // would give null.
    if (m_bindOver) return m_bindOver.data();
    return qobject_cast<DisplayBindScreen*>(m_screen.data());
}

// Brings the widgets in line with the current inputs and can be called at any time. A screen of
// the same kind is kept and given new inputs, which preserves what it holds itself, such as
// running animations or an open dialog; a change of kind creates a new one.
void DisplayRoot::rebuild()
{
    const bool isConnected = connected();
    const GameState* state = isConnected && m_controller.state() ? &*m_controller.state() : nullptr;
    if (FrameLog* log = FrameLog::current()) log->phase(framePhaseText(isConnected, state));
    const DisplayScreenChoice choice = chooseDisplayScreen(isConnected, state, m_buttons.bindingTeam());
    // The default choice is already search, so the kind alone would match on the first call; the
    // check on m_screen makes sure a widget is created then.
    const bool sameKind = m_screen && choice.kind == m_choice.kind;
    m_choice = choice;

    if (!sameKind) {
        if (m_screen) m_screen->deleteLater();
        m_screen = nullptr;
    }
    switch (choice.kind) {
    case DisplayScreenKind::game: {
        if (auto* view = gameView()) {
            // Dereferencing is allowed because the game and lobby kinds are chosen only with a
            // non-null state; likewise the bind kind and bindOverGame imply a binding team.
            view->setState(*state);
        } else {
            m_screen = new DisplayGameView(
                *state, [this](bool playing) { m_controller.setScenesPlaying(playing); }, m_feedback, this);
        }
        break;
    }
    case DisplayScreenKind::bind: {
        if (auto* bind = qobject_cast<DisplayBindScreen*>(m_screen.data()))
            bind->setInputs(*m_buttons.bindingTeam(), m_buttons.bindingError());
        else
            m_screen = new DisplayBindScreen(*m_buttons.bindingTeam(), m_buttons.bindingError(), false, this);
        break;
    }
    case DisplayScreenKind::lobby: {
        // The set of flashing teams is handed to the lobby alone, so that is the screen on which
        // the rebuilds from flash() change the lit teams.
        LobbyInputs inputs{*state, m_flashing, m_controller.joinUrl(), m_controller.roomName(), m_controller.roomCode()};
        if (auto* lobby = lobbyScreen())
            lobby->setInputs(std::move(inputs));
        else
            m_screen = new DisplayLobbyScreen(std::move(inputs), [this] { toggleSettings(); }, this);
        break;
    }
    case DisplayScreenKind::search: {
        SearchInputs inputs{m_controller.searchStalled(), m_controller.rooms(), m_controller.rejection()};
        if (auto* search = searchScreen())
            search->setInputs(std::move(inputs));
        else
            m_screen = new DisplaySearchScreen(
                std::move(inputs), [this](const Room& room) { m_controller.enterRoom(room); },
                [this](const std::string& code) { m_controller.enterCode(code); }, this);
        break;
    }
    }

    if (choice.bindOverGame) {
        if (m_bindOver)
            m_bindOver->setInputs(*m_buttons.bindingTeam(), m_buttons.bindingError());
        else
            m_bindOver = new DisplayBindScreen(*m_buttons.bindingTeam(), m_buttons.bindingError(), true, this);
    } else if (m_bindOver) {
        m_bindOver->deleteLater();
        m_bindOver = nullptr;
    }

    if (m_settingsOpen && !m_settings) {
        m_settings = new DisplaySettingsScreen(m_buttons, [this] { toggleSettings(); }, this);
    } else if (!m_settingsOpen && m_settings) {
        // Deletion is deferred because this can run inside the options screen's own callback,
        // which calls toggleSettings() and so rebuild(). Clearing the pointer at once lets a later
        // opening create a fresh screen.
        m_settings->deleteLater();
        m_settings = nullptr;
    }
    if (m_performance && !m_perf) {
        m_perf = new PerformanceOverlay(this);
    } else if (!m_performance && m_perf) {
        m_perf->deleteLater();
        m_perf = nullptr;
    }
    layoutLayers();
}

void DisplayRoot::layoutLayers()
{
    // The list order is the stacking order: each raise() puts its layer above the previous one, so
    // the options cover the bind overlay, which covers the screen. show() is needed because Qt
    // does not show a child added to an already visible parent.
    for (QWidget* layer : {m_screen.data(), static_cast<QWidget*>(m_bindOver.data()), static_cast<QWidget*>(m_settings.data())})
        if (layer) {
            layer->setGeometry(rect());
            layer->raise();
            layer->show();
        }
    if (m_perf) {
        m_perf->setGeometry(0, 0, 520, 180);
        m_perf->raise();
        m_perf->show();
    }
}

void DisplayRoot::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutLayers();
}

void DisplayRoot::toggleSettings()
{
    // Ends a key capture that may still be waiting, so that it does not outlive the screen and
    // take a later press. On opening there is nothing to cancel.
    if (m_settingsOpen) m_buttons.cancelCapture();
    m_settingsOpen = !m_settingsOpen;
    rebuild();
}

void DisplayRoot::flash(TeamId team)
{
    // Drops the team's earlier timer so the light lasts 900 ms from the latest press: pressed at 0
    // and again at 500, the team goes dark at 1400, not at 900.
    m_flashTimers.erase(team);
    m_flashing.insert(team);
    rebuild();
    // The fired timer stays in the map (destroying it from its own callback is not allowed); the next
    // flash of the team replaces it.
    m_flashTimers[team] = m_scheduler.after(kFlashMillis, [this, team] {
        m_flashing.erase(team);
        rebuild();
    });
}

void DisplayRoot::pointerMoved()
{
    if (m_cursorHidden) {
        m_cursorHidden = false;
        unsetCursor();
    }
    restartCursorTimer();
}

void DisplayRoot::restartCursorTimer()
{
    // Assigning replaces the pending timer, so the pointer hides 3000 ms after its last movement,
    // not after the first.
    m_cursorTimer = m_scheduler.after(kCursorRestMillis, [this] {
        m_cursorHidden = true;
        setCursor(Qt::BlankCursor);
    });
}

bool DisplayRoot::handleKey(const QKeyEvent& event)
{
    // Shortcuts act on the first press only, so holding F11 does not flip back and forth. Their
    // repeats and releases still return true and so never reach the button input.
    const bool down = event.type() == QEvent::KeyPress && !event.isAutoRepeat();
    switch (event.key()) {
    case Qt::Key_F11:
        if (down) m_window.toggleFullScreen();
        return true;
    case Qt::Key_F2:
        if (down) toggleSettings();
        return true;
    case Qt::Key_F10:
        if (down) {
            m_performance = !m_performance;
            rebuild();
        }
        return true;
    case Qt::Key_Escape:
        // Escape is a shortcut only while the options are open; otherwise it falls through to the
        // code dialog or the buttons.
        if (m_settingsOpen) {
            if (down) toggleSettings();
            return true;
        }
        break;
    default: break;
    }
    // An open code dialog takes every remaining key, so typing a code cannot press a team's
    // button. Repeated presses are passed on, releases swallowed. With the options open above it,
    // keys go to the button input instead.
    if (auto* search = searchScreen(); search && search->isCodeDialogOpen() && !m_settingsOpen) {
        if (event.type() == QEvent::KeyPress) search->handleDialogKey(event.key(), event.text());
        return true;
    }
    return m_buttons.handleKey(keyInputFrom(event));
}

void DisplayRoot::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The native window may not exist when the constructor runs, so the filter is attached on
    // showing.
    watchWindow();
}

void DisplayRoot::watchWindow()
{
    QWindow* handle = window()->windowHandle();
    // Repeated shows with the same window stop here; a different window moves the filter over, so
    // old events are not handled as well.
    if (!handle || handle == m_watchedWindow) return;
    if (m_watchedWindow) m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = handle;
    handle->installEventFilter(this);
}

bool DisplayRoot::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Returning true keeps a used key from the focused widget. Unused keys and all pointer
            // movements continue to normal delivery.
            if (handleKey(*static_cast<QKeyEvent*>(event))) return true;
            break;
        case QEvent::MouseMove: pointerMoved(); break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zilofa
