#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "core/notifier.h"
#include "core/scheduler.h"
#include "display/hid_keys.h"
#include "game/models.h"
#include "platform/preferences.h"

namespace zilofa {

// A broadcast of events to its listeners, delivered at once in the emitting call.
template <typename T>
class ButtonStream : private ChangeNotifier {
public:
    [[nodiscard]] Subscription subscribe(std::function<void(const T&)> listener) const
    {
        return listen([this, listener = std::move(listener)] { listener(*m_current); });
    }
    void publish(const T& event)
    {
        m_current = &event;
        notifyListeners();
        m_current = nullptr;
    }

private:
    const T* m_current = nullptr;
};

struct KeyButton {
    HidUsage key = 0;
    bool operator==(const KeyButton&) const = default;
    auto operator<=>(const KeyButton&) const = default;
};

struct PadButton {
    std::string padId;
    std::string name;
    bool operator==(const PadButton&) const = default;
    auto operator<=>(const PadButton&) const = default;
};

// One physical button: a key by its HID usage ("key:458831") or a gamepad's button ("pad:<id>:<name>").
struct ButtonId {
    std::variant<KeyButton, PadButton> value;

    std::string wire() const;
    static std::optional<ButtonId> fromWire(std::string_view text);
    const KeyButton* key() const { return std::get_if<KeyButton>(&value); }
    const PadButton* pad() const { return std::get_if<PadButton>(&value); }
    bool operator==(const ButtonId&) const = default;
    auto operator<=>(const ButtonId&) const = default;
};

enum class KeySlot { buzz, left, right };

struct TeamBinding {
    std::optional<ButtonId> buzz;
    std::string buzzLabel;
    KeyButton left{hid::left};
    std::string leftLabel;
    KeyButton right{hid::right};
    std::string rightLabel;
    std::optional<std::string> pad; // set: the team plays on that gamepad and its keys are ignored

    TeamBinding();
    bool operator==(const TeamBinding&) const = default;
};

enum class KeyAction { down, repeat, up };

// A key as the button input sees it: the physical key, what happened to it and the text it typed
// (for labels).
struct KeyInput {
    std::optional<HidUsage> usage;
    KeyAction action = KeyAction::down;
    std::string text;
};

// One gamepad event, as the gamepad source reports it.
struct GamepadEvent {
    bool analog = false;
    std::string key; // "a", "dpadLeft", "leftThumbstickX" ...
    std::string padId;
    double value = 0;
};

// Where gamepad events come from: SDL's game controllers in the program, a recording in tests.
class GamepadSource {
public:
    virtual ~GamepadSource() = default;
    virtual void setListener(std::function<void(const GamepadEvent&)> listener) = 0;
};

struct TeamPress {
    Millis atMillis = 0;
    TeamId team = TeamId::team1;
    bool operator==(const TeamPress&) const = default;
};

struct TeamChoice {
    Millis atMillis = 0;
    bool play = false;
    TeamId team = TeamId::team1;
    bool operator==(const TeamChoice&) const = default;
};

struct Capture {
    TeamId team = TeamId::team1;
    std::optional<KeySlot> slot; // none: a gamepad is awaited
    bool operator==(const Capture&) const = default;
};

// The label a key shows in the options: arrows as arrows, Space, Enter, else the typed text in upper
// case ("?" when it typed nothing).
std::string keyLabel(HidUsage usage, std::string_view text);

// The display PC's team buttons: a buzz key and two choice keys per team, or a whole gamepad. Turns key
// and gamepad events into team presses and play-or-pass choices stamped with the wall clock, runs the
// first-run binding (team 1, then team 2) and the re-binding of single slots, refuses a button that
// the other team holds, and keeps the bindings in the preferences.
class ButtonInput : public ChangeNotifier {
public:
    static constexpr std::string_view controlsKey = "display_controls_v3";
    static constexpr std::string_view olderButtonsKey = "display_buttons_v2";

    ButtonInput(Scheduler& clock, GamepadSource* gamepads, Preferences& preferences);
    ~ButtonInput() override;
    ButtonInput(const ButtonInput&) = delete;
    ButtonInput& operator=(const ButtonInput&) = delete;

    const ButtonStream<TeamPress>& presses() const { return m_presses; }
    const ButtonStream<TeamChoice>& choices() const { return m_choices; }

    // The teams that have a buzz button.
    std::map<TeamId, ButtonId> bindings() const;
    const TeamBinding& binding(TeamId team) const { return team == TeamId::team1 ? m_team1 : m_team2; }
    std::optional<TeamId> bindingTeam() const { return m_bindingTeam; }
    const std::optional<Capture>& capture() const { return m_capture; }
    const std::optional<std::string>& bindingError() const { return m_error; }

    void startBinding();
    // True when the key is used: while binding or capturing, or when it is some keyboard team's key.
    bool handleKey(const KeyInput& key);
    void handlePad(const GamepadEvent& event);
    void captureKey(TeamId team, KeySlot slot);
    void capturePad(TeamId team);
    void useKeyboard(TeamId team);
    void cancelCapture();
    std::string labelOf(TeamId team, KeySlot slot) const;
    std::optional<std::string> padOf(TeamId team) const { return binding(team).pad; }

private:
    TeamBinding& mutableBinding(TeamId team) { return team == TeamId::team1 ? m_team1 : m_team2; }
    void load();
    void save();
    void bindFirst(TeamId team, const ButtonId& button, const std::string& label);
    void setKey(TeamId team, KeySlot slot, KeyButton key, const std::string& label);
    void claimPad(TeamId team, const PadButton& button);
    void refuse();
    void emitPress(TeamId team);
    void emitChoice(TeamId team, bool play);

    Scheduler& m_clock;
    GamepadSource* m_gamepads;
    Preferences& m_preferences;
    TeamBinding m_team1;
    TeamBinding m_team2;
    std::optional<TeamId> m_bindingTeam;
    std::optional<Capture> m_capture;
    std::optional<std::string> m_error;
    std::set<ButtonId> m_held;
    std::map<std::string, int> m_stick;
    ButtonStream<TeamPress> m_presses;
    ButtonStream<TeamChoice> m_choices;
};

} // namespace zilofa
