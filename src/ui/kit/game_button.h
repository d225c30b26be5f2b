#pragma once

#include <QIcon>
#include <QString>
#include <functional>

#include "ui/kit/kit_block.h"
#include "ui/theme.h"

namespace zilofa {

enum class GameButtonTone { primary, secondary, accent, info, danger, dark };
enum class GameButtonSize { large, medium, small };

struct ToneColours {
    QColor fill;
    QColor text;
};
ToneColours toneColours(GameButtonTone tone);

struct ButtonMetrics {
    double height = 52;
    double shadow = 4;
    double padding = 22;
    double border = 4;
};
ButtonMetrics buttonMetrics(GameButtonSize size);
TextStyle buttonTextStyle(GameButtonSize size);

// The kit's pill button. It is live only when enabled and given an action; a tap on a disabled button
// runs the disabled-tap action when there is one (to explain why it is disabled). The enabled state
// is the button's own, so that the widget keeps receiving those taps.
class GameButton : public KitPressable {
    Q_OBJECT
public:
    explicit GameButton(const QString& label = {}, std::function<void()> action = {},
                        QWidget* parent = nullptr);

    QString label() const { return m_label; }
    void setLabel(const QString& label);
    void setAction(std::function<void()> action);
    void setTone(GameButtonTone tone);
    GameButtonTone tone() const { return m_tone; }
    void setSize(GameButtonSize size);
    GameButtonSize size() const { return m_size; }
    void setLeadingIcon(const QIcon& icon);
    void setTrailingIcon(const QIcon& icon);
    void setButtonEnabled(bool enabled);
    bool isButtonEnabled() const { return m_enabled; }
    void setFullWidth(bool fullWidth);
    void setDisabledTapAction(std::function<void()> action);
    void setIconOnly(bool iconOnly);

    // Enabled and given an action.
    bool isLive() const { return m_enabled && m_action != nullptr; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool acceptsPress() const override;
    void tapped() override;
    void paintEvent(QPaintEvent* event) override;

private:
    double naturalContentWidth() const;

    QString m_label;
    std::function<void()> m_action;
    std::function<void()> m_disabledTap;
    GameButtonTone m_tone = GameButtonTone::primary;
    GameButtonSize m_size = GameButtonSize::medium;
    QIcon m_leading;
    QIcon m_trailing;
    bool m_enabled = true;
    bool m_fullWidth = false;
    bool m_iconOnly = false;
};

} // namespace zilofa
