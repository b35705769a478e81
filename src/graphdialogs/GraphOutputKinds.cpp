/*
 * Connects the output dialog with the windows that own the plots. A fixed table describes the
 * known kinds, and a registry filled at run time holds the routines that do the drawing. An owner
 * must register before its routines can be looked up, and a kind missing from the table is
 * refused, so the registry never holds a kind without a row.
 */
#include "graphdialogs/GraphOutputKinds.h"

#include <map>

namespace qel {

namespace {

// Kind is the lookup key and must stay unique, since the search stops at the first match. The
// print job kind may be shared: 1 to 5 use 4, 7 and 8 use 7, 9 and 10 use 10, and 14 and 15 use
// 14.
const GraphOutputKindInfo Kinds[] = {
    { 1, "QELTemplates", " Test variance function template", "PrintGT", "CustomBitmap", "CustomEMF", 4 },
    { 2, "QELTemplates", " Test histogram template", "PrintGTH", "CustomHBitmap", "CustomHEMF", 4 },
    { 3, "QELTemplates", " Test biological variation template", "PrintGTB", "CustomBBitmap", "CustomBEMF",
        4 },
    { 4, "QELTemplates", " Test regression template", "PrintGTR", "CustomRBitmap", "CustomREMF", 4 },
    { 5, "QELTemplates", " Test Bland-Altman template", "PrintGTBA", "CustomBABitmap", "CustomBAEMF", 4 },
    { 7, "QELQVFPlot", " Output variance function quick plot", "PrintQPlot", "CustomBitmap", "CustomEMF", 7 },
    { 8, "QELQVFPlot", " Output variance function quick plot", "PrintInset", "CustomInsetBitmap",
        "CustomInsetEMF", 7 },
    { 9, "QELBlankHistPlot", " Output histogram plot", "PrintHist", "CustomBitmap", "CustomEMF", 10 },
    { 10, "QELHistPlot", " Output histogram plot", "PrintHist", "CustomBitmap", "CustomEMF", 10 },
    { 11, "QELRegression", " Output regression plot", "PrintReg", "CustomBitmap", "CustomEMF", 11 },
    { 12, "QELRegWgtPlot", " Output regression weighting function plot", "PrintRegWgts", "CustomBitmap",
        "CustomEMF", 12 },
    { 13, "QELBlandAltman", "Output Bland-Altman plot", "PrintBAPlot", "CustomBitmap", "CustomEMF", 13 },
    { 14, "QELGraph", " Output variance function graph", "PrintGraph", "CustomBitmap", "CustomEMF", 14 },
    { 15, "QELGraph", " Output variance function graph", "PrintInsetGraph", "CustomInsetBitmap",
        "CustomInsetEMF", 14 },
    { 18, "QELLoBOutput", " Output LoB and LoD plot", "PrintLoB", "CustomBitmap", "CustomEMF", 18 },
    { 19, "QELBAPreview", "Output normalising variance function plot", "PrintPrevPlot", "CustomPrevBitmap",
        "CustomPrevEMF", 35 },
    { 20, "QELBAPreview", "Output Bland-Altman preview plot", "PrintPrevPlot", "CustomPrevBitmap",
        "CustomPrevEMF", 36 },
    { 22, "QELAutoPreview", "Output variance function plot", "PrintPrevPlot", "CustomPrevBitmap",
        "CustomPrevEMF", 38 },
};

// The map is created on first use, so a registration made during static initialisation already
// finds it built.
std::map<int, GraphOutputRoutines>& Registry()
{
    static std::map<int, GraphOutputRoutines> registry;
    return registry;
}

} // namespace

const GraphOutputKindInfo* FindGraphOutputKind(int kind)
{
    for (const GraphOutputKindInfo& k : Kinds)
        if (k.Kind == kind)
            return &k;
    return nullptr;
}

bool RegisterGraphOutput(int kind, GraphOutputRoutines routines)
{
    if (!FindGraphOutputKind(kind))
        return false;
    Registry()[kind] = std::move(routines);
    return true;
}

bool RegisterGraphOutput(int kind, GraphPrintFunction print, GraphPictureFunction bitmap,
    GraphPictureFunction metafile, std::function<QString()> graphFileName)
{
    GraphOutputRoutines routines;
    // A null function pointer becomes an empty std::function, which tests as false but throws if
    // it is called.
    routines.Print = print;
    routines.Bitmap = bitmap;
    routines.Metafile = metafile;
    routines.GraphFileName = std::move(graphFileName);
    return RegisterGraphOutput(kind, std::move(routines));
}

void UnregisterGraphOutput(int kind)
{
    Registry().erase(kind);
}

const GraphOutputRoutines* GraphOutputRoutinesOf(int kind)
{
    // The pointer leads into the map: it stays valid while other kinds are registered, shows the
    // new routines when this kind is registered again, and dangles once the kind is unregistered
    // or the registry is reset.
    const auto it = Registry().find(kind);
    return it == Registry().end() ? nullptr : &it->second;
}

void ResetGraphOutputRegistry()
{
    Registry().clear();
}

} // namespace qel
