/*
 * Builds and runs the dialog in which the user edits the global WorkingTemplate and sees the
 * result redrawn through the owner window. LoadFromTemplate fills the controls, ControlChanged
 * asks GraphChanged whether they now differ from WorkingTemplate, and UpdateGT copies them back
 * through UpdateSettings and redraws. The buttons for single colours and for fonts work on
 * WorkingTemplate directly instead. The handlers share FTag: zero silences them while controls are
 * being filled, and 1 makes accept check the template name.
 */
#include "templates/gui/QELTemplateEditForm.h"

#include "graph/GraphDocuments.h"
#include "graphdialogs/gui/QELGraphColorsForm.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "numeric/gui/FontsGui.h"
#include "platform/FormatSettings.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"
#include "settings/StoredTextCheck.h"
#include "templates/TemplateCommands.h"
#include "templates/TemplatePreviewData.h"
#include "templates/gui/QELTemplatesForm.h"
#include "templates/gui/TemplateEditButtons.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QPointer>

#include <algorithm>

// A QPointer goes back to null by itself when the dialog is destroyed, so code that tests it does
// not meet a dangling pointer.
QPointer<TQELTemplateEdit> QELTemplateEdit;

namespace {

// Pads to two decimal digits, so 7 gives "07" and 12 gives "12". The colour box keeps its indexes
// only as this text, and ItemColour and ColorsButtonClick parse it back with toInt, so the format
// must stay a plain decimal number.
QString Index2(int i)
{
    return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
}

// The spin box is created without a parent; the layout it is added to gives it one.
QSpinBox* Spin(int lo, int hi, bool readOnly)
{
    auto* s = new QSpinBox;
    s->setRange(lo, hi);
    // Only the inner line edit is made read-only, which blocks typing but leaves the arrows
    // working. Setting the spin box itself read-only would stop stepping as well.
    if (readOnly)
        s->findChild<QLineEdit*>()->setReadOnly(true);
    return s;
}

} // namespace

TQELTemplateEdit::TQELTemplateEdit(TQELTemplates* owner)
    : QDialog(owner)
    , FOwner(owner)
{
    // Must come first: the sizing and the helpers below use TempScrollBox, which BuildControls
    // creates.
    BuildControls();
    const QScreen* screen = QApplication::primaryScreen();
    // Without a screen the height falls back to 768, which makes the dialog 672 high; a screen of
    // 1080 gives 945.
    const int h = screen ? screen->geometry().height() : 768;
    // The width has to hold the whole content, because the scroll area never shows a horizontal
    // bar.
    resize(std::max(560, TempScrollBox->widget()->sizeHint().width() + 40), h * 7 / 8);
    new qel::DialogScroller(this, TempScrollBox);
    new qel::DialogEnterKeys(this);
}

// Creates the controls and connects them, but loads no template values. Each label edit is also
// recorded in FLabels and each control that needs a colour template in FColourControls, so the
// other methods can loop over those lists. A new control must also be added by hand to
// LoadFromTemplate, UpdateSettings and, if it affects the drawing, GraphChanged.
void TQELTemplateEdit::BuildControls()
{
    auto* outer = new QVBoxLayout(this);
    TempScrollBox = new QScrollArea;
    TempScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TempScrollBox->setWidgetResizable(true);
    auto* inner = new QWidget;
    auto* col = new QVBoxLayout(inner);
    TempScrollBox->setWidget(inner);
    outer->addWidget(TempScrollBox, 1);

    // Colours.
    auto* colours = new QGroupBox(QStringLiteral(" Graph &Colors "));
    auto* cg = new QGridLayout(colours);
    // One button of the colour grid. Field is a pointer to member, so a single click handler can
    // serve all the colours.
    struct ColourRow {
        const char* Caption;
        TColor TGraphTemplate::*Field;
        bool Mono; // disabled for a monochrome template
        int Group; // 0 general, 1 histogram/error, 2 regression, 3 Bland-Altman
    };
    // Rows of one group must stay together, since a heading is written whenever the group number
    // changes from one row to the next.
    const ColourRow rows[] = { { "Background", &TGraphTemplate::BGColor, false, 0 },
        { "Graph", &TGraphTemplate::GraphColor, false, 0 }, { "Title", &TGraphTemplate::TitleColor, true, 0 },
        { "Labels", &TGraphTemplate::LabelColor, true, 0 },
        { "ID Characters", &TGraphTemplate::IDColor, true, 0 },
        { "Histogram", &TGraphTemplate::HistDataColor, true, 1 },
        { "Biological", &TGraphTemplate::BVColor, true, 1 },
        { "Error 1", &TGraphTemplate::Error1Color, true, 1 },
        { "Error 2", &TGraphTemplate::Error2Color, true, 1 },
        { "Mean Arrows", &TGraphTemplate::MeanArrowColor, true, 1 },
        { "Graph Pointers", &TGraphTemplate::PointerColor, true, 1 },
        { "Data", &TGraphTemplate::RegDataColor, true, 2 },
        { "Lines", &TGraphTemplate::RegLineColor, true, 2 },
        { "Confidence Regions", &TGraphTemplate::RegCRColor, true, 2 },
        { "Data", &TGraphTemplate::BADataColor, true, 3 },
        { "Regression", &TGraphTemplate::BARegColor, true, 3 } };
    const char* const groupNames[4] = { "General", "Histogram/Error", "Regression", "Bland-Altman" };
    int row = 0, lastGroup = -1, column = 0;
    for (const ColourRow& s : rows) {
        if (s.Group != lastGroup) {
            // A partly filled line is closed before the next heading. General has five buttons, so
            // it ends at column 2 and needs this step; Histogram/Error has six, and its last full
            // line has already moved row on.
            if (column != 0)
                ++row;
            cg->addWidget(
                new QLabel(QString::fromLatin1(groupNames[s.Group]) + QLatin1Char(':')), row++, 0, 1, 3);
            lastGroup = s.Group;
            column = 0;
        }
        auto* b = new QPushButton(QString::fromLatin1(s.Caption));
        cg->addWidget(b, row, column);
        if (++column == 3) {
            column = 0;
            ++row;
        }
        if (s.Field == &TGraphTemplate::BGColor)
            BGColorButton = b;
        // Background and Graph are the two colours that remain available to a monochrome template,
        // so they stay out of FColourControls.
        if (s.Mono) {
            b->setEnabled(false);
            FColourControls.push_back(b);
        }
        // Copied into a local so that the handler holds its own value; the rows table is gone by
        // the time a button is clicked.
        const auto field = s.Field;
        connect(b, &QPushButton::clicked, this, [this, field] { ColourButton(field); });
    }
    MonoCheckBox = new QCheckBox(QStringLiteral("Monochrome"));
    cg->addWidget(MonoCheckBox, ++row, 0, 1, 3);
    connect(MonoCheckBox, &QCheckBox::clicked, this, &TQELTemplateEdit::MonoCheckBoxClick);
    col->addWidget(colours);

    // Fonts.
    auto* fonts = new QGroupBox(QStringLiteral(" Graph &Fonts "));
    auto* fl = new QGridLayout(fonts);
    // The order gives the place in a grid two buttons wide: Tick Labels and Axis Labels above,
    // Title and ID/Labels below.
    const std::pair<const char*, qel::TemplateFontSlot> fontButtons[4]
        = { { "Tick Labels", qel::TemplateFontSlot::Tick }, { "Axis Labels", qel::TemplateFontSlot::Axis },
              { "Title", qel::TemplateFontSlot::Title }, { "ID/Labels", qel::TemplateFontSlot::Label } };
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(fontButtons[i].first));
        fl->addWidget(b, i / 2, i % 2);
        const qel::TemplateFontSlot slot = fontButtons[i].second;
        connect(b, &QPushButton::clicked, this, [this, slot, b] {
            qel::TemplateFontRequest r;
            r.Slot = slot;
            // Lets the font dialog redraw the graph while it is still open. It uses
            // UpdateColorFont, which does not disable this form as UpdateGT does.
            r.ApplyRedraw = [this] { UpdateColorFont(); };
            // The owner may be null and the callback may be unset, so both are tested before the
            // call.
            r.BeepOnInformation
                = FOwner && FOwner->Setup().BeepOnInformation && FOwner->Setup().BeepOnInformation();
            // The font dialog stands a caption and frame off the screen's edge.
            r.EdgeOffset = std::max(0, frameGeometry().height() - height());
            if (qel::EditTemplateFont(this, WorkingTemplate, r))
                UpdateGT();
            // UpdateGT disables the whole form for a while, which takes the keyboard focus away
            // from the button; it is given back here.
            b->setFocus();
        });
    }
    col->addWidget(fonts);

    auto* lines = new QFormLayout;
    AxesWidthSpinEdit = Spin(1, 10, true);
    lines->addRow(QStringLiteral("Graph Line &Widths:"), AxesWidthSpinEdit);
    RefStyleComboBox = new QComboBox;
    // The lambda reads the global when it is called, so the box works with the current
    // WorkingTemplate and not with the one present at construction.
    qel::FillRefStyleComboBox(RefStyleComboBox, 3, [] { return WorkingTemplate; });
    lines->addRow(QStringLiteral("Reference Line St&yle:"), RefStyleComboBox);
    col->addLayout(lines);
    auto* decimal = new QGroupBox(QStringLiteral(" Deci&mal "));
    auto* dec = new QHBoxLayout(decimal);
    SysRadioButton = new QRadioButton(QStringLiteral("System"));
    PeriodRadioButton = new QRadioButton(QStringLiteral("Period"));
    CommaRadioButton = new QRadioButton(QStringLiteral("Comma"));
    dec->addWidget(SysRadioButton);
    dec->addWidget(PeriodRadioButton);
    dec->addWidget(CommaRadioButton);
    col->addWidget(decimal);
    auto* aspect = new QGroupBox(QStringLiteral(" Y/&X Aspect Ratio (%) "));
    auto* af = new QFormLayout(aspect);
    AspectSpinEdit = Spin(50, 100, false);
    RegAspectSpinEdit = Spin(50, 100, false);
    QQAspectSpinEdit = Spin(50, 100, false);
    af->addRow(QStringLiteral("General Default:"), AspectSpinEdit);
    af->addRow(QStringLiteral("Regression (Y=X):"), RegAspectSpinEdit);
    af->addRow(QStringLiteral("Q-Q Plot:"), QQAspectSpinEdit);
    col->addWidget(aspect);
    auto* ticks = new QGroupBox(QStringLiteral(" Tic&k Mark Lengths "));
    auto* tf = new QFormLayout(ticks);
    MajorSpinEdit = Spin(1, 10, true);
    MinorSpinEdit = Spin(1, 10, true);
    tf->addRow(QStringLiteral("Major Tick Marks:"), MajorSpinEdit);
    tf->addRow(QStringLiteral("Minor Tick Marks:"), MinorSpinEdit);
    col->addWidget(ticks);

    // Makes one titled group of label edits and returns its form layout, so that the caller can
    // append further rows below the labels.
    auto labelGroup = [&](const QString& title, std::initializer_list<LabelRow> rows) {
        auto* g = new QGroupBox(title);
        auto* f = new QFormLayout(g);
        col->addWidget(g);
        // Taken by value because the elements of an initializer list are const, and Edit has to be
        // filled in before the row is stored in FLabels.
        for (LabelRow s : rows) {
            s.Edit = new QLineEdit;
            s.Edit->setMaxLength(s.MaxLength);
            // The default text doubles as the caption of the row; a row with an empty default gets
            // "Set ID:" instead.
            f->addRow(s.Default.isEmpty() ? QStringLiteral("Set ID:") : s.Default, s.Edit);
            connect(s.Edit, &QLineEdit::textChanged, this, &TQELTemplateEdit::ControlChanged);
            const QString def = s.Default;
            QLineEdit* e = s.Edit;
            // Leaving an edit empty brings its default back: clearing the SD label, or typing just
            // spaces, ends as "SD". NormaliseControls applies the same rule to all rows, so keep
            // the two in step.
            connect(s.Edit, &QLineEdit::editingFinished, this, [e, def] {
                e->setText(e->text().trimmed());
                if (e->text().isEmpty())
                    e->setText(def);
            });
            FLabels.push_back(s);
        }
        return f;
    };
    using T = TGraphTemplate;
    QFormLayout* vf = labelGroup(QStringLiteral(" Variance Function &Plots "),
        { { &T::VarYLabel, 30, QStringLiteral("Variance"), nullptr },
            { &T::SDYLabel, 30, QStringLiteral("SD"), nullptr },
            { &T::CVYLabel, 30, QStringLiteral("CV (%)"), nullptr } });
    VFWidthSpinEdit = Spin(1, 10, true);
    vf->addRow(QStringLiteral("Function Line Width:"), VFWidthSpinEdit);
    GColorsComboBox = new QComboBox;
    // The box is painted through callbacks that ask for the template, the colour of an item and
    // the monochrome state at the time of the call. After a change elsewhere a plain update() is
    // therefore enough to show it.
    qel::MakeColourComboBox(GColorsComboBox,
        { [] { return WorkingTemplate; }, [this](int item) { return ItemColourOf(item); },
            [this] { return MonoCheckBox->isChecked(); } });
    GColorsComboBox->installEventFilter(this);
    ColorsButton = new QPushButton(QStringLiteral("Modify"));
    auto* colRow = new QHBoxLayout;
    colRow->addWidget(GColorsComboBox, 1);
    colRow->addWidget(ColorsButton);
    vf->addRow(QStringLiteral("Colors:"), colRow);
    DataCheckBox = new QCheckBox(QStringLiteral("Data"));
    VFCheckBox = new QCheckBox(QStringLiteral("Variance Functions"));
    CICheckBox = new QCheckBox(QStringLiteral("Confidence Intervals"));
    OnTopCheckBox = new QCheckBox(QStringLiteral("Plot Data on Top"));
    SingleCheckBox = new QCheckBox(QStringLiteral("Single Style"));
    for (QCheckBox* c : { DataCheckBox, VFCheckBox, CICheckBox, OnTopCheckBox, SingleCheckBox })
        vf->addRow(c);
    // These depend on a colour template too. EnableColourControls refines the state of the two
    // boxes OnTopCheckBox and SingleCheckBox afterwards.
    FColourControls.insert(FColourControls.end(),
        { GColorsComboBox, ColorsButton, DataCheckBox, VFCheckBox, CICheckBox, OnTopCheckBox,
            SingleCheckBox });
    connect(ColorsButton, &QPushButton::clicked, this, &TQELTemplateEdit::ColorsButtonClick);
    labelGroup(QStringLiteral(" Hi&stogram/Error Plots "),
        { { &T::HistYLabel, 30, QStringLiteral("Frequency"), nullptr },
            { &T::ErrorYLabel, 30, QStringLiteral("Relative Frequency"), nullptr },
            { &T::HistSetIDStr, 12, QString(), nullptr },
            { &T::HistNStr, 12, QStringLiteral("N ="), nullptr },
            { &T::HistMinStr, 12, QStringLiteral("Min ="), nullptr },
            { &T::HistMaxStr, 12, QStringLiteral("Max ="), nullptr },
            { &T::HistMeanStr, 12, QStringLiteral("Mean ="), nullptr },
            { &T::HistSDStr, 12, QStringLiteral("SD ="), nullptr },
            { &T::HistCVStr, 12, QStringLiteral("CV ="), nullptr } });
    labelGroup(QStringLiteral(" &Biological Variation Plots "),
        { { &T::BVStr, 20, QStringLiteral("Biological CV ="), nullptr },
            { &T::BVError1Str, 20, QStringLiteral("Assay CV ="), nullptr },
            { &T::BVError2Str, 20, QStringLiteral("Assay CV ="), nullptr } });
    // In the titles the characters # and @ are part of the stored text and are passed on unchanged
    // here.
    QFormLayout* rf = labelGroup(QStringLiteral(" Regression Plo&ts "),
        { { &T::RegOyxStr, 12, QStringLiteral("OLSy/x"), nullptr },
            { &T::RegOxyStr, 12, QStringLiteral("OLSx/y"), nullptr },
            { &T::RegWyxStr, 12, QStringLiteral("WLSy/x"), nullptr },
            { &T::RegWxyStr, 12, QStringLiteral("WLSx/y"), nullptr },
            { &T::RegExyStr, 12, QStringLiteral("Deming"), nullptr },
            { &T::RegCRYLabel, 30, QStringLiteral("Intercept"), nullptr },
            { &T::RegCRXLabel, 30, QStringLiteral("Slope"), nullptr },
            { &T::ResTitle, 60, QStringLiteral("# Regression (N = @)"), nullptr },
            { &T::ResXLabel, 30, QStringLiteral("Predicted Y"), nullptr },
            { &T::ResRawYLabel, 30, QStringLiteral("Raw Residuals"), nullptr },
            { &T::ResScalYLabel, 30, QStringLiteral("Scaled Residuals"), nullptr },
            { &T::ResQQTitle, 60, QStringLiteral("#: Normal Q-Q Plot (N = @)"), nullptr },
            { &T::ResQQXLabel, 30, QStringLiteral("Theoretical Quantiles"), nullptr },
            { &T::ResQQYLabel, 30, QStringLiteral("Data Quantiles"), nullptr } });
    RegWidthSpinEdit = Spin(1, 10, true);
    RegOnTopCheckBox = new QCheckBox(QStringLiteral("Plot Data on Top"));
    rf->addRow(QStringLiteral("Line and CR Width:"), RegWidthSpinEdit);
    rf->addRow(RegOnTopCheckBox);
    QFormLayout* bf = labelGroup(QStringLiteral(" Bland&-Altman Plots "),
        { { &T::BATitle, 60, QStringLiteral("Bland-Altman analysis (N = @)"), nullptr },
            { &T::BAXLabel, 30, QStringLiteral("Mean of Method A and Method B"), nullptr },
            { &T::BAYRaw, 30, QStringLiteral("Method A - Method B"), nullptr },
            { &T::BAYMean, 30, QStringLiteral("(Method A - Method B)/Mean (%)"), nullptr },
            { &T::BAYSD, 30, QStringLiteral("(Method A - Method B)/SD"), nullptr },
            { &T::BAUpperLabel, 10, QStringLiteral("+1.96*SD"), nullptr },
            { &T::BAMeanLabel, 10, QStringLiteral("Mean"), nullptr },
            { &T::BALowerLabel, 10, QStringLiteral("-1.96*SD"), nullptr } });
    BAWidthSpinEdit = Spin(1, 10, true);
    BARefStyleComboBox = new QComboBox;
    qel::FillRefStyleComboBox(BARefStyleComboBox, 2, [] { return WorkingTemplate; });
    BAOnTopCheckBox = new QCheckBox(QStringLiteral("Plot Data on Top"));
    bf->addRow(QStringLiteral("Summary Line Width:"), BAWidthSpinEdit);
    bf->addRow(QStringLiteral("Reference Style:"), BARefStyleComboBox);
    bf->addRow(BAOnTopCheckBox);
    FColourControls.insert(FColourControls.end(), { RegOnTopCheckBox, BAOnTopCheckBox });
    // Disabled as for a monochrome template until the opener loads a colour one.
    for (QWidget* w : FColourControls)
        w->setEnabled(false);
    // The event filter has to be installed on each control separately; eventFilter then swallows
    // Enter for it.
    for (QWidget* w : std::initializer_list<QWidget*> { AxesWidthSpinEdit, VFWidthSpinEdit, RegWidthSpinEdit,
             AspectSpinEdit, RegAspectSpinEdit, QQAspectSpinEdit, MajorSpinEdit, MinorSpinEdit,
             RefStyleComboBox, BARefStyleComboBox })
        w->installEventFilter(this);

    // The name and description come last in the scrolled column. The accept method relies on this
    // when it scrolls to the bottom to show a refused name.
    auto* names = new QFormLayout;
    TempNameEdit = new QLineEdit;
    TempNameEdit->setMaxLength(qel::TemplateNameMaxLength);
    TempDescEdit = new QLineEdit;
    TempDescEdit->setMaxLength(80);
    names->addRow(QStringLiteral("Template &Name:"), TempNameEdit);
    names->addRow(QStringLiteral("Template &Description:"), TempDescEdit);
    col->addLayout(names);
    // The name edit has no such connection, since GraphChanged does not look at the template name.
    connect(TempDescEdit, &QLineEdit::textChanged, this, &TQELTemplateEdit::ControlChanged);

    // The fixed lower panel.
    auto* kinds = new QGroupBox(QStringLiteral(" &Graph Type "));
    auto* kl = new QGridLayout(kinds);
    const char* const kindCaptions[7]
        = { "Variance", "SD", "CV (%)", "Histogram", "Biological", "Regression", "Bland-Altman" };
    // Button i stands for graph kind i + 1, the numbering that CheckedKind returns and GTKind
    // holds. Reordering the captions would change the meaning of those numbers.
    for (int i = 0; i < 7; ++i) {
        KindRadios[static_cast<std::size_t>(i)] = new QRadioButton(QString::fromLatin1(kindCaptions[i]));
        kl->addWidget(KindRadios[static_cast<std::size_t>(i)], i / 4, i % 4);
        // Switching between two radio buttons emits toggled twice, once for the one going off and
        // once for the one going on; reacting to the second alone avoids a double redraw.
        connect(KindRadios[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                VarRadioButtonClick();
        });
    }
    outer->addWidget(kinds);
    auto* buttons = new QHBoxLayout;
    ApplyButton = new QPushButton(QStringLiteral("&Apply"));
    OutputButton = new QPushButton(QStringLiteral("Test Outp&ut"));
    OKButton = new QPushButton(QStringLiteral("&OK"));
    CancelButton = new QPushButton(QStringLiteral("Cancel"));
    HelpButton = new QPushButton(QStringLiteral("&Help"));
    for (QPushButton* b : { ApplyButton, OutputButton, OKButton, CancelButton, HelpButton })
        buttons->addWidget(b);
    outer->addLayout(buttons);
    connect(ApplyButton, &QPushButton::clicked, this, &TQELTemplateEdit::ApplyButtonClick);
    connect(OutputButton, &QPushButton::clicked, this, &TQELTemplateEdit::OutputButtonClick);
    connect(OKButton, &QPushButton::clicked, this, &TQELTemplateEdit::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(4050, this); });
    qel::InstallContextHelp(this, 4050);

    for (QSpinBox* s : { AxesWidthSpinEdit, VFWidthSpinEdit, RegWidthSpinEdit, BAWidthSpinEdit,
             AspectSpinEdit, RegAspectSpinEdit, QQAspectSpinEdit, MinorSpinEdit })
        connect(s, &QSpinBox::valueChanged, this, &TQELTemplateEdit::ControlChanged);
    // Minor ticks may not be longer than major ones. With major 6 and minor 5, lowering major to 4
    // sets the minor maximum to 4, and Qt pulls the minor value down to 4 as well. The comparison
    // runs last so that it sees both final values.
    connect(MajorSpinEdit, &QSpinBox::valueChanged, this, [this](int v) {
        MinorSpinEdit->setMaximum(v);
        ControlChanged();
    });
    for (QRadioButton* r : { SysRadioButton, PeriodRadioButton, CommaRadioButton })
        connect(r, &QRadioButton::toggled, this, &TQELTemplateEdit::ControlChanged);
    for (QComboBox* c : { RefStyleComboBox, BARefStyleComboBox })
        connect(c, &QComboBox::currentIndexChanged, this, &TQELTemplateEdit::ControlChanged);
    // These boxes use clicked and not toggled, so setChecked from code does not run the handler.
    for (QCheckBox* c : { DataCheckBox, VFCheckBox, CICheckBox }) {
        connect(c, &QCheckBox::clicked, this, [this] {
            if (FTag == 0)
                return;
            // Plotting data on top needs at least one of the three colourings, and the single
            // style needs coloured data. EnableColourControls repeats both conditions and must
            // agree with them.
            OnTopCheckBox->setEnabled(
                DataCheckBox->isChecked() || VFCheckBox->isChecked() || CICheckBox->isChecked());
            SingleCheckBox->setEnabled(DataCheckBox->isChecked());
            ControlChanged();
        });
    }
    for (QCheckBox* c : { OnTopCheckBox, SingleCheckBox, RegOnTopCheckBox, BAOnTopCheckBox })
        connect(c, &QCheckBox::clicked, this, &TQELTemplateEdit::ControlChanged);
}

// Finds the edit of a template field by comparing pointers to members; the result is null when no
// label row uses the field, and callers must check for that.
QLineEdit* TQELTemplateEdit::LabelEdit(QString TGraphTemplate::*field) const
{
    for (const LabelRow& s : FLabels) {
        if (s.Field == field)
            return s.Edit;
    }
    return nullptr;
}

// Copies a template into the controls and selects the graph kind, given as 1 to 7. The name and
// description edits are not touched here. Setting the controls emits many change signals, so FTag
// is zero throughout to keep the handlers from comparing or redrawing half-loaded values.
void TQELTemplateEdit::LoadFromTemplate(const TGraphTemplate& t, int kind)
{
    // The old value is kept, not assumed to be 1, because FTag also carries the mode that accept
    // tests.
    const int saved = FTag;
    FTag = 0;
    AxesWidthSpinEdit->setValue(t.LineWid);
    VFWidthSpinEdit->setValue(t.VFWid);
    RegWidthSpinEdit->setValue(t.RegLineWid);
    BAWidthSpinEdit->setValue(t.BALineWid);
    // Qt ignores an attempt to uncheck the checked button of an exclusive group, so the one call
    // that passes true does the switching. Exactly one condition holds: any value other than "S"
    // or "P" selects the comma.
    SysRadioButton->setChecked(t.DecSep == QLatin1String("S"));
    PeriodRadioButton->setChecked(t.DecSep == QLatin1String("P"));
    CommaRadioButton->setChecked(t.DecSep != QLatin1String("S") && t.DecSep != QLatin1String("P"));
    AspectSpinEdit->setValue(t.Aspect);
    RegAspectSpinEdit->setValue(t.RegAspect);
    QQAspectSpinEdit->setValue(t.ResQQAspect);
    // Despite its name, UnusedInt1 is in use: it holds the index of the reference line style. A
    // stored 5 is shown as 2, the last of the three entries, and -1 leaves the box without a
    // selection.
    RefStyleComboBox->setCurrentIndex(std::clamp(t.UnusedInt1, -1, 2));
    BARefStyleComboBox->setCurrentIndex(std::clamp(t.BARefStyle, 0, 1));
    MajorSpinEdit->setValue(t.MajorLen);
    // Needed even though changing the major value also sets this limit: if the spin box already
    // holds t.MajorLen, no signal is emitted. It must precede setting the minor value, or an old,
    // lower maximum could cut that value off.
    MinorSpinEdit->setMaximum(t.MajorLen);
    MinorSpinEdit->setValue(t.MinorLen);
    MonoCheckBox->setChecked(t.Mono);
    DataCheckBox->setChecked(t.DataColors);
    VFCheckBox->setChecked(t.VFColors);
    CICheckBox->setChecked(t.CIColors);
    OnTopCheckBox->setChecked(t.DataOnTop);
    SingleCheckBox->setChecked(t.SingleData);
    RegOnTopCheckBox->setChecked(t.RegDataOnTop);
    BAOnTopCheckBox->setChecked(t.BADataOnTop);
    GColorsComboBox->clear();
    // Colour and index are remembered side by side for ItemColour. Both arrays need at least as
    // many places as t.Colors, since the loop does not check.
    for (std::size_t i = 0; i < t.Colors.size(); ++i) {
        LoadedColors[i] = t.Colors[i];
        int index = ColorToIndex(t.Colors[i]);
        LoadedIndices[i] = index;
        // A negative index is shown as "00", while LoadedIndices keeps the negative number.
        GColorsComboBox->addItem(Index2(std::max(index, 0)));
    }
    GColorsComboBox->setCurrentIndex(0);
    for (const LabelRow& s : FLabels)
        s.Edit->setText(t.*(s.Field));
    // Kinds outside 1 to 7 are clamped before they become a position, so 0 selects the first
    // button and 9 the last.
    KindRadios[static_cast<std::size_t>(std::clamp(kind, 1, 7) - 1)]->setChecked(true);
    // For a monochrome template the controls keep the state they have, which is disabled right
    // after BuildControls.
    if (!t.Mono)
        EnableColourControls();
    FTag = saved;
}

// Switches the colour-dependent controls on or off by the monochrome box. The general pass has to
// come first, because it would overwrite the finer rules for OnTopCheckBox and SingleCheckBox.
void TQELTemplateEdit::EnableColourControls()
{
    const bool mono = MonoCheckBox->isChecked();
    for (QWidget* w : FColourControls)
        w->setEnabled(!mono);
    if (!mono) {
        OnTopCheckBox->setEnabled(
            DataCheckBox->isChecked() || VFCheckBox->isChecked() || CICheckBox->isChecked());
        SingleCheckBox->setEnabled(DataCheckBox->isChecked());
    }
}

// Turns the text of an item back into a colour. Going through the palette index can lose the exact
// colour, so the loaded one is returned as long as the index is unchanged. For a colour loaded
// with index -1 the text is "00", and 0 equals max(-1, 0), so the original colour survives.
TColor TQELTemplateEdit::ItemColour(int item) const
{
    const int index = GColorsComboBox->itemText(item).toInt();
    const std::size_t i = static_cast<std::size_t>(item);
    // An item still holding the index it was loaded with keeps the loaded colour.
    if (i < LoadedIndices.size() && index == std::max(LoadedIndices[i], 0))
        return LoadedColors[i];
    return ColorFromIndex(index);
}

// Returns the kind as 1 to 7, and 1 when no button is checked, as before the first load.
int TQELTemplateEdit::CheckedKind() const
{
    for (int k = 0; k < 7; ++k) {
        if (KindRadios[static_cast<std::size_t>(k)]->isChecked())
            return k + 1;
    }
    return 1;
}

// Writes the controls into WorkingTemplate, and the name into the global CurrentTemplateName.
// Afterwards GraphChanged finds no difference unless a redraw has failed. It validates nothing:
// texts go in as they stand.
void TQELTemplateEdit::UpdateSettings()
{
    TGraphTemplate& t = WorkingTemplate;
    t.Mono = MonoCheckBox->isChecked();
    t.DataOnTop = OnTopCheckBox->isChecked();
    t.RegDataOnTop = RegOnTopCheckBox->isChecked();
    t.BADataOnTop = BAOnTopCheckBox->isChecked();
    t.DataColors = DataCheckBox->isChecked();
    t.VFColors = VFCheckBox->isChecked();
    t.CIColors = CICheckBox->isChecked();
    t.SingleData = SingleCheckBox->isChecked();
    // The count is checked as well as the limit of 12, so a shorter list leaves the remaining
    // template colours alone.
    for (int k = 0; k < GColorsComboBox->count() && k < 12; ++k)
        t.Colors[static_cast<std::size_t>(k)] = ItemColour(k);
    t.LineWid = AxesWidthSpinEdit->value();
    // Comma is the fallback here too, matching the way LoadFromTemplate reads DecSep.
    t.DecSep = SysRadioButton->isChecked() ? QStringLiteral("S")
        : PeriodRadioButton->isChecked()   ? QStringLiteral("P")
                                           : QStringLiteral("C");
    t.Aspect = AspectSpinEdit->value();
    t.RegAspect = RegAspectSpinEdit->value();
    t.ResQQAspect = QQAspectSpinEdit->value();
    t.UnusedInt1 = RefStyleComboBox->currentIndex();
    t.MajorLen = MajorSpinEdit->value();
    t.MinorLen = MinorSpinEdit->value();
    t.VFWid = VFWidthSpinEdit->value();
    t.RegLineWid = RegWidthSpinEdit->value();
    for (const LabelRow& s : FLabels)
        t.*(s.Field) = s.Edit->text();
    t.BALineWid = BAWidthSpinEdit->value();
    t.BARefStyle = BARefStyleComboBox->currentIndex();
    CurrentTemplateName = TempNameEdit->text();
    t.Description = TempDescEdit->text();
}

// Tells whether applying the controls would matter for the graph kind selected now. Settings
// belonging to other kinds are left out, so editing a regression label while a histogram is
// selected does not enable Apply.
bool TQELTemplateEdit::GraphChanged()
{
    // After a failed redraw WorkingTemplate already equals the controls, so without this test
    // Apply would find nothing to do and the redraw could not be tried again.
    if (FRedrawFailed)
        return true;
    const TGraphTemplate& t = WorkingTemplate;
    // Surrounding blanks are ignored, since NormaliseControls removes them before anything is
    // applied. A field without an edit counts as unchanged.
    auto differs = [this, &t](QString TGraphTemplate::*f) {
        const QLineEdit* e = LabelEdit(f);
        return e && e->text().trimmed() != (t.*f).trimmed();
    };
    auto any = [&](std::initializer_list<QString TGraphTemplate::*> fields) {
        for (auto f : fields) {
            if (differs(f))
                return true;
        }
        return false;
    };
    const int kind = CheckedKind();
    const QChar sys = qel::DecimalSeparator();
    if (AxesWidthSpinEdit->value() != t.LineWid)
        return true;
    // Compared with the separator in effect, GTDecChar, and not with the stored letter. Moving
    // from Period to System on a system that uses a period is therefore no change.
    if ((SysRadioButton->isChecked() && sys != GTDecChar)
        || (PeriodRadioButton->isChecked() && GTDecChar != '.')
        || (CommaRadioButton->isChecked() && GTDecChar != ','))
        return true;
    // Regression is measured by its own ratio, RegAspect, further down.
    if (kind != 6 && AspectSpinEdit->value() != t.Aspect)
        return true;
    if (MajorSpinEdit->value() != t.MajorLen || MinorSpinEdit->value() != t.MinorLen)
        return true;
    using T = TGraphTemplate;
    if (kind == 4) {
        if (any({ &T::HistYLabel, &T::HistSetIDStr, &T::HistNStr, &T::HistMinStr, &T::HistMaxStr,
                &T::HistMeanStr, &T::HistSDStr, &T::HistCVStr }))
            return true;
    } else if (kind == 5) {
        if (any({ &T::ErrorYLabel, &T::BVStr, &T::BVError1Str, &T::BVError2Str }))
            return true;
    } else if (kind == 6) {
        // Drawing order counts only if the data and the lines differ in colour.
        if (!t.Mono && t.RegDataColor != t.RegLineColor && RegOnTopCheckBox->isChecked() != t.RegDataOnTop)
            return true;
        if (RegAspectSpinEdit->value() != t.RegAspect || RefStyleComboBox->currentIndex() != t.UnusedInt1
            || RegWidthSpinEdit->value() != t.RegLineWid
            || any({ &T::RegWyxStr, &T::RegWxyStr, &T::RegExyStr }))
            return true;
    } else if (kind == 7) {
        if (!t.Mono && t.BADataColor != t.GraphColor && BAOnTopCheckBox->isChecked() != t.BADataOnTop)
            return true;
        if (BARefStyleComboBox->currentIndex() != t.BARefStyle || BAWidthSpinEdit->value() != t.BALineWid
            || any({ &T::BATitle, &T::BAXLabel, &T::BAYRaw, &T::BAUpperLabel, &T::BAMeanLabel,
                &T::BALowerLabel }))
            return true;
    } else {
        if (!t.Mono) {
            if (DataCheckBox->isChecked() != t.DataColors || VFCheckBox->isChecked() != t.VFColors
                || (kind == 3 && CICheckBox->isChecked() != t.CIColors))
                return true;
            // The comparison just above has already returned if a colouring flag differs, so the
            // template's flags can stand for the check boxes from here on.
            if (t.DataColors || t.VFColors || (kind == 3 && t.CIColors)) {
                if (OnTopCheckBox->isChecked() != t.DataOnTop)
                    return true;
                // Only items 0 to 2 are compared; a change to item 4 alone does not count.
                for (int i = 0; i < 3; ++i) {
                    if (ItemColour(i) != t.Colors[static_cast<std::size_t>(i)])
                        return true;
                }
            }
            if (t.DataColors && SingleCheckBox->isChecked() != t.SingleData)
                return true;
        }
        if (kind == 3 && RefStyleComboBox->currentIndex() != t.UnusedInt1)
            return true;
        if (VFWidthSpinEdit->value() != t.VFWid)
            return true;
        // Each of the three variance function kinds has its own axis label, and only the one for
        // the selected kind is compared.
        if (differs(kind == 1 ? &T::VarYLabel : kind == 2 ? &T::SDYLabel : &T::CVYLabel))
            return true;
    }
    // Reached for each kind when nothing else differs, so an edited description is enough to
    // enable Apply.
    return TempDescEdit->text().trimmed() != t.Description.trimmed();
}

// The state is worked out afresh each time, so setting a control back to its applied value
// disables Apply again.
void TQELTemplateEdit::ControlChanged()
{
    if (FTag == 0)
        return;
    ApplyButton->setEnabled(GraphChanged());
}

// Applies the controls and redraws. GuardRedraw returns false when the redraw fails, and the
// inverted result is kept in FRedrawFailed, which GraphChanged reads later.
void TQELTemplateEdit::UpdateGT()
{
    FRedrawFailed = !qel::GuardRedraw(this, [this] {
        setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The settings must reach WorkingTemplate before the owner draws from it.
        UpdateSettings();
        if (FOwner) {
            FOwner->UpdateDescription();
            FOwner->DisplayCurrentKind();
        }
        // Handles waiting events while the form is still disabled, so clicks made during a slow
        // redraw are dropped. Enabling the form first would let them act.
        QApplication::processEvents();
        setEnabled(true);
        QApplication::restoreOverrideCursor();
    });
    // A disabled button cannot keep the keyboard focus, so it moves to OK beforehand.
    if (ApplyButton->hasFocus())
        OKButton->setFocus();
    // Apply stays available after a failure, so the user can try again.
    ApplyButton->setEnabled(FRedrawFailed);
}

// The same update as UpdateGT without disabling the form, changing the cursor or handling events,
// for use while the font dialog is open on top of it.
void TQELTemplateEdit::UpdateColorFont()
{
    FRedrawFailed = !qel::GuardRedraw(this, [this] {
        UpdateSettings();
        if (FOwner) {
            FOwner->UpdateDescription();
            FOwner->DisplayCurrentKind();
        }
    });
    ApplyButton->setEnabled(FRedrawFailed);
}

// False when there is no owner or it has set no callback, so messages then appear without a sound.
bool TQELTemplateEdit::Beeps() const
{
    return FOwner && FOwner->Setup().BeepOnError && FOwner->Setup().BeepOnError();
}

// Returns true if a text may not be stored. It stops at the first one, reports it and puts the
// focus there; an empty message from StoredTextMessage means the text is accepted.
bool TQELTemplateEdit::StoredTextsRefused()
{
    for (const LabelRow& s : FLabels) {
        const QString m = qel::StoredTextMessage(s.Edit->text(), QStringLiteral("The label"));
        if (!m.isEmpty()) {
            qel::ShowMessage(qel::MessageIcon::Error, m, QMessageBox::Ok, this, Beeps());
            s.Edit->setFocus();
            return true;
        }
    }
    for (QLineEdit* e : { TempNameEdit, TempDescEdit }) {
        const QString m = qel::StoredTextMessage(e->text(),
            e == TempNameEdit ? QStringLiteral("The template name") : QStringLiteral("The description"));
        if (!m.isEmpty()) {
            qel::ShowMessage(qel::MessageIcon::Error, m, QMessageBox::Ok, this, Beeps());
            e->setFocus();
            return true;
        }
    }
    return false;
}

// Trims the texts and restores the defaults of empty labels. It runs before the checks in
// ApplyButtonClick and accept, so these see the texts in their final form. The name and
// description have no default and may remain empty.
void TQELTemplateEdit::NormaliseControls()
{
    for (const LabelRow& s : FLabels) {
        s.Edit->setText(s.Edit->text().trimmed());
        if (s.Edit->text().isEmpty())
            s.Edit->setText(s.Default);
    }
    TempNameEdit->setText(TempNameEdit->text().trimmed());
    TempDescEdit->setText(TempDescEdit->text().trimmed());
}

void TQELTemplateEdit::ApplyButtonClick()
{
    NormaliseControls();
    if (StoredTextsRefused())
        return;
    // UpdateGT is skipped when nothing relevant to the selected kind differs; the controls are
    // then not copied either.
    if (GraphChanged())
        UpdateGT();
    ApplyButton->setEnabled(FRedrawFailed);
}

// Takes effect at once, without waiting for Apply.
void TQELTemplateEdit::MonoCheckBoxClick()
{
    if (FTag == 0)
        return;
    EnableColourControls();
    UpdateGT();
}

// Shows another graph kind. Pending edits are copied to WorkingTemplate first, so the new graph is
// drawn with them. Nothing is redrawn if the owner already shows this kind.
void TQELTemplateEdit::VarRadioButtonClick()
{
    if (FTag == 0)
        return;
    const int kind = CheckedKind();
    if (FOwner && !FOwner->KindRadio(kind)->isChecked()) {
        setEnabled(false);
        UpdateSettings();
        // DisplayCurrentKind takes no argument, so the new kind has to be in the global before the
        // call.
        GTKind = kind;
        FOwner->UpdateDescription();
        qel::GuardRedraw(this, [this] { FOwner->DisplayCurrentKind(); });
        // The owner's radio button is brought into line with its signals blocked, so that checking
        // it does not start another redraw from there. The earlier blocking state is put back
        // afterwards.
        const bool blocked = FOwner->KindRadio(kind)->blockSignals(true);
        FOwner->KindRadio(kind)->setChecked(true);
        FOwner->KindRadio(kind)->blockSignals(blocked);
        setEnabled(true);
    }
    ApplyButton->setEnabled(false);
}

// Edits one colour in place in WorkingTemplate, then redraws if the selected kind calls for it.
// Colours not named in the chain, such as the background, cause a redraw for each kind.
void TQELTemplateEdit::ColourButton(TColor TGraphTemplate::*field)
{
    if (!qel::EditTemplateColor(this, WorkingTemplate.*field))
        return;
    const int kind = CheckedKind();
    bool redraw = true;
    if (field == &TGraphTemplate::IDColor)
        redraw = kind == 3 || kind == 6;
    else if (field == &TGraphTemplate::HistDataColor)
        redraw = kind == 4;
    else if (field == &TGraphTemplate::BVColor || field == &TGraphTemplate::Error1Color
        || field == &TGraphTemplate::Error2Color || field == &TGraphTemplate::MeanArrowColor
        || field == &TGraphTemplate::PointerColor)
        redraw = kind == 5;
    else if (field == &TGraphTemplate::RegDataColor || field == &TGraphTemplate::RegLineColor)
        redraw = kind == 6;
    else if (field == &TGraphTemplate::RegCRColor)
        redraw = false;
    else if (field == &TGraphTemplate::BADataColor || field == &TGraphTemplate::BARegColor)
        redraw = kind == 7;
    if (redraw)
        UpdateGT();
    // The box paints its items from WorkingTemplate, so it is repainted even if the graph is not.
    GColorsComboBox->update();
}

void TQELTemplateEdit::ColorsButtonClick()
{
    // An item still showing a colour outside the palette takes the lowest palette index no other
    // item holds, so the order dialog can show it.
    std::array<int, 12> indexes {};
    for (int i = 0; i < 12; ++i)
        indexes[static_cast<std::size_t>(i)] = GColorsComboBox->itemText(i).toInt();
    for (int i = 0; i < 12; ++i) {
        int& v = indexes[static_cast<std::size_t>(i)];
        if (v >= 0 && v <= 15)
            continue;
        // A free index is always found: the other eleven items can occupy at most eleven of the
        // sixteen. If the items hold 0, 1, 2, 20 and 4 to 11, the 20 becomes 3.
        for (int candidate = 0; candidate <= 15; ++candidate) {
            if (std::find(indexes.begin(), indexes.end(), candidate) == indexes.end()) {
                v = candidate;
                break;
            }
        }
        GColorsComboBox->setItemText(i, Index2(v));
    }
    TQELGraphColors dialog(this);
    dialog.setWindowTitle(QStringLiteral(" Variance function colors"));
    dialog.SelListBoxTag = 0;
    dialog.LoadColors(indexes);
    if (dialog.exec() == QDialog::Accepted) {
        std::array<int, 12> chosen {};
        // The box is cleared only after all twelve indexes have been read successfully, so a
        // failure leaves its items as they were.
        if (qel::ReadGraphColorIndexes(dialog.SelectedTexts(), chosen)) {
            GColorsComboBox->clear();
            for (int v : chosen)
                GColorsComboBox->addItem(Index2(v));
            GColorsComboBox->setCurrentIndex(0);
        } else {
            qel::ShowMessage(qel::MessageIcon::Error,
                QStringLiteral(
                    "An error has occurred with the graph element color specifications.  The original "
                    "specifications will be retained.  Contact the program author if the problem persists."),
                QMessageBox::Ok, this, Beeps());
        }
    }
    GColorsComboBox->update();
    // Evaluated after a cancel as well, since the loop above may have changed item texts.
    ApplyButton->setEnabled(GraphChanged());
}

void TQELTemplateEdit::OutputButtonClick()
{
    const int kind = CheckedKind();
    struct {
        const char* Caption;
        int Code;
    } const setups[5] = { { " Test variance function template", 1 }, { " Test histogram template", 2 },
        { " Test biological variation template", 3 }, { " Test regression template", 4 },
        { " Test Bland-Altman template", 5 } };
    // Kinds 1 to 3 share the first entry; kinds 4 to 7 map to entries 1 to 4, so regression, kind
    // 6, uses entry 3.
    const auto& setup = setups[kind <= 3 ? 0 : kind - 3];
    int print = 4, black = 0, exported = 4;
    // The biological plot derives these numbers from its shade layers: 3 layers give 6, and 0
    // layers still give 2. The black value has no such minimum and stays 0 without layers.
    if (kind == 5) {
        print = exported = 2 * std::max(BiolShadeLayers, 1);
        black = BiolBlackShadeLayers > 0 ? 2 * BiolBlackShadeLayers : 0;
    }
    setEnabled(false);
    auto* dialog = new TQELGraphOutput(this);
    QELGraphOutput = dialog;
    dialog->setWindowTitle(QString::fromLatin1(setup.Caption));
    dialog->SetTag(setup.Code);
    qel::SetWidgetTag(dialog->PrnShadingGroupBox, print);
    qel::SetWidgetTag(dialog->PrnBWCheckBox, black);
    qel::SetWidgetTag(dialog->ExpShadingGroupBox, exported);
    dialog->PrIDCheckBox->setEnabled(false);
    dialog->SetPrnShading();
    dialog->SetExpShading();
    dialog->CheckPrnShading(8);
    LastPrnShading = dialog->PrintSpacing();
    dialog->CheckExpShading(
        dialog->BMPRadioButton->isChecked() && dialog->PPRadioButton->isChecked() ? 2 : 8);
    // Variance, SD and regression graphs have their shading choices disabled.
    if (GTKind < 3 || GTKind == 6)
        dialog->DisableShading();
    QApplication::processEvents();
    setEnabled(true);
    dialog->exec();
    // The global pointer is cleared before the dialog is deleted, so it never refers to a
    // destroyed object.
    QELGraphOutput = nullptr;
    delete dialog;
    QApplication::processEvents();
}

bool TQELTemplateEdit::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the spin edits and style boxes neither closes the dialog nor reaches the control.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true ends the handling of the event before the watched control receives it.
        // Both the main Enter key and the one on the keypad are covered.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Checks the texts and closes the dialog only if they pass. It does not call UpdateSettings, so
// edits not yet applied are still in the controls alone when the dialog closes.
void TQELTemplateEdit::accept()
{
    NormaliseControls();
    if (StoredTextsRefused())
        return;
    // The name is checked against the owner's list in this mode only; without an owner it is
    // compared with an empty list.
    if (FTag == 1) {
        const QString refusal
            = qel::NewTemplateNameRefusal(TempNameEdit->text(), FOwner ? FOwner->Names() : QStringList());
        if (!refusal.isEmpty()) {
            qel::ShowMessage(qel::MessageIcon::Error, refusal, QMessageBox::Ok, this, Beeps());
            // The name edit may be scrolled out of view, so it is brought into sight before it
            // gets the focus.
            TempScrollBox->verticalScrollBar()->setValue(TempScrollBox->verticalScrollBar()->maximum());
            TempNameEdit->setFocus();
            return;
        }
    }
    QDialog::accept();
}
