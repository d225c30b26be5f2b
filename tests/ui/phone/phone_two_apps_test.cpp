// Two copies of the phone app in one process over real loopback: one hosts a game through its screens,
// the other joins it through the player's screens and plays, each tapped as its user would.
#include <QApplication>
#include <QLineEdit>

#include "app/player_controller.h"
#include "phone_test_support.h"
#include "support/event_loop.h"
#include "support/loopback_ports.h"
#include "ui/components/board_widgets.h"
#include "ui/kit/game_button.h"
#include "ui/phone/host_board_screen.h"
#include "ui/player/player_buzzer_screen.h"
#include "ui/player/player_join_screen.h"
#include "ui/show/round_transitions.h"

namespace zilofa::test {
namespace {

constexpr Ipv4 kLoopback{{127, 0, 0, 1}};

// The inherited fixture is the host's phone; this class adds a second set of services, app and
// navigator for the player. Both run on the same virtual clock, so one run() or runUntil() moves
// the two phones together, and what passes between them goes through loopback sockets. Helpers
// take the navigator to look in, because both apps use the same widget keys.
class TwoAppsTest : public PhoneTest {
protected:
    TwoAppsTest()
        : m_playerData(std::make_unique<QTemporaryDir>())
    {
        // The player's phone listens for the same announcements the host's beacon sends.
        PhoneServicesOptions options;
        options.dataDirectory = m_playerData->path().toStdString();
        options.port = fixtures::freeTcpPort();
        options.listenAddress = "127.0.0.1";
        options.discovery.broadcastTarget = kLoopback;
        options.discovery.bindAddress = kLoopback;
        // The base constructor has already filled m_udpPorts: entry 0 is where the host's beacon
        // announces and entry 1 is its probe port. With other ports the player's room list would
        // stay empty.
        options.discovery.listenPort = m_udpPorts.at(0);
        options.discovery.probePort = m_udpPorts.at(1);
        options.localAddress = [] { return std::optional<Ipv4>(kLoopback); };
        options.memoryPreferences = true;
        m_playerServices = std::make_unique<PhoneServices>(clock, m_assets, nullptr, options);
        m_playerApp = std::make_unique<PhoneApp>(
            m_playerServices->scope(),
            PhoneAppOptions{.splash = false, .localAddress = options.localAddress});
        m_playerNavigator = m_playerApp->navigator();
        m_playerNavigator->resize(430, 932);
        m_playerNavigator->show();
        run(50);
    }

    ~TwoAppsTest() override
    {
        // The player leaves while both the host and its own services are still alive. Its
        // navigator then goes before the app, and the app before the services; the base destructor
        // takes down the host's side afterwards.
        player().leave();
        delete m_playerNavigator;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_playerApp.reset();
        m_playerServices.reset();
    }

    PlayerController& player() { return m_playerServices->scope().player; }
    HostBoardScreen* boardScreen() const
    {
        return m_navigator->findChild<HostBoardScreen*>(QStringLiteral("host-board-screen"));
    }

    QString playerRoute() const
    {
        GamePage* page = m_playerNavigator->currentPage();
        return page ? page->settings().name : QString();
    }

    // A visible widget of one app by its key.
    template <typename T = QWidget>
    static T* in(QWidget* app, const QString& key)
    {
        // Looks through each match and not just the first, since a page on its way out can still
        // hold a hidden widget with the same key.
        for (T* found : app->findChildren<T*>(key))
            if (found->isVisible()) return found;
        return nullptr;
    }

    bool tapIn(QWidget* app, const QString& key)
    {
        QWidget* widget = in(app, key);
        if (!widget) return false;
        tapWidget(widget);
        return true;
    }

    // The player's game content once no scene covers it.
    QWidget* playerContent() const
    {
        // Null means "not yet": no buzzer screen, a hidden one, or a scene still playing over it.
        // Callers poll this inside runUntil, so they act only on content the user could touch.
        auto* buzzer = m_playerNavigator->findChild<PlayerBuzzerScreen*>();
        if (!buzzer || !buzzer->isVisible()) return nullptr;
        if (auto* transitions = buzzer->findChild<RoundTransitions*>();
            transitions && transitions->isScenePlaying())
            return nullptr;
        return buzzer->screen()->contentWidget();
    }

    void settleHostBoard()
    {
        // The host's board shows a state later than the controller reaches it, because scenes play
        // in between. Waiting until no scene plays and shownState() equals state() keeps the next
        // tap from landing on an outdated board. An ASSERT here returns only from this helper, not
        // from the test that called it.
        ASSERT_TRUE(runUntil(
            [this] {
                HostBoardScreen* screen = boardScreen();
                return screen && !screen->transitions()->isScenePlaying()
                       && host().shownState() == host().state();
            },
            30'000));
        run(100);
    }

    void tapHostSlot(int index)
    {
        // Slots are painted areas of one widget, so the tap goes to that widget at the centre of
        // the slot's rectangle. The index counts from zero, and at() throws when it is past the
        // last slot.
        BoardSlots* rows = boardScreen()->board()->boardSlots();
        tapWidget(rows, rows->slotRects().at(static_cast<std::size_t>(index)).center().toPoint());
    }

    std::unique_ptr<QTemporaryDir> m_playerData;
    std::unique_ptr<PhoneServices> m_playerServices;
    std::unique_ptr<PhoneApp> m_playerApp;
    Navigator* m_playerNavigator = nullptr;
};

TEST_F(TwoAppsTest, APlayerJoinsTheHostsRoomFromTheListBuzzesChoosesAndSeesTheBoard)
{
    // The host opens a room for phones.
    ASSERT_TRUE(tapIn(m_navigator, QStringLiteral("home-host")));
    run(1500);
    ASSERT_TRUE(tapIn(m_navigator, QStringLiteral("mode-phones")));
    ASSERT_TRUE(runUntil([this] { return topRoute() == QStringLiteral("hostSettings"); }));
    run(400);
    ASSERT_TRUE(tapIn(m_navigator, QStringLiteral("settings-continue")));
    ASSERT_TRUE(runUntil([this] { return topRoute() == QStringLiteral("hostLobby") && host().isHosting(); }));
    run(400);

    // The player: home, "join as a player", a name, and the host's room on the list.
    ASSERT_TRUE(tapIn(m_playerNavigator, QStringLiteral("home-join")));
    ASSERT_TRUE(runUntil([this] { return playerRoute() == QStringLiteral("playerJoin"); }));
    run(400);
    auto* join = m_playerNavigator->findChild<PlayerJoinScreen*>();
    ASSERT_NE(join, nullptr);
    join->nameField()->clear();
    QTest::keyClicks(join->nameField(), QStringLiteral("Sami"));
    tapWidget(join->goButton());
    ASSERT_TRUE(runUntil([this] { return playerRoute() == QStringLiteral("playerRooms"); }));
    // The card's key is the room's endpointId(), so a Room with an empty name but the right
    // address and port is enough to find it.
    const QString card =
        QString::fromStdString(Room{"", kLoopback, host().port(), 0, false, false}.endpointId());
    ASSERT_TRUE(runUntil([&] { return in(m_playerNavigator, card) != nullptr; }))
        << "the room shows on the list";
    run(400);
    ASSERT_TRUE(tapIn(m_playerNavigator, card));
    // The route can change before the host has given the player an id, and the id is dereferenced
    // just below, so both are awaited.
    ASSERT_TRUE(
        runUntil([this] { return playerRoute() == QStringLiteral("playerBuzzer") && player().playerId(); }));
    const std::string sami = *player().playerId();
    ASSERT_TRUE(runUntil([&] {
        return in(m_navigator, QStringLiteral("tag-") + QString::fromStdString(sami));
    })) << "the host's lobby shows the player's tag";
    EXPECT_EQ(host().state().player(sami)->name, "Sami");

    // A rival on the other team, and the host starts from the lobby.
    addBot("Rami", TeamId::team2);
    // addBot returns before the join has gone through the socket, so the second player has to be
    // awaited.
    ASSERT_TRUE(runUntil([this] { return host().state().players.size() == 2; }));
    run(100);
    auto* start = in<GameButton>(m_navigator, QStringLiteral("lobby-start"));
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(runUntil([&] { return start->isButtonEnabled(); }));
    tapWidget(start);
    ASSERT_TRUE(runUntil([this] { return topRoute() == QStringLiteral("hostBoard"); }));
    settleHostBoard();

    // The face-off: the player's full-screen buzzer, pressed first.
    FullScreenBuzzer* buzzer = nullptr;
    // The lambda writes the widget it found into the outer variable. A null content casts to null,
    // so the wait ends only on a buzzer that is uncovered and open for presses.
    ASSERT_TRUE(runUntil(
        [&] {
            buzzer = qobject_cast<FullScreenBuzzer*>(playerContent());
            return buzzer && player().canBuzz();
        },
        30'000));
    // Only the press is sent, with no release. The check below comes before the next runUntil, so
    // it sees the phone's own reaction and not one brought by the host's reply.
    QTest::mousePress(buzzer, Qt::LeftButton, {}, buzzer->rect().center());
    EXPECT_TRUE(buzzer->isPressed()) << "the press shows before the host answers";
    ASSERT_TRUE(runUntil([&] { return host().state().buzzedPlayerId == sami; }));
    settleHostBoard();

    // The host judges the top answer right: the player's team has won the face-off and chooses.
    tapHostSlot(0);
    ASSERT_TRUE(runUntil([this] { return host().state().phase == RoundPhase::playOrPass; }));
    ASSERT_TRUE(
        runUntil([&] { return in(m_playerNavigator, QStringLiteral("choose-play")) != nullptr; }, 30'000));
    run(600);
    ASSERT_TRUE(tapIn(m_playerNavigator, QStringLiteral("choose-play")));
    ASSERT_TRUE(runUntil([this] { return host().state().phase == RoundPhase::play; }));
    // Rami was put on team2, so team1 in control means that Sami's choice counted.
    EXPECT_EQ(host().state().controllingTeam, TeamId::team1);
    settleHostBoard();

    // The host reveals the second answer; the player's board shows it with the first.
    tapHostSlot(1);
    // State and question may both be absent before the first update, so they are tested in turn
    // before answer 1 is read.
    ASSERT_TRUE(runUntil([&] {
        const auto& seen = player().state();
        return seen && seen->currentQuestion() && seen->currentQuestion()->answers.at(1).revealed;
    }));
    // The new state can arrive before the screen has changed to the board, so the board's slots
    // are awaited separately.
    ASSERT_TRUE(
        runUntil([&] { return playerContent() && playerContent()->findChild<BoardSlots*>(); }, 30'000));
    // Dereferenced without a check because the wait above has already required a state with a
    // current question. Answers 0 and 1 were tapped on the host and answer 2 was not.
    const GameState& seen = *player().state();
    EXPECT_TRUE(seen.currentQuestion()->answers.at(0).revealed);
    EXPECT_FALSE(seen.currentQuestion()->answers.at(2).revealed)
        << "hidden answers stay hidden to the player";
}

} // namespace
} // namespace zilofa::test
