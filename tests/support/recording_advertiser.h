/*
 * Stands in for a room advertiser in tests: the calls a host makes are counted or stored in plain
 * fields, and the getters read them back without anything being announced.
 */
#pragma once

#include <optional>
#include <string>

#include "network/room_advertiser.h"

namespace zilofa::fixtures {

// An advertiser that only remembers what the host told it, and can be told to fail its next starts.
class RecordingAdvertiser final : public RoomAdvertiser {
public:
    std::optional<SocketError> start(int port, const std::string& name) override
    {
        ++starts;
        if (failure) return failure;
        // Starting again while running succeeds and adds to starts, but the first port and name
        // stay.
        if (!m_running) {
            m_running = true;
            m_port = port;
            m_name = name;
        }
        return std::nullopt;
    }
    void stop() override
    {
        ++stops;
        m_running = false;
        // Only the name is cleared here; the port and the facts keep their last values after a
        // stop.
        m_name.reset();
    }
    bool isRunning() const override { return m_running; }
    void setName(const std::string& name) override
    {
        if (m_running) m_name = name;
    }
    void setFacts(int players, bool started, bool bigScreen) override
    {
        m_players = players;
        m_started = started;
        m_bigScreen = bigScreen;
    }

    const std::optional<std::string>& name() const { return m_name; }
    int port() const { return m_port; }
    int players() const { return m_players; }
    bool started() const { return m_started; }
    bool bigScreen() const { return m_bigScreen; }

    // Stays in force until the test resets it, so one setting fails every start until then.
    std::optional<SocketError> failure;
    int starts = 0;
    int stops = 0;

private:
    bool m_running = false;
    std::optional<std::string> m_name;
    int m_port = 0;
    int m_players = 0;
    bool m_started = false;
    bool m_bigScreen = false;
};

} // namespace zilofa::fixtures
