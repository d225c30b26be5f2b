/*
 * Draws a raised panel around one child widget, with an optional title above it, an optional
 * stripe pattern and an optional tap action. Child and title share one layout whose margins leave
 * room for outline, padding and shadow. A change to one of those three goes through relayout(),
 * while a change of colour, pattern or radius only repaints.
 */
#include "ui/kit/game_card.h"

#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "ui/kit/kit_widgets.h"
#include "ui/show/patterns.h"

namespace zilofa {

GameCard::GameCard(QWidget* child, QWidget* parent)
    : KitPressable(parent)
    , m_layout(new QVBoxLayout(this))
{
    setFocusPolicy(Qt::NoFocus);
    m_layout->setSpacing(10);
    setChild(child);
    relayout();
}

void GameCard::setChild(QWidget* child)
{
    // Without this test, setting the same child again would schedule it for deletion, as the card
    // deletes the child it replaces.
    if (m_child == child) return;
    if (m_child) {
        m_layout->removeWidget(m_child);
        m_child->deleteLater();
    }
    m_child = child;
    if (m_child) m_layout->addWidget(m_child);
}

void GameCard::setColour(const QColor& colour)
{
    m_colour = colour;
    // setTitle() repeats this choice because the title may be created after the colour is set.
    if (m_title) m_title->setColour(QColor(m_colour == QColor(kit::cream) ? kit::ink : kit::yellow));
    update();
}

void GameCard::setPatterned(bool patterned)
{
    m_patterned = patterned;
    update();
}

void GameCard::setTitle(const QString& title)
{
    if (title.isEmpty()) {
        delete m_title;
        m_title = nullptr;
        return;
    }
    if (!m_title) {
        m_title = new KitOneLine(title, KitText::heading, this);
        m_title->setObjectName(QStringLiteral("card-title"));
        m_layout->insertWidget(0, m_title);
    }
    m_title->setText(title);
    m_title->setColour(QColor(m_colour == QColor(kit::cream) ? kit::ink : kit::yellow));
}

void GameCard::setAction(std::function<void()> action)
{
    m_action = std::move(action);
    setFocusPolicy(m_action ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(m_action ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void GameCard::setPadding(double padding)
{
    m_padding = padding;
    relayout();
}

void GameCard::setRadius(double radius)
{
    m_radius = radius;
    update();
}

void GameCard::setOutline(double outline)
{
    m_outline = outline;
    relayout();
}

void GameCard::setShadow(double shadow)
{
    m_shadow = shadow;
    relayout();
}

void GameCard::relayout()
{
    const int inset = static_cast<int>(std::round(m_padding + m_outline));
    const int shadow = static_cast<int>(std::round(m_shadow));
    // Opposite margins keep their sum, so the child moves 3 left and 3 down without resizing. With
    // an inset of 20 and a shadow of 6 the margins go from 26, 20, 20, 26 to 23 all round.
    const int dx = isPressed() ? 3 : 0;
    // Room for the shadow on the left and below; a pressed card moves its content with it.
    m_layout->setContentsMargins(inset + shadow - dx, inset + dx, inset + dx, inset + shadow - dx);
    update();
}

void GameCard::tapped()
{
    if (m_action) m_action();
}

void GameCard::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first so that relayout() reads the pressed state it leaves.
    KitPressable::mousePressEvent(event);
    relayout();
}

void GameCard::mouseReleaseEvent(QMouseEvent* event)
{
    KitPressable::mouseReleaseEvent(event);
    relayout();
}

void GameCard::paintEvent(QPaintEvent*)
{
    KitPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool pressed = isPressed() && m_action;
    const QRectF box = kitBlockBox(QRectF(rect()), m_shadow, pressed);
    kitBlock(painter, box, m_colour, m_radius, {m_outline, pressed ? kPressedShadow : m_shadow});
    if (m_patterned) {
        const QRectF inner = box.adjusted(m_outline, m_outline, -m_outline, -m_outline);
        StripesPainter stripes;
        stripes.colour = m_colour;
        // The corner radius shrinks by the outline to follow its inner edge: 20 with an outline of
        // 4 gives 16, and it stops at 0.
        stripes.paint(painter, kitBlockShape(inner, std::max(0.0, m_radius - m_outline)));
    }
}

} // namespace zilofa
