#pragma once

#include "automation/AutoLogRecords.h"
#include "settings/AutomationProtocol.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class TQELDataGrid;
struct TVarFunParams;

// The estimation, data-file and export steps of the unattended run for one file.

// Outcome statuses of EstimateVF: 0 success; 1 insufficient data; 2 subdivision failed; 3
// extraction failed; 4 equal means; 5 engine failure; 6 math error; 7 summary failure; 51 to 53
// notes on functions that cannot be estimated with negative means; 100, 101 simple models
// predicting variance not above zero; 110, 111 simple models refused before estimation.
inline bool EstimationSucceeded(int status)
{
    return status == 0 || (status >= 51 && status <= 99);
}

// The status's records after the "Commenced" record (or, for 1 to 4, alone) and the adopted
// model's record on success. K is the simple model's fixed exponent text.
void WriteEstimationRecords(int status, bool subdivided, bool flexible, const QDateTime& started,
    int powerIndex, const TVarFunParams& vf, TRunLog& log);

// The model record of a successful estimate; empty for a model without one.
QString AdoptedModelRecord(const TVarFunParams& vf, int powerIndex);

// Estimates the document's variance function with the protocol's choices (subdividing three
// sets when it may) and writes the records. The document is marked estimated on success.
// Returns the status.
int EstimateVF(TQELDataGrid& doc, const TAutoDataProtocol& protocol, TRunLog& log);

// Writes the estimated document as a data or SD file into the protocol's VLocation. Never
// replaces the input file. addDataType receives the document's data type after a write.
bool SaveVFFile(TQELDataGrid& doc, const TAutoDataProtocol& protocol, const QString& inputFileName,
    TRunLog& log, const std::function<void(const QString&)>& addDataType = {});

// The rows of the run's export of the current estimate and sets: reals as "%15e", labels after
// a tab with XDesc, set rows and filler rows with XData. False when they could not be built.
bool MakeRunExportRows(const TAutoDataProtocol& protocol, const QString& dataType, QStringList& rows);

// Writes the export rows into XLocation as SaveName with ".TXT". Never replaces the input file.
bool ExportVFParams(const TQELDataGrid& doc, const TAutoDataProtocol& protocol, const QString& inputFileName,
    TRunLog& log, QStringList& textLines);
