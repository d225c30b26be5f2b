#include "display/display_program.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

#include "app/display_controller.h"
#include "app/room_search.h"
#include "avatar/avatar_render.h"
#include "display/button_input.h"
#include "display/display_root.h"
#include "display/frame_log.h"
#include "display/sdl_gamepads.h"
#include "feedback/game_feedback.h"
#include "network/frame_lag.h"
#include "network/local_ip.h"
#include "network/player_client.h"
#include "network/qt_client_socket.h"
#include "network/room_discovery.h"
#include "platform/asset_store.h"
#include "platform/haptics.h"
#include "platform/preferences.h"
#include "platform/qt_scheduler.h"
#include "platform/sdl_audio_out.h"
#include "ui/motion/frame_ticker.h"

namespace zilofa {

int runDisplayProgram(QApplication& app, const QStringList& args)
{
    (void)args;
    configureAvatarCache();

    QtScheduler scheduler;
    FilePreferences preferences(appDataDirectory() / "display_preferences.json");
    RoomDiscovery discovery(scheduler);
    DiscoverySearch search(discovery);
    FrameLag frames([&scheduler] { return scheduler.monotonicNow(); });
    PlayerClient client(scheduler, frames, QtClientSocket::factory());
    DisplayControllerOptions options;
    options.localAddress = [] { return wifiIPv4(); };
    DisplayController controller(scheduler, client, search, DisplayController::tokenFrom(preferences), options);

    SdlGamepads gamepads;
    ButtonInput buttons(scheduler, &gamepads, preferences);
    FrameLog::install(FrameLog::fromEnvironment());

    QtResourceAssetSource assets;
    SdlAudioOut audio(assets);
    audio.useGameContext();
    DesktopHaptics haptics;
    GameFeedbackScope feedback(std::make_unique<GameFeedback>(audio, haptics, scheduler));

    // The window is the root itself; the window manager control gets it once it exists.
    QtWindowControl window(nullptr);
    auto root = std::make_unique<DisplayRoot>(scheduler, controller, buttons, window, &feedback);
    root->setWindowTitle(QStringLiteral("Zilofa"));
    root->resize(1280, 720);
    window.setWindow(root.get());
    window.enterFullScreen();

    const int code = app.exec();
    root.reset();
    FrameLog::install(nullptr);
    return code;
}

} // namespace zilofa
