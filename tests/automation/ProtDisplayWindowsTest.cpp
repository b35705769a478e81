/*
 * Checks the window that shows the auto-processing segments, its print preview and its scheme
 * designer, from plain layout arithmetic up to real key, wheel and mouse input. The windows share
 * global state: the current protocol is turned into ProtSummaryLines, and ProtDisplayParams holds
 * the font, size, colour and output choice. The main window fills the lines when it is built,
 * while tests that open the designer or the preview directly call MakeProtocolSegments first.
 * Dialogs are driven through replaceable run hooks or callbacks on the modal window, and their
 * messages are read back from recorder.
 */
#include "automation/ProtDisplayLayout.h"
#include "automation/gui/QELPDispDesignForm.h"
#include "automation/gui/QELPDispPPForm.h"
#include "automation/gui/QELProtDisplayForm.h"

#include "common/Screenshot.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/ColorsAndFonts.h"
#include "platform/FormatSettings.h"
#include "platform/gui/FontChooserDialog.h"
#include "settings/ProcGlobals.h"
#include "settings/ProtocolText.h"
#include "summaries/PrintFixture.h"
#include "summaries/gui/SummaryWindowHooks.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QPushButton>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QFontDialog>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTextEdit>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture object for each test, so the constructor puts the global scheme
// and the current protocol back to their defaults every time. The members are initialised before
// the constructor body runs, which means the decimal point is already in force when those defaults
// are made.
class ProtDisplayTest : public PrintFixture {
protected:
    ProtDisplayTest()
    {
        SetPDispDesignDefaults(ProtDisplayParams);
        ProtDisplayParams.FontName = QStringLiteral("DejaVu Sans Mono");
        SetDataProtocolDefaults(QStringLiteral("/opt/qel/"), CurrentDataProtocol);
        CurrentDataProtocol.DataType = QStringLiteral("Glucose");
        setup.ProtocolName = QStringLiteral("Glucose");
        // The designer's stored scheme is read from this folder, so it points into the fixture's
        // own folder. The value ends with a slash, like the program folder passed above.
        setup.ProgramFolder = folder.path() + QLatin1Char('/');
    }
    // A4 at 600 dpi with 100-pixel offsets; 72 letters 4800 wide, 100 high, the 8-point "A" 60 high.
    static void SetA4PrinterMeasures()
    {
        // The values match the PDispPrinterMetrics in PreviewPageGeometry. Tests call this before
        // they construct TQELPDispPP, whose page geometry is scaled from printer measures.
        PPLineWid = 4800;
        PPLineHgt = 100;
        PPHeadHgt = 60;
        PPPhysWid = 4960;
        PPPhysHgt = 7016;
        PPOffsetX = 100;
        PPOffsetY = 100;
    }
    qel::ScopedDecimalSeparator dot { u'.' };
    TProtDisplaySetup setup;
};

TEST(ProtDisplayLayout, RowsWidthAndHeight)
{
    // The row count is the number of lines plus 3, but at least 10. So 7 lines give exactly 10, 8
    // are the first to need 11, and an empty list still gets 10.
    struct Row {
        int lines, rows;
    } rows[] = { { 7, 10 }, { 8, 11 }, { 0, 10 }, { 12, 15 } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.lines);
        EXPECT_EQ(qel::ProtDisplayRows(r.lines), r.rows);
    }
    // 600 x 31 / 30 = 620 does not fit the designed 614: the window grows by 6.
    EXPECT_EQ(qel::ProtDisplayWidth(600, 618, 614, 1280), 624);
    // 590 x 31 / 30 is about 609, which fits into 614, so the designed window width of 618 stays.
    EXPECT_EQ(qel::ProtDisplayWidth(590, 618, 614, 1280), 618);
    // Capped at 624/640 of a 1024 screen.
    EXPECT_EQ(qel::ProtDisplayWidth(5000, 618, 614, 1024), 998);
    // Ten rows of 15 pixels replace the designed text area: 10 x 15 + 278 - 174 = 254.
    EXPECT_EQ(qel::ProtDisplayHeight(10, 15, 278, 174), 254);
}

TEST(ProtDisplayLayout, PreviewPageGeometry)
{
    // A4 at 600 dpi (4960 x 7016) with 100-pixel offsets; the printer's 72 letters 4800 wide, 100
    // high, the 8-point "A" 60 high; on screen 72 letters are 480 wide and 10 high.
    const qel::PDispPrinterMetrics m { 4800, 100, 60, 4960, 7016, 100, 100 };
    const qel::PDispPageGeometry g = qel::PDispPageFor(m, 480, 10);
    // The geometry is integer arithmetic, so the order of multiplying and dividing matters. Here
    // SizeX is 496 + 1 = 497 and SizeY is 701, the fraction of 701.6 being dropped; the margins
    // below are scaled from these rounded sizes.
    EXPECT_EQ(g.SizeX, 480 * 4960 / 4800 + 1);
    EXPECT_EQ(g.SizeY, 10 * 7016 / 100);
    EXPECT_EQ(g.HMarg, 100 * g.SizeX / 4960);
    EXPECT_EQ(g.HIndent, (4800 / 72 + 100) * g.SizeX / 4960);
    // With SizeY 701 the heading offset is 160 x 701 / 7016 = 15 and the text offset 420 x 701 /
    // 7016 = 41, both rounded down.
    EXPECT_EQ(g.TOffset, (100 + 60) * g.SizeY / 7016);
    EXPECT_EQ(g.TextOffset, (100 + 120 + 200) * g.SizeY / 7016);
    EXPECT_EQ(qel::ProtSegmentsHeading(QStringLiteral("P1"), QStringLiteral("10:00:00 on 1/2/2026")),
        QStringLiteral("Auto-processing segments (protocol P1);  Printed at 10:00:00 on 1/2/2026."));
}

TEST_F(ProtDisplayTest, WindowHeightFollowsTheSegmentLines)
{
    TQELProtDisplay w(nullptr, setup);
    // Seven and eight lines lie on the two sides of the ten-row minimum. The lines are replaced
    // after the window was built, so CheckFormSize has to count the global list again instead of
    // relying on what the constructor saw.
    for (int lines : { 7, 8 }) {
        SCOPED_TRACE(lines);
        ProtSummaryLines.clear();
        for (int i = 0; i < lines; ++i)
            ProtSummaryLines << QStringLiteral("IN|Glucose|L|");
        w.CheckFormSize();
        EXPECT_EQ(w.Rows, lines + 3 < 10 ? 10 : lines + 3);
        EXPECT_EQ(w.height(), w.Rows * w.TextHgt + w.FHgt - w.EHgt);
    }
}

TEST_F(ProtDisplayTest, ShowsTheSegmentsAndTheOutputOption)
{
    ProtDisplayParams.Print = false;
    TQELProtDisplay w(nullptr, setup);
    w.setWindowTitle(QStringLiteral(" Auto-processing segments translated from protocol Glucose"));
    // The expected lines are made separately from the same protocol, so the comparison shows that
    // building the window filled ProtSummaryLines by itself.
    QStringList expected;
    MakeProtocolSegments(CurrentDataProtocol, expected);
    EXPECT_EQ(ProtSummaryLines, expected);
    const QString shown = w.ShownRichEdit()->toPlainText();
    for (const QString& line : expected)
        EXPECT_TRUE(shown.contains(line)) << line.toStdString();
    EXPECT_TRUE(w.CBRadioButton->isChecked());
    EXPECT_EQ(w.PCButton->text(), QStringLiteral("Co&py To"));
    EXPECT_FALSE(w.PSetupButton->isEnabled());
    EXPECT_FALSE(w.PPButton->isEnabled());
    // The click has to do three things together: rename the action button, enable the preview and
    // write the choice back into the global parameters.
    w.PrnRadioButton->click();
    EXPECT_EQ(w.PCButton->text(), QStringLiteral("&Print"));
    EXPECT_TRUE(w.PPButton->isEnabled());
    EXPECT_TRUE(ProtDisplayParams.Print);
    // Pictures are saved only when a screenshot folder is configured; the checks above do not
    // depend on it.
    if (!qeltest::ScreenshotFolder().isEmpty()) {
        w.show();
        qeltest::SaveScreenshot(&w, QStringLiteral("ProtDisplay"));
    }
}

TEST_F(ProtDisplayTest, CopyPutsPlainAndRichTextOnTheClipboard)
{
    ProtDisplayParams.Print = false;
    TQELProtDisplay w(nullptr, setup);
    w.PCButton->click();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasHtml());
    // Splitting at line feeds must give exactly the segment lines. A trailing line feed would add
    // an empty last element and fail here.
    EXPECT_EQ(data->text().split(QLatin1Char('\n')), ProtSummaryLines);
    // CBRichEdit must be empty again after the copy, so no text from one copy is left in it for
    // the next.
    EXPECT_TRUE(w.CBRichEdit->toPlainText().isEmpty());
}

// Enter on a focused button is its click and leaves the window open; on a radio button it does
// nothing.
TEST_F(ProtDisplayTest, EnterPressesTheFocusedButtonOnly)
{
    ProtDisplayParams.Print = false;
    TQELProtDisplay w(nullptr, setup);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Clearing the clipboard first means that text found later can only come from the Enter on the
    // copy button, not from an earlier test.
    QGuiApplication::clipboard()->clear();
    // The copy option is the checked one at the start. If Enter selected the focused radio button,
    // the second pass would move the choice to the printer, and the check after the loop would
    // fail.
    for (QWidget* control : std::initializer_list<QWidget*> { w.CBRadioButton, w.PrnRadioButton }) {
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Return);
        EXPECT_TRUE(w.isVisible());
    }
    EXPECT_TRUE(w.CBRadioButton->isChecked());
    w.PCButton->setFocus();
    QTest::keyClick(w.PCButton, Qt::Key_Return);
    EXPECT_TRUE(w.isVisible());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text().split(QLatin1Char('\n')), ProtSummaryLines) << "Co&py To copied";
    w.CloseButton->setFocus();
    QTest::keyClick(w.CloseButton, Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
}

// Word boxes of a PDF page: text and height.
QList<std::pair<QString, double>> PdfWords(const QString& file)
{
    // The final "-" makes pdftotext write to standard output, which Run hands back as text. The
    // -bbox option gives each word with its box, and the height is yMax minus yMin. Output without
    // any word element gives an empty list, so callers must check that they found their word.
    const QString html = PrintFixture::Run(
        QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), file, QStringLiteral("-") });
    QList<std::pair<QString, double>> words;
    static const QRegularExpression re(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.append({ m.captured(5), m.captured(4).toDouble() - m.captured(2).toDouble() });
    }
    return words;
}

TEST_F(ProtDisplayTest, PrintoutHasTheEightPointHeading)
{
    ProtDisplayParams.Print = true;
    // Sixteen points is the largest size the designer accepts and twice the heading's fixed 8,
    // which gives the height ratio checked at the end.
    ProtDisplayParams.PTextSize = 16;
    TQELProtDisplay w(nullptr, setup);
    w.PCButton->click();
    const QString pdf = folder.file(QStringLiteral("out.pdf"));
    ASSERT_EQ(PdfPages(pdf), 1);
    EXPECT_EQ(caption, QStringLiteral("Printing auto-processing segments"));
    const QStringList lines = PdfPageLines(pdf, 1);
    ASSERT_GE(lines.size(), 2);
    // The heading has two spaces after the semicolon; simplified() folds them into one, so the
    // expected text here has a single space.
    EXPECT_TRUE(lines[0].simplified().startsWith(
        QStringLiteral("Auto-processing segments (protocol Glucose); Printed at ")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("IN|"))) << lines[1].toStdString();
    double heading = 0;
    double segment = 0;
    // Word heights are compared instead of font sizes. Should several words match, the last one
    // counts, and a segment height still at 0 stops the test before the division.
    for (const auto& [text, height] : PdfWords(pdf)) {
        if (text == QStringLiteral("Auto-processing"))
            heading = height;
        else if (text.startsWith(QStringLiteral("IN|")))
            segment = height;
    }
    ASSERT_GT(segment, 0);
    // The heading is at 8 points, the lines at 16: half their height.
    EXPECT_NEAR(heading / segment, 0.5, 0.05);
}

TEST_F(ProtDisplayTest, DesignerApplyRefusesSizeTwenty)
{
    TQELProtDisplay w(nullptr, setup);
    const TProtDisplayParams before = ProtDisplayParams;
    // The hook stands in for running the designer modally: it gets the dialog, works its controls
    // and returns the dialog result. The font dialog inside is replaced in the same way, so
    // nothing waits for a user.
    w.RunDesigner = [](TQELPDispDesign& d) {
        d.RunFontDialog = [](qel::FontChooserDialog& f) {
            QFont font = f.CurrentFont();
            font.setPointSize(20);
            f.SetCurrentFont(font);
            // Apply is pressed with 20 points, above the limit of 16. The font dialog is then
            // cancelled but the designer accepted, so unchanged parameters prove that the refused
            // size did not get into the designer's scheme.
            f.ApplyButton()->click();
            return int(QDialog::Rejected);
        };
        d.TFontButton->click();
        return int(QDialog::Accepted);
    };
    w.DesignButton->click();
    ASSERT_FALSE(recorder.requests.isEmpty());
    EXPECT_EQ(recorder.requests.first().text, QStringLiteral("Size must be between 8 and 16 points."));
    EXPECT_EQ(ProtDisplayParams, before);
}

TEST_F(ProtDisplayTest, DesignerOkTakesTheSchemeCancelLeavesItAndTheSaveBoxStores)
{
    TQELProtDisplay w(nullptr, setup);
    const TProtDisplayParams before = ProtDisplayParams;
    w.RunDesigner = [](TQELPDispDesign& d) {
        d.FontSpinEdit->SetValue(14);
        d.BWCheckBox->click();
        // The save box is ticked although the designer is then cancelled. A scheme must be stored
        // all the same, but with the size from before and not the 14 set in the spin edit.
        d.SaveCheckBox->setChecked(true);
        return int(QDialog::Rejected);
    };
    w.DesignButton->click();
    EXPECT_EQ(ProtDisplayParams, before);
    TProtDisplayParams stored;
    int status = 0;
    ASSERT_TRUE(ReadPDispDesignDefaults(setup.ProgramFolder, stored, status));
    EXPECT_EQ(stored.PTextSize, before.PTextSize);

    // The second run accepts without touching the save box, so the changes go to the global
    // parameters. The font name was not edited and must come through unchanged.
    w.RunDesigner = [](TQELPDispDesign& d) {
        d.FontSpinEdit->SetValue(14);
        d.BWCheckBox->click();
        return int(QDialog::Accepted);
    };
    w.DesignButton->click();
    EXPECT_EQ(ProtDisplayParams.PTextSize, 14);
    EXPECT_EQ(ProtDisplayParams.PrintBW, !before.PrintBW);
    EXPECT_EQ(ProtDisplayParams.FontName, before.FontName);
}

TEST_F(ProtDisplayTest, DesignerUserDefaultWithNothingStoredInforms)
{
    MakeProtocolSegments(CurrentDataProtocol, ProtSummaryLines);
    TQELPDispDesign d(nullptr, { false, false, setup.ProgramFolder });
    EXPECT_TRUE(d.PtrRichEdit->toPlainText().contains(ProtSummaryLines.first()));
    // The HTML of the preview carries its formatting as well as its text, so comparing it
    // afterwards also catches a restore that changed only font or colour.
    const QString before = d.PtrRichEdit->toHtml();
    d.UserRestoreButton->setChecked(true);
    d.RestoreButton->click();
    ASSERT_EQ(recorder.requests.size(), 1);
    EXPECT_EQ(recorder.requests.first().text, QStringLiteral("Could not find a stored User default scheme."));
    EXPECT_EQ(d.PtrRichEdit->toHtml(), before);
    if (!qeltest::ScreenshotFolder().isEmpty()) {
        d.show();
        qeltest::SaveScreenshot(&d, QStringLiteral("PDispDesign"));
    }
}

// Both windows preview the keys: Alt with an arrow scrolls the text whichever control has the
// focus, and the control neither moves the focus nor changes its value.
TEST_F(ProtDisplayTest, AltArrowsScrollTheTextFromEveryControl)
{
    // The 300-letter label makes one segment line far wider than the window. Without it the scroll
    // bar would have no room and the step checks would prove nothing.
    CurrentDataProtocol.XLabel = QString(300, QLatin1Char('x'));
    TQELProtDisplay w(nullptr, setup);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QScrollBar* bar = w.PDispScrollBox->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 10 * w.Indent);
    for (QWidget* control : std::initializer_list<QWidget*> { w.PrnRadioButton, w.CBRadioButton, w.PCButton,
             w.PPButton, w.CloseButton, w.DesignButton, w.HelpButton }) {
        SCOPED_TRACE(control->objectName().toStdString());
        const bool printer = w.PrnRadioButton->isChecked();
        // Each control starts from position 0. One Alt+Right moves by 2 x Indent, and a further
        // right and left must cancel out, which shows that both directions use the same step.
        bar->setValue(0);
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Right, Qt::AltModifier);
        EXPECT_EQ(bar->value(), 2 * w.Indent);
        QTest::keyClick(control, Qt::Key_Right, Qt::AltModifier);
        QTest::keyClick(control, Qt::Key_Left, Qt::AltModifier);
        EXPECT_EQ(bar->value(), 2 * w.Indent);
        EXPECT_EQ(QApplication::focusWidget(), control);
        EXPECT_EQ(w.PrnRadioButton->isChecked(), printer);
        EXPECT_TRUE(w.isVisible());
    }

    MakeProtocolSegments(CurrentDataProtocol, ProtSummaryLines);
    TQELPDispDesign d(nullptr, { false, false, setup.ProgramFolder });
    d.show();
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    QScrollBar* preview = d.PreviewScrollBox->horizontalScrollBar();
    // The designer's step is not Indent but one eighteenth of the visible preview width.
    const int side = d.PreviewScrollBox->viewport()->width() / 18;
    ASSERT_GT(preview->maximum(), 2 * side);
    for (QWidget* control : std::initializer_list<QWidget*> {
             d.FontSpinEdit, d.BWCheckBox, d.UserRestoreButton, d.OKButton, d.CancelButton }) {
        SCOPED_TRACE(control->objectName().toStdString());
        preview->setValue(0);
        const int size = d.FontSpinEdit->GetValue();
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Right, Qt::AltModifier);
        EXPECT_EQ(preview->value(), side);
        // Up and Down are the keys a spin edit uses to change its number and a radio button to
        // move the selection, so the size and the restore choice are checked after them.
        QTest::keyClick(control, Qt::Key_Up, Qt::AltModifier);
        QTest::keyClick(control, Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), control);
        EXPECT_EQ(d.FontSpinEdit->GetValue(), size);
        EXPECT_TRUE(d.UserRestoreButton->isChecked());
    }
}

TEST_F(ProtDisplayTest, PreviewZoomsAndKeepsPagingOff)
{
    MakeProtocolSegments(CurrentDataProtocol, ProtSummaryLines);
    SetA4PrinterMeasures();
    // Red text with black printing switched on makes any leak of the colour visible as a pixel
    // whose channels differ.
    ProtDisplayParams.PrintBW = true;
    ProtDisplayParams.TextColor = qel::clRed;
    TQELPDispPP pp(nullptr, QStringLiteral("Glucose"), [] { return QStringLiteral("10:00:00 on 1/2/2026"); });
    EXPECT_EQ(pp.windowTitle(), QStringLiteral(" Segments print preview  (Page 1/1)"));
    EXPECT_TRUE(pp.InButton()->isEnabled());
    // At the smallest zoom only zooming in is possible, and with one page next, previous and jump
    // have nowhere to go.
    for (QToolButton* b : { pp.OutButton(), pp.NextButton(), pp.PrevButton(), pp.JumpButton() })
        EXPECT_FALSE(b->isEnabled());
    // Two steps reach the largest zoom, where the page is shown at the full size of its geometry
    // and only zooming out remains.
    pp.InSBClick();
    pp.InSBClick();
    EXPECT_FALSE(pp.InButton()->isEnabled());
    EXPECT_TRUE(pp.OutButton()->isEnabled());
    EXPECT_FALSE(pp.NextButton()->isEnabled());
    EXPECT_FALSE(pp.JumpItem()->isEnabled());
    EXPECT_EQ(pp.ShownSize(), QSize(pp.Geometry().SizeX, pp.Geometry().SizeY));
    // Black print: only grey levels on the page, whatever the text colour.
    const QImage page = pp.PageBitmap();
    // A blank white page would also pass the grey test, so at least one dark pixel is required.
    bool dark = false;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb c = page.pixel(x, y);
            ASSERT_TRUE(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c));
            dark = dark || qRed(c) < 128;
        }
    EXPECT_TRUE(dark);
    // The strip right of the printable width stays white.
    for (int y = 0; y < page.height(); ++y)
        EXPECT_EQ(page.pixel(page.width() - 1, y), qRgb(255, 255, 255));
    if (!qeltest::ScreenshotFolder().isEmpty()) {
        pp.OutSBClick();
        pp.show();
        qeltest::SaveScreenshot(&pp, QStringLiteral("PDispPP"));
    }
}

// The preview's speed buttons show their hints only while the data hints option is on.
TEST_F(ProtDisplayTest, PreviewHintsFollowTheDataHintsOption)
{
    MakeProtocolSegments(CurrentDataProtocol, ProtSummaryLines);
    SetA4PrinterMeasures();
    for (bool hints : { false, true }) {
        SCOPED_TRACE(hints);
        // The hook is global and outlives the loop pass, so the lambda captures hints by value. It
        // is replaced before each preview is built, and it answers only for the mode letter D.
        qel::SummaryHooks().ShowHints = [hints](QChar mode) { return mode == QLatin1Char('D') && hints; };
        TQELPDispPP pp(nullptr, QStringLiteral("Glucose"), [] { return QString(); });
        EXPECT_EQ(pp.InButton()->toolTip(), hints ? QStringLiteral("Zoom in") : QString());
        EXPECT_EQ(pp.OutButton()->toolTip(), hints ? QStringLiteral("Zoom out") : QString());
        EXPECT_EQ(pp.JumpButton()->toolTip(), hints ? QStringLiteral("Jump to page ...") : QString());
    }
}

// The preview takes Alt keys and the wheel before its controls: with the focus on Close the page
// moves by its own steps, and the wheel over the page by a tenth of the page height.
TEST_F(ProtDisplayTest, PreviewScrollsByItsOwnStepsFromAnyControl)
{
    MakeProtocolSegments(CurrentDataProtocol, ProtSummaryLines);
    SetA4PrinterMeasures();
    ProtDisplayParams.PTextSize = 16;
    TQELPDispPP pp(nullptr, QStringLiteral("Glucose"), [] { return QStringLiteral("10:00:00 on 1/2/2026"); });
    pp.show();
    QApplication::setActiveWindow(&pp);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pp));
    QTest::mouseClick(pp.InButton(), Qt::LeftButton);
    QTest::mouseClick(pp.InButton(), Qt::LeftButton);
    ASSERT_EQ(pp.Zoom(), 4);
    auto* box = pp.findChild<QScrollArea*>();
    ASSERT_NE(box, nullptr);
    QScrollBar* h = box->horizontalScrollBar();
    QScrollBar* v = box->verticalScrollBar();
    const int sizeX = pp.Geometry().SizeX;
    const int sizeY = pp.Geometry().SizeY;
    // There must be room beyond the expected steps. Otherwise the scroll bars would clamp at their
    // maximum and hide a wrong step size.
    ASSERT_GT(v->maximum(), sizeY / 30 + sizeY / 10);
    ASSERT_GT(h->maximum(), sizeX / 18);
    QPushButton* close = nullptr;
    for (QPushButton* b : pp.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("&Close"))
            close = b;
    ASSERT_NE(close, nullptr);
    close->setFocus();
    h->setValue(0);
    v->setValue(0);
    QTest::keyClick(close, Qt::Key_Right, Qt::AltModifier);
    QTest::keyClick(close, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(h->value(), sizeX / 18);
    EXPECT_EQ(v->value(), sizeY / 30);
    EXPECT_EQ(QApplication::focusWidget(), close);
    // Over the page picture.
    QWidget* picture
        = box->widget()->childAt(box->widget()->mapFrom(box->viewport(), box->viewport()->rect().center()));
    ASSERT_NE(picture, nullptr);
    const QPoint at = picture->rect().center();
    // An angle delta of -120 is one wheel notch towards the user, which scrolls down. It adds
    // sizeY / 10 to the sizeY / 30 already moved by Alt+Down.
    QWheelEvent down(at, picture->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(picture, &down);
    EXPECT_EQ(v->value(), sizeY / 30 + sizeY / 10);
    QTest::keyClick(close, Qt::Key_PageDown, Qt::AltModifier);
    // Page down moves by 94 percent of the visible height and stops at the end of the bar, hence
    // the minimum.
    EXPECT_EQ(
        v->value(), std::min(v->maximum(), sizeY / 30 + sizeY / 10 + box->viewport()->height() * 94 / 100));
    EXPECT_TRUE(pp.isVisible());
}

} // namespace

#include "common/RenamedFont.h"
#include "shell/WhenModal.h"

#include <QPushButton>
#include <QTest>

namespace {

// The stored display scheme keeps font names of 3 characters or more: a shorter one is refused in
// the designer's font chooser, so the scheme saved with another font is read back.
TEST_F(ProtDisplayTest, DesignerRefusesAFontNameTheStoredSchemeCannotKeep)
{
    qeltest::RenamedFont shortName(QStringLiteral("Qa"));
    ASSERT_EQ(shortName.Family(), QStringLiteral("Qa"));
    TQELProtDisplay w(nullptr, setup);
    w.show();
    // An ASSERT inside a callback leaves only that callback, so this flag tells the test body
    // whether the second font was really picked.
    bool chosen = false;
    // The callbacks are registered before the clicks that open the dialogs, since a modal dialog
    // keeps control until it closes. The inner one is registered from within the outer one, just
    // before the font button is clicked.
    qeltest::WhenModal<TQELPDispDesign>([&](TQELPDispDesign* d) {
        qeltest::WhenModal<qel::FontChooserDialog>([&](qel::FontChooserDialog* f) {
            ASSERT_TRUE(qeltest::ClickFamily(f, shortName.Family()));
            QTest::mouseClick(f->OKButton(), Qt::LeftButton);
            // The refused OK must leave the chooser open, so that another font can be picked in
            // the same dialog.
            ASSERT_TRUE(f->isVisible());
            chosen = qeltest::ClickFamily(f, QStringLiteral("Liberation Serif"));
            QTest::mouseClick(f->OKButton(), Qt::LeftButton);
        });
        QTest::mouseClick(d->TFontButton, Qt::LeftButton);
        d->SaveCheckBox->setFocus();
        QTest::keyClick(d->SaveCheckBox, Qt::Key_Space);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    QTest::mouseClick(w.DesignButton, Qt::LeftButton);
    EXPECT_TRUE(chosen);
    ASSERT_FALSE(recorder.requests.isEmpty());
    EXPECT_EQ(recorder.requests.first().text,
        "The font \"Qa\" cannot be kept: its name without style words such as \"Light\" or \"Narrow\" must "
        "have at least 3 characters.  Please choose another font.");
    EXPECT_EQ(ProtDisplayParams.FontName, QStringLiteral("Liberation Serif"));
    TProtDisplayParams stored;
    int status = 0;
    ASSERT_TRUE(ReadPDispDesignDefaults(setup.ProgramFolder, stored, status)) << "the scheme was not lost";
    EXPECT_EQ(stored.FontName, QStringLiteral("Liberation Serif"));
}

} // namespace
