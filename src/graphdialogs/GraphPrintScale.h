#pragma once

namespace qel {

// The print page of a graph at Size percent of 7 inches on a device of LPX x LPY pixels per inch:
// the print scale, the graph's width in device pixels and its resolution.
struct GraphPrintScale {
    int PScale = 0;
    int GWid = 0;
    int PPI = 0;
};
GraphPrintScale PrintScaleFor(int Size, int LPX, int LPY);

// A spacing given for 300 dpi, on a device of LPX x LPY pixels per inch (at least 2).
int StandardizedShading(int ShadingOffset, int LPX, int LPY);

} // namespace qel
