// The run window: controls, sizing, keys, closing.
#include "automation/gui/QELAutoProgressForm.h"

#include "estimation/EstimationData.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELAutoGrids.h"
#include "platform/ProgramState.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "settings/GraphTemplateStorage.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <algorithm>

// Builds the window that shows an unattended run and keeps it open until the run is over. The
// constructor lays out the controls and loads the settings the run needs, and the first showing
// queues FormActivate, which does the work. Reports go through OutputLine, which writes them to
// the log file and, when asked, to the grid, letting pending events in so that a press of Abort
// gets through while the run is busy. FRunCompleted governs closing: until it is set, reject and
// closeEvent refuse.
QPointer<TQELAutoProgress> QELAutoProgress;
QSize TQELAutoProgress::ScreenSizeOverride;
std::function<void(TQELAutoProgress*)> TQELAutoProgress::StepHook;

namespace {

constexpr int PanelHeight = 41;

QFont ArialBold(int points)
{
    QFont f(QStringLiteral("Arial"), points);
    f.setBold(true);
    return f;
}

} // namespace

// FLogFile is built from FSetup, so FSetup has to stay declared ahead of it in the class: members
// are initialised in the order of their declaration. The setup argument has been moved from by
// then, so the body reads FSetup instead.
TQELAutoProgress::TQELAutoProgress(QWidget* owner, TAutoRunSetup setup)
    : TQELAutoLogView(owner, PanelHeight)
    , FSetup(std::move(setup))
    , FLogFile(FSetup.ProgramFolder + QStringLiteral("QELAuto.Log"), FSetup.History.WriteHist)
{
    QELAutoProgress = this;
    setWindowTitle(QStringLiteral(" Qelmarin Dispersion Suite 20.0  -  Auto-processing run"));
    setWindowFlags((windowFlags() | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
        & ~Qt::WindowMinMaxButtonsHint);
    qel::SetHelpContext(FGrid, 3192);
    FProgressLabel = new QLabel(QStringLiteral("Progress:"), FPanel);
    FProgressLabel->setObjectName(QStringLiteral("ProgressLabel"));
    FProgressLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FProgressLabel->setFont(ArialBold(10));
    FProgressPanel = new QLabel(FPanel);
    FProgressPanel->setObjectName(QStringLiteral("ProgressPanel"));
    FProgressPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    FProgressPanel->setAutoFillBackground(true);
    FProgressPanel->setBackgroundRole(QPalette::Base);
    FProgressPanel->setFont(ArialBold(11));
    FProgressPanel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FProgressPanel->setFocusPolicy(Qt::TabFocus);
    qel::SetHelpContext(FProgressPanel, 3193);
    FAbort = new QPushButton(QStringLiteral("&Abort"), FPanel);
    FAbort->setObjectName(QStringLiteral("AbortButton"));
    FAbort->setFont(ArialBold(10));
    qel::SetHelpContext(FAbort, 3194);
    FClose = new QPushButton(QStringLiteral("Close"), FPanel);
    FClose->setObjectName(QStringLiteral("CloseButton"));
    FClose->setEnabled(false);
    qel::SetHelpContext(FClose, 3178);
    FHelp = new QPushButton(QStringLiteral("&Help"), FPanel);
    FHelp->setObjectName(QStringLiteral("HelpButton"));
    qel::SetHelpContext(FHelp, 3196);
    for (QPushButton* b : { FAbort, FClose, FHelp }) {
        b->resize(80, 27);
        b->setAutoDefault(false);
        b->installEventFilter(this);
    }
    FProgressPanel->installEventFilter(this);
    // The press already sets the flag, so a check made between press and release sees the abort.
    connect(FAbort, &QPushButton::pressed, this, [this] { FUserAborted = true; });
    connect(FAbort, &QPushButton::clicked, this, &TQELAutoProgress::AbortButtonClick);
    connect(FClose, &QPushButton::clicked, this, &TQELAutoProgress::CloseButtonClick);
    connect(FHelp, &QPushButton::clicked, this, [] { qel::ShowHelpTopic(3190); });

    // FormCreate
    CheckFormSize();
    AbortFlag = 0;
    FProgressLabel->setForegroundRole(QPalette::ButtonText);
    FProgressPanel->setForegroundRole(QPalette::WindowText);
    ApplyScheme();
    const int n = static_cast<int>(FSetup.Inputs.size());
    // The width is 100 pixels at 96 dpi and grows with the screen's resolution, to 150 at 144 dpi.
    // The count is measured twice because the text holds two numbers, as in " 12 of 345".
    int panelWidth = 100 * logicalDpiX() / 96;
    if (n > 0) {
        const QString count = QString::number(n);
        panelWidth = std::max(
            panelWidth, QFontMetrics(FProgressPanel->font()).horizontalAdvance("  of   " + count + count));
    }
    FProgressPanel->resize(panelWidth, 25);
    FGrid->SetDefaultRowHeight(QFontMetrics(FGrid->font()).height());
    FGrid->SetColWidths(0, FGrid->viewport()->width());
    ScrollWid = 2 * style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    int templateIndex = -1;
    LoadGraphTemplates(FSetup.ProgramFolder, FTemplateNames, FTemplateTexts, templateIndex, WorkingTemplate);
    FOutputSettings = qel::ReadRunOutputSettings(FSetup.ProgramFolder);
    qel::InstallContextHelp(this, 3190);
    // Repeated because the progress panel has been resized since the first call, and its vertical
    // place depends on its height.
    CheckFormSize();
    FAbort->setFocus();
    FLastFocus = FAbort;
}

// The global pointer is cleared only when it still points here, so that of a newer window
// survives. Finished is called last, after the grid data has been released.
TQELAutoProgress::~TQELAutoProgress()
{
    // FormDestroy
    QELDataGrid.reset();
    if (QELAutoProgress == this)
        QELAutoProgress = nullptr;
    if (FSetup.Finished)
        FSetup.Finished();
}

QString TQELAutoProgress::LogFileName() const
{
    return FSetup.ProgramFolder + QStringLiteral("QELAuto.Log");
}

QDateTime TQELAutoProgress::Now() const
{
    return FSetup.Clock ? FSetup.Clock() : qel::ProgramNow();
}

void TQELAutoProgress::CheckFormSize()
{
    FitToScreen(ScreenSize(ScreenSizeOverride), [this](const QSize& size) { setFixedSize(size); });
    // With buttons 80 wide, their left edges lie 288, 192 and 96 pixels from the panel's right
    // edge, which leaves 16 pixels between them and 16 at the end.
    const int pw = FPanel->width();
    const int bw = FAbort->width();
    const int y = (PanelHeight - FAbort->height()) / 2;
    FAbort->move(pw - bw * 18 / 5, y);
    FClose->move(pw - bw * 12 / 5, y);
    FHelp->move(pw - bw * 6 / 5, y);
    FProgressLabel->setGeometry(8, y, 80, FAbort->height());
    FProgressPanel->move(
        FProgressLabel->geometry().right() + 8, (PanelHeight - FProgressPanel->height()) / 2);
}

void TQELAutoProgress::FormPaint()
{
    update();
    RefreshBackground();
    CheckFormSize();
}

// The grid's last row is kept empty: the text goes into it, a new row is added below and the cell
// focus moves there. The grid's copy is indented by one space, while the file gets Line as it
// stands.
void TQELAutoProgress::OutputLine(bool Display, const QString& Line)
{
    const QString text = QStringLiteral(" ") + Line;
    if (Display) {
        const int last = FGrid->RowCount() - 1;
        FGrid->SetCells(0, last, text);
        FGrid->SetRowCount(last + 2);
        FGrid->FocusCell(0, last + 1, true);
        // This may run other handlers, Abort's among them, so the row number taken above is not
        // used again below.
        QCoreApplication::processEvents();
        int width = QFontMetrics(FGrid->font()).horizontalAdvance(QStringLiteral("   ") + Line);
        if (FGrid->VisibleRowCount() < FGrid->RowCount())
            width += ScrollWid;
        // The column only grows here, so a short line does not cut off a longer one above it.
        if (FGrid->ColWidths(0) < width)
            FGrid->SetColWidths(0, width);
    }
    QString warning;
    FLogFile.Append(Line, warning);
    if (!warning.isEmpty() && !FLogWarned) {
        // Set before the nested call, which appends to the same file and may meet the same
        // warning; otherwise a file that keeps failing would recurse without end.
        FLogWarned = true;
        OutputLine(true, warning);
    }
}

void TQELAutoProgress::AbortButtonClick()
{
    FUserAborted = true;
}

void TQELAutoProgress::CloseButtonClick()
{
    close();
}

// Esc presses Close, which does nothing while it is disabled.
void TQELAutoProgress::reject()
{
    if (FRunCompleted)
        QDialog::reject();
}

void TQELAutoProgress::closeEvent(QCloseEvent* event)
{
    // Closing by the title bar arrives here without passing the disabled Close button, so the
    // run's state is checked again.
    if (!FRunCompleted) {
        qel::Beep();
        event->ignore();
        return;
    }
    QApplication::restoreOverrideCursor();
    QDialog::closeEvent(event);
}

void TQELAutoProgress::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The zero timer starts the run from the event loop, once this showing has been handled. A
    // second showing before then may queue another call, which FormActivate ignores.
    if (!FStarted)
        QTimer::singleShot(0, this, &TQELAutoProgress::FormActivate);
}

void TQELAutoProgress::changeEvent(QEvent* event)
{
    // ActivationChange comes when the window gains activation and when it loses it; only the gain
    // calls the opener's check.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && FSetup.CheckSystemSettings)
        FSetup.CheckSystemSettings();
    QDialog::changeEvent(event);
}

bool TQELAutoProgress::eventFilter(QObject* watched, QEvent* event)
{
    // Focus that lands on the grid is handed back to the control that had it last, if that one is
    // enabled. A watched object other than the grid and its viewport is remembered as that
    // control, and the cast relies on its being a widget.
    if (FormKeyTaken(watched, event))
        return true;
    if (event->type() == QEvent::FocusIn) {
        if (watched == FGrid) {
            if (FLastFocus && FLastFocus->isEnabled())
                FLastFocus->setFocus();
        } else if (watched != FGrid->viewport()) {
            FLastFocus = static_cast<QWidget*>(watched);
        }
    }
    return TQELAutoLogView::eventFilter(watched, event);
}

QEL_STATE_RESET(ResetAutoProgressState, TQELAutoProgress::ScreenSizeOverride, TQELAutoProgress::StepHook)
