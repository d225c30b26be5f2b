#include "ui/show/scene_kit.h"

#include <QHash>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "avatar/avatar_render.h"
#include "ui/show/one_thread_paint.h"
#include "ui/show/patterns.h"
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

// A bounded cache of pictures made on first use; words change with the game, so an overflowing cache
// starts over rather than tracking use.
template <typename Value>
class PictureCache {
public:
    explicit PictureCache(int limit)
        : m_limit(limit)
    {}
    template <typename Make>
    const Value& get(const QString& key, Make make)
    {
        auto found = m_items.constFind(key);
        if (found != m_items.constEnd()) return *found;
        if (m_items.size() >= m_limit) m_items.clear();
        return *m_items.insert(key, make());
    }

private:
    int m_limit;
    QHash<QString, Value> m_items;
};

struct Picture {
    QImage image;
    QPointF topLeft; // from the centre, in design units
};

// Half steps of resolution keep the number of pictures small while a window is resized.
double pictureResolution(const QPainter& painter)
{
    return std::clamp(std::round(deviceScaleOf(painter) * 2) / 2, 0.5, 6.0);
}

void drawPicture(QPainter& painter, const Picture& picture, double resolution, const QPointF& centre,
                 const CssTf& tf)
{
    if (tf.opacity <= 0) return;
    painter.save();
    tf.apply(painter, centre);
    const QRectF target(centre + picture.topLeft, QSizeF(picture.image.size()) / resolution);
    if (tf.withOpacity(1) != CssTf{.x = tf.x, .y = tf.y})
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture.image);
    painter.restore();
}

} // namespace

void paintSceneAvatar(QPainter& painter, const QRectF& box, Avatar avatar, const CssTf& tf, bool mirrored)
{
    if (tf.opacity <= 0 || box.isEmpty()) return;
    const QRectF frame = avatarFrame(box, kAvatarFullViewBox, Qt::AlignHCenter | Qt::AlignBottom);
    if (frame.isEmpty()) return;
    const QSize pixels = avatarPixelSize(kAvatarFullViewBox, frame.height() * deviceScaleOf(painter));
    const QImage image = AvatarCache::instance().picture(avatarSvg(safeAvatar(avatar)), pixels);
    if (image.isNull()) return;
    painter.save();
    tf.apply(painter, QPointF(frame.center().x(), frame.bottom()));
    if (mirrored) {
        painter.translate(frame.center().x(), 0);
        painter.scale(-1, 1);
        painter.translate(-frame.center().x(), 0);
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(frame, image);
    painter.restore();
}

void paintCachedPicture(QPainter& painter, const QString& key, const QSizeF& logicalSize,
                        const std::function<void(QPainter&)>& draw, const QPointF& centre, const CssTf& tf)
{
    if (tf.opacity <= 0 || logicalSize.isEmpty()) return;
    static PictureCache<Picture> cache(160);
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
    drawPicture(painter, picture, resolution, centre, tf);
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
    if (m_frame.size() != pixels) m_frame = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_frame.setDevicePixelRatio(ratio);
    m_frame.fill(Qt::transparent);
    const Qt::LayoutDirection direction = layoutDirection();
    const QRectF box(rect());
    paintOnOneThread(m_frame, [&](QPainter& painter) {
        painter.setLayoutDirection(direction);
        painter.setRenderHint(QPainter::Antialiasing);
        paintScene(painter, box);
    });
    QPainter(this).drawImage(QPointF(0, 0), m_frame);
}

} // namespace zilofa
