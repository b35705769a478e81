#pragma once

#include "datafiles/FileState.h"

// Program-wide Bland-Altman variables of the main window's unit. Main thread only.

// Added to every stored pair mean when the smallest mean is not positive; 0 otherwise. The same
// variable as the browsers' BAMeanShift.
extern double& BAShift;
// Smallest positive pair mean before the shift; the grid's MaxNumeric + 1 when none is positive.
extern double BAMinPositiveMean;
// The differences in per cent of the pair mean can be shown: no shift, and their SD is not 0.
extern bool BAPercentAvailable;

// The per-file display settings under their own names.
inline bool& BAFileShowTitle()
{
    return BADisplaySettings.BAFlag[1];
}
inline bool& BAFileLinearX()
{
    return BADisplaySettings.BAFlag[2];
}
inline bool& BAFileSettingsSet()
{
    return BADisplaySettings.BAFlag[3];
}
inline bool& BAFileZeroOrigin()
{
    return BADisplaySettings.BAFlag[4];
}
inline bool& BAFileXMinorTicks()
{
    return BADisplaySettings.BAFlag[5];
}
inline bool& BAFileYMinorTicks()
{
    return BADisplaySettings.BAFlag[6];
}
inline bool& BAFileShowCI()
{
    return BADisplaySettings.BAFlag[7];
}
inline bool& BAFileShowLabels()
{
    return BADisplaySettings.BAFlag[8];
}
inline bool& BAFileShowValues()
{
    return BADisplaySettings.BAFlag[9];
}
inline int& BAFileDataStyle()
{
    return BADisplaySettings.BAInt[1];
}
inline int& BAFileCIStyle()
{
    return BADisplaySettings.BAInt[2];
}
inline int& BAFileDataSize()
{
    return BADisplaySettings.BAInt[3];
}

// Gives this unit's program-wide variables back their start-up values (tests' fixtures).
void ResetBAState();
