#pragma once

#include <functional>

class QColor;
class QComboBox;
class QPainter;
class QPalette;
class QRect;
class QWidget;

// The owner-drawn lists the plot options dialogs share: the fourteen data symbols on the working
// template's background, and the two hatch patterns of the confidence intervals.

namespace qel {

// Items "1" to "14", each the symbol of its style in ink() (filled for odd styles, outlined for
// even ones); 14 rows dropped down, items 18 pixels high at 96 dpi. The closed box shows the
// chosen symbol, the window colour only while disabled.
QComboBox* MakeSymbolListBox(QWidget* parent, std::function<QColor()> ink);

// The 8 x 8 hatch of style 0 (lines rising to the right) or 1 (falling), one line every fourth
// pixel, in the template's graph colour on its background; the window colour only while disabled.
void PaintHatchPattern(
    QPainter& painter, const QRect& rect, int style, bool enabled, const QPalette& palette);
// Items "1" and "2" drawn as their hatch; the closed box shows the chosen one.
QComboBox* MakeHatchListBox(QWidget* parent);

} // namespace qel
