#include "ui/show/scene_kit.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "avatar/avatar_render.h"
#include "platform/memory_tuning.h"
#include "ui/kit/large_picture.h"
#include "ui/show/one_thread_paint.h"
#include "ui/show/patterns.h"
#include "ui/show/picture_cache.h"
#include "ui/theme.h"

namespace zilofa {

SceneLayout sceneLayoutFor(const QSizeF& space)
{
    return space.width() > space.height() ? SceneLayout::television : SceneLayout::portrait;
}

QSizeF designSizeOf(SceneLayout layout)
{
    return layout == SceneLayout::television ? kTvDesign : kPortraitDesign;
}

CanvasFit fitCanvas(const QRectF& box, const QSizeF& design)
{
    if (design.isEmpty() || box.isEmpty()) return {1, box.topLeft()};
    const double scale = std::min(box.width() / design.width(), box.height() / design.height());
    const QSizeF used = design * scale;
    return {scale,
            box.topLeft() + QPointF((box.width() - used.width()) / 2, (box.height() - used.height()) / 2)};
}

void enterCanvas(QPainter& painter, const CanvasFit& fit)
{
    painter.translate(fit.offset);
    painter.scale(fit.scale, fit.scale);
}

void translateWhole(QPainter& painter, const CssOffset& offset)
{
    const QTransform& m = painter.deviceTransform();
    const double sx = std::abs(m.m11()) > 1e-9 ? m.m11() : 1;
    const double sy = std::abs(m.m22()) > 1e-9 ? m.m22() : 1;
    painter.translate(std::round(offset.x * sx) / sx, std::round(offset.y * sy) / sy);
}

QColor teamColour(TeamId team)
{
    return QColor(team == TeamId::team1 ? kit::team1 : kit::team2);
}

QColor teamTextColour(TeamId team)
{
    return QColor(team == TeamId::team1 ? kit::team1Text : kit::team2Text);
}

double progressAt(double t, double start, double duration)
{
    return *cssProgress(t, start, duration, CssFill::backwards);
}

CssTf popAt(double t, double start, double duration)
{
    return cssPop(progressAt(t, start, duration));
}

namespace {

constexpr std::array<double, 3> kPopOutAt{0, 0.3, 1};
constexpr std::array<CssTf, 3> kPopOut{{
    {},
    {.scaleX = 1.1, .scaleY = 1.1},
    {.scaleX = 0.3, .scaleY = 0.3, .opacity = 0},
}};

} // namespace

CssTf popOut(double x)
{
    return CssTf::frames(kPopOutAt, kPopOut, curves::easeIn, x);
}

CssTf popOutAt(double t, double start, double duration)
{
    return popOut(progressAt(t, start, duration));
}

CssTf riseIn(double x, double distance)
{
    const double eased = curves::easeOut(x);
    return {.y = distance * (1 - eased), .opacity = eased};
}

Avatar withFace(Avatar avatar, int expression)
{
    avatar.expression = expression;
    return avatar;
}

namespace {

double deviceScaleOf(const QPainter& painter)
{
    return std::sqrt(std::abs(painter.deviceTransform().determinant()));
}

// Byte budgets of the scene pictures at any resolution. At 1080p the busiest scene (the final result
// through to its summary) makes about 18 MB of words and pills over its whole course, far less at any
// one moment, so the pictures on screen stay while those of earlier moments make way. Turned pictures
// at rest are a handful of about 1 MB each; a picture turning in motion makes a new one every frame,
// which is drawn once and is the first to go. Mirrored avatars of one scene come to about 3.5 MB. The
// counts stay as a second bound against a great many tiny pictures.
constexpr std::size_t kPictureBudget = std::size_t{16} << 20;
constexpr std::size_t kTurnedBudget = std::size_t{8} << 20;
constexpr std::size_t kMirroredBudget = std::size_t{4} << 20;

struct Picture {
    QImage image;
    QPointF topLeft; // from the centre, in design units
};

PictureCache<Picture>& paintedPictures()
{
    static PictureCache<Picture> cache(kPictureBudget, 160);
    return cache;
}

PictureCache<Picture>& turnedPictures()
{
    static PictureCache<Picture> cache(kTurnedBudget, 64);
    return cache;
}

PictureCache<QImage>& mirroredAvatars()
{
    static PictureCache<QImage> cache(kMirroredBudget, 48);
    return cache;
}

// Half steps of resolution keep the number of pictures small while a window is resized.
double pictureResolution(const QPainter& painter)
{
    return std::clamp(std::round(deviceScaleOf(painter) * 2) / 2, 0.5, 6.0);
}

QString turnedKey(const QString& key, double resolution, double quarter)
{
    return key + QStringLiteral("@turn%1@%2").arg(quarter).arg(resolution);
}

double quarterDegrees(double degrees)
{
    return std::round(degrees * 4) / 4;
}

// Pictures turned by a steady angle (a tilted name, a badge at rest) are turned once and kept: the
// raster painter fills a turned picture pixel by pixel through its inverse transform, about ten times
// the cost of a plain copy. Angles are kept in quarter degrees, and only for pictures of moderate size.
const Picture& turnedPicture(const QString& key, const Picture& picture, double resolution, double degrees)
{
    PictureCache<Picture>& cache = turnedPictures();
    const double quarter = quarterDegrees(degrees);
    return cache.get(turnedKey(key, resolution, quarter), [&] {
        QTransform turn;
        turn.rotate(quarter);
        const QRectF source(picture.topLeft * resolution, QSizeF(picture.image.size()));
        const QRectF bounds = turn.mapRect(source);
        Picture made;
        made.image = QImage(bounds.size().toSize() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
        made.image.fill(Qt::transparent);
        made.topLeft = (bounds.topLeft() - QPointF(1, 1)) / resolution;
        QPainter p(&made.image);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-bounds.topLeft() + QPointF(1, 1));
        p.setTransform(turn, true);
        p.drawImage(source, picture.image);
        return made;
    });
}

// The angle each picture was last drawn at. A picture is turned once and kept when it is drawn at the
// same angle twice running (at rest) or its turn is kept already; while it spins, every frame's angle
// is new, and turning it into a new picture each frame costs more than drawing it turned.
QHash<QString, double>& lastAngles()
{
    static QHash<QString, double> angles;
    return angles;
}

bool isTurnedAtRest(const QString& key, double resolution, double degrees)
{
    const double quarter = quarterDegrees(degrees);
    if (turnedPictures().contains(turnedKey(key, resolution, quarter))) return true;
    QHash<QString, double>& angles = lastAngles();
    // Bounded like the pictures: a long show draws many words.
    if (angles.size() > 512) angles.clear();
    const QString at = key + QLatin1Char('@') + QString::number(resolution);
    const auto last = angles.constFind(at);
    const bool steady = last != angles.constEnd() && *last == quarter;
    angles.insert(at, quarter);
    return steady;
}

void drawPicture(QPainter& painter, const QString& key, const Picture& picture, double resolution,
                 const QPointF& centre, const CssTf& tf)
{
    if (tf.opacity <= 0) return;
    const Picture* shown = &picture;
    CssTf rest = tf;
    const bool uniform = std::abs(tf.scaleX - tf.scaleY) < 1e-9;
    if (tf.rotation != 0 && uniform && picture.image.width() * picture.image.height() <= 1'000'000 &&
        isTurnedAtRest(key, resolution, tf.rotation)) {
        shown = &turnedPicture(key, picture, resolution, tf.rotation);
        rest.rotation = 0;
    }
    painter.save();
    rest.apply(painter, centre);
    const QRectF target(centre + shown->topLeft, QSizeF(shown->image.size()) / resolution);
    // Smoothed when scaled, except far beyond its size: only a slam blows a picture up that much, and
    // it is gone in a few frames, while smoothing a screenful of pixels costs several milliseconds.
    const bool scaled = rest.withOpacity(1) != CssTf{.x = rest.x, .y = rest.y};
    if (scaled && std::max(std::abs(rest.scaleX), std::abs(rest.scaleY)) < 1.5)
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, shown->image);
    painter.restore();
}

// The avatar's picture, or its mirror image (kept, so a mirrored avatar is a plain copy as well).
QImage avatarPicture(Avatar avatar, QSize pixels, bool mirrored)
{
    const std::string svg = avatarSvg(safeAvatar(avatar));
    if (!mirrored) return AvatarCache::instance().picture(svg, pixels);
    PictureCache<QImage>& cache = mirroredAvatars();
    const Avatar safe = safeAvatar(avatar);
    const QString key = QStringLiteral("%1.%2.%3@%4x%5")
                            .arg(safe.color)
                            .arg(safe.expression)
                            .arg(safe.outfit)
                            .arg(pixels.width())
                            .arg(pixels.height());
    return cache.get(key, [&] { return AvatarCache::instance().picture(svg, pixels).mirrored(true, false); });
}

} // namespace

std::size_t scenePictureBytes()
{
    return paintedPictures().bytes() + turnedPictures().bytes() + mirroredAvatars().bytes();
}

void releaseScenePictures()
{
    paintedPictures().clear();
    turnedPictures().clear();
    lastAngles().clear();
    mirroredAvatars().clear();
    giveFreeHeapBack();
}

void paintSceneAvatar(QPainter& painter, const QRectF& box, Avatar avatar, const CssTf& tf, bool mirrored)
{
    if (tf.opacity <= 0 || box.isEmpty()) return;
    const QRectF frame = avatarFrame(box, kAvatarFullViewBox, Qt::AlignHCenter | Qt::AlignBottom);
    if (frame.isEmpty()) return;
    const double scale = deviceScaleOf(painter);
    const QSize pixels = avatarPixelSize(kAvatarFullViewBox, frame.height() * scale);
    const QImage image = avatarPicture(avatar, pixels, mirrored);
    if (image.isNull() || scale <= 0) return;
    // Pictures come in steps of a few pixels; drawn at their own size (standing on the same spot) they
    // are copied rather than resampled.
    const QSizeF natural = QSizeF(image.size()) / scale;
    const QRectF target(frame.center().x() - natural.width() / 2, frame.bottom() - natural.height(),
                        natural.width(), natural.height());
    painter.save();
    tf.apply(painter, QPointF(frame.center().x(), frame.bottom()));
    if (tf.withOpacity(1) != CssTf{.x = tf.x, .y = tf.y}) painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
}

void paintCachedPicture(QPainter& painter, const QString& key, const QSizeF& logicalSize,
                        const std::function<void(QPainter&)>& draw, const QPointF& centre, const CssTf& tf)
{
    if (tf.opacity <= 0 || logicalSize.isEmpty()) return;
    PictureCache<Picture>& cache = paintedPictures();
    const double resolution = pictureResolution(painter);
    const Picture& picture = cache.get(key + QStringLiteral("@%1").arg(resolution), [&] {
        Picture made;
        made.image = QImage((logicalSize * resolution).toSize().expandedTo(QSize(1, 1)),
                            QImage::Format_ARGB32_Premultiplied);
        made.image.fill(Qt::transparent);
        made.topLeft = QPointF(-logicalSize.width() / 2, -logicalSize.height() / 2);
        QPainter p(&made.image);
        p.setLayoutDirection(Qt::RightToLeft);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(resolution, resolution);
        p.translate(logicalSize.width() / 2, logicalSize.height() / 2);
        draw(p);
        return made;
    });
    drawPicture(painter, key, picture, resolution, centre, tf);
}

void paintWordPicture(QPainter& painter, const InkWord& word, const QPointF& centre, const CssTf& tf)
{
    if (tf.opacity <= 0 || word.text.isEmpty()) return;
    const QString key = QStringLiteral("word|") + word.text
                        + QStringLiteral("|%1|%2|%3|%4|%5|%6|%7|%8")
                              .arg(word.size)
                              .arg(word.outlineWidth)
                              .arg(word.fill.rgba())
                              .arg(word.shadowOffset.x())
                              .arg(word.shadowOffset.y())
                              .arg(word.shadowColour.rgba())
                              .arg(word.lineHeight)
                              .arg(word.weight);
    const QSizeF box = word.boxSize();
    const double margin =
        word.outlineWidth + std::max(std::abs(word.shadowOffset.x()), std::abs(word.shadowOffset.y())) + 4;
    paintCachedPicture(
        painter, key, QSizeF(box.width() + 2 * margin, box.height() + 2 * margin),
        [&](QPainter& p) { word.paint(p, QPointF(0, 0)); }, centre, tf);
}

void paintPillPicture(QPainter& painter, const CssPill& pill, const QPointF& centre, const CssTf& tf)
{
    if (tf.opacity <= 0) return;
    const QString key = QStringLiteral("pill|") + pill.text
                        + QStringLiteral("|%1|%2|%3|%4|%5|%6|%7|%8")
                              .arg(pill.size)
                              .arg(pill.maxWidth.value_or(-1))
                              .arg(pill.insetStart)
                              .arg(pill.insetTop)
                              .arg(pill.borderWidth)
                              .arg(pill.shadow)
                              .arg(pill.fill.rgba())
                              .arg(pill.textColour.rgba())
                        + QStringLiteral("|%1|%2|%3|%4|%5")
                              .arg(pill.insetEnd)
                              .arg(pill.insetBottom)
                              .arg(pill.radius)
                              .arg(pill.lineHeight)
                              .arg(pill.weight);
    const QSizeF box = pill.boxSize();
    const double margin = pill.shadow + 2;
    paintCachedPicture(
        painter, key, QSizeF(box.width() + 2 * margin, box.height() + 2 * margin),
        [&](QPainter& p) { pill.paintCentred(p, QPointF(0, 0)); }, centre, tf);
}

bool isFirstFrame(double t)
{
    return t >= 0 && t < 1.0 / 60.0;
}

void rehearse(QPainter& painter, std::span<const double> times,
              const std::function<void(QPainter& stand, double t)>& paint)
{
    static thread_local bool active = false;
    if (active) return;
    active = true;
    // One pixel to paint on: every fill falls outside it and costs next to nothing, while the pictures
    // are made at the resolution the real frame has.
    QImage nothing(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter stand(&nothing);
    stand.setRenderHints(painter.renderHints());
    stand.setLayoutDirection(painter.layoutDirection());
    stand.setWorldTransform(painter.deviceTransform());
    for (double t : times) {
        stand.save();
        paint(stand, t);
        stand.restore();
    }
    stand.end();
    active = false;
}

double swayAt(double t, double start, double period, double degrees)
{
    const auto loop = cssLoop(t, start, period);
    if (!loop) return 0;
    return degrees * std::sin(2 * std::numbers::pi * *loop);
}

double bobAt(double t, double start, double period, double height)
{
    const auto loop = cssLoop(t, start, period);
    if (!loop) return 0;
    return -height * 0.5 * (1 - std::cos(2 * std::numbers::pi * *loop));
}

void paintRayWedges(QPainter& painter, const QPointF& centre, double radius, double turn, int count,
                    const QColor& colour)
{
    if (colour.alpha() == 0 || count <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (int i = 0; i < count; ++i) {
        const double a = 2 * std::numbers::pi * (turn + static_cast<double>(i) / count);
        const double b = a + std::numbers::pi / count;
        const QPointF wedge[3] = {centre, centre + QPointF(std::cos(a), std::sin(a)) * radius,
                                  centre + QPointF(std::cos(b), std::sin(b)) * radius};
        painter.drawPolygon(wedge, 3);
    }
    painter.restore();
}

QPolygonF fractionPolygon(std::span<const QPointF> points, const QSizeF& canvas)
{
    QPolygonF polygon;
    for (const QPointF& p : points) polygon << QPointF(p.x() * canvas.width(), p.y() * canvas.height());
    return polygon;
}

PaintedScene::PaintedScene(QWidget* parent)
    : QWidget(parent)
{}

void PaintedScene::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (pixels.isEmpty()) return;
    if (m_frame.size() != pixels) m_frame = largePicture(pixels, QImage::Format_ARGB32_Premultiplied);
    m_frame.setDevicePixelRatio(ratio);
    // A scene that covers every pixel of its box says so with Qt::WA_OpaquePaintEvent: clearing the
    // frame first would write a whole screen for nothing, and its frame is copied over the window
    // as it is, without blending.
    const bool opaque = testAttribute(Qt::WA_OpaquePaintEvent);
    if (!opaque) m_frame.fill(Qt::transparent);
    const Qt::LayoutDirection direction = layoutDirection();
    const QRectF box(rect());
    paintOnOneThread(m_frame, [&](QPainter& painter) {
        painter.setLayoutDirection(direction);
        painter.setRenderHint(QPainter::Antialiasing);
        paintScene(painter, box);
    });
    QPainter window(this);
    if (opaque) window.setCompositionMode(QPainter::CompositionMode_Source);
    window.drawImage(QPointF(0, 0), m_frame);
}

} // namespace zilofa
