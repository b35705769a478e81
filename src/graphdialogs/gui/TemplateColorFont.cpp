/*
 * Runs the colour and font dialogs for a template and writes the result into its fields. A colour
 * is edited on a copy and stored when confirmed and different. A font is reached through pointers
 * to its three fields, which the font dialog's Apply may overwrite while it is open;
 * EditTemplateFont therefore keeps the old values and compares with them at the end. Both
 * functions return true when the caller has to redraw.
 */
#include "graphdialogs/gui/TemplateColorFont.h"

#include "numeric/gui/FontsGui.h"
#include "platform/ProgramState.h"
#include "platform/gui/FontChooserDialog.h"
#include "settings/SettingsFiles.h"
#include "settings/StoredTextCheck.h"
#include "settings/gui/BoldItalicFonts.h"

#include <QApplication>
#include <QColorDialog>
#include <QScreen>

#include <algorithm>

namespace {

// While empty, EditTemplateColor opens the real dialog.
std::function<bool(QWidget*, TColor&)> g_templateColorPicker;

bool RunColorDialog(QWidget* owner, TColor& color)
{
    QColorDialog dialog(qel::ToQColor(color), owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    color = qel::FromQColor(dialog.selectedColor());
    return true;
}

// Points into the caller's template, so a write changes the template at once and the template must
// outlive this struct.
struct FontFields {
    QString* Name;
    qint32* Size;
    TFontStyles* Style;
};

FontFields FieldsOf(TGraphTemplate& t, qel::TemplateFontSlot slot)
{
    switch (slot) {
    case qel::TemplateFontSlot::Axis:
        return { &t.AxisFont, &t.AxisSize, &t.AxisStyle };
    case qel::TemplateFontSlot::Title:
        return { &t.TitleFont, &t.TitleSize, &t.TitleStyle };
    case qel::TemplateFontSlot::Label:
        return { &t.LabelFont, &t.LabelSize, &t.LabelStyle };
    // A slot value outside the enumeration also ends here and edits the tick font.
    default:
        return { &t.TickFont, &t.TickSize, &t.TickStyle };
    }
}

QFont FontOf(const QString& name, int size, TFontStyles style)
{
    QFont f(name);
    // QFont accepts only point sizes above 0, so a stored 0 becomes 1.
    f.setPointSize(std::max(1, size));
    f.setBold(style.testFlag(fsBold));
    f.setItalic(style.testFlag(fsItalic));
    return f;
}

// Stores the chosen font in the fields when any of its parts differs; true when stored.
bool StoreFont(const FontFields& fields, const QFont& font)
{
    const QString name = FontFamilyName(font.family());
    const int size = font.pointSize();
    const TFontStyles style = qel::BoldItalicOf(font);
    if (name == *fields.Name && size == *fields.Size && style == *fields.Style)
        return false;
    *fields.Name = name;
    *fields.Size = size;
    *fields.Style = style;
    return true;
}

} // namespace

namespace qel {

bool EditTemplateColor(QWidget* owner, TColor& field)
{
    // The picker gets a copy: whatever it leaves there after a cancel does not reach the field.
    TColor color = field;
    const bool confirmed
        = g_templateColorPicker ? g_templateColorPicker(owner, color) : RunColorDialog(owner, color);
    if (!confirmed || color == field)
        return false;
    // Pending events, such as repaints of the area the dialog covered, run while the field still
    // holds the old colour.
    QApplication::processEvents();
    field = color;
    return true;
}

void SetTemplateColorPicker(std::function<bool(QWidget* owner, TColor& color)> picker)
{
    g_templateColorPicker = std::move(picker);
}

void TemplateFontSizeRange(TemplateFontSlot slot, int& minimum, int& maximum)
{
    minimum = 10;
    maximum = slot == TemplateFontSlot::Tick ? 20 : 24;
}

bool EditTemplateFont(QWidget* owner, TGraphTemplate& graphTemplate, const TemplateFontRequest& request)
{
    FontFields fields = FieldsOf(graphTemplate, request.Slot);
    // These three values are the way back after a cancel, since Apply writes to the same fields.
    const QString savedName = *fields.Name;
    const qint32 savedSize = *fields.Size;
    const TFontStyles savedStyle = *fields.Style;
    int minimum = 10, maximum = 24;
    TemplateFontSizeRange(request.Slot, minimum, maximum);

    FontChooserDialog dialog(owner);
    dialog.SetSizeRange(minimum, maximum);
    dialog.SetLatinOnly(true);
    dialog.SetBeepOnRefusal(request.BeepOnInformation);
    // A template keeps font names of 1 to 40 characters; another name would lose the template.
    dialog.SetFamilyCheck([](const QString& family) { return StoredFontNameRefusal(family, 1, 40); });
    dialog.SetCurrentFont(FontOf(savedName, savedSize, savedStyle));
    const bool bottom = request.TitleAtBottom && request.Slot == TemplateFontSlot::Title;
    // QRect's right and bottom are the last pixels inside, hence the + 1. On the 1024 x 768
    // fallback, a 400 x 300 dialog with offset 30 stands at x 624, and at y 438 for the bottom or
    // 30 for the top.
    dialog.SetPlacement([bottom, offset = request.EdgeOffset](const QSize& size) {
        const QScreen* screen = QApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        const int y = bottom ? area.bottom() + 1 - size.height() - offset : area.top() + offset;
        return QPoint(area.right() + 1 - size.width(), y);
    });
    if (request.OfferApply) {
        // The handler refers to locals of this function, which outlive the dialog's exec. Applying
        // the same font twice redraws once, because StoreFont then finds no difference.
        dialog.SetApplyHandler([&](const QFont& font) {
            if (StoreFont(fields, font) && request.ApplyRedraw)
                request.ApplyRedraw();
        });
    }
    if (dialog.exec() == QDialog::Accepted) {
        QApplication::processEvents();
        const QFont chosen = dialog.CurrentFont();
        // The stored fields may hold an Apply's font already: compare with what was there before.
        const QString name = FontFamilyName(chosen.family());
        if (name != savedName || chosen.pointSize() != savedSize || qel::BoldItalicOf(chosen) != savedStyle) {
            *fields.Name = name;
            *fields.Size = chosen.pointSize();
            *fields.Style = qel::BoldItalicOf(chosen);
            return true;
        }
    }
    QApplication::processEvents();
    // Reached after a cancel, or after an OK with the font from before. If Apply changed 10 points
    // to 12, the fields hold 12 here, go back to 10, and true makes the caller draw the old font
    // again. Without an Apply nothing differs and the result is false.
    if (*fields.Name != savedName || *fields.Size != savedSize || *fields.Style != savedStyle) {
        *fields.Name = savedName;
        *fields.Size = savedSize;
        *fields.Style = savedStyle;
        return true;
    }
    return false;
}

} // namespace qel

QEL_STATE_RESET(ResetTemplateColorPicker, g_templateColorPicker)
