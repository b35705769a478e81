/*
 * Shows a frameless calendar window that writes the chosen date as text into one of its owner's
 * two date fields. OpenFor loads a date and the field's tag; month steps, keyboard moves and mouse
 * picks then all go through UpdateDateParams, which moves the calendar and writes the field at
 * once. Because the field changes before the user confirms, Escape has to write the opening date
 * back. Tag carries the state: 1 or 2 names the field, a mouse pick makes it negative, and 20
 * marks a closed calendar that writes nothing.
 */
#include "platform/gui/QELCalendarForm.h"

#include "platform/ProgramClock.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int FirstYear = 1990;

QDate Today()
{
    return qel::ProgramToday();
}

} // namespace

QString IntToMonth(int N)
{
    static const char* const names[] = { "January", "February", "March", "April", "May", "June", "July",
        "August", "September", "October", "November", "December" };
    return N >= 1 && N <= 12 ? QString::fromLatin1(names[N - 1]) : QString();
}

namespace qel {

QString ShortDateText(const QDate& date)
{
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

} // namespace qel

TQELCalendar::TQELCalendar(QWidget* Parent, TCalendarOwner* Owner)
    : QFrame(Parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , FOwner(Owner)
{
    setFrameShape(QFrame::WinPanel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(2);
    // Fixed at construction: a calendar built in 2024 ends at 31 December 2025, however long it
    // lives.
    LYear = Today().year() + 1;

    TopPanel = new QLabel(this);
    TopPanel->setAlignment(Qt::AlignCenter);
    TopPanel->setAutoFillBackground(true);
    TopPanel->setBackgroundRole(QPalette::Highlight);
    TopPanel->setForegroundRole(QPalette::HighlightedText);
    QFont bold = TopPanel->font();
    bold.setBold(true);
    TopPanel->setFont(bold);
    DecSB = new QToolButton(TopPanel);
    IncSB = new QToolButton(TopPanel);
    DecSB->setArrowType(Qt::LeftArrow);
    IncSB->setArrowType(Qt::RightArrow);
    for (QToolButton* b : { DecSB, IncSB }) {
        b->setAutoRaise(true);
        // Clicking an arrow must not take the keyboard focus away from the calendar.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(36, 18);
    }
    auto* top = new QHBoxLayout(TopPanel);
    top->setContentsMargins(2, 2, 2, 2);
    top->addWidget(DecSB);
    top->addStretch();
    top->addWidget(IncSB);
    TopPanel->setMinimumHeight(24);

    FileDate = new QCalendarWidget(this);
    FileDate->setFirstDayOfWeek(Qt::Sunday);
    FileDate->setNavigationBarVisible(false);
    FileDate->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    FileDate->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    FileDate->setDateRange(QDate(FirstYear, 1, 1), QDate(LYear, 12, 31));
    QTextCharFormat weekend;
    // Replaces the weekend colour QCalendarWidget uses by default with the ordinary text colour.
    weekend.setForeground(palette().color(QPalette::Text));
    FileDate->setWeekdayTextFormat(Qt::Saturday, weekend);
    FileDate->setWeekdayTextFormat(Qt::Sunday, weekend);

    TodayButton = new QPushButton(QStringLiteral("&Today"), this);
    HelpButton = new QPushButton(QStringLiteral("&Help"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(TodayButton);
    buttons->addStretch();
    buttons->addWidget(HelpButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(TopPanel);
    layout->addWidget(FileDate);
    layout->addLayout(buttons);

    connect(DecSB, &QToolButton::clicked, this, &TQELCalendar::DecSBClick);
    connect(IncSB, &QToolButton::clicked, this, &TQELCalendar::IncSBClick);
    connect(FileDate, &QCalendarWidget::selectionChanged, this, &TQELCalendar::FileDateChange);
    connect(FileDate, &QCalendarWidget::clicked, this, &TQELCalendar::FileDateClick);
    connect(TodayButton, &QPushButton::clicked, this, &TQELCalendar::TodayButtonClick);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(3184, this); });

    // Keys go to whichever child has the focus, so each one is filtered. This has to follow the
    // creation of the children, as findChildren sees only those that exist.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    qel::SetHelpContext(FileDate, 3186);
    qel::SetHelpContext(TodayButton, 3188);
    qel::SetHelpContext(HelpButton, 3004);
    qel::InstallContextHelp(this, 3184);
}

void TQELCalendar::OpenFor(int FieldTag, const QDate& Date, const QWidget* Field)
{
    Tag = FieldTag;
    const QDate date
        = Date.isValid() ? std::clamp(Date, FileDate->minimumDate(), FileDate->maximumDate()) : Today();
    // Keeps the date as given, before clamping, for Escape to restore: 3 May 1985 opens the
    // calendar at 1 January 1990, but Escape writes 1985 back. Without a valid date, today is
    // kept.
    DummyEdit = Date.isValid() ? Date : date;
    NYear = date.year();
    NMon = date.month();
    NDay = date.day();
    {
        // Selecting a date emits selectionChanged; the flag makes FileDateChange ignore it, so
        // merely opening the calendar does not write to the owner. The former value is restored so
        // that nested use keeps the outer guard.
        const bool wasUpdating = m_updating;
        m_updating = true;
        FileDate->setSelectedDate(date);
        FileDate->setCurrentPage(NYear, NMon);
        m_updating = wasUpdating;
    }
    TopPanel->setText(IntToMonth(NMon) + QLatin1Char(' ') + QString::number(NYear));
    UpdateMonthButtons();
    adjustSize();
    if (Field) {
        QPoint at = Field->mapToGlobal(QPoint(0, Field->height()));
        // When the window would pass the bottom of the usable screen it opens above the field
        // instead. The height is right here only because adjustSize ran before.
        if (const QScreen* s = Field->screen(); s && at.y() + height() > s->availableGeometry().bottom())
            at.setY(Field->mapToGlobal(QPoint(0, 0)).y() - height());
        move(at);
    }
    show();
    raise();
    activateWindow();
    FileDate->setFocus();
}

void TQELCalendar::UpdateMonthButtons()
{
    DecSB->setEnabled(!(NYear == FirstYear && NMon == 1) && NYear >= FirstYear);
    IncSB->setEnabled(!(NYear == LYear && NMon == 12) && NYear <= LYear);
}

// Applies NYear, NMon and NDay to the calendar, the heading and the owner's field. Index 1 also
// closes the window; 0 leaves it open.
void TQELCalendar::UpdateDateParams(int Index)
{
    // A day the new month lacks falls back to that month's last day: from 31 January to February
    // 2023, 31, 30 and 29 fail and 28 is taken. Days up to 28 exist in every month.
    if (NDay > 28) {
        for (int d = NDay; d >= 28; --d) {
            if (QDate::isValid(NYear, NMon, d)) {
                NDay = d;
                break;
            }
        }
    }
    const QDate date(NYear, NMon, NDay);
    {
        const bool wasUpdating = m_updating;
        m_updating = true;
        FileDate->setCurrentPage(NYear, NMon);
        FileDate->setSelectedDate(date);
        m_updating = wasUpdating;
    }
    TopPanel->setText(IntToMonth(NMon) + QLatin1Char(' ') + QString::number(NYear));
    WriteOwnerField(date);
    if (Index == 1)
        hide();
}

void TQELCalendar::WriteOwnerField(const QDate& Date)
{
    if (!FOwner)
        return;
    // The owner receives the date with a leading space, in the system's short format.
    const QString text = QLatin1Char(' ') + qel::ShortDateText(Date);
    // The sign is dropped because a mouse pick negates the tag but still means the same field.
    // Other values, such as 20, write nothing.
    if (std::abs(Tag) == 1)
        FOwner->SetFromDatePanel(text);
    else if (std::abs(Tag) == 2)
        FOwner->SetToDatePanel(text);
}

void TQELCalendar::StepMonth(int Direction)
{
    QToolButton* button = Direction < 0 ? DecSB : IncSB;
    QToolButton* other = Direction < 0 ? IncSB : DecSB;
    if (!button->isEnabled())
        return;
    // Keeps FileDateChange from answering selection changes while the step is under way.
    MClick = true;
    const QDate shown = FileDate->selectedDate();
    NYear = shown.year();
    NDay = shown.day();
    // Stepping on from December 2024 gives month 13, which becomes January 2025; stepping back
    // from January gives 0, which becomes December of the year before.
    NMon = shown.month() + Direction;
    if (NMon < 1) {
        NMon = 12;
        --NYear;
    } else if (NMon > 12) {
        NMon = 1;
        ++NYear;
    }
    if (Direction < 0 ? (NYear == FirstYear && NMon == 1) : (NYear == LYear && NMon == 12))
        button->setEnabled(false);
    // Having just moved one month away, there is room to go back.
    other->setEnabled(true);
    UpdateDateParams(0);
    MClick = false;
}

void TQELCalendar::DecSBClick()
{
    StepMonth(-1);
}

void TQELCalendar::IncSBClick()
{
    StepMonth(1);
}

void TQELCalendar::FileDateChange()
{
    // Only selection changes made by the user pass; each is written to the owner while the
    // calendar stays open.
    if (MClick || m_updating)
        return;
    const QDate d = FileDate->selectedDate();
    NDay = d.day();
    NMon = d.month();
    NYear = d.year();
    UpdateMonthButtons();
    UpdateDateParams(0);
}

void TQELCalendar::FileDateClick(const QDate& Date)
{
    // The widget reports only mouse picks here; keyboard moves arrive as selection changes.
    CalKeyPress = false;
    NDay = Date.day();
    NMon = Date.month();
    NYear = Date.year();
    // The field is still found by its absolute value, while Today and Escape, which test for 1 or
    // 2, no longer write to it.
    if (Tag > 0)
        Tag = -Tag;
    UpdateDateParams(1);
}

void TQELCalendar::TodayButtonClick()
{
    // The write must come before Tag becomes 20, since WriteOwnerField picks the field from Tag.
    if ((Tag == 1 || Tag == 2) && FOwner)
        WriteOwnerField(Today());
    Tag = 20;
    hide();
}

// Returns true when the key is used up. Page Down and Page Up click the month buttons, so they
// share the buttons' limits and beep at either end of the range.
bool TQELCalendar::FormKeyDown(QKeyEvent* Event)
{
    switch (Event->key()) {
    case Qt::Key_PageDown:
        if (IncSB->isEnabled())
            IncSB->click();
        else
            qel::Beep();
        return true;
    case Qt::Key_PageUp:
        if (DecSB->isEnabled())
            DecSB->click();
        else
            qel::Beep();
        return true;
    case Qt::Key_Escape:
        // Undoes the moves already written to the field by putting back the date the calendar was
        // opened with.
        if (Tag == 1 || Tag == 2)
            WriteOwnerField(DummyEdit);
        Tag = 20;
        hide();
        return true;
    default:
        return false;
    }
}

bool TQELCalendar::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(Event);
        if (FormKeyDown(key))
            return true;
        auto* widget = qobject_cast<QWidget*>(Watched);
        // Enter closes the calendar only from the calendar itself, so the buttons keep their own
        // key handling. No write is needed: moves were written as they happened, and without a
        // move the field keeps its text.
        if (widget && (widget == FileDate || FileDate->isAncestorOf(widget))) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                Tag = 20;
                hide();
                return true;
            }
            CalKeyPress = true;
        }
    }
    return QFrame::eventFilter(Watched, Event);
}
