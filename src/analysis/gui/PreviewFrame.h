#pragma once

#include "analysis/AutoPreviewGestures.h"
#include "analysis/gui/PreviewWindowParts.h"
#include "grid/gui/QELSpinEdit.h"
#include "settings/GraphTemplateText.h"

// The frame's controls are complete types for the previews built on it.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

#include <functional>

class QBoxLayout;
class QLayout;

// The frame of the variance-function previews: the picture beside the options panel, the graph
// type, design options, template and button controls, the strokes over the picture, the gesture
// actions both take alike and the size check. Each preview adds its own candidates, handlers
// and drawing.
class TQELPreviewFrame : public QDialog {
    Q_OBJECT
public:
    explicit TQELPreviewFrame(QWidget* Parent);

    // 0 while set up, afterwards the graph type; the change handlers wait for it.
    int Tag = 0;

    QWidget* OptionsPanel = nullptr;
    QGroupBox* VFGroupBox = nullptr;
    QGroupBox* GraphTypeGroupBox = nullptr;
    QRadioButton* VarRadioButton = nullptr;
    QRadioButton* SDRadioButton = nullptr;
    QRadioButton* CVRadioButton = nullptr;
    QLabel* CVmaxLabel = nullptr;
    QComboBox* CVmaxComboBox = nullptr;
    QGroupBox* GraphOptionsGroupBox = nullptr;
    QCheckBox* LogMeanCheckBox = nullptr;
    QCheckBox* LogSDCheckBox = nullptr;
    QCheckBox* ZeroOriginCheckBox = nullptr;
    QCheckBox* MinorTicksCheckBox = nullptr;
    QCheckBox* CICheckBox = nullptr;
    TQELSpinEdit* DSizeSpinEdit = nullptr;
    QLabel* TempLabel = nullptr;
    QComboBox* TempBox = nullptr;
    QPushButton* OutputButton = nullptr;
    QPushButton* CloseButton = nullptr;
    QPushButton* HelpButton = nullptr;

    bool GestureTracking() const { return FStroke.Tracking; }
    int GestureBeeps = 0;
    // The graph width and resolution of the last drawing on any canvas.
    int LastGWid = 0;
    int LastPPI = 0;
    int PanelWidth = 0;
    int DesignHgt = 0;
    // The open data file, for the printed identification line.
    QString DataFileName;
    QStringList TemplateNames;
    QStringList TemplateTexts;

protected:
    // The picture (at least 200 x 150, its strokes filtered here) and the options panel.
    QLabel* MakePicture();
    // The spacing and margins of the panel's group boxes.
    static void Compact(QLayout* Layout);
    // The variance, SD and CV buttons in GraphTypeGroupBox, variance checked.
    void MakeGraphTypes();
    // The CV-axis top in GraphTypeGroupBox, disabled; Row takes it after the three buttons.
    void MakeCVMaxChoice(QBoxLayout* Row);
    // " Design Options " on the options panel, the data size box's closing keys filtered here.
    void MakeDesignOptions();
    // The template box and the Output Options, Close and Help buttons; Close rejects.
    void MakeButtons();
    // "Program default" and the stored templates into TempBox, the stored default chosen and
    // parsed into T; Index and Name are the chosen item's.
    void LoadTemplates(int& Index, QString& Name, TGraphTemplate& T);

    bool eventFilter(QObject* Watched, QEvent* Event) override;
    // Ends the stroke; whether it was tracked and lies inside Picture.
    bool EndStroke(const QWidget* Picture);
    // The gesture actions both previews take alike (none, the beep, the band off, a data size
    // step drawn by Redraw, with Tag back at GraphType); false leaves the action to the window.
    bool SharedGesture(const qel::PreviewGestureReply& reply, int GraphType, int& DataSize,
        const std::function<void()>& Redraw);

    // The size check: the window fitted to its screen (Centre and Place when sized), the redraw
    // when sized or when DecimalChanged says the drawing's decimal sign changed, and when sized
    // the window and the shown dialogs Dialogs gives centred again.
    void CheckPreviewSize(const std::function<void()>& Centre, const std::function<void()>& Place,
        const std::function<bool()>& DecimalChanged, const std::function<void()>& Redraw,
        const std::function<QList<QWidget*>()>& Dialogs);

    qel::PreviewStrokeTracker FStroke;
};
