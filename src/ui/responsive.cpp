/*
 * Picks a scale from the widget's size and lays the child out at that size divided by the scale.
 * Each resize goes through uiScaleFor into applyScale, which moves the child between two homes: an
 * ordinary child widget at scale 1, or a proxy in a scaled graphics scene otherwise. View, scene
 * and proxy are created and dropped together, so a null m_proxy means the plain state.
 */
#include "ui/responsive.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QResizeEvent>
#include <algorithm>

namespace zilofa {

bool isWideScreen(QSizeF size)
{
    return size.width() > size.height() && size.width() >= 960 && size.height() >= 540;
}

bool isPortrait(QSizeF size)
{
    return size.height() > size.width();
}

double uiScaleFor(QSizeF size)
{
    // 1920x1080 gives 1080 / 720 = 1.5, and the smallest wide height, 540, gives exactly the lower
    // bound 0.75.
    if (isWideScreen(size)) return std::clamp(size.height() / 720.0, 0.75, 2.4);
    return std::clamp(std::min(size.width(), size.height()) / 460.0, 1.0, 2.4);
}

UiScale::UiScale(QWidget* child, QWidget* parent)
    : QWidget(parent)
    , m_child(child)
{
    setObjectName(QStringLiteral("ui-scale"));
    m_child->setParent(this);
    m_scale = 1;
}

UiScale::~UiScale()
{
    // The embedded child belongs to us, not to the scene.
    if (m_proxy) {
        m_proxy->setWidget(nullptr);
        delete m_child;
    }
}

double UiScale::of(const QWidget* widget)
{
    for (const QObject* at = widget; at; at = at->parent())
        if (const auto* scale = qobject_cast<const UiScale*>(at)) return scale->scale();
    // An embedded child's parent chain ends at the proxy; its window is the view's.
    if (widget && widget->graphicsProxyWidget())
        if (const auto* view = widget->graphicsProxyWidget()->scene()->views().value(0)) return of(view);
    return 1;
}

void UiScale::resizeEvent(QResizeEvent* event)
{
    applyScale(uiScaleFor(QSizeF(event->size())));
}

void UiScale::applyScale(double scale)
{
    const bool wasPlain = !m_proxy;
    const bool plain = scale == 1.0;
    if (plain && !wasPlain) {
        // The child is taken out before the scene goes, because a proxy deletes the widget it
        // still holds.
        m_proxy->setWidget(nullptr);
        m_child->setParent(this);
        delete m_view; // deletes the scene's views only; the scene is ours
        delete m_scene;
        m_view = nullptr;
        m_scene = nullptr;
        m_proxy = nullptr;
        // setParent hides a widget, so it has to be shown again.
        m_child->show();
    } else if (!plain && wasPlain) {
        m_scene = new QGraphicsScene(this);
        m_view = new QGraphicsView(m_scene, this);
        m_view->setFrameShape(QFrame::NoFrame);
        m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_view->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                               | QPainter::SmoothPixmapTransform);
        m_view->setLayoutDirection(Qt::LeftToRight); // geometry only; the child keeps its own direction
        m_view->setBackgroundBrush(palette().window());
        // Embedding needs a widget without a parent; once detached it no longer inherits the
        // layout direction, hence the copy below.
        m_child->setParent(nullptr);
        m_child->setLayoutDirection(layoutDirection());
        m_proxy = m_scene->addWidget(m_child);
        m_view->show();
    }
    m_scale = scale;
    if (plain) {
        m_child->setGeometry(rect());
        return;
    }
    // At 1920x1080 and scale 1.5 the child gets 1280x720, and the view's transform enlarges that
    // back to the full area.
    const QSizeF design = QSizeF(size()) / scale;
    m_view->setGeometry(rect());
    m_proxy->setGeometry(QRectF(QPointF(0, 0), design));
    m_scene->setSceneRect(QRectF(QPointF(0, 0), design));
    m_view->setTransform(QTransform::fromScale(scale, scale));
}

} // namespace zilofa
