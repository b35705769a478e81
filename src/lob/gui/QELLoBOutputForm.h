#pragma once

#include "graphdialogs/gui/PlotWindowFrame.h"
#include "lob/LoBGestures.h"
#include "lob/LoBPlot.h"
#include "lob/gui/LoBPlotWindowParts.h"
#include "settings/DisplaySchemes.h"
#include "settings/GraphTemplateText.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QPointer>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QAction;
class TQELDataGrid;
class TQELQPImage;
class TQELQPHandle;
class TQELLoBDesign;
class TQELOverrideLTemp;

// The limit of blank and limit of detection plot: the two distributions, the limit lines, the
// hatched intervals and the draggable labels, with the design, template, output and summary commands.
class TQELLoBOutput : public QDialog {
    Q_OBJECT
public:
    // What the window needs of the program.
    struct Services {
        TQELDataGrid* DataGrid = nullptr;
        std::function<void()> CheckSystemSettings = [] {};
        std::function<void()> UpdateProgressBar = [] {};
        bool BeepOnError = false, BeepOnWarning = false, BeepOnInformation = false;
        int ClockHours = 24;
        QString DateStyle = QStringLiteral("NZ");
        // The summary lines' inputs that are the program's (sets, range, simple power).
        int NSets = 0;
        double SumR = 0, UMin = 0;
        int SimplePower = 10000;
        qel::SummaryDesignScheme* LSumDesign = nullptr; // the LoB/LoD summary scheme in force
    };
    TQELLoBOutput(QWidget* owner, const qel::lob::TLoBResults& results, Services services);
    ~TQELLoBOutput() override;

    int Tag = 0;
    Services S;

    void CheckFormSize();
    void FormCentre();
    void FormLeft(int& DialogPos);
    void UpdateDecimal(QChar previous);
    void ResetLabels();
    void ResetLabelPos();
    void UpdateLPopup();
    void DisplayLoB();
    void ZeroCheckBoxClick();
    void CICheckBoxClick();
    void DistCheckBoxClick();
    void OutputButtonClick();
    void SummaryButtonClick();
    void MakeLoBSummary();
    // Design and template commands.
    void DesignButtonClick();
    void LPM_XRangeClick(int Page);
    void DesignDialog();
    void TempBoxChange();
    void OverrideCheckBoxClick();
    void AdjustButtonClick();
    bool TemplateGraphChanged(int Index);
    // Label dragging and strokes (positions in the label's or the image's pixels).
    void LoBLabelMouseDown(int Label, QPointF Pos, Qt::MouseButton Button);
    void LoBLabelMouseMove(int Label, QPointF Pos);
    void LoBLabelMouseUp(int Label, QPointF Pos, Qt::MouseButton Button);
    void LoBImageMouseDown(QPointF Pos);
    void LoBImageMouseMove(QPointF Pos);
    void GestureMove(int X, int Y);
    // The end of a stroke: Name is the recognised shape (empty for none).
    void FormGesture(const QString& Name);
    void LoBImageMouseUp();
    // A gesture answer without action (tests count them).
    std::function<void()> OnBeep;
    // Runs the pop-up menu at a point of the image (tests replace it).
    std::function<void(QPoint)> PopupAt;
    // Dialog runners (tests answer them without showing them): they return the modal result.
    std::function<int(QDialog&)> RunDialog;

    TQELQPImage* LoBImage = nullptr;
    QImage StoreImage;
    TQELQPHandle* LoBLabel = nullptr;
    TQELQPHandle* LoDLabel = nullptr;
    QWidget* OptionsPanel = nullptr;
    QPushButton* SummaryButton = nullptr;
    QGroupBox* OptionsBox = nullptr;
    QCheckBox* ZeroCheckBox = nullptr;
    QCheckBox* CICheckBox = nullptr;
    QCheckBox* DistCheckBox = nullptr;
    QPushButton* DesignButton = nullptr;
    QGroupBox* GraphStyleBox = nullptr;
    QLabel* TempLabel = nullptr;
    QComboBox* TempBox = nullptr;
    QCheckBox* OverrideCheckBox = nullptr;
    QPushButton* AdjustButton = nullptr;
    QPushButton* OutputButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;
    QMenu* LoBPopupMenu = nullptr;
    QList<QAction*> PopupItems; // the ten items, page 1..10 at index 0..9
    QStringList LoBSummaryLines;
    QStringList FTemplateNames, FTemplateTexts; // the names and texts of the template box's entries 1..
    TGraphTemplate LoBTemplateBackup;

    int TemplateIndex = 0;
    int DesignHgt = 0;
    int SumTop = 0, GTop = 0, TTop = 0, OutTop = 0, OKTop = 0;
    bool DisplayingLoB = false, PrintingLoB = false;
    // Drag state.
    bool LStartDrag = false, LDrag = false;
    QRect LRect;
    int LOffX = 0, LOffY = 0, StartOffX = 0, StartOffY = 0;
    QRect IDBounds;
    double MappingX = 1, MappingY = 1;
    int GraphPPI = 96;
    // Stroke tracking.
    bool LoBGestureActive = false;
    qel::lob::LoBGestureBox LoBGestureBox;
    QPoint LoBGestureLast;
    QList<QPointF> StrokePoints;
    // The settings the design dialog can change, kept while it is open.
    qel::lob::TLoBPlotUnit DesignSnapshot;

    // The dialogs while open.
    TQELLoBDesign* QELLoBDesign = nullptr;
    TQELOverrideLTemp* QELOverrideLTemp = nullptr;

protected:
    void done(int r) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    qel::lob::LabelDrag Drag() { return { LStartDrag, LDrag, LRect, LOffX, LOffY, StartOffX, StartOffY }; }
    void BuildControls();
    void FormCreate();
    void PlaceChildren();
    void GuardedRedraw(const std::function<void()>& Step);
    void Beep();
    int Run(QDialog& dialog);
    void LoadChosenTemplate();
    bool SnapshotDiffers() const;
    void FitDesignDialog();
    void FitOverrideDialog();
    QRect LabelBounds(int Label) const;
    void EmphasiseLine(int Label);
    void FrameLabel(const QRect& R, bool Focus);
    bool Acceptable(const QRect& R) const;
    void SetCheckedSilently(QCheckBox* Box, bool On);

    qel::PlotWindowFrame Frame;
};

// The open plot window, if any.
extern QPointer<TQELLoBOutput> QELLoBOutput;
