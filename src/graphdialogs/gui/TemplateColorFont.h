#pragma once

#include "settings/GraphTemplateText.h"

#include <functional>

class QWidget;

// The colour and font buttons of the template editors and the override dialogs. Each edits the
// template in place; the caller redraws.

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
    // The dialog stands this far below the screen's top, or above its bottom for the title font
    // while TitleAtBottom holds (so that the plot's title stays in view).
    int EdgeOffset = 0;
    bool TitleAtBottom = true;
};

// The shared font dialog for one font of the template (name by FontFamilyName, size, style),
// placed at the top right of the screen, or bottom right for the title font (see the request). Returns true
// when a font was stored or, after a cancel or a refused font, the fields saved before the dialog were put
// back (so the caller redraws once).
bool EditTemplateFont(QWidget* owner, TGraphTemplate& graphTemplate, const TemplateFontRequest& request);

} // namespace qel

// Gives the colour-dialog test seam back its start-up value (tests' fixtures).
void ResetTemplateColorPicker();
