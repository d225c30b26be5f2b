/*
 * Checks the life of toasts: when a message becomes one, where it sits, how long it stays and what
 * replaces or closes it. The host creates a toast only after setMessage() has returned, so tests
 * advance a frame before asking for currentToast(). Toasts are deleted once they have left, which
 * is why most are held in a QPointer that turns null by itself.
 */
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/kit/game_toast.h"
#include "ui_test_support.h"

using namespace zilofa;

namespace {

class ToastTest : public test::UiTest {
protected:
    ToastTest()
    {
        host.resize(460, 800);
        // Counts how often the host tells the message's source to forget it.
        host.setOnDismiss([this] { ++dismissed; });
        host.show();
    }
    GameToastHost host;
    int dismissed = 0;
};

} // namespace

TEST_F(ToastTest, ShowsAfterTheFrameDismissesTheSourceAndLeavesAfterEightSeconds)
{
    host.setMessage(QStringLiteral("title"), QStringLiteral("detail"));
    EXPECT_EQ(host.currentToast(), nullptr) << "nothing happens inside the source's own notification";
    advance(16);
    QPointer<ToastPop> toast = host.currentToast();
    ASSERT_TRUE(toast);
    EXPECT_EQ(dismissed, 1) << "the source forgets the message at once";
    EXPECT_EQ(toast->phase(), ToastPop::Phase::entering);
    // Bottom placement: 16 from the sides, 24 above the bottom.
    EXPECT_EQ(toast->geometry().left(), 16);
    // QRect's right() and bottom() name the last pixel inside, hence the extra 1: the edges are
    // 443 and 775.
    EXPECT_EQ(toast->geometry().right(), 460 - 16 - 1);
    EXPECT_EQ(toast->geometry().bottom(), 800 - 24 - 1);

    advance(500);
    EXPECT_EQ(toast->phase(), ToastPop::Phase::showing);
    // At 8300 ms after its creation the toast is still showing, because the 8 s do not include the
    // entrance; 400 ms later it is gone.
    advance(7800);
    EXPECT_EQ(toast->phase(), ToastPop::Phase::showing);
    advance(400);
    EXPECT_FALSE(toast) << "entered, stayed 8 s, left and was deleted";
    EXPECT_EQ(host.currentToast(), nullptr);
}

TEST_F(ToastTest, SecondMessageInQuickSuccessionReplacesTheFirst)
{
    host.setMessage(QStringLiteral("first"), QString());
    advance(16);
    QPointer<ToastPop> first = host.currentToast();
    ASSERT_TRUE(first);
    advance(100);
    host.setMessage(QStringLiteral("second"), QString());
    advance(16);
    QPointer<ToastPop> second = host.currentToast();
    ASSERT_TRUE(second);
    EXPECT_NE(first.data(), second.data());
    // The old toast lives on while it leaves, so for a moment both exist.
    ASSERT_TRUE(first);
    EXPECT_EQ(first->phase(), ToastPop::Phase::leaving);
    EXPECT_EQ(dismissed, 2);
    advance(300);
    EXPECT_FALSE(first) << "the first toast closed";
    ASSERT_TRUE(second);
    EXPECT_NE(second->phase(), ToastPop::Phase::closed);
    EXPECT_EQ(static_cast<GameToast*>(second->child())->title(), QStringLiteral("second"));
}

TEST_F(ToastTest, EmptyOrRepeatedMessagesShowNothingNew)
{
    host.setMessage(QString(), QString());
    advance(16);
    EXPECT_EQ(host.currentToast(), nullptr);
    host.setMessage(QStringLiteral("same"), QString());
    advance(16);
    ToastPop* shown = host.currentToast();
    host.setMessage(QStringLiteral("same"), QString());
    advance(16);
    EXPECT_EQ(host.currentToast(), shown);
    // Only the first "same" was counted; neither the empty message nor the repeat reached the
    // dismiss callback.
    EXPECT_EQ(dismissed, 1);
}

TEST_F(ToastTest, OkPillClosesEarlyOnce)
{
    host.setMessage(QStringLiteral("title"), QStringLiteral("detail"));
    advance(500);
    QPointer<ToastPop> toast = host.currentToast();
    ASSERT_TRUE(toast);
    auto* ok = toast->findChild<QWidget*>(QStringLiteral("toast-ok"));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
    EXPECT_EQ(toast->phase(), ToastPop::Phase::leaving);
    // Closing a toast that is already leaving must not disturb its departure.
    toast->closeEarly();
    advance(300);
    EXPECT_FALSE(toast);
}

TEST_F(ToastTest, FlashReplaysOnlyForANewKeyAndTakesNoTouches)
{
    GameToastFlash flash(&host);
    flash.flash(QStringLiteral("saved"), QStringLiteral("k1"), true);
    QPointer<ToastPop> first = flash.currentToast();
    ASSERT_TRUE(first);
    EXPECT_TRUE(flash.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(flash.geometry().bottom(), 800 - 120 - 1);
    // The key decides, not the text: "k1" again keeps the toast, while "k2" with the same text
    // brings a new one.
    flash.flash(QStringLiteral("saved"), QStringLiteral("k1"), true);
    EXPECT_EQ(flash.currentToast(), first.data());
    advance(100);
    flash.flash(QStringLiteral("saved"), QStringLiteral("k2"), false);
    EXPECT_NE(flash.currentToast(), first.data());
    advance(380 + 1600 + 300);
    EXPECT_EQ(flash.currentToast(), nullptr);
}
