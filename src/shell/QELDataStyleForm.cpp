#include "shell/QELDataStyleForm.h"

#include "numeric/gui/FontsGui.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"
#include "shell/DataStylePickers.h"
#include "shell/MainGlobals.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QPointer>

#include <set>

QPointer<TQELDataStyle> QELDataStyle;

namespace {

constexpr int StyleCount = 14;
constexpr int SelItems = qel::MaxGraphFunctions + 2;
const QString CorruptText = QStringLiteral("An error has occurred with the data style specifications.  The "
                                           "original specifications will be retained.  "
                                           "Contact the program author if the problem persists.");

QString CodeText(int code)
{
    return QStringLiteral("%1").arg(code - 1, 2, 10, QLatin1Char('0'));
}

} // namespace

TQELDataStyle::TQELDataStyle(QWidget* Parent)
    : QDialog(Parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    AvailListBox = new TQELStyleListBox(this);
    SelListBox = new TQELStyleListBox(this);
    AvailListBox->setSortingEnabled(true);
    FileLBLabel = new QLabel(QStringLiteral("A&vailable:"), this);
    GraphLBLabel = new QLabel(QStringLiteral("&Selected:"), this);
    FileLBLabel->setBuddy(AvailListBox);
    GraphLBLabel->setBuddy(SelListBox);
    AddButton = new QPushButton(QStringLiteral("A&dd"), this);
    RemoveButton = new QPushButton(QStringLiteral("&Remove"), this);
    ClearAllButton = new QPushButton(QStringLiteral("&Clear All"), this);
    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    CloseButton = new QPushButton(QStringLiteral("Cancel"), this);
    HelpButton = new QPushButton(QStringLiteral("&Help"), this);
    OKButton->setDefault(true);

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

    AvailListBox->OnDragOver = [this](QObject* s, const QPoint& p) { return AvailListBoxDragOver(s, p); };
    AvailListBox->OnDragDrop = [this](QObject* s, const QPoint& p) { AvailListBoxDragDrop(s, p); };
    AvailListBox->OnStartDrag = [this] { SelListBox->setEnabled(true); };
    AvailListBox->OnEndDrag = [this] {
        if (SelectedCount == 0)
            SelListBox->setEnabled(false);
    };
    SelListBox->OnDragOver = [this](QObject* s, const QPoint& p) { return SelListBoxDragOver(s, p); };
    SelListBox->OnDragDrop = [this](QObject* s, const QPoint& p) { SelListBoxDragDrop(s, p); };
    connect(SelListBox, &QListWidget::clicked, this, [this] { SelListBoxClick(); });
    connect(AddButton, &QPushButton::clicked, this, &TQELDataStyle::AddButtonClick);
    connect(RemoveButton, &QPushButton::clicked, this, &TQELDataStyle::RemoveButtonClick);
    connect(ClearAllButton, &QPushButton::clicked, this, &TQELDataStyle::ClearAllButtonClick);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(25, this); });
    connect(qApp, &QApplication::focusChanged, this, &TQELDataStyle::FocusChanged);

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

    FPicker = { .Dialog = this,
        .Avail = AvailListBox,
        .Sel = SelListBox,
        .Add = AddButton,
        .Remove = RemoveButton,
        .ClearAll = ClearAllButton,
        .OK = OKButton,
        .Items = StyleCount,
        .Capacity = qel::MaxGraphFunctions,
        .Selected = &SelectedCount,
        .ActiveList = &ActiveStyleList,
        .Recount = [this] { UpdateLists(); },
        .HourglassOnRemove = true };
    qel::InstallContextHelp(this, 25);
    m_screenWidth = screen() ? screen()->geometry().width() : 0;
    QELDataStyle = this;
}

TQELDataStyle::~TQELDataStyle()
{
    // Hiding the dialog as it is destroyed moves the focus; the slot must not run then.
    disconnect(qApp, &QApplication::focusChanged, this, &TQELDataStyle::FocusChanged);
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

QStringList TQELDataStyle::SelectedTexts() const
{
    QStringList texts;
    for (int i = 1; i <= qel::MaxGraphFunctions && i < SelListBox->count(); ++i)
        texts << SelListBox->item(i)->text();
    return texts;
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

void TQELDataStyle::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    FormShow();
}

void TQELDataStyle::UpdateMoveControls()
{
    FPicker.UpdateMoveControls();
}

void TQELDataStyle::UpdateLists()
{
    SelectedCount = StyleCount - AvailListBox->count();
    while (SelListBox->count() < SelItems)
        SelListBox->addItem(QString());
    while (SelListBox->count() > SelItems && SelListBox->item(SelListBox->count() - 1)->text().isEmpty())
        delete SelListBox->takeItem(SelListBox->count() - 1);
    SelListBox->setEnabled(SelectedCount > 0);
}

void TQELDataStyle::AvailListBoxEnter()
{
    FPicker.Entered(1);
}

void TQELDataStyle::SelListBoxEnter()
{
    FPicker.Entered(2);
}

void TQELDataStyle::SelListBoxClick()
{
    FPicker.Moves().HoldSelection(SelectedCount);
}

void TQELDataStyle::FocusChanged(QWidget*, QWidget* Now)
{
    FPicker.FocusChanged(Now);
}

bool TQELDataStyle::AvailListBoxDragOver(QObject* Source, const QPoint&) const
{
    return FPicker.Moves().AcceptOnAvailable(Source);
}

bool TQELDataStyle::SelListBoxDragOver(QObject* Source, const QPoint& Point) const
{
    return FPicker.Moves().AcceptOnSelected(Source, Point, SelectedCount);
}

void TQELDataStyle::SelListBoxDragDrop(QObject* Source, const QPoint& Point)
{
    FPicker.DropOnSelected(Source, Point);
}

void TQELDataStyle::AvailListBoxDragDrop(QObject* Source, const QPoint& Point)
{
    FPicker.DropOnAvailable(Source, Point);
}

void TQELDataStyle::AddButtonClick()
{
    FPicker.AddClick();
}

void TQELDataStyle::RemoveButtonClick()
{
    FPicker.RemoveClick();
}

void TQELDataStyle::ClearAllButtonClick()
{
    FPicker.ClearAllClick();
}

void TQELDataStyle::AvailListBoxDrawItem(QPainter& Painter, int Index, const QRect& Rect) const
{
    qel::StyleItemColours colours = qel::SystemStyleColours(palette());
    if (Tag == 1) {
        colours.Background = qel::ToQColor(qel::ColorToRGB(WorkingTemplate.BGColor));
        colours.Symbol = qel::ToQColor(qel::ColorToRGB(WorkingTemplate.GraphColor));
    }
    const QString text = AvailListBox->item(Index) ? AvailListBox->item(Index)->text() : QString();
    qel::DrawStyleItem(Painter, Rect, text.isEmpty() ? 0 : text.toInt() + 1, colours);
}

void TQELDataStyle::SelListBoxDrawItem(QPainter& Painter, int Index, const QRect& Rect) const
{
    qel::StyleItemColours colours = qel::SystemStyleColours(palette());
    const TGraphTemplate& t = WorkingTemplate;
    const QColor graph = qel::ToQColor(qel::ColorToRGB(t.GraphColor));
    if (Tag == 1)
        colours.Background = qel::ToQColor(qel::ColorToRGB(t.BGColor));
    if (Index < 1 || Index > qel::MaxGraphFunctions) {
        Painter.fillRect(Rect, colours.Background);
        return;
    }
    if (Tag == 1) {
        colours.Label = t.Mono ? graph : qel::ToQColor(qel::ColorToRGB(t.IDColor));
        colours.Symbol
            = (t.Mono || !t.DataColors) ? graph : qel::ToQColor(qel::ColorToRGB(t.Colors[Index - 1]));
    }
    const QString text = SelListBox->item(Index) ? SelListBox->item(Index)->text() : QString();
    qel::DrawPositionStyleItem(
        Painter, Rect, Index, text.isEmpty() ? 0 : text.toInt() + 1, SelListBox->font(), colours);
    const int s = SelListBoxTag;
    if (s > 0 && s < qel::MaxGraphFunctions) {
        if (Index == s)
            Painter.fillRect(QRect(Rect.left(), Rect.bottom() - 1, Rect.width(), 2), graph);
        else if (Index == s + 1)
            Painter.fillRect(QRect(Rect.left(), Rect.top(), Rect.width(), 2), graph);
    }
}

void TQELDataStyle::done(int Result)
{
    if (!FPicker.RefusesOK(Result))
        QDialog::done(Result);
}

void TQELDataStyle::paintEvent(QPaintEvent* Event)
{
    qel::OrderedPicker::RecentreOnNewScreen(this, m_screenWidth);
    QDialog::paintEvent(Event);
}

namespace qel {

bool ReadDataStyleCodes(const QStringList& Texts, GraphDataStyleArray& Codes)
{
    if (Texts.size() != MaxGraphFunctions)
        return false;
    std::set<int> seen;
    GraphDataStyleArray codes;
    for (int i = 1; i <= MaxGraphFunctions; ++i) {
        bool ok = false;
        const int code = Texts[i - 1].trimmed().toInt(&ok) + 1;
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
