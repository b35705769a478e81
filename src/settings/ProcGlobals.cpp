/*
 * Defines the program-wide records that the settings, fitting and plotting code share, with a
 * lookup of the eight automatic fit results by model number and a reset of them all. Nothing here
 * guards access, so the code that uses the records has to keep to the division between threads
 * given in the header.
 */
#include "settings/ProcGlobals.h"

#include "platform/ProgramState.h"

#include <stdexcept>

TGraphTemplate WorkingTemplate;
TCVParams CVParams;
qel::OneBasedArray<TCVParams, qel::MaxGraphFunctions> GraphCVParams;
TCVLineSettings CVLineSettings;
TVFExpParams VFExportParams;
TAutoDataHistory AutoDataHistory;
TAutoDataPointer CurrentDataPointer;
TAutoDataProtocol CurrentDataProtocol;
TAutoDataProtocol DefaultDataProtocol;
TProtDisplayParams ProtDisplayParams;

std::array<TAxisParams, 16> AxisStore;
// A reference, not a second array: a change through either name shows in both.
std::array<TAxisParams, 16>& PlotAxes = AxisStore;

TQELRegressionParams RegParams;
TQELRegressionParams RegParamsCopy;
TQELRegressionParams RegWeightParams;
qel::FitWorkRecord FitWork;
TEstimationOptions EstOptions;
TSimpleVFOptions SimpleVFChoice;
TVarFunParams CurrentVF;
TVarFunParams ComparisonVF;
TVarFunParams AutoFitResult1;
TVarFunParams AutoFitResult2;
TVarFunParams AutoFitResult3;
TVarFunParams AutoFitResult4;
TVarFunParams AutoFitResult5;
TVarFunParams AutoFitResult6;
TVarFunParams AutoFitResult7;
TVarFunParams AutoFitResult8;
qel::AutoFitStatusRecord AutoFitStatus;
TGraphFunctionList CurrentGraphFunctions;
TGraphFunctionList LoadedGraphFunctions;
TGraphFunctionList SavedGraphFunctions;
TLoBLoD BlankSpecimens;
TLoBLoD BlankSpecimensWork;
TLoBLoD BlankSpecimensSaved;
TBlandAltman BlandAltmanState;
TBlandAltmanAutoVF BlandAltmanAutoVF;

namespace qel {

TVarFunParams& AutoFitResult(int Model)
{
    // The order of the addresses fixes the model numbers: model 3 is entry 2, AutoFitResult3.
    static TVarFunParams* const results[] = { &AutoFitResult1, &AutoFitResult2, &AutoFitResult3,
        &AutoFitResult4, &AutoFitResult5, &AutoFitResult6, &AutoFitResult7, &AutoFitResult8 };
    // A model outside 1 to 8 throws instead of indexing past the table.
    if (Model < 1 || Model > 8)
        throw std::out_of_range("AutoFitResult model");
    return *results[Model - 1];
}

} // namespace qel

// A record added above has to be listed here too, or the reset leaves it as it is. PlotAxes is not
// listed because AxisStore covers it.
QEL_STATE_RESET(ResetProcGlobals, WorkingTemplate, CVParams, GraphCVParams, CVLineSettings, VFExportParams,
    AutoDataHistory, CurrentDataPointer, CurrentDataProtocol, DefaultDataProtocol, ProtDisplayParams,
    AxisStore, RegParams, RegParamsCopy, RegWeightParams, FitWork, EstOptions, SimpleVFChoice, CurrentVF,
    ComparisonVF, AutoFitResult1, AutoFitResult2, AutoFitResult3, AutoFitResult4, AutoFitResult5,
    AutoFitResult6, AutoFitResult7, AutoFitResult8, AutoFitStatus, CurrentGraphFunctions,
    LoadedGraphFunctions, SavedGraphFunctions, BlankSpecimens, BlankSpecimensWork, BlankSpecimensSaved,
    BlandAltmanState, BlandAltmanAutoVF)
