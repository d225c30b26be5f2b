// The avatars the browser client loads from the host.
#include <gtest/gtest.h>

#include "avatar/avatar_kit.h"
#include "avatar/avatar_web.h"

using namespace zilofa;

TEST(AvatarWeb, ServesTheSameDrawingAsTheScreensByName)
{
    const WebExtras extras = avatarWebExtras();
    // Calling an empty std::function would throw, so the test stops here if no handler was set.
    ASSERT_TRUE(extras.serve);
    // A name carries colour, expression and outfit in that order. The folder picks the view box:
    // "avatar" the full one, "avatar-tile" the cropped one.
    const struct {
        const char* name;
        std::string svg;
    } served[] = {
        {"avatar/3-12-7.svg", avatarSvg({3, 12, 7}, kAvatarFullViewBox)},
        {"avatar-tile/3-12-7.svg", avatarSvg({3, 12, 7}, kAvatarCropViewBox)},
        {"avatar/0-0-0.svg", avatarSvg({0, 0, 0})},
        {"avatar/15-30-33.svg", avatarSvg({15, 30, 33})},
        {"avatar/99-0-5.svg", avatarSvg({0, 0, 5})}, // out of range: safeAvatar, like everywhere
    };
    for (const auto& s : served) {
        const auto file = extras.serve(s.name);
        ASSERT_TRUE(file.has_value()) << s.name;
        EXPECT_EQ(*file->body, s.svg) << s.name;
        EXPECT_EQ(file->contentType, "image/svg+xml") << s.name;
    }
    // Out-of-range numbers are still served, but a malformed name is refused: too few or too many
    // parts, a sign, three digits, letters, or a wrong ending. So 99 becomes a valid avatar above,
    // while 100 gives nothing.
    for (const char* name : {"avatar/1-2.svg", "avatar/1-2-3-4.svg", "avatar/1-2-3.png", "avatar/-1-2-3.svg",
                             "avatar/+1-2-3.svg", "avatar/100-1-1.svg", "avatar/1--3.svg", "avatar/a-b-c.svg",
                             "avatar/1-2-3", "avatars/1-2-3.svg", "avatar/1-2-3.svg.svg", ""})
        EXPECT_FALSE(extras.serve(name).has_value()) << name;
}

TEST(AvatarWeb, TheVersionFollowsTheDrawing)
{
    // Two separate calls must agree, so nothing that changes from call to call, such as the time,
    // may enter the version.
    const WebExtras a = avatarWebExtras();
    EXPECT_EQ(a.version, avatarWebExtras().version);
    EXPECT_EQ(a.version.size(), 16u);
}
