/*
 * Gives the template override dialogs their common controls and the cycle that stores and draws
 * their settings. A changed control calls ApplyState, which enables Apply if something differs;
 * Apply, colour and font changes then go through RedrawStored, which runs UpdateSettings and
 * RedrawPlot and notes a failure in FRedrawFailed. Colours and fonts are written to
 * WorkingTemplate before the redraw, while the other controls are read by UpdateSettings. Tag must
 * be 1 for ApplyState to act, so a dialog can fill its controls under another value. The free
 * functions at the end build the control groups.
 */
#include "graphdialogs/gui/TemplateOverrideParts.h"

#include "graphdialogs/gui/TemplateColorFont.h"
#include "grid/gui/QELSpinEdit.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/MessageService.h"
#include "settings/StoredTextCheck.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

TQELTemplateOverride::TQELTemplateOverride(QWidget* owner, const char* name)
    : QDialog(owner)
{
    setObjectName(QString::fromLatin1(name));
}

TQELTemplateOverride::~TQELTemplateOverride()
{
    // The controls lose the focus while the base class hides the dialog: no handler may run then.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

// Returns the column inside the scroll box. What the caller adds to outer afterwards stands below
// the box and does not scroll; the box takes the spare height through its stretch of 1.
QVBoxLayout* TQELTemplateOverride::MakeScrollColumn(QVBoxLayout*& outer)
{
    outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    TempScrollBox = new QScrollArea(this);
    TempScrollBox->setObjectName(QStringLiteral("TempScrollBox"));
    TempScrollBox->setWidgetResizable(true);
    TempScrollBox->setFrameShape(QFrame::NoFrame);
    TempScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    TempScrollBox->setWidget(content);
    outer->addWidget(TempScrollBox, 1);
    return column;
}

// The buttons get the dialog as parent but no place in a layout; that is left to the caller.
// ApplyState and RedrawStored use ApplyButton, so this has to run before Tag becomes 1.
void TQELTemplateOverride::MakeButtons(int helpTopic)
{
    FHelpTopic = helpTopic;
    const auto make
        = [this](const QString& text, const char* name) { return qel::TemplateButton(text, name, this); };
    ApplyButton = make(QStringLiteral("&Apply"), "ApplyButton");
    OKButton = make(QStringLiteral("&OK"), "OKButton");
    CancelButton = make(QStringLiteral("Cancel"), "CancelButton");
    HelpButton = make(QStringLiteral("&Help"), "HelpButton");
    qel::SetHelpContext(ApplyButton, 4234);
    qel::SetHelpContext(OKButton, 3000);
    qel::SetHelpContext(CancelButton, 3002);
    qel::SetHelpContext(HelpButton, 3004);
    // accept and reject are virtual, so an override in a derived dialog runs for these clicks too.
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
    connect(HelpButton, &QPushButton::clicked, this, [this] {
        qel::ShowHelpTopic(FHelpTopic, this);
        qel::InstallContextHelp(this, FHelpTopic);
    });
    qel::InstallContextHelp(this, FHelpTopic);
}

// Call this after MakeButtons and MakeCommonControls: it takes CancelButton and the two tick
// length edits as they are at this moment.
void TQELTemplateOverride::WatchEditKeys(
    const std::vector<QWidget*>& controls, const std::vector<QWidget*>& unsignedEdits)
{
    std::vector<QWidget*> all { MajorSpinEdit, MinorSpinEdit };
    all.insert(all.end(), controls.begin(), controls.end());
    new qel::NumberEditKeys(CancelButton, all, unsignedEdits);
    // OK is no default button: Enter clicks the focused button only.
    new qel::DialogEnterKeys(this);
}

void TQELTemplateOverride::MakeCommonControls(QWidget* parent, const QString& labelFontCaption)
{
    const qel::TemplateColourButtons colours = qel::MakeTemplateColourButtons(parent);
    ColorsGroupBox = colours.Group;
    BGColorButton = colours.Background;
    GraphColorButton = colours.Graph;
    TitleColorButton = colours.Title;
    LabelColorButton = colours.Label;
    MonoCheckBox = colours.Mono;
    const qel::TemplateFontButtons fonts = qel::MakeTemplateFontButtons(parent, labelFontCaption);
    FontsGroupBox = fonts.Group;
    TickFontButton = fonts.Tick;
    AxisFontButton = fonts.Axis;
    TitleFontButton = fonts.Title;
    LabelFontButton = fonts.Label;
    const qel::TemplateDecimalButtons dec = qel::MakeTemplateDecimalButtons(parent);
    DecimalGroupBox = dec.Group;
    SysRadioButton = dec.Sys;
    PeriodRadioButton = dec.Period;
    CommaRadioButton = dec.Comma;
    // The callback runs at later changes of a length; while Tag is not 1 it has no effect.
    const qel::TemplateTickLengths ticks = qel::MakeTemplateTickLengths(parent, [this] { ApplyState(); });
    TickGroupBox = ticks.Group;
    MajorSpinEdit = ticks.Major;
    MinorSpinEdit = ticks.Minor;
    // The slot numbers follow the order of this list and must match TemplateFontSlot: Tick 1, Axis
    // 2, Title 3, Label 4. Each connection captures its own copy of the number.
    int slot = 1;
    for (QPushButton* b : { TickFontButton, AxisFontButton, TitleFontButton, LabelFontButton }) {
        connect(b, &QPushButton::clicked, this, [this, slot] { FontButtonClick(slot); });
        ++slot;
    }
}

QString TQELTemplateOverride::DecSepCode() const
{
    // The struct is put together again from the stored pointers, so that the letters of the code
    // are defined in one place.
    return qel::TemplateDecimalButtons { DecimalGroupBox, SysRadioButton, PeriodRadioButton,
        CommaRadioButton }
        .Code();
}

void TQELTemplateOverride::CheckDecSep(const QString& code) const
{
    qel::TemplateDecimalButtons { DecimalGroupBox, SysRadioButton, PeriodRadioButton, CommaRadioButton }
        .Check(code);
}

void TQELTemplateOverride::LoadTickLengths(int major, int minor) const
{
    qel::TemplateTickLengths { TickGroupBox, MajorSpinEdit, MinorSpinEdit }.Load(major, minor);
}

// Setting the text can fire change handlers that call ApplyState. Tag 0 keeps them quiet in
// between, and one call at the end compares the finished text. A text of blanks only becomes
// defaultText.
void TQELTemplateOverride::TrimText(QLineEdit* edit, const QString& defaultText)
{
    const int saved = Tag;
    Tag = 0;
    edit->setText(edit->text().trimmed());
    if (edit->text().isEmpty())
        edit->setText(defaultText);
    Tag = saved;
    ApplyState();
}

// Returns false in every case, so a check can show the message and return its result in one
// statement. The first edit with an unstorable text is scrolled into view and focused; if there is
// none, the focus is left alone.
bool TQELTemplateOverride::ShowTextRefusal(const QString& message, QLineEdit* const* edits, std::size_t count)
{
    qel::ShowMessage(qel::MessageIcon::Warning, message, QMessageBox::Ok, this, BeepOnError);
    for (std::size_t i = 0; i < count; ++i)
        if (!qel::IsStorableText(edits[i]->text())) {
            TempScrollBox->ensureWidgetVisible(edits[i]);
            edits[i]->setFocus();
            break;
        }
    return false;
}

void TQELTemplateOverride::FitToContent(int lowerHeight)
{
    const QRect s = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    QWidget* content = TempScrollBox->widget();
    // The content must take its own size before its hints are used for the dialog's size.
    content->adjustSize();
    // At most seven eighths of the screen's height: on 768 pixels the limit is 672. Content of 600
    // with 100 below it needs 700, so the bar is on and the height is 672; content of 500 gives
    // 600 without a bar.
    const int limit = s.height() * 7 / 8;
    const bool scrolls = content->sizeHint().height() + lowerHeight > limit;
    TempScrollBox->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The horizontal bar is off, so the width of the vertical one must be added or it would cut
    // off part of the controls.
    resize(content->sizeHint().width()
            + (scrolls ? TempScrollBox->verticalScrollBar()->sizeHint().width() : 0) + 16,
        std::min(content->sizeHint().height() + lowerHeight, limit));
    TempScrollBox->verticalScrollBar()->setValue(0);
}

void TQELTemplateOverride::ApplyButtonClick()
{
    // The edits are committed first, so that the two checks below read their final values. A
    // refused text ends the click before anything is stored or drawn.
    CommitEdits();
    if (!TextsStorable())
        return;
    // After a failed drawing the plot is drawn again even if the controls equal the template.
    if (FRedrawFailed || GraphChanged())
        UpdateGT();
    ApplyButton->setEnabled(FRedrawFailed);
}

void TQELTemplateOverride::ApplyState()
{
    // A failed drawing keeps Apply enabled whatever the controls hold, so that the user can try
    // again.
    if (Tag == 1)
        ApplyButton->setEnabled(FRedrawFailed || GraphChanged());
}

bool TQELTemplateOverride::RedrawStored(const std::function<void()>& redraw)
{
    // The template as drawn last, with the colour or font just chosen: after a failed drawing the
    // deferred controls differ from it again, so that the window's OK still draws them.
    const TGraphTemplate kept = WorkingTemplate;
    // The flag lasts until the next redraw, and ApplyState and ApplyButtonClick read it meanwhile.
    // The callback puts back the template copied above, undoing what UpdateSettings wrote before
    // the failure.
    FRedrawFailed = !qel::GuardRedraw(this, redraw, [&kept] { WorkingTemplate = kept; });
    ApplyButton->setEnabled(FRedrawFailed);
    return !FRedrawFailed;
}

// The full update: RedrawStored outside handles a failure, RunOverrideUpdate inside disables the
// dialog. The settings must be stored before the plot is drawn from them.
void TQELTemplateOverride::UpdateGT()
{
    RedrawStored([this] {
        qel::RunOverrideUpdate(*this, ApplyButton, OKButton, [this] {
            UpdateSettings();
            RedrawPlot();
        });
    });
}

// Runs from the font dialog's Apply, while that dialog is still open. Unlike UpdateGT it shows
// just the wait cursor and leaves the enabled state and the focus as they are.
void TQELTemplateOverride::UpdateColorFont()
{
    RedrawStored([this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The destructor gives the cursor back on every way out, also when the drawing throws.
        struct Back {
            ~Back() { QApplication::restoreOverrideCursor(); }
        } back;
        UpdateSettings();
        RedrawPlot();
    });
}

void TQELTemplateOverride::ColourButtonClick(TColor TGraphTemplate::*field, bool shown)
{
    // sender() is null when the method is called directly and not by a signal, hence the test
    // before the focus is set.
    auto* button = qobject_cast<QPushButton*>(sender());
    TColor colour = WorkingTemplate.*field;
    if (qel::EditTemplateColor(this, colour)) {
        QApplication::processEvents();
        WorkingTemplate.*field = colour;
        // A colour that is not shown in the plot now is stored without a redraw.
        if (shown)
            UpdateGT();
    }
    qel::InstallContextHelp(this, FHelpTopic);
    if (button)
        button->setFocus();
}

void TQELTemplateOverride::FontButtonClick(int slot)
{
    auto* button = qobject_cast<QPushButton*>(sender());
    qel::TemplateFontRequest request;
    request.Slot = static_cast<qel::TemplateFontSlot>(slot);
    request.BeepOnInformation = BeepOnInformation;
    request.ApplyRedraw = [this] { UpdateColorFont(); };
    // The height of the title bar and frame: a frame of 630 around a client area of 600 gives 30.
    // Before the window has a frame the two are equal and the offset is 0.
    request.EdgeOffset = std::max(0, frameGeometry().height() - height());
    request.TitleAtBottom = FTitleFontAtBottom;
    // The font is already in WorkingTemplate here. True can also mean that a cancel took back an
    // applied font, which the plot still shows until this redraw.
    if (qel::EditTemplateFont(this, WorkingTemplate, request))
        UpdateGT();
    qel::InstallContextHelp(this, FHelpTopic);
    if (button)
        button->setFocus();
}

namespace qel {

void RunOverrideUpdate(
    QDialog& Dialog, QPushButton* Apply, QPushButton* OK, const std::function<void()>& Work)
{
    // Disabling the dialog takes the focus from its control: it goes back there, or from Apply to OK.
    const bool applyFocused = Apply->hasFocus();
    // The focus has to be noted before the dialog is disabled, because disabling takes it away.
    const FocusKeeper focus(&Dialog);
    Dialog.setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor undoes the waiting state even when Work throws. Its order matters: events
    // queued during the work are handled while the dialog is still disabled, so that a second
    // click on Apply does nothing, and the focus comes last, because a disabled control cannot
    // take it.
    struct Back {
        QDialog& d;
        QPushButton* ok;
        bool applyFocused;
        const FocusKeeper& focus;
        ~Back()
        {
            QApplication::processEvents();
            d.setEnabled(true);
            QApplication::restoreOverrideCursor();
            // Apply is disabled by RedrawStored after a successful drawing and would lose the
            // focus again, so OK takes it.
            if (applyFocused && ok->isEnabled())
                ok->setFocus();
            else
                focus.Restore();
        }
    } back { Dialog, OK, applyFocused, focus };
    Work();
}

// Fills the controls from T. It can also change T and Saved, where the minor ticks are longer than
// the major ones.
void LoadTemplateOverrideFields(const TemplateOverrideFields& F, TGraphTemplate& T, TGraphTemplate& Saved)
{
    F.AxesWidth->SetValue(T.LineWid);
    (T.DecSep == QLatin1String("S")          ? F.Sys
            : T.DecSep == QLatin1String("P") ? F.Period
                                             : F.Comma)
        ->setChecked(true);
    F.Aspect->SetValue(T.Aspect);
    // A value outside the list picks the nearest entry: 7 selects 2 and -1 selects 0.
    F.RefStyle->setCurrentIndex(std::clamp(int(T.UnusedInt1), 0, 2));
    F.Major->SetValue(T.MajorLen);
    F.Minor->SetMaxValue(T.MajorLen);
    // With major 5 and minor 8, T's minor becomes 5. Saved is brought to its own major length too,
    // so that two templates with equal lengths do not come to differ through this correction.
    if (T.MinorLen > T.MajorLen) {
        T.MinorLen = T.MajorLen;
        Saved.MinorLen = Saved.MajorLen;
    }
    F.Minor->SetValue(T.MinorLen);
    F.VFWidth->SetValue(T.VFWid);
    F.YVar->setText(T.VarYLabel);
    F.YSD->setText(T.SDYLabel);
    F.YCV->setText(T.CVYLabel);
    F.Mono->setChecked(T.Mono);
}

QPushButton* TemplateButton(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default from the start, and Enter in another control
    // could then press one.
    b->setAutoDefault(false);
    return b;
}

namespace {

// A length from 1 to 10, hence two characters. The edit is read-only, so digits cannot be typed
// into it.
TQELSpinEdit* Length(QWidget* parent, const char* name)
{
    auto* e = new TQELSpinEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetMinValue(1);
    e->SetMaxValue(10);
    e->SetMaxLength(2);
    e->setReadOnly(true);
    e->setFixedWidth(56);
    e->SetValue(1);
    return e;
}

} // namespace

// This group comes back without a layout, so the caller arranges its controls; the font, decimal
// and tick groups bring their own.
TemplateColourButtons MakeTemplateColourButtons(QWidget* parent)
{
    TemplateColourButtons c;
    c.Group = new QGroupBox(QStringLiteral(" Graph &Colors "), parent);
    c.Background = TemplateButton(QStringLiteral("Background"), "BGColorButton", c.Group);
    c.Graph = TemplateButton(QStringLiteral("Graph"), "GraphColorButton", c.Group);
    c.Title = TemplateButton(QStringLiteral("Title"), "TitleColorButton", c.Group);
    c.Label = TemplateButton(QStringLiteral("Labels"), "LabelColorButton", c.Group);
    c.Mono = new QCheckBox(QStringLiteral("Monochrome"), c.Group);
    c.Mono->setObjectName(QStringLiteral("MonoCheckBox"));
    return c;
}

TemplateFontButtons MakeTemplateFontButtons(QWidget* parent, const QString& labelCaption)
{
    TemplateFontButtons f;
    f.Group = new QGroupBox(QStringLiteral(" Graph &Fonts "), parent);
    auto* g = new QGridLayout(f.Group);
    f.Tick = TemplateButton(QStringLiteral("Tick Labels"), "TickFontButton", f.Group);
    f.Axis = TemplateButton(QStringLiteral("Axis Labels"), "AxisFontButton", f.Group);
    f.Title = TemplateButton(QStringLiteral("Title"), "TitleFontButton", f.Group);
    f.Label = TemplateButton(labelCaption, "LabelFontButton", f.Group);
    g->addWidget(f.Tick, 0, 0);
    g->addWidget(f.Axis, 0, 1);
    g->addWidget(f.Title, 1, 0);
    g->addWidget(f.Label, 1, 1);
    return f;
}

QString TemplateDecimalButtons::Code() const
{
    // Comma is the fallback: C is also the answer while no button is checked.
    return Sys->isChecked()   ? QStringLiteral("S")
        : Period->isChecked() ? QStringLiteral("P")
                              : QStringLiteral("C");
}

// A code other than S or P checks Comma, so a text such as X is read back by Code as C.
void TemplateDecimalButtons::Check(const QString& code) const
{
    (code == QLatin1String("S") ? Sys : code == QLatin1String("P") ? Period : Comma)->setChecked(true);
}

TemplateDecimalButtons MakeTemplateDecimalButtons(QWidget* parent)
{
    TemplateDecimalButtons d;
    d.Group = new QGroupBox(QStringLiteral(" &Decimal "), parent);
    auto* g = new QHBoxLayout(d.Group);
    // Radio buttons with the same parent exclude each other, so the common group box is what keeps
    // one choice at a time.
    d.Sys = new QRadioButton(QStringLiteral("System"), d.Group);
    d.Period = new QRadioButton(QStringLiteral("Period"), d.Group);
    d.Comma = new QRadioButton(QStringLiteral("Comma"), d.Group);
    d.Sys->setObjectName(QStringLiteral("SysRadioButton"));
    d.Period->setObjectName(QStringLiteral("PeriodRadioButton"));
    d.Comma->setObjectName(QStringLiteral("CommaRadioButton"));
    for (QRadioButton* b : { d.Sys, d.Period, d.Comma })
        g->addWidget(b);
    return d;
}

void TemplateTickLengths::Load(int major, int minor) const
{
    // The limit is set before the minor length, so that it already fits the new value. An
    // unchanged major text sends no textChanged, so the handler below cannot be relied on for the
    // limit.
    Major->SetValue(major);
    Minor->SetMaxValue(major);
    Minor->SetValue(minor);
}

// Keeps the minor length at or below the major one. changed may be empty, and may run more than
// once for one edit, since lowering the major length can change the minor one too.
TemplateTickLengths MakeTemplateTickLengths(QWidget* parent, const std::function<void()>& changed)
{
    TemplateTickLengths t;
    t.Group = new QGroupBox(QStringLiteral(" Tick Mark &Lengths "), parent);
    auto* g = new QGridLayout(t.Group);
    t.Major = Length(t.Group, "MajorSpinEdit");
    t.Minor = Length(t.Group, "MinorSpinEdit");
    g->addWidget(new QLabel(QStringLiteral("Major Tick Marks:"), t.Group), 0, 0);
    g->addWidget(t.Major, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Minor Tick Marks:"), t.Group), 1, 0);
    g->addWidget(t.Minor, 1, 1);
    g->setColumnStretch(2, 1);
    // The struct is a local, so the handlers capture copies of the pointers and not the struct
    // itself.
    TQELSpinEdit* major = t.Major;
    TQELSpinEdit* minor = t.Minor;
    QObject::connect(major, &QLineEdit::textChanged, major, [major, minor, changed] {
        // Going from major 6 to 3 with minor 5 sets the limit to 3 and brings the minor length
        // down to 3.
        minor->SetMaxValue(major->GetValue());
        if (minor->GetValue() > major->GetValue())
            minor->SetValue(major->GetValue());
        if (changed)
            changed();
    });
    QObject::connect(minor, &QLineEdit::textChanged, minor, [minor, changed] {
        // With major 1 the minor range is 1 to 1, and another value is put back to 1. That change
        // calls this handler again, which then finds the values equal and goes no deeper.
        if (minor->MinValue() == minor->MaxValue() && minor->GetValue() != minor->MinValue())
            minor->SetValue(minor->MinValue());
        if (changed)
            changed();
    });
    return t;
}

// Writes each value back limited to its edit's own range, so the ranges must be set before the
// call.
void ClampSpinEdits(std::initializer_list<TQELSpinEdit*> edits)
{
    for (TQELSpinEdit* e : edits)
        e->SetValue(e->ClampValue(e->GetValue()));
}

} // namespace qel
