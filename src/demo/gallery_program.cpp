/*
 * Runs the gallery either in a window or as a set of page pictures drawn onto one image.
 * runGalleryProgram reads the options, fills the shot registry if it is empty and then takes one
 * of two paths. With a sheet file, renderSheet steps through the pages on a manual clock. Without
 * one, the audio and haptics are built, lent to the gallery as its feedback, and the event loop
 * runs. In both paths the gallery lives in an inner block, so it is destroyed before the global
 * pointers set for it are cleared.
 */
#include "demo/gallery_program.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/manual_scheduler.h"
#include "demo/demo_gallery.h"
#include "feedback/game_feedback.h"
#include "platform/asset_store.h"
#include "platform/haptics.h"
#include "platform/qt_scheduler.h"
#include "platform/sdl_audio_out.h"
#include "ui/motion/frame_ticker.h"
#include "ui/shot_registry.h"
#include "ui/theme.h"

namespace zilofa {

namespace {

// Takes exactly two positive numbers around a lower-case x: "195x422" gives 195 by 422. toInt
// gives 0 for text that is no number, so "ax422" ends in the fallback just as "0x422" does.
QSize parseSize(const QString& text, QSize fallback)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2) return fallback;
    const int w = parts[0].toInt();
    const int h = parts[1].toInt();
    return w > 0 && h > 0 ? QSize(w, h) : fallback;
}

// Every page rendered at the phone's size onto one sheet, `columns` a row, each scaled to `thumb`,
// with the page's bar label under it.
int renderSheet(const QString& file, int columns, QSize thumb, std::vector<int> only)
{
    // The manual clock goes in before the gallery is built and must outlive it, so that what runs
    // on the UI scheduler moves only when the loop below advances it.
    ManualScheduler clock;
    setUiScheduler(&clock);
    const QSize page(390, 844);
    int count = 0;
    QImage sheet;
    {
        DemoGallery gallery(ShotRegistry::instance());
        // An empty list stands for all pages, so it is filled before the range check.
        if (only.empty())
            for (int i = 0; i < gallery.pageCount(); ++i) only.push_back(i);
        // Indices count from 0 here. A page given as 0, or as text that is no number, arrives as
        // -1 and is dropped.
        std::erase_if(only, [&](int i) { return i < 0 || i >= gallery.pageCount(); });
        count = static_cast<int>(only.size());
        // Rounds up so that a part-filled last row gets its space: 23 pages in 10 columns give (23
        // + 9) / 10 = 3 rows. The caller keeps columns at 1 or more, which this division needs.
        const int rows = (count + columns - 1) / columns;
        const int caption = 28;
        sheet = QImage(columns * thumb.width(), rows * (thumb.height() + caption),
                       QImage::Format_ARGB32_Premultiplied);
        sheet.fill(QColor(0xFF, 0xFF, 0xFF));
        gallery.setLayoutDirection(Qt::RightToLeft);
        gallery.resize(page);
        gallery.show();
        QPainter painter(&sheet);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (int i = 0; i < count; ++i) {
            const int pageIndex = only[static_cast<std::size_t>(i)];
            gallery.showPage(pageIndex);
            QApplication::processEvents();
            // Plays about one second of the page's motion before the picture is taken. Events are
            // handled after each frame's step, so that updates posted by one step are done before
            // the next.
            for (Millis at = 0; at < 1000; at += kFramePeriodMs) {
                clock.advance(kFramePeriodMs);
                QApplication::processEvents();
            }
            QImage shot(page, QImage::Format_ARGB32_Premultiplied);
            shot.fill(QColor(kit::night));
            gallery.render(&shot);
            // Row and column follow from the position in the list, not from the page number. With
            // 10 columns and a 195x422 thumb, i = 12 lands in column 2, row 1, at x = 390 and y =
            // 450, where 450 is the thumb plus its 28 pixel caption.
            const QRect cell((i % columns) * thumb.width(), (i / columns) * (thumb.height() + caption),
                             thumb.width(), thumb.height());
            painter.drawImage(cell, shot.scaled(thumb, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            painter.setPen(Qt::black);
            painter.setFont(kitFont(FontRole::body, 11, 700));
            // The caption counts pages from 1, so its number can be given back to --page or
            // --pages.
            painter.drawText(QRect(cell.left(), cell.bottom(), cell.width(), caption), Qt::AlignCenter,
                             QStringLiteral("%1 %2").arg(pageIndex + 1).arg(gallery.pageName(pageIndex)));
        }
    }
    // Widgets that were handed to deleteLater are destroyed now, while the manual clock is still
    // installed.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setUiScheduler(nullptr);
    if (!sheet.save(file)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(file));
        return 1;
    }
    std::printf("%s: %d pages\n", qPrintable(file), count);
    return 0;
}

} // namespace

int runGalleryProgram(QApplication& app, const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Pages through every screen and scene with sample data."));
    parser.addHelpOption();
    const QCommandLineOption pageOption(QStringLiteral("page"), QStringLiteral("Opens on page N."),
                                        QStringLiteral("N"));
    const QCommandLineOption sheetOption(QStringLiteral("sheet"), QStringLiteral("Renders a contact sheet."),
                                         QStringLiteral("FILE"));
    const QCommandLineOption columnsOption(QStringLiteral("columns"),
                                           QStringLiteral("Pages a row on the sheet."), QStringLiteral("C"),
                                           QStringLiteral("10"));
    const QCommandLineOption thumbOption(QStringLiteral("thumb"),
                                         QStringLiteral("Size of a page on the sheet."),
                                         QStringLiteral("WxH"), QStringLiteral("195x422"));
    const QCommandLineOption pagesOption(
        QStringLiteral("pages"), QStringLiteral("Only these pages on the sheet."), QStringLiteral("N,M,..."));
    parser.addOptions({pageOption, sheetOption, columnsOption, thumbOption, pagesOption});
    // Ends the process itself for --help and for an unknown option, so the code below sees only
    // options that parsed.
    parser.process(arguments);

    ShotRegistry& registry = ShotRegistry::instance();
    // The registry is shared by the whole process, so the shots are added only when nobody has
    // done so yet.
    if (registry.shots().empty()) registerAllShots(registry);

    if (parser.isSet(sheetOption))
        return renderSheet(parser.value(sheetOption), std::max(1, parser.value(columnsOption).toInt()),
                           parseSize(parser.value(thumbOption), QSize(195, 422)), [&] {
                               // Turns "3,7" into the indices 2 and 6. Without --pages the list
                               // stays empty, which renderSheet reads as all pages.
                               std::vector<int> pages;
                               for (const QString& n :
                                    parser.value(pagesOption).split(QLatin1Char(','), Qt::SkipEmptyParts))
                                   pages.push_back(n.toInt() - 1);
                               return pages;
                           }());

    // The order of these objects matters: the feedback is built from the audio, haptics and
    // scheduler, and the audio from the assets. Locals are destroyed in reverse, so each goes
    // before the things it was built from.
    QtResourceAssetSource assets;
    SdlAudioOut audio(assets);
    audio.useGameContext();
    DesktopHaptics haptics;
    QtScheduler scheduler;
    GameFeedbackScope feedback(std::make_unique<GameFeedback>(audio, haptics, scheduler));
    setGalleryFeedback(&feedback);

    // The result is kept outside the block because the gallery has to be gone before its feedback
    // is taken away.
    int result = 0;
    {
        DemoGallery gallery(registry);
        gallery.setLayoutDirection(Qt::RightToLeft);
        gallery.resize(390, 844);
        // The option counts pages from 1 and showPage from 0, so --page 3 asks for index 2.
        if (parser.isSet(pageOption)) gallery.showPage(parser.value(pageOption).toInt() - 1);
        gallery.show();
        result = app.exec();
    }
    setGalleryFeedback(nullptr);
    return result;
}

} // namespace zilofa
