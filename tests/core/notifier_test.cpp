/*
 * Checks how listeners are told of changes. listen() returns a Subscription that keeps the
 * listener registered until it is reset or destroyed, and a notification calls the listeners in
 * the order they subscribed. Listenable adds a value and notifies only when a new value differs
 * from the old one.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/notifier.h"

using namespace zilofa;

namespace {

// Lets a test trigger a notification directly, with no value behind it.
class Counter : public ChangeNotifier {
public:
    void bump() { notifyListeners(); }
};

} // namespace

TEST(ChangeNotifier, SubscriptionsEndWithTheirHandles)
{
    Counter counter;
    int calls = 0;
    {
        Subscription sub = counter.listen([&] { ++calls; });
        counter.bump();
        EXPECT_EQ(counter.listenerCount(), 1u);
    }
    counter.bump();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(counter.listenerCount(), 0u);

    // A subscription may outlive its notifier.
    auto gone = std::make_unique<Counter>();
    Subscription orphan = gone->listen([] {});
    gone.reset();
    // The notifier is already destroyed, so ending the subscription must not reach back into it.
    orphan.reset();
}

TEST(ChangeNotifier, ListenersMayUnsubscribeDuringANotification)
{
    Counter counter;
    std::vector<std::string> calls;
    // Declared ahead of the listeners because the first one resets handles, its own included, from
    // inside its callback.
    Subscription first, second, third;
    first = counter.listen([&] {
        calls.push_back("first");
        first.reset(); // itself
        third.reset(); // a later one: it must not be called any more
    });
    second = counter.listen([&] { calls.push_back("second"); });
    third = counter.listen([&] { calls.push_back("third"); });
    Subscription added;
    Subscription adder = counter.listen([&] {
        // In the first round two calls are recorded by the time this runs, so it subscribes. In
        // the second round "second" has made it three, so it does not subscribe again and replace
        // the handle.
        if (calls.size() == 2) added = counter.listen([&] { calls.push_back("added"); });
    });

    counter.bump();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}))
        << "one added during it waits for the next";
    counter.bump();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "second", "added"}));
}

TEST(Listenable, NotifiesOnlyOnARealChange)
{
    Listenable<std::vector<int>> rooms;
    int calls = 0;
    Subscription sub = rooms.listen([&] { ++calls; });
    // The value starts as an empty vector, so setting an empty one changes nothing.
    rooms.setValue({});
    EXPECT_EQ(calls, 0);
    rooms.setValue({1, 2});
    rooms.setValue({1, 2});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(rooms.value(), (std::vector<int>{1, 2}));
}

// Watchers hold a const reference: they can read and listen, and only the owner can set the value.
template <typename T>
concept Settable = requires(T& listenable)
{
    listenable.setValue({});
};
// Checked while compiling: a setValue() callable through a const reference would stop the build.
static_assert(Settable<Listenable<int>>);
static_assert(!Settable<const Listenable<int>>);

TEST(Listenable, AWatcherWithAConstReferenceHearsTheOwnersChanges)
{
    Listenable<int> owned{0};
    const Listenable<int>& watched = owned;
    int seen = -1;
    // listen() works through the const reference as well, and the callback already sees the new
    // value when it runs.
    Subscription sub = watched.listen([&] { seen = watched.value(); });
    owned.setValue(4);
    EXPECT_EQ(seen, 4);
    EXPECT_EQ(watched.listenerCount(), 1u);
    sub.reset();
    EXPECT_EQ(watched.listenerCount(), 0u);
}
