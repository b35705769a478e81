// Writes the example data, SD and regression files with the program's own writer and checks that
// they open again. With QEL_WRITE_EXAMPLES set to a folder the files are written there.
#include "datafiles/DataFiles.h"
#include "datafiles/FileState.h"
#include "datafiles/GlobalVars.h"
#include "datafiles/gui/QELDataForm.h"
#include "estimation/EstimationData.h"
#include "estimation/QELEstSimpleLibrary.h"
#include "estimation/QELEstSummary.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"
#include "common/ExampleFiles.h"
#include "common/TestSupport.h"

#include <QDir>

#include <atomic>
#include <cmath>
#include <random>

#include <gtest/gtest.h>

namespace {

// Concentrations spaced evenly on a log scale from Low to High.
std::vector<double> LogLevels(double low, double high, int n)
{
    std::vector<double> u;
    for (int i = 0; i < n; ++i)
        u.push_back(low * std::pow(high / low, double(i) / (n - 1)));
    return u;
}

// Immunoassay imprecision: a constant SD near the detection limit and a CV at high levels.
double AssaySD(double u, double sd0, double cv)
{
    return std::sqrt(sd0 * sd0 + (cv * u) * (cv * u));
}

QString Fixed(double x, int decimals)
{
    return qel::FormatFixed(x, decimals);
}

// Names the sets as the set-name editor does: from the last set down, keeping the widest name as
// MaxSetName, which sizes the index column of the transposed view.
void NameSets(TQELDataGrid& g, const QString& prefix, int count)
{
    int widest = -1;
    for (int s = count; s >= 1; --s) {
        const QString name = prefix + QString::number(s);
        g.SetCells(s, 0, name);
        const int w = g.TextWidth(name, g.CellIndexStyle());
        if (w > widest) {
            widest = w;
            g.MaxSetName = name;
        }
    }
}

QString WriteDataFile(const QString& folder, std::mt19937& rng)
{
    TQELData w(QStringLiteral("NewData"));
    TQELDataGrid& g = *w.QELDataGrid();
    const std::vector<double> levels = LogLevels(0.02, 80, 12);
    g.SetColCount(int(levels.size()) + 1);
    g.SetRowCount(6);
    std::normal_distribution<double> z(0, 1);
    NameSets(g, QStringLiteral("Pool "), int(levels.size()));
    for (int s = 1; s <= int(levels.size()); ++s) {
        const double u = levels[s - 1];
        for (int r = 1; r <= 5; ++r)
            g.SetCells(s, r, Fixed(std::max(0.001, u + AssaySD(u, 0.004, 0.045) * z(rng)), 3));
    }
    g.SetDecimalPlaces(3);
    g.DataType = QStringLiteral("TSH mU/L");
    g.DataHeader = QStringLiteral("TSH precision: 12 serum pools, 5 replicates each, one run");
    g.Notes = { QStringLiteral("Third-generation TSH immunoassay."),
        QStringLiteral("Pools prepared by dilution of a high patient serum pool.") };
    g.SetDataModified(true);
    qel::CountFileContents(g);
    SetGlobalVars(g);
    const QString path = folder + QStringLiteral("TSH_Precision.KXD");
    return w.DataSave(path) ? path : QString();
}

QString WriteSDFile(const QString& folder, std::mt19937& rng)
{
    TQELData w(QStringLiteral("NewSD"));
    TQELDataGrid& g = *w.QELDataGrid();
    // Four low levels below the 20 % CV crossing (36 degrees of freedom) give the low end that the
    // limit of blank needs; their own generator keeps the other levels and files as they were.
    const std::vector<double> low = { 0.4, 0.7, 1.0, 1.3 };
    const std::vector<double> levels = LogLevels(2, 2000, 15);
    const int count = int(low.size() + levels.size());
    g.SetColCount(count + 1);
    std::chi_squared_distribution<double> chi(9), lowChi(9);
    std::mt19937 lowRng(2026057);
    NameSets(g, QStringLiteral("Level "), count);
    const auto level = [&](int s, double u, std::chi_squared_distribution<double>& draw, std::mt19937& gen) {
        const int n = 10;
        const double sd = AssaySD(u, 0.35, 0.055) * std::sqrt(draw(gen) / (n - 1));
        g.SetCells(s, 1, QString::number(n));
        g.SetCells(s, 2, Fixed(u, 2));
        g.SetCells(s, 3, Fixed(sd, 3));
    };
    for (int s = 1; s <= int(low.size()); ++s)
        level(s, low[s - 1], lowChi, lowRng);
    for (int s = 1; s <= int(levels.size()); ++s)
        level(int(low.size()) + s, levels[s - 1], chi, rng);
    g.DataType = QStringLiteral("Ferritin ug/L");
    g.DataHeader = QStringLiteral("Ferritin between-run precision: 19 levels, 10 runs each");
    g.SetDataModified(true);
    qel::CountFileContents(g);
    SetGlobalVars(g);
    const QString path = folder + QStringLiteral("Ferritin_Precision.KXS");
    return w.DataSave(path) ? path : QString();
}

QString WriteRegressionFile(const QString& folder, std::mt19937& rng)
{
    TQELData w(QStringLiteral("NewReg"));
    TQELDataGrid& g = *w.QELDataGrid();
    std::lognormal_distribution<double> level(std::log(20.0), 1.2);
    std::normal_distribution<double> z(0, 1);
    const int pairs = 60;
    g.SetRowCount(pairs + 1);
    for (int i = 1; i <= pairs; ++i) {
        const double u = std::min(900.0, level(rng));
        const double x = u + AssaySD(u, 0.3, 0.04) * z(rng);
        const double y = 0.4 + 1.05 * u + AssaySD(u, 0.3, 0.05) * z(rng);
        g.SetCells(1, i, Fixed(std::max(0.05, x), 2));
        g.SetCells(2, i, Fixed(std::max(0.05, y), 2));
    }
    g.DataType = QStringLiteral("CEA ug/L");
    g.DataHeader
        = QStringLiteral("CEA method comparison: new assay (Y) against current assay (X), 60 patients");
    g.SetDataModified(true);
    qel::CountFileContents(g);
    SetGlobalVars(g);
    // The weighting functions the pairs were drawn with: V(u) = 0.09 + cv^2 u^2 for X and Y (model
    // 8, stored with J = 2 as its power of u), so that the weighted and Deming fits, their regions
    // and the scaled residuals show.
    for (const auto& [which, cv] : { std::pair { 1, 0.04 }, std::pair { 2, 0.05 } }) {
        TQELRegressionParams& R = RegParams;
        (which == 1 ? R.WXModel : R.WYModel) = 8;
        (which == 1 ? R.WXB1 : R.WYB1) = 0.09;
        (which == 1 ? R.WXB2 : R.WYB2) = cv * cv;
        (which == 1 ? R.WXJ : R.WYJ) = 2;
        (which == 1 ? R.WXRepAdj : R.WYRepAdj) = 1;
        (which == 1 ? R.WXTime : R.WYTime) = 45658; // 1 January 2025
    }
    const QString path = folder + QStringLiteral("CEA_MethodComparison.KXR");
    return w.DataSave(path) ? path : QString();
}

// The precision of one of the two CEA assays as an SD file, estimated with the mixed model
// V = B1 + B2*U^2 by the program's simple estimation; the regression weights take it by browsing.
QString WriteCeaPrecisionFile(
    const QString& folder, const QString& name, const QString& assay, double cv, std::mt19937& rng)
{
    TQELData w(QStringLiteral("NewSD"));
    TQELDataGrid& g = *w.QELDataGrid();
    const std::vector<double> levels = LogLevels(1, 600, 12);
    const int count = int(levels.size());
    const int n = 20;
    g.SetColCount(count + 1);
    NameSets(g, QStringLiteral("Level "), count);
    std::chi_squared_distribution<double> chi(n - 1);
    EstimationSets.Resize(count);
    VMin = 1e300;
    VMax = 0;
    for (int s = 1; s <= count; ++s) {
        const double u = levels[std::size_t(s - 1)];
        const QString mean = Fixed(u, 2);
        const QString sd = Fixed(AssaySD(u, 0.3, cv) * std::sqrt(chi(rng) / (n - 1)), 3);
        g.SetCells(s, 1, QString::number(n));
        g.SetCells(s, 2, mean);
        g.SetCells(s, 3, sd);
        const auto at = std::size_t(s);
        EstimationSets.SetDF[at] = n - 1;
        EstimationSets.SetMeans[at] = mean.toDouble();
        EstimationSets.SetVars[at] = sd.toDouble() * sd.toDouble();
        VMin = std::min(VMin, EstimationSets.SetVars[at]);
        VMax = std::max(VMax, EstimationSets.SetVars[at]);
    }
    EstimationSets.NSets = count;
    EstimationSets.SumR = 0;
    EstimationSets.UpdateRange();
    g.DataType = QStringLiteral("CEA ug/L");
    g.DataHeader
        = QStringLiteral("CEA between-run precision, ") + assay + QStringLiteral(": 12 levels, 20 runs each");
    g.SetDataModified(true);
    qel::CountFileContents(g);
    g.FileName = folder + name;

    TVarFunParams vf;
    InitVarFunParams(vf);
    std::atomic<int> abort { 0 }, iterations { 0 };
    qel::SimpleEngine engine(EstimationSets, vf, abort, iterations);
    engine.Choice.Model = 3;
    const QDateTime start(QDate(2025, 1, 1), QTime(9, 0));
    engine.Clock = [start] { return start; };
    engine.Summary = [&g](qel::SimpleEngine& e) { return MakeSimpleSummary(e, &g); };
    engine.EstimateSimpleVF();
    if (abort.load() != 0 || vf.SelModel != 8)
        return QString();
    CurrentVF = vf;
    g.SetVFEstimated(true);
    g.EstDate = 45658.375; // 1 January 2025, 9:00
    g.SetPropsModified(true);
    return w.DataSave(g.FileName) ? g.FileName : QString();
}

} // namespace

TEST(ExampleFiles, WrittenByTheProgramAndOpenAgain)
{
    qel::ScopedDecimalSeparator point(QLatin1Char('.'));
    qel::RecordingMessageService messages;
    qel::ScopedMessageService scoped(messages);
    qeltest::ScratchFolder scratch;
    QString folder = qEnvironmentVariable("QEL_WRITE_EXAMPLES");
    if (folder.isEmpty())
        folder = scratch.path();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QDir().mkpath(folder);
    std::mt19937 rng(20260115);
    const QStringList files
        = { WriteDataFile(folder, rng), WriteSDFile(folder, rng), WriteRegressionFile(folder, rng) };
    // The assays' own precision files draw from a generator of their own, so the files above stay.
    std::mt19937 ceaRng(2026052);
    const QStringList precision = {
        WriteCeaPrecisionFile(folder, QStringLiteral("CEA_CurrentAssay_Precision.KXS"),
            QStringLiteral("current assay (X)"), 0.04, ceaRng),
        WriteCeaPrecisionFile(folder, QStringLiteral("CEA_NewAssay_Precision.KXS"),
            QStringLiteral("new assay (Y)"), 0.05, ceaRng),
    };
    EXPECT_TRUE(messages.requests.isEmpty());
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_FALSE(path.isEmpty());
        TQELData w(QStringLiteral("OpenData"));
        w.FreeQELDataGrid();
        ASSERT_TRUE(w.DataOpen(path));
        EXPECT_FALSE(w.QELDataGrid()->DataType.isEmpty());
        const TQELDataGrid& g = *w.QELDataGrid();
        EXPECT_GE(g.NValidSets, 12);
        if (g.GridType == gtReg) {
            EXPECT_EQ(RegParams.WXModel, 8);
            EXPECT_DOUBLE_EQ(RegParams.WXB2, 0.04 * 0.04);
            EXPECT_EQ(RegParams.WYModel, 8);
            EXPECT_DOUBLE_EQ(RegParams.WYB2, 0.05 * 0.05);
            EXPECT_EQ(RegParams.WXJ, 2);
            EXPECT_EQ(RegParams.WYJ, 2);
        }
        if (g.GridType == gtData || g.GridType == gtSD) {
            // The stored widest name is as wide as the widest name of row 0.
            int widest = 0;
            for (int c = 1; c < g.ColCount(); ++c)
                widest = std::max(widest, g.TextWidth(g.Cells(c, 0), g.CellIndexStyle()));
            EXPECT_EQ(g.TextWidth(g.MaxSetName, g.CellIndexStyle()), widest) << g.MaxSetName.toStdString();
        }
    }
    for (int k = 0; k < 2; ++k) {
        const QString& path = precision[k];
        SCOPED_TRACE(path.toStdString());
        ASSERT_FALSE(path.isEmpty()) << "the estimation failed";
        TQELData w(QStringLiteral("OpenData"));
        w.FreeQELDataGrid();
        ASSERT_TRUE(w.DataOpen(path));
        const TQELDataGrid& g = *w.QELDataGrid();
        EXPECT_EQ(g.GridType, gtSD);
        EXPECT_EQ(g.DataType, QStringLiteral("CEA ug/L"));
        EXPECT_EQ(g.NValidSets, 12);
        ASSERT_TRUE(g.VFEstimated());
        TVarFunParams vf;
        ASSERT_TRUE(qel::ReadRecordBlock(g.VFEstDetails, vf));
        ASSERT_EQ(vf.SelModel, 8);
        const double b1 = vf.VFPara[1][1], b2 = vf.VFPara[1][2];
        // The estimate maximises the likelihood of the file's own SDs: the score vanishes there.
        double g1 = 0, g2 = 0, s1 = 0, s2 = 0;
        for (int s = 1; s <= 12; ++s) {
            const double df = g.Cells(s, 1).toDouble() - 1;
            const double u = g.Cells(s, 2).toDouble();
            const double sd = g.Cells(s, 3).toDouble();
            const double v = b1 + b2 * u * u;
            ASSERT_GT(v, 0);
            g1 += df * (1 / v - sd * sd / (v * v));
            g2 += df * u * u * (1 / v - sd * sd / (v * v));
            s1 += df / v;
            s2 += df * u * u / v;
        }
        EXPECT_LT(std::fabs(g1) / s1, 1e-4);
        EXPECT_LT(std::fabs(g2) / s2, 1e-4);
        // Near the imprecision the pairs were drawn with: an SD of 0.3 and a CV of 4 % or 5 %.
        EXPECT_NEAR(std::sqrt(b2), k == 0 ? 0.04 : 0.05, 0.01);
        EXPECT_NEAR(std::sqrt(std::max(0.0, b1)), 0.3, 0.15);
    }
    EXPECT_TRUE(messages.requests.isEmpty());
}

TEST(ExampleFiles, TheShippedComparisonStoresModelEightWithJTwo)
{
    qel::ScopedDecimalSeparator point(QLatin1Char('.'));
    qel::RecordingMessageService messages;
    qel::ScopedMessageService scoped(messages);
    const QString path = qeltest::ExampleFilePath(QStringLiteral("CEA_MethodComparison.KXR"));
    TQELData w(QStringLiteral("OpenData"));
    w.FreeQELDataGrid();
    ASSERT_TRUE(w.DataOpen(path)) << path.toStdString();
    for (const auto& [model, j] : { std::pair { RegParams.WXModel, RegParams.WXJ },
             std::pair { RegParams.WYModel, RegParams.WYJ } }) {
        EXPECT_EQ(model, 8);
        EXPECT_EQ(j, 2);
    }
    EXPECT_TRUE(messages.requests.isEmpty());
}
