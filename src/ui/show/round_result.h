#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/notifier.h"
#include "core/scheduler.h"
#include "ui/motion/frame_ticker.h"
#include "ui/show/css_motion.h"
#include "ui/show/round_scenes.h"
#include "ui/show/scene_kit.h"

namespace zilofa {

class GameButton;
class GameFeedbackScope;

// The round result: the two halves slide together, the badge closes the round, the players pop up,
// the winner's score counts up, and the result holds until the host moves on.

// Where a team's players stand: one row below four players, otherwise two rows of ceil(n / 2) (the
// first row the fuller one), each box the avatar's and a name under it.
struct ResultSlot {
    QRectF avatar;
    QPointF name;
    double nameWidth = 0;
};
std::vector<ResultSlot> resultSlots(TeamId team, int count, SceneLayout layout);
// How many players stand in each row.
std::vector<int> resultRows(int count);

// Where each team's score sits on the canvas (near the slanted divider).
QPointF resultScoreAnchor(TeamId team, SceneLayout layout);

// The count-up: steps taken by t (0 before 2.3 s, 8 once done), and the score shown after them.
int resultCountSteps(double t);
int resultScoreShown(const ResultTeam& team, double t);

// How far the losing half has faded towards grey (0 to 1), and the colour matrix for it.
double resultLoserFade(double t);
ColorMatrix resultFadeMatrix(double fade);

enum class ResultMood { plain, cheering, sagging };

struct ResultFrame {
    double halfAway[2] = {1, 1}; // team 1, team 2: 1 outside the screen, 0 in place
    CssTf badge;
    CssOffset shake;
    double flash = 0;
    std::vector<CssTf> players[2]; // per team, in slot order
    ResultMood mood[2] = {ResultMood::plain, ResultMood::plain};
    CssTf score[2];
    CssTf plus[2];           // the "+points" pill of a team that gained points
    double bump[2] = {1, 1}; // the score's scale as it counts
    CssTf banner;            // the television's round winner pill
    double loserFade = 0;
    double opacity = 1;
};
ResultFrame resultFrame(double t, const RoundResultData& data, SceneLayout layout);

// The banner's words on television: the round winner's name; none with the final flag or without a
// winner.
std::optional<QString> resultBanner(const RoundResultData& data);
// The badge's two lines.
std::pair<QString, QString> resultBadgeLines(const RoundResultData& data);

void paintRoundResult(QPainter& painter, const QRectF& box, double t, const RoundResultData& data);

// The round result on screen, with its own clock: t stops at the hold (4.7 s) until the result is
// marked ended, then runs to 5.75 s and reports once. Built while catching up, it starts at the hold.
class RoundResult : public PaintedScene {
    Q_OBJECT
public:
    explicit RoundResult(GameFeedbackScope* feedback, QWidget* parent = nullptr);
    ~RoundResult() override;

    void setData(const RoundResultData& result, bool ended, std::function<void()> onDone,
                 const QString& continueLabel = {}, std::function<void()> onContinue = {});

    double t() const { return m_t; }
    bool isEnded() const { return m_ended; }
    bool isDone() const { return m_done; }
    const RoundResultData& data() const { return m_data; }
    GameButton* continueButton() const { return m_continue; }

protected:
    void paintScene(QPainter& painter, const QRectF& box) const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void tick(double elapsed);
    void moved();
    void placeContinue();

    GameFeedbackScope* m_feedback;
    RoundResultData m_data;
    bool m_hasData = false;
    bool m_ended = false;
    bool m_done = false;
    double m_t = 0;
    double m_lastElapsed = 0;
    std::function<void()> m_onDone;
    std::unique_ptr<TimedCues> m_cues;
    Ticker m_ticker;
    Timer m_doneCall;
    GameButton* m_continue = nullptr;
};

} // namespace zilofa
