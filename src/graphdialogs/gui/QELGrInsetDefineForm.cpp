/*
 * Lets the user pair a base graph with an inset graph and keeps that pair as a two-digit code in
 * QPInset, base type in the tens and inset type in the units. Digits 1, 2 and 3 are Variance, SD
 * and CV, and 4 and 5 are the blow-ups of Variance and SD. Load turns the code into checked
 * buttons, FocusStart then removes clashing choices and arms the handlers through Tag, and
 * CheckedCode reads the buttons back. DrawnCode holds the code last drawn, and comparing against
 * it decides whether Apply is enabled. The installer at the end registers makers for this dialog
 * and the inset settings dialog.
 */
#include "graphdialogs/gui/QELGrInsetDefineForm.h"
#include "graphdialogs/gui/QELGrInsetForm.h"

#include "graph/gui/BusyCursor.h"
#include "platform/gui/CommandGuard.h"
#include "graph/GraphState.h"
#include "graph/gui/QELGraphForm.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/ScreenPlacement.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QPointer>

#include <array>
#include <utility>

QPointer<TQELGrInsetDefine> QELGrInsetDefine;

namespace {

constexpr int HelpTopic = 1900;

QRadioButton* Radio(const QString& caption, const char* name, QWidget* parent)
{
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(QString::fromLatin1(name));
    return r;
}

// Window updates of the dialog locked for the lifetime of the object.
class LockedUpdates {
public:
    explicit LockedUpdates(QWidget* w)
        : m_widget(w)
    {
        m_widget->setUpdatesEnabled(false);
    }
    // Updates are switched on whatever their state was before, so a nested lock on the same widget
    // would end the outer one early.
    ~LockedUpdates() { m_widget->setUpdatesEnabled(true); }
    LockedUpdates(const LockedUpdates&) = delete;
    LockedUpdates& operator=(const LockedUpdates&) = delete;

private:
    QWidget* m_widget;
};

// A checked button moved to another one.
void MoveCheck(QRadioButton* from, QRadioButton* to)
{
    if (from->isChecked())
        to->setChecked(true);
}

} // namespace

namespace qel {

// CV is refused only on a linear plot whose X axis in use, manual or automatic, starts below zero:
// a minimum of -5 refuses it, 0 does not.
bool InsetCVAllowed()
{
    const AxisScale& x = ManualX ? XManualLin : XAutoLin;
    return !(QPLinear && x.MinValue < 0);
}

// Replaces a pair containing CV by one without it whose two halves still differ: 13 becomes 12,
// and 31 becomes 21. Codes not in the table, such as 12 or 45, come back unchanged.
int InsetCodeWithoutCV(int code)
{
    static const std::array<std::pair<int, int>, 8> noCV { { { 13, 12 }, { 32, 12 }, { 23, 21 }, { 31, 21 },
        { 34, 14 }, { 35, 15 }, { 43, 41 }, { 53, 51 } } };
    for (const auto& [from, to] : noCV)
        if (code == from)
            return to;
    return code;
}

} // namespace qel

TQELGrInsetDefine::TQELGrInsetDefine(TQELGraph* Owner)
    : QDialog(Owner)
    , FGraph(Owner)
{
    QELGrInsetDefine = this;
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);
    setWindowTitle(QStringLiteral(" Configure"));
    GraphsGroupBox = new QGroupBox(QStringLiteral(" Inset Combination "), this);
    BaseGroupBox = new QGroupBox(QStringLiteral(" &Base Graph "), GraphsGroupBox);
    InsetGroupBox = new QGroupBox(QStringLiteral(" I&nset Graph "), GraphsGroupBox);
    Var1RadioButton = Radio(QStringLiteral("Variance"), "Var1RadioButton", BaseGroupBox);
    SD1RadioButton = Radio(QStringLiteral("SD"), "SD1RadioButton", BaseGroupBox);
    CV1RadioButton = Radio(QStringLiteral("CV (%)"), "CV1RadioButton", BaseGroupBox);
    BU1CheckBox = new QCheckBox(QStringLiteral("Blow-up"), BaseGroupBox);
    Var2RadioButton = Radio(QStringLiteral("Variance"), "Var2RadioButton", InsetGroupBox);
    SD2RadioButton = Radio(QStringLiteral("SD"), "SD2RadioButton", InsetGroupBox);
    CV2RadioButton = Radio(QStringLiteral("CV (%)"), "CV2RadioButton", InsetGroupBox);
    BU2CheckBox = new QCheckBox(QStringLiteral("Blow-up"), InsetGroupBox);
    for (auto [box, buttons] :
        { std::pair { BaseGroupBox, std::array { Var1RadioButton, SD1RadioButton, CV1RadioButton } },
            std::pair { InsetGroupBox, std::array { Var2RadioButton, SD2RadioButton, CV2RadioButton } } }) {
        // One exclusive group per box, so that checking a base type unchecks only the other base
        // types.
        auto* group = new QButtonGroup(this);
        auto* column = new QVBoxLayout(box);
        for (QRadioButton* r : buttons) {
            group->addButton(r);
            column->addWidget(r);
        }
        column->addWidget(box == BaseGroupBox ? BU1CheckBox : BU2CheckBox);
    }
    auto* graphs = new QVBoxLayout(GraphsGroupBox);
    graphs->addWidget(BaseGroupBox);
    graphs->addWidget(InsetGroupBox);
    ApplyButton = new QPushButton(QStringLiteral("&Apply"), this);
    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    HelpButton = new QPushButton(QStringLiteral("&Help"), this);
    auto* buttons = new QGridLayout;
    buttons->addWidget(ApplyButton, 0, 0);
    buttons->addWidget(OKButton, 0, 1);
    buttons->addWidget(CancelButton, 1, 0);
    buttons->addWidget(HelpButton, 1, 1);
    auto* main = new QVBoxLayout(this);
    main->addWidget(GraphsGroupBox);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);

    for (QRadioButton* r : { Var1RadioButton, SD1RadioButton, CV1RadioButton }) {
        // Only Apply is refreshed here, because the clashing inset choices are dealt with when the
        // button receives focus, in BaseButtonEnter.
        connect(r, &QRadioButton::clicked, this, [this] {
            if (Tag != 0)
                RefreshApply();
        });
    }
    for (QCheckBox* b : { BU1CheckBox, BU2CheckBox })
        connect(b, &QCheckBox::clicked, this, [this] {
            if (Tag == 0)
                return;
            // This may move the inset check to another type, so it has to run before Apply is
            // compared with the drawn code.
            UpdateCombinations();
            RefreshApply();
        });
    for (QRadioButton* r : { Var2RadioButton, SD2RadioButton, CV2RadioButton })
        connect(r, &QRadioButton::clicked, this, [this] { InsetTypeClick(); });
    // The signal covers the whole application, so anything but the three base buttons is filtered
    // out.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (auto* r = qobject_cast<QRadioButton*>(now);
            r && (r == Var1RadioButton || r == SD1RadioButton || r == CV1RadioButton))
            BaseButtonEnter(r);
    });
    connect(ApplyButton, &QPushButton::clicked, this, &TQELGrInsetDefine::ApplyButtonClick);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(HelpTopic, this); });
    qel::InstallContextHelp(this, HelpTopic);
    new qel::DialogEnterKeys(this);
}

TQELGrInsetDefine::~TQELGrInsetDefine()
{
    // Destroying the child widgets can still move focus, and the handler must not run on a partly
    // destroyed dialog.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // A later dialog may have taken over the pointer, which must then stay as it is.
    if (QELGrInsetDefine == this)
        QELGrInsetDefine = nullptr;
}

void TQELGrInsetDefine::Load()
{
    // Keeps the handlers idle while the buttons are filled in, including the focus handler that
    // setFocus below can trigger.
    Tag = 0;
    // Taken before the CV replacement, so a code changed from 13 to 12 counts as different from
    // what is drawn.
    DrawnCode = QPInset;
    CVAllowed = qel::InsetCVAllowed();
    if (!CVAllowed) {
        CV1RadioButton->setEnabled(false);
        CV2RadioButton->setEnabled(false);
        QPInset = qel::InsetCodeWithoutCV(QPInset);
    }
    const auto show = [](int type, QRadioButton* var, QRadioButton* sd, QRadioButton* cv, QCheckBox* bu) {
        // Code 42 gives type 4 for the base, Variance with Blow-up checked, and type 2 for the
        // inset, plain SD. CV has no blow-up, so its box is disabled.
        QRadioButton* r = type == 3 ? cv : (type == 2 || type == 5) ? sd : var;
        r->setChecked(true);
        bu->setEnabled(type != 3);
        bu->setChecked(type > 3);
        return r;
    };
    show(QPInset / 10, Var1RadioButton, SD1RadioButton, CV1RadioButton, BU1CheckBox)->setFocus();
    show(QPInset % 10, Var2RadioButton, SD2RadioButton, CV2RadioButton, BU2CheckBox);
    ApplyButton->setEnabled(false);
}

void TQELGrInsetDefine::PlaceDialog()
{
    // The size must be settled first, since the vertical centring uses the frame height.
    adjustSize();
    const QRect s = qel::ScreenRectOf(this);
    const int panelLeft = FGraph->GraphPanel->mapToGlobal(QPoint(0, 0)).x();
    qel::MoveWithinScreen(this, QPoint(panelLeft + 10, s.y() + (s.height() - frameGeometry().height()) / 2));
}

// Must follow Load: the combinations are put in order for the loaded buttons first, and only then
// does Tag let user actions through.
void TQELGrInsetDefine::FocusStart(int)
{
    UpdateCombinations();
    Tag = 1;
}

// CV ignores its blow-up box. SD with Blow-up as base and plain Variance as inset gives 10 * 5 + 1
// = 51.
int TQELGrInsetDefine::CheckedCode() const
{
    const int base = CV1RadioButton->isChecked() ? 3
        : SD1RadioButton->isChecked()            ? (BU1CheckBox->isChecked() ? 5 : 2)
                                                 : (BU1CheckBox->isChecked() ? 4 : 1);
    const int inset = CV2RadioButton->isChecked() ? 3
        : SD2RadioButton->isChecked()             ? (BU2CheckBox->isChecked() ? 5 : 2)
                                                  : (BU2CheckBox->isChecked() ? 4 : 1);
    return 10 * base + inset;
}

bool TQELGrInsetDefine::GraphChanged()
{
    return CheckedCode() != DrawnCode;
}

void TQELGrInsetDefine::UpdateSettings()
{
    const int code = CheckedCode();
    // A new base digit resets the inset position, while a change of inset alone keeps it: 12 to 15
    // keeps it, 12 to 42 does not. DrawnCode must therefore still hold the old code here.
    if (code / 10 != DrawnCode / 10) {
        QPInsetX = -1001.0;
        QPInsetY = -1001.0;
    }
    QPInset = code;
}

// Keeps base and inset from showing the same thing. The same type is allowed on both sides only
// when exactly one is a blow-up, so 14 and 41 are valid but 11 and 44 are not. A forbidden inset
// type hands its check over before being disabled, or CheckedCode would still report it.
void TQELGrInsetDefine::UpdateCombinations()
{
    LockedUpdates locked(this);
    Var2RadioButton->setEnabled(true);
    SD2RadioButton->setEnabled(true);
    // An inset blow-up rules out CV, just as choosing CV clears the blow-up in InsetTypeClick.
    CV2RadioButton->setEnabled(CVAllowed && !BU2CheckBox->isChecked());
    const bool bu1 = BU1CheckBox->isChecked(), bu2 = BU2CheckBox->isChecked();
    if (Var1RadioButton->isChecked()) {
        BU1CheckBox->setEnabled(true);
        // With 11 the blow-up states match, so the inset moves to SD and the code becomes 12.
        if (bu1 == bu2) {
            MoveCheck(Var2RadioButton, SD2RadioButton);
            Var2RadioButton->setEnabled(false);
        }
    } else if (SD1RadioButton->isChecked()) {
        BU1CheckBox->setEnabled(true);
        if (bu1 == bu2) {
            MoveCheck(SD2RadioButton, Var2RadioButton);
            SD2RadioButton->setEnabled(false);
        }
    } else if (CV1RadioButton->isChecked()) {
        BU1CheckBox->setChecked(false);
        BU1CheckBox->setEnabled(false);
        // A CV base excludes a CV inset, so 33 becomes 32, and the inset blow-up is available
        // again now that its type is not CV.
        MoveCheck(CV2RadioButton, SD2RadioButton);
        CV2RadioButton->setEnabled(false);
        BU2CheckBox->setEnabled(true);
    }
}

// Focus alone selects a base type, so tabbing onto a button checks it and adjusts the inset
// choices.
void TQELGrInsetDefine::BaseButtonEnter(QRadioButton* button)
{
    if (Tag == 0)
        return;
    button->setChecked(true);
    UpdateCombinations();
    RefreshApply();
}

void TQELGrInsetDefine::InsetTypeClick()
{
    if (Tag == 0)
        return;
    if (CV2RadioButton->isChecked()) {
        BU2CheckBox->setChecked(false);
        BU2CheckBox->setEnabled(false);
    } else {
        BU2CheckBox->setEnabled(true);
    }
    RefreshApply();
}

void TQELGrInsetDefine::RefreshApply()
{
    ApplyButton->setEnabled(GraphChanged());
}

void TQELGrInsetDefine::ApplyButtonClick()
{
    // DrawnCode is saved by value because the redraw step overwrites it before drawing. If going
    // from 12 to 21 fails, it returns to 12 while QPInset stays 21, so GraphChanged remains true.
    if (GraphChanged()) {
        // A failed redraw leaves the code counted as not drawn: Apply and OK draw it again.
        const int drawn = DrawnCode;
        qel::GuardRedraw(
            this,
            [this] {
                qel::BusyWidget busy(this);
                UpdateSettings();
                DrawnCode = QPInset;
                FGraph->DisplayInsetGraph();
            },
            [this, drawn] { DrawnCode = drawn; });
    }
    // Focus moves on before Apply is disabled, since Qt would otherwise pass it to another widget
    // itself, and a base button reacts to focus by becoming checked.
    if (ApplyButton->hasFocus())
        OKButton->setFocus();
    ApplyButton->setEnabled(GraphChanged());
}

namespace qel {

void InstallInsetDialogs()
{
    // Starts from the makers already registered, so that entries other than the two set here are
    // kept.
    InsetDialogMakers makers = InsetMakers();
    makers.Define = [](TQELGraph* owner) -> std::unique_ptr<GraphOptionDialog> {
        return std::make_unique<TQELGrInsetDefine>(owner);
    };
    makers.Settings = [](TQELGraph* owner) -> std::unique_ptr<GraphOptionDialog> {
        return std::make_unique<TQELGrInset>(owner);
    };
    SetInsetDialogMakers(std::move(makers));
}

} // namespace qel
