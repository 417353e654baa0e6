/*
 * Builds titled panels and keeps the columns of a list in proportion to its width. make returns
 * pointers to widgets that belong to the panel, and through it to the parent. followWidth attaches
 * a ColumnFollower, which listens for the list's resize events and sets the widths that
 * factorWidths computes.
 */
#include "app/mainpanels.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>
#include <cmath>

namespace mainpanels {

namespace {

QFrame* rule(QWidget* parent, const char* name) {
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setMinimumWidth(0);
    // Ignoring the size hint lets the two rules share whatever width the title leaves, which keeps
    // the title centred.
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return line;
}

class ColumnFollower : public QObject {
public:
    ColumnFollower(QTreeView* list, std::vector<double> factors, int reserve)
        : QObject(list), list_(list), factors_(std::move(factors)), reserve_(reserve) {
        list->installEventFilter(this);
        // A stretched last section would override the width computed for the last column.
        list->header()->setStretchLastSection(false);
        apply();
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize) apply();
        // The event is only observed; returning true would keep the resize from the list itself.
        return false;
    }

private:
    void apply() {
        // A list narrower than the reserve gives 0 instead of negative widths. With a width of 629
        // and a reserve of 29, 600 pixels are shared out: a factor of 0.101 gives 60 and 0.156
        // gives 93.
        const std::vector<int> widths = factorWidths(qMax(0, list_->width() - reserve_), factors_);
        for (int i = 0; i < static_cast<int>(widths.size()); ++i)
            list_->setColumnWidth(i, widths[i]);
    }
    QTreeView* list_;
    std::vector<double> factors_;
    int reserve_;
};

}  // namespace

Panel make(QWidget* parent, const char* name, const char* titleName, const QString& title,
           const char* leftRule, const char* rightRule) {
    Panel p;
    p.panel = new QWidget(parent);
    p.panel->setObjectName(QString::fromLatin1(name));

    p.title = new QLabel(title, p.panel);
    p.title->setObjectName(QString::fromLatin1(titleName));
    p.title->setProperty("panelTitle", true);  // skins may style every panel title at once
    QFont f = p.title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.15);
    p.title->setFont(f);

    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(rule(p.panel, leftRule), 1);
    head->addWidget(p.title);
    head->addWidget(rule(p.panel, rightRule), 1);

    p.body = new QWidget(p.panel);
    p.body->setObjectName(QString::fromLatin1(name) + QStringLiteral("Body"));
    p.body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* v = new QVBoxLayout(p.panel);
    v->setContentsMargins(8, 4, 8, 4);
    v->addLayout(head);
    v->addWidget(p.body, 1);
    return p;
}

std::vector<int> factorWidths(int available, const std::vector<double>& factors) {
    std::vector<int> widths;
    widths.reserve(factors.size());
    for (double f : factors) widths.push_back(static_cast<int>(std::floor(available * f)));
    return widths;
}

void followWidth(QTreeView* list, std::vector<double> factors, int reserve) {
    // Not leaked: the follower makes itself a child of the list and is deleted with it.
    new ColumnFollower(list, std::move(factors), reserve);
}

}  // namespace mainpanels
