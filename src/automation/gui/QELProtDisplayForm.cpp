/*
 * Shows the segments of the current protocol in a dialog and sends them to the printer, the
 * clipboard or a print preview. MakeProtocolSegments fills ProtSummaryLines, BuildSummary writes
 * them into whichever edit PtrRichEdit points to, and CheckFormSize fits the window to them.
 * Colours, fonts and the output target come from the global ProtDisplayParams, which the designer
 * dialog can change; a changed look leads to UpdateSummary, which replaces the shown edit.
 * PtrRichEdit is turned to a hidden edit for a clipboard copy and must point back to FShown
 * afterwards.
 */
#include "automation/gui/QELProtDisplayForm.h"
#include "platform/ProgramClock.h"

#include "automation/ProtDisplayLayout.h"
#include "automation/gui/QELPDispDesignForm.h"
#include "automation/gui/QELPDispPPForm.h"
#include "numeric/MessagesAndDates.h"
#include "numeric/gui/FontsGui.h"
#include "platform/ProgramState.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"
#include "settings/ProtocolText.h"
#include "settings/gui/DesignerSupport.h"
#include "summaries/gui/QELPrinting.h"
#include "summaries/gui/SummaryWindowParts.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QPointer>

#include <stdexcept>

// The one list of text lines that the window, the designer's preview, the print preview and the
// printout all read. Whoever refills it changes what the others draw next.
QStringList ProtSummaryLines;
// These seven hold printer measures taken by PPButtonClick for TQELPDispPP::ComputePageSize; they
// are 0 until a print preview has been asked for.
int PPLineWid = 0;
int PPLineHgt = 0;
int PPHeadHgt = 0;
int PPPhysWid = 0;
int PPPhysHgt = 0;
int PPOffsetX = 0;
int PPOffsetY = 0;
QPointer<TQELProtDisplay> QELProtDisplay;
// Each hook may be empty and is tested before it is called, so the window also works without a
// progress display.
TQELProtDisplay::ProgressHooks TQELProtDisplay::Progress;

namespace {

constexpr int TextAreaHelp = 3456;
constexpr int WindowHelp = 3454;

// The size is a parameter because the same typeface is measured at both the screen size and the
// print size.
QFont SchemeScreenFont(int size)
{
    return qel::DeviceFont({ ProtDisplayParams.FontName, size, ProtDisplayParams.TextStyle }, nullptr);
}

void ProgressUpdate()
{
    if (TQELProtDisplay::Progress.update)
        TQELProtDisplay::Progress.update();
}

void SetEditBackground(QTextEdit* edit, const QColor& color)
{
    QPalette p = edit->palette();
    // Base is the palette role that a text edit paints behind its text.
    p.setColor(QPalette::Base, color);
    edit->setPalette(p);
    edit->viewport()->update();
}

} // namespace

QEL_STATE_RESET(ResetProtDisplayState, ProtSummaryLines, PPLineWid, PPLineHgt, PPHeadHgt, PPPhysWid,
    PPPhysHgt, PPOffsetX, PPOffsetY, TQELProtDisplay::Progress)

namespace qel {

QString ProtDisplayTimeStamp(const TProtDisplaySetup& setup)
{
    // Reads the clock at each call, so a printout carries the time it was drawn and not the time
    // the window was opened.
    return FormatTimeStamp(setup.ClockHours, 2, setup.DateStyle, qel::ProgramNow());
}

} // namespace qel

TQELProtDisplay::TQELProtDisplay(QWidget* owner, TProtDisplaySetup setup)
    : QDialog(owner)
    , FSetup(std::move(setup))
{
    QELProtDisplay = this;
    BuildControls();
    // Needs the widgets from BuildControls: it sets the radio buttons and puts the first edit into
    // the scroll box.
    FormCreate();
    // No default button: Enter is the focused button's click.
    new qel::DialogEnterKeys(this);
    // Still null while FormCreate runs. Edits made later are handed to it by UpdateSummary through
    // Watch.
    FKeyPreview = new qel::KeyPreview(
        this, [this](QKeyEvent* e) { return FormKeyDown(e); },
        [this](QWheelEvent* e) { return FormMouseWheel(e); });
}

TQELProtDisplay::~TQELProtDisplay()
{
    // A newer window may have taken over the pointer; only the window it names may clear it.
    if (QELProtDisplay == this)
        QELProtDisplay = nullptr;
}

void TQELProtDisplay::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    PDispScrollBox = new QScrollArea(this);
    PDispScrollBox->setObjectName(QStringLiteral("PDispScrollBox"));
    PDispScrollBox->setWidgetResizable(true);
    PDispScrollBox->setFrameShape(QFrame::NoFrame);
    PDispScrollBox->setFocusPolicy(Qt::NoFocus);
    qel::SetHelpContext(PDispScrollBox, TextAreaHelp);
    layout->addWidget(PDispScrollBox, 1);
    // Stays hidden and outside the layout; it serves only to format the text for a clipboard copy
    // in PCButtonClick.
    CBRichEdit = new QTextEdit(this);
    CBRichEdit->setObjectName(QStringLiteral("CBRichEdit"));
    CBRichEdit->hide();

    ButtonPanel = new QWidget(this);
    ButtonPanel->setFixedHeight(FHgt - EHgt - 4);
    auto* panel = new QHBoxLayout(ButtonPanel);
    panel->setContentsMargins(0, 4, 0, 4);
    panel->addStretch();
    OutputGroupBox = new QGroupBox(QStringLiteral(" Output Options "), ButtonPanel);
    auto* group = new QGridLayout(OutputGroupBox);
    PrnRadioButton = new QRadioButton(QStringLiteral("P&rinter"), OutputGroupBox);
    CBRadioButton = new QRadioButton(QStringLiteral("Clip&board"), OutputGroupBox);
    PCButton = new QPushButton(QStringLiteral("&Print"), OutputGroupBox);
    PSetupButton = new QPushButton(QStringLiteral("Printer S&etup"), OutputGroupBox);
    PPButton = new QPushButton(QStringLiteral("Print Pre&view"), OutputGroupBox);
    group->addWidget(PrnRadioButton, 0, 0);
    group->addWidget(CBRadioButton, 1, 0);
    group->addWidget(PCButton, 0, 1, 2, 1);
    group->addWidget(PSetupButton, 0, 2, 2, 1);
    group->addWidget(PPButton, 0, 3, 2, 1);
    panel->addWidget(OutputGroupBox);
    panel->addSpacing(12);
    CloseButton = new QPushButton(QStringLiteral("&Close"), ButtonPanel);
    DesignButton = new QPushButton(QStringLiteral("&Designer"), ButtonPanel);
    HelpButton = new QPushButton(QStringLiteral("&Help"), ButtonPanel);
    for (QPushButton* b : { CloseButton, DesignButton, HelpButton })
        panel->addWidget(b);
    panel->addStretch();
    layout->addWidget(ButtonPanel);

    const std::pair<QWidget*, const char*> names[] = { { PrnRadioButton, "PrnRadioButton" },
        { CBRadioButton, "CBRadioButton" }, { PCButton, "PCButton" }, { PSetupButton, "PSetupButton" },
        { PPButton, "PPButton" }, { CloseButton, "CloseButton" }, { DesignButton, "DesignButton" },
        { HelpButton, "HelpButton" } };
    for (const auto& [w, name] : names)
        w->setObjectName(QString::fromLatin1(name));
    // Push buttons in a dialog are auto-default unless told otherwise. CloseButton is not in this
    // list and keeps that setting.
    for (QPushButton* b : { PCButton, PSetupButton, PPButton, DesignButton, HelpButton })
        b->setAutoDefault(false);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, &TQELProtDisplay::HelpButtonClick);
    // Both radio buttons share one slot, which looks only at PrnRadioButton. The clicked signal is
    // not sent by setChecked, so code that sets a button must call the slot itself.
    connect(PrnRadioButton, &QRadioButton::clicked, this, &TQELProtDisplay::PrnRadioButtonClick);
    connect(CBRadioButton, &QRadioButton::clicked, this, &TQELProtDisplay::PrnRadioButtonClick);
    connect(PCButton, &QPushButton::clicked, this, &TQELProtDisplay::PCButtonClick);
    connect(PSetupButton, &QPushButton::clicked, this, &TQELProtDisplay::PSetupButtonClick);
    connect(PPButton, &QPushButton::clicked, this, &TQELProtDisplay::PPButtonClick);
    connect(DesignButton, &QPushButton::clicked, this, &TQELProtDisplay::DesignButtonClick);
}

// Fills the window for the first time. The order matters: the edit must exist and PtrRichEdit
// point to it, and the lines must be made, before BuildSummary writes and measures them.
void TQELProtDisplay::FormCreate()
{
    // Remembered so that FormPaint can tell when the screen width has changed.
    SWid = qel::ScreenRectOf(this).width();
    if (Progress.setup)
        Progress.setup(QStringLiteral("Constructing text display"), 100, 4);
    ProgressUpdate();
    PDispBGColor = qel::ColorToRGB(ProtDisplayParams.BGColor);
    (ProtDisplayParams.Print ? PrnRadioButton : CBRadioButton)->setChecked(true);
    // Called by hand because setChecked does not trigger it; it sets the button caption and the
    // enabled states to match.
    PrnRadioButtonClick();
    resize(FWid, FHgt);
    ProgressUpdate();
    MakeRichEdit(1);
    PtrRichEdit = FRichEdit1;
    PDispScrollBox->setWidget(FRichEdit1);
    MakeProtocolSegments(CurrentDataProtocol, ProtSummaryLines);
    ProgressUpdate();
    BuildSummary(1);
    FShown = FRichEdit1;
    FShown->show();
    if (Progress.finalise)
        Progress.finalise(24, 100);
    qel::InstallContextHelp(this, WindowHelp);
}

// Finds the widest line at print size, then measures just that line at screen size. With print
// widths 120, 300 and 300 MaxIndex becomes 1, since a tie keeps the earlier line. Three letter
// widths are added to each result for indent and margin: 260 pixels with an 8 pixel A gives 284.
void TQELProtDisplay::SummaryExtents()
{
    const QFontMetrics print(SchemeScreenFont(ProtDisplayParams.PTextSize));
    PTextWid = 0;
    MaxIndex = 0;
    for (int i = 0; i < ProtSummaryLines.size(); ++i) {
        const int w = print.horizontalAdvance(ProtSummaryLines[i]);
        if (w > PTextWid) {
            PTextWid = w;
            MaxIndex = i;
        }
    }
    PTextHgt = print.height();
    PIndent = print.horizontalAdvance(QLatin1Char('A'));
    const QFontMetrics screen(SchemeScreenFont(ProtDisplayParams.TextSize));
    // With no lines at all, value returns an empty string where operator[] would be out of range,
    // and TextWid is then just the three letter widths.
    TextWid = screen.horizontalAdvance(ProtSummaryLines.value(MaxIndex));
    TextHgt = screen.height();
    Indent = screen.horizontalAdvance(QLatin1Char('A'));
    PTextWid += 3 * PIndent;
    TextWid += 3 * Indent;
}

// Refreshes the text measures, then fits the window to them and centres it. BuildSummary relies on
// the measures even when the size turns out unchanged.
void TQELProtDisplay::CheckFormSize()
{
    SummaryExtents();
    const QRect screen = qel::ScreenRectOf(this);
    Rows = qel::ProtDisplayRows(int(ProtSummaryLines.size()));
    const int width = qel::ProtDisplayWidth(TextWid, FWid, EWid, screen.width());
    const int height = qel::ProtDisplayHeight(Rows, TextHgt, FHgt, EHgt);
    // When the size already fits, the window stays where the user put it and keeps its sideways
    // scroll position.
    if (width == this->width() && height == this->height())
        return;
    // Centres within the screen's own rectangle: a 720 pixel window on a screen 1920 wide starts
    // 600 pixels from the screen's left edge.
    setGeometry(screen.left() + (screen.width() - width) / 2, screen.top() + (screen.height() - height) / 2,
        width, height);
    PDispScrollBox->horizontalScrollBar()->setValue(0);
}

// Index 1 fills FRichEdit1 and any other value FRichEdit2. The pointer is overwritten without
// deleting, so the slot has to be free. The edit stays hidden until its text is complete.
void TQELProtDisplay::MakeRichEdit(int Index)
{
    QTextEdit* edit = qel::NewPreviewRichEdit(0, TextAreaHelp);
    edit->setObjectName(QStringLiteral("PDispRichEdit%1").arg(Index));
    edit->hide();
    (Index == 1 ? FRichEdit1 : FRichEdit2) = edit;
}

// Writes the lines into PtrRichEdit, which the caller must have set. Mode 1 is for the window:
// scheme background, screen size, blank lines around the text, and a resize to fit. Any other mode
// is for the clipboard: window background, print size, the lines alone.
void TQELProtDisplay::BuildSummary(int Mode)
{
    QTextEdit* edit = PtrRichEdit;
    edit->setEnabled(true);
    edit->clear();
    const bool screen = Mode == 1;
    SetEditBackground(edit, qel::ToQColor(screen ? ProtDisplayParams.BGColor : qel::clWindow));
    QTextCharFormat fmt;
    fmt.setFont(SchemeScreenFont(screen ? ProtDisplayParams.TextSize : ProtDisplayParams.PTextSize));
    // Black output applies to the copy only; the window keeps the scheme's text colour.
    const bool black = !screen && ProtDisplayParams.PrintBW;
    fmt.setForeground(black ? QColor(Qt::black) : qel::ToQColor(ProtDisplayParams.TextColor));
    QStringList lines = ProtSummaryLines;
    if (screen) {
        lines.prepend(QString());
        lines.append(QString());
    }
    QTextDocument* doc = edit->document();
    doc->setDefaultFont(fmt.font());
    QTextCursor c(doc);
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            c.insertBlock();
        c.setBlockCharFormat(fmt);
        c.insertText(lines[i], fmt);
    }
    // A clipboard copy ends here, so it neither resizes the window nor moves its scroll bars.
    if (!screen)
        return;
    // Has to come before the lines below, since it works out the Indent, TextWid and TextHgt they
    // use.
    CheckFormSize();
    QTextCursor all(doc);
    all.select(QTextCursor::Document);
    QTextBlockFormat indent;
    indent.setTextIndent(Indent);
    indent.setLeftMargin(0);
    // Merging changes only the two properties set above and leaves the rest of each block's format
    // alone.
    all.mergeBlockFormat(indent);
    edit->setTextCursor(QTextCursor(doc));
    // A width of -1 turns wrapping off, so the document reports its natural height.
    doc->setTextWidth(-1);
    // Takes the larger of the two heights so that no line is cut: 12 lines of 15 pixels need 180,
    // but a document 186 high asks for 188. The scroll box may stretch the edit beyond this
    // minimum, and scrolls when the view is smaller.
    edit->setMinimumSize(TextWid, std::max(int(doc->size().height()) + 2, int(lines.size()) * TextHgt));
    PDispScrollBox->verticalScrollBar()->setValue(0);
}

// Rebuilds the text in a second edit while the first is still in the window, then swaps them. The
// two slots take turns: with FRichEdit1 in use the new edit goes to FRichEdit2 and FRichEdit1 ends
// up null, so the next call uses slot 1 again.
void TQELProtDisplay::UpdateSummary()
{
    const int fresh = FRichEdit1 ? 2 : 1;
    MakeRichEdit(fresh);
    PtrRichEdit = fresh == 1 ? FRichEdit1 : FRichEdit2;
    setUpdatesEnabled(false);
    try {
        MakeProtocolSegments(CurrentDataProtocol, ProtSummaryLines);
        BuildSummary(1);
        FormCentre();
        // A reference to the member itself, so that setting it to null below frees the slot; the
        // choice of slot at the next call depends on it.
        QTextEdit*& old = fresh == 1 ? FRichEdit2 : FRichEdit1;
        // Gives ownership of the old edit back to this method, which then deletes it.
        PDispScrollBox->takeWidget();
        delete old;
        old = nullptr;
        FShown = PtrRichEdit;
        PDispScrollBox->setWidget(FShown);
        // The new edit did not exist when the key preview was made, so it has to be added for keys
        // and wheel to be seen there.
        if (FKeyPreview)
            FKeyPreview->Watch(FShown);
        FShown->show();
    } catch (const std::exception&) {
        // Without this an error would leave the window unable to repaint; the caller still gets
        // the exception.
        setUpdatesEnabled(true);
        throw;
    }
    setUpdatesEnabled(true);
}

void TQELProtDisplay::FormCentre()
{
    const QRect screen = qel::ScreenRectOf(this);
    move(screen.left() + (screen.width() - width()) / 2, screen.top() + (screen.height() - height()) / 2);
}

// Called on palette changes, not on each paint. It renews the background if a system colour has
// changed and fits the window again if the screen width has.
void TQELProtDisplay::FormPaint()
{
    // FShown is null until FormCreate has finished its first build, and a palette change can
    // arrive before that.
    if (FShown && RefreshSystemColor(PDispBGColor, ProtDisplayParams.BGColor)) {
        SetEditBackground(FShown, Qt::white);
        SetEditBackground(FShown, qel::ToQColor(ProtDisplayParams.BGColor));
    }
    const int w = qel::ScreenRectOf(this).width();
    if (w != SWid) {
        SWid = w;
        // The new size must be settled first, because FormCentre centres by the current width and
        // height.
        CheckFormSize();
        FormCentre();
    }
}

void TQELProtDisplay::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Recolouring the edit inside FormPaint changes the edit's palette and not the dialog's, so it
    // does not lead back here.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        FormPaint();
}

// Makes the buttons and ProtDisplayParams.Print follow the chosen output. PCButton serves both
// targets, so its caption changes, while setup and preview make sense for a printer only.
void TQELProtDisplay::PrnRadioButtonClick()
{
    const bool printer = PrnRadioButton->isChecked();
    PCButton->setText(printer ? QStringLiteral("&Print") : QStringLiteral("Co&py To"));
    PSetupButton->setEnabled(printer);
    PPButton->setEnabled(printer);
    ProtDisplayParams.Print = printer;
}

void TQELProtDisplay::ShowError(const QString& text)
{
    qel::ShowMessage(qel::MessageIcon::Error, text, QMessageBox::Ok, this, FSetup.BeepOnError);
}

// Every font and metric is taken for the painter's device, so the layout scales with the printer's
// resolution.
void TQELProtDisplay::DrawPrintout(QPainter& p)
{
    QPaintDevice* device = p.device();
    p.fillRect(QRect(0, 0, device->width(), device->height()), Qt::white);
    const QFont text = qel::DeviceFont(
        { ProtDisplayParams.FontName, ProtDisplayParams.PTextSize, ProtDisplayParams.TextStyle }, device);
    const QFont small
        = qel::DeviceFont({ ProtDisplayParams.FontName, 8, ProtDisplayParams.TextStyle }, device);
    p.setPen(ProtDisplayParams.PrintBW ? QColor(Qt::black) : qel::ToQColor(ProtDisplayParams.TextColor));
    const QFontMetrics tm(text, device);
    const QFontMetrics sm(small, device);
    const int a = tm.horizontalAdvance(QLatin1Char('A'));
    const int h = tm.height();
    const int h8 = sm.height();
    p.setFont(small);
    qel::DrawTextTop(
        p, a, h8, qel::ProtSegmentsHeading(FSetup.ProtocolName, qel::ProtDisplayTimeStamp(FSetup)));
    p.setFont(text);
    // The heading starts one small line down and ends at 2 * h8; two text lines are left free
    // below it. With h8 = 100 and h = 150 the heading is at 100 and the text at 500, 650 and so
    // on.
    int y = 2 * h8 + 2 * h;
    for (const QString& line : ProtSummaryLines) {
        qel::DrawTextTop(p, a, y, line);
        y += h;
    }
}

// Prints or copies, depending on the radio buttons. The copy borrows CBRichEdit through
// PtrRichEdit and BuildSummary, and puts everything back whether or not it succeeds.
void TQELProtDisplay::PCButtonClick()
{
    if (PrnRadioButton->isChecked()) {
        qel::PrintWithStartDialog(this, ButtonPanel, 30, [this] {
            qel::RunPrintJob(QStringLiteral("QEL auto-processing segments"), 1,
                [this](QPainter& p, int) { DrawPrintout(p); });
        });
        PCButton->setFocus();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    bool failed = false;
    try {
        CBRichEdit->clear();
        CBRichEdit->setLineWrapMode(QTextEdit::WidgetWidth);
        // BuildSummary writes wherever PtrRichEdit points, so the shown text is not touched by the
        // copy.
        PtrRichEdit = CBRichEdit;
        BuildSummary(2);
        // Carries both forms, so a program that takes no HTML can still paste plain text. The
        // clipboard takes ownership of the object.
        auto* data = new QMimeData;
        data->setHtml(CBRichEdit->document()->toHtml());
        data->setText(CBRichEdit->toPlainText());
        QGuiApplication::clipboard()->setMimeData(data);
    } catch (const std::exception&) {
        failed = true;
    }
    CBRichEdit->clear();
    // Back to the visible edit, on success and failure alike.
    PtrRichEdit = FShown;
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    // The message waits until the window is enabled and the normal cursor is back.
    if (failed)
        ShowError(QStringLiteral("An error occurred while copying the summary to the clipboard.  Contact the "
                                 "program author if the problem persists."));
    // Disabling the window took the focus away from the button, so it is given back.
    PCButton->setFocus();
}

void TQELProtDisplay::PSetupButtonClick()
{
    qel::PrinterSetupStep(this, PSetupButton);
}

// Measures the printer with the print fonts and stores the results for the preview, which reads
// them while it is being opened. If the printer is not ready, the old measures stay and no preview
// opens.
void TQELProtDisplay::PPButtonClick()
{
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const qel::PrinterReadiness ready = qel::CheckPrinterReadiness();
    if (ready == qel::PrinterReadiness::Ready) {
        QPrinter& printer = qel::PrinterRef();
        const QFont small
            = qel::DeviceFont({ ProtDisplayParams.FontName, 8, ProtDisplayParams.TextStyle }, &printer);
        const QFont text = qel::DeviceFont(
            { ProtDisplayParams.FontName, ProtDisplayParams.PTextSize, ProtDisplayParams.TextStyle },
            &printer);
        const QFontMetrics sm(small, &printer);
        const QFontMetrics tm(text, &printer);
        PPHeadHgt = sm.height();
        // ComputePageSize measures the same 72 letters in the preview font; the two counts have to
        // agree.
        PPLineWid = tm.horizontalAdvance(QString(72, QLatin1Char('A')));
        PPLineHgt = tm.height();
        const qel::TextPageGeometry g = qel::PrinterPageGeometry(printer);
        PPPhysWid = g.PhysWidth;
        PPPhysHgt = g.PhysHeight;
        PPOffsetX = g.PhysOffsetX;
        PPOffsetY = g.PhysOffsetY;
        // Done before the preview opens, because exec runs until the user closes it and the wait
        // cursor would stay on all that time.
        QApplication::restoreOverrideCursor();
        setEnabled(true);
        {
            // The time stamp function captures this window, which is sound because the preview is
            // destroyed before this method goes on.
            TQELPDispPP preview(
                this, FSetup.ProtocolName, [this] { return qel::ProtDisplayTimeStamp(FSetup); });
            preview.exec();
        }
        qel::InstallContextHelp(this, WindowHelp);
    } else {
        QApplication::restoreOverrideCursor();
        setEnabled(true);
    }
    if (ready == qel::PrinterReadiness::Missing)
        qel::ReportMissingPrinter(this);
    else if (ready == qel::PrinterReadiness::AccessError)
        qel::ReportPrinterAccessError(this);
    PPButton->setFocus();
}

// Runs the designer on the current scheme, then updates only what has changed. The copy in before
// allows the comparison, as TakeScheme overwrites ProtDisplayParams directly.
void TQELProtDisplay::DesignButtonClick()
{
    const TProtDisplayParams before = ProtDisplayParams;
    qel::SummaryDesignerOptions options;
    options.BeepOnError = FSetup.BeepOnError;
    options.BeepOnInformation = FSetup.BeepOnInformation;
    options.ProgramFolder = FSetup.ProgramFolder;
    bool save = false;
    {
        TQELPDispDesign designer(this, options);
        const int result = qel::ExecPDispDesign(designer, RunDesigner);
        if (result == QDialog::Accepted)
            designer.TakeScheme(ProtDisplayParams);
        // Read while the designer still exists, and for either result: if the dialog is cancelled
        // with the box ticked, the scheme as it stands is written.
        save = designer.SaveCheckBox->isChecked();
    }
    if (!qel::SameDisplayLook(before, ProtDisplayParams)) {
        // Keeps the remembered colour in step with the new scheme, so that FormPaint compares
        // against the right one.
        PDispBGColor = qel::ColorToRGB(ProtDisplayParams.BGColor);
        UpdateSummary();
    }
    (ProtDisplayParams.Print ? PrnRadioButton : CBRadioButton)->setChecked(true);
    // Needed even when the look is unchanged, since the designer may have altered the output
    // target alone.
    PrnRadioButtonClick();
    if (save && !WritePDispDesignDefaults(FSetup.ProgramFolder, ProtDisplayParams))
        qel::ShowPreferencesWriteError(this, options);
    FormCentre();
    DesignButton->setFocus();
}

void TQELProtDisplay::HelpButtonClick()
{
    qel::ShowHelpTopic(WindowHelp, this);
    qel::InstallContextHelp(this, WindowHelp);
}

// Scrolls the text with Alt and a key. The page step is one line less than the view, so a line
// stays in sight: 300 pixels with 15 pixel lines moves 285. Without Alt it returns false and the
// key goes on as usual.
bool TQELProtDisplay::FormKeyDown(QKeyEvent* event)
{
    return (event->modifiers() & Qt::AltModifier)
        && qel::ScrollPreviewKey(PDispScrollBox, event->key(), PDispScrollBox->viewport()->height() - TextHgt,
            TextHgt, 2 * Indent);
}

bool TQELProtDisplay::FormMouseWheel(QWheelEvent* event)
{
    qel::ScrollPreviewWheel(PDispScrollBox, event->angleDelta().y(), TextHgt);
    // Reported as handled in every case, even when nothing is left to scroll.
    return true;
}

void TQELProtDisplay::keyPressEvent(QKeyEvent* event)
{
    if (FormKeyDown(event))
        return;
    // Keys not used for scrolling keep their normal dialog meaning, such as Escape to close.
    QDialog::keyPressEvent(event);
}

void TQELProtDisplay::wheelEvent(QWheelEvent* event)
{
    FormMouseWheel(event);
    // An accepted wheel event is not passed on to the parent widget.
    event->accept();
}
