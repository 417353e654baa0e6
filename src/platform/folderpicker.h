#pragma once
// The folder picker: the prompt, the folders of the file system as a tree, the chosen folder in a
// box, and a button for a new folder. Everything in it reads Chinese whatever the machine's
// locale: the columns, the type names and the dates follow the program's default locale.

#include <QDialog>
#include <QIdentityProxyModel>
#include <QStringList>

class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

// Over a file system model: Chinese column names, "文件夹" for folders, sizes and dates in the
// program's locale (the model's own texts follow the machine's locale). Serves the file picker too.
class FileColumns : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};

class FolderPicker : public QDialog {
    Q_OBJECT
public:
    // Opens on `start`, or on the nearest folder above it that exists; on the home folder when
    // `start` is empty.
    FolderPicker(QWidget* owner, const QString& prompt, const QString& start);

    // The folder in the box, without a trailing separator except for "/".
    QString chosen() const;

    QLabel* lblPrompt;
    QTreeView* tvDirs;
    QLineEdit* txtPath;
    QPushButton* cmdNewDir;
    QPushButton* cmdOK;
    QPushButton* cmdCC;

private:
    void select(const QString& path);
    void cmdNewDir_Click();

    QFileSystemModel* model_;
    FileColumns* columns_;
    QStringList pending_;  // folders on the way to the start whose listing has not come yet
};
