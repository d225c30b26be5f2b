#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/scheduler.h"
#include "ui/motion/frame_ticker.h"
#include "ui/show/css_motion.h"
#include "ui/show/round_scenes.h"
#include "ui/show/scene_kit.h"

namespace zilofa {

class GameFeedbackScope;
class KitPressable;

// The end of the game: the last round's result with the winner's banner, the star player of each
// team, then the summary that stays.

struct FinalTeam {
    TeamId id = TeamId::team1;
    QString name;
    QColor colour;
    QColor textColour;
    int score = 0;
    std::vector<ResultPlayer> players; // in team order
    bool operator==(const FinalTeam&) const = default;
};

struct FinalStar {
    QString name;
    Avatar avatar;
    int correct = 0;
    TeamId team = TeamId::team1;
    bool mvp = false;
    bool operator==(const FinalStar&) const = default;
};

struct FinalResultData {
    FinalTeam team1;
    FinalTeam team2;
    std::optional<TeamId> leader; // none on a level score
    std::optional<FinalStar> firstStar;
    std::optional<FinalStar> secondStar;
    int round = 1; // the last round's number
    std::optional<TeamId> awardTeam;
    int awardPoints = 0;

    const FinalTeam& team(TeamId id) const { return id == TeamId::team1 ? team1 : team2; }
    // The last round as the round result draws it, closing the game.
    RoundResultData lastRound() const;
    bool operator==(const FinalResultData&) const = default;

    static FinalResultData from(const GameState& state);
};

// "Answered right once / twice / n times", with n in Arabic-Indic digits.
QString correctLabel(int count);

enum class FinalPhase { split, first, second, done };

inline constexpr double kFinalSplitSeconds = 5.75;
inline constexpr double kFinalStarSeconds = 4.2;
// The first star's card stays under the second one this long into the second phase.
inline constexpr double kFinalFirstCardLinger = 0.8;

// Where the scene is at t seconds after it started: the phase, the seconds into it, and the first
// star's card (shown from the first phase until it is gone under the second card).
struct FinalMoment {
    FinalPhase phase = FinalPhase::split;
    double p = 0;
    std::optional<double> firstCard; // seconds since the first star's phase began, while its card shows
    bool operator==(const FinalMoment&) const = default;
};
// A scene built while catching up starts in the summary, a minute in, every entrance long over.
FinalMoment finalMomentAt(const FinalResultData& data, double t, bool caughtUp = false);

// The star card's words.
QString starTitle(const FinalStar& star, const FinalResultData& data);
QString starSubtitle(const FinalStar& star, const FinalResultData& data);
// The summary's words: the winner line and the split's banner.
QString finalWinnerLine(const FinalResultData& data);
QString finalBanner(const FinalResultData& data);
// The trophy's colour: the leader's, red on a level score.
QColor trophyColour(const FinalResultData& data);

// The two layouts of the scene: wide (1280x720) when the width exceeds 1.05 times the height.
enum class FinalLayout { wide, tall };
FinalLayout finalLayoutFor(const QSizeF& space);
QSizeF finalDesignSize(FinalLayout layout);

// Where the summary's pieces are at p seconds into it (wide or tall design units).
struct FinalSummaryFrame {
    CssTf heading; // the label and the title
    CssTf trophy;
    double rays = 0; // the burst's opacity
    double rayTurn = 0;
    CssTf winner;
    CssTf cards[2]; // the leader's team first (team 1 on a level score)
    CssTf crown;
    CssTf stars[2]; // the first star's row, the second's
    double confetti = -1;
};
FinalSummaryFrame finalSummaryFrame(const FinalResultData& data, double p);
// The cards' and rows' boxes; index 0 is the leader's (team 1 on a level score).
QRectF finalCardRect(FinalLayout layout, int index);
QRectF finalStarRowRect(FinalLayout layout, int index);
QRectF finalButtonRect(FinalLayout layout, int index); // 0: play again, 1: home

void paintFinalResult(QPainter& painter, const QRectF& box, const FinalResultData& data,
                      const FinalMoment& moment);

// The scene on screen with its own clock and cues; the buttons show in the summary when their actions
// are given (the host's phone).
class FinalResult : public PaintedScene {
    Q_OBJECT
public:
    FinalResult(const FinalResultData& result, GameFeedbackScope* feedback,
                std::function<void()> onAgain = {}, std::function<void()> onHome = {},
                QWidget* parent = nullptr);
    ~FinalResult() override;

    void setData(const FinalResultData& result);
    double t() const { return m_t; }
    FinalMoment moment() const;
    KitPressable* againButton() const { return m_again; }
    KitPressable* homeButton() const { return m_home; }

protected:
    void paintScene(QPainter& painter, const QRectF& box) const override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void tick(double elapsed);
    void moved();
    void placeButtons();

    FinalResultData m_data;
    bool m_caughtUp = false;
    double m_t = 0;
    double m_lastElapsed = 0;
    Ticker m_ticker;
    TimedCues m_splitCues;
    TimedCues m_starCues;
    TimedCues m_doneCues;
    KitPressable* m_again = nullptr;
    KitPressable* m_home = nullptr;
};

} // namespace zilofa
