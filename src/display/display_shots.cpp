/*
 * Registers the display's sample screens under string names, so that each can be built from fixed
 * data without a network, a host or real input. Each entry pairs a description and a common size
 * with a builder that returns a new widget. The builders get their data from a few helpers that
 * fill in a room, a lobby, a game state or a button input. Where a shot has to change while it is
 * shown, its builder also schedules a delayed update on the shared UI scheduler.
 */
#include "display/display_shots.h"

#include <memory>

#include "display/button_input.h"
#include "display/display_game_view.h"
#include "display/display_screens.h"
#include "display/display_texts.h"
#include "network/ipv4.h"
#include "network/messages.h"
#include "platform/preferences.h"
#include "ui/components/component_samples.h"
#include "ui/motion/frame_ticker.h"
#include "ui/shot_registry.h"

namespace zilofa {

namespace {

Room sampleRoom(const char* name, const char* address)
{
    Room room;
    room.name = name;
    // The parse result is dereferenced without a check, so the address must be a literal that
    // parses.
    room.address = *Ipv4::parse(address);
    room.bigScreen = true;
    return room;
}

// Samples both teams at the larger of the two sizes and then trims each to its own limit. For 4
// and 3 the sample is asked for 4 per team, and the fourth player of team 2 is dropped. A limit of
// 0 empties a team.
GameState lobbyState(int team1, int team2)
{
    SampleGameOptions options;
    options.matchStarted = false;
    options.playersPerTeam = std::max(team1, team2);
    GameState state = sampleGame(options);
    std::vector<Player> kept;
    int count[2] = {0, 0};
    for (const Player& p : state.players) {
        // The reference picks the counter of the player's team, and anyone not in team 1 counts
        // for team 2. The counter rises for dropped players too, so the first players of each team
        // are kept, in their original order.
        int& n = count[p.teamId == TeamId::team1 ? 0 : 1];
        if (n < (p.teamId == TeamId::team1 ? team1 : team2)) kept.push_back(p);
        ++n;
    }
    state.players = kept;
    // Set after sampling, so it replaces whatever phase the sample carried.
    state.phase = RoundPhase::faceOff;
    return state;
}

// Builds a sample state for one phase, with the given number of open answers and strikes. Callers
// that need more, such as scores or a last chance, set it on the returned copy, which has already
// been masked.
GameState gameState(RoundPhase phase, int revealed, int strikes = 0)
{
    SampleGameOptions options;
    options.phase = phase;
    options.revealed = revealed;
    options.strikes = strikes;
    GameState state = sampleGame(options);
    if (phase == RoundPhase::playOrPass) {
        state.faceOffWinner = TeamId::team1;
        state.choiceSecondsLeft = 3;
    }
    // Masking comes last, so it works on the finished state, and the board gets what players may
    // see.
    return state.maskedForPlayers();
}

// The button input of the options shots lives as long as the tool.
ButtonInput& shotButtons(bool capturing)
{
    // The preferences are declared before the input because statics are destroyed in reverse
    // order, so they outlive every input that was given them.
    static MemoryPreferences preferences;
    static std::unique_ptr<ButtonInput> input;
    // Each call builds a new input and destroys the previous one, so a reference returned earlier
    // is valid only until the next call.
    input = std::make_unique<ButtonInput>(uiScheduler(), nullptr, preferences);
    input->startBinding();
    input->handleKey({hid::space, KeyAction::down, " "});
    // Letter usages run in alphabetical order from 0x70004, so q, 16 places after a, is 0x70014.
    input->handleKey({0x70004 + ('q' - 'a'), KeyAction::down, "q"});
    if (capturing) input->captureKey(TeamId::team2, KeySlot::left);
    input->capturePad(TeamId::team1);
    // With capturing set, the key capture is the last request made. Without it, the last request
    // is the one for team 1's gamepad.
    if (capturing) input->captureKey(TeamId::team2, KeySlot::left);
    return *input;
}

} // namespace

// The builders capture nothing and ignore their double argument, so each call starts from fresh
// sample data. They return a parentless widget and keep no ownership, so the caller has to manage
// its lifetime.
void registerDisplayShots(ShotRegistry& registry)
{
    const QSize wide(1920, 1080);
    registry.add(QStringLiteral("display-search"),
                 {QStringLiteral("Display: looking for a room, stalled, with a refusal"),
                  wide,
                  [](double) -> QWidget* {
                      SearchInputs inputs;
                      // The stall and the refusal are set together while the room list stays
                      // empty, so one shot covers both messages.
                      inputs.stalled = true;
                      inputs.rejection = std::string(rejection::roomForBigScreen);
                      return new DisplaySearchScreen(inputs, {}, {});
                  },
                  {}});
    registry.add(QStringLiteral("display-search-rooms"),
                 {QStringLiteral("Display: two rooms found"),
                  wide,
                  [](double) -> QWidget* {
                      SearchInputs inputs;
                      // The second room borrows a long team name, so both rows are laid out with
                      // long text.
                      inputs.rooms = {sampleRoom(shot_samples::kLongRoom, "192.168.1.20"),
                                      sampleRoom(shot_samples::kLongTeam1, "192.168.1.31")};
                      return new DisplaySearchScreen(inputs, {}, {});
                  },
                  {}});
    registry.add(QStringLiteral("display-search-many"),
                 {QStringLiteral("Display: seven rooms, the column scrolled to its end"),
                  wide,
                  [](double) -> QWidget* {
                      SearchInputs inputs;
                      const char* addresses[] = {"192.168.1.20", "192.168.1.21", "192.168.1.22",
                                                 "192.168.1.23", "192.168.1.24", "192.168.1.25",
                                                 "192.168.1.26"};
                      // Starts false, so the first, third, fifth and seventh rooms get the long
                      // team name and the three between them the long room name.
                      bool longName = false;
                      for (const char* address : addresses) {
                          inputs.rooms.push_back(sampleRoom(
                              longName ? shot_samples::kLongRoom : shot_samples::kLongTeam1, address));
                          longName = !longName;
                      }
                      auto* screen = new DisplaySearchScreen(inputs, {}, {});
                      // The screen starts unscrolled, so one step of the whole scroll range takes
                      // it to the end. The range has to be asked of the built screen, since it
                      // depends on the rooms.
                      screen->scrollBy(screen->maxScroll());
                      return screen;
                  },
                  {}});
    registry.add(QStringLiteral("display-search-code"),
                 {QStringLiteral("Display: the room code dialog with three digits"),
                  wide,
                  [](double) -> QWidget* {
                      auto* screen = new DisplaySearchScreen({}, {}, {});
                      // The dialog has to be open before the text is typed, so that the digits go
                      // to it. They are passed as text, which keeps the leading zero.
                      screen->openCodeDialog();
                      screen->typeText(QStringLiteral("042"));
                      return screen;
                  },
                  {}});
    registry.add(QStringLiteral("display-lobby"),
                 {QStringLiteral("Display lobby: 4 and 3 players, team 2 testing its button, t 0..2"),
                  wide,
                  [](double) -> QWidget* {
                      LobbyInputs inputs;
                      inputs.state = lobbyState(4, 3);
                      inputs.flashing = {TeamId::team2};
                      inputs.joinUrl = "http://192.168.1.20:47215/";
                      inputs.roomName = shot_samples::kLongRoom;
                      // The code is a string, since a number would lose its leading zero.
                      inputs.roomCode = "04213";
                      return new DisplayLobbyScreen(inputs, {});
                  },
                  {}});
    registry.add(QStringLiteral("display-lobby-seven"),
                 {QStringLiteral("Display lobby: 7 players in team 1 (9 seats), nobody in team 2"),
                  wide,
                  [](double) -> QWidget* {
                      LobbyInputs inputs;
                      // Seven players are sampled per team, and the limit of 0 then removes all of
                      // team 2.
                      inputs.state = lobbyState(7, 0);
                      inputs.joinUrl = "http://192.168.1.20:47215/";
                      inputs.roomCode = "04213";
                      return new DisplayLobbyScreen(inputs, {});
                  },
                  {}});
    registry.add(QStringLiteral("display-bind"),
                 {QStringLiteral("Display: team 2 binding, refused a taken button"),
                  wide,
                  [](double) -> QWidget* {
                      // Uses the shared text constant, so the shot shows the wording the display
                      // really uses.
                      return new DisplayBindScreen(TeamId::team2, std::string(display_text::kTakenError),
                                                   false);
                  },
                  {}});
    // Calling shotButtons with false leaves the gamepad request for team 1 as the last one, which
    // is the waiting state shown here.
    registry.add(QStringLiteral("display-options"),
                 {QStringLiteral("Display options: team 1 waiting for a gamepad, team 2 on keys"),
                  wide,
                  [](double) -> QWidget* { return new DisplaySettingsScreen(shotButtons(false), {}); },
                  {}});
    // Calling shotButtons with true ends on a capture for team 2's left slot, and left is the side
    // that passes.
    registry.add(QStringLiteral("display-options-capture"),
                 {QStringLiteral("Display options: team 2's pass key being captured"),
                  wide,
                  [](double) -> QWidget* { return new DisplaySettingsScreen(shotButtons(true), {}); },
                  {}});
    registry.add(QStringLiteral("display-board"),
                 {QStringLiteral("Display board: play, 3 answers open, one strike, t 0..3"),
                  wide,
                  [](double) -> QWidget* { return new TvBoard(gameState(RoundPhase::play, 3, 1)); },
                  {}});
    registry.add(QStringLiteral("display-board-faceoff"),
                 {QStringLiteral("Display board: face-off, nobody buzzed yet"),
                  wide,
                  [](double) -> QWidget* { return new TvBoard(gameState(RoundPhase::faceOff, 0)); },
                  {}});
    registry.add(QStringLiteral("display-board-reveal"),
                 {QStringLiteral("Display board: two answers revealed at t 1.5, flipping in"),
                  wide,
                  [](double) -> QWidget* {
                      // The board starts with two answers open, and the state with four is
                      // prepared now, so the callback only has to hand it over.
                      auto* board = new TvBoard(gameState(RoundPhase::play, 2));
                      auto next = std::make_shared<GameState>(gameState(RoundPhase::play, 4));
                      static Timer later;
                      // The static keeps the timer handle alive after the builder returns. The
                      // callback holds a plain pointer, so the board must still exist when it runs
                      // 1500 ms later.
                      later = uiScheduler().after(1500, [board, next] { board->setState(*next); });
                      return board;
                  },
                  {}});
    registry.add(QStringLiteral("display-board-last-chance"),
                 {QStringLiteral("Display board: a last chance scanning the hidden answers, t 0..5"),
                  wide,
                  [](double) -> QWidget* {
                      GameState state = gameState(RoundPhase::steal, 3, 3);
                      // Added to the state after masking, so it reaches the board exactly as
                      // written here.
                      state.lastChance = LastChance{1, 5};
                      return new TvBoard(state);
                  },
                  {}});
    // The empty optional means that no choice has been made yet.
    registry.add(QStringLiteral("display-play-or-pass"),
                 {QStringLiteral("Display: play or pass while the team decides, t 0..3"),
                  wide,
                  [](double) -> QWidget* { return new TvPlayOrPass(0.6, std::nullopt, {}); },
                  {}});
    registry.add(QStringLiteral("display-pass-chosen"),
                 {QStringLiteral("Display: the team passed at t 1.5"),
                  wide,
                  [](double) -> QWidget* {
                      auto* screen = new TvPlayOrPass(0.6, std::nullopt, {});
                      static Timer later;
                      // After 1500 ms false replaces the empty optional, which turns the undecided
                      // screen into a pass. The screen must still exist then, as it is held by a
                      // plain pointer.
                      later = uiScheduler().after(1500, [screen] { screen->setInputs(0, false); });
                      return screen;
                  },
                  {}});
    registry.add(QStringLiteral("display-final"),
                 {QStringLiteral("Display game view: the game is over, t 0..15"),
                  wide,
                  [](double) -> QWidget* {
                      GameState state = gameState(RoundPhase::gameOver, 8);
                      // The flag is separate from the phase, so both have to be set for a finished
                      // game.
                      state.gameOver = true;
                      // The totals differ, 240 against 180, so the shot shows a winner and not a
                      // tie.
                      state.teams[TeamId::team1].score = 240;
                      state.teams[TeamId::team2].score = 180;
                      return new DisplayGameView(state, {}, nullptr);
                  },
                  {}});
}

} // namespace zilofa
