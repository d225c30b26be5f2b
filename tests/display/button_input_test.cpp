// The display PC's team buttons: physical keys by their HID usage, the stored forms of a button, the
// first-run binding and the re-binding of single slots with their refusals, gamepads and their stick,
// and the bindings kept in the preferences.

#include <QKeyEvent>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/json.h"
#include "core/manual_scheduler.h"
#include "display/button_input.h"
#include "display/display_root.h"
#include "display/display_texts.h"
#include "display/hid_keys.h"
#include "display/sdl_gamepads.h"
#include "platform/preferences.h"

using namespace zilofa;

namespace {

// X11 key codes (evdev + 8) of keys the tests press.
constexpr int xA = 38;
// The evdev code of L is 38, so 38 + 8 = 46; the right arrow is 106 + 8 = 114.
constexpr int xL = 46;
constexpr int xQ = 24;
constexpr int xSpace = 65;
constexpr int xRight = 114;
constexpr int xLeft = 113;

// Dereferences the optional unchecked, so it may only be given codes that hidFromX11 knows; 0, 8
// or 255 give nullopt and would be undefined behaviour here.
HidUsage usageOf(int x11) { return *hidFromX11(x11); }

// The usage stays optional, so a code without one still makes an input, only with no key in it.
KeyInput down(int x11, std::string text = "") { return {hidFromX11(x11), KeyAction::down, std::move(text)}; }
KeyInput up(int x11) { return {hidFromX11(x11), KeyAction::up, ""}; }
KeyInput repeat(int x11) { return {hidFromX11(x11), KeyAction::repeat, ""}; }

// A gamepad source driven by the test: button and stick call the listener at once, so the effects
// can be checked on the next line. There is room for one listener, and it must be set before the
// first event, since calling an empty std::function throws.
class RecordedPads final : public GamepadSource {
public:
    void setListener(std::function<void(const GamepadEvent&)> listener) override { m_listener = std::move(listener); }
    // The event is filled by position: the leading false marks a button, where stick passes true
    // for an axis.
    void button(const std::string& pad, const std::string& key, double value) { m_listener({false, key, pad, value}); }
    void tap(const std::string& pad, const std::string& key)
    {
        // The release has to follow, or the next tap of the same button would count as the first
        // one still held down.
        button(pad, key, 1);
        button(pad, key, 0);
    }
    void stick(const std::string& pad, double value) { m_listener({true, "leftThumbstickX", pad, value}); }

private:
    std::function<void(const GamepadEvent&)> m_listener;
};

// One ButtonInput with all it depends on, and lists of what it sends out. The preferences belong
// to the rig and not to the input, so calling make again acts as a restart of the program on the
// same stored bindings.
struct Rig {
    Rig()
    {
        // Moves the clock off its round start of 1'700'000'000'000, so a press in the tests is
        // stamped 1'700'000'000'123 and a time taken from anywhere else would show.
        clock.advance(123);
        make();
    }
    void make()
    {
        // The old handles go first, because the next line destroys the input they came from.
        subscriptions.clear();
        input = std::make_unique<ButtonInput>(clock, &pads, preferences);
        subscriptions.push_back(input->presses().subscribe([this](const TeamPress& p) { presses.push_back(p); }));
        subscriptions.push_back(input->choices().subscribe([this](const TeamChoice& c) { choices.push_back(c); }));
        subscriptions.push_back(input->listen([this] { ++notified; }));
    }
    // Team 1 on A, team 2 on L, through the first-run binding.
    void bindAandL()
    {
        input->startBinding();
        tap(xA, "a");
        tap(xL, "l");
        // Empties both lists, so that a test counts only what comes after the binding.
        presses.clear();
        choices.clear();
    }
    // Returns what the key-down said, that is whether the input used the key; the answer to the
    // release is dropped. The release itself matters, since without it a second down of the same
    // key is taken as still held.
    bool tap(int x11, std::string text = "")
    {
        const bool used = input->handleKey(down(x11, std::move(text)));
        input->handleKey(up(x11));
        return used;
    }
    std::vector<TeamId> pressedTeams() const
    {
        std::vector<TeamId> teams;
        for (const TeamPress& p : presses) teams.push_back(p.team);
        return teams;
    }

    // The clock, the preferences and the pads are handed to the input, so they stand before it
    // here and are destroyed after it.
    ManualScheduler clock;
    MemoryPreferences preferences;
    RecordedPads pads;
    std::unique_ptr<ButtonInput> input;
    std::vector<TeamPress> presses;
    std::vector<TeamChoice> choices;
    int notified = 0;
    // Declared last and so destroyed first, before the input and the lists that the callbacks
    // write to.
    std::vector<Subscription> subscriptions;
};

TEST(HidKeys, NativeScanCodesNameThePhysicalKey)
{
    struct Row {
        int x11;
        std::optional<HidUsage> usage;
    };
    // A usage holds the HID page in its high half and the key in its low half. X11 code 114, the
    // right arrow, is key 0x4F on keyboard page 7, hence 0x7004F. Codes that stand for no known
    // key, such as 8, 0 and 255, must give nullopt and not some default key.
    const Row rows[] = {
        {114, 0x7004F}, {113, 0x70050}, {111, 0x70052}, {116, 0x70051}, {38, 0x70004}, {24, 0x70014},
        {52, 0x7001D},  {10, 0x7001E},  {19, 0x70027},  {65, 0x7002C},  {36, 0x70028}, {104, 0x70058},
        {9, 0x70029},   {23, 0x7002B},  {67, 0x7003A},  {96, 0x70045},  {50, 0x700E1}, {62, 0x700E5},
        {37, 0x700E0},  {105, 0x700E4}, {64, 0x700E2},  {108, 0x700E6}, {133, 0x700E3}, {90, 0x70062},
        {8, std::nullopt}, {0, std::nullopt}, {255, std::nullopt},
    };
    for (const Row& row : rows) EXPECT_EQ(hidFromX11(row.x11), row.usage) << "x11 code " << row.x11;
}

TEST(HidKeys, TheSameKeyBindsTheSameUnderAnArabicLayout)
{
    // The key left of S types "ش" on an Arabic layout: the scan code, not the letter, names it.
    const QKeyEvent latin(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, xA, 0, 0, QStringLiteral("a"));
    // Qt reports a letter that has no Key_ constant by its Unicode value, so the key code here is
    // 0x0634 while the scan code stays 38.
    const QKeyEvent arabic(QEvent::KeyPress, 0x0634, Qt::NoModifier, xA, 0, 0, QString(QChar(0x0634)));
    EXPECT_EQ(hidFromKeyEvent(latin), 0x70004u);
    EXPECT_EQ(hidFromKeyEvent(arabic), hidFromKeyEvent(latin));
    // Without a scan code (a platform that gives none) the Qt key is the fallback.
    const QKeyEvent bare(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    EXPECT_EQ(hidFromKeyEvent(bare), hid::right);
    // The Qt key is a letter with no known place on the keyboard, so without a scan code there is
    // no usage to give.
    const QKeyEvent unknown(QEvent::KeyPress, 0x0634, Qt::NoModifier, 0, 0, 0, QString(QChar(0x0634)));
    EXPECT_EQ(hidFromKeyEvent(unknown), std::nullopt);

    // The last argument marks an auto-repeat, the one thing that sets this event apart from the
    // first press.
    const QKeyEvent held(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, xA, 0, 0, QStringLiteral("a"), true);
    const QKeyEvent released(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, xA, 0, 0, QStringLiteral("a"));
    EXPECT_EQ(keyInputFrom(latin).action, KeyAction::down);
    EXPECT_EQ(keyInputFrom(held).action, KeyAction::repeat);
    EXPECT_EQ(keyInputFrom(released).action, KeyAction::up);
    // U+0634 is the two bytes D8 B4 in UTF-8. The text follows the layout even though the usage
    // does not.
    EXPECT_EQ(keyInputFrom(arabic).text, "\xD8\xB4");
}

TEST(HidKeys, ModifiersEscapeTabAndFunctionKeysAreReserved)
{
    // In order: Escape, Tab, F1, F10, F11, F12, then the left and right Control, Shift, Alt and
    // Super keys.
    for (int x11 : {9, 23, 67, 76, 95, 96, 37, 105, 50, 62, 64, 108, 133, 134})
        EXPECT_TRUE(isReservedKey(usageOf(x11))) << "x11 code " << x11;
    // Code 36 is Enter and 22 is Backspace; both can be bound, just like letters, Space and the
    // arrows.
    for (int x11 : {xA, xSpace, xRight, 36, 22})
        EXPECT_FALSE(isReservedKey(usageOf(x11))) << "x11 code " << x11;
}

TEST(ButtonId, WireForms)
{
    struct Row {
        const char* wire;
        std::optional<ButtonId> button;
    };
    // Usages are stored in decimal: 0x7004F is 7 * 65536 + 79 = 458831. A key form must be digits
    // right to its end. A pad form is split at its first two colons only, so the button name may
    // hold colons or be empty, but the second colon has to be there.
    const Row rows[] = {
        {"key:458831", ButtonId{KeyButton{0x7004F}}},
        {"key:4", ButtonId{KeyButton{4}}},
        {"key:abc", std::nullopt},
        {"key:12x", std::nullopt},
        {"key:", std::nullopt},
        {"key:-5", std::nullopt},
        {"key:1:2", std::nullopt},
        {"key", std::nullopt},
        {"pad:0300-1:a", ButtonId{PadButton{"0300-1", "a"}}},
        {"pad:p:name:with:colons", ButtonId{PadButton{"p", "name:with:colons"}}},
        {"pad:p:", ButtonId{PadButton{"p", ""}}},
        {"pad:p", std::nullopt},
        {"mouse:1", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ButtonId::fromWire(row.wire), row.button) << row.wire;
        if (row.button && std::string(row.wire) != "key:4") {
            EXPECT_EQ(row.button->wire(), row.wire);
        }
    }
}

TEST(KeyLabels, ArrowsWordsAndTypedText)
{
    EXPECT_EQ(keyLabel(hid::left, ""), display_text::kArrowLeft);
    EXPECT_EQ(keyLabel(hid::right, ""), display_text::kArrowRight);
    EXPECT_EQ(keyLabel(hid::up, ""), display_text::kArrowUp);
    EXPECT_EQ(keyLabel(hid::down, ""), display_text::kArrowDown);
    // Space and Enter are named by their usage, because the text they type is a blank or a control
    // character that would show nothing.
    EXPECT_EQ(keyLabel(hid::space, " "), "Space");
    EXPECT_EQ(keyLabel(hid::enter, "\r"), "Enter");
    EXPECT_EQ(keyLabel(hid::keypadEnter, "\r"), "Enter");
    // Other keys are labelled with what they typed, in upper case. The Arabic letter has no upper
    // case and stays as it is, so one usage can carry different labels.
    EXPECT_EQ(keyLabel(0x70004, "a"), "A");
    EXPECT_EQ(keyLabel(0x70004, "\xD8\xB4"), "\xD8\xB4");
    // A control character or no text at all leaves nothing to print, so the label falls back to a
    // question mark.
    EXPECT_EQ(keyLabel(0x7002A, "\b"), "?");
    EXPECT_EQ(keyLabel(0x7004A, ""), "?");
}

TEST(ButtonInput, AHeldKeyPressesOnceAndEachNewPressAgain)
{
    Rig rig;
    rig.bindAandL();
    EXPECT_TRUE(rig.input->handleKey(down(xA)));
    // A repeat presses nothing but still counts as used, so a held team key does not go on to the
    // window.
    EXPECT_TRUE(rig.input->handleKey(repeat(xA)));
    EXPECT_TRUE(rig.input->handleKey(down(xA))); // a second down without an up: still held
    EXPECT_EQ(rig.presses.size(), 1u);
    rig.input->handleKey(up(xA));
    rig.clock.advance(40);
    rig.input->handleKey(down(xA));
    ASSERT_EQ(rig.presses.size(), 2u);
    // A press carries the clock's time at its key-down: 123 ms past the start for the first, and
    // 123 + 40 = 163 for the second. The repeat and the extra down in between leave no entry.
    EXPECT_EQ(rig.presses[0], (TeamPress{1'700'000'000'123, TeamId::team1}));
    EXPECT_EQ(rig.presses[1], (TeamPress{1'700'000'000'163, TeamId::team1}));
    rig.tap(xL);
    EXPECT_EQ(rig.pressedTeams(), (std::vector<TeamId>{TeamId::team1, TeamId::team1, TeamId::team2}));
}

TEST(ButtonInput, TheSharedArrowsChooseForBothTeams)
{
    Rig rig;
    rig.bindAandL();
    EXPECT_TRUE(rig.tap(xRight));
    EXPECT_TRUE(rig.tap(xLeft));
    // Right and left are the default choice keys of both teams, so each tap sends two choices,
    // team 1's first: two taps make four. Right means play and left means pass.
    ASSERT_EQ(rig.choices.size(), 4u);
    EXPECT_EQ(rig.choices[0].team, TeamId::team1);
    EXPECT_TRUE(rig.choices[0].play);
    EXPECT_EQ(rig.choices[1].team, TeamId::team2);
    EXPECT_TRUE(rig.choices[1].play);
    EXPECT_FALSE(rig.choices[2].play);
    EXPECT_FALSE(rig.choices[3].play);
    EXPECT_TRUE(rig.presses.empty());
    // A key nobody uses is left to the window.
    EXPECT_FALSE(rig.tap(xQ));
    EXPECT_TRUE(rig.presses.empty());
}

TEST(ButtonInput, FirstRunBindingRefusesTeamOnesButtonToTeamTwo)
{
    Rig rig;
    rig.input->startBinding();
    EXPECT_EQ(rig.input->bindingTeam(), TeamId::team1);
    EXPECT_TRUE(rig.tap(xA, "a"));
    EXPECT_EQ(rig.input->bindingTeam(), TeamId::team2);
    EXPECT_FALSE(rig.preferences.contains(ButtonInput::controlsKey)); // saved only when both are bound
    // A refused key is still reported as used, and the binding stays with team 2 until a free
    // button comes.
    EXPECT_TRUE(rig.tap(xA, "a"));
    EXPECT_EQ(rig.input->bindingError(), display_text::kTakenError);
    EXPECT_EQ(rig.input->bindingTeam(), TeamId::team2);
    EXPECT_TRUE(rig.presses.empty()); // binding presses nothing
    EXPECT_TRUE(rig.tap(xL, "l"));
    EXPECT_EQ(rig.input->bindingTeam(), std::nullopt);
    EXPECT_EQ(rig.input->bindingError(), std::nullopt);
    // X11 codes 38 and 46 give the usages 0x70004 and 0x7000F; the bindings hold the physical
    // keys, and the typed letters live on only as labels.
    const std::map<TeamId, ButtonId> bound{{TeamId::team1, ButtonId{KeyButton{0x70004}}},
                                           {TeamId::team2, ButtonId{KeyButton{0x7000F}}}};
    EXPECT_EQ(rig.input->bindings(), bound);
    EXPECT_EQ(rig.input->labelOf(TeamId::team1, KeySlot::buzz), "A");
    EXPECT_TRUE(rig.preferences.contains(ButtonInput::controlsKey));
}

TEST(ButtonInput, FirstRunBindingRefusesAButtonOfTeamOnesGamepad)
{
    Rig rig;
    rig.input->startBinding();
    rig.pads.tap("pad-1", "a");
    EXPECT_EQ(rig.input->padOf(TeamId::team1), "pad-1");
    // A different button, yet refused: a pad belongs to one team as a whole, since its other
    // buttons buzz for that team too.
    rig.pads.tap("pad-1", "b");
    EXPECT_EQ(rig.input->bindingError(), display_text::kTakenError);
    EXPECT_EQ(rig.input->bindingTeam(), TeamId::team2);
    rig.pads.tap("pad-2", "x");
    EXPECT_EQ(rig.input->padOf(TeamId::team2), "pad-2");
    // A pad button has no key label, so the buzz slot's label is empty and not a question mark.
    EXPECT_EQ(rig.input->labelOf(TeamId::team2, KeySlot::buzz), "");
}

TEST(ButtonInput, ReservedKeysNeitherBindNorPressNorAreUsed)
{
    Rig rig;
    rig.input->startBinding();
    // False means the key is left to the window, and the binding goes on waiting for team 1 as if
    // nothing had been pressed.
    for (int x11 : {9, 23, 67, 96, 50, 62, 37, 64, 133}) EXPECT_FALSE(rig.tap(x11)) << "x11 code " << x11;
    EXPECT_EQ(rig.input->bindingTeam(), TeamId::team1);
    EXPECT_TRUE(rig.input->bindings().empty());
    // A key-down without a usage, as an unmapped code gives, must be turned away before anything
    // looks at its key.
    EXPECT_FALSE(rig.input->handleKey(KeyInput{std::nullopt, KeyAction::down, ""}));
}

TEST(ButtonInput, AGamepadTeamIgnoresItsKeysAndPressesWithEveryButtonButTheDirections)
{
    Rig rig;
    rig.input->startBinding();
    rig.pads.tap("pad-1", "a");
    rig.tap(xL);
    rig.presses.clear();

    EXPECT_FALSE(rig.tap(xA)); // team 1's old key means nothing now
    for (const char* button : {"a", "b", "start", "leftShoulder"}) rig.pads.tap("pad-1", button);
    rig.pads.tap("pad-1", "dpadUp");
    rig.pads.tap("pad-1", "dpadDown");
    rig.pads.tap("pad-9", "a"); // nobody's pad
    // The four come from a, b, start and leftShoulder. Up and down on the pad's cross press
    // nothing, and pad-9 belongs to no team.
    EXPECT_EQ(rig.pressedTeams(), std::vector<TeamId>(4, TeamId::team1));

    rig.pads.tap("pad-1", "dpadRight");
    rig.pads.tap("pad-1", "dpadLeft");
    ASSERT_EQ(rig.choices.size(), 2u);
    // On a pad, right on the cross is play and left is pass, and they choose for the pad's own
    // team only, unlike the shared arrows.
    EXPECT_EQ(rig.choices[0], (TeamChoice{rig.clock.now(), true, TeamId::team1}));
    EXPECT_EQ(rig.choices[1], (TeamChoice{rig.clock.now(), false, TeamId::team1}));

    // The arrows now choose for team 2 alone.
    rig.choices.clear();
    rig.tap(xRight);
    ASSERT_EQ(rig.choices.size(), 1u);
    EXPECT_EQ(rig.choices[0].team, TeamId::team2);

    // A pad button held down presses once; values of half or less are releases.
    rig.presses.clear();
    // 0.9 presses, 1.0 is the same press still held, 0.5 releases, and 0.8 presses anew: two
    // presses in all.
    rig.pads.button("pad-1", "a", 0.9);
    rig.pads.button("pad-1", "a", 1.0);
    rig.pads.button("pad-1", "a", 0.5);
    rig.pads.button("pad-1", "a", 0.8);
    EXPECT_EQ(rig.presses.size(), 2u);
}

TEST(ButtonInput, TheStickMustComeBackBeforeTheSameFlickCountsAgain)
{
    Rig rig;
    rig.input->startBinding();
    rig.pads.tap("pad-1", "a");
    // Team 2 has to be bound as well, since the first-run binding stays open until both teams are
    // and sends no choices meanwhile.
    rig.pads.tap("pad-2", "a");
    struct Step {
        double value;
        std::optional<bool> choice; // for team 1, when one is sent
    };
    // A push counts beyond 0.6, and the same side counts again only after the stick has been
    // inside 0.3. So 0.7 plays, 0.9 and 0.8 do nothing, 0.2 frees the side and 0.65 plays again.
    // The opposite side needs no way back: -0.7 passes at once. After 0.0, -0.61 passes again,
    // while 0.6 is exactly on the limit and does not count.
    const Step steps[] = {
        {0.7, true},  {0.5, {}},   {0.9, {}},    {0.35, {}},   {0.8, {}}, // never back inside 0.3
        {0.2, {}},    {0.65, true}, {-0.7, false}, {-0.4, {}}, {0.0, {}}, {-0.61, false}, {0.6, {}},
    };
    for (const Step& step : steps) {
        rig.choices.clear();
        rig.pads.stick("pad-1", step.value);
        if (step.choice) {
            ASSERT_EQ(rig.choices.size(), 1u) << step.value;
            EXPECT_EQ(rig.choices[0].play, *step.choice) << step.value;
            EXPECT_EQ(rig.choices[0].team, TeamId::team1);
        } else {
            EXPECT_TRUE(rig.choices.empty()) << step.value;
        }
    }
}

TEST(ButtonInput, RebindingASlotRefusesKeysThatWouldClash)
{
    struct Row {
        const char* name;
        TeamId team;
        KeySlot slot;
        int x11;
        bool refused;
    };
    // The teams start on A and L with the arrows for both. A choice key may not be either team's
    // buzz key or the same team's other direction, and a buzz key may not be a choice key of
    // either team. Two teams sharing one arrow is no clash, as the defaults show.
    const Row rows[] = {
        {"right on own buzz", TeamId::team1, KeySlot::right, xA, true},
        {"right on the other's buzz", TeamId::team1, KeySlot::right, xL, true},
        {"right on own left", TeamId::team1, KeySlot::right, xLeft, true},
        {"left on own right", TeamId::team2, KeySlot::left, xRight, true},
        {"left on own buzz", TeamId::team2, KeySlot::left, xL, true},
        {"buzz on the other's buzz", TeamId::team1, KeySlot::buzz, xL, true},
        {"buzz on own left", TeamId::team1, KeySlot::buzz, xLeft, true},
        {"buzz on the other's right", TeamId::team2, KeySlot::buzz, xRight, true},
        {"right on a free key", TeamId::team1, KeySlot::right, xQ, false},
        {"buzz on a free key", TeamId::team2, KeySlot::buzz, xSpace, false},
        {"left on the up arrow", TeamId::team1, KeySlot::left, 111, false},
    };
    for (const Row& row : rows) {
        Rig rig;
        rig.bindAandL();
        rig.input->captureKey(row.team, row.slot);
        // The captured key is used up whether it is accepted or refused, and it neither buzzes nor
        // chooses.
        EXPECT_TRUE(rig.tap(row.x11)) << row.name;
        EXPECT_TRUE(rig.presses.empty() && rig.choices.empty()) << row.name;
        if (row.refused) {
            EXPECT_EQ(rig.input->bindingError(), display_text::kTakenError) << row.name;
            // After a refusal the capture stays open, so the next key is tried for the same slot.
            EXPECT_EQ(rig.input->capture(), (Capture{row.team, row.slot})) << row.name;
        } else {
            EXPECT_EQ(rig.input->bindingError(), std::nullopt) << row.name;
            EXPECT_EQ(rig.input->capture(), std::nullopt) << row.name;
            const TeamBinding& b = rig.input->binding(row.team);
            const KeyButton key{usageOf(row.x11)};
            // The buzz slot can hold a key or a pad button, while left and right hold plain keys
            // and are wrapped to compare alike. The buzz is set in each row, because bindAandL
            // bound both teams.
            const ButtonId bound = row.slot == KeySlot::buzz ? *b.buzz
                                   : row.slot == KeySlot::left ? ButtonId{b.left}
                                                               : ButtonId{b.right};
            EXPECT_EQ(bound, ButtonId{key}) << row.name;
        }
    }
}

TEST(ButtonInput, TheOtherTeamsKeysDoNotCountWhileItPlaysOnAGamepad)
{
    Rig rig;
    rig.input->startBinding();
    rig.tap(xA);
    rig.pads.tap("pad-2", "a");
    rig.input->captureKey(TeamId::team1, KeySlot::buzz);
    rig.tap(xSpace);
    EXPECT_EQ(rig.input->binding(TeamId::team1).buzz, ButtonId{KeyButton{hid::space}});
}

TEST(ButtonInput, BindingTheBuzzKeyOfAGamepadTeamTakesItBackToTheKeyboard)
{
    Rig rig;
    rig.input->startBinding();
    rig.pads.tap("pad-1", "a");
    rig.tap(xL);
    rig.input->captureKey(TeamId::team1, KeySlot::buzz);
    rig.tap(xQ, "q");
    EXPECT_EQ(rig.input->padOf(TeamId::team1), std::nullopt);
    EXPECT_EQ(rig.input->labelOf(TeamId::team1, KeySlot::buzz), "Q");
    rig.presses.clear();
    rig.pads.tap("pad-1", "a");
    rig.tap(xQ);
    // The tap on pad-1 came first and added nothing: binding Q let go of the pad, so the single
    // press is the one from Q.
    EXPECT_EQ(rig.pressedTeams(), std::vector<TeamId>{TeamId::team1});
}

TEST(ButtonInput, ClaimingAGamepadTheOtherTeamHoldsIsRefusedAndTheCaptureWaitsOn)
{
    Rig rig;
    rig.input->startBinding();
    rig.pads.tap("pad-1", "a");
    rig.tap(xL);
    rig.input->capturePad(TeamId::team2);
    rig.pads.tap("pad-1", "b");
    EXPECT_EQ(rig.input->bindingError(), display_text::kTakenError);
    // A capture without a slot is one that waits for a gamepad; with a slot it waits for a key.
    EXPECT_EQ(rig.input->capture(), (Capture{TeamId::team2, std::nullopt}));
    rig.pads.tap("pad-2", "y");
    EXPECT_EQ(rig.input->capture(), std::nullopt);
    EXPECT_EQ(rig.input->padOf(TeamId::team2), "pad-2");
    // The button that claimed the pad is also stored as the team's buzz button.
    EXPECT_EQ(rig.input->binding(TeamId::team2).buzz, (ButtonId{PadButton{"pad-2", "y"}}));

    // A capture of a pad takes no keys; keyboard captures take no pads.
    rig.input->capturePad(TeamId::team1);
    EXPECT_FALSE(rig.tap(xQ));
    rig.input->captureKey(TeamId::team1, KeySlot::left);
    rig.pads.tap("pad-3", "a");
    EXPECT_EQ(rig.input->capture(), (Capture{TeamId::team1, KeySlot::left}));
}

TEST(ButtonInput, UseKeyboardAndCancelCaptureChangeOnlyWhatIsSet)
{
    Rig rig;
    rig.bindAandL();
    const int before = rig.notified;
    rig.input->useKeyboard(TeamId::team1); // already on keys
    rig.input->cancelCapture();            // nothing to cancel
    // Calls that change nothing must not notify, or listeners would refresh for no reason.
    EXPECT_EQ(rig.notified, before);
    EXPECT_EQ(rig.input->binding(TeamId::team1).buzz, ButtonId{KeyButton{0x70004}});

    rig.input->capturePad(TeamId::team1);
    rig.pads.tap("pad-1", "a");
    rig.input->useKeyboard(TeamId::team1);
    EXPECT_EQ(rig.input->padOf(TeamId::team1), std::nullopt);
    // The pad's button replaced A in the buzz slot, and giving up the pad does not bring A back:
    // the team has no buzz until a key is bound.
    EXPECT_EQ(rig.input->binding(TeamId::team1).buzz, std::nullopt);
    // Teams without a buzz button are left out, so only team 2 is listed.
    EXPECT_EQ(rig.input->bindings().size(), 1u);

    rig.input->captureKey(TeamId::team2, KeySlot::right);
    rig.input->cancelCapture();
    EXPECT_EQ(rig.input->capture(), std::nullopt);
}

TEST(ButtonInputStore, BindingsComeBackAfterARestart)
{
    Rig rig;
    rig.input->startBinding();
    rig.tap(xSpace, " ");
    rig.pads.tap("03000000de28-1", "rightShoulder");
    rig.input->captureKey(TeamId::team1, KeySlot::left);
    rig.tap(xQ, "q");
    // Copies and not references, since make destroys the input they are read from.
    const TeamBinding team1 = rig.input->binding(TeamId::team1);
    const TeamBinding team2 = rig.input->binding(TeamId::team2);

    rig.make();
    EXPECT_EQ(rig.input->binding(TeamId::team1), team1);
    EXPECT_EQ(rig.input->binding(TeamId::team2), team2);
    EXPECT_EQ(rig.input->labelOf(TeamId::team1, KeySlot::buzz), "Space");
    EXPECT_EQ(rig.input->labelOf(TeamId::team1, KeySlot::left), "Q");

    const Json stored = Json::parse(*rig.preferences.getString(ButtonInput::controlsKey));
    // The keyboard page starts at 7 * 65536 = 458752, so 458796 is 0x7002C, Space, and 458772 is
    // 0x70014, Q. The right arrow is written too, although it was not changed from the default.
    EXPECT_EQ(stored["team1"]["buzz"], "key:458796");
    EXPECT_EQ(stored["team1"]["left"], "key:458772");
    EXPECT_EQ(stored["team1"]["right"], "key:458831");
    EXPECT_FALSE(stored["team1"].contains("pad"));
    EXPECT_EQ(stored["team2"]["buzz"], "pad:03000000de28-1:rightShoulder");
    EXPECT_EQ(stored["team2"]["pad"], "03000000de28-1");
    EXPECT_FALSE(rig.preferences.contains(ButtonInput::olderButtonsKey));
}

TEST(ButtonInputStore, TheOlderFormIsReadWhenTheNewOneIsMissing)
{
    Rig rig;
    // The older form maps a team straight to its buzz button, with no labels and no choice keys.
    // 458756 is 0x70004, the A key, and the entry for team3 must not disturb the other two.
    rig.preferences.setString(ButtonInput::olderButtonsKey,
                              R"({"team1":"key:458756","team2":"pad:g-1:x:y","team3":"key:1"})");
    // The rig has already built an input on empty preferences, so a new one is needed to read what
    // was just stored.
    rig.make();
    EXPECT_EQ(rig.input->binding(TeamId::team1).buzz, ButtonId{KeyButton{0x70004}});
    EXPECT_EQ(rig.input->padOf(TeamId::team1), std::nullopt);
    EXPECT_EQ(rig.input->binding(TeamId::team2).buzz, (ButtonId{PadButton{"g-1", "x:y"}}));
    EXPECT_EQ(rig.input->padOf(TeamId::team2), "g-1");
    // The older form says nothing of the choice keys, so they come from the defaults.
    EXPECT_EQ(rig.input->labelOf(TeamId::team2, KeySlot::right), display_text::kArrowRight);

    // The new form wins once it exists.
    rig.preferences.setString(ButtonInput::controlsKey, R"({"team1":{"buzz":"key:458767","buzzLabel":"L"}})");
    rig.make();
    EXPECT_EQ(rig.input->binding(TeamId::team1).buzz, ButtonId{KeyButton{0x7000F}});
    // The two forms are not merged: team 2 is missing from the new one, so it has no buzz although
    // the older entry still names one.
    EXPECT_EQ(rig.input->binding(TeamId::team2).buzz, std::nullopt);
}

TEST(ButtonInputStore, UnreadableOrOddStoredFormsFallBackToTheDefaults)
{
    struct Row {
        const char* stored;
        std::optional<ButtonId> team1Buzz;
        HidUsage team1Left;
        std::string team1LeftLabel;
    };
    const std::string arrow = display_text::kArrowLeft;
    // Each field falls back by itself. In the fifth row the number 5 is no buzz, yet left is read
    // as 0x70014 and, having no label, keeps the arrow's. A pad button is refused as a choice key,
    // and its label is dropped with it. A plain string for a team belongs to the older form and is
    // not read under the new key.
    const Row rows[] = {
        {"not json", std::nullopt, hid::left, arrow},
        {"[1,2]", std::nullopt, hid::left, arrow},
        {R"({"team1":"key:4"})", std::nullopt, hid::left, arrow},
        {R"({"team1":{"buzz":"key:x","left":"pad:p:a","leftLabel":"P"}})", std::nullopt, hid::left, arrow},
        {R"({"team1":{"buzz":5,"left":"key:458772"}})", std::nullopt, 0x70014, arrow},
        {R"({"team1":{"buzz":"key:4","left":"key:458772","leftLabel":"Q"}})", ButtonId{KeyButton{4}}, 0x70014,
         "Q"},
    };
    for (const Row& row : rows) {
        Rig rig;
        rig.preferences.setString(ButtonInput::controlsKey, row.stored);
        rig.make();
        const TeamBinding& b = rig.input->binding(TeamId::team1);
        EXPECT_EQ(b.buzz, row.team1Buzz) << row.stored;
        EXPECT_EQ(b.left.key, row.team1Left) << row.stored;
        EXPECT_EQ(b.leftLabel, row.team1LeftLabel) << row.stored;
        // None of the rows stores a right key, so the default must hold whatever happened to the
        // other fields.
        EXPECT_EQ(b.right.key, hid::right) << row.stored;
    }
}

} // namespace

namespace {

TEST(SdlGamepadNames, SdlsNamesBecomeTheNamesBindingsStore)
{
    struct Row {
        const char* sdl;
        std::optional<std::string> ours;
    };
    // Mostly a change of case and wording, with guide turning into home. An axis name gives
    // nullopt here and a button name gives nullopt for axes, so the two kinds cannot be mixed up.
    const Row buttons[] = {{"a", "a"},
                           {"dpleft", "dpadLeft"},
                           {"dpright", "dpadRight"},
                           {"dpup", "dpadUp"},
                           {"dpdown", "dpadDown"},
                           {"leftshoulder", "leftShoulder"},
                           {"guide", "home"},
                           {"leftx", std::nullopt},
                           {"", std::nullopt}};
    for (const Row& row : buttons) EXPECT_EQ(padButtonName(row.sdl), row.ours) << row.sdl;
    const Row axes[] = {{"leftx", "leftThumbstickX"}, {"righttrigger", "rightTrigger"}, {"a", std::nullopt}};
    for (const Row& row : axes) EXPECT_EQ(padAxisName(row.sdl), row.ours) << row.sdl;
    // The raw range has one step more below zero than above, yet both ends must come out as
    // exactly 1 and -1.
    EXPECT_DOUBLE_EQ(padAxisValue(32767), 1.0);
    EXPECT_DOUBLE_EQ(padAxisValue(-32768), -1.0);
    EXPECT_DOUBLE_EQ(padAxisValue(0), 0.0);
    // The stick's thresholds see SDL's values as the other sources': a push to 0.65 counts.
    EXPECT_GT(padAxisValue(21300), 0.6);
}

} // namespace
