#pragma once

#include "datafiles/FileState.h"
#include "numeric/NumericRecords.h"
#include "settings/AnalysisRecords.h"

#include <QString>

#include <stdexcept>

// Text records kept in single grid properties: the regression details (QELRegDetails), the
// Bland-Altman settings (SUnused2) and the blank-specimen coding (IUnused1, SUnused1). Fields are
// each followed by U+007F; reals in the general format with the decimal separator in use.

namespace qel {

// The blank adjustment of a file cannot be read: every stored value carries an unknown shift.
class EBlankAdjustmentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int RegDetailsFieldCount = 153;
inline constexpr int OldRegDetailsFieldCount = 149;
inline constexpr int BlandAltmanFieldCount = 58;
inline constexpr QChar BlankPartSeparator = QChar(30);

struct RegressionDetails {
    TQELRegressionParams Params;
    TRegDetailSettings Settings;
    TAxisParams Axis2; // PlotAxisParams entry 2
    TAxisParams Axis4; // PlotAxisParams entry 4
};

QString MakeRegDetailsRecord(const RegressionDetails& details);

// Reads the record over Details (Params should come initialised); Today is the current date as a
// day number. FieldCount is the number of fields cut off, or -1 after a conversion failure.
// True when the record is valid.
bool ParseRegDetailsRecord(const QString& record, double today, RegressionDetails& details, int& fieldCount);

QString MakeBlandAltmanRecord(const TBlandAltman& state, const TBADisplaySettings& display);
// Reads the listed fields into State and Display; true when exactly 58 fields converted and every
// check holds. Nothing is written on failure.
bool ParseBlandAltmanRecord(const QString& record, TBlandAltman& state, TBADisplaySettings& display);
// The defaults of an unreadable record; BAFlag2 and BAFlag4 keep their values.
void SetBlandAltmanDefaults(TBlandAltman& state, TBADisplaySettings& display, int dataStyle);

// The coding of a blank-specimen record; false (nothing to write) when LoBMetric is negative.
bool MakeBlankCoding(const TLoBLoD& blanks, const QString& manualText, int& iUnused1, QString& sUnused1);
// Decodes into Work (initialised by the caller) and ManualText; returns the read error 0 to 3 and
// clears the failed parts. Throws EBlankAdjustmentError when the blank adjustment does not
// convert.
int ReadBlankCoding(int iUnused1, const QString& sUnused1, TLoBLoD& work, QString& manualText);

} // namespace qel

// The globals' side: the regression record into RegParams, RegDetailSettings and the stored axis
// scales (defaults when missing or invalid); the Bland-Altman record into BlandAltmanState and
// BADisplaySettings.
void ReadRegDetails(const QString& record, int qelVersion);
QString MakeRegDetails();
void ReadBlandAltmanDetails(const QString& record, int qelVersion);
QString MakeBlandAltmanDetails();
