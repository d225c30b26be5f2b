#include "display/frame_log.h"

#include <QByteArray>

namespace zilofa {

namespace {
std::unique_ptr<FrameLog>& installed()
{
    static std::unique_ptr<FrameLog> log;
    return log;
}

QByteArray millis(double value) { return QByteArray::number(value, 'f', 3); }
} // namespace

FrameStats& FrameStats::instance()
{
    static FrameStats stats;
    return stats;
}

void FrameStats::add(const FrameTiming& timing)
{
    m_recent.push_back(timing);
    if (m_recent.size() > kKept) m_recent.pop_front();
    ++m_count;
    if (FrameLog* log = FrameLog::current()) log->frame(timing);
}

std::unique_ptr<FrameLog> FrameLog::fromEnvironment()
{
    const QString path = qEnvironmentVariable("DISPLAY_FRAMES");
    if (path.isEmpty()) return nullptr;
    auto log = std::make_unique<FrameLog>(path);
    // The log is a tuning aid: a path that cannot be written simply means no log.
    if (!log->isOpen()) return nullptr;
    return log;
}

FrameLog* FrameLog::current() { return installed().get(); }

void FrameLog::install(std::unique_ptr<FrameLog> log) { installed() = std::move(log); }

FrameLog::FrameLog(const QString& path)
    : m_file(path)
{
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) m_clock.start();
}

void FrameLog::phase(const QString& text)
{
    if (!isOpen() || text == m_lastPhase) return;
    m_lastPhase = text;
    m_file.write("# " + QByteArray::number(m_clock.elapsed()) + ' ' + text.toUtf8() + '\n');
    m_file.flush();
}

void FrameLog::frame(const FrameTiming& timing)
{
    if (!isOpen()) return;
    m_file.write(QByteArray::number(m_clock.elapsed()) + ' ' + millis(timing.build) + ' ' + millis(timing.raster) + ' '
                 + millis(timing.total) + '\n');
    // Written out at once, so the log is whole up to the last frame whenever the program ends.
    m_file.flush();
}

} // namespace zilofa
