#pragma once
// Taking a member's photo with the webcam: the live picture, a shot of it, and the photo folder.
// The caller calls SetID with the card number, shows the dialog, and after OK (clOK) takes the
// shot with TakeShot(); the shot becomes PSave + the card's file name only when the member is
// saved.

#include <QDialog>
#include <memory>

#include "members/photofile.h"

class QLabel;
class QPushButton;
class QStackedLayout;

namespace camera {
class Camera;
}

class frmP : public QDialog {
    Q_OBJECT
public:
    explicit frmP(QWidget* parent = nullptr);
    ~frmP() override;

    // Starts the camera for this card and shows the photo folder.
    // Opens the camera for the card; false when the photo folder could not be read (shown
    // already): the window is not to be opened.
    bool SetID(const QString& card);

    bool clOK = false;  // a shot was taken and OK pressed
    QString PSave;      // the photo folder, ending with "/"
    // The shot of an accepted dialog; it is the caller's from then on.
    photofile::PendingShot TakeShot() { return std::move(shot_); }

    QWidget* P1;  // the live picture, or why there is none
    QLabel* P2;   // the last shot, read back from its file
    QLabel* lblPath;
    QPushButton *cmdB, *cmdPz, *cmdOK, *cmdCC;

    void cmdB_Click();
    void cmdPz_Click();
    void cmdOK_Click();

private:
    void showProblem(const QString& problem);

    QString MberID;
    bool IsPz = false;
    std::unique_ptr<camera::Camera> cam_;
    photofile::PendingShot shot_;
    QStackedLayout* p1Layout_;
    QLabel* lblNoCam_;
};
