/*
 * Lets the user set the inset's size, position and font sizes and move the base plot's labels and
 * table, then has the graph window redraw with them. Load fills the edits and the working copies
 * (NewLabelX, NewTableX and their Y partners) from the positions in use, with Tag at 0 so that the
 * handlers keep still; FocusStart must follow, as it sets Tag to 1. Leaving an edit cleans its
 * number and stores it in the copies. GraphChanged compares edits and copies with the drawn state
 * and so decides whether Apply is open. Apply runs the exit steps, writes the settings, redraws
 * and reads the resulting positions back.
 */
#include "graphdialogs/gui/QELGrInsetForm.h"

#include "graph/GraphPrimitives.h"
#include "graph/GraphState.h"
#include "graph/InsetLayout.h"
#include "graph/gui/GraphPainter.h"
#include "graph/gui/QELGraphForm.h"
#include "platform/gui/CommandGuard.h"
#include "graphdialogs/AxisRangeChoices.h"
#include "graphdialogs/GraphOptions.h"
#include "graphdialogs/gui/QELGrGraphForm.h"
#include "graphdialogs/gui/QELGrInsetDefineForm.h"
#include "graphdialogs/gui/OnlyValueEdits.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/NumberFormat.h"
#include "numeric/gui/FontsGui.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/ScreenPlacement.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QPointer>

#include <algorithm>
#include <tuple>
#include <utility>

// Set by the constructor, so the dialog built last is the one found here.
QPointer<TQELGrInset> QELGrInset;

namespace {

// One topic serves both the Help button and the context help.
constexpr int HelpTopic = 1940;

// k counts from 1 and the list from 0. QStringList::value gives an empty string outside the list,
// so a function beyond its end counts as having no entry.
bool HasEntry(const QStringList& list, int k)
{
    return !list.value(k - 1).isEmpty();
}

// Functions drawn in a plot whose character ID is not empty (the rows of its character table).
int CharTableRows(const qel::PerFunction<bool>& drawn)
{
    int rows = 0;
    for (int k = 1; k <= qel::MaxGraphFunctions; ++k)
        rows += drawn[k] && HasEntry(GraphCharIDs, k) ? 1 : 0;
    return rows;
}

// The clamp keeps loops from 1 to this count inside the arrays indexed by function number; at 0
// they do not run.
int ShownFunctions()
{
    return std::clamp(CurrentGraphFunctions.Shown, 0, qel::MaxGraphFunctions);
}

// The value starts at the low bound, so it lies in range from the beginning. With typed false the
// text is read-only.
TQELSpinEdit* IntSpin(QWidget* parent, const char* name, int low, int high, bool typed)
{
    auto* s = new TQELSpinEdit(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->SetMinValue(low);
    s->SetMaxValue(high);
    s->SetMaxLength(2);
    s->SetEditorEnabled(typed);
    s->setReadOnly(!typed);
    s->SetValue(low);
    s->setFixedWidth(56);
    return s;
}

// The range 0 to 0 only holds the place until Load or IDNoSpinEditChange sets the real limits. X
// edits take 8 characters and Y edits 16, the same widths to which GraphChanged and UpdateSettings
// round before they compare.
TQELRealSpinEdit* RealSpin(QWidget* parent, const char* name, int length)
{
    auto* s = new TQELRealSpinEdit(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->SetMaxLength(length);
    s->SetIncrement(1.0);
    s->SetMinValue(0);
    s->SetMaxValue(0);
    s->SetValue(0);
    s->setMinimumWidth(length == 8 ? 90 : 150);
    return s;
}

// An ampersand in the caption makes a shortcut that moves the focus to the buddy; without a buddy
// the label is plain text.
QLabel* Label(const QString& caption, QWidget* buddy, QWidget* parent)
{
    auto* l = new QLabel(caption, parent);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

// The limits go in before the value, so that the value meets its new range and not the one of the
// function shown before.
void SetRange(qel::RealEntryEdit* e, double low, double high, double value)
{
    e->SetMinValue(low);
    e->SetMaxValue(high);
    e->SetValue(value);
    qel::ShowFieldStarts({ e });
}

} // namespace

namespace qel {

// Kind 1 with a style below 4 needs at least two drawn functions; from style 4 on, one drawn
// function with a character ID is enough. With one curve drawn, style 2 gives false, while style 5
// gives true if that curve has an ID. Kind 3 needs one drawn function, and other kinds have no
// labels to place.
bool InsetLabelsPlaceable(int b, int kind)
{
    if (!GraphIDsOn[b])
        return false;
    if (kind == 1)
        return GraphIDStyle < 4 ? BaseDrawnCount > 1 : CharTableRows(BaseDrawn) > 0;
    return kind == 3 && BaseDrawnCount > 0;
}

// Kind 1 follows the same counts as the labels but has its own switch, GraphIDTableOn. Kind 2
// needs more than one data set and the type's data flag; kind 3 has no table to place.
bool InsetTablePlaceable(int b, int kind)
{
    if (!GraphIDTableOn[b])
        return false;
    if (kind == 1)
        return GraphIDStyle < 4 ? BaseDrawnCount > 1 : CharTableRows(BaseDrawn) > 0;
    return kind == 2 && BaseDataCount > 1 && TypeDataFlag(b);
}

bool InsetPlotShowsLabels(int t, int kind)
{
    // Kind 2 is settled before GraphIDsOn is looked at, because it depends on the table switch
    // instead.
    if (kind == 2)
        return InsetDataCount > 1 && TypeDataFlag(t) && GraphIDTableOn[t];
    if (!GraphIDsOn[t])
        return false;
    if (kind == 1)
        return GraphIDStyle < 4 ? InsetDrawnCount > 1 : CharTableRows(InsetDrawn) > 0;
    // One drawn function with a long ID is enough; drawn functions whose long ID is empty do not
    // count.
    if (kind == 3)
        for (int k = 1; k <= MaxGraphFunctions; ++k)
            if (InsetDrawn[k] && HasEntry(GraphLongIDs, k))
                return true;
    return false;
}

} // namespace qel

// Builds the controls with provisional ranges and connects them. The handlers on edits and focus
// test Tag, which is still 0, so the dialog does nothing with its edits until Load and FocusStart
// have run.
TQELGrInset::TQELGrInset(TQELGraph* Owner)
    : QDialog(Owner)
    , FGraph(Owner)
{
    QELGrInset = this;
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
        | Qt::WindowContextHelpButtonHint);
    setWindowTitle(QStringLiteral(" Inset Settings"));

    auto* content = new QWidget;
    DetailsGroupBox = new QGroupBox(QStringLiteral(" Inset Size && Position "), content);
    // The size is a percentage from 45 to 65 and the only whole number here that can be typed, so
    // it can be out of range until EditExit or RunExitHandlers clamps it.
    InsetSizeSpinEdit = IntSpin(DetailsGroupBox, "InsetSizeSpinEdit", 45, 65, true);
    InsetSizeLabel = Label(QStringLiteral("Si&ze (%):"), InsetSizeSpinEdit, DetailsGroupBox);
    InsetPosLabel = Label(QStringLiteral("Position"), nullptr, DetailsGroupBox);
    InsetXNumEdit = RealSpin(DetailsGroupBox, "InsetXNumEdit", 8);
    InsetYNumEdit = RealSpin(DetailsGroupBox, "InsetYNumEdit", 16);
    InsetXLabel = Label(QStringLiteral("&X:"), InsetXNumEdit, DetailsGroupBox);
    InsetYLabel = Label(QStringLiteral("&Y:"), InsetYNumEdit, DetailsGroupBox);
    auto* details = new QGridLayout(DetailsGroupBox);
    details->addWidget(InsetSizeLabel, 0, 0);
    details->addWidget(InsetSizeSpinEdit, 0, 1, Qt::AlignLeft);
    details->addWidget(InsetPosLabel, 1, 0, 1, 2);
    details->addWidget(InsetXLabel, 2, 0);
    details->addWidget(InsetXNumEdit, 2, 1, Qt::AlignLeft);
    details->addWidget(InsetYLabel, 3, 0);
    details->addWidget(InsetYNumEdit, 3, 1);

    FontsGroupBox = new QGroupBox(QStringLiteral(" Inset Font Sizes "), content);
    // The upper bounds 20 and 24 stay for good; Load raises the lower bounds from 0 to the sizes
    // of the working template.
    TickSpinEdit = IntSpin(FontsGroupBox, "TickSpinEdit", 0, 20, false);
    AxisSpinEdit = IntSpin(FontsGroupBox, "AxisSpinEdit", 0, 24, false);
    LabelSpinEdit = IntSpin(FontsGroupBox, "LabelSpinEdit", 0, 24, false);
    TickLabel = Label(QStringLiteral("Tic&k Labels:"), TickSpinEdit, FontsGroupBox);
    AxisLabel = Label(QStringLiteral("Axi&s Labels:"), AxisSpinEdit, FontsGroupBox);
    LabelLabel = Label(QStringLiteral("Ins&et Labels:"), LabelSpinEdit, FontsGroupBox);
    auto* fonts = new QGridLayout(FontsGroupBox);
    int row = 0;
    // The row number goes up only in the second call, so a label and its edit share one row.
    for (auto [l, e] : { std::pair { TickLabel, TickSpinEdit }, std::pair { AxisLabel, AxisSpinEdit },
             std::pair { LabelLabel, LabelSpinEdit } }) {
        fonts->addWidget(l, row, 0);
        fonts->addWidget(e, row++, 1, Qt::AlignLeft);
    }

    LabelGroupBox = new QGroupBox(QStringLiteral(" Base &Label Positions "), content);
    IDNoSpinEdit = IntSpin(LabelGroupBox, "IDNoSpinEdit", 1, 1, false);
    IDNoLabel = Label(QStringLiteral("No."), IDNoSpinEdit, LabelGroupBox);
    IDXPosEdit = RealSpin(LabelGroupBox, "IDXPosEdit", 8);
    IDYPosEdit = RealSpin(LabelGroupBox, "IDYPosEdit", 16);
    IDXPosLabel = Label(QStringLiteral("X:"), IDXPosEdit, LabelGroupBox);
    IDYPosLabel = Label(QStringLiteral("Y:"), IDYPosEdit, LabelGroupBox);
    auto* labels = new QGridLayout(LabelGroupBox);
    labels->addWidget(IDNoLabel, 0, 0);
    labels->addWidget(IDNoSpinEdit, 0, 1, Qt::AlignLeft);
    labels->addWidget(IDXPosLabel, 1, 0);
    labels->addWidget(IDXPosEdit, 1, 1, Qt::AlignLeft);
    labels->addWidget(IDYPosLabel, 2, 0);
    labels->addWidget(IDYPosEdit, 2, 1);

    TableGroupBox = new QGroupBox(QStringLiteral(" Base &Table Position "), content);
    XPosEdit = RealSpin(TableGroupBox, "XPosEdit", 8);
    YPosEdit = RealSpin(TableGroupBox, "YPosEdit", 16);
    XPosLabel = Label(QStringLiteral("X:"), XPosEdit, TableGroupBox);
    YPosLabel = Label(QStringLiteral("Y:"), YPosEdit, TableGroupBox);
    auto* table = new QGridLayout(TableGroupBox);
    table->addWidget(XPosLabel, 0, 0);
    table->addWidget(XPosEdit, 0, 1, Qt::AlignLeft);
    table->addWidget(YPosLabel, 1, 0);
    table->addWidget(YPosEdit, 1, 1);

    auto* column = new QVBoxLayout(content);
    for (QGroupBox* g : { DetailsGroupBox, FontsGroupBox, LabelGroupBox, TableGroupBox })
        column->addWidget(g);
    InsetScrollBox = new QScrollArea(this);
    InsetScrollBox->setWidget(content);
    InsetScrollBox->setWidgetResizable(true);
    InsetScrollBox->setFrameShape(QFrame::NoFrame);
    InsetScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    LowerPanel = new QWidget(this);
    ApplyButton = new QPushButton(QStringLiteral("&Apply"), LowerPanel);
    OKButton = new QPushButton(QStringLiteral("&OK"), LowerPanel);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), LowerPanel);
    HelpButton = new QPushButton(QStringLiteral("&Help"), LowerPanel);
    auto* buttons = new QGridLayout(LowerPanel);
    buttons->addWidget(ApplyButton, 0, 0);
    buttons->addWidget(OKButton, 0, 1);
    buttons->addWidget(CancelButton, 1, 1);
    buttons->addWidget(HelpButton, 2, 1);
    auto* main = new QVBoxLayout(this);
    main->addWidget(InsetScrollBox, 1);
    main->addWidget(LowerPanel);

    // Closed until Load finds out which of them apply to the present plot types.
    for (QWidget* w :
        std::initializer_list<QWidget*> { LabelSpinEdit, LabelLabel, LabelGroupBox, TableGroupBox })
        w->setEnabled(false);

    for (TQELSpinEdit* s : { InsetSizeSpinEdit, TickSpinEdit, AxisSpinEdit, LabelSpinEdit })
        connect(s, &QLineEdit::textChanged, this, [this] {
            if (Tag != 0)
                RefreshApply();
        });
    // The focus test limits this to changes made while the user is in the edit; text set by code
    // elsewhere does not reopen Apply.
    for (TQELRealSpinEdit* e : { InsetXNumEdit, InsetYNumEdit })
        connect(e, &QLineEdit::textChanged, this, [this, e] {
            if (Tag != 0 && e->hasFocus())
                RefreshApply();
        });
    // SetBackToOnlyValue runs whatever Tag is and comes before the check, so that RefreshApply
    // reads the text it leaves.
    for (TQELRealSpinEdit* e : { IDXPosEdit, IDYPosEdit, XPosEdit, YPosEdit })
        connect(e, &QLineEdit::textChanged, this, [this, e] {
            qel::SetBackToOnlyValue(e);
            if (Tag != 0 && e->hasFocus())
                RefreshApply();
        });
    connect(IDNoSpinEdit, &QLineEdit::textChanged, this, &TQELGrInset::IDNoSpinEditChange);
    for (TQELRealSpinEdit* e : { InsetXNumEdit, InsetYNumEdit, IDXPosEdit, IDYPosEdit, XPosEdit, YPosEdit })
        e->installEventFilter(this);
    // The application's signal is used because EditExit must know both the edit left and the
    // widget entered. The entered widget is handled first: going from the function number to its X
    // edit keeps the highlight, which EditExit leaves alone for that move. Here now is null when
    // the whole application loses the focus, and old may belong to another window, hence the
    // window test.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (Tag == 0)
            return;
        if (now == IDNoSpinEdit)
            IDNoSpinEditChange();
        else if (now == IDXPosEdit || now == IDYPosEdit)
            HighlightVF();
        if (old && old->window() == this)
            EditExit(old, now);
    });
    connect(ApplyButton, &QPushButton::clicked, this, &TQELGrInset::ApplyButtonClick);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    new qel::NumberEditKeys(CancelButton,
        { InsetXNumEdit, InsetYNumEdit, IDNoSpinEdit, IDXPosEdit, IDYPosEdit, XPosEdit, YPosEdit },
        { InsetSizeSpinEdit, TickSpinEdit, AxisSpinEdit, LabelSpinEdit });
    new qel::DialogScroller(this, InsetScrollBox,
        { .Page = qel::ScrollKeyRule::PageStep::ToEnds, .ConsumeEveryAlt = true, .OnlyWhenScrolling = true });
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(HelpTopic, this); });
    qel::InstallContextHelp(this, HelpTopic);
    new qel::DialogEnterKeys(this);
}

TQELGrInset::~TQELGrInset()
{
    // The child widgets are destroyed after this body, and focus changes they cause would
    // otherwise reach the handler when this class's members are gone.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // A dialog built later may already have taken the pointer, which must then stay.
    if (QELGrInset == this)
        QELGrInset = nullptr;
}

bool TQELGrInset::LabelGroupEnabled() const
{
    return FLabelGroup;
}

bool TQELGrInset::TableGroupEnabled() const
{
    return FTableGroup;
}

// The result is a valid index of the function arrays; 0 stands for no function, which callers test
// before they use it.
int TQELGrInset::SelectedFunction() const
{
    return std::clamp(IDNoSpinEdit->Value(), 0, qel::MaxGraphFunctions);
}

void TQELGrInset::Load()
{
    // Setting the edits below fires their change signals; with Tag at 0 these do not touch Apply
    // or the highlight. It stays 0 until FocusStart.
    Tag = 0;
    const int b = std::clamp(qel::InsetBaseType(), 1, qel::GraphProfileTypes);
    const int t = std::clamp(qel::InsetPlotType(), 1, qel::GraphProfileTypes);
    // Read before the rest, since the group tests, TableIndex and IDNoSpinEditChange all depend on
    // the kinds.
    InsetIDKind[0] = GraphIDKind[b];
    InsetIDKind[1] = GraphIDKind[t];
    const int n = ShownFunctions();
    FLabelGroup = qel::InsetLabelsPlaceable(b, InsetIDKind[0]);
    // The edits change only these copies, so the drawn positions remain as the reference for
    // GraphChanged.
    if (FLabelGroup)
        for (int k = 1; k <= n; ++k) {
            NewLabelX[k] = BaseLabelPosX[k];
            NewLabelY[k] = BaseLabelPosY[k];
        }
    FTableGroup = qel::InsetTablePlaceable(b, InsetIDKind[0]);
    if (FTableGroup)
        for (int j = 1; j <= 2; ++j) {
            NewTableX[j] = BaseTablePosX[j];
            NewTableY[j] = BaseTablePosY[j];
        }
    InsetSizeSpinEdit->SetValue(QPInsetSize);
    SetRange(InsetXNumEdit, InsetXLeftLimit, InsetXRightLimit, InsetX);
    SetRange(InsetYNumEdit, 0, InsetYTopLimit, InsetY);
    // The template's own size is the least one allowed. An edit is closed when that leaves a
    // single choice, as with a tick size of 20 against the maximum of 20; the label size is also
    // closed when the inset shows no labels.
    const TGraphTemplate& w = WorkingTemplate;
    for (auto [e, l, low, value] : { std::tuple { TickSpinEdit, TickLabel, int(w.TickSize), QPInsetTickSize },
             std::tuple { AxisSpinEdit, AxisLabel, int(w.AxisSize), QPInsetAxisSize },
             std::tuple { LabelSpinEdit, LabelLabel, int(w.LabelSize), QPInsetLabelSize } }) {
        e->SetMinValue(low);
        e->SetValue(value);
        const bool open
            = low != e->MaxValue() && (e != LabelSpinEdit || qel::InsetPlotShowsLabels(t, InsetIDKind[1]));
        e->setEnabled(open);
        l->setEnabled(open);
    }
    LabelGroupBox->setEnabled(FLabelGroup);
    if (FLabelGroup) {
        IDNoSpinEdit->SetMinValue(1);
        IDNoSpinEdit->SetMaxValue(std::max(n, 1));
        IDNoSpinEdit->SetValue(1);
        IDNoSpinEdit->setEnabled(n > 1);
        IDNoLabel->setEnabled(true);
        // Called directly because the number may already be 1, in which case SetValue changes no
        // text and sends no signal.
        IDNoSpinEditChange();
    }
    TableGroupBox->setEnabled(FTableGroup);
    if (FTableGroup) {
        const int j = TableIndex();
        SetRange(XPosEdit, BaseTableXLow[j], BaseTableXHigh[j], NewTableX[j]);
        SetRange(YPosEdit, 0, BaseTableYHigh[j], NewTableY[j]);
    }
    ApplyButton->setEnabled(false);
}

// Puts the dialog at the right edge of the available area, centred in height, and lets it take at
// most 7/8 of that height. With 1040 pixels available the limit is 910, so a dialog that needs 960
// becomes 910 high and scrolls. The scroll bar's width is added only then, so that it does not
// cover the edits.
void TQELGrInset::PlaceDialog()
{
    const QRect area = qel::AvailableRectOf(this);
    QWidget* content = InsetScrollBox->widget();
    content->adjustSize();
    const int wanted = content->sizeHint().height() + LowerPanel->sizeHint().height() + 24;
    const int limit = area.height() * 7 / 8;
    const bool scrolled = wanted > limit;
    InsetScrollBox->setVerticalScrollBarPolicy(scrolled ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int width = content->sizeHint().width()
        + (scrolled ? InsetScrollBox->verticalScrollBar()->sizeHint().width() : 0) + 24;
    resize(width, std::min(wanted, limit));
    InsetScrollBox->verticalScrollBar()->setValue(0);
    // QRect::right is one less than left plus width, hence the 1: with a right of 1919 and a frame
    // 400 wide, the dialog starts at 1520.
    qel::MoveWithinScreen(this,
        QPoint(area.right() - frameGeometry().width() + 1,
            area.top() + (area.height() - frameGeometry().height()) / 2));
}

// Tag is set last, so that placing the focus is not yet taken as a move by the user.
void TQELGrInset::FocusStart(int)
{
    InsetSizeSpinEdit->setFocus();
    ApplyButton->setEnabled(false);
    Tag = 1;
}

// Compares what the dialog shows with what is drawn. A redraw that failed counts as a change, so
// that Apply can try again with the same values.
bool TQELGrInset::GraphChanged()
{
    if (FRedrawFailed)
        return true;
    using qel::IncompleteNumber;
    using qel::XDiffers;
    using qel::YDiffers;
    if (InsetSizeSpinEdit->Value() != QPInsetSize)
        return true;
    // A number still being typed counts as a change and is tested before the comparisons, which
    // need a whole number.
    if (IncompleteNumber(InsetXNumEdit->text(), true) || IncompleteNumber(InsetYNumEdit->text(), false))
        return true;
    if (XDiffers(InsetX, InsetXNumEdit->text()) || YDiffers(InsetY, InsetYNumEdit->text()))
        return true;
    if (TickSpinEdit->Value() != QPInsetTickSize || AxisSpinEdit->Value() != QPInsetAxisSize
        || LabelSpinEdit->Value() != QPInsetLabelSize)
        return true;
    if (FLabelGroup) {
        if (IncompleteNumber(IDXPosEdit->text(), true) || IncompleteNumber(IDYPosEdit->text(), false))
            return true;
        // The selected function is judged by the text of its edits, since its working copy is
        // updated only when an edit is left; the others are judged by their copies. If the
        // selected function's edits are closed it is passed over, because the 0 they show is no
        // position.
        const int sel = SelectedFunction();
        for (int k = 1; k <= ShownFunctions(); ++k) {
            if (!BaseDrawn[k])
                continue;
            // Enabled within the dialog: the window disables its dialogs with itself once they close.
            if (k == sel && IDXPosEdit->isEnabledTo(this)) {
                if (XDiffers(BaseLabelPosX[k], IDXPosEdit->text())
                    || YDiffers(BaseLabelPosY[k], IDYPosEdit->text()))
                    return true;
            } else if (k != sel
                && (qel::RoundToChars(8, BaseLabelPosX[k]) != qel::RoundToChars(8, NewLabelX[k])
                    || qel::RoundToChars(16, BaseLabelPosY[k]) != qel::RoundToChars(16, NewLabelY[k])))
                return true;
        }
    }
    if (FTableGroup) {
        if (IncompleteNumber(XPosEdit->text(), true) || IncompleteNumber(YPosEdit->text(), false))
            return true;
        // Only the table that belongs to the base ID kind has edits, so the other one is not
        // compared.
        const int j = TableIndex();
        if (XDiffers(BaseTablePosX[j], XPosEdit->text()) || YDiffers(BaseTablePosY[j], YPosEdit->text()))
            return true;
    }
    return false;
}

// Takes label and table positions from the working copies, so RunExitHandlers must have stored the
// last edit first.
void TQELGrInset::UpdateSettings()
{
    QPInsetSize = InsetSizeSpinEdit->Value();
    // A position is stored only when it differs from the drawn one; otherwise the setting would be
    // replaced by the edit's shortened number although nobody changed it.
    if (qel::XDiffers(InsetX, InsetXNumEdit->text()))
        QPInsetX = InsetXNumEdit->Value();
    if (qel::YDiffers(InsetY, InsetYNumEdit->text()))
        QPInsetY = InsetYNumEdit->Value();
    QPInsetTickSize = TickSpinEdit->Value();
    QPInsetAxisSize = AxisSpinEdit->Value();
    QPInsetLabelSize = LabelSpinEdit->Value();
    const int b = std::clamp(qel::InsetBaseType(), 1, qel::GraphProfileTypes);
    // The positions are kept per base type, so moving labels here leaves those of other types as
    // they were. Functions that are not drawn keep their settings too.
    if (FLabelGroup)
        for (int k = 1; k <= ShownFunctions(); ++k) {
            if (!BaseDrawn[k])
                continue;
            if (qel::RoundToChars(8, BaseLabelPosX[k]) != qel::RoundToChars(8, NewLabelX[k]))
                CurveLabelX[b][k] = NewLabelX[k];
            if (qel::RoundToChars(16, BaseLabelPosY[k]) != qel::RoundToChars(16, NewLabelY[k]))
                CurveLabelY[b][k] = NewLabelY[k];
        }
    if (FTableGroup) {
        const int j = TableIndex();
        if (qel::RoundToChars(8, BaseTablePosX[j]) != qel::RoundToChars(8, NewTableX[j]))
            IDTableX[b][j] = NewTableX[j];
        if (qel::RoundToChars(16, BaseTablePosY[j]) != qel::RoundToChars(16, NewTableY[j]))
            IDTableY[b][j] = NewTableY[j];
    }
}

void TQELGrInset::RefreshApply()
{
    ApplyButton->setEnabled(GraphChanged());
}

// Shows the position of the function just chosen. It runs on a text change, when the number gets
// the focus, and from Load; at Tag 0 it goes on only if the label group is in use.
void TQELGrInset::IDNoSpinEditChange()
{
    if (Tag == 0 && !FLabelGroup)
        return;
    qel::SetBackToOnlyValue(IDNoSpinEdit);
    const int k = SelectedFunction();
    if (k == 0)
        return;
    if (Tag != 0)
        HighlightVF();
    // Only a function that has a label can have it moved. With kind 1 and style 5, a drawn
    // function 3 without a character ID gets closed edits showing 0, while with style 2 the same
    // function could be placed.
    const bool enabled = BaseDrawn[k]
        && (InsetIDKind[0] == 3 ? HasEntry(GraphLongIDs, k)
                                : (GraphIDStyle < 4 || HasEntry(GraphCharIDs, k)));
    for (QWidget* w : std::initializer_list<QWidget*> { IDXPosLabel, IDXPosEdit, IDYPosLabel, IDYPosEdit })
        w->setEnabled(enabled);
    if (enabled) {
        SetRange(IDXPosEdit, BaseLabelXLow[k], BaseLabelXHigh[k], NewLabelX[k]);
        SetRange(IDYPosEdit, 0, BaseLabelYHigh, NewLabelY[k]);
    } else
        for (TQELRealSpinEdit* e : { IDXPosEdit, IDYPosEdit })
            SetRange(e, 0, e->MaxValue(), 0);
}

// An incomplete inset position becomes the lower limit of its range. Writing the value back then
// gives every edit the text of the number it holds.
void TQELGrInset::CleanEdit(qel::RealEntryEdit* e)
{
    if ((e == InsetXNumEdit || e == InsetYNumEdit) && qel::IncompleteNumber(e->text(), true))
        e->setText(FitNumberToWidth(e->MaxLength(), e->MinValue()));
    e->SetValue(e->GetValue());
}

// The base class's result is returned, so the edit still handles the focus loss itself after the
// cleaning.
bool TQELGrInset::eventFilter(QObject* watched, QEvent* event)
{
    // The cleaning comes before the edit's own, which would put 0 for an empty text.
    if (event->type() == QEvent::FocusOut)
        if (auto* e = qobject_cast<TQELRealSpinEdit*>(watched))
            CleanEdit(e);
    return QDialog::eventFilter(watched, event);
}

// Called when the focus moves and, through RunExitHandlers, before Apply or OK. next may be null
// or, from RunExitHandlers, the edit itself.
void TQELGrInset::EditExit(QWidget* edit, QWidget* next)
{
    if (auto* e = qobject_cast<TQELRealSpinEdit*>(edit)) {
        CleanEdit(e);
        const int k = SelectedFunction();
        if (e == IDXPosEdit && k > 0)
            NewLabelX[k] = e->Value();
        else if (e == IDYPosEdit && k > 0)
            NewLabelY[k] = e->Value();
        else if (e == XPosEdit)
            NewTableX[TableIndex()] = e->Value();
        else if (e == YPosEdit)
            NewTableY[TableIndex()] = e->Value();
        // The highlight stays while the focus moves among the function number and its two edits,
        // and goes once it leaves them.
        if ((e == IDXPosEdit || e == IDYPosEdit) && next != IDNoSpinEdit && next != IDXPosEdit
            && next != IDYPosEdit)
            ResetGraph();
        // Going from the inset position straight to Apply leaves the button's state alone;
        // ApplyButtonClick cleans and compares again anyway.
        if (next != ApplyButton || (e != InsetXNumEdit && e != InsetYNumEdit))
            RefreshApply();
        return;
    }
    if (auto* s = qobject_cast<TQELSpinEdit*>(edit)) {
        // A typed size of 70 becomes 65, and 4 becomes 45.
        s->SetValue(std::clamp(s->Value(), s->MinValue(), s->MaxValue()));
        if (s == IDNoSpinEdit && next != IDXPosEdit && next != IDYPosEdit)
            ResetGraph();
    }
}

// A shortcut or the Enter key can start Apply or OK while an edit still has the focus, so the exit
// steps are run here for the edits in use.
void TQELGrInset::RunExitHandlers()
{
    for (TQELSpinEdit* s : { InsetSizeSpinEdit, TickSpinEdit, AxisSpinEdit, LabelSpinEdit })
        if (s == InsetSizeSpinEdit || s->isEnabled())
            s->SetValue(std::clamp(s->Value(), s->MinValue(), s->MaxValue()));
    for (TQELRealSpinEdit* e : { InsetXNumEdit, InsetYNumEdit })
        CleanEdit(e);
    QWidget* focus = QApplication::focusWidget();
    // Closed edits must be left out: the 0 shown for a function without a label would otherwise go
    // into its working copy.
    for (TQELRealSpinEdit* e : { IDXPosEdit, IDYPosEdit, XPosEdit, YPosEdit })
        if (e->isEnabled() && e->parentWidget()->isEnabled())
            EditExit(e, focus);
}

// noted holds the texts from before the redraw in the order inset X, Y, label X, Y, table X, Y. An
// edit is rewritten only where the redraw gave another position than its text, and the new limits
// are set before the value.
void TQELGrInset::ReloadAfterRedraw(const QStringList& noted)
{
    SetRange(InsetXNumEdit, InsetXLeftLimit, InsetXRightLimit, InsetXNumEdit->Value());
    InsetYNumEdit->SetMaxValue(InsetYTopLimit);
    if (qel::XDiffers(InsetX, noted[0]))
        InsetXNumEdit->SetValue(InsetX);
    if (qel::YDiffers(InsetY, noted[1]))
        InsetYNumEdit->SetValue(InsetY);
    if (FLabelGroup) {
        // All copies are taken anew from the drawn positions, so that the next GraphChanged finds
        // no difference left over from this Apply.
        for (int k = 1; k <= qel::MaxGraphFunctions; ++k) {
            NewLabelX[k] = BaseLabelPosX[k];
            NewLabelY[k] = BaseLabelPosY[k];
        }
        const int k = SelectedFunction();
        // Enabled within the dialog, which is disabled while Apply redraws.
        if (IDXPosEdit->isEnabledTo(this) && k > 0) {
            IDXPosEdit->SetMinValue(BaseLabelXLow[k]);
            IDXPosEdit->SetMaxValue(BaseLabelXHigh[k]);
            if (qel::XDiffers(NewLabelX[k], noted[2]))
                IDXPosEdit->SetValue(NewLabelX[k]);
            IDYPosEdit->SetMaxValue(BaseLabelYHigh);
            if (qel::YDiffers(NewLabelY[k], noted[3]))
                IDYPosEdit->SetValue(NewLabelY[k]);
            qel::ShowFieldStarts({ IDXPosEdit, IDYPosEdit });
        }
    }
    if (FTableGroup) {
        for (int j = 1; j <= 2; ++j) {
            NewTableX[j] = BaseTablePosX[j];
            NewTableY[j] = BaseTablePosY[j];
        }
        const int j = TableIndex();
        XPosEdit->SetMinValue(BaseTableXLow[j]);
        XPosEdit->SetMaxValue(BaseTableXHigh[j]);
        if (qel::XDiffers(NewTableX[j], noted[4]))
            XPosEdit->SetValue(NewTableX[j]);
        YPosEdit->SetMaxValue(BaseTableYHigh[j]);
        if (qel::YDiffers(NewTableY[j], noted[5]))
            YPosEdit->SetValue(NewTableY[j]);
        qel::ShowFieldStarts({ XPosEdit, YPosEdit });
    }
}

void TQELGrInset::ApplyButtonClick()
{
    // Noted at the start, because disabling the dialog during the redraw can take the focus away
    // from the button.
    const bool applyHadFocus = ApplyButton->hasFocus();
    RunExitHandlers();
    // The flag is set from the outcome of each redraw. Without changes it is already false, since
    // a true one makes GraphChanged return true, and Apply is then closed below.
    if (GraphChanged())
        FRedrawFailed = !qel::GuardRedraw(this, [&] {
            const QStringList noted { InsetXNumEdit->text(), InsetYNumEdit->text(), IDXPosEdit->text(),
                IDYPosEdit->text(), XPosEdit->text(), YPosEdit->text() };
            // The destructor restores handlers, dialog and cursor on every way out, also when the
            // redraw ends with an exception.
            struct Again {
                TQELGrInset* d;
                ~Again()
                {
                    d->Tag = 1;
                    d->setEnabled(true);
                    QApplication::restoreOverrideCursor();
                }
            } again { this };
            setEnabled(false);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            UpdateSettings();
            FGraph->DisplayInsetGraph();
            // The new picture carries no highlight, so the number of the old one must not survive,
            // or HighlightVF would take that function as already marked.
            CurrentFunction = 0;
            Tag = 0;
            ReloadAfterRedraw(noted);
            QWidget* f = QApplication::focusWidget();
            const int k = SelectedFunction();
            if (FLabelGroup && (f == IDNoSpinEdit || f == IDXPosEdit || f == IDYPosEdit) && BaseDrawnCount > 0
                && k > 0 && BaseDrawn[k]) {
                Tag = 1;
                HighlightVF();
            }
            // Runs while the dialog is still disabled, so clicks and keys that came in during the
            // redraw are not acted on by its controls.
            QApplication::processEvents();
        });
    // Apply is normally closed next, and a disabled button cannot keep the focus.
    if (applyHadFocus || ApplyButton->hasFocus())
        OKButton->setFocus();
    ApplyButton->setEnabled(FRedrawFailed);
    for (TQELRealSpinEdit* e : { InsetXNumEdit, InsetYNumEdit, IDXPosEdit, IDYPosEdit, XPosEdit, YPosEdit })
        if (e->hasFocus())
            e->MoveCaretToEnd();
}

// Accept, reject and closing the window all end here; only accept cleans the edits and stores them
// in the working copies. The settings are not written at this point.
void TQELGrInset::done(int result)
{
    if (result == QDialog::Accepted)
        RunExitHandlers();
    QDialog::done(result);
}

// CurrentFunction is 0 when no highlight is drawn, and then the picture needs no restoring.
// StoreImage holds the picture without the highlight.
void TQELGrInset::ResetGraph()
{
    if (CurrentFunction == 0)
        return;
    FGraph->GraphImage->Picture = FGraph->StoreImage;
    FGraph->GraphImage->update();
    CurrentFunction = 0;
}

void TQELGrInset::HighlightVF()
{
    // The highlight follows every step of the function number, held buttons and keys included: a
    // failure is reported once, and the clean picture comes back.
    qel::GuardRepeatedUpdate(
        this, windowTitle(), QStringLiteral("inset function highlight"),
        [this] {
            const int k = SelectedFunction();
            // With fewer than two drawn functions there is nothing to tell apart, and a function
            // already marked is not painted twice.
            if (BaseDrawnCount < 2 || k < 1 || k == CurrentFunction)
                return;
            // The old mark has to go first, since the highlight is painted into the picture itself
            // and would stay beside the new one.
            if (CurrentFunction > 0)
                ResetGraph();
            QImage& picture = FGraph->GraphImage->Picture;
            if (picture.isNull())
                return;
            CurrentFunction = k;
            if (BaseDrawn[k])
                qel::DrawHighlightedCurve(picture, k);
            // VFID counts from 0, so function 3 has element 2. The label is framed even when the
            // function's curve is not drawn.
            qel::FrameFunctionLabel(picture, FGraph->VFID[std::size_t(k - 1)]->geometry());
            FGraph->GraphImage->update();
        },
        [this] {
            FGraph->GraphImage->Picture = FGraph->StoreImage;
            FGraph->GraphImage->update();
            CurrentFunction = 0;
        });
}

void TQELGrInset::UpdateDecimal(QChar oldSeparator, QChar newSeparator)
{
    // Tag is put back to its former value and not to 1, as the separator may change before
    // FocusStart has run. Meanwhile the new texts do not count as edits by the user.
    const int tag = Tag;
    Tag = 0;
    for (TQELRealSpinEdit* e : { InsetXNumEdit, InsetYNumEdit, IDXPosEdit, IDYPosEdit, XPosEdit, YPosEdit }) {
        e->setText(qel::ReplaceFirstSeparator(e->text(), oldSeparator, newSeparator));
        qel::ShowFieldStarts({ e });
    }
    Tag = tag;
}
