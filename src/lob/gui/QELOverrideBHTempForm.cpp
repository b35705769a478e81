/*
 * Extends the shared template override dialog for the blank histogram, adding a text field for
 * each summary label element under the Y-axis label. The values travel from WorkingTemplate into
 * the controls on loading, and back through WriteValues() once GraphChanged() has found a
 * difference that shows in the plot. The base class drives that cycle and reaches this class
 * through virtual methods, while FHost does the drawing and helps to place the dialog. The
 * Elements table, the edit arrays and the template field arrays are matched by index, so their
 * order must agree.
 */
#include "lob/gui/QELOverrideBHTempForm.h"

#include "grid/gui/QELSpinEdit.h"
#include "histograms/HistogramState.h"
#include "lob/BlankHistState.h"
#include "platform/FormatSettings.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/ScreenPlacement.h"
#include "settings/ProcGlobals.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QPointer>

QPointer<TQELOverrideBHTemp> QELOverrideBHTemp;

namespace {

using qel::lob::BlankHistPlotType;

// The element edits with their captions, stored texts' names and what an emptied one becomes
// (the set ID may stay empty).
struct ElementEdit {
    const char* caption;
    const char* name;
    const char* fallback;
    // Help context number given to the edit.
    int context;
};
constexpr ElementEdit Elements[] = {
    { "Set ID:", "The set ID text", "", 4168 },
    { "N:", "The N text", "N =", 4170 },
    { "Minimum:", "The minimum text", "Min =", 4172 },
    { "Maximum:", "The maximum text", "Max =", 4174 },
    { "Mean:", "The mean text", "Mean =", 4176 },
    { "SD:", "The SD text", "SD =", 4178 },
};

// Shared by LabelColorShown() and GraphChanged(): labels must be on and the ID style must be 4,
// otherwise edits to the element texts do not count as a change.
bool SummaryLabelShown()
{
    const qel::HistTypeOptionArrays& o = qel::HistOptionsRef();
    return o.HistShowLabels[BlankHistPlotType] && o.HistIDStyle[BlankHistPlotType] == 4;
}

} // namespace

TQELOverrideBHTemp::TQELOverrideBHTemp(qel::lob::BlankHistWindowHost& Host)
    : TQELOverrideLTemp(Host.HostWidget(), "QELOverrideBHTemp", true)
    , FHost(Host)
{
    QELOverrideBHTemp = this;
    // Both names point at one widget, so the handlers the base class connected to YErrorEdit also
    // serve the histogram, with DefaultYLabel() supplying this class's text.
    YHistEdit = YErrorEdit;
    LabelsGrid->addWidget(new QLabel(QStringLiteral("Summary Label Elements:")), 1, 0, 1, 2);
    // Addresses of the members, so the loop can both create the edits and store them; the order is
    // that of Elements.
    QLineEdit** edits[] = { &HistIDEdit, &HistNEdit, &HistMinEdit, &HistMaxEdit, &HistMeanEdit, &HistSDEdit };
    for (int i = 0; i < 6; ++i) {
        auto* e = new QLineEdit;
        e->setMaxLength(12);
        auto* l = new QLabel(QString::fromLatin1(Elements[i].caption));
        l->setBuddy(e);
        FElementLabels[i] = l;
        // Row 0 holds the Y-axis label and row 1 the heading, so element 0 goes in row 2 and
        // element 5 in row 7.
        LabelsGrid->addWidget(l, i + 2, 0);
        LabelsGrid->addWidget(e, i + 2, 1);
        qel::SetHelpContext(e, Elements[i].context);
        *edits[i] = e;
        connect(e, &QLineEdit::textChanged, this, [this] { Changed(); });
        // An edit left blank takes its fallback, so "  " in the N field becomes "N =", while the
        // set ID stays empty.
        connect(e, &QLineEdit::editingFinished, this, [e, i] {
            const QString t = e->text().trimmed();
            e->setText(t.isEmpty() ? QString::fromLatin1(Elements[i].fallback) : t);
        });
    }
    YHistEdit->setText(QStringLiteral("Frequency"));
    for (int i = 0; i < 6; ++i)
        (*edits[i])->setText(QString::fromLatin1(i == 0 ? "Set:" : Elements[i].fallback));
    qel::SetHelpContext(HDataColorButton, 4088);
    qel::SetHelpContext(YHistEdit, 4164);
    // The base constructor made its own call before the six edits existed.
    WatchControls();
    // The base constructor for histograms leaves the sizing out, because the rows added here
    // change the height needed.
    FitToContent(qel::ScreenRectOf(this).height() * 7 / 8);
}

TQELOverrideBHTemp::~TQELOverrideBHTemp()
{
    // A later dialog may already have taken over the global pointer, which must then be left
    // alone.
    if (QELOverrideBHTemp == this)
        QELOverrideBHTemp = nullptr;
}

void TQELOverrideBHTemp::LoadFromTemplate()
{
    // Has to run first: it fills the shared Y-axis edit from ErrorYLabel, which the histogram's
    // own label then replaces. It also sets FTag to 0, so the texts set below do not trigger a
    // comparison.
    TQELOverrideLTemp::LoadFromTemplate();
    const TGraphTemplate& T = WorkingTemplate;
    YHistEdit->setText(T.HistYLabel);
    HistIDEdit->setText(T.HistSetIDStr);
    HistNEdit->setText(T.HistNStr);
    HistMinEdit->setText(T.HistMinStr);
    HistMaxEdit->setText(T.HistMaxStr);
    HistMeanEdit->setText(T.HistMeanStr);
    HistSDEdit->setText(T.HistSDStr);
    const bool para = qel::lob::BlankHistWindow().Parametric;
    // Indexes 0, 4 and 5 are the set ID, mean and SD, which can be edited only with the parametric
    // method.
    for (int i : { 0, 4, 5 }) {
        FElementLabels[i]->setEnabled(para);
        (i == 0 ? HistIDEdit : i == 4 ? HistMeanEdit : HistSDEdit)->setEnabled(para);
    }
}

void TQELOverrideBHTemp::PlaceDialog()
{
    // Starts as the dialog's own frame width for the host; whatever it holds after the call is the
    // offset from the screen's left edge.
    int left = frameGeometry().width();
    FHost.FormLeft(left);
    const QRect s = qel::ScreenRectOf(this);
    // Half of the spare height goes above: a 600 pixel dialog on a 1000 pixel screen starts 200
    // below its top.
    qel::MoveWithinScreen(this, QPoint(s.x() + left, s.y() + (s.height() - frameGeometry().height()) / 2));
}

void TQELOverrideBHTemp::WriteValues(TGraphTemplate& T)
{
    // Writes to the template passed in, not to WorkingTemplate, since CopyOverrideValues() uses
    // this method for other templates too.
    WriteCommonValues(T);
    const QString y = YHistEdit->text().trimmed();
    T.HistYLabel = y.isEmpty() ? DefaultYLabel() : y;
    QString* fields[]
        = { &T.HistSetIDStr, &T.HistNStr, &T.HistMinStr, &T.HistMaxStr, &T.HistMeanStr, &T.HistSDStr };
    const QLineEdit* edits[] = { HistIDEdit, HistNEdit, HistMinEdit, HistMaxEdit, HistMeanEdit, HistSDEdit };
    for (int i = 0; i < 6; ++i) {
        // Repeats the fallback rule of the edits' handlers, so the result does not depend on
        // editingFinished having been emitted.
        const QString t = edits[i]->text().trimmed();
        *fields[i] = t.isEmpty() ? QString::fromLatin1(Elements[i].fallback) : t;
    }
}

bool TQELOverrideBHTemp::GraphChanged()
{
    // After a failed redraw the template already holds the new values and the comparisons below
    // would find nothing, so the failure itself counts as a change.
    if (RedrawFailed)
        return true;
    const qel::lob::BlankHistWindowState& S = qel::lob::BlankHistWindow();
    const TGraphTemplate& T = WorkingTemplate;
    // Compares the resulting character, not the choice: moving from the system setting to the
    // period is no change when the system separator is already a period.
    const QChar chosen = SysRadioButton->isChecked() ? qel::DecimalSeparator()
        : PeriodRadioButton->isChecked()             ? QLatin1Char('.')
                                                     : QLatin1Char(',');
    if (AxesWidthSpinEdit->GetValue() != T.LineWid || chosen != S.BlankHistDecSep
        || AspectSpinEdit->GetValue() != T.Aspect || MajorSpinEdit->GetValue() != T.MajorLen)
        return true;
    // The minor tick length matters only while minor ticks are drawn; the Y axis also needs a
    // HistYMinor above zero.
    const bool minorShown = S.BlankHistXMinorOn || (S.BlankHistYMinorOn && S.HistYMinor > 0);
    if (minorShown && MinorSpinEdit->GetValue() != T.MinorLen)
        return true;
    if (YHistEdit->text().trimmed() != T.HistYLabel)
        return true;
    if (!SummaryLabelShown())
        return false;
    const qel::HistTypeOptionArrays& o = qel::HistOptionsRef();
    const int p = BlankHistPlotType;
    const bool para = S.Parametric;
    const auto differs
        = [](const QLineEdit* e, const QString& field) { return e->text().trimmed() != field; };
    // Each text counts only if its element is switched on, and the set ID, mean and SD also need
    // the parametric method.
    return (para && o.HistLabelID[p] && differs(HistIDEdit, T.HistSetIDStr))
        || (o.HistLabelN[p] && differs(HistNEdit, T.HistNStr))
        || (o.HistLabelMin[p] && differs(HistMinEdit, T.HistMinStr))
        || (o.HistLabelMax[p] && differs(HistMaxEdit, T.HistMaxStr))
        || (para && o.HistLabelMean[p] && differs(HistMeanEdit, T.HistMeanStr))
        || (para && o.HistLabelSD[p] && differs(HistSDEdit, T.HistSDStr));
}

void TQELOverrideBHTemp::UpdateSettings()
{
    // Replaces the base version without its label text conversion, which works on the LoB plot's
    // labels.
    WorkingTemplate.Mono = MonoCheckBox->isChecked();
    WriteToTemplate();
}

bool TQELOverrideBHTemp::TitleShown() const
{
    return qel::HistOptionsRef().HistShowTitle[BlankHistPlotType];
}

bool TQELOverrideBHTemp::LabelColorShown() const
{
    return SummaryLabelShown();
}

bool TQELOverrideBHTemp::LabelFontShown() const
{
    return qel::HistOptionsRef().HistShowLabels[BlankHistPlotType];
}

bool TQELOverrideBHTemp::LabelFontApplyOffered() const
{
    const qel::HistTypeOptionArrays& o = qel::HistOptionsRef();
    // Wider than LabelFontShown(): with only the table shown, the font dialog still offers Apply,
    // although this dialog then does not redraw.
    return o.HistShowLabels[BlankHistPlotType] || o.HistShowTable[BlankHistPlotType];
}

void TQELOverrideBHTemp::DrawPlot()
{
    QWidget* window = FHost.HostWidget();
    // Turns painting back on however DisplayHist() ends, including by an exception; otherwise the
    // window would stay frozen.
    struct Unlock {
        QWidget* w;
        ~Unlock()
        {
            if (w)
                w->setUpdatesEnabled(true);
        }
    } unlock { window };
    if (window)
        window->setUpdatesEnabled(false);
    FHost.DisplayHist();
}

QString TQELOverrideBHTemp::DefaultYLabel() const
{
    return QStringLiteral("Frequency");
}

void TQELOverrideBHTemp::ExitEdits()
{
    TQELOverrideLTemp::ExitEdits();
    // Emitted by hand so that trimming and fallbacks also reach an edit that still has the focus.
    for (QLineEdit* e : { HistIDEdit, HistNEdit, HistMinEdit, HistMaxEdit, HistMeanEdit, HistSDEdit })
        emit e->editingFinished();
}

std::vector<std::pair<QLineEdit*, QString>> TQELOverrideBHTemp::StoredTexts() const
{
    // The names identify the field in the message shown when TextsStorable() refuses a text.
    std::vector<std::pair<QLineEdit*, QString>> texts { { YHistEdit, QStringLiteral("The Y-axis label") } };
    const QLineEdit* edits[] = { HistIDEdit, HistNEdit, HistMinEdit, HistMaxEdit, HistMeanEdit, HistSDEdit };
    for (int i = 0; i < 6; ++i)
        texts.emplace_back(const_cast<QLineEdit*>(edits[i]), QString::fromLatin1(Elements[i].name));
    return texts;
}

namespace qel::lob {

std::unique_ptr<BlankHistDialog> CreateTQELOverrideBHTemp(BlankHistWindowHost& Host)
{
    auto d = std::make_unique<TQELOverrideBHTemp>(Host);
    d->setWindowTitle(QStringLiteral(" Override a Template"));
    TGraphTemplate& T = WorkingTemplate;
    // Brings an inconsistent template into range before loading: major 4 with minor 6 gives minor
    // 4. The snapshot gets the same value, so the correction does not make the two differ.
    if (T.MinorLen > T.MajorLen)
        T.MinorLen = BlankHistWindow().BlankHistTemplateSnapshot.MinorLen = T.MajorLen;
    d->LoadFromTemplate();
    d->BGColorButton->setFocus();
    // Must follow the load, which leaves FTag at 0 and so keeps Changed() from reacting.
    d->SetTag(1);
    d->ApplyButton->setEnabled(false);
    d->PlaceDialog();
    return d;
}

} // namespace qel::lob
