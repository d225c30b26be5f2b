#pragma once

#include <QApplication>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/manual_scheduler.h"

namespace zilofa::test {

// One application for the whole test program, with the kit's theme and fonts installed.
QApplication& uiApp();

// Runs the kit's frames and timers on virtual time for the length of a test.
class UiTest : public ::testing::Test {
protected:
    UiTest();
    ~UiTest() override;

    // Advances virtual time in frame steps, letting Qt deliver what each step posts.
    void advance(Millis ms);

    ManualScheduler clock;
};

// Collects what Qt reports (warnings and worse) while it exists, so a test can assert Qt had nothing
// to say about what it drew.
class QtWarningTrap {
public:
    QtWarningTrap();
    ~QtWarningTrap();
    QtWarningTrap(const QtWarningTrap&) = delete;
    QtWarningTrap& operator=(const QtWarningTrap&) = delete;
    const std::vector<std::string>& messages() const { return m_messages; }

private:
    std::vector<std::string> m_messages;
    QtMessageHandler m_previous = nullptr;
};

} // namespace zilofa::test
