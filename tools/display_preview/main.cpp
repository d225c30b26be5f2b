// Starts the big-screen program, as `zilofa display` does:
//
//   zilofa_display_preview
//
// DISPLAY_PERF=1 starts with the frame statistics shown; DISPLAY_FRAMES=FILE writes frame timings.

#include <QApplication>

#include "display/display_program.h"
#include "ui/theme.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The program's data (preferences, the display's token) lives under this name.
    QApplication::setApplicationName(QStringLiteral("zilofa"));
    zilofa::installTheme(app);
    return zilofa::runDisplayProgram(app, app.arguments());
}
