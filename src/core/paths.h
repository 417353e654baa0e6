#pragma once
// Where the program keeps its data and finds its read-only files.

#include <QString>

namespace paths {

// The program folder of the data: $QUORIX_HOME, else the executable's folder when writable, else
// the per-user data folder. Created when missing, for its owner alone.
QString programFolder();
QString dbFile();        // the live database "quorix.zdb"
QString templateFile();  // the empty template "quorixbak.zdb"
QString keyFile();       // the installation key "quorix.key"
QString iniFile();       // installation settings "quorix.ini"
// The one-copy lock "quorix.lock", in the program folder on its resolved path: a symlinked program
// folder or another temporary folder lead to the same lock.
QString lockFile();
// The folder of the read-only files shipped beside the executable (skins/, help.rtf).
QString shipFolder();
// A file name inside the program folder.
QString inProgramFolder(const QString& name);

}  // namespace paths
