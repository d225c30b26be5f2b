#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>

#include "ui/motion/frame_ticker.h"
#include "ui/theme.h"

namespace zilofa {

// The game's logo picture in a box 0.7433 x width high, drawn 1.18 x width wide (it overflows the box
// at the sides), with an optional shadow picture 0.016 x width lower. Without a width it fills the
// available width.
class GameLogo : public QWidget {
    Q_OBJECT
public:
    static constexpr double kHeightRatio = 0.7433;
    static constexpr double kDrawnWidthRatio = 1.18;
    static constexpr double kShadowDropRatio = 0.016;

    explicit GameLogo(std::optional<double> width = std::nullopt, bool shadow = true,
                      QWidget* parent = nullptr);

    void setShadowDrop(double ratio);
    double logoWidth() const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // Paints the logo for a width with its box's top centre at the point.
    static void paintLogo(QPainter& painter, const QPointF& topCentre, double width, bool shadow,
                          double shadowDrop = kShadowDropRatio);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<double> m_width;
    bool m_shadow;
    double m_shadowDrop = kShadowDropRatio;
};

// The brand's round badge: a yellow disc with an ink ring (0.093 x size) and a stroked question mark,
// with its own offset shadow.
class BrandBadge : public QWidget {
    Q_OBJECT
public:
    explicit BrandBadge(double size = 96, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    static void paintBadge(QPainter& painter, const QRectF& box);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_size;
};

// The diagonal stripe pattern in a colour behind a child.
class PatternFill : public QWidget {
    Q_OBJECT
public:
    explicit PatternFill(const QColor& colour, QWidget* child = nullptr, QWidget* parent = nullptr);
    void setColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
};

// Wraps the avatar preview of the join screen: on every new key it bumps (scale 1.08, -3 degrees over
// the first 40 % of 350 ms, then settles back).
class AvatarPop : public QWidget {
    Q_OBJECT
public:
    explicit AvatarPop(QWidget* child, QWidget* parent = nullptr);

    void setKey(const QString& key);
    QWidget* child() const { return m_child; }

private:
    void tick(double elapsed);

    QWidget* m_child;
    QString m_key;
    bool m_hasKey = false;
    Ticker m_ticker;
};

} // namespace zilofa
