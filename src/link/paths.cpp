/*
 * Chooses where settings and user files go. A copy of the program that runs from a writable folder
 * outside /usr and /opt keeps both in its own folder. Otherwise settings go to a tool folder under
 * the user's configuration location, and files to the home folder.
 */
#include "link/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

bool OwnFolderPortable() {
    QString own = QCoreApplication::applicationDirPath();
    return IsPortableFolder(own.toStdString(), QFileInfo(own).isWritable());
}

} // namespace

bool IsPortableFolder(const std::string& dir, bool writable) {
    // Adding "/" makes "/usr" itself match while "/usrlocal" does not.
    for (const char* installed : {"/usr/", "/opt/"})
        if ((dir + "/").rfind(installed, 0) == 0)
            return false;
    return writable;
}

std::string GetSettingsDir() {
    if (OwnFolderPortable())
        return QCoreApplication::applicationDirPath().toStdString();
    QString user = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                   "/kandelo4-qvx-scope";
    QDir().mkpath(user);
    return user.toStdString();
}

std::string GetDefaultFileDir() {
    if (OwnFolderPortable())
        return QCoreApplication::applicationDirPath().toStdString();
    return QDir::homePath().toStdString();
}
