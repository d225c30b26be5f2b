#include "display/display_program.h"

#include <SDL.h>

#include <QApplication>
#include <memory>

#include "app/display_controller.h"
#include "app/room_search.h"
#include "avatar/avatar_render.h"
#include "display/button_input.h"
#include "display/display_root.h"
#include "display/frame_log.h"
#include "display/sdl_gamepads.h"
#include "network/frame_lag.h"
#include "network/local_ip.h"
#include "network/player_client.h"
#include "network/qt_client_socket.h"
#include "network/room_discovery.h"
#include "platform/preferences.h"
#include "ui/app_frame.h"

namespace zilofa {

int runDisplayProgram(QApplication& app, const QStringList& args)
{
    (void)args;
    // SDL would otherwise take SIGINT and SIGTERM as soon as the sound starts, and the program could no
    // longer be stopped that way.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The theme, the scheduler, the sounds: what every window of the program stands on.
    std::unique_ptr<AppFrame> frame = startAppFrame(app);
    configureAvatarCache();
    Scheduler& scheduler = frame->scheduler();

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

    // The window is the root itself; the window manager control gets it once it exists.
    QtWindowControl window(nullptr);
    auto root = std::make_unique<DisplayRoot>(scheduler, controller, buttons, window, frame->feedback());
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
