/*
 * Common base of the four axis range dialogs of the graph window. The constructor builds the
 * controls a Layout asks for; a linear axis then uses number edits and a tick list, a logarithmic
 * one two decade boxes. User changes run through handlers that rebuild the dependent list and
 * decide whether OK and Apply are enabled, and applying runs through Redraw. FTag at 0 and
 * FUpdating keep handlers quiet while the dialog itself changes its controls. TickListOK, the
 * LogMinText and LogMaxText choices and FRedrawFailed carry the state between these steps.
 */
#include "graphdialogs/gui/AxisRangeDialog.h"

#include "graph/gui/BusyCursor.h"
#include "graph/gui/QELGraphForm.h"
#include "graphdialogs/AxisRangeChoices.h"
#include "graphdialogs/gui/QELBUXRangeForm.h"
#include "graphdialogs/gui/QELBUYRangeForm.h"
#include "graphdialogs/gui/QELStdXRangeForm.h"
#include "graphdialogs/gui/QELStdYRangeForm.h"
#include "grid/gui/QELNumEdit.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "numeric/NumberFormat.h"
#include "platform/gui/CommandGuard.h"
#include "platform/FormatSettings.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/ScreenPlacement.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QRadioButton* Radio(const QString& caption, const char* name, QWidget* parent)
{
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(QString::fromLatin1(name));
    return r;
}

QComboBox* DropDown(const char* name, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(false);
    c->setMaxVisibleItems(12);
    c->setMinimumWidth(130);
    return c;
}

} // namespace

// Controls the layout does not ask for are not created, and code shared by the dialogs must test
// their pointers before use, as Auto and Linear do.
TQELAxisRangeDialog::TQELAxisRangeDialog(TQELGraph* Owner, const Layout& layout)
    : QDialog(Owner)
    , FGraph(Owner)
    , FMaxLength(layout.MaxLength)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);
    setWindowTitle(layout.Title.trimmed().prepend(QLatin1Char(' ')));
    RangeGroupBox = new QGroupBox(layout.Title + QLatin1Char(' '), this);
    auto* range = new QGridLayout(RangeGroupBox);
    int row = 0;
    if (layout.AutoManual) {
        AutoRadioButton = Radio(QStringLiteral("A&uto"), "AutoRadioButton", RangeGroupBox);
        ManualRadioButton = Radio(QStringLiteral("&Manual"), "ManualRadioButton", RangeGroupBox);
        // Without a scale box the Auto/Manual and the Linear/Logarithmic buttons have the same
        // parent, and Qt would treat them as one exclusive set. A button group for each pair keeps
        // the two choices independent.
        auto* group = new QButtonGroup(this);
        group->addButton(AutoRadioButton);
        group->addButton(ManualRadioButton);
        auto* column = new QVBoxLayout;
        column->addWidget(AutoRadioButton);
        column->addWidget(ManualRadioButton);
        range->addLayout(column, row, 0);
    }
    if (layout.LogChoice) {
        QWidget* scaleParent = RangeGroupBox;
        if (layout.ScaleBox) {
            ScaleGroupBox = new QGroupBox(QStringLiteral(" Scale "), RangeGroupBox);
            scaleParent = ScaleGroupBox;
        }
        LinRadioButton = Radio(QStringLiteral("&Linear"), "LinRadioButton", scaleParent);
        LogRadioButton = Radio(QStringLiteral("Loga&rithmic"), "LogRadioButton", scaleParent);
        auto* group = new QButtonGroup(this);
        group->addButton(LinRadioButton);
        group->addButton(LogRadioButton);
        if (ScaleGroupBox) {
            auto* column = new QVBoxLayout(ScaleGroupBox);
            column->addWidget(LinRadioButton);
            column->addWidget(LogRadioButton);
            range->addWidget(ScaleGroupBox, row, 1);
        } else {
            auto* column = new QVBoxLayout;
            column->addWidget(LinRadioButton);
            column->addWidget(LogRadioButton);
            range->addLayout(column, row, 0, 1, 2);
        }
    }
    ++row;
    const QString axis = layout.Axis;
    MaxLabel = new QLabel(QStringLiteral("Ma&ximum:"), RangeGroupBox);
    MinLabel = new QLabel(QStringLiteral("Mi&nimum:"), RangeGroupBox);
    TickLabel = new QLabel(QStringLiteral("&Ticks x Interval:"), RangeGroupBox);
    MaxEdit = new TQELRealSpinEdit(RangeGroupBox);
    MinEdit = new TQELRealSpinEdit(RangeGroupBox);
    MaxEdit->setObjectName(axis + QStringLiteral("maxEdit"));
    MinEdit->setObjectName(axis + QStringLiteral("minEdit"));
    // These lengths must agree with the widths ShowEditText fits values to: 8 for the minimum, the
    // layout's length for the maximum.
    MaxEdit->SetMaxLength(layout.MaxLength);
    MinEdit->SetMaxLength(8);
    MaxEdit->SetIncrement(1);
    MinEdit->SetIncrement(1);
    MaxEdit->SetMaxValue(axis == QLatin1String("Y") ? 1e15 : 1e7);
    MinEdit->SetMaxValue(1e7);
    MaxComboBox = DropDown("MaxComboBox", RangeGroupBox);
    MinComboBox = DropDown("MinComboBox", RangeGroupBox);
    TickComboBox = DropDown("TickComboBox", RangeGroupBox);
    // The edit and the decade box share one grid cell, here and in the minimum row; ShowEdits
    // makes one of them visible at a time.
    range->addWidget(MaxLabel, row, 0);
    range->addWidget(MaxEdit, row, 1);
    range->addWidget(MaxComboBox, row, 1);
    if (layout.CVMaxBox) {
        CVmaxComboBox = DropDown("CVmaxComboBox", RangeGroupBox);
        for (const char* t : { "1", "2", "3", "4", "5", "6", "8", "10", "12", "15", "20", "25", "30", "40",
                 "50", "60", "80", "100" })
            CVmaxComboBox->addItem(QString::fromLatin1(t));
        range->addWidget(CVmaxComboBox, row, 1);
        // A CV maximum goes through the same handler as a maximum decade.
        connect(CVmaxComboBox, &QComboBox::activated, this, [this] { MaxComboBoxChange(); });
    }
    ++row;
    range->addWidget(MinLabel, row, 0);
    range->addWidget(MinEdit, row, 1);
    range->addWidget(MinComboBox, row, 1);
    ++row;
    range->addWidget(TickLabel, row, 0);
    range->addWidget(TickComboBox, row, 1);
    MaxComboBox->hide();
    MinComboBox->hide();
    MaxLabel->setBuddy(MaxEdit);
    MinLabel->setBuddy(MinEdit);
    TickLabel->setBuddy(TickComboBox);

    auto* main = new QVBoxLayout(this);
    main->addWidget(RangeGroupBox);
    if (layout.GraphTypes) {
        GTypeGroupBox = new QGroupBox(QStringLiteral(" Graph Type "), this);
        auto* types = new QHBoxLayout(GTypeGroupBox);
        VarRadioButton = Radio(QStringLiteral("&Variance"), "VarRadioButton", GTypeGroupBox);
        SDRadioButton = Radio(QStringLiteral("&SD"), "SDRadioButton", GTypeGroupBox);
        types->addWidget(VarRadioButton);
        types->addWidget(SDRadioButton);
        if (layout.CVType) {
            CVRadioButton = Radio(QStringLiteral("&CV (%)"), "CVRadioButton", GTypeGroupBox);
            types->addWidget(CVRadioButton);
        }
        main->addWidget(GTypeGroupBox);
        // The CV button is missing when the layout has no CV type, hence the null test.
        for (QRadioButton* r : { VarRadioButton, SDRadioButton, CVRadioButton })
            if (r)
                connect(r, &QRadioButton::clicked, this, [this] { TypeButtonClick(); });
    }
    FApplyButton = new QPushButton(QStringLiteral("&Apply"), this);
    FApplyButton->setObjectName(QStringLiteral("ApplyButton"));
    FApplyButton->setEnabled(false);
    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    HelpButton = new QPushButton(QStringLiteral("&Help"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : { FApplyButton, OKButton, CancelButton, HelpButton })
        buttons->addWidget(b);
    main->addLayout(buttons);
    // The dialog follows its size hint, so it resizes itself when controls are shown or hidden.
    main->setSizeConstraint(QLayout::SetFixedSize);

    for (QRadioButton* r : { AutoRadioButton, ManualRadioButton, LinRadioButton, LogRadioButton })
        if (r)
            connect(r, &QRadioButton::clicked, this, [this] {
                if (FTag != 0)
                    UpdateControls();
            });
    for (TQELRealSpinEdit* e : { MaxEdit, MinEdit }) {
        // Unlike clicked and activated, textChanged also fires when code sets the text, so
        // FUpdating has to hold it back.
        connect(e, &QLineEdit::textChanged, this, [this, e] {
            if (!FUpdating)
                EditChanged(e);
        });
        e->installEventFilter(this);
    }
    connect(MaxComboBox, &QComboBox::activated, this, [this] { MaxComboBoxChange(); });
    connect(MinComboBox, &QComboBox::activated, this, [this] { MinComboBoxChange(); });
    connect(TickComboBox, &QComboBox::activated, this, [this] { TickComboBoxChange(); });
    connect(FApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    const int topic = layout.HelpTopic;
    connect(HelpButton, &QPushButton::clicked, this, [this, topic] { qel::ShowHelpTopic(topic, this); });
    qel::InstallContextHelp(this, topic);
    new qel::DialogEnterKeys(this);
}

bool TQELAxisRangeDialog::Auto() const
{
    // A dialog without the Auto/Manual pair counts as manual.
    return AutoRadioButton && AutoRadioButton->isChecked();
}

bool TQELAxisRangeDialog::Linear() const
{
    // A dialog without the scale buttons counts as linear.
    return !LinRadioButton || LinRadioButton->isChecked();
}

bool TQELAxisRangeDialog::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == MaxEdit || watched == MinEdit) && qel::EditClosingKey(event, CancelButton))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TQELAxisRangeDialog::EditExit(TQELRealSpinEdit* edit)
{
    double v = 0;
    // Text that is no number, and a value at or below the minimum, become the minimum; the negated
    // comparison also catches a NaN. Values within the range return early and keep the text as
    // typed.
    if (!qel::TryStrToFloat(edit->text(), v) || !(v > edit->MinValue()))
        v = edit->MinValue();
    else if (v > edit->MaxValue())
        v = edit->MaxValue();
    else
        return;
    ShowEditText(edit, v);
}

double TQELAxisRangeDialog::KeptValue(const TQELRealSpinEdit* edit) const
{
    const QString t = edit->text().trimmed();
    const QString sep(qel::DecimalSeparator());
    // Text that is only the beginning of a number is kept as -1e9. After clearing a 5 and typing
    // it again, EditChanged compares 5 with -1e9, sees a change and rebuilds the tick list.
    if (t.isEmpty() || t == sep || t == QLatin1String("-") || t == QLatin1Char('-') + sep)
        return -1e9;
    return edit->GetValue();
}

void TQELAxisRangeDialog::ShowEditText(TQELRealSpinEdit* edit, double value)
{
    edit->setText(qel::FitValueText(edit == MinEdit ? 8 : FMaxLength, value));
}

bool TQELAxisRangeDialog::ShowTickItems(const QStringList& items)
{
    TickComboBox->clear();
    // Cleared before the test, so an empty list leaves no old items behind and RefreshApply keeps
    // Apply disabled.
    TickListOK = false;
    if (items.isEmpty())
        return false;
    TickComboBox->addItems(items);
    // Code selecting an item does not send activated, so TickComboBoxChange does not run here.
    TickComboBox->setCurrentIndex(0);
    TickListOK = true;
    return true;
}

void TQELAxisRangeDialog::SingleTickItem(const QString& item)
{
    // TickListOK is left as it is; the caller answers for it.
    TickComboBox->clear();
    TickComboBox->addItem(item);
    TickComboBox->setCurrentIndex(0);
}

void TQELAxisRangeDialog::SelectItem(QComboBox* box, const QString& text)
{
    // A text not in the box gives index -1, which clears the selection; SelectedText then returns
    // an empty string and DecadesSelected is false.
    box->setCurrentIndex(box->findText(text));
}

QString TQELAxisRangeDialog::SelectedText(const QComboBox* box)
{
    return box->currentIndex() >= 0 ? box->currentText() : QString();
}

int TQELAxisRangeDialog::LastLogIndex() const
{
    return static_cast<int>(LogList.size()) - 1;
}

void TQELAxisRangeDialog::FillDecades(QComboBox* box, int from, int to, const QString& select)
{
    box->clear();
    // Both bounds are inclusive and cut to the list, so a negative `to` leaves the box empty. With
    // from -1 and to 2 the box gets entries 0, 1 and 2.
    for (int i = std::max(from, 0); i <= to && i < LogList.size(); ++i)
        box->addItem(LogList[i]);
    SelectItem(box, select);
}

bool TQELAxisRangeDialog::DecadesSelected() const
{
    return MinComboBox->currentIndex() >= 0 && MaxComboBox->currentIndex() >= 0;
}

bool TQELAxisRangeDialog::TickSelected() const
{
    return TickComboBox->currentIndex() >= 0;
}

void TQELAxisRangeDialog::ShowEdits(bool edits)
{
    MaxEdit->setVisible(edits);
    MinEdit->setVisible(edits);
    MaxComboBox->setVisible(!edits);
    MinComboBox->setVisible(!edits);
    // The label shortcuts must lead to the visible control, so the buddies change together with
    // the visibility.
    MaxLabel->setBuddy(edits ? static_cast<QWidget*>(MaxEdit) : MaxComboBox);
    MinLabel->setBuddy(edits ? static_cast<QWidget*>(MinEdit) : MinComboBox);
}

void TQELAxisRangeDialog::LeaveApply()
{
    // Focus moves to OK before Apply is disabled, as Qt would otherwise pass it on to another
    // widget. Apply stays enabled after a failed redraw, so the user can try again.
    if (FApplyButton->hasFocus() && OKButton->isEnabled())
        OKButton->setFocus();
    FApplyButton->setEnabled(FRedrawFailed);
}

void TQELAxisRangeDialog::PlaceAtRightEdge()
{
    // The size must be settled before the frame width is used below.
    adjustSize();
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect g = s->geometry();
    // The left edge plus the width is used because QRect::right() lies one pixel short of it. On a
    // screen 1920 wide starting at 0, a frame of 400 goes to x = 1520.
    qel::MoveWithinScreen(this,
        QPoint(g.left() + g.width() - frameGeometry().width(),
            g.top() + (g.height() - frameGeometry().height()) / 2));
}

void TQELAxisRangeDialog::Redraw(const std::function<void()>& change)
{
    // The change runs inside the guard together with the drawing, so a failure in either is
    // handled there. The outcome is kept for LeaveApply.
    const bool drawn = qel::GuardRedraw(this, [&] {
        qel::BusyWidget busy(this);
        change();
        FGraph->DisplayGraph();
    });
    FRedrawFailed = !drawn;
}

void TQELAxisRangeDialog::RefreshApply()
{
    FApplyButton->setEnabled(GraphChanged() && TickListOK);
}

void TQELAxisRangeDialog::TickListReaction(bool valid)
{
    // The list is enabled only when it offers a real choice; with a single item OK still works,
    // since it depends on `valid` alone.
    TickLabel->setEnabled(valid && TickComboBox->count() > 1);
    TickComboBox->setEnabled(valid && TickComboBox->count() > 1);
    OKButton->setEnabled(valid);
    FApplyButton->setEnabled(valid && GraphChanged());
}

void TQELAxisRangeDialog::EditChanged(TQELRealSpinEdit* edit)
{
    // Returns without updating the kept value, so LastMax and LastMin stay as they were in
    // automatic mode and while FTag is 0.
    if (FTag == 0 || Auto())
        return;
    double& last = edit == MaxEdit ? LastMax : LastMin;
    const int width = FMaxLength == 16 ? 16 : 8;
    double v = 0;
    // Numbers are compared as they appear at the field's width, so changing 5 to 5.0 does not
    // rebuild the list and the chosen tick item survives. Text that is no number always goes to
    // the rebuild, which then fails and disables OK.
    if (!(qel::TryStrToFloat(edit->text(), v) && FitNumberToWidth(width, last) == FitNumberToWidth(width, v)))
        TickListReaction(ValidTickIntervals());
    // Must come after the comparison, which needs the previous value.
    last = KeptValue(edit);
}

void TQELAxisRangeDialog::MaxComboBoxChange()
{
    LogMaxText = SelectedText(MaxComboBox);
    // LogList runs from high to low, so the minimum is offered from the entry after the chosen
    // maximum, but not before LogMinLimit. With the maximum at index 2 and a limit of 0 the box
    // starts at index 3. The earlier minimum stays selected if it is still offered.
    FillDecades(MinComboBox, std::max(static_cast<int>(LogList.indexOf(LogMaxText)) + 1, LogMinLimit),
        LastLogIndex(), LogMinText);
    OKButton->setEnabled(DecadesSelected());
    FApplyButton->setEnabled(DecadesSelected() && GraphChanged());
}

void TQELAxisRangeDialog::MinComboBoxChange()
{
    LogMinText = SelectedText(MinComboBox);
    // The mirror case: the maximum is offered from the top of the list to the entry before the
    // chosen minimum, but not beyond LogMaxLimit. A minimum not found in the list gives an upper
    // bound of -2 and so an empty box.
    FillDecades(
        MaxComboBox, 0, std::min(static_cast<int>(LogList.indexOf(LogMinText)) - 1, LogMaxLimit), LogMaxText);
    OKButton->setEnabled(DecadesSelected());
    FApplyButton->setEnabled(DecadesSelected() && GraphChanged());
}

void TQELAxisRangeDialog::TickComboBoxChange()
{
    if (FTag != 0)
        FApplyButton->setEnabled(GraphChanged());
}

void TQELAxisRangeDialog::UpdateDecimal(QChar oldSeparator, QChar newSeparator)
{
    const int tag = FTag;
    // Both switches are set because they silence different handlers: FTag stops the tick list and
    // button reactions, FUpdating the textChanged signal.
    FTag = 0;
    FUpdating = true;
    // Puts the tag back and clears FUpdating on each way out, the early return and exceptions
    // included.
    struct Again {
        TQELAxisRangeDialog* d;
        int tag;
        ~Again()
        {
            d->FTag = tag;
            d->FUpdating = false;
        }
    } again { this, tag };
    // The remembered decade texts are looked up by exact text, so they must change to the new
    // separator before the boxes are filled or searched again.
    LogMinText = qel::ReplaceFirstSeparator(LogMinText, oldSeparator, newSeparator);
    LogMaxText = qel::ReplaceFirstSeparator(LogMaxText, oldSeparator, newSeparator);
    if (AutoRadioButton && !ManualRadioButton->isChecked()) {
        // UpdateControls needs the real tag, because ControlsUpdated skips the button states when
        // it is 0.
        FTag = tag;
        UpdateControls();
        return;
    }
    const auto rewrite = [&](QComboBox* box) {
        // The selection is held by index, as the old text no longer matches once the items are
        // rewritten.
        const int index = box->currentIndex();
        for (int i = 0; i < box->count(); ++i)
            box->setItemText(i, qel::ReplaceFirstSeparator(box->itemText(i), oldSeparator, newSeparator));
        box->setCurrentIndex(index);
    };
    if (Linear()) {
        for (TQELRealSpinEdit* e : { MaxEdit, MinEdit }) {
            e->setText(qel::ReplaceFirstSeparator(e->text(), oldSeparator, newSeparator));
            qel::ShowFieldStarts({ e });
        }
        rewrite(TickComboBox);
    } else {
        rewrite(MaxComboBox);
        rewrite(MinComboBox);
    }
}

namespace qel {

void InstallAxisRangeDialogs()
{
    // The caller owns the dialog it gets, and a kind outside the four cases yields a null pointer.
    SetGraphAxisDialogMaker([](AxisDialogKind kind, TQELGraph* owner) -> std::unique_ptr<GraphAxisDialog> {
        switch (kind) {
        case AxisDialogKind::StdX:
            return std::make_unique<TQELStdXRange>(owner);
        case AxisDialogKind::BUX:
            return std::make_unique<TQELBUXRange>(owner);
        case AxisDialogKind::StdY:
            return std::make_unique<TQELStdYRange>(owner);
        case AxisDialogKind::BUY:
            return std::make_unique<TQELBUYRange>(owner);
        }
        return nullptr;
    });
}

} // namespace qel

void TQELAxisRangeDialog::RedrawWithSettings(const std::function<void()>& after)
{
    // The order matters: the settings are written first, then the defaults are reset when the tag
    // is 2, then the caller's extra step runs, and Redraw draws the graph last. An empty `after`
    // is skipped.
    Redraw([this, &after] {
        UpdateSettings();
        if (FTag == 2)
            ResetDefaults();
        if (after)
            after();
    });
}

bool TQELAxisRangeDialog::ChoiceDiffers(const AxisScale& inForce, const std::function<AxisScale()>& choice,
    bool (*sameLinear)(const AxisScale&, const AxisScale&), DecadeMatch decades) const
{
    // Reading the choice can throw when an edit holds no number; that counts as no difference, so
    // Apply is not enabled for it.
    try {
        // The selection is tested first, so the choice is not read without a tick item, and
        // likewise below without both decades.
        if (Linear())
            return TickSelected() && !sameLinear(choice(), inForce);
        if (!DecadesSelected())
            return false;
        // On a logarithmic axis a different number of ticks is enough. A shifted start with the
        // same count matters only under StartAndCount: moving both ends by one decade is seen
        // there and ignored otherwise.
        const AxisScale a = choice();
        return a.NumTicks != inForce.NumTicks
            || (decades == DecadeMatch::StartAndCount && a.MinScale != inForce.MinScale);
    } catch (const qel::EConvertError&) {
        return false;
    }
}

AxisScale TQELAxisRangeDialog::ExtractXValues() const
{
    // Needs a selection in both decade boxes, or a tick item on a linear axis, and throws when the
    // minimum is no number; ChoiceDiffers checks the first and catches the second.
    if (!Linear())
        return qel::LogScaleFromDecades(LogList, SelectedText(MinComboBox), SelectedText(MaxComboBox));
    return qel::LinearScaleFromChoice(SelectedText(TickComboBox), StrToFloat(MinEdit->text()), false);
}

bool TQELAxisRangeDialog::ValidTickIntervals()
{
    // The old list goes before the checks, so each early return leaves an empty box and TickListOK
    // false. The limits themselves are accepted as values.
    TickComboBox->clear();
    TickListOK = false;
    double xmax = 0, xmin = 0;
    if (!qel::TryStrToFloat(MaxEdit->text(), xmax) || !qel::TryStrToFloat(MinEdit->text(), xmin))
        return false;
    if (xmax < MaxEdit->MinValue() || xmax > MaxEdit->MaxValue() || xmin < MinEdit->MinValue()
        || xmin > MinEdit->MaxValue())
        return false;
    return ShowTickItems(qel::XTickChoices(xmin, xmax));
}

void TQELAxisRangeDialog::ResetLabelPlaces(int first, int last)
{
    for (int t = first; t <= last; ++t) {
        // Functions and identification tables are numbered from 1, and the count is capped at the
        // size the arrays are made for. The two X marks differ, -1.0 for curve labels and
        // -1000000.0 for the tables, so they must not be swapped.
        for (int i = 1; i <= std::min(CurrentGraphFunctions.Count, qel::MaxGraphFunctions); ++i) {
            CurveLabelX[t][i] = -1.0;
            CurveLabelY[t][i] = -1.0;
        }
        for (int k = 1; k <= 2; ++k) {
            IDTableX[t][k] = -1000000.0;
            IDTableY[t][k] = -1.0;
        }
    }
}

void TQELAxisRangeDialog::NoTickList()
{
    // TickListOK is deliberately not touched; ShowDecadeBoxes sets it to true before calling this
    // and relies on it staying so.
    TickComboBox->clear();
    TickLabel->setEnabled(false);
    TickComboBox->setEnabled(false);
}

bool TQELAxisRangeDialog::OfferTickList(const QString& current)
{
    const bool valid = ValidTickIntervals();
    const bool several = valid && TickComboBox->count() > 1;
    TickLabel->setEnabled(several);
    TickComboBox->setEnabled(several);
    // If `current` is not in the new list, nothing is selected, and ChoiceDiffers then reports no
    // change until the user picks an item. A single item keeps the selection ShowTickItems gave
    // it.
    if (several)
        SelectItem(TickComboBox, current);
    return valid;
}

void TQELAxisRangeDialog::ShowDecadeBoxes()
{
    // Decades have no tick list, but RefreshApply asks for this flag, so it must be true for Apply
    // to become available.
    TickListOK = true;
    ShowEdits(false);
    SetupLogValues();
    NoTickList();
}

void TQELAxisRangeDialog::ControlsUpdated(bool typeButtons)
{
    // Handlers are released even when the tag is 0; only the button states are left alone in that
    // case.
    FUpdating = false;
    if (FTag == 0)
        return;
    RefreshApply();
    // Pass true only from a dialog whose layout has the graph type buttons, as the pointers are
    // used without a test.
    if (typeButtons) {
        VarRadioButton->setEnabled(TickListOK);
        SDRadioButton->setEnabled(TickListOK);
    }
    OKButton->setEnabled(Linear() || DecadesSelected());
}
