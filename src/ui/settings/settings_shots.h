#pragma once

namespace zilofa {

class ShotRegistry;

// The settings screen in each state of the file and the account, the how-to-play guide and the
// about page.
void registerSettingsShots(ShotRegistry& registry);

} // namespace zilofa
