#pragma once

#include "graphdialogs/gui/TemplateColorFont.h"
#include "settings/GraphTemplateText.h"

#include <QRect>

#include <functional>

class QColor;
class QComboBox;
class QFont;
class QPainter;
class QWidget;

// The buttons the template editors share: the colour buttons, the four font buttons and the
// reference-line style items. Each edits the working template in place; the caller redraws.

namespace qel {

// Reference-style items: 0 dashed, 1 dotted, 2 solid, on the template's background in its graph
// colour. FillRefStyleComboBox gives the combo box count owner-drawn items of 18 pixels at 96 dpi.
void DrawRefStyleItem(QPainter& painter, const QRect& rect, int item, TColor background, TColor graph);
void FillRefStyleComboBox(QComboBox* box, int count, const std::function<TGraphTemplate()>& colours);

// Function-colour items: "n:" in the template's ID colour and a square of the item's colour on the
// template's background, blank while blank() holds; the closed box shows its item the same way.
struct ColourItems {
    std::function<TGraphTemplate()> Template;
    std::function<TColor(int item)> ColourOf;
    std::function<bool()> Blank;
    // Without the number: only the square, centred, half-side min(8 w div 20, 8 h div 20).
    bool Numbered = true;
};
void DrawColourItem(QPainter& painter, const QRect& rect, int item, const QFont& font,
    const ColourItems& items, const QColor& blankBackground);
void MakeColourComboBox(QComboBox* box, const ColourItems& items);

} // namespace qel

