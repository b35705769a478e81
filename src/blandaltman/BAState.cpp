/*
 * Holds the shift, smallest positive mean and percentage flag that the extraction sets.
 */
#include "blandaltman/BAState.h"

#include "graphdialogs/BrowserHandOver.h"

double& BAShift = BAMeanShift;
double BAMinPositiveMean = 0;
bool BAPercentAvailable = true;

void ResetBAState()
{
    BAShift = 0;
    BAMinPositiveMean = 0;
    BAPercentAvailable = true;
}
