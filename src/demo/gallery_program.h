#pragma once

#include <QStringList>

class QApplication;

namespace zilofa {

// The design gallery as a program of its own (`zilofa gallery`): a phone-shaped window paging through
// every screen and scene with sample data, with the game's sounds.
//
//   gallery [--page N] [--sheet FILE [--columns C] [--thumb WxH] [--pages N,M,...]]
//
// --page opens on page N (counted from 1). --sheet renders every page offscreen into one contact
// sheet PNG (or only the pages listed) and exits, instead of opening the window. The caller has made
// the application and installed the theme.
int runGalleryProgram(QApplication& app, const QStringList& arguments);

} // namespace zilofa
