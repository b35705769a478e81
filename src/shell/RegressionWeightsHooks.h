#pragma once

class TQELMain;

namespace qel {

// What the regression weights dialog and the weighting-function plot take from the main window:
// the open dialog and its folder, the open grid's data type, file name and estimation date, the
// time stamps and the program folder; the regression summary its scheme and "summarise all" choice.
void InstallRegressionWeightsHooks(TQELMain* main);

} // namespace qel
