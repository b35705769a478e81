#pragma once

#include <QString>

// The caption of an undo (listKind 0) or redo (listKind 1) entry; empty for an unknown code. The
// caller starts transposeCounter at 0 for each list and passes the entries in list order: every
// "T" entry raises it, and an odd count turns the grid's orientation over for later entries.
QString UndoActionCaption(
    const QString& entry, bool transposed, bool regressionGrid, int listKind, int& transposeCounter);

// Plotting symbol size 1 .. 12 for a number of points.
int SymbolSizeForCount(int count);

// Preview symbol size 1 .. 9 for a number of points.
int PreviewSymbolSizeForCount(int count);

// Splits a line of `length` pixels into an odd number of segments where possible: count and
// segment length. Lines too short to split give one dash of the whole length (0 when negative).
void SplitIntoDashes(int length, int& segments, int& segmentLength);
