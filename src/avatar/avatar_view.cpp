/*
 * A widget that holds an avatar, a view box and an alignment and hands them to paintAvatar on each
 * paint, so the picture lives in the shared cache and not in the widget. The setters ignore an
 * unchanged value and otherwise ask for a repaint.
 */
#include "avatar/avatar_view.h"

#include <QPainter>
#include <cmath>

#include "avatar/avatar_render.h"

namespace zilofa {

AvatarView::AvatarView(Avatar avatar, std::string_view viewBox, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent)
    , m_avatar(safeAvatar(avatar))
    , m_viewBox(viewBox)
    , m_alignment(alignment)
{
    setLayoutDirection(Qt::LeftToRight);
    setAttribute(Qt::WA_TranslucentBackground);
}

void AvatarView::setAvatar(Avatar avatar)
{
    // Normalised before the comparison, so an input that comes out as the current avatar causes no
    // repaint.
    avatar = safeAvatar(avatar);
    if (avatar == m_avatar) return;
    m_avatar = avatar;
    update();
}

void AvatarView::setViewBox(std::string_view viewBox)
{
    if (viewBox == m_viewBox) return;
    m_viewBox = viewBox;
    // sizeHint's width follows the view box's shape, so layouts have to ask again.
    updateGeometry();
    update();
}

void AvatarView::setAlignment(Qt::Alignment alignment)
{
    if (alignment == m_alignment) return;
    m_alignment = alignment;
    update();
}

QSize AvatarView::sizeHint() const
{
    // Tag size: 48 high, as wide as the view box's shape.
    const QRectF box = avatarViewBoxRect(m_viewBox);
    return {static_cast<int>(std::lround(48 * box.width() / box.height())), 48};
}

void AvatarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintAvatar(painter, QRectF(rect()), m_avatar, m_viewBox, m_alignment);
}

} // namespace zilofa
