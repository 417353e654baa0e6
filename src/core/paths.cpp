#include "core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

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
    QDir().mkpath(dir);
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
    const QFileInfo db(dbFile());
    QString real = db.canonicalFilePath();  // every link on the way resolved
    if (real.isEmpty())                     // no database yet: the folder it will be created in
        real = QFileInfo(db.absolutePath()).canonicalFilePath() + QLatin1Char('/') + db.fileName();
    return QFileInfo(real).absolutePath() + QStringLiteral("/quorix.lock");
}

QString shipFolder() {
    return QCoreApplication::applicationDirPath();
}

}  // namespace paths
