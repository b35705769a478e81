#pragma once

#include "settings/GraphTemplateText.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class QPushButton;
class QRadioButton;
class QWidget;
class TQELSpinEdit;

// What every plot window's template override shares: the dialog frame with its scroll box, the
// redraw after a change, the colour and font buttons, the four font buttons, the decimal-sign
// buttons and the two tick-mark lengths.

// The working template edited in place for one window's plot. Colours and fonts are written into
// the template at once by their buttons; the rest waits for UpdateSettings.
class TQELTemplateOverride : public QDialog {
    Q_OBJECT
public:
    TQELTemplateOverride(QWidget* owner, const char* name);
    ~TQELTemplateOverride() override;

    // 0 while the dialog fills its controls, 1 while the user works.
    int Tag = 0;
    // The user's beep settings, set by the opener.
    bool BeepOnInformation = false, BeepOnError = false;

    // A deferred control differs from the template where the plot shows it.
    virtual bool GraphChanged() const = 0;
    // The deferred controls into the working template.
    virtual void UpdateSettings() = 0;
    // Stores the controls and redraws the plot with the dialog disabled and the busy cursor; Apply
    // disabled afterwards. A failure is reported over the dialog, which stays open and enabled;
    // the stored controls are taken back out of the working template and Apply stays enabled, so
    // that the choices not drawn are offered to Apply and OK again.
    void UpdateGT();
    // The same while the font dialog's Apply is used (the dialog stays enabled).
    void UpdateColorFont();
    // Apply: the edits settled and, when their texts can be stored, a changed plot (or one whose
    // last drawing failed) drawn; Apply disabled afterwards unless that drawing failed.
    void ApplyButtonClick();

    QScrollArea* TempScrollBox = nullptr;
    QPushButton *ApplyButton = nullptr, *OKButton = nullptr, *CancelButton = nullptr, *HelpButton = nullptr;
    // The controls every override has, made by MakeCommonControls.
    QGroupBox *ColorsGroupBox = nullptr, *FontsGroupBox = nullptr, *DecimalGroupBox = nullptr,
              *TickGroupBox = nullptr;
    QPushButton *BGColorButton = nullptr, *GraphColorButton = nullptr, *TitleColorButton = nullptr,
                *LabelColorButton = nullptr;
    QCheckBox* MonoCheckBox = nullptr;
    QPushButton *TickFontButton = nullptr, *AxisFontButton = nullptr, *TitleFontButton = nullptr,
                *LabelFontButton = nullptr;
    QRadioButton *SysRadioButton = nullptr, *PeriodRadioButton = nullptr, *CommaRadioButton = nullptr;
    TQELSpinEdit *MajorSpinEdit = nullptr, *MinorSpinEdit = nullptr;

protected:
    // The colour buttons and Monochrome (the caller lays them out in ColorsGroupBox), the font
    // buttons, the decimal buttons and the tick lengths, all inside parent; the font buttons and
    // the tick lengths are connected (a change runs ApplyState).
    void MakeCommonControls(QWidget* parent, const QString& labelFontCaption);
    // "S", "P" or "C" of the checked decimal button; "S" checks System, "P" Period, else Comma.
    QString DecSepCode() const;
    void CheckDecSep(const QString& code) const;
    // The minor length's maximum is the major one.
    void LoadTickLengths(int major, int minor) const;
    // The owner's plot drawn again (its screen updates may be locked meanwhile).
    virtual void RedrawPlot() = 0;
    // The edits' exit rules (values clamped, texts trimmed), as Apply runs them.
    virtual void CommitEdits() = 0;
    // The message for the first text that cannot be stored is shown; true when there is none.
    virtual bool TextsStorable() = 0;
    // The dialog's layout with the scroll box on top; returns the column inside the box.
    QVBoxLayout* MakeScrollColumn(QVBoxLayout*& outer);
    // The four buttons; help shows the dialog's help topic, Apply runs ApplyButtonClick.
    void MakeButtons(int helpTopic);
    // Enter in the tick lengths and in controls is swallowed and Esc clicks Cancel; the unsigned
    // edits also refuse '+', '-' and '.' with a beep. Enter elsewhere clicks a focused push button
    // and is swallowed by every other control. Called once every control exists.
    void WatchEditKeys(
        const std::vector<QWidget*>& controls, const std::vector<QWidget*>& unsignedEdits = {});
    // Apply follows GraphChanged while the Tag is 1.
    void ApplyState();
    // An edit's text trimmed, an emptied one given its default (the change handlers idle).
    void TrimText(QLineEdit* edit, const QString& defaultText);
    // The message for the first text that cannot be stored is shown and that edit focused; true
    // when there is none.
    template <std::size_t N>
    bool TextsStorable(const QString& message, const std::array<QLineEdit*, N>& edits)
    {
        return message.isEmpty() || ShowTextRefusal(message, edits.data(), N);
    }
    // The dialog's size: the scroll box as high as its content (below 7/8 of the screen, with a
    // scroll bar above that) plus lowerHeight for the controls under it.
    void FitToContent(int lowerHeight);
    // A confirmed different colour is stored, and drawn when shown; the button keeps the focus.
    void ColourButtonClick(TColor TGraphTemplate::*field, bool shown);
    // The shared font dialog for slot 1..4; a stored font is drawn.
    void FontButtonClick(int slot);
    // The font dialog of the title font stands at the screen's bottom (else at its top, as the
    // others do), kept off the edge by the dialog's caption and frame.
    bool FTitleFontAtBottom = true;

private:
    bool ShowTextRefusal(const QString& message, QLineEdit* const* edits, std::size_t count);
    // The stored controls and the plot redrawn; false (reported) when that failed.
    bool RedrawStored(const std::function<void()>& redraw);
    int FHelpTopic = 0;
    // The last redraw failed: the plot does not show the dialog's choices yet.
    bool FRedrawFailed = false;
};

namespace qel {

// Runs Work (the controls stored and the plot redrawn) with Dialog disabled and the busy cursor;
// afterwards, also when the drawing fails, the focus goes from Apply to OK, or back to the control
// that had it. Apply is left as it is (the caller disables it after a drawing that succeeded).
void RunOverrideUpdate(
    QDialog& Dialog, QPushButton* Apply, QPushButton* OK, const std::function<void()>& Work);

// The fields the graph's and the quick plot's overrides show alike.
struct TemplateOverrideFields {
    TQELSpinEdit *AxesWidth = nullptr, *Aspect = nullptr, *Major = nullptr, *Minor = nullptr,
                 *VFWidth = nullptr;
    QRadioButton *Sys = nullptr, *Period = nullptr, *Comma = nullptr;
    QComboBox* RefStyle = nullptr;
    QLineEdit *YVar = nullptr, *YSD = nullptr, *YCV = nullptr;
    QCheckBox* Mono = nullptr;
};
// The fields of an override that names its controls as both do.
template <class Override> TemplateOverrideFields TemplateOverrideFieldsOf(const Override& D)
{
    return { D.AxesWidthSpinEdit, D.AspectSpinEdit, D.MajorSpinEdit, D.MinorSpinEdit, D.VFWidthSpinEdit,
        D.SysRadioButton, D.PeriodRadioButton, D.CommaRadioButton, D.RefStyleComboBox, D.YVarEdit, D.YSDEdit,
        D.YCVEdit, D.MonoCheckBox };
}
// The fields from T; a minor tick length above the major one is cut to it, in T and in Saved.
void LoadTemplateOverrideFields(const TemplateOverrideFields& F, TGraphTemplate& T, TGraphTemplate& Saved);

// A push button that is never the default, named for tests and help.
QPushButton* TemplateButton(const QString& text, const char* name, QWidget* parent);

struct TemplateColourButtons {
    QGroupBox* Group = nullptr; // " Graph &Colors "; the caller lays the buttons out in it
    QPushButton *Background = nullptr, *Graph = nullptr, *Title = nullptr, *Label = nullptr;
    QCheckBox* Mono = nullptr;
};
TemplateColourButtons MakeTemplateColourButtons(QWidget* parent);

struct TemplateFontButtons {
    QGroupBox* Group = nullptr; // " Graph &Fonts "
    QPushButton *Tick = nullptr, *Axis = nullptr, *Title = nullptr, *Label = nullptr;
};
TemplateFontButtons MakeTemplateFontButtons(QWidget* parent, const QString& labelCaption);

struct TemplateDecimalButtons {
    QGroupBox* Group = nullptr; // " &Decimal "
    QRadioButton *Sys = nullptr, *Period = nullptr, *Comma = nullptr;
    // "S", "P" or "C" of the checked button.
    QString Code() const;
    // "S" checks System, "P" Period, anything else Comma.
    void Check(const QString& code) const;
};
TemplateDecimalButtons MakeTemplateDecimalButtons(QWidget* parent);

struct TemplateTickLengths {
    QGroupBox* Group = nullptr; // " Tick Mark &Lengths "
    TQELSpinEdit *Major = nullptr, *Minor = nullptr;
    // The minor length's maximum is the major one.
    void Load(int major, int minor) const;
};
// Lengths 1..10, read-only; the major edit lowers a larger minor length to it; changed runs after
// either edit changed.
TemplateTickLengths MakeTemplateTickLengths(QWidget* parent, const std::function<void()>& changed);

// Values at or below an edit's minimum become the minimum, values above its maximum the maximum.
void ClampSpinEdits(std::initializer_list<TQELSpinEdit*> edits);

} // namespace qel
