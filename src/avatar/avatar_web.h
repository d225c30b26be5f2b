#pragma once

#include "network/web_client_files.h"

namespace zilofa {

// The avatars for the browser client, drawn by avatarSvg like everywhere else:
//   "avatar/<colour>-<expression>-<outfit>.svg"       the whole character (the join screen's preview)
//   "avatar-tile/<colour>-<expression>-<outfit>.svg"  the card and face only (options, tags, turn card)
// The indices are decimal, at most two digits each; out-of-range ones pass through safeAvatar.
WebExtras avatarWebExtras();

} // namespace zilofa
