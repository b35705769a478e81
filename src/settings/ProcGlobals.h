#pragma once

#include "numeric/NumericRecords.h"
#include "numeric/VarFunModels.h"
#include "settings/AnalysisRecords.h"
#include "settings/AutomationSettings.h"
#include "settings/DisplaySchemes.h"
#include "settings/GraphTemplateText.h"
#include "settings/ProgramDefaults.h"

#include <array>

// Program-wide record instances of the settings unit. The estimation worker threads write
// CurrentVF, FitWork, AutoFitResult1 .. AutoFitResult8, AutoFitStatus and BlandAltmanAutoVF while
// the main window waits in the run's modal dialog; everything else is used on the main thread.

extern TGraphTemplate WorkingTemplate; // the template every graph, plot and print draws with
extern TCVParams CVParams; // CV profile of the open file's variance function
extern qel::OneBasedArray<TCVParams, qel::MaxGraphFunctions> GraphCVParams;
extern TCVLineSettings CVLineSettings;
extern TVFExpParams VFExportParams;
extern TAutoDataHistory AutoDataHistory;
extern TAutoDataPointer CurrentDataPointer;
extern TAutoDataProtocol CurrentDataProtocol;
extern TAutoDataProtocol DefaultDataProtocol;
extern TProtDisplayParams ProtDisplayParams;

// The sixteen stored axis scales of the regression, weight and LoB plots, one per axis record.
extern std::array<TAxisParams, 16> AxisStore;
// The same sixteen records under the name the regression plots use.
extern std::array<TAxisParams, 16>& PlotAxes;

extern TQELRegressionParams RegParams; // regression of the open regression file
extern TQELRegressionParams RegParamsCopy; // the regression window's working copy
extern TQELRegressionParams RegWeightParams; // the regression weights window and its plot
extern qel::FitWorkRecord FitWork;
extern TEstimationOptions EstOptions;
extern TSimpleVFOptions SimpleVFChoice;
extern TVarFunParams CurrentVF; // variance function of the open data file
extern TVarFunParams ComparisonVF; // variance function of the comparison file
extern TVarFunParams AutoFitResult1;
extern TVarFunParams AutoFitResult2;
extern TVarFunParams AutoFitResult3;
extern TVarFunParams AutoFitResult4;
extern TVarFunParams AutoFitResult5;
extern TVarFunParams AutoFitResult6;
extern TVarFunParams AutoFitResult7;
extern TVarFunParams AutoFitResult8;
extern qel::AutoFitStatusRecord AutoFitStatus;
extern TGraphFunctionList CurrentGraphFunctions;
extern TGraphFunctionList LoadedGraphFunctions;
extern TGraphFunctionList SavedGraphFunctions;
extern TLoBLoD BlankSpecimens; // blank-specimen record of the open data file
extern TLoBLoD BlankSpecimensWork; // working copy of the LoB input and the imports
extern TLoBLoD BlankSpecimensSaved; // the record as last loaded or saved
extern TBlandAltman BlandAltmanState;
extern TBlandAltmanAutoVF BlandAltmanAutoVF;

namespace qel {

// AutoFitResult1 .. AutoFitResult8 by model number 1..8.
TVarFunParams& AutoFitResult(int Model);

} // namespace qel

// Gives this unit's program-wide variables back their start-up values (tests' fixtures).
void ResetProcGlobals();
