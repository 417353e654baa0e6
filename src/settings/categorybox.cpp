/*
 * Fills a combo box with the goods categories, keeping the id as each item's data.
 */
#include "settings/categorybox.h"

#include <QComboBox>

#include "core/appdb.h"
#include "core/dberror.h"
#include "settings/goodsstore.h"

bool fillCategoryBox(QComboBox* box, QWidget* parent) {
    const auto categories = goodsstore::categories(appdb::conn());
    if (categories.failed()) {
        ShowDbError(parent, categories);
        return false;
    }
    for (const goodsstore::Category& c : *categories)
        box->addItem(c.id + QLatin1Char('|') + c.name, c.id);
    // Qt selects the first item added to an empty box, so the selection is cleared.
    box->setCurrentIndex(-1);
    return true;
}
