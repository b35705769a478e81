#pragma once

#include "graphdialogs/gui/ProfileGraphOutput.h"
#include "numeric/StrokeRecogniser.h"
#include "platform/gui/DialogBehaviours.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <vector>

class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QPainter;
class QPushButton;
class QWidget;
class TQELGraphOutput;
class TQELQPImage;

namespace qel {

// The output dialog of a plot window shown modally: the window disabled while SetUp readies the
// dialog (in QELGraphOutput), which is freed and the window enabled again whatever happens.
void RunGraphOutputDialog(QWidget* window, const std::function<void(TQELGraphOutput& dialog)>& setUp);

// A plot's painter as the output routines use it, given by its steps (every one is set before the
// drawing is used).
class PlotDrawing : public ProfileGraphDrawing {
public:
    std::function<void(bool DisplayPass, bool OutputFontScaling)> PassFlagsStep;
    std::function<int(QPainter& canvas, int PPI, int PScale, int GWid)> HeightStep;
    std::function<void(QPainter& canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale,
        int XOffset, int YOffset, int ShadingOffset)>
        DrawStep;
    std::function<void()> SaveStep, RestoreStep;
    std::function<QString()> FileNameStep;

    void SetPassFlags(bool DisplayPass, bool OutputFontScaling) override
    {
        PassFlagsStep(DisplayPass, OutputFontScaling);
    }
    int GetGraphHeight(QPainter& canvas, int PPI, int PScale, int GWid) override
    {
        return HeightStep(canvas, PPI, PScale, GWid);
    }
    void DrawGraph(QPainter& canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale, int XOffset,
        int YOffset, int ShadingOffset) override
    {
        DrawStep(canvas, Wid, Hgt, GWid, GHgt, PPI, PScale, XOffset, YOffset, ShadingOffset);
    }
    void SaveLayout() override { SaveStep(); }
    void RestoreLayout() override { RestoreStep(); }
    QString GraphFileName() const override { return FileNameStep(); }
};

// The print choices of the open output dialog; without one the graph is centred both ways at
// 100 %, in colour, its shading not standardized.
struct PlotPrintChoices {
    bool Horizontally = true, Vertically = true;
    int Size = 100;
    bool Black = false, Standardize = false;
};
PlotPrintChoices CurrentPlotPrintChoices();

// A plot window's screen picture: a white image of Size (at least 50 x 50) with the graph 94 % of
// its width, narrowed to 94 % of its height where it is higher, centred. Height gives the graph's
// height for a resolution and width; PPI takes the drawing's resolution before Draw runs.
using PlotGraphHeight = std::function<int(QPainter& canvas, int PPI, int GWid)>;
using PlotGraphDraw = std::function<void(
    QPainter& canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int XOffset, int YOffset)>;
QImage PlotScreenImage(QSize size, const PlotGraphHeight& height, const PlotGraphDraw& draw, int& PPI);

// The saved templates' Names offered after "Program default", Index chosen (clamped to the box),
// which is returned.
int FillTemplateBox(QComboBox* box, const QStringList& names, int index);
// Override switched: the template box enabled while it is off, Adjust while it is on; true when on.
bool ShowOverrideState(QCheckBox* overrideBox, QLabel* tempLabel, QComboBox* tempBox, QPushButton* adjust);

// The recogniser of the strokes drawn on a plot.
const StrokeRecogniser& PlotRecogniser();

// What every plot window has around its own options, painter and dialogs: the picture left of a
// fixed-width options panel, the " Graph Style " box that chooses the window's template with
// Override and Adjust, the output kinds it registers, the busy redraw, the fit to the screen and
// the strokes drawn on the picture. The controls stay the window's own members (by their names);
// the frame makes them and works on them.
class PlotWindowFrame {
public:
    // The window's members the frame fills.
    struct Controls {
        TQELQPImage*& Image;
        QWidget*& OptionsPanel;
        QGroupBox*& GraphStyleBox;
        QLabel*& TempLabel;
        QComboBox*& TempBox;
        QCheckBox*& OverrideCheckBox;
        QPushButton*& AdjustButton;
    };
    // Where the window keeps its template choice: the index chosen, the name of the template in
    // force (a box change to the same name loads nothing), the saved templates' names and texts.
    struct TemplateChoice {
        int& Index;
        QString& CurrentName;
        QStringList& Names;
        QStringList& Texts;
    };
    using GestureDispatch = std::function<void(const QString& Name, const QRect& Box, const QPoint& End)>;

    PlotWindowFrame(QDialog* window, int panelWidth, Controls controls, TemplateChoice choice);
    // The registered output kinds are unregistered.
    ~PlotWindowFrame();
    PlotWindowFrame(const PlotWindowFrame&) = delete;
    PlotWindowFrame& operator=(const PlotWindowFrame&) = delete;

    // The window at its design client size, the picture and the (empty) options panel.
    void MakePicture(int clientWidth, int clientHeight);
    // The panel along the window's right edge, the picture over the rest.
    void PlaceChildren() const;
    // The " Graph Style " box at Geometry in the panel: "Te&mplates:" over the box, "Overr&ide" and
    // a disabled "Ad&just" under it.
    void MakeTemplateBox(const QRect& geometry) const;

    // The saved templates read into the working template and the names; the box offers "Program
    // default" and the names (its change handler idle) with the saved default chosen, whose name is
    // the one in force.
    void LoadTemplates();
    // Template Index (0 the program default) into the working template; it is the one in force.
    void LoadTemplate(int index);
    // TempBoxChange: unless the box shows the template in force, Load runs under the busy guard
    // (it loads the box's template and draws).
    void TempBoxChange(const std::function<void()>& load) const;
    // OverrideCheckBoxClick: the template box is enabled while the override is off, Adjust while
    // it is on; switched off, Restore runs under the busy guard (it loads the box's template again
    // and draws when that changes the plot) and the template box takes the focus.
    void OverrideCheckBoxClick(const std::function<void()>& restore) const;

    // The guarded redraw: the window disabled with the hourglass while Step runs; a failure is
    // reported over the window. With SettleFirst the pending events are handled before.
    bool SettleFirst = false;
    void GuardedRedraw(const std::function<void()>& step) const;
    // Registration runs now (it registers Kinds with the output dialog); the kinds are
    // unregistered with the frame.
    void RegisterOutput(std::initializer_list<int> kinds, void (*registration)());

    // The size check's resize: a window not Geometry's width takes its size (fixed) and its place
    // on the screen and lays out the panel and picture; true when it did.
    bool FitToScreen(const QRect& geometry) const;
    // The window and a dialog DialogPos wide side by side across the screen, centred in height
    // (the dialog over the options panel where both do not fit); DialogPos becomes the dialog's left.
    void FormLeft(int& DialogPos) const;
    // FormLeft for a dialog, which is moved there and centred in height.
    void PlaceBeside(QWidget* dialog) const;
    // The template follows the system's decimal sign and that is no longer the one Shown.
    static bool SystemDecimalChanged(QChar shown);

    // A finished stroke recognised and dispatched (guarded); nothing when no stroke was tracked.
    void FinishStroke(PlotStroke& stroke, const GestureDispatch& dispatch) const;

private:
    QDialog* FWindow;
    int FPanelWidth;
    Controls C;
    TemplateChoice T;
    std::vector<int> FOutputKinds;
};

} // namespace qel
