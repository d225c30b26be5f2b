#include "ui/phone/phone_shots.h"

#include "ui/shot_registry.h"

namespace zilofa {

void registerPhoneShots(ShotRegistry&) {}

} // namespace zilofa
