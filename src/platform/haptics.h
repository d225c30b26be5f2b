#pragma once

namespace zilofa {

enum class Impact { light, medium, heavy };

// The device's vibration motor, as short impacts of three strengths.
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void impact(Impact strength) = 0;
};

// A computer has no vibration motor: impacts are dropped.
class DesktopHaptics final : public Haptics {
public:
    void impact(Impact) override {}
};

} // namespace zilofa
