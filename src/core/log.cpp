#include "core/log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace zilofa {

namespace {

// A line may be logged from any thread (scenes paint on a pool thread), so the sink is swapped under a
// lock; it is called outside the lock, so a sink may itself log or replace the sink.
std::mutex sinkLock;
LogSink currentSink;

} // namespace

LogSink setLogSink(LogSink sink)
{
    const std::lock_guard lock(sinkLock);
    return std::exchange(currentSink, std::move(sink));
}

void logToStderr(LogLevel level, std::string_view line)
{
    // One write per line keeps lines from different threads whole.
    std::string text = level == LogLevel::warning ? "warning: " : "";
    text.append(line);
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void writeLog(LogLevel level, std::string_view line)
{
    LogSink sink;
    {
        const std::lock_guard lock(sinkLock);
        sink = currentSink;
    }
    if (sink)
        sink(level, line);
    else
        logToStderr(level, line);
}

} // namespace zilofa
