/*
 * Hands raw packets to the room discovery and checks the list that comes out: what is accepted,
 * how entries are keyed and sorted, when they expire and how many are kept. Most tests create a
 * DiscoveryFixture, call handlePacket with a sender and bytes, then read rooms() and the
 * notification count. The time-based tests advance the scheduler and then pass in another packet
 * before they look at the list. The remaining tests cover room equality, the exact wire text of
 * announcements and probes, and a beacon that was never started.
 */
#include <random>
#include <unordered_set>

#include <gtest/gtest.h>

#include "core/manual_scheduler.h"
#include "network/room_beacon.h"
#include "network/room_discovery.h"

using namespace zilofa;

namespace {

Ipv4 ip(const char* text)
{
    return Ipv4::parse(text).value();
}

// The tie-break test relies on hostA ordering before hostB.
const Ipv4 hostA = ip("192.168.1.20");
const Ipv4 hostB = ip("192.168.1.30");

// Calls that leave out the id share the same one, so tests with several rooms pass an id of their
// own. The port is fixed; tests that need another one call RoomBeacon::announcement directly.
std::string announcement(const std::string& name, int players = 2, const std::string& id = "0123456789abcdef",
                         bool bigScreen = false, bool started = false)
{
    return RoomBeacon::announcement(bigScreen, id, name, players, 47215, started).dump();
}

// A discovery on virtual time that is never started: packets are handed to it directly, and every
// notification of its room list is counted.
struct DiscoveryFixture {
    // The order of the members matters. The discovery is built on the scheduler, and the listener
    // writes to notifications, so each must exist before the member that uses it and outlive it on
    // destruction.
    ManualScheduler scheduler;
    RoomDiscovery discovery{scheduler};
    int notifications = 0;
    // Subscribing does not itself count as a notification: tests expect 0 after a dropped packet.
    Subscription subscription = discovery.rooms().listen([this] { ++notifications; });

    // Returns a reference to the current list, so read it again after each packet instead of
    // keeping it.
    const std::vector<Room>& rooms() const { return discovery.rooms().value(); }
};

} // namespace

TEST(Room, IsTheSameRoomByEndpointAndSameAsByEverything)
{
    const Room room{
        .name = "Salon", .address = hostA, .port = 47215, .players = 2, .started = false, .bigScreen = true};
    EXPECT_EQ(room.endpointId(), "192.168.1.20:47215");

    Room renamed = room;
    renamed.name = "Other";
    renamed.players = 5;
    // Equality and the hash look at address and port only, so a room with a new name and player
    // count is still the same room. sameAs is the comparison that sees those changes.
    EXPECT_EQ(renamed, room);
    EXPECT_FALSE(renamed.sameAs(room));
    EXPECT_EQ(std::hash<Room>{}(renamed), std::hash<Room>{}(room));
    // The set keeps one of the two because equal rooms also hash alike.
    EXPECT_EQ((std::unordered_set<Room>{room, renamed}.size()), 1u);

    Room moved = room;
    moved.port = 47216;
    EXPECT_NE(moved, room);
    // Puts the port back first, so that the address is the only difference tested next.
    moved = room;
    moved.address = hostB;
    EXPECT_NE(moved, room);
    EXPECT_TRUE(room.sameAs(Room(room)));
}

TEST(RoomAnnouncement, KeysInWireOrderAndTheProbe)
{
    // Compares the dumped text and not parsed values, so a change in key order fails too.
    EXPECT_EQ(
        RoomBeacon::announcement(false, "00ff00ff00ff00ff", "Salon", 3, 47215, true).dump(),
        R"({"room":"Salon","port":47215,"version":1,"id":"00ff00ff00ff00ff","players":3,"started":true,"bigScreen":false})");
    // For a big screen the name travels under screenRoom instead of room.
    EXPECT_EQ(
        RoomBeacon::announcement(true, "id", "TV", 0, 5000, false).dump(),
        R"({"screenRoom":"TV","port":5000,"version":1,"id":"id","players":0,"started":false,"bigScreen":true})");

    EXPECT_EQ(probeDatagram(), R"({"probe":1,"version":1})");
    EXPECT_TRUE(isProbe(probeDatagram()));
    // Any value but null makes a probe, so text and 0 both count.
    EXPECT_TRUE(isProbe(R"({"probe":"yes"})"));
    // The limit is 512 bytes: 18 before the padding, 492 spaces and 2 after it make exactly 512,
    // which still passes.
    EXPECT_TRUE(isProbe(R"({"probe":0,"pad":")" + std::string(492, ' ') + R"("})"));
    EXPECT_FALSE(isProbe(R"({"probe":0,"pad":")" + std::string(493, ' ') + R"("})")); // 513 bytes
    EXPECT_FALSE(isProbe(R"({"probe":null})"));
    EXPECT_FALSE(isProbe(R"([{"probe":1}])"));
    EXPECT_FALSE(isProbe(announcement("Salon")));
    EXPECT_FALSE(isProbe(""));
}

TEST(RoomDiscoveryPackets, ReadsEachAnnouncementByTheRules)
{
    const std::string name50(50, 'n');
    // 45 Arabic letters; the cut keeps 40 of them.
    std::string arabic45;
    // Each of these letters takes two bytes in UTF-8, so 40 of them are 80 bytes. A cut that
    // counted bytes would keep only 20.
    for (int i = 0; i < 45; ++i) arabic45 += "\u0628";
    std::string arabic40;
    for (int i = 0; i < 40; ++i) arabic40 += "\u0628";

    // An empty expected value means that the packet must be dropped.
    struct Case {
        const char* name;
        std::string packet;
        std::optional<Room> expected;
    };
    // The address is hostA because a room takes it from the sender passed to handlePacket; the
    // packet carries none.
    const auto room = [](std::string name, int players, bool started, bool bigScreen, int port = 47215) {
        return Room{.name = std::move(name),
                    .address = hostA,
                    .port = port,
                    .players = players,
                    .started = started,
                    .bigScreen = bigScreen};
    };
    // A bad player count is forgiven and a bad port is not: players outside 0 to 999, or of the
    // wrong type, become 0 and the room stays, while a port outside 1 to 65535, or not an integer,
    // drops the packet. A null screenRoom counts as missing and lets room supply the name, but a
    // screenRoom of another type drops the packet even when room is good.
    const Case cases[] = {
        {"plain room", announcement("Salon", 2), room("Salon", 2, false, false)},
        {"started big screen", announcement("TV", 4, "x", true, true), room("TV", 4, true, true)},
        {"screenRoom wins over bigScreen false", R"({"screenRoom":"TV","port":47215,"bigScreen":false})",
         room("TV", 0, false, true)},
        {"screenRoom null falls back to room", R"({"screenRoom":null,"room":"Salon","port":47215})",
         room("Salon", 0, false, false)},
        {"room with bigScreen true", R"({"room":"Salon","port":47215,"bigScreen":true})",
         room("Salon", 0, false, true)},
        {"50 characters cut to 40", announcement(name50, 1), room(std::string(40, 'n'), 1, false, false)},
        {"arabic name cut to 40", announcement(arabic45, 1), room(arabic40, 1, false, false)},
        {"name trimmed", announcement("  Salon \t", 1), room("Salon", 1, false, false)},
        {"players 999", announcement("Salon", 999), room("Salon", 999, false, false)},
        {"players 1000 become 0", announcement("Salon", 1000), room("Salon", 0, false, false)},
        {"players negative become 0", announcement("Salon", -1), room("Salon", 0, false, false)},
        {"players as text become 0", R"({"room":"Salon","port":47215,"players":"3"})",
         room("Salon", 0, false, false)},
        {"players as a fraction become 0", R"({"room":"Salon","port":47215,"players":3.0})",
         room("Salon", 0, false, false)},
        {"started only when true", R"({"room":"Salon","port":47215,"started":"true","bigScreen":1})",
         room("Salon", 0, false, false)},
        {"lowest port", R"({"room":"Salon","port":1})", room("Salon", 0, false, false, 1)},
        {"highest port", R"({"room":"Salon","port":65535})", room("Salon", 0, false, false, 65535)},
        {"blank name dropped", announcement("   "), std::nullopt},
        {"empty name dropped", announcement(""), std::nullopt},
        {"name not text dropped", R"({"room":7,"port":47215})", std::nullopt},
        {"screenRoom not text dropped even with a room", R"({"screenRoom":7,"room":"Salon","port":47215})",
         std::nullopt},
        {"no name dropped", R"({"port":47215})", std::nullopt},
        {"probe ignored", R"({"probe":1,"version":1,"room":"Salon","port":47215})", std::nullopt},
        {"port 0", R"({"room":"Salon","port":0})", std::nullopt},
        {"port 65536", R"({"room":"Salon","port":65536})", std::nullopt},
        {"port as text", R"({"room":"Salon","port":"47215"})", std::nullopt},
        {"port as a fraction", R"({"room":"Salon","port":47215.5})", std::nullopt},
        {"no port", R"({"room":"Salon"})", std::nullopt},
    };
    for (const auto& c : cases) {
        // A fresh discovery per case keeps the rooms and counts of one case out of the next.
        DiscoveryFixture fixture;
        fixture.discovery.handlePacket(hostA, c.packet);
        if (c.expected) {
            // Must be an ASSERT, as the next check reads the first element.
            ASSERT_EQ(fixture.rooms().size(), 1u) << c.name;
            // Uses sameAs, since == would pass on the endpoint alone.
            EXPECT_TRUE(fixture.rooms()[0].sameAs(*c.expected))
                << c.name << ": got " << fixture.rooms()[0].name << " players " << fixture.rooms()[0].players;
            EXPECT_EQ(fixture.notifications, 1) << c.name;
        } else {
            EXPECT_TRUE(fixture.rooms().empty()) << c.name;
            EXPECT_EQ(fixture.notifications, 0) << c.name;
        }
    }
}

TEST(RoomDiscoveryPackets, BadInputIsDroppedWithoutEffect)
{
    DiscoveryFixture fixture;
    // One good room is listed first, so the test notices junk that removes or alters a room as
    // well as junk that adds one.
    fixture.discovery.handlePacket(hostA, announcement("Salon"));
    ASSERT_EQ(fixture.notifications, 1);

    const std::string valid = announcement("Other", 1, "ffff");
    // Several entries are a valid announcement with one thing wrong: text after the end, a byte
    // order mark in front, or a size above 512 bytes. The pad entry removes the closing brace,
    // adds 600 bytes and closes the object again, so it is well-formed and fails on length alone.
    // Others hold bytes that are not valid UTF-8, a raw NUL inside a string, deep nesting, and a
    // port of 2 to the power of 64, one more than an unsigned 64-bit integer holds.
    const std::string junk[] = {
        "",
        " ",
        "null",
        "[]",
        R"(["room","Salon"])",
        "\"Salon\"",
        "47215",
        "true",
        "{",
        R"({"room":"Salon","port":47215)",
        valid + valid,
        valid + "x",
        "\xEF\xBB\xBF" + valid,
        R"({"room":"Sa)"
        "\xC3\x28"
        R"(lon","port":47215})",
        R"({"room":"Sa)"
        "\xED\xA0\x80"
        R"(lon","port":47215})",
        valid.substr(0, valid.size() - 1) + R"(,"pad":")" + std::string(600, 'p') + R"("})",
        std::string(100000, '['),
        std::string(513, ' ') + valid,
        R"({"room":{"nested":[1,2,{"x":null}]},"port":47215})",
        R"({"room":"Salon","port":[47215]})",
        R"({"room":"Salon","port":1e3})",
        R"({"room":"Salon","port":18446744073709551616})",
        std::string(R"({"room":"Sal)") + '\0' + R"(on","port":47215})",
    };
    for (const auto& bytes : junk) {
        // Comes from hostB, so an accepted packet would add a second entry and not hide as an
        // update of the first.
        fixture.discovery.handlePacket(hostB, bytes);
        EXPECT_EQ(fixture.rooms().size(), 1u) << bytes.substr(0, 60);
    }

    // Still the one notification from the good room: a dropped packet does not even republish an
    // unchanged list.
    EXPECT_EQ(fixture.notifications, 1);
    ASSERT_EQ(fixture.rooms().size(), 1u);
    EXPECT_EQ(fixture.rooms()[0].name, "Salon");
}

TEST(RoomDiscoveryPackets, RandomBytesNeverMakeARoom)
{
    DiscoveryFixture fixture;
    // The fixed seed repeats the same input on each run, so a failure can be reproduced.
    std::mt19937 random(20240611);
    // Lengths up to 600 fall on both sides of the 512-byte limit.
    std::uniform_int_distribution<int> length(0, 600);
    // Drawn as int and cast later, because the standard does not allow a character type as the
    // result type of this distribution.
    std::uniform_int_distribution<int> byte(0, 255);
    // Mostly JSON-ish characters, so that the parser gets deep into its paths.
    const std::string alphabet = R"({}[]:,"0123456789.-eE truefalsenul\roomportscreenRoom)";
    // Both bounds are inclusive, hence the minus one.
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (int i = 0; i < 3000; ++i) {
        std::string bytes(static_cast<std::size_t>(length(random)), '\0');
        // Even rounds use arbitrary bytes and odd rounds use the alphabet, 1500 of each.
        for (char& c : bytes) c = i % 2 == 0 ? static_cast<char>(byte(random)) : alphabet[pick(random)];
        fixture.discovery.handlePacket(hostA, bytes);
    }
    EXPECT_TRUE(fixture.rooms().empty());
    EXPECT_EQ(fixture.notifications, 0);
}

TEST(RoomDiscoveryPackets, OneEntryPerEndpointAndPerId)
{
    DiscoveryFixture fixture;
    fixture.discovery.handlePacket(hostA, announcement("Old", 1, "aaaa"));
    // Same address and port but another id: the endpoint decides, so the entry is replaced.
    fixture.discovery.handlePacket(hostA, announcement("New", 2, "bbbb"));
    ASSERT_EQ(fixture.rooms().size(), 1u) << "a host that restarted with a new id replaces its old entry";
    EXPECT_EQ(fixture.rooms()[0].name, "New");

    // The same beacon heard by a datagram and by the HTTP sweep (the same id) stays one entry.
    fixture.discovery.handlePacket(hostA, announcement("New", 2, "bbbb"));
    EXPECT_EQ(fixture.rooms().size(), 1u);

    // Another host is another room; without an id a room is kept under its endpoint.
    fixture.discovery.handlePacket(hostB, R"({"room":"Alpha","port":47215})");
    // The second packet updates the first one's entry although neither has an id; otherwise there
    // would be three rooms.
    fixture.discovery.handlePacket(hostB, R"({"room":"Alpha","port":47215,"players":4})");
    ASSERT_EQ(fixture.rooms().size(), 2u);
    // Alpha was heard last and still comes first, because the list is sorted by name.
    EXPECT_EQ(fixture.rooms()[0].name, "Alpha");
    EXPECT_EQ(fixture.rooms()[0].players, 4);
    EXPECT_EQ(fixture.rooms()[1].name, "New");

    // The same host serving a second game on another port is a second room.
    fixture.discovery.handlePacket(hostA,
                                   RoomBeacon::announcement(false, "cccc", "Second", 0, 47300, false).dump());
    EXPECT_EQ(fixture.rooms().size(), 3u);
}

TEST(RoomDiscoveryPackets, SortedByNameWithATieBrokenByEndpoint)
{
    DiscoveryFixture fixture;
    // The packets arrive in an order that is neither the expected one nor sorted by address. Zed
    // has the lowest address and must still come last, while the two rooms named Same fall back to
    // their endpoints, .20 before .30.
    fixture.discovery.handlePacket(hostB, announcement("Same", 0, "b"));
    fixture.discovery.handlePacket(ip("192.168.1.2"), announcement("Zed", 0, "z"));
    fixture.discovery.handlePacket(hostA, announcement("Same", 0, "a"));
    fixture.discovery.handlePacket(ip("192.168.1.3"), announcement("Able", 0, "c"));
    std::vector<std::string> order;
    for (const auto& room : fixture.rooms()) order.push_back(room.name + "@" + room.endpointId());
    EXPECT_EQ(order, (std::vector<std::string>{"Able@192.168.1.3:47215", "Same@192.168.1.20:47215",
                                               "Same@192.168.1.30:47215", "Zed@192.168.1.2:47215"}));
}

TEST(RoomDiscoveryPackets, PublishesOnlyRealChanges)
{
    DiscoveryFixture fixture;
    fixture.discovery.handlePacket(hostA, announcement("Salon", 1));
    fixture.discovery.handlePacket(hostA, announcement("Salon", 1));
    EXPECT_EQ(fixture.notifications, 1) << "hearing the same room again changes nothing";

    struct Change {
        const char* name;
        std::string packet;
    };
    // The changes build on each other: each packet differs from the one before in a single field,
    // so each must publish exactly once. Room equality ignores all four fields, so it cannot be
    // what detects them.
    const Change changes[] = {
        {"players", announcement("Salon", 2)},
        {"started", announcement("Salon", 2, "0123456789abcdef", false, true)},
        {"big screen", announcement("Salon", 2, "0123456789abcdef", true, true)},
        {"name", announcement("Salon 2", 2, "0123456789abcdef", true, true)},
    };
    int expected = 1;
    for (const auto& change : changes) {
        fixture.discovery.handlePacket(hostA, change.packet);
        EXPECT_EQ(fixture.notifications, ++expected) << change.name;
    }
}

TEST(RoomDiscoveryPackets, SettingTheDeviceClockNeitherDropsRoomsEarlyNorKeepsThemLate)
{
    // A step of 20 s is twice the lifetime of a room. At the first check the quiet room is 10 s
    // old, but by the wall clock it would seem 30 s old after the forward step and -10 s after the
    // backward one, so ages taken from that clock would fail one way or the other.
    for (const Millis step : {Millis{-20'000}, Millis{20'000}}) {
        SCOPED_TRACE(step);
        DiscoveryFixture fixture;
        fixture.discovery.handlePacket(hostA, announcement("Quiet", 0, "q"));
        fixture.scheduler.advance(1000);
        fixture.scheduler.stepWallClock(step);
        fixture.scheduler.advance(9000);
        fixture.discovery.handlePacket(hostB, announcement("Busy", 0, "b"));
        EXPECT_EQ(fixture.rooms().size(), 2u) << "the quiet room was heard 10 s ago";
        // 1000 + 9000 + 1 = 10001 ms since the quiet room was heard, the first millisecond past
        // its lifetime.
        fixture.scheduler.advance(1);
        fixture.discovery.handlePacket(hostB, announcement("Busy", 0, "b"));
        EXPECT_EQ(fixture.rooms().size(), 1u);
    }
}

TEST(RoomDiscoveryPackets, RoomsExpireTenSecondsAfterTheyWereLastHeard)
{
    DiscoveryFixture fixture;
    fixture.discovery.handlePacket(hostA, announcement("Quiet", 0, "q"));
    fixture.scheduler.advance(5000);
    fixture.discovery.handlePacket(hostB, announcement("Busy", 0, "b"));
    ASSERT_EQ(fixture.rooms().size(), 2u);

    // Another packet publishes: exactly 10 s after it was heard the quiet room is still listed.
    fixture.scheduler.advance(5000);
    fixture.discovery.handlePacket(hostB, announcement("Busy", 0, "b"));
    EXPECT_EQ(fixture.rooms().size(), 2u);

    fixture.scheduler.advance(1);
    fixture.discovery.handlePacket(hostB, announcement("Busy", 0, "b"));
    ASSERT_EQ(fixture.rooms().size(), 1u);
    EXPECT_EQ(fixture.rooms()[0].name, "Busy");
    // One for Quiet, one for Busy and one for the removal of Quiet; the repeated Busy packets add
    // none.
    EXPECT_EQ(fixture.notifications, 3);

    // Hearing a room again keeps it alive.
    fixture.scheduler.advance(9000);
    fixture.discovery.handlePacket(hostB, announcement("Busy", 0, "b"));
    fixture.scheduler.advance(9000);
    fixture.discovery.handlePacket(ip("192.168.1.40"), announcement("Third", 0, "t"));
    // Busy was heard 9 s before this packet but also 18 s before it. Without the refresh in
    // between it would have expired and only Third would be left.
    EXPECT_EQ(fixture.rooms().size(), 2u);
}

TEST(RoomBeaconFacts, NoAnnouncementWhileStopped)
{
    ManualScheduler scheduler;
    RoomBeacon beacon(scheduler);
    EXPECT_FALSE(beacon.isRunning());
    EXPECT_FALSE(beacon.info().has_value());
    // A name set while stopped is not kept for later.
    beacon.setName("ignored while stopped");
    EXPECT_FALSE(beacon.name().has_value());
    beacon.announce(); // nothing to send, nothing opened
    // No timer may be left waiting in the scheduler after an announce on a stopped beacon.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST(RoomDiscoveryPackets, AFloodOfNewIdsStaysBounded)
{
    DiscoveryFixture fixture;
    // Virtual time does not move in this test, so no room expires and only the limits keep the
    // list short.
    fixture.discovery.handlePacket(hostA, announcement("Real", 3, "real"));
    // One sender spoofing thousands of rooms on ever new ports and ids.
    for (int i = 0; i < 5000; ++i)
        fixture.discovery.handlePacket(
            hostB,
            RoomBeacon::announcement(false, "id" + std::to_string(i), "Fake", 0, 1000 + i, false).dump());
    // The sender's 5000 rooms are cut to its own share, and the 1 is the real room, which belongs
    // to another sender.
    EXPECT_EQ(fixture.rooms().size(), 1 + RoomDiscovery::maxRoomsPerSender);
    // Fake sorts before Real, so the real room is the last entry.
    EXPECT_EQ(fixture.rooms().back().name, "Real");

    // Many senders fill the list up to its ceiling, and the real room keeps its place.
    for (int i = 0; i < 500; ++i) {
        const Ipv4 sender = Ipv4::fromUint32(ip("10.0.0.0").toUint32() + static_cast<std::uint32_t>(i));
        fixture.discovery.handlePacket(sender, announcement("Fake", 0, "s" + std::to_string(i)));
    }
    EXPECT_EQ(fixture.rooms().size(), RoomDiscovery::maxRooms);
    // Hearing the real room again while the list is full must leave it listed.
    fixture.discovery.handlePacket(hostA, announcement("Real", 3, "real"));
    EXPECT_TRUE(std::any_of(fixture.rooms().begin(), fixture.rooms().end(),
                            [](const Room& r) { return r.name == "Real"; }));
}
