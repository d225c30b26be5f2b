/*
 * Checks the warm-ups, which fill the avatar cache ahead of drawing, one picture per turn of the
 * scheduler. Starting one returns a number, each later start gets a larger one, and a newer
 * warm-up makes the older one stop. The tests start warm-ups, let the manual clock run with
 * flush(), and then look in the shared cache for the pictures that should or should not be there.
 */
#include <QGuiApplication>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "avatar/avatar_kit.h"
#include "avatar/avatar_render.h"
#include "avatar/avatar_warm_up.h"
#include "ui/ui_test_support.h"

namespace zilofa {
namespace {

// The warm-ups run on the kit's scheduler, a ManualScheduler here: nothing renders until time moves.
class AvatarWarmUp : public test::UiTest {
protected:
    // The cache outlives a test, and a picture left from an earlier one would make a warm-up look
    // as if it had done its work.
    AvatarWarmUp() { AvatarCache::instance().clear(); }
    ~AvatarWarmUp() override { AvatarCache::instance().clear(); }

    // Builds the lookup the way drawing does: the avatar is made valid first, and the height is
    // multiplied by the screen's pixel ratio. A difference in either would look for another entry
    // and miss.
    static bool cached(Avatar avatar, std::string_view viewBox, double height)
    {
        return AvatarCache::instance().contains(
            avatarSvg(safeAvatar(avatar), viewBox),
            avatarPixelSize(viewBox, height * qGuiApp->devicePixelRatio()));
    }
    static bool croppedCached(Avatar avatar) { return cached(avatar, kAvatarCropViewBox, kAvatarTagHeight); }
    static bool fullCached(Avatar avatar) { return cached(avatar, kAvatarFullViewBox, kAvatarSceneHeight); }

    // An avatar's scene set is five pictures: the cropped one, the full one with its own
    // expression, and the full one with each of the idle, win and lose faces.
    static bool sceneCached(Avatar avatar)
    {
        bool all = croppedCached(avatar) && fullCached(avatar);
        for (const int face : {avatarIdleFace(), avatarWinFace(), avatarLoseFace()}) {
            Avatar faced = avatar;
            faced.expression = face;
            all = all && fullCached(faced);
        }
        return all;
    }

    // Two roles in two moods make four host pictures, shared by all players of a scene.
    static bool hostsCached()
    {
        bool all = true;
        for (const TvHostRole role : {TvHostRole::announcer, TvHostRole::captain})
            for (const TvHostMood mood : {TvHostMood::calm, TvHostMood::excited})
                all = all && fullCached(tvMultiplierHost(role, mood));
        return all;
    }
};

// The four avatars differ in every number, so no picture of one can stand in for a picture of
// another.
const Avatar kAnn{3, 7, 11};
const Avatar kBob{5, 9, 20};
const Avatar kCal{8, 12, 25};
const Avatar kDee{12, 20, 30};

TEST_F(AvatarWarmUp, RendersOnlyOnTurnsOfTheLoop)
{
    warmAvatars({kAnn, kBob, {16, -1, 40}});
    EXPECT_EQ(AvatarCache::instance().size(), 0u) << "nothing renders inside the call";
    EXPECT_EQ(clock.pendingCount(), 1u) << "one step waits at a time";
    // One flush carries the warm-up to its end, although each step queues the next only when it
    // runs.
    clock.flush();
    EXPECT_TRUE(croppedCached(kAnn));
    EXPECT_TRUE(croppedCached(kBob));
    EXPECT_TRUE(croppedCached({0, 0, 0})) << "avatars out of range warm as the safe avatar";
    EXPECT_FALSE(fullCached(kAnn)) << "the plain warm-up renders the cropped pictures only";
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST_F(AvatarWarmUp, SceneWarmUpRendersEveryPictureTheScenesDraw)
{
    warmSceneAvatars({kAnn, kBob});
    clock.flush();
    EXPECT_TRUE(sceneCached(kAnn));
    EXPECT_TRUE(sceneCached(kBob));
    EXPECT_TRUE(hostsCached());
    // Five pictures for each of two avatars and four hosts make 14. The sum holds only while no
    // picture is shared, for example by an avatar that already wears the idle face.
    EXPECT_EQ(AvatarCache::instance().size(), 2u * 5u + 4u);
}

TEST_F(AvatarWarmUp, OfTwoStartedBackToBackTheFirstStopsAndTheSecondRunsToTheEnd)
{
    // Neither warm-up has had a turn yet when the second starts, so the first must not render even
    // one picture.
    const int first = warmSceneAvatars({kAnn, kBob});
    const int second = warmSceneAvatars({kCal, kDee});
    EXPECT_GT(second, first);
    clock.flush();
    EXPECT_FALSE(croppedCached(kAnn));
    EXPECT_FALSE(fullCached(kAnn));
    EXPECT_FALSE(croppedCached(kBob));
    EXPECT_TRUE(sceneCached(kCal));
    EXPECT_TRUE(sceneCached(kDee));
    EXPECT_TRUE(hostsCached());
}

TEST_F(AvatarWarmUp, ANewerWarmUpSupersedesARunningOneAtItsNextItem)
{
    warmSceneAvatars({kAnn, kBob});
    // Queued behind the first item of the running warm-up: starts another while that one is under way.
    Timer interrupt = clock.after(0, [] { warmAvatars({kCal}); });
    clock.flush();
    EXPECT_TRUE(croppedCached(kAnn)) << "the item under way when the newer one came";
    EXPECT_FALSE(fullCached(kAnn)) << "the running warm-up's next item";
    EXPECT_FALSE(croppedCached(kBob));
    EXPECT_TRUE(croppedCached(kCal));
    // Just the cropped pictures of kAnn and kCal: one from each warm-up.
    EXPECT_EQ(AvatarCache::instance().size(), 2u);
}

TEST_F(AvatarWarmUp, StoppingWithAnOldNumberDoesNothing)
{
    const int old = warmSceneAvatars({kAnn});
    warmSceneAvatars({kBob});
    // The number no longer belongs to the running warm-up, so the call must not touch its
    // successor. Code that cleans up late depends on this.
    stopAvatarWarmUp(old);
    clock.flush();
    EXPECT_TRUE(sceneCached(kBob));
}

TEST_F(AvatarWarmUp, StoppingTheLatestStopsIt)
{
    const int latest = warmSceneAvatars({kAnn, kBob});
    stopAvatarWarmUp(latest);
    // Stopping cancels the waiting step itself, instead of leaving it to wake up and find nothing
    // to do.
    EXPECT_EQ(clock.pendingCount(), 0u);
    clock.flush();
    EXPECT_EQ(AvatarCache::instance().size(), 0u);

    // Stopping a stopped warm-up leaves the next one alone.
    const int next = warmSceneAvatars({kCal});
    stopAvatarWarmUp(latest);
    clock.flush();
    EXPECT_GT(next, latest);
    EXPECT_TRUE(sceneCached(kCal));
}

TEST_F(AvatarWarmUp, PicturesAlreadyCachedAreNotRenderedAgain)
{
    warmSceneAvatars({kAnn});
    clock.flush();
    const std::uint64_t renders = AvatarCache::instance().renderCount();
    // The second run goes through the same items but finds each in the cache, so the counter
    // stands still.
    warmSceneAvatars({kAnn});
    clock.flush();
    EXPECT_EQ(AvatarCache::instance().renderCount(), renders);
    // A player who joins later costs only his own pictures.
    warmSceneAvatars({kAnn, kBob});
    clock.flush();
    // Only kBob's five pictures are new; those of kAnn and the four hosts come from the cache.
    EXPECT_EQ(AvatarCache::instance().renderCount(), renders + 5);
}

} // namespace
} // namespace zilofa
