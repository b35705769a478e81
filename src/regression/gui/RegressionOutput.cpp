/*
 * Draws the regression plot for the screen, for image files and for the printer through one shared
 * drawing object. Its constructor installs the steps for measuring, drawing, saving and restoring,
 * and these read the pass flags, so each output sets the flags before it measures or draws. The
 * steps work on the same window state as the screen, which is why printing saves the layout and
 * puts it back. SetRegressionDocument supplies the name and date used to identify the output.
 */
#include "regression/gui/RegressionOutput.h"

#include "estimation/QELEstSummary.h"
#include "graphdialogs/GraphOutputKinds.h"
#include "graphdialogs/gui/BlackPrinting.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "grid/gui/QELSpinEdit.h"
#include "regression/RegressionResiduals.h"
#include "regression/gui/RegressionPainter.h"
#include "settings/ProcGlobals.h"
#include "summaries/gui/QELPrinting.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace qel {

namespace {

QString DocumentName;
// May be empty; PrintHeader then uses 0 as the date value.
std::function<double()> DocumentEstDate;
// The screen layout kept across an output drawing.
RegressionWindowState SavedState;

// Keeps the screen layout across an output drawing, also when it fails.
struct LayoutKept {
    RegressionDrawing& d;
    explicit LayoutKept(RegressionDrawing& drawing)
        : d(drawing)
    {
        d.SaveLayout();
    }
    ~LayoutKept() { d.RestoreLayout(); }
};

} // namespace

RegressionDrawing& RegDrawing()
{
    static RegressionDrawing drawing;
    return drawing;
}

RegressionDrawing::RegressionDrawing()
{
    PassFlagsStep = [this](bool DisplayPass, bool OutputFontScaling) {
        Displaying = DisplayPass;
        Printing = OutputFontScaling;
    };
    HeightStep = [this](QPainter& canvas, int PPI, int PScale, int GWid) {
        return RegGraphHeight(canvas, PPI, PScale, GWid, Printing);
    };
    DrawStep = [this](QPainter& canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale,
                   int XOffset, int YOffset, int) {
        DrawRegression(canvas, Wid, Hgt, GWid, GHgt, PPI, PScale, XOffset, YOffset,
            { Displaying, Printing, PrintBlack });
    };
    SaveStep = [] { SavedState = RegWindow(); };
    RestoreStep = [this] {
        RegressionWindowState& S = RegWindow();
        // Automatic positions an output drawing wrote stay, like every stored setting.
        const TRegDetailSettings stored = S.RegDesignVars;
        const TAxisParams reg = S.RegManualAxes, cr = S.CRManualAxes;
        S = SavedState;
        S.RegDesignVars = stored;
        S.RegManualAxes = reg;
        S.CRManualAxes = cr;
        // Clearing the flags here keeps a print pass from leaving its black or font scaling choice
        // to the next drawing.
        Displaying = Printing = PrintBlack = false;
    };
    FileNameStep = [] { return DocumentName; };
}

QImage DisplayRegImage(QSize Size)
{
    RegressionDrawing& d = RegDrawing();
    RegressionWindowState& S = RegWindow();
    d.SetPassFlags(true, false);
    d.PrintBlack = false;
    if (S.RegGraphKind == 5)
        QQSort(S.LRegResType);
    // At least one pixel each way, since a QPainter cannot draw on an empty image.
    const int Wid = std::max(1, Size.width()), Hgt = std::max(1, Size.height());
    QImage image(Wid, Hgt, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter canvas(&image);
    int GWid = Wid * 94 / 100;
    int PPI = std::max(1, static_cast<int>(std::lround(GWid / 7.0)));
    int GHgt = d.GetGraphHeight(canvas, PPI, 0, GWid);
    // A plot too tall for 94% of the height is narrowed in proportion and measured again, because
    // its height depends on GWid and PPI. In an 800 by 500 window GWid starts at 752; a measured
    // height of 600 against the 470 available reduces it to 589 and PPI from 107 to 84.
    if (Hgt * 94 / 100 < GHgt) {
        GWid = std::max(1, GWid * (Hgt * 94 / 100) / GHgt);
        PPI = std::max(1, static_cast<int>(std::lround(GWid / 7.0)));
        GHgt = d.GetGraphHeight(canvas, PPI, 0, GWid);
    }
    S.GraphPPI = PPI;
    d.DrawGraph(canvas, Wid, Hgt, GWid, GHgt, PPI, 0, (Wid - GWid) / 2, (Hgt - GHgt) / 2, 0);
    return image;
}

void RegressionCustomBitmap(
    int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam)
{
    // Neither a display pass nor one with output font scaling; PrintReg is the one that turns the
    // scaling on.
    RegDrawing().SetPassFlags(false, false);
    CustomBitmap(RegDrawing(), CWid, CHgt, Margin, ShadingOffset, CalcHgt, FilNam);
}

void RegressionCustomEMF(
    int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam)
{
    RegDrawing().SetPassFlags(false, false);
    CustomEMF(RegDrawing(), CWid, CHgt, Margin, ShadingOffset, CalcHgt, FilNam);
}

QString RegressionIDLine(const QString& FileName, const QString& Stamp)
{
    QString n = QFileInfo(FileName).fileName();
    // Keeps the name within 20 characters: one of 25 becomes its first 17 plus three dots, while
    // one of exactly 20 stays whole.
    if (n.size() > 20)
        n = n.left(17) + QStringLiteral("...");
    return QStringLiteral("File: ") + n + QStringLiteral("; Estimation at ") + Stamp + QLatin1Char('.');
}

int PrintHeader(QPainter& canvas)
{
    return PrintIDBlock(canvas, 2, DateTimeFromValue(DocumentEstDate ? DocumentEstDate() : 0),
        [](const QString& stamp) { return RegressionIDLine(DocumentName, stamp); });
}

void PrintReg(int ShadingOffset)
{
    const PlotPrintChoices choice = CurrentPlotPrintChoices();
    const bool black = choice.Black;
    RegressionDrawing& d = RegDrawing();
    // Declared before the flags are set, so leaving the function by any path, an exception
    // included, restores the layout.
    const LayoutKept layout(d);
    d.SetPassFlags(false, true);
    d.PrintBlack = black;
    TGraphTemplate& t = WorkingTemplate;
    const ScopedBlackPrinting blackAndWhite(t,
        { &TGraphTemplate::GraphColor, &TGraphTemplate::IDColor, &TGraphTemplate::LabelColor,
            &TGraphTemplate::TitleColor, &TGraphTemplate::RegDataColor, &TGraphTemplate::RegLineColor,
            &TGraphTemplate::RegCRColor },
        black);
    const GraphPrintPage page = CurrentGraphPrintPage(choice.Size);
    const GraphPrintScale& scale = page.Scale;
    RunPrintJob(QStringLiteral("QEL Regression Plot"), 1, [&](QPainter& canvas, int) {
        page.MapCanvas(canvas);
        // The height is measured on the mapped canvas first, since the offset needs both it and
        // the result of PrintHeader. The header is therefore printed before the plot.
        const int GHgt = d.GetGraphHeight(canvas, scale.PPI, scale.PScale, scale.GWid);
        const QPoint at = page.GraphOffset(GHgt, PrintHeader(canvas), choice.Horizontally, choice.Vertically);
        d.DrawGraph(
            canvas, page.W, page.H, scale.GWid, GHgt, scale.PPI, scale.PScale, at.x(), at.y(), ShadingOffset);
    });
}

void SetRegressionDocument(const QString& FileName, std::function<double()> EstDate)
{
    // EstDate is stored, not called, so whatever it captures must stay valid until a later print
    // asks for the date.
    DocumentName = FileName;
    DocumentEstDate = std::move(EstDate);
}

void RegisterRegressionOutput()
{
    RegisterGraphOutput(
        11, PrintReg, RegressionCustomBitmap, RegressionCustomEMF, [] { return DocumentName; });
}

} // namespace qel
