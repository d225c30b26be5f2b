#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>
#include <functional>

class QPainter;

namespace zilofa {

// The kit's one decoration: a box in a colour with a thick ink outline and one hard ink shadow down
// and to the left (the screens read right to left). A radius of 999 makes a pill.
struct KitBlockStyle {
    double border = 4;
    double shadow = 4;
};
void kitBlock(QPainter& painter, const QRectF& box, const QColor& colour, double radius,
              KitBlockStyle style = {});
// The shape of a kit block (the radius clamped for pills).
QPainterPath kitBlockShape(const QRectF& box, double radius);

// Pressed controls move by (-3, +3) and keep a shadow of 1, so they look pushed into their shadow.
inline constexpr QPointF kPressedOffset{-3, 3};
inline constexpr double kPressedShadow = 1;

// The box a kit block occupies in a widget that keeps room for a shadow of `shadow` below and to the
// left, moved in when pressed.
QRectF kitBlockBox(const QRectF& widgetRect, double shadow, bool pressed);

// A widget that presses like a kit button: the mouse or Space/Enter while focused. tapped() runs on
// release inside. Subclasses say whether a press is accepted at all.
class KitPressable : public QWidget {
    Q_OBJECT
public:
    explicit KitPressable(QWidget* parent = nullptr);
    bool isPressed() const { return m_pressed; }

protected:
    virtual bool acceptsPress() const = 0;
    virtual void tapped() = 0;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setPressed(bool pressed);
    bool m_pressed = false;
};

// Screen readers announce kit controls that take taps as buttons with their accessible name.
void installKitAccessibility();

} // namespace zilofa
