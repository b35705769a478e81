/*
 * Shows the LoB and LoD summary in a window and sends it to the printer or the clipboard, with a
 * designer for its look and a print preview. The first character of each summary line is a code
 * that is stripped before the text is shown: it can hide a line on the screen or make it bold, a
 * line of two characters is a spacer, and the second line is the heading. FillLoBSummary turns the
 * lines into formatted text for the window, the clipboard and the designer. For paper,
 * GetPrinterExtents must first fill FLayout, which the page drawing and the preview then read. The
 * scheme behind S.Design is shared with its owner, and the designer's result is taken into it.
 */
#include "lob/gui/QELLoBSumForm.h"

#include "numeric/MessagesAndDates.h"
#include "numeric/gui/FontsGui.h"
#include "platform/ProgramClock.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "settings/gui/DesignerSupport.h"
#include "summaries/gui/QELDetailSumForm.h"
#include "summaries/gui/QELPrinting.h"
#include "summaries/gui/SummaryWindowFrame.h"
#include "summaries/gui/SummaryWindowHooks.h"
#include "summaries/gui/SummaryWindowParts.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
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
#include <QTextDocument>
#include <QTextEdit>
#include <QWheelEvent>
#include <QPointer>

#include <algorithm>

// These point to the windows while they are open. A QPointer turns null by itself when Qt destroys
// its object, so a stale address is never left behind.
QPointer<TQELLoBSum> QELLoBSum;
QPointer<TQELLSumDesign> QELLSumDesign;
QPointer<TQELLSumPP> QELLSumPP;

namespace {

const QString SummaryTitle = QStringLiteral("Limit of Blank (LoB) and Limit of Detection (LoD) Summary");

// The printed font of line n (1-based): the title, a spacer, a bold heading or text.
const QFont& LineFont(const qel::DSumPrintFonts& f, const QStringList& lines, int n)
{
    // The order of the tests matters. The second line is the heading whatever its code, and a
    // two-character line is a spacer even if it starts with 2. GetPrinterExtents chooses its fonts
    // in the same order and must be kept in step.
    const QString& line = lines.at(n - 1);
    if (n == 2)
        return f.Head;
    if (line.size() == 2)
        return f.Half;
    return line.startsWith(QLatin1Char('2')) ? f.Bold : f.Text;
}

QTextEdit* NewEdit(QWidget* parent)
{
    auto* e = new QTextEdit(parent);
    e->setReadOnly(true);
    e->setFrameShape(QFrame::NoFrame);
    e->setLineWrapMode(QTextEdit::NoWrap);
    e->viewport()->setCursor(Qt::ArrowCursor);
    // Without focus the text cannot take the keyboard, which leaves the scrolling keys to the
    // window.
    e->setFocusPolicy(Qt::NoFocus);
    qel::SetHelpContext(e, 4582);
    return e;
}

void SetBackground(QTextEdit* e, TColor c)
{
    QPalette p = e->palette();
    p.setColor(QPalette::Base, qel::ToQColor(qel::ColorToRGB(c)));
    e->setPalette(p);
}

} // namespace

namespace qel {

// Rebuilds the whole text in Edit. Mode 1 uses the screen sizes and the scheme's background, other
// modes the print sizes and the window colour. Width and LineHeight are results, which the callers
// use to size windows and scroll steps. Lead puts a spacer at the very top instead of one before
// the heading.
void FillLoBSummary(QTextEdit* Edit, const QStringList& Lines, const SummaryDesignScheme& D, int Mode,
    bool Lead, int& Width, int& LineHeight, int WidthLetters, const QString& WidthTitle)
{
    Edit->setEnabled(true);
    Edit->clear();
    SetBackground(Edit, Mode == 1 ? D.BGColor : clWindow);
    // Black text is a choice for output only, so the screen keeps the scheme's colours even when
    // it is set.
    const bool black = Mode == 2 && D.BlackText;
    const int textSize = Mode == 1 ? D.TextSize : D.PTextSize;
    const int headSize = Mode == 1 ? D.HeadSize : D.PHeadSize;
    const QFont textFont = SchemeFont(D.TextFont, textSize, D.TextStyle);
    const QFont headFont = SchemeFont(D.HeadFont, headSize, D.HeadStyle);
    // The wider of the heading and a row of letters decides. With a title of 500 pixels and 72
    // letters of 8 pixels, the width is 576.
    Width = std::max(QFontMetrics(headFont).horizontalAdvance(WidthTitle),
        QFontMetrics(textFont).horizontalAdvance(QString(WidthLetters, QLatin1Char('A'))));
    LineHeight = QFontMetrics(textFont).height();
    QTextCharFormat text;
    text.setFont(textFont);
    text.setForeground(black ? QColor(Qt::black) : ToQColor(D.TextColor));
    QTextCharFormat head;
    head.setFont(headFont);
    head.setForeground(black ? QColor(Qt::black) : ToQColor(D.HeadColor));
    QTextCharFormat bold = text;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat half = text;
    // Whole-number halving: 9 points give 4, and 1 point would give 0, which is why 1 is the
    // least.
    half.setFontPointSize(std::max(1, textSize / 2));
    QTextDocument* doc = Edit->document();
    doc->setDefaultFont(textFont);
    QTextCursor c(doc);
    bool first = true;
    const auto add = [&](const QString& s, const QTextCharFormat& f) {
        // A new document already holds one empty block, so the first line goes into it. Inserting
        // a block there would leave a blank line at the top.
        if (!first)
            c.insertBlock();
        first = false;
        // The block needs the format too, since an empty line has no text from which to take its
        // height.
        c.setBlockCharFormat(f);
        c.insertText(s, f);
    };
    if (Lead)
        add(QString(), half);
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        const QString& line = Lines.at(i);
        // Lines coded 0 are left out here, but the index still counts them, so the heading stays
        // the entry at index 1.
        if (line.startsWith(QLatin1Char('0')))
            continue;
        if (i == 1) {
            if (!Lead)
                add(QString(), half);
            add(line.mid(1), head);
        } else if (line.size() == 2)
            add(QString(), half);
        else
            add(line.mid(1), line.startsWith(QLatin1Char('2')) ? bold : text);
    }
    QTextCursor all(doc);
    all.select(QTextCursor::Document);
    QTextBlockFormat indent;
    // About one letter of indent: a width of 576 gives 8 pixels.
    indent.setTextIndent(Width / 72);
    indent.setLeftMargin(0);
    all.mergeBlockFormat(indent);
    // Puts the cursor back at the start, as filling the text moves on to its end.
    Edit->setTextCursor(QTextCursor(doc));
    doc->setTextWidth(-1);
}

} // namespace qel

// ---- the summary window

TQELLoBSum::TQELLoBSum(QWidget* owner, const QStringList& lines, Services services)
    : QDialog(owner)
    , FLines(lines)
    , S(std::move(services))
{
    QELLoBSum = this;
    // Without a scheme from the owner the window uses its own defaults, so the rest of the class
    // can follow S.Design without testing it.
    if (!S.Design) {
        qel::SetSchemeDefaults(FDefault);
        S.Design = &FDefault;
    }
    setWindowTitle(QStringLiteral(" Limit of Blank (LoB) and Limit of Detection (LoD) summary"));
    const qel::SummaryWindowHooks& hooks = qel::SummaryHooks();
    if (hooks.SetupProgress)
        hooks.SetupProgress(QStringLiteral("Constructing summary"), 100, 4);
    const auto step = [this] {
        if (S.UpdateProgressBar)
            S.UpdateProgressBar();
    };
    step();
    BuildControls();
    // Remembered before the first paint, so that paintEvent sets the background again only after a
    // real change.
    FBGRGB = qel::ColorToRGB(S.Design->BGColor);
    PPButton->setEnabled(S.Design->PageBreaks);
    // This also sets the window's size, so centring has to come after it.
    BuildSummary(1);
    step();
    FormCentre();
    if (hooks.FinaliseProgress)
        hooks.FinaliseProgress(24, 100);
}

TQELLoBSum::~TQELLoBSum()
{
    // A newer window may have taken the pointer over, and then it must be left alone.
    if (QELLoBSum == this)
        QELLoBSum = nullptr;
}

void TQELLoBSum::BuildControls()
{
    resize(616, 306);
    FEdit = MakeEdit();
    ControlPanel = new QWidget(this);
    FOptions = new QGroupBox(QStringLiteral(" Output Options "), ControlPanel);
    FOptions->setGeometry(8, 6, 330, 92);
    PrnRadioButton = new QRadioButton(QStringLiteral("P&rinter"), FOptions);
    PrnRadioButton->setGeometry(12, 22, 90, 22);
    PrnRadioButton->setChecked(true);
    CBRadioButton = new QRadioButton(QStringLiteral("Clip&board"), FOptions);
    CBRadioButton->setGeometry(12, 52, 90, 22);
    PCButton = new QPushButton(QStringLiteral("&Print"), FOptions);
    PCButton->setGeometry(110, 20, 100, 27);
    PSetupButton = new QPushButton(QStringLiteral("Printer S&etup"), FOptions);
    PSetupButton->setGeometry(218, 20, 104, 27);
    PPButton = new QPushButton(QStringLiteral("Print Pre&view"), FOptions);
    PPButton->setGeometry(110, 54, 212, 27);
    CloseButton = new QPushButton(QStringLiteral("&Close"), ControlPanel);
    DesignButton = new QPushButton(QStringLiteral("&Designer"), ControlPanel);
    HelpButton = new QPushButton(QStringLiteral("&Help"), ControlPanel);
    CloseButton->setGeometry(350, 14, 80, 27);
    DesignButton->setGeometry(350, 56, 80, 27);
    HelpButton->setGeometry(440, 14, 80, 27);
    const std::pair<QWidget*, int> contexts[]
        = { { PrnRadioButton, 4584 }, { CBRadioButton, 4586 }, { PCButton, 4588 }, { PSetupButton, 4590 },
              { PPButton, 4592 }, { CloseButton, 3006 }, { DesignButton, 4594 }, { HelpButton, 4596 } };
    for (const auto& [w, n] : contexts)
        qel::SetHelpContext(w, n);
    qel::MakeCloseTheDefault(CloseButton, { PCButton, PSetupButton, PPButton, DesignButton, HelpButton });
    qel::InstallContextHelp(this, 4580);
    // One connection serves both radio buttons. They exclude each other within the group, so
    // choosing either one toggles this one.
    connect(PrnRadioButton, &QRadioButton::toggled, this, [this] { PrnRadioButtonClick(); });
    connect(PCButton, &QPushButton::clicked, this, [this] { PCButtonClick(); });
    connect(PSetupButton, &QPushButton::clicked, this, [this] { PSetupButtonClick(); });
    connect(PPButton, &QPushButton::clicked, this, [this] { PPButtonClick(); });
    connect(DesignButton, &QPushButton::clicked, this, [this] { DesignButtonClick(); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(4580, this); });
    // The window takes the scrolling keys before its controls.
    for (QWidget* control : ControlPanel->findChildren<QWidget*>())
        control->installEventFilter(this);
}

QTextEdit* TQELLoBSum::MakeEdit()
{
    QTextEdit* e = NewEdit(this);
    // Wheel events reach a scroll area through its viewport, so the filter has to sit there and
    // not on the edit itself.
    e->viewport()->installEventFilter(this);
    return e;
}

void TQELLoBSum::BuildSummary(int Mode)
{
    qel::FillLoBSummary(
        FEdit, FLines, *S.Design, Mode, false, LSumScreenWidth, LSumScreenLineHeight, 72, SummaryTitle);
    if (Mode != 1)
        return;
    CheckFormSize();
}

// Builds a new edit beside the old one and deletes the old one last. Updates are held back
// meanwhile to prevent flicker, and the small struct turns them on again even if building fails.
void TQELLoBSum::UpdateSummary()
{
    setUpdatesEnabled(false);
    struct Back {
        TQELLoBSum* w;
        ~Back() { w->setUpdatesEnabled(true); }
    } back { this };
    QTextEdit* fresh = MakeEdit();
    QTextEdit* old = FEdit;
    // FEdit must point to the new edit first, because BuildSummary and CheckFormSize both work on
    // FEdit.
    FEdit = fresh;
    BuildSummary(1);
    FormCentre();
    // A child created after its parent is on the screen stays hidden until it is shown.
    fresh->show();
    delete old;
}

void TQELLoBSum::CheckFormSize()
{
    const QRect s = qel::ScreenRectOf(this);
    // Adds a thirtieth for margins. A text width of 576 gives 595 and keeps the standard 616. A
    // width of 900 gives 930, then 946, limited to 624/640 of the screen.
    int W = LSumScreenWidth * 31 / 30;
    if (W > 600)
        W = std::min(W + 616 - 600, s.width() * 624 / 640);
    else
        W = 616;
    const int H = s.height() * 86 / 100;
    // The window is moved only when its size really changes; otherwise it stays where it is.
    if (width() != W || height() != H) {
        setGeometry(s.x() + (s.width() - W) / 2, s.y() + (s.height() - H) / 2, W, H);
    }
    FEdit->setGeometry(0, 0, width(), height() - 108);
    ControlPanel->setGeometry(0, height() - 108, width(), 108);
    // Keeps the controls in the middle of a wider window: 946 gives a shift of 165. It is never
    // negative.
    const int shift = std::max(0, (width() - 616) / 2);
    FOptions->move(8 + shift, 6);
    CloseButton->move(350 + shift, 14);
    DesignButton->move(350 + shift, 56);
    HelpButton->move(440 + shift, 14);
}

void TQELLoBSum::FormCentre()
{
    const QRect s = qel::ScreenRectOf(this);
    move(s.x() + (s.width() - frameGeometry().width()) / 2,
        s.y() + (s.height() - frameGeometry().height()) / 2);
}

void TQELLoBSum::paintEvent(QPaintEvent* event)
{
    // The scheme can change outside this window, so the colour is checked at each paint. FBGRGB is
    // updated before the palette, since the palette change causes another paint, which must then
    // find nothing to do.
    const TColor rgb = qel::ColorToRGB(S.Design->BGColor);
    if (rgb != FBGRGB) {
        FBGRGB = rgb;
        SetBackground(FEdit, S.Design->BGColor);
    }
    QDialog::paintEvent(event);
}

void TQELLoBSum::PrnRadioButtonClick()
{
    qel::ShowPrinterChoice(PrnRadioButton, PCButton, PSetupButton, PPButton, S.Design->PageBreaks);
}

QString TQELLoBSum::HeaderText() const
{
    // The first summary line without its code character opens the header. An empty list gives an
    // empty name.
    const QString file = FLines.isEmpty() ? QString() : FLines.first().mid(1);
    return file + QStringLiteral("; Summary printed at ")
        + FormatTimeStamp(S.ClockHours, 2, S.DateStyle, qel::ProgramNow()) + QLatin1Char('.');
}

// Measures the lines with the printer's own fonts and divides them into pages. It returns false if
// the printer reports no usable page size or resolution, and FLayout must not be printed then.
bool TQELLoBSum::GetPrinterExtents()
{
    QPrinter& printer = qel::PrinterRef();
    FLayout.Geometry = qel::PrinterPageGeometry(printer);
    if (FLayout.Geometry.PhysWidth <= 0 || FLayout.Geometry.PhysHeight <= 0 || printer.resolution() <= 0)
        return false;
    const qel::DevicePrintTextMetrics m(&printer);
    const qel::SummaryDesignScheme& D = *S.Design;
    const qel::PrintFont text { D.TextFont, D.PTextSize, D.TextStyle };
    qel::PrintFont bold = text;
    bold.style |= fsBold;
    qel::PrintFont half = text;
    half.pointSize = std::max(1, D.PTextSize / 2);
    const qel::PrintFont head { D.HeadFont, D.PHeadSize, D.HeadStyle };
    FLayout.LineHeights.clear();
    // No more than 660 lines are measured, and the pages are made from these heights alone.
    const int n = int(std::min<qsizetype>(FLines.size(), 660));
    for (int i = 1; i <= n; ++i) {
        const QString& line = FLines.at(i - 1);
        const QString t = line.mid(1);
        // One height per line, at index n - 1. A spacer is measured by a blank in the half-size
        // font, because its own text need not have a height.
        FLayout.LineHeights.push_back(i == 2        ? m.TextHeight(head, t)
                : line.size() == 2                  ? m.TextHeight(half, QStringLiteral(" "))
                : line.startsWith(QLatin1Char('2')) ? m.TextHeight(bold, t)
                                                    : m.TextHeight(text, t));
    }
    // The preview divides by this width, so it is kept at 1 or more.
    FLayout.RefWidth = std::max(1, m.TextWidth(text, QString(72, QLatin1Char('A'))));
    // The header band has to be measured before the page division, which reserves room for it.
    qel::MeasureHeaderBand(FLayout.Geometry, m, text);
    const qel::TextPageGeometry& g = FLayout.Geometry;
    // The room reserved is the band plus a third of what it exceeds the small text by. A band of
    // 160 and small text of 40 reserve 160 + 120 / 3 = 200.
    FLayout.Pages = qel::lob::LoBSumPages(
        FLayout.LineHeights, g.FullHeight(), g.HeaderBand + (g.HeaderBand - g.SmallHeight) / 3, D.PageBreaks);
    // The time is fixed here, so all pages of one printout carry the same one.
    FLayout.HeaderText = HeaderText();
    return true;
}

// Page and line numbers start at 1 and Last is included. A page outside the layout gives an empty
// list.
QStringList TQELLoBSum::PageTexts(int page) const
{
    QStringList out;
    if (page < 1 || page > int(FLayout.Pages.size()))
        return out;
    const qel::lob::LoBSumPage& p = FLayout.Pages[std::size_t(page - 1)];
    for (int n = p.First; n <= p.Last && n <= FLines.size(); ++n)
        out << FLines.at(n - 1).mid(1);
    return out;
}

// Draws one page from FLayout, so GetPrinterExtents must have succeeded and page must lie between
// 1 and the number of pages. When not paged, only the first page gets the header.
void TQELLoBSum::DrawPage(QPainter& painter, int page, bool paged, int pageCount)
{
    const qel::DSumPrintFonts fonts = qel::MakeDSumPrintFonts(*S.Design, painter.device());
    const bool decorated = paged || page == 1;
    qel::DrawTextPageDecorations(painter, FLayout.Geometry, decorated ? FLayout.HeaderText : QString(),
        fonts.Text, fonts.TextColor, page, pageCount, paged);
    // Pages without a header start at the very top, so that continuous output runs on without a
    // gap.
    int y = decorated ? FLayout.Geometry.HeaderBand : 0;
    const qel::lob::LoBSumPage& p = FLayout.Pages[std::size_t(page - 1)];
    for (int n = p.First; n <= p.Last && n <= FLines.size(); ++n) {
        painter.setFont(LineFont(fonts, FLines, n));
        painter.setPen(n == 2 ? fonts.HeadColor : fonts.TextColor);
        if (FLines.at(n - 1).size() > 2)
            qel::DrawTextTop(painter, FLayout.Geometry.LeftMargin(), y, FLines.at(n - 1).mid(1));
        // The measured height is used, and for spacers too, which draw nothing but still move the
        // next line down.
        y += FLayout.LineHeights[std::size_t(n - 1)];
    }
}

void TQELLoBSum::PrintLSumPages()
{
    const int pages = int(FLayout.Pages.size());
    qel::RunPrintJob(QStringLiteral("LoB and LoD Summary"), pages,
        [&](QPainter& painter, int page) { DrawPage(painter, page, true, pages); });
}

void TQELLoBSum::PrintLSumContinuous()
{
    const int pages = int(FLayout.Pages.size());
    qel::RunPrintJob(QStringLiteral("LoB and LoD Summary"), pages,
        [&](QPainter& painter, int page) { DrawPage(painter, page, false, pages); });
}

void TQELLoBSum::PCButtonClick()
{
    if (PrnRadioButton->isChecked()) {
        // The window is disabled while measuring so that a second click cannot start another
        // printout.
        setEnabled(false);
        const bool measured = GetPrinterExtents();
        setEnabled(true);
        if (!measured) {
            qel::ReportPrinterAccessError(this);
            return;
        }
        qel::PrintWithStartDialog(this, ControlPanel, 9, [this] {
            if (S.Design->PageBreaks)
                PrintLSumPages();
            else
                PrintLSumContinuous();
        });
        PCButton->setFocus();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    bool ok = true;
    {
        // A temporary edit is filled with the print sizes and colours, so the window's own text is
        // left as it is. The two sizes returned are not needed.
        QTextEdit copy;
        int w = 0, h = 0;
        qel::FillLoBSummary(&copy, FLines, *S.Design, 2, false, w, h, 72, SummaryTitle);
        auto* mime = new QMimeData;
        // Both forms are offered, so a program that cannot read formatted text still gets the
        // plain lines.
        mime->setHtml(copy.document()->toHtml());
        mime->setText(copy.document()->toPlainText());
        if (QClipboard* cb = QGuiApplication::clipboard())
            cb->setMimeData(mime);
        else {
            // The clipboard takes ownership of the data in setMimeData. Without a clipboard nobody
            // does, so it is deleted here.
            delete mime;
            ok = false;
        }
    }
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (!ok)
        qel::ShowMessage(qel::MessageIcon::Error,
            QStringLiteral(
                "An error occurred while copying the summary to the clipboard.  Contact the program "
                "author if the problem persists."),
            QMessageBox::Ok, this, S.BeepOnError);
    PCButton->setFocus();
}

void TQELLoBSum::PSetupButtonClick()
{
    qel::PrinterSetupStep(this, PSetupButton);
}

// The helper gets three steps: switching the window on or off, measuring, and showing the preview.
// Measuring fills the FLayout that the preview is given.
void TQELLoBSum::PPButtonClick()
{
    qel::RunSummaryPrintPreview(
        this, [this](bool on) { setEnabled(on); }, [this] { return GetPrinterExtents(); },
        [this] {
            TQELLSumPP preview(this, FLayout, FLines, *S.Design);
            if (RunDialog)
                RunDialog(preview);
            else
                preview.exec();
        },
        PPButton);
}

void TQELLoBSum::DesignButtonClick()
{
    const qel::SummaryDesignerOptions options = qel::CurrentDesignerOptions();
    // A failure in the designer or in the summary written again after it is reported, and the
    // scheme is put back.
    qel::RunDesignerGuarded<qel::SummaryDesignOutcome>(this, *S.Design, [&] {
        TQELLSumDesign d(this, FLines, *S.Design, options);
        d.UserRestoreButton->setChecked(true);
        // The dialog lives on the stack, so the global pointer is valid only inside this block.
        // Clear is declared after the dialog and therefore resets the pointer before the dialog is
        // destroyed, on each way out.
        QELLSumDesign = &d;
        struct Clear {
            ~Clear() { QELLSumDesign = nullptr; }
        } clear;
        const int result = RunDialog ? RunDialog(d) : d.exec();
        const qel::SummaryDesignOutcome outcome = qel::TakeDesign(d, result, this, *S.Design, options,
            [&] { return qel::WriteScheme(options.ProgramFolder, qel::SummaryScheme::LoBLoD, *S.Design); });
        // Print preview depends on page breaks only while the printer is chosen, so with the
        // clipboard chosen the button is left alone.
        if (outcome.Accepted && PrnRadioButton->isChecked())
            PPButton->setEnabled(S.Design->PageBreaks);
        // Fonts and sizes need the text built again, whereas a new background needs only the
        // palette.
        if (outcome.Rebuild)
            UpdateSummary();
        else if (outcome.Recolour)
            SetBackground(FEdit, S.Design->BGColor);
        return outcome;
    });
    FormCentre();
    DesignButton->setFocus();
}

bool TQELLoBSum::ScrollKey(const QKeyEvent* event)
{
    // Only keys pressed with Alt scroll. The sideways step is an eighteenth of the text width: 32
    // pixels for 576. True means that the key was used and must not be passed on.
    return FEdit && (event->modifiers() & Qt::AltModifier)
        && qel::ScrollPreviewKey(
            FEdit, event->key(), FEdit->viewport()->height(), LSumScreenLineHeight, LSumScreenWidth / 18);
}

void TQELLoBSum::keyPressEvent(QKeyEvent* event)
{
    if (!ScrollKey(event))
        QDialog::keyPressEvent(event);
}

void TQELLoBSum::wheelEvent(QWheelEvent* event)
{
    qel::ScrollSummaryByWheel(FEdit, event, LSumScreenLineHeight);
}

bool TQELLoBSum::eventFilter(QObject* watched, QEvent* event)
{
    // The summary scrolls by three of its lines a wheel step, over the text as anywhere else.
    if (event->type() == QEvent::Wheel && FEdit && watched == FEdit->viewport()) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        // Reporting the event as handled keeps the edit from scrolling a second time by its own
        // step.
        return true;
    }
    if (event->type() == QEvent::KeyPress && ScrollKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

// ---- the designer

namespace {

SummaryDesigner::Layout LSumLayout()
{
    return SummaryDesigner::HeadingTextLayout(QStringLiteral(" LoB and LoD summary designer"),
        QStringLiteral("TQELLSumDesign"), 4600, 4602, QStringLiteral(" LoB and LoD summary"), true,
        QStringLiteral("RestoreGroupBox1"));
}

} // namespace

TQELLSumDesign::TQELLSumDesign(QWidget* owner, const QStringList& lines,
    const qel::SummaryDesignScheme& scheme, const qel::SummaryDesignerOptions& options)
    : SummaryDesigner(owner, LSumLayout(), scheme, options)
    , FLines(lines)
{
    SetOutputControls();
    PrevRichEdit1 = NewPreviewEdit();
    FPreview = PrevRichEdit1;
    // Building sets LSumDesPreviewWidth, which the width calculation below needs.
    BuildSummary();
    PreviewScrollBox->setWidget(FPreview);
    FPreview->show();
    FitWidthToPreview(LSumDesPreviewWidth + LSumDesPreviewWidth / 72 + 8);
    FormCentre();
}

TQELLSumDesign::~TQELLSumDesign() = default;

void TQELLSumDesign::BuildSummary()
{
    // Shows the scheme being edited, not the one in force. The row is 73 letters and the title has
    // a blank added, so the preview is slightly wider than the summary window's text. A width of
    // 576 becomes 576 + 8 + 8 = 592.
    qel::FillLoBSummary(FPreview, FLines, Work, 1, true, LSumDesPreviewWidth, LSumDesLineHeight, 73,
        SummaryTitle + QLatin1Char(' '));
    FitPreview(FPreview, LSumDesPreviewWidth + LSumDesPreviewWidth / 72 + 8,
        int(FPreview->document()->size().height()) + 4);
}

void TQELLSumDesign::UpdateSummary()
{
    RunBusy([this] {
        // The two edits take turns. The new preview is built in the slot not in use while the old
        // one stays visible, and the choice must be made before a slot is assigned.
        const bool firstInUse = PrevRichEdit1 != nullptr;
        QTextEdit*& fresh = firstInUse ? PrevRichEdit2 : PrevRichEdit1;
        fresh = NewPreviewEdit();
        FPreview = fresh;
        BuildSummary();
        SwapPreview(fresh, firstInUse ? PrevRichEdit1 : PrevRichEdit2);
    });
}

void TQELLSumDesign::SetPreviewBackground()
{
    SetEditBackground(FPreview, Work.BGColor);
}

void TQELLSumDesign::SetLines(const QStringList& lines)
{
    FLines = lines;
    UpdateSummary();
}

bool TQELLSumDesign::ReadUserDefault(qel::DesignWork& work, int& status)
{
    // Read into a local scheme first, so a failed read leaves the user's current work unchanged;
    // status carries the reason.
    qel::SummaryDesignScheme read;
    if (!qel::ReadScheme(FOptions.ProgramFolder, qel::SummaryScheme::LoBLoD, read, status))
        return false;
    work.Scheme = read;
    return true;
}

void TQELLSumDesign::ProgramDefault(qel::DesignWork& work)
{
    qel::SetSchemeDefaults(work.Scheme);
}

// ---- the print preview

TQELLSumPP::TQELLSumPP(QWidget* owner, const qel::LoBSumPrintLayout& layout, const QStringList& lines,
    const qel::SummaryDesignScheme& design)
    : TQELPrintPreview(
        owner, { QStringLiteral(" LoB and LoD summary print preview  (Page "), 4650, 4652, 4654 })
    , FLayout(layout)
    , FLines(lines)
    , FDesign(design)
{
    QELLSumPP = this;
    // Comes last because the page calculations and drawing of this class read the layout, lines
    // and scheme stored above.
    Open();
}

TQELLSumPP::~TQELLSumPP()
{
    if (QELLSumPP == this)
        QELLSumPP = nullptr;
}

void TQELLSumPP::SetLines(const QStringList& lines)
{
    FLines = lines;
    ChangePage();
}

QFont TQELLSumPP::BitmapTextFont() const
{
    return qel::DeviceFont({ FDesign.TextFont, FDesign.PTextSize, FDesign.TextStyle }, nullptr);
}

QColor TQELLSumPP::TextColor() const
{
    // The same rule as for printed text, so the preview shows black wherever the paper would.
    return FDesign.BlackText ? QColor(Qt::black) : qel::ToQColor(FDesign.TextColor);
}

// Finds the bitmap size at which screen fonts fill the page as the printer's fonts fill the paper.
// The scale comes from comparing text measured on both devices, not from their resolutions.
void TQELLSumPP::ComputePageSize()
{
    const QImage probe = NewBitmap();
    const qel::DSumPrintFonts f = qel::MakeDSumPrintFonts(FDesign, nullptr);
    const qel::TextPageGeometry& g = FLayout.Geometry;
    const int bw
        = QFontMetrics(QFont(f.Text, &probe), &probe).horizontalAdvance(QString(72, QLatin1Char('A')));
    // With a paper width of 4960, letters 576 wide here and 4000 on the printer, the page is 4960
    // * 576 / 4000 = 714, plus 1. The 64-bit product avoids overflow.
    PageWidth = std::max(1, int(qint64(g.PhysWidth) * bw / std::max(1, FLayout.RefWidth)) + 1);
    qint64 bitmapSum = 0, printerSum = 0;
    // Starting at -1 lets a page with a single line count, as its Last - First is 0. Of equally
    // full pages the first is kept.
    int fullest = -1, most = -1;
    for (int p = 0; p < int(FLayout.Pages.size()); ++p)
        if (FLayout.Pages[std::size_t(p)].Last - FLayout.Pages[std::size_t(p)].First > most) {
            most = FLayout.Pages[std::size_t(p)].Last - FLayout.Pages[std::size_t(p)].First;
            fullest = p;
        }
    if (fullest >= 0)
        for (int n = FLayout.Pages[std::size_t(fullest)].First; n <= FLayout.Pages[std::size_t(fullest)].Last;
             ++n) {
            bitmapSum += QFontMetrics(QFont(LineFont(f, FLines, n), &probe), &probe).height();
            printerSum += FLayout.LineHeights[std::size_t(n - 1)];
        }
    // The height follows the ratio of the summed line heights on the fullest page: 7000 * 900 /
    // 6000 = 1050. With no lines to compare, the paper's proportions are applied to the width.
    PageHeight = std::max(1,
        printerSum > 0 ? int(qint64(g.PhysHeight) * bitmapSum / printerSum)
                       : int(qint64(g.PhysHeight) * PageWidth / std::max(1, g.PhysWidth)));
    PageOffsetX = int(qint64(g.PhysOffsetX) * PageWidth / std::max(1, g.PhysWidth));
    PageLeftMargin = int(qint64(g.PrintableWidth() * 5 / 100) * PageWidth / std::max(1, g.PhysWidth));
    PageOffsetY = int(qint64(g.PhysOffsetY) * PageHeight / std::max(1, g.PhysHeight));
    QFont small(f.Text, &probe);
    small.setPointSize(8);
    PageSmallHeight = QFontMetrics(small, &probe).height();
    // Room for three text lines and one small line: heights of 15 and 11 give 56.
    PageHeaderBand = 3 * QFontMetrics(QFont(f.Text, &probe), &probe).height() + PageSmallHeight;
}

void TQELLSumPP::DrawPageBody(QPainter& painter, int page, int x, int y)
{
    if (page < 1 || page > int(FLayout.Pages.size()))
        return;
    const qel::DSumPrintFonts f = qel::MakeDSumPrintFonts(FDesign, painter.device());
    const qel::lob::LoBSumPage& p = FLayout.Pages[std::size_t(page - 1)];
    for (int n = p.First; n <= p.Last && n <= FLines.size(); ++n) {
        const QFont& font = LineFont(f, FLines, n);
        painter.setFont(font);
        painter.setPen(n == 2 ? f.HeadColor : f.TextColor);
        if (FLines.at(n - 1).size() > 2)
            qel::DrawTextTop(painter, x, y, FLines.at(n - 1).mid(1));
        // Moves down by the bitmap font's height, where DrawPage uses the printer's. This matches
        // the sum from which ComputePageSize derived the page height.
        y += QFontMetrics(font, painter.device()).height();
    }
}
