// The phone app's screens one by one: what the lobby footer says, the routes, the session sheet and the
// big-screen note, the settings' bounds, and a port that is already taken.
#include <QLineEdit>
#include <QTcpServer>

#include "app/error_texts.h"
#include "phone_test_support.h"
#include "ui/components/join_qr_sheet.h"
#include "ui/kit/kit_widgets.h"
#include "ui/kit/game_button.h"
#include "ui/kit/game_toast.h"
#include "ui/kit/kit_widgets.h"
#include "ui/phone/home_screen.h"
#include "ui/phone/host_lobby_screen.h"
#include "ui/phone/host_settings_screen.h"
#include "ui/phone/phone_texts.h"

namespace zilofa::test {
namespace {

using namespace phone_texts;

// Runs a table of lobby states through the footer function. Several rules can match one state, so
// the rows also fix their order: 3 against 0 is unbalanced too, yet the empty team is what gets
// reported.
TEST(LobbyFooterMessageTest, FirstMatchingRuleWins)
{
    struct Case {
        const char* name;
        bool address;
        bool bigScreen;
        bool display;
        int team1;
        int team2;
        // Null means the footer has nothing to say.
        const char* text;
        bool warning;
    };
    // A difference of two players counts as unbalanced and a difference of one does not: 3 against
    // 1 gets the message, 2 against 1 gets none. In the last row the imbalance wins over the
    // connected display.
    const Case cases[] = {
        {"no address beats everything", false, true, false, 0, 0, kNoWifi, true},
        {"big screen without display", true, true, false, 2, 2, kConnectBigScreen, true},
        {"an empty team", true, false, false, 3, 0, kNeedPlayerEachTeam, true},
        {"three against one", true, false, false, 3, 1, kUnbalanced, false},
        {"one against three", true, false, false, 1, 3, kUnbalanced, false},
        {"two against one is fine", true, false, false, 2, 1, nullptr, false},
        {"big screen with display", true, true, true, 1, 1, kBigScreenConnected, false},
        {"big screen unbalanced", true, true, true, 4, 1, kUnbalanced, false},
    };
    for (const Case& c : cases) {
        const LobbyFooterMessage message = lobbyFooterMessage(c.address, c.bigScreen, c.display, c.team1, c.team2);
        // Both sides become strings so that the text is compared and not the pointers; null
        // becomes an empty string.
        EXPECT_EQ(message.text ? std::string(message.text) : std::string(), c.text ? std::string(c.text) : std::string())
            << c.name;
        // Without a text the warning flag has no meaning, so it is not checked.
        if (c.text) {
            EXPECT_EQ(message.warning, c.warning) << c.name;
        }
    }
}

TEST(HomeEntryTest, CardsRiseInTurnAndSettleExactly)
{
    for (int card = 0; card < 3; ++card) {
        // Each card has its own start time and shares one duration, so the checks are made
        // relative to that start.
        const double start = kCardEntryStarts[card];
        EXPECT_EQ(homeCardEntry(card, start).opacity, 0) << card;
        EXPECT_GT(homeCardEntry(card, start).y, 0) << card;
        // The entry must end exactly at rest, not merely close to it, and stay there at any later
        // time such as 5 s.
        EXPECT_TRUE(homeCardEntry(card, start + kCardEntrySeconds).isIdentity()) << card;
        EXPECT_TRUE(homeCardEntry(card, 5).isIdentity()) << card;
    }
    // In turn: at 0.5 s the first card is on its way, the third has not begun.
    EXPECT_GT(homeCardEntry(0, 0.5).opacity, 0);
    EXPECT_EQ(homeCardEntry(2, 0.5).opacity, 0);
    EXPECT_EQ(homeLogoEntry(0).opacity, 0);
    EXPECT_TRUE(homeLogoEntry(kLogoEntryStart + kLogoEntrySeconds).isIdentity());
}

class PhoneScreensTest : public PhoneTest {
protected:
    // Opens the sheet from home and leaves it ready for taps. It returns void because the ASSERT
    // macros can only be used in such functions.
    void openSheet()
    {
        ASSERT_TRUE(tap(QStringLiteral("home-host")));
        // The sheet ignores taps while it comes in, so a test must let it settle before choosing a
        // mode.
        run(1500);
        ASSERT_NE(find(QStringLiteral("session-mode-sheet")), nullptr);
    }
};

TEST_F(PhoneScreensTest, AnUnknownRouteShowsItsNameAndTheOtherScreensTheirOwnPages)
{
    // A name the table does not know: a plain page with the name, "?" when there is none.
    for (const QString& name : {QStringLiteral("nowhere"), QString()}) {
        navigator().pushNamed(name);
        run(400);
        bool shown = false;
        // Reading the text property works for any widget type. A widget without one yields an
        // empty string, which is why the unnamed route is matched by its question mark and not by
        // an empty text.
        for (auto* label : navigator().currentPage()->findChildren<QWidget*>())
            if (label->property("text").toString() == (name.isEmpty() ? QStringLiteral("?") : name)) shown = true;
        EXPECT_TRUE(shown) << name.toStdString();
        navigator().pop();
        run(400);
    }
    // The player's and the settings screens are in the table: each route shows its own screen.
    const std::pair<QString, QString> screens[] = {
        {QStringLiteral("playerJoin"), QStringLiteral("join-header")},
        {QStringLiteral("playerRooms"), QStringLiteral("rooms-rescan")},
        {QStringLiteral("bankSettings"), QStringLiteral("settings-how-to-play")},
        {QStringLiteral("howToPlay"), QStringLiteral("how-role-host")},
        {QStringLiteral("about"), QStringLiteral("about-version")},
    };
    // The key is looked up inside the current page only, so a widget left on another page cannot
    // satisfy the check. Each route is popped again, and the loop must end back at home.
    for (const auto& [name, key] : screens) {
        navigator().pushNamed(name);
        run(400);
        EXPECT_EQ(topRoute(), name);
        EXPECT_NE(navigator().currentPage()->findChild<QWidget*>(key), nullptr) << name.toStdString();
        navigator().pop();
        run(400);
    }
    EXPECT_EQ(topRoute(), QStringLiteral("home"));
}

TEST_F(PhoneScreensTest, ClosingTheSessionSheetWithoutAChoiceChangesNothing)
{
    // Opening a new session would change the room token, so an equal token later shows that the
    // session was left alone.
    const std::string token = host().roomToken();
    openSheet();
    ASSERT_TRUE(tap(QStringLiteral("mode-dim")));
    run(50);
    EXPECT_EQ(find(QStringLiteral("session-mode-sheet")), nullptr);
    EXPECT_EQ(topRoute(), QStringLiteral("home"));
    EXPECT_EQ(host().roomToken(), token) << "no session was reset";

    openSheet();
    ASSERT_TRUE(tap(QStringLiteral("mode-back")));
    run(50);
    EXPECT_EQ(find(QStringLiteral("session-mode-sheet")), nullptr);
    EXPECT_EQ(host().roomToken(), token);
}

// Goes through the big-screen choice twice. The first time the note holds the host at home until
// it is confirmed; after it was ticked away, the same choice must lead straight to the settings.
TEST_F(PhoneScreensTest, TheBigScreenNoteShowsUntilTheHostTicksItAway)
{
    openSheet();
    ASSERT_TRUE(tap(QStringLiteral("mode-big-screen")));
    run(500);
    ASSERT_NE(find(QStringLiteral("big-screen-app-hint")), nullptr);
    EXPECT_EQ(topRoute(), QStringLiteral("home"));
    // Ticking only marks the wish; the OK button is what closes the note and moves on.
    ASSERT_TRUE(tap(QStringLiteral("big-screen-app-hide")));
    ASSERT_TRUE(tap(QStringLiteral("big-screen-app-ok")));
    ASSERT_TRUE(runUntil([this] { return topRoute() == QStringLiteral("hostSettings"); }));
    EXPECT_EQ(host().mode(), SessionMode::bigScreen);
    EXPECT_TRUE(settings().bigScreenAppHintHidden());

    // Going back to home lets the second pass start from the same place, with the hidden note as
    // the only difference.
    navigator().popUntil(QStringLiteral("home"));
    run(500);
    openSheet();
    ASSERT_TRUE(tap(QStringLiteral("mode-big-screen")));
    ASSERT_TRUE(runUntil([this] { return topRoute() == QStringLiteral("hostSettings"); }));
    EXPECT_EQ(find(QStringLiteral("big-screen-app-hint")), nullptr) << "the note stays away once ticked";
}

TEST_F(PhoneScreensTest, SteppersStayWithinTheirBounds)
{
    navigator().pushNamed(QStringLiteral("hostSettings"));
    run(500);
    struct Case {
        const char* key;
        int start;
        const char* button;
        int expected;
    };
    // Each row gives a start value, the button to tap and the value expected after one tap.
    // Seconds move in steps of 5 between 5 and 60, so 10 becomes 15 but 60 stays 60. Rounds stay
    // between 6 and 10, so 7 goes down to 6 and then no further.
    const Case cases[] = {
        {"seconds", 60, "seconds-plus", 60}, {"seconds", 5, "seconds-minus", 5},
        {"seconds", 10, "seconds-plus", 15}, {"rounds", 10, "rounds-plus", 10},
        {"rounds", 6, "rounds-minus", 6},    {"rounds", 7, "rounds-minus", 6},
    };
    for (const Case& c : cases) {
        auto* screen = find<HostSettingsScreen>(QStringLiteral("host-settings"));
        ASSERT_NE(screen, nullptr);
        GameSettings start = screen->settings();
        if (std::string(c.key) == "seconds") start.answerSeconds = c.start;
        else start = start.withRounds(c.start);
        // The start value goes in through the screen, so the stepper works from it; the result is
        // then read from the stored settings, which shows that the tap was saved.
        screen->change(start);
        run(20);
        ASSERT_TRUE(tap(QString::fromLatin1(c.button))) << c.button;
        run(20);
        const GameSettings& now = settings().settings();
        EXPECT_EQ(std::string(c.key) == "seconds" ? now.answerSeconds : now.rounds, c.expected)
            << c.button << " from " << c.start;
        // There is one multiplier per round, so the list has to shrink together with the round
        // count.
        if (std::string(c.key) == "rounds") {
            EXPECT_EQ(now.multipliers.size(), static_cast<std::size_t>(c.expected));
        }
    }
}

TEST_F(PhoneScreensTest, LeavingTheBoardAsksOnceAndEndsTheSession)
{
    // One player on each side, since the lobby asks for a player in each team.
    host().addLocalPlayer("Sara", TeamId::team1, Avatar{});
    host().addLocalPlayer("Hadi", TeamId::team2, Avatar{});
    navigator().pushNamed(QStringLiteral("hostLobby"));
    run(500);
    ASSERT_TRUE(tap(QStringLiteral("lobby-start")));
    ASSERT_TRUE(runUntil([this] { return topRoute() == QStringLiteral("hostBoard"); }));
    run(500);
    QWidget* board = find(QStringLiteral("host-board-screen"));
    ASSERT_NE(board, nullptr);
    // The back gesture twice: one dialog, and the board stays.
    QTest::keyClick(board, Qt::Key_Escape);
    QTest::keyClick(board, Qt::Key_Escape);
    run(400);
    int dialogs = 0;
    // Dialogs are counted across the whole window by name, and hidden ones are left out, so a
    // second one opened by the second key press would make the count 2.
    for (auto* dialog : navigator().window()->findChildren<QWidget*>(QStringLiteral("leave-dialog")))
        dialogs += dialog->isVisible() ? 1 : 0;
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(topRoute(), QStringLiteral("hostBoard"));
    EXPECT_TRUE(host().isRunning());
    // Only this confirmation ends the game: it stops the run, closes the room and clears the
    // players.
    ASSERT_TRUE(tap(QStringLiteral("leave-ok")));
    ASSERT_TRUE(runUntil([this] { return topRoute() == QStringLiteral("home"); }));
    EXPECT_FALSE(host().isRunning());
    EXPECT_FALSE(host().isHosting());
    EXPECT_TRUE(host().state().players.empty());
}

// Adds a player on the host's own device, from the lobby button of team 2 through name and colour
// to the finished player. The team comes from the button that was tapped and is not chosen on the
// join screen.
TEST_F(PhoneScreensTest, ALocalPlayerIsAddedThroughTheJoinScreen)
{
    // The mode is set before the lobby is opened, so the lobby is built for a big-screen session.
    host().setMode(SessionMode::bigScreen);
    navigator().pushNamed(QStringLiteral("hostLobby"));
    run(500);
    ASSERT_TRUE(tap(QStringLiteral("add-local-player-team2")));
    run(500);
    ASSERT_EQ(topRoute(), QStringLiteral("localPlayer"));
    auto* name = find<QLineEdit>(QStringLiteral("name"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->text().isEmpty()) << "adding starts from an empty name";
    // The chip names the side the player is added to.
    const QString side = QString::fromStdString(host().state().teams.at(TeamId::team2).name);
    bool chipShown = false;
    // The page can hold several chips, so it is enough that one visible chip carries the team's
    // name.
    for (auto* chip : navigator().currentPage()->findChildren<KitChip*>())
        if (chip->isVisible() && chip->label() == side) chipShown = true;
    EXPECT_TRUE(chipShown);
    QTest::keyClicks(name, QStringLiteral("Hadi"));
    ASSERT_TRUE(tap(QStringLiteral("tab-color")));
    run(100);
    // The number at the end of the key is the colour index that must arrive in the player's
    // avatar.
    ASSERT_TRUE(tap(QStringLiteral("option-color-3")));
    run(100);
    ASSERT_TRUE(tap(QStringLiteral("go")));
    ASSERT_TRUE(runUntil([this] { return topRoute() == QStringLiteral("hostLobby"); }));
    ASSERT_EQ(host().state().players.size(), 1u);
    const Player added = host().state().players.front();
    EXPECT_EQ(added.name, "Hadi");
    EXPECT_EQ(added.teamId, TeamId::team2);
    EXPECT_EQ(added.avatar.color, 3);
    // Local players are told apart from those who join by phone through the form of their id.
    EXPECT_TRUE(HostController::isLocalPlayerId(added.id));
}

TEST_F(PhoneScreensTest, TheSplashLeavesOnceForTwoQuickTaps)
{
    // The screen is built alone, without the app's navigator, and with empty callbacks because
    // only the splash matters here.
    HomeScreen home({.onHost = {}, .onJoin = {}, .onSettings = {}, .splash = true});
    home.resize(430, 932);
    home.show();
    run(800);
    QWidget* splash = home.findChild<QWidget*>(QStringLiteral("splash-layer"));
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(home.isSplashShowing());
    tapWidget(splash, QPoint(100, 200));
    const std::optional<double> first = home.splashTapTime();
    ASSERT_TRUE(first.has_value());
    run(100);
    tapWidget(splash, QPoint(300, 600));
    // The second tap comes 100 ms later and must not replace the recorded time, or the exit would
    // start over.
    EXPECT_EQ(home.splashTapTime(), first);
    // This brings the time since the first tap to 700 ms, when the splash is still leaving; the
    // next 600 ms make it 1300, when it must be gone.
    run(600);
    EXPECT_TRUE(home.isSplashShowing()) << "the wall is still flying off";
    run(600);
    EXPECT_FALSE(home.isSplashShowing());
}

TEST_F(PhoneScreensTest, TheQrSheetCarriesTheRoomsJoinAddress)
{
    navigator().pushNamed(QStringLiteral("hostLobby"));
    run(500);
    ASSERT_TRUE(host().isHosting());
    ASSERT_TRUE(tap(QStringLiteral("lobby-qr")));
    run(900);
    auto* sheet = find<JoinQrSheet>(QStringLiteral("lobby-qr-sheet"));
    ASSERT_NE(sheet, nullptr);
    // The port is read from the running host because it is not known in advance; the address is
    // the loopback one.
    EXPECT_EQ(sheet->joinUrl(), "http://127.0.0.1:" + std::to_string(host().port()) + "/");
    ASSERT_TRUE(tap(QStringLiteral("qr-sheet-ok")));
    run(700);
    EXPECT_EQ(find(QStringLiteral("lobby-qr-sheet")), nullptr);
    EXPECT_EQ(topRoute(), QStringLiteral("hostLobby"));
}

// The game server's port is taken by another program.
class BusyPortTest : public PhoneTest {
protected:
    // Returns a port that stays occupied for the rest of the test run. It is static because the
    // base class needs the number before this object exists.
    static int takenPort()
    {
        // The server is made once, on the first call, and never deleted, so later calls return the
        // same port and it remains bound.
        static QTcpServer* server = [] {
            // Qt's network classes need the application object, so it is created before the
            // server.
            uiApp();
            auto* made = new QTcpServer;
            // Port 0 lets the system pick a free port, which avoids a clash with a fixed number.
            made->listen(QHostAddress::LocalHost, 0);
            return made;
        }();
        return server->serverPort();
    }
    // The taken port goes to the base fixture, so the host under test tries to open its room
    // there.
    BusyPortTest()
        : PhoneTest(takenPort())
    {}
};

TEST_F(BusyPortTest, TheLobbyShowsThePortErrorAndKeepsRunning)
{
    navigator().pushNamed(QStringLiteral("hostLobby"));
    run(500);
    // The lobby page opens even though the server could not start, so the failure shows in the
    // host's state and not in the route.
    EXPECT_FALSE(host().isHosting());
    // The error is handed to the toast, which shows the game's words for a taken port.
    const auto shownToast = [] {
        // A toast may sit in any top-level window, so all of them are searched. It must be visible
        // and carry the matching title, so a hidden or different toast does not count.
        for (QWidget* window : QApplication::topLevelWidgets())
            for (auto* toast : window->findChildren<GameToast*>())
                if (toast->isVisible() && toast->title() == QString::fromUtf8(error_texts::portBusyTitle)) return true;
        return false;
    };
    EXPECT_TRUE(shownToast());
    // The lobby keeps trying on its next look at the address, and stays up meanwhile.
    run(3100);
    // The port is still held, so another attempt must fail as well, and the lobby with its start
    // button has to outlast it.
    EXPECT_FALSE(host().isHosting());
    EXPECT_EQ(topRoute(), QStringLiteral("hostLobby"));
    ASSERT_NE(find(QStringLiteral("lobby-start")), nullptr);
}

} // namespace
} // namespace zilofa::test
