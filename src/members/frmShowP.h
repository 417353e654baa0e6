#pragma once
// Shows one member's photo file at its own size.

#include <QDialog>

class QLabel;
class QPushButton;

class frmShowP : public QDialog {
    Q_OBJECT
public:
    explicit frmShowP(QWidget* parent = nullptr);

    // Loads the picture at `path`; an empty path or a file that is missing or unreadable leaves
    // the window empty, without a message.
    void SetP(const QString& path);

    QLabel* MberP;
    QPushButton* cmdCC;
};
