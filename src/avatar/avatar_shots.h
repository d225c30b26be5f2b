#pragma once

#include "ui/shot_registry.h"

namespace zilofa {

// The avatar sheets: every colour, expression and outfit, and the show's own characters, at tag size
// and at scene size.
void registerAvatarShots(ShotRegistry& registry);

} // namespace zilofa
