/*
 * Draws the face-off clash as a function of time, so the same t, box and inputs give the same
 * picture. versusFrame turns t into shifts, transforms and opacities in design pixels, and
 * paintVersusClash lays them over the fixed positions in Geometry. It paints back to front: ink,
 * halves, fighters, badge, names, caption, then a flash over the whole box. VersusClash keeps the
 * inputs, hands the painting to its scene as a callback and drives the cues from the same identity
 * and time.
 */
#include "ui/show/versus_clash.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>

#include "ui/arabic_numerals.h"
#include "ui/show/patterns.h"
#include "ui/theme.h"

namespace zilofa {

namespace {

constexpr double kBadgeAt = 1.0;
// The halves slide out from here until 3.45, and the picture fades from 3.4 to 3.65, so the slide
// is nearly over when the fade begins.
constexpr double kLeaveAt = 3.05;

// Resting places in design pixels of one layout. The arrays are indexed by slot(), burst is the
// diameter of the badge's disc, and nameWidth and captionWidth are the limits to which the pills
// shrink their text.
struct Geometry {
    QRectF fighter[2];
    QPointF name[2];
    double nameSize = 0;
    double nameWidth = 0;
    QPointF badge;
    double burst = 0;
    double word = 0;
    QPointF caption;
    double captionSize = 0;
    double captionWidth = 0;
    double bob = 0;
};

const Geometry& geometry(SceneLayout layout)
{
    static const Geometry tv{.fighter = {QRectF(1150, 190, 700, 700), QRectF(70, 190, 700, 700)},
                             .name = {QPointF(1500, 940), QPointF(420, 940)},
                             .nameSize = 64,
                             .nameWidth = 720,
                             .badge = QPointF(960, 540),
                             .burst = 440,
                             .word = 170,
                             .caption = QPointF(960, 92),
                             .captionSize = 50,
                             .captionWidth = 1200,
                             .bob = 14};
    static const Geometry phone{.fighter = {QRectF(85, 530, 220, 220), QRectF(85, 62, 220, 220)},
                                .name = {QPointF(195, 774), QPointF(195, 302)},
                                .nameSize = 28,
                                .nameWidth = 340,
                                .badge = QPointF(195, 422),
                                .burst = 190,
                                .word = 74,
                                .caption = QPointF(195, 40),
                                .captionSize = 20,
                                .captionWidth = 370,
                                .bob = 6};
    return layout == SceneLayout::television ? tv : phone;
}

// The index of a team in the arrays of both Geometry and VersusFrame; the two must keep the same
// order.
std::size_t slot(TeamId team)
{
    return team == TeamId::team1 ? 0 : 1;
}

// The badge's exit, with stops as fractions of its 0.4 s: it has swollen to 1.2 by 0.35 (0.14 s
// in), then spins on to 200 degrees while shrinking to nothing.
constexpr std::array<double, 3> kFlyAt{0, 0.35, 1};
constexpr std::array<CssTf, 3> kFly{{
    {.rotation = -6},
    {.rotation = 8, .scaleX = 1.2, .scaleY = 1.2},
    {.rotation = 200, .scaleX = 0, .scaleY = 0},
}};

// How far a half still has to go: 1 outside the screen, 0 in place (overshooting a little past 0).
double halfAway(double t)
{
    // The entrance has ended at 0.45 and the exit starts from 0, so switching branches at kLeaveAt
    // makes no jump.
    if (t >= kLeaveAt) return curves::easeIn(progressAt(t, kLeaveAt, 0.4));
    return 1 - curves::pop(progressAt(t, 0, 0.45));
}

} // namespace

// Both halves of a layout must name the same two points for the slanted edge between them, or a
// gap or an overlap appears. The edge passes through the middle of the canvas: 0.58 at the top and
// 0.42 at the bottom average 0.5.
std::array<QPointF, 4> versusHalf(TeamId team, SceneLayout layout)
{
    if (layout == SceneLayout::television) {
        if (team == TeamId::team1) return {QPointF(0.58, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0.42, 1)};
        return {QPointF(0, 0), QPointF(0.58, 0), QPointF(0.42, 1), QPointF(0, 1)};
    }
    if (team == TeamId::team1) return {QPointF(0, 0.6), QPointF(1, 0.4), QPointF(1, 1), QPointF(0, 1)};
    return {QPointF(0, 0), QPointF(1, 0), QPointF(1, 0.4), QPointF(0, 0.6)};
}

QRectF versusFighterBox(TeamId team, SceneLayout layout)
{
    return geometry(layout).fighter[slot(team)];
}

QPointF versusNameCentre(TeamId team, SceneLayout layout)
{
    return geometry(layout).name[slot(team)];
}

// A note that is present but empty still replaces the question; only an absent one brings it back.
QString versusCaption(const VersusInputs& inputs)
{
    return inputs.note ? *inputs.note : QStringLiteral("مين أسرع عالزر؟");
}

VersusFrame versusFrame(double t, SceneLayout layout, bool hasNote)
{
    const Geometry& g = geometry(layout);
    VersusFrame f;
    const double away = halfAway(t);
    // On phones the lower half begins at 0.4 of the height, so a shift of 0.62 puts its highest
    // corner at 1.02, just off the canvas. On television the full width is more than the 0.58
    // needed.
    const double reach =
        layout == SceneLayout::television ? kTvDesign.width() : kPortraitDesign.height() * 0.62;
    // Team 1 comes from the right (television) or the bottom (phones), team 2 from the other side.
    f.panelShift[0] = away * reach;
    f.panelShift[1] = -away * reach;

    for (TeamId team : allTeams) {
        const std::size_t i = slot(team);
        const double start = team == TeamId::team1 ? 0.35 : 0.45;
        const double enter = progressAt(t, start, 0.55);
        CssTf tf = cssPop(enter);
        // The fighter rides in with a slide of his own and out with his half.
        const double slide = (1 - curves::easeOut(enter)) * (layout == SceneLayout::television ? 420 : 160);
        // The half's shift is added only on the way out. During the entrance the fighter has his
        // own slide, and adding the half's would move him twice. The shift is 0 at kLeaveAt, so he
        // doesn't jump when it joins in.
        const double leaving = t >= kLeaveAt ? f.panelShift[i] : 0;
        const double bob = bobAt(t, team == TeamId::team1 ? 1.0 : 1.2, 1.1, g.bob);
        const double sign = team == TeamId::team1 ? 1 : -1;
        if (layout == SceneLayout::television) {
            tf.x += sign * slide + leaving;
            tf.y += bob;
        } else {
            // The bob is vertical in both layouts, so here it shares the axis of the slide.
            tf.y += sign * slide + leaving + bob;
        }
        f.fighter[i] = tf;

        const double nameStart = team == TeamId::team1 ? 1.25 : 1.35;
        // Both names have finished popping in by 1.75, long before the switch at 2.8, and are gone
        // by 3.1, just after the halves start to leave.
        CssTf name = t < 2.8 ? popAt(t, nameStart, 0.4) : popOutAt(t, 2.8, 0.3);
        // Tilted towards the middle: left +3 degrees, right -3 (phones: upper +3, lower -3).
        name.rotation += team == TeamId::team1 ? -3 : 3;
        f.name[i] = name;
    }

    // Before this moment the badge has opacity 0, which makes paintBadge return at once, and the
    // flash keeps its default of 0. The slam runs until 1.55 and the flash until 1.4.
    if (t >= kBadgeAt) {
        f.badge = t < 2.85 ? tvSlam(progressAt(t, kBadgeAt, 0.55))
                           : CssTf::frames(kFlyAt, kFly, curves::easeIn, progressAt(t, 2.85, 0.4));
        f.flash = tvFlash(progressAt(t, kBadgeAt, 0.4));
    } else {
        f.badge = CssTf{}.withOpacity(0);
    }
    f.badgeTurn = t / 7;
    // Outside this window the shake stays equal to a default CssOffset, which paintVersusClash
    // compares against to decide whether the ink backdrop is needed.
    if (t >= 1.05 && t <= 1.5) f.shake = tvShake(progressAt(t, 1.05, 0.45));

    // The television shows the caption in every clash, while phones show it only with a note and
    // bring it in later, at 1.2 instead of 0.5.
    if (layout == SceneLayout::television) {
        f.caption = t < kLeaveAt ? popAt(t, 0.5, 0.4) : popOutAt(t, kLeaveAt, 0.3);
    } else if (hasNote) {
        f.caption = t < kLeaveAt ? popAt(t, 1.2, 0.4) : popOutAt(t, kLeaveAt, 0.3);
    } else {
        f.caption = CssTf{}.withOpacity(0);
    }
    f.opacity = 1 - progressAt(t, 3.4, 0.25);
    return f;
}

namespace {

// A half as a polygon in canvas pixels, stretched past the canvas on its outer sides so that the
// overshoot of its slide never shows a gap.
QPolygonF halfPolygon(TeamId team, SceneLayout layout, const QSizeF& canvas)
{
    // Only corners on the canvas border along the slide's axis are moved. On television x = 0 goes
    // to -0.3 of the width, while the corners at 0.42 and 0.58 stay, so the slanted edge keeps its
    // place and slope.
    const std::array<QPointF, 4> corners = versusHalf(team, layout);
    QPolygonF polygon = fractionPolygon(corners, canvas);
    const double over = layout == SceneLayout::television ? canvas.width() * 0.3 : canvas.height() * 0.3;
    for (QPointF& p : polygon) {
        if (layout == SceneLayout::television) {
            if (p.x() <= 0) p.rx() -= over;
            if (p.x() >= canvas.width()) p.rx() += over;
        } else {
            if (p.y() <= 0) p.ry() -= over;
            if (p.y() >= canvas.height()) p.ry() += over;
        }
    }
    return polygon;
}

void paintHalf(QPainter& p, TeamId team, SceneLayout layout, const QSizeF& canvas, double shift, double t)
{
    QPolygonF polygon = halfPolygon(team, layout, canvas);
    polygon.translate(layout == SceneLayout::television ? QPointF(shift, 0) : QPointF(0, shift));
    QPainterPath area;
    area.addPolygon(polygon);
    // addPolygon leaves the outline open, so it is closed explicitly.
    area.closeSubpath();
    StripesPainter stripes;
    stripes.colour = teamColour(team);
    stripes.angle = -24;
    stripes.shift = 160 * t;
    stripes.dotOpacity = 0.14;
    stripes.stripeOpacity = 0.13;
    stripes.paint(p, area);
}

void paintBadge(QPainter& p, const Geometry& g, const VersusFrame& f)
{
    if (f.badge.opacity <= 0) return;
    p.save();
    // From here on everything is drawn at its resting place, and the transform about the badge's
    // centre moves the disc, rays, ring and word together.
    f.badge.apply(p, g.badge);
    // The burst is drawn as shapes under the badge's transform; only the disc and its ring are
    // smoothed, the faint rays need not be.
    const double r = g.burst / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kit::yellow));
    // Blown up in the slam, the disc covers the screen for a few frames; no one sees its edge then.
    p.setRenderHint(QPainter::Antialiasing, f.badge.scaleX < 1.5);
    p.drawEllipse(g.badge, r, r);
    p.setRenderHint(QPainter::Antialiasing);
    // The inner save confines the unsmoothed drawing and the ray brush to the wedges; its restore
    // brings smoothing back for the ring.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    QColor ray(kit::cream);
    ray.setAlphaF(0.55f);
    p.setBrush(ray);
    const int rays = 14;
    const QRectF disc(g.badge - QPointF(r, r), QSizeF(2 * r, 2 * r));
    // Wedges start every 360/14 = 25.7 degrees and span half of that, leaving equal gaps. drawPie
    // counts sixteenths of a degree, anticlockwise when positive, so the minus signs make the
    // burst turn clockwise. The span is an integer division: -2880 / 14 gives -205, about 12.8
    // degrees.
    for (int i = 0; i < rays; ++i) {
        const double start = 360.0 * (f.badgeTurn + static_cast<double>(i) / rays);
        p.drawPie(disc, static_cast<int>(std::lround(-start * 16)), -180 * 16 / rays);
    }
    p.restore();
    p.setBrush(Qt::NoBrush);
    // The ring is 6.6 wide on television (r = 220); on phones 0.03 of 95 is 2.85, so the minimum
    // of 3 applies.
    p.setPen(QPen(QColor(kit::ink), std::max(3.0, r * 0.03)));
    p.drawEllipse(g.badge, r, r);
    paintWordPicture(p, tvStroked(QStringLiteral("ضد"), QColor(kit::pink), g.word),
                     g.badge + QPointF(0, 0.06 * g.burst));
    p.restore();
}

} // namespace

void paintVersusClash(QPainter& painter, const QRectF& box, double t, const VersusInputs& inputs)
{
    // The callback enters this same function, so every moment listed must be one that isFirstFrame
    // rejects, or the calls would nest without end. The moments cover the fighters' ride, the slam
    // with its flash and shake, the names popping up and the finished picture.
    if (isFirstFrame(t)) {
        static constexpr double moments[] = {0.7, 1.2, 1.7, 2.0};
        rehearse(painter, moments, [&](QPainter& stand, double at) { paintVersusClash(stand, box, at, inputs); });
    }
    const SceneLayout layout = sceneLayoutFor(box.size());
    const Geometry& g = geometry(layout);
    const QSizeF canvas = designSizeOf(layout);
    const VersusFrame f = versusFrame(t, layout, inputs.note.has_value());
    painter.save();
    // The halves cover everything once in place; the ink shows only around their slides.
    if (f.panelShift[0] != 0 || f.panelShift[1] != 0 || f.opacity < 1 || f.shake != CssOffset{})
        painter.fillRect(box, QColor(kit::ink));
    // The opacity is set after the ink is filled, so the scene fades into ink and not into
    // whatever lies behind it. At 0 the ink alone remains.
    if (f.opacity > 0) {
        painter.setOpacity(f.opacity);
        const CanvasFit fit = fitCanvas(box, canvas);
        // The halves fill the whole box, beyond the design canvas where the box is wider or taller.
        painter.save();
        // The clip is set before enterCanvas because box is in the caller's coordinates. It also
        // cuts off the parts of the halves that are stretched past the canvas.
        painter.setClipRect(box);
        enterCanvas(painter, fit);
        translateWhole(painter, f.shake);
        for (TeamId team : allTeams) paintHalf(painter, team, layout, canvas, f.panelShift[slot(team)], t);

        for (TeamId team : allTeams) {
            const std::size_t i = slot(team);
            const QString& name = team == TeamId::team1 ? inputs.name1 : inputs.name2;
            const Avatar avatar = team == TeamId::team1 ? inputs.avatar1 : inputs.avatar2;
            // A blank name means the team has nobody: the avatar is skipped here and the name pill
            // below, while the half is still painted.
            if (!name.trimmed().isEmpty())
                paintSceneAvatar(painter, g.fighter[i], avatar, f.fighter[i], team == TeamId::team2);
        }
        paintBadge(painter, g, f);
        for (TeamId team : allTeams) {
            const std::size_t i = slot(team);
            const QString& name = team == TeamId::team1 ? inputs.name1 : inputs.name2;
            if (name.trimmed().isEmpty()) continue;
            CssPill pill = TvPill(name, QColor(kit::cream), g.nameSize);
            pill.maxWidth = g.nameWidth;
            paintPillPicture(painter, pill, g.name[i], f.name[i]);
        }
        CssPill caption = TvPill(versusCaption(inputs), QColor(kit::ink), g.captionSize, QColor(kit::yellow));
        caption.maxWidth = g.captionWidth;
        paintPillPicture(painter, caption, g.caption, f.caption);
        painter.restore();
    }
    painter.restore();
    // The painter's state is restored by now, so the flash ignores the clip and the shake, and the
    // scene's opacity has to be multiplied in by hand.
    if (f.flash > 0) {
        QColor flash(kit::cream);
        flash.setAlphaF(static_cast<float>(f.flash * f.opacity));
        painter.fillRect(box, flash);
    }
}

// The note is left out, so a change of note alone counts as the same clash, while another name or
// avatar makes a new one. The control character keeps neighbouring fields from running together.
QString VersusClash::identityOf(const VersusInputs& inputs)
{
    const auto avatar = [](Avatar a) {
        return QStringLiteral("%1.%2.%3").arg(a.color).arg(a.expression).arg(a.outfit);
    };
    return inputs.name1 + QChar(0x1F) + avatar(inputs.avatar1) + QChar(0x1F) + inputs.name2 + QChar(0x1F)
           + avatar(inputs.avatar2);
}

VersusClash::VersusClash(GameFeedbackScope* feedback, QWidget* parent)
    : ShowScene(parent)
    , m_cues(feedback, versusClashCues())
{
    setObjectName(QStringLiteral("versus-clash"));
    // The callback reads m_inputs and m_cues through this. m_ticks is declared after both, so it
    // is destroyed before them.
    m_ticks = clock().listen([this] { m_cues.update(identityOf(m_inputs).toStdString(), t()); });
}

// m_inputs is stored first because the cues take their identity from it. The paint callback holds
// its own copy of the inputs and doesn't depend on the member.
void VersusClash::setInputs(const VersusInputs& inputs, std::function<void()> onDone)
{
    m_inputs = inputs;
    setScene(
        identityOf(inputs), kVersusClashSeconds,
        [inputs](QPainter& p, const QRectF& box, double t) { paintVersusClash(p, box, t, inputs); },
        std::move(onDone));
    // Comes after setScene so that t() is read from the scene just set, and brings the cues up to
    // date without waiting for the next tick.
    m_cues.update(identityOf(m_inputs).toStdString(), t());
}

} // namespace zilofa
