/*
 * Lets the user override the working graph template for the regression window and see the result
 * on the plot. The constructor builds and wires the controls, Load fills them from
 * WorkingTemplate, and Choices reads them back for comparing, storing and checking. PlotShown
 * captures what is on display, so that a change can be judged by whether it shows there. Tag marks
 * whether control changes come from the user: Load and CommitEdits hold it at 0 while they set
 * values, and the click handlers here act at 1. The kind of graph at construction decides which
 * controls apply.
 */
#include "regression/gui/QELOverrideRTempForm.h"

#include "graphdialogs/gui/TemplateOverrideParts.h"
#include "grid/gui/QELSpinEdit.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramState.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/ScreenPlacement.h"
#include "regression/RegressionWindowState.h"
#include "regression/gui/RegressionDialogControls.h"
#include "settings/ProcGlobals.h"
#include "settings/StoredTextCheck.h"
#include "templates/gui/TemplateEditButtons.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QPointer>

// A QPointer turns null when the dialog is deleted, so it cannot dangle.
QPointer<TQELOverrideRTemp> QELOverrideRTemp;

namespace {

// Runs during static initialisation; the comma expression exists to give the registration call a
// value. The reset clears the pointer and does not delete the dialog.
[[maybe_unused]] const bool OverrideResetRegistered
    = (qel::RegisterStateReset([] { QELOverrideRTemp = nullptr; }), true);

qel::RegressionWindowState& W()
{
    return qel::RegWindow();
}

// Brings any graph kind into the range 1 to 2 that the per-kind settings are read with; a Q-Q
// plot, kind 5, reads those of kind 2.
int ShownKind(int kind)
{
    return std::clamp(kind, 1, 2);
}

// The colours the plot on display shows (when a change redraws it).
bool TitleShows(const qel::RegTemplatePlot& p)
{
    // Residual and Q-Q plots count as showing a title whatever their settings; the other two need
    // both a text and the show flag.
    if (p.Kind > 2)
        return true;
    return !W().RegTitle(p.Kind).isEmpty() && W().ShowTitle(p.Kind);
}

bool LabelShows(const qel::RegTemplatePlot& p)
{
    if (p.Kind > 2)
        return false;
    const int k = p.Kind;
    qel::RegressionWindowState& S = W();
    const bool label = !S.RegLabelText(k).isEmpty() && S.ShowLabel(k);
    // A regression plot needs one item for its IDs to count, a confidence region plot two. With N
    // = 1 and no label text, kind 1 can still return true, kind 2 cannot.
    const int least = k == 1 ? 0 : 1;
    return label || (p.N > least && S.ShowIDs(k) && (S.IDStyle(k) == 1 || S.ShowIDTable(k)));
}

bool IDShows(const qel::RegTemplatePlot& p)
{
    if (p.Kind > 2)
        return false;
    qel::RegressionWindowState& S = W();
    // Differs from LabelShows in the ID style: style 1 uses the label colour, style 2 the ID
    // colour, and the ID table uses both.
    return p.N > 1 && S.ShowIDs(p.Kind) && (S.IDStyle(p.Kind) == 2 || S.ShowIDTable(p.Kind));
}

// Has the same signature as the other tests so that RegColourClick can take it for colours that
// affect every plot.
bool Always(const qel::RegTemplatePlot&)
{
    return true;
}

bool DataShows(const qel::RegTemplatePlot& p)
{
    // The confidence region plot gives false here: it draws no data points, so a new data colour
    // needs no redraw.
    return p.Kind > 2 || (p.Kind == 1 && p.PointsInRange > 0);
}

bool LinesShow(const qel::RegTemplatePlot& p)
{
    return p.Kind == 1 && p.N > 0;
}

bool RegionsShow(const qel::RegTemplatePlot& p)
{
    return p.Kind == 2;
}

} // namespace

TQELOverrideRTemp::TQELOverrideRTemp(QWidget* owner)
    : TQELTemplateOverride(owner, "QELOverrideRTemp")
{
    setWindowTitle(QStringLiteral(" Override a Template"));
    // Fixed for the dialog's life. The graph type buttons switch within the same group, kinds 1
    // and 2 or kinds 3 to 5, so the controls chosen for it stay right.
    FKind = W().RegGraphKind;
    FTitleFontAtBottom = false;
    // Build comes before Connect because the connections need the controls, and because values set
    // while building then reach no handler.
    Build();
    Connect();
    WatchEditKeys({ AxesWidthSpinEdit, AspectSpinEdit, RegAspectSpinEdit, QQAspectSpinEdit, RegWidthSpinEdit,
        RefStyleComboBox });
    new qel::DialogScroller(this, TempScrollBox, { .OnlyWhenScrolling = true });
    QELOverrideRTemp = this;
    if (qel::RegHost())
        qel::RegHost()->SetCompanion(qel::RegCompanionKind::Override, this);
}

TQELOverrideRTemp::~TQELOverrideRTemp()
{
    // The host may be gone by now, hence the test. The global pointer is cleared just when it
    // still refers to this dialog, so a newer one keeps its entry.
    if (qel::RegHost())
        qel::RegHost()->SetCompanion(qel::RegCompanionKind::Override, nullptr);
    if (QELOverrideRTemp == this)
        QELOverrideRTemp = nullptr;
}

void TQELOverrideRTemp::Build()
{
    QVBoxLayout* outer = nullptr;
    QVBoxLayout* col = MakeScrollColumn(outer);
    QWidget* content = TempScrollBox->widget();

    // Creates the shared group boxes and buttons that the layouts below place, so it must run
    // before them.
    MakeCommonControls(content, QStringLiteral("ID/Labels"));
    auto* cg = new QGridLayout(ColorsGroupBox);
    IDColorButton = qel::TemplateButton(QStringLiteral("ID Characters"), "IDColorButton", ColorsGroupBox);
    cg->addWidget(BGColorButton, 0, 0);
    cg->addWidget(GraphColorButton, 0, 1);
    cg->addWidget(TitleColorButton, 0, 2);
    cg->addWidget(LabelColorButton, 1, 0);
    cg->addWidget(IDColorButton, 1, 1);
    cg->addWidget(MonoCheckBox, 1, 2);
    col->addWidget(ColorsGroupBox);

    RegColorsGroupBox = new QGroupBox(QStringLiteral(" Regress&ion Plot Colors "), content);
    auto* rc = new QGridLayout(RegColorsGroupBox);
    RegDataColButton = qel::TemplateButton(QStringLiteral("Data"), "RegDataColButton", RegColorsGroupBox);
    RegLineColButton = qel::TemplateButton(QStringLiteral("Lines"), "RegLineColButton", RegColorsGroupBox);
    RegCRColButton
        = qel::TemplateButton(QStringLiteral("Confidence Regions"), "RegCRColButton", RegColorsGroupBox);
    RegOnTopCheckBox = new QCheckBox(QStringLiteral("Plot Data on Top"), RegColorsGroupBox);
    RegOnTopCheckBox->setObjectName(QStringLiteral("RegOnTopCheckBox"));
    rc->addWidget(RegDataColButton, 0, 0);
    rc->addWidget(RegLineColButton, 0, 1);
    rc->addWidget(RegCRColButton, 0, 2);
    rc->addWidget(RegOnTopCheckBox, 1, 0, 1, 3);
    col->addWidget(RegColorsGroupBox);

    col->addWidget(FontsGroupBox);

    auto* widths = new QGridLayout;
    AxesWidthSpinEdit = qel::RegIntSpin(content, "AxesWidthSpinEdit", 1, 10, 2);
    RefStyleComboBox = new QComboBox(content);
    RefStyleComboBox->setObjectName(QStringLiteral("RefStyleComboBox"));
    // The lambda reads WorkingTemplate when it is called, so the list follows later template
    // changes.
    qel::FillRefStyleComboBox(RefStyleComboBox, 3, [] { return WorkingTemplate; });
    RefStyleComboBox->setFixedWidth(110);
    widths->addWidget(
        qel::RegCaption(QStringLiteral("Graph Line &Widths:"), AxesWidthSpinEdit, content), 0, 0);
    widths->addWidget(AxesWidthSpinEdit, 0, 1);
    widths->addWidget(
        qel::RegCaption(QStringLiteral("&Reference Line Style:"), RefStyleComboBox, content), 1, 0);
    widths->addWidget(RefStyleComboBox, 1, 1);
    widths->setColumnStretch(2, 1);
    col->addLayout(widths);

    col->addWidget(DecimalGroupBox);

    AspectGroupBox = new QGroupBox(QStringLiteral(" &Y/X Aspect Ratio (%) "), content);
    auto* ag = new QGridLayout(AspectGroupBox);
    AspectSpinEdit = qel::RegIntSpin(AspectGroupBox, "AspectSpinEdit", 50, 100, 3, false);
    RegAspectSpinEdit = qel::RegIntSpin(AspectGroupBox, "RegAspectSpinEdit", 50, 100, 3, false);
    QQAspectSpinEdit = qel::RegIntSpin(AspectGroupBox, "QQAspectSpinEdit", 50, 100, 3, false);
    ag->addWidget(qel::RegCaption(QStringLiteral("General Default:"), AspectSpinEdit, AspectGroupBox), 0, 0);
    ag->addWidget(AspectSpinEdit, 0, 1);
    ag->addWidget(
        qel::RegCaption(QStringLiteral("Regression (Y=X):"), RegAspectSpinEdit, AspectGroupBox), 1, 0);
    ag->addWidget(RegAspectSpinEdit, 1, 1);
    ag->addWidget(qel::RegCaption(QStringLiteral("Q-Q Plot:"), QQAspectSpinEdit, AspectGroupBox), 2, 0);
    ag->addWidget(QQAspectSpinEdit, 2, 1);
    ag->setColumnStretch(2, 1);
    col->addWidget(AspectGroupBox);

    col->addWidget(TickGroupBox);

    const auto& fields = qel::RegTemplateTextFields();
    // Index i ties together the field's caption, length limit, object name and slot in TextEdits;
    // the help numbers further down use the same order.
    const auto textRow = [&](QGridLayout* g, int row, int i, QWidget* parent) {
        auto* e = new QLineEdit(parent);
        e->setMaxLength(fields[static_cast<std::size_t>(i)].MaxLength);
        e->setObjectName(QStringLiteral("TextEdit%1").arg(i));
        TextEdits[static_cast<std::size_t>(i)] = e;
        g->addWidget(
            qel::RegCaption(QString::fromLatin1(fields[static_cast<std::size_t>(i)].Caption), e, parent), row,
            0);
        g->addWidget(e, row, 1);
    };
    RegPlotsGroupBox = new QGroupBox(QStringLiteral(" Regression Plo&ts "), content);
    auto* rg = new QGridLayout(RegPlotsGroupBox);
    RegWidthSpinEdit = qel::RegIntSpin(RegPlotsGroupBox, "RegWidthSpinEdit", 1, 10, 2);
    rg->addWidget(
        qel::RegCaption(QStringLiteral("Line and CR Width:"), RegWidthSpinEdit, RegPlotsGroupBox), 0, 0);
    rg->addWidget(RegWidthSpinEdit, 0, 1, Qt::AlignLeft);
    rg->addWidget(new QLabel(QStringLiteral("Regression ID Labels:"), RegPlotsGroupBox), 1, 0, 1, 2);
    for (int i = qel::RegTextOLSyx; i <= qel::RegTextDeming; ++i)
        textRow(rg, 2 + i, i, RegPlotsGroupBox);
    // The ID label fields sit in rows 2 + i, so this heading is free of them as long as their last
    // index is at most 4.
    rg->addWidget(new QLabel(QStringLiteral("Conf. Region Axis Labels:"), RegPlotsGroupBox), 7, 0, 1, 2);
    textRow(rg, 8, qel::RegTextCRY, RegPlotsGroupBox);
    textRow(rg, 9, qel::RegTextCRX, RegPlotsGroupBox);
    col->addWidget(RegPlotsGroupBox);

    ResidGroupBox = new QGroupBox(QStringLiteral(" Residuals and Q-Q Plots "), content);
    auto* sg = new QGridLayout(ResidGroupBox);
    // Subtracting the first index starts this group's own grid at row 0.
    for (int i = qel::RegTextResTitle; i <= qel::RegTextQQY; ++i)
        textRow(sg, i - qel::RegTextResTitle, i, ResidGroupBox);
    col->addWidget(ResidGroupBox);

    TypeGroupBox = new QGroupBox(QStringLiteral(" Graph Type "), content);
    auto* gt = new QHBoxLayout(TypeGroupBox);
    RegRadioButton = new QRadioButton(QStringLiteral("Regre&ssion"), TypeGroupBox);
    CRRadioButton = new QRadioButton(QStringLiteral("Co&nf. Region"), TypeGroupBox);
    ResidRadioButton = new QRadioButton(QStringLiteral("Re&siduals"), TypeGroupBox);
    QQRadioButton = new QRadioButton(QStringLiteral("&Q-Q Plot"), TypeGroupBox);
    for (QRadioButton* b : { RegRadioButton, CRRadioButton, ResidRadioButton, QQRadioButton })
        gt->addWidget(b);
    col->addWidget(TypeGroupBox);
    col->addStretch(1);

    auto* buttons = new QHBoxLayout;
    // The buttons come into being here, so this has to precede the loop that lays them out.
    MakeButtons(4282);
    for (QPushButton* b : { ApplyButton, OKButton, CancelButton, HelpButton })
        buttons->addWidget(b);
    outer->addLayout(buttons);

    const bool regression = FKind <= 2;
    RegRadioButton->setVisible(regression);
    CRRadioButton->setVisible(regression);
    ResidRadioButton->setVisible(!regression);
    QQRadioButton->setVisible(!regression);
    ResidGroupBox->setVisible(!regression);
    // Controls that matter for regression graphs alone stay visible but disabled.
    // EnableColourControls repeats the condition for the colour buttons, so switching monochrome
    // off does not bring them back.
    if (!regression) {
        for (QWidget* w : std::initializer_list<QWidget*> { LabelColorButton, IDColorButton, RegLineColButton,
                 RegCRColButton, LabelFontButton, RegOnTopCheckBox, RegAspectSpinEdit, RegWidthSpinEdit })
            w->setEnabled(false);
        for (int i = qel::RegTextOLSyx; i <= qel::RegTextCRX; ++i)
            TextEdits[static_cast<std::size_t>(i)]->setEnabled(false);
    }

    // One number per text field in index order. The array has 14 entries, so a new text field
    // needs a new entry, or the loop would read past the end.
    const int help[] = { 4190, 4192, 4194, 4196, 4198, 4200, 4202, 4237, 4244, 4238, 4240, 4242, 4246, 4248 };
    for (int i = 0; i < qel::RegTemplateTextCount; ++i)
        qel::SetHelpContext(TextEdits[static_cast<std::size_t>(i)], help[i]);
    qel::SetHelpContext(BGColorButton, 4062);
    qel::SetHelpContext(GraphColorButton, 4064);
    qel::SetHelpContext(TitleColorButton, 4066);
    qel::SetHelpContext(LabelColorButton, 4068);
    qel::SetHelpContext(IDColorButton, 4070);
    qel::SetHelpContext(MonoCheckBox, 4060);
    qel::SetHelpContext(RegDataColButton, 4100);
    qel::SetHelpContext(RegLineColButton, 4102);
    qel::SetHelpContext(RegCRColButton, 4108);
    qel::SetHelpContext(RegOnTopCheckBox, 4104);
    qel::SetHelpContext(TickFontButton, 4130);
    qel::SetHelpContext(AxisFontButton, 4132);
    qel::SetHelpContext(TitleFontButton, 4134);
    qel::SetHelpContext(LabelFontButton, 4136);
    qel::SetHelpContext(AxesWidthSpinEdit, 4138);
    qel::SetHelpContext(RefStyleComboBox, 4140);
    qel::SetHelpContext(SysRadioButton, 4142);
    qel::SetHelpContext(PeriodRadioButton, 4144);
    qel::SetHelpContext(CommaRadioButton, 4146);
    qel::SetHelpContext(AspectSpinEdit, 4148);
    qel::SetHelpContext(RegAspectSpinEdit, 4150);
    qel::SetHelpContext(QQAspectSpinEdit, 4151);
    qel::SetHelpContext(MajorSpinEdit, 4152);
    qel::SetHelpContext(MinorSpinEdit, 4154);
    qel::SetHelpContext(RegWidthSpinEdit, 4188);
    qel::SetHelpContext(RegRadioButton, 3510);
    qel::SetHelpContext(CRRadioButton, 3512);
    qel::SetHelpContext(ResidRadioButton, 4245);
    qel::SetHelpContext(QQRadioButton, 4247);
}

// Each colour button names the template field it changes and the test that tells whether the plot
// on display uses that colour.
void TQELOverrideRTemp::Connect()
{
    connect(BGColorButton, &QPushButton::clicked, this,
        [this] { RegColourClick(&TGraphTemplate::BGColor, Always); });
    connect(GraphColorButton, &QPushButton::clicked, this,
        [this] { RegColourClick(&TGraphTemplate::GraphColor, Always); });
    connect(TitleColorButton, &QPushButton::clicked, this,
        [this] { RegColourClick(&TGraphTemplate::TitleColor, TitleShows); });
    connect(LabelColorButton, &QPushButton::clicked, this,
        [this] { RegColourClick(&TGraphTemplate::LabelColor, LabelShows); });
    connect(IDColorButton, &QPushButton::clicked, this,
        [this] { RegColourClick(&TGraphTemplate::IDColor, IDShows); });
    connect(RegDataColButton, &QPushButton::clicked, this,
        [this] { RegColourClick(&TGraphTemplate::RegDataColor, DataShows); });
    connect(RegLineColButton, &QPushButton::clicked, this,
        [this] { RegColourClick(&TGraphTemplate::RegLineColor, LinesShow); });
    connect(RegCRColButton, &QPushButton::clicked, this,
        [this] { RegColourClick(&TGraphTemplate::RegCRColor, RegionsShow); });
    connect(MonoCheckBox, &QCheckBox::clicked, this, [this] { MonoCheckBoxClick(); });
    // Drawing order matters where data points are drawn, so other plots are not refreshed; the box
    // is still read by the next call to Choices.
    connect(RegOnTopCheckBox, &QCheckBox::clicked, this, [this] {
        const qel::RegTemplatePlot p = PlotShown();
        if (p.Kind > 2 || (p.Kind == 1 && p.PointsInRange > 0))
            ApplyState();
    });
    // textChanged also fires when code sets the value, which is why Load and CommitEdits lower Tag
    // around their changes.
    for (TQELSpinEdit* e :
        { AxesWidthSpinEdit, AspectSpinEdit, RegAspectSpinEdit, QQAspectSpinEdit, RegWidthSpinEdit })
        connect(e, &QLineEdit::textChanged, this, [this] { ApplyState(); });
    connect(RefStyleComboBox, &QComboBox::currentIndexChanged, this, [this] { ApplyState(); });
    for (QRadioButton* b : { SysRadioButton, PeriodRadioButton, CommaRadioButton })
        connect(b, &QRadioButton::clicked, this, [this] { ApplyState(); });
    // The index is captured by value because the lambda outlives the loop. Typing applies at once,
    // while trimming waits until the field is left, so a space can still be typed between words.
    for (std::size_t i = 0; i < TextEdits.size(); ++i) {
        connect(TextEdits[i], &QLineEdit::textChanged, this, [this] { ApplyState(); });
        connect(
            TextEdits[i], &QLineEdit::editingFinished, this, [this, i] { TextExit(static_cast<int>(i)); });
    }
    connect(RegRadioButton, &QRadioButton::clicked, this, [this] { GraphTypeClick(1); });
    connect(CRRadioButton, &QRadioButton::clicked, this, [this] { GraphTypeClick(2); });
    // The value 3 stands for both residual plots; GraphTypeClick works out which one is meant.
    connect(ResidRadioButton, &QRadioButton::clicked, this, [this] { GraphTypeClick(3); });
    connect(QQRadioButton, &QRadioButton::clicked, this, [this] { GraphTypeClick(5); });
}

void TQELOverrideRTemp::Load()
{
    // Filling the fields emits their change signals, so Tag stays 0 until everything is in place
    // and then gets its earlier value back.
    const int saved = Tag;
    Tag = 0;
    TGraphTemplate& t = WorkingTemplate;
    // Minor ticks may not be longer than major ones. Lengths of 5 major and 8 minor become 5 and
    // 5, and the backup receives the same minor length so that both copies agree.
    if (t.MinorLen > t.MajorLen) {
        t.MinorLen = t.MajorLen;
        W().RegTemplateBackup.MinorLen = t.MajorLen;
    }
    const qel::RegTemplateChoices c = qel::RegTemplateChoicesOf(t);
    MonoCheckBox->setChecked(c.Mono);
    RegOnTopCheckBox->setChecked(c.DataOnTop);
    AxesWidthSpinEdit->SetValue(c.LineWid);
    CheckDecSep(c.DecSep);
    AspectSpinEdit->SetValue(c.Aspect);
    RegAspectSpinEdit->SetValue(c.RegAspect);
    QQAspectSpinEdit->SetValue(c.QQAspect);
    // A stored style outside the range picks the nearest entry: 7 selects entry 2.
    RefStyleComboBox->setCurrentIndex(std::clamp(c.RefStyle, 0, 2));
    LoadTickLengths(c.MajorLen, c.MinorLen);
    RegWidthSpinEdit->SetValue(c.RegLineWid);
    for (std::size_t i = 0; i < TextEdits.size(); ++i)
        TextEdits[i]->setText(c.Texts[i]);
    // Kinds 3 and 4 share the residual button, which is therefore enabled when either is
    // available. Without a host the buttons keep the state they were built with.
    const int kind = W().RegGraphKind;
    if (qel::RegressionWindowHost* host = qel::RegHost()) {
        RegRadioButton->setEnabled(host->GraphKindEnabled(1));
        CRRadioButton->setEnabled(host->GraphKindEnabled(2));
        ResidRadioButton->setEnabled(host->GraphKindEnabled(3) || host->GraphKindEnabled(4));
        QQRadioButton->setEnabled(host->GraphKindEnabled(5));
    }
    (kind == 1          ? RegRadioButton
            : kind == 2 ? CRRadioButton
            : kind == 5 ? QQRadioButton
                        : ResidRadioButton)
        ->setChecked(true);
    // Has to follow the loading of the monochrome box, whose state it reads.
    EnableColourControls();
    BGColorButton->setFocus();
    // Comes after the loading, so a freshly filled dialog starts with nothing to apply.
    ApplyButton->setEnabled(false);
    Tag = saved;
    PlaceDialog();
}

// Background and graph colours stay available in monochrome. The buttons are set one by one as
// well as through their group box, because a child disabled by itself stays disabled when its
// group is enabled.
void TQELOverrideRTemp::EnableColourControls()
{
    const bool colours = !MonoCheckBox->isChecked();
    const bool regression = FKind <= 2;
    TitleColorButton->setEnabled(colours);
    RegColorsGroupBox->setEnabled(colours);
    RegDataColButton->setEnabled(colours);
    for (QWidget* w : std::initializer_list<QWidget*> {
             LabelColorButton, IDColorButton, RegLineColButton, RegCRColButton, RegOnTopCheckBox })
        w->setEnabled(colours && regression);
}

void TQELOverrideRTemp::PlaceDialog()
{
    // The size must be settled first, since the position depends on it. QRect::right() is one less
    // than left plus width: on a screen 1920 wide starting at 0, a frame of 400 lands at x = 1520,
    // flush with the right edge, and is centred vertically.
    FitToContent(60);
    const QRect s = qel::AvailableRectOf(this);
    qel::MoveWithinScreen(this,
        QPoint(
            s.right() + 1 - frameGeometry().width(), s.top() + (s.height() - frameGeometry().height()) / 2));
}

// The counterpart of Load: a setting added to one must be added to the other, or it is shown
// without being stored. Texts are taken as typed, without trimming.
qel::RegTemplateChoices TQELOverrideRTemp::Choices() const
{
    qel::RegTemplateChoices c;
    c.Mono = MonoCheckBox->isChecked();
    c.DataOnTop = RegOnTopCheckBox->isChecked();
    c.LineWid = AxesWidthSpinEdit->GetValue();
    c.DecSep = DecSepCode();
    c.Aspect = AspectSpinEdit->GetValue();
    c.RegAspect = RegAspectSpinEdit->GetValue();
    c.QQAspect = QQAspectSpinEdit->GetValue();
    c.RefStyle = RefStyleComboBox->currentIndex();
    c.MajorLen = MajorSpinEdit->GetValue();
    c.MinorLen = MinorSpinEdit->GetValue();
    c.RegLineWid = RegWidthSpinEdit->GetValue();
    for (std::size_t i = 0; i < TextEdits.size(); ++i)
        c.Texts[i] = TextEdits[i]->text();
    return c;
}

// Built anew on each call, so it reflects the window at that moment and should not be kept across
// a change of graph.
qel::RegTemplatePlot TQELOverrideRTemp::PlotShown()
{
    qel::RegressionWindowState& S = W();
    qel::RegTemplatePlot p;
    p.Kind = S.RegGraphKind;
    // For kinds 3 to 5 this yields 2, so the ID settings below are those of the confidence region
    // plot. N is 0 there, and the ID tests in this file turn such kinds away before reading them.
    const int k = ShownKind(p.Kind);
    p.N = p.Kind <= 2 ? S.NumShown(k) : 0;
    p.PointsInRange = S.RegPointsInRange();
    p.CommonScale = AxisStore[0].Flag;
    p.XMax = S.RegXMax;
    p.YMax = S.RegYMax;
    // The title flag is filled for residual and Q-Q plots alone; TitleShows asks the window
    // directly for the other two.
    if (p.Kind <= 2) {
        p.XMinorTicks = S.XMinorTicks(k);
        p.YMinorTicks = S.YMinorTicks(k);
        p.RefLine = S.ShowYXLine(k);
    } else if (p.Kind <= 4) {
        p.XMinorTicks = S.ResidXMinorTicks;
        p.YMinorTicks = S.ResidYMinorTicks;
        p.RefLine = S.ResidRefLine;
        p.ShowTitle = S.ShowTitleRaw;
    } else {
        p.XMinorTicks = S.QQXMinorTicks;
        p.YMinorTicks = S.QQYMinorTicks;
        p.RefLine = S.QQRefLine;
        p.ShowTitle = S.ShowTitleQQ;
    }
    p.IDStyle = S.IDStyle(k);
    p.ShowIDs = S.ShowIDs(k);
    p.CharIDKind = S.CharIDKind(k);
    p.ShowIDTable = S.ShowIDTable(k);
    p.UserIDs = S.UserIDs(k);
    for (int i = 1; i <= 5; ++i)
        p.IDLine[i] = S.IDFit(k, i);
    p.FitChecked = S.FitChecked;
    p.ShowHRefLines = S.ShowHRefLines();
    p.ShowVRefLines = S.ShowVRefLines();
    p.HRefPos1 = S.HRefPos1();
    p.HRefPos2 = S.HRefPos2();
    p.VRefPos1 = S.VRefPos1();
    p.VRefPos2 = S.VRefPos2();
    p.GraphDecSep = S.GraphDecSep;
    p.Separator = qel::DecimalSeparator();
    return p;
}

// Compares the controls with the stored template, so it must be asked before UpdateSettings, which
// makes the two agree.
bool TQELOverrideRTemp::GraphChanged() const
{
    return qel::RegTemplateChanged(Choices(), WorkingTemplate, PlotShown());
}

void TQELOverrideRTemp::UpdateSettings()
{
    qel::WriteRegTemplateChoices(Choices(), WorkingTemplate);
}

void TQELOverrideRTemp::RedrawPlot()
{
    qel::RegressionWindowHost* host = qel::RegHost();
    if (!host)
        return;
    // Painting is held back while the graph is rebuilt, so half-finished states do not flicker on
    // screen.
    QWidget* window = host->HostWidget();
    if (window)
        window->setUpdatesEnabled(false);
    // Switching updates back on in a destructor covers every way out, including an exception from
    // DisplayReg, which would otherwise leave the window frozen.
    struct Unlock {
        QWidget* w;
        ~Unlock()
        {
            if (w)
                w->setUpdatesEnabled(true);
        }
    } unlock { window };
    host->DisplayReg();
}

void TQELOverrideRTemp::CommitEdits()
{
    // Clamping can rewrite the number fields, so it runs with Tag at 0. The texts are trimmed
    // after Tag is restored, so a change there counts as an edit.
    const int saved = Tag;
    Tag = 0;
    qel::ClampSpinEdits({ AxesWidthSpinEdit, AspectSpinEdit, RegAspectSpinEdit, MajorSpinEdit, MinorSpinEdit,
        RegWidthSpinEdit, QQAspectSpinEdit });
    Tag = saved;
    for (int i = qel::RegTextOLSyx; i <= qel::RegTextCRX; ++i)
        TextExit(i);
}

void TQELOverrideRTemp::TextExit(int i)
{
    TrimText(TextEdits[static_cast<std::size_t>(i)],
        QString::fromLatin1(qel::RegTemplateTextFields()[static_cast<std::size_t>(i)].Default));
}

// Hides the base version of the same name and supplies it with the message for the current texts
// and the fields to point at. CommitEdits should run first, so that the trimmed texts are judged.
bool TQELOverrideRTemp::TextsStorable()
{
    return TQELTemplateOverride::TextsStorable(qel::RegTemplateTextsMessage(Choices()), TextEdits);
}

void TQELOverrideRTemp::RegColourClick(
    TColor TGraphTemplate::*field, bool (*shows)(const qel::RegTemplatePlot&))
{
    // The test runs at the moment of the click, not when the button was connected, so it fits
    // whichever plot is on display.
    ColourButtonClick(field, shows(PlotShown()));
}

void TQELOverrideRTemp::MonoCheckBoxClick()
{
    if (Tag != 1)
        return;
    // Enabling and updating touch many controls; holding the repaint makes them change together.
    setUpdatesEnabled(false);
    EnableColourControls();
    UpdateGT();
    setUpdatesEnabled(true);
}

void TQELOverrideRTemp::GraphTypeClick(int kind)
{
    if (Tag != 1)
        return;
    // processEvents below would let further clicks in; a disabled dialog cannot start a second
    // switch while this one runs.
    setEnabled(false);
    qel::RegressionWindowState& S = W();
    const bool residualShown = S.RegGraphKind == 3 || S.RegGraphKind == 4;
    // A click on Residuals keeps the residual plot already shown, and otherwise goes back to the
    // last one used: LastResidKind 2 gives kind 4. If the target equals the current kind, nothing
    // is redrawn.
    const int target = kind == 3 ? (residualShown ? S.RegGraphKind : S.LastResidKind + 2) : kind;
    if (target != S.RegGraphKind) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The choices are stored before the switch, so the new graph is drawn with them.
        UpdateSettings();
        if (target == 5)
            S.KSPending = false;
        if (qel::RegHost())
            qel::RegHost()->ChooseGraphKind(target);
        QApplication::processEvents();
        QApplication::restoreOverrideCursor();
    }
    setEnabled(true);
    // Focus moves first, because Apply is disabled next and a disabled button cannot keep it.
    if (ApplyButton->hasFocus())
        OKButton->setFocus();
    ApplyButton->setEnabled(false);
}

void TQELOverrideRTemp::done(int result)
{
    // Accepting tidies the fields before checking them. Returning without QDialog::done keeps the
    // dialog open for a text that cannot be stored; cancelling skips both steps, so a bad text
    // cannot trap the user.
    if (result == QDialog::Accepted) {
        CommitEdits();
        if (!TextsStorable())
            return;
    }
    QDialog::done(result);
}
