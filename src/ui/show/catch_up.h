#pragma once

#include <QWidget>
#include <functional>

namespace zilofa {

// Lets a phone's game view jump to its settled state instead of replaying animations it missed:
// when the application comes back from the background, or when the epoch changes, the subtree below
// is built again from scratch, and screens built during that rebuild see snapping(this) == true.
class CatchUp : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget*(QWidget* parent)>;

    CatchUp(int epoch, Builder build, QWidget* parent = nullptr);

    int epoch() const { return m_epoch; }
    void setEpoch(int epoch);
    int generation() const { return m_generation; }
    QWidget* child() const { return m_child; }

    // True only while a freshly re-created subtree is first being built, for widgets below a CatchUp
    // (their parent chain must already lead to it); false when there is no CatchUp above.
    static bool snapping(const QWidget* context);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applicationStateChanged(Qt::ApplicationState state);
    void rebuild(bool snap);

    int m_epoch;
    Builder m_build;
    QWidget* m_child = nullptr;
    int m_generation = 0;
    bool m_snapping = false;
    bool m_wentToBackground = false;
};

} // namespace zilofa
