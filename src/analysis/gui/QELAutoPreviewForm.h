#pragma once

#include "analysis/AutoPreviewGestures.h"
#include "analysis/gui/AutoPreviewPainter.h"
#include "analysis/gui/PreviewWindowParts.h"
#include "settings/GraphTemplateText.h"

#include <QDialog>
#include <QList>
#include <QPointF>
#include <QStringList>
#include <QPointer>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TQELSpinEdit;

// The estimate-all preview: the precision profile of one estimated candidate model over the open
// file's data, with the graph type, design options, template and the model to show.
class TQELAutoPreview : public QDialog {
    Q_OBJECT
public:
    explicit TQELAutoPreview(QWidget* Parent = nullptr);
    ~TQELAutoPreview() override;

    // 0 while set up, afterwards the graph type; the change handlers wait for it.
    int Tag = 0;

    // The main window's progress bar, as the shell provides it; creation advances it one step.
    struct ProgressHooks {
        std::function<void()> update;
    };
    static ProgressHooks Progress;

    QLabel* AutoImage = nullptr;
    QWidget* OptionsPanel = nullptr;
    QGroupBox* VFGroupBox = nullptr;
    QGroupBox* GraphTypeGroupBox = nullptr;
    QGroupBox* GraphOptionsGroupBox = nullptr;
    QLabel* TempLabel = nullptr;
    QLabel* LLRValueLabel = nullptr;
    std::array<QRadioButton*, 9> VF {}; // [1..8]
    std::array<QFrame*, 9> Res {}; // [1..8]
    QRadioButton* VarRadioButton = nullptr;
    QRadioButton* SDRadioButton = nullptr;
    QRadioButton* CVRadioButton = nullptr;
    QLabel* CVmaxLabel = nullptr;
    QComboBox* CVmaxComboBox = nullptr;
    QCheckBox* LogMeanCheckBox = nullptr;
    QCheckBox* LogSDCheckBox = nullptr;
    QCheckBox* ZeroOriginCheckBox = nullptr;
    QCheckBox* MinorTicksCheckBox = nullptr;
    QCheckBox* CICheckBox = nullptr;
    TQELSpinEdit* DSizeSpinEdit = nullptr;
    QComboBox* TempBox = nullptr;
    QPushButton* OutputButton = nullptr;
    QPushButton* CloseButton = nullptr;
    QPushButton* HelpButton = nullptr;

    // Sets the window up for model Model from the estimate-all results and the open file's sets;
    // XTitle is the file's data type.
    void Open(int Model, const QString& XTitle, const QString& LLRText);
    void VF1Click();
    void UpdateVP();
    void VarRadioButtonClick();
    void OptionsChanged();
    void CVmaxComboBoxChange();
    void DSizeSpinEditChange();
    void TempBoxChange();
    void OutputButtonClick();
    // The first Previous in the LLR caption becomes the separator in use.
    void UpDateLLRDec(QChar Previous);
    void CheckFormSize();
    void FormCentre();
    // The form's height at creation and the tops then of the options panel's controls (the three
    // groups, TempLabel, TempBox, OutputButton, CloseButton); the controls keep them moved by half
    // the change of height.
    int DesignHgt = 0;
    std::array<int, 7> DesignTops {};
    int PanelWidth = 0;
    void DisplayVF();

    // Gestures over the image (image pixels); the name is the recognised shape's, empty for none.
    void AutoImageMouseDown(int X, int Y);
    void AutoImageMouseMove(int X, int Y);
    void GestureMove(int X, int Y);
    void FormGesture(const QString& GestureName);
    bool GestureTracking() const { return FStroke.Tracking; }
    int GestureBeeps = 0;

    // The drawing as the output routines use it: the pass flags, the layout, the plot.
    void SetPassFlags(bool OnScreen, bool Printing, bool PrintBlack = false);
    int GetGraphHeight(QPainter& Canvas, int PPI, int PScale, int GWid);
    void DrawVF(QPainter& Canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale, int XOffset,
        int YOffset, int ShadingOffset);

    // The drawing inputs of the state in force.
    qel::AutoPreviewInputs Inputs() const;

    int PrevTemplateIndex = 0;
    QString PrevTemplateName;
    TGraphTemplate PrevTemplate;
    TColor PrevCurveColor = 0;
    QChar PrevDecimalChar = QLatin1Char('.');
    int PrevGraphType = 1;
    int PrevModel = 1;
    int PrevCVMax = 20;
    int PrevDataStyle = 1;
    int PrevDataSize = 12;
    int PrevCIStyle = 1;
    bool PrevLinearMean = true;
    bool PrevLinearSD = true;
    bool PrevZeroOrigin = false;
    bool PrevShowCI = false;
    bool PrevMinorTicks = true;
    // The plot frame of the last drawing; outputs put the screen's back afterwards.
    qel::PreviewDrawnFrame Frame;
    // The plot width and resolution of the last drawing on any canvas.
    int LastGWid = 0;
    int LastPPI = 0;
    // The open data file, for the printed identification line.
    QString DataFileName;
    QStringList TemplateNames;
    QStringList TemplateTexts;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ChooseRanges();
    void DesignOptionsPanel();
    void PlaceOptions();
    void Redraw(QWidget* control);
    void CarryOutGesture(const qel::PreviewGestureReply& reply);
    QString m_xTitle;
    QSize m_screen;
    QChar m_decimal;
    bool m_onScreen = true;
    bool m_printing = false;
    bool m_printBlack = false;
    qel::PreviewStrokeTracker FStroke;
};

// The open preview, null when closed.
extern QPointer<TQELAutoPreview> QELAutoPreview;
void ResetAutoPreviewState();

namespace qel {

// Opens the output dialog for the preview (installed by the output dialog's library; the Output
// Options button is enabled only when one is installed).
using AutoPreviewOutputOpener = std::function<void(TQELAutoPreview&)>;
void SetAutoPreviewOutputOpener(AutoPreviewOutputOpener opener);
const AutoPreviewOutputOpener& AutoPreviewOutput();

} // namespace qel
