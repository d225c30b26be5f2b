// The display's root and screens on virtual time: which screen shows for the connection and the
// state, the shortcuts, the team flashes, the search and options screens' actions, and what the
// board and the play-or-pass screen decide to draw.

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QWheelEvent>
#include <memory>

#include <gtest/gtest.h>

#include "../ui/ui_test_support.h"
#include "app/display_controller.h"
#include "avatar/avatar_kit.h"
#include "display/button_input.h"
#include "display/display_game_view.h"
#include "display/display_root.h"
#include "display/display_screens.h"
#include "display/display_texts.h"
#include "display/frame_log.h"
#include "support/fake_discovery.h"
#include "support/game_fixtures.h"
#include "support/memory_socket.h"
#include "ui/arabic_numerals.h"
#include "ui/components/board_geometry.h"

using namespace zilofa;
using fixtures::MemoryLine;

namespace {

// Native scan codes that keyEvent sends beside Qt::Key_A and Qt::Key_L. A press meant for a team's
// button carries one of these, while a shortcut leaves the scan code at 0.
constexpr int xA = 38;
constexpr int xL = 46;

// Fills in what Qt would get from the platform: no modifiers, the scan code in the native field,
// and zero for the other two native values. Leaving out x11 gives an event that is known by its Qt
// key alone.
QKeyEvent keyEvent(QEvent::Type type, int qtKey, int x11 = 0, QString text = {})
{
    return QKeyEvent(type, qtKey, Qt::NoModifier, static_cast<quint32>(x11), 0, 0, text);
}

// Takes the place of the window manager, so the full-screen calls can be read back. The count and
// the flag are separate because a toggle changes the flag without counting as an entry.
class RecordingWindow final : public WindowManagerControl {
public:
    void enterFullScreen() override
    {
        ++entered;
        fullScreen = true;
    }
    void toggleFullScreen() override { fullScreen = !fullScreen; }
    int entered = 0;
    bool fullScreen = false;
};

// The smallest lobby that lobbyReady accepts: one player in each team. Tests that need an unready
// lobby drop the last player from it.
GameState lobbyWithPlayers()
{
    return fixtures::withPlayers(fixtures::lobby({fixtures::question("q1", {40, 30, 20, 10, 5})}),
                                 {{"Sami", TeamId::team1}, {"Rami", TeamId::team2}});
}

// A display whose host is a memory line: the tests deliver states and read what was sent.
class DisplayRootTest : public test::UiTest {
protected:
    // Kept apart from the fixture's constructor so that a test can set the environment first, or
    // build a second time on the same preferences. A second build needs root reset beforehand,
    // since assigning buttons destroys the ButtonInput that the old root was given.
    void build()
    {
        buttons = std::make_unique<ButtonInput>(clock, nullptr, preferences);
        root = std::make_unique<DisplayRoot>(clock, display, *buttons, window, nullptr);
        root->resize(1280, 720);
    }
    // Answers the bind screen's two questions in the order it asks them, team 1 and then team 2.
    // It relies on a root that opened without stored bindings.
    void bindBoth()
    {
        press(xA, Qt::Key_A);
        press(xL, Qt::Key_L);
    }
    // A whole tap: the release always follows, so no key is left held for the next press in the
    // test. The result tells whether the root used the press; the release's answer is dropped.
    bool press(int x11, int qtKey)
    {
        const bool used = root->handleKey(keyEvent(QEvent::KeyPress, qtKey, x11));
        root->handleKey(keyEvent(QEvent::KeyRelease, qtKey, x11));
        return used;
    }
    // Sends a tap without a scan code and returns whether the press was used. It also checks that
    // press and release get the same answer, so that the rest of the window never sees half of a
    // tap.
    bool shortcut(int qtKey)
    {
        const bool down = root->handleKey(keyEvent(QEvent::KeyPress, qtKey));
        const bool up = root->handleKey(keyEvent(QEvent::KeyRelease, qtKey));
        // Escape's release comes after the options it closed, so only the shortcuts' releases agree.
        if (qtKey != Qt::Key_Escape) {
            EXPECT_EQ(down, up);
        }
        return down;
    }
    // Brings the display to a connected state. Hearing a single room is enough for it to open a
    // socket by itself, so the last socket can be taken at once; it must be accepted before the
    // state is delivered. The 20 ms at the end let the root put up the screen for that state, and
    // without them a test would still see the screen before it.
    MemoryLine& connect(const GameState& state)
    {
        discovery.find({fixtures::heardRoom("192.168.1.20", "Salon", true)});
        MemoryLine& line = sockets.last();
        line.accept();
        line.deliver(StateUpdate{state, std::nullopt, std::nullopt});
        advance(20);
        return line;
    }

    // The members are declared in the order they depend on each other: the client needs the clock,
    // lag and sockets, and the display needs the client and the search. Destruction runs the other
    // way, so root goes first, while the buttons, window and display it was given still exist.
    FrameLag lag{[this] { return clock.now(); }};
    fixtures::MemorySockets sockets;
    PlayerClient client{clock, lag, sockets.factory()};
    fixtures::FakeRoomSearch discovery;
    // The function in the options returns a fixed address, so what the display does here does not
    // depend on the network of the machine that runs the tests.
    DisplayController display{clock, client, discovery, "0123456789abcdef",
                              DisplayControllerOptions{[] { return Ipv4::parse("192.168.1.9"); }}};
    MemoryPreferences preferences;
    RecordingWindow window;
    std::unique_ptr<ButtonInput> buttons;
    std::unique_ptr<DisplayRoot> root;
};

// The choice is a plain function of three inputs, so a table covers it without any widgets. Two
// rows show its priorities: a binding replaces the lobby but is laid over a started game, where
// the second field turns true, and a lost connection sends even a started match back to the
// search.
TEST(DisplayScreenChoice, TheConnectionTheMatchAndTheBindingDecide)
{
    GameState lobby = lobbyWithPlayers();
    GameState started = lobby;
    started.matchStarted = true;
    // The state is held by pointer because null is one of the inputs: no state has been received
    // yet. The two states the rows point to must therefore outlive the table.
    struct Row {
        const char* name;
        bool connected;
        const GameState* state;
        std::optional<TeamId> binding;
        DisplayScreenChoice choice;
    };
    const Row rows[] = {
        {"nothing yet", false, nullptr, std::nullopt, {DisplayScreenKind::search, false}},
        {"binding before any room", false, nullptr, TeamId::team1, {DisplayScreenKind::bind, false}},
        {"lobby", true, &lobby, std::nullopt, {DisplayScreenKind::lobby, false}},
        {"binding in the lobby", true, &lobby, TeamId::team2, {DisplayScreenKind::bind, false}},
        {"game", true, &started, std::nullopt, {DisplayScreenKind::game, false}},
        {"binding over the game", true, &started, TeamId::team1, {DisplayScreenKind::game, true}},
        {"a started match after the connection dropped",
         false,
         &started,
         std::nullopt,
         {DisplayScreenKind::search, false}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(chooseDisplayScreen(row.connected, row.state, row.binding), row.choice) << row.name;

    // The connection is looked at before the state, so a started match still reads as "search"
    // once the line is gone. When connected, the text is the phase and the question's index
    // counted from 0: index 2 gives "play q2".
    EXPECT_EQ(framePhaseText(false, &started), "search");
    started.phase = RoundPhase::play;
    started.currentQuestionIndex = 2;
    EXPECT_EQ(framePhaseText(true, &started), "play q2");
}

// Walks through the first start, one team after the other, then builds again to see that the
// bindings were stored.
TEST_F(DisplayRootTest, WithoutBindingsItOpensOnTheBindScreenAndGoesFullScreen)
{
    build();
    EXPECT_EQ(window.entered, 1);
    EXPECT_TRUE(discovery.running);
    ASSERT_TRUE(root->bindScreen());
    EXPECT_EQ(root->bindScreen()->team(), TeamId::team1);
    press(xA, Qt::Key_A);
    ASSERT_TRUE(root->bindScreen());
    EXPECT_EQ(root->bindScreen()->title(), QString::fromUtf8(display_text::kBindTeam2));
    // Team 1 has just taken this key, so it is refused for team 2. The bind screen stays up with
    // its error, and the next press can still bind team 2.
    press(xA, Qt::Key_A);
    EXPECT_EQ(root->bindScreen()->error(), std::string(display_text::kTakenError));
    press(xL, Qt::Key_L);
    // The root changes screens a moment after the last binding, not within the key press, so time
    // has to move before the bind screen is gone.
    advance(20);
    EXPECT_EQ(root->bindScreen(), nullptr);
    ASSERT_TRUE(root->searchScreen());

    // Bound teams start on the search screen the next time.
    root.reset();
    // The preferences belong to the fixture and outlive both roots, so the new ButtonInput finds
    // both teams' keys there and asks for nothing.
    build();
    EXPECT_TRUE(root->searchScreen());
    EXPECT_EQ(buttons->bindingTeam(), std::nullopt);
}

// Follows one press to both of its ends, the message on the line and the light on the screen. The
// root keeps the set of flashing teams and the lobby screen must show the same set, so both are
// checked.
TEST_F(DisplayRootTest, PressesBuzzAndLightTheirTeamUntil900MsAfterTheLastOne)
{
    build();
    bindBoth();
    MemoryLine& line = connect(lobbyWithPlayers());
    ASSERT_TRUE(root->lobbyScreen());

    EXPECT_TRUE(press(xL, Qt::Key_L));
    EXPECT_EQ(root->flashingTeams(), std::set<TeamId>{TeamId::team2});
    EXPECT_EQ(root->lobbyScreen()->inputs().flashing, std::set<TeamId>{TeamId::team2});
    ASSERT_EQ(line.messagesOf<TeamBuzzMessage>().size(), 1u);
    EXPECT_EQ(line.messagesOf<TeamBuzzMessage>()[0].teamId, TeamId::team2);
    // The second press restarts the 900 ms. Counted from the first press, it comes at 500 and the
    // check at 1350 is 850 ms after it, so the team is still lit; at 1450 it is 950 ms after it
    // and the light is out. A timer that ran from the first press would already fail at 1350.
    advance(500);
    press(xL, Qt::Key_L);
    advance(850);
    EXPECT_EQ(root->flashingTeams(), std::set<TeamId>{TeamId::team2});
    advance(100);
    EXPECT_TRUE(root->flashingTeams().empty());
    EXPECT_TRUE(root->lobbyScreen()->inputs().flashing.empty());

    // The arrows choose for both teams.
    press(114, Qt::Key_Right);
    EXPECT_EQ(line.messagesOf<TeamChooseMessage>().size(), 2u);
    EXPECT_EQ(root->flashingTeams(), (std::set<TeamId>{TeamId::team1, TeamId::team2}));
}

// The options use the same keys to set up the buttons, so a press made there must not reach the
// host as a buzz.
TEST_F(DisplayRootTest, WhileTheOptionsAreOpenPressesSendNothingAndLightNothing)
{
    build();
    bindBoth();
    MemoryLine& line = connect(lobbyWithPlayers());
    EXPECT_TRUE(shortcut(Qt::Key_F2));
    ASSERT_TRUE(root->settingsScreen());
    press(xA, Qt::Key_A);
    EXPECT_TRUE(line.messagesOf<TeamBuzzMessage>().empty());
    EXPECT_TRUE(root->flashingTeams().empty());
    // Escape closes the options; with them closed it is the window's, not the buttons'.
    EXPECT_TRUE(shortcut(Qt::Key_Escape));
    // The options count as closed at once, but their screen is taken down a little later. That is
    // why the flag is checked before the clock moves and the screen after it.
    EXPECT_FALSE(root->isSettingsOpen());
    advance(20);
    EXPECT_EQ(root->settingsScreen(), nullptr);
    // False means the root left the key alone, so whoever handed it over may act on it.
    EXPECT_FALSE(shortcut(Qt::Key_Escape));
    // The lobby's options button opens them too.
    ASSERT_TRUE(root->lobbyScreen()->press(QStringLiteral("options")));
    EXPECT_TRUE(root->isSettingsOpen());
}

// Closing the options has to end a running capture as well. Otherwise the next key pressed in the
// game would be taken as a new binding, with no screen to show it.
TEST_F(DisplayRootTest, F2DuringACaptureCancelsItAndClosesTheOptions)
{
    build();
    bindBoth();
    shortcut(Qt::Key_F2);
    ASSERT_TRUE(root->settingsScreen()->press(QStringLiteral("change-team1-left")));
    EXPECT_EQ(buttons->capture(), (Capture{TeamId::team1, KeySlot::left}));
    EXPECT_TRUE(shortcut(Qt::Key_F2));
    EXPECT_FALSE(root->isSettingsOpen());
    EXPECT_EQ(buttons->capture(), std::nullopt);

    shortcut(Qt::Key_F2);
    root->settingsScreen()->press(QStringLiteral("mode-team2-pad"));
    // A gamepad is captured as a whole, so this capture names a team but no key slot. Escape must
    // drop it just as F2 dropped the key capture above.
    EXPECT_EQ(buttons->capture(), (Capture{TeamId::team2, std::nullopt}));
    EXPECT_TRUE(shortcut(Qt::Key_Escape));
    EXPECT_EQ(buttons->capture(), std::nullopt);
}

TEST_F(DisplayRootTest, FullScreenPerformanceOverlayAndThePointer)
{
    // The variable is set only around build, which shows that the root reads it once while it is
    // made. Unsetting it straight away keeps it from the tests that follow.
    qputenv("DISPLAY_PERF", "1");
    build();
    qunsetenv("DISPLAY_PERF");
    EXPECT_TRUE(root->isPerformanceOverlayOn());
    EXPECT_TRUE(shortcut(Qt::Key_F10));
    EXPECT_FALSE(root->isPerformanceOverlayOn());
    // Building the root already entered full screen, so the first toggle leaves it.
    EXPECT_TRUE(window.fullScreen);
    EXPECT_TRUE(shortcut(Qt::Key_F11));
    EXPECT_FALSE(window.fullScreen);

    EXPECT_FALSE(root->isCursorHidden());
    // A movement starts the wait again. After the second 2900 ms the clock stands at 5800, but the
    // pointer last moved 2900 ms ago and stays visible; 200 ms more make 3100 and hide it. The
    // limit therefore lies between 2900 and 3100 ms without movement.
    advance(2900);
    root->pointerMoved();
    advance(2900);
    EXPECT_FALSE(root->isCursorHidden());
    advance(200);
    EXPECT_TRUE(root->isCursorHidden());
    root->pointerMoved();
    EXPECT_FALSE(root->isCursorHidden());
}

// The display is given the state as masked for players, and that must be enough to show the game.
// Dropping the line afterwards has to win over the started match.
TEST_F(DisplayRootTest, AStartedMatchShowsTheGameAndADroppedConnectionTheSearch)
{
    build();
    bindBoth();
    GameState started = fixtures::startedGame({fixtures::question("q1", {40, 30})});
    started = fixtures::withPlayers(started, {{"Sami", TeamId::team1}, {"Rami", TeamId::team2}});
    started.matchStarted = true;
    MemoryLine& line = connect(started.maskedForPlayers());
    ASSERT_TRUE(root->gameView());
    line.drop();
    advance(20);
    EXPECT_TRUE(root->searchScreen());
}

TEST(FrameLogFile, WritesAPhaseLineOnlyWhenThePhaseChanges)
{
    const QString path = QDir::tempPath() + QStringLiteral("/zilofa_frames_test.txt");
    qputenv("DISPLAY_FRAMES", path.toUtf8());
    // The path is read here and not later, so the variable can be unset at once.
    auto log = FrameLog::fromEnvironment();
    qunsetenv("DISPLAY_FRAMES");
    ASSERT_TRUE(log);
    // Four calls give three lines in the file: the repeated "search" writes nothing, while the
    // frame and the new phase write one line each.
    log->phase(QStringLiteral("search"));
    log->phase(QStringLiteral("search"));
    log->frame({1.5, 2.25, 4.0});
    log->phase(QStringLiteral("faceOff q0"));
    // Destroying the log closes its file. Reading before that could miss lines still held in a
    // buffer.
    log.reset();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 4); // three lines and the end
    EXPECT_TRUE(lines[0].startsWith("# ") && lines[0].endsWith(" search")) << lines[0].toStdString();
    // A frame line has four fields parted by spaces. The first is not compared, and the other
    // three are the given times with three decimals, so 1.5 becomes "1.500".
    const QList<QByteArray> numbers = lines[1].split(' ');
    ASSERT_EQ(numbers.size(), 4);
    EXPECT_EQ(numbers[1], "1.500");
    EXPECT_EQ(numbers[2], "2.250");
    EXPECT_EQ(numbers[3], "4.000");
    EXPECT_TRUE(lines[2].endsWith(" faceOff q0"));

    // No log is made for an empty path, nor for one whose folder does not exist. The caller gets
    // an empty result instead of a log that fails later.
    qputenv("DISPLAY_FRAMES", "");
    EXPECT_FALSE(FrameLog::fromEnvironment());
    qputenv("DISPLAY_FRAMES", "/no/such/folder/frames.txt");
    EXPECT_FALSE(FrameLog::fromEnvironment());
    qunsetenv("DISPLAY_FRAMES");
}

// ---- search, lobby and options screens

class DisplayScreensTest : public test::UiTest {};

// With one room there is nothing to pick, so the code button is the sole target. A second room
// brings keys for both of them, built from address and port, which keeps two rooms on one machine
// apart.
TEST_F(DisplayScreensTest, SearchListsRoomsOnlyWhenThereIsAChoice)
{
    std::vector<Room> chosen;
    const Room one = fixtures::heardRoom("192.168.1.20", "Salon", true);
    const Room two = fixtures::heardRoom("192.168.1.30", "Roof", true, 47300);
    DisplaySearchScreen screen({false, {one}, std::nullopt}, [&](const Room& r) { chosen.push_back(r); }, {});
    EXPECT_EQ(screen.hitKeys(), QStringList{QStringLiteral("display-code")});
    screen.setInputs({false, {one, two}, std::nullopt});
    EXPECT_EQ(screen.hitKeys(),
              (QStringList{QStringLiteral("display-code"), QStringLiteral("room-192.168.1.20:47215"),
                           QStringLiteral("room-192.168.1.30:47300")}));
    ASSERT_TRUE(screen.press(QStringLiteral("room-192.168.1.30:47300")));
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], two);
}

// Covers both limits of the scrolling and ties clicks to what is in view: a room outside the
// canvas has no hit rectangle, and pressing its key does nothing.
TEST_F(DisplayScreensTest, ALongRoomListScrollsWithTheWheelAndOnlyShownRoomsTakeClicks)
{
    std::vector<Room> rooms;
    for (int i = 0; i < 8; ++i)
        rooms.push_back(fixtures::heardRoom("192.168.1." + std::to_string(20 + i), "Room", true));
    std::vector<Room> chosen;
    DisplaySearchScreen screen({false, rooms, std::nullopt}, [&](const Room& r) { chosen.push_back(r); }, {});
    screen.resize(1280, 720);
    // The key comes from the screen's own function, so the test does not depend on how keys are
    // spelled.
    const QString last = DisplaySearchScreen::roomKey(rooms.back());
    const QRectF canvas(0, 0, 1280, 720);
    EXPECT_FALSE(screen.hitRect(last)) << "the eighth room starts below the canvas";
    EXPECT_FALSE(screen.press(last));
    ASSERT_GT(screen.maxScroll(), 0);

    // One call is one notch of a common mouse wheel, 120 units; a negative angle turns it towards
    // the user and moves the column on. The event is handled before sendEvent returns, so the
    // offset can be read right after.
    const auto wheel = [&](int angle) {
        QWheelEvent event(QPointF(640, 400), QPointF(640, 400), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&screen, &event);
    };
    // Twenty notches are meant to be more than the column needs, so that the offset has to stop at
    // maxScroll instead of running past the last room.
    for (int notch = 0; notch < 20; ++notch) wheel(-120);
    EXPECT_EQ(screen.scrollOffset(), screen.maxScroll()) << "stops at the end of the column";
    ASSERT_TRUE(screen.hitRect(last));
    EXPECT_TRUE(canvas.contains(*screen.hitRect(last))) << "the last room is in view";
    ASSERT_TRUE(screen.press(last));
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], rooms.back());

    // Fewer rooms: the column is short again and sits back at its top.
    screen.setInputs({false, {rooms[0], rooms[1]}, std::nullopt});
    // The offset was at the end of the long list. If it were kept, the two rooms left would be
    // drawn above the canvas.
    EXPECT_EQ(screen.scrollOffset(), 0);
    wheel(-120);
    EXPECT_EQ(screen.scrollOffset(), 0) << "a column that fits does not scroll";
    // Turning the wheel back at the top must not make the offset negative.
    for (int notch = 0; notch < 3; ++notch) wheel(120);
    EXPECT_EQ(screen.scrollOffset(), 0);
}

// Typed text and single keys go into the same code, and both of the dialog's ends are tried: OK
// hands the code over, Escape drops it.
TEST_F(DisplayScreensTest, TheCodeDialogTakesFiveDigitsOnly)
{
    std::vector<std::string> codes;
    DisplaySearchScreen screen({}, {}, [&](const std::string& code) { codes.push_back(code); });
    ASSERT_TRUE(screen.press(QStringLiteral("display-code")));
    EXPECT_TRUE(screen.isCodeDialogOpen());
    // The code grows as 04, since the letter is skipped, then 042, then 0421 once the Arabic-Indic
    // digit has become a plain one, then 04213. The 9 finds five digits already there and is
    // ignored.
    screen.typeText(QStringLiteral("0a4"));
    screen.handleDialogKey(Qt::Key_2, QStringLiteral("2"));
    screen.typeText(QString::fromUtf8("\xD9\xA1")); // Arabic-Indic one
    screen.typeText(QStringLiteral("39"));          // a sixth digit and more
    EXPECT_EQ(screen.code(), QStringLiteral("04213"));
    // Backspace takes the 3 away and leaves 0421, so there is room for the 7 and the code handed
    // over is 04217. It stays text throughout, which keeps the leading zero.
    screen.handleDialogKey(Qt::Key_Backspace, {});
    screen.typeText(QStringLiteral("7"));
    EXPECT_TRUE(screen.press(QStringLiteral("display-code-ok")));
    EXPECT_FALSE(screen.isCodeDialogOpen());
    EXPECT_EQ(codes, std::vector<std::string>{"04217"});

    screen.openCodeDialog();
    screen.typeText(QStringLiteral("1"));
    // Escape closes the dialog without calling back, so the list still holds just the code from
    // before.
    screen.handleDialogKey(Qt::Key_Escape, {});
    EXPECT_FALSE(screen.isCodeDialogOpen());
    EXPECT_EQ(codes.size(), 1u);
}

TEST_F(DisplayScreensTest, LobbySeatsRoomLineAndReadiness)
{
    // There are at least six seats, and above that the count goes up to the next multiple of
    // three: 7 players get 9 seats, 10 get 12 and 13 get 15. A full count such as 6 or 9 adds
    // none.
    const std::pair<int, int> seats[] = {{0, 6}, {1, 6}, {6, 6}, {7, 9}, {9, 9}, {10, 12}, {13, 15}};
    for (const auto& [players, count] : seats) EXPECT_EQ(lobbySeatCount(players), count) << players;
    EXPECT_EQ(lobbySeatColumns(6), 2);
    EXPECT_EQ(lobbySeatColumns(7), 3);

    // The name is trimmed before use and the code is shown in Arabic digits. A name made of spaces
    // counts as no name, so the code then stands in its own sentence; without a code the name
    // stands alone, and without either the line is empty.
    EXPECT_EQ(lobbyRoomLine(std::string("  Salon "), std::string("04213")),
              QStringLiteral("Salon · ") + arDigits(QStringLiteral("04213")));
    EXPECT_EQ(
        lobbyRoomLine(std::string("   "), std::string("04213")),
        zilofa::tr(QString::fromUtf8(display_text::kRoomCodeLine), {arDigits(QStringLiteral("04213"))}));
    EXPECT_EQ(lobbyRoomLine(std::string("Salon"), std::nullopt), QStringLiteral("Salon"));
    EXPECT_EQ(lobbyRoomLine(std::nullopt, std::nullopt), QString());

    GameState state = lobbyWithPlayers();
    EXPECT_TRUE(lobbyReady(state));
    // One team is now empty, and a match needs players on both sides.
    state.players.pop_back();
    EXPECT_FALSE(lobbyReady(state));
}

// A team that leaves the gamepad has no buzz key chosen for it yet, so the switch goes straight on
// to asking for one.
TEST_F(DisplayScreensTest, SwitchingAGamepadTeamToTheKeyboardCapturesItsBuzzKeyAtOnce)
{
    MemoryPreferences preferences;
    ButtonInput input(clock, nullptr, preferences);
    // Asking for a pad is enough to put the team in gamepad mode. There is no gamepad source here,
    // so the team stays in the waiting state that the next checks look at.
    input.capturePad(TeamId::team1);
    DisplaySettingsScreen screen(input, {});
    EXPECT_TRUE(teamOptionsLook(input, TeamId::team1).padMode);
    EXPECT_TRUE(teamOptionsLook(input, TeamId::team1).waitingForPad);
    EXPECT_FALSE(screen.hitKeys().contains(QStringLiteral("change-team1-buzz")));
    ASSERT_TRUE(screen.press(QStringLiteral("mode-team1-keys")));
    EXPECT_EQ(input.capture(), (Capture{TeamId::team1, KeySlot::buzz}));
    const TeamOptionsLook look = teamOptionsLook(input, TeamId::team1);
    EXPECT_FALSE(look.padMode);
    EXPECT_EQ(look.capturing, KeySlot::buzz);
    // Capturing one key leaves the other labels readable: this slot still names the right arrow.
    EXPECT_EQ(look.labels[2], QString::fromUtf8(display_text::kArrowRight));
    EXPECT_TRUE(screen.hitKeys().contains(QStringLiteral("change-team1-buzz")));
}

// ---- the board and play-or-pass

GameState boardState(int answers, RoundPhase phase = RoundPhase::play)
{
    std::vector<int> points;
    // Points fall by 3 from 50, so they differ and stay in board order. Eleven answers, the most
    // used here, end at 20.
    for (int i = 0; i < answers; ++i) points.push_back(50 - i * 3);
    Question q = fixtures::question("q1", {});
    for (int p : points) q.answers.push_back(Answer{"a" + std::to_string(p), std::nullopt, p, false});
    // The second question gives tests somewhere to go when they move currentQuestionIndex on.
    GameState state = fixtures::withPlayers(fixtures::startedGame({q, fixtures::question("q2", {10, 5})}),
                                            {{"Sami", TeamId::team1}, {"Rami", TeamId::team2}});
    state.phase = phase;
    state.matchStarted = true;
    return state;
}

// The board has at least eight slots, so five answers leave three of them empty. An odd count puts
// the extra slot in the right column: eleven slots are split into six and five.
TEST_F(DisplayScreensTest, BoardSlotsFillTheRightColumnFirst)
{
    struct Row {
        int answers;
        int slotCount;
        int rightColumn;
    };
    const Row rows[] = {{5, 8, 4}, {8, 8, 4}, {11, 11, 6}};
    for (const Row& row : rows) {
        TvBoard board(boardState(row.answers));
        const auto rects = board.slotRects();
        ASSERT_EQ(static_cast<int>(rects.size()), row.slotCount) << row.answers;
        int right = 0;
        // 960 is taken as the board's middle, so a slot whose centre lies beyond it belongs to the
        // right column.
        for (const QRectF& r : rects) right += r.center().x() > 960 ? 1 : 0;
        EXPECT_EQ(right, row.rightColumn) << row.answers;
        EXPECT_GT(rects[0].center().x(), 960) << row.answers; // slot 1 at the top of the right column
        EXPECT_LT(rects[0].top(), rects[1].top()) << row.answers;
    }
}

TEST_F(DisplayScreensTest, RevealsFlipInOrderAndOnlyTheHighestGetsThePointsPill)
{
    // Answer 6 is open before the board exists. Such a slot has no flip start, because someone who
    // joins in the middle of a question should not see old answers turn over.
    GameState state = boardState(8);
    state.questions[0].answers[6].revealed = true;
    TvBoard board(state); // joined mid-question: open at once
    EXPECT_EQ(board.flipStart(6), std::nullopt);
    advance(2000);
    const double t = board.t();
    // The three answers are set out of order but reach the board in one state. It starts them by
    // slot number, 1 at once, 3 one stagger later and 5 two staggers later, so the order of
    // setting plays no part.
    for (int i : {5, 1, 3}) state.questions[0].answers[static_cast<std::size_t>(i)].revealed = true;
    board.setState(state);
    ASSERT_TRUE(board.flipStart(1) && board.flipStart(3) && board.flipStart(5));
    EXPECT_NEAR(*board.flipStart(1) - t, 0.0, 1e-9);
    EXPECT_NEAR(*board.flipStart(3) - t, kRevealStagger, 1e-9);
    EXPECT_NEAR(*board.flipStart(5) - t, 2 * kRevealStagger, 1e-9);
    // The slot with the highest number in the new batch gets the pill. Slot 6 is higher still, but
    // it was open before and does not count.
    EXPECT_EQ(board.lastRevealedSlot(), 5);
    EXPECT_EQ(board.moodFace(), avatarWinFace());
    advance(1100);
    EXPECT_EQ(board.moodFace(), std::nullopt);

    // A wrong answer that only ticks still shows the lose face for 1.25 s.
    state.wrongTicks += 1;
    board.setState(state);
    EXPECT_EQ(board.moodFace(), avatarLoseFace());
    // The two checks stand on either side of the face's time: 1200 ms is still inside it and 1300
    // ms is past it.
    advance(1200);
    EXPECT_EQ(board.moodFace(), avatarLoseFace());
    advance(100);
    EXPECT_EQ(board.moodFace(), std::nullopt);
}

// Slots 0 to 2 are open, so the light may visit slots 3 to 7 and has to end on 5. The board is
// made before the last chance is set, because its animation starts when the state changes.
TEST_F(DisplayScreensTest, ALastChanceLightsHiddenSlotsAndLandsOnItsTarget)
{
    GameState state = boardState(8, RoundPhase::steal);
    for (int i : {0, 1, 2}) state.questions[0].answers[static_cast<std::size_t>(i)].revealed = true;
    TvBoard board(state);
    advance(2000);
    EXPECT_EQ(board.lastChanceFrame(), LastChanceFrame{});
    state.lastChance = LastChance{1, 5};
    board.setState(state);
    bool onlyHidden = true;
    // Samples the light every 100 ms for 4 s. A sample with nothing lit is skipped, and a single
    // one on an open slot is enough to turn the flag false for good.
    for (int step = 0; step < 40; ++step) {
        advance(100);
        if (const auto lit = board.lastChanceFrame().lit) onlyHidden &= *lit >= 3;
    }
    EXPECT_TRUE(onlyHidden);
    // This makes 5.5 s since the last chance began, by which time the light must have landed and
    // be holding its target.
    advance(1500);
    const LastChanceFrame landed = board.lastChanceFrame();
    EXPECT_EQ(landed.lit, 5);
    EXPECT_TRUE(landed.landedSeconds.has_value());
}

// One state is moved through the phases by hand. Fields set for an earlier phase stay in it, so
// the checks also show which field matters in which phase.
TEST_F(DisplayScreensTest, TurnCardAndTimer)
{
    GameState state = boardState(5, RoundPhase::faceOff);
    state.answerSecondsLeft = 7;
    const TurnCardLook faceOff = turnCardLook(state);
    EXPECT_EQ(faceOff.kind, TurnCardLook::Kind::faceOff);
    EXPECT_EQ(faceOff.key, QStringLiteral("tv-turn-faceoff"));
    EXPECT_EQ(faceOff.faces.size(), 2u);
    EXPECT_EQ(tvTimerLook(state).limit, 10); // whatever the answer limit

    // A buzz turns the shared face-off card into one player's card. The key now carries that
    // player's id, so it differs from the face-off's key and from any other player's.
    state.buzzedPlayerId = state.players[1].id;
    const TurnCardLook buzzed = turnCardLook(state);
    EXPECT_EQ(buzzed.key, QStringLiteral("tv-turn-") + QString::fromStdString(state.players[1].id));
    EXPECT_EQ(buzzed.team, TeamId::team2);

    state.phase = RoundPhase::steal;
    state.turnPlayerId = state.players[0].id;
    EXPECT_EQ(turnCardLook(state).label, QString::fromUtf8(display_text::kSteal));
    // A turn player is still set here, but a finished round shows no card.
    state.phase = RoundPhase::roundEnd;
    EXPECT_EQ(turnCardLook(state).kind, TurnCardLook::Kind::none);
}

// A state does not say that a team passed; it has to be read from two states in a row. Team 1 won
// the face-off and team 2 then controls the board, so team 1 passed, which is remembered as false.
// Empty means that there is no choice to show.
TEST_F(DisplayScreensTest, ThePassIsRememberedUntilItsShowEndsOrTheQuestionChanges)
{
    GameState before = boardState(5, RoundPhase::playOrPass);
    before.faceOffWinner = TeamId::team1;
    GameState after = before;
    after.phase = RoundPhase::play;
    after.controllingTeam = TeamId::team2;
    StageMemory memory;
    stageReceive(memory, &before, after);
    EXPECT_EQ(memory.chosen, false);
    GameState next = after;
    next.currentQuestionIndex = 1;
    // The next question clears the memory, or the old pass would be shown again there.
    stageReceive(memory, &after, next);
    EXPECT_EQ(memory.chosen, std::nullopt);

    before.choiceSecondsLeft = 2;
    // Progress is the share of the choosing time that is left. The other state was copied before
    // the seconds were set and is no longer in the choosing phase, so its progress is 0.
    EXPECT_DOUBLE_EQ(playOrPassProgress(before), 2.0 / before.choiceLimitSeconds());
    EXPECT_DOUBLE_EQ(playOrPassProgress(after), 0.0);

    int done = 0;
    TvPlayOrPass screen(0.5, std::nullopt, [&] { ++done; });
    // This second passes before any choice is made and must not count. The show begins with the
    // setInputs call, is still running 2300 ms later and has ended by 2600 ms. The last second
    // checks that its end is reported once.
    advance(1000);
    screen.setInputs(0, false);
    advance(2300);
    EXPECT_EQ(done, 0);
    advance(300);
    EXPECT_EQ(done, 1);
    advance(1000);
    EXPECT_EQ(done, 1);
}

} // namespace
