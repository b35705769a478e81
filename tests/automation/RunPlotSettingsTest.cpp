/*
 * Checks how an automation protocol is turned into plots: the kind of axis, the graph settings,
 * the list of plots with their file names and picture sizes, the export template and the final
 * geometry. Most tests walk a table of rows through one function and compare its result with the
 * row's last fields. The geometry tests build a synthetic data source, derive the axes from a
 * protocol and hand both to a geometry object, which must be set up for a plot type and given its
 * height before its layout is read. A fixed-pitch text measure keeps those layouts independent of
 * installed fonts.
 */
#include "automation/RunPlotSettings.h"
#include "common/TestSupport.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramState.h"
#include "settings/ProcGlobals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Text measures of a fixed-pitch font: 10 units a character (7 for exponents).
class FixedMeasure : public qel::GraphTextMeasure {
public:
    // Depends only on the font and the number of characters, so "100.0" is 5 x 10 = 50 units wide,
    // or 35 as an exponent.
    int TextWidth(qel::GraphFont f, const QString& t) const override
    {
        return (f == qel::GraphFont::TickExponent ? 7 : 10) * static_cast<int>(t.size());
    }
    // The text itself is ignored: an empty string is as high as a long one.
    int TextHeight(qel::GraphFont f, const QString&) const override
    {
        return f == qel::GraphFont::TickExponent ? 15 : f == qel::GraphFont::Title ? 30 : 20;
    }
    int InternalLeading(qel::GraphFont) const override { return 4; }
};

// V = B1 + B2 u^2 (model 8).
TVarFunParams Model8(double b1, double b2)
{
    TVarFunParams vf;
    // Selected and default model are set alike, so code reading either one gets model 8.
    vf.SelModel = vf.DefModel = 8;
    // Parameters are counted from 1, as are the sets below; row 1 holds the values the tests use.
    vf.VFPara[1][1] = b1;
    vf.VFPara[1][2] = b2;
    return vf;
}

// Ten sets with means lo .. hi (evenly spaced) and the variances of VF.
qel::QuickPlotSource Source(double lo, double hi, const TVarFunParams& vf)
{
    qel::QuickPlotSource d;
    d.VF = vf;
    d.NSets = 10;
    // Eleven elements for ten sets, because sets are numbered from 1 and element 0 stays an unused
    // zero.
    d.SetMeans.assign(11, 0);
    d.SetVars.assign(11, 0);
    for (int i = 1; i <= 10; ++i) {
        // Nine steps between ten sets: lo = 0 and hi = 90 give 0, 10, 20 .. 90, with both ends
        // hit.
        const double u = lo + (hi - lo) * (i - 1) / 9;
        d.SetMeans[i] = u;
        d.SetVars[i] = vf.VFPara[1][1] + vf.VFPara[1][2] * u * u;
    }
    d.UMin = lo;
    d.UMax = hi;
    // The smallest positive mean. When lo is 0 the first mean cannot serve, so the second is
    // taken, 10 for the range 0 .. 90. A negative lo could leave the second mean negative too, so
    // callers pass lo >= 0.
    d.ValueLimit = lo > 0 ? lo : d.SetMeans[2];
    d.MeansReachZero = lo <= 0;
    // First and last variance are the extremes only while the variance grows with the mean, which
    // needs b2 >= 0 and 0 <= lo <= hi.
    d.VMin = d.SetVars[1];
    d.VMax = d.SetVars[10];
    d.MinPredVar = d.VMin;
    d.SumR = 40;
    return d;
}

// A protocol whose Y axis has 5 intervals of 4 x 10^0, hence a top of 20, on a linear X axis.
// Tests change single fields of the returned copy, and several expected values below rest on this
// 20.
TAutoDataProtocol CVProtocol()
{
    TAutoDataProtocol p;
    p.YNumTicks = 5;
    p.YTickIncr = 4;
    p.YTickScale = 0;
    p.YMinorTicks = 2;
    p.YNumDigits = 3;
    p.YDecPlaces = 0;
    p.XScale = QStringLiteral("Lin");
    return p;
}

// Gives each test fresh program state, a template with known line and tick sizes, and default plot
// settings in s, which a test may change freely.
class RunPlotSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first so that the template values assigned below are the ones the test
        // runs with.
        qel::ResetProgramState();
        SetDefaultGraphTemplate(WorkingTemplate);
        WorkingTemplate.Aspect = 75;
        WorkingTemplate.MajorLen = 5;
        WorkingTemplate.MinorLen = 3;
        WorkingTemplate.LineWid = 4;
        s = qel::DefaultQPSettings();
    }
    qel::TQPSettings s;
    FixedMeasure m;
};

// "Lin" and the other words decide without regard to the range; "Def" goes by UMax / UMin and
// stays linear up to and including 100. 0 / 0 and a NaN mean give a NaN ratio, which counts as
// linear, while 5 / 0 is infinite and gives a logarithmic axis.
TEST_F(RunPlotSettingsTest, ConcentrationAxisKindFollowsXScaleAndTheDataRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* name;
        const char* xscale;
        double umin, umax;
        bool linear;
    } rows[] = {
        { "Lin over six decades", "Lin", 1, 1e6, true },
        { "Log over a factor 2", "Log", 1, 2, false },
        { "Def at ratio exactly 100", "Def", 1, 100, true },
        { "Def at ratio 100.1", "Def", 1, 100.1, false },
        { "Def at ratio 100 of small values", "Def", 0.5, 50, true },
        { "Def when the ratio is not a number", "Def", 0, 0, true },
        { "Def with UMin 0 (infinite ratio)", "Def", 0, 5, false },
        { "Def with a NaN mean", "Def", nan, 5, true },
        { "unknown word", "Other", 1, 2, false },
    };
    for (const Row& r : rows) {
        // Adds the row's name to a failure message, since the assertion line is the same for the
        // whole table.
        SCOPED_TRACE(r.name);
        EXPECT_EQ(qel::RunPlotLinearX(QString::fromLatin1(r.xscale), r.umin, r.umax), r.linear);
    }
}

// The top of the CV axis is number of intervals x increment x 10^scale. It becomes 0, which
// switches decade trimming off, only if the protocol's own X axis is requested, the axis is
// logarithmic and the X values fit such an axis. A start of 0 with an increment of 10 does not
// fit, so that row keeps 20.
TEST_F(RunPlotSettingsTest, UserGraphSettingsSetsAxesTopOfCVAxisAndSymbolSizes)
{
    const qel::QuickPlotSource d = Source(1, 1000, Model8(1, 0.0004));
    struct Row {
        const char* name;
        const char* xscale;
        bool cvUserX;
        int xMinValue, xTickIncr;
        int cvMax;
    } rows[] = {
        // 5 intervals of 4 x 10^0 per cent.
        { "linear axis", "Lin", false, 0, 0, 20 },
        { "protocol X on a linear axis keeps the top", "Lin", true, 0, 10, 20 },
        { "protocol X on a log axis: no decades trimmed", "Log", true, 1, 0, 0 },
        { "protocol X not fitting a log axis is not used", "Log", true, 0, 10, 20 },
        { "automatic log axis", "Log", false, 1, 0, 20 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TAutoDataProtocol p = CVProtocol();
        p.XScale = QString::fromLatin1(r.xscale);
        p.CVUserX = r.cvUserX;
        p.XNumTicks = 3;
        p.XMinValue = r.xMinValue;
        p.XTickIncr = r.xTickIncr;
        // A new copy for each row, so that a setting written by one row cannot satisfy the next.
        qel::TQPSettings q = s;
        qel::UserGraphSettings(p, d, 7, q);
        EXPECT_EQ(q.QPCVMax, r.cvMax);
        EXPECT_EQ(q.QPLinear, p.XScale == QLatin1String("Lin"));
        EXPECT_EQ(q.QPDataStyle, 7);
    }

    TAutoDataProtocol p = CVProtocol();
    p.LogVar = true;
    p.CVData = true; // size 0: by the number of sets, 11 for 6 to 10 sets
    p.CVDataSize = 0;
    p.SDData = true;
    p.SDDataSize = 5;
    p.VarData = false; // flag off: the size is not changed
    p.VarDataSize = 9;
    p.YTickIncr = 25;
    p.YTickScale = -1; // 5 x 25 x 10^-1 = 12.5 rounds to 12 (half to even)
    qel::TQPSettings q = s;
    // Differs from the protocol's 9, so the check for 3 below shows that the size was left alone,
    // not overwritten.
    q.QPVarDataSize = 3;
    qel::UserGraphSettings(p, d, 1, q);
    EXPECT_FALSE(q.QPVarLinear);
    EXPECT_EQ(q.QPCVDataSize, 11);
    EXPECT_EQ(q.QPSDDataSize, 5);
    EXPECT_EQ(q.QPVarDataSize, 3);
    EXPECT_EQ(q.QPCVMax, 12);
    EXPECT_EQ(q.QPVarCIStyle, 1);
    EXPECT_EQ(q.QPSDCIStyle, 1);
    EXPECT_EQ(q.QPCVCIStyle, 0);
}

// Plots are ordered by output first (B, M, then P) and within an output by graph (C, S, V),
// whatever the order of the letters in the protocol. "VC" with "MB" therefore starts with B3_C.
// The multi flag concerns files: two graphs that are only printed leave it false, and so does one
// graph sent to several outputs.
TEST_F(RunPlotSettingsTest, PlotListOrderNamesAndSuffixes)
{
    struct Row {
        const char* name;
        const char* graphs;
        const char* outputs;
        bool multi;
        const char* expected; // output letter, plot type, suffix per plot
    } rows[] = {
        { "one CV bitmap", "C", "B", false, "B3_C" },
        { "all three as bitmaps and metafiles", "CSV", "BM", true, "B3_C B2_S B1_V M3_C M2_S M1_V" },
        { "letters in any order", "VC", "MB", true, "B3_C B1_V M3_C M1_V" },
        { "two prints only", "CS", "P", false, "P3_C P2_S" },
        { "prints after files", "S", "PEB", false, "B2_S P2_S" },
        { "no graph letter", "", "BMP", false, "" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TAutoDataProtocol p;
        p.GraphSpecs = QString::fromLatin1(r.graphs);
        p.OutputSpecs = QString::fromLatin1(r.outputs);
        EXPECT_EQ(qel::RunMultiGraph(p), r.multi);
        QStringList got;
        for (const qel::TRunPlot& plot : qel::RunPlotList(p))
            got << plot.Output + QString::number(plot.PlotType) + plot.Suffix;
        EXPECT_EQ(got.join(QLatin1Char(' ')), QString::fromLatin1(r.expected));
    }
    TAutoDataProtocol p;
    p.GraphSpecs = QStringLiteral("CSV");
    p.OutputSpecs = QStringLiteral("P");
    const std::vector<qel::TRunPlot> plots = qel::RunPlotList(p);
    // Stops the test here on a wrong count, since the lines below index the list.
    ASSERT_EQ(plots.size(), 3u);
    EXPECT_EQ(plots[0].Name, QStringLiteral("CV(%) versus Mean"));
    EXPECT_EQ(plots[1].Name, QStringLiteral("SD versus Mean"));
    EXPECT_EQ(plots[2].Name, QStringLiteral("Variance versus Mean"));
    // Neither V nor E among the outputs draws a graph, so the step is skipped although three
    // graphs are named.
    EXPECT_FALSE(qel::RunGraphStepWanted([] {
        TAutoDataProtocol q;
        q.OutputSpecs = QStringLiteral("VE");
        q.GraphSpecs = QStringLiteral("CSV");
        return q;
    }()));
}

// Only the last extension is removed: "run.2025.KXD" becomes "run.2025", and the dot inside the
// name survives. The dot is looked for in the name alone, otherwise "/o.ut/" with "data" would be
// cut inside the folder. The suffix is passed in each row but used only when multi is true.
TEST_F(RunPlotSettingsTest, PlotFileNamesKeepTheirSuffixes)
{
    struct Row {
        const char* name;
        const char* folder;
        const char* save;
        bool multi;
        const char* expected;
    } rows[] = {
        { "suffix before the extension", "/out/", "run.2025.KXD", true, "/out/run.2025_C.BMP" },
        { "single plot replaces the extension", "/out/", "run.2025.KXD", false, "/out/run.2025.BMP" },
        { "separator appended", "/out", "data.KXS", false, "/out/data.BMP" },
        { "name without extension", "/out/", "data", true, "/out/data_C.BMP" },
        { "dot only in the folder", "/o.ut/", "data", false, "/o.ut/data.BMP" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(qel::RunPlotFileName(QString::fromLatin1(r.folder), QString::fromLatin1(r.save),
                      QStringLiteral("_C"), r.multi, QStringLiteral(".BMP")),
            QString::fromLatin1(r.expected));
    }
}

// With the default size, the destination and the landscape flag (Show) decide the picture, and the
// stored size and margin are ignored. Without it the stored values are taken. The shading offset
// is 2 only for a landscape PowerPoint bitmap, a custom size included, and 8 in the other rows.
TEST_F(RunPlotSettingsTest, PictureSizeByDestination)
{
    struct Row {
        const char* name;
        int dest;
        bool defSize, show, bitmap;
        int wid, hgt;
        bool calc;
        int margin, shading;
    } rows[] = {
        { "Word default", 1, true, false, true, 1650, 1650, true, 0, 8 },
        { "Word default, landscape flag ignored", 1, true, true, true, 1650, 1650, true, 0, 8 },
        { "PowerPoint landscape bitmap", 2, true, true, true, 1920, 1440, false, 6, 2 },
        { "PowerPoint landscape metafile", 2, true, true, false, 1920, 1440, false, 6, 8 },
        { "PowerPoint portrait bitmap", 2, true, false, true, 1440, 1920, false, 6, 8 },
        { "Other landscape bitmap", 3, true, true, true, 1920, 1440, false, 6, 8 },
        { "custom size", 2, false, true, true, 1000, 200, false, 3, 2 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        qel::TRunOutputSettings st;
        st.Dest = r.dest;
        st.DefSize = r.defSize;
        st.Show = r.show;
        // Width, height and margin differ from the defaults of each destination, so a default row
        // fails if a stored value slips through.
        st.Wid = 1000;
        st.Hgt = 200;
        st.CalcHgt = false;
        st.Margin = 3;
        const qel::TRunPictureSize p = qel::RunPictureSize(st, r.bitmap);
        EXPECT_EQ(p.Wid, r.wid);
        EXPECT_EQ(p.Hgt, r.hgt);
        EXPECT_EQ(p.CalcHgt, r.calc);
        EXPECT_EQ(p.Margin, r.margin);
        EXPECT_EQ(p.ShadingOffset, r.shading);
    }
}

// A range is too small when UMax / ValueLimit is below 1.001 or UMax is below 0.0001; a value
// exactly on either limit is still plotted. The row 0.00001 .. 0.00009 has a ratio of 9, so there
// UMax alone decides. With no positive mean both values are 0 and there is nothing to plot.
TEST_F(RunPlotSettingsTest, DataRangeTooSmallForAPlot)
{
    struct Row {
        const char* name;
        double valueLimit, umax;
        bool small;
    } rows[] = {
        { "ratio 1.0009", 1, 1.0009, true },
        { "ratio exactly 1.001", 1000, 1001, false },
        { "UMax below 0.0001", 0.00001, 0.00009, true },
        { "UMax at 0.0001", 0.00001, 0.0001, false },
        { "no positive mean", 0, 0, true },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        qel::QuickPlotSource d;
        d.ValueLimit = r.valueLimit;
        d.UMax = r.umax;
        EXPECT_EQ(qel::RunPlotRangeTooSmall(d), r.small);
    }
}

TEST_F(RunPlotSettingsTest, ExportTemplateByNameWithTheDefaultForAMissingOne)
{
    TGraphTemplate stored;
    SetDefaultGraphTemplate(stored);
    stored.Colors[0] = 0x0000FF;
    stored.DecSep = QStringLiteral("C");
    TGraphTemplate def;
    SetDefaultGraphTemplate(def);
    const QStringList names { QStringLiteral("Red curve") };
    // Names and texts are parallel lists: the text at a name's position is the stored form of that
    // template.
    const QStringList texts { qel::MakeGraphTemplateText(stored) };

    TGraphTemplate t;
    TColor colour = 0;
    QChar sep;
    qel::GetExportTemplate(names, texts, QStringLiteral("Red curve"), t, colour, sep);
    EXPECT_EQ(colour, 0x0000FF);
    EXPECT_EQ(sep, QLatin1Char(','));
    // t, colour and sep still hold the red template here, so the checks show that a missing name
    // overwrites them with the defaults.
    qel::GetExportTemplate(names, texts, QStringLiteral("Deleted one"), t, colour, sep);
    EXPECT_EQ(t, def);
    EXPECT_EQ(colour, def.Colors[0]);

    struct Row {
        const char* decSep;
        QChar system, expected;
    } rows[] = {
        { "S", QLatin1Char(','), QLatin1Char(',') },
        { "S", QLatin1Char('.'), QLatin1Char('.') },
        { "P", QLatin1Char(','), QLatin1Char('.') },
        { "C", QLatin1Char('.'), QLatin1Char(',') },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.decSep);
        // Sets the system separator for this round only. The "P" and "C" rows use the opposite
        // system character, which shows that just "S" follows the system.
        const qel::ScopedDecimalSeparator scoped(r.system);
        stored.DecSep = QString::fromLatin1(r.decSep);
        qel::GetExportTemplate(names, { qel::MakeGraphTemplateText(stored) }, names[0], t, colour, sep);
        EXPECT_EQ(sep, r.expected);
    }
}

// The background is set to white rather than left as it was: it starts as 0x00FFFF here. The curve
// colours and the title turn black.
TEST_F(RunPlotSettingsTest, BlackTemplateKeepsAWhiteBackground)
{
    TGraphTemplate t;
    SetDefaultGraphTemplate(t);
    t.BGColor = 0x00FFFF;
    t.Colors[5] = 0x00FF00;
    t.TitleColor = 0xFF0000;
    qel::MakeTemplateBlack(t);
    EXPECT_EQ(t.BGColor, qel::clWhite);
    EXPECT_EQ(t.TitleColor, qel::clBlack);
    for (const TColor c : t.Colors)
        EXPECT_EQ(c, qel::clBlack);
}

// CV plot with the protocol's X axis 0 .. 100 in 5 intervals: ticks at 20 .. 100 from the origin,
// labels in the protocol's format, no decade trimming, and the Y axis of the protocol.
TEST_F(RunPlotSettingsTest, CVPlotTakesTheProtocolAxes)
{
    const qel::QuickPlotSource d = Source(2, 90, Model8(0.04, 0.0009));
    TAutoDataProtocol p = CVProtocol();
    p.CVUserX = true;
    p.XMinValue = 0;
    p.XMinScale = 0;
    p.XNumTicks = 5;
    // Increment 2 x 10^1 = 20, and 5 of them from 0 reach 100.
    p.XTickIncr = 2;
    p.XTickScale = 1;
    p.XMinorTicks = 2;
    p.XNumDigits = 5;
    p.XDecPlaces = 1;
    s.QPLinear = true;
    const qel::TRunPlotAxes axes = qel::RunPlotAxes(p);
    qel::QuickPlotGeometry g(s, d, WorkingTemplate);
    qel::SetupRunPlotGeometry(g, p, 3, axes);
    g.GetGraphHeight(m, 100, 0, 700);
    g.SetAxisScales();
    EXPECT_DOUBLE_EQ(g.L.XMin, 0);
    EXPECT_DOUBLE_EQ(g.L.XMax, 100);
    EXPECT_EQ(g.L.XGap, 0);
    // The plot width is a whole multiple of the 5 intervals, so each tick falls on a whole unit.
    EXPECT_EQ(g.L.PlotWid % 5, 0);
    EXPECT_EQ(g.XLabelText(1), QStringLiteral("20.0"));
    EXPECT_EQ(g.XLabelText(5), QStringLiteral("100.0"));
    EXPECT_DOUBLE_EQ(g.L.YMax, 20); // 5 x 4 per cent
    EXPECT_EQ(g.L.YAxis.MinorTicks, 2);
    EXPECT_EQ(g.YLabelText(2), QStringLiteral("8"));

    // The SD plot of the same protocol keeps the automatic X axis.
    qel::SetupRunPlotGeometry(g, p, 2, axes);
    // The protocol's X axis belongs to the CV plot (type 3); setting the same object up for type 2
    // must drop what the earlier setup left.
    EXPECT_EQ(g.UserXAxis, nullptr);

    // A logarithmic protocol axis of 10^-1 .. 10^3 keeps its low decade even where the CV there
    // lies above the axis top.
    TAutoDataProtocol lp = p;
    lp.XMinValue = 1;
    lp.XMinScale = -1;
    lp.XNumTicks = 4;
    lp.XTickIncr = 0;
    lp.XTickScale = 0;
    // s is changed only after the last use of g, and again below only after that of lg, so it does
    // not matter here whether a geometry copies its settings.
    s.QPLinear = false;
    // The value UserGraphSettings gives for a protocol X axis on a log scale. At u = 0.1 the CV is
    // about 1000 %, so any trimming would remove that decade.
    s.QPCVMax = 0;
    const qel::QuickPlotSource wide = Source(0.1, 900, Model8(1, 0.0009));
    const qel::TRunPlotAxes logAxes = qel::RunPlotAxes(lp);
    qel::QuickPlotGeometry lg(s, wide, WorkingTemplate);
    qel::SetupRunPlotGeometry(lg, lp, 3, logAxes);
    lg.GetGraphHeight(m, 100, 0, 700);
    EXPECT_DOUBLE_EQ(lg.L.XMin, 0.1);
    EXPECT_DOUBLE_EQ(lg.L.XMax, 1000);
    EXPECT_TRUE(lg.L.XLog);
    EXPECT_GT(lg.L.XGap, 0);
    // Without the protocol axis the automatic axis drops the decade 0.1 .. 1, whose CV (100 x
    // sqrt(1 + 0.0009 u^2) / u, over 100 % below u = 1) lies above a 20 % top.
    s.QPCVMax = 20;
    // logAxes was made with the flag set and is reused; clearing it in the protocol passed to the
    // setup is enough to return to the automatic axis. The CV falls to 20 % near u = 5, so the
    // decade 1 .. 10 still holds part of the curve.
    lp.CVUserX = false;
    qel::QuickPlotGeometry ag(s, wide, WorkingTemplate);
    qel::SetupRunPlotGeometry(ag, lp, 3, logAxes);
    ag.GetGraphHeight(m, 100, 0, 700);
    EXPECT_GT(ag.L.XMin, 0.1);
}

// With means reaching zero a CV curve starts at the smallest positive mean, but never left of the
// plot's corner when the protocol's axis starts further right.
TEST_F(RunPlotSettingsTest, CVCurveStartsAtTheLaterOfCornerAndSmallestPositiveMean)
{
    const qel::QuickPlotSource d = Source(0, 90, Model8(0.04, 0.0009)); // positive means from 10
    TAutoDataProtocol p = CVProtocol();
    s.QPLinear = true;
    s.QPCVCI = false;
    struct Row {
        const char* name;
        bool user;
        int start; // protocol axis start (intervals of 20)
    } rows[] = { { "automatic axis from zero", false, 0 }, { "protocol axis from 40", true, 40 } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        p.CVUserX = r.user;
        p.XMinValue = r.start;
        p.XNumTicks = 3;
        p.XTickIncr = 2;
        p.XTickScale = 1;
        const qel::TRunPlotAxes axes = qel::RunPlotAxes(p);
        qel::QuickPlotGeometry g(s, d, WorkingTemplate);
        qel::SetupRunPlotGeometry(g, p, 3, axes);
        g.GetGraphHeight(m, 100, 0, 700);
        // The scales must be set before the curve is computed and before the corner is worked out
        // below, which divides by XScale.
        g.SetAxisScales();
        g.GetVFParams(1);
        // Guards the call of front() below against an empty curve.
        ASSERT_GT(g.L.NCurvePts, 1);
        // The gap is a length on the plot; dividing it by the scale turns it into axis units,
        // giving the value at the plot's left corner.
        const double corner = g.L.XMin - g.L.XGap / g.L.XScale;
        EXPECT_DOUBLE_EQ(g.L.CurveXLo, std::max(corner, 10.0));
        EXPECT_DOUBLE_EQ(g.L.CurveU.front(), g.L.CurveXLo);
    }
}

// The label's centre sits at the protocol's fractions of the axis lengths, kept inside the plot.
TEST_F(RunPlotSettingsTest, LabelCentredAtProtocolFractions)
{
    const qel::QuickPlotSource d = Source(1, 90, Model8(0.04, 0.0009));
    TAutoDataProtocol p = CVProtocol();
    p.VarLabelX = 0.5;
    p.VarLabelY = 0.9;
    // Fractions outside 0 .. 1 test the limits: 1.2 pushes the label against the right end and
    // -0.3 against position 0.
    p.SDLabelX = 1.2;
    p.SDLabelY = -0.3;
    s.QPLinear = true;
    const qel::TRunPlotAxes axes = qel::RunPlotAxes(p);
    qel::QuickPlotGeometry g(s, d, WorkingTemplate);
    qel::SetupRunPlotGeometry(g, p, 1, axes);
    g.GetGraphHeight(m, 100, 0, 700);
    const int W = 120, H = 20;
    const int XLen = g.L.PlotWid, YLen = g.L.PlotHgt;
    qel::QuickPlotLabelPlace place = g.PlaceGraphLabel(W, H);
    EXPECT_EQ(place.LX, static_cast<int>(Round(XLen * 0.5)) - W / 2);
    // Half the label's height is subtracted to centre it. For a plot height of 400 this gives 360
    // - 10 = 350, under the limit of 380; the limit takes over once the plot is lower than 100.
    EXPECT_EQ(place.LY, std::min(YLen - H, static_cast<int>(Round(YLen * 0.9)) - H / 2));
    qel::SetupRunPlotGeometry(g, p, 2, axes);
    // The layout is computed again after the change of plot type, and the lengths are read afresh
    // from g.L because XLen and YLen belong to the first plot.
    g.GetGraphHeight(m, 100, 0, 700);
    place = g.PlaceGraphLabel(W, H);
    EXPECT_EQ(place.LX, g.L.PlotWid - W);
    EXPECT_EQ(place.LY, 0);
    // Wider than the plot: the width is the axis length, at the left.
    place = g.PlaceGraphLabel(5000, H);
    EXPECT_EQ(place.W, g.L.PlotWid);
    EXPECT_EQ(place.LX, 0);
}

} // namespace
