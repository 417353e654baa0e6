/*
 * Builds a folder dialog around a QFileSystemModel, with FileColumns between model and tree to
 * replace some of the texts. The path box holds the choice: moving in the tree writes to it,
 * typing in it only switches OK on or off, and chosen() reads nothing else. The tree's indexes
 * belong to the proxy, so they are mapped to the source before the model gets them, and back again
 * for the tree. The model lists folders in the background, which is why the constructor keeps a
 * list of awaited folders and scrolls once more when they have loaded.
 */
#include "platform/folderpicker.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/controls.h"

namespace {

// The model's columns: name, size, type, date modified.
enum Column { Name, Size, Type, Modified };

// Climbs one folder at a time: /a/b/c with only /a present gives /a. The root is its own parent,
// which ends the climb, and the home folder stands in when no folder was found.
QString nearestExisting(QString path) {
    path = QDir::cleanPath(path);
    while (!path.isEmpty() && !QFileInfo(path).isDir()) {
        const QString up = QFileInfo(path).path();
        if (up == path) break;
        path = up;
    }
    return QFileInfo(path).isDir() ? path : QDir::homePath();
}

}  // namespace

// Only the displayed text changes. Other roles, such as icons, and the name column come from the
// source model, which also does the sorting, so the order does not depend on these texts.
QVariant FileColumns::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || index.column() == Name)
        return QIdentityProxyModel::data(index, role);
    const QFileInfo info = files->fileInfo(mapToSource(index));
    switch (index.column()) {
        case Size:
            return info.isDir() ? QString() : QLocale().formattedDataSize(info.size());
        case Type:
            // Asked before isDir(), because a root is a folder as well.
            if (info.isRoot()) return QStringLiteral("驱动器");
            if (info.isDir()) return QStringLiteral("文件夹");
            // A plain file keeps the model's own type text, through the call at the end.
            break;
        case Modified:
            return QLocale().toString(info.lastModified(), QLocale::ShortFormat);
    }
    return QIdentityProxyModel::data(index, role);
}

QVariant FileColumns::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        switch (section) {
            case Name:
                return QStringLiteral("名称");
            case Size:
                return QStringLiteral("大小");
            case Type:
                return QStringLiteral("类型");
            case Modified:
                return QStringLiteral("修改日期");
        }
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

FolderPicker::FolderPicker(QWidget* owner, const QString& prompt, const QString& start)
    : QDialog(owner) {
    setObjectName(QStringLiteral("FolderPicker"));
    setWindowTitle(QStringLiteral("浏览文件夹"));
    const QString from = nearestExisting(start.isEmpty() ? QDir::homePath() : start);

    model_ = new QFileSystemModel(this);
    model_->setReadOnly(false);  // the new-folder button
    // Hidden folders stay out of sight; one the picker opens in is still shown.
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QStringLiteral("/"));
    columns_ = new FileColumns(this);
    columns_->setSourceModel(model_);

    lblPrompt = new QLabel(prompt, this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    tvDirs = new QTreeView(this);
    tvDirs->setObjectName(QStringLiteral("tvDirs"));
    tvDirs->setModel(columns_);
    tvDirs->setColumnHidden(Size, true);
    tvDirs->setColumnHidden(Type, true);
    // This stops editing by click or key; the edit() call in cmdNewDir_Click() still opens the
    // editor.
    tvDirs->setEditTriggers(QAbstractItemView::NoEditTriggers);  // only a new folder is named here
    tvDirs->setSortingEnabled(true);
    tvDirs->sortByColumn(Name, Qt::AscendingOrder);
    tvDirs->header()->setSectionResizeMode(Name, QHeaderView::Stretch);
    // Otherwise the date, as the last visible column, would stretch too and not keep its 150
    // pixels.
    tvDirs->header()->setStretchLastSection(false);
    tvDirs->header()->resizeSection(Modified, 150);
    tvDirs->setMinimumSize(460, 320);
    auto* pathLabel = new QLabel(QStringLiteral("文件夹："), this);
    txtPath = new QLineEdit(this);
    txtPath->setObjectName(QStringLiteral("txtPath"));
    pathLabel->setBuddy(txtPath);

    cmdNewDir = plainButton(this, "cmdNewDir", QStringLiteral("新建文件夹(&M)"));
    const DialogButtons buttons = okCancelRow(this);
    cmdOK = buttons.ok;
    cmdCC = buttons.cancel;

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(pathLabel);
    pathRow->addWidget(txtPath, 1);
    buttons.row->insertWidget(0, cmdNewDir);
    auto* top = new QVBoxLayout(this);
    top->addWidget(lblPrompt);
    top->addWidget(tvDirs, 1);
    top->addLayout(pathRow);
    top->addLayout(buttons.row);

    // The selection model exists only since setModel() above; setting another model later would
    // make a new one and leave this connection on the old. The way is one-directional: text typed
    // in the box does not move the tree.
    connect(tvDirs->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    txtPath->setText(model_->filePath(columns_->mapToSource(current)));
            });
    // Only a folder that exists can be chosen.
    connect(txtPath, &QLineEdit::textChanged, this,
            [this] { cmdOK->setEnabled(QFileInfo(chosen()).isDir()); });
    // Renaming leaves the current index where it is, so currentChanged does not tell of it. The
    // box follows here: with /a/新建文件夹 chosen, naming it 照片 gives /a/照片. Otherwise the box would
    // keep a path that is gone.
    connect(model_, &QFileSystemModel::fileRenamed, this,
            [this](const QString& dir, const QString& was, const QString& now) {
                if (chosen() == QDir(dir).filePath(was)) txtPath->setText(QDir(dir).filePath(now));
            });
    connect(cmdNewDir, &QPushButton::clicked, this, &FolderPicker::cmdNewDir_Click);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    // The listings of the folders down to the start arrive later and are sorted after that: once
    // the last of them has come and settled, the start is brought to the middle.
    for (QString p = from; !pending_.contains(p); p = QFileInfo(p).path()) pending_ << p;
    // For a start of /a/b the list holds /a/b, /a and /. Folders that are not on it can load as
    // well; removeOne() answers false for those and they are passed over. Only the signal that
    // empties the list starts the timer, so later listings do not scroll the tree again.
    connect(model_, &QFileSystemModel::directoryLoaded, this, [this](const QString& path) {
        if (!pending_.removeOne(QDir::cleanPath(path)) || !pending_.isEmpty()) return;
        QTimer::singleShot(100, this, [this] {
            tvDirs->scrollTo(tvDirs->currentIndex(), QAbstractItemView::PositionAtCenter);
        });
    });

    // Comes after the connections, so that filling the box also sets the state of the OK button.
    select(from);
    tvDirs->setFocus();
}

// " /a/b/ " gives /a/b. An empty box gives an empty string, which is no folder, so OK is off.
QString FolderPicker::chosen() const {
    const QString text = txtPath->text().trimmed();
    return text.isEmpty() ? QString() : QDir::cleanPath(text);
}

void FolderPicker::select(const QString& path) {
    const QModelIndex index = columns_->mapFromSource(model_->index(path));
    tvDirs->setCurrentIndex(index);
    tvDirs->expand(index);
    tvDirs->scrollTo(index, QAbstractItemView::PositionAtCenter);
    // Written directly as well, so that the box shows the path even when the model has no index
    // for it and currentChanged brings no text.
    txtPath->setText(path);
}

void FolderPicker::cmdNewDir_Click() {
    const QString parent = chosen();
    // The button stays enabled whatever is typed, so the box may name no folder at this point.
    if (!QFileInfo(parent).isDir()) return;
    const QDir dir(parent);
    QString name = QStringLiteral("新建文件夹");
    // The first free name is taken: with 新建文件夹 and 新建文件夹 (2) already there, n reaches 3 and the
    // new one is 新建文件夹 (3).
    for (int n = 2; dir.exists(name); ++n) name = QStringLiteral("新建文件夹 (%1)").arg(n);
    const QModelIndex made = model_->mkdir(model_->index(parent), name);
    // When the folder cannot be made, for want of write permission for example, the choice stays
    // as it was.
    if (!made.isValid()) return;
    // What is kept there (backups, photos) is for the owner alone.
    QFile::setPermissions(model_->filePath(made),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Selecting first puts the provisional path in the box, which the fileRenamed handler compares
    // with once the new name is entered.
    select(model_->filePath(made));
    tvDirs->edit(columns_->mapFromSource(made));  // the operator names it at once
}
