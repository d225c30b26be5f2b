#include "program/every_shot.h"

#include "demo/demo_gallery.h"
#include "display/display_shots.h"
#include "ui/phone/phone_shots.h"
#include "ui/shot_registry.h"

namespace zilofa {

void registerEveryShot(ShotRegistry& registry)
{
    if (!registry.shots().empty()) return;
    registerAllShots(registry);
    registerPhoneShots(registry);
    registerDisplayShots(registry);
}

} // namespace zilofa
