#pragma once
// The rules of the goods catalogue: stock movements, how goods values are shown, and the checks of
// the goods, category and special-points dialogs.

#include <QString>
#include <QStringList>
#include <optional>

namespace goods {

// Whether a code or name box is blank: only spaces count, as the dialogs have always trimmed.
bool blank(const QString& text);

// The stock after a purchase (adds) or a return (subtracts). A return is not limited by the stock.
double stockAfter(double kc, double qty, bool purchase);
// The stock the goods dialog stores from its box: a new item's is read without a sign, as its
// box takes no minus, so it is never below 0; an edit keeps a stock that sales took below 0.
double stockFromBox(const QString& box, bool adding);

// The lowest-discount cell of a stored value: "无限制" for 0, else the value followed by "%".
QString zdzkCell(double zdzk);
// The same cell after the goods dialog saved: the box text as typed, "无限制" when it reads as 0.
QString zdzkCell(const QString& box);

// The special-points cell: the stored number, or the marker for goods without special points.
inline const QString kNoSpecial = QStringLiteral("没有特殊指定积分");
QString tsjfCell(qint64 tsjf);

// What a dialog refuses: the message, and whether the code box gets the focus with its text
// selected.
struct Refusal {
    QString text;
    bool selectId = false;
};

// The category dialog. `existingIds` are the codes of the catalogue's category list; codes compare
// exactly, letter case included.
std::optional<Refusal> checkCategory(bool adding, const QString& id, const QString& name,
                                     const QStringList& existingIds);

// The goods dialog's own checks, before the code is looked up in the database. Code and name are
// blank when nothing but spaces is left; every number box must hold a usable number (the stock
// read with its sign).
std::optional<Refusal> checkGoods(bool categoryChosen, const QString& id, const QString& name,
                                  const QString& kc, const QString& zdzk, const QString& jhdj,
                                  const QString& xsdj);
inline const QString kDuplicateGoods = QStringLiteral("商品编号重复！请重新输入商品编号！");
// An edit whose typed stock would overwrite a sale, return or purchase made since the dialog
// opened.
inline const QString kStockChangedMeanwhile =
    QStringLiteral("此商品的库存数量在修改期间已经变化，请关闭后重新打开再修改。");

// Special points typed as digits: they must fit the 32-bit column.
std::optional<Refusal> checkSpecialPoints(const QString& text);

}  // namespace goods
