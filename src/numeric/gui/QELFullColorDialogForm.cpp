/*
 * Shows a fixed list of named colours and passes the chosen one at once to an open designer. The
 * window title is the key: it selects a row of the slot table, the row gives designer names, and
 * the first name with a registered client receives the colour. Mouse clicks and navigation keys
 * both end in QELColorListClick, which applies the selected colour only while the list has the
 * focus. Key, focus and wheel events of the list pass through the dialog's event filter first, so
 * the dialog decides about scrolling and selection. Designers must register before a colour can
 * reach them.
 */
#include "numeric/gui/QELFullColorDialogForm.h"

#include "numeric/gui/FontsGui.h"
#include "platform/ProgramState.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"

#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <QPointer>

#include <algorithm>

// Set by the constructor, so it points to the dialog created last; QPointer turns null when that
// dialog is destroyed.
QPointer<TQELFullColorDialog> QELFullColorDialog;

namespace qel {

namespace {

// Holds plain pointers and deletes no client. A designer has to withdraw its entry before it is
// destroyed, or ApplyColor would call through a dangling pointer.
QHash<QString, ColorChooserClient*> OpenClients;

QHash<QString, ColorChooserClient*>& Clients()
{
    return OpenClients;
}

// A row with one caption or one designer leaves the second pointer null through aggregate
// initialisation, which is why the lookup tests each pointer.
struct SlotRow {
    const char* captions[2];
    const char* designers[2];
};

// Captions are compared whole, including the leading space, with the dialog's window title. A
// title without that space finds no row.
const SlotRow SlotTable[] = {
    { { " Grid background color" }, { "TQELDataGridDesign" } },
    { { " Cell Index color" }, { "TQELDataGridDesign" } },
    { { " Grid lines color" }, { "TQELDataGridDesign" } },
    { { " Focus rectangle color" }, { "TQELDataGridDesign" } },
    { { " Data color" }, { "TQELDataGridDesign" } },
    { { " Clipped data color" }, { "TQELDataGridDesign" } },
    { { " Cell Index text color" }, { "TQELDataGridDesign" } },
    { { " Header text color" }, { "TQELDataGridDesign" } },
    { { " Quick summary background" }, { "TQELQSumDesign" } },
    { { " Quick summary text" }, { "TQELQSumDesign" } },
    { { " Estimation summary background" }, { "TQELESumDesign" } },
    { { " Estimation summary headings" }, { "TQELESumDesign" } },
    { { " Estimation summary text" }, { "TQELESumDesign" } },
    { { " Regression summary background", " Bland-Altman summary background" }, { "TQELRSumDesign" } },
    { { " Regression summary heading", " Bland-Altman summary heading" }, { "TQELRSumDesign" } },
    { { " Regression summary text", " Bland-Altman summary text" }, { "TQELRSumDesign" } },
    { { " LoB and LoD summary background" }, { "TQELLSumDesign" } },
    { { " LoB and LoD summary headings" }, { "TQELLSumDesign" } },
    { { " LoB and LoD summary text" }, { "TQELLSumDesign" } },
    { { " Data summary background" }, { "TQELDSumDesign" } },
    { { " Data summary heading" }, { "TQELDSumDesign" } },
    { { " Data summary text" }, { "TQELDSumDesign" } },
    { { " Notes background" }, { "TQELNotesDesign" } },
    { { " Notes heading" }, { "TQELNotesDesign" } },
    { { " Notes text" }, { "TQELNotesDesign" } },
    { { " Sorted data background" }, { "TQELVDataDesign", "TQELVBDataDesign" } },
    { { " Sorted data text" }, { "TQELVDataDesign", "TQELVBDataDesign" } },
    { { " Auto-processing display BG" }, { "TQELPDispDesign" } },
    { { " Auto-processing display text" }, { "TQELPDispDesign" } },
};

// Standard, extended and system colours, in the order of the colour list.
const char* const Identifiers[] = { "clBlack", "clMaroon", "clGreen", "clOlive", "clNavy", "clPurple",
    "clTeal", "clGray", "clSilver", "clRed", "clLime", "clYellow", "clBlue", "clFuchsia", "clAqua", "clWhite",
    "clMoneyGreen", "clSkyBlue", "clCream", "clMedGray", "clActiveBorder", "clActiveCaption",
    "clAppWorkSpace", "clBackground", "clBtnFace", "clBtnHighlight", "clBtnShadow", "clBtnText",
    "clCaptionText", "clDefault", "clGradientActiveCaption", "clGradientInactiveCaption", "clGrayText",
    "clHighlight", "clHighlightText", "clHotLight", "clInactiveBorder", "clInactiveCaption",
    "clInactiveCaptionText", "clInfoBk", "clInfoText", "clMenu", "clMenuBar", "clMenuHighlight", "clMenuText",
    "clNone", "clScrollBar", "cl3DDkShadow", "cl3DLight", "clWindow", "clWindowFrame", "clWindowText" };

// Drops the two-letter prefix and puts a space before each later capital: "clMoneyGreen" becomes
// "Money Green". The special table takes the identifiers this rule would spoil, such as
// "cl3DLight", which would come out as "3 D Light".
QString PrettyName(const QString& ident)
{
    static const QHash<QString, QString> special
        = { { "clMedGray", "Medium Gray" }, { "cl3DDkShadow", "3D Dark Shadow" }, { "cl3DLight", "3D Light" },
              { "clBtnFace", "Button Face" }, { "clBtnHighlight", "Button Highlight" },
              { "clBtnShadow", "Button Shadow" }, { "clBtnText", "Button Text" },
              { "clInfoBk", "Info Background" }, { "clAppWorkSpace", "Application Workspace" } };
    if (special.contains(ident))
        return special.value(ident);
    QString out;
    const QString body = ident.mid(2);
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (i > 0 && body[i].isUpper())
            out += QLatin1Char(' ');
        out += body[i];
    }
    return out;
}

} // namespace

// Registering a name again replaces the earlier client; a null client removes whatever is stored
// under the name.
void RegisterColorChooserClient(const QString& designerName, ColorChooserClient* client)
{
    if (client)
        Clients().insert(designerName, client);
    else
        Clients().remove(designerName);
}

ColorChooserClient* OpenColorChooserClient(const QString& designerName)
{
    return Clients().value(designerName, nullptr);
}

QStringList ColorSlotDesigners(const QString& slotCaption)
{
    for (const SlotRow& row : SlotTable) {
        for (const char* c : row.captions) {
            if (c && slotCaption == QLatin1String(c)) {
                QStringList d;
                for (const char* n : row.designers)
                    if (n)
                        d << QString::fromLatin1(n);
                // The first matching caption ends the search, and the designers keep their table
                // order, which ApplyColor uses as preference.
                return d;
            }
        }
    }
    return {};
}

const QStringList& ColorChooserIdentifiers()
{
    static const QStringList list = [] {
        QStringList l;
        for (const char* id : Identifiers)
            l << QString::fromLatin1(id);
        return l;
    }();
    return list;
}

const QStringList& ColorChooserNames()
{
    // Built from the identifier list in the same order, so one index serves both lists and the
    // rows of the list box.
    static const QStringList list = [] {
        QStringList l;
        for (const QString& id : ColorChooserIdentifiers())
            l << PrettyName(id);
        return l;
    }();
    return list;
}

// Searches from the top, so of several identifiers with the same colour value the earliest wins.
// Result 0 is also the index of "clBlack", so a caller can't tell a match there from no match.
int ColorChooserEntry(TColor color)
{
    const QStringList& ids = ColorChooserIdentifiers();
    for (qsizetype i = 0; i < ids.size(); ++i) {
        TColor c = 0;
        if (IdentTextToColor(ids[i], c) && c == color)
            return static_cast<int>(i);
    }
    return 0;
}

} // namespace qel

TQELColorListBox::TQELColorListBox(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Scrolling per item makes the scroll bar value the index of the top row. WasTopIndex is
    // updated after the callback, which can therefore still read the previous top.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int top) {
        if (top != WasTopIndex && FOnScroll)
            FOnScroll(this, 0, top);
        WasTopIndex = top;
    });
}

int TQELColorListBox::TopIndex() const
{
    return verticalScrollBar()->value();
}

void TQELColorListBox::SetTopIndex(int index)
{
    // Only the lower end needs a limit here; the scroll bar itself holds the value to its maximum.
    verticalScrollBar()->setValue(std::max(index, 0));
}

int TQELColorListBox::ItemIndex() const
{
    return currentRow();
}

void TQELColorListBox::SetItemIndex(int index)
{
    // The inner max keeps the upper bound from falling to -1 on an empty list, since std::clamp
    // requires low not above high.
    setCurrentRow(std::clamp(index, 0, std::max(count() - 1, 0)));
}

int TQELColorListBox::ItemHeight() const
{
    const int h = count() > 0 ? sizeHintForRow(0) : 0;
    // At least 1 even for an empty list, because VisibleCount divides by it.
    return h > 0 ? h : std::max(fontMetrics().height(), 1);
}

void TQELColorListBox::mousePressEvent(QMouseEvent* event)
{
    // The hook runs before the base class handles the press, so the click flag is already set when
    // the selection changes.
    if (event->button() == Qt::LeftButton && OnMouseDown)
        OnMouseDown();
    QListWidget::mousePressEvent(event);
}

// Qt delivers the second press of a double click as this event, not as a press, so the hook is
// needed here too.
void TQELColorListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnMouseDown)
        OnMouseDown();
    QListWidget::mouseDoubleClickEvent(event);
}

TQELFullColorDialog::TQELFullColorDialog(QWidget* owner)
    : QDialog(owner)
{
    QELFullColorDialog = this;
    setWindowTitle(QStringLiteral("Colors"));
    setFixedSize(230, 330);
    FList = new TQELColorListBox(this);
    FList->setObjectName(QStringLiteral("QELColorList"));
    FList->setGeometry(10, 10, 210, 270);
    FList->setIconSize(QSize(24, 14));
    const QStringList& ids = qel::ColorChooserIdentifiers();
    const QStringList& names = qel::ColorChooserNames();
    for (qsizetype i = 0; i < ids.size(); ++i) {
        TColor c = 0;
        qel::IdentTextToColor(ids[i], c);
        QPixmap swatch(24, 14);
        // These two values stand for no definite colour, so their swatch is plain black without a
        // drawn frame.
        const bool plain = c == qel::clNone || c == qel::clDefault;
        swatch.fill(plain ? Qt::black : qel::ToQColor(c));
        if (!plain) {
            QPainter p(&swatch);
            p.setPen(Qt::black);
            // A one-pixel outline covers one pixel more than the given size, so 23 by 13 frames
            // the whole 24 by 14 swatch.
            p.drawRect(0, 0, 23, 13);
        }
        FList->addItem(new QListWidgetItem(QIcon(swatch), names[i]));
    }
    qel::SetHelpContext(FList, 192);
    FList->OnMouseDown = [this] { FMouseClicked = true; };
    FList->installEventFilter(this);
    // Focus and key events arrive at the list, while wheel events arrive at its viewport, so both
    // are watched.
    FList->viewport()->installEventFilter(this);
    // Alt with a navigation key scrolls the list whichever control has the focus.
    new qel::WindowKeyPreview(this, [this](QKeyEvent* event) {
        if (!(event->modifiers() & Qt::AltModifier) || !qel::IsNavigationKey(event->key()))
            return false;
        AltScroll(event->key());
        return true;
    });
    connect(FList, &QListWidget::itemClicked, this, [this] { QELColorListClick(); });
    FOKButton = new QPushButton(QStringLiteral("OK"), this);
    FOKButton->setGeometry(30, 292, 80, 27);
    FOKButton->setDefault(true);
    FCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    FCancelButton->setGeometry(120, 292, 80, 27);
    connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
    FList->setFocus();
    qel::InstallContextHelp(this, 192);
}

TQELFullColorDialog::~TQELFullColorDialog()
{
    // A dialog created later may have taken over the global pointer; it must not be cleared by an
    // older one.
    if (QELFullColorDialog == this)
        QELFullColorDialog = nullptr;
}

void TQELFullColorDialog::SelectInitialColor(TColor color)
{
    // Keeps the list from announcing the preset row as if the user had moved to it.
    const QSignalBlocker block(FList);
    FList->SetItemIndex(qel::ColorChooserEntry(color));
}

TColor TQELFullColorDialog::SelectedColor() const
{
    TColor c = qel::clBlack;
    const int i = FList->ItemIndex();
    // Without a valid row or a resolvable identifier the answer is black.
    if (i < 0 || i >= qel::ColorChooserIdentifiers().size()
        || !qel::IdentTextToColor(qel::ColorChooserIdentifiers()[i], c))
        return qel::clBlack;
    return c;
}

void TQELFullColorDialog::ApplyColor(TColor color)
{
    // For " Sorted data text" the client of TQELVDataDesign is tried first, then that of
    // TQELVBDataDesign. If neither is open, nothing is applied and FApplied keeps its value.
    for (const QString& designer : qel::ColorSlotDesigners(windowTitle())) {
        if (qel::ColorChooserClient* client = qel::OpenColorChooserClient(designer)) {
            client->ApplySlotColor(windowTitle(), color);
            FApplied = color;
            return;
        }
    }
}

void TQELFullColorDialog::QELColorListClick()
{
    if (!FList->hasFocus())
        return;
    ApplyColor(SelectedColor());
}

// Runs when the list gains the focus and brings the selected entry into view. After a mouse click
// it does nothing, since scrolling would move the rows under the pointer.
void TQELFullColorDialog::QELColorListEnter()
{
    if (FMouseClicked)
        return;
    const QSignalBlocker block(FList);
    const int i = FList->ItemIndex();
    const int last = FList->count() - 1;
    const int top = FList->TopIndex();
    const int rows = VisibleCount();
    if (i < 0)
        return;
    if (i == 0) {
        if (top > 0)
            FList->scrollToItem(FList->item(0));
        return;
    }
    FList->scrollToItem(FList->item(i));
    // Here top is still the position before scrollToItem, so this asks whether the entry was
    // visible already. The last entry has no neighbour below to show.
    if (i == last || (i >= top && i < top + rows))
        return;
    // Brought back into view from outside it: one neighbour shows beside the entry.
    const int shown = FList->TopIndex();
    // With 10 visible rows, top 20 and entry 5, the scroll puts 5 at the top, and this moves the
    // top to 4. Entry 35 would end at the bottom with top 26, and the other branch moves it to 27.
    if (i == shown)
        FList->SetTopIndex(shown - 1);
    else if (i == shown + rows - 1)
        FList->SetTopIndex(shown + 1);
}

void TQELFullColorDialog::QELColorListExit()
{
    // Cleared on leaving, so that a later entry by keyboard scrolls to the selection again.
    FMouseClicked = false;
}

int TQELFullColorDialog::VisibleCount() const
{
    // Counts whole rows only; the minimum of 1 keeps page steps from becoming zero.
    return std::max(FList->viewport()->height() / FList->ItemHeight(), 1);
}

bool TQELFullColorDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FList) {
        if (event->type() == QEvent::KeyPress) {
            // The dialog's handler sees the key before the list does. An accepted key stops here;
            // an ignored one continues to the list's own handling.
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return event->isAccepted();
        }
        if (event->type() == QEvent::FocusIn) {
            // A click gives the focus before the press reaches the list: the entry under the
            // pointer is chosen, the list does not scroll back to the old one first.
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
                FMouseClicked = true;
            QELColorListEnter();
        }
        if (event->type() == QEvent::FocusOut)
            QELColorListExit();
    }
    if ((watched == FList || watched == FList->viewport()) && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        // Returning true keeps the list from scrolling a second time by its own wheel step.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TQELFullColorDialog::AltScroll(int key)
{
    const int last = FList->count() - 1;
    const int vis = VisibleCount();
    const int top = FList->TopIndex();
    switch (key) {
    case Qt::Key_PageUp:
        FList->SetTopIndex(std::max(top - vis, 0));
        break;
    case Qt::Key_PageDown:
        FList->SetTopIndex(std::min(top + vis, last));
        break;
    case Qt::Key_End:
        // With 52 entries and 15 visible rows the top becomes 37, showing 37 to 51. When all rows
        // fit, the difference may be negative and SetTopIndex raises it to 0.
        FList->SetTopIndex(FList->count() - vis);
        break;
    case Qt::Key_Home:
        FList->SetTopIndex(0);
        break;
    case Qt::Key_Up:
        FList->SetTopIndex(std::max(top - 1, 0));
        break;
    case Qt::Key_Down:
        FList->SetTopIndex(std::min(top + 1, last));
        break;
    default:
        break;
    }
}

void TQELFullColorDialog::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool nav = qel::IsNavigationKey(key);
    const int last = FList->count() - 1;
    const int vis = VisibleCount();
    // Tested before the plain navigation keys, so Alt scrolls without changing or applying the
    // selection.
    if (nav && (event->modifiers() & Qt::AltModifier)) {
        AltScroll(key);
        event->accept();
        return;
    }
    if (nav && FList->hasFocus()) {
        const int i = FList->ItemIndex();
        int to = i;
        switch (key) {
        case Qt::Key_PageUp:
            if (i > 0) {
                // The view moves by a page along with the selection, so the entry tends to keep
                // its height in the window: from top 20 and entry 25, 15 rows lead to 5 and 10.
                FList->SetTopIndex(std::max(FList->TopIndex() - vis, 0));
                to = std::max(i - vis, 0);
            }
            break;
        case Qt::Key_PageDown:
            if (i < last) {
                FList->SetTopIndex(std::min(FList->TopIndex() + vis, last));
                to = std::min(i + vis, last);
            }
            break;
        case Qt::Key_End:
            to = last;
            break;
        case Qt::Key_Home:
            to = 0;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            to = std::min(i + 1, last);
            break;
        default:
            // Takes the remaining navigation keys, Up among them, as one step back.
            to = std::max(i - 1, 0);
            break;
        }
        // At either end of the list the target equals the current row, and the colour is not
        // applied again.
        if (to != i) {
            {
                const QSignalBlocker block(FList);
                FList->SetItemIndex(to);
            }
            // Changing the row emits no itemClicked, so the colour has to be applied by this call,
            // after the new row is set.
            QELColorListClick();
        }
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TQELFullColorDialog::wheelEvent(QWheelEvent* event)
{
    const int top = FList->TopIndex();
    // Each wheel event moves three rows whatever the size of its delta, and the selection stays
    // where it is.
    FList->SetTopIndex(event->angleDelta().y() < 0 ? top + 3 : std::max(top - 3, 0));
    event->accept();
}

// The table sits in an unnamed namespace inside qel, so qel::OpenClients reaches it only within
// this source file.
QEL_STATE_RESET(ResetColorChooserClients, qel::OpenClients)
