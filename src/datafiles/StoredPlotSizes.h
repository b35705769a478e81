#pragma once

// The sizes a graph file or a data file's quick-plot fields store, as the program takes them where
// they are read: a stored size outside the range the dialogs, gestures and drags can set is
// brought to the nearest end of that range (the reference mark size to its default), so that
// every later step (a gesture's + 1, a printer's font scaling) works on a size it can draw, and
// every size the program writes reads back unchanged.

namespace qel {

// Data symbol sizes: 0 draws no data, -1 is not yet chosen (the graph then takes the size for its
// number of sets), 1 to 12 are drawn sizes.
inline constexpr int UnchosenDataSize = -1;
inline constexpr int MaxDataSize = 12;
int StoredDataSize(int size);

// The inset graph's width in percent of the base graph's.
inline constexpr int MinInsetSize = 45;
inline constexpr int MaxInsetSize = 65;
int StoredInsetSize(int size);

// The least point sizes of the inset's tick labels (up to 20), axis titles and function labels
// (up to 24); 0 leaves the template's sizes in force.
inline constexpr int MaxInsetTickSize = 20;
inline constexpr int MaxInsetAxisSize = 24;
inline constexpr int MaxInsetLabelSize = 24;
int StoredInsetTickSize(int size);
int StoredInsetAxisSize(int size);
int StoredInsetLabelSize(int size);

// The reference marks' size in points, 16 to 40; any other takes the default 30.
inline constexpr int MinRefMarkSize = 16;
inline constexpr int MaxRefMarkSize = 40;
inline constexpr int DefaultRefMarkSize = 30;
int StoredRefMarkSize(int size);

// The label width of a graph's stored axis set, in characters: tick labels are padded to it and
// trimmed again. The longest label the program writes, 18 digits with a sign and 340 decimals, is
// 360 characters wide.
inline constexpr int MaxLabelWidth = 400;
int StoredLabelWidth(int width);

} // namespace qel
