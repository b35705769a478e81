/*
 * Runs two modal dialogs of the quick plot window: one picks the graph types of base and inset,
 * the other sets the inset's size, position and fonts and the base label's position. Each is
 * opened by a button handler of the window, which fills the fields while Tag is 0, sets Tag to 1
 * so that edits count as the user's, and then calls exec(). Apply stores the fields in the shared
 * QPWork and redraws while the dialog stays open. OK only closes it, and the button handler then
 * stores what still differs. Cancel makes the handler put back the values it saved before opening.
 */
#include "quickplot/gui/QELQPInsetForms.h"

#include "grid/gui/QELRealSpinEdit.h"
#include "grid/gui/QELSpinEdit.h"
#include "graphdialogs/gui/OnlyValueEdits.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramState.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "quickplot/gui/QELQVFPlotForm.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QPointer>

// Both pointers are set by the button handlers for as long as their dialog exists. Being
// QPointers, they turn null by themselves when the dialog is deleted.
QPointer<TQELQPInsetDefine> QELQPInsetDefine;
QPointer<TQELQPInset> QELQPInset;

namespace {

// The comma expression makes the registration run as part of initialising a constant, before any
// dialog is opened. The callback only clears the pointers and deletes nothing.
[[maybe_unused]] const bool InsetFormsResetRegistered = (qel::RegisterStateReset([] {
    QELQPInsetDefine = nullptr;
    QELQPInset = nullptr;
}),
    true);

// Gives x as an edit of that width would show it, by writing it as text and reading it back.
// Comparing a field with the full-precision value would report a change nobody made: if 1/3 is
// shown as 0.333333, both sides must be 0.333333. Text that can't be read back yields x itself.
double Rounded(int width, double x)
{
    double v = x;
    return qel::ReadValueText(FitNumberToWidth(width, x), v) ? v : x;
}

// True for the states a number passes through while being typed: nothing, a lone separator, a lone
// minus, or a minus with a separator. "-5" is complete.
bool Incomplete(const QString& text)
{
    const QString t = text.trimmed();
    const QString sep = QString(qel::DecimalSeparator());
    return t.isEmpty() || t == sep || t == QLatin1String("-") || t == QLatin1String("-") + sep;
}

// Unreadable text counts as 0, so callers have to rule out incomplete fields first, either with
// Incomplete() or by clamping them.
double NumberOf(const QString& text)
{
    double v = 0;
    return qel::ReadValueText(text.trimmed(), v) ? v : 0;
}

// Returns a reference into QPWork for type 1 variance or 2 SD; every other number falls to CV,
// which is why callers clamp the type to 1..3 first.
bool& LabelFlagOf(int type)
{
    return type == 1 ? QPWork.QPVarPlotLabel : type == 2 ? QPWork.QPSDPlotLabel : QPWork.QPCVPlotLabel;
}

// A half-typed field has no number to clamp, so it takes the minimum; a readable one is moved to
// the nearest allowed value.
void ClampReal(TQELRealSpinEdit* e)
{
    if (Incomplete(e->text()))
        e->SetValue(e->MinValue());
    else
        e->SetValue(e->ClampValue(e->GetValue()));
}

// std::clamp requires that the minimum does not exceed the maximum, so the field's limits must be
// set in that order before this is called.
void ClampInt(TQELSpinEdit* e)
{
    e->SetValue(std::clamp(e->GetValue(), e->MinValue(), e->MaxValue()));
}

} // namespace

// --- Configure ---

TQELQPInsetDefine::TQELQPInsetDefine(TQELQVFPlot* Owner)
    : QDialog(Owner)
    , FWindow(Owner)
{
    setWindowTitle(QStringLiteral(" Configure"));
    setFixedSize(330, 190);
    QGroupBox* graphs = new QGroupBox(QStringLiteral(" Inset Combination "), this);
    graphs->setGeometry(10, 6, 310, 126);
    // Radio buttons exclude each other only among children of one parent, so the base and inset
    // choices need a box each to stay independent.
    QGroupBox* base = new QGroupBox(QStringLiteral(" &Base Graph "), graphs);
    base->setGeometry(10, 22, 140, 96);
    QGroupBox* inset = new QGroupBox(QStringLiteral(" I&nset Graph "), graphs);
    inset->setGeometry(160, 22, 140, 96);
    const QString names[3] = { QStringLiteral("Variance"), QStringLiteral("SD"), QStringLiteral("CV (%)") };
    // The first three help numbers belong to the base buttons, the last three to the inset
    // buttons, hence helps[i + 3] below.
    const int helps[6] = { 552, 554, 556, 558, 560, 562 };
    for (int i = 0; i < 3; ++i) {
        Base[i] = new QRadioButton(names[i], base);
        Base[i]->setGeometry(12, 20 + 24 * i, 120, 22);
        InsetType[i] = new QRadioButton(names[i], inset);
        InsetType[i]->setGeometry(12, 20 + 24 * i, 120, 22);
        qel::SetHelpContext(Base[i], helps[i]);
        qel::SetHelpContext(InsetType[i], helps[i + 3]);
        // clicked is not emitted by setChecked(), so filling the dialog in code does not come
        // through here. The combinations are updated first because that may move the inset choice,
        // which GraphChanged() then has to see.
        connect(Base[i], &QRadioButton::clicked, this, [this] {
            UpdateCombinations();
            if (Tag != 0)
                ApplyButton->setEnabled(GraphChanged());
        });
        connect(InsetType[i], &QRadioButton::clicked, this, [this] {
            if (Tag != 0)
                ApplyButton->setEnabled(GraphChanged());
        });
    }
    ApplyButton = new QPushButton(QStringLiteral("&Apply"), this);
    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    HelpButton = new QPushButton(QStringLiteral("&Help"), this);
    int x = 10;
    for (QPushButton* b : { ApplyButton, OKButton, CancelButton, HelpButton }) {
        b->setGeometry(x, 146, 72, 30);
        // Qt makes push buttons in a dialog auto-default, so the focused one would answer Enter;
        // that is switched off here.
        b->setAutoDefault(false);
        x += 79;
    }
    qel::SetHelpContext(ApplyButton, 564);
    qel::SetHelpContext(OKButton, 3000);
    qel::SetHelpContext(CancelButton, 3002);
    qel::SetHelpContext(HelpButton, 3004);
    qel::InstallContextHelp(this, 550);
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(550, this); });
    new qel::DialogEnterKeys(this);
}

// Packs both choices into the form of QPWork.QPInset: tens for the base, units for the inset, 1
// variance, 2 SD, 3 CV. Base variance with inset CV gives 13. With no button checked, a part
// counts as 3.
int TQELQPInsetDefine::CheckedCode() const
{
    int base = 3;
    for (int i = 0; i < 3; ++i)
        if (Base[i]->isChecked())
            base = i + 1;
    const int inset = InsetType[0]->isChecked() ? 1 : InsetType[1]->isChecked() ? 2 : 3;
    return 10 * base + inset;
}

// Keeps base and inset from showing the same type by disabling the inset button that matches the
// base. It does nothing while Tag is 0, so the opening code has to disable that button itself.
void TQELQPInsetDefine::UpdateCombinations()
{
    if (Tag == 0)
        return;
    const int base = CheckedCode() / 10;
    for (int i = 0; i < 3; ++i)
        InsetType[i]->setEnabled(i + 1 != base);
    // A checked inset of the base's profile moves on: Variance to SD, SD to Variance, CV to SD.
    if (InsetType[base - 1]->isChecked())
        InsetType[base == 2 ? 0 : 1]->setChecked(true);
}

// After a failed redraw the stored code already equals the checked one, so the flag is what keeps
// the change on offer.
bool TQELQPInsetDefine::GraphChanged() const
{
    return FRedrawFailed || CheckedCode() != QPWork.QPInset;
}

void TQELQPInsetDefine::UpdateSettings()
{
    const int code = CheckedCode();
    // Only a new base sets the inset position to -1001.0: going from 12 to 13 keeps it, going from
    // 12 to 21 does not. The test must come before QPInset is overwritten, since it compares with
    // the old code.
    if (code / 10 != QPWork.QPInset / 10)
        QPWork.QPInsetX = QPWork.QPInsetY = -1001.0;
    QPWork.QPInset = code;
}

void TQELQPInsetDefine::ApplyButtonClick()
{
    if (GraphChanged()) {
        // UpdateSettings() stores the choice before the drawing is tried, so a failure leaves
        // QPWork changed but not drawn. The flag remembers this for GraphChanged().
        FRedrawFailed = !qel::GuardRedraw(this, [this] {
            qel::RunWithWindowBusy(this, [this] {
                UpdateSettings();
                FWindow->DisplayInset();
            });
        });
    }
    // Focus is moved on before the button is disabled, because a disabled widget can't keep it.
    if (ApplyButton->hasFocus())
        OKButton->setFocus();
    ApplyButton->setEnabled(FRedrawFailed);
}

void TQELQVFPlot::DefineButtonClick()
{
    BeginDialog(DefineButton);
    const int code = QPWork.QPInset;
    const double savedX = QPWork.QPInsetX, savedY = QPWork.QPInsetY;
    TQELQPInsetDefine* d = nullptr;
    // Cleans up on every way out, exceptions included. It holds a reference to the pointer d, so
    // it sees the dialog created further down, and deleting is harmless if d is still null. As it
    // runs at the end of the function, the dialog is still alive when its settings are read after
    // exec().
    struct Ending {
        TQELQVFPlot* w;
        TQELQPInsetDefine*& d;
        ~Ending()
        {
            delete d;
            QELQPInsetDefine = nullptr;
            QApplication::processEvents();
            w->EndDialog();
        }
    } ending { this, d };
    d = new TQELQPInsetDefine(this);
    QELQPInsetDefine = d;
    // Splits the code into its digits, 13 into base 1 and inset 3, and clamps both so that the
    // array indexes below stay within 0..2.
    const int base = std::clamp(code / 10, 1, 3), inset = std::clamp(code % 10, 1, 3);
    d->Base[base - 1]->setChecked(true);
    // Done by hand because UpdateCombinations() returns at once while Tag is 0.
    d->InsetType[base - 1]->setEnabled(false);
    d->Base[base - 1]->setFocus();
    d->InsetType[inset - 1]->setChecked(true);
    d->ApplyButton->setEnabled(false);
    PlaceInsetDefine(d);
    d->Tag = 1;
    QApplication::processEvents();
    // The window is enabled only while exec() runs, whose modality keeps input away from it, and
    // disabled again for the work that follows.
    setEnabled(true);
    const int r = d->exec();
    setEnabled(false);
    update();
    QApplication::processEvents();
    // OK has work to do only if something differs from what Apply last stored, or if that redraw
    // failed.
    if (r == QDialog::Accepted) {
        // After Cancel, QPWork differs from the saved values only if Apply was used in between.
        // The position is compared too, since a change of base overwrites it.
        if (d->GraphChanged())
            FinishOptionDialog(true, [d] { d->UpdateSettings(); }, true);
    } else if (QPWork.QPInset != code || QPWork.QPInsetX != savedX || QPWork.QPInsetY != savedY) {
        FinishOptionDialog(
            true,
            [code, savedX, savedY] {
                QPWork.QPInset = code;
                QPWork.QPInsetX = savedX;
                QPWork.QPInsetY = savedY;
            },
            true);
    }
}

// --- Inset Settings ---

void TQELQPInset::PositionLimits()
{
    // Limits and values come from the state of the current drawing, not from QPWork. LabelGroupBox
    // must already be enabled or disabled to match the base label, because that decides whether
    // the label fields get real positions or just 0.
    const qel::QuickPlotInsetPlace& place = qel::QPInset().Place;
    const qel::QuickPlotPaintState& p = qel::QPPaint();
    InsetXNumEdit->SetMinValue(place.XLo);
    InsetXNumEdit->SetMaxValue(place.XHi);
    InsetXNumEdit->SetValue(place.XPos);
    InsetYNumEdit->SetMinValue(place.YLo);
    InsetYNumEdit->SetMaxValue(place.YHi);
    InsetYNumEdit->SetValue(place.YPos);
    if (LabelGroupBox->isEnabled()) {
        XPosEdit->SetMinValue(p.BaseLabelXMin);
        XPosEdit->SetMaxValue(p.BaseLabelXMax);
        XPosEdit->SetValue(p.BaseLabelX);
        YPosEdit->SetMinValue(p.BaseLabelYMin);
        YPosEdit->SetMaxValue(p.BaseLabelYMax);
        YPosEdit->SetValue(p.BaseLabelY);
        qel::ShowFieldStarts({ XPosEdit, YPosEdit });
    } else {
        XPosEdit->SetValue(0);
        YPosEdit->SetValue(0);
    }
}

void TQELQPInset::LayOut()
{
    // Sizes the dialog to the screen and sets the buttons in two rows in the bottom 84 pixels,
    // with the scroll area above. The content's fixed size, the scroll area and the buttons must
    // exist before this is called.
    const QRect s = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
    const int panel = 84;
    QWidget* content = InsetScrollBox->widget();
    const qel::ScrollingDialogSize size = qel::ScrollingDialogRule({ .ContentHeight = content->height(),
        .LowerHeight = panel,
        .ScreenHeight = s.height(),
        .ContentWidth = content->width(),
        .ScrollBarWidth = InsetScrollBox->verticalScrollBar()->sizeHint().width() });
    InsetScrollBox->verticalScrollBar()->setValue(0);
    InsetScrollBox->setVerticalScrollBarPolicy(size.Scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int h = size.Height;
    setFixedSize(size.ClientWidth, h);
    InsetScrollBox->setGeometry(0, 0, width(), h - panel);
    // The two button columns share the spare width in three gaps: a width of 324 gives left = (324
    // - 160) / 3 = 54, so the columns start at 54 and 188.
    const int bw = 80, left = (width() - 2 * bw) / 3;
    ApplyButton->setGeometry(left, h - 78, bw, 30);
    OKButton->setGeometry(2 * left + bw, h - 78, bw, 30);
    CancelButton->setGeometry(left, h - 40, bw, 30);
    HelpButton->setGeometry(2 * left + bw, h - 40, bw, 30);
}

TQELQPInset::TQELQPInset(TQELQVFPlot* Owner)
    : QDialog(Owner)
    , FWindow(Owner)
{
    setWindowTitle(QStringLiteral(" Inset Settings"));
    QWidget* content = new QWidget;
    // Places a caption and its edit on one line. The buddy link lets the caption's & shortcut
    // focus the edit, and the returned label allows the font rows to be greyed together with their
    // edits.
    const auto row = [](QWidget* parent, const QString& caption, QWidget* edit, int y) {
        QLabel* l = new QLabel(caption, parent);
        l->setGeometry(12, y + 2, 110, 20);
        l->setBuddy(edit);
        edit->setGeometry(126, y, 166, 24);
        return l;
    };
    DetailsGroupBox = new QGroupBox(QStringLiteral(" Inset Size && Position "), content);
    DetailsGroupBox->setGeometry(10, 8, 304, 120);
    InsetSizeSpinEdit = new TQELSpinEdit(DetailsGroupBox);
    InsetSizeSpinEdit->SetMinValue(45);
    InsetSizeSpinEdit->SetMaxValue(65);
    InsetSizeSpinEdit->SetMaxLength(2);
    row(DetailsGroupBox, QStringLiteral("Si&ze (%):"), InsetSizeSpinEdit, 22);
    InsetXNumEdit = new TQELRealSpinEdit(DetailsGroupBox);
    // The lengths 8 for X and 16 for Y, here and for the base label, match the widths passed to
    // Rounded() and FitNumberToWidth(). Change them together, or untouched fields will look
    // edited.
    InsetXNumEdit->SetMaxLength(8);
    row(DetailsGroupBox, QStringLiteral("&X:"), InsetXNumEdit, 54);
    InsetYNumEdit = new TQELRealSpinEdit(DetailsGroupBox);
    InsetYNumEdit->SetMaxLength(16);
    row(DetailsGroupBox, QStringLiteral("&Y:"), InsetYNumEdit, 86);
    FontsGroupBox = new QGroupBox(QStringLiteral(" Inset Font Sizes "), content);
    FontsGroupBox->setGeometry(10, 136, 304, 120);
    TickSpinEdit = new TQELSpinEdit(FontsGroupBox);
    TickSpinEdit->SetMaxValue(20);
    TickLabel = row(FontsGroupBox, QStringLiteral("Tic&k Labels:"), TickSpinEdit, 22);
    AxisSpinEdit = new TQELSpinEdit(FontsGroupBox);
    AxisSpinEdit->SetMaxValue(24);
    AxisLabel = row(FontsGroupBox, QStringLiteral("Axi&s Labels:"), AxisSpinEdit, 54);
    LabelSpinEdit = new TQELSpinEdit(FontsGroupBox);
    LabelSpinEdit->SetMaxValue(24);
    LabelSizeLabel = row(FontsGroupBox, QStringLiteral("Ins&et Label:"), LabelSpinEdit, 86);
    // Typing is switched off for the font sizes. Their minimum is not set here but from the graph
    // template when the dialog is opened.
    for (TQELSpinEdit* e : { TickSpinEdit, AxisSpinEdit, LabelSpinEdit })
        e->setReadOnly(true);
    LabelGroupBox = new QGroupBox(QStringLiteral(" Base &Label Position "), content);
    LabelGroupBox->setGeometry(10, 264, 304, 88);
    XPosEdit = new TQELRealSpinEdit(LabelGroupBox);
    XPosEdit->SetMaxLength(8);
    row(LabelGroupBox, QStringLiteral("X:"), XPosEdit, 22);
    YPosEdit = new TQELRealSpinEdit(LabelGroupBox);
    YPosEdit->SetMaxLength(16);
    row(LabelGroupBox, QStringLiteral("Y:"), YPosEdit, 54);
    content->setFixedSize(324, 360);
    InsetScrollBox = new QScrollArea(this);
    InsetScrollBox->setWidget(content);
    InsetScrollBox->setFrameShape(QFrame::NoFrame);
    InsetScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ApplyButton = new QPushButton(QStringLiteral("&Apply"), this);
    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    HelpButton = new QPushButton(QStringLiteral("&Help"), this);
    LayOut();
    for (QPushButton* b : { ApplyButton, OKButton, CancelButton, HelpButton })
        b->setAutoDefault(false);
    qel::SetHelpContext(InsetSizeSpinEdit, 574);
    qel::SetHelpContext(InsetXNumEdit, 576);
    qel::SetHelpContext(InsetYNumEdit, 578);
    qel::SetHelpContext(TickSpinEdit, 580);
    qel::SetHelpContext(AxisSpinEdit, 582);
    qel::SetHelpContext(LabelSpinEdit, 584);
    qel::SetHelpContext(XPosEdit, 586);
    qel::SetHelpContext(YPosEdit, 588);
    qel::SetHelpContext(ApplyButton, 590);
    qel::SetHelpContext(OKButton, 3000);
    qel::SetHelpContext(CancelButton, 3002);
    qel::SetHelpContext(HelpButton, 3004);
    qel::InstallContextHelp(this, 570);
    const auto update = [this] {
        if (Tag != 0)
            ApplyButton->setEnabled(GraphChanged());
    };
    for (TQELSpinEdit* e : { InsetSizeSpinEdit, TickSpinEdit, AxisSpinEdit, LabelSpinEdit })
        connect(e, &QLineEdit::textChanged, this, update);
    for (TQELRealSpinEdit* e : { InsetXNumEdit, InsetYNumEdit, XPosEdit, YPosEdit }) {
        // The focus test lets only the field being edited update Apply, so values written into the
        // other fields by code don't.
        connect(e, &QLineEdit::textChanged, this, [this, e] {
            if (e == XPosEdit || e == YPosEdit)
                qel::SetBackToOnlyValue(e);
            if (Tag != 0 && e->hasFocus())
                ApplyButton->setEnabled(GraphChanged());
        });
        // Clamping on leaving a field changes its text when focus is already gone, so Apply is
        // refreshed explicitly. If focus went to Apply itself, the button is left alone: disabling
        // it now could swallow the click in progress, and ApplyButtonClick() checks again anyway.
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            ClampReal(e);
            if (Tag != 0 && !ApplyButton->hasFocus())
                ApplyButton->setEnabled(GraphChanged());
        });
    }
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(570, this); });
    new qel::NumberEditKeys(CancelButton, { InsetXNumEdit, InsetYNumEdit, XPosEdit, YPosEdit },
        { InsetSizeSpinEdit, TickSpinEdit, AxisSpinEdit, LabelSpinEdit });
    new qel::DialogEnterKeys(this);
    new qel::DialogScroller(this, InsetScrollBox,
        { .Page = qel::ScrollKeyRule::PageStep::ToEnds, .ConsumeEveryAlt = true, .OnlyWhenScrolling = true });
}

// Compares sizes with QPWork but positions with the current drawing, rounded to the width of each
// field.
bool TQELQPInset::GraphChanged() const
{
    if (FRedrawFailed)
        return true;
    const qel::TQPSettings& S = QPWork;
    const qel::QuickPlotInsetState& in = qel::QPInset();
    const qel::QuickPlotPaintState& p = qel::QPPaint();
    if (InsetSizeSpinEdit->GetValue() != S.QPInsetSize)
        return true;
    // An incomplete field counts as a change here, because NumberOf() would otherwise compare it
    // as 0.
    if (Incomplete(InsetXNumEdit->text()) || Incomplete(InsetYNumEdit->text()))
        return true;
    if (NumberOf(InsetXNumEdit->text()) != Rounded(8, in.Place.XPos)
        || NumberOf(InsetYNumEdit->text()) != Rounded(16, in.Place.YPos))
        return true;
    if (TickSpinEdit->GetValue() != S.QPInsetTickSize || AxisSpinEdit->GetValue() != S.QPInsetAxisSize)
        return true;
    // The label size matters only if the inset's type shows its label; otherwise a difference
    // would have no visible effect.
    if (LabelFlagOf(std::clamp(S.QPInset % 10, 1, 3)) && LabelSpinEdit->GetValue() != S.QPInsetLabelSize)
        return true;
    // isEnabledTo(this) looks only at the parents below the dialog, here the label box, so the
    // state of the dialog or window doesn't matter. With the box disabled the fields hold 0 and
    // must not be compared.
    if (!XPosEdit->isEnabledTo(this))
        return false;
    if (Incomplete(XPosEdit->text()) || Incomplete(YPosEdit->text()))
        return true;
    if (NumberOf(XPosEdit->text()) != Rounded(8, p.BaseLabelX))
        return true;
    return NumberOf(YPosEdit->text()) != Rounded(16, p.BaseLabelY);
}

void TQELQPInset::UpdateSettings()
{
    qel::TQPSettings& S = QPWork;
    const qel::QuickPlotInsetState& in = qel::QPInset();
    const qel::QuickPlotPaintState& p = qel::QPPaint();
    S.QPInsetSize = InsetSizeSpinEdit->GetValue();
    // A position is stored only if its text differs from the drawn one. An untouched field thus
    // neither cuts the stored number to the field's width nor replaces a stored -1001.0 with the
    // place the drawing chose.
    if (InsetXNumEdit->text() != FitNumberToWidth(8, in.Place.XPos))
        S.QPInsetX = NumberOf(InsetXNumEdit->text());
    if (InsetYNumEdit->text() != FitNumberToWidth(16, in.Place.YPos))
        S.QPInsetY = NumberOf(InsetYNumEdit->text());
    S.QPInsetTickSize = TickSpinEdit->GetValue();
    S.QPInsetAxisSize = AxisSpinEdit->GetValue();
    S.QPInsetLabelSize = LabelSpinEdit->GetValue();
    const int base = std::clamp(S.QPInset / 10, 1, 3);
    // The label position goes to the pair of the base type: with QPInset 21 the base is 2, so
    // QPSDLabelX and QPSDLabelY are written.
    if (XPosEdit->isEnabledTo(this) && LabelFlagOf(base)) {
        double& lx = base == 1 ? S.QPVarLabelX : base == 2 ? S.QPSDLabelX : S.QPCVLabelX;
        double& ly = base == 1 ? S.QPVarLabelY : base == 2 ? S.QPSDLabelY : S.QPCVLabelY;
        if (XPosEdit->text() != FitNumberToWidth(8, p.BaseLabelX))
            lx = NumberOf(XPosEdit->text());
        if (YPosEdit->text() != FitNumberToWidth(16, p.BaseLabelY))
            ly = NumberOf(YPosEdit->text());
    }
}

// Brings the fields into range without waiting for them to lose focus, so that they can be read at
// once. Disabled fields are skipped, which leaves the 0 in unused label fields as it is.
void TQELQPInset::ExitAll()
{
    ClampInt(InsetSizeSpinEdit);
    ClampReal(InsetXNumEdit);
    ClampReal(InsetYNumEdit);
    for (TQELSpinEdit* e : { TickSpinEdit, AxisSpinEdit, LabelSpinEdit })
        if (e->isEnabled())
            ClampInt(e);
    for (TQELRealSpinEdit* e : { XPosEdit, YPosEdit })
        if (e->isEnabled())
            ClampReal(e);
}

void TQELQPInset::ApplyButtonClick()
{
    ExitAll();
    if (GraphChanged()) {
        const double x = NumberOf(InsetXNumEdit->text()), y = NumberOf(InsetYNumEdit->text());
        // Runs once the redraw has ended, whether or not it worked, and brings the inset fields in
        // line with where the inset was really placed. A field is rewritten only if that place
        // differs from the number entered: 2.5 drawn at 2.5 keeps its text, drawn at 2.7 it is
        // replaced. Tag is 0 meanwhile so that the change handlers don't touch Apply.
        struct Ending {
            TQELQPInset* d;
            double x, y;
            ~Ending()
            {
                const qel::QuickPlotInsetPlace& p = qel::QPInset().Place;
                const int saved = d->Tag;
                d->Tag = 0;
                d->InsetXNumEdit->SetMinValue(p.XLo);
                d->InsetXNumEdit->SetMaxValue(p.XHi);
                d->InsetYNumEdit->SetMaxValue(p.YHi);
                if (Rounded(8, p.XPos) != x)
                    d->InsetXNumEdit->SetValue(p.XPos);
                if (Rounded(16, p.YPos) != y)
                    d->InsetYNumEdit->SetValue(p.YPos);
                d->Tag = saved;
            }
        } ending { this, x, y };
        // As in the other dialog, the settings are stored before drawing, so a failure has to be
        // remembered to keep them on offer.
        FRedrawFailed = !qel::GuardRedraw(this, [this] {
            qel::RunWithWindowBusy(this, [this] {
                UpdateSettings();
                FWindow->DisplayInset();
            });
        });
    }
    if (ApplyButton->hasFocus())
        OKButton->setFocus();
    ApplyButton->setEnabled(FRedrawFailed);
}

// OK puts the fields in range before exec() returns, so the caller compares and stores clamped
// numbers. Cancel leaves them, as they are not read again.
void TQELQPInset::done(int r)
{
    if (r == QDialog::Accepted)
        ExitAll();
    QDialog::done(r);
}

void TQELQVFPlot::DesignButtonClick()
{
    BeginDialog(DesignButton);
    qel::TQPSettings& S = QPWork;
    const TGraphTemplate& t = WorkingTemplate;
    // The template's sizes are the lowest the font fields allow, so smaller stored ones are
    // raised: 8 becomes 10 if the template has 10. This happens before the snapshot is taken, so
    // Cancel keeps the raised sizes.
    S.QPInsetTickSize = std::max(S.QPInsetTickSize, t.TickSize);
    S.QPInsetAxisSize = std::max(S.QPInsetAxisSize, t.AxisSize);
    S.QPInsetLabelSize = std::max(S.QPInsetLabelSize, t.LabelSize);
    const qel::TQPSettings snapshot = S;
    // These are copies, not references, because Apply redraws and changes the originals; Cancel
    // later compares against them.
    const qel::QuickPlotInsetState shownInset = qel::QPInset();
    const qel::QuickPlotPaintState shownPaint = qel::QPPaint();
    TQELQPInset* d = nullptr;
    struct Ending {
        TQELQVFPlot* w;
        TQELQPInset*& d;
        ~Ending()
        {
            // DialogNumbers points at the dialog's Tag and edits, so it must be emptied before the
            // dialog is deleted.
            w->DialogNumbers = {};
            delete d;
            QELQPInset = nullptr;
            QApplication::processEvents();
            w->EndDialog();
        }
    } ending { this, d };
    d = new TQELQPInset(this);
    QELQPInset = d;
    const int base = std::clamp(S.QPInset / 10, 1, 3), inset = std::clamp(S.QPInset % 10, 1, 3);
    const bool baseLabel = LabelFlagOf(base);
    // Has to come before PositionLimits(), which reads this state.
    d->LabelGroupBox->setEnabled(baseLabel);
    d->InsetSizeSpinEdit->SetValue(S.QPInsetSize);
    const struct {
        TQELSpinEdit* e;
        QLabel* l;
        int min, value;
    } fonts[3] = { { d->TickSpinEdit, d->TickLabel, t.TickSize, S.QPInsetTickSize },
        { d->AxisSpinEdit, d->AxisLabel, t.AxisSize, S.QPInsetAxisSize },
        { d->LabelSpinEdit, d->LabelSizeLabel, t.LabelSize, S.QPInsetLabelSize } };
    for (const auto& f : fonts) {
        f.e->SetMinValue(f.min);
        f.e->SetValue(f.value);
        // A font field is off when the template's size equals the maximum, such as a tick size of
        // 20, since nothing is left to choose. The label size is also off when the inset's type
        // shows no label.
        const bool on = f.e->MinValue() != f.e->MaxValue() && (f.e != d->LabelSpinEdit || LabelFlagOf(inset));
        f.e->setEnabled(on);
        f.l->setEnabled(on);
    }
    d->PositionLimits();
    d->InsetSizeSpinEdit->setFocus();
    d->ApplyButton->setEnabled(false);
    d->Tag = 1;
    DialogNumbers.Tag = &d->Tag;
    DialogNumbers.Edits = { d->InsetXNumEdit, d->InsetYNumEdit, d->XPosEdit, d->YPosEdit };
    PlaceBeside(d);
    QApplication::processEvents();
    setEnabled(true);
    const int r = d->exec();
    setEnabled(false);
    FormCentre();
    update();
    QApplication::processEvents();
    if (r == QDialog::Accepted) {
        if (d->GraphChanged())
            FinishOptionDialog(true, [d] { d->UpdateSettings(); }, true);
        return;
    }
    const qel::QuickPlotInsetState& now = qel::QPInset();
    // Worked out before QPWork is restored below, or the sizes would always match. Positions are
    // compared as drawn, because the stored ones may not say where the inset or label really is.
    const bool differs = S.QPInsetSize != snapshot.QPInsetSize || now.Place.XPos != shownInset.Place.XPos
        || now.Place.YPos != shownInset.Place.YPos || S.QPInsetTickSize != snapshot.QPInsetTickSize
        || S.QPInsetAxisSize != snapshot.QPInsetAxisSize || S.QPInsetLabelSize != snapshot.QPInsetLabelSize
        || qel::QPPaint().BaseLabelX != shownPaint.BaseLabelX
        || qel::QPPaint().BaseLabelY != shownPaint.BaseLabelY;
    // Puts back just the fields this dialog can store, not the whole snapshot. All three label
    // pairs are included, though Apply writes only the pair of the current base.
    S.QPInsetSize = snapshot.QPInsetSize;
    S.QPInsetTickSize = snapshot.QPInsetTickSize;
    S.QPInsetAxisSize = snapshot.QPInsetAxisSize;
    S.QPInsetLabelSize = snapshot.QPInsetLabelSize;
    S.QPInsetX = snapshot.QPInsetX;
    S.QPInsetY = snapshot.QPInsetY;
    S.QPVarLabelX = snapshot.QPVarLabelX;
    S.QPVarLabelY = snapshot.QPVarLabelY;
    S.QPSDLabelX = snapshot.QPSDLabelX;
    S.QPSDLabelY = snapshot.QPSDLabelY;
    S.QPCVLabelX = snapshot.QPCVLabelX;
    S.QPCVLabelY = snapshot.QPCVLabelY;
    // The settings are already restored, so the function passed has nothing left to store.
    if (differs)
        FinishOptionDialog(true, [] {}, true);
}
