// The detailed summary's output: clipboard copy, printing by pages or continuously, the print
// preview and the printer set-up.
#include "summaries/gui/QELDSumPP.h"

#include "platform/FailurePoints.h"
#include "platform/gui/BusyScope.h"
#include "summaries/gui/QELDetailSumForm.h"
#include "summaries/gui/QELPrinting.h"
#include "summaries/gui/SummaryWindowHooks.h"
#include "summaries/gui/SummaryWindowParts.h"

#include "numeric/gui/FontsGui.h"
#include "platform/ProgramClock.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/QELListBox.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QRadioButton>

#include <memory>

namespace {

const QString CopyFailureText = QStringLiteral("An error occurred while copying the summary to the "
                                               "clipboard.  Contact the program author if the problem "
                                               "persists.");

// Escapes the markup characters first and only then turns spaces into entities. The other way
// round the ampersand of each `&nbsp;` would itself be escaped and show up as text. "a < b"
// becomes "a&nbsp;&lt;&nbsp;b", so the column padding of a line survives the paste.
QString HtmlEscaped(const QString& s)
{
    QString e = s.toHtmlEscaped();
    e.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
    return e;
}

// Bold comes from either source: the bold argument, which marks one line of the summary, or fsBold
// in the design's style, which makes all text of that font bold. The title passes false, so its
// weight depends on HeadStyle alone.
QString SpanStyle(const QString& family, int size, const TFontStyles& style, const QColor& colour, bool bold)
{
    QString css = QStringLiteral("font-family:'%1'; font-size:%2pt; color:%3;")
                      .arg(family, QString::number(size), colour.name());
    if (bold || style.testFlag(fsBold))
        css += QStringLiteral(" font-weight:bold;");
    if (style.testFlag(fsItalic))
        css += QStringLiteral(" font-style:italic;");
    return css;
}

} // namespace

void TQELDetailSum::PrnRadioButtonClick()
{
    const bool printer = FPrnRadioButton->isChecked();
    FPCButton->setText(printer ? QStringLiteral("&Print") : QStringLiteral("Co&py To"));
    FPSetupButton->setEnabled(printer);
    // The preview draws the by-pages plan in FPlan, so it is offered only when the printer is
    // chosen and the design breaks pages.
    FPPButton->setEnabled(printer && FDesign.PageBreaks);
}

// Builds one div per line, using the printed sizes (PHeadSize, PTextSize) on a white ground
// instead of the design's background colour. PCButtonClick calls it inside its try block, so a
// std::exception thrown here ends as the copy failure message.
QString TQELDetailSum::CBSummary() const
{
    qel::FailurePoint("detailed summary copy");
    const QStringList& lines = VisibleLines();
    const QColor text = FDesign.BlackText ? QColor(Qt::black) : qel::ToQColor(FDesign.TextColor);
    const QColor head = FDesign.BlackText ? QColor(Qt::black) : qel::ToQColor(FDesign.HeadColor);
    QString html = QStringLiteral("<html><body style=\"background-color:#ffffff;\">");
    html.reserve(lines.size() * 120);
    // A half line takes half the text size in whole points, but at least 1: a PTextSize of 9 gives
    // 4, and 1 stays 1. The title alone uses the heading font and colour.
    const auto add = [&](const QString& line, int style) {
        QString css;
        if (style == qel::StyleTitle)
            css = SpanStyle(FDesign.HeadFont, FDesign.PHeadSize, FDesign.HeadStyle, head, false);
        else
            css = SpanStyle(FDesign.TextFont,
                style == qel::StyleHalf ? std::max(1, FDesign.PTextSize / 2) : FDesign.PTextSize,
                FDesign.TextStyle, text, style == qel::StyleBold);
        html += QStringLiteral("<div style=\"white-space:pre; %1\">%2</div>").arg(css, HtmlEscaped(line));
    };
    add(QStringLiteral(" "), qel::StyleText);
    for (int i = 1; i <= FList.HeaderLines && i < lines.size(); ++i)
        add(lines.at(i), FList.StyleOf(i));
    // Set lines are always plain text; StyleOf is asked only about header lines. The test against
    // lines.size() keeps lines.at() in range if the list is shorter than FList says.
    for (int i = FList.FirstSetLine(); i <= FList.LastSetLine() && i < lines.size(); ++i)
        add(lines.at(i), qel::StyleText);
    html += QStringLiteral("</body></html>");
    return html;
}

// Prints or copies, depending on the output radio button. Both branches disable the window while
// they work, and enable it again before they focus the button, because a disabled widget does not
// accept focus.
void TQELDetailSum::PCButtonClick()
{
    qel::SummaryWindowHooks& hooks = qel::SummaryHooks();
    if (FPrnRadioButton->isChecked()) {
        EnableWindow(false);
        // The destructor runs on every way out of the print branch: printer not ready, measuring
        // failed, the question answered No, or the job handed over.
        struct Finally {
            TQELDetailSum* w;
            ~Finally()
            {
                w->EnableWindow(true);
                w->FPCButton->setFocus();
            }
        } finally { this };
        if (!qel::PrinterReady(this))
            return;
        // Has to come before the page question and the printing: it fills FPlan, which gives the
        // page count, and FMetrics, which both print methods use.
        if (!GetPrinterExtents()) {
            qel::ReportPrinterAccessError(this);
            return;
        }
        const QString question = qel::PageCountQuestion(FPlan.TotalPages(), FDesign.PageBreaks);
        if (!question.isEmpty()) {
            // The window is enabled only while the question is up. It is disabled again before the
            // answer is looked at, so printing starts with it disabled, and a No leaves the
            // enabling to Finally.
            setEnabled(true);
            const auto answer = qel::ShowMessage(qel::MessageIcon::Confirmation, question,
                QMessageBox::Yes | QMessageBox::No, this, qel::BeepFor(hooks.BeepOnInformation));
            setEnabled(false);
            if (answer != QMessageBox::Yes)
                return;
        }
        qel::PrintWithStartDialog(this, FControlPanel, 5, [this] {
            if (FDesign.PageBreaks)
                PrintDSumPages();
            else
                PrintDSumContinuous();
        });
        return;
    }
    EnableWindow(false);
    // A copy that fails gives the window and its panel back.
    auto enableAgain = qScopeGuard([this] { EnableWindow(true); });
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = true;
    const QStringList& lines = VisibleLines();
    try {
        // Exactly 2000 sets still get the formatted copy; 2001 get plain text. The wait cursor is
        // taken off for the message and set again after it, so one override is left for the
        // restore below the try block.
        if (FList.NSets > 2000) {
            QApplication::restoreOverrideCursor();
            qel::ShowMessage(qel::MessageIcon::Information,
                QStringLiteral("To save time, summaries of more than 2000 Sets are copied to the clipboard "
                               "as unformatted text."),
                QMessageBox::Ok, this, qel::BeepFor(hooks.BeepOnInformation));
            QApplication::setOverrideCursor(Qt::WaitCursor);
            if (QClipboard* cb = QGuiApplication::clipboard())
                cb->setText(qel::DetailPlainText(lines));
            else
                ok = false;
        } else {
            QStringList plain { QStringLiteral(" ") };
            for (int i = 1; i <= FList.LastSetLine() && i < lines.size(); ++i)
                plain << lines.at(i);
            auto mime = std::make_unique<QMimeData>();
            mime->setHtml(CBSummary());
            mime->setText(qel::DetailPlainText(plain));
            // The clipboard takes ownership of the data, hence release(). Without a clipboard the
            // unique_ptr still holds the data and frees it.
            if (QClipboard* cb = QGuiApplication::clipboard())
                cb->setMimeData(mime.release());
            else
                ok = false;
        }
    } catch (const std::exception&) {
        ok = false;
    }
    QApplication::restoreOverrideCursor();
    if (!ok)
        qel::ShowMessage(
            qel::MessageIcon::Error, CopyFailureText, QMessageBox::Ok, this, qel::BeepFor(hooks.BeepOnError));
    // The guard is for exceptions that leave the method. On the normal way out it is dismissed and
    // the window enabled by hand, so that the focus can be set afterwards.
    enableAgain.dismiss();
    EnableWindow(true);
    FPCButton->setFocus();
}

// Fills FMetrics, FPlan and FPageHeader for the current printer and design, and must succeed
// before printing or previewing. On false the plan and page header keep their former values, but
// FMetrics.Geometry has already been replaced.
bool TQELDetailSum::GetPrinterExtents()
{
    QPrinter& printer = qel::PrinterRef();
    FMetrics.Geometry = qel::PrinterPageGeometry(printer);
    if (FMetrics.Geometry.PhysWidth <= 0 || FMetrics.Geometry.PhysHeight <= 0 || printer.resolution() <= 0)
        return false;
    const qel::DevicePrintTextMetrics m(&printer);
    const qel::PrintFont text { FDesign.TextFont, FDesign.PTextSize, FDesign.TextStyle };
    const qel::PrintFont head { FDesign.HeadFont, FDesign.PHeadSize, FDesign.HeadStyle };
    qel::PrintFont half = text;
    half.pointSize = std::max(1, FDesign.PTextSize / 2);
    FMetrics.PTitleHeight = m.TextHeight(head, FList.SummaryTitle);
    // The floor of 1 gives each text and half line an advance of at least one device unit, even if
    // the font measures as zero.
    FMetrics.PLineHeight = std::max(1, m.TextHeight(text, QStringLiteral("A")));
    FMetrics.PHalfLineHeight = std::max(1, m.TextHeight(half, QStringLiteral("A")));
    FMetrics.PrintLineWidth = std::max(1, m.TextWidth(text, QString(72, QLatin1Char('A'))));
    qel::MeasureHeaderBand(FMetrics.Geometry, m, text);
    // A third header line counts as 3 pieces whether or not the second is empty; with only the
    // second set it is 2, with neither 1.
    const int pieces = FList.HeaderLine3.isEmpty() ? (FList.HeaderLine2.isEmpty() ? 1 : 2) : 3;
    FPlan = qel::DSumPages({ FMetrics.Geometry.BodyHeight(), FMetrics.PTitleHeight, FMetrics.PLineHeight,
                               FMetrics.PHalfLineHeight },
        pieces, FList.HeaderLines, FList.NSets);
    // The time is taken here once, so every page of a job carries the same stamp. Without a
    // TimeStamp hook the program clock's default text is used.
    FPageHeader = qel::PrintedAtHeader(QFileInfo(FInput.FileName).fileName(),
        qel::SummaryHooks().TimeStamp ? qel::SummaryHooks().TimeStamp(qel::ProgramNow())
                                      : qel::ProgramNow().toString(),
        false);
    return true;
}

// Prints from FPlan and FMetrics as GetPrinterExtents left them. The fonts are made anew for each
// page from the painter's own device, and the body starts right below the header band.
void TQELDetailSum::PrintDSumPages()
{
    const QStringList lines = VisibleLines();
    qel::RunPrintJob(
        QStringLiteral("QEL Data Summary"), FPlan.TotalPages(), [&](QPainter& painter, int page) {
            const qel::DSumPrintFonts fonts = qel::MakeDSumPrintFonts(FDesign, painter.device());
            qel::DrawTextPageDecorations(painter, FMetrics.Geometry, FPageHeader, fonts.Text, fonts.TextColor,
                page, FPlan.TotalPages(), true);
            qel::DrawDSumPageBody(painter, lines, FList, FPlan, fonts, page, FMetrics.Geometry.LeftMargin(),
                FMetrics.Geometry.HeaderBand, FMetrics.PTitleHeight, FMetrics.PLineHeight,
                FMetrics.PHalfLineHeight);
        });
}

void TQELDetailSum::PrintDSumContinuous()
{
    const QStringList lines = VisibleLines();
    std::vector<int> heights;
    std::vector<int> index;
    for (int i = 1; i <= FList.LastSetLine() && i < lines.size(); ++i) {
        // The drawing loop below chooses the style by the same rule. The two must stay alike, or a
        // line is drawn in a font that does not fit the height reserved for it. Bold lines share
        // the text height.
        const int style = i <= FList.HeaderLines ? FList.StyleOf(i) : qel::StyleText;
        heights.push_back(style == qel::StyleTitle ? FMetrics.PTitleHeight
                : style == qel::StyleHalf          ? FMetrics.PHalfLineHeight
                                                   : FMetrics.PLineHeight);
        index.push_back(i);
    }
    const std::vector<qel::ContinuousPlace> places
        = qel::ContinuousPlaces(heights, FMetrics.Geometry.HeaderBand, FMetrics.Geometry.FullHeight());
    // The last place gives the page count, which relies on the places being in page order. With no
    // lines, one page with only its decorations is printed.
    const int pages = places.empty() ? 1 : places.back().Page;
    qel::RunPrintJob(QStringLiteral("QEL Data Summary"), pages, [&](QPainter& painter, int page) {
        const qel::DSumPrintFonts fonts = qel::MakeDSumPrintFonts(FDesign, painter.device());
        // Only page 1 gets the file name and time; later pages pass an empty header.
        qel::DrawTextPageDecorations(painter, FMetrics.Geometry, page == 1 ? FPageHeader : QString(),
            fonts.Text, fonts.TextColor, page, pages, false);
        const int x = FMetrics.Geometry.LeftMargin();
        for (std::size_t k = 0; k < places.size(); ++k) {
            if (places[k].Page != page)
                continue;
            const int i = index[k];
            const int style = i <= FList.HeaderLines ? FList.StyleOf(i) : qel::StyleText;
            painter.setPen(style == qel::StyleTitle ? fonts.HeadColor : fonts.TextColor);
            painter.setFont(style == qel::StyleTitle ? fonts.Head
                    : style == qel::StyleHalf        ? fonts.Half
                    : style == qel::StyleBold        ? fonts.Bold
                                                     : fonts.Text);
            qel::DrawTextTop(painter, x, places[k].Y, lines.at(i));
        }
    });
}

// The last callback reads FPlan, FMetrics and FPageHeader, so the measuring callback has to
// succeed before it runs.
void TQELDetailSum::PPButtonClick()
{
    qel::RunSummaryPrintPreview(
        this, [this](bool on) { EnableWindow(on); }, [this] { return GetPrinterExtents(); },
        [this] {
            TQELDSumPP preview(this, FPlan, FMetrics, FList, VisibleLines(), FDesign, FPageHeader);
            preview.exec();
        },
        FPPButton);
}

void TQELDetailSum::PSetupButtonClick()
{
    qel::PrinterSetupStep(this, FPSetupButton);
}

void TQELDetailSum::KeepSelectedLineInView(TQELListBox* list, int index)
{
    if (index == list->TopIndex())
        return;
    list->SetItemIndex(index);
    if (index == list->TopIndex())
        list->SetTopIndex(index - 1);
}

int TQELDetailSum::SelectedSetFor(QPushButton* pressed)
{
    TQELListBox* list = VisibleList();
    const int index = list->ItemIndex();
    if (index < FList.FirstSetLine() || index > FList.LastSetLine())
        return 0;
    KeepSelectedLineInView(list, index);
    // The set is looked up by the line's text, not its position, because the sorted list shows the
    // sets in another order than the file.
    const QString line = VisibleLines().value(index);
    if (line.endsWith(QLatin1Char('*'))) {
        pressed->setEnabled(false);
        return 0;
    }
    return GetSelSet(line);
}

void TQELDetailSum::DataButtonClick()
{
    TQELListBox* list = VisibleList();
    const int set = SelectedSetFor(FDataButton);
    qel::SummaryWindowHooks& hooks = qel::SummaryHooks();
    // Tested after SelectedSetFor, so the selected line is brought into view, or the button
    // disabled for an invalid set, even when no listing can be opened.
    if (set == 0 || !FGrid || !hooks.SortedListing)
        return;
    // Listed busy: a listing that fails to open leaves the panel to the net under the event.
    qel::BeginBusy(FControlPanel);
    const bool chosen = hooks.SortedListing(this, *FGrid, set);
    qel::EndBusy(FControlPanel);
    if (chosen) {
        // Calls the base class directly, so this class's own done() is bypassed. If nothing was
        // chosen the summary stays open and the list gets the focus back.
        QDialog::done(QDialog::Accepted);
        return;
    }
    list->setFocus();
}
