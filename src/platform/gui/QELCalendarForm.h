#pragma once

#include <QDate>
#include <QFrame>
#include <QString>

#include <functional>

class QCalendarWidget;
class QLabel;
class QPushButton;
class QToolButton;

// The two date fields of the window that drops the calendar down.
class TCalendarOwner {
public:
    virtual ~TCalendarOwner() = default;
    virtual void SetFromDatePanel(const QString& Text) = 0;
    virtual void SetToDatePanel(const QString& Text) = 0;
};

// "January" .. "December" for 1 .. 12, an empty text otherwise.
QString IntToMonth(int N);

namespace qel {

// A date as the date fields show it: the system short date format.
QString ShortDateText(const QDate& date);

} // namespace qel

// The month calendar that drops down under the from-date and to-date fields of its owner and
// writes the chosen date straight into them. Tag: 0 idle; 1 or 2 open for the from or the to
// field; -1 or -2 a day was picked with the mouse; 20 closed with Enter, Esc or Today.
class TQELCalendar : public QFrame {
    Q_OBJECT
public:
    TQELCalendar(QWidget* Parent, TCalendarOwner* Owner);

    int Tag = 0;
    int NYear = 0;
    int NMon = 0;
    int NDay = 0;
    int LYear = 0;
    bool MClick = false;
    bool CalKeyPress = false;
    // The date the calendar was opened with.
    QDate DummyEdit;

    QLabel* TopPanel = nullptr;
    QToolButton* DecSB = nullptr;
    QToolButton* IncSB = nullptr;
    QCalendarWidget* FileDate = nullptr;
    QPushButton* TodayButton = nullptr;
    QPushButton* HelpButton = nullptr;

    // What the owner does to open it: Tag 1 or 2, the field's date, placed under the field
    // (above it near the bottom of the screen), the calendar focused.
    void OpenFor(int FieldTag, const QDate& Date, const QWidget* Field = nullptr);

    void UpdateDateParams(int Index);
    void DecSBClick();
    void IncSBClick();
    void FileDateChange();
    void FileDateClick(const QDate& Date);
    void TodayButtonClick();
    // The form's keys, seen before its controls; true when the key was used.
    bool FormKeyDown(QKeyEvent* Event);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void WriteOwnerField(const QDate& Date);
    // The previous (-1) or next (1) month, the day kept within it.
    void StepMonth(int Direction);
    void UpdateMonthButtons();

    TCalendarOwner* FOwner;
    bool m_updating = false;
};
