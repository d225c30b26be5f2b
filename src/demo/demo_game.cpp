/*
 * Runs a whole game on one device, with bots for players and a panel to steer them. DemoGame sets
 * a HostController on a DemoTransport and speaks for the bots through it. Panel buttons and the
 * stage's own controls act on the host or on a bot; the resulting change reaches DemoGameScreen,
 * which queues one rebuild. That rebuild plays cues, updates or replaces the stage and makes a new
 * panel from the current state. There is no controller before boot() or in the middle of reset(),
 * so code that asks for it must expect null.
 */
#include "demo/demo_game.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/log.h"
#include "demo/demo_data.h"
#include "demo/demo_texts.h"
#include "feedback/game_feedback.h"
#include "questions/bank.h"
#include "ui/arabic_numerals.h"
#include "ui/components/board_widgets.h"
#include "ui/components/component_samples.h"
#include "ui/components/host_board_state.h"
#include "ui/components/lobby_widgets.h"
#include "ui/kit/game_button.h"
#include "ui/kit/kit_widgets.h"
#include "ui/show/final_result.h"
#include "ui/show/round_multiplier.h"
#include "ui/show/round_transitions.h"
#include "ui/theme.h"

namespace zilofa {

using namespace demo_texts;

namespace {

// The question banks the demo's games are drawn from.
constexpr const char* demoCategories[] = {"know", "islam", "animal", "nature"};
// The rules in boot() list one multiplier for each of these rounds.
constexpr int demoRounds = 3;

QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}
QString q(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// Silent when the scope yields no feedback.
void playCue(GameFeedbackScope* scope, Cue cue)
{
    if (GameFeedback* feedback = GameFeedbackScope::maybeOf(scope)) feedback->play(cue);
}

} // namespace

// ---- the game ----

DemoGame::DemoGame(Scheduler& scheduler, QuestionBank& bank, GameFeedbackScope* feedback)
    : m_scheduler(scheduler)
    , m_bank(bank)
    , m_feedback(feedback)
{}

// Drops the listener first, so that nothing the disposal reports can call changed() on a game
// being destroyed.
DemoGame::~DemoGame()
{
    m_hostChanges = {};
    if (m_controller) m_controller->dispose();
}

// Assembles the host in local variables, then moves it into the members and adds the bots. It
// serves both the first start and each reset, so everything belonging to one game is set back
// here.
void DemoGame::boot()
{
    // The pool outlives a reset, so a filled one is not loaded again. If a category fails, those
    // loaded before it stay in the pool and the later ones are skipped.
    if (m_pool.empty()) {
        try {
            for (const char* category : demoCategories) {
                const auto& questions = m_bank.loadCategory(category);
                m_pool.insert(m_pool.end(), questions.begin(), questions.end());
            }
        } catch (const BankLoadError& error) {
            // A build without its banks (the screenshot tool) still shows the lobby; a game cannot
            // start there.
            logWarning(std::string("demo: no questions: ") + error.what());
        }
    }

    auto transport = std::make_unique<DemoTransport>();
    auto advertiser = std::make_unique<SilentAdvertiser>();
    // Handed to the controller as the maker of its games. It reads m_pool when called, which is
    // why the questions are loaded first. Both teams start at 0 and unconnected, with the first
    // face-off open.
    const auto newGame = [this] {
        std::map<TeamId, TeamState> teams{
            {TeamId::team1,
             TeamState{.id = TeamId::team1, .name = demoTeam1, .score = 0, .connected = false}},
            {TeamId::team2,
             TeamState{.id = TeamId::team2, .name = demoTeam2, .score = 0, .connected = false}},
        };
        const GameRules rules{.multipliers = {1, 2, 3},
                              .strikesToSteal = 3,
                              .answerLimitSeconds = 10,
                              .choiceLimitSeconds = 12};
        GameState game(m_bank.randomGame(demoRounds, m_pool), std::move(teams), rules);
        game.phase = RoundPhase::faceOff;
        game.buzzState = BuzzState::open;
        return game;
    };
    // Replacements come from the same pool as the game; the second argument is ignored.
    const auto replacementFor = [this](const std::set<std::string>& exclude,
                                       const std::optional<std::string>&) {
        return m_bank.replacementFor(m_pool, exclude);
    };
    HostOptions options;
    // Every change shows at once: there are no other screens to keep in step with.
    options.showDelay = 0;
    // The controller is given the objects behind the two pointers. Moving the unique_ptrs into the
    // members later does not move those objects, so the references stay valid.
    auto controller = std::make_unique<HostController>(
        m_scheduler, *transport, *advertiser, newGame, [] { return std::string(kRoomName); }, replacementFor,
        options);
    controller->startHosting();

    m_transport = std::move(transport);
    m_advertiser = std::move(advertiser);
    m_controller = std::move(controller);
    m_hostChanges = m_controller->listen([this] { changed(); });
    // With the counter back at 0, a new game's bots get the client ids "bot-0", "bot-1" and so on
    // again.
    m_bots.clear();
    m_botCounter = 0;
    m_viewed.reset();
    m_finished = false;
    // Must follow the move of the transport into its member, as addBot does nothing without one.
    for (int i = 0; i < botsAtBoot; ++i) addBot();
    changed();
}

// Takes the old game down completely before boot() builds the next; the question pool is the part
// that is kept.
void DemoGame::reset()
{
    if (onReset) onReset();
    m_hostChanges = {};
    // Moved out before the notification, so listeners see a game without a host and not one that
    // is being disposed.
    std::unique_ptr<HostController> old = std::move(m_controller);
    changed(); // the screens show the booting backdrop
    if (old) old->dispose();
    // The controller goes before the transport and advertiser it was built on.
    old.reset();
    m_transport.reset();
    m_advertiser.reset();
    boot();
}

void DemoGame::addBot()
{
    if (!m_transport) return;
    const int k = m_botCounter;
    const auto& players = demoPlayers();
    // Bots reuse the sample players in turn. With five players, k = 7 takes index 2, lap 1, and so
    // that player's name with " 2" after it.
    const Player& base = players[static_cast<std::size_t>(k) % players.size()];
    const int lap = k / static_cast<int>(players.size());
    // The team follows the bot's number, not the sample player's own team: even numbers join team1
    // and odd ones team2, which keeps the teams level.
    const TeamId team = k % 2 == 1 ? TeamId::team2 : TeamId::team1;
    DemoBot bot{.clientId = "bot-" + std::to_string(k), .base = base};
    const std::string name = lap > 0 ? base.name + " " + std::to_string(lap + 1) : base.name;
    // Stored before the transport is used, so a change raised by the join can already find the bot
    // in the list.
    m_bots.push_back(bot);
    ++m_botCounter;
    m_transport->connect(bot.clientId);
    JoinMessage join;
    join.playerName = name;
    join.teamId = team;
    join.avatar = base.avatar;
    join.role = ClientRole::player;
    m_transport->say(bot.clientId, join);
}

// The pointer leads into m_bots and is valid only until a bot is added or removed.
const DemoBot* DemoGame::botOf(const std::string& playerId) const
{
    if (!m_transport) return nullptr;
    for (const DemoBot& bot : m_bots)
        if (idOf(bot) == playerId) return &bot;
    return nullptr;
}

// Player ids differ from client ids; the transport holds the mapping. The result is empty while
// the transport has no entry for this bot.
std::optional<std::string> DemoGame::idOf(const DemoBot& bot) const
{
    if (!m_transport) return std::nullopt;
    const auto& players = m_transport->players();
    const auto it = players.find(bot.clientId);
    return it == players.end() ? std::nullopt : std::optional(it->second);
}

void DemoGame::say(const DemoBot& bot, const ClientMessage& message)
{
    // The bot may go while its message is handled (a kick): speak with a copy of its id.
    const std::string clientId = bot.clientId;
    m_transport->say(clientId, message);
}

void DemoGame::buzz(const std::string& playerId)
{
    // No host time: the host takes the press as it arrives, which is now.
    if (const DemoBot* bot = botOf(playerId))
        say(*bot, BuzzMessage{.playerId = playerId, .atMillis = m_scheduler.now(), .hostAt = std::nullopt});
}

void DemoGame::choose(const std::string& playerId, bool play)
{
    if (const DemoBot* bot = botOf(playerId)) say(*bot, ChooseMessage{.playerId = playerId, .play = play});
}

// The cue plays as soon as the bot is found, before the host has dealt with the request.
void DemoGame::switchTeam(const std::string& playerId, TeamId team, DemoSound sound)
{
    const DemoBot* bot = botOf(playerId);
    if (!bot) return;
    if (sound == DemoSound::withSound) playCue(m_feedback, Cue::teamSwitch);
    say(*bot, ChangeTeamMessage{.playerId = playerId, .teamId = team});
}

void DemoGame::kick(const std::string& playerId)
{
    if (!m_controller || !botOf(playerId)) return;
    m_controller->kickPlayer(playerId);
    std::erase_if(m_bots, [&](const DemoBot& bot) { return idOf(bot) == playerId; });
    // The view cannot stay on the phone of a player who is gone, so it returns to the host.
    if (m_viewed == playerId) m_viewed.reset();
    playCue(m_feedback, Cue::kicked);
    changed();
}

// An id that belongs to no bot leaves the view as it is; no id at all selects the host's view.
void DemoGame::setViewed(std::optional<std::string> playerId)
{
    if (playerId && !botOf(*playerId)) return;
    m_viewed = std::move(playerId);
    changed();
}

// Stays set until the next boot(). The viewed player is cleared as well, because stageKind() puts
// a player's view ahead of the final result.
void DemoGame::setFinished()
{
    if (m_finished) return;
    m_finished = true;
    m_viewed.reset();
    changed();
}

void DemoGame::changed()
{
    notifyListeners();
}

// ---- the panel ----

QString demoPhaseLabel(const GameState* state, bool finished)
{
    // The order of these tests matters: an unstarted match is the lobby whatever its phase, and a
    // finished game outranks the last chance.
    if (!state || !state->matchStarted) return q(kPhaseLobby);
    if (finished || state->gameOver) return q(kPhaseFinished);
    if (state->lastChance) return q(kPhaseLastChance);
    QString phase;
    switch (state->phase) {
    case RoundPhase::faceOff:
    case RoundPhase::faceOffSecond: phase = q(kPhaseFaceOff); break;
    case RoundPhase::playOrPass: phase = q(kPhasePlayOrPass); break;
    case RoundPhase::play:
        // The strike mark is repeated once per strike, so two strikes add two marks after the dot.
        phase = q(kPhasePlay) + q(kPhaseDot) + q(kStrikeMark).repeated(std::max(0, state->strikes));
        break;
    case RoundPhase::steal: phase = q(kPhaseSteal); break;
    case RoundPhase::roundEnd: phase = q(kPhaseRoundEnd); break;
    case RoundPhase::scoreboard: phase = q(kPhaseScoreboard); break;
    case RoundPhase::gameOver: phase = q(kPhaseGameOver); break;
    }
    return q(kPhaseRound) + QLatin1Char(' ') + q(ar(state->currentQuestionIndex + 1)) + q(kPhaseTimes)
           + q(ar(state->multiplier())) + q(kPhaseDash) + phase;
}

// Describes the panel as data: view chips, and the actions that fit the present state. The actions
// capture ids, turns and the host pointer, so the model is good for one state and must be built
// again after a change, above all after a reset.
DemoPanel demoPanel(DemoGame& game, std::function<void(int)> previewDoubler)
{
    DemoPanel panel;
    HostController* host = game.controller();
    const GameState* state = host ? &host->state() : nullptr;
    panel.phase = demoPhaseLabel(state, game.isFinished());
    if (!host) return panel;

    // The views: the host's, then every bot's phone.
    panel.chips.push_back({QStringLiteral("chip-host"), q(kHostViewChip),
                           [&game] { game.setViewed(std::nullopt); }, !game.viewed().has_value()});
    for (const DemoBot& bot : game.bots()) {
        const auto id = game.idOf(bot);
        const Player* player = id ? state->player(*id) : nullptr;
        // Bots the host does not know as players get no chip.
        if (!player) continue;
        panel.chips.push_back({QStringLiteral("chip-") + q(*id), q(kPhoneChipPrefix) + q(player->name),
                               [&game, pid = *id] { game.setViewed(pid); }, game.viewed() == *id});
    }

    auto& actions = panel.actions;
    // Actions are never highlighted; only the chip of the current view is.
    const auto add = [&actions](QString key, QString label, std::function<void()> run) {
        actions.push_back({std::move(key), std::move(label), std::move(run), false});
    };

    if (!state->matchStarted) {
        add(QStringLiteral("add-bot"), q(kAddBot), [&game] { game.addBot(); });
        for (const Player& p : state->players)
            add(QStringLiteral("switch-") + q(p.id), q(kSwitchPrefix) + q(p.name),
                [&game, id = p.id, team = p.teamId] {
                    // The team was captured when the panel was built, so the button moves the
                    // player to the side opposite the one shown then.
                    game.switchTeam(id, otherTeam(team), DemoSound::withSound);
                });
        if (!state->players.empty()) {
            const Player& last = state->players.back();
            add(QStringLiteral("kick-last"), q(kKickPrefix) + q(kKick) + QLatin1Char(' ') + q(last.name),
                [&game, id = last.id] { game.kick(id); });
        }
        // Without questions no game can be drawn, so the button is left out even if the host could
        // start.
        if (host->canStart() && !game.pool().empty())
            add(QStringLiteral("start"), q(kStartGame), [host] { host->startGame(); });
        // The lobby ends here; the preview, end and restart buttons belong to a started match.
        return panel;
    }

    if (game.isFinished() || state->gameOver) {
        // Other than in the lobby there is no early return, so the common buttons at the end
        // follow this one.
        add(QStringLiteral("new-game"), q(kNewGame), [&game] { game.reset(); });
    } else if (!state->lastChance) {
        // During a last chance this whole branch is skipped, leaving only the previews, the end
        // and the restart.
        const bool faceOff = state->phase == RoundPhase::faceOff || state->phase == RoundPhase::faceOffSecond;
        if (faceOff && !state->buzzedPlayerId) {
            // Armed players are the ones allowed to press, so each of them gets a buzzer until
            // somebody has buzzed.
            for (const std::string& id : state->armedPlayerIds())
                if (const Player* p = state->player(id))
                    add(QStringLiteral("buzz-") + q(id), q(kBuzzPrefix) + q(p->name),
                        [&game, id] { game.buzz(id); });
        }
        if (state->phase == RoundPhase::playOrPass) {
            for (const std::string& id : state->armedPlayerIds())
                if (const Player* p = state->player(id)) {
                    const QString name = q(p->name) + q(kNameSeparator);
                    add(QStringLiteral("play-") + q(id), name + q(kPlay),
                        [&game, id] { game.choose(id, true); });
                    add(QStringLiteral("pass-") + q(id), name + q(kPass),
                        [&game, id] { game.choose(id, false); });
                }
        }
        const std::vector<int> hidden = state->hiddenAnswers();
        if (canJudge(*state) && !hidden.empty() && state->phase != RoundPhase::roundEnd) {
            const Player* turn = whoseTurn(*state);
            const QString prefix = turn ? q(turn->name) + q(kNameSeparator) : QString();
            // The judging buttons hand back the turn they were made for, not the one current at
            // the tap, so the host can compare the two.
            const int answerTurn = state->answerTurn;
            add(QStringLiteral("correct-first"), prefix + q(kCorrectFirst),
                [host, i = hidden.front(), answerTurn] { host->judgeCorrect(i, answerTurn); });
            // A second choice appears from four hidden answers up: with 1 to 6 hidden, the buttons
            // judge 1 and 6; with three hidden, only the first is offered.
            if (hidden.size() > 3)
                add(QStringLiteral("correct-last"), prefix + q(kCorrectLast),
                    [host, i = hidden.back(), answerTurn] { host->judgeCorrect(i, answerTurn); });
            add(QStringLiteral("wrong"), prefix + q(kWrong),
                [host, answerTurn] { host->judgeWrong(answerTurn); });
        }
        if (state->phase == RoundPhase::roundEnd) {
            add(QStringLiteral("reveal-all"), q(kRevealAllNext), [host] {
                const GameState& now = host->state();
                // The turn is read again for every answer, since a judgement may have moved it on.
                for (int i : now.hiddenAnswers()) host->judgeCorrect(i, host->state().answerTurn);
                host->nextRound();
            });
        }
    }
    // Previews play the opening scene only and leave the game's own multiplier alone.
    for (int multiplier = 1; multiplier <= 3; ++multiplier)
        add(QStringLiteral("preview-") + QString::number(multiplier),
            q(kPreviewMultiplier) + q(ar(multiplier)), [previewDoubler, multiplier] {
                if (previewDoubler) previewDoubler(multiplier);
            });
    add(QStringLiteral("end-game"), q(kEndGame), [host] { host->endGame(); });
    add(QStringLiteral("restart"), q(kRestart), [&game] { game.reset(); });
    return panel;
}

// ---- the screen ----

namespace {

constexpr QRgb bootingBackdrop = 0xFF140626;

// A wrapping row of small buttons, each at most as wide as the screen allows.
class FlowRow : public QWidget {
public:
    explicit FlowRow(QWidget* parent = nullptr)
        : QWidget(parent)
    {}

    // The row becomes the child's Qt parent and so its owner. Children are not placed until the
    // row is resized.
    void add(QWidget* child)
    {
        child->setParent(this);
        m_children.push_back(child);
    }
    void setMaxChildWidth(int width) { m_maxWidth = width; }

    int heightForWidth(int width) const override { return layOut(width, false); }
    bool hasHeightForWidth() const override { return true; }
    // Before the first layout the width may be 0, so at least 1 is used.
    QSize sizeHint() const override { return {width(), layOut(std::max(width(), 1), false)}; }

protected:
    void resizeEvent(QResizeEvent*) override { layOut(width(), true); }

private:
    // Measures and places with the same steps, so the height reported to the layout matches the
    // real arrangement. In a width of 300, three children of 140 by 30 wrap after the second (x =
    // 292): the third sits at y = 36 and the height is 66.
    int layOut(int width, bool place) const
    {
        constexpr int gap = 6;
        int x = 0;
        int y = 0;
        int line = 0;
        for (QWidget* child : m_children) {
            const QSize hint = child->sizeHint();
            const int w = std::min({hint.width(), m_maxWidth, width});
            // The first child of a line never wraps, so no empty line can arise.
            if (x > 0 && x + w > width) {
                x = 0;
                y += line + gap;
                line = 0;
            }
            if (place) {
                // Right to left: the first button sits at the right edge.
                child->setGeometry(width - x - w, y, w, hint.height());
            }
            x += w + gap;
            // A line is as high as its tallest child.
            line = std::max(line, hint.height());
        }
        return y + line;
    }

    std::vector<QWidget*> m_children;
    // In effect no limit until setMaxChildWidth is called.
    int m_maxWidth = 10000;
};

} // namespace

// Only connects the parts; the game does not boot until the screen is first shown.
DemoGameScreen::DemoGameScreen(Scheduler& scheduler, QuestionBank& bank, GameFeedbackScope* feedback,
                               QWidget* parent)
    : QWidget(parent)
    , m_scheduler(scheduler)
    , m_feedback(feedback)
    , m_game(scheduler, bank, feedback)
{
    setObjectName(QStringLiteral("demo-game"));
    m_changes = m_game.listen([this] { scheduleRebuild(); });
    // A preview and its timer must not run on into the next game.
    m_game.onReset = [this] { endPreview(); };
}

// The timer and the listener both call into this screen, so they go before its members are
// destroyed.
DemoGameScreen::~DemoGameScreen()
{
    m_previewTimer = {};
    m_changes = {};
}

void DemoGameScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Hiding and showing the screen again keeps the running game.
    if (!m_booted) {
        m_booted = true;
        m_game.boot();
        rebuild();
    }
}

void DemoGameScreen::scheduleRebuild()
{
    // Changes arrive while a panel button is being tapped; rebuilding then would delete the button
    // under its own handler, so the screen rebuilds on the next turn of the loop.
    if (m_rebuildPending) return;
    // Merges a burst of changes, such as the joins during boot(), into one rebuild.
    m_rebuildPending = true;
    // With this screen as context, Qt drops the call if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_rebuildPending = false;
        rebuild();
    });
}

// Brings the whole screen in line with the game: cues, stage, panel, then positions. The placing
// comes last because the stage begins where the new panel ends.
void DemoGameScreen::rebuild()
{
    if (HostController* host = m_game.controller()) {
        const GameState& shown = host->shownState();
        if (!m_cues)
            m_cues =
                std::make_unique<GameCues>(m_feedback, GameCuesOptions{.buzzCues = true, .lobbyOnly = false});
        // Opening the panel or changing the view also rebuilds; the comparison keeps the cues from
        // getting an unchanged state again.
        if (!m_lastShown || *m_lastShown != shown) m_cues->onState(shown);
        m_lastShown = shown;
        // The host's board reports the end once the last change is on screen.
        if (shown.gameOver && !m_game.isFinished())
            QTimer::singleShot(0, this, [this] { m_game.setFinished(); });
    } else {
        // A new host then starts with fresh cues and no earlier state to compare with.
        m_cues.reset();
        m_lastShown.reset();
    }
    rebuildStage();
    rebuildPanel();
    placeChildren();
    update();
}

// A viewed player takes precedence over the host's stages, the final result included.
DemoGameScreen::StageKind DemoGameScreen::stageKind() const
{
    HostController* host = m_game.controller();
    if (!host) return StageKind::booting;
    if (m_game.viewed()) return host->state().matchStarted ? StageKind::playerBoard : StageKind::playerLobby;
    if (host->state().matchStarted) return m_game.isFinished() ? StageKind::final : StageKind::hostBoard;
    return StageKind::lobby;
}

// Keeps the stage where it can. Boards are updated in place so that their scenes carry on, the
// final result is left untouched, and the lobbies are built anew on every change. Another kind of
// stage or another viewed player always means a new widget.
void DemoGameScreen::rebuildStage()
{
    const StageKind kind = stageKind();
    HostController* host = m_game.controller();
    const bool samePlayer = m_stagePlayer == m_game.viewed();
    if (m_stage && m_stageKind == kind && samePlayer) {
        if (kind == StageKind::hostBoard) {
            if (m_board) m_board->setState(host->shownState());
            // Wired again after each update, so the actions belong to the current host.
            wireHostBoard();
            static_cast<RoundTransitions*>(m_stage)->setState(&host->shownState());
            return;
        }
        if (kind == StageKind::playerBoard) {
            // The cast relies on m_stageKind describing m_stage; the two have to change together.
            static_cast<SampleBoardPage*>(m_stage)->setState(host->shownState().maskedForPlayers());
            wirePlayerBoard();
            return;
        }
        if (kind == StageKind::final || kind == StageKind::booting) return;
    }
    if (m_stage) {
        // The stage may be the source of the tap that led here, so it is hidden now and deleted
        // later. m_board was handed to that stage and is cleared with it.
        m_stage->hide();
        m_stage->deleteLater();
        m_stage = nullptr;
        m_board = nullptr;
    }
    m_stageKind = kind;
    m_stagePlayer = m_game.viewed();
    switch (kind) {
    case StageKind::booting: break;
    case StageKind::lobby: m_stage = lobbyPage(); break;
    case StageKind::hostBoard: {
        // The board under the show's scenes: the round's opening, and its result with the button
        // that moves on.
        m_board = new SampleBoardPage(host->shownState(), RowViewer::host, std::nullopt, m_feedback);
        // Works on m_board, so it can run before the stage exists, while wirePlayerBoard()
        // searches m_stage and must come after its assignment.
        wireHostBoard();
        RoundTransitions::Options options;
        options.onContinue = [host] { host->nextRound(); };
        options.feedback = m_feedback;
        m_stage = new RoundTransitions(&host->shownState(), m_board, options);
        break;
    }
    case StageKind::playerBoard:
        m_stage = new SampleBoardPage(host->shownState().maskedForPlayers(), RowViewer::player,
                                      m_game.viewed(), m_feedback);
        wirePlayerBoard();
        break;
    case StageKind::playerLobby: m_stage = playerLobbyPage(*m_game.viewed()); break;
    case StageKind::final: {
        // Waits for the next turn of the loop, so the button's handler has returned before the
        // game is reset.
        const auto again = [this] { QTimer::singleShot(0, this, [this] { m_game.reset(); }); };
        m_stage = new FinalResult(FinalResultData::from(host->state()), m_feedback, again, again);
        m_stage->setObjectName(QStringLiteral("demo-final"));
        break;
    }
    }
    if (m_stage) {
        m_stage->setParent(this);
        m_stage->setLayoutDirection(Qt::RightToLeft);
        m_stage->show();
        // Puts the new stage beneath the panel and any running preview.
        m_stage->lower();
    }
}

void DemoGameScreen::wireHostBoard()
{
    // The board's rows and its wrong button judge, as on the host's phone.
    SampleBoardPage* board = m_board;
    HostController* host = m_game.controller();
    if (!board) return;
    board->boardSlots()->setTapAction([host](int index) {
        // Uses the turn at the moment of the tap, unlike the panel's buttons, which carry the turn
        // they were built with.
        if (canJudge(host->state())) host->judgeCorrect(index, host->state().answerTurn);
    });
    if (auto* wrong = board->findChild<BoardButton*>())
        wrong->setAction([host] {
            if (canJudge(host->state())) host->judgeWrong(host->state().answerTurn);
        });
}

void DemoGameScreen::wirePlayerBoard()
{
    // The phone's button is the bot's buzzer while it may buzz.
    const std::string id = m_game.viewed().value_or("");
    HostController* host = m_game.controller();
    // Asked now for the button's look and again on the press, since another player may have buzzed
    // in between.
    const auto mayBuzz = [host, id] {
        const GameState& s = host->state();
        const bool faceOff = s.phase == RoundPhase::faceOff || s.phase == RoundPhase::faceOffSecond;
        return faceOff && !s.buzzedPlayerId && s.isArmed(id);
    };
    auto* button = m_stage->findChild<BoardButton*>();
    if (!button) return;
    if (mayBuzz()) button->setEnabledLook(true);
    button->setAction([this, mayBuzz, id] {
        if (mayBuzz()) m_game.buzz(id);
    });
}

QWidget* DemoGameScreen::playerLobbyPage(const std::string& playerId)
{
    const GameState& state = m_game.controller()->state();
    // May be null when the host has no such player; then neither panel counts as their own and
    // both offer to join.
    const Player* me = state.player(playerId);
    LobbyScaffoldOptions options;
    options.title = q(kRoomName);
    for (TeamId team : allTeams) {
        TeamPanelOptions panel;
        panel.team = team;
        panel.teamName = q(state.teams.at(team).name);
        for (const Player* player : state.playersOf(team)) panel.players.push_back(*player);
        panel.ownId = playerId;
        panel.mine = me && me->teamId == team;
        // Only the other team can be joined, and joining goes through the same message as the
        // panel's switch button.
        if (!panel.mine)
            panel.onJoin = [this, playerId, team] {
                m_game.switchTeam(playerId, team, DemoSound::withSound);
            };
        options.panels.push_back(new TeamPanel(panel));
    }
    options.footer = new LobbyFooter({}, QColor(kit::yellow), new LobbyWaiting);
    return new LobbyScaffold(options);
}

// The host's lobby: players can be kicked and reordered here, where the player's lobby only offers
// a change of team.
QWidget* DemoGameScreen::lobbyPage()
{
    HostController* host = m_game.controller();
    const GameState& state = host->state();
    LobbyScaffoldOptions options;
    options.title = q(kRoomName);
    for (TeamId team : allTeams) {
        TeamPanelOptions panel;
        panel.team = team;
        panel.teamName = q(state.teams.at(team).name);
        for (const Player* player : state.playersOf(team)) panel.players.push_back(*player);
        panel.onKick = [this](const Player& player) { m_game.kick(player.id); };
        panel.onReorder = [host, team](const std::vector<std::string>& ids) { host->reorderTeam(team, ids); };
        options.panels.push_back(new TeamPanel(panel));
    }
    auto* start = new GameButton(q(kStartGame), [host] {
        // Checked again at the tap, as the state may have changed since the button was drawn.
        if (host->canStart()) host->startGame();
    });
    start->setObjectName(QStringLiteral("lobby-start"));
    start->setSize(GameButtonSize::large);
    start->setFullWidth(true);
    start->setButtonEnabled(host->canStart() && !m_game.pool().empty());
    options.footer = new LobbyFooter({}, QColor(kit::yellow), start);
    return new LobbyScaffold(options);
}

// Builds the panel from scratch each time, because its actions are tied to the state they were
// made from. The old one is deleted later, as one of its buttons may be the caller.
void DemoGameScreen::rebuildPanel()
{
    if (m_panel) {
        m_panel->hide();
        m_panel->deleteLater();
    }
    const DemoPanel model = demoPanel(m_game, [this](int multiplier) { previewDoubler(multiplier); });
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("demo-panel"));
    m_panel->setAttribute(Qt::WA_StyledBackground, true);
    m_panel->setStyleSheet(QStringLiteral("#demo-panel { background: rgba(20, 6, 38, 215); }"));
    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(8, 6, 8, 8);
    column->setSpacing(6);

    auto* line = new QHBoxLayout;
    auto* phase = new KitOneLine(model.phase, KitText::label);
    phase->setObjectName(QStringLiteral("demo-phase"));
    phase->setColour(QColor(kit::yellow));
    line->addWidget(phase, 1);
    auto* toggle = new GameButton(q(m_panelOpen ? kPanelOpen : kPanelClosed), [this] {
        m_panelOpen = !m_panelOpen;
        scheduleRebuild();
    });
    toggle->setObjectName(QStringLiteral("demo-toggle"));
    toggle->setSize(GameButtonSize::small);
    toggle->setTone(GameButtonTone::dark);
    line->addWidget(toggle);
    column->addLayout(line);

    if (m_panelOpen) {
        // The cap lets two buttons share a line on a phone: a width of 390 gives 162 each, and 162
        // + 6 + 162 = 330 fits the 374 inside the margins. Below 288 the minimum of 120 applies.
        const int maxWidth = std::max(static_cast<int>(width() / 2.4), 120);
        const auto rowOf = [&](const std::vector<DemoAction>& actions, bool chips) {
            auto* row = new FlowRow;
            row->setMaxChildWidth(maxWidth);
            for (const DemoAction& action : actions) {
                auto* button = new GameButton(action.label, action.run);
                button->setObjectName(action.key);
                button->setSize(GameButtonSize::small);
                // The dark and primary tones mark which view is open; actions all share one tone.
                button->setTone(chips ? (action.highlighted ? GameButtonTone::primary : GameButtonTone::dark)
                                      : GameButtonTone::secondary);
                row->add(button);
            }
            column->addWidget(row);
        };
        rowOf(model.chips, true);
        rowOf(model.actions, false);
    }
    m_panel->show();
}

void DemoGameScreen::placeChildren()
{
    if (m_panel) {
        // The button rows wrap, so the panel's height depends on its width; a layout without such
        // rows may have only a size hint.
        const int h = m_panel->layout()->hasHeightForWidth() ? m_panel->layout()->totalHeightForWidth(width())
                                                             : m_panel->sizeHint().height();
        m_panel->setGeometry(0, 0, width(), h);
        m_panel->raise();
    }
    // The stage sits under the panel, so the panel never hides what it acts on.
    if (m_stage) m_stage->setGeometry(rect().adjusted(0, m_panel ? m_panel->height() : 0, 0, 0));
    // The preview covers everything, then the panel is raised again so its buttons stay in reach.
    if (m_previewScene) {
        m_previewScene->setGeometry(rect());
        m_previewScene->raise();
        if (m_panel) m_panel->raise();
    }
}

void DemoGameScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The width limit of the buttons comes from the screen's width, so moving the old panel would
    // not be enough.
    if (m_booted) rebuildPanel();
    placeChildren();
}

// Shows wherever no child covers the screen, as when there is no stage.
void DemoGameScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(bootingBackdrop));
}

void DemoGameScreen::previewDoubler(int multiplier)
{
    // Otherwise the timer of an earlier preview would cut the new one short.
    m_previewTimer = {};
    // A fresh scene each time, so a second preview starts from the beginning.
    if (m_previewScene) m_previewScene->deleteLater();
    m_previewScene = new RoundMultiplier(m_feedback, this);
    // The replaced scene lives until the event loop deletes it, so the counter keeps the object
    // names apart.
    m_previewScene->setObjectName(QStringLiteral("demo-preview-") + QString::number(++m_previewCounter));
    HostController* host = m_game.controller();
    const GameState* state = host ? &host->state() : nullptr;
    // Without a host the scene is shown as round 1 and not the last.
    m_previewScene->setInputs({.round = state ? state->currentQuestionIndex + 1 : 1,
                               .multiplier = multiplier,
                               .lastRound = state && state->isLastRound()},
                              {});
    m_preview = multiplier;
    m_previewScene->show();
    placeChildren();
    m_previewTimer = m_scheduler.after(previewLength, [this] { endPreview(); });
}

// Reached from the timer and from a reset; it may run with no preview open and then changes
// nothing on screen.
void DemoGameScreen::endPreview()
{
    m_previewTimer = {};
    m_preview.reset();
    if (m_previewScene) {
        m_previewScene->hide();
        m_previewScene->deleteLater();
        m_previewScene = nullptr;
    }
}

} // namespace zilofa
