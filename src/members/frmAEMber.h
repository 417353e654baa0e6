#pragma once
// Adds a member or edits one. The caller sets theMode, calls Form_Load and, to edit, puts the card
// number into txtID and shows the dialog only when ReadInfo() found the member. The dialog saves on
// its own and, after an edit, rewrites the member's row of the main window's member list.

#include <QDialog>
#include <array>

#include "members/memberstore.h"
#include "members/photofile.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct Member;

class frmAEMber : public QDialog {
    Q_OBJECT
public:
    explicit frmAEMber(QWidget* parent = nullptr);

    // True: add a new member; false: edit the member of txtID. Set before Form_Load.
    bool theMode = true;
    void Form_Load();
    // Loads the member of txtID; false (after saying so) when there is none.
    bool ReadInfo();

    // What the password boxes of an edited member with a password show: the stored hash never
    // comes back, and this text left in place keeps it.
    static const QString kPwdPlaceholder;
    // An edit refused because the card's points, balance or uses changed since it was read.
    static inline const QString kChangedMeanwhile =
        QStringLiteral("此会员的积分、余额或次数在修改期间已经变化，请关闭后重新打开再修改。");

    QGroupBox* fmeBasic;  // "基本信息"
    QLineEdit* txtID;
    QComboBox* comTp;
    QLabel* Label16;
    QComboBox* comFangshi;
    QLabel* lblSm;
    QLineEdit* txtJf;
    QComboBox* comLv;
    QLabel* Label18;
    QLineEdit* txtYuan;
    QLabel* Label19;
    QWidget* picCishu;
    QLabel* Label24;
    QLineEdit* txtCishu;
    QLabel* Label23;
    QCheckBox* chYxq;
    QDateEdit* DtYxq;
    QCheckBox* chYx;
    QCheckBox* chAutoUp;
    QWidget* picPwd;
    QLineEdit* txtPwd;
    QLineEdit* txtPwd2;

    QGroupBox* fmeOptional;  // "选填信息"
    QLineEdit* txtName;
    std::array<QRadioButton*, 3> OpSex;  // 男, 女, 未知
    QComboBox* comYear;
    QComboBox* comMon;
    QComboBox* comDay;
    QLineEdit* txtAddr;
    QLineEdit* txtTel;
    QLineEdit* txtEmail;
    QLineEdit* txtDwzy;
    QLineEdit* txtPs;
    QLineEdit* txtJsr;
    QPushButton* cmdChaMber;
    QPushButton* cmdCl;
    QLineEdit* txtPic;
    QPushButton* cmdLiulan;
    QPushButton* cmdPaizhao;
    QPushButton* cmdCl2;
    QComboBox* comZjlx;
    QLineEdit* txtZjhm;

    QPushButton* cmdAddEdit;
    QPushButton* cmdCC;

    void comTp_Click();
    void comFangshi_Click();
    void comLv_Click(int index);
    void txtJf_LostFocus();
    void cmdLiulan_Click();
    void cmdPaizhao_Click();
    void cmdChaMber_Click();
    void cmdAddEdit_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    QGroupBox* buildBasic();
    QGroupBox* buildOptional();
    QString schemeEntry() const;    // "" when none is chosen
    QString schemeFangshi() const;  // what fangshi stores for it; "" when none is chosen
    Member fromBoxes() const;
    bool keepsPwd() const;
    void rewriteListRow(const Member& m);
    // A shot taken in this dialog becomes the member's photo file only once the member is saved.
    bool placeShot(const QString& target);

    QString storedId_;        // the edited member's card number as stored
    memberstore::Held held_;  // its points, balance and uses as read
    bool hadPwd_ = false;     // the edited member has a password
    photofile::PendingShot shot_;
    QString shotFolder_;  // the photo folder the shot goes to
};
