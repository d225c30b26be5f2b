#include "program/every_shot.h"

#include "demo/demo_gallery.h"
#include "ui/phone/phone_shots.h"
#include "ui/shot_registry.h"

namespace zilofa {

void registerEveryShot(ShotRegistry& registry)
{
    if (!registry.shots().empty()) return;
    registerAllShots(registry);
    registerPhoneShots(registry);
}

} // namespace zilofa
