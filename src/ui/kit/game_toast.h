#pragma once

#include <QWidget>
#include <functional>

#include "ui/motion/frame_ticker.h"

namespace zilofa {

enum class GameToastTone { error, success, info };

// A rounded kit block: pink for errors, cream otherwise; success starts with a lime check mark.
// With a close action it carries an OK pill (key "toast-ok").
class GameToast : public QWidget {
    Q_OBJECT
public:
    GameToast(const QString& title, const QString& detail, GameToastTone tone,
              std::function<void()> onClose = {}, QWidget* parent = nullptr);

    GameToastTone tone() const { return m_tone; }
    QString title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    GameToastTone m_tone;
};

// Carries a toast in and out: enters in 380 ms (rising 28 units, growing from 0.86, fading in), stays
// for the display time, leaves in 280 ms (dropping 18 units, shrinking 6 %, fading out), then runs
// onClosed. closeEarly() starts the exit at once, and only the first call counts.
class ToastPop : public QWidget {
    Q_OBJECT
public:
    static constexpr double kEnterSeconds = 0.38;
    static constexpr double kLeaveSeconds = 0.28;

    enum class Phase { entering, showing, leaving, closed };

    ToastPop(QWidget* child, double displaySeconds, std::function<void()> onClosed,
             QWidget* parent = nullptr);

    void closeEarly();
    Phase phase() const { return m_phase; }
    QWidget* child() const { return m_child; }
    QSize sizeHint() const override;

private:
    void tick(double elapsed);

    QWidget* m_child;
    double m_displaySeconds;
    std::function<void()> m_onClosed;
    Ticker m_ticker;
    Phase m_phase = Phase::entering;
    double m_leaveStart = 0;
    bool m_closeRequested = false;
};

// Shows a user-facing message as a toast over its child. When the title or detail changes to a
// non-empty message it replaces the toast on show (after the current frame) with a new one for 8 s,
// 16 from the sides and 24 above the bottom, and at once calls the dismiss action, so the source can
// forget the message while the toast stays up. Texts pass through tr().
class GameToastHost : public QWidget {
    Q_OBJECT
public:
    static constexpr double kDisplaySeconds = 8.0;

    explicit GameToastHost(QWidget* child = nullptr, QWidget* parent = nullptr);

    void setMessage(const QString& title, const QString& detail, GameToastTone tone = GameToastTone::error);
    void setOnDismiss(std::function<void()> onDismiss) { m_onDismiss = std::move(onDismiss); }

    // The toast being shown (entering, showing or leaving), or nullptr.
    ToastPop* currentToast() const { return m_current; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showMessage();
    void place(ToastPop* pop) const;

    QString m_title;
    QString m_detail;
    GameToastTone m_tone = GameToastTone::error;
    std::function<void()> m_onDismiss;
    ToastPop* m_current = nullptr;
    Timer m_pending;
};

// A short toast (1.6 s) 120 above the bottom of its parent that never takes touches. A new key
// replays it; the same key again does nothing.
class GameToastFlash : public QWidget {
    Q_OBJECT
public:
    static constexpr double kDisplaySeconds = 1.6;

    explicit GameToastFlash(QWidget* parent);

    void flash(const QString& text, const QString& key, bool success);
    ToastPop* currentToast() const { return m_current; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QString m_key;
    bool m_hasKey = false;
    ToastPop* m_current = nullptr;
};

} // namespace zilofa
