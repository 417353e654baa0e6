#include "core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/files.h"

namespace paths {

QString programFolder() {
    const QString home = qEnvironmentVariable("QUORIX_HOME");
    QString dir;
    if (!home.isEmpty()) {
        dir = QDir(home).absolutePath();
    } else {
        const QString exeDir = QCoreApplication::applicationDirPath();
        if (!exeDir.isEmpty() && QFileInfo(exeDir).isWritable())
            dir = exeDir;
        else
            dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }
    // Made for its owner alone: anyone who may write in it may plant files there. A failure shows
    // at the start's check of the folder.
    (void)files::makeFolder(dir, true);
    return dir;
}

QString inProgramFolder(const QString& name) {
    return programFolder() + QLatin1Char('/') + name;
}

QString dbFile() {
    return inProgramFolder(QStringLiteral("quorix.zdb"));
}
QString templateFile() {
    return inProgramFolder(QStringLiteral("quorixbak.zdb"));
}
QString keyFile() {
    return inProgramFolder(QStringLiteral("quorix.key"));
}
QString iniFile() {
    return inProgramFolder(QStringLiteral("quorix.ini"));
}

QString lockFile() {
    // Every link on the way to the folder resolved; never beside a linked database's target, so
    // nothing is ever made outside the program folder (the lock on the file itself covers a
    // database reached through a link).
    const QString folder = programFolder();
    const QString real = QFileInfo(folder).canonicalFilePath();
    return (real.isEmpty() ? folder : real) + QStringLiteral("/quorix.lock");
}

QString shipFolder() {
    return QCoreApplication::applicationDirPath();
}

}  // namespace paths
