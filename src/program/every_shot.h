#pragma once

namespace zilofa {

class ShotRegistry;

// Registers every screen, scene and component of the program with the shot registry, once: the
// screenshot tool and the design gallery page through the same list, so a screen registered here
// appears in both.
void registerEveryShot(ShotRegistry& registry);

// The design gallery's pages of the phone app's own screens (the splash, home and the host's settings
// on the gallery's sample settings), in their places among the gallery's numbered pages.
void registerProgramGalleryPages(ShotRegistry& registry);

} // namespace zilofa
