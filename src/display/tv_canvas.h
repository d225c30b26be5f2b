#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "ui/motion/frame_ticker.h"
#include "ui/show/scene_kit.h"

namespace zilofa {

inline constexpr QSizeF kTvWide{1920, 1080};
inline constexpr QSizeF kTvSmall{1280, 720};

// A place on a television screen that takes a click, in design units, named by its key.
struct TvHit {
    QString key;
    QRectF rect;
    std::function<void()> action;
};

// The frame of every television screen: the screen is painted on its design canvas (1920x1080 or
// 1280x720), scaled uniformly to fit the widget and centred, over the drifting background or, where
// it lies over another screen, a translucent dark veil. Frames are painted on one thread like every
// scene's. The screen's clock t runs from when it was made while the screen says it is moving.
class TvCanvas : public PaintedScene {
    Q_OBJECT
public:
    static constexpr QRgb kBackdrop = 0xC014082E;

    TvCanvas(QSizeF design, bool backdrop, QWidget* parent = nullptr);
    ~TvCanvas() override;

    QSizeF designSize() const { return m_design; }
    bool hasBackdrop() const { return m_backdrop; }
    double t() const { return m_t; }
    // Where the canvas lands in the widget now.
    CanvasFit fit() const;

    // The clickable places; tests press them by key.
    const std::vector<TvHit>& hits() const { return m_hits; }
    QStringList hitKeys() const;
    std::optional<QRectF> hitRect(const QString& key) const;
    // Runs the action of the place with the key; false when there is none.
    bool press(const QString& key);

    // Paints the screen at its clock's time onto the design canvas.
    virtual void paintCanvas(QPainter& painter) const = 0;

protected:
    void paintScene(QPainter& painter, const QRectF& box) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void setHits(std::vector<TvHit> hits) { m_hits = std::move(hits); }
    // Keeps the clock running (or stops it) after this frame; a stopped clock keeps its time.
    void setMoving(bool moving);
    virtual bool isMoving() const { return true; }
    // Called on every frame before the repaint.
    virtual void ticked() {}
    void wake();

private:
    void tick(double elapsed);

    QSizeF m_design;
    bool m_backdrop;
    double m_t = 0;
    double m_resumeAt = 0;
    Ticker m_ticker;
    std::vector<TvHit> m_hits;
    // When the last tick started and how long it took, for the frame timings.
    std::optional<qint64> m_tickStartNs;
    double m_buildMs = 0;
};

} // namespace zilofa
