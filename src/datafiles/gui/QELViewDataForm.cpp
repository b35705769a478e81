/*
 * Shows a sorted list of values in a dialog where the user can pick a row, reverse the order or
 * restyle the listing. The list has a blank row above and below the N values, so a list row number
 * equals the rank shown in it, and selection is kept to 1..N. The heading measurements from
 * SetLabels and the rows and font from MakeListBox feed CheckFormSize, which sizes the window, so
 * they run in that order. Key and wheel events of the child widgets pass through the event filter
 * first, which turns them into scrolling or selection moves. On closing, Tag changes from the
 * input N to the result.
 */
#include "datafiles/gui/QELViewDataForm.h"

#include "platform/gui/BusyScope.h"

#include "datafiles/gui/DataWindowHost.h"
#include "datafiles/gui/QELVDataDesignForm.h"
#include "platform/ProgramFolder.h"
#include "grid/GridFontMetrics.h"
#include "numeric/NumberFormat.h"
#include "numeric/gui/FontsGui.h"
#include "platform/ProgramState.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/QELListBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QPointer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <exception>

// Points to the listing constructed last; the destructor clears it only if it still points to the
// listing being destroyed.
QPointer<TQELViewData> QELViewData;
std::function<bool(TQELViewData*, qel::DVDesignScheme&)> TQELViewData::OpenDesigner;
QSize TQELViewData::ScreenSizeOverride;

namespace {

// The narrowest window and the width the button row is centred in; CheckFormSize starts from it
// and only widens.
constexpr int DesignClientWidth = 380;
constexpr int PanelHeight = 75;
// The modal result of "E&xit To".
constexpr int AbortResult = 3;
const QString Blank100(100, QLatin1Char(' '));

// QFont rejects point sizes of zero or less, so the size is raised to at least 1.
QFont SchemeFont(const QString& name, int size, TFontStyles styles)
{
    QFont f(name);
    f.setPointSize(std::max(size, 1));
    return qel::FontWithStyles(f, styles);
}

int EdgeSize(const QWidget* w)
{
    return std::max(w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth), 1);
}

} // namespace

namespace qel {

// Padding does not cut: a number wider than its field pushes the rest of the row to the right.
// With k = 7, L = 2, origin 12, O = 3, value 41.7, D = 0 and B = 3 the row is " 7.  Repl  12
// 42".
QString SortedListingRow(int k, int L, bool regression, int origin, int O, double value, int W, int D, int B)
{
    QString row = QString::number(k).rightJustified(L) + QStringLiteral(".  ")
        + (regression ? QStringLiteral("Pair ") : QStringLiteral("Repl "))
        + QString::number(origin).rightJustified(O) + QStringLiteral("   ");
    if (D > 0)
        row += FormatFixedWidth(W, D, value);
    else
        row += QString::number(Round(value)).rightJustified(B);
    return row;
}

} // namespace qel

TQELViewData::TQELViewData(QWidget* owner, const qel::DVDesignScheme& design, bool regressionGrid)
    : QDialog(owner)
    , FDesign(design)
    , FRegression(regressionGrid)
{
    FHeading = FRegression ? qel::ListingHeading::TwoLabels : qel::ListingHeading::Set;
    QELViewData = this;
    setWindowTitle(QStringLiteral(" Sorted data listing"));
    FSetLabel = new QLabel(QStringLiteral("   Set:  QC VH_1"), this);
    FNLabel = new QLabel(QStringLiteral("   N = 44"), this);
    FMeanLabel = new QLabel(QStringLiteral("   Mean = 67.349999999"), this);
    FSDLabel = new QLabel(QStringLiteral("   SD = 4.987"), this);
    FCVLabel = new QLabel(QStringLiteral("   CV = 6.34%"), this);
    for (QLabel* l : { FSetLabel, FNLabel, FMeanLabel, FSDLabel, FCVLabel })
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FList = new TQELListBox(this);
    FList->setObjectName(QStringLiteral("DVListBox"));
    FList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    qel::SetHelpContext(FList, FRegression ? 903 : 902);
    // Marks that the mouse was used in the list; ListEnter then leaves the view alone, and losing
    // the focus clears the mark.
    FList->OnMouseDown = [this] { FClicked = true; };
    FList->installEventFilter(this);
    // Corrects a selection that lands on a blank end row. Changes made while the list lacks the
    // focus, such as during a rebuild, pass untouched.
    connect(FList, &TQELListBox::currentRowChanged, this, [this](int) {
        if (FList->hasFocus())
            KeepSelectionInRange();
    });
    FList->FOnScroll = [this](TQELListBox*, int, int) {
        if (FList->hasFocus())
            KeepSelectionInRange();
    };
    FLowerPanel = new QWidget(this);
    FCloseButton = new QPushButton(QStringLiteral("&Close"), FLowerPanel);
    FDesignButton = new QPushButton(QStringLiteral("&Designer"), FLowerPanel);
    FExitButton = new QPushButton(QStringLiteral("E&xit To"), FLowerPanel);
    FHelpButton = new QPushButton(QStringLiteral("&Help"), FLowerPanel);
    FReverseButton = new QPushButton(QStringLiteral("&Reverse"), FLowerPanel);
    const int bw = 70, gap = 4;
    // (380 - 350 - 16) / 2 = 7, so the buttons start at 7, 81, 155, 229 and 303 and the last ends
    // 7 short of the right edge. CheckFormSize repeats this sum with a shift for wider windows.
    const int left = (DesignClientWidth - 5 * bw - 4 * gap) / 2;
    QPushButton* buttons[] = { FCloseButton, FDesignButton, FExitButton, FReverseButton, FHelpButton };
    for (int i = 0; i < 5; ++i) {
        buttons[i]->setGeometry(left + i * (bw + gap), 24, bw, 27);
        // Keeps QDialog from making one of these its default button, which Enter would press.
        buttons[i]->setAutoDefault(false);
    }
    // reject() ends in done(), which sets Tag to 0, so closing reports no choice.
    connect(FCloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(FExitButton, &QPushButton::clicked, this, [this] { done(AbortResult); });
    connect(FReverseButton, &QPushButton::clicked, this, &TQELViewData::ReverseButtonClick);
    connect(FDesignButton, &QPushButton::clicked, this, &TQELViewData::DesignButtonClick);
    connect(FHelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(HelpTopic); });
    FDesignWidth = DesignClientWidth;
    resize(DesignClientWidth, 400);
    // The window sees the keys and the wheel before the control with the focus.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    qel::InstallContextHelp(this, 900);
}

TQELViewData::~TQELViewData()
{
    if (QELViewData == this)
        QELViewData = nullptr;
}

// Both vectors are indexed from 1, so they need N + 1 entries. Call this before MakeListBox, which
// reads them for widths and rows.
void TQELViewData::SetValues(std::vector<double> sortValues, std::vector<int> sortIndex)
{
    FValues = std::move(sortValues);
    FIndex = std::move(sortIndex);
}

// Tries the override, then the window's own screen, then the primary one; the fixed size serves
// when there is no screen at all.
QSize TQELViewData::ScreenSize() const
{
    if (ScreenSizeOverride.isValid())
        return ScreenSizeOverride;
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : QSize(1024, 768);
}

// Static and working on labels passed in, so another window can lay out its own copy of the
// heading. For size 10 a full set gives 26 + 20 + 20 + 20 + 26 = 112, two labels give 52, and a
// set without CV gives 92, or 86 in a preview.
void TQELViewData::LayOutHeadingLabels(QLabel* const (&labels)[5], const qel::DVDesignScheme& design,
    qel::ListingHeading heading, bool preview, int& width, int& height)
{
    const int S = design.DVHeadSize;
    const QFont head = SchemeFont(design.DVHeadFont, S, design.DVHeadStyle);
    const auto h = [](double x) { return static_cast<int>(std::lround(x)); };
    const bool two = heading == qel::ListingHeading::TwoLabels;
    const bool closingSD = heading == qel::ListingHeading::SetWithoutCV && !preview;
    const int heights[] = { h(2.6 * S), two ? h(2.6 * S) : h(2.0 * S), h(2.0 * S),
        closingSD ? h(2.6 * S) : h(2.0 * S), h(2.6 * S) };
    const int shownCount = two ? 2 : heading == qel::ListingHeading::SetWithoutCV ? 4 : 5;
    const QFontMetrics fm(head);
    width = 0;
    height = 0;
    for (int i = 0; i < 5; ++i) {
        labels[i]->setFont(head);
        QPalette p = labels[i]->palette();
        p.setColor(QPalette::WindowText, qel::ToQColor(qel::clBtnText));
        labels[i]->setPalette(p);
        labels[i]->setFixedHeight(heights[i]);
        // Labels past the count are hidden and add nothing to the width or height, though they
        // still get a font and a height.
        const bool shown = i < shownCount;
        labels[i]->setVisible(shown);
        if (shown) {
            width = std::max(width, fm.horizontalAdvance(labels[i]->text()));
            height += heights[i];
        }
    }
}

// Measures the captions as they stand, so set them first; CheckFormSize relies on the stored width
// and height.
void TQELViewData::SetLabels()
{
    LayOutHeadingLabels({ FSetLabel, FNLabel, FMeanLabel, FSDLabel, FCVLabel }, FDesign, FHeading, false,
        FHeadWidth, FHeadHeight);
}

// Virtual, so a derived listing can supply its own designer.
std::unique_ptr<TQELVDataDesign> TQELViewData::NewDesigner(
    const qel::DVDesignScheme& design, const qel::VDataDesignOptions& options)
{
    return std::make_unique<TQELVDataDesign>(this, design, options);
}

// Recomputes the widths from the Tag fields on every call, so the extra column for a minus sign
// does not add up over repeated rebuilds.
void TQELViewData::PrepareRows()
{
    const int N = Tag;
    RowRankWidth = static_cast<int>(QString::number(N).size());
    RowOriginWidth = SetLabelTag;
    RowValueWidth = NLabelTag;
    RowDecimals = MeanLabelTag;
    RowIntegerWidth = 0;
    if (RowDecimals > 0) {
        // Values ascend, so the first is the smallest; if it is negative, the value column gets
        // one more character for the sign.
        if (N > 0 && FValues.size() > 1 && FValues[1] < 0)
            RowValueWidth += 1;
    } else {
        // Without decimals the column is as wide as the last value rounded: 1204.6 becomes 1205
        // and gives 4.
        RowIntegerWidth = static_cast<int>(QString::number(Round(ValueAt(N))).size());
    }
}

// An index outside the vector yields 0 instead of reading past its end, which covers an empty
// listing.
double TQELViewData::ValueAt(int at) const
{
    return at >= 0 && at < static_cast<int>(FValues.size()) ? FValues[static_cast<std::size_t>(at)] : 0.0;
}

int TQELViewData::OriginAt(int at) const
{
    return at >= 0 && at < static_cast<int>(FIndex.size()) ? FIndex[static_cast<std::size_t>(at)] : 0;
}

QString TQELViewData::ListingRow(int k, int at) const
{
    return qel::SortedListingRow(k, RowRankWidth, FRegression, OriginAt(at), RowOriginWidth, ValueAt(at),
        RowValueWidth, RowDecimals, RowIntegerWidth);
}

void TQELViewData::MakeListBox()
{
    // N is copied because done() overwrites Tag with the result; the code that runs later works
    // from FN. Set Tag to N again before a rebuild that follows closing.
    FN = Tag;
    const int N = FN;
    PrepareRows();
    FList->clear();
    QPalette p = FList->palette();
    p.setColor(QPalette::Base, qel::ToQColor(FDesign.DVBGColor));
    p.setColor(QPalette::Text, qel::ToQColor(FDesign.DVTextColor));
    FList->setPalette(p);
    FList->setFont(SchemeFont(FDesign.DVTextFont, FDesign.DVTextSize, FDesign.DVTextStyle));
    FList->setUpdatesEnabled(false);
    qel::DataWindowHost& host = qel::CurrentDataWindowHost();
    // This blank row takes index 0, which makes list index k the row of rank k.
    FList->addItem(Blank100);
    for (int k = 1; k <= N; ++k) {
        // The rank still counts from the top while the value comes from the other end: with N = 5
        // reversed, row 1 shows value 5 and row 5 shows value 1.
        const int at = FReversed ? N + 1 - k : k;
        FList->addItem(ListingRow(k, at));
        host.CheckProgressBar(N / 20 + 1);
    }
    FList->addItem(Blank100);
    FList->setUpdatesEnabled(true);
    // The saved row is brought into 1..N. With N = 0 the second test turns it into 0, the first
    // blank row.
    int sel = FSavedSelection;
    if (sel == 0)
        sel = 1;
    if (sel > N)
        sel = N;
    FList->SetItemIndex(sel);
    // A saved top row is used once and then dropped, -1 meaning none. Otherwise a selection on row
    // 1 scrolls to the very top so that the blank row above it shows.
    if (FSavedTop >= 0) {
        FList->SetTopIndex(FSavedTop);
        FSavedTop = -1;
    } else if (sel == 1) {
        FList->SetTopIndex(0);
    }
}

// Fits the window to its rows within 86 % of the screen height. For a height of 768, caption 24,
// heading 112, edge 1 and rows 16 high: H = 660, f = 447 and m = 27 whole rows. N = 44 needs 736,
// more than 432, so the client height is 660 + 432 - 447 - 24 = 621; N = 10 needs 192 and gives
// 381. The list's own frame is added afterwards.
void TQELViewData::CheckFormSize()
{
    const QSize screenSize = ScreenSize();
    const QFontMetrics fm(FList->font());
    const int ch = FList->ItemHeight();
    // The width of the widest line is estimated as that many letters A in the list's font, so
    // MakeListBox must have set the font.
    const int lw = fm.horizontalAdvance(QString(std::max(SDLabelTag, 0), QLatin1Char('A')));
    const int edge = EdgeSize(this);
    int a = std::max(FHeadWidth, lw);
    const int H = screenSize.height() * 86 / 100;
    // The window's height counts its caption; the client area is the rest.
    const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int f = H - caption - FHeadHeight - PanelHeight - 2 * edge;
    const int m = f / ch;
    const int needed = (FN + 2) * ch;
    int clientHeight;
    if (m * ch < needed) {
        clientHeight = H + m * ch - f - caption;
        // Not all rows fit, so room is made for the vertical scroll bar.
        a += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    } else {
        clientHeight = H + needed - f - caption;
    }
    clientHeight += 2 * FList->frameWidth();
    int width = FDesignWidth;
    int shift = 0;
    // With a = 500 and an edge of 1 the window becomes 504 wide and the buttons move right by 62,
    // which keeps them centred.
    if (a > FDesignWidth - 2 * edge) {
        width = a + 4 * edge;
        shift = (width - FDesignWidth) / 2;
    }
    QPushButton* buttons[] = { FCloseButton, FDesignButton, FExitButton, FReverseButton, FHelpButton };
    const int bw = 70, gap = 4;
    const int left = (FDesignWidth - 5 * bw - 4 * gap) / 2 + shift;
    for (int i = 0; i < 5; ++i)
        buttons[i]->move(left + i * (bw + gap), 24);
    // paintEvent calls this method, so the window is resized and centred only when its size
    // differs. Without the test each repaint would put a window the user had moved back in the
    // centre.
    if (size() != QSize(width, clientHeight)) {
        setFixedSize(width, clientHeight);
        move((screenSize.width() - width) / 2, (screenSize.height() - clientHeight - caption) / 2);
    }
    int y = 0;
    for (QLabel* l : { FSetLabel, FNLabel, FMeanLabel, FSDLabel, FCVLabel }) {
        // isHidden() tells whether the label itself was hidden; isVisible() would also be false
        // for every label before the window is shown.
        if (l->isHidden())
            continue;
        l->setGeometry(0, y, width, l->height());
        y += l->height();
    }
    FList->setGeometry(edge, y + edge, width - 2 * edge, clientHeight - y - PanelHeight - 2 * edge);
    FLowerPanel->setGeometry(0, clientHeight - PanelHeight, width, PanelHeight);
    // The page keys and ListEnter count in these rows; at least 1, so a page step still moves.
    FVisibleRows = std::max(FList->height() / ch, 1);
}

// Rows 0 and FN + 1 are the blank ends. Signals are blocked so that the correction does not call
// this again through currentRowChanged.
void TQELViewData::KeepSelectionInRange()
{
    const QSignalBlocker block(FList);
    const int i = FList->ItemIndex();
    if (i <= 0)
        FList->SetItemIndex(1);
    else if (i > FN)
        FList->SetItemIndex(FN);
}

// Flips the order and rebuilds the list from the top. An exception is held until the progress bar,
// panel and cursor are restored, and is then rethrown inside GuardCommand.
void TQELViewData::ReverseButtonClick()
{
    qel::DataWindowHost& host = qel::CurrentDataWindowHost();
    FLowerPanel->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool reversed = FReversed;
    std::exception_ptr failure;
    try {
        host.SetupProgressBar(QStringLiteral("Reversing data"), 100, 4);
        host.UpdateProgressBar();
        setUpdatesEnabled(false);
        FReversed = !FReversed;
        FSavedSelection = 1;
        qel::FailurePoint("reverse data");
        MakeListBox();
        FList->SetItemIndex(1);
        FList->SetTopIndex(0);
    } catch (...) {
        // The list stays as far as it was rebuilt; the order shown is the old one again.
        failure = std::current_exception();
        FReversed = reversed;
        // MakeListBox turns the list's updates off while filling it, and a failure there would
        // leave them off.
        FList->setUpdatesEnabled(true);
    }
    host.FinaliseProgressBar(24, 100);
    setUpdatesEnabled(true);
    FLowerPanel->setEnabled(true);
    // Disabling the panel took the focus from the button; it can take it back only once the panel
    // is enabled.
    FReverseButton->setFocus();
    QApplication::restoreOverrideCursor();
    if (failure)
        qel::GuardCommand(this, QStringLiteral("Reverse"), [&failure] { std::rethrow_exception(failure); });
}

void TQELViewData::DesignButtonClick()
{
    // Listed busy: should the listing fail to be drawn in the new design, the net under the event
    // gives the panel back.
    qel::BeginBusy(FLowerPanel);
    FSavedSelection = FList->ItemIndex();
    // The designer edits a copy, so cancelling leaves FDesign as it was.
    qel::DVDesignScheme work = FDesign;
    qel::DataWindowHost& host = qel::CurrentDataWindowHost();
    qel::VDataDesignOptions options;
    options.ProgramFolder = ProgramFolder;
    options.BeepOnError = host.BeepOnError();
    options.BeepOnInformation = host.BeepOnInformation();
    if (OpenDesigner ? OpenDesigner(this, work) : qel::RunVDataDesign(this, work, options)) {
        qel::FailurePoint("listing design");
        // The amount of redrawing depends on what changed. A new text font or colour rebuilds
        // everything including the heading, so the heading test matters only when the text is
        // unchanged. Both comparisons must come before FDesign is overwritten.
        const bool text = work.DVTextColor != FDesign.DVTextColor || work.DVTextFont != FDesign.DVTextFont
            || work.DVTextStyle != FDesign.DVTextStyle || work.DVTextSize != FDesign.DVTextSize;
        const bool heading = !text
            && (work.DVHeadFont != FDesign.DVHeadFont || work.DVHeadStyle != FDesign.DVHeadStyle
                || work.DVHeadSize != FDesign.DVHeadSize);
        FDesign = work;
        if (text) {
            host.SetupProgressBar(QStringLiteral("Updating summary"), 100, 4);
            try {
                host.UpdateProgressBar();
                const qel::BusyScope busy(nullptr);
                setUpdatesEnabled(false);
                // Rows first, then heading, then size: CheckFormSize measures the list font and
                // heading that the first two set. MakeListBox also selects the row saved above.
                MakeListBox();
                SetLabels();
                CheckFormSize();
            } catch (...) {
                // Painting and the progress bar are restored before the exception goes on.
                setUpdatesEnabled(true);
                host.FinaliseProgressBar(0, 0);
                throw;
            }
            setUpdatesEnabled(true);
            host.FinaliseProgressBar(24, 100);
        } else if (heading) {
            const qel::BusyScope busy(nullptr);
            ApplyListColour();
            SetLabels();
            CheckFormSize();
            FList->SetItemIndex(FSavedSelection);
        } else {
            // Neither text nor heading changed, which leaves the background colour; the rows and
            // the window size stay.
            ApplyListColour();
        }
    }
    qel::EndBusy(FLowerPanel);
}

void TQELViewData::ApplyListColour()
{
    QPalette p = FList->palette();
    p.setColor(QPalette::Base, qel::ToQColor(FDesign.DVBGColor));
    FList->setPalette(p);
}

// Replaces the first old separator in the three numeric captions: "Mean = 67.35" becomes "Mean =
// 67,35". The set caption is left alone, as its name may contain that character. The rows are made
// anew rather than edited.
void TQELViewData::UpdateDecimal(QChar OldSeparator, QChar NewSeparator)
{
    setUpdatesEnabled(false);
    for (QLabel* l : { FMeanLabel, FSDLabel, FCVLabel }) {
        QString t = l->text();
        const qsizetype at = t.indexOf(OldSeparator);
        if (at >= 0) {
            t[at] = NewSeparator;
            l->setText(t);
        }
    }
    // Saved so that the rebuild returns to the same scroll position and selection.
    FSavedTop = FList->TopIndex();
    FSavedSelection = FList->ItemIndex();
    MakeListBox();
    setUpdatesEnabled(true);
}

void TQELViewData::done(int result)
{
    if (result == AbortResult) {
        const int row = FList->ItemIndex();
        // Turns a list row into the ascending rank: reversed with FN = 44, row 3 is rank 44 - 3 +
        // 1 = 42.
        Tag = FReversed ? FN - row + 1 : row;
    } else {
        Tag = 0;
    }
    // Comes last because it emits the finished signals, whose receivers may read Tag.
    QDialog::done(result);
}

// Runs when the focus enters the list, and scrolls so that the selected row shows with a neighbour
// or a blank end row beside it.
void TQELViewData::ListEnter()
{
    if (FClicked)
        return;
    const QSignalBlocker block(FList);
    const int row = FList->ItemIndex();
    const int N = FN;
    if (row <= 1) {
        if (FList->TopIndex() > 0)
            FList->SetItemIndex(0);
        FList->SetItemIndex(1);
    } else if (row >= N) {
        // Selecting the blank row first scrolls it into view; stepping back to N then leaves it
        // showing below the last value.
        FList->SetItemIndex(N + 1);
        FList->SetItemIndex(N);
    } else {
        // With top = 10 and 8 visible rows, rows 10 to 17 show. Selecting row 18 scrolls the top
        // to 11, and the adjustment makes it 12, so row 19 shows too.
        const int top = FList->TopIndex();
        const bool above = row < top;
        const bool below = row >= top + FVisibleRows;
        FList->SetItemIndex(row);
        // A row brought into view from outside gets one more row of its surroundings.
        if (above && row == FList->TopIndex())
            FList->SetTopIndex(row - 1);
        else if (below && row == FList->TopIndex() + FVisibleRows - 1)
            FList->SetTopIndex(FList->TopIndex() + 1);
    }
}

// True means the key is used up, so neither the focused control nor the dialog acts on it.
bool TQELViewData::NavigationKey(QKeyEvent* event)
{
    const int key = event->key();
    if (!qel::IsNavigationKey(key))
        return false;
    const int top = FList->TopIndex();
    if (event->modifiers() & Qt::AltModifier) {
        // Alt with a sideways arrow has no scrolling meaning here and is left to others.
        if (key == Qt::Key_Left || key == Qt::Key_Right)
            return false;
        const int to = key == Qt::Key_PageUp ? std::max(top - FVisibleRows, 0)
            : key == Qt::Key_PageDown        ? top + FVisibleRows
            : key == Qt::Key_Home            ? 0
            : key == Qt::Key_End             ? FN + 1
            : key == Qt::Key_Up              ? top - 1
                                             : top + 1;
        FList->SetTopIndex(to);
        event->accept();
        return true;
    }
    // With the focus on a button, the plain keys keep their usual effect there.
    if (!FList->hasFocus())
        return false;
    const QSignalBlocker block(FList);
    const int row = FList->ItemIndex();
    const int N = FN;
    // The top is set again after the selection, in case selecting row 1 scrolled the blank row out
    // of view.
    const auto toFirst = [&] {
        FList->SetTopIndex(0);
        FList->SetItemIndex(1);
        FList->SetTopIndex(0);
    };
    const auto toLast = [&] {
        FList->SetItemIndex(N + 1);
        FList->SetItemIndex(N);
    };
    switch (key) {
    case Qt::Key_PageUp:
        if (row > 1) {
            // With 12 visible rows, row 30 goes to 18 and the view moves by the same 12; row 13
            // would reach 1 and takes toFirst instead.
            if (row - FVisibleRows > 1) {
                FList->SetTopIndex(std::max(top - FVisibleRows, 0));
                FList->SetItemIndex(row - FVisibleRows);
            } else {
                toFirst();
            }
        }
        break;
    case Qt::Key_PageDown:
        if (row < N) {
            // With N = 44 and 12 visible rows, row 30 goes to 42, while row 33 would pass the end
            // and takes toLast.
            if (row + FVisibleRows >= N) {
                toLast();
            } else {
                FList->SetTopIndex(top + FVisibleRows);
                FList->SetItemIndex(row + FVisibleRows);
            }
        }
        break;
    case Qt::Key_End:
        if (row != N)
            toLast();
        break;
    case Qt::Key_Home:
        if (row != 1)
            toFirst();
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        if (row < N) {
            // A step onto the last row goes through toLast so that the blank row below it shows,
            // as with the other ways of reaching it.
            if (row + 1 == N)
                toLast();
            else
                FList->SetItemIndex(row + 1);
        }
        break;
    default:
        if (row > 1) {
            if (row - 1 == 1)
                toFirst();
            else
                FList->SetItemIndex(row - 1);
        }
        break;
    }
    // Accepted even when the selection could not move, so the list does not handle the key a
    // second time.
    event->accept();
    return true;
}

void TQELViewData::keyPressEvent(QKeyEvent* event)
{
    if (!NavigationKey(event))
        QDialog::keyPressEvent(event);
}

// Scrolls three rows per wheel event whatever its size, stopping at the top; a negative delta
// moves down the list.
void TQELViewData::wheelEvent(QWheelEvent* event)
{
    const int dy = event->angleDelta().y();
    if (dy != 0)
        FList->SetTopIndex(std::max(FList->TopIndex() + (dy < 0 ? 3 : -3), 0));
    event->accept();
}

bool TQELViewData::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && NavigationKey(static_cast<QKeyEvent*>(event)))
        return true;
    // The window test leaves out wheel events of widgets that belong to another top-level window,
    // such as a popup.
    if (event->type() == QEvent::Wheel && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == this) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    // Only when the focus moves within the window, not when the window is activated again.
    const auto reason = [event] { return static_cast<QFocusEvent*>(event)->reason(); };
    if (watched == FList && event->type() == QEvent::FocusIn && reason() != Qt::ActiveWindowFocusReason
        && reason() != Qt::PopupFocusReason)
        ListEnter();
    // Ends the effect of a mouse click, so the next entry by keyboard adjusts the view again.
    if (watched == FList && event->type() == QEvent::FocusOut)
        FClicked = false;
    return QDialog::eventFilter(watched, event);
}

// Checking the layout at every paint lets the window follow changes in font, style or screen; when
// the size already fits, the window is not resized or moved.
void TQELViewData::paintEvent(QPaintEvent* event)
{
    CheckFormSize();
    QDialog::paintEvent(event);
}

// Both hooks are static and outlast a listing, so a value set for one applies to the next until it
// is reset.
QEL_STATE_RESET(ResetViewDataHooks, TQELViewData::OpenDesigner, TQELViewData::ScreenSizeOverride)
