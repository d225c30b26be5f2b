#pragma once

#include <array>
#include <string>
#include <string_view>

#include "game/models.h"

namespace zilofa {

// Every player is a small tilted card character made of three numbers (the `Avatar`): a colour, an
// expression and an outfit. This file turns the numbers into SVG text built from our own drawn
// fragments; avatar_render.h turns the text into cached pictures.

inline constexpr int kAvatarColorCount = 16;
inline constexpr int kAvatarExpressionCount = 31;
inline constexpr int kAvatarOutfitCount = 34;

// The whole character with room above the card for hats.
inline constexpr std::string_view kAvatarFullViewBox = "0 -24 200 224";
// The card and face only: tiles, tags and the join screen's options.
inline constexpr std::string_view kAvatarCropViewBox = "28 26 148 172";

struct AvatarColor {
    std::string_view name;
    std::string_view fill; // "#RRGGBB", as it goes into the SVG text
};

struct AvatarExpression {
    std::string name;  // never shown; used by lookups and on the design sheets
    std::string eyes;  // the eyes, brows and anything floating about the face (tears, notes, a bulb)
    std::string mouth; // an id of the mouth table
    std::string cheeks;
};

struct AvatarMouth {
    std::string_view id;
    std::string svg;
};

// Up to four layers. The back and front layers are drawn moved down by 24; the body layer is clipped
// to the card (and drawn to stay inside it, so renderers without clip paths show it the same); the top
// extra (hats) is drawn last.
struct AvatarOutfit {
    std::string name;
    std::string back;
    std::string body;
    std::string front;
    std::string top;
};

const std::array<AvatarColor, kAvatarColorCount>& avatarColors();
const std::array<AvatarExpression, kAvatarExpressionCount>& avatarExpressions();
const std::array<AvatarOutfit, kAvatarOutfitCount>& avatarOutfits();
const std::vector<AvatarMouth>& avatarMouths();
// The fragment of the mouth id; empty (no mouth) for an id without an entry.
const std::string& avatarMouth(std::string_view id);

// Each index outside its range becomes 0, on its own. Every picture and cache key goes through it.
Avatar safeAvatar(Avatar avatar);

// The SVG text of the character. The indices pass through safeAvatar first.
std::string avatarSvg(int color, int expression, int outfit, std::string_view viewBox = kAvatarFullViewBox);
inline std::string avatarSvg(Avatar avatar, std::string_view viewBox = kAvatarFullViewBox)
{
    return avatarSvg(avatar.color, avatar.expression, avatar.outfit, viewBox);
}

// The index of the first entry with that display name; 0 when there is none.
int avatarExpressionNamed(std::string_view name);
int avatarOutfitNamed(std::string_view name);

// The characters the show itself uses.
Avatar sessionModeHost();
enum class TvHostRole { announcer, captain };
enum class TvHostMood { calm, excited };
Avatar tvMultiplierHost(TvHostRole role, TvHostMood mood);

// The expressions of the players' faces in the scenes: idle, having won, having lost.
int avatarIdleFace();
int avatarWinFace();
int avatarLoseFace();

} // namespace zilofa
