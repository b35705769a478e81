/*
 * Checks the wording and the figures of the Bland-Altman summary: the Breusch-Pagan line, the list
 * of summary lines and the regression of differences on means. Most cases fill a TBlandAltman by
 * hand and pass it straight to a qel function, so an expected string depends on a few known
 * fields. Two cases build a pair grid and run GetQELBlandAltmanData before they look at results,
 * one of them then reading the shared BlandAltmanState. The expected summary lines open with a
 * one-digit code that is part of the string, so "195% CI" is code 1 followed by "95% CI".
 */
#include "BAFixture.h"

#include "blandaltman/BARegression.h"
#include "blandaltman/BAStatistics.h"
#include "blandaltman/BASummary.h"
#include "numeric/Distributions.h"

#include <boost/math/distributions/students_t.hpp>

using namespace batest;

namespace {

// The 17 is the pair count that the "Data:  17 X, Y" line must show. Tests that need a certain
// file name or header pass their own, since the "File:" line is built from the name without its
// directory.
qel::RegSummaryDocument Doc(const QString& name = QStringLiteral("/data/CEA.KXR"), const QString& header = {})
{
    return { name, QStringLiteral("CEA"), header, 45000.5, 45001.25, 17 };
}

// The intervals are stored as upper bounds but printed as half-widths, so the values are picked to
// give short differences: RMCIU - RM = 22.0 - 2.12 = 19.88 and RMUU - RMU = 110.5 - 78.1 = 32.4.
// InitBlandAltman has to come first, or it could overwrite the values set here.
TBlandAltman Analysed()
{
    TBlandAltman B;
    InitBlandAltman(B);
    B.RM = 2.12;
    B.RS = 38.77;
    B.RMCIU = 22.0;
    B.RMU = 78.1;
    B.RMUU = 110.5;
    B.RML = -73.86;
    B.BPRawChi = 1.5;
    B.BPRawP = 0.22067;
    return B;
}

} // namespace

TEST_F(BAStateTest, BreuschPaganTexts)
{
    // A statistic that rounds to zero forces p to 1.0 whatever p was passed: 0.000004 with 0.9
    // reads as 0.0 and 1.0. Otherwise p has four decimals, 0.22067 giving 0.2207, and 0.0001
    // itself already takes the "<" form. In the last row a large statistic loses its fraction
    // without being rounded up.
    const struct {
        double x, p;
        const char* text;
    } rows[] = {
        { 0.000004, 0.9, "Breusch-Pagan statistic = 0.0;  p = 1.0" },
        { 0, 1, "Breusch-Pagan statistic = 0.0;  p = 1.0" },
        { 1.5, 0.22067, "Breusch-Pagan statistic = 1.5;  p = 0.2207" },
        { 12.25, 0.0001, "Breusch-Pagan statistic = 12.25;  p < 0.0001" },
        { 2500000, 0, "Breusch-Pagan statistic = 2500000;  p < 0.0001" },
        { 2500000.75, 0, "Breusch-Pagan statistic = 2500000;  p < 0.0001" },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.x);
        EXPECT_EQ(qel::BABreuschPaganText(r.x, r.p), QString::fromLatin1(r.text));
    }
    // The separator changes only after the table has run, because those rows expect periods. Here
    // p follows the comma while the zero statistic keeps its period.
    qel::ScopedDecimalSeparator comma(QLatin1Char(','));
    EXPECT_EQ(qel::BABreuschPaganText(0, 1), QStringLiteral("Breusch-Pagan statistic = 0.0;  p = 1,0"));
}

TEST_F(BAStateTest, SummaryOpeningLinesAndBlocks)
{
    TBlandAltman B = Analysed();
    QStringList L = qel::BASummaryLines(Doc(QStringLiteral("/d/ABCDEFGHIJKLMNOPQRSTU.KXR")), B, true);
    // The base name has 25 characters; the first 17 are kept and three dots added, which makes 20.
    EXPECT_EQ(L[0], QStringLiteral("0File: ABCDEFGHIJKLMNOPQ..."));
    EXPECT_EQ(L[1], QStringLiteral("1Bland-Altman Analysis Summary"));
    EXPECT_TRUE(L.contains(QStringLiteral("1Data:  17 X, Y (Method B, Method A) pairs")));
    EXPECT_TRUE(L.contains(QStringLiteral("2Raw Method A - Method B Pair Differences")));
    EXPECT_TRUE(L.contains(QStringLiteral("1Mean (bias) = 2.12,  SD = 38.77,  95% CI: ±19.88")));
    EXPECT_TRUE(L.contains(QStringLiteral("1Upper 95% Agreement Limit = 78.1")));
    EXPECT_TRUE(L.contains(QStringLiteral("195% CI: ±32.4")));
    EXPECT_TRUE(L.contains(QStringLiteral("2Method A - Method B Pair Differences Normalised by Mean (%)")));
    EXPECT_EQ(L.last(), QStringLiteral("1U/100, where U is any Method A, Method B mean value of interest."));

    // Without the percentage block, and with no variance model set in B, the text stops at the end
    // of the raw block.
    L = qel::BASummaryLines(Doc(), B, false);
    EXPECT_FALSE(L.contains(QStringLiteral("2Method A - Method B Pair Differences Normalised by Mean (%)")));
    EXPECT_EQ(L.last(), QStringLiteral("1underlying measurement scale."));

    // Setting a model adds the block normalised by predicted SD. A FileName starting with "?"
    // stands for an estimated variance function instead of a file, and what follows the mark
    // selects the closing lines, so "?7" has to end with 7 groups.
    B.MModel = 6;
    B.MB1 = 4;
    B.FileName = QStringLiteral("?7");
    B.FTime = 45000.5;
    L = qel::BASummaryLines(Doc(), B, false);
    const int h = static_cast<int>(
        L.indexOf(QStringLiteral("2Method A - Method B Pair Differences Normalised by Predicted SD")));
    // indexOf gives -1 for a missing heading, and the assertion then ends the test before L[h - 3]
    // is used. The offset of 3 leaves two lines between the end of the raw block and this heading.
    ASSERT_GT(h, 0);
    EXPECT_EQ(L[h - 3], QStringLiteral("1underlying measurement scale."));
    EXPECT_TRUE(L.contains(QStringLiteral("1    Var(U) = B1")));
    EXPECT_TRUE(L.contains(QStringLiteral("1B1 = 4.0")));
    EXPECT_EQ(L.last(), QStringLiteral("1pair data pooled into 7 groups."));
    EXPECT_TRUE(L[L.size() - 2].startsWith(QStringLiteral("1Variance function auto-estimated at ")));

    B.FileName = QStringLiteral("?4");
    L = qel::BASummaryLines(Doc(), B, false);
    EXPECT_EQ(L[L.size() - 2], QStringLiteral("1Variance function auto-estimated from grouped data at"));
    B.FileName = QStringLiteral("?");
    L = qel::BASummaryLines(Doc(), B, false);
    EXPECT_EQ(
        L[L.size() - 2], QStringLiteral("1Variance function auto-estimated from raw pair differences at"));
    // A real path keeps its directory part, unlike the "File:" line, but is cut as well: of these
    // 71 characters the slash and 65 letters remain, followed by three dots.
    B.FileName = QStringLiteral("/") + QString(70, QLatin1Char('f'));
    L = qel::BASummaryLines(Doc(), B, false);
    EXPECT_EQ(L.last(), QStringLiteral("1/") + QString(65, QLatin1Char('f')) + QStringLiteral("..."));
}

TEST_F(BAStateTest, SummaryHeaderLinesAndFunctionFormulas)
{
    const QString h62(62, QLatin1Char('h'));
    QStringList L = qel::BASummaryLines(Doc(QStringLiteral("/x.KXR"), h62), Analysed(), true);
    EXPECT_TRUE(L.contains(QStringLiteral("1Header:  ") + h62));
    // Outer blanks are trimmed before printing, so the padded header must give the same line as
    // the bare one.
    L = qel::BASummaryLines(
        Doc(QStringLiteral("/x.KXR"), QStringLiteral("  ") + h62 + QStringLiteral(" ")), Analysed(), true);
    EXPECT_TRUE(L.contains(QStringLiteral("1Header:  ") + h62));

    TBlandAltman B = Analysed();
    B.FileName = QStringLiteral("/data/file.KXD");
    // MDelta matters for model 2, where -1, 0 and 1 select three different formulas. Models 2
    // (with delta 0) and 9 share one text, as do 3 and 10, so a formula alone does not identify
    // the model.
    const struct {
        int model, delta;
        const char* formula;
    } rows[] = { { 1, 0, "1    Var(U) = B1 + B2*U" }, { 2, -1, "1    Var(U) = B1*(B2 - U)**J" },
        { 2, 0, "1    Var(U) = (B1 + B2*U)**J" }, { 2, 1, "1    Var(U) = B1*(B2 + U)**J" },
        { 3, 0, "1    Var(U) = B1 + B2*(U**J)" }, { 4, 0, "1    Var(U) = B1 + B2*U + B3*(U**J)" },
        { 7, 0, "1    Var(U) = B1*(U**2)" }, { 8, 0, "1    Var(U) = B1 + B2*(U**2)" },
        { 9, 0, "1    Var(U) = (B1 + B2*U)**J" }, { 10, 0, "1    Var(U) = B1 + B2*(U**J)" } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.formula);
        B.MModel = r.model;
        B.MDelta = r.delta;
        L = qel::BASummaryLines(Doc(), B, true);
        EXPECT_TRUE(L.contains(QString::fromLatin1(r.formula)));
        EXPECT_EQ(L.last(), QStringLiteral("1/data/file.KXD"));
    }
}

TEST_F(BAStateTest, MakeBASummaryWritesTheGrid)
{
    auto g = PairGrid(PeakFlowLarge, PeakFlowMini);
    g->FileName = QStringLiteral("/data/peak.KXR");
    ASSERT_EQ(GetQELBlandAltmanData(*g), 2);
    MakeBASummary(*g);
    EXPECT_EQ(g->VFEstDetails[0], QStringLiteral("0File: peak.KXR"));
    EXPECT_TRUE(g->VFEstDetails.contains(QStringLiteral("1Data:  17 X, Y (Method B, Method A) pairs")));
}

TEST_F(BAStateTest, RegressionOfDifferencesOnMeans)
{
    // d = 2 + 0.1 u + e with e alternating: slope and SE by the textbook formulas.
    std::vector<double> u, d, x, y;
    for (int i = 1; i <= 11; ++i) {
        u.push_back(10.0 * i);
        d.push_back(2 + 0.1 * 10 * i + (i % 2 ? 1.5 : -1.5));
    }
    // Solves mean = u and y - x = d for the pair, so the analysis gets back exactly the chosen
    // values. For i = 1, u = 10 and d = 4.5 give x = 7.75 and y = 12.25.
    for (std::size_t i = 0; i < u.size(); ++i) {
        x.push_back(u[i] - d[i] / 2);
        y.push_back(u[i] + d[i] / 2);
    }
    auto g = PairGrid(x, y);
    ASSERT_EQ(GetQELBlandAltmanData(*g), 2);
    double um = 0, dm = 0;
    for (std::size_t i = 0; i < u.size(); ++i) {
        um += u[i] / 11;
        dm += d[i] / 11;
    }
    double sxx = 0, sxy = 0, syy = 0;
    for (std::size_t i = 0; i < u.size(); ++i) {
        sxx += (u[i] - um) * (u[i] - um);
        sxy += (u[i] - um) * (d[i] - dm);
        syy += (d[i] - dm) * (d[i] - dm);
    }
    // The 9 is n - 2 for 11 pairs. The alternating term is symmetric about the middle mean and
    // cancels out of sxy, so b is 0.1; se comes to about 0.0157 and t to about 6.35.
    const double b = sxy / sxx, se = std::sqrt((syy - b * sxy) / 9 / sxx);
    const auto r = qel::GetBARegSummary(BlandAltmanState, 11, 1);
    EXPECT_NEAR(r.Slope, b, 1e-9);
    EXPECT_NEAR(r.SE, se, 1e-9);
    EXPECT_NEAR(r.t, b / se, 1e-6);
    // Doubling the upper tail gives the two-sided p only because b / se is positive here; a
    // negative slope would need its absolute value.
    const double p = 2 * boost::math::cdf(boost::math::complement(boost::math::students_t(9), b / se));
    EXPECT_NEAR(r.p, p, 1e-4);
    EXPECT_TRUE(r.BARegTestLine.contains(QStringLiteral(" with 9 degrees-of-freedom ")));
    const QStringList f = r.BARegText.split(QChar(127));
    ASSERT_EQ(f.size(), 8);
    EXPECT_EQ(f[0], QStringLiteral("~"));
    EXPECT_EQ(f[1], QStringLiteral(" Regression of Differences on Means;"));
    EXPECT_EQ(f[3].size(), 19);
    EXPECT_EQ(f[7], r.BARegTestLine);

    // The percentage and normalised types use their own sums.
    BlandAltmanState.MSY = BlandAltmanState.RSY;
    BlandAltmanState.MSY2 = BlandAltmanState.RSY2;
    BlandAltmanState.MSXY = BlandAltmanState.RSXY;
    // Type 2 reads the MS sums, so with the raw sums copied into them it must return the raw
    // slope. Type 3 does not use them and gives another slope.
    EXPECT_DOUBLE_EQ(qel::GetBARegSummary(BlandAltmanState, 11, 2).Slope, r.Slope);
    EXPECT_NE(qel::GetBARegSummary(BlandAltmanState, 11, 3).Slope, r.Slope);
}

TEST_F(BAStateTest, RegressionTestLineCases)
{
    // Builds just the sums that type 1 needs, for d = a + b * u with alternating noise. They are
    // added to a default-constructed TBlandAltman, so its sums have to start at zero.
    auto sums = [](double a, double b, double noise) {
        TBlandAltman B;
        for (int i = 1; i <= 11; ++i) {
            const double u = i, d = a + b * u + (i % 2 ? noise : -noise);
            B.SX += u;
            B.SX2 += u * u;
            B.RSY += d;
            B.RSY2 += d * d;
            B.RSXY += u * d;
        }
        return B;
    };
    // On a line: SE 0.
    auto r = qel::GetBARegSummary(sums(1, 0.5, 0), 11, 1);
    EXPECT_EQ(r.SE, 0);
    EXPECT_EQ(r.BARegTestLine, QStringLiteral(" Student's-t > 99 with 9 degrees-of-freedom (p < 0.001)."));
    // Zero slope with scatter: differences symmetric about the middle mean.
    TBlandAltman flat;
    // The values mirror each other around i = 6, and being integers they cancel exactly: the sum
    // of u * d is 12, and 66 * 2 / 11 is also 12. That is why the slope can be compared with 0
    // without a tolerance.
    const double dd[] = { 1, -1, 1, -1, 1, 0, 1, -1, 1, -1, 1 };
    for (int i = 1; i <= 11; ++i) {
        const double u = i, d = dd[i - 1];
        flat.SX += u;
        flat.SX2 += u * u;
        flat.RSY += d;
        flat.RSY2 += d * d;
        flat.RSXY += u * d;
    }
    r = qel::GetBARegSummary(flat, 11, 1);
    EXPECT_EQ(r.Slope, 0);
    EXPECT_EQ(r.BARegTestLine, QStringLiteral(" Student's-t = 0.0 with 9 degrees-of-freedom (p = 1.0)."));
    // |b / SE| of 50 exactly: noise chosen for SE = b / 50.
    TBlandAltman B = sums(0, 1, 1);
    const auto first = qel::GetBARegSummary(B, 11, 1);
    // The noise leaves the slope at 1 and SE grows in proportion to it, so noise of t / 50 turns t
    // into 50. With noise 1, t is about 9.53, which gives a scale of about 0.19.
    const double scale = first.t / 50;
    B = sums(0, 1, scale);
    r = qel::GetBARegSummary(B, 11, 1);
    EXPECT_NEAR(r.t, 50, 1e-6);
    // The true tail probability at t = 50 is far smaller; the reported p stops at 0.0001, while
    // the text line uses its own limit of 0.001.
    EXPECT_EQ(r.p, 0.0001);
    EXPECT_TRUE(r.BARegTestLine.startsWith(QStringLiteral(" Student's-t = 50")));
    EXPECT_TRUE(r.BARegTestLine.endsWith(QStringLiteral(" with 9 degrees-of-freedom (p < 0.001).")));
}
