/*
 * Chooses folders for settings and saved files, preferring the program's own folder whenever it is
 * writable and falling back to per-user locations otherwise.
 */
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

bool OwnFolderWritable() {
    return QFileInfo(QCoreApplication::applicationDirPath()).isWritable();
}

} // namespace

std::string GetSettingsDir() {
    if (OwnFolderWritable())
        return QCoreApplication::applicationDirPath().toStdString();
    QString user = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                   "/kandelo4-qvx-scope";
    // mkpath creates every missing level and also succeeds when the folder already exists, so
    // calling this again is harmless.
    QDir().mkpath(user);
    return user.toStdString();
}

std::string GetDefaultFileDir() {
    if (OwnFolderWritable())
        return QCoreApplication::applicationDirPath().toStdString();
    return QDir::homePath().toStdString();
}
