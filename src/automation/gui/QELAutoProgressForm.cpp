// The run window: controls, sizing, keys, closing.
#include "automation/gui/QELAutoProgressForm.h"

#include "estimation/EstimationData.h"
#include "grid/QELDataGrids.h"
#include "automation/gui/AutoGridScrolling.h"
#include "grid/gui/QELAutoGrids.h"
#include "numeric/gui/FontsGui.h"
#include "platform/ProgramState.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "settings/GraphTemplateStorage.h"
#include "settings/ProcGlobals.h"
#include "settings/gui/DesignerSupport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>
#include <QPointer>

#include <algorithm>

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

TQELAutoProgress::TQELAutoProgress(QWidget* owner, TAutoRunSetup setup)
    : QDialog(owner)
    , FSetup(std::move(setup))
    , FScheme(ProtDisplayParams)
    , FLogFile(FSetup.ProgramFolder + QStringLiteral("QELAuto.Log"), FSetup.History.WriteHist)
{
    QELAutoProgress = this;
    setWindowTitle(QStringLiteral(" Qelmarin Dispersion Suite 20.0  -  Auto-processing run"));
    setWindowFlags((windowFlags() | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
        & ~Qt::WindowMinMaxButtonsHint);
    FGrid = new TQELAutoGrid(this);
    FGrid->setObjectName(QStringLiteral("QELAutoDetails"));
    FGrid->SetColCount(1);
    FGrid->SetRowCount(1);
    FGrid->SetFixedCols(0);
    FGrid->SetFixedRows(0);
    FGrid->SetOptions({ goThumbTracking });
    FGrid->SetDrawingStyle(gdsClassic);
    FGrid->SetTabStop(false);
    qel::SetHelpContext(FGrid, 3192);
    FPanel = new QWidget(this);
    FPanel->setObjectName(QStringLiteral("ViewPanel"));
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
    FGrid->installEventFilter(this);
    FGrid->viewport()->installEventFilter(this);
    FGrid->OnMouseWheel = [this](QWheelEvent* e) {
        WheelTurn(e->angleDelta().y() < 0);
        return true;
    };
    connect(FAbort, &QPushButton::pressed, this, [this] { FUserAborted = true; });
    connect(FAbort, &QPushButton::clicked, this, &TQELAutoProgress::AbortButtonClick);
    connect(FClose, &QPushButton::clicked, this, &TQELAutoProgress::CloseButtonClick);
    connect(FHelp, &QPushButton::clicked, this, [] { qel::ShowHelpTopic(3190); });

    // FormCreate
    CheckFormSize();
    AbortFlag = 0;
    FProgressLabel->setForegroundRole(QPalette::ButtonText);
    FProgressPanel->setForegroundRole(QPalette::WindowText);
    FGrid->SetColor(qel::ToQColor(FScheme.BGColor));
    AProgBGColor = qel::ColorToRGB(FScheme.BGColor);
    FGrid->setFont(qel::SchemeFont(FScheme.FontName, FScheme.TextSize, FScheme.TextStyle));
    FGrid->SetFontColor(qel::ToQColor(FScheme.TextColor));
    const int n = static_cast<int>(FSetup.Inputs.size());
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
    CheckFormSize();
    FAbort->setFocus();
    FLastFocus = FAbort;
}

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

QSize TQELAutoProgress::ScreenSize() const
{
    if (ScreenSizeOverride.isValid())
        return ScreenSizeOverride;
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : QSize(1024, 768);
}

void TQELAutoProgress::CheckFormSize()
{
    const QSize s = ScreenSize();
    const int w = s.width() * 580 / 640;
    if (width() != w) {
        const int h = s.height() * 410 / 480;
        setGeometry((s.width() - w) / 2, (s.height() - h) / 2, w, h);
        setFixedSize(w, h);
    }
    FGrid->setGeometry(0, 0, width(), height() - PanelHeight);
    FPanel->setGeometry(0, height() - PanelHeight, width(), PanelHeight);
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
    if (RefreshSystemColor(AProgBGColor, FScheme.BGColor)) {
        FGrid->SetColor(Qt::white);
        FGrid->SetColor(qel::ToQColor(FScheme.BGColor));
    }
    CheckFormSize();
}

void TQELAutoProgress::paintEvent(QPaintEvent* event)
{
    if (RefreshSystemColor(AProgBGColor, FScheme.BGColor)) {
        FGrid->SetColor(Qt::white);
        FGrid->SetColor(qel::ToQColor(FScheme.BGColor));
    }
    QDialog::paintEvent(event);
}

void TQELAutoProgress::OutputLine(bool Display, const QString& Line)
{
    const QString text = QStringLiteral(" ") + Line;
    if (Display) {
        const int last = FGrid->RowCount() - 1;
        FGrid->SetCells(0, last, text);
        FGrid->SetRowCount(last + 2);
        FGrid->FocusCell(0, last + 1, true);
        QCoreApplication::processEvents();
        int width = QFontMetrics(FGrid->font()).horizontalAdvance(QStringLiteral("   ") + Line);
        if (FGrid->VisibleRowCount() < FGrid->RowCount())
            width += ScrollWid;
        if (FGrid->ColWidths(0) < width)
            FGrid->SetColWidths(0, width);
    }
    QString warning;
    FLogFile.Append(Line, warning);
    if (!warning.isEmpty() && !FLogWarned) {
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

void TQELAutoProgress::reject()
{
    if (FRunCompleted)
        QDialog::reject();
    else
        qel::Beep();
}

void TQELAutoProgress::closeEvent(QCloseEvent* event)
{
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
    if (!FStarted)
        QTimer::singleShot(0, this, &TQELAutoProgress::FormActivate);
}

void TQELAutoProgress::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && FSetup.CheckSystemSettings)
        FSetup.CheckSystemSettings();
    QDialog::changeEvent(event);
}

bool TQELAutoProgress::FormKeyDown(QKeyEvent* event)
{
    return qel::AutoGridKeyDown(*FGrid, *event);
}

void TQELAutoProgress::WheelTurn(bool down)
{
    qel::AutoGridWheel(*FGrid, down);
}

bool TQELAutoProgress::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched != FGrid->viewport() && FormKeyDown(static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::FocusIn:
        if (watched == FGrid) {
            if (FLastFocus && FLastFocus->isEnabled())
                FLastFocus->setFocus();
        } else if (watched != FGrid->viewport()) {
            FLastFocus = static_cast<QWidget*>(watched);
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TQELAutoProgress::keyPressEvent(QKeyEvent* event)
{
    if (FormKeyDown(event))
        event->accept();
    else
        QDialog::keyPressEvent(event);
}

QEL_STATE_RESET(ResetAutoProgressState, TQELAutoProgress::ScreenSizeOverride, TQELAutoProgress::StepHook)
