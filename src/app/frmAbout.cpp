/*
 * Builds a small fixed-size window with the application's icon, name and version, two link-like
 * buttons and a button that closes it. The version, site and support address come from the install
 * functions when the window is constructed. A click on a link reads its address again and hands it
 * to OpenUrl, leaving the window open.
 */
#include "app/frmAbout.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/install.h"
#include "core/shared.h"

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于 澄峦会员管理系统"));
    setWindowIcon(QApplication::windowIcon());

    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("imgLogo"));
    // The logo is taken from the application's window icon, so that icon must be set before this
    // window is constructed; otherwise the label stays empty.
    logo->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    auto* name = new QLabel(QStringLiteral("澄峦会员管理系统"), this);
    name->setObjectName(QStringLiteral("lblName"));
    QFont f = name->font();
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    name->setFont(f);
    lblVer = new QLabel(this);
    lblVer->setObjectName(QStringLiteral("lblVer"));

    // The links are buttons that read as links. They take no focus, so Enter always closes the
    // window.
    auto link = [this](const QString& caption, const char* objectName) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(objectName));
        b->setFlat(true);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        // Underlined in the skin's own text colour, so it reads on light and dark skins alike.
        b->setStyleSheet(
            QStringLiteral("QPushButton { text-align: left; text-decoration: underline;"
                           " border: none; background: transparent; padding: 2px 0; }"));
        return b;
    };
    cmdWebSite = link(install::siteUrl(), "cmdWebSite");
    cmdEmail = link(install::supportEmail(), "cmdEmail");

    dcButton3 = new QPushButton(QStringLiteral("确定(&O)"), this);
    dcButton3->setObjectName(QStringLiteral("dcButton3"));
    dcButton3->setDefault(true);

    auto* head = new QGridLayout;
    head->addWidget(logo, 0, 0, 2, 1, Qt::AlignTop);
    head->addWidget(name, 0, 1);
    head->addWidget(lblVer, 1, 1);
    head->setHorizontalSpacing(16);
    head->setColumnStretch(1, 1);

    auto* links = new QGridLayout;
    links->addWidget(new QLabel(QStringLiteral("官方网站："), this), 0, 0);
    links->addWidget(cmdWebSite, 0, 1);
    links->addWidget(new QLabel(QStringLiteral("电子邮件："), this), 1, 0);
    links->addWidget(cmdEmail, 1, 1);
    links->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(dcButton3);

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(20, 18, 20, 14);
    top->addLayout(head);
    top->addSpacing(14);
    top->addLayout(links);
    top->addSpacing(10);
    top->addLayout(buttons);
    // The window always takes the size its contents ask for, so a longer address or version widens
    // it and the user cannot resize it.
    top->setSizeConstraint(QLayout::SetFixedSize);

    lblVer->setText(versionText(install::version()));

    connect(cmdWebSite, &QPushButton::clicked, this, &frmAbout::cmdWebSite_Click);
    connect(cmdEmail, &QPushButton::clicked, this, &frmAbout::cmdEmail_Click);
    // Esc rejects the dialog, which closes it just as the button does.
    connect(dcButton3, &QPushButton::clicked, this, &QDialog::accept);
    // The focus starts on the closing button, the only button here that accepts it.
    dcButton3->setFocus();
}

// Splits the version at the dots and rebuilds it from exactly three numbers. Missing parts count
// as 0 and parts after the third are dropped: "2.05" becomes 2.5.0 and "3.01.0040.7" becomes
// 3.1.40.
QString frmAbout::versionText(const QString& version) {
    QStringList parts = version.split(QLatin1Char('.'));
    while (parts.size() < 3) parts << QStringLiteral("0");
    QStringList numbers;
    // Going through a number is what strips the leading zeros; a part that is not a number turns
    // into 0.
    for (int i = 0; i < 3; ++i) numbers << QString::number(parts[i].trimmed().toLongLong());
    return QStringLiteral("版本：") + numbers.join(QLatin1Char('.'));
}

void frmAbout::cmdWebSite_Click() {
    OpenUrl(install::siteUrl() + QStringLiteral("/"));
}

void frmAbout::cmdEmail_Click() {
    OpenUrl(QStringLiteral("mailto:") + install::supportEmail());
}
