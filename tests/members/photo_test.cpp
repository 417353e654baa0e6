/*
 * Follows a member's photo from the camera to a file named after the card. A shot first lives in a
 * temporary file in the photo folder; the photo dialog takes it, the member dialog puts it in
 * place when the member is saved, and until then an older photo must survive. Dialogs run modally,
 * so a test queues a script that clicks the buttons before it opens one. The camera is a fake
 * whose frame or problem the test sets, and the folder's contents are compared to find leftovers.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "core/appdb.h"
#include "members/frmAEMber.h"
#include "members/frmP.h"
#include "members/frmShowP.h"
#include "members/photofile.h"
#include "platform/modal.h"
#include "memberfixture.h"
#include "support/fakecamera.h"

namespace {

QImage picture(QRgb colour, int w = 64, int h = 48) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// A missing or unreadable file gives 0, which no qRgb() colour equals because qRgb sets the alpha
// to 255.
QRgb colourOf(const QString& file) {
    const QImage img(file);
    return img.isNull() ? 0 : img.pixel(0, 0);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The files of a folder, hidden ones included.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Separators, the percent sign and a line break are percent-encoded. The percent sign must be
// among them, or the cards a/b and a%2Fb would share one file. The name .. needs no encoding,
// since with its suffix it becomes a plain file name.
TEST(PhotoFileName, StaysInsideTheFolderAndApartFromOtherCards) {
    struct Case {
        const char* card;
        const char* name;
    } cases[] = {
        {"1001", "1001.bmp"},    {"会员A01", "会员A01.bmp"},
        {"..", "...bmp"},        {"../../etc/passwd", "..%2F..%2Fetc%2Fpasswd.bmp"},
        {"..\\x", "..%5Cx.bmp"}, {"a%2Fb", "a%252Fb.bmp"},  // not the name of card "a/b"
        {"a/b", "a%2Fb.bmp"},    {"x\ny", "x%0Ay.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        const QString name = photofile::fileName(QString::fromUtf8(c.card));
        EXPECT_EQ(name, QString::fromUtf8(c.name));
        EXPECT_FALSE(name.contains('/'));
        EXPECT_NE(name, QString(".."));
    }
}

class PhotoTest : public MemberTest {
protected:
    void SetUp() override {
        MemberTest::SetUp();
        useFakeCamera(cam);
        // The folder is named here but not made; a test that puts a file there before any shot
        // calls mkpath first.
        folder = home() + "/photo/";
    }
    void TearDown() override {
        dlg.reset();
        MemberTest::TearDown();
    }

    // The photo dialog for a card, worked by `script` while it is shown modally.
    void openP(const QString& card, const std::function<void(frmP*)>& script) {
        // The script is queued first because exec() does not return until the dialog closes, so
        // the script has to close it with one of its buttons. The dialog stays in p afterwards,
        // where a test reads clOK and PSave or collects the shot.
        onModal([script](QDialog* d) { script(static_cast<frmP*>(d)); });
        p = std::make_unique<frmP>();
        p->SetID(card);
        modal::exec(p.get());
    }
    // The member dialog's camera button, with the photo dialog worked by `script`.
    void shoot(frmAEMber* d, const std::function<void(frmP*)>& script) {
        onModal([script](QDialog* w) { script(static_cast<frmP*>(w)); });
        d->cmdPaizhao->click();
    }
    frmAEMber* addDialog(const QString& id) {
        dlg = std::make_unique<frmAEMber>();
        dlg->theMode = true;
        dlg->Form_Load();
        dlg->txtID->setText(id);
        dlg->show();
        return dlg.get();
    }

    // Declared ahead of the dialogs, so it is destroyed after them: members go in reverse order.
    FakeCameraState cam;
    QString folder;
    std::unique_ptr<frmP> p;
    std::unique_ptr<frmAEMber> dlg;
};

TEST_F(PhotoTest, PendingShotBecomesThePhotoOnlyWhenPlaced) {
    const QString target = folder + "C1.bmp";
    QString error;
    {
        // The inner block ends the life of the shot, which has to remove its temporary file.
        photofile::PendingShot shot;
        ASSERT_TRUE(shot.take(picture(qRgb(255, 0, 0)), folder, &error)) << error.toStdString();
        // The mask covers the read, write and execute bits of owner, user, group and others; group
        // and others must have none.
        EXPECT_EQ(QFile::permissions(shot.tempPath()) & 0x7777,
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        EXPECT_FALSE(QFile::exists(target));
        const QString first = shot.tempPath();
        ASSERT_TRUE(shot.take(picture(qRgb(0, 0, 255)), folder, &error));
        EXPECT_FALSE(QFile::exists(first));  // one pending shot at a time
    }
    EXPECT_TRUE(filesIn(folder).isEmpty());  // dropped with its owner

    writeFile(target, "older photo");
    // An existing photo is replaced, the temporary file is gone and the result stays closed to
    // group and others.
    photofile::PendingShot shot;
    ASSERT_TRUE(shot.take(picture(qRgb(0, 255, 0)), folder, &error));
    ASSERT_TRUE(shot.place(target, &error)) << error.toStdString();
    EXPECT_TRUE(shot.empty());
    EXPECT_EQ(filesIn(folder), QStringList({"C1.bmp"}));
    EXPECT_EQ(colourOf(target), qRgb(0, 255, 0));
    EXPECT_EQ(QFile::permissions(target) & (QFile::ReadGroup | QFile::ReadOther), 0);

    // A folder that cannot be made: the shot is not taken, and none is left behind.
    EXPECT_FALSE(shot.take(picture(qRgb(1, 1, 1)), home() + "/no/such/folder/", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(shot.empty());
}

TEST_F(PhotoTest, FolderComesFromTheSettingAndIsChosenOnce) {
    // defpath stands for the default, here photo under the home folder; after the dialog the
    // setting holds the actual path.
    key("ppath", "defpath");
    cam.frame = picture(qRgb(10, 20, 30));
    openP("1001", [&](frmP* d) {
        EXPECT_EQ(d->windowTitle(), QString("会员拍照"));
        EXPECT_EQ(d->lblPath->text(), "照片保存路径：" + QDir::toNativeSeparators(folder));
        d->cmdOK->click();
        EXPECT_EQ(prompts.last(), QString("请先拍照！"));
        EXPECT_TRUE(d->isVisible());
        d->cmdPz->click();
        EXPECT_FALSE(d->P2->pixmap().isNull());
        d->cmdOK->click();
    });
    EXPECT_EQ(keyValue("ppath"), folder);
    EXPECT_TRUE(p->clOK);
    EXPECT_EQ(p->PSave, folder);
    EXPECT_FALSE(QFile::exists(folder + "1001.bmp"));  // not before the member is saved
    // TakeShot() hands the pending shot to the caller, who decides when it is placed.
    photofile::PendingShot shot = p->TakeShot();
    EXPECT_EQ(colourOf(shot.tempPath()), qRgb(10, 20, 30));

    // The folder button stores its choice at once, with the separator at its end.
    const QString pics = home() + "/pics";
    QDir().mkpath(pics);
    // The picker's answers in turn: a folder without a closing separator, a cancel, and the root,
    // which already ends in one and must not get a second.
    pickerAnswers = {pics, "", "/"};
    openP("1001", [&](frmP* d) {
        d->cmdB->click();
        EXPECT_EQ(d->PSave, pics + "/");
        d->cmdB->click();  // cancelled: unchanged
        EXPECT_EQ(d->PSave, pics + "/");
        EXPECT_EQ(keyValue("ppath"), pics + "/");
        d->cmdB->click();
        EXPECT_EQ(keyValue("ppath"), QString("/"));
        d->cmdCC->click();
    });
    EXPECT_FALSE(p->clOK);
}

TEST_F(PhotoTest, AnUnreadableFolderSettingOpensNothing) {
    frmAEMber* d = addDialog("1001");
    {
        // The lock makes the read of the setting fail and is released before keyValue reads it
        // again below.
        OutsideLock lock;
        d->cmdPaizhao->click();
    }
    expectOneDbError(prompts, "the photo window");
    EXPECT_TRUE(modalsSeen.empty());
    EXPECT_EQ(keyValue("ppath"), QString("defpath"));
}

TEST_F(PhotoTest, AFailedOrCancelledShotLeavesNothingBehind) {
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(folder + "B02.bmp", "photo of B02");
    openP("B02", [&](frmP* d) {
        d->cmdPz->click();  // no frame
        EXPECT_EQ(prompts.last(), QString("拍照失败：没有画面。"));
        EXPECT_EQ(prompts.shown.back().title, QString("错误提示"));
        d->cmdOK->click();
        EXPECT_EQ(prompts.last(), QString("请先拍照！"));
        cam.frame = picture(qRgb(1, 2, 3));
        d->cmdPz->click();
        EXPECT_EQ(filesIn(folder).size(), 2);
        d->cmdCC->click();
    });
    EXPECT_FALSE(p->clOK);
    p.reset();
    EXPECT_FALSE(cam.open);  // the camera goes with the dialog
    EXPECT_EQ(filesIn(folder), QStringList({"B02.bmp"}));
    EXPECT_EQ(readFile(folder + "B02.bmp"), QString("photo of B02"));
}

TEST_F(PhotoTest, WithoutACameraTheWindowSaysSo) {
    // A missing camera does not keep the window from opening; it is told on a label instead of in
    // a message box.
    cam.problem = "没有找到摄像头。";
    openP("1001", [&](frmP* d) {
        const auto* note = d->findChild<QLabel*>("lblNoCam");
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->isVisible());
        EXPECT_TRUE(note->text().startsWith("没有找到摄像头。"));
        EXPECT_FALSE(d->cmdPz->isEnabled());
        d->cmdCC->click();
    });
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(PhotoTest, MemberDialogSavesTheShotUnderTheSavedCardNumber) {
    rules();
    member("A01");
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(folder + "A01.bmp", "photo of A01");
    cam.frame = picture(qRgb(200, 100, 50));

    // A card number of blanks counts as none, so the camera button answers with a message.
    frmAEMber* d = addDialog("  ");
    d->cmdPaizhao->click();
    EXPECT_EQ(prompts.last(), QString("请先输入卡号！"));

    // A shot under A01, then the number is changed before saving: A01's photo stays untouched.
    d->txtID->setText("A01");
    shoot(d, [](frmP* w) {
        w->cmdPz->click();
        w->cmdOK->click();
    });
    // The path shown follows the number at the time of the shot. The name on disk is made from the
    // trimmed number when the member is saved, so N07 gets N07.bmp.
    EXPECT_EQ(d->txtPic->text(), folder + "A01.bmp");
    d->txtID->setText(" N07 ");
    d->cmdAddEdit->click();
    EXPECT_EQ(column("N07", "photo"), folder + "N07.bmp");
    EXPECT_EQ(colourOf(folder + "N07.bmp"), qRgb(200, 100, 50));
    EXPECT_EQ(readFile(folder + "A01.bmp"), QString("photo of A01"));
    EXPECT_EQ(filesIn(folder), QStringList({"A01.bmp", "N07.bmp"}));

    // Refused or cancelled: no photo is replaced, no shot is left behind.
    d = addDialog("A01");
    shoot(d, [](frmP* w) {
        w->cmdPz->click();
        w->cmdOK->click();
    });
    // A01 exists, so the save is refused while a shot for A01.bmp is waiting; placing it before
    // the check would have overwritten that member's photo.
    d->cmdAddEdit->click();
    EXPECT_EQ(prompts.last(), QString("此卡号已经存在！"));
    d->cmdCC->click();
    dlg.reset();
    EXPECT_EQ(readFile(folder + "A01.bmp"), QString("photo of A01"));
    EXPECT_EQ(filesIn(folder), QStringList({"A01.bmp", "N07.bmp"}));

    // A chosen file after a shot wins, and the shot is dropped.
    d = addDialog("F01");
    shoot(d, [](frmP* w) {
        w->cmdPz->click();
        w->cmdOK->click();
    });
    // The chosen path goes into the photo column as it is, and no F01.bmp is made from the dropped
    // shot.
    pickerAnswers.push_back("/home/shop/f.jpg");
    d->cmdLiulan->click();
    d->cmdAddEdit->click();
    EXPECT_EQ(column("F01", "photo"), QString("/home/shop/f.jpg"));
    EXPECT_EQ(filesIn(folder), QStringList({"A01.bmp", "N07.bmp"}));
}

TEST_F(PhotoTest, ViewerShowsThePictureOrNothing) {
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(picture(qRgb(9, 9, 9), 500, 300).save(folder + "V1.bmp"));
    frmShowP v;
    EXPECT_EQ(v.windowTitle(), QString("查看照片"));
    v.SetP(folder + "V1.bmp");
    EXPECT_EQ(v.MberP->pixmap().size(), QSize(500, 300));  // its own size, not scaled
    // A missing file, an empty path and a folder: none is an image, and the viewer must drop the
    // picture it showed before.
    for (const QString& path : {folder + "gone.bmp", QString(), folder}) {
        v.SetP(path);
        EXPECT_TRUE(v.MberP->pixmap().isNull());
    }
    EXPECT_TRUE(prompts.shown.empty());
}

}  // namespace
