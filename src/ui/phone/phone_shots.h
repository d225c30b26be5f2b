#pragma once

namespace zilofa {

class ShotRegistry;

// The phone app's screens and sheets in their states: home, the session sheet, the settings, the
// lobby (empty and full), the board at each phase and the result.
void registerPhoneShots(ShotRegistry& registry);

} // namespace zilofa
