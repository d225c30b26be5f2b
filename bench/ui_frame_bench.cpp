// Times the drawing of one 1920x1080 television frame of the stress picture on the raster painter:
// 300 frames at t moving 1/60 s each, after a warm-up frame that fills the outline and tile caches.
// Frames are painted the way the television's scenes paint them, through paintOnOneThread (the
// hand-over included); the figures of painting on the calling thread, with Qt's split fills, follow
// for comparison. Prints the median and the 99th percentile of the whole frame, then of each layer.
// Then the busiest board and lobby pages of the phone screens, at phone size and at 1920x1080: the
// board with eight answers flipping open, the strike flash and the bobbing timer; the lobby with 24
// tags and one of them being dragged. Each of their frames moves the kit's clock one frame on and lets
// the page's window repaint what its widgets invalidated (the window frame: what a frame costs on
// screen), then paints the whole page once more into a picture (the whole page: every widget at
// once, as after a resize). The pages at 1920x1080 are a 1280x720 window at a pixel ratio of 1.5, run
// in a second process of this program with QT_SCALE_FACTOR=1.5.
// Then every show scene at its busiest moment: 300 frames cycling through the half second in which
// most moves at once (after one warm-up frame there), and each scene played once through at 60
// frames a second from a cold avatar cache, with its slowest frame; `--scenes [part of a name]` stops
// after them; `--pages` runs only the phone screens' pages.
// Run with QT_QPA_PLATFORM=offscreen.

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/manual_scheduler.h"
#include "platform/memory_tuning.h"
#include "ui/components/board_widgets.h"
#include "ui/components/component_samples.h"
#include "ui/components/lobby_widgets.h"
#include "ui/motion/frame_ticker.h"
#include "avatar/avatar_render.h"
#include "ui/motion/show_motion.h"
#include "ui/show/final_result.h"
#include "ui/show/one_thread_paint.h"
#include "ui/show/round_multiplier.h"
#include "ui/show/round_result.h"
#include "ui/show/scene_samples.h"
#include "ui/show/stress_picture.h"
#include "ui/show/versus_clash.h"
#include "ui/theme.h"

namespace {

constexpr int kFrames = 300;

struct Figures {
    double median;
    double p99;
};

enum class Route { oneThread, callingThread };

Figures figuresOf(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[static_cast<std::size_t>(0.99 * static_cast<double>(ms.size() - 1))]};
}

// Times 300 frames of `once(t)` after one warm-up frame.
Figures measure(const std::function<void(double)>& once)
{
    once(0);
    std::vector<double> ms;
    ms.reserve(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        once(i / 60.0);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return figuresOf(std::move(ms));
}

struct PageFigures {
    Figures window; // the frame as the window repaints it
    Figures whole;  // the whole page painted at once
};

// A page of widgets at a size (in design units) in a window of pixel ratio `scale`, one frame at a
// time: the kit's clock moves on a frame and the loop delivers what that posts, which repaints the
// window where it changed; then the whole page is painted into a picture.
PageFigures measurePage(QWidget& page, QSize size, double scale, zilofa::ManualScheduler& clock,
                        const std::function<void(int frame)>& beforeFrame)
{
    page.setLayoutDirection(Qt::RightToLeft);
    page.resize(size);
    page.show();
    QApplication::processEvents();
    QImage image((QSizeF(size) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    const auto frame = [&](int n) {
        beforeFrame(n);
        clock.advance(zilofa::kFramePeriodMs);
        QApplication::processEvents();
    };
    frame(0);
    page.render(&image);
    std::vector<double> window;
    std::vector<double> whole;
    for (int i = 1; i <= kFrames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        frame(i);
        const auto repainted = std::chrono::steady_clock::now();
        page.render(&image);
        const auto end = std::chrono::steady_clock::now();
        window.push_back(std::chrono::duration<double, std::milli>(repainted - start).count());
        whole.push_back(std::chrono::duration<double, std::milli>(end - repainted).count());
    }
    return {figuresOf(window), figuresOf(whole)};
}

void pageFigures(const char* what, const PageFigures& figures)
{
    std::printf("%s, %d frames: window frame median %.2f ms, p99 %.2f ms; whole page median %.2f ms, "
                "p99 %.2f ms\n",
                what, kFrames, figures.window.median, figures.window.p99, figures.whole.median,
                figures.whole.p99);
}

// The page sizes of this process: the phone's at a pixel ratio of 1, the television's at 1.5.
struct PageSize {
    QSize size;
    double scale;
    const char* board;
    const char* lobby;
};

PageSize pageSize(bool television)
{
    return television ? PageSize{QSize(1280, 720), 1.5, "busiest board 1920x1080", "busiest lobby 1920x1080"}
                      : PageSize{QSize(430, 932), 1.0, "busiest board 430x932", "busiest lobby 430x932"};
}

// The board: every 90 frames the question starts closed, and on the next frame all eight answers are
// revealed at once (they flip open one after another for 1.3 s) together with a strike (the flash
// plays for 1.2 s); the timer shows 3 running seconds, so it bobs throughout.
void boardPages(zilofa::ManualScheduler& clock, const PageSize& at)
{
    using namespace zilofa;
    SampleGameOptions options;
    options.question = shot_samples::kLongestQuestion;
    options.answers = shot_samples::kLongestAnswers;
    options.answerSecondsLeft = 3;
    {
        const auto [size, scale, name, lobbyName] = at;
        GameState state = sampleGame(options);
        SampleBoardPage page(state, RowViewer::player, std::string("p2"));
        int round = 0;
        const PageFigures figures = measurePage(page, size, scale, clock, [&](int frame) {
            if (frame % 90 == 0) {
                state.questions[0].id = "q" + std::to_string(++round);
                for (Answer& answer : state.questions[0].answers) answer.revealed = false;
                page.setState(state);
            } else if (frame % 90 == 1) {
                for (Answer& answer : state.questions[0].answers) answer.revealed = true;
                state.strikes = (state.strikes + 1) % 4;
                ++state.wrongTicks;
                page.setState(state);
            }
        });
        pageFigures(name, figures);
    }
}

// The lobby: 12 players a team, team 1's second tag picked up and carried back and forth over the tags
// of its line and the next, so the order keeps changing under it.
void lobbyPages(zilofa::ManualScheduler& clock, const PageSize& at)
{
    using namespace zilofa;
    SampleGameOptions options;
    options.playersPerTeam = 12;
    options.matchStarted = false;
    const GameState state = sampleGame(options);
    {
        const auto [size, scale, boardName, name] = at;
        std::unique_ptr<QWidget> page(sampleLobbyPage(state, SampleLobbyKind::host, "http://192.168.1.20:47215/"));
        page->setLayoutDirection(Qt::RightToLeft);
        page->resize(size);
        page->show();
        QApplication::processEvents();
        TagWrap* wrap = page->findChild<TeamPanel*>(QStringLiteral("team-team1"))->wrap();
        QWidget* from = wrap->slotOf("p2");
        const QPointF grab(from->width() * 0.4, from->height() / 2.0);
        wrap->beginDrag("p2", from->mapToGlobal(grab), grab);
        const std::vector<std::string> stops{"p4", "p5", "p1", "p3"};
        const PageFigures figures = measurePage(*page, size, scale, clock, [&](int frame) {
            QWidget* over = wrap->slotOf(stops[static_cast<std::size_t>(frame / 8) % stops.size()]);
            const double step = (frame % 8) * 3.0;
            wrap->moveDrag(over->mapToGlobal(QPointF(over->width() / 2.0 + step, over->height() / 2.0)));
        });
        wrap->cancelDrag();
        pageFigures(name, figures);
    }
}

// A scene of the show, painted in a box at its time t.
struct SceneCase {
    const char* name;
    double busyFrom; // the start of its busiest half second
    double length;   // of the whole scene
    std::function<void(QPainter&, const QRectF&, double)> paint;
};

std::vector<SceneCase> sceneCases()
{
    using namespace zilofa;
    using namespace zilofa::scene_samples;
    const RoundMultiplierInputs multiplier{6, 3, true};
    const VersusInputs clash = versus(VersusSample::longNames);
    const RoundResultData result = roundResult(ResultSample::bigTeams);
    const FinalResultData ending = finalResult(FinalSample::longNames);
    const auto endingAt = [ending](QPainter& p, const QRectF& box, double t) {
        paintFinalResult(p, box, ending, finalMomentAt(ending, t));
    };
    const double stars = kFinalSplitSeconds;
    const double summary = kFinalSplitSeconds + 2 * kFinalStarSeconds;
    return {
        {"multiplier reveal, the landing", 2.2, kRoundMultiplierSeconds,
         [multiplier](QPainter& p, const QRectF& box, double t) { paintRoundMultiplier(p, box, t, multiplier); }},
        {"versus clash, the slam", 1.0, kVersusClashSeconds,
         [clash](QPainter& p, const QRectF& box, double t) { paintVersusClash(p, box, t, clash); }},
        {"round result 5 v 8, the reactions", 3.0, kRoundResultSeconds,
         [result](QPainter& p, const QRectF& box, double t) { paintRoundResult(p, box, t, result); }},
        {"final result, the split's banner", 3.0, kFinalSplitSeconds, endingAt},
        {"final result, a star card", stars + 0.3, summary, endingAt},
        {"final result, the summary", summary + 0.5, summary + 3, endingAt},
    };
}

} // namespace

// The phone screens' busiest pages, on the kit's clock: at phone size here, then at 1920x1080 in a
// second process whose windows have a pixel ratio of 1.5 (unless this is that process).
int pages(QApplication& app, bool television)
{
    zilofa::installTheme(app);
    zilofa::ManualScheduler clock;
    zilofa::setUiScheduler(&clock);
    boardPages(clock, pageSize(television));
    lobbyPages(clock, pageSize(television));
    zilofa::setUiScheduler(nullptr);
    std::fflush(stdout);
    if (television) return 0;
    QProcess tv;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.5"));
    tv.setProcessEnvironment(environment);
    tv.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    tv.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--pages-tv")});
    tv.waitForFinished(-1);
    return tv.exitCode();
}

int main(int argc, char** argv)
{
    // The figures are for the raster painter; no screen is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The allocator set as the program sets it: it decides when a frame's pictures meet fresh pages.
    zilofa::returnLargeBlocksWhenFreed();
    QApplication app(argc, argv);
    if (!zilofa::loadFonts()) std::fprintf(stderr, "warning: bundled fonts not found\n");
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    const QSizeF size(1920, 1080);

    // One frame of a drawing on a route, painted into `frame`.
    const auto onRoute = [&](Route route, const std::function<void(QPainter&, double)>& draw) {
        return [&frame, route, draw](double t) {
            const auto paint = [&](QPainter& painter) {
                painter.setRenderHint(QPainter::Antialiasing);
                draw(painter, t);
            };
            if (route == Route::oneThread) {
                zilofa::paintOnOneThread(frame, paint);
            } else {
                QPainter painter(&frame);
                paint(painter);
            }
        };
    };

    const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (first == QStringLiteral("--pages") || first == QStringLiteral("--pages-tv"))
        return pages(app, first == QStringLiteral("--pages-tv"));

    // The show's scenes: each played once through from a cold avatar cache, then at its busiest.
    std::printf("show scenes 1920x1080, painted on one thread, %d frames each at the busiest:\n", kFrames);
    const QRectF canvas(QPointF(0, 0), size);
    const auto sceneFrame = [&](const SceneCase& scene, double t) {
        zilofa::paintOnOneThread(frame, [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            scene.paint(p, canvas, t);
        });
    };
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    for (const SceneCase& scene : sceneCases()) {
        if (!QString::fromLatin1(scene.name).contains(only)) continue;
        zilofa::AvatarCache::instance().clear();
        double slowest = 0;
        double slowestAt = 0;
        for (int i = 0; i / 60.0 <= scene.length; ++i) {
            const auto start = std::chrono::steady_clock::now();
            sceneFrame(scene, i / 60.0);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (ms > slowest) {
                slowest = ms;
                slowestAt = i / 60.0;
            }
        }
        // measure() runs t over five seconds: cycle through the busiest half second.
        const Figures busy = measure([&](double t) { sceneFrame(scene, scene.busyFrom + std::fmod(t, 0.5)); });
        std::printf("  %-36s median %.2f ms, p99 %.2f ms; played through cold, slowest %.2f ms at %.2f s\n",
                    scene.name, busy.median, busy.p99, slowest, slowestAt);
    }
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--scenes")) return 0;

    for (const auto& [route, title] : {std::pair{Route::oneThread, "painted on one thread"},
                                       std::pair{Route::callingThread, "painted on the calling thread"}}) {
        const Figures whole =
            measure(onRoute(route, [&](QPainter& p, double t) { zilofa::paintStressFrame(p, size, t); }));
        std::printf("stress frame 1920x1080, %s, %d frames: median %.2f ms, p99 %.2f ms\n", title, kFrames,
                    whole.median, whole.p99);
        for (const zilofa::StressLayer& layer : zilofa::stressLayers()) {
            const Figures part =
                measure(onRoute(route, [&](QPainter& p, double t) { layer.paint(p, size, t); }));
            std::printf("  %-16s median %.2f ms, p99 %.2f ms\n", layer.name, part.median, part.p99);
        }
    }

    // The whole way a television scene reaches its window: the scene widget clears its frame image,
    // paints it on one thread and lays it over the window's picture.
    zilofa::ShowScene scene;
    scene.resize(1920, 1080);
    double sceneT = 0;
    scene.setScene(QStringLiteral("stress"), 3600, [&](QPainter& p, const QRectF& box, double) {
        zilofa::paintStressFrame(p, box.size(), sceneT);
    });
    const Figures widget = measure([&](double t) {
        sceneT = t;
        scene.render(&frame);
    });
    std::printf(
        "stress scene widget 1920x1080 into the window image, %d frames: median %.2f ms, p99 %.2f ms\n",
        kFrames, widget.median, widget.p99);

    return pages(app, false);
}
