/*
 * Draws sample pictures for the show's moving parts and assembles the benchmark's stress frame.
 * Each sample is a function of painter, canvas size and time t, and takes its time from t alone,
 * so a given moment can be painted again at will. stressLayers lists the layers back to front,
 * paintStressFrame paints them in that order, and the last shot registered shows that same frame.
 * The other shots cover their whole canvas first, nearly all through paintStage, then draw one
 * part on top.
 */
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

#include "ui/arabic_numerals.h"
#include "ui/kit/game_screen.h"
#include "ui/kit/kit_block.h"
#include "ui/shot_registry.h"
#include "ui/show/patterns.h"
#include "ui/show/stress_picture.h"
#include "ui/show/tv_parts.h"

namespace zilofa {

namespace {

// One palette for the confetti layer and the confetti shot, so the two stay alike. It is filled
// during static initialisation, so neither may be painted from a static initialiser in another
// source file, where the order is not fixed.
const std::vector<QColor> kConfettiColours{QColor(kit::yellow), QColor(kit::pink),  QColor(kit::teal),
                                           QColor(kit::team1),  QColor(kit::team2), QColor(kit::violet)};

// Must come first in a shot, since it fills the whole canvas. It must also run before any
// translate or scale: the dot texture is anchored at the painter's origin and would move with it.
void paintStage(QPainter& painter, QSizeF size)
{
    painter.fillRect(QRectF(QPointF(0, 0), size), QColor(kit::ink));
    StageDots::paint(painter, QRectF(QPointF(0, 0), size));
}

} // namespace

// The order of the vector is the paint order, so a new layer goes where it should lie in depth.
// The functions capture nothing, so the returned list can be copied and kept freely. Counts in the
// names, such as 16 plates, are repeated by hand in the code below and must change together.
std::vector<StressLayer> stressLayers()
{
    std::vector<StressLayer> layers;
    layers.push_back({"background", [](QPainter& painter, QSizeF size, double t) {
                          GameBackground::paintBackground(painter, QRectF(QPointF(0, 0), size), t);
                      }});
    layers.push_back(
        {"striped panels", [](QPainter& painter, QSizeF size, double t) {
             // Striped panels covering about half of the screen.
             static constexpr std::array<QPointF, 4> left{{{0, 0}, {0.36, 0}, {0.26, 1}, {0, 1}}};
             // Corners are fractions of the canvas, clockwise from the top left. Both inner edges
             // move 0.10 to the left on the way down, so the gap between the panels stays 0.38 of
             // the width at every height.
             static constexpr std::array<QPointF, 4> right{{{0.74, 0}, {1, 0}, {1, 1}, {0.64, 1}}};
             tvPanel(painter, size, left, QColor(kit::team1), t);
             tvPanel(painter, size, right, QColor(kit::team2), t);
         }});
    layers.push_back(
        {"16 plates", [](QPainter& painter, QSizeF size, double) {
             const double w = size.width();
             const double h = size.height();
             painter.setFont(kitFont(FontRole::display, 34, 800));
             for (int i = 0; i < 16; ++i) {
                 const int column = i / 8;
                 const int row = i % 8;
                 // The first eight plates fill the right column and the next eight the left. On a
                 // 1920 x 1080 canvas, i = 9 gives column 1, row 1, so x = 422.4 and y = 129.6 +
                 // 84 = 213.6. Row pitch and height are fixed units: the last row ends at 787.6
                 // there, just above the text lines at 820.
                 const QRectF plate(w * (column == 0 ? 0.52 : 0.22), h * 0.12 + row * 84, w * 0.26, 70);
                 kitBlock(painter, plate, QColor(i % 3 == 0 ? kit::cream : kit::surface), 18, {5, 6});
                 // Uses the same test as the plate's fill, so that ink text lands on cream and
                 // cream text on the surface colour. Changing one test without the other would put
                 // cream on cream.
                 painter.setPen(QColor(i % 3 == 0 ? kit::ink : kit::cream));
                 painter.drawText(plate.adjusted(24, 0, -24, 0), Qt::AlignVCenter | Qt::AlignTrailing,
                                  QString::fromStdString(ar(10 * (i + 1))));
             }
         }});
    layers.push_back(
        {"8 text lines", [](QPainter& painter, QSizeF size, double) {
             static const std::array<QString, 4> lines{
                 QStringLiteral("استضافة لعبة"), QStringLiteral("افتح غرفة وخلّي اللاعبين يفوتوا"),
                 QStringLiteral("انضمام كلاعب"), QStringLiteral("الإعدادات")};
             painter.setFont(kitFont(FontRole::body, 26, 700));
             painter.setPen(QColor(kit::cream));
             for (int i = 0; i < 8; ++i) {
                 // Four strings serve eight lines, and the number keeps each text different: i = 5
                 // takes lines[1] and ends in 6. The cast keeps the remainder unsigned, matching
                 // the array's size type.
                 const QString text = lines[static_cast<std::size_t>(i) % lines.size()] + QStringLiteral(" ")
                                      + QString::fromStdString(ar(i + 1));
                 // Eight rows of 31 from 820 end at 1068, inside a canvas 1080 high. On a lower
                 // canvas the last rows are cut off, as these positions do not scale with the
                 // height.
                 painter.drawText(QRectF(size.width() * 0.22, 820 + i * 31, size.width() * 0.56, 31),
                                  Qt::AlignCenter, text);
             }
         }});
    layers.push_back({"2 stroked words", [](QPainter& painter, QSizeF size, double t) {
                          // The words swing in opposite directions because one adds the bob and
                          // the other subtracts it. Near t = 0.52 the sine is about 1, so the left
                          // word sits 6 lower and the right word 6 higher.
                          const double bob = 6 * std::sin(t * 3);
                          tvStroked(QStringLiteral("غلط!"), QColor(kit::pink), 170)
                              .paint(painter, QPointF(size.width() * 0.3, size.height() * 0.2 + bob));
                          tvStroked(QStringLiteral("ضد"), QColor(kit::yellow), 170)
                              .paint(painter, QPointF(size.width() * 0.7, size.height() * 0.2 - bob));
                      }});
    layers.push_back({"30 confetti", [](QPainter& painter, QSizeF size, double t) {
                          TvConfettiPainter confetti;
                          // Replays the start of the burst every 1.3, so t = 3 paints the same
                          // confetti as t = 0.4. The confetti shot passes t on unwrapped.
                          confetti.t = std::fmod(t, 1.3);
                          confetti.count = 30;
                          confetti.origin = QPointF(size.width() / 2, size.height() / 2);
                          confetti.spread = 700;
                          confetti.colours = kConfettiColours;
                          confetti.canvasWidth = size.width();
                          confetti.paint(painter);
                      }});
    return layers;
}

// Does not save the painter's state: the antialiasing hint stays on, and the fonts and pens set by
// the layers remain. A caller that goes on drawing must set its own.
void paintStressFrame(QPainter& painter, QSizeF size, double t)
{
    // Built on the first call and then kept, so later frames pay for painting only and not for
    // building the list.
    static const std::vector<StressLayer> layers = stressLayers();
    // The layer functions above do not set this hint themselves, so whoever paints a single layer
    // has to set it to get the same edges.
    painter.setRenderHint(QPainter::Antialiasing);
    for (const StressLayer& layer : layers) layer.paint(painter, size, t);
}

// Each entry is a key, then a title, a canvas size, a field left empty here and the paint
// function. The functions capture nothing, so they stay valid after this returns. Those for still
// pictures leave the time parameter unnamed.
void registerMotionShots(ShotRegistry& registry)
{
    registry.add(QStringLiteral("ink-word"), {QStringLiteral("InkWord with shadow, two lines"),
                                              {720, 420},
                                              {},
                                              [](QPainter& p, QSizeF size, double) {
                                                  paintStage(p, size);
                                                  InkWord word;
                                                  word.text = QStringLiteral("غلط!\nاستضافة لعبة");
                                                  word.size = 72;
                                                  word.outlineWidth = 10;
                                                  word.fill = QColor(kit::cream);
                                                  word.shadowOffset = QPointF(-5, 6);
                                                  word.paint(p, QPointF(size.width() / 2, size.height() / 2));
                                              }});
    registry.add(QStringLiteral("tv-stroked"),
                 {QStringLiteral("tvStroked words, digits in order"),
                  {960, 400},
                  {},
                  [](QPainter& p, QSizeF size, double) {
                      paintStage(p, size);
                      tvStroked(QStringLiteral("غلط!"), QColor(kit::pink), 120)
                          .paint(p, QPointF(size.width() * 0.28, size.height() * 0.4));
                      tvStroked(QString::fromStdString(ar(1234)), QColor(kit::yellow), 120)
                          .paint(p, QPointF(size.width() * 0.72, size.height() * 0.4));
                      InkWord digits = tvStroked(QStringLiteral("{0} ضد {1}"), QColor(kit::teal), 56);
                      // Only the text is swapped, so the colour and size chosen by tvStroked stay.
                      // The trip through std::string is UTF-8 both ways and keeps the Arabic
                      // letters intact.
                      digits.text = QString::fromStdString(
                          tr(digits.text.toStdString(), {std::int64_t{12}, std::int64_t{30}}));
                      digits.paint(p, QPointF(size.width() / 2, size.height() * 0.82));
                  }});
    registry.add(
        QStringLiteral("tv-burst"),
        {QStringLiteral("tvBurst, t turns the rays"), {520, 520}, {}, [](QPainter& p, QSizeF size, double t) {
             paintStage(p, size);
             // The size follows the shorter side, so the burst scales with the canvas: 520 x 520
             // gives 468.
             tvBurst(p, QPointF(size.width() / 2, size.height() / 2),
                     tvStroked(QStringLiteral("الإعدادات"), QColor(kit::cream), 56),
                     std::min(size.width(), size.height()) * 0.9, t);
         }});
    registry.add(QStringLiteral("tv-slam"),
                 {QStringLiteral("tvSlam at t (0..1 is the slam) with the flash and shake"),
                  {800, 450},
                  {},
                  [](QPainter& p, QSizeF size, double t) {
                      paintStage(p, size);
                      // Times past 1 hold the final pose and negative times hold the first.
                      const double x = std::clamp(t, 0.0, 1.0);
                      const CssOffset shake = tvShake(x);
                      p.save();
                      // The shake is applied before the slam, so its offset is measured in canvas
                      // units and is not affected by what the slam does to the painter.
                      p.translate(shake.x, shake.y);
                      tvSlam(x).apply(p, QPointF(size.width() / 2, size.height() / 2));
                      tvStroked(QStringLiteral("غلط!"), QColor(kit::pink), 110)
                          .paint(p, QPointF(size.width() / 2, size.height() / 2));
                      // Undoes shake and slam before the flash, which would otherwise be shifted
                      // with the word and leave a strip of the canvas uncovered.
                      p.restore();
                      QColor flash(kit::cream);
                      flash.setAlphaF(static_cast<float>(tvFlash(x)));
                      p.fillRect(QRectF(QPointF(0, 0), size), flash);
                  }});
    registry.add(QStringLiteral("tv-drop-out"),
                 {QStringLiteral("tvDropOut through tvApplyFractional, t in 0..1"),
                  {400, 400},
                  {},
                  [](QPainter& p, QSizeF size, double t) {
                      paintStage(p, size);
                      const QRectF box(size.width() / 2 - 80, size.height() - 200, 160, 160);
                      // The painter is not restored afterwards, so anything added below the block
                      // would be drawn through the same change. On the 400 x 400 canvas the box
                      // spans 120 to 280 across and 200 to 360 down.
                      tvApplyFractional(p, tvDropOut(std::clamp(t, 0.0, 1.0)), box);
                      kitBlock(p, box, QColor(kit::team2), 30, {5, 6});
                  }});
    registry.add(QStringLiteral("tv-panel"),
                 {QStringLiteral("Two tvPanels with drifting stripes"),
                  {960, 540},
                  {},
                  [](QPainter& p, QSizeF size, double t) {
                      paintStage(p, size);
                      static constexpr std::array<QPointF, 4> a{{{0, 0}, {0.55, 0}, {0.45, 1}, {0, 1}}};
                      // Shares the slanted edge from (0.55, 0) to (0.45, 1) with the first panel,
                      // so the two meet without a gap. Move that edge in both arrays.
                      static constexpr std::array<QPointF, 4> b{{{0.55, 0}, {1, 0}, {1, 1}, {0.45, 1}}};
                      tvPanel(p, size, a, QColor(kit::team1), t);
                      tvPanel(p, size, b, QColor(kit::team2), t);
                  }});
    registry.add(QStringLiteral("pills"),
                 {QStringLiteral("TvPill and CssPill (shrinking to a maximum width)"),
                  {720, 360},
                  {},
                  [](QPainter& p, QSizeF size, double) {
                      paintStage(p, size);
                      TvPill(QString::fromStdString(ar(250)), QColor(kit::yellow), 48)
                          .paintCentred(p, QPointF(size.width() * 0.3, size.height() * 0.3));
                      TvPill(QStringLiteral("غلط!"), QColor(kit::pink), 48, QColor(kit::cream))
                          .paintCentred(p, QPointF(size.width() * 0.7, size.height() * 0.3));
                      CssPill pill;
                      pill.text = QStringLiteral("افتح غرفة وخلّي اللاعبين يفوتوا");
                      pill.size = 34;
                      pill.maxWidth = 420;
                      pill.fill = QColor(kit::teal);
                      pill.paintCentred(p, QPointF(size.width() / 2, size.height() * 0.72));
                  }});
    registry.add(QStringLiteral("stripes"),
                 {QStringLiteral("StripesPainter: kit pattern and round-result angle"),
                  {640, 320},
                  {},
                  [](QPainter& p, QSizeF size, double t) {
                      // The two halves cover the canvas between them, so no stage is painted. This
                      // half keeps the default angle and a shift of 0, and stands still at any t.
                      StripesPainter kitStripes;
                      kitStripes.colour = QColor(kit::yellow);
                      kitStripes.paint(p, QRectF(0, 0, size.width() / 2, size.height()));
                      StripesPainter round;
                      round.colour = QColor(kit::team2);
                      round.angle = -24;
                      // The shift may grow without limit, since the painter reduces it to one
                      // repeat of the pattern. At t = 0.5 it is 80; at resolution 1 the stripes
                      // repeat every 44 / cos 24°, rounded to 48, which leaves 32.
                      round.shift = 160 * t;
                      round.dotOpacity = 0.14;
                      round.stripeOpacity = 0.13;
                      // The pattern is anchored at the painter's origin and not at this rectangle,
                      // so the middle of the canvas is no starting point for stripes or dots.
                      round.paint(p, QRectF(size.width() / 2, 0, size.width() / 2, size.height()));
                  }});
    registry.add(
        QStringLiteral("confetti"),
        {QStringLiteral("TvConfettiPainter at t"), {960, 540}, {}, [](QPainter& p, QSizeF size, double t) {
             paintStage(p, size);
             TvConfettiPainter confetti;
             confetti.t = t;
             confetti.count = 30;
             confetti.origin = QPointF(size.width() / 2, size.height() / 2);
             confetti.spread = 700;
             confetti.colours = kConfettiColours;
             confetti.canvasWidth = size.width();
             confetti.paint(p);
         }});
    // Needs no stage because the first layer is the background. The size suits the fixed rows of
    // the plates and text lines, which need a height of at least 1068.
    registry.add(QStringLiteral("stress"),
                 {QStringLiteral("The benchmark's stress frame"),
                  {1920, 1080},
                  {},
                  [](QPainter& p, QSizeF size, double t) { paintStressFrame(p, size, t); }});
}

} // namespace zilofa
