#pragma once

#include "datafiles/ParameterExport.h"
#include "settings/DisplaySchemes.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QPointer>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TQELAutoGrid;

namespace qel {

// The export file name in its parts: the folder up to the last '/', the name after it, and the
// extension (from the name's last '.', as typed).
struct ExportFileName {
    QString Dir, File, Ext;
};
ExportFileName SplitExportFileName(const QString& Name);

// True for the extensions of the program's own and system files (any letter case).
bool ReservedExportExtension(const QString& Ext);

// The first file-name check that fails (empty when the name is acceptable).
QString ExportFileNameProblem(const QString& Name);

} // namespace qel

// The export of the open file's variance-function parameters to the parameter viewer, the
// clipboard or a text file. The caller sets VFExportParams and the controls as the export command
// says, shows it modally, and stores VFExportParams afterwards.
class TQELExportParams : public QDialog {
    Q_OBJECT
public:
    // Estimate: the decoded copy of the open file's estimate; Sets: its per-set statistics;
    // Design: the estimation summary design the viewer shows with.
    TQELExportParams(QWidget* owner, const TVarFunParams& Estimate, const QString& DataType,
        const TEstimationSets& Sets, const qel::SummaryDesignScheme& Design);
    ~TQELExportParams() override;

    void CBRadioButtonClick();
    void FileEditChange();
    void ExportButtonClick();
    void BrowseButtonClick();
    // The folder to use: CurrDir when it exists, else the program's "VFParams" folder (made when
    // missing), else the program folder.
    static QString CreateVFExpDirectory(const QString& CurrDir);
    // Rebuilds TextLines from the estimate with the flags of VFExportParams.
    bool MakeSummary(int Incr);

    // The save dialog of the Browse button (tests replace it): title, folder, name, filter,
    // filter index; returns the chosen name or empty.
    static std::function<QString(
        QWidget*, const QString&, const QString&, const QString&, const QString&, int)>
        SaveDialog;

    const QStringList& TextLines() const { return FTextLines; }
    QString ParamSeparator() const { return FSeparator; }
    bool FileValid() const { return FFileValid; }
    const qel::SummaryDesignScheme& Design() const { return FDesign; }

    QRadioButton* ViewRadioButton() const { return FView; }
    QRadioButton* CBRadioButton() const { return FCB; }
    QRadioButton* FileRadioButton() const { return FFile; }
    QLineEdit* FileEdit() const { return FFileEdit; }
    QPushButton* BrowseButton() const { return FBrowse; }
    QCheckBox* OverwriteCheckBox() const { return FOverwrite; }
    QCheckBox* DataCheckBox() const { return FData; }
    QCheckBox* DescCheckBox() const { return FDesc; }
    QCheckBox* FormatCheckBox() const { return FFormat; }
    QCheckBox* RetainCheckBox() const { return FRetain; }
    QPushButton* ExportButton() const { return FExport; }
    QPushButton* CloseButton() const { return FClose; }

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowViewer();
    void Fail(const QString& text);

    TVarFunParams FEstimate;
    QString FDataType;
    const TEstimationSets& FSets;
    qel::SummaryDesignScheme FDesign;
    QStringList FTextLines;
    QString FSeparator;
    bool FFileValid = true;
    QLabel* FFileLabel = nullptr;
    QRadioButton *FView = nullptr, *FCB = nullptr, *FFile = nullptr;
    QLineEdit* FFileEdit = nullptr;
    QPushButton *FBrowse = nullptr, *FExport = nullptr, *FClose = nullptr, *FHelp = nullptr;
    QCheckBox *FOverwrite = nullptr, *FData = nullptr, *FDesc = nullptr, *FFormat = nullptr,
              *FRetain = nullptr;
};

extern QPointer<TQELExportParams> QELExportParams;

// The parameter table viewer: the exported lines, one per row, in the summary text design.
class TQELViewParams : public QDialog {
    Q_OBJECT
public:
    TQELViewParams(QWidget* owner, const qel::SummaryDesignScheme& Design);
    ~TQELViewParams() override;

    // Rows 0 .. count - 1 hold the lines; one blank row follows.
    void SetLines(const QStringList& Lines);
    void CheckFormSize();
    // The open export dialog rebuilds its lines (a new decimal separator); the table follows.
    void UpdateDecimal();

    // The screen the window fits itself to; an empty size means the window's own screen.
    static QSize ScreenSizeOverride;

    TQELAutoGrid* QELParamDetails() const { return FTable; }

protected:
    // The window takes the keys before the table and the buttons.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QSize ScreenSize() const;
    // Three rows per wheel message, never past the last page.
    void WheelScroll(QWheelEvent* event);
    qel::SummaryDesignScheme FDesign;
    TColor FBGColorRGB = 0;
    int FLineCount = 0;
    TQELAutoGrid* FTable = nullptr;
    QWidget* FPanel = nullptr;
    QPushButton *FClose = nullptr, *FHelp = nullptr;
    QPointer<QPushButton> FLeftButton;
};

extern QPointer<TQELViewParams> QELViewParams;

// Gives the save-dialog hook and the viewer's ScreenSizeOverride their start-up values.
void ResetExportParamsHooks();
