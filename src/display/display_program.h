#pragma once

#include <QStringList>

class QApplication;

namespace zilofa {

// The big-screen program: finds a room, shows the lobby, binds the teams' buttons and shows the game
// on the television, sending the teams' presses to the host. Runs the application's event loop and
// returns its exit code. It sets the application up itself (names, theme, sounds).
int runDisplayProgram(QApplication& app, const QStringList& args);

} // namespace zilofa
