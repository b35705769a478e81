/*
 * Edits the graph template that a histogram window draws with, and holds the window's commands for
 * choosing, overriding and adjusting it. They work on the shared WorkingTemplate;
 * SavedHistTemplate keeps the copy that a cancelled adjustment returns to. In the dialog, colours
 * and fonts are written straight into WorkingTemplate, while the other controls are gathered by
 * Candidate and stored by UpdateSettings. AdjustButtonClick controls the whole run: save, build,
 * Fill, execute, then keep or restore the template and redraw if the graph differs. ApplyRule and
 * MonoCheckBoxClick act only after Fill has set Tag to 1.
 */
#include "histograms/gui/QELOverrideHTempForm.h"

#include "datafiles/gui/DataWindowHost.h"
#include "graph/GraphDocuments.h"
#include "grid/gui/QELSpinEdit.h"
#include "histograms/HistogramUnit.h"
#include "histograms/gui/HistApplyParts.h"
#include "histograms/gui/HistBusy.h"
#include "histograms/gui/HistDialogParts.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramState.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/MessageService.h"
#include "settings/GraphTemplateStorage.h"
#include "settings/StoredTextCheck.h"
#include "templates/gui/TemplateEditButtons.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QPointer>

#include <algorithm>

QPointer<TQELOverrideHTemp> QELOverrideHTemp;
// Set by AdjustButtonClick and OverrideCheckBoxClick before they change the template;
// TemplateGraphChanged compares against it.
TGraphTemplate SavedHistTemplate;

namespace {

[[maybe_unused]] const bool OverrideHTempResetRegistered
    = (qel::RegisterStateReset([] { QELOverrideHTemp = nullptr; }), true);

// The four text tables and TextEdits share one index: 3 is HistNStr, captioned "N:", with default
// "N =" and at most 12 characters. Entries 0 and 1 are axis labels, 2 to 8 graph label elements, 9
// to 11 biological plots. A new field needs the same place in each table, and the loops and layout
// adjusted.
QString TGraphTemplate::*const TextFields[12]
    = { &TGraphTemplate::HistYLabel, &TGraphTemplate::ErrorYLabel, &TGraphTemplate::HistSetIDStr,
          &TGraphTemplate::HistNStr, &TGraphTemplate::HistMinStr, &TGraphTemplate::HistMaxStr,
          &TGraphTemplate::HistMeanStr, &TGraphTemplate::HistSDStr, &TGraphTemplate::HistCVStr,
          &TGraphTemplate::BVStr, &TGraphTemplate::BVError1Str, &TGraphTemplate::BVError2Str };
const char* const TextCaptions[12] = { "Histogram Y-Axis Label:", "Error Y-Axis Label:", "Set ID:", "N:",
    "Minimum:", "Maximum:", "Mean:", "SD:", "CV:", "Biological:", "Error 1:", "Error 2:" };
const char* const TextDefaults[12] = { "Frequency", "Relative Frequency", "",
    "N =", "Min =", "Max =", "Mean =", "SD =", "CV =", "Biological CV =", "Assay CV =", "Assay CV =" };
const int TextLengths[12] = { 30, 30, 12, 12, 12, 12, 12, 12, 12, 20, 20, 20 };

// Same order as ColorCaptions and ColorButtons; the index is also what HistColourButtonShown
// receives. Entries 5 to 10 go into the histogram group, and the buttons of entries 0 and 1 stay
// enabled in monochrome.
TColor TGraphTemplate::*const ColorFields[11] = { &TGraphTemplate::BGColor, &TGraphTemplate::GraphColor,
    &TGraphTemplate::TitleColor, &TGraphTemplate::LabelColor, &TGraphTemplate::IDColor,
    &TGraphTemplate::HistDataColor, &TGraphTemplate::BVColor, &TGraphTemplate::Error1Color,
    &TGraphTemplate::Error2Color, &TGraphTemplate::MeanArrowColor, &TGraphTemplate::PointerColor };
const char* const ColorCaptions[11] = { "Background", "Graph", "Title", "Labels", "ID Characters",
    "Histogram", "Biological", "Error 1", "Error 2", "Mean Arrows", "Graph Pointers" };

QSpinBox* ReadOnlySpin(int lo, int hi, QWidget* parent)
{
    auto* s = new QSpinBox(parent);
    s->setRange(lo, hi);
    s->setFixedWidth(64);
    // With the inner line edit read-only the value changes only by stepping or by code, so no
    // half-typed number can occur.
    s->findChild<QLineEdit*>()->setReadOnly(true);
    return s;
}

} // namespace

TQELOverrideHTemp::~TQELOverrideHTemp()
{
    if (QELOverrideHTemp == this)
        QELOverrideHTemp = nullptr;
}

TQELOverrideHTemp::TQELOverrideHTemp(TQELHistPlot* Owner)
    : QDialog(Owner)
    , FWindow(Owner)
{
    setWindowTitle(QStringLiteral(" Override a Template"));
    QVBoxLayout* outer = nullptr;
    QWidget* content = nullptr;
    TempScrollBox = qel::MakeHistScrollBox(this, outer, content);
    auto* grid = new QGridLayout(content);

    auto* colours = new QGroupBox(QStringLiteral(" Colors "), content);
    auto* cg = new QGridLayout(colours);
    // Five buttons in two columns end at row 2, column 0, which leaves column 1 of that row for
    // the Monochrome box.
    for (int i = 0; i < 5; ++i) {
        ColorButtons[std::size_t(i)] = new QPushButton(QString::fromLatin1(ColorCaptions[i]), colours);
        cg->addWidget(ColorButtons[std::size_t(i)], i / 2, i % 2);
    }
    MonoCheckBox = new QCheckBox(QStringLiteral("Monochrome"), colours);
    cg->addWidget(MonoCheckBox, 2, 1);
    HColorsGroupBox = new QGroupBox(QStringLiteral(" Histogra&m/Error Colors "), colours);
    auto* hg = new QGridLayout(HColorsGroupBox);
    for (int i = 5; i < 11; ++i) {
        ColorButtons[std::size_t(i)]
            = new QPushButton(QString::fromLatin1(ColorCaptions[i]), HColorsGroupBox);
        hg->addWidget(ColorButtons[std::size_t(i)], (i - 5) / 2, (i - 5) % 2);
    }
    cg->addWidget(HColorsGroupBox, 3, 0, 1, 2);
    grid->addWidget(colours, 0, 0);

    auto* fonts = new QGroupBox(QStringLiteral(" Graph &Fonts "), content);
    auto* fg = new QGridLayout(fonts);
    const char* fontCaptions[4] = { "Tick Labels", "Axis Labels", "Title", "ID/Labels" };
    for (int i = 0; i < 4; ++i) {
        FontButtons[std::size_t(i)] = new QPushButton(QString::fromLatin1(fontCaptions[i]), fonts);
        fg->addWidget(FontButtons[std::size_t(i)], i / 2, i % 2);
    }
    auto* lines = new QGroupBox(QStringLiteral(" Tick Mark &Lengths "), content);
    auto* lg = new QGridLayout(lines);
    MajorSpinEdit = ReadOnlySpin(1, 10, lines);
    MinorSpinEdit = ReadOnlySpin(1, 10, lines);
    lg->addWidget(new QLabel(QStringLiteral("Major Tick Marks:"), lines), 0, 0);
    lg->addWidget(MajorSpinEdit, 0, 1);
    lg->addWidget(new QLabel(QStringLiteral("Minor Tick Marks:"), lines), 1, 0);
    lg->addWidget(MinorSpinEdit, 1, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(fonts);
    right->addWidget(lines);
    auto* misc = new QGridLayout;
    AxesWidthSpinEdit = ReadOnlySpin(1, 10, content);
    AspectSpinEdit = new TQELSpinEdit(content);
    AspectSpinEdit->SetMinValue(50);
    AspectSpinEdit->SetMaxValue(100);
    AspectSpinEdit->SetMaxLength(3);
    AspectSpinEdit->setFixedWidth(64);
    auto* widthLabel = new QLabel(QStringLiteral("Graph Line &Widths:"), content);
    widthLabel->setBuddy(AxesWidthSpinEdit);
    auto* aspectLabel = new QLabel(QStringLiteral("&Y/X Ratio (%):"), content);
    aspectLabel->setBuddy(AspectSpinEdit);
    misc->addWidget(widthLabel, 0, 0);
    misc->addWidget(AxesWidthSpinEdit, 0, 1);
    misc->addWidget(aspectLabel, 1, 0);
    misc->addWidget(AspectSpinEdit, 1, 1);
    right->addLayout(misc);
    auto* dec = new QGroupBox(QStringLiteral(" &Decimal "), content);
    auto* dg = new QHBoxLayout(dec);
    SysRadioButton = new QRadioButton(QStringLiteral("System"), dec);
    PeriodRadioButton = new QRadioButton(QStringLiteral("Period"), dec);
    CommaRadioButton = new QRadioButton(QStringLiteral("Comma"), dec);
    for (QRadioButton* r : { SysRadioButton, PeriodRadioButton, CommaRadioButton })
        dg->addWidget(r);
    right->addWidget(dec);
    grid->addLayout(right, 0, 1);

    auto* hist = new QGroupBox(QStringLiteral(" Hi&stogram/Error Plots "), content);
    auto* tg = new QGridLayout(hist);
    auto* bio = new QGroupBox(QStringLiteral(" &Biological Variation Plots "), content);
    auto* bg = new QGridLayout(bio);
    for (int i = 0; i < 12; ++i) {
        auto* e = new QLineEdit(i < 9 ? hist : bio);
        e->setMaxLength(TextLengths[i]);
        TextEdits[std::size_t(i)] = e;
        auto* label = new QLabel(QString::fromLatin1(TextCaptions[i]), e->parentWidget());
        if (i < 2) {
            tg->addWidget(label, i, 0);
            tg->addWidget(e, i, 1, 1, 3);
        } else if (i < 9) {
            if (i == 2)
                tg->addWidget(new QLabel(QStringLiteral("Graph Label Elements:"), hist), 2, 0, 1, 4);
            // Label elements start below the heading in row 2, two to a row, each taking a label
            // and an edit column. Index 5 gives row 3 + 3 / 2 = 4 and column 3 % 2 * 2 = 2.
            const int r = 3 + (i - 2) / 2, c = (i - 2) % 2 * 2;
            tg->addWidget(label, r, c);
            tg->addWidget(e, r, c + 1);
        } else {
            bg->addWidget(label, i - 9, 0);
            bg->addWidget(e, i - 9, 1);
        }
    }
    grid->addWidget(hist, 1, 0, 1, 2);
    grid->addWidget(bio, 2, 0, 1, 2);

    const qel::HistButtonRow row = qel::MakeHistButtonPanel(this, 4282, 100, 40);
    ApplyButton = row.Apply;
    OKButton = row.OK;
    CancelButton = row.Cancel;
    HelpButton = row.Help;
    qel::InstallContextHelp(this, 4282);
    qel::InstallHistDialogRules(this);
    // Buttons in a QDialog are auto-default; without this, Enter could press a colour or font
    // button.
    for (QPushButton* b : ColorButtons)
        b->setAutoDefault(false);
    for (QPushButton* b : FontButtons)
        b->setAutoDefault(false);
    for (int i = 2; i < 11; ++i)
        ColorButtons[std::size_t(i)]->setEnabled(false);
    HColorsGroupBox->setEnabled(false);

    for (int i = 0; i < 11; ++i)
        connect(
            ColorButtons[std::size_t(i)], &QPushButton::clicked, this, [this, i] { ColorButtonClick(i); });
    for (int i = 0; i < 4; ++i)
        connect(
            FontButtons[std::size_t(i)], &QPushButton::clicked, this, [this, i] { FontButtonClick(i + 1); });
    connect(MonoCheckBox, &QCheckBox::clicked, this, [this] { MonoCheckBoxClick(); });
    connect(MajorSpinEdit, &QSpinBox::valueChanged, this, [this](int v) {
        // A minor tick may not be longer than a major one. Lowering the maximum also pulls the
        // value down: with minor at 5, a major of 4 makes it 4.
        MinorSpinEdit->setMaximum(v);
        ApplyRule();
    });
    for (QSpinBox* s : { AxesWidthSpinEdit, MinorSpinEdit })
        connect(s, &QSpinBox::valueChanged, this, [this] { ApplyRule(); });
    connect(AspectSpinEdit, &QLineEdit::textChanged, this, [this] { ApplyRule(); });
    for (QRadioButton* r : { SysRadioButton, PeriodRadioButton, CommaRadioButton })
        connect(r, &QRadioButton::clicked, this, [this] { ApplyRule(); });
    for (QLineEdit* e : TextEdits) {
        connect(e, &QLineEdit::textChanged, this, [this] { ApplyRule(); });
        connect(e, &QLineEdit::editingFinished, this, [this] { ExitTexts(); });
    }
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
    // Runs after the edits and spin boxes exist, since findChildren sees only widgets already
    // made. It also finds the line edits inside the spin boxes.
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QSpinBox*>(w))
            w->installEventFilter(this);
    new qel::DialogScroller(this, TempScrollBox);
    new qel::DialogEnterKeys(this);
}

bool TQELOverrideHTemp::eventFilter(QObject* watched, QEvent* event)
{
    if (qel::HistEditKey(event, CancelButton))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Gathers what the graph shows at present, so that a change to an element that is not drawn can be
// told from a visible one. Options points at the shared options and is no copy, so build a new
// view for each use.
qel::HistTemplateView TQELOverrideHTemp::View()
{
    const qel::THistPlotUnit& U = qel::HistUnit();
    qel::HistTemplateView v;
    v.DesignCode = qel::HistDesignCodeRef();
    v.Options = &qel::HistOptionsRef();
    // MeanArrows is read from index 1, for at most five means; one visible arrow is enough.
    for (int i = 1; i <= std::min(U.D.NumPlotMeans, 5); ++i)
        v.ArrowShown = v.ArrowShown || U.MeanArrows[std::size_t(i)];
    v.NumPointers = U.NumPointers;
    v.MinorShown = U.XMinorTicks || (U.YMinorTicks && HistYScale[3] > 0);
    return v;
}

void TQELOverrideHTemp::EnableColours()
{
    const bool on = !MonoCheckBox->isChecked();
    for (int i = 2; i < 5; ++i)
        ColorButtons[std::size_t(i)]->setEnabled(on);
    HColorsGroupBox->setEnabled(on);
    for (int i = 5; i < 11; ++i)
        ColorButtons[std::size_t(i)]->setEnabled(on);
}

void TQELOverrideHTemp::Fill()
{
    // Keeps ApplyRule quiet while the controls are set one after another; otherwise half-filled
    // controls would be compared with the template.
    Tag = 0;
    TGraphTemplate& W = WorkingTemplate;
    MonoCheckBox->setChecked(W.Mono);
    EnableColours();
    AxesWidthSpinEdit->setValue(W.LineWid);
    (W.DecSep == QLatin1String("S")          ? SysRadioButton
            : W.DecSep == QLatin1String("P") ? PeriodRadioButton
                                             : CommaRadioButton)
        ->setChecked(true);
    AspectSpinEdit->SetValue(W.Aspect);
    MajorSpinEdit->setValue(W.MajorLen);
    // Set explicitly, because valueChanged does not fire when MajorLen equals the value already
    // shown. The maximum has to come before the value, which QSpinBox would otherwise cut to the
    // old maximum.
    MinorSpinEdit->setMaximum(W.MajorLen);
    MinorSpinEdit->setValue(std::min(W.MinorLen, W.MajorLen));
    for (int i = 0; i < 12; ++i)
        TextEdits[std::size_t(i)]->setText(W.*TextFields[i]);
    ColorButtons[0]->setFocus();
    Tag = 1;
    ApplyButton->setEnabled(false);
}

TGraphTemplate TQELOverrideHTemp::Candidate() const
{
    // Starting from a copy keeps the fields that have no control here, and the colours and fonts
    // already written directly.
    TGraphTemplate t = WorkingTemplate;
    t.Mono = MonoCheckBox->isChecked();
    t.LineWid = AxesWidthSpinEdit->value();
    t.DecSep = SysRadioButton->isChecked() ? QStringLiteral("S")
        : PeriodRadioButton->isChecked()   ? QStringLiteral("P")
                                           : QStringLiteral("C");
    // The edit can hold an out-of-range number while someone is typing, so the candidate takes the
    // clamped value.
    t.Aspect = AspectSpinEdit->ClampValue(AspectSpinEdit->Value());
    t.MajorLen = MajorSpinEdit->value();
    t.MinorLen = MinorSpinEdit->value();
    for (int i = 0; i < 12; ++i)
        t.*TextFields[i] = TextEdits[std::size_t(i)]->text().trimmed();
    return t;
}

bool TQELOverrideHTemp::GraphChanged() const
{
    const TGraphTemplate c = Candidate();
    // After a failed redraw WorkingTemplate may already hold the candidate, so the flag is what
    // keeps Apply available for another try.
    return RedrawFailed
        || qel::HistTemplateDiffers(
            c, WorkingTemplate, c, qel::HistUnit().PlotDecSep, qel::DecimalSeparator(), View(), false);
}

void TQELOverrideHTemp::UpdateSettings()
{
    WorkingTemplate = Candidate();
}

void TQELOverrideHTemp::ApplyRule()
{
    if (Tag == 1)
        ApplyButton->setEnabled(GraphChanged());
}

void TQELOverrideHTemp::UpdateHist()
{
    RedrawFailed = !qel::RedrawHistFrom(
        this, [this] { UpdateSettings(); }, FWindow);
    qel::SettleApply(OKButton, ApplyButton, RedrawFailed);
}

// Serves the font dialog's own Apply. UpdateSettings also takes over pending changes of the other
// controls, so Apply here is left enabled only after a failure.
void TQELOverrideHTemp::UpdateColorFont()
{
    RedrawFailed = !qel::GuardRedraw(this, [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard restores the cursor on an exception too; override cursors stack, so each one
        // set needs one restore.
        const auto normal = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        UpdateSettings();
        if (FWindow)
            FWindow->DisplayHist();
    });
    ApplyButton->setEnabled(RedrawFailed);
}

void TQELOverrideHTemp::ExitSpins()
{
    AspectSpinEdit->SetValue(AspectSpinEdit->Value());
}

void TQELOverrideHTemp::ExitTexts()
{
    // A text that cannot be stored keeps the field's previous text.
    for (int i = 0; i < 12; ++i) {
        QLineEdit* e = TextEdits[std::size_t(i)];
        QString t = e->text().trimmed();
        // chopped(1) drops the colon of the caption, so the message gets the field name as "Mean"
        // and not "Mean:".
        const QString message = qel::StoredTextMessage(t, QString::fromLatin1(TextCaptions[i]).chopped(1));
        if (!message.isEmpty()) {
            qel::ShowMessage(qel::MessageIcon::Information, message, QMessageBox::Ok, this);
            t = WorkingTemplate.*TextFields[i];
        }
        // An emptied field falls back to its default, such as "CV =" for index 8. Index 2, the set
        // ID, may stay empty.
        if (t.isEmpty() && i != 2)
            t = QString::fromLatin1(TextDefaults[i]);
        // Comparing with the untrimmed text also removes surrounding spaces. Tag is 0 for the
        // write so that ApplyRule does not run for it.
        if (t != e->text()) {
            const int saved = Tag;
            Tag = 0;
            e->setText(t);
            Tag = saved;
        }
    }
}

void TQELOverrideHTemp::ApplyButtonClick()
{
    // Both corrections come before GraphChanged, so the comparison and the redraw use the
    // corrected texts.
    ExitSpins();
    ExitTexts();
    if (GraphChanged())
        UpdateHist();
    qel::SettleApply(OKButton, ApplyButton, RedrawFailed);
}

void TQELOverrideHTemp::ColorButtonClick(int Index)
{
    QPushButton* b = ColorButtons[std::size_t(Index)];
    // Only a drawn element redraws; the template keeps the colour either way.
    if (qel::EditTemplateColor(this, WorkingTemplate.*ColorFields[Index])
        && qel::HistColourButtonShown(Index, View(), WorkingTemplate.Mono))
        UpdateHist();
    b->setFocus();
}

void TQELOverrideHTemp::FontButtonClick(int Slot)
{
    const qel::HistTemplateView v = View();
    // Options are kept per hundred of the design code, and the clamp holds the index within 0 to
    // 16: 1203 gives 12, 1750 gives 16.
    const std::size_t k = std::size_t(std::clamp(v.DesignCode / 100, 0, 16));
    const qel::HistTypeOptionArrays& o = *v.Options;
    // Tick and axis label fonts, slots 1 and 2, always count as shown; the title and ID fonts do
    // so only when the options for this type show their elements.
    const bool shown = Slot <= 2 || (Slot == 3 && o.HistShowTitle[k])
        || (Slot == 4 && (o.HistShowLabels[k] || o.HistShowTable[k]));
    qel::TemplateFontRequest r;
    r.Slot = qel::TemplateFontSlot(Slot);
    r.OfferApply = shown;
    r.BeepOnInformation = qel::CurrentDataWindowHost().BeepOnInformation();
    r.EdgeOffset = std::max(0, frameGeometry().height() - height());
    r.ApplyRedraw = [this, shown] {
        if (shown)
            UpdateColorFont();
    };
    if (qel::EditTemplateFont(this, WorkingTemplate, r) && shown)
        UpdateHist();
    FontButtons[std::size_t(Slot - 1)]->setFocus();
}

void TQELOverrideHTemp::MonoCheckBoxClick()
{
    if (Tag != 1)
        return;
    EnableColours();
    UpdateHist();
}

void TQELOverrideHTemp::done(int r)
{
    if (r == QDialog::Accepted) {
        ExitSpins();
        ExitTexts();
    }
    QDialog::done(r);
}

// --- the window's template box, override and adjust ---

void TQELHistPlot::LoadTemplate(int Index)
{
    HistTemplateIndex = Index;
    // Remembered so that TempBoxChange can ignore a choice that leaves the same template name.
    CurrentTemplateName = TempBox->itemText(Index);
    ChooseGraphTemplate(Index, FTemplateTexts, WorkingTemplate);
}

void TQELHistPlot::TempBoxChange()
{
    qel::GuardCommand(this, windowTitle(), [&] {
        if (TempBox->currentText() == CurrentTemplateName)
            return;
        const qel::HistBusyScope busy(this);
        LoadTemplate(TempBox->currentIndex());
        DisplayHist();
    });
}

bool TQELHistPlot::TemplateGraphChanged(int Index)
{
    const qel::THistPlotUnit& U = qel::HistUnit();
    if (Index == 1)
        return QELOverrideHTemp && QELOverrideHTemp->GraphChanged();
    // Index 2 is the cancel case: the saved template is about to return, so its decimal setting is
    // the one that counts. For index 3 the template just loaded decides.
    const TGraphTemplate& decFrom = Index == 2 ? SavedHistTemplate : WorkingTemplate;
    return qel::HistTemplateDiffers(WorkingTemplate, SavedHistTemplate, decFrom, U.PlotDecSep,
        qel::DecimalSeparator(), TQELOverrideHTemp::View(), true);
}

void TQELHistPlot::OverrideCheckBoxClick()
{
    ResetPointerStatus();
    if (qel::ShowOverrideState(OverrideCheckBox, TempLabel, TempBox, AdjustButton))
        return;
    qel::GuardRedraw(this, [this] {
        const qel::HistBusyScope busy(this);
        // The copy has to be taken before LoadTemplate replaces WorkingTemplate, as
        // TemplateGraphChanged compares the two.
        SavedHistTemplate = WorkingTemplate;
        LoadTemplate(TempBox->currentIndex());
        if (TemplateGraphChanged(3))
            DisplayHist();
    });
    TempBox->setFocus();
}

void TQELHistPlot::AdjustButtonClick()
{
    ResetPointerStatus();
    AdjustButton->setFocus();
    setEnabled(false);
    SavedHistTemplate = WorkingTemplate;
    // Undoes the setup on each way out, an exception included: deletes the dialog, clears the
    // pointer, then enables the window. d is held by reference because the dialog is made later;
    // until then it is null and delete does nothing.
    struct Ending {
        TQELHistPlot* w;
        TQELOverrideHTemp*& d;
        ~Ending()
        {
            delete d;
            QELOverrideHTemp = nullptr;
            w->setEnabled(true);
        }
    };
    TQELOverrideHTemp* d = nullptr;
    const Ending ending { this, d };
    // The dialog limits the minor length to the major one. Correcting both copies beforehand, such
    // as 6 to 4 with a major of 4, keeps that limit from looking like a change by the user.
    if (WorkingTemplate.MinorLen > WorkingTemplate.MajorLen) {
        WorkingTemplate.MinorLen = WorkingTemplate.MajorLen;
        SavedHistTemplate.MinorLen = WorkingTemplate.MajorLen;
    }
    d = new TQELOverrideHTemp(this);
    QELOverrideHTemp = d;
    d->Fill();
    PlaceScrollingDialog(d, d->TempScrollBox, 0);
    const int r = qel::ExecHistDialog(*this, d);
    if (r == QDialog::Accepted) {
        // Asked before UpdateSettings, which makes WorkingTemplate equal to the controls and would
        // hide the difference.
        const bool changed = TemplateGraphChanged(1);
        d->UpdateSettings();
        qel::RedrawHistIf(*this, changed);
        return;
    }
    // Colours, fonts and applied settings may already be in WorkingTemplate, so the comparison
    // with the saved copy has to come before the restore makes the two equal.
    const bool changed = TemplateGraphChanged(2);
    WorkingTemplate = SavedHistTemplate;
    qel::RedrawHistIf(*this, changed);
}
