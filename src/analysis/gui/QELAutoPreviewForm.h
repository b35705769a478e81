#pragma once

#include "analysis/gui/AutoPreviewPainter.h"
#include "analysis/gui/PreviewFrame.h"

#include <array>

class QFrame;

// The estimate-all preview: the precision profile of one estimated candidate model over the open
// file's data, with the graph type, design options, template and the model to show.
class TQELAutoPreview : public TQELPreviewFrame {
    Q_OBJECT
public:
    explicit TQELAutoPreview(QWidget* Parent = nullptr);
    ~TQELAutoPreview() override;

    // The main window's progress bar, as the shell provides it; creation advances it one step.
    struct ProgressHooks {
        std::function<void()> update;
    };
    static ProgressHooks Progress;

    QLabel* AutoImage = nullptr;
    QLabel* LLRValueLabel = nullptr;
    std::array<QRadioButton*, 9> VF {}; // [1..8]
    std::array<QFrame*, 9> Res {}; // [1..8]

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
    std::array<int, 7> DesignTops {};
    void DisplayVF();

    // Gestures over the image (image pixels); the name is the recognised shape's, empty for none.
    void AutoImageMouseDown(int X, int Y);
    void AutoImageMouseMove(int X, int Y);
    void GestureMove(int X, int Y);
    void FormGesture(const QString& GestureName);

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
