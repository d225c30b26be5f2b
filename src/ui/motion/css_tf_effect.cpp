/*
 * Applies a keyframe transform either straight to a painter or to a live widget through a graphics
 * effect. For a widget, applyEffect() installs or removes the effect and setTransform() asks for a
 * redraw; draw() then paints the widget's picture through the same matrix and opacity as the
 * painter path. Without an explicit origin, the centre of the box is used.
 */
#include "ui/motion/css_tf_effect.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace zilofa {

QTransform cssTransform(const CssTf& tf, const QPointF& origin)
{
    QTransform m;
    // QTransform applies the last call first, so points are moved to the origin, scaled, rotated
    // and moved back. With origin (10, 10), scale 2 and x 5, the point (12, 10) ends at (19, 10).
    m.translate(origin.x() + tf.x, origin.y() + tf.y);
    m.rotate(tf.rotation);
    m.scale(tf.scaleX, tf.scaleY);
    m.translate(-origin.x(), -origin.y());
    return m;
}

void CssTf::apply(QPainter& painter, const QRectF& box) const
{
    apply(painter, box.center());
}

void CssTf::apply(QPainter& painter, const QPointF& origin) const
{
    painter.setTransform(cssTransform(*this, origin), true);
    // Multiplies into the painter's opacity, so nested fades combine: 0.5 within 0.5 gives 0.25.
    if (opacity < 1) painter.setOpacity(painter.opacity() * std::clamp(opacity, 0.0, 1.0));
}

namespace {

// Puts the transform on the child through its effect, made on first use and removed again while
// the transform is the identity, so a resting child paints directly.
void applyEffect(const CssTf& tf, QWidget* child, std::optional<QPointF> origin)
{
    if (!child) return;
    auto* effect = qobject_cast<CssTfEffect*>(child->graphicsEffect());
    if (tf.isIdentity()) {
        // The widget owns its effect and deletes it here, so the pointer must not be used
        // afterwards.
        if (effect) child->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new CssTfEffect;
        // A widget holds one effect, so this deletes one of another kind.
        child->setGraphicsEffect(effect);
    }
    effect->setTransform(tf, origin);
}

} // namespace

void CssTf::apply(QWidget* child) const
{
    applyEffect(*this, child, std::nullopt);
}

void CssTf::apply(QWidget* child, const QPointF& origin) const
{
    applyEffect(*this, child, origin);
}

CssTfEffect::CssTfEffect(QObject* parent)
    : QGraphicsEffect(parent)
{}

void CssTfEffect::setTransform(const CssTf& tf, std::optional<QPointF> origin)
{
    if (tf == m_tf && origin == m_origin) return;
    m_tf = tf;
    m_origin = origin;
    // The effect's bounds depend on the transform, so they must be refreshed whenever it changes.
    updateBoundingRect();
    update();
}

QPointF CssTfEffect::originFor(const QRectF& source) const
{
    return m_origin.value_or(source.center());
}

QRectF CssTfEffect::boundingRectFor(const QRectF& rect) const
{
    return cssTransform(m_tf, originFor(rect)).mapRect(rect).united(rect);
}

void CssTfEffect::draw(QPainter* painter)
{
    if (m_tf.isIdentity()) {
        drawSource(painter);
        return;
    }
    if (m_tf.opacity <= 0) return;
    QPoint offset;
    // The offset receives the picture's place in the widget's coordinates; drawing at (0, 0) could
    // shift it.
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (picture.isNull()) return;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    m_tf.apply(*painter, originFor(sourceBoundingRect(Qt::LogicalCoordinates)));
    painter->drawPixmap(offset, picture);
    painter->restore();
}

} // namespace zilofa
