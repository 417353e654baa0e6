/*
 * Builds a search row and a pick panel laid over a window, and routes keys and focus between them.
 * The window's search callback runs from the button or Enter; the window then passes its hits to
 * offer(), which fills the list and either hides the panel or shows it with the focus in the list.
 * A choice or a cancel only emits a signal: neither hides the panel here, so the receiver has to
 * hide the frame. The event filter handles Esc while the panel is open and returns the focus to
 * the search box when it closes.
 */
#include "platform/searchpick.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/controls.h"
#include "platform/keyfilter.h"
#include "platform/reportlist.h"

SearchControls searchControls(QWidget* parent, const QString& caption, const char* boxName,
                              const char* buttonName, const QString& buttonCaption,
                              std::function<void()> search) {
    SearchControls s;
    s.box = named(new QLineEdit(parent), boxName);
    s.button = plainButton(parent, buttonName, buttonCaption);
    s.caption = new QLabel(caption, parent);
    s.caption->setBuddy(s.box);
    // The click connection takes a copy of `search` before the next line moves it away; in the
    // other order the button would be connected to an emptied function.
    QObject::connect(s.button, &QPushButton::clicked, s.button, search);
    EnterRuns(s.box, std::move(search));
    return s;
}

// The row has no parent yet: the caller adds it to a layout, which then owns it.
QHBoxLayout* searchRow(const SearchControls& s, bool boxStretches) {
    auto* row = new QHBoxLayout;
    row->addWidget(s.caption);
    row->addWidget(s.box, boxStretches ? 1 : 0);
    row->addWidget(s.button);
    if (!boxStretches) row->addStretch();
    return row;
}

namespace {

QFrame* makeFrame(QWidget* parent) {
    auto* f = named(new QFrame(parent), "picSel");
    f->setFrameShape(QFrame::StyledPanel);
    // A child widget does not paint a background of its own by default, so the controls underneath
    // would show through.
    f->setAutoFillBackground(true);
    // Hidden explicitly, as showing the parent would otherwise show the panel with it.
    f->hide();
    return f;
}

ReportList* makeList(QFrame* frame, const PickPanel::Setup& setup) {
    auto* l = named(new ReportList(frame), "lvSel");
    l->setColumns(setup.headers, setup.widths);
    return l;
}

}  // namespace

// The members are initialised in the order the class declares them, so `frame` has to stay first:
// the list, the box, the buttons and the grid are all created inside it.
PickPanel::PickPanel(QWidget* parent, QLineEdit* search, const Setup& setup)
    : QObject(parent),
      frame(makeFrame(parent)),
      list(makeList(frame, setup)),
      quantity(setup.quantityName
                   ? named(new QLineEdit(QStringLiteral("1"), frame), setup.quantityName)
                   : nullptr),
      ok(plainButton(frame, "cmdSelOK", setup.okCaption)),
      cancel(plainButton(frame, "cmdSelCC", setup.cancelCaption)),
      search_(search),
      grid_(new QGridLayout(frame)) {
    grid_->addWidget(list, 0, 0, 1, -1);  // across every column of the row below
    if (quantity) {
        auto* caption = new QLabel(setup.quantityCaption, frame);
        caption->setBuddy(quantity);
        grid_->addWidget(caption, 1, 0);
        grid_->addWidget(quantity, 1, 1);
        grid_->addWidget(ok, 1, 2);
        grid_->addWidget(cancel, 1, 3);
        grid_->setColumnStretch(4, 1);
    } else {
        grid_->setColumnStretch(0, 1);
        grid_->addWidget(ok, 1, 1);
        grid_->addWidget(cancel, 1, 2);
    }

    connect(ok, &QPushButton::clicked, this, &PickPanel::chosen);
    connect(cancel, &QPushButton::clicked, this, &PickPanel::cancelled);
    connect(list, &ReportList::listDoubleClicked, this, &PickPanel::chosen);
    if (quantity) {
        connect(list, &ReportList::rowActivated, this, [this] {
            quantity->selectAll();
            quantity->setFocus();
        });
        EnterRuns(quantity, [this] { emit chosen(); });
    } else {
        connect(list, &ReportList::rowActivated, this, &PickPanel::chosen);
    }
    // Esc pressed in any control inside `parent` passes through it on its way to the window.
    parent->installEventFilter(this);
    frame->installEventFilter(this);
}

// Hide is acted on only when the frame itself was hidden: if the whole window goes away,
// isHidden() stays false and the focus is left alone. Returning true for Esc ends the key's
// journey, so a dialog underneath does not close on it.
bool PickPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == frame) {
        // Sent before Qt moves a focus the hidden panel held on to the next control in the chain.
        if (event->type() == QEvent::Hide && frame->isHidden() &&
            frame->isAncestorOf(frame->window()->focusWidget()))
            search_->setFocus();
        return false;
    }
    if (event->type() != QEvent::KeyPress || frame->isHidden()) return false;
    if (!static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)) return false;
    cancel->click();
    search_->setFocus();  // from wherever Esc was pressed
    return true;
}

void PickPanel::addToButtons(QWidget* w) {
    // The first free column is one past the last known one. Without a quantity box columns 0 to 2
    // exist, so the first added control goes to 3; with one, the stretch set on column 4 counts
    // too, so it goes to 5.
    grid_->addWidget(w, 1, grid_->columnCount());
}

void PickPanel::showUnder(const QWidget* box) {
    // Only the pointer is kept, and the place is worked out at each offer(), after layouts may
    // have moved the box. The box must outlive its use here.
    under_ = box;
}

int PickPanel::offer(std::vector<QStringList> hits, int showFrom) {
    const int n = static_cast<int>(hits.size());
    // The list is filled even when the panel stays hidden. With the default `showFrom` of 2, one
    // hit hides the panel but still stands in the list.
    list->setRows(std::move(hits));
    if (n < showFrom) {
        frame->hide();
        return n;
    }
    if (under_)
        frame->move(
            under_->mapTo(frame->parentWidget(), under_->rect().bottomLeft() + QPoint(0, 2)));
    frame->show();
    frame->raise();
    list->setFocus();
    return n;
}
