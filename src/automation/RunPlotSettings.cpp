/*
 * Turns the automation protocol and the stored output settings into what one file's plots need:
 * which plots to make, their file names, picture sizes, axes and graph template. Nothing is drawn
 * here. Letters in OutputSpecs and GraphSpecs choose the plots, and RunPlotList pairs them.
 * UserGraphSettings fixes the scale of the concentration axis, which SetupRunPlotGeometry then
 * reads from the geometry's settings, so the settings have to be in place first.
 */
#include "automation/RunPlotSettings.h"

#include "numeric/NumberFormat.h"
#include "numeric/SmallRoutines.h"
#include "platform/FormatSettings.h"
#include "settings/ProgramDefaults.h"

#include <QFileInfo>

#include <cmath>

namespace qel {

namespace {

bool HasAny(const QString& text, const char* letters)
{
    for (const char* c = letters; *c; ++c)
        if (text.contains(QLatin1Char(*c)))
            return true;
    return false;
}

struct GraphLetter {
    char Letter;
    int PlotType;
    const char* Name;
    const char* Suffix;
};
// The order of this table is the order of the plots within each output in RunPlotList.
constexpr GraphLetter GraphLetters[] = {
    { 'C', 3, "CV(%) versus Mean", "_C" },
    { 'S', 2, "SD versus Mean", "_S" },
    { 'V', 1, "Variance versus Mean", "_V" },
};

QString WithoutExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const qsizetype sep = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    // A dot counts only after the last separator, so the dot in "a.b/c" is kept. With neither
    // present both positions are -1 and the name comes back whole.
    return dot > sep ? name.left(dot) : name;
}

} // namespace

TRunOutputSettings ReadRunOutputSettings(const QString& Folder)
{
    TRunOutputSettings s;
    // When the read fails, the same fields are all handed to the defaults routine.
    if (!ReadOutputSettings(Folder, s.Vert, s.Horiz, s.Black, s.ID, s.Std, s.BMP, s.Show, s.DefSize,
            s.CalcHgt, s.Size, s.Dest, s.Wid, s.Hgt, s.Margin))
        SetOutputSettingsDefaults(s.Vert, s.Horiz, s.Black, s.ID, s.Std, s.BMP, s.Show, s.DefSize, s.CalcHgt,
            s.Size, s.Dest, s.Wid, s.Hgt, s.Margin);
    return s;
}

bool RunGraphStepWanted(const TAutoDataProtocol& P)
{
    return HasAny(P.OutputSpecs, "BMP") && HasAny(P.GraphSpecs, "CSV");
}

bool RunPlotRangeTooSmall(const QuickPlotSource& D)
{
    // The first test is negated so that a ratio that is not a number also counts as too small. A
    // UMax of 10 with a ValueLimit of 9.995 gives about 1.0005 and is refused.
    return !(D.UMax / D.ValueLimit >= 1.001) || D.UMax < 0.0001;
}

bool RunMultiGraph(const TAutoDataProtocol& P)
{
    // Prints have no file name to keep apart, so "P" alone does not ask for suffixes.
    return P.GraphSpecs.size() >= 2 && HasAny(P.OutputSpecs, "BM");
}

std::vector<TRunPlot> RunPlotList(const TAutoDataProtocol& P)
{
    std::vector<TRunPlot> plots;
    // The order comes from this list and the table, not from the protocol's text: OutputSpecs "PB"
    // with GraphSpecs "VC" gives bitmap CV, bitmap variance, print CV, print variance.
    for (const char out : { 'B', 'M', 'P' }) {
        if (!P.OutputSpecs.contains(QLatin1Char(out)))
            continue;
        for (const GraphLetter& g : GraphLetters)
            if (P.GraphSpecs.contains(QLatin1Char(g.Letter)))
                plots.push_back({ QLatin1Char(out), g.PlotType, QString::fromLatin1(g.Name),
                    QString::fromLatin1(g.Suffix) });
    }
    return plots;
}

QString RunPlotFileName(const QString& Folder, const QString& SaveName, const QString& Suffix,
    bool MultiGraph, const QString& Ext)
{
    QString folder = Folder;
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    const QString stem = WithoutExtension(SaveName);
    // For example, "D:/out", "run1.txt", "_C" and ".bmp" give "D:/out/run1_C.bmp" with MultiGraph
    // and "D:/out/run1.bmp" without.
    return folder + stem + (MultiGraph ? Suffix : QString()) + Ext;
}

TRunPictureSize RunPictureSize(const TRunOutputSettings& S, bool Bitmap)
{
    TRunPictureSize p;
    // A custom size takes precedence over Dest and Show, which matter for the size only when
    // DefSize is set.
    if (!S.DefSize) {
        p = { S.Wid, S.Hgt, S.CalcHgt, S.Margin, 8 };
    } else if (S.Dest == 1) {
        p = { 1650, 1650, true, 0, 8 };
    } else if (S.Show) {
        p = { 1920, 1440, false, 6, 8 };
    } else {
        p = { 1440, 1920, false, 6, 8 };
    }
    // Set after the branches because it applies to custom sizes too; the 8 they store is replaced
    // here.
    p.ShadingOffset = Bitmap && S.Dest == 2 && S.Show ? 2 : 8;
    return p;
}

bool RunPlotLinearX(const QString& XScale, double UMin, double UMax)
{
    if (XScale == QLatin1String("Lin"))
        return true;
    if (XScale != QLatin1String("Def"))
        return false;
    const double ratio = UMax / UMin;
    // A ratio of exactly 100, such as 500 / 5, is still linear. A positive UMax over a UMin of
    // zero is infinite and gives a logarithmic axis.
    return std::isnan(ratio) || ratio <= 100;
}

bool RunCVUserXUsed(const TAutoDataProtocol& P, bool Linear)
{
    if (!P.CVUserX || P.XNumTicks <= 0)
        return false;
    // A linear axis needs a positive tick increment; a logarithmic one is accepted only with
    // increment 0 and a minimum value of 1.
    return Linear ? P.XTickIncr > 0 : P.XTickIncr == 0 && P.XMinValue == 1;
}

AxisDescription RunCVUserXAxis(const TAutoDataProtocol& P)
{
    return { P.XMinValue, P.XMinScale, P.XNumTicks, P.XTickIncr, P.XTickScale, P.XMinorTicks, P.XNumDigits,
        P.XDecPlaces };
}

AxisDescription RunCVYAxis(const TAutoDataProtocol& P)
{
    // The two leading zeros are the minimum value and its scale.
    return { 0, 0, P.YNumTicks, P.YTickIncr, P.YTickScale, P.YMinorTicks, P.YNumDigits, P.YDecPlaces };
}

TRunPlotAxes RunPlotAxes(const TAutoDataProtocol& P)
{
    return { RunCVUserXAxis(P), RunCVYAxis(P) };
}

void SetupRunPlotGeometry(
    QuickPlotGeometry& G, const TAutoDataProtocol& P, int PlotType, const TRunPlotAxes& Axes)
{
    G.BaseType = PlotType;
    G.Panel = 0;
    G.InsetExt = 0;
    G.OnScreen = false;
    G.Printing = false;
    // The user X axis belongs to the CV plot alone. G keeps the addresses of members of Axes, so a
    // temporary must not be passed.
    G.UserXAxis = PlotType == 3 && RunCVUserXUsed(P, G.S.QPLinear) ? &Axes.UserX : nullptr;
    G.UserCVYAxis = &Axes.CVY;
    G.LabelAtFractions = true;
    G.LabelFractionX = PlotType == 1 ? P.VarLabelX : PlotType == 2 ? P.SDLabelX : P.CVLabelX;
    G.LabelFractionY = PlotType == 1 ? P.VarLabelY : PlotType == 2 ? P.SDLabelY : P.CVLabelY;
    G.CVMeanLines = false;
}

void UserGraphSettings(const TAutoDataProtocol& P, const QuickPlotSource& D, int DataStyle, TQPSettings& S)
{
    S.QPLinear = RunPlotLinearX(P.XScale, D.UMin, D.UMax);
    S.QPVarLinear = !P.LogVar;
    // QPLinear, set just above, decides this: a logarithmic scale with the protocol's own X axis
    // leaves the maximum at 0. Otherwise it is the top of the Y axis, for example 5 ticks of 2 at
    // scale 1 give 5 * 2 * 10 = 100.
    if (!S.QPLinear && RunCVUserXUsed(P, false))
        S.QPCVMax = 0;
    else
        S.QPCVMax = static_cast<int>(Round(P.YNumTicks * P.YTickIncr * std::pow(10.0, P.YTickScale)));
    // A stored size of 0 means a size chosen from the number of sets. Profiles whose data are not
    // shown keep the size already in S.
    const auto size = [&](int stored) { return stored != 0 ? stored : SymbolSizeForCount(D.NSets); };
    if (P.CVData)
        S.QPCVDataSize = size(P.CVDataSize);
    if (P.SDData)
        S.QPSDDataSize = size(P.SDDataSize);
    if (P.VarData)
        S.QPVarDataSize = size(P.VarDataSize);
    S.QPDataStyle = DataStyle;
    S.QPVarCIStyle = S.QPSDCIStyle = 1;
    S.QPCVCIStyle = 0;
    S.QPZeroOrigin = false;
}

void GetExportTemplate(const QStringList& Names, const QStringList& Texts, const QString& GTName,
    TGraphTemplate& Template, TColor& QPColor, QChar& QPDecSep)
{
    const qsizetype i = Names.indexOf(GTName);
    // Names and Texts run in parallel; a name without a matching text is treated as not stored.
    if (i < 0 || i >= Texts.size())
        SetDefaultGraphTemplate(Template);
    else
        ParseGraphTemplate(Texts[i], Template);
    // Taken from the loaded template, so a later MakeTemplateBlack on it does not change this
    // colour.
    QPColor = Template.Colors[0];
    if (Template.DecSep == QLatin1String("S"))
        QPDecSep = DecimalSeparator();
    else if (Template.DecSep == QLatin1String("P"))
        QPDecSep = QLatin1Char('.');
    else
        QPDecSep = QLatin1Char(',');
}

void MakeTemplateBlack(TGraphTemplate& Template)
{
    const TColor black = clBlack, white = clWhite;
    Template.BGColor = white;
    Template.GraphColor = Template.IDColor = Template.LabelColor = Template.TitleColor = black;
    Template.Colors.fill(black);
}

} // namespace qel
