/*
 * Lets the user change the regression window's plot, with fewer options for the residual and Q-Q
 * plots. Choices reads the controls, Shown reads the plot's state, and GraphChanged compares the
 * two and notes moved axes in RegAxesChanged. UpdateSettings then stores the choices and Redraw
 * shows them, so the comparison has to come first. While Tag is 0, ApplyState ignores changes,
 * which lets code fill the controls; FocusStart sets it to 1. Position edits outline their item on
 * the plot, and RegHighlight remembers which one.
 */
#include "regression/gui/QELRegDesignForm.h"

#include "estimation/EstimationData.h"
#include "graphdialogs/gui/StyleListBoxes.h"
#include "grid/gui/QELNumEdit.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/NumberFormat.h"
#include "numeric/SmallRoutines.h"
#include "numeric/gui/FontsGui.h"
#include "numeric/gui/QELSymbolsForm.h"
#include "numeric/gui/SymbolDraw.h"
#include "platform/ProgramState.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/QELDataTypePreviewForm.h"
#include "platform/gui/ScreenPlacement.h"
#include "regression/RegressionDesignAxes.h"
#include "regression/gui/RegressionDialogControls.h"
#include "regression/RegressionState.h"
#include "regression/RegressionWindowState.h"
#include "settings/ProcGlobals.h"
#include "settings/StoredTextCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QPointer>

#include <cmath>

QPointer<TQELRegDesign> QELRegDesign;

namespace {

// The constant exists for its initialiser: static initialisation registers a reset that empties
// QELRegDesign, and the comma expression yields true.
[[maybe_unused]] const bool DesignResetRegistered
    = (qel::RegisterStateReset([] { QELRegDesign = nullptr; }), true);

qel::RegressionWindowState& W()
{
    return qel::RegWindow();
}

// Hands the widget back, so that creating and naming it fit into one expression.
template <class T> T* Named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

TQELRegDesign::TQELRegDesign(QWidget* owner)
    : TQELScrollingOptionDialog(owner, "QELRegDesign", QStringLiteral(" Regression Plot Options"))
{
    // Read first, because BuildControls already picks help contexts by it. The kinds are 1
    // regression, 2 confidence region, 3 raw residuals, 4 scaled residuals and 5 Q-Q.
    FKind = W().RegGraphKind;
    BuildControls();
    if (FKind > 2)
        ReduceForResiduals();
    WatchControls();
    new qel::DialogScroller(
        this, GraphScrollBox, { .Page = qel::ScrollKeyRule::PageStep::Client, .OnlyWhenScrolling = true });
    Symbols = new TQELSymbols(this);
    Preview = new TQELDataTypePreview(this);
    FPopups = new qel::DialogPopups(this, [this] { PlaceDialog(); });
    // One symbol window and one preview serve both axis labels, so each of them is attached to an
    // X and a Y button.
    FPopups->Add(XSymbolsButton, Symbols, &Symbols->Tag, QStringLiteral("Sy&mbols"), true);
    FPopups->Add(XPreviewButton, Preview, &Preview->Tag, QStringLiteral("Pre&view"), true);
    FPopups->Add(YSymbolsButton, Symbols, &Symbols->Tag, QStringLiteral("Sym&bols"), true);
    FPopups->Add(YPreviewButton, Preview, &Preview->Tag, QStringLiteral("Previe&w"), true);
    FPopups->SettleByClickOn({ LabelEdit, LabelCheckBox, XEdit, YEdit, NumIDRadioButton, UCIDRadioButton,
        LCIDRadioButton, UserIDRadioButton, RegEdits[1], RegEdits[2], RegEdits[3], RegEdits[4], RegEdits[5],
        TableEdit, IDNoSpinEdit, IDXPosEdit, IDYPosEdit, TableCheckBox, XPosEdit, YPosEdit, XTickCheckBox,
        YTickCheckBox, DataStyleComboBox, DataSizeSpinEdit, HRangeLinesCheckBox, HRange1Edit, HRange2Edit,
        VRangeLinesCheckBox, VRange1Edit, VRange2Edit, XLabelEdit, XSymbolsButton, XPreviewButton, YLabelEdit,
        YSymbolsButton, YPreviewButton, NoIDRadioButton, LongIDRadioButton, CharIDRadioButton, ApplyButton,
        OKButton, CancelButton, HelpButton });
    Connect();
    // Focus changes outline what the control places on the plot: a failed drawing is reported
    // after the focus change, once until it draws again.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        qel::GuardRepeatedUpdate(
            this, windowTitle(), QStringLiteral("regression design focus"), [&] { FocusChanged(old, now); },
            {}, qel::RepeatedReport::AfterEvent);
    });
    LabelEdit->setProperty("helpContext", FKind == 2 ? 3636 : 3634);
    qel::SetHelpContext(LabelEdit, FKind == 2 ? 3636 : 3634);
    qel::InstallContextHelp(this, FKind > 2 ? 3602 : 3600);
    W().RegAxesChanged = false;
    // FitToScreen returns at once until this flag is set, so it goes up just before the first
    // call, when the controls to be measured exist.
    FBuilt = true;
    FitToScreen();
    // Made known to the rest of the program last, when the dialog is fully built and placed.
    QELRegDesign = this;
    if (qel::RegHost())
        qel::RegHost()->SetCompanion(qel::RegCompanionKind::Design, this);
}

TQELRegDesign::~TQELRegDesign()
{
    // The controls lose the focus while the base class hides the dialog: no handler may run then.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
    if (qel::RegHost())
        qel::RegHost()->SetCompanion(qel::RegCompanionKind::Design, nullptr);
    // If the pointer already names another dialog it is left alone.
    if (QELRegDesign == this)
        QELRegDesign = nullptr;
}

int TQELRegDesign::Kind() const
{
    return FKind;
}

void TQELRegDesign::BuildControls()
{
    QVBoxLayout* col = nullptr;
    // MakeScrollBox hands back the content's column layout through col; the groups are then added
    // to it from top to bottom.
    GraphScrollBox = MakeScrollBox("GraphScrollBox", col, 4);
    QWidget* content = GraphScrollBox->widget();
    BuildAxisGroups(content);
    col->addWidget(XAxisGroupBox);
    col->addWidget(YAxisGroupBox);
    col->addWidget(AxisGroupBox);
    BuildTitleGroup(content);
    col->addWidget(TitleGroupBox);
    BuildCharIDGroup(content);
    col->addWidget(CharIDGroupBox);
    TickLabel = new QLabel(QStringLiteral("Minor Tick Marks:"), content);
    XTickCheckBox = Named(new QCheckBox(QStringLiteral("&X-Axis"), content), "XTickCheckBox");
    YTickCheckBox = Named(new QCheckBox(QStringLiteral("&Y-Axis"), content), "YTickCheckBox");
    auto* ticks = new QHBoxLayout;
    ticks->addWidget(TickLabel);
    ticks->addWidget(XTickCheckBox);
    ticks->addWidget(YTickCheckBox);
    ticks->addStretch(1);
    col->addLayout(ticks);
    BuildLowerGroups(content);
    col->addWidget(DataGroupBox);
    col->addWidget(RefGroupBox);
    col->addWidget(XLabelGroupBox);
    col->addWidget(YLabelGroupBox);
    col->addStretch(1);
    // IDPosGroupBox is in this list although it was not added to col: BuildCharIDGroup places it
    // inside CharIDGroupBox.
    for (QGroupBox* g : { XAxisGroupBox, YAxisGroupBox, AxisGroupBox, TitleGroupBox, CharIDGroupBox,
             IDPosGroupBox, DataGroupBox, RefGroupBox, XLabelGroupBox, YLabelGroupBox })
        qel::RegGroupCaption(g);
    BuildLowerPanel();
    // The panel goes into the dialog's own layout, outside the scroll box, so the ID styles and
    // the buttons stay in view while the options scroll. The cast relies on that layout being a
    // QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->addWidget(LowerPanel);

    qel::SetHelpContext(XAutoRadioButton, 3610);
    qel::SetHelpContext(XManualRadioButton, 3612);
    qel::SetHelpContext(XmaxEdit, 3614);
    qel::SetHelpContext(XminEdit, 3616);
    qel::SetHelpContext(XTickComboBox, 3618);
    qel::SetHelpContext(YAutoRadioButton, 3620);
    qel::SetHelpContext(YManualRadioButton, 3622);
    qel::SetHelpContext(YmaxEdit, 3624);
    qel::SetHelpContext(YminEdit, 3626);
    qel::SetHelpContext(YTickComboBox, 3628);
    // The title's help depends on the plot: 3696 for kind 5, 3695 for kinds 3 and 4, 3630 for
    // kinds 1 and 2.
    qel::SetHelpContext(TitleEdit, FKind == 5 ? 3696 : FKind > 2 ? 3695 : 3630);
    qel::SetHelpContext(TitleCheckBox, FKind > 2 ? 3697 : 3632);
    qel::SetHelpContext(LabelCheckBox, 3638);
    qel::SetHelpContext(XEdit, 3640);
    qel::SetHelpContext(YEdit, 3642);
    qel::SetHelpContext(LogCheckBox, 482);
    qel::SetHelpContext(OriginCheckBox, 3694);
    qel::SetHelpContext(NumIDRadioButton, 3644);
    qel::SetHelpContext(UCIDRadioButton, 3646);
    qel::SetHelpContext(LCIDRadioButton, 3648);
    qel::SetHelpContext(UserIDRadioButton, 3650);
    for (int i = 1; i <= 5; ++i)
        qel::SetHelpContext(RegEdits[i], 3652);
    qel::SetHelpContext(TableEdit, 3654);
    qel::SetHelpContext(IDNoSpinEdit, 3656);
    qel::SetHelpContext(IDXPosEdit, 3658);
    qel::SetHelpContext(IDYPosEdit, 3660);
    qel::SetHelpContext(TableCheckBox, 3662);
    qel::SetHelpContext(XPosEdit, 3664);
    qel::SetHelpContext(YPosEdit, 3666);
    qel::SetHelpContext(XTickCheckBox, 3668);
    qel::SetHelpContext(YTickCheckBox, 3670);
    qel::SetHelpContext(DataStyleComboBox, 3672);
    qel::SetHelpContext(DataSizeSpinEdit, 3674);
    qel::SetHelpContext(HRangeLinesCheckBox, 3676);
    qel::SetHelpContext(HRange1Edit, 3678);
    qel::SetHelpContext(HRange2Edit, 3678);
    qel::SetHelpContext(VRangeLinesCheckBox, 3680);
    qel::SetHelpContext(VRange1Edit, 3682);
    qel::SetHelpContext(VRange2Edit, 3682);
    qel::SetHelpContext(XLabelEdit, 3684);
    qel::SetHelpContext(YLabelEdit, 3686);
    qel::SetHelpContext(XSymbolsButton, 3688);
    qel::SetHelpContext(YSymbolsButton, 3688);
    qel::SetHelpContext(XPreviewButton, 3690);
    qel::SetHelpContext(YPreviewButton, 3690);
    qel::SetHelpContext(NoIDRadioButton, 3604);
    qel::SetHelpContext(LongIDRadioButton, 3606);
    qel::SetHelpContext(CharIDRadioButton, 3608);
    qel::SetHelpContext(ApplyButton, 3692);
    qel::SetHelpContext(OKButton, 3000);
    qel::SetHelpContext(CancelButton, 3002);
    qel::SetHelpContext(HelpButton, 3004);
}

void TQELRegDesign::BuildAxisGroups(QWidget* content)
{
    // Builds the range group of either axis. The widget pointers come in by reference, so one call
    // fills the X members and the other the Y members.
    const auto axisGroup
        = [content](const QString& title, const char* name, QRadioButton*& autoButton,
              QRadioButton*& manualButton, QLabel*& maxLabel, TQELRealSpinEdit*& maxEdit, QLabel*& minLabel,
              TQELRealSpinEdit*& minEdit, QLabel*& tickLabel, QComboBox*& ticks) {
              auto* g = Named(new QGroupBox(title, content), name);
              auto* grid = new QGridLayout(g);
              autoButton = new QRadioButton(QStringLiteral("Auto"), g);
              manualButton = new QRadioButton(QStringLiteral("Manual"), g);
              maxEdit = qel::RegRealSpin(g, "maxEdit", -9999999, 10000000, 8);
              minEdit = qel::RegRealSpin(g, "minEdit", -9999999, 10000000, 8);
              maxLabel = qel::RegCaption(QStringLiteral("Maximum:"), maxEdit, g);
              minLabel = qel::RegCaption(QStringLiteral("Minimum:"), minEdit, g);
              ticks = new QComboBox(g);
              ticks->setMinimumWidth(110);
              tickLabel = qel::RegCaption(QStringLiteral("Ticks x Interval:"), ticks, g);
              grid->addWidget(autoButton, 0, 0);
              grid->addWidget(manualButton, 1, 0);
              grid->addWidget(maxLabel, 0, 1);
              grid->addWidget(maxEdit, 0, 2);
              grid->addWidget(minLabel, 1, 1);
              grid->addWidget(minEdit, 1, 2);
              grid->addWidget(tickLabel, 2, 1);
              grid->addWidget(ticks, 2, 2);
              return g;
          };
    XAxisGroupBox = axisGroup(QStringLiteral(" X-Axis &Range "), "XAxisGroupBox", XAutoRadioButton,
        XManualRadioButton, XmaxLabel, XmaxEdit, XminLabel, XminEdit, XTickLabel, XTickComboBox);
    YAxisGroupBox = axisGroup(QStringLiteral(" Y-Axis Rang&e "), "YAxisGroupBox", YAutoRadioButton,
        YManualRadioButton, YmaxLabel, YmaxEdit, YminLabel, YminEdit, YTickLabel, YTickComboBox);
    // The builder gave the edits of both axes the same object names, maxEdit and minEdit, so
    // distinct ones replace them here.
    XmaxEdit->setObjectName(QStringLiteral("XmaxEdit"));
    XminEdit->setObjectName(QStringLiteral("XminEdit"));
    YmaxEdit->setObjectName(QStringLiteral("YmaxEdit"));
    YminEdit->setObjectName(QStringLiteral("YminEdit"));
    XTickComboBox->setObjectName(QStringLiteral("XTickComboBox"));
    YTickComboBox->setObjectName(QStringLiteral("YTickComboBox"));

    AxisGroupBox = Named(new QGroupBox(QStringLiteral(" X-Axis Scale "), content), "AxisGroupBox");
    auto* a = new QHBoxLayout(AxisGroupBox);
    // UpdateSettings stores this box and the logarithmic one just for the residual plots, kinds 3
    // and 4.
    OriginCheckBox = Named(new QCheckBox(QStringLiteral("&Zero Origin"), AxisGroupBox), "OriginCheckBox");
    LogCheckBox = Named(new QCheckBox(QStringLiteral("&Logarithmic"), AxisGroupBox), "LogCheckBox");
    a->addWidget(OriginCheckBox);
    a->addWidget(LogCheckBox);
}

void TQELRegDesign::BuildTitleGroup(QWidget* content)
{
    TitleGroupBox = Named(new QGroupBox(QStringLiteral(" &Title and Label "), content), "TitleGroupBox");
    auto* g = new QGridLayout(TitleGroupBox);
    TitleEdit = Named(new QLineEdit(TitleGroupBox), "TitleEdit");
    // The caption below states the same limit, so the two numbers have to change together. The
    // same holds for the 25 characters of the label.
    TitleEdit->setMaxLength(60);
    TitleLabel = qel::RegCaption(QStringLiteral("Title (max: 60 characters):"), TitleEdit, TitleGroupBox);
    TitleCheckBox = Named(new QCheckBox(QStringLiteral("Show Title"), TitleGroupBox), "TitleCheckBox");
    LabelEdit = Named(new QLineEdit(TitleGroupBox), "LabelEdit");
    LabelEdit->setMaxLength(25);
    LabelLabel = qel::RegCaption(QStringLiteral("Label (max: 25 characters):"), LabelEdit, TitleGroupBox);
    LabelCheckBox = Named(new QCheckBox(QStringLiteral("Show Label at"), TitleGroupBox), "LabelCheckBox");
    XEdit = qel::RegRealSpin(TitleGroupBox, "XEdit", -9999999, 9999999, 8);
    YEdit = qel::RegRealSpin(TitleGroupBox, "YEdit", -9999999, 9999999, 8);
    XLabel = qel::RegCaption(QStringLiteral("X:"), XEdit, TitleGroupBox);
    YLabel = qel::RegCaption(QStringLiteral("Y:"), YEdit, TitleGroupBox);
    g->addWidget(TitleLabel, 0, 0, 1, 5);
    g->addWidget(TitleEdit, 1, 0, 1, 5);
    g->addWidget(TitleCheckBox, 2, 0, 1, 5);
    g->addWidget(LabelLabel, 3, 0, 1, 5);
    g->addWidget(LabelEdit, 4, 0, 1, 5);
    g->addWidget(LabelCheckBox, 5, 0);
    g->addWidget(XLabel, 5, 1);
    g->addWidget(XEdit, 5, 2);
    g->addWidget(YLabel, 5, 3);
    g->addWidget(YEdit, 5, 4);
}

void TQELRegDesign::BuildCharIDGroup(QWidget* content)
{
    CharIDGroupBox
        = Named(new QGroupBox(QStringLiteral(" Regression character &ID "), content), "CharIDGroupBox");
    auto* g = new QGridLayout(CharIDGroupBox);
    NumIDRadioButton
        = Named(new QRadioButton(QStringLiteral("1, 2, 3, . . ."), CharIDGroupBox), "NumIDRadioButton");
    UCIDRadioButton
        = Named(new QRadioButton(QStringLiteral("A, B, C, . . ."), CharIDGroupBox), "UCIDRadioButton");
    LCIDRadioButton
        = Named(new QRadioButton(QStringLiteral("a, b, c, . . ."), CharIDGroupBox), "LCIDRadioButton");
    UserIDRadioButton
        = Named(new QRadioButton(QStringLiteral("User defined"), CharIDGroupBox), "UserIDRadioButton");
    g->addWidget(NumIDRadioButton, 0, 0, 1, 2);
    g->addWidget(UCIDRadioButton, 1, 0, 1, 2);
    g->addWidget(LCIDRadioButton, 2, 0, 1, 2);
    g->addWidget(UserIDRadioButton, 3, 0, 1, 2);
    auto* users = new QHBoxLayout;
    // Indices run from 1 to 5, like the numbers in the captions. Slot 0 is not filled here, so
    // loops over RegEdits have to start at 1.
    for (int i = 1; i <= 5; ++i) {
        RegEdits[i] = new QLineEdit(CharIDGroupBox);
        RegEdits[i]->setObjectName(QStringLiteral("Reg%1Edit").arg(i));
        RegEdits[i]->setMaxLength(1);
        RegEdits[i]->setFixedWidth(28);
        RegLabels[i] = qel::RegCaption(QStringLiteral("%1:").arg(i), RegEdits[i], CharIDGroupBox);
        users->addWidget(RegLabels[i]);
        users->addWidget(RegEdits[i]);
    }
    users->addStretch(1);
    g->addLayout(users, 4, 0, 1, 2);
    TableEdit = Named(new QLineEdit(CharIDGroupBox), "TableEdit");
    TableEdit->setMaxLength(5);
    TableEdit->setFixedWidth(60);
    TableLabel = qel::RegCaption(
        QStringLiteral("ID Table separator characters (max: 5):"), TableEdit, CharIDGroupBox);
    g->addWidget(TableLabel, 5, 0);
    g->addWidget(TableEdit, 5, 1, Qt::AlignLeft);

    IDPosGroupBox
        = Named(new QGroupBox(QStringLiteral(" ID &Positioning "), CharIDGroupBox), "IDPosGroupBox");
    auto* p = new QGridLayout(IDPosGroupBox);
    // Selects the ID that HighLightLine outlines. The working positions are kept per ID in EditIDX
    // and EditIDY, so the range 1 to 5 has to agree with the loops over those arrays.
    IDNoSpinEdit = qel::RegIntSpin(IDPosGroupBox, "IDNoSpinEdit", 1, 5, 1);
    IDNoLabel = qel::RegCaption(QStringLiteral("No."), IDNoSpinEdit, IDPosGroupBox);
    IDXPosEdit = qel::RegRealSpin(IDPosGroupBox, "IDXPosEdit", -9999999, 9999999, 8);
    IDYPosEdit = qel::RegRealSpin(IDPosGroupBox, "IDYPosEdit", -9999999, 9999999, 8);
    IDXPosLabel = qel::RegCaption(QStringLiteral("X:"), IDXPosEdit, IDPosGroupBox);
    IDYPosLabel = qel::RegCaption(QStringLiteral("Y:"), IDYPosEdit, IDPosGroupBox);
    TableCheckBox = Named(new QCheckBox(QStringLiteral("Show ID Table at"), IDPosGroupBox), "TableCheckBox");
    XPosEdit = qel::RegRealSpin(IDPosGroupBox, "XPosEdit", -9999999, 9999999, 8);
    YPosEdit = qel::RegRealSpin(IDPosGroupBox, "YPosEdit", -9999999, 9999999, 8);
    XPosLabel = qel::RegCaption(QStringLiteral("X:"), XPosEdit, IDPosGroupBox);
    YPosLabel = qel::RegCaption(QStringLiteral("Y:"), YPosEdit, IDPosGroupBox);
    p->addWidget(IDNoLabel, 0, 0);
    p->addWidget(IDNoSpinEdit, 0, 1, Qt::AlignLeft);
    p->addWidget(IDXPosLabel, 1, 0);
    p->addWidget(IDXPosEdit, 1, 1);
    p->addWidget(IDYPosLabel, 1, 2);
    p->addWidget(IDYPosEdit, 1, 3);
    p->addWidget(TableCheckBox, 2, 0, 1, 4);
    p->addWidget(XPosLabel, 3, 0);
    p->addWidget(XPosEdit, 3, 1);
    p->addWidget(YPosLabel, 3, 2);
    p->addWidget(YPosEdit, 3, 3);
    g->addWidget(IDPosGroupBox, 6, 0, 1, 2);
}

void TQELRegDesign::BuildLowerGroups(QWidget* content)
{
    DataGroupBox = Named(new QGroupBox(QStringLiteral(" Regression &Data "), content), "DataGroupBox");
    auto* d = new QHBoxLayout(DataGroupBox);
    // The function reads WorkingTemplate when it is called, so the symbols follow later template
    // changes. With Mono set or DataColors off they take the general graph colour instead of the
    // data colour.
    DataStyleComboBox
        = Named(qel::MakeSymbolListBox(DataGroupBox,
                    [] {
                        const TGraphTemplate& t = WorkingTemplate;
                        return qel::ToQColor(t.Mono || !t.DataColors ? t.GraphColor : t.RegDataColor);
                    }),
            "DataStyleComboBox");
    DataStyleComboBox->setFixedWidth(70);
    DataSizeSpinEdit = qel::RegIntSpin(DataGroupBox, "DataSizeSpinEdit", 1, 12, 2);
    d->addWidget(qel::RegCaption(QStringLiteral("Style:"), DataStyleComboBox, DataGroupBox));
    d->addWidget(DataStyleComboBox);
    d->addSpacing(16);
    d->addWidget(qel::RegCaption(QStringLiteral("Size:"), DataSizeSpinEdit, DataGroupBox));
    d->addWidget(DataSizeSpinEdit);
    d->addStretch(1);

    RefGroupBox = Named(new QGroupBox(QStringLiteral(" Re&ference Lines "), content), "RefGroupBox");
    auto* r = new QGridLayout(RefGroupBox);
    // Reference positions run from 0 to 9999999, the largest whole number that fits into the seven
    // characters allowed.
    const auto numEdit = [this](const char* name) {
        auto* e = new TQELNumEdit(RefGroupBox);
        e->setObjectName(QString::fromLatin1(name));
        e->SetMinValue(0);
        e->SetMaxValue(9999999);
        e->SetMaxLength(7);
        e->setFixedWidth(90);
        e->setText(QStringLiteral("0"));
        return e;
    };
    HRangeLinesCheckBox
        = Named(new QCheckBox(QStringLiteral("Horizontal Lines at"), RefGroupBox), "HRangeLinesCheckBox");
    VRangeLinesCheckBox
        = Named(new QCheckBox(QStringLiteral("Vertical Lines at"), RefGroupBox), "VRangeLinesCheckBox");
    HRange1Edit = numEdit("HRange1Edit");
    HRange2Edit = numEdit("HRange2Edit");
    VRange1Edit = numEdit("VRange1Edit");
    VRange2Edit = numEdit("VRange2Edit");
    HRange1Label = qel::RegCaption(QStringLiteral("1:"), HRange1Edit, RefGroupBox);
    HRange2Label = qel::RegCaption(QStringLiteral("2:"), HRange2Edit, RefGroupBox);
    VRange1Label = qel::RegCaption(QStringLiteral("1:"), VRange1Edit, RefGroupBox);
    VRange2Label = qel::RegCaption(QStringLiteral("2:"), VRange2Edit, RefGroupBox);
    r->addWidget(HRangeLinesCheckBox, 0, 0, 1, 4);
    r->addWidget(HRange1Label, 1, 0);
    r->addWidget(HRange1Edit, 1, 1);
    r->addWidget(HRange2Label, 1, 2);
    r->addWidget(HRange2Edit, 1, 3);
    r->addWidget(VRangeLinesCheckBox, 2, 0, 1, 4);
    r->addWidget(VRange1Label, 3, 0);
    r->addWidget(VRange1Edit, 3, 1);
    r->addWidget(VRange2Label, 3, 2);
    r->addWidget(VRange2Edit, 3, 3);

    const auto labelGroup
        = [content](const QString& title, const char* name, QLineEdit*& edit, QPushButton*& symbols,
              const QString& symbolsText, QPushButton*& preview, const QString& previewText) {
              auto* g = Named(new QGroupBox(title, content), name);
              auto* l = new QGridLayout(g);
              edit = new QLineEdit(g);
              edit->setMaxLength(40);
              symbols = new QPushButton(symbolsText, g);
              preview = new QPushButton(previewText, g);
              // An auto-default button becomes the dialog's default while it has the focus, and
              // Enter would then press it instead of OK.
              symbols->setAutoDefault(false);
              preview->setAutoDefault(false);
              l->addWidget(edit, 0, 0, 1, 3);
              l->addWidget(symbols, 1, 0);
              l->addWidget(preview, 1, 1);
              // The empty third column takes the spare width and keeps the two buttons together at
              // the left.
              l->setColumnStretch(2, 1);
              return g;
          };
    XLabelGroupBox = labelGroup(QStringLiteral(" X-Axis Label (max: &40 characters) "), "XLabelGroupBox",
        XLabelEdit, XSymbolsButton, QStringLiteral("Sy&mbols"), XPreviewButton, QStringLiteral("Pre&view"));
    YLabelGroupBox = labelGroup(QStringLiteral(" Y-Axis La&bel (max: 4&0 characters) "), "YLabelGroupBox",
        YLabelEdit, YSymbolsButton, QStringLiteral("Sym&bols"), YPreviewButton, QStringLiteral("Previe&w"));
    XLabelEdit->setObjectName(QStringLiteral("XLabelEdit"));
    YLabelEdit->setObjectName(QStringLiteral("YLabelEdit"));
}

void TQELRegDesign::BuildLowerPanel()
{
    LowerPanel = Named(new QWidget(this), "LowerPanel");
    auto* v = new QVBoxLayout(LowerPanel);
    v->setContentsMargins(4, 4, 4, 4);
    IDGroupBox = Named(new QGroupBox(QStringLiteral(" Regre&ssion ID "), LowerPanel), "IDGroupBox");
    auto* ids = new QHBoxLayout(IDGroupBox);
    NoIDRadioButton = Named(new QRadioButton(QStringLiteral("None"), IDGroupBox), "NoIDRadioButton");
    LongIDRadioButton
        = Named(new QRadioButton(QStringLiteral("Long Description ID"), IDGroupBox), "LongIDRadioButton");
    CharIDRadioButton
        = Named(new QRadioButton(QStringLiteral("Single Character ID"), IDGroupBox), "CharIDRadioButton");
    ids->addWidget(NoIDRadioButton);
    ids->addWidget(LongIDRadioButton);
    ids->addWidget(CharIDRadioButton);
    qel::RegGroupCaption(IDGroupBox);
    v->addWidget(IDGroupBox);
    auto* buttons = new QHBoxLayout;
    ApplyButton = Named(new QPushButton(QStringLiteral("&Apply"), LowerPanel), "ApplyButton");
    OKButton = Named(new QPushButton(QStringLiteral("&OK"), LowerPanel), "OKButton");
    CancelButton = Named(new QPushButton(QStringLiteral("Cancel"), LowerPanel), "CancelButton");
    HelpButton = Named(new QPushButton(QStringLiteral("&Help"), LowerPanel), "HelpButton");
    for (QPushButton* b : { ApplyButton, OKButton, CancelButton, HelpButton }) {
        QFont f(QStringLiteral("Arial"), b->font().pointSize());
        f.setBold(true);
        b->setFont(f);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    // With auto-default off for the four buttons, Enter stays with OK even while another of them
    // has the focus.
    OKButton->setDefault(true);
    v->addLayout(buttons);
}

void TQELRegDesign::ReduceForResiduals()
{
    // The controls are hidden rather than deleted because Choices still reads them for these
    // plots. The title text, scale, tick and data options are not touched here.
    for (QWidget* w : std::initializer_list<QWidget*> { XAxisGroupBox, YAxisGroupBox, CharIDGroupBox,
             RefGroupBox, XLabelGroupBox, YLabelGroupBox, IDGroupBox, LabelEdit, LabelLabel, LabelCheckBox,
             XLabel, XEdit, YLabel, YEdit })
        w->hide();
    TitleGroupBox->setTitle(QStringLiteral(" &Title "));
}

void TQELRegDesign::FitToScreen()
{
    if (!FBuilt)
        return;
    const QRect s = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    QWidget* content = GraphScrollBox->widget();
    content->adjustSize();
    const int contentHeight = content->sizeHint().height();
    const int lower = LowerPanel->sizeHint().height();
    const int frame = 16;
    // The dialog may take 7/8 of the screen height. On 1040 pixels that is 910: content of 800 and
    // a panel of 120 make 936 with the frame, so the box scrolls and the height is cut to 910.
    // Content of 700 gives 836 and needs no scroll bar.
    const int limit = s.height() * 7 / 8;
    const bool scrolls = contentHeight + lower + frame > limit;
    GraphScrollBox->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    GraphScrollBox->verticalScrollBar()->setValue(0);
    const int width = std::max(content->sizeHint().width(), LowerPanel->sizeHint().width())
        + (scrolls ? GraphScrollBox->verticalScrollBar()->sizeHint().width() : 0) + 12;
    resize(width, std::min(contentHeight + lower + frame, limit));
    // The content height is kept separately for kinds 1 and 2. For another kind both assignments
    // write the old value back.
    W().RegDesignScrollRange = FKind == 1 ? contentHeight : W().RegDesignScrollRange;
    W().CRDesignScrollRange = FKind == 2 ? contentHeight : W().CRDesignScrollRange;
    PlaceDialog();
}

void TQELRegDesign::PlaceDialog()
{
    const QRect s = qel::AvailableRectOf(this);
    // QRect::right() is left + width - 1, hence the + 1: on a screen from 0 to 1919 a frame 400
    // wide goes to x = 1520. The frame geometry includes the window border, so the outer edges
    // meet.
    qel::MoveWithinScreen(this,
        QPoint(
            s.right() + 1 - frameGeometry().width(), s.top() + (s.height() - frameGeometry().height()) / 2));
}

// Maps code to a control and an options group, and stores the focusing and scrolling in
// FPendingScroll instead of doing them here. An unlisted code leaves both pointers null: the focus
// is not moved and the options stand at their top.
void TQELRegDesign::FocusStart(int code)
{
    const bool plot = FKind <= 2;
    const int shown = plot ? W().NumShown(FKind) : 0;
    // The group scrolled to the top of the options (none: no scrolling) and the control focused.
    QWidget* group = nullptr;
    QWidget* target = nullptr;
    switch (code) {
    case 0:
    case 1:
        group = XAxisGroupBox;
        target = XManualRadioButton->isChecked() ? XManualRadioButton : XAutoRadioButton;
        break;
    case 2:
        group = YAxisGroupBox;
        target = YManualRadioButton->isChecked() ? YManualRadioButton : YAutoRadioButton;
        break;
    case 3:
    case 4:
    case 5:
    case 6: {
        // Code 4, the title check box, does not scroll to its group on the residual and Q-Q plots.
        group = code == 4 && !plot ? nullptr : TitleGroupBox;
        QWidget* const targets[] = { TitleEdit, TitleCheckBox, LabelEdit, LabelCheckBox };
        // Codes 3 to 6 become indices 0 to 3, so code 5 gives LabelEdit.
        target = targets[code - 3];
        break;
    }
    case 7: {
        // The checked style gets the focus if enough fits are shown for it: one for the long
        // description, two for the single character. With fewer, None is focused. The group stays
        // null because these buttons are outside the scroll box.
        const int style = CheckedIDStyle();
        target = (style == 1 && shown > 0) ? LongIDRadioButton
            : (style == 2 && shown >= 2)   ? CharIDRadioButton
                                           : NoIDRadioButton;
        break;
    }
    case 8:
        group = CharIDGroupBox;
        target = CheckedCharKind() == 4 ? UserIDRadioButton
            : CheckedCharKind() == 3    ? LCIDRadioButton
            : CheckedCharKind() == 2    ? UCIDRadioButton
                                        : NumIDRadioButton;
        break;
    case 9:
        group = IDPosGroupBox;
        // With fewer than two fits there is no number to choose, so the focus goes straight to the
        // X position.
        target = shown > 1 ? static_cast<QWidget*>(IDNoSpinEdit) : IDXPosEdit;
        break;
    case 10:
        group = IDPosGroupBox;
        target = TableCheckBox;
        break;
    case 11:
        group = plot ? TickLabel : nullptr;
        target = XTickCheckBox;
        break;
    case 12:
    case 13:
        group = plot ? DataGroupBox : nullptr;
        target = code == 12 ? static_cast<QWidget*>(DataStyleComboBox) : DataSizeSpinEdit;
        break;
    case 14:
    case 15:
        group = RefGroupBox;
        target = code == 14 ? HRangeLinesCheckBox : VRangeLinesCheckBox;
        break;
    case 16:
    case 17:
        group = code == 16 ? XLabelGroupBox : YLabelGroupBox;
        target = code == 16 ? XLabelEdit : YLabelEdit;
        break;
    case 20:
        target = LogCheckBox;
        break;
    default:
        break;
    }
    // Visibility and enabling are asked relative to the dialog, so the answers do not depend on
    // whether the dialog itself is already on screen.
    if (group && !group->isVisibleTo(this))
        group = nullptr;
    if (target && !(target->isEnabledTo(this) && target->isVisibleTo(this)))
        target = nullptr;
    FPendingScroll = [this, group, target, code] {
        if (target)
            target->setFocus();
        // After the focus, which may have scrolled its control into view.
        const int margin = (YAxisGroupBox->y() - XAxisGroupBox->y() - XAxisGroupBox->height()) / 2;
        // The margin is half the gap between the two axis groups and leaves a little space above
        // the target group. Tops at 4 and 110 with a height of 100 leave a gap of 6 and a margin
        // of 3.
        GraphScrollBox->verticalScrollBar()->setValue(
            group ? group->mapTo(GraphScrollBox->widget(), QPoint(0, 0)).y() - margin : 0);
        if (target && code == 9)
            HighLightLine();
    };
    // Apply starts off, and from the next line on ApplyState reacts to changes because Tag is no
    // longer 0.
    ApplyButton->setEnabled(false);
    SetTag(1);
}

// Gathers the controls into one record without storing anything. GraphChanged compares it with
// Shown, and TextsStorable checks the texts in it, so a new option has to be added here to be
// noticed by either.
qel::RegDesignChoices TQELRegDesign::Choices() const
{
    qel::RegDesignChoices c;
    c.Kind = FKind;
    if (FKind <= 2) {
        qel::AxisDescription x, y;
        // Decoding stops at the first failure: with an unusable X axis, y keeps its default. X and
        // Y therefore count just when AxesValid is true.
        c.AxesValid = DecodeAxisValues(1, x) && DecodeAxisValues(2, y);
        c.X = x;
        c.Y = y;
    }
    c.TitleChecked = TitleCheckBox->isChecked();
    c.TitleText = TitleEdit->text();
    c.LabelChecked = LabelCheckBox->isChecked();
    c.LabelText = LabelEdit->text();
    c.LabelXText = XEdit->text();
    c.LabelYText = YEdit->text();
    c.CharKind = CheckedCharKind();
    for (int i = 1; i <= 5; ++i)
        c.UserEdits[i] = RegEdits[i]->text();
    c.IDPosEnabled = IDXPosEdit->isEnabledTo(this);
    c.IDNo = IDNoSpinEdit->GetValue();
    c.IDXText = IDXPosEdit->text();
    c.IDYText = IDYPosEdit->text();
    c.TableEnabled = TableCheckBox->isEnabledTo(this);
    c.TableChecked = TableCheckBox->isChecked();
    c.Separators = TableEdit->text();
    c.TableXText = XPosEdit->text();
    c.TableYText = YPosEdit->text();
    c.XTick = XTickCheckBox->isChecked();
    c.YTick = YTickCheckBox->isChecked();
    // List rows count from 0 and styles from 1, so row 2 is style 3. UpdateSettings applies the
    // same shift when it stores the style.
    c.DataStyle = DataStyleComboBox->currentIndex() + 1;
    c.DataSize = DataSizeSpinEdit->GetValue();
    c.HLines = HRangeLinesCheckBox->isChecked();
    c.H1Text = HRange1Edit->text();
    c.H2Text = HRange2Edit->text();
    c.VLines = VRangeLinesCheckBox->isChecked();
    c.V1Text = VRange1Edit->text();
    c.V2Text = VRange2Edit->text();
    c.XLabel = XLabelEdit->text();
    c.YLabel = YLabelEdit->text();
    c.LogChecked = LogCheckBox->isChecked();
    c.OriginChecked = OriginCheckBox->isChecked();
    return c;
}

// Gathers the stored state in the form that GraphChanged compares with Choices. Fields that a
// branch does not fill keep their defaults for that plot kind.
qel::RegDesignShown TQELRegDesign::Shown() const
{
    qel::RegressionWindowState& S = W();
    qel::RegDesignShown s;
    const int k = FKind;
    s.XAxis = qel::Described(S.RegXAxis);
    s.YAxis = qel::Described(S.RegYAxis);
    s.DataStyle = S.RegDataStyle();
    s.PointsInRange = S.RegPointsInRange();
    s.XMax = S.RegXMax;
    s.YMax = S.RegYMax;
    if (k <= 2) {
        s.ShowTitle = S.ShowTitle(k);
        s.Title = S.RegTitle(k);
        s.ShowLabel = S.ShowLabel(k);
        s.Label = S.RegLabelText(k);
        s.LabelXPos = S.LabelXPos[k];
        s.LabelYPos = S.LabelYPos[k];
        s.IDStyle = S.IDStyle(k);
        s.CharIDKind = S.CharIDKind(k);
        s.UserIDs = S.UserIDs(k);
        s.N = S.NumShown(k);
        s.DesignIDX = S.DesignIDX;
        s.DesignIDY = S.DesignIDY;
        s.EditIDX = S.EditIDX;
        s.EditIDY = S.EditIDY;
        s.ShowIDTable = S.ShowIDTable(k);
        s.IDSeparators = S.IDSeparators(k);
        s.TableXPos = S.TableXPos[k];
        s.TableYPos = S.TableYPos[k];
        s.XMinorTicks = S.XMinorTicks(k);
        s.YMinorTicks = S.YMinorTicks(k);
        s.DataSize = S.RegDataSize();
        s.ShowHRefLines = S.ShowHRefLines();
        s.ShowVRefLines = S.ShowVRefLines();
        s.HRefPos1 = S.HRefPos1();
        s.HRefPos2 = S.HRefPos2();
        s.VRefPos1 = S.VRefPos1();
        s.VRefPos2 = S.VRefPos2();
        s.XLabel = S.RegXLabel();
        s.YLabel = S.RegYLabel();
    } else if (k <= 4) {
        // Raw and scaled residuals have a title flag each, but share the tick, size and scale
        // settings below.
        s.ShowTitle = k == 3 ? S.ShowTitleRaw : S.ShowTitleScaled;
        s.XMinorTicks = S.ResidXMinorTicks;
        s.YMinorTicks = S.ResidYMinorTicks;
        s.DataSize = S.ResidDataSize;
        s.ResidLinearX = S.ResidLinearX;
        s.ResidZeroOrigin = S.ResidZeroOrigin;
    } else {
        s.ShowTitle = S.ShowTitleQQ;
        s.XMinorTicks = S.QQXMinorTicks;
        s.YMinorTicks = S.QQYMinorTicks;
        s.DataSize = S.QQDataSize;
    }
    return s;
}

// Besides answering, this records in RegAxesChanged whether an axis moved, which CommitOnOK and
// ApplyButtonClick read afterwards. A failed redraw counts as a change, so the same choices can be
// applied again.
bool TQELRegDesign::GraphChanged()
{
    const qel::RegDesignChange r = qel::RegDesignChanged(Choices(), Shown());
    if (FKind <= 2)
        W().RegAxesChanged = r.AxesMoved;
    return r.Changed || RedrawFailed;
}

bool TQELRegDesign::XYAxesChanged()
{
    qel::AxisDescription x, y;
    // An axis that cannot be decoded counts as a change but not as a moved range, so
    // RegAxesChanged is cleared rather than left at an older answer.
    if (!DecodeAxisValues(1, x) || !DecodeAxisValues(2, y)) {
        W().RegAxesChanged = false;
        return true;
    }
    const qel::RegAxesComparison r
        = qel::XYAxesChanged(x, y, qel::Described(W().RegXAxis), qel::Described(W().RegYAxis));
    W().RegAxesChanged = r.RangeMoved;
    return r.Changed;
}

void TQELRegDesign::ApplyState()
{
    // Without this test, values written by code, as in ReloadPositions, would start comparisons
    // while the controls are half filled.
    if (Tag() == 0)
        return;
    ApplyButton->setEnabled(OKButton->isEnabledTo(this) && GraphChanged());
}

// Writes the controls into the window state, with separate branches for the fit, residual and Q-Q
// plots. It overwrites values that GraphChanged compares, so callers that need to know about a
// change have to ask before calling it.
void TQELRegDesign::UpdateSettings()
{
    qel::RegressionWindowState& S = W();
    const int k = FKind;
    if (k <= 2) {
        // A negative result leaves the stored style as it is.
        if (CheckedIDStyle() >= 0)
            S.IDStyle(k) = CheckedIDStyle();
        S.XManual(k) = XManualRadioButton->isChecked();
        S.YManual(k) = YManualRadioButton->isChecked();
        qel::AxisDescription x, y;
        const bool xDecoded = DecodeAxisValues(1, x), yDecoded = DecodeAxisValues(2, y);
        // The Auto or Manual choice is stored in either case, but the manual layout is replaced
        // just when the axis is manual and its values decode. An earlier manual layout thus
        // survives a switch to Auto.
        if (S.XManual(k) && xDecoded)
            qel::SetAxisLayout(S.ManualAxes(k), 1, qel::LayoutOf(x));
        if (S.YManual(k) && yDecoded)
            qel::SetAxisLayout(S.ManualAxes(k), 2, qel::LayoutOf(y));
        if (k == 1) {
            // Finds the upper end of an axis from the manual layout or from AxisStore[0].
            // ResetPositions counts the data pairs within these maxima, so they have to be stored
            // before it runs.
            const auto top = [&S](int axis, bool manual) {
                return qel::LayoutEnd(qel::AxisLayoutOf(manual ? S.RegManualAxes : AxisStore[0], axis));
            };
            S.DesignXMax = top(1, S.RegXManual());
            S.DesignYMax = top(2, S.RegYManual());
        }
        S.RegTitle(k) = TitleEdit->text().trimmed();
        // A disabled check box leaves its stored flag alone. isEnabledTo(this) ignores the state
        // of the dialog itself, which matters because ApplyButtonClick disables the whole dialog
        // before it calls this method; isEnabled() would then be false for these controls.
        if (TitleCheckBox->isEnabledTo(this))
            S.ShowTitle(k) = TitleCheckBox->isChecked();
        S.RegLabelText(k) = LabelEdit->text().trimmed();
        if (LabelCheckBox->isEnabledTo(this))
            S.ShowLabel(k) = LabelCheckBox->isChecked();
        S.LabelX(k) = XEdit->GetValue();
        S.LabelY(k) = YEdit->GetValue();
        if (NumIDRadioButton->isEnabledTo(this)) {
            // A result below 1 is stored as 1. The user's own characters are saved just for kind
            // 4, so they are still there after a change to another kind and back.
            S.CharIDKind(k) = std::max(1, CheckedCharKind());
            if (CheckedCharKind() == 4) {
                QStringList ids;
                for (int i = 1; i <= 5; ++i)
                    ids << qel::StoredUserID(RegEdits[i]->text());
                S.UserIDs(k) = ids;
            }
            S.IDSeparators(k) = TableEdit->text();
        }
        // At most five IDs have positions to store: 7 fits shown give 5 passes, 3 give 3. The
        // values come from the working arrays, not from the two edits, which hold a single
        // position at a time.
        if (IDXPosEdit->isEnabledTo(this))
            for (int i = 1; i <= std::min(S.NumShown(k), 5); ++i) {
                S.IDX(k, i) = S.EditIDX[i];
                S.IDY(k, i) = S.EditIDY[i];
            }
        if (TableCheckBox->isEnabledTo(this)) {
            S.ShowIDTable(k) = TableCheckBox->isChecked();
            // While the table is switched off, its stored position is kept.
            if (TableCheckBox->isChecked()) {
                S.TableX(k) = XPosEdit->GetValue();
                S.TableY(k) = YPosEdit->GetValue();
            }
        }
        S.XMinorTicks(k) = XTickCheckBox->isChecked();
        S.YMinorTicks(k) = YTickCheckBox->isChecked();
        if (k == 1) {
            // The symbol style is shared: the residual and Q-Q branches write the same
            // RegDataStyle, while the symbol sizes are kept apart.
            S.RegDataStyle() = DataStyleComboBox->currentIndex() + 1;
            S.RegDataSize() = DataSizeSpinEdit->GetValue();
            S.HRefPos1() = HRange1Edit->GetValue();
            S.HRefPos2() = HRange2Edit->GetValue();
            S.ShowHRefLines() = HRangeLinesCheckBox->isChecked();
            S.VRefPos1() = VRange1Edit->GetValue();
            S.VRefPos2() = VRange2Edit->GetValue();
            S.ShowVRefLines() = VRangeLinesCheckBox->isChecked();
            S.RegXLabel() = XLabelEdit->text().trimmed();
            S.RegYLabel() = YLabelEdit->text().trimmed();
        }
    } else if (k <= 4) {
        // The check box says logarithmic and the state says linear, hence the negation.
        S.ResidLinearX = !LogCheckBox->isChecked();
        S.ResidZeroOrigin = OriginCheckBox->isChecked();
        // One check box sets the title flags of both residual plots, whichever of the two is on
        // display.
        S.ShowTitleRaw = S.ShowTitleScaled = TitleCheckBox->isChecked();
        S.ResidXMinorTicks = XTickCheckBox->isChecked();
        S.ResidYMinorTicks = YTickCheckBox->isChecked();
        S.RegDataStyle() = DataStyleComboBox->currentIndex() + 1;
        S.ResidDataSize = DataSizeSpinEdit->GetValue();
    } else if (k == 5) {
        S.ShowTitleQQ = TitleCheckBox->isChecked();
        S.QQXMinorTicks = XTickCheckBox->isChecked();
        S.QQYMinorTicks = YTickCheckBox->isChecked();
        S.RegDataStyle() = DataStyleComboBox->currentIndex() + 1;
        S.QQDataSize = DataSizeSpinEdit->GetValue();
    }
}

namespace {

// The pairs inside the regression plot's committed maxima.
int PairsInRange(double xMax, double yMax)
{
    const TEstimationSets& e = EstimationSets;
    // Pairs count from 1, so an array of size 21 holds 20 of them. Taking the smallest of the
    // three numbers keeps the index inside both arrays; an empty array gives -1, the loop does not
    // run and the count is 0.
    const int n = std::min(e.NSets, static_cast<int>(std::min(e.SetMeans.size(), e.SetVars.size())) - 1);
    int count = 0;
    for (int i = 1; i <= n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (e.SetMeans[k] <= xMax && e.SetVars[k] <= yMax)
            ++count;
    }
    return count;
}

// Positions back to automatic after an axis moved (the label only then) or the ID style changed.
void ResetPositions(int k, bool label)
{
    qel::RegressionWindowState& S = W();
    S.TableX(k) = S.TableY(k) = qel::RegUnplaced;
    for (int i = 1; i <= std::min(S.NumShown(k), 5); ++i)
        S.IDX(k, i) = S.IDY(k, i) = qel::RegUnplaced;
    if (!label)
        return;
    S.LabelX(k) = S.LabelY(k) = qel::RegUnplaced;
    if (k == 1) {
        // Relies on the maxima that UpdateSettings has just stored. The symbol size is then chosen
        // anew from the number of pairs in range; with none in range the old size stays.
        S.RegPointsInRange() = PairsInRange(S.DesignXMax, S.DesignYMax);
        if (S.RegPointsInRange() > 0)
            S.RegDataSize() = SymbolSizeForCount(S.RegPointsInRange());
    }
}

void Redraw()
{
    if (qel::RegHost())
        qel::RegHost()->DisplayReg();
    // Once the plot is drawn anew, the cleared code lets HighLightLine outline the same fit again
    // instead of taking it as done.
    W().RegHighlight = 0;
}

} // namespace

void TQELRegDesign::CommitOnOK()
{
    // Asked before UpdateSettings, which would otherwise hide the change by overwriting what is
    // compared. The call also sets RegAxesChanged for the test below. The other branch stores the
    // settings too, but draws nothing.
    if (GraphChanged()) {
        UpdateSettings();
        if (FKind <= 2 && W().RegAxesChanged) {
            // Old coordinates may lie outside the new axis ranges, so the IDs, the table and the
            // label go back to automatic placing.
            ResetPositions(FKind, true);
        }
        Redraw();
    } else {
        UpdateSettings();
    }
}

void TQELRegDesign::ApplyButtonClick()
{
    PopupRelease();
    if (!TextsStorable())
        return;
    // A failed drawing is reported over the dialog, which stays open and enabled (the report
    // takes the busy state off); Apply stays on until a redraw of the choices succeeds.
    RedrawFailed = !qel::GuardRedraw(
        this,
        [this] {
            // Disables the dialog and shows the wait cursor, or undoes both. Qt keeps override
            // cursors on a stack, so a call with true needs a matching one with false.
            const auto busy = [this](bool on) {
                setEnabled(!on);
                if (on)
                    QApplication::setOverrideCursor(Qt::WaitCursor);
                else
                    QApplication::restoreOverrideCursor();
            };
            if (FKind > 2) {
                busy(true);
                UpdateSettings();
                Redraw();
                // Clicks and keys that have queued up are delivered while the dialog is still
                // disabled and so have no effect. The full redraw below ends in the same order.
                QApplication::processEvents();
                busy(false);
                ApplyButton->setEnabled(false);
                return;
            }
            const int k = FKind;
            // Noted before the control is exited, as the focus decides below whether ID positions
            // are reset.
            QWidget* active = focusWidget();
            const bool idFocus
                = active == NoIDRadioButton || active == LongIDRadioButton || active == CharIDRadioButton;
            ExitActiveControl();
            // Apply is switched off at the end and a disabled button cannot keep the focus, so OK
            // takes it.
            if (active == ApplyButton)
                OKButton->setFocus();
            const bool changed = GraphChanged();
            // With an ID style button focused the redraw goes ahead even if nothing changed.
            // Otherwise unchanged choices just get their outline again.
            if (!idFocus && !changed) {
                ReapplyHighlight();
                ApplyButton->setEnabled(false);
                return;
            }
            busy(true);
            UpdateSettings();
            // The label position as entered is kept for the comparison after the redraw, and
            // RegAxesChanged is copied next for the same reason: later steps need the values from
            // before it.
            const double xRead = XEdit->GetValue(), yRead = YEdit->GetValue();
            const bool axesMoved = W().RegAxesChanged;
            // A focused ID style button resets the IDs and the table. Moved axes reset the label
            // as well and, on the regression plot, bring a new pair count and symbol size.
            if (idFocus || axesMoved)
                ResetPositions(k, false);
            if (axesMoved)
                ResetPositions(k, true);
            Redraw();
            {
                const int saved = Tag();
                // Silences ApplyState while the controls are brought in line with the drawn plot.
                // The saved value is put back at the end of the block.
                SetTag(0);
                qel::RegressionWindowState& S = W();
                if (idFocus || axesMoved) {
                    // The working positions have to be replaced before UpdateIDControls refreshes
                    // the controls; otherwise the next UpdateSettings would store the old ones
                    // again.
                    S.EditIDX = S.DesignIDX;
                    S.EditIDY = S.DesignIDY;
                    UpdateIDControls();
                    // ResetPositions may have chosen another symbol size. Left alone, the spin
                    // edit would differ from the state and the next comparison would report a
                    // change the user did not make.
                    if (k == 1 && DataSizeSpinEdit->GetValue() != S.RegDataSize())
                        DataSizeSpinEdit->SetValue(S.RegDataSize());
                }
                // The limits of the new plot go in before the values, so a drawn position is not
                // set against the old range.
                XEdit->SetMinValue(S.LabelXMin[k]);
                XEdit->SetMaxValue(S.LabelXMax[k]);
                YEdit->SetMinValue(S.LabelYMin[k]);
                YEdit->SetMaxValue(S.LabelYMax[k]);
                // Rewrites an edit just when its value differs from the drawn one as displayed in
                // 8 characters. If 12.3456789 is displayed as 12.34568, an entered 12.34568 is
                // left alone, and so is the caret.
                const auto reload = [](TQELRealSpinEdit* e, double read, double drawn) {
                    double shown = 0;
                    qel::TryStrToFloat(FitNumberToWidth(8, drawn), shown);
                    if (std::fabs(read - shown) > 1e-12) {
                        e->SetValue(drawn);
                        if (e->hasFocus())
                            e->MoveCaretToEnd();
                        qel::ShowFieldStarts({ e });
                    }
                };
                reload(XEdit, xRead, S.LabelXPos[k]);
                reload(YEdit, yRead, S.LabelYPos[k]);
                XPosEdit->SetMinValue(S.TableXMin[k]);
                XPosEdit->SetMaxValue(S.TableXMax[k]);
                YPosEdit->SetMinValue(S.TableYMin[k]);
                YPosEdit->SetMaxValue(S.TableYMax[k]);
                // While the table's check box is disabled, its position edits keep their text;
                // just the limits above are renewed.
                if (TableCheckBox->isEnabledTo(this)) {
                    reload(XPosEdit, XPosEdit->GetValue(), S.TableXPos[k]);
                    reload(YPosEdit, YPosEdit->GetValue(), S.TableYPos[k]);
                }
                SetTag(saved);
            }
            ReapplyHighlight();
            QApplication::processEvents();
            busy(false);
            // Switched off directly, because RedrawFailed keeps its old value until GuardRedraw
            // returns. After an earlier failure ApplyState would still see a change here.
            ApplyButton->setEnabled(false);
        },
        [this] {
            // Set before ApplyState, which asks GraphChanged: the flag makes the answer true, so
            // Apply can come on even if no choice differs from the stored state.
            RedrawFailed = true;
            ApplyState();
        });
}

// Chooses the outline by the focused edit: the label for its X and Y, the fit for the ID number
// and position, the table for its position. With the focus elsewhere nothing is drawn.
void TQELRegDesign::ReapplyHighlight()
{
    QWidget* active = focusWidget();
    if (active == XEdit || active == YEdit)
        HighLightLabel();
    else if (active == IDNoSpinEdit || active == IDXPosEdit || active == IDYPosEdit)
        HighLightLine();
    else if (active == XPosEdit || active == YPosEdit)
        HighLightTable();
}

// Brings the positions in the window state back into the controls, so ID positions that were
// edited but not applied are lost. The residual and Q-Q plots are skipped because their position
// controls are hidden.
void TQELRegDesign::ReloadPositions()
{
    if (FKind > 2)
        return;
    const int saved = Tag();
    SetTag(0);
    qel::RegressionWindowState& S = W();
    LoadLabelPosition();
    S.EditIDX = S.DesignIDX;
    S.EditIDY = S.DesignIDY;
    UpdateIDControls();
    SetTag(saved);
}

// Exchanges the decimal sign inside the texts rather than formatting the numbers again, so the
// digits stay as entered. A number has one decimal sign, so the first hit is enough: in 12.5 the
// character at index 2 changes and gives 12,5.
void TQELRegDesign::RewriteDecimal(QChar OldSep, QChar NewSep)
{
    const int saved = Tag();
    SetTag(0);
    for (QLineEdit* e :
        std::initializer_list<QLineEdit*> { XmaxEdit, XminEdit, YmaxEdit, YminEdit, XEdit, YEdit, IDXPosEdit,
            IDYPosEdit, XPosEdit, YPosEdit, HRange1Edit, HRange2Edit, VRange1Edit, VRange2Edit }) {
        QString t = e->text();
        const qsizetype at = t.indexOf(OldSep);
        if (at >= 0) {
            t[at] = NewSep;
            e->setText(t);
            qel::ShowFieldStarts({ e });
        }
    }
    for (QComboBox* list : { XTickComboBox, YTickComboBox })
        for (int i = 0; i < list->count(); ++i) {
            QString t = list->itemText(i);
            const qsizetype at = t.indexOf(OldSep);
            if (at >= 0) {
                t[at] = NewSep;
                list->setItemText(i, t);
            }
        }
    // The stored tick values are changed along with the list entries, so that both go on using the
    // same sign.
    for (QString& t : TickValues) {
        const qsizetype at = t.indexOf(OldSep);
        if (at >= 0)
            t[at] = NewSep;
    }
    SetTag(saved);
}

// Outlines the label or the table. RegHighlight tells what is outlined: 0 for nothing, 10 for the
// label, 20 for the table, or the fit number set by HighLightLine. An earlier outline is taken off
// first, so two do not stand at once.
void TQELRegDesign::SetHighlightAround(const QRect& bounds, int code)
{
    if (W().RegHighlight > 0)
        ResetGraph();
    W().RegHighlight = code;
    if (qel::RegHost())
        qel::RegHost()->SetHighlightRect(bounds);
    HighlightDrawn = true;
}

void TQELRegDesign::ResetGraph()
{
    if (W().RegHighlight == 0)
        return;
    // The rectangle is emptied first, so RestorePicture runs with no outline set. The code and the
    // flag below are cleared even without a host.
    if (qel::RegHost()) {
        qel::RegHost()->SetHighlightRect(QRect());
        qel::RegHost()->RestorePicture();
    }
    W().RegHighlight = 0;
    HighlightDrawn = false;
}

void TQELRegDesign::HighLightLabel()
{
    SetHighlightAround(qel::RegHost() ? qel::RegHost()->LabelRect() : QRect(), 10);
}

void TQELRegDesign::HighLightTable()
{
    SetHighlightAround(qel::RegHost() ? qel::RegHost()->TableRect() : QRect(), 20);
}

// Outlines the ID chosen in IDNoSpinEdit and, with several fits, draws its line thicker. The ID
// number is a place in the list; IDFit translates it into the fit number, and a number outside 1
// to 5 gives 0.
void TQELRegDesign::HighLightLine()
{
    if (FKind > 2)
        return;
    qel::RegressionWindowState& S = W();
    const int k = FKind;
    const int N = S.NumShown(k);
    const int n = IDNoSpinEdit->GetValue();
    // IDs are taken as shown from one fit on with style 1 and from two on with style 2, the same
    // rule as in FocusStart.
    const bool shown = (S.IDStyle(k) == 1 && N > 0) || (S.IDStyle(k) == 2 && N > 1);
    const int fit = n >= 1 && n <= 5 ? S.IDFit(k, n) : 0;
    // Goes on in two cases: IDs are shown and the wanted fit is not the one outlined now, or there
    // is a single fit and an outline has been drawn before.
    if (!(shown && fit != S.RegHighlight) && !(N == 1 && HighlightDrawn))
        return;
    if (S.RegHighlight > 0)
        ResetGraph();
    S.RegHighlight = fit;
    if (qel::RegHost()) {
        qel::RegHost()->SetHighlightRect(n >= 1 && n <= 5 ? qel::RegHost()->IDRect(n) : QRect());
        // A single fit has no other line to be told apart from, so just its ID is outlined. The
        // line is drawn at three times the plot's pen width: 2 becomes 6.
        if (N > 1 && fit >= 1)
            qel::RegHost()->HighlightFit(fit, 3 * S.RegPenWidth);
    }
    HighlightDrawn = true;
}

bool TQELRegDesign::TextsStorable()
{
    const qel::RegDesignChoices c = Choices();
    // An empty message means that the texts can be stored. Otherwise it is shown and the caller
    // has to stop.
    const QString m = qel::RegDesignTextsMessage(c);
    if (m.isEmpty())
        return true;
    qel::ShowMessage(qel::MessageIcon::Warning, m, QMessageBox::Ok, this);
    // Scrolls to and focuses the first text in this order that cannot be stored. Further ones come
    // up on the next attempt.
    for (QLineEdit* e : std::initializer_list<QLineEdit*> { TitleEdit, LabelEdit, TableEdit, RegEdits[1],
             RegEdits[2], RegEdits[3], RegEdits[4], RegEdits[5], XLabelEdit, YLabelEdit })
        if (!qel::IsStorableText(e->text())) {
            GraphScrollBox->ensureWidgetVisible(e);
            e->setFocus();
            break;
        }
    return false;
}

// Closing with OK can be refused: returning before the base class is called keeps the dialog open.
// Cancel skips the check, so a text that cannot be stored does not block it.
void TQELRegDesign::done(int result)
{
    if (result == QDialog::Accepted) {
        ExitActiveControl();
        if (!TextsStorable())
            return;
    }
    // The focus leaves the edits while the dialog is still whole, and the outline is removed after
    // that, so a focus handler cannot leave a new one behind. Processing events then lets the plot
    // repaint before the dialog closes.
    CancelButton->setFocus();
    ResetGraph();
    QApplication::processEvents();
    // A set tag or a visible window is enough to dismiss the symbols. Both pop-ups are put away
    // before the base class closes the dialog they belong to.
    if (Symbols->Tag != 0 || Symbols->isVisible())
        Symbols->Dismiss();
    Preview->hide();
    Preview->Tag = 0;
    TQELScrollingOptionDialog::done(result);
}
