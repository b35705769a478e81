/*
 * Carries out the output step for one processed file: plots are exported or printed one after
 * another, then the input file is deleted if the protocol asks for it and nothing failed.
 * RunFileOutputs drives the step and hands each plot to a single RunPlotter, which keeps the
 * settings, geometry and paint state between them. A plot first has its target or printer checked,
 * then its template loaded, then its geometry prepared, and is drawn last. Failures become a
 * numeric code, a log record and a false result, so one bad plot does not stop the next. The
 * working template, the stored plot settings, PrinterOK and PrintJobKind are program-wide and are
 * changed on the way.
 */
#include "automation/gui/RunOutputs.h"

#include "datafiles/DataFiles.h"
#include "graphdialogs/GraphOutputKinds.h"
#include "graphdialogs/gui/ProfileGraphOutput.h"
#include "quickplot/gui/QuickPlotOutput.h"
#include "quickplot/gui/QuickPlotPainter.h"
#include "settings/ProcGlobals.h"
#include "summaries/gui/QELPrinting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>

#include <exception>

namespace qel {

namespace {

// One file's plots: the settings, data and geometry they are drawn with.
class RunPlotter : public ProfileGraphDrawing {
public:
    // File, Settings, Hooks, P and D are kept as references, so the caller's objects must outlive
    // the plotter. S is declared before G because G is constructed from it; keep that order of the
    // members.
    RunPlotter(const TRunFileOutputs& file, const TRunOutputSettings& settings, const TRunOutputHooks& hooks)
        : File(file)
        , Settings(settings)
        , Hooks(hooks)
        , P(file.Protocol)
        , D(file.Results)
        , Axes(RunPlotAxes(file.Protocol))
        , G(S, D, WorkingTemplate)
    {
        // Starts from the stored settings, lets the protocol and the data adjust them, and stores
        // the result back, so the change outlasts this plotter.
        S = StoredQPSettings();
        UserGraphSettings(P, D, file.DataStyle, S);
        WriteStoredQPSettings(S);
    }

    bool ExportFile(const TRunPlot& plot);
    bool PrintVF(const TRunPlot& plot);

    // The exporters receive this object as their drawing and reach the plot through these
    // overrides. The first flag is ignored because nothing here is drawn on screen.
    void SetPassFlags(bool, bool OutputFontScaling) override
    {
        G.OnScreen = false;
        G.Printing = OutputFontScaling;
    }
    int GetGraphHeight(QPainter& canvas, int PPI, int PScale, int GWid) override
    {
        return QuickPlotGraphHeight(canvas, G, PPI, PScale, GWid);
    }
    void DrawGraph(QPainter& canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale, int XOffset,
        int YOffset, int ShadingOffset) override
    {
        DrawQP(canvas, G, Paint, Wid, Hgt, GWid, GHgt, PPI, PScale, XOffset, YOffset, ShadingOffset);
    }
    // Nothing is saved or restored here, since Prepare sets the geometry up again for each plot.
    void SaveLayout() override { }
    void RestoreLayout() override { }
    QString GraphFileName() const override { return File.DataFileName; }

private:
    void Log(const QString& text) const
    {
        if (Hooks.Log)
            Hooks.Log(text);
    }
    void LoadTemplate(const QString& name)
    {
        GetExportTemplate(File.TemplateNames, File.TemplateTexts, name, WorkingTemplate, QPColor, QPDecSep);
    }
    // Call after LoadTemplate: VFColor is taken from QPColor, which that call receives as an
    // output. Replacing the whole Paint drops what the previous plot left, such as PrintBlack.
    void Prepare(int PlotType)
    {
        SetupRunPlotGeometry(G, P, PlotType, Axes);
        Paint = {};
        Paint.GraphType = PlotType;
        Paint.VFColor = QPColor;
        Paint.DataInRange = true;
    }
    int OutputCode(const QString& folder, const QString& target) const;
    void PrintQPlot(int ShadingOffset);

    const TRunFileOutputs& File;
    const TRunOutputSettings& Settings;
    const TRunOutputHooks& Hooks;
    const TAutoDataProtocol& P;
    const QuickPlotSource& D;
    TRunPlotAxes Axes;
    TQPSettings S;
    QuickPlotGeometry G;
    QuickPlotPaintState Paint;
    TColor QPColor = 0;
    QChar QPDecSep = QLatin1Char('.');
};

// 0 when the plot may be written; 1 the folder is missing; 2 the target cannot be replaced (it is
// not a plain writable file, or it is the input file itself).
int RunPlotter::OutputCode(const QString& folder, const QString& target) const
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return 1;
    // Canonical paths see through links and relative parts, so a target that is merely another
    // name for the input file is caught. Both existence tests are needed because the canonical
    // path of a missing file is empty, and two missing files would compare equal.
    const QFileInfo t(target), in(File.InputFileName);
    if (t.exists() && in.exists() && t.canonicalFilePath() == in.canonicalFilePath())
        return 2;
    return ExistingFileReplaceable(target) ? 0 : 2;
}

// Any output letter other than B is treated as a metafile, so printed plots must go to PrintVF.
// The code runs from 0 to 3: 0 to 2 come from OutputCode, and 3 means that drawing or saving
// threw.
bool RunPlotter::ExportFile(const TRunPlot& plot)
{
    const bool bitmap = plot.Output == QLatin1Char('B');
    const QString folder = bitmap ? P.BLocation : P.MLocation;
    const QString kind = bitmap ? QStringLiteral("bitmap") : QStringLiteral("metafile");
    const QString target = RunPlotFileName(folder, P.SaveName, plot.Suffix, RunMultiGraph(P),
        bitmap ? QStringLiteral(".BMP") : QStringLiteral(".EMF"));
    int code = OutputCode(folder, target);
    // The template and geometry are touched only once the target has been accepted.
    if (code == 0) {
        LoadTemplate(bitmap ? P.BTemplate : P.MTemplate);
        Prepare(plot.PlotType);
        const TRunPictureSize size = RunPictureSize(Settings, bitmap);
        try {
            if (bitmap)
                CustomBitmap(
                    *this, size.Wid, size.Hgt, size.Margin, size.ShadingOffset, size.CalcHgt, target);
            else
                CustomEMF(*this, size.Wid, size.Hgt, size.Margin, size.ShadingOffset, size.CalcHgt, target);
        } catch (const std::exception&) {
            code = 3;
        }
    }
    const QString Kind = bitmap ? QStringLiteral("Bitmap") : QStringLiteral("Metafile");
    switch (code) {
    case 0:
        Log(Kind + QStringLiteral(" plot of ") + plot.Name + QStringLiteral(" saved to file ") + target
            + QLatin1Char('.'));
        return true;
    case 1:
        Log(QStringLiteral("Error:  The location specified for exporting ") + kind
            + QStringLiteral(" plots does not exist."));
        return false;
    case 2:
        Log(QStringLiteral("Error:  Unable to overwrite an existing file ") + target + QLatin1Char('.'));
        return false;
    default:
        Log(QStringLiteral("Error:  Unable to save a ") + kind + QStringLiteral(" plot of ") + plot.Name
            + QStringLiteral(" to file ") + target + QLatin1Char('.'));
        return false;
    }
}

// Needs the template loaded and Prepare done. Sets the drawing flags itself, since a print job
// does not pass through SetPassFlags.
void RunPlotter::PrintQPlot(int ShadingOffset)
{
    PrintJobKind = 7;
    G.OnScreen = false;
    G.Printing = true;
    // Reloads the print template on every way out, including an exception, because
    // MakeTemplateBlack below alters the shared working template.
    struct TemplateBack {
        RunPlotter& r;
        ~TemplateBack() { r.LoadTemplate(r.P.PTemplate); }
    } back { *this };
    Paint.PrintBlack = Settings.Black;
    if (Settings.Black) {
        // The curve's colour is held in Paint and not read from the template at drawing time, so
        // it has to be blackened separately.
        MakeTemplateBlack(WorkingTemplate);
        Paint.VFColor = clBlack;
    }
    const GraphPrintPage page = CurrentGraphPrintPage(Settings.Size);
    const GraphPrintScale& scale = page.Scale;
    // The parameter is reused: it arrives as the nominal offset, 8 from PrintVF, and from here on
    // holds the value fitted to the page.
    ShadingOffset = page.Shading(ShadingOffset, Settings.Std);
    RunPrintJob(QStringLiteral("QEL Quick Plot"), 1, [&](QPainter& canvas, int) {
        page.MapCanvas(canvas);
        // The height is measured on the printer's canvas after mapping, and the header is printed
        // while the position is worked out, because GraphOffset needs the results of both.
        const int GHgt = QuickPlotGraphHeight(canvas, G, scale.PPI, scale.PScale, scale.GWid);
        const QPoint at
            = page.GraphOffset(GHgt, PrintIDHeader(canvas, Settings.ID, File.DataFileName, File.EstDate),
                Settings.Horiz, Settings.Vert);
        DrawQP(canvas, G, Paint, page.W, page.H, scale.GWid, GHgt, scale.PPI, scale.PScale, at.x(), at.y(),
            ShadingOffset);
    });
}

bool RunPlotter::PrintVF(const TRunPlot& plot)
{
    int code = 0;
    // Without a system printer the run prints nothing: PDF output needs a file name asked for.
    if (!PrinterOK || PrintingToPdf()) {
        code = 1;
    } else {
        const int check = RunPrinterCheck();
        if (check == 0) {
            // PrinterOK stays false afterwards, so later plots fail at the first test without
            // checking the printer again.
            PrinterOK = false;
            code = 1;
        } else if (check == -1 && !AdoptDefaultPrinter()) {
            code = 2;
        }
    }
    if (code == 0) {
        LoadTemplate(P.PTemplate);
        Prepare(plot.PlotType);
        PrintJobKind = 7;
        try {
            PrintQPlot(8);
        } catch (const std::exception&) {
            PrintJobKind = -2;
        }
        // Failure is read from the sign of PrintJobKind: it is set to 7 before the job, and an
        // exception turns it into -2.
        if (PrintJobKind < 0)
            code = 3;
    }
    switch (code) {
    case 0:
        Log(QStringLiteral("Printed a plot of the variance function as ") + plot.Name + QLatin1Char('.'));
        return true;
    case 1:
        Log(QStringLiteral("Error:  Could not find a printer."));
        return false;
    case 2:
        Log(QStringLiteral("Error:  Could not access the printer."));
        return false;
    default:
        Log(QStringLiteral("Error:  An error occurred while printing a plot of ") + plot.Name
            + QLatin1Char('.'));
        return false;
    }
}

// A file that is gone already counts as deleted.
void DeleteInputFile(const QString& name, const TRunOutputHooks& hooks)
{
    const QFileInfo info(name);
    // exists() follows links and is false for a dangling one, so isSymLink() is needed for such a
    // link to be removed too.
    const bool there = info.exists() || info.isSymLink();
    const QString text = !there || QFile::remove(name)
        ? QStringLiteral("Deleted input file ") + name + QLatin1Char('.')
        : QStringLiteral("Error:  Unable to delete input file ") + name + QLatin1Char('.');
    if (hooks.Log)
        hooks.Log(text);
}

} // namespace

TRunOutputsEnd RunFileOutputs(
    const TRunFileOutputs& File, const TRunOutputSettings& Settings, const TRunOutputHooks& Hooks)
{
    const auto aborted = [&] { return Hooks.Aborted && Hooks.Aborted(); };
    // Starts from the earlier steps' outcome, so a file whose data or export failed keeps its
    // input even if each plot succeeds.
    bool ok = File.OutputsOK;
    if (RunGraphStepWanted(File.Protocol)) {
        if (RunPlotRangeTooSmall(File.Results)) {
            if (Hooks.Log)
                Hooks.Log(QStringLiteral("Error:  Either Umax/Umin < 1.001 or Umax < 0.0001.  X-range is too "
                                         "small for a sensible plot."));
            // Returns before the deletion below, so the input file survives.
            return TRunOutputsEnd::Skipped;
        }
        RunPlotter plotter(File, Settings, Hooks);
        for (const TRunPlot& plot : RunPlotList(File.Protocol)) {
            if (aborted())
                return TRunOutputsEnd::Aborted;
            // The plot is made before its result is combined with ok, so an earlier failure does
            // not prevent later plots.
            const bool made
                = plot.Output == QLatin1Char('P') ? plotter.PrintVF(plot) : plotter.ExportFile(plot);
            ok = ok && made;
        }
        // Asked once more after the last plot, so that an abort during it still prevents the
        // deletion.
        if (aborted())
            return TRunOutputsEnd::Aborted;
    }
    if (File.Protocol.DeleteInput && ok)
        DeleteInputFile(File.InputFileName, Hooks);
    return TRunOutputsEnd::Done;
}

} // namespace qel
