#include "core/shopfile.h"

#include <QStringList>
#include <map>

#include "core/appdb.h"
#include "platform/background.h"

namespace shopfile {

namespace {

// The tables with their columns and the settings keys of the built-in schema, read once from the
// schema itself, so the check follows every change to it.
struct Shape {
    std::map<QString, QStringList> columns;  // table -> columns, in schema order
    QStringList keys;                        // settings keys, lower case
};

db::Read<QStringList> columnsOf(db::Database& d, const QString& table) {
    QStringList out;
    // Table names come from the built-in schema, never from outside.
    db::Query q = d.prepare(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    while (q.next()) out << q.text("name").toLower();
    if (!q.ok()) return q.failure();
    return out;
}

// The first column of every row, in lower case.
db::Read<QStringList> names(db::Database& d, const QString& sql) {
    QStringList out;
    db::Query q = d.select(sql);
    while (q.next()) out << q.textAt(0).toLower();
    if (!q.ok()) return q.failure();
    return out;
}

const Shape& builtIn() {
    static const Shape shape = [] {
        Shape s;
        db::Database mem;
        if (!mem.openInMemory() || !mem.execScript(QString::fromUtf8(appdb::schemaSql()))) return s;
        db::Query t = mem.select(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
            "ORDER BY rowid"));
        while (t.next())
            s.columns[t.textAt(0).toLower()] = columnsOf(mem, t.textAt(0)).value_or({});
        for (db::Query k = mem.select(QStringLiteral("SELECT infokey FROM sysinfo ORDER BY rowid"));
             k.next();)
            s.keys << k.textAt(0).toLower();
        return s;
    }();
    return shape;
}

QString quoted(const QStringList& names) {
    QStringList q;
    for (const QString& n : names) q << QStringLiteral("“%1”").arg(n);
    return q.join(QStringLiteral("、"));
}

}  // namespace

db::Read<QString> missingParts(db::Database& d) {
    const Shape& want = builtIn();
    QStringList tables;
    QStringList problems;
    const auto present =
        names(d, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    if (present.failed()) return present.failure();
    for (const auto& [table, columns] : want.columns) {
        if (!present->contains(table)) {
            tables << table;
            continue;
        }
        const auto have = columnsOf(d, table);
        if (have.failed()) return have.failure();
        QStringList lacking;
        for (const QString& c : columns)
            if (!have->contains(c)) lacking << c;
        if (!lacking.isEmpty())
            problems << QStringLiteral("数据表“%1”缺少字段%2").arg(table, quoted(lacking));
    }
    if (!tables.isEmpty()) problems.prepend(QStringLiteral("缺少数据表%1").arg(quoted(tables)));
    if (present->contains(QStringLiteral("sysinfo"))) {
        const auto have = names(d, QStringLiteral("SELECT infokey FROM sysinfo"));
        if (have.failed()) return have.failure();
        QStringList lacking;
        for (const QString& k : want.keys)
            if (!have->contains(k)) lacking << k;
        if (!lacking.isEmpty()) problems << QStringLiteral("缺少设置项%1").arg(quoted(lacking));
    }
    return problems.join(QStringLiteral("；\n"));
}

Check busy() {
    return {Verdict::Busy, QStringLiteral("该数据库文件正在被其他程序使用，请关闭该程序后再试。")};
}

Check damaged(const QString& words) {
    return {Verdict::Damaged, QStringLiteral("该数据库文件已经损坏，不能使用。\n%1").arg(words)};
}

Check openAndCheckShape(db::Database& d, const QString& file) {
    if (const db::Done opened = d.openReadOnly(file, appdb::key()); !opened) {
        if (d.openFailure() == db::OpenFailure::Busy) return busy();
        return {
            Verdict::NotOurs,
            QStringLiteral("该数据库文件无法用本机的密钥打开，或不是本软件的数据库，不能使用。\n%1")
                .arg(opened.error())};
    }
    const auto missing = missingParts(d);
    if (missing.failed()) return unreadable(missing);
    if (!missing->isEmpty())
        return {
            Verdict::OtherSchema,
            QStringLiteral("该数据库文件不是本软件这一版本的数据库，不能使用：\n%1").arg(*missing)};
    return {};
}

Check checkIntegrity(db::Database& d, bool quick) {
    const db::Done checked = d.integrityCheck(quick);
    if (checked) return {};
    return unreadable(checked);
}

Check unreadable(const db::Status& failed) {
    return failed.busy() ? busy() : damaged(failed.error());
}

Check checkFile(const QString& file, bool quick, const db::Pump& pump) {
    // All of it runs beside the caller's events: the open (the key takes a while to derive), the
    // check, and the close, which gives back a cache the size of the file.
    const QByteArray key = appdb::key();
    Check c;
    background::run(
        [&] {
            db::Database d;
            const db::Done opened = d.openReadOnly(file, key);
            c = opened ? checkIntegrity(d, quick) : damaged(opened.error());
        },
        pump);
    return c;
}

}  // namespace shopfile
