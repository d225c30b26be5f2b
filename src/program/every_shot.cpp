/*
 * Fills an empty shot registry from the separate lists of the program, then adds the phone app's
 * gallery pages.
 */
#include "program/every_shot.h"

#include "demo/demo_data.h"
#include "demo/demo_gallery.h"
#include "display/display_shots.h"
#include "ui/phone/phone_shots.h"
#include "ui/shot_registry.h"

namespace zilofa {

void registerEveryShot(ShotRegistry& registry)
{
    // A registry that holds even one shot is left alone, so a second call adds nothing twice.
    if (!registry.shots().empty()) return;
    registerAllShots(registry);
    registerPhoneShots(registry);
    registerDisplayShots(registry);
    registerProgramGalleryPages(registry);
}

void registerProgramGalleryPages(ShotRegistry& registry)
{
    const auto app = [](bool splash, QStringList routes, std::optional<GameSettings> settings = {}) {
        Shot shot;
        // Captured by value, because the widget may be built after this function has returned.
        shot.widget = [=](double) { return phoneAppShot(splash, routes, settings); };
        return shot;
    };
    addGalleryPage(registry, 3, app(true, {}));
    addGalleryPage(registry, 4, app(false, {}));
    addGalleryPage(registry, 7, app(false, {QStringLiteral("hostSettings")}, demoSettings()));
}

} // namespace zilofa
