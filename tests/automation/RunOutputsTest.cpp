/*
 * Checks the last stage for one input file: its variance function is plotted to bitmaps and
 * metafiles or printed, each result is logged, and the input file is deleted if that was asked and
 * nothing failed. The fixture holds the file record, the settings and the hooks that Run passes
 * on; tests change these first and then compare the returned end value, the log and the plots
 * folder. Much of the state is global, such as the stored quick-plot settings, the printer flag
 * and the working template. Tests with tables therefore call SetUp and TearDown themselves around
 * each row.
 */
#include "automation/gui/RunOutputs.h"
#include "common/Screenshot.h"
#include "common/TestSupport.h"
#include "platform/AtomicFile.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramState.h"
#include "quickplot/QuickPlotSettings.h"
#include "settings/GraphTemplateText.h"
#include "settings/ProcGlobals.h"
#include "summaries/PrintJobs.h"
#include "summaries/gui/QELPrinting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QtEndian>

#include <gtest/gtest.h>

#include <optional>

namespace {

// V = B1 + B2 u^2 (model 8) with a confidence band available.
TVarFunParams Model8(double b1, double b2)
{
    // The parameter and covariance arrays are filled from index 1. The variances 1e-4 and 1e-8
    // give standard errors of 0.01 for B1 and 0.0001 for B2.
    TVarFunParams vf;
    vf.SelModel = vf.DefModel = 8;
    vf.VFPara[1][1] = b1;
    vf.VFPara[1][2] = b2;
    vf.Covar[1] = 1e-4; // B1 and B2 uncorrelated
    vf.Covar[2] = 0;
    vf.Covar[3] = 1e-8;
    return vf;
}

// Builds ten data sets at equal steps from lo to hi, using the same function that is given as the
// fitted one. With 1 and 100 the means are 1, 12, 23 and so on up to 100.
qel::QuickPlotSource Source(double lo, double hi)
{
    qel::QuickPlotSource d;
    d.VF = Model8(0.04, 0.0009);
    d.NSets = 10;
    // Eleven slots for ten sets, because sets are numbered from 1 and slot 0 stays zero.
    d.SetMeans.assign(11, 0);
    d.SetVars.assign(11, 0);
    for (int i = 1; i <= 10; ++i) {
        // i = 1 gives lo and i = 10 gives hi, hence the division by 9.
        const double u = lo + (hi - lo) * (i - 1) / 9;
        d.SetMeans[i] = u;
        // Scattered about the function by +-20 %.
        d.SetVars[i] = (0.04 + 0.0009 * u * u) * (i % 2 ? 1.2 : 0.8);
    }
    d.UMin = lo;
    d.UMax = hi;
    d.ValueLimit = lo;
    d.VMin = d.SetVars[1];
    d.VMax = d.SetVars[10];
    // The function rises with u for u >= 0, so its smallest value lies at lo: 0.0409 for lo = 1.
    d.MinPredVar = 0.04 + 0.0009 * lo * lo;
    d.SumR = 40;
    return d;
}

// A file that cannot be opened reads as empty, so a missing target compares equal before and after
// a run that wrote nothing.
QByteArray Read(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A written plot copied into the screenshot folder (when one is set) for a person to look at.
void KeepForViewing(const QString& file, const QString& name)
{
    if (!qeltest::ScreenshotFolder().isEmpty())
        qel::WriteFileAtomically(QDir(qeltest::ScreenshotFolder()).filePath(name), Read(file));
}

// The smallest rectangle holding every pixel that differs from the corner pixel.
QRect DrawnArea(const QImage& image)
{
    // Takes the corner pixel as background. The rectangle starts out null, so an image of one
    // colour gives a width of 0.
    const QRgb bg = image.pixel(0, 0);
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != bg)
                r |= QRect(x, y, 1, 1);
    return r;
}

// The members are public because the table rows hold lambdas that reach them through a
// RunOutputsTest reference, which protected access would not allow.
class RunOutputsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // Comes first, since the quick-plot settings stored further down must not be reset again.
        qel::ResetProgramState();
        // Tests with several cases call SetUp repeatedly on the same object, so the records and
        // the log are emptied here by hand. Files on disk are not removed.
        file = {};
        settings = {};
        hooks = {};
        log.clear();
        // A global flag that a failed printer check leaves false, which would make later prints
        // fail.
        PrinterOK = true;
        plots = folder.path() + QStringLiteral("plots");
        QDir().mkpath(plots);
        // The second dot matters: only the last extension may be cut off, so plots are called
        // run.2025 and not run.
        input = folder.file(QStringLiteral("run.2025.TXT"));
        WriteInput(input);
        TAutoDataProtocol& p = file.Protocol;
        p.SaveName = QStringLiteral("run.2025.KXD");
        // B and M ask for bitmaps and metafiles; C, S and V below ask for the CV, SD and variance
        // plots. The default is therefore six files.
        p.OutputSpecs = QStringLiteral("BM");
        p.GraphSpecs = QStringLiteral("CSV");
        p.BLocation = p.MLocation = plots;
        p.XScale = QStringLiteral("Def");
        p.YNumTicks = 5;
        p.YTickIncr = 4;
        p.YMinorTicks = 2;
        p.YNumDigits = 3;
        p.CVLabelX = p.SDLabelX = p.VarLabelX = 0.5;
        p.CVLabelY = p.SDLabelY = p.VarLabelY = 0.9;
        p.CVData = p.SDData = p.VarData = true;
        file.InputFileName = input;
        file.DataFileName = folder.file(QStringLiteral("run.2025.KXD"));
        file.Results = Source(1, 100);
        // What the run's data step puts into the quick-plot variables.
        qel::TQPSettings s = qel::DefaultQPSettings();
        s.QPTitle = QStringLiteral("Run plot");
        s.QPCVPlotTitle = s.QPSDPlotTitle = s.QPVarPlotTitle = true;
        s.QPCVLabel = s.QPSDLabel = s.QPVarLabel = QStringLiteral("n = @");
        s.QPCVPlotLabel = s.QPSDPlotLabel = s.QPVarPlotLabel = true;
        s.QPCVData = s.QPSDData = s.QPVarData = true;
        s.QPCVCI = s.QPSDCI = s.QPVarCI = true;
        s.QPAdjustRep = 1;
        s.QPDataXLabel = QStringLiteral("Concentration");
        // The plots take their titles, labels and options from this stored copy, not from the file
        // record.
        qel::WriteStoredQPSettings(s);
        hooks.Log = [this](const QString& text) { log << text; };
    }
    // The replaced checks are shared by the whole process. An empty function takes each one away
    // again, so that it cannot affect a later test or use a captured local that is gone.
    void TearDown() override
    {
        qel::SetSystemPrinterPresence({});
        qel::SetPrinterCheck({});
        qel::SetAtomicWriteFault({});
    }
    // Static, so that a table lambda without a captured object can call it.
    static void WriteInput(const QString& name)
    {
        ASSERT_TRUE(qel::WriteFileAtomically(name, QByteArrayLiteral("1\n2\n"), nullptr));
    }
    qel::TRunOutputsEnd Run() { return qel::RunFileOutputs(file, settings, hooks); }
    // Hidden files are listed too, so a temporary file left behind would spoil the comparison.
    // Sorting by name keeps the order fixed.
    QStringList PlotFiles() const { return QDir(plots).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    qeltest::ScratchFolder folder;
    QString plots, input;
    qel::TRunFileOutputs file;
    qel::TRunOutputSettings settings;
    qel::TRunOutputHooks hooks;
    QStringList log;
};

TEST_F(RunOutputsTest, ThreePlotsAsBitmapsAndMetafilesWithSuffixes)
{
    EXPECT_EQ(Run(), qel::TRunOutputsEnd::Done);
    const QString base = plots + QStringLiteral("/run.2025");
    // The log goes by output kind first and graph second: three bitmaps, then three metafiles. The
    // folder listing below is sorted by name and so mixes the two kinds.
    QStringList expected;
    for (const char* kind : { "Bitmap", "Metafile" })
        for (const auto& [name, suffix] : { std::pair { "CV(%) versus Mean", "_C" },
                 std::pair { "SD versus Mean", "_S" }, std::pair { "Variance versus Mean", "_V" } })
            expected << QString::fromLatin1(kind) + QStringLiteral(" plot of ") + QString::fromLatin1(name)
                    + QStringLiteral(" saved to file ") + base + QString::fromLatin1(suffix)
                    + (kind[0] == 'B' ? QStringLiteral(".BMP") : QStringLiteral(".EMF")) + QLatin1Char('.');
    EXPECT_EQ(log, expected);
    EXPECT_EQ(PlotFiles(),
        QStringList({ "run.2025_C.BMP", "run.2025_C.EMF", "run.2025_S.BMP", "run.2025_S.EMF",
            "run.2025_V.BMP", "run.2025_V.EMF" }));

    // Word's default size: 1650 wide, as high as the plot needs (aspect 75 % plus the axis texts).
    for (const char* s : { "_C", "_S", "_V" }) {
        SCOPED_TRACE(s);
        const QString bmp = base + QString::fromLatin1(s) + QStringLiteral(".BMP");
        EXPECT_TRUE(Read(bmp).startsWith("BM"));
        const QImage image(bmp, "BMP");
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), 1650);
        // The integer limit is 1237, the 75 % of the width that the plot takes before its axis
        // texts are added.
        EXPECT_GT(image.height(), 1650 * 3 / 4);
        EXPECT_LT(image.height(), 1650);
        KeepForViewing(bmp, QStringLiteral("run-plot") + QString::fromLatin1(s) + QStringLiteral(".BMP"));
        KeepForViewing(base + QString::fromLatin1(s) + QStringLiteral(".EMF"),
            QStringLiteral("run-plot") + QString::fromLatin1(s) + QStringLiteral(".EMF"));
        const QByteArray emf = Read(base + QString::fromLatin1(s) + QStringLiteral(".EMF"));
        // 108 bytes is the length of a full EMF header, so the fixed offsets read below lie inside
        // the data.
        ASSERT_GE(emf.size(), 108);
        EXPECT_EQ(qFromLittleEndian<quint32>(emf.constData()), 1u); // EMR_HEADER
        EXPECT_EQ(qFromLittleEndian<quint32>(emf.constData() + 40), 0x464D4520u); // " EMF"
        // The bounds include their last pixel, so a width of 1650 ends at 1649; the height is
        // compared with the bitmap's in the same way.
        EXPECT_EQ(qFromLittleEndian<qint32>(emf.constData() + 16), 1649); // right edge of the frame
        EXPECT_EQ(qFromLittleEndian<qint32>(emf.constData() + 20), image.height() - 1);
        // The header states the total size in bytes, which must match the file.
        EXPECT_EQ(qFromLittleEndian<quint32>(emf.constData() + 48), static_cast<quint32>(emf.size()));
        // An end record without a palette is 20 bytes long, so its type stands 20 bytes before the
        // end of the file.
        EXPECT_EQ(qFromLittleEndian<quint32>(emf.constData() + emf.size() - 20), 14u); // EMR_EOF
    }
    EXPECT_TRUE(QFileInfo::exists(input)); // DeleteInput is not set
}

TEST_F(RunOutputsTest, OneGraphLetterWritesOnePlotWithoutSuffix)
{
    // With a single graph no suffix is needed to keep the names apart.
    file.Protocol.GraphSpecs = QStringLiteral("C");
    file.Protocol.OutputSpecs = QStringLiteral("VB");
    // No template has this name, as the lists are empty; the plot is still drawn and no error is
    // logged.
    file.Protocol.BTemplate = QStringLiteral("A template deleted since");
    // The trailing slash must not appear twice in the logged path.
    file.Protocol.BLocation = plots + QLatin1Char('/');
    EXPECT_EQ(Run(), qel::TRunOutputsEnd::Done);
    EXPECT_EQ(PlotFiles(), QStringList { "run.2025.BMP" });
    EXPECT_EQ(
        log, QStringList { "Bitmap plot of CV(%) versus Mean saved to file " + plots + "/run.2025.BMP." });
}

TEST_F(RunOutputsTest, FailedPlotsAreLoggedAndKeepTheInputFile)
{
    file.Protocol.DeleteInput = true;
    file.Protocol.GraphSpecs = QStringLiteral("S");
    // Each row changes a fresh setup through its arrange function so that its one plot fails. The
    // file must then be reported in a single record and the input kept, although deletion is
    // requested.
    struct Row {
        const char* name;
        const char* outputs;
        std::function<void(RunOutputsTest&)> arrange;
        const char* message; // %1 the target
    } rows[] = {
        { "bitmap folder missing", "B",
            [](RunOutputsTest& t) { t.file.Protocol.BLocation = t.plots + QStringLiteral("/none"); },
            "Error:  The location specified for exporting bitmap plots does not exist." },
        { "metafile folder empty", "M", [](RunOutputsTest& t) { t.file.Protocol.MLocation.clear(); },
            "Error:  The location specified for exporting metafile plots does not exist." },
        { "target is a folder", "B",
            [](RunOutputsTest& t) { QDir().mkpath(t.plots + QStringLiteral("/run.2025.BMP")); },
            "Error:  Unable to overwrite an existing file %1." },
        { "target is the input file", "B",
            [](RunOutputsTest& t) {
                t.file.Protocol.BLocation = t.folder.path();
                t.file.Protocol.SaveName = QStringLiteral("run.2025.KXD");
                // The plot's name comes from SaveName, so an input called run.2025.BMP in the
                // output folder is exactly the plot's target. Writing it would destroy the user's
                // data.
                t.input = t.folder.file(QStringLiteral("run.2025.BMP"));
                WriteInput(t.input);
                t.file.InputFileName = t.input;
            },
            "Error:  Unable to overwrite an existing file %1." },
        { "metafile not written", "M",
            [](RunOutputsTest&) { qel::SetAtomicWriteFault([](const QString&) { return false; }); },
            "Error:  Unable to save a metafile plot of SD versus Mean to file %1." },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Undoes what the row before changed in the records. The folder named run.2025.BMP stays
        // on disk, but the rows after it write to other targets.
        SetUp();
        file.Protocol.DeleteInput = true;
        file.Protocol.GraphSpecs = QStringLiteral("S");
        file.Protocol.OutputSpecs = QString::fromLatin1(r.outputs);
        r.arrange(*this);
        const bool bitmap = file.Protocol.OutputSpecs == QLatin1String("B");
        // cleanPath drops a trailing slash, so one can be added here. An empty metafile location
        // gives /run.2025.EMF.
        const QString target = QDir::cleanPath(bitmap ? file.Protocol.BLocation : file.Protocol.MLocation)
            + (bitmap ? QStringLiteral("/run.2025.BMP") : QStringLiteral("/run.2025.EMF"));
        const QByteArray before = Read(target);
        EXPECT_EQ(Run(), qel::TRunOutputsEnd::Done);
        // Exactly one record also means that no deletion was logged.
        ASSERT_EQ(log.size(), 1);
        const QString message = QString::fromLatin1(r.message);
        // The folder messages have no place for a name, and QString::arg warns when there is none
        // to fill.
        EXPECT_EQ(log[0], message.contains(QLatin1String("%1")) ? message.arg(target) : message);
        EXPECT_TRUE(QFileInfo::exists(file.InputFileName));
        EXPECT_EQ(Read(target), before); // nothing written over it
        const QString written = QFileInfo(target).absolutePath();
        // The empty location points to the root folder, which is not the test's to judge, so only
        // folders within the scratch folder are searched.
        const QStringList left = written.startsWith(QDir::cleanPath(folder.path()))
            ? QDir(written).entryList(QDir::Files | QDir::Hidden)
            : QStringList();
        for (const QString& f : left)
            EXPECT_FALSE(f.startsWith(QLatin1Char('.'))) << f.toStdString(); // no temporary left
        TearDown();
    }
}

TEST_F(RunOutputsTest, ReplacesAnOlderPlotWhole)
{
    file.Protocol.GraphSpecs = QStringLiteral("V");
    file.Protocol.OutputSpecs = QStringLiteral("B");
    const QString target = plots + QStringLiteral("/run.2025.BMP");
    // An ordinary older file may be replaced, unlike a folder or the input file. The old bytes are
    // no image, so loading the result shows that they are gone.
    ASSERT_TRUE(qel::WriteFileAtomically(target, QByteArray(100000, 'x'), nullptr));
    EXPECT_EQ(Run(), qel::TRunOutputsEnd::Done);
    const QImage image(target, "BMP");
    EXPECT_FALSE(image.isNull());
    EXPECT_EQ(PlotFiles(), QStringList { "run.2025.BMP" });
}

TEST_F(RunOutputsTest, InputDeletedOnlyWhenAskedAndEverythingSucceeded)
{
    // The record count tells the cases apart: a plot and a deletion make 2, while either one alone
    // makes 1. VE asks for no plot, so its single record is the deletion.
    struct Row {
        const char* name;
        bool deleteInput, outputsOK;
        const char* outputs;
        bool inputThere, deleted;
        int records;
    } rows[] = {
        { "plots made", true, true, "B", true, true, 2 },
        { "no plots asked for", true, true, "VE", true, true, 1 },
        { "the data file failed before", true, false, "B", true, false, 1 },
        { "not asked", false, true, "B", true, false, 1 },
        { "gone already: reported as deleted", true, true, "VE", false, true, 1 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        file.Protocol.GraphSpecs = QStringLiteral("C");
        file.Protocol.OutputSpecs = QString::fromLatin1(r.outputs);
        file.Protocol.DeleteInput = r.deleteInput;
        // Carries in the result of the earlier data step. False prevents the deletion, but the
        // plot is still made and logged.
        file.OutputsOK = r.outputsOK;
        if (!r.inputThere)
            QFile::remove(input);
        EXPECT_EQ(Run(), qel::TRunOutputsEnd::Done);
        EXPECT_EQ(log.size(), r.records);
        if (r.deleted) {
            EXPECT_EQ(log.last(), QStringLiteral("Deleted input file ") + input + QLatin1Char('.'));
            EXPECT_FALSE(QFileInfo::exists(input));
        } else if (r.inputThere) {
            EXPECT_TRUE(QFileInfo::exists(input));
        }
        TearDown();
    }
}

TEST_F(RunOutputsTest, TooSmallADataRangeSkipsTheFile)
{
    file.Protocol.DeleteInput = true;
    // 1.0009 / 1 is below the limit of 1.001, so the whole file is skipped with one record, no
    // plot and the input kept.
    file.Results = Source(1, 1.0009);
    EXPECT_EQ(Run(), qel::TRunOutputsEnd::Skipped);
    EXPECT_EQ(log,
        QStringList { "Error:  Either Umax/Umin < 1.001 or Umax < 0.0001.  X-range is too small for a "
                      "sensible plot." });
    EXPECT_TRUE(PlotFiles().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(input));
}

TEST_F(RunOutputsTest, AbortBetweenPlotsStopsAtOnce)
{
    file.Protocol.DeleteInput = true;
    int checks = 0;
    // The first check returns false and the second true, so one plot is finished before the run
    // stops. It still has the suffix _C, since three graphs were asked for.
    hooks.Aborted = [&] { return ++checks > 1; };
    EXPECT_EQ(Run(), qel::TRunOutputsEnd::Aborted);
    EXPECT_EQ(PlotFiles(), QStringList { "run.2025_C.BMP" });
    EXPECT_EQ(log.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(input));
}

// A custom 1000 x 200 picture without computed height: the plot is narrowed until it fits and is
// centred horizontally.
TEST_F(RunOutputsTest, CustomSizeNarrowsThePlotToFitItsHeight)
{
    file.Protocol.GraphSpecs = QStringLiteral("C");
    file.Protocol.OutputSpecs = QStringLiteral("B");
    // The custom width and height apply only with the default size switched off.
    settings.DefSize = false;
    settings.Wid = 1000;
    settings.Hgt = 200;
    settings.CalcHgt = false;
    settings.Margin = 0;
    ASSERT_EQ(Run(), qel::TRunOutputsEnd::Done);
    const QImage image(plots + QStringLiteral("/run.2025.BMP"), "BMP");
    ASSERT_EQ(image.size(), QSize(1000, 200));
    KeepForViewing(plots + QStringLiteral("/run.2025.BMP"), QStringLiteral("run-plot-1000x200.BMP"));
    const QRect drawn = DrawnArea(image);
    EXPECT_LT(drawn.width(), 400); // a plot 200 high is about 250 wide
    // The drawn pixels include the axis texts, so the middle may be off by a quarter of the width,
    // about 62 pixels for a plot 250 wide.
    EXPECT_LE(std::abs(drawn.center().x() - 500), drawn.width() / 4);
}

TEST_F(RunOutputsTest, PrintsWithoutASystemPrinterFailAsNoPrinter)
{
    // With no system printer each of the two plots fails with its own record, but the global flag
    // stays true.
    qel::SetSystemPrinterPresence([] { return false; });
    file.Protocol.DeleteInput = true;
    file.Protocol.GraphSpecs = QStringLiteral("CS");
    file.Protocol.OutputSpecs = QStringLiteral("P");
    EXPECT_EQ(Run(), qel::TRunOutputsEnd::Done);
    EXPECT_EQ(log, QStringList({ "Error:  Could not find a printer.", "Error:  Could not find a printer." }));
    EXPECT_TRUE(QFileInfo::exists(input));
    EXPECT_TRUE(PrinterOK); // PDF output stays usable for interactive prints

    // A printer that the check no longer finds: later prints fail at once.
    SetUp();
    // The system reports a printer, and the check then returns 0 for it. The first failure clears
    // the flag.
    qel::SetSystemPrinterPresence([] { return true; });
    int asked = 0;
    qel::SetPrinterCheck([&] {
        ++asked;
        return 0;
    });
    file.Protocol.GraphSpecs = QStringLiteral("CS");
    file.Protocol.OutputSpecs = QStringLiteral("P");
    EXPECT_EQ(Run(), qel::TRunOutputsEnd::Done);
    EXPECT_EQ(log, QStringList({ "Error:  Could not find a printer.", "Error:  Could not find a printer." }));
    // Two plots but one check: the second plot fails on the cleared flag without asking again.
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(PrinterOK);
}

TEST_F(RunOutputsTest, PrintedPagesInBlackThenTheTemplateComesBack)
{
    // Printing goes to a PDF file, so the test needs no device. The reference to it is declared
    // later and thus ends before the printer does.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(300);
    const QString pdf = folder.file(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(pdf);
    const qel::ScopedPrinterRef scoped(printer);
    qel::SetSystemPrinterPresence([] { return true; });
    qel::SetPrinterCheck([] { return 1; });
    TGraphTemplate coloured;
    SetDefaultGraphTemplate(coloured);
    coloured.BGColor = 0xE0FFFF;
    coloured.Colors[0] = 0x0000FF;
    // Template names and texts are parallel lists, and PTemplate selects an entry by its name.
    file.TemplateNames = QStringList { QStringLiteral("Coloured") };
    file.TemplateTexts = QStringList { qel::MakeGraphTemplateText(coloured) };
    file.Protocol.PTemplate = QStringLiteral("Coloured");
    file.Protocol.GraphSpecs = QStringLiteral("C");
    file.Protocol.OutputSpecs = QStringLiteral("P");
    settings.Black = true;
    EXPECT_EQ(Run(), qel::TRunOutputsEnd::Done);
    EXPECT_EQ(log, QStringList { "Printed a plot of the variance function as CV(%) versus Mean." });
    EXPECT_TRUE(Read(pdf).startsWith("%PDF"));
    EXPECT_EQ(PrintJobKind, 7);
    // Printing in black changes the working template for the job, so its own colours must be back
    // afterwards.
    EXPECT_EQ(WorkingTemplate.BGColor, coloured.BGColor);
    EXPECT_EQ(WorkingTemplate.Colors[0], coloured.Colors[0]);
    KeepForViewing(pdf, QStringLiteral("run-plot-printed.pdf"));
}

} // namespace

namespace {

// The quick plot's CV read-out lines, left on by an interactive session, never reach a run plot.
TEST_F(RunOutputsTest, CVReadOutLinesOfTheQuickPlotAreNotDrawn)
{
    file.Protocol.GraphSpecs = QStringLiteral("C");
    file.Protocol.OutputSpecs = QStringLiteral("B");
    const QString target = plots + QStringLiteral("/run.2025.BMP");
    ASSERT_EQ(Run(), qel::TRunOutputsEnd::Done);
    // Reference bytes from a run without read-out lines. The second run writes the same target
    // again and must produce identical bytes.
    const QByteArray plain = Read(target);
    CVLineSettings.RetainOnExit = true;
    CVLineSettings.CVToMeanPage = false;
    CVLineSettings.PlotCV = true;
    CVLineSettings.MeanCVs[1] = 10;
    CVLineSettings.MeanValue = 50;
    ASSERT_EQ(Run(), qel::TRunOutputsEnd::Done);
    // Without this check two failed reads would compare equal and the test would pass.
    EXPECT_FALSE(plain.isEmpty());
    EXPECT_EQ(Read(target), plain);
}

} // namespace

namespace {

TEST_F(RunOutputsTest, AFailedPlotDoesNotStopTheNextOne)
{
    file.Protocol.DeleteInput = true;
    file.Protocol.GraphSpecs = QStringLiteral("C");
    // Only the bitmap folder is wrong. Bitmaps come first, so the metafile record proves that the
    // work went on after the failure, and that one failure is enough to keep the input.
    file.Protocol.BLocation = plots + QStringLiteral("/missing");
    EXPECT_EQ(Run(), qel::TRunOutputsEnd::Done);
    EXPECT_EQ(log,
        QStringList({ "Error:  The location specified for exporting bitmap plots does not exist.",
            "Metafile plot of CV(%) versus Mean saved to file " + plots + "/run.2025.EMF." }));
    EXPECT_TRUE(QFileInfo::exists(input));
}

TEST_F(RunOutputsTest, APrintJobThatCannotStartIsAPrintingError)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The folder does not exist, so the PDF cannot be opened and the job cannot begin. The printer
    // checks below succeed, which leaves the start of the job as the cause of the error.
    printer.setOutputFileName(folder.file(QStringLiteral("no such folder/printed.pdf")));
    const qel::ScopedPrinterRef scoped(printer);
    qel::SetSystemPrinterPresence([] { return true; });
    qel::SetPrinterCheck([] { return 1; });
    TGraphTemplate coloured;
    SetDefaultGraphTemplate(coloured);
    coloured.BGColor = 0xE0FFFF;
    file.TemplateNames = QStringList { QStringLiteral("Coloured") };
    file.TemplateTexts = QStringList { qel::MakeGraphTemplateText(coloured) };
    file.Protocol.PTemplate = QStringLiteral("Coloured");
    file.Protocol.GraphSpecs = QStringLiteral("V");
    file.Protocol.OutputSpecs = QStringLiteral("P");
    file.Protocol.DeleteInput = true;
    settings.Black = true;
    EXPECT_EQ(Run(), qel::TRunOutputsEnd::Done);
    EXPECT_EQ(
        log, QStringList { "Error:  An error occurred while printing a plot of Variance versus Mean." });
    // A failed job leaves a negative kind, where the successful print above left 7.
    EXPECT_LT(PrintJobKind, 0);
    EXPECT_EQ(WorkingTemplate.BGColor, coloured.BGColor); // back from black after the failure too
    EXPECT_TRUE(QFileInfo::exists(input));
}

// A template asking for commas draws with one and leaves the program's separator as it was.
TEST_F(RunOutputsTest, TemplateDecimalSeparatorLastsOnlyForTheDrawing)
{
    const qel::ScopedDecimalSeparator system(QLatin1Char('.'));
    TGraphTemplate comma;
    SetDefaultGraphTemplate(comma);
    // C asks for a decimal comma, while the program's separator is fixed as a point just above.
    comma.DecSep = QStringLiteral("C");
    file.TemplateNames = QStringList { QStringLiteral("Comma") };
    file.TemplateTexts = QStringList { qel::MakeGraphTemplateText(comma) };
    file.Protocol.BTemplate = QStringLiteral("Comma");
    file.Protocol.GraphSpecs = QStringLiteral("S"); // SD labels 0.5 .. 3.0
    file.Protocol.OutputSpecs = QStringLiteral("B");
    ASSERT_EQ(Run(), qel::TRunOutputsEnd::Done);
    // The separator is a program-wide setting, so a comma left behind would also change numbers
    // written elsewhere.
    EXPECT_EQ(qel::DecimalSeparator(), QLatin1Char('.'));
    KeepForViewing(plots + QStringLiteral("/run.2025.BMP"), QStringLiteral("run-plot-comma.BMP"));
}

} // namespace
