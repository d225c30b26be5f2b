/*
 * Swaps the normal content for a full-size scene at the start and end of a round, then brings the
 * content back. RoundTransitions feeds each state into the director's memory, and rebuild turns
 * the director's choice into the one scene held in m_scene. A finished scene calls back, the
 * callback changes that memory, and rebuild runs again. RoundOpening is one such scene and plays
 * two stages itself, the multiplier and then the versus clash. Scenes are deleted late throughout,
 * because these callbacks run from inside them.
 */
#include "ui/show/round_transitions.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include "avatar/avatar_warm_up.h"
#include "game/changes.h"
#include "ui/motion/frame_ticker.h"
#include "ui/show/catch_up.h"
#include "ui/show/round_multiplier.h"
#include "ui/show/round_result.h"
#include "ui/show/scene_kit.h"
#include "ui/show/versus_clash.h"
#include "ui/theme.h"

namespace zilofa {

RoundOpening::RoundOpening(const OpeningInputs& inputs, GameFeedbackScope* feedback,
                           std::function<void()> onDone, QWidget* parent)
    : QWidget(parent)
    , m_inputs(inputs)
    , m_feedback(feedback)
    , m_onDone(std::move(onDone))
{
    setObjectName(QStringLiteral("round-opening"));
    enterStage(openingFirstStage(inputs));
}

// A new round restarts the opening from its first stage. Within the same round only the scene on
// screen gets the new values, and a versus scene whose content has gone keeps its last ones.
void RoundOpening::setInputs(const OpeningInputs& inputs)
{
    const bool newRound = inputs.round != m_inputs.round;
    m_inputs = inputs;
    if (newRound) {
        m_done = false;
        // A completion still pending from the old round's empty versus stage would otherwise end
        // the new round's opening.
        m_doneCall.cancel();
        enterStage(openingFirstStage(inputs));
        return;
    }
    if (m_stage == 0 && m_multiplier)
        m_multiplier->setInputs({inputs.round, inputs.multiplier, inputs.lastRound},
                                [this] { enterStage(1); });
    if (m_stage == 1 && m_versus && versusHasContent(inputs))
        m_versus->setInputs({inputs.name1, inputs.avatar1, inputs.name2, inputs.avatar2, inputs.restartNote},
                            [this] { complete(); });
}

// Keeps at most one of the two stage scenes: the other is retired and its pointer cleared at once,
// so later calls can't reach a widget waiting for deletion. A scene already there for the wanted
// stage is reused with fresh inputs, as when a new round arrives during stage 0.
void RoundOpening::enterStage(int stage)
{
    m_stage = stage;
    // The scene that finished goes after this turn of the loop: it may be the one calling.
    const auto retire = [](QWidget* scene) {
        if (!scene) return;
        scene->hide();
        scene->deleteLater();
        releaseScenePictures();
    };
    if (stage == 0) {
        retire(m_versus);
        m_versus = nullptr;
        if (!m_multiplier) {
            m_multiplier = new RoundMultiplier(m_feedback, this);
            m_multiplier->setGeometry(rect());
            m_multiplier->show();
        }
        m_multiplier->setInputs({m_inputs.round, m_inputs.multiplier, m_inputs.lastRound},
                                [this] { enterStage(1); });
        return;
    }
    retire(m_multiplier);
    m_multiplier = nullptr;
    if (!versusHasContent(m_inputs)) {
        retire(m_versus);
        m_versus = nullptr;
        update();
        // Nothing to clash: the opening ends after this frame, over the plain fill.
        m_doneCall = uiScheduler().after(0, [this] { complete(); });
        return;
    }
    if (!m_versus) {
        m_versus = new VersusClash(m_feedback, this);
        m_versus->setGeometry(rect());
        m_versus->show();
    }
    m_versus->setInputs(
        {m_inputs.name1, m_inputs.avatar1, m_inputs.name2, m_inputs.avatar2, m_inputs.restartNote},
        [this] { complete(); });
}

void RoundOpening::complete()
{
    if (m_done) return;
    // Set before the callback, so a second completion in the same round does nothing even if it
    // arrives while m_onDone is running.
    m_done = true;
    if (m_onDone) m_onDone();
}

void RoundOpening::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor(kit::ink));
}

void RoundOpening::resizeEvent(QResizeEvent* event)
{
    for (QWidget* scene : {static_cast<QWidget*>(m_multiplier), static_cast<QWidget*>(m_versus)})
        if (scene) scene->setGeometry(QRect(QPoint(0, 0), event->size()));
}

void RoundOpening::mousePressEvent(QMouseEvent* event)
{
    // An ignored mouse event would travel on to the parent widget; accepting it stops the press
    // here.
    event->accept();
}

void RoundOpening::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

// Takes the content and the phone overlay as children and keeps its own copy of the state, which
// may be null. The director must receive that state before rebuild, which chooses from the memory
// it fills.
RoundTransitions::RoundTransitions(const GameState* state, QWidget* content, Options options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_content(content)
    , m_overlay(m_options.phoneOverlay)
{
    setObjectName(QStringLiteral("round-transitions"));
    if (m_content) m_content->setParent(this);
    if (m_overlay) {
        m_overlay->setParent(this);
        m_overlay->hide();
    }
    if (state) {
        m_state = *state;
        warmAvatars(*state);
    }
    const bool catchingUp = CatchUp::snapping(this);
    directorReceive(m_memory, state, catchingUp ? DirectorStep::creationCatchingUp : DirectorStep::creation);
    rebuild();
}

RoundTransitions::~RoundTransitions()
{
    if (m_warmUp) stopAvatarWarmUp(*m_warmUp);
}

// A null state clears the copy but still goes to the director, so the memory follows the loss of
// the game too. The comparison has to come before m_state is overwritten.
void RoundTransitions::setState(const GameState* state)
{
    if (state) {
        // Only a new player or a changed avatar can bring pictures the scenes have not got ready.
        const GameChanges changes = m_state ? changesBetween(*m_state, *state) : GameChanges{};
        if (!m_state || hasChange<PlayerAdded>(changes) || hasChange<PlayerUpdated>(changes)
            || hasChange<PlayerTeamChanged>(changes))
            warmAvatars(*state);
        m_state = *state;
    } else {
        m_state.reset();
    }
    directorReceive(m_memory, state, DirectorStep::update);
    rebuild();
}

// Takes over the new content and deletes the old one, so the caller must not keep using the old
// pointer. Null leaves no content; rebuild sets the new widget's visibility and size.
void RoundTransitions::setContent(QWidget* content)
{
    if (content == m_content) return;
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    if (m_content) m_content->setParent(this);
    rebuild();
}

void RoundTransitions::warmAvatars(const GameState& state)
{
    std::set<std::tuple<int, int, int>> wanted;
    std::vector<Avatar> avatars;
    for (const Player& p : state.players) {
        const Avatar a = safeAvatar(p.avatar);
        // Players who share colour, expression and outfit are warmed once.
        if (wanted.insert({a.color, a.expression, a.outfit}).second) avatars.push_back(a);
    }
    bool covered = true;
    // A running warm-up is left alone while it covers every look wanted. With A and B warmed,
    // wanting only A changes nothing, but wanting A and C stops it and warms both, and B no longer
    // counts as warmed.
    for (const auto& a : wanted) covered = covered && m_warmed.contains(a);
    if (covered) return;
    if (m_warmUp) stopAvatarWarmUp(*m_warmUp);
    m_warmUp = warmSceneAvatars(avatars);
    m_warmed = std::move(wanted);
}

void RoundTransitions::dropScene()
{
    if (!m_scene) return;
    // Not deleted at once: the scene may be the one whose callback got us here.
    m_scene->hide();
    m_scene->deleteLater();
    m_scene = nullptr;
    m_sceneKey.clear();
    releaseScenePictures();
}

// Brings the widgets in line with the director's choice and can be called at any time. An
// unchanged key keeps the running scene and only hands it new data; a changed key replaces it.
void RoundTransitions::rebuild()
{
    const GameState* state = m_state ? &*m_state : nullptr;
    const DirectorChoice choice = directorChoice(m_memory, state);
    const QString label = m_options.onContinue ? continueLabel() : QString();
    const auto continueAction = [this]() -> std::function<void()> {
        // Once the result has ended the scene gets an empty action, so the host can't continue
        // twice.
        if (m_memory.resultEnded || !m_options.onContinue) return {};
        return m_options.onContinue;
    };

    if (choice.key != m_sceneKey || (choice.kind == ShowKind::content && m_scene)) {
        dropScene();
        if (choice.kind == ShowKind::roundResult) {
            auto* result = new RoundResult(m_options.feedback, this);
            result->setData(
                *m_memory.result, m_memory.resultEnded, [this] { resultDone(); }, label, continueAction());
            m_scene = result;
        } else if (choice.kind == ShowKind::roundOpening) {
            // Captured by value, so the callback marks as seen the opening this scene was built
            // for, whatever the state holds by then. This branch reads state and so relies on the
            // director never choosing an opening without one.
            const OpeningKey key{state->currentQuestionIndex, state->faceOffRestarts};
            m_scene = new RoundOpening(
                *choice.opening, m_options.feedback, [this, key] { openingDone(key); }, this);
        }
        m_sceneKey = choice.key;
    } else if (auto* result = qobject_cast<RoundResult*>(m_scene)) {
        result->setData(
            *m_memory.result, m_memory.resultEnded, [this] { resultDone(); }, label, continueAction());
    } else if (auto* opening = qobject_cast<RoundOpening*>(m_scene)) {
        opening->setInputs(*choice.opening);
    }

    const bool playing = m_scene != nullptr;
    // With a phone overlay the scene still exists but stays hidden, and the overlay is shown in
    // its place.
    if (m_scene) m_scene->setVisible(!m_overlay);
    if (m_overlay) m_overlay->setVisible(playing);
    if (m_content) m_content->setVisible(!playing);
    layoutChildren();
    update();

    // Reports only a change between playing and not playing, and through the scheduler, so
    // onScenes doesn't run in the middle of a rebuild.
    if (m_lastReport != playing) {
        m_lastReport = playing;
        m_reportCall = uiScheduler().after(0, [this, playing] {
            if (m_options.onScenes) m_options.onScenes(playing);
        });
    }
}

void RoundTransitions::openingDone(OpeningKey key)
{
    m_memory.openingSeen = key;
    rebuild();
}

void RoundTransitions::resultDone()
{
    // The result and its ended flag go together, so the next result doesn't start out as already
    // ended.
    m_memory.result.reset();
    m_memory.resultEnded = false;
    rebuild();
}

void RoundTransitions::layoutChildren()
{
    const QRect area = rect();
    for (QWidget* child : {static_cast<QWidget*>(m_content), static_cast<QWidget*>(m_overlay), m_scene})
        if (child) child->setGeometry(area);
    // A scene created later is stacked above its older siblings, so the overlay has to be lifted
    // again.
    if (m_overlay && m_overlay->isVisible()) m_overlay->raise();
}

void RoundTransitions::paintEvent(QPaintEvent*)
{
    if (m_scene) QPainter(this).fillRect(rect(), QColor(kit::ink));
}

void RoundTransitions::resizeEvent(QResizeEvent*)
{
    layoutChildren();
}

} // namespace zilofa
