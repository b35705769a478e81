/*
 * Runs the modal dialog that edits the shared WorkingTemplate while the Bland-Altman window stays
 * behind it. RunBAOverrideDialog copies the template into the window, fills the controls through
 * Load with Tag at 0, then sets Tag to 1 so that the handlers testing it respond to the user.
 * Edits that wait for Apply or OK are gathered by Choices, compared with the template by
 * GraphChanged and stored by UpdateSettings, in that order. Rejecting the dialog assigns the saved
 * copy back, which also undoes changes that went straight into the template.
 */
#include "blandaltman/gui/QELOverrideBATempForm.h"

#include "blandaltman/gui/QELBlandAltmanForm.h"
#include "graphdialogs/gui/TemplateOverrideParts.h"
#include "grid/gui/QELSpinEdit.h"
#include "platform/FormatSettings.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/ScreenPlacement.h"
#include "settings/ProcGlobals.h"
#include "settings/StoredTextCheck.h"
#include "templates/gui/TemplateEditButtons.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QPointer>

#include <memory>

// Set at the end of the constructor; being a QPointer, it turns null by itself when the dialog it
// refers to is destroyed.
QPointer<TQELOverrideBATemp> QELOverrideBATemp;

namespace {

// The limits are set before the value, and the field starts at its lower limit. The text length
// follows the upper limit: 50 to 100 gets three characters, 1 to 10 gets two. An upper limit above
// 999 would need a further case.
TQELSpinEdit* Spin(QWidget* parent, const char* name, int lo, int hi, bool readOnly)
{
    auto* e = new TQELSpinEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetMinValue(lo);
    e->SetMaxValue(hi);
    e->SetMaxLength(hi >= 100 ? 3 : 2);
    e->setReadOnly(readOnly);
    e->setFixedWidth(56);
    e->SetValue(lo);
    return e;
}

// The buddy link makes an ampersand in the caption work as a shortcut: Alt+W in "Graph Line
// &Widths:" moves the focus to the field beside it.
QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

} // namespace

TQELOverrideBATemp::TQELOverrideBATemp(TQELBlandAltman* owner)
    : TQELTemplateOverride(owner, "QELOverrideBATemp")
    , FOwner(owner)
{
    setWindowTitle(QStringLiteral(" Override a Template"));
    // Build has to run first, because the edit and combo box pointers passed below are null until
    // it has created the controls.
    Build();
    new qel::DialogScroller(this, TempScrollBox, { .OnlyWhenScrolling = true });
    WatchEditKeys({ AxesWidthSpinEdit, AspectSpinEdit, BAWidthSpinEdit, BARefStyleComboBox },
        { AxesWidthSpinEdit, MajorSpinEdit, MinorSpinEdit, AspectSpinEdit, BAWidthSpinEdit });
    QELOverrideBATemp = this;
}

TQELOverrideBATemp::~TQELOverrideBATemp()
{
    // Clears the global only if it still refers to this dialog, so a dialog created later keeps
    // its entry.
    if (QELOverrideBATemp == this)
        QELOverrideBATemp = nullptr;
}

void TQELOverrideBATemp::Build()
{
    QVBoxLayout* outer = nullptr;
    QVBoxLayout* col = MakeScrollColumn(outer);
    QWidget* content = TempScrollBox->widget();

    // The shared controls must exist before the layouts below can place them.
    MakeCommonControls(content, QStringLiteral("Labels"));
    auto* cg = new QGridLayout(ColorsGroupBox);
    cg->addWidget(BGColorButton, 0, 0);
    cg->addWidget(GraphColorButton, 0, 1);
    cg->addWidget(TitleColorButton, 1, 0);
    cg->addWidget(LabelColorButton, 1, 1);
    cg->addWidget(MonoCheckBox, 2, 0, 1, 2);
    col->addWidget(ColorsGroupBox);

    BAColorsGroupBox = new QGroupBox(QStringLiteral(" Bland-Altman Plot Colors "), content);
    auto* bc = new QGridLayout(BAColorsGroupBox);
    BADataColButton = qel::TemplateButton(QStringLiteral("Data"), "BADataColButton", BAColorsGroupBox);
    BARegColButton = qel::TemplateButton(QStringLiteral("Regression"), "BARegColButton", BAColorsGroupBox);
    BAOnTopCheckBox = new QCheckBox(QStringLiteral("Plot Data on Top"), BAColorsGroupBox);
    bc->addWidget(BADataColButton, 0, 0);
    bc->addWidget(BARegColButton, 0, 1);
    bc->addWidget(BAOnTopCheckBox, 1, 0, 1, 2);
    col->addWidget(BAColorsGroupBox);

    col->addWidget(FontsGroupBox);

    auto* widths = new QGridLayout;
    AxesWidthSpinEdit = Spin(content, "AxesWidthSpinEdit", 1, 10, true);
    AspectSpinEdit = Spin(content, "AspectSpinEdit", 50, 100, false);
    widths->addWidget(Caption(QStringLiteral("Graph Line &Widths:"), AxesWidthSpinEdit, content), 0, 0);
    widths->addWidget(AxesWidthSpinEdit, 0, 1);
    widths->addWidget(Caption(QStringLiteral("&Y/X Ratio (%):"), AspectSpinEdit, content), 1, 0);
    widths->addWidget(AspectSpinEdit, 1, 1);
    widths->setColumnStretch(2, 1);
    col->addLayout(widths);
    col->addWidget(DecimalGroupBox);
    col->addWidget(TickGroupBox);

    BAGroupBox = new QGroupBox(QStringLiteral(" &Bland-Altman Plots "), content);
    auto* bg = new QGridLayout(BAGroupBox);
    BAWidthSpinEdit = Spin(BAGroupBox, "BAWidthSpinEdit", 1, 10, true);
    BARefStyleComboBox = new QComboBox(BAGroupBox);
    BARefStyleComboBox->setObjectName(QStringLiteral("BARefStyleComboBox"));
    // The lambda reads WorkingTemplate when it is called and returns a copy, so the combo box
    // works from the template as it is then and not as it was when the dialog was built.
    qel::FillRefStyleComboBox(BARefStyleComboBox, 2, [] { return WorkingTemplate; });
    BARefStyleComboBox->setFixedWidth(110);
    bg->addWidget(Caption(QStringLiteral("Summary Line Width:"), BAWidthSpinEdit, BAGroupBox), 0, 0);
    bg->addWidget(BAWidthSpinEdit, 0, 1, Qt::AlignLeft);
    bg->addWidget(Caption(QStringLiteral("Reference Style:"), BARefStyleComboBox, BAGroupBox), 1, 0);
    bg->addWidget(BARefStyleComboBox, 1, 1, Qt::AlignLeft);
    const auto& fields = qel::BATemplateTextFields();
    // Rows 0 and 1 hold the line width and the reference style, so the text fields start at row 2.
    // From here row is the next free row.
    int row = 2;
    for (int i = 0; i < qel::BATemplateTextCount; ++i) {
        if (i == qel::BATextUpper)
            bg->addWidget(new QLabel(QStringLiteral("Mean and Limits Labels:"), BAGroupBox), row++, 0, 1, 2);
        auto* e = new QLineEdit(BAGroupBox);
        e->setMaxLength(fields[std::size_t(i)].MaxLength);
        e->setObjectName(QStringLiteral("BATextEdit%1").arg(i));
        // The index i ties together the field table, TextEdits and the Texts of Choices. A change
        // to the order of one must be made in all three.
        TextEdits[std::size_t(i)] = e;
        // Fields before BATextYRaw and from BATextUpper on take one row, caption left and edit
        // right. Those in between put the caption above a full-width edit and use two rows:
        // starting at row 5, the caption is in row 5, the edit in row 6, and the next field begins
        // at row 7.
        if (i < qel::BATextYRaw || i >= qel::BATextUpper) {
            bg->addWidget(
                Caption(QString::fromLatin1(fields[std::size_t(i)].Caption), e, BAGroupBox), row, 0);
            bg->addWidget(e, row++, 1);
        } else {
            bg->addWidget(
                Caption(QString::fromLatin1(fields[std::size_t(i)].Caption), e, BAGroupBox), row++, 0, 1, 2);
            bg->addWidget(e, row++, 0, 1, 2);
        }
    }
    col->addWidget(BAGroupBox);
    col->addStretch(1);

    // This group and the buttons go into the outer layout and not into the scrolled column, so
    // PlaceDialog has to add their height separately.
    GraphTypeGroupBox = new QGroupBox(QStringLiteral(" &Graph Type "), this);
    auto* gt = new QVBoxLayout(GraphTypeGroupBox);
    ORRawRadioButton = new QRadioButton(QStringLiteral("Raw Differences"), GraphTypeGroupBox);
    ORMeanRadioButton
        = new QRadioButton(QStringLiteral("Differences normalised by Mean (%)"), GraphTypeGroupBox);
    ORSDRadioButton
        = new QRadioButton(QStringLiteral("Differences normalised by predicted SD"), GraphTypeGroupBox);
    for (QRadioButton* b : { ORRawRadioButton, ORMeanRadioButton, ORSDRadioButton })
        gt->addWidget(b);
    outer->addWidget(GraphTypeGroupBox);
    MakeButtons(4282);
    auto* buttons = new QGridLayout;
    buttons->addWidget(ApplyButton, 0, 1);
    buttons->addWidget(OKButton, 1, 0);
    buttons->addWidget(CancelButton, 1, 1);
    buttons->addWidget(HelpButton, 1, 2);
    outer->addLayout(buttons);

    // The connections come last, so the starting values set while building do not reach these
    // handlers. In the colour buttons the second argument is worked out at each click, not here,
    // and so follows what the window shows at that moment.
    connect(BGColorButton, &QPushButton::clicked, this,
        [this] { ColourButtonClick(&TGraphTemplate::BGColor, true); });
    connect(GraphColorButton, &QPushButton::clicked, this,
        [this] { ColourButtonClick(&TGraphTemplate::GraphColor, true); });
    connect(TitleColorButton, &QPushButton::clicked, this,
        [this] { ColourButtonClick(&TGraphTemplate::TitleColor, FOwner->Geometry().S.BAShowTitle); });
    connect(LabelColorButton, &QPushButton::clicked, this,
        [this] { ColourButtonClick(&TGraphTemplate::LabelColor, FOwner->Geometry().S.BAShowLabels); });
    connect(BADataColButton, &QPushButton::clicked, this,
        [this] { ColourButtonClick(&TGraphTemplate::BADataColor, !View().NoPairShown); });
    connect(BARegColButton, &QPushButton::clicked, this,
        [this] { ColourButtonClick(&TGraphTemplate::BARegColor, FOwner->ShowRegression); });
    connect(MonoCheckBox, &QCheckBox::clicked, this, [this] {
        // Ignores clicks until RunBAOverrideDialog has set Tag to 1.
        if (Tag != 1)
            return;
        // Painting is held back while several controls change state, so they appear to switch
        // together.
        setUpdatesEnabled(false);
        EnableColourControls();
        setUpdatesEnabled(true);
        UpdateGT();
    });
    connect(BAOnTopCheckBox, &QCheckBox::clicked, this, [this] {
        // With no pair shown the order of drawing makes no visible difference, so the Apply state
        // is left alone. Choices still picks up the box, and OK stores it.
        if (!View().NoPairShown)
            ApplyState();
    });
    // textChanged also fires when code sets the text, so filling the fields in Load runs
    // ApplyState as well.
    for (TQELSpinEdit* e : { AxesWidthSpinEdit, AspectSpinEdit, BAWidthSpinEdit })
        connect(e, &QLineEdit::textChanged, this, [this] { ApplyState(); });
    connect(BARefStyleComboBox, &QComboBox::currentIndexChanged, this, [this] { ApplyState(); });
    for (QRadioButton* b : { SysRadioButton, PeriodRadioButton, CommaRadioButton })
        connect(b, &QRadioButton::toggled, this, [this] { ApplyState(); });
    for (std::size_t i = 0; i < TextEdits.size(); ++i) {
        connect(TextEdits[i], &QLineEdit::textChanged, this, [this] { ApplyState(); });
        // The index is captured by value, since the loop variable is gone by the time the signal
        // arrives.
        connect(TextEdits[i], &QLineEdit::editingFinished, this, [this, i] { TextExit(int(i)); });
    }
    // The types passed here count from 1, while View numbers the same three choices from 0.
    connect(ORRawRadioButton, &QRadioButton::clicked, this, [this] { GraphTypeClick(1); });
    connect(ORMeanRadioButton, &QRadioButton::clicked, this, [this] { GraphTypeClick(2); });
    connect(ORSDRadioButton, &QRadioButton::clicked, this, [this] { GraphTypeClick(3); });
}

void TQELOverrideBATemp::Load()
{
    // Stays 0 for the whole of Load; the caller sets it to 1 once the controls are filled.
    Tag = 0;
    TGraphTemplate& t = WorkingTemplate;
    // Both copies are lowered so that Cancel does not bring the larger value back. With MinorLen 8
    // and MajorLen 5, both copies end with MinorLen 5.
    if (t.MinorLen > t.MajorLen) {
        t.MinorLen = t.MajorLen;
        FOwner->BASavedTemplate.MinorLen = t.MajorLen;
    }
    const QRadioButton* own[] = { FOwner->RawRadioButton, FOwner->MeanRadioButton, FOwner->SDRadioButton };
    QRadioButton* mine[] = { ORRawRadioButton, ORMeanRadioButton, ORSDRadioButton };
    for (int i = 0; i < 3; ++i) {
        // isEnabledTo leaves out the disabled state of the window itself. RunBAOverrideDialog
        // enables the window only after Load, so isEnabled could report all three buttons as
        // disabled.
        mine[i]->setEnabled(own[i]->isEnabledTo(FOwner));
        // setChecked emits no clicked signal, so GraphTypeClick does not run here.
        mine[i]->setChecked(own[i]->isChecked());
    }
    const qel::BATemplateChoices c = qel::BATemplateChoicesOf(t);
    MonoCheckBox->setChecked(t.Mono);
    BAOnTopCheckBox->setChecked(c.DataOnTop);
    AxesWidthSpinEdit->SetValue(c.LineWid);
    CheckDecSep(c.DecSep);
    AspectSpinEdit->SetValue(c.Aspect);
    LoadTickLengths(c.MajorLen, c.MinorLen);
    BAWidthSpinEdit->SetValue(c.BALineWid);
    // A stored style outside the list is brought to the nearest entry, for example 5 to 1, as an
    // invalid index would leave nothing selected.
    BARefStyleComboBox->setCurrentIndex(std::clamp(c.RefStyle, 0, 1));
    for (std::size_t i = 0; i < TextEdits.size(); ++i)
        TextEdits[i]->setText(c.Texts[i]);
    EnableColourControls();
    BGColorButton->setFocus();
    // Has to follow the filling of the controls, whose change signals call ApplyState.
    ApplyButton->setEnabled(false);
    PlaceDialog();
}

// Monochrome switches off the title, label and plot colours and the drawing order. The background
// and graph colour buttons are not touched here.
void TQELOverrideBATemp::EnableColourControls()
{
    const bool colours = !MonoCheckBox->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*> { TitleColorButton, LabelColorButton, BAColorsGroupBox,
             BADataColButton, BARegColButton, BAOnTopCheckBox })
        w->setEnabled(colours);
}

void TQELOverrideBATemp::PlaceDialog()
{
    // The size is settled before the position, because the centring below uses the frame's width
    // and height. The argument covers what lies outside the scrolled column: the graph type group,
    // two rows of buttons and some spare room.
    FitToContent(GraphTypeGroupBox->sizeHint().height() + 2 * OKButton->sizeHint().height() + 40);
    const QRect s = qel::AvailableRectOf(this);
    const QRect win = FOwner->frameGeometry();
    const QWidget* panel = FOwner->OptionsPanel();
    // Centres the dialog over the options panel. With the window at 100, the panel at 600 within
    // it and 300 wide, and a dialog 260 wide, left is 100 + 600 + 20 = 720. Without a panel the
    // window's left edge is used.
    const int left
        = panel ? win.left() + panel->x() + (panel->width() - frameGeometry().width()) / 2 : win.left();
    qel::MoveWithinScreen(this, QPoint(left, s.top() + (s.height() - frameGeometry().height()) / 2));
}

// Reads the controls as they stand, without clamping or trimming; CommitEdits and done take care
// of that beforehand. Monochrome is not part of the result, so UpdateSettings stores it
// separately.
qel::BATemplateChoices TQELOverrideBATemp::Choices() const
{
    qel::BATemplateChoices c;
    c.DataOnTop = BAOnTopCheckBox->isChecked();
    c.LineWid = AxesWidthSpinEdit->GetValue();
    c.DecSep = DecSepCode();
    c.Aspect = AspectSpinEdit->GetValue();
    c.MajorLen = MajorSpinEdit->GetValue();
    c.MinorLen = MinorSpinEdit->GetValue();
    c.BALineWid = BAWidthSpinEdit->GetValue();
    c.RefStyle = BARefStyleComboBox->currentIndex();
    for (std::size_t i = 0; i < TextEdits.size(); ++i)
        c.Texts[i] = TextEdits[i]->text();
    return c;
}

qel::BATemplateView TQELOverrideBATemp::View() const
{
    qel::BATemplateView v = FOwner->TemplateView();
    // Gives 1 for the mean, 2 for the SD, and 0 for raw differences or when no button is checked.
    v.GraphType = ORMeanRadioButton->isChecked() ? 1 : ORSDRadioButton->isChecked() ? 2 : 0;
    return v;
}

// Compares the controls with WorkingTemplate, so it must be asked before UpdateSettings;
// afterwards the edits are already in the template.
bool TQELOverrideBATemp::GraphChanged() const
{
    return qel::BATemplateChoicesChanged(Choices(), WorkingTemplate, View());
}

void TQELOverrideBATemp::UpdateSettings()
{
    WorkingTemplate.Mono = MonoCheckBox->isChecked();
    qel::WriteBATemplateChoices(Choices(), WorkingTemplate);
}

void TQELOverrideBATemp::RedrawPlot()
{
    FOwner->setUpdatesEnabled(false);
    // The destructor turns painting back on even if DisplayBA throws; otherwise the window would
    // stay frozen.
    struct Unlock {
        TQELBlandAltman* w;
        ~Unlock() { w->setUpdatesEnabled(true); }
    } unlock { FOwner };
    FOwner->DisplayBA();
}

void TQELOverrideBATemp::CommitEdits()
{
    // Clamping may rewrite a field and send its change signal. Tag is 0 meanwhile, so handlers
    // that test it stay quiet, and the former value is put back since the caller's state is not
    // known here.
    const int saved = Tag;
    Tag = 0;
    qel::ClampSpinEdits({ AxesWidthSpinEdit, AspectSpinEdit, MajorSpinEdit, MinorSpinEdit });
    Tag = saved;
    for (int i = 0; i < qel::BATemplateTextCount; ++i)
        TextExit(i);
}

// Serves both editingFinished and CommitEdits, so a text is tidied even when it is committed
// without the focus leaving its field.
void TQELOverrideBATemp::TextExit(int i)
{
    TrimText(
        TextEdits[std::size_t(i)], QString::fromLatin1(qel::BATemplateTextFields()[std::size_t(i)].Default));
}

bool TQELOverrideBATemp::TextsStorable()
{
    return TQELTemplateOverride::TextsStorable(qel::BATemplateTextsMessage(Choices()), TextEdits);
}

void TQELOverrideBATemp::GraphTypeClick(int type)
{
    if (Tag != 1)
        return;
    // Keeps further clicks away while the window changes type and redraws.
    setEnabled(false);
    QRadioButton* own = type == 1 ? FOwner->RawRadioButton
        : type == 2               ? FOwner->MeanRadioButton
                                  : FOwner->SDRadioButton;
    {
        // Restores the dialog on each way out of the block, including an exception. OK takes the
        // focus before Apply is disabled, as a disabled button cannot keep it. The block must end
        // before the final setFocus, which needs an enabled dialog.
        struct Back {
            TQELOverrideBATemp* d;
            ~Back()
            {
                d->setEnabled(true);
                if (d->ApplyButton->hasFocus())
                    d->OKButton->setFocus();
                d->ApplyButton->setEnabled(false);
            }
        } back { this };
        // The window is only asked to change if it shows another type. UpdateSettings is passed
        // along so that pending edits go into the template together with the change.
        if (!own->isChecked())
            qel::GuardRedraw(this, [&] { FOwner->DialogGraphType(type, [this] { UpdateSettings(); }); });
    }
    (type == 1 ? ORRawRadioButton : type == 2 ? ORMeanRadioButton : ORSDRadioButton)->setFocus();
}

void TQELOverrideBATemp::changeEvent(QEvent* event)
{
    TQELBlandAltman::CheckSettingsOnActivation(this, event);
    TQELTemplateOverride::changeEvent(event);
}

void TQELOverrideBATemp::done(int result)
{
    // Only acceptance checks the input. Returning without QDialog::done keeps exec running and the
    // dialog open, so the user can correct the text; Cancel is never held up by it.
    if (result == QDialog::Accepted) {
        qel::ClampSpinEdits({ AxesWidthSpinEdit, AspectSpinEdit, MajorSpinEdit, MinorSpinEdit });
        if (!TextsStorable())
            return;
    }
    QDialog::done(result);
}

namespace qel {

void RunBAOverrideDialog(TQELBlandAltman& w)
{
    w.AdjustButton->setFocus();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Declared before the dialog and therefore destroyed after it, on both ways out of this
    // function.
    const BADialogFrame frame(w);
    // Must precede Load, which may adjust this copy, and any edit, since Cancel restores from it.
    w.BASavedTemplate = WorkingTemplate;
    const std::unique_ptr<TQELOverrideBATemp> owned(new TQELOverrideBATemp(&w));
    TQELOverrideBATemp* dialog = owned.get();
    // The beep callbacks may be unset, so each is tested before it is called.
    dialog->BeepOnInformation = TQELBlandAltman::InformationBeep && TQELBlandAltman::InformationBeep();
    dialog->BeepOnError = TQELBlandAltman::ErrorBeep && TQELBlandAltman::ErrorBeep();
    dialog->Load();
    // From here on the handlers that test Tag treat clicks as the user's.
    dialog->Tag = 1;
    QApplication::restoreOverrideCursor();
    QApplication::processEvents();
    // The window is enabled only while exec runs, and disabled again before the result is dealt
    // with.
    w.setEnabled(true);
    const int result = dialog->exec();
    w.setEnabled(false);
    w.FormCentre();
    QApplication::processEvents();
    // The window's frame takes the busy cursor off again; a failed drawing is reported over the
    // window.
    const auto draw = [&w] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        GuardRedraw(&w, [&w] { w.DisplayBA(); });
    };
    if (result == QDialog::Accepted) {
        // The dialog object outlives exec, so its controls can still be read. The comparison comes
        // before UpdateSettings, and the drawing after it so that it uses the new template.
        const bool redraw = dialog->GraphChanged();
        dialog->UpdateSettings();
        if (redraw)
            draw();
        return;
    }
    // Asked while WorkingTemplate still holds the edits; after the next line it would equal the
    // saved copy and no difference could be found.
    const bool redraw = w.TemplateGraphChanged(2);
    WorkingTemplate = w.BASavedTemplate;
    if (redraw)
        draw();
}

} // namespace qel
