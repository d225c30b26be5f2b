#pragma once

#include <QMargins>
#include <functional>

#include "ui/kit/kit_block.h"
#include "ui/theme.h"

class QVBoxLayout;

namespace zilofa {

class KitOneLine;

// A kit block holding a child; optionally striped in its colour, with a heading above the child, and
// pressable like a button when given an action.
class GameCard : public KitPressable {
    Q_OBJECT
public:
    explicit GameCard(QWidget* child = nullptr, QWidget* parent = nullptr);

    void setChild(QWidget* child);
    QWidget* child() const { return m_child; }
    void setColour(const QColor& colour);
    QColor colour() const { return m_colour; }
    void setPatterned(bool patterned);
    void setTitle(const QString& title);
    void setAction(std::function<void()> action);
    void setPadding(double padding);
    void setRadius(double radius);
    void setOutline(double outline);
    void setShadow(double shadow);

protected:
    bool acceptsPress() const override { return m_action != nullptr; }
    void tapped() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void relayout();

    QWidget* m_child = nullptr;
    KitOneLine* m_title = nullptr;
    QVBoxLayout* m_layout;
    QColor m_colour = QColor(kit::cream);
    std::function<void()> m_action;
    bool m_patterned = false;
    double m_padding = 16;
    double m_radius = 22;
    double m_outline = 4;
    double m_shadow = 4;
};

} // namespace zilofa
