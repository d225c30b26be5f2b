#pragma once

#include <QApplication>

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

} // namespace zilofa::test
