#pragma once

#include <QSize>
#include <QString>
#include <functional>
#include <map>
#include <memory>

class QPainter;
class QWidget;

namespace zilofa {

// What the screenshot tool can draw. A shot is either a widget (built fresh, laid out at the size,
// given the time t in seconds to settle on) or a painter function of (painter, size, t). Screens
// and scenes register their own shots so everything can be looked at offscreen.
struct Shot {
    QString description;
    QSize defaultSize{480, 320};
    // One of the two:
    std::function<QWidget*(double t)> widget;
    std::function<void(QPainter& painter, QSizeF size, double t)> paint;
};

class ShotRegistry {
public:
    static ShotRegistry& instance();

    void add(const QString& name, Shot shot);
    const Shot* find(const QString& name) const;
    const std::map<QString, Shot>& shots() const { return m_shots; }

private:
    std::map<QString, Shot> m_shots;
};

// The shots of the kit, of the motion toolkit and of the scenes.
void registerKitShots(ShotRegistry& registry);
void registerMotionShots(ShotRegistry& registry);
// The show's scenes at their key moments, in both layouts.
void registerSceneShots(ShotRegistry& registry);

} // namespace zilofa
