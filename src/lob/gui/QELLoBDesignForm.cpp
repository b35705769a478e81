/*
 * Runs the design dialog of the LoB plot: it fills its controls from the shared LoBPlotUnit(),
 * checks the user's edits against it and, on Apply, writes them back and has the owner window
 * redraw. FTag is the switch behind all of this: at 0 the handlers treat a change as the program's
 * own, above 0 as the user's. Edits pass through the change and exit handlers to Changed(), which
 * enables Apply when GraphChanged() finds a difference from the settings in force. The dialog also
 * draws temporarily on the owner's picture to mark the selected label's line, and ResetGraph()
 * takes that mark away again. LoadFromSettings() has to run before the controls mean anything.
 */
#include "lob/gui/QELLoBDesignForm.h"

#include "graphdialogs/gui/PlotPicture.h"
#include "graphdialogs/gui/StyleListBoxes.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "grid/gui/QELSpinEdit.h"
#include "lob/LoBDesign.h"
#include "lob/gui/LoBPainter.h"
#include "lob/gui/QELLoBOutputForm.h"
#include "numeric/NumberFormat.h"
#include "numeric/gui/FontsGui.h"
#include "numeric/gui/LabelMarkupDraw.h"
#include "numeric/gui/QELSymbolsForm.h"
#include "platform/FormatSettings.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/QELDataTypePreviewForm.h"
#include "platform/gui/ScreenPlacement.h"
#include "settings/ProcGlobals.h"

#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using qel::lob::LoBPlotUnit;
using qel::lob::TLoBPlotUnit;

namespace {

// True while a number is only half typed: nothing, a lone decimal separator, "-" or "-" plus the
// separator. Handlers test this before GetValue(), so that clearing a field to retype it is not
// taken for a value.
bool Incomplete(const QString& t)
{
    const QString s = t.trimmed();
    const QString sep(qel::DecimalSeparator());
    return s.isEmpty() || s == sep || s == QLatin1String("-") || s == QLatin1String("-") + sep;
}

// Text of a number as the edits show it, at most eight characters wide. Values are compared
// through this text and not as doubles, because an edit holds only the digits it can show; a
// stored value with more digits would otherwise differ from its own display for ever.
QString Fit(double v)
{
    return FitNumberToWidth(8, v).trimmed();
}

} // namespace

// The controls must exist before they are watched, and be laid out before FitToScreen() asks for
// their size hint. The scroller is a child of the dialog, which therefore deletes it.
TQELLoBDesign::TQELLoBDesign(TQELLoBOutput* owner)
    : TQELScrollingOptionDialog(owner, "QELLoBDesign", QStringLiteral("Design Options"))
    , FOwner(owner)
{
    BuildControls();
    WatchControls();
    new qel::DialogScroller(this, GraphScrollBox,
        { .Page = qel::ScrollKeyRule::PageStep::Client, .ConsumeEveryAlt = true, .OnlyWhenScrolling = true });
    LoBPlotUnit().LoBXAxisChanged = false;
    FitToScreen();
}

TQELLoBDesign::~TQELLoBDesign() = default;

void TQELLoBDesign::BuildControls()
{
    QVBoxLayout* column = nullptr;
    GraphScrollBox = MakeScrollBox("GraphScrollBox", column);
    // The cast relies on the dialog's layout being a QVBoxLayout by now; the button row is added
    // to it further down, outside the scroll box, so it stays in view while the options scroll.
    auto* outer = static_cast<QVBoxLayout*>(layout());

    TitleGroupBox = new QGroupBox(QStringLiteral(" Graph &Title (max: 60 characters) "));
    auto* tg = new QVBoxLayout(TitleGroupBox);
    TitleEdit = new QLineEdit;
    TitleEdit->setMaxLength(60);
    TitleCheckBox = new QCheckBox(QStringLiteral("Show Title"));
    tg->addWidget(TitleEdit);
    tg->addWidget(TitleCheckBox);
    column->addWidget(TitleGroupBox);

    XAxisGroupBox = new QGroupBox(QStringLiteral(" X-Axis &Range "));
    auto* xg = new QGridLayout(XAxisGroupBox);
    XAutoRadioButton = new QRadioButton(QStringLiteral("Auto"));
    XManualRadioButton = new QRadioButton(QStringLiteral("Manual"));
    XmaxLabel = new QLabel(QStringLiteral("Maximum:"));
    XminLabel = new QLabel(QStringLiteral("Minimum:"));
    XTickLabel = new QLabel(QStringLiteral("Ticks x Interval:"));
    XmaxEdit = new TQELRealSpinEdit;
    XminEdit = new TQELRealSpinEdit;
    for (TQELRealSpinEdit* e : { XmaxEdit, XminEdit }) {
        e->SetIncrement(1);
        e->SetMaxLength(8);
    }
    XTickComboBox = new QComboBox;
    xg->addWidget(XAutoRadioButton, 0, 0);
    xg->addWidget(XManualRadioButton, 0, 1);
    xg->addWidget(XmaxLabel, 1, 0);
    xg->addWidget(XmaxEdit, 1, 1);
    xg->addWidget(XminLabel, 2, 0);
    xg->addWidget(XminEdit, 2, 1);
    xg->addWidget(XTickLabel, 3, 0);
    xg->addWidget(XTickComboBox, 3, 1);
    column->addWidget(XAxisGroupBox);

    auto* hrow = new QHBoxLayout;
    auto* hl = new QLabel(QStringLiteral("Maxim&um Relative Frequency (%): "));
    HeightSpinEdit = new TQELSpinEdit;
    // The spin box works in whole percent while the plot unit keeps a fraction: 60 to 85 here is
    // 0.60 to 0.85 there. The text field takes no typing, so unlike the axis edits it needs no
    // exit handler to complete or clamp it.
    HeightSpinEdit->SetMinValue(60);
    HeightSpinEdit->SetMaxValue(85);
    HeightSpinEdit->SetMaxLength(2);
    HeightSpinEdit->SetEditorEnabled(false);
    hl->setBuddy(HeightSpinEdit);
    hrow->addWidget(hl);
    hrow->addWidget(HeightSpinEdit);
    column->addLayout(hrow);

    IDPosGroupBox = new QGroupBox(QStringLiteral(" Graph &Labels (max: 15 characters) "));
    auto* ig = new QGridLayout(IDPosGroupBox);
    LoBEdit = new QLineEdit;
    LoDEdit = new QLineEdit;
    LoBEdit->setMaxLength(15);
    LoDEdit->setMaxLength(15);
    LabelsCheckBox = new QCheckBox(QStringLiteral("Show Labels at"));
    LoBRadioButton = new QRadioButton(QStringLiteral("LoB"));
    LoDRadioButton = new QRadioButton(QStringLiteral("LoD"));
    // One radio button of the pair is on from the start, so SelectedLabel() has a real answer even
    // before any settings are loaded.
    LoBRadioButton->setChecked(true);
    IDXLabel = new QLabel(QStringLiteral("X:"));
    IDYLabel = new QLabel(QStringLiteral("Y:"));
    IDXPosEdit = new TQELRealSpinEdit;
    IDYPosEdit = new TQELRealSpinEdit;
    for (TQELRealSpinEdit* e : { IDXPosEdit, IDYPosEdit }) {
        e->SetIncrement(1);
        e->SetMaxLength(8);
    }
    ig->addWidget(new QLabel(QStringLiteral("LoB:")), 0, 0);
    ig->addWidget(LoBEdit, 0, 1);
    ig->addWidget(new QLabel(QStringLiteral("LoD:")), 1, 0);
    ig->addWidget(LoDEdit, 1, 1);
    ig->addWidget(LabelsCheckBox, 2, 0, 1, 2);
    auto* radios = new QHBoxLayout;
    radios->addWidget(LoBRadioButton);
    radios->addWidget(LoDRadioButton);
    ig->addLayout(radios, 3, 0, 1, 2);
    ig->addWidget(IDXLabel, 4, 0);
    ig->addWidget(IDXPosEdit, 4, 1);
    ig->addWidget(IDYLabel, 5, 0);
    ig->addWidget(IDYPosEdit, 5, 1);
    column->addWidget(IDPosGroupBox);

    auto* crow = new QHBoxLayout;
    CICheckBox = new QCheckBox(QStringLiteral("95% &Conf. Intervals"));
    StyleLabel = new QLabel(QStringLiteral("&Style:"));
    StyleComboBox = qel::MakeHatchListBox(nullptr);
    StyleComboBox->setObjectName(QStringLiteral("StyleComboBox"));
    StyleLabel->setBuddy(StyleComboBox);
    crow->addWidget(CICheckBox);
    crow->addWidget(StyleLabel);
    crow->addWidget(StyleComboBox);
    column->addLayout(crow);
    auto* trow = new QHBoxLayout;
    trow->addWidget(new QLabel(QStringLiteral("Minor Tick Marks:")));
    XTickCheckBox = new QCheckBox(QStringLiteral("&X-Axis"));
    YTickCheckBox = new QCheckBox(QStringLiteral("&Y-Axis"));
    trow->addWidget(XTickCheckBox);
    trow->addWidget(YTickCheckBox);
    column->addLayout(trow);

    XLabelGroupBox = new QGroupBox(QStringLiteral(" X-Axis La&bel (max: 40 characters) "));
    auto* lg = new QGridLayout(XLabelGroupBox);
    XLabelEdit = new QLineEdit;
    XLabelEdit->setMaxLength(40);
    XSymbolsButton = new QPushButton(QStringLiteral("Sy&mbols"));
    XPreviewButton = new QPushButton(QStringLiteral("Pre&view"));
    lg->addWidget(XLabelEdit, 0, 0, 1, 2);
    lg->addWidget(XSymbolsButton, 1, 0);
    lg->addWidget(XPreviewButton, 1, 1);
    column->addWidget(XLabelGroupBox);
    column->addStretch();

    AddApplyOKCancelHelp(outer, ApplyButton, OKButton, CancelButton, HelpButton);

    const std::pair<QWidget*, int> contexts[] = { { TitleEdit, 4662 }, { TitleCheckBox, 4664 },
        { XAutoRadioButton, 4666 }, { XManualRadioButton, 4668 }, { XmaxEdit, 4670 }, { XminEdit, 4672 },
        { XTickComboBox, 4674 }, { HeightSpinEdit, 4676 }, { LoBEdit, 4678 }, { LoDEdit, 4680 },
        { LabelsCheckBox, 4682 }, { LoBRadioButton, 4684 }, { LoDRadioButton, 4686 }, { IDXPosEdit, 4688 },
        { IDYPosEdit, 4690 }, { CICheckBox, 4692 }, { StyleComboBox, 4694 }, { XTickCheckBox, 4696 },
        { YTickCheckBox, 4698 }, { XLabelEdit, 4700 }, { XSymbolsButton, 4702 }, { XPreviewButton, 4704 },
        { ApplyButton, 4706 }, { OKButton, 3000 }, { CancelButton, 3002 }, { HelpButton, 3004 } };
    for (const auto& [w, n] : contexts)
        qel::SetHelpContext(w, n);
    qel::InstallContextHelp(this, 4660);

    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(4660, this); });
    // An empty title cannot be shown, so its check box is cleared and disabled. The clearing is
    // done with FTag at 0 to keep the box's own toggled handler quiet; the single Changed() at the
    // end then judges the finished state.
    connect(TitleEdit, &QLineEdit::textChanged, this, [this] {
        const bool on = !TitleEdit->text().trimmed().isEmpty();
        if (!on && TitleCheckBox->isChecked()) {
            const int saved = FTag;
            FTag = 0;
            TitleCheckBox->setChecked(false);
            FTag = saved;
        }
        TitleCheckBox->setEnabled(on);
        Changed();
    });
    connect(TitleEdit, &QLineEdit::editingFinished, this,
        [this] { TitleEdit->setText(TitleEdit->text().trimmed()); });
    for (QAbstractButton* b :
        std::initializer_list<QAbstractButton*> { TitleCheckBox, CICheckBox, XTickCheckBox, YTickCheckBox })
        connect(b, &QAbstractButton::toggled, this, [this] { Changed(); });
    // The style list follows the check box even when FTag is 0, so programmatic changes keep the
    // two consistent; only closing a pop-up is reserved for the user's clicks.
    connect(CICheckBox, &QCheckBox::toggled, this, [this](bool on) {
        if (FTag > 0)
            ClosePopup();
        StyleLabel->setEnabled(on);
        StyleComboBox->setEnabled(on);
    });
    // Switching the pair emits toggled twice, once for the button going off. Acting on the one
    // going on rebuilds the axis controls once, when the new state is settled.
    for (QRadioButton* r : { XAutoRadioButton, XManualRadioButton })
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (!on)
                return;
            UpdateXAxisControls();
            if (FTag > 0)
                ClosePopup();
            Changed();
        });
    // A spin step writes the text as typing does: both re-validate the intervals.
    connect(XmaxEdit, &QLineEdit::textChanged, this, [this] { XEditChange(true); });
    connect(XminEdit, &QLineEdit::textChanged, this, [this] { XEditChange(false); });
    connect(XmaxEdit, &QLineEdit::editingFinished, this, [this] { XEditExit(XmaxEdit); });
    connect(XminEdit, &QLineEdit::editingFinished, this, [this] { XEditExit(XminEdit); });
    connect(XTickComboBox, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    connect(HeightSpinEdit, &QLineEdit::textChanged, this, [this] { Changed(); });
    connect(LoBEdit, &QLineEdit::textChanged, this, [this] { Changed(); });
    connect(LoDEdit, &QLineEdit::textChanged, this, [this] { Changed(); });
    connect(LoBEdit, &QLineEdit::editingFinished, this, [this] { LabelEditExit(LoBEdit, true); });
    connect(LoDEdit, &QLineEdit::editingFinished, this, [this] { LabelEditExit(LoDEdit, false); });
    // The mark is erased before the position fields are enabled or disabled. When labels are
    // switched on, focus goes to the selected radio button; as no line is marked at that moment,
    // the focus event in eventFilter() draws the mark.
    connect(LabelsCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        if (FTag == 0)
            return;
        ClosePopup();
        ResetGraph();
        InitialiseIDControls(SelectedLabel());
        if (on)
            (LoBRadioButton->isChecked() ? LoBRadioButton : LoDRadioButton)->setFocus();
        Changed();
    });
    // The position fields show one label at a time, so a switch reloads them from the edit copies
    // in the plot unit. PositionEditExit() has stored the previous label's numbers there when its
    // field was left, which is why they survive the switch.
    for (QRadioButton* r : { LoBRadioButton, LoDRadioButton })
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (!on || FTag == 0)
                return;
            ClosePopup();
            {
                // The dialog answers its controls again on every way out, a failure included.
                const QScopedValueRollback<int> quiet(FTag, 0);
                InitialiseIDControls(SelectedLabel());
            }
            ResetGraph();
            HighLightLine();
        });
    for (TQELRealSpinEdit* e : { IDXPosEdit, IDYPosEdit })
        connect(e, &QLineEdit::textChanged, this, [this, e] { PositionEditChange(e); });
    connect(IDXPosEdit, &QLineEdit::editingFinished, this, [this] { PositionEditExit(IDXPosEdit, true); });
    connect(IDYPosEdit, &QLineEdit::editingFinished, this, [this] { PositionEditExit(IDYPosEdit, false); });
    connect(StyleComboBox, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    connect(XLabelEdit, &QLineEdit::textChanged, this, [this] { Changed(); });
    // The axis label is brought to valid markup on leaving the field, and an empty one falls back
    // to the data type of the owner's grid when there is a grid. The text is set only if it
    // differs, so an unchanged label raises no further change signal.
    connect(XLabelEdit, &QLineEdit::editingFinished, this, [this] {
        QString t = ValidateLabelMarkup(XLabelEdit->text().trimmed());
        if (t.trimmed().isEmpty() && FOwner->S.DataGrid)
            t = FOwner->S.DataGrid->DataType;
        if (t != XLabelEdit->text())
            XLabelEdit->setText(t);
    });
    connect(XPreviewButton, &QPushButton::clicked, this, [this] { XPreviewButtonClick(); });
    // Both pop-ups have to exist before they are registered with FPopups below, which is given
    // their pointers and the addresses of their Tag fields.
    Symbols = new TQELSymbols(this);
    Preview = new TQELDataTypePreview(this);
    connect(XSymbolsButton, &QPushButton::clicked, this, [this] { XSymbolsButtonClick(); });
    FPopups = new qel::DialogPopups(this, [this] { PlaceDialog(); });
    FPopups->Add(XSymbolsButton, Symbols, &Symbols->Tag, QStringLiteral("Sy&mbols"), true);
    FPopups->Add(XPreviewButton, Preview, &Preview->Tag, QStringLiteral("Pre&view"), true);
    FPopups->DismissOnReleaseOutside(
        { TitleCheckBox, XAutoRadioButton, XManualRadioButton, LabelsCheckBox, LoBRadioButton, LoDRadioButton,
            CICheckBox, XTickCheckBox, YTickCheckBox, XSymbolsButton, XPreviewButton, ApplyButton, OKButton,
            CancelButton, HelpButton },
        [this] { ClosePopup(); });
    FPopups->SettleByClickOn(
        { XAutoRadioButton, XManualRadioButton, XmaxEdit, XminEdit, XTickComboBox, HeightSpinEdit, LoBEdit,
            LoDEdit, LabelsCheckBox, LoBRadioButton, LoDRadioButton, IDXPosEdit, IDYPosEdit, CICheckBox,
            StyleComboBox, XTickCheckBox, YTickCheckBox, XLabelEdit, XSymbolsButton, XPreviewButton,
            ApplyButton, OKButton, CancelButton, HelpButton },
        true);
    // These four controls need the filter for their focus events, which put the line mark on the
    // plot and remove it.
    for (QWidget* w :
        std::initializer_list<QWidget*> { LoBRadioButton, LoDRadioButton, IDXPosEdit, IDYPosEdit })
        w->installEventFilter(this);
}

// Closes whichever pop-up is open, its Tag being 1, and gives its button the old caption back. One
// branch is enough because both button handlers call this before they open theirs. Closing the
// symbols card also puts the dialog back in place, since opening the card may have moved it down.
void TQELLoBDesign::ClosePopup()
{
    if (Symbols->Tag == 1) {
        Symbols->Dismiss();
        XSymbolsButton->setText(QStringLiteral("Sy&mbols"));
        PlaceDialog();
    } else if (Preview->Tag == 1) {
        Preview->hide();
        Preview->Tag = 0;
        XPreviewButton->setText(QStringLiteral("Pre&view"));
    }
}

// Puts the dialog at the right edge of its screen, centred vertically. On a 1920 x 1080 screen at
// the origin, a frame of 400 x 900 goes to x = 1520, y = 90.
void TQELLoBDesign::PlaceDialog()
{
    const QRect s = qel::ScreenRectOf(this);
    qel::MoveWithinScreen(this,
        QPoint(s.x() + s.width() - frameGeometry().width(),
            s.y() + (s.height() - frameGeometry().height()) / 2));
}

// Toggles the symbols card, which stands above the axis label field so that the text stays visible
// while symbols are picked. If there is too little room above the field, the dialog is moved down
// first.
void TQELLoBDesign::XSymbolsButtonClick()
{
    if (Symbols->Tag == 1) {
        ClosePopup();
        return;
    }
    ClosePopup();
    // The label group is the last one in the column, so scrolling to the end brings its field into
    // view. This must come before the field's position is measured below.
    QScrollBar* bar = GraphScrollBox->verticalScrollBar();
    bar->setValue(bar->maximum());
    const QRect s = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
    const int caption = geometry().top() - frameGeometry().top();
    const int edit = caption + XLabelEdit->mapTo(this, QPoint(0, 0)).y();
    // How far the dialog has to move below its centred place. On a screen 800 high, with a card of
    // 500 and the field 400 below the frame's top, b = 500 - 50 - 400 = 50. A frame of 700 then
    // starts at 50 + 50 = 100 instead of 50; with b below 1 it stays centred.
    const int b = Symbols->frameGeometry().height() - s.height() / 16 - edit;
    const int top = s.y() + (s.height() - frameGeometry().height()) / 2 + (b >= 1 ? b : 0);
    qel::MoveWithinScreen(this, QPoint(s.x() + s.width() - frameGeometry().width(), top));
    // The card may not leave the screen at the top.
    const int cardTop
        = std::max(s.y(), top + edit - XLabelEdit->height() / 4 - Symbols->frameGeometry().height());
    Symbols->move(s.x() + s.width() - Symbols->frameGeometry().width(), cardTop);
    Symbols->show();
    Symbols->Tag = 1;
    XSymbolsButton->setText(QStringLiteral("&Close"));
}

// Toggles the preview of the axis label, drawn from the text in the field whether or not it has
// been applied. The picture is made once on opening; later typing closes no gap by itself, so the
// preview has to be opened again to show it.
void TQELLoBDesign::XPreviewButtonClick()
{
    if (Preview->Tag == 1) {
        ClosePopup();
        return;
    }
    ClosePopup();
    QScrollBar* bar = GraphScrollBox->verticalScrollBar();
    bar->setValue(bar->maximum());
    const QImage picture = LabelPreviewPicture(XLabelEdit->text().trimmed());
    // The dialog is placed before the field's screen position is read below, because the preview
    // is put relative to where the field ends up.
    PlaceDialog();
    Preview->DTImage->setPixmap(QPixmap::fromImage(picture));
    Preview->DTImage->setFixedSize(picture.size());
    Preview->adjustSize();
    const QRect s = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
    const QPoint edit = XLabelEdit->mapTo(this, QPoint(0, 0)) + geometry().topLeft();
    // The inner max keeps the upper bound from falling under the lower one when the preview is
    // wider than the screen, as std::clamp requires ordered bounds. Such a preview then starts at
    // the screen's left edge.
    const int left = std::clamp(edit.x(), s.x(), std::max(s.x(), s.x() + s.width() - Preview->width()));
    Preview->move(left, edit.y() - XLabelEdit->height() / 4 - Preview->height());
    Preview->show();
    Preview->Tag = 1;
    XPreviewButton->setText(QStringLiteral("&Close"));
}

bool TQELLoBDesign::eventFilter(QObject* watched, QEvent* event)
{
    // A click into an edit or a combo box, or a press given up outside one, closes a pop-up.
    if (event->type() == QEvent::MouseButtonRelease && FTag > 0
        && (qobject_cast<QLineEdit*>(watched) || qobject_cast<QComboBox*>(watched)))
        ClosePopup();
    // The label controls mark their line on the plot: a failed drawing is reported after the
    // focus change, once until it draws again.
    const auto outline = [this](const std::function<void()>& draw) {
        qel::GuardRepeatedUpdate(this, windowTitle(), QStringLiteral("LoB label outline"), draw, {},
            qel::RepeatedReport::AfterEvent);
    };
    // A position field redraws the mark whenever it gets the focus. A radio button does so only if
    // no line is marked, because switching to the other label already redraws it from the toggled
    // handler.
    if (event->type() == QEvent::FocusIn && FTag > 0) {
        if (watched == IDXPosEdit || watched == IDYPosEdit)
            outline([this] { HighLightLine(); });
        else if ((watched == LoBRadioButton || watched == LoDRadioButton) && LoBPlotUnit().LoBHighlight == 0)
            outline([this] { HighLightLine(); });
    } else if (event->type() == QEvent::FocusOut && FTag > 0) {
        // Qt has already updated the focus widget when it sends FocusOut, so this is the control
        // being entered. The mark stays while focus moves among the label controls, their check
        // box and Apply, and goes when it leaves them.
        QWidget* next = QApplication::focusWidget();
        const bool inGroup = next == LoBRadioButton || next == LoDRadioButton || next == IDXPosEdit
            || next == IDYPosEdit || next == LabelsCheckBox || next == ApplyButton;
        if (!inGroup)
            outline([this] { ResetGraph(); });
    }
    return TQELScrollingOptionDialog::eventFilter(watched, event);
}

// 1 stands for LoB and 2 for LoD. The number is also the index into the label position and range
// arrays and the value of LoBHighlight, so the other label is 3 minus this one.
int TQELLoBDesign::SelectedLabel() const
{
    return LoBRadioButton->isChecked() ? 1 : 2;
}

// Copies the settings in force into the controls. FTag is set to 0 and left there, so the handlers
// stay quiet until it is raised after loading.
void TQELLoBDesign::LoadFromSettings()
{
    TLoBPlotUnit& U = LoBPlotUnit();
    FTag = 0;
    TitleEdit->setText(U.LoBTitle);
    TitleCheckBox->setEnabled(!U.LoBTitle.isEmpty());
    TitleCheckBox->setChecked(!U.LoBTitle.isEmpty() && U.LoBShowTitle);
    // Plots with and without a zero origin keep separate manual flags and separate axes, so
    // changing the origin brings back the choice made for that kind of plot.
    const bool manual = U.LoBZeroOrigin ? U.LoBXManualZero : U.LoBXManual;
    (manual ? XManualRadioButton : XAutoRadioButton)->setChecked(true);
    // Called directly because checking a radio button that is already on emits no signal, and the
    // axis fields would keep their previous contents.
    UpdateXAxisControls();
    // Fraction to whole percent: 0.75 gives 75.1, which rounds to 75.
    HeightSpinEdit->SetValue(int(std::lround(100 * U.LoBMaxRelFreq + 0.1)));
    LoBEdit->setText(U.LoBLabelText);
    LoDEdit->setText(U.LoDLabelText);
    LabelsCheckBox->setChecked(U.LoBShowLabels);
    InitialiseIDControls(1);
    // The style controls are enabled explicitly in both branches, as setChecked() emits nothing
    // when the state does not change. Without intervals in the results the box is cleared and
    // disabled too.
    if (U.R.LoBNumCI != 0) {
        CICheckBox->setChecked(U.LoBShowCI);
        StyleComboBox->setCurrentIndex(U.LoBCIStyle);
        StyleLabel->setEnabled(U.LoBShowCI);
        StyleComboBox->setEnabled(U.LoBShowCI);
    } else {
        CICheckBox->setChecked(false);
        CICheckBox->setEnabled(false);
        StyleComboBox->setCurrentIndex(0);
        StyleLabel->setEnabled(false);
        StyleComboBox->setEnabled(false);
    }
    XTickCheckBox->setChecked(U.LoBXMinorTicks);
    YTickCheckBox->setChecked(U.LoBYMinorTicks);
    XLabelGroupBox->setEnabled(true);
    XLabelEdit->setText(U.LoBXLabel);
}

// Brings the control for a page code into view and focuses it. Codes 1 and 2 belong to the title
// and set no group, so they do not scroll; an unknown code does nothing, and a disabled control
// gets no focus.
void TQELLoBDesign::ScrollToPage(int Page)
{
    QWidget* focus = nullptr;
    QWidget* group = nullptr;
    switch (Page) {
    case 1:
        focus = TitleEdit;
        break;
    case 2:
        focus = TitleCheckBox;
        break;
    case 3:
        group = XAxisGroupBox;
        focus = XManualRadioButton->isChecked() ? XManualRadioButton : XAutoRadioButton;
        break;
    case 4:
        group = focus = HeightSpinEdit;
        break;
    case 5:
        group = IDPosGroupBox;
        focus = LoBEdit;
        break;
    case 6:
        group = IDPosGroupBox;
        focus = LabelsCheckBox;
        break;
    case 7:
        group = IDPosGroupBox;
        focus = IDXPosEdit;
        break;
    case 8:
        group = focus = CICheckBox;
        break;
    case 9:
        group = focus = XTickCheckBox;
        break;
    case 10:
        group = XLabelGroupBox;
        focus = XLabelEdit;
        break;
    default:
        break;
    }
    if (group) {
        // Half the gap between the first two groups, left as a margin above the target. With the
        // title group at y = 9 and 80 high and the axis group at 95, it is (95 - 9 - 80) / 2 = 3,
        // so the view starts 3 pixels above the group.
        const int o = (XAxisGroupBox->y() - TitleGroupBox->y() - TitleGroupBox->height()) / 2;
        GraphScrollBox->verticalScrollBar()->setValue(
            group->mapTo(GraphScrollBox->widget(), QPoint(0, 0)).y() - o);
    }
    if (focus && focus->isEnabled())
        focus->setFocus();
    // Focus alone does not mark the line while FTag is 0, so the mark is drawn here as well.
    if (Page == 7)
        HighLightLine();
}

// The height is what the contents ask for plus 110, but at most seven eighths of the screen: 945
// on a screen 1080 high. Beyond that the scroll box takes over. Without a screen, 768 is assumed.
void TQELLoBDesign::FitToScreen()
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const int L = (s ? s->geometry().height() : 768) * 7 / 8;
    const int content = GraphScrollBox->widget()->sizeHint().height() + 110;
    resize(std::max(360, GraphScrollBox->widget()->sizeHint().width() + 40), std::min(L, content));
}

// Refits the dialog and reloads the position fields from the positions in force, so label
// positions edited but not applied are dropped. The guard restores FTag and clears the axis flag
// on every way out.
void TQELLoBDesign::FitAfterDisplayChange()
{
    GraphScrollBox->verticalScrollBar()->setValue(0);
    FitToScreen();
    TLoBPlotUnit& U = LoBPlotUnit();
    const int saved = FTag;
    FTag = 0;
    const auto answerAgain = qScopeGuard([this, saved] {
        FTag = saved;
        LoBPlotUnit().LoBXAxisChanged = false;
    });
    U.LoBLabelXEdit = U.LoBLabelX;
    U.LoBLabelYEdit = U.LoBLabelY;
    InitialiseIDControls(SelectedLabel());
}

// Rebuilds the axis fields and the tick list for the current Auto or Manual choice. FTag is 0
// meanwhile, because filling the edits would otherwise make XEditChange() recompute the ticks from
// a half-filled pair.
void TQELLoBDesign::UpdateXAxisControls()
{
    TLoBPlotUnit& U = LoBPlotUnit();
    for (QWidget* w : std::initializer_list<QWidget*> { XmaxEdit, XminEdit, XmaxLabel, XminLabel })
        w->setEnabled(false);
    const int saved = FTag;
    FTag = 0;
    // The dialog answers its controls again on every way out, a failure included.
    const auto answerAgain = qScopeGuard([this, saved] { FTag = saved; });
    XTickComboBox->clear();
    const TAxisParams& autoAxis = U.LoBZeroOrigin ? U.LoBAxisZeroAuto : U.LoBAxisAuto;
    const std::array<int, 8> a = qel::lob::AxisOf(autoAxis);
    // An axis is held as integers: a[0] and a[1] give the minimum, a[2] is the number of
    // intervals, a[3] and a[4] give their width. With -2, 0, 6, 5, -1 the minimum is -2, the width
    // 0.5 and the maximum -2 + 6 * 0.5 = 1.
    const double amin = a[0] * std::pow(10.0, a[1]);
    const double amax = amin + a[2] * (a[3] * std::pow(10.0, a[4]));
    const auto setMax = [&](double v) {
        XmaxEdit->SetMinValue(U.LoBXHighest);
        XmaxEdit->SetMaxValue(2 * amax);
        XmaxEdit->setText(Fit(v));
    };
    const auto setMin = [&](double v) {
        // With a zero origin the minimum is pinned to 0 by giving the field equal limits. The
        // limits are set before the text here and in the other branch, as ValidLoBIntervals()
        // later reads them together with the values.
        if (U.LoBZeroOrigin) {
            XminEdit->SetMinValue(0);
            XminEdit->SetMaxValue(0);
            XminEdit->setText(QStringLiteral("0"));
        } else {
            XminEdit->SetMinValue(2 * amin);
            XminEdit->SetMaxValue(U.LoBXLowest);
            XminEdit->setText(Fit(v));
        }
    };
    if (XAutoRadioButton->isChecked()) {
        (U.LoBZeroOrigin ? U.LoBXManualZero : U.LoBXManual) = false;
        setMin(amin);
        setMax(amax);
        XTickComboBox->addItem(qel::lob::AxisItemText(a));
        XTickComboBox->setCurrentIndex(0);
        XTickComboBox->setEnabled(false);
        XTickLabel->setEnabled(false);
    } else {
        const TAxisParams& manual = U.LoBZeroOrigin ? U.LoBAxisZeroManual : U.LoBAxisManual;
        const std::array<int, 8> m = qel::lob::AxisOf(manual);
        const double mmin = U.LoBZeroOrigin ? 0 : m[0] * std::pow(10.0, m[1]);
        (U.LoBZeroOrigin ? U.LoBXManualZero : U.LoBXManual) = true;
        setMin(mmin);
        if (!U.LoBZeroOrigin) {
            XminEdit->setEnabled(true);
            XminLabel->setEnabled(true);
        }
        setMax(mmin + m[2] * (m[3] * std::pow(10.0, m[4])));
        // Remembers what the fields now hold, so that XEditChange() can tell a new value from the
        // same one written again.
        DesignLastXmin = XminEdit->GetValue();
        DesignLastXmax = XmaxEdit->GetValue();
        XmaxEdit->setEnabled(true);
        XmaxLabel->setEnabled(true);
        UpdateXTicks(ValidLoBIntervals());
        // The list starts on its first entry; the stored manual axis is selected instead if it is
        // still among the valid choices.
        const int at = XTickComboBox->findText(qel::lob::AxisItemText(m));
        if (at >= 0)
            XTickComboBox->setCurrentIndex(at);
    }
    // FTag is restored here, ahead of the guard, because the next test needs its real value.
    FTag = saved;
    if (FTag > 0)
        OKButton->setEnabled(XTickComboBox->count() > 0);
}

// Refills TickValues with the tick choices that fit the two edits and their limits, and tells
// whether there are any. The list is cleared first, so an incomplete number leaves no choices from
// earlier values behind.
bool TQELLoBDesign::ValidLoBIntervals()
{
    TickValues.clear();
    if (Incomplete(XmaxEdit->text()) || Incomplete(XminEdit->text()))
        return false;
    TickValues = qel::lob::ValidLoBIntervals(XminEdit->GetValue(), XmaxEdit->GetValue(), XminEdit->MinValue(),
        XminEdit->MaxValue(), XmaxEdit->MinValue(), XmaxEdit->MaxValue());
    return !TickValues.isEmpty();
}

// Shows TickValues in the list and sets the buttons accordingly. The list is enabled only from two
// choices up, while OK needs just one.
void TQELLoBDesign::UpdateXTicks(bool Valid)
{
    const int saved = FTag;
    FTag = 0;
    XTickComboBox->clear();
    if (Valid) {
        XTickComboBox->addItems(TickValues);
        XTickComboBox->setCurrentIndex(0);
    }
    FTag = saved;
    const bool several = Valid && XTickComboBox->count() >= 2;
    XTickComboBox->setEnabled(several);
    XTickLabel->setEnabled(several);
    OKButton->setEnabled(Valid && XTickComboBox->count() >= 1);
    // Without a valid axis nothing may be applied, whatever else has changed. Otherwise Changed()
    // decides, and it must come after OK has been set because it reads that button's state.
    if (!Valid)
        ApplyButton->setEnabled(false);
    else
        Changed();
}

std::array<int, 8> TQELLoBDesign::DecodeAxisValues() const
{
    return qel::lob::DecodeAxisValues(XTickComboBox->currentText(), XminEdit->GetValue());
}

// Tells whether the axis differs from the drawn one and notes in LoBXAxisChanged whether the range
// itself does. If only the number of ticks differs, the result is true but the flag is false: a
// redraw is needed, though Apply need not reset the label positions on that account.
bool TQELLoBDesign::XAxisChanged()
{
    TLoBPlotUnit& U = LoBPlotUnit();
    U.LoBXAxisChanged = true;
    if (XTickComboBox->count() == 0)
        return false;
    const std::array<int, 8> a = DecodeAxisValues();
    if (qel::lob::AxisRangeDiffers(a, U.LoBDrawnXAxis))
        return true;
    U.LoBXAxisChanged = false;
    return qel::lob::AxisCountDiffers(a, U.LoBDrawnXAxis);
}

// Compares the controls with the settings in force, stopping at the first difference. The axis is
// tested first because XAxisChanged() also sets the flag that ApplyButtonClick() reads afterwards.
bool TQELLoBDesign::GraphChanged()
{
    // RedrawFailed has to count as a change: UpdateSettings() runs before the drawing, so after a
    // failed drawing the controls may already equal the settings although the plot does not show
    // them.
    const TLoBPlotUnit& U = LoBPlotUnit();
    if (XAxisChanged() || RedrawFailed)
        return true;
    if (TitleCheckBox->isChecked() != U.LoBShowTitle
        || (U.LoBShowTitle && TitleEdit->text().trimmed() != U.LoBTitle))
        return true;
    // The stored fraction times 100 can land slightly beside a whole number, so it is rounded
    // before it is compared.
    if (HeightSpinEdit->GetValue() != int(std::lround(U.LoBMaxRelFreq * 100)))
        return true;
    if (LabelsCheckBox->isChecked() != U.LoBShowLabels)
        return true;
    // Texts and positions matter only while labels are shown. An emptied text counts as unchanged
    // if the stored one is the default, because that default is what UpdateSettings() would store
    // for it.
    if (U.LoBShowLabels) {
        const auto textDiffers = [](const QString& edit, const QString& stored, const QString& def) {
            const QString t = edit.trimmed();
            return !(t.isEmpty() && stored == def) && t != stored;
        };
        if (textDiffers(LoBEdit->text(), U.LoBLabelText, U.LoBLabelDefault)
            || textDiffers(LoDEdit->text(), U.LoDLabelText, U.LoDLabelDefault))
            return true;
        if (Incomplete(IDXPosEdit->text()) || Incomplete(IDYPosEdit->text()))
            return true;
        // The selected label is read from the fields, the other one from the edit copies, so a
        // position changed before switching to the other label still counts.
        const int i = SelectedLabel(), j = 3 - i;
        if (Fit(U.LoBLabelX[i]) != Fit(IDXPosEdit->GetValue())
            || Fit(U.LoBLabelY[i]) != Fit(IDYPosEdit->GetValue()))
            return true;
        if (Fit(U.LoBLabelX[j]) != Fit(U.LoBLabelXEdit[j]) || Fit(U.LoBLabelY[j]) != Fit(U.LoBLabelYEdit[j]))
            return true;
    }
    if (CICheckBox->isChecked() != U.LoBShowCI
        || (U.LoBShowCI && StyleComboBox->currentIndex() != U.LoBCIStyle))
        return true;
    if (XTickCheckBox->isChecked() != U.LoBXMinorTicks || YTickCheckBox->isChecked() != U.LoBYMinorTicks)
        return true;
    // Both sides go through the same markup validation, so a mere difference in notation that it
    // evens out does not enable Apply.
    return ValidateLabelMarkup(U.LoBXLabel) != ValidateLabelMarkup(XLabelEdit->text());
}

// Settles the Apply button after a user's change. While FTag is 0 it does nothing, which lets the
// program fill many controls without a comparison for each.
void TQELLoBDesign::Changed()
{
    if (FTag == 0)
        return;
    ApplyButton->setEnabled(OKButton->isEnabled() && GraphChanged());
}

// Writes the controls into the plot unit without drawing anything. After this GraphChanged() can
// no longer see what was different, so callers must work out what they need from the old values
// first.
void TQELLoBDesign::UpdateSettings()
{
    TLoBPlotUnit& U = LoBPlotUnit();
    const bool manual = XManualRadioButton->isChecked();
    (U.LoBZeroOrigin ? U.LoBXManualZero : U.LoBXManual) = manual;
    if (manual && XTickComboBox->count() > 0) {
        const std::array<int, 8> a = DecodeAxisValues();
        TAxisParams& target = U.LoBZeroOrigin ? U.LoBAxisZeroManual : U.LoBAxisManual;
        // Values is filled from index 1, the decoded array from 0, hence the shift by one.
        for (int i = 0; i < 8; ++i)
            target.Values[i + 1] = a[std::size_t(i)];
    }
    U.LoBTitle = TitleEdit->text().trimmed();
    // Enabled within the dialog: the window disables its dialogs with itself once they close.
    if (TitleCheckBox->isEnabledTo(this))
        U.LoBShowTitle = TitleCheckBox->isChecked();
    U.LoBLabelText = LoBEdit->text().trimmed().isEmpty() ? U.LoBLabelDefault : LoBEdit->text().trimmed();
    U.LoDLabelText = LoDEdit->text().trimmed().isEmpty() ? U.LoDLabelDefault : LoDEdit->text().trimmed();
    U.LoBShowLabels = LabelsCheckBox->isChecked();
    // The fields hold just the selected label, so they are put into the edit copies first and both
    // labels' copies are then taken over together. With the labels switched off the positions in
    // force stay as they are.
    if (IDXPosEdit->isEnabledTo(this)) {
        const int i = SelectedLabel();
        U.LoBLabelXEdit[i] = IDXPosEdit->GetValue();
        U.LoBLabelYEdit[i] = IDYPosEdit->GetValue();
        U.LoBLabelX = U.LoBLabelXEdit;
        U.LoBLabelY = U.LoBLabelYEdit;
    }
    U.LoBMaxRelFreq = HeightSpinEdit->GetValue() / 100.0;
    U.LoBShowCI = CICheckBox->isChecked();
    U.LoBCIStyle = StyleComboBox->currentIndex();
    U.LoBXMinorTicks = XTickCheckBox->isChecked();
    U.LoBYMinorTicks = YTickCheckBox->isChecked();
    U.LoBXLabel = XLabelEdit->text().trimmed();
}

// Loads the fields for label Index, 1 or 2. With the labels off the controls are only disabled and
// keep their text.
void TQELLoBDesign::InitialiseIDControls(int Index)
{
    const TLoBPlotUnit& U = LoBPlotUnit();
    const bool on = LabelsCheckBox->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*> {
             LoBRadioButton, LoDRadioButton, IDXLabel, IDYLabel, IDXPosEdit, IDYPosEdit })
        w->setEnabled(on);
    if (!on)
        return;
    // Limits go in before the text, because setting the text runs PositionEditChange(), which
    // looks at them at once. An edit copy below -1e199 means no position has been entered, and the
    // position in force is shown instead.
    IDXPosEdit->SetMinValue(U.LoBLabelXMin[Index]);
    IDXPosEdit->SetMaxValue(U.LoBLabelXMax[Index]);
    IDXPosEdit->setText(Fit(U.LoBLabelXEdit[Index] < -1e199 ? U.LoBLabelX[Index] : U.LoBLabelXEdit[Index]));
    IDYPosEdit->SetMinValue(U.LoBLabelYMin[Index]);
    IDYPosEdit->SetMaxValue(U.LoBLabelYMax[Index]);
    IDYPosEdit->setText(Fit(U.LoBLabelYEdit[Index] < -1e199 ? U.LoBLabelY[Index] : U.LoBLabelYEdit[Index]));
    qel::ShowFieldStarts({ IDXPosEdit, IDYPosEdit });
}

// Marks the selected label on the owner's plot: its line is redrawn thicker in the picture itself
// and its label gets an outline. The previous mark is removed first, so two lines are not marked
// at once.
void TQELLoBDesign::HighLightLine()
{
    ResetGraph();
    TLoBPlotUnit& U = LoBPlotUnit();
    const int i = SelectedLabel();
    U.LoBHighlight = i;
    QImage& picture = FOwner->LoBImage->Picture;
    QPainter p(&picture);
    const QColor colour = qel::ToQColor(WorkingTemplate.GraphColor);
    // The mark is wider than the plain line by a fixed rule: a raw width of 2 gives 3 * 2 + 1 = 7.
    p.setPen(QPen(colour, 3 * U.G.LoBRawLineWidth + 1, Qt::SolidLine, Qt::FlatCap));
    qel::PlotLoBLoD(p, i == 1 ? U.R.LoBValue : U.R.LoDValue);
    p.end();
    FOwner->LoBImage->Outlines = { (i == 1 ? FOwner->LoBLabel : FOwner->LoDLabel)->geometry() };
    FOwner->LoBImage->OutlineColour = colour;
    FOwner->LoBImage->update();
}

// Undoes HighLightLine() by putting the stored, unmarked picture back. LoBHighlight at 0 means
// there is no mark, and then the picture is left untouched, which makes repeated calls harmless.
void TQELLoBDesign::ResetGraph()
{
    TLoBPlotUnit& U = LoBPlotUnit();
    if (U.LoBHighlight == 0)
        return;
    FOwner->LoBImage->Picture = FOwner->StoreImage;
    FOwner->LoBImage->Outlines.clear();
    FOwner->LoBImage->update();
    U.LoBHighlight = 0;
}

bool TQELLoBDesign::FocusedOnLabelControls() const
{
    const QWidget* f = focusWidget();
    return f == LoBRadioButton || f == LoDRadioButton || f == IDXPosEdit || f == IDYPosEdit;
}

// Recomputes the tick choices as a limit is typed or stepped. Each field has its own remembered
// value; if the number still prints the same, as when a separator is added to 10, the list and the
// user's tick choice in it are kept.
void TQELLoBDesign::XEditChange(bool Max)
{
    if (FTag == 0 || !XManualRadioButton->isChecked())
        return;
    ClosePopup();
    TQELRealSpinEdit* e = Max ? XmaxEdit : XminEdit;
    double& last = Max ? DesignLastXmax : DesignLastXmin;
    if (!Incomplete(e->text()) && Fit(last) == Fit(e->GetValue()))
        return;
    UpdateXTicks(ValidLoBIntervals());
    // An incomplete entry is remembered as -1e9, so the next complete number counts as new even if
    // it equals the one before.
    last = Incomplete(e->text()) ? -1e9 : e->GetValue();
}

// Equal limits mean the position is fixed, and other text is replaced by that value even while
// FTag is 0. Setting the text calls this method again, and that call goes past the test because
// the text now matches. Changed() runs only for the focused field, so loading the fields does not
// trigger it.
void TQELLoBDesign::PositionEditChange(TQELRealSpinEdit* Edit)
{
    if (Edit->MinValue() == Edit->MaxValue() && Edit->text().trimmed() != Fit(Edit->MinValue())) {
        Edit->setText(Fit(Edit->MinValue()));
        return;
    }
    if (FTag == 0)
        return;
    ClosePopup();
    if (Edit->hasFocus())
        Changed();
}

// Completes an axis limit when the field is left: an unfinished number becomes the field's
// minimum, one out of range is clamped. With limits 5 and 20, typing 35 leaves 20 and typing "-"
// leaves 5. The ticks are then recomputed for the corrected value.
void TQELLoBDesign::XEditExit(TQELRealSpinEdit* Edit)
{
    const double v = Incomplete(Edit->text()) ? Edit->MinValue() : Edit->ClampValue(Edit->GetValue());
    if (Fit(v) != Edit->text().trimmed()) {
        Edit->setText(Fit(v));
        if (XManualRadioButton->isChecked())
            UpdateXTicks(ValidLoBIntervals());
    }
    Changed();
}

// Completes a label position in the same way and stores it in the edit copy for the selected
// label. The positions in force are not touched until UpdateSettings().
void TQELLoBDesign::PositionEditExit(TQELRealSpinEdit* Edit, bool X)
{
    const double v = Incomplete(Edit->text()) ? Edit->MinValue() : Edit->ClampValue(Edit->GetValue());
    if (Fit(v) != Edit->text().trimmed()) {
        Edit->setText(Fit(v));
        qel::ShowFieldStarts({ Edit });
    }
    TLoBPlotUnit& U = LoBPlotUnit();
    (X ? U.LoBLabelXEdit : U.LoBLabelYEdit)[SelectedLabel()] = v;
    Changed();
}

// An emptied label text gets its default back. FTag is 0 while the text is set, so the comparison
// runs once, at the end.
void TQELLoBDesign::LabelEditExit(QLineEdit* Edit, bool LoB)
{
    const TLoBPlotUnit& U = LoBPlotUnit();
    const int saved = FTag;
    FTag = 0;
    const QString t = Edit->text().trimmed();
    Edit->setText(t.isEmpty() ? (LoB ? U.LoBLabelDefault : U.LoDLabelDefault) : t);
    FTag = saved;
    Changed();
}

// Applies the choices and redraws the plot behind the dialog, which stays open. A failed redraw is
// kept in RedrawFailed, and Apply then stays enabled for another try.
void TQELLoBDesign::ApplyButtonClick()
{
    ClosePopup();
    // Ends the edit in the focused field by hand, so that its exit handler trims, completes or
    // clamps the text before it is compared and stored.
    if (QWidget* f = focusWidget())
        if (auto* e = qobject_cast<QLineEdit*>(f))
            emit e->editingFinished();
    OKButton->setFocus();
    TLoBPlotUnit& U = LoBPlotUnit();
    RedrawFailed = !qel::GuardRedraw(this, [&] {
        if (GraphChanged()) {
            setEnabled(false);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // Has to be worked out before UpdateSettings(), which overwrites the old height. The
            // axis flag it uses was set by the GraphChanged() call just above.
            const bool reset
                = U.LoBXAxisChanged || HeightSpinEdit->GetValue() != int(std::lround(100 * U.LoBMaxRelFreq));
            if (reset)
                for (int i = 1; i <= 2; ++i)
                    U.LoBLabelXEdit[i] = U.LoBLabelYEdit[i] = qel::lob::AutoLabelPosition;
            UpdateSettings();
            FOwner->DisplayLoB();
            U.LoBHighlight = 0;
            if (reset) {
                // After a new range or height, the edit copies and fields are reloaded from the
                // positions in force after the drawing. FTag is 0 so that this does not count as
                // the user's edit.
                U.LoBLabelXEdit = U.LoBLabelX;
                U.LoBLabelYEdit = U.LoBLabelY;
                const int saved = FTag;
                FTag = 0;
                InitialiseIDControls(SelectedLabel());
                FTag = saved;
            }
            U.LoBXAxisChanged = false;
            setEnabled(true);
            QApplication::restoreOverrideCursor();
        }
    });
    if (FocusedOnLabelControls())
        HighLightLine();
    ApplyButton->setEnabled(RedrawFailed);
}

// Replaces the decimal separator in the shown numbers, "1,5" becoming "1.5", without counting as a
// change. Tick entries are converted too, because DecodeAxisValues() reads the axis back from
// their text. The label texts follow only if the template's DecSep is "S".
void TQELLoBDesign::UpdateDecimal(QChar Old, QChar New)
{
    const int saved = FTag;
    FTag = 0;
    for (QLineEdit* e : std::initializer_list<QLineEdit*> { XmaxEdit, XminEdit, IDXPosEdit, IDYPosEdit }) {
        QString t = e->text();
        const qsizetype p = t.indexOf(Old);
        if (p >= 0) {
            t[p] = New;
            e->setText(t);
            qel::ShowFieldStarts({ e });
        }
    }
    for (int i = 0; i < XTickComboBox->count(); ++i) {
        QString t = XTickComboBox->itemText(i);
        const qsizetype p = t.indexOf(Old);
        if (p >= 0)
            t[p] = New;
        XTickComboBox->setItemText(i, t);
    }
    // A label is free text and not a single number, so its conversion is left to
    // ConvertLabelSeparator().
    if (WorkingTemplate.DecSep == QLatin1String("S")) {
        LoBEdit->setText(qel::lob::ConvertLabelSeparator(LoBEdit->text(), Old, New));
        LoDEdit->setText(qel::lob::ConvertLabelSeparator(LoDEdit->text(), Old, New));
    }
    FTag = saved;
}

// Both accept() and reject() end here, so this is the one place to finish the open edit, take the
// mark off the plot and close the pop-ups. The edit is finished first because its handlers still
// use the controls and the plot unit.
void TQELLoBDesign::done(int r)
{
    if (QWidget* f = focusWidget())
        if (auto* e = qobject_cast<QLineEdit*>(f))
            emit e->editingFinished();
    ResetGraph();
    Symbols->Dismiss();
    Preview->hide();
    QDialog::done(r);
}
