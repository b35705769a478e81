/*
 * Lets the user edit the shading, title, label and data table options of the current plot type, in
 * one dialog class that takes three shapes. SessionDialog saves the live state, creates the
 * dialog, calls Fill and runs it; Apply and Restore write into the shared options through
 * UpdateSettings and redraw, so a cancelled dialog has to put the saved state back. The arrays are
 * indexed by plot type from 1 to 16 and the titles lie six to a type. Tag is 0 while the controls
 * are being filled, which keeps their signals from enabling Apply.
 */
#include "histograms/gui/QELHistSessionForm.h"

#include "datafiles/gui/DataWindowHost.h"
#include "histograms/HistogramUnit.h"
#include "histograms/gui/HistApplyParts.h"
#include "histograms/gui/HistBusy.h"
#include "histograms/gui/HistDialogParts.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "numeric/gui/FontsGui.h"
#include "platform/ProgramFolder.h"
#include "platform/ProgramState.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/PatternComboBox.h"
#include "settings/GraphTemplateText.h"
#include "settings/StoredTextCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QPointer>

#include <algorithm>

// QPointer turns null by itself when a dialog is deleted, so code elsewhere can test these to see
// whether one is open.
QPointer<TQELHistSession> QELHistSession;
QPointer<TQELPredSession> QELPredSession;
QPointer<TQELBVSession> QELBVSession;
// Written by the openers just before a dialog is created and passed by SessionDialog to FocusCode,
// which decides which control starts with the focus.
int HistSessionFocus = 0;
int PredSessionFocus = 0;
int BVSessionFocus = 0;

namespace {

// Registration happens while this static is initialised; the comma expression exists to give it a
// value. The callback brings the dialog pointers and focus numbers back to their initial state.
[[maybe_unused]] const bool HistSessionResetRegistered = (qel::RegisterStateReset([] {
    QELHistSession = nullptr;
    QELPredSession = nullptr;
    QELBVSession = nullptr;
    HistSessionFocus = 0;
    PredSessionFocus = 0;
    BVSessionFocus = 0;
}),
    true);

using O_ = qel::HistTypeOptionArrays;
using Kind = TQELSessionOptions::Kind;

int Type()
{
    // The range 1 to 16 is what the option arrays and the title list are addressed with, so an
    // unexpected design code still gives a valid index.
    return std::clamp(qel::HistPlotType(qel::HistDesignCodeRef()), 1, 16);
}

// What the three dialogs differ in.
struct KindRow {
    const char* Name;
    const char* TitleCheck;
    const char* Details;
    const char* ShowLabels;
    struct ElementRow {
        const char* Caption;
        // A pointer to one of the option arrays, so the same loop can read or write (O.*Of)[k] in
        // the live options, in a loaded set or in a saved copy.
        TQELSessionOptions::Flag Of;
        int Help;
    };
    // The order counts beyond the layout: the constructor and FocusCode address the first two
    // elements by position.
    std::vector<ElementRow> Elements;
};

const KindRow& RowOf(Kind k)
{
    // The rows are static because RowOf returns a reference that callers keep using.
    static const KindRow hist { "QELHistSession", "Show Graph Title", "Data detai&ls", "Show &Graph Labels",
        { { "Set &ID", &O_::HistLabelID, 2268 }, { "&N", &O_::HistLabelN, 2270 },
            { "&Minimum", &O_::HistLabelMin, 2272 }, { "Ma&ximum", &O_::HistLabelMax, 2274 },
            { "M&ean", &O_::HistLabelMean, 2276 }, { "S&D", &O_::HistLabelSD, 2278 },
            { "C&V", &O_::HistLabelCV, 2280 } } };
    static const KindRow pred { "QELPredSession", "Show &Graph Title", "Data deta&ils", "Show Graph &Labels",
        { { "S&D", &O_::HistLabelSD, 2278 }, { "C&V", &O_::HistLabelCV, 2280 } } };
    static const KindRow bv { "QELBVSession", "Show Graph Title", "Data deta&ils", "Show &Graph Labels",
        { { "Bio&logical", &O_::HistLabelBV, 2282 }, { "&Error", &O_::HistLabelCV, 2283 } } };
    return k == Kind::Hist ? hist : k == Kind::Pred ? pred : bv;
}

// The shading list of type 1 and of type 9 starts with the solid item.
bool FourShadings(Kind k, int t)
{
    return (k == Kind::Hist && t == 1) || (k == Kind::BV && t == 9);
}

// Error plots without a data table, biological plots without one.
bool TableHidden(Kind k, int t)
{
    if (k == Kind::Pred)
        return t == 2 || t == 4 || t == 8;
    return k == Kind::BV && (t == 9 || t == 10 || t == 12);
}

// Paints one entry of the shading list in the colours of the working template, so the list shows
// what the graph would use.
void PaintShading(QPainter& p, const QRect& r, int item)
{
    static const std::array<unsigned char, 4> rising { 0xEE, 0xDD, 0xBB, 0x77 },
        falling { 0x77, 0xBB, 0xDD, 0xEE }, cross { 0xEE, 0x55, 0xBB, 0x55 };
    const TGraphTemplate& t = WorkingTemplate;
    const QColor ink = qel::ToQColor(t.Mono ? t.GraphColor : t.HistDataColor);
    const QColor paper = qel::ToQColor(t.BGColor);
    const int code = qel::HistDesignCodeRef();
    // For codes 100 and 900 the list begins with the solid fill, so item 0 is pattern 0. Elsewhere
    // the list starts at pattern 1, and item 0 shows the rising lines.
    const int pattern = code == 100 || code == 900 ? item : item + 1; // 0 solid, 1 rising, 2 falling, 3 cross
    // A brush pattern is aligned to the origin of the surface it is painted on. Painting into a
    // separate image gives each entry the same alignment wherever it sits in the list.
    QImage bitmap(r.size(), QImage::Format_RGB32);
    bitmap.fill(paper);
    {
        QPainter b(&bitmap);
        if (pattern == 0)
            b.fillRect(bitmap.rect(), ink);
        else
            b.fillRect(bitmap.rect(),
                qel::RowPatternBrush(pattern == 1 ? rising
                        : pattern == 2            ? falling
                                                  : cross,
                    ink, paper));
    }
    p.drawImage(r.topLeft(), bitmap);
}

QGroupBox* BlueGroup(const QString& caption, QWidget* parent)
{
    auto* g = new QGroupBox(caption, parent);
    g->setStyleSheet(QStringLiteral("QGroupBox { color: blue; font-weight: bold; }"));
    return g;
}

const QString& RestoreText(int status)
{
    // Static storage again because a reference is returned. Status 1 means that nothing is stored,
    // 2 that the scheme is corrupted, and other values share the text about invalid entries.
    static const QString texts[3] = { QStringLiteral("Could not find a stored User default scheme."),
        QStringLiteral("The stored User default scheme is corrupted.  A new User default scheme will "
                       "have to be devised and saved."),
        QStringLiteral("At least one value in the stored User default scheme is invalid.  A new User "
                       "default scheme will have to be devised and saved.") };
    return texts[status == 1 ? 0 : status == 2 ? 1 : 2];
}

} // namespace

// Creates and connects the controls for one kind of dialog but leaves their values to Fill.
// Several choices, such as the length of the shading list, depend on the plot type at this moment,
// so the design must stay the same while the dialog exists.
TQELSessionOptions::TQELSessionOptions(TQELHistPlot* Owner, Kind Which)
    : QDialog(Owner)
    , K(Which)
    , FWindow(Owner)
{
    const KindRow& row = RowOf(K);
    const int t = Type();
    setObjectName(QString::fromLatin1(row.Name));
    setWindowTitle(QStringLiteral(" Session Options"));
    QVBoxLayout* outer = nullptr;
    QWidget* content = nullptr;
    SessionScrollBox = qel::MakeHistScrollBox(this, outer, content);
    auto* column = new QVBoxLayout(content);

    SessionTypeLabel = new QLabel(content);
    SessionTypeLabel->setWordWrap(true);
    SessionTypeLabel->setStyleSheet(
        QStringLiteral("color: blue; font-weight: bold; text-decoration: underline"));
    column->addWidget(SessionTypeLabel);

    // Scales the row height with the screen: 18 pixels at 96 dots per inch, 27 at 144. Without a
    // primary screen 96 is assumed.
    const int itemHeight
        = 18 * int(qApp->primaryScreen() ? qApp->primaryScreen()->logicalDotsPerInch() : 96) / 96;
    auto* shading = new qel::PatternComboBox(content, PaintShading, itemHeight);
    ShadingComboBox = shading;
    ShadingComboBox->setMinimumWidth(80);
    // This count must agree with ShadingItem and ShadingOf, which translate between list entries
    // and stored numbers by the same FourShadings test.
    const int shadings = FourShadings(K, t) ? 4 : 2;
    for (int i = 1; i <= shadings; ++i)
        ShadingComboBox->addItem(QString::number(i));
    if (K == Kind::Hist) {
        DataGroupBox = BlueGroup(QStringLiteral(" Data St&yle "), content);
        auto* dg = new QGridLayout(DataGroupBox);
        TouchRadioButton = new QRadioButton(QStringLiteral("Touching Columns"), DataGroupBox);
        SepRadioButton = new QRadioButton(QStringLiteral("Separate Columns"), DataGroupBox);
        ShadingLabel = new QLabel(QStringLiteral("Shading:"), DataGroupBox);
        ShadingComboBox->setParent(DataGroupBox);
        dg->addWidget(TouchRadioButton, 0, 0, 1, 2);
        dg->addWidget(SepRadioButton, 1, 0, 1, 2);
        dg->addWidget(ShadingLabel, 2, 0);
        dg->addWidget(ShadingComboBox, 2, 1);
        column->addWidget(DataGroupBox);
    } else {
        auto* line = new QHBoxLayout;
        ShadingLabel = new QLabel(QStringLiteral("Data Shadi&ng:"), content);
        ShadingLabel->setBuddy(ShadingComboBox);
        line->addWidget(ShadingLabel);
        line->addWidget(ShadingComboBox);
        line->addStretch();
        column->addLayout(line);
    }

    TitleGroupBox = BlueGroup(QStringLiteral(" Graph &Title "), content);
    auto* tg = new QVBoxLayout(TitleGroupBox);
    TitleEditComboBox = new QComboBox(TitleGroupBox);
    TitleEditComboBox->setEditable(true);
    // Enter in an editable combo box would otherwise append the text as a new entry, while the
    // code counts on six titles per type.
    TitleEditComboBox->setInsertPolicy(QComboBox::NoInsert);
    TitleEditComboBox->lineEdit()->setMaxLength(60);
    TitleEditComboBox->setMinimumWidth(220);
    TitleCheckBox = new QCheckBox(QString::fromLatin1(row.TitleCheck), TitleGroupBox);
    tg->addWidget(TitleEditComboBox);
    tg->addWidget(TitleCheckBox);
    column->addWidget(TitleGroupBox);

    BuildLabelGroup(content);
    column->addWidget(LabelGroupBox);
    BuildTable(content);
    // Biological plots have a group of table options, prediction plots a single check box and
    // histograms neither. Code further on tests these pointers for that reason.
    if (TableGroupBox)
        column->addWidget(TableGroupBox);
    else if (DataTableCheckBox)
        column->addWidget(DataTableCheckBox);

    RestoreGroupBox = BlueGroup(QStringLiteral(" Restore "), content);
    auto* rg = new QGridLayout(RestoreGroupBox);
    UserRestoreButton = new QRadioButton(QStringLiteral("&User default"), RestoreGroupBox);
    ProgramRestoreButton = new QRadioButton(QStringLiteral("&Program default"), RestoreGroupBox);
    UserRestoreButton->setChecked(true);
    RestoreButton = new QPushButton(QStringLiteral("&Restore"), RestoreGroupBox);
    // Otherwise Enter could trigger this button, as push buttons in a dialog are automatic
    // defaults.
    RestoreButton->setAutoDefault(false);
    rg->addWidget(UserRestoreButton, 0, 0);
    rg->addWidget(ProgramRestoreButton, 1, 0);
    rg->addWidget(RestoreButton, 0, 1, 2, 1);
    column->addWidget(RestoreGroupBox);
    column->addStretch();

    SaveCheckBox = new QCheckBox(QStringLiteral("&Save settings as the new defaults"), this);
    SaveCheckBox->setStyleSheet(QStringLiteral("color: blue; font-weight: bold"));
    // Placed in the outer layout and not in the scrolled column, so it stays in view while the
    // options scroll.
    outer->addWidget(SaveCheckBox);
    const qel::HistButtonRow buttons = qel::MakeHistButtonPanel(this, 2240, 20, 20);
    ApplyButton = buttons.Apply;
    OKButton = buttons.OK;
    CancelButton = buttons.Cancel;
    HelpButton = buttons.Help;
    qel::InstallContextHelp(this, 2240);
    qel::InstallHistDialogRules(this);
    if (TouchRadioButton) {
        qel::SetHelpContext(TouchRadioButton, 2250);
        qel::SetHelpContext(SepRadioButton, 2252);
    }
    qel::SetHelpContext(ShadingComboBox, 2254);
    qel::SetHelpContext(TitleEditComboBox, 2256);
    qel::SetHelpContext(TitleCheckBox, 2258);
    for (int i = 1; i <= 4; ++i)
        qel::SetHelpContext(StyleRadios[std::size_t(i)], 2258 + 2 * i);
    qel::SetHelpContext(LabelCheckBox, 2284);
    qel::SetHelpContext(UserRestoreButton, 2294);
    qel::SetHelpContext(ProgramRestoreButton, 2296);
    qel::SetHelpContext(RestoreButton, 2298);
    qel::SetHelpContext(ApplyButton, 2300);
    qel::SetHelpContext(SaveCheckBox, 2302);

    // The clicked signal comes from the user alone, but a changed combo index is also reported
    // when Load sets it. ApplyRule therefore checks Tag itself.
    const auto rule = [this] { ApplyRule(); };
    if (TouchRadioButton)
        for (QRadioButton* r : { TouchRadioButton, SepRadioButton })
            connect(r, &QRadioButton::clicked, this, rule);
    connect(ShadingComboBox, &QComboBox::currentIndexChanged, this, rule);
    connect(TitleEditComboBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Clearing the list reports index -1. TitleIndex keeps the last real entry, because
        // TitleEditComboBoxExit needs to know which title the typed text belongs to.
        if (i >= 0)
            TitleIndex = i;
        ApplyRule();
    });
    connect(TitleEditComboBox->lineEdit(), &QLineEdit::textEdited, this, rule);
    connect(TitleEditComboBox->lineEdit(), &QLineEdit::editingFinished, this,
        [this] { TitleEditComboBoxExit(); });
    connect(TitleCheckBox, &QCheckBox::clicked, this, rule);
    for (int i = 1; i <= 4; ++i)
        connect(StyleRadios[std::size_t(i)], &QRadioButton::toggled, this, [this](bool on) {
            // A change of style toggles two buttons, one off and one on; reacting to the second
            // alone runs the handler once.
            if (on)
                StyleRadioClick();
        });
    for (std::size_t i = 0; i < Elements.size(); ++i)
        connect(Elements[i].Box, &QCheckBox::clicked, this, [this, i](bool on) {
            const int type = Type();
            // One text per curve: the element and its table row exclude each other.
            if (on && K == Kind::Pred && type == 6 && Elements[i].Of == &O_::HistLabelCV)
                DataTableCheckBox->setChecked(false);
            // For type 11 the biological value appears either as a label or in the table. Changing
            // the other box from code emits no clicked signal, so the two handlers cannot call
            // each other endlessly, but UpdatePlotTable has to be called by hand.
            if (on && K == Kind::BV && type == 11 && Elements[i].Of == &O_::HistLabelBV) {
                TableBoxes[0].Box->setChecked(false);
                UpdatePlotTable();
            }
            UpdatePlotLabel();
            ApplyRule();
        });
    connect(LabelCheckBox, &QCheckBox::clicked, this, rule);
    for (const Element& e : TableBoxes)
        if (e.Box)
            connect(e.Box, &QCheckBox::clicked, this, [this, e](bool on) {
                // The reverse direction of the rule for type 11: choosing the table value takes
                // the label element away.
                if (on && Type() == 11 && e.Of == &O_::HistTableBV) {
                    Elements[0].Box->setChecked(false);
                    UpdatePlotLabel();
                }
                UpdatePlotTable();
                ApplyRule();
            });
    if (DataTableCheckBox)
        connect(DataTableCheckBox, &QCheckBox::clicked, this, [this](bool on) {
            // For prediction type 6 the table and the second element, the one bound to
            // HistLabelCV, exclude each other; the element's handler has the matching half.
            if (on && K == Kind::Pred && Type() == 6) {
                Elements[1].Box->setChecked(false);
                UpdatePlotLabel();
            }
            ApplyRule();
        });
    connect(RestoreButton, &QPushButton::clicked, this, [this] { RestoreButtonClick(); });
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
    new qel::DialogScroller(this, SessionScrollBox);
    TitleEditComboBox->lineEdit()->installEventFilter(this);
}

bool TQELSessionOptions::eventFilter(QObject* watched, QEvent* event)
{
    // Keys that HistEditKey deals with end here. It receives the Cancel button because the line
    // edit would otherwise see the key first.
    if (watched == TitleEditComboBox->lineEdit() && qel::HistEditKey(event, CancelButton))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Losing the focus makes a line edit emit editingFinished, which would run TitleEditComboBoxExit
// on a dialog whose members are already being torn down.
TQELSessionOptions::~TQELSessionOptions()
{
    // The focus leaves the children while they are destroyed: no handler may run then.
    disconnect(TitleEditComboBox->lineEdit(), nullptr, this, nullptr);
}

void TQELSessionOptions::BuildLabelGroup(QWidget* Content)
{
    const KindRow& row = RowOf(K);
    LabelGroupBox = BlueGroup(QStringLiteral(" Graph Labels "), Content);
    auto* lg = new QGridLayout(LabelGroupBox);
    const QString styles[4] = { QStringLiteral("&1, 2, 3, . . ."), QStringLiteral("A, &B, C, . . ."),
        QStringLiteral("a, b, &c, . . ."), QString::fromLatin1(row.Details) };
    // The radio buttons use indexes 1 to 4 so that the index equals the value of HistIDStyle; slot
    // 0 stays unused.
    for (int i = 1; i <= 4; ++i) {
        StyleRadios[std::size_t(i)] = new QRadioButton(styles[i - 1], LabelGroupBox);
        lg->addWidget(StyleRadios[std::size_t(i)], i - 1, 0, 1, 2);
    }
    for (std::size_t i = 0; i < row.Elements.size(); ++i) {
        auto* b = new QCheckBox(QString::fromLatin1(row.Elements[i].Caption), LabelGroupBox);
        b->setStyleSheet(QStringLiteral("margin-left: 16px"));
        qel::SetHelpContext(b, row.Elements[i].Help);
        Elements.push_back({ b, row.Elements[i].Of });
        // Elements fill two columns from row 4 on: the seventh, with i = 6, lands in row 7, column
        // 0. The check box for showing labels in row 9 is therefore always below them.
        lg->addWidget(b, 4 + int(i) / 2, int(i) % 2);
    }
    LabelCheckBox = new QCheckBox(QString::fromLatin1(row.ShowLabels), LabelGroupBox);
    lg->addWidget(LabelCheckBox, 9, 0, 1, 2);
}

void TQELSessionOptions::BuildTable(QWidget* Content)
{
    if (K == Kind::Hist)
        return;
    // Types without a table still get the controls, disabled and hidden, because Load,
    // GraphChanged and UpdateSettings use them without asking for the type.
    const bool hidden = TableHidden(K, Type());
    if (K == Kind::Pred) {
        DataTableCheckBox = new QCheckBox(QStringLiteral("Sho&w Data Table"), Content);
        DataTableCheckBox->setStyleSheet(QStringLiteral("margin-left: 10px"));
        qel::SetHelpContext(DataTableCheckBox, 2292);
        DataTableCheckBox->setEnabled(!hidden);
        DataTableCheckBox->setVisible(!hidden);
        return;
    }
    TableGroupBox = BlueGroup(QStringLiteral(" Graph Data Table "), Content);
    auto* g = new QVBoxLayout(TableGroupBox);
    const char* captions[3]
        = { "Biological &Variation Value", "&Measurement Error Values", "Measurement &Description" };
    const Flag flags[3] = { &O_::HistTableBV, &O_::HistTableCV, &O_::HistTableDesc };
    for (std::size_t i = 0; i < 3; ++i) {
        // The order of flags follows that of captions, and Fill relies on it when it disables
        // boxes 1 and 2 by position.
        TableBoxes[i] = { new QCheckBox(QString::fromLatin1(captions[i]), TableGroupBox), flags[i] };
        qel::SetHelpContext(TableBoxes[i].Box, 2286 + 2 * int(i));
        g->addWidget(TableBoxes[i].Box);
    }
    DataTableCheckBox = new QCheckBox(QStringLiteral("Sho&w Data Table"), TableGroupBox);
    qel::SetHelpContext(DataTableCheckBox, 2292);
    g->addWidget(DataTableCheckBox);
    TableGroupBox->setEnabled(!hidden);
    TableGroupBox->setVisible(!hidden);
}

int TQELSessionOptions::ShadingItem(int Shading) const
{
    // Translates a stored shading into a list position. The short list omits the solid fill, so
    // shading 1 is item 0 there; in the long list both numbers agree.
    return FourShadings(K, Type()) ? Shading : Shading - 1;
}

int TQELSessionOptions::ShadingOf(int Item) const
{
    // The inverse of ShadingItem: item 1 of the short list is stored as shading 2. GraphChanged
    // and UpdateSettings must both go through it, or an untouched dialog would count as changed.
    return FourShadings(K, Type()) ? Item : Item + 1;
}

// Single elements can be chosen only under the fourth style, which shows data details. For
// biological plots the design decides further which of the two elements exists.
bool TQELSessionOptions::ElementAllowed(std::size_t i) const
{
    if (!StyleRadios[4]->isChecked())
        return false;
    if (K != Kind::BV)
        return true;
    const int t = Type();
    if (Elements[i].Of == &O_::HistLabelBV)
        return qel::HistDesignCodeRef() < 1300;
    return t != 9 && t != 13 && t != 14;
}

QString TQELSessionOptions::DefaultFirstTitle() const
{
    const int t = Type();
    if (K == Kind::Pred)
        return t == 2 || t == 6 ? QStringLiteral("User Defined Measurement Error")
            : t == 3 || t == 7  ? QStringLiteral("Actual Measurement Error")
                                : QStringLiteral("Mixed User/Actual Measurement Error");
    // Takes the program's own title from a fresh set of defaults, leaving the live options
    // untouched. Type 3 reads entry 12, the first of its six, and value() gives an empty string if
    // the list is shorter.
    QStringList defaults;
    qel::HistTypeOptionArrays scratch;
    SetHistErrorDesignDefaults(t, defaults, scratch);
    return defaults.value(6 * (t - 1));
}

// Copies one set of options and titles into the controls, either the live set or one being
// restored. Callers set Tag to 0 first, because many of these assignments emit signals. Style and
// elements come before the check box for showing labels, since they decide whether that box is
// enabled at all.
void TQELSessionOptions::Load(const QStringList& Titles, const qel::HistTypeOptionArrays& O)
{
    const int t = Type();
    const std::size_t k = std::size_t(t);
    if (TouchRadioButton)
        (O.HistColumnStyle[k] == 1 ? TouchRadioButton : SepRadioButton)->setChecked(true);
    // The clamp covers stored numbers the list does not offer: shading 0 in the short list would
    // give item -1 and is shown as item 0.
    ShadingComboBox->setCurrentIndex(
        std::clamp(ShadingItem(O.HistShading[k]), 0, ShadingComboBox->count() - 1));
    TitleEditComboBox->clear();
    for (int i = 0; i < 6; ++i)
        TitleEditComboBox->addItem(Titles.value(6 * (t - 1) + i));
    TitleIndex = std::clamp(O.HistTitleIndex[k], 0, 5);
    TitleEditComboBox->setCurrentIndex(TitleIndex);
    TitleEditComboBox->lineEdit()->setMaxLength(60);
    TitleCheckBox->setChecked(O.HistShowTitle[k]);
    // Stored styles outside 1 to 3 are treated as data details. Code 100 and the prediction types
    // up to 4 are shown with that style whatever is stored.
    int style = O.HistIDStyle[k] >= 1 && O.HistIDStyle[k] <= 3 ? O.HistIDStyle[k] : 4;
    if ((K == Kind::Hist && qel::HistDesignCodeRef() == 100) || (K == Kind::Pred && t <= 4))
        style = 4;
    StyleRadios[std::size_t(style)]->setChecked(true);
    for (const Element& e : Elements)
        e.Box->setChecked((O.*e.Of)[k]);
    for (const Element& e : TableBoxes)
        if (e.Box)
            e.Box->setChecked((O.*e.Of)[k]);
    if (K == Kind::Pred)
        DataTableCheckBox->setChecked(O.HistShowTable[k]);
    // Called directly because a radio button that was already checked emits no toggled signal, and
    // the elements would then keep their old enabled state.
    StyleRadioClick();
    if (LabelCheckBox->isEnabled())
        LabelCheckBox->setChecked(O.HistShowLabels[k]);
    if (K == Kind::BV) {
        // The rows are evaluated first; the table's own box takes the stored value only if at
        // least one row allows it.
        UpdatePlotTable();
        if (DataTableCheckBox->isEnabled())
            DataTableCheckBox->setChecked(O.HistShowTable[k]);
    }
}

void TQELSessionOptions::Fill()
{
    // Stays 0 until SessionDialog has placed the dialog and set the focus, so nothing during the
    // setup can enable Apply.
    Tag = 0;
    const int t = Type();
    if (FWindow)
        SessionTypeLabel->setText(qel::HistTypeCaption(t) + QStringLiteral(":"));
    Load(qel::HistTitlesRef(), qel::HistOptionsRef());
    // Designs for which the style is not open to choice lock all four radio buttons; the elements
    // remain under the control of ElementAllowed.
    const bool fixedStyle = (K == Kind::Hist && qel::HistDesignCodeRef() == 100)
        || (K == Kind::Pred && t <= 4) || (K == Kind::BV && t <= 12);
    for (int i = 1; i <= 4; ++i)
        StyleRadios[std::size_t(i)]->setEnabled(!fixedStyle);
    if (K == Kind::BV) {
        if (t == 13 || t == 14)
            StyleRadios[4]->setEnabled(false);
        // Rows that do not exist for a type are disabled one by one, while a type without any
        // table loses the whole set below.
        const bool noCV = t == 11 || t == 13 || t == 15 || t == 16;
        const bool noDesc = t == 13 || t == 14 || t == 16;
        TableBoxes[1].Box->setEnabled(!noCV);
        TableBoxes[2].Box->setEnabled(!noDesc);
        if (TableHidden(K, t)) {
            for (const Element& e : TableBoxes)
                e.Box->setEnabled(false);
            DataTableCheckBox->setEnabled(false);
        }
    }
    // Freshly loaded controls match the live options, so there is nothing to apply.
    ApplyButton->setEnabled(false);
}

// Moves the focus to the part of the dialog named by a menu code and scrolls it into view. Unknown
// codes and 0 stay with the first control, the column style for histograms and the shading list
// otherwise.
void TQELSessionOptions::FocusCode(int Code)
{
    QWidget* target = ShadingComboBox;
    if (TouchRadioButton)
        target = TouchRadioButton->isChecked() ? TouchRadioButton : SepRadioButton;
    QWidget* group = nullptr;
    int scrollTo = -1;
    const int t = Type();
    switch (Code) {
    case 1:
    case 2:
        target = Code == 1 ? static_cast<QWidget*>(TitleEditComboBox) : TitleCheckBox;
        group = TitleGroupBox;
        break;
    case 3: {
        group = LabelGroupBox;
        // Cleared so that the searches below can tell whether a control has been found. Plots with
        // locked style buttons go straight to their first element, which can still take the focus.
        target = nullptr;
        if (K == Kind::Hist && t == 1)
            target = Elements[0].Box;
        else if (K == Kind::Pred && t <= 4)
            target = Elements[0].Box;
        else if (K == Kind::BV && StyleRadios[4]->isChecked()) {
            // The first enabled control of the three wins, since a disabled widget cannot receive
            // the focus.
            for (QWidget* w : { static_cast<QWidget*>(StyleRadios[4]), static_cast<QWidget*>(Elements[0].Box),
                     static_cast<QWidget*>(Elements[1].Box) })
                if (!target && w->isEnabled())
                    target = w;
        }
        if (!target)
            for (int i = 1; i <= 4; ++i)
                if (StyleRadios[std::size_t(i)]->isChecked())
                    target = StyleRadios[std::size_t(i)];
        break;
    }
    case 4:
        target = LabelCheckBox;
        group = LabelGroupBox;
        break;
    case 5:
        if (!DataTableCheckBox)
            break;
        target = DataTableCheckBox;
        if (TableGroupBox)
            group = TableGroupBox;
        else
            scrollTo = DataTableCheckBox->y() - DataTableCheckBox->height();
        break;
    case 6:
        target = UserRestoreButton;
        group = RestoreGroupBox;
        break;
    default:
        break;
    }
    if (target)
        target->setFocus();
    if (group)
        scrollTo = group->y() - 10;
    // A group near the top can give a negative value, for instance 4 - 10 = -6. It still has to
    // scroll, to 0, whereas -1 without a group means that the view stays where it is.
    if (scrollTo >= 0 || group)
        SessionScrollBox->verticalScrollBar()->setValue(std::max(0, scrollTo));
}

void TQELSessionOptions::StyleRadioClick()
{
    // The order matters: elements first, then the check box that depends on them, then Apply,
    // which compares the final state.
    for (std::size_t i = 0; i < Elements.size(); ++i)
        Elements[i].Box->setEnabled(ElementAllowed(i));
    UpdatePlotLabel();
    ApplyRule();
}

// Labels can be shown if a numbered or lettered style is chosen, or if at least one element is
// checked under data details. Otherwise the box is cleared as well as disabled, so that no checked
// but meaningless state remains.
void TQELSessionOptions::UpdatePlotLabel()
{
    bool on = !StyleRadios[4]->isChecked();
    for (const Element& e : Elements)
        on = on || e.Box->isChecked();
    if (!on)
        LabelCheckBox->setChecked(false);
    LabelCheckBox->setEnabled(on);
}

void TQELSessionOptions::UpdatePlotTable()
{
    if (!TableGroupBox)
        return;
    // The same rule as for the labels: a table without a single row cannot be shown.
    bool on = false;
    for (const Element& e : TableBoxes)
        on = on || e.Box->isChecked();
    if (!on)
        DataTableCheckBox->setChecked(false);
    DataTableCheckBox->setEnabled(on && !TableHidden(K, Type()));
}

void TQELSessionOptions::ApplyRule()
{
    // While Tag is 0 the controls are only partly filled, and a comparison would report
    // differences that are not the user's.
    if (Tag != 0)
        ApplyButton->setEnabled(GraphChanged());
}

// Takes over the typed title when the line edit is left and when the dialog is accepted. A text
// that fails the check is reported and not stored, so the previous title of that entry returns to
// the field.
void TQELSessionOptions::TitleEditComboBoxExit()
{
    const QString text = TitleEditComboBox->currentText().trimmed();
    const QString message = qel::StoredTextMessage(text, QStringLiteral("The graph title"));
    if (!message.isEmpty())
        qel::ShowMessage(qel::MessageIcon::Information, message, QMessageBox::Ok, this);
    else
        TitleEditComboBox->setItemText(TitleIndex, text);
    for (int i = 0; i < 6; ++i) {
        // Empty titles are filled in for all six entries: the first gets the default of the plot
        // type, the third becomes "Title #3".
        QString e = TitleEditComboBox->itemText(i).trimmed();
        if (e.isEmpty())
            e = i == 0 ? DefaultFirstTitle() : QStringLiteral("Title #%1").arg(i + 1);
        TitleEditComboBox->setItemText(i, e);
    }
    // Tag is lowered so that setting the index does not run ApplyRule in between, and is then put
    // back to its earlier value, which may itself be 0.
    const int saved = Tag;
    Tag = 0;
    TitleEditComboBox->setCurrentIndex(TitleIndex);
    // Setting an unchanged index has no effect on the field, so its text is written explicitly.
    TitleEditComboBox->setEditText(TitleEditComboBox->itemText(TitleIndex));
    Tag = saved;
    ApplyButton->setEnabled(GraphChanged());
}

// Tells whether applying would alter the graph, not whether any control differs. A title, element
// or table row that is switched off both here and in the options does not count.
bool TQELSessionOptions::GraphChanged() const
{
    // After a failed redraw the options may already match the controls while the picture does not,
    // so Apply has to remain possible.
    if (RedrawFailed)
        return true;
    const int t = Type();
    const std::size_t k = std::size_t(t);
    const qel::HistTypeOptionArrays& O = qel::HistOptionsRef();
    if (TouchRadioButton && (O.HistColumnStyle[k] == 1) != TouchRadioButton->isChecked())
        return true;
    if (ShadingOf(ShadingComboBox->currentIndex()) != O.HistShading[k])
        return true;
    if (TitleCheckBox->isChecked() != O.HistShowTitle[k])
        return true;
    // The check boxes are known to agree at this point, so the stored flag also speaks for the
    // dialog.
    if (O.HistShowTitle[k]
        && TitleEditComboBox->currentText().trimmed()
            != qel::HistTitlesRef().value(6 * (t - 1) + O.HistTitleIndex[k]))
        return true;
    if (LabelCheckBox->isChecked() != O.HistShowLabels[k])
        return true;
    // The labels' part: true at a difference, otherwise on to the data table.
    const auto labelsDiffer = [&] {
        // Here too the comparison of the show flags came first; with labels off, style and
        // elements have no visible effect.
        if (!O.HistShowLabels[k])
            return false;
        for (int i = 1; i <= 3; ++i)
            if (StyleRadios[std::size_t(i)]->isChecked())
                return i != O.HistIDStyle[k];
        if (O.HistIDStyle[k] != 4)
            return true;
        for (const Element& e : Elements)
            if (e.Box->isChecked() != (O.*e.Of)[k])
                return true;
        return false;
    };
    if (labelsDiffer())
        return true;
    // Histograms have no table controls and are finished here. Prediction plots leave two tests
    // further on, as they have no rows to compare.
    if (!DataTableCheckBox)
        return false;
    if (DataTableCheckBox->isChecked() != O.HistShowTable[k])
        return true;
    if (!TableGroupBox || !O.HistShowTable[k])
        return false;
    for (const Element& e : TableBoxes)
        if (e.Box->isChecked() != (O.*e.Of)[k])
            return true;
    return false;
}

// Writes the controls into the shared options, titles and label state. The old values are needed
// to decide whether placed labels, the table position or pointers must be dropped, so each of
// those tests comes before the assignment that overwrites its value.
void TQELSessionOptions::UpdateSettings()
{
    const int t = Type();
    const std::size_t k = std::size_t(t);
    qel::HistTypeOptionArrays& O = qel::HistOptionsRef();
    QStringList& titles = qel::HistTitlesRef();
    qel::THistPlotUnit& U = qel::HistUnit();
    if (TouchRadioButton)
        O.HistColumnStyle[k] = TouchRadioButton->isChecked() ? 1 : 2;
    O.HistShading[k] = ShadingOf(ShadingComboBox->currentIndex());
    // Typing can leave the box without a current entry, and -1 must not be stored as an index.
    if (TitleEditComboBox->currentIndex() < 0)
        TitleEditComboBox->setCurrentIndex(TitleIndex);
    O.HistTitleIndex[k] = TitleEditComboBox->currentIndex();
    // The list may be shorter than this type needs: for type 5 it is extended to 30 entries before
    // 24 to 29 are written.
    while (titles.size() < 6 * t)
        titles.append(QString());
    for (int i = 0; i < 6; ++i)
        titles[6 * (t - 1) + i] = TitleEditComboBox->itemText(i);
    O.HistShowTitle[k] = TitleCheckBox->isChecked();
    int style = 4;
    for (int i = 1; i <= 3; ++i)
        if (StyleRadios[std::size_t(i)]->isChecked())
            style = i;
    // Where one label per mean becomes one per curve (or back) the placed labels lose their meaning.
    const bool perCurve
        = (K == Kind::Hist && t == 5) || (K == Kind::Pred && t >= 6) || (K == Kind::BV && t >= 15);
    // Only a change into or out of style 4 counts. From 2 to 4 the label positions are reset and
    // the pointers dropped; from 2 to 3 both stay.
    if (perCurve && (O.HistIDStyle[k] == 4) != (style == 4)) {
        if (FWindow)
            FWindow->ResetLabelPos();
        U.NumPointers = 0;
    }
    O.HistIDStyle[k] = style;
    if (K == Kind::BV) {
        for (const Element& e : Elements)
            if ((O.*e.Of)[k] && !e.Box->isChecked()) {
                U.NumPointers = 0;
                break;
            }
    }
    for (const Element& e : Elements)
        (O.*e.Of)[k] = e.Box->isChecked();
    // Enabled within the dialog: the window disables its dialogs with itself once they close.
    O.HistShowLabels[k] = LabelCheckBox->isEnabledTo(this) && LabelCheckBox->isChecked();
    // Without labels the pointers are dropped too.
    if (!O.HistShowLabels[k])
        U.NumPointers = 0;
    if (K == Kind::Pred)
        O.HistShowTable[k] = DataTableCheckBox->isChecked();
    if (K == Kind::BV) {
        bool moved = false;
        // A change in any row resets the table's position, so the comparison precedes the loop
        // that stores the rows.
        for (const Element& e : TableBoxes)
            moved = moved || (O.*e.Of)[k] != e.Box->isChecked();
        if (moved && FWindow)
            FWindow->ResetTablePos();
        for (const Element& e : TableBoxes)
            (O.*e.Of)[k] = e.Box->isChecked();
        O.HistShowTable[k] = DataTableCheckBox->isEnabledTo(this) && DataTableCheckBox->isChecked();
    }
}

void TQELSessionOptions::UpdateHist()
{
    // The result is remembered because GraphChanged and SettleApply both need to know whether the
    // picture lags behind the options.
    RedrawFailed = !qel::RedrawHistFrom(
        this, [this] { UpdateSettings(); }, FWindow);
}

void TQELSessionOptions::ApplyButtonClick()
{
    if (GraphChanged())
        UpdateHist();
    qel::SettleApply(OKButton, ApplyButton, RedrawFailed);
}

// Compares the live options with another set, for the current type alone and as far as the graph
// shows them. RestoreButtonClick uses it against loaded defaults, SessionDialog against the copy
// taken when the dialog opened.
bool TQELSessionOptions::OptionsDiffer(const qel::HistTypeOptionArrays& S, const QStringList& Titles) const
{
    const int t = Type();
    const std::size_t k = std::size_t(t);
    const qel::HistTypeOptionArrays& O = qel::HistOptionsRef();
    if ((K == Kind::Hist && O.HistColumnStyle[k] != S.HistColumnStyle[k])
        || O.HistShading[k] != S.HistShading[k] || O.HistShowTitle[k] != S.HistShowTitle[k])
        return true;
    if (O.HistShowTitle[k]
        && (O.HistTitleIndex[k] != S.HistTitleIndex[k]
            || qel::HistTitlesRef().value(6 * (t - 1) + O.HistTitleIndex[k])
                != Titles.value(6 * (t - 1) + S.HistTitleIndex[k])))
        return true;
    if (O.HistShowLabels[k] != S.HistShowLabels[k])
        return true;
    if (O.HistShowLabels[k]) {
        if (O.HistIDStyle[k] != S.HistIDStyle[k])
            return true;
        if (O.HistIDStyle[k] == 4)
            for (const Element& e : Elements)
                if ((O.*e.Of)[k] != (S.*e.Of)[k])
                    return true;
    }
    if (K != Kind::Hist && O.HistShowTable[k] != S.HistShowTable[k])
        return true;
    if (K == Kind::BV && O.HistShowTable[k])
        for (const Element& e : TableBoxes)
            if ((O.*e.Of)[k] != (S.*e.Of)[k])
                return true;
    return false;
}

void TQELSessionOptions::RestoreButtonClick()
{
    const int t = Type();
    QStringList titles;
    // Sixteen types with six titles each make 96 entries, so the defaults of any type can be
    // written at their usual place.
    for (int i = 0; i < 96; ++i)
        titles.append(QString());
    // Starting from a copy of the live options keeps valid values in whatever the loading routines
    // leave alone.
    qel::HistTypeOptionArrays scratch = qel::HistOptionsRef();
    if (ProgramRestoreButton->isChecked()) {
        SetHistErrorDesignDefaults(t, titles, scratch);
    } else {
        int status = 0;
        if (!ReadHistErrorDesignDefaults(ProgramFolder, t, titles, scratch, status)) {
            // A scheme that was never saved is a normal situation and is reported as information;
            // the other outcomes are errors. In both cases the dialog and the graph stay
            // unchanged.
            const bool information = status == 1;
            qel::ShowMessage(information ? qel::MessageIcon::Information : qel::MessageIcon::Error,
                RestoreText(status), QMessageBox::Ok, this,
                information ? qel::CurrentDataWindowHost().BeepOnInformation()
                            : qel::CurrentDataWindowHost().BeepOnError());
            return;
        }
    }
    // Determined while the live options still hold the old values, as UpdateHist will overwrite
    // them.
    const bool differs = OptionsDiffer(scratch, titles);
    // Its destructor turns Tag back on and settles the buttons on each way out from here,
    // including an exception during the redraw. Without that the dialog would stop reacting to
    // changes.
    struct Live {
        TQELSessionOptions* d;
        ~Live()
        {
            d->Tag = qel::HistDesignCodeRef();
            qel::SettleApply(d->OKButton, d->ApplyButton, d->RedrawFailed);
        }
    } live { this };
    Tag = 0;
    Load(titles, scratch);
    if (differs)
        UpdateHist();
}

void TQELSessionOptions::done(int r)
{
    // The dialog can be accepted while the title is still being edited, so the text is checked and
    // taken over here once more. On Cancel it is dropped without a message.
    if (r == QDialog::Accepted)
        TitleEditComboBoxExit();
    QDialog::done(r);
}

// --- the window's openers ---

void TQELHistPlot::SessionButtonClick()
{
    qel::GuardRedraw(this, [this] {
        // The button can be pressed while a pointer is being drawn, so that state ends before the
        // dialog opens. The menu route has done this in HPopupMenuPopup.
        ResetPointerStatus();
        const int code = qel::HistDesignCodeRef();
        if (qel::IsHistogramCode(code)) {
            HistSessionFocus = 0;
            HistSessionDialog();
        } else if (code >= 900) {
            BVSessionFocus = 0;
            BVSessionDialog();
        } else {
            PredSessionFocus = 0;
            PredSessionDialog();
        }
    });
}

// Opens the dialog that fits the design with the focus on the part a menu entry names. It has no
// guard of its own; the menu action supplies it.
void TQELHistPlot::SessionDialogFocus(int Code)
{
    const int code = qel::HistDesignCodeRef();
    if (qel::IsHistogramCode(code)) {
        HistSessionFocus = Code;
        HistSessionDialog();
    } else if (code >= 900) {
        BVSessionFocus = Code;
        BVSessionDialog();
    } else {
        PredSessionFocus = Code;
        PredSessionDialog();
    }
}

void TQELHistPlot::HistSessionDialog()
{
    SessionDialog(int(TQELSessionOptions::Kind::Hist));
}

void TQELHistPlot::PredSessionDialog()
{
    SessionDialog(int(TQELSessionOptions::Kind::Pred));
}

void TQELHistPlot::BVSessionDialog()
{
    SessionDialog(int(TQELSessionOptions::Kind::BV));
}

// Runs one session dialog from creation to deletion. While it is open the options are changed in
// place by Apply and Restore, so the state to return to is copied beforehand and written back
// unless the user accepts.
void TQELHistPlot::SessionDialog(int Which)
{
    const auto kind = TQELSessionOptions::Kind(Which);
    SessionButton->setFocus();
    setEnabled(false);
    const int t = std::clamp(qel::HistPlotType(qel::HistDesignCodeRef()), 1, 16);
    qel::THistPlotUnit& U = qel::HistUnit();
    // These are copies and not references; a reference would change along with the live state and
    // leave nothing to restore.
    const QStringList titles = qel::HistTitlesRef();
    const qel::HistTypeOptionArrays options = qel::HistOptionsRef();
    const qel::HistLabelState labels = U.L;
    const int pointers = U.NumPointers;
    const auto pointerRecords = U.Pointers;
    // Runs on each way out, exceptions included: deletes the dialog, clears the shared pointers
    // and enables the window again. It holds a reference to the pointer because the dialog is
    // created after this object.
    struct Ending {
        TQELHistPlot* w;
        TQELSessionOptions*& d;
        ~Ending()
        {
            delete d;
            QELHistSession = nullptr;
            QELPredSession = nullptr;
            QELBVSession = nullptr;
            w->setEnabled(true);
        }
    };
    TQELSessionOptions* d = nullptr;
    const Ending ending { this, d };
    int focus = 0;
    if (kind == TQELSessionOptions::Kind::Hist) {
        d = QELHistSession = new TQELHistSession(this);
        focus = HistSessionFocus;
    } else if (kind == TQELSessionOptions::Kind::Pred) {
        d = QELPredSession = new TQELPredSession(this);
        focus = PredSessionFocus;
    } else {
        d = QELBVSession = new TQELBVSession(this);
        focus = BVSessionFocus;
    }
    // The order is needed: Fill decides what is enabled, placing the dialog fixes the layout, and
    // FocusCode needs both to choose and scroll. A nonzero Tag comes last and makes the controls
    // live.
    d->Fill();
    PlaceScrollingDialog(d, d->SessionScrollBox, 400);
    d->FocusCode(focus);
    d->Tag = qel::HistDesignCodeRef();
    const int r = qel::ExecHistDialog(*this, d);
    if (r == QDialog::Accepted) {
        // GraphChanged is evaluated before the settings are written; afterwards it would find no
        // difference.
        qel::AcceptHistDialog(*this, d->GraphChanged(), [d] { d->UpdateSettings(); });
        // Saving comes after the settings have been accepted, because the live titles and options
        // are what is written.
        if (d->SaveCheckBox->isChecked()
            && !WriteHistErrorDesignDefaults(ProgramFolder, t, qel::HistTitlesRef(), qel::HistOptionsRef())) {
            // The window was disabled for the dialog and is enabled while it owns the message box.
            // Ending enables it for good on return.
            setEnabled(true);
            qel::ShowMessage(qel::MessageIcon::Error,
                QStringLiteral("Error writing user preferences to disk.  Disk full?"), QMessageBox::Ok, this,
                qel::CurrentDataWindowHost().BeepOnError());
            setEnabled(false);
        }
        return;
    }
    // Compared before the copies are written back, and it decides on the redraw alone. After an
    // Apply followed by Cancel the picture shows settings that no longer hold; without an Apply or
    // Restore nothing needs drawing.
    const bool changed = d->OptionsDiffer(options, titles)
        || (qel::HistOptionsRef().HistShowLabels[std::size_t(t)]
            && (U.L.NumLabels != labels.NumLabels || U.L.LabelPosX != labels.LabelPosX
                || U.L.LabelPosY != labels.LabelPosY))
        || U.NumPointers != pointers;
    // Written back in any case, including label places and pointer records, which UpdateSettings
    // may have reset.
    qel::HistTitlesRef() = titles;
    qel::HistOptionsRef() = options;
    U.L = labels;
    U.NumPointers = pointers;
    U.Pointers = pointerRecords;
    qel::RedrawHistIf(*this, changed);
}
