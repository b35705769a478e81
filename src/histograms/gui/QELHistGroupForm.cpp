/*
 * Edits the reference marks, replication adjustment, comparison table texts and X-axis label that
 * a histogram window draws with. GroupDialog snapshots the stored settings, fills the controls,
 * runs the dialog and then either commits them or puts the snapshot back. Apply and OK first
 * normalise the focused edit, then compare the controls with the stored values, and UpdateSettings
 * writes them to the shared unit from HistUnit. Tag gates the change handlers: they act only while
 * it is 1, so code that fills controls sets it to 0 first. Since Apply writes to the live unit,
 * Cancel has to undo it.
 */
#include "histograms/gui/QELHistGroupForm.h"

#include "graphdialogs/gui/LabelPopups.h"
#include "graphdialogs/gui/PlotWindowFrame.h"
#include "grid/QELDataGrids.h"
#include "histograms/HistogramAxes.h"
#include "histograms/HistogramUnit.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "numeric/LabelMarkup.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramState.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/ScreenPlacement.h"

#include "histograms/gui/HistApplyParts.h"
#include "histograms/gui/HistDialogParts.h"
#include "histograms/gui/HistBusy.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleValidator>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QPointer>

QPointer<TQELHistGroup> QELHistGroup;
// Picks the control focused when GroupDialog opens: 0 the reference marks box, 1 the replication
// count, 2 the current file text, 3 the X-axis label. Other values leave the choice to Qt.
int GroupFocus = 0;
// Vertical offset from the top of the screen area, used when the label popups have the dialog
// moved to the right edge.
int DialogTopPos = 0;

namespace {

// The comma operator discards the result of the registration and yields true, so the constant
// exists only to run the registration during static initialisation.
[[maybe_unused]] const bool HistGroupResetRegistered = (qel::RegisterStateReset([] {
    QELHistGroup = nullptr;
    GroupFocus = 0;
    DialogTopPos = 0;
}),
    true);

// Stand in for a table text left empty; ExitControl puts them into the edit.
const QString CurrDefault = QStringLiteral("Current file error");
const QString CompDefault = QStringLiteral("Comparison file error");

// StoredValues and ExitControl both format marks here, so an untouched mark has the same text on
// both sides of the change comparison.
QString MarkText(double v)
{
    return FloatToStr(v);
}

// Sets a control's text with the change handlers inert.
void SetQuietly(TQELHistGroup* d, QLineEdit* e, const QString& t)
{
    // The old Tag is put back rather than 1, because ApplyButtonClick and done call this with Tag
    // already 0 and need it to stay 0.
    const int saved = d->Tag;
    d->Tag = 0;
    e->setText(t);
    d->Tag = saved;
}

} // namespace

TQELHistGroup::TQELHistGroup(TQELHistPlot* Owner)
    : QDialog(Owner)
    , FWindow(Owner)
{
    setWindowTitle(QStringLiteral(" Group Options"));
    setFixedSize(560, 332);
    RefGroupBox = new QGroupBox(QStringLiteral(" Reference Marks "), this);
    RefGroupBox->setGeometry(10, 8, 540, 62);
    RefMarksCheckBox = new QCheckBox(QStringLiteral("Reference Mar&ks at"), RefGroupBox);
    RefMarksCheckBox->setGeometry(12, 26, 150, 22);
    RefMark1Label = new QLabel(QStringLiteral("&1:"), RefGroupBox);
    RefMark1Label->setGeometry(166, 28, 20, 20);
    RefMark1Edit = new QLineEdit(RefGroupBox);
    RefMark1Edit->setGeometry(186, 25, 90, 26);
    RefMark2Label = new QLabel(QStringLiteral("&2:"), RefGroupBox);
    RefMark2Label->setGeometry(286, 28, 20, 20);
    RefMark2Edit = new QLineEdit(RefGroupBox);
    RefMark2Edit->setGeometry(306, 25, 90, 26);
    RefSizeLabel = new QLabel(QStringLiteral("Siz&e:"), RefGroupBox);
    RefSizeLabel->setGeometry(412, 28, 40, 20);
    RefSizeSpinEdit = new QSpinBox(RefGroupBox);
    RefSizeSpinEdit->setGeometry(454, 25, 70, 26);
    RefSizeSpinEdit->setRange(16, 40);
    RefSizeSpinEdit->setValue(24);
    // Seven characters are just enough for the upper limit 9999999. Standard notation keeps
    // exponents such as 1e5 from being typed.
    for (QLineEdit* e : { RefMark1Edit, RefMark2Edit }) {
        e->setMaxLength(7);
        auto* v = new QDoubleValidator(0, 9999999, 7, e);
        v->setNotation(QDoubleValidator::StandardNotation);
        e->setValidator(v);
    }
    RefMark1Label->setBuddy(RefMark1Edit);
    RefMark2Label->setBuddy(RefMark2Edit);
    RefSizeLabel->setBuddy(RefSizeSpinEdit);

    ReplLabel = new QLabel(QStringLiteral("Adj&ust INTRA-batch error to reflect true replication:"), this);
    ReplLabel->setGeometry(20, 82, 400, 22);
    ReplSpinEdit = new QSpinBox(this);
    ReplSpinEdit->setGeometry(464, 79, 70, 26);
    ReplSpinEdit->setRange(1, 3);
    ReplLabel->setBuddy(ReplSpinEdit);
    // The inner edits are read-only, so values change by steps only and cannot pass through
    // half-typed numbers outside the range.
    for (QSpinBox* s : { RefSizeSpinEdit, ReplSpinEdit })
        s->findChild<QLineEdit*>()->setReadOnly(true);

    TableGroupBox = new QGroupBox(QStringLiteral(" Comparison Table Text "), this);
    TableGroupBox->setGeometry(10, 114, 540, 62);
    CurrLabel = new QLabel(QStringLiteral("Cu&rrent File:"), TableGroupBox);
    CurrLabel->setGeometry(12, 28, 90, 20);
    CurrEdit = new QLineEdit(TableGroupBox);
    CurrEdit->setGeometry(100, 25, 160, 26);
    CompLabel = new QLabel(QStringLiteral("Compari&son File:"), TableGroupBox);
    CompLabel->setGeometry(272, 28, 110, 20);
    CompEdit = new QLineEdit(TableGroupBox);
    CompEdit->setGeometry(376, 25, 152, 26);
    for (QLineEdit* e : { CurrEdit, CompEdit })
        e->setMaxLength(25);
    CurrLabel->setBuddy(CurrEdit);
    CompLabel->setBuddy(CompEdit);

    XLabelGroupBox = new QGroupBox(QStringLiteral(" &X-Axis Label (max: 40 characters) "), this);
    XLabelGroupBox->setGeometry(10, 186, 540, 70);
    XLabelEdit = new QLineEdit(XLabelGroupBox);
    XLabelEdit->setGeometry(12, 28, 320, 26);
    XLabelEdit->setMaxLength(40);
    SymbolsButton = new QPushButton(QStringLiteral("Sy&mbols"), XLabelGroupBox);
    SymbolsButton->setGeometry(342, 27, 90, 28);
    PreviewButton = new QPushButton(QStringLiteral("Previe&w"), XLabelGroupBox);
    PreviewButton->setGeometry(440, 27, 90, 28);

    ApplyButton = new QPushButton(QStringLiteral("&Apply"), this);
    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    HelpButton = new QPushButton(QStringLiteral("&Help"), this);
    // Four 90-pixel buttons with 20-pixel gaps start at 70, 180, 290 and 400 and end at 490, which
    // leaves 70 pixels on both sides of the 560-pixel dialog.
    int x = 70;
    for (QPushButton* b : { ApplyButton, OKButton, CancelButton, HelpButton }) {
        b->setGeometry(x, 280, 90, 30);
        // An auto-default button would take over Enter whenever it had the focus; without that, OK
        // stays the default button.
        b->setAutoDefault(false);
        x += 110;
    }
    OKButton->setDefault(true);

    // The callback moves the dialog against the right screen edge. On a screen area 1920 wide
    // starting at 0, the 560-pixel dialog gets x = 1360.
    FLabelPopups
        = new qel::LabelPopups(this, XLabelGroupBox, XLabelEdit, SymbolsButton, PreviewButton, [this] {
              const QRect s = qel::ScreenRectOf(this);
              qel::MoveWithinScreen(this, QPoint(s.x() + s.width() - width(), s.y() + DialogTopPos));
          });
    Symbols = FLabelPopups->Symbols;
    Preview = FLabelPopups->Preview;
    FLabelPopups->Wire({ SymbolsButton, PreviewButton, ApplyButton, OKButton, CancelButton, HelpButton },
        { SymbolsButton, PreviewButton, ApplyButton, OKButton, CancelButton, HelpButton });

    qel::SetHelpContext(ApplyButton, 2226);
    qel::SetHelpContext(OKButton, 3000);
    qel::SetHelpContext(CancelButton, 3002);
    qel::SetHelpContext(HelpButton, 3004);
    qel::SetHelpContext(RefMarksCheckBox, 2320);
    qel::SetHelpContext(RefMark1Edit, 2322);
    qel::SetHelpContext(RefMark2Edit, 2322);
    qel::SetHelpContext(RefSizeSpinEdit, 2324);
    qel::SetHelpContext(ReplSpinEdit, 2326);
    qel::SetHelpContext(CurrEdit, 2328);
    qel::SetHelpContext(CompEdit, 2330);
    qel::SetHelpContext(XLabelEdit, 2332);
    qel::SetHelpContext(SymbolsButton, 1834);
    qel::SetHelpContext(PreviewButton, 1836);
    qel::InstallContextHelp(this, 2310);
    qel::InstallHistDialogRules(this);

    // clicked, unlike toggled, is not emitted by setChecked, so GroupDialog can tick the box
    // without moving the focus, but must enable the mark controls itself.
    connect(RefMarksCheckBox, &QCheckBox::clicked, this, [this] { RefMarksCheckBoxClick(); });
    // textChanged also fires for setText, which is why filling and normalising rely on Tag to keep
    // the handlers quiet.
    for (QLineEdit* e : { RefMark1Edit, RefMark2Edit })
        connect(e, &QLineEdit::textChanged, this, [this] { ControlChanged(false); });
    for (QSpinBox* s : { RefSizeSpinEdit, ReplSpinEdit }) {
        connect(s, &QSpinBox::valueChanged, this, [this] { ControlChanged(false); });
        s->installEventFilter(this);
    }
    for (QLineEdit* e : { CurrEdit, CompEdit, XLabelEdit })
        connect(e, &QLineEdit::textChanged, this, [this] { ControlChanged(true); });
    // editingFinished comes with Enter as well as with loss of focus, so ExitControl may run
    // several times on the same text and must leave a normalised one unchanged.
    for (QWidget* w : { static_cast<QWidget*>(RefMark1Edit), static_cast<QWidget*>(RefMark2Edit),
             static_cast<QWidget*>(CurrEdit), static_cast<QWidget*>(CompEdit),
             static_cast<QWidget*>(XLabelEdit) })
        connect(static_cast<QLineEdit*>(w), &QLineEdit::editingFinished, this, [this, w] { ExitControl(w); });
    for (QLineEdit* e : { RefMark1Edit, RefMark2Edit })
        e->installEventFilter(this);
    connect(SymbolsButton, &QPushButton::clicked, this, [this] { SymbolsButtonClick(); });
    connect(PreviewButton, &QPushButton::clicked, this, [this] { PreviewButtonClick(); });
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
    qel::ConnectClosingButtons(this, OKButton, CancelButton, HelpButton, 2310, [this] { ClosePopups(); });
}

TQELHistGroup::~TQELHistGroup()
{
    // The test keeps a dialog that is no longer the current one from clearing the pointer to its
    // successor.
    if (QELHistGroup == this)
        QELHistGroup = nullptr;
}

// Sees the keys of the two spin boxes and the two mark edits. Returning true swallows the key; the
// rest goes on to QDialog.
bool TQELHistGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        if (qel::EditClosingKey(event, CancelButton))
            return true;
        auto* k = static_cast<QKeyEvent*>(event);
        // Only the spin boxes refuse sign and point keys with a beep; in a mark edit the validator
        // decides.
        const bool spin = watched == RefSizeSpinEdit || watched == ReplSpinEdit;
        if (spin
            && (k->text() == QLatin1String("+") || k->text() == QLatin1String("-")
                || k->text() == QLatin1String("."))) {
            qel::Beep();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Takes the texts as typed, without trimming or parsing, so callers that commit run ExitControl on
// the focused edit first.
qel::HistGroupValues TQELHistGroup::DialogValues() const
{
    qel::HistGroupValues v;
    v.ShowRefMarks = RefMarksCheckBox->isChecked();
    v.Ref1 = RefMark1Edit->text();
    v.Ref2 = RefMark2Edit->text();
    v.RefMarkSize = RefSizeSpinEdit->value();
    v.AdjustRep = ReplSpinEdit->value();
    v.CurrText = CurrEdit->text();
    v.CompText = CompEdit->text();
    v.XLabel = XLabelEdit->text();
    return v;
}

// Reads the live settings in the same form as DialogValues. It needs no dialog, so GroupDialog can
// take its snapshot before one exists.
qel::HistGroupValues TQELHistGroup::StoredValues()
{
    const qel::THistPlotUnit& U = qel::HistUnit();
    qel::HistGroupValues v;
    v.ShowRefMarks = U.ShowRefMarks;
    v.Ref1 = MarkText(U.GroupRef1);
    v.Ref2 = MarkText(U.GroupRef2);
    v.RefMarkSize = U.GroupRefMarkSize;
    v.AdjustRep = U.GroupAdjustRep;
    v.CurrText = CurrTableText;
    v.CompText = U.CompTableText;
    v.XLabel = U.GroupXLabel;
    return v;
}

// Gathers what the comparison needs besides the values: the axis range, which controls apply, and
// whether the comparison table is on show.
qel::HistGroupView TQELHistGroup::View() const
{
    const qel::THistPlotUnit& U = qel::HistUnit();
    qel::HistGroupView v;
    v.DesignCode = qel::HistDesignCodeRef();
    v.XLeft = U.G.XLeftValue;
    v.XRight = U.G.XRightValue;
    // Enabled within the dialog: the window disables its dialogs with itself once they close.
    v.ReplicationEnabled = ReplSpinEdit->isEnabledTo(this);
    v.TableEnabled = TableGroupBox->isEnabledTo(this);
    const int t = qel::HistPlotType(v.DesignCode);
    const qel::HistTypeOptionArrays& o = qel::HistOptionsRef();
    // Keeps the index within 0..16 for the option arrays, while the tests below use the unclamped
    // type. Type 3 or 7 needs only HistShowTable, but type 11 also needs HistTableDesc[11].
    const std::size_t k = std::size_t(std::clamp(t, 0, 16));
    v.TableShown = o.HistShowTable[k] && (t == 3 || t == 7 || ((t == 11 || t == 15) && o.HistTableDesc[k]));
    return v;
}

// A failed redraw counts as a change even when the values agree, because the settings are already
// stored but not drawn; this lets Apply or OK try again.
bool TQELHistGroup::GraphChanged() const
{
    return RedrawFailed || qel::HistGroupChanged(DialogValues(), StoredValues(), View());
}

// Copies the controls to the shared settings. Groups disabled for the current design are skipped,
// so their stored values survive the placeholders on show.
void TQELHistGroup::UpdateSettings()
{
    qel::THistPlotUnit& U = qel::HistUnit();
    U.ShowRefMarks = RefMarksCheckBox->isChecked();
    double v = 0;
    // Text that does not parse, an empty edit included, is stored as 0.
    U.GroupRef1 = qel::TryStrToFloat(RefMark1Edit->text().trimmed(), v) ? v : 0;
    U.GroupRef2 = qel::TryStrToFloat(RefMark2Edit->text().trimmed(), v) ? v : 0;
    U.GroupRefMarkSize = RefSizeSpinEdit->value();
    // Enabled within the dialog: the window disables its dialogs with itself once they close.
    if (ReplSpinEdit->isEnabledTo(this) && ReplSpinEdit->value() != U.GroupAdjustRep) {
        // A new replication count discards the label positions and pointers. GroupDialog saves
        // both beforehand so that Cancel can bring them back.
        FWindow->ResetLabelPos();
        U.NumPointers = 0;
        U.GroupAdjustRep = ReplSpinEdit->value();
    }
    // Holds the stored count at 1 or more even when the spin box is disabled and the branch above
    // was skipped.
    U.GroupAdjustRep = std::max(1, U.GroupAdjustRep);
    if (TableGroupBox->isEnabledTo(this)) {
        CurrTableText = CurrEdit->text().trimmed();
        U.CompTableText = CompEdit->text().trimmed();
    }
    U.GroupXLabel = XLabelEdit->text();
}

// Enables Apply exactly when there is something to draw. TextEdit is true for the table texts and
// the axis label, false for marks and spin boxes.
void TQELHistGroup::ControlChanged(bool TextEdit)
{
    if (Tag != 1)
        return;
    // While Apply itself has the focus, a text change leaves its enabled state alone.
    if (TextEdit && ApplyButton->hasFocus())
        return;
    ApplyButton->setEnabled(GraphChanged());
}

// Normalises an edit when it is left. Controls other than the five edits fall through untouched,
// so callers may pass whatever widget has the focus.
void TQELHistGroup::ExitControl(QWidget* Control)
{
    if (Control == RefMark1Edit || Control == RefMark2Edit) {
        auto* e = static_cast<QLineEdit*>(Control);
        // The value is limited to 0..9999999 and written back only if its text differs, which
        // spares an unchanged edit a needless setText.
        const double v = qel::HistClampedEditValue(e->text(), 0, 9999999);
        if (e->text().trimmed() != MarkText(v) || e->text().trimmed().isEmpty())
            SetQuietly(this, e, MarkText(v));
    } else if (Control == CurrEdit || Control == CompEdit) {
        auto* e = static_cast<QLineEdit*>(Control);
        const QString t = e->text().trimmed();
        SetQuietly(this, e, t.isEmpty() ? (Control == CurrEdit ? CurrDefault : CompDefault) : t);
    } else if (Control == XLabelEdit) {
        // The markup is validated first, so a label that comes back empty also falls back to the
        // data type of the grid, if there is one.
        QString t = ValidateLabelMarkup(XLabelEdit->text());
        const qel::THistPlotUnit& U = qel::HistUnit();
        if (t.isEmpty() && U.Grid)
            t = U.Grid->DataType;
        if (t != XLabelEdit->text())
            SetQuietly(this, XLabelEdit, t);
    }
}

// Runs for user clicks only. Ticking the box moves the focus to the first mark, ready for typing.
void TQELHistGroup::RefMarksCheckBoxClick()
{
    const bool on = RefMarksCheckBox->isChecked();
    for (QWidget* w : { static_cast<QWidget*>(RefMark1Label), static_cast<QWidget*>(RefMark1Edit),
             static_cast<QWidget*>(RefMark2Label), static_cast<QWidget*>(RefMark2Edit),
             static_cast<QWidget*>(RefSizeSpinEdit) })
        w->setEnabled(on);
    if (on)
        RefMark1Edit->setFocus();
    ControlChanged(false);
}

// Stores and draws the choices while the dialog stays open.
void TQELHistGroup::ApplyButtonClick()
{
    ClosePopups();
    // Apply is normally disabled at the end, and a disabled button cannot keep the focus, so OK
    // takes it beforehand.
    if (ApplyButton->hasFocus())
        OKButton->setFocus();
    // A shortcut can trigger Apply while an edit still has the focus and has not been normalised,
    // so that is done here with the handlers quiet.
    Tag = 0;
    if (QWidget* f = focusWidget())
        ExitControl(f);
    Tag = 1;
    if (GraphChanged())
        RedrawFailed = !qel::RedrawHistFrom(
            this, [this] { UpdateSettings(); }, FWindow);
    // If GraphChanged was false, RedrawFailed was false too, so Apply ends up disabled unless the
    // redraw has just failed.
    ApplyButton->setEnabled(RedrawFailed);
}

void TQELHistGroup::ClosePopups()
{
    FLabelPopups->Close();
}

void TQELHistGroup::SymbolsButtonClick()
{
    FLabelPopups->ToggleSymbols(false);
}

void TQELHistGroup::PreviewButtonClick()
{
    FLabelPopups->TogglePreview(false);
}

void TQELHistGroup::done(int r)
{
    // Only acceptance normalises the focused edit, and it must happen before the dialog ends,
    // because GroupDialog reads the controls right after. On Cancel the texts are dropped anyway.
    if (r == QDialog::Accepted) {
        Tag = 0;
        if (QWidget* f = focusWidget())
            ExitControl(f);
        Tag = 1;
    }
    FLabelPopups->Hide();
    QDialog::done(r);
}

// --- the window's opener ---

void TQELHistPlot::GroupButtonClick()
{
    qel::GuardRedraw(this, [this] {
        ResetPointerStatus();
        // The button opens the dialog at its first control, whatever an earlier opener had chosen.
        GroupFocus = 0;
        GroupDialog();
    });
}

// Runs one complete session of the dialog, from snapshot to commit or rollback.
void TQELHistPlot::GroupDialog()
{
    // Must come before the window is disabled, since a disabled widget does not accept the focus.
    GroupButton->setFocus();
    setEnabled(false);
    qel::THistPlotUnit& U = qel::HistUnit();
    const qel::HistGroupValues snapshot = TQELHistGroup::StoredValues();
    // The snapshot holds the marks as text; the numbers are kept as well, so that Cancel restores
    // them exactly and not through a formatted string.
    const double ref1 = U.GroupRef1, ref2 = U.GroupRef2;
    const qel::HistLabelState labels = U.L;
    const int pointers = U.NumPointers;
    TQELHistGroup* d = nullptr;
    // Cleans up on every way out, exceptions included. It refers to the variable d rather than its
    // value, so it is already in force before the dialog is created, when deleting null does
    // nothing.
    struct Ending {
        TQELHistPlot* w;
        TQELHistGroup*& d;
        ~Ending()
        {
            delete d;
            QELHistGroup = nullptr;
            w->setEnabled(true);
        }
    } ending { this, d };
    d = new TQELHistGroup(this);
    QELHistGroup = d;
    // Keeps the change handlers from comparing half-filled controls with the settings.
    d->Tag = 0;
    d->RefMarksCheckBox->setChecked(U.ShowRefMarks);
    d->RefMark1Edit->setText(FloatToStr(U.GroupRef1));
    d->RefMark2Edit->setText(FloatToStr(U.GroupRef2));
    d->RefSizeSpinEdit->setValue(std::clamp(U.GroupRefMarkSize, 16, 40));
    for (QWidget* w : { static_cast<QWidget*>(d->RefMark1Label), static_cast<QWidget*>(d->RefMark1Edit),
             static_cast<QWidget*>(d->RefMark2Label), static_cast<QWidget*>(d->RefMark2Edit),
             static_cast<QWidget*>(d->RefSizeSpinEdit) })
        w->setEnabled(U.ShowRefMarks);
    const int code = qel::HistDesignCodeRef();
    const bool repl = qel::HistReplicationAdjustable(code);
    d->ReplLabel->setEnabled(repl);
    if (repl) {
        d->ReplSpinEdit->setValue(std::clamp(U.GroupAdjustRep, 1, 3));
    } else {
        // The range starts at 1, so without the lower minimum setValue(0) would show 1. The 0 is
        // for display only: UpdateSettings ignores the disabled box.
        d->ReplSpinEdit->setMinimum(0);
        d->ReplSpinEdit->setValue(0);
        d->ReplSpinEdit->setEnabled(false);
    }
    const bool table = qel::HistTableTextsApply(code);
    // When the texts do not apply, both edits stay empty, and UpdateSettings leaves the stored
    // texts alone because the group is disabled.
    d->TableGroupBox->setEnabled(table);
    if (table) {
        d->CurrEdit->setText(CurrTableText);
        d->CompEdit->setText(U.CompTableText);
    }
    d->XLabelEdit->setText(U.GroupXLabel);
    QWidget* focus[4] = { d->RefMarksCheckBox, d->ReplSpinEdit, d->CurrEdit, d->XLabelEdit };
    if (GroupFocus >= 0 && GroupFocus <= 3)
        focus[GroupFocus]->setFocus();
    // Declared after ending, so it is destroyed first, while the Tag and edits it was given still
    // exist.
    const qel::HistDecimalScope decimals(
        this, qel::HistDecimalStep::Group, { &d->Tag, 0, { d->RefMark1Edit, d->RefMark2Edit }, {}, {} });
    // From here on user changes count. The filling ran with the handlers quiet, so Apply is set by
    // hand to its initial state.
    d->Tag = 1;
    d->ApplyButton->setEnabled(false);
    d->adjustSize();
    PlaceStackedDialog(d, 2 * d->ApplyButton->height());
    const int r = qel::ExecHistDialog(*this, d);
    if (r == QDialog::Accepted) {
        // GraphChanged is evaluated before the callback can run; after UpdateSettings the controls
        // and the settings would no longer show the difference.
        qel::AcceptHistDialog(*this, d->GraphChanged(), [d] { d->UpdateSettings(); });
        return;
    }
    // Cancel: the settings applied by Apply are compared with the snapshot as the dialog's would be.
    const bool differs = qel::HistGroupChanged(snapshot, TQELHistGroup::StoredValues(), d->View());
    // The comparison above had to come first: once the snapshot is back, nothing would tell that
    // Apply had changed the drawing.
    U.ShowRefMarks = snapshot.ShowRefMarks;
    U.GroupRef1 = ref1;
    U.GroupRef2 = ref2;
    U.GroupRefMarkSize = snapshot.RefMarkSize;
    U.GroupAdjustRep = snapshot.AdjustRep;
    CurrTableText = snapshot.CurrText;
    U.CompTableText = snapshot.CompText;
    U.GroupXLabel = snapshot.XLabel;
    // Restores the label positions and pointers that an applied replication change cleared.
    U.L = labels;
    U.NumPointers = pointers;
    // Comes last, so that a redraw works from the restored settings; without an applied difference
    // none is asked for.
    qel::RedrawHistIf(*this, differs);
}
