// The main of every test program. Log lines written during a test are held back and shown only when
// the test fails: a passing run stays quiet, and a failing one still shows what went wrong around it.

#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/log.h"

namespace {

class HeldLog : public ::testing::EmptyTestEventListener {
public:
    void write(zilofa::LogLevel level, std::string_view line)
    {
        {
            const std::lock_guard lock(m_lock);
            if (m_holding) {
                m_lines.emplace_back(level, std::string(line));
                return;
            }
        }
        zilofa::logToStderr(level, line);
    }

private:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        const std::lock_guard lock(m_lock);
        m_lines.clear();
        m_holding = true;
    }

    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        std::vector<std::pair<zilofa::LogLevel, std::string>> lines;
        {
            const std::lock_guard lock(m_lock);
            m_holding = false;
            lines = std::exchange(m_lines, {});
        }
        if (!test.result()->Failed()) return;
        for (const auto& [level, line] : lines) zilofa::logToStderr(level, line);
    }

    std::mutex m_lock;
    bool m_holding = false;
    std::vector<std::pair<zilofa::LogLevel, std::string>> m_lines;
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    auto* held = new HeldLog; // the listener list owns it
    ::testing::UnitTest::GetInstance()->listeners().Append(held);
    zilofa::setLogSink([held](zilofa::LogLevel level, std::string_view line) { held->write(level, line); });
    const int result = RUN_ALL_TESTS();
    zilofa::setLogSink({});
    return result;
}
