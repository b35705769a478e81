/*
 * Lets the user set the axis ranges, tick intervals, data categorization, label position and title
 * of a histogram, and applies them to the window that hosts it. Load copies the shared state from
 * BlankHistWindow() into the controls, and FocusStart then switches the change handlers on. From
 * there FTag decides whether a change is answered: it is 0 while code fills controls, and code
 * that sets it to 0 puts the earlier value back. Change handlers rebuild the tick lists and enable
 * OK and Apply, while exit handlers replace unusable input with a usable value. Apply gathers the
 * controls into one Choices value, writes it to the shared state, has the host redraw, and reloads
 * what the drawing may have altered.
 */
#include "lob/gui/QELBlankHistGraphForm.h"

#include "graphdialogs/AxisRangeChoices.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "grid/gui/QELSpinEdit.h"
#include "histograms/HistogramAxes.h"
#include "histograms/HistogramData.h"
#include "histograms/HistogramState.h"
#include "histograms/gui/HistBusy.h"
#include "histograms/gui/HistDialogParts.h"
#include "lob/BlankHistGraphSettings.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/ScreenPlacement.h"
#include "numeric/gui/FontsGui.h"
#include "settings/ProcGlobals.h"

#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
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
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using qel::lob::BlankHistWindow;

namespace {

// Both limits take exactly eight characters, sign included, which is the length the X edits
// accept.
constexpr double XDesignLow = -9999999, XDesignHigh = 10000000;

// Unreadable text gives NaN. NaN differs from every value, itself included, so the exit handlers'
// "!=" tests also replace text that is not a number.
double Number(const QString& t)
{
    double v = 0;
    return qel::TryStrToFloat(t.trimmed(), v) ? v : std::nan("");
}

// The character limit also picks the width: the 11-character X position edit gets 130 pixels, the
// 8- and 7-character edits get 100.
TQELRealSpinEdit* RealEdit(int chars, double lo, double hi, QWidget* parent)
{
    auto* e = new TQELRealSpinEdit(parent);
    e->SetIncrement(1);
    e->SetMaxLength(chars);
    e->SetMinValue(lo);
    e->SetMaxValue(hi);
    e->setFixedWidth(chars >= 11 ? 130 : 100);
    return e;
}

// ValidXTickIntervals and ValidYTickIntervals leave their lists without a selection, so index -1
// has to read as an empty text here.
QString SelectedItem(const QComboBox* c)
{
    return c->currentIndex() >= 0 ? c->currentText() : QString();
}

// Sets a text with the change handlers inert.
void SetQuietly(TQELBlankHistGraph* d, QLineEdit* e, const QString& t)
{
    // The earlier tag is put back rather than 1, so a call made while the dialog is already quiet
    // leaves it quiet.
    const int saved = d->Tag();
    d->SetTag(0);
    e->setText(t);
    d->SetTag(saved);
}

} // namespace

// Builds, lays out and connects the controls but reads no histogram settings. Load must fill the
// dialog, and FocusStart must follow to switch its handlers on.
TQELBlankHistGraph::TQELBlankHistGraph(qel::lob::BlankHistWindowHost& Host)
    : TQELScrollingOptionDialog(Host.HostWidget(), "QELBlankHistGraph", QStringLiteral(" Graph Options"))
    , FHost(Host)
{
    QVBoxLayout* column = nullptr;
    GraphScrollBox = MakeScrollBox("GraphScrollBox", column);
    QWidget* content = GraphScrollBox->widget();

    XAxisGroupBox = new QGroupBox(QStringLiteral(" X-Axis &Range "), content);
    auto* xg = new QGridLayout(XAxisGroupBox);
    XAutoRadioButton = new QRadioButton(QStringLiteral("Auto"), XAxisGroupBox);
    XManualRadioButton = new QRadioButton(QStringLiteral("Manual"), XAxisGroupBox);
    XminLabel = new QLabel(QStringLiteral("Minimum:"), XAxisGroupBox);
    XminEdit = RealEdit(8, XDesignLow, XDesignHigh, XAxisGroupBox);
    XmaxLabel = new QLabel(QStringLiteral("Maximum:"), XAxisGroupBox);
    XmaxEdit = RealEdit(8, XDesignLow, XDesignHigh, XAxisGroupBox);
    XTickLabel = new QLabel(QStringLiteral("Ticks x Interval:"), XAxisGroupBox);
    XTickComboBox = new QComboBox(XAxisGroupBox);
    XTickComboBox->setMinimumWidth(130);
    xg->addWidget(XAutoRadioButton, 0, 0);
    xg->addWidget(XManualRadioButton, 1, 0);
    xg->addWidget(XminLabel, 0, 1);
    xg->addWidget(XminEdit, 0, 2);
    xg->addWidget(XmaxLabel, 1, 1);
    xg->addWidget(XmaxEdit, 1, 2);
    xg->addWidget(XTickLabel, 2, 1);
    xg->addWidget(XTickComboBox, 2, 2);
    column->addWidget(XAxisGroupBox);

    CatGroupBox = new QGroupBox(QStringLiteral(" Data Categorization "), content);
    auto* cg = new QGridLayout(CatGroupBox);
    ValueRadioButton = new QRadioButton(QStringLiteral("By Interval &Value"), CatGroupBox);
    NumRadioButton = new QRadioButton(QStringLiteral("By N&umber of Intervals"), CatGroupBox);
    ValueComboBox = new QComboBox(CatGroupBox);
    ValueComboBox->setMaxVisibleItems(14);
    ValueComboBox->setMinimumWidth(150);
    NumSpinEdit = new TQELSpinEdit(CatGroupBox);
    NumSpinEdit->SetMinValue(10);
    NumSpinEdit->SetMaxValue(100);
    NumSpinEdit->SetMaxLength(3);
    NumSpinEdit->SetValue(24);
    NumSpinEdit->setFixedWidth(64);
    cg->addWidget(ValueRadioButton, 0, 0);
    cg->addWidget(ValueComboBox, 0, 1);
    cg->addWidget(NumRadioButton, 1, 0);
    cg->addWidget(NumSpinEdit, 1, 1, Qt::AlignLeft);
    column->addWidget(CatGroupBox);

    YAxisGroupBox = new QGroupBox(QStringLiteral(" Y-Axis Ra&nge "), content);
    auto* yg = new QGridLayout(YAxisGroupBox);
    YAutoRadioButton = new QRadioButton(QStringLiteral("Auto"), YAxisGroupBox);
    YManualRadioButton = new QRadioButton(QStringLiteral("Manual"), YAxisGroupBox);
    YmaxLabel = new QLabel(QStringLiteral("Maximum:"), YAxisGroupBox);
    YmaxEdit = new TQELSpinEdit(YAxisGroupBox);
    YmaxEdit->SetMinValue(4);
    YmaxEdit->SetMaxValue(15000);
    YmaxEdit->SetMaxLength(5);
    YmaxEdit->setFixedWidth(80);
    YTickLabel = new QLabel(QStringLiteral("Ticks x Interval:"), YAxisGroupBox);
    YTickComboBox = new QComboBox(YAxisGroupBox);
    YTickComboBox->setMinimumWidth(130);
    yg->addWidget(YAutoRadioButton, 0, 0);
    yg->addWidget(YManualRadioButton, 1, 0);
    yg->addWidget(YmaxLabel, 0, 1);
    yg->addWidget(YmaxEdit, 0, 2, Qt::AlignLeft);
    yg->addWidget(YTickLabel, 1, 1);
    yg->addWidget(YTickComboBox, 1, 2);
    column->addWidget(YAxisGroupBox);
    // The two radio pairs of a box exclude each other only within their own box.
    for (QGroupBox* g : { XAxisGroupBox, YAxisGroupBox })
        g->setMinimumWidth(360);

    IDPosGroupBox = new QGroupBox(QStringLiteral(" Label Position "), content);
    auto* ig = new QHBoxLayout(IDPosGroupBox);
    IDXPosLabel = new QLabel(QStringLiteral("&X:"), IDPosGroupBox);
    IDXPosEdit = RealEdit(11, -99999999999.0, 99999999999.0, IDPosGroupBox);
    IDYPosLabel = new QLabel(QStringLiteral("&Y:"), IDPosGroupBox);
    IDYPosEdit = RealEdit(7, 0, 5000, IDPosGroupBox);
    IDXPosLabel->setBuddy(IDXPosEdit);
    IDYPosLabel->setBuddy(IDYPosEdit);
    ig->addWidget(IDXPosLabel);
    ig->addWidget(IDXPosEdit);
    ig->addSpacing(16);
    ig->addWidget(IDYPosLabel);
    ig->addWidget(IDYPosEdit);
    ig->addStretch();
    column->addWidget(IDPosGroupBox);

    TitleLabel = new QLabel(QStringLiteral("&Title (max: 60 characters):"), content);
    TitleEdit = new QLineEdit(content);
    TitleEdit->setMaxLength(60);
    TitleLabel->setBuddy(TitleEdit);
    column->addWidget(TitleLabel);
    column->addWidget(TitleEdit);

    const qel::MinorTickRow ticks
        = qel::MakeMinorTickRow(content, column, QStringLiteral("X-Ax&is"), QStringLiteral("Y-Axi&s"));
    TickLabel = ticks.Label;
    XTickCheckBox = ticks.X;
    YTickCheckBox = ticks.Y;

    // The third argument comes to (400 - 270 - 40) / 2 = 45. FitToScreen uses the same 400 as the
    // least width of the dialog.
    const qel::HistButtonRow row = qel::MakeHistButtonPanel(this, 4790, (400 - 3 * 90 - 2 * 20) / 2, 20);
    ApplyButton = row.Apply;
    OKButton = row.OK;
    CancelButton = row.Cancel;
    HelpButton = row.Help;
    qel::InstallContextHelp(this, 4790);
    const std::pair<QWidget*, int> helps[] = { { XAutoRadioButton, 3610 }, { XManualRadioButton, 3612 },
        { XminEdit, 3616 }, { XmaxEdit, 3614 }, { XTickComboBox, 3618 }, { ValueRadioButton, 2342 },
        { NumRadioButton, 2346 }, { ValueComboBox, 2344 }, { NumSpinEdit, 2348 }, { YAutoRadioButton, 2402 },
        { YManualRadioButton, 2404 }, { YmaxEdit, 2406 }, { YTickComboBox, 2408 }, { IDXPosEdit, 2356 },
        { IDYPosEdit, 2358 }, { TitleEdit, 3630 }, { XTickCheckBox, 2376 }, { YTickCheckBox, 2378 },
        { ApplyButton, 2380 }, { CatGroupBox, 664 } };
    for (const auto& [w, h] : helps)
        qel::SetHelpContext(w, h);

    // Serves the controls whose change affects nothing but the Apply button. The X and Y range
    // controls need their own handlers because their tick lists depend on them.
    const auto rule = [this] { ApplyRule(); };
    for (QRadioButton* r : { XAutoRadioButton, XManualRadioButton })
        connect(r, &QRadioButton::clicked, this, [this] { XAutoRadioButtonClick(); });
    connect(XmaxEdit, &QLineEdit::textChanged, this, [this] { XEditChange(true); });
    connect(XminEdit, &QLineEdit::textChanged, this, [this] { XEditChange(false); });
    connect(XmaxEdit, &QLineEdit::editingFinished, this, [this] { XEditExit(true); });
    connect(XminEdit, &QLineEdit::editingFinished, this, [this] { XEditExit(false); });
    connect(XTickComboBox, &QComboBox::currentIndexChanged, this, rule);
    for (QRadioButton* r : { ValueRadioButton, NumRadioButton })
        connect(r, &QRadioButton::clicked, this, [this] { ValueRadioButtonClick(); });
    connect(ValueComboBox, &QComboBox::currentIndexChanged, this, rule);
    connect(NumSpinEdit, &QLineEdit::textChanged, this, [this] {
        // Leaving the edit by clicking Apply can make NumSpinEditExit rewrite the text when Apply
        // already has the focus. Running the rule then could disable the button in the middle of
        // its click; the exit handlers test the focus for the same reason.
        if (!ApplyButton->hasFocus())
            ApplyRule();
    });
    connect(NumSpinEdit, &QLineEdit::editingFinished, this, [this] { NumSpinEditExit(); });
    for (QRadioButton* r : { YAutoRadioButton, YManualRadioButton })
        connect(r, &QRadioButton::clicked, this, [this] { YAutoRadioButtonClick(); });
    // Typing and the spin buttons both write the text; leaving the edit puts a usable maximum back.
    connect(YmaxEdit, &QLineEdit::textChanged, this, [this] { YmaxEditChange(); });
    connect(YmaxEdit, &QLineEdit::editingFinished, this, [this] { YmaxEditExit(); });
    connect(YTickComboBox, &QComboBox::currentIndexChanged, this, rule);
    for (TQELRealSpinEdit* e : { IDXPosEdit, IDYPosEdit }) {
        connect(e, &QLineEdit::textChanged, this, [this, e] {
            // Only typing counts here. Text that code writes into an edit without the focus is not
            // a choice the user has just made.
            if (e->hasFocus())
                ApplyRule();
        });
        connect(e, &QLineEdit::editingFinished, this, [this, e] { PositionExit(e == IDXPosEdit); });
    }
    connect(TitleEdit, &QLineEdit::textChanged, this, rule);
    connect(TitleEdit, &QLineEdit::editingFinished, this, [this] { TitleEditExit(); });
    connect(XTickCheckBox, &QCheckBox::clicked, this, rule);
    connect(YTickCheckBox, &QCheckBox::clicked, this, rule);
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
    // Entering a position edit outlines the summary label; a failure is reported after the focus
    // change, once until it outlines again.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == IDXPosEdit || now == IDYPosEdit)
            qel::GuardRepeatedUpdate(
                this, windowTitle(), QStringLiteral("blank histogram label outline"),
                [this] { PositionEnter(); }, {}, qel::RepeatedReport::AfterEvent);
    });
    new qel::DialogScroller(this, GraphScrollBox);
    WatchControls();
}

// The outline is a child of the label's parent in the host window, not of this dialog, so Qt would
// not delete it together with the dialog.
TQELBlankHistGraph::~TQELBlankHistGraph()
{
    delete FOutline;
}

// Tells whether the histogram carries its labels. Without them there is no drawn position to load,
// so the position edits are zeroed and disabled.
bool TQELBlankHistGraph::LabelsShown() const
{
    return qel::HistOptionsRef().HistShowLabels[qel::lob::BlankHistPlotType];
}

// Catches keys before the edits see them. Returning true swallows the key, and whatever is not
// handled here goes on to the base class.
bool TQELBlankHistGraph::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (watched == NumSpinEdit) {
            // The number of intervals is a whole number, so signs and decimal marks are refused
            // with a beep. The point is tested besides the current separator because the two
            // differ where a comma is in use.
            const QString t = k->text();
            if (t == QLatin1String("+") || t == QLatin1String("-") || t == QLatin1String(".")
                || t == QString(qel::DecimalSeparator())) {
                qel::Beep();
                return true;
            }
        }
        const bool edit = watched == NumSpinEdit || watched == IDXPosEdit || watched == IDYPosEdit
            || watched == YmaxEdit || watched == XmaxEdit || watched == XminEdit;
        if (edit && qel::HistEditKey(event, CancelButton))
            return true;
    }
    return TQELScrollingOptionDialog::eventFilter(watched, event);
}

// --- filling ---

void TQELBlankHistGraph::LoadLabelPosition()
{
    // The dialog works on entry 1 of the label positions throughout. This fills the position edits
    // from where the label was drawn, not from what was typed last, and sets each range before the
    // text that has to lie in it.
    const qel::lob::BlankHistLabelPos& L = BlankHistWindow().BlankHistLabels[1];
    const QScopedValueRollback<int> quiet(FTag, 0);
    if (LabelsShown()) {
        IDXPosEdit->SetMinValue(L.BlankHistLabelXMin);
        IDXPosEdit->SetMaxValue(L.BlankHistLabelXMax);
        IDXPosEdit->setText(FitNumberToWidth(11, L.BlankHistDrawnX));
        IDYPosEdit->SetMinValue(0);
        IDYPosEdit->SetMaxValue(L.BlankHistLabelYMax);
        IDYPosEdit->setText(FitNumberToWidth(7, L.BlankHistDrawnY));
        qel::ShowFieldStarts({ IDXPosEdit, IDYPosEdit });
        // A range without extent leaves nothing to choose. With an X minimum and maximum of 12
        // each, the X edit is disabled while Y can stay usable, and a Y maximum of 0 disables Y.
        const bool x = L.BlankHistLabelXMin != L.BlankHistLabelXMax, y = L.BlankHistLabelYMax != 0;
        IDXPosLabel->setEnabled(x);
        IDXPosEdit->setEnabled(x);
        IDYPosLabel->setEnabled(y);
        IDYPosEdit->setEnabled(y);
        IDPosGroupBox->setEnabled(true);
    } else {
        for (TQELRealSpinEdit* e : { IDXPosEdit, IDYPosEdit }) {
            e->SetMinValue(0);
            e->setText(QStringLiteral("0"));
        }
        for (QWidget* w : { static_cast<QWidget*>(IDXPosLabel), static_cast<QWidget*>(IDXPosEdit),
                 static_cast<QWidget*>(IDYPosLabel), static_cast<QWidget*>(IDYPosEdit),
                 static_cast<QWidget*>(IDPosGroupBox) })
            w->setEnabled(false);
    }
}

// Fills every control from the shared state. FTag is set to 0 and left there on purpose, so no
// handler treats the filling as input until FocusStart sets it to 1.
void TQELBlankHistGraph::Load()
{
    FTag = 0;
    qel::lob::BlankHistWindowState& S = BlankHistWindow();
    qel::lob::BlankHistLabelPos& L = S.BlankHistLabels[1];
    if (LabelsShown()) {
        // The edited position starts out equal to the drawn one, so an untouched label does not
        // begin with a leftover position.
        L.BlankHistEditX = L.BlankHistDrawnX;
        L.BlankHistEditY = L.BlankHistDrawnY;
    }
    // The interval widths are worked out only when the state holds none yet; otherwise the list
    // already stored there is shown.
    if (S.BlankHistAvailWidths.isEmpty())
        S.BlankHistAvailWidths = qel::GetAvailFrequencies(qel::lob::CurrentXAxis(S));
    ValueComboBox->clear();
    ValueComboBox->addItems(S.BlankHistAvailWidths);
    // A stored index past the end falls back to the last entry: 20 in a list of 12 selects 11. The
    // inner max keeps the upper bound at 0 for an empty list, since std::clamp needs a low bound
    // that is not above the high one.
    ValueComboBox->setCurrentIndex(std::clamp(S.HistBinIndex, 0, std::max(0, ValueComboBox->count() - 1)));
    NumSpinEdit->SetValue(S.HistBinCount);
    (S.HistBinMode == 1 ? ValueRadioButton : NumRadioButton)->setChecked(true);
    // setChecked does not emit clicked, so the handler is called by hand to enable the matching
    // control. With FTag at 0 it neither moves the focus nor runs the Apply rule.
    ValueRadioButtonClick();
    TitleEdit->setText(S.BlankHistTitle);
    (S.BlankHistManualX ? XManualRadioButton : XAutoRadioButton)->setChecked(true);
    UpdateXAxisControls();
    // The limits have to be in place before UpdateYControls, which builds the manual tick list
    // from them.
    YLimits = qel::BlankYmaxLimits(S.BlankHistAutoYAxis);
    SetYmaxLimits();
    (S.BlankHistManualY ? YManualRadioButton : YAutoRadioButton)->setChecked(true);
    UpdateYControls();
    LoadLabelPosition();
    XTickCheckBox->setChecked(S.BlankHistXMinorOn);
    YTickCheckBox->setChecked(S.BlankHistYMinorOn);
    YTickCheckBox->setEnabled(S.HistYMinor >= 1);
    ApplyButton->setEnabled(false);
}

// Sizes the dialog to its content and turns the scroll bar on only when that does not fit. With a
// content height of 600 the dialog wants 704; if 700 is allowed it becomes 700 high, scrolls, and
// widens by the bar so the content keeps its width.
void TQELBlankHistGraph::FitToScreen(int MaxHeight)
{
    QWidget* content = GraphScrollBox->widget();
    const int contentH = content->sizeHint().height();
    const int wanted = contentH + 80 + 24;
    const bool scroll = wanted > MaxHeight;
    GraphScrollBox->setVerticalScrollBarPolicy(scroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int w = content->sizeHint().width() + 24
        + (scroll ? GraphScrollBox->verticalScrollBar()->sizeHint().width() : 0);
    resize(std::max(w, 400), std::min(wanted, MaxHeight));
}

// Allows seven eighths of the available height, so 800 pixels give a limit of 700. The size must
// be fitted first because both the horizontal offset and the vertical centring use the resulting
// frame.
void TQELBlankHistGraph::PlaceDialog()
{
    const QRect r = qel::AvailableRectOf(this);
    FitToScreen(r.height() * 7 / 8);
    int left = frameGeometry().width();
    FHost.FormLeft(left);
    qel::MoveWithinScreen(this, QPoint(r.x() + left, r.y() + (r.height() - frameGeometry().height()) / 2));
}

// Moves the focus to the part of the dialog the code names and ends the setup. Unlisted codes go
// to the X range. A target that is disabled is passed over and leaves the focus where it was.
void TQELBlankHistGraph::FocusStart(int code)
{
    QWidget* target = nullptr;
    QWidget* anchor = nullptr;
    switch (code) {
    case 1:
        target = ValueRadioButton->isChecked() ? static_cast<QWidget*>(ValueComboBox) : NumSpinEdit;
        break;
    case 2:
        target = YManualRadioButton->isChecked() ? static_cast<QWidget*>(YmaxEdit) : YAutoRadioButton;
        anchor = YAxisGroupBox;
        break;
    case 3:
        // X can be disabled on its own when the label has no horizontal room, so Y is the
        // fallback.
        target = IDXPosEdit->isEnabled() ? static_cast<QWidget*>(IDXPosEdit) : IDYPosEdit;
        anchor = IDPosGroupBox;
        break;
    case 4:
        target = TitleEdit;
        anchor = TitleEdit;
        break;
    case 5:
        target = XTickCheckBox;
        break;
    default:
        target = XManualRadioButton->isChecked() ? static_cast<QWidget*>(XmaxEdit) : XAutoRadioButton;
        break;
    }
    if (target->isEnabled())
        target->setFocus();
    // The scroll is stored to be worked out later, when the function runs, because the layout
    // decides where the groups stand. Code 5 goes to the bottom, an anchored part ends up 10
    // pixels below the top edge, and the rest start at the top.
    FPendingScroll = [this, anchor, code] {
        QScrollBar* b = GraphScrollBox->verticalScrollBar();
        b->setValue(code == 5 ? b->maximum() : anchor ? anchor->y() - 10 : 0);
    };
    // From here on the handlers answer. Apply is disabled last, so the dialog opens with nothing
    // to apply.
    FTag = 1;
    ApplyButton->setEnabled(false);
}

// --- X range ---

void TQELBlankHistGraph::UpdateXAxisControls()
{
    // Refills the X range for the chosen radio button. Auto shows the computed range with its
    // single tick entry, all disabled; Manual shows the stored manual axis and builds a list of
    // intervals to choose from.
    const qel::lob::BlankHistWindowState& S = BlankHistWindow();
    for (QWidget* w : { static_cast<QWidget*>(XminLabel), static_cast<QWidget*>(XminEdit),
             static_cast<QWidget*>(XmaxLabel), static_cast<QWidget*>(XmaxEdit) })
        w->setEnabled(false);
    const int saved = FTag;
    FTag = 0;
    // The dialog answers its controls again on every way out, a failure included.
    const auto answerAgain = qScopeGuard([this, saved] { FTag = saved; });
    XTickComboBox->clear();
    if (XAutoRadioButton->isChecked()) {
        BlankGraphXTicksValid = true;
        XLimits = qel::BlankAutoXLimits(S.BlankHistAutoXMin, S.BlankHistAutoXMax);
        XminEdit->setText(FloatToStr(S.BlankHistAutoXMin));
        XmaxEdit->setText(FloatToStr(S.BlankHistAutoXMax));
        XTickComboBox->addItem(qel::BlankXAxisItem(S.BlankHistAutoXAxis));
        XTickComboBox->setCurrentIndex(0);
        XTickLabel->setEnabled(false);
        XTickComboBox->setEnabled(false);
        // The tag has to be back before the test below, which would otherwise see 0 and leave the
        // buttons as they were. The scope guard then stores the same value again, which does no
        // harm.
        FTag = saved;
        if (FTag > 0) {
            OKButton->setEnabled(BlankGraphYTicksValid);
            ApplyButton->setEnabled(OKButton->isEnabled() && GraphChanged());
        }
        return;
    }
    XLimits = qel::BlankManualXLimits(S.BlankHistAutoXMin, S.BlankHistAutoXMax, S.BlankHistZeroCount);
    // The state keeps an axis rather than its two ends, so the maximum is start plus span: a start
    // of 2 with a span of 6 shows 2 and 8.
    const double start = qel::BlankXAxisStart(S.BlankHistManualXAxis);
    XminEdit->setText(FloatToStr(start));
    XmaxEdit->setText(FloatToStr(start + qel::BlankXAxisSpan(S.BlankHistManualXAxis)));
    // The change handler was quiet while these texts were written, so the values it compares
    // against must be recorded here.
    BlankGraphLastXmin = Number(XminEdit->text());
    BlankGraphLastXmax = Number(XmaxEdit->text());
    for (QWidget* w : { static_cast<QWidget*>(XminLabel), static_cast<QWidget*>(XminEdit),
             static_cast<QWidget*>(XmaxLabel), static_cast<QWidget*>(XmaxEdit) })
        w->setEnabled(true);
    const bool valid = ValidXTickIntervals();
    // A single entry is taken as it is. With several, the stored axis is looked up by its text,
    // and if it is not listed findText returns -1 and nothing is selected.
    if (valid)
        XTickComboBox->setCurrentIndex(XTickComboBox->count() == 1
                ? 0
                : XTickComboBox->findText(qel::BlankXAxisItem(S.BlankHistManualXAxis)));
    FTag = saved;
    UpdateXTicks(valid);
}

// Rebuilds the tick list from the texts now in the edits and records whether the range allows any
// interval. Nothing is selected afterwards; the caller picks an entry, quietly if it must not set
// off the Apply rule.
bool TQELBlankHistGraph::ValidXTickIntervals()
{
    const QScopedValueRollback<int> quiet(FTag, 0);
    XTickComboBox->clear();
    const QStringList items = qel::ValidXTickIntervals(XminEdit->text(), XmaxEdit->text(), XLimits);
    XTickComboBox->addItems(items);
    XTickComboBox->setCurrentIndex(-1);
    BlankGraphXTicksValid = !items.isEmpty();
    return BlankGraphXTicksValid;
}

// Brings the tick list and the buttons in line with the X range. A range without intervals
// disables OK and Apply at once, even while the dialog is being filled; enabling them again also
// needs a valid Y range and a tag above 0.
void TQELBlankHistGraph::UpdateXTicks(bool Valid)
{
    if (!Valid) {
        BlankGraphXTicksValid = false;
        for (QWidget* w : { static_cast<QWidget*>(XTickLabel), static_cast<QWidget*>(XTickComboBox),
                 static_cast<QWidget*>(OKButton), static_cast<QWidget*>(ApplyButton) })
            w->setEnabled(false);
        return;
    }
    XTickComboBox->setMaxVisibleItems(std::max(1, XTickComboBox->count()));
    // One entry is no choice, so the list is enabled from two entries upwards.
    const bool several = XTickComboBox->count() >= 2;
    XTickLabel->setEnabled(several);
    XTickComboBox->setEnabled(several);
    if (FTag > 0) {
        OKButton->setEnabled(BlankGraphXTicksValid && BlankGraphYTicksValid);
        ApplyButton->setEnabled(OKButton->isEnabled() && GraphChanged());
    }
}

void TQELBlankHistGraph::XAutoRadioButtonClick()
{
    if (FTag != 0)
        UpdateXAxisControls();
}

// Answers typing in either X edit, with the matching last value and open flag picked by reference.
// Nothing happens in Auto, where code writes the texts.
void TQELBlankHistGraph::XEditChange(bool Maximum)
{
    if (FTag == 0 || !XManualRadioButton->isChecked())
        return;
    TQELRealSpinEdit* e = Maximum ? XmaxEdit : XminEdit;
    double& last = Maximum ? BlankGraphLastXmax : BlankGraphLastXmin;
    bool& open = Maximum ? BlankGraphXmaxOpen : BlankGraphXminOpen;
    if (qel::BlankIncompleteNumber(e->text())) {
        UpdateXTicks(false);
        // The value lies outside the range of the edits, so the next complete number counts as
        // new. If 50 is cleared and typed again, the equality test below would otherwise return
        // early and leave OK disabled.
        last = Maximum ? 1e9 : -1e9;
    } else {
        const double v = Number(e->text());
        // The comparison is made at the eight characters the edit can show. Retyping 5 as 5.0 is
        // therefore no change, and the chosen tick interval survives.
        if (!std::isnan(v) && FitNumberToWidth(8, last) == FitNumberToWidth(8, v)) {
            if (e->hasFocus())
                open = false;
            return;
        }
        const bool valid = ValidXTickIntervals();
        if (valid) {
            // Selecting the entry would otherwise run the Apply rule before UpdateXTicks has
            // brought the OK button up to date.
            const QScopedValueRollback<int> quiet(FTag, 0);
            XTickComboBox->setCurrentIndex(0);
        }
        UpdateXTicks(valid);
        last = std::isnan(v) ? e->MinValue() : v;
    }
    if (e->hasFocus())
        open = qel::BlankIncompleteNumber(e->text());
}

// Puts a usable limit into an X edit that is being left. The open flag tells the helper whether
// the typing was left incomplete, so it has to be read before it is cleared.
void TQELBlankHistGraph::XEditExit(bool Maximum)
{
    const qel::lob::BlankHistWindowState& S = BlankHistWindow();
    TQELRealSpinEdit* e = Maximum ? XmaxEdit : XminEdit;
    bool& open = Maximum ? BlankGraphXmaxOpen : BlankGraphXminOpen;
    if (!e->isEnabled())
        return;
    const double v = Maximum ? qel::BlankXmaxLeft(e->text(), open, XLimits, S.BlankHistAutoXMax)
                             : qel::BlankXminLeft(e->text(), open, XLimits, S.BlankHistAutoXMin);
    open = false;
    // Text is written only when its value differs, and unreadable text counts as different. The
    // write goes through XEditChange in manual mode, which rebuilds the tick list for the
    // corrected range.
    if (Number(e->text()) != v)
        e->setText(FloatToStr(v));
    if (!ApplyButton->hasFocus())
        ApplyRule();
}

// Turns the selected tick entry and the minimum into an axis. The axis in force for the chosen
// radio button goes along because the tick list can be without a selection.
qel::BlankXAxis TQELBlankHistGraph::ExtractXValues() const
{
    const qel::lob::BlankHistWindowState& S = BlankHistWindow();
    const qel::BlankXAxis inForce
        = XAutoRadioButton->isChecked() ? S.BlankHistAutoXAxis : S.BlankHistManualXAxis;
    return qel::ExtractXValues(SelectedItem(XTickComboBox), XminEdit->text(), inForce);
}

// --- bins ---

void TQELBlankHistGraph::ValueRadioButtonClick()
{
    // Enables the control of the chosen mode and disables the other. Load and UpdateSettings also
    // call it with FTag at 0, when only the enabling must happen and the focus has to stay where
    // it is.
    const bool byValue = ValueRadioButton->isChecked();
    ValueComboBox->setEnabled(byValue);
    NumSpinEdit->setEnabled(!byValue);
    if (FTag != 0) {
        (byValue ? static_cast<QWidget*>(ValueComboBox) : NumSpinEdit)->setFocus();
        ApplyRule();
    }
}

void TQELBlankHistGraph::NumSpinEditExit()
{
    // An emptied or unreadable number reads as the minimum.
    const QString v = QString::number(NumSpinEdit->ClampValue(NumSpinEdit->GetValue()));
    // The texts are compared, not the numbers, so 024 is also rewritten as 24. With limits of 10
    // and 100, an entry of 5 becomes 10 and 250 becomes 100.
    if (v != NumSpinEdit->text())
        NumSpinEdit->setText(v);
}

// --- count axis ---

void TQELBlankHistGraph::UpdateYControls()
{
    // Refills the count axis for the chosen radio button. The two parts of an axis multiply to its
    // maximum, so 5 and 4 show 20.
    qel::lob::BlankHistWindowState& S = BlankHistWindow();
    const int saved = FTag;
    FTag = 0;
    const auto answerAgain = qScopeGuard([this, saved] { FTag = saved; });
    YTickComboBox->clear();
    if (YAutoRadioButton->isChecked()) {
        BlankGraphYTicksValid = true;
        for (QWidget* w : { static_cast<QWidget*>(YmaxLabel), static_cast<QWidget*>(YTickLabel),
                 static_cast<QWidget*>(YmaxEdit), static_cast<QWidget*>(YTickComboBox) })
            w->setEnabled(false);
        YmaxEdit->SetValue(S.BlankHistAutoYAxis[0] * S.BlankHistAutoYAxis[1]);
        YTickComboBox->addItem(qel::BlankCountAxisItem(S.BlankHistAutoYAxis));
        YTickComboBox->setCurrentIndex(0);
        // A first part of 0 marks a manual axis not yet set. It takes over the automatic one, so a
        // later switch to Manual starts from the axis on show.
        if (S.BlankHistManualYAxis[0] == 0)
            S.BlankHistManualYAxis = S.BlankHistAutoYAxis;
    } else {
        YmaxLabel->setEnabled(true);
        YmaxEdit->setEnabled(true);
        YmaxEdit->SetValue(S.BlankHistManualYAxis[0] * S.BlankHistManualYAxis[1]);
        if (ValidYTickIntervals()) {
            YTickComboBox->setMaxVisibleItems(YTickComboBox->count());
            const bool several = YTickComboBox->count() >= 2;
            YTickLabel->setEnabled(several);
            YTickComboBox->setEnabled(several);
            YTickComboBox->setCurrentIndex(
                several ? YTickComboBox->findText(qel::BlankCountAxisItem(S.BlankHistManualYAxis)) : 0);
        } else {
            YTickLabel->setEnabled(false);
            YTickComboBox->setEnabled(false);
        }
    }
    FTag = saved;
    if (FTag > 0) {
        OKButton->setEnabled(BlankGraphXTicksValid && BlankGraphYTicksValid);
        ApplyButton->setEnabled(OKButton->isEnabled() && GraphChanged());
    }
}

// The upper limit can come out below the lower one. It is then raised to it, so limits of 6 and 4
// give an edit fixed at 6.
void TQELBlankHistGraph::SetYmaxLimits()
{
    YmaxEdit->SetMinValue(YLimits.Low);
    YmaxEdit->SetMaxValue(std::max(YLimits.Low, YLimits.High));
}

// Works like its X counterpart: it rebuilds the list from the typed maximum, leaves it unselected
// and records whether any interval fits.
bool TQELBlankHistGraph::ValidYTickIntervals()
{
    const QScopedValueRollback<int> quiet(FTag, 0);
    YTickComboBox->clear();
    const QStringList items = qel::ValidYTickIntervals(YmaxEdit->text(), YLimits);
    YTickComboBox->addItems(items);
    YTickComboBox->setCurrentIndex(-1);
    BlankGraphYTicksValid = !items.isEmpty();
    return BlankGraphYTicksValid;
}

void TQELBlankHistGraph::YAutoRadioButtonClick()
{
    if (FTag != 0)
        UpdateYControls();
}

// Rebuilds the intervals for each new maximum typed in manual mode. The first entry is selected,
// since the earlier choice belonged to another maximum.
void TQELBlankHistGraph::YmaxEditChange()
{
    if (FTag == 0 || !YManualRadioButton->isChecked())
        return;
    if (ValidYTickIntervals()) {
        const int saved = FTag;
        // Kept quiet so that the selection does not run the Apply rule while OK still shows the
        // state of the previous text.
        FTag = 0;
        const auto answerAgain = qScopeGuard([this, saved] { FTag = saved; });
        YTickComboBox->setMaxVisibleItems(YTickComboBox->count());
        YTickComboBox->setCurrentIndex(0);
        FTag = saved;
        const bool several = YTickComboBox->count() >= 2;
        YTickLabel->setEnabled(several);
        YTickComboBox->setEnabled(several);
        // Only the X side needs testing, because ValidYTickIntervals has just succeeded for Y.
        OKButton->setEnabled(BlankGraphXTicksValid);
        ApplyButton->setEnabled(OKButton->isEnabled() && GraphChanged());
    } else {
        for (QWidget* w : { static_cast<QWidget*>(YTickLabel), static_cast<QWidget*>(YTickComboBox),
                 static_cast<QWidget*>(OKButton), static_cast<QWidget*>(ApplyButton) })
            w->setEnabled(false);
    }
}

// Brings the maximum into its limits as a whole number when the edit is left. A corrected value is
// written through SetValue, so YmaxEditChange rebuilds the tick list for it. In Auto the edit is
// disabled and nothing is done.
void TQELBlankHistGraph::YmaxEditExit()
{
    if (!YmaxEdit->isEnabled())
        return;
    const double v = qel::HistClampedEditValue(YmaxEdit->text(), YmaxEdit->MinValue(), YmaxEdit->MaxValue());
    if (QString::number(int(v)) != YmaxEdit->text())
        YmaxEdit->SetValue(int(v));
    if (!ApplyButton->hasFocus())
        ApplyRule();
}

qel::BlankCountAxis TQELBlankHistGraph::ExtractYValues() const
{
    return qel::ExtractYValues(SelectedItem(YTickComboBox), qel::lob::CurrentYAxis(BlankHistWindow()));
}

// --- label position, title ---

void TQELBlankHistGraph::PositionEnter()
{
    // The tag test keeps focus changes during filling from outlining the label.
    if (FTag != 0)
        HighLightHist();
}

// Settles a position edit that is being left: the value is brought into its range and stored as
// the edited position, while the drawn position stays until the next redraw.
void TQELBlankHistGraph::PositionExit(bool XEdit)
{
    TQELRealSpinEdit* e = XEdit ? IDXPosEdit : IDYPosEdit;
    if (!e->isEnabled())
        return;
    // The open flag is used for X alone and cleared once read. X text left open takes the minimum
    // instead of being clamped.
    const bool open = XEdit && Flags.LabelTextOpen;
    Flags.LabelTextOpen = XEdit ? false : Flags.LabelTextOpen;
    const double v
        = open ? e->MinValue() : qel::HistClampedEditValue(e->text(), e->MinValue(), e->MaxValue());
    if (Number(e->text()) != v) {
        SetQuietly(this, e, FitNumberToWidth(XEdit ? 11 : 7, v));
        qel::ShowFieldStarts({ e });
    }
    qel::lob::BlankHistLabelPos& L = BlankHistWindow().BlankHistLabels[1];
    (XEdit ? L.BlankHistEditX : L.BlankHistEditY) = v;
    if (!ApplyButton->hasFocus())
        ApplyRule();
    // Moving between the X and Y edits keeps the outline, as both place the same label. Leaving
    // for any other control removes it.
    QWidget* twin = XEdit ? static_cast<QWidget*>(IDYPosEdit) : IDXPosEdit;
    if (QApplication::focusWidget() != twin)
        RemoveLabelOutline();
}

// Trims the title, and replaces an empty one by a default, so the histogram does not lose its
// title through a cleared edit.
void TQELBlankHistGraph::TitleEditExit()
{
    const qel::lob::BlankHistWindowState& S = BlankHistWindow();
    const QString t = TitleEdit->text().trimmed();
    if (t.isEmpty()) {
        // The stored defaults are used when there are more than two of them, otherwise the
        // built-in texts. An entry number outside the list gives an empty title, because value()
        // returns an empty string there.
        const QStringList defaults = S.BlankHistDefaultTitles.size() > 2
            ? S.BlankHistDefaultTitles
            : qel::lob::BlankHistDefaultTitleTexts();
        SetQuietly(this, TitleEdit, defaults.value(qel::lob::BlankHistTitleEntry(S)));
    } else if (t != TitleEdit->text()) {
        SetQuietly(this, TitleEdit, t);
    }
    if (!ApplyButton->hasFocus())
        ApplyRule();
}

// Lays a frame over the label in the host window. The mark set at the end makes further calls
// return at once, even if no label was found, until RemoveLabelOutline or a redraw clears it.
void TQELBlankHistGraph::HighLightHist()
{
    if (BlankGraphLabelMarked)
        return;
    RemoveLabelOutline();
    QWidget* host = FHost.HostWidget();
    auto* label = host ? host->findChild<QWidget*>(QStringLiteral("HEID1")) : nullptr;
    if (label && label->parentWidget()) {
        FOutline = new QFrame(label->parentWidget());
        // Lets mouse events pass through to the label underneath, which the frame covers
        // completely.
        FOutline->setAttribute(Qt::WA_TransparentForMouseEvents);
        const QColor c = qel::ToQColor(WorkingTemplate.GraphColor);
        FOutline->setStyleSheet(
            QStringLiteral("border: 1px solid %1; background: transparent").arg(c.name()));
        FOutline->setGeometry(label->geometry());
        FOutline->show();
        FOutline->raise();
    }
    BlankGraphLabelMarked = true;
}

// Clearing the mark together with the frame lets the next HighLightHist build a new one at the
// label's current place.
void TQELBlankHistGraph::RemoveLabelOutline()
{
    delete FOutline;
    BlankGraphLabelMarked = false;
}

// Drops a typed label position in favour of the drawn one. The outline is removed first and
// rebuilt only if a position edit still has the focus, since its geometry was copied when it was
// made.
void TQELBlankHistGraph::ResetGraph()
{
    RemoveLabelOutline();
    qel::lob::BlankHistLabelPos& L = BlankHistWindow().BlankHistLabels[1];
    if (LabelsShown()) {
        L.BlankHistEditX = L.BlankHistDrawnX;
        L.BlankHistEditY = L.BlankHistDrawnY;
    }
    LoadLabelPosition();
    if (IDXPosEdit->hasFocus() || IDYPosEdit->hasFocus())
        HighLightHist();
}

// --- change test, writing, Apply ---

qel::BlankGraphChoices TQELBlankHistGraph::Choices() const
{
    // Collects the controls in one value, so that the change test and the writing of settings work
    // from the same reading of the dialog.
    qel::BlankGraphChoices C;
    C.ManualX = XManualRadioButton->isChecked();
    C.X = ExtractXValues();
    C.ValueMode = ValueRadioButton->isChecked();
    C.ListedBins = qel::BinCountOfItem(ValueComboBox->currentText());
    C.ListedIndex = ValueComboBox->currentIndex();
    C.NumBins = NumSpinEdit->Value();
    C.ManualY = YManualRadioButton->isChecked();
    C.Y = ExtractYValues();
    // isEnabledTo looks at the edit and the parents below the dialog. Unlike isEnabled, it still
    // reports true while the dialog itself is disabled.
    C.XPosEnabled = IDXPosEdit->isEnabledTo(this);
    C.YPosEnabled = IDYPosEdit->isEnabledTo(this);
    C.XPosText = IDXPosEdit->text();
    C.YPosText = IDYPosEdit->text();
    C.Title = TitleEdit->text();
    C.XMinor = XTickCheckBox->isChecked();
    C.YMinor = YTickCheckBox->isChecked();
    return C;
}

// Compares the controls with the settings in force. The comparison stands before RedrawFailed, so
// it runs even after a failed drawing; Flags goes into it, and the Apply run reads XChanged and
// CatChanged from the same member. A failed drawing counts as a change, so Apply can be tried
// again.
bool TQELBlankHistGraph::GraphChanged()
{
    return qel::BlankGraphChanged(Choices(), qel::lob::GraphInForce(BlankHistWindow()), Flags)
        || RedrawFailed;
}

// Apply needs both an acceptable dialog, shown by OK being enabled, and a difference from the
// settings in force.
void TQELBlankHistGraph::ApplyRule()
{
    if (FTag != 0)
        ApplyButton->setEnabled(OKButton->isEnabled() && GraphChanged());
}

// Writes the choices to the shared state. ApplyButtonClick runs GraphChanged first, and that order
// must stay because Flags is used here.
void TQELBlankHistGraph::UpdateSettings()
{
    qel::lob::BlankHistWindowState& S = BlankHistWindow();
    const qel::BlankGraphChoices C = Choices();
    qel::lob::WriteGraphChoices(C, Flags, S);
    if (!Flags.XChanged)
        return;
    const QScopedValueRollback<int> quiet(FTag, 0);
    // After a change of the X range the interval list is refilled from the state and the mode set
    // to interval value. The choices were read before this, so the refilling cannot alter what was
    // written.
    ValueComboBox->clear();
    ValueComboBox->addItems(S.BlankHistAvailWidths);
    ValueComboBox->setCurrentIndex(S.HistBinIndex);
    NumSpinEdit->SetValue(S.HistBinCount);
    ValueRadioButton->setChecked(true);
    ValueRadioButtonClick();
}

// An edit that still has the focus has not been through its exit handler. Running it here makes
// Apply see the corrected value and not the half-typed text.
void TQELBlankHistGraph::ExitFocusedEdit()
{
    QWidget* f = QApplication::focusWidget();
    if (f == XmaxEdit)
        XEditExit(true);
    else if (f == XminEdit)
        XEditExit(false);
    else if (f == NumSpinEdit)
        NumSpinEditExit();
    else if (f == YmaxEdit)
        YmaxEditExit();
    else if (f == IDXPosEdit)
        PositionExit(true);
    else if (f == IDYPosEdit)
        PositionExit(false);
    else if (f == TitleEdit)
        TitleEditExit();
}

// Applies the choices without closing the dialog. The focused edit is settled first, since its
// correction can decide whether anything has changed at all.
void TQELBlankHistGraph::ApplyButtonClick()
{
    ExitFocusedEdit();
    if (GraphChanged()) {
        qel::lob::BlankHistWindowState& S = BlankHistWindow();
        // A failed drawing is reported over the dialog; the controls below follow the settings
        // stored all the same.
        RedrawFailed = !qel::GuardRedraw(this, [this] {
            const qel::HistBusyScope busy(this);
            UpdateSettings();
            FHost.DisplayHist();
            // The redraw can move the label, so the mark is cleared to have the outline rebuilt at
            // the new place and not skipped as already present.
            BlankGraphLabelMarked = false;
            if (IDXPosEdit->hasFocus() || IDYPosEdit->hasFocus())
                HighLightHist();
        });
        const QScopedValueRollback<int> quiet(FTag, 0);
        // Another X range or categorization changes the counts, so a manual maximum no longer
        // suits them. The count axis returns to Auto, and the manual axis is set to the new
        // automatic one as the next starting point.
        if (Flags.XChanged || Flags.CatChanged) {
            S.BlankHistManualY = false;
            YAutoRadioButton->setChecked(true);
            YLimits = qel::BlankYmaxLimits(S.BlankHistAutoYAxis);
            SetYmaxLimits();
            S.BlankHistManualYAxis = S.BlankHistAutoYAxis;
            UpdateYControls();
        }
        if (LabelsShown()) {
            // The edits take over the position at which the label was drawn, which need not be the
            // one typed.
            qel::lob::BlankHistLabelPos& L = S.BlankHistLabels[1];
            L.BlankHistEditX = L.BlankHistDrawnX;
            L.BlankHistEditY = L.BlankHistDrawnY;
            LoadLabelPosition();
        }
        YTickCheckBox->setEnabled(S.HistYMinor >= 1);
        YTickCheckBox->setChecked(S.BlankHistYMinorOn);
    }
    // The focus is moved before Apply is disabled, because a disabled button cannot keep it.
    if (ApplyButton->hasFocus())
        OKButton->setFocus();
    ApplyButton->setEnabled(RedrawFailed);
    // Places the cursor at the end without a selection, so further typing adds to the text instead
    // of replacing it.
    if (auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
        e->end(false);
}

// Accepting can happen with an edit still unfinished, so every exit handler is run by hand before
// closing. On any result the outline is removed, as it stands in the host window and would outlast
// the dialog.
void TQELBlankHistGraph::done(int r)
{
    if (r == QDialog::Accepted) {
        if (XmaxEdit->isEnabled())
            XEditExit(true);
        if (XminEdit->isEnabled())
            XEditExit(false);
        NumSpinEditExit();
        YmaxEditExit();
        PositionExit(true);
        PositionExit(false);
        TitleEditExit();
    }
    RemoveLabelOutline();
    TQELScrollingOptionDialog::done(r);
}

// Changes the decimal separator in the shown texts, so that 2.5 becomes 2,5. The handlers stay
// quiet because the values are the same, and a text read halfway through the change could be taken
// for a new or unreadable number.
void TQELBlankHistGraph::RewriteDecimal(QChar OldSep, QChar NewSep)
{
    const QScopedValueRollback<int> quiet(FTag, 0);
    for (QLineEdit* e : { static_cast<QLineEdit*>(XminEdit), static_cast<QLineEdit*>(XmaxEdit),
             static_cast<QLineEdit*>(IDXPosEdit), static_cast<QLineEdit*>(IDYPosEdit) }) {
        e->setText(qel::ReplaceFirstSeparator(e->text(), OldSep, NewSep));
        qel::ShowFieldStarts({ e });
    }
    for (QComboBox* c : { XTickComboBox, ValueComboBox }) {
        const int i = c->currentIndex();
        for (int k = 0; k < c->count(); ++k)
            c->setItemText(k, qel::ReplaceFirstSeparator(c->itemText(k), OldSep, NewSep));
        c->setCurrentIndex(i);
    }
}

namespace qel::lob {

// Returns a filled dialog that the caller owns. Load comes before FocusStart, since the latter
// picks its target by the radio buttons and enabled edits that Load has set and then switches the
// handlers on.
std::unique_ptr<BlankHistDialog> CreateTQELBlankHistGraph(BlankHistWindowHost& Host)
{
    auto d = std::make_unique<TQELBlankHistGraph>(Host);
    d->Load();
    d->FocusStart(BlankHistWindow().BlankHistGraphFocus);
    return d;
}

} // namespace qel::lob
