// The board's widgets, checked by where they draw and by taps: the answer slots, the timer pill, the
// strike chips and flash, the turn card and the big buttons.

#include <QPainter>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "avatar/avatar_view.h"
#include "ui/components/board_widgets.h"
#include "ui/components/component_samples.h"
#include "ui/components/strike_flash.h"
#include "ui/kit/kit_widgets.h"
#include "ui_test_support.h"

using namespace zilofa;

namespace {

// Whether two colours are alike (antialiasing and blending blur edges, not centres).
bool near(QColor a, QColor b, int tolerance = 12)
{
    // Red, green and blue are compared one by one and each may be off by the tolerance itself;
    // alpha is not looked at.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Renders the whole widget and reads one pixel. The point is in widget coordinates, which match
// the image's only at a device pixel ratio of 1.
QColor pixel(QWidget* widget, QPointF at)
{
    return widget->grab().toImage().pixelColor(at.toPoint());
}

// Ids are a0, a1 and so on, and points fall from 40 by one a row, so two lists of the same length
// differ only in what is revealed. The revealed indexes must be below count, as the lookup is
// unchecked.
std::vector<Answer> answers(int count, std::initializer_list<int> revealed = {})
{
    std::vector<Answer> out;
    for (int i = 0; i < count; ++i) out.push_back(Answer{"a" + std::to_string(i), std::nullopt, 40 - i, false});
    for (int i : revealed) out[static_cast<std::size_t>(i)].revealed = true;
    return out;
}

class BoardWidgets : public test::UiTest {
protected:
    BoardWidgets()
    {
        // Widgets made as children take this direction over, which puts their start side on the
        // right; the positions expected below rely on it.
        window.setLayoutDirection(Qt::RightToLeft);
        window.resize(430, 932);
        window.show();
    }

    BoardSlots* slotsView(RowViewer viewer, int columns = 1)
    {
        // The window owns the view and deletes it. A test may make several at the same place,
        // since a grab renders the one widget it is called on and not its siblings.
        auto* view = new BoardSlots(&window);
        view->setViewer(viewer);
        view->setColumns(columns);
        view->setGeometry(0, 0, 430, 640);
        // Needed because a child added to a window that is already showing stays hidden until it
        // is shown itself.
        view->show();
        return view;
    }

    QWidget window;
};

} // namespace

TEST_F(BoardWidgets, FiveAnswersShowEightRowsThreeOfThemEmpty)
{
    BoardSlots* view = slotsView(RowViewer::player, 2);
    view->setAnswers(answers(5, {0}), "q");
    const auto rects = view->slotRects();
    ASSERT_EQ(rects.size(), 8u);
    for (int i = 1; i < 4; ++i) EXPECT_DOUBLE_EQ(rects[i].x(), rects[0].x()) << "the first column holds 4";
    EXPECT_LT(rects[4].x(), rects[0].x());

    // Drawn: the revealed row cream, a hidden one plum with its number, the empty ones a darker plate.
    // A point of the plate clear of its chips and text.
    const auto middleOfEnd = [&](int i) { return QPointF(rects[i].center().x(), rects[i].top() + 6); };
    EXPECT_TRUE(near(pixel(view, middleOfEnd(0)), QColor(kit::cream)));
    EXPECT_TRUE(near(pixel(view, middleOfEnd(3)), QColor(kit::plum)));
    // Five answers fill slots 0 to 4, so 5 to 7 are the empty ones. The tolerance is narrowed to 6
    // here so that a plate only a little darker than plum still counts as different.
    for (int i = 5; i < 8; ++i) {
        EXPECT_FALSE(view->row(i).answer.has_value());
        const QColor empty = pixel(view, middleOfEnd(i));
        EXPECT_FALSE(near(empty, QColor(kit::plum), 6)) << i;
        EXPECT_LT(empty.lightness(), QColor(kit::plum).lightness()) << i;
    }
}

TEST_F(BoardWidgets, RevealingThreeAtOnceFlipsThemLowestFirst)
{
    BoardSlots* view = slotsView(RowViewer::player);
    view->setAnswers(answers(6), "q");
    EXPECT_FALSE(view->isFlipping());
    // The same key "q" makes this a change within one question, so the list is compared with the
    // one before and the newly open rows flip. They are named out of order to show that the index
    // decides the turn, not the order of opening.
    view->setAnswers(answers(6, {4, 1, 3}), "q");
    EXPECT_EQ(view->revealDelay(1), 0.0);
    EXPECT_EQ(view->revealDelay(3), 0.12);
    EXPECT_EQ(view->revealDelay(4), 0.24);
    EXPECT_EQ(view->revealDelay(0), std::nullopt);
    EXPECT_TRUE(view->isFlipping());

    // flipSince is the time since a row's own start and is negative while it waits. After about 64
    // ms row 1 is under way, row 3 stands near 0.064 - 0.12 = -0.056 and row 4 near -0.176.
    advance(64);
    ASSERT_TRUE(view->row(1).flipSince.has_value());
    EXPECT_GE(*view->row(1).flipSince, 0) << "the lowest flips first";
    ASSERT_TRUE(view->row(3).flipSince.has_value());
    EXPECT_LT(*view->row(3).flipSince, 0) << "the next waits its turn";
    EXPECT_LT(*view->row(4).flipSince, *view->row(3).flipSince);

    // Now some 864 ms after the reveal, which covers the last row's wait of 240 ms and its whole
    // flip. The rows then drop flipSince and count as resting again.
    advance(800);
    EXPECT_FALSE(view->isFlipping()) << "the flips are over and the clock stops";
    for (int i : {1, 3, 4}) EXPECT_FALSE(view->row(i).flipSince.has_value());
}

TEST_F(BoardWidgets, ATurningRowEndsLookingLikeTheOpenRow)
{
    // Near the end of its turn a row is all but flat: its number, words and points must already sit
    // where the open row has them (the turning row is drawn from a picture of the open one).
    BoardSlots* turning = slotsView(RowViewer::player);
    turning->setAnswers(answers(6), "q");
    turning->setAnswers(answers(6, {0}), "q");
    advance(480);
    // Makes sure the row is still turning. Had the flip already ended, the comparison below would
    // set two resting rows side by side and prove nothing.
    ASSERT_TRUE(turning->row(0).flipSince.has_value());
    const QImage during = turning->grab().toImage();
    // This board gets the open answer in its first list, so it shows the resting row at once
    // without a flip.
    BoardSlots* open = slotsView(RowViewer::player);
    open->setAnswers(answers(6, {0}), "q");
    const QImage after = open->grab().toImage();
    ASSERT_EQ(during.size(), after.size());
    const QRect row = turning->slotRects()[0].toAlignedRect();
    int unlike = 0;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x)
            if (!near(during.pixelColor(x, y), after.pixelColor(x, y), 96)) ++unlike;
    // Fewer than one pixel in fifty may be clearly different, which leaves room for edges that are
    // not quite flat yet. In a row of 400 by 64 that is at most 511 of 25600; words or points in
    // the wrong place would add to the count.
    EXPECT_LT(unlike, row.width() * row.height() / 50);
}

TEST_F(BoardWidgets, AFlippingRowThatStandsStillPaintsAsItsRestingRow)
{
    // Rows that wait for their turn in the stagger, or are done turning, are copied from the pictures
    // of resting rows: those must be the very pixels the flipping row paints.
    const QRectF plate(20, 30, 380, 64);
    // The ground is transparent and larger than the plate, so alpha and anything drawn just
    // outside the plate take part in the comparison too.
    const auto painted = [&](const AnswerRow& row) {
        QImage image(420, 130, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setLayoutDirection(Qt::RightToLeft);
        row.paint(painter, plate);
        return image;
    };
    struct Case {
        double since;
        bool standing;
    };
    // A row stands still before its start and from exactly kFlipSeconds on; the end itself already
    // counts as standing. The two times in between are real turning, for which standing() gives
    // nothing.
    for (const Case c : {Case{-0.2, true}, Case{0.05, false}, Case{kFlipSeconds * 0.7, false},
                         Case{kFlipSeconds, true}, Case{kFlipSeconds + 0.3, true}}) {
        for (bool pressed : {false, true}) {
            AnswerRow row;
            row.number = 3;
            row.answer = Answer{"a", std::nullopt, 22, true};
            row.flipSince = c.since;
            row.pressed = pressed;
            const std::optional<AnswerRow> still = row.standing();
            ASSERT_EQ(still.has_value(), c.standing) << c.since;
            if (!still) continue;
            EXPECT_FALSE(still->flipSince.has_value());
            // Compared without a tolerance: a copied picture that differs by a single step would
            // show as a jump when the row starts or stops turning.
            EXPECT_EQ(painted(*still), painted(row)) << c.since << " " << pressed;
        }
    }
    AnswerRow lit;
    lit.answer = Answer{"a", std::nullopt, 22, true};
    // The same wait of -0.2 that counted as standing above; only the mark is different, so it is
    // the mark that rules the still picture out.
    lit.flipSince = -0.2;
    lit.mark = ScanMark::lit;
    EXPECT_FALSE(lit.standing().has_value()) << "the light moves it";
}

TEST_F(BoardWidgets, ABoardOpenedMidQuestionShowsRevealedAnswersWithoutFlipping)
{
    BoardSlots* view = slotsView(RowViewer::player);
    // The first list a board gets has nothing to be compared with, so answers open in it are taken
    // as they are.
    view->setAnswers(answers(6, {0, 2}), "q");
    EXPECT_FALSE(view->isFlipping());
    EXPECT_EQ(view->revealDelay(0), std::nullopt);
    // The next question arrives with answers already open: no flips either.
    view->setAnswers(answers(7, {0, 1, 2}), "q2");
    // Row 1 was hidden under "q" and is open under "q2". Comparing the two lists regardless of the
    // key would have started a flip here.
    EXPECT_FALSE(view->isFlipping());
    EXPECT_FALSE(view->row(1).flipSince.has_value());
}

TEST_F(BoardWidgets, TheHostJudgesByTappingHiddenRowsOnly)
{
    BoardSlots* view = slotsView(RowViewer::host);
    std::vector<int> judged;
    view->setAnswers(answers(5, {0}), "q");
    view->setTapAction([&](int index) { judged.push_back(index); });
    view->setJudgeEnabled(true);
    // Sends a real click to the middle of the slot, so hit testing, the judge switch and the
    // callback are all passed through. The index the callback gets is the slot's.
    const auto tapRow = [&](int i) { QTest::mouseClick(view, Qt::LeftButton, {}, view->slotRects()[i].center().toPoint()); };

    tapRow(2);
    tapRow(0); // revealed
    tapRow(6); // empty
    EXPECT_EQ(judged, std::vector<int>{2});

    view->setJudgeEnabled(false);
    tapRow(3);
    EXPECT_EQ(judged, std::vector<int>{2}) << "judging is closed";

    // Judging is opened again first, so that the viewer alone can be what stops the next tap.
    view->setJudgeEnabled(true);
    view->setViewer(RowViewer::player);
    tapRow(3);
    EXPECT_EQ(judged, std::vector<int>{2}) << "players' rows are not buttons";
    EXPECT_FALSE(view->isTappable(3));
}

TEST_F(BoardWidgets, HostRowsShowEveryAnswerPlayersOnlyRevealedOnes)
{
    BoardSlots* host = slotsView(RowViewer::host);
    host->setAnswers(answers(3, {1}), "q");
    // A host row shows its answer whether or not it is revealed; the same hidden row of a player
    // does not. What a reveal changes for the host is the colour of the plate.
    EXPECT_TRUE(host->row(0).showsAnswer());
    EXPECT_TRUE(host->row(1).showsAnswer());
    const auto rects = host->slotRects();
    const QPointF plate(rects[1].left() + rects[1].width() * 0.35, rects[1].top() + 8);
    EXPECT_TRUE(near(pixel(host, plate), QColor(kit::team1))) << "a revealed host row is green";

    BoardSlots* player = slotsView(RowViewer::player);
    player->setAnswers(answers(3, {1}), "q");
    EXPECT_FALSE(player->row(0).showsAnswer());
    EXPECT_TRUE(player->row(1).showsAnswer());
}

TEST_F(BoardWidgets, TheLastChanceLightMarksRowsFromTheFrame)
{
    BoardSlots* view = slotsView(RowViewer::player);
    view->setAnswers(answers(6, {0}), "q");
    // The frame names the lit row, the row trailing it and, once the light has landed, the seconds
    // since then. The board spreads these over its rows as marks.
    view->setLastChanceFrame(LastChanceFrame{3, 2, std::nullopt});
    EXPECT_EQ(view->row(3).mark, ScanMark::lit);
    EXPECT_EQ(view->row(2).mark, ScanMark::trail);
    EXPECT_EQ(view->row(4).mark, ScanMark::none);
    const auto rects = view->slotRects();
    const auto plate = [&](int i) { return QPointF(rects[i].left() + rects[i].width() * 0.15, rects[i].center().y()); };
    EXPECT_TRUE(near(pixel(view, plate(3)), QColor(kit::yellow)));
    EXPECT_TRUE(near(pixel(view, plate(2)), QColor(0xFF6A48A8)));
    EXPECT_TRUE(near(pixel(view, plate(4)), QColor(kit::plum)));

    // A new frame replaces the old one entirely: row 2 loses its trail mark although nothing
    // cleared it by hand.
    view->setLastChanceFrame(LastChanceFrame{3, std::nullopt, 0.1});
    EXPECT_EQ(view->row(3).landedSeconds, 0.1);
    EXPECT_EQ(view->row(2).mark, ScanMark::none);
}

TEST_F(BoardWidgets, TimerPillPieDigitsAndBob)
{
    auto* pill = new BoardTimerPill(&window);
    pill->setGeometry(0, 0, 112, 61);
    pill->show();
    // The pie sits at the start (right) end of the pill.
    const QRectF rest = pill->pillRect();
    const QPointF pie(rest.right() - rest.height() / 2 - 4, rest.center().y());

    // The arguments are seconds left, total and whether the clock runs. With a total of 0 there is
    // no share to draw, and the pie must come out empty instead of dividing by it.
    pill->setClock(7, 0, true);
    EXPECT_TRUE(near(pixel(pill, pie), QColor(0xFFEADCC4))) << "no total: an empty pie";
    pill->setClock(8, 8, false);
    EXPECT_TRUE(near(pixel(pill, pie), QColor(kit::yellow))) << "a full pie in the 6-10 s colour";
    EXPECT_FALSE(pill->isBobbing());

    pill->setClock(0, 10, true);
    EXPECT_FALSE(pill->isBobbing()) << "nothing left: still";
    pill->setClock(3, 10, true);
    EXPECT_TRUE(pill->isBobbing());
    advance(128); // a quarter of a bob into it
    // A smaller top means higher on the screen, so the pill has been lifted.
    EXPECT_LT(pill->pillRect().top(), rest.top());
    pill->setClock(3, 10, false);
    EXPECT_FALSE(pill->isBobbing()) << "a paused clock stops the bob";
    EXPECT_DOUBLE_EQ(pill->pillRect().top(), rest.top());
}

TEST_F(BoardWidgets, StrikeChipsAreKeyedLightUpAndSlamIn)
{
    auto* chips = new StrikeChips(&window);
    // The first call sets the baseline and the number of chips; only a later rise in strikes slams
    // a chip in.
    chips->setStrikes(0, 3);
    chips->setGeometry(0, 0, 160, 48);
    chips->show();
    for (int i = 0; i < 3; ++i) {
        // The chips are looked up by object name, strike-0 to strike-2, so those names are part of
        // what callers can rely on. The assert comes before chip(i) is used.
        ASSERT_NE(window.findChild<StrikeChip*>(QStringLiteral("strike-%1").arg(i)), nullptr) << i;
        EXPECT_FALSE(chips->chip(i)->isLit());
    }
    EXPECT_FALSE(chips->isSlamming()) << "the first look has nothing to slam";

    chips->setStrikes(1, 3);
    EXPECT_TRUE(chips->chip(0)->isLit());
    EXPECT_FALSE(chips->chip(1)->isLit());
    EXPECT_TRUE(chips->isSlamming());
    advance(420);
    EXPECT_FALSE(chips->isSlamming());
    // Drawn where the chip widgets are: the lit one pink, the others not.
    const QColor lit = pixel(chips, QRectF(chips->chip(0)->geometry()).center());
    const QColor dark = pixel(chips, QRectF(chips->chip(1)->geometry()).center());
    EXPECT_TRUE(near(lit, QColor(kit::pink)) || lit == QColor(kit::ink)) << "pink chip (its cross is ink)";
    EXPECT_FALSE(near(dark, QColor(kit::pink)));

    chips->setStrikes(0, 3);
    EXPECT_FALSE(chips->isSlamming()) << "a new round clears the chips without slamming";
}

TEST_F(BoardWidgets, StrikeFlashPlaysWhenStrikesOrWrongTicksGrow)
{
    // The flash gets a parent of its own so that it can be resized without touching the window.
    // The parent lives on the stack and goes before the window does, taking the flash with it.
    QWidget screen(&window);
    screen.setGeometry(0, 0, 430, 932);
    screen.show();
    auto* flash = new StrikeFlash(FlashSize::small, &screen);
    flash->show();
    const QImage idle = flash->grab().toImage();
    EXPECT_TRUE(flash->testAttribute(Qt::WA_TransparentForMouseEvents)) << "it never takes touches";
    EXPECT_EQ(flash->geometry(), screen.rect());

    flash->setCounts(2, 2);
    EXPECT_FALSE(flash->isFlashing()) << "the first counts are only the baseline";
    // Strikes stay at 2 and only the second count rises, so either count growing is enough to
    // start a flash.
    flash->setCounts(2, 3);
    EXPECT_TRUE(flash->isFlashing()) << "a wrong tick without a strike flashes too";
    // 608 ms is half of the 1216 used below for a whole flash, hence the progress of 0.5; the
    // margin of 0.02 allows about 24 ms.
    advance(608);
    EXPECT_NEAR(flash->progress(), 0.5, 0.02);
    EXPECT_NE(flash->grab().toImage(), idle);

    flash->setCounts(3, 4);
    EXPECT_DOUBLE_EQ(flash->progress(), 0) << "a second strike restarts the flash";
    advance(1216);
    EXPECT_FALSE(flash->isFlashing());
    EXPECT_EQ(flash->grab().toImage(), idle) << "nothing between flashes";

    // A falling count starts nothing, but it must still be taken in as the new baseline.
    flash->setCounts(0, 4);
    EXPECT_FALSE(flash->isFlashing()) << "strikes back to zero at a new round";

    screen.resize(300, 500);
    EXPECT_EQ(flash->geometry(), screen.rect()) << "it covers its parent";
}

TEST_F(BoardWidgets, TurnCardShowsWhoseTurn)
{
    auto* card = new TurnCard(&window);
    card->setGeometry(0, 0, 260, 70);
    card->show();
    // The player below is a reference into this state, so the state has to live as long as the
    // player is used.
    const GameState state = sampleGame({});
    const Player& player = *state.player("p2");

    // The last argument says that the turn is the viewer's own. It wins over the team: the outline
    // is yellow although team1 is passed in.
    card->setTurn(player, TeamId::team1, QStringLiteral("idle"), true);
    KitOneLine* mine = window.findChild<KitOneLine*>(QStringLiteral("your-turn"));
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(mine->isVisible());
    EXPECT_EQ(card->outlineColour().rgba(), kit::yellow);
    EXPECT_TRUE(card->avatar()->isVisible());

    card->setTurn(player, TeamId::team2, QStringLiteral("idle"), false);
    // The line carries the name "your-turn" only while that text is showing, so finding nothing
    // here means the name of the player has taken its place.
    EXPECT_EQ(window.findChild<KitOneLine*>(QStringLiteral("your-turn")), nullptr);
    EXPECT_EQ(card->line()->text(), QString::fromStdString(player.name));
    EXPECT_EQ(card->outlineColour().rgba(), kit::team2);
    // Drawn: the outline in that side's colour.
    EXPECT_TRUE(near(pixel(card, QPointF(130, 2)), QColor(kit::team2), 30));

    // The own-turn flag is still true here, yet without a player it has no effect: the outline
    // turns neutral and the avatar is hidden.
    card->setTurn(std::nullopt, std::nullopt, QStringLiteral("idle"), true);
    EXPECT_EQ(card->line()->text(), QStringLiteral("idle")) << "nobody on turn: the idle text, never 'your turn'";
    EXPECT_FALSE(card->avatar()->isVisible());
    EXPECT_EQ(card->outlineColour().rgba(), kit::muted1);
}

TEST_F(BoardWidgets, BoardButtonTakesTapsOnlyWhenLive)
{
    auto* button = new BoardButton(&window);
    button->setGeometry(0, 0, 200, 70);
    button->show();
    int taps = 0;
    button->setAction([&] { ++taps; });
    const auto tap = [&] { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(100, 30)); };

    tap();
    EXPECT_EQ(taps, 1);
    // The card's place at rest; the pressed look moves the card from here by exactly kSunk.
    const QRectF rest = button->cardRect();

    button->setPressedLook(true);
    tap();
    EXPECT_EQ(taps, 1) << "a pressed button waits";
    EXPECT_EQ(button->cardRect(), rest.translated(BoardButton::kSunk));
    EXPECT_NE(button->graphicsEffect(), nullptr) << "half opacity";

    // The pressed look is lifted first, so it is the disabled look alone that holds back the next
    // tap.
    button->setPressedLook(false);
    button->setEnabledLook(false);
    tap();
    EXPECT_EQ(taps, 1);
    EXPECT_NE(button->graphicsEffect(), nullptr);

    button->setEnabledLook(true);
    // Once neither look is set the effect is removed, not just made fully opaque.
    EXPECT_EQ(button->graphicsEffect(), nullptr);
    // An empty action makes the button dead even though both looks are normal; a tap must not call
    // the empty function.
    button->setAction({});
    tap();
    EXPECT_EQ(taps, 1) << "no action, no button";
}
