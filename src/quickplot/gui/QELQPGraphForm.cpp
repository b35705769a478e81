/*
 * Runs the modal dialog that edits how one quick plot graph is drawn, with extra reference
 * controls for graph type 3. GraphDialog snapshots QPWork, builds the dialog, has Fill load the
 * controls, and sets Tag to 1 so that later edits count as the user's. Edits then reach
 * ApplyUpdate, which asks GraphChanged whether the controls would alter the plot as last drawn and
 * enables Apply accordingly. Apply and OK first validate the fields; UpdateSettings then copies
 * them into the shared QPWork, and Apply redraws at once. Because Apply has already written to
 * QPWork, Cancel restores the snapshot.
 */
#include "quickplot/gui/QELQPGraphForm.h"

#include "grid/gui/QELNumEdit.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "grid/gui/QELSpinEdit.h"
#include "graphdialogs/gui/OnlyValueEdits.h"
#include "numeric/NumberFormat.h"
#include "numeric/VarFunModels.h"
#include "numeric/gui/FontsGui.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramState.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/ContextHelp.h"
#include "quickplot/QuickPlotGroup.h"
#include "quickplot/gui/QELQVFPlotForm.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QPointer>

#include <cmath>

// The dialog on show, or null. As a QPointer it also empties itself when the dialog is deleted by
// another route.
QPointer<TQELQPGraph> QELQPGraph;
// Set by UpdateSettings when the replication count goes down, and read straight after the redraw
// in ApplyButtonClick to decide whether controls must be disabled.
bool QPReplLowered = false;

namespace {

// The comma expression registers the reset while statics are initialised and leaves the constant
// true. The reset only forgets the dialog pointer; it does not delete the dialog.
[[maybe_unused]] const bool GraphResetRegistered = (qel::RegisterStateReset([] {
    QELQPGraph = nullptr;
    QPReplLowered = false;
}),
    true);

// GraphChanged and UpdateSettings pass the same widths as the edits' maximum lengths (8 for X, 16
// for Y, 7 for the line position), so a stored number can be compared with what its field can
// hold.
QString Fit(int n, double x)
{
    return FitNumberToWidth(n, x);
}

// Text that cannot be read gives 0, the same as a typed 0. Callers that must tell the two apart
// test Partial or EmptyOrSeparator first.
double NumberOf(const QString& text)
{
    double v = 0;
    return qel::ReadValueText(text.trimmed(), v) ? v : 0;
}

// True for text that is only the start of a number: with a point as the separator these are an
// empty field, ".", "-" and "-.". Each would read as 0 through NumberOf.
bool Partial(const QString& text)
{
    const QString t = text.trimmed();
    const QString sep = QString(qel::DecimalSeparator());
    return t.isEmpty() || t == sep || t == QLatin1String("-") || t == QLatin1String("-") + sep;
}

// Like Partial but without the minus forms; it serves the reference line position, whose minimum
// is 0.
bool EmptyOrSeparator(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() || t == QString(qel::DecimalSeparator());
}

// The band style items: the 8 x 8 hatch of each style in the band's colour on the background.
QBrush HatchBrush(int style)
{
    // One row of eight bytes per style, one byte per line of the pattern. A set bit takes the
    // background colour and a clear bit the band colour, and the shift by 7 - x puts the highest
    // bit leftmost.
    static const unsigned char rows[2][8] = { { 0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD, 0xBB, 0x77 },
        { 0x77, 0xBB, 0xDD, 0xEE, 0x77, 0xBB, 0xDD, 0xEE } };
    const TGraphTemplate& t = WorkingTemplate;
    // The function's own colour is used only when the template is not monochrome and asks for
    // coloured bands; otherwise the band takes the graph colour.
    const QColor ink = qel::ToQColor(!t.Mono && t.CIColors ? qel::QPPaint().VFColor : t.GraphColor);
    const QColor paper = qel::ToQColor(t.BGColor);
    QImage pattern(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pattern.setPixelColor(x, y, (rows[style & 1][y] >> (7 - x)) & 1 ? paper : ink);
    // Masking with 1 above keeps the table index at 0 or 1 for whatever style is passed, so an
    // unexpected row number cannot read outside the table.
    return QBrush(pattern);
}

// Draws the combo box's list rows as hatches in place of their texts "1" and "2". The row number
// is the style number, so the order of the items must match the order of the patterns.
class BandStyleDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A disabled item is painted as plain background, so that no hatch suggests a choice while
        // the bands are off.
        if (option.state & QStyle::State_Enabled)
            p->fillRect(option.rect, HatchBrush(index.row()));
        else
            p->fillRect(option.rect, option.palette.base());
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // The height of 18 pixels is meant for 96 dots per inch and scales with the screen: at 144
        // it becomes 18 * 144 / 96 = 27.
        return QSize(60, 18 * qApp->primaryScreen()->logicalDotsPerInch() / 96);
    }
};

// Picks the variable that belongs to graph type T: 1 gives a, 2 gives b and any other value c. It
// returns a reference, so assigning to the result changes the setting itself.
bool& Flag(int T, bool& a, bool& b, bool& c)
{
    return T == 1 ? a : T == 2 ? b : c;
}
int& IntOf(int T, int& a, int& b, int& c)
{
    return T == 1 ? a : T == 2 ? b : c;
}

// The settings of one graph type under common names, so that the dialog's methods need no branch
// per type. The members refer into the TQPSettings given to RefsOf, which must outlive this
// object.
struct TypeRefs {
    bool &Data, &CI, &MinorX, &MinorY, &PlotTitle, &PlotLabel;
    int &DataSize, &CIStyle;
    QString& Label;
    double &LabelX, &LabelY;
};

TypeRefs RefsOf(qel::TQPSettings& S, int T)
{
    // The initialisers must follow the order of the members in TypeRefs. Many neighbours share a
    // type, so two swapped entries would still compile and quietly exchange two settings.
    return { Flag(T, S.QPVarData, S.QPSDData, S.QPCVData), Flag(T, S.QPVarCI, S.QPSDCI, S.QPCVCI),
        Flag(T, S.QPVarMinorX, S.QPSDMinorX, S.QPCVMinorX),
        Flag(T, S.QPVarMinorY, S.QPSDMinorY, S.QPCVMinorY),
        Flag(T, S.QPVarPlotTitle, S.QPSDPlotTitle, S.QPCVPlotTitle),
        Flag(T, S.QPVarPlotLabel, S.QPSDPlotLabel, S.QPCVPlotLabel),
        IntOf(T, S.QPVarDataSize, S.QPSDDataSize, S.QPCVDataSize),
        IntOf(T, S.QPVarCIStyle, S.QPSDCIStyle, S.QPCVCIStyle),
        T == 1       ? S.QPVarLabel
            : T == 2 ? S.QPSDLabel
                     : S.QPCVLabel,
        T == 1       ? S.QPVarLabelX
            : T == 2 ? S.QPSDLabelX
                     : S.QPCVLabelX,
        T == 1       ? S.QPVarLabelY
            : T == 2 ? S.QPSDLabelY
                     : S.QPCVLabelY };
}

bool ModelHasCI()
{
    return qel::CIAvailForModel(CurrentVF, CurrentVF.SelModel);
}

// Reads the state left by the latest drawing. GraphDialog calls it before the dialog opens and
// again after Cancel, so that the two drawings can be compared.
qel::TQPDrawnState DrawnNow()
{
    const qel::QuickPlotLayout& L = qel::QPGeometry().L;
    const qel::QuickPlotPaintState& p = qel::QPPaint();
    return { p.DataInRange, p.CurveInRange, p.CIAvailable, L.LabelX, L.LabelY, L.XEdge, L.XMax, L.YMax };
}

// Returns the widget it has placed, with its own type, so that creating, placing and storing a
// control fit in one statement.
template <class W> W* Place(W* w, int x, int y, int width, int height)
{
    w->setGeometry(x, y, width, height);
    return w;
}

} // namespace

TQELQPGraph::TQELQPGraph(TQELQVFPlot* Owner, int Type)
    : QDialog(Owner)
    , T(Type)
    , FWindow(Owner)
{
    setWindowTitle(QStringLiteral(" Quick Plot Graph Options"));
    // Created without a parent; setWidget below hands it to the scroll area, which then owns it
    // together with the controls inside.
    QWidget* content = new QWidget;
    ElementsBox = Place(new QGroupBox(QStringLiteral(" Graph Elements "), content), 10, 8, 400, 218);
    TitleCheckBox = Place(new QCheckBox(QStringLiteral("Sho&w Title"), ElementsBox), 12, 22, 180, 20);
    QLabel* labelLabel = Place(new QLabel(QStringLiteral("&Graph Label:"), ElementsBox), 12, 50, 100, 20);
    LabelEdit = Place(new QLineEdit(ElementsBox), 112, 48, 276, 24);
    LabelEdit->setMaxLength(25);
    labelLabel->setBuddy(LabelEdit);
    LabelCheckBox = Place(new QCheckBox(QStringLiteral("Show &Label at"), ElementsBox), 12, 82, 120, 20);
    XPosLabel = Place(new QLabel(QStringLiteral("&X:"), ElementsBox), 136, 82, 20, 20);
    XPosEdit = Place(new TQELRealSpinEdit(ElementsBox), 156, 80, 90, 24);
    XPosEdit->SetMaxLength(8);
    YPosLabel = Place(new QLabel(QStringLiteral("&Y:"), ElementsBox), 256, 82, 20, 20);
    YPosEdit = Place(new TQELRealSpinEdit(ElementsBox), 276, 80, 112, 24);
    YPosEdit->SetMaxLength(16);
    XPosLabel->setBuddy(XPosEdit);
    YPosLabel->setBuddy(YPosEdit);
    DataCheckBox = Place(new QCheckBox(QStringLiteral("&Data"), ElementsBox), 12, 116, 120, 20);
    SizeLabel = Place(new QLabel(QStringLiteral("Si&ze:"), ElementsBox), 156, 116, 40, 20);
    SizeSpinEdit = Place(new TQELSpinEdit(ElementsBox), 200, 114, 60, 24);
    SizeSpinEdit->SetMinValue(1);
    SizeSpinEdit->SetMaxValue(12);
    SizeSpinEdit->SetMaxLength(2);
    // Read-only keeps typing out of the field, so no half-entered size has to be handled. The
    // other two spin edits are set the same way.
    SizeSpinEdit->setReadOnly(true);
    SizeLabel->setBuddy(SizeSpinEdit);
    CICheckBox = Place(new QCheckBox(QStringLiteral("&95% Conf. Intervals"), ElementsBox), 12, 148, 150, 20);
    StyleLabel = Place(new QLabel(QStringLiteral("S&tyle:"), ElementsBox), 170, 148, 44, 20);
    StyleComboBox = Place(new QComboBox(ElementsBox), 216, 145, 80, 26);
    StyleComboBox->addItems({ QStringLiteral("1"), QStringLiteral("2") });
    // The delegate paints the rows of the open list; the icons set below show the same hatch in
    // the closed box. The icons are painted once here, whereas the delegate asks for the brush at
    // each paint.
    StyleComboBox->setItemDelegate(new BandStyleDelegate(StyleComboBox));
    StyleLabel->setBuddy(StyleComboBox);
    for (int i = 0; i < 2; ++i) {
        QPixmap pm(24, 14);
        QPainter painter(&pm);
        painter.fillRect(pm.rect(), HatchBrush(i));
        StyleComboBox->setItemIcon(i, QIcon(pm));
    }
    StyleComboBox->setIconSize(QSize(24, 14));
    TicksLabel = Place(new QLabel(QStringLiteral("Minor Tick Marks:"), ElementsBox), 12, 184, 130, 20);
    XTickCheckBox = Place(new QCheckBox(QStringLiteral("X-Ax&is"), ElementsBox), 150, 184, 90, 20);
    YTickCheckBox = Place(new QCheckBox(QStringLiteral("Y-Axi&s"), ElementsBox), 250, 184, 90, 20);

    // The CV controls are built for each graph type, so their pointers are valid everywhere; for
    // types 1 and 2 the box is merely hidden.
    CVBox = Place(new QGroupBox(QStringLiteral(" CV Plot "), content), 10, 234, 400, 214);
    RefLineCheckBox = Place(new QCheckBox(QStringLiteral("Horizontal Li&ne at"), CVBox), 12, 24, 150, 20);
    RefLineLabel = Place(new QLabel(QStringLiteral("&Position:"), CVBox), 170, 24, 70, 20);
    RefLineEdit = Place(new TQELRealSpinEdit(CVBox), 244, 22, 90, 24);
    RefLineEdit->SetMinValue(0);
    RefLineEdit->SetMaxValue(9999999);
    RefLineEdit->SetMaxLength(7);
    RefLineLabel->setBuddy(RefLineEdit);
    RefMarksCheckBox = Place(new QCheckBox(QStringLiteral("Reference Mar&ks at"), CVBox), 12, 58, 150, 20);
    RefMark1Label = Place(new QLabel(QStringLiteral("&1:"), CVBox), 170, 58, 20, 20);
    RefMark1Edit = Place(new TQELNumEdit(CVBox), 190, 56, 80, 24);
    RefMark2Label = Place(new QLabel(QStringLiteral("&2:"), CVBox), 280, 58, 20, 20);
    RefMark2Edit = Place(new TQELNumEdit(CVBox), 300, 56, 80, 24);
    RefSizeLabel = Place(new QLabel(QStringLiteral("Siz&e:"), CVBox), 170, 90, 40, 20);
    RefSizeSpinEdit = Place(new TQELSpinEdit(CVBox), 214, 88, 60, 24);
    RefSizeSpinEdit->SetMinValue(16);
    RefSizeSpinEdit->SetMaxValue(40);
    RefSizeSpinEdit->SetMaxLength(2);
    RefSizeSpinEdit->setReadOnly(true);
    RefMark1Label->setBuddy(RefMark1Edit);
    RefMark2Label->setBuddy(RefMark2Edit);
    RefSizeLabel->setBuddy(RefSizeSpinEdit);
    RangeLinesCheckBox = Place(new QCheckBox(QStringLiteral("Ve&rtical Lines at"), CVBox), 12, 124, 150, 20);
    Range1Label = Place(new QLabel(QStringLiteral("1:"), CVBox), 170, 124, 20, 20);
    Range1Edit = Place(new TQELNumEdit(CVBox), 190, 122, 80, 24);
    Range2Label = Place(new QLabel(QStringLiteral("2:"), CVBox), 280, 124, 20, 20);
    Range2Edit = Place(new TQELNumEdit(CVBox), 300, 122, 80, 24);
    for (TQELNumEdit* e : { RefMark1Edit, RefMark2Edit, Range1Edit, Range2Edit }) {
        e->SetMinValue(0);
        // The largest value has seven digits, which matches the maximum length of seven characters
        // set next.
        e->SetMaxValue(9999999);
        e->SetMaxLength(7);
    }
    ReplLabel
        = Place(new QLabel(QStringLiteral("Adj&ust INTRA-batch profile to reflect true replication:"), CVBox),
            12, 166, 316, 36);
    ReplLabel->setWordWrap(true);
    ReplSpinEdit = Place(new TQELSpinEdit(CVBox), 334, 170, 50, 24);
    ReplSpinEdit->SetMinValue(1);
    ReplSpinEdit->SetMaxValue(3);
    ReplSpinEdit->SetMaxLength(1);
    ReplSpinEdit->setReadOnly(true);
    ReplLabel->setBuddy(ReplSpinEdit);
    const bool cv = T == 3;
    CVBox->setVisible(cv);
    // The height ends 10 pixels below the last visible box: 234 + 214 + 10 = 458 with the CV box,
    // and 8 + 218 + 10 = 236 without it.
    content->setFixedSize(420, cv ? 458 : 236);

    GraphScrollBox = new QScrollArea(this);
    GraphScrollBox->setWidget(content);
    GraphScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GraphScrollBox->setFrameShape(QFrame::NoFrame);
    ApplyButton = new QPushButton(QStringLiteral("&Apply"), this);
    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    HelpButton = new QPushButton(QStringLiteral("&Help"), this);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one. Enter is left to the DialogEnterKeys object created below.
    for (QPushButton* b : { ApplyButton, OKButton, CancelButton, HelpButton })
        b->setAutoDefault(false);
    // Needs the scroll area with its content and all four buttons to exist, since it measures the
    // one and places the others.
    LayOut();
    if (!cv)
        for (QWidget* c : CVBox->findChildren<QWidget*>())
            c->setFocusPolicy(Qt::NoFocus);

    qel::SetHelpContext(TitleCheckBox, 502);
    qel::SetHelpContext(LabelEdit, 504);
    qel::SetHelpContext(LabelCheckBox, 506);
    qel::SetHelpContext(XPosEdit, 508);
    qel::SetHelpContext(YPosEdit, 510);
    qel::SetHelpContext(DataCheckBox, 512);
    qel::SetHelpContext(SizeSpinEdit, 514);
    qel::SetHelpContext(CICheckBox, 516);
    qel::SetHelpContext(StyleComboBox, 518);
    qel::SetHelpContext(XTickCheckBox, 520);
    qel::SetHelpContext(YTickCheckBox, 522);
    qel::SetHelpContext(RefLineCheckBox, 526);
    qel::SetHelpContext(RefLineEdit, 528);
    qel::SetHelpContext(RefMarksCheckBox, 530);
    qel::SetHelpContext(RefMark1Edit, 531);
    qel::SetHelpContext(RefMark2Edit, 531);
    qel::SetHelpContext(RefSizeSpinEdit, 532);
    qel::SetHelpContext(RangeLinesCheckBox, 533);
    qel::SetHelpContext(Range1Edit, 534);
    qel::SetHelpContext(Range2Edit, 534);
    qel::SetHelpContext(ReplSpinEdit, 536);
    qel::SetHelpContext(ApplyButton, 538);
    qel::SetHelpContext(OKButton, 3000);
    qel::SetHelpContext(CancelButton, 3002);
    qel::SetHelpContext(HelpButton, 3004);
    qel::InstallContextHelp(this, 500);
    QPReplLowered = false;
    // Connected before Fill runs, so filling the controls fires these handlers too. Tag, which
    // GraphDialog sets to 1 only after Fill, keeps them from touching the Apply button meanwhile.
    Connect();
    new qel::NumberEditKeys(CancelButton,
        { LabelEdit, XPosEdit, YPosEdit, StyleComboBox, RefLineEdit, RefMark1Edit, RefMark2Edit, Range1Edit,
            Range2Edit },
        { SizeSpinEdit, RefSizeSpinEdit, ReplSpinEdit });
    new qel::DialogEnterKeys(this);
    new qel::DialogScroller(this, GraphScrollBox,
        { .Page = qel::ScrollKeyRule::PageStep::ToEnds, .ConsumeEveryAlt = true, .OnlyWhenScrolling = true });
}

void TQELQPGraph::LayOut()
{
    // A dialog without a screen is laid out as if on one of 1024 x 768.
    const QRect s = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
    const int panel = 84;
    const qel::ScrollingDialogSize size
        = qel::ScrollingDialogRule({ .ContentHeight = GraphScrollBox->widget()->height(),
            .LowerHeight = panel,
            .ScreenHeight = s.height(),
            .ContentWidth = GraphScrollBox->widget()->width(),
            .ScrollBarWidth = GraphScrollBox->verticalScrollBar()->sizeHint().width() });
    GraphScrollBox->verticalScrollBar()->setValue(0);
    GraphScrollBox->setVerticalScrollBarPolicy(size.Scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int w = size.ClientWidth, h = size.Height;
    setFixedSize(w, h);
    GraphScrollBox->setGeometry(0, 0, w, h - panel);
    const int b = 90;
    // The three lower buttons leave four equal gaps. For a width of 430 each gap is (430 - 270) /
    // 4 = 40, which puts OK at 40, Cancel at 170 and Help at 300. Apply stands above Cancel.
    const int left = (w - 3 * b) / 4;
    OKButton->setGeometry(left, h - 40, b, 30);
    CancelButton->setGeometry(b + 2 * left, h - 40, b, 30);
    HelpButton->setGeometry(2 * b + 3 * left, h - 40, b, 30);
    ApplyButton->setGeometry(b + 2 * left, h - 78, b, 30);
}

TQELQPGraph::~TQELQPGraph() = default;

void TQELQPGraph::Connect()
{
    const auto update = [this] { ApplyUpdate(); };
    // The clicked signal comes from the user's action and not from setChecked. The textChanged and
    // currentIndexChanged signals below also follow changes made by code, which is why ApplyUpdate
    // tests Tag.
    for (QCheckBox* c : { TitleCheckBox, XTickCheckBox, YTickCheckBox })
        connect(c, &QCheckBox::clicked, this, update);
    connect(SizeSpinEdit, &QLineEdit::textChanged, this, update);
    connect(StyleComboBox, &QComboBox::currentIndexChanged, this, update);
    connect(RefLineEdit, &QLineEdit::textChanged, this, update);
    connect(RefSizeSpinEdit, &QLineEdit::textChanged, this, update);
    for (TQELNumEdit* e : { RefMark1Edit, RefMark2Edit, Range1Edit, Range2Edit })
        connect(e, &QLineEdit::textChanged, this, update);
    for (TQELRealSpinEdit* e : { XPosEdit, YPosEdit }) {
        // While the user types, only the field with the focus updates Apply; a position written by
        // the program does not.
        connect(e, &QLineEdit::textChanged, this, [this, e] {
            qel::SetBackToOnlyValue(e);
            if (Tag == 1 && e->hasFocus())
                ApplyUpdate();
        });
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            LeaveRealEdit(e);
            // This also runs when the focus moves from the field to Apply. The button's state is
            // then left alone, since a value just brought back within its limits could otherwise
            // disable it in the middle of the press.
            if (!ApplyButton->hasFocus())
                ApplyUpdate();
        });
    }
    // The label box follows the text: any non-blank text checks it and opens the position fields,
    // and blank text clears and closes them. Tag is 0 during the change, so that ApplyUpdate
    // compares the controls once, when all of them agree.
    connect(LabelEdit, &QLineEdit::textChanged, this, [this] {
        const bool on = !LabelEdit->text().trimmed().isEmpty();
        const int saved = Tag;
        Tag = 0;
        LabelCheckBox->setEnabled(on);
        LabelCheckBox->setChecked(on);
        for (QWidget* w : { static_cast<QWidget*>(XPosLabel), static_cast<QWidget*>(YPosLabel),
                 static_cast<QWidget*>(XPosEdit), static_cast<QWidget*>(YPosEdit) })
            w->setEnabled(on);
        Tag = saved;
        ApplyUpdate();
    });
    connect(LabelEdit, &QLineEdit::editingFinished, this,
        [this] { LabelEdit->setText(LabelEdit->text().trimmed()); });
    connect(LabelCheckBox, &QCheckBox::clicked, this, [this](bool on) {
        for (QWidget* w : { static_cast<QWidget*>(XPosLabel), static_cast<QWidget*>(YPosLabel),
                 static_cast<QWidget*>(XPosEdit), static_cast<QWidget*>(YPosEdit) })
            w->setEnabled(on);
        if (on && Tag == 1)
            XPosEdit->setFocus();
        ApplyUpdate();
    });
    connect(DataCheckBox, &QCheckBox::clicked, this, [this](bool on) {
        SizeLabel->setEnabled(on);
        SizeSpinEdit->setEnabled(on);
        if (on)
            SizeSpinEdit->setFocus();
        ApplyUpdate();
    });
    connect(CICheckBox, &QCheckBox::clicked, this, [this](bool on) {
        StyleLabel->setEnabled(on);
        StyleComboBox->setEnabled(on);
        StyleComboBox->update();
        if (on)
            StyleComboBox->setFocus();
        ApplyUpdate();
    });
    connect(RefLineCheckBox, &QCheckBox::clicked, this, [this](bool on) {
        RefLineLabel->setEnabled(on);
        RefLineEdit->setEnabled(on);
        RefMarksCheckBox->setEnabled(on);
        if (on) {
            RefLineEdit->setFocus();
        } else {
            // The reference marks depend on the line, so turning the line off also clears and
            // disables them. Turning it on again enables their box but leaves it unchecked.
            RefMarksCheckBox->setChecked(false);
            for (QWidget* w : { static_cast<QWidget*>(RefMark1Label), static_cast<QWidget*>(RefMark2Label),
                     static_cast<QWidget*>(RefMark1Edit), static_cast<QWidget*>(RefMark2Edit),
                     static_cast<QWidget*>(RefSizeLabel), static_cast<QWidget*>(RefSizeSpinEdit) })
                w->setEnabled(false);
        }
        ApplyUpdate();
    });
    connect(RefMarksCheckBox, &QCheckBox::clicked, this, [this](bool on) {
        for (QWidget* w : { static_cast<QWidget*>(RefMark1Label), static_cast<QWidget*>(RefMark2Label),
                 static_cast<QWidget*>(RefMark1Edit), static_cast<QWidget*>(RefMark2Edit),
                 static_cast<QWidget*>(RefSizeLabel), static_cast<QWidget*>(RefSizeSpinEdit) })
            w->setEnabled(on);
        if (on)
            RefMark1Edit->setFocus();
        ApplyUpdate();
    });
    connect(RangeLinesCheckBox, &QCheckBox::clicked, this, [this](bool on) {
        for (QWidget* w : { static_cast<QWidget*>(Range1Label), static_cast<QWidget*>(Range2Label),
                 static_cast<QWidget*>(Range1Edit), static_cast<QWidget*>(Range2Edit) })
            w->setEnabled(on);
        if (on)
            Range1Edit->setFocus();
        ApplyUpdate();
    });
    connect(ReplSpinEdit, &QLineEdit::textChanged, this, [this] {
        // Fill and DisableUnavailableElements also write to this field, with 0 when the curve is
        // out of range. Such writes must not recalculate anything.
        if (Tag == 0)
            return;
        if (CVLineSettings.RetainOnExit) {
            // The recalculation works on a copy. QPWork keeps the old count until Apply or OK, so
            // GraphChanged still sees the difference.
            qel::TQPSettings s = QPWork;
            s.QPAdjustRep = std::max(1, ReplSpinEdit->GetValue());
            // The retained CV relationships follow every step, held keys included: a failure is
            // reported once, and the function's read 0 until a step works.
            qel::GuardRepeatedUpdate(
                this, windowTitle(), QStringLiteral("retained CV relationships"),
                [&s] {
                    qel::UpdateMeans(s, qel::QPSource());
                    qel::UpdateCV(s, qel::QPSource());
                },
                [] {
                    GraphCVParams[1] = TCVParams {};
                    CVLineSettings.LowerMeans[1] = CVLineSettings.UpperMeans[1] = 0;
                    CVLineSettings.MeanCVs[1] = 0;
                });
        }
        ApplyUpdate();
    });
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(500, this); });
}

void TQELQPGraph::ApplyUpdate()
{
    // With Tag at 0 the controls are being set by code and may disagree with each other for a
    // moment, so the button keeps its state.
    if (Tag == 1)
        ApplyButton->setEnabled(GraphChanged());
}

// Loads the controls from QPWork and from the state of the last drawing. It must run while Tag is
// 0, and before GraphDialog chooses the focus, because it decides which controls are enabled.
void TQELQPGraph::Fill()
{
    qel::TQPSettings& S = QPWork;
    const qel::QuickPlotPaintState& p = qel::QPPaint();
    const TypeRefs r = RefsOf(S, T);
    TitleCheckBox->setEnabled(!S.QPTitle.isEmpty());
    TitleCheckBox->setChecked(r.PlotTitle);
    // Comes before the label check box is set: a changed text fires the handler that checks the
    // box, and the stored PlotLabel must have the last word.
    LabelEdit->setText(r.Label);
    const bool labelOn = !r.Label.isEmpty();
    LabelCheckBox->setEnabled(labelOn);
    LabelCheckBox->setChecked(labelOn && r.PlotLabel);
    for (QWidget* w : { static_cast<QWidget*>(XPosLabel), static_cast<QWidget*>(YPosLabel),
             static_cast<QWidget*>(XPosEdit), static_cast<QWidget*>(YPosEdit) })
        w->setEnabled(labelOn && r.PlotLabel);
    // For types 1 and 2 the selected model alone decides whether intervals are offered; type 3
    // also needs them to have been available in the last drawing.
    const bool ci = ModelHasCI() && (T != 3 || p.CIAvailable);
    if (T != 3) {
        DataCheckBox->setChecked(r.Data);
        SizeLabel->setEnabled(r.Data);
        SizeSpinEdit->setEnabled(r.Data);
        SizeSpinEdit->SetValue(r.DataSize);
    } else {
        DataCheckBox->setEnabled(p.DataInRange);
        DataCheckBox->setChecked(p.DataInRange && r.Data);
        SizeLabel->setEnabled(DataCheckBox->isChecked());
        if (p.DataInRange) {
            SizeSpinEdit->SetValue(r.DataSize);
            SizeSpinEdit->setEnabled(DataCheckBox->isChecked());
        } else {
            // With no data in range the field shows 0. The minimum goes down from 1 first, so that
            // 0 lies within the limits.
            SizeSpinEdit->SetMinValue(0);
            SizeSpinEdit->SetValue(0);
            SizeSpinEdit->setEnabled(false);
        }
    }
    StyleComboBox->setCurrentIndex(std::clamp(r.CIStyle, 0, 1));
    CICheckBox->setEnabled(ci);
    CICheckBox->setChecked(ci && r.CI);
    StyleLabel->setEnabled(CICheckBox->isChecked());
    StyleComboBox->setEnabled(CICheckBox->isChecked());
    XTickCheckBox->setChecked(r.MinorX);
    YTickCheckBox->setChecked(r.MinorY);
    if (T == 3) {
        RefLineCheckBox->setChecked(S.QPRefLine);
        RefLineEdit->SetValue(S.QPRefLinePos);
        RefLineLabel->setEnabled(S.QPRefLine);
        RefLineEdit->setEnabled(S.QPRefLine);
        RefMark1Edit->SetValue(S.QPRef1);
        RefMark2Edit->SetValue(S.QPRef2);
        RefSizeSpinEdit->SetValue(S.QPRefMarkSize);
        // Marks are shown as chosen only together with the line: a stored QPRefMarks with
        // QPRefLine off appears as an unchecked, disabled box.
        const bool marks = S.QPRefLine && S.QPRefMarks;
        RefMarksCheckBox->setEnabled(S.QPRefLine);
        RefMarksCheckBox->setChecked(marks);
        for (QWidget* w : { static_cast<QWidget*>(RefMark1Label), static_cast<QWidget*>(RefMark2Label),
                 static_cast<QWidget*>(RefMark1Edit), static_cast<QWidget*>(RefMark2Edit),
                 static_cast<QWidget*>(RefSizeLabel), static_cast<QWidget*>(RefSizeSpinEdit) })
            w->setEnabled(marks);
        RangeLinesCheckBox->setChecked(S.QPRangeLines);
        Range1Edit->SetValue(S.QPRange1);
        Range2Edit->SetValue(S.QPRange2);
        for (QWidget* w : { static_cast<QWidget*>(Range1Label), static_cast<QWidget*>(Range2Label),
                 static_cast<QWidget*>(Range1Edit), static_cast<QWidget*>(Range2Edit) })
            w->setEnabled(S.QPRangeLines);
        ReplLabel->setEnabled(p.CurveInRange);
        if (p.CurveInRange) {
            ReplSpinEdit->SetValue(S.QPAdjustRep);
        } else {
            ReplSpinEdit->SetMinValue(0);
            ReplSpinEdit->SetValue(0);
            ReplSpinEdit->setEnabled(false);
        }
    }
    PositionLimits(false);
}

// Sets the limits before the values, so that each value meets the range it belongs to. The values
// are the label position of the last layout, not the one stored in QPWork.
void TQELQPGraph::PositionLimits(bool fromZero)
{
    const qel::QuickPlotLayout& L = qel::QPGeometry().L;
    XPosEdit->SetMinValue(L.LabelXMin);
    XPosEdit->SetMaxValue(L.LabelXMax);
    YPosEdit->SetMinValue(fromZero ? 0 : L.LabelYMin);
    YPosEdit->SetMaxValue(L.LabelYMax);
    XPosEdit->SetValue(L.LabelX);
    YPosEdit->SetValue(L.LabelY);
    qel::ShowFieldStarts({ XPosEdit, YPosEdit });
}

// Answers whether applying the controls would alter the picture, not whether each setting is
// equal. Differences that cannot be seen, such as a new label text while the label is off, are
// passed over.
bool TQELQPGraph::GraphChanged() const
{
    // After a failed redraw QPWork already holds the choices, so the comparisons below would find
    // nothing to do although the plot is not drawn yet.
    if (FRedrawFailed)
        return true;
    qel::TQPSettings& S = QPWork;
    const qel::QuickPlotPaintState& p = qel::QPPaint();
    const qel::QuickPlotLayout& L = qel::QPGeometry().L;
    const TypeRefs r = RefsOf(S, T);
    if (TitleCheckBox->isChecked() != r.PlotTitle)
        return true;
    const bool label = LabelCheckBox->isChecked();
    if (label && LabelEdit->text().trimmed() != r.Label)
        return true;
    if (label != r.PlotLabel)
        return true;
    if (label) {
        // An unfinished number counts as a change at once, because it would read as 0 and could
        // match a position of 0.
        if (Partial(XPosEdit->text()) || Partial(YPosEdit->text()))
            return true;
        // Both sides are compared as the field can show them. If a position of 1/3 is fitted to
        // eight characters as 0.333333, an untouched field reads 0.333333, and comparing that with
        // 1/3 would report a change.
        if (NumberOf(XPosEdit->text()) != NumberOf(Fit(8, L.LabelX))
            || NumberOf(YPosEdit->text()) != NumberOf(Fit(16, L.LabelY)))
            return true;
    }
    // When type 3 has no data in range, Fill has cleared the box whatever the setting says.
    // Comparing it with a stored true would report a change the user never made.
    if (T != 3 || p.DataInRange) {
        if (DataCheckBox->isChecked() != r.Data)
            return true;
        if (DataCheckBox->isChecked() && SizeSpinEdit->GetValue() != r.DataSize)
            return true;
    }
    if (T != 3 || p.CIAvailable) {
        if (CICheckBox->isChecked() != r.CI)
            return true;
        if (CICheckBox->isChecked() && StyleComboBox->currentIndex() != r.CIStyle)
            return true;
    }
    if (XTickCheckBox->isChecked() != r.MinorX || YTickCheckBox->isChecked() != r.MinorY)
        return true;
    if (T != 3)
        return false;
    // A line at or above the top of the axis is not seen. With YMax at 40 and a stored position of
    // 45, switching the line off or moving it to 50 changes nothing, while moving it to 30 does.
    const bool lineDrawn = S.QPRefLine && !(S.QPRefLinePos >= L.YMax);
    const QString lineText = RefLineEdit->text();
    const double lineValue = NumberOf(lineText);
    if (lineDrawn) {
        if (!RefLineCheckBox->isChecked() || EmptyOrSeparator(lineText) || lineValue >= L.YMax
            || lineValue != NumberOf(Fit(7, S.QPRefLinePos)))
            return true;
        // A mark exactly on the right edge counts as visible, whereas lineVisible below leaves a
        // vertical line there out. With edges 0 and 100, a mark at 100 counts and a line at 100
        // does not.
        const auto markVisible = [&](double x) { return L.XEdge < x && x <= L.XMax; };
        const double m1 = NumberOf(RefMark1Edit->text()), m2 = NumberOf(RefMark2Edit->text());
        if (qel::VisibleMarksDiffer(
                S.QPRefMarks, S.QPRef1, S.QPRef2, RefMarksCheckBox->isChecked(), m1, m2, markVisible))
            return true;
        // The size matters only if at least one of the two marks can be seen.
        if (RefMarksCheckBox->isChecked() && (markVisible(m1) || markVisible(m2))
            && RefSizeSpinEdit->GetValue() != S.QPRefMarkSize)
            return true;
    } else if (RefLineCheckBox->isChecked() && (EmptyOrSeparator(lineText) || lineValue < L.YMax)) {
        return true;
    }
    const auto lineVisible = [&](double x) { return L.XEdge < x && x < L.XMax; };
    if (qel::VisibleMarksDiffer(S.QPRangeLines, S.QPRange1, S.QPRange2, RangeLinesCheckBox->isChecked(),
            NumberOf(Range1Edit->text()), NumberOf(Range2Edit->text()), lineVisible))
        return true;
    // Out of range the field has been forced to 0, which must not be taken for a new count.
    return p.CurveInRange && ReplSpinEdit->GetValue() != S.QPAdjustRep;
}

// Copies the controls into QPWork through the references in r. Both Apply and an accepted dialog
// use it, after ExitValidation has completed the fields.
void TQELQPGraph::UpdateSettings()
{
    QPReplLowered = false;
    qel::TQPSettings& S = QPWork;
    const qel::QuickPlotPaintState& p = qel::QPPaint();
    const qel::QuickPlotLayout& L = qel::QPGeometry().L;
    TypeRefs r = RefsOf(S, T);
    r.PlotTitle = TitleCheckBox->isChecked();
    r.Label = LabelEdit->text();
    r.PlotLabel = LabelCheckBox->isChecked();
    // The position is stored only if its text differs from the drawn one. Otherwise the stored
    // number would be replaced by its shortened form merely because the dialog was confirmed.
    if (XPosEdit->text() != Fit(8, L.LabelX))
        r.LabelX = NumberOf(XPosEdit->text());
    if (YPosEdit->text() != Fit(16, L.LabelY))
        r.LabelY = NumberOf(YPosEdit->text());
    // A choice that type 3 cannot offer at present keeps its stored value, so the cleared box and
    // the 0 in the size field do not overwrite it. The intervals below follow the same rule.
    if (T != 3 || p.DataInRange) {
        r.Data = DataCheckBox->isChecked();
        r.DataSize = std::max(1, SizeSpinEdit->GetValue());
    }
    if (T != 3 || p.CIAvailable) {
        r.CI = CICheckBox->isChecked();
        r.CIStyle = StyleComboBox->currentIndex();
    }
    r.MinorX = XTickCheckBox->isChecked();
    r.MinorY = YTickCheckBox->isChecked();
    if (T != 3)
        return;
    S.QPRefLine = RefLineCheckBox->isChecked();
    S.QPRefLinePos = NumberOf(RefLineEdit->text());
    S.QPRefMarks = RefMarksCheckBox->isChecked();
    S.QPRef1 = NumberOf(RefMark1Edit->text());
    S.QPRef2 = NumberOf(RefMark2Edit->text());
    S.QPRefMarkSize = std::clamp(RefSizeSpinEdit->GetValue(), 16, 40);
    S.QPRangeLines = RangeLinesCheckBox->isChecked();
    S.QPRange1 = NumberOf(Range1Edit->text());
    S.QPRange2 = NumberOf(Range2Edit->text());
    if (p.CurveInRange) {
        const int v = ReplSpinEdit->GetValue();
        // Must be compared before the new count is stored. Going from 3 to 2 sets the flag; going
        // from 2 to 3 leaves it false.
        if (v < S.QPAdjustRep)
            QPReplLowered = true;
        S.QPAdjustRep = v;
    }
    // Keeps the count at 1 or more even if the field gave 0 or the stored value was already too
    // low.
    if (S.QPAdjustRep <= 0)
        S.QPAdjustRep = 1;
}

void TQELQPGraph::LeaveRealEdit(qel::RealEntryEdit* e)
{
    // Writes to the field only when needed, so a valid entry keeps the form in which it was typed.
    // An unfinished entry becomes the minimum and one outside the limits the nearest limit: with
    // limits 0 and 9999999, "-" becomes 0.
    if (Partial(e->text()) || e->GetValue() != e->ClampValue(e->GetValue()))
        e->SetValue(Partial(e->text()) ? e->MinValue() : e->ClampValue(e->GetValue()));
}

void TQELQPGraph::ExitValidation()
{
    LabelEdit->setText(LabelEdit->text().trimmed());
    for (qel::RealEntryEdit* e : std::initializer_list<qel::RealEntryEdit*> {
             XPosEdit, YPosEdit, RefLineEdit, RefMark1Edit, RefMark2Edit, Range1Edit, Range2Edit })
        if (e->isEnabled())
            LeaveRealEdit(e);
    for (TQELSpinEdit* e : { SizeSpinEdit, RefSizeSpinEdit, ReplSpinEdit })
        if (e->isEnabled())
            e->SetValue(std::clamp(e->GetValue(), e->MinValue(), e->MaxValue()));
}

// Called after a redraw with a lowered replication count, when parts of the plot may have dropped
// out. It reads the paint state left by that redraw, so it has to come after DisplayQP.
void TQELQPGraph::DisableUnavailableElements()
{
    const qel::QuickPlotPaintState& p = qel::QPPaint();
    const int saved = Tag;
    // Silences the handlers: the 0 written to the replication field would otherwise start a
    // recalculation of the retained CV relationships.
    Tag = 0;
    if (!p.DataInRange) {
        // The focus goes to OK before the controls are disabled; otherwise Qt would pass it on to
        // some other field by itself.
        if (DataCheckBox->hasFocus() || SizeSpinEdit->hasFocus())
            OKButton->setFocus();
        DataCheckBox->setChecked(false);
        DataCheckBox->setEnabled(false);
        SizeLabel->setEnabled(false);
        SizeSpinEdit->SetMinValue(0);
        SizeSpinEdit->SetValue(0);
        SizeSpinEdit->setEnabled(false);
    }
    if (!p.CIAvailable) {
        if (CICheckBox->hasFocus() || StyleComboBox->hasFocus())
            OKButton->setFocus();
        CICheckBox->setChecked(false);
        CICheckBox->setEnabled(false);
        StyleLabel->setEnabled(false);
        StyleComboBox->setEnabled(false);
    }
    if (!p.CurveInRange) {
        if (ReplSpinEdit->hasFocus())
            OKButton->setFocus();
        ReplLabel->setEnabled(false);
        ReplSpinEdit->SetMinValue(0);
        ReplSpinEdit->SetValue(0);
        ReplSpinEdit->setEnabled(false);
    }
    Tag = saved;
    QPReplLowered = false;
}

void TQELQPGraph::ApplyButtonClick()
{
    // Apply is disabled at the end after a successful redraw, so the focus is moved to OK
    // beforehand.
    if (ApplyButton->hasFocus())
        OKButton->setFocus();
    ExitValidation();
    if (GraphChanged()) {
        // Remembers the position asked for, because the redraw may place the label elsewhere.
        const double x = NumberOf(XPosEdit->text()), y = NumberOf(YPosEdit->text());
        // Must be created before the dialog is disabled, since disabling takes the focus away.
        // Being declared before the Ending object, it also still exists when that object's
        // destructor uses it.
        const qel::FocusKeeper focus(this);
        setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Its destructor brings the dialog back to use when the block ends, whether or not the
        // redraw worked.
        struct Ending {
            TQELQPGraph* d;
            double x, y;
            const qel::FocusKeeper& focus;
            ~Ending()
            {
                // Input that piled up during the redraw is delivered while the dialog is still
                // disabled, so clicks on its controls made in the meantime have no effect.
                QApplication::processEvents();
                const qel::QuickPlotLayout& L = qel::QPGeometry().L;
                const int saved = d->Tag;
                d->Tag = 0;
                d->XPosEdit->SetMinValue(L.LabelXMin);
                d->XPosEdit->SetMaxValue(L.LabelXMax);
                d->YPosEdit->SetMinValue(0);
                d->YPosEdit->SetMaxValue(L.LabelYMax);
                // A field is rewritten only if the label landed elsewhere. If 12 was asked for and
                // the layout gives 10, the field changes to 10; if it gives 12, the typed text
                // stays.
                if (NumberOf(Fit(8, L.LabelX)) != x)
                    d->XPosEdit->SetValue(L.LabelX);
                if (NumberOf(Fit(16, L.LabelY)) != y)
                    d->YPosEdit->SetValue(L.LabelY);
                d->Tag = saved;
                d->setEnabled(true);
                focus.Restore();
                qel::ShowFieldStarts({ d->XPosEdit, d->YPosEdit });
                QApplication::restoreOverrideCursor();
            }
        } ending { this, x, y, focus };
        FRedrawFailed = !qel::GuardRedraw(this, [this] {
            // The order matters: UpdateSettings stores the choices and may set QPReplLowered, the
            // window then redraws, and only after that is it known which elements have become
            // unavailable.
            UpdateSettings();
            FWindow->DisplayQP();
            if (QPReplLowered)
                DisableUnavailableElements();
        });
    }
    // Apply stays enabled only if the redraw failed, so that the user can try again. If nothing
    // had changed, FRedrawFailed was already false, as GraphChanged would have returned true
    // otherwise.
    ApplyButton->setEnabled(FRedrawFailed);
}

void TQELQPGraph::done(int r)
{
    // OK completes the fields before exec returns, because GraphDialog then reads them. Cancel
    // skips this, as its entries are dropped.
    if (r == QDialog::Accepted)
        ExitValidation();
    QDialog::done(r);
}

// --- the window's driver ---

void TQELQVFPlot::GraphDialog(int Focus)
{
    GraphDialogFocus = Focus;
    BeginDialog(GraphButton);
    // Taken before the dialog exists, because each Apply writes to QPWork. It serves both to
    // restore the settings after Cancel and to tell whether the plot differs from the one at the
    // start.
    const qel::TQPGraphSnapshot snapshot = qel::SnapshotGraphSettings(QPWork, DrawnNow());
    TQELQPGraph* d = nullptr;
    // Cleans up on every way out, an exception included. It holds the pointer by reference, so it
    // sees the dialog created later, or null if the constructor failed, which delete accepts.
    struct Ending {
        TQELQVFPlot* w;
        TQELQPGraph*& d;
        ~Ending()
        {
            // DialogNumbers points at the dialog's Tag and edits, so it is emptied before the
            // dialog is deleted.
            w->DialogNumbers = {};
            delete d;
            QELQPGraph = nullptr;
            QApplication::processEvents();
            w->EndDialog();
        }
    } ending { this, d };
    const int type = std::clamp(qel::QPGeometry().BaseType, 1, 3);
    d = new TQELQPGraph(this, type);
    QELQPGraph = d;
    PlaceBeside(d);
    d->Fill();
    // Indexed by Focus, so the order of the entries is the meaning of the argument: 5 is the size
    // field and 10 the replication field. Entry 0 takes the title box, or the label edit when
    // there is no title to show.
    QWidget* focus[11]
        = { d->TitleCheckBox->isEnabled() ? static_cast<QWidget*>(d->TitleCheckBox) : d->LabelEdit,
              d->TitleCheckBox, d->LabelEdit, d->LabelCheckBox, d->DataCheckBox, d->SizeSpinEdit,
              d->CICheckBox, d->XTickCheckBox, d->RefLineCheckBox, d->RangeLinesCheckBox, d->ReplSpinEdit };
    QScrollBar* scroll = d->GraphScrollBox->verticalScrollBar();
    // Brings the wanted control into view where the dialog scrolls: 7 goes to just above the tick
    // mark row, and 8 to 10 go to the end, where the CV box lies.
    if (Focus == 7)
        scroll->setValue(d->TicksLabel->mapTo(d->GraphScrollBox->widget(), QPoint()).y() - 10);
    else if (Focus >= 8 && Focus <= 10)
        scroll->setValue(scroll->maximum());
    // The range test guards the array index, and a control that Fill has disabled is not given the
    // focus.
    if (Focus >= 0 && Focus <= 10 && focus[Focus]->isEnabled())
        focus[Focus]->setFocus();
    DialogNumbers.Tag = &d->Tag;
    DialogNumbers.Edits = { d->XPosEdit, d->YPosEdit };
    if (type == 3)
        DialogNumbers.Edits
            += { d->RefLineEdit, d->RefMark1Edit, d->RefMark2Edit, d->Range1Edit, d->Range2Edit };
    d->ApplyButton->setEnabled(false);
    // Set last, after the controls are filled and Apply is off, so that from here on changes count
    // as the user's.
    d->Tag = 1;
    // The window is enabled while the dialog runs, but exec makes the dialog modal, so the window
    // still takes no clicks.
    setEnabled(true);
    const int r = d->exec();
    setEnabled(false);
    FormCentre();
    repaint();
    QApplication::processEvents();
    if (r == QDialog::Accepted) {
        // GraphChanged is evaluated here, before the callback can store the settings; afterwards
        // the controls and QPWork would agree and no change would be found.
        FinishOptionDialog(d->GraphChanged(), [d] { d->UpdateSettings(); });
        return;
    }
    // After Cancel the controls no longer matter. What counts is whether an earlier Apply left
    // QPWork or the drawing different from the snapshot.
    FinishOptionDialog(qel::GraphGraphChanged(snapshot, QPWork, type, DrawnNow()),
        [&] { qel::RestoreGraphSettings(snapshot, QPWork); });
}
