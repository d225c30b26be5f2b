/*
 * Hosts one child widget made by a builder and replaces it wholesale on an epoch change or a
 * return from the background. The first build, in the constructor, is not a snapping one; later
 * rebuilds raise m_snapping just while the builder runs, so new widgets have to ask during their
 * construction.
 */
#include "ui/show/catch_up.h"

#include <QGuiApplication>
#include <QResizeEvent>

namespace zilofa {

CatchUp::CatchUp(int epoch, Builder build, QWidget* parent)
    : QWidget(parent)
    , m_epoch(epoch)
    , m_build(std::move(build))
{
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { applicationStateChanged(state); });
    rebuild(false);
}

void CatchUp::setEpoch(int epoch)
{
    if (epoch == m_epoch) return;
    m_epoch = epoch;
    rebuild(true);
}

bool CatchUp::snapping(const QWidget* context)
{
    for (const QObject* at = context; at; at = at->parent())
        if (const auto* catchUp = qobject_cast<const CatchUp*>(at)) return catchUp->m_snapping;
    return false;
}

void CatchUp::applicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended) {
        m_wentToBackground = true;
    } else if (m_wentToBackground) {
        // Going merely inactive and back leaves the flag unset and the child untouched.
        m_wentToBackground = false;
        rebuild(true);
    }
}

void CatchUp::rebuild(bool snap)
{
    if (snap) ++m_generation;
    // Deleted before the builder runs, so the old and new subtrees do not exist side by side.
    delete m_child;
    m_child = nullptr;
    m_snapping = snap;
    m_child = m_build ? m_build(this) : nullptr;
    m_snapping = false;
    if (!m_child) return;
    m_child->setParent(this);
    m_child->setObjectName(m_child->objectName().isEmpty() ? QStringLiteral("catch-up-%1").arg(m_generation)
                                                           : m_child->objectName());
    m_child->setGeometry(rect());
    m_child->show();
}

void CatchUp::resizeEvent(QResizeEvent* event)
{
    if (m_child) m_child->setGeometry(QRect(QPoint(0, 0), event->size()));
}

} // namespace zilofa
