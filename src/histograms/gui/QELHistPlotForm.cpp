/*
 * Builds and runs the histogram window: a picture on one side, a panel of options on the other,
 * and the dialogs that hang from it. Construction goes through BuildControls, ConnectControls and
 * FormCreate in that order, since each needs what the one before made. The plot's working state
 * lives in the shared qel::HistUnit(), which the window fills, the drawing code reads and writes,
 * and PlaceLabelControls reads back to lay drag handles over the picture. A change of set goes
 * from StepToLine through UpdateSingleHist and GuardedRedraw to DisplayHist. Group settings are
 * edited as copies in that unit and are written back by FormClose only on acceptance.
 */
#include "histograms/gui/QELHistPlotForm.h"

#include "datafiles/FileState.h"
#include "graph/GraphDocuments.h"
#include "graphdialogs/AxisRangeChoices.h"
#include "graphdialogs/GraphOutputKinds.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "histograms/gui/HistOutput.h"
#include "histograms/gui/HistPainter.h"
#include "histograms/gui/QELHistConfigForm.h"
#include "histograms/gui/QELHistGraphForm.h"
#include "histograms/gui/QELHistGroupForm.h"
#include "histograms/gui/QELHistSessionForm.h"
#include "histograms/gui/QELHistXRangeForm.h"
#include "histograms/gui/QELHistYRangeForm.h"
#include "histograms/gui/QELOverrideHTempForm.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/QELListBox.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/ProgramState.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/ScreenPlacement.h"
#include "platform/gui/SpeedButtonGlyphs.h"
#include "settings/GraphTemplateStorage.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>
#include <QPointer>

#include <algorithm>

// The constructor sets this and the destructor clears it. As a QPointer it also turns null by
// itself when the window is deleted.
QPointer<TQELHistPlot> QELHistPlot;
int HistTemplateIndex = 0;

namespace {

constexpr int PanelWidth = 200;
constexpr int DesignClientWidth = 640;
// FormCreate copies this height into DesignHgt, the baseline from which CheckFormSize measures how
// far to move the option groups.
constexpr int DesignClientHeight = 460;

qel::HistPlotServices& Services()
{
    // A function-local static is created on first use, so the services can be reached whatever the
    // order of static initialisation elsewhere.
    static qel::HistPlotServices s;
    return s;
}

// Puts the module's globals back to their starting values. Clearing the QPointer does not delete a
// window, and assigning to the services keeps references to them valid.
void ResetHistWindowState()
{
    QELHistPlot = nullptr;
    HistTemplateIndex = 0;
    Services() = {};
}
// The comma expression exists for its side effect: initialising this constant registers the reset
// function at program start, with no call needed from elsewhere.
[[maybe_unused]] const bool WindowStateResetRegistered
    = (qel::RegisterStateReset(&ResetHistWindowState), true);

} // namespace

// Gives the host a writable reference to the services. FormCreate calls UpdateProgressBar from
// inside the constructor, so a host that wants progress while the window opens must set it before
// creating the window.
qel::HistPlotServices& qel::HistPlotHost()
{
    return Services();
}

// Registers a dialog's number texts for as long as the scope lives, so that UpdateDecimal can
// rewrite them. A null window is accepted and makes the scope do nothing.
qel::HistDecimalScope::HistDecimalScope(TQELHistPlot* Window, HistDecimalStep Step, HistDecimalTexts Texts)
    : FWindow(Window)
    , FStep(Step)
{
    if (FWindow)
        FWindow->DecimalTexts[std::size_t(FStep)] = std::move(Texts);
}

// The slot is emptied, not given back its former content, so two scopes for the same step must not
// overlap: the first to end would drop the other's texts.
qel::HistDecimalScope::~HistDecimalScope()
{
    if (FWindow)
        FWindow->DecimalTexts[std::size_t(FStep)].reset();
}

TQELHistPlot::TQELHistPlot(QWidget* Owner, TQELDataGrid* Grid)
    : QDialog(Owner)
    , FGrid(Grid)
    , Frame(this, PanelWidth,
          { HistImage, OptionsPanel, GraphStyleBox, TempLabel, TempBox, OverrideCheckBox, AdjustButton },
          { HistTemplateIndex, CurrentTemplateName, FTemplateNames, FTemplateTexts })
{
    QELHistPlot = this;
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    BuildControls();
    ConnectControls();
    FormCreate();
}

// The configuration dialog goes first because DecimalTexts holds pointers into it. The global is
// cleared only if it still names this window, as a newer window may have replaced it.
TQELHistPlot::~TQELHistPlot()
{
    FreeConfigDialog();
    qel::HistUnit().Grid = nullptr;
    if (QELHistPlot == this)
        QELHistPlot = nullptr;
}

void TQELHistPlot::BuildControls()
{
    // This has to come first: the label and table handles below are created as children of
    // HistImage.
    Frame.MakePicture(DesignClientWidth, DesignClientHeight);
    HistImage->OutlineStyle = Qt::SolidLine;
    // Label handles are numbered from 1, like the label arrays in the shared layout, so slot 0
    // stays out of use here.
    for (int n = 1; n <= qel::HistMaxLabels; ++n)
        HEID[std::size_t(n)] = new TQELQPHandle(HistImage);
    TableLabel = new TQELQPHandle(HistImage);
    StartLabel = new TQELQPHandle(HistImage);
    EndLabel = new TQELQPHandle(HistImage);

    TypeLabel = new QLabel(OptionsPanel);
    TypeLabel->setGeometry(8, 6, 184, 36);
    TypeLabel->setWordWrap(true);
    TypeLabel->setAlignment(Qt::AlignCenter);
    QFont bold = TypeLabel->font();
    bold.setBold(true);
    TypeLabel->setFont(bold);
    const char* navNames[4] = { "HistFirstSB", "HistPrevSB", "HistNextSB", "HistLastSB" };
    const char* navTexts[4] = { "|<", "<", ">", ">|" };
    const char* navHints[4] = { "First set", "Previous set", "Next set", "Last set" };
    QToolButton** nav[4] = { &HistFirstSB, &HistPrevSB, &HistNextSB, &HistLastSB };
    // The four buttons start at x = 16, 60, 104 and 148, which leaves 4 pixels between them. They
    // start disabled, and UpdateSBStatus enables them once there is a set to step to.
    for (int i = 0; i < 4; ++i) {
        *nav[i] = new QToolButton(OptionsPanel);
        (*nav[i])->setObjectName(QString::fromLatin1(navNames[i]));
        (*nav[i])->setText(QString::fromLatin1(navTexts[i]));
        (*nav[i])->setToolTip(QString::fromLatin1(navHints[i]));
        (*nav[i])->setGeometry(16 + i * 44, 46, 40, 28);
        (*nav[i])->setEnabled(false);
    }
    DesignGroupBox = new QGroupBox(QStringLiteral(" Design Options "), OptionsPanel);
    DesignGroupBox->setGeometry(8, 76, 184, 88);
    ConfigButton = new QPushButton(QStringLiteral("Co&nfigure"), DesignGroupBox);
    SessionButton = new QPushButton(QStringLiteral("&Session"), DesignGroupBox);
    GroupButton = new QPushButton(QStringLiteral("&Group"), DesignGroupBox);
    GraphButton = new QPushButton(QStringLiteral("G&raph"), DesignGroupBox);
    ConfigButton->setGeometry(10, 22, 78, 26);
    SessionButton->setGeometry(96, 22, 78, 26);
    GroupButton->setGeometry(10, 54, 78, 26);
    GraphButton->setGeometry(96, 54, 78, 26);

    PointerGroupBox = new QGroupBox(QStringLiteral(" Pointers (max: 10) "), OptionsPanel);
    PointerGroupBox->setGeometry(8, 170, 184, 112);
    LPointerSpeedButton = new QToolButton(PointerGroupBox);
    APointerSpeedButton = new QToolButton(PointerGroupBox);
    // Both buttons get the same rectangle, so they lie on top of each other.
    for (QToolButton* b : { LPointerSpeedButton, APointerSpeedButton }) {
        b->setCheckable(true);
        b->setGeometry(10, 24, 40, 36);
        b->setToolTip(QStringLiteral("Start defining a pointer"));
    }
    LPointerSpeedButton->setObjectName(QStringLiteral("LPointerSpeedButton"));
    APointerSpeedButton->setObjectName(QStringLiteral("APointerSpeedButton"));
    LPointerSpeedButton->setText(QStringLiteral("/"));
    APointerSpeedButton->setText(QStringLiteral("\u2197"));
    // The glyph is chosen by object name, so the names must be set before this loop. The unscaled
    // image is kept as a property of the button.
    for (QToolButton* b : GlyphButtons()) {
        const QImage design = MakeDesignGlyph(b->objectName());
        b->setProperty("qelGlyph", design);
        SetButtonGlyph(b, design, GlyphScaleForPercent(100));
    }
    LineRadioButton = new QRadioButton(QStringLiteral("&Line"), PointerGroupBox);
    ArrowRadioButton = new QRadioButton(QStringLiteral("Arro&w"), PointerGroupBox);
    LineRadioButton->setGeometry(60, 20, 110, 20);
    ArrowRadioButton->setGeometry(60, 42, 110, 20);
    LineRadioButton->setChecked(true);
    WeightLabel = new QLabel(QStringLiteral("W&eight:"), PointerGroupBox);
    WeightLabel->setGeometry(10, 74, 52, 22);
    WeightSpinEdit = new QSpinBox(PointerGroupBox);
    WeightSpinEdit->setRange(1, 12);
    WeightSpinEdit->setValue(6);
    WeightSpinEdit->setGeometry(62, 72, 46, 26);
    WeightLabel->setBuddy(WeightSpinEdit);
    // The weight is stepped, never typed; a click on it ends a pointer action like the other controls.
    WeightSpinEdit->installEventFilter(this);
    // The spin box's inner text field is a child widget that receives its own mouse events, so it
    // needs the filter as well.
    if (auto* text = WeightSpinEdit->findChild<QLineEdit*>()) {
        text->setReadOnly(true);
        text->installEventFilter(this);
    }
    RemoveButton = new QPushButton(QStringLiteral("Re&move All"), PointerGroupBox);
    RemoveButton->setGeometry(112, 72, 64, 26);

    // The template controls must exist before the lines below set the texts and position of the
    // override and adjust controls.
    Frame.MakeTemplateBox(QRect(8, 288, 184, 90));
    OverrideCheckBox->setText(QStringLiteral("O&verride"));
    AdjustButton->setText(QStringLiteral("&Adjust"));
    AdjustButton->setGeometry(100, 61, 74, 24);

    OutputButton = new QPushButton(QStringLiteral("O&utput Options"), OptionsPanel);
    OutputButton->setGeometry(8, 386, 184, 28);
    OKButton = new QPushButton(QStringLiteral("&OK"), OptionsPanel);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), OptionsPanel);
    HelpButton = new QPushButton(QStringLiteral("&Help"), OptionsPanel);
    OKButton->setGeometry(8, 422, 58, 28);
    CancelButton->setGeometry(71, 422, 58, 28);
    HelpButton->setGeometry(134, 422, 58, 28);
    // Push buttons in a QDialog are auto-default unless told otherwise. Switching that off keeps
    // the Enter key from picking OK by that route and closing the window.
    OKButton->setAutoDefault(false);
    qel::InstallContextHelp(this, 602);
}

void TQELHistPlot::ConnectControls()
{
    connect(HistFirstSB, &QToolButton::clicked, this, [this] { HistFirstSBClick(); });
    connect(HistPrevSB, &QToolButton::clicked, this, [this] { HistPrevSBClick(); });
    connect(HistNextSB, &QToolButton::clicked, this, [this] { HistNextSBClick(); });
    connect(HistLastSB, &QToolButton::clicked, this, [this] { HistLastSBClick(); });
    connect(LPointerSpeedButton, &QToolButton::clicked, this, [this] { LPointerSpeedButtonClick(); });
    connect(APointerSpeedButton, &QToolButton::clicked, this, [this] { LPointerSpeedButtonClick(); });
    // The pointers drawn over the picture follow these controls and the mouse: a failed drawing is
    // reported after the event, once until the pointers draw again.
    const auto pointers = [this](const std::function<void()>& step) {
        qel::GuardRepeatedUpdate(this, windowTitle(), QStringLiteral("histogram pointers"), step, {},
            qel::RepeatedReport::AfterEvent);
    };
    // Switching between the radio buttons emits toggled for both of them, one off and one on.
    // Testing the flag runs the handler once per change.
    connect(LineRadioButton, &QRadioButton::toggled, this, [this, pointers](bool on) {
        if (on)
            pointers([this] { LineRadioButtonClick(); });
    });
    connect(ArrowRadioButton, &QRadioButton::toggled, this, [this, pointers](bool on) {
        if (on)
            pointers([this] { LineRadioButtonClick(); });
    });
    connect(WeightSpinEdit, &QSpinBox::valueChanged, this,
        [this, pointers] { pointers([this] { LineRadioButtonClick(); }); });
    connect(RemoveButton, &QPushButton::clicked, this,
        [this, pointers] { pointers([this] { RemoveButtonClick(); }); });
    connect(OutputButton, &QPushButton::clicked, this, [this] { OutputButtonClick(); });
    connect(ConfigButton, &QPushButton::clicked, this, [this] { ConfigButtonClick(); });
    connect(GroupButton, &QPushButton::clicked, this, [this] { GroupButtonClick(); });
    connect(GraphButton, &QPushButton::clicked, this, [this] { GraphButtonClick(); });
    connect(SessionButton, &QPushButton::clicked, this, [this] { SessionButtonClick(); });
    // This signal also fires when code fills the list or sets the index. The Tag test lets a
    // change through only while Tag is 1.
    connect(TempBox, &QComboBox::currentIndexChanged, this, [this] {
        if (Tag == 1)
            TempBoxChange();
    });
    // Unlike currentIndexChanged, activated comes only from the user, even when the same item is
    // picked again, so a pointer action ends in that case too.
    connect(TempBox, &QComboBox::activated, this, [this] { ResetPointerStatus(); });
    connect(OverrideCheckBox, &QCheckBox::clicked, this, [this] { OverrideCheckBoxClick(); });
    connect(AdjustButton, &QPushButton::clicked, this, [this] { AdjustButtonClick(); });
    BuildPopupMenu();
    // The pointer action is ended before accept, because accept leads through done to FormClose,
    // which already frees the configuration dialog.
    connect(OKButton, &QPushButton::clicked, this, [this] {
        ResetPointerStatus();
        accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        ResetPointerStatus();
        reject();
    });
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(2100, this); });
    // The inner lambdas capture the event by reference, so the step has to run before the handler
    // returns; it must not be put off to a later event.
    HistImage->Pressed = [this, pointers](QMouseEvent* e) { pointers([&] { HistImageMouseDown(e); }); };
    HistImage->Moved = [this, pointers](QMouseEvent* e) { pointers([&] { HistImageMouseMove(e); }); };
    HistImage->Released = [this, pointers](QMouseEvent* e) { pointers([&] { HistImageMouseUp(e); }); };
    // The label number is captured by value because the loop variable is gone when the mouse
    // events arrive. Only the release goes through the pointer guard here.
    for (int n = 1; n <= qel::HistMaxLabels; ++n) {
        TQELQPHandle* h = HEID[std::size_t(n)];
        h->Pressed = [this, n](QMouseEvent* e) { HEID1MouseDown(e, n); };
        h->Moved = [this, n](QMouseEvent* e) { HEID1MouseMove(e, n); };
        h->Released = [this, n, pointers](QMouseEvent* e) { pointers([&] { HEID1MouseUp(e, n); }); };
    }
    TableLabel->Pressed = [this](QMouseEvent* e) { TableLabelMouseDown(e); };
    TableLabel->Moved = [this](QMouseEvent* e) { TableLabelMouseMove(e); };
    TableLabel->Released = [this](QMouseEvent* e) { TableLabelMouseUp(e); };
    // The two end handles of a pointer share one set of handlers, and the flag tells them which
    // end was caught.
    for (const bool start : { true, false }) {
        TQELQPHandle* end = start ? StartLabel : EndLabel;
        end->Pressed = [this, pointers, start](QMouseEvent* e) { pointers([&] { EndMouseDown(e, start); }); };
        end->Moved = [this, pointers, start](QMouseEvent* e) { pointers([&] { EndMouseMove(e, start); }); };
        end->Released = [this, pointers, start](QMouseEvent* e) { pointers([&] { EndMouseUp(e, start); }); };
    }
}

// Sets the starting state once the controls exist. The order matters in several places: glyphs are
// stored before the first resize, defaults are filled before they are copied, and design positions
// are recorded before CheckFormSize moves anything.
void TQELHistPlot::FormCreate()
{
    qel::THistPlotUnit& U = qel::HistUnit();
    U.Grid = FGrid;
    GlyphScale = 0;
    // The glyphs were just made for 100 percent, so FormResize redraws them only if the screen's
    // resolution differs from 96.
    LastPPI = 96;
    DesignHgt = DesignClientHeight;
    // FormResize returns at once while GlyphsStored is false, so the images must be stored before
    // it is called.
    GlyphsStored = StoreBtnGlyphs();
    FormResize();
    U.MaxRelFrequency = 0.9;
    U.HistSelSetList.clear();
    // The chosen set's line moves from the set list to the selected list.
    const QString wanted = QString::number(HistCurrentSet[1]).rightJustified(6, QLatin1Char('0'));
    // Set 12 becomes "000012" and is compared with characters 6 to 11 of each line. The search
    // starts at index 11, or at the last line of a shorter list, and runs downwards, so it relies
    // on a set's line standing no further down than its number. With set number 0 the loop does
    // not run, and without a match the selected list stays empty.
    for (qsizetype i = std::min<qsizetype>(HistCurrentSet[1], HistSetList.size()) - 1; i >= 0; --i)
        if (HistSetList[i].mid(6, 6) == wanted) {
            // The line is copied to the selected list before removal, as its index means another
            // line afterwards.
            U.HistSelSetList.append(HistSetList[i]);
            HistSetList.removeAt(i);
            break;
        }
    qel::HistPlotHost().UpdateProgressBar();
    HistCompFileName.clear();
    HistWindowComp = {};
    MakeConfigDialog();
    qel::HistPlotHost().UpdateProgressBar();
    LStartDrag = LDrag = false;
    StartPointer = StartDrawingPointer = DrawingPointer = StartSelectPointer = PointerSelected = false;
    PMove = P1StartMove = P1Move = P2StartMove = P2Move = false;
    U.NumPointers = 0;
    SelectedPointer = 0;
    // The default is written to the setting itself before SetGroupVars copies it. FormClose then
    // sees equal values and does not take the default for a change by the user.
    if (QPDataXLabel.isEmpty() && FGrid)
        QPDataXLabel = FGrid->DataType;
    SetGroupVars();
    U.ShowRefMarks = U.GroupRef1 > 0 || U.GroupRef2 > 0;
    U.XMinorTicks = U.YMinorTicks = true;
    Frame.LoadTemplates();
    qel::HistPlotHost().UpdateProgressBar();
    const QWidget* tops[7] = { DesignGroupBox, PointerGroupBox, GraphStyleBox, OutputButton, OKButton,
        CancelButton, HelpButton };
    // The tops are recorded while the controls still stand where they were built. CheckFormSize
    // pairs them by index with its own array, so both arrays must keep the same order.
    for (int i = 0; i < 7; ++i)
        DesignTops[i] = tops[i]->y();
    TypeLabelTop = TypeLabel->y();
    NavTop = HistFirstSB->y();
    ConfigTop = ConfigButton->y();
    GroupTop = GroupButton->y();
    // With the label 36 pixels high this gives 7, the distance by which DisplayHist shifts
    // captions and buttons.
    TypeStep = TypeLabel->height() / 5;
    // CheckFormSize below compares this separator with the system's, so it must hold a value by
    // then.
    U.PlotDecSep = qel::PlotSeparatorOf(WorkingTemplate.DecSep, qel::DecimalSeparator());
    ResetLabelPos();
    U.CompTableText = QStringLiteral("Comparison file error");
    U.MeanArrowSize = 20;
    ResetMeanArrows();
    U.UserY = {};
    ResetLabels();
    ConfigButton->setFocus();
    // The size is settled before centring, because FormCentre works from the current width and
    // height.
    CheckFormSize();
    FormCentre();
    Frame.RegisterOutput({ 10 }, &qel::RegisterHistOutput);
}

// Creates the configuration dialog along with the window and registers its number fields directly
// in DecimalTexts. No HistDecimalScope is used because the dialog outlives this call;
// FreeConfigDialog undoes both steps.
void TQELHistPlot::MakeConfigDialog()
{
    QELHistConfig = new TQELHistConfig(this);
    TQELHistConfig* d = QELHistConfig;
    using Step = qel::HistDecimalStep;
    QList<QWidget*> means;
    for (int i = 1; i <= 5; ++i)
        means << d->ValSpinEdit[std::size_t(i)];
    // UpdateDecimal holds the dialog's Tag at -1 while it rewrites the means and at 0 for the
    // fields registered below. Both entries point at the same Tag.
    DecimalTexts[std::size_t(Step::ConfigMeans)]
        = qel::HistDecimalTexts { &d->Tag, -1, means, {}, { d->SelMeanGroupBox } };
    const QList<QWidget*> cvs { d->BVSpinEdit, d->User1SpinEdit, d->User2SpinEdit };
    DecimalTexts[std::size_t(Step::ConfigCVs)] = qel::HistDecimalTexts { &d->Tag, 0, cvs, {}, {} };
}

// Empties the slots before deleting, so that UpdateDecimal cannot follow pointers into a deleted
// dialog. FormClose and the destructor both call this; a second call finds no dialog left and does
// nothing.
void TQELHistPlot::FreeConfigDialog()
{
    using Step = qel::HistDecimalStep;
    DecimalTexts[std::size_t(Step::ConfigMeans)].reset();
    DecimalTexts[std::size_t(Step::ConfigCVs)].reset();
    for (TQELHistConfig* d : findChildren<TQELHistConfig*>(Qt::FindDirectChildrenOnly))
        delete d;
}

// Takes working copies of the stored group settings. Edits change the copies, so cancelling needs
// no undo: FormClose just leaves the settings as they are.
void TQELHistPlot::SetGroupVars()
{
    qel::THistPlotUnit& U = qel::HistUnit();
    U.GroupRef1 = QPRef1;
    U.GroupRef2 = QPRef2;
    U.GroupRefMarkSize = QPRefMarkSize;
    U.GroupAdjustRep = QPAdjustRep;
    U.GroupXLabel = QPDataXLabel;
}

// Fits the window to its screen and, if the size or the decimal separator changed, brings the
// drawing and an open dialog into line.
void TQELHistPlot::CheckFormSize()
{
    FormResize();
    const QRect screen = qel::ScreenRectOf(this);
    const qel::HistWindowGeometry g = qel::HistWindowSize(screen.width(), screen.height());
    const bool resized = Frame.FitToScreen(QRect(g.Left, g.Top, g.Width, g.Height));
    if (resized) {
        // Half the extra height goes above the groups: a window 760 high gives (760 - 460) / 2 =
        // 150. A window lower than the design gives a negative value, which is taken as 0. The
        // moves start from the recorded tops, so repeated calls do not add up.
        const int d = (g.Height - DesignHgt) / 2;
        QWidget* controls[7] = { DesignGroupBox, PointerGroupBox, GraphStyleBox, OutputButton, OKButton,
            CancelButton, HelpButton };
        for (int i = 0; i < 7; ++i)
            controls[i]->move(controls[i]->x(), DesignTops[i] + (d >= 1 ? d : 0));
    }
    const bool separatorChanged = qel::PlotWindowFrame::SystemDecimalChanged(qel::HistUnit().PlotDecSep);
    // Nothing is redrawn until Tag is above 0, although the positions above are already updated.
    if (Tag > 0 && (resized || separatorChanged)) {
        DisplayHist();
        TQELHistGraphBase* d = QELHistGraph ? static_cast<TQELHistGraphBase*>(QELHistGraph) : QELPredGraph;
        // A redraw replaces the picture the graph dialog was marking, so the marking is renewed
        // when one of its label controls has the focus.
        if (d && d->IsLabelControl(d->focusWidget())) {
            d->ResetGraph();
            d->HighLight();
        }
    }
    if (resized)
        PlaceOpenDialog();
}

// Places the first visible dialog found in a fixed order, together with a smaller dialog that may
// stand on top of it. If none of the option dialogs is open, the window itself is centred.
void TQELHistPlot::PlaceOpenDialog()
{
    const auto open = [](const QWidget* d) { return d && d->isVisible(); };
    // The configuration dialog is created with the window, so its existence says nothing; it must
    // be visible with Tag at 1 to count as open.
    if (QELHistConfig && QELHistConfig->Tag == 1 && open(QELHistConfig)) {
        PlaceStackedDialog(QELHistConfig, QELHistConfig->ApplyButton->height() * 6 / 5);
        if (open(QELHistXRange))
            QELHistConfig->PlaceXRange(QELHistXRange);
    } else if (open(QELHistGroup)) {
        PlaceStackedDialog(QELHistGroup, QELHistGroup->ApplyButton->height() * 6 / 5);
    } else if (open(QELOverrideHTemp)) {
        PlaceScrollingDialog(QELOverrideHTemp, QELOverrideHTemp->TempScrollBox, 0);
    } else if (TQELSessionOptions* s = open(QELHistSession) ? static_cast<TQELSessionOptions*>(QELHistSession)
            : open(QELPredSession)                          ? static_cast<TQELSessionOptions*>(QELPredSession)
            : open(QELBVSession)                            ? static_cast<TQELSessionOptions*>(QELBVSession)
                                                            : nullptr) {
        // The three session dialogs share a base class and are placed alike, at least 400 pixels
        // wide.
        PlaceScrollingDialog(s, s->SessionScrollBox, 400);
    } else if (TQELHistGraphBase* g = open(QELHistGraph) ? static_cast<TQELHistGraphBase*>(QELHistGraph)
            : open(QELPredGraph)                         ? static_cast<TQELHistGraphBase*>(QELPredGraph)
                                                         : nullptr) {
        g->PlaceDialog();
        if (open(QELHistYRange))
            g->CentreOver(QELHistYRange);
        g->FollowNewDrawing();
    } else {
        FormCentre();
        if (open(QELGraphOutput)) {
            const QRect s = qel::ScreenRectOf(this);
            QELGraphOutput->move(s.x() + (s.width() - QELGraphOutput->frameGeometry().width()) / 2,
                s.y() + (s.height() - QELGraphOutput->frameGeometry().height()) / 2);
        }
    }
}

// Ends a pointer action when the mouse is released on the weight control or its text field. The
// event is passed on, so the spin box still steps as usual.
bool TQELHistPlot::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::MouseButtonRelease
        && (Watched == WeightSpinEdit || Watched->parent() == WeightSpinEdit))
        ResetPointerStatus();
    return QDialog::eventFilter(Watched, Event);
}

void TQELHistPlot::resizeEvent(QResizeEvent* event)
{
    qel::GuardCommand(this, windowTitle(), [&] {
        QDialog::resizeEvent(event);
        Frame.PlaceChildren();
        FormResize();
    });
}

// The order is part of the contract: UpdateBtnGlyphs matches buttons with stored images by index
// and treats the first four as the navigation row.
QList<QToolButton*> TQELHistPlot::GlyphButtons() const
{
    return { HistFirstSB, HistPrevSB, HistNextSB, HistLastSB, LPointerSpeedButton, APointerSpeedButton };
}

bool TQELHistPlot::StoreBtnGlyphs()
{
    return StoreDesignGlyphs(GlyphButtons(), BtnGlyphImages);
}

// Scales from the stored design images and not from what the buttons show now, so repeated changes
// of resolution do not degrade the glyphs.
void TQELHistPlot::UpdateBtnGlyphs(int PixelsPerInch)
{
    const TGlyphScale scale = GlyphScaleFor(PixelsPerInch);
    GlyphScale = scale.ScaleClass;
    const QList<QToolButton*> buttons = GlyphButtons();
    for (int i = 0; i < buttons.size() && i < BtnGlyphImages.size(); ++i) {
        QToolButton* b = buttons.at(i);
        const QImage scaled = SetButtonGlyph(b, BtnGlyphImages.at(i), scale);
        const bool nav = i < 4;
        // Half the image width plus a margin sets the button width, with 40 as the minimum. An
        // image 80 wide gives 46, so the navigation buttons stand 50 apart, at 16, 66, 116 and
        // 166. Pointer buttons keep their x position.
        const QSize size(std::max(40, scaled.width() / 2 + 6), std::max(nav ? 28 : 36, scaled.height() + 6));
        b->setGeometry(nav ? 16 + i * (size.width() + 4) : b->x(), b->y(), size.width(), size.height());
    }
}

// Redraws the glyphs only when the resolution has changed, since this runs on each resize.
void TQELHistPlot::FormResize()
{
    if (!GlyphsStored)
        return;
    const int ppi = logicalDpiX();
    if (ppi != LastPPI)
        UpdateBtnGlyphs(ppi);
    LastPPI = ppi;
}

// Moves the window down to make room for a dialog above or beside it. DialogTopPos is the
// reference parameter here and hides the global of the same name; PlaceStackedDialog passes that
// global and reads it after the call.
void TQELHistPlot::FormDown(int& DialogTopPos, int DialogHgt)
{
    const QRect s = qel::AvailableRectOf(this);
    const int frameHgt = frameGeometry().height();
    const int top = qel::HistFormDown(s.height(), frameHgt, DialogTopPos, DialogHgt);
    // The outer max wins when the frame is taller than the screen: 700 of screen and 740 of frame
    // give min(top, -40), which becomes 0, so the top edge stays in view.
    move(s.x(), s.y() + std::max(0, std::min(top, s.height() - frameHgt)));
    // The frame may lie outside the position given (a title bar): the whole frame stays on the screen.
    const QRect f = frameGeometry();
    // Too low is tested before too high. A frame bottom of 1069 on a screen ending at 1039 gives a
    // shift of -30.
    const int shift = f.bottom() > s.bottom() ? s.bottom() - f.bottom()
        : f.top() < s.top()                   ? s.top() - f.top()
                                              : 0;
    if (shift != 0)
        move(x(), y() + shift);
}

void TQELHistPlot::PlaceStackedDialog(QDialog* Dialog, int ButtonHeight)
{
    // The wanted top is the dialog's height plus the given gap. Callers pass 6/5 of a button's
    // height, so a button of 25 adds 30.
    DialogTopPos = Dialog->height() + ButtonHeight;
    FormDown(DialogTopPos, Dialog->frameGeometry().height());
    const QRect s = qel::AvailableRectOf(this);
    // The dialog goes to the right edge of the screen, at the top that FormDown left in
    // DialogTopPos.
    qel::MoveWithinScreen(
        Dialog, QPoint(s.x() + s.width() - Dialog->frameGeometry().width(), s.y() + DialogTopPos));
}

// DialogPos works both ways: the caller passes the dialog's width and reads the dialog's left
// offset from it afterwards.
void TQELHistPlot::FormLeft(int& DialogPos)
{
    const QRect s = qel::ScreenRectOf(this);
    const int left = qel::HistFormLeft(s.width(), frameGeometry().width(), OptionsPanel->width(), DialogPos);
    move(s.x() + left, s.y() + (s.height() - frameGeometry().height()) / 2);
}

// Sizes a dialog to the content of its scroll box, up to a limit, and sets it beside the window.
// The scroll bar appears only when the content does not fit.
void TQELHistPlot::PlaceScrollingDialog(QDialog* Dialog, QScrollArea* Box, int MinWidth)
{
    Dialog->adjustSize();
    const QRect sr = qel::ScreenRectOf(this);
    // The hint is taken from the widget inside the box, because the scroll area's own hint does
    // not reflect the full content.
    const QSize content = Box->widget()->sizeHint();
    // What the dialog's column holds below and above the box: the save box, the button panel.
    int lower = 0;
    if (QLayout* l = Dialog->layout()) {
        const QMargins m = l->contentsMargins();
        lower = m.top() + m.bottom();
        for (int i = 0; i < l->count(); ++i)
            if (l->itemAt(i)->widget() != Box)
                lower += l->itemAt(i)->sizeHint().height() + std::max(0, l->spacing());
    }
    // The 40 pixels are spare width beside the content; the height calculation below takes them
    // off again.
    const int width = std::max(content.width() + 40, MinWidth);
    // Wrapped captions may need more height at the width the dialog gets.
    QWidget* inner = Box->widget();
    const int contentHeight
        = std::max(content.height(), inner->hasHeightForWidth() ? inner->heightForWidth(width - 40) : 0);
    const int wanted = contentHeight + std::max(lower, 40) + 2 * Box->frameWidth() + 8;
    const int limit = sr.height() * 7 / 8;
    // The limit is 7/8 of the screen height, 945 on a screen 1080 high. Content of exactly that
    // height still gets no scroll bar.
    Box->setVerticalScrollBarPolicy(wanted > limit ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    Dialog->resize(width, std::min(wanted, limit));
    // Starts as the dialog's width and comes back from FormLeft as its left offset, which the move
    // below uses.
    int left = Dialog->frameGeometry().width();
    FormLeft(left);
    qel::MoveWithinScreen(
        Dialog, QPoint(sr.x() + left, sr.y() + (sr.height() - Dialog->frameGeometry().height()) / 2));
}

void TQELHistPlot::FormCentre()
{
    const QRect s = qel::ScreenRectOf(this);
    move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
}

// Enables the navigation buttons by the selected set's number. With sets 1 to 8 and set 8
// selected, Next and Last go off while First and Previous stay on. When there are not at least two
// set numbers to move between, the buttons keep their state.
void TQELHistPlot::UpdateSBStatus()
{
    if (!(HistFirstSet < HistLastSet))
        return;
    const qel::THistPlotUnit& U = qel::HistUnit();
    const int current = U.HistSelSetList.isEmpty() ? 0 : qel::SetLineNumber(U.HistSelSetList.front());
    const bool first = current == HistFirstSet, last = current == HistLastSet;
    HistFirstSB->setEnabled(!first);
    HistPrevSB->setEnabled(!first);
    HistNextSB->setEnabled(!last);
    HistLastSB->setEnabled(!last);
}

void TQELHistPlot::DisableSB()
{
    for (QToolButton* b : { HistFirstSB, HistPrevSB, HistNextSB, HistLastSB })
        b->setEnabled(false);
}

// Swaps the selected set with the line at Index. The set list does not contain the selected line,
// so Index counts within the remaining lines. An index out of range, or an empty selection, gives
// a beep and changes nothing.
void TQELHistPlot::StepToLine(int Index)
{
    qel::GuardCommand(this, windowTitle(), [&] {
        qel::THistPlotUnit& U = qel::HistUnit();
        if (Index < 0 || Index >= HistSetList.size() || U.HistSelSetList.isEmpty()) {
            QApplication::beep();
            return;
        }
        const QString next = HistSetList.takeAt(Index);
        HistSetList.append(U.HistSelSetList.front());
        // The old line is appended and then sorted back into place by the number at its start,
        // which keeps index and ordinal in step for the next move.
        HistSetList.sort();
        U.HistSelSetList = QStringList { next };
        HistCurrentSet[1] = qel::SetLineNumber(next);
        UpdateSingleHist();
    });
}

namespace {
// Reads the selected line's position in the complete list, counted from 1, from its first six
// characters. An empty selection gives 0.
int CurrentOrdinal()
{
    const qel::THistPlotUnit& U = qel::HistUnit();
    return U.HistSelSetList.isEmpty() ? 0 : U.HistSelSetList.front().left(6).toInt();
}
} // namespace

void TQELHistPlot::HistFirstSBClick()
{
    // The list lacks the selected line, so index 0 is the first set only while another set is
    // selected. The button is disabled when the first set is showing.
    StepToLine(0);
}
void TQELHistPlot::HistPrevSBClick()
{
    // With five sets and the third selected, the list holds 1, 2, 4 and 5, so set 2 is at index 3
    // - 2 = 1. From the first set this gives -1, which StepToLine rejects.
    StepToLine(CurrentOrdinal() - 2);
}
void TQELHistPlot::HistNextSBClick()
{
    // In the same example set 4 is at index 3 - 1 = 2, because the gap left by the selected line
    // moves later sets up by one. From the last set the index equals the list size and is
    // rejected.
    StepToLine(CurrentOrdinal() - 1);
}
void TQELHistPlot::HistLastSBClick()
{
    StepToLine(int(HistSetList.size()) - 1);
}

// Takes the limits from the selected line and works out the axis from these, the limits of all
// sets and the range mode. With nothing selected the previous axis stays.
void TQELHistPlot::UpdateHistXAxis()
{
    const qel::THistPlotUnit& U = qel::HistUnit();
    if (U.HistSelSetList.isEmpty())
        return;
    const QString& line = U.HistSelSetList.front();
    HistXMin = qel::SetLineMin(line);
    HistXMax = qel::SetLineMax(line);
    HistXScale = qel::HistXAxisForMode(HistXRangeMode, HistXMin, HistXMax, HistAllMin, HistAllMax);
}

// Makes the newly selected set current and drops what belonged to the old one: manual Y axis,
// label and table positions, pointers and mean arrows. This all happens before the redraw, which
// would otherwise use the old positions.
void TQELHistPlot::UpdateSingleHist()
{
    qel::THistPlotUnit& U = qel::HistUnit();
    if (!U.HistSelSetList.isEmpty())
        HistSetMeans[1] = qel::SetLineMean(U.HistSelSetList.front());
    HistSelMeans[1] = HistSetMeans[1];
    UpdateHistXAxis();
    HistXAxisSet = true;
    ResetPointerStatus();
    U.UserY = {};
    ResetLabelPos();
    ResetTablePos();
    U.NumPointers = 0;
    U.MaxRelFrequency = 0.9;
    ResetMeanArrows();
    UpdateSBStatus();
    qel::ChooseDefaultBins(U);
    // The lists of the configuration dialog are rebuilt so that they agree with the swap made in
    // StepToLine.
    if (QELHistConfig) {
        QELHistConfig->MakeSetsList();
        QELHistConfig->AvailListBox->scrollToTop();
        QELHistConfig->SelListBox->scrollToTop();
    }
    GuardedRedraw([this] { DisplayHist(); });
}

// Runs a drawing step with a wait cursor and the window disabled, and reports a failure through
// the guard.
void TQELHistPlot::GuardedRedraw(const std::function<void()>& Step)
{
    qel::GuardCommand(this, windowTitle(), [&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        setEnabled(false);
        QApplication::processEvents();
        // The destructor also runs when Step throws, and does so before the guard handles the
        // exception, so the cursor and the window are restored by then.
        struct Back {
            TQELHistPlot* w;
            ~Back()
            {
                QApplication::restoreOverrideCursor();
                // Waiting events are processed while the window is still disabled, so clicks made
                // during the drawing are discarded instead of acting on the new picture.
                QApplication::processEvents();
                w->setEnabled(true);
            }
        } back { this };
        Step();
    });
}

// Hides the handles and shrinks them to one pixel, so a label missing from the next drawing leaves
// nothing to catch the mouse. PlaceLabelControls shows the ones in use again.
void TQELHistPlot::ResetLabels()
{
    for (int n = 1; n <= qel::HistMaxLabels; ++n) {
        HEID[std::size_t(n)]->setGeometry(0, 0, 1, 1);
        HEID[std::size_t(n)]->hide();
    }
    TableLabel->setGeometry(0, 0, 1, 1);
    TableLabel->hide();
}

void TQELHistPlot::ResetLabelPos()
{
    qel::ResetLabelPositions(qel::HistUnit().L);
}

void TQELHistPlot::ResetTablePos()
{
    qel::ResetTablePosition(qel::HistUnit().L);
}

void TQELHistPlot::ResetMeanArrows()
{
    qel::HistUnit().MeanArrows = {};
}

void TQELHistPlot::MakeLabelValues()
{
    qel::MakeLabelValues(
        qel::HistUnit().D, qel::PlotSeparatorOf(WorkingTemplate.DecSep, qel::DecimalSeparator()));
}

// Replaces the decimal separator in the bin list and in the texts registered in DecimalTexts, so
// that numbers already on show match the new setting.
void TQELHistPlot::UpdateDecimal(QChar OldSep, QChar NewSep)
{
    // The new text is written only if it differs, which spares unchanged controls a needless
    // change signal.
    const auto swap = [OldSep, NewSep](const QString& text, const auto& write) {
        const QString changed = qel::ReplaceFirstSeparator(text, OldSep, NewSep);
        if (changed != text)
            write(changed);
    };
    for (QString& item : qel::HistUnit().AvailBinList)
        swap(item, [&item](const QString& t) { item = t; });
    using Step = qel::HistDecimalStep;
    const bool configOpen
        = DecimalTexts[std::size_t(Step::ConfigMeans)] || DecimalTexts[std::size_t(Step::ConfigCVs)];
    for (std::size_t step = 0; step < DecimalTexts.size(); ++step) {
        // The X range texts are handled only while the configuration dialog's texts are registered
        // too.
        if (!DecimalTexts[step] || (step == std::size_t(Step::XRange) && !configOpen))
            continue;
        const qel::HistDecimalTexts& d = *DecimalTexts[step];
        int unused = 0;
        int& tag = d.Tag ? *d.Tag : unused;
        // The old Tag is saved before TagDuring is set and is put back at the end of each pass,
        // also when a setter throws. A registration without a Tag uses the local dummy.
        struct Restore {
            int& t;
            int v;
            ~Restore() { t = v; }
        } restore { tag, tag };
        tag = d.TagDuring;
        for (QWidget* e : d.Edits) {
            // Reading the text as a property serves line edits and spin edits alike. A widget
            // without such a property yields an empty string and is skipped.
            const QString text = e->property("text").toString();
            if (!text.isEmpty())
                swap(text, [e](const QString& t) {
                    e->setProperty("text", t);
                    if (auto* field = qobject_cast<QLineEdit*>(e))
                        qel::ShowFieldStarts({ field });
                });
        }
        for (QComboBox* box : d.Lists) {
            const int selected = box->currentIndex();
            for (int i = 0; i < box->count(); ++i)
                swap(box->itemText(i), [box, i](const QString& t) { box->setItemText(i, t); });
            // Rewriting the items must not change the choice, so the index is put back afterwards.
            box->setCurrentIndex(selected);
        }
        for (QGroupBox* g : d.Captions)
            for (int twice = 0; twice < 2; ++twice)
                swap(g->title(), [g](const QString& t) { g->setTitle(t); });
    }
}

// Draws the plot and brings the rest of the window into line with it. Handles are hidden first,
// the drawing fills the shared layout, and pointers and handles are then placed from that layout.
void TQELHistPlot::DisplayHist()
{
    qel::FailurePoint("histogram");
    qel::THistPlotUnit& U = qel::HistUnit();
    const int code = qel::HistDesignCodeRef();
    const int type = qel::HistPlotType(code);
    TypeLabel->setText(qel::HistTypeCaption(type));
    const bool plain = code == 100 || code == 500 || code == 900 || code == 1300;
    // For these four designs the caption moves down 7 pixels and the button rows move up 7. The
    // positions come from the recorded tops, so drawing again does not shift them further.
    TypeLabel->move(TypeLabel->x(), TypeLabelTop + (plain ? TypeStep : 0));
    for (QToolButton* b : { HistFirstSB, HistPrevSB, HistNextSB, HistLastSB })
        b->move(b->x(), NavTop - (plain ? TypeStep : 0));
    for (QPushButton* b : { ConfigButton, SessionButton })
        b->move(b->x(), ConfigTop - (plain ? TypeStep : 0));
    for (QPushButton* b : { GroupButton, GraphButton })
        b->move(b->x(), GroupTop - (plain ? TypeStep : 0));
    // Only design 100 steps through sets, so the navigation buttons are off for the others.
    if (code == 100)
        UpdateSBStatus();
    else
        DisableSB();
    qel::HistPlotHost().UpdateProgressBar();
    LStartDrag = LDrag = false;
    // The range is tested before the option arrays are indexed; outside 1 to 16 the title text
    // stays as it was. The stored title index counts from 0 and the item number from 1.
    if (type >= 1 && type <= 16 && qel::HistOptionsRef().HistShowTitle[std::size_t(type)])
        U.HistTitleText = qel::HistTitlesRef().value(
            qel::HistTitleItem(type, 1 + qel::HistOptionsRef().HistTitleIndex[std::size_t(type)]));
    ResetLabels();
    const QImage image
        = qel::DisplayHistImage(HistImage->size(), PPIShown, qel::HistPlotHost().UpdateProgressBar);
    qel::HistPlotHost().UpdateProgressBar();
    HistImage->Picture = image;
    // This copy is taken before DrawPointers puts the pointers over the picture.
    StoreImage = image;
    UpdateHistPopup();
    U.PointerPPI = PPIShown;
    const std::size_t t = std::size_t(std::clamp(type, 0, 16));
    const qel::HistTypeOptionArrays& o = qel::HistOptionsRef();
    // Pointers depend on separate labels for the curves. With fewer labels than pointers, a single
    // curve, an ID style below 4 or labels switched off, the whole set of pointers is dropped:
    // three pointers and two labels leave none. The test follows the drawing so that it sees the
    // current layout.
    if (U.L.NumLabels < U.NumPointers || U.D.NumCurves == 1 || o.HistIDStyle[t] < 4 || !o.HistShowLabels[t])
        U.NumPointers = 0;
    DrawPointers();
    UpdatePointerStatus();
    qel::HistPlotHost().UpdateProgressBar();
    // Positions come from the layout of the drawing just made, so this cannot run earlier.
    PlaceLabelControls();
    HistImage->update();
    qel::HistPlotHost().UpdateProgressBar();
}

// Lays the invisible-to-begin-with handles over the drawn labels and table so that the mouse can
// drag them. The layout stores positions from the plot's lower left corner with y upwards, which
// are turned into control coordinates here.
void TQELHistPlot::PlaceLabelControls()
{
    const qel::THistPlotUnit& U = qel::HistUnit();
    const qel::HistGeometry& G = U.G;
    const int type = qel::HistPlotType(qel::HistDesignCodeRef());
    const qel::HistTypeOptionArrays& o = qel::HistOptionsRef();
    const std::size_t t = std::size_t(std::clamp(type, 0, 16));
    // The picture was drawn at the control's own size, so one picture pixel is one control pixel.
    ImageScaleX = ImageScaleY = 1;
    const qel::HistBox plot { G.PlotLeft, G.PlotBottom - G.YLength, G.PlotLeft + G.XLength, G.PlotBottom };
    if (o.HistShowLabels[t]) {
        PlotRectForLabels = plot;
        for (int i = 1; i <= qel::HistMaxLabels; ++i) {
            const std::size_t n = std::size_t(i);
            if (!U.L.IDLabelShown[n])
                continue;
            // With the plot bottom at 400, a label at Y = 50 and 14 high has its lower edge at 350
            // and its top at 336.
            const int left = G.PlotLeft + U.L.X[n], bottom = G.PlotBottom - U.L.Y[n];
            HEID[n]->setGeometry(left, bottom - U.L.H[n], U.L.W[n] + U.L.Pad[n], U.L.H[n]);
            HEID[n]->show();
        }
    }
    if (o.HistShowTable[t] && U.L.TableRowCount > 0) {
        PlotRectForTable = plot;
        // Adds a fifth of the average character width: a table 200 wide with 20 characters gets
        // 200 / 100 = 2 more pixels. The row count tested above keeps an empty table out of this
        // division.
        const int w = U.L.TableWidth + int(Round(double(U.L.TableWidth) / (U.L.TableMaxChars * 5)));
        TableLabel->setGeometry(G.PlotLeft + U.L.TableLeftPx,
            G.PlotBottom - U.L.TableBottomPx - U.L.TableHeight, w, U.L.TableHeight);
        TableLabel->show();
    }
}

// Opens the output dialog with limits that suit the current plot and clears it away afterwards,
// whether it ends normally or by an exception.
void TQELHistPlot::OutputButtonClick()
{
    ResetPointerStatus();
    setEnabled(false);
    FormCentre();
    TQELGraphOutput* dialog = nullptr;
    // Holds a reference to the pointer because the dialog is created later. If its construction
    // throws, the pointer is still null and delete does nothing. Events are processed before the
    // window is enabled, so stray clicks are dropped.
    struct Ending {
        TQELHistPlot* w;
        TQELGraphOutput*& d;
        ~Ending()
        {
            w->setEnabled(false);
            delete d;
            QELGraphOutput = nullptr;
            QApplication::processEvents();
            w->setEnabled(true);
        }
    } ending { this, dialog };
    dialog = new TQELGraphOutput(this);
    QELGraphOutput = dialog;
    const int code = qel::HistDesignCodeRef();
    const QString caption = qel::IsHistogramCode(code) ? QStringLiteral(" Output histogram plot")
        : code >= 900                                  ? QStringLiteral(" Output biological variation plot")
                                                       : QStringLiteral(" Output predicted error plot");
    const qel::THistPlotUnit& U = qel::HistUnit();
    const int shading
        = qel::HistOptionsRef().HistShading[std::size_t(std::clamp(qel::HistPlotType(code), 0, 16))];
    // Designs 100 and 900 use 4 with shading 3 and otherwise 2. The others use twice the pattern
    // count up to 24: 5 patterns give 10, and 15 give 24.
    const int least
        = (code == 100 || code == 900) ? (shading == 3 ? 4 : 2) : std::min(24, 2 * U.PatternCount);
    const int black = U.MonoPatternCount > 0 ? std::min(24, 2 * U.MonoPatternCount) : 0;
    qel::SetUpGraphOutputDialog(*dialog, caption, least, 10, shading != 0, black);
    QApplication::processEvents();
    // The window can be enabled before exec because the modal dialog keeps input away from it.
    setEnabled(true);
    dialog->exec();
}

// Accepting and rejecting both end here, so FormClose runs for either result and before the base
// class closes the window.
void TQELHistPlot::done(int r)
{
    FormClose(r == QDialog::Accepted);
    QDialog::done(r);
}

// Frees the configuration dialog in either case, but stores the group settings only on acceptance.
void TQELHistPlot::FormClose(bool ok)
{
    FreeConfigDialog();
    const qel::THistPlotUnit& U = qel::HistUnit();
    if (!ok)
        return;
    // The comparison keeps a window closed with OK but without group changes from marking the grid
    // as modified or setting QPUserPrefs.
    const bool changed = U.GroupRef1 != QPRef1 || U.GroupRef2 != QPRef2 || U.GroupRefMarkSize != QPRefMarkSize
        || U.GroupAdjustRep != QPAdjustRep || U.GroupXLabel != QPDataXLabel;
    if (!changed)
        return;
    if (FGrid)
        FGrid->SetPropsModified(true);
    QPUserPrefs = true;
    QPRef1 = U.GroupRef1;
    QPRef2 = U.GroupRef2;
    QPRefMarkSize = U.GroupRefMarkSize;
    QPAdjustRep = U.GroupAdjustRep;
    QPDataXLabel = U.GroupXLabel;
}
