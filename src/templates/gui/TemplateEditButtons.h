#pragma once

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

// The standard colour dialog from the field's colour; true when a different colour was confirmed
// and stored in the field. Answers in tests through SetTemplateColorPicker.
bool EditTemplateColor(QWidget* owner, TColor& field);
// Test seam: replaces the colour dialog (returns false for Cancel); nullptr restores it.
void SetTemplateColorPicker(std::function<bool(QWidget* owner, TColor& color)> picker);

enum class TemplateFontSlot { Tick = 1, Axis = 2, Title = 3, Label = 4 };

// Sizes the font dialog offers: 10..20 for tick labels, 10..24 for the others.
void TemplateFontSizeRange(TemplateFontSlot slot, int& minimum, int& maximum);

struct TemplateFontRequest {
    TemplateFontSlot Slot = TemplateFontSlot::Tick;
    bool OfferApply = true; // the font dialog's Apply button
    bool BeepOnInformation = false;
    // Redraw after the font dialog's Apply stored a font (UpdateColorFont).
    std::function<void()> ApplyRedraw;
};

// The shared font dialog for one font of the template (name by FontFamilyName, size, style),
// placed at the top right of the screen, or bottom right for the title font. Returns true when a
// font was stored or, after a cancel or a refused font, the fields saved before the dialog were
// put back (so the caller redraws once).
bool EditTemplateFont(QWidget* owner, TGraphTemplate& graphTemplate, const TemplateFontRequest& request);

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

// Gives the colour-dialog test seam back its start-up value (tests' fixtures).
void ResetTemplateColorPicker();
