/*
 * Supplies avatars as SVG files for the web, under names made of a colour, an expression and an
 * outfit number. avatarWebExtras returns a version string together with a lookup function; the
 * lookup strips the suffix, picks the view box by the prefix, parses the triple and wraps the
 * drawing in a WebFile. A name that fails one of these steps gives nullopt.
 */
#include "avatar/avatar_web.h"

#include <QCryptographicHash>
#include <charconv>
#include <memory>

#include "avatar/avatar_kit.h"

namespace zilofa {

namespace {

// "3-12-0" → the avatar; anything else → nullopt.
std::optional<Avatar> parseTriple(std::string_view text)
{
    int values[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const std::size_t end = i < 2 ? text.find('-') : text.size();
        // Each part is one or two characters long, so "100-0-0" is refused. The last part runs to
        // the end of the text, so a fourth part makes it too long or fails the check on `rest`.
        if (end == std::string_view::npos || end == 0 || end > 2) return std::nullopt;
        const auto [rest, error] = std::from_chars(text.data(), text.data() + end, values[i]);
        // from_chars stops at the first character that is not part of the number; without the
        // check on `rest`, "1x" would pass as 1.
        if (error != std::errc() || rest != text.data() + end) return std::nullopt;
        text.remove_prefix(i < 2 ? end + 1 : end);
    }
    return Avatar{values[0], values[1], values[2]};
}

WebFile svgFile(std::string svg)
{
    return WebFile{"image/svg+xml", {}, std::make_shared<const std::string>(std::move(svg))};
}

// A digest of every colour, face and outfit as drawn now, so that a changed drawing gives the client's
// folder a new name and browsers fetch the new pictures.
std::string artVersion()
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    const auto feed = [&](const Avatar& a) {
        const std::string svg = avatarSvg(a);
        digest.addData(QByteArrayView(svg.data(), static_cast<qsizetype>(svg.size())));
    };
    // Each colour, face and outfit is drawn once with the other two at 0, which covers every part
    // without drawing every combination.
    for (int i = 0; i < kAvatarColorCount; ++i) feed({i, 0, 0});
    for (int i = 0; i < kAvatarExpressionCount; ++i) feed({0, i, 0});
    for (int i = 0; i < kAvatarOutfitCount; ++i) feed({0, 0, i});
    // Sixteen hex digits are the first 8 bytes of the hash.
    return digest.result().toHex().left(16).toStdString();
}

} // namespace

WebExtras avatarWebExtras()
{
    // The digest is worked out on each call of avatarWebExtras, not on each lookup.
    return WebExtras{artVersion(), [](std::string_view name) -> std::optional<WebFile> {
                         constexpr std::string_view suffix = ".svg";
                         if (!name.ends_with(suffix)) return std::nullopt;
                         name.remove_suffix(suffix.size());
                         // The slash keeps the two prefixes apart: "avatar-tile/0-0-0" does not
                         // start with "avatar/", so the order of the tests does not matter.
                         const std::string_view whole = "avatar/";
                         const std::string_view tile = "avatar-tile/";
                         if (name.starts_with(whole)) {
                             const auto avatar = parseTriple(name.substr(whole.size()));
                             if (!avatar) return std::nullopt;
                             return svgFile(avatarSvg(*avatar, kAvatarFullViewBox));
                         }
                         if (name.starts_with(tile)) {
                             const auto avatar = parseTriple(name.substr(tile.size()));
                             if (!avatar) return std::nullopt;
                             return svgFile(avatarSvg(*avatar, kAvatarCropViewBox));
                         }
                         return std::nullopt;
                     }};
}

} // namespace zilofa
