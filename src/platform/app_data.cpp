/*
 * Finds Qt's writable data location for this application and creates it, parents included, before
 * returning it.
 */
#include <QStandardPaths>

#include "platform/preferences.h"

namespace zilofa {

std::filesystem::path appDataDirectory()
{
    const std::filesystem::path dir =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace zilofa
