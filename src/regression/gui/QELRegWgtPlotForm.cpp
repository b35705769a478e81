/*
 * Draws the X and Y weighting functions against the mean as variance, SD or CV curves, on screen,
 * on paper and for bitmap or metafile output. Controls, label drags and mouse strokes change the
 * shared WgtPlot options or label positions; DisplayRWP then rebuilds the picture through DrawRWP,
 * which copies the options, lays out FGeo and draws axes, curves and labels. FTag is zero while
 * code sets the controls, so their handlers leave the options alone. Guarded snapshots the state
 * after a handler succeeds and returns to it after a failure. Printing shares FGeo and the label
 * positions with the screen, so it saves and restores them around the job.
 */
#include "regression/gui/QELRegWgtPlotForm.h"

#include "datafiles/FileState.h"
#include "datafiles/gui/DataWindowHost.h"
#include "estimation/EstimationData.h"
#include "estimation/QELEstSummaryText.h"
#include "graph/GraphDocuments.h"
#include "graph/gui/GraphPainter.h"
#include "graphdialogs/GraphOutputKinds.h"
#include "graphdialogs/gui/BlackPrinting.h"
#include "graphdialogs/gui/PlotPicture.h"
#include "graphdialogs/gui/PlotWindowFrame.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/AxisLayout.h"
#include "numeric/CheckedMath.h"
#include "numeric/StrokeRecogniser.h"
#include "numeric/gui/FontsGui.h"
#include "numeric/gui/LabelMarkupDraw.h"
#include "platform/FailurePoints.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramClock.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/MessageService.h"
#include "regression/RegWeights.h"
#include "regression/RegressionPlotLayout.h"
#include "settings/GraphTemplateStorage.h"
#include "settings/ProcGlobals.h"
#include "summaries/gui/QELPrinting.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QPointer>

#include <cmath>
#include <vector>

// 1 plots the variance, 2 the SD and 3 the CV; the CV maximum and the log SD choice depend on this
// number.
int WgtPlotGraphType = 1;
// Position in the template box. It is the loaded default's index plus one, so a default of -1
// gives 0.
int WgtPlotTemplateIndex = 0;
// The decimal sign of the latest drawing. CheckFormSize compares it with the system's to see
// whether the picture is out of date.
QChar WgtPlotDecimalChar = QLatin1Char('.');
TColor WgtPlotColorX = 0, WgtPlotColorY = 0;
QString WgtPlotTitleText;
// Label positions in axis values, not pixels, so they hold when the plot changes size. A negative
// y marks a label that the next drawing must place. Entries 2 and 5 are the ones cleared when the
// CV maximum changes.
std::array<QPointF, 6> WgtPlotLabelPos;
QPointer<TQELRegWgtPlot> QELRegWgtPlot;
// The three hooks may be left empty; the code tests each before calling it and uses an empty
// string instead.
std::function<QString()> TQELRegWgtPlot::DataFileName;
std::function<QString()> TQELRegWgtPlot::DataType;
std::function<QString()> TQELRegWgtPlot::ProgramFolder;

namespace {

// Widths count in 1/288 inch and the division drops the remainder: 6 at 96 ppi gives 2 pixels,
// while 2 gives 0 and is raised to 1 so that the line has a width of its own.
int AxisPen(int lineWid, int ppi)
{
    return std::max(1, lineWid * ppi / 288);
}

// Turns points of 1/72 inch into the nearest pixel: 5 points at 96 ppi is 6.67, so 7.
int Points(int points, int ppi)
{
    return int(std::nearbyint(double(points) * ppi / 72));
}

QColor C(TColor c)
{
    return qel::ToQColor(c);
}

// The plot's options, template and label positions as a handler found them.
struct WgtPlotSnapshot {
    // The member initialisers read the globals, so constructing the struct is what takes the
    // snapshot.
    bool ShowX = WgtPlotShowX, ShowY = WgtPlotShowY, LinearMean = WgtPlotLinearMean,
         LinearSD = WgtPlotLinearSD, ZeroOrigin = WgtPlotZeroOrigin, MinorTicks = WgtPlotMinorTicks,
         Labels = WgtPlotLabels, Title = WgtPlotTitle;
    int CVMax = WgtPlotCVMax, GraphType = WgtPlotGraphType, TemplateIndex = WgtPlotTemplateIndex;
    TColor ColorX = WgtPlotColorX, ColorY = WgtPlotColorY;
    QString TitleText = WgtPlotTitleText;
    std::array<QPointF, 6> LabelPos = WgtPlotLabelPos;
    // The whole template is copied because choosing another one overwrites WorkingTemplate in
    // place. Its name goes with it, since TempBoxChange compares names to detect a change.
    TGraphTemplate Template = WorkingTemplate;
    QString TemplateName = CurrentTemplateName;

    // Puts back the globals alone. The controls need ControlSnapshot::Restore, and the picture
    // needs a redraw after both.
    void Restore() const
    {
        WgtPlotShowX = ShowX, WgtPlotShowY = ShowY, WgtPlotLinearMean = LinearMean;
        WgtPlotLinearSD = LinearSD, WgtPlotZeroOrigin = ZeroOrigin, WgtPlotMinorTicks = MinorTicks;
        WgtPlotLabels = Labels, WgtPlotTitle = Title;
        WgtPlotCVMax = CVMax, WgtPlotGraphType = GraphType, WgtPlotTemplateIndex = TemplateIndex;
        WgtPlotColorX = ColorX, WgtPlotColorY = ColorY;
        WgtPlotTitleText = TitleText;
        WgtPlotLabelPos = LabelPos;
        WorkingTemplate = Template;
        CurrentTemplateName = TemplateName;
    }
};

// The checked, enabled and chosen states of the window's option controls.
struct ControlSnapshot {
    // The pointers are borrowed from the window, so a snapshot must not be used after the controls
    // are gone.
    struct Button {
        QAbstractButton* b;
        bool checked, enabled;
    };
    struct Combo {
        QComboBox* c;
        int index;
        bool enabled;
    };
    std::vector<Button> buttons;
    std::vector<Combo> combos;
    std::vector<std::pair<QLabel*, bool>> labels;

    // Searches all levels below the window. Plain push buttons are not checkable and are left out,
    // so their enabled state is not kept.
    explicit ControlSnapshot(const QWidget* window)
    {
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (b->isCheckable())
                buttons.push_back({ b, b->isChecked(), b->isEnabled() });
        for (QComboBox* c : window->findChildren<QComboBox*>())
            combos.push_back({ c, c->currentIndex(), c->isEnabled() });
        for (QLabel* l : window->findChildren<QLabel*>())
            labels.emplace_back(l, l->isEnabled());
    }
    void Restore() const
    {
        for (const Button& s : buttons) {
            // Without the blocker, setChecked would run the option handlers, which redraw and take
            // a new snapshot in the middle of the restore.
            const QSignalBlocker quiet(s.b);
            // The order within a radio group does not matter: Qt ignores unchecking the group's
            // checked button, and checking another one unchecks it. The toggled(false) this may
            // send is ignored by the handler.
            s.b->setChecked(s.checked);
            s.b->setEnabled(s.enabled);
        }
        for (const Combo& s : combos) {
            const QSignalBlocker quiet(s.c);
            // Restores the index only, so the list must still hold the same entries in the same
            // order.
            s.c->setCurrentIndex(s.index);
            s.c->setEnabled(s.enabled);
        }
        for (const auto& [l, enabled] : labels)
            l->setEnabled(enabled);
    }
};

} // namespace

// The options, controls and picture of the last drawing that succeeded.
struct TQELRegWgtPlot::GoodState {
    // Filled from the globals by its own initialisers when the constructor runs, at the same
    // moment as the controls are read.
    WgtPlotSnapshot options;
    ControlSnapshot controls;
    // Shown when even the redraw with the restored options fails.
    QImage picture;
    explicit GoodState(const TQELRegWgtPlot* w, const QImage& p)
        : controls(w)
        , picture(p)
    {
    }
};

// Call this only when options, controls and picture agree. The QImage copy shares its pixels until
// one side is painted on, so a later highlight on the shown picture does not reach the kept one.
void TQELRegWgtPlot::KeepGoodState()
{
    FGood = std::make_unique<GoodState>(this, RWImage->Picture);
}

// Runs an option handler and ends its exceptions here, so that they do not travel on through Qt's
// signal delivery. A handler that returns early counts as a success, and a snapshot is taken then
// too.
void TQELRegWgtPlot::Guarded(const std::function<void()>& handler)
{
    // Back to the settings and picture of the last drawing that succeeded.
    const auto restore = [this] {
        if (!FGood)
            return;
        // Options and controls both go back before the redraw, because DrawRWP reads the globals
        // and also asks YonTopCheckBox directly for the drawing order.
        FGood->options.Restore();
        FGood->controls.Restore();
        try {
            // Drawing again is preferred to showing the kept image: the window may have a new
            // size, and FGeo and the label handles must match what is shown.
            DisplayRWP();
        } catch (const std::exception&) {
            // The failure being handled is reported already; the last good picture shows.
            RWImage->Picture = StoreImage = FGood->picture;
            RWImage->update();
        }
    };
    try {
        handler();
        KeepGoodState();
    } catch (const EMathError&) {
        // A function evaluated where it overflows.
        restore();
        setEnabled(true);
        qel::ShowMessage(qel::MessageIcon::Error,
            QStringLiteral(
                "A numerical error occurred.  Contact the program author if the problem persists."),
            QMessageBox::Ok, this, qel::CurrentDataWindowHost().BeepOnError());
    } catch (...) {
        qel::ReportCommandFailure(this, windowTitle(), restore);
    }
}

TGraphTemplate& TQELRegWgtPlot::TemplateRef()
{
    return WorkingTemplate;
}

// The controls must exist before FormCreate fills them. Nothing is drawn yet; the first picture
// comes with OpenWith.
TQELRegWgtPlot::TQELRegWgtPlot(QWidget* owner)
    : QDialog(owner)
{
    QELRegWgtPlot = this;
    MakeDrawingSteps();
    BuildControls();
    FormCreate();
}

// Defined in this file because FGood needs the complete GoodState type to be destroyed.
TQELRegWgtPlot::~TQELRegWgtPlot()
{
    // The registered routines hold this window's pointer, so they must go before the window does.
    qel::UnregisterGraphOutput(12);
    // A newer window may have taken the pointer over; then it is left alone.
    if (QELRegWgtPlot == this)
        QELRegWgtPlot = nullptr;
}

// Creates the controls and connects them. Initial states are set before the connections are made,
// so they run no handler.
void TQELRegWgtPlot::BuildControls()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    RWImage = new TQELQPImage(this);
    RWImage->setMinimumSize(200, 200);
    layout->addWidget(RWImage, 1);
    // The handles are children of the image, so their geometry is in the image's own coordinates,
    // the same ones LRect uses during a drag.
    RWLabelX = new TQELQPHandle(RWImage);
    RWLabelY = new TQELQPHandle(RWImage);
    auto* panel = new QWidget(this);
    panel->setFixedWidth(192);
    auto* pl = new QVBoxLayout(panel);
    QFont bold(QStringLiteral("Arial"), 10);
    bold.setBold(true);
    auto* types = new QGroupBox(QStringLiteral(" Graph Type "), panel);
    auto* tl = new QVBoxLayout(types);
    YCheckBox = new QCheckBox(QStringLiteral("&Y-Variance Function"));
    XCheckBox = new QCheckBox(QStringLiteral("X-V&ariance Function"));
    YonTopCheckBox = new QCheckBox(QStringLiteral("Y-Fu&nction on Top"));
    VarRadioButton = new QRadioButton(QStringLiteral("&Variance"));
    SDRadioButton = new QRadioButton(QStringLiteral("&SD"));
    CVRadioButton = new QRadioButton(QStringLiteral("CV (&%)"));
    CVmaxLabel = new QLabel(QStringLiteral("CV ma&x:"));
    CVmaxComboBox = new QComboBox;
    for (int v : qel::WgtPlotCVList)
        CVmaxComboBox->addItem(QString::number(v));
    CVmaxComboBox->setMaxVisibleItems(12);
    CVmaxLabel->setBuddy(CVmaxComboBox);
    for (QWidget* w : std::initializer_list<QWidget*> {
             YCheckBox, XCheckBox, YonTopCheckBox, VarRadioButton, SDRadioButton, CVRadioButton })
        tl->addWidget(w);
    auto* cvRow = new QHBoxLayout;
    cvRow->addWidget(CVmaxLabel);
    cvRow->addWidget(CVmaxComboBox);
    tl->addLayout(cvRow);
    pl->addWidget(types);
    auto* design = new QGroupBox(QStringLiteral(" Design Options "), panel);
    auto* dl = new QVBoxLayout(design);
    LogMeanCheckBox = new QCheckBox(QStringLiteral("&Log Mean"));
    LogSDCheckBox = new QCheckBox(QStringLiteral("Log S&D, Variance"));
    ZeroOriginCheckBox = new QCheckBox(QStringLiteral("&Zero Origin"));
    MinorTicksCheckBox = new QCheckBox(QStringLiteral("Minor Tic&ks"));
    LabelsCheckBox = new QCheckBox(QStringLiteral("Function La&bels"));
    TitleCheckBox = new QCheckBox(QStringLiteral("Graph &Title"));
    for (QWidget* w : std::initializer_list<QWidget*> { LogMeanCheckBox, LogSDCheckBox, ZeroOriginCheckBox,
             MinorTicksCheckBox, LabelsCheckBox, TitleCheckBox })
        dl->addWidget(w);
    pl->addWidget(design);
    auto* tempLabel = new QLabel(QStringLiteral("Te&mplates:"));
    TempBox = new QComboBox;
    TempBox->setMaxVisibleItems(15);
    tempLabel->setBuddy(TempBox);
    pl->addWidget(tempLabel);
    pl->addWidget(TempBox);
    pl->addSpacing(16);
    OutputButton = new QPushButton(QStringLiteral("O&utput Options"));
    CancelButton = new QPushButton(QStringLiteral("&Close"));
    HelpButton = new QPushButton(QStringLiteral("&Help"));
    for (QPushButton* b : { OutputButton, CancelButton, HelpButton })
        b->setAutoDefault(false);
    pl->addWidget(OutputButton);
    auto* closeRow = new QHBoxLayout;
    closeRow->addWidget(CancelButton);
    closeRow->addWidget(HelpButton);
    pl->addLayout(closeRow);
    // The controls keep their spacing and stand in the middle of a taller panel.
    pl->insertStretch(0, 1);
    pl->addStretch(1);
    // Has to follow the building of the layouts: widgets created without a parent become the
    // panel's children only when their layout joins it.
    for (QWidget* w : panel->findChildren<QWidget*>())
        w->setFont(bold);
    layout->addWidget(panel);
    // These wait for a later step: OpenWith enables the first four when both functions are shown,
    // and choosing the CV graph enables the maximum.
    for (QWidget* w : std::initializer_list<QWidget*> {
             YCheckBox, XCheckBox, YonTopCheckBox, LabelsCheckBox, CVmaxLabel, CVmaxComboBox })
        w->setEnabled(false);
    MinorTicksCheckBox->setChecked(true);
    TitleCheckBox->setChecked(true);
    for (auto [w, context] : std::initializer_list<std::pair<QWidget*, int>> { { YCheckBox, 3710 },
             { XCheckBox, 3712 }, { YonTopCheckBox, 3714 }, { VarRadioButton, 454 }, { SDRadioButton, 456 },
             { CVRadioButton, 458 }, { CVmaxComboBox, 524 }, { LogMeanCheckBox, 3716 },
             { LogSDCheckBox, 3718 }, { ZeroOriginCheckBox, 3720 }, { MinorTicksCheckBox, 3722 },
             { LabelsCheckBox, 3724 }, { TitleCheckBox, 3726 }, { TempBox, 460 }, { OutputButton, 470 },
             { CancelButton, 3728 }, { HelpButton, 3730 } })
        qel::SetHelpContext(w, context);

    // The two function boxes and YonTopCheckBox use clicked, which setChecked does not send, so
    // code can set them without a redraw. The other boxes use toggled, because FormGesture works
    // them through setChecked and relies on the handler running.
    connect(XCheckBox, &QCheckBox::clicked, this, [this] { Guarded([this] { XCheckBoxClick(true); }); });
    connect(YCheckBox, &QCheckBox::clicked, this, [this] { Guarded([this] { XCheckBoxClick(false); }); });
    // No option needs changing here: DrawRWP reads this box itself, so a bare redraw is enough.
    connect(YonTopCheckBox, &QCheckBox::clicked, this, [this] { Guarded([this] { Repaint({}); }); });
    connect(
        LogMeanCheckBox, &QCheckBox::toggled, this, [this] { Guarded([this] { LogMeanCheckBoxClick(); }); });
    connect(LogSDCheckBox, &QCheckBox::toggled, this, [this] { Guarded([this] { LogSDCheckBoxClick(); }); });
    connect(ZeroOriginCheckBox, &QCheckBox::toggled, this,
        [this] { Guarded([this] { ZeroOriginCheckBoxClick(); }); });
    connect(MinorTicksCheckBox, &QCheckBox::toggled, this, [this] {
        Guarded([this] { Repaint([this] { WgtPlotMinorTicks = MinorTicksCheckBox->isChecked(); }); });
    });
    connect(LabelsCheckBox, &QCheckBox::toggled, this,
        [this] { Guarded([this] { Repaint([this] { WgtPlotLabels = LabelsCheckBox->isChecked(); }); }); });
    connect(TitleCheckBox, &QCheckBox::toggled, this,
        [this] { Guarded([this] { Repaint([this] { WgtPlotTitle = TitleCheckBox->isChecked(); }); }); });
    // A new choice sends toggled twice, off from the old button and on from the new one. Acting on
    // the second alone gives one redraw, and by then the group is settled.
    for (QRadioButton* r : { VarRadioButton, SDRadioButton, CVRadioButton })
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                Guarded([this] { VarRadioButtonClick(); });
        });
    // Also sent when a stroke beside the Y axis sets the index from code, which is how FormGesture
    // changes the maximum.
    connect(CVmaxComboBox, &QComboBox::currentIndexChanged, this,
        [this] { Guarded([this] { CVmaxComboBoxChange(); }); });
    connect(TempBox, &QComboBox::currentIndexChanged, this, [this] { Guarded([this] { TempBoxChange(); }); });
    connect(OutputButton, &QPushButton::clicked, this, &TQELRegWgtPlot::OutputButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(3700, this); });
    // Here and below, 1 stands for the X function and 2 for the Y function.
    RWLabelX->Pressed = [this](QMouseEvent* e) { LabelMouseDown(1, e); };
    RWLabelY->Pressed = [this](QMouseEvent* e) { LabelMouseDown(2, e); };
    RWLabelX->Moved = RWLabelY->Moved = [this](QMouseEvent* e) { LabelMouseMove(e); };
    RWLabelX->Released = [this](QMouseEvent* e) { LabelMouseUp(1, e); };
    RWLabelY->Released = [this](QMouseEvent* e) { LabelMouseUp(2, e); };
    RWImage->Pressed = [this](QMouseEvent* e) { ImageMouseDown(e); };
    RWImage->Moved = [this](QMouseEvent* e) { ImageMouseMove(e); };
    RWImage->Released = [this](QMouseEvent* e) { ImageMouseUp(e); };
    resize(620, 512);
}

// Sets the starting state while FTag is zero, loads the templates and registers the output
// routines. It draws nothing, so the size and position can change freely.
void TQELRegWgtPlot::FormCreate()
{
    FTag = 0;
    FDesignHgt = height();
    VarRadioButton->setChecked(true);
    VarRadioButton->setFocus();
    // Must agree with the radio button checked above, whose handler returned early because FTag is
    // zero.
    WgtPlotGraphType = 1;
    const int cv = CVmaxComboBox->findText(QString::number(WgtPlotCVMax));
    CVmaxComboBox->setCurrentIndex(cv >= 0 ? cv : 10);
    LStartDrag = LDrag = false;
    int def = -1;
    // With no folder, the template files are not read and def stays -1.
    const QString folder = ProgramFolder ? ProgramFolder() : QString();
    if (!folder.isEmpty())
        LoadGraphTemplates(folder, FTemplateNames, FTemplateTexts, def, WorkingTemplate);
    // Adding one moves -1 to the box's first entry; a default of 2 selects entry 3.
    // FillTemplateBox returns the index that is kept.
    WgtPlotTemplateIndex = def + 1;
    WgtPlotTemplateIndex = qel::FillTemplateBox(TempBox, FTemplateNames, WgtPlotTemplateIndex);
    // Records the shown template as current, so TempBoxChange does not reload it.
    CurrentTemplateName = TempBox->currentText();
    WgtPlotColorX = WorkingTemplate.Colors[0];
    WgtPlotColorY = WorkingTemplate.Colors[1];
    // S takes the system's sign, P a point and anything else a comma. DrawRWP works the sign out
    // again for each drawing.
    WgtPlotDecimalChar = WorkingTemplate.DecSep == QStringLiteral("S") ? qel::DecimalSeparator()
        : WorkingTemplate.DecSep == QStringLiteral("P")                ? QLatin1Char('.')
                                                                       : QLatin1Char(',');
    // The two resets go together: one hides the handles, the other marks the positions as not yet
    // placed.
    ResetLabels();
    ResetLabelParams();
    CheckFormSize();
    FormCentre();
    qel::InstallContextHelp(this, 452);
    qel::GraphOutputRoutines routines;
    // These closures capture the window; the destructor unregisters them under the same number,
    // 12.
    routines.Print = [this](int s) { PrintRegWgts(s); };
    routines.Bitmap = [this](int w, int h, int m, int s, bool c, const QString& f) {
        qel::CustomBitmap(*this, w, h, m, s, c, f);
    };
    routines.Metafile = [this](int w, int h, int m, int s, bool c, const QString& f) {
        qel::CustomEMF(*this, w, h, m, s, c, f);
    };
    qel::RegisterGraphOutput(12, std::move(routines));
}

// Brings the controls in line with the options and draws the first picture. The caller must
// already have set which functions to show and the linear or log choices.
void TQELRegWgtPlot::OpenWith(bool zeroOriginOffered)
{
    FTag = 0;
    setWindowTitle(QStringLiteral("Weighting function plots"));
    const bool both = WgtPlotShowX && WgtPlotShowY;
    YCheckBox->setChecked(WgtPlotShowY);
    XCheckBox->setChecked(WgtPlotShowX);
    // With one function there is nothing to switch to, so both boxes are locked, and neither
    // labels nor a drawing order are offered.
    YCheckBox->setEnabled(both);
    XCheckBox->setEnabled(both);
    LabelsCheckBox->setEnabled(both);
    LabelsCheckBox->setChecked(both);
    WgtPlotTitleText = both ? QStringLiteral("X and Y Variance (Weighting) Functions")
        : WgtPlotShowX      ? QStringLiteral("X Variance (Weighting) Function")
                            : QStringLiteral("Y Variance (Weighting) Function");
    YonTopCheckBox->setEnabled(both);
    YonTopCheckBox->setChecked(both);
    LogMeanCheckBox->setChecked(!WgtPlotLinearMean);
    LogSDCheckBox->setChecked(!WgtPlotLinearSD);
    // The tag remembers whether a zero origin was offered at all, so LogMeanCheckBoxClick can
    // enable the box again when the mean returns to a linear scale.
    ZeroOriginCheckBox->setProperty("tag", zeroOriginOffered ? 1 : 0);
    // A logarithmic axis cannot start at zero, so the choice needs a linear mean as well.
    ZeroOriginCheckBox->setEnabled(zeroOriginOffered && WgtPlotLinearMean);
    ZeroOriginCheckBox->setChecked(WgtPlotZeroOrigin);
    WgtPlotMinorTicks = true;
    WgtPlotTitle = true;
    // Not guarded: a failure of the first drawing goes to the caller, and FTag stays zero.
    DisplayRWP();
    // From here on the handlers act on changes. Setting this earlier would make each setChecked
    // above redraw the plot.
    FTag = 1;
    KeepGoodState();
}

// Fits the window to fixed fractions of the screen: 1920 by 1080 gives 1878 by 933. Only the width
// is compared, so a height changed on its own does not bring the window back.
void TQELRegWgtPlot::CheckFormSize()
{
    const QRect s = qel::ScreenRectOf(this);
    const int w = s.width() * 626 / 640, h = s.height() * 415 / 480;
    if (width() != w) {
        setGeometry(s.left() + (s.width() - w) / 2, s.top() + (s.height() - h) / 2, w, h);
        if (FTag > 0)
            DisplayRWP();
        FormCentre();
        // The output dialog is centred on the same screen, so it stays with the plot.
        if (QELGraphOutput) {
            const QRect d = QELGraphOutput->frameGeometry();
            QELGraphOutput->move(
                s.left() + (s.width() - d.width()) / 2, s.top() + (s.height() - d.height()) / 2);
        }
        return;
    }
    // The size is right, but a template that follows the system's decimal sign needs new tick
    // labels if that sign has changed since the last drawing.
    if (FTag > 0 && WorkingTemplate.DecSep == QStringLiteral("S")
        && qel::DecimalSeparator() != WgtPlotDecimalChar)
        DisplayRWP();
}

void TQELRegWgtPlot::FormCentre()
{
    const QRect s = qel::ScreenRectOf(this);
    move(s.left() + (s.width() - width()) / 2, s.top() + (s.height() - height()) / 2);
}

void TQELRegWgtPlot::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Resizing before the first picture must not draw, since the options may not be set up yet.
    if (FTag > 0)
        Guarded([this] { DisplayRWP(); });
}

// Only hides the handles; DisplayRWP shows them again if the labels are drawn.
void TQELRegWgtPlot::ResetLabels()
{
    for (TQELQPHandle* l : { RWLabelX, RWLabelY }) {
        l->setGeometry(0, 0, 1, 1);
        l->hide();
    }
}

// The y alone carries the mark, so x may keep its old value until DrawFunction places the label
// anew.
void TQELRegWgtPlot::ResetLabelParams()
{
    for (QPointF& p : WgtPlotLabelPos)
        p.setY(-1.0);
}

// The common path for simple options. The change runs only when FTag is nonzero, so setting a box
// from code leaves its option untouched.
void TQELRegWgtPlot::Repaint(const std::function<void()>& change)
{
    if (FTag == 0)
        return;
    if (change)
        change();
    DisplayRWP();
}

void TQELRegWgtPlot::XCheckBoxClick(bool x)
{
    if (FTag == 0)
        return;
    // FTag is zero while the boxes are adjusted and then gets its old value back, which may be 1
    // or a graph type.
    const int tag = FTag;
    FTag = 0;
    QCheckBox* clicked = x ? XCheckBox : YCheckBox;
    QCheckBox* other = x ? YCheckBox : XCheckBox;
    // At least one function stays shown: clearing X while Y is off turns Y on.
    if (!clicked->isChecked() && !other->isChecked())
        other->setChecked(true);
    WgtPlotShowX = XCheckBox->isChecked();
    WgtPlotShowY = YCheckBox->isChecked();
    const bool both = WgtPlotShowX && WgtPlotShowY;
    WgtPlotTitleText = both ? QStringLiteral("X and Y Variance (Weighting) Functions")
        : WgtPlotShowX      ? QStringLiteral("X Variance (Weighting) Function")
                            : QStringLiteral("Y Variance (Weighting) Function");
    YonTopCheckBox->setEnabled(both);
    LabelsCheckBox->setEnabled(both);
    FTag = tag;
    DisplayRWP();
}

// Label positions are values on the old scale and could fall in a poor place on the new one, so
// all six are placed afresh.
void TQELRegWgtPlot::LogMeanCheckBoxClick()
{
    Repaint([this] {
        WgtPlotLinearMean = !LogMeanCheckBox->isChecked();
        // Needs both conditions: a linear mean now, and the offer recorded by OpenWith.
        ZeroOriginCheckBox->setEnabled(WgtPlotLinearMean && ZeroOriginCheckBox->property("tag").toInt() == 1);
        ResetLabelParams();
    });
}

void TQELRegWgtPlot::LogSDCheckBoxClick()
{
    Repaint([this] {
        WgtPlotLinearSD = !LogSDCheckBox->isChecked();
        ResetLabelParams();
    });
}

void TQELRegWgtPlot::ZeroOriginCheckBoxClick()
{
    Repaint([this] {
        WgtPlotZeroOrigin = ZeroOriginCheckBox->isChecked();
        ResetLabelParams();
    });
}

// Finds which button is newly checked against the current graph type. If the type is unchanged it
// returns without a redraw.
void TQELRegWgtPlot::VarRadioButtonClick()
{
    if (FTag == 0)
        return;
    int type = WgtPlotGraphType;
    if (VarRadioButton->isChecked() && type != 1)
        type = 1;
    else if (SDRadioButton->isChecked() && type != 2)
        type = 2;
    else if (CVRadioButton->isChecked() && type != 3)
        type = 3;
    else
        return;
    WgtPlotGraphType = type;
    CVmaxLabel->setEnabled(type == 3);
    CVmaxComboBox->setEnabled(type == 3);
    // The log SD choice has no effect on the CV graph, so its box is locked there.
    LogSDCheckBox->setEnabled(type != 3);
    // Leaves FTag at the new type, from 1 to 3 and so nonzero, whether the redraw ends normally or
    // throws.
    const auto tagBack = qScopeGuard([this, type] { FTag = type; });
    qel::RunWithWindowBusy(this, [this] {
        ResetLabels();
        DisplayRWP();
    });
}

void TQELRegWgtPlot::CVmaxComboBoxChange()
{
    if (FTag == 0)
        return;
    const int value = CVmaxComboBox->currentText().toInt();
    // Choosing the maximum already shown would only repeat the same drawing.
    if (value == WgtPlotCVMax)
        return;
    // The list is chosen from again once the new maximum is drawn, also when a gesture chose it.
    const auto listBack = qScopeGuard([this] {
        CVmaxComboBox->setEnabled(true);
        CVmaxComboBox->setFocus();
    });
    qel::RunWithWindowBusy(this, [this, value] {
        CVmaxComboBox->setEnabled(false);
        ResetLabels();
        WgtPlotCVMax = value;
        // Only the two positions tied to the CV maximum are dropped; those for the other graph
        // types stay where they were put.
        WgtPlotLabelPos[2].setY(-1.0);
        WgtPlotLabelPos[5].setY(-1.0);
        DisplayRWP();
    });
}

// Compares names, not indexes, so choosing the current template again does nothing.
void TQELRegWgtPlot::TempBoxChange()
{
    if (FTag == 0 || TempBox->currentText() == CurrentTemplateName)
        return;
    qel::RunWithWindowBusy(this, [this] {
        WgtPlotTemplateIndex = TempBox->currentIndex();
        CurrentTemplateName = TempBox->currentText();
        ChooseGraphTemplate(WgtPlotTemplateIndex, FTemplateTexts, WorkingTemplate);
        // The function colours live outside the template, so they must be taken from it again
        // after each change.
        WgtPlotColorX = WorkingTemplate.Colors[0];
        WgtPlotColorY = WorkingTemplate.Colors[1];
        DisplayRWP();
    });
}

void TQELRegWgtPlot::OutputButtonClick()
{
    FormCentre();
    // 12 is the number under which FormCreate registered the output routines.
    qel::RunPlotOutputDialog(this, QStringLiteral(" Output regression weighting function plot"), 12, false);
}

// Copies the globals into the structures used for the layout. It must run before measuring and
// before drawing, or the plot would show earlier options, parameters or ranges.
void TQELRegWgtPlot::SyncOptions()
{
    FOptions.ShowX = WgtPlotShowX;
    FOptions.ShowY = WgtPlotShowY;
    FOptions.LinearMean = WgtPlotLinearMean;
    FOptions.LinearSD = WgtPlotLinearSD;
    FOptions.ZeroOrigin = WgtPlotZeroOrigin;
    FOptions.MinorTicks = WgtPlotMinorTicks;
    FOptions.Labels = WgtPlotLabels;
    FOptions.Title = WgtPlotTitle;
    FOptions.GraphType = WgtPlotGraphType;
    FOptions.CVMax = WgtPlotCVMax;
    FOptions.XConstCV = WgtPlotXConstCV;
    FOptions.YConstCV = WgtPlotYConstCV;
    FOptions.TitleText = WgtPlotTitleText;
    FData.R = RegWeightParams;
    FData.UMin = EstimationSets.UMin;
    FData.UMax = EstimationSets.UMax;
    FData.VMin = VMin;
    FData.VMax = VMax;
}

// Samples one function, places its label if it has no position yet, and draws the curve. Needs the
// layout done and the label font set on the canvas, because the letter is measured with it.
void TQELRegWgtPlot::DrawFunction(QPainter& canvas, int index, int PPI)
{
    const TGraphTemplate& T = WorkingTemplate;
    // FGeo.Curve is filled for one function at a time, so the placing and drawing below must
    // follow this call directly.
    FGeo.GetVFParams(index);
    bool& visible = index == 1 ? FXVisible : FYVisible;
    // No point of the function can be shown; it gets no curve, and its label position stays unset.
    if (FGeo.Curve.NPts == 0) {
        visible = false;
        return;
    }
    visible = true;
    // A reference, so a position found here is kept for later drawings and output until something
    // resets it.
    QPointF& pos = LabelPos(index);
    if (pos.y() < 0) {
        const QFontMetrics fm(canvas.font(), canvas.device());
        const QString letter = index == 1 ? QStringLiteral("X") : QStringLiteral("Y");
        double x = 0, y = 0;
        visible = FGeo.PlaceFunctionLabel(index, fm.horizontalAdvance(letter), fm.height(), x, y);
        if (visible) {
            pos = QPointF(x, y);
            // The function drawn first keeps its place; this one moves just clear of its label.
            const int other = 3 - index;
            // The flags are cleared at the start of a drawing, so the other function counts as
            // visible only if it was drawn earlier in this pass. That is why the first label stays
            // and the second gives way.
            if ((other == 1 ? FXVisible : FYVisible) && (other == 1 ? WgtPlotShowX : WgtPlotShowY)) {
                const QRectF box = LabelBox(index, fm);
                const QRectF clear = qel::ClearOfEarlierLabels(
                    box, { LabelBox(other, fm) }, FGeo.PlotBottom - FGeo.PlotHgt - FGeo.LineSpace);
                // Reverses LabelBox: with the axis at 400 and a box bottom at 300, the offset 100
                // is turned back into an axis value. Zero is the floor, so the label cannot go
                // below the axis. Only y changes.
                if (clear != box)
                    pos.setY(FGeo.YValueAt(std::max(0.0, FGeo.PlotBottom - clear.bottom())));
            }
        }
    }
    if (!visible)
        return;
    DrawCurve(canvas, index, AxisPen(T.VFWid, PPI));
    // Puts the axis pen back, since DrawCurve leaves the curve's colour and width on the canvas.
    canvas.setPen(QPen(C(T.GraphColor), AxisPen(T.LineWid, PPI)));
}

void TQELRegWgtPlot::DrawCurve(QPainter& canvas, int index, int width)
{
    const TGraphTemplate& T = WorkingTemplate;
    // A mono template, or one without separate function colours, draws both curves in the graph
    // colour.
    const TColor colour = T.Mono || !T.VFColors ? T.GraphColor : (index == 1 ? WgtPlotColorX : WgtPlotColorY);
    canvas.setPen(QPen(C(colour), width));
    // Each visible run is drawn separately, so a stretch outside the plot is not bridged by a
    // line. A run of one point is drawn as a dot, since a polyline needs two.
    for (const auto& run : FGeo.VisibleRuns())
        if (run.size() > 1)
            canvas.drawPolyline(run.data(), int(run.size()));
        else if (!run.empty())
            canvas.drawPoint(run.front());
}

// The curve of a pressed label stands out: sampled again and drawn over the picture three times as wide.
void TQELRegWgtPlot::HighlightCurve(int index)
{
    // Sampling again is needed because Curve still holds the function that was drawn last.
    FGeo.GetVFParams(index);
    if (FGeo.Curve.NPts == 0)
        return;
    // Painted on the shown picture only. StoreImage keeps the unmarked one, which LabelMouseUp
    // puts back.
    QPainter p(&RWImage->Picture);
    // The factor 3 comes before the division, so less is lost to rounding: a width of 2 at 96 ppi
    // gives 2 pixels.
    DrawCurve(p, index, std::max(1, WorkingTemplate.VFWid * FScreenPPI * 3 / 288));
    p.end();
    RWImage->update();
}

// Turns a label's axis values into its pixel box, with the lower edge at the label's y.
// DrawLabels, the overlap test and the drag handles depend on this one rule.
QRect TQELRegWgtPlot::LabelBox(int index, const QFontMetrics& fm)
{
    const QPointF pos = LabelPos(index);
    double px = 0;
    // Zero or less has no place on a log axis; such a label stands at the left edge of the plot.
    if (pos.x() > 0 || !FGeo.XLog) {
        px = FGeo.XOffsetOf(pos.x());
        if (!std::isfinite(px))
            px = 0;
    }
    // An unset, negative y puts the box on the X axis instead of below it.
    int py = pos.y() > 0 ? int(std::nearbyint(FGeo.YOffsetOf(pos.y()))) : 0;
    if (py < 1)
        py = 0;
    const int W = fm.horizontalAdvance(index == 1 ? QStringLiteral("X") : QStringLiteral("Y")),
              H = fm.height();
    // The width has a tenth to spare: a letter 12 pixels wide gets 13.
    return QRect(FGeo.PlotLeft + int(std::nearbyint(px)), FGeo.PlotBottom - py - H,
        W + int(std::nearbyint(W / 10.0)), H);
}

void TQELRegWgtPlot::DrawLabels(QPainter& canvas, int index)
{
    // On the CV graph a function without a visible curve gets no label. On the other graphs the
    // letter is drawn regardless; DisplayRWP shows the handles by the same rule.
    if (WgtPlotGraphType == 3 && !(index == 1 ? FXVisible : FYVisible))
        return;
    const QString letter = index == 1 ? QStringLiteral("X") : QStringLiteral("Y");
    const QRect r = LabelBox(index, QFontMetrics(canvas.font(), canvas.device()));
    canvas.drawText(r, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, letter);
    // The handle is laid over the drawn letter to catch the mouse. Paper and file output must not
    // move it, hence the flag.
    if (FOnScreen)
        (index == 1 ? RWLabelX : RWLabelY)->setGeometry(r);
}

// The one drawing routine for screen, paper and files. FGeo keeps the layout it used, and label
// drags and strokes are measured against that, so output passes have to put the screen's layout
// back.
void TQELRegWgtPlot::DrawRWP(QPainter& canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale,
    int XOffset, int YOffset, int ShadingOffset)
{
    (void)GHgt;
    (void)ShadingOffset;
    const TGraphTemplate& T = WorkingTemplate;
    // The template's decimal sign while drawing.
    QChar sep = qel::DecimalSeparator();
    // The template's sign wins where it differs from a system point or comma; otherwise the
    // system's sign stays.
    if (sep == QLatin1Char('.') && T.DecSep == QStringLiteral("C"))
        sep = QLatin1Char(',');
    else if (sep == QLatin1Char(',') && T.DecSep == QStringLiteral("P"))
        sep = QLatin1Char('.');
    // In force for the number texts until this function ends, also if the drawing throws.
    const qel::ScopedDecimalSeparator decimal(sep);
    WgtPlotDecimalChar = sep;
    // Comes before LayoutAt, so that the layout is made from the current options and ranges.
    SyncOptions();
    const qel::QtGraphMeasure m(canvas.device(), PPI, PScale, FPrinting);
    canvas.save();
    const bool black = FPrinting && QELGraphOutput && QELGraphOutput->PrnBWCheckBox->isChecked();
    // On screen the whole image is filled; in output only the graph's own area is. Black printing
    // fills nothing, so the paper shows through.
    if (FPrinting) {
        if (!black)
            canvas.fillRect(XOffset, YOffset, GWid, GHgt, C(T.BGColor));
    } else {
        canvas.fillRect(0, 0, Wid, Hgt, C(T.BGColor));
    }
    FGeo.LayoutAt(m, PPI, GWid, XOffset, YOffset);
    const qel::WgtPlotGeometry& g = FGeo;
    const QColor graph = C(T.GraphColor);
    const int majorPx = Points(T.MajorLen, PPI), minorPx = Points(T.MinorLen, PPI);
    canvas.setPen(QPen(graph, AxisPen(T.LineWid, PPI)));
    // Title.
    if (WgtPlotTitle) {
        canvas.setFont(m.Font(qel::GraphFont::Title));
        canvas.setPen(T.Mono ? graph : C(T.TitleColor));
        canvas.drawText(
            QRect(XOffset, YOffset, GWid, g.TitleHeight * 15 / 10), Qt::AlignCenter, WgtPlotTitleText);
        // The title changed the pen, so the axis pen is set again before the lines.
        canvas.setPen(QPen(graph, AxisPen(T.LineWid, PPI)));
    }
    // Axes.
    canvas.drawLine(g.PlotLeft, g.PlotBottom - g.PlotHgt, g.PlotLeft, g.PlotBottom);
    canvas.drawLine(g.PlotLeft, g.PlotBottom, g.PlotLeft + g.PlotWid, g.PlotBottom);
    // Ticks and labels.
    const QFont tick = m.Font(qel::GraphFont::Tick), exp = m.Font(qel::GraphFont::TickExponent);
    canvas.setFont(tick);
    const QFontMetrics tm(tick), em(exp);
    const int w10 = tm.horizontalAdvance(QStringLiteral("10"));
    const int hN = tm.height(), hS = em.height();
    // Offset of the exponent's top from the top of the 10. With a digit height of 20, a leading of
    // 4 and an exponent height of 12, it is 9 + 4 - 12 = 1 pixel, which puts the exponent's lower
    // edge six tenths down the digits.
    const int raise = (hN - m.InternalLeading(qel::GraphFont::Tick)) * 6 / 10
        + m.InternalLeading(qel::GraphFont::Tick) - hS;
    // The labels start one point beyond the major ticks: a length of 5 at 96 ppi gives 8 pixels
    // below the axis.
    const int ylab = g.PlotBottom + (T.MajorLen + 1) * PPI / 72;
    // drawText expects the baseline, so the ascent is added to let callers give the top of the
    // text.
    const auto topText
        = [&](int x, int y, const QString& s) { canvas.drawText(x, y + canvas.fontMetrics().ascent(), s); };
    const int nX = g.XAxis.n;
    const bool gap = g.XGap > 0;
    // With a gap the first tick stands clear of the corner and is drawn; without one it would fall
    // on the Y axis, so counting starts at 1.
    for (int j = gap ? 0 : 1; j <= nX; ++j) {
        // The step is divided first, so ticks are evenly spaced and the remainder is left at the
        // end: 500 pixels in 6 steps gives 83 each and a last tick at 498.
        const int x = gap ? g.PlotLeft + g.XGap + j * (g.XLinWid / nX) : g.PlotLeft + j * (g.PlotWid / nX);
        canvas.drawLine(x, g.PlotBottom, x, g.PlotBottom + majorPx);
        if (g.XPow10) {
            const QString e = QString::number(g.XAxis.e + j);
            const int wE = em.horizontalAdvance(e);
            // The 10 and its exponent are centred on the tick as one piece.
            topText(x - (w10 + wE) / 2, ylab, QStringLiteral("10"));
            canvas.setFont(exp);
            topText(x - (w10 + wE) / 2 + w10, ylab + raise, e);
            canvas.setFont(tick);
        } else {
            const QString s = g.XLabelText(j);
            topText(x - tm.horizontalAdvance(s) / 2, ylab, s);
        }
    }
    const int kX = g.XAxis.k;
    // k is the number of parts in a major interval, so fewer than 2 leaves nothing to mark.
    if (WgtPlotMinorTicks && kX >= 2 && !g.XLog) {
        const int step = gap ? g.XLinWid / nX : g.PlotWid / nX;
        // Starting at -1 fills the gap before the first major tick. With a step of 100, a gap of
        // 30 and 5 parts, that interval gives -50, -30, -10 and 10, and only the 10 is drawn.
        for (int j = gap ? -1 : 0; j <= nX - 1; ++j)
            for (int i = 1; i <= kX - 1; ++i) {
                const int p = j * step + (gap ? g.XGap : 0) + int(std::nearbyint(double(i) * step / kX));
                if (p > 0)
                    canvas.drawLine(g.PlotLeft + p, g.PlotBottom, g.PlotLeft + p, g.PlotBottom + minorPx);
            }
    } else if (WgtPlotMinorTicks && g.XLog) {
        // Pixels per decade. Three decades on 300 pixels give (300 + 100) / log10(10 * 1000) =
        // 100; widening both the length and the ratio by one decade covers the partial one before
        // the first tick.
        const double D = (g.XLinWid + g.XLinWid / nX) / std::log10(10 * g.XMax / g.XMin);
        // The start of that extra decade. With a gap of 30 and a step of 100 it is -70, so the
        // tick for 2 falls at -40 and is dropped, while the tick for 9 falls at 25 and is drawn.
        const int O = g.XGap - g.XLinWid / nX;
        for (int d = 0; d <= nX; ++d)
            for (int i = 2; i <= 9; ++i) {
                const int p = O + int(std::nearbyint((d + std::log10(double(i))) * D));
                if (p > 0 && p <= g.PlotWid)
                    canvas.drawLine(g.PlotLeft + p, g.PlotBottom, g.PlotLeft + p, g.PlotBottom + minorPx);
            }
    }
    // The right edge of the Y labels, three points beyond the major ticks; the texts are set
    // leftwards from it.
    const int xlab = g.PlotLeft - (T.MajorLen + 3) * PPI / 72;
    const int nY = g.YAxis.n;
    // A log axis has its first tick above the corner, at YGap; a linear one starts in the corner,
    // where no tick is drawn.
    for (int j = g.YLog ? 0 : 1; j <= nY; ++j) {
        const int y
            = g.YLog ? g.PlotBottom - g.YGap - j * (g.YLinHgt / nY) : g.PlotBottom - j * (g.PlotHgt / nY);
        canvas.drawLine(g.PlotLeft, y, g.PlotLeft - majorPx, y);
        if (g.YPow10) {
            const QString e = QString::number(g.YAxis.e + j);
            const int wE = em.horizontalAdvance(e);
            topText(xlab - w10 - wE, y - hN / 2 + hS / 8, QStringLiteral("10"));
            canvas.setFont(exp);
            topText(xlab - wE, y - hN / 2 + hS / 8 + raise, e);
            canvas.setFont(tick);
        } else {
            const QString s = g.YLabelText(j);
            topText(xlab - tm.horizontalAdvance(s), y - hN / 2, s);
        }
    }
    const int kY = g.YAxis.k;
    if (WgtPlotMinorTicks && !g.YLog && kY >= 2) {
        const int step = g.PlotHgt / nY;
        for (int j = 0; j <= nY - 1; ++j)
            for (int i = 1; i <= kY - 1; ++i) {
                const int y = g.PlotBottom - j * step - int(std::nearbyint(double(i) * step / kY));
                canvas.drawLine(g.PlotLeft, y, g.PlotLeft - minorPx, y);
            }
    } else if (WgtPlotMinorTicks && g.YLog) {
        // The same reckoning as for the log X axis, upwards from the X axis; the test below keeps
        // the ticks within the plot.
        const double D = (g.YLinHgt + g.YLinHgt / nY) / std::log10(10 * g.YMax / g.YMin);
        const int O = g.YGap - g.YLinHgt / nY;
        for (int d = 0; d <= nY; ++d)
            for (int i = 2; i <= 9; ++i) {
                const int p = O + int(std::nearbyint((d + std::log10(double(i))) * D));
                if (p > 0 && p <= g.PlotHgt)
                    canvas.drawLine(g.PlotLeft, g.PlotBottom - p, g.PlotLeft - minorPx, g.PlotBottom - p);
            }
    }
    // Axis titles.
    const QFont axis = m.Font(qel::GraphFont::Axis);
    canvas.setBrush(C(T.BGColor));
    DrawMarkupLabel(canvas, axis, graph, DataType ? DataType() : QString(), g.PlotLeft, g.PlotWid,
        g.PlotBottom + hN * 5 / 4 + (T.MajorLen + 1) * PPI / 72);
    canvas.setClipRect(0, 0, Wid, Hgt);
    const QString yTitle
        = WgtPlotGraphType == 1 ? T.VarYLabel : (WgtPlotGraphType == 2 ? T.SDYLabel : T.CVYLabel);
    DrawVerticalMarkupLabel(canvas, axis, graph, yTitle, g.PlotBottom, g.PlotHgt, XOffset, FPrinting);
    canvas.setClipping(false);
    // Curves, then their labels.
    canvas.setFont(m.Font(qel::GraphFont::Label));
    canvas.setPen(QPen(graph, AxisPen(T.LineWid, PPI)));
    // Cleared here so that DrawFunction can tell whether the other function has already been drawn
    // in this pass.
    FXVisible = FYVisible = false;
    const bool both = WgtPlotShowX && WgtPlotShowY;
    // What is drawn later lies on top, so X goes first when Y is to be on top. With a single
    // function the order has no effect.
    const bool xFirst = !both || YonTopCheckBox->isChecked();
    for (int index : xFirst ? std::array<int, 2> { 1, 2 } : std::array<int, 2> { 2, 1 })
        if (index == 1 ? WgtPlotShowX : WgtPlotShowY)
            DrawFunction(canvas, index, PPI);
    // Labels follow both curves, so neither curve crosses out a letter. A lone function needs no
    // letter to tell it apart.
    if (both && WgtPlotLabels) {
        canvas.setPen(T.Mono ? graph : C(T.LabelColor));
        for (int index : xFirst ? std::array<int, 2> { 1, 2 } : std::array<int, 2> { 2, 1 })
            DrawLabels(canvas, index);
    }
    canvas.restore();
}

// Redraws the screen picture from the current options. The shown image is replaced only once the
// new one is complete, so a drawing that throws leaves the old picture in place.
void TQELRegWgtPlot::DisplayRWP()
{
    qel::FailurePoint("weighting plot");
    FOnScreen = true;
    FPrinting = false;
    // A redraw moves the label boxes, so a drag in progress is ended.
    LStartDrag = LDrag = false;
    QImage image = qel::PlotScreenImage(
        RWImage->size(), [this](QPainter& p, int PPI, int GWid) { return GetGraphHeight(p, PPI, 0, GWid); },
        [this](QPainter& p, int Wid, int Hgt, int GWid, int GHgt, int PPI, int X, int Y) {
            DrawRWP(p, Wid, Hgt, GWid, GHgt, PPI, 0, X, Y, 4);
        },
        FScreenPPI);
    const int Wid = image.width(), Hgt = image.height(), PPI = FScreenPPI;
    RWImage->Picture = image;
    // The unmarked copy, put back after a pressed label has highlighted its curve.
    StoreImage = image;
    RWImage->Outlines.clear();
    RWImage->FocusRects.clear();
    RWImage->OutlineColour = C(WorkingTemplate.GraphColor);
    RWImage->update();
    const bool labels = WgtPlotLabels && WgtPlotShowX && WgtPlotShowY;
    if (labels) {
        // Picture pixels to widget pixels. The drag works in widget pixels and FGeo in picture
        // pixels, so the two mouse handlers convert with these.
        FImageScaleX = double(RWImage->width()) / Wid;
        FImageScaleY = double(RWImage->height()) / Hgt;
        const QFontMetrics lm(qel::QtGraphMeasure(&image, PPI, 0, false).Font(qel::GraphFont::Label));
        // Where a label may be dropped, in picture pixels: from one line above the plot down to
        // the X axis, and to the right as far as the label margin.
        FLabelBounds = QRect(QPoint(FGeo.PlotLeft, FGeo.PlotBottom - FGeo.PlotHgt - FGeo.LineSpace),
            QPoint(FGeo.PlotLeft + FGeo.PlotWid + FGeo.LabelMargin, FGeo.PlotBottom));
        RWLabelX->setVisible(FXVisible || WgtPlotGraphType != 3);
        RWLabelY->setVisible(FYVisible || WgtPlotGraphType != 3);
    } else {
        RWLabelX->hide();
        RWLabelY->hide();
    }
    FOnScreen = false;
}

const QImage& TQELRegWgtPlot::Picture() const
{
    return RWImage->Picture;
}

int TQELRegWgtPlot::PrintIDLine(QPainter& canvas)
{
    // Only the file's name is printed, without its folder.
    const QString name = QFileInfo(DataFileName ? DataFileName() : QString()).fileName();
    return qel::PrintIDBlock(
        canvas, 1, qel::ProgramNow(), [&](const QString& stamp) { return qel::WgtPlotIDLine(name, stamp); });
}

// Prints one page with the same drawing code as the screen, after saving the screen's layout and
// before restoring it.
void TQELRegWgtPlot::PrintRegWgts(int ShadingOffset)
{
    const qel::PlotPrintChoices choice = qel::CurrentPlotPrintChoices();
    SaveLayout();
    // A destructor does the restoring, so the screen's layout and flags come back even if the
    // print job throws.
    struct Restore {
        TQELRegWgtPlot* w;
        ~Restore()
        {
            w->RestoreLayout();
            w->SetPassFlags(true, false);
        }
    } restore { this };
    // Set before the height is measured, since FPrinting also goes into the font measure;
    // measuring and drawing have to agree.
    FOnScreen = false;
    FPrinting = true;
    // Takes the function colours by address because they are held outside the template it is
    // given.
    const qel::ScopedBlackPrinting blackAndWhite(
        WorkingTemplate, { &WgtPlotColorX, &WgtPlotColorY }, choice.Black);
    const qel::GraphPrintPage page = qel::CurrentGraphPrintPage(choice.Size);
    const qel::GraphPrintScale& scale = page.Scale;
    qel::RunPrintJob(QStringLiteral("QEL Regression Weighting Functions"), 1, [&](QPainter& canvas, int) {
        page.MapCanvas(canvas);
        const int GHgt = GetGraphHeight(canvas, scale.PPI, scale.PScale, scale.GWid);
        // The place on the page depends on the graph's height and on what the ID line returns, so
        // both come before the drawing.
        const QPoint at = page.GraphOffset(GHgt, PrintIDLine(canvas), choice.Horizontally, choice.Vertically);
        DrawRWP(
            canvas, page.W, page.H, scale.GWid, GHgt, scale.PPI, scale.PScale, at.x(), at.y(), ShadingOffset);
    });
}

// Fills in the steps that the shared plot frame calls for output, so it can measure, draw, save
// and restore without knowing this plot.
void TQELRegWgtPlot::MakeDrawingSteps()
{
    // The first flag is not used: a pass begun through here is not for the screen, so the label
    // handles stay where they are.
    PassFlagsStep = [this](bool, bool OutputFontScaling) {
        FOnScreen = false;
        FPrinting = OutputFontScaling;
    };
    HeightStep = [this](QPainter& canvas, int PPI, int PScale, int GWid) {
        // Measuring may come before any drawing of the pass, so the options are copied here as
        // well.
        SyncOptions();
        const qel::QtGraphMeasure m(canvas.device(), PPI, PScale, FPrinting);
        return FGeo.GetGraphHeight(m, PPI, GWid);
    };
    DrawStep = [this](QPainter& canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale,
                   int XOffset, int YOffset, int ShadingOffset) {
        DrawRWP(canvas, Wid, Hgt, GWid, GHgt, PPI, PScale, XOffset, YOffset, ShadingOffset);
    };
    // Keeps the values that turn pixels into axis values, the visibility flags and both label
    // positions. An output pass lays the plot out in another size and may place labels that had no
    // position.
    SaveStep = [this] {
        const qel::WgtPlotGeometry& g = FGeo;
        FKept = { g.PlotLeft, g.PlotBottom, g.PlotWid, g.PlotHgt, g.XGap, g.YGap, g.XMin, g.XScale, g.YMin,
            g.YScale, FXVisible, FYVisible, LabelPos(1), LabelPos(2) };
    };
    RestoreStep = [this] {
        qel::WgtPlotGeometry& g = FGeo;
        g.PlotLeft = FKept.PlotLeft, g.PlotBottom = FKept.PlotBottom, g.PlotWid = FKept.PlotWid;
        g.PlotHgt = FKept.PlotHgt, g.XGap = FKept.XGap, g.YGap = FKept.YGap;
        g.XMin = FKept.XMin, g.XScale = FKept.XScale, g.YMin = FKept.YMin, g.YScale = FKept.YScale;
        FXVisible = FKept.XVisible;
        FYVisible = FKept.YVisible;
        LabelPos(1) = FKept.X;
        LabelPos(2) = FKept.Y;
    };
    FileNameStep = [] { return DataFileName ? DataFileName() : QString(); };
}

void TQELRegWgtPlot::LabelMouseDown(int function, QMouseEvent* e)
{
    // A press on a label is a drag, not the start of a stroke.
    FGestureOn = false;
    if (e->button() != Qt::LeftButton || !WgtPlotLabels)
        return;
    TQELQPHandle* label = function == 1 ? RWLabelX : RWLabelY;
    setCursor(Qt::DragMoveCursor);
    LRect = label->geometry();
    // Highlighting tells the two curves apart, so it is left out when only one is visible.
    if (FXVisible && FYVisible)
        HighlightCurve(function);
    // The press outline stays until the release; the dotted focus rectangle follows the mouse.
    RWImage->OutlineStyle = Qt::SolidLine;
    RWImage->Outlines = { LRect };
    RWImage->FocusRects.clear();
    RWImage->update();
    // Screen coordinates are used, so the movement does not depend on which widget reports the
    // mouse.
    FStart = FLast = e->globalPosition().toPoint();
    LStartDrag = true;
    LDrag = false;
}

void TQELRegWgtPlot::LabelMouseMove(QMouseEvent* e)
{
    if (!LStartDrag && !LDrag) {
        unsetCursor();
        return;
    }
    const QPoint p = e->globalPosition().toPoint();
    if (p == FLast)
        return;
    // Moves by the distance since the last event, which keeps the pointer at the same spot within
    // the box.
    LRect.translate(p - FLast);
    FLast = p;
    RWImage->FocusRects = { LRect };
    RWImage->update();
    const QRect b(QPoint(int(FLabelBounds.left() * FImageScaleX), int(FLabelBounds.top() * FImageScaleY)),
        QPoint(int(FLabelBounds.right() * FImageScaleX), int(FLabelBounds.bottom() * FImageScaleY)));
    // The same test as on release, so the cursor shows beforehand whether a drop would be
    // accepted.
    const bool inside = LRect.left() > b.left() && LRect.top() >= b.top() && LRect.right() <= b.right()
        && LRect.bottom() < b.bottom();
    setCursor(inside ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
    LDrag = true;
    LStartDrag = false;
}

void TQELRegWgtPlot::LabelMouseUp(int function, QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // Coming back to the starting point counts as a click and leaves the label's position alone.
    const bool moved = LDrag && e->globalPosition().toPoint() != FStart;
    // Copied because the redraw can change the drag state before the position is worked out in
    // full.
    const QRect dropped = LRect;
    LStartDrag = LDrag = false;
    RWImage->Outlines.clear();
    RWImage->FocusRects.clear();
    RWImage->update();
    unsetCursor();
    const QRect b(QPoint(int(FLabelBounds.left() * FImageScaleX), int(FLabelBounds.top() * FImageScaleY)),
        QPoint(int(FLabelBounds.right() * FImageScaleX), int(FLabelBounds.bottom() * FImageScaleY)));
    const bool inside = dropped.left() > b.left() && dropped.top() >= b.top() && dropped.right() <= b.right()
        && dropped.bottom() < b.bottom();
    // Nothing is to change, so only the highlight is taken off, under the same condition that put
    // it on. An accepted drop needs no such step, as the redraw replaces the picture.
    if (!moved || !inside) {
        if (FXVisible && FYVisible) {
            RWImage->Picture = StoreImage;
            RWImage->update();
        }
        return;
    }
    // Back to picture pixels and then to a distance from the axes, with zero as the least.
    const int x = std::max(0, int(std::nearbyint(dropped.left() / FImageScaleX)) - FGeo.PlotLeft);
    // QRect's bottom is one less than the real edge. A box of height 20 from 280 has bottom 299,
    // so adding 1 gives 300 and, with the axis at 400, the offset 100 that LabelBox would draw
    // from.
    const int y = std::max(0, FGeo.PlotBottom - int(std::nearbyint((dropped.bottom() + 1) / FImageScaleY)));
    // A drop whose drawing fails leaves the label where it was.
    Guarded([&] {
        qel::RunWithWindowBusy(this, [&] {
            LabelPos(function) = QPointF(FGeo.XValueAt(x), FGeo.YValueAt(y));
            DisplayRWP();
        });
    });
}

void TQELRegWgtPlot::ImageMouseDown(QMouseEvent* e)
{
    // Starts a new stroke and drops the points of any earlier one.
    FGestureOn = true;
    FStroke = { e->position() };
}

void TQELRegWgtPlot::ImageMouseMove(QMouseEvent* e)
{
    if (!LStartDrag && !LDrag)
        unsetCursor();
    if (FGestureOn)
        FStroke.append(e->position());
}

void TQELRegWgtPlot::ImageMouseUp(QMouseEvent* e)
{
    if (!FGestureOn)
        return;
    // The release point belongs to the stroke and to its box.
    FStroke.append(e->position());
    FGestureOn = false;
    // The least and greatest x and y the pointer reached.
    QPoint least(100000000, 100000000), greatest(-100000000, -100000000);
    for (const QPointF& f : FStroke) {
        const QPoint p = f.toPoint();
        least = QPoint(std::min(least.x(), p.x()), std::min(least.y(), p.y()));
        greatest = QPoint(std::max(greatest.x(), p.x()), std::max(greatest.y(), p.y()));
    }
    const qel::RecognisedGesture g = qel::PlotRecogniser().Recognise(FStroke);
    FStroke.clear();
    // A stroke that is not recognised is ignored without a beep.
    if (!g.Recognised())
        return;
    // Box in drawing pixels (the picture is drawn one to one).
    FormGesture(g.Id, QRect(least, greatest));
}

// Carries out a recognised stroke according to where its box lies. It changes the controls rather
// than the options, so the handlers, their guard and the redraw work as for a click.
void TQELRegWgtPlot::FormGesture(int id, const QRect& box)
{
    // A stroke that left the picture is ignored.
    if (box.left() < 0 || box.top() < 0 || box.right() > RWImage->width() || box.bottom() > RWImage->height())
        return;
    const int L = FGeo.PlotLeft, R = FGeo.PlotLeft + FGeo.PlotWid, B = FGeo.PlotBottom,
              T = FGeo.PlotBottom - FGeo.PlotHgt;
    // Width of the strip beside an axis that still belongs to it: five tick lengths, with ticks
    // counted as at least 5 points. At 96 ppi that is at least 5 * 7 = 35 pixels.
    const int band = 5 * Points(std::max(WorkingTemplate.MajorLen, 5), FScreenPPI);
    const int x0 = box.left(), x1 = box.right(), y0 = box.top(), y1 = box.bottom();
    const bool inside = x0 > L && x1 < R && y0 > T && y1 < B;
    const bool leftOfY = L - band < x0 && x1 < L && y0 > T && y1 < B;
    switch (id) {
    case qel::sgiUp:
    case qel::sgiDown:
        if (leftOfY) {
            // The maximum can be changed on the CV graph alone, and no further than 100 upwards or
            // 1 downwards.
            if (WgtPlotGraphType != 3 || (id == qel::sgiUp ? WgtPlotCVMax == 100 : WgtPlotCVMax == 1)) {
                qel::Beep();
                return;
            }
            // The stroke's length as a part of the plot's height: 100 pixels on a plot of 400
            // gives 0.25. The floor of 1 prevents a division by zero.
            const double f = double(y1 - y0) / std::max(1, FGeo.PlotHgt);
            const int c = id == qel::sgiUp ? qel::CVMaxUp(WgtPlotCVMax, f) : qel::CVMaxDown(WgtPlotCVMax, f);
            CVmaxComboBox->setCurrentIndex(CVmaxComboBox->findText(QString::number(c)));
            return;
        }
        if (inside)
            qel::Beep();
        return;
    case qel::sgiRight:
        // Steps from variance to SD to CV; a further stroke at the end beeps. A stroke to the left
        // walks the same way back.
        if (inside) {
            if (VarRadioButton->isChecked())
                SDRadioButton->setChecked(true);
            else if (SDRadioButton->isChecked())
                CVRadioButton->setChecked(true);
            else
                qel::Beep();
        } else if (x0 > L && x1 < R && B < y0 && y1 < B + band) {
            qel::Beep();
        }
        return;
    case qel::sgiLeft:
        if (inside) {
            if (CVRadioButton->isChecked())
                SDRadioButton->setChecked(true);
            else if (SDRadioButton->isChecked())
                VarRadioButton->setChecked(true);
            else
                qel::Beep();
        } else if (x0 > L && x1 < R && B < y0 && y1 < B + band) {
            qel::Beep();
        }
        return;
    case qel::sgiUpDown:
    case qel::sgiDownUp:
        // The stroke has to cross the X axis within the plot's width; it switches the minor ticks
        // of both axes.
        if (x1 > L && x0 < R && y0 < B && B < y1)
            MinorTicksCheckBox->setChecked(!WgtPlotMinorTicks);
        return;
    case qel::sgiLeftRight:
    case qel::sgiRightLeft:
        // The same switch, for a stroke to and fro across the Y axis.
        if (x0 < L && L < x1 && y0 < B && y1 > T)
            MinorTicksCheckBox->setChecked(!WgtPlotMinorTicks);
        return;
    case qel::sgiDownRight:
    case qel::sgiLeftUp:
    case qel::sgiDownRightLong:
    case -3:
        // A stroke from inside the plot across the X axis switches the mean's scale. The box is
        // checked for log, so passing the linear flag reverses it: linear now means checked next.
        if (x0 > L && x1 < R && T < y0 && y0 < B && y1 > B)
            LogMeanCheckBox->setChecked(WgtPlotLinearMean);
        else if (x0 < L && L < x1 && x1 < R && y0 > T && y1 < B) {
            // Across the Y axis the same trick switches the SD or variance scale, which the CV
            // graph does not offer.
            if (WgtPlotGraphType != 3)
                LogSDCheckBox->setChecked(WgtPlotLinearSD);
            else
                qel::Beep();
        } else
            qel::Beep();
        return;
    case qel::sgiChevronRight:
    case qel::sgiChevronLeft:
        if (x0 > L && x1 < R && y0 < B && B < y1)
            qel::Beep();
        return;
    case qel::sgiChevronUp:
    case qel::sgiChevronDown:
        if (x0 < L && L < x1 && y0 > T && y1 < B)
            qel::Beep();
        return;
    default:
        if (inside)
            qel::Beep();
        return;
    }
}
