/*
 * Fills the member dialog, checks it and saves it as a new member or an edit. Form_Load() prepares
 * the boxes for the mode, and ReadInfo() then puts a stored member over those defaults. On saving,
 * the raw texts go through memberform::check() first; fromBoxes() then builds the Member that goes
 * to memberstore. The edit path depends on what ReadInfo() remembered: the stored card number, the
 * points, balance and uses as read, and whether there was a password. A camera shot stays pending
 * in shot_ until a save places it.
 */
#include "members/frmAEMber.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/appdb.h"
#include "core/dberror.h"
#include "core/mainlink.h"
#include "core/password.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shared.h"
#include "core/sysinfo.h"
#include "members/frmP.h"
#include "members/frmSelJsr.h"
#include "members/member.h"
#include "members/memberform.h"
#include "members/memberstore.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/modal.h"
#include "platform/numbers.h"
#include "platform/picker.h"
#include "platform/prompt.h"

// Private-use characters: no keyboard types them, so the boxes can never hold them by accident.
const QString frmAEMber::kPwdPlaceholder = QString(8, QChar(0xE000));

namespace {
// The card-kind box lists the kinds in the order of their stored numbers.
CardKind kindIn(const QComboBox* comTp) {
    return kindOf(comTp->currentIndex());
}
void chooseKind(QComboBox* comTp, CardKind k) {
    comTp->setCurrentIndex(storedKind(k));
}
}  // namespace

frmAEMber::frmAEMber(QWidget* parent) : QDialog(parent) {
    build();
}

// Needs theMode set beforehand. In both modes it ends by choosing the remembered card kind; for an
// edit ReadInfo() must run afterwards, since it replaces that kind and the zero points with the
// member's own.
void frmAEMber::Form_Load() {
    const Settings& s = settings();
    if (theMode) {
        setWindowTitle(QStringLiteral("添加新会员"));
        cmdAddEdit->setText(QStringLiteral("添加(&A)"));
        chooseKind(comTp, CardKind::Jfk);
        comTp_Click();
        // The picker is disabled until chYxq is ticked, yet fromBoxes() reads its date either way,
        // so a new member carries the date one year ahead even without the tick.
        DtYxq->setDate(clk::today().addDays(365));
    } else {
        setWindowTitle(QStringLiteral("修改会员信息"));
        cmdAddEdit->setText(QStringLiteral("确定(&O)"));
        txtID->setEnabled(false);
        comTp->setEnabled(false);
    }
    // Selecting a level from code leaves the points alone: only the operator's choice sets them.
    for (const MemberLevel& lv : s.lvMberlv)
        if (lv.name != kWalkInLevel) comLv->addItem(lv.name);
    comLv->setCurrentIndex(comLv->count() > 0 ? 0 : -1);
    txtJf->setText(QStringLiteral("0"));

    const QString deftp = sysinfo::read(appdb::conn(), QStringLiteral("deftp")).value_or(QString());
    // A remembered kind that the box does not list chooses the points card.
    const qint64 kind = num::leadingWhole(deftp);
    // The box lists three kinds, so a remembered 2 selects the third entry while 3 or -1 falls
    // back to the points card. Setting the index from code does not emit activated, which is why
    // comTp_Click() is called by hand.
    chooseKind(comTp, kind >= 0 && kind < comTp->count() ? kindOf(kind) : CardKind::Jfk);
    comTp_Click();
}

// Shows the fields that belong to the chosen kind and refills the scheme list for a stored-value
// or count card. Adding a member also preselects a scheme; an edit leaves the list without a
// choice for ReadInfo() to make.
void frmAEMber::comTp_Click() {
    lblSm->clear();
    const CardKind kind = kindIn(comTp);
    const bool czk = kind == CardKind::Czk, jck = kind == CardKind::Jck;
    for (QWidget* w : std::initializer_list<QWidget*>{Label16, comFangshi, lblSm, picPwd})
        w->setVisible(czk || jck);
    for (QWidget* w : std::initializer_list<QWidget*>{Label18, txtYuan, Label19})
        w->setVisible(czk);
    picCishu->setVisible(jck);
    // A points card keeps whatever the scheme box holds.
    if (!czk && !jck) return;

    const Settings& s = settings();
    const QString remembered =
        sysinfo::read(appdb::conn(), czk ? QStringLiteral("czkfs") : QStringLiteral("jckfs"))
            .value_or(QString());
    int marked = -1;
    comFangshi->clear();
    for (const memberform::SchemeEntry& e :
         czk ? memberform::czkEntries(s) : memberform::jckEntries(s)) {
        // Read before addItem(), count() is the index the entry is about to get: for the third
        // entry it is 2.
        if (theMode && e.fangshi == remembered) marked = comFangshi->count();
        comFangshi->addItem(e.text, e.fangshi);
    }
    // Long scheme names show whole in the open list, however narrow the box.
    comFangshi->view()->setMinimumWidth(comFangshi->view()->sizeHintForColumn(0) + 24);
    // A combo box selects its first item by itself when it is filled from empty. Without this an
    // edited member whose scheme is not set afterwards would appear to have the first one.
    comFangshi->setCurrentIndex(-1);
    if (theMode && comFangshi->count() > 0) {
        comFangshi->setCurrentIndex(marked >= 0 ? marked : 0);
        comFangshi_Click();
    }
}

QString frmAEMber::schemeEntry() const {
    return comFangshi->currentIndex() >= 0 ? comFangshi->currentText() : QString();
}

QString frmAEMber::schemeFangshi() const {
    // With nothing selected currentData() is an invalid variant, which toString() turns into "".
    return comFangshi->currentData().toString();
}

// Explains the chosen scheme in lblSm. The range scheme is recognised by its name before the card
// kind is looked at; a name found in neither list leaves the label's text as it was.
void frmAEMber::comFangshi_Click() {
    const QString name = schemeFangshi();
    if (name == kQujian) {
        lblSm->setText(QStringLiteral("优惠说明：充值时按照区间进行比例返现"));
        return;
    }
    const Settings& s = settings();
    if (kindIn(comTp) == CardKind::Czk) {
        for (const SchemeRow& row : s.lvCzfa()) {
            if (row.name == name) {
                lblSm->setText(QStringLiteral("优惠说明：") + row.description);
                return;
            }
        }
    } else if (kindIn(comTp) == CardKind::Jck) {
        if (const JckScheme* j = s.findJck(name))
            lblSm->setText(QStringLiteral("优惠说明：充值%1元可消费%2次")
                               .arg(num::fmt(j->yuan))
                               .arg(j->cishu));
    }
}

// Sets the points to the lower bound of the level the operator picked: a level starting at 500
// writes 500 over whatever was in the box.
void frmAEMber::comLv_Click(int index) {
    const QString name = comLv->itemText(index);
    for (const MemberLevel& lv : settings().lvMberlv) {
        if (lv.name == name) {
            txtJf->setText(QString::number(lv.lower));
            return;
        }
    }
}

// The reverse of comLv_Click(): the points choose the level. Setting the index from code does not
// run comLv_Click(), so 730 points in a level that starts at 500 stay 730. The walk-in level is
// skipped because the box does not list it.
void frmAEMber::txtJf_LostFocus() {
    if (txtJf->text().isEmpty()) txtJf->setText(QStringLiteral("0"));
    const QString level = GetLvName(num::leadingWhole(txtJf->text()));
    if (level.isEmpty() || level == kWalkInLevel) return;
    const int i = comLv->findText(level);
    if (i >= 0) comLv->setCurrentIndex(i);
}

// Watches the three number boxes. One left empty gets "0"; the points box also brings the level
// into line. The event is passed on so that the box still handles losing the focus.
bool frmAEMber::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtJf)
            txtJf_LostFocus();
        else if (auto* box = qobject_cast<QLineEdit*>(watched); box && box->text().isEmpty())
            box->setText(QStringLiteral("0"));
    }
    return QDialog::eventFilter(watched, event);
}

// Reads the member by the number in txtID and fills the boxes. A failed read and a missing member
// are told apart, but both reject the dialog and return false. Form_Load() must have run with
// theMode false, or the level list would be empty and comTp_Click() would preselect a scheme.
bool frmAEMber::ReadInfo() {
    const auto found = memberstore::load(appdb::conn(), txtID->text());
    if (found.failed()) {
        ShowDbError(this, found);
        reject();
        return false;
    }
    if (!found) {
        prompt::warn(this, QStringLiteral("此卡号不存在！"));
        reject();
        return false;
    }
    const Member& m = *found;
    // The number as stored, so that the list row of the member is found whatever case was typed.
    storedId_ = m.id;
    // Handed to updateMember() on saving, whose Changed answer makes the dialog refuse the edit.
    held_ = memberstore::Held::of(m);
    txtID->setText(m.id);
    chooseKind(comTp, isCountCard(m.tp) ? CardKind::Jck : m.tp);
    // Must come before the scheme is selected below, because it clears and refills the scheme box.
    comTp_Click();
    txtName->setText(m.name);
    // The buttons are not in the order of the stored numbers: button 0 is 1, button 1 is 2, and
    // button 2, unknown, is 0. fromBoxes() maps them back the same way.
    if (m.sex == 1) OpSex[0]->setChecked(true);
    if (m.sex == 2) OpSex[1]->setChecked(true);
    if (m.sex == 0) OpSex[2]->setChecked(true);
    txtJf->setText(QString::number(m.scr));
    txtJf_LostFocus();

    if (m.tp == CardKind::Czk || m.tp == CardKind::Jck) {
        const QString fangshi = m.fangshi.value_or(QString());
        if (m.tp == CardKind::Czk && fangshi == kQujian) {
            // Takes entry 0 for the range scheme while ChQjfx is on, so memberform::czkEntries()
            // has to list it first. With the setting off nothing is selected.
            comFangshi->setCurrentIndex(settings().ChQjfx ? 0 : -1);
        } else {
            // Entry after entry; with no match the last one stays selected.
            for (int i = 0; i < comFangshi->count(); ++i) {
                comFangshi->setCurrentIndex(i);
                if (comFangshi->itemData(i).toString() == fangshi) break;
            }
        }
        if (comFangshi->currentIndex() >= 0) comFangshi_Click();
        // A balance or count that is not set leaves its box at the "0" it was built with.
        if (m.tp == CardKind::Czk && m.bal) txtYuan->setText(num::fmt(*m.bal));
        if (m.tp == CardKind::Jck && m.cishu) txtCishu->setText(QString::number(*m.cishu));
    }
    chYxq->setChecked(m.chguoqi);
    if (m.guoqi.isValid()) DtYxq->setDate(m.guoqi);
    chYx->setChecked(m.state);
    chAutoUp->setChecked(m.autoup);
    comZjlx->setEditText(m.zjlx);
    txtZjhm->setText(m.zjhm);
    if (m.bday.isValid()) {
        comYear->setEditText(QString::number(m.bday.year()));
        comMon->setEditText(QString::number(m.bday.month()));
        comDay->setEditText(QString::number(m.bday.day()));
    }
    txtTel->setText(m.tel);
    txtEmail->setText(m.email);
    txtAddr->setText(m.addr);
    txtDwzy->setText(m.dwzy);
    txtJsr->setText(m.jieshaoren);
    txtPs->setText(m.ps);
    // hadPwd_ and the placeholder work together in keepsPwd(): the stored hash is kept only if
    // both the flag is set and the text is untouched.
    hadPwd_ = !m.pwd.isEmpty();
    txtPwd->setText(hadPwd_ ? kPwdPlaceholder : QString());
    txtPwd2->setText(txtPwd->text());
    // Long texts show from their start.
    for (QLineEdit* box : findChildren<QLineEdit*>()) box->setCursorPosition(0);
    return true;
}

void frmAEMber::cmdLiulan_Click() {
    const QString file =
        picker::openFile(this, QStringLiteral("选择会员照片"),
                         QStringLiteral("*.bmp (*.bmp);;*.jpg (*.jpg);;*.gif (*.gif)"));
    if (file.isEmpty()) return;
    txtPic->setText(file);
    // A pending shot takes precedence over txtPic in fromBoxes(), so it has to go or the chosen
    // file would be ignored.
    shot_.discard();
}

void frmAEMber::cmdPaizhao_Click() {
    const QString card = txtID->text().trimmed();
    // The photo's file name is made from the card number, so there must be one before a shot is
    // taken.
    if (card.isEmpty()) {
        prompt::warn(this, QStringLiteral("请先输入卡号！"));
        return;
    }
    frmP p(this);
    if (!p.SetID(card)) return;
    modal::exec(&p);
    // Leaving without a picture keeps an earlier pending shot and the path shown.
    if (!p.clOK) return;
    shot_ = p.TakeShot();
    shotFolder_ = p.PSave;
    // Shows where the photo will go; the shot itself is written there by placeShot() on saving.
    txtPic->setText(shotFolder_ + photofile::fileName(card));
}

// Without a pending shot there is nothing to do and the save goes on. False means the operator has
// been told and the caller must stop before writing the member.
bool frmAEMber::placeShot(const QString& target) {
    if (shot_.empty()) return true;
    QString error;
    if (!shot_.place(target, &error)) {
        prompt::error(this, QStringLiteral("照片保存失败：") + error, QStringLiteral("错误提示"));
        return false;
    }
    txtPic->setText(target);
    return true;
}

void frmAEMber::cmdChaMber_Click() {
    frmSelJsr picker(this);
    modal::exec(&picker);
    if (!picker.SelID.isEmpty()) txtJsr->setText(picker.SelID);
}

bool frmAEMber::keepsPwd() const {
    return hadPwd_ && txtPwd->text() == kPwdPlaceholder;
}

// Builds the member from the boxes after memberform::check() has accepted them. The balance is set
// only for a stored-value card and the uses only for a count card; for other kinds they stay
// unset.
Member frmAEMber::fromBoxes() const {
    Member m;
    m.id = theMode ? txtID->text().trimmed() : storedId_;
    m.tp = kindIn(comTp);
    if (!schemeEntry().isEmpty()) m.fangshi = schemeFangshi();
    m.scr = num::leadingWhole(txtJf->text());
    if (m.tp == CardKind::Czk)
        m.bal = Round2(num::leading(txtYuan->text()));  // a balance is kept in cents
    if (m.tp == CardKind::Jck) m.cishu = num::leadingWhole(txtCishu->text());
    m.chguoqi = chYxq->isChecked();
    m.guoqi = DtYxq->date();
    m.state = chYx->isChecked();
    m.autoup = chAutoUp->isChecked();
    m.jieshaoren = txtJsr->text();
    // A shot is named after the card number saved, whatever the box held when it was taken.
    m.photo = shot_.empty() ? txtPic->text() : shotFolder_ + photofile::fileName(m.id);
    m.name = txtName->text();
    m.addr = txtAddr->text();
    m.tel = txtTel->text();
    m.sex = OpSex[0]->isChecked() ? 1 : OpSex[1]->isChecked() ? 2 : 0;
    m.bday =
        memberform::birthDate(comYear->currentText(), comMon->currentText(), comDay->currentText())
            .value_or(QDate());
    m.ps = txtPs->text();
    m.theadmin = session().AdminName;
    m.email = txtEmail->text();
    m.dwzy = txtDwzy->text();
    m.zjlx = comZjlx->currentText();
    m.zjhm = txtZjhm->text();
    m.createtime = db::toText(clk::now());
    // A kept password and an emptied box both leave pwd empty here. The keepsPwd() argument of
    // updateMember() is what tells them apart.
    if (!keepsPwd()) m.pwd = txtPwd->text().isEmpty() ? QString() : password::hash(txtPwd->text());
    return m;
}

// Checks the input, then branches by mode. The edit path ends in its own block; adding goes on to
// test the card number, work out the referrer's reward, place the photo and write the member. Each
// refusal before the write leaves the dialog open with its contents.
void frmAEMber::cmdAddEdit_Click() {
    memberform::Input in;
    in.id = txtID->text();
    in.kind = kindIn(comTp);
    in.schemeEntry = schemeEntry();
    in.year = comYear->currentText();
    in.month = comMon->currentText();
    in.day = comDay->currentText();
    in.pwd = txtPwd->text();
    in.pwd2 = txtPwd2->text();
    in.points = txtJf->text();
    in.uses = txtCishu->text();
    in.amount = txtYuan->text();
    const Settings& s = settings();
    if (const auto refusal = memberform::check(in, s, theMode)) {
        prompt::warn(this, refusal->text);
        using F = memberform::Focus;
        QLineEdit* box = refusal->focus == F::Id       ? txtID
                         : refusal->focus == F::Pwd    ? txtPwd
                         : refusal->focus == F::Points ? txtJf
                         : refusal->focus == F::Uses   ? txtCishu
                         : refusal->focus == F::Amount ? txtYuan
                                                       : nullptr;
        if (box) {
            // A number out of range is selected for retyping; the card-number and password
            // boxes only take the focus.
            if (box != txtID && box != txtPwd) box->selectAll();
            box->setFocus();
        }
        return;
    }

    db::Database& d = appdb::conn();
    const Member m = fromBoxes();
    if (!theMode) {
        // The photo goes first, so a shot that cannot be written leaves the member's row
        // untouched.
        if (!placeShot(m.photo)) return;
        const auto updated = memberstore::updateMember(d, m, keepsPwd(), held_);
        if (updated.failed()) {
            ShowDbError(this, updated);
            return;
        }
        switch (updated.value()) {
            case memberstore::Updated::Done:
                rewriteListRow(m);
                accept();
                return;
            case memberstore::Updated::NoMember:  // deleted meanwhile
                prompt::warn(this, QStringLiteral("此卡号不存在！"));
                reject();
                return;
            case memberstore::Updated::Changed:
                prompt::warn(this, kChangedMeanwhile);
                return;
        }
    }

    // Asked before placeShot(), since the photo is named after the card number and a shot for a
    // number in use could replace the other member's photo.
    const auto taken = memberstore::exists(d, m.id);
    if (taken.failed()) {
        ShowDbError(this, taken);
        return;
    }
    if (*taken) {
        prompt::warn(this, QStringLiteral("此卡号已经存在！"));
        return;
    }
    std::optional<memberstore::Reward> reward;
    if (s.chTuijian && !m.jieshaoren.isEmpty()) {
        const auto referrer = memberstore::load(d, m.jieshaoren);
        if (referrer.failed()) {
            ShowDbError(this, referrer);
            return;
        }
        // A referrer who no longer exists gets no reward, but the new member is still added.
        if (referrer) {
            const qint64 add = s.tuijianv();
            // A reward above the limit is not added to the points: it fails fit32() by itself, and
            // a huge setting could overflow the sum. Otherwise 500 points and a reward of 20 test
            // 520.
            const qint64 total = add > num::kMax32 ? add : referrer->scr + add;
            if (!num::fit32(total)) {
                prompt::warn(this, QStringLiteral("介绍人的积分不能大于%1！").arg(num::kMax32));
                return;
            }
            reward = memberstore::Reward{referrer->id, add};
        }
    }
    if (!placeShot(m.photo)) return;
    const auto added = memberstore::addMember(d, m, reward, schemeFangshi());
    if (added.failed()) {
        ShowDbError(this, added);
        return;
    }
    if (added->refused) {  // the referrer gained points meanwhile
        prompt::warn(this, QStringLiteral("介绍人的积分不能大于%1！").arg(num::kMax32));
        return;
    }
    // The referrer's row shows the points the reward was added to, as they are now.
    if (added->referrerScr)
        ShowChangedCells(this, reward->id, {{ColScr, QString::number(*added->referrerScr)}});
    accept();
}

void frmAEMber::rewriteListRow(const Member& m) {
    if (!mainLink()) return;
    // Every column but the card number and the creation time, as the list formats them, the
    // points as typed ("007"); the main window then shows the row as stored ("7").
    QStringList cells = memberRow(m, clk::today());
    cells[ColScr] = txtJf->text();
    QList<QPair<int, QString>> changed;
    // The creation time is left out because fromBoxes() stamps the member with the present moment,
    // not the stored time.
    for (int c = ColName; c < MberColumns; ++c)
        if (c != ColCreated) changed.append({c, cells[c]});
    ShowChangedCells(this, m.id, changed);
}
