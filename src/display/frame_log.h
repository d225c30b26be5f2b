#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <deque>
#include <memory>

namespace zilofa {

// One painted television frame: milliseconds spent preparing it (the clocks' tick and the layout),
// painting it, and from the tick that asked for it to the end of its painting.
struct FrameTiming {
    double build = 0;
    double raster = 0;
    double total = 0;
};

// The last frames' timings, for the performance overlay and the frame log. Fed by every television
// canvas as it paints.
class FrameStats {
public:
    static constexpr std::size_t kKept = 120;
    static FrameStats& instance();
    void add(const FrameTiming& timing);
    const std::deque<FrameTiming>& recent() const { return m_recent; }
    std::size_t count() const { return m_count; }

private:
    std::deque<FrameTiming> m_recent;
    std::size_t m_count = 0;
};

// A file of frame timings for tuning, written when DISPLAY_FRAMES names a file: one line per frame
// ("elapsed build raster total", milliseconds) and a "# elapsed phase" line whenever the game's phase
// changes.
class FrameLog {
public:
    static std::unique_ptr<FrameLog> fromEnvironment();
    // The process's log, or none when logging is off.
    static FrameLog* current();
    static void install(std::unique_ptr<FrameLog> log);

    explicit FrameLog(const QString& path);
    bool isOpen() const { return m_file.isOpen(); }
    void phase(const QString& text);
    void frame(const FrameTiming& timing);

private:
    QFile m_file;
    QElapsedTimer m_clock;
    QString m_lastPhase;
};

} // namespace zilofa
