#pragma once

#include <QTimer>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "display/button_input.h"

namespace zilofa {

// SDL's names for a game controller's buttons and axes in the names our bindings store ("a",
// "dpadLeft", "leftShoulder", "leftThumbstickX" ...); none for names we do not know.
std::optional<std::string> padButtonName(std::string_view sdlName);
std::optional<std::string> padAxisName(std::string_view sdlName);
// An axis position from SDL's range (-32768..32767) to -1..1.
double padAxisValue(int raw);

// Gamepads through SDL's game-controller layer, whose mapping database knows the common pads. The
// events are polled on the event loop without waiting; pads plugged in or out while the program
// runs are opened and closed as SDL reports them. A pad's identifier is its model's GUID and its
// place among pads of that model, so a stored binding finds the same pad on the next run.
class SdlGamepads final : public QObject, public GamepadSource {
    Q_OBJECT
public:
    explicit SdlGamepads(QObject* parent = nullptr);
    ~SdlGamepads() override;

    // False when SDL's game-controller layer could not start; the keyboard still works.
    bool isAvailable() const { return m_available; }
    void setListener(std::function<void(const GamepadEvent&)> listener) override { m_listener = std::move(listener); }
    std::size_t openPads() const { return m_pads.size(); }

private:
    void poll();
    void opened(int deviceIndex);
    void closed(int instanceId);
    void emitEvent(GamepadEvent event);

    struct Pad;
    bool m_available = false;
    std::function<void(const GamepadEvent&)> m_listener;
    std::map<int, std::unique_ptr<Pad>> m_pads; // by SDL instance id
    QTimer m_poll;
};

} // namespace zilofa
