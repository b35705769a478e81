#pragma once

#include <QPointer>

#include "editing/gui/EditingDialog.h"
#include "grid/QELDataGrids.h"
#include "numeric/ColorsAndFonts.h"
#include "settings/DisplaySchemes.h"

#include <QFont>
#include <QRect>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TQELDataGrid;
class TQELDataGridView;

namespace qel {
class EditingHost;
class FontChooserDialog;

// The colour chooser of the designer: shown modally with its top-left corner at topLeft (kept on
// the screen), the heading as caption and the current colour selected; every colour clicked goes
// to apply at once. True for OK.
using DesignColorChooser = std::function<bool(QWidget* owner, const QString& heading, TColor current,
    const QPoint& topLeft, const std::function<void(TColor)>& apply)>;
void SetDesignColorChooser(DesignColorChooser chooser);
extern DesignColorChooser g_designColorChooser;
void ResetDesignColorChooser();
inline const QString ColorChooserMissingText
    = QStringLiteral("The colour chooser is not available yet in this version of the program.");

// How the designer is run: beeps, the settings folder and the equal-digit test of grid fonts.
struct DesignerOptions {
    bool BeepOnError = false;
    bool BeepOnInformation = false;
    QString ProgramFolder;
    std::function<bool(const QString& family)> DigitsEqual;
};

inline const QString UnequalDigitsText
    = QStringLiteral("The selected font has numerals with unequal widths and is unsuitable for the "
                     "spreadsheet.  Select another font.");
inline const QString WritePreferencesFailedText
    = QStringLiteral("Error writing user preferences to disk.  Disk full?");

// The spreadsheet designer on the data window's grid: True when it closed with OK (the design
// then applied to the grid, the header label and the program-wide design).
bool DataGridDesignExecute(EditingHost& host, GridDesignScheme& design, const DesignerOptions& options);
// The designer command: the grid re-measures its font and converts its column widths after OK.
void Design(EditingHost& host, GridDesignScheme& design, const DesignerOptions& options);

} // namespace qel

class TQELDataGridDesign : public qel::EditingDialog {
    Q_OBJECT

public:
    TQELDataGridDesign(QWidget* Owner, const TQELDataGrid& grid, const QFont& headerFont,
        int headerPanelHeight, const qel::DesignerOptions& options);
    ~TQELDataGridDesign() override;

    QGroupBox* PreviewGroup = nullptr;
    QFrame* HeaderPrevPanel = nullptr;
    QLabel* HeaderPrevLabel = nullptr;
    TQELDataGrid* QELDataGridPrev = nullptr;
    TQELDataGridView* PreviewView = nullptr;
    QPushButton* BGColorButton = nullptr;
    QPushButton* NSColorButton = nullptr;
    QPushButton* GLColorButton = nullptr;
    QPushButton* FRColorButton = nullptr;
    QPushButton* HeaderColorButton = nullptr;
    QPushButton* DataColorButton = nullptr;
    QPushButton* ClippedColorButton = nullptr;
    QPushButton* NSFontColorButton = nullptr;
    QPushButton* DataFontButton = nullptr;
    QPushButton* HeaderFontButton = nullptr;
    QComboBox* NSFontStyleBox = nullptr;
    QCheckBox* SaveCheckBox = nullptr;
    QRadioButton* UserRestoreButton = nullptr;
    QRadioButton* ProgramRestoreButton = nullptr;
    QPushButton* RestoreButton = nullptr;

    // The preview's header: background (follows the grid), text colour and font.
    qel::GridColor HeaderColor = 0;
    TColor HeaderFontColor = 0;
    QFont HeaderFont;
    TColor DesignSavedColor = 0;
    QRect FontDialogRect;
    QPoint FontDialogPoint;

    void CreateNewGrid(int Lock);
    void ResetFocusRect();
    bool ColorDialogExecute(const QString& Heading);
    void ColorButtonClick(QPushButton* button);
    void DataFontButtonClick();
    void HeaderFontButtonClick();
    // The grid font (or header font) as Apply and OK take it; the refusal text or empty.
    QString GridFontRefusal(const QFont& font) const;
    void TakeGridFont(const QFont& font);
    void TakeHeaderFont(const QFont& font);
    void NSFontStyleBoxClick();
    // Entering the index style list shows the preview's focus frame; leaving it hides it.
    void NSFontStyleBoxEnter();
    void NSFontStyleBoxExit();
    void RestoreButtonClick();
    // The header panel and preview grid heights for the header font.
    void LayOutHeader();
    int HeaderPanelHeight() const;
    // The font dialog's place: beside the preview (step arithmetic of the designer).
    void PlaceFontDialog(qel::FontChooserDialog& dialog, const QSize& size);

    // Opens font dialogs without showing them (tests read and answer the dialog here).
    std::function<int(qel::FontChooserDialog&)> RunFontDialog;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void ApplyColor(QPushButton* button, TColor color);
    TColor ColorOf(QPushButton* button) const;
    // An information box over the designer, or over the font dialog that is open.
    void ShowInformation(const QString& text, QWidget* over = nullptr);
    void FollowHeader();

    qel::DesignerOptions FOptions;
    std::unique_ptr<TQELDataGrid> FPreview;
};

// The spreadsheet designer while it is open.
extern QPointer<TQELDataGridDesign> QELDataGridDesign;
