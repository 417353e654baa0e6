#pragma once
// The administrators window: lists the administrators, shows and edits the rights of the selected
// one, adds and deletes them and changes passwords.

#include <QDialog>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The menu entry "增加/删除/修改管理员(&A)", once the menu has tested its right.
void openAdmins(QWidget* parent);
// The menu entry "修改当前管理员密码(&P)": open to every administrator.
void openMyPassword(QWidget* parent);

class frmAdmin : public QDialog {
    Q_OBJECT
public:
    explicit frmAdmin(QWidget* parent = nullptr);
    // False when the administrators could not be read (shown already): the window is not to be
    // opened.
    bool Loaded = false;

    QListWidget* lstAdmin;
    QLabel* lblper;
    QListWidget* lstPer;
    QPushButton* cmdAddAdmin;
    QPushButton* cmdDelAdmin;
    QPushButton* cmdChPwd;
    QPushButton* cmdClose;

    void cmdAddAdmin_Click();
    void cmdDelAdmin_Click();
    void cmdChPwd_Click();

private:
    // Lists the administrators; false when the read failed (shown already; the list stays).
    bool ShowAdmin();
    void lstAdmin_Click();
    void lstPer_Click();
    // Selects row `row` of lstAdmin and shows its rights.
    void selectAdmin(int row);
    QString selectedName() const;

    bool filling_ = false;
};
