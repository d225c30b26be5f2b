#pragma once

namespace zilofa {

class ShotRegistry;

// The display's screens: search, lobby, bind, options, the board, play-or-pass and the final result.
void registerDisplayShots(ShotRegistry& registry);

} // namespace zilofa
