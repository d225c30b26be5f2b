/*
 * Checks how a failure is turned into a message of two parts, what happened and what to do about
 * it. A table pairs errors with expected messages, and one loop passes each through
 * describeError() together with the action the user was trying. Socket errors are told apart by
 * their kind or their system code, not by their wording.
 */
#include <gtest/gtest.h>

#include "app/user_error.h"

using namespace zilofa;

TEST(DescribeError, EveryFailureBecomesAMessage)
{
    // The action becomes part of the time-out and general failure messages, so it must read well
    // both after "فشل" and at the start of a sentence.
    const std::string action = "الرجوع للعبة";
    const std::string wifi = "تأكد إنكم على نفس الواي فاي";
    const UserError refused{"المضيف ما عم يستقبل — اللعبة مسكّرة عنده",
                            "خلّي المضيف يفتح الغرفة، وبعدها جرّب تاني"};
    const UserError busy{"المنفذ مشغول من تطبيق تاني", "سكّر التطبيق وافتحه من جديد"};
    const UserError noRoute{"ما في طريق للمضيف", "افتح الواي فاي أو نقطة الاتصال"};
    const UserError failed{"فشل الرجوع للعبة", wifi};
    using K = Failure::Kind;
    struct Case {
        const char* name;
        AnyError error;
        UserError expected;
    };
    // The same cause can arrive as a Linux code, a Windows code or a kind with code 0, and has to
    // end in the same message. For example 111, 10061 and SocketErrorKind::refused all give
    // refused. Code 0 with the text "Connection REFUSED" gives the general failure, because the
    // text is ignored.
    const Case cases[] = {
        {"a user error as it is", UserError{"a", "b"}, {"a", "b"}},
        {"time-out", Failure{K::timeout, 0, ""}, {"الرجوع للعبة أخد وقت طويل وما ردّ حدا", wifi}},
        {"refused on Linux", Failure{K::socket, 111, ""}, refused},
        {"refused on Windows", Failure{K::socket, 10061, ""}, refused},
        {"refused by kind", socketFailure({SocketErrorKind::refused, 0, "Connection refused"}), refused},
        {"words decide nothing", Failure{K::socket, 0, "Connection REFUSED"}, failed},
        {"port busy", Failure{K::socket, 98, ""}, busy},
        {"port busy by kind",
         socketFailure({SocketErrorKind::addressInUse, 0, "The bound address is in use"}), busy},
        {"no route", Failure{K::socket, 113, ""}, noRoute},
        {"unreachable by kind", socketFailure({SocketErrorKind::unreachable, 0, "Network error"}), noRoute},
        {"timed out by kind",
         socketFailure({SocketErrorKind::timedOut, 110, "timed out"}),
         {"الرجوع للعبة أخد وقت طويل وما ردّ حدا", wifi}},
        {"other socket error", Failure{K::socket, 104, "reset by peer"}, failed},
        {"TLS", Failure{K::tls, 0, ""}, failed},
        {"WebSocket", Failure{K::webSocket, 0, ""}, failed},
        {"state", Failure{K::state, 0, ""}, {"صار خطأ بالتطبيق", "ارجع للشاشة الرئيسية وجرّب تاني"}},
        {"anything else", Failure{}, {"صار خطأ غير متوقّع", "جرّب مرة تانية"}},
    };
    for (const auto& c : cases) EXPECT_EQ(describeError(c.error, action), c.expected) << c.name;
    EXPECT_EQ((UserError{"a", "b"}).text(), "a — b");
}
