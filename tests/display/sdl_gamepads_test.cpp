// Gamepads through SDL without a real pad: SDL's virtual game controller is plugged in, pressed and
// pulled out while the event loop polls, as a pad would be while the program runs.

#include <SDL.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <vector>

#include <gtest/gtest.h>

#include "core/manual_scheduler.h"
#include "display/button_input.h"
#include "display/sdl_gamepads.h"
#include "platform/preferences.h"
#include "../ui/ui_test_support.h"

using namespace zilofa;

namespace {

// SDL is polled from Qt's event loop in real time, so these tests cannot use a virtual clock. The
// condition is checked before the time limit, so one that already holds returns without waiting,
// and a pad that never answers ends the wait after 3 s instead of hanging the run.
bool spinUntil(const std::function<bool()>& done, int limitMs = 3000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() >= limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Describes a full game controller to SDL. The two masks have one bit for each button and axis
// below the MAX constant, so six axes give binary 111111. The result is SDL's device index,
// negative when the pad could not be attached.
int attachPad()
{
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "Test Pad";
    return SDL_JoystickAttachVirtualEx(&desc);
}

// SDL finds a joystick by instance id only while it is open, and gives null otherwise. Tests
// therefore wait until openPads reports the pad before they press anything on it.
SDL_Joystick* joystickOf(int deviceIndex) { return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(deviceIndex)); }

TEST(SdlGamepads, APadPluggedInWhileRunningPressesAndComesBackUnderTheSameName)
{
    test::uiApp();
    SdlGamepads pads;
    if (!pads.isAvailable()) GTEST_SKIP() << "SDL's game controllers are not available here";
    std::vector<GamepadEvent> events;
    pads.setListener([&](const GamepadEvent& e) { events.push_back(e); });

    const int device = attachPad();
    ASSERT_GE(device, 0) << SDL_GetError();
    ASSERT_TRUE(spinUntil([&] { return pads.openPads() == 1; }));

    // This changes the virtual pad's state, and the event reaches the listener when the loop next
    // polls. Waiting comes first, as front() on an empty list would be undefined.
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystickOf(device), SDL_CONTROLLER_BUTTON_A, 1), 0);
    ASSERT_TRUE(spinUntil([&] { return !events.empty(); }));
    const std::string padId = events.front().padId;
    EXPECT_FALSE(events.front().analog);
    EXPECT_EQ(events.front().key, "a");
    EXPECT_EQ(events.front().value, 1.0);
    EXPECT_FALSE(padId.empty());
    EXPECT_EQ(padId.find(':'), std::string::npos); // it must survive the "pad:<id>:<button>" form

    events.clear();
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystickOf(device), SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1), 0);
    // 30000 of the axis's 32767 is about 0.92, which is why the stick is expected above 0.9 and
    // not at exactly 1.
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystickOf(device), SDL_CONTROLLER_AXIS_LEFTX, 30000), 0);
    ASSERT_TRUE(spinUntil([&] { return events.size() >= 2; }));
    bool sawRight = false;
    bool sawStick = false;
    // The button and the stick may be reported in either order, so the list is searched instead of
    // compared by position.
    for (const GamepadEvent& e : events) {
        sawRight |= !e.analog && e.key == "dpadRight" && e.value == 1.0;
        sawStick |= e.analog && e.key == "leftThumbstickX" && e.value > 0.9;
    }
    EXPECT_TRUE(sawRight);
    EXPECT_TRUE(sawStick);

    // Pulled out and plugged in again: the same pad, so a stored binding still finds it.
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
    ASSERT_TRUE(spinUntil([&] { return pads.openPads() == 0; }));
    const int again = attachPad();
    ASSERT_GE(again, 0);
    ASSERT_TRUE(spinUntil([&] { return pads.openPads() == 1; }));
    // Forgets whatever came in while the pad was pulled out and plugged in, so that the first
    // event is the B press.
    events.clear();
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystickOf(again), SDL_CONTROLLER_BUTTON_B, 1), 0);
    ASSERT_TRUE(spinUntil([&] { return !events.empty(); }));
    EXPECT_EQ(events.front().padId, padId);
    EXPECT_EQ(events.front().key, "b");
    // SDL's devices are shared by the whole process. Waiting until the pad is closed keeps it out
    // of the next test's count.
    SDL_JoystickDetachVirtual(again);
    spinUntil([&] { return pads.openPads() == 0; });
}

TEST(SdlGamepads, AClaimedPadBuzzesForItsTeamThroughTheButtonInput)
{
    test::uiApp();
    SdlGamepads pads;
    if (!pads.isAvailable()) GTEST_SKIP() << "SDL's game controllers are not available here";
    ManualScheduler clock;
    MemoryPreferences preferences;
    ButtonInput input(clock, &pads, preferences);
    std::vector<TeamPress> presses;
    Subscription watch = input.presses().subscribe([&](const TeamPress& p) { presses.push_back(p); });

    const int device = attachPad();
    ASSERT_GE(device, 0) << SDL_GetError();
    ASSERT_TRUE(spinUntil([&] { return pads.openPads() == 1; }));
    // The capture has to be running before a button goes down, since it is that press which gives
    // the pad to team 2.
    input.capturePad(TeamId::team2);
    SDL_JoystickSetVirtualButton(joystickOf(device), SDL_CONTROLLER_BUTTON_X, 1);
    ASSERT_TRUE(spinUntil([&] { return input.padOf(TeamId::team2).has_value(); }));
    SDL_JoystickSetVirtualButton(joystickOf(device), SDL_CONTROLLER_BUTTON_X, 0);
    // Any button may buzz once the pad is claimed, so a different one from the claiming button is
    // used.
    SDL_JoystickSetVirtualButton(joystickOf(device), SDL_CONTROLLER_BUTTON_Y, 1);
    ASSERT_TRUE(spinUntil([&] { return !presses.empty(); }));
    EXPECT_EQ(presses.front().team, TeamId::team2);
    SDL_JoystickDetachVirtual(device);
    spinUntil([&] { return pads.openPads() == 0; });
}

} // namespace
