/*
 * Plays the reveal of a round's multiplier as a function of time. multiplierFrame turns a moment t
 * into transforms, opacities and flags; paintTelevision or paintPortrait, chosen by the shape of
 * the box, draws that frame on a design canvas fitted to the box, and both share paintWindow for
 * the bulb frame and the reel. The painting keeps no state of its own beyond cached pictures, so
 * one t can be painted repeatedly or out of order. The widget at the end supplies the time, gives
 * the scene its inputs and keeps the timed cues in step with the same clock.
 */
#include "ui/show/round_multiplier.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "avatar/avatar_kit.h"
#include "ui/arabic_numerals.h"
#include "ui/show/patterns.h"
#include "ui/theme.h"

namespace zilofa {

namespace {

// The second value, above 1, carries a drop a little past its resting place before it settles
// back.
constexpr Curve kDropCurve = cubic(0.2, 1.3, 0.4, 1.0);
// The last value, above 1, lets the reel run slightly past its final number and roll back onto it.
constexpr Curve kReelCurve = cubic(0.35, 0.05, 0.2, 1.12);

// The landing is declared 0.1 s before the reel's motion ends at 0.8 + 1.5 = 2.3 s, while the last
// number is already settling around the centre. The punch, shake, flash, confetti and cheering are
// all timed from here, so a change to the reel's start or length has to move this too.
constexpr double kLanding = 2.2;
constexpr double kReelStart = 0.8;
constexpr double kReelSeconds = 1.5;

// The geometry of each layout on its design canvas.
struct Geometry {
    // The outer edge, ink and bulb frame included. The visible inside is this rectangle less
    // `frame` on each side: 860 x 516 less 56 all round leaves 748 x 404 on television.
    QRectF window;
    double frame = 0;     // the width of the bulb frame around the window's inside
    double radius = 0;    // the window's corners
    double border = 0;    // ink around the window
    double bulb = 0;      // bulb radius
    double glyphSize = 0; // the reel's font size
    double glyphOutline = 0;
    double pitch = 0; // from one reel number to the next
    QPointF roundPill;
    double roundPillSize = 0;
    QPointF levelText;
    double levelSize = 0;
    double levelWidth = 0; // the level's words shrink to this width
    double rayRadius = 0;
    // Equal to the window's centre in both layouts, for instance 30 + 330 / 2 = 195 and 292 + 236
    // / 2 = 410 on phones. Moving the window means moving this as well.
    QPointF rayCentre;
};

// The two tables are built on first use and live until the program ends, so callers may keep the
// reference. A layout other than television gets the phone's table.
const Geometry& geometry(SceneLayout layout)
{
    static const Geometry tv{.window = QRectF(530, 260, 860, 516),
                             .frame = 56,
                             .radius = 52,
                             .border = 8,
                             .bulb = 11,
                             .glyphSize = 250,
                             .glyphOutline = 16,
                             .pitch = 300,
                             .roundPill = QPointF(960, 262),
                             .roundPillSize = 60,
                             .levelText = QPointF(960, 905),
                             .levelSize = 104,
                             .levelWidth = 1500,
                             .rayRadius = 700,
                             .rayCentre = QPointF(960, 518)};
    static const Geometry phone{.window = QRectF(30, 292, 330, 236),
                                .frame = 28,
                                .radius = 28,
                                .border = 5,
                                .bulb = 5.5,
                                .glyphSize = 112,
                                .glyphOutline = 8,
                                .pitch = 140,
                                .roundPill = QPointF(195, 168),
                                .roundPillSize = 32,
                                .levelText = QPointF(195, 640),
                                .levelSize = 46,
                                .levelWidth = 350,
                                .rayRadius = 520,
                                .rayCentre = QPointF(195, 410)};
    return layout == SceneLayout::television ? tv : phone;
}

// The television's two presenters stand beside the window, on the floor.
constexpr std::array<QRectF, 2> kPresenterBoxes{QRectF(60, 560, 420, 440), QRectF(1440, 560, 420, 440)};
// They drop from above the screen: in heights of the figure.
constexpr double kPresenterDrop = -2.4;

// The reel's position in glyphs. It runs from 0 to the last index, so a strip of 13 numbers
// travels 12 steps and rests on the multiplier at its end.
double reelAt(double t, int count)
{
    return (count - 1) * kReelCurve(progressAt(t, kReelStart, kReelSeconds));
}

constexpr std::array<double, 3> kPunchAt{0, 0.4, 1};

// A swell from rest to `peak` and back, turned by `degrees` at its height. Both end frames are the
// identity, so nothing jumps when it starts or stops. The peak comes at 40% of the way: with a
// length of 0.45 s that is 0.18 s after the landing.
CssTf punch(double x, double peak, double degrees)
{
    const std::array<CssTf, 3> frames{{{}, {.rotation = degrees, .scaleX = peak, .scaleY = peak}, {}}};
    return CssTf::frames(kPunchAt, frames, curves::ease, x);
}

constexpr std::array<double, 3> kLevelAt{0, 0.65, 1};
// Rises 50 design pixels while growing, overshoots to 1.08 at 65% of the time, then settles on the
// identity, which is the resting place given by the geometry.
constexpr std::array<CssTf, 3> kLevelIn{{
    {.y = 50, .scaleX = 0.4, .scaleY = 0.4, .opacity = 0},
    {.y = 0, .scaleX = 1.08, .scaleY = 1.08},
    {},
}};

CssTf presenterAt(double t, int side)
{
    // Different start, leave and sway times for the two sides keep the figures from moving in
    // step.
    const double start = side == 0 ? 0.9 : 1.0;
    const double leave = side == 0 ? 4.1 : 4.05;
    const double swayPeriod = side == 0 ? 2.0 : 2.2;
    if (t < start) return CssTf{}.withOpacity(0);
    CssTf tf = tvDropOut(progressAt(t, leave, 0.45));
    tf.y += kPresenterDrop * (1 - kDropCurve(progressAt(t, start, 0.65)));
    // The cheer: a hop when the reel lands.
    static constexpr std::array<double, 3> hopAt{0, 0.35, 1};
    // A hop of 0.12 heights, about 53 pixels for a figure 440 high, reached at 35% of its 0.45 s.
    static constexpr std::array<double, 3> hop{0, -0.12, 0};
    if (t >= kLanding) tf.y += cssFrames(hopAt, hop, curves::easeOut, progressAt(t, kLanding, 0.45));
    // The sway begins when the 0.65 s drop has ended.
    tf.rotation += swayAt(t, start + 0.65, swayPeriod, 3);
    return tf;
}

} // namespace

// Both layouts give 13 numbers, 4 x 3 + 1 and 3 x 4 + 1. The multiplier is appended as it is, so a
// value above the strip's highest number still becomes the resting place.
std::vector<int> multiplierReel(int multiplier, SceneLayout layout)
{
    const int top = layout == SceneLayout::television ? 4 : 3;
    const int rounds = layout == SceneLayout::television ? 3 : 4;
    std::vector<int> reel;
    for (int r = 0; r < rounds; ++r)
        for (int n = 1; n <= top; ++n) reel.push_back(n);
    reel.push_back(multiplier);
    return reel;
}

QString reelGlyph(int number)
{
    return QChar(0x00D7) + QString::fromStdString(ar(number));
}

QRectF multiplierWindowRect(SceneLayout layout)
{
    return geometry(layout).window;
}

// Depends on nothing but its arguments. Fields that a layout has no use for keep their defaults:
// phones set no shake, flash or presenters, and television leaves the whole-scene opacity alone.
MultiplierFrame multiplierFrame(double t, SceneLayout layout)
{
    MultiplierFrame f;
    // Just the length is needed here, and it is the same for every multiplier, so 1 stands for
    // them all.
    const int count = static_cast<int>(multiplierReel(1, layout).size());
    f.reel = reelAt(t, count);
    // The speed is the distance covered between 8 ms before and 8 ms after t, divided by those 16
    // ms. It is 0 while the reel stands still.
    f.reelSpeed = std::abs(reelAt(t + 0.008, count) - reelAt(t - 0.008, count)) / 0.016;
    f.landed = t >= kLanding;
    f.confetti = t - kLanding;
    if (layout == SceneLayout::television) {
        const double drop = progressAt(t, 0.05, 0.55);
        const double leave = progressAt(t, 4.3, 0.4);
        // Entry and exit are summed because one is at rest while the other runs. The window starts
        // 400 pixels high and comes down, and from 4.3 s it goes up by 900, which lifts its lower
        // edge from 776 to -124, off the canvas.
        f.window.y = -400 * (1 - kDropCurve(drop)) - 900 * curves::easeIn(leave);
        // Fully opaque after 30% of the drop, and exactly 0 once the exit is complete, so that
        // paintTelevision skips the window altogether.
        f.window.opacity = std::min(1.0, drop / 0.3) * (leave >= 1 ? 0 : 1);
        // The reel shrinks away from 4.15 s, shortly before the window itself starts to leave at
        // 4.3 s.
        f.contents = t < 4.15 ? popAt(t, 0.45, 0.55) : popOutAt(t, 4.15, 0.4);
        f.landedGlyph = punch(progressAt(t, kLanding, 0.45), 1.22, -4);
        if (t >= kLanding && t <= kLanding + 0.45) f.shake = tvShake(progressAt(t, kLanding, 0.45));
        if (t >= kLanding) f.flash = tvFlash(progressAt(t, kLanding, 0.5));
        f.levelText = t < 4.1 ? CssTf::frames(kLevelAt, kLevelIn, curves::easeOut, progressAt(t, 2.5, 0.45))
                              : popOutAt(t, 4.1, 0.35);
        f.presenters[0] = presenterAt(t, 0);
        f.presenters[1] = presenterAt(t, 1);
        f.cheering = t >= kLanding;
        f.rayTurn = t / 12;
    } else {
        // The fade out ends at 4.9 + 0.3 = 5.2 s, the length of the scene.
        f.opacity = t < 4.9 ? curves::ease(progressAt(t, 0, 0.3)) : 1 - curves::ease(progressAt(t, 4.9, 0.3));
        const double pill = progressAt(t, 0.35, 0.5);
        f.roundPill = {.y = -140 * (1 - kDropCurve(pill)), .opacity = std::min(1.0, pill / 0.3)};
        f.window = t < 4.2 ? popAt(t, 0.6, 0.6) : popOutAt(t, 4.2, 0.5);
        f.landedGlyph = punch(progressAt(t, kLanding, 0.35), 1.35, -4);
        f.levelText = t < 4.2 ? riseIn(progressAt(t, 2.45, 0.45), 40) : popOutAt(t, 4.2, 0.3);
        // After the landing the rays speed up from one turn in 14 s to one in 5 s. Adding the turn
        // already made by the landing, 2.2 / 14, keeps the angle continuous; t / 5 alone would
        // make the rays jump.
        f.rayTurn = t < kLanding ? t / 14 : kLanding / 14 + (t - kLanding) / 5;
        f.rayOpacity = 1 - progressAt(t, 4.3, 0.3);
    }
    return f;
}

namespace {

// The window's frame with its bulbs, around an empty inside; `phase` says which half of the bulbs is
// lit, so two pictures make the chase.
void drawWindowBody(QPainter& p, const Geometry& g, int phase)
{
    // Drawn around the origin, because the cached picture is placed by its centre. The layers go
    // from back to front: the shadow to the lower left, the ink edge, the gold, the ink lip of the
    // opening and last the bulbs.
    const QRectF outer(-g.window.width() / 2, -g.window.height() / 2, g.window.width(), g.window.height());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kit::ink));
    p.drawRoundedRect(outer.translated(-g.border * 1.5, g.border * 1.5), g.radius, g.radius);
    p.drawRoundedRect(outer, g.radius, g.radius);
    const QRectF gold = outer.adjusted(g.border, g.border, -g.border, -g.border);
    p.setBrush(QColor(kit::yellow));
    p.drawRoundedRect(gold, g.radius - g.border, g.radius - g.border);
    // A darker band inside the gold gives the frame depth.
    p.setBrush(QColor(0xFFE0A81E));
    p.drawRoundedRect(gold.adjusted(g.frame * 0.72, g.frame * 0.72, -g.frame * 0.72, -g.frame * 0.72),
                      g.radius * 0.6, g.radius * 0.6);
    const QRectF inside = outer.adjusted(g.frame, g.frame, -g.frame, -g.frame);
    p.setBrush(QColor(kit::ink));
    // The ink reaches one border's width beyond the inside and stays visible as a lip once
    // paintWindow fills the inside. That fill has square corners, and they stay within the rounded
    // ink: on television they lie 12.8 pixels each way from the arc's centre, about 18.1 in all,
    // against a radius of 20.8.
    p.drawRoundedRect(inside.adjusted(-g.border, -g.border, g.border, g.border), g.radius * 0.4,
                      g.radius * 0.4);

    // Bulbs along the middle of the frame, evenly spaced round the rectangle.
    const double inset = (g.frame + g.border) / 2;
    const QRectF track = outer.adjusted(inset, inset, -inset, -inset);
    const double perimeter = 2 * (track.width() + track.height());
    // Halving before rounding and doubling after it gives an even count, so lit and dim bulbs
    // still alternate where the loop closes. On television the track is 796 x 452, its perimeter
    // 2496; 2496 / 48.4 / 2 rounds to 26, which makes 52 bulbs 48 pixels apart.
    const int bulbs = std::max(8, static_cast<int>(std::round(perimeter / (g.bulb * 4.4) / 2)) * 2);
    const QColor lit(kit::cream);
    const QColor litRing(0xFFFFB84D);
    const QColor dim(0xFF7A4A12);
    for (int i = 0; i < bulbs; ++i) {
        double d = perimeter * i / bulbs;
        QPointF at;
        // Walks clockwise from the top left corner. Each failed test takes the side just passed
        // off `d`, so every branch sees the distance along its own side and the order of the tests
        // matters. Bulb 18 on television: 864 - 796 = 68 pixels down the right side.
        if (d < track.width()) {
            at = QPointF(track.left() + d, track.top());
        } else if ((d -= track.width()) < track.height()) {
            at = QPointF(track.right(), track.top() + d);
        } else if ((d -= track.height()) < track.width()) {
            at = QPointF(track.right() - d, track.bottom());
        } else {
            d -= track.width();
            at = QPointF(track.left(), track.bottom() - d);
        }
        const bool on = (i + phase) % 2 == 0;
        p.setBrush(QColor(kit::ink));
        p.drawEllipse(at, g.bulb + g.border * 0.45, g.bulb + g.border * 0.45);
        p.setBrush(on ? litRing : dim);
        p.drawEllipse(at, g.bulb, g.bulb);
        if (on) {
            p.setBrush(lit);
            p.drawEllipse(at, g.bulb * 0.55, g.bulb * 0.55);
        }
    }
}

// Expects the painter to carry the window's own motion already and works in plain canvas
// coordinates. The body comes from the cache; the rays, the reel and the shading are drawn afresh
// over it, clipped to the inside.
void paintWindow(QPainter& p, const Geometry& g, SceneLayout layout, const MultiplierFrame& f, double t,
                 const RoundMultiplierInputs& inputs, const MultiplierLevel& level)
{
    const QPointF centre = g.window.center();
    // The lit half changes every 0.2 s: t = 1.3 gives 6 and phase 0, t = 1.5 gives 7 and phase 1.
    const int phase = static_cast<int>(std::floor(t * 5)) % 2;
    // Layout and phase are all that the body's look depends on. Anything else that comes to change
    // the drawing has to join the key, or an old picture would be shown.
    const QString bodyKey = QStringLiteral("mult-window|%1|%2").arg(static_cast<int>(layout)).arg(phase);
    // Two borders of margin on each side hold the shadow, which is shifted by one and a half.
    const QSizeF bodySize = g.window.size() + QSizeF(g.border * 4, g.border * 4);
    paintCachedPicture(
        p, bodyKey, bodySize, [&](QPainter& q) { drawWindowBody(q, g, phase); }, centre);

    const QRectF inside = g.window.adjusted(g.frame, g.frame, -g.frame, -g.frame);
    p.save();
    p.setClipRect(inside);
    p.fillRect(inside, QColor(kit::plum));
    // Rays turning behind the reel.
    QColor ray(kit::violet);
    ray.setAlphaF(0.16f);
    paintRayWedges(p, centre, std::hypot(inside.width(), inside.height()), f.rayTurn, 12, ray);

    // The reel.
    p.save();
    // Inside a save of its own, so that the pop moves the numbers but not the shading drawn after
    // them.
    f.contents.apply(p, centre);
    const std::vector<int> reel = multiplierReel(inputs.multiplier, layout);
    const int last = static_cast<int>(reel.size()) - 1;
    // The stretch is capped at 0.45, reached at 18 glyphs a second. A number is then 1.45 times as
    // tall and 0.73 opaque; at rest both are back to 1.
    const double blur = std::min(0.45, f.reelSpeed / 40);
    for (int i = 0; i <= last; ++i) {
        // Positive is below the centre, so numbers come in from the top and move down as the reel
        // advances. At 11.5 the last number of 13 is half a pitch above the centre and the one
        // before it half a pitch below.
        const double offset = f.reel - i;
        // At full size these are out of sight: 1.7 x 300 = 510 pixels from the centre on
        // television, where the inside ends at 202.
        if (std::abs(offset) > 1.7) continue;
        const QPointF at(centre.x(), centre.y() + offset * g.pitch);
        const QString text = reelGlyph(reel[static_cast<std::size_t>(i)]);
        // Tested by position and not by value, since the same number also occurs earlier in the
        // strip.
        if (i == last && f.landed) {
            const QString key =
                QStringLiteral("mult-landed|%1|%2|%3").arg(text).arg(level.colour.rgba()).arg(g.glyphSize);
            const QFont font = kitFont(FontRole::display, g.glyphSize, 800);
            const TextOutline& outline = textOutline(text, font);
            const double ring = g.glyphOutline * 1.1;
            // Three rings of margin on each side leave room for the widest stroke.
            const QSizeF size(outline.advance + 6 * ring, g.glyphSize * 1.6 + 6 * ring);
            paintCachedPicture(
                p, key, size,
                [&](QPainter& q) {
                    // Centres the glyphs on the origin. With an ascent of 200 and a descent of 50
                    // the baseline goes to 75, so the text spans -125 to 125.
                    const QPointF origin(-outline.advance / 2, (outline.ascent - outline.descent) / 2);
                    q.translate(origin);
                    // From the widest to the narrowest: each layer covers the middle of the one
                    // before and leaves its rim showing.
                    q.fillPath(strokeOutline(text, font, ring * 2.6), QColor(kit::ink));
                    q.fillPath(strokeOutline(text, font, ring * 1.4), QColor(kit::cream));
                    q.fillPath(outline.glyphs, level.colour);
                },
                at, f.landedGlyph);
            continue;
        }
        InkWord word;
        word.text = text;
        word.size = g.glyphSize;
        word.outlineWidth = g.glyphOutline;
        word.fill = QColor(kit::cream);
        paintWordPicture(p, word, at, {.scaleY = 1 + blur, .opacity = 1 - blur * 0.6});
    }
    p.restore();

    // The inside reads as a drum: darker towards its top and bottom edges.
    const double fade = inside.height() * 0.28;
    QLinearGradient top(inside.topLeft(), inside.topLeft() + QPointF(0, fade));
    QColor edge(kit::ink);
    edge.setAlphaF(0.75f);
    QColor clear(kit::ink);
    clear.setAlphaF(0);
    top.setColorAt(0, edge);
    top.setColorAt(1, clear);
    p.fillRect(QRectF(inside.topLeft(), QSizeF(inside.width(), fade)), top);
    QLinearGradient bottom(inside.bottomLeft(), inside.bottomLeft() - QPointF(0, fade));
    bottom.setColorAt(0, edge);
    bottom.setColorAt(1, clear);
    p.fillRect(QRectF(inside.left(), inside.bottom() - fade, inside.width(), fade), bottom);
    p.restore();
}

// Measures the word at the wanted size and, if it is too wide, builds it once more in proportion:
// size 104 with a natural width of 2000 and room for 1500 gives 78. Rounding down errs towards the
// narrower side. Words that fit are not enlarged.
InkWord fittedStroked(const QString& text, const QColor& colour, double size, double width)
{
    InkWord word = tvStroked(text, colour, size);
    const double natural = word.boxSize().width();
    if (natural > width) word = tvStroked(text, colour, std::floor(size * width / natural));
    return word;
}

void paintTelevision(QPainter& p, const QRectF& box, double t, const RoundMultiplierInputs& inputs)
{
    const Geometry& g = geometry(SceneLayout::television);
    const MultiplierFrame f = multiplierFrame(t, SceneLayout::television);
    const MultiplierLevel level = multiplierLevel(inputs.multiplier, inputs.lastRound);
    p.fillRect(box, QColor(kit::surface));
    p.save();
    enterCanvas(p, fitCanvas(box, kTvDesign));
    translateWhole(p, f.shake);

    for (int side = 0; side < 2; ++side) {
        const QRectF figure = kPresenterBoxes[static_cast<std::size_t>(side)];
        CssTf tf = f.presenters[side];
        // From heights of the figure to canvas pixels.
        tf.y *= figure.height();
        const Avatar host = tvMultiplierHost(side == 0 ? TvHostRole::announcer : TvHostRole::captain,
                                             f.cheering ? TvHostMood::excited : TvHostMood::calm);
        paintSceneAvatar(p, figure, host, tf, side == 1);
    }

    if (f.window.opacity > 0) {
        p.save();
        // The round pill is painted under the same shift and opacity, which is what makes it ride
        // on the window.
        p.translate(f.window.x, f.window.y);
        p.setOpacity(f.window.opacity);
        paintWindow(p, g, SceneLayout::television, f, t, inputs, level);
        paintPillPicture(
            p, TvPill(tr(QStringLiteral("الجولة {0}"), {inputs.round}), QColor(kit::cream), g.roundPillSize),
            g.roundPill);
        p.restore();
    }

    paintWordPicture(p, fittedStroked(level.text, level.colour, g.levelSize, g.levelWidth), g.levelText,
                     f.levelText);

    if (f.confetti >= 0 && f.confetti <= TvConfettiPainter::kLifeSeconds + 0.2) {
        TvConfettiPainter confetti;
        confetti.t = f.confetti;
        confetti.count = 28;
        confetti.origin = g.window.center();
        confetti.spread = 760;
        confetti.colours = {QColor(kit::yellow), QColor(kit::cream), level.colour};
        confetti.canvasWidth = kTvDesign.width();
        confetti.paint(p);
    }
    p.restore();
    // After the restore, so the flash fills the real box, neither shaken nor confined to the
    // fitted canvas.
    if (f.flash > 0) {
        QColor flash(kit::cream);
        flash.setAlphaF(static_cast<float>(f.flash));
        p.fillRect(box, flash);
    }
}

void paintPortrait(QPainter& p, const QRectF& box, double t, const RoundMultiplierInputs& inputs)
{
    const Geometry& g = geometry(SceneLayout::portrait);
    const MultiplierFrame f = multiplierFrame(t, SceneLayout::portrait);
    const MultiplierLevel level = multiplierLevel(inputs.multiplier, inputs.lastRound);
    p.fillRect(box, QColor(kit::ink));
    // Returns with plain ink in the box. Above 0, the scene is laid over that ink at its opacity,
    // so it fades from ink and back to it.
    if (f.opacity <= 0) return;
    p.save();
    p.setOpacity(f.opacity);
    p.fillRect(box, QColor(kit::surface));
    enterCanvas(p, fitCanvas(box, kPortraitDesign));

    if (f.rayOpacity > 0) {
        QColor ray(kit::violet);
        ray.setAlphaF(static_cast<float>(0.14 * f.rayOpacity));
        paintRayWedges(p, g.rayCentre, g.rayRadius, f.rayTurn, 14, ray);
    }

    paintPillPicture(
        p, TvPill(tr(QStringLiteral("الجولة {0}"), {inputs.round}), QColor(kit::cream), g.roundPillSize),
        g.roundPill, f.roundPill);

    if (f.window.opacity > 0) {
        p.save();
        // Pivots on the window's centre, so the pop grows and shrinks in place.
        f.window.apply(p, g.window.center());
        paintWindow(p, g, SceneLayout::portrait, f, t, inputs, level);
        p.restore();
    }

    paintWordPicture(p, fittedStroked(level.text, level.colour, g.levelSize, g.levelWidth), g.levelText,
                     f.levelText);

    if (f.confetti >= 0 && f.confetti <= TvConfettiPainter::kLifeSeconds + 0.2) {
        TvConfettiPainter confetti;
        confetti.t = f.confetti;
        confetti.count = 22;
        confetti.origin = g.window.center();
        confetti.spread = 700;
        confetti.colours = {level.colour};
        confetti.canvasWidth = 860;
        confetti.paint(p);
    }
    p.restore();
}

} // namespace

void paintRoundMultiplier(QPainter& painter, const QRectF& box, double t, const RoundMultiplierInputs& inputs)
{
    if (isFirstFrame(t)) {
        static constexpr double moments[] = {1.0, 2.3, 2.6, 3.0};
        rehearse(painter, moments,
                 [&](QPainter& stand, double at) { paintRoundMultiplier(stand, box, at, inputs); });
    }
    painter.save();
    if (sceneLayoutFor(box.size()) == SceneLayout::television)
        paintTelevision(painter, box, t, inputs);
    else
        paintPortrait(painter, box, t, inputs);
    painter.restore();
}

RoundMultiplier::RoundMultiplier(GameFeedbackScope* feedback, QWidget* parent)
    : ShowScene(parent)
    , m_feedback(feedback)
{
    setObjectName(QStringLiteral("round-multiplier"));
    // Ticks may come before the first setInputs, when there are no cues yet.
    m_ticks = clock().listen([this] {
        if (m_cues) m_cues->update("multiplier-" + std::to_string(m_inputs.round), t());
    });
}

void RoundMultiplier::setInputs(const RoundMultiplierInputs& inputs, std::function<void()> onDone)
{
    // Compared before m_inputs is overwritten. Setting equal inputs again keeps the cues, and with
    // them the record of what has been given.
    if (!m_cues || inputs != m_inputs)
        m_cues = std::make_unique<TimedCues>(m_feedback, roundMultiplierCues(inputs.multiplier));
    m_inputs = inputs;
    setScene(
        QString::number(inputs.round), kRoundMultiplierSeconds,
        [inputs](QPainter& p, const QRectF& box, double t) { paintRoundMultiplier(p, box, t, inputs); },
        std::move(onDone));
    // Brings the cues up to the present time at once instead of at the next tick. It comes after
    // setScene, which may have restarted the time.
    m_cues->update("multiplier-" + std::to_string(m_inputs.round), t());
}

} // namespace zilofa
