/*
 * Moves template names between two lists and writes the texts of the selected ones into one file.
 * AvailNames and SelNames are the real state; the list widgets are rebuilt from them after each
 * move, and FNames with FTexts stay unchanged as the lookup from name to text. Buttons and drops
 * both end in Move, while FListSide remembers which list was last in use and so which buttons are
 * enabled. An event filter on the dialog and its children handles navigation keys, wheel turns and
 * clicks, because the blank rows around the names must never end up as the chosen row.
 */
#include "templates/gui/QELTemplateSelectForm.h"

#include "datafiles/DataFiles.h"
#include "numeric/gui/LabelFit.h"
#include "platform/ProgramState.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/QELDragListBox.h"
#include "platform/gui/MessageService.h"
#include "settings/GraphTemplateStorage.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// While this is empty, AskSavePath opens the standard file dialog.
std::function<QString(QWidget*, const QString&, const QString&)> g_templateSaveAsker;

QString AskSavePath(QWidget* owner, const QString& title, const QString& path)
{
    if (g_templateSaveAsker)
        return g_templateSaveAsker(owner, title, path);
    return QFileDialog::getSaveFileName(owner, title, path, QStringLiteral("QEL Template files (*.KXT)"));
}

// A list of n names holds n + 2 rows: a blank row above and one below the names.
int NameCount(const QListWidget* list)
{
    // Five names make seven rows and give 5; an empty list has no blank rows either, so the lower
    // bound turns -2 into 0.
    return std::max(0, list->count() - 2);
}

void FillList(QListWidget* list, const QStringList& names)
{
    // Everything is rebuilt, so selection and current row are lost and the caller has to set them
    // again.
    list->clear();
    list->setEnabled(!names.isEmpty());
    if (names.isEmpty())
        return;
    // The item adds itself to the list, which then owns it. Without flags it can be neither
    // selected nor enabled.
    const auto pad = [list] { (new QListWidgetItem(QStringLiteral(" "), list))->setFlags(Qt::NoItemFlags); };
    pad();
    // The name at index i lands in row i + 1. The leading space is only for display, so code
    // reading a name back from an item trims it first.
    for (const QString& name : names)
        list->addItem(QLatin1Char(' ') + name);
    pad();
}

void SortIgnoringCase(QStringList& names)
{
    // Names differing only in case compare as equal, and std::sort promises no order between them.
    std::sort(names.begin(), names.end(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

} // namespace

namespace qel {

void SetTemplateSaveAsker(
    std::function<QString(QWidget* owner, const QString& title, const QString& path)> asker)
{
    g_templateSaveAsker = std::move(asker);
}

} // namespace qel

QString GetTempDescription(const QString& text)
{
    // Splitting keeps empty parts, so even an empty text gives one field and fields[0] exists.
    const QStringList fields = text.split(QChar(0x7F));
    const QString& version = fields[0];
    int k = 29;
    if (version == QLatin1String("30"))
        k = 19;
    else if (version == QLatin1String("40") || version == QLatin1String("50")
        || version == QLatin1String("60"))
        k = 26;
    // The version picks the index, and a short text gives an empty result: with 20 fields, version
    // "30" reads field 19, the last one, while "40" would need field 26 and gives nothing.
    return k < fields.size() ? fields[k] : QString();
}

TQELTemplateSelect::TQELTemplateSelect(QWidget* owner, const QStringList& names, const QStringList& texts,
    const qel::TemplatesWindowSetup& setup)
    : QDialog(owner)
    , FNames(names)
    , FTexts(texts)
    , FSetup(setup)
{
    setWindowTitle(QStringLiteral(" Write Template(s) to a disk file"));
    auto* grid = new QGridLayout(this);
    auto* availLabel = new QLabel(QStringLiteral("A&vailable Templates:"));
    auto* selLabel = new QLabel(QStringLiteral("S&elected Templates:"));
    AvailListBox = new TQELDragListBox;
    SelListBox = new TQELDragListBox;
    for (TQELDragListBox* l : { AvailListBox, SelListBox }) {
        TQELDragListBox* other = l == AvailListBox ? SelListBox : AvailListBox;
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        l->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        // A list takes drops only from its partner, so a drag within one list is refused.
        l->OnDragOver
            = [other](QObject* source, const QPoint&) { return source == other && NameCount(other) > 0; };
        l->OnDragDrop = [this, l](QObject* source, const QPoint&) { ListDragDrop(source, l); };
        // An empty list is disabled: it takes a drop only while a drag runs.
        l->OnStartDrag = [other] { other->setEnabled(true); };
        // Disables the partner again if the drag ended without a drop into it; after a drop it has
        // rows and stays enabled.
        l->OnEndDrag = [other] { other->setEnabled(other->count() > 0); };
        QFont f(QStringLiteral("Arial"), 10);
        f.setBold(true);
        l->setFont(f);
        l->setMinimumSize(170, 220);
    }
    availLabel->setBuddy(AvailListBox);
    selLabel->setBuddy(SelListBox);
    AvailablePanel = new QLabel;
    SelectedPanel = new QLabel;
    for (QLabel* p : { AvailablePanel, SelectedPanel })
        p->setFrameShape(QFrame::Panel);
    auto* buttons = new QVBoxLayout;
    AddButton = new QPushButton(QStringLiteral("A&dd"));
    RemoveButton = new QPushButton(QStringLiteral("Re&move"));
    AddAllButton = new QPushButton(QStringLiteral("Add A&ll"));
    ClearAllButton = new QPushButton(QStringLiteral("&Clear All"));
    buttons->addStretch(1);
    for (QPushButton* b : { AddButton, RemoveButton, AddAllButton, ClearAllButton })
        buttons->addWidget(b);
    buttons->addStretch(1);
    grid->addWidget(availLabel, 0, 0);
    grid->addWidget(selLabel, 0, 2);
    grid->addWidget(AvailListBox, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(SelListBox, 1, 2);
    grid->addWidget(AvailablePanel, 2, 0);
    grid->addWidget(SelectedPanel, 2, 2);
    auto* descRow = new QHBoxLayout;
    DescValue = new QLabel;
    // The description is cut to the label; its length never widens the dialog.
    DescValue->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    descRow->addWidget(new QLabel(QStringLiteral("Description:")));
    descRow->addWidget(DescValue, 1);
    grid->addLayout(descRow, 3, 0, 1, 3);
    auto* bottom = new QHBoxLayout;
    SaveButton = new QPushButton(QStringLiteral("&Write to File"));
    CloseButton = new QPushButton(QStringLiteral("Close"));
    auto* help = new QPushButton(QStringLiteral("&Help"));
    bottom->addStretch(1);
    bottom->addWidget(SaveButton);
    bottom->addWidget(CloseButton);
    bottom->addWidget(help);
    grid->addLayout(bottom, 4, 0, 1, 3);

    connect(AddButton, &QPushButton::clicked, this, &TQELTemplateSelect::AddButtonClick);
    connect(AddAllButton, &QPushButton::clicked, this, &TQELTemplateSelect::AddAllButtonClick);
    connect(RemoveButton, &QPushButton::clicked, this, &TQELTemplateSelect::RemoveButtonClick);
    connect(ClearAllButton, &QPushButton::clicked, this, &TQELTemplateSelect::ClearAllButtonClick);
    connect(SaveButton, &QPushButton::clicked, this, &TQELTemplateSelect::SaveButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(4260, this); });
    qel::SetHelpContext(AvailListBox, 4264);
    qel::SetHelpContext(SelListBox, 4268);
    qel::InstallContextHelp(this, 4260);
    connect(AvailListBox, &QListWidget::currentRowChanged, this, [this] { UpdateDescription(AvailListBox); });
    connect(SelListBox, &QListWidget::currentRowChanged, this, [this] { UpdateDescription(SelListBox); });
    // Focus moving to a button leaves FListSide alone, so Add or Remove still knows which list was
    // in use. Clearing the other list's selection keeps selected names on one side at a time.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == AvailListBox || now == SelListBox) {
            FListSide = now == AvailListBox ? 1 : 2;
            (now == AvailListBox ? SelListBox : AvailListBox)->clearSelection();
            UpdateMoveControls();
            UpdateDescription(static_cast<QListWidget*>(now));
        }
    });

    setTabOrder(AvailListBox, SelListBox);
    setTabOrder(SelListBox, AddButton);
    setTabOrder(AddButton, RemoveButton);
    setTabOrder(RemoveButton, AddAllButton);
    setTabOrder(AddAllButton, ClearAllButton);
    setTabOrder(ClearAllButton, SaveButton);
    setTabOrder(SaveButton, CloseButton);
    setTabOrder(CloseButton, help);

    // This must follow the creation of all controls, since only children existing now get the
    // filter. They include the viewports of the lists, where mouse events arrive.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    new qel::DialogEnterKeys(this);
    // Activating the layout now gives the dialog its final size before it is centred.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->activate();
    qel::CentreTemplateDialog(this, FScreenWidth);
    AvailNames = names;
    UpdateListBoxes();
    AvailListBox->setFocus();
    // Row 0 is the blank one, so the first name is row 1.
    if (NameCount(AvailListBox) > 0)
        AvailListBox->setCurrentRow(1);
    // Called directly because the focus change may not be reported before the dialog is shown.
    UpdateMoveControls();
    UpdateDescription(AvailListBox);
}

void TQELTemplateSelect::paintEvent(QPaintEvent* event)
{
    qel::RecentreTemplateDialog(this, FScreenWidth);
    QDialog::paintEvent(event);
}

TQELTemplateSelect::~TQELTemplateSelect()
{
    // The focus leaves the lists while they are destroyed: no handler may run then.
    disconnect(qApp, nullptr, this, nullptr);
}

bool TQELTemplateSelect::Beep(const std::function<bool()>& flag) const
{
    // An unset callback means silence. The flag is asked for at each message, so a setting changed
    // meanwhile takes effect.
    return flag && flag();
}

void TQELTemplateSelect::UpdateListBoxes()
{
    FillList(AvailListBox, AvailNames);
    FillList(SelListBox, SelNames);
}

void TQELTemplateSelect::UpdateMoveControls()
{
    // The single-name buttons need one name on their side and the "all" buttons at least two. With
    // 1 available and 3 selected names and FListSide 2, Remove and Clear All are enabled, Add and
    // Add All are not. Writing depends only on SelNames.
    const bool any = !AvailNames.isEmpty() || !SelNames.isEmpty();
    AddButton->setEnabled(any && FListSide == 1 && !AvailNames.isEmpty());
    AddAllButton->setEnabled(any && FListSide == 1 && AvailNames.size() > 1);
    RemoveButton->setEnabled(any && FListSide == 2 && !SelNames.isEmpty());
    ClearAllButton->setEnabled(any && FListSide == 2 && SelNames.size() > 1);
    SaveButton->setEnabled(!SelNames.isEmpty());
    AvailablePanel->setText(QLatin1Char(' ') + QString::number(AvailNames.size()));
    SelectedPanel->setText(QLatin1Char(' ') + QString::number(SelNames.size()));
}

void TQELTemplateSelect::UpdateDescription(QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    if (!item || NameCount(list) == 0) {
        DescValue->clear();
        return;
    }
    // FNames and FTexts share their indices. The search uses the trimmed text, so names in FNames
    // must have no outer spaces to be found, and of equal names the first one counts.
    const qsizetype i = FNames.indexOf(item->text().trimmed());
    DescValue->setText(FitTextToLabel(DescValue, i >= 0 ? GetTempDescription(FTexts[i]) : QString()));
}

// Takes the selected names, or all of them, out of source and puts them into target, then rebuilds
// both lists and settles focus, current row and FListSide. The from widget must show source
// unchanged on entry, since rows are turned into indices of source.
void TQELTemplateSelect::Move(
    QListWidget* from, QStringList& source, QStringList& target, bool all, bool fromButton)
{
    // Copied as text now, because the rebuild destroys the items.
    const QString noted = from->currentItem() ? from->currentItem()->text().trimmed() : QString();
    QStringList moved;
    // Going from the bottom up keeps the remaining indices valid while entries are removed. With
    // A, B, C and A and C selected, row 3 removes index 2 and row 1 removes index 0; moved is then
    // C, A, so its last entry is the topmost name.
    for (int row = NameCount(from); row >= 1; --row) {
        if (all || from->item(row)->isSelected()) {
            moved << source[row - 1];
            source.removeAt(row - 1);
        }
    }
    // With nothing selected the lists, focus and buttons stay as they were.
    if (moved.isEmpty())
        return;
    target << moved;
    SortIgnoringCase(target);
    // The rebuild has to come before setFocus: a target that was empty is disabled until it is
    // filled, and a disabled widget can't take the focus.
    UpdateListBoxes();
    QListWidget* to = from == AvailListBox ? SelListBox : AvailListBox;
    if (fromButton && !source.isEmpty()) {
        from->setFocus();
        from->setCurrentRow(1);
    } else {
        // The name that was current is followed if it is in the target; otherwise the topmost
        // moved name is used. Adding 1 skips the blank row, and row + 1 below exists even for the
        // last name, as the lower blank row.
        const qsizetype at = target.indexOf(noted);
        const int row = static_cast<int>(at >= 0 ? at : target.indexOf(moved.last())) + 1;
        to->setFocus();
        to->setCurrentRow(row);
        // The row below the moved name comes into view.
        to->scrollToItem(to->item(row + 1));
    }
    // Set here as well, since no focus change is reported when the list already had the focus.
    FListSide = (fromButton && !source.isEmpty() ? from : to) == AvailListBox ? 1 : 2;
    UpdateMoveControls();
}

void TQELTemplateSelect::ListDragDrop(QObject* source, QListWidget* to)
{
    // Passing false for fromButton sends the focus along with the dropped names. Any other pairing
    // of source and list is ignored.
    if (to == SelListBox && source == AvailListBox)
        Move(AvailListBox, AvailNames, SelNames, false, false);
    else if (to == AvailListBox && source == SelListBox)
        Move(SelListBox, SelNames, AvailNames, false, false);
}

void TQELTemplateSelect::GoTo(QListWidget* list, int row)
{
    list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    // Needed when the row was already current, because currentRowChanged then stays silent and the
    // label could still describe a name of the other list.
    UpdateDescription(list);
}

void TQELTemplateSelect::ListEntered(QListWidget* list)
{
    const int n = NameCount(list);
    if (n == 0)
        return;
    // Without a current name yet, the view starts at the top so that the upper blank row shows
    // too.
    if (list->currentRow() < 1)
        list->scrollToTop();
    // Select adds to the selection instead of replacing it, so several names selected earlier
    // survive. The clamp turns -1 or 0 into 1.
    list->setCurrentRow(std::clamp(list->currentRow(), 1, n), QItemSelectionModel::Select);
}

void TQELTemplateSelect::ListClickedOn(QListWidget* list, const QPoint& point)
{
    const int n = NameCount(list), row = list->indexAt(point).row();
    if (n == 0)
        return;
    // With 3 names, row 0 leads to row 1, and row 4 or a point below all rows (-1) leads to row 3.
    // Rows 1 to 3 keep what the list itself did with the click.
    if (row == 0)
        GoTo(list, 1);
    else if (row < 0 || row > n)
        GoTo(list, n);
}

// Returns true when the key is used up, false to let the focused widget have it. Except with Alt,
// Shift and Ctrl are not looked at, so Shift+Down moves a single selection rather than extending
// it; Ctrl+Alt counts as no Alt.
bool TQELTemplateSelect::ListKey(QKeyEvent* key)
{
    const Qt::KeyboardModifiers m = key->modifiers();
    const bool alt = m & Qt::AltModifier, ctrl = m & Qt::ControlModifier;
    const int k = key->key();
    if (!qel::IsNavigationKey(k))
        return false;
    // A viewport of 200 pixels with rows of 16 gives 12. The size hint is -1 for a list without
    // rows, and the result is then 1, so a page step is never zero.
    const auto pageRows = [](const QListWidget* l) {
        const int h = l->sizeHintForRow(0);
        return std::max(1, h > 0 ? l->viewport()->height() / h : 1);
    };
    // Any key but Left scrolls right, so the default branches below rely on only Left and Right
    // reaching them.
    const auto sideways = [k](QListWidget* l) {
        QScrollBar* bar = l->horizontalScrollBar();
        bar->setValue(bar->value() + (k == Qt::Key_Left ? -bar->singleStep() : bar->singleStep()));
    };
    if (alt && !ctrl) {
        // Alt scrolls the available list, Alt+Shift the selected one, leaving the selection.
        QListWidget* l = (m & Qt::ShiftModifier) ? static_cast<QListWidget*>(SelListBox) : AvailListBox;
        // With ScrollPerItem the bar counts rows, so its value is the top row. It limits values to
        // its maximum itself, which is why moving down needs no bound here.
        QScrollBar* bar = l->verticalScrollBar();
        const int top = bar->value(), p = pageRows(l), n = NameCount(l);
        switch (k) {
        case Qt::Key_PageUp:
            bar->setValue(std::max(0, top - p));
            break;
        case Qt::Key_PageDown:
            bar->setValue(top + p);
            break;
        case Qt::Key_Home:
            bar->setValue(0);
            break;
        case Qt::Key_End:
            bar->setValue(std::max(0, n - 1));
            break;
        case Qt::Key_Up:
            bar->setValue(std::max(0, top - 1));
            break;
        case Qt::Key_Down:
            bar->setValue(top + 1);
            break;
        default:
            sideways(l);
            break;
        }
        return true;
    }
    QListWidget* l = AvailListBox->hasFocus() ? static_cast<QListWidget*>(AvailListBox)
        : SelListBox->hasFocus()              ? static_cast<QListWidget*>(SelListBox)
                                              : nullptr;
    if (!l)
        return false;
    const int n = NameCount(l), p = pageRows(l);
    if (n == 0)
        return true;
    const int at = std::clamp(l->currentRow(), 1, n);
    // Going up to the first name shows the blank row above it, going down to the last the one below.
    const auto up = [&](int step) {
        // From row 5 a step of 3 gives 2; from row 3 a step of 5 would give -2, so the view goes
        // to the top and the result is 1.
        if (at == 1)
            return 1;
        if (at - step > 1)
            return at - step;
        l->scrollToTop();
        return 1;
    };
    const auto down = [&](int step) {
        if (at == n)
            return n;
        if (at + step < n)
            return at + step;
        l->scrollToItem(l->item(n + 1));
        return n;
    };
    switch (k) {
    case Qt::Key_Up:
        GoTo(l, up(1));
        break;
    case Qt::Key_PageUp:
        GoTo(l, up(p));
        break;
    case Qt::Key_Down:
        GoTo(l, down(1));
        break;
    case Qt::Key_PageDown:
        GoTo(l, down(p));
        break;
    case Qt::Key_Home:
        // A step of n reaches past the first name from any row, so Home gives 1, and End likewise
        // gives n.
        GoTo(l, up(n));
        break;
    case Qt::Key_End:
        GoTo(l, down(n));
        break;
    default:
        sideways(l);
        break;
    }
    return true;
}

bool TQELTemplateSelect::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        return ListKey(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::FocusIn && (watched == AvailListBox || watched == SelListBox)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A mouse click is left out, since the click picks the row itself. The event is not used
        // up, so the list still does its own focus handling.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
            || reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason)
            ListEntered(static_cast<QListWidget*>(watched));
    }
    // Handled on release, after the list has processed the press, so the correction for blank rows
    // has the last word.
    if (event->type() == QEvent::MouseButtonRelease) {
        for (QListWidget* l :
            { static_cast<QListWidget*>(AvailListBox), static_cast<QListWidget*>(SelListBox) })
            if (watched == l->viewport() && l->hasFocus())
                ListClickedOn(l, static_cast<QMouseEvent*>(event)->position().toPoint());
    }
    if (event->type() == QEvent::Wheel) {
        // Three rows a notch in the selected list when it has the focus, else the available one.
        const int dy = static_cast<QWheelEvent*>(event)->angleDelta().y();
        QListWidget* l = SelListBox->hasFocus() ? static_cast<QListWidget*>(SelListBox) : AvailListBox;
        QScrollBar* bar = l->verticalScrollBar();
        // The size of the turn is ignored, only its direction counts: from row 1, turning up gives
        // -2, raised to 0. The event is used up even without vertical movement, so no widget
        // scrolls on its own.
        if (dy != 0)
            bar->setValue(std::max(0, bar->value() + (dy < 0 ? 3 : -3)));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TQELTemplateSelect::AddButtonClick()
{
    Move(AvailListBox, AvailNames, SelNames, false);
}

void TQELTemplateSelect::AddAllButtonClick()
{
    Move(AvailListBox, AvailNames, SelNames, true);
}

void TQELTemplateSelect::RemoveButtonClick()
{
    Move(SelListBox, SelNames, AvailNames, false);
}

void TQELTemplateSelect::ClearAllButtonClick()
{
    Move(SelListBox, SelNames, AvailNames, true);
}

bool TQELTemplateSelect::WriteSelectedTemplates(const QString& fileName)
{
    QStringList names, texts;
    // Templates are written in the order of the selected list, with names and texts kept in step;
    // a name without an entry in FNames is left out of both.
    for (const QString& selected : SelNames) {
        const qsizetype i = FNames.indexOf(selected.trimmed());
        if (i < 0)
            continue;
        names << FNames[i];
        texts << FTexts[i];
    }
    if (qel::WriteTemplateFile(fileName, names, texts))
        return true;
    qel::ShowMessage(qel::MessageIcon::Error, QStringLiteral("Error writing template to disk.  Disk full?"),
        QMessageBox::Ok, this, Beep(FSetup.BeepOnError));
    return false;
}

void TQELTemplateSelect::SaveButtonClick()
{
    if (SelNames.isEmpty()) {
        SaveButton->setEnabled(false);
        return;
    }
    const QString folder = FSetup.TemplateSaveFolder ? FSetup.TemplateSaveFolder() : QString();
    const QString title = SelNames.size() == 1 ? QStringLiteral(" Save Template to file")
                                               : QStringLiteral(" Save Templates to file");
    QString path = AskSavePath(this, title, QDir(folder).filePath(QStringLiteral("Untitled.KXT")));
    if (path.isEmpty())
        return;
    // The folder is passed on as soon as a path is chosen, even if the name is refused or the user
    // backs out below.
    if (FSetup.SetCurGraphFolder)
        FSetup.SetCurGraphFolder(QFileInfo(path).absolutePath());
    path = QFileInfo(path).absoluteFilePath();
    const QString corrected = QStringLiteral(
        "The specified file name does not have the required .KXT extension and has been corrected to:");
    // Case doesn't matter, so "a.kxt" is kept as typed. Only the last extension is replaced:
    // "set.v2.txt" becomes "set.v2.KXT", and "set" becomes "set.KXT".
    if (QFileInfo(path).suffix().toUpper() != QLatin1String("KXT")) {
        path = QFileInfo(path).path() + QLatin1Char('/') + QFileInfo(path).completeBaseName()
            + QStringLiteral(".KXT");
        const bool beep = Beep(FSetup.BeepOnWarning);
        // The save dialog saw only the name as typed, so an existing file under the corrected name
        // needs its own question. Any answer but Yes returns to the dialog with nothing written.
        if (QFileInfo::exists(path)) {
            if (qel::ShowMessage(qel::MessageIcon::Confirmation,
                    corrected + QStringLiteral("\r\r") + path
                        + QStringLiteral(
                            "\r\rHowever, a file with this name already exists.  Do you want to replace "
                            "the existing file?"),
                    QMessageBox::Yes | QMessageBox::No, this, beep)
                != QMessageBox::Yes)
                return;
        } else if (qel::ShowMessage(qel::MessageIcon::Information,
                       corrected + QStringLiteral("\r\r") + QFileInfo(path).fileName() + QLatin1Char('\r'),
                       QMessageBox::Ok | QMessageBox::Cancel, this, beep)
            != QMessageBox::Ok) {
            return;
        }
    } else if (QFileInfo(path).fileName().startsWith(QLatin1Char('.'))) {
        // Reached by a name such as ".KXT", which is all extension, and by any other .KXT name
        // starting with a dot.
        qel::ShowMessage(qel::MessageIcon::Error, QStringLiteral("The specified file name is invalid."),
            QMessageBox::Ok, this, Beep(FSetup.BeepOnError));
        return;
    }
    // The file is replaced whole by the writer; one that cannot be replaced is refused first.
    if (QFileInfo::exists(path) && !qel::ExistingFileReplaceable(path)) {
        qel::ShowMessage(qel::MessageIcon::Error, QStringLiteral("Unable to overwrite file,\r\r") + path,
            QMessageBox::Ok, this, Beep(FSetup.BeepOnError));
        return;
    }
    WriteSelectedTemplates(path);
    accept();
}

// Defines the reset declared in the header, so a test's asker doesn't carry over into the next
// test.
QEL_STATE_RESET(ResetTemplateSaveAsker, g_templateSaveAsker)
