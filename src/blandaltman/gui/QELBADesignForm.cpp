/*
 * Runs the modal options dialog that edits how a Bland-Altman graph is drawn. RunBADesignDialog
 * snapshots the window's settings, fills the controls through Load, places the dialog, gives it
 * focus and then waits in exec. While it is open, control changes merely update the Apply button,
 * whereas Apply and a graph type click store the settings and redraw at once. FTag separates the
 * two phases: 0 while Load fills the controls, 1 once FocusStart has run. After the dialog closes,
 * OK stores what is still pending and Cancel puts the snapshot back, each redrawing just when the
 * comparison with the current settings calls for it.
 */
#include "blandaltman/gui/QELBADesignForm.h"

#include "blandaltman/BAState.h"

#include "blandaltman/gui/QELBlandAltmanForm.h"
#include "graphdialogs/gui/StyleListBoxes.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/gui/FontsGui.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/ScreenPlacement.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QPointer>

#include <memory>

// Set by the constructor to the newest dialog. The destructor clears it only while it still points
// at the dialog being destroyed.
QPointer<TQELBADesign> QELBADesign;

namespace {

// Busy cursor and a disabled dialog around a redraw, restored also when it fails.
struct BusyDialog {
    // May be null, in which case just the cursor changes. RunBADesignDialog uses it that way once
    // its dialog has closed.
    QWidget* dialog;
    explicit BusyDialog(QWidget* d)
        : dialog(d)
    {
        if (dialog)
            dialog->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyDialog()
    {
        // Qt keeps override cursors on a stack, so each set needs exactly one restore, and nested
        // busy sections unwind correctly.
        QApplication::restoreOverrideCursor();
        if (dialog)
            dialog->setEnabled(true);
    }
};

// The blow-up view is refitted around a redraw that switched the confidence intervals.
void RefitRedraw(TQELBlandAltman& w, bool refit, const std::function<void()>& store)
{
    qel::BAViewSettings& S = w.Geometry().S;
    // Resets the flag on every way out, including an exception from the store or the drawing. It
    // also outlives processEvents below, so paint events handled there still see the flag.
    struct Clear {
        qel::BAViewSettings& S;
        ~Clear() { S.BARefitBlowup = false; }
    } clear { S };
    S.BARefitBlowup = refit;
    // Settings are stored after the flag is set and before the drawing, which therefore sees both.
    // Callers work out refit beforehand, while the old interval setting is still there to compare
    // with.
    store();
    w.DisplayBA();
    QApplication::processEvents();
}

} // namespace

TQELBADesign::TQELBADesign(TQELBlandAltman* owner)
    : TQELScrollingOptionDialog(owner, "QELBADesign", QStringLiteral(" Design Options"))
    , FOwner(owner)
{
    // Has to come first, because the helpers below are given pointers to the controls created
    // here.
    BuildControls();
    WatchControls();
    new qel::DialogScroller(this, GraphScrollBox, { .OnlyWhenScrolling = true });
    new qel::NumberEditKeys(CancelButton, { DataSizeSpinEdit, StyleComboBox }, { DataSizeSpinEdit });
    QELBADesign = this;
}

void TQELBADesign::changeEvent(QEvent* event)
{
    TQELBlandAltman::CheckSettingsOnActivation(this, event);
    TQELScrollingOptionDialog::changeEvent(event);
}

TQELBADesign::~TQELBADesign()
{
    // QWidget's destructor deletes the child controls after this class's own members are gone. A
    // signal sent by a dying child, such as editingFinished on losing focus, would otherwise run a
    // lambda on a half-destroyed dialog.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
    if (QELBADesign == this)
        QELBADesign = nullptr;
}

void TQELBADesign::BuildControls()
{
    QVBoxLayout* column = nullptr;
    GraphScrollBox = MakeScrollBox("GraphScrollBox", column);
    // The cast is unchecked, so the dialog's layout must already be a QVBoxLayout here. Whatever
    // goes into outer stays outside the scrolling column.
    auto* outer = static_cast<QVBoxLayout*>(layout());

    // Most controls are created without a parent. Adding them to a layout that belongs to a widget
    // gives them one, and with it their owner.
    TitleCheckBox = new QCheckBox(QStringLiteral("&Plot Title"));
    LabelsCheckBox = new QCheckBox(QStringLiteral("Plot S&ummary Labels"));
    ValuesCheckBox = new QCheckBox(QStringLiteral("Plot Summary &Values"));
    for (QCheckBox* c : { TitleCheckBox, LabelsCheckBox, ValuesCheckBox })
        column->addWidget(c);

    AxisGroupBox = new QGroupBox(QStringLiteral(" X-Axis Scale "));
    auto* ag = new QHBoxLayout(AxisGroupBox);
    LogCheckBox = new QCheckBox(QStringLiteral("&Logarithmic"));
    OriginCheckBox = new QCheckBox(QStringLiteral("Zero Origi&n"));
    ag->addWidget(LogCheckBox);
    ag->addWidget(OriginCheckBox);
    column->addWidget(AxisGroupBox);

    DataGroupBox = new QGroupBox(QStringLiteral(" Data "));
    auto* dg = new QHBoxLayout(DataGroupBox);
    // The symbol colour is passed as a function, so it is read from WorkingTemplate when called
    // and not fixed at construction. A monochrome template uses GraphColor, otherwise BADataColor
    // applies.
    DataStyleComboBox = qel::MakeSymbolListBox(DataGroupBox, [] {
        const TGraphTemplate& t = WorkingTemplate;
        return qel::ToQColor(t.Mono ? t.GraphColor : t.BADataColor);
    });
    DataStyleComboBox->setObjectName(QStringLiteral("DataStyleComboBox"));
    DataStyleComboBox->setFixedWidth(70);
    DataStyleLabel = new QLabel(QStringLiteral("&Style:"));
    DataStyleLabel->setBuddy(DataStyleComboBox);
    DataSizeSpinEdit = new TQELSpinEdit;
    DataSizeSpinEdit->setObjectName(QStringLiteral("DataSizeSpinEdit"));
    DataSizeSpinEdit->SetMinValue(1);
    DataSizeSpinEdit->SetMaxValue(12);
    DataSizeSpinEdit->SetMaxLength(2);
    // Read-only blocks typing into the field, while changes made through code still arrive as
    // textChanged and so reach Changed.
    DataSizeSpinEdit->setReadOnly(true);
    DataSizeSpinEdit->setFixedWidth(56);
    DataSizeLabel = new QLabel(QStringLiteral("Si&ze:"));
    DataSizeLabel->setBuddy(DataSizeSpinEdit);
    dg->addWidget(DataStyleLabel);
    dg->addWidget(DataStyleComboBox);
    dg->addSpacing(12);
    dg->addWidget(DataSizeLabel);
    dg->addWidget(DataSizeSpinEdit);
    dg->addStretch(1);
    column->addWidget(DataGroupBox);

    auto* ci = new QHBoxLayout;
    CICheckBox = new QCheckBox(QStringLiteral("&95% Conf. Intervals"));
    StyleComboBox = qel::MakeHatchListBox(nullptr);
    StyleComboBox->setObjectName(QStringLiteral("StyleComboBox"));
    StyleComboBox->setFixedWidth(70);
    StyleLabel = new QLabel(QStringLiteral("S&tyle:"));
    StyleLabel->setBuddy(StyleComboBox);
    ci->addWidget(CICheckBox);
    ci->addStretch(1);
    ci->addWidget(StyleLabel);
    ci->addWidget(StyleComboBox);
    column->addLayout(ci);

    auto* ticks = new QHBoxLayout;
    TickLabel = new QLabel(QStringLiteral("Minor Tick Marks:"));
    XTickCheckBox = new QCheckBox(QStringLiteral("&X-Axis"));
    YTickCheckBox = new QCheckBox(QStringLiteral("&Y-Axis"));
    ticks->addWidget(TickLabel);
    ticks->addWidget(XTickCheckBox);
    ticks->addWidget(YTickCheckBox);
    ticks->addStretch(1);
    column->addLayout(ticks);
    column->addStretch(1);

    // The graph type group goes into outer, not column, so it stays in view however far the
    // options above are scrolled.
    GraphTypeGroupBox = new QGroupBox(QStringLiteral(" Graph Type "));
    auto* tg = new QVBoxLayout(GraphTypeGroupBox);
    RawRadioButton = new QRadioButton(QStringLiteral(" &Raw Differences"));
    MeanRadioButton = new QRadioButton(QStringLiteral(" &Differences normalised by Mean (%)"));
    SDRadioButton = new QRadioButton(QStringLiteral(" Differences nor&malised by predicted SD"));
    for (QRadioButton* r : { RawRadioButton, MeanRadioButton, SDRadioButton })
        tg->addWidget(r);
    outer->addWidget(GraphTypeGroupBox);
    AddApplyOKCancelHelp(outer, ApplyButton, OKButton, CancelButton, HelpButton);

    const std::pair<QWidget*, int> contexts[] = { { TitleCheckBox, 4910 }, { LabelsCheckBox, 4912 },
        { ValuesCheckBox, 4914 }, { LogCheckBox, 4916 }, { OriginCheckBox, 4920 },
        { DataStyleComboBox, 4922 }, { DataSizeSpinEdit, 4924 }, { CICheckBox, 4926 },
        { StyleComboBox, 4928 }, { XTickCheckBox, 4930 }, { YTickCheckBox, 4932 }, { RawRadioButton, 4810 },
        { MeanRadioButton, 4812 }, { SDRadioButton, 4816 }, { ApplyButton, 4934 }, { OKButton, 3000 },
        { CancelButton, 3002 }, { HelpButton, 3004 } };
    for (const auto& [w, n] : contexts)
        qel::SetHelpContext(w, n);
    qel::InstallContextHelp(this, 4900);

    // toggled also fires when Load calls setChecked. Changed ignores those calls because FTag is 0
    // at that time.
    for (QCheckBox* c : { TitleCheckBox, ValuesCheckBox, OriginCheckBox, XTickCheckBox, YTickCheckBox })
        connect(c, &QCheckBox::toggled, this, [this] { Changed(); });
    connect(LabelsCheckBox, &QCheckBox::toggled, this, [this] {
        // Summary values need the labels to be shown and a graph type below 3, so the predicted SD
        // graph never offers them.
        ValuesCheckBox->setEnabled(LabelsCheckBox->isChecked() && FOwner->GraphType() < 3);
        Changed();
    });
    connect(LogCheckBox, &QCheckBox::toggled, this, [this] {
        // A logarithmic axis cannot start at zero, so the origin option needs a linear one. The
        // blow-up view is not tested here because Load leaves the Logarithmic box disabled in that
        // view.
        OriginCheckBox->setEnabled(
            !LogCheckBox->isChecked() && qel::BAZeroOriginOffered(FOwner->MeanRatio()));
        Changed();
    });
    connect(CICheckBox, &QCheckBox::toggled, this, [this] {
        const bool on = CICheckBox->isChecked();
        StyleLabel->setEnabled(on);
        StyleComboBox->setEnabled(on);
        StyleComboBox->update();
        // Focus moves to the style list just for a change made by the user. Without the FTag test,
        // Load would pull focus there whenever the intervals are on.
        if (on && FTag == 1)
            StyleComboBox->setFocus();
        Changed();
    });
    connect(DataStyleComboBox, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    connect(StyleComboBox, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    connect(DataSizeSpinEdit, &QLineEdit::textChanged, this, [this] { Changed(); });
    connect(DataSizeSpinEdit, &QLineEdit::editingFinished, this,
        [this] { DataSizeSpinEdit->SetValue(DataSizeSpinEdit->ClampValue(DataSizeSpinEdit->GetValue())); });
    // clicked is used instead of toggled because a graph type click redraws at once, and
    // setChecked in Load does not emit clicked.
    connect(RawRadioButton, &QRadioButton::clicked, this, [this] { GraphTypeClick(1); });
    connect(MeanRadioButton, &QRadioButton::clicked, this, [this] { GraphTypeClick(2); });
    connect(SDRadioButton, &QRadioButton::clicked, this, [this] { GraphTypeClick(3); });
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
    // OK and Cancel just end exec. Storing or restoring the settings happens afterwards in
    // RunBADesignDialog, which reads the controls of the closed dialog.
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] {
        qel::ShowHelpTopic(4900, this);
        qel::InstallContextHelp(this, 4900);
    });
}

// Copies the window's settings into the controls and works out which are available. Each enabled
// state is set after the matching setChecked, because the toggled handlers also change enabled
// states and would otherwise have the last word.
void TQELBADesign::Load()
{
    // Keeps Changed and GraphTypeClick inactive until FocusStart sets it to 1.
    FTag = 0;
    TQELBlandAltman& w = *FOwner;
    const qel::BAViewSettings& S = w.Geometry().S;
    const qel::BADesignSettings d = w.DesignSettings();
    const qel::BADesignControls c = qel::BADesignControlsOf(d, S.BABlowup);
    TitleCheckBox->setChecked(c.Title);
    LabelsCheckBox->setChecked(c.Labels);
    LabelsCheckBox->setEnabled(!S.BABackTransform);
    ValuesCheckBox->setChecked(c.Values);
    ValuesCheckBox->setEnabled(LabelsCheckBox->isEnabled() && d.ShowLabels && S.BAGraphType < 3);
    LogCheckBox->setChecked(c.Log);
    OriginCheckBox->setChecked(c.Origin);
    // Shifted means always have a linear axis.
    const bool shifted = BAShift > 0;
    // With a linear axis the user may switch to logarithmic unless the view is a blow-up, the
    // regression is shown or the means are shifted. With a logarithmic axis, a shown regression
    // does not block the way back to linear.
    if (d.LinearX) {
        OriginCheckBox->setEnabled(qel::BAZeroOriginOffered(w.MeanRatio()) && !S.BABlowup);
        LogCheckBox->setEnabled(!S.BABlowup && !w.ShowRegression && !shifted);
    } else {
        OriginCheckBox->setEnabled(false);
        LogCheckBox->setEnabled(!S.BABlowup && !shifted);
    }
    // An index outside the range is pulled to the nearest end, so -1 selects row 0 and 20 selects
    // row 13.
    DataStyleComboBox->setCurrentIndex(std::clamp(c.StyleIndex, 0, 13));
    // A blow-up that contains no points has no symbols to style, so the style and size controls
    // are disabled.
    const bool symbols = !(S.BABlowup && w.BlowupCount() == 0);
    for (QWidget* x : std::initializer_list<QWidget*> {
             DataStyleComboBox, DataStyleLabel, DataSizeSpinEdit, DataSizeLabel })
        x->setEnabled(symbols);
    DataSizeSpinEdit->SetValue(c.Size);
    CICheckBox->setChecked(c.CI);
    StyleComboBox->setCurrentIndex(std::clamp(c.CIStyleIndex, 0, 1));
    StyleLabel->setEnabled(c.CI);
    StyleComboBox->setEnabled(c.CI);
    XTickCheckBox->setChecked(c.XTicks);
    YTickCheckBox->setChecked(c.YTicks);
    const QRadioButton* own[] = { w.RawRadioButton, w.MeanRadioButton, w.SDRadioButton };
    QRadioButton* mine[] = { RawRadioButton, MeanRadioButton, SDRadioButton };
    for (int i = 0; i < 3; ++i) {
        // isEnabledTo leaves the window's own disabled state out of the answer. RunBADesignDialog
        // enables the window after Load, so plain isEnabled could report every type as
        // unavailable.
        mine[i]->setEnabled(own[i]->isEnabledTo(&w));
        mine[i]->setChecked(own[i]->isChecked());
    }
    ApplyButton->setEnabled(false);
}

void TQELBADesign::PlaceDialog()
{
    // The size must be settled before frameGeometry is read, since both centring sums use it.
    adjustSize();
    const QRect s = qel::AvailableRectOf(this);
    const QRect win = FOwner->frameGeometry();
    const int panel = FOwner->OptionsPanel() ? FOwner->OptionsPanel()->width() : 0;
    const QRect f = frameGeometry();
    // Centres the dialog over the options panel at the window's right edge. With the window at
    // 100, 1200 wide, a panel of 300 and a dialog of 340, left is 1000 - 20 = 980.
    const int left = win.left() + win.width() - panel + (panel - f.width()) / 2;
    qel::MoveWithinScreen(this, QPoint(left, s.top() + (s.height() - f.height()) / 2));
}

void TQELBADesign::FocusStart(int code)
{
    QWidget* const targets[] = { TitleCheckBox, TitleCheckBox, LabelsCheckBox, ValuesCheckBox, LogCheckBox,
        DataStyleComboBox, DataSizeSpinEdit, CICheckBox, XTickCheckBox };
    // Codes 0 and 1 both lead to the title box, and anything above 8 is treated as 8, the X-axis
    // tick box. A disabled target gets no focus but is still scrolled into view.
    QWidget* t = targets[std::clamp(code, 0, 8)];
    if (t->isEnabled())
        t->setFocus();
    GraphScrollBox->ensureWidgetVisible(t);
    // Loading is over, and control changes from here on count as the user's.
    FTag = 1;
    ApplyButton->setEnabled(false);
}

// Reads the controls into a plain record for comparing and storing. It is also called while
// BusyDialog has the dialog disabled, so an enabled state read here must not depend on the
// dialog's own.
qel::BADesignControls TQELBADesign::Controls() const
{
    qel::BADesignControls c;
    c.Title = TitleCheckBox->isChecked();
    c.Labels = LabelsCheckBox->isChecked();
    c.Values = ValuesCheckBox->isChecked();
    c.Log = LogCheckBox->isChecked();
    c.Origin = OriginCheckBox->isChecked();
    // Enabled within the dialog: the window disables its dialogs with itself once they close.
    c.OriginEnabled = OriginCheckBox->isEnabledTo(this);
    c.StyleIndex = DataStyleComboBox->currentIndex();
    c.Size = DataSizeSpinEdit->GetValue();
    c.CI = CICheckBox->isChecked();
    c.CIStyleIndex = StyleComboBox->currentIndex();
    c.XTicks = XTickCheckBox->isChecked();
    c.YTicks = YTickCheckBox->isChecked();
    return c;
}

bool TQELBADesign::GraphChanged()
{
    // A failed redraw may already have stored the new settings, so the comparison alone would find
    // no difference. RedrawFailed keeps the change pending so that Apply or OK draws again.
    return RedrawFailed
        || qel::BADesignChanged(Controls(), FOwner->DesignSettings(), FOwner->Geometry().S.BABlowup);
}

void TQELBADesign::UpdateSettings()
{
    // Starts from the window's current settings and stores the controls over them, so the record
    // is not built from the controls alone.
    qel::BADesignSettings d = FOwner->DesignSettings();
    qel::StoreBADesign(Controls(), FOwner->Geometry().S.BABlowup, d);
    FOwner->SetDesignSettings(d);
}

void TQELBADesign::Changed()
{
    if (FTag == 1)
        ApplyButton->setEnabled(GraphChanged());
}

void TQELBADesign::ApplyButtonClick()
{
    if (GraphChanged()) {
        // Read before the redraw, because BusyDialog disables the dialog and a disabled button
        // loses the focus.
        const bool focus = ApplyButton->hasFocus();
        RedrawFailed = !qel::GuardRedraw(this, [this] {
            const BusyDialog busy(this);
            const bool refit
                = FOwner->Geometry().S.BABlowup && CICheckBox->isChecked() != FOwner->Geometry().S.BAShowCI;
            RefitRedraw(*FOwner, refit, [this] { UpdateSettings(); });
        });
        if (focus)
            OKButton->setFocus();
    }
    // Disabled after a successful redraw, left enabled after a failure so the user can try again.
    ApplyButton->setEnabled(RedrawFailed);
}

// Switches the graph type at once, without waiting for Apply. UpdateSettings goes along as a
// callback, so other pending changes are stored with the switch.
void TQELBADesign::GraphTypeClick(int type)
{
    if (FTag != 1)
        return;
    QRadioButton* own = type == 1 ? FOwner->RawRadioButton
        : type == 2               ? FOwner->MeanRadioButton
                                  : FOwner->SDRadioButton;
    if (!qel::GuardRedraw(this, [&] {
            const BusyDialog busy(this);
            // clicked also fires on a button that is already selected. If the window already shows
            // this type, nothing is redrawn.
            if (!own->isChecked()) {
                ValuesCheckBox->setEnabled(
                    type < 3 && LabelsCheckBox->isEnabled() && LabelsCheckBox->isChecked());
                FOwner->DialogGraphType(type, [this] { UpdateSettings(); });
                RedrawFailed = false;
            }
        }))
        RedrawFailed = true;
    (type == 1 ? RawRadioButton : type == 2 ? MeanRadioButton : SDRadioButton)->setFocus();
    ApplyButton->setEnabled(GraphChanged());
}

namespace qel {

void RunBADesignDialog(TQELBlandAltman& w)
{
    // Taken before the dialog exists, so it predates anything Apply or a graph type click stores,
    // and Cancel can return to it.
    const BADesignSettings snapshot = w.DesignSettings();
    const BADialogFrame frame(w);
    // Keeps the dialog alive until the function returns, since its controls are still read after
    // exec.
    const std::unique_ptr<TQELBADesign> owned(new TQELBADesign(&w));
    TQELBADesign* dialog = owned.get();
    dialog->Load();
    dialog->PlaceDialog();
    dialog->FocusStart(w.BADesignFocus);
    QApplication::processEvents();
    // The dialog is a child of the window and is disabled along with it, so the window has to be
    // enabled while exec runs.
    w.setEnabled(true);
    const int result = dialog->exec();
    w.setEnabled(false);
    w.FormCentre();
    QApplication::processEvents();
    BAViewSettings& S = w.Geometry().S;
    // A failed drawing after the dialog closed is reported over the window.
    if (result == QDialog::Accepted) {
        // True for changes not yet applied, and also after a failed redraw, which is then
        // attempted once more.
        if (dialog->GraphChanged()) {
            GuardRedraw(&w, [&] {
                const BusyDialog busy(nullptr);
                RefitRedraw(w, S.BABlowup && dialog->CICheckBox->isChecked() != S.BAShowCI,
                    [dialog] { dialog->UpdateSettings(); });
            });
        } else {
            // No redraw is needed, but the control values are still stored and the popup is
            // brought into line.
            dialog->UpdateSettings();
            w.UpdateBAPopup();
        }
        return;
    }
    // The settings differ from the snapshot if Apply or a graph type click changed them, and then
    // the graph must be drawn again with the old ones.
    if (BADesignDiffersFromSnapshot(w.DesignSettings(), snapshot, S.BABlowup)) {
        GuardRedraw(&w, [&] {
            const BusyDialog busy(nullptr);
            // Compared before the snapshot is stored. If intervals were off at opening and then
            // applied as on, cancelling in the blow-up view refits it.
            const bool refit = S.BABlowup && S.BAShowCI != snapshot.ShowCI;
            RefitRedraw(w, refit, [&w, &snapshot] { w.SetDesignSettings(snapshot); });
        });
    } else {
        w.SetDesignSettings(snapshot);
        w.UpdateBAPopup();
    }
}

} // namespace qel
