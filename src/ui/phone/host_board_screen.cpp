/*
 * Draws the board the host judges a round from, and the screen around it that listens to the host
 * controller. When the controller notifies, refresh() copies its shown state into m_shown and
 * passes that to the board, the transitions, the cues and the countdown. HostBoardView::setState
 * derives from it what is visible, what looks enabled and what a press does. Presses go straight
 * to the controller and change nothing here; the board moves on when a later state arrives. The
 * widgets must be built before the first refresh(), which uses them unchecked.
 */
#include "ui/phone/host_board_screen.h"

#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "app/host_controller.h"
#include "feedback/game_cues.h"
#include "ui/arabic_numerals.h"
#include "ui/components/board_widgets.h"
#include "ui/components/host_board_state.h"
#include "ui/components/last_chance_stage.h"
#include "ui/components/strike_flash.h"
#include "ui/kit/game_dialog.h"
#include "ui/kit/game_screen.h"
#include "ui/kit/game_toast.h"
#include "ui/motion/frame_ticker.h"
#include "ui/phone/phone_texts.h"
#include "ui/responsive.h"
#include "ui/show/catch_up.h"
#include "ui/show/round_transitions.h"
#include "ui/theme.h"

namespace zilofa {

using namespace phone_texts;

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A plain ink page: before the match, on the scoreboard and at game over.
class InkCover : public QWidget {
public:
    explicit InkCover(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("board-ink"));
    }

protected:
    // Fills the whole rectangle, so while the cover is raised neither the stage nor the strike
    // flash under it shows through.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(kit::ink)); }
};

// Words for the turn card that do not depend on whose turn it is. Both names appear only in the
// faceOff phase with both podium players present; faceOffSecond, or a missing player, falls back
// to the general face-off text.
QString idleText(const GameState& state)
{
    switch (state.phase) {
    case RoundPhase::faceOff:
    case RoundPhase::faceOffSecond: {
        const Player* one = state.podiumPlayer(TeamId::team1);
        const Player* two = state.podiumPlayer(TeamId::team2);
        if (state.phase == RoundPhase::faceOff && one && two) return zilofa::tr(text(kVersus), {one->name, two->name});
        return text(kFaceOff);
    }
    case RoundPhase::playOrPass: return text(kPlayOrPass);
    case RoundPhase::roundEnd: return text(kRoundOver);
    default: return QStringLiteral("—");
    }
}

} // namespace

// The slots are made first because both the stage and its frame callback need them. The top bar,
// the question and the strip's controls get their values only when buildPage runs, and setState
// uses them without a null check, so the stage has to call buildPage before the first setState.
HostBoardView::HostBoardView(AppScope& scope, QWidget* parent)
    : QWidget(parent)
    , m_scope(scope)
{
    setObjectName(QStringLiteral("host-board"));
    m_slots = new BoardSlots;
    m_slots->setViewer(RowViewer::host);
    // Both the permission and the turn are read from m_state at the moment of the tap, so a tap is
    // checked against the latest state. Before the first setState, m_hasState keeps taps from
    // judging a default state.
    m_slots->setTapAction([this](int index) {
        if (m_hasState && canJudge(m_state)) m_scope.host.judgeCorrect(index, m_state.answerTurn);
    });
    BoardSlots* slotsView = m_slots;
    const auto buildPage = [this](QWidget* box) {
        auto* page = new GameBackground;
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(14, 12, 14, 12);
        column->setSpacing(12);
        m_top = new BoardTopBar;
        column->addWidget(m_top);
        m_question = new QuestionBlock;
        m_question->setObjectName(QStringLiteral("board-question"));
        column->addWidget(m_question);
        column->addWidget(box, 1);
        // All five controls share this row, and setState shows two of them at a time. The layout
        // divides the width by the stretch of the visible ones: the first button and the turn card
        // (2 and 3) take about two and three fifths, while play and pass (1 and 1) take half each.
        auto* strip = new QWidget;
        strip->setObjectName(QStringLiteral("board-strip"));
        auto* row = new QHBoxLayout(strip);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        const auto button = [](const char* key) {
            auto* made = new BoardButton;
            made->setObjectName(QString::fromLatin1(key));
            made->setFixedHeight(70);
            return made;
        };
        m_first = button("board-wrong");
        m_change = button("board-change");
        m_change->setColour(QColor(kit::yellow));
        m_change->setLabel(text(kChangeQuestion), QColor(kit::ink));
        m_change->setAction([this] { m_scope.host.changeQuestion(); });
        m_play = button("board-play");
        m_play->setColour(QColor(kit::lime));
        m_play->setLabel(text(kPlay), QColor(kit::ink));
        m_play->setAction([this] { m_scope.host.choosePlay(true); });
        m_pass = button("board-pass");
        m_pass->setColour(QColor(0xFFFF8A9B));
        m_pass->setLabel(text(kPass), QColor(kit::ink));
        m_pass->setAction([this] { m_scope.host.choosePlay(false); });
        m_turn = new TurnCard;
        m_turn->setObjectName(QStringLiteral("board-turn"));
        m_turn->setFixedHeight(70);
        row->addWidget(m_first, 2);
        row->addWidget(m_change, 3);
        row->addWidget(m_turn, 3);
        row->addWidget(m_play, 1);
        row->addWidget(m_pass, 1);
        column->addWidget(strip);
        return page;
    };
    // The stage starts from an empty state; the real one reaches it through setState.
    m_stage = new LastChanceStage(
        GameState{}, m_slots, [slotsView](const LastChanceFrame& frame) { slotsView->setLastChanceFrame(frame); },
        buildPage, m_scope.feedback, this);
    // The flash and the cover are siblings of the stage made after it, so they stack above it.
    // Creating them earlier would put the stage on top.
    m_flash = new StrikeFlash(FlashSize::small, this);
    m_cover = new InkCover(this);
}

// Sets every part of the board again from the given state, so no part depends on which state came
// before. The copy in m_state is for the slots' tap action, which runs later.
void HostBoardView::setState(const GameState& state)
{
    m_state = state;
    m_hasState = true;
    const bool showBoard = state.matchStarted && state.phase != RoundPhase::scoreboard && !state.gameOver;
    // The widgets underneath are still updated while the cover is up, so the board is current when
    // it is uncovered. Raising puts the cover over the flash as well as the stage.
    m_cover->setVisible(!showBoard);
    if (showBoard) m_cover->lower();
    else m_cover->raise();

    // There may be no current question. The block then shows a dash, and the slots get an empty
    // answer list and an empty id.
    const Question* question = state.currentQuestion();
    const BoardClock clock = boardClock(state);
    m_top->setValues(clock.seconds, clock.total, !state.clockPaused, state.strikes, state.strikesToSteal());
    m_question->setText(question ? QString::fromStdString(question->text) : QStringLiteral("—"));
    m_slots->setAnswers(question ? question->answers : std::vector<Answer>{}, question ? question->id : std::string());
    const bool judging = canJudge(state);
    m_slots->setJudgeEnabled(judging);
    m_stage->setState(state);
    m_flash->setCounts(state.strikes, state.wrongTicks);

    // One button serves two purposes, and its object name changes with them: "board-next" at the
    // round's end, "board-wrong" otherwise. Code that finds it by name has to take the phase into
    // account.
    if (state.phase == RoundPhase::roundEnd) {
        const bool revealed = boardFullyRevealed(state);
        m_first->setObjectName(QStringLiteral("board-next"));
        m_first->setColour(QColor(kit::lime));
        m_first->setLabel(revealed ? QString::fromStdString(nextButtonLabel(state)) : text(kRevealRest),
                          QColor(kit::ink));
        m_first->setEnabledLook(revealed);
        // Until the whole board is revealed the action is empty, so a press cannot skip the
        // answers still hidden, whatever the button looks like.
        m_first->setAction(revealed ? std::function<void()>([this] { m_scope.host.nextRound(); })
                                    : std::function<void()>());
    } else {
        m_first->setObjectName(QStringLiteral("board-wrong"));
        m_first->setColour(QColor(kit::pink));
        m_first->setLabel(text(kWrong), QColor(kit::cream), true);
        m_first->setEnabledLook(judging);
        // The turn is captured by value: a press judges the turn the button was wired for, and the
        // next setState wires it again.
        const int turn = state.answerTurn;
        m_first->setAction(judging ? std::function<void()>([this, turn] { m_scope.host.judgeWrong(turn); })
                                   : std::function<void()>());
    }

    // The host chooses play or pass here only in big-screen mode. In another mode this phase keeps
    // the first button and the turn card, which shows the play-or-pass words.
    const bool choosing = state.phase == RoundPhase::playOrPass && m_scope.host.mode() == SessionMode::bigScreen;
    // While the winners choose, the card says so rather than naming whoever answered last.
    const Player* turnPlayer = state.phase == RoundPhase::playOrPass ? nullptr : whoseTurn(state);
    // The two flags pick one of three layouts: play with pass, the first button with change, or
    // the first button with the turn card. Changing the question is offered only while nobody is
    // due to answer, because it takes the turn card's place.
    const bool changing = !choosing && !turnPlayer && state.phase != RoundPhase::playOrPass && state.canChangeQuestion();
    m_first->setVisible(!choosing);
    m_play->setVisible(choosing);
    m_pass->setVisible(choosing);
    m_change->setVisible(changing);
    m_turn->setVisible(!choosing && !changing);
    // Without a player to name, the card can still be given the active team, if there is one.
    const std::optional<TeamId> team = turnPlayer ? std::optional(turnPlayer->teamId) : state.activeTeam();
    m_turn->setTurn(turnPlayer ? std::optional(*turnPlayer) : std::nullopt, team, idleText(state), false);
}

// The three layers overlap over the full area, which a box layout would not do, so their geometry
// is set by hand. A layer added later needs its own line here.
void HostBoardView::resizeEvent(QResizeEvent* event)
{
    const QRect all(QPoint(0, 0), event->size());
    m_stage->setGeometry(all);
    m_flash->setGeometry(all);
    m_cover->setGeometry(all);
    m_slots->setColumns(isWideScreen(QSizeF(event->size())) ? 2 : 1);
}

HostBoardScreen::HostBoardScreen(AppScope& scope, std::function<void()> onGameOver, std::function<void()> onLeave,
                                 QWidget* parent)
    : QWidget(parent)
    , m_scope(scope)
    , m_onGameOver(std::move(onGameOver))
    , m_onLeave(std::move(onLeave))
    , m_shown(scope.host.shownState())
{
    setObjectName(QStringLiteral("host-board-screen"));
    // Lets the screen take the keyboard focus itself, so Escape and Back can reach keyPressEvent
    // without a focused child.
    setFocusPolicy(Qt::StrongFocus);
    // Coming back from the background rebuilds the board settled, without replaying the scenes it missed.
    auto* catchUp = new CatchUp(0, [this](QWidget* holder) {
        // Each run of this builder overwrites m_errors, m_board and m_transitions, so after a
        // rebuild refresh() talks to the new widgets and not to the replaced ones.
        m_errors = new GameToastHost(nullptr, holder);
        m_errors->setOnDismiss([this] { m_scope.host.dismissError(); });
        m_board = new HostBoardView(m_scope, m_errors);
        // The board gets the state before the transitions are made over it, so they start from a
        // filled board.
        m_board->setState(m_shown);
        m_transitions = new RoundTransitions(&m_shown, m_board,
                                             {.onContinue = [this] { m_scope.host.nextRound(); },
                                              .phoneOverlay = nullptr,
                                              .onScenes = {},
                                              .feedback = m_scope.feedback},
                                             m_errors);
        auto* fill = new QVBoxLayout(m_errors);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(m_transitions);
        return m_errors;
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(catchUp);
    m_cues = std::make_unique<GameCues>(m_scope.feedback, GameCuesOptions{.buzzCues = false, .lobbyOnly = false});
    m_countdown = std::make_unique<CountdownCues>(m_scope.feedback, 3);
    // Listening starts only once the cues and the countdown exist, since refresh() uses both
    // unchecked. The direct call below it brings everything up to date without waiting for a
    // notification.
    m_changes = m_scope.host.listen([this] { refresh(); });
    refresh();
}

// Defined here because the header only forward-declares GameCues and CountdownCues, and a
// unique_ptr needs the complete type to delete its object.
HostBoardScreen::~HostBoardScreen() = default;

void HostBoardScreen::refresh()
{
    m_shown = m_scope.host.shownState();
    m_board->setState(m_shown);
    m_transitions->setState(&m_shown);
    m_cues->onState(m_shown);
    // One countdown serves both clocks by following the larger: with 0 answer seconds and 7 choice
    // seconds left it is given 7.
    m_countdown->update(std::max(m_shown.answerSecondsLeft, m_shown.choiceSecondsLeft), m_shown.clockPaused);
    // Only a present error touches the toast; its absence does not clear a message already set.
    if (const auto& error = m_scope.host.error())
        m_errors->setMessage(QString::fromStdString(error->title), QString::fromStdString(error->detail));
    // The flag is never reset, so later notifications with gameOver still set do not call the
    // owner again. The zero delay lets the current notification finish first, as the owner may
    // well replace this screen in its callback.
    if (m_shown.gameOver && !m_gameOverTold) {
        m_gameOverTold = true;
        m_gameOverCall = uiScheduler().after(0, [this] {
            if (m_onGameOver) m_onGameOver();
        });
    }
}

void HostBoardScreen::askToLeave()
{
    // The QPointer becomes null when the dialog is destroyed, which is what allows a new one to
    // open.
    if (m_leaveDialog) return;
    GameDialogOptions options;
    options.title = text(kLeaveTitle);
    options.body = text(kLeaveBody);
    options.confirmLabel = text(kLeave);
    options.cancelLabel = text(kKeepPlaying);
    options.confirmTone = GameButtonTone::danger;
    options.confirmKey = QStringLiteral("leave-ok");
    options.cancelKey = QStringLiteral("leave-cancel");
    // The session is reset before the owner is told, so the owner's callback already finds it
    // ended.
    options.onConfirm = [this] {
        m_scope.host.resetSession();
        if (m_onLeave) m_onLeave();
    };
    m_leaveDialog = GameDialog::open(this, std::move(options));
    m_leaveDialog->setObjectName(QStringLiteral("leave-dialog"));
}

// Returning without the base call keeps the key event accepted, so it goes no further. Other keys
// go to QWidget, which ignores them and so lets them travel on to the parent.
void HostBoardScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        askToLeave();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace zilofa
