#pragma once

#include "numeric/ColorsAndFonts.h"
#include "numeric/gui/QELFullColorDialogForm.h"
#include "settings/DisplaySchemes.h"

#include <QDialog>
#include <QFont>
#include <QString>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class TQELSpinEdit;

namespace qel {

class FontChooserDialog;

// How a designer is run: beeps and the folder of the user settings file.
struct SummaryDesignerOptions {
    bool BeepOnError = false;
    bool BeepOnInformation = false;
    QString ProgramFolder;
};

// What the opener learns when a designer closes.
struct SummaryDesignOutcome {
    bool Accepted = false; // OK: the scheme took the working copy over
    bool Rebuild = false; // a font, a screen size, a style, the heading or the text colour changed
    bool Recolour = false; // only the background changed
    bool SaveFailed = false; // the new default could not be stored (the message was shown)
};

// The outcome of OK from the scheme before and after.
SummaryDesignOutcome CompareSchemes(const SummaryDesignScheme& before, const SummaryDesignScheme& after);

// The font of a scheme field (family, points, bold / italic / underline / strike-out).
QFont SchemeFont(const QString& family, int size, TFontStyles style);
TFontStyles FontStylesOf(const QFont& font);

// The refusal of a font for a designer's Apply: the character-set text, the size text or empty.
QString DesignFontRefusal(const QFont& font, int minSize, int maxSize);

} // namespace qel

// The common frame of the summary designers: a preview on the left, beside it the colour, font
// and output groups, the restore group, the save check box and OK / Cancel / Help. The working copy
// is one 13-field summary scheme; a member uses the fields it has.
class SummaryDesigner : public QDialog, public qel::ColorChooserClient {
    Q_OBJECT
public:
    // What a member shows besides the preview.
    struct Layout {
        QString Caption;
        QString DesignerName; // class name under which the colour chooser reaches it
        int HelpTopic = 0;
        int PreviewHelp = 0;
        bool HeadingControls = true; // heading font and colour
        bool OutputOptions = true; // printed sizes and the two output flags
        bool SectionDefaults = false; // summary / numerical and printer / clipboard
        QString BGCaption, HeadColorCaption, TextColorCaption; // button captions
        QString BGSlot, HeadSlot, TextSlot; // colour chooser captions
        QString HeadFontCaption, TextFontCaption;
        bool TextFontFixedPitch = true;
        QString RestoreGroupName;
    };

    SummaryDesigner(QWidget* owner, const Layout& layout, const qel::SummaryDesignScheme& scheme,
        const qel::SummaryDesignerOptions& options);
    ~SummaryDesigner() override;

    // The working copy.
    qel::SummaryDesignScheme Work;
    // The colour being edited before the colour chooser opened.
    TColor SavedColor = 0;
    // RGB of the working background at the last paint.
    TColor KeptBGRGB = 0;

    QGroupBox* PreviewGroupBox = nullptr;
    QScrollArea* PreviewScrollBox = nullptr;
    QPushButton* BGButton = nullptr;
    QPushButton* HColorButton = nullptr;
    QPushButton* TColorButton = nullptr;
    QPushButton* HFontButton = nullptr;
    QPushButton* TFontButton = nullptr;
    QLabel* HLabel = nullptr;
    QLabel* TLabel = nullptr;
    TQELSpinEdit* HSpinEdit = nullptr;
    TQELSpinEdit* TSpinEdit = nullptr;
    QCheckBox* BWCheckBox = nullptr;
    QCheckBox* PBCheckBox = nullptr;
    QGroupBox* DefaultsGroupBox = nullptr;
    QCheckBox* SCheckBox = nullptr;
    QCheckBox* ICheckBox = nullptr;
    QRadioButton* PRadioButton = nullptr;
    QRadioButton* CRadioButton = nullptr;
    QRadioButton* UserRestoreButton = nullptr;
    QRadioButton* ProgramRestoreButton = nullptr;
    QPushButton* RestoreButton = nullptr;
    QCheckBox* SaveCheckBox = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

    // The preview rebuilt from the working copy.
    virtual void UpdateSummary() = 0;
    // Recolours the preview with the working background only.
    virtual void SetPreviewBackground() = 0;
    // Restore: reads the chosen default into a temporary and takes it only when the read succeeds.
    void RestoreButtonClick();
    // The restore source of a member; False with a status 1..4 when the user default is unreadable.
    virtual bool ReadUserDefault(qel::SummaryDesignScheme& scheme, int& status) = 0;
    virtual void ProgramDefault(qel::SummaryDesignScheme& scheme) = 0;

    // Colour chooser under the slot caption; True for OK.
    bool ColorDialogExecute(const QString& Heading);
    void BGButtonClick();
    void HColorButtonClick();
    void TColorButtonClick();
    void ApplySlotColor(const QString& slotCaption, TColor color) override;

    void HFontButtonClick();
    void TFontButtonClick();
    // Opens font dialogs without showing them (tests answer the dialog here).
    std::function<int(qel::FontChooserDialog&)> RunFontDialog;
    // Opens the colour chooser without showing it (tests pick and answer here).
    std::function<int(TQELFullColorDialog&)> RunColorDialog;

    void SCheckBoxClick();
    void ICheckBoxClick();
    void HSpinEditExit();
    void TSpinEditExit();
    // The spin edits and the flags from the working copy (after a restore).
    void SetOutputControls();
    void ResetScrollBox();
    void FormCentre();
    void FormPaint();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Preview scroll steps: line height and widest preview line in pixels.
    virtual int LineStep() const = 0;
    virtual int PageStep() const;
    virtual int SideStep() const;
    // The font dialog of a part: heading (true) or text (false).
    void FontButtonClick(bool heading);
    void ShowInformation(const QString& text);
    void ShowError(const QString& text);

    Layout FLayout;
    qel::SummaryDesignerOptions FOptions;
};
