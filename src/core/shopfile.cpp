#include "core/shopfile.h"

#include <QStringList>
#include <map>

#include "core/appdb.h"
#include "platform/background.h"

namespace shopfile {

namespace {

// The built-in schema, read once from the schema itself, so the check follows every change to it:
// its tables with their columns, every table and index with its definition, and the settings keys.
struct Shape {
    std::map<QString, QStringList> columns;  // table -> columns, in schema order
    struct Object {
        QString type;  // "table" or "index"
        QString sql;   // blanks simplified
    };
    std::map<QString, Object> objects;  // by name, lower case
    QStringList keys;                   // settings keys, lower case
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

struct Entry {
    QString type, name, sql;
};
db::Read<std::vector<Entry>> entries(db::Database& d) {
    std::vector<Entry> out;
    db::Query q =
        d.select(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY rowid"));
    while (q.next())
        out.push_back({q.textAt(0).toLower(), q.textAt(1).toLower(), q.textAt(2).simplified()});
    if (!q.ok()) return q.failure();
    return out;
}

// What SQLite itself may keep in any database: the counters of AUTOINCREMENT, the statistics of
// ANALYZE and the indexes of UNIQUE and PRIMARY KEY constraints.
bool sqlitesOwn(const Entry& e) {
    static const QStringList tables = {"sqlite_sequence", "sqlite_stat1", "sqlite_stat2",
                                       "sqlite_stat3", "sqlite_stat4"};
    if (e.type == QStringLiteral("table")) return tables.contains(e.name);
    return e.type == QStringLiteral("index") &&
           e.name.startsWith(QStringLiteral("sqlite_autoindex_")) && e.sql.isEmpty();
}

const Shape& builtIn() {
    static const Shape shape = [] {
        Shape s;
        db::Database mem;
        if (!mem.openInMemory() || !mem.execScript(QString::fromUtf8(appdb::schemaSql()))) return s;
        for (const Entry& e : entries(mem).value_or({})) {
            if (sqlitesOwn(e)) continue;
            s.objects[e.name] = {e.type, e.sql};
            if (e.type == QStringLiteral("table"))
                s.columns[e.name] = columnsOf(mem, e.name).value_or({});
        }
        for (db::Query k = mem.select(QStringLiteral("SELECT infokey FROM sysinfo ORDER BY rowid"));
             k.next();)
            s.keys << k.textAt(0).toLower();
        return s;
    }();
    return shape;
}

QString kindName(const QString& type) {
    if (type == QStringLiteral("table")) return QStringLiteral("数据表");
    if (type == QStringLiteral("index")) return QStringLiteral("索引");
    if (type == QStringLiteral("trigger")) return QStringLiteral("触发器");
    if (type == QStringLiteral("view")) return QStringLiteral("视图");
    return QStringLiteral("对象");
}

QString quoted(const QStringList& names) {
    QStringList q;
    for (const QString& n : names) q << QStringLiteral("“%1”").arg(n);
    return q.join(QStringLiteral("、"));
}

// What keeps the open database from being the built-in shop, in words ("" when nothing): what it
// lacks (tables, columns, settings rows; and, unless `lacksOnly`, indexes), and unless
// `lacksOnly`, what it holds that the program does not make (tables, columns, indexes, triggers,
// views, however named) or makes otherwise.
db::Read<QString> compare(db::Database& d, bool lacksOnly) {
    const Shape& want = builtIn();
    const auto present = entries(d);
    if (present.failed()) return present.failure();
    std::map<QString, const Entry*> have;
    std::map<QString, QStringList> foreign;  // type -> names
    QStringList changed;
    for (const Entry& e : *present) {
        if (sqlitesOwn(e)) continue;
        const auto ours = want.objects.find(e.name);
        if (ours == want.objects.end() || ours->second.type != e.type) {
            foreign[e.type] << e.name;
            continue;
        }
        have[e.name] = &e;
        if (e.type == QStringLiteral("index") && e.sql != ours->second.sql)
            changed << QStringLiteral("索引“%1”的定义与本软件的不同").arg(e.name);
    }

    QStringList lackingTables, lackingIndexes, problems;
    bool keysReadable = false;
    for (const auto& [name, object] : want.objects) {
        const auto found = have.find(name);
        if (found == have.end()) {
            (object.type == QStringLiteral("table") ? lackingTables : lackingIndexes) << name;
            continue;
        }
        if (object.type != QStringLiteral("table")) continue;
        const auto columns = columnsOf(d, name);
        if (columns.failed()) return columns.failure();
        const QStringList& wanted = want.columns.at(name);
        QStringList lacking, extra;
        for (const QString& c : wanted)
            if (!columns->contains(c)) lacking << c;
        for (const QString& c : *columns)
            if (!wanted.contains(c)) extra << c;
        if (!lacking.isEmpty())
            problems << QStringLiteral("数据表“%1”缺少字段%2").arg(name, quoted(lacking));
        if (!lacksOnly && !extra.isEmpty())
            problems
                << QStringLiteral("数据表“%1”多出本软件不建立的字段%2").arg(name, quoted(extra));
        else if (!lacksOnly && lacking.isEmpty() && found->second->sql != object.sql)
            changed << QStringLiteral("数据表“%1”的定义与本软件的不同").arg(name);
        if (name == QStringLiteral("sysinfo"))
            keysReadable = columns->contains(QStringLiteral("infokey"));
    }
    if (!lackingTables.isEmpty())
        problems.prepend(QStringLiteral("缺少数据表%1").arg(quoted(lackingTables)));
    if (keysReadable) {
        const auto keys = names(d, QStringLiteral("SELECT infokey FROM sysinfo"));
        if (keys.failed()) return keys.failure();
        QStringList lacking;
        for (const QString& k : want.keys)
            if (!keys->contains(k)) lacking << k;
        if (!lacking.isEmpty()) problems << QStringLiteral("缺少设置项%1").arg(quoted(lacking));
    }
    if (!lacksOnly) {
        if (!lackingIndexes.isEmpty())
            problems << QStringLiteral("缺少索引%1").arg(quoted(lackingIndexes));
        problems << changed;
        for (const auto& [type, list] : foreign)
            problems << QStringLiteral("含有本软件不建立的%1%2").arg(kindName(type), quoted(list));
    }
    return problems.join(QStringLiteral("；\n"));
}

}  // namespace

db::Read<QString> missingParts(db::Database& d) {
    return compare(d, true);
}

db::Read<QString> schemaProblems(db::Database& d) {
    return compare(d, false);
}

Check busy() {
    return {Verdict::Busy,
            QStringLiteral("该%1，请关闭该程序后再试。").arg(QString::fromUtf8(db::kHeldText))};
}

Check damaged(const QString& words) {
    return {Verdict::Damaged, QStringLiteral("该数据库文件已经损坏，不能使用。\n%1").arg(words)};
}

namespace {
// Opens `file` read-only with `key`: a file another program holds is busy, one that does not open
// with the key is not ours.
Check openToCheck(db::Database& d, const QString& file, const QByteArray& key) {
    if (const db::Done opened = d.openReadOnly(file, key); !opened) {
        if (d.openFailure() == db::OpenFailure::Busy) return busy();
        return {
            Verdict::NotOurs,
            QStringLiteral("该数据库文件无法用本机的密钥打开，或不是本软件的数据库，不能使用。\n%1")
                .arg(opened.error())};
    }
    return {};
}
}  // namespace

Check openAndCheckShape(db::Database& d, const QString& file) {
    if (Check opened = openToCheck(d, file, appdb::key()); !opened.good()) return opened;
    return checkSchema(d);
}

Check checkSchema(db::Database& d) {
    const auto problems = schemaProblems(d);
    if (problems.failed()) return unreadable(problems);
    if (!problems->isEmpty())
        return {Verdict::OtherSchema,
                QStringLiteral("该数据库文件不是本软件这一版本的数据库，不能使用：\n%1")
                    .arg(*problems)};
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
            c = openToCheck(d, file, key);
            if (c.good()) c = checkIntegrity(d, quick);
            if (c.good()) c = checkSchema(d);
        },
        pump);
    return c;
}

}  // namespace shopfile
