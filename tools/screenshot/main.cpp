// Renders one shot of the registry to a PNG, offscreen:
//
//   QT_QPA_PLATFORM=offscreen zilofa_shot NAME [--size WxH] [--scale S] [--t SECONDS] [--out FILE]
//   zilofa_shot --list
//
// Widget shots are shown in a window of the size (in design units), then the kit's clock runs t
// seconds of virtual time so entrances settle; painter shots are called with t directly. The picture
// is (size x scale) pixels.

#include <QApplication>
#include <QCommandLineParser>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cstdio>

#include "core/manual_scheduler.h"
#include "program/every_shot.h"
#include "ui/motion/frame_ticker.h"
#include "ui/shot_registry.h"
#include "ui/theme.h"

using namespace zilofa;

namespace {

QSize parseSize(const QString& text, QSize fallback)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2) return fallback;
    bool okW = false;
    bool okH = false;
    const int w = parts[0].toInt(&okW);
    const int h = parts[1].toInt(&okH);
    return okW && okH && w > 0 && h > 0 ? QSize(w, h) : fallback;
}

} // namespace

int main(int argc, char** argv)
{
    // Shots never need a screen; render offscreen unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installTheme(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Draws a kit component, motion piece, screen or scene to a PNG."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("name"), QStringLiteral("The shot to draw."));
    const QCommandLineOption list(QStringLiteral("list"), QStringLiteral("Lists the shots."));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Size in design units, WxH."),
                                  QStringLiteral("WxH"));
    const QCommandLineOption scale(QStringLiteral("scale"), QStringLiteral("Pixels per unit."),
                                   QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption time(QStringLiteral("t"), QStringLiteral("Time in seconds."),
                                  QStringLiteral("SECONDS"), QStringLiteral("2"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Output file."),
                                 QStringLiteral("FILE"));
    parser.addOptions({list, size, scale, time, out});
    parser.process(app);

    ShotRegistry& registry = ShotRegistry::instance();
    registerEveryShot(registry);
    if (parser.isSet(list)) {
        for (const auto& [name, shot] : registry.shots())
            std::printf("%-16s %s\n", qPrintable(name), qPrintable(shot.description));
        return 0;
    }
    if (parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "name one shot (see --list)\n");
        return 2;
    }
    const QString name = parser.positionalArguments().front();
    const Shot* shot = registry.find(name);
    if (!shot) {
        std::fprintf(stderr, "no shot named %s (see --list)\n", qPrintable(name));
        return 2;
    }
    const QSize canvas =
        parser.isSet(size) ? parseSize(parser.value(size), shot->defaultSize) : shot->defaultSize;
    const double pixelsPerUnit = std::max(0.1, parser.value(scale).toDouble());
    const double t = std::max(0.0, parser.value(time).toDouble());
    const QString file = parser.isSet(out) ? parser.value(out) : name + QStringLiteral(".png");

    QImage image((QSizeF(canvas) * pixelsPerUnit).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelsPerUnit);
    image.fill(QColor(kit::night));

    ManualScheduler clock;
    setUiScheduler(&clock);
    if (shot->paint) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        shot->paint(painter, QSizeF(canvas), t);
    } else {
        QWidget* widget = shot->widget(t);
        widget->setLayoutDirection(Qt::RightToLeft);
        widget->resize(canvas);
        widget->show();
        QApplication::processEvents();
        // Run the kit's clock in frame steps so each frame's follow-up work happens in order.
        const Millis total = static_cast<Millis>(t * 1000);
        for (Millis at = 0; at < total; at += kFramePeriodMs) {
            clock.advance(std::min<Millis>(kFramePeriodMs, total - at));
            QApplication::processEvents();
        }
        QApplication::processEvents();
        widget->render(&image);
        delete widget;
    }
    setUiScheduler(nullptr);
    if (!image.save(file)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(file));
        return 1;
    }
    std::printf("%s\n", qPrintable(file));
    return 0;
}
