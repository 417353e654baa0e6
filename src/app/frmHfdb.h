#pragma once
// The restore window: puts a backup copy in place of the shop.

#include "app/folderdialog.h"

class frmHfdb : public FolderDialog {
    Q_OBJECT
public:
    explicit frmHfdb(QWidget* parent = nullptr);
    QPushButton* cmdHy;
    void cmdHy_Click();
};
