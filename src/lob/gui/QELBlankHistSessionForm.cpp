/*
 * Lets the user choose column style, shading, title and label lines for the blank histogram and
 * writes the choices into the shared histogram options. The factory at the end builds the dialog,
 * loads the stored options with Tag at 0 and then sets Tag, from which point changes by the user
 * switch the Apply button. Apply stores the choices and has the host redraw at once; on OK the
 * host window asks for changes and stores them itself. Undoing applied settings after a cancel is
 * also left to the host window.
 */
#include "lob/gui/QELBlankHistSessionForm.h"

#include "histograms/HistogramState.h"
#include "histograms/gui/HistApplyParts.h"
#include "histograms/gui/HistBusy.h"
#include "histograms/gui/HistDialogParts.h"
#include "lob/BlankHistState.h"
#include "numeric/gui/FontsGui.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "settings/ProcGlobals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

using qel::lob::BlankHistPlotType;

// Item 0 solid in the data colour; items 1..3 its hatch on the background colour.
QBrush ShadingBrush(int item)
{
    const QColor data = TQELBlankHistSession::ShadingDataColour();
    // A combo box without a selection reports index -1, which also gets the solid brush.
    if (item <= 0)
        return QBrush(data);
    const QColor back = qel::ToQColor(WorkingTemplate.BGColor);
    const std::array<unsigned char, 8> rows = qel::BlankShadingRows(item);
    QImage image(8, 8, QImage::Format_RGB32);
    // The highest bit of a row is its leftmost pixel; a set bit shows the background, a clear one
    // the data colour. A row of 128 thus has background at x = 0 and data colour in the other
    // seven pixels. The brush repeats this tile.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixelColor(x, y, (rows[std::size_t(y)] >> (7 - x)) & 1 ? back : data);
    return QBrush(image);
}

class ShadingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class is not called, so the item's text is not drawn. Selection is shown as a
    // frame, which leaves the pattern visible.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->fillRect(option.rect.adjusted(2, 1, -2, -1), ShadingBrush(index.row()));
        if (option.state & QStyle::State_Selected) {
            painter->setPen(QPen(option.palette.highlight().color(), 2));
            painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
        }
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        const QScreen* s = option.widget ? option.widget->screen() : nullptr;
        const double dpi = s ? s->logicalDotsPerInch() : 96.0;
        // The height is 18 pixels at 96 dots per inch and grows with the screen, for example to 27
        // at 144.
        return QSize(60, int(18 * dpi / 96));
    }
};

// The closed list shows its item as the dropped-down one does.
class ShadingComboBox : public QComboBox {
public:
    explicit ShadingComboBox(QWidget* parent)
        : QComboBox(parent)
    {
        // The view does not take ownership of a delegate; the combo box as parent deletes it.
        setItemDelegate(new ShadingDelegate(this));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The base class draws frame and arrow first; the sample then covers the text in the edit
        // field.
        QComboBox::paintEvent(event);
        QPainter p(this);
        QStyleOptionComboBox o;
        initStyleOption(&o);
        const QRect r = style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, this);
        p.fillRect(r.adjusted(1, 2, -1, -2), ShadingBrush(currentIndex()));
    }
};

} // namespace

TQELBlankHistSession::TQELBlankHistSession(qel::lob::BlankHistWindowHost& Host)
    : QDialog(Host.HostWidget())
    , FHost(Host)
{
    setObjectName(QStringLiteral("QELBlankHistSession"));
    setWindowTitle(QStringLiteral(" Session Options"));
    auto* outer = new QVBoxLayout(this);
    DataGroupBox = new QGroupBox(QStringLiteral(" Data Style "), this);
    auto* dg = new QGridLayout(DataGroupBox);
    TouchRadioButton = new QRadioButton(QStringLiteral("&Touching Columns"), DataGroupBox);
    SepRadioButton = new QRadioButton(QStringLiteral("Separate &Columns"), DataGroupBox);
    ShadingLabel = new QLabel(QStringLiteral("&Shading:"), DataGroupBox);
    // The member of the same name hides the class here, so the global qualifier is needed.
    ShadingComboBox = new ::ShadingComboBox(DataGroupBox);
    ShadingComboBox->setMaxVisibleItems(4);
    ShadingComboBox->addItems(
        { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4") });
    ShadingComboBox->setMinimumWidth(90);
    ShadingLabel->setBuddy(ShadingComboBox);
    dg->addWidget(TouchRadioButton, 0, 0, 1, 2);
    dg->addWidget(SepRadioButton, 1, 0, 1, 2);
    dg->addWidget(ShadingLabel, 2, 0);
    dg->addWidget(ShadingComboBox, 2, 1, Qt::AlignLeft);
    outer->addWidget(DataGroupBox);
    TitleCheckBox = new QCheckBox(QStringLiteral("Sho&w Graph Title"), this);
    outer->addWidget(TitleCheckBox);
    LabelGroupBox = new QGroupBox(QStringLiteral(" Graph Labels "), this);
    auto* lg = new QGridLayout(LabelGroupBox);
    // The order matters: the position here is the index into the Lines choices, the enabling in
    // Load and the help numbers. Index 3 lands in the second row, second column.
    const char* lines[6] = { "Set &ID", "&N", "Minim&um", "Ma&ximum", "&Mean", "S&D" };
    for (int i = 0; i < 6; ++i) {
        LineCheckBoxes[std::size_t(i)] = new QCheckBox(QString::fromLatin1(lines[i]), LabelGroupBox);
        lg->addWidget(LineCheckBoxes[std::size_t(i)], i / 2, i % 2);
    }
    LabelCheckBox = new QCheckBox(QStringLiteral("Show &Graph Labels"), LabelGroupBox);
    lg->addWidget(LabelCheckBox, 3, 0, 1, 2);
    outer->addWidget(LabelGroupBox);
    const qel::HistButtonRow row = qel::MakeHistButtonPanel(this, 4770, 20, 20);
    ApplyButton = row.Apply;
    OKButton = row.OK;
    CancelButton = row.Cancel;
    HelpButton = row.Help;
    qel::InstallContextHelp(this, 4770);
    const std::pair<QWidget*, int> helps[] = { { TouchRadioButton, 2250 }, { SepRadioButton, 2252 },
        { ShadingComboBox, 4772 }, { TitleCheckBox, 2258 }, { LabelCheckBox, 2284 }, { ApplyButton, 2300 } };
    for (const auto& [w, h] : helps)
        qel::SetHelpContext(w, h);
    // The help numbers go up in twos, from 2268 for the first line to 2278 for the last.
    for (int i = 0; i < 6; ++i)
        qel::SetHelpContext(LineCheckBoxes[std::size_t(i)], 2268 + 2 * i);

    // The clicked signal comes from the user only, so setting the buttons in Load does not reach
    // the handler.
    for (QRadioButton* r : { TouchRadioButton, SepRadioButton })
        connect(r, &QRadioButton::clicked, this, [this] { ChangeHandler(false); });
    // This signal also fires when Load sets the index; Tag being 0 then keeps the Apply button out
    // of it.
    connect(ShadingComboBox, &QComboBox::currentIndexChanged, this, [this] { ChangeHandler(false); });
    connect(TitleCheckBox, &QCheckBox::clicked, this, [this] { ChangeHandler(false); });
    // True, because these lines decide whether the graph labels can be shown at all.
    for (QCheckBox* b : LineCheckBoxes)
        connect(b, &QCheckBox::clicked, this, [this] { ChangeHandler(true); });
    connect(LabelCheckBox, &QCheckBox::clicked, this, [this] { ChangeHandler(false); });
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
    setFixedWidth(360);
}

QColor TQELBlankHistSession::ShadingDataColour()
{
    return qel::ToQColor(WorkingTemplate.Mono ? WorkingTemplate.GraphColor : WorkingTemplate.HistDataColor);
}

bool TQELBlankHistSession::Parametric() const
{
    return qel::lob::BlankHistWindow().Parametric;
}

void TQELBlankHistSession::Load(int FocusCode)
{
    // Keeps ChangeHandler from judging half-loaded controls; the factory sets the final value
    // after loading.
    Tag = 0;
    const qel::BlankSessionChoices C
        = qel::BlankSessionOf(qel::HistOptionsRef(), BlankHistPlotType, Parametric());
    (C.DataStyle == 1 ? TouchRadioButton : SepRadioButton)->setChecked(true);
    // A stored shading outside the four items is brought to the nearest one, so 7 selects index 3.
    ShadingComboBox->setCurrentIndex(std::clamp(C.Shading, 0, 3));
    TitleCheckBox->setChecked(C.ShowTitle);
    for (std::size_t i = 0; i < 6; ++i)
        LineCheckBoxes[i]->setChecked(C.Lines[i]);
    // Set ID, Mean and SD can be changed for a parametric set only; their ticks stay as loaded.
    for (std::size_t i : { 0, 4, 5 })
        LineCheckBoxes[i]->setEnabled(Parametric());
    // The label box is enabled according to the line boxes, so those come first, and its own tick,
    // which depends on being enabled, comes after.
    UpdatePlotLabel();
    LabelCheckBox->setChecked(LabelCheckBox->isEnabled() && C.Labels);
    ApplyButton->setEnabled(false);
    // Focus code 0 goes to the chosen column style. Code 2 falls back to the N box when the set ID
    // is disabled, since a disabled box cannot take the focus.
    QWidget* target = TouchRadioButton->isChecked() ? TouchRadioButton : SepRadioButton;
    if (FocusCode == 1)
        target = TitleCheckBox;
    else if (FocusCode == 2)
        target = HistIDCheckBox->isEnabled() ? HistIDCheckBox : HistNCheckBox;
    else if (FocusCode == 3)
        target = LabelCheckBox;
    target->setFocus();
}

void TQELBlankHistSession::UpdatePlotLabel()
{
    std::array<bool, 6> lines {};
    for (std::size_t i = 0; i < 6; ++i)
        lines[i] = LineCheckBoxes[i]->isChecked();
    const bool on = qel::BlankLabelLinePossible(lines, Parametric());
    // A label box that cannot apply is unticked as well; ticking a line again enables it but does
    // not bring the tick back.
    if (!on)
        LabelCheckBox->setChecked(false);
    LabelCheckBox->setEnabled(on);
}

void TQELBlankHistSession::ChangeHandler(bool LabelLine)
{
    // The label box is brought up to date first, because GraphChanged reads it through Choices.
    if (LabelLine)
        UpdatePlotLabel();
    if (Tag != 0)
        ApplyButton->setEnabled(GraphChanged());
}

qel::BlankSessionChoices TQELBlankHistSession::Choices() const
{
    qel::BlankSessionChoices C;
    C.DataStyle = TouchRadioButton->isChecked() ? 1 : 2;
    C.Shading = ShadingComboBox->currentIndex();
    C.ShowTitle = TitleCheckBox->isChecked();
    for (std::size_t i = 0; i < 6; ++i)
        C.Lines[i] = LineCheckBoxes[i]->isChecked();
    C.Labels = LabelCheckBox->isChecked();
    // Asked relative to the dialog, so the answer stays the same while the dialog as a whole is
    // disabled.
    C.LabelsEnabled = LabelCheckBox->isEnabledTo(this);
    return C;
}

bool TQELBlankHistSession::GraphChanged()
{
    // A failed redraw has already stored the choices, so a comparison alone would find no change
    // and a second attempt would be impossible.
    return RedrawFailed || qel::BlankSessionChanged(Choices(), qel::HistOptionsRef(), BlankHistPlotType);
}

void TQELBlankHistSession::UpdateSettings()
{
    qel::WriteBlankSession(Choices(), qel::HistOptionsRef(), BlankHistPlotType);
}

void TQELBlankHistSession::UpdateHist()
{
    // The settings are stored before the host draws, as the new picture depends on them. A failure
    // is remembered for GraphChanged and for the state of the buttons after Apply.
    RedrawFailed = !qel::GuardRedraw(this, [this] {
        const qel::HistBusyScope busy(this);
        UpdateSettings();
        FHost.DisplayHist();
    });
}

void TQELBlankHistSession::ApplyButtonClick()
{
    if (GraphChanged())
        UpdateHist();
    qel::SettleApply(OKButton, ApplyButton, RedrawFailed);
}

namespace qel::lob {

std::unique_ptr<BlankHistDialog> CreateTQELBlankHistSession(BlankHistWindowHost& Host)
{
    auto d = std::make_unique<TQELBlankHistSession>(Host);
    d->Load(BlankHistWindow().BlankHistSessionFocus);
    // Comes after Load, which sets Tag to 0; a nonzero code here puts the change handling into
    // force.
    d->Tag = BlankHistWindow().HistDesignCode;
    d->adjustSize();
    return d;
}

} // namespace qel::lob
