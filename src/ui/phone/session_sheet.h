#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "app/host_controller.h"
#include "ui/motion/frame_ticker.h"

namespace zilofa {

class SettingsRepository;

// "How do you want to play?": two mode cards over a dimmed screen, with the host character under a
// speech bubble. For its first 1.4 s (while it comes in) it takes no touches. The back button or a
// tap on the dim area closes it with no choice; a card closes it with its mode.
class SessionModeSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr double kIgnoreTouchesSeconds = 1.4;
    static constexpr double kFadeSeconds = 0.3;

    static SessionModeSheet* open(QWidget* context, std::function<void(std::optional<SessionMode>)> onClosed);

    bool takesTouches() const { return m_ticker.elapsed() >= kIgnoreTouchesSeconds; }
    void close(std::optional<SessionMode> mode);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SessionModeSheet(QWidget* host, std::function<void(std::optional<SessionMode>)> onClosed);
    void place();

    std::function<void(std::optional<SessionMode>)> m_onClosed;
    QWidget* m_dim;
    QWidget* m_blur;
    QWidget* m_content;
    Ticker m_ticker;
    bool m_closed = false;
};

// The note shown before a big-screen session while the host has not switched it off: the big screen
// runs from the computer program. Closing it reports whether "don't show again" was ticked.
class BigScreenAppHint {
public:
    static constexpr const char* kSiteAddress = "https://zilofa.app";
    static void open(QWidget* context, std::function<void(bool hide)> onClosed);
};

} // namespace zilofa
