#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <set>
#include <tuple>

#include "core/scheduler.h"
#include "game/models.h"
#include "ui/show/director.h"

namespace zilofa {

class GameFeedbackScope;
class RoundMultiplier;
class RoundResult;
class VersusClash;

// The opening of a round: the multiplier reveal when the multiplier changed, then the face-off clash
// when both teams have a player. Reports once when it is over; taps on it go nowhere.
class RoundOpening : public QWidget {
    Q_OBJECT
public:
    RoundOpening(const OpeningInputs& inputs, GameFeedbackScope* feedback, std::function<void()> onDone,
                 QWidget* parent = nullptr);

    // Another round number starts over from the first stage; anything else only updates the words.
    void setInputs(const OpeningInputs& inputs);
    const OpeningInputs& inputs() const { return m_inputs; }
    // 0 while the multiplier shows, 1 for the clash.
    int stage() const { return m_stage; }
    bool isDone() const { return m_done; }
    RoundMultiplier* multiplierScene() const { return m_multiplier; }
    VersusClash* versusScene() const { return m_versus; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void enterStage(int stage);
    void complete();

    OpeningInputs m_inputs;
    GameFeedbackScope* m_feedback;
    std::function<void()> m_onDone;
    int m_stage = 0;
    bool m_done = false;
    RoundMultiplier* m_multiplier = nullptr;
    VersusClash* m_versus = nullptr;
    Timer m_doneCall;
};

// The director: puts the round opening, the round result or the content (the board) on screen for
// each state, on a plain ink fill while a scene plays. A player's phone in a big-screen session passes
// its companion screen as the phone overlay, shown in the scene's place while the scene runs on unseen.
// The owner hears whether a scene is playing, after the frame in which that changed.
class RoundTransitions : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<void()> onContinue = {};   // the host's "next round" on a held result
        QWidget* phoneOverlay = nullptr;         // taken over as a child
        std::function<void(bool)> onScenes = {}; // whether a scene is playing
        GameFeedbackScope* feedback = nullptr;   // the scenes' sounds; none plays without
    };

    // The content and the overlay become children of the director. Built below a CatchUp that is
    // catching up, a face-off's opening counts as seen and a round result starts at its hold.
    RoundTransitions(const GameState* state, QWidget* content, Options options, QWidget* parent = nullptr);
    ~RoundTransitions() override;

    void setState(const GameState* state);
    // Replaces the content; the old one is deleted.
    void setContent(QWidget* content);

    bool isScenePlaying() const { return m_scene != nullptr; }
    QWidget* scene() const { return m_scene; }
    const QString& sceneKey() const { return m_sceneKey; }
    QWidget* content() const { return m_content; }
    const DirectorMemory& memory() const { return m_memory; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void dropScene();
    void openingDone(OpeningKey key);
    void resultDone();
    void warmAvatars(const GameState& state);
    void layoutChildren();

    Options m_options;
    std::optional<GameState> m_state;
    DirectorMemory m_memory;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_overlay;
    QWidget* m_scene = nullptr;
    QString m_sceneKey;
    std::set<std::tuple<int, int, int>> m_warmed;
    std::optional<int> m_warmUp;
    std::optional<bool> m_lastReport;
    Timer m_reportCall;
};

} // namespace zilofa
