#pragma once
// The About window: the version and the links to the web site and the support address.

#include <QDialog>

class QLabel;
class QPushButton;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    // "版本：" and the version as major.minor.revision, each without leading zeros.
    static QString versionText(const QString& version);

    QLabel* lblVer;
    QPushButton* cmdWebSite;
    QPushButton* cmdEmail;
    QPushButton* dcButton3;  // "确定(&O)": both the default and the cancel button

    void cmdWebSite_Click();
    void cmdEmail_Click();
};
