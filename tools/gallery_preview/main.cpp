// The design gallery on its own, for working on the look without the whole program:
//
//   zilofa_gallery [--page N]                      a phone-shaped window
//   QT_QPA_PLATFORM=offscreen zilofa_gallery --sheet sheet.png   every page on one contact sheet

#include <QApplication>

#include "demo/gallery_program.h"
#include "ui/theme.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    zilofa::installTheme(app);
    return zilofa::runGalleryProgram(app, QApplication::arguments());
}
