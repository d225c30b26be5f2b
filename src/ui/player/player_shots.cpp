/*
 * Registers the named pictures of the player's screens, each as a description, a size and a
 * factory that builds the widget on demand. Most board and lobby pictures take the same path:
 * game() makes a sample state, the factory changes a few fields, viewOf() turns the state into
 * what player p1 sees, and board() or screenOf() puts that view in a widget. The factories capture
 * what they need by value, because the registry may call them after registration has returned.
 * Callbacks are empty functions or left out, so a press in a picture reaches no real controller.
 * Things that must happen to a finished widget, such as a scan or a dialog, wait for the event
 * loop through a zero timer.
 */
#include "ui/player/player_shots.h"

#include <QLineEdit>
#include <QPainter>
#include <QTimer>

#include "ui/components/component_samples.h"
#include "ui/components/join_qr.h"
#include "ui/kit/game_dialog.h"
#include "ui/player/player_buzzer_screen.h"
#include "ui/player/player_join_screen.h"
#include "ui/player/player_rooms_screen.h"
#include "ui/shot_registry.h"

namespace zilofa {

namespace {

// Portrait size, 430 wide by 932 high. kLandscape swaps the same two numbers, so a wide picture is
// the same phone turned on its side and the screens have to lay themselves out from their size
// alone.
const QSize kPhone(430, 932);
const QSize kLandscape(932, 430);

// Packs one picture for the registry. make is moved into the Shot and builds a new widget at each
// call; the factories here give their widget no parent, so whoever calls make has to own the
// result. They also ignore the time t they are handed, so a picture that changes with time must do
// so through the widget itself.
Shot widgetShot(const QString& description, QSize size, std::function<QWidget*(double t)> make)
{
    Shot shot;
    shot.description = description;
    shot.defaultSize = size;
    shot.widget = std::move(make);
    return shot;
}

// A camera that sees one still picture: the host's phone with the lobby's code, held a little turned
// over a table.
class StillCamera final : public CameraScanner {
public:
    void start() override
    {
        // Sends the frame from the event loop, not from inside start(), so the caller gets to
        // finish its own setup first. With this as the timer's context, a camera destroyed before
        // then sends nothing. One frame is all it gives, which is why stop() has nothing to end.
        QTimer::singleShot(0, this, [this] { emit frame(picture()); });
    }
    void stop() override {}

    // Paints the scene from the back to the front: table, phone body, phone screen, code. The code
    // comes from a real JoinQr widget holding a join link, so a reader given this frame has a
    // genuine code to find.
    static QImage picture()
    {
        QImage frame(1280, 720, QImage::Format_RGB32);
        frame.fill(QColor(0x6b, 0x5a, 0x4c));
        JoinQr qr("http://192.168.1.20:47215/", 2);
        // The size must be set before grab(), which renders the widget off screen at its current
        // size. The 300 by 300 result fits the 340 wide phone screen drawn below with 20 to spare
        // on either side.
        qr.resize(300, 300);
        const QImage code = qr.grab().toImage();
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Moves the origin near the middle of the frame before turning, so the phone turns about
        // that point and not about the frame's corner. Negative degrees turn counterclockwise in
        // Qt. The rectangles below are relative to this origin: the body starts at y -330 and is
        // 720 high, so before the turn it runs from 50 to 770 and its lower end falls outside the
        // 720 high frame.
        painter.translate(640, 380);
        painter.rotate(-6);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x1d, 0x1d, 0x22));
        painter.drawRoundedRect(QRectF(-190, -330, 380, 720), 40, 40);
        painter.setBrush(QColor(0x2a, 0x10, 0x52));
        painter.drawRoundedRect(QRectF(-170, -300, 340, 660), 24, 24);
        painter.drawImage(QPointF(-150, -170), code);
        return frame;
    }
};

// Short form of sampleGame for the fields the pictures vary. The defaults give a started match
// with four players per team and two answers revealed; the lobby pictures pass 0 revealed and
// false for started.
GameState game(RoundPhase phase, int perTeam = 4, int revealed = 2, bool started = true)
{
    GameState state = sampleGame(
        {.revealed = revealed, .playersPerTeam = perTeam, .phase = phase, .matchStarted = started});
    return state;
}

// The player p1 (team 1, seat 1) looking at a state.
PlayerView viewOf(GameState state, ConnectionStatus status = ConnectionStatus::connected)
{
    PlayerView view;
    view.ownId = "p1";
    view.ownTeam = TeamId::team1;
    // The mark is worked out from the state as it is now, so it must be read before the state is
    // moved into the view below. A caller that edits view.state afterwards has to compute the mark
    // again, as the big-screen pictures do.
    view.mark = state.markFor(view.ownId);
    view.status = status;
    view.roomName = "الحمد لله عالسلامة";
    view.state = std::move(state);
    return view;
}

// Builds a room on the sample network. last becomes the final part of the IPv4 address and must be
// 0 to 255, because the parsed result is unwrapped with value() on the spot.
Room room(const char* name, int last, int players, bool started = false)
{
    Room r;
    r.name = name;
    r.address = Ipv4::parse("192.168.1." + std::to_string(last)).value();
    r.players = players;
    r.started = started;
    return r;
}

// Four rooms covering the cases a card can show: a plain one, one whose name is too long for
// comfort, a started one and one with a single player. Each has its own last address part, 20 to
// 23, which keeps the rooms apart. Every call returns equal rooms, so a room from one call can
// stand for its twin from another.
std::vector<Room> sampleRooms()
{
    return {room("سهرة الجمعة", 20, 6), room("الحمد لله عالسلامة عند بيت أبو خليل بالضيعة", 21, 12),
            room("بيت جدو", 22, 3, true), room("الشباب", 23, 1)};
}

// Gives the join screen a starting name and avatar. An empty name shows the hint state, and a chip
// left out stays a null string.
PlayerJoinScreen* joinScreen(const QString& name, Avatar avatar, const QString& chip = {})
{
    PlayerJoinOptions options;
    options.onBack = [] {};
    options.initialName = name;
    options.initialAvatar = avatar;
    options.chipLabel = chip;
    return new PlayerJoinScreen(std::move(options));
}

// Shows the board alone, without the screen around it. The answer callback follows boardStrip:
// when the strip says buzzing is live the board gets a callable function, otherwise an empty one,
// so the picture agrees with the view it was made from.
QWidget* board(PlayerView view)
{
    auto* page = new PlayerBoard;
    const BoardStrip strip = boardStrip(view);
    page->setView(view, strip.buzzLive ? std::function<void()>([] {}) : std::function<void()>());
    return page;
}

QWidget* buzzer(std::optional<bool> canBuzz, bool beaten, bool first, bool press)
{
    auto* widget = new FullScreenBuzzer([] {}, nullptr);
    // Values go in before the press, so the press meets a buzzer that already knows whether it may
    // be pressed. The just-pressed picture depends on this: canBuzz is true, then press() runs.
    widget->setValues(canBuzz, beaten, first);
    if (press) widget->press();
    return widget;
}

// Wraps a view in the whole player screen, which decides from the view what to show. The lobby
// pictures and the final result both come through here and differ in their state alone.
QWidget* screenOf(PlayerView view)
{
    auto* screen = new PlayerScreen(
        {.buzz = [] {}, .choose = [](bool) {}, .changeTeam = [](TeamId) {}, .back = [] {}}, nullptr);
    screen->setView(view);
    return screen;
}

} // namespace

void registerPlayerShots(ShotRegistry& registry)
{
    // Joining.
    registry.add(QStringLiteral("player-join"),
                 widgetShot(QStringLiteral("Join screen: empty name, expressions tab"), kPhone, [](double) {
                     return joinScreen({}, {3, 5, 7});
                 }));
    registry.add(
        QStringLiteral("player-join-long"),
        widgetShot(QStringLiteral("Join screen: a 14-letter name, outfits tab, a chip"), kPhone, [](double) {
            auto* screen = joinScreen(QString::fromUtf8("عبد الرحمن الكب"), {9, 12, 20},
                                      QString::fromUtf8("لاعب بلا موبايل"));
            screen->setTab(AvatarTab::outfit);
            return screen;
        }));
    registry.add(QStringLiteral("player-join-colors"),
                 widgetShot(QStringLiteral("Join screen: colours tab"), kPhone, [](double) {
                     auto* screen = joinScreen(QStringLiteral("سامي"), {1, 2, 0});
                     screen->setTab(AvatarTab::color);
                     return screen;
                 }));
    registry.add(QStringLiteral("player-join-wide"),
                 widgetShot(QStringLiteral("Join screen in landscape: side by side, options in a grid"),
                            kLandscape, [](double) {
                                return joinScreen(QStringLiteral("سامي"), {4, 8, 15});
                            }));

    // The room list and the scan screen.
    registry.add(QStringLiteral("player-rooms-searching"),
                 widgetShot(QStringLiteral("Room list with no room yet: the radar"), kPhone,
                            [](double) { return new RoomListScreen({}); }));
    registry.add(
        QStringLiteral("player-rooms"),
        widgetShot(QStringLiteral("Room list: four rooms, a long name, a started one"), kPhone, [](double) {
            auto* list = new RoomListScreen({});
            list->setRooms(sampleRooms());
            return list;
        }));
    registry.add(
        QStringLiteral("player-rooms-joining"),
        widgetShot(QStringLiteral("Room list while the first room is being joined"), kPhone, [](double) {
            auto* list = new RoomListScreen({});
            list->setRooms(sampleRooms());
            // The list was filled from another call of sampleRooms(), but the front room is equal
            // in both, so this marks the first card as being joined. The mark lasts 6 s at most
            // (kJoiningResetMs).
            list->pickRoom(sampleRooms().front());
            return list;
        }));
    registry.add(QStringLiteral("player-scan"),
                 widgetShot(QStringLiteral("Scan screen without a camera, code typed in Arabic-Indic digits"),
                            kPhone, [](double) {
                                auto* scan = new ScanHostScreen({});
                                // Arabic-Indic digits for 47215: five digits, so isRoomCodeText
                                // accepts the text as a code.
                                scan->codeField()->setText(QString::fromUtf8("٤٧٢١٥"));
                                return scan;
                            }));
    registry.add(
        QStringLiteral("player-scan-bad"),
        widgetShot(QStringLiteral("Scan screen after a code that is not a room"), kPhone, [](double) {
            auto* scan = new ScanHostScreen({});
            // Runs once the event loop turns, after the factory has handed the screen over. The
            // text is a web address but no join link, so it takes the bad-code path and brings up
            // the toast. The timer belongs to scan and is dropped if the screen goes first.
            QTimer::singleShot(0, scan, [scan] { scan->handleScan("https://example.com/menu"); });
            return scan;
        }));
    registry.add(
        QStringLiteral("player-scan-camera"),
        widgetShot(QStringLiteral("Scan screen with the camera on the host's phone"), kPhone, [](double) {
            ScanHostOptions options;
            options.camera = [] { return std::make_unique<StillCamera>(); };
            return new ScanHostScreen(std::move(options));
        }));
    registry.add(QStringLiteral("player-scan-wide"),
                 widgetShot(QStringLiteral("Scan screen in landscape"), kLandscape,
                            [](double) { return new ScanHostScreen({}); }));

    // The lobby.
    registry.add(QStringLiteral("player-lobby"),
                 widgetShot(QStringLiteral("Player lobby: 4 per team, one away on each"), kPhone,
                            [](double) { return screenOf(viewOf(game(RoundPhase::faceOff, 4, 0, false))); }));
    registry.add(QStringLiteral("player-lobby-12"),
                 widgetShot(QStringLiteral("Player lobby: 12 per team"), kPhone, [](double) {
                     return screenOf(viewOf(game(RoundPhase::faceOff, 12, 0, false)));
                 }));
    registry.add(QStringLiteral("player-lobby-alone"),
                 widgetShot(QStringLiteral("Player lobby: alone, a team needs a player"), kPhone, [](double) {
                     GameState state = game(RoundPhase::faceOff, 1, 0, false);
                     // One player per team, then the last is taken away, which leaves a team
                     // empty. The player left must be p1, because viewOf looks at the state as p1.
                     state.players.pop_back();
                     return screenOf(viewOf(state));
                 }));

    // The board in each phase.
    struct BoardCase {
        const char* name;
        const char* description;
        RoundPhase phase;
        int perTeam;
        ConnectionStatus status;
        // Applied to the state before viewOf, so the mark already reflects the change. It can't
        // reach fields of the view itself.
        std::function<void(GameState&)> tweak;
    };
    const std::vector<BoardCase> boards{
        {"player-board-faceoff", "Board in the face-off, not on the podium: who faces whom",
         RoundPhase::faceOff, 4, ConnectionStatus::connected, [](GameState& s) { s.faceOffSeat = 2; }},
        {"player-board-play-mine", "Board in play, my turn: answer button live", RoundPhase::play, 4,
         ConnectionStatus::connected, [](GameState& s) { s.turnPlayerId = "p1"; }},
        {"player-board-play-held", "Board in play, my answer in progress", RoundPhase::play, 4,
         ConnectionStatus::connected,
         [](GameState& s) {
             s.turnPlayerId = "p1";
             s.buzzedPlayerId = "p1";
         }},
        {"player-board-play-other", "Board in play, a team mate's turn, 2 strikes", RoundPhase::play, 12,
         ConnectionStatus::connected, [](GameState& s) { s.strikes = 2; }},
        {"player-board-steal", "Board in the steal, the other team's turn", RoundPhase::steal, 4,
         ConnectionStatus::connected, [](GameState& s) { s.strikes = 3; }},
        {"player-board-choosing", "Board while the face-off winner decides", RoundPhase::playOrPass, 4,
         ConnectionStatus::connected, [](GameState& s) { s.turnPlayerId.reset(); }},
        {"player-board-round-end", "Board at the end of a round", RoundPhase::roundEnd, 4,
         ConnectionStatus::connected,
         [](GameState& s) {
             s.turnPlayerId.reset();
             for (Answer& a : s.questions[0].answers) a.revealed = true;
         }},
        {"player-board-dropped", "Board after the connection dropped", RoundPhase::play, 4,
         ConnectionStatus::disconnected, [](GameState& s) { s.turnPlayerId.reset(); }},
    };
    // c is copied into the factory below, because boards is a local and is gone once registration
    // returns.
    for (const BoardCase& c : boards) {
        registry.add(QString::fromUtf8(c.name),
                     widgetShot(QString::fromUtf8(c.description), kPhone, [c](double) {
                         GameState state = game(c.phase, c.perTeam);
                         c.tweak(state);
                         PlayerView view = viewOf(state, c.status);
                         // pressing belongs to the view and not to the state, so tweak can't set
                         // it. Wrapping the literal in std::string compares the characters; two
                         // const char pointers would compare addresses.
                         if (c.name == std::string("player-board-play-held")) view.pressing = true;
                         return board(view);
                     }));
    }

    registry.add(
        QStringLiteral("player-board-wide"),
        widgetShot(QStringLiteral("Board in play on a wide screen: two columns"), kLandscape, [](double) {
            GameState state = game(RoundPhase::play, 4);
            state.strikes = 2;
            return board(viewOf(state));
        }));
    for (const auto& [name, dropped] : {std::pair{"player-leave", false}, {"player-leave-dropped", true}}) {
        registry.add(QString::fromUtf8(name),
                     widgetShot(dropped ? QStringLiteral("The leave dialog after a drop, over the board")
                                        : QStringLiteral("The leave dialog on back, over the board"),
                                kPhone, [dropped](double) {
                                    GameState state = game(RoundPhase::play, 4);
                                    QWidget* page =
                                        board(viewOf(state, dropped ? ConnectionStatus::disconnected
                                                                    : ConnectionStatus::connected));
                                    // Opens the dialog over the page after the factory has
                                    // returned it. The page is the timer's context, so the dialog
                                    // is not opened on a page that was destroyed meanwhile.
                                    QTimer::singleShot(0, page, [page, dropped] {
                                        GameDialog::open(page, leaveDialogOptions(dropped));
                                    });
                                    return page;
                                }));
    }

    // The face-off buzzer.
    registry.add(QStringLiteral("player-buzzer"),
                 widgetShot(QStringLiteral("Face-off buzzer, ready (pulsing)"), kPhone,
                            [](double) { return buzzer(true, false, false, false); }));
    registry.add(QStringLiteral("player-buzzer-pressed"),
                 widgetShot(QStringLiteral("Face-off buzzer just pressed"), kPhone,
                            [](double) { return buzzer(true, false, false, true); }));
    registry.add(QStringLiteral("player-buzzer-first"),
                 widgetShot(QStringLiteral("Face-off buzzer: first"), kPhone,
                            [](double) { return buzzer(true, false, true, true); }));
    registry.add(QStringLiteral("player-buzzer-beaten"),
                 widgetShot(QStringLiteral("Face-off buzzer: beaten"), kPhone,
                            [](double) { return buzzer(false, true, false, false); }));
    registry.add(QStringLiteral("player-buzzer-disabled"),
                 widgetShot(QStringLiteral("Face-off buzzer while presses are not taken"), kPhone,
                            [](double) { return buzzer(false, false, false, false); }));

    // Play or pass.
    registry.add(QStringLiteral("player-choose"),
                 widgetShot(QStringLiteral("Play or pass, settled at t 2: the bar ran from 6 s left"), kPhone,
                            [](double) {
                                auto* chooser = new PlayOrPassScreen([](bool) {}, nullptr);
                                GameState state = game(RoundPhase::playOrPass);
                                state.choiceSecondsLeft = 6;
                                chooser->setState(state);
                                return chooser;
                            }));
    registry.add(
        QStringLiteral("player-choose-entry"),
        widgetShot(
            QStringLiteral("Play or pass entering: render with --t 0.6 for the flash, 0.3 for the slide"),
            kPhone, [](double) {
                auto* chooser = new PlayOrPassScreen([](bool) {}, nullptr);
                GameState state = game(RoundPhase::playOrPass);
                state.choiceSecondsLeft = 10;
                chooser->setState(state);
                return chooser;
            }));

    // The big-screen phone.
    auto bigShot = [](const char* description, std::function<void(PlayerView&)> tweak) {
        return widgetShot(QString::fromUtf8(description), kPhone, [tweak](double) {
            GameState state = game(RoundPhase::play, 12);
            state.bigScreen = true;
            state.turnPlayerId = "p5";
            PlayerView view = viewOf(state);
            tweak(view);
            // viewOf computed the mark while p5 had the turn. A tweak that gives the turn to p1
            // makes that mark out of date, so it is worked out again from the changed state.
            view.mark = view.state->markFor(view.ownId);
            auto* phone = new BigScreenPhone(
                false, {.buzz = [] {}, .choose = [](bool) {}, .changeTeam = {}, .back = {}}, nullptr);
            phone->setView(view);
            return phone;
        });
    };
    registry.add(QStringLiteral("player-big-watch"),
                 bigShot("Big-screen phone: watch the television", [](PlayerView&) {}));
    registry.add(QStringLiteral("player-big-buzzer"),
                 bigShot("Big-screen phone: my turn, the buzzer",
                         [](PlayerView& v) { v.state->turnPlayerId = "p1"; }));
    registry.add(QStringLiteral("player-big-buzzed"),
                 bigShot("Big-screen phone: buzzed, say the answer", [](PlayerView& v) {
                     v.state->turnPlayerId = "p1";
                     v.state->buzzedPlayerId = "p1";
                 }));
    registry.add(QStringLiteral("player-big-over"), bigShot("Big-screen phone: game over", [](PlayerView& v) {
                     // The flag and the phase are set together so that they agree. The final
                     // result picture does the same, passing the phase through game().
                     v.state->gameOver = true;
                     v.state->phase = RoundPhase::gameOver;
                 }));
    registry.add(
        QStringLiteral("player-final"),
        widgetShot(QStringLiteral("Phone at the end of the game: the final result"), kPhone, [](double) {
            GameState state = game(RoundPhase::gameOver, 12);
            state.gameOver = true;
            return screenOf(viewOf(state));
        }));
}

} // namespace zilofa
