#pragma once

#include "lob/BlankImport.h"
#include "lob/LoBCalculation.h"
#include "settings/DisplaySchemes.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;
class TQELDataGrid;
class TQELDataGridView;
class TQELNumEdit;
class TQELViewBlanksData;

// The limit-of-blank input window: the four methods with their inputs, the blank data panel with
// its import, export, accept and clear buttons, and Calculate.
class TQELLoBInput : public QDialog {
    Q_OBJECT
public:
    // What the window needs of the program: the open data grid and its services.
    struct Services {
        TQELDataGrid* DataGrid = nullptr;
        // Extracts the variance-function data again (false: memory problem).
        std::function<bool()> ExtractData;
        // Progress bar of the main window.
        std::function<void(const QString&)> ShowProgress;
        std::function<void()> UpdateProgress;
        std::function<void()> FinishProgress;
        std::function<void(TQELDataGrid&)> ApplyGridDesign;
        bool BeepOnError = false, BeepOnWarning = false, BeepOnInformation = false;
        // Where the text export starts, and the folder of an accepted export file.
        std::function<QString()> ExportFolder;
        std::function<void(const QString&)> ExportFolderChosen;
        // The sorted listing's design (written back after the listing), and how the listing is
        // shown (null: modally here).
        qel::DVDesignScheme* ListingDesign = nullptr;
        std::function<void(TQELViewBlanksData&)> ShowListing;
    };
    TQELLoBInput(QWidget* owner, Services services);
    ~TQELLoBInput() override;

    // ---- controls
    QGroupBox* LoBGroupBox = nullptr;
    QRadioButton *PredRadioButton = nullptr, *SampleRadioButton = nullptr, *NonparaRadioButton = nullptr,
                 *ExtrapRadioButton = nullptr;
    QLabel *PredLabel = nullptr, *SampleLabel = nullptr, *NonparaLabel = nullptr, *ExtrapLabel = nullptr;
    QLabel *NBlankLabel = nullptr, *ShiftLabel = nullptr, *SpecimensLabel = nullptr, *NLabel = nullptr,
           *MeanLabel = nullptr, *SDLabel = nullptr, *LoBLabel = nullptr, *CILowerLabel = nullptr,
           *CIUpperLabel = nullptr;
    QLineEdit *NBlankEdit = nullptr, *ShiftEdit = nullptr, *SpecimensEdit = nullptr, *NEdit = nullptr;
    TQELNumEdit *MeanEdit = nullptr, *SDEdit = nullptr, *LoBEdit = nullptr, *CILowerEdit = nullptr,
                *CIUpperEdit = nullptr;
    QGroupBox *ParaBlankGroupBox = nullptr, *NonparaBlankGroupBox = nullptr;
    QRadioButton *ParaPasteRadioButton = nullptr, *ParaTextRadioButton = nullptr,
                 *ParaDBRadioButton = nullptr;
    QRadioButton *NonparaPasteRadioButton = nullptr, *NonparaTextRadioButton = nullptr,
                 *NonparaDBRadioButton = nullptr;
    QPushButton *ParaImportButton = nullptr, *NonparaImportButton = nullptr;
    QPushButton *CalcButton = nullptr, *CloseButton = nullptr, *HelpButton = nullptr;
    QWidget *SeparatorPanel = nullptr, *RightPanel = nullptr;
    QToolButton *SSImportIncWid = nullptr, *SSImportDecWid = nullptr, *SSImportIncDec = nullptr,
                *SSImportDecDec = nullptr, *SSImportIncSize = nullptr, *SSImportDecSize = nullptr,
                *SSImportTrans = nullptr, *SSImportMin = nullptr, *SSImportMax = nullptr,
                *SSImportList = nullptr, *SSImportHist = nullptr;
    QPushButton *ExitButton = nullptr, *ClearButton = nullptr, *ExportButton = nullptr;
    QRadioButton *CBRadioButton = nullptr, *TextRadioButton = nullptr;

    // The display grids (null until built).
    std::unique_ptr<TQELDataGrid> PBlankGrid, NPBlankGrid;
    QWidget* GridHolder = nullptr;
    TQELDataGridView* GridView = nullptr;

    // The limits the blank data are held to.
    qel::lob::BlankLimits Limits;
    // The results of the last Calculate.
    qel::lob::TLoBResults Results;
    // Calculate's plot window; until it exists the result is reported in a box.
    std::function<void(TQELLoBInput&)> ShowPlot;
    // Runs the blank histogram window once it is drawn (tests answer it without showing it).
    std::function<void(QDialog&)> RunHistogram;

    void ChangeSize(int Index);
    void PredRadioButtonClick();
    void ParaImportButtonClick();
    void NonparaImportButtonClick();
    void ExitButtonClick();
    void ClearButtonClick();
    void CalcButtonClick();
    QString MakeLoBManual() const;
    bool MakeGridDisplay(int Index);
    void GetData(const QString& Source);
    void SpecimensEditChange();
    void UpdateDecimal(QChar previous);
    // Screen plumbing: the tool-button glyphs follow the pixels per inch, the window stays centred.
    bool StoreDisplayGlyphs();
    void UpdateDisplayGlyphs();
    void UpdateDisplayGlyphs(int PixelsPerInch);
    void CheckGlyphs();
    // The view's width on the screen the window stands on (the blank data view no wider than the
    // screen, its lower row in two when the screen is narrow), then centred.
    void CheckFormSize();
    void FormCentre();
    void FormPaint();
    void ExportButtonClick();
    // The program's data grid (may be null).
    TQELDataGrid* DataGrid() const { return S.DataGrid; }
    // The panel's sorted listing of the set in view (parametric) or of every replicate.
    void SSImportListClick();
    // The blank data of the kind in view as names and cells.
    qel::lob::BlankSetData ViewedSetData() const;
    // Completes an import of the parsed work area (true when the data are shown).
    bool CompleteImport(qel::lob::BlankWork& W, int WarningStatus, const QString& FType);

    // Stored design glyphs of the eleven panel tool buttons, and the screen they were fitted to.
    QList<QImage> DisplayGlyphImages;
    bool LoBInputGlyphsStored = false;
    int LoBInputPPI = 96;
    int LoBInputGlyphScale = 0;
    int LoBInputScreenWidth = 0;

protected:
    void done(int r) override;
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The List command's work once the window is busy; Ending puts the window and the List button
    // back (also run by the command's guard when the listing fails).
    void ListBlanks(TQELDataGrid& grid, bool para, int set, const std::function<void()>& ending);
    // Calculate's work, inside the command's guard.
    void Calculate();
    bool Parametric() const;
    void ImportButtonClick(bool Parametric);
    TQELDataGrid* ViewedGrid() const;
    void ShowGrid(TQELDataGrid* grid);
    bool FormCloseQuery();
    void StoreLayout();
    void SetWidth(int delta);
    void SetDecimals(int delta);
    void SetFontSize(int delta);
    void BlankTranspose();
    void GetMinMax(int Index);
    void UpDateWidSB();
    void UpDateDecSB();
    void UpDateFSizeSB();
    // Leaving each number edit, so that what is computed is what they show.
    void CommitNumberEdits();
    void SSImportHistClick();
    int Message(int icon, const QString& text, bool question = false);
    void BuildControls();
    void BuildPanel();
    // The blank data view's Accept, Clear and export controls in one row, or the export box below.
    void ArrangePanelBottom(bool oneRow);
    QList<QToolButton*> PanelToolButtons() const;
    void SetHelpContexts();
    // The import and exit buttons' pop-ups follow their captions.
    void UpdateHelpContexts();
    void FillFromRecord();

    Services S;
    int FSavedSelModel = 0;
    bool FWide = false;
    int FNarrowWidth = 552;
    QGridLayout* FPanelBottom = nullptr;
    QGroupBox* FExportBox = nullptr;
    bool FClosing = false;
};

// The form instance while it is open.
extern QPointer<TQELLoBInput> QELLoBInput;
