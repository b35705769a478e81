/*
 * Fills the design dialog from the regression window's state and answers what the user does in it.
 * Load sets the controls with Tag held at 0, and many handlers return at that value, so that
 * loading does not pass for editing. A changed axis range goes through AxisEditChanged to
 * ValidRegIntervals or ValidCRIntervals, which leave the possible divisions in TickValues, and on
 * to UpdateXTicks or UpdateYTicks, which list them and judge OK and Apply. The identification
 * controls follow the checked style and kind, with UpdatingIDs set while they are refilled.
 * FocusChanged tidies a control that is left and highlights the plot part that belongs to the one
 * entered.
 */
#include "platform/FailurePoints.h"
#include "regression/gui/QELRegDesignForm.h"

#include "datafiles/gui/QELDataForm.h"
#include "estimation/EstimationData.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELNumEdit.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/LabelMarkup.h"
#include "numeric/NumberFormat.h"
#include "numeric/gui/LabelMarkupDraw.h"
#include "numeric/gui/QELSymbolsForm.h"
#include "platform/FormatSettings.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/QELDataTypePreviewForm.h"
#include "platform/gui/ScreenPlacement.h"
#include "regression/RegressionDesignAxes.h"
#include "regression/RegressionWindowState.h"
#include "settings/ProcGlobals.h"

#include <exception>
#include <QScopeGuard>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <cmath>

namespace {

// Writes through this reference, such as the EditIDX entries stored in FocusChanged, land in the
// shared window state and not in a copy.
qel::RegressionWindowState& W()
{
    return qel::RegWindow();
}

// A position or range text that holds a number (not empty, not the separator, "-" or "-" and it).
bool IsNumberText(const QString& text)
{
    // The separator is asked for on each call because it can change while the dialog is open (see
    // RewriteDecimal).
    const QString sep(qel::DecimalSeparator());
    // Just the unfinished forms are turned away: with a point as separator "-." is false and "-5"
    // is true. Other unreadable text still passes, so PositionExit parses the text as well.
    return !(text.isEmpty() || text == sep || text == QLatin1String("-") || text == QLatin1Char('-') + sep);
}

// The width of an axis: a start of 2 and an end of 10 give 8. UpdateAxisControls adds it to the
// minimum on display to get the maximum.
double Span(const qel::RegAxisLayout& L)
{
    return qel::LayoutEnd(L) - qel::LayoutStart(L);
}

// Holds the dialog's Tag at 0 while controls are set by program.
class TagHold {
public:
    explicit TagHold(TQELRegDesign* d)
        : FDialog(d)
        , FSaved(d->Tag())
    {
        // Qt calls the connected handlers from inside the setters, so the Tag must be 0 before the
        // first control is touched.
        d->SetTag(0);
    }
    // Puts back the saved value and not 1, so holds can nest: one inside Load restores 0 and
    // Load's own hold stays in force. Being a destructor it also runs when a failure leaves the
    // block.
    ~TagHold() { FDialog->SetTag(FSaved); }

private:
    TQELRegDesign* FDialog;
    int FSaved;
};

void EnableAll(std::initializer_list<QWidget*> widgets, bool on)
{
    for (QWidget* w : widgets)
        w->setEnabled(on);
}

// Gives an empty string when no data form or no grid exists. FocusChanged uses the result as the
// text of an axis label that was left empty.
QString DataTypeOfOpenFile()
{
    return QELData && QELData->QELDataGrid() ? QELData->QELDataGrid()->DataType : QString();
}

} // namespace

void TQELRegDesign::Load()
{
    // Lasts for the whole of Load. UpdateAxisControls sees the 0 as well and leaves the judgement
    // of OK in its automatic branch to the lines below.
    TagHold hold(this);
    qel::RegressionWindowState& S = W();
    const TGraphTemplate& t = WorkingTemplate;
    const int k = FKind;
    // Kinds 1 and 2 have axis ranges, a label and identification; the higher kinds take the other
    // branch with a fixed title and the origin and log choices.
    if (k <= 2) {
        DataGroupBox->setTitle(QStringLiteral(" Regression &Data "));
        AxisGroupBox->hide();
        // EditIDX and EditIDY are the working positions: FocusChanged writes into them when a
        // position edit is left, so they start from the design's own values here.
        S.EditIDX = S.DesignIDX;
        S.EditIDY = S.DesignIDY;
        const int N = S.NumShown(k);
        // The style buttons are set before InitialiseIDControls, which reads them to decide which
        // controls to open.
        NoIDRadioButton->setChecked(S.IDStyle(k) == 0);
        LongIDRadioButton->setChecked(S.IDStyle(k) == 1);
        CharIDRadioButton->setChecked(S.IDStyle(k) == 2);
        // The toggled handlers return while Tag is 0, so the two axis calls below do the loading,
        // and they read these buttons.
        XManualRadioButton->setChecked(S.XManual(k));
        XAutoRadioButton->setChecked(!S.XManual(k));
        YManualRadioButton->setChecked(S.YManual(k));
        YAutoRadioButton->setChecked(!S.YManual(k));
        UpdateXAxisControls();
        UpdateYAxisControls();
        // The first axis was judged while the other list was still empty.
        const bool ok = XTickComboBox->count() > 0 && YTickComboBox->count() > 0;
        OKButton->setEnabled(ok);
        NoIDRadioButton->setEnabled(ok);
        // Long identification needs at least one item shown and characters at least two: N = 1
        // opens the first button and leaves the second shut.
        LongIDRadioButton->setEnabled(ok && N > 0);
        CharIDRadioButton->setEnabled(ok && N > 1);
        TitleEdit->setText(S.RegTitle(k));
        // Called directly because setText sends no signal when the text stays the same, and the
        // check box must be judged in that case too.
        TitleEditChanged();
        // isEnabledTo(this) leaves the dialog's own enabled state out of the question, so the
        // answer is right even while the whole dialog is disabled.
        TitleCheckBox->setChecked(TitleCheckBox->isEnabledTo(this) && S.ShowTitle(k));
        LabelEdit->setText(S.RegLabelText(k));
        LabelEditChanged();
        LabelCheckBox->setChecked(LabelCheckBox->isEnabledTo(this) && S.ShowLabel(k));
        EnableAll({ XLabel, XEdit, YLabel, YEdit }, LabelCheckBox->isChecked());
        LoadLabelPosition();
        // Needs the checked style, the button states and the EditIDX and EditIDY copies from
        // above, so it comes after them.
        InitialiseIDControls();
        XTickCheckBox->setChecked(S.XMinorTicks(k));
        YTickCheckBox->setChecked(S.YMinorTicks(k));
        // Stored styles count from 1 and list rows from 0: style 1 selects row 0, and a stored 20
        // is held to 14 and selects row 13.
        DataStyleComboBox->setCurrentIndex(std::clamp(S.RegDataStyle(), 1, 14) - 1);
        // Reference lines and axis labels are loaded for kind 1; kind 2 has their groups disabled,
        // along with the data symbols.
        if (k == 1) {
            DataSizeSpinEdit->SetValue(S.RegDataSize());
            HRangeLinesCheckBox->setChecked(S.ShowHRefLines());
            HRange1Edit->SetValue(S.HRefPos1());
            HRange2Edit->SetValue(S.HRefPos2());
            EnableAll({ HRange1Label, HRange2Label, HRange1Edit, HRange2Edit }, S.ShowHRefLines());
            VRangeLinesCheckBox->setChecked(S.ShowVRefLines());
            VRange1Edit->SetValue(S.VRefPos1());
            VRange2Edit->SetValue(S.VRefPos2());
            EnableAll({ VRange1Label, VRange2Label, VRange1Edit, VRange2Edit }, S.ShowVRefLines());
            XLabelEdit->setText(S.RegXLabel());
            YLabelEdit->setText(S.RegYLabel());
        } else {
            DataSizeSpinEdit->SetValue(S.RegDataSize());
            for (QGroupBox* g : { DataGroupBox, RefGroupBox, XLabelGroupBox, YLabelGroupBox })
                g->setEnabled(false);
        }
    } else {
        DataGroupBox->setTitle(
            k == 5 ? QStringLiteral(" Residuals &Data ") : QStringLiteral(" Residuals &Data "));
        AxisGroupBox->show();
        // The title of these kinds comes from the template and cannot be edited; the user decides
        // just whether it is shown.
        TitleEdit->setEnabled(false);
        TitleEdit->setText(k == 5 ? t.ResQQTitle : t.ResTitle);
        TitleCheckBox->setEnabled(true);
        if (k <= 4) {
            LogCheckBox->setChecked(!S.ResidLinearX);
            // The zero origin can be chosen on a linear axis that allows it. The LogCheckBox
            // handler in Connect applies the same rule after a click, so the two must be changed
            // together.
            OriginCheckBox->setEnabled(S.ResidLinearX && S.ResidOriginAllowed);
            OriginCheckBox->setChecked(S.ResidZeroOrigin);
            TitleCheckBox->setChecked(k == 3 ? S.ShowTitleRaw : S.ShowTitleScaled);
            XTickCheckBox->setChecked(S.ResidXMinorTicks);
            YTickCheckBox->setChecked(S.ResidYMinorTicks);
            DataSizeSpinEdit->SetValue(S.ResidDataSize);
        } else {
            AxisGroupBox->setEnabled(false);
            LogCheckBox->setChecked(false);
            OriginCheckBox->setChecked(false);
            TitleCheckBox->setChecked(S.ShowTitleQQ);
            XTickCheckBox->setChecked(S.QQXMinorTicks);
            YTickCheckBox->setChecked(S.QQYMinorTicks);
            DataSizeSpinEdit->SetValue(S.QQDataSize);
        }
        DataStyleComboBox->setCurrentIndex(std::clamp(S.RegDataStyle(), 1, 14) - 1);
    }
    // Has to stay last: steps above such as TitleEditChanged run ApplyState, which judges Apply
    // while part of the controls is still unset.
    ApplyButton->setEnabled(false);
}

// ---- Axis ranges and ticks

void TQELRegDesign::UpdateXAxisControls()
{
    UpdateAxisControls(1);
}

void TQELRegDesign::UpdateYAxisControls()
{
    UpdateAxisControls(2);
}

// Reloads one axis from its Automatic or Manual button. Automatic shows the stored layout as a
// single fixed item; manual loads the user's layout, opens the edits and has the divisions worked
// out anew. Does nothing for kinds above 2.
void TQELRegDesign::UpdateAxisControls(int Index)
{
    if (FKind > 2)
        return;
    const bool x = Index == 1;
    QLabel* maxLabel = x ? XmaxLabel : YmaxLabel;
    QLabel* minLabel = x ? XminLabel : YminLabel;
    QLabel* tickLabel = x ? XTickLabel : YTickLabel;
    TQELRealSpinEdit* maxEdit = x ? XmaxEdit : YmaxEdit;
    TQELRealSpinEdit* minEdit = x ? XminEdit : YminEdit;
    QComboBox* list = x ? XTickComboBox : YTickComboBox;
    QComboBox* other = x ? YTickComboBox : XTickComboBox;
    qel::RegressionWindowState& S = W();
    const int k = FKind;
    const double regionLow = x ? S.CRXLow : S.CRYLow, regionHigh = x ? S.CRXHigh : S.CRYHigh;
    // The automatic branch relies on this to leave the edits shut; the manual branch opens them
    // again once their values are in.
    EnableAll({ maxLabel, minLabel, maxEdit, minEdit }, false);
    const bool manual = (x ? XManualRadioButton : YManualRadioButton)->isChecked();
    // A failure on the way leaves a manual range's edits open to the user again.
    const int failures = std::uncaught_exceptions();
    // The guard runs on normal returns too, so it compares the number of exceptions in flight: 0
    // on entry and 1 now means a failure is unwinding, equal numbers mean an ordinary exit with
    // nothing to reopen. Kind 1 keeps its minimum shut here as well.
    const auto reopen = qScopeGuard([=] {
        if (manual && std::uncaught_exceptions() > failures) {
            EnableAll({ maxLabel, maxEdit }, true);
            if (k != 1)
                EnableAll({ minLabel, minEdit }, true);
        }
    });
    {
        TagHold hold(this);
        // An empty list stands for an axis without a division in the OK tests of this class, so it
        // must be refilled on the way out to let OK open.
        list->clear();
    }
    if (!manual) {
        // AxisStore holds the automatic axes of kind 1 in slot 0 and those of kind 2 in slot 2.
        const qel::RegAxisLayout L = qel::AxisLayoutOf(AxisStore[k == 1 ? 0 : 2], Index);
        if (k == 1) {
            // Axes of kind 1 are shown from 0, so the maximum is simply the span: a layout of
            // width 50 shows 0 and 50.
            minEdit->SetValue(0);
            maxEdit->SetMinValue(0);
            maxEdit->SetValue(Span(L));
        } else {
            // The axis must enclose the region: for a region from 1.2 to 3.4 the minimum may be at
            // most 1.2 and the maximum at least 3.4.
            minEdit->SetMaxValue(regionLow);
            minEdit->SetValue(qel::LayoutStart(L));
            maxEdit->SetMinValue(regionHigh);
            // The maximum is counted from the minimum the edit holds, which keeps the span: 0.5
            // and a span of 4 give 4.5.
            maxEdit->SetValue(minEdit->GetValue() + Span(L));
        }
        {
            TagHold hold(this);
            list->addItem(qel::AxisLayoutItem(qel::Described(L)));
            list->setCurrentIndex(0);
        }
        tickLabel->setEnabled(false);
        list->setEnabled(false);
        // After a click this axis is judged at once. During Load the Tag is 0 and the judgement
        // waits until both axes are filled.
        if (Tag() > 0) {
            // This list has just received its item, so the other axis alone decides.
            OKButton->setEnabled(other->count() > 0);
            ApplyState();
            const int N = S.NumShown(k);
            NoIDRadioButton->setEnabled(OKButton->isEnabledTo(this));
            LongIDRadioButton->setEnabled(OKButton->isEnabledTo(this) && N > 0);
            CharIDRadioButton->setEnabled(OKButton->isEnabledTo(this) && N > 1);
        }
        return;
    }
    const qel::RegAxisLayout M = qel::AxisLayoutOf(S.ManualAxes(k), Index);
    if (k == 1) {
        minEdit->SetValue(0);
        // The smallest maximum the user may enter for kind 1, worked out from the automatic
        // layout.
        maxEdit->SetMinValue(x ? GetRegXLimit() : GetRegYLimit());
        // The value is noted in LastXMax or LastYMax next, so that AxisEditChanged takes the same
        // number as no change.
        maxEdit->SetValue(Span(M));
        (x ? LastXMax : LastYMax) = maxEdit->GetValue();
        // The minimum is left out because it stays at 0 for kind 1.
        EnableAll({ maxLabel, maxEdit }, true);
        (x ? static_cast<void>(UpdateXTicks(ValidRegIntervals(1))) : UpdateYTicks(ValidRegIntervals(2)));
    } else {
        minEdit->SetMaxValue(regionLow);
        minEdit->SetValue(qel::LayoutStart(M));
        maxEdit->SetMinValue(regionHigh);
        maxEdit->SetValue(minEdit->GetValue() + Span(M));
        (x ? LastXMin : LastYMin) = minEdit->GetValue();
        (x ? LastXMax : LastYMax) = maxEdit->GetValue();
        // The edits are open before the divisions are worked out, so a range that allows none can
        // be corrected by the user.
        EnableAll({ maxLabel, maxEdit, minLabel, minEdit }, true);
        (x ? static_cast<void>(UpdateXTicks(ValidCRIntervals(1))) : UpdateYTicks(ValidCRIntervals(2)));
    }
    // A stored layout that is no longer among the choices leaves the first choice selected.
    const int at = list->findText(qel::AxisLayoutItem(qel::Described(M)));
    if (at >= 0) {
        // UpdateXTicks or UpdateYTicks has selected the first division; this replaces it with the
        // stored one, which findText matches by its complete item text.
        TagHold hold(this);
        list->setCurrentIndex(at);
    }
}

// Rests on the automatic layout in AxisStore[0], whatever range the edits show, so typing does not
// shift the limit.
double TQELRegDesign::GetRegXLimit() const
{
    return qel::GetRegXLimit(
        RegParams, qel::Described(qel::AxisLayoutOf(AxisStore[0], 1)), EstimationSets.UMin);
}

double TQELRegDesign::GetRegYLimit() const
{
    return qel::GetRegYLimit(RegParams, qel::Described(qel::AxisLayoutOf(AxisStore[0], 2)), VMin);
}

// The limits and the position are kept per plot kind. The limits go in before the value, so that
// the value meets the range of its own plot.
void TQELRegDesign::LoadLabelPosition()
{
    const int k = FKind;
    qel::RegressionWindowState& S = W();
    XEdit->SetMinValue(S.LabelXMin[k]);
    XEdit->SetMaxValue(S.LabelXMax[k]);
    YEdit->SetMinValue(S.LabelYMin[k]);
    YEdit->SetMaxValue(S.LabelYMax[k]);
    XEdit->SetValue(S.LabelXPos[k]);
    YEdit->SetValue(S.LabelYPos[k]);
    qel::ShowFieldStarts({ XEdit, YEdit });
}

namespace {

// Takes the typed texts and not their numbers, so that an empty or unfinished entry can be told
// from a value. The limits come from the edits and must therefore be set before. Kind 1 has no
// region and passes 0 for both bounds.
qel::RegAxisRange RangeOf(
    const TQELRealSpinEdit* maxEdit, const TQELRealSpinEdit* minEdit, double low, double high)
{
    qel::RegAxisRange r;
    r.MaxText = maxEdit->text();
    r.MinText = minEdit->text();
    r.MaxLow = maxEdit->MinValue();
    r.MaxHigh = maxEdit->MaxValue();
    r.MinLow = minEdit->MinValue();
    r.MinHigh = minEdit->MaxValue();
    r.RegionLow = low;
    r.RegionHigh = high;
    return r;
}

} // namespace

// Leaves its result in TickValues, which both axes share, so UpdateXTicks or UpdateYTicks has to
// follow before the other axis is checked. An empty list means that the range is not valid.
bool TQELRegDesign::ValidRegIntervals(int Index)
{
    TickValues = qel::ValidRegIntervals(
        Index == 1 ? RangeOf(XmaxEdit, XminEdit, 0, 0) : RangeOf(YmaxEdit, YminEdit, 0, 0));
    return !TickValues.isEmpty();
}

// The counterpart for kind 2, where the bounds of the region take part in the check.
bool TQELRegDesign::ValidCRIntervals(int Index)
{
    qel::RegressionWindowState& S = W();
    TickValues = qel::ValidCRIntervals(Index == 1 ? RangeOf(XmaxEdit, XminEdit, S.CRXLow, S.CRXHigh)
                                                  : RangeOf(YmaxEdit, YminEdit, S.CRYLow, S.CRYHigh));
    return !TickValues.isEmpty();
}

// Fills the division list from TickValues and then judges OK, Apply and the identification
// buttons. With Valid true, TickValues must hold the divisions of this same axis.
void TQELRegDesign::UpdateXTicks(bool Valid)
{
    qel::FailurePoint("axis ticks");
    QComboBox* list = XTickComboBox;
    {
        // The hold ends with this block, so the judgement below runs under the caller's Tag.
        TagHold hold(this);
        list->clear();
        if (Valid) {
            list->addItems(TickValues);
            list->setCurrentIndex(0);
        }
    }
    if (!Valid) {
        // Without a division the choices cannot be applied, so OK, Apply and the identification
        // styles are shut until a valid range brings them back.
        EnableAll({ XTickLabel, XTickComboBox, OKButton, ApplyButton, NoIDRadioButton, LongIDRadioButton,
                      CharIDRadioButton },
            false);
        return;
    }
    list->setMaxVisibleItems(std::max(1, list->count()));
    // A single division leaves nothing to choose, so the list opens from two items on.
    XTickLabel->setEnabled(list->count() > 1);
    list->setEnabled(list->count() > 1);
    // Both lists are tested together, so the rule also holds when UpdateYTicks has swapped them.
    OKButton->setEnabled(XTickComboBox->count() > 0 && YTickComboBox->count() > 0);
    // Comes after OK is set, since Apply depends on whether OK is enabled.
    ApplyState();
    const int N = FKind <= 2 ? W().NumShown(FKind) : 0;
    NoIDRadioButton->setEnabled(OKButton->isEnabledTo(this));
    LongIDRadioButton->setEnabled(OKButton->isEnabledTo(this) && N > 0);
    if (FKind <= 2)
        CharIDRadioButton->setEnabled(OKButton->isEnabledTo(this) && N > 1);
}

void TQELRegDesign::UpdateYTicks(bool Valid)
{
    // The X routine on the Y controls: swap the roles for the call.
    std::swap(XTickComboBox, YTickComboBox);
    std::swap(XTickLabel, YTickLabel);
    // The roles go back on every way out, a failure included.
    const auto back = qScopeGuard([this] {
        std::swap(XTickComboBox, YTickComboBox);
        std::swap(XTickLabel, YTickLabel);
    });
    UpdateXTicks(Valid);
}

bool TQELRegDesign::DecodeAxisValues(int Index, qel::AxisDescription& Layout) const
{
    const QComboBox* list = Index == 1 ? XTickComboBox : YTickComboBox;
    const TQELRealSpinEdit* minEdit = Index == 1 ? XminEdit : YminEdit;
    const TQELRealSpinEdit* maxEdit = Index == 1 ? XmaxEdit : YmaxEdit;
    if (list->currentIndex() < 0)
        return false;
    // Text that cannot be converted counts the same as no selection. Other exceptions pass through
    // to the caller.
    try {
        Layout = qel::DecodeAxisValues(list->currentText(), minEdit->GetValue(), maxEdit->GetValue());
        return true;
    } catch (const qel::EConvertError&) {
        return false;
    }
}

// Answers each text change of the four range edits, but just while the axis is manual and the user
// is editing. It compares with the last number seen, then rebuilds the divisions of that one axis.
void TQELRegDesign::AxisEditChanged(int Index, bool maxEdit)
{
    if (Tag() == 0 || FKind > 2)
        return;
    const bool x = Index == 1;
    if (!(x ? XManualRadioButton : YManualRadioButton)->isChecked())
        return;
    TQELRealSpinEdit* edit = x ? (maxEdit ? XmaxEdit : XminEdit) : (maxEdit ? YmaxEdit : YminEdit);
    // A reference, so the assignment at the end updates the field that belongs to this edit.
    double& last = x ? (maxEdit ? LastXMax : LastXMin) : (maxEdit ? LastYMax : LastYMin);
    double typed = 0;
    // The numbers are compared as eight characters show them: typing 5.0 over 5 is no change, and
    // the chosen division stays selected.
    if (qel::TryStrToFloat(edit->text(), typed) && FitNumberToWidth(8, last) == FitNumberToWidth(8, typed))
        return;
    // Waiting events run first and may change the edit again, so the check below reads the text
    // afresh and nothing worked out before this line is used after it.
    QApplication::processEvents();
    const bool valid = FKind == 1 ? ValidRegIntervals(Index) : ValidCRIntervals(Index);
    x ? UpdateXTicks(valid) : UpdateYTicks(valid);
    // Unfinished text is remembered as -1e9 so that the next number counts as a change. If 12 is
    // deleted, the list empties; when 12 is typed again it differs from -1e9 and the list is
    // filled. With 12 still remembered, the list would stay empty.
    last = IsNumberText(edit->text()) ? edit->GetValue() : -1e9;
}

// ---- Identification

int TQELRegDesign::CheckedIDStyle() const
{
    if (NoIDRadioButton->isChecked())
        return 0;
    if (LongIDRadioButton->isChecked())
        return 1;
    if (CharIDRadioButton->isChecked())
        return 2;
    return -1;
}

// Numbers the kinds as CharIDKind does: 1 numbers, 2 capitals, 3 small letters, 4 the user's own
// characters. The result is 0 after DisableID, which unchecks the four buttons.
int TQELRegDesign::CheckedCharKind() const
{
    if (NumIDRadioButton->isChecked())
        return 1;
    if (UCIDRadioButton->isChecked())
        return 2;
    if (LCIDRadioButton->isChecked())
        return 3;
    if (UserIDRadioButton->isChecked())
        return 4;
    return 0;
}

namespace {

QString GeneratedID(int kind, int i)
{
    if (kind == 1)
        return QString::number(i);
    // Counts from 1 above the character before the alphabet: i = 3 gives 67, "C", for kind 2 and
    // 99, "c", for kind 3.
    return QChar((kind == 2 ? 64 : 96) + i);
}

// Called with three zeros it blanks an edit for good: with equal limits the handler in Connect
// puts the minimum back whenever the text differs from it.
void SetRange(TQELRealSpinEdit* e, double lo, double hi, double value)
{
    e->SetMinValue(lo);
    e->SetMaxValue(hi);
    e->SetValue(value);
    qel::ShowFieldStarts({ e });
}

// Reloads an edit only when its number differs from the stored value as 8 characters show it.
void ReloadIfDiffers(TQELRealSpinEdit* e, double stored)
{
    double shown = 0, typed = 0;
    // The stored value is taken through the same eight characters as the display, so the digits
    // lost in showing it do not count as a difference.
    qel::TryStrToFloat(FitNumberToWidth(8, stored), shown);
    // Unreadable text is replaced too. A match leaves the edit untouched, and with it the caret of
    // a user who is typing.
    if (!qel::TryStrToFloat(e->text(), typed) || typed != shown) {
        e->SetValue(stored);
        if (e->hasFocus())
            e->MoveCaretToEnd();
        qel::ShowFieldStarts({ e });
    }
}

} // namespace

// Opens the character identification and fills it from the stored settings, not from what the
// controls showed before.
void TQELRegDesign::EnableID()
{
    // Keeps the text handlers of the character edits from running UpdateIDPos on a half filled
    // set.
    UpdatingIDs = true;
    qel::RegressionWindowState& S = W();
    const int k = FKind;
    EnableAll({ NumIDRadioButton, UCIDRadioButton, LCIDRadioButton, UserIDRadioButton }, true);
    // A stored kind outside 1 to 4 is brought to the nearest one, so that one button gets checked:
    // 0 becomes 1, numbers.
    const int kind = std::clamp(S.CharIDKind(k), 1, 4);
    (kind == 1          ? NumIDRadioButton
            : kind == 2 ? UCIDRadioButton
            : kind == 3 ? LCIDRadioButton
                        : UserIDRadioButton)
        ->setChecked(true);
    for (int i = 1; i <= 5; ++i) {
        const bool present = i <= S.NumShown(k);
        // The edits count from 1 and the stored characters from 0. value() gives an empty string
        // past the end of the list, so a short list is harmless.
        RegEdits[i]->setText(!present ? QString()
                : kind == 4           ? S.UserIDs(k).value(i - 1).trimmed()
                                      : GeneratedID(kind, i));
        // Generated characters are shown but cannot be edited; just the user's own kind opens the
        // edits, and just for items that are shown.
        RegLabels[i]->setEnabled(present && kind == 4);
        RegEdits[i]->setEnabled(present && kind == 4);
    }
    EnableAll({ TableLabel, TableEdit }, true);
    TableEdit->setText(S.IDSeparators(k));
    UpdatingIDs = false;
}

void TQELRegDesign::DisableID()
{
    UpdatingIDs = true;
    for (QRadioButton* b : { NumIDRadioButton, UCIDRadioButton, LCIDRadioButton, UserIDRadioButton }) {
        // Qt does not let the checked button of an exclusive group be unchecked, so the
        // exclusiveness is lifted for the moment of the change.
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
        b->setEnabled(false);
    }
    for (int i = 1; i <= 5; ++i) {
        RegLabels[i]->setEnabled(false);
        RegEdits[i]->setEnabled(false);
        // Just the display is emptied. The stored characters stay in the window state, and
        // EnableID brings them back.
        RegEdits[i]->clear();
    }
    EnableAll({ TableLabel, TableEdit }, false);
    TableEdit->clear();
    UpdatingIDs = false;
}

void TQELRegDesign::SetIDNo(int N)
{
    // IDNoChanged stops at this flag, so setting the number does not load positions or highlight a
    // line; the callers see to the positions themselves.
    UpdatingIDs = true;
    IDNoSpinEdit->SetMinValue(1);
    // The upper limit is held at 1 or more, which keeps the range valid when N is 0.
    IDNoSpinEdit->SetMaxValue(std::max(1, N));
    IDNoSpinEdit->setEnabled(N > 1);
    // Keeps the number last chosen as far as it still exists: 4 with N = 3 becomes 3. A 0 is left
    // behind when the number was blanked for want of identification, and it becomes 1.
    IDNoSpinEdit->SetValue(IDNoTag == 0 ? 1 : std::clamp(IDNoTag, 1, std::max(1, N)));
    UpdatingIDs = false;
}

// The first filling of the identification controls, with the positions set outright.
// UpdateIDControls does the like later on and spares texts that already match.
void TQELRegDesign::InitialiseIDControls()
{
    if (FKind > 2)
        return;
    TagHold hold(this);
    qel::RegressionWindowState& S = W();
    const int k = FKind;
    const int N = S.NumShown(k);
    const auto clearIDs = [this] {
        EnableAll({ IDXPosLabel, IDXPosEdit, IDYPosLabel, IDYPosEdit }, false);
        SetRange(IDXPosEdit, 0, 0, 0);
        SetRange(IDYPosEdit, 0, 0, 0);
    };
    const auto clearTable = [this] {
        TableCheckBox->setEnabled(false);
        TableCheckBox->setChecked(false);
        EnableAll({ XPosLabel, XPosEdit, YPosLabel, YPosEdit }, false);
        SetRange(XPosEdit, 0, 0, 0);
        SetRange(YPosEdit, 0, 0, 0);
    };
    // Identification falls back to none when the checked style has too few items: long with N = 0,
    // characters with N below 2, or no style checked.
    if (NoIDRadioButton->isChecked() || (LongIDRadioButton->isChecked() && N == 0)
        || (CharIDRadioButton->isChecked() && N < 2) || CheckedIDStyle() < 0) {
        IDNoLabel->setEnabled(false);
        // The minimum is otherwise 1, so it is lowered before the 0 goes in.
        IDNoSpinEdit->SetMinValue(0);
        IDNoSpinEdit->SetValue(0);
        IDNoSpinEdit->setEnabled(false);
        clearIDs();
        clearTable();
        NoIDRadioButton->setChecked(true);
        // Only taken off here: while the axes offer no division they are off already.
        if (N == 0)
            LongIDRadioButton->setEnabled(false);
        if (N < 2)
            CharIDRadioButton->setEnabled(false);
        DisableID();
        return;
    }
    const auto idPositions = [this, &S](int n) {
        EnableAll({ IDXPosLabel, IDXPosEdit, IDYPosLabel, IDYPosEdit }, true);
        // The position arrays use slots 1 to 5, so the number is held to them. The largest X
        // position differs from item to item, while the Y range is common to them.
        SetRange(IDXPosEdit, S.IDXMin, S.IDXMax[std::clamp(n, 1, 5)], S.EditIDX[std::clamp(n, 1, 5)]);
        SetRange(IDYPosEdit, S.IDYMin, S.IDYMax, S.EditIDY[std::clamp(n, 1, 5)]);
    };
    if (LongIDRadioButton->isChecked()) {
        if (N < 2)
            CharIDRadioButton->setEnabled(false);
        DisableID();
        IDNoLabel->setEnabled(true);
        SetIDNo(N);
        idPositions(IDNoSpinEdit->GetValue());
        // The table belongs to the character style, so long identification blanks it.
        clearTable();
        return;
    }
    EnableID();
    IDNoLabel->setEnabled(true);
    SetIDNo(N);
    const int n = IDNoSpinEdit->GetValue();
    // A blank character of the user's is not drawn with a position to edit, so its edits are
    // blanked instead.
    const bool on = S.CharIDKind(k) < 4 || !S.UserIDs(k).value(n - 1).trimmed().isEmpty();
    if (on) {
        idPositions(n);
    } else {
        clearIDs();
    }
    // With every user character blank there is no table to show.
    TableCheckBox->setEnabled(S.CharIDKind(k) < 4 || S.IDTableCount[k] > 0);
    TableCheckBox->setChecked(TableCheckBox->isEnabledTo(this) && S.ShowIDTable(k));
    EnableAll({ XPosLabel, XPosEdit, YPosLabel, YPosEdit }, TableCheckBox->isChecked());
    // The table's range and position are loaded even when the table is off, so they are in place
    // once it is checked.
    SetRange(XPosEdit, S.TableXMin[k], S.TableXMax[k], S.TableXPos[k]);
    SetRange(YPosEdit, S.TableYMin[k], S.TableYMax[k], S.TableYPos[k]);
}

// Brings the identification controls in line with the checked style. Unlike InitialiseIDControls
// it holds no Tag and reloads a position just when the number shown differs.
void TQELRegDesign::UpdateIDControls()
{
    if (FKind > 2)
        return;
    qel::RegressionWindowState& S = W();
    const int N = S.NumShown(FKind);
    const auto clearTable = [this] {
        TableCheckBox->setEnabled(false);
        TableCheckBox->setChecked(false);
        EnableAll({ XPosLabel, XPosEdit, YPosLabel, YPosEdit }, false);
        SetRange(XPosEdit, 0, 0, 0);
        SetRange(YPosEdit, 0, 0, 0);
    };
    // No checked style (-1) is treated like the style without identification (0).
    if (CheckedIDStyle() <= 0) {
        DisableID();
        IDNoLabel->setEnabled(false);
        IDNoSpinEdit->SetMinValue(0);
        IDNoSpinEdit->SetValue(0);
        IDNoSpinEdit->setEnabled(false);
        EnableAll({ IDXPosLabel, IDXPosEdit, IDYPosLabel, IDYPosEdit }, false);
        SetRange(IDXPosEdit, 0, 0, 0);
        SetRange(IDYPosEdit, 0, 0, 0);
        clearTable();
        return;
    }
    if (CheckedIDStyle() == 1) {
        DisableID();
        IDNoLabel->setEnabled(true);
        SetIDNo(N);
        const int n = std::clamp(IDNoSpinEdit->GetValue(), 1, 5);
        EnableAll({ IDXPosLabel, IDXPosEdit, IDYPosLabel, IDYPosEdit }, true);
        // Setting the limits and the value apart, and not through SetRange, leaves a matching text
        // and its caret alone.
        IDXPosEdit->SetMinValue(S.IDXMin);
        IDXPosEdit->SetMaxValue(S.IDXMax[n]);
        IDYPosEdit->SetMinValue(S.IDYMin);
        IDYPosEdit->SetMaxValue(S.IDYMax);
        ReloadIfDiffers(IDXPosEdit, S.EditIDX[n]);
        ReloadIfDiffers(IDYPosEdit, S.EditIDY[n]);
        clearTable();
        return;
    }
    EnableID();
    IDNoLabel->setEnabled(true);
    SetIDNo(N);
    UpdateIDPos(1);
}

// Opens or blanks the position edits of the current item and of the table. Index 1 judges by the
// stored settings; the handlers pass 2 to judge by what the controls show before it is applied.
void TQELRegDesign::UpdateIDPos(int Index)
{
    if (FKind > 2)
        return;
    qel::RegressionWindowState& S = W();
    const int k = FKind;
    const int N = S.NumShown(k);
    // The number edit holds 0 while there is no identification, so the index is kept within the
    // five slots.
    const int n = std::clamp(IDNoSpinEdit->GetValue(), 1, 5);
    const bool generated
        = Index == 1 ? S.CharIDKind(k) < 4 : CheckedCharKind() >= 1 && CheckedCharKind() <= 3;
    // Generated characters are there for certain; one of the user's own must have some text other
    // than blanks.
    const bool idOn = generated
        || (Index == 1 ? !S.UserIDs(k).value(n - 1).trimmed().isEmpty()
                       : !RegEdits[n]->text().trimmed().isEmpty());
    IDXPosLabel->setEnabled(idOn);
    IDXPosEdit->setEnabled(idOn);
    IDYPosLabel->setEnabled(idOn);
    IDYPosEdit->setEnabled(idOn);
    if (idOn) {
        IDXPosEdit->SetMinValue(S.IDXMin);
        IDXPosEdit->SetMaxValue(S.IDXMax[n]);
        IDYPosEdit->SetMinValue(S.IDYMin);
        IDYPosEdit->SetMaxValue(S.IDYMax);
        ReloadIfDiffers(IDXPosEdit, S.EditIDX[n]);
        ReloadIfDiffers(IDYPosEdit, S.EditIDY[n]);
    } else {
        SetRange(IDXPosEdit, 0, 0, 0);
        SetRange(IDYPosEdit, 0, 0, 0);
    }
    // One character that is not blank is enough for a table: with "", "b" and "" among three items
    // the table can be switched on.
    bool anyUser = false;
    for (int i = 1; i <= std::min(N, 5); ++i)
        anyUser = anyUser || !RegEdits[i]->text().trimmed().isEmpty();
    const bool tableOn = Index == 1 ? S.CharIDKind(k) < 4 || S.IDTableCount[k] > 0 : generated || anyUser;
    TableCheckBox->setEnabled(tableOn);
    // The check mark comes from the stored setting, but a table that is not possible is unchecked
    // whatever is stored.
    TableCheckBox->setChecked(tableOn && S.ShowIDTable(k));
    const bool positions = TableCheckBox->isChecked();
    EnableAll({ XPosLabel, XPosEdit, YPosLabel, YPosEdit }, positions);
    if (positions) {
        XPosEdit->SetMinValue(S.TableXMin[k]);
        XPosEdit->SetMaxValue(S.TableXMax[k]);
        YPosEdit->SetMinValue(S.TableYMin[k]);
        YPosEdit->SetMaxValue(S.TableYMax[k]);
        ReloadIfDiffers(XPosEdit, S.TableXPos[k]);
        ReloadIfDiffers(YPosEdit, S.TableYPos[k]);
    } else {
        SetRange(XPosEdit, 0, 0, 0);
        SetRange(YPosEdit, 0, 0, 0);
    }
}

// Serves the three style buttons. A style that differs from the stored one is applied at once,
// without waiting for the Apply button; a click on the current style changes nothing.
void TQELRegDesign::NoIDRadioButtonClick()
{
    if (Tag() == 0 || FKind > 2)
        return;
    PopupRelease();
    if (CheckedIDStyle() >= 0 && CheckedIDStyle() != W().IDStyle(FKind))
        ApplyButtonClick();
}

// Serves the four character kinds. The new characters appear in the edits straight away, but
// unlike a change of style they wait for Apply.
void TQELRegDesign::NumIDRadioButtonClick()
{
    if (Tag() == 0)
        return;
    PopupRelease();
    if (UpdatingIDs)
        return;
    const int C = CheckedCharKind();
    qel::RegressionWindowState& S = W();
    const int N = FKind <= 2 ? std::min(S.NumShown(FKind), 5) : 0;
    {
        // The ID edits answer the user again on every way out, a failure included.
        UpdatingIDs = true;
        const auto updated = qScopeGuard([this] { UpdatingIDs = false; });
        for (int i = 1; i <= N; ++i) {
            RegLabels[i]->setEnabled(C == 4);
            RegEdits[i]->setEnabled(C == 4);
            // Going back to the user's own kind loads the stored characters; the other kinds are
            // generated by position.
            RegEdits[i]->setText(C == 4 ? S.UserIDs(FKind).value(i - 1).trimmed() : GeneratedID(C, i));
        }
        // Reads the texts just written, so it has to follow the loop.
        UpdateIDPos(2);
    }
    if (focusWidget() == XPosEdit && C <= 3)
        (C == 1 ? NumIDRadioButton : C == 2 ? UCIDRadioButton : LCIDRadioButton)->setFocus();
    ApplyState();
    if (C == 4)
        RegEdits[1]->setFocus();
}

// Runs on a change of the number and also when its edit gets the focus, which highlights the item
// even though the number is the same.
void TQELRegDesign::IDNoChanged()
{
    // Stored ahead of the tests, so a number set by program is remembered as well and SetIDNo can
    // return to it.
    IDNoTag = IDNoSpinEdit->GetValue();
    if (Tag() == 0)
        return;
    PopupRelease();
    // When one number alone is possible, a typed one is put back: with both limits at 1 a 3
    // becomes 1.
    if (IDNoSpinEdit->MinValue() == IDNoSpinEdit->MaxValue()
        && IDNoSpinEdit->GetValue() != IDNoSpinEdit->MinValue())
        IDNoSpinEdit->SetValue(IDNoSpinEdit->MinValue());
    // A number set by program under UpdatingIDs ends here, since its caller loads the positions.
    if (UpdatingIDs) {
        UpdatingIDs = false;
        return;
    }
    // While the number is being typed it can be out of range, and the arrays below have slots 1 to
    // 5 for items.
    const int n = IDNoSpinEdit->GetValue();
    if (n < 1 || n > 5)
        return;
    qel::RegressionWindowState& S = W();
    const int style = CheckedIDStyle();
    // The edits hold generated characters as well as typed ones, so one test for blanks serves
    // both kinds.
    const bool on = style == 1 || (style == 2 && !RegEdits[n]->text().trimmed().isEmpty());
    EnableAll({ IDXPosLabel, IDXPosEdit, IDYPosLabel, IDYPosEdit }, on);
    if (on) {
        SetRange(IDXPosEdit, S.IDXMin, S.IDXMax[n], S.EditIDX[n]);
        SetRange(IDYPosEdit, S.IDYMin, S.IDYMax, S.EditIDY[n]);
        HighLightLine();
    } else {
        SetRange(IDXPosEdit, 0, 0, 0);
        SetRange(IDYPosEdit, 0, 0, 0);
        // An item without a character has nothing to highlight, so a highlight left from the
        // previous one is taken off.
        if (S.RegHighlight > 0)
            ResetGraph();
    }
}

// ---- Title and label

void TQELRegDesign::TitleEditChanged()
{
    if (FKind > 2)
        return;
    // Blanks alone count as no title: the box is then unchecked and shut. Typing a title opens it
    // again but does not check it.
    const bool on = !TitleEdit->text().trimmed().isEmpty();
    TitleCheckBox->setEnabled(on);
    if (!on && TitleCheckBox->isChecked()) {
        TagHold hold(this);
        TitleCheckBox->setChecked(false);
    }
    ApplyState();
}

void TQELRegDesign::LabelEditChanged()
{
    PopupRelease();
    const bool on = !LabelEdit->text().trimmed().isEmpty();
    LabelCheckBox->setEnabled(on);
    if (!on && LabelCheckBox->isChecked()) {
        TagHold hold(this);
        LabelCheckBox->setChecked(false);
    }
    // The position can be edited just while there is a label text and the label is to be shown.
    EnableAll({ XLabel, XEdit, YLabel, YEdit }, on && LabelCheckBox->isChecked());
    ApplyState();
}

// ---- Pop-ups

void TQELRegDesign::PopupRelease()
{
    // The pop-ups mark themselves open with Tag 1, and the button handlers close one before
    // opening the other, so one branch is enough.
    if (Symbols && Symbols->Tag == 1) {
        Symbols->Dismiss();
        XSymbolsButton->setText(QStringLiteral("Sy&mbols"));
        YSymbolsButton->setText(QStringLiteral("Sym&bols"));
        // SymbolsButtonClick may have moved the dialog down to make room for the card, so the
        // dialog goes back to its place.
        PlaceDialog();
    } else if (Preview && Preview->Tag == 1) {
        Preview->hide();
        Preview->Tag = 0;
        XPreviewButton->setText(QStringLiteral("Pre&view"));
        YPreviewButton->setText(QStringLiteral("Previe&w"));
    }
}

void TQELRegDesign::SymbolsButtonClick(bool xAxis)
{
    if (Symbols->Tag == 1) {
        // Tells which label the open card belonged to: the Y button goes on to open it for Y when
        // it served X, and otherwise the click just closes it.
        const bool servedX = XL;
        PopupRelease();
        if (xAxis || !servedX)
            return;
    } else if (Preview->Tag == 1) {
        PopupRelease();
    }
    XL = xAxis;
    QLineEdit* edit = xAxis ? XLabelEdit : YLabelEdit;
    PlaceDialog();
    // The move must have taken effect before positions on the screen are measured below.
    QApplication::processEvents();
    const QRect s = qel::AvailableRectOf(this);
    const int card = Symbols->frameGeometry().height();
    QScrollBar* bar = GraphScrollBox->verticalScrollBar();
    const int now = bar->value();
    // How far the card would reach above the screen with the options box at position.
    const auto lacking = [&](int position) {
        // Scrolling to a smaller position moves the edit down. With the screen's top at 0, the
        // edit at 300, a card of 350 and an edit height of 24, the card lacks 56 pixels at the
        // present position, and 16 with the box scrolled back by 40.
        return s.top() - (edit->mapToGlobal(QPoint(0, 0)).y() + now - position - card - edit->height() / 4);
    };
    const int P = LabelScrollTarget(xAxis);
    if (!xAxis || P >= now || lacking(P) >= 1)
        bar->setValue(P);
    // What scrolling could not provide is made up by moving the dialog down by the same number of
    // pixels.
    const int D = lacking(bar->value());
    if (D >= 1) {
        move(x(), y() + D);
        QApplication::processEvents();
    }
    // QRect's right() is the last pixel inside, hence the 1 to set the card flush with the
    // screen's edge. The card ends a quarter of the edit's height above the edit.
    Symbols->move(s.right() + 1 - Symbols->frameGeometry().width(),
        edit->mapToGlobal(QPoint(0, 0)).y() - card - edit->height() / 4);
    Symbols->Tag = 1;
    Symbols->show();
    (xAxis ? XSymbolsButton : YSymbolsButton)->setText(QStringLiteral("&Close"));
}

// The options box's position for a label pop-up: the end for the Y label; for the X label the one
// at which its group stands where the Y label's group stands at the end.
int TQELRegDesign::LabelScrollTarget(bool xAxis) const
{
    const QScrollBar* bar = GraphScrollBox->verticalScrollBar();
    if (!xAxis)
        return bar->maximum();
    // With a maximum of 400 and the X group standing 100 above the Y group the position is 300.
    // The limits keep it within the bar's range.
    return std::clamp(bar->maximum() + XLabelGroupBox->y() - YLabelGroupBox->y(), 0, bar->maximum());
}

void TQELRegDesign::PreviewButtonClick(bool xAxis)
{
    if (Preview->Tag == 1) {
        // Read before XL is overwritten: the button of the open preview just closes it, the other
        // button goes on to show its own label.
        const bool same = XL == xAxis;
        PopupRelease();
        if (same)
            return;
    } else if (Symbols->Tag == 1) {
        PopupRelease();
        QApplication::processEvents();
    }
    XL = xAxis;
    QLineEdit* edit = xAxis ? XLabelEdit : YLabelEdit;
    QScrollBar* bar = GraphScrollBox->verticalScrollBar();
    // For the X label the box is scrolled forward if needed but not back.
    if (const int P = LabelScrollTarget(xAxis); !xAxis || P >= bar->value())
        bar->setValue(P);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(20);
    int w = 0, h = 0;
    QImage image = MeasureMarkupLabel(font, Qt::black, Qt::white, edit->text().trimmed(), w, h);
    // An empty label gives no usable image, so a white strip five times as wide as high stands in:
    // 150 by 30 for a height of 30, and at least 5 by 1.
    if (image.width() == 0 || w == 0) {
        const int height = std::max(h, image.height());
        image = QImage(5 * std::max(1, height), std::max(1, height), QImage::Format_RGB32);
        image.fill(Qt::white);
    }
    QImage tinted(image.size(), QImage::Format_RGB32);
    tinted.fill(QColor(255, 255, 128));
    {
        QPainter p(&tinted);
        // Combines the bits of both images with AND: white has every colour bit set and leaves the
        // tint, black has none and stays black. The label thus appears in black on the tinted
        // ground.
        p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        p.drawImage(0, 0, image);
    }
    PlaceDialog();
    QApplication::processEvents();
    Preview->ShowPreviewAbove(tinted, edit, edit->height() / 4);
    const QRect s = qel::AvailableRectOf(this);
    // Moves the preview left when it would reach beyond the right edge of the screen.
    Preview->move(std::min(Preview->x(), s.right() + 1 - Preview->frameGeometry().width()), Preview->y());
    Preview->Tag = 1;
    (xAxis ? XPreviewButton : YPreviewButton)->setText(QStringLiteral("&Close"));
}

// ---- Exit and entry of the controls

void TQELRegDesign::PositionExit(TQELRealSpinEdit* edit)
{
    // An empty or unfinished entry becomes the smallest position allowed.
    if (!IsNumberText(edit->text()))
        edit->SetValue(edit->MinValue());
    double v = 0;
    if (!qel::TryStrToFloat(edit->text(), v))
        v = edit->MinValue();
    // Holds the number to the edit's range: 80 in a range of 0 to 50 becomes 50. std::clamp needs
    // an upper limit not below the lower one, which the inner max sees to.
    edit->SetValue(std::clamp(v, edit->MinValue(), std::max(edit->MinValue(), edit->MaxValue())));
}

// Passes no next control, so the exit rule treats the focus as leaving the dialog: the values are
// tidied and judged, and a highlight tied to the edit is removed.
void TQELRegDesign::ExitActiveControl()
{
    QWidget* active = focusWidget();
    if (active)
        FocusChanged(active, nullptr);
}

// First applies the exit rule of the control that was left, then the entry rule of the new one.
// Controls outside this dialog are passed over on both sides.
void TQELRegDesign::FocusChanged(QWidget* old, QWidget* now)
{
    if (Tag() == 0)
        return;
    // When the focus goes to Apply, several exits below skip ApplyState, which could otherwise
    // disable the button before its click arrives.
    const bool applyNext = now == ApplyButton;
    if (old && isAncestorOf(old)) {
        // The controls in keep share one highlight, so moving from the X to the Y position leaves
        // it standing.
        const auto exitPosition = [&](TQELRealSpinEdit* e, std::initializer_list<QWidget*> keep) {
            PositionExit(e);
            if (!applyNext)
                ApplyState();
            if (std::find(keep.begin(), keep.end(), now) == keep.end())
                ResetGraph();
        };
        if (old == XmaxEdit || old == XminEdit || old == YmaxEdit || old == YminEdit) {
            auto* e = static_cast<TQELRealSpinEdit*>(old);
            PositionExit(e);
            if (!applyNext)
                ApplyState();
        } else if (old == TitleEdit && FKind <= 2) {
            {
                TagHold hold(this);
                TitleEdit->setText(TitleEdit->text().trimmed());
            }
            ApplyState();
        } else if (old == LabelEdit) {
            {
                // LabelEditChanged does not test the Tag, so the check box still follows the
                // trimmed or replaced text.
                TagHold hold(this);
                LabelEdit->setText(LabelEdit->text().trimmed());
                if (LabelEdit->text().isEmpty() && FKind <= 2)
                    LabelEdit->setText(
                        FKind == 1 ? QStringLiteral("N = @") : QStringLiteral("@ Confidence Region"));
            }
            ApplyState();
        } else if (old == XEdit || old == YEdit) {
            exitPosition(static_cast<TQELRealSpinEdit*>(old), { XEdit, YEdit });
        } else if (old == IDXPosEdit || old == IDYPosEdit) {
            PositionExit(static_cast<TQELRealSpinEdit*>(old));
            const int n = IDNoSpinEdit->GetValue();
            // The position is kept per item, so switching to another number and back finds it
            // again before it is applied. The test guards the array when the number is out of
            // range.
            if (n >= 1 && n <= 5)
                (old == IDXPosEdit ? W().EditIDX : W().EditIDY)[n]
                    = static_cast<TQELRealSpinEdit*>(old)->GetValue();
            if (!applyNext)
                ApplyState();
            if (now != IDNoSpinEdit && now != IDXPosEdit && now != IDYPosEdit)
                ResetGraph();
        } else if (old == IDNoSpinEdit) {
            if (now != IDXPosEdit && now != IDYPosEdit)
                ResetGraph();
        } else if (old == XPosEdit || old == YPosEdit) {
            exitPosition(static_cast<TQELRealSpinEdit*>(old), { XPosEdit, YPosEdit });
        } else if (old == HRange1Edit || old == HRange2Edit || old == VRange1Edit || old == VRange2Edit) {
            auto* e = static_cast<TQELNumEdit*>(old);
            const QString sep(qel::DecimalSeparator());
            double v = 0;
            // Entries that are not numbers become 0; the next line holds the rest to 0 to 9999999,
            // so 12000000 is cut to the upper limit.
            if (e->text().isEmpty() || e->text() == sep || !qel::TryStrToFloat(e->text(), v))
                v = 0;
            e->SetValue(std::clamp(v, 0.0, 9999999.0));
            if (!applyNext)
                ApplyState();
        } else if (old == XLabelEdit || old == YLabelEdit) {
            auto* e = static_cast<QLineEdit*>(old);
            {
                TagHold hold(this);
                // The markup is checked when the edit is left, not on each key, so a label can be
                // incomplete while it is typed. An empty one takes the data type of the open file,
                // and stays empty without such a file.
                e->setText(ValidateLabelMarkup(e->text()));
                if (e->text().isEmpty())
                    e->setText(DataTypeOfOpenFile());
            }
            ApplyState();
        } else if (old == TableEdit) {
            // Blanks count as a separator text here, so just an edit with no characters at all
            // gets the default.
            if (TableEdit->text().isEmpty()) {
                TagHold hold(this);
                TableEdit->setText(QStringLiteral(":  "));
            }
            if (!applyNext)
                ApplyState();
        } else if (old == DataSizeSpinEdit) {
            DataSizeSpinEdit->SetValue(std::clamp(DataSizeSpinEdit->GetValue(), 1, 12));
        } else {
            for (int i = 1; i <= 5; ++i)
                if (old == RegEdits[i]) {
                    TagHold hold(this);
                    RegEdits[i]->setText(RegEdits[i]->text().trimmed());
                }
            // Starts at slot 1 because slot 0 of RegEdits is unused.
            if (std::find(std::begin(RegEdits) + 1, std::end(RegEdits), old) != std::end(RegEdits))
                ApplyState();
        }
    }
    if (!now || !isAncestorOf(now))
        return;
    // Entering a position highlights the part of the plot it moves; the exit rules above take the
    // highlight off when the focus leaves the group.
    if (now == IDXPosEdit || now == IDYPosEdit)
        HighLightLine();
    else if (now == IDNoSpinEdit)
        IDNoChanged();
    else if (now == XPosEdit || now == YPosEdit)
        HighLightTable();
    else if ((now == XEdit || now == YEdit) && FKind <= 2 && W().ShowLabel(FKind))
        HighLightLabel();
    else if (now->parentWidget() == XAxisGroupBox)
        GraphScrollBox->verticalScrollBar()->setValue(0);
}

// ---- Connections

void TQELRegDesign::Connect()
{
    ConnectAxes();
    ConnectIDs();
    // For controls whose change needs no more than closing an open pop-up and judging Apply again.
    const auto update = [this] {
        if (Tag() == 0)
            return;
        PopupRelease();
        ApplyState();
    };
    connect(TitleEdit, &QLineEdit::textChanged, this, [this] { TitleEditChanged(); });
    connect(TitleCheckBox, &QCheckBox::clicked, this, [this] { ApplyState(); });
    connect(LabelEdit, &QLineEdit::textChanged, this, [this] { LabelEditChanged(); });
    // clicked is sent for the user's click and not for setChecked, so loading the box does not
    // come through here.
    connect(LabelCheckBox, &QCheckBox::clicked, this, [this](bool on) {
        PopupRelease();
        EnableAll({ XLabel, XEdit, YLabel, YEdit }, on);
        if (on && Tag() != 0)
            XEdit->setFocus();
        ApplyState();
    });
    for (TQELRealSpinEdit* e : { XEdit, YEdit, IDXPosEdit, IDYPosEdit, XPosEdit, YPosEdit })
        connect(e, &QLineEdit::textChanged, this, [this, e] {
            // Equal limits mark a blanked edit, and another text is put back to that value.
            // SetValue calls this handler again, now with the right text, so it ends there. The
            // test stands before the Tag's so that it works during loading too.
            if (e->MinValue() == e->MaxValue()
                && e->text() != FitNumberToWidth(e->MaxLength(), e->MinValue())) {
                e->SetValue(e->MinValue());
                return;
            }
            if (Tag() == 0)
                return;
            PopupRelease();
            // Just typing in the edit itself is judged here; values set by program are judged by
            // the method that sets them.
            if (e->hasFocus())
                ApplyState();
        });
    connect(LogCheckBox, &QCheckBox::clicked, this, [this] {
        OriginCheckBox->setEnabled(!LogCheckBox->isChecked() && W().ResidOriginAllowed);
        ApplyState();
    });
    connect(OriginCheckBox, &QCheckBox::clicked, this, [this] { ApplyState(); });
    for (QCheckBox* c : { XTickCheckBox, YTickCheckBox })
        connect(c, &QCheckBox::clicked, this, update);
    connect(DataStyleComboBox, &QComboBox::currentIndexChanged, this, update);
    connect(DataSizeSpinEdit, &QLineEdit::textChanged, this, update);
    for (QCheckBox* box : { HRangeLinesCheckBox, VRangeLinesCheckBox })
        connect(box, &QCheckBox::clicked, this, [this, box](bool on) {
            if (Tag() == 0)
                return;
            PopupRelease();
            const bool h = box == HRangeLinesCheckBox;
            EnableAll(
                h ? std::initializer_list<QWidget*> { HRange1Label, HRange2Label, HRange1Edit, HRange2Edit }
                  : std::initializer_list<QWidget*> { VRange1Label, VRange2Label, VRange1Edit, VRange2Edit },
                on);
            if (on)
                (h ? HRange1Edit : VRange1Edit)->setFocus();
            ApplyState();
        });
    for (TQELNumEdit* e : { HRange1Edit, HRange2Edit, VRange1Edit, VRange2Edit })
        connect(e, &QLineEdit::textChanged, this, update);
    for (QLineEdit* e : { XLabelEdit, YLabelEdit })
        connect(e, &QLineEdit::textChanged, this, update);
    connect(XSymbolsButton, &QPushButton::clicked, this, [this] { SymbolsButtonClick(true); });
    connect(YSymbolsButton, &QPushButton::clicked, this, [this] { SymbolsButtonClick(false); });
    connect(XPreviewButton, &QPushButton::clicked, this, [this] { PreviewButtonClick(true); });
    connect(YPreviewButton, &QPushButton::clicked, this, [this] { PreviewButtonClick(false); });
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
    // An open pop-up is closed first, so none is left on the screen after the dialog.
    connect(OKButton, &QPushButton::clicked, this, [this] {
        PopupRelease();
        accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        PopupRelease();
        reject();
    });
    connect(HelpButton, &QPushButton::clicked, this, [this] {
        PopupRelease();
        qel::ShowHelpTopic(FKind > 2 ? 3602 : 3600, this);
    });
}

void TQELRegDesign::ConnectAxes()
{
    // The automatic button speaks for the pair, since choosing either one toggles it. If it goes
    // off and manual is not on, no choice has been made and nothing is loaded.
    connect(XAutoRadioButton, &QRadioButton::toggled, this, [this](bool on) {
        if (!on && !XManualRadioButton->isChecked())
            return;
        if (Tag() == 0)
            return;
        UpdateXAxisControls();
        ApplyState();
    });
    connect(YAutoRadioButton, &QRadioButton::toggled, this, [this](bool on) {
        if (!on && !YManualRadioButton->isChecked())
            return;
        if (Tag() == 0)
            return;
        UpdateYAxisControls();
        ApplyState();
    });
    connect(XmaxEdit, &QLineEdit::textChanged, this, [this] { AxisEditChanged(1, true); });
    connect(XminEdit, &QLineEdit::textChanged, this, [this] { AxisEditChanged(1, false); });
    connect(YmaxEdit, &QLineEdit::textChanged, this, [this] { AxisEditChanged(2, true); });
    connect(YminEdit, &QLineEdit::textChanged, this, [this] { AxisEditChanged(2, false); });
    for (QComboBox* list : { XTickComboBox, YTickComboBox })
        connect(list, &QComboBox::currentIndexChanged, this, [this] { ApplyState(); });
}

void TQELRegDesign::ConnectIDs()
{
    // Uses clicked because NoIDRadioButtonClick applies the style at once, which must not happen
    // when Load or InitialiseIDControls checks a button.
    for (QRadioButton* b : { NoIDRadioButton, LongIDRadioButton, CharIDRadioButton })
        connect(b, &QRadioButton::clicked, this, [this] { NoIDRadioButtonClick(); });
    for (QRadioButton* b : { NumIDRadioButton, UCIDRadioButton, LCIDRadioButton, UserIDRadioButton })
        connect(b, &QRadioButton::clicked, this, [this] { NumIDRadioButtonClick(); });
    for (int i = 1; i <= 5; ++i)
        connect(RegEdits[i], &QLineEdit::textChanged, this, [this] {
            if (Tag() == 0)
                return;
            PopupRelease();
            if (UpdatingIDs)
                return;
            // Keeps changes that UpdateIDPos causes from running it again; the guard clears the
            // flag on a failure too, or the character edits would stop answering.
            UpdatingIDs = true;
            const auto updated = qScopeGuard([this] { UpdatingIDs = false; });
            UpdateIDPos(2);
            // As in FocusChanged, Apply is left as it is while it has the focus.
            if (focusWidget() != ApplyButton)
                ApplyState();
        });
    connect(TableEdit, &QLineEdit::textChanged, this, [this] {
        if (Tag() == 0)
            return;
        PopupRelease();
        if (!UpdatingIDs && focusWidget() != ApplyButton)
            ApplyState();
    });
    connect(TableCheckBox, &QCheckBox::clicked, this, [this](bool on) {
        PopupRelease();
        EnableAll({ XPosLabel, XPosEdit, YPosLabel, YPosEdit }, on);
        // Table positions are kept for kinds 1 and 2, so a higher kind is held to 2.
        const int k = std::clamp(FKind, 1, 2);
        SetRange(XPosEdit, W().TableXMin[k], W().TableXMax[k], W().TableXPos[k]);
        SetRange(YPosEdit, W().TableYMin[k], W().TableYMax[k], W().TableYPos[k]);
        if (Tag() != 0) {
            if (!UpdatingIDs && on)
                XPosEdit->setFocus();
            ApplyState();
        }
    });
    // Also reached when the number is set by program; IDNoChanged sorts those cases out by the Tag
    // and UpdatingIDs.
    connect(IDNoSpinEdit, &QLineEdit::textChanged, this, [this] { IDNoChanged(); });
}
