#include "platform/taborder.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLayout>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

// A grid's items in the order of their rows, each row left to right (an item over several rows
// stands in its top row); a form's the same, the label before the field; a box's as they are.
std::vector<QLayoutItem*> itemsInOrder(QLayout* l) {
    auto* grid = qobject_cast<QGridLayout*>(l);
    auto* form = qobject_cast<QFormLayout*>(l);
    std::vector<std::pair<int, int>> places;  // row, then column
    for (int i = 0; i < l->count(); ++i) {
        int row = 0;
        int column = i;
        if (grid) {
            int rowSpan = 0;
            int columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        } else if (form) {
            QFormLayout::ItemRole role{};
            form->getItemPosition(i, &row, &role);
            column = role;
        }
        places.emplace_back(row, column);
    }
    std::vector<int> index(places.size());
    for (size_t i = 0; i < index.size(); ++i) index[i] = static_cast<int>(i);
    std::stable_sort(index.begin(), index.end(),
                     [&](int a, int b) { return places[a] < places[b]; });
    std::vector<QLayoutItem*> items;
    for (int i : index) items.push_back(l->itemAt(i));
    return items;
}

void collect(QLayout* l, std::vector<QWidget*>& order) {
    for (QLayoutItem* item : itemsInOrder(l)) {
        if (QLayout* inner = item->layout()) {
            collect(inner, order);
        } else if (QWidget* w = item->widget()) {
            if (w->focusPolicy() & Qt::TabFocus) order.push_back(w);
            if (w->layout()) collect(w->layout(), order);  // a group or a panel
        }
    }
}

}  // namespace

void TabFollowsLayout(QWidget* window) {
    if (!window->layout()) return;
    std::vector<QWidget*> order;
    collect(window->layout(), order);
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}
