/*
 * Plays the end of a round: the teams' halves slide in with their players, a badge slams down, the
 * scores count up, the teams react and the halves leave. resultFrame computes the state of a
 * moment from t and the data, and paintRoundResult draws it, with layout helpers that give
 * players, names and scores the same offset as their half. RoundResult owns the time. Its ticker
 * advances m_t up to the hold and waits there until setData reports the end, then runs on to the
 * last second and calls onDone once.
 */
#include "ui/show/round_result.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <algorithm>
#include <array>
#include <cmath>

#include "avatar/avatar_kit.h"
#include "ui/arabic_numerals.h"
#include "ui/kit/game_button.h"
#include "ui/motion/show_motion.h"
#include "ui/show/catch_up.h"
#include "ui/show/patterns.h"
#include "ui/show/versus_clash.h"
#include "ui/theme.h"

namespace zilofa {

namespace {

constexpr double kBadgeAt = 1.0;
constexpr double kReactAt = 3.1;
constexpr double kCountAt = 2.3;
// Eight steps of 0.0625 s take 0.5 s, so the count runs from 2.3 to 2.8 s. paintRoundResult lists
// these step times by hand for its rehearsal, so the two have to change together.
constexpr double kCountStep = 0.0625;
constexpr int kCountSteps = 8;
// The scores have popped out by then, at 4.8 + 0.25 s, and the slide of 0.4 s is over before the
// scene fades at 5.5 s.
constexpr double kLeaveAt = 5.05;
// A celebrating player's jump; a whole number of loops fits between the reaction and the hold, so a
// held result shows everyone standing.
constexpr double kJumpPeriod = 0.8;

// The index of a team in the two-element arrays of Geometry and ResultFrame. Team 1 comes first.
std::size_t slot(TeamId team)
{
    return team == TeamId::team1 ? 0 : 1;
}

struct Geometry {
    // In slot order: team 1 has the right side on television and the bottom on phones.
    QRectF players[2]; // the region each team's players stand in
    double rowGap = 0;
    double nameGap = 0; // from an avatar's feet to its name's centre
    double nameSize = 0;
    double maxAvatar[2] = {0, 0}; // tallest avatar with one row, with two
    QPointF badge;
    double badgeSize = 0;
    QSizeF scorePlate;
    double scoreSize = 0;
    double plusSize = 0;
    double plusOffset = 0; // sideways from the score, towards the team's side
    // How far the gain floats up, in design pixels; kPlus holds its height as a fraction of this.
    double plusRise = 0;
    double bannerSize = 0;
    // The height of a cheering jump. A sagging player sinks by a quarter of it.
    double jump = 0;
};

const Geometry& geometry(SceneLayout layout)
{
    static const Geometry tv{.players = {QRectF(1160, 70, 710, 690), QRectF(50, 320, 710, 690)},
                             .rowGap = 30,
                             .nameGap = 34,
                             .nameSize = 34,
                             .maxAvatar = {400, 280},
                             .badge = QPointF(960, 540),
                             .badgeSize = 400,
                             .scorePlate = QSizeF(300, 170),
                             .scoreSize = 118,
                             .plusSize = 66,
                             .plusOffset = 320,
                             .plusRise = 90,
                             .bannerSize = 76,
                             .jump = 60};
    static const Geometry phone{.players = {QRectF(12, 528, 366, 252), QRectF(12, 20, 366, 290)},
                                .rowGap = 6,
                                .nameGap = 12,
                                .nameSize = 15,
                                .maxAvatar = {160, 112},
                                .badge = QPointF(195, 422),
                                .badgeSize = 150,
                                .scorePlate = QSizeF(120, 70),
                                .scoreSize = 48,
                                .plusSize = 24,
                                .plusOffset = 0,
                                .plusRise = 40,
                                .bannerSize = 30,
                                .jump = 26};
    return layout == SceneLayout::television ? tv : phone;
}

constexpr std::array<double, 3> kBadgeAtKeys{0, 0.6, 1};
// The badge falls from four times its size and is smallest at 60% of its 0.5 s, which is 0.3 s in.
// resultFrame times the flash and the shake by that moment, so the two have to agree.
constexpr std::array<CssTf, 3> kBadgeIn{{
    {.rotation = -20, .scaleX = 4, .scaleY = 4, .opacity = 0},
    {.rotation = 4, .scaleX = 0.85, .scaleY = 0.85, .opacity = 1},
    {.rotation = -6, .scaleX = 1, .scaleY = 1, .opacity = 1},
}};
constexpr std::array<double, 3> kSpinAt{0, 0.35, 1};
// Starts at the -6 degrees where kBadgeIn ends, so the change from one to the other does not show.
constexpr std::array<CssTf, 3> kSpin{{
    {.rotation = -6},
    {.rotation = 40, .scaleX = 1.25, .scaleY = 1.25},
    {.rotation = 200, .scaleX = 0, .scaleY = 0, .opacity = 0},
}};

// A hop: a rest on the floor, then up and back down. Neighbours start up to a quarter loop late, so
// at the start of every loop (the hold among them) everyone stands.
constexpr std::array<double, 4> kJumpKeys{0, 0.3, 0.65, 1};
constexpr std::array<double, 4> kJump{0, 0, -1, 0};

constexpr std::array<double, 4> kPlusKeys{0, 0.2, 0.75, 1};
constexpr std::array<CssTf, 4> kPlus{{
    {.y = 0.3, .scaleX = 0.6, .scaleY = 0.6, .opacity = 0},
    {.y = 0, .scaleX = 1.05, .scaleY = 1.05, .opacity = 1},
    {.y = -0.7, .opacity = 1},
    {.y = -1, .opacity = 0},
}};

constexpr std::array<double, 3> kBumpKeys{0, 0.35, 1};
constexpr std::array<double, 3> kBump{1, 1.45, 1};

// How far the halves are from their place: 1 is out, 0 is in. It falls during the first 0.42 s and
// rises again over 0.4 s from kLeaveAt.
double halfAway(double t)
{
    if (t >= kLeaveAt) return curves::easeIn(progressAt(t, kLeaveAt, 0.4));
    return 1 - curves::pop(progressAt(t, 0, 0.42));
}

} // namespace

// Up to three players share one row. From four on there are two, the fuller one first: 5 gives 3
// and 2, 7 gives 4 and 3. resultSlots relies on the first row being the widest.
std::vector<int> resultRows(int count)
{
    if (count <= 0) return {};
    if (count < 4) return {count};
    const int first = (count + 1) / 2;
    return {first, count - first};
}

// Places a team's players in order, one slot for each. The avatar's height is the smallest of
// three limits: the layout's maximum, the width of a slot and the height of a row. Five players on
// television: slots of 710 / 3 allow about 345, the maximum for two rows is 280, and a row of 330
// less 68 for the name leaves 262, so 262 it is.
std::vector<ResultSlot> resultSlots(TeamId team, int count, SceneLayout layout)
{
    const Geometry& g = geometry(layout);
    const QRectF region = g.players[slot(team)];
    const std::vector<int> rows = resultRows(count);
    std::vector<ResultSlot> places;
    if (rows.empty()) return places;
    const int widest = rows.front();
    // Taken from the widest row and used for both, so a shorter second row keeps the same spacing
    // and is centred under the first.
    const double slotWidth = region.width() / widest;
    const double aspect = 200.0 / 224.0; // the full picture's shape
    const double rowRoom =
        (region.height() - g.rowGap * (static_cast<double>(rows.size()) - 1)) / rows.size();
    const double nameRoom = g.nameGap + g.nameSize;
    const double tallest = g.maxAvatar[rows.size() > 1 ? 1 : 0];
    // The pictures have room around their cards, so neighbours may overlap a little.
    const double avatar = std::min({tallest, slotWidth * 1.3 / aspect, rowRoom - nameRoom});
    const double rowHeight = avatar + nameRoom;
    const double blockHeight = rowHeight * rows.size() + g.rowGap * (static_cast<double>(rows.size()) - 1);
    // Room left over is split evenly above and below the block.
    double top = region.top() + (region.height() - blockHeight) / 2;
    for (int inRow : rows) {
        const double rowWidth = slotWidth * inRow;
        // Right to left: the first player of a row stands on its right.
        double right = region.center().x() + rowWidth / 2;
        for (int i = 0; i < inRow; ++i) {
            const double centreX = right - slotWidth / 2;
            ResultSlot s;
            s.avatar = QRectF(centreX - avatar * aspect / 2, top, avatar * aspect, avatar);
            s.name = QPointF(centreX, top + avatar + g.nameGap);
            // Leaves 8 pixels between the names of neighbours.
            s.nameWidth = slotWidth - 8;
            places.push_back(s);
            right -= slotWidth;
        }
        top += rowHeight + g.rowGap;
    }
    return places;
}

// The two teams' points mirror each other through the centre of the canvas: 0.56 and 0.44 across,
// 0.84 and 0.16 down.
QPointF resultScoreAnchor(TeamId team, SceneLayout layout)
{
    const QSizeF canvas = designSizeOf(layout);
    QPointF fraction;
    if (layout == SceneLayout::television)
        fraction = team == TeamId::team1 ? QPointF(0.56, 0.84) : QPointF(0.44, 0.16);
    else
        fraction = team == TeamId::team1 ? QPointF(0.81, 0.58) : QPointF(0.19, 0.42);
    return {fraction.x() * canvas.width(), fraction.y() * canvas.height()};
}

int resultCountSteps(double t)
{
    // At 2.4875 s three steps are done; from 2.8 s on the result stays at 8.
    if (t < kCountAt) return 0;
    // The first step lands one step after the count begins; a tiny allowance keeps exact step times on
    // the step.
    return std::clamp(static_cast<int>(std::floor((t - kCountAt) / kCountStep + 1e-9)), 0, kCountSteps);
}

// Rounds the whole share gained so far instead of adding rounded steps, so the last step lands
// exactly on the new score. A gain of 5 shows 1 after the first step, 3 after the fourth and 5
// after the eighth.
int resultScoreShown(const ResultTeam& team, double t)
{
    const int k = resultCountSteps(t);
    return team.scoreBefore
           + static_cast<int>(std::lround(static_cast<double>(team.gained) * k / kCountSteps));
}

double resultLoserFade(double t)
{
    // In twentieths, so that the faded stripes reuse a bounded set of pattern tiles.
    const double x = curves::ease(progressAt(t, kReactAt, 0.5));
    // At most 21 different values from 0 to 1: 0.33, for example, becomes 0.35.
    return std::round(x * 20) / 20;
}

// Four rows of five, for red, green, blue and alpha, the fifth column being a constant offset.
// Each colour row mixes the channel with the grey of the pixel and then darkens it. The weights
// add up to 1, so a row sums to the brightness and greys stay grey. Fade 0 gives the identity;
// fade 1 gives saturation 0.45 and brightness 0.8.
ColorMatrix resultFadeMatrix(double fade)
{
    const double s = 1 - 0.55 * fade; // saturation 1 -> 0.45
    const double b = 1 - 0.2 * fade;  // brightness 1 -> 0.8
    const double r = 0.213;
    const double g = 0.715;
    const double bl = 0.072;
    return {(r + (1 - r) * s) * b,
            (g - g * s) * b,
            (bl - bl * s) * b,
            0,
            0,
            (r - r * s) * b,
            (g + (1 - g) * s) * b,
            (bl - bl * s) * b,
            0,
            0,
            (r - r * s) * b,
            (g - g * s) * b,
            (bl + (1 - bl) * s) * b,
            0,
            0,
            0,
            0,
            0,
            1,
            0};
}

std::optional<QString> resultBanner(const RoundResultData& data)
{
    // Neither the final round nor a draw has a banner. The winner is read only after this test.
    if (data.final || !data.winner) return std::nullopt;
    return tr(QStringLiteral("{0} ربح الجولة!"), {data.team(*data.winner).name});
}

std::pair<QString, QString> resultBadgeLines(const RoundResultData& data)
{
    if (data.final) return {QStringLiteral("آخر جولة"), QStringLiteral("النهاية")};
    return {QStringLiteral("نهاية الجولة"), QString::fromStdString(ar(data.round))};
}

// Depends on nothing but its arguments, so a held or repeated frame comes out the same. The
// entries for each team are stored by slot().
ResultFrame resultFrame(double t, const RoundResultData& data, SceneLayout layout)
{
    ResultFrame f;
    const double away = halfAway(t);
    f.halfAway[0] = away;
    f.halfAway[1] = away;

    if (t >= kBadgeAt) {
        // The entrance is over at 1.5 s and the badge rests until 2.95 s, when it spins away in
        // 0.4 s.
        f.badge = t < 2.95 ? CssTf::frames(kBadgeAtKeys, kBadgeIn, curves::pop, progressAt(t, kBadgeAt, 0.5))
                           : CssTf::frames(kSpinAt, kSpin, curves::easeIn, progressAt(t, 2.95, 0.4));
        // The impact: when the badge lands from its slam.
        const double impact = kBadgeAt + 0.3;
        // The shake lasts 0.45 s and is left at its default outside that time.
        if (t >= impact) {
            f.flash = tvFlash(progressAt(t, impact, 0.4));
            if (t <= impact + 0.45) f.shake = tvShake(progressAt(t, impact, 0.45));
        }
    } else {
        f.badge = CssTf{}.withOpacity(0);
    }

    // Empty when neither side has cause to celebrate; both teams then keep their plain faces and
    // the stripes do not fade.
    const std::optional<TeamId> celebrating = data.celebrating();
    for (TeamId team : allTeams) {
        const std::size_t i = slot(team);
        const ResultTeam& side = data.team(team);
        const int count = static_cast<int>(side.players.size());
        ResultMood mood = ResultMood::plain;
        if (celebrating && t >= kReactAt)
            mood = *celebrating == team ? ResultMood::cheering : ResultMood::sagging;
        f.mood[i] = mood;
        const double jump = geometry(layout).jump;
        for (int p = 0; p < count; ++p) {
            CssTf tf = popAt(t, resultPopTime(team, p, count), 0.4);
            // Both reactions only move the players: a scaled or turned picture costs ten times a
            // straight copy, and a whole team reacts at once.
            if (mood == ResultMood::cheering) {
                // Neighbours jump a little out of step.
                const double phase = cssLoop(t, kReactAt, kJumpPeriod).value_or(0);
                // The delays are 0, 0.12 and 0.24 of a loop, all below the 0.3 for which kJump
                // stays on the floor. That is why everyone stands when a loop begins; a longer
                // delay would leave someone in the air at the hold.
                const double shifted = std::fmod(phase + 0.12 * (p % 3), 1.0);
                tf.y += cssFrames(kJumpKeys, kJump, curves::easeInOut, shifted) * jump;
            } else if (mood == ResultMood::sagging) {
                // Slumping a little into the floor.
                tf.y += 0.25 * jump * curves::easeOut(progressAt(t, kReactAt, 0.4));
            }
            // One transform for each player, in the players' order. paintPlayers reads them with
            // the index of the slot, and resultSlots gives just as many.
            f.players[i].push_back(tf);
        }

        // Gone at 5.05 s, the moment the halves begin to leave.
        f.score[i] = t < 4.8 ? popAt(t, 1.3, 0.45) : popOutAt(t, 4.8, 0.25);
        if (side.gained > 0) {
            f.plus[i] = CssTf::frames(kPlusKeys, kPlus, curves::easeOut, progressAt(t, 1.75, 1.0));
            if (t < 1.75 || t >= 2.75) f.plus[i].opacity = 0;
            const int k = resultCountSteps(t);
            if (k > 0) {
                // The time at which the current step landed, from which its bump is measured.
                const double stepAt = kCountAt + k * kCountStep;
                f.bump[i] = cssFrames(kBumpKeys, kBump, curves::ease, progressAt(t, stepAt, 0.3));
            }
        } else {
            f.plus[i] = CssTf{}.withOpacity(0);
        }
    }

    if (layout == SceneLayout::television && resultBanner(data)) {
        // Gone by the hold, so that a held result shows the scores alone.
        f.banner = t < 4.6 ? popAt(t, kReactAt, 0.45) : popOutAt(t, 4.6, 0.1);
        // A steady tilt on top of whatever turn the pop brings.
        f.banner.rotation -= 4;
    } else {
        f.banner = CssTf{}.withOpacity(0);
    }
    f.loserFade = celebrating ? resultLoserFade(t) : 0;
    f.opacity = 1 - progressAt(t, 5.5, 0.25);
    return f;
}

namespace {

// The half's outline in canvas pixels, moved out by `away`. Points on the canvas's outer edges are
// first pushed 30% further out along the direction of the slide, so a shake or a small overshoot
// that way does not uncover the background. The slanted edge between the halves lies inside the
// canvas and keeps its shape.
QPolygonF slidHalf(TeamId team, SceneLayout layout, double away)
{
    const QSizeF canvas = designSizeOf(layout);
    QPolygonF polygon = fractionPolygon(versusHalf(team, layout), canvas);
    const bool tv = layout == SceneLayout::television;
    const double over = tv ? canvas.width() * 0.3 : canvas.height() * 0.3;
    // Team 1 leaves to the right (television) or the bottom (phones), team 2 the other way.
    const double sign = team == TeamId::team1 ? 1 : -1;
    for (QPointF& p : polygon) {
        if (tv) {
            if (p.x() <= 0) p.rx() -= over;
            if (p.x() >= canvas.width()) p.rx() += over;
        } else {
            if (p.y() <= 0) p.ry() -= over;
            if (p.y() >= canvas.height()) p.ry() += over;
        }
    }
    // Has to match the reach in halfOffset; otherwise players and scores would drift against their
    // half while it slides.
    const double reach = tv ? canvas.width() * 0.62 : canvas.height() * 0.65;
    polygon.translate(tv ? QPointF(sign * away * reach, 0) : QPointF(0, sign * away * reach));
    return polygon;
}

// The same shift as in slidHalf, for what stands on the half.
QPointF halfOffset(TeamId team, SceneLayout layout, double away)
{
    const QSizeF canvas = designSizeOf(layout);
    const bool tv = layout == SceneLayout::television;
    const double reach = tv ? canvas.width() * 0.62 : canvas.height() * 0.65;
    const double sign = team == TeamId::team1 ? 1 : -1;
    return tv ? QPointF(sign * away * reach, 0) : QPointF(0, sign * away * reach);
}

void paintBadge(QPainter& p, const Geometry& g, const RoundResultData& data, const CssTf& tf)
{
    const auto [label, big] = resultBadgeLines(data);
    const double d = g.badgeSize;
    // The key holds both texts and the size. Whether the round is final needs no part of its own,
    // since the label already differs. The picture is 1.12 times the badge, enough for the shadow,
    // which reaches 1.07 radii from the centre.
    paintCachedPicture(
        p, QStringLiteral("result-badge|%1|%2|%3").arg(label, big).arg(d), QSizeF(d * 1.12, d * 1.12),
        [&](QPainter& q) {
            const double r = d / 2;
            q.setPen(Qt::NoPen);
            q.setBrush(QColor(kit::ink));
            q.drawEllipse(QPointF(-r * 0.07, r * 0.07), r, r);
            q.drawEllipse(QPointF(0, 0), r, r);
            q.setBrush(QColor(kit::yellow));
            q.drawEllipse(QPointF(0, 0), r * 0.94, r * 0.94);
            q.setBrush(QColor(0xFFFFE58A));
            q.drawEllipse(QPointF(0, 0), r * 0.78, r * 0.78);
            InkWord small;
            small.text = label;
            small.size = d * 0.115;
            small.outlineWidth = 0;
            small.fill = QColor(kit::ink);
            small.weight = 800;
            small.paint(q, QPointF(0, -r * 0.36));
            const bool number = !data.final;
            // A round number gets twice the size of the closing word: 160 against 80 on a badge of
            // 400.
            InkWord main = tvStroked(big, QColor(kit::cream), number ? d * 0.4 : d * 0.2);
            main.paint(q, QPointF(0, number ? r * 0.12 : r * 0.1));
        },
        g.badge, tf);
}

void paintScore(QPainter& p, const Geometry& g, TeamId team, const ResultTeam& side, SceneLayout layout,
                double t, const ResultFrame& f)
{
    const std::size_t i = slot(team);
    if (f.score[i].opacity <= 0) return;
    const QPointF anchor = resultScoreAnchor(team, layout) + halfOffset(team, layout, f.halfAway[i]);
    const QSizeF plate = g.scorePlate;
    const QColor fill = side.textColour;
    paintCachedPicture(
        p, QStringLiteral("result-plate|%1|%2|%3").arg(fill.rgba()).arg(plate.width()).arg(plate.height()),
        plate + QSizeF(plate.height() * 0.2, plate.height() * 0.2),
        [&](QPainter& q) {
            const QRectF box(-plate.width() / 2, -plate.height() / 2, plate.width(), plate.height());
            const double radius = plate.height() * 0.3;
            // At least 4 pixels: 5% of the phone's plate would be 3.5, while television gets 8.5.
            const double border = std::max(4.0, plate.height() * 0.05);
            q.setPen(Qt::NoPen);
            q.setBrush(QColor(kit::ink));
            q.drawRoundedRect(box.translated(-border * 1.4, border * 1.4), radius, radius);
            q.drawRoundedRect(box, radius, radius);
            q.setBrush(side.colour);
            q.drawRoundedRect(box.adjusted(border, border, -border, -border), radius - border,
                              radius - border);
            q.setBrush(fill);
            q.drawRoundedRect(box.adjusted(border * 2.2, border * 2.2, -border * 2.2, -border * 2.2),
                              radius - border * 2, radius - border * 2);
        },
        anchor, f.score[i]);
    // The number takes the plate's transform and the bump on top, so it swells while the plate
    // stays still.
    CssTf number = f.score[i];
    number.scaleX *= f.bump[i];
    number.scaleY *= f.bump[i];
    paintWordPicture(
        p, tvStroked(QString::fromStdString(ar(resultScoreShown(side, t))), QColor(kit::cream), g.scoreSize),
        anchor + QPointF(0, g.scoreSize * 0.06), number);

    if (f.plus[i].opacity > 0) {
        const QString text = QStringLiteral("+") + QString::fromStdString(ar(side.gained));
        const bool tv = layout == SceneLayout::television;
        // Beside the score on television, towards the team's side.
        // Phones: under team 2's score and over team 1's, away from the players.
        const QPointF offset = tv ? QPointF(team == TeamId::team1 ? g.plusOffset : -g.plusOffset, 0)
                                  : QPointF(0, (team == TeamId::team1 ? -1 : 1) * g.scorePlate.height());
        CssTf tf = f.plus[i];
        // From a fraction of the rise to design pixels.
        tf.y *= g.plusRise;
        paintPillPicture(p, TvPill(text, QColor(kit::yellow), g.plusSize), anchor + offset, tf);
    }
}

void paintPlayers(QPainter& p, const Geometry& g, TeamId team, const ResultTeam& side, SceneLayout layout,
                  const ResultFrame& f)
{
    const std::size_t i = slot(team);
    const std::vector<ResultSlot> places = resultSlots(team, static_cast<int>(side.players.size()), layout);
    const QPointF shift = halfOffset(team, layout, f.halfAway[i]);
    // -1 stands for the player's own face, kept while the mood is plain.
    const int face = f.mood[i] == ResultMood::cheering  ? avatarWinFace()
                     : f.mood[i] == ResultMood::sagging ? avatarLoseFace()
                                                        : -1;
    for (std::size_t k = 0; k < places.size(); ++k) {
        const CssTf& tf = f.players[i][k];
        // Skips the name along with the avatar of a player who has not popped in yet.
        if (tf.opacity <= 0) continue;
        const ResultPlayer& player = side.players[k];
        const Avatar avatar = face >= 0 ? withFace(player.avatar, face) : player.avatar;
        const QRectF box = places[k].avatar.translated(shift);
        paintSceneAvatar(p, box, avatar, tf, team == TeamId::team2);
        CssPill pill = TvPill(player.name, QColor(kit::cream), g.nameSize);
        pill.maxWidth = places[k].nameWidth;
        // Names pop with their players, then stay put while they jump or slump.
        CssTf nameTf = f.mood[i] == ResultMood::plain ? tf : CssTf{}.withOpacity(tf.opacity);
        // Names stay level even if the pop turns the player.
        nameTf.rotation = 0;
        paintPillPicture(p, pill, places[k].name + shift, nameTf);
    }
}

} // namespace

// Layers from back to front: ink where needed, the striped halves, the divider, the players of
// both teams, the scores, the badge, the banner and the flash.
void paintRoundResult(QPainter& painter, const QRectF& box, double t, const RoundResultData& data)
{
    if (isFirstFrame(t)) {
        // Every step of the count-up shows another number: they are all made now.
        static constexpr double moments[] = {1.0,    1.6,    2.0,    2.3625, 2.425, 2.4875, 2.55,
                                             2.6125, 2.675, 2.7375, 2.8,    3.3,   3.9};
        // Recursive, and finite because the moments are not first frames themselves. The eight
        // times from 2.3625 to 2.8 are the steps of the count; the others bring in the badge, the
        // players, the scores and the reactions.
        rehearse(painter, moments, [&](QPainter& stand, double at) { paintRoundResult(stand, box, at, data); });
    }
    const SceneLayout layout = sceneLayoutFor(box.size());
    const Geometry& g = geometry(layout);
    const QSizeF canvas = designSizeOf(layout);
    const ResultFrame f = resultFrame(t, data, layout);
    const std::optional<TeamId> celebrating = data.celebrating();
    painter.save();
    // The halves cover everything once in place; the ink shows only around their slides.
    if (f.halfAway[0] > 0 || f.halfAway[1] > 0 || f.opacity < 1 || f.shake != CssOffset{})
        painter.fillRect(box, QColor(kit::ink));
    if (f.opacity > 0) {
        painter.setOpacity(f.opacity);
        // Set in the box's own coordinates before the canvas transform. The halves reach well
        // beyond the canvas and would otherwise paint over what lies around the box.
        painter.setClipRect(box);
        enterCanvas(painter, fitCanvas(box, canvas));
        translateWhole(painter, f.shake);

        for (TeamId team : allTeams) {
            QPainterPath area;
            area.addPolygon(slidHalf(team, layout, f.halfAway[slot(team)]));
            area.closeSubpath();
            StripesPainter stripes;
            stripes.colour = teamColour(team);
            stripes.angle = -24;
            stripes.shift = 160 * t;
            stripes.dotOpacity = 0.14;
            stripes.stripeOpacity = 0.13;
            // In a draw neither half fades.
            if (celebrating && *celebrating != team && f.loserFade > 0)
                stripes.colorMatrix = resultFadeMatrix(f.loserFade);
            stripes.paint(painter, area);
        }
        // The divider, once both halves are in.
        const double together = 1 - std::max(f.halfAway[0], f.halfAway[1]);
        // 1 means that both halves are in place. The divider fades in over the last 15% of the
        // way: at 0.925 it is half opaque.
        if (together > 0.85) {
            // The slanted edge the two halves share.
            const std::array<QPointF, 4> half = versusHalf(TeamId::team2, layout);
            const bool tv = layout == SceneLayout::television;
            // The shared edge joins different corners of team 2's half in the two layouts.
            const QPointF ends[2] = {tv ? half[1] : half[2], tv ? half[2] : half[3]};
            const QPointF a(ends[0].x() * canvas.width(), ends[0].y() * canvas.height());
            const QPointF b(ends[1].x() * canvas.width(), ends[1].y() * canvas.height());
            const QPointF along = (b - a) / std::hypot(b.x() - a.x(), b.y() - a.y());
            // Drawn 400 pixels past both ends along the same slant, which keeps the flat line ends
            // out of sight.
            const QPointF from = a - along * 400;
            const QPointF to = b + along * 400;
            painter.save();
            // Multiplied with the present opacity so that the divider also follows the fade of the
            // whole scene.
            painter.setOpacity(painter.opacity() * std::min(1.0, (together - 0.85) / 0.15));
            const double width = layout == SceneLayout::television ? 26 : 10;
            painter.setPen(QPen(QColor(kit::ink), width, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(from, to);
            painter.setPen(QPen(QColor(kit::cream), width * 0.35, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(from, to);
            painter.restore();
        }

        // Both teams' players come before both scores, so a score is not hidden by an avatar of
        // either side.
        for (TeamId team : {TeamId::team2, TeamId::team1})
            paintPlayers(painter, g, team, data.team(team), layout, f);
        for (TeamId team : {TeamId::team2, TeamId::team1})
            paintScore(painter, g, team, data.team(team), layout, t, f);
        if (f.badge.opacity > 0) paintBadge(painter, g, data, f.badge);
        if (const std::optional<QString> banner = resultBanner(data); banner && f.banner.opacity > 0) {
            CssPill pill = TvPill(*banner, QColor(kit::yellow), g.bannerSize);
            pill.maxWidth = canvas.width() * 0.8;
            // Takes the badge's place. It starts to pop at 3.1 s, while the badge is still
            // spinning away until 3.35 s, and is painted later so that it lies on top.
            paintPillPicture(painter, pill, g.badge, f.banner);
        }
    }
    painter.restore();
    // After the restore, so it covers the whole box without the shake; the scene's fade therefore
    // has to be multiplied in by hand.
    if (f.flash > 0) {
        QColor flash(kit::cream);
        flash.setAlphaF(static_cast<float>(f.flash * f.opacity));
        painter.fillRect(box, flash);
    }
}

RoundResult::RoundResult(GameFeedbackScope* feedback, QWidget* parent)
    : PaintedScene(parent)
    , m_feedback(feedback)
    , m_ticker([this](double elapsed) { tick(elapsed); })
{
    setObjectName(QStringLiteral("round-result"));
    // A result met while catching up skips to where it holds.
    if (CatchUp::snapping(this)) m_t = kRoundResultHold;
    m_continue = new GameButton(QString(), {}, this);
    m_continue->setObjectName(QStringLiteral("result-continue"));
    // Hidden until setData brings a label and an action.
    m_continue->hide();
}

RoundResult::~RoundResult() = default;

// May be called repeatedly during one showing. New data replaces what is painted and rebuilds the
// cues but does not rewind the time; equal data leaves the cues as they are. The callbacks are
// replaced on each call.
void RoundResult::setData(const RoundResultData& result, bool ended, std::function<void()> onDone,
                          const QString& continueLabel, std::function<void()> onContinue)
{
    if (!m_hasData || !(result == m_data)) {
        m_data = result;
        m_cues = std::make_unique<TimedCues>(m_feedback, roundResultCues(m_data));
    }
    const bool start = !m_hasData;
    m_hasData = true;
    m_onDone = std::move(onDone);
    // Once the end has been reported it stays so, even if a later call passes false.
    m_ended = m_ended || ended;
    // The button needs a label and an action, and it goes away for good once the result has ended.
    const bool live = !m_ended && onContinue && !continueLabel.isEmpty();
    m_continue->setLabel(continueLabel);
    m_continue->setAction(live ? std::move(onContinue) : std::function<void()>());
    m_continue->setVisible(live);
    placeContinue();
    // The first call shows the cues the starting time at once. It needs the data and cues set
    // above.
    if (start) moved();
    const double limit = m_ended ? kRoundResultSeconds : kRoundResultHold;
    // Starts the ticker for the first run and again after the hold, when the end moves the limit.
    // A ticker that is still running is left alone, because tick reads the limit anew each time.
    if (!m_done && m_t < limit && !m_ticker.isActive()) {
        // Elapsed time is counted from the ticker's start, so the previous reading has to go back
        // to 0 with it.
        m_lastElapsed = 0;
        m_ticker.start();
    }
    update();
}

void RoundResult::tick(double elapsed)
{
    double gap = elapsed - m_lastElapsed;
    m_lastElapsed = elapsed;
    // A hitch moves the scene one frame, not the length of the hitch.
    if (gap > ShowClock::kStallGapSeconds) gap = ShowClock::kFrameSeconds;
    const double limit = m_ended ? kRoundResultSeconds : kRoundResultHold;
    // The time does not run backwards and stops exactly on the limit, so the test below can rely
    // on reaching it.
    const double next = std::min(limit, m_t + std::max(0.0, gap));
    if (next >= limit) m_ticker.stop();
    if (next == m_t) return;
    m_t = next;
    moved();
}

// Called after m_t changes and on the first setData. m_done is set before the call is scheduled,
// so the end is reported once.
void RoundResult::moved()
{
    if (m_cues) m_cues->update("result-" + std::to_string(m_data.round), m_t);
    update();
    if (m_ended && !m_done && m_t >= kRoundResultSeconds) {
        m_done = true;
        // The parent hears about the end after this frame.
        m_doneCall = uiScheduler().after(0, [this] {
            // Read when the call runs, so a callback replaced in the meantime by setData is the
            // one that is used.
            if (m_onDone) m_onDone();
        });
    }
}

void RoundResult::paintScene(QPainter& painter, const QRectF& box) const
{
    paintRoundResult(painter, box, m_t, m_data);
}

void RoundResult::resizeEvent(QResizeEvent* event)
{
    PaintedScene::resizeEvent(event);
    placeContinue();
}

// Runs on a resize and after a new label, since both change the fit. The button is at least 220
// wide but leaves 18 pixels on each side: in a width of 200 it gets 164. It sits 18 pixels above
// the lower edge.
void RoundResult::placeContinue()
{
    const QSize hint = m_continue->sizeHint();
    const int buttonWidth = std::min(width() - 36, std::max(hint.width(), 220));
    m_continue->setGeometry((width() - buttonWidth) / 2, height() - hint.height() - 18, buttonWidth,
                            hint.height());
    m_continue->raise();
}

} // namespace zilofa
