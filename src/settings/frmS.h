#pragma once
// The small topmost window that tells the operator the goods are being loaded.

#include <QWidget>

class QLabel;

class frmS : public QWidget {
    Q_OBJECT
public:
    frmS();
};

// The "正在载入数据..." panel, also laid over a list while it fills.
QLabel* loadingPanel(QWidget* parent);
