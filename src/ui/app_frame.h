#pragma once

#include <memory>

#include "feedback/game_feedback.h"
#include "platform/asset_store.h"
#include "platform/haptics.h"
#include "platform/qt_scheduler.h"

class QApplication;

namespace zilofa {

class SdlAudioOut;

// What every window of the program stands on, made once at start-up and kept for the program's life:
// the theme and fonts, the right-to-left layout, the scheduler on the Qt loop and the one feedback
// (sounds and vibrations). Where no audio device opens the feedback is kept but muted, so the game
// runs silently rather than not at all.
class AppFrame {
public:
    explicit AppFrame(QApplication& app);
    ~AppFrame();
    AppFrame(const AppFrame&) = delete;
    AppFrame& operator=(const AppFrame&) = delete;

    Scheduler& scheduler() { return m_scheduler; }
    const AssetSource& assets() const { return m_assets; }
    GameFeedbackScope* feedback() { return &m_feedback; }
    bool hasSound() const { return m_sound; }

private:
    QtScheduler m_scheduler;
    QtResourceAssetSource m_assets;
    DesktopHaptics m_haptics;
    std::unique_ptr<SdlAudioOut> m_audio;
    GameFeedbackScope m_feedback;
    bool m_sound = false;
};

// Sets the application up (names, theme, fonts, direction) and makes its frame.
std::unique_ptr<AppFrame> startAppFrame(QApplication& app);

} // namespace zilofa
