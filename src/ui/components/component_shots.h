#pragma once

#include "ui/shot_registry.h"

namespace zilofa {

// The shots of the board and lobby components in each of their states, at phone size and, where the
// television uses them, at its size.
void registerComponentShots(ShotRegistry& registry);

} // namespace zilofa
