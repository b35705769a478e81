/*
 * Lets the user change the template of the open graph while the graph shows the result.
 * RunTemplateOverride stores the template, loads the dialog from WorkingTemplate and, once it
 * closes, either writes the controls back or restores what was stored. Most controls only enable
 * Apply through RefreshApply and GraphChanged; the monochrome box, the element colours, the fonts
 * and the graph type act at once. Redraws asked for by the dialog go through UpdateColorFont,
 * which first copies the controls into WorkingTemplate. Tag is 0 while controls are loaded and 1
 * once the user may act, and handlers that could fire early check it.
 */
#include "graphdialogs/gui/QELOverrideGrTempForm.h"
#include "platform/FormatSettings.h"

#include "graph/GraphState.h"
#include "graph/GraphTemplateChange.h"
#include "graph/InsetLayout.h"
#include "graph/gui/GraphAxisDialogs.h"
#include "graph/gui/QELGraphForm.h"
#include "graphdialogs/gui/GraphOptionHooks.h"
#include "graphdialogs/gui/QELGraphColorsForm.h"
#include "graphdialogs/gui/TemplateColorFont.h"
#include "graphdialogs/gui/TemplateOverrideParts.h"
#include "platform/gui/CommandGuard.h"
#include "grid/GridFontMetrics.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/ColorsAndFonts.h"
#include "numeric/gui/FontsGui.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/ScreenPlacement.h"
#include "settings/SettingsFiles.h"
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
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QPointer>

#include <algorithm>

QPointer<TQELOverrideGrTemp> QELOverrideGrTemp;

namespace {

constexpr int HelpTopic = 4282;
const QString ColorErrorText
    = QStringLiteral("An error has occurred with the graph element color specifications.  "
                     "The original specifications will be retained.  Contact the program "
                     "author if the problem persists.");

// Two digits with a leading zero, so 7 becomes "07". List items are compared by this text, so it
// must be made here wherever an index is stored.
QString IndexText(int index)
{
    return QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0'));
}

QColor ShownColor(TColor c)
{
    return qel::ToQColor(qel::ColorToRGB(c));
}

// Three characters are enough for the highest limit used in this dialog, 100.
TQELSpinEdit* Spin(int low, int high, bool typing, QWidget* parent)
{
    auto* e = new TQELSpinEdit(parent);
    e->SetMinValue(low);
    e->SetMaxValue(high);
    e->SetEditorEnabled(typing);
    e->SetMaxLength(3);
    return e;
}

// The reference line styles drawn as their lines.
class RefStyleDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The items have no text; the row number alone selects the line to draw. A selected item gets
    // a dotted frame instead of a filled background, so the template's own colours stay visible.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        DrawRefStyle(*p, option.rect, index.row());
        if (option.state & QStyle::State_Selected) {
            p->save();
            p->setPen(QPen(option.palette.color(QPalette::Highlight), 1, Qt::DotLine));
            p->drawRect(option.rect.adjusted(0, 0, -1, -1));
            p->restore();
        }
    }
    // Item 0 is dashed, item 1 dotted and any other solid, drawn in the template's graph colour on
    // its background. RefStyleComboBox stores the row as the style, so the order must not change.
    static void DrawRefStyle(QPainter& p, const QRect& r, int item)
    {
        p.save();
        p.fillRect(r, ShownColor(WorkingTemplate.BGColor));
        const QColor c = ShownColor(WorkingTemplate.GraphColor);
        const int h = r.height(), w = r.width(), y = r.top() + h / 2;
        if (item == 1) {
            // The dot size grows with the height. At a height of 18, d is 1, which gives squares
            // of 2 pixels every 5 pixels; at 120, d is 2 and the step 10.
            const int d = std::max(h / 60, 1);
            p.setPen(QPen(c, 1));
            p.setBrush(c);
            for (int k = 0; k <= w / (5 * d); ++k)
                p.drawRect(r.left() + 2 * d + 5 * d * k - d, y - d, 2 * d, 2 * d);
        } else {
            p.setPen(QPen(c, std::max(h / 30, 2), Qt::SolidLine, Qt::FlatCap));
            if (item == 0) {
                // The width is split into seven parts and the even ones are drawn: a width of 70
                // gives dashes at 0, 20, 40 and 60, each 10 long.
                for (int k = 0; k < 7; k += 2)
                    p.drawLine(r.left() + k * (w / 7), y, r.left() + (k + 1) * (w / 7), y);
            } else {
                p.drawLine(r.left(), y, r.right(), y);
            }
        }
        p.restore();
    }
};

} // namespace

// The colour, font, plot, tick and line controls go into a scrolling column, while the graph type
// group and the buttons stay below it, in reach at every scroll position. The controls hold no
// template values until Load runs.
TQELOverrideGrTemp::TQELOverrideGrTemp(TQELGraph* Owner)
    : QDialog(Owner)
    , FGraph(Owner)
{
    QELOverrideGrTemp = this;
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
        | Qt::WindowContextHelpButtonHint);
    setWindowTitle(QStringLiteral(" Override a Template"));
    TempScrollBox = new QScrollArea(this);
    TempScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TempScrollBox->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);

    auto* colors = new QGroupBox(QStringLiteral(" Graph &Colors "), content);
    auto* colorGrid = new QGridLayout(colors);
    BGColorButton = new QPushButton(QStringLiteral("Background"), colors);
    GraphColorButton = new QPushButton(QStringLiteral("Graph"), colors);
    TitleColorButton = new QPushButton(QStringLiteral("Title"), colors);
    LabelColorButton = new QPushButton(QStringLiteral("Labels"), colors);
    IDColorButton = new QPushButton(QStringLiteral("ID Characters"), colors);
    MonoCheckBox = new QCheckBox(QStringLiteral("Monochrome"), colors);
    colorGrid->addWidget(BGColorButton, 0, 0);
    colorGrid->addWidget(GraphColorButton, 0, 1);
    colorGrid->addWidget(TitleColorButton, 1, 0);
    colorGrid->addWidget(LabelColorButton, 1, 1);
    colorGrid->addWidget(IDColorButton, 2, 0);
    colorGrid->addWidget(MonoCheckBox, 2, 1);
    column->addWidget(colors);

    ColorsGroupBox = new QGroupBox(QStringLiteral(" &Variance Function Colors "), content);
    auto* vfGrid = new QGridLayout(ColorsGroupBox);
    GColorsComboBox = new QComboBox(ColorsGroupBox);
    GColorsComboBox->setObjectName(QStringLiteral("GColorsComboBox"));
    ColorsButton = new QPushButton(QStringLiteral("Modify"), ColorsGroupBox);
    DataCheckBox = new QCheckBox(QStringLiteral("Data"), ColorsGroupBox);
    VFCheckBox = new QCheckBox(QStringLiteral("Variance Function"), ColorsGroupBox);
    CICheckBox = new QCheckBox(QStringLiteral("Confidence Intervals"), ColorsGroupBox);
    OnTopCheckBox = new QCheckBox(QStringLiteral("Plot Data on Top"), ColorsGroupBox);
    SingleCheckBox = new QCheckBox(QStringLiteral("Single Style"), ColorsGroupBox);
    vfGrid->addWidget(GColorsComboBox, 0, 0);
    vfGrid->addWidget(ColorsButton, 0, 1);
    vfGrid->addWidget(new QLabel(QStringLiteral("Apply Colors To:"), ColorsGroupBox), 1, 0, 1, 2);
    vfGrid->addWidget(DataCheckBox, 2, 0);
    vfGrid->addWidget(SingleCheckBox, 2, 1);
    vfGrid->addWidget(VFCheckBox, 3, 0, 1, 2);
    vfGrid->addWidget(CICheckBox, 4, 0, 1, 2);
    vfGrid->addWidget(OnTopCheckBox, 5, 0, 1, 2);
    column->addWidget(ColorsGroupBox);

    auto* fonts = new QGroupBox(QStringLiteral(" Graph &Fonts "), content);
    auto* fontGrid = new QGridLayout(fonts);
    TickFontButton = new QPushButton(QStringLiteral("Tick Labels"), fonts);
    AxisFontButton = new QPushButton(QStringLiteral("Axis Labels"), fonts);
    TitleFontButton = new QPushButton(QStringLiteral("Title"), fonts);
    LabelFontButton = new QPushButton(QStringLiteral("ID/Labels"), fonts);
    fontGrid->addWidget(TickFontButton, 0, 0);
    fontGrid->addWidget(AxisFontButton, 0, 1);
    fontGrid->addWidget(TitleFontButton, 1, 0);
    fontGrid->addWidget(LabelFontButton, 1, 1);
    column->addWidget(fonts);

    auto* plots = new QGroupBox(QStringLiteral(" Variance Function &Plots "), content);
    auto* plotGrid = new QGridLayout(plots);
    YVarEdit = new QLineEdit(plots);
    YSDEdit = new QLineEdit(plots);
    YCVEdit = new QLineEdit(plots);
    for (QLineEdit* e : { YVarEdit, YSDEdit, YCVEdit })
        e->setMaxLength(30);
    // The function line is the one width that may be 0; the axes and both tick lengths start at 1.
    // WriteValues repeats these limits, so a change here has to be made there and in CommitEdits'
    // source, the spin edits, together.
    VFWidthSpinEdit = Spin(0, 10, false, plots);
    plotGrid->addWidget(new QLabel(QStringLiteral("Y-Axis Labels:"), plots), 0, 0, 1, 2);
    plotGrid->addWidget(new QLabel(QStringLiteral("Variance:"), plots), 1, 0);
    plotGrid->addWidget(YVarEdit, 1, 1);
    plotGrid->addWidget(new QLabel(QStringLiteral("SD:"), plots), 2, 0);
    plotGrid->addWidget(YSDEdit, 2, 1);
    plotGrid->addWidget(new QLabel(QStringLiteral("CV (%):"), plots), 3, 0);
    plotGrid->addWidget(YCVEdit, 3, 1);
    plotGrid->addWidget(new QLabel(QStringLiteral("Function Line Width:"), plots), 4, 0);
    plotGrid->addWidget(VFWidthSpinEdit, 4, 1);
    column->addWidget(plots);

    auto* ticks = new QGroupBox(QStringLiteral(" Tick Mark &Lengths "), content);
    auto* tickGrid = new QGridLayout(ticks);
    MajorSpinEdit = Spin(1, 10, false, ticks);
    MinorSpinEdit = Spin(1, 10, false, ticks);
    tickGrid->addWidget(new QLabel(QStringLiteral("Major Tick Marks:"), ticks), 0, 0);
    tickGrid->addWidget(MajorSpinEdit, 0, 1);
    tickGrid->addWidget(new QLabel(QStringLiteral("Minor Tick Marks:"), ticks), 1, 0);
    tickGrid->addWidget(MinorSpinEdit, 1, 1);
    column->addWidget(ticks);

    auto* other = new QGridLayout;
    // The only spin edit created with typing enabled, and so the one where a half-typed number can
    // stand outside 50 to 100 until CommitEdits clamps it.
    AspectSpinEdit = Spin(50, 100, true, content);
    AxesWidthSpinEdit = Spin(1, 10, false, content);
    auto* aspectLabel = new QLabel(QStringLiteral("&Y/X Ratio (%):"), content);
    aspectLabel->setBuddy(AspectSpinEdit);
    auto* widthLabel = new QLabel(QStringLiteral("Graph Line &Widths:"), content);
    widthLabel->setBuddy(AxesWidthSpinEdit);
    other->addWidget(aspectLabel, 0, 0);
    other->addWidget(AspectSpinEdit, 0, 1);
    other->addWidget(widthLabel, 1, 0);
    other->addWidget(AxesWidthSpinEdit, 1, 1);
    auto* decimal = new QGroupBox(QStringLiteral(" &Decimal "), content);
    auto* decimalRow = new QHBoxLayout(decimal);
    SysRadioButton = new QRadioButton(QStringLiteral("System"), decimal);
    PeriodRadioButton = new QRadioButton(QStringLiteral("Period"), decimal);
    CommaRadioButton = new QRadioButton(QStringLiteral("Comma"), decimal);
    for (QRadioButton* r : { SysRadioButton, PeriodRadioButton, CommaRadioButton })
        decimalRow->addWidget(r);
    other->addWidget(decimal, 2, 0, 1, 2);
    RefStyleComboBox = new QComboBox(content);
    RefStyleComboBox->setItemDelegate(new RefStyleDelegate(RefStyleComboBox));
    // Three empty items give the delegate the rows 0 to 2 to paint.
    for (int i = 0; i < 3; ++i)
        RefStyleComboBox->addItem(QString());
    auto* refLabel = new QLabel(QStringLiteral("&Reference Line Style:"), content);
    refLabel->setBuddy(RefStyleComboBox);
    other->addWidget(refLabel, 3, 0);
    other->addWidget(RefStyleComboBox, 3, 1);
    column->addLayout(other);
    TempScrollBox->setWidget(content);

    TypeGroupBox = new QGroupBox(QStringLiteral(" &Graph Type "), this);
    auto* typeGrid = new QGridLayout(TypeGroupBox);
    VarRadioButton = new QRadioButton(QStringLiteral("Variance"), TypeGroupBox);
    SDRadioButton = new QRadioButton(QStringLiteral("SD"), TypeGroupBox);
    CVRadioButton = new QRadioButton(QStringLiteral("CV (%)"), TypeGroupBox);
    InsetRadioButton = new QRadioButton(QStringLiteral("Inset Plot"), TypeGroupBox);
    BUCheckBox = new QCheckBox(QStringLiteral("Blow-up"), TypeGroupBox);
    typeGrid->addWidget(VarRadioButton, 0, 0);
    typeGrid->addWidget(SDRadioButton, 0, 1);
    typeGrid->addWidget(CVRadioButton, 1, 0);
    typeGrid->addWidget(InsetRadioButton, 1, 1);
    typeGrid->addWidget(BUCheckBox, 2, 0);
    ApplyButton = qel::TemplateButton(QStringLiteral("&Apply"), "ApplyButton", this);
    OKButton = qel::TemplateButton(QStringLiteral("&OK"), "OKButton", this);
    CancelButton = qel::TemplateButton(QStringLiteral("Cancel"), "CancelButton", this);
    HelpButton = qel::TemplateButton(QStringLiteral("&Help"), "HelpButton", this);
    auto* lower = new QGridLayout;
    lower->addWidget(ApplyButton, 0, 0);
    lower->addWidget(TypeGroupBox, 0, 1, 1, 2);
    lower->addWidget(OKButton, 1, 0);
    lower->addWidget(CancelButton, 1, 1);
    lower->addWidget(HelpButton, 1, 2);
    auto* main = new QVBoxLayout(this);
    main->addWidget(TempScrollBox, 1);
    main->addLayout(lower);

    const std::array<QPushButton*, 5> colorButtons { BGColorButton, GraphColorButton, TitleColorButton,
        LabelColorButton, IDColorButton };
    // The position in this array is the element number passed to ColorButtonClick, which uses it
    // to pick the template field and the button to focus. Both lists there have the same order.
    for (int i = 0; i < 5; ++i)
        connect(
            colorButtons[std::size_t(i)], &QPushButton::clicked, this, [this, i] { ColorButtonClick(i); });
    const std::array<QPushButton*, 4> fontButtons { TickFontButton, AxisFontButton, TitleFontButton,
        LabelFontButton };
    // Font elements count from 1, because FontButtonClick casts the number to a TemplateFontSlot.
    for (int i = 0; i < 4; ++i)
        connect(
            fontButtons[std::size_t(i)], &QPushButton::clicked, this, [this, i] { FontButtonClick(i + 1); });
    connect(MonoCheckBox, &QCheckBox::clicked, this, &TQELOverrideGrTemp::MonoCheckBoxClick);
    connect(ColorsButton, &QPushButton::clicked, this, &TQELOverrideGrTemp::ColorsButtonClick);
    // The clicked signal comes from the user and not from setChecked, so the calls in Load do not
    // start this handler.
    for (QCheckBox* b : { DataCheckBox, VFCheckBox, CICheckBox, OnTopCheckBox, SingleCheckBox })
        connect(b, &QCheckBox::clicked, this, [this] {
            if (Tag == 0)
                return;
            UpdateColorUse();
            RefreshApply();
        });
    // Unlike clicked, textChanged is also emitted when the program sets the text. RefreshApply
    // ignores it while Tag is 0.
    for (QLineEdit* e : { static_cast<QLineEdit*>(YVarEdit), static_cast<QLineEdit*>(YSDEdit),
             static_cast<QLineEdit*>(YCVEdit), static_cast<QLineEdit*>(VFWidthSpinEdit),
             static_cast<QLineEdit*>(AspectSpinEdit), static_cast<QLineEdit*>(AxesWidthSpinEdit),
             static_cast<QLineEdit*>(MinorSpinEdit) })
        connect(e, &QLineEdit::textChanged, this, [this] { RefreshApply(); });
    // A minor tick may not be longer than a major one. With major lowered to 4 and minor at 6, the
    // limit of minor becomes 4 and its value follows.
    connect(MajorSpinEdit, &QLineEdit::textChanged, this, [this] {
        if (Tag == 0)
            return;
        const int major = MajorSpinEdit->GetValue();
        MinorSpinEdit->SetMaxValue(major);
        if (MinorSpinEdit->GetValue() > major)
            MinorSpinEdit->SetValue(major);
        RefreshApply();
    });
    for (QRadioButton* r : { SysRadioButton, PeriodRadioButton, CommaRadioButton })
        connect(r, &QRadioButton::clicked, this, [this] { RefreshApply(); });
    connect(RefStyleComboBox, &QComboBox::activated, this, [this] { RefreshApply(); });
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*> {
             VarRadioButton, SDRadioButton, CVRadioButton, InsetRadioButton, BUCheckBox })
        connect(b, &QAbstractButton::clicked, this, &TQELOverrideGrTemp::VarRadioButtonClick);
    connect(ApplyButton, &QPushButton::clicked, this, &TQELOverrideGrTemp::ApplyButtonClick);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(HelpTopic, this); });
    // Disabled until Load calls UpdateColorUse, which enables them unless the template is
    // monochrome.
    for (QWidget* w : { static_cast<QWidget*>(TitleColorButton), static_cast<QWidget*>(LabelColorButton),
             static_cast<QWidget*>(IDColorButton), static_cast<QWidget*>(ColorsGroupBox) })
        w->setEnabled(false);
    qel::InstallContextHelp(this, HelpTopic);
    new qel::NumberEditKeys(CancelButton,
        { AxesWidthSpinEdit, VFWidthSpinEdit, MajorSpinEdit, MinorSpinEdit, AspectSpinEdit,
            RefStyleComboBox });
    new qel::DialogScroller(this, TempScrollBox);
    // OK is no default button: Enter clicks the focused button only.
    new qel::DialogEnterKeys(this);
}

TQELOverrideGrTemp::~TQELOverrideGrTemp()
{
    // Cleared only if no later dialog has taken the global pointer.
    if (QELOverrideGrTemp == this)
        QELOverrideGrTemp = nullptr;
}

// Clamped because the result is used as a loop bound and as a position in the colour list.
int TQELOverrideGrTemp::FunctionCount() const
{
    return std::clamp(CurrentGraphFunctions.Shown, 0, qel::MaxGraphFunctions);
}

// Keeps both the exact colour and the index text of each item as loaded. ItemColor compares
// against that text to tell an untouched item from one given a new index.
void TQELOverrideGrTemp::FillColorList(const std::array<TColor, 12>& colors)
{
    GColorsComboBox->clear();
    for (int i = 0; i < 12; ++i) {
        FLoadedColors[std::size_t(i)] = colors[std::size_t(i)];
        FLoadedIndex[std::size_t(i)] = IndexText(ColorToIndex(colors[std::size_t(i)]));
        // The item text stays empty; the index lives in the user role and the icon shows the
        // colour.
        GColorsComboBox->addItem(QString());
        GColorsComboBox->setItemData(i, FLoadedIndex[std::size_t(i)], Qt::UserRole);
    }
    GColorsComboBox->setCurrentIndex(0);
    RepaintColorList();
}

// While the index text is unchanged, the loaded colour itself is returned. Going through
// ColorFromIndex instead could replace a colour that lies outside the palette, although the user
// had not touched it.
TColor TQELOverrideGrTemp::ItemColor(int i) const
{
    const QString text = GColorsComboBox->itemData(i, Qt::UserRole).toString();
    if (text == FLoadedIndex[std::size_t(i)])
        return FLoadedColors[std::size_t(i)];
    return ColorFromIndex(text.toInt());
}

// Draws an icon for every item, with its number and a square in its colour. Has to run again after
// a change to the item indexes, the monochrome box or the template colours used in the icons.
void TQELOverrideGrTemp::RepaintColorList()
{
    const int n = FunctionCount();
    const QFont font = GColorsComboBox->font();
    for (int i = 0; i < GColorsComboBox->count(); ++i) {
        QPixmap pixmap(56, 18);
        QPainter p(&pixmap);
        if (MonoCheckBox->isChecked()) {
            pixmap.fill(palette().color(QPalette::Base));
        } else {
            const QRect r = pixmap.rect();
            p.fillRect(r, ShownColor(WorkingTemplate.BGColor));
            p.setPen(ShownColor(WorkingTemplate.IDColor));
            p.setFont(font);
            // The width of the longest number is used for every item, so the squares line up below
            // each other.
            const int w = QFontMetrics(font).horizontalAdvance(QStringLiteral("12: "));
            p.drawText(QRect(r.left() + 2, r.top(), w, r.height()), Qt::AlignVCenter,
                QStringLiteral("%1:").arg(i + 1));
            // Marks the border between the colours in use and the spare ones. With 3 functions,
            // item 3 gets a line along its bottom and item 4 one along its top; with 12 there are
            // no spare ones and no line.
            if (n < 12 && (i == n - 1 || i == n))
                p.fillRect(QRect(r.left(), i == n - 1 ? r.bottom() - 1 : r.top(), r.width(), 2),
                    ShownColor(WorkingTemplate.GraphColor));
            const int c = r.width() - w, b = r.height();
            // Half the side of the square, limited by the smaller dimension. If the number takes
            // 24 of the 56 pixels, c is 32 and b is 18, so e is min(12, 7) = 7 and the square is
            // 14 pixels wide.
            const int e = std::min(8 * c / 20, 8 * b / 20);
            const QColor colour = ShownColor(ItemColor(i));
            p.setPen(colour);
            p.setBrush(colour);
            p.drawRect(r.left() + 2 * c / 5 + w - e, r.top() + b / 2 - e, 2 * e, 2 * e);
        }
        p.end();
        GColorsComboBox->setItemIcon(i, QIcon(pixmap));
    }
    GColorsComboBox->setIconSize(QSize(56, 18));
}

void TQELOverrideGrTemp::Load()
{
    // Stays 0 until RunTemplateOverride sets it to 1, so signals raised by filling the controls
    // neither enable Apply nor redraw the graph.
    Tag = 0;
    TGraphTemplate& t = WorkingTemplate;
    qel::LoadTemplateOverrideFields(qel::TemplateOverrideFieldsOf(*this), t, SavedTemplate);
    FillColorList(t.Colors);
    const int n = FunctionCount();
    // The boxes about data show unchecked when the graph has no raw data, whatever the template
    // says. WriteValues leaves those fields alone in that case, so the template's own choice
    // survives.
    OnTopCheckBox->setChecked(GraphRawData && t.DataOnTop);
    DataCheckBox->setChecked(GraphRawData && t.DataColors);
    SingleCheckBox->setChecked(GraphRawData && n > 1 && t.SingleData);
    VFCheckBox->setChecked(t.VFColors);
    CICheckBox->setChecked(t.CIColors);
    // Comes after the boxes are set, because what is enabled depends on which of them are checked.
    UpdateColorUse();
    ApplyButton->setEnabled(false);
    CVRadioButton->setEnabled(FGraph->CVRadioButton->isEnabled());
    // Types 1 and 4 are variance, 2 and 5 SD, 3 CV and 6 the inset plot; 4 and 5 are the blow-ups.
    // VarRadioButtonClick turns the controls back into the same numbers.
    const int type = GraphType;
    (type == 6                         ? InsetRadioButton
            : type == 3                ? CVRadioButton
            : (type == 2 || type == 5) ? SDRadioButton
                                       : VarRadioButton)
        ->setChecked(true);
    BUCheckBox->setEnabled(type != 3 && type != 6);
    BUCheckBox->setChecked(type == 4 || type == 5);
}

void TQELOverrideGrTemp::UpdateColorUse()
{
    const bool mono = MonoCheckBox->isChecked();
    for (QWidget* w : { static_cast<QWidget*>(TitleColorButton), static_cast<QWidget*>(LabelColorButton),
             static_cast<QWidget*>(IDColorButton), static_cast<QWidget*>(ColorsGroupBox) })
        w->setEnabled(!mono);
    // The boxes in the group need no change here, since disabling a group box disables its
    // children as well.
    if (mono)
        return;
    const int n = FunctionCount();
    DataCheckBox->setEnabled(GraphRawData);
    VFCheckBox->setEnabled(true);
    CICheckBox->setEnabled(true);
    const bool any = DataCheckBox->isChecked() || VFCheckBox->isChecked() || CICheckBox->isChecked();
    const bool all = DataCheckBox->isChecked() && VFCheckBox->isChecked() && CICheckBox->isChecked();
    // Plotting on top needs raw data and at least one coloured part, and is also unavailable when
    // a single function has all three parts coloured.
    OnTopCheckBox->setEnabled(GraphRawData && any && !(n == 1 && all));
    SingleCheckBox->setEnabled(GraphRawData && n > 1 && DataCheckBox->isChecked());
}

// Needs a loaded dialog, since it works from the size hints of its contents. The window goes to
// the right edge of the screen, centred vertically.
void TQELOverrideGrTemp::PlaceDialog()
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect g = s ? s->geometry() : QRect(0, 0, 1024, 768);
    const int content = TempScrollBox->widget()->sizeHint().height() + 2 * TempScrollBox->frameWidth();
    const int lower = TypeGroupBox->sizeHint().height() + OKButton->sizeHint().height() + 40;
    // At most seven eighths of the screen height: with 1080 pixels the limit is 945, so contents
    // that need 1100 get a scroll bar, and the width below grows by the width of that bar.
    const int h = std::min(content + lower, g.height() * 7 / 8);
    const bool bar = content + lower > h;
    TempScrollBox->setVerticalScrollBarPolicy(bar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int w = TempScrollBox->widget()->sizeHint().width() + 30
        + (bar ? TempScrollBox->verticalScrollBar()->sizeHint().width() : 0);
    resize(w, h);
    qel::MoveWithinScreen(this,
        QPoint(g.left() + g.width() - frameGeometry().width(),
            g.top() + (g.height() - frameGeometry().height()) / 2));
}

// Fills in only the fields this dialog edits, so t must already hold a full template; the callers
// pass a copy of WorkingTemplate. Numbers are clamped again here because GraphChanged calls this
// while an edit may be half typed.
void TQELOverrideGrTemp::WriteValues(TGraphTemplate& t) const
{
    const int n = FunctionCount();
    t.Mono = MonoCheckBox->isChecked();
    if (GraphRawData) {
        t.DataOnTop = OnTopCheckBox->isChecked();
        t.DataColors = DataCheckBox->isChecked();
    }
    t.VFColors = VFCheckBox->isChecked();
    t.CIColors = CICheckBox->isChecked();
    // With one function the box was loaded unchecked whatever the template held, so writing it
    // back would lose the stored choice.
    if (GraphRawData && n > 1)
        t.SingleData = SingleCheckBox->isChecked();
    for (int i = 0; i < 12; ++i)
        t.Colors[std::size_t(i)] = ItemColor(i);
    t.LineWid = std::clamp(AxesWidthSpinEdit->GetValue(), 1, 10);
    t.DecSep = SysRadioButton->isChecked() ? QStringLiteral("S")
        : PeriodRadioButton->isChecked()   ? QStringLiteral("P")
                                           : QStringLiteral("C");
    t.Aspect = std::clamp(AspectSpinEdit->GetValue(), 50, 100);
    // This field holds the reference line style: 0 dashed, 1 dotted, 2 solid. A combo box without
    // a current item reports -1, which becomes 0.
    t.UnusedInt1 = std::max(RefStyleComboBox->currentIndex(), 0);
    t.MajorLen = std::clamp(MajorSpinEdit->GetValue(), 1, 10);
    // Uses the major length written on the line before, so the order of the two matters.
    t.MinorLen = std::clamp(MinorSpinEdit->GetValue(), 1, int(t.MajorLen));
    t.VFWid = std::clamp(VFWidthSpinEdit->GetValue(), 0, 10);
    const auto label = [](const QLineEdit* e, const QString& empty) {
        const QString s = e->text().trimmed();
        return s.isEmpty() ? empty : s;
    };
    t.VarYLabel = label(YVarEdit, QStringLiteral("Variance"));
    t.SDYLabel = label(YSDEdit, QStringLiteral("SD"));
    t.CVYLabel = label(YCVEdit, QStringLiteral("CV (%)"));
}

// Compares what the controls would write with WorkingTemplate. Once UpdateSettings has copied them
// across there is nothing left to compare, so callers have to ask before that.
bool TQELOverrideGrTemp::GraphChanged() const
{
    // After a failed redraw the template already holds the new values and would compare as equal.
    // The flag keeps the change pending so that Apply can try again.
    if (FRedrawFailed)
        return true;
    TGraphTemplate candidate = WorkingTemplate;
    WriteValues(candidate);
    // An emptied label counts as a change until leaving the edit puts its default back.
    candidate.VarYLabel = YVarEdit->text().trimmed();
    candidate.SDYLabel = YSDEdit->text().trimmed();
    candidate.CVYLabel = YCVEdit->text().trimmed();
    // The function line width is checked separately when the inset plot is selected and insets
    // have been drawn.
    if (InsetRadioButton->isChecked() && InsetDrawnCount > 0 && candidate.VFWid != WorkingTemplate.VFWid)
        return true;
    return qel::TemplateGraphChanged(candidate, WorkingTemplate, 2, qel::SystemDecimalSeparator());
}

// Looks only at the colours of the functions on the graph; a change to a spare colour does not
// count.
bool TQELOverrideGrTemp::OverrideColorsChanged() const
{
    for (int i = 0; i < FunctionCount(); ++i)
        if (ItemColor(i) != WorkingTemplate.Colors[std::size_t(i)])
            return true;
    return false;
}

// Makes the controls' values the new WorkingTemplate. The list is then filled again, so that the
// colours just written become the loaded ones ItemColor relies on; this also moves the selection
// back to the first item.
void TQELOverrideGrTemp::UpdateSettings()
{
    TGraphTemplate t = WorkingTemplate;
    WriteValues(t);
    WorkingTemplate = t;
    FillColorList(WorkingTemplate.Colors);
}

void TQELOverrideGrTemp::RefreshApply()
{
    if (Tag != 0)
        ApplyButton->setEnabled(GraphChanged());
}

// Writes the controls to the template and redraws the graph. The result of GuardRedraw is kept in
// FRedrawFailed, which GraphChanged and the state of the Apply button depend on.
void TQELOverrideGrTemp::UpdateColorFont()
{
    FRedrawFailed = !qel::GuardRedraw(this, [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The destructor turns painting back on and restores the cursor however the block is left,
        // also when drawing throws.
        struct Again {
            TQELGraph* g;
            ~Again()
            {
                g->setUpdatesEnabled(true);
                QApplication::restoreOverrideCursor();
            }
        } again { FGraph };
        UpdateSettings();
        // Painting is held back while the graph is rebuilt, so the intermediate steps do not
        // appear on the screen.
        FGraph->setUpdatesEnabled(false);
        if (GraphType == 6)
            FGraph->DisplayInsetGraph();
        else
            FGraph->DisplayGraph();
    });
}

void TQELOverrideGrTemp::UpdateGraph()
{
    qel::RunOverrideUpdate(*this, ApplyButton, OKButton, [this] { UpdateColorFont(); });
    // Nothing is pending after a successful redraw. After a failed one the button stays enabled
    // for another try.
    ApplyButton->setEnabled(FRedrawFailed);
}

// Brings half-typed numbers within their limits and puts defaults into empty labels. Clearing the
// variance label, for example, enables Apply, but here it becomes "Variance" again, and if that
// was the old label no redraw follows.
void TQELOverrideGrTemp::CommitEdits()
{
    for (TQELSpinEdit* e :
        { AxesWidthSpinEdit, VFWidthSpinEdit, MajorSpinEdit, MinorSpinEdit, AspectSpinEdit })
        e->SetValue(std::clamp(e->GetValue(), e->MinValue(), e->MaxValue()));
    const auto trim = [](QLineEdit* e, const QString& empty) {
        const QString s = e->text().trimmed();
        e->setText(s.isEmpty() ? empty : s);
    };
    trim(YVarEdit, QStringLiteral("Variance"));
    trim(YSDEdit, QStringLiteral("SD"));
    trim(YCVEdit, QStringLiteral("CV (%)"));
}

// Stops at the first label that cannot be stored, shows its message and puts the focus on that
// edit. Callers run CommitEdits first, so the trimmed text is what gets checked.
bool TQELOverrideGrTemp::LabelsStorable()
{
    const std::array<std::pair<QLineEdit*, const char*>, 3> labels {
        { { YVarEdit, "The Y-axis label of variance plots" }, { YSDEdit, "The Y-axis label of SD plots" },
            { YCVEdit, "The Y-axis label of CV plots" } }
    };
    for (const auto& [edit, caption] : labels) {
        const QString message = qel::StoredTextMessage(edit->text(), QString::fromLatin1(caption));
        if (!message.isEmpty()) {
            const auto& hooks = qel::OptionShellHooks();
            // The hook is tested before it is called; without one there is no beep.
            qel::ShowMessage(qel::MessageIcon::Error, message, QMessageBox::Ok, this,
                hooks.BeepOnError && hooks.BeepOnError());
            edit->setFocus();
            return false;
        }
    }
    return true;
}

// Also called by VarRadioButtonClick after a change of type. OverrideTypeChanged then forces the
// update even if no template value differs.
void TQELOverrideGrTemp::ApplyButtonClick()
{
    CommitEdits();
    if (!LabelsStorable())
        return;
    if (OverrideTypeChanged || GraphChanged())
        UpdateGraph();
    OverrideTypeChanged = false;
    // The focus moves on before the button is disabled, since a disabled button cannot keep it.
    if (ApplyButton->hasFocus())
        OKButton->setFocus();
    ApplyButton->setEnabled(FRedrawFailed);
}

void TQELOverrideGrTemp::MonoCheckBoxClick()
{
    if (Tag == 0)
        return;
    {
        // The controls and the list icons change together in one repaint. The inner block ends
        // before UpdateGraph, so the dialog paints again by the time the graph is redrawn.
        setUpdatesEnabled(false);
        struct Again {
            QWidget* w;
            ~Again() { w->setUpdatesEnabled(true); }
        } again { this };
        UpdateColorUse();
        RepaintColorList();
    }
    UpdateGraph();
}

// The chosen colour goes straight into WorkingTemplate, so GraphChanged cannot notice it and the
// redraw has to be requested here.
void TQELOverrideGrTemp::ColorButtonClick(int element)
{
    TGraphTemplate& t = WorkingTemplate;
    TColor* fields[] = { &t.BGColor, &t.GraphColor, &t.TitleColor, &t.LabelColor, &t.IDColor };
    if (qel::EditTemplateColor(this, *fields[element])) {
        // The list icons use the background and ID colours. The repaint is needed here because an
        // ID colour that is not on the graph leads to no UpdateGraph, which would otherwise
        // refresh the list.
        if (element == 0 || element == 4)
            RepaintColorList();
        // Background and graph colours are in view on any graph; the title, label and ID colours
        // call for a redraw only when their status flag is set.
        const bool shown = element <= 1 || (element == 2 && TitleStatus) || (element == 3 && LabelStatus)
            || (element == 4 && IDStatus);
        if (shown)
            UpdateGraph();
    }
    qel::InstallContextHelp(this, HelpTopic);
    const std::array<QPushButton*, 5> buttons { BGColorButton, GraphColorButton, TitleColorButton,
        LabelColorButton, IDColorButton };
    buttons[std::size_t(element)]->setFocus();
}

void TQELOverrideGrTemp::ColorsButtonClick()
{
    // An item outside the palette takes the lowest palette index no other item holds.
    for (int i = 0; i < 12; ++i) {
        if (GColorsComboBox->itemData(i, Qt::UserRole).toString().toInt() <= 15)
            continue;
        // A free index is found every time: the eleven other items can hold at most eleven of the
        // sixteen. If the others hold 00, 01 and 03, for example, the item takes 02.
        for (int k = 0; k <= 15; ++k) {
            bool held = false;
            for (int j = 0; j < 12 && !held; ++j)
                held = GColorsComboBox->itemData(j, Qt::UserRole).toString() == IndexText(k);
            if (!held) {
                GColorsComboBox->setItemData(i, IndexText(k), Qt::UserRole);
                break;
            }
        }
    }
    std::array<int, 12> indexes {};
    for (int i = 0; i < 12; ++i)
        indexes[std::size_t(i)] = GColorsComboBox->itemData(i, Qt::UserRole).toString().toInt();
    {
        TQELGraphColors chooser(this);
        // The chooser is a local object, so the global pointer is set for its lifetime only and
        // cleared before the block ends.
        QELGraphColors = &chooser;
        chooser.setWindowTitle(QStringLiteral(" Variance function colors"));
        chooser.SelListBoxTag = FunctionCount();
        chooser.LoadColors(indexes);
        if (chooser.exec() == QDialog::Accepted) {
            std::array<int, 12> result {};
            // The indexes are read into a separate array, so a failed read leaves the items as
            // they were before the chooser opened.
            if (qel::ReadGraphColorIndexes(chooser.SelectedTexts(), result)) {
                for (int i = 0; i < 12; ++i)
                    GColorsComboBox->setItemData(i, IndexText(result[std::size_t(i)]), Qt::UserRole);
            } else {
                const auto& hooks = qel::OptionShellHooks();
                qel::ShowMessage(qel::MessageIcon::Error, ColorErrorText, QMessageBox::Ok, this,
                    hooks.BeepOnError && hooks.BeepOnError());
            }
        }
        QELGraphColors = nullptr;
    }
    GColorsComboBox->setCurrentIndex(0);
    RepaintColorList();
    // New function colours wait for Apply or OK, unlike the element colours and fonts, which
    // redraw the graph directly.
    RefreshApply();
}

void TQELOverrideGrTemp::FontButtonClick(int element)
{
    qel::TemplateFontRequest request;
    request.Slot = static_cast<qel::TemplateFontSlot>(element);
    request.BeepOnInformation = BeepOnInformation;
    // Lets the font dialog redraw the graph while it is still open, through the same guarded path
    // as the other changes.
    request.ApplyRedraw = [this] { UpdateColorFont(); };
    // The height of the title bar and borders: the frame's height less that of the area inside it.
    request.EdgeOffset = std::max(0, frameGeometry().height() - height());
    if (qel::EditTemplateFont(this, WorkingTemplate, request))
        UpdateGraph();
    qel::InstallContextHelp(this, HelpTopic);
    const std::array<QPushButton*, 4> buttons { TickFontButton, AxisFontButton, TitleFontButton,
        LabelFontButton };
    // Elements run from 1 to 4 and the array from 0 to 3; the clamp keeps the position inside the
    // array.
    buttons[std::size_t(std::clamp(element, 1, 4) - 1)]->setFocus();
}

// Serves the four type buttons and the blow-up box. A new type is passed to the graph window's own
// controls, and then pending edits are applied with it.
void TQELOverrideGrTemp::VarRadioButtonClick()
{
    if (Tag == 0)
        return;
    OverrideTypeChanged = false;
    const bool bu = BUCheckBox->isChecked();
    // SD with the blow-up box checked gives 5, without it 2. Inset and CV come first because they
    // have no blow-up form and ignore the box.
    const int type = InsetRadioButton->isChecked() ? 6
        : CVRadioButton->isChecked()               ? 3
        : SDRadioButton->isChecked()               ? (bu ? 5 : 2)
                                                   : (bu ? 4 : 1);
    if (type != GraphType) {
        // The graph window is disabled while it switches, and the dialog with it.
        const qel::FocusKeeper focus(this);
        BUCheckBox->setEnabled(type != 3 && type != 6);
        if (type == 3 || type == 6)
            BUCheckBox->setChecked(false);
        FGraph->setUpdatesEnabled(false);
        {
            struct Again {
                QWidget* w;
                ~Again() { w->setUpdatesEnabled(true); }
            } again { FGraph };
            (type == 6                         ? FGraph->InsetRadioButton
                    : type == 3                ? FGraph->CVRadioButton
                    : (type == 2 || type == 5) ? FGraph->SDRadioButton
                                               : FGraph->VarRadioButton)
                ->setChecked(true);
            FGraph->BUCheckBox->setEnabled(type != 3 && type != 6);
            FGraph->BUCheckBox->setChecked(type == 4 || type == 5);
            // Setting a button checked from code emits no clicked signal, so the graph's handler
            // has to be called directly.
            FGraph->VarRadioButtonClick();
        }
        // Waiting events are handled before the focus is restored, so that they cannot move it
        // afterwards.
        QApplication::processEvents();
        focus.Restore();
        OverrideTypeChanged = true;
    }
    if (OverrideTypeChanged)
        ApplyButtonClick();
    ApplyButton->setEnabled(FRedrawFailed);
}

// Both OK and Cancel end here. For OK, returning without calling QDialog::done keeps the dialog
// open, with the focus on the label that was refused; Cancel skips the check.
void TQELOverrideGrTemp::done(int result)
{
    if (result == QDialog::Accepted) {
        CommitEdits();
        if (!LabelsStorable())
            return;
    }
    QDialog::done(result);
}

namespace qel {

namespace {

// What a closed override dialog leaves: its choices taken by OK, or the template put back.
void FinishTemplateOverride(TQELGraph* graph, TQELOverrideGrTemp& dialog, int result)
{
    const auto redraw = [graph] {
        if (GraphType == 6)
            graph->DisplayInsetGraph();
        else
            graph->DisplayGraph();
    };
    if (result == QDialog::Accepted) {
        // Has to be asked before UpdateSettings, which makes the template equal to the controls.
        if (dialog.GraphChanged()) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            dialog.UpdateSettings();
            redraw();
            QApplication::restoreOverrideCursor();
        } else {
            // Values may differ without affecting the graph as drawn, such as a spare colour, so
            // they are stored even when no redraw is needed.
            dialog.UpdateSettings();
        }
    } else if (graph->TemplateGraphChanged(1)) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        graph->RetrieveTempVars();
        redraw();
        QApplication::restoreOverrideCursor();
    } else {
        graph->RetrieveTempVars();
    }
}

} // namespace

// Runs the whole command: store the template, load and show the dialog, then finish by its result.
// The dialog is declared after cleanUp and so is destroyed first, before the main window is
// enabled again.
void RunTemplateOverride(TQELGraph* graph, GraphMainWindow* main)
{
    graph->AdjustButton->setFocus();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool hourglass = true;
    main->SetMainEnabled(false);
    main->SetNoModalDialog(false);
    struct CleanUp {
        TQELGraph* graph;
        GraphMainWindow* main;
        // A reference, so that the destructor sees the change made once the cursor has been
        // restored. Qt stacks override cursors, and a second restore could remove one set
        // elsewhere.
        bool& hourglass;
        ~CleanUp()
        {
            QApplication::processEvents();
            main->SetMainEnabled(true);
            graph->HelpControls();
            main->SetNoModalDialog(true);
            if (hourglass)
                QApplication::restoreOverrideCursor();
        }
    } cleanUp { graph, main, hourglass };
    // Has to happen before the dialog can change anything, as this is the state RetrieveTempVars
    // brings back on Cancel.
    graph->StoreTempVars();
    graph->ZoomGraph();
    TQELOverrideGrTemp dialog(graph);
    dialog.BeepOnInformation = main->BeepOnInformation();
    dialog.Load();
    dialog.PlaceDialog();
    dialog.BGColorButton->setFocus();
    // Set last, after loading, placing and focusing, so that only actions of the user reach the
    // handlers.
    dialog.Tag = 1;
    main->SetMainEnabled(true);
    QApplication::restoreOverrideCursor();
    hourglass = false;
    const int result = dialog.exec();
    // Disabled again while the result is applied; cleanUp enables the main window at the end.
    main->SetMainEnabled(false);
    qel::GuardCommand(graph, QStringLiteral("Graph"), [&] { FinishTemplateOverride(graph, dialog, result); });
}

// Has to run before the override command is used, since it registers the function that opens this
// dialog.
void InstallTemplateOverride()
{
    SetTemplateOverrideRunner(&RunTemplateOverride);
}

} // namespace qel
