#pragma once
// The settings window "系统参数设置": the scalar settings and the rule lists on five tabs. It edits
// a copy of the settings cache; OK saves the copy, cancel and the close box drop it.

#include <QDialog>
#include <array>

#include "core/settings.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class ReportList;

class frmSetsys : public QDialog {
    Q_OBJECT
public:
    explicit frmSetsys(QWidget* parent = nullptr);
    // False when the gifts could not be read (shown already): the window is not to be opened.
    bool Loaded = false;

    // The copy this window edits. The rule lists are drawn from it when the window opens; a
    // dialog then changes a vector and its list row together.
    Settings work;
    // The result of the level, interval and gift dialogs, read after each returns.
    bool IsOK = false;

    void FillListMore();
    void FillLvMberlv();
    void FillLvRec();
    void FillLvCzfa();
    void FillLvJck();
    void FillLvSp();
    // A row written from a dialog shows its boxes as typed ("007") until the settings are saved
    // and read again; `row` -1 appends. The cache's vector is updated by the caller.
    static void PutTypedRow(ReportList* list, int row, const QStringList& cells);

    QTabWidget* tabSet;
    QPushButton* cmdOK;
    QPushButton* dcButton1;

    // Tab 0 "基本信息设置"
    QLineEdit* txtShopName;
    std::array<QCheckBox*, 3> chMode;
    QLineEdit* txtYuan;
    QPushButton* Command1;
    QLineEdit* txtStartJf;
    QCheckBox* chMberjf;
    QLineEdit* txtMberjf;
    QCheckBox* chTuijian;
    QLineEdit* txtJl;
    QPushButton* cmdTssp;
    QWidget* picMore;
    QListWidget* ListMore;
    QPushButton* cmdAddMore;
    QPushButton* cmdDelje;
    QPushButton* Command3;
    QCheckBox* chAutobak;
    QLineEdit* txtTime;
    QLabel* lblBkInfo;
    QPushButton* dcButton2;
    QCheckBox* chXiugai;
    QCheckBox* chKcweiling;
    QCheckBox* chZlck;

    // Tab 1 "积分卡设置"
    ReportList* lvMberlv;
    QPushButton* cmdAddNewLv;
    QPushButton* cmdEditLv;
    QPushButton* cmdDelLv;

    // Tab 2 "储值卡设置"
    std::array<QRadioButton*, 3> OpCzk;
    QCheckBox* Mustbep;
    ReportList* lvCzfa;
    QPushButton* cmdAddCzfa;
    QPushButton* cmdEditCzfa;
    QPushButton* cmdDelCzfa;
    QCheckBox* ChQjfx;
    ReportList* lvRec;
    QPushButton* cmdAddRec;
    QPushButton* cmdEditRec;
    QPushButton* cmdDelRec;

    // Tab 3 "计次卡设置"
    std::array<QRadioButton*, 2> OpJck;
    QCheckBox* chJckPwd;
    ReportList* lvJck;
    QPushButton* cmdAddJck;
    QPushButton* cmdEditJck;
    QPushButton* cmdDelJck;

    // Tab 4 "积分兑换商品设置"
    ReportList* lvSp;
    QPushButton* cmdAddSp;
    QPushButton* cmdEditSp;
    QPushButton* cmdDlsp;
    QPushButton* cmdDelallsp;

    void cmdOK_Click();
    void dcButton2_Click();
    void chAutobak_Click();
    void ChQjfx_Click();
    void Command1_Click();
    void Command3_Click();
    void cmdTssp_Click();

    // The rule lists' own handlers; a double click on a list edits its row.
    void cmdAddMore_Click();
    void cmdDelje_Click();
    void cmdAddNewLv_Click();
    void cmdEditLv_Click();
    void cmdDelLv_Click();
    void cmdAddRec_Click();
    void cmdEditRec_Click();
    void cmdDelRec_Click();
    void cmdAddSp_Click();
    void cmdEditSp_Click();
    void cmdDlsp_Click();
    void cmdDelallsp_Click();
    void cmdAddCzfa_Click();
    void cmdEditCzfa_Click();
    void cmdDelCzfa_Click();
    void cmdAddJck_Click();
    void cmdEditJck_Click();
    void cmdDelJck_Click();

protected:
    // Esc is bound to no button here.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* BuildBasicTab();
    QWidget* BuildLevelTab();
    QWidget* BuildCzkTab();
    QWidget* BuildJckTab();
    QWidget* BuildGiftTab();
    void ConnectRuleButtons();
    void ShowSettings();
    void ShowBakPath();
    void ReadControls();
    bool Validate();
    void Refuse(QLineEdit* box, const QString& text);
    // Whether a scheme may be deleted: no member's card holds it. Tells the operator when not.
    bool SchemeFree(const QString& name);

    QStackedWidget* jfStack_;
    QWidget* jfPage_;
    QButtonGroup* czkGroup_;
    // The gifts as the window read them: the save tells a stock the operator changed from one an
    // exchange changed meanwhile.
    std::vector<Gift> giftsRead_;
};
