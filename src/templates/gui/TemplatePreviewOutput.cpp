/*
 * Takes a template preview to its destination: an image, a custom-sized bitmap or metafile, or a
 * printed page. The routes share global state: the pass flags GTOnScreen, GTPrinting and
 * GTBVBlackPrint, the layout in GTLayout and the colours in WorkingTemplate. The flags are set
 * first, then GetGraphHeight measures the graph and leaves its axes in GTLayout, and
 * DrawPreviewKind paints from them. The registered routines tie output kind codes 1 to 5 to these
 * functions, and the exports receive their code through g_outputFamily.
 */
#include "templates/gui/TemplatePreviewOutput.h"

#include "graphdialogs/GraphOutputKinds.h"
#include "graphdialogs/gui/ProfileGraphOutput.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "grid/gui/QELSpinEdit.h"
#include "platform/ProgramState.h"
#include "settings/ProcGlobals.h"
#include "summaries/PrintJobs.h"
#include "summaries/gui/QELPrinting.h"
#include "templates/TemplatePreviewData.h"
#include "templates/TemplatePreviewLayout.h"
#include "templates/gui/TemplatePreviewPainter.h"

#include <QCheckBox>
#include <QPainter>
#include <QPrinter>
#include <QScopeGuard>

#include <vector>

namespace qel {

namespace {

// Kinds of the preview families by output kind code 1..5.
bool KindInFamily(int outputKind)
{
    switch (outputKind) {
    case 1:
        return GTKind >= 1 && GTKind <= 3;
    default:
        // Codes 2 to 5 stand for GTKind 4 to 7, so code 3 matches kind 5; code 1 covers the three
        // profile kinds above.
        return GTKind == outputKind + 2;
    }
}

// Adapter that lets the shared profile export code drive the template painters. With paint off it
// still reports a height but draws nothing, so the export keeps its size and has no graph.
class PreviewDrawing : public ProfileGraphDrawing {
public:
    explicit PreviewDrawing(bool paint)
        : m_paint(paint)
    {
    }
    void SetPassFlags(bool display, bool printing) override
    {
        GTOnScreen = display;
        GTPrinting = printing;
        GTBVBlackPrint = false;
    }
    int GetGraphHeight(QPainter& canvas, int PPI, int PScale, int GWid) override
    {
        // The qualifier is needed: without it the name would find this member, which has the same
        // name as the free function.
        return qel::GetGraphHeight(canvas, PPI, PScale, GWid);
    }
    void DrawGraph(QPainter& canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale, int XOffset,
        int YOffset, int ShadingOffset) override
    {
        if (!m_paint)
            return;
        PreviewArgs a { Wid, Hgt, GWid, GHgt, PPI, PScale, XOffset, YOffset, ShadingOffset, false };
        DrawPreviewKind(canvas, a);
    }
    // Measuring and drawing overwrite GTLayout, so this copy allows the layout to be put back
    // afterwards.
    void SaveLayout() override { m_saved = GTLayout; }
    void RestoreLayout() override { GTLayout = m_saved; }
    QString GraphFileName() const override { return {}; }

private:
    bool m_paint;
    TGTLayout m_saved;
};

} // namespace
int g_outputFamily = 1;
namespace {

// The template colours black printing replaces for an output kind.
std::vector<TColor*> BlackSet(int outputKind)
{
    TGraphTemplate& t = WorkingTemplate;
    std::vector<TColor*> set { &t.GraphColor, &t.TitleColor, &t.LabelColor };
    // Bland-Altman output has no ID or histogram colours to replace, so its set ends here.
    if (outputKind == 5) {
        set.insert(set.end(), { &t.BADataColor, &t.BARegColor });
        return set;
    }
    set.push_back(&t.IDColor);
    if (outputKind == 4) {
        set.insert(set.end(), { &t.RegDataColor, &t.RegLineColor, &t.RegCRColor });
        return set;
    }
    set.push_back(&t.HistDataColor);
    if (outputKind == 3)
        set.insert(
            set.end(), { &t.BVColor, &t.Error1Color, &t.Error2Color, &t.MeanArrowColor, &t.PointerColor });
    for (TColor& c : t.Colors)
        set.push_back(&c);
    return set;
}

} // namespace

// Tries the width first: the graph gets 94 % of it, and only if the resulting height is over 94 %
// of the image is a smaller fit made from the height. An image 500 high allows a graph of 470.
QImage DisplayPreview(const QSize& size)
{
    GTOnScreen = true;
    GTPrinting = false;
    GTBVBlackPrint = false;
    // Painting needs a non-empty image, so an empty size becomes at least one pixel each way.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter canvas(&image);
    const int Wid = image.width(), Hgt = image.height();
    PreviewFit fit = InitialPreviewFit(Wid, 94);
    int GHgt = GetGraphHeight(canvas, fit.PPI, 0, fit.GWid);
    if (Hgt * 94 / 100 < GHgt) {
        fit = ShrunkPreviewFit(Hgt, 94, fit.GWid, GHgt);
        // The new fit changes fonts and margins, so the height and the layout in GTLayout must be
        // worked out again before drawing.
        GHgt = GetGraphHeight(canvas, fit.PPI, 0, fit.GWid);
    }
    PreviewArgs a { Wid, Hgt, fit.GWid, GHgt, fit.PPI, 0, (Wid - fit.GWid) / 2, (Hgt - GHgt) / 2, 4, false };
    DrawPreviewKind(canvas, a);
    return image;
}

void CustomPreviewBitmap(
    int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam)
{
    // The family comes from g_outputFamily, which the registered routine sets just before this
    // call.
    PreviewDrawing drawing(KindInFamily(g_outputFamily));
    CustomBitmap(drawing, CWid, CHgt, Margin, ShadingOffset, CalcHgt, FilNam);
}

void CustomPreviewEMF(int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam)
{
    PreviewDrawing drawing(KindInFamily(g_outputFamily));
    CustomEMF(drawing, CWid, CHgt, Margin, ShadingOffset, CalcHgt, FilNam);
}

QString PreviewPrintTitle(int outputKind)
{
    static const char* const titles[5] = { "Variance Function Template Plot", "Histogram Template Plot",
        "Biological Template Plot", "Regression Template Plot", "Bland-Altman Template Plot" };
    // Codes outside 1 to 5 are clamped, so 0 gives the first title and 9 the last.
    return QString::fromLatin1(titles[std::clamp(outputKind, 1, 5) - 1]);
}

void PrintPreview(int outputKind, int ShadingOffset)
{
    // Without the options form the defaults are centring both ways, size 100, colour and no
    // standardized shading.
    const TQELGraphOutput* options = QELGraphOutput;
    GTOnScreen = false;
    GTPrinting = true;
    GTBVBlackPrint = false;
    const bool horizontally = !options || options->PrHorzCheckBox->isChecked();
    const bool vertically = !options || options->PrVertCheckBox->isChecked();
    const int size = options ? options->PrSizeSpinEdit->GetValue() : 100;
    const bool black = options && options->PrnBWCheckBox->isChecked();
    const bool standardize = options && options->StdCheckBox->isChecked();
    const TGTLayout layout = GTLayout;
    std::vector<TColor*> set = BlackSet(outputKind);
    std::vector<TColor> saved;
    const TColor savedBG = WorkingTemplate.BGColor;
    if (black) {
        // The biological preview in black hatches every region in a class of its own.
        GTBVBlackPrint = outputKind == 3 && BiolBlackShadeLayers > 0;
        // Each colour is saved in the order of the set, since the restore below pairs set[i] with
        // saved[i].
        for (TColor* c : set) {
            saved.push_back(*c);
            *c = 0;
        }
        WorkingTemplate.BGColor = 0x00FFFFFF;
    }
    // Runs on every exit, exceptions included, so the black colours and the page layout don't leak
    // into later drawings.
    const auto restore = qScopeGuard([&] {
        GTBVBlackPrint = false;
        if (black) {
            for (std::size_t i = 0; i < set.size(); ++i)
                *set[i] = saved[i];
            WorkingTemplate.BGColor = savedBG;
        }
        GTLayout = layout;
    });
    const GraphPrintPage page = CurrentGraphPrintPage(size);
    const GraphPrintScale& fit = page.Scale;
    ShadingOffset = page.Shading(ShadingOffset, standardize && outputKind != 4);
    // The callback holds references to locals and relies on the temporary colours, so it must run
    // before this function returns.
    RunPrintJob(PreviewPrintTitle(outputKind), 1, [&](QPainter& canvas, int) {
        page.MapCanvas(canvas);
        // Measured on the print canvas itself, because font heights depend on the device.
        const int GHgt = GetGraphHeight(canvas, fit.PPI, fit.PScale, fit.GWid);
        const QPoint at = page.GraphOffset(GHgt, 0, horizontally, vertically);
        PreviewArgs a { page.W, page.H, fit.GWid, GHgt, fit.PPI, fit.PScale, at.x(), at.y(), ShadingOffset,
            black };
        if (KindInFamily(outputKind))
            DrawPreviewKind(canvas, a);
    });
}

void RegisterTemplateOutputs(QWidget*)
{
    for (int kind = 1; kind <= 5; ++kind) {
        GraphOutputRoutines r;
        // The kind is captured by value, so each routine keeps its own code after the loop.
        // Printing takes it as an argument; the exports below pass it on through g_outputFamily.
        r.Print = [kind](int s) { PrintPreview(kind, s); };
        r.Bitmap = [kind](int w, int h, int m, int s, bool c, const QString& f) {
            g_outputFamily = kind;
            CustomPreviewBitmap(w, h, m, s, c, f);
        };
        r.Metafile = [kind](int w, int h, int m, int s, bool c, const QString& f) {
            g_outputFamily = kind;
            CustomPreviewEMF(w, h, m, s, c, f);
        };
        RegisterGraphOutput(kind, std::move(r));
    }
}

void UnregisterTemplateOutputs()
{
    for (int kind = 1; kind <= 5; ++kind)
        UnregisterGraphOutput(kind);
}

} // namespace qel

QEL_STATE_RESET(ResetTemplateOutputFamily, qel::g_outputFamily)
