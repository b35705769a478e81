#pragma once

#include "settings/AutomationProtocol.h"

#include <QString>
#include <QStringList>

// Batch input files of the auto-processing run: the file-name parts, the segment lines at the
// top of a file, their decoding into the current data protocol and the checks before reading.

// The five parts of an input file's name (and of its ID segment).
struct TFileNameParts {
    QString FProtocol;
    QString FLabel;
    QString FTitle;
    QString FHeader;
    QString FSaveName;
};

// The segment lines of one input file; the last line of each tag counts.
struct TInputSegments {
    QString IDStr;
    QString InputStr;
    QString EstimationStr;
    QString OutputStr;
    QString GraphsStr;
    QString CVPlotStr;
    QString SDPlotStr;
    QString VarPlotStr;
    int NSegments = 0;
};

// The integer Str holds when it lies from LL to UL; -1 when empty, not an integer or outside.
int ExtractInt(const QString& Str, int LL, int UL);
// 0 for "." or ","; -1 when empty, not a number or outside LL..UL (1e-16 slack); either
// decimal mark is read.
double ExtractReal(const QString& Str, double LL, double UL);

// Takes the segment lines off the top of the lines into the segment texts; the lines keep the
// data. The first line without a tag ends the segments.
void TakeSegmentLines(QStringList& lines, TInputSegments& segments);

// The parts of a file name (folder and last extension dropped) split at "^".
TFileNameParts FileNameParts(const QString& inputFileName);
// The non-empty fields of an ID segment ("ID|..." or without tag) replace the parts.
void ApplyIDSegment(const QString& idStr, TFileNameParts& parts);

// The current protocol of an input file: the default protocol with its input format emptied,
// then the stored protocol the file or its ID segment names (ignoring case; FProtocol is emptied
// when none is stored under it), then the file-name texts. folder ends in '/'.
void DecodeFileName(const QString& inputFileName, const QString& idStr, const QStringList& protocolNames,
    const QStringList& protocolTexts, const QString& folder, TFileNameParts& parts,
    TAutoDataProtocol& protocol);

// Empty when the segment was decoded into the protocol; otherwise the segment is refused (the
// protocol unchanged) and the answer is its error record: a decoded text that cannot be stored.
QString DecodeInputStr(QString InputStr, TAutoDataProtocol& protocol);
void DecodeEstimationStr(QString EstimationStr, TAutoDataProtocol& protocol);
// The segments a file has, decoded in the order IN, EST, OUT, GRA, CV, SD, VAR (OUT's folders
// checked against the protocol's before decoding); empty, or the error record of a decoded text
// that cannot be stored (the protocol is then left unchanged).
QString DecodeInputSegments(const TInputSegments& segments, TAutoDataProtocol& protocol);
// The folders of fields 3 to 6 are taken only when they lie inside one of allowedFolders (the
// output folders of the protocol the file name loaded); one that does not exist yet is taken when
// it would lie there, and its output then reports the missing location.
void DecodeOutputStr(QString OutputStr, const QStringList& allowedFolders, TAutoDataProtocol& protocol);
void DecodeGraphsStr(QString GraphsStr, TAutoDataProtocol& protocol);
void DecodeCVPlotStr(QString CVPlotStr, TAutoDataProtocol& protocol);
void DecodeSDPlotStr(QString SDPlotStr, TAutoDataProtocol& protocol);
void DecodeVarPlotStr(QString VarPlotStr, TAutoDataProtocol& protocol);

// The four output folders of a protocol (data file, export, bitmaps, metafiles).
QStringList ProtocolOutputFolders(const TAutoDataProtocol& protocol);

// Empty when the input format is complete, else the first failing check's error text.
QString CheckInputSpecs(const TAutoDataProtocol& protocol);

// The user CV axes: each checks the values and, when it accepts, encodes the axis.
bool CheckLinUserX(double V1, double V2, double V3, TAutoDataProtocol& protocol);
bool CheckLogUserX(double V1, double V2, TAutoDataProtocol& protocol);
void UpdateUserY(double V1, double V2, TAutoDataProtocol& protocol);
