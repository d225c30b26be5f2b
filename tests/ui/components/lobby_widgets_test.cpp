// The lobby's widgets driven with QTest: dragging tags to reorder (mouse and touch), the team panels'
// buttons and keys, the ticket's QR stub, and the join sheet closing every way it can.

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/components/component_samples.h"
#include "ui/components/join_qr.h"
#include "ui/components/join_qr_sheet.h"
#include "ui/components/lobby_widgets.h"
#include "ui/kit/game_button.h"
#include "ui_test_support.h"

using namespace zilofa;

namespace {

using Ids = std::vector<std::string>;

// Puts panels, tickets and sheets into one shown right-to-left window and drives them through real
// Qt events. Time moves only through advance(), and finished reorders are collected in `reorders`.
class LobbyTest : public test::UiTest {
protected:
    LobbyTest()
    {
        window.setLayoutDirection(Qt::RightToLeft);
        window.resize(430, 932);
        window.show();
    }

    // Team 1's panel with `count` players, its reorder recorded.
    TeamPanel* panel(int count, bool reorder = true, std::function<void(const Player&)> onTap = {})
    {
        const GameState state = sampleGame({.playersPerTeam = count, .matchStarted = false});
        TeamPanelOptions options;
        options.team = TeamId::team1;
        options.teamName = QStringLiteral("team");
        // The players are copied into the options, because playersOf() gives pointers and the
        // sample state ends with this function.
        for (const Player* player : state.playersOf(TeamId::team1)) options.players.push_back(*player);
        // With reorder false the callback stays empty, so the panel gets no way to report a new
        // order.
        if (reorder) options.onReorder = [this](const Ids& ids) { reorders.push_back(ids); };
        options.onTap = std::move(onTap);
        auto* made = new TeamPanel(options, &window);
        // The height follows from the width because the tags wrap; the panel has to be given the
        // height that its lines need at 430.
        made->setGeometry(0, 100, 430, made->heightForWidth(430));
        made->show();
        // Lets pending show and layout events run, so that middleOf() and under() measure the tags
        // at their settled places.
        QApplication::processEvents();
        return made;
    }

    // Finds a player's slot by object name. The result is null for an id that has no slot, and
    // middleOf() dereferences it, so ids passed there must be on a panel.
    QWidget* slot(const char* id) const { return window.findChild<QWidget*>(QStringLiteral("slot-") + id); }
    // A point of the window at the middle of a player's slot.
    QPoint middleOf(const char* id) const { return slot(id)->mapTo(&window, slot(id)->rect().center()); }
    // The widget a finger on that point touches.
    QWidget* under(QPoint windowPoint) const { return window.childAt(windowPoint); }

    // Mouse: press on the tag, move to points of the window, release at the last; all events go to the
    // widget that took the press, as the pointer's grab would deliver them.
    void mouseDrag(const char* id, std::vector<QPoint> path, Millis hold = kLongPressMs)
    {
        const QPoint start = middleOf(id);
        // Looked up once, before the press. During the drag the tags change places, so looking it
        // up again could give another widget than the one holding the press.
        QWidget* target = under(start);
        QTest::mousePress(target, Qt::LeftButton, {}, target->mapFrom(&window, start));
        // The hold has to pass before the first move, because a move before the long press is a
        // slide and picks nothing up.
        advance(hold);
        for (const QPoint& at : path) QTest::mouseMove(target, target->mapFrom(&window, at));
        // An empty path releases at the pressed point, which makes a long press without movement.
        QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFrom(&window, path.empty() ? start : path.back()));
    }

    QWidget window;
    std::vector<Ids> reorders;
};

} // namespace

TEST_F(LobbyTest, DraggingATagOntoAnotherReordersTheTeam)
{
    TeamPanel* team = panel(4);
    TagWrap* wrap = team->wrap();
    ASSERT_NE(wrap, nullptr);
    const Ids seats{"p1", "p2", "p3", "p4"};
    EXPECT_EQ(wrap->shownOrder(), seats);
    // A draggable tag has a widget named "drag-" and its id. The test with a single player relies
    // on it being absent.
    ASSERT_NE(window.findChild<QWidget*>(QStringLiteral("drag-p1")), nullptr);

    const QPoint start = middleOf("p1");
    QWidget* target = under(start);
    QTest::mousePress(target, Qt::LeftButton, {}, target->mapFrom(&window, start));
    // Stops 20 ms short of the long press, and the next advance reaches it exactly, so both sides
    // of the limit are checked.
    advance(kLongPressMs - 20);
    EXPECT_FALSE(wrap->isDragging()) << "only a long press picks a tag up";
    advance(20);
    ASSERT_TRUE(wrap->isDragging());
    EXPECT_NE(wrap->ghost(), nullptr);

    // Over the third tag the order changes at once.
    const QPoint third = middleOf("p3");
    QTest::mouseMove(target, target->mapFrom(&window, third));
    // p1 takes the index p3 had, as draggedOrder() gives it. The wrap shows this as a preview
    // while the callback is still silent.
    EXPECT_EQ(wrap->shownOrder(), (Ids{"p2", "p3", "p1", "p4"}));
    EXPECT_TRUE(reorders.empty()) << "nothing is sent before the drop";
    QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFrom(&window, third));
    EXPECT_FALSE(wrap->isDragging());
    EXPECT_EQ(wrap->ghost(), nullptr);
    ASSERT_EQ(reorders.size(), 1u);
    // The callback gets the complete new order of ids, not just the tag that moved.
    EXPECT_EQ(reorders[0], (Ids{"p2", "p3", "p1", "p4"}));
    EXPECT_EQ(wrap->shownOrder(), reorders[0]) << "the drop keeps the shown order";
}

TEST_F(LobbyTest, DroppingATagBackWhereItStartedSendsNothing)
{
    TeamPanel* team = panel(3);
    // Picks p2 up and lets it go without moving, so the order is the same as before and no
    // callback may follow.
    mouseDrag("p2", {});
    EXPECT_TRUE(reorders.empty());
    // There and back again: over p3, then over p3 where it stands now.
    const QPoint start = middleOf("p2");
    QWidget* target = under(start);
    QTest::mousePress(target, Qt::LeftButton, {}, target->mapFrom(&window, start));
    advance(kLongPressMs);
    QTest::mouseMove(target, target->mapFrom(&window, middleOf("p3")));
    ASSERT_EQ(team->wrap()->shownOrder(), (Ids{"p1", "p3", "p2"}));
    // Measured again after the first move: p3 now stands in the middle, where p2 was. Dragging
    // over its old place would not bring p2 back to index 1.
    const QPoint back = middleOf("p3");
    QTest::mouseMove(target, target->mapFrom(&window, back));
    EXPECT_EQ(team->wrap()->shownOrder(), (Ids{"p1", "p2", "p3"}));
    QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFrom(&window, back));
    // Two changes of the preview cancel out, and the drop compares only the final order with the
    // seats.
    EXPECT_TRUE(reorders.empty());
}

TEST_F(LobbyTest, ADragEndingAwayFromTheTagsOrCancelledPutsTheSeatsBack)
{
    TeamPanel* team = panel(4);
    TagWrap* wrap = team->wrap();
    // The first point changes the preview. The second, at y = 20, lies above the panel, which
    // starts at y = 100, so the release is outside the tags and the preview has to be dropped.
    mouseDrag("p1", {middleOf("p4"), QPoint(215, 20)});
    EXPECT_EQ(wrap->shownOrder(), (Ids{"p1", "p2", "p3", "p4"}));
    EXPECT_TRUE(reorders.empty());

    // Escape while dragging.
    const QPoint start = middleOf("p2");
    QWidget* target = under(start);
    QTest::mousePress(target, Qt::LeftButton, {}, target->mapFrom(&window, start));
    advance(kLongPressMs);
    QTest::mouseMove(target, target->mapFrom(&window, middleOf("p4")));
    // Makes sure that the preview did change; without this, seeing the seats again after Escape
    // would prove nothing.
    EXPECT_NE(wrap->shownOrder(), (Ids{"p1", "p2", "p3", "p4"}));
    // The key goes straight to the drag widget of the tag being held, which is where the cancel is
    // handled in this test.
    QTest::keyClick(window.findChild<QWidget*>(QStringLiteral("drag-p2")), Qt::Key_Escape);
    EXPECT_FALSE(wrap->isDragging());
    EXPECT_EQ(wrap->shownOrder(), (Ids{"p1", "p2", "p3", "p4"}));
    // The button is still down after Escape. Its release over p4 must not count as a drop, since
    // the drag is already over.
    QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFrom(&window, middleOf("p4")));
    EXPECT_TRUE(reorders.empty());
}

TEST_F(LobbyTest, AShortTapIsATapAndASlideIsNotAPickUp)
{
    std::vector<std::string> tapped;
    TeamPanel* team = panel(3, true, [&](const Player& player) { tapped.push_back(player.id); });
    const QPoint start = middleOf("p2");
    QWidget* target = under(start);
    // Press and release come with no advance() between them, so the press stays shorter than the
    // long press.
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&window, start));
    EXPECT_EQ(tapped, Ids{"p2"});
    // Waits out the full long-press time after the release. If the release did not stop the wait,
    // the tag would be picked up here with no finger on it.
    advance(kLongPressMs);
    EXPECT_FALSE(team->wrap()->isDragging()) << "the released press does not pick up later";

    // A long press picks up and its release is no tap.
    mouseDrag("p3", {middleOf("p1")});
    // Still only the tap on p2: the release that ended the drag of p3 reached onReorder and not
    // onTap.
    EXPECT_EQ(tapped, Ids{"p2"});
    ASSERT_EQ(reorders.size(), 1u);

    // Sliding away before the long press is not a drag.
    reorders.clear();
    // Measured afresh because the drop above moved the tags: p3 now stands where p1 was.
    const QPoint from = middleOf("p1");
    target = under(from);
    QTest::mousePress(target, Qt::LeftButton, {}, target->mapFrom(&window, from));
    // Moves 30 pixels before any time has passed, which gives up the pending long press. The 50 ms
    // added to the wait below leave a margin past the limit.
    QTest::mouseMove(target, target->mapFrom(&window, from + QPoint(0, 30)));
    advance(kLongPressMs + 50);
    EXPECT_FALSE(team->wrap()->isDragging());
    QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFrom(&window, from + QPoint(0, 30)));
    EXPECT_TRUE(reorders.empty());
}

TEST_F(LobbyTest, DraggingByTouchReordersToo)
{
    TeamPanel* team = panel(4);
    QPointingDevice* finger = QTest::createTouchDevice();
    const QPoint start = middleOf("p4");
    // The touch sequence is a temporary that sends its event when it is destroyed at the end of
    // the statement, so the press has been delivered before the clock moves on. Points are given
    // in the window's coordinates.
    QTest::touchEvent(&window, finger).press(0, start, &window);
    advance(kLongPressMs);
    ASSERT_TRUE(team->wrap()->isDragging());
    // The finger stops over the first tag and lifts there.
    const QPoint over = middleOf("p1");
    QTest::touchEvent(&window, finger).move(0, over, &window);
    // p4 takes index 0 and the other three move back by one, as in a backward drag with the mouse.
    EXPECT_EQ(team->wrap()->shownOrder(), (Ids{"p4", "p1", "p2", "p3"}));
    QTest::touchEvent(&window, finger).release(0, over, &window);
    ASSERT_EQ(reorders.size(), 1u);
    EXPECT_EQ(reorders[0], (Ids{"p4", "p1", "p2", "p3"}));
}

TEST_F(LobbyTest, TheOnlyPlayerOfATeamCannotBeDragged)
{
    // The panel does get an onReorder callback here, so the missing drag widget comes from the
    // player count alone.
    TeamPanel* team = panel(1);
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("drag-p1")), nullptr);
    EXPECT_FALSE(team->wrap()->canReorder());
    // A long press and a move that would drag a tag in a larger team; here it must neither start a
    // drag nor report an order.
    mouseDrag("p1", {QPoint(100, 300)});
    EXPECT_FALSE(team->wrap()->isDragging());
    EXPECT_TRUE(reorders.empty());
}

TEST_F(LobbyTest, AnAwayPlayerIsFadedButKeepsHisPlace)
{
    TeamPanel* team = panel(4);
    // p3 (seat 3) is away in the sample: still third.
    auto* away = window.findChild<PlayerTag*>(QStringLiteral("tag-p3"));
    ASSERT_NE(away, nullptr);
    EXPECT_FALSE(away->player().connected);
    EXPECT_EQ(team->wrap()->shownOrder(), (Ids{"p1", "p2", "p3", "p4"}));
    EXPECT_DOUBLE_EQ(away->avatarOpacity(), PlayerTag::kAwayOpacity);

    // The same player drawn here and away: away, the avatar lets the team's circle show through.
    Player player = away->player();
    // Both tags come from one copied player and differ only in `connected`, so a difference
    // between the pictures can only come from the away look.
    player.connected = true;
    PlayerTag here(player, false);
    player.connected = false;
    PlayerTag gone(player, false);
    // The tags have no parent and no layout, so they need a size before being grabbed. The same
    // size hint puts both discs in the same place.
    for (PlayerTag* tag : {&here, &gone}) tag->resize(tag->sizeHint());
    const QImage herePicture = here.grab().toImage();
    const QImage gonePicture = gone.grab().toImage();
    // A point a little below the middle of the avatar. The check that follows makes sure that it
    // is the same point in both tags, or the colours could not be compared.
    const QPoint middle = here.avatarDisc()->geometry().center() + QPoint(0, 6);
    ASSERT_EQ(middle, gone.avatarDisc()->geometry().center() + QPoint(0, 6));
    const QColor circle(kit::team1);
    // Sums the absolute differences of red, green and blue to the team's colour. Channels off by
    // 10, 5 and 3 give 18, and 0 is an exact match.
    const auto distance = [&](QColor c) {
        return std::abs(c.red() - circle.red()) + std::abs(c.green() - circle.green())
               + std::abs(c.blue() - circle.blue());
    };
    // A faded avatar mixes with the circle behind it, so its pixel must come closer to the team's
    // colour than the opaque one. Comparing the two avoids fixing an exact blend.
    EXPECT_LT(distance(gonePicture.pixelColor(middle)), distance(herePicture.pixelColor(middle)));
}

TEST_F(LobbyTest, PanelKeysJoinMineKickAndAdd)
{
    const GameState state = sampleGame({.playersPerTeam = 2, .matchStarted = false});
    int joins = 0;
    int adds = 0;
    std::vector<std::string> kicked;
    // No players are given, so this panel shows its empty placeholder while still offering to
    // join.
    TeamPanelOptions other;
    other.team = TeamId::team2;
    other.teamName = QStringLiteral("two");
    other.onJoin = [&] { ++joins; };
    auto* two = new TeamPanel(other, &window);
    two->setGeometry(0, 0, 430, 200);
    two->show();
    EXPECT_NE(window.findChild<QWidget*>(QStringLiteral("team-team2")), nullptr);
    EXPECT_NE(window.findChild<QWidget*>(QStringLiteral("team-empty-team2")), nullptr) << "nobody joined yet";
    GameButton* join = two->joinButton();
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->objectName(), QStringLiteral("team-join"));
    QTest::mouseClick(join, Qt::LeftButton, {}, join->rect().center());
    // Exactly one: a click on the button must not also count as a click on the panel around it.
    EXPECT_EQ(joins, 1);
    // A point near the bottom of the 200-high panel, away from the button, so the panel itself has
    // to answer.
    QTest::mouseClick(two, Qt::LeftButton, {}, QPoint(60, 180));
    EXPECT_EQ(joins, 2) << "the whole panel joins";

    TeamPanelOptions mine;
    mine.team = TeamId::team1;
    mine.teamName = QStringLiteral("one");
    for (const Player* player : state.playersOf(TeamId::team1)) mine.players.push_back(*player);
    mine.ownId = "p2";
    mine.mine = true;
    // onJoin is set on purpose. `mine` has to win over it, both by leaving out the button and by
    // ignoring a tap on the panel.
    mine.onJoin = [&] { ++joins; };
    mine.onKick = [&](const Player& player) { kicked.push_back(player.id); };
    mine.onAdd = [&] { ++adds; };
    auto* one = new TeamPanel(mine, &window);
    // Starts at y = 220, below the first panel, which ends at 200, so the two do not overlap.
    one->setGeometry(0, 220, 430, one->heightForWidth(430));
    one->show();
    EXPECT_NE(one->findChild<QWidget*>(QStringLiteral("team-mine")), nullptr);
    EXPECT_EQ(one->joinButton(), nullptr) << "no joining one's own team";
    QTest::mouseClick(one, Qt::LeftButton, {}, QPoint(30, 30));
    // Unchanged from the first panel's two joins; both panels count into the same variable.
    EXPECT_EQ(joins, 2);
    // The tag is recognised as one's own by ownId, separately from the panel's `mine`.
    EXPECT_TRUE(one->findChild<PlayerTag*>(QStringLiteral("tag-p2"))->isMe());

    auto* kick = one->findChild<QWidget*>(QStringLiteral("kick-p1"));
    ASSERT_NE(kick, nullptr);
    QTest::mouseClick(kick, Qt::LeftButton, {}, kick->rect().center());
    // The callback receives the player whose kick button was pressed, and only once.
    EXPECT_EQ(kicked, Ids{"p1"});
    ASSERT_NE(one->addButton(), nullptr);
    QTest::mouseClick(one->addButton(), Qt::LeftButton, {}, one->addButton()->rect().center());
    EXPECT_EQ(adds, 1);
}

TEST_F(LobbyTest, TheTicketsStubOpensTheCode)
{
    int opened = 0;
    auto* ticket = new RoomTicket(QStringLiteral("room"), QStringLiteral("01234"), [&] { ++opened; }, &window);
    ticket->setGeometry(0, 0, 420, 132);
    ticket->show();
    QWidget* stub = window.findChild<QWidget*>(QStringLiteral("lobby-qr"));
    ASSERT_NE(stub, nullptr);
    // 210 is half the ticket's width of 420. The window runs right to left, so the end side is the
    // left half.
    EXPECT_LT(stub->geometry().center().x(), 210) << "the stub at the end side";
    QTest::mouseClick(stub, Qt::LeftButton, {}, stub->rect().center());
    EXPECT_EQ(opened, 1);

    // An empty callback means there is nothing to open, so the ticket is made without a stub.
    auto* plain = new RoomTicket(QStringLiteral("room"), QStringLiteral("01234"), {}, &window);
    EXPECT_EQ(plain->stub(), nullptr);
}

TEST_F(LobbyTest, TheJoinSheetClosesEveryWay)
{
    const std::string url = "http://192.168.1.20:47215/";
    // A name for failure messages and the action that should close the sheet. Each action is run
    // on a sheet of its own.
    struct Way {
        const char* name;
        std::function<void(JoinQrSheet*)> close;
    };
    const Way ways[] = {
        {"tapping the veil",
         [](JoinQrSheet* sheet) {
             QWidget* dim = sheet->findChild<QWidget*>(QStringLiteral("qr-sheet-dim"));
             // Clicks 30 pixels from the top of the veil, in the middle of its width, where the
             // panel does not cover it.
             QTest::mouseClick(dim, Qt::LeftButton, {}, QPoint(dim->width() / 2, 30));
         }},
        {"the close button",
         [](JoinQrSheet* sheet) {
             QWidget* button = sheet->findChild<QWidget*>(QStringLiteral("qr-sheet-close"));
             QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
         }},
        {"OK",
         [](JoinQrSheet* sheet) {
             QWidget* button = sheet->findChild<QWidget*>(QStringLiteral("qr-sheet-ok"));
             QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
         }},
        {"the back gesture", [](JoinQrSheet* sheet) { QTest::keyClick(sheet, Qt::Key_Escape); }},
    };
    for (const Way& way : ways) {
        // This callback only counts. It does not remove the sheet, so one above 1 would show an
        // action reported twice.
        int closes = 0;
        auto* sheet = new JoinQrSheet(&window, url, [&] { ++closes; });
        // Gives the opening motion time to finish, so the clicks meet the panel at its final
        // place.
        advance(800);
        // Taps in the sheet itself close nothing.
        QTest::mouseClick(sheet->panel(), Qt::LeftButton, {}, QPoint(sheet->panel()->width() / 2, 60));
        EXPECT_EQ(closes, 0) << way.name;
        way.close(sheet);
        EXPECT_EQ(closes, 1) << way.name;
        // A sheet built directly stays alive after its callback, so it is deleted here, before the
        // next one is opened over the same window.
        delete sheet;
    }

    // The opened sheet's own close action plays the closing motion and then removes it.
    int closed = 0;
    // The QPointer turns null when the sheet is deleted, which lets the test see the removal
    // without touching a dead object.
    QPointer<JoinQrSheet> sheet = JoinQrSheet::open(&window, url, [&] { ++closed; });
    advance(400);
    EXPECT_EQ(sheet->code()->text(), url);
    QTest::mouseClick(sheet->okButton(), Qt::LeftButton, {}, sheet->okButton()->rect().center());
    // The click only starts the closing motion; the callback waits until the sheet is gone.
    EXPECT_TRUE(sheet->isClosing());
    QTest::keyClick(sheet, Qt::Key_Escape); // a second close while closing changes nothing
    // 512 ms falls just short of the 0.53 s and the next 32 bring it to 544, so the removal must
    // happen between the two. The Escape above must neither restart the motion nor add a second
    // callback.
    advance(512);
    ASSERT_FALSE(sheet.isNull()) << "still closing";
    EXPECT_EQ(closed, 0);
    advance(32);
    EXPECT_TRUE(sheet.isNull()) << "gone after 0.53 s";
    EXPECT_EQ(closed, 1);
}
