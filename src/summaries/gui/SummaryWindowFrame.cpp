/*
 * Runs a summary window: a rich text summary above a panel with output options, print, preview and
 * designer buttons. The summary is written by BuildSummary into whichever edit FTarget selects,
 * while FShown tells which edit is on screen. A rebuild goes into the free one of two slots, which
 * then replaces the shown one; a third, hidden edit takes the text for the clipboard. BuildFrame
 * has to run first, then ShowFirstSummary, because the later steps use the widgets and the slot
 * these create.
 */
#include "summaries/gui/SummaryWindowFrame.h"

#include "numeric/gui/FontsGui.h"
#include "platform/gui/ContextHelp.h"
#include "settings/gui/DesignerSupport.h"
#include "summaries/SumPrintLayout.h"
#include "summaries/gui/QELPrinting.h"
#include "summaries/gui/SummaryWindowParts.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTextEdit>
#include <QVBoxLayout>

#include <stdexcept>

SummaryWindowFrame::SummaryWindowFrame(QWidget* owner)
    : QDialog(owner)
{
}

// The option and side boxes come ready-made from the caller and are taken into the grids here. The
// event filter at the end reaches only controls that are already in the panel, so one added later
// would handle the scrolling keys itself.
void SummaryWindowFrame::BuildFrame(const FrameLayout& frame)
{
    FEditHelp = frame.EditHelp;
    FWindowHelp = frame.WindowHelp;
    FAltScrollKeys = frame.AltScrollKeys;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    FScrollHost = new QWidget(this);
    auto* hostLayout = new QVBoxLayout(FScrollHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    if (frame.HostHelp != 0)
        qel::SetHelpContext(FScrollHost, frame.HostHelp);
    layout->addWidget(FScrollHost, 1);
    FCBRichEdit = new QTextEdit(this);
    FCBRichEdit->hide();

    FControlPanel = new QWidget(this);
    auto* panel = new QHBoxLayout(FControlPanel);
    panel->addStretch();
    FOptionsGroupBox = new QGroupBox(QStringLiteral(" Output Options "), FControlPanel);
    auto* grid = new QGridLayout(FOptionsGroupBox);
    // Option boxes, when given, fill column 0 and push the rest one to the right: radio buttons in
    // 1, Print and Setup in 2, and the preview button in 3 unless it goes below Setup. Without
    // boxes these are 0, 1 and 2.
    const int column = frame.OptionBoxes.isEmpty() ? 0 : 1;
    for (int row = 0; row < frame.OptionBoxes.size(); ++row)
        grid->addWidget(frame.OptionBoxes.at(row), row, 0);
    FPrnRadioButton = new QRadioButton(QStringLiteral("P&rinter"));
    FCBRadioButton = new QRadioButton(QStringLiteral("Clip&board"));
    FPCButton = new QPushButton(QStringLiteral("&Print"));
    FPSetupButton = new QPushButton(QStringLiteral("Printer S&etup"));
    FPPButton = new QPushButton(QStringLiteral("Print Pre&view"));
    grid->addWidget(FPrnRadioButton, 0, column);
    grid->addWidget(FCBRadioButton, 1, column);
    grid->addWidget(FPCButton, 0, column + 1);
    grid->addWidget(FPSetupButton, 1, column + 1);
    if (frame.PreviewBelowSetup)
        grid->addWidget(FPPButton, 2, column + 1);
    else
        grid->addWidget(FPPButton, 0, column + 2);
    panel->addWidget(FOptionsGroupBox);
    auto* side = new QGridLayout;
    FCloseButton = new QPushButton(QStringLiteral("&Close"));
    FDesignButton = new QPushButton(QStringLiteral("&Designer"));
    FHelpButton = new QPushButton(QStringLiteral("&Help"));
    side->addWidget(FCloseButton, 0, 0);
    side->addWidget(FDesignButton, 0, 1);
    side->addWidget(FHelpButton, 0, 2);
    for (int row = 0; row < frame.SideBoxes.size(); ++row)
        side->addWidget(frame.SideBoxes.at(row), row + 1, 0, 1, 3);
    panel->addLayout(side);
    panel->addStretch();
    layout->addWidget(FControlPanel);

    qel::MakeCloseTheDefault(
        FCloseButton, { FPCButton, FPSetupButton, FPPButton, FDesignButton, FHelpButton });
    connect(FCloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(FHelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(FWindowHelp, this); });
    connect(FPCButton, &QPushButton::clicked, this, [this] { PCButtonClick(); });
    connect(FPSetupButton, &QPushButton::clicked, this, [this] { PSetupButtonClick(); });
    connect(FPPButton, &QPushButton::clicked, this, [this] { PPButtonClick(); });
    connect(FDesignButton, &QPushButton::clicked, this, [this] { DesignButtonClick(); });
    connect(FPrnRadioButton, &QRadioButton::clicked, this, [this] { PrnRadioButtonClick(); });
    // Both radio buttons share one handler, which must look at what is checked. The clicked signal
    // comes from the user only, so setChecked in code does not run it.
    connect(FCBRadioButton, &QRadioButton::clicked, this, [this] { PrnRadioButtonClick(); });
    // The window takes the scrolling keys before its controls.
    for (QWidget* control : FControlPanel->findChildren<QWidget*>())
        control->installEventFilter(this);
}

void SummaryWindowFrame::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        FormPaint();
}

// FTarget is set before BuildSummary, since BuildTarget picks the edit from it.
void SummaryWindowFrame::ShowFirstSummary()
{
    MakeRichEdit(1);
    FTarget = 1;
    BuildSummary(1);
    FRichEdit1->show();
    FShown = 1;
    FormCentre();
}

// 1 and 2 are the window slots and 3 is the hidden clipboard edit.
QTextEdit* SummaryWindowFrame::BuildTarget() const
{
    if (FTarget == 3)
        return FCBRichEdit;
    return FTarget == 1 ? FRichEdit1 : FRichEdit2;
}

QTextEdit* SummaryWindowFrame::ShownRichEdit() const
{
    return FShown == 1 ? FRichEdit1 : FRichEdit2;
}

// Overwrites the slot's pointer without deleting what it held, so the index must be that of an
// empty slot.
void SummaryWindowFrame::MakeRichEdit(int Index)
{
    Slot(Index) = qel::NewSummaryRichEdit(FScrollHost, FEditHelp);
}

void SummaryWindowFrame::KeepBackground()
{
    FKeptBGRGB = qel::ColorToRGB(BackgroundColor());
}

void SummaryWindowFrame::CheckFormSize()
{
    SummaryExtents();
    const QRect screen = qel::ScreenRectOf(this);
    const qel::SumWindowSize size
        = qel::SumWindowExtent(FTextWidth, FDesignWidth, FDesignEditWidth, screen.width(), screen.height());
    // A window that already has the right size keeps its place, even if the user has moved it.
    if (width() == size.Width && height() == size.Height)
        return;
    // The screen's own left and top are added to stay on the same monitor: a screen starting at
    // 1920 and 1920 wide puts a window 800 wide at 1920 + 560 = 2480.
    setGeometry(screen.left() + (screen.width() - size.Width) / 2,
        screen.top() + (screen.height() - size.Height) / 2, size.Width, size.Height);
}

void SummaryWindowFrame::FormCentre()
{
    qel::CentreOnScreen(this);
}

void SummaryWindowFrame::FormPaint()
{
    qel::RefreshRichEditBase(ShownRichEdit(), FKeptBGRGB, BackgroundColor());
    CheckFormSize();
}

// The new summary is built while the old one still exists, then the two change places. With slot 1
// in use, slot 2 is filled, slot 1 is deleted and cleared, and FShown becomes 2; the next call
// finds slot 1 empty and goes back to it.
void SummaryWindowFrame::UpdateSummary()
{
    const int free = FRichEdit1 ? 2 : 1;
    MakeRichEdit(free);
    FTarget = free;
    setUpdatesEnabled(false);
    // Turns the screen updates on again on leaving, also when BuildSummary throws.
    struct Unlock {
        QWidget* w;
        ~Unlock() { w->setUpdatesEnabled(true); }
    } unlock { this };
    BuildSummary(1);
    FormCentre();
    // A reference, so that clearing it empties the member itself; the next choice of a free slot
    // depends on that null.
    QTextEdit*& old = Slot(free == 1 ? 2 : 1);
    delete old;
    old = nullptr;
    FShown = free;
    ShownRichEdit()->show();
}

bool SummaryWindowFrame::ShowOutputChoice(bool pageBreaks)
{
    return qel::ShowPrinterChoice(FPrnRadioButton, FPCButton, FPSetupButton, FPPButton, pageBreaks);
}

void SummaryWindowFrame::PrintOrCopy(
    int printKind, const std::function<void()>& print, const std::function<bool()>& beepOnError)
{
    if (FPrnRadioButton->isChecked()) {
        qel::PrintWithStartDialog(this, FControlPanel, printKind, print);
        FPCButton->setFocus();
        return;
    }
    qel::CopySummaryToClipboard(
        this, FControlPanel, FCBRichEdit,
        [this] {
            FTarget = 3;
            // Points FTarget back at the shown edit even if the build throws; otherwise later
            // building would still go to the clipboard edit.
            struct Back {
                SummaryWindowFrame* w;
                ~Back() { w->FTarget = w->FShown; }
            } back { this };
            BuildSummary(2);
        },
        beepOnError);
    FPCButton->setFocus();
}

// True means that measure ran through and printing may go on; on false the user has already been
// told.
bool SummaryWindowFrame::PrinterMeasured(const std::function<void()>& measure)
{
    // Whatever stops the measuring, the printer could not be accessed and nothing is printed.
    if (!qel::PrinterPageAvailable(qel::PrinterRef())) {
        qel::ReportPrinterAccessError(this);
        return false;
    }
    try {
        measure();
    } catch (const std::exception&) {
        qel::ReportPrinterAccessError(this);
        return false;
    }
    return true;
}

void SummaryWindowFrame::PSetupButtonClick()
{
    qel::PrinterSetupStep(this, FPSetupButton);
}

// The wait cursor covers the checks and the measuring, and show runs only if both succeed. A
// failed measure is turned into an access error and reported at the end with the other printer
// states.
void SummaryWindowFrame::RunPreview(const std::function<void()>& measure, const std::function<void()>& show)
{
    FControlPanel->setEnabled(false);
    // A preview that fails while it is measured or built gives the panel back.
    auto enableAgain = qScopeGuard([this] { FControlPanel->setEnabled(true); });
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qel::PrinterReadiness ready = qel::CheckPrinterReadiness();
    if (ready == qel::PrinterReadiness::Ready && !qel::PrinterPageAvailable(qel::PrinterRef()))
        ready = qel::PrinterReadiness::AccessError;
    if (ready == qel::PrinterReadiness::Ready) {
        try {
            measure();
        } catch (const std::exception&) {
            ready = qel::PrinterReadiness::AccessError;
        }
    }
    if (ready == qel::PrinterReadiness::Ready) {
        // The wait cursor is lifted while the preview is open and set again afterwards, so that
        // the single restore below matches on both paths.
        QApplication::restoreOverrideCursor();
        show();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        qel::InstallContextHelp(this, FWindowHelp);
    }
    // The panel is enabled by hand here because the guard would act only on return, too late for
    // setFocus: a disabled button cannot take the focus.
    enableAgain.dismiss();
    FControlPanel->setEnabled(true);
    QApplication::restoreOverrideCursor();
    qel::ReportPrinterReadiness(this, ready);
    FPPButton->setFocus();
}

void SummaryWindowFrame::TakeDesignOutcome(const qel::SummaryDesignOutcome& outcome, const std::function<void()>& own)
{
    // The new background is recorded before anything is redrawn. A rebuild makes a fresh edit and
    // so takes precedence; a mere recolouring keeps the text and changes the base colour only.
    // After a cancel just the centring and the focus remain.
    if (outcome.Accepted) {
        KeepBackground();
        if (own)
            own();
        PrnRadioButtonClick();
        if (outcome.Rebuild)
            UpdateSummary();
        else if (outcome.Recolour)
            qel::SetRichEditBase(ShownRichEdit(), qel::ToQColor(BackgroundColor()));
    }
    FormCentre();
    FDesignButton->setFocus();
}

bool SummaryWindowFrame::ScrollKey(const QKeyEvent* event)
{
    QTextEdit* edit = ShownRichEdit();
    if (!edit)
        return false;
    const Qt::KeyboardModifiers m = event->modifiers();
    // With FAltScrollKeys, Alt must be held and other modifiers do not matter. Without it, a key
    // may come plain, with Alt or from the keypad, but Ctrl+Home or Shift+Down is left to the
    // controls.
    if (FAltScrollKeys ? !(m & Qt::AltModifier) : (m & ~(Qt::AltModifier | Qt::KeypadModifier)) != Qt::NoModifier)
        return false;
    // The steps follow the content: the visible height, one line, and an eighteenth of the text
    // width, so 720 pixels give 40.
    return qel::ScrollPreviewKey(edit, event->key(), edit->viewport()->height(), FLineHeight, FTextWidth / 18);
}

// Returning true keeps a used key from the focused control, so an arrow that scrolled does not
// also move between the radio buttons.
bool SummaryWindowFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && ScrollKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void SummaryWindowFrame::keyPressEvent(QKeyEvent* event)
{
    // Keys that did not scroll go on to QDialog, which handles Escape and Enter.
    if (!ScrollKey(event))
        QDialog::keyPressEvent(event);
}

void SummaryWindowFrame::wheelEvent(QWheelEvent* event)
{
    qel::ScrollSummaryByWheel(ShownRichEdit(), event, FLineHeight);
}
