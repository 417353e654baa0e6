#pragma once
// The goods tables: categories (splb), goods (sptb) and the purchase and return journal (jttb).
// Every read tells what it found from a failed read; every write carries its own failure.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/db.h"

namespace goodsstore {

struct Category {
    QString id;  // compared exactly, letter case included
    QString name;
};

struct Goods {
    QString id;  // compared without regard to letter case
    QString name;
    QString danwei;
    double xsdj = 0;   // sale price
    double jhdj = 0;   // purchase price
    double kc = 0;     // stock
    double zdzk = 0;   // lowest discount in percent; 0 = no limit
    QString lb;        // category id
    qint64 tsjf = -1;  // special points per unit; -1 = none
};

// Which goods a list shows.
struct GoodsQuery {
    enum class Kind { None, All, Category, Search };
    Kind kind = Kind::None;
    QString value;  // the category id or the search text

    static GoodsQuery all() { return {Kind::All, {}}; }
    static GoodsQuery category(const QString& id) { return {Kind::Category, id}; }
    static GoodsQuery search(const QString& text) { return {Kind::Search, text}; }
    bool operator==(const GoodsQuery&) const = default;
};

// Every category, in table order.
db::Read<std::vector<Category>> categories(db::Database& d);
// The name of a category; no row when there is no such category.
db::Read<QString> categoryName(db::Database& d, const QString& id);
// Whether some goods belong to the category; or a failed read.
db::Read<bool> categoryInUse(db::Database& d, const QString& id);
db::Done addCategory(db::Database& d, const Category& c);
db::Done renameCategory(db::Database& d, const QString& id, const QString& name);
db::Done deleteCategory(db::Database& d, const QString& id);

// The goods of a query in table order, with the name of their category ("" when it is gone).
// One statement, whatever the number of goods.
struct ListedGoods {
    Goods goods;
    QString lbName;
};
db::Read<std::vector<ListedGoods>> goodsList(db::Database& d, const GoodsQuery& q);

// The goods of that code, its purchase price included; no such goods; or a failed read.
db::Read<Goods> goods(db::Database& d, const QString& id);
// At most `limit` goods whose code or name contains the text, in table order ("" matches all); or
// a failed read.
db::Read<std::vector<Goods>> findGoods(db::Database& d, const QString& text, int limit);
// The goods rows of these codes (compared without regard to letter case), one statement per 500;
// or a failed read.
db::Read<std::vector<Goods>> goodsOf(db::Database& d, const QStringList& ids);
// Whether goods of that code exist; or a failed read.
db::Read<bool> goodsExists(db::Database& d, const QString& id);
// A new goods row starts without special points, whatever `g.tsjf` says.
db::Done insertGoods(db::Database& d, const Goods& g);
// Rewrites every column of the row but its code and its special points, in one transaction that
// reads the row first. The stock is written only with `heldKc` (the operator changed it), and then
// only while the row still holds that stock, so a sale, return or purchase made meanwhile is never
// overwritten (Changed); without it the stock stays as the row holds it.
enum class Updated { Done, NoGoods, Changed };
struct Update {
    Updated outcome = Updated::Done;
    double kc = 0;  // Done: the stock the row holds after the write
};
db::Result<Update> updateGoods(db::Database& d, const Goods& g, std::optional<double> heldKc);
db::Done deleteGoods(db::Database& d, const QString& id);
db::Done setSpecialPoints(db::Database& d, const QString& id, int tsjf);

// A purchase or a return: the stock and its journal row are written together or not at all.
struct Movement {
    QString spid;
    double qty = 0;
    bool purchase = true;
    QString admin;
    QString ps;
    QDateTime at;
};
// The stock after the movement; nothing, and nothing written, when there is no such goods.
db::Result<std::optional<double>> recordMovement(db::Database& d, const Movement& m);

}  // namespace goodsstore
