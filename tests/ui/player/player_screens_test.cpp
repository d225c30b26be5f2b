// The player's screens on virtual time: the join screen's name and avatar rules, the room list's taps,
// the scan screen's codes and pictures, the buzzer's instant press, the chooser and what the game
// screen chooses to show.

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QThreadPool>
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "avatar/avatar_kit.h"
#include "network/room_code.h"
#include "ui/components/board_widgets.h"
#include "ui/components/join_qr.h"
#include "ui/components/lobby_widgets.h"
#include "ui/kit/game_button.h"
#include "ui/player/camera_scanner.h"
#include "ui/player/join_code_reader.h"
#include "ui/player/player_buzzer_screen.h"
#include "ui/player/player_join_screen.h"
#include "ui/player/player_rooms_screen.h"
#include "ui/player/player_words.h"
#include "ui/show/round_transitions.h"
#include "ui_test_support.h"

using namespace zilofa;
using player_words::say;

namespace {

// Types any text, letter by letter, as a phone keyboard would (also letters beyond ASCII).
void typeText(QWidget* widget, const QString& text)
{
    // QTest::keyClicks turns each character into Latin-1 and would lose Arabic digits, so the text
    // travels in the event itself under an unknown key. One event is sent for each UTF-16 unit.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Each test builds its own screen on the virtual clock and records its callbacks in local
// variables, so no test depends on another. Work on real threads, such as reading a camera frame,
// is waited for with QTRY macros instead of advance.
class PlayerScreensTest : public test::UiTest {};

// ---- join ----

struct Joined {
    // Keeps what the last join handed over; the call count tells a tap that did nothing from one
    // that passed on an empty name.
    std::string name;
    Avatar avatar;
    int calls = 0;
};

// The caller owns the returned screen. Its callback writes into joined by reference, so joined
// must be declared before the screen and outlive it.
PlayerJoinScreen* joinScreen(Joined& joined, const QString& name = {}, Avatar avatar = {})
{
    PlayerJoinOptions options;
    options.onJoin = [&joined](const std::string& n, const Avatar& a) {
        joined.name = n;
        joined.avatar = a;
        ++joined.calls;
    };
    options.initialName = name;
    options.initialAvatar = avatar;
    auto* screen = new PlayerJoinScreen(std::move(options));
    screen->resize(430, 932);
    screen->show();
    return screen;
}

TEST_F(PlayerScreensTest, LeadingSpacesGoAsTypedAndTheCaretKeepsItsPlaceFromTheEnd)
{
    struct Case {
        QString text;
        int caret;
        QString kept;
        int keptCaret;
    };
    // The caret keeps its distance from the end of the text. In the second case it stands 3 from
    // the end of 6 characters, and 5 characters remain, so it lands at 2. In the last case it
    // stands 6 from the end of a text that shrinks to 4, which would give -2 and is clamped to 0.
    // Trailing spaces stay, since more of the name may follow.
    const std::vector<Case> cases{
        {QStringLiteral("  Sami"), 6, QStringLiteral("Sami"), 4},
        {QStringLiteral(" Sa mi"), 3, QStringLiteral("Sa mi"), 2},
        {QStringLiteral("   "), 3, QString(), 0},
        {QStringLiteral("Sami "), 5, QStringLiteral("Sami "), 5},
        {QStringLiteral("  Sami"), 0, QStringLiteral("Sami"), 0}, // clamped to the text
    };
    for (const Case& c : cases) {
        const NameEdit edit = stripLeadingSpace(c.text, c.caret);
        EXPECT_EQ(edit.text, c.kept) << c.text.toStdString();
        EXPECT_EQ(edit.caret, c.keptCaret) << c.text.toStdString();
    }
}

TEST_F(PlayerScreensTest, GoNeedsANameFocusesTheFieldAndHandsOverTheTrimmedName)
{
    Joined joined;
    std::unique_ptr<PlayerJoinScreen> screen(joinScreen(joined));
    QTest::keyClicks(screen->nameField(), QStringLiteral("   "));
    EXPECT_EQ(screen->nameField()->text(), QString()) << "spaces before a name are dropped as typed";
    EXPECT_FALSE(screen->goButton()->isButtonEnabled());
    // Focus is taken away first, so that the check below can pass only if the tap brings it back.
    screen->nameField()->clearFocus();
    // Disabled is the button's own state here: the tap still reaches the screen, which answers by
    // focusing the field and does not join.
    QTest::mouseClick(screen->goButton(), Qt::LeftButton);
    EXPECT_EQ(joined.calls, 0);
    EXPECT_EQ(screen->focusWidget(), screen->nameField())
        << "a tap on the disabled button points at the field";

    QTest::keyClicks(screen->nameField(), QStringLiteral("  Lina  "));
    // The two leading spaces go while typing, but the two trailing ones stay in the field until
    // the name is handed over. The field then holds 6 characters, which is also where the caret
    // stands.
    EXPECT_EQ(screen->nameField()->text(), QStringLiteral("Lina  "));
    EXPECT_EQ(screen->nameField()->cursorPosition(), 6) << "the caret stays after the last letter typed";
    QTest::mouseClick(screen->goButton(), Qt::LeftButton);
    EXPECT_EQ(joined.calls, 1);
    EXPECT_EQ(joined.name, "Lina");
}

TEST_F(PlayerScreensTest, NamesStopAtFourteenCharactersAndStartFromTheLastJoin)
{
    Joined joined;
    // 99 lies outside the range of each avatar part, so this avatar cannot be used as it is. The
    // check compares with safeAvatar itself and holds whatever value that function puts in its
    // place.
    std::unique_ptr<PlayerJoinScreen> screen(joinScreen(joined, QStringLiteral("Nour"), Avatar{99, 4, 5}));
    EXPECT_EQ(screen->nameField()->text(), QStringLiteral("Nour"));
    EXPECT_EQ(screen->avatar(), safeAvatar(Avatar{99, 4, 5})) << "the avatar passes through safeAvatar";
    EXPECT_TRUE(screen->goButton()->isButtonEnabled());
    screen->nameField()->clear();
    // Seventeen letters are typed; the last three find the field full.
    QTest::keyClicks(screen->nameField(), QStringLiteral("abcdefghijklmnopq"));
    EXPECT_EQ(screen->nameField()->text().size(), 14);
}

TEST_F(PlayerScreensTest, ThePickerOffersEveryOptionOfEachTabAndPicksOnlyThatPart)
{
    Joined joined;
    std::unique_ptr<PlayerJoinScreen> screen(joinScreen(joined, QStringLiteral("Nour"), Avatar{1, 2, 3}));
    EXPECT_EQ(screen->tab(), AvatarTab::expression) << "the picker opens on the expressions";
    for (const auto& [tab, count] :
         {std::pair{AvatarTab::color, 16}, {AvatarTab::expression, 31}, {AvatarTab::outfit, 34}}) {
        auto* tabButton = screen->findChild<QWidget*>(QStringLiteral("tab-") + avatarTabName(tab));
        ASSERT_TRUE(tabButton);
        QTest::mouseClick(tabButton, Qt::LeftButton);
        // Widgets released with deleteLater stay in the tree until their deletion event is
        // handled. Sending those events now keeps findChild from meeting leftovers of the tab
        // before.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(screen->tab(), tab);
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(
                screen->findChild<QWidget*>(QStringLiteral("option-%1-%2").arg(avatarTabName(tab)).arg(i)))
                << avatarTabName(tab).toStdString() << " " << i;
        // The index one past the last must be missing, which makes each count exact and not just a
        // minimum.
        EXPECT_FALSE(
            screen->findChild<QWidget*>(QStringLiteral("option-%1-%2").arg(avatarTabName(tab)).arg(count)));
    }
    // Picking outfit 7 changes the outfit only and replays the preview's pop.
    const int pops = screen->popCount();
    // The loop ended on the outfit tab, so its tiles are the ones on screen.
    auto* option = screen->findChild<QWidget*>(QStringLiteral("option-outfit-7"));
    QTest::mouseClick(option, Qt::LeftButton);
    EXPECT_EQ(screen->avatar(), (Avatar{1, 2, 7}));
    EXPECT_EQ(screen->popCount(), pops + 1);
    QTest::mouseClick(screen->goButton(), Qt::LeftButton);
    EXPECT_EQ(joined.avatar, (Avatar{1, 2, 7}));
}

TEST_F(PlayerScreensTest, ShufflingLeavesTheOutfitOffAboutOneTimeInFive)
{
    // The fixed seed repeats the same draws on each run with the same standard library, so the
    // test does not fail by chance now and then.
    std::mt19937 random(7);
    // Gives 0 to n - 1, while unit gives 0 up to but not including 1. The shuffle takes both as
    // arguments, which lets the test choose the source of chance.
    const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const auto unit = [&] { return std::uniform_real_distribution<double>(0, 1)(random); };
    const int draws = 20000;
    int bare = 0;
    std::set<int> colours;
    std::set<int> expressions;
    for (int i = 0; i < draws; ++i) {
        const Avatar avatar = shuffledAvatar(below, unit);
        bare += avatar.outfit == 0;
        colours.insert(avatar.color);
        expressions.insert(avatar.expression);
        // An assertion and not an expectation: the first avatar out of range ends the test instead
        // of printing up to 20000 failures.
        ASSERT_EQ(avatar, safeAvatar(avatar));
    }
    // 0.2 + 0.8 / 34 of the draws, within a generous margin.
    const double expected = 0.2 + 0.8 / 34;
    // An outfit is missing either by the one-in-five choice or because outfit 0 is drawn among the
    // 34: 0.2 + 0.0235 = 0.2235. Over 20000 draws the standard deviation is about 0.003, so the
    // margin of 0.02 is more than six times that.
    EXPECT_NEAR(static_cast<double>(bare) / draws, expected, 0.02);
    // With so many draws every value turns up, so a smaller set means that the shuffle cannot
    // reach some option.
    EXPECT_EQ(colours.size(), 16u);
    EXPECT_EQ(expressions.size(), 31u);
}

TEST_F(PlayerScreensTest, TileSizesFollowTheirPanels)
{
    // By the formula noted below, a width of 16 gives 12 / 84, which rounds down to no column and
    // is raised to 1; a width of 100 gives 96 / 84 and so 1 as well.
    EXPECT_EQ(gridColumns(16), 1) << "at least one column";
    EXPECT_EQ(gridColumns(100), 1);
    EXPECT_EQ(gridColumns(436), 5); // (436 - 16 + 12) / 84 = 5.14
    // Five columns have four gaps of 12 between them: 436 - 16 - 48 = 372, or 74.4 for each tile.
    EXPECT_DOUBLE_EQ(gridTileSide(436), (436 - 16 - 4 * 12) / 5.0);
    EXPECT_DOUBLE_EQ(carouselTileSide(44), 24) << "never below 24";
    EXPECT_DOUBLE_EQ(carouselTileSide(1000), 92) << "never above 92";
    // This size falls between the two limits, so it shows the calculation itself and not a clamp.
    EXPECT_DOUBLE_EQ(carouselTileSide(254), 70);
}

// ---- rooms ----

Room room(int last, bool started = false)
{
    // The one number sets the name, the last part of the address and the player count, so it must
    // lie between 0 and 255. Two calls with the same number give the same endpoint id, which lets
    // tests build a room again instead of keeping it.
    Room r;
    r.name = "Room " + std::to_string(last);
    r.address = Ipv4::parse("192.168.1." + std::to_string(last)).value();
    r.players = last;
    r.started = started;
    return r;
}

TEST_F(PlayerScreensTest, ARoomBeingJoinedHoldsTheListForSixSeconds)
{
    std::vector<std::string> picked;
    RoomListScreen list(
        {.onPick = [&](const Room& r) { picked.push_back(r.endpointId()); }, .onBack = {}, .onScan = {}});
    list.resize(430, 932);
    list.show();
    // With no room found yet, the search picture fills the place of the list.
    EXPECT_TRUE(list.findChild<QWidget*>(QStringLiteral("rooms-search-art"))->isVisible());
    list.setRooms({room(10), room(11), room(12, true)});
    EXPECT_FALSE(list.findChild<QWidget*>(QStringLiteral("rooms-search-art"))->isVisible());
    advance(500);

    // Cards are found by the endpoint id, which is their object name. A failed assertion leaves
    // just this lambda: the test is marked as failed and goes on without the click.
    auto click = [&](const Room& r) {
        QWidget* card = list.findChild<QWidget*>(QString::fromStdString(r.endpointId()));
        ASSERT_TRUE(card);
        QTest::mouseClick(card, Qt::LeftButton);
    };
    // The started room is tapped first because the tap must leave no joining mark; otherwise the
    // next tap, on room 10, would be ignored too.
    click(room(12, true));
    EXPECT_TRUE(picked.empty()) << "a started room cannot be tapped";
    click(room(10));
    click(room(11));
    ASSERT_EQ(picked, std::vector<std::string>{room(10).endpointId()}) << "one room at a time";
    EXPECT_EQ(roomCardSideLabel(room(10), list.joiningId()), say(player_words::kJoining));
    // While one room is being joined the others fade to 0.6 and the chosen card stays at full
    // strength.
    EXPECT_DOUBLE_EQ(roomCardOpacity(room(11), list.joiningId()), 0.6);
    EXPECT_DOUBLE_EQ(roomCardOpacity(room(10), list.joiningId()), 1);

    // Stops 100 ms before the reset; the next advance ends 100 ms after it, so the limit is
    // checked from both sides.
    advance(RoomListScreen::kJoiningResetMs - 100);
    EXPECT_TRUE(list.joiningId());
    advance(200);
    EXPECT_FALSE(list.joiningId()) << "nothing happened: the list is usable again";
    click(room(11));
    EXPECT_EQ(picked.size(), 2u);
    ASSERT_TRUE(list.joiningId());
    // The mark on room 11 is fresh, so it is the rescan that clears it and not the timeout.
    QTest::mouseClick(list.findChild<QWidget*>(QStringLiteral("rooms-rescan")), Qt::LeftButton);
    EXPECT_FALSE(list.joiningId()) << "a rescan clears the mark";
    EXPECT_NEAR(*list.sinceRescan(), 0, 1e-9);
    EXPECT_NEAR(list.sincePopStart(), 0, 1e-9) << "the cards pop in again from now";
    EXPECT_EQ(picked.size(), 2u) << "a rescan asks nothing of the controller";
}

TEST_F(PlayerScreensTest, RoomCardsLookTheirState)
{
    const std::optional<std::string> none;
    EXPECT_EQ(roomCardSideLabel(room(1, true), none), say(player_words::kLocked));
    EXPECT_DOUBLE_EQ(roomCardOpacity(room(1, true), none), 0.55);
    // Being started wins over the fading of the other cards: with another room being joined the
    // opacity stays at 0.55 and does not become 0.6.
    EXPECT_DOUBLE_EQ(roomCardOpacity(room(1, true), room(2).endpointId()), 0.55);
    EXPECT_EQ(roomCardSideLabel(room(1), none), say(player_words::kCardArrow));
    EXPECT_DOUBLE_EQ(roomCardOpacity(room(1), none), 1);
    EXPECT_EQ(roomCardColour(0), QColor(0xFFFFD23F));
    EXPECT_EQ(roomCardColour(1), QColor(0xFF2BE0D6));
    EXPECT_EQ(roomCardColour(2), QColor(0xFFFF5470));
    EXPECT_EQ(roomCardColour(3), QColor(0xFF9BE564));
    // Four colours repeat by position, so the fifth card looks like the first.
    EXPECT_EQ(roomCardColour(4), QColor(0xFFFFD23F));
}

// ---- scanning ----

struct Scanned {
    // Links and codes arrive through separate callbacks, so a test can also see that a scan went
    // the wrong way.
    std::vector<JoinLink> links;
    std::vector<QString> codes;
};

// The caller owns the screen, and scanned must outlive it because the callbacks write into it.
// Without a camera factory the screen starts on its picture offer, which suits the tests that hand
// over codes directly.
ScanHostScreen* scanScreen(Scanned& scanned)
{
    auto* scan = new ScanHostScreen({.onBack = {},
                                     .onLink = [&](const JoinLink& l) { scanned.links.push_back(l); },
                                     .onCode = [&](const QString& c) { scanned.codes.push_back(c); },
                                     .pickPicture = {},
                                     .camera = {}});
    scan->resize(430, 932);
    scan->show();
    return scan;
}

TEST_F(PlayerScreensTest, CodesInAnyDigitsAreFiveOrAToast)
{
    struct Case {
        const char* typed;
        bool accepted;
    };
    const std::vector<Case> cases{
        {"47215", true}, {"٤٧٢١٥", true}, // Arabic-Indic
        {"۴۷۲۱۵", true},                  // extended Arabic-Indic
        {"4721", false}, {"٤٧٢١", false}, {"", false},
    };
    for (const Case& c : cases) {
        Scanned scanned;
        std::unique_ptr<ScanHostScreen> scan(scanScreen(scanned));
        // The literals are UTF-8, where each Arabic digit takes two bytes. They are decoded before
        // typing, so five digits count as five characters and not as ten bytes.
        typeText(scan->codeField(), QString::fromUtf8(c.typed));
        QTest::mouseClick(scan->findChild<QWidget*>(QStringLiteral("scan-code-go")), Qt::LeftButton);
        if (c.accepted) {
            ASSERT_EQ(scanned.codes.size(), 1u) << c.typed;
            // The screen does not turn the digits into Latin ones; whoever receives the code must
            // accept all three kinds.
            EXPECT_EQ(scanned.codes[0], QString::fromUtf8(c.typed)) << "the text goes on as typed";
            EXPECT_EQ(scan->toastCount(), 0);
        } else {
            EXPECT_TRUE(scanned.codes.empty()) << c.typed;
            EXPECT_EQ(scan->toastText(), say(player_words::kCodeIsFiveDigits)) << c.typed;
        }
    }
}

TEST_F(PlayerScreensTest, TheCodeFieldTakesOnlyFiveDigits)
{
    Scanned scanned;
    std::unique_ptr<ScanHostScreen> scan(scanScreen(scanned));
    // Letters are dropped as they come, which leaves 1, ٢, ۳, 4 and 5. The field is then full, so
    // 6 and 7 are not taken.
    typeText(scan->codeField(), QString::fromUtf8("a1٢b۳45 67"));
    EXPECT_EQ(scan->codeField()->text(), QString::fromUtf8("1٢۳45"));
    // Spaces around a code are forgiven, but a letter inside makes the text no code, even at the
    // right length.
    EXPECT_TRUE(isRoomCodeText(QString::fromUtf8(" ١٢٣٤٥ ")));
    EXPECT_FALSE(isRoomCodeText(QStringLiteral("1234a")));
}

TEST_F(PlayerScreensTest, ABadCodeInViewToastsOnceAndOnlyTheFirstLinkCounts)
{
    Scanned scanned;
    std::unique_ptr<ScanHostScreen> scan(scanScreen(scanned));
    // A camera sees the same code in frame after frame, so a repeat of the last bad text must stay
    // silent.
    for (int frame = 0; frame < 10; ++frame) scan->handleScan("https://example.com/menu");
    EXPECT_EQ(scan->toastCount(), 1) << "the same code held in view";
    EXPECT_EQ(scan->toastText(), say(player_words::kNotARoomCode));
    scan->handleScan("WIFI:S:home;;");
    EXPECT_EQ(scan->toastCount(), 2) << "a different bad code";
    scan->handleScan("http://192.168.1.20/");
    EXPECT_EQ(scan->toastCount(), 3) << "a join URL without its port is no room";

    scan->handleScan("  zilofa://join?h=192.168.1.20&p=47215  ");
    // This link would be good by itself. It is ignored because one has been accepted, so a code
    // still in view cannot start a second join.
    scan->handleScan("http://192.168.1.21:47215/");
    ASSERT_EQ(scanned.links.size(), 1u);
    EXPECT_EQ(scanned.links[0], (JoinLink{"192.168.1.20", 47215}));
    EXPECT_TRUE(scan->hasAccepted());
}

// The lobby's QR code as pixels.
QImage drawnQr(const std::string& text, int side)
{
    // A widget can be grabbed without being shown, so the reader is tested on the very painting
    // the lobby uses.
    JoinQr qr(text, 2);
    qr.resize(side, side);
    return qr.grab().toImage();
}

// A photo of a picture: put on a grey table, scaled, turned and softened.
QImage photographed(const QImage& picture, double scale, double degrees, int blurDivisor)
{
    // A turned square needs at most 1.42 times its side, so a factor of 1.6 keeps the corners
    // inside and some grey around them. A code of 228 pixels at scale 2 gives a photo of 729
    // pixels.
    const int side = static_cast<int>(picture.width() * scale * 1.6);
    QImage photo(side, side, QImage::Format_RGB32);
    photo.fill(QColor(0x8a, 0x84, 0x7c));
    {
        // The inner block ends the painter before the photo is scaled and replaced below; an image
        // must not be replaced while it is being painted on.
        QPainter painter(&photo);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The origin moves to the middle of the photo first, and the picture is then drawn around
        // that origin. In another order the turn would swing the code out of the photo.
        painter.translate(side / 2.0, side / 2.0);
        painter.rotate(degrees);
        painter.scale(scale, scale);
        painter.drawImage(QPointF(-picture.width() / 2.0, -picture.height() / 2.0), picture);
    }
    // Shrinking and enlarging again loses fine detail, as poor focus does. With a divisor of 3, a
    // photo of 729 pixels passes through 243. A divisor of 1 leaves it sharp.
    if (blurDivisor > 1)
        photo = photo
                    .scaled(side / blurDivisor, side / blurDivisor, Qt::IgnoreAspectRatio,
                            Qt::SmoothTransformation)
                    .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return photo;
}

TEST_F(PlayerScreensTest, ThePhonesReaderReadsTheLobbysCodeAlsoFromPhotos)
{
    const std::string url = "http://192.168.100.200:47215/";
    struct Case {
        const char* what;
        int side;
        double scale;
        double degrees;
        int blur;
    };
    // The difficulties come singly at first, with size and then turning, and are combined later.
    // The last case makes a photo of about 1641 pixels a side, far larger than the code needs.
    const std::vector<Case> cases{
        {"as drawn", 228, 1, 0, 1},
        {"small", 120, 1, 0, 1},
        {"scaled up and turned", 228, 2.2, 4, 1},
        {"turned the other way", 228, 1.5, -6, 1},
        {"turned and soft", 228, 2.0, 3, 3},
        {"large photo", 228, 4.5, 2, 2},
    };
    for (const Case& c : cases) {
        const QImage photo = photographed(drawnQr(url, c.side), c.scale, c.degrees, c.blur);
        EXPECT_EQ(readQrCode(photo), url) << c.what;
    }
    // A null image and one without a code both give no result, so callers have a single failure to
    // handle.
    EXPECT_EQ(readQrCode(QImage()), std::nullopt);
    QImage blank(300, 300, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(readQrCode(blank), std::nullopt);
}

TEST_F(PlayerScreensTest, APictureGoesTheSameWayAsACameraFrame)
{
    Scanned scanned;
    std::unique_ptr<ScanHostScreen> scan(scanScreen(scanned));
    QImage blank(300, 300, QImage::Format_RGB32);
    blank.fill(Qt::white);
    // A chosen picture without a code gets a message, because the player is waiting for an answer;
    // a camera frame without one stays silent, as the camera test below checks.
    scan->handlePicture(blank);
    EXPECT_EQ(scan->toastText(), say(player_words::kNotARoomCode)) << "a picture without a code";
    scan->handlePicture(photographed(drawnQr("zilofa://join?h=10.0.0.2&p=47215", 200), 1.8, 5, 2));
    ASSERT_EQ(scanned.links.size(), 1u);
    EXPECT_EQ(scanned.links[0], (JoinLink{"10.0.0.2", 47215}));
}

// A camera the test holds: it shows the frames the test gives it and fails when told to.
class HeldCamera : public CameraScanner {
public:
    // Only counts, so a test can check when the screen starts its camera and lets it go.
    void start() override { ++starts; }
    void stop() override { ++stops; }
    // Emits the signal inherited from the base class, so the screen hears it exactly as from a
    // real camera. The frame is handed over on the test's own thread.
    void show(const QImage& picture) { emit frame(picture); }
    void fail() { emit failed(); }
    int starts = 0;
    int stops = 0;
};

// The screen owns the camera; the QPointer watches it and turns null once it is destroyed. The
// callbacks hold this object's address, so it must not be moved. The records are declared first
// and therefore outlive the screen that writes to them.
struct CameraScan {
    Scanned scanned;
    QPointer<HeldCamera> camera;
    std::unique_ptr<ScanHostScreen> screen;

    CameraScan()
    {
        screen = std::make_unique<ScanHostScreen>(
            ScanHostOptions{.onBack = {},
                            .onLink = [this](const JoinLink& l) { scanned.links.push_back(l); },
                            .onCode = {},
                            .pickPicture = {},
                            .camera = [this]() -> std::unique_ptr<CameraScanner> {
                                auto made = std::make_unique<HeldCamera>();
                                // Noted before ownership passes to the screen, since the unique
                                // pointer is empty after the return.
                                camera = made.get();
                                return made;
                            }});
        screen->resize(430, 932);
        screen->show();
    }

    QWidget* noCamera() const { return screen->findChild<QWidget*>(QStringLiteral("scan-no-camera")); }
};

TEST_F(PlayerScreensTest, TheCameraShowsWhatItSeesAndItsFramesAreReadUntilACodeIsFound)
{
    CameraScan scan;
    // The screen has called the factory by now; the other checks would go through a null pointer
    // without it.
    ASSERT_TRUE(scan.camera);
    EXPECT_EQ(scan.camera->starts, 1) << "the camera runs while the screen shows";
    EXPECT_TRUE(scan.screen->isCameraShowing());
    EXPECT_FALSE(scan.noCamera()->isVisible()) << "no failure words over the picture";

    QImage table(640, 480, QImage::Format_RGB32);
    table.fill(QColor(0x8a, 0x84, 0x7c));
    // Five frames come without a pause, faster than one can be read, so most must be dropped
    // instead of queueing up behind the reader.
    for (int frame = 0; frame < 5; ++frame) scan.camera->show(table);
    // The reading runs on a real thread that virtual time does not move, so this waits in the
    // event loop until the result has come back.
    QTRY_VERIFY(!scan.screen->frameReader()->isReading());
    EXPECT_GE(scan.screen->frameReader()->framesRead(), 1);
    EXPECT_LE(scan.screen->frameReader()->framesRead(), 2)
        << "frames that came while one was read are dropped";
    EXPECT_EQ(scan.screen->toastCount(), 0) << "a frame without a code says nothing";
    EXPECT_TRUE(scan.scanned.links.empty());
    // The frame has one colour throughout, so a single pixel shows that it was drawn, whatever its
    // scaling or cropping.
    const QColor shown = scan.screen->findChild<QWidget*>(QStringLiteral("scan-camera"))
                             ->grab()
                             .toImage()
                             .pixelColor(215, 150);
    EXPECT_EQ(shown, QColor(0x8a, 0x84, 0x7c)) << "the frame shows in the square";

    // A phone held up to the host's screen, a little turned and soft, in a frame a camera would give.
    const QImage code = photographed(drawnQr("zilofa://join?h=10.0.0.7&p=47215", 200), 1.8, 5, 2);
    QImage frame(1280, 720, QImage::Format_RGB32);
    frame.fill(QColor(0x8a, 0x84, 0x7c));
    // The unnamed painter ends with this statement, so the frame is finished before the camera
    // shows it. The code picture is about 576 pixels high and leaves some 72 above and below.
    QPainter(&frame).drawImage(QPointF((1280 - code.width()) / 2.0, (720 - code.height()) / 2.0), code);
    scan.camera->show(frame);
    QTRY_COMPARE(scan.scanned.links.size(), 1u);
    EXPECT_EQ(scan.scanned.links[0], (JoinLink{"10.0.0.7", 47215}));
    scan.camera->show(frame);
    // That nothing more happens cannot be waited for as a condition, so the second read gets a
    // fixed piece of real time in which it could go wrong.
    QTest::qWait(50);
    EXPECT_EQ(scan.scanned.links.size(), 1u) << "only the first link counts";

    scan.screen->hide();
    // At least one stop, not exactly one: stopping again does no harm to what is checked here.
    EXPECT_GE(scan.camera->stops, 1) << "a hidden screen lets the camera go";
}

TEST_F(PlayerScreensTest, ACameraThatFailsGivesWayToThePictureOffer)
{
    CameraScan scan;
    ASSERT_TRUE(scan.camera);
    scan.camera->fail();
    EXPECT_FALSE(scan.screen->isCameraShowing());
    EXPECT_TRUE(scan.noCamera()->isVisible()) << "the failure words and the picture button";
    EXPECT_TRUE(scan.screen->findChild<QWidget*>(QStringLiteral("scan-picture"))->isVisible());
    // The camera is still sending its signal when the screen learns of the failure, so its removal
    // may come later; the wait runs the event loop until the pointer turns null.
    QTRY_VERIFY(!scan.camera); // the failed camera is let go

    // The code entry keeps working.
    typeText(scan.screen->codeField(), QStringLiteral("47215"));
    EXPECT_EQ(scan.screen->codeField()->text(), QStringLiteral("47215"));

    // With no camera at all, the square offers the picture from the start.
    Scanned scanned;
    std::unique_ptr<ScanHostScreen> plain(scanScreen(scanned));
    EXPECT_FALSE(plain->isCameraShowing());
    EXPECT_TRUE(plain->findChild<QWidget*>(QStringLiteral("scan-no-camera"))->isVisible());
}

TEST_F(PlayerScreensTest, AFrameReaderGoneBeforeItsReadEndsIsNotCalled)
{
    int calls = 0;
    auto* reader = new QrFrameReader([&calls](const std::string&) { ++calls; });
    // The picture holds a readable code, so a reader still alive would make the call, and a count
    // of zero has a meaning.
    reader->offer(photographed(drawnQr("zilofa://join?h=10.0.0.7&p=47215", 200), 1.8, 5, 2));
    EXPECT_TRUE(reader->isReading());
    delete reader;
    // The order matters: the pool first finishes the read, then the events run in which its result
    // might still be delivered. Checking earlier would pass even if the call were on its way.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

// ---- the game screens ----

GameState faceOffGame()
{
    // One question with two answers and a team on each side is the least that a face-off needs.
    // Tests change their own copy from here.
    GameState state({Question{"q",
                              "Q?",
                              std::nullopt,
                              {Answer{"A", std::nullopt, 40, false}, Answer{"B", std::nullopt, 20, false}},
                              "c",
                              false}},
                    {{TeamId::team1, TeamState{TeamId::team1, "One", 0, true}},
                     {TeamId::team2, TeamState{TeamId::team2, "Two", 0, true}}});
    // Me and them are first in their teams and so stand at the podium; mate is second and watches.
    // Many tests below rely on this difference.
    state.players = {Player{"me", "Me", TeamId::team1, 1, true, {}},
                     Player{"mate", "Mate", TeamId::team1, 2, true, {}},
                     Player{"them", "Them", TeamId::team2, 1, true, {}}};
    state.matchStarted = true;
    state.phase = RoundPhase::faceOff;
    return state;
}

PlayerView viewOf(GameState state, std::string id = "me")
{
    // The team and the mark are worked out from the state before it is moved into the view on the
    // last line; afterwards the local state could no longer be relied on. An id that is not in the
    // game gets no team.
    PlayerView view;
    view.ownId = id;
    view.ownTeam = state.player(id) ? std::optional(state.player(id)->teamId) : std::nullopt;
    view.mark = state.markFor(view.ownId);
    view.status = ConnectionStatus::connected;
    view.state = std::move(state);
    return view;
}

TEST_F(PlayerScreensTest, TheScreenFollowsTheState)
{
    const GameState faceOff = faceOffGame();
    EXPECT_EQ(playerContent(viewOf(faceOff), false), PlayerContent::faceOffBuzzer) << "on the podium";
    EXPECT_EQ(playerContent(viewOf(faceOff, "mate"), false), PlayerContent::board) << "not on the podium";

    GameState lobby = faceOff;
    lobby.matchStarted = false;
    EXPECT_EQ(playerContent(viewOf(lobby), false), PlayerContent::lobby);
    PlayerView away = viewOf(lobby);
    away.status = ConnectionStatus::disconnected;
    EXPECT_EQ(playerContent(away, false), PlayerContent::board) << "the lobby only while connected";

    // All three fields are needed: the phase opens the choice, and the winning team together with
    // the player who buzzed makes me the one who decides.
    GameState choice = faceOff;
    choice.phase = RoundPhase::playOrPass;
    choice.faceOffWinner = TeamId::team1;
    choice.buzzedPlayerId = "me";
    ASSERT_TRUE(choice.isArmed("me")) << "the face-off winner chooses";
    EXPECT_EQ(playerContent(viewOf(choice), false), PlayerContent::playOrPass);
    // The second argument says that the chooser is being held back, so the same view gives the
    // board until the hold is over.
    EXPECT_EQ(playerContent(viewOf(choice), true), PlayerContent::board) << "held back at first";
    EXPECT_EQ(playerContent(viewOf(choice, "mate"), false), PlayerContent::board)
        << "a team mate only watches";

    GameState board = faceOff;
    board.phase = RoundPhase::scoreboard;
    EXPECT_EQ(playerContent(viewOf(board), false), PlayerContent::scoreboard);
    // The end of the game is looked at within the scoreboard phase too: the same phase now gives
    // the final result.
    board.gameOver = true;
    EXPECT_EQ(playerContent(viewOf(board), false), PlayerContent::finalResult);
    GameState big = faceOff;
    big.bigScreen = true;
    EXPECT_EQ(playerContent(viewOf(big), false), PlayerContent::bigScreen);
    // Not having started wins over the big screen, so the order in which these conditions are
    // tested matters.
    big.matchStarted = false;
    EXPECT_EQ(playerContent(viewOf(big), false), PlayerContent::lobby)
        << "a big-screen lobby is the phone's own";
}

TEST_F(PlayerScreensTest, TheAnswerStripHoldsWhileMyAnswerIsInProgress)
{
    GameState play = faceOffGame();
    play.phase = RoundPhase::play;
    play.controllingTeam = TeamId::team1;
    play.turnPlayerId = "me";
    PlayerView view = viewOf(play);
    ASSERT_TRUE(play.isArmed("me")) << "the player on turn answers";
    BoardStrip strip = boardStrip(view);
    EXPECT_TRUE(strip.answering);
    EXPECT_TRUE(strip.myTurn);
    EXPECT_FALSE(strip.held);
    EXPECT_TRUE(strip.buzzLive);
    // While a press is under way, the strip holds the answer and closes the buzzer, so it cannot
    // be sent twice.
    view.pressing = true;
    strip = boardStrip(view);
    EXPECT_TRUE(strip.held);
    EXPECT_FALSE(strip.buzzLive);
    view.pressing = false;
    view.state->clockPaused = true;
    EXPECT_TRUE(boardStrip(view).held) << "a paused clock holds the answer";
    view.state->clockPaused = false;
    // With the press and the pause both undone, the missing permission alone is enough to close
    // the buzzer.
    view.canBuzz = false;
    EXPECT_FALSE(boardStrip(view).buzzLive);
    EXPECT_FALSE(boardStrip(viewOf(play, "them")).myTurn);
}

TEST_F(PlayerScreensTest, TheIdleLineSaysWhatIsGoingOn)
{
    PlayerView view = viewOf(faceOffGame(), "mate");
    // The connection is looked at before the phase: the game stays in its face-off through these
    // three cases, yet each line speaks of the connection.
    view.status = ConnectionStatus::idle;
    EXPECT_EQ(idleTurnLine(view), say(player_words::kNotConnected));
    view.status = ConnectionStatus::connecting;
    EXPECT_EQ(idleTurnLine(view), say(player_words::kSearchingHost));
    view.status = ConnectionStatus::disconnected;
    EXPECT_EQ(idleTurnLine(view), say(player_words::kReconnecting));
    view.status = ConnectionStatus::connected;
    // Once connected, a face-off names the two players at the podium, here the first of each team.
    EXPECT_EQ(idleTurnLine(view), QString::fromUtf8("Me ضد Them"));
    view.state->phase = RoundPhase::playOrPass;
    EXPECT_EQ(idleTurnLine(view), say(player_words::kWinnerDeciding));
    view.state->phase = RoundPhase::roundEnd;
    EXPECT_EQ(idleTurnLine(view), say(player_words::kRoundOver));
    view.state->phase = RoundPhase::play;
    // The play phase has no player on turn in this state, so there is nobody to name and the line
    // falls back to waiting for the host.
    EXPECT_EQ(idleTurnLine(view), say(player_words::kWaitingHost));
}

TEST_F(PlayerScreensTest, TheLobbyFooterWeighsConnectedPlayersOnly)
{
    struct Case {
        int team1;
        int team2;
        int team1Away;
        const char* message;
    };
    // A team without connected players is reported first, even at 0 against 2, where the
    // difference would also count. Otherwise a difference of 2 is too much and 1 is fine. In the
    // last case 4 against 2 would be unbalanced, but with one player away it is 3 against 2.
    const std::vector<Case> cases{
        {3, 1, 0, player_words::kTeamsUnbalanced},
        {2, 1, 0, nullptr},
        {1, 0, 0, player_words::kTeamNeedsPlayer},
        {0, 2, 0, player_words::kTeamNeedsPlayer},
        {1, 1, 1, player_words::kTeamNeedsPlayer}, // the one on team 1 is away
        {4, 2, 1, nullptr},                        // 3 connected against 2
    };
    for (const Case& c : cases) {
        GameState state = faceOffGame();
        // The players of the shared game must go, or they would be counted on top of those in the
        // case.
        state.players.clear();
        int n = 0;
        // The first team1Away players are added as disconnected. The counter n runs on through
        // both teams, so no id is used twice.
        for (int i = 0; i < c.team1; ++i)
            state.players.push_back(
                Player{"a" + std::to_string(n++), "A", TeamId::team1, i + 1, i >= c.team1Away, {}});
        for (int i = 0; i < c.team2; ++i)
            state.players.push_back(Player{"b" + std::to_string(n++), "B", TeamId::team2, i + 1, true, {}});
        const auto [message, colour] = lobbyFooterMessage(state);
        EXPECT_EQ(message, c.message ? say(c.message) : QString())
            << c.team1 << "/" << c.team2 << "/" << c.team1Away;
    }
}

TEST_F(PlayerScreensTest, TheBuzzerShowsThePressAtOnceAndTakesItOnce)
{
    int buzzes = 0;
    FullScreenBuzzer buzzer([&] { ++buzzes; }, nullptr);
    buzzer.resize(430, 932);
    buzzer.show();
    buzzer.setValues(std::nullopt, false, false);
    EXPECT_FALSE(buzzer.isDisabled()) << "no word on pressing counts as allowed";
    EXPECT_EQ(buzzer.word(), say(player_words::kPress));
    // The resting place of the face, kept as the measure for every later position.
    const QRectF up = buzzer.faceRect();
    std::vector<bool> painted;
    buzzer.setOnPainted([&](bool pressed) { painted.push_back(pressed); });
    // A press without a release: the buzzer must react when the finger comes down, since waiting
    // for the release would cost time in a race.
    QTest::mousePress(&buzzer, Qt::LeftButton, {}, buzzer.rect().center());
    EXPECT_EQ(buzzes, 1);
    EXPECT_TRUE(buzzer.isPressed());
    EXPECT_EQ(buzzer.word(), say(player_words::kPressed));
    EXPECT_EQ(buzzer.faceColour(), QColor(0xFF16803C));
    EXPECT_GT(buzzer.faceRect().top(), up.top()) << "the face is down in the press's own frame";
    // Paints at once and so calls the recorder, without waiting for the window system to ask for a
    // frame.
    buzzer.grab(); // the next frame drawn
    ASSERT_FALSE(painted.empty());
    EXPECT_TRUE(painted.front()) << "the first frame after the press is the pressed one";
    QTest::mousePress(&buzzer, Qt::LeftButton, {}, buzzer.rect().center());
    EXPECT_EQ(buzzes, 1) << "a second press does nothing";
    // The face only goes down from the press on: no frame shows it rising again.
    double lowest = buzzer.faceRect().top();
    for (int frame = 0; frame < 8; ++frame) {
        advance(kFramePeriodMs);
        // Equal is allowed, because the face stops moving once it has reached the bottom.
        EXPECT_GE(buzzer.faceRect().top(), lowest) << "frame " << frame;
        lowest = buzzer.faceRect().top();
    }
    // The buzzer is drawn in units of 320 to the width of its face, so the depth grows with it: a
    // face 400 pixels wide rests 17.5 pixels down.
    EXPECT_NEAR(lowest - up.top(), 14 * buzzer.faceRect().width() / 320, 0.01) << "and rests 14 units down";

    // The win replaces the word and colour of a buzzer that is already down; no new press is
    // needed.
    buzzer.setValues(true, false, true);
    EXPECT_EQ(buzzer.word(), say(player_words::kYouAreFirst));
    EXPECT_EQ(buzzer.faceColour(), QColor(0xFFFFD23F));
}

TEST_F(PlayerScreensTest, ABeatenOrClosedBuzzerTakesNoPress)
{
    struct Case {
        std::optional<bool> canBuzz;
        bool beaten;
        const char* word;
        QRgb colour;
    };
    // Without permission the buzzer turns grey but keeps its usual word. Being beaten changes the
    // word as well, and it counts even where pressing is allowed or nothing is known about it.
    const std::vector<Case> cases{
        {false, false, player_words::kPress, 0xFF6E5A9C},
        {true, true, player_words::kBeaten, 0xFF6E5A9C},
        {std::nullopt, true, player_words::kBeaten, 0xFF6E5A9C},
    };
    for (const Case& c : cases) {
        int buzzes = 0;
        FullScreenBuzzer buzzer([&] { ++buzzes; }, nullptr);
        buzzer.resize(430, 932);
        buzzer.show();
        buzzer.setValues(c.canBuzz, c.beaten, false);
        QTest::mousePress(&buzzer, Qt::LeftButton, {}, buzzer.rect().center());
        EXPECT_EQ(buzzes, 0);
        EXPECT_TRUE(buzzer.isDisabled());
        EXPECT_EQ(buzzer.word(), say(c.word));
        EXPECT_EQ(buzzer.faceColour(), QColor(c.colour));
    }
    // Winning without a press seen here shows the win.
    FullScreenBuzzer buzzer([] {}, nullptr);
    // The win outweighs the missing permission: with the same false value the first case above is
    // disabled, while this buzzer shows as pressed.
    buzzer.setValues(false, false, true);
    EXPECT_TRUE(buzzer.isPressed());
    EXPECT_FALSE(buzzer.isDisabled());
}

TEST_F(PlayerScreensTest, TheChooserTakesTheFirstTapOnly)
{
    std::vector<bool> choices;
    PlayOrPassScreen chooser([&](bool play) { choices.push_back(play); }, nullptr);
    chooser.resize(430, 932);
    chooser.show();
    GameState state = faceOffGame();
    state.phase = RoundPhase::playOrPass;
    state.choiceSecondsLeft = 5;
    chooser.setState(state);
    EXPECT_TRUE(chooser.isPlayHalf(QPointF(215, 100)));
    EXPECT_FALSE(chooser.isPlayHalf(QPointF(215, 900)));
    // Across the slanted seam: on the left the play half reaches lower than on the right.
    EXPECT_TRUE(chooser.isPlayHalf(QPointF(10, 932 * 0.55)));
    // A level seam would lie at 466. The point on the left at 512.6 is below that and still plays,
    // and this one on the right at 419.4 is above it and passes, so both fail if the slant is lost
    // or reversed.
    EXPECT_FALSE(chooser.isPlayHalf(QPointF(420, 932 * 0.45)));

    QTest::mousePress(chooser.findChild<QWidget*>(QStringLiteral("choose-pass")), Qt::LeftButton);
    QTest::mousePress(chooser.findChild<QWidget*>(QStringLiteral("choose-play")), Qt::LeftButton);
    // Passing came first, so the later tap on play leaves no trace.
    EXPECT_EQ(choices, std::vector<bool>{false});
    EXPECT_FALSE(chooser.barProgress()) << "the bar goes with the choice";
}

TEST_F(PlayerScreensTest, TheChoiceBarFollowsTheClock)
{
    PlayOrPassScreen chooser([](bool) {}, nullptr);
    GameState state = faceOffGame();
    state.phase = RoundPhase::playOrPass;
    state.choiceSecondsLeft = 10;
    chooser.setState(state);
    // With the rules' limit of 10 s, the bar starts full.
    const double limit = std::max(1, state.choiceLimitSeconds());
    // If the limit is 10, the bar starts at 10 / 10 = 1 and stands at 0.9 a second later. The
    // limit is taken from the state, with at least 1 so that the test does not divide by zero.
    EXPECT_NEAR(*chooser.barProgress(), std::min(1.0, 10 / limit), 1e-9);
    // No new state arrives in this second, so the bar has to move by itself between the host's
    // updates.
    advance(1000);
    EXPECT_NEAR(*chooser.barProgress(), std::min(1.0, 10 / limit) - 1 / limit, 0.03) << "runs down linearly";
    // The clock jumps up (time added): the bar follows at once.
    state.choiceSecondsLeft = static_cast<int>(limit);
    chooser.setState(state);
    // Checked without advancing: the bar jumps to its new place and does not slide up to it.
    EXPECT_NEAR(*chooser.barProgress(), 1, 1e-9);

    state.choiceSecondsLeft = 0;
    chooser.setState(state);
    // Zero is still a value here, unlike after a choice, when the bar has no progress at all.
    EXPECT_DOUBLE_EQ(*chooser.barProgress(), 0) << "no time left: an empty bar";
    EXPECT_FALSE(chooser.isBarAnimating());
}

TEST_F(PlayerScreensTest, WithNoChoiceTimeTheBarIsEmptyAndStill)
{
    PlayOrPassScreen chooser([](bool) {}, nullptr);
    // The limit belongs to the rules, which are given when the state is built, so the shared
    // game's questions and teams go into a new state.
    GameRules rules;
    rules.choiceLimitSeconds = 0;
    GameState state(faceOffGame().questions, faceOffGame().teams, rules);
    state.phase = RoundPhase::playOrPass;
    state.choiceSecondsLeft = 0;
    chooser.setState(state);
    // Dividing the seconds left by the limit would be zero by zero here, so the bar needs its own
    // answer for this case.
    EXPECT_DOUBLE_EQ(*chooser.barProgress(), 0);
    EXPECT_FALSE(chooser.isBarAnimating());
    advance(500);
    EXPECT_DOUBLE_EQ(*chooser.barProgress(), 0);
}

// Each action leaves a word in one list, so a test sees the order and any extra call at once. The
// list is held by reference and must outlive the screen.
PlayerActions quietActions(std::vector<std::string>& calls)
{
    return {.buzz = [&] { calls.push_back("buzz"); },
            .choose = [&](bool play) { calls.push_back(play ? "play" : "pass"); },
            .changeTeam = [&](TeamId team) { calls.push_back(team == TeamId::team1 ? "team1" : "team2"); },
            .back = [&] { calls.push_back("back"); }};
}

TEST_F(PlayerScreensTest, TheChooserWaitsHalfASecondAfterThePhaseBegins)
{
    std::vector<std::string> calls;
    PlayerScreen screen(quietActions(calls), nullptr);
    screen.resize(430, 932);
    screen.show();
    GameState state = faceOffGame();
    // The screen first sees an earlier phase, so that the next view counts as the beginning of the
    // choice and starts the hold.
    state.phase = RoundPhase::faceOffSecond;
    screen.setView(viewOf(state));
    EXPECT_EQ(screen.content(), PlayerContent::board);
    RoundTransitions* director = screen.transitions();
    ASSERT_TRUE(director);

    state.phase = RoundPhase::playOrPass;
    state.faceOffWinner = TeamId::team1;
    state.buzzedPlayerId = "me";
    state.choiceSecondsLeft = 5;
    ASSERT_TRUE(state.isArmed("me")) << "the face-off winner chooses";
    screen.setView(viewOf(state));
    EXPECT_EQ(screen.content(), PlayerContent::board) << "the board first";
    EXPECT_TRUE(screen.isChooserHeld());
    // Ends 20 ms before the hold is over; the next advance ends 20 ms after it. No new view is
    // sent, so the screen has to change by itself.
    advance(PlayerScreen::kChooserHoldMs - 20);
    EXPECT_EQ(screen.content(), PlayerContent::board);
    advance(40);
    EXPECT_EQ(screen.content(), PlayerContent::playOrPass);
    auto* chooser = qobject_cast<PlayOrPassScreen*>(screen.contentWidget());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(screen.transitions(), director) << "one director for the game: no scene is replayed";
    QTest::mousePress(chooser->findChild<QWidget*>(QStringLiteral("choose-play")), Qt::LeftButton);
    QTest::mousePress(chooser->findChild<QWidget*>(QStringLiteral("choose-pass")), Qt::LeftButton);
    EXPECT_EQ(calls, std::vector<std::string>{"play"}) << "a second tap sends nothing";

    // Another state of the same choice keeps the same chooser.
    state.choiceSecondsLeft = 4;
    screen.setView(viewOf(state));
    // Each second brings a new state. A chooser built anew for it would start its bar again and
    // could take a second tap.
    EXPECT_EQ(screen.contentWidget(), chooser);
}

TEST_F(PlayerScreensTest, TheLobbyJoinsTheOtherTeamOnly)
{
    std::vector<std::string> calls;
    PlayerScreen screen(quietActions(calls), nullptr);
    screen.resize(430, 932);
    screen.show();
    GameState lobby = faceOffGame();
    lobby.matchStarted = false;
    screen.setView(viewOf(lobby));
    ASSERT_EQ(screen.content(), PlayerContent::lobby);
    QWidget* page = screen.contentWidget();
    screen.setView(viewOf(lobby));
    EXPECT_EQ(screen.contentWidget(), page) << "the same lobby is not built again";
    auto panels = screen.findChildren<TeamPanel*>();
    ASSERT_EQ(panels.size(), 2);
    for (TeamPanel* panel : panels) {
        // Both panels are tapped, so the result does not depend on the order in which findChildren
        // returns them: the single recorded call must come from the other team's panel.
        QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(panel->width() / 2, 12));
    }
    EXPECT_EQ(calls, std::vector<std::string>{"team2"}) << "own team's panel does nothing";
    EXPECT_TRUE(std::any_of(panels.begin(), panels.end(), [](TeamPanel* p) { return p->options().mine; }));
}

} // namespace
