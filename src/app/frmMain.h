#pragma once
// The main window of a logged-in administrator.

#include <QMainWindow>

#include "core/mainlink.h"

class frmMain : public QMainWindow, public MainLink {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The title: "澄峦会员管理系统 - [当前管理员：name]", or with the shop name when one is set.
    static QString titleFor(const QString& adminName, const QString& shopName);
    void UpdateTitle();

    // A shift handover closes the main window without ending the program.
    bool keepRunningOnClose = false;

    QString NowMber() const override { return nowMber_; }
    int NowMberTp() const override { return nowMberTp_; }
    void ReNowMber() override {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString nowMber_;
    int nowMberTp_ = 0;
};
