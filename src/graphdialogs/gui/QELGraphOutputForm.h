#pragma once

#include <QDialog>
#include <QString>
#include <QPointer>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TQELSpinEdit;

// The output dialog of every graph window: print, clipboard, or a .BMP or .EMF file. The opener
// sets the caption, the graph kind in Tag() and the least spacings, then shows it modally; the
// dialog calls the routines the owner registered for that kind.
class TQELGraphOutput : public QDialog {
    Q_OBJECT
public:
    explicit TQELGraphOutput(QWidget* owner = nullptr);
    ~TQELGraphOutput() override;

    // The graph kind; 0 while the dialog updates its own controls.
    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }

    void SetPrnShading();
    void SetExpShading();
    void CheckPrnShading(int Index);
    void CheckExpShading(int Index);
    void DisableShading();
    void UpdateExportSettings();
    // Asks for the export file (Index 1 bitmap, 2 metafile) into ExpFileName.
    bool FileNameDialog(int Index);

    // The value of the checked spacing button, 0 when none is checked.
    int PrintSpacing() const;
    int ExportSpacing() const;

    struct ExportSize {
        int CWid;
        int CHgt;
        int Margin;
        bool CalcHgt;
    };
    ExportSize ChosenExportSize() const;

    void FormCreate();
    void FormClose();
    void FormPaint();
    void PrintButtonClick();
    void PrSetupButtonClick();
    void ClipButtonClick();
    void FileButtonClick();
    void BMPRadioButtonClick();
    void WordRadioButtonClick();
    void ShowRadioButtonClick();
    void DefSizeRadioButtonClick();
    void HgtCheckBoxClick();
    void PrnBWCheckBoxClick();
    void P2Click();
    void PrSizeSpinEditExit();
    void PixWidSpinEditExit();
    void PixHgtSpinEditExit();
    void MarginSpinEditExit();

    QGroupBox* PrinterGroupBox;
    QGroupBox* PrPosGroupBox;
    QCheckBox* PrHorzCheckBox;
    QCheckBox* PrVertCheckBox;
    QCheckBox* PrIDCheckBox;
    QLabel* PrSizeLabel;
    TQELSpinEdit* PrSizeSpinEdit;
    QCheckBox* PrnBWCheckBox;
    QGroupBox* PrnShadingGroupBox;
    std::array<QRadioButton*, 12> P {}; // "2" to "24"
    QCheckBox* StdCheckBox;
    QPushButton* PrSetupButton;
    QPushButton* PrintButton;

    QGroupBox* OptionsGroupBox;
    QGroupBox* FormatGroupBox;
    QRadioButton* BMPRadioButton;
    QRadioButton* EMFRadioButton;
    QGroupBox* SizeGroupBox;
    QRadioButton* DefSizeRadioButton;
    QRadioButton* CustSizeRadioButton;
    QLabel* PixWidLabel;
    TQELSpinEdit* PixWidSpinEdit;
    QLabel* PixHgtLabel;
    TQELSpinEdit* PixHgtSpinEdit;
    QCheckBox* HgtCheckBox;
    QLabel* MarginLabel;
    TQELSpinEdit* MarginSpinEdit;
    QGroupBox* DestinationGroupBox;
    QRadioButton* WordRadioButton;
    QRadioButton* PPRadioButton;
    QRadioButton* OtherRadioButton;
    QGroupBox* PPGroupBox;
    QRadioButton* ShowRadioButton;
    QRadioButton* SlideRadioButton;
    QGroupBox* ExpShadingGroupBox;
    std::array<QRadioButton*, 12> E {};
    QGroupBox* SendGroupBox;
    QPushButton* ClipButton;
    QPushButton* FileButton;

    QCheckBox* RetainCheckBox;
    QPushButton* CloseButton;
    QPushButton* HelpButton;

public slots:
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildControls();
    void SetControlColours();
    void AfterOutput();
    int PrnShadingMinimum() const;

    int FTag = 0;
    bool FClosed = false;
};

namespace qel {

// The output dialog of a plot window shown modally: the window disabled meanwhile, the dialog in
// QELGraphOutput with its caption, least spacings 2, the ID box offered, the shading choices and
// graph kind; shading false disables them. The dialog is freed and the window enabled again
// whatever happens. shadingMinimum is the least spacing of both shading choices.
void RunPlotOutputDialog(
    QWidget* window, const QString& caption, int kind, bool shading, int shadingMinimum = 2);

// The dialog readied for a graph: caption, least spacings, the ID box offered, the shading
// choices and graph kind; shading false disables them. A blackMinimum above 0 is the least print
// spacing while printing black (the Tag of PrnBWCheckBox); the print spacing then checked becomes
// the one in force when the black box is switched.
void SetUpGraphOutputDialog(TQELGraphOutput& dialog, const QString& caption, int minShading, int kind,
    bool shading, int blackMinimum = 0);

// The Tag of a control of the dialog (the least spacings, the black-printing minimum).
int WidgetTag(const QWidget* widget);
void SetWidgetTag(QWidget* widget, int tag);

// The export picture's size for a destination and size choice (first match wins): MS Word with
// the default size, MS PowerPoint with the default size in either orientation, else the edits.
TQELGraphOutput::ExportSize ExportSizeFor(int destination, bool defaultSize, bool landscape, int width,
    int height, int margin, bool calculatedHeight);

} // namespace qel

extern QPointer<TQELGraphOutput> QELGraphOutput;
// The print spacing last chosen while a black-printing minimum applies.
extern int LastPrnShading;
// The full path chosen for the current disk export.
extern QString ExpFileName;
extern int OutputScreenWidth;
