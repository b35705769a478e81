#pragma once

class QComboBox;
class QPainter;
class QRect;
class QWidget;

namespace qel {

// A fixed list of the twelve function positions, each drawn as its number and the symbol of the
// style code its text holds, in the working template's colours.
QComboBox* MakeDataStyleComboBox(QWidget* parent);
// The number of positions in use: a line marks the end of them when fewer than twelve.
void SetDataStyleComboShown(QComboBox* combo, int shown);
// One item: index k (0..11) with style code `code`, `shown` positions in use.
void DrawDataStyleItem(QPainter& painter, const QRect& r, int k, int code, int shown);

} // namespace qel
