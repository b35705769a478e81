#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

namespace qel {

// A graph window of the output dialog's kind table: who owns the plot, the caption its opener
// sets, the names of its print, bitmap and metafile routines and the print job kind.
struct GraphOutputKindInfo {
    int Kind;
    const char* Owner;
    const char* Caption;
    const char* Print;
    const char* Bitmap;
    const char* Metafile;
    int PrintJobKind;
};

// The row of a kind; null for 6, 16, 17, 21 and every code outside the table.
const GraphOutputKindInfo* FindGraphOutputKind(int kind);

// An output routine failed (drawing, saving, clipboard); the dialog reports it.
class GraphOutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The routines an owner window publishes for one kind, with the parameters of the calling
// contract: print (ShadingOffset), bitmap and metafile (CWid, CHgt, Margin, ShadingOffset,
// CalcHgt, FilNam; an empty FilNam means the clipboard).
using GraphPrintRoutine = std::function<void(int ShadingOffset)>;
using GraphPictureRoutine = std::function<void(
    int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam)>;

struct GraphOutputRoutines {
    GraphPrintRoutine Print;
    GraphPictureRoutine Bitmap;
    GraphPictureRoutine Metafile;
    // Kinds 14 and 15: the open graph's file name, from which the export name is proposed.
    std::function<QString()> GraphFileName;
};

// An owner registers its routines for a kind of the table (false for a kind without an owner);
// registering again replaces them.
bool RegisterGraphOutput(int kind, GraphOutputRoutines routines);
// The same for an owner whose routines are free functions.
using GraphPrintFunction = void (*)(int ShadingOffset);
using GraphPictureFunction
    = void (*)(int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam);
bool RegisterGraphOutput(int kind, GraphPrintFunction print, GraphPictureFunction bitmap,
    GraphPictureFunction metafile, std::function<QString()> graphFileName = {});
void UnregisterGraphOutput(int kind);
// The routines registered for a kind, or null.
const GraphOutputRoutines* GraphOutputRoutinesOf(int kind);
void ResetGraphOutputRegistry();

} // namespace qel
