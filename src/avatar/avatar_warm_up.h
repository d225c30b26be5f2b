#pragma once

#include <vector>

#include "avatar/avatar_kit.h"

namespace zilofa {

// The heights avatars are drawn at, in logical pixels: a player's tag and a scene's character. Warm-ups
// render at these times the screen's device pixel ratio unless told otherwise.
inline constexpr double kAvatarTagHeight = 48;
inline constexpr double kAvatarSceneHeight = 400;

// Fill the shared picture cache ahead of an avatar-heavy screen, one picture per turn of the event loop
// (through the UI scheduler), so typing and animations stay smooth while it runs. A newer warm-up
// supersedes an older one at the older one's next picture.

// The cropped pictures of the avatars, `cropHeight` high.
void warmAvatars(const std::vector<Avatar>& avatars, double cropHeight = kAvatarTagHeight);
// For each avatar the cropped and the full picture, and the full picture with the idle, win and lose
// faces; then the four television hosts. Returns the number of this warm-up, for stopAvatarWarmUp.
int warmSceneAvatars(const std::vector<Avatar>& avatars, double cropHeight = kAvatarTagHeight,
                     double fullHeight = kAvatarSceneHeight);
// Stops the warm-up with that number if it is still the latest; otherwise does nothing.
void stopAvatarWarmUp(int number);

} // namespace zilofa
