#pragma once

namespace zilofa {

class ShotRegistry;

// Registers every screen, scene and component of the program with the shot registry, once: the
// screenshot tool and the design gallery page through the same list, so a screen registered here
// appears in both.
void registerEveryShot(ShotRegistry& registry);

} // namespace zilofa
