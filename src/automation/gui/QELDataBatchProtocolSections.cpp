// The sections of the protocols page: their controls and the rules that enable, fill, filter and
// correct them while a protocol is created or modified.
#include "automation/gui/QELDataBatchForm.h"

#include "automation/AutomationState.h"
#include "automation/ProtocolAxisChoices.h"
#include "graphdialogs/AxisRangeChoices.h"
#include "automation/gui/QELPDispDesignForm.h"
#include "automation/gui/QELPDispPPForm.h"
#include "automation/gui/QELProtDisplayForm.h"
#include "grid/gui/QELNumEdit.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/gui/LabelMarkupDraw.h"
#include "numeric/gui/QELSymbolsForm.h"
#include "platform/gui/QELDataTypePreviewForm.h"
#include "numeric/LabelMarkup.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/MessageService.h"
#include "settings/GraphTemplateStorage.h"
#include "settings/ProcGlobals.h"
#include "settings/ProtocolText.h"

#include <QApplication>
#include <QAbstractButton>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QMouseEvent>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {

// Runs an action when the watched control loses the focus (before its own exit handling), or on
// a typed key it may refuse.
class ControlHook : public QObject {
public:
    // The three actions are optional: an empty std::function tests false and its event passes on
    // untouched. Passing this as parent hands the hook to Qt's parent clean-up, so the captured
    // window pointer stays valid for the hook's whole life.
    ControlHook(QObject* parent, std::function<void()> onExit, std::function<bool(QKeyEvent*)> onKey = {},
        std::function<void()> onEnter = {})
        : QObject(parent)
        , FExit(std::move(onExit))
        , FKey(std::move(onKey))
        , FEnter(std::move(onEnter))
    {
    }

protected:
    // A filter sees an event before the watched control does, so an exit rule reads the text as it
    // stood when focus left, ahead of the control's own focus handling. Focus events are passed on
    // after the action, since swallowing them would leave the control drawn and behaving as if
    // focus had not moved. A key press is swallowed when the key rule returns true.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut && FExit)
            FExit();
        else if (event->type() == QEvent::FocusIn && FEnter)
            FEnter();
        else if (event->type() == QEvent::KeyPress && FKey && FKey(static_cast<QKeyEvent*>(event)))
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    // Run on FocusOut.
    std::function<void()> FExit;
    // Returns true to refuse the key; the control then never sees it.
    std::function<bool(QKeyEvent*)> FKey;
    // Run on FocusIn.
    std::function<void()> FEnter;
};

// The mouse in the automation window while a pop-up is open, mouse releases on the protocols
// page, and a pop-up closed from the keyboard.
class PopupWatch : public QObject {
public:
    // Created without a parent, so Qt's parent clean-up does not delete it. It keeps a bare
    // pointer to the window, which must therefore exist for as long as the filter is installed.
    explicit PopupWatch(TQELDataBatch* w)
        : QObject(nullptr)
        , FWindow(w)
    {
    }

protected:
    // Installed on the application, so it sees the events of every widget and must return quickly
    // for those it does not handle. Each path returns false: it watches and adjusts pop-up tags,
    // but the event still reaches its target, so the control under the mouse goes on to handle the
    // same press or release.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        TQELDataBatch& w = *FWindow;
        // A pop-up that hides with a tag of 2 gets no mouse press in the window to trigger the
        // caption clean-up, so the cursor's present position is passed instead.
        // ProtocolsPopupsActivate sets that tag back to 0 when it finds the button reading
        // "Close".
        if (event->type() == QEvent::Hide && (watched == w.SymbolsChart || watched == w.LabelPreview)) {
            if (w.SymbolsChart->Tag == 2 || w.LabelPreview->Tag == 2)
                w.ProtocolsPopupsActivate(QCursor::pos());
            return false;
        }
        // Of the remaining events, mouse presses and releases matter: a press closes an open
        // pop-up, and a release settles the tag that the press may have left behind.
        const bool press = event->type() == QEvent::MouseButtonPress;
        if (!press && event->type() != QEvent::MouseButtonRelease)
            return false;
        // The application filter is also called for objects that are not widgets, for which the
        // cast gives null, and for widgets of other windows, the pop-ups among them. Both are
        // ignored, so a click inside a pop-up does not close it from here.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != &w)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // This runs before the pressed button handles the press. The pop-up is therefore already
        // hidden when the button's click handler runs, and that handler has to go by the tag
        // rather than by visibility.
        if (press) {
            if (w.SymbolsChart->isVisible() || w.LabelPreview->isVisible())
                w.ProtocolsPopupsActivate(mouse->globalPosition().toPoint());
            return false;
        }
        // On release, buttons and line edits of the protocols page count, because these are the
        // kinds of control that can leave a tag of 1 standing after the press.
        if (!w.ProtocolsTabSheet->isAncestorOf(widget)
            || !(qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget)))
            return false;
        // An edit of the input, graph or CV plot section resets on its click as well.
        const bool clickResets = qobject_cast<QLineEdit*>(widget)
            && (w.InputGB->isAncestorOf(widget) || w.GraphsGB->isAncestorOf(widget)
                || w.CVPlotGB->isAncestorOf(widget));
        // A line edit has no clicked signal to carry the reset, so it is done here on release. For
        // the other controls DefaultRadioButtonMouseUp acts when the release falls outside the
        // control, where no click follows.
        if (clickResets)
            w.PopupTagReset();
        else
            w.DefaultRadioButtonMouseUp(widget, mouse->position().toPoint());
        return false;
    }

private:
    // The watched window, not owned.
    TQELDataBatch* FWindow;
};

// Sets the object name and returns the same pointer, so a control can be created, named and stored
// in one expression. Names matter where a control is looked up later, as "DataGroupBox" is by the
// pop-up placement.
template <typename T> T* Named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A caption that greys with the control it names (see SwitchWithCaptions).
QLabel* Caption(const QString& text, QWidget* parent, QWidget* control)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(control);
    return label;
}

// Finds captions through their buddy, so a caption made with Caption() needs no member of its own.
// The search covers direct children of the control's parent: a label placed in another container
// would keep its state. The control must have a parent, which is dereferenced unchecked.
void SwitchWithCaptions(QWidget* control, bool on)
{
    control->setEnabled(on);
    for (QLabel* l : control->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l->buddy() == control)
            l->setEnabled(on);
}

QRadioButton* Radio(QWidget* parent, const char* name, const QString& caption)
{
    return Named(new QRadioButton(caption, parent), name);
}

// Unlike a radio button, a check box made here belongs to no exclusive group, even when it shares
// a parent with radio buttons.
QCheckBox* Check(QWidget* parent, const char* name, const QString& caption)
{
    return Named(new QCheckBox(caption, parent), name);
}

QComboBox* DropDown(QWidget* parent, const char* name, const QStringList& items)
{
    auto* box = Named(new QComboBox(parent), name);
    box->addItems(items);
    box->setMaxVisibleItems(12);
    return box;
}

// The width follows from the permitted length: 4 characters give 20 + 9 * 4 = 56 pixels, 8 give
// 92. Changing a length therefore also changes the layout of its section.
TQELRealSpinEdit* RealSpin(QWidget* parent, const char* name, int length, double min, double max)
{
    auto* e = Named(new TQELRealSpinEdit(parent), name);
    e->SetMaxLength(length);
    e->SetMinValue(min);
    e->SetMaxValue(max);
    e->setFixedWidth(20 + 9 * length);
    return e;
}

// With typing false the value can be changed by stepping but not by keying it in, which is how the
// size and replication boxes are made. A length of 2 gives 44 + 8 * 2 = 60 pixels.
TQELSpinEdit* IntSpin(QWidget* parent, const char* name, int length, int min, int max, bool typing)
{
    auto* e = Named(new TQELSpinEdit(parent), name);
    e->SetMaxLength(length);
    e->SetMinValue(min);
    e->SetMaxValue(max);
    e->SetEditorEnabled(typing);
    e->setFixedWidth(44 + 8 * length);
    return e;
}

// Has no spin buttons to allow for, so the fixed part of the width is smaller: 7 characters give
// 16 + 9 * 7 = 79 pixels.
TQELNumEdit* NumEdit(QWidget* parent, const char* name, int length, double min, double max)
{
    auto* e = Named(new TQELNumEdit(parent), name);
    e->SetMaxLength(length);
    e->SetMinValue(min);
    e->SetMaxValue(max);
    e->setFixedWidth(16 + 9 * length);
    return e;
}

// The rules also run when code fills the controls from a protocol, since setChecked emits toggled
// just as a user's click does. Moving the focus then would make it jump about the page and set off
// the exit rules, so rules that set focus ask here first.
bool MayFocus(const TQELDataBatch& w)
{
    return w.Tag == 1 && w.ProtEditing && !w.UpdatingProtocol;
}

// Connects a rule to a radio button's switching on.
template <typename F> void OnChecked(QRadioButton* b, QObject* context, F rule)
{
    // Changing a choice toggles two buttons, one off and one on. Reacting to the one going on runs
    // the rule once, at a point where the new button already reports itself checked. The context
    // object ends the connection when it is destroyed.
    QObject::connect(b, &QRadioButton::toggled, context, [rule](bool on) {
        if (on)
            rule();
    });
}

} // namespace

// Builds the whole page once, in a fixed order: left panel, sections, name row, then the signal
// connections. Starting values are set before the connections exist, so they run no rules, and
// UpdateProtocolsControls sets the enabled states at the end. The tab sheet must already have a
// box layout, and the scroll box, its contents and both pop-ups must exist, as they are used
// without a check.
void TQELDataBatch::CreateProtocolsPage()
{
    // The left panel beside the scroll box.
    auto* pageLayout = qobject_cast<QBoxLayout*>(ProtocolsTabSheet->layout());
    // The scroll box already sits in the page layout. It is taken out and put back inside a
    // horizontal row, with stretch 1, so that it takes the width the fixed 170-pixel panel leaves.
    pageLayout->removeWidget(ProtocolsScrollBox);
    auto* row = new QHBoxLayout;
    pageLayout->addLayout(row, 1);
    ProtLeftPanel = new QWidget(ProtocolsTabSheet);
    ProtLeftPanel->setFixedWidth(170);
    auto* left = new QVBoxLayout(ProtLeftPanel);
    ProtocolsLabel = new QLabel(QStringLiteral("Pro&tocols:"), ProtLeftPanel);
    ProtocolsComboBox = DropDown(ProtLeftPanel, "ProtocolsComboBox", {});
    ProtocolsLabel->setBuddy(ProtocolsComboBox);
    ModifyProtButton = Named(new QPushButton(QStringLiteral("Modif&y"), ProtLeftPanel), "ModifyProtButton");
    RenameProtButton = Named(new QPushButton(QStringLiteral("Rena&me"), ProtLeftPanel), "RenameProtButton");
    DeleteProtButton = Named(new QPushButton(QStringLiteral("De&lete"), ProtLeftPanel), "DeleteProtButton");
    ViewTextButton
        = Named(new QPushButton(QStringLiteral("Vie&w Segments"), ProtLeftPanel), "ViewTextButton");
    NewProtGroupBox = new QGroupBox(QStringLiteral(" &New Protocol "), ProtLeftPanel);
    auto* ng = new QVBoxLayout(NewProtGroupBox);
    StartFromLabel = new QLabel(QStringLiteral("Start From:"), NewProtGroupBox);
    CurrentRadioButton = Radio(NewProtGroupBox, "CurrentRadioButton", QStringLiteral("Current"));
    DefaultRadioButton = Radio(NewProtGroupBox, "DefaultRadioButton", QStringLiteral("Default"));
    DefaultRadioButton->setChecked(true);
    NewProtButton = Named(new QPushButton(QStringLiteral("Cr&eate"), NewProtGroupBox), "NewProtButton");
    for (QWidget* w : std::initializer_list<QWidget*> {
             StartFromLabel, CurrentRadioButton, DefaultRadioButton, NewProtButton })
        ng->addWidget(w);
    for (QWidget* w : std::initializer_list<QWidget*> { ProtocolsLabel, ProtocolsComboBox, ModifyProtButton,
             RenameProtButton, DeleteProtButton, ViewTextButton, NewProtGroupBox })
        left->addWidget(w);
    left->addStretch();
    row->addWidget(ProtLeftPanel);
    row->addWidget(ProtocolsScrollBox, 1);

    auto* sections = new QVBoxLayout(ProtocolsScrollContents);
    // Each section is added to the vertical layout as it is created, so the order of the calls is
    // the order on screen. GraphSectionScroll depends on it: input, estimation, output, then
    // graphs.
    const auto section = [&](const char* name, const QString& caption) {
        auto* g = Named(new QGroupBox(caption, ProtocolsScrollContents), name);
        sections->addWidget(g);
        return g;
    };

    // Input section.
    InputGB = section("InputGB", QStringLiteral(" &Input Section:  Define Input data and file properties "));
    auto* in = new QGridLayout(InputGB);
    in->addWidget(new QLabel(QStringLiteral("Data Type (max:  40 characters):"), InputGB), 0, 0, 1, 2);
    // A copy is sorted, so the order of the names in the settings stays as it was.
    QStringList dataTypes = FSetup.DataTypeNames;
    dataTypes.sort(Qt::CaseInsensitive);
    DataTypeComboBox = DropDown(InputGB, "DataTypeComboBox", dataTypes);
    DataTypeComboBox->setEditable(true);
    // Without NoInsert, pressing Enter in the editable box would add the typed text to the list of
    // data types.
    DataTypeComboBox->setInsertPolicy(QComboBox::NoInsert);
    DataTypeComboBox->lineEdit()->setMaxLength(40);
    DataTypeComboBox->setMinimumWidth(240);
    SymbolsButton = Named(new QPushButton(QStringLiteral("Symbols"), InputGB), "SymbolsButton");
    PreviewButton = Named(new QPushButton(QStringLiteral("Preview"), InputGB), "PreviewButton");
    in->addWidget(DataTypeComboBox, 1, 0, 1, 2);
    // Fixed size policies keep the buttons from stretching with their grid columns, which also
    // hold the wide group boxes of the rows below.
    for (QPushButton* b : { SymbolsButton, PreviewButton })
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    in->addWidget(SymbolsButton, 1, 2);
    in->addWidget(PreviewButton, 1, 3);
    auto* dataGroup = Named(new QGroupBox(QStringLiteral("Input Data "), InputGB), "DataGroupBox");
    auto* dg = new QVBoxLayout(dataGroup);
    RawRadioButton = Radio(dataGroup, "RawRadioButton", QStringLiteral("Raw observations"));
    SDRadioButton = Radio(dataGroup, "SDRadioButton", QStringLiteral("Sets of N, Mean, SD"));
    ListRadioButton = Radio(dataGroup, "ListRadioButton", QStringLiteral("QEL 1.0 List file"));
    for (QWidget* w : std::initializer_list<QWidget*> { RawRadioButton, SDRadioButton, ListRadioButton })
        dg->addWidget(w);
    in->addWidget(dataGroup, 2, 0);
    // Builds the "First" and "Second" groups alike. The button pointers come in by reference, so
    // the members are filled here. Each trio has its own group box as parent, which makes the two
    // choices exclusive separately.
    const auto columnGroup = [&](const char* name, const QString& caption, QRadioButton*& n, QRadioButton*& m,
                                 QRadioButton*& sd, const char* nn, const char* mn, const char* sn) {
        auto* g = Named(new QGroupBox(caption, InputGB), name);
        auto* l = new QVBoxLayout(g);
        n = Radio(g, nn, QStringLiteral("N"));
        m = Radio(g, mn, QStringLiteral("Mean"));
        sd = Radio(g, sn, QStringLiteral("SD"));
        for (QWidget* w : std::initializer_list<QWidget*> { n, m, sd })
            l->addWidget(w);
        return g;
    };
    FirstGroupBox = columnGroup("FirstGroupBox", QStringLiteral(" First "), N1RadioButton, Mean1RadioButton,
        SD1RadioButton, "N1RadioButton", "Mean1RadioButton", "SD1RadioButton");
    SecondGroupBox = columnGroup("SecondGroupBox", QStringLiteral(" Second "), N2RadioButton,
        Mean2RadioButton, SD2RadioButton, "N2RadioButton", "Mean2RadioButton", "SD2RadioButton");
    in->addWidget(FirstGroupBox, 2, 1);
    in->addWidget(SecondGroupBox, 2, 2);
    SeparatorGroupBox
        = Named(new QGroupBox(QStringLiteral(" Field Separator "), InputGB), "SeparatorGroupBox");
    auto* sg = new QGridLayout(SeparatorGroupBox);
    CommaRadioButton = Radio(SeparatorGroupBox, "CommaRadioButton", QStringLiteral("Comma"));
    TabRadioButton = Radio(SeparatorGroupBox, "TabRadioButton", QStringLiteral("Tab"));
    SpaceRadioButton = Radio(SeparatorGroupBox, "SpaceRadioButton", QStringLiteral("Space"));
    SOtherRadioButton = Radio(SeparatorGroupBox, "SOtherRadioButton", QStringLiteral("Other:"));
    SeparatorEdit = Named(new QLineEdit(SeparatorGroupBox), "SeparatorEdit");
    // One character at most: the key filter compares the first character of this edit with that of
    // the delimiter edit to keep the two different.
    SeparatorEdit->setMaxLength(1);
    SeparatorEdit->setFixedWidth(30);
    CommaRadioButton->setChecked(true);
    sg->addWidget(CommaRadioButton, 0, 0);
    sg->addWidget(TabRadioButton, 1, 0);
    sg->addWidget(SpaceRadioButton, 2, 0);
    sg->addWidget(SOtherRadioButton, 3, 0);
    sg->addWidget(SeparatorEdit, 3, 1);
    in->addWidget(SeparatorGroupBox, 3, 0);
    OrientGroupBox = Named(new QGroupBox(QStringLiteral(" Data Orientation "), InputGB), "OrientGroupBox");
    auto* og = new QVBoxLayout(OrientGroupBox);
    DownRadioButton = Radio(OrientGroupBox, "DownRadioButton", QStringLiteral("Sets down columns"));
    AcrossRadioButton = Radio(OrientGroupBox, "AcrossRadioButton", QStringLiteral("Sets across rows"));
    NamesCheckBox = Check(OrientGroupBox, "NamesCheckBox", QStringLiteral("Import Set Names"));
    DownRadioButton->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*> { DownRadioButton, AcrossRadioButton, NamesCheckBox })
        og->addWidget(w);
    in->addWidget(OrientGroupBox, 3, 1);
    DelimiterGroupBox
        = Named(new QGroupBox(QStringLiteral(" Text Delimiter "), InputGB), "DelimiterGroupBox");
    auto* lg = new QGridLayout(DelimiterGroupBox);
    QuotRadioButton = Radio(DelimiterGroupBox, "QuotRadioButton", QStringLiteral("\"Quotation\""));
    ApostRadioButton = Radio(DelimiterGroupBox, "ApostRadioButton", QStringLiteral("'Apostrophe'"));
    DOtherRadioButton = Radio(DelimiterGroupBox, "DOtherRadioButton", QStringLiteral("Other:"));
    NoneRadioButton = Radio(DelimiterGroupBox, "NoneRadioButton", QStringLiteral("None"));
    DelimiterEdit = Named(new QLineEdit(DelimiterGroupBox), "DelimiterEdit");
    DelimiterEdit->setMaxLength(1);
    DelimiterEdit->setFixedWidth(30);
    QuotRadioButton->setChecked(true);
    lg->addWidget(QuotRadioButton, 0, 0);
    lg->addWidget(ApostRadioButton, 1, 0);
    lg->addWidget(DOtherRadioButton, 2, 0);
    lg->addWidget(DelimiterEdit, 2, 1);
    lg->addWidget(NoneRadioButton, 3, 0);
    in->addWidget(DelimiterGroupBox, 3, 2);
    DeleteCheckBox
        = Check(InputGB, "DeleteCheckBox", QStringLiteral("Delete input file after successful processing"));
    in->addWidget(DeleteCheckBox, 4, 0, 1, 3);

    // Estimation section.
    EstimationGB
        = section("EstimationGB", QStringLiteral(" Es&timation Section:  Specify estimation options "));
    auto* es = new QGridLayout(EstimationGB);
    FlexibleRB = Radio(EstimationGB, "FlexibleRB", QStringLiteral("Estimate &Flexible Function"));
    SimpleRB = Radio(EstimationGB, "SimpleRB", QStringLiteral("Estimate Simp&le Function"));
    FlexibleRB->setChecked(true);
    Est4CB = Check(EstimationGB, "Est4CB", QStringLiteral("Estimate function V = B1 + B2*U + B3*(U**J)"));
    FactorALabel = new QLabel(QStringLiteral("Factor A:"), EstimationGB);
    FactorBLabel = new QLabel(QStringLiteral("Factor B:"), EstimationGB);
    FactorCLabel = new QLabel(QStringLiteral("Factor C:"), EstimationGB);
    FactorAList = DropDown(EstimationGB, "FactorAList", { "2", "3", "4", "5", "10", "20", "30", "40", "50" });
    FactorBList = DropDown(EstimationGB, "FactorBList", { "5", "10", "15", "20", "25", "50", "100" });
    // Starts empty. Its entries carry a decimal separator, so EstDefaultButtonClick looks one up
    // by formatted text and UpdateDecimal rewrites them when the separator changes.
    FactorCList = DropDown(EstimationGB, "FactorCList", {});
    LRRed4Label = new QLabel(QStringLiteral("Required Log[LR] reduction (%):"), EstimationGB);
    LRRed4List = DropDown(
        EstimationGB, "LRRed4List", { "0", "5", "10", "15", "20", "25", "30", "40", "50", "60", "70", "80" });
    Est3CB = Check(EstimationGB, "Est3CB", QStringLiteral("Estimate f&unction V = B1 + B2*(U**J)"));
    LRRed3Label = new QLabel(QStringLiteral("Required Log[LR] reduc&tion (%):"), EstimationGB);
    LRRed3List = DropDown(EstimationGB, "LRRed3List", { "0", "5", "10", "15", "20", "25", "30", "40", "50" });
    LRRed3Label->setBuddy(LRRed3List);
    EstDefaultButton
        = Named(new QPushButton(QStringLiteral("Restore Defaults"), EstimationGB), "EstDefaultButton");
    ConstVarRB = Radio(EstimationGB, "ConstVarRB", QStringLiteral("V = B1"));
    ConstCVRB = Radio(EstimationGB, "ConstCVRB", QStringLiteral("V = B1*(U**2)"));
    ParabolicRB = Radio(EstimationGB, "ParabolicRB", QStringLiteral("V = B1 + B2*(U**2)"));
    Power1RB = Radio(EstimationGB, "Power1RB", QStringLiteral("V = (B1 + B2*U)**K"));
    Power2RB = Radio(EstimationGB, "Power2RB", QStringLiteral("V = B1 + B2*(U**K)"));
    ExponentLabel = new QLabel(QStringLiteral("K:"), EstimationGB);
    ExponentNumEdit = NumEdit(EstimationGB, "ExponentNumEdit", 5, -10, 10);
    ExponentNumEdit->SetValue(1);
    // The flexible choices and the simple models are two radio groups in one section.
    auto* flexible = new QWidget(EstimationGB);
    auto* fl = new QGridLayout(flexible);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->addWidget(FlexibleRB, 0, 0, 1, 4);
    fl->addWidget(Est4CB, 1, 0, 1, 4);
    fl->addWidget(FactorALabel, 2, 0);
    fl->addWidget(FactorAList, 2, 1);
    fl->addWidget(FactorBLabel, 2, 2);
    fl->addWidget(FactorBList, 2, 3);
    fl->addWidget(FactorCLabel, 3, 0);
    fl->addWidget(FactorCList, 3, 1);
    fl->addWidget(LRRed4Label, 4, 0, 1, 3);
    fl->addWidget(LRRed4List, 4, 3);
    fl->addWidget(Est3CB, 5, 0, 1, 4);
    fl->addWidget(LRRed3Label, 6, 0, 1, 3);
    fl->addWidget(LRRed3List, 6, 3);
    fl->addWidget(EstDefaultButton, 7, 0, 1, 2);
    auto* simple = new QWidget(EstimationGB);
    auto* sl = new QVBoxLayout(simple);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(SimpleRB);
    for (QWidget* w :
        std::initializer_list<QWidget*> { ConstVarRB, ConstCVRB, ParabolicRB, Power1RB, Power2RB })
        sl->addWidget(w);
    auto* kRow = new QHBoxLayout;
    kRow->addWidget(ExponentLabel);
    kRow->addWidget(ExponentNumEdit);
    kRow->addStretch();
    sl->addLayout(kRow);
    sl->addStretch();
    es->addWidget(flexible, 0, 0);
    es->addWidget(simple, 0, 1);
    // FlexibleRB and SimpleRB are one group; the five models another.
    auto* models = new QButtonGroup(simple);
    // The explicit groups are needed because automatic exclusivity goes by parent. Adding a button
    // to a layout moves it to that layout's widget, so SimpleRB shares a parent with the five
    // models while FlexibleRB has another. Left to that, picking a model would switch SimpleRB
    // off, and FlexibleRB and SimpleRB could both be on.
    for (QRadioButton* b : { ConstVarRB, ConstCVRB, ParabolicRB, Power1RB, Power2RB })
        models->addButton(b);
    auto* kinds = new QButtonGroup(EstimationGB);
    kinds->addButton(FlexibleRB);
    kinds->addButton(SimpleRB);

    // Output section.
    OutputGB = section("OutputGB", QStringLiteral(" O&utput Section:  Specify the output required "));
    auto* ou = new QGridLayout(OutputGB);
    QELFileCheckBox
        = Check(OutputGB, "QELFileCheckBox", QStringLiteral("Save to variance function file (.KXD/.KXS)"));
    ExportCheckBox
        = Check(OutputGB, "ExportCheckBox", QStringLiteral("Export estimation parameters to a text file"));
    BMPCheckBox = Check(OutputGB, "BMPCheckBox", QStringLiteral("Plots to .BMP files"));
    EMFCheckBox = Check(OutputGB, "EMFCheckBox", QStringLiteral("Plots to .EMF files"));
    PrintCheckBox = Check(OutputGB, "PrintCheckBox", QStringLiteral("Print quick plots"));
    const auto location = [&](const char* name) {
        auto* e = Named(new QLineEdit(OutputGB), name);
        e->setMaxLength(250);
        e->setMinimumWidth(240);
        return e;
    };
    QELLocationEdit = location("QELLocationEdit");
    ExportLocationEdit = location("ExportLocationEdit");
    BMPLocationEdit = location("BMPLocationEdit");
    EMFLocationEdit = location("EMFLocationEdit");
    DataCheckBox = Check(OutputGB, "DataCheckBox", QStringLiteral("Include data points"));
    DescCheckBox = Check(OutputGB, "DescCheckBox", QStringLiteral("Include parameter descriptions"));
    QStringList templates { QStringLiteral("Program default") };
    {
        QStringList texts;
        // The template texts, index and template are required by the call but dropped here; the
        // names are what the lists need.
        int index = -1;
        TGraphTemplate unused;
        LoadGraphTemplates(ProgramFolder, ProtTemplateNames, texts, index, unused);
        // "Program default" comes first, so a name's position in the three lists is one more than
        // in ProtTemplateNames: index 1 shows ProtTemplateNames[0].
        templates << ProtTemplateNames;
    }
    BMPTempComboBox = DropDown(OutputGB, "BMPTempComboBox", templates);
    EMFTempComboBox = DropDown(OutputGB, "EMFTempComboBox", templates);
    PrintTempComboBox = DropDown(OutputGB, "PrintTempComboBox", templates);
    // The next free grid row, shared by reference with both helpers below. Each helper advances
    // it, so the calls read from top to bottom as the section does.
    int r = 0;
    const auto outputRow = [&](QCheckBox* box) { ou->addWidget(box, r++, 0, 1, 4); };
    const auto labelled = [&](const QString& caption, QWidget* w, int col = 1, int span = 3) {
        ou->addWidget(Caption(caption, OutputGB, w), r, col - 1 + 1 > 1 ? col : 1, Qt::AlignRight);
        ou->addWidget(w, r++, col + 1, 1, span);
    };
    outputRow(QELFileCheckBox);
    labelled(QStringLiteral("Location:"), QELLocationEdit);
    outputRow(ExportCheckBox);
    labelled(QStringLiteral("Location:"), ExportLocationEdit);
    // Both boxes share one grid row, so the row number advances with the second.
    ou->addWidget(DataCheckBox, r, 2);
    ou->addWidget(DescCheckBox, r++, 3);
    outputRow(BMPCheckBox);
    labelled(QStringLiteral("Template:"), BMPTempComboBox);
    labelled(QStringLiteral("Location:"), BMPLocationEdit);
    outputRow(EMFCheckBox);
    labelled(QStringLiteral("Template:"), EMFTempComboBox);
    labelled(QStringLiteral("Location:"), EMFLocationEdit);
    outputRow(PrintCheckBox);
    labelled(QStringLiteral("Template:"), PrintTempComboBox);
    // The three plot boxes belong to this inner group box and not to OutputGB directly. They still
    // count as inside the output section for the focus test, as isAncestorOf looks through every
    // level.
    auto* plots = Named(new QGroupBox(QStringLiteral("Specify quick plots:"), OutputGB), "OutputGraphsGB");
    auto* pl = new QHBoxLayout(plots);
    VarPlotCheckBox = Check(plots, "VarPlotCheckBox", QStringLiteral("Variance"));
    SDPlotCheckBox = Check(plots, "SDPlotCheckBox", QStringLiteral("SD"));
    CVPlotCheckBox = Check(plots, "CVPlotCheckBox", QStringLiteral("CV(%)"));
    for (QWidget* w : std::initializer_list<QWidget*> { CVPlotCheckBox, SDPlotCheckBox, VarPlotCheckBox })
        pl->addWidget(w);
    ou->addWidget(plots, r, 0, 1, 3);
    OutputBrowseButton = Named(new QPushButton(QStringLiteral("&Browse..."), OutputGB), "OutputBrowseButton");
    ou->addWidget(OutputBrowseButton, r++, 3, Qt::AlignRight);
    ou->setColumnMinimumWidth(0, 20);

    // Graphs section.
    GraphsGB = section("GraphsGB", QStringLiteral(" &Graphs Section:  Specify global graph settings "));
    auto* gr = new QGridLayout(GraphsGB);
    gr->addWidget(new QLabel(QStringLiteral("X-Axis Label (max:  40 characters):"), GraphsGB), 0, 0, 1, 3);
    XLabelEdit = Named(new QLineEdit(GraphsGB), "XLabelEdit");
    XLabelEdit->setMaxLength(40);
    Symbols2Button = Named(new QPushButton(QStringLiteral("Symbols"), GraphsGB), "Symbols2Button");
    Preview2Button = Named(new QPushButton(QStringLiteral("Preview"), GraphsGB), "Preview2Button");
    gr->addWidget(XLabelEdit, 1, 0, 1, 3);
    gr->addWidget(Symbols2Button, 1, 3);
    gr->addWidget(Preview2Button, 1, 4);
    gr->addWidget(new QLabel(QStringLiteral("Plot Minor Tick Marks:"), GraphsGB), 2, 0);
    XTickCheckBox = Check(GraphsGB, "XTickCheckBox", QStringLiteral("X-Axis"));
    YTickCheckBox = Check(GraphsGB, "YTickCheckBox", QStringLiteral("Y-Axis"));
    gr->addWidget(XTickCheckBox, 2, 1);
    gr->addWidget(YTickCheckBox, 2, 2);
    auto* scale = Named(new QGroupBox(QStringLiteral(" X-Axis Scale "), GraphsGB), "XAxisScaleGB");
    auto* sc = new QVBoxLayout(scale);
    XAxisCalcRB = Radio(scale, "XAxisCalcRB", QStringLiteral("Calculated default"));
    XAxisLinearRB = Radio(scale, "XAxisLinearRB", QStringLiteral("Linear"));
    XAxisLogRB = Radio(scale, "XAxisLogRB", QStringLiteral("Logarithmic"));
    XAxisCalcRB->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*> { XAxisCalcRB, XAxisLinearRB, XAxisLogRB })
        sc->addWidget(w);
    gr->addWidget(scale, 3, 0, 3, 2);
    PlotTitleCheckBox = Check(GraphsGB, "PlotTitleCheckBox", QStringLiteral("Plot Title"));
    PlotLabelCheckBox = Check(GraphsGB, "PlotLabelCheckBox", QStringLiteral("Plot Label"));
    LogVarCheckBox = Check(GraphsGB, "LogVarCheckBox", QStringLiteral("Logarithmic Variance, SD scale"));
    gr->addWidget(PlotTitleCheckBox, 3, 2, 1, 3);
    gr->addWidget(PlotLabelCheckBox, 4, 2, 1, 3);
    gr->addWidget(LogVarCheckBox, 5, 2, 1, 3);

    // CV plot section.
    CVPlotGB = section("CVPlotGB", QStringLiteral(" C&V Plot Section:  Specify CV plot settings "));
    auto* cv = new QGridLayout(CVPlotGB);
    // Shared by the CV, SD and variance sections. The X and Y positions are fractions from 0 to 1.
    // The sentence caption and "X:" both name x as their buddy, so both grey with it when
    // DependentControlsClick switches the label positions.
    const auto labelPair = [&](QGridLayout* g, int rowIndex, TQELRealSpinEdit*& x, TQELRealSpinEdit*& y,
                               const char* xn, const char* yn, QWidget* parent) {
        x = RealSpin(parent, xn, 4, 0, 1);
        y = RealSpin(parent, yn, 4, 0, 1);
        g->addWidget(Caption(QStringLiteral("Centre Label [0 - 1 scale] at"), parent, x), rowIndex, 0);
        g->addWidget(Caption(QStringLiteral("X:"), parent, x), rowIndex, 1, Qt::AlignRight);
        g->addWidget(x, rowIndex, 2);
        g->addWidget(Caption(QStringLiteral("Y:"), parent, y), rowIndex, 3, Qt::AlignRight);
        g->addWidget(y, rowIndex, 4);
    };
    const auto dataRow
        = [&](QGridLayout* g, int rowIndex, QCheckBox*& data, TQELSpinEdit*& size, QCheckBox*& ci,
              const char* dn, const char* sn, const char* cn, QWidget* parent) {
              data = Check(parent, dn, QStringLiteral("Plot Data"));
              // Sizes run from 0 to 12 and are stepped rather than typed.
              size = IntSpin(parent, sn, 2, 0, 12, false);
              ci = Check(parent, cn, QStringLiteral("Plot 95% Conf. Intervals"));
              g->addWidget(data, rowIndex, 0);
              g->addWidget(Caption(QStringLiteral("Size:"), parent, size), rowIndex, 1, Qt::AlignRight);
              g->addWidget(size, rowIndex, 2);
              g->addWidget(ci, rowIndex, 3, 1, 3);
          };
    labelPair(cv, 0, CVLabelXSpinEdit, CVLabelYSpinEdit, "CVLabelXSpinEdit", "CVLabelYSpinEdit", CVPlotGB);
    dataRow(cv, 1, CVPlotDataCheckBox, CVDataSizeSpinEdit, CVConfCheckBox, "CVPlotDataCheckBox",
        "CVDataSizeSpinEdit", "CVConfCheckBox", CVPlotGB);
    auto* xRange = Named(new QGroupBox(QStringLiteral(" X-Axis Range "), CVPlotGB), "XRangeGB");
    auto* xr = new QGridLayout(xRange);
    CVUserXCheckBox = Check(xRange, "CVUserXCheckBox", QStringLiteral("User defined"));
    // The calculated scale is the starting choice and allows no user range. The rule that would
    // disable the box is not connected yet, so it is done by hand.
    CVUserXCheckBox->setEnabled(false);
    XmaxLabel = new QLabel(QStringLiteral("Maximum:"), xRange);
    XminLabel = new QLabel(QStringLiteral("Minimum:"), xRange);
    // The two ranges interlock: the maximum may not be 0, and the minimum may not reach the
    // largest maximum. CVUserXCheckBoxClick and ValidXTickIntervals use the same limits, so the
    // three places must change together.
    XmaxEdit = RealSpin(xRange, "XmaxEdit", 8, 0.0001, 10000000);
    XminEdit = RealSpin(xRange, "XminEdit", 8, 0, 9999999);
    XmaxComboBox = DropDown(xRange, "XmaxComboBox", {});
    XminComboBox = DropDown(xRange, "XminComboBox", {});
    XTickLabel = new QLabel(QStringLiteral("Ticks x Interval:"), xRange);
    XTickComboBox = DropDown(xRange, "XTickComboBox", {});
    xr->addWidget(CVUserXCheckBox, 0, 0, 1, 3);
    xr->addWidget(XmaxLabel, 1, 0);
    xr->addWidget(XmaxEdit, 1, 1);
    xr->addWidget(XmaxComboBox, 1, 2);
    xr->addWidget(XminLabel, 2, 0);
    xr->addWidget(XminEdit, 2, 1);
    xr->addWidget(XminComboBox, 2, 2);
    xr->addWidget(XTickLabel, 3, 0);
    xr->addWidget(XTickComboBox, 3, 1, 1, 2);
    // The edits and the lists share the same place in the range box. XAxisCalcRBClick and
    // CVUserXCheckBoxClick show the lists for a logarithmic axis and the edits otherwise.
    XmaxComboBox->hide();
    XminComboBox->hide();
    cv->addWidget(xRange, 2, 0, 1, 3);
    auto* yRange = Named(new QGroupBox(QStringLiteral(" Y-Axis Range "), CVPlotGB), "YRangeGB");
    auto* yr = new QGridLayout(yRange);
    CVmaxComboBox = DropDown(yRange, "CVmaxComboBox",
        { "1", "2", "3", "4", "5", "6", "8", "10", "12", "15", "20", "25", "30", "40", "50", "60", "80",
            "100" });
    YTickLabel = new QLabel(QStringLiteral("Ticks x Interval:"), yRange);
    YTickComboBox = DropDown(yRange, "YTickComboBox", {});
    yr->addWidget(new QLabel(QStringLiteral("Maximum:"), yRange), 0, 0);
    yr->addWidget(CVmaxComboBox, 0, 1);
    yr->addWidget(YTickLabel, 1, 0);
    yr->addWidget(YTickComboBox, 1, 1);
    cv->addWidget(yRange, 2, 3, 1, 3);
    RefLineCheckBox = Check(CVPlotGB, "RefLineCheckBox", QStringLiteral("Horizontal Line at"));
    RefLineEdit = RealSpin(CVPlotGB, "RefLineEdit", 7, 0, 9999999);
    cv->addWidget(RefLineCheckBox, 3, 0);
    cv->addWidget(RefLineEdit, 3, 2);
    RefMarksCheckBox = Check(CVPlotGB, "RefMarksCheckBox", QStringLiteral("Reference Marks at"));
    RefMark1Edit = NumEdit(CVPlotGB, "RefMark1Edit", 7, 0, 9999999);
    RefMark2Edit = NumEdit(CVPlotGB, "RefMark2Edit", 7, 0, 9999999);
    RefSizeSpinEdit = IntSpin(CVPlotGB, "RefSizeSpinEdit", 2, 16, 40, false);
    RefSizeSpinEdit->SetValue(24);
    cv->addWidget(RefMarksCheckBox, 4, 0);
    cv->addWidget(Caption(QStringLiteral("1:"), CVPlotGB, RefMark1Edit), 4, 1, Qt::AlignRight);
    cv->addWidget(RefMark1Edit, 4, 2);
    cv->addWidget(Caption(QStringLiteral("2:"), CVPlotGB, RefMark2Edit), 4, 3, Qt::AlignRight);
    cv->addWidget(RefMark2Edit, 4, 4);
    cv->addWidget(Caption(QStringLiteral("Size:"), CVPlotGB, RefSizeSpinEdit), 4, 5, Qt::AlignRight);
    cv->addWidget(RefSizeSpinEdit, 4, 6);
    RangeCheckBox = Check(CVPlotGB, "RangeCheckBox", QStringLiteral("Vertical Lines at"));
    Range1Edit = NumEdit(CVPlotGB, "Range1Edit", 7, 0, 9999999);
    Range2Edit = NumEdit(CVPlotGB, "Range2Edit", 7, 0, 9999999);
    cv->addWidget(RangeCheckBox, 5, 0);
    cv->addWidget(Caption(QStringLiteral("1:"), CVPlotGB, Range1Edit), 5, 1, Qt::AlignRight);
    cv->addWidget(Range1Edit, 5, 2);
    cv->addWidget(Caption(QStringLiteral("2:"), CVPlotGB, Range2Edit), 5, 3, Qt::AlignRight);
    cv->addWidget(Range2Edit, 5, 4);
    for (TQELNumEdit* e : { RefMark1Edit, RefMark2Edit, Range1Edit, Range2Edit })
        e->SetValue(0);
    // This caption has no buddy, so nothing greys it together with the spin box beside it.
    cv->addWidget(
        new QLabel(QStringLiteral("Adjust INTRA-batch profile to reflect true replication:"), CVPlotGB), 6, 0,
        1, 5);
    ReplSpinEdit = IntSpin(CVPlotGB, "ReplSpinEdit", 1, 1, 3, false);
    cv->addWidget(ReplSpinEdit, 6, 5);

    // SD and variance plot sections.
    SDPlotGB = section("SDPlotGB", QStringLiteral(" &SD Plot Section:  Specify SD plot settings "));
    auto* sdg = new QGridLayout(SDPlotGB);
    labelPair(sdg, 0, SDLabelXSpinEdit, SDLabelYSpinEdit, "SDLabelXSpinEdit", "SDLabelYSpinEdit", SDPlotGB);
    dataRow(sdg, 1, SDPlotDataCheckBox, SDDataSizeSpinEdit, SDConfCheckBox, "SDPlotDataCheckBox",
        "SDDataSizeSpinEdit", "SDConfCheckBox", SDPlotGB);
    VarPlotGB
        = section("VarPlotGB", QStringLiteral(" Va&riance Plot Section:  Specify Variance plot settings "));
    auto* vg = new QGridLayout(VarPlotGB);
    labelPair(
        vg, 0, VarLabelXSpinEdit, VarLabelYSpinEdit, "VarLabelXSpinEdit", "VarLabelYSpinEdit", VarPlotGB);
    dataRow(vg, 1, VarPlotDataCheckBox, VarDataSizeSpinEdit, VarConfCheckBox, "VarPlotDataCheckBox",
        "VarDataSizeSpinEdit", "VarConfCheckBox", VarPlotGB);

    // The name.
    auto* nameRow = new QHBoxLayout;
    ProtNameLabel
        = new QLabel(QStringLiteral("Protocol Name (ma&x: 15 characters):"), ProtocolsScrollContents);
    ProtNameEdit = Named(new QLineEdit(ProtocolsScrollContents), "ProtNameEdit");
    ProtNameEdit->setMaxLength(15);
    ProtNameEdit->setFixedWidth(160);
    // A framed label in the same row and of the same width as the edit. The edit is hidden at the
    // end of this part, so the label takes its place until the edit is shown.
    ProtNamePanel = Named(new QLabel(ProtocolsScrollContents), "ProtNamePanel");
    ProtNamePanel->setFixedWidth(160);
    ProtNamePanel->setFrameShape(QFrame::StyledPanel);
    ProtNameLabel->setBuddy(ProtNameEdit);
    nameRow->addWidget(ProtNameLabel);
    nameRow->addWidget(ProtNameEdit);
    nameRow->addWidget(ProtNamePanel);
    nameRow->addStretch();
    sections->addLayout(nameRow);
    sections->addStretch();
    ProtNameEdit->hide();
    // LogList has to exist before a logarithmic user range is chosen, because SetupLogValues and
    // the two list handlers take their items from it.
    MakeLogList();

    // Rules. Most click handlers begin with the pop-up tag reset.
    connect(ProtocolsComboBox, &QComboBox::activated, this, [this] { ProtocolsComboBoxClick(); });
    {
        // The left panel's buttons are named one by one; those of the input, graph and CV plot
        // sections are collected by search. A button added to one of these sections gets the reset
        // without further work, but it also has to be entered in the table of MouseOnPopupControl.
        QList<QAbstractButton*> resetting { CurrentRadioButton, DefaultRadioButton, NewProtButton,
            ModifyProtButton, RenameProtButton, DeleteProtButton, ViewTextButton };
        QList<QComboBox*> lists;
        for (QGroupBox* g : { InputGB, GraphsGB, CVPlotGB }) {
            resetting += g->findChildren<QAbstractButton*>();
            lists += g->findChildren<QComboBox*>();
        }
        for (QAbstractButton* b : std::as_const(resetting)) {
            // The pop-up buttons must not get the reset. It would run before their own handler,
            // clear the tag of 1 that says "this click just closed the pop-up", and the handler
            // would open the pop-up again. The three line and mark boxes are left out too, and
            // MouseOnPopupControl does not list them, so the press itself has already cleared the
            // tag.
            const bool own = b == SymbolsButton || b == PreviewButton || b == Symbols2Button
                || b == Preview2Button || b == RefLineCheckBox || b == RefMarksCheckBox || b == RangeCheckBox;
            if (!own)
                connect(b, &QAbstractButton::clicked, this, [this] { PopupTagReset(); });
        }
        for (QComboBox* c : std::as_const(lists))
            connect(c, &QComboBox::activated, this, [this] { PopupTagReset(); });
    }
    FPopupWatch = new PopupWatch(this);
    // Watching the application is what lets a press on any control of the window close an open
    // pop-up.
    qApp->installEventFilter(FPopupWatch);
    SymbolsChart->installEventFilter(FPopupWatch);
    LabelPreview->installEventFilter(FPopupWatch);
    // This signal also fires when code changes the selection, unlike activated above, which needs
    // the user.
    connect(ProtocolsComboBox, &QComboBox::currentIndexChanged, this, [this] { ProtocolsComboBoxChange(); });
    qel::ConnectGuardedClick(NewProtButton, this, [this] { NewProtButtonClick(); });
    qel::ConnectGuardedClick(ModifyProtButton, this, [this] { ModifyProtButtonClick(); });
    qel::ConnectGuardedClick(RenameProtButton, this, [this] { RenameProtButtonClick(); });
    qel::ConnectGuardedClick(DeleteProtButton, this, [this] { DeleteProtButtonClick(); });
    qel::ConnectGuardedClick(ViewTextButton, this, [this] { ViewTextButtonClick(); });
    for (QPushButton* b : { SymbolsButton, Symbols2Button })
        qel::ConnectGuardedClick(b, this, [this, b] { SymbolsButtonClick(b); });
    for (QPushButton* b : { PreviewButton, Preview2Button })
        qel::ConnectGuardedClick(b, this, [this, b] { PreviewButtonClick(b); });
    // The key filter below stops typed characters one at a time; text that arrives by pasting has
    // no such key press and is cleaned after the change.
    connect(ProtNameEdit, &QLineEdit::textChanged, this, [this] { ProtNameEditChange(); });
    ProtNameEdit->installEventFilter(new ControlHook(this, {}, [this](QKeyEvent* k) {
        const QString t = k->text();
        // Keys such as arrows have no text, and a longer text is not a single typed character.
        // Both go through to the edit.
        if (t.size() != 1)
            return false;
        const QChar c = t[0];
        if (QStringLiteral("\\:/*?\"<>|.^").contains(c) || TypedControlCharacter(k, c)) {
            KeyError();
            return true;
        }
        return false;
    }));
    // One rule serves the three buttons and reads their state itself, so it does not matter which
    // was switched on.
    for (QRadioButton* b : { RawRadioButton, SDRadioButton, ListRadioButton })
        OnChecked(b, this, [this] { ListRadioButtonClick(); });
    for (QRadioButton* b : { N1RadioButton, Mean1RadioButton, SD1RadioButton })
        OnChecked(b, this, [this] { UpdateSDOrder(); });
    for (QRadioButton* b : { CommaRadioButton, TabRadioButton, SpaceRadioButton, SOtherRadioButton })
        OnChecked(b, this, [this] { CommaRadioButtonClick(); });
    for (QRadioButton* b : { QuotRadioButton, ApostRadioButton, DOtherRadioButton, NoneRadioButton })
        OnChecked(b, this, [this] { QuotRadioButtonClick(); });
    connect(NamesCheckBox, &QCheckBox::toggled, this, [this] { UpdateDelimiter(); });
    // Builds the key rule for the separator or the delimiter edit. The other edit is passed in
    // because the two characters may not be equal: with "#" as separator, "#" is refused as
    // delimiter. The lambdas copy the pointers and the refused set, as they outlive this call.
    const auto filterKey = [this](QLineEdit* edit, QLineEdit* other, const QString& refused) {
        return [this, edit, other, refused](QKeyEvent* k) {
            const bool right = k->key() == Qt::Key_Right || k->key() == Qt::Key_Down;
            const bool leftKey = k->key() == Qt::Key_Left || k->key() == Qt::Key_Up;
            // In a group of radio buttons the arrows move the choice, and these edits behave as
            // part of their group. From the separator edit, Right or Down picks Comma and Left or
            // Up picks Space; from the delimiter edit, they pick quotation mark and None.
            if (right || leftKey) {
                const bool separator = edit == SeparatorEdit;
                QRadioButton* target = separator ? (right ? CommaRadioButton : SpaceRadioButton)
                                                 : (right ? QuotRadioButton : NoneRadioButton);
                // The text is cleared because it belongs to "Other:". The focus goes to the chosen
                // button explicitly, so that the next arrow key works on the radio group.
                edit->clear();
                target->setChecked(true);
                target->setFocus();
                edit->setEnabled(false);
                return true;
            }
            const QString t = k->text();
            // Control characters such as Backspace also arrive as one-character text and must
            // reach the edit, or the user could not correct an entry.
            if (t.size() != 1 || t[0].unicode() < 32)
                return false;
            const QChar c = t[0];
            if (c.unicode() > 255)
                return false;
            if (refused.contains(c) || (!other->text().isEmpty() && other->text()[0] == c)) {
                KeyError();
                return true;
            }
            return false;
        };
    };
    // Digits, signs and decimal marks are refused as separator since they occur within numbers.
    // The delimiter's list leaves out the digits, plus and minus.
    SeparatorEdit->installEventFilter(new ControlHook(
        this, {}, filterKey(SeparatorEdit, DelimiterEdit, QStringLiteral("\t \"'+,-.0123456789;^|"))));
    DelimiterEdit->installEventFilter(
        new ControlHook(this, {}, filterKey(DelimiterEdit, SeparatorEdit, QStringLiteral("\t \"',.;^|"))));
    OnChecked(FlexibleRB, this, [this] { FlexibleRBClick(); });
    OnChecked(SimpleRB, this, [this] { FlexibleRBClick(); });
    connect(Est4CB, &QCheckBox::toggled, this, [this] { Est4CBClick(); });
    connect(Est3CB, &QCheckBox::toggled, this, [this] { Est3CBClick(); });
    connect(EstDefaultButton, &QPushButton::clicked, this, &TQELDataBatch::EstDefaultButtonClick);
    for (QRadioButton* b : { ConstVarRB, ConstCVRB, ParabolicRB, Power1RB, Power2RB })
        OnChecked(b, this, [this] { ConstVarRBClick(); });
    ExponentNumEdit->installEventFilter(new ControlHook(this, [this] { ExponentNumEditExit(); }));
    for (QCheckBox* b : { QELFileCheckBox, ExportCheckBox, BMPCheckBox, EMFCheckBox, PrintCheckBox })
        connect(b, &QCheckBox::toggled, this, [this, b] { OutputCheckBoxClick(b); });
    // The enter rule arms the Browse button for this edit and the exit rule disarms it.
    for (QLineEdit* e : { QELLocationEdit, ExportLocationEdit, BMPLocationEdit, EMFLocationEdit }) {
        e->installEventFilter(new ControlHook(
            this,
            [this, e] {
                if (FocusGuard(e))
                    QTimer::singleShot(0, this, [this, e] { LocationEditExit(e); });
            },
            {}, [this, e] { LocationEditEnter(e); }));
    }
    connect(OutputBrowseButton, &QPushButton::clicked, this, &TQELDataBatch::OutputBrowseButtonClick);
    // Leaving the output section applies its defaults.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* before, QWidget* now) {
        if (ProtEditing && before && OutputGB->isAncestorOf(before) && !(now && OutputGB->isAncestorOf(now))) {
            // The focus also moves when the window is deactivated, with no event around the
            // signal: a failure is reported here, and the next leaving applies the defaults.
            qel::GuardRepeatedUpdate(this, windowTitle(), QStringLiteral("batch output defaults"), [this] {
                qel::FailurePoint("batch output defaults");
                OutputGBExit();
            });
        }
        // Leaving "&Browse..." for anything but a location edit stops it serving one.
        const bool toLocation = now == QELLocationEdit || now == ExportLocationEdit || now == BMPLocationEdit
            || now == EMFLocationEdit;
        // While the focus goes from Browse to a location edit the button stays armed, and
        // LocationEditEnter then points it at that edit.
        if (before == OutputBrowseButton && !toLocation && FocusGuard(before)) {
            OutputBrowseButtonTag = 0;
            OutputBrowseButton->setEnabled(false);
        }
    });
    for (QRadioButton* b : { XAxisCalcRB, XAxisLinearRB, XAxisLogRB })
        OnChecked(b, this, [this] { XAxisCalcRBClick(); });
    // Uses clicked, which setChecked does not emit. Code that changes the box must therefore call
    // CVUserXCheckBoxClick itself, as XAxisCalcRBClick does.
    connect(CVUserXCheckBox, &QCheckBox::clicked, this, [this] { CVUserXCheckBoxClick(); });
    connect(XmaxEdit, &QLineEdit::textChanged, this, [this] { XRangeEditChange(true); });
    connect(XminEdit, &QLineEdit::textChanged, this, [this] { XRangeEditChange(false); });
    // Uses activated, which fires for the user's choice alone. Each handler refills the other
    // list; with a signal that also fires for changes made by code, the two would keep calling
    // each other.
    connect(XmaxComboBox, &QComboBox::activated, this, [this] { XmaxComboBoxChange(); });
    connect(XminComboBox, &QComboBox::activated, this, [this] { XminComboBoxChange(); });
    connect(CVmaxComboBox, &QComboBox::currentIndexChanged, this, [this] { CVmaxComboBoxChange(); });
    // One rule recomputes all dependent states from the seven boxes, so the order in which boxes
    // change while a protocol is loaded makes no difference to the result.
    for (QCheckBox* b : { PlotLabelCheckBox, CVPlotDataCheckBox, SDPlotDataCheckBox, VarPlotDataCheckBox,
             RefLineCheckBox, RefMarksCheckBox, RangeCheckBox })
        connect(b, &QCheckBox::toggled, this, [this] { DependentControlsClick(); });
    for (qel::RealEntryEdit* e : std::initializer_list<qel::RealEntryEdit*> { XmaxEdit, XminEdit,
             CVLabelXSpinEdit, CVLabelYSpinEdit, SDLabelXSpinEdit, SDLabelYSpinEdit, VarLabelXSpinEdit,
             VarLabelYSpinEdit, RefLineEdit, RefMark1Edit, RefMark2Edit, Range1Edit, Range2Edit })
        e->installEventFilter(new ControlHook(
            this,
            [this, e] {
                if (FocusGuard(e))
                    NumberEditExit(e);
            },
            [this, e](QKeyEvent* k) {
                // Esc takes what was typed into the range and closes the window from any state.
                if (k->key() != Qt::Key_Escape)
                    return false;
                // The value is put in range first, because reject() closes the window without
                // waiting for the usual exit rule. Returning true keeps the key from being handled
                // a second time.
                NumberEditExit(e);
                reject();
                return true;
            }));
    // Entering the page with no stored protocol makes "Cr&eate" the active control.
    connect(AutoDataPageControl, &QTabWidget::currentChanged, this, [this] {
        if (AutoDataPageControl->currentWidget() == ProtocolsTabSheet && ProtocolsComboBox->count() == 0
            && ProtocolsComboBoxTag == 0)
            NewProtButton->setFocus();
    });
    // A second hook on the same edit; both filters run. Focus on the name scrolls to the bottom,
    // where the name row is, and focus on the data type below scrolls back to the top.
    ProtNameEdit->installEventFilter(new ControlHook(this, {}, {}, [this] {
        QScrollBar* bar = ProtocolsScrollBox->verticalScrollBar();
        bar->setValue(bar->maximum());
    }));
    DataTypeComboBox->installEventFilter(
        new ControlHook(this, {}, {}, [this] { ProtocolsScrollBox->verticalScrollBar()->setValue(0); }));
    // Leaving a control of the page gives an X-axis label without visible text the data type.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* before, QWidget* now) {
        // The checks keep the label alone when the window is merely deactivated (now is null) or
        // when the focus goes to another window. MarkupHasText is asked rather than isEmpty, so a
        // label made of markup without any visible text is also filled.
        if (ProtEditing && before && now && now->window() == this && ProtocolsTabSheet->isAncestorOf(before)
            && MarkupHasText(DataTypeComboBox->currentText()) && !MarkupHasText(XLabelEdit->text()))
            XLabelEdit->setText(DataTypeComboBox->currentText().trimmed());
    });
    // Both calls come last, once every section exists: the width is measured from the finished
    // contents, and the control states touch all the members created above.
    FitProtocolsWidth();
    UpdateProtocolsControls();
}

void TQELDataBatch::FitProtocolsWidth()
{
    // The sections scroll only vertically: the box is never narrower than they are.
    ProtocolsScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll bar's width and the frame on both sides are added, because they take space from
    // the viewport. With contents of 700 pixels, a bar of 16 and a frame of 1, the minimum is 700
    // + 16 + 2 = 718. With the horizontal bar switched off, anything narrower would cut off the
    // right edge.
    ProtocolsScrollBox->setMinimumWidth(ProtocolsScrollContents->minimumSizeHint().width()
        + ProtocolsScrollBox->verticalScrollBar()->sizeHint().width() + 2 * ProtocolsScrollBox->frameWidth());
}

// Handles what the key filter cannot stop, such as pasted text: "A/B.1" becomes "AB1" after the
// message. The closing setText emits textChanged and calls this again, but the cleaned text then
// equals itself and the early return ends it. The character set here and the one in the key filter
// have to agree.
void TQELDataBatch::ProtNameEditChange()
{
    const QString text = ProtNameEdit->text();
    QString cleaned;
    for (QChar c : text)
        if (!QStringLiteral("\t\\:/*?\"<>|.^").contains(c))
            cleaned += c;
    if (cleaned == text)
        return;
    ShowError(QStringLiteral(
        "One or more invalid characters (\\ : / * ? \" < > | . ^ and Tab) was inserted into the "
        "protocol name and will be removed."));
    ProtNameEdit->setText(cleaned);
}

// Chooses which parts of the input section apply. A list file switches off the columns,
// orientation, separator and delimiter; raw observations need no column order; sets of N, mean and
// SD use everything.
void TQELDataBatch::ListRadioButtonClick()
{
    QWidget* columns[] = { FirstGroupBox, SecondGroupBox };
    if (ListRadioButton->isChecked()) {
        for (QWidget* w : columns)
            w->setEnabled(false);
        for (QWidget* w :
            std::initializer_list<QWidget*> { OrientGroupBox, SeparatorGroupBox, DelimiterGroupBox })
            w->setEnabled(false);
        return;
    }
    // A disabled orientation group shows that the list format was chosen before. In that case the
    // file groups come back, with the two character edits set again from their own radio buttons
    // and from NamesCheckBox rather than simply enabled.
    if (!OrientGroupBox->isEnabled()) {
        OrientGroupBox->setEnabled(true);
        SeparatorGroupBox->setEnabled(true);
        SeparatorEdit->setEnabled(SOtherRadioButton->isChecked());
        UpdateDelimiter();
    }
    const bool sd = SDRadioButton->isChecked();
    for (QWidget* w : columns)
        w->setEnabled(sd);
}

// Keeps the second column different from the first: the same quantity is disabled in the second
// group, and a clash moves it to another. With Mean first and Mean second, the second becomes N;
// with N in both, it becomes Mean.
void TQELDataBatch::UpdateSDOrder()
{
    QRadioButton* first[] = { N1RadioButton, Mean1RadioButton, SD1RadioButton };
    QRadioButton* second[] = { N2RadioButton, Mean2RadioButton, SD2RadioButton };
    for (int i = 0; i < 3; ++i) {
        if (!first[i]->isChecked())
            continue;
        for (int k = 0; k < 3; ++k)
            second[k]->setEnabled(k != i);
        if (second[i]->isChecked())
            (i == 0 ? Mean2RadioButton : N2RadioButton)->setChecked(true);
    }
}

// The separator edit belongs to "Other:" alone. With any other choice it is emptied as well as
// disabled, so a leftover character cannot block the same character in the delimiter edit, whose
// filter compares with this text.
void TQELDataBatch::CommaRadioButtonClick()
{
    if (SOtherRadioButton->isChecked()) {
        SeparatorEdit->setEnabled(SeparatorGroupBox->isEnabled());
        if (MayFocus(*this))
            SeparatorEdit->setFocus();
    } else {
        SeparatorEdit->clear();
        SeparatorEdit->setEnabled(false);
    }
}

// The text delimiter matters when set names are imported and the input is not a list file.
// ListRadioButtonClick calls this too, because leaving the list format does not by itself mean
// that names are imported.
void TQELDataBatch::UpdateDelimiter()
{
    const bool names = NamesCheckBox->isChecked();
    DelimiterGroupBox->setEnabled(names && !ListRadioButton->isChecked());
    DelimiterEdit->setEnabled(names && DOtherRadioButton->isChecked());
}

// Mirrors CommaRadioButtonClick for the delimiter, with one more condition: the edit is enabled
// for "Other:" when names are imported.
void TQELDataBatch::QuotRadioButtonClick()
{
    if (DOtherRadioButton->isChecked()) {
        DelimiterEdit->setEnabled(NamesCheckBox->isChecked());
        if (MayFocus(*this))
            DelimiterEdit->setFocus();
    } else {
        DelimiterEdit->clear();
        DelimiterEdit->setEnabled(false);
    }
}

// Switches between the two halves of the estimation section. The sub-rules are called directly
// after the boxes are enabled, because their own signals fire on a change of state and the state
// of Est4CB, Est3CB and the models does not change here.
void TQELDataBatch::FlexibleRBClick()
{
    const bool flexible = FlexibleRB->isChecked();
    if (MayFocus(*this))
        (flexible ? FlexibleRB : SimpleRB)->setFocus();
    Est4CB->setEnabled(flexible);
    Est3CB->setEnabled(flexible);
    EstDefaultButton->setEnabled(flexible);
    Est4CBClick();
    Est3CBClick();
    for (QWidget* w :
        std::initializer_list<QWidget*> { ConstVarRB, ConstCVRB, ParabolicRB, Power1RB, Power2RB })
        w->setEnabled(!flexible);
    ConstVarRBClick();
}

// Tests FlexibleRB as well as the box, since Est4CB keeps its tick while the simple function is
// chosen and the factors must stay grey then.
void TQELDataBatch::Est4CBClick()
{
    const bool on = FlexibleRB->isChecked() && Est4CB->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*> { FactorALabel, FactorAList, FactorBLabel, FactorBList,
             FactorCLabel, FactorCList, LRRed4Label, LRRed4List })
        w->setEnabled(on);
}

void TQELDataBatch::Est3CBClick()
{
    const bool on = FlexibleRB->isChecked() && Est3CB->isChecked();
    LRRed3Label->setEnabled(on);
    LRRed3List->setEnabled(on);
}

// Sets both flexible models on, factors 10, 10 and 1, and reductions of 25 and 10 percent. The
// values are looked up by text, so they must be present in the lists: findText gives -1 for a
// missing item, which would leave the list without a selection.
void TQELDataBatch::EstDefaultButtonClick()
{
    FactorAList->setCurrentIndex(FactorAList->findText(QStringLiteral("10")));
    FactorBList->setCurrentIndex(FactorBList->findText(QStringLiteral("10")));
    // Formatted rather than written as a literal, so that the text can match the list's entries
    // whichever decimal separator is in force.
    FactorCList->setCurrentIndex(FactorCList->findText(FormatFixedWidth(3, 1, 1.0)));
    LRRed4List->setCurrentIndex(LRRed4List->findText(QStringLiteral("25")));
    Est4CB->setChecked(true);
    Est3CB->setChecked(true);
    LRRed3List->setCurrentIndex(LRRed3List->findText(QStringLiteral("10")));
}

// The exponent K is part of the two power models. SimpleRB is tested too, because a power model
// stays checked while the flexible function is chosen.
void TQELDataBatch::ConstVarRBClick()
{
    const bool power = SimpleRB->isChecked() && (Power1RB->isChecked() || Power2RB->isChecked());
    ExponentLabel->setEnabled(power);
    ExponentNumEdit->setEnabled(power);
}

void TQELDataBatch::ExponentNumEditExit()
{
    ExponentNumEdit->SetValue(qel::ExponentExitValue(ExponentNumEdit->text()));
}

// Greys the fields that belong to one output box, together with their captions. Print is the last
// case and takes whatever box is not one of the other four, so a new output box needs a branch of
// its own.
void TQELDataBatch::OutputCheckBoxClick(QCheckBox* Box)
{
    const bool on = Box->isChecked();
    QList<QWidget*> dependent;
    if (Box == QELFileCheckBox)
        dependent = { QELLocationEdit };
    else if (Box == ExportCheckBox)
        dependent = { ExportLocationEdit, DataCheckBox, DescCheckBox };
    else if (Box == BMPCheckBox)
        dependent = { BMPTempComboBox, BMPLocationEdit };
    else if (Box == EMFCheckBox)
        dependent = { EMFTempComboBox, EMFLocationEdit };
    else
        dependent = { PrintTempComboBox };
    for (QWidget* w : dependent)
        SwitchWithCaptions(w, on);
    // Besides MayFocus, the box itself must have the focus. This keeps the focus in place when a
    // box is switched on by code, as OutputGBExit does with QELFileCheckBox after the user has
    // left the section.
    if (on && MayFocus(*this) && Box->hasFocus()) {
        // The first dependent of the export box is its location, but the focus goes to the data
        // box instead. For the other boxes it is the first in the list.
        QWidget* first = Box == ExportCheckBox ? static_cast<QWidget*>(DataCheckBox) : dependent.first();
        first->setFocus();
        if (Box == QELFileCheckBox)
            QELLocationEdit->end(false);
    }
}

// Records which edit Browse will serve: 1 to 4 in the order of this array. OutputBrowseButtonClick
// uses the same order for its captions and edits, so the arrays must stay in step; 0 means none.
void TQELDataBatch::LocationEditEnter(QLineEdit* Edit)
{
    const QLineEdit* edits[] = { QELLocationEdit, ExportLocationEdit, BMPLocationEdit, EMFLocationEdit };
    for (int i = 0; i < 4; ++i)
        if (edits[i] == Edit)
            OutputBrowseButtonTag = i + 1;
    OutputBrowseButton->setEnabled(true);
}

// Runs from a zero timer, after the focus change has finished, so that focusWidget() gives the
// control that received the focus. Asked during the FocusOut event it could not be relied on for
// that.
void TQELDataBatch::LocationEditExit(QLineEdit* Edit)
{
    QWidget* next = QApplication::focusWidget();
    const bool toLocation = next == OutputBrowseButton || next == QELLocationEdit
        || next == ExportLocationEdit || next == BMPLocationEdit || next == EMFLocationEdit;
    if (!toLocation) {
        OutputBrowseButtonTag = 0;
        OutputBrowseButton->setEnabled(false);
    }
    // Fewer than two characters without surrounding blanks counts as no location: "C" or an empty
    // text is replaced by the default for that output, while "C:" is kept.
    if (Edit->text().trimmed().size() >= 2)
        return;
    const TAutoDataProtocol& d = DefaultDataProtocol;
    if (Edit == QELLocationEdit)
        Edit->setText(d.VLocation);
    else if (Edit == ExportLocationEdit)
        Edit->setText(d.XLocation);
    else if (Edit == BMPLocationEdit)
        Edit->setText(d.BLocation);
    else
        Edit->setText(d.MLocation);
}

// Works on the edit recorded in the tag, since the focus is on the button by now. A tag outside 1
// to 4 would index past the arrays, so it ends the call.
void TQELDataBatch::OutputBrowseButtonClick()
{
    const int tag = OutputBrowseButtonTag;
    if (tag < 1 || tag > 4)
        return;
    const char* captions[] = { " Select default directory for saving QEL (.KXD or .KXS) files",
        " Select default directory for exporting estimation parameters",
        " Select default directory for exporting plots as .BMP files",
        " Select default directory for exporting plots as .EMF files" };
    const QString caption = QString::fromLatin1(captions[tag - 1]);
    const QString folder
        = ChooseFolder ? ChooseFolder(this, caption) : QFileDialog::getExistingDirectory(this, caption);
    if (folder.isEmpty())
        return;
    QLineEdit* edits[] = { QELLocationEdit, ExportLocationEdit, BMPLocationEdit, EMFLocationEdit };
    edits[tag - 1]->setText(QDir::toNativeSeparators(folder));
    FocusEnd(edits[tag - 1]);
}

// Copies the eight boxes into a plain structure, lets ApplyOutputDefaults correct it and writes
// back the save and CV plot choices. The initializer goes by position, so its order has to match
// the fields of OutputChoices.
void TQELDataBatch::OutputGBExit()
{
    qel::OutputChoices c { QELFileCheckBox->isChecked(), ExportCheckBox->isChecked(),
        BMPCheckBox->isChecked(), EMFCheckBox->isChecked(), PrintCheckBox->isChecked(),
        CVPlotCheckBox->isChecked(), SDPlotCheckBox->isChecked(), VarPlotCheckBox->isChecked() };
    qel::ApplyOutputDefaults(c);
    QELFileCheckBox->setChecked(c.Save);
    CVPlotCheckBox->setChecked(c.CVPlot);
}

// Recomputes every dependent state from the boxes, then moves the focus if the user caused the
// change. The seven boxes share it, so it must give the same result whichever one changed.
void TQELDataBatch::DependentControlsClick()
{
    const bool label = PlotLabelCheckBox->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*> { CVLabelXSpinEdit, CVLabelYSpinEdit, SDLabelXSpinEdit,
             SDLabelYSpinEdit, VarLabelXSpinEdit, VarLabelYSpinEdit })
        SwitchWithCaptions(w, label);
    SwitchWithCaptions(CVDataSizeSpinEdit, CVPlotDataCheckBox->isChecked());
    SwitchWithCaptions(SDDataSizeSpinEdit, SDPlotDataCheckBox->isChecked());
    SwitchWithCaptions(VarDataSizeSpinEdit, VarPlotDataCheckBox->isChecked());
    const bool line = RefLineCheckBox->isChecked();
    RefLineEdit->setEnabled(line);
    // Reference marks require the reference line, so switching the line off takes the marks off
    // too. setChecked emits toggled and runs this method once more inside this call; the marks are
    // then off, so it goes no deeper. The state of the marks is read after this for that reason.
    if (!line && RefMarksCheckBox->isChecked())
        RefMarksCheckBox->setChecked(false);
    RefMarksCheckBox->setEnabled(line);
    const bool marks = RefMarksCheckBox->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*> { RefMark1Edit, RefMark2Edit, RefSizeSpinEdit })
        SwitchWithCaptions(w, marks);
    const bool range = RangeCheckBox->isChecked();
    SwitchWithCaptions(Range1Edit, range);
    SwitchWithCaptions(Range2Edit, range);
    if (!MayFocus(*this))
        return;
    // The rule is connected without its sender, so the box that has the focus is taken as the one
    // the user switched. The focus moves on from a box when it was switched on, not when it was
    // switched off.
    QWidget* sender = QApplication::focusWidget();
    if (sender == RefLineCheckBox && line)
        RefLineEdit->setFocus();
    else if (sender == RefMarksCheckBox && marks)
        RefMark1Edit->setFocus();
    else if (sender == RangeCheckBox && range)
        Range1Edit->setFocus();
    else if (sender == CVPlotDataCheckBox && CVPlotDataCheckBox->isChecked())
        CVDataSizeSpinEdit->setFocus();
    else if (sender == SDPlotDataCheckBox && SDPlotDataCheckBox->isChecked())
        SDDataSizeSpinEdit->setFocus();
    else if (sender == VarPlotDataCheckBox && VarPlotDataCheckBox->isChecked())
        VarDataSizeSpinEdit->setFocus();
}

// A change of scale discards the user range, because a linear range is typed and a logarithmic one
// is chosen from a list. The box is unticked first and its handler called by hand, since
// setChecked does not emit clicked; that handler also clears the old values and ticks. A user
// range is then allowed for the linear and logarithmic scales.
void TQELDataBatch::XAxisCalcRBClick()
{
    CVUserXCheckBox->setChecked(false);
    CVUserXCheckBoxClick();
    if (XAxisLogRB->isChecked()) {
        CVUserXCheckBox->setEnabled(true);
        XmaxComboBox->show();
        XminComboBox->show();
        XmaxEdit->hide();
        XminEdit->hide();
    } else {
        CVUserXCheckBox->setEnabled(XAxisLinearRB->isChecked());
        XmaxEdit->show();
        XminEdit->show();
        XmaxComboBox->hide();
        XminComboBox->hide();
        XmaxComboBox->clear();
        XminComboBox->clear();
    }
}

namespace {

// A single entry is shown but greyed, as there is nothing to choose. The list opens tall enough
// for all its entries without scrolling, and the visible count stays at least 1 for an empty list.
void ShowTickChoices(QLabel* label, QComboBox* list)
{
    const bool several = list->count() > 1;
    list->setMaxVisibleItems(std::max(1, int(list->count())));
    label->setEnabled(several);
    list->setEnabled(several);
}

} // namespace

// Ticking the box starts a fresh user range: lists from SetupLogValues on a logarithmic axis, or
// edits starting at a maximum of 100 on a linear one. Unticking it disables and empties
// everything. XAxisCalcRBClick calls this right after unticking, so the off branch must work for
// whichever scale has just been chosen.
void TQELDataBatch::CVUserXCheckBoxClick()
{
    const bool on = CVUserXCheckBox->isChecked();
    XmaxLabel->setEnabled(on);
    XminLabel->setEnabled(on);
    if (on) {
        if (XAxisLogRB->isChecked()) {
            XmaxComboBox->show();
            XminComboBox->show();
            XmaxComboBox->setEnabled(true);
            XminComboBox->setEnabled(true);
            XmaxEdit->hide();
            XminEdit->hide();
            SetupLogValues();
        } else {
            // The off branch lowers the maximum's lower limit to 0 so it can show 0. The working
            // limits have to be put back before 100 is set.
            XmaxEdit->SetMinValue(0.0001);
            XmaxEdit->SetMaxValue(10000000);
            XminEdit->SetMinValue(0);
            XminEdit->SetMaxValue(9999999);
            // Without the blocker, setting 100 would run XRangeEditChange and build the tick list
            // there as well as a few lines below.
            const QSignalBlocker block(XmaxEdit);
            XmaxEdit->SetValue(100);
            XmaxEdit->show();
            XminEdit->show();
            XmaxEdit->setEnabled(true);
            XminEdit->setEnabled(true);
            XmaxComboBox->hide();
            XminComboBox->hide();
            if (ValidXTickIntervals())
                ShowTickChoices(XTickLabel, XTickComboBox);
            else {
                XTickLabel->setEnabled(false);
                XTickComboBox->setEnabled(false);
            }
            // Remembers the values the tick list was just built for, so that XRangeEditChange can
            // tell a real change from a rewrite of the same number.
            XMaxVal = XmaxEdit->GetValue();
            XMinVal = XminEdit->GetValue();
        }
        return;
    }
    if (XAxisLogRB->isChecked()) {
        XmaxComboBox->setEnabled(false);
        XminComboBox->setEnabled(false);
        XmaxComboBox->show();
        XminComboBox->show();
        XmaxEdit->setEnabled(false);
        XminEdit->setEnabled(false);
        XmaxEdit->hide();
        XminEdit->hide();
    } else {
        XmaxEdit->setEnabled(false);
        XminEdit->setEnabled(false);
        XmaxEdit->show();
        XminEdit->show();
        XmaxComboBox->setEnabled(false);
        XminComboBox->setEnabled(false);
        XmaxComboBox->hide();
        XminComboBox->hide();
        // Blocked because these zeros are not a range the user entered: the change handler would
        // try to find ticks between 0 and 0.
        const QSignalBlocker a(XmaxEdit);
        const QSignalBlocker b(XminEdit);
        XminEdit->SetMinValue(0);
        XminEdit->SetValue(0);
        // 0 is under the usual minimum of 0.0001, so the limit is lowered before the value is set.
        XmaxEdit->SetMinValue(0);
        XmaxEdit->SetValue(0);
    }
    XmaxComboBox->setCurrentIndex(-1);
    XminComboBox->setCurrentIndex(-1);
    XmaxComboBox->clear();
    XminComboBox->clear();
    XTickLabel->setEnabled(false);
    XTickComboBox->setEnabled(false);
    XTickComboBox->clear();
}

// Rebuilds the tick choices while a linear limit is being typed. Tag 0 marks times when code
// rewrites the texts, as in UpdateDecimal, and then nothing is done.
void TQELDataBatch::XRangeEditChange(bool Maximum)
{
    if (Tag == 0 || !XAxisLinearRB->isChecked())
        return;
    TQELRealSpinEdit* edit = Maximum ? XmaxEdit : XminEdit;
    double& kept = Maximum ? XMaxVal : XMinVal;
    double value = 0;
    const bool number = qel::TryStrToFloat(edit->text(), value);
    // Compared as formatted to 8 characters, the width of the edit, so a different spelling of the
    // same number changes nothing: with 100 kept, "100.0" returns here and the tick interval the
    // user picked stays selected.
    if (number && FitNumberToWidth(8, value) == FitNumberToWidth(8, kept))
        return;
    if (ValidXTickIntervals())
        ShowTickChoices(XTickLabel, XTickComboBox);
    else {
        XTickLabel->setEnabled(false);
        XTickComboBox->setEnabled(false);
    }
    // An unfinished number is kept as -1000000000, far outside both ranges. The next complete
    // number is then sure to differ from it and to rebuild the ticks, even if it is the number
    // that stood there before.
    kept = qel::IsPartialNumber(edit->text()) ? -1000000000 : (number ? value : edit->GetValue());
}

// Fills the tick list from the two texts and returns whether there was anything to offer. The list
// and ValidTicks are reset first, so after an unusable range the list is empty and the flag false,
// with no ticks left from the range before. On success the first interval is selected.
bool TQELDataBatch::ValidXTickIntervals()
{
    ValidTicks = false;
    XTickComboBox->clear();
    const QStringList items
        = qel::ValidXTickIntervals(XmaxEdit->text(), { 0.0001, 10000000 }, XminEdit->text(), { 0, 9999999 });
    if (items.isEmpty())
        return false;
    XTickComboBox->addItems(items);
    XTickComboBox->setCurrentIndex(0);
    ValidTicks = true;
    return true;
}

// YMaxVal holds the maximum for which the ticks were last built here. Choosing the same maximum
// again returns early and so keeps the tick interval already selected.
void TQELDataBatch::CVmaxComboBoxChange()
{
    if (Tag == 0)
        return;
    const double chosen = CVmaxComboBox->currentText().toDouble();
    if (FitNumberToWidth(4, chosen) == FitNumberToWidth(4, YMaxVal))
        return;
    GetYTickIntervals();
    YMaxVal = chosen;
}

void TQELDataBatch::GetYTickIntervals()
{
    YTickComboBox->clear();
    YTickComboBox->addItems(qel::GetYTickIntervals(CVmaxComboBox->currentText().toDouble()));
    if (YTickComboBox->count() > 0)
        YTickComboBox->setCurrentIndex(0);
    ShowTickChoices(YTickLabel, YTickComboBox);
}

void TQELDataBatch::MakeLogList()
{
    LogList = qel::MakeLogList(1);
}

// Fills both logarithmic lists and selects the current range. While a protocol is being loaded its
// own scale and tick values are used; when the user ticks the box they are first set to 0 and 2,
// so a new range does not begin from an earlier protocol's numbers.
void TQELDataBatch::SetupLogValues()
{
    if (!UpdatingProtocol) {
        CurrentDataProtocol.XMinScale = 0;
        CurrentDataProtocol.XNumTicks = 2;
    }
    const qel::LogRangeLists l
        = qel::SetupLogValues(LogList, CurrentDataProtocol.XMinScale, CurrentDataProtocol.XNumTicks);
    XminComboBox->clear();
    XminComboBox->addItems(l.MinItems);
    CurrMinStr = l.CurrMinStr;
    XminComboBox->setCurrentIndex(XminComboBox->findText(CurrMinStr));
    XmaxComboBox->clear();
    XmaxComboBox->addItems(l.MaxItems);
    CurrMaxStr = l.CurrMaxStr;
    XmaxComboBox->setCurrentIndex(XmaxComboBox->findText(CurrMaxStr));
}

// Rebuilds the minimum list so that it offers values below the new maximum, then selects the
// previous minimum again. This keeps the limits from crossing. CurrMinStr is remembered separately
// because clear() loses the list's own selection.
void TQELDataBatch::XmaxComboBoxChange()
{
    CurrMaxStr = XmaxComboBox->currentText();
    XminComboBox->clear();
    XminComboBox->addItems(qel::LogMinItemsBelow(LogList, int(LogList.indexOf(CurrMaxStr))));
    XminComboBox->setCurrentIndex(XminComboBox->findText(CurrMinStr));
}

// The counterpart of XmaxComboBoxChange: the maxima on offer now lie above the new minimum, and
// the remembered maximum is selected again.
void TQELDataBatch::XminComboBoxChange()
{
    CurrMinStr = XminComboBox->currentText();
    XmaxComboBox->clear();
    XmaxComboBox->addItems(qel::LogMaxItemsAbove(LogList, int(LogList.indexOf(CurrMinStr))));
    XmaxComboBox->setCurrentIndex(XmaxComboBox->findText(CurrMaxStr));
}

// Reads the limits from the edit itself, so one rule serves all the number edits, including the
// X-axis edits, whose limits change at run time.
void TQELDataBatch::NumberEditExit(qel::RealEntryEdit* Edit)
{
    Edit->SetValue(qel::NumberEditExitValue(Edit->text(), { Edit->MinValue(), Edit->MaxValue() }));
    Edit->update();
}

// Decides whether the focus may move to Next while no protocol is being edited. The left panel,
// the new protocol group, the button panel and the tabs are open; any other target is refused with
// KeyError. During editing, or when the focus goes to no widget at all, the move is allowed.
bool TQELDataBatch::ProtocolsCanExit(QWidget* Sender, QWidget* Next)
{
    if (ProtEditing || !Next)
        return true;
    const auto directlyIn = [Next](const QWidget* w) { return Next->parentWidget() == w || Next == w; };
    // The page control's own child is its tab bar.
    if (directlyIn(ProtLeftPanel) || directlyIn(NewProtGroupBox) || directlyIn(ButtonPanel)
        || directlyIn(AutoDataPageControl))
        return true;
    // With this tag the name can be entered although the rest of the page is closed, so the name
    // edit and its OK and Cancel buttons are let through.
    if (ProtocolsComboBoxTag == 3
        && (Next == ProtNameEdit || Next == ProtOKButton || Next == ProtCancelButton))
        return true;
    Q_UNUSED(Sender);
    KeyError();
    return false;
}

namespace {

// Sets both buttons of the pair without asking which of them opened the pop-up; the other one
// already has this caption, so writing it again does no harm.
void RestoreCaptions(TQELDataBatch& w, bool symbols)
{
    const QString caption = symbols ? QStringLiteral("Symbols") : QStringLiteral("Preview");
    (symbols ? w.SymbolsButton : w.PreviewButton)->setText(caption);
    (symbols ? w.Symbols2Button : w.Preview2Button)->setText(caption);
}

} // namespace

namespace {

// The owner of the pop-up a button opened.
bool OpensSymbols(const TQELDataBatch& w, const QPushButton* b)
{
    return b == w.SymbolsButton || b == w.Symbols2Button;
}

// Falls back to the primary screen and then to a fixed 1024 x 768 area, so the placement has a
// rectangle to work with even when no screen is known.
QRect ScreenArea(const QWidget* w)
{
    const QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

// Global coordinates are needed because the pop-ups are placed on the screen and the cursor
// position is global too.
QRect GlobalRect(const QWidget* w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

} // namespace

// Withdraws a tag of 1. Control handlers call it because the tag has to last from the press to the
// end of the same click and no longer: left standing, it would make the next click on Symbols or
// Preview count as a closing click and open nothing.
void TQELDataBatch::PopupTagReset()
{
    if (SymbolsChart->Tag == 1)
        SymbolsChart->Tag = 0;
    else if (LabelPreview->Tag == 1)
        LabelPreview->Tag = 0;
}

void TQELDataBatch::ProtocolsComboBoxClick()
{
    PopupTagReset();
}

// A button released with the mouse outside it emits no click, so the reset connected to clicked
// never comes and is made here. Inside the control nothing is done, since the click does it.
void TQELDataBatch::DefaultRadioButtonMouseUp(QWidget* Sender, const QPoint& Pos)
{
    if (!Sender->rect().contains(Pos))
        PopupTagReset();
}

// GraphsGB->y() - OutputGB->y() is the output section's height plus the gap below it, so the sum
// comes to the three heights above, two gaps and 2 pixels. With heights 300, 250 and 350 and a gap
// of 6: 300 + 250 + 2 * 356 - 350 + 2 = 914. This leaves the top of the graphs section slightly
// below the top of the view.
int TQELDataBatch::GraphSectionScroll() const
{
    return InputGB->height() + EstimationGB->height() + 2 * (GraphsGB->y() - OutputGB->y())
        - OutputGB->height() + 2;
}

// Centres the chart across the screen: on a screen 1920 wide, a 600-wide chart starts at 660. The
// height depends on positions after scrolling, so the caller must scroll before asking. The group
// is found by the object name set in CreateProtocolsPage and used unchecked, so the two names must
// stay equal.
QPoint TQELDataBatch::SymbolsChartPlace(bool Input) const
{
    const QRect screen = ScreenArea(this);
    const int left = screen.left() + (screen.width() - SymbolsChart->width()) / 2;
    const QWidget* dataGroup = InputGB->findChild<QGroupBox*>(QStringLiteral("DataGroupBox"));
    const int top = Input ? GlobalRect(dataGroup).top() : GlobalRect(XLabelEdit).bottom() + 1;
    return QPoint(left, top);
}

// Like the chart, this needs the final scroll position. QRect::bottom() is the last row inside the
// rectangle, so 1 is added to start directly beneath the label edit.
QPoint TQELDataBatch::LabelPreviewPlace(bool Input) const
{
    if (!Input)
        return QPoint(GlobalRect(XLabelEdit).left(), GlobalRect(XLabelEdit).bottom() + 1);
    const QWidget* dataGroup = InputGB->findChild<QGroupBox*>(QStringLiteral("DataGroupBox"));
    return QPoint(GlobalRect(DataTypeComboBox).left(), GlobalRect(dataGroup).top());
}

// Opens the chart, or ends the click that closed it. The press has already hidden an open chart
// before this runs, so visibility cannot tell the two cases apart; the tag can.
void TQELDataBatch::SymbolsButtonClick(QPushButton* Sender)
{
    // A tag of 1 standing: this click closed the chart (a press in the window hid it).
    if (SymbolsChart->Tag == 1) {
        SymbolsChart->Dismiss();
        RestoreCaptions(*this, true);
        return;
    }
    // The two pop-ups are never meant to stand together, so the preview is closed first and its
    // buttons get their caption back. Handling the pending events lets the window repaint before
    // it is moved and scrolled.
    if (LabelPreview->Tag == 1 || LabelPreview->isVisible()) {
        LabelPreview->Tag = 0;
        LabelPreview->hide();
        RestoreCaptions(*this, false);
        QApplication::processEvents();
    }
    const bool input = Sender == SymbolsButton;
    // The order matters: centring moves the window and scrolling moves the sections, and both
    // change the global positions from which SymbolsChartPlace works.
    FormCentre();
    ProtocolsScrollBox->verticalScrollBar()->setValue(input ? 0 : GraphSectionScroll());
    SymbolsChart->move(SymbolsChartPlace(input));
    SymbolsChart->show();
    SymbolsChart->raise();
    SymbolsChart->activateWindow();
    Sender->setText(QStringLiteral("Close"));
}

// Follows the same steps as SymbolsButtonClick, with the roles of the two pop-ups exchanged. The
// text is taken at the moment of the click, so later typing does not change a preview that is
// already open.
void TQELDataBatch::PreviewButtonClick(QPushButton* Sender)
{
    if (LabelPreview->Tag == 1) {
        LabelPreview->Tag = 0;
        LabelPreview->hide();
        RestoreCaptions(*this, false);
        return;
    }
    if (SymbolsChart->Tag == 1 || SymbolsChart->isVisible()) {
        SymbolsChart->Dismiss();
        RestoreCaptions(*this, true);
        QApplication::processEvents();
    }
    const bool input = Sender == PreviewButton;
    FormCentre();
    ProtocolsScrollBox->verticalScrollBar()->setValue(input ? 0 : GraphSectionScroll());
    // The markup is validated before it is drawn, and the preview shows the validated text; the
    // edit itself is left as typed.
    const QString text = ValidateLabelMarkup(input ? DataTypeComboBox->currentText() : XLabelEdit->text());
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(20);
    int w = 0;
    int h = 0;
    // Dark on light yellow.
    const QImage picture = MeasureMarkupLabel(font, Qt::black, QColor(0xFF, 0xFF, 0x80), text, w, h);
    LabelPreview->move(LabelPreviewPlace(input));
    LabelPreview->ShowPreview(picture, nullptr);
    LabelPreview->activateWindow();
    Sender->setText(QStringLiteral("Close"));
}

// Tells whether a press at this point lands on a control whose later click or release will deal
// with the tag. The table must agree with the reset connections: a control listed without a reset
// would leave a tag of 1 standing, and the next click on a pop-up button would then open nothing.
bool TQELDataBatch::MouseOnPopupControl(const QPoint& CursorPos) const
{
    // The condition under which a press counts. Radio buttons that are already on do not, and
    // neither do disabled controls, apart from those entered as Always or NotChecked, whose
    // enabled state is not asked.
    enum When { Always, NotChecked, Enabled, EnabledNotChecked };
    const std::pair<QWidget*, When> controls[] = { { SymbolsButton, Always }, { PreviewButton, Always },
        { Symbols2Button, Always }, { Preview2Button, Always }, { DefaultRadioButton, NotChecked },
        { CurrentRadioButton, EnabledNotChecked }, { NewProtButton, Enabled }, { ModifyProtButton, Enabled },
        { RenameProtButton, Enabled }, { DeleteProtButton, Enabled }, { ViewTextButton, Enabled },
        { ListRadioButton, NotChecked }, { RawRadioButton, NotChecked }, { SDRadioButton, NotChecked },
        { N1RadioButton, EnabledNotChecked }, { Mean1RadioButton, EnabledNotChecked },
        { SD1RadioButton, EnabledNotChecked }, { N2RadioButton, EnabledNotChecked },
        { Mean2RadioButton, EnabledNotChecked }, { SD2RadioButton, EnabledNotChecked },
        { DownRadioButton, EnabledNotChecked }, { AcrossRadioButton, EnabledNotChecked },
        { CommaRadioButton, EnabledNotChecked }, { TabRadioButton, EnabledNotChecked },
        { SpaceRadioButton, EnabledNotChecked }, { SOtherRadioButton, EnabledNotChecked },
        { QuotRadioButton, EnabledNotChecked }, { ApostRadioButton, EnabledNotChecked },
        { DOtherRadioButton, EnabledNotChecked }, { NoneRadioButton, EnabledNotChecked },
        { NamesCheckBox, Enabled }, { SeparatorEdit, Enabled }, { DelimiterEdit, Enabled },
        { XAxisCalcRB, NotChecked }, { XAxisLinearRB, NotChecked }, { XAxisLogRB, NotChecked },
        { PlotTitleCheckBox, Always }, { PlotLabelCheckBox, Always }, { XTickCheckBox, Always },
        { YTickCheckBox, Always }, { LogVarCheckBox, Always }, { CVLabelXSpinEdit, Enabled },
        { CVLabelYSpinEdit, Enabled }, { CVPlotDataCheckBox, Always }, { CVDataSizeSpinEdit, Enabled },
        { CVConfCheckBox, Always }, { CVUserXCheckBox, Enabled }, { XmaxEdit, Enabled },
        { XminEdit, Enabled } };
    for (const auto& [control, when] : controls) {
        // A hidden control still has a rectangle, so visibility is tested as well: the X-axis
        // edits are in the table even while the logarithmic lists stand in their place.
        if (!control->isVisible() || !GlobalRect(control).contains(CursorPos))
            continue;
        const auto* button = qobject_cast<const QAbstractButton*>(control);
        const bool checked = button && button->isChecked();
        const bool enabled = control->isEnabled();
        if (when == Always || (when == NotChecked && !checked) || (when == Enabled && enabled)
            || (when == EnabledNotChecked && enabled && !checked))
            return true;
    }
    return false;
}

// Closes an open pop-up after a press in the window or after the pop-up has hidden itself. It
// returns true in one case, a tag of 2, where the pop-up is already dealt with. The caption
// "Close" is the record of which button opened it, so that text must match the one set by the two
// click handlers.
bool TQELDataBatch::ProtocolsPopupsActivate(const QPoint& CursorPos)
{
    // 3. The button whose pop-up was open gets its caption back.
    for (QPushButton* b : { SymbolsButton, PreviewButton, Symbols2Button, Preview2Button }) {
        if (b->text() != QLatin1String("Close"))
            continue;
        const bool symbols = OpensSymbols(*this, b);
        RestoreCaptions(*this, symbols);
        int& tag = symbols ? SymbolsChart->Tag : LabelPreview->Tag;
        // Ends here without hiding the pop-up again and without leaving a tag for a later click.
        if (tag == 2) {
            tag = 0;
            return true;
        }
        (symbols ? static_cast<QWidget*>(SymbolsChart) : LabelPreview)->hide();
        break;
    }
    // 4. A tag of 1 is left only for a control whose click handler resets it.
    if (SymbolsChart->Tag != 1 && LabelPreview->Tag != 1)
        return false;
    // The press fell on something that will not reset the tag itself, such as an empty part of the
    // page, so both tags are cleared at once.
    if (!MouseOnPopupControl(CursorPos)) {
        SymbolsChart->Tag = 0;
        LabelPreview->Tag = 0;
    }
    return false;
}

// Rewrites the decimal separator in the texts already on the page, changing no value: "0,5"
// becomes "0.5". The logarithmic list is rebuilt first and the two remembered strings are
// converted with it, as they are later looked up in lists made from it by exact text.
void TQELDataBatch::UpdateDecimal()
{
    // Called once the new separator is in force; the one it replaces is the other of the two.
    const QChar now = qel::DecimalSeparator();
    const QChar old = now == u'.' ? u',' : u'.';
    const auto swap = [old, now](const QString& text) { return qel::ReplaceFirstSeparator(text, old, now); };
    MakeLogList();
    CurrMaxStr = swap(CurrMaxStr);
    CurrMinStr = swap(CurrMinStr);
    const int kept = Tag;
    // Tag 0 makes the X range and CV maximum rules return at once. Together with the signal
    // blockers this keeps the new spelling from being taken for an entry by the user; the old
    // value is put back at the end.
    Tag = 0;
    const auto swapItems = [&swap](QComboBox* box) {
        const QSignalBlocker block(box);
        // The selection is kept by position, because the texts are what changes here.
        const int selected = box->currentIndex();
        for (int i = 0; i < box->count(); ++i)
            box->setItemText(i, swap(box->itemText(i)));
        box->setCurrentIndex(selected);
    };
    const auto swapText = [&swap](QLineEdit* edit) {
        const QSignalBlocker block(edit);
        edit->setText(swap(edit->text()));
    };
    swapItems(FactorCList);
    for (QLineEdit* e :
        std::initializer_list<QLineEdit*> { ExponentNumEdit, CVLabelXSpinEdit, CVLabelYSpinEdit })
        swapText(e);
    // The X-axis controls are converted for the scale in use. With the calculated scale there is
    // no user range, so neither branch applies.
    if (XAxisLinearRB->isChecked()) {
        swapText(XmaxEdit);
        swapText(XminEdit);
        swapItems(XTickComboBox);
    } else if (XAxisLogRB->isChecked()) {
        swapItems(XmaxComboBox);
        swapItems(XminComboBox);
    }
    swapItems(YTickComboBox);
    for (QLineEdit* e :
        std::initializer_list<QLineEdit*> { RefLineEdit, RefMark1Edit, RefMark2Edit, Range1Edit, Range2Edit,
            SDLabelXSpinEdit, SDLabelYSpinEdit, VarLabelXSpinEdit, VarLabelYSpinEdit })
        swapText(e);
    Tag = kept;
    FormCentre();
}

// Refreshes the summaries of the display windows that exist; a null pointer stands for a window
// that is not there and is skipped.
void TQELDataBatch::UpdateDisplayWindows()
{
    if (QELProtDisplay)
        QELProtDisplay->UpdateSummary();
    if (QELPDispDesign)
        QELPDispDesign->UpdateSummary();
    if (QELPDispPP)
        QELPDispPP->UpdateSummary();
}

// Repaints the protocol display alone, and does nothing when that window does not exist.
void TQELDataBatch::PaintDisplayWindows()
{
    if (QELProtDisplay)
        QELProtDisplay->FormPaint();
}
