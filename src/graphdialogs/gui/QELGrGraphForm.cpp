/*
 * Runs the graph options dialog: it shows the settings of the graph type in force, collects
 * changes and applies them to the owner's graph. Load fills the controls with FTag at 0, and
 * FocusStart raises it to 1, from when change handlers react. Values edited per function or table
 * wait in the New arrays until Choices and WriteGraphChoices put them in force and the owner
 * redraws. Meanwhile the function being edited is highlighted in the owner's picture, with
 * CurrentFunction and LabelBoxShown recording what is drawn there, and StoreImage gives the clean
 * picture back.
 */
#include "graphdialogs/gui/QELGrGraphForm.h"

#include "graph/GraphPrimitives.h"
#include "graph/GraphState.h"
#include "graph/gui/BusyCursor.h"
#include "graph/gui/GraphPainter.h"
#include "graph/gui/QELGraphForm.h"
#include "graphdialogs/AxisRangeChoices.h"
#include "graphdialogs/GroupOptions.h"
#include "grid/gui/QELNumEdit.h"
#include "graphdialogs/gui/OnlyValueEdits.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/NumberFormat.h"
#include "numeric/gui/FontsGui.h"
#include "numeric/gui/SymbolDraw.h"
#include "platform/FailurePoints.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/PatternComboBox.h"
#include "platform/gui/ScreenPlacement.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QVBoxLayout>

#include <vector>

#include <cmath>

// The constructor sets this as its last step, so other code finds a dialog whose controls are
// already built.
QPointer<TQELGrGraph> QELGrGraph;
// True while the owner's picture holds a frame around a function label. HighLightVF compares it
// with what the focused control needs, and ResetGraph clears it together with the picture.
bool LabelBoxShown = false;
// Raised around a SetValue on IDNoSpinEdit made by code, so that IDNoSpinEditChange neither
// highlights a function nor reloads the position edits. The handler clears it when it meets it;
// the callers clear it as well, because SetValue sends no signal when the text stays the same.
bool IgnoreIDNoChange = false;
// A default QSize is invalid, which makes ScreenSize ask the real screen. Any valid size set here
// takes its place.
QSize TQELGrGraph::ScreenSizeOverride;

namespace {

// Functions are numbered from 1 in the arrays used here, so loops run from 1 to this count. The
// clamp keeps such loops within MaxGraphFunctions, and gives 0 for a negative count, so that they
// do not run at all.
int ShownCount()
{
    return std::clamp(CurrentGraphFunctions.Shown, 0, qel::MaxGraphFunctions);
}

// k counts from 1 and the list from 0, so function 3 reads item 2. QStringList::value gives an
// empty string outside the list, so a list shorter than the number of functions simply means no
// entry.
bool HasEntry(const QStringList& list, int k)
{
    return !list.value(k - 1).isEmpty();
}

// The hatch of band style 0 (lines rising to the right) or 1 (falling), 1 bits the window colour.
QBrush HatchBrush(int style, const QPalette& palette)
{
    static const std::array<unsigned char, 4> rising { 0xEE, 0xDD, 0xBB, 0x77 },
        falling { 0x77, 0xBB, 0xDD, 0xEE };
    return qel::RowPatternBrush(
        style == 0 ? rising : falling, palette.color(QPalette::Text), palette.color(QPalette::Base));
}

// The item index is the band style itself, 0 or 1, so callers pass it on without conversion. The
// painter reads the palette at each drawing, and so follows a later change of colours.
QComboBox* HatchComboBox(QWidget* parent)
{
    auto* box = new qel::PatternComboBox(parent, nullptr, 18);
    box->Paint
        = [box](QPainter& p, const QRect& r, int item) { p.fillRect(r, HatchBrush(item, box->palette())); };
    box->addItems({ QStringLiteral("1"), QStringLiteral("2") });
    return box;
}

// The number a function spin edit showed last (so that an emptied one returns to it).
int SpinTag(const TQELSpinEdit* spin)
{
    return spin->property("Tag").toInt();
}

// Kept as a dynamic property of the spin edit, so the number outlives the moment when the edit is
// cleared to another value by code, provided the change handler has not yet stored a new one.
void SetSpinTag(TQELSpinEdit* spin, int tag)
{
    spin->setProperty("Tag", tag);
}

// The function a size or replication number edit chose, once its tag follows its value; 0 unless
// the dialog is open (tag 1), when the text was set back to its only value, or out of range.
int ChosenFunction(TQELSpinEdit* spin, int dialogTag)
{
    // Stored ahead of the tests, so the tag also follows values set while FTag is 0. With FTag 0
    // and a value of 3, the tag becomes 3 and the result is 0: the number is remembered but
    // nothing is highlighted.
    SetSpinTag(spin, spin->Value());
    if (dialogTag != 1 || qel::SetBackToOnlyValue(spin))
        return 0;
    const int n = spin->Value();
    return n >= 1 && n <= qel::MaxGraphFunctions ? n : 0;
}

// The text is read-only, so the number cannot be typed and is stepped instead. The limits are set
// before the value, which starts at low; callers that need another start, such as the mark size of
// 24, set it afterwards.
TQELSpinEdit* IntSpin(QWidget* parent, const char* name, int low, int high, int length)
{
    auto* s = new TQELSpinEdit(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->SetMinValue(low);
    s->SetMaxValue(high);
    s->SetMaxLength(length);
    s->SetEditorEnabled(false);
    s->setReadOnly(true);
    s->SetValue(low);
    s->setFixedWidth(48);
    return s;
}

TQELRealSpinEdit* RealSpin(QWidget* parent, const char* name, double low, double high, int length)
{
    auto* s = new TQELRealSpinEdit(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->SetMinValue(low);
    s->SetMaxValue(high);
    s->SetMaxLength(length);
    s->SetIncrement(1);
    s->SetValue(0);
    return s;
}

TQELNumEdit* NumEdit(QWidget* parent, const char* name)
{
    auto* e = new TQELNumEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetMinValue(0);
    e->SetMaxValue(9999999);
    e->SetMaxLength(7);
    e->setText(QStringLiteral("0"));
    return e;
}

// The buddy lets the letter after & in the caption move the focus to that control. A null buddy is
// allowed and leaves a plain label.
QLabel* Label(const QString& caption, QWidget* buddy, QWidget* parent)
{
    auto* l = new QLabel(caption, parent);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

} // namespace

// BuildControls comes first, since the watching, the scroller and the key handling work on
// controls it creates. The focus signal is that of the whole application, so FocusChanged has to
// sort out which widgets belong to this dialog.
TQELGrGraph::TQELGrGraph(TQELGraph* owner)
    : TQELScrollingOptionDialog(owner, "QELGrGraph", QStringLiteral(" Graph Options"))
    , FOwner(owner)
{
    BuildControls();
    CurrentFunction = 0;
    LabelBoxShown = IgnoreIDNoChange = false;
    WatchControls();
    new qel::DialogScroller(this, GraphScrollBox,
        { .Page = qel::ScrollKeyRule::PageStep::Client, .ConsumeEveryAlt = true, .OnlyWhenScrolling = true });
    connect(qApp, &QApplication::focusChanged, this, &TQELGrGraph::FocusChanged);
    qel::InstallContextHelp(this, 1850);
    new qel::DialogEnterKeys(this);
    QELGrGraph = this;
}

// Cleared only when it still points here, so that destroying an older dialog does not drop the
// pointer to a newer one. A QPointer would empty itself only later, in the base class destructor.
TQELGrGraph::~TQELGrGraph()
{
    if (QELGrGraph == this)
        QELGrGraph = nullptr;
}

// Creates the controls, lays them out and connects them, without reading any graph setting; Load
// does that. Signals are connected after the starting values are set, so these values do not reach
// the handlers.
void TQELGrGraph::BuildControls()
{
    QVBoxLayout* col = nullptr;
    GraphScrollBox = MakeScrollBox("GraphScrollBox", col, 4);
    QWidget* content = GraphScrollBox->widget();
    // The cast is unchecked: the dialog's own layout has to be a QVBoxLayout. LowerPanel is added
    // to it at the end, outside the scroll box, so the ID choice and the buttons stay in view
    // while the options scroll.
    auto* outer = static_cast<QVBoxLayout*>(layout());

    TitleCheckBox = new QCheckBox(QStringLiteral("Sho&w Title"), content);
    TitleCheckBox->setObjectName(QStringLiteral("TitleCheckBox"));
    col->addWidget(TitleCheckBox);

    IDPosGroupBox = new QGroupBox(QStringLiteral(" &ID Positioning "), content);
    IDPosGroupBox->setObjectName(QStringLiteral("IDPosGroupBox"));
    auto* ip = new QGridLayout(IDPosGroupBox);
    IDNoSpinEdit = IntSpin(IDPosGroupBox, "IDNoSpinEdit", 1, 12, 2);
    // The change handler is not connected yet and so has not stored a tag. Starting at 1 makes the
    // first function the one that UpdateIDControls goes back to.
    SetSpinTag(IDNoSpinEdit, 1);
    IDNoLabel = Label(QStringLiteral("No."), IDNoSpinEdit, IDPosGroupBox);
    // These limits are starting values. SetPositionEdit and IDNoSpinEditChange replace them with
    // the limits of the chosen function, and the table edits below get theirs from the chosen
    // table.
    IDXPosEdit = RealSpin(IDPosGroupBox, "IDXPosEdit", -250000, 99999999, 8);
    IDYPosEdit = RealSpin(IDPosGroupBox, "IDYPosEdit", 0, 1e15, 16);
    IDXPosLabel = Label(QStringLiteral("X:"), IDXPosEdit, IDPosGroupBox);
    IDYPosLabel = Label(QStringLiteral("Y:"), IDYPosEdit, IDPosGroupBox);
    TableCheckBox = new QCheckBox(QStringLiteral("Show ID Ta&ble at"), IDPosGroupBox);
    TableCheckBox->setObjectName(QStringLiteral("TableCheckBox"));
    XPosEdit = RealSpin(IDPosGroupBox, "XPosEdit", -250000, 99999999, 8);
    YPosEdit = RealSpin(IDPosGroupBox, "YPosEdit", 0, 1e15, 16);
    XPosLabel = Label(QStringLiteral("X:"), XPosEdit, IDPosGroupBox);
    YPosLabel = Label(QStringLiteral("Y:"), YPosEdit, IDPosGroupBox);
    ip->addWidget(IDNoLabel, 0, 0);
    ip->addWidget(IDNoSpinEdit, 0, 1, Qt::AlignLeft);
    ip->addWidget(IDXPosLabel, 1, 0);
    ip->addWidget(IDXPosEdit, 1, 1);
    ip->addWidget(IDYPosLabel, 2, 0);
    ip->addWidget(IDYPosEdit, 2, 1);
    ip->addWidget(TableCheckBox, 3, 0, 1, 2);
    ip->addWidget(XPosLabel, 4, 0);
    ip->addWidget(XPosEdit, 4, 1);
    ip->addWidget(YPosLabel, 5, 0);
    ip->addWidget(YPosEdit, 5, 1);
    col->addWidget(IDPosGroupBox);

    DataGroupBox = new QGroupBox(QStringLiteral(" Variance Function Data "), content);
    DataGroupBox->setObjectName(QStringLiteral("DataGroupBox"));
    auto* dg = new QGridLayout(DataGroupBox);
    DataCheckBox = new QCheckBox(QStringLiteral("Show &Data"), DataGroupBox);
    DataCheckBox->setObjectName(QStringLiteral("DataCheckBox"));
    SizeNoSpinEdit = IntSpin(DataGroupBox, "SizeNoSpinEdit", 0, 12, 2);
    SetSpinTag(SizeNoSpinEdit, 1);
    SizeLabel = Label(QStringLiteral("Data &Size:"), SizeNoSpinEdit, DataGroupBox);
    SizeNoLabel = Label(QStringLiteral("No."), SizeNoSpinEdit, DataGroupBox);
    DataPanel = new QFrame(DataGroupBox);
    DataPanel->setObjectName(QStringLiteral("DataPanel"));
    DataPanel->setFrameShape(QFrame::Panel);
    DataPanel->setFrameShadow(QFrame::Sunken);
    // The image lies 2 pixels inside the panel on each side: 2 + 26 + 2 is the width of 30, and 2
    // + 22 + 2 the height of 26. Change both sizes together to keep the sunken frame visible
    // around the symbol.
    DataPanel->setFixedSize(30, 26);
    DataImage = new QLabel(DataPanel);
    DataImage->setObjectName(QStringLiteral("DataImage"));
    DataImage->setGeometry(2, 2, 26, 22);
    DataSizeSpinEdit = IntSpin(DataGroupBox, "DataSizeSpinEdit", 0, 12, 2);
    DataSizeLabel = Label(QStringLiteral("Si&ze:"), DataSizeSpinEdit, DataGroupBox);
    dg->addWidget(DataCheckBox, 0, 0, 1, 4);
    dg->addWidget(SizeLabel, 1, 0, 1, 4);
    dg->addWidget(SizeNoLabel, 2, 0);
    dg->addWidget(SizeNoSpinEdit, 2, 1);
    dg->addWidget(DataPanel, 2, 2);
    dg->addWidget(DataSizeLabel, 3, 0);
    dg->addWidget(DataSizeSpinEdit, 3, 1);
    col->addWidget(DataGroupBox);

    CICheckBox = new QCheckBox(QStringLiteral("&95% Conf. Intervals"), content);
    CICheckBox->setObjectName(QStringLiteral("CICheckBox"));
    col->addWidget(CICheckBox);
    auto* styleRow = new QHBoxLayout;
    StyleComboBox = HatchComboBox(content);
    StyleComboBox->setObjectName(QStringLiteral("StyleComboBox"));
    StyleComboBox->setFixedWidth(70);
    StyleLabel = Label(QStringLiteral("S&tyle:"), StyleComboBox, content);
    styleRow->addSpacing(16);
    styleRow->addWidget(StyleLabel);
    styleRow->addWidget(StyleComboBox);
    styleRow->addStretch(1);
    col->addLayout(styleRow);
    TickLabel = new QLabel(QStringLiteral("Minor Tick Marks:"), content);
    col->addWidget(TickLabel);
    auto* ticks = new QHBoxLayout;
    XTickCheckBox = new QCheckBox(QStringLiteral("&X-Axis"), content);
    YTickCheckBox = new QCheckBox(QStringLiteral("&Y-Axis"), content);
    XTickCheckBox->setObjectName(QStringLiteral("XTickCheckBox"));
    YTickCheckBox->setObjectName(QStringLiteral("YTickCheckBox"));
    ticks->addWidget(XTickCheckBox);
    ticks->addWidget(YTickCheckBox);
    col->addLayout(ticks);

    CVGroupBox = new QGroupBox(QStringLiteral(" CV Plot "), content);
    CVGroupBox->setObjectName(QStringLiteral("CVGroupBox"));
    auto* cv = new QGridLayout(CVGroupBox);
    RefLineCheckBox = new QCheckBox(QStringLiteral("Horizontal &Line at"), CVGroupBox);
    RefLineCheckBox->setObjectName(QStringLiteral("RefLineCheckBox"));
    RefLineEdit = RealSpin(CVGroupBox, "RefLineEdit", 0, 9999999, 7);
    RefLineLabel = Label(QStringLiteral("&Position:"), RefLineEdit, CVGroupBox);
    RefMarksCheckBox = new QCheckBox(QStringLiteral("Reference Mar&ks at"), CVGroupBox);
    RefMarksCheckBox->setObjectName(QStringLiteral("RefMarksCheckBox"));
    RefMark1Edit = NumEdit(CVGroupBox, "RefMark1Edit");
    RefMark2Edit = NumEdit(CVGroupBox, "RefMark2Edit");
    RefMark1Label = Label(QStringLiteral("&1:"), RefMark1Edit, CVGroupBox);
    RefMark2Label = Label(QStringLiteral("&2:"), RefMark2Edit, CVGroupBox);
    RefSizeSpinEdit = IntSpin(CVGroupBox, "RefSizeSpinEdit", 16, 40, 2);
    RefSizeSpinEdit->SetValue(24);
    RefSizeLabel = Label(QStringLiteral("Siz&e:"), RefSizeSpinEdit, CVGroupBox);
    RangeLinesCheckBox = new QCheckBox(QStringLiteral("Vertical Li&nes at"), CVGroupBox);
    RangeLinesCheckBox->setObjectName(QStringLiteral("RangeLinesCheckBox"));
    Range1Edit = NumEdit(CVGroupBox, "Range1Edit");
    Range2Edit = NumEdit(CVGroupBox, "Range2Edit");
    Range1Label = Label(QStringLiteral("1:"), Range1Edit, CVGroupBox);
    Range2Label = Label(QStringLiteral("2:"), Range2Edit, CVGroupBox);
    ReplLabel
        = new QLabel(QStringLiteral("Adj&ust INTRA-batch profiles to reflect true replication:"), CVGroupBox);
    ReplLabel->setWordWrap(true);
    ReplNoSpinEdit = IntSpin(CVGroupBox, "ReplNoSpinEdit", 0, 12, 2);
    SetSpinTag(ReplNoSpinEdit, 1);
    ReplLabel->setBuddy(ReplNoSpinEdit);
    ReplNoLabel = Label(QStringLiteral("No."), ReplNoSpinEdit, CVGroupBox);
    ReplSpinEdit = IntSpin(CVGroupBox, "ReplSpinEdit", 0, 3, 1);
    ReplicationLabel = Label(QStringLiteral("True &Replication:"), ReplSpinEdit, CVGroupBox);
    // The row counter advances in the call that places the last control of a row. The line check
    // box takes row 0, its label and edit share row 1, and the marks check box starts row 2. A new
    // control must keep the increment on the last call of its row.
    int r = 0;
    cv->addWidget(RefLineCheckBox, r++, 0, 1, 4);
    cv->addWidget(RefLineLabel, r, 0, 1, 2);
    cv->addWidget(RefLineEdit, r++, 2, 1, 2);
    cv->addWidget(RefMarksCheckBox, r++, 0, 1, 4);
    cv->addWidget(RefMark1Label, r, 0);
    cv->addWidget(RefMark1Edit, r, 1);
    cv->addWidget(RefMark2Label, r, 2);
    cv->addWidget(RefMark2Edit, r++, 3);
    cv->addWidget(RefSizeLabel, r, 0, 1, 2);
    cv->addWidget(RefSizeSpinEdit, r++, 2, 1, 2);
    cv->addWidget(RangeLinesCheckBox, r++, 0, 1, 4);
    cv->addWidget(Range1Label, r, 0);
    cv->addWidget(Range1Edit, r, 1);
    cv->addWidget(Range2Label, r, 2);
    cv->addWidget(Range2Edit, r++, 3);
    cv->addWidget(ReplLabel, r++, 0, 1, 4);
    cv->addWidget(ReplNoLabel, r, 0);
    cv->addWidget(ReplNoSpinEdit, r++, 1);
    cv->addWidget(ReplicationLabel, r, 0, 1, 2);
    cv->addWidget(ReplSpinEdit, r++, 2);
    col->addWidget(CVGroupBox);
    col->addStretch(1);

    LowerPanel = new QWidget(this);
    LowerPanel->setObjectName(QStringLiteral("LowerPanel"));
    auto* lp = new QGridLayout(LowerPanel);
    IDGroupBox = new QGroupBox(QStringLiteral(" Variance &Function ID "), LowerPanel);
    IDGroupBox->setObjectName(QStringLiteral("IDGroupBox"));
    auto* ig = new QVBoxLayout(IDGroupBox);
    NoIDRadioButton = new QRadioButton(QStringLiteral("None"), IDGroupBox);
    LongIDRadioButton = new QRadioButton(QStringLiteral("Long Description ID"), IDGroupBox);
    CharIDRadioButton = new QRadioButton(QStringLiteral("Single Character ID"), IDGroupBox);
    DataIDRadioButton = new QRadioButton(QStringLiteral("Data ID Table"), IDGroupBox);
    NoIDRadioButton->setObjectName(QStringLiteral("NoIDRadioButton"));
    LongIDRadioButton->setObjectName(QStringLiteral("LongIDRadioButton"));
    CharIDRadioButton->setObjectName(QStringLiteral("CharIDRadioButton"));
    DataIDRadioButton->setObjectName(QStringLiteral("DataIDRadioButton"));
    // The clicked signal comes from the user and not from setChecked, so Load and UpdateIDControls
    // can select a button without starting a redraw.
    for (QRadioButton* b : { NoIDRadioButton, LongIDRadioButton, CharIDRadioButton, DataIDRadioButton }) {
        ig->addWidget(b);
        connect(b, &QRadioButton::clicked, this, &TQELGrGraph::NoIDRadioButtonClick);
    }
    lp->addWidget(IDGroupBox, 0, 0, 1, 3);
    ApplyButton = new QPushButton(QStringLiteral("&Apply"), LowerPanel);
    OKButton = new QPushButton(QStringLiteral("&OK"), LowerPanel);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), LowerPanel);
    HelpButton = new QPushButton(QStringLiteral("&Help"), LowerPanel);
    ApplyButton->setObjectName(QStringLiteral("ApplyButton"));
    OKButton->setObjectName(QStringLiteral("OKButton"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    HelpButton->setObjectName(QStringLiteral("HelpButton"));
    for (QPushButton* b : { ApplyButton, OKButton, CancelButton, HelpButton }) {
        // Qt makes push buttons in a dialog auto-default, so that a focused button takes over the
        // Enter key. This is turned off for all four.
        b->setAutoDefault(false);
        b->setFixedSize(60, 25);
    }
    lp->addWidget(ApplyButton, 1, 1);
    lp->addWidget(OKButton, 2, 0);
    lp->addWidget(CancelButton, 2, 1);
    lp->addWidget(HelpButton, 2, 2);
    outer->addWidget(LowerPanel);
    connect(OKButton, &QPushButton::clicked, this, &TQELGrGraph::accept);
    connect(CancelButton, &QPushButton::clicked, this, &TQELGrGraph::reject);
    connect(ApplyButton, &QPushButton::clicked, this, &TQELGrGraph::ApplyButtonClick);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(1850, this); });

    connect(TitleCheckBox, &QCheckBox::clicked, this, [this] {
        if (FTag == 1)
            UpdateApply();
    });
    connect(TableCheckBox, &QCheckBox::clicked, this, &TQELGrGraph::TableCheckBoxClick);
    connect(DataCheckBox, &QCheckBox::clicked, this, &TQELGrGraph::DataCheckBoxClick);
    connect(CICheckBox, &QCheckBox::clicked, this, &TQELGrGraph::CICheckBoxClick);
    connect(RefLineCheckBox, &QCheckBox::clicked, this, &TQELGrGraph::RefLineCheckBoxClick);
    connect(RefMarksCheckBox, &QCheckBox::clicked, this, &TQELGrGraph::RefMarksCheckBoxClick);
    connect(RangeLinesCheckBox, &QCheckBox::clicked, this, &TQELGrGraph::RangeLinesCheckBoxClick);
    for (QCheckBox* b : { XTickCheckBox, YTickCheckBox })
        connect(b, &QCheckBox::clicked, this, [this] {
            if (FTag == 1)
                UpdateApply();
        });
    // Unlike clicked, currentIndexChanged and textChanged are also sent when code sets a value.
    // Testing FTag keeps the loading of settings from working out the Apply state on half-filled
    // controls.
    connect(StyleComboBox, &QComboBox::currentIndexChanged, this, [this] {
        if (FTag == 1)
            UpdateApply();
    });
    connect(IDNoSpinEdit, &QLineEdit::textChanged, this, &TQELGrGraph::IDNoSpinEditChange);
    connect(SizeNoSpinEdit, &QLineEdit::textChanged, this, &TQELGrGraph::SizeNoSpinEditChange);
    connect(ReplNoSpinEdit, &QLineEdit::textChanged, this, &TQELGrGraph::ReplNoSpinEditChange);
    connect(ReplSpinEdit, &QLineEdit::textChanged, this, &TQELGrGraph::ReplSpinEditChange);
    connect(RefSizeSpinEdit, &QLineEdit::textChanged, this, [this] {
        if (FTag == 1)
            UpdateApply();
    });
    // The focus test tells a step by the user from a value loaded by code: choosing another
    // function in SizeNoSpinEdit loads that function's size here while the focus is still on the
    // number, and this must not count as an edit.
    connect(DataSizeSpinEdit, &QLineEdit::textChanged, this, [this] {
        if (FTag == 1 && DataSizeSpinEdit->hasFocus())
            UpdateApply();
    });
    for (qel::RealEntryEdit* e :
        std::initializer_list<qel::RealEntryEdit*> { IDXPosEdit, IDYPosEdit, XPosEdit, YPosEdit })
        connect(e, &QLineEdit::textChanged, this, [this, e] {
            qel::SetBackToOnlyValue(e);
            if (FTag == 1 && e->hasFocus())
                UpdateApply();
        });
    for (qel::RealEntryEdit* e : std::initializer_list<qel::RealEntryEdit*> {
             RefLineEdit, RefMark1Edit, RefMark2Edit, Range1Edit, Range2Edit })
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (FTag == 1 && !ApplyButton->hasFocus())
                UpdateApply();
        });

    // LoadDataSection enables the size controls, and LoadCVSection the replication controls, when
    // there is something to edit, and have no branch that disables all of them otherwise. They
    // rely on this disabled start.
    for (QWidget* w : std::initializer_list<QWidget*> { DataCheckBox, SizeLabel, SizeNoLabel, SizeNoSpinEdit,
             DataPanel, DataSizeLabel, DataSizeSpinEdit, CICheckBox, StyleLabel, StyleComboBox, ReplLabel,
             ReplNoLabel, ReplNoSpinEdit, ReplicationLabel, ReplSpinEdit })
        w->setEnabled(false);
    DataCheckBox->setChecked(false);
    CICheckBox->setChecked(false);
    DataImage->hide();
}

// The size in pixels that PlaceDialog works with, taken from the area the desktop leaves free for
// windows. Without any screen it falls back to 1024 by 768, so the placing has usable numbers.
QSize TQELGrGraph::ScreenSize() const
{
    if (ScreenSizeOverride.isValid())
        return ScreenSizeOverride;
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry().size() : QSize(1024, 768);
}

// These numbers are the ones stored in GraphIDKind: 0 none, 1 single character, 2 data table, 3
// long description. Load turns them back into a checked button, so both places must agree. With no
// button checked the result is 0.
int TQELGrGraph::Kind() const
{
    if (NoIDRadioButton->isChecked())
        return 0;
    if (CharIDRadioButton->isChecked())
        return 1;
    if (DataIDRadioButton->isChecked())
        return 2;
    if (LongIDRadioButton->isChecked())
        return 3;
    return 0;
}

// Chooses the element of the table arrays: 1 for the table of single characters, 2 for the data
// table. 0 means the kind has no table, and CommitEdit then stores no table position.
int TQELGrGraph::TableIndex() const
{
    return CharIDRadioButton->isChecked() ? 1 : DataIDRadioButton->isChecked() ? 2 : 0;
}

// Fills the dialog from the settings of the graph type in force and leaves FTag at 0, so the
// dialog stays quiet until FocusStart. UpdateIDControls goes before LoadDataSection because it may
// fall back to no ID, and LoadDataSection reads from the ID buttons whether the data check box is
// locked.
void TQELGrGraph::Load()
{
    FTag = 0;
    FType = std::clamp(GraphType, 1, qel::GraphProfileTypes);
    const int t = FType;
    OKButton->setFocus();
    TitleCheckBox->setEnabled(!QPTitle.isEmpty());
    // Without a title text there is nothing to show, so the box is disabled and unchecked even
    // when the flag of this type is set.
    TitleCheckBox->setChecked(!QPTitle.isEmpty() && qel::TypeTitleFlag(t));
    switch (GraphIDKind[t]) {
    case 0:
        NoIDRadioButton->setChecked(true);
        break;
    case 1:
        CharIDRadioButton->setChecked(true);
        break;
    case 2:
        DataIDRadioButton->setChecked(true);
        break;
    default:
        LongIDRadioButton->setChecked(true);
        break;
    }
    UpdateIDControls();
    LoadDataSection();
    const bool cvGraph = t == 3;
    if (cvGraph)
        LoadCVSection();
    CVGroupBox->setEnabled(cvGraph);
    CVGroupBox->setVisible(cvGraph);
    // Children of the CV box take the focus on the CV graph alone, type 3. Labels are left out,
    // since they would otherwise become stops of the Tab key.
    for (QWidget* w : CVGroupBox->findChildren<QWidget*>())
        if (!qobject_cast<QLabel*>(w))
            w->setFocusPolicy(cvGraph ? Qt::StrongFocus : Qt::NoFocus);
    ApplyButton->setEnabled(false);
}

// Shows data, band and tick settings of this type, starting at function 1. RefreshControls calls
// it again after a redraw, which also brings the size number back to 1.
void TQELGrGraph::LoadDataSection()
{
    const int t = FType;
    const int n = ShownCount();
    const bool data = qel::TypeDataFlag(t);
    DataGroupBox->setEnabled(GraphRawData && BaseDataCount > 0);
    if (DataGroupBox->isEnabled()) {
        DataCheckBox->setEnabled(true);
        DataCheckBox->setChecked(data);
        SizeLabel->setEnabled(data);
        SizeNoLabel->setEnabled(data);
        SizeNoSpinEdit->SetMinValue(1);
        // With no function shown the maximum is still 1, so it does not fall below the minimum.
        // The number can be changed only from two functions up, since with one there is nothing to
        // choose.
        SizeNoSpinEdit->SetMaxValue(std::max(n, 1));
        SizeNoSpinEdit->SetValue(1);
        SizeNoSpinEdit->setEnabled(data && n > 1);
        if (BaseHasData[1]) {
            DataSizeSpinEdit->SetMinValue(0);
            DataSizeSpinEdit->SetValue(NewDataSize[1]);
            if (data) {
                UpdateDataImage();
                DataPanel->setEnabled(true);
                DataSizeLabel->setEnabled(true);
                DataSizeSpinEdit->setEnabled(true);
            }
        }
        // The data ID table needs its data shown, as KindAvailability also demands, so the data
        // cannot be switched off while that table is the chosen ID.
        if (DataIDRadioButton->isChecked())
            DataCheckBox->setEnabled(false);
    }
    CICheckBox->setEnabled(BaseBandCount > 0);
    StyleComboBox->setCurrentIndex(std::clamp(qel::TypeBandStyle(t), 0, 1));
    // The check follows the enabling above, because it reads isEnabled. Without any band the box
    // is unchecked even when the flag of the type is set, and the style controls below follow the
    // box.
    CICheckBox->setChecked(CICheckBox->isEnabled() && qel::TypeBandFlag(t));
    StyleLabel->setEnabled(CICheckBox->isChecked());
    StyleComboBox->setEnabled(CICheckBox->isChecked());
    XTickCheckBox->setChecked(qel::TypeMinorXFlag(t));
    YTickCheckBox->setChecked(qel::TypeMinorYFlag(t));
}

// Called for graph type 3. The reference marks depend on the horizontal line: with QPRefLine false
// and QPRefMarks true, the marks box is shown unchecked and disabled and its edits are disabled,
// while the edits still show the stored values.
void TQELGrGraph::LoadCVSection()
{
    const int n = ShownCount();
    RefLineCheckBox->setChecked(QPRefLine);
    RefLineEdit->SetValue(QPRefLinePos);
    RefLineLabel->setEnabled(QPRefLine);
    RefLineEdit->setEnabled(QPRefLine);
    RefMark1Edit->SetValue(QPRef1);
    RefMark2Edit->SetValue(QPRef2);
    RefSizeSpinEdit->SetValue(QPRefMarkSize);
    if (QPRefLine) {
        RefMarksCheckBox->setEnabled(true);
        RefMarksCheckBox->setChecked(QPRefMarks);
    } else {
        RefMarksCheckBox->setChecked(false);
        RefMarksCheckBox->setEnabled(false);
    }
    const bool marks = QPRefLine && QPRefMarks;
    for (QWidget* w : std::initializer_list<QWidget*> {
             RefMark1Label, RefMark1Edit, RefMark2Label, RefMark2Edit, RefSizeLabel, RefSizeSpinEdit })
        w->setEnabled(marks);
    RangeLinesCheckBox->setChecked(QPRangeLines);
    Range1Edit->SetValue(QPRange1);
    Range2Edit->SetValue(QPRange2);
    for (QWidget* w : std::initializer_list<QWidget*> { Range1Label, Range1Edit, Range2Label, Range2Edit })
        w->setEnabled(QPRangeLines);
    ReplLabel->setEnabled(BaseDrawnCount > 0);
    if (BaseDrawnCount > 0) {
        ReplNoLabel->setEnabled(true);
        ReplNoSpinEdit->SetMinValue(1);
        ReplNoSpinEdit->SetMaxValue(std::max(n, 1));
        ReplNoSpinEdit->SetValue(1);
        ReplNoSpinEdit->setEnabled(n > 1);
        const bool drawn = BaseDrawn[1];
        ReplicationLabel->setEnabled(drawn);
        // A drawn function has a replication of at least 1. One that is not drawn shows 0, so the
        // minimum must drop to 0 before the value is set; the same pair is used wherever this edit
        // is loaded.
        ReplSpinEdit->SetMinValue(drawn ? 1 : 0);
        ReplSpinEdit->SetValue(drawn ? NewReplication[1] : 0);
        ReplSpinEdit->setEnabled(drawn);
    }
}

// Sizes the dialog to its contents, up to seven eighths of the screen height, and puts it at the
// right edge, centred vertically. On a screen 768 high the limit is 672: contents of 600 and a
// lower panel of 150 need 766 with the frame, so the height becomes 672 and the scroll bar is
// turned on. The contents must be loaded first, since the CV box counts only when it is visible.
void TQELGrGraph::PlaceDialog()
{
    const QSize screenSize = ScreenSize();
    QWidget* content = GraphScrollBox->widget();
    content->adjustSize();
    const int contentHeight = content->sizeHint().height();
    const int lower = LowerPanel->sizeHint().height();
    const int frame = 16;
    const int limit = screenSize.height() * 7 / 8;
    // As wide on every graph type: the CV box sets the width also where it is hidden.
    const int inner = std::max(content->sizeHint().width(), CVGroupBox->sizeHint().width() + 3 * 8);
    // Room for the scroll bar is included whether or not it is shown, so the width does not depend
    // on the height of the contents.
    const int width = inner + GraphScrollBox->verticalScrollBar()->sizeHint().width() + 12;
    const int height = std::min(contentHeight + lower + frame, limit);
    GraphScrollBox->setVerticalScrollBarPolicy(
        contentHeight + lower + frame > limit ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    GraphScrollBox->verticalScrollBar()->setValue(0);
    resize(width, height);
    move(qel::WithinArea(QRect(QPoint(0, 0), screenSize), frameGeometry().size(),
        QPoint(screenSize.width() - this->width(), (screenSize.height() - this->height()) / 2)));
}

// Opens the dialog at the control that the code stands for; codes outside 1 to 8 and 9 lead to the
// checked ID button. A target that is disabled, or hidden as the CV controls are on other types,
// leaves the focus where Load put it.
void TQELGrGraph::FocusStart(int code)
{
    QWidget* target = nullptr;
    QWidget* scrollTo = nullptr;
    bool toEnd = false;
    switch (code) {
    case 1:
        target = TitleCheckBox;
        break;
    case 2:
        target = TableCheckBox;
        break;
    case 3:
        target = DataCheckBox;
        scrollTo = DataGroupBox;
        break;
    case 4:
        // With one function the number edit is disabled, so the focus goes to the size itself.
        target = SizeNoSpinEdit->isEnabled() ? static_cast<QWidget*>(SizeNoSpinEdit) : DataSizeSpinEdit;
        scrollTo = DataGroupBox;
        break;
    case 5:
        target = CICheckBox;
        scrollTo = CICheckBox;
        break;
    case 6:
        target = XTickCheckBox;
        scrollTo = TickLabel;
        break;
    case 7:
        target = RefLineCheckBox;
        scrollTo = CVGroupBox;
        break;
    case 8:
        target = RangeLinesCheckBox;
        toEnd = true;
        break;
    case 9:
        target = ReplNoSpinEdit;
        toEnd = true;
        break;
    default:
        target = NoIDRadioButton->isChecked() ? NoIDRadioButton
            : LongIDRadioButton->isChecked()  ? LongIDRadioButton
            : CharIDRadioButton->isChecked()  ? CharIDRadioButton
                                              : DataIDRadioButton;
        break;
    }
    if (target && target->isEnabled() && target->isVisibleTo(this))
        target->setFocus();
    // Stored, not run here. The position of the group and the maximum of the bar are read when it
    // runs, so it uses the layout of that moment. Codes without a scroll target leave the bar
    // alone.
    FPendingScroll = [this, toEnd, scrollTo] {
        QScrollBar* bar = GraphScrollBox->verticalScrollBar();
        if (toEnd)
            bar->setValue(bar->maximum());
        else if (scrollTo)
            bar->setValue(scrollTo->y() - 10);
    };
    // Raised last, so that the focus set above does not count as the user entering a control,
    // which would highlight a function.
    FTag = 1;
}

// A snapshot of the controls that both the comparison and the writing work from. Number fields go
// in as text, exactly as typed. For the per-function edits it holds just the function chosen at
// present; values entered for others are in the New arrays.
qel::GraphChoices TQELGrGraph::Choices() const
{
    qel::GraphChoices c;
    c.Title = TitleCheckBox->isChecked();
    c.Kind = Kind();
    c.IDNo = IDNoSpinEdit->Value();
    // Enabled within the dialog: the window disables its dialogs with itself once they close.
    c.IDXEnabled = IDXPosEdit->isEnabledTo(this);
    c.IDXText = IDXPosEdit->text();
    c.IDYText = IDYPosEdit->text();
    c.TableEnabled = TableCheckBox->isEnabledTo(this);
    c.TableChecked = TableCheckBox->isChecked();
    c.XPosText = XPosEdit->text();
    c.YPosText = YPosEdit->text();
    c.DataChecked = DataCheckBox->isChecked();
    c.SizeNo = SizeNoSpinEdit->Value();
    c.DataSize = DataSizeSpinEdit->Value();
    c.CIChecked = CICheckBox->isChecked();
    c.Style = StyleComboBox->currentIndex();
    c.XTick = XTickCheckBox->isChecked();
    c.YTick = YTickCheckBox->isChecked();
    c.RefLine = RefLineCheckBox->isChecked();
    c.RefLineText = RefLineEdit->text();
    c.RefMarks = RefMarksCheckBox->isChecked();
    c.Mark1Text = RefMark1Edit->text();
    c.Mark2Text = RefMark2Edit->text();
    c.RefSize = RefSizeSpinEdit->Value();
    c.RangeLines = RangeLinesCheckBox->isChecked();
    c.Range1Text = Range1Edit->text();
    c.Range2Text = Range2Edit->text();
    c.ReplNo = ReplNoSpinEdit->Value();
    c.Repl = ReplSpinEdit->Value();
    return c;
}

// A failed redraw counts as a change. UpdateSettings has by then written the choices, so a
// comparison alone could find nothing new and leave no way to try the redraw again.
bool TQELGrGraph::GraphChanged()
{
    return FRedrawFailed || qel::GraphChoicesChanged(Choices(), FType);
}

void TQELGrGraph::UpdateSettings()
{
    // Written again after a failed redraw, the replication change stays to be shown.
    FReplicationChanged = qel::WriteGraphChoices(Choices(), FType) || FReplicationChanged;
}

void TQELGrGraph::UpdateApply()
{
    ApplyButton->setEnabled(GraphChanged());
}

// Sets the limits, but rewrites the text only when it reads as another number than the value would
// at this width. An edit showing 12.50 keeps its text for the value 12.5, so a refresh does not
// disturb what the user typed. Unreadable text is replaced.
void TQELGrGraph::SetPositionEdit(TQELRealSpinEdit* edit, double low, double high, double value, int width)
{
    edit->SetMinValue(low);
    edit->SetMaxValue(high);
    double shown = 0, target = 0;
    const bool read = qel::TryStrToFloat(edit->text(), shown);
    qel::TryStrToFloat(FitNumberToWidth(width, value), target);
    if (!read || target != shown) {
        edit->SetValue(value);
        qel::ShowFieldStarts({ edit });
    }
}

// Empties and disables the label controls for ID kinds without labels. The focus is moved first,
// because disabling a focused widget would let Qt choose where it goes. The minimum drops to 0
// ahead of the value, as 0 lies below the usual minimum of 1.
void TQELGrGraph::ClearIDControls()
{
    for (QWidget* w : std::initializer_list<QWidget*> { IDNoSpinEdit, IDXPosEdit, IDYPosEdit })
        if (w->hasFocus())
            FocusTo(OKButton);
    IDNoLabel->setEnabled(false);
    IgnoreIDNoChange = true;
    IDNoSpinEdit->SetMinValue(0);
    // This also sets the tag of the number edit to 0. UpdateIDControls reads such a tag as
    // function 1 when labels come back.
    IDNoSpinEdit->SetValue(0);
    IgnoreIDNoChange = false;
    IDNoSpinEdit->setEnabled(false);
    for (TQELRealSpinEdit* e : { IDXPosEdit, IDYPosEdit }) {
        e->SetMinValue(0);
        e->SetValue(0);
        e->setEnabled(false);
    }
    IDXPosLabel->setEnabled(false);
    IDYPosLabel->setEnabled(false);
}

// The counterpart for the ID table. Unchecking by setChecked sends no clicked signal, so
// TableCheckBoxClick does not run and cannot refill the edits cleared here.
void TQELGrGraph::ClearTableControls()
{
    for (QWidget* w : std::initializer_list<QWidget*> { TableCheckBox, XPosEdit, YPosEdit })
        if (w->hasFocus())
            FocusTo(OKButton);
    TableCheckBox->setEnabled(false);
    TableCheckBox->setChecked(false);
    for (TQELRealSpinEdit* e : { XPosEdit, YPosEdit }) {
        e->SetMinValue(0);
        e->SetValue(0);
        e->setEnabled(false);
    }
    XPosLabel->setEnabled(false);
    YPosLabel->setEnabled(false);
}

// Disables the ID kinds that the graph cannot offer, and enables none. UpdateIDControls leaves out
// the kind that is in use. The data table needs at least two functions with data and the data
// shown; DataCheckBoxClick and RedrawApplied make its button available again.
void TQELGrGraph::KindAvailability(bool longAndChar, bool dataTable)
{
    if (longAndChar) {
        if (BaseDrawnCount == 0) {
            LongIDRadioButton->setEnabled(false);
            CharIDRadioButton->setEnabled(false);
        } else if ((BaseDrawnCount == 1 && GraphIDStyle < 4) || (GraphIDStyle == 4 && TableRows[1] == 0))
            CharIDRadioButton->setEnabled(false);
    }
    if (dataTable && (BaseDataCount < 2 || !qel::TypeDataFlag(FType)))
        DataIDRadioButton->setEnabled(false);
}

// Brings the ID section into line with the checked kind and the graph. A kind that cannot be shown
// falls back to none: a single character ID with one drawn function, for example. Otherwise long
// IDs have labels but no table, characters have labels and an optional table, and the data ID has
// its table alone. Values come from the New arrays, so entries not yet applied survive.
void TQELGrGraph::UpdateIDControls()
{
    const int t = FType;
    const int n = ShownCount();
    const bool showData = qel::TypeDataFlag(t);
    const bool none = NoIDRadioButton->isChecked() || (LongIDRadioButton->isChecked() && BaseDrawnCount == 0)
        || (CharIDRadioButton->isChecked() && BaseDrawnCount < 2)
        || (CharIDRadioButton->isChecked() && GraphIDStyle == 4 && TableRows[1] == 0)
        || (DataIDRadioButton->isChecked() && (BaseDataCount < 2 || !showData));
    if (none) {
        for (QWidget* w :
            std::initializer_list<QWidget*> { LongIDRadioButton, CharIDRadioButton, DataIDRadioButton })
            if (w->hasFocus())
                FocusTo(OKButton);
        ClearIDControls();
        ClearTableControls();
        NoIDRadioButton->setChecked(true);
        KindAvailability(true, true);
    } else if (!DataIDRadioButton->isChecked()) {
        const bool longIDs = LongIDRadioButton->isChecked();
        IDNoLabel->setEnabled(true);
        IDNoSpinEdit->SetMinValue(1);
        IDNoSpinEdit->SetMaxValue(std::max(n, 1));
        IDNoSpinEdit->setEnabled(n > 1);
        IgnoreIDNoChange = true;
        // Goes back to the function chosen last. A tag of 4 gives 4 again, and a tag of 0, left by
        // ClearIDControls, gives 1.
        IDNoSpinEdit->SetValue(SpinTag(IDNoSpinEdit) == 0 ? 1 : SpinTag(IDNoSpinEdit));
        IgnoreIDNoChange = false;
        const int k = std::clamp(IDNoSpinEdit->Value(), 1, qel::MaxGraphFunctions);
        // A function has a label to place when it is drawn and has an ID: a long one in
        // GraphLongIDs, or for characters either a GraphIDStyle below 4 or an entry of its own in
        // GraphCharIDs. IDNoSpinEditChange applies the same rule.
        const bool labelled = BaseDrawn[k]
            && (longIDs ? HasEntry(GraphLongIDs, k) : (GraphIDStyle < 4 || HasEntry(GraphCharIDs, k)));
        // Read before the edits are disabled, since disabling takes the focus from them and the
        // test would come out false.
        const bool hadFocus = IDXPosEdit->hasFocus() || IDYPosEdit->hasFocus();
        IDXPosLabel->setEnabled(labelled);
        IDXPosEdit->setEnabled(labelled);
        IDYPosLabel->setEnabled(labelled);
        IDYPosEdit->setEnabled(labelled);
        if (labelled) {
            SetPositionEdit(IDXPosEdit, LabelXLow[k], LabelXHigh[k], NewLabelX[k], 8);
            SetPositionEdit(IDYPosEdit, 0, LabelYHigh, NewLabelY[k], 16);
        } else {
            for (TQELRealSpinEdit* e : { IDXPosEdit, IDYPosEdit }) {
                e->SetMinValue(0);
                e->SetValue(0);
            }
            if (hadFocus)
                FocusTo(IDNoSpinEdit->isEnabled() ? static_cast<QWidget*>(IDNoSpinEdit) : OKButton);
        }
        if (longIDs) {
            ClearTableControls();
            KindAvailability(true, true);
        } else {
            TableCheckBox->setEnabled(true);
            TableCheckBox->setChecked(GraphIDTableOn[t]);
            const bool table = TableCheckBox->isChecked();
            if (!table && (XPosEdit->hasFocus() || YPosEdit->hasFocus()))
                FocusTo(OKButton);
            XPosLabel->setEnabled(table);
            XPosEdit->setEnabled(table);
            YPosLabel->setEnabled(table);
            YPosEdit->setEnabled(table);
            if (table) {
                SetPositionEdit(XPosEdit, TableXLow[1], TableXHigh[1], NewTableX[1], 8);
                SetPositionEdit(YPosEdit, 0, TableYHigh[1], NewTableY[1], 16);
            } else
                for (TQELRealSpinEdit* e : { XPosEdit, YPosEdit }) {
                    e->SetMinValue(0);
                    e->SetValue(0);
                }
            KindAvailability(false, true);
        }
    } else {
        ClearIDControls();
        for (QWidget* w : std::initializer_list<QWidget*> { XPosLabel, XPosEdit, YPosLabel, YPosEdit })
            w->setEnabled(true);
        SetPositionEdit(XPosEdit, TableXLow[2], TableXHigh[2], NewTableX[2], 8);
        SetPositionEdit(YPosEdit, 0, TableYHigh[2], NewTableY[2], 16);
        if (TableCheckBox->hasFocus())
            FocusTo(OKButton);
        // The data ID consists of its table, so the box is checked and locked. DataCheckBox is
        // locked too, because the table needs the data shown.
        TableCheckBox->setChecked(true);
        TableCheckBox->setEnabled(false);
        DataCheckBox->setEnabled(false);
        KindAvailability(true, false);
    }
    if (FTag == 1)
        UpdateApply();
}

void TQELGrGraph::FocusTo(QWidget* w)
{
    if (w && w->isEnabled())
        w->setFocus();
}

// Shared by the four ID buttons. A new kind is applied at once, without the Apply button, while
// clicking the kind already in force does nothing. The clicked button gets the focus first,
// because ApplyButtonClick recognises a change of kind by the focused widget.
void TQELGrGraph::NoIDRadioButtonClick()
{
    if (FTag == 0)
        return;
    if (Kind() != GraphIDKind[FType]) {
        auto* b = qobject_cast<QWidget*>(sender());
        if (b)
            b->setFocus();
        ApplyButtonClick();
    }
}

// Loads the label position of the newly chosen function and highlights it. The tag is stored
// before any return, so that it stays in step even while the dialog loads. EnterControl also calls
// this when the focus arrives, with the number unchanged.
void TQELGrGraph::IDNoSpinEditChange()
{
    SetSpinTag(IDNoSpinEdit, IDNoSpinEdit->Value());
    if (FTag == 0)
        return;
    if (qel::SetBackToOnlyValue(IDNoSpinEdit))
        return;
    if (IgnoreIDNoChange) {
        IgnoreIDNoChange = false;
        return;
    }
    const int n = IDNoSpinEdit->Value();
    if (n < 1 || n > qel::MaxGraphFunctions)
        return;
    HighLightVF(1);
    const bool enabled = LongIDRadioButton->isChecked() ? BaseDrawn[n] && HasEntry(GraphLongIDs, n)
        : GraphIDStyle < 4                              ? BaseDrawn[n]
                                                        : BaseDrawn[n] && HasEntry(GraphCharIDs, n);
    IDXPosLabel->setEnabled(enabled);
    IDXPosEdit->setEnabled(enabled);
    IDYPosLabel->setEnabled(enabled);
    IDYPosEdit->setEnabled(enabled);
    if (enabled) {
        // Limits go in before the value, since they differ between functions and those of the
        // previous one might not admit this position.
        IDXPosEdit->SetMinValue(LabelXLow[n]);
        IDXPosEdit->SetMaxValue(LabelXHigh[n]);
        IDXPosEdit->SetValue(NewLabelX[n]);
        IDYPosEdit->SetMinValue(0);
        IDYPosEdit->SetMaxValue(LabelYHigh);
        IDYPosEdit->SetValue(NewLabelY[n]);
        qel::ShowFieldStarts({ IDXPosEdit, IDYPosEdit });
    } else
        for (TQELRealSpinEdit* e : { IDXPosEdit, IDYPosEdit }) {
            e->SetMinValue(0);
            e->SetValue(0);
        }
}

// Runs on clicks of the user. On an enabled table the limits and positions of the chosen table are
// loaded, and a TableIndex of 0 counts as table 1 so that the arrays are read at a real table.
// Switched off, the edits show 0.
void TQELGrGraph::TableCheckBoxClick()
{
    const bool on = TableCheckBox->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*> { XPosLabel, XPosEdit, YPosLabel, YPosEdit })
        w->setEnabled(on);
    if (on) {
        const int m = TableIndex() == 0 ? 1 : TableIndex();
        YPosEdit->SetMinValue(0);
        XPosEdit->SetMinValue(TableXLow[m]);
        XPosEdit->SetMaxValue(TableXHigh[m]);
        XPosEdit->SetValue(TablePosX[m]);
        YPosEdit->SetMaxValue(TableYHigh[m]);
        YPosEdit->SetValue(TablePosY[m]);
        qel::ShowFieldStarts({ XPosEdit, YPosEdit });
        if (FTag == 1)
            XPosEdit->setFocus();
    } else
        for (TQELRealSpinEdit* e : { XPosEdit, YPosEdit }) {
            e->SetMinValue(0);
            e->SetValue(0);
        }
    if (FTag == 1)
        UpdateApply();
}

// Switching the data on opens the size controls, and the data ID when more than one function has
// data. Switching it off closes them all, the data ID included, and takes the highlight off the
// picture.
void TQELGrGraph::DataCheckBoxClick()
{
    if (FTag == 0)
        return;
    const int n = ShownCount();
    if (DataCheckBox->isChecked()) {
        DataIDRadioButton->setEnabled(BaseDataCount > 1);
        SizeLabel->setEnabled(true);
        SizeNoLabel->setEnabled(true);
        SizeNoSpinEdit->setEnabled(n > 1);
        const int k = std::clamp(SizeNoSpinEdit->Value(), 1, qel::MaxGraphFunctions);
        if (BaseHasData[k]) {
            HighLightVF(2);
            DataSizeLabel->setEnabled(true);
            DataSizeSpinEdit->setEnabled(true);
            DataPanel->setEnabled(true);
            UpdateDataImage();
        } else {
            DataImage->hide();
            DataPanel->setEnabled(false);
            DataSizeLabel->setEnabled(false);
            DataSizeSpinEdit->SetMinValue(0);
            DataSizeSpinEdit->SetValue(0);
            DataSizeSpinEdit->setEnabled(false);
        }
        // The focus goes to the first control that can be used: the number with several functions,
        // otherwise the size, and neither if this single function has no data.
        if (SizeNoSpinEdit->isEnabled())
            SizeNoSpinEdit->setFocus();
        else if (DataSizeSpinEdit->isEnabled())
            DataSizeSpinEdit->setFocus();
    } else {
        for (QWidget* w : std::initializer_list<QWidget*> { DataIDRadioButton, SizeLabel, SizeNoLabel,
                 SizeNoSpinEdit, DataSizeLabel, DataSizeSpinEdit, DataPanel })
            w->setEnabled(false);
        DataImage->hide();
        ResetGraph();
    }
    UpdateApply();
}

// The symbol is drawn for the number now in SizeNoSpinEdit, and the size comes from NewDataSize,
// so a size entered earlier for this function appears again even if it has not been applied. A
// function without data shows 0 and no symbol.
void TQELGrGraph::SizeNoSpinEditChange()
{
    const int n = ChosenFunction(SizeNoSpinEdit, FTag);
    if (n == 0)
        return;
    HighLightVF(2);
    if (BaseHasData[n]) {
        UpdateDataImage();
        DataPanel->setEnabled(true);
        DataSizeLabel->setEnabled(true);
        DataSizeSpinEdit->setEnabled(true);
        DataSizeSpinEdit->SetMinValue(0);
        DataSizeSpinEdit->SetValue(NewDataSize[n]);
    } else {
        DataImage->hide();
        DataPanel->setEnabled(false);
        DataSizeLabel->setEnabled(false);
        DataSizeSpinEdit->SetMinValue(0);
        DataSizeSpinEdit->SetValue(0);
        DataSizeSpinEdit->setEnabled(false);
    }
}

// Works like SizeNoSpinEditChange, with the drawn curves in place of the data: the replication
// waiting in NewReplication is shown for a drawn function, and 0 for one that is not drawn.
void TQELGrGraph::ReplNoSpinEditChange()
{
    const int n = ChosenFunction(ReplNoSpinEdit, FTag);
    if (n == 0)
        return;
    HighLightVF(3);
    const bool drawn = BaseDrawn[n];
    ReplicationLabel->setEnabled(drawn);
    ReplSpinEdit->SetMinValue(drawn ? 1 : 0);
    ReplSpinEdit->SetValue(drawn ? NewReplication[n] : 0);
    ReplSpinEdit->setEnabled(drawn);
}

// The focus test passes over values that ReplNoSpinEditChange and the loading methods put in. The
// new replication reaches NewReplication later, when CommitEdit runs on leaving the edit or
// applying; here it only updates the retained CV figures and the Apply button.
void TQELGrGraph::ReplSpinEditChange()
{
    if (FTag != 1 || !ReplSpinEdit->hasFocus())
        return;
    const int n = ReplNoSpinEdit->Value();
    const int value = ReplSpinEdit->Value();
    if (CVLineSettings.RetainOnExit && n >= 1 && n <= ShownCount() && value >= 1)
        // The retained CV relationships follow every step of the replication, held buttons and keys
        // included: a failure is reported once, and those of the function read 0 until a step works.
        qel::GuardRepeatedUpdate(
            this, windowTitle(), QStringLiteral("retained CV relationships"),
            [n, value] {
                qel::UpdateMeans(n, value);
                qel::UpdateCV(n, value);
            },
            [n] {
                GraphCVParams[n] = TCVParams {};
                CVLineSettings.LowerMeans[n] = CVLineSettings.UpperMeans[n] = 0;
                CVLineSettings.MeanCVs[n] = 0;
            });
    UpdateApply();
}

// The style controls follow the box before FTag is tested, so they agree with it in either state.
void TQELGrGraph::CICheckBoxClick()
{
    StyleLabel->setEnabled(CICheckBox->isChecked());
    StyleComboBox->setEnabled(CICheckBox->isChecked());
    if (FTag != 1)
        return;
    UpdateApply();
    if (StyleComboBox->isEnabled())
        StyleComboBox->setFocus();
}

// Switching the line off also unchecks the reference marks and closes their edits, as the marks
// depend on the line. Switching it on opens just the marks box; its edits wait until
// RefMarksCheckBoxClick.
void TQELGrGraph::RefLineCheckBoxClick()
{
    if (FTag != 1)
        return;
    const bool on = RefLineCheckBox->isChecked();
    RefLineLabel->setEnabled(on);
    RefLineEdit->setEnabled(on);
    RefMarksCheckBox->setEnabled(on);
    if (on)
        RefLineEdit->setFocus();
    else {
        RefMarksCheckBox->setChecked(false);
        for (QWidget* w : std::initializer_list<QWidget*> {
                 RefMark1Label, RefMark1Edit, RefMark2Label, RefMark2Edit, RefSizeLabel, RefSizeSpinEdit })
            w->setEnabled(false);
    }
    UpdateApply();
}

void TQELGrGraph::RefMarksCheckBoxClick()
{
    if (FTag != 1)
        return;
    const bool on = RefMarksCheckBox->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*> {
             RefMark1Label, RefMark1Edit, RefMark2Label, RefMark2Edit, RefSizeLabel, RefSizeSpinEdit })
        w->setEnabled(on);
    if (on)
        RefMark1Edit->setFocus();
    UpdateApply();
}

void TQELGrGraph::RangeLinesCheckBoxClick()
{
    if (FTag != 1)
        return;
    const bool on = RangeLinesCheckBox->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*> { Range1Label, Range1Edit, Range2Label, Range2Edit })
        w->setEnabled(on);
    if (on)
        Range1Edit->setFocus();
    UpdateApply();
}

// Draws the symbol of the function in SizeNoSpinEdit as the graph would show it, centred in the
// image: at 13, 11 for 26 by 22 pixels. When a coloured template asks for a single symbol,
// functions share the style of the first and differ by colour.
void TQELGrGraph::UpdateDataImage()
{
    const int w = DataImage->width(), h = DataImage->height();
    QImage image(w, h, QImage::Format_RGB32);
    const TGraphTemplate& t = WorkingTemplate;
    image.fill(qel::ToQColor(t.BGColor));
    const int n = std::clamp(SizeNoSpinEdit->Value(), 1, qel::MaxGraphFunctions);
    const int style = !t.Mono && t.DataColors && t.SingleData ? GraphSymbolStyles[1] : GraphSymbolStyles[n];
    // Colors counts from 0, so function 1 takes element 0. A monochrome template, or one without
    // data colours, uses the graph colour for all functions.
    const QColor colour
        = qel::ToQColor(t.Mono || !t.DataColors ? t.GraphColor : t.Colors[std::size_t(n - 1)]);
    {
        // The block ends the painter before the image is turned into a pixmap; a QImage should not
        // be read while a painter is still active on it.
        QPainter p(&image);
        qel::DrawDataSymbol(p, style, w, h, w / 2, h / 2, colour);
    }
    DataImage->setPixmap(QPixmap::fromImage(image));
    DataImage->show();
}

// Takes the highlight off by putting the stored picture back. A CurrentFunction of 0 means the
// picture is clean already. The assignment shares the image data until the next drawing, when Qt
// makes a separate copy, so StoreImage itself stays unmarked.
void TQELGrGraph::ResetGraph()
{
    if (CurrentFunction == 0)
        return;
    FOwner->GraphImage->Picture = FOwner->StoreImage;
    FOwner->GraphImage->update();
    CurrentFunction = 0;
    LabelBoxShown = false;
}

// Index names the number edit to read: 1 for the ID, 2 for the data size, any other for the
// replication. The curve is redrawn thicker, and for the ID its label is framed as well.
void TQELGrGraph::HighLightVF(int Index)
{
    // The highlight follows every step of a function number, held buttons included: a failure is
    // reported once, and the clean picture comes back.
    qel::GuardRepeatedUpdate(
        this, windowTitle(), QStringLiteral("function highlight"),
        [this, Index] {
            TQELSpinEdit* spin = Index == 1 ? IDNoSpinEdit : Index == 2 ? SizeNoSpinEdit : ReplNoSpinEdit;
            const int k = spin->Value();
            if (k < 1 || k > qel::MaxGraphFunctions)
                return;
            // True when the frame has to appear or vanish although the function may be the same.
            // Moving from the ID number 2 to the size number 2 keeps the curve, but the frame must
            // go, so the picture is restored and the curve drawn again.
            const bool frameChange = (Index > 1 && LabelBoxShown)
                || (Index == 1 && BaseDrawn[k] && !LabelBoxShown)
                || (Index == 1 && !BaseDrawn[k] && LabelBoxShown);
            // With a single drawn curve there is nothing to tell apart, so that alone needs no
            // highlight. A repeated call for the same function ends here too, which spares a
            // redraw on each focus change.
            if ((BaseDrawnCount <= 1 || k == CurrentFunction) && !frameChange)
                return;
            if (CurrentFunction > 0)
                ResetGraph();
            QImage& picture = FOwner->GraphImage->Picture;
            if (picture.isNull())
                return;
            // Set before drawing, and also for a function that is not drawn, so that ResetGraph
            // will restore the picture and a repeat is recognised.
            CurrentFunction = k;
            if (BaseDrawnCount > 1 && BaseDrawn[k])
                qel::DrawHighlightedCurve(picture, k);
            if (Index == 1 && BaseDrawn[k]) {
                qel::FrameFunctionLabel(picture, FOwner->VFID[std::size_t(k - 1)]->geometry());
                LabelBoxShown = true;
            }
            FOwner->GraphImage->update();
        },
        [this] {
            // Done directly, without the early return of ResetGraph, so the clean picture comes
            // back wherever the step stopped.
            FOwner->GraphImage->Picture = FOwner->StoreImage;
            FOwner->GraphImage->update();
            CurrentFunction = 0;
            LabelBoxShown = false;
        });
}

// While the focus moves between these controls FocusChanged leaves the picture alone, and
// HighLightVF changes it as needed. Leaving the group takes the highlight away.
bool TQELGrGraph::IsHighlightControl(QWidget* w) const
{
    return w == IDNoSpinEdit || w == IDXPosEdit || w == IDYPosEdit || w == SizeNoSpinEdit
        || w == DataSizeSpinEdit || w == ReplNoSpinEdit || w == ReplSpinEdit;
}

// Puts the highlight back after the graph was drawn anew, according to the control that has the
// focus. For the ID and the replication the function must be drawn; for the data the box must be
// checked.
void TQELGrGraph::RefreshHighlight()
{
    QWidget* f = focusWidget();
    if ((f == IDNoSpinEdit || f == IDXPosEdit || f == IDYPosEdit) && BaseDrawnCount >= 1) {
        const int n = IDNoSpinEdit->Value();
        if (n >= 1 && n <= qel::MaxGraphFunctions && BaseDrawn[n])
            HighLightVF(1);
    } else if ((f == DataCheckBox || f == SizeNoSpinEdit || f == DataSizeSpinEdit) && BaseDataCount > 0
        && DataCheckBox->isChecked())
        HighLightVF(2);
    else if ((f == ReplNoSpinEdit || f == ReplSpinEdit) && BaseDrawnCount > 0) {
        const int n = ReplNoSpinEdit->Value();
        if (n >= 1 && n <= qel::MaxGraphFunctions && BaseDrawn[n])
            HighLightVF(3);
    }
}

// Moves the value of one edit into the New array of its function or table, reading the number
// edits for the index. It must therefore run before the number changes. Controls that have no such
// array, null included, return without touching the Apply button.
void TQELGrGraph::CommitEdit(QWidget* edit)
{
    const int n = std::clamp(IDNoSpinEdit->Value(), 1, qel::MaxGraphFunctions);
    const int m = TableIndex();
    if (edit == IDXPosEdit)
        NewLabelX[n] = IDXPosEdit->Value();
    else if (edit == IDYPosEdit)
        NewLabelY[n] = IDYPosEdit->Value();
    else if (edit == XPosEdit && m > 0)
        NewTableX[m] = XPosEdit->Value();
    else if (edit == YPosEdit && m > 0)
        NewTableY[m] = YPosEdit->Value();
    else if (edit == DataSizeSpinEdit)
        NewDataSize[std::clamp(SizeNoSpinEdit->Value(), 1, qel::MaxGraphFunctions)]
            = DataSizeSpinEdit->Value();
    else if (edit == ReplSpinEdit)
        NewReplication[std::clamp(ReplNoSpinEdit->Value(), 1, qel::MaxGraphFunctions)]
            = ReplSpinEdit->Value();
    else
        return;
    if (!ApplyButton->hasFocus() && FTag == 1)
        UpdateApply();
}

// Disabled edits are passed over, since they show a 0 that stands for no value and would overwrite
// a waiting one. The CV edits count on graph type 3 only. The line, mark and range edits are
// merely tidied, because CommitEdit has no array for them.
void TQELGrGraph::CommitAll()
{
    for (QWidget* w :
        std::initializer_list<QWidget*> { IDXPosEdit, IDYPosEdit, XPosEdit, YPosEdit, DataSizeSpinEdit,
            RefLineEdit, RefMark1Edit, RefMark2Edit, Range1Edit, Range2Edit, ReplSpinEdit })
        if (w->isEnabled() && (FType == 3 || !CVGroupBox->isAncestorOf(w))) {
            TidyEdit(w);
            CommitEdit(w);
        }
}

void TQELGrGraph::TidyEdit(QWidget* edit)
{
    if (auto* e = qobject_cast<qel::RealEntryEdit*>(edit)) {
        // The exit rule of the edit: empty or unreadable texts become the minimum, values clamp.
        double v = 0;
        if (qel::IncompleteNumber(e->text(), true) || !qel::TryStrToFloat(e->text(), v))
            e->SetValue(e->MinValue());
        else
            e->SetValue(v);
    }
}

// Old or new may be null, when the focus comes from or goes to another program, or belong to
// another window. The edit being left is stored first, so that entering a number edit, which
// reloads its values, already finds the new one.
void TQELGrGraph::FocusChanged(QWidget* old, QWidget* now)
{
    if (old && isAncestorOf(old)) {
        CommitEdit(old);
        if (IsHighlightControl(old) && !IsHighlightControl(now))
            ResetGraph();
    }
    if (now && isAncestorOf(now) && FTag == 1)
        EnterControl(now);
}

// Number edits run their change handler, which both highlights and reloads the value beside them.
// The value edits just highlight, so that the text is not replaced as the user arrives.
void TQELGrGraph::EnterControl(QWidget* now)
{
    if (now == IDNoSpinEdit)
        IDNoSpinEditChange();
    else if (now == IDXPosEdit || now == IDYPosEdit)
        HighLightVF(1);
    else if (now == SizeNoSpinEdit)
        SizeNoSpinEditChange();
    else if (now == DataSizeSpinEdit)
        HighLightVF(2);
    else if (now == ReplNoSpinEdit)
        ReplNoSpinEditChange();
    else if (now == ReplSpinEdit)
        HighLightVF(3);
}

// Takes over the positions, sizes and replications in force after a redraw with a changed
// replication, and refills the controls. It reads the settings of type 3 because the replication
// controls are enabled on that graph alone. The caller holds FTag at 0, so the refilling starts no
// highlight.
void TQELGrGraph::RefreshControls()
{
    const int n = ShownCount();
    for (int k = 1; k <= n; ++k) {
        NewLabelX[k] = LabelPosX[k];
        NewLabelY[k] = LabelPosY[k];
        NewDataSize[k] = DataSymbolSize[3][k];
        NewReplication[k] = CurrentGraphFunctions.AdjustRep[k];
    }
    NewTableX = TablePosX;
    NewTableY = TablePosY;
    UpdateIDControls();
    DataGroupBox->setEnabled(GraphRawData && BaseDataCount > 0);
    if (!DataGroupBox->isEnabled()) {
        DataCheckBox->setChecked(false);
        SizeNoSpinEdit->SetMinValue(0);
        SizeNoSpinEdit->SetValue(0);
        DataImage->hide();
        DataSizeSpinEdit->SetMinValue(0);
        DataSizeSpinEdit->SetValue(0);
    } else
        LoadDataSection();
    CICheckBox->setEnabled(BaseBandCount >= 1);
    StyleComboBox->setCurrentIndex(std::clamp(QPCVCIStyle, 0, 1));
    CICheckBox->setChecked(CICheckBox->isEnabled() && QPCVCI);
    StyleLabel->setEnabled(CICheckBox->isChecked());
    StyleComboBox->setEnabled(CICheckBox->isChecked());
    if (BaseDrawnCount <= 0) {
        if (ReplNoSpinEdit->hasFocus() || ReplSpinEdit->hasFocus())
            FocusTo(OKButton);
        ReplLabel->setEnabled(false);
        ReplNoLabel->setEnabled(false);
        ReplNoSpinEdit->SetMinValue(0);
        ReplNoSpinEdit->SetValue(0);
        ReplNoSpinEdit->setEnabled(false);
        ReplicationLabel->setEnabled(false);
        ReplSpinEdit->SetMinValue(0);
        ReplSpinEdit->SetValue(0);
        ReplSpinEdit->setEnabled(false);
        return;
    }
    ReplLabel->setEnabled(true);
    ReplNoLabel->setEnabled(true);
    ReplNoSpinEdit->SetMinValue(1);
    ReplNoSpinEdit->SetMaxValue(std::max(n, 1));
    // The function chosen before the redraw is kept, by its tag, with 0 read as 1; its replication
    // is then shown from the freshly copied NewReplication.
    ReplNoSpinEdit->SetValue(SpinTag(ReplNoSpinEdit) == 0 ? 1 : SpinTag(ReplNoSpinEdit));
    ReplNoSpinEdit->setEnabled(n >= 2);
    const int k = std::clamp(ReplNoSpinEdit->Value(), 1, qel::MaxGraphFunctions);
    const bool drawn = BaseDrawn[k];
    ReplicationLabel->setEnabled(drawn);
    ReplSpinEdit->SetMinValue(drawn ? 1 : 0);
    ReplSpinEdit->SetValue(drawn ? NewReplication[k] : 0);
    ReplSpinEdit->setEnabled(drawn);
}

// Stores the focused edit, writes and redraws if something changed, then restores highlight and
// focus. A change of ID kind redraws without asking GraphChanged. Apply stays enabled afterwards
// only if the redraw failed.
void TQELGrGraph::ApplyButtonClick()
{
    QWidget* f = focusWidget();
    const bool kindClick
        = f == NoIDRadioButton || f == LongIDRadioButton || f == CharIDRadioButton || f == DataIDRadioButton;
    if (f) {
        // A shortcut leaves the focus in a position edit: its text is tidied as leaving it would.
        if (f == IDXPosEdit || f == IDYPosEdit || f == XPosEdit || f == YPosEdit)
            TidyEdit(f);
        CommitEdit(f);
    }
    // Apply is about to be disabled, so the focus is passed to OK before that happens.
    if (ApplyButton->hasFocus())
        OKButton->setFocus();
    // Disabling the dialog while it redraws takes the focus away; it comes back afterwards.
    const QPointer<QWidget> focused = focusWidget();
    const int t = FType;
    if (kindClick || GraphChanged())
        FRedrawFailed = !qel::GuardRedraw(this, [&] { RedrawApplied(kindClick, t); });
    RefreshHighlight();
    ApplyButton->setEnabled(FRedrawFailed);
    FocusThroughCancel(focused);
}

// The settings are written before DisplayGraph, which draws from them, and the positions are read
// back after it. If drawing fails, FReplicationChanged is still set, so the next successful
// attempt refreshes the controls.
void TQELGrGraph::RedrawApplied(bool kindClick, int t)
{
    qel::BusyWidget busy(this);
    UpdateSettings();
    if (kindClick) {
        // Another ID kind does not keep the old places: the stored label positions of the shown
        // functions and those of both tables are overwritten for this graph type before drawing.
        for (int k = 1; k <= ShownCount(); ++k)
            CurveLabelX[t][k] = CurveLabelY[t][k] = -1.0;
        for (int m = 1; m <= 2; ++m) {
            IDTableX[t][m] = -1000000.0;
            IDTableY[t][m] = -1.0;
        }
    }
    FOwner->DisplayGraph();
    CurrentFunction = 0;
    LabelBoxShown = false;
    if (FReplicationChanged || kindClick) {
        FTag = 0;
        // Restores FTag at the end of the block and also when refilling throws. Left at 0, the
        // handlers would ignore the user from then on.
        struct Back {
            int& tag;
            ~Back() { tag = 1; }
        } back { FTag };
        if (FReplicationChanged) {
            RefreshControls();
            FReplicationChanged = false;
        } else {
            for (int k = 1; k <= ShownCount(); ++k) {
                NewLabelX[k] = LabelPosX[k];
                NewLabelY[k] = LabelPosY[k];
            }
            NewTableX = TablePosX;
            NewTableY = TablePosY;
            UpdateIDControls();
        }
    }
    // UpdateIDControls locks the data box under the data ID, so it is opened again once another
    // kind is in use. The data ID is offered with two or more functions with data, and with the
    // data shown.
    if (DataGroupBox->isEnabled() && !DataIDRadioButton->isChecked() && BaseDataCount > 0) {
        DataCheckBox->setEnabled(true);
        DataIDRadioButton->setEnabled(BaseDataCount >= 2 && DataCheckBox->isChecked());
    } else if (DataIDRadioButton->isChecked())
        DataCheckBox->setEnabled(false);
    QApplication::processEvents();
}

// Setting the focus to the widget that already has it sends no signal. The detour over Cancel
// makes a real leave and enter, so FocusChanged stores the value and EnterControl highlights
// again. Updates are held back so that the detour is not seen.
void TQELGrGraph::FocusThroughCancel(QWidget* f)
{
    if (!f)
        return;
    // These controls enter anew, so that their frame and highlight follow.
    const bool hops = f == OKButton || f == IDNoSpinEdit || f == DataCheckBox || f == SizeNoSpinEdit
        || f == NoIDRadioButton || (FType == 3 && f == ReplNoSpinEdit);
    if (!hops) {
        if (focusWidget() != f && f->isEnabled())
            f->setFocus();
        return;
    }
    setUpdatesEnabled(false);
    CancelButton->setFocus();
    f->setFocus();
    // The number edits end with nothing selected and the cursor behind the last digit.
    if (auto* spin = qobject_cast<TQELSpinEdit*>(f)) {
        spin->deselect();
        spin->setCursorPosition(int(spin->text().size()));
    }
    setUpdatesEnabled(true);
}

// For a picture that has been drawn anew: the old highlight went with it, so its state is just
// forgotten, without ResetGraph. The position edits then take over the new limits, with FTag at 0
// and afterwards back at its former value.
void TQELGrGraph::GraphRedrawn()
{
    if (CurrentFunction != 0) {
        CurrentFunction = 0;
        LabelBoxShown = false;
    }
    RefreshHighlight();
    if (IDXPosEdit->isEnabled() || XPosEdit->isEnabled()) {
        const int tag = FTag;
        FTag = 0;
        UpdateIDControls();
        FTag = tag;
    }
}

// The focused edit may not have been left when OK is chosen by a shortcut, so CommitAll stores
// what is still in the edits before the dialog closes. The picture is cleaned first.
void TQELGrGraph::accept()
{
    ResetGraph();
    CommitAll();
    QDialog::accept();
}

// Cleans the picture like accept, but leaves the edits unread.
void TQELGrGraph::reject()
{
    ResetGraph();
    QDialog::reject();
}

// Rewrites the shown numbers when the decimal separator changes, as from 12.5 to 12,5. FTag is
// held at 0 so that the new texts do not count as edits, and is restored to its former value. The
// CV edits join in on profile graph type 3.
void TQELGrGraph::UpdateDecimal(QChar oldSeparator, QChar newSeparator)
{
    const int tag = FTag;
    FTag = 0;
    std::vector<qel::RealEntryEdit*> edits { IDXPosEdit, IDYPosEdit, XPosEdit, YPosEdit };
    if (ProfileGraphType == 3)
        edits.insert(edits.end(), { RefLineEdit, RefMark1Edit, RefMark2Edit, Range1Edit, Range2Edit });
    for (qel::RealEntryEdit* e : edits) {
        e->setText(qel::ReplaceFirstSeparator(e->text(), oldSeparator, newSeparator));
        qel::ShowFieldStarts({ e });
    }
    FTag = tag;
}

namespace qel {

// Draws over the existing curve with a pen three times as wide: a width of 2 gives 6, and 0 counts
// as 1 and gives 3. k only picks the colour; the plotting calls take no function number, so the
// shared state must already stand for function k. HighLightVF sets CurrentFunction beforehand.
void DrawHighlightedCurve(QImage& picture, int k)
{
    FailurePoint("function highlight");
    const TGraphTemplate& t = WorkingTemplate;
    AssignVFDetails();
    GetVFParams(1);
    QPainter p(&picture);
    const QColor colour = ToQColor(t.Mono || !t.VFColors ? t.GraphColor : t.Colors[std::size_t(k - 1)]);
    p.setPen(QPen(colour, 3 * std::max(CurvePenWidth, 1), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    PlotVF(p);
}

// White with XOR inverts the colours beneath, so the frame shows on both dark and light
// backgrounds. A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence
// the adjustment: a label of 40 by 12 is drawn as 39 by 11 and covers exactly its own area.
void FrameFunctionLabel(QImage& picture, const QRect& label)
{
    QPainter p(&picture);
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(label.adjusted(0, 0, -1, -1));
}

} // namespace qel
