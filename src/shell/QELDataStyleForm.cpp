/*
 * Lets the user arrange the data symbols of a graph's 12 functions by moving them between an
 * available list and a selected list. ConfigureDataStyles runs the round trip: it reads the combo
 * box as codes, fills the dialog through LoadStyles and, after OK, has ReadDataStyleCodes check
 * the position texts before the combo box is rewritten. A code runs from 1 to 14, but a list item
 * holds it less one as two digits, so each crossing between list text and code adds or takes off
 * 1. Tag and SelListBoxTag steer the drawing, so they are set before the dialog is shown.
 */
#include "shell/QELDataStyleForm.h"

#include "numeric/gui/FontsGui.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"
#include "shell/DataStylePickers.h"
#include "shell/MainGlobals.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <set>

QPointer<TQELDataStyle> QELDataStyle;

namespace {

constexpr int StyleCount = 14;
// One blank row stands above and one below the 12 positions, so position i is at row i, and rows 0
// and 13 are margins.
constexpr int SelItems = qel::MaxGraphFunctions + 2;
const QString CorruptText = QStringLiteral("An error has occurred with the data style specifications.  The "
                                           "original specifications will be retained.  "
                                           "Contact the program author if the problem persists.");

// Code 1 gives "00" and code 14 gives "13". An unset code 0 gives "-1", which matches no available
// item and which ReadDataStyleCodes rejects.
QString CodeText(int code)
{
    return QStringLiteral("%1").arg(code - 1, 2, 10, QLatin1Char('0'));
}

} // namespace

TQELDataStyle::TQELDataStyle(QWidget* Parent)
    : TQELOrderedPickerDialog(Parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const int itemHeight = qel::StylePickerItemHeight(this);
    AvailListBox->setItemDelegate(new qel::StylePickerDelegate(
        [this](QPainter& p, const QRect& r, int row) { AvailListBoxDrawItem(p, row, r); }, AvailListBox));
    SelListBox->setItemDelegate(new qel::StylePickerDelegate(
        [this](QPainter& p, const QRect& r, int row) { SelListBoxDrawItem(p, row, r); }, SelListBox));
    for (TQELStyleListBox* list : { AvailListBox, SelListBox }) {
        list->setFixedSize(110, itemHeight * SelItems + 2 * list->frameWidth());
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QPalette pal = list->palette();
        pal.setColor(QPalette::Text, palette().color(QPalette::Text));
        list->setPalette(pal);
    }

    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(AddButton);
    moves->addWidget(RemoveButton);
    moves->addWidget(ClearAllButton);
    moves->addStretch();
    auto* lists = new QGridLayout;
    lists->addWidget(FileLBLabel, 0, 0);
    lists->addWidget(AvailListBox, 1, 0);
    lists->addLayout(moves, 1, 1);
    lists->addWidget(GraphLBLabel, 0, 2);
    lists->addWidget(SelListBox, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CloseButton);
    buttons->addWidget(HelpButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The picker gets the addresses of SelectedCount, ActiveStyleList and m_screenWidth, so they
    // stay members of the dialog, and m_screenWidth can be filled after this call.
    ConnectPicker({ .Items = StyleCount,
        .Capacity = qel::MaxGraphFunctions,
        .Selected = &SelectedCount,
        .ActiveList = &ActiveStyleList,
        .Recount = [this] { UpdateLists(); },
        .HourglassOnRemove = true },
        25, &m_screenWidth);
    m_screenWidth = screen() ? screen()->geometry().width() : 0;
    QELDataStyle = this;
}

TQELDataStyle::~TQELDataStyle()
{
    // Another dialog may have taken the global pointer since; only the one it names clears it.
    if (QELDataStyle == this)
        QELDataStyle = nullptr;
}

void TQELDataStyle::LoadStyles(const qel::GraphDataStyleArray& Codes)
{
    AvailListBox->clear();
    SelListBox->clear();
    for (int code = 1; code <= StyleCount; ++code)
        AvailListBox->addItem(CodeText(code));
    SelListBox->addItem(QString());
    for (int i = 1; i <= qel::MaxGraphFunctions; ++i)
        SelListBox->addItem(CodeText(Codes[i]));
    SelListBox->addItem(QString());
    // A symbol stands in one list only, so each code placed in a position leaves the available
    // list: 12 different codes leave 2 symbols there. Blank rows take nothing out.
    for (int i = 1; i < SelListBox->count(); ++i) {
        const QString text = SelListBox->item(i)->text();
        if (text.isEmpty())
            continue;
        const auto found = AvailListBox->findItems(text, Qt::MatchExactly);
        for (QListWidgetItem* item : found)
            delete AvailListBox->takeItem(AvailListBox->row(item));
    }
    ApplyTemplateBackground();
}

void TQELDataStyle::ApplyTemplateBackground()
{
    for (QListWidget* list :
        { static_cast<QListWidget*>(AvailListBox), static_cast<QListWidget*>(SelListBox) }) {
        QPalette pal = list->palette();
        pal.setColor(QPalette::Base,
            Tag == 1 ? qel::ToQColor(qel::ColorToRGB(WorkingTemplate.BGColor))
                     : palette().color(QPalette::Base));
        list->setPalette(pal);
    }
}

void TQELDataStyle::FormShow()
{
    ApplyTemplateBackground();
    FPicker.Show();
}

// The picker's recount callback. The count is what the available list lacks, so it holds only
// while both lists together carry the 14 symbols: 5 still available means 9 positions filled.
void TQELDataStyle::UpdateLists()
{
    SelectedCount = StyleCount - AvailListBox->count();
    while (SelListBox->count() < SelItems)
        SelListBox->addItem(QString());
    // Only blank rows at the end go; the loop stops at the first row with text, so trimming cannot
    // lose a symbol.
    while (SelListBox->count() > SelItems && SelListBox->item(SelListBox->count() - 1)->text().isEmpty())
        delete SelListBox->takeItem(SelListBox->count() - 1);
    SelListBox->setEnabled(SelectedCount > 0);
}

void TQELDataStyle::AvailListBoxDrawItem(QPainter& Painter, int Index, const QRect& Rect) const
{
    qel::StyleItemColours colours = qel::SystemStyleColours(palette());
    if (Tag == 1) {
        colours.Background = qel::ToQColor(qel::ColorToRGB(WorkingTemplate.BGColor));
        colours.Symbol = qel::ToQColor(qel::ColorToRGB(WorkingTemplate.GraphColor));
    }
    const QString text = AvailListBox->item(Index) ? AvailListBox->item(Index)->text() : QString();
    // Adding 1 turns the text back into a code, "07" into 8; a missing or blank item is drawn with
    // 0.
    qel::DrawStyleItem(Painter, Rect, text.isEmpty() ? 0 : text.toInt() + 1, colours);
}

void TQELDataStyle::SelListBoxDrawItem(QPainter& Painter, int Index, const QRect& Rect) const
{
    qel::StyleItemColours colours = qel::SystemStyleColours(palette());
    const TGraphTemplate& t = WorkingTemplate;
    const QColor graph = qel::ToQColor(qel::ColorToRGB(t.GraphColor));
    if (Tag == 1)
        colours.Background = qel::ToQColor(qel::ColorToRGB(t.BGColor));
    // The margin rows get the background only. The test also keeps Index - 1 below within 0 to 11,
    // as the template's colours count from 0 and the positions from 1.
    if (Index < 1 || Index > qel::MaxGraphFunctions) {
        Painter.fillRect(Rect, colours.Background);
        return;
    }
    if (Tag == 1) {
        // A mono template draws label and symbol in the graph colour; with DataColors off only the
        // symbol does, and the label keeps IDColor.
        colours.Label = t.Mono ? graph : qel::ToQColor(qel::ColorToRGB(t.IDColor));
        colours.Symbol
            = (t.Mono || !t.DataColors) ? graph : qel::ToQColor(qel::ColorToRGB(t.Colors[Index - 1]));
    }
    const QString text = SelListBox->item(Index) ? SelListBox->item(Index)->text() : QString();
    qel::DrawPositionStyleItem(
        Painter, Rect, Index, text.isEmpty() ? 0 : text.toInt() + 1, SelListBox->font(), colours);
    // Painted after the item so that it stays on top. With s = 6 the last two pixel rows of
    // position 6 and the first two of position 7 join into one line four pixels thick.
    const int s = SelListBoxTag;
    if (s > 0 && s < qel::MaxGraphFunctions) {
        if (Index == s)
            Painter.fillRect(QRect(Rect.left(), Rect.bottom() - 1, Rect.width(), 2), graph);
        else if (Index == s + 1)
            Painter.fillRect(QRect(Rect.left(), Rect.top(), Rect.width(), 2), graph);
    }
}

namespace qel {

bool ReadDataStyleCodes(const QStringList& Texts, GraphDataStyleArray& Codes)
{
    if (Texts.size() != MaxGraphFunctions)
        return false;
    std::set<int> seen;
    // Filled apart from Codes, so a failure halfway leaves the caller's array as it was.
    GraphDataStyleArray codes;
    for (int i = 1; i <= MaxGraphFunctions; ++i) {
        bool ok = false;
        const int code = Texts[i - 1].trimmed().toInt(&ok) + 1;
        // toInt gives 0 on failure, which would pass as code 1, so ok is tested first. The
        // insertion reports a code already seen: a second "07" fails because 8 is in the set.
        if (!ok || code < 1 || code > StyleCount || !seen.insert(code).second)
            return false;
        codes[i] = code;
    }
    Codes = codes;
    return true;
}

} // namespace qel

bool ConfigureDataStyles(
    QWidget* Opener, QComboBox* Combo, const QString& Caption, int DialogTag, int Separator)
{
    qel::GraphDataStyleArray codes;
    // The combo box holds the codes themselves, not less one. A missing or non-numeric item
    // becomes 0, an unset position.
    for (int i = 1; i <= qel::MaxGraphFunctions; ++i)
        codes[i] = i <= Combo->count() ? Combo->itemText(i - 1).toInt() : 0;
    bool refilled = false;
    {
        TQELDataStyle dialog(Opener);
        dialog.setWindowTitle(Caption);
        dialog.SelListBoxTag = Separator;
        dialog.Tag = DialogTag;
        dialog.LoadStyles(codes);
        if (dialog.exec() == QDialog::Accepted) {
            qel::GraphDataStyleArray result;
            if (qel::ReadDataStyleCodes(dialog.SelectedTexts(), result)) {
                // Emptied only after the result has passed the check, so a cancelled dialog and a
                // corrupt result both keep the old items.
                Combo->clear();
                for (int i = 1; i <= qel::MaxGraphFunctions; ++i)
                    Combo->addItem(QString::number(result[i]));
                Combo->setCurrentIndex(0);
                Combo->update();
                refilled = true;
            } else {
                qel::ShowMessage(qel::MessageIcon::Error, CorruptText, QMessageBox::Ok, Opener, BeepOnError);
            }
        }
    }
    return refilled;
}
