// The program's entry: `zilofa` starts the phone app in a phone-shaped window; `zilofa display` the
// big-screen program; `zilofa gallery` the design gallery.
#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <cstring>
#include <memory>

#include "account/account_config.h"
#include "account/account_controller.h"
#include "account/account_services.h"
#include "account/keychain_secret_store.h"
#include "demo/demo_gallery.h"
#include "display/display_program.h"
#include "demo/gallery_program.h"
#include "platform/memory_tuning.h"
#include "platform/preferences.h"
#include "program/every_shot.h"
#include "ui/app_frame.h"
#include "ui/phone/phone_app.h"
#include "ui/phone/phone_services.h"
#include "ui/responsive.h"
#include "ui/shot_registry.h"
#include "ui/theme.h"

using namespace zilofa;

namespace {

constexpr const char* kUsage =
    "usage: zilofa [display | gallery]\n"
    "\n"
    "  zilofa           the phone app: host a game (players join from their phones or a browser)\n"
    "  zilofa display   the big-screen program for a television\n"
    "  zilofa gallery   the design gallery\n";

int runPhoneApp(QApplication& app)
{
    std::unique_ptr<AppFrame> frame = startAppFrame(app);
    PhoneServicesOptions options;
    options.dataDirectory = appDataDirectory();
    PhoneServices services(frame->scheduler(), frame->assets(), frame->feedback(), options);
    // The account is optional: with no service configured for this build its card says so, and
    // everything else works offline.
    AccountServices account(services.settings(), frame->scheduler(),
                            loadAccountConfig(options.dataDirectory, environmentVariable),
                            std::make_unique<KeychainSecretStore>());
    services.scope().account = &account.controller();
    account.controller().start();
    PhoneApp phone(services.scope(), {.splash = true, .localAddress = {}});
    // The design gallery, with the demo game as its first page.
    phone.addRoutes({{QStringLiteral("demo"), [](const RouteSettings&) -> QWidget* {
                          registerEveryShot(ShotRegistry::instance());
                          return new DemoGallery(ShotRegistry::instance());
                      }}});
    std::unique_ptr<UiScale> window = phone.frame();
    window->setWindowTitle(QStringLiteral("Zilofa"));
    // A phone held upright; a short screen gets a shorter window.
    QSize size(430, 932);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableSize();
        if (room.height() < size.height() + 40) size = QSize(size.width() * (room.height() - 40) / size.height(), room.height() - 40);
    }
    window->resize(size);
    window->show();
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    returnLargeBlocksWhenFreed();
    QCoreApplication::setApplicationName(QStringLiteral("zilofa"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZILOFA_VERSION));
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "gallery") == 0) {
        QApplication app(argc, argv);
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        installTheme(app);
        registerEveryShot(ShotRegistry::instance());
        QStringList arguments = QApplication::arguments();
        arguments.removeAt(1); // "gallery"
        return runGalleryProgram(app, arguments);
    }
    if (argc > 1 && std::strcmp(argv[1], "display") == 0) {
        // The big-screen program sets up the shared app frame itself.
        QApplication app(argc, argv);
        return runDisplayProgram(app, QApplication::arguments());
    }
    if (argc > 1) {
        std::fprintf(stderr, "zilofa: unknown command %s\n\n%s", argv[1], kUsage);
        return 2;
    }
    QApplication app(argc, argv);
    return runPhoneApp(app);
}
