/*
 * Connects the estimate-all preview to the shared graph output routines and the output dialog. An
 * adapter presents the preview as a drawing those routines can use, for bitmaps, metafiles and the
 * printed page alike. While the dialog is open, its output routines are registered under kind 22
 * and the global QELGraphOutput points to it; printing reads its choices through that pointer.
 * Output changes the preview's frame and pass flags, so these are saved before and restored after.
 */
#include "graphdialogs/gui/AutoPreviewOutput.h"

#include "analysis/gui/QELAutoPreviewForm.h"
#include "graphdialogs/GraphOutputKinds.h"
#include "graphdialogs/gui/BlackPrinting.h"
#include "graphdialogs/gui/ProfileGraphOutput.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "grid/gui/QELSpinEdit.h"
#include "summaries/gui/QELPrinting.h"
#include "platform/ProgramClock.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QDateTime>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QRadioButton>

namespace qel {

namespace {

// The preview's drawing as the shared bitmap and metafile routines use it; the screen frame and
// pass flags come back after every output.
class PreviewDrawing final : public ProfileGraphDrawing {
public:
    // Holds a reference, so the adapter must not outlive the preview; here it is a local of one
    // output call.
    explicit PreviewDrawing(TQELAutoPreview& preview)
        : m_preview(preview)
    {
    }
    void SetPassFlags(bool DisplayPass, bool OutputFontScaling) override
    {
        m_preview.SetPassFlags(DisplayPass, OutputFontScaling);
    }
    int GetGraphHeight(QPainter& canvas, int PPI, int PScale, int GWid) override
    {
        return m_preview.GetGraphHeight(canvas, PPI, PScale, GWid);
    }
    void DrawGraph(QPainter& canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale, int XOffset,
        int YOffset, int ShadingOffset) override
    {
        m_preview.DrawVF(canvas, Wid, Hgt, GWid, GHgt, PPI, PScale, XOffset, YOffset, ShadingOffset);
    }
    void SaveLayout() override { m_saved = m_preview.Frame; }
    // Call SaveLayout first, or a default-constructed frame replaces the one on screen. The flags
    // return to fixed screen values and are not saved.
    void RestoreLayout() override
    {
        m_preview.Frame = m_saved;
        m_preview.SetPassFlags(true, false);
    }
    QString GraphFileName() const override { return m_preview.DataFileName; }

private:
    TQELAutoPreview& m_preview;
    PreviewDrawnFrame m_saved;
};

} // namespace

QString PreviewIDLine(const QString& dataFileName, const QString& stamp, const QString& plot)
{
    QString name = QFileInfo(dataFileName).fileName();
    // A shortened name has 17 + 3 = 20 characters, so the name part is at most 20 long.
    if (name.size() >= 21)
        name = name.left(17) + QStringLiteral("...");
    return QStringLiteral("File: ") + name + QStringLiteral("; ") + plot + QStringLiteral(" printed at ")
        + stamp + QLatin1Char('.');
}

int PrintPreviewIDBlock(QPainter& canvas, const QString& dataFileName, const QString& plot)
{
    // The time stamp text comes from PrintIDBlock, which hands it to the callback that builds the
    // line.
    return PrintIDBlock(canvas, 1, qel::ProgramNow(),
        [&dataFileName, &plot](const QString& stamp) { return PreviewIDLine(dataFileName, stamp, plot); });
}

void PrintPreviewPage(ProfileGraphDrawing& drawing, const QString& Title, const QString& dataFileName,
    const QString& plot, int ShadingOffset)
{
    // With no output dialog open the page falls back to centring both ways, size 100 and
    // unstandardised shading.
    const TQELGraphOutput* options = QELGraphOutput;
    const bool horizontally = !options || options->PrHorzCheckBox->isChecked();
    const bool vertically = !options || options->PrVertCheckBox->isChecked();
    const int Size = options ? options->PrSizeSpinEdit->GetValue() : 100;
    const bool standardize = options && options->StdCheckBox->isChecked();
    const GraphPrintPage page = CurrentGraphPrintPage(Size);
    const GraphPrintScale& scale = page.Scale;
    ShadingOffset = page.Shading(ShadingOffset, standardize);
    RunPrintJob(Title, 1, [&](QPainter& canvas, int) {
        page.MapCanvas(canvas);
        // The height is needed first, as it goes into the position of the graph. The
        // identification block is drawn while the arguments of GraphOffset are evaluated, and its
        // returned height also enters that position, so the block is on the page before the graph.
        const int GHgt = drawing.GetGraphHeight(canvas, scale.PPI, scale.PScale, scale.GWid);
        const QPoint at = page.GraphOffset(
            GHgt, PrintPreviewIDBlock(canvas, dataFileName, plot), horizontally, vertically);
        drawing.DrawGraph(
            canvas, page.W, page.H, scale.GWid, GHgt, scale.PPI, scale.PScale, at.x(), at.y(), ShadingOffset);
    });
}

void CustomPrevBitmap(TQELAutoPreview& preview, int CWid, int CHgt, int Margin, int ShadingOffset,
    bool CalcHgt, const QString& FilNam)
{
    // Saving and restoring the layout is left to the shared routine here, unlike in PrintPrevPlot,
    // which does both itself.
    PreviewDrawing drawing(preview);
    CustomBitmap(drawing, CWid, CHgt, Margin, ShadingOffset, CalcHgt, FilNam);
}

void CustomPrevEMF(TQELAutoPreview& preview, int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt,
    const QString& FilNam)
{
    PreviewDrawing drawing(preview);
    CustomEMF(drawing, CWid, CHgt, Margin, ShadingOffset, CalcHgt, FilNam);
}

void PrintPrevPlot(TQELAutoPreview& preview, int ShadingOffset)
{
    const bool black = QELGraphOutput && QELGraphOutput->PrnBWCheckBox->isChecked();
    PreviewDrawing drawing(preview);
    // The frame must be saved before the guard below exists, because its destructor restores
    // whatever was saved, also when printing throws.
    drawing.SaveLayout();
    struct Back {
        PreviewDrawing& d;
        ~Back() { d.RestoreLayout(); }
    } back { drawing };
    preview.SetPassFlags(false, true, black);
    // Declared after the guard and therefore destroyed before it: black printing ends first, then
    // the frame and the pass flags come back.
    const qel::ScopedBlackPrinting blackAndWhite(preview.PrevTemplate, preview.PrevCurveColor, black);
    PrintPreviewPage(drawing, QStringLiteral("Variance function plot"), preview.DataFileName,
        QStringLiteral("Variance function plot"), ShadingOffset);
}

void OpenAutoPreviewOutput(TQELAutoPreview& preview)
{
    // The routines capture the preview by reference, so they may stay registered only as long as
    // it exists.
    GraphOutputRoutines routines;
    routines.Print = [&preview](int ShadingOffset) { PrintPrevPlot(preview, ShadingOffset); };
    routines.Bitmap
        = [&preview](int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam) {
              CustomPrevBitmap(preview, CWid, CHgt, Margin, ShadingOffset, CalcHgt, FilNam);
          };
    routines.Metafile
        = [&preview](int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam) {
              CustomPrevEMF(preview, CWid, CHgt, Margin, ShadingOffset, CalcHgt, FilNam);
          };
    routines.GraphFileName = [&preview] { return preview.DataFileName; };
    RegisterGraphOutput(22, std::move(routines));
    TQELGraphOutput dialog(&preview);
    QELGraphOutput = &dialog;
    // Declared after the dialog, so it runs first on leaving, by exception too: the global pointer
    // is cleared before the dialog it points to is destroyed.
    struct Ending {
        ~Ending()
        {
            QELGraphOutput = nullptr;
            UnregisterGraphOutput(22);
        }
    } ending;
    dialog.setWindowTitle(QStringLiteral("Output variance function plot"));
    SetWidgetTag(dialog.PrnShadingGroupBox, 0);
    SetWidgetTag(dialog.ExpShadingGroupBox, 0);
    dialog.PrIDCheckBox->setEnabled(true);
    dialog.SetPrnShading();
    dialog.SetExpShading();
    dialog.CheckPrnShading(8);
    // Export shading starts at 2 when both the BMP and the PP button are checked, otherwise at 8
    // like the print shading.
    dialog.CheckExpShading(dialog.BMPRadioButton->isChecked() && dialog.PPRadioButton->isChecked() ? 2 : 8);
    // The tag must equal the kind under which the routines were registered above.
    dialog.SetTag(22);
    if (!preview.PrevShowCI)
        dialog.DisableShading();
    QApplication::processEvents();
    preview.setEnabled(true);
    // Blocks until the dialog closes; only then are the routines unregistered, so the outputs can
    // be used for as long as it is open.
    dialog.exec();
}

void InstallAutoPreviewOutput()
{
    // The callback captures nothing and gets the preview as an argument, so it can stay installed
    // while previews come and go.
    SetAutoPreviewOutputOpener([](TQELAutoPreview& preview) { OpenAutoPreviewOutput(preview); });
}

} // namespace qel
