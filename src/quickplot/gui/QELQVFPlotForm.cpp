/*
 * Builds and runs the modal-style window that shows a variance, SD, CV or inset plot as one image
 * beside a panel of options. The constructor creates the controls, connects them, then loads the
 * templates and sizes the window. A redraw goes through DisplayQP or DisplayInset, which paint
 * from state shared through globals (QPWork, WorkingTemplate, QPPaint, QPGeometry), show the image
 * and then lay mouse handles over the rectangles that drawing left behind. Changes of screen size,
 * decimal character, template or option dialog settings lead back to these two methods. The
 * settings must therefore be in place before a redraw is asked for, and positions may be read
 * after it.
 */
#include "quickplot/gui/QELQVFPlotForm.h"

#include "estimation/EstimationData.h"
#include "graph/GraphDocuments.h"
#include "graphdialogs/GraphOutputKinds.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "grid/QELDataGrids.h"
#include "numeric/gui/FontsGui.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/ProgramState.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/ScreenPlacement.h"
#include "settings/GraphTemplateStorage.h"
#include "settings/ProcGlobals.h"
#include "quickplot/QuickPlotTemplate.h"
#include "quickplot/gui/QELOverrideQPTempForm.h"
#include "quickplot/gui/QELQPGraphForm.h"
#include "quickplot/gui/QELQPGroupForm.h"
#include "quickplot/gui/QELQPInsetForms.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QPointer>

#include <algorithm>

QPointer<TQELQVFPlot> QELQVFPlot;
int QPTemplateIndex = 0;
// 1 to 3 draw a single profile through DisplayQP; anything above 3 draws the inset plot through
// DisplayInset.
int QPGraphType = 1;
// Zero until FormCreate fills it from the texts of CVmaxComboBox.
int qel::CVMaxValues[18] {};
int GroupDialogFocus = 0;
int GraphDialogFocus = 0;

namespace {

constexpr int PanelWidth = 192;
constexpr int DesignClientWidth = 620;
constexpr int DesignClientHeight = 413;

qel::QuickPlotServices& Services()
{
    // Built on the first call, so callers do not depend on the order in which static objects are
    // initialised.
    static qel::QuickPlotServices s;
    return s;
}

void ResetQuickPlotWindowState()
{
    // The pointer is dropped without deleting the window. Assigning a fresh Services value also
    // removes installed callbacks: RunCalculator becomes empty again, the others go back to their
    // do-nothing defaults.
    QELQVFPlot = nullptr;
    QPTemplateIndex = 0;
    QPGraphType = 1;
    std::fill(std::begin(qel::CVMaxValues), std::end(qel::CVMaxValues), 0);
    GroupDialogFocus = GraphDialogFocus = 0;
    Services() = {};
}
// The comma expression registers the reset during static initialisation and yields true; the
// constant exists just to make that call happen.
[[maybe_unused]] const bool WindowStateResetRegistered
    = (qel::RegisterStateReset(&ResetQuickPlotWindowState), true);

} // namespace

qel::QuickPlotServices& qel::QuickPlotHost()
{
    return Services();
}

// --- the window ---

TQELQVFPlot::TQELQVFPlot(QWidget* Owner, TQELDataGrid* Grid)
    : QDialog(Owner)
    , FGrid(Grid)
    , Frame(this, PanelWidth,
          { QPImage, OptionsPanel, GraphStyleBox, TempLabel, TempBox, OverrideCheckBox, AdjustButton },
          { QPTemplateIndex, CurrentTemplateName, FTemplateNames, FTemplateTexts })
{
    // Frame received QPImage, OptionsPanel and the template controls while they were still null
    // and fills them in during BuildControls, so that step must precede the ones using the
    // widgets. FormCreate comes last because setting the radio button and the CV box there already
    // fires the handlers that ConnectControls attached.
    QELQVFPlot = this;
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    Frame.SettleFirst = true;
    BuildControls();
    BuildPopupMenu();
    ConnectControls();
    FormCreate();
}

TQELQVFPlot::~TQELQVFPlot()
{
    // Undoes the SetQuickPlotGrid call of FormCreate. The global pointer is cleared only if it
    // still names this window, so a newer window that has taken it over stays registered.
    qel::SetQuickPlotGrid(nullptr);
    if (QELQVFPlot == this)
        QELQVFPlot = nullptr;
}

void TQELQVFPlot::BuildControls()
{
    // The picture has to exist first: the label, inset and corner handles are its children, so
    // their positions are in picture pixels.
    Frame.MakePicture(DesignClientWidth, DesignClientHeight);
    QPLabel = new TQELQPHandle(QPImage);
    GraphLabel = new TQELQPHandle(QPImage);
    NWLabel = new TQELQPHandle(QPImage);
    NELabel = new TQELQPHandle(QPImage);
    SWLabel = new TQELQPHandle(QPImage);
    SELabel = new TQELQPHandle(QPImage);

    GraphTypeGroupBox = new QGroupBox(QStringLiteral(" Graph Type "), OptionsPanel);
    GraphTypeGroupBox->setGeometry(8, 4, 176, 128);
    VarRadioButton = new QRadioButton(QStringLiteral("&Variance"), GraphTypeGroupBox);
    SDRadioButton = new QRadioButton(QStringLiteral("&SD"), GraphTypeGroupBox);
    CVRadioButton = new QRadioButton(QStringLiteral("CV (&%)"), GraphTypeGroupBox);
    InsetRadioButton = new QRadioButton(QStringLiteral("I&nset Plot"), GraphTypeGroupBox);
    // The four buttons land at 20, 40, 60 and 80, which leaves the row near 100 for the CV
    // maximum.
    int y = 20;
    for (QRadioButton* b : { VarRadioButton, SDRadioButton, CVRadioButton, InsetRadioButton }) {
        b->setGeometry(14, y, 150, 20);
        y += 20;
    }
    CVmaxLabel = new QLabel(QStringLiteral("CV ma&x:"), GraphTypeGroupBox);
    CVmaxLabel->setGeometry(14, 100, 60, 22);
    CVmaxComboBox = new QComboBox(GraphTypeGroupBox);
    CVmaxComboBox->setGeometry(80, 99, 82, 24);
    // FormCreate reads these texts back with toInt for 18 entries, so they must stay plain whole
    // numbers; an index without an item would give 0.
    for (const int v : qel::CVMaxChoices)
        CVmaxComboBox->addItem(QString::number(v));
    CVmaxLabel->setBuddy(CVmaxComboBox);
    CVmaxLabel->setEnabled(false);
    CVmaxComboBox->setEnabled(false);

    DesignGroupBox = new QGroupBox(QStringLiteral(" Design Options "), OptionsPanel);
    DesignGroupBox->setGeometry(8, 138, 176, 58);
    GroupButton = new QPushButton(QStringLiteral("&Group"), DesignGroupBox);
    GraphButton = new QPushButton(QStringLiteral("G&raph"), DesignGroupBox);
    DefineButton = new QPushButton(QStringLiteral("Configu&re"), DesignGroupBox);
    DesignButton = new QPushButton(QStringLiteral("S&ettings"), DesignGroupBox);
    // GroupButton and DefineButton share one place, as do GraphButton and DesignButton. One of
    // each pair must be hidden; at the start FormCreate hides DefineButton and DesignButton.
    GroupButton->setGeometry(10, 22, 76, 26);
    DefineButton->setGeometry(10, 22, 76, 26);
    GraphButton->setGeometry(90, 22, 76, 26);
    DesignButton->setGeometry(90, 22, 76, 26);

    Frame.MakeTemplateBox(QRect(8, 202, 176, 90));
    TempBox->setMaxVisibleItems(15);

    CVCalcButton = new QPushButton(QStringLiteral("&CV Calculator"), OptionsPanel);
    CVCalcButton->setGeometry(8, 300, 176, 28);
    CVCalcButton->setEnabled(false);
    OutputButton = new QPushButton(QStringLiteral("O&utput Options"), OptionsPanel);
    OutputButton->setGeometry(8, 334, 176, 28);
    OKButton = new QPushButton(QStringLiteral("&OK"), OptionsPanel);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), OptionsPanel);
    HelpButton = new QPushButton(QStringLiteral("&Help"), OptionsPanel);
    OKButton->setGeometry(8, 376, 56, 28);
    CancelButton->setGeometry(68, 376, 56, 28);
    HelpButton->setGeometry(128, 376, 56, 28);
    // Push buttons in a QDialog are auto-default, so without this Enter could press OK and close
    // the window.
    OKButton->setAutoDefault(false);
    OKButton->setDefault(false);

    qel::SetHelpContext(this, 452);
    qel::SetHelpContext(VarRadioButton, 454);
    qel::SetHelpContext(SDRadioButton, 456);
    qel::SetHelpContext(CVRadioButton, 458);
    qel::SetHelpContext(InsetRadioButton, 459);
    qel::SetHelpContext(CVmaxComboBox, 524);
    qel::SetHelpContext(GroupButton, 466);
    qel::SetHelpContext(DefineButton, 467);
    qel::SetHelpContext(GraphButton, 468);
    qel::SetHelpContext(DesignButton, 469);
    qel::SetHelpContext(TempBox, 460);
    qel::SetHelpContext(OverrideCheckBox, 462);
    qel::SetHelpContext(AdjustButton, 464);
    qel::SetHelpContext(OutputButton, 470);
    qel::SetHelpContext(CVCalcButton, 471);
    qel::SetHelpContext(OKButton, 472);
    qel::SetHelpContext(CancelButton, 474);
    qel::SetHelpContext(HelpButton, 476);
    qel::InstallContextHelp(this, 450);
    new qel::DialogEnterKeys(this);
}

void TQELQVFPlot::ConnectControls()
{
    // A change of choice emits toggled twice, once for the button going off and once for the one
    // going on. Testing the new state runs the handler a single time. The signal also fires when
    // code calls setChecked.
    for (QRadioButton* b : { VarRadioButton, SDRadioButton, CVRadioButton, InsetRadioButton })
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                VarRadioButtonClick();
        });
    // The index signals of the two combo boxes also fire when code changes the index, whereas
    // clicked on the check box and buttons answers user actions, not setChecked.
    connect(CVmaxComboBox, &QComboBox::currentIndexChanged, this, [this] { CVmaxComboBoxChange(); });
    connect(TempBox, &QComboBox::currentIndexChanged, this, [this] { TempBoxChange(); });
    connect(OverrideCheckBox, &QCheckBox::clicked, this, [this] { OverrideCheckBoxClick(); });
    connect(AdjustButton, &QPushButton::clicked, this, [this] { AdjustButtonClick(); });
    connect(GroupButton, &QPushButton::clicked, this, [this] { GroupButtonClick(); });
    connect(GraphButton, &QPushButton::clicked, this, [this] { GraphButtonClick(); });
    connect(DefineButton, &QPushButton::clicked, this, [this] { DefineButtonClick(); });
    connect(DesignButton, &QPushButton::clicked, this, [this] { DesignButtonClick(); });
    connect(OutputButton, &QPushButton::clicked, this, [this] { OutputButtonClick(); });
    connect(CVCalcButton, &QPushButton::clicked, this, [this] { CVCalcButtonClick(); });
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { HelpButtonClick(); });
    QPLabel->Pressed = [this](QMouseEvent* e) { QPLabelMouseDown(e); };
    QPLabel->Moved = [this](QMouseEvent* e) { QPLabelMouseMove(e); };
    QPLabel->Released = [this](QMouseEvent* e) { QPLabelMouseUp(e); };
    QPImage->Pressed = [this](QMouseEvent* e) { QPImageMouseDown(e); };
    QPImage->Moved = [this](QMouseEvent* e) { QPImageMouseMove(e); };
    QPImage->Released = [this](QMouseEvent* e) { QPImageMouseUp(e); };
    GraphLabel->Pressed = [this](QMouseEvent* e) { GraphLabelMouseDown(e); };
    GraphLabel->Moved = [this](QMouseEvent* e) { GraphLabelMouseMove(e); };
    GraphLabel->Released = [this](QMouseEvent* e) { GraphLabelMouseUp(e); };
    // The index passed on a press is 0 for NW, 1 for NE, 2 for SW and 3 for SE; moves and releases
    // pass the handle itself. Both are captured by value because the loop variables end with the
    // loop.
    TQELQPHandle* corners[4] = { NWLabel, NELabel, SWLabel, SELabel };
    for (int c = 0; c < 4; ++c) {
        TQELQPHandle* h = corners[c];
        h->Pressed = [this, c](QMouseEvent* e) { CornerMouseDown(e, c); };
        h->Moved = [this, h](QMouseEvent* e) { CornerMouseMove(e, h); };
        h->Released = [this, h](QMouseEvent* e) { CornerMouseUp(e, h); };
    }
}

void TQELQVFPlot::FormCreate()
{
    Services().UpdateProgressBar();
    CVLineSettings = {};
    InitCVLineSettings(CVLineSettings);
    // The height against which CheckFormSize measures how far the controls move down.
    DesignHgt = DesignClientHeight;
    // Already connected, so this runs VarRadioButtonClick while the window is still being set up.
    VarRadioButton->setChecked(true);
    DefineButton->setEnabled(false);
    DefineButton->hide();
    DesignButton->setEnabled(false);
    DesignButton->hide();
    QPGraphType = 1;
    qel::QPGeometry().BaseType = 1;
    // Only an empty label is filled from the grid's data type; a label that has been set is kept.
    if (QPDataXLabel.isEmpty() && FGrid)
        QPDataXLabel = FGrid->DataType;
    SetGroupVars();
    SetGraphVars();
    SetInsetVars();
    CVmaxComboBox->setCurrentIndex(qel::CVMaxIndex(QPWork.QPCVMax));
    for (int i = 0; i < 18; ++i)
        qel::CVMaxValues[i] = CVmaxComboBox->itemText(i).toInt();
    ClearDragFlags();
    qel::QPSource() = qel::QuickPlotSourceFromProgram();
    qel::SetQuickPlotGrid(FGrid);

    // The sizes, colour and decimal character below are taken from WorkingTemplate, so the
    // templates have to be loaded first.
    Frame.LoadTemplates();
    // A tick size of 0 means the inset sizes have not been chosen yet, and all three then start
    // from the template.
    if (QPWork.QPInsetTickSize == 0) {
        // The stored copy takes the same sizes, so that an unchanged plot counts as unchanged.
        QPInsetTickSize = QPWork.QPInsetTickSize = WorkingTemplate.TickSize;
        QPInsetAxisSize = QPWork.QPInsetAxisSize = WorkingTemplate.AxisSize;
        QPInsetLabelSize = QPWork.QPInsetLabelSize = WorkingTemplate.LabelSize;
    }
    qel::QPPaint().VFColor = WorkingTemplate.Colors[0];
    qel::QPPaint().GraphType = 1;
    const QString sep = WorkingTemplate.DecSep;
    // "S" takes the system's separator, "P" a point, and any other value a comma.
    qel::QPPaint().DecimalChar = sep == QLatin1String("S") ? qel::DecimalSeparator()
        : sep == QLatin1String("P")                        ? QLatin1Char('.')
                                                           : QLatin1Char(',');
    // Recorded before CheckFormSize can move anything, so later moves start from the design
    // positions and do not add up over several resizes.
    const QWidget* tops[6]
        = { GraphTypeGroupBox, GraphStyleBox, DesignGroupBox, CVCalcButton, OutputButton, OKButton };
    for (int i = 0; i < 6; ++i)
        DesignTops[i] = tops[i]->y();
    ResetLabels();
    // Sizing comes before centring because the centre depends on the final frame size. While Tag
    // is 0 this call fits the window without drawing the plot.
    CheckFormSize();
    FormCentre();
    Frame.RegisterOutput({ 7, 8 }, &qel::RegisterQuickPlotOutput);
    Services().UpdateProgressBar();
}

void TQELQVFPlot::BeginDialog(QPushButton* Button)
{
    // The button takes the focus before the keeper is made and before the window is disabled,
    // since a disabled widget cannot hold the focus.
    Button->setFocus();
    FDialogFocus.emplace(this);
    setEnabled(false);
}

void TQELQVFPlot::EndDialog()
{
    // The window is enabled first, as a disabled button could not take the focus back. Without a
    // preceding BeginDialog there is no keeper and nothing to restore.
    setEnabled(true);
    if (FDialogFocus)
        FDialogFocus->Restore();
    FDialogFocus.reset();
}

void TQELQVFPlot::CheckFormSize()
{
    const QRect screen = qel::ScreenRectOf(this);
    const int SW = screen.width(), SH = screen.height();
    const qel::QuickPlotWindowGeometry g = qel::QuickPlotWindowSize(SW, SH);
    const bool resized = Frame.FitToScreen(QRect(g.Left, g.Top, g.Width, g.Height));
    if (resized) {
        // Half of the extra height goes above the controls. A height of 613 gives (613 - 413) / 2
        // = 100, so OK moves from 376 to 476; a window lower than the design gives a negative
        // value, which the maximum below turns into 0.
        const int d = (g.Height - DesignHgt) / 2;
        QWidget* controls[6]
            = { GraphTypeGroupBox, GraphStyleBox, DesignGroupBox, CVCalcButton, OutputButton, OKButton };
        for (int i = 0; i < 6; ++i)
            controls[i]->move(controls[i]->x(), DesignTops[i] + std::max(0, d));
        // Cancel and Help follow OK's row, which is why their own tops are not recorded.
        CancelButton->move(CancelButton->x(), OKButton->y());
        HelpButton->move(HelpButton->x(), OKButton->y());
    }
    const bool decimalChanged = qel::PlotWindowFrame::SystemDecimalChanged(qel::QPPaint().DecimalChar);
    if (Tag > 0 && (resized || decimalChanged)) {
        // Panels holding labels stand for the open CV calculator, whose mean lines need a path of
        // their own; otherwise the shown type is simply drawn again.
        if (!DialogNumbers.Panels.isEmpty()) {
            // With the CV calculator open the picture is drawn without its lines, which follow.
            if (CVLineSettings.LinesShown) {
                CVLineSettings.RetainOnExit = false;
                // The destructor sets RetainOnExit back to true even when DisplayQP throws.
                struct Retain {
                    ~Retain() { CVLineSettings.RetainOnExit = true; }
                } retain;
                DisplayQP();
            } else {
                DisplayQP();
            }
            const qel::QuickPlotPaintState& st = qel::QPPaint();
            const TGraphTemplate& t = WorkingTemplate;
            if (st.DataInRange && st.CurveInRange && QPWork.QPCVData && t.DataOnTop && t.VFWid > 0 && !t.Mono
                && qel::QPGeometry().L.NCurvePts > 0)
                VFRedraw();
            // Taken after the curve has been drawn again, because UpdateCVMean starts from this
            // image and would otherwise lose that curve.
            CVMeanImage = QPImage->Picture;
            UpdateCVMean();
        } else {
            RedrawByType();
        }
    }
    // Comes after the redraw, since the inset dialog takes its position limits from the plot as
    // drawn.
    if (resized)
        PlaceOpenDialog();
}

void TQELQVFPlot::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Frame.PlaceChildren();
}

void TQELQVFPlot::FormCentre()
{
    // Adding the screen's origin keeps the window on its own monitor: on a screen starting at x
    // 1920 and 1920 wide, a frame 640 wide goes to 1920 + 640 = 2560.
    const QRect s = qel::ScreenRectOf(this);
    move(s.x() + (s.width() - frameGeometry().width()) / 2,
        s.y() + (s.height() - frameGeometry().height()) / 2);
}

void TQELQVFPlot::FormLeft(int& DialogPos)
{
    Frame.FormLeft(DialogPos);
}

void TQELQVFPlot::PlaceBeside(QWidget* Dialog)
{
    Frame.PlaceBeside(Dialog);
}

void TQELQVFPlot::PlaceInsetDefine(QWidget* Dialog)
{
    // The window moves first because the dialog's left edge is counted from x(), and the dialog's
    // size is settled before its height is used for centring.
    FormCentre();
    qel::SettleDialogSize(Dialog);
    const QRect s = qel::ScreenRectOf(this);
    qel::MoveWithinScreen(
        Dialog, QPoint(x() + OptionsPanel->x() + 10, s.y() + (s.height() - Dialog->height()) / 2));
}

void TQELQVFPlot::PlaceOpenDialog()
{
    const QRect s = qel::ScreenRectOf(this);
    const auto centred = [&s](QWidget* w) {
        w->move(s.x() + (s.width() - w->width()) / 2, s.y() + (s.height() - w->height()) / 2);
    };
    // The edits' change handlers wait while their limits move.
    const auto quiet = [](int& tag, const std::function<void()>& set) {
        // The previous value is put back, not a fixed 1, so a dialog whose Tag was already 0 stays
        // quiet.
        const int kept = tag;
        tag = 0;
        set();
        tag = kept;
    };
    // These QPointers become null when their dialog is deleted, so a non-null one stands for an
    // open dialog. The first match wins, and each LayOut precedes the placing, which depends on
    // the new size.
    if (QELOverrideQPTemp) {
        QELOverrideQPTemp->LayOut();
        PlaceBeside(QELOverrideQPTemp);
    } else if (QELQPGroup) {
        centred(QELQPGroup);
    } else if (QELQPGraph) {
        QELQPGraph->LayOut();
        quiet(QELQPGraph->Tag, [] { QELQPGraph->PositionLimits(true); });
        PlaceBeside(QELQPGraph);
    } else if (QELQPInsetDefine) {
        PlaceInsetDefine(QELQPInsetDefine);
    } else if (QELQPInset) {
        QELQPInset->LayOut();
        quiet(QELQPInset->Tag, [] { QELQPInset->PositionLimits(); });
        PlaceBeside(QELQPInset);
    } else {
        FormCentre();
        if (QELGraphOutput) {
            centred(QELGraphOutput);
        } else if (!DialogNumbers.Panels.isEmpty()) {
            // The calculator sits in the window's top right corner.
            QWidget* calculator = DialogNumbers.Panels.first()->window();
            // A third of the height that the frame adds: with 39 pixels of title bar and border
            // the calculator sits 13 pixels in from the right edge and 13 below the top.
            const int b = (frameGeometry().height() - height()) / 3;
            calculator->move(
                x() + frameGeometry().width() - calculator->frameGeometry().width() - b, y() + b);
        }
    }
}

void TQELQVFPlot::FormUp(int& DialogPos)
{
    const QRect s = qel::ScreenRectOf(this);
    const int SH = s.height();
    int top = 0;
    // DialogPos comes in as the dialog's height and goes out as its top, counted from the screen's
    // top. With a window 600 high and a dialog of 200, a screen of 720 is too low: the window goes
    // to 0 and the dialog to 520, ending at the screen's bottom. A screen of 1080 gives top 140
    // and 600 + 140 - 25 = 715, the dialog overlapping the window by an eighth of its height.
    if (SH < height() + DialogPos) {
        DialogPos = SH - DialogPos;
    } else {
        top = (SH - height() - DialogPos) / 2;
        DialogPos = height() + top - DialogPos / 8;
    }
    move(x(), s.y() + top);
}

void TQELQVFPlot::ResetLabels()
{
    for (TQELQPHandle* l : { QPLabel, GraphLabel, NWLabel, NELabel, SWLabel, SELabel }) {
        l->setGeometry(0, 0, 1, 1);
        l->hide();
    }
    QPImage->Outlines.clear();
    QPImage->Handles.clear();
}

void TQELQVFPlot::UpdateDecimal()
{
    UpdateDecimalTo(qel::DecimalSeparator(), qel::DecimalSeparator());
}

void TQELQVFPlot::UpdateDecimalTo(QChar OldSep, QChar NewSep)
{
    SwapDialogDecimals(OldSep, NewSep);
}

void TQELQVFPlot::SwapDialogDecimals(QChar OldSep, QChar NewSep)
{
    OpenDialogNumbers& d = DialogNumbers;
    if (d.Edits.isEmpty() && d.Panels.isEmpty())
        return;
    // Stands in for the Tag when the open dialog supplied none, so the code below needs no second
    // case.
    int unused = 0;
    int& tag = d.Tag ? *d.Tag : unused;
    const int saved = tag;
    tag = 0;
    // Puts the Tag back on every way out, including an exception, so the dialog's change handlers
    // do not stay switched off.
    struct Restore {
        int& t;
        int v;
        ~Restore() { t = v; }
    } restore { tag, saved };
    for (QLineEdit* e : d.Edits) {
        QString text = e->text();
        if (SwapDecimalSeparator(text, OldSep, NewSep)) {
            e->setText(text);
            qel::ShowFieldStarts({ e });
        }
    }
    for (QLabel* l : d.Panels) {
        QString text = l->text();
        if (SwapDecimalSeparator(text, OldSep, NewSep))
            l->setText(text);
    }
}

void TQELQVFPlot::ClearDragFlags()
{
    LStartDrag = LDrag = GStart = GStartDrag = GDrag = GStartSize = GSize = false;
}

void TQELQVFPlot::ShowImage(const QImage& image)
{
    // QImage shares its pixels until one copy is painted on. VFRedraw and UpdateCVMean paint on
    // Picture, which then gets its own pixels and leaves the other two copies as drawn here.
    QPImage->Picture = image;
    StoreImage = image;
    CVMeanImage = image;
    QPImage->update();
}

void TQELQVFPlot::DisplayQP()
{
    Services().UpdateProgressBar();
    qel::FailurePoint("quick plot");
    // Ends any drag begun on the old picture, whose stored offsets need not fit the new layout.
    ClearDragFlags();
    qel::QuickPlotGeometry& g = qel::QPGeometry();
    qel::QuickPlotPaintState& st = qel::QPPaint();
    st.GraphType = QPGraphType;
    // Drawn completely before it is shown: if this throws, ShowImage is not reached and the
    // previous picture stays.
    const QImage image = qel::DisplayQPImage(QPImage->size());
    ShowImage(image);
    UpdateQPopup();
    QPImage->AutoPopup = true;
    QPImage->OutlineColour = qel::ToQColor(WorkingTemplate.GraphColor);
    // The handle is laid over the label just drawn, so LabelRect must be read after the drawing.
    if (st.LabelShown && g.LabelFlag()) {
        QPLabel->setGeometry(st.LabelRect);
        QPLabel->show();
        QPLabel->setCursor(Qt::OpenHandCursor);
    } else {
        QPLabel->hide();
    }
    Services().UpdateProgressBar();
}

void TQELQVFPlot::DisplayInset()
{
    Services().UpdateProgressBar();
    qel::FailurePoint("quick plot inset");
    ClearDragFlags();
    qel::QuickPlotPaintState& st = qel::QPPaint();
    st.GraphType = 4;
    const QImage image = qel::DisplayInsetImage(QPImage->size());
    // Unlike ShowImage, this leaves CVMeanImage as it was.
    QPImage->Picture = image;
    StoreImage = image;
    QPImage->AutoPopup = false;
    QPImage->OutlineColour = qel::ToQColor(WorkingTemplate.GraphColor);
    QPImage->update();
    // QPInset holds 10 x base + inset, so 23 gives base 2 and the SD label setting. The clamp
    // sends codes below 10 to base 1 and codes from 40 to base 3.
    const int base = std::clamp(QPWork.QPInset / 10, 1, 3);
    const bool labelOn = base == 1 ? QPWork.QPVarPlotLabel
        : base == 2                ? QPWork.QPSDPlotLabel
                                   : QPWork.QPCVPlotLabel;
    if (st.LabelShown && labelOn) {
        QPLabel->setGeometry(st.LabelRect);
        QPLabel->show();
    } else {
        QPLabel->hide();
    }
    const qel::QuickPlotLayout& L = qel::QPGeometry().L;
    const QRect inset = qel::QPInset().InsetRect;
    // Covers the drawn inset, so that mouse presses on it reach the GraphLabel handlers instead of
    // the picture's.
    GraphLabel->setGeometry(inset);
    GraphLabel->show();
    // y grows downwards, so this reaches a quarter of the plot height above the plot. With PlotY0
    // 560 and PlotHgt 400 the top is 560 - 500 = 60; an inset already starting at 40 lowers it to
    // 40, so the inset's present top stays inside the area.
    const int areaTop = std::min(static_cast<int>(Round(L.PlotY0 - 1.25 * L.PlotHgt)), inset.top());
    InsetArea = QRect(QPoint(L.PlotX0, areaTop), QPoint(L.PlotX0 + L.PlotWid, L.PlotY0));
    Services().UpdateProgressBar();
}

void TQELQVFPlot::RedrawByType()
{
    if (QPGraphType > 3)
        DisplayInset();
    else
        DisplayQP();
}

void TQELQVFPlot::VFRedraw()
{
    qel::QuickPlotGeometry& g = qel::QPGeometry();
    // BaseType stays 3 after the call; the parameters fetched next and the curve drawn below use
    // the geometry in that state.
    g.BaseType = 3;
    g.GetVFParams(1);
    QPainter p(&QPImage->Picture);
    const TGraphTemplate& t = WorkingTemplate;
    // The template's width scales with PlotUnit in whole-number division: width 3 at a unit of 192
    // gives 576 / 288 = 2. The minimum of 1 keeps a thin line from rounding to 0, which Qt treats
    // as a cosmetic pen.
    const int w = std::max(1, t.VFWid * qel::QPScreen().PlotUnit / 288);
    p.setPen(QPen(qel::ToQColor(t.Mono || !t.VFColors ? t.GraphColor : qel::QPPaint().VFColor), w));
    qel::PlotVF(p, g);
    QPImage->update();
}

void TQELQVFPlot::UpdateCVMean()
{
    // Starting again from the image without mean lines removes those of the previous call, so they
    // do not pile up.
    QPImage->Picture = CVMeanImage;
    QPainter p(&QPImage->Picture);
    const int w = std::max(1, WorkingTemplate.LineWid * qel::QPScreen().PlotUnit / 288);
    p.setPen(QPen(qel::ToQColor(WorkingTemplate.GraphColor), w));
    qel::DrawCVMeanLines(p, qel::QPGeometry());
    QPImage->update();
}

void TQELQVFPlot::GuardedRedraw(const std::function<void()>& Step)
{
    Frame.GuardedRedraw(Step);
}

void TQELQVFPlot::FinishOptionDialog(bool Changed, const std::function<void()>& Settle, bool ByType)
{
    qel::GuardRedraw(this, [&] {
        // Settle runs in both cases and before any drawing, so the redraw sees the settings that
        // were kept. Without a redraw the menu has to be updated here, since DisplayQP will not do
        // it.
        if (!Changed) {
            Settle();
            UpdateQPopup();
            return;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        Settle();
        if (ByType)
            RedrawByType();
        else
            DisplayQP();
        // update() merely queues a repaint; handling events now puts the new picture on screen
        // before the hourglass goes.
        QApplication::processEvents();
        QApplication::restoreOverrideCursor();
    });
}

void TQELQVFPlot::LoadTemplate(int Index)
{
    Frame.LoadTemplate(Index);
    // Read after the load, which replaces WorkingTemplate; the curve would otherwise keep the
    // previous template's colour.
    qel::QPPaint().VFColor = WorkingTemplate.Colors[0];
}

void TQELQVFPlot::TempBoxChange()
{
    Frame.TempBoxChange([this] {
        LoadTemplate(TempBox->currentIndex());
        RedrawByType();
    });
}

void TQELQVFPlot::OverrideCheckBoxClick()
{
    Frame.OverrideCheckBoxClick([this] {
        // Full copies, because LoadTemplate overwrites both. Comparing them with the reloaded
        // values avoids a redraw when the difference would not show in the current plot.
        const TGraphTemplate saved = WorkingTemplate;
        const TColor savedColour = qel::QPPaint().VFColor;
        LoadTemplate(TempBox->currentIndex());
        // A reference, not a copy, so p.VFColor below is the colour that LoadTemplate has just
        // set, while the range flags still describe the last drawing.
        const qel::QuickPlotPaintState& p = qel::QPPaint();
        const qel::QPShownFlags shown { p.DataInRange, p.CurveInRange, p.CIAvailable, p.InsetDataInRange,
            p.InsetCurveInRange, p.InsetCIAvailable };
        if (qel::TemplateGraphChanged({ saved, savedColour }, { WorkingTemplate, p.VFColor }, QPWork,
                QPGraphType, shown, WorkingTemplate.Mono, p.DecimalChar, qel::DecimalSeparator()))
            RedrawByType();
    });
}

void TQELQVFPlot::HelpButtonClick()
{
    qel::ShowHelpTopic(450, this);
}

void TQELQVFPlot::done(int r)
{
    // accept and reject both end in done, so OK, Cancel and Escape all pass here. The settings are
    // dealt with before QDialog::done hides the window and reports the result.
    FormClose(r == QDialog::Accepted);
    QDialog::done(r);
}

void TQELQVFPlot::FormClose(bool ok)
{
    // The callback marks the grid's properties as modified and does nothing when the window was
    // opened without a grid.
    QuickPlotFormClose(ok, [this] {
        if (FGrid)
            FGrid->SetPropsModified(true);
    });
}
