#pragma once

#include "estimation/EstimationData.h"
#include "numeric/VarFunModels.h"

#include <QString>
#include <QStringList>

#include <functional>

// The variance-function parameter export: one value per line at fixed positions for each model
// family, optional descriptions, optional data points. No state; any thread.

namespace qel {

// Separators between a value and its description: the viewer's six spaces, the file's TAB.
inline const QString ViewerParamSeparator = QStringLiteral("      ");
inline const QString FileParamSeparator = QStringLiteral("\t");

// The flags of the export (the dialog's check boxes).
struct ParameterExportFlags {
    bool Labels = true; // a description after each value
    bool Scientific = false; // reals as "%15e"
    bool Data = true; // one line per set, and the simple family's padding lines
};

// A real value of the export: scientific (1 + 14 digits, three-digit exponent) or as many
// decimals as fit in 15 characters with trailing zeros trimmed down to one decimal.
QString ParameterValueText(double Value, bool Scientific);

// The copy of a stored estimate that the export reads: its expected value and variance of
// Log[LR] decoded from the stored form, or (flexible estimate without stored statistics)
// recomputed with the two models' Log[LR] from the sets. The stored estimate is not touched.
TVarFunParams DecodedExportEstimate(const TVarFunParams& Stored, const TEstimationSets& Sets);

} // namespace qel

// Clears TextLines and fills it with the export lines of the estimate VF (the decoded copy) and
// the sets; CheckProgress(Incr) follows every line. False when anything failed (the lines made so
// far stay).
bool MakeSummary(const TVarFunParams& VF, const QString& DataType, const TEstimationSets& Sets,
    const qel::ParameterExportFlags& Flags, const QString& ParamSeparator, QStringList& TextLines, int Incr = 0,
    const std::function<void(int)>& CheckProgress = {});
