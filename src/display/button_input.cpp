/*
 * Turns key and gamepad events into team presses and left or right choices, and lets the players
 * change which buttons do so. Events enter through handleKey and handlePad, which first drop
 * repeats using the shared set of held buttons. A fresh press then goes to a running capture, else
 * to the first-time binding, else to the teams it is bound to. Binding changes that succeed are
 * saved to the preferences as JSON, which load reads at construction, and listeners are told about
 * changes and refusals alike.
 */
#include "display/button_input.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/json.h"
#include "display/display_texts.h"

namespace zilofa {

namespace {

// These names are the keys of the stored JSON, so changing them would lose the bindings already
// saved.
const char* teamKey(TeamId team) { return team == TeamId::team1 ? "team1" : "team2"; }
constexpr TeamId kTeams[] = {TeamId::team1, TeamId::team2};

// Keeps empty parts and returns at least one: "a:" gives "a" and "", and an empty text gives one
// empty part. Callers can therefore read parts[0] once they have checked the size.
std::vector<std::string> splitColons(std::string_view text)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find(':', from);
        parts.emplace_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) break;
        from = at + 1;
    }
    return parts;
}

std::string upper(std::string_view text)
{
    std::string out(text);
    // Only ASCII letters change case; other scripts have none.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return out;
}

// One control character anywhere is enough to make the text count as blank. The cast to unsigned
// matters for UTF-8: bytes above 0x7F would be negative as a signed char and be taken for control
// characters.
bool isBlank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; })
           || std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

} // namespace

// The text form used in the preferences; fromWire reads it back, so the two must change together.
// An id that is not a key is taken to be a pad button.
std::string ButtonId::wire() const
{
    if (const KeyButton* k = key()) return "key:" + std::to_string(k->key);
    const PadButton& p = *pad();
    return "pad:" + p.padId + ":" + p.name;
}

// Returns nothing for text it cannot read in full, so a damaged entry never becomes a wrong
// button.
std::optional<ButtonId> ButtonId::fromWire(std::string_view text)
{
    const std::vector<std::string> parts = splitColons(text);
    if (parts.size() == 2 && parts[0] == "key") {
        const std::string& digits = parts[1];
        std::uint64_t number = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        // from_chars stops at the first character that is no digit, so the end is compared as
        // well: "8a" is refused. Reading into 64 bits lets a number above 32 bits be seen and
        // refused before it is narrowed.
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || number > 0xFFFFFFFFu)
            return std::nullopt;
        return ButtonId{KeyButton{static_cast<HidUsage>(number)}};
    }
    if (parts.size() >= 3 && parts[0] == "pad") {
        // A button's name may itself contain colons, so the rest is joined again: "pad:1:a:b"
        // gives pad "1" and name "a:b". The pad id may not contain one.
        std::string name = parts[2];
        for (std::size_t i = 3; i < parts.size(); ++i) name += ":" + parts[i];
        return ButtonId{PadButton{parts[1], name}};
    }
    return std::nullopt;
}

TeamBinding::TeamBinding()
    : leftLabel(display_text::kArrowLeft)
    , rightLabel(display_text::kArrowRight)
{}

// The named keys get a fixed label whatever text they typed. For others "a" becomes "A", and a key
// with empty or blank text shows as "?".
std::string keyLabel(HidUsage usage, std::string_view text)
{
    switch (usage) {
    case hid::left: return display_text::kArrowLeft;
    case hid::right: return display_text::kArrowRight;
    case hid::up: return display_text::kArrowUp;
    case hid::down: return display_text::kArrowDown;
    case hid::space: return "Space";
    case hid::enter:
    case hid::keypadEnter: return "Enter";
    default: break;
    }
    if (text.empty() || isBlank(text)) return "?";
    return upper(text);
}

ButtonInput::ButtonInput(Scheduler& clock, GamepadSource* gamepads, Preferences& preferences)
    : m_clock(clock)
    , m_gamepads(gamepads)
    , m_preferences(preferences)
{
    // Bindings are loaded before the listener is set, so the first pad event already meets the
    // stored teams. The pad source may be null.
    load();
    if (m_gamepads) m_gamepads->setListener([this](const GamepadEvent& event) { handlePad(event); });
}

ButtonInput::~ButtonInput()
{
    // The listener holds this object's pointer, so it must be removed before the object is gone.
    if (m_gamepads) m_gamepads->setListener({});
}

// Reads the current format if it is there, and the older one only if it is not. Stored text that
// cannot be parsed ends in the catch below and does not fall back to the older entry.
void ButtonInput::load()
{
    try {
        if (const auto stored = m_preferences.getString(controlsKey)) {
            const Json all = Json::parse(*stored);
            for (TeamId team : kTeams) {
                const auto entry = all.find(teamKey(team));
                if (entry == all.end() || !entry->is_object()) continue;
                TeamBinding& b = mutableBinding(team);
                const auto buzz = entry->find("buzz");
                // Buzz and pad are replaced even when the entry lacks them, since save leaves them
                // out when they are unset. Left and right differ: without a valid value they keep
                // their defaults.
                b.buzz = buzz != entry->end() && buzz->is_string() ? ButtonId::fromWire(buzz->get<std::string>())
                                                                   : std::nullopt;
                b.buzzLabel = entry->value("buzzLabel", std::string());
                const auto keyAt = [&](const char* name) -> std::optional<KeyButton> {
                    const auto it = entry->find(name);
                    if (it == entry->end() || !it->is_string()) return std::nullopt;
                    const auto id = ButtonId::fromWire(it->get<std::string>());
                    // A choice slot holds keys only, so a stored pad button is refused here.
                    if (!id || !id->key()) return std::nullopt;
                    return *id->key();
                };
                if (const auto left = keyAt("left")) {
                    b.left = *left;
                    b.leftLabel = entry->value("leftLabel", std::string(display_text::kArrowLeft));
                }
                if (const auto right = keyAt("right")) {
                    b.right = *right;
                    b.rightLabel = entry->value("rightLabel", std::string(display_text::kArrowRight));
                }
                const auto pad = entry->find("pad");
                b.pad = pad != entry->end() && pad->is_string() ? std::optional(pad->get<std::string>()) : std::nullopt;
            }
            return;
        }
        // The older format holds a bare button text for each team, without labels or choice keys.
        // The pad is worked out from the button.
        const Json all = Json::parse(m_preferences.getString(olderButtonsKey).value_or("{}"));
        for (TeamId team : kTeams) {
            const auto entry = all.find(teamKey(team));
            if (entry == all.end() || !entry->is_string()) continue;
            const auto button = ButtonId::fromWire(entry->get<std::string>());
            if (!button) continue;
            TeamBinding& b = mutableBinding(team);
            b.buzz = button;
            b.pad = button->pad() ? std::optional(button->pad()->padId) : std::nullopt;
        }
    } catch (const std::exception&) {
        // Unreadable bindings: whatever was read stays, the rest keeps its defaults.
    }
}

// Writes both teams each time, replacing the whole stored entry.
void ButtonInput::save()
{
    Json all = Json::object();
    for (TeamId team : kTeams) {
        const TeamBinding& b = binding(team);
        Json entry = Json::object();
        if (b.buzz) entry["buzz"] = b.buzz->wire();
        entry["buzzLabel"] = b.buzzLabel;
        entry["left"] = ButtonId{b.left}.wire();
        entry["leftLabel"] = b.leftLabel;
        entry["right"] = ButtonId{b.right}.wire();
        entry["rightLabel"] = b.rightLabel;
        if (b.pad) entry["pad"] = *b.pad;
        all[teamKey(team)] = std::move(entry);
    }
    m_preferences.setString(controlsKey, all.dump());
}

// A team without a buzz button is missing from the map, so callers cannot count on both.
std::map<TeamId, ButtonId> ButtonInput::bindings() const
{
    std::map<TeamId, ButtonId> out;
    for (TeamId team : kTeams)
        if (binding(team).buzz) out.emplace(team, *binding(team).buzz);
    return out;
}

// Starts with team 1; bindFirst moves on to team 2. Any capture is dropped, because it would
// otherwise take the next press first.
void ButtonInput::startBinding()
{
    m_bindingTeam = TeamId::team1;
    m_capture.reset();
    m_error.reset();
    notifyListeners();
}

// Returns whether the key has a use here, also for repeats and releases. A key without a usage
// code and a reserved key are turned away before any state changes.
bool ButtonInput::handleKey(const KeyInput& input)
{
    if (!input.usage || isReservedKey(*input.usage)) return false;
    const KeyButton key{*input.usage};
    const ButtonId button{key};

    // Worked out before the press is handled, because handling it may end the capture or change
    // the bindings. While a key is awaited, any key that gets this far counts as used.
    bool used = m_bindingTeam.has_value() || (m_capture && m_capture->slot);
    if (!used)
        for (TeamId team : kTeams) {
            // A team that plays on a pad does not react to its keys, though they stay stored.
            const TeamBinding& b = binding(team);
            if (!b.pad && (b.buzz == button || b.left == key || b.right == key)) used = true;
        }

    if (input.action == KeyAction::repeat) return used;
    if (input.action == KeyAction::up) {
        m_held.erase(button);
        return used;
    }
    // A second down without an up between them inserts nothing, so holding a key neither presses
    // nor binds twice.
    if (!m_held.insert(button).second) return used;

    const std::string label = keyLabel(key.key, input.text);
    // Only a capture with a slot waits for a key. During a pad capture, keys go on playing for the
    // keyboard teams.
    if (m_capture && m_capture->slot) {
        setKey(m_capture->team, *m_capture->slot, key, label);
        return true;
    }
    if (m_bindingTeam) {
        bindFirst(*m_bindingTeam, button, label);
        return true;
    }
    // Both teams are checked without stopping at the first match, since setKey lets them share
    // left and right keys. One press can then give a choice for each.
    for (TeamId team : kTeams) {
        const TeamBinding& b = binding(team);
        if (b.pad) continue;
        if (b.buzz == button) emitPress(team);
        if (b.left == key) emitChoice(team, false);
        if (b.right == key) emitChoice(team, true);
    }
    return used;
}

// Only the left stick's horizontal axis and the digital buttons count; other analog input is
// dropped.
void ButtonInput::handlePad(const GamepadEvent& event)
{
    if (event.analog) {
        if (event.key != "leftThumbstickX") return;
        int& stored = m_stick[event.padId];
        // A push counts beyond 0.6 and the stick is ready again only below 0.3, so trembling near
        // one limit does not repeat a choice. The values 0.7, 0.5, 0.8 give one choice; after 0.2
        // the next 0.7 gives another. Going straight from 0.7 to -0.7 counts as a new push.
        if (event.value == 0 || std::abs(event.value) < 0.3) {
            stored = 0;
            return;
        }
        const int direction = event.value > 0.6 ? 1 : event.value < -0.6 ? -1 : 0;
        if (direction == 0 || direction == stored) return;
        stored = direction;
        for (TeamId team : kTeams)
            if (binding(team).pad == event.padId) emitChoice(team, direction == 1);
        return;
    }
    const PadButton pad{event.padId, event.key};
    const ButtonId button{pad};
    // Values up to 0.5 are a release, so the button can press again afterwards.
    if (event.value <= 0.5) {
        m_held.erase(button);
        return;
    }
    if (!m_held.insert(button).second) return;

    // A capture without a slot waits for a pad. While a key is being captured, pads go on playing.
    if (m_capture && !m_capture->slot) {
        claimPad(m_capture->team, pad);
        return;
    }
    if (m_bindingTeam) {
        bindFirst(*m_bindingTeam, button, "");
        return;
    }
    if (event.key == "dpadUp" || event.key == "dpadDown") return;
    // Teams are matched by pad and not by the stored buzz button, so any button that is not on the
    // direction pad presses for the team.
    for (TeamId team : kTeams) {
        if (binding(team).pad != event.padId) continue;
        if (event.key == "dpadLeft")
            emitChoice(team, false);
        else if (event.key == "dpadRight")
            emitChoice(team, true);
        else
            emitPress(team);
    }
}

// The capture or first-time binding is left running, so the player can simply try another button.
void ButtonInput::refuse()
{
    m_error = display_text::kTakenError;
    notifyListeners();
}

// First-time binding for one team. Team 1 is not checked against team 2, whose old binding is
// about to be replaced. Team 2 may take neither team 1's button nor any button of its pad.
void ButtonInput::bindFirst(TeamId team, const ButtonId& button, const std::string& label)
{
    if (team == TeamId::team2) {
        const TeamBinding& first = m_team1;
        if (first.buzz == button || (button.pad() && first.pad == button.pad()->padId)) return refuse();
    }
    TeamBinding& b = mutableBinding(team);
    b.buzz = button;
    b.buzzLabel = label;
    b.pad = button.pad() ? std::optional(button.pad()->padId) : std::nullopt;
    m_error.reset();
    if (team == TeamId::team1) {
        // Nothing is saved until team 2 is bound as well, so breaking off halfway leaves the
        // stored bindings as they were.
        m_bindingTeam = TeamId::team2;
    } else {
        m_bindingTeam.reset();
        save();
    }
    notifyListeners();
}

void ButtonInput::setKey(TeamId team, KeySlot slot, KeyButton key, const std::string& label)
{
    const TeamBinding& own = binding(team);
    const TeamBinding& other = binding(otherTeam(team));
    const ButtonId button{key};
    // Keys stored for a team on a pad are idle, so they do not block the other team.
    const bool otherKeys = !other.pad;
    const bool otherBuzz = otherKeys && other.buzz == button;
    bool taken = false;
    switch (slot) {
    // A choice key must differ from both buzz keys and from the team's own other choice. It may
    // equal the other team's choice key, so both can use the same arrows. A buzz key is stricter
    // and must also differ from the other team's choices.
    case KeySlot::right: taken = own.buzz == button || otherBuzz || own.left == key; break;
    case KeySlot::left: taken = own.buzz == button || otherBuzz || own.right == key; break;
    case KeySlot::buzz:
        taken = otherBuzz || own.left == key || own.right == key
                || (otherKeys && (other.left == key || other.right == key));
        break;
    }
    if (taken) return refuse();

    TeamBinding& b = mutableBinding(team);
    switch (slot) {
    case KeySlot::buzz:
        b.buzz = button;
        b.buzzLabel = label;
        // Choosing a key to buzz moves the team to the keyboard; with the pad still set its keys
        // would be ignored.
        b.pad.reset();
        break;
    case KeySlot::left:
        b.left = key;
        b.leftLabel = label;
        break;
    case KeySlot::right:
        b.right = key;
        b.rightLabel = label;
        break;
    }
    m_capture.reset();
    m_error.reset();
    save();
    notifyListeners();
}

// The pad goes to the team as a whole, and the button pressed is stored as its buzz. The other
// team's pad is refused and the capture goes on, while a team may claim its own pad again.
void ButtonInput::claimPad(TeamId team, const PadButton& button)
{
    if (binding(otherTeam(team)).pad == button.padId) {
        m_error = display_text::kTakenError;
    } else {
        TeamBinding& b = mutableBinding(team);
        b.pad = button.padId;
        b.buzz = ButtonId{button};
        b.buzzLabel.clear();
        m_capture.reset();
        m_error.reset();
        save();
    }
    notifyListeners();
}

// A capture and the first-time binding exclude each other, so starting one ends the other.
void ButtonInput::captureKey(TeamId team, KeySlot slot)
{
    m_capture = Capture{team, slot};
    m_bindingTeam.reset();
    m_error.reset();
    notifyListeners();
}

void ButtonInput::capturePad(TeamId team)
{
    // The empty slot is what marks this capture as waiting for a pad.
    m_capture = Capture{team, std::nullopt};
    m_bindingTeam.reset();
    m_error.reset();
    notifyListeners();
}

// The buzz button belonged to the pad, so it goes too, and the team cannot buzz until a key is
// set. Its left and right keys were kept and work again at once.
void ButtonInput::useKeyboard(TeamId team)
{
    TeamBinding& b = mutableBinding(team);
    if (!b.pad) return;
    b.pad.reset();
    b.buzz.reset();
    b.buzzLabel.clear();
    save();
    notifyListeners();
}

void ButtonInput::cancelCapture()
{
    // With nothing to cancel the listeners are not called. An error alone is enough to go on, so
    // this also clears a message left over from first-time binding.
    if (!m_capture && !m_error) return;
    m_capture.reset();
    m_error.reset();
    notifyListeners();
}

std::string ButtonInput::labelOf(TeamId team, KeySlot slot) const
{
    const TeamBinding& b = binding(team);
    switch (slot) {
    case KeySlot::buzz: return b.buzzLabel;
    case KeySlot::left: return b.leftLabel;
    case KeySlot::right: return b.rightLabel;
    }
    return {};
}

// The time is taken from the clock as the press is published, not from the input event.
void ButtonInput::emitPress(TeamId team) { m_presses.publish(TeamPress{m_clock.now(), team}); }

// The flag is true for right and false for left, whether it came from a key, the stick or the
// direction pad.
void ButtonInput::emitChoice(TeamId team, bool play) { m_choices.publish(TeamChoice{m_clock.now(), play, team}); }

} // namespace zilofa
