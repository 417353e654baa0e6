#pragma once
// The backup window: copies the shop into a folder on request.

#include "app/folderdialog.h"

class frmBkdb : public FolderDialog {
    Q_OBJECT
public:
    explicit frmBkdb(QWidget* parent = nullptr);
    QPushButton* cmdBk;
    void cmdBk_Click();
};
