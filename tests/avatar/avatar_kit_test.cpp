/*
 * Checks the avatar tables, the lookups by name, the ready-made characters and the SVG built from
 * them. An avatar is three indexes, for colour, expression and outfit, and an index outside its
 * table falls back to 0. Characters find their entries by name, while a few faces are fixed
 * positions, so both the names and the order of the first entries matter. The drawing tests search
 * the SVG text for the fragments stored in the tables.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "avatar/avatar_kit.h"

namespace zilofa {
namespace {

struct SafeCase {
    const char* name;
    Avatar given;
    Avatar expected;
};

TEST(SafeAvatar, EachIndexOutOfItsRangeBecomesZeroOnItsOwn)
{
    // The tables hold 16 colours, 31 expressions and 34 outfits, so the last valid indexes are 15,
    // 30 and 33. Each index is judged alone: {16, 5, 7} loses its colour and keeps the other two.
    const SafeCase cases[] = {
        {"all out of range", {16, -1, 40}, {0, 0, 0}},
        {"last of each kept", {15, 30, 33}, {15, 30, 33}},
        {"first of each kept", {0, 0, 0}, {0, 0, 0}},
        {"colour just past the end", {16, 5, 7}, {0, 5, 7}},
        {"expression just past the end", {3, 31, 7}, {3, 0, 7}},
        {"outfit just past the end", {3, 5, 34}, {3, 5, 0}},
        {"negative colour only", {-7, 30, 33}, {0, 30, 33}},
        {"huge outfit only", {9, 2, 1'000'000}, {9, 2, 0}},
    };
    for (const SafeCase& c : cases) EXPECT_EQ(safeAvatar(c.given), c.expected) << c.name;
}

TEST(AvatarSvg, AnAvatarOutOfRangeIsDrawnAsTheSafeOne)
{
    EXPECT_EQ(avatarSvg(16, -1, 40), avatarSvg(0, 0, 0));
    EXPECT_EQ(avatarSvg(3, 31, 2, kAvatarCropViewBox), avatarSvg(3, 0, 2, kAvatarCropViewBox));
}

TEST(AvatarTables, HoldTheCountsAndEveryNameOnce)
{
    EXPECT_EQ(avatarColors().size(), 16u);
    EXPECT_EQ(avatarExpressions().size(), 31u);
    EXPECT_EQ(avatarOutfits().size(), 34u);
    // A set drops duplicates, so its size equals the table size only when no name occurs twice.
    // The lookups return the first match, and a repeated name would hide the later entry.
    const auto distinctNames = [](const auto& table) {
        std::set<std::string> names;
        for (const auto& entry : table) names.emplace(entry.name);
        return names.size();
    };
    EXPECT_EQ(distinctNames(avatarColors()), 16u);
    EXPECT_EQ(distinctNames(avatarExpressions()), 31u);
    EXPECT_EQ(distinctNames(avatarOutfits()), 34u);
}

TEST(AvatarTables, BeginWithTheFixedEntries)
{
    // These positions are used as numbers elsewhere: the idle face is 1 and the win face is 2.
    // Inserting an entry among them would change those faces.
    const std::vector<std::string> firstExpressions{"عادي", "مبسوط", "ضاحك", "مجنون", "هبلان"};
    for (std::size_t i = 0; i < firstExpressions.size(); ++i)
        EXPECT_EQ(avatarExpressions()[i].name, firstExpressions[i]) << i;
    const std::vector<std::string> firstOutfits{"سادة", "الشيف", "الدكتور"};
    for (std::size_t i = 0; i < firstOutfits.size(); ++i)
        EXPECT_EQ(avatarOutfits()[i].name, firstOutfits[i]) << i;
    // The plain outfit dresses nobody.
    const AvatarOutfit& plain = avatarOutfits()[0];
    EXPECT_TRUE(plain.back.empty() && plain.body.empty() && plain.front.empty() && plain.top.empty());
    EXPECT_EQ(avatarColors()[0].fill, "#FFF6E5");
    EXPECT_EQ(avatarColors()[15].fill, "#D89A5B");
}

TEST(AvatarTables, EveryExpressionAndOutfitDrawsSomethingOfItsOwn)
{
    std::set<std::string> faces;
    for (const AvatarExpression& e : avatarExpressions()) {
        EXPECT_FALSE(e.eyes.empty()) << e.name;
        // An unknown id and "none" both give an empty mouth, so this catches a misspelt id and
        // also requires each expression to have a visible mouth.
        EXPECT_FALSE(avatarMouth(e.mouth).empty())
            << e.name << " names a mouth without an entry: " << e.mouth;
        // The separator keeps the boundaries between fragments, so "ab" followed by "c" does not
        // count as equal to "a" followed by "bc".
        faces.insert(e.eyes + '|' + e.mouth + '|' + e.cheeks);
    }
    EXPECT_EQ(faces.size(), avatarExpressions().size()) << "two expressions share every fragment";
    std::set<std::string> outfits;
    for (const AvatarOutfit& o : avatarOutfits())
        outfits.insert(o.back + '|' + o.body + '|' + o.front + '|' + o.top);
    EXPECT_EQ(outfits.size(), avatarOutfits().size()) << "two outfits share every fragment";
}

TEST(AvatarMouths, BeginWithTheListedIdsAndHoldTheCrazyMouth)
{
    const std::vector<std::string_view> listed{"none",   "smile", "tiny",  "grin",     "laugh", "o",  "so",
                                               "scream", "flat",  "frown", "bigfrown", "wavy",  "zig"};
    const std::vector<AvatarMouth>& mouths = avatarMouths();
    // Stops the test when the table is too short, since the loop below would read past its end.
    ASSERT_GE(mouths.size(), listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(mouths[i].id, listed[i]) << i;
    EXPECT_TRUE(avatarMouth("none").empty());
    EXPECT_TRUE(avatarMouth("no such mouth").empty());
    EXPECT_FALSE(avatarMouth("crazy").empty());
    EXPECT_EQ(avatarExpressions()[static_cast<std::size_t>(avatarExpressionNamed("مجنون"))].mouth, "crazy");
}

TEST(AvatarLookups, FindTheFirstEntryByNameAndZeroOtherwise)
{
    for (int i = 0; i < kAvatarExpressionCount; ++i)
        EXPECT_EQ(avatarExpressionNamed(avatarExpressions()[static_cast<std::size_t>(i)].name), i);
    for (int i = 0; i < kAvatarOutfitCount; ++i)
        EXPECT_EQ(avatarOutfitNamed(avatarOutfits()[static_cast<std::size_t>(i)].name), i);
    // Names must match exactly: a trailing space or a doubled name finds nothing. Because 0 is
    // also the index of a real entry, a caller cannot tell a failed lookup from the first one.
    for (const char* name : {"", "no such name", "المذيع ", "مبسوطمبسوط"}) {
        EXPECT_EQ(avatarOutfitNamed(name), 0) << name;
        EXPECT_EQ(avatarExpressionNamed(name), 0) << name;
    }
}

TEST(AvatarLookups, TheNamesTheShowLooksUpExist)
{
    // A missing name would give 0 and fail here. The limits 4 and 2 are the last indexes of the
    // fixed entries checked above, so these names must come after them.
    for (const char* name : {"حزين", "متحمّس", "مشكّك", "مبهور"})
        EXPECT_GT(avatarExpressionNamed(name), 4) << name;
    for (const char* name : {"المذيع", "القبطان"}) EXPECT_GT(avatarOutfitNamed(name), 2) << name;
}

TEST(AvatarCharacters, AreTheNamedColourExpressionAndOutfit)
{
    const int announcer = avatarOutfitNamed("المذيع");
    const int captain = avatarOutfitNamed("القبطان");
    struct Case {
        const char* name;
        Avatar actual;
        Avatar expected;
    };
    // Expected values are colour, expression and outfit. Most expressions and the outfits are
    // looked up by name, so reordering later table entries does not break the cases; colours stay
    // plain indexes.
    const Case cases[] = {
        {"session mode host", sessionModeHost(), {1, avatarExpressionNamed("مشكّك"), announcer}},
        {"announcer calm", tvMultiplierHost(TvHostRole::announcer, TvHostMood::calm), {10, 1, announcer}},
        {"announcer excited",
         tvMultiplierHost(TvHostRole::announcer, TvHostMood::excited),
         {10, avatarExpressionNamed("متحمّس"), announcer}},
        {"captain calm",
         tvMultiplierHost(TvHostRole::captain, TvHostMood::calm),
         {1, avatarExpressionNamed("مشكّك"), captain}},
        {"captain excited",
         tvMultiplierHost(TvHostRole::captain, TvHostMood::excited),
         {1, avatarExpressionNamed("مبهور"), captain}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
    EXPECT_EQ(avatarIdleFace(), 1);
    EXPECT_EQ(avatarWinFace(), 2);
    EXPECT_EQ(avatarLoseFace(), avatarExpressionNamed("حزين"));
}

// Where each part of the picture starts in the SVG text, in the order it must be drawn.
TEST(AvatarSvg, ComposesThePartsInDrawingOrder)
{
    // An outfit with all four layers and a face with cheeks.
    const auto outfit =
        std::find_if(avatarOutfits().begin(), avatarOutfits().end(), [](const AvatarOutfit& o) {
            // All four layers must be present, because an empty fragment would be found at any
            // position and prove nothing about the order.
            return !o.back.empty() && !o.body.empty() && !o.front.empty() && !o.top.empty();
        });
    // Must come before outfit is dereferenced, as the end iterator points at no entry.
    ASSERT_NE(outfit, avatarOutfits().end());
    const int outfitIndex = static_cast<int>(outfit - avatarOutfits().begin());
    const AvatarExpression& face = avatarExpressions()[1];
    ASSERT_FALSE(face.cheeks.empty());
    const std::string svg = avatarSvg(9, 1, outfitIndex, kAvatarCropViewBox);

    // The back and front layers are each wrapped in this shift of 24 units down. Joined with the
    // layer's own fragment, the text identifies which of the two groups was found.
    const std::string moved = R"svg(<g transform="translate(0 24)">)svg";
    struct Part {
        const char* name;
        std::string text;
    };
    const std::vector<Part> parts{
        {"svg element with the view box",
         R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="28 26 148 172">)svg"},
        {"card clip path",
         R"svg(<clipPath id="kc"><rect x="52" y="48" width="96" height="128" rx="18"/>)svg"},
        {"shadow",
         R"svg(fill="#140626" stroke="#140626" stroke-width="6" transform="translate(-7 7) rotate(-8 100 100)")svg"},
        {"tilted group", R"svg(<g transform="rotate(-8 100 100)">)svg"},
        {"back layer moved down", moved + outfit->back},
        {"card in the colour", R"svg(fill="#B58CFF" stroke="#140626" stroke-width="6")svg"},
        {"body clipped to the card", R"svg(<g clip-path="url(#kc)">)svg" + outfit->body + "</g>"},
        {"outline again", R"svg(fill="none" stroke="#140626" stroke-width="6")svg"},
        {"cheeks", face.cheeks},
        {"eyes", face.eyes},
        {"mouth", avatarMouth(face.mouth)},
        {"front layer moved down", moved + outfit->front + "</g>"},
        {"top extra", outfit->top},
        {"end", "</g></svg>"},
    };
    std::size_t previous = 0;
    for (const Part& part : parts) {
        // Searching from the end of the previous part makes the order count. The second search
        // starts at the beginning and must land on the same place, so a part drawn too early is
        // noticed as well.
        const std::size_t at = svg.find(part.text, previous);
        ASSERT_NE(at, std::string::npos) << part.name << " missing or out of order";
        EXPECT_EQ(svg.find(part.text), at) << part.name << " also appears earlier";
        previous = at + part.text.size();
    }
    // The last part has to end exactly where the text ends, so nothing may follow the closing
    // tags.
    EXPECT_EQ(previous, svg.size());
}

TEST(AvatarSvg, LeavesOutTheLayersAnOutfitDoesNotHave)
{
    // Outfit 0 has four empty layers, so no shifted group and no use of the clip path may appear.
    // Without a view box argument the picture uses "0 -24 200 224", which starts 24 units above
    // zero.
    const std::string plain = avatarSvg(0, 0, 0);
    EXPECT_EQ(plain.find("translate(0 24)"), std::string::npos);
    EXPECT_EQ(plain.find(R"svg(clip-path="url(#kc)")svg"), std::string::npos);
    EXPECT_NE(plain.find(R"svg(viewBox="0 -24 200 224")svg"), std::string::npos);
    EXPECT_NE(plain.find(R"svg(fill="#FFF6E5")svg"), std::string::npos);
}

} // namespace
} // namespace zilofa
