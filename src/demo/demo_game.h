#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/host_controller.h"
#include "core/notifier.h"
#include "core/scheduler.h"
#include "demo/demo_transport.h"
#include "feedback/game_cues.h"
#include "game/models.h"
#include "network/room_advertiser.h"

namespace zilofa {

class GameFeedbackScope;
class QuestionBank;
class RoundMultiplier;
class SampleBoardPage;

// An invented player the demo acts for: the client it speaks through and the sample player it was
// made from.
struct DemoBot {
    std::string clientId;
    Player base;
};

enum class DemoSound { silent, withSound };

// A whole game on one device: a real host runs over the in-process transport, and the person plays
// every other player by acting for bots. Nothing goes over the network and no room is advertised.
class DemoGame : public ChangeNotifier {
public:
    static constexpr int botsAtBoot = 4;

    DemoGame(Scheduler& scheduler, QuestionBank& bank, GameFeedbackScope* feedback = nullptr);
    ~DemoGame() override;

    // Loads the question pool once, then starts a fresh host with four bots in its lobby.
    void boot();
    // Drops the host and boots again; the loaded questions stay.
    void reset();

    void addBot();
    // The bot that plays this player, if any.
    const DemoBot* botOf(const std::string& playerId) const;
    // The player a bot plays, once the host has seated it.
    std::optional<std::string> idOf(const DemoBot& bot) const;
    void buzz(const std::string& playerId);
    void choose(const std::string& playerId, bool play);
    void switchTeam(const std::string& playerId, TeamId team, DemoSound sound = DemoSound::silent);
    void kick(const std::string& playerId);

    HostController* controller() const { return m_controller.get(); }
    const DemoTransport* transport() const { return m_transport.get(); }
    const RoomAdvertiser* advertiser() const { return m_advertiser.get(); }
    const std::vector<DemoBot>& bots() const { return m_bots; }
    const std::vector<Question>& pool() const { return m_pool; }

    // The player whose phone is shown, or none for the host's view.
    const std::optional<std::string>& viewed() const { return m_viewed; }
    void setViewed(std::optional<std::string> playerId);
    bool isFinished() const { return m_finished; }
    void setFinished();

    // Told at the start of every reset, before the host goes (the screen drops its preview then).
    std::function<void()> onReset;

private:
    void changed();
    void say(const DemoBot& bot, const ClientMessage& message);

    Scheduler& m_scheduler;
    QuestionBank& m_bank;
    GameFeedbackScope* m_feedback;
    std::vector<Question> m_pool;
    std::unique_ptr<DemoTransport> m_transport;
    std::unique_ptr<SilentAdvertiser> m_advertiser;
    std::unique_ptr<HostController> m_controller;
    Subscription m_hostChanges;
    std::vector<DemoBot> m_bots;
    int m_botCounter = 0;
    std::optional<std::string> m_viewed;
    bool m_finished = false;
};

// The top line of the control panel: where the game is.
QString demoPhaseLabel(const GameState* state, bool finished);

// One button of the control panel; its object name is its key, so tests find it.
struct DemoAction {
    QString key;
    QString label;
    std::function<void()> run;
    bool highlighted = false;
};

struct DemoPanel {
    QString phase;
    std::vector<DemoAction> chips;
    std::vector<DemoAction> actions;
};

// What the control panel offers for the game as it is now. `previewDoubler` shows the multiplier
// scene for a multiplier.
DemoPanel demoPanel(DemoGame& game, std::function<void(int)> previewDoubler);

// The demo on screen: the stage (the host's lobby or board, a bot's phone, the final result) under
// the control panel that acts for the bots.
class DemoGameScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr Millis previewLength = 5200;

    DemoGameScreen(Scheduler& scheduler, QuestionBank& bank, GameFeedbackScope* feedback = nullptr,
                   QWidget* parent = nullptr);
    ~DemoGameScreen() override;

    DemoGame& game() { return m_game; }
    bool isPanelOpen() const { return m_panelOpen; }
    std::optional<int> previewedMultiplier() const { return m_preview; }
    QWidget* stage() const { return m_stage; }

    void previewDoubler(int multiplier);
    void endPreview();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum class StageKind { booting, lobby, hostBoard, playerLobby, playerBoard, final };

    void scheduleRebuild();
    void rebuild();
    void rebuildPanel();
    void rebuildStage();
    void placeChildren();
    StageKind stageKind() const;
    QWidget* lobbyPage();
    void wireHostBoard();
    void wirePlayerBoard();
    QWidget* playerLobbyPage(const std::string& playerId);

    Scheduler& m_scheduler;
    GameFeedbackScope* m_feedback;
    DemoGame m_game;
    Subscription m_changes;
    bool m_booted = false;
    bool m_rebuildPending = false;
    bool m_panelOpen = true;

    QWidget* m_panel = nullptr;
    QWidget* m_stage = nullptr;
    SampleBoardPage* m_board = nullptr; // the host's board inside the stage
    std::optional<StageKind> m_stageKind;
    std::optional<std::string> m_stagePlayer;
    RoundMultiplier* m_previewScene = nullptr;
    std::optional<int> m_preview;
    int m_previewCounter = 0;
    Timer m_previewTimer;
    std::unique_ptr<GameCues> m_cues;
    std::optional<GameState> m_lastShown;
};

} // namespace zilofa
