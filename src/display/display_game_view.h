#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>

#include "core/scheduler.h"
#include "display/tv_canvas.h"
#include "feedback/game_cues.h"
#include "game/last_chance.h"
#include "game/models.h"

namespace zilofa {

class GameFeedbackScope;
class RoundTransitions;

// ---- The board ----

// What the turn card in the board's header shows.
struct TurnCardLook {
    enum class Kind { none, player, faceOff };
    Kind kind = Kind::none;
    QString label;
    QString name;          // the player's name, or "{0} ضد {1}" with both podium names
    std::optional<TeamId> team; // colour of a player's card; none for the gold face-off card
    std::vector<Avatar> faces;
    QString key;           // "tv-turn-<id>" or "tv-turn-faceoff"
    bool operator==(const TurnCardLook&) const = default;
};
TurnCardLook turnCardLook(const GameState& state);

// The board's timer: the clock it shows, out of which limit, and whether it runs.
struct TvTimerLook {
    int seconds = 0;
    int limit = 0;
    bool running = false;
    bool operator==(const TvTimerLook&) const = default;
};
TvTimerLook tvTimerLook(const GameState& state);

// The television's board for the current question: header with the timer, the turn card and the
// strikes, the answer slots in two columns, the flips of new answers one after another, the points
// pill of the latest one, the last-chance light and the strike flash.
class TvBoard : public TvCanvas {
    Q_OBJECT
public:
    explicit TvBoard(const GameState& state, QWidget* parent = nullptr);

    void setState(const GameState& state);
    const GameState& state() const { return m_state; }

    // What the slots show: one per slot, at least eight.
    int slotCount() const;
    std::vector<QRectF> slotRects() const;
    // When each newly revealed slot starts to flip, in board time; none for one shown open at once.
    std::optional<double> flipStart(int index) const;
    std::optional<int> moodFace() const;
    int lastRevealedSlot() const { return m_lastRevealed; }
    double lastRevealAt() const { return m_lastRevealAt; }
    LastChanceFrame lastChanceFrame() const;

    void paintCanvas(QPainter& painter) const override;

protected:
    bool isMoving() const override;

private:
    void paintHeader(QPainter& painter) const;
    void paintTurnCard(QPainter& painter, const QRectF& box) const;
    void paintSlots(QPainter& painter) const;

    GameState m_state;
    std::optional<int> m_moodFace;
    double m_moodUntil = 0;
    int m_lastRevealed = 0;
    double m_lastRevealAt = -10;
    std::map<int, double> m_flipStarts;
    double m_strikeFlashAt = -10;
    std::optional<double> m_lastChanceAt;
    std::vector<int> m_lastChanceCandidates;
};

// ---- Play or pass ----

// The decision screen: the play and pass panels, the words, the time bar between them and, once the
// team has chosen, the chosen side taking the screen. Reports once when its show is over.
class TvPlayOrPass : public TvCanvas {
    Q_OBJECT
public:
    static constexpr double kDoneAfter = 2.4;

    TvPlayOrPass(double progress, std::optional<bool> chosen, std::function<void()> onDone, QWidget* parent = nullptr);

    void setInputs(double progress, std::optional<bool> chosen);
    std::optional<bool> chosen() const { return m_chosen; }
    double progress() const;
    bool isDone() const { return m_done; }
    void paintCanvas(QPainter& painter) const override;

protected:
    void ticked() override;
    bool isMoving() const override { return !m_done; }

private:
    double m_fromProgress = 0;
    double m_toProgress = 0;
    double m_progressAt = 0;
    std::optional<bool> m_chosen;
    double m_chosenAt = 0;
    bool m_done = false;
    std::function<void()> m_onDone;
    Timer m_doneCall;
};

// ---- The game view ----

// The stage's remembered decision: play or pass, for the question it was made on.
struct StageMemory {
    std::optional<bool> chosen;
    int questionIndex = 0;
    bool operator==(const StageMemory&) const = default;
};
// Records the decision when the phase leaves play-or-pass on the same question; a new question
// forgets it.
void stageReceive(StageMemory& memory, const GameState* before, const GameState& after);
// The play-or-pass screen's progress for a state: the choice time left out of its limit.
double playOrPassProgress(const GameState& state);

enum class GameContent { board, playOrPass, finalResult, ink };

// Once the match has started: the round transitions (openings, round results) over the stage, which
// shows the board or the play-or-pass screen, the final result when the game is over. Driven by the
// latest state alone.
class DisplayGameView : public QWidget {
    Q_OBJECT
public:
    DisplayGameView(const GameState& state, std::function<void(bool)> onScenes, GameFeedbackScope* feedback,
                    QWidget* parent = nullptr);
    ~DisplayGameView() override;

    void setState(const GameState& state);
    GameContent contentKind() const { return m_kind; }
    RoundTransitions* transitions() const { return m_transitions; }
    QWidget* content() const { return m_content; }
    TvBoard* board() const;
    TvPlayOrPass* playOrPass() const;
    const StageMemory& stage() const { return m_stage; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    GameContent kindFor(const GameState& state) const;
    void showContent(const GameState& state);
    void stageDone();

    GameState m_state;
    StageMemory m_stage;
    GameFeedbackScope* m_feedback;
    GameCues m_cues;
    CountdownCues m_countdown;
    RoundTransitions* m_transitions = nullptr;
    QPointer<QWidget> m_content;
    GameContent m_kind = GameContent::board;
    int m_contentQuestion = -1;
};

} // namespace zilofa
