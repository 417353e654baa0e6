#include "app/program.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/drawnicons.h"
#include "app/frmLogin.h"
#include "app/look.h"
#include "core/appdb.h"
#include "core/paths.h"
#include "core/shoplock.h"
#include "platform/keyfilter.h"
#include "platform/prompt.h"

void setUpLook(QApplication& app) {
    look::install(app);
    const QString family = QStringLiteral("WenQuanYi Micro Hei");
    if (QFontDatabase::families().contains(family)) {
        QFont f(family);
        f.setPointSize(10);
        app.setFont(f);
    }
    app.setWindowIcon(icons::app());
}

void setUpChinese(QCoreApplication& app) {
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    // Qt's own texts (是/否/取消, the parts of standard dialogs) in Chinese.
    auto* qt = new QTranslator(&app);
    if (qt->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        qt->load(QStringLiteral("qtbase_zh_CN"),
                 paths::shipFolder() + QStringLiteral("/translations")))
        app.installTranslator(qt);
    else
        delete qt;
}

// The run ends here, before the program's globals: they would let go of the shop before its
// connection closes.
Started::~Started() {
    appdb::close();
}

void startProgram(QApplication& app, Started& s) {
    QApplication::setApplicationName(QStringLiteral("quorix"));
    QApplication::setQuitOnLastWindowClosed(false);
    setUpChinese(app);
    setUpLook(app);
    EnterPressesFocusedButtons(&app);

    // What is in the program folder is looked at before anything there is opened or made.
    if (const db::Done fit = appdb::checkFolder(); !fit) {
        prompt::error(nullptr, fit.error());
        s.exitCode = 1;
        return;
    }
    // One running copy per shop, held to the end of the process.
    const auto claimed = appdb::shopLock().claim();
    if (claimed.failed()) {
        prompt::error(nullptr, QStringLiteral("%1\n程序无法启动。").arg(claimed.error()));
        s.exitCode = 1;
        return;
    }
    if (claimed == ShopLock::Claim::Taken) {
        prompt::warn(nullptr, ShopLock::kAlreadyRunning);
        s.exitCode = 1;
        return;
    }

    auto login = std::make_unique<frmLogin>();
    if (!login->Form_Load()) {
        s.exitCode = 1;
        return;
    }
    login->show();
    s.login = std::move(login);
}

int runProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    Started s;
    startProgram(app, s);
    if (!s.login) return s.exitCode;
    return app.exec();
}
