// A host and a player's phone in one process over real sockets on 127.0.0.1: the host's controller with
// its game server and beacon, and the phone's real screens driven with QTest, from typing a name to
// buzzing, choosing, being removed and coming back after a drop.

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include <gtest/gtest.h>

#include "app/host_controller.h"
#include "app/player_controller.h"
#include "network/frame_lag.h"
#include "network/host_server.h"
#include "network/qt_client_socket.h"
#include "network/room_beacon.h"
#include "network/room_discovery.h"
#include "platform/qt_scheduler.h"
#include "support/event_loop.h"
#include "support/game_fixtures.h"
#include "support/loopback_ports.h"
#include "ui/components/board_parts.h"
#include "ui/components/board_widgets.h"
#include "ui/components/join_qr.h"
#include "ui/kit/game_dialog.h"
#include "ui/player/player_buzzer_screen.h"
#include "ui/player/player_join_screen.h"
#include "ui/player/player_rooms_screen.h"
#include "ui/player/player_words.h"
#include "ui/show/round_transitions.h"
#include "ui_test_support.h"

using namespace zilofa;

namespace {

// Types any text, letter by letter, as a phone keyboard would (also letters beyond ASCII).
void typeText(QWidget* widget, const QString& text)
{
    // The letter travels as the event's text with an unknown key code, since QTest::keyClicks
    // works from key codes and Latin-1 characters. One event is sent per UTF-16 unit, and an
    // Arabic-Indic digit is exactly one unit.
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

const Ipv4 loopback = Ipv4::parse("127.0.0.1").value();

// Pumps the event loop in real time until the condition holds, and returns false once the limit
// has passed. The condition is tested first, so one that already holds returns true without
// handling a single event.
bool spinUntil(const std::function<bool()>& done, int limitMs = 15000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() >= limitMs) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        // processEvents leaves deferred deletes alone when no event loop is running, so they are
        // sent here. Without this, screens retired with deleteLater would stay in the window and
        // find() could still return their widgets.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

bool revealedOn(const PlayerBoard* board, int index)
{
    // A row may have no answer, which counts as not revealed.
    const AnswerRow row = board->answerSlots()->row(index);
    return row.answer && row.answer->revealed;
}

void spinFor(int ms)
{
    // The condition never holds, so the loop runs for the full time; the false result is expected
    // and ignored.
    spinUntil([] { return false; }, ms);
}

// A room code always names port 47215; the test's host listens elsewhere, so the phone's sockets are
// pointed at it, as if it were there.
class RedirectedSocket final : public ClientSocket {
public:
    explicit RedirectedSocket(int port)
        : m_port(port)
        , m_inner(QtClientSocket::factory()())
    {
        // The inner socket does the real work, and its events are passed on as if this object had
        // received them. The callbacks capture this, which holds because the inner socket is owned
        // here.
        m_inner->setOnText([this](const std::string& text) { textReceived(text); });
        m_inner->setOnClosed([this] { closedByPeer(); });
    }

    void open(const std::string& url, Millis timeout, Opened done) override
    {
        // Only the standard port is swapped: with m_port 50001, "host:47215/path" becomes
        // "host:50001/path". The colon and slash are part of the search, so the same digits
        // elsewhere do not match, and an address with another port passes through unchanged.
        std::string target = url;
        const std::string standard = ":" + std::to_string(gameServerPort) + "/";
        if (const auto at = target.find(standard); at != std::string::npos)
            target.replace(at, standard.size(), ":" + std::to_string(m_port) + "/");
        m_inner->open(target, timeout, std::move(done));
    }
    void sendText(const std::string& text) override { m_inner->sendText(text); }
    void close() override { m_inner->close(); }

private:
    int m_port;
    std::unique_ptr<ClientSocket> m_inner;
};

// The free ports of one test, shared by both sides: the game port is where the host serves and the
// phone connects, while discovery and probe are given to the beacon and to the phone's search
// alike.
struct Ports {
    int game = 0;
    int discovery = 0;
    int probe = 0;

    DiscoveryOptions discoveryOptions() const
    {
        return DiscoveryOptions{.bindAddress = loopback,
                                .broadcastTarget = loopback,
                                .listenPort = discovery,
                                .probePort = probe,
                                .serverPort = game,
                                .directedBroadcasts = {},
                                .subnetHosts = {}};
    }
};

// The phone app: its session and the three player routes in one window, switched the way the app's
// routes switch them.
class PhoneApp {
public:
    // Members are built in the order they are declared, so frames exists before the client that
    // uses it, and search before the controller. The socket factory copies the port, so it does
    // not depend on the Ports argument outliving the call.
    PhoneApp(Scheduler& scheduler, const Ports& ports)
        : discovery(scheduler, ports.discoveryOptions())
        , client(scheduler, frames, [port = ports.game] { return std::make_unique<RedirectedSocket>(port); })
        , controller(scheduler, client, search, PlayerControllerOptions{{}, [] { return loopback; }, wallMillis})
    {
        window.setLayoutDirection(Qt::RightToLeft);
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        window.resize(430, 932);
        window.show();
        showJoin();
    }

    // Leaves while the client, discovery and window are still alive, since members are destroyed
    // only after this body.
    ~PhoneApp() { controller.leave(); }

    // Prefills the name and avatar the controller holds, which is how a player who left finds the
    // old name again; with no name yet the field starts empty. On joining, the controller gets the
    // name before the room list is shown.
    void showJoin()
    {
        PlayerJoinOptions options;
        options.onJoin = [this](const std::string& name, const Avatar& avatar) {
            controller.join(name, avatar);
            showRooms();
        };
        options.onBack = [] {};
        options.initialName = QString::fromStdString(controller.name().value_or(""));
        options.initialAvatar = controller.avatar();
        put(new PlayerJoinScreen(std::move(options)), "join");
    }

    void showRooms()
    {
        PlayerRoomsOptions options;
        options.onConnected = [this] { showBuzzer(); };
        options.onBack = [this] { showJoin(); };
        // Reads the member when the picker is asked, not when the screen is built, so a test may
        // set the path at any time before it taps.
        options.pickPicture = [this] { return picture; };
        put(new PlayerRoomsScreen(controller, nullptr, std::move(options)), "rooms");
    }

    void showBuzzer()
    {
        // The two ways out differ: a removed player goes to the room list with the name kept,
        // while leaving for home goes back to the join screen.
        put(new PlayerBuzzerScreen(controller, nullptr,
                                   {.onKicked = [this] { showRooms(); }, .onHome = [this] { showJoin(); }}),
            "buzzer");
    }

    template <typename T>
    T* current() const
    {
        // Null when another route is showing, so tests use the cast both to reach a screen and to
        // check which one is up.
        return qobject_cast<T*>(m_screen.data());
    }

    template <typename T = QWidget>
    T* find(const QString& key) const
    {
        // Searches the whole window, hidden widgets included, and returns null when the key is
        // missing.
        return window.findChild<T*>(key);
    }

    // The game content on the phone now, once no scene covers it.
    QWidget* content() const
    {
        // Null outside the buzzer route. A playing scene does not make this null, so a caller that
        // needs an uncovered screen must also ask sceneCovers().
        auto* buzzer = current<PlayerBuzzerScreen>();
        return buzzer ? buzzer->screen()->contentWidget() : nullptr;
    }
    bool sceneCovers() const
    {
        auto* transitions = window.findChild<RoundTransitions*>();
        return transitions && transitions->isScenePlaying();
    }

    void typeNameAndGo(const QString& name)
    {
        auto* join = current<PlayerJoinScreen>();
        // A failed assertion returns only from this method; joinByList notices it afterwards by
        // checking the route.
        ASSERT_TRUE(join);
        // The field may hold a name from an earlier visit, and typing would add to it.
        join->nameField()->clear();
        QTest::keyClicks(join->nameField(), name);
        QTest::mouseClick(join->goButton(), Qt::LeftButton);
    }

    QWidget window;
    FrameLag frames;
    RoomDiscovery discovery;
    DiscoverySearch search{discovery};
    PlayerClient client;
    PlayerController controller;
    // The last screen put up. Tests wait on this name because screen pointers change with each
    // switch.
    QString route;
    QString picture;

private:
    // The old screen is hidden at once but deleted later, because the switch often comes from that
    // screen's own callback, and deleting it there would destroy the object whose code is still
    // running. The layout makes the window the owner of the new screen.
    void put(QWidget* screen, const QString& name)
    {
        if (m_screen) {
            m_screen->hide();
            m_screen->deleteLater();
        }
        m_screen = screen;
        window.layout()->addWidget(screen);
        screen->show();
        route = name;
    }

    // Clears itself if the screen is destroyed elsewhere, so put() and current() do not touch a
    // dead widget.
    QPointer<QWidget> m_screen;
};

// Runs the host's controller and the phone on one QtScheduler in real time, so tests wait with
// spinUntil instead of moving a clock. The host has no screens here: tests call its controller
// directly and watch the phone follow. Each test starts with an open room and a phone on the join
// screen.
class PlayerAppTest : public ::testing::Test {
protected:
    // Set up before any widget is made, because a QWidget needs a running QApplication object.
    PlayerAppTest() { test::uiApp(); }

    void SetUp() override
    {
        const auto udp = fixtures::freeUdpPorts(2);
        ports = Ports{fixtures::freeTcpPort(), udp[0], udp[1]};
        // The lambda reads the beacon only when called, which lets the transport be built before
        // the beacon is assigned. Hosting must therefore start after both exist.
        transport = std::make_unique<NetworkHostTransport>([this] { return beacon->info(); }, ports.game,
                                                           "127.0.0.1");
        beacon = std::make_unique<RoomBeacon>(scheduler, BeaconOptions{.broadcastTarget = loopback,
                                                                       .bindAddress = loopback,
                                                                       .announcePort = ports.discovery,
                                                                       .probePort = ports.probe,
                                                                       .directedBroadcasts = {}});
        // The game starts from a lobby with two questions of three and two answers. The name
        // "Salon" is what a phone sees when it joins from the list, and the last callback supplies
        // no question.
        host = std::make_unique<HostController>(
            scheduler, *transport, *beacon,
            [] {
                return fixtures::lobby(
                    {fixtures::question("q1", {40, 30, 20}), fixtures::question("q2", {50, 10})});
            },
            [] { return std::string("Salon"); },
            [](const auto&, const auto&) { return std::optional<Question>(); });
        host->setMode(SessionMode::phones);
        host->startHosting();
        // If hosting fails, SetUp ends here with no phone; TearDown still works, since resetting
        // an empty pointer does nothing.
        ASSERT_TRUE(host->isHosting());
        phone = std::make_unique<PhoneApp>(scheduler, ports);
    }

    void TearDown() override
    {
        // The phone goes first, so that its leave() runs while the host is still there. The short
        // spin at the end lets remaining socket events and deferred deletes run before the next
        // test.
        phone.reset();
        host->dispose();
        spinFor(50);
    }

    std::string joinUrl() const { return "http://127.0.0.1:" + std::to_string(ports.game) + "/"; }

    // The phone's player as the host knows it, once the phone shows the buzzer route.
    std::string waitForSeat()
    {
        // The route changes on the phone alone, while the id and state come from the host, so they
        // are awaited in turn. An empty result means no seat, and the callers assert on it.
        EXPECT_TRUE(spinUntil([&] { return phone->route == QStringLiteral("buzzer"); }));
        EXPECT_TRUE(spinUntil([&] { return phone->controller.playerId() && phone->controller.state(); }));
        return phone->controller.playerId().value_or("");
    }

    // Joins through the room list: the card of the host's room appears and is tapped.
    std::string joinByList(const QString& name)
    {
        phone->typeNameAndGo(name);
        EXPECT_EQ(phone->route, QStringLiteral("rooms"));
        const std::string endpoint = Room{"", loopback, ports.game, 0, false, false}.endpointId();
        QWidget* card = nullptr;
        // The predicate keeps the card it found for the click below. EXPECT is used because ASSERT
        // cannot return from a function that has a result, so the missing card is handled by hand.
        EXPECT_TRUE(spinUntil([&] { return (card = phone->find(QString::fromStdString(endpoint))) != nullptr; }));
        if (!card) return {};
        QTest::mouseClick(card, Qt::LeftButton);
        return waitForSeat();
    }

    // A second player on the other team, so that the game can start.
    void startWithRival()
    {
        // Rami is added on the host itself and has no connection, so stopping the transport later
        // affects only Sami's phone.
        ASSERT_TRUE(host->addLocalPlayer("Rami", TeamId::team2, {}));
        host->startGame();
        ASSERT_TRUE(host->state().matchStarted);
    }

    // The phone's buzzer once it is on screen and takes presses.
    FullScreenBuzzer* readyBuzzer()
    {
        FullScreenBuzzer* buzzer = nullptr;
        // Scenes may cover the buzzer for a while, hence the longer limit. After a timeout the
        // pointer may be null, so callers assert on it before pressing.
        EXPECT_TRUE(spinUntil([&] {
            buzzer = qobject_cast<FullScreenBuzzer*>(phone->content());
            return buzzer && !phone->sceneCovers() && buzzer->isVisible() && phone->controller.canBuzz();
        }, 30000));
        return buzzer;
    }

    QtScheduler scheduler;
    Ports ports;
    std::unique_ptr<NetworkHostTransport> transport;
    std::unique_ptr<RoomBeacon> beacon;
    std::unique_ptr<HostController> host;
    std::unique_ptr<PhoneApp> phone;
};

TEST_F(PlayerAppTest, JoinsFromTheListBuzzesFirstChoosesPlayAndSeesAnswersRevealed)
{
    const std::string id = joinByList(QStringLiteral("  Sami"));
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(host->state().player(id));
    EXPECT_EQ(host->state().player(id)->name, "Sami") << "leading spaces go as they are typed";
    EXPECT_EQ(phone->controller.roomName(), "Salon");

    startWithRival();
    FullScreenBuzzer* buzzer = readyBuzzer();
    ASSERT_TRUE(buzzer);
    ASSERT_FALSE(buzzer->isPressed());
    QTest::mousePress(buzzer, Qt::LeftButton, {}, buzzer->rect().center());
    // Pressed on this phone at once, before the host has heard of it.
    EXPECT_TRUE(buzzer->isPressed());
    // The event loop has not run since the press, so the host cannot have received it yet; this
    // shows that the pressed look is the phone's own.
    EXPECT_FALSE(host->state().buzzedPlayerId.has_value());
    // A second press is harmless.
    QTest::mousePress(buzzer, Qt::LeftButton, {}, buzzer->rect().center());
    ASSERT_TRUE(spinUntil([&] { return host->state().buzzedPlayerId == id; }));
    ASSERT_TRUE(spinUntil([&] { return phone->controller.first(); }));
    // The phone may have moved on from the buzzer by now, so its look is checked only if it is
    // still there.
    if (auto* still = qobject_cast<FullScreenBuzzer*>(phone->content())) {
        EXPECT_TRUE(still->isPressed());
    }

    // The turn is read from the host at the moment of judging. The call changes the state
    // directly, so the phase can be asserted without waiting; only the phone has to catch up.
    host->judgeCorrect(0, host->state().answerTurn);
    ASSERT_EQ(host->state().phase, RoundPhase::playOrPass);
    PlayOrPassScreen* chooser = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        chooser = qobject_cast<PlayOrPassScreen*>(phone->content());
        return chooser && !phone->sceneCovers() && chooser->isVisible();
    }));
    auto* play = chooser->findChild<QWidget*>(QStringLiteral("choose-play"));
    ASSERT_TRUE(play);
    QTest::mousePress(play, Qt::LeftButton, {}, play->rect().center());
    ASSERT_TRUE(spinUntil([&] { return host->state().phase == RoundPhase::play; }));
    EXPECT_EQ(host->state().controllingTeam, TeamId::team1);

    // The board shows the answer the face-off found, and another one once the host reveals it.
    PlayerBoard* board = nullptr;
    // The board is fetched from the current content on each try, because the phone may replace the
    // widget when its state changes.
    ASSERT_TRUE(spinUntil([&] {
        board = qobject_cast<PlayerBoard*>(phone->content());
        return board != nullptr;
    }));
    // Answer 1 must be hidden before the host judges it, or the wait that follows would prove
    // nothing.
    EXPECT_TRUE(revealedOn(board, 0));
    EXPECT_FALSE(revealedOn(board, 1));
    host->judgeCorrect(1, host->state().answerTurn);
    ASSERT_TRUE(spinUntil([&] {
        board = qobject_cast<PlayerBoard*>(phone->content());
        return board && revealedOn(board, 1);
    }));
}

TEST_F(PlayerAppTest, JoinsByATypedCodeInArabicIndicDigits)
{
    phone->typeNameAndGo(QStringLiteral("Sami"));
    auto* scanButton = phone->find(QStringLiteral("rooms-scan"));
    ASSERT_TRUE(scanButton);
    QTest::mouseClick(scanButton, Qt::LeftButton);
    auto* field = phone->find<QLineEdit>(QStringLiteral("scan-code"));
    ASSERT_TRUE(field);
    // 127.0.0.1 is code 00001 on a device whose own address starts 127.0.
    typeText(field, QString::fromUtf8("٠٠٠٠١"));
    // The field keeps the digits in the script they were typed in; reading them as a number is
    // left to the join itself.
    EXPECT_EQ(field->text(), QString::fromUtf8("٠٠٠٠١"));
    QTest::mouseClick(phone->find(QStringLiteral("scan-code-go")), Qt::LeftButton);
    ASSERT_TRUE(phone->current<PlayerRoomsScreen>());
    // Checked straight after the click, with no event handling in between, so the screen has to be
    // gone before any connection could be made.
    EXPECT_FALSE(phone->current<PlayerRoomsScreen>()->scanScreen()) << "the scan screen goes before the connection";
    const std::string id = waitForSeat();
    ASSERT_FALSE(id.empty());
    EXPECT_TRUE(host->state().player(id));
    // Unlike a join from the list, which gives "Salon", a code carries no name.
    EXPECT_FALSE(phone->controller.roomName()) << "no room name after a code";
}

TEST_F(PlayerAppTest, JoinsByAPhotoOfTheLobbysQrCode)
{
    // The code as the host's lobby draws it, photographed: larger, turned a little and soft.
    JoinQr qr(joinUrl(), 2);
    qr.resize(220, 220);
    const QImage drawn = qr.grab().toImage();
    QImage photo(900, 900, QImage::Format_RGB32);
    photo.fill(QColor(0x80, 0x78, 0x70));
    {
        QPainter painter(&photo);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The origin moves to the middle of the photo, and drawing from -110 centres the 220-pixel
        // code on it. Scaled by 2.3 the code is 506 pixels wide, and turned by 4 degrees it spans
        // about 540, so a wide margin of background remains within 900.
        painter.translate(450, 450);
        painter.rotate(4);
        painter.scale(2.3, 2.3);
        painter.drawImage(QPointF(-110, -110), drawn);
    }
    // Shrinking to a third and enlarging again blends each block of about 3 by 3 pixels, which
    // softens the edges as an unsharp photo would.
    photo = photo.scaled(300, 300, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .scaled(900, 900, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The path is set before the scan screen is opened, and the picker returns it in place of a
    // file dialog.
    phone->picture = dir.filePath(QStringLiteral("code.png"));
    ASSERT_TRUE(photo.save(phone->picture));

    phone->typeNameAndGo(QStringLiteral("Sami"));
    QTest::mouseClick(phone->find(QStringLiteral("rooms-scan")), Qt::LeftButton);
    auto* open = phone->find(QStringLiteral("scan-picture"));
    ASSERT_TRUE(open);
    QTest::mouseClick(open, Qt::LeftButton);
    const std::string id = waitForSeat();
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(host->state().player(id)->name, "Sami");
}

TEST_F(PlayerAppTest, ARemovedPlayerLandsOnTheRoomList)
{
    const std::string id = joinByList(QStringLiteral("Sami"));
    ASSERT_FALSE(id.empty());
    // No game has started, so the content must be the lobby; this makes the later change of route
    // the effect of the removal alone.
    EXPECT_EQ(phone->current<PlayerBuzzerScreen>()->screen()->content(), PlayerContent::lobby);
    host->kickPlayer(id);
    ASSERT_TRUE(spinUntil([&] { return phone->route == QStringLiteral("rooms"); }));
    EXPECT_TRUE(phone->current<PlayerRoomsScreen>());
    EXPECT_FALSE(host->state().player(id));
}

TEST_F(PlayerAppTest, ComesBackToTheSameSeatAndScoreAfterTheConnectionDrops)
{
    const std::string id = joinByList(QStringLiteral("Sami"));
    ASSERT_FALSE(id.empty());
    startWithRival();
    FullScreenBuzzer* buzzer = readyBuzzer();
    ASSERT_TRUE(buzzer);
    QTest::mousePress(buzzer, Qt::LeftButton, {}, buzzer->rect().center());
    ASSERT_TRUE(spinUntil([&] { return host->state().buzzedPlayerId == id; }));
    host->judgeCorrect(0, host->state().answerTurn);
    // The reference values are taken from the host before the drop. Score and pot are added so
    // that the comparison does not depend on whether the points are still in the pot or already
    // with the team.
    const int score = host->state().teams.at(TeamId::team1).score + host->state().pot;
    const int seat = host->state().player(id)->seat;

    // Only the network side stops. The host controller keeps its players and game, which is what
    // the phone has to find again.
    transport->stop();
    ASSERT_TRUE(spinUntil([&] { return phone->controller.status() == ConnectionStatus::disconnected; }));
    // The controller mends the drop by itself: no leave dialog meanwhile, and the board says so.
    spinFor(100);
    EXPECT_EQ(phone->route, QStringLiteral("buzzer"));
    EXPECT_FALSE(phone->current<PlayerBuzzerScreen>()->leaveDialog());
    // start() returns an error if there is one, so an empty optional means that the server is
    // listening again.
    ASSERT_EQ(transport->start(), std::nullopt);
    ASSERT_TRUE(spinUntil([&] { return phone->controller.status() == ConnectionStatus::connected; }));
    // The phone can count itself connected before the host has marked the seat as connected, so
    // the host's view is awaited too. The player is tested first, since it may be null.
    ASSERT_TRUE(spinUntil([&] { return host->state().player(id) && host->state().player(id)->connected; }));
    EXPECT_EQ(phone->route, QStringLiteral("buzzer"));
    EXPECT_EQ(phone->controller.playerId(), id);
    EXPECT_EQ(host->state().players.size(), 2u) << "the same player, not a new one";
    EXPECT_EQ(host->state().player(id)->seat, seat);
    // The phone may still hold an older state, or none, just after reconnecting, so its total is
    // polled until it matches the host's.
    ASSERT_TRUE(spinUntil([&] {
        const GameState* state = phone->controller.state();
        return state && state->teams.at(TeamId::team1).score + state->pot == score;
    }));
}

TEST_F(PlayerAppTest, BackInTheGameAsksFirstAndLeavingGoesHome)
{
    const std::string id = joinByList(QStringLiteral("Sami"));
    ASSERT_FALSE(id.empty());
    auto* route = phone->current<PlayerBuzzerScreen>();
    // Escape stands in for the phone's back gesture. The dialog is expected at once, with no
    // spinning.
    QTest::keyClick(route, Qt::Key_Escape);
    GameDialog* dialog = route->leaveDialog();
    ASSERT_TRUE(dialog);
    auto* title = dialog->findChild<QLabel*>(QStringLiteral("dialog-title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), player_words::say(player_words::kLeaveTitle)) << "asked while connected";
    EXPECT_EQ(phone->route, QStringLiteral("buzzer")) << "the back gesture never leaves by itself";
    // Confirming goes through the screen's onHome callback, which shows the join screen.
    dialog->confirm();
    ASSERT_TRUE(spinUntil([&] { return phone->route == QStringLiteral("join"); }));
    EXPECT_EQ(phone->controller.status(), ConnectionStatus::idle);
    // The join screen comes back with the name it was left with.
    EXPECT_EQ(phone->current<PlayerJoinScreen>()->nameField()->text(), QStringLiteral("Sami"));
}

} // namespace
