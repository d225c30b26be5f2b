/*
 * Checks page transitions at two levels. The pure function that maps progress from 0 to 1 onto
 * offsets and shades is tested alone, and then a navigator 400 pixels wide is driven by advancing
 * the test's time and compared with that same function. Offsets are fractions of the page width,
 * so 1 means 400 pixels to the right and -0.25 means 100 to the left. Each navigator test starts
 * with a home page already pushed, which is why one further push gives a depth of 2.
 */
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

#include "ui/page_route.h"
#include "ui/responsive.h"
#include "ui_test_support.h"

using namespace zilofa;

TEST(PageTransition, FramesAtKeyMoments)
{
    // The values are incoming offset, outgoing offset, incoming shade and outgoing shade.
    EXPECT_EQ(pageTransitionAt(0), (PageTransitionFrame{1, 0, 1, 0}));
    EXPECT_EQ(pageTransitionAt(1), (PageTransitionFrame{0, -0.25, 0, 1}));
    // The shade is done after 240 of the 340 ms while the pages still move.
    const PageTransitionFrame shadeDone = pageTransitionAt(kPageShadeFraction);
    EXPECT_NEAR(shadeDone.incomingShade, 0, 1e-12);
    EXPECT_NEAR(shadeDone.outgoingShade, 1, 1e-12);
    EXPECT_GT(shadeDone.incomingOffset, 0);
    const PageTransitionFrame mid = pageTransitionAt(0.5);
    EXPECT_NEAR(mid.incomingOffset, 1 - kPageCurve(0.5), 1e-12);
    EXPECT_NEAR(mid.outgoingOffset, -0.25 * kPageCurve(0.5), 1e-12);
    // The shade runs the same curve on a shorter clock: with 240 of 340 ms, progress 0.5 is about
    // 0.71 of the shade's own time.
    EXPECT_NEAR(mid.incomingShade, 1 - kPageCurve(0.5 / kPageShadeFraction), 1e-12);
}

namespace {

class RouteTest : public test::UiTest {
protected:
    RouteTest()
        : navigator([](const RouteSettings& settings) -> QWidget* {
            // A null widget stands for a route the app does not know; other names become a label
            // with that text.
            if (settings.name == QStringLiteral("unknown")) return nullptr;
            return new QLabel(settings.name);
        })
    {
        navigator.resize(400, 800);
        navigator.show();
        navigator.pushNamed(QStringLiteral("home"));
    }
    Navigator navigator;
};

} // namespace

TEST_F(RouteTest, PushSlidesInOverThreeHundredFortyMilliseconds)
{
    GamePage* home = navigator.currentPage();
    GamePage* next = navigator.pushNamed(QStringLiteral("next"));
    EXPECT_TRUE(navigator.isTransitioning());
    EXPECT_EQ(next->x(), 400) << "starts one full width to the right";
    EXPECT_EQ(next->shade(), 1.0);

    advance(160); // 10 frames: about half way
    // 160 of 340 ms is a progress of about 0.47. Positions are whole pixels, hence the tolerance
    // of 1 below, while shades are compared almost exactly.
    const PageTransitionFrame expected = pageTransitionAt(0.160 / kPageTransitionSeconds);
    EXPECT_NEAR(next->x(), expected.incomingOffset * 400, 1.0);
    EXPECT_NEAR(home->x(), expected.outgoingOffset * 400, 1.0);
    EXPECT_NEAR(next->shade(), expected.incomingShade, 1e-6);
    EXPECT_NEAR(home->shade(), expected.outgoingShade, 1e-6);

    advance(160); // 320 ms: not yet done
    EXPECT_TRUE(navigator.isTransitioning());
    EXPECT_GT(next->x(), 0);

    advance(32); // past 340 ms
    EXPECT_FALSE(navigator.isTransitioning());
    EXPECT_EQ(next->x(), 0);
    EXPECT_EQ(next->shade(), 0.0);
    EXPECT_FALSE(home->isVisible());
    EXPECT_EQ(navigator.depth(), 2);
}

TEST_F(RouteTest, PopSlidesBackAndDropsThePage)
{
    // QPointer turns null when the page is deleted, so the test can see the deletion without
    // touching a dead object.
    QPointer<GamePage> next = navigator.pushNamed(QStringLiteral("next"));
    advance(400);
    GamePage* home = navigator.pages().front();
    navigator.pop();
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_TRUE(home->isVisible());
    // Half of the 340 ms: both pages are still off their resting places and the popped one must
    // still exist. The next 200 ms pass the end.
    advance(170);
    ASSERT_TRUE(next);
    EXPECT_GT(next->x(), 0);
    EXPECT_LT(home->x(), 0);
    advance(200);
    EXPECT_FALSE(next) << "the popped page is gone once its slide ends";
    EXPECT_EQ(home->x(), 0);
    EXPECT_EQ(navigator.currentPage(), home);
}

TEST_F(RouteTest, PushDuringASlideFinishesItFirst)
{
    GamePage* a = navigator.pushNamed(QStringLiteral("a"));
    advance(100);
    GamePage* b = navigator.pushNamed(QStringLiteral("b"));
    // Only 100 ms of the first slide had run, so these exact values show that the second push
    // moved it straight to its end.
    EXPECT_EQ(a->x(), 0);
    EXPECT_EQ(a->shade(), 0.0);
    EXPECT_EQ(b->x(), 400);
    advance(400);
    EXPECT_EQ(navigator.depth(), 3);
    navigator.popUntil(QStringLiteral("home"));
    advance(400);
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(navigator.currentPage()->settings().name, QStringLiteral("home"));
}

TEST_F(RouteTest, UnknownRouteShowsItsName)
{
    GamePage* page = navigator.pushNamed(QStringLiteral("unknown"));
    auto* label = page->findChild<QLabel*>(QStringLiteral("unknown-route"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("unknown"));
    // With an empty name there is nothing to show, so a question mark takes its place.
    EXPECT_EQ(qobject_cast<QLabel*>(unknownRoutePage(QString()))->text(), QStringLiteral("?"));
    // The navigator is found from a widget deep inside a page, not only from the page itself.
    EXPECT_EQ(Navigator::of(label), &navigator);
}

TEST_F(RouteTest, AppFrameRunsRightToLeftOnTheNavigator)
{
    auto app = vordaApp(
        nullptr, {.initialRoute = QStringLiteral("home"),
                  .navigatorKey = QStringLiteral("root-navigator"),
                  .onGenerateRoute = [](const RouteSettings& s) -> QWidget* { return new QLabel(s.name); }});
    EXPECT_EQ(app->layoutDirection(), Qt::RightToLeft);
    auto* root = qobject_cast<Navigator*>(app->child());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->objectName(), QStringLiteral("root-navigator"));
    EXPECT_EQ(root->currentPage()->settings().name, QStringLiteral("home"));
}
