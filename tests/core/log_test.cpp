/*
 * Checks that the parts of a log call become one line with its level, and where that line goes. A
 * ScopedLogSink replaces the current sink for as long as it lives, and an empty sink sends lines
 * to standard error.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/log.h"

using namespace zilofa;

namespace {

using Lines = std::vector<std::pair<LogLevel, std::string>>;

// The line is copied into a string because a string_view owns no text. The vector is held by
// reference, so it must outlive the sink.
LogSink recordingInto(Lines& lines)
{
    return [&lines](LogLevel level, std::string_view line) { lines.emplace_back(level, std::string(line)); };
}

} // namespace

TEST(Log, PartsAreJoinedIntoOneLineWithItsLevel)
{
    Lines lines;
    const ScopedLogSink sink(recordingInto(lines));
    logWarning("question bank unavailable: ", std::string("geo"), " (", 3, " tries)");
    logDebug("joined");
    EXPECT_EQ(lines, (Lines{{LogLevel::warning, "question bank unavailable: geo (3 tries)"},
                            {LogLevel::debug, "joined"}}));
}

TEST(Log, AScopedSinkPutsBackTheOneItReplaced)
{
    Lines outer;
    Lines inner;
    const ScopedLogSink outerSink(recordingInto(outer));
    {
        // Scoped sinks nest: while this one lives the outer sink hears nothing, and its end brings
        // the outer one back.
        const ScopedLogSink innerSink(recordingInto(inner));
        logDebug("one");
    }
    logDebug("two");
    EXPECT_EQ(inner, (Lines{{LogLevel::debug, "one"}}));
    EXPECT_EQ(outer, (Lines{{LogLevel::debug, "two"}}));
}

TEST(Log, WithNoSinkLinesGoToStandardError)
{
    const ScopedLogSink none{LogSink()};
    ::testing::internal::CaptureStderr();
    // A debug line is printed bare and a warning gets a prefix; each ends with a newline.
    logDebug("sync failed: ", "timeout");
    logWarning("delete failed");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "sync failed: timeout\nwarning: delete failed\n");
}
