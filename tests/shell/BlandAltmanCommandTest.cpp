/*
 * Exercises the Bland-Altman window and the dialogs it opens, from the main window's command to
 * the file settings left behind. A test opens the CEA example and passes RunBA an action that
 * works on the modal window and closes it; dialogs opened from there are handled by WhenModal
 * callbacks registered before the click that shows them. Expected statistics are recomputed here
 * from the pair means and differences and compared with the global state, the labels and the
 * summary text. Much of the state is global (BlandAltmanState, WorkingTemplate, the printing
 * hooks), so tests that replace a hook put it back before they end.
 */
#include "MainWindowTest.h"
#include "WhenModal.h"

#include "blandaltman/BANormalising.h"
#include "blandaltman/BAState.h"
#include "blandaltman/BAStatistics.h"
#include "blandaltman/BASummary.h"
#include "blandaltman/gui/QELBAAutoVFForm.h"
#include "blandaltman/gui/QELBADesignForm.h"
#include "blandaltman/gui/QELBAPreviewForm.h"
#include "blandaltman/gui/QELBARegForm.h"
#include "blandaltman/gui/QELBAWeightsForm.h"
#include "blandaltman/gui/QELBlandAltmanForm.h"
#include "blandaltman/gui/QELOverrideBATempForm.h"
#include "templates/gui/TemplateEditButtons.h"
#include "grid/gui/QELSpinEdit.h"
#include "common/ExampleFiles.h"
#include "common/Screenshot.h"
#include "datafiles/FileState.h"
#include "datafiles/gui/QELDataForm.h"
#include "estimation/EstimationData.h"
#include "graphdialogs/GraphOutputKinds.h"
#include "graphdialogs/gui/PlotPicture.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "platform/FormatSettings.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/MessageService.h"
#include "regression/gui/QELRSumPPForm.h"
#include "regression/gui/QELRegSumForm.h"
#include "settings/AnalysisRecords.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "summaries/PrintJobs.h"
#include "summaries/gui/QELPrinting.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QComboBox>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace {

// The held normalising function's variance at a shifted mean U, written out from its model.
double HeldVariance(const TBlandAltman& B, double U)
{
    // Worked out apart from the program's own routine so that the two can be compared. A model
    // number without a case here, such as 0 or 5, records a failure and yields NAN, which makes
    // later comparisons fail too.
    switch (B.MModel) {
    case 1:
        return B.MB1 + B.MB2 * U;
    case 2:
        // MDelta selects between two shapes. With MB1 = 1, MB2 = 2, MJ = 2 and U = 3, a zero
        // MDelta gives (1 + 6)^2 = 49, while MDelta = 2 gives 1 * (2 + 6)^2 = 64.
        return B.MDelta == 0 ? std::pow(B.MB1 + B.MB2 * U, B.MJ)
                             : B.MB1 * std::pow(B.MB2 + B.MDelta * U, B.MJ);
    case 3:
    case 10:
        return B.MB1 + B.MB2 * std::pow(U, B.MJ);
    case 4:
        return B.MB1 + B.MB2 * U + B.MB3 * std::pow(U, B.MJ);
    case 6:
        return B.MB1;
    case 7:
        return B.MB1 * U * U;
    case 8:
        return B.MB1 + B.MB2 * U * U;
    case 9:
        return std::pow(B.MB1 + B.MB2 * U, B.MJ);
    }
    ADD_FAILURE() << "model " << B.MModel;
    return NAN;
}

// The plotted differences of a type (1 raw, 2 per cent of the mean, 3 normalised) of the pairs.
std::vector<double> TypeDifferences(int type)
{
    std::vector<double> v;
    // The pair arrays are read from index 1 to NSets, whereas the returned vector starts at 0, so
    // pair k lands at position k - 1.
    for (int k = 1; k <= EstimationSets.NSets; ++k) {
        const double U = BAMeans[size_t(k)], d = BADiffs[size_t(k)];
        // A difference of 2 at a mean of 50 becomes 4 per cent; a difference of 3 with a held
        // variance of 4 becomes 3 / 2 = 1.5. The floor of 1e-14 keeps zero or negative variances
        // out of the square root and the division, while a NAN from an unknown model passes
        // through std::max and stays visible.
        if (type == 1)
            v.push_back(d);
        else if (type == 2)
            v.push_back(100 * d / U);
        else
            v.push_back(d / std::sqrt(std::max(HeldVariance(BlandAltmanState, U), 1e-14)));
    }
    return v;
}

// Bias, SD (divisor n - 1), limits and the Breusch-Pagan statistic of values over the pair means:
// the squared residuals scaled by their mean regressed on the means, half the explained sum.
struct TypeStatistics {
    double Bias = 0, SD = 0, Upper = 0, Lower = 0, BP = 0, P = 0;
};
TypeStatistics StatisticsOf(const std::vector<double>& v)
{
    // Needs at least two values that are not all equal, and means that are not all equal, because
    // n - 1, the residual sum and the spread of the means are divisors below. The values must be
    // in pair order from pair 1 on.
    const double n = double(v.size());
    TypeStatistics s;
    for (double x : v)
        s.Bias += x / n;
    double ss = 0;
    for (double x : v)
        ss += (x - s.Bias) * (x - s.Bias);
    // For the values 1, 2, 3 the bias is 2 and ss is 2, so the SD is 1 and the limits are 3.96 and
    // 0.04.
    s.SD = std::sqrt(ss / (n - 1));
    s.Upper = s.Bias + 1.96 * s.SD;
    s.Lower = s.Bias - 1.96 * s.SD;
    double su = 0, sg = 0, suu = 0, sug = 0;
    for (size_t k = 0; k < v.size(); ++k) {
        // The mean is taken at k + 1 because the values count from 0 and the pairs from 1.
        // Dividing by ss / n makes the scaled squares average 1: the values 1, 2, 3 give 1.5, 0
        // and 1.5.
        const double u = BAMeans[k + 1], g = (v[k] - s.Bias) * (v[k] - s.Bias) / (ss / n);
        su += u;
        sg += g;
        suu += u * u;
        sug += u * g;
    }
    // Sums of products and squares about the means, so the regression needs no separate intercept.
    // The explained sum is sxg * sxg / sxx, of which the next step takes half.
    const double sxg = sug - su * sg / n, sxx = suu - su * su / n;
    s.BP = 0.5 * sxg * sxg / sxx;
    // The upper tail of chi-square with one degree of freedom equals erfc(sqrt(x / 2)); a
    // statistic of 3.84 gives a p of about 0.05.
    s.P = std::erfc(std::sqrt(s.BP / 2));
    return s;
}

// The number after the first match of pattern's capture 1, and that its text agrees with the
// expected value to the decimals it shows.
void ExpectShown(const QString& text, const QString& pattern, double expected)
{
    // A missing match ends this helper with a failure, but the calling test goes on with its next
    // statement.
    const QRegularExpressionMatch m = QRegularExpression(pattern).match(text);
    ASSERT_TRUE(m.hasMatch()) << pattern.toStdString() << " in " << text.toStdString();
    QString number = m.captured(1).trimmed();
    // Decimals are counted from the text itself: "12,34" has its separator at index 2 and length
    // 5, so 5 - 2 - 1 = 2 decimals. A number without a separator counts as 0 decimals.
    const int dot = int(number.indexOf(QRegularExpression(QStringLiteral("[.,]"))));
    const int decimals = dot < 0 ? 0 : int(number.size()) - dot - 1;
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    // The tolerance is a little over half a unit of the last shown digit, 0.0051 for two decimals,
    // so correct rounding passes. The relative part allows for floating-point noise in large
    // values.
    EXPECT_NEAR(number.toDouble(), expected, 0.51 * std::pow(10.0, -decimals) + 1e-12 * std::fabs(expected))
        << number.toStdString();
}

struct BlandAltmanCommandTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
    }
    // Returns false both when the example is absent and when opening it leaves no data grid, so
    // that the caller can stop with ASSERT_TRUE. The main window from SetUp must already exist.
    bool Open(const char* name)
    {
        const QString example = qeltest::ExampleFilePath(QString::fromLatin1(name));
        if (!QFileInfo::exists(example))
            return false;
        main->OpenSelectedFile(example);
        return QELData && QELData->QELDataGrid();
    }
    // Runs action inside the modal Bland-Altman window. The action has to close the window, by
    // Cancel or OK, since the command returns after that; ran catches the case where the window
    // did not open at all, and the global pointer must be null again afterwards.
    void RunBA(std::function<void(TQELBlandAltman*)> action)
    {
        bool ran = false;
        qeltest::WhenModal<TQELBlandAltman>([&](TQELBlandAltman* w) {
            ran = true;
            action(w);
        });
        main->SSBlandAltmanSBClick();
        EXPECT_TRUE(ran);
        EXPECT_EQ(QELBlandAltman, nullptr);
    }
    // Does nothing unless a screenshot folder is set, so ordinary runs write no pictures.
    static void Shot(QWidget* w, const char* name)
    {
        if (!qeltest::ScreenshotFolder().isEmpty())
            qeltest::SaveScreenshot(w, QString::fromLatin1(name));
    }
    // Pixels of the picture that differ from the background colour.
    static int Ink(const QImage& image)
    {
        // The pixel at (1, 1) is taken as background, so the image must be at least 2 by 2 and
        // have nothing drawn at that spot.
        const QRgb bg = image.pixel(1, 1);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) != bg;
        return n;
    }
};

// Compares the freshly opened window with the global state it was built from, then redraws it with
// a comma and switches the plot type there and back.
TEST_F(BlandAltmanCommandTest, ExampleOpensTheWindowWithTheRawPlotAndTheTypesSwitch)
{
    ASSERT_TRUE(Open("CEA_MethodComparison.KXR"));
    TQELDataGrid* g = QELData->QELDataGrid();
    RunBA([&](TQELBlandAltman* w) {
        EXPECT_EQ(w->windowTitle(), qel::BAWindowCaption(g->FileName));
        EXPECT_EQ(w->Tag(), 1);
        EXPECT_EQ(w->GraphType(), 1);
        EXPECT_TRUE(w->RawRadioButton->isChecked());
        // The normalised type can be chosen just when a normalising model is held, and the
        // percentage type just when BAPercentAvailable says so.
        EXPECT_EQ(w->SDRadioButton->isEnabled(), BlandAltmanState.MModel > 0);
        EXPECT_EQ(w->MeanRadioButton->isEnabled(), BAPercentAvailable);
        EXPECT_FALSE(w->BTCheckBox->isEnabled());
        EXPECT_TRUE(w->TestLabel->text().startsWith(QStringLiteral("Test Statistic = ")));
        EXPECT_GT(EstimationSets.NSets, 10);
        const QImage raw = w->Picture();
        EXPECT_GT(Ink(raw), 1000);
        // The bias line lies at the raw mean difference on the drawn frame.
        const qel::BAPlotGeometry& G = w->Geometry();
        EXPECT_GT(G.BAPlotWidth, 0);
        // Pixel rows grow downwards, so a line inside the frame has a row greater than bottom
        // minus height and less than bottom.
        const int y = G.YPixel(BlandAltmanState.RM);
        EXPECT_GT(y, G.BAPlotBottom - G.BAPlotHeight);
        EXPECT_LT(y, G.BAPlotBottom);
        Shot(w, "blandaltman_raw");
        // A comma drawing leaves the template's labels and the program's separator as they were.
        const QString upper = WorkingTemplate.BAUpperLabel, dec = WorkingTemplate.DecSep;
        WorkingTemplate.DecSep = QStringLiteral("C");
        w->DisplayBA();
        EXPECT_EQ(w->GraphDecimalChar(), QLatin1Char(','));
        EXPECT_EQ(qel::DecimalSeparator(), QLatin1Char('.'));
        EXPECT_EQ(WorkingTemplate.BAUpperLabel, upper);
        // The working template is global, so the test puts the separator back itself before going
        // on to the type switch.
        WorkingTemplate.DecSep = dec;
        if (BAPercentAvailable) {
            w->MeanRadioButton->setChecked(true);
            EXPECT_EQ(w->GraphType(), 2);
            EXPECT_EQ(w->Tag(), 2);
            EXPECT_NE(w->Picture(), raw);
            w->RawRadioButton->setChecked(true);
            EXPECT_EQ(w->GraphType(), 1);
        }
        w->CancelButton->click();
    });
}

// Makes the same change twice, first ending with Cancel and then with OK, to show that the window
// edits a copy and that the file takes it over on OK.
TEST_F(BlandAltmanCommandTest, OkStoresChangedSettingsAndCancelKeepsThem)
{
    ASSERT_TRUE(Open("CEA_MethodComparison.KXR"));
    TQELDataGrid* g = QELData->QELDataGrid();
    // Cleared first, because opening the file may leave the flag in either state and the checks
    // below depend on who sets it.
    g->SetPropsModified(false);
    const bool title = BAFileShowTitle();
    RunBA([&](TQELBlandAltman* w) {
        // Written straight into the window's own settings, as a dialog would do; the opposite of
        // the file's value guarantees a real difference.
        w->Geometry().S.BAShowTitle = !title;
        EXPECT_TRUE(w->BASettingsChanged());
        w->CancelButton->click();
    });
    EXPECT_EQ(BAFileShowTitle(), title);
    EXPECT_FALSE(g->PropsModified());
    RunBA([&](TQELBlandAltman* w) {
        w->Geometry().S.BAShowTitle = !title;
        w->OKButton->click();
    });
    EXPECT_EQ(BAFileShowTitle(), !title);
    EXPECT_TRUE(BAFileSettingsSet());
    EXPECT_TRUE(g->PropsModified());
}

// Prints, saves and copies the plot, then checks that the layout used on screen is the one from
// before, since output at other sizes works through the same geometry object.
TEST_F(BlandAltmanCommandTest, OutputsLeaveTheScreenGeometryAndTheChosenMeanLine)
{
    ASSERT_TRUE(Open("CEA_MethodComparison.KXR"));
    // A PDF printer at a fixed 300 dpi stands in for a device, and the system is reported to have
    // no printer, so the print path writes to a file on any machine.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(300);
    const qel::ScopedPrinterRef scoped(printer);
    qel::SetSystemPrinterPresence([] { return false; });
    const QString pdf = folder.file(QStringLiteral("b.pdf")), bmp = folder.file(QStringLiteral("b.bmp")),
                  emf = folder.file(QStringLiteral("b.emf"));
    QSize bmpSize;
    RunBA([&](TQELBlandAltman* w) {
        // The plot's output routines are looked up under 13, the same number that PrintJobKind
        // gets before printing and must still hold after it.
        const qel::GraphOutputRoutines* r = qel::GraphOutputRoutinesOf(13);
        ASSERT_NE(r, nullptr);
        // Layout, tick band and frame are noted before the first output; the comparisons below
        // would miss a lasting change if they were taken later.
        const qel::BAPlotLayout before = w->Geometry().SaveLayout();
        const int band = w->TickBand();
        const QRect frame = w->ScreenFrame();
        qel::SetPdfOutputFile(pdf);
        PrintJobKind = 13;
        r->Print(8);
        EXPECT_EQ(PrintJobKind, 13);
        r->Bitmap(1200, 0, 6, 8, true, bmp);
        r->Metafile(1200, 900, 6, 8, false, emf);
        // With an empty file name the bitmap goes to the clipboard, where the next check finds it
        // at 800 by 600.
        r->Bitmap(800, 600, 5, 4, false, QString());
        EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(800, 600));
        const qel::BAPlotLayout after = w->Geometry().SaveLayout();
        EXPECT_EQ(after.BAPlotLeft, before.BAPlotLeft);
        EXPECT_EQ(after.BAPlotBottom, before.BAPlotBottom);
        EXPECT_EQ(after.BAPlotWidth, before.BAPlotWidth);
        EXPECT_EQ(after.BAXTickSpan, before.BAXTickSpan);
        EXPECT_EQ(w->TickBand(), band);
        EXPECT_EQ(w->ScreenFrame(), frame);
        EXPECT_DOUBLE_EQ(after.BAXScale, before.BAXScale);
        EXPECT_DOUBLE_EQ(after.BAYScale, before.BAYScale);
        EXPECT_FALSE(w->Geometry().S.BAPrinting);
        // The picture is read back here, and its size is checked after the window has closed.
        bmpSize = QImage(bmp).size();
        w->CancelButton->click();
    });
    // These settings apply to the whole program, so they are undone before the assertions below,
    // which may leave the test early.
    qel::SetPdfOutputFile(QString());
    qel::SetSystemPrinterPresence({});
    PrintJobKind = 0;
    // A calculated height: the graph plus both margins, 1200 wide.
    EXPECT_EQ(bmpSize.width(), 1200);
    EXPECT_GT(bmpSize.height(), 300);
    for (const QString& f : { pdf, bmp, emf }) {
        SCOPED_TRACE(f.toStdString());
        EXPECT_GT(QFileInfo(f).size(), 100);
    }
    QFile p(pdf);
    ASSERT_TRUE(p.open(QIODevice::ReadOnly));
    // A PDF ends with this marker, so finding it shows that the document was finished and not just
    // begun.
    EXPECT_TRUE(p.readAll().contains("%%EOF"));
}

// Sends gesture codes with rectangles to the window and checks that they alter its own settings,
// while Cancel leaves the file's values as they were.
TEST_F(BlandAltmanCommandTest, GesturesOnTheScreenFrameChangeTheWindowCopy)
{
    ASSERT_TRUE(Open("CEA_MethodComparison.KXR"));
    const bool ci = BAFileShowCI(), linear = BAFileLinearX();
    RunBA([&](TQELBlandAltman* w) {
        const QRect f = w->ScreenFrame();
        ASSERT_GT(f.width(), 50);
        // A gesture counts only after a left press on the plot image, so the press is sent to the
        // image before each gesture that is meant to work.
        const auto press = [w] {
            QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(w->BAImage, &e);
        };
        // Starts 20 pixels inside the frame and takes a third of its size, which keeps it clear of
        // the axes; the width check above makes sure there is room.
        const QRect inside(f.left() + 20, f.top() + 20, f.width() / 3, f.height() / 3);
        const bool shown = w->Geometry().S.BAShowCI;
        const int style = w->Geometry().S.BACIStyle;
        press();
        w->FormGesture(-1, inside); // ForwardCI
        // Intervals shown in style 0 are hidden by the first gesture and shown again by the
        // second. From hidden the order is reversed: shown first, then hidden.
        EXPECT_EQ(w->Geometry().S.BAShowCI, !(shown && style == 0));
        press();
        w->FormGesture(-1, inside);
        EXPECT_EQ(w->Geometry().S.BAShowCI, shown && style == 0);
        // An L from inside down across the X axis switches the mean axis.
        press();
        // The full frame height measured from 20 pixels below the top reaches past the frame's
        // bottom, which makes this rectangle cross the X axis.
        w->FormGesture(-3, QRect(f.left() + 20, f.top() + 20, f.width() / 3, f.height()));
        EXPECT_EQ(w->Geometry().S.BALinearX, !linear);
        // Without a press first nothing happens.
        w->FormGesture(-3, QRect(f.left() + 20, f.top() + 20, f.width() / 3, f.height()));
        EXPECT_EQ(w->Geometry().S.BALinearX, !linear);
        w->CancelButton->click();
    });
    EXPECT_EQ(BAFileShowCI(), ci);
    EXPECT_EQ(BAFileLinearX(), linear);
}

// Opens the summary from the window, previews it and prints it to a PDF, with hooks in place of
// the file name question and the timing of the print-start dialog.
TEST_F(BlandAltmanCommandTest, SummaryWindowShowsPrintsAndPreviewsTheBlandAltmanSummary)
{
    ASSERT_TRUE(Open("CEA_MethodComparison.KXR"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(300);
    const qel::ScopedPrinterRef scoped(printer);
    qel::SetSystemPrinterPresence([] { return false; });
    const QString pdf = folder.file(QStringLiteral("s.pdf"));
    qel::SetPdfOutputFile(pdf);
    PrinterOK = true;
    // Answers the question for a file name with the prepared path, so that no file dialog holds up
    // the run.
    qel::SetPdfFileNameAsker([pdf](QWidget*) { return pdf; });
    const bool breaks = BASumDesign.PageBreaks;
    // Page breaks are switched on in the global summary design for this test, and the former value
    // is restored at the end.
    BASumDesign.PageBreaks = true;
    // The print-start dialog runs its ticks at once.
    TQELPrnAbort::TickSourceHook = [](TQELPrnAbort& d) {
        auto* timer = new QTimer(&d);
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, &d, [&d, timer] {
            // Once the dialog is no longer visible the timer stops itself, so no tick reaches a
            // closed dialog. The timer is also a child of the dialog and goes with it.
            if (!d.isVisible()) {
                timer->stop();
                return;
            }
            d.PrnAbortTimerTimer();
        });
        timer->start();
    };
    bool summary = false, preview = false;
    RunBA([&](TQELBlandAltman* w) {
        qeltest::WhenModal<TQELBASum>([&](TQELBASum* s) {
            summary = true;
            EXPECT_EQ(QELBASum, s);
            // The Bland-Altman summary has its own global pointer, and the one for the regression
            // summary must stay null while it is open; the two preview pointers are checked in the
            // same way below.
            EXPECT_EQ(QELRegSum, nullptr);
            EXPECT_EQ(s->windowTitle(), QStringLiteral("Bland-Altman analysis summary"));
            EXPECT_FALSE(s->ShowCheckBox()->isVisible());
            EXPECT_EQ(s->DesignerTag, 2);
            EXPECT_EQ(s->Tag, 1);
            EXPECT_EQ(qel::HelpContextOf(s->DesignButton()), 4944);
            // The first character of the stored line is left out of the comparison, and the
            // visible caption begins at the second.
            EXPECT_EQ(s->Lines().value(1).mid(1), QStringLiteral("Bland-Altman Analysis Summary"));
            EXPECT_TRUE(s->ShownRichEdit()->toPlainText().contains(QStringLiteral("Bland-Altman")));
            Shot(s, "blandaltman_summary");
            // A disabled preview button skips this block, but the check on preview after the run
            // then fails, so the skip does not go unnoticed.
            if (s->PPButton()->isEnabled()) {
                qeltest::WhenModal<TQELRSumPP>([&](TQELRSumPP* pp) {
                    preview = true;
                    EXPECT_EQ(QELBASumPP, pp);
                    EXPECT_EQ(QELRSumPP, nullptr);
                    EXPECT_TRUE(pp->windowTitle().startsWith(
                        QStringLiteral(" Bland-Altman summary print preview  (Page 1/")));
                    Shot(pp, "blandaltman_summary_preview");
                    pp->reject();
                });
                s->PPButton()->click();
                EXPECT_EQ(QELBASumPP, nullptr);
            }
            s->PCButton()->click();
            // Printing the summary leaves its own job kind, 20, in the global; the test resets it
            // to 0 at the end.
            EXPECT_EQ(PrintJobKind, 20);
            s->reject();
        });
        w->SummaryButton->click();
        EXPECT_EQ(QELBASum, nullptr);
        w->CancelButton->click();
    });
    // Hooks, design and printer settings are restored before the closing checks, because a failed
    // assertion there ends the test at once.
    TQELPrnAbort::TickSourceHook = nullptr;
    qel::SetPdfFileNameAsker({});
    BASumDesign.PageBreaks = breaks;
    qel::SetPdfOutputFile(QString());
    qel::SetSystemPrinterPresence({});
    PrintJobKind = 0;
    EXPECT_TRUE(summary);
    EXPECT_TRUE(preview);
    QFile p(pdf);
    ASSERT_TRUE(p.open(QIODevice::ReadOnly));
    EXPECT_TRUE(p.readAll().contains("%%EOF"));
}

// The window moved aside stands centred while its summary is shown and takes input again once the
// summary is closed.
TEST_F(BlandAltmanCommandTest, TheSummaryCentresTheWindowAndHandsItBackEnabled)
{
    ASSERT_TRUE(Open("CEA_MethodComparison.KXR"));
    bool shown = false;
    RunBA([&](TQELBlandAltman* w) {
        const QRect screen = qel::ScreenRectOf(w);
        // Half of the unused space goes to the left and the top: a window 800 wide on a screen
        // 1920 wide stands 560 from the left edge.
        const QPoint centred(screen.left() + (screen.width() - w->width()) / 2,
            screen.top() + (screen.height() - w->height()) / 2);
        // Moved to the corner so that centring becomes a visible change. The events are processed
        // to let the move take effect, and the assertion confirms that the starting place is not
        // the centred one.
        w->move(screen.topLeft());
        QCoreApplication::processEvents();
        ASSERT_NE(w->pos(), centred);
        qeltest::WhenModal<TQELBASum>([&](TQELBASum* s) {
            shown = true;
            EXPECT_EQ(w->pos(), centred);
            EXPECT_TRUE(s->isEnabled());
            s->reject();
        });
        QTest::mouseClick(w->SummaryButton, Qt::LeftButton);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(w->isEnabled());
        // No override cursor may be left on the stack, or the whole application would go on
        // showing it.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        w->CancelButton->click();
    });
}

// Follows the Apply button through edits, undone edits and an actual Apply, then checks that
// closing without OK also takes back what had been applied.
TEST_F(BlandAltmanCommandTest, DesignDialogAppliesOnRequestAndCancelRestoresTheOpening)
{
    ASSERT_TRUE(Open("CEA_MethodComparison.KXR"));
    bool ran = false;
    RunBA([&](TQELBlandAltman* w) {
        const qel::BADesignSettings before = w->DesignSettings();
        const QImage opened = w->Picture();
        qeltest::WhenModal<TQELBADesign>([&](TQELBADesign* d) {
            ran = true;
            EXPECT_EQ(QELBADesign, d);
            EXPECT_EQ(d->windowTitle(), QStringLiteral(" Design Options"));
            EXPECT_EQ(d->Tag(), 1);
            EXPECT_FALSE(d->ApplyButton->isEnabled());
            EXPECT_EQ(d->focusWidget(), d->TitleCheckBox);
            EXPECT_EQ(d->TitleCheckBox->isChecked(), before.ShowTitle);
            // The list counts from 0 and the stored style from 1, so style 1 is item 0 and style
            // 14 the last item.
            EXPECT_EQ(d->DataStyleComboBox->currentIndex(), before.DataStyle - 1);
            EXPECT_EQ(d->DataStyleComboBox->count(), 14);
            EXPECT_EQ(d->DataSizeSpinEdit->GetValue(), before.DataSize);
            EXPECT_EQ(d->StyleComboBox->isEnabled(), before.ShowCI);
            Shot(d, "blandaltman_design");
            d->TitleCheckBox->click();
            EXPECT_TRUE(d->ApplyButton->isEnabled());
            // A second click restores the original state and must disable Apply again, so the
            // button depends on a comparison with the settings in force and not on whether
            // something was touched.
            d->TitleCheckBox->click();
            EXPECT_FALSE(d->ApplyButton->isEnabled());
            d->XTickCheckBox->click();
            // Picks a neighbouring value that is sure to differ: 12 becomes 11, any other size
            // goes up by one.
            d->DataSizeSpinEdit->SetValue(before.DataSize == 12 ? 11 : before.DataSize + 1);
            // Nothing reaches the window before Apply.
            EXPECT_EQ(w->DesignSettings(), before);
            d->ApplyButton->click();
            EXPECT_FALSE(d->ApplyButton->isEnabled());
            EXPECT_EQ(w->DesignSettings().XMinorTicks, !before.XMinorTicks);
            EXPECT_NE(w->DesignSettings().DataSize, before.DataSize);
            EXPECT_NE(w->Picture(), opened);
            // The CI box switches its hatch list.
            d->CICheckBox->click();
            EXPECT_EQ(d->StyleComboBox->isEnabled(), !before.ShowCI);
            // The dialog is rejected after an Apply, so the window has to go back to the settings
            // from before the dialog opened, picture included.
            d->reject();
        });
        w->DesignerButton->click();
        EXPECT_EQ(QELBADesign, nullptr);
        EXPECT_EQ(w->DesignSettings(), before);
        EXPECT_EQ(w->Picture(), opened);
        EXPECT_TRUE(w->isEnabled());
        w->CancelButton->click();
    });
    EXPECT_TRUE(ran);
}

// Separates two kinds of change made in the design dialog: the plot type, which outlasts a reject,
// and the other settings, which are put back by a reject and kept by an accept.
TEST_F(BlandAltmanCommandTest, DesignDialogTypeSwitchSurvivesCancelAndOkStoresTheRest)
{
    ASSERT_TRUE(Open("CEA_MethodComparison.KXR"));
    ASSERT_TRUE(BAPercentAvailable);
    RunBA([&](TQELBlandAltman* w) {
        const qel::BADesignSettings before = w->DesignSettings();
        qeltest::WhenModal<TQELBADesign>([&](TQELBADesign* d) {
            // Opened from the label entry of the plot's menu, the dialog starts on the labels box,
            // whereas the designer button makes it start on the title box.
            EXPECT_EQ(d->focusWidget(), d->LabelsCheckBox);
            d->TitleCheckBox->click();
            d->MeanRadioButton->click();
            // The type switches at once, storing the pending title change with it.
            EXPECT_EQ(w->GraphType(), 2);
            EXPECT_EQ(w->Tag(), 2);
            EXPECT_TRUE(w->MeanRadioButton->isChecked());
            EXPECT_EQ(w->DesignSettings().ShowTitle, !before.ShowTitle);
            EXPECT_FALSE(d->ApplyButton->isEnabled());
            d->reject();
        });
        w->BAPM_Labels->trigger();
        EXPECT_EQ(w->GraphType(), 2);
        EXPECT_EQ(w->DesignSettings(), before);

        qeltest::WhenModal<TQELBADesign>([&](TQELBADesign* d) {
            d->YTickCheckBox->click();
            // Chooses the next style with wrap-around: style 3 gives item 3, which is style 4, and
            // style 14 gives item 0, which is style 1. The result differs from the old style in
            // either case.
            d->DataStyleComboBox->setCurrentIndex(before.DataStyle % 14);
            d->accept();
        });
        w->DesignerButton->click();
        EXPECT_EQ(w->DesignSettings().YMinorTicks, !before.YMinorTicks);
        EXPECT_EQ(w->DesignSettings().DataStyle, before.DataStyle % 14 + 1);
        EXPECT_TRUE(w->BASettingsChanged());
        w->CancelButton->click();
    });
}

// Walks through the template override: limits on opening, deferred and immediate edits, a refused
// text, the return to the old template on reject and the reload when the override is switched off.
TEST_F(BlandAltmanCommandTest, OverrideEditsTheWorkingTemplateAndCancelPutsItBack)
{
    ASSERT_TRUE(Open("CEA_MethodComparison.KXR"));
    bool ran = false;
    RunBA([&](TQELBlandAltman* w) {
        EXPECT_TRUE(w->OverrideCheckBox->isEnabled());
        EXPECT_FALSE(w->AdjustButton->isEnabled());
        w->OverrideCheckBox->click();
        EXPECT_TRUE(w->AdjustButton->isEnabled());
        EXPECT_FALSE(w->TempBox->isEnabled());
        // A minor tick longer than the major one is set up on purpose. The dialog must bring 8
        // down to 5, the length of the major tick, as soon as it opens.
        WorkingTemplate.MajorLen = 5;
        WorkingTemplate.MinorLen = 8;
        w->DisplayBA();
        const QImage opened = w->Picture();
        // Copied before the dialog opens, with the minor length still at 8, and used as the
        // reference for everything that has to return.
        const TGraphTemplate before = WorkingTemplate;
        qeltest::WhenModal<TQELOverrideBATemp>([&](TQELOverrideBATemp* d) {
            ran = true;
            EXPECT_EQ(d->windowTitle(), QStringLiteral(" Override a Template"));
            EXPECT_EQ(d->Tag, 1);
            EXPECT_EQ(d->MinorSpinEdit->GetValue(), 5);
            EXPECT_EQ(d->MinorSpinEdit->MaxValue(), 5);
            EXPECT_EQ(WorkingTemplate.MinorLen, 5);
            EXPECT_FALSE(d->ApplyButton->isEnabled());
            EXPECT_EQ(d->TextEdits[qel::BATextUpper]->text(), before.BAUpperLabel);
            Shot(d, "blandaltman_override");
            // Deferred: the summary line width and the aspect wait for Apply.
            d->BAWidthSpinEdit->SetValue(before.BALineWid <= 5 ? 9 : 1);
            d->AspectSpinEdit->SetValue(before.Aspect == 50 ? 60 : 50);
            EXPECT_TRUE(d->ApplyButton->isEnabled());
            EXPECT_EQ(WorkingTemplate.BALineWid, before.BALineWid);
            d->ApplyButton->click();
            EXPECT_NE(WorkingTemplate.BALineWid, before.BALineWid);
            EXPECT_NE(WorkingTemplate.Aspect, before.Aspect);
            EXPECT_NE(w->Picture(), opened);
            EXPECT_FALSE(d->ApplyButton->isEnabled());
            // An emptied text gets its default on exit.
            d->TextEdits[qel::BATextMean]->setText(QStringLiteral("  "));
            // Setting the text from code does not emit editingFinished, so the signal is sent by
            // hand to run the handler for leaving the field.
            emit d->TextEdits[qel::BATextMean]->editingFinished();
            EXPECT_EQ(d->TextEdits[qel::BATextMean]->text(), QStringLiteral("Mean"));
            // A comma drawing with Period chosen counts as a change.
            d->CommaRadioButton->setChecked(true);
            d->ApplyButton->click();
            EXPECT_EQ(w->GraphDecimalChar(), QLatin1Char(','));
            d->PeriodRadioButton->setChecked(true);
            EXPECT_TRUE(d->ApplyButton->isEnabled());
            // Colours reach the plot at once.
            qel::SetTemplateColorPicker([](QWidget*, TColor& c) {
                c = 0x00FFFF;
                return true;
            });
            d->BGColorButton->click();
            qel::SetTemplateColorPicker(nullptr);
            EXPECT_EQ(WorkingTemplate.BGColor, TColor(0x00FFFF));
            // A text the template cannot store is refused with its message and keeps the focus.
            {
                qel::RecordingMessageService messages;
                const qel::ScopedMessageService scoped(messages);
                // The control character inside the text is what gets it refused. The recording
                // service takes the message in place of a message box that would wait for an
                // answer.
                d->TextEdits[qel::BATextX]->setText(QStringLiteral("A\u0001B"));
                // Enabled by hand so that the click reaches the handler whatever the dialog has
                // made of the edit.
                d->ApplyButton->setEnabled(true);
                d->ApplyButton->click();
                ASSERT_EQ(messages.requests.size(), 1);
                EXPECT_EQ(d->focusWidget(), d->TextEdits[qel::BATextX]);
                EXPECT_EQ(WorkingTemplate.BAXLabel, before.BAXLabel);
                d->TextEdits[qel::BATextX]->setText(before.BAXLabel);
            }
            d->reject();
        });
        w->AdjustButton->click();
        EXPECT_EQ(QELOverrideBATemp, nullptr);
        EXPECT_EQ(WorkingTemplate.BALineWid, before.BALineWid);
        EXPECT_EQ(WorkingTemplate.Aspect, before.Aspect);
        EXPECT_EQ(WorkingTemplate.BGColor, before.BGColor);
        EXPECT_EQ(WorkingTemplate.DecSep, before.DecSep);
        // The shortened tick length stays at 5 after the reject, unlike the other values, and the
        // picture must still equal the one drawn while it was 8.
        EXPECT_EQ(WorkingTemplate.MinorLen, 5);
        EXPECT_EQ(w->GraphDecimalChar(), QLatin1Char('.'));
        EXPECT_EQ(w->Picture(), opened);

        qeltest::WhenModal<TQELOverrideBATemp>([&](TQELOverrideBATemp* d) {
            d->TextEdits[qel::BATextX]->setText(QStringLiteral("Mean of A and B"));
            d->accept();
        });
        w->AdjustButton->click();
        EXPECT_EQ(WorkingTemplate.BAXLabel, QStringLiteral("Mean of A and B"));
        // Switching the override off reloads the chosen template and redraws.
        const QImage adjusted = w->Picture();
        // Ends the override. The axis label typed above is lost with it, and the template list
        // becomes available again.
        w->OverrideCheckBox->click();
        EXPECT_TRUE(w->TempBox->isEnabled());
        EXPECT_FALSE(w->AdjustButton->isEnabled());
        EXPECT_EQ(WorkingTemplate.BAXLabel, QStringLiteral("Mean of Method A and Method B"));
        EXPECT_NE(w->Picture(), adjusted);
        w->CancelButton->click();
    });
    EXPECT_TRUE(ran);
}

// Changes the plot type from within the override dialog and rejects it; the window has to keep the
// new type although the template edits are dropped.
TEST_F(BlandAltmanCommandTest, OverrideTypeSwitchStaysAfterCancel)
{
    ASSERT_TRUE(Open("CEA_MethodComparison.KXR"));
    ASSERT_TRUE(BAPercentAvailable);
    RunBA([&](TQELBlandAltman* w) {
        // The Adjust button is disabled until the override is on, and a click on a disabled button
        // would open nothing.
        w->OverrideCheckBox->click();
        qeltest::WhenModal<TQELOverrideBATemp>([&](TQELOverrideBATemp* d) {
            // The label edits do not count while the normalised type is checked in the dialog.
            EXPECT_TRUE(d->ORRawRadioButton->isChecked());
            d->ORMeanRadioButton->click();
            EXPECT_EQ(w->GraphType(), 2);
            EXPECT_TRUE(w->MeanRadioButton->isChecked());
            d->reject();
        });
        w->AdjustButton->click();
        EXPECT_EQ(w->GraphType(), 2);
        EXPECT_EQ(w->Tag(), 2);
        w->CancelButton->click();
    });
}

// Clears the held variance function inside its dialog and then closes without OK; the function,
// the normalised type's availability and the file's modified flag must all be as before.
TEST_F(BlandAltmanCommandTest, VarianceFunctionDialogClosedWithoutOkKeepsTheFunctionAndTheFile)
{
    ASSERT_TRUE(Open("CEA_MethodComparison.KXR"));
    TQELDataGrid* g = QELData->QELDataGrid();
    g->SetPropsModified(false);
    bool ran = false;
    RunBA([&](TQELBlandAltman* w) {
        // A full copy is needed because the clear button changes the global state at once, as the
        // check for model 0 inside the dialog shows.
        const TBlandAltman before = BlandAltmanState;
        const bool sd = w->SDRadioButton->isEnabled();
        qeltest::WhenModal<TQELBAWeights>([&](TQELBAWeights* d) {
            ran = true;
            EXPECT_EQ(QELBAWeights, d);
            EXPECT_EQ(d->YClearButton->isEnabled(), before.MModel > 0);
            Shot(d, "blandaltman_variance_function");
            d->YClearButtonClick();
            EXPECT_EQ(BlandAltmanState.MModel, 0);
            d->reject();
        });
        w->VFButton->click();
        EXPECT_EQ(QELBAWeights, nullptr);
        EXPECT_TRUE(qel::BANormalisingFunctionDiffers(before, BlandAltmanState) == false);
        EXPECT_EQ(w->SDRadioButton->isEnabled(), sd);
        EXPECT_TRUE(w->isEnabled());
        w->CancelButton->click();
    });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(g->PropsModified());
}

// Checks the regression slope against a fit worked out here, and that closing its window restores
// the type, the axis and the controls without counting as a change of settings.
TEST_F(BlandAltmanCommandTest, RegressionWindowShowsTheSlopeAndClosingItEndsTheRegressionView)
{
    ASSERT_TRUE(Open("CEA_MethodComparison.KXR"));
    TQELDataGrid* g = QELData->QELDataGrid();
    // The file holds its settings with a logarithmic mean axis.
    BAFileSettingsSet() = true;
    BAFileLinearX() = false;
    g->SetPropsModified(false);
    bool shown = false;
    RunBA([&](TQELBlandAltman* w) {
        ASSERT_FALSE(w->Geometry().S.BALinearX);
        qeltest::WhenModal<TQELBAReg>([&](TQELBAReg* d) {
            shown = true;
            EXPECT_EQ(QELBAReg, d);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Regression Slope"));
            EXPECT_TRUE(w->ShowRegression);
            // The file asks for a logarithmic axis, but the regression view switches the window's
            // copy to a linear one for as long as it is shown.
            EXPECT_TRUE(w->Geometry().S.BALinearX);
            EXPECT_EQ(w->GraphType(), qel::BABestRegressionType(BlandAltmanState));
            // The least-squares fit of the shown differences on the unshifted means.
            const std::vector<double> y = TypeDifferences(w->GraphType());
            const double n = double(y.size());
            double sx = 0, sy = 0, sxx = 0, sxy = 0, syy = 0;
            for (size_t k = 0; k < y.size(); ++k) {
                // BAShift is taken off again because the stored means include it. The slope does
                // not depend on a constant shift.
                const double u = BAMeans[k + 1] - BAShift;
                sx += u;
                sy += y[k];
                sxx += u * u;
                sxy += u * y[k];
                syy += y[k] * y[k];
            }
            // With means 1, 2, 3 and differences 1, 2, 4 these are 2, 3 and about 4.667. The slope
            // is then 1.5, the residual sum 0.167 and the SE about 0.289 with one degree of
            // freedom.
            const double Sxx = sxx - sx * sx / n, Sxy = sxy - sx * sy / n, Syy = syy - sy * sy / n;
            const double b = Sxy / Sxx, se = std::sqrt((Syy - Sxy * Sxy / Sxx) / (n - 2) / Sxx);
            const QString text = d->BARichEdit->toPlainText();
            ExpectShown(text, QStringLiteral("Slope:\\s+(\\S+)"), b);
            ExpectShown(text, QStringLiteral("SE:\\s+(\\S+)"), se);
            // The window shows t without its sign, hence the absolute value; in the same example
            // it is about 5.2.
            ExpectShown(text, QStringLiteral("Student's-t = (\\S+) with"), std::fabs(b / se));
            EXPECT_TRUE(text.contains(QStringLiteral(" with %1 degrees-of-freedom ").arg(y.size() - 2)));
            EXPECT_TRUE(text.startsWith(QStringLiteral(" \n Regression of Differences on Means;")));
            // Placed at the window's top right corner.
            const int m = (w->frameGeometry().height() - w->height()) / 3;
            EXPECT_EQ(d->frameGeometry().right(), w->frameGeometry().right() - m);
            EXPECT_EQ(d->frameGeometry().top(), w->frameGeometry().top() + m);
            // A new decimal separator rebuilds the text with it.
            w->UpdateDecimal(QLatin1Char('.'), QLatin1Char(','));
            EXPECT_TRUE(d->BARichEdit->toPlainText().contains(
                QRegularExpression(QStringLiteral("Slope:\\s+-?\\d+,"))));
            // The separator is changed back, so that the rest of the test and the screenshot see
            // the point again.
            w->UpdateDecimal(QLatin1Char(','), QLatin1Char('.'));
            Shot(d, "blandaltman_regression");
            d->CloseButton->click();
        });
        // The click opens the regression window and returns after it has closed, so the checks
        // below see the state restored by the closing.
        w->RegCheckBox->click();
        EXPECT_EQ(QELBAReg, nullptr);
        EXPECT_FALSE(w->RegCheckBox->isChecked());
        EXPECT_FALSE(w->ShowRegression);
        EXPECT_FALSE(w->Geometry().S.BALinearX);
        EXPECT_EQ(w->GraphType(), 1);
        EXPECT_TRUE(w->VFButton->isEnabled());
        EXPECT_TRUE(w->RawRadioButton->isEnabled());
        EXPECT_EQ(w->MeanRadioButton->isEnabled(), BAPercentAvailable);
        // The temporary linear axis must not look like a user's change, otherwise the OK below
        // would store it and mark the file modified.
        EXPECT_FALSE(w->BASettingsChanged());
        w->OKButton->click();
    });
    EXPECT_TRUE(shown);
    EXPECT_FALSE(BAFileLinearX());
    EXPECT_FALSE(g->PropsModified());
}

// Right-clicks the middle of the plot frame and expects the window's own pop-up menu to be open
// afterwards.
TEST_F(BlandAltmanCommandTest, RightClickOnThePlotOpensItsMenu)
{
    ASSERT_TRUE(Open("CEA_MethodComparison.KXR"));
    RunBA([&](TQELBlandAltman* w) {
        EXPECT_FALSE(w->BAPopupMenu->isVisible());
        QTest::mouseClick(w->BAImage, Qt::RightButton, Qt::NoModifier, w->ScreenFrame().center());
        EXPECT_TRUE(w->BAPopupMenu->isVisible());
        // The click returns while the menu is still open, so the menu is hidden before the window
        // is cancelled.
        w->BAPopupMenu->hide();
        w->CancelButton->click();
    });
}

namespace {

// Runs the auto-estimation from the window and takes the candidate it selects.
void HoldDefaultCandidate(TQELBlandAltman* w)
{
    // Runs just the first estimation and accepts the preselected item, so that a test starts with
    // a known function held. The handler has to be in place before the button is clicked.
    qeltest::WhenModal<TQELBAAutoVF>([](TQELBAAutoVF* d) {
        d->CommenceButton1Click();
        d->OKButton->click();
    });
    w->AutoVFButton->click();
}

// The first candidate of the list other than the one selected (-1 when none).
int OtherCandidate(TQELBAAutoVF* d)
{
    // With item 0 selected the result is 1, with any later item selected it is 0. A list holding
    // nothing but the selected item gives -1, which the callers reject.
    for (int i = 0; i < d->SelectComboBox->count(); ++i)
        if (i != d->SelectComboBox->currentIndex())
            return i;
    return -1;
}

} // namespace

// A function held from the auto-estimation, then a preview of another candidate normalised the
// pairs; afterwards Cancel, or OK on the held candidate.
struct PreviewCase {
    // Shown in the trace of a failure, to tell which of the cases in the loop it belongs to.
    const char* name;
    bool ok;
};

// Holds one function, previews another and then leaves the dialog by Cancel or by OK on the first.
// Either way the global statistics, the test label and the summary must again match values
// computed here for the held function.
TEST_F(BlandAltmanCommandTest, AfterAPreviewTheStatisticsBelongToTheFunctionHeld)
{
    ASSERT_TRUE(Open("CEA_MethodComparison.KXR"));
    TQELDataGrid* g = QELData->QELDataGrid();
    // Both cases run on the same open file, so the second begins with whatever the first left and
    // takes the default candidate anew.
    for (const PreviewCase& c : { PreviewCase { "cancel", false }, PreviewCase { "ok on the held", true } }) {
        SCOPED_TRACE(c.name);
        RunBA([&](TQELBlandAltman* w) {
            HoldDefaultCandidate(w);
            ASSERT_GT(BlandAltmanState.MModel, 0);
            w->SDRadioButton->setChecked(true);
            // Computed before the preview, while the global state still describes the held
            // function; the preview overwrites that state.
            const TypeStatistics held = StatisticsOf(TypeDifferences(3));
            double previewed = 0;
            qeltest::WhenModal<TQELBAAutoVF>([&](TQELBAAutoVF* d) {
                const int heldIndex = d->SelectComboBox->currentIndex();
                const int other = OtherCandidate(d);
                ASSERT_GE(other, 0);
                d->SelectComboBox->setCurrentIndex(other);
                qeltest::WhenModal<TQELBAPreview>([&](TQELBAPreview* p) {
                    p->BARadioButton->click();
                    // Noted while the preview is open, since the statistics are expected to change
                    // back once the dialog has closed.
                    previewed = BlandAltmanState.VS;
                    p->CloseButton->click();
                });
                d->PreviewButton->click();
                if (c.ok) {
                    // OK takes the item that is selected at that moment, so the held one is
                    // selected again first.
                    d->SelectComboBox->setCurrentIndex(heldIndex);
                    d->OKButton->click();
                } else {
                    d->CancelButton->click();
                }
            });
            // Returns after the preview and the dialog have both closed; from here on the global
            // state is compared with the values in held.
            w->AutoVFButton->click();
            // The preview did normalise by another function.
            EXPECT_GT(std::fabs(previewed - held.SD), 1e-6 * held.SD);
            const TBlandAltman& B = BlandAltmanState;
            EXPECT_NEAR(B.VM, held.Bias, 1e-9 * (1 + std::fabs(held.Bias)));
            EXPECT_NEAR(B.VS, held.SD, 1e-9 * held.SD);
            EXPECT_NEAR(B.VMU, held.Upper, 1e-9 * (1 + std::fabs(held.Upper)));
            EXPECT_NEAR(B.VML, held.Lower, 1e-9 * (1 + std::fabs(held.Lower)));
            EXPECT_NEAR(B.BPSDChi, held.BP, 1e-7 * (1 + held.BP));
            // The half-width of the interval for the bias is T times the standard error: an SD of
            // 1 with 60 pairs gives T * 0.129.
            EXPECT_NEAR(B.DeltaMean, B.T * held.SD / std::sqrt(double(EstimationSets.NSets)), 1e-9);
            EXPECT_TRUE(w->SDRadioButton->isChecked());
            ExpectShown(w->TestLabel->text(), QStringLiteral("Test Statistic = ([0-9.]+);"), held.BP);
            // Very small p values are left out of the numeric comparison; the statistic itself is
            // compared in either case.
            if (held.P >= 0.00010001)
                ExpectShown(w->TestLabel->text(), QStringLiteral("p = ([0-9.]+)$"), held.P);
            // The summary's normalised block.
            MakeBASummary(*g);
            const QStringList& L = g->VFEstDetails;
            // The heading is looked up together with its leading character, and the values are
            // then read at fixed distances below it. A line added to that block would shift them.
            const qsizetype h = L.indexOf(
                QStringLiteral("2Method A - Method B Pair Differences Normalised by Predicted SD"));
            ASSERT_GT(h, 0);
            ExpectShown(L.value(h + 2), QStringLiteral("statistic = ([0-9.]+);"), held.BP);
            ExpectShown(L.value(h + 4), QStringLiteral("Mean \\(bias\\) = ([-0-9.]+),"), held.Bias);
            ExpectShown(L.value(h + 4), QStringLiteral("SD = ([-0-9.]+),"), held.SD);
            ExpectShown(L.value(h + 6), QStringLiteral("Limit = ([-0-9.]+)"), held.Upper);
            ExpectShown(L.value(h + 7), QStringLiteral("Limit = ([-0-9.]+)"), held.Lower);
            w->CancelButton->click();
        });
    }
}

// A candidate held from the auto-estimation, the file then as if saved; a preview of another
// candidate, then OK on the held one (the file stays unmodified) or on the other (modified).
struct HeldChoiceCase {
    const char* name;
    bool backToHeld;
};

// Accepts the dialog after a preview and expects the modified flag to follow the function finally
// taken, not the functions tried on the way.
TEST_F(BlandAltmanCommandTest, OkAfterAPreviewMarksTheFileModifiedOnlyForAnotherFunction)
{
    ASSERT_TRUE(Open("CEA_MethodComparison.KXR"));
    TQELDataGrid* g = QELData->QELDataGrid();
    for (const HeldChoiceCase& c : { HeldChoiceCase { "held", true }, HeldChoiceCase { "another", false } }) {
        SCOPED_TRACE(c.name);
        RunBA([&](TQELBlandAltman* w) {
            HoldDefaultCandidate(w);
            ASSERT_GT(BlandAltmanState.MModel, 0);
            // Cleared after the default candidate has been taken, because taking it may itself
            // mark the file modified.
            g->SetPropsModified(false);
            const TBlandAltman held = BlandAltmanState;
            bool previewed = false;
            qeltest::WhenModal<TQELBAAutoVF>([&](TQELBAAutoVF* d) {
                const int heldIndex = d->SelectComboBox->currentIndex();
                const int other = OtherCandidate(d);
                ASSERT_GE(other, 0);
                d->SelectComboBox->setCurrentIndex(other);
                qeltest::WhenModal<TQELBAPreview>([&](TQELBAPreview* p) {
                    // The Bland-Altman view of the candidate normalises the pairs by it.
                    p->BARadioButton->click();
                    // Records that the preview really replaced the function in the global state;
                    // without that the unmodified case would prove nothing.
                    previewed = qel::BANormalisingFunctionDiffers(held, BlandAltmanState);
                    p->CloseButton->click();
                });
                d->PreviewButton->click();
                if (c.backToHeld)
                    d->SelectComboBox->setCurrentIndex(heldIndex);
                d->OKButton->click();
            });
            w->AutoVFButton->click();
            EXPECT_TRUE(previewed);
            // The flag and the comparison of functions must agree: both false when the held item
            // was selected again, both true when the other one was accepted.
            EXPECT_EQ(g->PropsModified(), !c.backToHeld);
            EXPECT_EQ(qel::BANormalisingFunctionDiffers(held, BlandAltmanState), !c.backToHeld);
            w->CancelButton->click();
        });
    }
}

// Exports the plot once with and once without the line at the chosen mean, then compares the two
// bitmaps pixel by pixel to find what differs.
TEST_F(BlandAltmanCommandTest, ExportsCarryTheChosenMeanLine)
{
    ASSERT_TRUE(Open("CEA_MethodComparison.KXR"));
    const QString with = folder.file(QStringLiteral("with.bmp")),
                  without = folder.file(QStringLiteral("without.bmp"));
    RunBA([&](TQELBlandAltman* w) {
        // A constant normalising SD, the normalised type back-transformed at the middle mean.
        BlandAltmanState.MModel = 6;
        // Model 6 has the variance MB1 at any mean, so 4 means a constant SD of 2 and a difference
        // of 3 is normalised to 1.5.
        BlandAltmanState.MB1 = 4;
        BlandAltmanState.Covar[1] = 0.01;
        // The model was written directly into the global state, so the normalised data must be
        // computed from it before the window can plot that type.
        ASSERT_TRUE(GetQELBlandAltmanVFData());
        // Enabled by hand, because the model did not come through a dialog that would have updated
        // the window's controls.
        w->SDRadioButton->setEnabled(true);
        w->SDRadioButton->setChecked(true);
        w->BTCheckBox->click();
        ASSERT_GT(w->Geometry().S.BAChosenMean, 0);
        const QImage screenWith = w->Picture();
        const qel::GraphOutputRoutines* r = qel::GraphOutputRoutinesOf(13);
        ASSERT_NE(r, nullptr);
        r->Bitmap(1200, 900, 6, 8, false, with);
        // Emptying the field makes the chosen mean negative, which stands for no line; the screen
        // picture has to change as well.
        w->MeanSpinEdit->clear();
        EXPECT_LT(w->Geometry().S.BAChosenMean, 0);
        EXPECT_NE(w->Picture(), screenWith);
        r->Bitmap(1200, 900, 6, 8, false, without);
        w->CancelButton->click();
    });
    const QImage a(with), b(without);
    ASSERT_EQ(a.size(), b.size());
    // The two exports differ in one vertical line only.
    int left = a.width(), right = -1, top = a.height(), bottom = -1;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, left);
    // The line may spread over four columns at most, and it has to be taller than a third of the
    // picture, which is 300 of 900 rows.
    EXPECT_LE(right - left, 3);
    EXPECT_GT(bottom - top, a.height() / 3);
}

} // namespace
