/*
 * Builds a fixed sample game from a few options and shows it on a board page or a lobby page made
 * of the components. sampleGame turns the options into a complete GameState; a SampleBoardPage
 * pushes such a state through setState into its parts and can be given a changed one later, while
 * sampleLobbyPage reads a state once and returns a finished page. Buttons and taps get empty
 * actions, so using these pages changes no game.
 */
#include "ui/components/component_samples.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "ui/arabic_numerals.h"
#include "ui/components/board_widgets.h"
#include "ui/components/component_texts.h"
#include "ui/components/host_board_state.h"
#include "ui/components/join_qr_sheet.h"
#include "ui/components/last_chance_stage.h"
#include "ui/components/lobby_widgets.h"
#include "ui/components/strike_flash.h"
#include "ui/kit/game_button.h"
#include "ui/kit/game_screen.h"
#include "ui/responsive.h"
#include "ui/theme.h"

namespace zilofa {

using namespace shot_samples;

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

// The same options give the same game: ids, names and avatars are worked out from the seat. Ids
// are fixed by side, so team 1 starts at p1 and team 2 at p13 however few players there are, and
// callers count on this when they ask for p2 or p14. Up to 12 players a team keep their ids apart;
// a 13th on team 1 would be p13 again.
GameState sampleGame(const SampleGameOptions& options)
{
    Question question;
    question.id = "sample";
    question.text = options.question;
    question.category = "lang";
    int index = 0;
    for (const shot_samples::SampleAnswer& sample : options.answers) {
        Answer answer;
        answer.text = sample.text;
        answer.points = sample.points;
        // Opens answers from the top: with revealed at 3, indexes 0, 1 and 2 are open and the rest
        // closed. A count past the end opens them all.
        answer.revealed = index++ < options.revealed;
        question.answers.push_back(answer);
    }
    std::map<TeamId, TeamState> teams{{TeamId::team1, {TeamId::team1, options.team1, 140, true}},
                                      {TeamId::team2, {TeamId::team2, options.team2, 95, true}}};
    GameState state({question, question}, teams);
    for (int side = 0; side < 2; ++side) {
        for (int seat = 1; seat <= options.playersPerTeam; ++seat) {
            // Team 2's second seat gives n = 1 * 12 + 2 - 1 = 13, so its id is p14 and its avatar
            // numbers are 65 % 16 = 1, 91 % 31 = 29 and 143 % 34 = 7.
            const int n = side * 12 + seat - 1;
            Player player;
            player.id = "p" + std::to_string(n + 1);
            player.name = shot_samples::kPlayerNames[static_cast<std::size_t>(n % 24)];
            player.teamId = side == 0 ? TeamId::team1 : TeamId::team2;
            player.seat = seat;
            player.connected = seat != 3;
            player.avatar = Avatar{(n * 5) % 16, (n * 7) % 31, (n * 11) % 34};
            state.players.push_back(player);
        }
    }
    state.phase = options.phase;
    state.buzzState = options.phase == RoundPhase::faceOff ? BuzzState::open : BuzzState::closed;
    state.strikes = options.strikes;
    state.wrongTicks = options.wrongTicks;
    state.controllingTeam = TeamId::team1;
    state.faceOffTeam = TeamId::team1;
    state.faceOffWinner = TeamId::team1;
    // In other phases, or without players, no turn player is set here. A steal puts team 2's first
    // player on turn, since team 1 is the controlling team; p2 exists from two players a team up.
    if (options.playersPerTeam > 0
        && (options.phase == RoundPhase::play || options.phase == RoundPhase::steal))
        state.turnPlayerId = options.phase == RoundPhase::steal ? "p13" : "p2";
    state.answerSecondsLeft = options.answerSecondsLeft;
    state.matchStarted = options.matchStarted;
    return state;
}

SampleBoardPage::SampleBoardPage(const GameState& state, RowViewer viewer, std::optional<std::string> ownId,
                                 GameFeedbackScope* feedback, QWidget* parent)
    : QWidget(parent)
    , m_viewer(viewer)
    , m_ownId(std::move(ownId))
    , m_state(state)
{
    setObjectName(QStringLiteral("sample-board"));
    m_slots = new BoardSlots;
    m_slots->setViewer(viewer);
    BoardSlots* slotsView = m_slots;
    // Lays the page out around the box it is passed and fills m_top, m_button and m_turn on the
    // way. m_question is set for a host and stays null for a player, which is how setState knows
    // to skip the question.
    const auto buildPage = [this, viewer](QWidget* box) {
        auto* page = new GameBackground;
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(14, 12, 14, 12);
        column->setSpacing(12);
        m_top = new BoardTopBar;
        column->addWidget(m_top);
        if (viewer == RowViewer::host) {
            auto* question = new QuestionBlock;
            m_question = question;
            column->addWidget(question);
        }
        column->addWidget(box, 1);
        auto* strip = new QWidget;
        auto* row = new QHBoxLayout(strip);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        auto* button = new BoardButton;
        button->setFixedHeight(70);
        m_button = button;
        m_turn = new TurnCard;
        m_turn->setFixedHeight(70);
        row->addWidget(button, 2);
        row->addWidget(m_turn, 3);
        column->addWidget(strip);
        return page;
    };
    // The slots must exist before the stage, which is given them, and setState must come after it,
    // since it uses the pointers that buildPage fills.
    m_stage = new LastChanceStage(
        state, m_slots, [slotsView](const LastChanceFrame& frame) { slotsView->setLastChanceFrame(frame); },
        buildPage, feedback, this);
    // Created after the stage as its sibling, so Qt stacks it on top and the flash is drawn over
    // the board.
    m_flash = new StrikeFlash(FlashSize::small, this);
    setState(state);
}

void SampleBoardPage::setState(const GameState& state)
{
    m_state = state;
    const Question* question = state.currentQuestion();
    const BoardClock clock = boardClock(state);
    m_top->setValues(clock.seconds, clock.total, !state.clockPaused, state.strikes, state.strikesToSteal());
    if (auto* block = static_cast<QuestionBlock*>(m_question)) block->setText(QString::fromStdString(question->text));
    m_slots->setAnswers(question ? question->answers : std::vector<Answer>{}, question ? question->id : std::string());
    m_slots->setJudgeEnabled(canJudge(state));
    m_slots->setTapAction([](int) {});
    m_stage->setState(state);
    m_flash->setCounts(state.strikes, state.wrongTicks);

    auto* button = static_cast<BoardButton*>(m_button);
    const Player* turn = whoseTurn(state);
    if (m_viewer == RowViewer::host) {
        button->setColour(QColor(kit::pink));
        button->setLabel(text(kWrong), QColor(kit::cream), true);
        button->setEnabledLook(canJudge(state));
        button->setAction([] {});
    } else {
        // True when somebody is on turn and the ids match. With p2 on turn, a page for p2 gets the
        // enabled look and an action, while one for p14 gets the disabled look and an empty
        // function.
        const bool mine = turn && m_ownId && turn->id == *m_ownId;
        button->setColour(QColor(kit::team1));
        button->setPatterned(true);
        button->setLabel(text(kAnswer), QColor(kit::cream));
        button->setEnabledLook(mine);
        button->setAction(mine ? std::function<void()>([] {}) : std::function<void()>());
    }
    const std::optional<TeamId> team = turn ? std::optional(turn->teamId) : state.activeTeam();
    m_turn->setTurn(turn ? std::optional(*turn) : std::nullopt, team, text(kWaiting),
                    turn && m_ownId && turn->id == *m_ownId);
}

// No layout manages the stage and the flash, so both are stretched over the whole page by hand.
// The number of slot columns is chosen again from the new size.
void SampleBoardPage::resizeEvent(QResizeEvent* event)
{
    m_stage->setGeometry(QRect(QPoint(0, 0), event->size()));
    m_flash->setGeometry(QRect(QPoint(0, 0), event->size()));
    m_slots->setColumns(isWideScreen(QSizeF(event->size())) ? 2 : 1);
}

// The panels are given copies of the players, not pointers into the state, so a caller may pass a
// temporary game.
QWidget* sampleLobbyPage(const GameState& state, SampleLobbyKind kind, const std::string& joinUrl,
                         std::optional<std::string> ownId)
{
    const bool host = kind == SampleLobbyKind::host;
    std::vector<QWidget*> panels;
    std::optional<TeamId> ownTeam;
    if (ownId)
        if (const Player* me = state.player(*ownId)) ownTeam = me->teamId;
    for (TeamId team : allTeams) {
        TeamPanelOptions options;
        options.team = team;
        options.teamName = QString::fromStdString(state.teams.at(team).name);
        for (const Player* player : state.playersOf(team)) options.players.push_back(*player);
        options.ownId = ownId;
        // ownTeam is empty without an own id or when the id is not in the game. An empty optional
        // equals no team, so no panel is then marked as one's own.
        options.mine = ownTeam == team;
        if (host) {
            options.onKick = [](const Player&) {};
            options.onReorder = [](const std::vector<std::string>&) {};
        } else {
            options.onJoin = [] {};
        }
        panels.push_back(new TeamPanel(options));
    }
    LobbyScaffoldOptions options;
    options.title = text(host ? kLobbyTitle : kChooseTeam);
    options.onBack = [] {};
    options.panels = panels;
    if (host) {
        auto* ticket = new RoomTicket(text(kLongRoom), arDigits(QStringLiteral("00276")), [] {});
        options.headerExtra = ticket;
        auto* start = new GameButton(text(kStartGame), [] {});
        start->setObjectName(QStringLiteral("lobby-start"));
        start->setSize(GameButtonSize::large);
        start->setFullWidth(true);
        options.footer = new LobbyFooter({}, QColor(kit::yellow), start);
    } else {
        options.headerExtra = new LobbyRoomName(text(kLongRoom));
        options.footer = new LobbyFooter(text(kUnbalanced), QColor(kit::yellow), new LobbyWaiting);
    }
    (void)joinUrl;
    return new LobbyScaffold(options);
}

} // namespace zilofa
