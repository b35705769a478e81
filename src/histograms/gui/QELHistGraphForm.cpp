/*
 * Runs the options dialog for the histogram and the predicted error plot, one base class serving
 * both and branching on Pred. Load copies the shared plot state into the controls, edits stay
 * pending there and in LabelEditX and LabelEditY, GraphChanged compares them with what is drawn,
 * and UpdateSettings writes them back for a redraw. FTag gates this: at 0 the code is filling
 * controls, at 1 user changes count. The opener GraphOptionsDialog snapshots the state first, then
 * calls Load, PlaceDialog and FocusStart in that order before running the dialog, and puts the
 * snapshot back on Cancel.
 */
#include "histograms/gui/QELHistGraphForm.h"

#include "grid/gui/QELRealSpinEdit.h"
#include "grid/gui/QELSpinEdit.h"
#include "histograms/HistogramUnit.h"
#include "histograms/gui/HistApplyParts.h"
#include "histograms/gui/HistBusy.h"
#include "histograms/gui/HistDialogParts.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "histograms/gui/QELHistYRangeForm.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramState.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/ScreenPlacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QPointer>

#include <algorithm>
#include <cmath>

QPointer<TQELHistGraph> QELHistGraph;
QPointer<TQELPredGraph> QELPredGraph;
// Start codes handed to FocusStart: 1 the Y-axis button, 2 the mean arrows, 3 the minor ticks.
// With 0 the predicted error dialog starts on its height field and the histogram dialog sets no
// focus of its own.
int HistGraphFocus = 0;
int PredGraphFocus = 0;

namespace {

// The comma expression turns the registration into a bool initializer, so it runs during static
// initialization. The variable's value is not used.
[[maybe_unused]] const bool HistGraphResetRegistered = (qel::RegisterStateReset([] {
    QELHistGraph = nullptr;
    QELPredGraph = nullptr;
    HistGraphFocus = 0;
    PredGraphFocus = 0;
}),
    true);

// Index into the per-type option arrays. The clamp keeps a plot type outside 0..16 from reading
// past the range these arrays are used with.
std::size_t TypeIndex()
{
    return std::size_t(std::clamp(qel::HistPlotType(qel::HistDesignCodeRef()), 0, 16));
}
bool LabelsShown()
{
    return qel::HistOptionsRef().HistShowLabels[TypeIndex()];
}
bool TableShown()
{
    return qel::HistOptionsRef().HistShowTable[TypeIndex()];
}

// Unreadable text gives NaN, which compares unequal to everything, itself included. The
// comparisons below therefore count such text as a difference.
double Number(const QString& t)
{
    double v = 0;
    return qel::TryStrToFloat(t.trimmed(), v) ? v : std::nan("");
}

// Two positions differ as the edits show them (X 11, Y 7 characters).
bool Differs(double a, double b, int width)
{
    // Both values go through the same formatting first, so a difference too small to show in the
    // field does not count as a change.
    return Number(FitNumberToWidth(width, a)) != Number(FitNumberToWidth(width, b));
}
bool EditDiffers(const QLineEdit* e, double drawn, int width)
{
    // The drawn value is shortened just as it was when the field was filled. Compared at full
    // precision, an untouched field could already look edited.
    return Number(e->text()) != Number(FitNumberToWidth(width, drawn));
}

// Empty, the separator alone, "-" alone or "-" with the separator.
bool Incomplete(const QLineEdit* e)
{
    const QString t = e->text().trimmed();
    const QString sep(qel::DecimalSeparator());
    return t.isEmpty() || t == sep || t == QLatin1String("-") || t == QLatin1String("-") + sep;
}

// setText fires textChanged, so callers hold FTag at 0 around this call to keep the refill from
// counting as an edit.
void SetRange(TQELRealSpinEdit* e, double lo, double hi, double v, int width)
{
    e->SetMinValue(lo);
    e->SetMaxValue(hi);
    e->setText(FitNumberToWidth(width, v));
    qel::ShowFieldStarts({ e });
}

// The inner line edit is read-only, so the user changes the number only by stepping and it cannot
// be left empty or half typed.
QSpinBox* ReadOnlySpin(int lo, int hi, QWidget* parent)
{
    auto* s = new QSpinBox(parent);
    s->setRange(lo, hi);
    s->findChild<QLineEdit*>()->setReadOnly(true);
    s->setFixedWidth(64);
    return s;
}

// The character limit, 11 for X and 7 for Y, matches the width later passed to FitNumberToWidth,
// so a formatted number fits the field.
TQELRealSpinEdit* PositionEdit(int chars, QWidget* parent)
{
    auto* e = new TQELRealSpinEdit(parent);
    e->SetIncrement(1);
    e->SetMaxLength(chars);
    e->setFixedWidth(chars == 11 ? 120 : 84);
    return e;
}

} // namespace

// Controls that belong to the other kind of plot are not created, which is why the shared methods
// test pointers such as NumSpinEdit or TableXPosEdit, or Pred, before using them.
TQELHistGraphBase::TQELHistGraphBase(TQELHistPlot* Owner, bool IsPred)
    : TQELScrollingOptionDialog(
        Owner, IsPred ? "QELPredGraph" : "QELHistGraph", QStringLiteral(" Graph Options"))
    , Pred(IsPred)
    , FWindow(Owner)
{
    QVBoxLayout* column = nullptr;
    GraphScrollBox = MakeScrollBox("GraphScrollBox", column);
    QWidget* content = GraphScrollBox->widget();
    if (!Pred) {
        DataGroupBox = new QGroupBox(QStringLiteral(" Data Categorization "), content);
        auto* g = new QGridLayout(DataGroupBox);
        ValueRadioButton = new QRadioButton(QStringLiteral("By Interval &Value"), DataGroupBox);
        NumRadioButton = new QRadioButton(QStringLiteral("By N&umber of Intervals"), DataGroupBox);
        ValueComboBox = new QComboBox(DataGroupBox);
        ValueComboBox->setMaxVisibleItems(14);
        ValueComboBox->setMinimumWidth(150);
        NumSpinEdit = new TQELSpinEdit(DataGroupBox);
        NumSpinEdit->SetMinValue(10);
        NumSpinEdit->SetMaxValue(100);
        NumSpinEdit->SetMaxLength(3);
        NumSpinEdit->setFixedWidth(64);
        g->addWidget(ValueRadioButton, 0, 0);
        g->addWidget(ValueComboBox, 0, 1);
        g->addWidget(NumRadioButton, 1, 0);
        g->addWidget(NumSpinEdit, 1, 1, Qt::AlignLeft);
        column->addWidget(DataGroupBox);
        YAxisButton = new QPushButton(QStringLiteral("Y-Axi&s"), content);
        YAxisButton->setAutoDefault(false);
        YAxisButton->setFixedWidth(100);
        column->addWidget(YAxisButton, 0, Qt::AlignLeft);
    } else {
        auto* row = new QHBoxLayout;
        HeightLabel = new QLabel(QStringLiteral("&Maximum Relative Frequency (%): "), content);
        HeightSpinEdit = ReadOnlySpin(70, 95, content);
        HeightLabel->setBuddy(HeightSpinEdit);
        row->addWidget(HeightLabel);
        row->addWidget(HeightSpinEdit);
        row->addStretch();
        column->addLayout(row);
    }
    // Decides only between the singular and plural group title.
    const bool single = qel::HistDesignCodeRef() == 100 || (Pred && qel::HistUnit().D.NumPlotMeans == 1);
    ArrowGroupBox
        = new QGroupBox(single ? QStringLiteral(" Mean Arrow ") : QStringLiteral(" Mean Arrows "), content);
    auto* a = new QHBoxLayout(ArrowGroupBox);
    // Boxes are numbered from 1 to match U.MeanArrows, whose element 0 is not an arrow but the
    // flag that at least one arrow is on.
    for (int i = 1; i <= 5; ++i) {
        ArrowCheckBox[i] = new QCheckBox(QStringLiteral("&%1:").arg(i), ArrowGroupBox);
        a->addWidget(ArrowCheckBox[i]);
    }
    MeanSizeLabel = new QLabel(QStringLiteral("Si&ze:"), ArrowGroupBox);
    MeanSizeSpinEdit = ReadOnlySpin(16, 40, ArrowGroupBox);
    MeanSizeLabel->setBuddy(MeanSizeSpinEdit);
    a->addSpacing(10);
    a->addWidget(MeanSizeLabel);
    a->addWidget(MeanSizeSpinEdit);
    a->addStretch();
    column->addWidget(ArrowGroupBox);

    IDGroupBox = new QGroupBox(QStringLiteral(" ID Positioning "), content);
    auto* id = new QGridLayout(IDGroupBox);
    IDNoLabel = new QLabel(QStringLiteral("Label &No."), IDGroupBox);
    IDNoSpinEdit = ReadOnlySpin(1, 5, IDGroupBox);
    IDXPosLabel = new QLabel(QStringLiteral("&X:"), IDGroupBox);
    IDXPosEdit = PositionEdit(11, IDGroupBox);
    IDYPosLabel = new QLabel(QStringLiteral("&Y:"), IDGroupBox);
    IDYPosEdit = PositionEdit(7, IDGroupBox);
    IDNoLabel->setBuddy(IDNoSpinEdit);
    IDXPosLabel->setBuddy(IDXPosEdit);
    IDYPosLabel->setBuddy(IDYPosEdit);
    id->addWidget(IDNoLabel, 0, 0);
    id->addWidget(IDNoSpinEdit, 0, 1);
    id->addWidget(IDXPosLabel, 0, 2);
    id->addWidget(IDXPosEdit, 0, 3);
    id->addWidget(IDYPosLabel, 0, 4);
    id->addWidget(IDYPosEdit, 0, 5);
    if (Pred) {
        TableLabel = new QLabel(QStringLiteral("Table:"), IDGroupBox);
        TableXLabel = new QLabel(QStringLiteral("X:"), IDGroupBox);
        TableXPosEdit = PositionEdit(11, IDGroupBox);
        TableYLabel = new QLabel(QStringLiteral("Y:"), IDGroupBox);
        TableYPosEdit = PositionEdit(7, IDGroupBox);
        id->addWidget(TableLabel, 1, 0);
        id->addWidget(TableXLabel, 1, 2);
        id->addWidget(TableXPosEdit, 1, 3);
        id->addWidget(TableYLabel, 1, 4);
        id->addWidget(TableYPosEdit, 1, 5);
    }
    column->addWidget(IDGroupBox);

    const qel::MinorTickRow ticks
        = qel::MakeMinorTickRow(content, column, QStringLiteral("X-A&xis"), QStringLiteral("Y-Ax&is"));
    TickLabel = ticks.Label;
    XTickCheckBox = ticks.X;
    YTickCheckBox = ticks.Y;

    const qel::HistButtonRow row = qel::MakeHistButtonPanel(this, 2340, (400 - 3 * 90 - 2 * 20) / 2, 20);
    ApplyButton = row.Apply;
    OKButton = row.OK;
    CancelButton = row.Cancel;
    CancelButton->setText(QStringLiteral("&Cancel"));
    HelpButton = row.Help;
    qel::InstallContextHelp(this, 2340);
    qel::InstallHistDialogRules(this);

    const auto rule = [this] { ApplyRule(); };
    // clicked fires for user action only, not for setChecked, so Load can fill the boxes without
    // setting off these handlers. The spin boxes' valueChanged fires in both cases and relies on
    // FTag instead.
    for (int i = 1; i <= 5; ++i)
        connect(ArrowCheckBox[i], &QCheckBox::clicked, this, [this] { Arrow1CheckBoxClick(); });
    connect(MeanSizeSpinEdit, &QSpinBox::valueChanged, this, rule);
    connect(XTickCheckBox, &QCheckBox::clicked, this, rule);
    connect(YTickCheckBox, &QCheckBox::clicked, this, rule);
    connect(IDNoSpinEdit, &QSpinBox::valueChanged, this, [this] { IDNoSpinEditChange(); });
    for (TQELRealSpinEdit* e : { IDXPosEdit, IDYPosEdit, TableXPosEdit, TableYPosEdit }) {
        if (!e)
            continue;
        // Only typing in the focused field counts. Text that ShowLabel puts in while the label
        // number is being stepped is ignored here.
        connect(e, &QLineEdit::textChanged, this, [this, e] {
            if (e->hasFocus())
                ApplyRule();
        });
        connect(e, &QLineEdit::editingFinished, this, [this, e] { PositionExit(e); });
    }
    if (Pred) {
        connect(HeightSpinEdit, &QSpinBox::valueChanged, this, rule);
    } else {
        // Switching fires toggled twice, once for the button going off and once for the one coming
        // on. Only the latter is handled, so the switch is processed once.
        for (QRadioButton* r : { ValueRadioButton, NumRadioButton })
            connect(r, &QRadioButton::toggled, this, [this](bool on) {
                if (on)
                    ValueRadioButtonClick();
            });
        connect(ValueComboBox, &QComboBox::currentIndexChanged, this, rule);
        // ExitEdits rewrites this field during an Apply click. Without the focus test that could
        // change the Apply button's state in the middle of its own click.
        connect(NumSpinEdit, &QLineEdit::textChanged, this, [this] {
            if (!ApplyButton->hasFocus())
                ApplyRule();
        });
        connect(YAxisButton, &QPushButton::clicked, this, [this] { YAxisButtonClick(); });
        NumSpinEdit->installEventFilter(this);
    }
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
    // This has to come after the controls are built, because findChildren returns only what exists
    // by now. NumSpinEdit already has the filter; Qt does not call a filter twice for being
    // installed twice.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    new qel::DialogScroller(this, GraphScrollBox);
    // The label controls outline their label on the plot: a failed drawing is reported after the
    // focus change, once until it draws again.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* from, QWidget* to) {
        // While the dialog is still being filled, focus changes must not mark labels on the plot.
        if (FTag != 1)
            return;
        qel::GuardRepeatedUpdate(
            this, windowTitle(), QStringLiteral("histogram label outline"),
            [&] {
                // Moving between two label controls keeps a mark, and only leaving them for
                // something else removes it. When the application loses focus, the new widget is
                // null, which IsLabelControl answers with false, so the mark goes then too.
                if (IsLabelControl(to)) {
                    if (to == IDNoSpinEdit || to->parentWidget() == IDNoSpinEdit)
                        IDNoSpinEditChange();
                    else
                        HighLight();
                } else if (IsLabelControl(from)) {
                    ResetGraph();
                }
            },
            {}, qel::RepeatedReport::AfterEvent);
    });
    // The marked label number is shared state that outlives a dialog, so each new dialog starts
    // with 0, meaning no mark.
    qel::HistUnit().HighlightedLabel = 0;
}

// The dialog pointers are QPointers: they clear themselves when the dialog goes.
TQELHistGraphBase::~TQELHistGraphBase() = default;

bool TQELHistGraphBase::eventFilter(QObject* watched, QEvent* event)
{
    // Enter on a focused button is its click; the panels around the buttons swallow it otherwise.
    if (auto* b = qobject_cast<QPushButton*>(watched); b && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (b->isEnabled())
                b->click();
            // Enter is consumed even on a disabled button, so it cannot travel on to the dialog
            // and press another one.
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && !qobject_cast<QPushButton*>(watched)) {
        auto* k = static_cast<QKeyEvent*>(event);
        // The interval count is a whole number from 10 to 100, so signs and decimal characters are
        // refused with a beep. The point is refused even where the decimal separator is a
        // different character.
        if (NumSpinEdit && watched == NumSpinEdit) {
            const QString t = k->text();
            if (t == QLatin1String("+") || t == QLatin1String("-") || t == QLatin1String(".")
                || t == QString(qel::DecimalSeparator())) {
                qel::Beep();
                return true;
            }
        }
        if (qobject_cast<QLineEdit*>(watched) || qobject_cast<QSpinBox*>(watched)) {
            if (qel::HistEditKey(event, CancelButton))
                return true;
        }
    }
    return TQELScrollingOptionDialog::eventFilter(watched, event);
}

// Index into the shared label arrays. Predicted error labels start after LabelOffset: with an
// offset of 3, number 2 in the spin box is entry 5. Histogram labels use the number as it is.
int TQELHistGraphBase::CurrentLabel() const
{
    return IDNoSpinEdit->value() + (Pred ? qel::HistUnit().L.LabelOffset : 0);
}

// Capped at the five boxes the dialog has, so a plot with seven means still gives 5.
int TQELHistGraphBase::ArrowCount() const
{
    const qel::THistPlotUnit& U = qel::HistUnit();
    return std::min(5, Pred ? U.D.NumPlotMeans : U.L.NumLabels);
}

// Takes the bin count from the parentheses of the chosen entry. For a text such as "0.5 (20)" the
// brackets are at 4 and 7, so two characters from position 5 are read and the result is 20. No
// list, no brackets or no number between them gives 0.
int TQELHistGraphBase::ListedBins() const
{
    if (!ValueComboBox)
        return 0;
    const QString t = ValueComboBox->currentText();
    const int a = t.indexOf(QLatin1Char('(')), b = t.indexOf(QLatin1Char(')'));
    if (a < 0 || b <= a)
        return 0;
    return t.mid(a + 1, b - a - 1).trimmed().toInt();
}

// Drawn true shows where the label stands on the plot, false shows the pending position in
// LabelEditX and LabelEditY. FTag is saved and restored, not set to 1, because Load also calls
// this while it is still 0.
void TQELHistGraphBase::ShowLabel(bool Drawn)
{
    const qel::HistLabelState& L = qel::HistUnit().L;
    const int n = CurrentLabel();
    if (n < 1 || n > qel::HistMaxLabels)
        return;
    const int saved = FTag;
    FTag = 0;
    SetRange(IDXPosEdit, L.LabelMinX[n], L.LabelMaxX[n], Drawn ? L.LabelDrawnX[n] : LabelEditX[n], 11);
    SetRange(IDYPosEdit, 0, L.LabelMaxY[n], Drawn ? L.LabelDrawnY[n] : LabelEditY[n], 7);
    // A coordinate without room to move is disabled: X when both limits coincide, Y when its
    // maximum is 0, since its minimum is always 0 here.
    const bool x = L.LabelMinX[n] != L.LabelMaxX[n], y = L.LabelMaxY[n] != 0;
    IDXPosLabel->setEnabled(x);
    IDXPosEdit->setEnabled(x);
    IDYPosLabel->setEnabled(y);
    IDYPosEdit->setEnabled(y);
    FTag = saved;
}

// FTag stays 0 when this returns. FocusStart raises it, so nothing between the two calls is taken
// for a user edit.
void TQELHistGraphBase::Load()
{
    FTag = 0;
    const qel::THistPlotUnit& U = qel::HistUnit();
    const qel::HistLabelState& L = U.L;
    const int off = Pred ? L.LabelOffset : 0;
    const int count = Pred ? U.D.NumCurves : L.NumLabels;
    if (LabelsShown())
        for (int i = 1; i <= std::min(count, qel::HistMaxLabels - off); ++i) {
            LabelEditX[i + off] = L.LabelDrawnX[i + off];
            LabelEditY[i + off] = L.LabelDrawnY[i + off];
        }
    if (!Pred) {
        ValueComboBox->clear();
        ValueComboBox->addItems(U.AvailBinList);
        // A remembered index may not fit the new list, so it is limited to the last entry. For an
        // empty list both bounds become 0 instead of an upper bound of -1.
        ValueComboBox->setCurrentIndex(std::clamp(HistBinIndex, 0, std::max(0, ValueComboBox->count() - 1)));
        NumSpinEdit->SetValue(HistNumIntervals);
        (HistCatMode == 1 ? ValueRadioButton : NumRadioButton)->setChecked(true);
        ValueRadioButtonClick();
    } else {
        // The state holds a fraction and the field a percentage, so 0.8 shows as 80. GraphChanged
        // rounds in the same way, which makes an untouched field compare equal.
        HeightSpinEdit->setValue(int(std::lround(U.MaxRelFrequency * 100)));
    }
    if (LabelsShown() && L.NumLabels > 0) {
        IDNoSpinEdit->setRange(1, std::max(1, L.NumLabels));
        IDNoSpinEdit->setValue(1);
        IDNoSpinEdit->setEnabled(L.NumLabels != 1);
        IDNoLabel->setEnabled(L.NumLabels != 1);
        ShowLabel(true);
    } else {
        // 0 stands for no label to position, and other methods test for it. The minimum has to
        // drop first, because the box was built with a range from 1 and would turn 0 back into 1.
        IDNoSpinEdit->setMinimum(0);
        IDNoSpinEdit->setValue(0);
        for (QWidget* w : { static_cast<QWidget*>(IDNoSpinEdit), static_cast<QWidget*>(IDNoLabel),
                 static_cast<QWidget*>(IDXPosLabel), static_cast<QWidget*>(IDXPosEdit),
                 static_cast<QWidget*>(IDYPosLabel), static_cast<QWidget*>(IDYPosEdit) })
            w->setEnabled(false);
        if (Pred) {
            SetRange(IDXPosEdit, 0, 0, 0, 11);
            SetRange(IDYPosEdit, 0, 0, 0, 7);
        }
    }
    // The group is on when either a label or the table can be positioned. Switching it off would
    // disable the table fields inside it as well.
    bool groupOn = LabelsShown() && L.NumLabels > 0;
    if (Pred) {
        const bool table = TableShown();
        for (QWidget* w : { static_cast<QWidget*>(TableLabel), static_cast<QWidget*>(TableXLabel),
                 static_cast<QWidget*>(TableXPosEdit), static_cast<QWidget*>(TableYLabel),
                 static_cast<QWidget*>(TableYPosEdit) })
            w->setEnabled(table);
        if (table)
            ShowTable();
        groupOn = groupOn || table;
    }
    IDGroupBox->setEnabled(groupOn);
    const int means = U.D.NumPlotMeans;
    ArrowCheckBox[1]->setEnabled(true);
    ArrowCheckBox[1]->setChecked(U.MeanArrows[1]);
    // Box k needs at least k plotted means. Without them it is shown unchecked even if its flag is
    // still set in the state.
    for (int k = 2; k <= 5; ++k) {
        ArrowCheckBox[k]->setEnabled(means >= k);
        ArrowCheckBox[k]->setChecked(means >= k && U.MeanArrows[k]);
    }
    MeanSizeSpinEdit->setValue(std::clamp(U.MeanArrowSize, 16, 40));
    MeanSizeLabel->setEnabled(U.MeanArrows[0]);
    MeanSizeSpinEdit->setEnabled(U.MeanArrows[0]);
    XTickCheckBox->setChecked(U.XMinorTicks);
    YTickCheckBox->setEnabled(HistYScale[3] > 0);
    YTickCheckBox->setChecked(U.YMinorTicks);
    ApplyButton->setEnabled(false);
}

void TQELHistGraphBase::PlaceDialog()
{
    adjustSize();
    const QRect r = qel::AvailableRectOf(this);
    QWidget* content = GraphScrollBox->widget();
    const int contentH = content->sizeHint().height();
    // The content height plus 100 is used up to seven eighths of the screen, beyond which the
    // content scrolls. With content 500 high, a 1000 pixel screen allows 875 and 600 is used; a
    // 640 pixel screen allows 560, so the dialog gets 560 and a scroll bar.
    const int wanted = contentH + 100;
    const int limit = r.height() * 7 / 8;
    const bool scroll = wanted > limit;
    GraphScrollBox->setVerticalScrollBarPolicy(scroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int w = content->sizeHint().width() + 30
        + (scroll ? GraphScrollBox->verticalScrollBar()->sizeHint().width() : 0);
    resize(std::max(w, 420), std::min(wanted, limit));
    int left = frameGeometry().width();
    if (FWindow)
        FWindow->FormLeft(left);
    qel::MoveWithinScreen(this, QPoint(r.x() + left, r.y() + (r.height() - frameGeometry().height()) / 2));
}

// Has to be the last step before the dialog runs. The focus is set while FTag is still 0, so it
// marks no label, and from the end of this method on edits count.
void TQELHistGraphBase::FocusStart(int code)
{
    QWidget* target = nullptr;
    if (code == 1 && YAxisButton)
        target = YAxisButton;
    else if (code == 2)
        target = ArrowCheckBox[1];
    else if (code == 3)
        target = XTickCheckBox;
    else if (Pred)
        target = HeightSpinEdit;
    if (target) {
        target->setFocus();
        // y() is relative to the parent widget, so for the arrows the group box is measured; the
        // check box would give only its place inside the group.
        QWidget* anchor = code == 2 ? static_cast<QWidget*>(ArrowGroupBox) : target;
        FPendingScroll = [this, anchor, code] {
            QScrollBar* b = GraphScrollBox->verticalScrollBar();
            b->setValue(code == 3 ? b->maximum() : anchor->y() - 10);
        };
    }
    FTag = 1;
    ApplyButton->setEnabled(false);
}

// More than a query: it also leaves BinsChanged or HeightChanged set for UpdateSettings, which
// discards labels and pointers on their strength. Each flag is raised before its comparison and
// lowered only when the values agree, so the early return leaves it raised.
bool TQELHistGraphBase::GraphChanged()
{
    const qel::THistPlotUnit& U = qel::HistUnit();
    const qel::HistLabelState& L = U.L;
    if (!Pred) {
        BinsChanged = true;
        // Only the resulting number of bins is compared, not the way it was chosen. With 20
        // intervals in force by number, picking a list entry of 20 bins is no change here.
        const int mine = ValueRadioButton->isChecked() ? ListedBins() : NumSpinEdit->Value();
        const int inForce = HistCatMode == 1 ? HistNumBins : HistNumIntervals;
        if (mine != inForce)
            return true;
        BinsChanged = false;
    } else {
        HeightChanged = true;
        if (HeightSpinEdit->value() != int(std::lround(U.MaxRelFrequency * 100)))
            return true;
        HeightChanged = false;
    }
    const int off = Pred ? L.LabelOffset : 0;
    if (LabelsShown() && IDNoSpinEdit->value() > 0) {
        if ((IDXPosEdit->isEnabled() && Incomplete(IDXPosEdit))
            || (IDYPosEdit->isEnabled() && Incomplete(IDYPosEdit)))
            return true;
        const int n = CurrentLabel();
        // The label on show is read from the fields, because typed text reaches LabelEditX and
        // LabelEditY only in PositionExit. The other labels can be compared from those arrays.
        if (EditDiffers(IDXPosEdit, L.LabelDrawnX[n], 11) || EditDiffers(IDYPosEdit, L.LabelDrawnY[n], 7))
            return true;
        for (int i = 1 + off; i <= std::min(off + L.NumLabels, qel::HistMaxLabels); ++i)
            if (i != n
                && (Differs(LabelEditX[i], L.LabelDrawnX[i], 11)
                    || Differs(LabelEditY[i], L.LabelDrawnY[i], 7)))
                return true;
    }
    if (Pred && TableShown()) {
        if ((TableXPosEdit->isEnabled() && Incomplete(TableXPosEdit))
            || (TableYPosEdit->isEnabled() && Incomplete(TableYPosEdit)))
            return true;
        if (EditDiffers(TableXPosEdit, L.TableDrawnX, 11) || EditDiffers(TableYPosEdit, L.TableDrawnY, 7))
            return true;
    }
    for (int i = 1; i <= ArrowCount(); ++i)
        if (ArrowCheckBox[i]->isChecked() != U.MeanArrows[i])
            return true;
    // The size matters only while an arrow is on, so it is compared only if element 0 is set.
    if (U.MeanArrows[0] && MeanSizeSpinEdit->value() != U.MeanArrowSize)
        return true;
    // After a failed redraw the settings are already stored and would compare equal. RedrawFailed
    // keeps the answer true so that Apply can try again.
    return XTickCheckBox->isChecked() != U.XMinorTicks || YTickCheckBox->isChecked() != U.YMinorTicks
        || RedrawFailed;
}

void TQELHistGraphBase::UpdateSettings()
{
    qel::THistPlotUnit& U = qel::HistUnit();
    qel::HistLabelState& L = U.L;
    if (!Pred) {
        HistCatMode = ValueRadioButton->isChecked() ? 1 : 2;
        HistNumBins = ListedBins();
        HistBinIndex = ValueComboBox->currentIndex();
        HistNumIntervals = NumSpinEdit->Value();
    } else {
        U.MaxRelFrequency = HeightSpinEdit->value() / 100.0;
    }
    if (LabelsShown()) {
        const int count = std::min(Pred ? U.D.NumCurves : L.NumLabels, qel::HistMaxLabels);
        // Positions are stored before the resets below. If the bins or the height changed,
        // ResetLabelPos then has the last word over them.
        for (int i = 1; i <= count; ++i) {
            L.LabelPosX[i] = LabelEditX[i];
            L.LabelPosY[i] = LabelEditY[i];
        }
    }
    // A new categorization drops the user's Y scale, the label positions and the pointers, since
    // they were set for the old bins. Lowering the flag keeps a repeated call from discarding them
    // again.
    if (!Pred && BinsChanged) {
        U.UserY = {};
        if (FWindow)
            FWindow->ResetLabelPos();
        U.NumPointers = 0;
        BinsChanged = false;
    }
    // A new height resets labels and pointers likewise, but there is no user Y scale to drop here.
    if (Pred && HeightChanged) {
        if (FWindow)
            FWindow->ResetLabelPos();
        U.NumPointers = 0;
        HeightChanged = false;
    }
    if (Pred && TableShown()) {
        L.TablePosX = Number(TableXPosEdit->text());
        L.TablePosY = Number(TableYPosEdit->text());
    }
    for (int i = 1; i <= ArrowCount(); ++i)
        U.MeanArrows[i] = ArrowCheckBox[i]->isChecked();
    U.MeanArrowSize = MeanSizeSpinEdit->value();
    U.XMinorTicks = XTickCheckBox->isChecked();
    U.YMinorTicks = YTickCheckBox->isChecked();
}

// The single gate for the Apply button: change handlers may call it at any time, and it does
// nothing while controls are being filled.
void TQELHistGraphBase::ApplyRule()
{
    if (FTag == 1)
        ApplyButton->setEnabled(GraphChanged());
}

void TQELHistGraphBase::IDNoSpinEditChange()
{
    if (FTag != 1 || IDNoSpinEdit->value() == 0)
        return;
    HighLight();
    // Shows the pending position, so a label moved earlier but not yet applied comes back with its
    // new coordinates.
    ShowLabel(false);
}

bool TQELHistGraphBase::IsLabelControl(const QWidget* W) const
{
    for (const QWidget* c : { static_cast<QWidget*>(IDNoSpinEdit), static_cast<QWidget*>(IDXPosEdit),
             static_cast<QWidget*>(IDYPosEdit) })
        if (W && (W == c || W->parentWidget() == c))
            return true;
    return false;
}

// Clears both records of the mark together. The HighLight methods return early while HighlightOn
// is set, so a mark that must be drawn anew needs this call first.
void TQELHistGraphBase::ResetGraph()
{
    if (qel::HistUnit().HighlightedLabel != 0 && FWindow)
        FWindow->ClearHighlight();
    qel::HistUnit().HighlightedLabel = 0;
    HighlightOn = false;
}

void TQELHistGraphBase::HighLightHist()
{
    const int n = IDNoSpinEdit->value();
    qel::THistPlotUnit& U = qel::HistUnit();
    // Only for design code 500 does the mark follow the label number. For other codes the mark
    // already on the plot stays, whatever the number.
    if (HighlightOn && (qel::HistDesignCodeRef() != 500 || n == U.HighlightedLabel))
        return;
    if (U.HighlightedLabel != 0)
        ResetGraph();
    if (FWindow)
        FWindow->HighlightLabel(n, qel::HistDesignCodeRef() == 500);
    // Recorded after the drawing call, so if that throws, HighlightOn stays off and the next focus
    // change tries again.
    U.HighlightedLabel = n;
    HighlightOn = true;
}

void TQELHistGraphBase::HighLightPred()
{
    qel::THistPlotUnit& U = qel::HistUnit();
    const int n = IDNoSpinEdit->value() + U.L.LabelOffset;
    // With a single curve the existing mark is kept; with several it moves when the number,
    // counted past LabelOffset, differs.
    if (HighlightOn && (U.D.NumCurves <= 1 || n == U.HighlightedLabel))
        return;
    if (U.HighlightedLabel != 0)
        ResetGraph();
    if (FWindow)
        FWindow->HighlightLabel(n, U.D.NumCurves > 1);
    U.HighlightedLabel = n;
    HighlightOn = true;
}

void TQELHistGraphBase::HighLight()
{
    if (!LabelsShown() || IDNoSpinEdit->value() == 0)
        return;
    Pred ? HighLightPred() : HighLightHist();
}

// Forces the field into its limits. With limits 0 and 50, "80" becomes 50, while "-3" and empty
// text become 0. Text that is already in range is left as typed.
void TQELHistGraphBase::PositionExit(TQELRealSpinEdit* Edit)
{
    const double v = Number(Edit->text());
    const double c
        = std::isnan(v) || v <= Edit->MinValue() ? Edit->MinValue() : std::min(v, Edit->MaxValue());
    const int width = Edit == IDXPosEdit || Edit == TableXPosEdit ? 11 : 7;
    if (std::isnan(v) || c != v) {
        const int saved = FTag;
        FTag = 0;
        Edit->setText(FitNumberToWidth(width, c));
        qel::ShowFieldStarts({ Edit });
        FTag = saved;
    }
    const int n = CurrentLabel();
    if (n >= 1 && n <= qel::HistMaxLabels) {
        // The text is read back instead of storing the computed value, so the pending position is
        // exactly what the field shows, rounding included.
        if (Edit == IDXPosEdit)
            LabelEditX[n] = Number(Edit->text());
        else if (Edit == IDYPosEdit)
            LabelEditY[n] = Number(Edit->text());
    }
    if (!ApplyButton->hasFocus())
        ApplyRule();
}

void TQELHistGraphBase::Arrow1CheckBoxClick()
{
    if (FTag != 1)
        return;
    qel::THistPlotUnit& U = qel::HistUnit();
    bool any = false;
    for (int i = 1; i <= ArrowCount(); ++i)
        any = any || ArrowCheckBox[i]->isChecked();
    // Written to the shared state at once, not on Apply, because GraphChanged reads it to decide
    // whether the arrow size counts. On Cancel the opener's snapshot restores it.
    U.MeanArrows[0] = any;
    MeanSizeLabel->setEnabled(any);
    MeanSizeSpinEdit->setEnabled(any);
    ApplyRule();
}

void TQELHistGraphBase::ValueRadioButtonClick()
{
    const bool byValue = ValueRadioButton->isChecked();
    ValueComboBox->setEnabled(byValue);
    NumSpinEdit->setEnabled(!byValue);
    // The focus moves to the field just enabled only when the user switched. Load calls this too,
    // with FTag at 0, and must not move it.
    if (FTag == 1)
        (byValue ? static_cast<QWidget*>(ValueComboBox) : NumSpinEdit)->setFocus();
    ApplyRule();
}

// Settles typed text before it is read. Only the focused position field needs it, since the others
// went through PositionExit when they lost focus.
void TQELHistGraphBase::ExitEdits()
{
    if (NumSpinEdit)
        NumSpinEdit->SetValue(NumSpinEdit->Value());
    for (TQELRealSpinEdit* e : { IDXPosEdit, IDYPosEdit, TableXPosEdit, TableYPosEdit })
        if (e && e->isEnabled() && e->hasFocus())
            PositionExit(e);
}

void TQELHistGraphBase::ApplyButtonClick()
{
    // Must come before GraphChanged, so that empty or out-of-range text is compared and stored as
    // the corrected value.
    ExitEdits();
    if (GraphChanged()) {
        RedrawFailed = !qel::RedrawHistFrom(
            this, [this] { UpdateSettings(); }, FWindow);
        // The new drawing carries no mark: the label being positioned gets it again.
        if (IsLabelControl(focusWidget())) {
            // HighlightOn still describes the old drawing, and HighLight would return early
            // without this reset.
            ResetGraph();
            HighLight();
        }
        const int saved = FTag;
        FTag = 0;
        const qel::THistPlotUnit& U = qel::HistUnit();
        if (LabelsShown()) {
            // The redraw may have put labels somewhere other than requested. Taking the drawn
            // positions as the pending ones makes fields and plot agree again.
            const int count = std::min(Pred ? U.D.NumCurves : U.L.NumLabels, qel::HistMaxLabels);
            for (int i = 1; i <= count; ++i) {
                LabelEditX[i] = U.L.LabelDrawnX[i];
                LabelEditY[i] = U.L.LabelDrawnY[i];
            }
            if (IDNoSpinEdit->value() > 0)
                ShowLabel(true);
        }
        // The redraw can change the Y scale, and with it whether minor Y ticks are available.
        YTickCheckBox->setEnabled(HistYScale[3] > 0);
        YTickCheckBox->setChecked(U.YMinorTicks);
        FTag = saved;
    }
    qel::SettleApply(OKButton, ApplyButton, RedrawFailed);
}

void TQELHistGraphBase::YAxisButtonClick()
{
    qel::GuardRedraw(this, [this] { YRangeDialog(); });
}

void TQELHistGraphBase::YRangeDialog()
{
    // Pending edits are applied first, so the Y-range dialog and the copies below start from the
    // state that includes them.
    if (ApplyButton->isEnabled())
        ApplyButtonClick();
    YAxisButton->setFocus();
    qel::THistPlotUnit& U = qel::HistUnit();
    // Copies by value, because the Y-range dialog has an Apply button of its own and may change
    // this state while it is open.
    const qel::HistUserYScale userY = U.UserY;
    const std::array<int, 6> scale = HistYScale;
    const qel::HistLabelState labels = U.L;
    const int pointers = U.NumPointers;
    const auto pointerRecords = U.Pointers;
    TQELHistYRange d(this, FWindow);
    // The dialog is a local object, so the global pointer is good only during this call and is
    // cleared at the end.
    QELHistYRange = &d;
    d.SetLimits();
    (U.UserY.On ? d.ManualRadioButton : d.AutoRadioButton)->setChecked(true);
    d.UpdateYControls();
    (U.UserY.On ? static_cast<QWidget*>(d.YmaxEdit) : d.AutoRadioButton)->setFocus();
    d.ApplyButton->setEnabled(false);
    CentreOver(&d);
    d.Tag = 1;
    const int r = d.exec();
    if (r == QDialog::Accepted) {
        if (d.GraphChanged()) {
            qel::RedrawHistFrom(
                this, [&d] { d.UpdateSettings(); }, FWindow);
        } else {
            d.UpdateSettings();
        }
        TakeDrawnLabels();
    } else {
        // The comparison has to come before the values are put back, as afterwards they would
        // equal the copies and no redraw would follow.
        bool changed = HistYScale[0] != scale[0] || HistYScale[1] != scale[1] || HistYScale[3] != scale[3]
            || U.NumPointers != pointers;
        for (int i = 1; i <= std::min(U.L.NumLabels, qel::HistMaxLabels); ++i)
            changed = changed || U.L.LabelPosX[i] != labels.LabelPosX[i]
                || U.L.LabelPosY[i] != labels.LabelPosY[i];
        U.UserY = userY;
        U.L.LabelPosX = labels.LabelPosX;
        U.L.LabelPosY = labels.LabelPosY;
        U.L.LabelMinX = labels.LabelMinX;
        U.L.LabelMaxX = labels.LabelMaxX;
        U.L.LabelMaxY = labels.LabelMaxY;
        U.NumPointers = pointers;
        U.Pointers = pointerRecords;
        if (changed && FWindow)
            qel::RedrawHistFrom(
                this, [] {}, FWindow);
    }
    QELHistYRange = nullptr;
}

// Replaces pending positions with the drawn ones, so unapplied label edits are given up at this
// point.
void TQELHistGraphBase::TakeDrawnLabels()
{
    const qel::THistPlotUnit& U = qel::HistUnit();
    if (!LabelsShown())
        return;
    for (int i = 1; i <= std::min(U.L.NumLabels, qel::HistMaxLabels); ++i) {
        LabelEditX[std::size_t(i)] = U.L.LabelDrawnX[std::size_t(i)];
        LabelEditY[std::size_t(i)] = U.L.LabelDrawnY[std::size_t(i)];
    }
    if (IDNoSpinEdit->value() > 0)
        ShowLabel(true);
}

// Works like ShowLabel for the table, but has only the drawn position to show, as no pending copy
// of it is kept outside the fields.
void TQELHistGraphBase::ShowTable()
{
    const qel::HistLabelState& L = qel::HistUnit().L;
    const int saved = FTag;
    FTag = 0;
    SetRange(TableXPosEdit, L.TableMinX, L.TableMaxX, L.TableDrawnX, 11);
    SetRange(TableYPosEdit, 0, L.TableMaxY, L.TableDrawnY, 7);
    FTag = saved;
    TableXLabel->setEnabled(L.TableMinX != L.TableMaxX);
    TableXPosEdit->setEnabled(L.TableMinX != L.TableMaxX);
    TableYLabel->setEnabled(L.TableMaxY != 0);
    TableYPosEdit->setEnabled(L.TableMaxY != 0);
}

void TQELHistGraphBase::FollowNewDrawing()
{
    TakeDrawnLabels();
    if (Pred && TableShown())
        ShowTable();
}

void TQELHistGraphBase::CentreOver(QDialog* Dialog) const
{
    const QRect me = frameGeometry();
    // Half the difference in size goes on each side: a dialog 300 wide over this one at x 100 with
    // width 500 lands at x 200. A button height of 25 gives a margin of 30.
    qel::PlaceWithinMargin(Dialog, this, me.x() + (me.width() - Dialog->width()) / 2,
        me.y() + (me.height() - Dialog->height()) / 2, ApplyButton->height() * 6 / 5);
}

void TQELHistGraphBase::done(int r)
{
    // The opener reads the controls after the dialog has closed, so on OK the typed text has to be
    // settled here. On Cancel it is left alone.
    if (r == QDialog::Accepted)
        ExitEdits();
    // Runs for every result, so no label stays marked on the plot after the dialog closes.
    ResetGraph();
    TQELScrollingOptionDialog::done(r);
}

// --- the window's openers ---

namespace {

// The display state a graph options dialog may change, for Cancel.
struct GraphSnapshot {
    // With CatMode 1 the count in force is NumBins, otherwise NumIntervals, so all of them are
    // needed to return to the earlier state.
    int CatMode, NumBins, BinIndex, NumIntervals;
    qel::HistUserYScale UserY;
    std::array<int, 6> YScale;
    double MaxRelFrequency;
    std::array<bool, 6> MeanArrows;
    int MeanArrowSize;
    bool XMinor, YMinor;
    qel::HistLabelState L;
    int NumPointers;
    std::array<qel::HistPointer, qel::HistMaxPointers + 1> Pointers;

    static GraphSnapshot Take()
    {
        const qel::THistPlotUnit& U = qel::HistUnit();
        // The values are matched to the members by position, so a new member must be added at the
        // same place in both lists.
        return { HistCatMode, HistNumBins, HistBinIndex, HistNumIntervals, U.UserY, HistYScale,
            U.MaxRelFrequency, U.MeanArrows, U.MeanArrowSize, U.XMinorTicks, U.YMinorTicks, U.L,
            U.NumPointers, U.Pointers };
    }
    // What the plot on show would draw differently from the state now.
    bool DiffersFromNow(bool Pred) const
    {
        const qel::THistPlotUnit& U = qel::HistUnit();
        if (Pred) {
            if (MaxRelFrequency != U.MaxRelFrequency)
                return true;
        } else {
            // Compares the counts in force: 20 bins by value before and 20 intervals by number now
            // draw the same bars.
            const int before = CatMode == 1 ? NumBins : NumIntervals;
            const int now = HistCatMode == 1 ? HistNumBins : HistNumIntervals;
            if (before != now || YScale[0] != HistYScale[0] || YScale[1] != HistYScale[1]
                || YScale[3] != HistYScale[3])
                return true;
        }
        if (LabelsShown())
            for (int i = 1; i <= std::min(U.D.NumCurves, qel::HistMaxLabels); ++i)
                if (L.LabelPosX[i] != U.L.LabelPosX[i] || L.LabelPosY[i] != U.L.LabelPosY[i])
                    return true;
        if (Pred && TableShown() && (L.TablePosX != U.L.TablePosX || L.TablePosY != U.L.TablePosY))
            return true;
        // Starts at 0 to include the any-arrow flag, which Arrow1CheckBoxClick changes without an
        // Apply.
        for (int i = 0; i <= std::min(U.D.NumPlotMeans, 5); ++i)
            if (MeanArrows[i] != U.MeanArrows[i])
                return true;
        if (MeanArrows[0] && MeanArrowSize != U.MeanArrowSize)
            return true;
        return XMinor != U.XMinorTicks || YMinor != U.YMinorTicks || NumPointers != U.NumPointers;
    }
    void Restore() const
    {
        qel::THistPlotUnit& U = qel::HistUnit();
        HistCatMode = CatMode;
        HistNumBins = NumBins;
        HistBinIndex = BinIndex;
        HistNumIntervals = NumIntervals;
        U.UserY = UserY;
        HistYScale = YScale;
        U.MaxRelFrequency = MaxRelFrequency;
        U.MeanArrows = MeanArrows;
        U.MeanArrowSize = MeanArrowSize;
        U.XMinorTicks = XMinor;
        U.YMinorTicks = YMinor;
        // Puts back the whole label state, including limits and drawn positions, not just the
        // requested positions.
        U.L = L;
        U.NumPointers = NumPointers;
        U.Pointers = Pointers;
    }
};

} // namespace

qel::HistDecimalTexts TQELHistGraphBase::DecimalNumbers()
{
    // Carries a pointer to FTag and to the dialog's own controls, so the result must not outlive
    // the dialog.
    qel::HistDecimalTexts t { &FTag, 0, { IDXPosEdit, IDYPosEdit }, {}, {} };
    if (Pred)
        t.Edits << TableXPosEdit << TableYPosEdit;
    else
        t.Lists << ValueComboBox;
    // Drops any controls that are null, so users of the lists need not test for them.
    t.Edits.removeAll(nullptr);
    t.Lists.removeAll(nullptr);
    return t;
}

void TQELHistPlot::GraphButtonClick()
{
    qel::GuardRedraw(this, [this] {
        ResetPointerStatus();
        if (qel::IsHistogramCode(qel::HistDesignCodeRef())) {
            // The button asks for the default start, clearing any code left from an earlier
            // opening.
            HistGraphFocus = 0;
            HistGraphDialog();
        } else {
            PredGraphFocus = 0;
            PredGraphDialog();
        }
    });
}

void TQELHistPlot::HistGraphDialog()
{
    GraphOptionsDialog(false);
}

void TQELHistPlot::PredGraphDialog()
{
    GraphOptionsDialog(true);
}

void TQELHistPlot::GraphOptionsDialog(bool Pred)
{
    GraphButton->setFocus();
    setEnabled(false);
    // Taken before the dialog exists, because building and using it already changes shared state.
    const GraphSnapshot saved = GraphSnapshot::Take();
    TQELHistGraphBase* d = nullptr;
    // Cleans up on every way out, exceptions included. It holds a reference to the pointer d, so
    // it deletes the dialog assigned later, or nothing if construction failed.
    struct Ending {
        TQELHistPlot* w;
        TQELHistGraphBase*& d;
        ~Ending()
        {
            delete d;
            QELHistGraph = nullptr;
            QELPredGraph = nullptr;
            w->setEnabled(true);
        }
    } ending { this, d };
    if (Pred) {
        auto* p = new TQELPredGraph(this);
        QELPredGraph = p;
        d = p;
    } else {
        auto* h = new TQELHistGraph(this);
        QELHistGraph = h;
        d = h;
    }
    d->Load();
    // Declared after the cleanup object and therefore destroyed before it, while the dialog whose
    // fields and FTag it was given still exists.
    const qel::HistDecimalScope decimals(
        this, Pred ? qel::HistDecimalStep::PredGraph : qel::HistDecimalStep::HistGraph, d->DecimalNumbers());
    d->PlaceDialog();
    d->FocusStart(Pred ? PredGraphFocus : HistGraphFocus);
    const int r = qel::ExecHistDialog(*this, d);
    if (r == QDialog::Accepted) {
        // GraphChanged is evaluated before the call, and so before UpdateSettings can run. That
        // order sets the flags UpdateSettings relies on and compares against the state still in
        // force.
        qel::AcceptHistDialog(*this, d->GraphChanged(), [d] { d->UpdateSettings(); });
        return;
    }
    // Asked before Restore, which would make the two states equal. A dialog cancelled without any
    // effect on the plot thus passes false to the redraw.
    const bool changed = saved.DiffersFromNow(Pred);
    saved.Restore();
    qel::RedrawHistIf(*this, changed);
}
