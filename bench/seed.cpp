// Fills a new shop shaped like a real one (seeding.h), for benchmarks and for trying the program
// with a realistic amount of data.
//
//   seed <program-folder> <members> [sales]
//
// The folder must not hold a shop yet. The key comes from QUORIX_DB_KEY or the folder's key file,
// as for the program.

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "core/appdb.h"
#include "core/paths.h"
#include "platform/db.h"
#include "seeding.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: seed <program-folder> <members> [sales]\n");
        return 2;
    }
    qputenv("QUORIX_HOME", QDir(QString::fromLocal8Bit(argv[1])).absolutePath().toUtf8());
    const int members = std::atoi(argv[2]);
    const int records = argc > 3 ? std::atoi(argv[3]) : 0;
    if (QFile::exists(paths::dbFile())) {
        std::fprintf(stderr, "%s already holds a shop\n", argv[1]);
        return 2;
    }
    QString error;
    if (const db::Done opened = appdb::open(); !opened) {
        std::fprintf(stderr, "%s\n", opened.error().toLocal8Bit().constData());
        return 1;
    }
    if (!seeding::fill(appdb::conn(), members, records, &error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 1;
    }
    std::printf("seeded %d members and %d sales into %s\n", members, records,
                paths::dbFile().toLocal8Bit().constData());
    return 0;
}
