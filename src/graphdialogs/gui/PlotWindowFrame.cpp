/*
 * Runs the parts that plot windows share: the modal output dialog, the screen picture, the
 * template choice, placing on the screen and the strokes. PlotWindowFrame works through references
 * to the window's own members, so what it makes or loads is at once the window's. MakePicture has
 * to come first, because MakeTemplateBox and PlaceChildren use the panel it creates, and
 * LoadTemplates needs the box from MakeTemplateBox. Redraws and recognised strokes run under
 * GuardCommand, titled with the window's caption.
 */
#include "graphdialogs/gui/PlotWindowFrame.h"

#include "graphdialogs/GraphOutputKinds.h"
#include "graphdialogs/gui/PlotPicture.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "grid/gui/QELSpinEdit.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/ScreenPlacement.h"
#include "settings/GraphTemplateStorage.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace qel {

void RunGraphOutputDialog(QWidget* window, const std::function<void(TQELGraphOutput& dialog)>& setUp)
{
    window->setEnabled(false);
    TQELGraphOutput* dialog = nullptr;
    // Its destructor runs on a normal return and on an exception alike. It refers to the dialog
    // pointer rather than copying it, as the dialog is created later; if creating it throws, the
    // pointer is still null and the delete does nothing.
    struct Ending {
        QWidget* w;
        TQELGraphOutput*& d;
        ~Ending()
        {
            delete d;
            QELGraphOutput = nullptr;
            QApplication::processEvents();
            w->setEnabled(true);
        }
    } ending { window, dialog };
    dialog = new TQELGraphOutput(window);
    // Set before setUp, so that code called from there finds the dialog through the global as
    // well.
    QELGraphOutput = dialog;
    setUp(*dialog);
    // Clicks queued during the set-up are handled while the window is still disabled and so do not
    // act on it.
    QApplication::processEvents();
    // From here the modal exec itself keeps input from the window.
    window->setEnabled(true);
    dialog->exec();
}

PlotPrintChoices CurrentPlotPrintChoices()
{
    const TQELGraphOutput* options = QELGraphOutput;
    if (!options)
        return {};
    // The values go by position and have to follow the order of the members of PlotPrintChoices.
    return { options->PrHorzCheckBox->isChecked(), options->PrVertCheckBox->isChecked(),
        options->PrSizeSpinEdit->GetValue(), options->PrnBWCheckBox->isChecked(),
        options->StdCheckBox->isChecked() };
}

QImage PlotScreenImage(QSize size, const PlotGraphHeight& height, const PlotGraphDraw& draw, int& PPI)
{
    const int Wid = std::max(50, size.width()), Hgt = std::max(50, size.height());
    QImage image(Wid, Hgt, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    int GWid = Wid * 94 / 100;
    PPI = int(std::nearbyint(GWid / 7.0));
    int GHgt = height(p, PPI, GWid);
    // For 1000 x 500 the graph starts 940 wide at a PPI of 134. If it is then 600 high, more than
    // the 470 allowed, the width becomes 940 * 470 / 600 = 736 and the PPI 105. The height is
    // measured again because it need not shrink exactly with the width.
    if (Hgt * 94 / 100 < GHgt) {
        GWid = GWid * (Hgt * 94 / 100) / std::max(1, GHgt);
        PPI = int(std::nearbyint(GWid / 7.0));
        GHgt = height(p, PPI, GWid);
    }
    draw(p, Wid, Hgt, GWid, GHgt, PPI, (Wid - GWid) / 2, (Hgt - GHgt) / 2);
    return image;
}

int FillTemplateBox(QComboBox* box, const QStringList& names, int index)
{
    box->clear();
    box->addItem(QStringLiteral("Program default"));
    box->addItems(names);
    // Clamped after the names are in; the default entry makes the upper bound at least 0. An index
    // beyond the last name chooses the last name.
    index = std::clamp(index, 0, box->count() - 1);
    box->setCurrentIndex(index);
    return index;
}

bool ShowOverrideState(QCheckBox* overrideBox, QLabel* tempLabel, QComboBox* tempBox, QPushButton* adjust)
{
    const bool on = overrideBox->isChecked();
    tempLabel->setEnabled(!on);
    tempBox->setEnabled(!on);
    adjust->setEnabled(on);
    return on;
}

// Built from the templates on the first call and shared by later ones.
const StrokeRecogniser& PlotRecogniser()
{
    static const StrokeRecogniser r(PlotGestureTemplates());
    return r;
}

PlotWindowFrame::PlotWindowFrame(QDialog* window, int panelWidth, Controls controls, TemplateChoice choice)
    : FWindow(window)
    , FPanelWidth(panelWidth)
    , C(controls)
    , T(choice)
{
}

PlotWindowFrame::~PlotWindowFrame()
{
    for (const int kind : FOutputKinds)
        UnregisterGraphOutput(kind);
}

// Creates the two children without positioning them; PlaceChildren does that from the window's
// size at the time.
void PlotWindowFrame::MakePicture(int clientWidth, int clientHeight)
{
    FWindow->resize(clientWidth, clientHeight);
    C.Image = new TQELQPImage(FWindow);
    C.OptionsPanel = new QWidget(FWindow);
    C.OptionsPanel->setFixedWidth(FPanelWidth);
}

void PlotWindowFrame::PlaceChildren() const
{
    const int w = FWindow->width(), h = FWindow->height();
    C.OptionsPanel->setGeometry(w - FPanelWidth, 0, FPanelWidth, h);
    C.Image->setGeometry(0, 0, w - FPanelWidth, h);
}

void PlotWindowFrame::MakeTemplateBox(const QRect& geometry) const
{
    // C holds references to the window's pointers, which is why a const method can assign them.
    C.GraphStyleBox = new QGroupBox(QStringLiteral(" Graph Style "), C.OptionsPanel);
    C.GraphStyleBox->setGeometry(geometry);
    const int w = geometry.width();
    C.TempLabel = new QLabel(QStringLiteral("Te&mplates:"), C.GraphStyleBox);
    C.TempLabel->setGeometry(10, 18, 150, 18);
    C.TempBox = new QComboBox(C.GraphStyleBox);
    C.TempBox->setGeometry(10, 36, w - 20, 24);
    // The buddy gives the label's shortcut letter its effect: it moves the focus to the box.
    C.TempLabel->setBuddy(C.TempBox);
    C.OverrideCheckBox = new QCheckBox(QStringLiteral("Overr&ide"), C.GraphStyleBox);
    C.OverrideCheckBox->setGeometry(10, 62, 80, 22);
    C.AdjustButton = new QPushButton(QStringLiteral("Ad&just"), C.GraphStyleBox);
    C.AdjustButton->setGeometry(w - 80, 61, 70, 24);
    C.AdjustButton->setEnabled(false);
}

void PlotWindowFrame::LoadTemplates()
{
    int stored = -1;
    LoadGraphTemplates(ProgramFolder, T.Names, T.Texts, stored, WorkingTemplate);
    {
        // Clearing and refilling the box would otherwise signal changes and start a redraw before
        // CurrentName is up to date.
        const QSignalBlocker quiet(C.TempBox);
        // The box has one entry before the saved names, so a stored 2 chooses entry 3 and -1 the
        // program default.
        T.Index = FillTemplateBox(C.TempBox, T.Names, stored + 1);
    }
    T.CurrentName = C.TempBox->currentText();
}

void PlotWindowFrame::LoadTemplate(int index)
{
    T.Index = index;
    T.CurrentName = C.TempBox->itemText(index);
    ChooseGraphTemplate(index, T.Texts, WorkingTemplate);
}

void PlotWindowFrame::TempBoxChange(const std::function<void()>& load) const
{
    if (C.TempBox->currentText() != T.CurrentName)
        GuardedRedraw(load);
}

void PlotWindowFrame::OverrideCheckBoxClick(const std::function<void()>& restore) const
{
    if (ShowOverrideState(C.OverrideCheckBox, C.TempLabel, C.TempBox, C.AdjustButton))
        return;
    GuardedRedraw(restore);
    // Comes after the redraw and after ShowOverrideState has enabled the box, since a disabled
    // widget cannot take the focus.
    C.TempBox->setFocus();
}

void PlotWindowFrame::GuardedRedraw(const std::function<void()>& step) const
{
    if (SettleFirst)
        QApplication::processEvents();
    GuardCommand(FWindow, FWindow->windowTitle(), [&] { RunWithWindowBusy(FWindow, step); });
}

void PlotWindowFrame::RegisterOutput(std::initializer_list<int> kinds, void (*registration)())
{
    registration();
    // The list is replaced, not extended, so a window names its kinds in one call; the destructor
    // unregisters those of the last call.
    FOutputKinds.assign(kinds.begin(), kinds.end());
}

bool PlotWindowFrame::FitToScreen(const QRect& geometry) const
{
    // The width alone decides: a window already that wide keeps its height and place.
    if (geometry.width() == FWindow->width())
        return false;
    const QRect screen = ScreenRectOf(FWindow);
    FWindow->setFixedSize(geometry.size());
    // Geometry counts from the screen's corner: a left of 100 on a screen starting at 1920 gives
    // 2020.
    FWindow->move(screen.topLeft() + geometry.topLeft());
    PlaceChildren();
    return true;
}

// DialogPos comes in as the dialog's width and goes out as its left edge, counted from the
// screen's left. On a screen 1920 wide, a window of 1000 with a panel of 200 and a dialog of 400
// need 1200 without the panel. The window goes to (1920 + 200 - 1000 - 400) / 2 = 360 and the
// dialog to 1160, where the panel begins, leaving 360 free on both sides. On a screen 1100 wide
// the window goes to 0 and the dialog to 700, against the right edge.
void PlotWindowFrame::FormLeft(int& DialogPos) const
{
    const QRect s = ScreenRectOf(FWindow);
    const int SW = s.width(), W = FWindow->width();
    int left = 0;
    if (SW < W - FPanelWidth + DialogPos) {
        DialogPos = SW - DialogPos;
    } else {
        // Uses DialogPos as the width still; the next line turns it into the position.
        left = (SW + FPanelWidth - W - DialogPos) / 2;
        DialogPos = W + left - FPanelWidth;
    }
    FWindow->move(s.x() + left, s.y() + (s.height() - FWindow->height()) / 2);
}

void PlotWindowFrame::PlaceBeside(QWidget* dialog) const
{
    // The width read next has to be the final one, as the placing is worked out from it.
    SettleDialogSize(dialog);
    int pos = dialog->width();
    FormLeft(pos);
    const QRect s = ScreenRectOf(FWindow);
    MoveWithinScreen(dialog, QPoint(s.x() + pos, s.y() + (s.height() - dialog->height()) / 2));
}

bool PlotWindowFrame::SystemDecimalChanged(QChar shown)
{
    return WorkingTemplate.DecSep == QLatin1String("S") && DecimalSeparator() != shown;
}

void PlotWindowFrame::FinishStroke(PlotStroke& stroke, const GestureDispatch& dispatch) const
{
    if (!stroke.Finish())
        return;
    // Recognition runs inside the guard too, so a failure there is handled like one in the
    // dispatched command.
    GuardCommand(FWindow, FWindow->windowTitle(),
        [&] { dispatch(PlotRecogniser().Recognise(stroke.Points).Name, stroke.Box, stroke.End); });
}

} // namespace qel
