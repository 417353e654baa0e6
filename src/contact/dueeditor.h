#pragma once
// The recurrence mode and due time of a reminder, as the add and edit dialogs both show them: the
// mode box and one frame per mode, only the chosen mode's frame visible.

#include <QString>
#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;

namespace reminderstore {
struct Reminder;
}

class DueEditor : public QWidget {
    Q_OBJECT
public:
    // Opens on the once mode with today's date; the day, month and day-of-month boxes show 01, 1
    // and 1.
    explicit DueEditor(QWidget* parent);

    QComboBox* comFangshi;
    std::array<QGroupBox*, 4> frameX;
    QDateEdit* Dt;
    std::array<QCheckBox*, 7> chXq;
    QComboBox* comDay;
    QComboBox* comMon;
    QComboBox* comMonDay;

    // Shows a stored reminder's mode and due time.
    void load(int fangshi, const QString& shijian);
    // The mode to store: the position of the mode box.
    int mode() const;
    // The due time to store. A one-character day becomes "0" and that character, in the box as
    // well. A yearly month and day that are no day of the year are refused with a message and the
    // box to correct takes the focus; false then.
    bool dueText(QString* out);
    // What both dialogs store from their content box and these controls: the content, the mode and
    // the due time. Empty content is refused first ("内容不能为空！", the box takes the focus),
    // then the due time as dueText() refuses it; false then.
    bool take(QLineEdit* txtCon, reminderstore::Reminder* r);

    void comFangshi_Click();
};
