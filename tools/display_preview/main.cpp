// Starts the big-screen program, as `zilofa display` does:
//
//   zilofa_display_preview
//
// DISPLAY_PERF=1 starts with the frame statistics shown; DISPLAY_FRAMES=FILE writes frame timings.

#include <QApplication>

#include "display/display_program.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return zilofa::runDisplayProgram(app, app.arguments());
}
