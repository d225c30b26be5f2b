/*
 * Builds a card character as SVG text from three table indices, and finds table entries by name.
 * avatarSvg first brings the indices into range, then takes the colour, face and outfit rows and
 * appends their fragments back to front, so the order of the appends decides what covers what. The
 * name lookups return positions in those same tables, and the host and face functions keep their
 * results in function statics after the first call.
 */
#include "avatar/avatar_kit.h"

#include <algorithm>

namespace zilofa {

namespace {

// A colour is stored as its position here, so reordering the rows recolours existing avatars and
// the hosts below, which use 1 and 10 as literals. Row 0 is also the fallback for an index out of
// range.
constexpr std::array<AvatarColor, kAvatarColorCount> kColors{{
    {"كريمي", "#FFF6E5"},
    {"أصفر", "#FFE45C"},
    {"ذهبي", "#E8B84A"},
    {"برتقالي", "#FFA040"},
    {"خوخي", "#FFC9AE"},
    {"مرجاني", "#FF8B7B"},
    {"أحمر فاتح", "#FF6B85"},
    {"وردي", "#FFB0CC"},
    {"فوشيا", "#F27AD0"},
    {"بنفسجي", "#B58CFF"},
    {"لافندر", "#DCCCFF"},
    {"بيج", "#E6D3B0"},
    {"رملي", "#CDA97A"},
    {"رمادي", "#CFC9DA"},
    {"موف", "#C9A0B8"},
    {"كراميل", "#D89A5B"},
}};

// The card every character is drawn on, and its tilt.
constexpr std::string_view kCard = R"(x="52" y="48" width="96" height="128" rx="18")";
// The pivot is (100, 100), not the card's centre at (100, 112). Shadow and card share this text so
// their edges stay parallel.
constexpr std::string_view kTilt = "rotate(-8 100 100)";

void appendMoved(std::string& svg, const std::string& fragment)
{
    if (fragment.empty()) return;
    // The svg delimiter is needed because the text itself contains a parenthesis followed by a
    // quote, which would end a plain raw string.
    svg += R"svg(<g transform="translate(0 24)">)svg";
    svg += fragment;
    svg += "</g>";
}

// Works on both tables because it needs only a name member. A miss gives 0, just like a match on
// the first entry, so renaming an entry without its callers silently selects entry 0.
template <typename Table>
int firstNamed(const Table& table, std::string_view name)
{
    const auto found =
        std::find_if(table.begin(), table.end(), [&](const auto& entry) { return entry.name == name; });
    return found == table.end() ? 0 : static_cast<int>(found - table.begin());
}

} // namespace

const std::array<AvatarColor, kAvatarColorCount>& avatarColors()
{
    return kColors;
}

const std::string& avatarMouth(std::string_view id)
{
    // Static, so the reference returned for an unknown id stays valid after the call.
    static const std::string none;
    const std::vector<AvatarMouth>& mouths = avatarMouths();
    const auto found =
        std::find_if(mouths.begin(), mouths.end(), [&](const AvatarMouth& m) { return m.id == id; });
    return found == mouths.end() ? none : found->svg;
}

Avatar safeAvatar(Avatar avatar)
{
    // The count itself is already out of range: colour 16 becomes 0, not 15, so {16, 3, -1} turns
    // into {0, 3, 0}.
    const auto inRange = [](int value, int count) { return value >= 0 && value < count ? value : 0; };
    return {.color = inRange(avatar.color, kAvatarColorCount),
            .expression = inRange(avatar.expression, kAvatarExpressionCount),
            .outfit = inRange(avatar.outfit, kAvatarOutfitCount)};
}

std::string avatarSvg(int color, int expression, int outfit, std::string_view viewBox)
{
    const Avatar safe = safeAvatar({color, expression, outfit});
    const AvatarExpression& face = avatarExpressions()[static_cast<std::size_t>(safe.expression)];
    const AvatarOutfit& clothes = avatarOutfits()[static_cast<std::size_t>(safe.outfit)];
    const std::string_view fill = kColors[static_cast<std::size_t>(safe.color)].fill;

    std::string svg;
    // Only a size estimate to limit reallocations; the string still grows if the fragments need
    // more.
    svg.reserve(1200 + face.eyes.size() + face.cheeks.size() + clothes.back.size() + clothes.body.size()
                + clothes.front.size() + clothes.top.size());
    svg += R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox=")";
    svg += viewBox;
    svg += R"("><defs><clipPath id="kc"><rect )";
    svg += kCard;
    svg += "/></clipPath></defs>";
    // The hard shadow falls down and to the left, like every block of the kit.
    svg += "<rect ";
    svg += kCard;
    // The rightmost transform applies first, so the card is tilted and then shifted, which keeps
    // the offset at exactly 7 left and 7 down.
    svg += R"( fill="#140626" stroke="#140626" stroke-width="6" transform="translate(-7 7) )";
    svg += kTilt;
    svg += R"("/><g transform=")";
    svg += kTilt;
    svg += R"(">)";
    appendMoved(svg, clothes.back);
    svg += "<rect ";
    svg += kCard;
    svg += R"( fill=")";
    svg += fill;
    svg += R"(" stroke="#140626" stroke-width="6" stroke-linejoin="round"/>)";
    if (!clothes.body.empty()) {
        // The clip rectangle is resolved in the coordinates of this group, so it tilts with the
        // card although it is defined outside the tilted group.
        svg += R"svg(<g clip-path="url(#kc)">)svg";
        svg += clothes.body;
        svg += "</g>";
    }
    // The outline again, so the clothes never cover the card's edge.
    svg += "<rect ";
    svg += kCard;
    svg += R"( fill="none" stroke="#140626" stroke-width="6" stroke-linejoin="round"/>)";
    svg += face.cheeks;
    svg += face.eyes;
    svg += avatarMouth(face.mouth);
    // Drawn after the face, so glasses or an eye patch can cover it.
    appendMoved(svg, clothes.front);
    svg += clothes.top;
    svg += "</g></svg>";
    return svg;
}

int avatarExpressionNamed(std::string_view name)
{
    return firstNamed(avatarExpressions(), name);
}

int avatarOutfitNamed(std::string_view name)
{
    return firstNamed(avatarOutfits(), name);
}

Avatar sessionModeHost()
{
    static const Avatar host{1, avatarExpressionNamed("مشكّك"), avatarOutfitNamed("المذيع")};
    return host;
}

Avatar tvMultiplierHost(TvHostRole role, TvHostMood mood)
{
    static const std::array<Avatar, 4> hosts{{
        {10, avatarExpressionNamed("مبسوط"), avatarOutfitNamed("المذيع")},
        {10, avatarExpressionNamed("متحمّس"), avatarOutfitNamed("المذيع")},
        {1, avatarExpressionNamed("مشكّك"), avatarOutfitNamed("القبطان")},
        {1, avatarExpressionNamed("مبهور"), avatarOutfitNamed("القبطان")},
    }};
    // The role picks the pair and the mood the row within it: an excited captain is 2 + 1 = 3, the
    // last row. The rows above must keep this order.
    return hosts[(role == TvHostRole::captain ? 2 : 0) + (mood == TvHostMood::excited ? 1 : 0)];
}

int avatarIdleFace()
{
    static const int face = avatarExpressionNamed("مبسوط");
    return face;
}

int avatarWinFace()
{
    static const int face = avatarExpressionNamed("ضاحك");
    return face;
}

int avatarLoseFace()
{
    static const int face = avatarExpressionNamed("حزين");
    return face;
}

} // namespace zilofa
