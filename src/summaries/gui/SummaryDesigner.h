#pragma once

#include <QPointer>

#include "numeric/ColorsAndFonts.h"
#include "numeric/gui/QELFullColorDialogForm.h"
#include "settings/DisplaySchemes.h"
#include "settings/gui/DesignerSupport.h"

#include <QDialog>
#include <QFont>
#include <QString>

#include <functional>

class QCheckBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTextEdit;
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

// The beeps and the settings folder of the designers, as the main window provides them (without a
// provider: no beeps, ProgramFolder).
using DesignerOptionsProvider = std::function<SummaryDesignerOptions()>;
void SetDesignerOptionsProvider(DesignerOptionsProvider provider);
SummaryDesignerOptions CurrentDesignerOptions();
void ResetDesignerOptionsProvider();

// A designer's working values: the scheme and the estimation summary's section and output flags.
struct DesignWork {
    SummaryDesignScheme Scheme;
    bool ShowSummary = true, ShowNumerical = false, ToPrinter = true;
};

// Restore from the user's stored scheme of type S, converted into the work by toWork(S, work);
// false, the work unchanged, when it cannot be read.
template <typename S, typename ToWork>
bool ReadStoredDesign(const QString& folder, DesignWork& work, int& status, ToWork toWork)
{
    S read;
    if (!ReadScheme(folder, read, status))
        return false;
    toWork(read, work);
    return true;
}

// Restore from the program's defaults of the scheme type S.
template <typename S, typename ToWork> void DefaultDesign(DesignWork& work, ToWork toWork)
{
    S defaults;
    SetSchemeDefaults(defaults);
    toWork(defaults, work);
}

// The working scheme of a stored scheme that has a summary-scheme form.
inline void TakeSummaryScheme(const auto& stored, DesignWork& work)
{
    work.Scheme = ToSummaryScheme(stored);
}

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
        int MinFontNameLength = 1; // the shortest font name the scheme's reader accepts
        QString RestoreGroupName;
    };
    // The layout of a designer with heading and text parts: the colour buttons "&Background",
    // "Hea&ding" and "T&ext", the font buttons "He&ading" and "&Text" ("Hea&dings" and
    // "He&adings" when headings is set), the chooser slots subject + " background", " heading(s)"
    // and " text".
    static Layout HeadingTextLayout(const QString& caption, const QString& designerName, int helpTopic,
        int previewHelp, const QString& subject, bool headings, const QString& restoreGroupName);

    SummaryDesigner(QWidget* owner, const Layout& layout, const qel::SummaryDesignScheme& scheme,
        const qel::SummaryDesignerOptions& options);
    ~SummaryDesigner() override;

    // The working copy.
    qel::SummaryDesignScheme Work;
    bool WorkShowSummary = true, WorkShowNumerical = false, WorkToPrinter = true;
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
    virtual bool ReadUserDefault(qel::DesignWork& work, int& status) = 0;
    virtual void ProgramDefault(qel::DesignWork& work) = 0;
    // The message of a failed reading of the user default.
    virtual QString RestoreMessage(int status) const { return qel::RestoreFailureMessage(status); }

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
    void BWCheckBoxClick();
    void PBCheckBoxClick();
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
    // Places the font dialog beside the preview, the pair centred on the screen.
    QPoint PlaceFontDialog(const QSize& size);
    // Lays the controls out; a member calls it once its preview widget is in PreviewScrollBox.
    void BuildControls();
    void ShowInformation(const QString& text);
    // A read-only rich preview in the scroll box (never takes the focus) and its background.
    QTextEdit* NewPreviewEdit();
    static void SetEditBackground(QTextEdit* edit, TColor color);
    // Puts fresh in the scroll box in place of old, which is deleted (and cleared).
    void SwapPreview(QTextEdit* fresh, QTextEdit*& old);
    // Runs work under the busy cursor; the cursor and the screen updates come back also when it
    // fails.
    void RunBusy(const std::function<void()>& work);
    // Sizes the preview widget to the content and sets the scroll box's ranges.
    void FitPreview(QWidget* preview, int width, int height);
    // Widens the designer so that a preview of that width shows whole, within the screen.
    void FitWidthToPreview(int previewWidth);
    void ShowError(const QString& text);

    Layout FLayout;
    qel::SummaryDesignerOptions FOptions;
    int FScreenWidth = 0;
    bool FRecentreOnScreenChange = false;

private:
    // Alt with a navigation key: the preview scrolled; true when the key did so.
    bool ScrollKey(const QKeyEvent* event);
};

namespace qel {

// Shows the designer modally with its instance variable set, cleared again on every path.
template <typename Designer> int ExecDesigner(Designer& d, QPointer<Designer>& instance)
{
    instance = &d;
    d.UserRestoreButton->setChecked(true);
    return d.exec();
}

// The end of an opener: on OK the scheme takes the working copy (font names as family names) and,
// when the save box is ticked, store() keeps it; a False store shows the write error over owner.
SummaryDesignOutcome TakeDesign(const SummaryDesigner& d, int result, QWidget* owner,
    SummaryDesignScheme& scheme, const SummaryDesignerOptions& options, const std::function<bool()>& store);
void ShowPreferencesWriteError(QWidget* owner, const SummaryDesignerOptions& options);

} // namespace qel
