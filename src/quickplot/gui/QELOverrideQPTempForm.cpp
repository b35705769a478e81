/*
 * Lets the user override the working template from a dialog beside the quick plot.
 * AdjustButtonClick, a method of the plot window, takes a snapshot of the template and function
 * colour, fills the dialog and runs it. Most controls only enable Apply, by comparing Candidate
 * with WorkingTemplate; colours, fonts, monochrome and graph type act on the template or the plot
 * directly. UpdateSettings makes the controls' values current, and FRedrawFailed keeps Apply on
 * offer when the drawing after it did not succeed. Cancel goes back to the snapshot, while Tag
 * keeps handlers quiet until the dialog is filled.
 */
#include "quickplot/gui/QELOverrideQPTempForm.h"

#include "graphdialogs/gui/TemplateOverrideParts.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/gui/FontsGui.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramState.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/FontChooserDialog.h"
#include "quickplot/QuickPlotTemplate.h"
#include "quickplot/gui/QELQVFPlotForm.h"
#include "settings/ProcGlobals.h"
#include "settings/SettingsFiles.h"
#include "templates/gui/TemplateEditButtons.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QPointer>

#include <cmath>

QPointer<TQELOverrideQPTemp> QELOverrideQPTemp;

namespace {

// The constant exists for its initialiser: the comma expression registers the reset at program
// start and then yields true.
[[maybe_unused]] const bool OverrideResetRegistered
    = (qel::RegisterStateReset([] { QELOverrideQPTemp = nullptr; }), true);

// The template and function colour as they were before the dialog opened, which Cancel compares
// with and puts back. Applied changes do not touch them.
TGraphTemplate SavedTemplate;
TColor SavedVFColor = 0;

template <class W> W* Place(W* w, int x, int y, int width, int height)
{
    w->setGeometry(x, y, width, height);
    return w;
}

TQELSpinEdit* Spin(QWidget* parent, int min, int max, int x, int y)
{
    auto* e = Place(new TQELSpinEdit(parent), x, y, 56, 24);
    // The limits are kept in the control, where the Major handler and Normalise read or change
    // them later. Three characters are enough for the largest limit used here, 100.
    e->SetMinValue(min);
    e->SetMaxValue(max);
    e->SetMaxLength(3);
    e->setReadOnly(true);
    return e;
}

qel::QPShownFlags ShownNow()
{
    const qel::QuickPlotPaintState& p = qel::QPPaint();
    // Positional initialisation: the order must match the members of QPShownFlags, all of them
    // bool, so a swap would compile unnoticed.
    return { p.DataInRange, p.CurveInRange, p.CIAvailable, p.InsetDataInRange, p.InsetCurveInRange,
        p.InsetCIAvailable };
}

bool Changed(
    const TGraphTemplate& oldT, TColor oldVF, const TGraphTemplate& newT, TColor newVF, int graphType)
{
    // Both callers pass the working template as the old one. A difference in Mono already counts
    // as a change, so whenever the panel tests are reached both templates have the Mono value
    // handed over here.
    return qel::TemplateGraphChanged({ oldT, oldVF }, { newT, newVF }, QPWork, graphType, ShownNow(),
        WorkingTemplate.Mono, qel::QPPaint().DecimalChar, qel::DecimalSeparator());
}

} // namespace

TQELOverrideQPTemp::TQELOverrideQPTemp(TQELQVFPlot* Owner)
    : QDialog(Owner)
    , FWindow(Owner)
{
    setWindowTitle(QStringLiteral(" Override a Template"));
    QWidget* content = new QWidget;
    ColorsGroupBox = Place(new QGroupBox(QStringLiteral(" Graph &Colors "), content), 10, 8, 540, 134);
    QGroupBox* colours = ColorsGroupBox;
    MonoCheckBox = Place(new QCheckBox(QStringLiteral("Monochrome"), colours), 12, 22, 120, 22);
    BGColorButton = Place(new QPushButton(QStringLiteral("Background"), colours), 12, 50, 100, 26);
    GraphColorButton = Place(new QPushButton(QStringLiteral("Graph"), colours), 116, 50, 80, 26);
    TitleColorButton = Place(new QPushButton(QStringLiteral("Title"), colours), 12, 82, 100, 26);
    LabelColorButton = Place(new QPushButton(QStringLiteral("Label"), colours), 116, 82, 80, 26);
    GColorsGroupBox
        = Place(new QGroupBox(QStringLiteral(" &Variance Function Color "), colours), 210, 14, 320, 112);
    QGroupBox* vf = GColorsGroupBox;
    GColorsComboBox = Place(new QComboBox(vf), 10, 24, 70, 26);
    GColorsComboBox->setMaxVisibleItems(12);
    // The callbacks are asked for values when the list needs them, so it follows later changes of
    // the template and the Monochrome box. The clamp turns an index of -1 into the first colour.
    qel::MakeColourComboBox(GColorsComboBox,
        { [] { return WorkingTemplate; },
            [this](int item) { return FColors[static_cast<std::size_t>(std::clamp(item, 0, 11))]; },
            [this] { return MonoCheckBox->isChecked(); }, false });
    ApplyColorsLabel = Place(new QLabel(QStringLiteral("Apply Color To:"), vf), 92, 20, 110, 20);
    DataCheckBox = Place(new QCheckBox(QStringLiteral("Data"), vf), 92, 42, 70, 20);
    VFCheckBox = Place(new QCheckBox(QStringLiteral("Variance Function"), vf), 166, 42, 150, 20);
    CICheckBox = Place(new QCheckBox(QStringLiteral("Confidence Intervals"), vf), 92, 66, 170, 20);
    OnTopCheckBox = Place(new QCheckBox(QStringLiteral("Plot Data on Top"), vf), 92, 88, 200, 20);

    QGroupBox* fonts = Place(new QGroupBox(QStringLiteral(" Graph &Fonts "), content), 10, 148, 540, 60);
    TickFontButton = Place(new QPushButton(QStringLiteral("Tick Labels"), fonts), 12, 22, 120, 26);
    AxisFontButton = Place(new QPushButton(QStringLiteral("Axis Labels"), fonts), 140, 22, 120, 26);
    TitleFontButton = Place(new QPushButton(QStringLiteral("Title"), fonts), 268, 22, 120, 26);
    LabelFontButton = Place(new QPushButton(QStringLiteral("Label"), fonts), 396, 22, 120, 26);

    QLabel* widths = Place(new QLabel(QStringLiteral("Graph Line &Widths:"), content), 14, 220, 130, 20);
    Place(new QLabel(QStringLiteral("Axes:"), content), 150, 220, 40, 20);
    AxesWidthSpinEdit = Spin(content, 1, 10, 190, 218);
    Place(new QLabel(QStringLiteral("Function Line Width:"), content), 260, 220, 140, 20);
    VFWidthSpinEdit = Spin(content, 0, 10, 404, 218);
    widths->setBuddy(AxesWidthSpinEdit);
    QGroupBox* decimal = Place(new QGroupBox(QStringLiteral(" &Decimal "), content), 10, 250, 260, 50);
    SysRadioButton = Place(new QRadioButton(QStringLiteral("System"), decimal), 10, 22, 76, 20);
    PeriodRadioButton = Place(new QRadioButton(QStringLiteral("Period"), decimal), 90, 22, 76, 20);
    CommaRadioButton = Place(new QRadioButton(QStringLiteral("Comma"), decimal), 170, 22, 80, 20);
    QLabel* ratio = Place(new QLabel(QStringLiteral("&Y/X Ratio (%):"), content), 284, 264, 110, 20);
    AspectSpinEdit = Spin(content, 50, 100, 404, 262);
    ratio->setBuddy(AspectSpinEdit);
    QLabel* refStyle = Place(new QLabel(QStringLiteral("&Reference Line Style:"), content), 14, 312, 150, 20);
    RefStyleComboBox = Place(new QComboBox(content), 170, 308, 100, 26);
    refStyle->setBuddy(RefStyleComboBox);
    qel::FillRefStyleComboBox(RefStyleComboBox, 3, [] { return WorkingTemplate; });
    QGroupBox* lengths
        = Place(new QGroupBox(QStringLiteral(" Tick Mark &Lengths "), content), 284, 298, 266, 50);
    Place(new QLabel(QStringLiteral("Major:"), lengths), 10, 22, 50, 20);
    MajorSpinEdit = Spin(lengths, 1, 10, 60, 20);
    Place(new QLabel(QStringLiteral("Minor:"), lengths), 130, 22, 50, 20);
    MinorSpinEdit = Spin(lengths, 1, 10, 180, 20);
    VFGroupBox
        = Place(new QGroupBox(QStringLiteral(" Variance Function &Plots "), content), 10, 354, 540, 52);
    Place(new QLabel(QStringLiteral("Y-Axis Labels:"), VFGroupBox), 10, 22, 96, 20);
    YVarEdit = Place(new QLineEdit(VFGroupBox), 110, 20, 136, 24);
    YSDEdit = Place(new QLineEdit(VFGroupBox), 252, 20, 136, 24);
    YCVEdit = Place(new QLineEdit(VFGroupBox), 394, 20, 136, 24);
    for (QLineEdit* e : { YVarEdit, YSDEdit, YCVEdit })
        e->setMaxLength(30);
    // The width is 2 x 10 + 540 = 560 and the height 354 + 52 + 8 = 414, both following from the
    // group boxes placed above.
    content->setFixedSize(2 * ColorsGroupBox->x() + ColorsGroupBox->width(), ContentHeight());

    TempScrollBox = new QScrollArea(this);
    TempScrollBox->setWidget(content);
    TempScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TempScrollBox->setFrameShape(QFrame::NoFrame);
    LowerPanel = new QWidget(this);
    GTypeGroupBox = Place(new QGroupBox(QStringLiteral(" &Graph Type "), LowerPanel), 0, 0, 346, 46);
    VarRadioButton = Place(new QRadioButton(QStringLiteral("Variance"), GTypeGroupBox), 8, 20, 80, 20);
    SDRadioButton = Place(new QRadioButton(QStringLiteral("SD"), GTypeGroupBox), 92, 20, 50, 20);
    CVRadioButton = Place(new QRadioButton(QStringLiteral("CV (%)"), GTypeGroupBox), 146, 20, 80, 20);
    InsetRadioButton = Place(new QRadioButton(QStringLiteral("Inset Plot"), GTypeGroupBox), 230, 20, 100, 20);
    ApplyButton = Place(new QPushButton(QStringLiteral("&Apply"), LowerPanel), 0, 0, 84, 28);
    OKButton = Place(new QPushButton(QStringLiteral("&OK"), LowerPanel), 0, 0, 100, 28);
    CancelButton = Place(new QPushButton(QStringLiteral("Cancel"), LowerPanel), 0, 0, 100, 28);
    HelpButton = Place(new QPushButton(QStringLiteral("&Help"), LowerPanel), 0, 0, 100, 28);
    // Push buttons in a QDialog are auto-default, which would let Enter press one of them.
    for (QPushButton* b : { ApplyButton, OKButton, CancelButton, HelpButton })
        b->setAutoDefault(false);
    qel::InstallContextHelp(this, 4282);

    // Program changes to the boxes and lists fire these signals as well, so ApplyUpdate tests Tag.
    const auto update = [this] { ApplyUpdate(); };
    for (TQELSpinEdit* e : { AxesWidthSpinEdit, AspectSpinEdit, VFWidthSpinEdit, MinorSpinEdit })
        connect(e, &QLineEdit::textChanged, this, update);
    connect(MajorSpinEdit, &QLineEdit::textChanged, this, [this] {
        // Minor ticks may not be longer than major ones. If Major drops from 8 to 5 while Minor is
        // 6, Minor's limit becomes 5 and then its value does. This part does not test Tag, so it
        // also works while Fill loads the values.
        MinorSpinEdit->SetMaxValue(MajorSpinEdit->GetValue());
        if (MinorSpinEdit->GetValue() > MajorSpinEdit->GetValue())
            MinorSpinEdit->SetValue(MajorSpinEdit->GetValue());
        ApplyUpdate();
    });
    for (QLineEdit* e : { YVarEdit, YSDEdit, YCVEdit })
        connect(e, &QLineEdit::textChanged, this, update);
    // clicked comes from the user only, not from setChecked, so loading the template does not
    // trigger these.
    for (QRadioButton* b : { SysRadioButton, PeriodRadioButton, CommaRadioButton })
        connect(b, &QRadioButton::clicked, this, update);
    connect(RefStyleComboBox, &QComboBox::currentIndexChanged, this, update);
    connect(GColorsComboBox, &QComboBox::currentIndexChanged, this, update);
    connect(OnTopCheckBox, &QCheckBox::clicked, this, update);
    for (QCheckBox* c : { DataCheckBox, VFCheckBox, CICheckBox })
        connect(c, &QCheckBox::clicked, this, [this] {
            if (Tag == 0)
                return;
            // The enabled state of the "on top" box depends on how many of the three are checked,
            // so it is brought up to date before the comparison.
            UpdateColourControls();
            ApplyUpdate();
        });
    connect(MonoCheckBox, &QCheckBox::clicked, this, [this] {
        if (Tag == 0)
            return;
        UpdateColourControls();
        // Monochrome redraws at once instead of waiting for Apply. UpdateQP takes over all the
        // controls, so other pending edits are applied with it.
        UpdateQP();
    });
    // The colour buttons pass a reference into WorkingTemplate, so the chosen colour is stored
    // there directly. The second argument says whether the plot shows it and must be redrawn.
    connect(
        BGColorButton, &QPushButton::clicked, this, [this] { ColourButton(WorkingTemplate.BGColor, true); });
    connect(GraphColorButton, &QPushButton::clicked, this,
        [this] { ColourButton(WorkingTemplate.GraphColor, true); });
    connect(TitleColorButton, &QPushButton::clicked, this,
        [this] { ColourButton(WorkingTemplate.TitleColor, TitleOnShow()); });
    connect(LabelColorButton, &QPushButton::clicked, this,
        [this] { ColourButton(WorkingTemplate.LabelColor, LabelOnShow()); });
    connect(TickFontButton, &QPushButton::clicked, this, [this] { FontButton(1); });
    connect(AxisFontButton, &QPushButton::clicked, this, [this] { FontButton(2); });
    connect(TitleFontButton, &QPushButton::clicked, this, [this] { FontButton(3); });
    connect(LabelFontButton, &QPushButton::clicked, this, [this] { FontButton(4); });
    for (QRadioButton* b : { VarRadioButton, SDRadioButton, CVRadioButton, InsetRadioButton })
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // Changing the choice toggles two buttons, one off and one on; only the one going on
            // counts, so the type is switched once.
            if (on)
                GraphTypeClick();
        });
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(4282, this); });
    new qel::NumberEditKeys(CancelButton,
        { AxesWidthSpinEdit, VFWidthSpinEdit, MajorSpinEdit, MinorSpinEdit, AspectSpinEdit,
            RefStyleComboBox });
    new qel::DialogEnterKeys(this);
    new qel::DialogScroller(this, TempScrollBox);
    LayOut();
}

int TQELOverrideQPTemp::ContentHeight() const
{
    // The content with a bottom margin equal to its top margin.
    return VFGroupBox->y() + VFGroupBox->height() + ColorsGroupBox->y();
}

void TQELOverrideQPTemp::LayOut()
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    // Without a screen a height of 768 is assumed.
    LayOut(s ? s->geometry().height() : 768);
}

void TQELOverrideQPTemp::LayOut(int ScreenHeight)
{
    const int ah = ApplyButton->height(), gh = GTypeGroupBox->height();
    // The lower panel holds the graph type row and the button row: 46 + 2 x 28 = 102.
    const int lower = gh + 2 * ah;
    const QStyle* st = style();
    const qel::ScrollingDialogSize size = qel::ScrollingDialogRule({ .ContentHeight = ContentHeight(),
        .LowerHeight = lower,
        .CaptionHeight = st->pixelMetric(QStyle::PM_TitleBarHeight),
        .BorderHeight = st->pixelMetric(QStyle::PM_DefaultFrameWidth),
        .ScreenHeight = ScreenHeight,
        .ContentWidth = ColorsGroupBox->width(),
        .ContentLeft = ColorsGroupBox->x(),
        .ScrollBarWidth = TempScrollBox->verticalScrollBar()->sizeHint().width() });
    TempScrollBox->verticalScrollBar()->setValue(0);
    TempScrollBox->setVerticalScrollBarPolicy(size.Scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The window frame is the platform's: the client area is the height less the caption.
    const int w = size.ClientWidth;
    // At least one pixel stays for the scroll area, however low the screen.
    const int h = std::max(lower + 1, size.Height - st->pixelMetric(QStyle::PM_TitleBarHeight));
    setFixedSize(w, h);
    TempScrollBox->setGeometry(0, 0, w, h - lower);
    LowerPanel->setGeometry(0, h - lower, w, lower);
    // With a button height of 28 the type box spans 9 to 55 and the lower buttons start at 56 / 3
    // + 46 = 64, ending at 92 of the 102.
    const int gTop = static_cast<int>(std::lround(ah / 3.0));
    const int okTop = 2 * ah / 3 + gh;
    // Two controls leave three equal gaps, the three buttons below four. For a width of 560 these
    // are (560 - 430) / 3 = 43 and (560 - 300) / 4 = 65.
    const int g = (w - ApplyButton->width() - GTypeGroupBox->width()) / 3;
    ApplyButton->move(g, gTop + (gh - ah) / 2);
    GTypeGroupBox->move(2 * g + ApplyButton->width(), gTop);
    const int bw = OKButton->width(), b = (w - 3 * bw) / 4;
    OKButton->move(b, okTop);
    CancelButton->move(2 * b + bw, okTop);
    HelpButton->move(3 * b + 2 * bw, okTop);
}

// Loads the controls from the working template. It must run while Tag is 0, because checking a
// graph type button and selecting a colour fire the same signals as a user's choice.
void TQELOverrideQPTemp::Fill()
{
    TGraphTemplate& t = WorkingTemplate;
    qel::LoadTemplateOverrideFields(qel::TemplateOverrideFieldsOf(*this), t, SavedTemplate);
    // A copy of the palette, from which ChosenVFColor and the list's painter take their colours.
    FColors = t.Colors;
    GColorsComboBox->clear();
    int selected = -1;
    for (int k = 0; k < 12; ++k) {
        GColorsComboBox->addItem(QString::number(ColorToIndex(t.Colors[k])));
        if (selected < 0 && t.Colors[k] == qel::QPPaint().VFColor)
            selected = k;
    }
    // No exact match: take the first palette entry with the same colour index, and failing that
    // the first item.
    if (selected < 0)
        for (int k = 0; k < 12; ++k)
            if (ColorToIndex(t.Colors[k]) == ColorToIndex(qel::QPPaint().VFColor)) {
                selected = k;
                break;
            }
    GColorsComboBox->setCurrentIndex(std::max(0, selected));
    // ChosenVFColor compares the current item with this one to tell whether another has been
    // picked.
    GColorsComboBox->setProperty("opened", std::max(0, selected));
    OnTopCheckBox->setChecked(t.DataOnTop);
    DataCheckBox->setChecked(t.DataColors);
    VFCheckBox->setChecked(t.VFColors);
    CICheckBox->setChecked(t.CIColors);
    // setChecked does not emit clicked, so the dependent controls have to be updated here.
    UpdateColourControls();
    (QPGraphType == 1          ? VarRadioButton
            : QPGraphType == 2 ? SDRadioButton
            : QPGraphType == 3 ? CVRadioButton
                               : InsetRadioButton)
        ->setChecked(true);
    ApplyButton->setEnabled(false);
}

void TQELOverrideQPTemp::UpdateColourControls()
{
    // The background and graph colour buttons are not in the list and stay enabled in monochrome.
    const bool on = !MonoCheckBox->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*> { TitleColorButton, LabelColorButton, GColorsGroupBox,
             GColorsComboBox, ApplyColorsLabel, DataCheckBox, VFCheckBox, CICheckBox })
        w->setEnabled(on);
    // With none or all three coloured, data, function and intervals share one colour and their
    // order would not show. With one or two checked it can, so only then is the choice offered.
    const int n = DataCheckBox->isChecked() + VFCheckBox->isChecked() + CICheckBox->isChecked();
    OnTopCheckBox->setEnabled(on && n > 0 && n < 3);
}

TColor TQELOverrideQPTemp::ChosenVFColor() const
{
    // The item chosen at opening keeps the colour as it is (a colour outside the palette too).
    const int i = GColorsComboBox->currentIndex();
    if (i == GColorsComboBox->property("opened").toInt())
        return qel::QPPaint().VFColor;
    return i >= 0 && i < 12 ? FColors[static_cast<std::size_t>(i)] : qel::QPPaint().VFColor;
}

TGraphTemplate TQELOverrideQPTemp::Candidate() const
{
    // Starting from a copy carries over what has no control to read back, such as the fonts and
    // the colours already stored by their buttons. Nothing is written to the working template
    // here.
    TGraphTemplate t = WorkingTemplate;
    t.Mono = MonoCheckBox->isChecked();
    t.DataOnTop = OnTopCheckBox->isChecked();
    t.DataColors = DataCheckBox->isChecked();
    t.VFColors = VFCheckBox->isChecked();
    t.CIColors = CICheckBox->isChecked();
    t.LineWid = AxesWidthSpinEdit->GetValue();
    t.DecSep = SysRadioButton->isChecked() ? QStringLiteral("S")
        : PeriodRadioButton->isChecked()   ? QStringLiteral("P")
                                           : QStringLiteral("C");
    t.Aspect = AspectSpinEdit->GetValue();
    t.UnusedInt1 = RefStyleComboBox->currentIndex();
    t.MajorLen = MajorSpinEdit->GetValue();
    t.MinorLen = MinorSpinEdit->GetValue();
    t.VFWid = VFWidthSpinEdit->GetValue();
    // A blank box stands for the default text, so clearing a label that reads "Variance" does not
    // count as a change.
    const auto label = [](const QLineEdit* e, const char* fallback) {
        const QString s = e->text().trimmed();
        return s.isEmpty() ? QString::fromLatin1(fallback) : s;
    };
    t.VarYLabel = label(YVarEdit, "Variance");
    t.SDYLabel = label(YSDEdit, "SD");
    t.CVYLabel = label(YCVEdit, "CV (%)");
    return t;
}

int TQELOverrideQPTemp::DialogGraphType() const
{
    // None of the first three checked means the inset plot.
    return VarRadioButton->isChecked() ? 1
        : SDRadioButton->isChecked()   ? 2
        : CVRadioButton->isChecked()   ? 3
                                       : 4;
}

bool TQELOverrideQPTemp::GraphChanged() const
{
    // After a failed redraw the template already equals the controls and the comparison would find
    // nothing, so the flag alone has to keep the change pending.
    return FRedrawFailed
        || Changed(WorkingTemplate, qel::QPPaint().VFColor, Candidate(), ChosenVFColor(), DialogGraphType());
}

void TQELOverrideQPTemp::ApplyUpdate()
{
    if (Tag != 0)
        ApplyButton->setEnabled(GraphChanged());
}

void TQELOverrideQPTemp::UpdateSettings()
{
    // Afterwards the working template equals Candidate, so a new comparison reports no difference
    // until a control changes again.
    const TColor colour = ChosenVFColor();
    WorkingTemplate = Candidate();
    qel::QPPaint().VFColor = colour;
}

void TQELOverrideQPTemp::UpdateQP()
{
    // The settings are stored before the drawing starts and stay stored if it fails; Apply then
    // remains enabled for another try.
    FRedrawFailed = !qel::GuardRedraw(this, [this] {
        qel::RunOverrideUpdate(*this, ApplyButton, OKButton, [this] {
            UpdateSettings();
            FWindow->RedrawByType();
        });
    });
    ApplyButton->setEnabled(FRedrawFailed);
}

void TQELOverrideQPTemp::Normalise()
{
    // Major comes before Minor: changing it can lower Minor's upper limit, and Minor is then
    // clamped to the new one.
    for (TQELSpinEdit* e :
        { AxesWidthSpinEdit, VFWidthSpinEdit, MajorSpinEdit, MinorSpinEdit, AspectSpinEdit })
        e->SetValue(std::clamp(e->GetValue(), e->MinValue(), e->MaxValue()));
    const struct {
        QLineEdit* e;
        const char* fallback;
    } labels[3] = { { YVarEdit, "Variance" }, { YSDEdit, "SD" }, { YCVEdit, "CV (%)" } };
    for (const auto& l : labels) {
        const QString t = l.e->text().trimmed();
        // Shows the text Candidate would use, so box and plot agree.
        l.e->setText(t.isEmpty() ? QString::fromLatin1(l.fallback) : t);
    }
}

void TQELOverrideQPTemp::ApplyButtonClick()
{
    // Values are put in range first, so that the comparison and the drawing use what the boxes
    // then show.
    Normalise();
    if (GraphChanged())
        UpdateQP();
    // The button is about to be disabled and a disabled button cannot keep the focus, so it moves
    // to OK first.
    if (ApplyButton->hasFocus())
        OKButton->setFocus();
    ApplyButton->setEnabled(FRedrawFailed);
}

// Field is a member of WorkingTemplate, so by the time a comparison runs the new colour is on both
// sides and Apply would not notice it. That is why a visible colour is redrawn at once; a hidden
// one is just kept.
void TQELOverrideQPTemp::ColourButton(TColor& Field, bool Redraw)
{
    if (!qel::EditTemplateColor(this, Field))
        return;
    // The owner-drawn lists show the template's colours.
    GColorsComboBox->update();
    RefStyleComboBox->update();
    if (Redraw)
        UpdateQP();
}

bool TQELOverrideQPTemp::TitleOnShow() const
{
    // On the inset plot only the base panel has a title: 32 gives 3, the CV title. The clamp keeps
    // an odd setting within the three types.
    const int type = DialogGraphType() == 4 ? std::clamp(QPWork.QPInset / 10, 1, 3) : DialogGraphType();
    return type == 1 ? QPWork.QPVarPlotTitle : type == 2 ? QPWork.QPSDPlotTitle : QPWork.QPCVPlotTitle;
}

bool TQELOverrideQPTemp::LabelOnShow() const
{
    const auto label = [](int type) {
        return type == 1 ? QPWork.QPVarPlotLabel : type == 2 ? QPWork.QPSDPlotLabel : QPWork.QPCVPlotLabel;
    };
    if (DialogGraphType() != 4)
        return label(DialogGraphType());
    // Each panel has its own label, so one of the two being shown is enough.
    return label(std::clamp(QPWork.QPInset / 10, 1, 3)) || label(std::clamp(QPWork.QPInset % 10, 1, 3));
}

void TQELOverrideQPTemp::FontButton(int Slot)
{
    // Slots 1 and 2, tick and axis labels, are on every plot; 3 and 4, title and label, count only
    // when shown.
    const bool redraw = Slot <= 2 || (Slot == 3 && TitleOnShow()) || (Slot == 4 && LabelOnShow());
    qel::TemplateFontRequest request;
    request.Slot = static_cast<qel::TemplateFontSlot>(Slot);
    request.OfferApply = redraw;
    // The height the window frame adds to the client area, zero while there is no frame.
    request.EdgeOffset = std::max(0, frameGeometry().height() - height());
    // Redraws while the font dialog is still open. Other pending edits go into the template too,
    // after which ApplyUpdate leaves Apply enabled only if the drawing failed.
    request.ApplyRedraw = [this] {
        FRedrawFailed = !qel::GuardRedraw(this, [this] {
            UpdateSettings();
            FWindow->RedrawByType();
        });
        ApplyUpdate();
    };
    if (qel::EditTemplateFont(this, WorkingTemplate, request) && redraw)
        UpdateQP();
}

void TQELOverrideQPTemp::GraphTypeClick()
{
    // Fill checks the button of the current type, which must not start a redraw.
    if (Tag == 0)
        return;
    // The result is not needed: SwitchGraphType keeps FRedrawFailed itself.
    qel::GuardRedraw(this, [this] { SwitchGraphType(); });
}

void TQELOverrideQPTemp::SwitchGraphType()
{
    const int type = DialogGraphType();
    QRadioButton* own = type == 1 ? FWindow->VarRadioButton
        : type == 2               ? FWindow->SDRadioButton
        : type == 3               ? FWindow->CVRadioButton
                                  : FWindow->InsetRadioButton;
    // The window already shows this type.
    if (own->isChecked())
        return;
    const qel::FocusKeeper focus(this);
    setEnabled(false);
    // The destructor undoes the waiting state on every way out, an exception from the drawing
    // included.
    struct Ending {
        TQELOverrideQPTemp* d;
        const qel::FocusKeeper& focus;
        ~Ending()
        {
            // Clicks and keys that came in during the drawing are delivered while the dialog is
            // still disabled, so they have no effect. The focus comes back only after enabling,
            // since a disabled widget cannot take it.
            QApplication::processEvents();
            d->setEnabled(true);
            focus.Restore();
            QApplication::restoreOverrideCursor();
            d->ApplyButton->setEnabled(d->FRedrawFailed);
        }
    } ending { this, focus };
    own->setChecked(true);
    // The CV maximum and the CV calculation apply to the one-panel CV plot only.
    FWindow->CVmaxLabel->setEnabled(type == 3);
    FWindow->CVmaxComboBox->setEnabled(type == 3);
    FWindow->CVCalcButton->setEnabled(type == 3);
    // The window swaps two pairs of buttons: Group and Graph for the one-panel plots, Define and
    // Design for the inset plot.
    for (QPushButton* b : { FWindow->GroupButton, FWindow->GraphButton }) {
        b->setVisible(type != 4);
        b->setEnabled(type != 4);
    }
    for (QPushButton* b : { FWindow->DefineButton, FWindow->DesignButton }) {
        b->setVisible(type == 4);
        b->setEnabled(type == 4);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The settings are stored before the drawing: until it succeeds they stay offered to Apply.
    FRedrawFailed = true;
    UpdateSettings();
    QPGraphType = type;
    // The inset plot, type 4, is not a base type, so the geometry keeps its last one.
    if (type <= 3)
        qel::QPGeometry().BaseType = type;
    FWindow->Tag = type;
    FWindow->ResetLabels();
    FWindow->RedrawByType();
    // Reached only if nothing above threw; otherwise the flag stays true and the destructor leaves
    // Apply enabled.
    FRedrawFailed = false;
}

void TQELOverrideQPTemp::done(int r)
{
    // OK bypasses ApplyButtonClick, so the values are put in range here, before the driver
    // compares and stores them.
    if (r == QDialog::Accepted)
        Normalise();
    QDialog::done(r);
}

// --- the window's driver ---

void TQELQVFPlot::AdjustButtonClick()
{
    BeginDialog(AdjustButton);
    // Taken before the dialog exists, because Fill already reads the snapshot and the colour
    // buttons write to WorkingTemplate directly.
    SavedTemplate = WorkingTemplate;
    SavedVFColor = qel::QPPaint().VFColor;
    TQELOverrideQPTemp* d = nullptr;
    struct Ending {
        TQELQVFPlot* w;
        // A reference to the pointer, so the destructor sees the dialog created after it. If
        // construction throws, the pointer is still null and delete does nothing.
        TQELOverrideQPTemp*& d;
        ~Ending()
        {
            delete d;
            QELOverrideQPTemp = nullptr;
            QApplication::processEvents();
            w->EndDialog();
        }
    } ending { this, d };
    d = new TQELOverrideQPTemp(this);
    QELOverrideQPTemp = d;
    d->Fill();
    d->BGColorButton->setFocus();
    PlaceBeside(d);
    // From here on the handlers respond; Fill must be finished by now.
    d->Tag = 1;
    QApplication::processEvents();
    setEnabled(true);
    const int r = d->exec();
    setEnabled(false);
    FormCentre();
    repaint();
    QApplication::processEvents();
    if (r == QDialog::Accepted) {
        // The comparison is made before the call, while the working template still lacks the
        // pending edits. UpdateSettings would make both sides equal.
        FinishOptionDialog(
            d->GraphChanged(), [d] { d->UpdateSettings(); }, true);
        return;
    }
    // Cancel compares with the snapshot, so changes already applied or stored by a colour or font
    // button are found as well. QPGraphType is the type now on show, and the function below
    // restores only the template and colour, not the type.
    FinishOptionDialog(
        Changed(WorkingTemplate, qel::QPPaint().VFColor, SavedTemplate, SavedVFColor, QPGraphType),
        [this] {
            WorkingTemplate = SavedTemplate;
            qel::QPPaint().VFColor = SavedVFColor;
        },
        true);
}
