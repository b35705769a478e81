/*
 * Builds the controls shared by the import dialogs, keeps their enabling consistent while the user
 * chooses, and turns the final state into import options. The constructor sets the defaults, works
 * out StorageChoice and AppendFits from the open document, and connects the toggles last, so the
 * defaults themselves run no rule. User actions then pass through UpdateSDOrder,
 * UpdateStoreGroupBox and ExcelClicked, which take the check marks of the widgets as their shared
 * state. Options, DataStore, SDOrder and BlankSpecimens read those widgets without changing them.
 * A derived dialog calls ApplyCreationRules once its own controls exist.
 */
#include "datafiles/gui/ImportOptionsDialog.h"

#include "grid/QELDataGrids.h"
#include "grid/gui/QELSpinEdit.h"
#include "platform/gui/ContextHelp.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qel {

// The direction that grows is counted whole and the other less one, so the heading line in the
// growing direction stands in for the set to be added. A grid of 11 rows by 5 columns that grows
// by rows gives 11 * 4 = 44 cells, and a total equal to the limit still fits.
bool ImportAppendFits(const TQELDataGrid& g)
{
    const bool rows = ((g.GridType == gtData || g.GridType == gtSD) && g.Transposed())
        || (g.GridType == gtReg && !g.Transposed());
    // One factor is widened before the multiplication; a product formed in int could overflow for
    // a large grid and pass the limit test wrongly.
    const qint64 cells
        = rows ? qint64(g.RowCount()) * (g.ColCount() - 1) : qint64(g.ColCount()) * (g.RowCount() - 1);
    return cells <= g.MaxActiveCells();
}

} // namespace qel

namespace {

// The parent matters beyond ownership: Qt makes radio buttons with the same parent exclude one
// another, so each group box passed here forms its own set of alternatives.
QRadioButton* Radio(QWidget* parent, QLayout* layout, const char* name, const QString& caption, int help)
{
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(QString::fromLatin1(name));
    layout->addWidget(r);
    qel::SetHelpContext(r, help);
    return r;
}

// The caller's layout pointer is redirected to the new box. Radio calls that follow therefore fill
// this group until the next Group call, and moving one across such a call puts its button in the
// wrong layout.
QGroupBox* Group(QWidget* parent, const char* name, const QString& title, QBoxLayout*& layout)
{
    auto* g = new QGroupBox(title, parent);
    g->setObjectName(QString::fromLatin1(name));
    layout = new QVBoxLayout(g);
    return g;
}

ImportOptionsDialog::Runner& TheRunner()
{
    static ImportOptionsDialog::Runner runner;
    return runner;
}

} // namespace

void ImportOptionsDialog::SetRunner(Runner runner)
{
    TheRunner() = std::move(runner);
}

int ImportOptionsDialog::Run(QDialog& dialog)
{
    // An empty std::function tests false, so without a runner the dialog is executed modally;
    // otherwise the runner's return value takes the place of the dialog result.
    return TheRunner() ? TheRunner()(dialog) : dialog.exec();
}

ImportOptionsDialog::ImportOptionsDialog(const OpenDocument& open, const QString& kindCaption,
    const QString& sdCaption, bool database, QWidget* owner)
    : QDialog(owner)
    , FDatabase(database)
    , FOpen(open)
{
    FGrid = new QGridLayout(this);
    QBoxLayout* l = nullptr;

    KindGroupBox = Group(this, "KindGroupBox", kindCaption, l);
    RawRadioButton = Radio(KindGroupBox, l, "RawRadioButton", QStringLiteral("&Raw observations"), 1123);
    SDRadioButton = Radio(KindGroupBox, l, "SDRadioButton", sdCaption, 1124);
    RegRadioButton = Radio(KindGroupBox, l, "RegRadioButton",
        database ? QStringLiteral("Regression &X, Y pairs") : QStringLiteral("Regression X, &Y pairs"), 1125);
    RawRadioButton->setChecked(true);
    FGrid->addWidget(KindGroupBox, 1, 0);

    OrientationGroupBox = Group(this, "OrientationGroupBox", QStringLiteral(" Data Orientation "), l);
    DownRadioButton
        = Radio(OrientationGroupBox, l, "DownRadioButton", QStringLiteral("Sets &down columns"), 1138);
    AcrossRadioButton
        = Radio(OrientationGroupBox, l, "AcrossRadioButton", QStringLiteral("Sets &across rows"), 1140);
    DownRadioButton->setChecked(true);
    NamesCheckBox = new QCheckBox(QStringLiteral("I&mport Set Names"), OrientationGroupBox);
    NamesCheckBox->setObjectName(QStringLiteral("NamesCheckBox"));
    qel::SetHelpContext(NamesCheckBox, 1142);
    l->addWidget(NamesCheckBox);
    FGrid->addWidget(OrientationGroupBox, 1, 1);

    auto* order = new QWidget(this);
    auto* orderLayout = new QHBoxLayout(order);
    orderLayout->setContentsMargins(0, 0, 0, 0);
    OrderLabel = new QLabel(QStringLiteral("Order:"), order);
    OrderLabel->setObjectName(QStringLiteral("OrderLabel"));
    orderLayout->addWidget(OrderLabel);
    FirstGroupBox = Group(order, "FirstGroupBox", QStringLiteral(" &First "), l);
    N1RadioButton = Radio(FirstGroupBox, l, "N1RadioButton", QStringLiteral("N"), 1126);
    Mean1RadioButton = Radio(FirstGroupBox, l, "Mean1RadioButton", QStringLiteral("Mean"), 1128);
    SD1RadioButton = Radio(FirstGroupBox, l, "SD1RadioButton", QStringLiteral("SD"), 1130);
    N1RadioButton->setChecked(true);
    orderLayout->addWidget(FirstGroupBox);
    SecondGroupBox = Group(order, "SecondGroupBox", QStringLiteral(" &Second "), l);
    N2RadioButton = Radio(SecondGroupBox, l, "N2RadioButton", QStringLiteral("N"), 1132);
    Mean2RadioButton = Radio(SecondGroupBox, l, "Mean2RadioButton", QStringLiteral("Mean"), 1134);
    SD2RadioButton = Radio(SecondGroupBox, l, "SD2RadioButton", QStringLiteral("SD"), 1136);
    Mean2RadioButton->setChecked(true);
    // N is checked in the first group, so it cannot be chosen again in the second. With Mean
    // checked there, the starting order is "123".
    N2RadioButton->setEnabled(false);
    orderLayout->addWidget(SecondGroupBox);
    FGrid->addWidget(order, 2, 0);

    auto* blanks = new QWidget(this);
    auto* blankLayout = new QHBoxLayout(blanks);
    blankLayout->setContentsMargins(0, 0, 0, 0);
    BlankSpecLabel = new QLabel(QStringLiteral("Blan&k Specimens:"), blanks);
    BlankSpecLabel->setObjectName(QStringLiteral("BlankSpecLabel"));
    BlankSpecSpinEdit = new TQELSpinEdit(blanks);
    BlankSpecSpinEdit->setObjectName(QStringLiteral("BlankSpecSpinEdit"));
    BlankSpecSpinEdit->SetMinValue(0);
    BlankSpecSpinEdit->SetMaxValue(10);
    BlankSpecSpinEdit->SetEditorEnabled(false);
    BlankSpecSpinEdit->SetValue(0);
    BlankSpecSpinEdit->setFixedWidth(60);
    BlankSpecLabel->setBuddy(BlankSpecSpinEdit);
    qel::SetHelpContext(BlankSpecSpinEdit, 1137);
    blankLayout->addWidget(BlankSpecLabel);
    blankLayout->addWidget(BlankSpecSpinEdit);
    blankLayout->addStretch();
    FGrid->addWidget(blanks, 2, 1);

    // In the database dialog both check box pointers stay null. Code that reaches ExcelCheckBox
    // must test it first, and CasesCheckBox is used only behind such a test.
    if (!database) {
        auto* excel = new QWidget(this);
        auto* excelLayout = new QVBoxLayout(excel);
        excelLayout->setContentsMargins(0, 0, 0, 0);
        ExcelCheckBox
            = new QCheckBox(QStringLiteral("Import replicates in E&xcel format (Cases and Values)"), excel);
        ExcelCheckBox->setObjectName(QStringLiteral("ExcelCheckBox"));
        CasesCheckBox = new QCheckBox(QStringLiteral("&Use Case labels as Set names"), excel);
        CasesCheckBox->setObjectName(QStringLiteral("CasesCheckBox"));
        // Nothing in this class enables ExcelCheckBox again, so that is up to the derived dialog;
        // CasesCheckBox follows it in ExcelClicked.
        ExcelCheckBox->setEnabled(false);
        CasesCheckBox->setEnabled(false);
        qel::SetHelpContext(ExcelCheckBox, 1172);
        qel::SetHelpContext(CasesCheckBox, 1174);
        excelLayout->addWidget(ExcelCheckBox);
        excelLayout->addWidget(CasesCheckBox);
        FGrid->addWidget(excel, 3, 0, 1, 2);
        // The clicked signal is used rather than toggled, so a setChecked call from code does not
        // run the Excel rule; such a caller has to call ExcelClicked itself.
        connect(ExcelCheckBox, &QCheckBox::clicked, this, &ImportOptionsDialog::ExcelClicked);
    }

    StoreGroupBox = new QGroupBox(QStringLiteral(" Storage Options "), this);
    StoreGroupBox->setObjectName(QStringLiteral("StoreGroupBox"));
    auto* storeLayout = new QHBoxLayout(StoreGroupBox);
    NewRadioButton
        = Radio(StoreGroupBox, storeLayout, "NewRadioButton", QStringLiteral("Create &new file"), 1166);
    AddRadioButton = Radio(StoreGroupBox, storeLayout, "AddRadioButton",
        database ? QStringLiteral("Append to c&urrent file") : QStringLiteral("A&ppend to current file"),
        1168);
    ReplaceRadioButton = Radio(
        StoreGroupBox, storeLayout, "ReplaceRadioButton", QStringLiteral("Over&write current file"), 1170);
    NewRadioButton->setChecked(true);
    FGrid->addWidget(StoreGroupBox, 5, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(database ? QStringLiteral("Cancel") : QStringLiteral("&Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    HelpButton = new QPushButton(QStringLiteral("&Help"), this);
    HelpButton->setObjectName(QStringLiteral("HelpButton"));
    qel::SetHelpContext(OKButton, 3000);
    qel::SetHelpContext(CancelButton, 3002);
    qel::SetHelpContext(HelpButton, 3004);
    for (QPushButton* b : { OKButton, CancelButton, HelpButton })
        buttons->addWidget(b);
    FGrid->addLayout(buttons, 6, 0, 1, 2);
    // Cancel needs no checks and is wired here. OK and Help get no connection in this constructor.
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // The three conditions are joined so that StorageChoice implies a grid; the next line depends
    // on this when it dereferences open.Grid.
    StorageChoice = open.EditingMode && !open.OpenDataEmpty && open.Grid;
    AppendFits = StorageChoice && qel::ImportAppendFits(*open.Grid);
    // Without a choice both buttons stay disabled, because UpdateStoreGroupBox returns at once and
    // "New" remains the checked option.
    if (!StorageChoice) {
        AddRadioButton->setEnabled(false);
        ReplaceRadioButton->setEnabled(false);
    }
    // One change of kind emits toggled twice, for the button going off and for the one coming on.
    // The test of the flag runs the rules once, with the new button checked.
    for (QRadioButton* r : { RawRadioButton, SDRadioButton, RegRadioButton })
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (!on)
                return;
            UpdateSDOrder();
            if (StorageChoice)
                UpdateStoreGroupBox();
        });
    for (QRadioButton* r : { N1RadioButton, Mean1RadioButton, SD1RadioButton })
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                UpdateSDOrder();
        });
    // The blank count takes part in the storage rule, so going from 0 to 1 can withdraw appending
    // and overwriting while the dialog is open.
    connect(BlankSpecSpinEdit, &QLineEdit::textChanged, this, [this] {
        if (StorageChoice)
            UpdateStoreGroupBox();
    });
    // The width is recorded now so that the first paint on this screen does not count as a screen
    // change and move the dialog.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        FScreenWidth = s->geometry().width();
}

// The default check marks were set before the signals were connected, so no rule has run yet; this
// brings the enabling into line with them.
void ImportOptionsDialog::ApplyCreationRules()
{
    if (StorageChoice)
        UpdateStoreGroupBox();
    UpdateSDOrder();
}

// Appending and overwriting are offered when the kind being imported matches the type of the open
// grid, with conditions on the blank count. It has to run again after a change of kind, Excel mode
// or blank count.
void ImportOptionsDialog::UpdateStoreGroupBox()
{
    if (!StorageChoice)
        return;
    // gtSetNames equals none of the types compared below, so a missing grid leads to no offer.
    const TGridTypes type = FOpen.Grid ? FOpen.Grid->GridType : gtSetNames;
    const bool noBlanks = BlankSpecSpinEdit->Value() == 0;
    const bool raw = RawRadioButton->isChecked(), sd = SDRadioButton->isChecked(),
               reg = RegRadioButton->isChecked();
    // Excel input counts as raw data whatever kind is checked. The dialogs differ for regression:
    // with 2 blank specimens requested and a gtReg document open, the database dialog refuses,
    // while the others ignore the count and still offer the choice.
    bool offer = false;
    if (ExcelCheckBox && ExcelCheckBox->isChecked())
        offer = type == gtData && noBlanks;
    else if (FDatabase)
        offer = ((raw && type == gtData) || (sd && type == gtSD) || (reg && type == gtReg)) && noBlanks;
    else
        offer = ((raw && type == gtData) || (sd && type == gtSD)) ? noBlanks : (reg && type == gtReg);
    // Overwriting needs no spare room, so only appending also depends on AppendFits.
    if (offer) {
        ReplaceRadioButton->setEnabled(true);
        AddRadioButton->setEnabled(AppendFits);
    } else {
        // New is checked before the others are disabled, so a choice made under an earlier kind
        // does not linger on a disabled button.
        NewRadioButton->setChecked(true);
        AddRadioButton->setEnabled(false);
        ReplaceRadioButton->setEnabled(false);
    }
}

// Applies what follows from the kind of data: blank specimens, set names, orientation captions
// with their help topics, and the SD order. It leaves the enabling of the orientation buttons to
// ExcelClicked.
void ImportOptionsDialog::UpdateSDOrder()
{
    const bool reg = RegRadioButton->isChecked();
    const bool sd = SDRadioButton->isChecked();
    // Regression has no blank specimens, but Excel mode overrides a regression button that is
    // still checked, since Options then reports raw data.
    const bool blanks = !reg || (!FDatabase && ExcelCheckBox && ExcelCheckBox->isChecked());
    BlankSpecLabel->setEnabled(blanks);
    BlankSpecSpinEdit->setEnabled(blanks);
    if (reg) {
        // The check mark is removed, not just greyed. Going back to another kind enables the box
        // again but does not restore the mark.
        NamesCheckBox->setChecked(false);
        NamesCheckBox->setEnabled(false);
    } else {
        NamesCheckBox->setEnabled(!ExcelCheckBox || !ExcelCheckBox->isChecked());
    }
    DownRadioButton->setText(
        reg ? QStringLiteral("Pairs &down columns") : QStringLiteral("Sets &down columns"));
    AcrossRadioButton->setText(
        reg ? QStringLiteral("Pairs &across rows") : QStringLiteral("Sets &across rows"));
    qel::SetHelpContext(DownRadioButton, reg ? 1139 : 1138);
    qel::SetHelpContext(AcrossRadioButton, reg ? 1141 : 1140);
    OrderLabel->setEnabled(sd);
    FirstGroupBox->setEnabled(sd);
    SecondGroupBox->setEnabled(sd);
    for (QRadioButton* r :
        { N1RadioButton, Mean1RadioButton, SD1RadioButton, N2RadioButton, Mean2RadioButton, SD2RadioButton })
        r->setEnabled(sd);
    if (!sd)
        return;
    // The quantity chosen first is barred from the second group. If it was also chosen there, the
    // second choice moves to N, or to Mean when N is first: from N then Mean, picking Mean first
    // gives Mean then N, order "213".
    QRadioButton* taken = N1RadioButton->isChecked() ? N2RadioButton
        : Mean1RadioButton->isChecked()              ? Mean2RadioButton
                                                     : SD2RadioButton;
    taken->setEnabled(false);
    if (taken->isChecked())
        (N1RadioButton->isChecked() ? Mean2RadioButton : N2RadioButton)->setChecked(true);
}

// Excel mode fixes the kind and the orientation, so those controls are disabled but keep their
// check marks, and leaving the mode finds the earlier choices again. Painting is suspended so that
// the many changes appear at once.
void ImportOptionsDialog::ExcelClicked()
{
    if (!ExcelCheckBox)
        return;
    setUpdatesEnabled(false);
    const bool on = ExcelCheckBox->isChecked();
    CasesCheckBox->setEnabled(on);
    for (QWidget* w : std::initializer_list<QWidget*> { RawRadioButton, SDRadioButton, RegRadioButton })
        w->setEnabled(!on);
    if (on) {
        for (QWidget* w : std::initializer_list<QWidget*> { OrderLabel, FirstGroupBox, SecondGroupBox,
                 N1RadioButton, Mean1RadioButton, SD1RadioButton, N2RadioButton, Mean2RadioButton,
                 SD2RadioButton, OrientationGroupBox, DownRadioButton, AcrossRadioButton, NamesCheckBox })
            w->setEnabled(false);
        BlankSpecLabel->setEnabled(true);
        BlankSpecSpinEdit->setEnabled(true);
    } else {
        // UpdateSDOrder restores what depends on the kind. It does not enable the orientation
        // controls, so they are enabled here explicitly.
        UpdateSDOrder();
        OrientationGroupBox->setEnabled(true);
        DownRadioButton->setEnabled(true);
        AcrossRadioButton->setEnabled(true);
        NamesCheckBox->setEnabled(!RegRadioButton->isChecked());
    }
    // The derived dialog's rule comes after the shared enabling, so its settings are not
    // overwritten by the lines above.
    AfterExcelRule();
    if (StorageChoice)
        UpdateStoreGroupBox();
    setUpdatesEnabled(true);
}

// A button counts only when it is both enabled and checked. Qt also reports a widget inside a
// disabled parent as disabled, so reading this while the whole dialog is disabled would yield
// "New".
QString ImportOptionsDialog::DataStore() const
{
    if (AddRadioButton->isEnabled() && AddRadioButton->isChecked())
        return QStringLiteral("Add");
    if (ReplaceRadioButton->isEnabled() && ReplaceRadioButton->isChecked())
        return QStringLiteral("Replace");
    return QStringLiteral("New");
}

// The digits stand for N (1), Mean (2) and SD (3) in reading order. Two choices settle the third:
// Mean first and SD second leaves N last, giving "231".
QString ImportOptionsDialog::SDOrder() const
{
    if (N1RadioButton->isChecked())
        return Mean2RadioButton->isChecked() ? QStringLiteral("123") : QStringLiteral("132");
    if (Mean1RadioButton->isChecked())
        return N2RadioButton->isChecked() ? QStringLiteral("213") : QStringLiteral("231");
    return N2RadioButton->isChecked() ? QStringLiteral("312") : QStringLiteral("321");
}

qel::ImportOptions ImportOptionsDialog::Options() const
{
    qel::ImportOptions o;
    const bool excel = ExcelCheckBox && ExcelCheckBox->isChecked();
    o.ExcelFormat = excel;
    // Raw observations have no branch, so DFType then keeps the default of ImportOptions. Excel is
    // tested first because the disabled kind buttons may still show another choice.
    if (excel)
        o.DFType = QStringLiteral("D");
    else if (SDRadioButton->isChecked())
        o.DFType = QStringLiteral("S");
    else if (RegRadioButton->isChecked())
        o.DFType = QStringLiteral("R");
    o.SDOrder = o.DFType == QLatin1String("S") ? SDOrder() : QStringLiteral("000");
    o.SetsDown = !excel && DownRadioButton->isChecked();
    // In Excel mode the names come from the case labels, so the other check box decides.
    // Regression never reads names.
    if (excel)
        o.ReadNames = CasesCheckBox->isChecked();
    else
        o.ReadNames = o.DFType != QLatin1String("R") && NamesCheckBox->isChecked();
    o.DataStore = DataStore();
    return o;
}

// Excel mode is tested before regression for the same reason as in UpdateSDOrder: a checked
// regression button does not count there.
int ImportOptionsDialog::BlankSpecimens() const
{
    const bool excel = ExcelCheckBox && ExcelCheckBox->isChecked();
    if (!excel && RegRadioButton->isChecked())
        return 0;
    return std::max(0, BlankSpecSpinEdit->Value());
}

// Only the width is compared, so a move to another screen of equal width leaves the dialog where
// it is. Storing the new width first keeps later paints from centring it again.
void ImportOptionsDialog::CenterOnScreenChange()
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s || s->geometry().width() == FScreenWidth)
        return;
    FScreenWidth = s->geometry().width();
    move(s->geometry().center() - rect().center());
}

void ImportOptionsDialog::paintEvent(QPaintEvent* e)
{
    CenterOnScreenChange();
    QDialog::paintEvent(e);
}
