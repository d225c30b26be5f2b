#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <span>

#include "game/models.h"
#include "ui/show/css_motion.h"
#include "ui/show/tv_parts.h"

class QPainter;

namespace zilofa {

// What the scenes between phases share: the two layouts and their design canvases, the tracks that
// several scenes use, and drawing helpers that keep a busy frame cheap (pictures made once at the
// settled size, then only moved, turned and faded).

// A scene is drawn for the television whenever its space is wider than tall, for a phone otherwise.
enum class SceneLayout { television, portrait };
SceneLayout sceneLayoutFor(const QSizeF& space);

inline constexpr QSizeF kTvDesign{1920, 1080};
inline constexpr QSizeF kPortraitDesign{390, 844};
QSizeF designSizeOf(SceneLayout layout);

// Where a design canvas lands in a box: scaled uniformly to fit, centred.
struct CanvasFit {
    double scale = 1;
    QPointF offset;
    QRectF rect(const QSizeF& design) const { return {offset, design * scale}; }
    bool operator==(const CanvasFit&) const = default;
};
CanvasFit fitCanvas(const QRectF& box, const QSizeF& design);
// Moves and scales the painter so that it draws in design units.
void enterCanvas(QPainter& painter, const CanvasFit& fit);
// Moves a painter in design units by an offset rounded to whole device pixels: the striped surfaces
// are copied straight from their tiles only while their pattern sits on whole pixels.
void translateWhole(QPainter& painter, const CssOffset& offset);

// The colours every scene gives the teams.
QColor teamColour(TeamId team);
QColor teamTextColour(TeamId team);

// Progress through [start, start + duration] that reads 0 before the start.
double progressAt(double t, double start, double duration);
// The pop of an entrance starting at `start`; invisible before it.
CssTf popAt(double t, double start, double duration);
// The opposite of a pop: a short swell, then shrinking away while fading. Identity before the start.
CssTf popOut(double x);
CssTf popOutAt(double t, double start, double duration);
// A piece rising `distance` design pixels into place while growing and fading in.
CssTf riseIn(double x, double distance);

// One face of a player's avatar (the idle, win or lose expression), keeping colour and outfit.
Avatar withFace(Avatar avatar, int expression);

// Draws the avatar's full picture standing in `box` (bottom centre), through the transform about the
// bottom centre. The picture is taken from the shared cache at the size the box has on the device
// without the transform, so a popping or jumping avatar reuses one picture instead of rendering a new
// one for every scale it passes through. `mirrored` flips it left to right.
void paintSceneAvatar(QPainter& painter, const QRectF& box, Avatar avatar, const CssTf& tf = {},
                      bool mirrored = false);

// The bytes of all the scene pictures kept now (words, pills, turned pictures, mirrored avatars).
std::size_t scenePictureBytes();
// Lets go of every scene picture. Called when a scene leaves the screen: the next one shows other
// words, scores and players, and what was made for the last would only wait to be pushed out.
void releaseScenePictures();

// Draws a picture centred on a point through a transform about that point. The picture is made once
// per key and resolution by `draw`, which paints it centred on (0, 0) within `logicalSize` (design
// units), and is kept in a small shared cache.
void paintCachedPicture(QPainter& painter, const QString& key, const QSizeF& logicalSize,
                        const std::function<void(QPainter&)>& draw, const QPointF& centre,
                        const CssTf& tf = {});

// Draws an ink word centred on a point through a transform about that point, from a picture made once
// at the painter's resolution. Slams and pops pass through scales that would otherwise each fill the
// outline paths again.
void paintWordPicture(QPainter& painter, const InkWord& word, const QPointF& centre, const CssTf& tf = {});
// The same for a pill.
void paintPillPicture(QPainter& painter, const CssPill& pill, const QPointF& centre, const CssTf& tf = {});

// Paints a scene at later moments into nothing, so that the pictures those moments need (words,
// pills, avatars at their sizes) are made now, at the scene's first frame, rather than in the middle
// of an entrance. Only the first call on a thread paints; the scene's own painting inside a rehearsal
// does not start another.
void rehearse(QPainter& painter, std::span<const double> times,
              const std::function<void(QPainter& stand, double t)>& paint);
// True on the scene's first frame (t within one frame of its start), when a rehearsal is due.
bool isFirstFrame(double t);

// A gentle sway about the bottom centre: rotation in degrees through a loop of `period` seconds.
double swayAt(double t, double start, double period, double degrees);
// A bob: a vertical offset in design pixels through a loop, 0 at the loop's start and end.
double bobAt(double t, double start, double period, double height);

// Translucent wedges turning about a centre (`turn` in whole turns), reaching `radius`. Drawn without
// antialiasing: at the faint opacities of a backdrop the edges look the same, and a screenful of
// antialiased translucent wedges costs ten times as much.
void paintRayWedges(QPainter& painter, const QPointF& centre, double radius, double turn, int count,
                    const QColor& colour);

// A filled polygon given in fractions of a canvas.
QPolygonF fractionPolygon(std::span<const QPointF> points, const QSizeF& canvas);

// A widget that shows a painter function at the moment its owner says: the frame is painted into an
// image on one thread (paintOnOneThread), as every television scene is.
class PaintedScene : public QWidget {
    Q_OBJECT
public:
    explicit PaintedScene(QWidget* parent = nullptr);

protected:
    // Paints the scene in the box; runs while the loop's thread waits, so it must only paint. A scene
    // that sets Qt::WA_OpaquePaintEvent must cover every pixel of the box: its frame is not cleared.
    virtual void paintScene(QPainter& painter, const QRectF& box) const = 0;
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_frame;
};

} // namespace zilofa
