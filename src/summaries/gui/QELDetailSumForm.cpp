/*
 * Shows a dialog with one text line per data set under a block of header lines, in file order or
 * sorted, and leads from the selected line to the grid, the distribution plot, the designer and
 * the output options. Two list boxes share the window: one holds the lines in file order, built in
 * the constructor, the other the sorted lines, filled when a sort is first applied. ShowList
 * decides which is visible, and selection, keys and buttons all work on that one. Selection is
 * kept on set lines, and each move ends in UpdateDataView, which enables the buttons that need a
 * usable set. Both lists are drawn by a delegate that reads the live design, so a design change
 * needs a new layout but no new text. The print fonts and the page drawing here are separate from
 * the window and take all they need as arguments.
 */
#include "summaries/gui/QELDetailSumForm.h"

#include "grid/QELDataGrids.h"
#include "numeric/gui/FontsGui.h"
#include "platform/FailurePoints.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/QELListBox.h"
#include "summaries/gui/QELDSumDesignForm.h"
#include "summaries/gui/QELPrinting.h"
#include "summaries/gui/SummaryWindowHooks.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QPointer>

// Set by the constructor to the newest window; being a QPointer it also becomes null if that
// window is destroyed.
QPointer<TQELDetailSum> QELDetailSum;
// While this is not empty, ScreenSize returns it in place of the real screen's size, so sizing and
// centring follow it.
QSize TQELDetailSum::ScreenSizeOverride;

// A default QSize is (-1, -1), which counts as empty, so ScreenSize goes back to asking the
// screen.
void ResetDetailSumScreen()
{
    TQELDetailSum::ScreenSizeOverride = QSize();
}

namespace {

// The null device marks a font for the window itself; fonts for paper are made in
// MakeDSumPrintFonts with the target device.
QFont SchemeFont(const QString& family, int size, const TFontStyles& style)
{
    return qel::DeviceFont({ family, size, style }, nullptr);
}

// Draws the list lines in the font of their header style: title in the heading font, half lines
// at half the text size, the column heading bold; every line after one leading blank.
class DetailLineDelegate : public QStyledItemDelegate {
public:
    // Keeps references to the list and the design, not copies: both must outlive the delegate, and
    // changes made to them in place show at the next layout or paint.
    DetailLineDelegate(const qel::DetailSumList& list, const qel::SummaryDesignScheme& design,
        std::function<void()> measured, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_list(list)
        , m_design(design)
        , m_onMeasure(std::move(measured))
    {
    }
    // The header styles apply to rows below 26 only; from row 26 on each line is plain text, which
    // is why sizeHint asks for row 26 to get the text font.
    QFont FontOf(int row) const
    {
        const int style = row < 26 ? m_list.StyleOf(row) : 0;
        if (style == qel::StyleTitle)
            return SchemeFont(m_design.HeadFont, m_design.HeadSize, m_design.HeadStyle);
        QFont f = SchemeFont(m_design.TextFont, m_design.TextSize, m_design.TextStyle);
        // Integer halving: size 9 gives 4, and size 1 would give 0, which is not a valid point
        // size, hence the floor of 1.
        if (style == qel::StyleHalf)
            f.setPointSize(std::max(1, m_design.TextSize / 2));
        if (style == qel::StyleBold)
            f.setBold(true);
        return f;
    }
    // Returns a cached height chosen by the row's style. The width of 10 is nominal, because
    // CheckFormSize sets the horizontal extent of the lists itself.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // Heights are measured once per scheme: a list may hold 100,000 lines.
        if (!m_valid || !(m_measured == m_design)) {
            m_valid = true;
            // This copy is what later calls compare with, so an edit of the design in place is
            // noticed without any explicit reset.
            m_measured = m_design;
            m_textHeight = QFontMetrics(FontOf(26)).height();
            m_titleHeight
                = QFontMetrics(SchemeFont(m_design.HeadFont, m_design.HeadSize, m_design.HeadStyle)).height();
            QFont half = SchemeFont(m_design.TextFont, m_design.TextSize, m_design.TextStyle);
            half.setPointSize(std::max(1, m_design.TextSize / 2));
            m_halfHeight = QFontMetrics(half).height();
        }
        // Runs for every row asked about, not only when the fonts are measured, so a layout of
        // many lines can report its progress.
        if (m_onMeasure)
            m_onMeasure();
        const int row = index.row();
        const int style = row < 26 ? m_list.StyleOf(row) : 0;
        return QSize(10,
            style == qel::StyleTitle      ? m_titleHeight
                : style == qel::StyleHalf ? m_halfHeight
                                          : m_textHeight);
    }
    // Draws the whole row itself, background included, and does not call the base class, so the
    // selection look is decided here alone.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int row = index.row();
        const bool selected = option.state & QStyle::State_Selected;
        p->save();
        p->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
        const int style = row < 26 ? m_list.StyleOf(row) : 0;
        const QString text = index.data().toString();
        p->setFont(FontOf(row));
        p->setPen(selected                 ? option.palette.highlightedText().color()
                : style == qel::StyleTitle ? qel::ToQColor(m_design.HeadColor)
                                           : qel::ToQColor(m_design.TextColor));
        // The title is indented by the width of an A in the text font, not in its own larger
        // heading font; other lines get their indent from a leading blank.
        const QFontMetrics text0(SchemeFont(m_design.TextFont, m_design.TextSize, m_design.TextStyle));
        const int x
            = option.rect.left() + (style == qel::StyleTitle ? text0.horizontalAdvance(QLatin1Char('A')) : 0);
        const QString shown = style == qel::StyleTitle ? text : QLatin1Char(' ') + text;
        // The rectangle is made far wider than the row, so a long line is not cut at the row's
        // right edge and can be reached by scrolling sideways.
        p->drawText(QRect(x, option.rect.top(), 100000, option.rect.height()),
            Qt::AlignLeft | Qt::AlignVCenter, shown);
        p->restore();
    }

private:
    // Both references point at data owned outside the delegate.
    const qel::DetailSumList& m_list;
    const qel::SummaryDesignScheme& m_design;
    std::function<void()> m_onMeasure;
    // The cache is mutable because sizeHint is const; the three heights below mean something only
    // once m_valid is set.
    mutable qel::SummaryDesignScheme m_measured;
    mutable bool m_valid = false;
    mutable int m_textHeight = 0, m_titleHeight = 0, m_halfHeight = 0;
};

} // namespace

namespace qel {

// Works like the list fonts but from the printing sizes of the design and measured for the given
// device. The half font is rounded down, so size 11 gives 5, with a floor of 1.
DSumPrintFonts MakeDSumPrintFonts(const SummaryDesignScheme& d, QPaintDevice* device)
{
    DSumPrintFonts f;
    f.Text = DeviceFont({ d.TextFont, d.PTextSize, d.TextStyle }, device);
    f.Head = DeviceFont({ d.HeadFont, d.PHeadSize, d.HeadStyle }, device);
    f.Half = DeviceFont({ d.TextFont, std::max(1, d.PTextSize / 2), d.TextStyle }, device);
    f.Bold = f.Text;
    f.Bold.setBold(true);
    // Black text overrides both the text and the heading colour of the design.
    f.TextColor = d.BlackText ? QColor(Qt::black) : ToQColor(d.TextColor);
    f.HeadColor = d.BlackText ? QColor(Qt::black) : ToQColor(d.HeadColor);
    return f;
}

// Draws one page from (x, y) downwards. Texts come from lines, while styles and the column heading
// come from list, so lines must have the same header layout as list; that is how sorted lines can
// be printed with the header of the unsorted list. The heights are given by the caller and not
// measured here. A page outside the plan draws no text.
void DrawDSumPageBody(QPainter& painter, const QStringList& lines, const DetailSumList& list,
    const DSumPagePlan& plan, const DSumPrintFonts& fonts, int page, int x, int y, int titleHeight,
    int lineHeight, int halfHeight)
{
    painter.setPen(fonts.TextColor);
    if (page >= 1 && page <= plan.HeaderPages) {
        // The check against the size keeps a plan that reaches past the given lines from reading
        // beyond them.
        for (int i = plan.Start(page); i <= plan.End(page) && i < lines.size(); ++i) {
            // Styles exist for the header lines only; the set lines that follow on the same page
            // are plain text.
            const int style = i <= list.HeaderLines ? list.StyleOf(i) : StyleText;
            int advance = lineHeight;
            painter.setPen(style == StyleTitle ? fonts.HeadColor : fonts.TextColor);
            if (style == StyleTitle) {
                painter.setFont(fonts.Head);
                advance = titleHeight;
            } else if (style == StyleHalf) {
                painter.setFont(fonts.Half);
                advance = halfHeight;
            } else {
                painter.setFont(style == StyleBold ? fonts.Bold : fonts.Text);
            }
            DrawTextTop(painter, x, y, lines.at(i));
            y += advance;
        }
        return;
    }
    // Continuation pages are counted from 1 after the header pages: with 2 header pages, page 3 is
    // continuation page 1.
    const int q = page - plan.HeaderPages;
    if (q < 1 || q > plan.ExtraPages)
        return;
    painter.setFont(fonts.Bold);
    DrawTextTop(painter, x, y, list.ColumnHeading);
    // The repeated column heading is followed by a gap of half a line before the first set.
    y += lineHeight + halfHeight;
    painter.setFont(fonts.Text);
    const int last = list.LastSetLine();
    for (int i = plan.ExtraFirst(q); i <= plan.ExtraLast(q, last) && i < lines.size(); ++i) {
        DrawTextTop(painter, x, y, lines.at(i));
        y += lineHeight;
    }
}

} // namespace qel

// The order matters: the controls come first, then FList, then the delegates that refer to it,
// then the rows. The selection is set last, because it needs a filled list and a decision on which
// list is visible.
TQELDetailSum::TQELDetailSum(
    QWidget* owner, const qel::DetailSumInput& input, TQELDataGrid* grid, qel::SummaryDesignScheme& design)
    : QDialog(owner)
    , FInput(input)
    , FGrid(grid)
    , FDesign(design)
{
    QELDetailSum = this;
    setWindowTitle(QStringLiteral(" Detailed data summary"));
    const bool reg = input.Kind == qel::DetailSumKind::Regression;
    // The sorted data list is offered for plain data only, the distribution plot for each kind
    // except regression; both need at least one valid set. UpdateDataView combines these flags
    // with the state of the selected line.
    FDataListAllowed = input.NValidSets > 0 && input.Kind == qel::DetailSumKind::Data;
    FHistAllowed = input.NValidSets > 0 && !reg;
    BuildControls();
    qel::SummaryWindowHooks& hooks = qel::SummaryHooks();
    if (hooks.CheckProgress)
        hooks.CheckProgress(1);
    // The added 1 keeps the interval above zero for few sets: 240 sets give 11, 10 sets give 1.
    FProgressInterval = FInput.NSets / 24 + 1;
    FList = qel::MakeSetsList(FInput, [this, &hooks] {
        if (hooks.CheckProgress)
            hooks.CheckProgress(FProgressInterval);
    });
    // Ordinary layouts stay silent; the hook is called only while Restyle has FRedrawProgress set.
    const auto measured = [this] {
        if (FRedrawProgress && qel::SummaryHooks().CheckProgress)
            qel::SummaryHooks().CheckProgress(FProgressInterval);
    };
    // Both lists can share FList for their styles, since the sorted lines have the same header
    // rows.
    FDataListBox->setItemDelegate(new DetailLineDelegate(FList, FDesign, measured, FDataListBox));
    FSortListBox->setItemDelegate(new DetailLineDelegate(FList, FDesign, measured, FSortListBox));
    FillList(FDataListBox, FList.Lines);
    ApplyListColours();
    // With fewer than two sets there is nothing to sort, so the criteria are disabled and the
    // focus starts on the output options.
    if (input.NSets < 2) {
        FCritGroupBox->setEnabled(false);
        FPrnRadioButton->setFocus();
    } else {
        FCritButtons[0]->setChecked(true);
        FAscRadioButton->setChecked(true);
        FCritButtons[0]->setFocus();
    }
    FSortGroupBox->setEnabled(false);
    FApplyButton->setEnabled(false);
    FPrnRadioButton->setChecked(true);
    // Called directly because setChecked does not emit clicked, so the connected slot has not run
    // yet.
    PrnRadioButtonClick();
    // Must come before UpdateDataView, which reads the lines of whichever list is visible.
    ShowList(false);
    FDataListBox->SetItemIndex(FList.FirstSetLine());
    UpdateDataView(FList.FirstSetLine());
    // Done after the selection, which may scroll the list, so that the window opens with the
    // header lines in view.
    FDataListBox->SetTopIndex(0);
    CheckFormSize();
    qel::InstallContextHelp(this, 800);
    auto* preview = new qel::WindowKeyPreview(this, [this](QKeyEvent* event) { return AltScrollKey(event); });
    // The lists scroll themselves; over any other control the wheel scrolls the visible list.
    preview->Wheel = [this](QWidget* over, QWheelEvent* event) {
        // Returning false leaves the event to the list. The ancestor test covers the viewport and
        // scroll bars, which are children of the list and receive the wheel themselves.
        if (over == FDataListBox || over == FSortListBox || FDataListBox->isAncestorOf(over)
            || FSortListBox->isAncestorOf(over))
            return false;
        QScrollBar* v = VisibleList()->verticalScrollBar();
        // One wheel notch is 120 units and scrolls 3 steps: a delta of -120 adds 3, a delta of 240
        // takes 6 off, and the value does not go below 0.
        v->setValue(std::max(0, v->value() - 3 * (event->angleDelta().y() / 120)));
        event->accept();
        return true;
    };
}

TQELDetailSum::~TQELDetailSum()
{
    // A newer window may have taken the pointer over, and then it must be left alone.
    if (QELDetailSum == this)
        QELDetailSum = nullptr;
}

// Makes one of the two lists with identical behaviour; the delegate is attached later, once FList
// is built.
TQELListBox* TQELDetailSum::NewList()
{
    auto* l = new TQELListBox(this);
    // Title, half and text rows differ in height, so the view must ask for each row's size.
    l->setUniformItemSizes(false);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    l->setTextElideMode(Qt::ElideNone);
    l->setWordWrap(false);
    qel::SetHelpContext(l, 802);
    connect(l, &TQELListBox::rowClicked, this, [this, l] { ListClick(l); });
    // After scrolling, a selection that has ended up on a header row or below the last set is
    // pulled back to the nearest set line. The hidden list and a list without sets are left as
    // they are.
    l->FOnScroll = [this](TQELListBox* sender, int, int) {
        const int i = sender->ItemIndex();
        if (sender != VisibleList() || FList.NSets < 1)
            return;
        if (i < FList.FirstSetLine())
            sender->SetItemIndex(FList.FirstSetLine());
        else if (i > FList.LastSetLine())
            sender->SetItemIndex(FList.LastSetLine());
    };
    // Sends the list's key and focus events through eventFilter first, which is where the
    // selection rules for the keyboard are applied.
    l->installEventFilter(this);
    return l;
}

// Creates all controls and connects them. It needs FInput only, as regression files get other
// labels and fewer criteria, and it must run before anything that touches the lists or buttons.
void TQELDetailSum::BuildControls()
{
    const bool reg = FInput.Kind == qel::DetailSumKind::Regression;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FDataListBox = NewList();
    FSortListBox = NewList();
    layout->addWidget(FDataListBox, 1);
    layout->addWidget(FSortListBox, 1);

    FControlPanel = new QWidget(this);
    auto* panel = new QHBoxLayout(FControlPanel);
    layout->addWidget(FControlPanel);

    panel->addStretch();
    FCritGroupBox = new QGroupBox(QStringLiteral(" Sort Criterion "), FControlPanel);
    auto* crit = new QGridLayout(FCritGroupBox);
    // The position in this array is the criterion number used throughout: 0 is file order, and 1
    // to 4 are passed on to SortSetOrder. Reordering the labels would change what each button
    // sorts by.
    const char* const labels[] = { "&File Order", "&By N", reg ? "By X &values" : "By &Mean", "By &SD",
        reg ? "By &Y values" : "By C&V (%)" };
    const int helps[] = { reg ? 805 : 804, 806, reg ? 809 : 808, 810, reg ? 811 : 812 };
    for (int i = 0; i < 5; ++i) {
        FCritButtons[i] = new QRadioButton(QString::fromLatin1(labels[i]), FCritGroupBox);
        qel::SetHelpContext(FCritButtons[i], helps[i]);
        connect(FCritButtons[i], &QRadioButton::clicked, this, &TQELDetailSum::SSRadioButtonClick);
    }
    // The five criterion buttons stand one step apart; for regression files N and SD are hidden,
    // File Order moves down and By Y values up by four fifths of a step.
    auto* column = new QWidget(FCritGroupBox);
    int buttonWidth = 0;
    for (QRadioButton* b : FCritButtons) {
        // All five buttons move to the same new parent, so they still exclude each other; the two
        // sort order buttons have another parent and form a group of their own.
        b->setParent(column);
        buttonWidth = std::max(buttonWidth, b->sizeHint().width());
    }
    const int step = FCritButtons[0]->sizeHint().height() + 4;
    for (int i = 0; i < 5; ++i) {
        // With a step of 24 the shift is 19: File Order goes from 0 to 19 and By Y values from 96
        // to 77, which leaves both 29 away from the middle button at 48.
        const int shift = !reg ? 0 : i == 0 ? 4 * step / 5 : i == 4 ? -4 * step / 5 : 0;
        FCritButtons[i]->setGeometry(0, i * step + shift, buttonWidth, FCritButtons[i]->sizeHint().height());
        if (reg && (i == 1 || i == 3))
            FCritButtons[i]->hide();
    }
    column->setFixedSize(buttonWidth, 4 * step + FCritButtons[0]->sizeHint().height());
    crit->addWidget(column, 0, 0, 4, 1);
    FSortGroupBox = new QGroupBox(QStringLiteral(" Sort Order "), FCritGroupBox);
    auto* order = new QVBoxLayout(FSortGroupBox);
    FAscRadioButton = new QRadioButton(QStringLiteral("Ascendin&g"), FSortGroupBox);
    FDesRadioButton = new QRadioButton(QStringLiteral("Desce&nding"), FSortGroupBox);
    qel::SetHelpContext(FAscRadioButton, 814);
    qel::SetHelpContext(FDesRadioButton, 816);
    order->addWidget(FAscRadioButton);
    order->addWidget(FDesRadioButton);
    connect(FAscRadioButton, &QRadioButton::clicked, this, &TQELDetailSum::SSRadioButtonClick);
    connect(FDesRadioButton, &QRadioButton::clicked, this, &TQELDetailSum::SSRadioButtonClick);
    crit->addWidget(FSortGroupBox, 0, 1, 3, 1);
    FApplyButton = new QPushButton(QStringLiteral("&Apply"), FCritGroupBox);
    qel::SetHelpContext(FApplyButton, 818);
    crit->addWidget(FApplyButton, 3, 1);
    connect(FApplyButton, &QPushButton::clicked, this, &TQELDetailSum::ApplyButtonClick);
    panel->addWidget(FCritGroupBox);

    FOptionsGroupBox = new QGroupBox(QStringLiteral(" Output Options "), FControlPanel);
    auto* opts = new QGridLayout(FOptionsGroupBox);
    FPrnRadioButton = new QRadioButton(QStringLiteral("P&rinter"), FOptionsGroupBox);
    FCBRadioButton = new QRadioButton(QStringLiteral("Clipb&oard"), FOptionsGroupBox);
    FPCButton = new QPushButton(QStringLiteral("&Print"), FOptionsGroupBox);
    FPSetupButton = new QPushButton(QStringLiteral("Printer Set&up"), FOptionsGroupBox);
    FPPButton = new QPushButton(QStringLiteral("Print Previe&w"), FOptionsGroupBox);
    opts->addWidget(FPrnRadioButton, 0, 0);
    opts->addWidget(FCBRadioButton, 1, 0);
    opts->addWidget(FPCButton, 0, 1);
    opts->addWidget(FPSetupButton, 1, 1);
    opts->addWidget(FPPButton, 2, 1);
    qel::SetHelpContext(FPrnRadioButton, 820);
    qel::SetHelpContext(FCBRadioButton, 822);
    qel::SetHelpContext(FPCButton, 824);
    qel::SetHelpContext(FPSetupButton, 826);
    qel::SetHelpContext(FPPButton, 828);
    connect(FPrnRadioButton, &QRadioButton::clicked, this, &TQELDetailSum::PrnRadioButtonClick);
    connect(FCBRadioButton, &QRadioButton::clicked, this, &TQELDetailSum::PrnRadioButtonClick);
    connect(FPCButton, &QPushButton::clicked, this, &TQELDetailSum::PCButtonClick);
    connect(FPSetupButton, &QPushButton::clicked, this, &TQELDetailSum::PSetupButtonClick);
    connect(FPPButton, &QPushButton::clicked, this, &TQELDetailSum::PPButtonClick);
    panel->addWidget(FOptionsGroupBox);

    auto* buttons = new QGridLayout;
    FDataButton = new QPushButton(QStringLiteral("Sorted Data &List"), FControlPanel);
    FHistButton = new QPushButton(QStringLiteral("Dis&tribution Plot"), FControlPanel);
    FCloseButton = new QPushButton(QStringLiteral("Close"), FControlPanel);
    FExitButton = new QPushButton(QStringLiteral("E&xit To"), FControlPanel);
    FDesignButton = new QPushButton(QStringLiteral("&Designer"), FControlPanel);
    FHelpButton = new QPushButton(QStringLiteral("&Help"), FControlPanel);
    buttons->addWidget(FDataButton, 0, 0);
    buttons->addWidget(FHistButton, 1, 0);
    buttons->addWidget(FCloseButton, 0, 1);
    buttons->addWidget(FExitButton, 1, 1);
    buttons->addWidget(FDesignButton, 0, 2);
    buttons->addWidget(FHelpButton, 1, 2);
    // In a dialog push buttons are auto-default, so Enter could press one of them; this turns that
    // off.
    for (QPushButton* b : { FDataButton, FHistButton, FCloseButton, FExitButton, FDesignButton, FHelpButton,
             FApplyButton, FPCButton, FPSetupButton, FPPButton })
        b->setAutoDefault(false);
    qel::SetHelpContext(FDataButton, 830);
    qel::SetHelpContext(FHistButton, 832);
    qel::SetHelpContext(FExitButton, reg ? 835 : 834);
    qel::SetHelpContext(FDesignButton, 836);
    qel::SetHelpContext(FHelpButton, 838);
    qel::SetHelpContext(FCloseButton, 3006);
    connect(FDataButton, &QPushButton::clicked, this, &TQELDetailSum::DataButtonClick);
    connect(FHistButton, &QPushButton::clicked, this, &TQELDetailSum::HistButtonClick);
    connect(FCloseButton, &QPushButton::clicked, this, &QDialog::reject);
    // Closes with its own result code, which makes done() move the grid to the selected set; Close
    // ends with a plain reject and leaves the grid where it is.
    connect(FExitButton, &QPushButton::clicked, this, [this] { done(TQELDetailSum::mrAbort); });
    connect(FDesignButton, &QPushButton::clicked, this, &TQELDetailSum::DesignButtonClick);
    connect(FHelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(800, this); });
    panel->addLayout(buttons);
    panel->addStretch();
    // Both stay off until UpdateDataView has looked at a selected line.
    FDataButton->setEnabled(false);
    FHistButton->setEnabled(false);
}

// Replaces all rows, which also drops the selection and scroll position, so each caller sets them
// again afterwards. Updates are held back to avoid painting the half-filled list.
void TQELDetailSum::FillList(TQELListBox* list, const QStringList& lines)
{
    list->setUpdatesEnabled(false);
    list->clear();
    list->addItems(lines);
    list->setUpdatesEnabled(true);
}

// Besides the colours this forces a new layout, which asks the delegate for each row's size again;
// that is how changed fonts reach the row heights.
void TQELDetailSum::ApplyListColours()
{
    for (TQELListBox* l : { FDataListBox, FSortListBox }) {
        QPalette p = l->palette();
        p.setColor(QPalette::Base, qel::ToQColor(FDesign.BGColor));
        p.setColor(QPalette::Text, qel::ToQColor(FDesign.TextColor));
        l->setPalette(p);
        l->doItemsLayout();
        l->viewport()->update();
    }
}

// Returns a reference to the stored lines, so it follows the visible list and must not be held
// across a rebuild or a switch of lists.
const QStringList& TQELDetailSum::VisibleLines() const
{
    return SortedShown() ? FSortLines : FList.Lines;
}

bool TQELDetailSum::SortedShown() const
{
    // isHidden reports the list's own flag and so is right even while the dialog is not on the
    // screen, when isVisible would be false for both lists.
    return !FSortListBox->isHidden();
}

TQELListBox* TQELDetailSum::VisibleList() const
{
    return SortedShown() ? FSortListBox : FDataListBox;
}

// Gives null for a number outside 0 to 4.
QRadioButton* TQELDetailSum::CriterionButton(int criterion) const
{
    return criterion >= 0 && criterion < 5 ? FCritButtons[criterion] : nullptr;
}

// Keeps exactly one list shown. Updates are off during the switch so that no frame with both lists
// or neither is painted.
void TQELDetailSum::ShowList(bool sorted)
{
    setUpdatesEnabled(false);
    FSortListBox->setVisible(sorted);
    FDataListBox->setVisible(!sorted);
    setUpdatesEnabled(true);
}

// The list should already be the visible one, because UpdateDataView reads the visible lines.
// Scrolling to the top comes after the selection so that the header stays in view.
void TQELDetailSum::ResetSelection(TQELListBox* list)
{
    list->SetItemIndex(FList.NSets > 0 ? FList.FirstSetLine() : 0);
    list->SetTopIndex(0);
    UpdateDataView(FList.FirstSetLine());
}

// Tells whether Apply would change what is shown. File order is a change only while the sorted
// list is up; any other criterion is one while the file list is up. Otherwise the choice is
// compared with the last sort: with criterion 2 ascending shown, picking descending gives true and
// going back to ascending gives false.
bool TQELDetailSum::SortCritChange() const
{
    const bool fileOrder = FCritButtons[0]->isChecked();
    if (fileOrder)
        return SortedShown();
    if (!SortedShown())
        return true;
    int c = 0;
    for (int i = 1; i < 5; ++i)
        if (FCritButtons[i]->isChecked())
            c = i;
    // Sort orders are numbered 1 for ascending and 2 for descending, as in UpdateList.
    const int o = FDesRadioButton->isChecked() ? 2 : 1;
    return o != FSortOrderShown || c != FSortCritShown;
}

void TQELDetailSum::SSRadioButtonClick()
{
    FApplyButton->setEnabled(SortCritChange());
    // An order has no meaning for file order, so its buttons are disabled there.
    FSortGroupBox->setEnabled(!FCritButtons[0]->isChecked());
}

void TQELDetailSum::ApplyButtonClick()
{
    FControlPanel->setEnabled(false);
    // The destructor does the clean-up, so the panel comes back even if the sort throws.
    struct Finally {
        TQELDetailSum* w;
        ~Finally()
        {
            // Events are handled while the panel is still disabled, so clicks made on it during
            // the sort are dropped and do not act afterwards.
            QApplication::processEvents();
            w->FApplyButton->setEnabled(false);
            w->FControlPanel->setEnabled(true);
            w->VisibleList()->setFocus();
        }
    } finally { this };
    UpdateList();
}

// Brings the list in line with the chosen criterion and order, doing as little as possible: it
// switches to the file list, switches to a sorted list already built, reverses the last sort, or
// sorts anew.
void TQELDetailSum::UpdateList()
{
    const int o = FDesRadioButton->isChecked() ? 2 : 1;
    int c = 0;
    for (int i = 1; i < 5; ++i)
        if (FCritButtons[i]->isChecked())
            c = i;
    // FSortCritShown and FSortLines are kept when going back to file order, so the same sort can
    // be shown again later without any work.
    if (c == 0 || FList.NSets < 2) {
        if (SortedShown()) {
            ShowList(false);
            ResetSelection(FDataListBox);
        }
        return;
    }
    if (c == FSortCritShown && o == FSortOrderShown) {
        if (!SortedShown()) {
            ShowList(true);
            ResetSelection(FSortListBox);
        }
        return;
    }
    qel::SummaryWindowHooks& hooks = qel::SummaryHooks();
    // The same criterion with the other order needs no new sort: FSortOrder is reused and only the
    // lines are built again. After criterion 2 ascending, choosing 2 descending takes this path.
    const bool reverse = c == FSortCritShown;
    if (hooks.SetupProgress)
        hooks.SetupProgress(
            reverse ? QStringLiteral("Reversing Sets") : QStringLiteral("Sorting Sets"), 100, 4);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    // Leaves in the reverse order of the set-up and also on an exception. Pending events are
    // handled before the window is enabled, so input made during the sort is discarded.
    struct Finally {
        TQELDetailSum* w;
        qel::SummaryWindowHooks& hooks;
        ~Finally()
        {
            if (hooks.FinaliseProgress)
                hooks.FinaliseProgress(24, 10);
            QApplication::processEvents();
            w->setEnabled(true);
            QApplication::restoreOverrideCursor();
        }
    } finally { this, hooks };
    if (!reverse) {
        // The order found does not depend on the direction, which is given to SortedList below;
        // this is what makes the reversal possible.
        FSortOrder = qel::SortSetOrder(FInput, c);
        ++FSortCount;
        FSortCritShown = c;
    }
    FSortOrderShown = o;
    FProgressInterval = FInput.NSets / 22 + 1;
    FSortLines = qel::SortedList(FList, FSortOrder, FInput.Kind, c, o == 2, [this, &hooks] {
        if (!FRedrawProgress && hooks.CheckProgress)
            hooks.CheckProgress(FProgressInterval);
    });
    // Counts each building of the sorted lines, reversals included, whereas FSortCount counts real
    // sorts only.
    ++FRebuildCount;
    FillList(FSortListBox, FSortLines);
    // The switch must come before the selection is reset, as that reads the visible lines.
    ShowList(true);
    ResetSelection(FSortListBox);
}

// Reads the set number from a line, with the highest index along the grid's set direction as its
// limit, or 100000 if there is no grid.
int TQELDetailSum::GetSelSet(const QString& line) const
{
    if (!FGrid)
        return qel::GetSelSet(line, 100000);
    const bool reg = FInput.Kind == qel::DetailSumKind::Regression;
    // Sets lie along the rows when just one of the two holds: a transposed grid or a regression
    // file. A plain data grid that is not transposed has its sets in columns, so its limit is
    // ColCount() - 1.
    const bool rows = FGrid->Transposed() != reg;
    return qel::GetSelSet(line, (rows ? FGrid->RowCount() : FGrid->ColCount()) - 1);
}

// Enables the data list and plot buttons for the line at this index. Each change of selection
// should end here, or the buttons will reflect another line.
void TQELDetailSum::UpdateDataView(int index)
{
    const QStringList& lines = VisibleLines();
    // value() gives an empty string for an index out of range, so no check is needed first; the
    // range test below then refuses the line.
    const QString line = lines.value(index);
    bool usable
        = index >= FList.FirstSetLine() && index <= FList.LastSetLine() && !line.endsWith(QLatin1Char('*'));
    // For SD data the set must also have a positive number in its second cell. The grid takes
    // column before row, so that is Cells(set, 2), or Cells(2, set) when transposed.
    if (usable && FInput.Kind == qel::DetailSumKind::SD && FGrid) {
        const int set = GetSelSet(line);
        bool ok = false;
        const double mean = set > 0
            ? (FGrid->Transposed() ? FGrid->Cells(2, set) : FGrid->Cells(set, 2)).trimmed().toDouble(&ok)
            : 0.0;
        usable = set > 0 && ok && mean > 0;
    }
    FDataButton->setEnabled(FDataListAllowed && usable);
    FHistButton->setEnabled(FHistAllowed && usable);
}

// Takes the index as given, whereas MoveSelection holds it within the set lines.
void TQELDetailSum::SelectLine(int index)
{
    TQELListBox* l = VisibleList();
    l->SetItemIndex(index);
    UpdateDataView(index);
}

// Keeps clicks on set lines: one below the last set selects the last, one on a header line selects
// the first. Clicks reported by the hidden list are ignored.
void TQELDetailSum::ListClick(TQELListBox* list)
{
    if (list != VisibleList())
        return;
    const int i = list->ItemIndex();
    if (i > FList.LastSetLine())
        list->SetItemIndex(FList.LastSetLine());
    else if (i < FList.FirstSetLine()) {
        // If the header has scrolled away, a row near its end is selected for a moment, relying on
        // SetItemIndex to scroll it into view before the first set is selected. With 8 header
        // lines that is row 6.
        if (list->TopIndex() > FList.HeaderLines - 2)
            list->SetItemIndex(FList.HeaderLines - 2);
        list->SetItemIndex(FList.FirstSetLine());
    }
    UpdateDataView(list->ItemIndex());
}

// Shared by all the keys that move the selection; targets beyond either end stop at the first or
// last set line, so callers can pass an index such as i - page unchecked.
void TQELDetailSum::MoveSelection(int target)
{
    TQELListBox* l = VisibleList();
    const int first = FList.FirstSetLine();
    const int last = FList.LastSetLine();
    // Must precede the clamp, since std::clamp needs first not to exceed last, which an empty list
    // does not guarantee.
    if (FList.NSets < 1)
        return;
    target = std::clamp(target, first, last);
    if (target == first && l->TopIndex() > FList.HeaderLines - 2)
        l->SetItemIndex(FList.HeaderLines - 2);
    // Passes through the line after the last set so that it can scroll into view too, then settles
    // on the set itself.
    if (target == last)
        l->SetItemIndex(last + 1);
    l->SetItemIndex(target);
    UpdateDataView(target);
}

// Sees the events of both lists before they do. Focus events are only used to correct the
// selection and then go on, while key presses are offered to the dialog's own handler.
bool TQELDetailSum::eventFilter(QObject* watched, QEvent* event)
{
    auto* list = qobject_cast<TQELListBox*>(watched);
    // Focus gained by the mouse is left out, because the click itself picks the row and ListClick
    // corrects it.
    if (list && event->type() == QEvent::FocusIn && list == VisibleList() && FList.NSets > 0
        && static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason) {
        const int i = list->ItemIndex();
        if (i > FList.LastSetLine())
            list->SetItemIndex(FList.LastSetLine());
        else if (i >= FList.FirstSetLine()) {
            // A selected set in the top row gets one row shown above it.
            if (i == list->TopIndex())
                list->SetTopIndex(i - 1);
        } else {
            if (list->TopIndex() > FList.HeaderLines - 2)
                list->SetItemIndex(FList.HeaderLines - 2);
            list->SetItemIndex(FList.FirstSetLine());
        }
        UpdateDataView(list->ItemIndex());
    }
    if (list && event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        // A key that keyPressEvent ignored comes back as not accepted, so the list still gets it
        // for its own handling.
        return event->isAccepted();
    }
    return QDialog::eventFilter(watched, event);
}

// Scrolls the visible list with Alt and a navigation key, through the scroll bars and without
// choosing another row. It serves both the window-wide key preview and keyPressEvent; true means
// that the key is used up.
bool TQELDetailSum::AltScrollKey(QKeyEvent* event)
{
    if (event->type() != QEvent::KeyPress || !(event->modifiers() & Qt::AltModifier))
        return false;
    TQELListBox* l = VisibleList();
    const int page = std::max(1, l->VisibleRows());
    QScrollBar* v = l->verticalScrollBar();
    QScrollBar* h = l->horizontalScrollBar();
    switch (event->key()) {
    case Qt::Key_Up:
        v->setValue(v->value() - 1);
        break;
    case Qt::Key_Down:
        v->setValue(v->value() + 1);
        break;
    case Qt::Key_PageUp:
        v->setValue(std::max(0, v->value() - page));
        break;
    case Qt::Key_PageDown:
        v->setValue(v->value() + page);
        break;
    case Qt::Key_Home:
        v->setValue(0);
        break;
    case Qt::Key_End:
        l->SetTopIndex(FList.NSets + FList.HeaderLines - 1);
        break;
    case Qt::Key_Left:
        h->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Right:
        h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    default:
        return false;
    }
    event->accept();
    return true;
}

// Alt keys are tried first, then the navigation keys if the visible list has the focus; with the
// focus elsewhere QDialog decides.
void TQELDetailSum::keyPressEvent(QKeyEvent* event)
{
    if (AltScrollKey(event))
        return;
    TQELListBox* l = VisibleList();
    const int key = event->key();
    const int page = std::max(1, l->VisibleRows());
    if (focusWidget() == l) {
        const int i = l->ItemIndex();
        switch (key) {
        case Qt::Key_Up:
            MoveSelection(i - 1);
            break;
        case Qt::Key_Down:
            MoveSelection(i + 1);
            break;
        case Qt::Key_PageUp:
            MoveSelection(i - page);
            break;
        case Qt::Key_PageDown:
            MoveSelection(i + page);
            break;
        case Qt::Key_Home:
            MoveSelection(FList.FirstSetLine());
            break;
        case Qt::Key_End:
            MoveSelection(FList.LastSetLine());
            break;
        case Qt::Key_Left:
            l->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
            break;
        case Qt::Key_Right:
            l->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            break;
        default:
            // Escape is passed on so that the dialog still closes from within the list; other
            // unknown keys are marked as ignored and left to the list.
            if (key == Qt::Key_Escape) {
                QDialog::keyPressEvent(event);
                return;
            }
            event->ignore();
            return;
        }
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Every way of closing ends here. For mrAbort the grid's cursor is first moved to the selected
// set, provided that the line really is a set line.
void TQELDetailSum::done(int result)
{
    if (result == TQELDetailSum::mrAbort && FGrid) {
        const int set = GetSelSet(VisibleLines().value(VisibleList()->ItemIndex()));
        const int index = VisibleList()->ItemIndex();
        if (set > 0 && index >= FList.FirstSetLine() && index <= FList.LastSetLine()) {
            const bool reg = FInput.Kind == qel::DetailSumKind::Regression;
            // The same rule as in GetSelSet. Set 5 of a plain data grid that is not transposed is
            // column 5, row 1; with the sets in rows it is column 1, row 5.
            const bool rows = FGrid->Transposed() != reg;
            const int col = rows ? 1 : set;
            const int row = rows ? set : 1;
            // A hook, if installed, takes the place of the grid's own focus call.
            if (qel::SummaryHooks().FocusCell)
                qel::SummaryHooks().FocusCell(*FGrid, col, row);
            else
                FGrid->FocusCell(col, row, true);
        }
    }
    // The window is taken off the screen and the events handled before the result is delivered, so
    // what lies behind it can repaint first.
    hide();
    QApplication::processEvents();
    QDialog::done(result);
}

// Exchanges the decimal separator in the texts of both lists, the hidden one included, without
// building or sorting them again.
void TQELDetailSum::UpdateDecimal(QChar oldSeparator, QChar newSeparator)
{
    for (TQELListBox* l : { FDataListBox, FSortListBox }) {
        QStringList& lines = l == FDataListBox ? FList.Lines : FSortLines;
        // Skips a list with nothing beyond its header, such as the sorted list before the first
        // sort.
        if (lines.size() <= FList.HeaderLines + 1)
            continue;
        const int top = l->TopIndex();
        const int sel = l->ItemIndex();
        qel::ReplaceDecimalSeparator(lines, FList, oldSeparator, newSeparator);
        FillList(l, lines);
        // The selection is restored before the top row, because selecting may scroll the list.
        l->SetItemIndex(sel);
        l->SetTopIndex(top);
    }
    ApplyListColours();
}

// The fixed size at the end serves only when there is no screen at all.
QSize TQELDetailSum::ScreenSize() const
{
    if (!ScreenSizeOverride.isEmpty())
        return ScreenSizeOverride;
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->size() : QSize(1024, 768);
}

// Derives the window size from the widest header line in the current fonts and from the screen, so
// it must run again after each change of fonts.
void TQELDetailSum::CheckFormSize()
{
    const QFontMetrics text(SchemeFont(FDesign.TextFont, FDesign.TextSize, FDesign.TextStyle));
    const QFontMetrics head(SchemeFont(FDesign.HeadFont, FDesign.HeadSize, FDesign.HeadStyle));
    QFont boldFont = SchemeFont(FDesign.TextFont, FDesign.TextSize, FDesign.TextStyle);
    boldFont.setBold(true);
    const QFontMetrics bold(boldFont);
    const int a = text.horizontalAdvance(QLatin1Char('A'));
    int w = head.horizontalAdvance(FList.SummaryTitle);
    // Floors for the columns of the set lines, which are not measured one by one: 59 widths of A
    // for several sets, 50 for regression files.
    if (FInput.Kind != qel::DetailSumKind::Regression && FList.NSets > 1)
        w = std::max(w, a * 59);
    if (FInput.Kind == qel::DetailSumKind::Regression && FList.NSets > 0)
        w = std::max(w, a * 50);
    for (const QString& s : { FList.FileLine, FList.HeaderLine1, FList.HeaderLine2, FList.HeaderLine3 })
        w = std::max(w, text.horizontalAdvance(QLatin1Char(' ') + s));
    // Measured in bold, as the heading is drawn, with room for two asterisks if there are invalid
    // sets.
    w = std::max(w,
        bold.horizontalAdvance(QLatin1Char(' ') + FList.ColumnHeading
            + (FInput.NInvalidSets > 0 ? QStringLiteral("**") : QString())));
    const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    FListWidth = w + scroll + 2 * a;
    // Taken once, at the first call, and then kept, so the narrowest window stays the same: a
    // panel 580 wide gives 600.
    if (FDesignFormWidth == 0)
        FDesignFormWidth = std::max(FControlPanel->sizeHint().width(), 600);
    const QSize screen = ScreenSize();
    const int listFrame = 2 * FDataListBox->frameWidth();
    int width = std::max(FDesignFormWidth, FListWidth + listFrame);
    // On a screen of 1920 by 1080 the width is capped at 1872 and the height is 928, both rounded
    // down.
    width = std::min(width, screen.width() * 624 / 640);
    const int height = screen.height() * 86 / 100;
    // The window is moved only when its size changes, so a place the user has chosen survives a
    // check that finds nothing new.
    if (this->width() != width || this->height() != height) {
        resize(width, height);
        move((screen.width() - width) / 2, (screen.height() - height) / 2);
    }
    for (TQELListBox* l : { FDataListBox, FSortListBox })
        l->SetHorizontalExtent(FListWidth - scroll);
}

void TQELDetailSum::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
}

void TQELDetailSum::FormPaint()
{
    CheckFormSize();
}

// The panel has a disabled flag of its own, so enabling just the window would leave it dead; the
// two are always switched together here.
void TQELDetailSum::EnableWindow(bool on)
{
    FControlPanel->setEnabled(on);
    setEnabled(on);
}

// Hands the designer a copy of the lines now visible, so its preview shows the sorted list if that
// is up, then applies the result with as little work as the outcome allows.
void TQELDetailSum::DesignButtonClick()
{
    qel::DSumPreviewSource source;
    source.Lines = VisibleLines();
    source.LastHeaderLine = FList.HeaderLines;
    source.LineStyles = FList.LineStyle;
    source.Title = FList.SummaryTitle;
    source.FileLine = FList.FileLine;
    source.Header1 = FList.HeaderLine1;
    source.Header2 = FList.HeaderLine2;
    source.Header3 = FList.HeaderLine3;
    source.ColumnHeading = FList.ColumnHeading;
    source.NSets = FList.NSets;
    source.Regression = FInput.Kind == qel::DetailSumKind::Regression;
    source.InvalidSets = FInput.NInvalidSets > 0;
    EnableWindow(false);
    // Declared before the designer runs: a designer that fails gives the panel back as well.
    qel::SummaryWindowHooks& hooks = qel::SummaryHooks();
    // Runs at the very end, after Restyle and the centring, so the progress that Restyle starts is
    // closed here.
    struct Finally {
        TQELDetailSum* w;
        qel::SummaryWindowHooks& hooks;
        ~Finally()
        {
            w->FRedrawProgress = false;
            w->EnableWindow(true);
            w->FDesignButton->setFocus();
            if (hooks.FinaliseProgress)
                hooks.FinaliseProgress(24, 100);
        }
    } finally { this, hooks };
    const qel::SummaryDesignOutcome outcome
        = qel::RunDSumDesign(this, source, FDesign, qel::CurrentDesignerOptions());
    // The print preview needs a design with page breaks, and this applies only while the printer
    // is the chosen output.
    if (outcome.Accepted && FPrnRadioButton->isChecked())
        FPPButton->setEnabled(FDesign.PageBreaks);
    // A rebuild measures all lines again and sets the colours on the way, so a mere recolouring is
    // needed only without it.
    if (outcome.Rebuild)
        Restyle();
    else if (outcome.Recolour)
        ApplyListColours();
    FormCentre();
}

// Lays both lists out again in the new fonts with painting switched off, while the delegate's
// callback reports progress row by row.
void TQELDetailSum::Restyle()
{
    qel::SummaryWindowHooks& hooks = qel::SummaryHooks();
    if (hooks.SetupProgress)
        hooks.SetupProgress(QStringLiteral("Updating summary"), 100, 4);
    // A criterion other than 0 means that the sorted list has been filled, even if the file list
    // is now showing.
    const bool sorted = FSortCritShown != 0;
    // The count includes the sorted lines only if they exist: 1000 lines in each list give 2000 /
    // 16 + 1 = 126, the file list alone 1000 / 12 + 1 = 84.
    FProgressInterval
        = sorted ? int(FList.Lines.size() + FSortLines.size()) / 16 + 1 : int(FList.Lines.size()) / 12 + 1;
    setUpdatesEnabled(false);
    FRedrawProgress = true;
    // The window paints again also after a failure while the lines are measured.
    auto repaintAgain = qScopeGuard([this] {
        FRedrawProgress = false;
        setUpdatesEnabled(true);
    });
    qel::FailurePoint("detailed summary restyle");
    // Every line is measured again in the new fonts; the hidden list too.
    ApplyListColours();
    TQELListBox* hidden = SortedShown() ? FDataListBox : FSortListBox;
    // The hidden list is shown briefly for its layout, unseen because updates are off. Only a
    // sorted list that was never filled is passed over.
    if (hidden != FSortListBox || sorted) {
        hidden->show();
        hidden->doItemsLayout();
        hidden->hide();
    }
    CheckFormSize();
}

// Centres unconditionally, whereas CheckFormSize does so only when the size changes.
void TQELDetailSum::FormCentre()
{
    const QSize screen = ScreenSize();
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
}

// Asks the hook to plot the selected set and does nothing without a set, a grid or a hook. The
// window is disabled meanwhile, and the guard enables it again even if the hook throws.
void TQELDetailSum::HistButtonClick()
{
    const int set = SelectedSetFor(FHistButton);
    qel::SummaryWindowHooks& hooks = qel::SummaryHooks();
    if (set == 0 || !FGrid || !hooks.DistributionPlot)
        return;
    FControlPanel->setEnabled(false);
    setEnabled(false);
    struct Back {
        TQELDetailSum* w;
        ~Back()
        {
            w->setEnabled(true);
            w->FControlPanel->setEnabled(true);
        }
    } back { this };
    const QString refused = hooks.DistributionPlot(this, *FGrid, set);
    // The window must be enabled before the message that it owns; the panel stays disabled until
    // the guard runs at the end.
    setEnabled(true);
    // An empty string means that the plot was accepted; any other text is the reason to show.
    if (!refused.isEmpty()) {
        qel::ShowMessage(qel::MessageIcon::Information, refused, QMessageBox::Ok, this,
            qel::BeepFor(hooks.BeepOnInformation));
    }
}
