/*
 * Lets the user override the working graph template and redraws the plot to show the result.
 * Loading copies WorkingTemplate into the controls with change handling muted by a zero FTag;
 * after that each edit compares controls and template to decide whether Apply is enabled. Apply, a
 * colour, a font or the monochrome box leads to CommitAndRedraw(), which writes the controls to
 * the template first and draws afterwards. RedrawFailed carries a failed drawing over to the next
 * comparison so it can be retried. Subclasses change the texts, the visibility tests and the
 * drawing through virtual methods.
 */
#include "lob/gui/QELOverrideLTempForm.h"

#include "graphdialogs/gui/TemplateOverrideParts.h"
#include "grid/gui/QELSpinEdit.h"
#include "lob/LoBPlot.h"
#include "lob/gui/QELLoBOutputForm.h"
#include "platform/FormatSettings.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/ScreenPlacement.h"
#include "settings/ProcGlobals.h"
#include "settings/StoredTextCheck.h"
#include "templates/gui/TemplateEditButtons.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

using qel::lob::LoBPlotUnit;

namespace {

TQELSpinEdit* Spin(int lo, int hi, bool readOnly)
{
    auto* s = new TQELSpinEdit;
    s->SetMinValue(lo);
    s->SetMaxValue(hi);
    // Limits typing to the digits of the upper bound: 3 for the 50 to 100 ratio, 2 for the 1 to 10
    // line width.
    s->SetMaxLength(hi >= 100 ? 3 : 2);
    // A read-only editor refuses typed text.
    s->SetEditorEnabled(!readOnly);
    return s;
}

} // namespace

TQELOverrideLTemp::TQELOverrideLTemp(TQELLoBOutput* owner)
    : TQELScrollingOptionDialog(owner, "QELOverrideLTemp", QStringLiteral("Override a Template"))
    , FOwner(owner)
{
    BuildControls(false);
    WatchControls();
    new qel::DialogScroller(this, ScrollBox);
    // Leaves an eighth of the screen height free: 1080 pixels allow a dialog of 945.
    FitToContent(qel::ScreenRectOf(this).height() * 7 / 8);
}

TQELOverrideLTemp::TQELOverrideLTemp(QWidget* owner, const char* name, bool histogram)
    : TQELScrollingOptionDialog(owner, name, QStringLiteral("Override a Template"))
    , FOwner(nullptr)
{
    // The subclass adds its own rows afterwards and then calls FitToContent() itself.
    BuildControls(histogram);
    WatchControls();
    new qel::DialogScroller(this, ScrollBox);
}

// Sizes the dialog to its content up to MaxHeight, which includes the window frame, and shows the
// vertical scroll bar only when the content does not fit.
void TQELOverrideLTemp::FitToContent(int MaxHeight)
{
    QLayout* outer = layout();
    QWidget* content = ScrollBox->widget();
    // Brings the layout up to date with rows added since it was built, before the size hints are
    // read.
    outer->activate();
    const QMargins m = outer->contentsMargins();
    int lower = 0, lowerWidth = 0;
    // Only nested layouts, such as a button row, are added up here; the scroll box is a widget
    // item and is counted through its content instead.
    for (int i = 0; i < outer->count(); ++i)
        if (QLayout* l = outer->itemAt(i)->layout()) {
            lower += l->sizeHint().height() + outer->spacing();
            lowerWidth = std::max(lowerWidth, l->sizeHint().width());
        }
    // resize() takes the size without the frame, so the frame's height comes off the limit.
    const int frame = std::max(0, frameGeometry().height() - height());
    const int needed = m.top() + content->sizeHint().height() + lower + m.bottom();
    const int limit = std::max(1, MaxHeight - frame);
    // With content 700, lower part 50 and margins of 20, 770 is needed. MaxHeight 800 less a frame
    // of 30 just fits; MaxHeight 700 leaves 670, so the dialog scrolls.
    const bool scrolls = needed > limit;
    ScrollBox->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    ScrollBox->verticalScrollBar()->setValue(0);
    // The bar takes its width from the content, so the dialog is widened by as much.
    const int bar = scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    resize(m.left() + std::max(content->sizeHint().width() + bar, lowerWidth) + m.right(),
        std::min(needed, limit));
}

TQELOverrideLTemp::~TQELOverrideLTemp() = default;

// Creates and connects the controls for both variants. For the histogram it adds a colour button
// and puts the Y-axis label in LabelsGrid, where the subclass continues from row 1; otherwise
// HDataColorButton is not created.
void TQELOverrideLTemp::BuildControls(bool histogram)
{
    QVBoxLayout* column = nullptr;
    ScrollBox = MakeScrollBox("ScrollBox", column);
    // MakeScrollBox() has to come first, since the dialog's layout is used here as a vertical box.
    auto* outer = static_cast<QVBoxLayout*>(layout());

    auto* colors = new QGroupBox(QStringLiteral(" Graph &Colors "));
    auto* cg = new QGridLayout(colors);
    MonoCheckBox = new QCheckBox(QStringLiteral("Monochrome"));
    BGColorButton = new QPushButton(QStringLiteral("Background"));
    GraphColorButton = new QPushButton(QStringLiteral("Graph"));
    TitleColorButton = new QPushButton(QStringLiteral("Title"));
    LabelColorButton = new QPushButton(QStringLiteral("Labels"));
    // These wait for EnableColors(), which LoadFromTemplate() calls with the template's monochrome
    // setting.
    TitleColorButton->setEnabled(false);
    LabelColorButton->setEnabled(false);
    cg->addWidget(MonoCheckBox, 0, 0, 1, 2);
    cg->addWidget(BGColorButton, 1, 0);
    cg->addWidget(GraphColorButton, 1, 1);
    cg->addWidget(TitleColorButton, 2, 0);
    cg->addWidget(LabelColorButton, 2, 1);
    if (histogram) {
        HDataColorButton = new QPushButton(QStringLiteral("Histogram"));
        HDataColorButton->setEnabled(false);
        cg->addWidget(HDataColorButton, 3, 0);
    }
    column->addWidget(colors);

    const qel::TemplateFontButtons fonts = qel::MakeTemplateFontButtons(nullptr, QStringLiteral("ID/Labels"));
    TickFontButton = fonts.Tick;
    AxisFontButton = fonts.Axis;
    TitleFontButton = fonts.Title;
    LabelFontButton = fonts.Label;
    column->addWidget(fonts.Group);

    auto* grid = new QGridLayout;
    AxesWidthSpinEdit = Spin(1, 10, true);
    AspectSpinEdit = Spin(50, 100, false);
    auto* wl = new QLabel(QStringLiteral("Graph Line &Widths:"));
    wl->setBuddy(AxesWidthSpinEdit);
    auto* al = new QLabel(QStringLiteral("&Y/X Ratio (%):"));
    al->setBuddy(AspectSpinEdit);
    grid->addWidget(wl, 0, 0);
    grid->addWidget(AxesWidthSpinEdit, 0, 1);
    grid->addWidget(al, 1, 0);
    grid->addWidget(AspectSpinEdit, 1, 1);
    column->addLayout(grid);
    const qel::TemplateDecimalButtons dec = qel::MakeTemplateDecimalButtons(nullptr);
    SysRadioButton = dec.Sys;
    PeriodRadioButton = dec.Period;
    CommaRadioButton = dec.Comma;
    column->addWidget(dec.Group);
    // The tick length edits report changes through this callback, so they are missing from the
    // textChanged connections below.
    const qel::TemplateTickLengths lengths = qel::MakeTemplateTickLengths(nullptr, [this] { Changed(); });
    MajorSpinEdit = lengths.Major;
    MinorSpinEdit = lengths.Minor;
    column->addWidget(lengths.Group);
    YErrorEdit = new QLineEdit;
    YErrorEdit->setMaxLength(30);
    if (histogram) {
        auto* labels = new QGroupBox(QStringLiteral(" G&raph Labels "));
        labels->setObjectName(QStringLiteral("HistGroupBox"));
        LabelsGrid = new QGridLayout(labels);
        auto* yl = new QLabel(QStringLiteral("Y-Axis Label:"));
        yl->setBuddy(YErrorEdit);
        LabelsGrid->addWidget(yl, 0, 0);
        LabelsGrid->addWidget(YErrorEdit, 0, 1);
        column->addWidget(labels);
    } else {
        auto* yrow = new QHBoxLayout;
        auto* yl = new QLabel(QStringLiteral("Y-A&xis Label:"));
        yl->setBuddy(YErrorEdit);
        yrow->addWidget(yl);
        yrow->addWidget(YErrorEdit);
        column->addLayout(yrow);
    }
    column->addStretch();

    AddApplyOKCancelHelp(outer, ApplyButton, OKButton, CancelButton, HelpButton);

    const std::pair<QWidget*, int> contexts[] = { { MonoCheckBox, 4060 }, { BGColorButton, 4062 },
        { GraphColorButton, 4064 }, { TitleColorButton, 4066 }, { LabelColorButton, 4068 },
        { TickFontButton, 4130 }, { AxisFontButton, 4132 }, { TitleFontButton, 4134 },
        { LabelFontButton, 4136 }, { AxesWidthSpinEdit, 4138 }, { SysRadioButton, 4142 },
        { PeriodRadioButton, 4144 }, { CommaRadioButton, 4146 }, { AspectSpinEdit, 4148 },
        { MajorSpinEdit, 4152 }, { MinorSpinEdit, 4154 }, { YErrorEdit, 4166 }, { ApplyButton, 4234 },
        { OKButton, 3000 }, { CancelButton, 3002 }, { HelpButton, 3004 } };
    // A subclass can assign other numbers afterwards, as the histogram does for its colour button
    // and Y-axis label.
    for (const auto& [w, n] : contexts)
        qel::SetHelpContext(w, n);
    qel::InstallContextHelp(this, 4282);

    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(4282, this); });
    // The number is the index into the field and button arrays of ColorButtonClick().
    connect(BGColorButton, &QPushButton::clicked, this, [this] { ColorButtonClick(0); });
    connect(GraphColorButton, &QPushButton::clicked, this, [this] { ColorButtonClick(1); });
    connect(TitleColorButton, &QPushButton::clicked, this, [this] { ColorButtonClick(2); });
    connect(LabelColorButton, &QPushButton::clicked, this, [this] { ColorButtonClick(3); });
    if (HDataColorButton)
        connect(HDataColorButton, &QPushButton::clicked, this, [this] { ColorButtonClick(4); });
    // Font slots count from 1, unlike the colour indexes.
    connect(TickFontButton, &QPushButton::clicked, this, [this] { FontButtonClick(1); });
    connect(AxisFontButton, &QPushButton::clicked, this, [this] { FontButtonClick(2); });
    connect(TitleFontButton, &QPushButton::clicked, this, [this] { FontButtonClick(3); });
    connect(LabelFontButton, &QPushButton::clicked, this, [this] { FontButtonClick(4); });
    // Uses clicked, which setChecked() does not emit, so loading a template causes no redraw. A
    // click takes effect at once, without Apply.
    connect(MonoCheckBox, &QCheckBox::clicked, this, [this] {
        if (FTag == 0)
            return;
        WorkingTemplate.Mono = MonoCheckBox->isChecked();
        EnableColors(WorkingTemplate.Mono);
        UpdateLoB();
    });
    for (TQELSpinEdit* s : { AxesWidthSpinEdit, AspectSpinEdit })
        connect(s, &QLineEdit::textChanged, this, [this] { Changed(); });
    // The toggled signal also fires when the code checks a button, so while loading it is FTag
    // that keeps Changed() quiet.
    for (QRadioButton* r : { SysRadioButton, PeriodRadioButton, CommaRadioButton })
        connect(r, &QRadioButton::toggled, this, [this] { Changed(); });
    connect(YErrorEdit, &QLineEdit::textChanged, this, [this] { Changed(); });
    connect(YErrorEdit, &QLineEdit::editingFinished, this, [this] {
        const QString t = YErrorEdit->text().trimmed();
        // DefaultYLabel() is looked up when the signal arrives, so a subclass's default is used
        // although the connection is made during base construction.
        YErrorEdit->setText(t.isEmpty() ? DefaultYLabel() : t);
    });
}

void TQELOverrideLTemp::EnableColors(bool Mono)
{
    // Background and graph colours stay available in monochrome. The histogram button is null in
    // the plain dialog, hence the test.
    for (QPushButton* b : { TitleColorButton, LabelColorButton, HDataColorButton })
        if (b)
            b->setEnabled(!Mono);
}

bool TQELOverrideLTemp::TitleShown() const
{
    return LoBPlotUnit().LoBShowTitle;
}

bool TQELOverrideLTemp::LabelColorShown() const
{
    return LoBPlotUnit().LoBShowLabels;
}

bool TQELOverrideLTemp::LabelFontShown() const
{
    return LoBPlotUnit().LoBShowLabels;
}

void TQELOverrideLTemp::Redraw()
{
    // The result is kept because the template has already been updated by now; without it
    // GraphChanged() would see no difference and Apply could not repeat the drawing.
    RedrawFailed = !qel::GuardRedraw(this, [this] { DrawPlot(); });
    // A colour or font that did not draw stays offered to Apply.
    if (RedrawFailed)
        ApplyButton->setEnabled(true);
}

void TQELOverrideLTemp::DrawPlot()
{
    FOwner->DisplayLoB();
}

bool TQELOverrideLTemp::BeepOnError() const
{
    // FOwner is null when the dialog was built for another window.
    return FOwner && FOwner->S.BeepOnError;
}

bool TQELOverrideLTemp::BeepOnInformation() const
{
    return FOwner && FOwner->S.BeepOnInformation;
}

QString TQELOverrideLTemp::DefaultYLabel() const
{
    return QStringLiteral("Relative Frequency");
}

std::vector<std::pair<QLineEdit*, QString>> TQELOverrideLTemp::StoredTexts() const
{
    return { { YErrorEdit, QStringLiteral("The Y-axis label") } };
}

// Checks the texts in order and stops at the first one refused, showing the message and moving the
// focus there. Callers run ExitEdits() first, so trimmed texts with their defaults are what gets
// tested.
bool TQELOverrideLTemp::TextsStorable()
{
    for (const auto& [edit, name] : StoredTexts()) {
        const QString refused = qel::StoredTextMessage(edit->text(), name);
        if (!refused.isEmpty()) {
            qel::ShowMessage(qel::MessageIcon::Error, refused, QMessageBox::Ok, this, BeepOnError());
            edit->setFocus();
            return false;
        }
    }
    return true;
}

void TQELOverrideLTemp::PlaceDialog()
{
    const QRect s = qel::ScreenRectOf(this);
    // Keeps the horizontal position and centres the frame vertically.
    qel::MoveWithinScreen(this, QPoint(x(), s.y() + (s.height() - frameGeometry().height()) / 2));
}

void TQELOverrideLTemp::LoadFromTemplate()
{
    const TGraphTemplate& T = WorkingTemplate;
    // Mutes Changed() while the controls are filled one by one. It stays 0 here, so the caller
    // must set it again before edits can enable Apply.
    FTag = 0;
    MonoCheckBox->setChecked(T.Mono);
    EnableColors(T.Mono);
    AxesWidthSpinEdit->SetValue(T.LineWid);
    // A temporary wrapper around the existing buttons, so the mapping between code and button
    // stays in one helper; the null takes the place of the group box.
    qel::TemplateDecimalButtons { nullptr, SysRadioButton, PeriodRadioButton, CommaRadioButton }.Check(
        T.DecSep);
    AspectSpinEdit->SetValue(T.Aspect);
    qel::TemplateTickLengths { nullptr, MajorSpinEdit, MinorSpinEdit }.Load(T.MajorLen, T.MinorLen);
    YErrorEdit->setText(T.ErrorYLabel);
    BGColorButton->setFocus();
}

QString TQELOverrideLTemp::ChosenDecSep() const
{
    // Gives the choice as a code, "S", "P" or "C", not as the separator character itself.
    return qel::TemplateDecimalButtons { nullptr, SysRadioButton, PeriodRadioButton, CommaRadioButton }
        .Code();
}

void TQELOverrideLTemp::WriteToTemplate()
{
    WriteValues(WorkingTemplate);
}

void TQELOverrideLTemp::WriteCommonValues(TGraphTemplate& T)
{
    T.LineWid = AxesWidthSpinEdit->ClampValue(AxesWidthSpinEdit->GetValue());
    T.MajorLen = MajorSpinEdit->ClampValue(MajorSpinEdit->GetValue());
    // Depends on MajorLen having just been written: major 5 and minor 8 store a minor length of 5.
    T.MinorLen = std::min(MinorSpinEdit->ClampValue(MinorSpinEdit->GetValue()), T.MajorLen);
    T.DecSep = ChosenDecSep();
    T.Aspect = AspectSpinEdit->ClampValue(AspectSpinEdit->GetValue());
}

void TQELOverrideLTemp::WriteValues(TGraphTemplate& T)
{
    WriteCommonValues(T);
    const QString y = YErrorEdit->text().trimmed();
    // Stores the default for a blank label, even if the edit's own handler has not run.
    T.ErrorYLabel = y.isEmpty() ? DefaultYLabel() : y;
}

// Tells whether a redraw would show something new. It also sets LoBDecSepChanged, which
// UpdateSettings() reads later, so it is more than a query.
bool TQELOverrideLTemp::GraphChanged()
{
    qel::lob::TLoBPlotUnit& U = LoBPlotUnit();
    const QChar system = qel::DecimalSeparator();
    const QString code = ChosenDecSep();
    // Compares the chosen separator with the one in the plot: "S" on a system with a period is a
    // change if the plot uses a comma, but "P" is none if it already uses a period.
    U.LoBDecSepChanged = (code == QLatin1String("S") && U.LoBDecSep != system)
        || (code == QLatin1String("P") && U.LoBDecSep != QLatin1Char('.'))
        || (code == QLatin1String("C") && U.LoBDecSep != QLatin1Char(','));
    if (U.LoBDecSepChanged || RedrawFailed)
        return true;
    const TGraphTemplate& T = WorkingTemplate;
    // Minor tick length is compared only if at least one axis shows minor ticks. Monochrome,
    // colours and fonts are absent because their own handlers start the redraw.
    return AxesWidthSpinEdit->GetValue() != T.LineWid || AspectSpinEdit->GetValue() != T.Aspect
        || MajorSpinEdit->GetValue() != T.MajorLen
        || ((U.LoBXMinorTicks || U.LoBYMinorTicks) && MinorSpinEdit->GetValue() != T.MinorLen)
        || YErrorEdit->text().trimmed() != T.ErrorYLabel;
}

void TQELOverrideLTemp::Changed()
{
    if (FTag == 0)
        return;
    ApplyButton->setEnabled(GraphChanged());
}

void TQELOverrideLTemp::UpdateSettings()
{
    // The flag comes from the last GraphChanged(); the conversion itself has to wait until
    // WriteToTemplate() has stored the new separator code.
    const bool labels = LoBPlotUnit().LoBDecSepChanged;
    WorkingTemplate.Mono = MonoCheckBox->isChecked();
    WriteToTemplate();
    if (labels)
        UpdateLabels();
}

// Rewrites the numbers in the LoB and LoD label texts for the new separator. Must be called only
// after a real change, because the old separator is taken to be the opposite of the new one.
void TQELOverrideLTemp::UpdateLabels()
{
    qel::lob::TLoBPlotUnit& U = LoBPlotUnit();
    const QString code = WorkingTemplate.DecSep;
    const QChar system = qel::DecimalSeparator();
    // Code "P" gives old comma and new period, so "1,25" becomes "1.25". Code "S" counts as a
    // comma for any system separator other than a period.
    const QChar old
        = (code == QLatin1String("P") || (code == QLatin1String("S") && system == QLatin1Char('.')))
        ? QLatin1Char(',')
        : QLatin1Char('.');
    const QChar now = old == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    U.LoBLabelText = qel::lob::ConvertLabelSeparator(U.LoBLabelText, old, now);
    U.LoDLabelText = qel::lob::ConvertLabelSeparator(U.LoDLabelText, old, now);
    // Cleared so that the next update does not convert the texts again.
    U.LoBDecSepChanged = false;
}

void TQELOverrideLTemp::UpdateLoB()
{
    // Remembered because disabling the dialog takes the focus away. Apply is normally disabled
    // after a redraw, so its focus passes to OK.
    QWidget* focus = focusWidget();
    CommitAndRedraw(true);
    if (QWidget* next = focus == ApplyButton ? OKButton : focus)
        next->setFocus();
}

void TQELOverrideLTemp::UpdateColorFont()
{
    // Serves Apply in the font dialog, where this dialog is not disabled for the redraw and no
    // focus is restored.
    CommitAndRedraw(false);
}

void TQELOverrideLTemp::CommitAndRedraw(bool DisableDialog)
{
    if (DisableDialog)
        setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the dialog and cursor on leaving the method, even through an exception. Events are
    // processed before enabling, so clicks made during a redraw reach a disabled dialog and are
    // dropped. Apply stays enabled only if the drawing failed.
    struct Back {
        TQELOverrideLTemp* d;
        ~Back()
        {
            QApplication::processEvents();
            d->setEnabled(true);
            QApplication::restoreOverrideCursor();
            d->ApplyButton->setEnabled(d->RedrawFailed);
        }
    } back { this };
    // Writes all the controls, so a redraw started by a colour or font also commits other pending
    // edits.
    UpdateSettings();
    Redraw();
}

void TQELOverrideLTemp::ExitEdits()
{
    // Brings half-typed numbers into range before they are compared or stored.
    qel::ClampSpinEdits({ AxesWidthSpinEdit, AspectSpinEdit, MajorSpinEdit, MinorSpinEdit });
    // The edit may still have the focus, in which case its trimming and default have not been
    // applied yet.
    emit YErrorEdit->editingFinished();
}

void TQELOverrideLTemp::ApplyButtonClick()
{
    ExitEdits();
    // A refused text ends Apply before anything is written to the template.
    if (!TextsStorable())
        return;
    // Compared again because clamping and trimming may have undone the difference that enabled
    // Apply.
    if (GraphChanged())
        UpdateLoB();
    OKButton->setFocus();
    ApplyButton->setEnabled(RedrawFailed);
}

void TQELOverrideLTemp::ColorButtonClick(int Which)
{
    TGraphTemplate& T = WorkingTemplate;
    // Same order as the buttons below; index 4 is used only by the histogram button, which exists
    // only in that variant.
    TColor* fields[] = { &T.BGColor, &T.GraphColor, &T.TitleColor, &T.LabelColor, &T.HistDataColor };
    QPushButton* buttons[]
        = { BGColorButton, GraphColorButton, TitleColorButton, LabelColorButton, HDataColorButton };
    if (qel::EditTemplateColor(this, *fields[Which])) {
        QApplication::processEvents();
        // A colour for a hidden title or label stays in the template without a redraw, as the plot
        // would look the same.
        const bool shown = Which == 2 ? TitleShown() : Which == 3 ? LabelColorShown() : true;
        if (shown)
            UpdateLoB();
    }
    buttons[Which]->setFocus();
}

void TQELOverrideLTemp::FontButtonClick(int Slot)
{
    // Decides about redrawing, while OfferApply below uses LabelFontApplyOffered(), which a
    // subclass may answer differently.
    const bool shown = Slot == 3 ? TitleShown() : Slot == 4 ? LabelFontShown() : true;
    qel::TemplateFontRequest request;
    request.Slot = static_cast<qel::TemplateFontSlot>(Slot);
    request.OfferApply = Slot == 3 ? TitleShown() : Slot == 4 ? LabelFontApplyOffered() : true;
    request.BeepOnInformation = BeepOnInformation();
    // The height of the window frame, which is 0 at the least.
    request.EdgeOffset = std::max(0, frameGeometry().height() - height());
    // Runs for Apply inside the font dialog; shown is copied, so the answer stays the one from
    // when the dialog opened.
    request.ApplyRedraw = [this, shown] {
        if (shown)
            UpdateColorFont();
    };
    if (qel::EditTemplateFont(this, WorkingTemplate, request) && shown)
        UpdateLoB();
    (Slot == 1          ? TickFontButton
            : Slot == 2 ? AxisFontButton
            : Slot == 3 ? TitleFontButton
                        : LabelFontButton)
        ->setFocus();
}

// Both OK and Cancel end here. On OK a refused text returns without calling the base, which keeps
// the dialog open; Cancel skips the checks. The controls are not written to WorkingTemplate at
// this point, so that is up to the caller.
void TQELOverrideLTemp::done(int r)
{
    if (r == QDialog::Accepted) {
        ExitEdits();
        if (!TextsStorable())
            return;
    }
    QDialog::done(r);
}
