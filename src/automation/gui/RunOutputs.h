#pragma once

#include "automation/RunPlotSettings.h"
#include "quickplot/QuickPlotScaling.h"
#include "settings/AutomationProtocol.h"

#include <QString>
#include <QStringList>

#include <functional>

// The per-file output step of the unattended run: the precision-profile plots of the fitted
// function as bitmap files, metafile files and printed pages, then the deletion of the input file.

namespace qel {

// One processed file as the output step sees it.
struct TRunFileOutputs {
    TAutoDataProtocol Protocol; // after its segments; SaveName carries the data-file extension
    QString InputFileName; // deleted when the protocol asks and every output succeeded
    QString DataFileName; // the run's data document: file name and estimation date of the
    double EstDate = 0; // printed identification line
    QuickPlotSource Results; // the estimate and per-set statistics (QuickPlotSourceFromProgram())
    QStringList TemplateNames, TemplateTexts; // the stored graph templates
    bool OutputsOK = true; // false when the data file or the export of this file failed
    int DataStyle = 1; // the program's default data style
};

struct TRunOutputHooks {
    // Writes one time-stamped record: the time, the blanks of MakeTab and Text.
    std::function<void(const QString& Text)> Log;
    // Lets pending messages through; true once the user has aborted the run.
    std::function<bool()> Aborted;
};

enum class TRunOutputsEnd {
    Done, // plots made as far as they could be, input file deleted when due
    Skipped, // the data range is too small for a plot: nothing made, input file kept
    Aborted, // the user aborted between two plots: stop the whole run
};

// The plots the protocol asks for (when OutputSpecs holds B, M or P and GraphSpecs C, S or V),
// then DeleteInputFile when DeleteInput is set and every output succeeded. Sets the program-wide
// quick-plot variables of the plots it makes. Every outcome is one Log record; nothing throws.
TRunOutputsEnd RunFileOutputs(
    const TRunFileOutputs& File, const TRunOutputSettings& Settings, const TRunOutputHooks& Hooks);

} // namespace qel
