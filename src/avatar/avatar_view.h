#pragma once

#include <QWidget>
#include <string>

#include "avatar/avatar_kit.h"

namespace zilofa {

// An avatar as a small widget: the cached picture of the safe avatar, as large as fits, placed by the
// alignment. Avatars are pictures, not text: they are laid out left to right even on right-to-left
// screens, so a leading alignment never mirrors them. (No signals or slots: it needs no meta-object.)
class AvatarView : public QWidget {
public:
    explicit AvatarView(Avatar avatar = {}, std::string_view viewBox = kAvatarFullViewBox,
                        Qt::Alignment alignment = Qt::AlignCenter, QWidget* parent = nullptr);

    Avatar avatar() const { return m_avatar; }
    void setAvatar(Avatar avatar);
    const std::string& viewBox() const { return m_viewBox; }
    void setViewBox(std::string_view viewBox);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Avatar m_avatar;
    std::string m_viewBox;
    Qt::Alignment m_alignment;
};

} // namespace zilofa
