// Writes the example data, SD and regression files with the program's own writer and checks that
// they open again. With QEL_WRITE_EXAMPLES set to a folder the files are written there.
#include "datafiles/DataFiles.h"
#include "datafiles/FileState.h"
#include "datafiles/GlobalVars.h"
#include "datafiles/gui/QELDataForm.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"
#include "common/TestSupport.h"

#include <QDir>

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
    const std::vector<double> levels = LogLevels(2, 2000, 15);
    g.SetColCount(int(levels.size()) + 1);
    std::chi_squared_distribution<double> chi(9);
    NameSets(g, QStringLiteral("Level "), int(levels.size()));
    for (int s = 1; s <= int(levels.size()); ++s) {
        const double u = levels[s - 1];
        const int n = 10;
        const double sd = AssaySD(u, 0.35, 0.055) * std::sqrt(chi(rng) / (n - 1));
        g.SetCells(s, 1, QString::number(n));
        g.SetCells(s, 2, Fixed(u, 2));
        g.SetCells(s, 3, Fixed(sd, 3));
    }
    g.DataType = QStringLiteral("Ferritin ug/L");
    g.DataHeader = QStringLiteral("Ferritin between-run precision: 15 levels, 10 runs each");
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
    // The weighting functions the pairs were drawn with: V(u) = 0.09 + cv^2 u^2 for X and Y, so
    // that the weighted and Deming fits, their regions and the scaled residuals show.
    for (const auto& [which, cv] : { std::pair { 1, 0.04 }, std::pair { 2, 0.05 } }) {
        TQELRegressionParams& R = RegParams;
        (which == 1 ? R.WXModel : R.WYModel) = 8;
        (which == 1 ? R.WXB1 : R.WYB1) = 0.09;
        (which == 1 ? R.WXB2 : R.WYB2) = cv * cv;
        (which == 1 ? R.WXJ : R.WYJ) = 1;
        (which == 1 ? R.WXRepAdj : R.WYRepAdj) = 1;
        (which == 1 ? R.WXTime : R.WYTime) = 45658; // 1 January 2025
    }
    const QString path = folder + QStringLiteral("CEA_MethodComparison.KXR");
    return w.DataSave(path) ? path : QString();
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
            EXPECT_NE(RegParams.WXJ, 0);
            EXPECT_NE(RegParams.WYJ, 0);
        }
        if (g.GridType == gtData || g.GridType == gtSD) {
            // The stored widest name is as wide as the widest name of row 0.
            int widest = 0;
            for (int c = 1; c < g.ColCount(); ++c)
                widest = std::max(widest, g.TextWidth(g.Cells(c, 0), g.CellIndexStyle()));
            EXPECT_EQ(g.TextWidth(g.MaxSetName, g.CellIndexStyle()), widest) << g.MaxSetName.toStdString();
        }
    }
    EXPECT_TRUE(messages.requests.isEmpty());
}
