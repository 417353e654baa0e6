#pragma once
// The three panels of the main window and the sizing rules of their lists.

#include <QString>
#include <vector>

class QLabel;
class QTreeView;
class QWidget;

namespace mainpanels {

struct Panel {
    QWidget* panel;
    QLabel* title;
    QWidget* body;  // empty and without a layout: the panel's contents go here
};

// A panel headed by its centred title between two rules. Object names: `name`, `titleName`, the
// two rules `leftRule` and `rightRule`, and the body `name` + "Body".
Panel make(QWidget* parent, const char* name, const char* titleName, const QString& title,
           const char* leftRule, const char* rightRule);

// Column widths as whole parts of `available` times each factor (rounded down).
std::vector<int> factorWidths(int available, const std::vector<double>& factors);

// Keeps the columns of a list at factors of its width less `reserve` pixels (the room of its
// frame and scroll bar), whenever the list changes size.
void followWidth(QTreeView* list, std::vector<double> factors, int reserve);

// The consumption records of the shown member: "消费编号", "消费金额", "所得积分", "操作员",
// "消费日期", "备注". The factors add up to a little over 1; the reserve takes it up.
inline const std::vector<double> kInfoFactors = {0.101, 0.156, 0.154, 0.089, 0.224, 0.285};
inline void followInfoColumns(QTreeView* lvInfo) {
    followWidth(lvInfo, kInfoFactors, 29);
}

}  // namespace mainpanels
