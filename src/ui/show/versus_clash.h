#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "ui/motion/show_motion.h"
#include "ui/show/css_motion.h"
#include "ui/show/round_scenes.h"
#include "ui/show/scene_kit.h"

namespace zilofa {

class GameFeedbackScope;

// The face-off's clash: the two teams' striped halves slide together, the two podium players take
// their places, the red word for "versus" slams between them and their names pop up.

struct VersusInputs {
    QString name1; // team 1's face-off player ("" when the team has nobody)
    Avatar avatar1;
    QString name2;
    Avatar avatar2;
    std::optional<QString> note; // why the face-off starts again, after both players missed
    bool operator==(const VersusInputs&) const = default;
};

// Where everything of the clash is at time t, in design pixels of the layout's canvas. Index 0 is
// team 1, index 1 team 2.
struct VersusFrame {
    double panelShift[2] = {0, 0}; // along the way each half slides in (television: x, phones: y)
    CssTf fighter[2];
    CssTf badge; // the burst with the word between the players
    double badgeTurn = 0;
    CssOffset shake;
    double flash = 0;
    CssTf name[2];
    CssTf caption; // the gold pill near the top (phones: the restart note only)
    double opacity = 1;
};
VersusFrame versusFrame(double t, SceneLayout layout, bool hasNote);

// The halves' corners on the canvas, in fractions: television team 1 on the right, team 2 on the left;
// phones team 2 above, team 1 below.
std::array<QPointF, 4> versusHalf(TeamId team, SceneLayout layout);
// The box each face-off player stands in, and where his name sits.
QRectF versusFighterBox(TeamId team, SceneLayout layout);
QPointF versusNameCentre(TeamId team, SceneLayout layout);

// The pill's words: the restart note, or the question of who is quicker on the button.
QString versusCaption(const VersusInputs& inputs);

void paintVersusClash(QPainter& painter, const QRectF& box, double t, const VersusInputs& inputs);

// The clash as a scene of 3.65 s, restarting for other players, with its cues.
class VersusClash : public ShowScene {
    Q_OBJECT
public:
    explicit VersusClash(GameFeedbackScope* feedback, QWidget* parent = nullptr);

    void setInputs(const VersusInputs& inputs, std::function<void()> onDone);
    const VersusInputs& inputs() const { return m_inputs; }

    static QString identityOf(const VersusInputs& inputs);

private:
    TimedCues m_cues;
    VersusInputs m_inputs;
    Subscription m_ticks;
};

} // namespace zilofa
