// The processing history page of the automated data processing window.
#include "automation/gui/QELDataBatchForm.h"
#include "platform/ProgramClock.h"

#include "automation/LogTrimming.h"
#include "automation/gui/QELAutoLogForm.h"
#include "platform/FailurePoints.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "grid/gui/QELSpinEdit.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <memory>

namespace {

// The window disabled with the hourglass while the log is read or rewritten.
class BusyPage {
public:
    // Setting up and undoing come as a pair: setOverrideCursor pushes onto the application's
    // cursor stack, so each BusyPage must pop exactly once or the hourglass stays.
    explicit BusyPage(QWidget* w)
        : m_w(w)
    {
        w->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyPage() { Release(); }
    // May be called early, before a message or another window is shown. Clearing m_w turns the
    // destructor's later call into a no-op, so the cursor stack is popped once and not twice.
    void Release()
    {
        if (!m_w)
            return;
        QApplication::restoreOverrideCursor();
        m_w->setEnabled(true);
        m_w = nullptr;
    }

private:
    QWidget* m_w;
};

// The two parts are joined as they are, with no separator added between them.
QString LogFilePath()
{
    return ProgramFolder + QString::fromLatin1(AutoLogFileName);
}

} // namespace

// Builds the controls first and connects them last, so the starting values set here run none of
// the handlers. Widgets created without a parent get one when their layout takes them.
void TQELDataBatch::CreateHistoryPage()
{
    auto* page = new QVBoxLayout(LogFileTabSheet);
    auto* intro
        = new QLabel(QStringLiteral("Processing records can be optionally written to a text format Logging "
                                    "file, QELAuto.Log, located in the program Home directory (")
            + QDir::toNativeSeparators(ProgramFolder) + QStringLiteral(")."));
    intro->setWordWrap(true);
    page->addWidget(intro);
    LogCheckBox = new QCheckBox(QStringLiteral("&Write processing records to a Log file"));
    ClearLogCheckBox = new QCheckBox(QStringLiteral("&Clear Log file before each processing run"));
    MinimizeCheckBox = new QCheckBox(QStringLiteral("&Minimize program on starting run"));
    ViewLogButton = new QPushButton(QStringLiteral("&View Log File"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in another
    // control could then press this one.
    ViewLogButton->setAutoDefault(false);
    page->addWidget(LogCheckBox);
    page->addWidget(ClearLogCheckBox);
    page->addWidget(MinimizeCheckBox);
    auto* viewRow = new QHBoxLayout;
    viewRow->addWidget(ViewLogButton);
    viewRow->addStretch();
    page->addLayout(viewRow);

    TrimLogGroupBox = new QGroupBox(QStringLiteral(" Log File Maintenance "));
    auto* grid = new QGridLayout(TrimLogGroupBox);
    DeleteRB = new QRadioButton(QStringLiteral("D&elete all records from file"));
    RetainRunsRB = new QRadioButton(QStringLiteral("&Retain records for last"));
    RetainDaysRB = new QRadioButton(QStringLiteral("Retai&n records for last"));
    RetainRunsSpinEdit = new TQELSpinEdit;
    RetainRunsSpinEdit->setObjectName(QStringLiteral("RetainRunsSpinEdit"));
    RetainDaysSpinEdit = new TQELSpinEdit;
    RetainDaysSpinEdit->setObjectName(QStringLiteral("RetainDaysSpinEdit"));
    for (TQELSpinEdit* s : { RetainRunsSpinEdit, RetainDaysSpinEdit }) {
        // The three-character limit matches the top value of 999, and the minimum of 1 means a
        // trim by runs or days is never asked to keep zero.
        s->SetMinValue(1);
        s->SetMaxValue(999);
        s->SetMaxLength(3);
        s->SetValue(1);
        s->setMaximumWidth(70);
        s->installEventFilter(this);
        // editingFinished comes on Enter as well as on losing the focus. When the guard refuses
        // the move, the exit rule is skipped, as the focus is to return to this edit.
        connect(s, &QLineEdit::editingFinished, this, [this, s] {
            if (FocusGuard(s))
                RetainRunsSpinEditExit(s);
        });
    }
    RetainRunsLabel = new QLabel(QStringLiteral("processing runs"));
    RetainDaysLabel = new QLabel(QStringLiteral("days"));
    TrimLogButton = new QPushButton(QStringLiteral("Clear &File"));
    TrimLogButton->setAutoDefault(false);
    grid->addWidget(DeleteRB, 0, 0, 1, 3);
    grid->addWidget(RetainRunsRB, 1, 0);
    grid->addWidget(RetainRunsSpinEdit, 1, 1);
    grid->addWidget(RetainRunsLabel, 1, 2);
    grid->addWidget(RetainDaysRB, 2, 0);
    grid->addWidget(RetainDaysSpinEdit, 2, 1);
    grid->addWidget(RetainDaysLabel, 2, 2);
    grid->addWidget(TrimLogButton, 3, 0);
    // Column 3 holds no control; it takes up the spare width so that the others stay together on
    // the left.
    grid->setColumnStretch(3, 1);
    page->addWidget(TrimLogGroupBox);
    RetainCheckBox = new QCheckBox(QStringLiteral("&Save current settings as the defaults"));
    page->addWidget(RetainCheckBox);
    page->addStretch();

    // These toggles write straight into the global AutoDataHistory, with no OK step between. The
    // signal also fires when code changes a box, not only on a user's click.
    connect(LogCheckBox, &QCheckBox::toggled, this, [](bool on) { AutoDataHistory.WriteHist = on; });
    connect(ClearLogCheckBox, &QCheckBox::toggled, this, [](bool on) { AutoDataHistory.ClearLog = on; });
    connect(MinimizeCheckBox, &QCheckBox::toggled, this, [](bool on) { AutoDataHistory.MinimizeProg = on; });
    // Changing the choice toggles two buttons, one off and one on; acting only on the one switched
    // on runs DeleteRBClick once per change.
    for (QRadioButton* rb : { DeleteRB, RetainRunsRB, RetainDaysRB })
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                DeleteRBClick();
        });
    qel::ConnectGuardedClick(ViewLogButton, this, [this] { ViewLogButtonClick(); });
    qel::ConnectGuardedClick(TrimLogButton, this, [this] { TrimLogButtonClick(); });
}

// Brings the stored trim choice, the enabled edits, the button caption and its help topic into
// line with the checked radio button. With RetainDaysRB checked, status is 3: the days edit is
// enabled, the runs edit disabled, and the button reads "Trim &File" with topic 3222. If neither
// retain button is checked, status falls back to 1.
void TQELDataBatch::DeleteRBClick()
{
    const int status = RetainRunsRB->isChecked() ? 2 : RetainDaysRB->isChecked() ? 3 : 1;
    AutoDataHistory.TrimStatus = status;
    RetainRunsSpinEdit->setEnabled(status == 2);
    RetainRunsLabel->setEnabled(status == 2);
    RetainDaysSpinEdit->setEnabled(status == 3);
    RetainDaysLabel->setEnabled(status == 3);
    TrimLogButton->setText(status == 1 ? QStringLiteral("Clear &File") : QStringLiteral("Trim &File"));
    qel::SetHelpContext(TrimLogButton, status == 1 ? 3220 : 3222);
    // While the opener is still filling the window Tag is 0, and setting the radio buttons then
    // must not pull the focus about.
    if (Tag == 1)
        (status == 1          ? static_cast<QWidget*>(DeleteRB)
                : status == 2 ? RetainRunsSpinEdit
                              : RetainDaysSpinEdit)
            ->setFocus();
}

// The callback handles pending events so the window keeps repainting during a long read. Both
// callers hold a BusyPage meanwhile, so the disabled window takes no clicks that could start a
// second read.
QString TQELDataBatch::ReadLogFile(QStringList& Lines)
{
    return qel::ReadAutoLog(LogFilePath(), Lines, [] {
        QApplication::processEvents();
        return true;
    });
}

void TQELDataBatch::ViewLogButtonClick()
{
    QStringList lines;
    BusyPage busy(this);
    const QString message = ReadLogFile(lines);
    if (!message.isEmpty()) {
        busy.Release();
        // The kind of message is told by comparing its text, so a missing or empty log counts as
        // information only while ReadAutoLog returns these same constants.
        const bool info = message == QLatin1String(LogNotFoundText) || message == QLatin1String(LogEmptyText);
        if (info)
            ShowInfo(message);
        else
            ShowError(message);
        return;
    }
    // The start-up's hidden log window comes back once this one is closed, whatever way it ends.
    TQELAutoLog* const hidden = QELAutoLog;
    // Declared before log, so it runs after the log window has been destroyed, on an early exit by
    // exception too.
    const auto back = qScopeGuard([hidden] { QELAutoLog = hidden; });
    const auto log = std::make_unique<TQELAutoLog>(this);
    QELAutoLog = log.get();
    qel::FailurePoint("log view");
    log->SetLines(lines);
    // exec returns only when the log window closes, so without this the hourglass would stay up
    // the whole time it is open.
    busy.Release();
    log->exec();
}

void TQELDataBatch::TrimLogButtonClick()
{
    // A spin edit that still has the focus loses it here, which lets its exit handling run before
    // its value is read below.
    TrimLogButton->setFocus();
    QStringList lines;
    int error = 0;
    {
        BusyPage busy(this);
        const QString message = ReadLogFile(lines);
        if (!message.isEmpty()) {
            busy.Release();
            // Unlike viewing, trimming passes over a missing or empty log in silence: there is
            // nothing to remove.
            if (message != QLatin1String(LogNotFoundText) && message != QLatin1String(LogEmptyText))
                ShowError(message);
            return;
        }
        // TmpSL collects the lines to keep. With DeleteRB checked neither branch below fills it,
        // so the log is replaced with an empty list.
        TmpSL.clear();
        if (RetainRunsRB->isChecked()) {
            TmpSL = qel::TrimLogByRuns(lines, RetainRunsSpinEdit->Value());
        } else if (RetainDaysRB->isChecked()) {
            // A failure here sets error to 1, which skips ReplaceAutoLog and leaves the file as it
            // was.
            if (!qel::TrimLogByDays(lines, RetainDaysSpinEdit->Value(), qel::ProgramToday(), TmpSL))
                error = 1;
        }
        if (error == 0)
            error = qel::ReplaceAutoLog(LogFilePath(), TmpSL);
    }
    // The block above has ended, so the window is enabled and the cursor restored before a message
    // appears. Code 1 is set above for a failed trim by days, while 2 and 3 come from
    // ReplaceAutoLog; 0 shows nothing.
    switch (error) {
    case 1:
        ShowError(QString::fromLatin1(TrimDateErrorText));
        break;
    case 2:
        ShowError(QString::fromLatin1(TrimOverwriteErrorText));
        break;
    case 3:
        ShowError(QString::fromLatin1(TrimSaveErrorText) + QDir::toNativeSeparators(LogFilePath())
            + QLatin1Char('.'));
        break;
    default:
        break;
    }
}
