#pragma once

#include "graphdialogs/gui/PlotWindowFrame.h"
#include "lob/BlankHistState.h"
#include "lob/gui/BlankHistWindowHost.h"
#include "lob/gui/LoBPlotWindowParts.h"
#include "settings/GraphTemplateText.h"
#include "settings/HistogramSchemes.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QPointer>

#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class TQELDataGrid;
class TQELQPImage;
class TQELQPHandle;

// The blank-specimen histogram: the frequency histogram of one blank set (or of all
// nonparametric replicates), with set navigation, template choice, the option dialogs, label
// dragging, gestures and output.
class TQELBlankHistPlot : public QDialog, public qel::lob::BlankHistWindowHost {
    Q_OBJECT
public:
    // What the window needs of the program and of the input window that opens it.
    struct Services {
        TQELDataGrid* DataGrid = nullptr; // the open data file (its name, its properties)
        // Reads blank set Set of the grid chosen (parametric: the set; nonparametric: all replicates).
        std::function<bool(int Set, qel::lob::BlankHistData& Data)> ReadSet;
        int GridDecimals = 2;
        std::function<void()> CheckSystemSettings = [] {};
        bool BeepOnError = false, BeepOnInformation = false;
    };
    TQELBlankHistPlot(QWidget* owner, Services services);
    ~TQELBlankHistPlot() override;

    // The opening protocol: reads the set in view and refuses a range too small (message shown,
    // false). Otherwise the window is laid out and drawn with Tag 1 and can be shown.
    static bool OpenOnSet(TQELBlankHistPlot& Window, int Set);

    int Tag = 0;
    Services S;

    // BlankHistWindowHost
    QWidget* HostWidget() override { return this; }
    void DisplayHist() override;
    void UpdateHistPopup() override;
    void FormLeft(int& DialogPos) override;
    void FormCentre() override;
    bool BeepOnError() const override { return S.BeepOnError; }
    bool BeepOnInformation() const override { return S.BeepOnInformation; }
    void SetCompanion(qel::lob::BlankHistCompanionKind Kind, qel::lob::BlankHistDialog* Dialog) override;

    void UpdateSingleHist();
    void UpdateSBStatus();
    void HistFirstSBClick();
    void HistPrevSBClick();
    void HistNextSBClick();
    void HistLastSBClick();
    void ResetLabels();
    void ResetLabelPos();
    void CheckFormSize();
    bool StoreBtnGlyphs();
    void UpdateBtnGlyphs();
    void UpdateBtnGlyphs(int PixelsPerInch);
    void FormResize();
    void GraphButtonClick();
    void HistGraphDialog();
    void XAxisButtonClick();
    void SessionButtonClick();
    void HistSessionDialog();
    void OutputButtonClick();
    void TempBoxChange();
    void OverrideCheckBoxClick();
    void AdjustButtonClick();
    bool TemplateGraphChanged(int Index);
    void HPMClick(int Item); // the image menu's items 0..9 in menu order
    // The system decimal separator changes from Old to New (before the program stores New).
    void UpdateDecimal(QChar Old, QChar New);
    // Label dragging and strokes (positions in the handle's or the image's pixels).
    void HEID1MouseDown(int Label, QPointF Pos, Qt::MouseButton Button);
    void HEID1MouseMove(int Label, QPointF Pos);
    void HEID1MouseUp(int Label, QPointF Pos, Qt::MouseButton Button);
    void HistImageMouseDown(QPointF Pos);
    void HistImageMouseMove(QPointF Pos);
    void GestureMove(int X, int Y);
    // The end of a stroke: Name is the recognised shape (empty for none).
    void FormGesture(const QString& Name);
    void HistImageMouseUp();

    // A gesture answer without action (tests count them).
    std::function<void()> OnBeep;
    // Runs the pop-up menu at a point of the image (tests replace it).
    std::function<void(QPoint)> PopupAt;
    // Dialog runners (tests answer them without showing them): they return the modal result.
    std::function<int(QDialog&)> RunDialog;

    TQELQPImage* HistImage = nullptr;
    QImage StoreImage;
    std::array<TQELQPHandle*, qel::lob::BlankHistLabelSlots + 1> HEID {};
    QWidget* OptionsPanel = nullptr;
    QGroupBox* DesignGroupBox = nullptr;
    QToolButton *HistFirstSB = nullptr, *HistPrevSB = nullptr, *HistNextSB = nullptr, *HistLastSB = nullptr;
    QPushButton *SessionButton = nullptr, *XAxisButton = nullptr, *GraphButton = nullptr;
    QGroupBox* GraphStyleBox = nullptr;
    QLabel* TempLabel = nullptr;
    QComboBox* TempBox = nullptr;
    QCheckBox* OverrideCheckBox = nullptr;
    QPushButton* AdjustButton = nullptr;
    QPushButton *OutputButton = nullptr, *OKButton = nullptr, *CancelButton = nullptr, *HelpButton = nullptr;
    QMenu* BlankHPopupMenu = nullptr;
    QList<QAction*> PopupItems; // HPM_DataStyle .. HPM_Ticks without the separator
    QList<QImage> BtnGlyphImages; // the four set-button glyphs at design size
    QStringList FTemplateNames, FTemplateTexts;

    // Design-time tops: DesignGroupBox, GraphStyleBox, OutputButton, OKButton, the set buttons,
    // SessionButton, XAxisButton, GraphButton; and SessionButton's height div 5.
    std::array<int, 8> DesignTops {};
    int DesignLift = 0;
    // Drag state.
    bool LStartDrag = false, LDrag = false;
    QRect LRect;
    int LOffX = 0, LOffY = 0, StartOffX = 0, StartOffY = 0;
    QList<QPointF> StrokePoints;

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
    bool DropAcceptable(const QRect& R) const;
    void PlaceDialog(qel::lob::BlankHistDialog& D, bool Fit);
    // An opener's start and end: its button the active control, the window disabled under the
    // hourglass while the dialog is prepared; afterwards the window enabled, the button focused.
    void PrepareDialog(QWidget* Button);
    void EndDialog(qel::lob::BlankHistCompanionKind Kind, QWidget* Button);
    void RunOptionsDialog(qel::lob::BlankHistCompanionKind Kind, QWidget* Button,
        std::unique_ptr<qel::lob::BlankHistDialog> Dialog, const std::function<bool()>& CancelDiffers,
        const std::function<void()>& Restore);

    std::array<qel::lob::BlankHistDialog*, 5> Companions {};
    qel::PlotWindowFrame Frame;
};

// The open blank histogram window, if any.
extern QPointer<TQELBlankHistPlot> QELBlankHistPlot;
