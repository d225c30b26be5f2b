#pragma once

#include <functional>

#include "ui/kit/kit_block.h"

namespace zilofa {

class StrokedText;

// A 44-unit cream circle with the back arrow (pointing to the start of a right-to-left line).
class GameBackButton : public KitPressable {
    Q_OBJECT
public:
    explicit GameBackButton(std::function<void()> action, QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(48, 48); }

protected:
    bool acceptsPress() const override { return m_action != nullptr; }
    void tapped() override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> m_action;
};

// A screen's title bar: plain (stroked yellow title between the back button and a trailing control)
// or tagged (the title on a tilted yellow block, centred in a 52-high bar).
class GameHeader : public QWidget {
    Q_OBJECT
public:
    enum class Style { plain, tagged };

    GameHeader(const QString& title, std::function<void()> onBack = {}, QWidget* trailing = nullptr,
               Style style = Style::plain, QWidget* parent = nullptr);

    QString title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    Style m_style;
};

} // namespace zilofa
