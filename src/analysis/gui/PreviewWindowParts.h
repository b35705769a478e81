#pragma once

#include "analysis/AutoPreviewGestures.h"
#include "analysis/gui/AutoPreviewPainter.h"
#include "settings/GraphTemplateText.h"

#include <QList>
#include <QPointF>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QEvent;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;
class TQELSpinEdit;

// What the two variance-function preview windows share: the design options group, the template
// box, the template's part of a drawing's inputs and the strokes over the picture.

namespace qel {

struct PreviewDesignOptions {
    QGroupBox* Box = nullptr;
    QCheckBox* LogMean = nullptr;
    QCheckBox* LogSD = nullptr;
    QCheckBox* ZeroOrigin = nullptr;
    QCheckBox* MinorTicks = nullptr;
    QCheckBox* CI = nullptr;
    TQELSpinEdit* DSize = nullptr;
};
// " Design Options": the five boxes (minor ticks and bands ticked) and the data size 1..12 (12),
// changed by its arrows only.
PreviewDesignOptions MakePreviewDesignOptions(QWidget* Parent);

// "&Variance", "&SD" and "CV (&%)" in Box, variance checked.
struct PreviewGraphTypes {
    QRadioButton* Var = nullptr;
    QRadioButton* SD = nullptr;
    QRadioButton* CV = nullptr;
};
PreviewGraphTypes MakePreviewGraphTypes(QGroupBox* Box);

// "CV ma&x:" and its box of CV-axis tops in Box, both disabled.
struct PreviewCVMaxChoice {
    QLabel* Label = nullptr;
    QComboBox* Box = nullptr;
};
PreviewCVMaxChoice MakePreviewCVMaxChoice(QGroupBox* Box);

// "Te&mplates:" with its box, and "O&utput Options", "Close" and "&Help" in Panel.
struct PreviewButtons {
    QLabel* TempLabel = nullptr;
    QComboBox* TempBox = nullptr;
    QPushButton* Output = nullptr;
    QPushButton* Close = nullptr;
    QPushButton* Help = nullptr;
};
PreviewButtons MakePreviewButtons(QWidget* Panel);

// "Program default" and the stored templates into Box, the stored default chosen and parsed into
// T; Index and Name are the chosen item's.
void LoadPreviewTemplates(
    QComboBox* Box, QStringList& Names, QStringList& Texts, int& Index, QString& Name, TGraphTemplate& T);

// The template's fields of a drawing of graph type 1..3, with the curve colour.
void SetPreviewTemplateInputs(
    AutoPreviewInputs& In, const TGraphTemplate& T, TColor CurveColor, int GraphType);

// A stroke over the picture from its mouse events: Pressed, Moved and Released are the picture's
// handlers, Released given the recognised gesture's name (empty for none).
class PreviewStrokeTracker {
public:
    // True when the event was the picture's mouse event and has been handled.
    bool Handle(QEvent* Event, const std::function<void(int, int)>& Pressed,
        const std::function<void(int, int)>& Moved, const std::function<void(const QString&)>& Released);
    bool Tracking = false;
    PreviewStrokeBox Box;
    QList<QPointF> Stroke;
    void Start(int X, int Y);
    void Add(int X, int Y);
};

// The decimal sign of a template's labels: "S" the system's, "P" '.', otherwise ','.
QChar TemplateDecimalChar(const QString& DecSep);

// The CV-axis tops of the preview's CV box.
void FillCVMaxBox(QComboBox* Box);

// The size check of a preview window: when its width is not 620/640 of its screen's, it takes
// 620/640 x 410/480 of the screen (at least its minimum size) with Tag at 0 while it resizes, and
// Place lays out its parts. Whether it was sized; false without a screen.
bool FitPreviewToScreen(QWidget& Window, int& Tag, const std::function<void()>& Place);

} // namespace qel
