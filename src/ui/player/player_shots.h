#pragma once

namespace zilofa {

class ShotRegistry;

// Every state of the player's screens: joining, the room list and scan screen, the lobby, the board,
// the buzzer, the chooser and the big-screen phone, with long names and full teams.
void registerPlayerShots(ShotRegistry& registry);

} // namespace zilofa
