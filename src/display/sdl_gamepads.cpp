/*
 * Feeds game controller input from SDL into the program's own gamepad events. A timer on the Qt
 * event loop drains SDL's queue: device events open and close pads, while button and axis events
 * are renamed, scaled and passed to the listener. Open pads are kept by SDL's instance id, and
 * each also holds the identifier that its events carry. If SDL cannot start, the timer never runs
 * and no events are sent.
 */
#include "display/sdl_gamepads.h"

#include <SDL.h>

#include <set>
#include <utility>

namespace zilofa {

namespace {
// Pairs SDL's name with the name used in stored bindings. Changing a right-hand name would leave
// bindings saved under the old one without a match.
constexpr std::pair<std::string_view, std::string_view> kButtonNames[] = {
    {"a", "a"},
    {"b", "b"},
    {"x", "x"},
    {"y", "y"},
    {"back", "back"},
    {"guide", "home"},
    {"start", "start"},
    {"leftstick", "leftThumbstickButton"},
    {"rightstick", "rightThumbstickButton"},
    {"leftshoulder", "leftShoulder"},
    {"rightshoulder", "rightShoulder"},
    {"dpup", "dpadUp"},
    {"dpdown", "dpadDown"},
    {"dpleft", "dpadLeft"},
    {"dpright", "dpadRight"},
    {"misc1", "misc1"},
    {"paddle1", "paddle1"},
    {"paddle2", "paddle2"},
    {"paddle3", "paddle3"},
    {"paddle4", "paddle4"},
    {"touchpad", "touchpad"},
};
constexpr std::pair<std::string_view, std::string_view> kAxisNames[] = {
    {"leftx", "leftThumbstickX"},
    {"lefty", "leftThumbstickY"},
    {"rightx", "rightThumbstickX"},
    {"righty", "rightThumbstickY"},
    {"lefttrigger", "leftTrigger"},
    {"righttrigger", "rightTrigger"},
};
} // namespace

// Returns an owned string, or none when SDL's name is not in the table, in which case poll drops
// the event.
std::optional<std::string> padButtonName(std::string_view sdlName)
{
    for (const auto& [sdl, ours] : kButtonNames)
        if (sdl == sdlName) return std::string(ours);
    return std::nullopt;
}

std::optional<std::string> padAxisName(std::string_view sdlName)
{
    for (const auto& [sdl, ours] : kAxisNames)
        if (sdl == sdlName) return std::string(ours);
    return std::nullopt;
}

// The range has one more step below zero than above, so each side has its own divisor. That makes
// -32768 exactly -1 and 32767 exactly 1, and neither end goes past the limit.
double padAxisValue(int raw) { return raw < 0 ? raw / 32768.0 : raw / 32767.0; }

// Defined here so that SDL's types stay out of the header.
struct SdlGamepads::Pad {
    SDL_GameController* controller = nullptr;
    std::string id;
};

SdlGamepads::SdlGamepads(QObject* parent)
    : QObject(parent)
{
    // The window is Qt's, never SDL's: without this hint SDL would drop pad events for want of focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // SDL would otherwise take SIGINT and SIGTERM for itself and turn them into quit events nobody
    // reads, and the program could no longer be stopped that way.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL returns 0 on success. The hints above are set first because SDL reads the signal one
    // while it starts.
    m_available = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) == 0;
    if (!m_available) return;
    // Only the controller events are wanted from SDL's queue.
    SDL_GameControllerEventState(SDL_ENABLE);
    // Polling every 8 ms checks for input about 125 times a second.
    m_poll.setInterval(8);
    connect(&m_poll, &QTimer::timeout, this, &SdlGamepads::poll);
    m_poll.start();
}

SdlGamepads::~SdlGamepads()
{
    m_poll.stop();
    // Controllers must be closed while SDL's subsystem is still running, so this comes before the
    // quit below.
    for (auto& [instance, pad] : m_pads) SDL_GameControllerClose(pad->controller);
    m_pads.clear();
    // SDL counts starts and quits of a subsystem, so only a successful start is undone.
    if (m_available) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

void SdlGamepads::poll()
{
    SDL_Event event;
    // SDL_PollEvent never waits; a pad plugged in at start arrives here as an added device too.
    while (SDL_PollEvent(&event) == 1) {
        switch (event.type) {
        // For an added device SDL's field holds a device index, but for a removed one it holds an
        // instance id, which is why the two handlers take different numbers.
        case SDL_CONTROLLERDEVICEADDED: opened(event.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: closed(event.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const auto pad = m_pads.find(event.cbutton.which);
            const char* sdlName =
                SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(event.cbutton.button));
            // SDL may return null for a button it has no name for, and a string view must not be
            // built from null.
            const auto name = sdlName ? padButtonName(sdlName) : std::nullopt;
            // Events from a pad that is not open, or for a button without a name here, are
            // dropped.
            if (pad == m_pads.end() || !name) break;
            // A press is sent as 1.0 and a release as 0.0, and the leading false marks a button
            // where axis events have true.
            emitEvent({false, *name, pad->second->id, event.type == SDL_CONTROLLERBUTTONDOWN ? 1.0 : 0.0});
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const auto pad = m_pads.find(event.caxis.which);
            const char* sdlName = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(event.caxis.axis));
            const auto name = sdlName ? padAxisName(sdlName) : std::nullopt;
            if (pad == m_pads.end() || !name) break;
            // Each movement is forwarded as it comes, with no dead zone applied here.
            emitEvent({true, *name, pad->second->id, padAxisValue(event.caxis.value)});
            break;
        }
        default: break;
        }
    }
}

void SdlGamepads::opened(int deviceIndex)
{
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    // The device index can shift as pads come and go, so the pad is stored under its instance id,
    // which stays the same while it is connected.
    const int instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // SDL counts repeated opens of one controller, so closing here gives back only the extra open
    // and the stored pad goes on working.
    if (m_pads.contains(instance)) {
        SDL_GameControllerClose(controller);
        return;
    }
    char guid[64] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(SDL_GameControllerGetJoystick(controller)), guid, sizeof guid);
    // The first free place among open pads of the same model.
    std::set<std::string> taken;
    for (const auto& [other, pad] : m_pads) taken.insert(pad->id);
    std::string id;
    // If places 1 and 2 of a model are open and 1 is unplugged, the next such pad gets 1 again.
    // The loop ends because only finitely many places are taken.
    for (int n = 1;; ++n) {
        id = std::string(guid) + "-" + std::to_string(n);
        if (!taken.contains(id)) break;
    }
    auto pad = std::make_unique<Pad>();
    pad->controller = controller;
    pad->id = id;
    m_pads.emplace(instance, std::move(pad));
}

void SdlGamepads::closed(int instanceId)
{
    const auto it = m_pads.find(instanceId);
    if (it == m_pads.end()) return;
    // The controller is closed before the erase, which destroys the Pad that holds its pointer.
    SDL_GameControllerClose(it->second->controller);
    m_pads.erase(it);
}

void SdlGamepads::emitEvent(GamepadEvent event)
{
    // Without a listener the event is dropped, not queued for later.
    if (m_listener) m_listener(event);
}

} // namespace zilofa
