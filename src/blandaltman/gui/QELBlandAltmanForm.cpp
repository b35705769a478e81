/*
 * Runs the Bland-Altman plot window: it builds the controls, holds the view settings in FGeo.S,
 * and turns control changes, menu commands and mouse strokes into a new drawing. Handlers change a
 * setting and then reach DisplayBA, usually through Redraw; DisplayBA paints into an image that
 * the mean line is later laid over. DrawBA is shared by screen, printer and file output, so output
 * saves and restores the screen layout in FGeo around its work. FTag is 0 until a graph type has
 * been set up, and handlers that test it ignore changes made while it is 0. The analysis itself
 * lives in the global BlandAltmanState, which the dialogs opened here may change.
 */
#include "blandaltman/gui/QELBlandAltmanForm.h"
#include "blandaltman/gui/BAPlotPainter.h"
#include "blandaltman/gui/QELBADesignForm.h"
#include "blandaltman/gui/QELBARegForm.h"
#include "blandaltman/gui/QELBAWeightsForm.h"
#include "blandaltman/gui/QELOverrideBATempForm.h"

#include "analysis/QELExtraction.h"
#include "blandaltman/BAAutoVFChoice.h"
#include "blandaltman/BAGestures.h"
#include "blandaltman/BANormalising.h"
#include "templates/TemplateCommands.h"
#include "blandaltman/BAState.h"
#include "blandaltman/BAStatistics.h"
#include "blandaltman/BASummary.h"
#include "blandaltman/gui/QELBAAutoVFForm.h"
#include "datafiles/FileState.h"
#include "estimation/EstimationData.h"
#include "graph/GraphDocuments.h"
#include "graph/gui/GraphPainter.h"
#include "graphdialogs/GraphOutputKinds.h"
#include "graphdialogs/gui/BlackPrinting.h"
#include "graphdialogs/gui/PlotPicture.h"
#include "graphdialogs/gui/PlotWindowFrame.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/Distributions.h"
#include "numeric/NumberFormat.h"
#include "numeric/SmallRoutines.h"
#include "numeric/StrokeRecogniser.h"
#include "numeric/gui/FontsGui.h"
#include "numeric/gui/LabelMarkupDraw.h"
#include "numeric/gui/SymbolDraw.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramClock.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/MessageService.h"
#include "regression/gui/QELRSumDesignForm.h"
#include "regression/gui/QELRSumPPForm.h"
#include "regression/gui/QELRegSumForm.h"
#include "settings/GraphTemplateStorage.h"
#include "settings/ProcGlobals.h"
#include "summaries/gui/QELPrinting.h"
#include "templates/TemplatePreviewLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QPointer>

#include <cmath>

QPointer<TQELBlandAltman> QELBlandAltman;
// The hooks called in the code below are tested before the call, so an unset one just skips its
// step. Without ProgramFolder, for example, FormCreate loads no templates and keeps the working
// one.
std::function<QString()> TQELBlandAltman::ProgramFolder;
std::function<void()> TQELBlandAltman::UpdateProgressBar;
std::function<void()> TQELBlandAltman::CheckSystemSettings;
std::function<void(TQELBlandAltman&)> TQELBlandAltman::DesignDialog = qel::RunBADesignDialog;

void TQELBlandAltman::CheckSettingsOnActivation(const QWidget* Dialog, const QEvent* Event)
{
    // Qt sends ActivationChange both when a window gains and when it loses activation; the
    // isActiveWindow test keeps the gain and drops the loss.
    if (Event->type() == QEvent::ActivationChange && Dialog->isActiveWindow() && CheckSystemSettings)
        CheckSystemSettings();
}
std::function<void(const QString&)> TQELBlandAltman::NotAvailableYet;
std::function<bool()> TQELBlandAltman::InformationBeep;
std::function<bool()> TQELBlandAltman::ErrorBeep;
qel::SummaryDesignScheme* TQELBlandAltman::SummaryScheme = nullptr;

namespace qel {

QString BAYAxisTitle(const TGraphTemplate& T, const BAViewSettings& S)
{
    // Back-transformed limits are in measurement units whatever the graph type, so this case is
    // decided before the type. With BAYRaw "A - B" the percentage title becomes "(A - B) %".
    if (S.BABackTransform)
        return S.BAPercentUnits ? QStringLiteral("(") + T.BAYRaw + QStringLiteral(") %") : T.BAYRaw;
    return S.BAGraphType == 2 ? T.BAYMean : S.BAGraphType == 3 ? T.BAYSD : T.BAYRaw;
}

QString BATestText(double s, double p)
{
    const QString D = DecimalSeparator();
    // Written as a negated comparison so that NaN also lands here. A statistic that would round to
    // nothing is shown as 0 with p = 1, for instance 0.000001, and so is the plain 0 that UpdateBP
    // passes for an unknown graph type.
    if (!(s >= 0.000005))
        return QStringLiteral("Test Statistic = 0") + D + QStringLiteral("0;  p = 1") + D
            + QStringLiteral("0");
    // The limit lies a hair above 0.0001, so a p of exactly 0.0001, or one off by rounding, reads
    // "p < 0.0001" while 0.0002 is still printed as a number.
    const QString P = p >= 0.00010001 ? QStringLiteral(";  p = ") + FormatToDecimalPosition(5, 1, p)
                                      : QStringLiteral(";  p < 0") + D + QStringLiteral("0001");
    return QStringLiteral("Test Statistic = ") + BABreuschPaganValue(s) + P;
}

// Picks the graph type with the smallest Breusch-Pagan statistic, the one whose differences look
// most homogeneous; a tie goes to the lower type. With raw 4.2, mean 3.1 and SD 2.5 the result is
// 3 if MModel is above 0, but 2 if it is 0, because type 3 needs a normalising function.
int BABestRegressionType(const TBlandAltman& B)
{
    int b = 1;
    // The negation also sends a NaN in either statistic to type 2.
    if (!(B.BPRawChi <= B.BPMeanChi))
        b = 2;
    if (B.MModel > 0 && ((b == 1 && B.BPRawChi > B.BPSDChi) || (b == 2 && B.BPMeanChi > B.BPSDChi)))
        b = 3;
    return b;
}

QString BAPlotIDLine(const QString& fileName, const QString& stamp)
{
    // The path is dropped and a name of 21 or more characters is cut to 17 plus three dots, so the
    // name in the line is at most 20 characters: one of 25 comes out as 20, one of 20 stays whole.
    QString name = QFileInfo(fileName).fileName();
    if (name.length() >= 21)
        name = name.left(17) + QStringLiteral("...");
    return QStringLiteral("File: ") + name + QStringLiteral("; Bland-Altman plot printed at ") + stamp
        + QStringLiteral(".");
}

} // namespace qel

namespace {

int Pen(int quarterPoints, int ppi)
{
    // There are 72 points and so 288 quarter points to the inch. A width of 4 (one point) gives 1
    // pixel at 96 ppi and 8 at 600; a width of 2 at 96 ppi would divide to 0, and the lower bound
    // of 1 keeps the line a real pixel wide.
    return std::max(1, quarterPoints * ppi / 288);
}

QColor C(TColor c)
{
    return qel::ToQColor(c);
}

} // namespace

TQELBlandAltman::TQELBlandAltman(QWidget* owner, TQELDataGrid* grid)
    : QDialog(owner)
    , FGrid(grid)
    , FGeo(BlandAltmanState, WorkingTemplate)
{
    // The order of the three calls matters: FormCreate sets values on the controls BuildControls
    // makes, and it also offers the window for graph output, so the drawing steps have to be in
    // place before it.
    QELBlandAltman = this;
    MakeDrawingSteps();
    BuildControls();
    FormCreate();
}

TQELBlandAltman::~TQELBlandAltman()
{
    // The registered output routines capture this window, so they must go before it does. The
    // global pointer is cleared only if it still means this window, which leaves a later one
    // registered there untouched.
    qel::UnregisterGraphOutput(13);
    if (QELBlandAltman == this)
        QELBlandAltman = nullptr;
}

void TQELBlandAltman::BuildControls()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    BAImage = new TQELQPImage(this);
    BAImage->setMinimumSize(200, 200);
    layout->addWidget(BAImage, 1);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("OptionsPanel"));
    FOptionsPanel = panel;
    panel->setFixedWidth(340);
    auto* pl = new QVBoxLayout(panel);
    pl->setSpacing(4);

    GraphTypeGroupBox = new QGroupBox(QStringLiteral(" Graph Type "), panel);
    auto* tl = new QGridLayout(GraphTypeGroupBox);
    RawRadioButton = new QRadioButton(QStringLiteral(" &Raw Differences"));
    MeanRadioButton = new QRadioButton(QStringLiteral(" Differences &normalised by Mean (%)"));
    AutoVFButton = new QPushButton(QStringLiteral("Au&to-Estimation"));
    VFButton = new QPushButton(QStringLiteral("&Variance Function"));
    SDRadioButton = new QRadioButton(QStringLiteral(" Differences normalised by &predicted SD"));
    BPLabel = new QLabel(QStringLiteral("The Breusch-Pagan statistic for testing homogeneity of the pair "
                                        "differences is distributed approximately as Chi-square with 1 "
                                        "degree-of-freedom."));
    BPLabel->setWordWrap(true);
    TestLabel = new QLabel;
    RegCheckBox = new QCheckBox(QStringLiteral(" Regression:  Di&fferences on Means"));
    tl->addWidget(RawRadioButton, 0, 0, 1, 2);
    tl->addWidget(MeanRadioButton, 1, 0, 1, 2);
    tl->addWidget(AutoVFButton, 2, 0);
    tl->addWidget(VFButton, 2, 1);
    tl->addWidget(SDRadioButton, 3, 0, 1, 2);
    tl->addWidget(BPLabel, 4, 0, 1, 2);
    tl->addWidget(TestLabel, 5, 0, 1, 2);
    tl->addWidget(RegCheckBox, 6, 0, 1, 2);
    pl->addWidget(GraphTypeGroupBox);

    LimitsGroupBox = new QGroupBox(QStringLiteral(" Calculate Limits "), panel);
    auto* ll = new QGridLayout(LimitsGroupBox);
    BTCheckBox = new QCheckBox(QStringLiteral(" Bac&k-transform"));
    UnitsGroupBox = new QGroupBox(QStringLiteral(" Units "));
    auto* ul = new QVBoxLayout(UnitsGroupBox);
    RURadioButton = new QRadioButton(QStringLiteral("Ra&w measurements"));
    PURadioButton = new QRadioButton(QStringLiteral("Percenta&ges"));
    RURadioButton->setChecked(true);
    ul->addWidget(RURadioButton);
    ul->addWidget(PURadioButton);
    MeanABLabel = new QLabel(QStringLiteral("Mean of &A, B"));
    MeanSpinEdit = new TQELRealSpinEdit;
    MeanSpinEdit->SetMaxLength(8);
    MeanSpinEdit->SetIncrement(1);
    MeanSpinEdit->SetMaxValue(9999999);
    MeanSpinEdit->SetMinValue(0);
    MeanABLabel->setBuddy(MeanSpinEdit);
    UpperLabel = new QLabel(QStringLiteral("Upper:"));
    MeanLabel = new QLabel(QStringLiteral("Mean:"));
    LowerLabel = new QLabel(QStringLiteral("Lower:"));
    const auto panelLabel = [] {
        auto* l = new QLabel;
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(70);
        return l;
    };
    UpperLimitPanel = panelLabel(), MeanPanel = panelLabel(), LowerLimitPanel = panelLabel();
    UpperPPanel = panelLabel(), MeanPPanel = panelLabel(), LowerPPanel = panelLabel();
    BlowupCheckBox = new QCheckBox(QStringLiteral(" &Blow-up View"));
    ll->addWidget(BTCheckBox, 0, 0, 1, 2);
    ll->addWidget(UnitsGroupBox, 1, 0, 2, 2);
    ll->addWidget(MeanABLabel, 1, 2, 1, 2);
    ll->addWidget(MeanSpinEdit, 2, 2, 1, 2);
    int row = 3;
    for (auto [label, value, percent] : { std::tuple { UpperLabel, UpperLimitPanel, UpperPPanel },
             std::tuple { MeanLabel, MeanPanel, MeanPPanel },
             std::tuple { LowerLabel, LowerLimitPanel, LowerPPanel } }) {
        ll->addWidget(label, row, 0);
        ll->addWidget(value, row, 1);
        ll->addWidget(new QLabel(QStringLiteral("or")), row, 2);
        ll->addWidget(percent, row, 3);
        ++row;
    }
    ll->addWidget(BlowupCheckBox, row, 0, 1, 4);
    pl->addWidget(LimitsGroupBox);

    auto* r3 = new QHBoxLayout;
    DesignerButton = new QPushButton(QStringLiteral("&Designer"));
    SummaryButton = new QPushButton(QStringLiteral("&Summary"));
    r3->addWidget(DesignerButton);
    r3->addWidget(SummaryButton);
    pl->addLayout(r3);

    GraphStyleBox = new QGroupBox(QStringLiteral(" Graph Style "), panel);
    auto* sl = new QGridLayout(GraphStyleBox);
    TempLabel = new QLabel(QStringLiteral("Te&mplates:"));
    TempBox = new QComboBox;
    TempBox->setMaxVisibleItems(15);
    TempLabel->setBuddy(TempBox);
    OverrideCheckBox = new QCheckBox(QStringLiteral("Overr&ide"));
    AdjustButton = new QPushButton(QStringLiteral("Ad&just"));
    sl->addWidget(TempLabel, 0, 0);
    sl->addWidget(TempBox, 0, 1, 1, 2);
    sl->addWidget(OverrideCheckBox, 1, 1);
    sl->addWidget(AdjustButton, 1, 2);
    sl->setColumnStretch(1, 1);
    pl->addWidget(GraphStyleBox);
    OutputButton = new QPushButton(QStringLiteral("O&utput Options"));
    pl->addWidget(OutputButton);
    pl->addStretch();
    auto* r5 = new QHBoxLayout;
    OKButton = new QPushButton(QStringLiteral("&OK"));
    CancelButton = new QPushButton(QStringLiteral("Cancel"));
    HelpButton = new QPushButton(QStringLiteral("&Help"));
    for (QPushButton* b : { OKButton, CancelButton, HelpButton })
        r5->addWidget(b);
    pl->addLayout(r5);
    // The buttons of r5 get their parent only when that row joins the panel's layout, so the
    // search has to come after it. QPushButton is auto-default inside a QDialog, and without this
    // Enter could press whichever button has the focus.
    for (QPushButton* b : panel->findChildren<QPushButton*>())
        b->setAutoDefault(false);
    QFont bold(QStringLiteral("Arial"));
    bold.setPixelSize(13);
    bold.setBold(true);
    for (QGroupBox* g : panel->findChildren<QGroupBox*>())
        g->setFont(bold);
    QFont plain(QStringLiteral("Arial"));
    plain.setPixelSize(12);
    // A group box hands its bold font down to its children, so the other widgets are given the
    // plain font explicitly. Both loops rely on the widgets already being parented through their
    // layouts.
    for (QWidget* w : panel->findChildren<QWidget*>())
        if (!qobject_cast<QGroupBox*>(w))
            w->setFont(plain);
    // A wrapped label asks for too little height in a grid: four lines of its font.
    BPLabel->setMinimumHeight(4 * QFontMetrics(plain).lineSpacing() + 2);
    layout->addWidget(panel);

    BAPopupMenu = new QMenu(this);
    BAPM_Title = BAPopupMenu->addAction(QStringLiteral("&Title On/Off"));
    BAPM_Labels = BAPopupMenu->addAction(QStringLiteral("Summary &Labels On/Off"));
    BAPM_Values = BAPopupMenu->addAction(QStringLiteral("Summary &Values On/Off"));
    BAPM_XAxis = BAPopupMenu->addAction(QStringLiteral("&X-Axis Scale"));
    BAPM_DataStyle = BAPopupMenu->addAction(QStringLiteral("&Data Style"));
    BAPM_DataSize = BAPopupMenu->addAction(QStringLiteral("Data Si&ze"));
    BAPM_CI = BAPopupMenu->addAction(QStringLiteral("&Conf. Intervals On/Off"));
    BAPM_Ticks = BAPopupMenu->addAction(QStringLiteral("Minor Tic&ks On/Off"));
    BAImage->PopupMenu = BAPopupMenu;
    // The numbers 1 to 8 follow the order of this list and reach the design dialog through
    // BADesignFocus; Data Style, the fifth action, passes 5. Reordering the list changes what each
    // command asks for. The Designer button uses 0.
    int focus = 1;
    for (QAction* a : { BAPM_Title, BAPM_Labels, BAPM_Values, BAPM_XAxis, BAPM_DataStyle, BAPM_DataSize,
             BAPM_CI, BAPM_Ticks }) {
        connect(a, &QAction::triggered, this, [this, focus] { ShowDesign(focus); });
        ++focus;
    }

    // A radio switch sends toggled twice, once for the button going off and once for the one
    // coming on; reacting to the second alone handles each switch once. toggled also fires for
    // setChecked in code, which other methods here use to switch the type and redraw in one step.
    for (QRadioButton* r : { RawRadioButton, MeanRadioButton, SDRadioButton })
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                RawRadioButtonClick();
        });
    for (QRadioButton* r : { RURadioButton, PURadioButton })
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                RURadioButtonClick();
        });
    // The check boxes use clicked, which setChecked does not send. RegCheckBoxClick can therefore
    // untick its own box at the end without being called again.
    connect(RegCheckBox, &QCheckBox::clicked, this, &TQELBlandAltman::RegCheckBoxClick);
    connect(BTCheckBox, &QCheckBox::clicked, this, &TQELBlandAltman::BTCheckBoxClick);
    connect(BlowupCheckBox, &QCheckBox::clicked, this, &TQELBlandAltman::BlowupCheckBoxClick);
    connect(MeanSpinEdit, &QLineEdit::textChanged, this, &TQELBlandAltman::MeanSpinEditChange);
    connect(AutoVFButton, &QPushButton::clicked, this, &TQELBlandAltman::AutoVFButtonClick);
    connect(VFButton, &QPushButton::clicked, this, &TQELBlandAltman::VFButtonClick);
    connect(OutputButton, &QPushButton::clicked, this, &TQELBlandAltman::OutputButtonClick);
    connect(DesignerButton, &QPushButton::clicked, this, &TQELBlandAltman::DesignerButtonClick);
    connect(SummaryButton, &QPushButton::clicked, this, &TQELBlandAltman::SummaryButtonClick);
    connect(TempBox, &QComboBox::currentIndexChanged, this, &TQELBlandAltman::TempBoxChange);
    connect(OverrideCheckBox, &QCheckBox::clicked, this, &TQELBlandAltman::OverrideCheckBoxClick);
    connect(AdjustButton, &QPushButton::clicked, this, &TQELBlandAltman::AdjustButtonClick);
    // The menu is opened by the Pressed handler below, which first drops any stroke in progress,
    // so the image must not open it on its own as well.
    BAImage->AutoPopup = false;
    BAImage->Pressed = [this](QMouseEvent* e) {
        if (e->button() == Qt::RightButton) {
            FTracking = false;
            BAPopupMenu->popup(BAImage->mapToGlobal(e->position().toPoint()));
            return;
        }
        // A stroke is gathered from press to release. FTracking stays set through the release,
        // because FormGesture returns at once without it and clears it itself.
        FTracking = true;
        FStroke = { e->position() };
        FLastMove = e->position().toPoint();
    };
    BAImage->Moved = [this](QMouseEvent* e) {
        if (!FTracking)
            return;
        FLastMove = e->position().toPoint();
        FStroke.append(e->position());
    };
    BAImage->Released = [this](QMouseEvent* e) {
        if (!FTracking)
            return;
        FStroke.append(e->position());
        QRectF box(FStroke.first(), QSizeF(0, 0));
        for (const QPointF& p : FStroke)
            box = box.united(QRectF(p, QSizeF(0, 0)));
        const qel::RecognisedGesture g = qel::PlotRecogniser().Recognise(FStroke);
        FStroke.clear();
        const QRect b(QPoint(int(box.left()), int(box.top())), QSize(int(box.width()), int(box.height())));
        FormGesture(g.Id, b);
    };
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(3800, this); });
    new qel::DialogEnterKeys(this);
    resize(626, 415);
}

void TQELBlandAltman::FormCreate()
{
    // The signals are already connected, so FTag goes to 0 before any control is touched: the
    // handlers for type, units, mean and template then return without drawing a plot that is not
    // ready.
    FTag = 0;
    qel::BAViewSettings& S = FGeo.S;
    FGeo.BABlowupDataSize = 0;
    S.BABackTransform = S.BABlowup = S.BARefitBlowup = S.BABlowupStarted = false;
    ShowRegression = S.BAPercentUnits = S.BAUnitsChanged = false;
    // A negative chosen mean stands for "none chosen"; the line is drawn and the percentage panels
    // are filled only for a mean above 0.
    S.BAChosenMean = -1;
    if (UpdateProgressBar)
        UpdateProgressBar();
    FDesignHgt = height();
    SDRadioButton->setEnabled(BlandAltmanState.MModel > 0);
    MeanRadioButton->setEnabled(BAPercentAvailable);
    MeanSpinEdit->setText(QString());
    RawRadioButton->setChecked(true);
    RawRadioButton->setFocus();
    // The setChecked above reached RawRadioButtonClick, but that returned because FTag is 0, so
    // the type has to be set here by hand before UpdateBP reads it.
    S.BAGraphType = 1;
    SetBAVars();
    UpdateBP();
    // Back-transforming applies to graph type 3 alone, and the window opens on type 1, so the
    // limits controls all start disabled. Choosing type 3 enables BTCheckBox, and ticking that
    // enables the rest.
    for (QWidget* w : LimitsGroupBox->findChildren<QWidget*>())
        w->setEnabled(w == BTCheckBox);
    BTCheckBox->setEnabled(false);
    int def = -1;
    const QString folder = ProgramFolder ? ProgramFolder() : QString();
    if (!folder.isEmpty())
        LoadGraphTemplates(folder, FTemplateNames, FTemplateTexts, def, WorkingTemplate);
    // The index is one above def: a def of 2 gives 3, and a def still at -1, as when there is no
    // program folder, gives 0. FillTemplateBox returns the index that is finally used.
    FTemplateIndex = def + 1;
    FTemplateIndex = qel::FillTemplateBox(TempBox, FTemplateNames, FTemplateIndex);
    // Kept so that TempBoxChange can tell a real choice from a signal that leaves the same
    // template selected.
    CurrentTemplateName = TempBox->currentText();
    FDecimalChar = qel::TemplateDecimalChar(WorkingTemplate.DecSep, qel::DecimalSeparator());
    InitBlandAltmanAutoVF(BlandAltmanAutoVF);
    OverrideCheckBox->setChecked(false);
    AdjustButton->setEnabled(false);
    CheckFormSize();
    FormCentre();
    if (UpdateProgressBar)
        UpdateProgressBar();
    qel::InstallContextHelp(this, 3800);
    // These routines are what the output dialog calls for this plot. They hold a pointer to the
    // window, and the number 13 has to agree with the one in the destructor and in
    // OutputButtonClick.
    qel::GraphOutputRoutines routines;
    routines.Print = [this](int s) { PrintBAPlot(s); };
    routines.Bitmap = [this](int w, int h, int m, int s, bool c, const QString& f) {
        qel::CustomBitmap(*this, w, h, m, s, c, f);
    };
    routines.Metafile = [this](int w, int h, int m, int s, bool c, const QString& f) {
        qel::CustomEMF(*this, w, h, m, s, c, f);
    };
    routines.GraphFileName = [this] { return GraphFileName(); };
    qel::RegisterGraphOutput(13, std::move(routines));
}

void TQELBlandAltman::CheckFormSize()
{
    const QRect s = qel::ScreenRectOf(this);
    // The window keeps the share of the screen that 626 by 415 has of 640 by 480. On a 1920 by
    // 1080 screen that gives 1878 by 933 with integer division. Only the width decides whether the
    // window is resized.
    const int w = s.width() * 626 / 640, h = s.height() * 415 / 480;
    const bool resized = width() != w;
    if (resized)
        setGeometry(s.left() + (s.width() - w) / 2, s.top() + (s.height() - h) / 2, w, h);
    UpdateBP();
    // With DecSep "S" the plot follows the system's decimal separator. FDecimalChar holds the one
    // used by the last drawing, so a difference means the system setting has changed since and the
    // texts on show are out of date.
    const bool separator
        = WorkingTemplate.DecSep == QStringLiteral("S") && qel::DecimalSeparator() != FDecimalChar;
    if (separator)
        UpdateDecimal(FDecimalChar, qel::DecimalSeparator());
    if (FTag > 0 && (resized || separator))
        DisplayBA();
    if (resized) {
        FormCentre();
        // After a resize one open dialog is brought back over the window: the design dialog first,
        // then the template override, which place themselves, and otherwise the variance function
        // or output dialog, which is centred here.
        QWidget* centred = QELBAWeights ? static_cast<QWidget*>(QELBAWeights) : QELGraphOutput;
        if (QELBADesign)
            QELBADesign->PlaceDialog();
        else if (QELOverrideBATemp)
            QELOverrideBATemp->PlaceDialog();
        else if (centred) {
            const QRect d = centred->frameGeometry();
            centred->move(s.left() + (s.width() - d.width()) / 2, s.top() + (s.height() - d.height()) / 2);
        }
    }
}

void TQELBlandAltman::FormCentre()
{
    const QRect s = qel::ScreenRectOf(this);
    move(s.left() + (s.width() - width()) / 2, s.top() + (s.height() - height()) / 2);
}

void TQELBlandAltman::resizeEvent(QResizeEvent* event)
{
    qel::GuardCommand(this, windowTitle(), [&] {
        QDialog::resizeEvent(event);
        // The resize made while the window is being built arrives with FTag at 0 and draws
        // nothing; later ones redraw, because the image is made for the exact size of BAImage.
        if (FTag > 0)
            DisplayBA();
    });
}

// Takes the settings stored with the open file into the view; UpdateBASettings writes the same
// eleven back and BASettingsChanged compares them. A new stored setting has to be added to all
// three, and to the two design settings methods, or a change to it is lost or goes unnoticed.
void TQELBlandAltman::SetBAVars()
{
    qel::BAViewSettings& S = FGeo.S;
    S.BADataStyle = BAFileDataStyle();
    S.BACIStyle = BAFileCIStyle();
    S.BADataSize = BAFileDataSize();
    S.BAShowTitle = BAFileShowTitle();
    S.BALinearX = BAFileLinearX();
    S.BAZeroOrigin = BAFileZeroOrigin();
    XMinorTicks = BAFileXMinorTicks();
    YMinorTicks = BAFileYMinorTicks();
    S.BAShowCI = BAFileShowCI();
    S.BAShowLabels = BAFileShowLabels();
    S.BAShowValues = BAFileShowValues();
}

// Called by done after OK alone, so a cancelled window leaves the file's settings as they were,
// whatever was changed on the plot.
void TQELBlandAltman::UpdateBASettings()
{
    const qel::BAViewSettings& S = FGeo.S;
    BAFileDataStyle() = S.BADataStyle;
    BAFileCIStyle() = S.BACIStyle;
    BAFileDataSize() = S.BADataSize;
    BAFileShowTitle() = S.BAShowTitle;
    BAFileLinearX() = S.BALinearX;
    BAFileZeroOrigin() = S.BAZeroOrigin;
    BAFileXMinorTicks() = XMinorTicks;
    BAFileYMinorTicks() = YMinorTicks;
    BAFileShowCI() = S.BAShowCI;
    BAFileShowLabels() = S.BAShowLabels;
    BAFileShowValues() = S.BAShowValues;
}

bool TQELBlandAltman::BASettingsChanged() const
{
    const qel::BAViewSettings& S = FGeo.S;
    return S.BADataStyle != BAFileDataStyle() || S.BACIStyle != BAFileCIStyle()
        || S.BADataSize != BAFileDataSize() || S.BAShowTitle != BAFileShowTitle()
        || S.BALinearX != BAFileLinearX() || S.BAZeroOrigin != BAFileZeroOrigin()
        || XMinorTicks != BAFileXMinorTicks() || YMinorTicks != BAFileYMinorTicks()
        || S.BAShowCI != BAFileShowCI() || S.BAShowLabels != BAFileShowLabels()
        || S.BAShowValues != BAFileShowValues();
}

void TQELBlandAltman::UpdateBP()
{
    const TBlandAltman& B = BlandAltmanState;
    const int t = FGeo.S.BAGraphType;
    // An unknown type gives a statistic of 0, which BATestText turns into "0.0" with p = 1.0.
    const double s = t == 1 ? B.BPRawChi : t == 2 ? B.BPMeanChi : t == 3 ? B.BPSDChi : 0;
    const double p = t == 1 ? B.BPRawP : t == 2 ? B.BPMeanP : t == 3 ? B.BPSDP : 0;
    TestLabel->setText(qel::BATestText(s, p));
}

// Changes the decimal separator in texts already on show. Numbers in edits and panels are altered
// in place, while the test line and the summaries are written afresh from their values.
void TQELBlandAltman::UpdateDecimal(QChar oldSep, QChar newSep)
{
    const int tag = FTag;
    // With FTag at 0 the setText on MeanSpinEdit does not set off MeanSpinEditChange, which would
    // parse a half-converted display. The destructor of back restores the tag on each way out,
    // including the early return below and an exception.
    FTag = 0;
    struct Back {
        int& tag;
        int value;
        ~Back() { tag = value; }
    } back { FTag, tag };
    {
        const qel::ScopedDecimalSeparator now(newSep);
        UpdateBP();
    }
    // Only the first separator found is replaced, enough for a panel that holds one number:
    // "12.5%" becomes "12,5%". Empty panels and whole numbers pass through unchanged.
    const auto swap = [&](QString text) {
        const int i = text.indexOf(oldSep);
        if (!text.isEmpty() && i >= 0)
            text[i] = newSep;
        return text;
    };
    MeanSpinEdit->setText(swap(MeanSpinEdit->text()));
    for (QLabel* l : { UpperLimitPanel, UpperPPanel, MeanPanel, MeanPPanel, LowerLimitPanel, LowerPPanel })
        l->setText(swap(l->text()));
    if (QELBAWeights) {
        const int dialogTag = QELBAWeights->Tag;
        QELBAWeights->Tag = 0;
        for (QLabel* l :
            { QELBAWeights->YB1Edit, QELBAWeights->YB2Edit, QELBAWeights->YB3Edit, QELBAWeights->YJEdit })
            l->setText(swap(l->text()));
        QELBAWeights->Tag = dialogTag;
    }
    if (!FGrid || !(QELBASum || QELRSumDesign || QELBASumPP || QELBAReg))
        return;
    // The separator is in force to the end of the method, so the summary and each window built
    // from it are formatted alike. MakeBASummary has to come first, because the windows then take
    // their lines from the grid's VFEstDetails.
    const qel::ScopedDecimalSeparator now(newSep);
    MakeBASummary(*FGrid);
    if (QELBAReg) {
        QELBAReg->GetBARegSummary();
        QELBAReg->BuildSummary();
    }
    if (QELBASum) {
        QELBASum->SetLines(FGrid->VFEstDetails);
        QELBASum->BuildSummary(1);
        QELBASum->UpdateSummary();
    }
    if (QELRSumDesign) {
        QELRSumDesign->SetLines(FGrid->VFEstDetails);
        QELRSumDesign->BuildSummary();
        QELRSumDesign->UpdateSummary();
    }
    if (QELBASumPP)
        QELBASumPP->ChangePage();
}

void TQELBlandAltman::SummaryButtonClick()
{
    if (!FGrid || !SummaryScheme)
        return;
    const BADialogFrame frame(*this, false);
    MakeBASummary(*FGrid);
    bool showAll = false;
    TQELBASum window(this, qel::BlandAltmanSumKind(), FGrid->VFEstDetails, *SummaryScheme, showAll, false);
    window.DesignerTag = 2;
    window.Tag = 1;
    window.setWindowTitle(QStringLiteral("Bland-Altman analysis summary"));
    // The frame disabled the window while the summary was prepared. From here on the modal exec
    // keeps input away from it, so it can be shown enabled behind the dialog.
    setEnabled(true);
    window.exec();
}

void TQELBlandAltman::UpdateBAPopup()
{
    // Labels are left out of a back-transformed plot, and values need the labels on and a type
    // below 3. The X-axis choice is off in the blow-up and regression views, and the data style
    // and size are off when the blow-up has no pair to show. DisplayBA calls this after each
    // drawing, since the drawing can change that count.
    const qel::BAViewSettings& S = FGeo.S;
    BAPM_Labels->setEnabled(!S.BABackTransform);
    BAPM_Values->setEnabled(BAPM_Labels->isEnabled() && S.BAShowLabels && S.BAGraphType < 3);
    BAPM_XAxis->setEnabled(!S.BABlowup && !ShowRegression);
    BAPM_DataStyle->setEnabled(!(S.BABlowup && FGeo.BABlowupCount == 0));
    BAPM_DataSize->setEnabled(BAPM_DataStyle->isEnabled());
}

// The common way to change something and show it: change runs first, under the wait cursor and
// with the window disabled, and DisplayBA follows. An empty function redraws as things stand. The
// guard object gives back cursor and window even if either step throws.
void TQELBlandAltman::Redraw(const std::function<void()>& change)
{
    qel::GuardCommand(this, windowTitle(), [&] {
        setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Back {
            TQELBlandAltman* w;
            ~Back()
            {
                QApplication::restoreOverrideCursor();
                w->setEnabled(true);
            }
        } back { this };
        if (change)
            change();
        DisplayBA();
    });
}

BADialogFrame::BADialogFrame(TQELBlandAltman& window, bool switchesType)
    : FWindow(window)
{
    FWindow.setEnabled(false);
    FWindow.FormCentre();
    // While this flag is set RawRadioButtonClick does nothing, so a dialog that switches the type
    // through DialogGraphType gets one drawing rather than two.
    FWindow.TypeSwitchedByDialog = switchesType;
}

BADialogFrame::~BADialogFrame()
{
    FWindow.TypeSwitchedByDialog = false;
    QApplication::processEvents();
    FWindow.setEnabled(true);
    // Override cursors stack, and a dialog may leave more than one behind, so they are popped
    // until none is left.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    qel::InstallContextHelp(&FWindow, 3800);
}

// A snapshot of the design for the dialog to edit; SetDesignSettings puts one back. The symbol
// size of the blow-up is included although it is not among the settings stored with the file.
qel::BADesignSettings TQELBlandAltman::DesignSettings() const
{
    const qel::BAViewSettings& S = FGeo.S;
    qel::BADesignSettings d;
    d.DataStyle = S.BADataStyle;
    d.CIStyle = S.BACIStyle;
    d.DataSize = S.BADataSize;
    d.BlowupDataSize = FGeo.BABlowupDataSize;
    d.ShowTitle = S.BAShowTitle;
    d.LinearX = S.BALinearX;
    d.ZeroOrigin = S.BAZeroOrigin;
    d.XMinorTicks = XMinorTicks;
    d.YMinorTicks = YMinorTicks;
    d.ShowCI = S.BAShowCI;
    d.ShowLabels = S.BAShowLabels;
    d.ShowValues = S.BAShowValues;
    return d;
}

void TQELBlandAltman::SetDesignSettings(const qel::BADesignSettings& d)
{
    qel::BAViewSettings& S = FGeo.S;
    S.BADataStyle = d.DataStyle;
    S.BACIStyle = d.CIStyle;
    S.BADataSize = d.DataSize;
    FGeo.BABlowupDataSize = d.BlowupDataSize;
    S.BAShowTitle = d.ShowTitle;
    S.BALinearX = d.LinearX;
    S.BAZeroOrigin = d.ZeroOrigin;
    XMinorTicks = d.XMinorTicks;
    YMinorTicks = d.YMinorTicks;
    S.BAShowCI = d.ShowCI;
    S.BAShowLabels = d.ShowLabels;
    S.BAShowValues = d.ShowValues;
}

double TQELBlandAltman::MeanRatio() const
{
    const TBlandAltman& B = BlandAltmanState;
    // A smallest mean of 0 would divide by zero and gives 0 instead. A range from 2 to 50 gives
    // 25.
    return B.MinX != 0 ? B.MaxX / B.MinX : 0;
}

// Switches the type on behalf of a dialog. The radio button is set first, and its signal must find
// TypeSwitchedByDialog set or RawRadioButtonClick would draw as well. store runs before DisplayBA
// so that the plot already shows what the dialog has to keep.
void TQELBlandAltman::DialogGraphType(int type, const std::function<void()>& store)
{
    (type == 1 ? RawRadioButton : type == 2 ? MeanRadioButton : SDRadioButton)->setChecked(true);
    BTCheckBox->setEnabled(type == 3);
    QApplication::processEvents();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Back {
        ~Back() { QApplication::restoreOverrideCursor(); }
    } back;
    if (store)
        store();
    FGeo.S.BAGraphType = type;
    FTag = type;
    UpdateBP();
    DisplayBA();
}

// Serves all three type buttons: the checked one is compared with the type on show, and if they
// agree nothing is drawn.
void TQELBlandAltman::RawRadioButtonClick()
{
    qel::GuardCommand(this, windowTitle(), [&] {
        if (FTag == 0 || TypeSwitchedByDialog)
            return;
        qel::BAViewSettings& S = FGeo.S;
        int type = S.BAGraphType;
        if (RawRadioButton->isChecked() && type != 1)
            type = 1;
        else if (MeanRadioButton->isChecked() && type != 2)
            type = 2;
        else if (SDRadioButton->isChecked() && type != 3)
            type = 3;
        else
            return;
        S.BAGraphType = type;
        BTCheckBox->setEnabled(type == 3 && !ShowRegression);
        // FTag follows the type once Redraw is over, even if it fails, so that tag and BAGraphType
        // stay equal.
        struct Back {
            int& tag;
            int type;
            ~Back() { tag = type; }
        } back { FTag, type };
        Redraw([this] { UpdateBP(); });
    });
}

void TQELBlandAltman::RegCheckBoxClick()
{
    qel::GuardCommand(this, windowTitle(), [&] {
        ShowRegression = RegCheckBox->isChecked();
        RegCheckBox->setFocus();
        if (!ShowRegression) {
            EndRegressionView();
            return;
        }
        qel::BAViewSettings& S = FGeo.S;
        // Regression is drawn on a linear axis and on the type with the smallest test statistic,
        // so the user's own axis and type are remembered here for EndRegressionView, and the axis
        // also for done.
        FSavedGraphType = S.BAGraphType;
        FSavedLinearX = S.BALinearX;
        S.BALinearX = true;
        const int b = qel::BABestRegressionType(BlandAltmanState);
        QRadioButton* best = b == 1 ? RawRadioButton : b == 2 ? MeanRadioButton : SDRadioButton;
        // Checking another button redraws through RawRadioButtonClick; if the best type is already
        // on show no signal comes, so the redraw is asked for directly. Either way the plot is
        // drawn once.
        if (b != S.BAGraphType)
            best->setChecked(true);
        else
            Redraw({});
        for (QWidget* w : std::initializer_list<QWidget*> { BTCheckBox, VFButton, AutoVFButton })
            w->setEnabled(false);
        for (QRadioButton* r : { RawRadioButton, MeanRadioButton, SDRadioButton })
            if (r != best)
                r->setEnabled(false);
        FormCentre();
        // The regression view lasts while its window is open, also when showing it fails.
        const auto end = [this] {
            qel::InstallContextHelp(this, 3800);
            RegCheckBox->setChecked(false);
            // Cleared before EndRegressionView redraws, or the line would be painted again and
            // BTCheckBox and the X-axis command would stay disabled.
            ShowRegression = false;
            EndRegressionView();
        };
        try {
            TQELBAReg dialog(this, EstimationSets.NSets, S.BAGraphType);
            dialog.PlaceAtCorner(this);
            dialog.exec();
        } catch (...) {
            end();
            throw;
        }
        end();
    });
}

void TQELBlandAltman::EndRegressionView()
{
    qel::BAViewSettings& S = FGeo.S;
    S.BALinearX = FSavedLinearX;
    // The buttons come back according to what the data allow, not simply enabled: the mean type
    // needs BAPercentAvailable and the SD type a normalising function. This precedes the switch
    // back to the saved type.
    RawRadioButton->setEnabled(true);
    VFButton->setEnabled(true);
    AutoVFButton->setEnabled(true);
    MeanRadioButton->setEnabled(BAPercentAvailable);
    SDRadioButton->setEnabled(BlandAltmanState.MModel > 0);
    // As on entry, exactly one redraw follows: directly when the type stays the same, otherwise
    // through the signal of the button being checked.
    if (FSavedGraphType == S.BAGraphType)
        Redraw({});
    else
        (FSavedGraphType == 1          ? RawRadioButton
                : FSavedGraphType == 2 ? MeanRadioButton
                                       : SDRadioButton)
            ->setChecked(true);
    BTCheckBox->setEnabled(SDRadioButton->isChecked());
}

void TQELBlandAltman::RURadioButtonClick()
{
    qel::GuardCommand(this, windowTitle(), [&] {
        qel::BAViewSettings& S = FGeo.S;
        if (FTag == 0 || PURadioButton->isChecked() == S.BAPercentUnits)
            return;
        S.BAPercentUnits = PURadioButton->isChecked();
        struct Back {
            qel::BAViewSettings& S;
            ~Back() { S.BARefitBlowup = S.BAUnitsChanged = false; }
        } back { S };
        // A blow-up fitted to the old units has to be fitted again. The two flags hold for this
        // one drawing, and back clears them afterwards so that later drawings keep the fit.
        if (S.BABlowup)
            S.BARefitBlowup = S.BAUnitsChanged = true;
        // The plot is drawn first because MeanSpinEditChange decides whether a blow-up is allowed
        // from the scale and plot height that FGeo holds.
        DisplayBA();
        MeanSpinEditChange();
    });
}

void TQELBlandAltman::BTCheckBoxClick()
{
    qel::GuardCommand(this, windowTitle(), [&] {
        qel::BAViewSettings& S = FGeo.S;
        const TBlandAltman& B = BlandAltmanState;
        S.BABackTransform = BTCheckBox->isChecked();
        DisplayBA();
        const std::initializer_list<QWidget*> limits { UnitsGroupBox, RURadioButton, PURadioButton,
            MeanABLabel, MeanSpinEdit, UpperLabel, MeanLabel, LowerLabel, UpperLimitPanel, MeanPanel,
            LowerLimitPanel, UpperPPanel, MeanPPanel, LowerPPanel };
        if (S.BABackTransform) {
            // The three "or" labels have no member of their own, so they can be reached only by
            // searching the group box.
            for (QWidget* w : LimitsGroupBox->findChildren<QLabel*>())
                w->setEnabled(true);
            for (QWidget* w : limits)
                w->setEnabled(true);
            // Percentages divide by the mean, so they are offered only if some positive mean lies
            // within the data. BAShift is taken off to get back to measurement units: a MaxX of
            // 120 with a shift of 20 stands for 100.
            PURadioButton->setEnabled(FGeo.MinPositiveMean <= B.MaxX - BAShift);
            for (QWidget* w : std::initializer_list<QWidget*> { RawRadioButton, MeanRadioButton, VFButton,
                     AutoVFButton, BPLabel, TestLabel, RegCheckBox })
                w->setEnabled(false);
            if (S.BAChosenMean < 0)
                S.BAChosenMean = qel::BADefaultChosenMean(B, BAShift, MeanSpinEdit->MinValue());
            if (S.BAChosenMean > 0.001)
                MeanSpinEdit->setText(qel::MakeValue(S.BAChosenMean));
            else
                MeanSpinEdit->SetValue(S.BAChosenMean);
            // Called directly as well, because textChanged is not sent when the edit already holds
            // the same text, and the panels would then stay empty.
            MeanSpinEditChange();
            BTCheckBox->setFocus();
            UpdateCVMean();
            return;
        }
        for (QWidget* w : LimitsGroupBox->findChildren<QLabel*>())
            w->setEnabled(false);
        for (QWidget* w : limits)
            w->setEnabled(false);
        BlowupCheckBox->setEnabled(false);
        for (QLabel* l :
            { UpperLimitPanel, MeanPanel, LowerLimitPanel, UpperPPanel, MeanPPanel, LowerPPanel })
            l->clear();
        // A mean the user has chosen stays in the edit and in BAChosenMean for the next
        // back-transform; the edit is emptied only if there was none.
        if (S.BAChosenMean < 0)
            MeanSpinEdit->clear();
        for (QWidget* w : std::initializer_list<QWidget*> {
                 RawRadioButton, VFButton, AutoVFButton, BPLabel, TestLabel, RegCheckBox })
            w->setEnabled(true);
        MeanRadioButton->setEnabled(BAPercentAvailable);
        BTCheckBox->setFocus();
    });
}

void TQELBlandAltman::BlowupCheckBoxClick()
{
    qel::GuardCommand(this, windowTitle(), [&] {
        if (FTag == 0)
            return;
        qel::BAViewSettings& S = FGeo.S;
        const TBlandAltman& B = BlandAltmanState;
        S.BABlowup = BlowupCheckBox->isChecked();
        if (S.BABlowup) {
            MeanSpinEdit->setFocus();
            // The blow-up is a view of the back-transformed plot, so back-transforming cannot be
            // switched off until the blow-up has been left.
            BTCheckBox->setEnabled(false);
            S.BARefitBlowup = S.BABlowupStarted = true;
            struct Back {
                qel::BAViewSettings& S;
                ~Back() { S.BARefitBlowup = S.BABlowupStarted = false; }
            } back { S };
            DisplayBA();
        } else {
            BTCheckBox->setEnabled(true);
            // The full plot is drawn before the mean is judged again, since the visible range,
            // scale and height used below must be those of the full view and not of the blow-up
            // just left.
            DisplayBA();
            const QString t = MeanSpinEdit->text();
            double C = -1;
            if (!t.isEmpty() && t != QStringLiteral(".") && MeanSpinEdit->Value() != 0)
                C = qel::BAAcceptedChosenMean(MeanSpinEdit->Value(),
                    std::max(B.MinX - BAShift, FGeo.BAXVisibleMin), std::min(B.MaxX - BAShift, FGeo.BAXEnd));
            S.BAChosenMean = C;
            if (C > 0) {
                BlowupCheckBox->setEnabled(
                    qel::BABlowupAllowed(B, BAShift, C, S.BAPercentUnits, FGeo.BAYScale, FGeo.BAPlotHeight));
                MeanSpinEdit->setText(MeanSpinEdit->text());
            } else {
                BlowupCheckBox->setEnabled(false);
            }
            MeanSpinEdit->setFocus();
        }
        UpdateCVMean();
    });
}

void TQELBlandAltman::SetPanels(double C)
{
    const TBlandAltman& B = BlandAltmanState;
    const qel::BAViewSettings& S = FGeo.S;
    // A negative mean means none is chosen. While the blow-up is on its check box is left alone,
    // since disabling it would leave the user no way out.
    if (C < 0) {
        for (QLabel* l :
            { UpperLimitPanel, MeanPanel, LowerLimitPanel, UpperPPanel, MeanPPanel, LowerPPanel })
            l->clear();
        if (!S.BABlowup)
            BlowupCheckBox->setEnabled(false);
        return;
    }
    // P is the multiplier that takes the normalised limits back to measurement units at this mean;
    // the function works on shifted means, hence C + BAShift. With VMU 2, P 5 and C 50 the upper
    // limit is 10, or 20% of the mean.
    const double P = qel::BAPV(B, C + BAShift);
    const auto value
        = [](double x) { return std::fabs(x) < 1e-14 ? QStringLiteral("0") : qel::MakeValue(x); };
    // Sizes below 1e-14 are rounding residue and are shown as a plain zero here and in the unit
    // panels. Percentages are left empty for a mean of 0, which cannot be divided by.
    const auto percent = [](double x) {
        return std::fabs(x) < 1e-14 ? QStringLiteral("0%") : qel::MakeValue(x) + QStringLiteral("%");
    };
    UpperLimitPanel->setText(value(B.VMU * P));
    MeanPanel->setText(value(B.VM * P));
    LowerLimitPanel->setText(value(B.VML * P));
    UpperPPanel->setText(C > 0 ? percent(100 * B.VMU * P / C) : QString());
    MeanPPanel->setText(C > 0 ? percent(100 * B.VM * P / C) : QString());
    LowerPPanel->setText(C > 0 ? percent(100 * B.VML * P / C) : QString());
    if (!S.BABlowup)
        BlowupCheckBox->setEnabled(
            C > 0 && qel::BABlowupAllowed(B, BAShift, C, S.BAPercentUnits, FGeo.BAYScale, FGeo.BAPlotHeight));
}

void TQELBlandAltman::MeanSpinEditChange()
{
    qel::GuardCommand(this, windowTitle(), [&] {
        if (FTag == 0)
            return;
        qel::BAViewSettings& S = FGeo.S;
        const TBlandAltman& B = BlandAltmanState;
        const QString t = MeanSpinEdit->text();
        double C = -1;
        // An empty edit, a lone point and 0 are normal while typing and count as no mean. In the
        // blow-up the range is narrowed to what is visible: with a smallest positive mean of 2 and
        // a view starting at 10, the lower bound is 10 rather than 2.
        if (!t.isEmpty() && t != QStringLiteral(".") && MeanSpinEdit->Value() != 0) {
            const double lo
                = S.BABlowup ? std::max(FGeo.MinPositiveMean, FGeo.BAXVisibleMin) : FGeo.MinPositiveMean;
            const double hi = S.BABlowup ? std::min(FGeo.BAXEnd, B.MaxX - BAShift) : B.MaxX - BAShift;
            C = qel::BAAcceptedChosenMean(MeanSpinEdit->Value(), lo, hi);
        }
        S.BAChosenMean = C;
        SetPanels(C);
        // Only the line has to move, so it is laid over the stored image again and the plot is not
        // redrawn for each key typed.
        UpdateCVMean();
    });
}

void TQELBlandAltman::keyPressEvent(QKeyEvent* event)
{
    // The window has no cancel button: Esc closes it from the chosen-mean edit only.
    if (event->key() == Qt::Key_Escape) {
        // The key is consumed even when nothing happens, because QDialog would otherwise close the
        // window on Esc by itself.
        event->accept();
        if (focusWidget() == MeanSpinEdit)
            CancelButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TQELBlandAltman::AutoVFButtonClick()
{
    setEnabled(false);
    // The dialog works directly on the global state, so both the normalising part and the
    // auto-estimation settings are copied first; any ending other than Tag 1 puts both back.
    const qel::BANormalisingPart kept = qel::TakeBANormalisingPart(BlandAltmanState);
    const TBlandAltmanAutoVF keptAuto = BlandAltmanAutoVF;
    FormCentre();
    bool changed = false;
    {
        TQELBAAutoVF dialog(FGrid, this);
        QELBAAutoVF = &dialog;
        if (TQELBAAutoVF::Configure)
            TQELBAAutoVF::Configure(dialog);
        dialog.SetUp(EstimationSets.NSets, BAShift);
        QApplication::processEvents();
        setEnabled(true);
        dialog.exec();
        setEnabled(false);
        repaint();
        if (dialog.Tag == 1) {
            // To find out whether OK really changed the function, the present state is copied and
            // the kept part put into the copy. The two then differ in nothing but that part, and
            // an unchanged function does not mark the file as modified.
            TBlandAltman before = BlandAltmanState;
            qel::PutBANormalisingPart(kept, before);
            changed = qel::BANormalisingFunctionDiffers(before, BlandAltmanState);
            if (changed && FGrid) {
                FGrid->SetPropsModified(true);
                BAFileSettingsSet() = true;
            }
        } else {
            BlandAltmanAutoVF = keptAuto;
            qel::PutBANormalisingPart(kept, BlandAltmanState);
        }
        // The dialog is a local object, so the global pointer to it is cleared before it goes out
        // of scope.
        QELBAAutoVF = nullptr;
    }
    QApplication::processEvents();
    setEnabled(true);
    // A preview leaves its candidate's statistics behind: they always follow the function held.
    if (changed || BlandAltmanState.MModel > 0)
        AfterNormalisingChange();
    qel::InstallContextHelp(this, 3800);
}

void TQELBlandAltman::AfterNormalisingChange()
{
    // Applies the function now held and brings the window into line. On success the plot is
    // redrawn only if it shows the SD type, the one that depends on the function. If the function
    // cannot be used, the SD type is disabled and a plot showing it moves to raw differences,
    // whose signal does the redraw.
    const bool sdChecked = SDRadioButton->isChecked();
    qel::BANormalisationOutcome r;
    if (!qel::GuardRedraw(this, [&] { r = qel::RenormaliseBlandAltman(); }))
        return;
    if (r.SDTypeAvailable) {
        SDRadioButton->setEnabled(true);
        if (sdChecked)
            Redraw([this] { UpdateBP(); });
        return;
    }
    if (!r.Message.isEmpty())
        qel::ShowMessage(qel::MessageIcon::Information, r.Message, QMessageBox::Ok, this, false);
    SDRadioButton->setEnabled(false);
    if (sdChecked) {
        RawRadioButton->setChecked(true);
        RawRadioButton->setFocus();
    }
}

void TQELBlandAltman::VFButtonClick()
{
    bool changed = false;
    {
        // The frame ends with this block, so the window is enabled and its help and cursor are
        // back before the plot is redrawn or a message appears.
        const BADialogFrame frame(*this, false);
        changed = qel::RunBAWeightsDialog(this, [this](TQELBAWeights& d) {
            d.BeepOnInformation = InformationBeep && InformationBeep();
            d.BeepOnError = ErrorBeep && ErrorBeep();
            setEnabled(true);
        });
    }
    if (changed) {
        if (FGrid)
            FGrid->SetPropsModified(true);
        BAFileSettingsSet() = true;
    }
    const bool sdShown = SDRadioButton->isChecked();
    if (BlandAltmanState.MModel >= 1) {
        qel::BANormalisationOutcome o;
        if (!qel::GuardRedraw(this, [&] { o = qel::RenormaliseBlandAltman(); }))
            return;
        if (o.SDTypeAvailable) {
            SDRadioButton->setEnabled(true);
            if (sdShown)
                Redraw([this] { UpdateBP(); });
            return;
        }
        qel::ShowMessage(qel::MessageIcon::Information, o.Message, QMessageBox::Ok, this,
            InformationBeep && InformationBeep());
    }
    // Reached both when no function is held, as after clearing it, and when the one held could not
    // be applied. In either case type 3 is withdrawn, and if it was on show the raw button's
    // signal redraws the plot.
    InitBlandAltman(BlandAltmanState);
    SDRadioButton->setEnabled(false);
    if (sdShown) {
        RawRadioButton->setFocus();
        RawRadioButton->setChecked(true);
    }
}

void TQELBlandAltman::OutputButtonClick()
{
    FormCentre();
    // The layer count comes from the last drawing and may be 0; raising it to 1 means the dialog
    // is given a value of at least 2.
    FShadingLayers = std::max(FShadingLayers, 1);
    qel::RunPlotOutputDialog(
        this, QStringLiteral("Output Bland-Altman plot"), 13, FGeo.S.BAShowCI, 2 * FShadingLayers);
}

void TQELBlandAltman::ShowDesign(int focus)
{
    BADesignFocus = focus;
    DesignerButton->setFocus();
    if (DesignDialog)
        DesignDialog(*this);
    // The dialog may have changed what the menu depends on, so its commands are checked again here
    // even if no drawing took place.
    UpdateBAPopup();
}

void TQELBlandAltman::DesignerButtonClick()
{
    ShowDesign(0);
}

void TQELBlandAltman::LoadChosenTemplate()
{
    FTemplateIndex = TempBox->currentIndex();
    // Recording the name marks the template as loaded; TempBoxChange then ignores a signal that
    // brings the same name again.
    CurrentTemplateName = TempBox->currentText();
    ChooseGraphTemplate(FTemplateIndex, FTemplateTexts, WorkingTemplate);
}

void TQELBlandAltman::TempBoxChange()
{
    if (FTag == 0 || TempBox->currentText() == CurrentTemplateName)
        return;
    Redraw([this] { LoadChosenTemplate(); });
}

void TQELBlandAltman::OverrideCheckBoxClick()
{
    qel::GuardCommand(this, windowTitle(), [&] {
        if (qel::ShowOverrideState(OverrideCheckBox, TempLabel, TempBox, AdjustButton))
            return;
        qel::RunWithWindowBusy(this, [this] {
            // The template as adjusted is kept before the chosen one is loaded over it, so that
            // TemplateGraphChanged can compare the two and the plot is redrawn only when something
            // visible differs.
            BASavedTemplate = WorkingTemplate;
            LoadChosenTemplate();
            if (TemplateGraphChanged(3))
                DisplayBA();
        });
        TempBox->setFocus();
    });
}

void TQELBlandAltman::AdjustButtonClick()
{
    qel::RunBAOverrideDialog(*this);
}

qel::BATemplateView TQELBlandAltman::TemplateView() const
{
    const qel::BAViewSettings& S = FGeo.S;
    qel::BATemplateView v;
    // This view counts graph types from 0, while BAGraphType counts from 1: the SD type 3 is
    // passed as 2.
    v.GraphType = S.BAGraphType - 1;
    v.BackTransform = S.BABackTransform;
    v.ShowTitle = S.BAShowTitle;
    v.ShowLabels = S.BAShowLabels;
    v.ShowRegression = ShowRegression;
    v.XMinorTicks = XMinorTicks;
    v.YMinorTicks = YMinorTicks;
    v.NoPairShown = S.BABlowup && FGeo.BABlowupCount == 0;
    v.GraphDecimalChar = FDecimalChar;
    v.SystemDecimalChar = qel::DecimalSeparator();
    return v;
}

bool TQELBlandAltman::TemplateGraphChanged(int Index) const
{
    // Index 1 leaves the answer to the open override dialog and is false when there is none. The
    // other values compare the working template with the saved one, and what counts depends on the
    // present view, since a change to a part that is not shown needs no redraw.
    if (Index == 1)
        return QELOverrideBATemp && QELOverrideBATemp->GraphChanged();
    return qel::BATemplateChanged(
        WorkingTemplate, BASavedTemplate, Index == 2 ? BASavedTemplate : WorkingTemplate, TemplateView());
}

void TQELBlandAltman::FormGesture(int id, const QRect& box)
{
    qel::GuardCommand(this, windowTitle(), [&] {
        if (!FTracking)
            return;
        FTracking = false;
        qel::BAViewSettings& S = FGeo.S;
        // Strokes are judged against the plot as last drawn on screen, which is why DisplayBA
        // keeps the frame and the tick band. Everything else the decision needs is copied into st,
        // and BAGestureFor only chooses an action; the switch below carries it out.
        const qel::BAGestureFrame frame { FScreenFrame.left(), FScreenFrame.width(), FScreenFrame.height(),
            FScreenFrame.bottom(), FTickBand };
        qel::BAGestureState st;
        st.Regression = ShowRegression;
        st.Blowup = S.BABlowup;
        st.BackTransform = S.BABackTransform;
        st.GraphType = S.BAGraphType;
        st.PercentAvailable = BAPercentAvailable;
        st.SDAvailable = SDRadioButton->isEnabled();
        // A shift above 0 rules out the logarithmic axis as a choice.
        st.LogAvailable = !(BAShift > 0);
        st.SymbolSize = S.BABlowup ? FGeo.BABlowupDataSize : S.BADataSize;
        const qel::BAGestureAction a = qel::BAGestureFor(id, box, BAImage->size(), frame, st);
        using A = qel::BAGestureAction;
        // For changes that can alter the range a blow-up must cover. The refit flag is raised only
        // in the blow-up, just before the drawing, and taken down afterwards so that other redraws
        // keep the fit.
        const auto refit = [this, &S](const std::function<void()>& change) {
            Redraw([&] {
                change();
                S.BARefitBlowup = S.BABlowup;
            });
            S.BARefitBlowup = false;
        };
        switch (a) {
        case A::Nothing:
            return;
        case A::Beep:
            qel::Beep();
            return;
        case A::Popup:
            BAPopupMenu->popup(BAImage->mapToGlobal(FLastMove));
            return;
        case A::ToggleLinearX:
            Redraw([&] { S.BALinearX = !S.BALinearX; });
            return;
        case A::ToggleXMinorTicks:
            Redraw([&] { XMinorTicks = !XMinorTicks; });
            return;
        case A::ToggleYMinorTicks:
            Redraw([&] { YMinorTicks = !YMinorTicks; });
            return;
        case A::ForwardCI:
        case A::BackwardCI:
            refit([&] {
                const int style = a == A::ForwardCI ? 0 : 1;
                // Asking for the style already on show switches the intervals off; asking for the
                // other one changes the style. With style 0 shown, ForwardCI hides the intervals
                // and BackwardCI shows style 1.
                if (!S.BAShowCI || S.BACIStyle != style) {
                    S.BAShowCI = true;
                    S.BACIStyle = style;
                } else {
                    S.BAShowCI = false;
                }
            });
            return;
        case A::LargerSymbols:
        case A::SmallerSymbols:
            Redraw([&] {
                // The blow-up has a symbol size of its own, so enlarging symbols there leaves the
                // full plot as it was.
                int& size = S.BABlowup ? FGeo.BABlowupDataSize : S.BADataSize;
                size += a == A::LargerSymbols ? 1 : -1;
            });
            return;
        case A::NextType:
        case A::PreviousType: {
            const int t = qel::BAGestureGraphType(a, st);
            (t == 1 ? RawRadioButton : t == 2 ? MeanRadioButton : SDRadioButton)->setChecked(true);
            return;
        }
        }
    });
}

void TQELBlandAltman::done(int r)
{
    // The linear axis of the regression view is temporary. It is taken back before the settings
    // are compared, or OK would store it in the file as if the user had chosen it.
    if (ShowRegression) {
        ShowRegression = false;
        FGeo.S.BALinearX = FSavedLinearX;
    }
    FClosedOK = r == QDialog::Accepted;
    if (FClosedOK && BASettingsChanged()) {
        if (FGrid)
            FGrid->SetPropsModified(true);
        BAFileSettingsSet() = true;
        UpdateBASettings();
    }
    QDialog::done(r);
}

// ---- Drawing -------------------------------------------------------------------------------

void TQELBlandAltman::DrawRegression(QPainter& canvas, int SW)
{
    // Fits the line from the sums already held for the graph type on show, without going through
    // the pairs again, and adds the confidence band of the line. DrawBA hands it to the plot
    // painter when the regression view is on.
    const TBlandAltman& B = BlandAltmanState;
    const TGraphTemplate& T = WorkingTemplate;
    const int t = FGeo.S.BAGraphType;
    const double n = FGeo.Pairs;
    // The residual variance divides by n - 2, so at least three pairs are needed.
    if (n < 3)
        return;
    const double Y = t == 1 ? B.RSY : t == 2 ? B.MSY : B.VSY;
    const double Y2 = t == 1 ? B.RSY2 : t == 2 ? B.MSY2 : B.VSY2;
    const double XY = t == 1 ? B.RSXY : t == 2 ? B.MSXY : B.VSXY;
    const double Sxx = B.SX2 - B.SX * B.SX / n;
    // If all the means are equal the slope is undefined; the negated test stops NaN too.
    if (!(Sxx > 0))
        return;
    // Ordinary least squares. For means 1, 2, 3 and differences 2, 4, 6 the sums are SX 6, SX2 14,
    // Y 12 and XY 28, so Sxx is 2, the slope (28 - 24) / 2 = 2 and the intercept (12 - 12) / 3 =
    // 0.
    const double b = (XY - B.SX * Y / n) / Sxx, a = (Y - B.SX * b) / n;
    const int L = FGeo.BAPlotLeft, W = FGeo.BAPlotWidth, Bt = FGeo.BAPlotBottom, H = FGeo.BAPlotHeight;
    canvas.save();
    canvas.setClipRect(L, Bt - H, W, H);
    canvas.setPen(QPen(C(T.Mono ? T.GraphColor : T.BARegColor), SW));
    const double u1 = B.MinX - FGeo.Shift, u2 = B.MaxX - FGeo.Shift;
    canvas.drawLine(FGeo.XPixel(u1), FGeo.YPixel(a + b * u1), FGeo.XPixel(u2), FGeo.YPixel(a + b * u2));
    const double Syy = Y2 - Y * Y / n, Sxy = XY - B.SX * Y / n;
    // On a nearly perfect fit rounding can push the difference slightly below 0, and the square
    // root would then give NaN. With no scatter at all the band would coincide with the line and
    // is left out.
    const double s2 = std::max(0.0, (Syy - Sxy * Sxy / Sxx) / (n - 2));
    const double s = std::sqrt(s2);
    if (s > 0) {
        const double tq = StudentTQuantile(int(n) - 2, 0.05), xbar = B.SX / n;
        const double xa = FGeo.XOffsetOf(u1), xb = FGeo.XOffsetOf(u2);
        QPolygon lower, upper;
        // The 301 points are spaced evenly across the plot rather than in the means, which keeps
        // the curve even on the page whatever the scale. The minimum stops rounding from carrying
        // the last point past the end of the line.
        for (int i = 0; i <= 300; ++i) {
            const double x = std::min(xa + i * (xb - xa) / 300, xb);
            const double u = FGeo.MeanAt(x), yh = a + b * u;
            // This is the band for the fitted line, not for single differences, so there is no
            // extra 1 under the root. It is narrowest at the average of the means and widens to
            // both sides.
            const double d = tq * s * std::sqrt(1 / n + (u - xbar) * (u - xbar) / Sxx);
            const int px = L + int(std::nearbyint(x));
            lower << QPoint(px, FGeo.YPixel(yh - d));
            upper << QPoint(px, FGeo.YPixel(yh + d));
        }
        canvas.drawPolyline(lower);
        canvas.drawPolyline(upper);
    }
    canvas.restore();
}

void TQELBlandAltman::DrawBA(QPainter& canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale,
    int XOffset, int YOffset, int ShadingOffset)
{
    // FGeo holds bare pointers into the data arrays, which may have changed since the last
    // drawing, so they are fetched anew each time. HeightStep does the same, because the height is
    // worked out before the drawing.
    FGeo.Pairs = EstimationSets.NSets;
    FGeo.Means = BAMeans.data();
    FGeo.Diffs = BADiffs.data();
    FGeo.Shift = BAShift;
    FGeo.MinPositiveMean = BAMinPositiveMean;
    qel::BAPaintOptions O;
    O.XMinorTicks = XMinorTicks;
    O.YMinorTicks = YMinorTicks;
    O.YTitle = qel::BAYAxisTitle(WorkingTemplate, FGeo.S);
    O.PrintBlack = FGeo.S.BAPrinting && QELGraphOutput && QELGraphOutput->PrnBWCheckBox->isChecked();
    if (ShowRegression)
        O.After = [this, PPI](QPainter& c) { DrawRegression(c, Pen(WorkingTemplate.BALineWid, PPI)); };
    const qel::BAPaintResult r = qel::PaintBAPlot(
        canvas, FGeo, O, Wid, Hgt, GWid, GHgt, PPI, PScale, XOffset, YOffset, ShadingOffset, FShadingLayers);
    // What the painter found out is kept for later: the tick band for gestures, the layer count
    // for the output dialog and the separator for CheckFormSize.
    FTickBand = r.TickBand;
    FShadingLayers = r.ShadingLayers;
    FDecimalChar = r.Decimal;
}

void TQELBlandAltman::DrawBAMeanLine(QPainter& canvas)
{
    const double Cm = FGeo.S.BAChosenMean;
    if (!(Cm > 0))
        return;
    canvas.setPen(QPen(C(WorkingTemplate.GraphColor), Pen(WorkingTemplate.LineWid, FScreenPPI)));
    const int x = FGeo.XPixel(Cm);
    canvas.drawLine(x, FGeo.BAPlotBottom, x, FGeo.BAPlotBottom - FGeo.BAPlotHeight);
}

void TQELBlandAltman::UpdateCVMean()
{
    if (FCVMeanImage.isNull())
        return;
    // The stored picture has no mean line. Drawing on a fresh copy each time makes the old line
    // vanish without painting the plot again; QImage copies its pixels only once the painter
    // writes to them.
    QImage image = FCVMeanImage;
    if (FGeo.S.BABackTransform && FGeo.S.BAChosenMean > 0) {
        QPainter p(&image);
        DrawBAMeanLine(p);
    }
    BAImage->Picture = image;
    BAImage->update();
}

void TQELBlandAltman::DisplayBA()
{
    qel::FailurePoint("Bland-Altman plot");
    if (UpdateProgressBar)
        UpdateProgressBar();
    FGeo.S.BAOnScreen = true;
    FGeo.S.BAPrinting = false;
    // Even after a failed drawing the screen flag is cleared and the menu brought up to date.
    struct Back {
        TQELBlandAltman* w;
        ~Back()
        {
            w->FGeo.S.BAOnScreen = false;
            w->UpdateBAPopup();
        }
    } back { this };
    const QImage image = qel::PlotScreenImage(
        BAImage->size(), [this](QPainter& p, int PPI, int GWid) { return GetGraphHeight(p, PPI, 0, GWid); },
        [this](QPainter& p, int Wid, int Hgt, int GWid, int GHgt, int PPI, int X, int Y) {
            DrawBA(p, Wid, Hgt, GWid, GHgt, PPI, 0, X, Y, 4);
        },
        FScreenPPI);
    // Stored before any mean line is added, since UpdateCVMean starts from this picture.
    FCVMeanImage = image;
    // QRect::bottom is top + height - 1, so the extra 1 makes it equal BAPlotBottom: with a bottom
    // of 300 and a height of 200 the frame starts at 100, is 201 high and reports 300.
    FScreenFrame = QRect(QPoint(FGeo.BAPlotLeft, FGeo.BAPlotBottom - FGeo.BAPlotHeight),
        QSize(FGeo.BAPlotWidth, FGeo.BAPlotHeight + 1));
    BAImage->Picture = image;
    BAImage->OutlineColour = C(WorkingTemplate.GraphColor);
    if (FGeo.S.BABackTransform && FGeo.S.BAChosenMean > 0)
        UpdateCVMean();
    BAImage->update();
    if (UpdateProgressBar)
        UpdateProgressBar();
}

const QImage& TQELBlandAltman::Picture() const
{
    return BAImage->Picture;
}

int TQELBlandAltman::PrintBAIDLine(QPainter& canvas)
{
    const QString name = GraphFileName();
    return qel::PrintIDBlock(
        canvas, 1, qel::ProgramNow(), [&](const QString& stamp) { return qel::BAPlotIDLine(name, stamp); });
}

void TQELBlandAltman::PrintBAPlot(int ShadingOffset)
{
    const qel::PlotPrintChoices choice = qel::CurrentPlotPrintChoices();
    // Printing works out its layout in the same FGeo that gestures and the mean line use on
    // screen. It is saved before the print flags are set, and restore brings it back when the
    // method ends, also after a failed job.
    SaveLayout();
    struct Restore {
        TQELBlandAltman* w;
        ~Restore() { w->RestoreLayout(); }
    } restore { this };
    SetPassFlags(false, true);
    const qel::ScopedBlackPrinting blackAndWhite(WorkingTemplate,
        { &TGraphTemplate::GraphColor, &TGraphTemplate::TitleColor, &TGraphTemplate::LabelColor,
            &TGraphTemplate::IDColor, &TGraphTemplate::BARegColor, &TGraphTemplate::BADataColor },
        choice.Black);
    const qel::GraphPrintPage page = qel::CurrentGraphPrintPage(choice.Size);
    const qel::GraphPrintScale& scale = page.Scale;
    ShadingOffset = page.Shading(ShadingOffset, choice.Standardize);
    qel::RunPrintJob(QStringLiteral("Bland-Altman Plot"), 1, [&](QPainter& canvas, int) {
        page.MapCanvas(canvas);
        // The height is needed before the plot can be placed on the page. PrintBAIDLine, called
        // among the arguments below, also prints the identification line, so it must run once per
        // page.
        const int GHgt = GetGraphHeight(canvas, scale.PPI, scale.PScale, scale.GWid);
        const QPoint at
            = page.GraphOffset(GHgt, PrintBAIDLine(canvas), choice.Horizontally, choice.Vertically);
        DrawBA(
            canvas, page.W, page.H, scale.GWid, GHgt, scale.PPI, scale.PScale, at.x(), at.y(), ShadingOffset);
        if (FGeo.S.BABackTransform && FGeo.S.BAChosenMean > 0)
            DrawBAMeanLine(canvas);
    });
}

// Supplies the steps through which the shared output code measures, draws, saves and restores this
// plot; they have to be set before any output is asked for.
void TQELBlandAltman::MakeDrawingSteps()
{
    PassFlagsStep = [this](bool, bool OutputFontScaling) {
        FGeo.S.BAOnScreen = false;
        FGeo.S.BAPrinting = OutputFontScaling;
    };
    HeightStep = [this](QPainter& canvas, int PPI, int PScale, int GWid) {
        FGeo.Pairs = EstimationSets.NSets;
        FGeo.Means = BAMeans.data();
        FGeo.Diffs = BADiffs.data();
        FGeo.Shift = BAShift;
        FGeo.MinPositiveMean = BAMinPositiveMean;
        return qel::BAPlotHeight(canvas, FGeo, PPI, PScale, GWid);
    };
    DrawStep = [this](QPainter& canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale,
                   int XOffset, int YOffset, int ShadingOffset) {
        DrawBA(canvas, Wid, Hgt, GWid, GHgt, PPI, PScale, XOffset, YOffset, ShadingOffset);
        if (FGeo.S.BABackTransform && FGeo.S.BAChosenMean > 0)
            DrawBAMeanLine(canvas);
    };
    SaveStep = [this] {
        FKept = FGeo.SaveLayout();
        // DrawBA overwrites the tick band as well as the layout, so the two are kept together;
        // otherwise gestures after an export would be judged by the measures of the exported
        // picture.
        FKeptTickBand = FTickBand;
    };
    RestoreStep = [this] {
        FGeo.RestoreLayout(FKept);
        FTickBand = FKeptTickBand;
        // Clears the flag that PassFlagsStep may have set for output, so that later drawings are
        // not treated as print.
        FGeo.S.BAPrinting = false;
    };
    FileNameStep = [this] { return FGrid ? FGrid->FileName : QString(); };
}
