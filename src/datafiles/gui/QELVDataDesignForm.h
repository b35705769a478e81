#pragma once

#include "numeric/ColorsAndFonts.h"
#include "numeric/gui/QELFullColorDialogForm.h"
#include "datafiles/gui/QELViewDataForm.h"
#include "settings/DisplaySchemes.h"

#include <QDialog>
#include <QStringList>
#include <QPointer>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace qel {

class FontChooserDialog;

// How the listing designer is run: beeps and the folder of the user settings file.
struct VDataDesignOptions {
    bool BeepOnError = false;
    bool BeepOnInformation = false;
    QString ProgramFolder;
};

// The listing's Designer button: the designer over the open listing on its scheme. True for OK,
// the scheme then holding the working copy, stored as the user default when the save box is ticked
// (a failed write shows "Error writing user preferences to disk.  Disk full?").
bool RunVDataDesign(TQELViewData* listing, DVDesignScheme& scheme, const VDataDesignOptions& options);

} // namespace qel

// The sorted data listing designer: the listing's heading and first rows in the working scheme.
class TQELVDataDesign : public QDialog, public qel::ColorChooserClient {
    Q_OBJECT
public:
    // ChooserName: the name the colour chooser knows this designer by.
    TQELVDataDesign(TQELViewData* listing, const qel::DVDesignScheme& scheme,
        const qel::VDataDesignOptions& options,
        const QString& ChooserName = QStringLiteral("TQELVDataDesign"));
    ~TQELVDataDesign() override;

    // The working scheme.
    qel::DVDesignScheme Work;
    // Preview rows (the listing's N, at most 20).
    int Tag = 0;
    TColor SavedColor = 0;
    int HeadWidth = 0;
    int HeadHeight = 0;
    int RowHeight = 0;
    int ListHeight = 0;
    int ContentWidth = 0;
    // The preview list's rows: a blank row, the listing's first Tag rows, a blank row.
    QStringList PreviewRows;

    QGroupBox* PreviewGroup = nullptr;
    QScrollArea* PrevScrollBox = nullptr;
    QLabel *SetPrevLabel = nullptr, *NPrevLabel = nullptr, *MeanPrevLabel = nullptr, *SDPrevLabel = nullptr,
           *CVPrevLabel = nullptr;
    QWidget* DVPrevListBox = nullptr;
    QPushButton* BGColorButton = nullptr;
    QPushButton* TColorButton = nullptr;
    QPushButton* TextFontButton = nullptr;
    QPushButton* SumFontButton = nullptr;
    QRadioButton* UserRestoreButton = nullptr;
    QRadioButton* ProgramRestoreButton = nullptr;
    QPushButton* RestoreButton = nullptr;
    QCheckBox* SaveCheckBox = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

    void FormCentre();
    void SetPrevLabels();
    void MakePrevListBox();
    void UpdateScrollBars();
    void ResetScrollBox();
    void SumFontButtonClick();
    void TextFontButtonClick();
    bool ColorDialogExecute(const QString& Heading);
    void BGColorButtonClick();
    void TColorButtonClick();
    void RestoreButtonClick();
    void UpdateDecimal(QChar OldSeparator, QChar NewSeparator);
    void ApplySlotColor(const QString& slotCaption, TColor color) override;

    // Opens the dialogs without showing them (tests answer them here).
    std::function<int(qel::FontChooserDialog&)> RunFontDialog;
    std::function<int(TQELFullColorDialog&)> RunColorDialog;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Alt with a navigation key scrolls the preview; true when it did.
    bool AltScrollKey(QKeyEvent* event);
    void FontButtonClick(bool heading);
    void Rebuild();
    void ShowBox(bool error, const QString& text);
    QPoint PlaceFontDialog(const QSize& size);

    TQELViewData* FListing;
    qel::VDataDesignOptions FOptions;
    qel::ListingHeading FHeading = qel::ListingHeading::Set;
    QString FChooserName;
};

// The open listing designer, if any.
extern QPointer<TQELVDataDesign> QELVDataDesign;
