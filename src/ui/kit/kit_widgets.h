#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "ui/kit/kit_block.h"
#include "ui/theme.h"

namespace zilofa {

// One line of text, never wrapped, scaled down (not elided) when it does not fit.
class KitOneLine : public QWidget {
    Q_OBJECT
public:
    explicit KitOneLine(const QString& text = {}, TextStyle style = KitText::body, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setStyle(const TextStyle& style);
    void setColour(const QColor& colour);
    // Horizontal alignment within the widget: leading, trailing or centre (leading is the right side
    // in a right-to-left layout).
    void setTextAlignment(Qt::Alignment alignment);
    // The direction the text itself is laid out in (codes and addresses read left to right).
    void setTextDirection(Qt::LayoutDirection direction);

    // The factor the text is drawn at in the current width (1 when it fits).
    double fitScale() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    TextStyle m_style;
    QColor m_colour = QColor(kit::cream);
    Qt::Alignment m_alignment = Qt::AlignLeading;
    Qt::LayoutDirection m_direction = Qt::LayoutDirectionAuto;
};

// Text drawn twice: an ink stroke with a hard shadow, then the fill on top; scaled down to fit.
class StrokedText : public QWidget {
    Q_OBJECT
public:
    explicit StrokedText(const QString& text = {}, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setSize(double size);
    void setStroke(double stroke);
    void setFill(const QColor& fill);
    void setShadow(const QPointF& shadow);
    void setTextAlignment(Qt::Alignment alignment);
    Qt::Alignment textAlignment() const { return m_alignment; }

    double fitScale() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    double m_size = 30;
    double m_stroke = 6;
    QColor m_fill = QColor(kit::yellow);
    QPointF m_shadow{-3, 4};
    Qt::Alignment m_alignment = Qt::AlignCenter;
};

// A 28-unit check box with its label; a tap flips the value.
class KitCheck : public KitPressable {
    Q_OBJECT
public:
    KitCheck(const QString& label, bool value, std::function<void(bool)> onChange, QWidget* parent = nullptr);

    bool value() const { return m_value; }
    void setValue(bool value);
    QSize sizeHint() const override;

protected:
    bool acceptsPress() const override { return true; }
    void tapped() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    bool m_value;
    std::function<void(bool)> m_onChange;
};

// A small pill label: 3-unit outline, no shadow.
class KitChip : public QWidget {
    Q_OBJECT
public:
    KitChip(const QString& label, const QColor& fill = QColor(kit::yellow),
            const QColor& textColour = QColor(kit::ink), QWidget* parent = nullptr);

    void setLabel(const QString& label);
    const QString& label() const { return m_label; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    QColor m_fill;
    QColor m_textColour;
};

// A cream speech bubble with a tail at its bottom leading corner; outline 5, shadow (-6, 6).
class SpeechBubble : public QWidget {
    Q_OBJECT
public:
    explicit SpeechBubble(const QString& text = {}, QWidget* parent = nullptr);

    void setText(const QString& text);
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

} // namespace zilofa
