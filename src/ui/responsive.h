#pragma once

#include <QSizeF>
#include <QWidget>

class QGraphicsProxyWidget;
class QGraphicsScene;
class QGraphicsView;

namespace zilofa {

// Landscape with room for the two-column layouts: width > height, width >= 960, height >= 540.
bool isWideScreen(QSizeF size);
bool isPortrait(QSizeF size);
// Layout works on a design size of about 460 units on a phone's short side and 720 on a TV's height:
// wide screens scale by height / 720 within 0.75..2.4, others by shortest side / 460 within 1..2.4.
double uiScaleFor(QSizeF size);

// Lays its child out at (its size / scale) and stretches the result over its whole area, so every
// screen below sees design units. At scale 1 the child is an ordinary child widget; otherwise it is
// embedded in a scaled graphics view (so find its descendants through child(), not through this
// widget's own children).
class UiScale : public QWidget {
    Q_OBJECT
public:
    explicit UiScale(QWidget* child, QWidget* parent = nullptr);
    ~UiScale() override;

    QWidget* child() const { return m_child; }
    double scale() const { return m_scale; }
    // The scale in force above a widget: that of the nearest UiScale, 1 when there is none.
    static double of(const QWidget* widget);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyScale(double scale);

    QWidget* m_child;
    double m_scale = 0;
    QGraphicsView* m_view = nullptr;
    QGraphicsScene* m_scene = nullptr;
    QGraphicsProxyWidget* m_proxy = nullptr;
};

} // namespace zilofa
