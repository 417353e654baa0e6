/*
 * Shows a "loading" notice, either as a small window of its own in the middle of the primary
 * screen or, through loadingPanel alone, as a label over another widget.
 */
#include "settings/frmS.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

QLabel* loadingPanel(QWidget* parent) {
    auto* panel = new QLabel(QStringLiteral("正在载入数据..."), parent);
    panel->setAlignment(Qt::AlignCenter);
    panel->setStyleSheet(
        QStringLiteral("QLabel { border: 1px solid palette(shadow); background: palette(window); "
                       "padding: 12px 24px; }"));
    return panel;
}

frmS::frmS()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmS"));
    // The window must not take the keyboard from the one the operator is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* panel = loadingPanel(this);
    panel->setObjectName(QStringLiteral("lblLoad"));
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(panel);
    resize(293, 53);
    // Centring needs the final size, so resize comes first: for 293 by 53, rect().center() is
    // (146, 26).
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}
