/*
 * Provides the common base of the summary designers: a preview beside controls for colours, fonts,
 * output options and defaults. The dialog edits Work, a copy of the scheme, and derived classes
 * draw the preview from it through UpdateSummary and SetPreviewBackground. Colour choices arrive
 * through ApplySlotColor while the colour dialog runs, and are put back from SavedColor on cancel.
 * After the dialog closes, TakeDesign compares Work with the caller's scheme, copies it over and
 * stores it if asked. Layout decides which optional controls exist, so code touching those tests
 * their pointers first or is reached from them alone.
 */
#include "summaries/gui/SummaryDesigner.h"

#include "grid/gui/QELSpinEdit.h"
#include "numeric/gui/FontsGui.h"
#include "platform/ProgramFolder.h"
#include "platform/ProgramState.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/FontChooserDialog.h"
#include "platform/gui/MessageService.h"
#include "settings/SettingsFiles.h"
#include "summaries/gui/SummaryWindowParts.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QLayout>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace qel {

namespace {

DesignerOptionsProvider g_optionsProvider;

} // namespace

QEL_STATE_RESET(ResetDesignerOptionsProvider, g_optionsProvider)

void SetDesignerOptionsProvider(DesignerOptionsProvider provider)
{
    g_optionsProvider = std::move(provider);
}

// Without a provider the options keep their own defaults apart from the program folder. The
// provider is asked on each call, so its answer can change between designers.
SummaryDesignerOptions CurrentDesignerOptions()
{
    if (g_optionsProvider)
        return g_optionsProvider();
    SummaryDesignerOptions o;
    o.ProgramFolder = ::ProgramFolder;
    return o;
}

// A difference in font, size, style or text colour asks for a rebuild. Recolour is set when the
// background is the sole one of these to differ: background and text colour changed together give
// Rebuild alone. Differences in print sizes, black text or page breaks set neither flag.
SummaryDesignOutcome CompareSchemes(const SummaryDesignScheme& a, const SummaryDesignScheme& b)
{
    SummaryDesignOutcome o;
    o.Accepted = true;
    o.Rebuild = a.HeadFont != b.HeadFont || a.TextFont != b.TextFont || a.HeadSize != b.HeadSize
        || a.TextSize != b.TextSize || a.HeadStyle != b.HeadStyle || a.TextStyle != b.TextStyle
        || a.HeadColor != b.HeadColor || a.TextColor != b.TextColor;
    o.Recolour = !o.Rebuild && a.BGColor != b.BGColor;
    return o;
}

} // namespace qel

namespace {

// Limits for the two print sizes, used both by the spin edits and by the handler that copies their
// values into Work.
constexpr int MinSize = 8;
constexpr int MaxSize = 16;

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

TQELSpinEdit* NewSizeEdit(QWidget* parent, const char* name)
{
    auto* e = new TQELSpinEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetMinValue(MinSize);
    e->SetMaxValue(MaxSize);
    e->SetMaxLength(2);
    e->SetEditorEnabled(false);
    e->setFixedWidth(56);
    return e;
}

// Falls back to the primary screen, then to a fixed area, so that callers can divide up the width
// without testing for a missing screen.
QRect ScreenArea(const QWidget* w)
{
    const QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

// Nothing here draws the preview or touches the caller's scheme. The order matters at the end:
// event filters are installed once all children exist, and the output controls are filled after
// their signals are connected.
SummaryDesigner::SummaryDesigner(QWidget* owner, const Layout& layout, const qel::SummaryDesignScheme& scheme,
    const qel::SummaryDesignerOptions& options)
    : QDialog(owner)
    , Work(scheme)
    , FLayout(layout)
    , FOptions(options)
{
    setWindowTitle(layout.Caption);
    // Drops the first character of the name, so "TSample" becomes "Sample". The full name remains
    // the key for the colour chooser registration.
    setObjectName(layout.DesignerName.mid(1));
    qel::InstallContextHelp(this, layout.HelpTopic);
    FScreenWidth = ScreenArea(this).width();
    KeptBGRGB = qel::ColorToRGB(Work.BGColor);

    PreviewGroupBox = new QGroupBox(QStringLiteral(" Preview "), this);
    PreviewGroupBox->setObjectName(QStringLiteral("PreviewGroupBox"));
    PreviewScrollBox = new QScrollArea(PreviewGroupBox);
    PreviewScrollBox->setObjectName(QStringLiteral("PreviewScrollBox"));
    PreviewScrollBox->setFrameShape(QFrame::NoFrame);
    PreviewScrollBox->setWidgetResizable(true);
    PreviewScrollBox->setFocusPolicy(Qt::NoFocus);
    qel::SetHelpContext(PreviewScrollBox, layout.PreviewHelp);
    auto* pv = new QVBoxLayout(PreviewGroupBox);
    pv->addWidget(PreviewScrollBox);

    auto* colors = new QGroupBox(QStringLiteral(" Colors "), this);
    colors->setObjectName(QStringLiteral("ColorGroupBox"));
    auto* cl = new QVBoxLayout(colors);
    BGButton = NewButton(colors, "BGButton", layout.BGCaption);
    cl->addWidget(BGButton);
    // A design without headings gets no heading buttons, and their pointers are tested before the
    // signals are connected further down.
    if (layout.HeadingControls) {
        HColorButton = NewButton(colors, "HColorButton", layout.HeadColorCaption);
        cl->addWidget(HColorButton);
    }
    TColorButton = NewButton(colors, "TColorButton", layout.TextColorCaption);
    cl->addWidget(TColorButton);

    auto* fonts = new QGroupBox(QStringLiteral(" Fonts "), this);
    fonts->setObjectName(QStringLiteral("FontGroupBox"));
    auto* fl = new QVBoxLayout(fonts);
    if (layout.HeadingControls) {
        HFontButton = NewButton(fonts, "HFontButton", layout.HeadFontCaption);
        fl->addWidget(HFontButton);
    }
    TFontButton = NewButton(fonts, "TFontButton", layout.TextFontCaption);
    fl->addWidget(TFontButton);

    auto* side = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    top->addWidget(colors);
    top->addWidget(fonts);
    side->addLayout(top);

    if (layout.OutputOptions) {
        auto* prn = new QGroupBox(QStringLiteral(" Output Options "), this);
        prn->setObjectName(QStringLiteral("PrnGroupBox"));
        auto* g = new QGridLayout(prn);
        HLabel = new QLabel(QStringLiteral("Heading Si&ze:"), prn);
        TLabel = new QLabel(QStringLiteral("Te&xt Size:"), prn);
        HSpinEdit = NewSizeEdit(prn, "HSpinEdit");
        TSpinEdit = NewSizeEdit(prn, "TSpinEdit");
        HLabel->setBuddy(HSpinEdit);
        TLabel->setBuddy(TSpinEdit);
        BWCheckBox = new QCheckBox(QStringLiteral("Output Blac&k text"), prn);
        BWCheckBox->setObjectName(QStringLiteral("BWCheckBox"));
        PBCheckBox = new QCheckBox(QStringLiteral("Use Pa&ge breaks"), prn);
        PBCheckBox->setObjectName(QStringLiteral("PBCheckBox"));
        g->addWidget(HLabel, 0, 0);
        g->addWidget(HSpinEdit, 0, 1);
        g->addWidget(TLabel, 1, 0);
        g->addWidget(TSpinEdit, 1, 1);
        g->addWidget(BWCheckBox, 2, 0, 1, 2);
        g->addWidget(PBCheckBox, 3, 0, 1, 2);
        // The section defaults sit inside the output options, so a layout asking for them without
        // output options gets neither.
        if (layout.SectionDefaults) {
            DefaultsGroupBox = new QGroupBox(QStringLiteral(" Defaults "), prn);
            DefaultsGroupBox->setObjectName(QStringLiteral("DefaultsGroupBox"));
            auto* d = new QGridLayout(DefaultsGroupBox);
            SCheckBox = new QCheckBox(QStringLiteral("Su&mmary"), DefaultsGroupBox);
            SCheckBox->setObjectName(QStringLiteral("SCheckBox"));
            ICheckBox = new QCheckBox(QStringLiteral("Numer&ical"), DefaultsGroupBox);
            ICheckBox->setObjectName(QStringLiteral("ICheckBox"));
            PRadioButton = new QRadioButton(QStringLiteral("Pri&nter"), DefaultsGroupBox);
            PRadioButton->setObjectName(QStringLiteral("PRadioButton"));
            CRadioButton = new QRadioButton(QStringLiteral("&Clipboard"), DefaultsGroupBox);
            CRadioButton->setObjectName(QStringLiteral("CRadioButton"));
            d->addWidget(SCheckBox, 0, 0);
            d->addWidget(ICheckBox, 1, 0);
            d->addWidget(PRadioButton, 0, 1);
            d->addWidget(CRadioButton, 1, 1);
            g->addWidget(DefaultsGroupBox, 0, 2, 4, 1);
            // Connected to clicked, which setChecked does not emit. The two handlers can therefore
            // tick each other's box without calling one another.
            connect(SCheckBox, &QCheckBox::clicked, this, &SummaryDesigner::SCheckBoxClick);
            connect(ICheckBox, &QCheckBox::clicked, this, &SummaryDesigner::ICheckBoxClick);
        }
        side->addWidget(prn);
        for (TQELSpinEdit* e : { HSpinEdit, TSpinEdit }) {
            e->installEventFilter(this);
            connect(e, &QLineEdit::textChanged, this, [this, e] {
                // Runs for each change of text, also one made by the program, so Work follows the
                // box before it loses focus. The value is clamped first: 3 is stored as 8 and 20
                // as 16.
                const int v = std::clamp(e->GetValue(), MinSize, MaxSize);
                (e == HSpinEdit ? Work.PHeadSize : Work.PTextSize) = v;
            });
        }
        connect(BWCheckBox, &QCheckBox::clicked, this, &SummaryDesigner::BWCheckBoxClick);
        connect(PBCheckBox, &QCheckBox::clicked, this, &SummaryDesigner::PBCheckBoxClick);
    }

    auto* restore = new QGroupBox(QStringLiteral(" Restore "), this);
    restore->setObjectName(layout.RestoreGroupName);
    auto* rg = new QGridLayout(restore);
    UserRestoreButton = new QRadioButton(QStringLiteral("&User default"), restore);
    UserRestoreButton->setObjectName(QStringLiteral("UserRestoreButton"));
    ProgramRestoreButton = new QRadioButton(QStringLiteral("&Program default"), restore);
    ProgramRestoreButton->setObjectName(QStringLiteral("ProgramRestoreButton"));
    RestoreButton = NewButton(restore, "RestoreButton", QStringLiteral("&Restore"));
    UserRestoreButton->setChecked(true);
    rg->addWidget(UserRestoreButton, 0, 0);
    rg->addWidget(ProgramRestoreButton, 1, 0);
    rg->addWidget(RestoreButton, 0, 1, 2, 1);
    side->addWidget(restore);

    SaveCheckBox = new QCheckBox(layout.OutputOptions ? QStringLiteral("&Save scheme as the new defaults")
                                                      : QStringLiteral(" &Save scheme as the new defaults"),
        this);
    SaveCheckBox->setObjectName(QStringLiteral("SaveCheckBox"));
    side->addWidget(SaveCheckBox);
    side->addStretch(1);

    auto* buttons = new QHBoxLayout;
    OKButton = NewButton(this, "OKButton", QStringLiteral("&OK"));
    OKButton->setDefault(true);
    CancelButton = NewButton(this, "CancelButton", QStringLiteral("Cancel"));
    HelpButton = NewButton(this, "HelpButton", QStringLiteral("&Help"));
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(HelpButton);
    side->addLayout(buttons);

    auto* sidePanel = new QWidget(this);
    sidePanel->setLayout(side);
    side->setContentsMargins(0, 0, 0, 0);
    // The panel takes no more than its preferred width, so widening the dialog gives the extra
    // room to the preview.
    sidePanel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto* h = new QHBoxLayout(this);
    h->addWidget(PreviewGroupBox, 1);
    h->addWidget(sidePanel);

    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(FLayout.HelpTopic, this); });
    connect(BGButton, &QPushButton::clicked, this, &SummaryDesigner::BGButtonClick);
    connect(TColorButton, &QPushButton::clicked, this, &SummaryDesigner::TColorButtonClick);
    connect(TFontButton, &QPushButton::clicked, this, &SummaryDesigner::TFontButtonClick);
    if (HColorButton)
        connect(HColorButton, &QPushButton::clicked, this, &SummaryDesigner::HColorButtonClick);
    if (HFontButton)
        connect(HFontButton, &QPushButton::clicked, this, &SummaryDesigner::HFontButtonClick);
    connect(RestoreButton, &QPushButton::clicked, this, &SummaryDesigner::RestoreButtonClick);

    // Labels, check boxes and radio buttons in button text, the spin edits in window text.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            QPalette p = w->palette();
            p.setColor(QPalette::WindowText, palette().color(QPalette::ButtonText));
            w->setPalette(p);
        }
    }
    // Enter clicks a focused push button only; the size boxes take theirs first (watched last).
    new qel::DialogEnterKeys(this);
    // Alt with a navigation key scrolls the preview from whichever control has the focus.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // Called with the handlers in place; setting a spin edit here can already pass through the
    // textChanged handler and write the size back to Work.
    SetOutputControls();
    qel::RegisterColorChooserClient(FLayout.DesignerName, this);
    resize(760, 480);
}

SummaryDesigner::~SummaryDesigner()
{
    // The entry is removed only while it still points here, so a designer registered later under
    // the same name keeps its place.
    if (qel::OpenColorChooserClient(FLayout.DesignerName) == this)
        qel::RegisterColorChooserClient(FLayout.DesignerName, nullptr);
}

// Brings the preview back to its top left corner; the preview's content is left to the derived
// classes.
void SummaryDesigner::BuildControls()
{
    PreviewScrollBox->horizontalScrollBar()->setValue(0);
    PreviewScrollBox->verticalScrollBar()->setValue(0);
}

// Copies the working values to the controls, the opposite direction to the click handlers. Testing
// one pointer of each group is enough, since the members of a group are created together.
void SummaryDesigner::SetOutputControls()
{
    if (HSpinEdit) {
        HSpinEdit->SetValue(Work.PHeadSize);
        TSpinEdit->SetValue(Work.PTextSize);
        BWCheckBox->setChecked(Work.BlackText);
        PBCheckBox->setChecked(Work.PageBreaks);
    }
    if (SCheckBox) {
        SCheckBox->setChecked(WorkShowSummary);
        ICheckBox->setChecked(WorkShowNumerical);
        (WorkToPrinter ? PRadioButton : CRadioButton)->setChecked(true);
    }
}

void SummaryDesigner::ShowInformation(const QString& text)
{
    qel::ShowMessage(qel::MessageIcon::Information, text, QMessageBox::Ok, this, FOptions.BeepOnInformation);
}

void SummaryDesigner::ShowError(const QString& text)
{
    qel::ShowMessage(qel::MessageIcon::Error, text, QMessageBox::Ok, this, FOptions.BeepOnError);
}

// Restores either the program's own defaults or the user's saved ones into the working copy. The
// caller's scheme stays as it was until the dialog is accepted, so a restore can still be
// cancelled.
void SummaryDesigner::RestoreButtonClick()
{
    // The defaults are read into a separate object, so a failed read returns with Work and the
    // controls unchanged.
    qel::DesignWork read;
    if (ProgramRestoreButton->isChecked()) {
        ProgramDefault(read);
    } else {
        int status = 0;
        if (!ReadUserDefault(read, status)) {
            // Keeps the status within the four messages: 0 is treated as 1 and 7 as 4. The same
            // number then chooses between an information and an error box.
            const int k = std::clamp(status, 1, 4);
            if (qel::RestoreFailureIsInformation(k))
                ShowInformation(RestoreMessage(k));
            else
                ShowError(RestoreMessage(k));
            return;
        }
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Work = read.Scheme;
    WorkShowSummary = read.ShowSummary;
    WorkShowNumerical = read.ShowNumerical;
    WorkToPrinter = read.ToPrinter;
    SetOutputControls();
    // Brought up to date before the preview is redrawn, as a paint event would otherwise compare
    // the restored background with the old RGB value.
    KeptBGRGB = qel::ColorToRGB(Work.BGColor);
    try {
        UpdateSummary();
    } catch (...) {
        // Qt stacks override cursors, so each one set needs its own restore, also when the update
        // fails; otherwise the wait cursor would stay.
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

// Repaints only if the preview was really scrolled. The colour and font buttons call it first, so
// their dialogs open over the start of the summary.
void SummaryDesigner::ResetScrollBox()
{
    QScrollBar* h = PreviewScrollBox->horizontalScrollBar();
    QScrollBar* v = PreviewScrollBox->verticalScrollBar();
    if (h->value() != 0 || v->value() != 0) {
        h->setValue(0);
        v->setValue(0);
        PreviewScrollBox->viewport()->update();
    }
}

// Uses the frame size because move places the frame: on an area 1920 wide a frame of 800 starts
// 560 from the left.
void SummaryDesigner::FormCentre()
{
    const QRect area = ScreenArea(this);
    const QRect frame = frameGeometry();
    move(area.left() + (area.width() - frame.width()) / 2, area.top() + (area.height() - frame.height()) / 2);
}

void SummaryDesigner::FormPaint()
{
    if (RefreshSystemColor(KeptBGRGB, Work.BGColor)) {
        const TColor kept = Work.BGColor;
        // SetPreviewBackground takes no colour, so white is lent to Work for one call and the kept
        // colour put back. Going through white makes the second call a real palette change. Both
        // calls must be paired, or Work would keep the white.
        Work.BGColor = qel::clWhite;
        SetPreviewBackground();
        Work.BGColor = kept;
        SetPreviewBackground();
    }
    // Recentring is optional and depends on the flag; the colour check above runs either way.
    if (FRecentreOnScreenChange) {
        const int w = ScreenArea(this).width();
        if (w != FScreenWidth) {
            FScreenWidth = w;
            FormCentre();
        }
    }
}

void SummaryDesigner::paintEvent(QPaintEvent* event)
{
    FormPaint();
    QDialog::paintEvent(event);
}

// The caller must put the present colour into SavedColor first, because the dialog starts from it.
// The result only says whether the choice was accepted; the colour itself is not returned. A
// function set in RunColorDialog answers in place of exec.
bool SummaryDesigner::ColorDialogExecute(const QString& Heading)
{
    TQELFullColorDialog dialog(this);
    dialog.setWindowTitle(Heading);
    dialog.SelectInitialColor(SavedColor);
    FormCentre();
    dialog.move(mapToGlobal(QPoint(PreviewGroupBox->y() + PreviewGroupBox->width(), PreviewGroupBox->y())));
    const int result = RunColorDialog ? RunColorDialog(dialog) : dialog.exec();
    update();
    return result == QDialog::Accepted;
}

// Puts a chosen colour into Work by matching the slot caption, the same text the button handlers
// give the dialog as its title. A background needs just a palette change, while the other two need
// a rebuild because their colour is part of the text. An unknown caption is ignored.
void SummaryDesigner::ApplySlotColor(const QString& slotCaption, TColor color)
{
    if (slotCaption == FLayout.BGSlot) {
        Work.BGColor = color;
        SetPreviewBackground();
    } else if (slotCaption == FLayout.HeadSlot) {
        Work.HeadColor = color;
        UpdateSummary();
    } else if (slotCaption == FLayout.TextSlot) {
        Work.TextColor = color;
        UpdateSummary();
    }
}

void SummaryDesigner::BGButtonClick()
{
    ResetScrollBox();
    SavedColor = Work.BGColor;
    if (ColorDialogExecute(FLayout.BGSlot)) {
        // The accepted colour is in Work already, so all that remains is to note its RGB value for
        // FormPaint.
        KeptBGRGB = qel::ColorToRGB(Work.BGColor);
    } else {
        Work.BGColor = SavedColor;
        SetPreviewBackground();
    }
    BGButton->setFocus();
}

void SummaryDesigner::HColorButtonClick()
{
    ResetScrollBox();
    SavedColor = Work.HeadColor;
    // The preview may have been rebuilt with a trial colour while the dialog was open. On cancel
    // it is rebuilt again only if the colour differs from the saved one, which spares the work
    // when nothing was tried.
    if (!ColorDialogExecute(FLayout.HeadSlot) && Work.HeadColor != SavedColor) {
        Work.HeadColor = SavedColor;
        UpdateSummary();
    }
    HColorButton->setFocus();
}

void SummaryDesigner::TColorButtonClick()
{
    ResetScrollBox();
    SavedColor = Work.TextColor;
    if (!ColorDialogExecute(FLayout.TextSlot) && Work.TextColor != SavedColor) {
        Work.TextColor = SavedColor;
        UpdateSummary();
    }
    TColorButton->setFocus();
}

// Places this window and the font dialog side by side and returns where the dialog goes. With a
// preview 400 wide at y = 10 and a dialog of 500, an area of 1280 gives a gap of 20 and a left
// offset of (1280 - 900) / 2 = 190. An area of 800 is too narrow for 900: the gap becomes -100,
// the offset 0, and the dialog covers the last 100 pixels of the preview.
QPoint SummaryDesigner::PlaceFontDialog(const QSize& size)
{
    const QRect area = ScreenArea(this);
    int gap = 2 * PreviewGroupBox->y();
    const int w = PreviewGroupBox->width();
    int pair = w + size.width();
    if (pair > area.width()) {
        gap = area.width() - pair;
        pair = area.width();
    }
    // The move has to come before mapToGlobal, which converts with the window's new position.
    move(
        area.left() + (area.width() - pair) / 2, area.top() + (area.height() - frameGeometry().height()) / 2);
    return mapToGlobal(QPoint(PreviewGroupBox->x() + w + gap, PreviewGroupBox->y()));
}

// Serves both font buttons: the flag picks which three fields of Work are handed over and which
// button gets the focus back. The callbacks hold this pointer, so they are valid for as long as
// the designer lives; the run object itself ends with this call.
void SummaryDesigner::FontButtonClick(bool heading)
{
    ResetScrollBox();
    qel::DesignFontDialogRun run;
    // The fixed pitch demand concerns the text font alone, and only where the layout asks for it;
    // headings may use other fonts.
    run.FixedPitch = !heading && FLayout.TextFontFixedPitch;
    run.MinFontNameLength = FLayout.MinFontNameLength;
    run.Beep = FOptions.BeepOnInformation;
    run.Placement = [this](const QSize& s) { return PlaceFontDialog(s); };
    run.Runner = RunFontDialog;
    run.Rebuild = [this] { UpdateSummary(); };
    run.Inform = [this](const QString& text) { ShowInformation(text); };
    run.Centre = [this] { FormCentre(); };
    if (heading)
        qel::RunDesignFontDialog(this, { Work.HeadFont, Work.HeadSize, Work.HeadStyle }, run);
    else
        qel::RunDesignFontDialog(this, { Work.TextFont, Work.TextSize, Work.TextStyle }, run);
    (heading ? HFontButton : TFontButton)->setFocus();
}

void SummaryDesigner::HFontButtonClick()
{
    FontButtonClick(true);
}

void SummaryDesigner::TFontButtonClick()
{
    FontButtonClick(false);
}

// Keeps at least one of the two sections chosen. If only the summary was ticked and is now
// cleared, the numerical box is ticked in its place, leaving the summary value false and the
// numerical one true.
void SummaryDesigner::SCheckBoxClick()
{
    if (!SCheckBox->isChecked() && !ICheckBox->isChecked()) {
        ICheckBox->setChecked(true);
        WorkShowNumerical = true;
    }
    WorkShowSummary = SCheckBox->isChecked();
}

void SummaryDesigner::ICheckBoxClick()
{
    if (!SCheckBox->isChecked() && !ICheckBox->isChecked()) {
        SCheckBox->setChecked(true);
        // The other section's value is set by hand, since setChecked does not emit clicked and its
        // handler will not run.
        WorkShowSummary = true;
    }
    WorkShowNumerical = ICheckBox->isChecked();
}

// Writing the value back makes the box show the number that was read from its text, and the same
// number then goes to Work. Called on loss of focus and before a key press triggers OK.
void SummaryDesigner::HSpinEditExit()
{
    HSpinEdit->SetValue(HSpinEdit->GetValue());
    HSpinEdit->update();
    Work.PHeadSize = HSpinEdit->GetValue();
}

void SummaryDesigner::TSpinEditExit()
{
    TSpinEdit->SetValue(TSpinEdit->GetValue());
    TSpinEdit->update();
    Work.PTextSize = TSpinEdit->GetValue();
}

void SummaryDesigner::BWCheckBoxClick()
{
    Work.BlackText = BWCheckBox->isChecked();
}

void SummaryDesigner::PBCheckBoxClick()
{
    Work.PageBreaks = PBCheckBox->isChecked();
}

// Sees the events of the child widgets before they do. The size boxes get special treatment; any
// other child goes straight to the scroll keys. Returning true stops the event there.
bool SummaryDesigner::eventFilter(QObject* watched, QEvent* event)
{
    const bool spin = HSpinEdit && (watched == HSpinEdit || watched == TSpinEdit);
    if (spin && event->type() == QEvent::FocusOut) {
        // The event is not swallowed: it goes on to the box, which still has to handle losing the
        // focus.
        watched == HSpinEdit ? HSpinEditExit() : TSpinEditExit();
    } else if (spin && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool altO = key->key() == Qt::Key_O && (key->modifiers() & Qt::AltModifier);
        if (enter || altO) {
            // The value is taken over before OK is clicked, because the click closes the dialog
            // while the box still has the focus.
            watched == HSpinEdit ? HSpinEditExit() : TSpinEditExit();
            OKButton->click();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            CancelButton->click();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && ScrollKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

// A derived class may replace this when its preview moves by another amount, for instance by whole
// lines.
int SummaryDesigner::PageStep() const
{
    return PreviewScrollBox->viewport()->height();
}

int SummaryDesigner::SideStep() const
{
    // One eighteenth of the visible width per step: 20 pixels for a viewport of 360.
    return PreviewScrollBox->viewport()->width() / 18;
}

// Without Alt the key is left to the focused control, so plain arrows still work in the spin edits
// and radio buttons.
bool SummaryDesigner::ScrollKey(const QKeyEvent* event)
{
    return (event->modifiers() & Qt::AltModifier)
        && qel::ScrollPreviewKey(PreviewScrollBox, event->key(), PageStep(), LineStep(), SideStep());
}

// The filter watches the children, so keys sent to the dialog itself or passed up by a child are
// tried for scrolling here.
void SummaryDesigner::keyPressEvent(QKeyEvent* event)
{
    if (ScrollKey(event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SummaryDesigner::wheelEvent(QWheelEvent* event)
{
    qel::ScrollPreviewWheel(PreviewScrollBox, event->angleDelta().y(), LineStep());
    // Accepted whatever the scrolling did, so the wheel does not move on to the parent window.
    event->accept();
}

QTextEdit* SummaryDesigner::NewPreviewEdit()
{
    return qel::NewPreviewRichEdit(2, FLayout.PreviewHelp);
}

void SummaryDesigner::SetEditBackground(QTextEdit* edit, TColor color)
{
    // Allows a call for an edit that has not been created yet.
    if (!edit)
        return;
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, qel::ToQColor(color));
    edit->setPalette(p);
    edit->viewport()->update();
}

// Fills in the captions for designers with a heading and a text font. The subject begins all three
// slot captions: "Sample" with headings gives "Sample background", "Sample headings" and "Sample
// text". ApplySlotColor compares these strings, so they must stay different from each other.
SummaryDesigner::Layout SummaryDesigner::HeadingTextLayout(const QString& caption,
    const QString& designerName, int helpTopic, int previewHelp, const QString& subject, bool headings,
    const QString& restoreGroupName)
{
    Layout l;
    l.Caption = caption;
    l.DesignerName = designerName;
    l.HelpTopic = helpTopic;
    l.PreviewHelp = previewHelp;
    l.BGCaption = QStringLiteral("&Background");
    l.HeadColorCaption = headings ? QStringLiteral("Hea&dings") : QStringLiteral("Hea&ding");
    l.TextColorCaption = QStringLiteral("T&ext");
    l.BGSlot = subject + QStringLiteral(" background");
    l.HeadSlot = subject + (headings ? QStringLiteral(" headings") : QStringLiteral(" heading"));
    l.TextSlot = subject + QStringLiteral(" text");
    // The shortcut letters differ from those of the colour buttons, as both groups share a window:
    // D and E for colours, A and T for fonts.
    l.HeadFontCaption = headings ? QStringLiteral("He&adings") : QStringLiteral("He&ading");
    l.TextFontCaption = QStringLiteral("&Text");
    l.RestoreGroupName = restoreGroupName;
    return l;
}

// Replaces the preview with painting off, so the empty box does not flash. It clears the caller's
// old pointer but does not store fresh there; the caller has to do that.
void SummaryDesigner::SwapPreview(QTextEdit* fresh, QTextEdit*& old)
{
    setUpdatesEnabled(false);
    // Takes the old widget out of the scroll area, which would otherwise delete it in setWidget
    // and make the delete below a second one. A null old is fine on the first call.
    PreviewScrollBox->takeWidget();
    delete old;
    old = nullptr;
    PreviewScrollBox->setWidget(fresh);
    // A widget put into a scroll area that is already visible stays hidden until it is shown
    // explicitly.
    fresh->show();
    setUpdatesEnabled(true);
}

// Runs work under the wait cursor. Painting is switched on again on both paths, since work may
// have turned it off and then failed before turning it on. The exception is passed on after the
// cleanup.
void SummaryDesigner::RunBusy(const std::function<void()>& work)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        work();
    } catch (...) {
        setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
        throw;
    }
    setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
}

void SummaryDesigner::FitPreview(QWidget* preview, int width, int height)
{
    // The scroll area resizes its widget to fit the viewport, so this minimum is what makes scroll
    // bars appear once the content is larger.
    preview->setMinimumSize(width, height);
}

namespace qel {

void ShowPreferencesWriteError(QWidget* owner, const SummaryDesignerOptions& options)
{
    ShowMessage(MessageIcon::Error, QStringLiteral("Error writing user preferences to disk.  Disk full?"),
        QMessageBox::Ok, owner, options.BeepOnError);
}

// Turns a finished dialog into changes to the caller's scheme. Any result but Accepted returns an
// empty outcome and leaves the scheme alone. A failed save is reported and flagged, yet the new
// design stays in force.
SummaryDesignOutcome TakeDesign(const SummaryDesigner& d, int result, QWidget* owner,
    SummaryDesignScheme& scheme, const SummaryDesignerOptions& options, const std::function<bool()>& store)
{
    if (result != QDialog::Accepted)
        return {};
    // Must come before the assignment, or the scheme would be compared with itself and no
    // difference found.
    SummaryDesignOutcome outcome = CompareSchemes(scheme, d.Work);
    scheme = d.Work;
    scheme.HeadFont = FontFamilyName(scheme.HeadFont);
    scheme.TextFont = FontFamilyName(scheme.TextFont);
    // The store function runs only when the box is ticked, and after the scheme and its font names
    // have been updated, so it can save the new values.
    if (d.SaveCheckBox->isChecked() && !store()) {
        outcome.SaveFailed = true;
        ShowPreferencesWriteError(owner, options);
    }
    return outcome;
}

} // namespace qel

void SummaryDesigner::FitWidthToPreview(int previewWidth)
{
    // Applies pending layout changes first, as the sums below rely on current widths.
    layout()->activate();
    const int side = width() - PreviewGroupBox->width();
    const int frame = PreviewGroupBox->width() - PreviewScrollBox->viewport()->width();
    // Adds everything around the preview to its width. At 760 wide with a group box of 460 and a
    // viewport of 440, side is 300 and frame 20; a preview of 600 and a scroll bar of 17 then want
    // 937.
    const int wanted = previewWidth + frame + side + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The present width is the lower bound, so a narrow preview does not shrink the window, and
    // 19/20 of the screen width is the upper: 1824 on a screen of 1920.
    resize(std::clamp(wanted, width(), ScreenArea(this).width() * 19 / 20), height());
}
