/*
 * Renders lists of avatars into the shared cache a step at a time on the event loop. A warm-up
 * prepares all its SVG texts and sizes up front, takes a new number and schedules its first step;
 * each step renders one item and schedules the next. One shared state holds the latest number and
 * the pending timer, so starting or stopping a warm-up makes older numbers stale.
 */
#include "avatar/avatar_warm_up.h"

#include <QGuiApplication>
#include <memory>
#include <string>

#include "avatar/avatar_render.h"
#include "core/scheduler.h"
#include "ui/motion/frame_ticker.h"

namespace zilofa {

namespace {

struct WarmItem {
    std::string svg;
    QSize pixels;
};
using WarmItems = std::shared_ptr<const std::vector<WarmItem>>;

// The latest warm-up's number and its pending step. Only the loop's thread touches these.
struct WarmUps {
    int latest = 0;
    Timer pending;
};

WarmUps& warmUps()
{
    static WarmUps state;
    return state;
}

double devicePixelRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

WarmItem item(Avatar avatar, std::string_view viewBox, double height)
{
    // Builds the text and size the way paintAvatar does, because the cache finds a picture only by
    // an exact match of both. A height of 48 at ratio 2 gives 96 pixels.
    return {avatarSvg(safeAvatar(avatar), viewBox), avatarPixelSize(viewBox, height * devicePixelRatio())};
}

// Waits for a turn of the loop, then renders item `next` unless a newer warm-up has started meanwhile.
void scheduleStep(int number, WarmItems items, std::size_t next)
{
    warmUps().pending = uiScheduler().after(0, [number, items, next] {
        if (warmUps().latest != number) return;
        // `next` is in range: an empty list is never scheduled, and the line that schedules the
        // following step checks the end first. The captured pointer keeps the list alive between
        // steps.
        const WarmItem& current = (*items)[next];
        AvatarCache::instance().warm(current.svg, current.pixels);
        if (next + 1 < items->size()) scheduleStep(number, items, next + 1);
    });
}

int startWarmUp(std::vector<WarmItem> items)
{
    WarmUps& state = warmUps();
    state.pending.cancel();
    // The number rises even for an empty list, so an empty warm-up still ends the one before it.
    const int number = ++state.latest;
    if (!items.empty())
        scheduleStep(number, std::make_shared<const std::vector<WarmItem>>(std::move(items)), 0);
    return number;
}

} // namespace

void warmAvatars(const std::vector<Avatar>& avatars, double cropHeight)
{
    std::vector<WarmItem> items;
    items.reserve(avatars.size());
    for (const Avatar& avatar : avatars) items.push_back(item(avatar, kAvatarCropViewBox, cropHeight));
    startWarmUp(std::move(items));
}

int warmSceneAvatars(const std::vector<Avatar>& avatars, double cropHeight, double fullHeight)
{
    std::vector<WarmItem> items;
    items.reserve(avatars.size() * 5 + 4);
    for (const Avatar& given : avatars) {
        const Avatar avatar = safeAvatar(given);
        items.push_back(item(avatar, kAvatarCropViewBox, cropHeight));
        items.push_back(item(avatar, kAvatarFullViewBox, fullHeight));
        for (const int face : {avatarIdleFace(), avatarWinFace(), avatarLoseFace()}) {
            Avatar faced = avatar;
            faced.expression = face;
            items.push_back(item(faced, kAvatarFullViewBox, fullHeight));
        }
    }
    for (const TvHostRole role : {TvHostRole::announcer, TvHostRole::captain})
        for (const TvHostMood mood : {TvHostMood::calm, TvHostMood::excited})
            items.push_back(item(tvMultiplierHost(role, mood), kAvatarFullViewBox, fullHeight));
    return startWarmUp(std::move(items));
}

void stopAvatarWarmUp(int number)
{
    WarmUps& state = warmUps();
    if (number != state.latest) return;
    // Moving the number on makes the check in scheduleStep fail as well, and a second stop with
    // the same number does nothing.
    ++state.latest;
    state.pending.cancel();
}

} // namespace zilofa
