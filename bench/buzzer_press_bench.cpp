// Press to pixel on the phone's face-off buzzer: from the touch-down (a QTest mouse press on the real
// widget in a 430x932 window) to the end of the first frame painted with the face down. 200 presses,
// each on a fresh buzzer that has been on screen for a few frames. Prints the median, the 99th
// percentile and the longest, in milliseconds; the goal is within one frame (under 16 ms).
// Run with QT_QPA_PLATFORM=offscreen.

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include "ui/player/player_buzzer_screen.h"
#include "ui/theme.h"

using namespace zilofa;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installTheme(app);

    constexpr int kPresses = 200;
    std::vector<double> ms;
    ms.reserve(kPresses);
    int buzzes = 0;
    for (int i = 0; i < kPresses; ++i) {
        QWidget window;
        window.resize(430, 932);
        auto* buzzer = new FullScreenBuzzer([&] { ++buzzes; }, nullptr, &window);
        buzzer->setGeometry(window.rect());
        buzzer->setValues(true, false, false);
        window.show();
        // A few frames of the ready buzzer first, as a player waits for the question.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 40) QApplication::processEvents(QEventLoop::AllEvents, 5);

        std::optional<std::chrono::steady_clock::time_point> pressedFrame;
        buzzer->setOnPainted([&](bool pressed) {
            if (pressed && !pressedFrame) pressedFrame = std::chrono::steady_clock::now();
        });
        const auto start = std::chrono::steady_clock::now();
        QTest::mousePress(buzzer, Qt::LeftButton, {}, buzzer->rect().center());
        QElapsedTimer limit;
        limit.start();
        while (!pressedFrame && limit.elapsed() < 1000) QApplication::processEvents(QEventLoop::AllEvents);
        if (!pressedFrame) {
            std::fprintf(stderr, "press %d: no pressed frame within a second\n", i);
            return 1;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(*pressedFrame - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("buzzer press to pressed frame, %d presses (%d buzzes sent)\n", kPresses, buzzes);
    std::printf("  median %.2f ms   p99 %.2f ms   max %.2f ms   (goal: under 16 ms)\n", ms[ms.size() / 2],
                ms[static_cast<std::size_t>(0.99 * static_cast<double>(ms.size() - 1))], ms.back());
    return 0;
}
