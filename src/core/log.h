#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace zilofa {

// Diagnostics for whoever develops or supports the program, in English; users never see them. A
// debug line notes what happened; a warning says something failed and was swallowed so that the
// session goes on ("question bank unavailable: …"). Lines go to standard error unless a sink is set.
enum class LogLevel { debug, warning };

using LogSink = std::function<void(LogLevel level, std::string_view line)>;

// Sends every later line to `sink`, or to standard error when it is empty; returns the sink it
// replaces. Tests use it to keep their output quiet or to see what was logged.
LogSink setLogSink(LogSink sink);

// The default sink: one line on standard error, warnings marked as such.
void logToStderr(LogLevel level, std::string_view line);

// Sets a sink for as long as it lives, then puts back the one it replaced.
class ScopedLogSink {
public:
    explicit ScopedLogSink(LogSink sink)
        : m_previous(setLogSink(std::move(sink)))
    {}
    ~ScopedLogSink() { setLogSink(std::move(m_previous)); }
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

private:
    LogSink m_previous;
};

void writeLog(LogLevel level, std::string_view line);

namespace detail {

template <typename... Parts>
std::string logLine(const Parts&... parts)
{
    std::ostringstream line;
    (line << ... << parts);
    return line.str();
}

} // namespace detail

// The parts are written one after another, as a stream would: logWarning("sync failed: ", e.what()).
template <typename... Parts>
void logDebug(const Parts&... parts)
{
    writeLog(LogLevel::debug, detail::logLine(parts...));
}

template <typename... Parts>
void logWarning(const Parts&... parts)
{
    writeLog(LogLevel::warning, detail::logLine(parts...));
}

} // namespace zilofa
