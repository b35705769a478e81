#pragma once

#include "numeric/VarFunModels.h"

#include <QString>

// The check of a file chosen in the data browser against the purpose its opener gave (the
// browser's Tag) and the hand-over of its variance function (graphdialogs/BrowserHandOver.h).

namespace qel {

enum class ChoiceMessage { None, Error, Information };

struct BrowserChoiceResult {
    bool CanClose = true;
    ChoiceMessage Kind = ChoiceMessage::None;
    QString Text;
};

// Tag 1 open, 2 new graph, 3 histogram comparison, 4/5 X/Y weighting, 6 Bland-Altman normalising
// function; OpenDataType is the open document's data type (Tags 3 to 6); Now the time of choice.
// A refused choice changes none of the callers' variables.
BrowserChoiceResult CheckBrowserChoice(int Tag, const QString& Path, const QString& OpenDataType, double Now);

// The histogram comparison checks of a file whose estimate VFPredErrorValid loaded into
// ComparisonVF: its mean range (at least 1e-10, both ends rounded) must overlap the open file's
// and its function differ from CurrentVF; an accepted file is written to HistConfigCompTarget.
BrowserChoiceResult HistogramChoice(const QString& Path, double CUMin, double CUMax, int CAdjustRep);

// Model m of the estimate VFPredErrorValid loaded into ComparisonVF taken as the Bland-Altman
// normalising function of file Path with df degrees of freedom (valid observations minus valid
// sets) at time Now: 0 taken into BlandAltmanState; 20 model 7 while the means are shifted; 5 no
// confidence intervals, or no degrees of freedom left; 1, 2, 3 as CheckNormalisingModel refuses it.
// The file browser takes the file's selected model (SelModel), the open dialog its default model
// (DefModel).
int TakeNormalisingFunction(const QString& Path, int CAdjustRep, int df, double Now, int m);

// "Could not find file" + the path + "Click the Refresh button to update the list of files.".
QString BrowserFileMissingText(const QString& Path);

// A weighting function taken from the estimate of model m (Para para for model 2) in VF, judged
// over Low..High: Code as CheckWeightingModel answers (0 usable); Model and B the function to store
// (a straight line becomes model 2 with J = 1, or model 10 without its slope).
struct WeightingCandidate {
    int Code = 0;
    int Model = 0;
    double B[4] {};
};
WeightingCandidate WeightingFromEstimate(int m, int para, const TVarFunParams& VF, double Low, double High);

// The message of a refused weighting (Tag 4 X, 5 Y) or normalising (Tag 6) function by its check
// code 1 to 3.
QString WeightingMessage(int code, int tag);
// The same refusals as the data browser shows them (Tags 4 to 6).
QString BrowserWeightingMessage(int code, int tag);

} // namespace qel
