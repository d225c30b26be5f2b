/*
 * Fills a registry with named pictures of the board and lobby components. A shot holds either a
 * factory that builds a widget tree or a function that paints directly for a time t. Most
 * factories start from sampleGame or the sample pages. Those that show a change build the earlier
 * state first and push the later one into the same widgets, just after showing or at a set moment,
 * so that the widgets' own animations run during the shot. Registering builds no widgets; that
 * happens when a factory is called.
 */
#include "ui/components/component_shots.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "core/scheduler.h"
#include "ui/arabic_numerals.h"
#include "ui/components/board_parts.h"
#include "ui/components/board_widgets.h"
#include "ui/components/component_samples.h"
#include "ui/components/join_qr.h"
#include "ui/components/join_qr_sheet.h"
#include "ui/components/last_chance_stage.h"
#include "ui/components/lobby_widgets.h"
#include "ui/components/shot_samples.h"
#include "ui/components/strike_flash.h"
#include "ui/kit/game_screen.h"
#include "ui/kit/kit_block.h"
#include "ui/motion/frame_ticker.h"
#include "ui/show/catch_up.h"
#include "ui/theme.h"

namespace zilofa {

using namespace shot_samples;

namespace {

const std::string kJoinUrl = "http://192.168.100.200:47215/";

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Wraps a plain builder as a shot. The stored factory ignores the number it is given, so a widget
// shot changes with time through its animations and timers, not through its builder. The builder
// is kept after this call returns and must not refer to the caller's locals.
Shot widgetShot(const QString& description, QSize size, std::function<QWidget*()> make)
{
    Shot shot;
    shot.description = description;
    shot.defaultSize = size;
    shot.widget = [make = std::move(make)](double) { return make(); };
    return shot;
}

// Runs once the shot's window is shown, before its time runs.
void afterShow(QWidget* widget, std::function<void()> then)
{
    // A zero timer waits for the event loop, so the callback comes after the code building the
    // widget has returned. The widget is the context object: if it is destroyed first, Qt drops
    // the call, and the child pointers held by the callback are not used.
    QTimer::singleShot(0, widget, std::move(then));
}

// Runs at a moment of the shot's own time.
void at(QWidget* widget, Millis ms, std::function<void()> then)
{
    // The timer handle has to last after this function returns, so it lives on the heap, and the
    // widget's destroyed signal deletes it whether or not the callback has run. The delay is
    // counted by uiScheduler rather than by a QTimer, which ties it to the shot's time.
    auto* timer = new Timer(uiScheduler().after(ms, std::move(then)));
    QObject::connect(widget, &QObject::destroyed, [timer] { delete timer; });
}

// Setting the layout makes the background the parent of the widgets already added to it. That is
// why the shot functions create them without a parent, and why deleting the page deletes them too.
QWidget* page(QLayout* layout)
{
    auto* background = new GameBackground;
    background->setLayout(layout);
    return background;
}

QVBoxLayout* column(int spacing = 14)
{
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(spacing);
    return layout;
}

// Needs a state with a current question, as sampleGame makes them. The answers are copied, so the
// result may outlive the state.
std::vector<Answer> answersOf(const GameState& state)
{
    return state.currentQuestion()->answers;
}

// ---- Board pieces ----

QWidget* timers()
{
    auto* grid = new QGridLayout;
    grid->setContentsMargins(18, 18, 18, 18);
    grid->setSpacing(16);
    // Seconds left, total and whether the clock runs. The last three are the special cases:
    // stopped at zero, a total of 0, and stopped midway at 12 of 20.
    const std::array<std::tuple<int, int, bool>, 6> clocks{
        {{15, 15, true}, {8, 10, true}, {3, 10, true}, {0, 10, false}, {7, 0, true}, {12, 20, false}}};
    int i = 0;
    for (const auto& [seconds, total, running] : clocks) {
        auto* pill = new BoardTimerPill;
        pill->setClock(seconds, total, running);
        // The index fills rows of three: clock 4 goes to row 1, column 1. The big pill then spans
        // row 2, and the empty row 3 takes the spare height.
        grid->addWidget(pill, i / 3, i % 3);
        ++i;
    }
    auto* big = new BoardTimerPill;
    big->setFixedSize(240, 135);
    big->setClock(5, 10, true);
    grid->addWidget(big, 2, 0, 1, 3, Qt::AlignHCenter);
    grid->setRowStretch(3, 1);
    return page(grid);
}

QWidget* strikes()
{
    auto* layout = column(18);
    const std::array<std::pair<int, int>, 4> rows{{{0, 3}, {1, 3}, {3, 3}, {2, 4}}};
    for (const auto& [lit, count] : rows) {
        auto* chips = new StrikeChips;
        chips->setStrikes(lit, count);
        layout->addWidget(chips, 0, Qt::AlignLeading);
    }
    // This one lights its second chip once shown: at t below 0.4 it is slamming in.
    auto* slamming = new StrikeChips;
    slamming->setStrikes(1, 3);
    layout->addWidget(slamming, 0, Qt::AlignLeading);
    layout->addStretch(1);
    QWidget* result = page(layout);
    // Built with two lit from the start, the row would have no change to animate.
    afterShow(result, [slamming] { slamming->setStrikes(2, 3); });
    return result;
}

QWidget* questions()
{
    auto* layout = column();
    layout->addWidget(new QuestionBlock(text(kLongestQuestion)));
    layout->addWidget(new QuestionBlock(text(kEightQuestion)));
    layout->addWidget(new QuestionBlock(text(kSevenQuestion)));
    layout->addStretch(1);
    return page(layout);
}

// Shows the slots alone, without a stage around them. With revealLater above 0 the view first gets
// options.revealed open answers and, once shown, the same list with more open: revealed 1 and
// revealLater 3 start with index 0 open, then open indexes 1 to 3. With 0 the list is set once. A
// frame, if given, sets the last-chance light directly and stays as it is.
QWidget* slotsShot(RowViewer viewer, SampleGameOptions options, int revealLater, int columns,
                   std::optional<LastChanceFrame> frame = std::nullopt)
{
    auto* layout = column();
    auto* slotsView = new BoardSlots;
    slotsView->setViewer(viewer);
    slotsView->setColumns(columns);
    const GameState before = sampleGame(options);
    slotsView->setAnswers(answersOf(before), "sample");
    slotsView->setJudgeEnabled(true);
    slotsView->setTapAction([](int) {});
    if (frame) slotsView->setLastChanceFrame(*frame);
    layout->addWidget(slotsView, 1);
    QWidget* result = page(layout);
    if (revealLater > 0) {
        // options is this function's own copy and the first game is already built from it, so
        // raising the count affects the second game alone.
        options.revealed += revealLater;
        const GameState after = sampleGame(options);
        afterShow(result, [slotsView, after] { slotsView->setAnswers(answersOf(after), "sample"); });
    }
    return result;
}

QWidget* buttons()
{
    auto* layout = column(16);
    // The four flags are mark, enabled, pressed and patterned, in that order: the second row is
    // the wrong button disabled, the fourth the answer button held down. Disabled rows get an
    // action as well, so they differ from the others by the flag and not by a missing action.
    const auto add = [&](const char* label, QRgb colour, QRgb textColour, bool mark, bool enabled, bool pressed,
                         bool patterned) {
        auto* button = new BoardButton;
        button->setFixedHeight(70);
        button->setColour(QColor(colour));
        button->setLabel(text(label), QColor(textColour), mark);
        button->setEnabledLook(enabled);
        button->setPressedLook(pressed);
        button->setPatterned(patterned);
        button->setAction([] {});
        layout->addWidget(button);
    };
    add(kWrong, kit::pink, kit::cream, true, true, false, false);
    add(kWrong, kit::pink, kit::cream, true, false, false, false);
    add(kAnswer, kit::team1, kit::cream, false, true, false, true);
    add(kAnswering, kit::team1, kit::cream, false, true, true, true);
    add(kRevealRest, kit::lime, kit::ink, false, false, false, false);
    layout->addStretch(1);
    return page(layout);
}

QWidget* turnCards()
{
    auto* layout = column(14);
    const GameState state = sampleGame({});
    const auto add = [&](std::optional<Player> player, std::optional<TeamId> team, const QString& idle, bool me) {
        auto* card = new TurnCard;
        card->setFixedHeight(70);
        card->setTurn(std::move(player), team, idle, me);
        layout->addWidget(card);
    };
    // A reference into state, which has to live until the versus text below has been made from it.
    // The lookups are dereferenced unchecked, which holds because the default four players a team
    // include p1, p2, p13 and p14.
    const Player& longName = *state.player("p1");
    add(longName, TeamId::team1, {}, false);
    add(*state.player("p14"), TeamId::team2, {}, false);
    add(*state.player("p2"), TeamId::team1, {}, true);
    // Without a player the card is given an idle text: here a line made from the names of both
    // teams' first players, with team 2 set, and below it the round-over text with no team either.
    add(std::nullopt, TeamId::team2,
        tr(QString::fromUtf8(kVersus), {QString::fromStdString(longName.name), QString::fromStdString(state.player("p13")->name)}),
        false);
    add(std::nullopt, std::nullopt, text(kRoundOver), false);
    layout->addStretch(1);
    return page(layout);
}

// ---- Whole board pages ----

struct BoardShot {
    // The registry fills this struct with designated initialisers, which C++ requires in
    // declaration order, so moving a field breaks those calls.
    RowViewer viewer = RowViewer::host;
    SampleGameOptions game;
    // Added to game.revealed once the board is shown; 0 leaves the answers as they are.
    int revealLater = 0;
    // Adds one strike and one wrong tick together once the board is shown, as StrikeFlash is given
    // both counts.
    bool strikeLater = false;
    std::optional<std::string> ownId;
};

// Builds the board from the first game and, if something is to change, sends the second through
// setState to the same widget. Building it from the second game at once would leave its parts no
// earlier values to move from. In the host shot, strikes and wrongTicks both go from 1 to 2 while
// the question and the players stay the same.
QWidget* boardPage(BoardShot shot)
{
    auto* board = new SampleBoardPage(sampleGame(shot.game), shot.viewer, shot.ownId);
    if (shot.revealLater > 0 || shot.strikeLater) {
        SampleGameOptions later = shot.game;
        later.revealed += shot.revealLater;
        if (shot.strikeLater) {
            ++later.strikes;
            ++later.wrongTicks;
        }
        const GameState after = sampleGame(later);
        afterShow(board, [board, after] { board->setState(after); });
    }
    return board;
}

// A steal after three strikes with answers 0 to 2 open, so p13 is on turn. A landing uses index 6,
// the seventh answer, which is still closed here; a miss leaves the index empty. With revealed at
// 7 or more the landing row would be open beforehand.
GameState lastChanceGame(bool lands)
{
    SampleGameOptions options;
    options.revealed = 3;
    options.phase = RoundPhase::steal;
    options.strikes = 3;
    GameState state = sampleGame(options);
    state.lastChance = LastChance{state.answerTurn, lands ? std::optional(6) : std::nullopt};
    // SampleBoardPage hands the timer the opposite of this flag, so the clock stands still during
    // the show.
    state.clockPaused = true;
    return state;
}

// The viewer is p14, a teammate of p13 who is on turn, so the answer button has its disabled look.
// Without exits the board keeps the last-chance state for the whole shot; with it, a round-end
// state without the last chance follows when the show is over.
QWidget* lastChance(bool lands, bool exits)
{
    const GameState state = lastChanceGame(lands);
    auto* board = new SampleBoardPage(state, RowViewer::player, std::string("p14"));
    if (exits) {
        GameState after = state;
        after.lastChance.reset();
        after.phase = RoundPhase::roundEnd;
        // After a landing, the row it stopped on is open in the next state; after a miss it stays
        // closed.
        if (lands) after.questions[0].answers[6].revealed = true;
        // The show's length is in microseconds and the timer wants milliseconds: 4,785,000 becomes
        // 4785, the 4.785 s named in the shot's description.
        at(board, static_cast<Millis>(lastChanceMicros(lands) / 1000), [board, after] { board->setState(after); });
    }
    return board;
}

// A board built while its view catches up: the scan shows as already over.
QWidget* lastChanceCaughtUp()
{
    const GameState state = lastChanceGame(true);
    // CatchUp calls this builder itself and passes the parent, so the builder holds its own copy
    // of the state rather than a reference to a local that ends with this function. The step from
    // epoch 0 to 1 below stands for the view catching up.
    auto* catchUp = new CatchUp(0, [state](QWidget* parent) {
        auto* board = new SampleBoardPage(state, RowViewer::player, std::string("p14"), nullptr, parent);
        return board;
    });
    catchUp->setEpoch(1);
    return catchUp;
}

// ---- Lobby ----

QWidget* tickets()
{
    auto* layout = column(18);
    auto* withStub = new RoomTicket(text(kLongRoom), arDigits(QStringLiteral("00276")), [] {});
    withStub->setFixedHeight(132);
    layout->addWidget(withStub);
    auto* plain = new RoomTicket(text(kPlayerNames[1]), arDigits(QStringLiteral("65535")));
    plain->setFixedHeight(132);
    layout->addWidget(plain);
    // The dash stands where the code would be. The escape sits in a narrow string, so it has to go
    // through fromUtf8 to become one character.
    auto* noCode = new RoomTicket(text(kLongRoom), QString::fromUtf8("\u2014"), [] {});
    noCode->setFixedHeight(132);
    layout->addWidget(noCode);
    layout->addStretch(1);
    return page(layout);
}

QWidget* tags()
{
    auto* layout = column(12);
    const GameState state = sampleGame({.playersPerTeam = 4});
    const auto add = [&](const char* id, bool me, bool kick, bool tap) {
        // The lambdas are wrapped in std::function because a bare lambda and nullptr have no
        // common type for the conditional. For p1 this gives a kick action and an empty tap
        // action.
        auto* tag = new PlayerTag(*state.player(id), me, kick ? std::function<void()>([] {}) : nullptr,
                                  tap ? std::function<void()>([] {}) : nullptr);
        layout->addWidget(tag, 0, Qt::AlignLeading);
    };
    add("p1", false, true, false);  // the longest name, with a kick strip
    add("p2", true, false, false);  // oneself
    add("p3", false, true, false);  // away: the avatar is faded
    add("p13", false, false, true); // a tag that opens actions
    add("p14", true, true, false);
    layout->addStretch(1);
    return page(layout);
}

QWidget* panels()
{
    auto* layout = column(18);
    const GameState state = sampleGame({.playersPerTeam = 4});
    // The two panels differ in the callbacks they are given: the empty one has join alone, the
    // other has add, tap and reorder but neither join nor kick.
    TeamPanelOptions empty;
    empty.team = TeamId::team2;
    empty.teamName = text(kLongTeam2);
    empty.onJoin = [] {};
    layout->addWidget(new TeamPanel(empty));
    TeamPanelOptions mine;
    mine.team = TeamId::team1;
    mine.teamName = text(kLongTeam1);
    for (const Player* player : state.playersOf(TeamId::team1)) mine.players.push_back(*player);
    mine.ownId = "p2";
    mine.mine = true;
    mine.onAdd = [] {};
    mine.onTap = [](const Player&) {};
    mine.onReorder = [](const std::vector<std::string>&) {};
    layout->addWidget(new TeamPanel(mine));
    layout->addStretch(1);
    return page(layout);
}

QWidget* footers()
{
    auto* layout = column(18);
    layout->addWidget(new LobbyRoomName(text(kLongRoom)), 0, Qt::AlignHCenter);
    layout->addWidget(new LobbyFooter(text(kNeedPlayers), QColor(kit::warningPink), new LobbyWaiting));
    layout->addWidget(new LobbyFooter(text(kUnbalanced), QColor(kit::yellow), new LobbyWaiting));
    layout->addStretch(1);
    return page(layout);
}

// The game is a temporary that ends with this statement, so the page must not keep references into
// it. perTeam may go up to 12, where the ids of the two teams still do not meet.
QWidget* lobby(SampleLobbyKind kind, int perTeam, std::optional<std::string> ownId = std::nullopt)
{
    return sampleLobbyPage(sampleGame({.playersPerTeam = perTeam, .matchStarted = false}), kind, kJoinUrl, ownId);
}

// A host lobby with team 1's second tag picked up and held over its fifth.
QWidget* lobbyDragging(int perTeam)
{
    QWidget* result = lobby(SampleLobbyKind::host, perTeam);
    // Has to wait until the window is shown, because the drag uses the slots' laid-out sizes and
    // screen positions. p2 and p5 must both exist, so perTeam has to be at least 5; the callers
    // pass 12.
    afterShow(result, [result] {
        auto* wrap = result->findChild<TeamPanel*>(QStringLiteral("team-team1"))->wrap();
        QWidget* from = wrap->slotOf("p2");
        QWidget* over = wrap->slotOf("p5");
        // Picks the tag up at 40% of its width and half its height: a slot of 100 by 40 gives the
        // point (40, 20). beginDrag gets this point both in screen coordinates and in the slot's
        // own.
        const QPointF grab(from->width() * 0.4, from->height() / 2.0);
        wrap->beginDrag("p2", from->mapToGlobal(grab), grab);
        wrap->moveDrag(over->mapToGlobal(QPointF(over->width() / 2.0, over->height() / 2.0)));
        // Ends 14 to the right of and 10 below the middle of p5's slot. No call here ends the
        // drag, so the tag stays in the air for the picture.
        wrap->moveDrag(over->mapToGlobal(QPointF(over->width() / 2.0 + 14, over->height() / 2.0 + 10)));
    });
    return result;
}

QWidget* codes()
{
    auto* grid = new QGridLayout;
    grid->setContentsMargins(18, 18, 18, 18);
    grid->setSpacing(16);
    const std::array<int, 3> sides{228, 160, 100};
    for (std::size_t i = 0; i < sides.size(); ++i) {
        auto* code = new JoinQr(kJoinUrl);
        code->setFixedSize(sides[i], sides[i]);
        // The first code takes row 0 across both columns. The other two share row 1: i = 1 goes to
        // column 0 and i = 2 to column 1.
        grid->addWidget(code, i == 0 ? 0 : 1, i == 0 ? 0 : static_cast<int>(i) - 1, 1, i == 0 ? 2 : 1,
                        Qt::AlignCenter);
    }
    grid->setRowStretch(2, 1);
    return page(grid);
}

// The sheet opens over a lobby that is already shown. For the closing shot it is dismissed 1000 ms
// after opening, and the timer is tied to the sheet, so its handle is deleted along with it.
QWidget* sheet(bool closing)
{
    QWidget* result = lobby(SampleLobbyKind::host, 4);
    afterShow(result, [result, closing] {
        JoinQrSheet* opened = JoinQrSheet::open(result, kJoinUrl);
        if (closing) at(opened, 1000, [opened] { opened->dismiss(); });
    });
    return result;
}

// Painted shots have no GameBackground widget behind them, so they call this first; called later,
// it would cover what they have drawn.
void stage(QPainter& painter, QSizeF size)
{
    GameBackground::paintBackground(painter, QRectF(QPointF(0, 0), size), 0);
}

} // namespace

// Stores a description, a size and a function under each name. The lambdas capture nothing, so
// they can be called after this function has returned.
void registerComponentShots(ShotRegistry& registry)
{
    const QSize phone(430, 932);
    const QSize tv(1280, 720); // the television's design size; render with --scale 1.5 for 1920x1080

    registry.add(QStringLiteral("board-timer"),
                 widgetShot(QStringLiteral("BoardTimerPill: green, yellow, pink (bobbing), zero, no total"),
                            {430, 330}, timers));
    registry.add(QStringLiteral("board-strikes"),
                 widgetShot(QStringLiteral("StrikeChips 0-3 of 3, 2 of 4, and a chip slamming in (t < 0.4)"),
                            {430, 380}, strikes));
    registry.add(QStringLiteral("board-question"),
                 widgetShot(QStringLiteral("QuestionBlock with the banks' longest question"), {430, 520}, questions));
    registry.add(QStringLiteral("board-slots-host"),
                 widgetShot(QStringLiteral("Host rows: the longest answers, 3 revealed"), {430, 640}, [] {
                     return slotsShot(RowViewer::host,
                                      {.answers = kLongestAnswers, .revealed = 3}, 0, 1);
                 }));
    registry.add(QStringLiteral("board-slots-host-lit"),
                 widgetShot(QStringLiteral("Host rows under the last-chance light: lit and trail"), {430, 640}, [] {
                     return slotsShot(RowViewer::host, {.answers = kLongestAnswers, .revealed = 2}, 0, 1,
                                      LastChanceFrame{5, 4, std::nullopt});
                 }));
    registry.add(QStringLiteral("board-slots-player"),
                 widgetShot(QStringLiteral("Player rows, 7 answers: 3 more flip open from t 0, 0.12 s apart"),
                            {430, 640}, [] {
                                return slotsShot(RowViewer::player,
                                                 {.question = kSevenQuestion, .answers = kSevenAnswers, .revealed = 1},
                                                 3, 1);
                            }));
    registry.add(QStringLiteral("board-slots-player-8"),
                 widgetShot(QStringLiteral("Player rows, the longest answers all open, one landed on"), {430, 640},
                            [] {
                                return slotsShot(RowViewer::player, {.answers = kLongestAnswers, .revealed = 7}, 0, 1,
                                                 LastChanceFrame{7, std::nullopt, 0.12});
                            }));
    registry.add(QStringLiteral("board-slots-five"),
                 widgetShot(QStringLiteral("Five answers show eight rows, three empty"), {430, 640}, [] {
                     return slotsShot(RowViewer::player,
                                      {.answers = std::span(kEightAnswers).first(5), .revealed = 2}, 0, 1);
                 }));
    registry.add(QStringLiteral("board-slots-tv"),
                 widgetShot(QStringLiteral("Two columns of the longest answers (television size)"), tv, [] {
                     return slotsShot(RowViewer::player, {.answers = kLongestAnswers, .revealed = 4}, 2, 2);
                 }));
    registry.add(QStringLiteral("board-buttons"),
                 widgetShot(QStringLiteral("BoardButton: wrong, disabled, answer, held, reveal the rest"),
                            {430, 470}, buttons));
    registry.add(QStringLiteral("board-turn"),
                 widgetShot(QStringLiteral("TurnCard: team 1, team 2, my turn, idle"), {430, 430}, turnCards));

    registry.add(QStringLiteral("board-host"),
                 widgetShot(QStringLiteral("Host board: longest answers, a strike flashing from t 0"), phone, [] {
                     return boardPage({.viewer = RowViewer::host,
                                       .game = {.question = kLongestQuestion, .answers = kLongestAnswers,
                                                .revealed = 3, .strikes = 1, .wrongTicks = 1},
                                       .strikeLater = true,
                                       .ownId = std::nullopt});
                 }));
    registry.add(QStringLiteral("board-host-wide"),
                 widgetShot(QStringLiteral("Host board on a wide screen"), tv, [] {
                     return boardPage({.viewer = RowViewer::host,
                                       .game = {.question = kLongestQuestion, .answers = kLongestAnswers,
                                                .revealed = 3, .strikes = 2, .answerSecondsLeft = 4},
                                       .revealLater = 0,
                                       .strikeLater = false,
                                       .ownId = std::nullopt});
                 }));
    // sampleGame puts p2 on turn in the default play phase, so this viewer gets the enabled answer
    // button. The open answers go from 2 to 5.
    registry.add(QStringLiteral("board-player"),
                 widgetShot(QStringLiteral("Player board, my turn: 3 answers flip open from t 0"), phone, [] {
                     return boardPage({.viewer = RowViewer::player,
                                       .game = {.revealed = 2, .strikes = 1, .answerSecondsLeft = 12},
                                       .revealLater = 3,
                                       .ownId = std::string("p2")});
                 }));
    // In the face-off phase sampleGame sets no turn player and opens the buzzers, so the turn card
    // has no player to show.
    registry.add(QStringLiteral("board-player-faceoff"),
                 widgetShot(QStringLiteral("Player board in the face-off, seven answers, nobody on turn"), phone, [] {
                     return boardPage({.viewer = RowViewer::player,
                                       .game = {.question = kSevenQuestion, .answers = kSevenAnswers,
                                                .phase = RoundPhase::faceOff, .answerSecondsLeft = 0},
                                       .ownId = std::string("p5")});
                 }));

    // Painted directly: the empty braces leave the widget factory unset, and the function after
    // them is given t. Dividing by the flash's length turns seconds into progress, so t = 0.6 of
    // 1.2 s gives 0.5.
    registry.add(QStringLiteral("strike-flash"),
                 {QStringLiteral("StrikeFlash, phone sizes, at t of its 1.2 s"), phone, {},
                  [](QPainter& p, QSizeF size, double t) {
                      stage(p, size);
                      paintStrikeFlash(p, QRectF(QPointF(0, 0), size), t / kStrikeFlashSeconds, FlashSize::small);
                  }});
    registry.add(QStringLiteral("strike-flash-tv"),
                 {QStringLiteral("StrikeFlash, television sizes (1920x1080), at t of its 1.2 s"), {1920, 1080}, {},
                  [](QPainter& p, QSizeF size, double t) {
                      stage(p, size);
                      paintStrikeFlash(p, QRectF(QPointF(0, 0), size), t / kStrikeFlashSeconds, FlashSize::large);
                  }});

    registry.add(QStringLiteral("last-chance"),
                 widgetShot(QStringLiteral("Last chance landing on answer 7 at t (the show lasts 4.785 s)"), phone,
                            [] { return lastChance(true, false); }));
    registry.add(QStringLiteral("last-chance-miss"),
                 widgetShot(QStringLiteral("Last chance running out at t (4.685 s)"), phone,
                            [] { return lastChance(false, false); }));
    // Uses the same landing as the shots above, but sends the round-end state when the show is
    // over, which is what makes the board shrink back.
    registry.add(QStringLiteral("last-chance-exit"),
                 widgetShot(QStringLiteral("Last chance ending at 4.785 s: the board shrinks back by 5.165 s"), phone,
                            [] { return lastChance(true, true); }));
    registry.add(QStringLiteral("last-chance-tv"),
                 widgetShot(QStringLiteral("Last chance on a wide board (television size)"), tv,
                            [] { return lastChance(true, false); }));
    registry.add(QStringLiteral("last-chance-caught-up"),
                 widgetShot(QStringLiteral("Last chance on a board rebuilt while catching up: already landed"),
                            phone, lastChanceCaughtUp));

    registry.add(QStringLiteral("lobby-ticket"),
                 widgetShot(QStringLiteral("RoomTicket with QR stub, without, and without a code"), {430, 480},
                            tickets));
    registry.add(QStringLiteral("lobby-tags"),
                 widgetShot(QStringLiteral("PlayerTag: longest name with kick, me, away, tappable"), {430, 330}, tags));
    registry.add(QStringLiteral("lobby-panels"),
                 widgetShot(QStringLiteral("TeamPanel: empty with join, mine with add"), {430, 560}, panels));
    registry.add(QStringLiteral("lobby-footer"),
                 widgetShot(QStringLiteral("LobbyRoomName, LobbyFooter messages, LobbyWaiting"), {430, 330}, footers));
    registry.add(QStringLiteral("lobby-host"), widgetShot(QStringLiteral("Host lobby, 4 players a team"), phone,
                                                          [] { return lobby(SampleLobbyKind::host, 4); }));
    registry.add(QStringLiteral("lobby-host-12"), widgetShot(QStringLiteral("Host lobby, 12 players a team"), phone,
                                                             [] { return lobby(SampleLobbyKind::host, 12); }));
    registry.add(QStringLiteral("lobby-host-wide"),
                 widgetShot(QStringLiteral("Host lobby on a wide screen, 12 players a team"), tv,
                            [] { return lobby(SampleLobbyKind::host, 12); }));
    registry.add(QStringLiteral("lobby-player"),
                 widgetShot(QStringLiteral("Player lobby, 4 players a team"), phone,
                            [] { return lobby(SampleLobbyKind::player, 4, std::string("p2")); }));
    registry.add(QStringLiteral("lobby-player-wide"),
                 widgetShot(QStringLiteral("Player lobby on a wide screen, 12 players a team"), tv,
                            [] { return lobby(SampleLobbyKind::player, 12, std::string("p2")); }));
    registry.add(QStringLiteral("lobby-drag"),
                 widgetShot(QStringLiteral("A tag dragged over another in a 12-a-team host lobby"), phone,
                            [] { return lobbyDragging(12); }));
    registry.add(QStringLiteral("lobby-drag-wide"),
                 widgetShot(QStringLiteral("A tag dragged on a wide screen"), tv, [] { return lobbyDragging(12); }));

    registry.add(QStringLiteral("join-qr"),
                 widgetShot(QStringLiteral("JoinQr at 228, 160 and 100"), {430, 440}, codes));
    registry.add(QStringLiteral("join-qr-sheet"),
                 widgetShot(QStringLiteral("JoinQrSheet opening over the lobby (open at t 0.8)"), phone,
                            [] { return sheet(false); }));
    registry.add(QStringLiteral("join-qr-sheet-closing"),
                 widgetShot(QStringLiteral("JoinQrSheet closing from t 1.0 (gone at 1.53)"), phone,
                            [] { return sheet(true); }));
    registry.add(QStringLiteral("join-qr-tv"),
                 {QStringLiteral("The code on a 400 cream card at 348, as the television lobby shows it"),
                  {1920, 1080}, {}, [](QPainter& p, QSizeF size, double) {
                      stage(p, size);
                      // At 1920x1080 the centre is (960, 540), so the card starts at (760, 340).
                      // The code starts 174, half of 348, before the centre at (786, 366), which
                      // leaves 26 of cream on each side.
                      const QRectF card(size.width() / 2 - 200, size.height() / 2 - 200, 400, 400);
                      kitBlock(p, card, QColor(kit::cream), 36, {6, 10});
                      paintQr(p, QRectF(card.center() - QPointF(174, 174), QSizeF(348, 348)), qrMatrix(kJoinUrl), 2,
                              QColor(kit::cream));
                  }});
}

} // namespace zilofa
