#pragma once

#include <QGraphicsEffect>
#include <QTransform>
#include <optional>

#include "ui/show/css_motion.h"

namespace zilofa {

// The transform as a matrix: translate, then rotate about z and scale about the origin.
QTransform cssTransform(const CssTf& tf, const QPointF& origin);

// Draws a live widget through a keyframe transform (pops, bumps, toasts rising in). The widget keeps
// working normally underneath; only its picture moves, which is right for the short entrances and
// exits this is used for.
class CssTfEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit CssTfEffect(QObject* parent = nullptr);

    const CssTf& transform() const { return m_tf; }
    void setTransform(const CssTf& tf, std::optional<QPointF> origin);

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    QPointF originFor(const QRectF& source) const;

    CssTf m_tf;
    std::optional<QPointF> m_origin;
};

} // namespace zilofa
