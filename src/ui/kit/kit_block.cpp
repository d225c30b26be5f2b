/*
 * Paints the outlined block with its hard shadow and turns mouse and key input into taps.
 * kitBlock() draws through a picture cache, and kitBlockBox() works out the box that leaves room
 * for the shadow. KitPressable tracks the pressed state and leaves to its subclasses whether a
 * press is accepted and what a tap does. Its constructor also installs the accessibility factory,
 * which picks roles by class name.
 */
#include "ui/kit/kit_block.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "ui/kit/cached_paint.h"
#include "ui/theme.h"

namespace zilofa {

QPainterPath kitBlockShape(const QRectF& box, double radius)
{
    // The radius is held to half the shorter side: 999 in a box 200 by 48 becomes 24.
    const double r = std::min({radius, box.height() / 2, box.width() / 2});
    QPainterPath path;
    path.addRoundedRect(box, r, r);
    return path;
}

namespace {

void paintKitBlock(QPainter& painter, const QRectF& box, const QColor& colour, double radius,
                   KitBlockStyle style)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor ink(kit::ink);
    if (style.shadow > 0)
        painter.fillPath(kitBlockShape(box.translated(-style.shadow, style.shadow), radius), ink);
    // The outline lies inside the box: an ink block, then the colour inset by the border.
    painter.fillPath(kitBlockShape(box, radius), ink);
    const QRectF inner = box.adjusted(style.border, style.border, -style.border, -style.border);
    const double r = std::min({radius, box.height() / 2, box.width() / 2});
    // An inner radius smaller by the border keeps the outline even round the corners: 18 with a
    // border of 4 gives 14.
    painter.fillPath(kitBlockShape(inner, std::max(0.0, r - style.border)), colour);
    painter.restore();
}

} // namespace

void kitBlock(QPainter& painter, const QRectF& box, const QColor& colour, double radius, KitBlockStyle style)
{
    // Blocks are drawn every frame and change rarely: one picture per look and size, copied over.
    const QRectF bounds =
        box.adjusted(-std::max(0.0, style.shadow) - 1, -1, 1, std::max(0.0, style.shadow) + 1);
    // The key holds the values of the look that paintKitBlock() reads besides the box; a new style
    // field has to join it, or two looks would share one picture.
    const QString key = QStringLiteral("block|%1|%2|%3|%4")
                            .arg(colour.rgba(), 8, 16)
                            .arg(radius, 0, 'g', 12)
                            .arg(style.border, 0, 'g', 12)
                            .arg(style.shadow, 0, 'g', 12);
    paintCached(painter, bounds, key, [&](QPainter& on) { paintKitBlock(on, box, colour, radius, style); });
}

QRectF kitBlockBox(const QRectF& widgetRect, double shadow, bool pressed)
{
    // A widget 100 by 50 with a shadow of 4 gets a box from (4, 0) to (100, 46). Pressed, it runs
    // from (1, 3) to (97, 49), and the pressed shadow of 1 still fits.
    QRectF box = widgetRect.adjusted(shadow, 0, 0, -shadow);
    if (pressed) box.translate(kPressedOffset);
    return box;
}

KitPressable::KitPressable(QWidget* parent)
    : QWidget(parent)
{
    installKitAccessibility();
    setFocusPolicy(Qt::StrongFocus);
}

void KitPressable::setPressed(bool pressed)
{
    if (m_pressed == pressed) return;
    m_pressed = pressed;
    update();
}

void KitPressable::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !acceptsPress()) {
        event->ignore();
        return;
    }
    setPressed(true);
}

void KitPressable::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging out lifts the control, and dragging back in presses it again.
    if (event->buttons() & Qt::LeftButton)
        setPressed(acceptsPress() && rect().contains(event->position().toPoint()));
}

void KitPressable::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const bool wasPressed = m_pressed;
    setPressed(false);
    // The tap comes last, so the pressed state is already reset whatever the subclass does in
    // tapped().
    if (wasPressed && rect().contains(event->position().toPoint())) tapped();
}

void KitPressable::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && acceptsPress()) {
        tapped();
        return;
    }
    QWidget::keyPressEvent(event);
}

namespace {

QAccessibleInterface* kitAccessible(const QString& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    // These strings must match the meta-object names, namespace included; a renamed class would
    // quietly lose its role.
    if (className == QLatin1String("zilofa::GameButton")
        || className == QLatin1String("zilofa::GameBackButton")
        || className == QLatin1String("zilofa::GameCard"))
        return new QAccessibleWidget(widget, QAccessible::Button);
    if (className == QLatin1String("zilofa::KitCheck"))
        return new QAccessibleWidget(widget, QAccessible::CheckBox);
    return nullptr;
}

} // namespace

void installKitAccessibility()
{
    // Each KitPressable calls this, but the static's initialiser runs once, so the factory is
    // installed a single time.
    static const bool installed = [] {
        QAccessible::installFactory(kitAccessible);
        return true;
    }();
    (void)installed;
}

} // namespace zilofa
