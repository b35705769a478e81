#pragma once

#include "lob/BlankImport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The lines of a blank-specimen export: sets down columns, across rows or the Excel cases and
// values layout, from the names and cell texts of the grid in view. Computation only.

namespace qel::lob {

struct BlankExportOptions {
    bool Excel = false;
    bool CaseLabels = false; // set names as case labels (Excel only)
    bool Down = true;
    bool Names = false;
    QString Separator = QStringLiteral("\t");
    QString Delimiter; // text files only
};

// The set name enclosed by the delimiter, inner delimiters doubled; unchanged without one.
QString DelimitSetName(const QString& Name, const QString& Delimiter);
// The lines of the layout (the Excel heading included).
QStringList BlankExportLines(const BlankSetData& Data, const BlankExportOptions& O);
// Every line followed by CR LF, the last one included.
QString BlankExportText(const QStringList& Lines);
// Whether a set name holds the delimiter + separator combination (or the separator alone).
bool NamesHoldCombination(const QStringList& Names, const QString& Delimiter, const QString& Separator);
// The default export name: the data file's name with its extension replaced by "_Blanks.TXT".
QString DefaultBlankExportName(const QString& DataFileName);

} // namespace qel::lob
