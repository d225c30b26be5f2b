#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/scheduler.h"
#include "network/ipv4.h"
#include "network/room.h"

namespace zilofa {

class RoomAsk;

// One pass of HTTP room probes over a list of hosts: GET "/zilo-room" on each, a fixed number of asks
// at once, each taking the last address still waiting. A 200 answer with a body of at most 512 bytes is
// handed to `onBody`; every other outcome (refused, timed out, another status, a longer body) is
// silent. Destroying the sweep abandons the asks in flight.
class RoomSweep {
public:
    struct Settings {
        int port = gameServerPort;
        int workers = 48;
        Millis connectTimeout = 700;
        Millis stepTimeout = 900; // for the answer's head, then between pieces of its body
        std::size_t maxBody = maxRoomPacketBytes;
    };
    using BodyHandler = std::function<void(const Ipv4& host, const std::string& body)>;

    RoomSweep(Scheduler& scheduler, std::vector<Ipv4> hosts, Settings settings, BodyHandler onBody,
              std::function<void()> onFinished);
    RoomSweep(const RoomSweep&) = delete;
    RoomSweep& operator=(const RoomSweep&) = delete;
    ~RoomSweep();

    // Starts the first asks. `onFinished` is called once every host was asked, possibly from here.
    void start();
    bool isFinished() const { return m_started && m_pending.empty() && m_active.empty(); }

private:
    void startNext();
    void askDone(RoomAsk* ask, const std::optional<std::string>& body);
    void reportIfFinished();

    Scheduler& m_scheduler;
    std::vector<Ipv4> m_pending;
    Settings m_settings;
    BodyHandler m_onBody;
    std::function<void()> m_onFinished;
    std::vector<RoomAsk*> m_active; // deleted on the event loop, since an ask ends inside its own signals
    bool m_started = false;
    bool m_reported = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace zilofa
