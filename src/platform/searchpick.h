#pragma once
// A search and its pick panel: the operator types a card number, a name or a code in a box and
// searches; one hit is taken at once, several wait in a list for a choice. The window runs its own
// query and says what a choice does; these controls carry the typing, the hits and the keys.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class ReportList;

// The box a search is typed in, its caption before it (the box's buddy) and its button after it.
struct SearchControls {
    QLabel* caption;
    QLineEdit* box;
    QPushButton* button;
};

// Enter in the box and a click of the button both run `search`; Enter goes no further.
SearchControls searchControls(QWidget* parent, const QString& caption, const char* boxName,
                              const char* buttonName, const QString& buttonCaption,
                              std::function<void()> search);
// The three in a row: the box takes the spare width when `boxStretches`, otherwise the row ends in
// empty space.
QHBoxLayout* searchRow(const SearchControls& s, bool boxStretches);

// The pick panel: a framed, opaque panel named picSel, hidden at first, that lies over the
// window's other controls while the hits of a search wait for a choice. Its list is lvSel, its
// buttons cmdSelOK and cmdSelCC. The frame is a plain QFrame, as the skins style panels by their
// exact class; this object works it and goes with the window.
//
// While the panel is open, Esc anywhere in `parent` presses its cancel button, puts the focus in
// the search box and goes no further, so the window under it stays open with all that was typed;
// only Esc with the panel closed reaches the window. Whenever the panel closes with the focus in
// it (a choice, a cancel), the focus goes back to the search box.
class PickPanel : public QObject {
    Q_OBJECT
public:
    // Every member has a default, so a window names only what it changes.
    struct Setup {
        QStringList headers = {};
        QList<int> widths = {};
        QString okCaption = QStringLiteral("确定");
        QString cancelCaption = QStringLiteral("取消");
        // With a quantity box (named so, "1" at first, after its caption), the row reads caption,
        // box, OK, Cancel; without one the buttons stand at the right.
        const char* quantityName = nullptr;
        QString quantityCaption = {};
    };

    PickPanel(QWidget* parent, QLineEdit* search, const Setup& setup);

    QFrame* const frame;
    ReportList* const list;
    QLineEdit* const quantity;  // nullptr without one
    QPushButton* const ok;
    QPushButton* const cancel;

    // Adds a control at the end of the button row.
    void addToButtons(QWidget* w);
    // From now on the panel shows just under `box` (a control of the same window).
    void showUnder(const QWidget* box);
    // Fills the list with the hits. With `showFrom` hits or more the panel shows on top with the
    // focus in the list; with fewer it hides. Returns the number of hits.
    int offer(std::vector<QStringList> hits, int showFrom = 2);

signals:
    // OK, a double click anywhere in the list, or Enter on a row. With a quantity box, Enter on a
    // row moves to the box, its text selected, and Enter in the box chooses.
    void chosen();
    void cancelled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* const search_;
    QGridLayout* grid_;
    const QWidget* under_ = nullptr;
};
