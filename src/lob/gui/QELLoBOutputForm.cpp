/*
 * Shows the limit-of-blank and limit-of-detection plot in a dialog, with an options panel beside
 * the picture and a popup menu on it. The settings of the plot live in one shared record,
 * LoBPlotUnit(): the constructor fills it from the results, the check boxes write to it, and
 * DisplayLoB draws from it and lays two movable label handles over the picture. Tag acts as a
 * gate, because while it is 0 the check box handlers return at once, so controls can be set in
 * code without a redraw. The Summary and Output buttons open child windows built from the same
 * record. A changed x-axis label reaches the program's own setting only when the dialog is
 * accepted.
 */
#include "lob/gui/QELLoBOutputForm.h"

#include "datafiles/FileState.h"
#include "graph/GraphDocuments.h"
#include "graphdialogs/GraphOutputKinds.h"
#include "graphdialogs/gui/LabelPopups.h"
#include "graphdialogs/gui/PlotPicture.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "grid/QELDataGrids.h"
#include "lob/LoBSummary.h"
#include "lob/gui/LoBPainter.h"
#include "lob/gui/LoBPlotWindowParts.h"
#include "lob/gui/QELLoBDesignForm.h"
#include "lob/gui/QELLoBSumForm.h"
#include "lob/gui/QELOverrideLTempForm.h"
#include "estimation/QELEstSummary.h"
#include "numeric/gui/FontsGui.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/MessageService.h"
#include "settings/GraphTemplateStorage.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QPointer>

#include <algorithm>

// Set by the constructor and cleared by the destructor, so it is null while no plot window exists;
// test it before use.
QPointer<TQELLoBOutput> QELLoBOutput;

namespace {

// The controls on the panel sit at fixed positions, and the rightmost, the Help button, ends at
// 128 + 56 = 184, so a smaller width would cut it off.
constexpr int PanelWidth = 192;

} // namespace

// The order of the steps matters. Frame is constructed before BuildControls has created the
// controls it is given, so it can work with them only afterwards. The services are moved into S,
// which leaves the parameter unusable in the body.
TQELLoBOutput::TQELLoBOutput(QWidget* owner, const qel::lob::TLoBResults& results, Services services)
    : QDialog(owner)
    , S(std::move(services))
    , Frame(this, PanelWidth,
          { LoBImage, OptionsPanel, GraphStyleBox, TempLabel, TempBox, OverrideCheckBox, AdjustButton },
          { TemplateIndex, CurrentTemplateName, FTemplateNames, FTemplateTexts })
{
    QELLoBOutput = this;
    setWindowTitle(QStringLiteral("Limit of Blank (LoB) and Limit of Detection (LoD) Plot"));
    BuildControls();
    // Must come before FormCreate, which reads LoBZeroOrigin and the number of confidence
    // intervals from the plot unit to set up the check boxes.
    qel::lob::InitLoBPlot(
        qel::lob::LoBPlotUnit(), results, QPDataXLabel, WorkingTemplate.DecSep, qel::DecimalSeparator());
    FormCreate();
}

TQELLoBOutput::~TQELLoBOutput()
{
    // Only the window that is still registered clears the pointer, so a window opened later is not
    // unregistered by the end of an earlier one.
    if (QELLoBOutput == this)
        QELLoBOutput = nullptr;
}

// Creates the controls first, connects them next and lays them out last. The two boxes that start
// checked are set before their signals are connected, so no handler runs for them here.
void TQELLoBOutput::BuildControls()
{
    resize(620, 383);
    // The height the control positions below were designed for; CheckFormSize measures the extra
    // height against it.
    DesignHgt = 383;
    LoBImage = new TQELQPImage(this);
    // Without tracking, Qt reports mouse moves only while a button is held down, so Moved means a
    // drag.
    LoBImage->setMouseTracking(false);
    LoBLabel = new TQELQPHandle(LoBImage);
    LoDLabel = new TQELQPHandle(LoBImage);
    LoBLabel->setObjectName(QStringLiteral("LoBLabel"));
    LoDLabel->setObjectName(QStringLiteral("LoDLabel"));
    OptionsPanel = new QWidget(this);
    SummaryButton = new QPushButton(QStringLiteral("&Summary"), OptionsPanel);
    SummaryButton->setGeometry(28, 16, 136, 27);
    OptionsBox = new QGroupBox(QStringLiteral(" Graph Options "), OptionsPanel);
    OptionsBox->setGeometry(12, 56, 168, 124);
    ZeroCheckBox = new QCheckBox(QStringLiteral("&Zero Origin"), OptionsBox);
    ZeroCheckBox->setGeometry(14, 20, 150, 20);
    CICheckBox = new QCheckBox(QStringLiteral("95% &Conf. Intervals"), OptionsBox);
    CICheckBox->setGeometry(14, 42, 150, 20);
    CICheckBox->setChecked(true);
    DistCheckBox = new QCheckBox(QStringLiteral("&Distributions"), OptionsBox);
    DistCheckBox->setGeometry(14, 64, 150, 20);
    DistCheckBox->setChecked(true);
    DesignButton = new QPushButton(QStringLiteral("D&esigner"), OptionsBox);
    DesignButton->setGeometry(16, 90, 136, 25);
    GraphStyleBox = new QGroupBox(QStringLiteral(" Graph Style "), OptionsPanel);
    GraphStyleBox->setGeometry(12, 190, 168, 100);
    TempLabel = new QLabel(QStringLiteral("Te&mplates:"), GraphStyleBox);
    TempLabel->setGeometry(10, 18, 140, 16);
    TempBox = new QComboBox(GraphStyleBox);
    TempBox->setGeometry(10, 36, 148, 24);
    TempBox->setMaxVisibleItems(15);
    TempLabel->setBuddy(TempBox);
    OverrideCheckBox = new QCheckBox(QStringLiteral("Overr&ide"), GraphStyleBox);
    OverrideCheckBox->setGeometry(10, 68, 76, 20);
    AdjustButton = new QPushButton(QStringLiteral("Ad&just"), GraphStyleBox);
    AdjustButton->setGeometry(88, 66, 70, 25);
    AdjustButton->setEnabled(false);
    OutputButton = new QPushButton(QStringLiteral("O&utput Options"), OptionsPanel);
    OutputButton->setGeometry(28, 300, 136, 27);
    OKButton = new QPushButton(QStringLiteral("&OK"), OptionsPanel);
    OKButton->setGeometry(8, 344, 56, 27);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), OptionsPanel);
    CancelButton->setGeometry(68, 344, 56, 27);
    HelpButton = new QPushButton(QStringLiteral("&Help"), OptionsPanel);
    HelpButton->setGeometry(128, 344, 56, 27);
    OKButton->setDefault(true);

    LoBPopupMenu = new QMenu(this);
    // Captions and object names are parallel lists of ten: an entry added to one needs its partner
    // in the other and a new loop limit.
    const char* items[] = { "&Title Text", "Titl&e On/Off", "&X-Axis Range", "Max Relative &Frequency",
        "ID &Label Text", "ID Labels &On/Off", "ID Label &Positioning", "&Conf. Interval Style",
        "&Minor Ticks On/Off", "X-&Axis Label" };
    const char* names[] = { "LPM_TitleText", "LPM_TitleOnOff", "LPM_XRange", "LPM_MaxFreq", "LPM_Label",
        "LPM_LabelOnOff", "LPM_IDLabelPos", "LPM_Conf", "LPM_MinorTicks", "LPM_XLabel" };
    for (int i = 0; i < 10; ++i) {
        QAction* a = LoBPopupMenu->addAction(QString::fromLatin1(items[i]));
        a->setObjectName(QString::fromLatin1(names[i]));
        // The handler gets the position counted from 1, while PopupItems counts from 0. "ID Label
        // Positioning", for example, is number 7 here but PopupItems[6] in UpdateLPopup.
        connect(a, &QAction::triggered, this, [this, i] { LPM_XRangeClick(i + 1); });
        PopupItems << a;
    }
    LoBImage->PopupMenu = LoBPopupMenu;
    // The menu is opened by the Pressed handler below instead, which also has a gesture to end.
    LoBImage->AutoPopup = false;
    // The handles lie on top of the picture and take its mouse events there, so they need their
    // own way to open the same menu.
    for (TQELQPHandle* h : { LoBLabel, LoDLabel }) {
        h->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(h, &QWidget::customContextMenuRequested, this,
            [this, h](const QPoint& p) { LoBPopupMenu->popup(h->mapToGlobal(p)); });
    }
    LoBImage->Pressed = [this](QMouseEvent* e) {
        if (e->button() == Qt::RightButton) {
            // A right click ends a gesture that is under way, so the menu does not open in the
            // middle of one.
            LoBGestureActive = false;
            LoBPopupMenu->popup(LoBImage->mapToGlobal(e->position().toPoint()));
            return;
        }
        LoBImageMouseDown(e->position());
    };
    LoBImage->Moved = [this](QMouseEvent* e) { LoBImageMouseMove(e->position()); };
    LoBImage->Released = [this](QMouseEvent*) { LoBImageMouseUp(); };
    // Handle 1 is the LoB label and 2 the LoD label, the same numbers that index LabelRects in
    // DisplayLoB.
    LoBLabel->Pressed = [this](QMouseEvent* e) { LoBLabelMouseDown(1, e->position(), e->button()); };
    LoBLabel->Moved = [this](QMouseEvent* e) { LoBLabelMouseMove(1, e->position()); };
    LoBLabel->Released = [this](QMouseEvent* e) { LoBLabelMouseUp(1, e->position(), e->button()); };
    LoDLabel->Pressed = [this](QMouseEvent* e) { LoBLabelMouseDown(2, e->position(), e->button()); };
    LoDLabel->Moved = [this](QMouseEvent* e) { LoBLabelMouseMove(2, e->position()); };
    LoDLabel->Released = [this](QMouseEvent* e) { LoBLabelMouseUp(2, e->position(), e->button()); };

    // toggled also fires when code calls setChecked, which is why these three handlers test Tag.
    // The clicked and activated signals used below come only from the user.
    connect(ZeroCheckBox, &QCheckBox::toggled, this, [this] { ZeroCheckBoxClick(); });
    connect(CICheckBox, &QCheckBox::toggled, this, [this] { CICheckBoxClick(); });
    connect(DistCheckBox, &QCheckBox::toggled, this, [this] { DistCheckBoxClick(); });
    connect(DesignButton, &QPushButton::clicked, this, [this] { DesignButtonClick(); });
    connect(TempBox, &QComboBox::activated, this, [this] { TempBoxChange(); });
    connect(OverrideCheckBox, &QCheckBox::clicked, this, [this] { OverrideCheckBoxClick(); });
    connect(AdjustButton, &QPushButton::clicked, this, [this] { AdjustButtonClick(); });
    connect(OutputButton, &QPushButton::clicked, this, [this] { OutputButtonClick(); });
    connect(SummaryButton, &QPushButton::clicked, this, [this] { SummaryButtonClick(); });
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(4540, this); });
    const std::pair<QWidget*, int> contexts[]
        = { { SummaryButton, 4542 }, { ZeroCheckBox, 4544 }, { CICheckBox, 4546 }, { DistCheckBox, 4548 },
              { DesignButton, 4550 }, { TempBox, 4552 }, { OverrideCheckBox, 4554 }, { AdjustButton, 4556 },
              { OutputButton, 4558 }, { OKButton, 4560 }, { CancelButton, 4562 }, { HelpButton, 4564 } };
    for (const auto& [w, n] : contexts)
        qel::SetHelpContext(w, n);
    qel::InstallContextHelp(this, 4540);
    PlaceChildren();
}

// Brings the controls into line with the plot unit, then sizes the window. The tops of the
// controls must be stored before CheckFormSize runs, since it places the controls relative to
// them.
void TQELLoBOutput::FormCreate()
{
    S.UpdateProgressBar();
    qel::lob::TLoBPlotUnit& U = qel::lob::LoBPlotUnit();
    LStartDrag = LDrag = false;
    // A plot that starts with a zero origin leaves no choice, so the box is shown checked and
    // locked.
    if (U.LoBZeroOrigin) {
        ZeroCheckBox->setChecked(true);
        ZeroCheckBox->setEnabled(false);
    }
    // Without confidence intervals in the results there is nothing to show or hide.
    if (U.R.LoBNumCI == 0) {
        CICheckBox->setChecked(false);
        CICheckBox->setEnabled(false);
    }
    Frame.LoadTemplates();
    // The unshifted positions. Each later fit starts from these, so repeated resizing does not add
    // one shift to another.
    SumTop = SummaryButton->y();
    GTop = OptionsBox->y();
    TTop = GraphStyleBox->y();
    OutTop = OutputButton->y();
    OKTop = OKButton->y();
    // Depends on the template in use, so it is worked out again after the templates are loaded.
    // CheckFormSize compares it with the system separator to notice a change.
    U.LoBDecSep = qel::lob::LoBTemplateSeparator(WorkingTemplate.DecSep, qel::DecimalSeparator());
    ResetLabels();
    ResetLabelPos();
    UpdateLPopup();
    CheckFormSize();
    S.UpdateProgressBar();
    // Looked up at each call, so the name follows the grid; it is empty when there is no grid.
    qel::LoBOutputServices().FileName = [this] { return S.DataGrid ? S.DataGrid->FileName : QString(); };
    // 18 is also the tag OutputButtonClick gives the output dialog, so the two must be changed
    // together.
    Frame.RegisterOutput({ 18 }, &qel::RegisterLoBOutput);
}

void TQELLoBOutput::PlaceChildren()
{
    Frame.PlaceChildren();
}

void TQELLoBOutput::resizeEvent(QResizeEvent* event)
{
    qel::GuardCommand(this, windowTitle(), [&] {
        QDialog::resizeEvent(event);
        PlaceChildren();
    });
}

void TQELLoBOutput::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    qel::lob::CheckWhenActivated(this, event, S.CheckSystemSettings);
}

// Fits the window to its screen, redraws the plot if its size or decimal separator has changed,
// and then places whichever dialog is open beside it. The redraw waits for a Tag above 0.
void TQELLoBOutput::CheckFormSize()
{
    const QRect screen = qel::ScreenRectOf(this);
    // Integer arithmetic keeps the proportions of a 626 by 415 window on a 640 by 480 screen. A
    // 1920 by 1080 screen gives 1878 by 933, placed at 21, 73.
    const int W = screen.width() * 626 / 640, H = screen.height() * 415 / 480;
    const bool resized = Frame.FitToScreen(QRect((screen.width() - W) / 2, (screen.height() - H) / 2, W, H));
    if (resized) {
        // Half of the extra height moves the controls down, and the small offsets spread the
        // groups apart. At a height of 933, d is 275: Summary goes from 16 to 285 and OK from 344
        // to 623. At the design height or below, the controls return to their stored tops.
        const int d = (height() - DesignHgt) / 2;
        const bool down = d > 0;
        SummaryButton->move(SummaryButton->x(), SumTop + (down ? d - 6 : 0));
        OptionsBox->move(OptionsBox->x(), GTop + (down ? d - 4 : 0));
        GraphStyleBox->move(GraphStyleBox->x(), TTop + (down ? d - 2 : 0));
        OutputButton->move(OutputButton->x(), OutTop + (down ? d + 2 : 0));
        for (QPushButton* b : { OKButton, CancelButton, HelpButton })
            b->move(b->x(), OKTop + (down ? d + 4 : 0));
    }
    const qel::lob::TLoBPlotUnit& U = qel::lob::LoBPlotUnit();
    // "S" marks a template that follows the system's decimal separator, so only then does a
    // changed separator call for a redraw at the same size.
    if (Tag > 0
        && (resized
            || (WorkingTemplate.DecSep == QLatin1String("S") && qel::DecimalSeparator() != U.LoBDecSep)))
        DisplayLoB();
    // DisplayLoB clears the outlines on the picture, so the design window has to mark its line
    // again.
    if (QELLoBDesign && QELLoBDesign->FocusedOnLabelControls()) {
        QELLoBDesign->ResetGraph();
        QELLoBDesign->HighLightLine();
    }
    if (!resized)
        return;
    // The override dialog takes precedence over the design window; the plot window is centred only
    // when neither is open.
    if (QELOverrideLTemp) {
        QELOverrideLTemp->ScrollBox->verticalScrollBar()->setValue(0);
        FitOverrideDialog();
    } else if (QELLoBDesign) {
        QELLoBDesign->FitAfterDisplayChange();
        qel::lob::PlaceDialogBeside(this, OptionsPanel, QELLoBDesign);
    } else {
        FormCentre();
        qel::lob::CentreGraphOutputOn(screen);
    }
}

// Needs an open design window, as the pointer is used without a test.
void TQELLoBOutput::FitDesignDialog()
{
    QELLoBDesign->FitToScreen();
    qel::lob::PlaceDialogBeside(this, OptionsPanel, QELLoBDesign);
}

void TQELLoBOutput::FitOverrideDialog()
{
    qel::lob::PlaceDialogBeside(this, OptionsPanel, QELOverrideLTemp);
}

void TQELLoBOutput::FormCentre()
{
    qel::lob::CentreWindow(this);
}

void TQELLoBOutput::FormLeft(int& DialogPos)
{
    qel::lob::MoveWindowLeft(this, OptionsPanel, DialogPos);
}

// Affects only the handle widgets, which stay hidden until DisplayLoB places them. The label
// positions in the plot unit belong to ResetLabelPos.
void TQELLoBOutput::ResetLabels()
{
    for (TQELQPHandle* h : { LoBLabel, LoDLabel }) {
        h->setGeometry(0, 0, 1, 1);
        h->hide();
    }
}

void TQELLoBOutput::ResetLabelPos()
{
    qel::lob::ResetLabelPos(qel::lob::LoBPlotUnit());
}

// Disables the commands that have nothing to act on: the title switch without a title, label
// positioning while labels are off, and interval style without intervals. The indexes count from 0
// in the order BuildControls adds the items.
void TQELLoBOutput::UpdateLPopup()
{
    const qel::lob::TLoBPlotUnit& U = qel::lob::LoBPlotUnit();
    PopupItems[1]->setEnabled(!U.LoBTitle.isEmpty());
    PopupItems[6]->setEnabled(U.LoBShowLabels);
    PopupItems[7]->setEnabled(U.R.LoBNumCI > 0);
}

// Draws the plot at the current size of the picture and then puts the label handles over it. The
// handles are hidden first, so none is left behind when labels are switched off, and a drag in
// progress is dropped because the plot beneath it is replaced.
void TQELLoBOutput::DisplayLoB()
{
    qel::FailurePoint("LoB plot");
    PrintingLoB = false;
    DisplayingLoB = true;
    LStartDrag = LDrag = false;
    ResetLabels();
    const QSize size = LoBImage->size();
    int ppi = 96;
    const QImage picture = qel::DisplayLoBImage(size, ppi);
    GraphPPI = ppi;
    LoBImage->Picture = picture;
    LoBImage->Outlines.clear();
    LoBImage->OutlineColour = qel::ToQColor(WorkingTemplate.GraphColor);
    StoreImage = picture;
    LoBImage->update();
    const qel::lob::TLoBPlotUnit& U = qel::lob::LoBPlotUnit();
    if (U.LoBShowLabels) {
        // Scale from the drawn picture to the widget, which is 1 while the widget keeps the size
        // read above. The lower limit of 1 avoids division by zero for an empty picture.
        MappingX = double(LoBImage->width()) / std::max(1, size.width());
        MappingY = double(LoBImage->height()) / std::max(1, size.height());
        const qel::lob::LoBGeometry& G = U.G;
        // The plot area in widget pixels. YOrigin is the bottom edge, as y grows downwards: with
        // XOrigin 60, XLen 400, YOrigin 300 and YLen 250 at scale 1, it runs from 60, 50 to 460,
        // 300.
        IDBounds = QRect(
            QPoint(int(std::lround(G.XOrigin * MappingX)), int(std::lround((G.YOrigin - G.YLen) * MappingY))),
            QPoint(
                int(std::lround((G.XOrigin + G.XLen) * MappingX)), int(std::lround(G.YOrigin * MappingY))));
        LoBLabel->setGeometry(U.LabelRects[1]);
        LoDLabel->setGeometry(U.LabelRects[2]);
        LoBLabel->show();
        LoDLabel->show();
    }
    S.UpdateProgressBar();
}

void TQELLoBOutput::GuardedRedraw(const std::function<void()>& Step)
{
    Frame.GuardedRedraw(Step);
}

// setChecked calls the toggled handler before it returns; with Tag at 0 that handler does nothing.
// A caller must therefore update the plot unit itself.
void TQELLoBOutput::SetCheckedSilently(QCheckBox* Box, bool On)
{
    const int saved = Tag;
    Tag = 0;
    Box->setChecked(On);
    Tag = saved;
}

void TQELLoBOutput::ZeroCheckBoxClick()
{
    if (Tag == 0)
        return;
    qel::lob::TLoBPlotUnit& U = qel::lob::LoBPlotUnit();
    U.LoBZeroOrigin = ZeroCheckBox->isChecked();
    // Moving the origin changes the axis under the labels, so their positions start afresh before
    // the redraw.
    if (U.LoBZeroOptional)
        ResetLabelPos();
    GuardedRedraw([this] { DisplayLoB(); });
}

void TQELLoBOutput::CICheckBoxClick()
{
    if (Tag == 0)
        return;
    qel::lob::LoBPlotUnit().LoBShowCI = CICheckBox->isChecked();
    GuardedRedraw([this] { DisplayLoB(); });
}

// Hiding the distributions forces a zero origin if the origin is optional. Showing them again
// unlocks the box but leaves it checked, so an earlier choice of a non-zero origin is not
// restored.
void TQELLoBOutput::DistCheckBoxClick()
{
    if (Tag == 0)
        return;
    qel::lob::TLoBPlotUnit& U = qel::lob::LoBPlotUnit();
    U.LoBShowDist = DistCheckBox->isChecked();
    if (U.LoBZeroOptional) {
        if (U.LoBShowDist)
            ZeroCheckBox->setEnabled(true);
        else {
            if (!U.LoBZeroOrigin) {
                // Silent, so that the change gives one redraw at the end instead of two; the
                // unit's own flag is set below.
                SetCheckedSilently(ZeroCheckBox, true);
                ResetLabelPos();
            }
            ZeroCheckBox->setEnabled(false);
            U.LoBZeroOrigin = true;
        }
    }
    GuardedRedraw([this] { DisplayLoB(); });
}

int TQELLoBOutput::Run(QDialog& dialog)
{
    return qel::lob::RunModal(RunDialog, dialog);
}

// The window stays disabled while the output dialog is prepared, so a second click cannot start
// another one.
void TQELLoBOutput::OutputButtonClick()
{
    setEnabled(false);
    FormCentre();
    TQELGraphOutput* dialog = nullptr;
    // Runs on each way out, exceptions included. It holds a reference to the pointer because the
    // dialog is created later; if creation fails, the pointer is still null and deleting it does
    // nothing.
    struct Ending {
        TQELLoBOutput* w;
        TQELGraphOutput*& d;
        ~Ending()
        {
            delete d;
            QELGraphOutput = nullptr;
            w->setEnabled(true);
        }
    } ending { this, dialog };
    dialog = new TQELGraphOutput(this);
    QELGraphOutput = dialog;
    dialog->setWindowTitle(QStringLiteral(" Output LoB and LoD plot"));
    dialog->SetTag(18);
    const qel::lob::TLoBPlotUnit& U = qel::lob::LoBPlotUnit();
    // Both shading groups get the same tag, 4 when the confidence intervals overlap and 2
    // otherwise.
    const int least = U.LoBCIOverlap ? 4 : 2;
    qel::SetWidgetTag(dialog->PrnShadingGroupBox, least);
    qel::SetWidgetTag(dialog->ExpShadingGroupBox, least);
    dialog->PrIDCheckBox->setEnabled(true);
    dialog->SetPrnShading();
    dialog->SetExpShading();
    dialog->CheckPrnShading(8);
    dialog->CheckExpShading(
        dialog->BMPRadioButton->isChecked() && dialog->PPRadioButton->isChecked() ? 2 : 8);
    if (!U.LoBShowCI)
        dialog->DisableShading();
    // Clicks made during the preparation are delivered now, while the window is still disabled and
    // ignores them.
    QApplication::processEvents();
    setEnabled(true);
    Run(*dialog);
}

// Collects the results, the current variance function and the file's details afresh at each call,
// so the lines reflect the present state. Without a data grid the file fields keep their defaults.
void TQELLoBOutput::MakeLoBSummary()
{
    qel::lob::LoBSummaryInput in;
    in.R = qel::lob::LoBPlotUnit().R;
    in.VF = CurrentVF;
    in.SimplePower = S.SimplePower;
    in.UMin = S.UMin;
    in.NSets = S.NSets;
    in.SumR = S.SumR;
    in.ClockHours = S.ClockHours;
    in.DateStyle = S.DateStyle;
    if (const TQELDataGrid* g = S.DataGrid) {
        in.FileName = g->FileName;
        in.Created = qel::DateTimeFromValue(g->CreationDate);
        in.Modified = qel::DateTimeFromValue(g->LastDataModDate);
        // Any grid type other than gtData counts as an SD grid.
        in.SDGrid = g->GridType != gtData;
        in.DataType = g->DataType;
        in.DataHeader = g->DataHeader;
    }
    LoBSummaryLines = qel::lob::MakeLoBSummary(in);
}

void TQELLoBOutput::SummaryButtonClick()
{
    setEnabled(false);
    // Declared before the summary window, so it is destroyed after it: the plot window is restored
    // once the summary has gone.
    struct Ending {
        TQELLoBOutput* w;
        ~Ending()
        {
            w->setEnabled(true);
            QApplication::restoreOverrideCursor();
        }
    } ending { this };
    MakeLoBSummary();
    TQELLoBSum::Services s;
    s.BeepOnError = S.BeepOnError;
    s.BeepOnWarning = S.BeepOnWarning;
    s.BeepOnInformation = S.BeepOnInformation;
    s.ClockHours = S.ClockHours;
    s.DateStyle = S.DateStyle;
    s.Design = S.LSumDesign;
    s.UpdateProgressBar = S.UpdateProgressBar;
    TQELLoBSum window(this, LoBSummaryLines, s);
    QApplication::processEvents();
    setEnabled(true);
    window.Tag = 1;
    Run(window);
}

// The x-axis label is edited in the plot unit and copied to QPDataXLabel only here, on OK. Any
// other result leaves the setting alone, and an unchanged label does not mark the data as
// modified.
void TQELLoBOutput::done(int r)
{
    qel::lob::TLoBPlotUnit& U = qel::lob::LoBPlotUnit();
    if (r == QDialog::Accepted && U.LoBXLabel != QPDataXLabel) {
        if (S.DataGrid)
            S.DataGrid->SetPropsModified(true);
        QPUserPrefs = true;
        QPDataXLabel = U.LoBXLabel;
    }
    QDialog::done(r);
}

// Called with the separator that was in use before the change. Labels are converted only when the
// template follows the system separator and labels are shown; the open design and summary windows
// are then brought up to date.
void TQELLoBOutput::UpdateDecimal(QChar previous)
{
    qel::lob::TLoBPlotUnit& U = qel::lob::LoBPlotUnit();
    const QChar now = qel::DecimalSeparator();
    if (WorkingTemplate.DecSep == QLatin1String("S") && U.LoBShowLabels) {
        U.LoBLabelText = qel::lob::ConvertLabelSeparator(U.LoBLabelText, previous, now);
        U.LoDLabelText = qel::lob::ConvertLabelSeparator(U.LoDLabelText, previous, now);
    }
    if (QELLoBDesign)
        QELLoBDesign->UpdateDecimal(previous, now);
    // The lines are rebuilt once and handed to whichever of the three summary windows are open.
    if (QELLoBSum || QELLSumDesign || QELLSumPP) {
        MakeLoBSummary();
        if (QELLoBSum) {
            QELLoBSum->SetLines(LoBSummaryLines);
            QELLoBSum->UpdateSummary();
        }
        if (QELLSumDesign)
            QELLSumDesign->SetLines(LoBSummaryLines);
        if (QELLSumPP)
            QELLSumPP->SetLines(LoBSummaryLines);
    }
}

// OnBeep, when set, replaces the program's beep.
void TQELLoBOutput::Beep()
{
    if (OnBeep)
        OnBeep();
    else
        qel::Beep();
}
