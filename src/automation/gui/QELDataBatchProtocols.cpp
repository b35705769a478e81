// The protocols page of the automated data processing window: the list, the four operations,
// the mapping between the page and the protocol record, OK and Cancel.
#include "automation/gui/QELDataBatchForm.h"

#include "automation/AutomationState.h"
#include "automation/ProtocolAxisChoices.h"
#include "automation/gui/QELPDispDesignForm.h"
#include "automation/gui/QELPDispPPForm.h"
#include "automation/gui/QELProtDisplayForm.h"
#include "grid/gui/QELNumEdit.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/LabelMarkup.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/MessageService.h"
#include "settings/AutomationSettings.h"
#include "settings/ProcGlobals.h"
#include "settings/ProtocolText.h"
#include "settings/StoredTextCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// ProgramDefaultTemplate holds a display text. As a file-level constant in the unnamed namespace
// it is private to this source file and is built without a run-time allocation.
const QString ProgramDefaultTemplate = QStringLiteral("Program default");

// Selects the item with the text (none when absent).
void SelectText(QComboBox* box, const QString& text)
{
    // findText compares the whole text, letter case included, so callers must format a value
    // exactly as the list's items are formatted. A value with no matching item gives -1, which
    // clears the selection instead of keeping the previous one.
    box->setCurrentIndex(box->findText(text));
}

// The selection is tested rather than the text alone, so a list without a selected item reads as
// an empty string. MakeADP and ADPChanged both read the template lists through this, which keeps
// the stored value and the comparison consistent.
QString ListText(const QComboBox* box)
{
    return box->currentIndex() >= 0 ? box->currentText() : QString();
}

int ListInt(const QComboBox* box)
{
    // toInt gives 0 for an empty or non-numeric text, so a list with nothing selected is stored as
    // 0.
    return box->currentText().trimmed().toInt();
}

// A list's item as a number with either separator.
double ListReal(const QComboBox* box)
{
    double v = 0;
    qel::TryStrToFloat(LocalizeDecimalSeparator(box->currentText()), v);
    return v;
}

// "0.5" with the separator in use, as the real edits show their value.
QString NumberText(double x, int width)
{
    // ADPChanged compares numbers through this text, so two values count as equal when they look
    // the same at the given width.
    return FitNumberToWidth(width, x);
}

} // namespace

// Reloads the names and texts from storage and leaves nothing selected. Signals are blocked so
// that clearing and refilling the list does not load protocols on the way. CurrentProtocolName and
// CurrentDataProtocol are left as they were, so a caller must select an item and call
// ProtocolsComboBoxChange itself, as the delete and OK handlers do.
void TQELDataBatch::ConstructProtocolsList()
{
    // DataProtocolNames and DataProtocolTexts are parallel lists, and the combo box is filled from
    // the names in the same order. An index in the box is therefore also the index of the
    // protocol's text, which ProtocolsComboBoxChange relies on.
    LoadProtocols(ProgramFolder, QStringLiteral("D"), DataProtocolNames, DataProtocolTexts);
    ProtocolsComboBox->blockSignals(true);
    ProtocolsComboBox->clear();
    ProtocolsComboBox->addItems(DataProtocolNames);
    ProtocolsComboBox->setCurrentIndex(-1);
    ProtocolsComboBox->blockSignals(false);
    UpdateProtocolsControls();
}

// Prepares the whole page: the defaults are set first because both branches below copy
// DefaultDataProtocol, then the list is loaded and its first protocol becomes the current one.
// With an empty list the page shows the defaults under an empty name.
void TQELDataBatch::FillProtocolsPage()
{
    SetDataProtocolDefaults(qel::UserFilesFolder(), DefaultDataProtocol);
    LoadProtocols(ProgramFolder, QStringLiteral("D"), DataProtocolNames, DataProtocolTexts);
    ProtocolsComboBox->blockSignals(true);
    ProtocolsComboBox->clear();
    ProtocolsComboBox->addItems(DataProtocolNames);
    if (DataProtocolNames.isEmpty()) {
        ProtocolsComboBox->setCurrentIndex(-1);
        CurrentDataProtocol = DefaultDataProtocol;
        CurrentProtocolName.clear();
    } else {
        ProtocolsComboBox->setCurrentIndex(0);
        // The record is reset to the defaults before parsing, so a value that the text does not
        // set comes from the defaults and not from the protocol shown before.
        CurrentDataProtocol = DefaultDataProtocol;
        ParseDataProtocol(DataProtocolTexts.at(0), CurrentDataProtocol);
        CurrentProtocolName = DataProtocolNames.at(0);
    }
    ProtocolsComboBox->blockSignals(false);
    UpdateProtocolsControls();
    UpdateProtDisplay();
}

void TQELDataBatch::ProtocolsComboBoxChange()
{
    // While New, Modify or Rename is in progress ProtocolsComboBoxTag is 1, 2 or 3, and a change
    // of selection must not replace the record being edited. Code that calls this method to load a
    // protocol has to set the tag back to 0 first.
    if (Tag == 0 || ProtocolsComboBoxTag != 0)
        return;
    const int i = ProtocolsComboBox->currentIndex();
    // No selection, or an index beyond the loaded texts, shows the defaults without a name instead
    // of reading outside the list.
    if (i < 0 || i >= DataProtocolTexts.size()) {
        CurrentProtocolName.clear();
        CurrentDataProtocol = DefaultDataProtocol;
    } else {
        CurrentProtocolName = ProtocolsComboBox->itemText(i);
        CurrentDataProtocol = DefaultDataProtocol;
        ParseDataProtocol(DataProtocolTexts.at(i), CurrentDataProtocol);
    }
    UpdateProtDisplay();
}

// Puts the page into its resting state: the list and its buttons are usable, the sections are
// locked and the name is shown as plain text. Cancel, delete and OK all end here, directly or
// through ConstructProtocolsList, so this is where ProtEditing is cleared. It does not refill the
// sections; UpdateProtDisplay does that.
void TQELDataBatch::UpdateProtocolsControls()
{
    const bool items = ProtocolsComboBox->count() > 0;
    for (QWidget* w : std::initializer_list<QWidget*> {
             ProtocolsLabel, ProtocolsComboBox, StartFromLabel, DefaultRadioButton, NewProtButton })
        w->setEnabled(true);
    // Starting from the current protocol makes no sense with an empty list, so the choice is
    // disabled and the default one is checked in its place. Otherwise NewProtButtonClick could
    // find a disabled button still checked.
    CurrentRadioButton->setEnabled(items);
    if (!items)
        DefaultRadioButton->setChecked(true);
    for (QPushButton* b : { ModifyProtButton, RenameProtButton, DeleteProtButton, ViewTextButton })
        b->setEnabled(items);
    ProtEditing = false;
    // At rest the data type can take the focus by a click but is passed over by the Tab key. New
    // and Modify switch it to StrongFocus, which allows both.
    DataTypeComboBox->setFocusPolicy(Qt::ClickFocus);
    DisableSpinEdits();
    for (QWidget* w : std::initializer_list<QWidget*> { InputGB, EstimationGB, OutputGB, GraphsGB, CVPlotGB,
             SDPlotGB, VarPlotGB, OutputBrowseButton, ProtNameLabel })
        w->setEnabled(false);
    ProtNamePanel->setText(QLatin1Char(' ') + CurrentProtocolName);
    ProtNamePanel->show();
    ProtNameEdit->hide();
    SetButtons(1);
}

namespace {

// One row of the limits table. Exactly one of the two pointers is set, and EnableSpinEdits uses it
// to tell real edits from whole-number ones; the limits are kept as doubles for both kinds and
// cast to int for the second.
struct SpinRange {
    qel::RealEntryEdit* Real;
    TQELSpinEdit* Int;
    double Min, Max;
};

} // namespace

// Opens the number edits by giving them their working limits, and is the counterpart of
// DisableSpinEdits. It must run before values are put into the edits, and again after
// UpdateProtDisplay when editing is to begin, because that method pins them on its way out.
void TQELDataBatch::EnableSpinEdits()
{
    const SpinRange ranges[] = { { CVLabelXSpinEdit, nullptr, 0, 1 }, { CVLabelYSpinEdit, nullptr, 0, 1 },
        { SDLabelXSpinEdit, nullptr, 0, 1 }, { SDLabelYSpinEdit, nullptr, 0, 1 },
        { VarLabelXSpinEdit, nullptr, 0, 1 }, { VarLabelYSpinEdit, nullptr, 0, 1 },
        { XmaxEdit, nullptr, 0.0001, 10000000 }, { XminEdit, nullptr, 0, 9999999 },
        { RefLineEdit, nullptr, 0, 9999999 }, { nullptr, ReplSpinEdit, 1, 3 },
        { nullptr, RefSizeSpinEdit, 16, 40 }, { nullptr, CVDataSizeSpinEdit, 0, 12 },
        { nullptr, SDDataSizeSpinEdit, 0, 12 }, { nullptr, VarDataSizeSpinEdit, 0, 12 } };
    for (const SpinRange& r : ranges) {
        if (r.Real) {
            r.Real->SetMinValue(r.Min);
            r.Real->SetMaxValue(r.Max);
        } else {
            r.Int->SetMinValue(int(r.Min));
            r.Int->SetMaxValue(int(r.Max));
        }
    }
}

// Locks the edits by narrowing each range to the value it holds: an edit showing 0.25 gets minimum
// 0.25 and maximum 0.25, so it has nowhere to step. The value itself is kept, and EnableSpinEdits
// restores the real limits.
void TQELDataBatch::DisableSpinEdits()
{
    for (qel::RealEntryEdit* e :
        std::initializer_list<qel::RealEntryEdit*> { CVLabelXSpinEdit, CVLabelYSpinEdit, SDLabelXSpinEdit,
            SDLabelYSpinEdit, VarLabelXSpinEdit, VarLabelYSpinEdit, XmaxEdit, XminEdit, RefLineEdit }) {
        const double v = e->GetValue();
        e->SetMinValue(v);
        e->SetMaxValue(v);
    }
    for (TQELSpinEdit* e :
        { ReplSpinEdit, RefSizeSpinEdit, CVDataSizeSpinEdit, SDDataSizeSpinEdit, VarDataSizeSpinEdit }) {
        const int v = e->GetValue();
        e->SetMinValue(v);
        e->SetMaxValue(v);
    }
}

// Copies CurrentDataProtocol to the controls; MakeADP is the way back. The order matters: buttons
// and check boxes are set before the handlers that depend on them are called, and the axis limits
// are set before the tick lists that are built from them.
void TQELDataBatch::UpdateProtDisplay()
{
    // The edits are normally pinned to the values of the protocol shown before, so their limits
    // have to be opened before new values are set.
    EnableSpinEdits();
    UpdatingProtocol = true;
    // This is a reference to the live record and not a copy, so nothing called during the fill may
    // write to CurrentDataProtocol, or the later steps would show a mixture of old and new values.
    const TAutoDataProtocol& p = CurrentDataProtocol;
    // The destructor pins the edits again and clears UpdatingProtocol however the method is left.
    // As it runs after the last step, a caller that wants editable fields must call
    // EnableSpinEdits afterwards, as NewProtButtonClick does.
    struct Finally {
        TQELDataBatch* w;
        ~Finally()
        {
            w->DisableSpinEdits();
            w->UpdatingProtocol = false;
        }
    } finally { this };
    // 1. Data type.
    if (!p.DataType.isEmpty() && DataTypeComboBox->findText(p.DataType) < 0) {
        // The list stays in alphabetical order, letter case aside.
        int at = 0;
        // Walks past the items that sort before or equal to the new one. With "Alpha" and "Gamma"
        // in the list, "beta" stops at index 1 and goes between them. A type that differs from an
        // item in letter case alone is not found by findText and is inserted right after that
        // item.
        while (at < DataTypeComboBox->count()
            && DataTypeComboBox->itemText(at).compare(p.DataType, Qt::CaseInsensitive) <= 0)
            ++at;
        DataTypeComboBox->insertItem(at, p.DataType);
    }
    DataTypeComboBox->setCurrentIndex(DataTypeComboBox->findText(p.DataType));
    DataTypeComboBox->setEditText(p.DataType);
    // 2. Input kind, SD order, orientation, names.
    if (p.FileType == QLatin1String("L"))
        ListRadioButton->setChecked(true);
    else if (p.FileType == QLatin1String("D"))
        RawRadioButton->setChecked(true);
    else if (p.FileType == QLatin1String("S"))
        SDRadioButton->setChecked(true);
    // KXSOrder holds one letter for each column, and the first two are enough to set the page:
    // "NSM" checks N1RadioButton and SD2RadioButton, and KXSOrderOf works out the third again. A
    // missing letter arrives as a null QChar, matches none of the cases and leaves the buttons as
    // they were.
    const auto checkColumn = [](QChar c, QRadioButton* n, QRadioButton* m, QRadioButton* s) {
        if (c == u'N')
            n->setChecked(true);
        else if (c == u'M')
            m->setChecked(true);
        else if (c == u'S')
            s->setChecked(true);
    };
    checkColumn(
        p.KXSOrder.size() > 0 ? p.KXSOrder[0] : QChar(), N1RadioButton, Mean1RadioButton, SD1RadioButton);
    checkColumn(
        p.KXSOrder.size() > 1 ? p.KXSOrder[1] : QChar(), N2RadioButton, Mean2RadioButton, SD2RadioButton);
    UpdateSDOrder();
    (p.Orientation == QLatin1String("A") ? AcrossRadioButton : DownRadioButton)->setChecked(true);
    NamesCheckBox->setChecked(p.SetNames);
    // 3. Separator, delimiter, deletion.
    SeparatorEdit->clear();
    // A separator that is none of the three known ones goes to the user-defined field, and so does
    // an empty one. An empty delimiter, by contrast, is a valid choice and checks NoneRadioButton
    // below.
    if (p.Separator == QLatin1String(","))
        CommaRadioButton->setChecked(true);
    else if (p.Separator.startsWith(QLatin1Char('\t')))
        TabRadioButton->setChecked(true);
    else if (p.Separator == QLatin1String(" "))
        SpaceRadioButton->setChecked(true);
    else {
        SOtherRadioButton->setChecked(true);
        SeparatorEdit->setText(p.Separator);
    }
    DelimiterEdit->clear();
    if (p.Delimiter == QLatin1String("\""))
        QuotRadioButton->setChecked(true);
    else if (p.Delimiter == QLatin1String("'"))
        ApostRadioButton->setChecked(true);
    else if (!p.Delimiter.isEmpty()) {
        DOtherRadioButton->setChecked(true);
        DelimiterEdit->setText(p.Delimiter);
    } else
        NoneRadioButton->setChecked(true);
    // setChecked does not emit clicked(), so the click handlers are called directly once the
    // buttons have their final state.
    CommaRadioButtonClick();
    QuotRadioButtonClick();
    ListRadioButtonClick();
    DeleteCheckBox->setChecked(p.DeleteInput);
    // 4. Estimation.
    Est4CB->setChecked(p.EstimateE4);
    SelectText(FactorAList, QString::number(p.UMaxDiv));
    SelectText(FactorBList, QString::number(p.UMinMult));
    // The list is rebuilt with the same formatting call that makes the text to select, so the two
    // can match. MinVarMult is stored in hundredths: 30 becomes 0.3, which is the item added for k
    // = 3, and MakeADP turns it back into 30.
    FactorCList->clear();
    for (int k = 10; k >= 1; --k)
        FactorCList->addItem(FormatFixedWidth(3, 1, k / 10.0));
    SelectText(FactorCList, FormatFixedWidth(3, 1, p.MinVarMult / 100.0));
    SelectText(LRRed4List, QString::number(p.E4Reduction));
    Est3CB->setChecked(p.EstimateE3);
    SelectText(LRRed3List, QString::number(p.E3Reduction));
    // The order of this array defines FunctionIndex, counted from 1, and must stay the same as in
    // FunctionIndexOf. A stored 3 checks ParabolicRB; a value outside 1 to 5 leaves the buttons
    // alone.
    QRadioButton* models[] = { ConstVarRB, ConstCVRB, ParabolicRB, Power1RB, Power2RB };
    if (p.FunctionIndex >= 1 && p.FunctionIndex <= 5)
        models[p.FunctionIndex - 1]->setChecked(true);
    // The exponent is stored as a whole number of ten-thousandths: 12500 is shown as 1.25, and
    // PowerIndexOf reverses it.
    ExponentNumEdit->SetValue(p.PowerIndex / 10000.0);
    (p.EstimateFlexible ? FlexibleRB : SimpleRB)->setChecked(true);
    FlexibleRBClick();
    // 5. Output.
    const qel::OutputChoices out = qel::OutputChoicesOf(p);
    QELFileCheckBox->setChecked(out.Save);
    ExportCheckBox->setChecked(out.Export);
    BMPCheckBox->setChecked(out.Bitmaps);
    EMFCheckBox->setChecked(out.Metafiles);
    PrintCheckBox->setChecked(out.Print);
    for (QCheckBox* b : { QELFileCheckBox, ExportCheckBox, BMPCheckBox, EMFCheckBox, PrintCheckBox })
        OutputCheckBoxClick(b);
    QELLocationEdit->setText(p.VLocation);
    ExportLocationEdit->setText(p.XLocation);
    BMPLocationEdit->setText(p.BLocation);
    EMFLocationEdit->setText(p.MLocation);
    DataCheckBox->setChecked(p.XData);
    DescCheckBox->setChecked(p.XDesc);
    SelectText(BMPTempComboBox, p.BTemplate);
    SelectText(EMFTempComboBox, p.MTemplate);
    SelectText(PrintTempComboBox, p.PTemplate);
    CVPlotCheckBox->setChecked(out.CVPlot);
    SDPlotCheckBox->setChecked(out.SDPlot);
    VarPlotCheckBox->setChecked(out.VarPlot);
    // 6. Graphs.
    XLabelEdit->setText(p.XLabel);
    if (p.XScale == QLatin1String("Def"))
        XAxisCalcRB->setChecked(true);
    else if (p.XScale == QLatin1String("Lin"))
        XAxisLinearRB->setChecked(true);
    else if (p.XScale == QLatin1String("Log"))
        XAxisLogRB->setChecked(true);
    PlotTitleCheckBox->setChecked(p.PlotTitle);
    PlotLabelCheckBox->setChecked(p.PlotLabel);
    XTickCheckBox->setChecked(p.XMinor);
    YTickCheckBox->setChecked(p.YMinor);
    LogVarCheckBox->setChecked(p.LogVar);
    // 7. CV plot and its X range.
    CVLabelXSpinEdit->SetValue(p.CVLabelX);
    CVLabelYSpinEdit->SetValue(p.CVLabelY);
    CVPlotDataCheckBox->setChecked(p.CVData);
    CVDataSizeSpinEdit->SetValue(p.CVDataSize);
    CVConfCheckBox->setChecked(p.CVCI);
    XAxisCalcRBClick();
    CVUserXCheckBox->setChecked(p.CVUserX);
    CVUserXCheckBoxClick();
    if (XAxisLinearRB->isChecked() && p.CVUserX) {
        // The record keeps the axis as a start, a tick count and an interval, each with a power of
        // ten, so the maximum has to be derived. With XMinValue 5, XMinScale 1, XNumTicks 4,
        // XTickIncr 2 and XTickScale 1 the minimum is 50, the interval 20 and the maximum 50 + 4 *
        // 20 = 130.
        const double minimum = p.XMinValue * std::pow(10.0, p.XMinScale);
        const double maximum = minimum + p.XNumTicks * (p.XTickIncr * std::pow(10.0, p.XTickScale));
        XminEdit->setText(TrimTrailingZeros(qel::FormatFixed(minimum, 7)));
        XmaxEdit->setText(TrimTrailingZeros(qel::FormatFixed(maximum, 7)));
        // The choice of intervals depends on the limits, so it is made after both edits are
        // filled; the stored interval can then be looked up in it.
        ValidXTickIntervals();
        if (XTickComboBox->count() > 1)
            SelectText(XTickComboBox, qel::StoredXTickItem(p));
        XMinVal = minimum;
        XMaxVal = maximum;
    } else if (XAxisLogRB->isChecked() && p.CVUserX) {
        SetupLogValues();
    } else if (XAxisCalcRB->isChecked()) {
        // A calculated axis has no user limits, so values left from the protocol shown before are
        // cleared. A linear or logarithmic axis without CVUserX takes none of these branches.
        XmaxEdit->SetValue(0);
        XminEdit->SetValue(0);
        XTickComboBox->clear();
    }
    // 8. CV Y range.
    const int cvMax = int(Round(p.YNumTicks * (p.YTickIncr * std::pow(10.0, p.YTickScale))));
    SelectText(CVmaxComboBox, QString::number(cvMax));
    // Called after the maximum is selected, so that the interval list belongs to this maximum
    // before the stored interval is looked up.
    GetYTickIntervals();
    YMaxVal = cvMax;
    if (YTickComboBox->count() > 1)
        SelectText(YTickComboBox, qel::StoredYTickItem(p));
    // 9. Lines, marks, ranges, SD and variance plots.
    ReplSpinEdit->SetValue(p.ReplAdj);
    RefLineCheckBox->setChecked(p.PlotRef);
    RefLineEdit->SetValue(p.RefLine);
    RefMarksCheckBox->setChecked(p.PlotMarks);
    RefMark1Edit->setText(FloatToStr(p.Ref1));
    RefMark2Edit->setText(FloatToStr(p.Ref2));
    RefSizeSpinEdit->SetValue(p.RefSize);
    RangeCheckBox->setChecked(p.PlotRange);
    Range1Edit->setText(FloatToStr(p.Range1));
    Range2Edit->setText(FloatToStr(p.Range2));
    SDLabelXSpinEdit->SetValue(p.SDLabelX);
    SDLabelYSpinEdit->SetValue(p.SDLabelY);
    SDPlotDataCheckBox->setChecked(p.SDData);
    SDDataSizeSpinEdit->SetValue(p.SDDataSize);
    SDConfCheckBox->setChecked(p.SDCI);
    VarLabelXSpinEdit->SetValue(p.VarLabelX);
    VarLabelYSpinEdit->SetValue(p.VarLabelY);
    VarPlotDataCheckBox->setChecked(p.VarData);
    VarDataSizeSpinEdit->SetValue(p.VarDataSize);
    VarConfCheckBox->setChecked(p.VarCI);
    // Called last because it needs the final state of the check boxes set in the steps above.
    DependentControlsClick();
    // 10. Name.
    ProtNameEdit->setText(CurrentProtocolName);
    ProtNamePanel->setText(QLatin1Char(' ') + CurrentProtocolName);
}

namespace {

// The reverse of step 3 in UpdateProtDisplay. With the user-defined choice the edit's text is
// returned as it stands, so it can be empty; ProtOKButtonClick refuses that case before anything
// is stored.
QString SeparatorOf(const TQELDataBatch& w)
{
    if (w.CommaRadioButton->isChecked())
        return QStringLiteral(",");
    if (w.TabRadioButton->isChecked())
        return QStringLiteral("\t");
    if (w.SpaceRadioButton->isChecked())
        return QStringLiteral(" ");
    return w.SeparatorEdit->text();
}

QString DelimiterOf(const TQELDataBatch& w)
{
    if (w.QuotRadioButton->isChecked())
        return QStringLiteral("\"");
    if (w.ApostRadioButton->isChecked())
        return QStringLiteral("'");
    if (w.NoneRadioButton->isChecked())
        return QString();
    return w.DelimiterEdit->text();
}

QString FileTypeOf(const TQELDataBatch& w)
{
    if (w.ListRadioButton->isChecked())
        return QStringLiteral("L");
    // Two buttons are tested and "S" stands for the remaining case, so a letter is returned even
    // when none of the buttons is checked.
    return w.RawRadioButton->isChecked() ? QStringLiteral("D") : QStringLiteral("S");
}

QChar ColumnLetter(const QRadioButton* n, const QRadioButton* m)
{
    return n->isChecked() ? u'N' : (m->isChecked() ? u'M' : u'S');
}

QString KXSOrderOf(const TQELDataBatch& w)
{
    const QChar a = ColumnLetter(w.N1RadioButton, w.Mean1RadioButton);
    const QChar b = ColumnLetter(w.N2RadioButton, w.Mean2RadioButton);
    // The third column is the letter that the first two leave over. For N and S the loop passes N,
    // takes M and passes S, which gives "NSM". The result is a full ordering as long as the first
    // two differ.
    QChar c = u'S';
    for (QChar x : { u'N', u'M', u'S' })
        if (x != a && x != b)
            c = x;
    return QString(a) + b + c;
}

int FunctionIndexOf(const TQELDataBatch& w)
{
    const QRadioButton* models[] = { w.ConstVarRB, w.ConstCVRB, w.ParabolicRB, w.Power1RB, w.Power2RB };
    for (int i = 0; i < 5; ++i)
        if (models[i]->isChecked())
            return i + 1;
    // 0 means that no model is checked. UpdateProtDisplay accepts this value and then leaves the
    // model buttons untouched.
    return 0;
}

qel::OutputChoices OutputsOf(const TQELDataBatch& w)
{
    qel::OutputChoices c;
    c.Save = w.QELFileCheckBox->isChecked();
    c.Export = w.ExportCheckBox->isChecked();
    c.Bitmaps = w.BMPCheckBox->isChecked();
    c.Metafiles = w.EMFCheckBox->isChecked();
    c.Print = w.PrintCheckBox->isChecked();
    c.CVPlot = w.CVPlotCheckBox->isChecked();
    c.SDPlot = w.SDPlotCheckBox->isChecked();
    c.VarPlot = w.VarPlotCheckBox->isChecked();
    return c;
}

QString XScaleOf(const TQELDataBatch& w)
{
    if (w.XAxisLinearRB->isChecked())
        return QStringLiteral("Lin");
    return w.XAxisLogRB->isChecked() ? QStringLiteral("Log") : QStringLiteral("Def");
}

int PowerIndexOf(const TQELDataBatch& w)
{
    double k = 0;
    qel::TryStrToFloat(LocalizeDecimalSeparator(w.ExponentNumEdit->text()), k);
    // The exponent is scaled to ten-thousandths, so 1.25 is stored as 12500. Rounding before the
    // cast matters, since a product that falls just below a whole number would otherwise lose one
    // unit.
    return int(Round(k * 10000));
}

} // namespace

// Builds the complete record from the page, straight into CurrentDataProtocol. The previous
// content is lost, so a caller that may still have to go back must keep a copy, as
// ProtOKButtonClick does. A field added to the record needs a line here, one in UpdateProtDisplay
// and a comparison in ADPChanged; without the last, changing it alone would not be saved by
// Modify.
void TQELDataBatch::MakeADP()
{
    TAutoDataProtocol& p = CurrentDataProtocol;
    // The markup is validated first and the result is then limited to 40 characters; the X label
    // below is treated in the same way.
    p.DataType = ValidateLabelMarkup(DataTypeComboBox->currentText()).left(40);
    p.FileType = FileTypeOf(*this);
    p.KXSOrder = KXSOrderOf(*this);
    p.Orientation = AcrossRadioButton->isChecked() ? QStringLiteral("A") : QStringLiteral("D");
    p.SetNames = NamesCheckBox->isChecked();
    p.Separator = SeparatorOf(*this);
    p.Delimiter = DelimiterOf(*this);
    p.DeleteInput = DeleteCheckBox->isChecked();
    p.EstimateFlexible = FlexibleRB->isChecked();
    p.EstimateE4 = Est4CB->isChecked();
    p.UMaxDiv = ListInt(FactorAList);
    p.UMinMult = ListInt(FactorBList);
    p.MinVarMult = int(Round(ListReal(FactorCList) * 100));
    p.E4Reduction = ListInt(LRRed4List);
    p.EstimateE3 = Est3CB->isChecked();
    p.E3Reduction = ListInt(LRRed3List);
    p.FunctionIndex = FunctionIndexOf(*this);
    p.PowerIndex = PowerIndexOf(*this);
    p.SUnused1.clear();
    const qel::OutputChoices out = OutputsOf(*this);
    p.OutputSpecs = qel::OutputSpecsText(out);
    p.VLocation = QELLocationEdit->text();
    p.XLocation = ExportLocationEdit->text();
    p.BLocation = BMPLocationEdit->text();
    p.MLocation = EMFLocationEdit->text();
    p.XData = DataCheckBox->isChecked();
    p.XDesc = DescCheckBox->isChecked();
    p.BTemplate = ListText(BMPTempComboBox);
    p.MTemplate = ListText(EMFTempComboBox);
    p.PTemplate = ListText(PrintTempComboBox);
    p.GraphSpecs = qel::GraphSpecsText(out);
    p.XLabel = ValidateLabelMarkup(XLabelEdit->text()).left(40);
    p.XScale = XScaleOf(*this);
    p.PlotTitle = PlotTitleCheckBox->isChecked();
    p.PlotLabel = PlotLabelCheckBox->isChecked();
    p.XMinor = XTickCheckBox->isChecked();
    p.YMinor = YTickCheckBox->isChecked();
    p.LogVar = LogVarCheckBox->isChecked();
    // These fields are not taken from the page. They are set to 0 on each build, while the axis
    // ranges go into the tick fields filled by the two calls that follow.
    p.LinCVXmin = p.LinCVXmax = p.LogCVXmin = p.LogCVXmax = p.CVYmax = 0;
    ExtractXValues(p);
    ExtractYValues(p);
    p.CVLabelX = CVLabelXSpinEdit->GetValue();
    p.CVLabelY = CVLabelYSpinEdit->GetValue();
    p.CVData = CVPlotDataCheckBox->isChecked();
    p.CVDataSize = CVDataSizeSpinEdit->GetValue();
    p.CVCI = CVConfCheckBox->isChecked();
    p.ReplAdj = ReplSpinEdit->GetValue();
    p.PlotRef = RefLineCheckBox->isChecked();
    p.RefLine = RefLineEdit->GetValue();
    p.PlotMarks = RefMarksCheckBox->isChecked();
    p.Ref1 = RefMark1Edit->GetValue();
    p.Ref2 = RefMark2Edit->GetValue();
    p.RefSize = RefSizeSpinEdit->GetValue();
    p.PlotRange = RangeCheckBox->isChecked();
    p.Range1 = Range1Edit->GetValue();
    p.Range2 = Range2Edit->GetValue();
    p.SDLabelX = SDLabelXSpinEdit->GetValue();
    p.SDLabelY = SDLabelYSpinEdit->GetValue();
    p.SDData = SDPlotDataCheckBox->isChecked();
    p.SDDataSize = SDDataSizeSpinEdit->GetValue();
    p.SDCI = SDConfCheckBox->isChecked();
    p.VarLabelX = VarLabelXSpinEdit->GetValue();
    p.VarLabelY = VarLabelYSpinEdit->GetValue();
    p.VarData = VarPlotDataCheckBox->isChecked();
    p.VarDataSize = VarDataSizeSpinEdit->GetValue();
    p.VarCI = VarConfCheckBox->isChecked();
    // From here on the record gets its version, and the fields that the page does not offer are
    // emptied. As the record is reused between protocols, this keeps values read from another
    // protocol out of the stored text.
    p.Version = qel::AutomationRecordVersion;
    p.FileLabel.clear();
    p.GTitle.clear();
    p.SaveName.clear();
    p.SUnused2 = p.SUnused3 = p.SUnused4 = p.SUnused5 = p.SUnused6 = QString();
    p.IUnused1 = p.IUnused2 = p.IUnused3 = 0;
    p.BUnused2 = p.BUnused3 = false;
    p.DUnused1 = p.DUnused2 = p.DUnused3 = 0;
}

// Fills the X axis fields of the given record from the page. It is shared by MakeADP and
// ADPChanged, so both see the axis in the same form.
void TQELDataBatch::ExtractXValues(TAutoDataProtocol& p)
{
    p.CVUserX = CVUserXCheckBox->isChecked();
    const bool linear = XAxisLinearRB->isChecked();
    const bool log = XAxisLogRB->isChecked();
    // A user range needs the check box, a linear or logarithmic axis and, for the linear one, at
    // least one tick interval to choose from. If one of these is lacking the range is dropped and
    // CVUserX becomes false even though the box may be checked, as happens with a calculated axis.
    if (!p.CVUserX || (!linear && !log) || (linear && XTickComboBox->count() == 0)) {
        p.CVUserX = false;
        qel::ClearADPX(p);
        return;
    }
    if (linear) {
        if (!qel::ExtractLinearXValues(XTickComboBox->currentText(), XminEdit->GetValue(), p))
            qel::ClearADPX(p);
        return;
    }
    qel::ExtractLogXValues(LogList, XminComboBox->currentText(), XmaxComboBox->currentText(), p);
}

void TQELDataBatch::ExtractYValues(TAutoDataProtocol& p)
{
    // The item selected in YTickComboBox is the sole input from the page here. CVmaxComboBox is
    // not read, so the tick list has to be up to date with the chosen maximum.
    qel::ExtractYValues(YTickComboBox->currentText(), p);
}

// Compares the page with TmpADP, the copy taken when Modify was pressed, and returns at the first
// difference. It is not free of side effects: the axis checks at the end write into
// CurrentDataProtocol. The caller must afterwards either rebuild the record with MakeADP or
// restore it.
bool TQELDataBatch::ADPChanged()
{
    const TAutoDataProtocol& t = TmpADP;
    // Data type, output locations and template names are compared without regard to letter case,
    // so an edit that changes nothing but the case of these does not count as a change.
    const auto upper = [](const QString& s) { return s.toUpper(); };
    if (upper(ValidateLabelMarkup(DataTypeComboBox->currentText())) != upper(t.DataType))
        return true;
    if (FileTypeOf(*this) != t.FileType || KXSOrderOf(*this) != t.KXSOrder
        || (AcrossRadioButton->isChecked() ? QStringLiteral("A") : QStringLiteral("D")) != t.Orientation
        || NamesCheckBox->isChecked() != t.SetNames || SeparatorOf(*this) != t.Separator
        || DelimiterOf(*this) != t.Delimiter || DeleteCheckBox->isChecked() != t.DeleteInput)
        return true;
    if (FlexibleRB->isChecked() != t.EstimateFlexible || Est4CB->isChecked() != t.EstimateE4
        || ListInt(FactorAList) != t.UMaxDiv || ListInt(FactorBList) != t.UMinMult
        || int(Round(ListReal(FactorCList) * 100)) != t.MinVarMult || ListInt(LRRed4List) != t.E4Reduction
        || Est3CB->isChecked() != t.EstimateE3 || ListInt(LRRed3List) != t.E3Reduction
        || FunctionIndexOf(*this) != t.FunctionIndex || PowerIndexOf(*this) != t.PowerIndex)
        return true;
    const qel::OutputChoices out = OutputsOf(*this);
    if (qel::OutputSpecsText(out) != t.OutputSpecs || qel::GraphSpecsText(out) != t.GraphSpecs)
        return true;
    const QLineEdit* locations[] = { QELLocationEdit, ExportLocationEdit, BMPLocationEdit, EMFLocationEdit };
    const QString stored[] = { t.VLocation, t.XLocation, t.BLocation, t.MLocation };
    for (int i = 0; i < 4; ++i)
        if (upper(locations[i]->text().trimmed()) != upper(stored[i]))
            return true;
    if (upper(ListText(BMPTempComboBox)) != upper(t.BTemplate)
        || upper(ListText(EMFTempComboBox)) != upper(t.MTemplate)
        || upper(ListText(PrintTempComboBox)) != upper(t.PTemplate))
        return true;
    if (DataCheckBox->isChecked() != t.XData || DescCheckBox->isChecked() != t.XDesc)
        return true;
    if (XLabelEdit->text().trimmed() != t.XLabel || XScaleOf(*this) != t.XScale
        || PlotTitleCheckBox->isChecked() != t.PlotTitle || PlotLabelCheckBox->isChecked() != t.PlotLabel
        || XTickCheckBox->isChecked() != t.XMinor || YTickCheckBox->isChecked() != t.YMinor
        || LogVarCheckBox->isChecked() != t.LogVar)
        return true;
    // Label positions and the reference values below are compared as the texts they show, 4 and 7
    // characters wide. A stored value that merely lost invisible decimals on its way through an
    // edit is therefore not reported as changed.
    const std::pair<const qel::RealEntryEdit*, double> labels[] = { { CVLabelXSpinEdit, t.CVLabelX },
        { CVLabelYSpinEdit, t.CVLabelY }, { SDLabelXSpinEdit, t.SDLabelX }, { SDLabelYSpinEdit, t.SDLabelY },
        { VarLabelXSpinEdit, t.VarLabelX }, { VarLabelYSpinEdit, t.VarLabelY } };
    for (const auto& [e, v] : labels)
        if (NumberText(e->GetValue(), 4) != NumberText(v, 4))
            return true;
    const std::pair<const qel::RealEntryEdit*, double> lines[]
        = { { RefLineEdit, t.RefLine }, { RefMark1Edit, t.Ref1 }, { RefMark2Edit, t.Ref2 },
              { Range1Edit, t.Range1 }, { Range2Edit, t.Range2 } };
    for (const auto& [e, v] : lines)
        if (NumberText(e->GetValue(), 7) != NumberText(v, 7))
            return true;
    if (CVPlotDataCheckBox->isChecked() != t.CVData || CVConfCheckBox->isChecked() != t.CVCI
        || SDPlotDataCheckBox->isChecked() != t.SDData || SDConfCheckBox->isChecked() != t.SDCI
        || VarPlotDataCheckBox->isChecked() != t.VarData || VarConfCheckBox->isChecked() != t.VarCI
        || RefLineCheckBox->isChecked() != t.PlotRef || RefMarksCheckBox->isChecked() != t.PlotMarks
        || RangeCheckBox->isChecked() != t.PlotRange)
        return true;
    if (CVDataSizeSpinEdit->GetValue() != t.CVDataSize || SDDataSizeSpinEdit->GetValue() != t.SDDataSize
        || VarDataSizeSpinEdit->GetValue() != t.VarDataSize || RefSizeSpinEdit->GetValue() != t.RefSize
        || ReplSpinEdit->GetValue() != t.ReplAdj)
        return true;
    // The axis settings exist on the page as list texts, so they are first turned into record
    // fields by the same methods that MakeADP uses. The current record serves as the place to put
    // them.
    TAutoDataProtocol& c = CurrentDataProtocol;
    ExtractXValues(c);
    if (c.CVUserX != t.CVUserX || c.XMinValue != t.XMinValue || c.XMinScale != t.XMinScale
        || c.XNumTicks != t.XNumTicks || c.XTickIncr != t.XTickIncr || c.XTickScale != t.XTickScale
        || c.XMinorTicks != t.XMinorTicks || c.XNumDigits != t.XNumDigits || c.XDecPlaces != t.XDecPlaces)
        return true;
    ExtractYValues(c);
    return c.YNumTicks != t.YNumTicks || c.YTickIncr != t.YTickIncr || c.YTickScale != t.YTickScale
        || c.YMinorTicks != t.YMinorTicks || c.YNumDigits != t.YNumDigits || c.YDecPlaces != t.YDecPlaces;
}

// Disables the list and the operation buttons for the time of an edit, so that no second operation
// can start. The pressed button stays enabled, because it has just received the focus.
void TQELDataBatch::LockProtocolList(QWidget* pressed)
{
    for (QWidget* w : std::initializer_list<QWidget*> { ProtocolsLabel, ProtocolsComboBox, StartFromLabel,
             DefaultRadioButton, CurrentRadioButton, NewProtButton, ModifyProtButton, RenameProtButton,
             DeleteProtButton, ViewTextButton })
        if (w != pressed)
            w->setEnabled(false);
}

void TQELDataBatch::EnableProtocolSections()
{
    for (QWidget* w : std::initializer_list<QWidget*> {
             InputGB, EstimationGB, OutputGB, GraphsGB, CVPlotGB, SDPlotGB, VarPlotGB })
        w->setEnabled(true);
}

// Starts a new protocol from the defaults or from the one on display, depending on the radio
// buttons. The selection and record are saved in TmpIndex and TmpADP for ProtCancelButtonClick;
// nothing is stored until ProtOKButtonClick.
void TQELDataBatch::NewProtButtonClick()
{
    ProtocolsComboBoxTag = 1;
    NewProtButton->setFocus();
    // The pressed button stays enabled during the edit, so it can be clicked again. The return
    // keeps such a click from overwriting TmpADP with the current state and clearing the name
    // typed so far.
    if (ProtEditing)
        return;
    setUpdatesEnabled(false);
    SetButtons(5);
    LockProtocolList(NewProtButton);
    EnableProtocolSections();
    TmpIndex = ProtocolsComboBox->currentIndex();
    TmpADP = CurrentDataProtocol;
    // With CurrentRadioButton checked the page keeps its content, and the new protocol starts as a
    // copy of the one shown. This must come after TmpADP is taken, since the current record is
    // replaced here.
    if (TmpIndex >= 0 && DefaultRadioButton->isChecked()) {
        CurrentDataProtocol = DefaultDataProtocol;
        UpdateProtDisplay();
    }
    ProtocolsComboBox->blockSignals(true);
    // The protocol being made is not in the list yet, so no item is selected. The signals are
    // blocked because this is not a choice by the user.
    ProtocolsComboBox->setCurrentIndex(-1);
    ProtocolsComboBox->blockSignals(false);
    ProtNameLabel->setEnabled(true);
    ProtNameEdit->clear();
    ProtNameEdit->show();
    ProtNamePanel->hide();
    ProtEditing = true;
    DataTypeComboBox->setFocusPolicy(Qt::StrongFocus);
    // Must follow UpdateProtDisplay above, which pins the number edits again when it returns.
    EnableSpinEdits();
    setUpdatesEnabled(true);
    ProtocolsScrollBox->verticalScrollBar()->setValue(0);
    DataTypeComboBox->setFocus();
    if (DataTypeComboBox->lineEdit())
        DataTypeComboBox->lineEdit()->end(false);
}

// Opens the selected protocol for editing under its present name. TmpADP has two uses here:
// ProtCancelButtonClick restores it, and ADPChanged compares the page with it to decide whether
// anything has to be written.
void TQELDataBatch::ModifyProtButtonClick()
{
    ProtocolsComboBoxTag = 2;
    ModifyProtButton->setFocus();
    if (ProtEditing)
        return;
    setUpdatesEnabled(false);
    SetButtons(6);
    LockProtocolList(ModifyProtButton);
    EnableProtocolSections();
    TmpIndex = ProtocolsComboBox->currentIndex();
    TmpADP = CurrentDataProtocol;
    ProtNameLabel->setEnabled(false);
    ProtNamePanel->setText(QLatin1Char(' ') + CurrentProtocolName);
    // The name edit stays hidden during Modify but is filled all the same, because
    // ProtOKButtonClick takes the name to store under from it.
    ProtNameEdit->setText(CurrentProtocolName);
    ProtEditing = true;
    DataTypeComboBox->setFocusPolicy(Qt::StrongFocus);
    EnableSpinEdits();
    setUpdatesEnabled(true);
    // The scroll position is read before the focus moves and set again afterwards, so the user
    // stays at the part of the page that was in view. New goes to the top instead.
    const int scroll = ProtocolsScrollBox->verticalScrollBar()->value();
    DataTypeComboBox->setFocus();
    if (DataTypeComboBox->lineEdit())
        DataTypeComboBox->lineEdit()->end(false);
    ProtocolsScrollBox->verticalScrollBar()->setValue(scroll);
}

// Rename changes the name alone: the sections stay disabled, the number edits stay pinned and no
// copy of the record is taken. ProtOKButtonClick therefore skips the normalising and rebuilding
// steps for kind 3.
void TQELDataBatch::RenameProtButtonClick()
{
    ProtocolsComboBoxTag = 3;
    RenameProtButton->setFocus();
    if (ProtEditing)
        return;
    SetButtons(7);
    LockProtocolList(RenameProtButton);
    ProtNameLabel->setEnabled(true);
    ProtNameEdit->setText(CurrentProtocolName);
    ProtNameEdit->show();
    ProtNamePanel->hide();
    ProtocolsScrollBox->verticalScrollBar()->setValue(ProtocolsScrollBox->verticalScrollBar()->maximum());
    FocusEnd(ProtNameEdit);
}

void TQELDataBatch::DeleteProtButtonClick()
{
    DeleteProtButton->setFocus();
    // Once SuppressProtocolDeleteQuery is set the question is skipped and the deletion goes ahead
    // at once.
    bool confirmed = SuppressProtocolDeleteQuery;
    if (!confirmed)
        confirmed = DeletionQuery(QStringLiteral("Please confirm the deletion of protocol;\r\r\"")
                + CurrentProtocolName + QLatin1Char('"'),
            3452, SuppressProtocolDeleteQuery);
    if (confirmed) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        DeleteProtocol(ProgramFolder, QStringLiteral("D"), CurrentProtocolName);
        // The rebuilt list has no selection and CurrentProtocolName still holds the deleted name.
        // The first remaining protocol is therefore selected with signals blocked and loaded by
        // one explicit call, which shows the defaults if the list is now empty.
        ConstructProtocolsList();
        ProtocolsComboBox->blockSignals(true);
        ProtocolsComboBox->setCurrentIndex(ProtocolsComboBox->count() > 0 ? 0 : -1);
        ProtocolsComboBox->blockSignals(false);
        ProtocolsComboBoxChange();
        UpdateProtocolsControls();
        QApplication::restoreOverrideCursor();
    }
    (ProtocolsComboBox->count() == 0 ? NewProtButton : DeleteProtButton)->setFocus();
}

// The display gets its settings in a structure of its own, filled from FSetup. The wait cursor and
// the disabled window cover the construction of the display and are undone before it is shown. If
// RunProtDisplay is set, it is called in place of the modal exec().
void TQELDataBatch::ViewTextButtonClick()
{
    ViewTextButton->setFocus();
    TProtDisplaySetup setup;
    setup.BeepOnError = FSetup.BeepOnError;
    setup.BeepOnWarning = FSetup.BeepOnWarning;
    setup.BeepOnInformation = FSetup.BeepOnInformation;
    setup.DateStyle = FSetup.DateStyle;
    setup.ClockHours = FSetup.ClockHours;
    setup.ProtocolName = ListText(ProtocolsComboBox);
    setup.ProgramFolder = ProgramFolder;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    {
        TQELProtDisplay display(this, setup);
        display.setWindowTitle(
            QStringLiteral(" Auto-processing segments translated from protocol ") + setup.ProtocolName);
        setEnabled(true);
        QApplication::restoreOverrideCursor();
        if (RunProtDisplay)
            RunProtDisplay(display);
        else
            display.exec();
    }
    update();
}

// Ends an operation without storing. New and Modify get their record back from TmpADP, and New
// also gets its list selection back; Rename changed neither. The button is chosen from the saved
// kind and focused last, after UpdateProtocolsControls has enabled it again.
void TQELDataBatch::ProtCancelButtonClick()
{
    const int kind = ProtocolsComboBoxTag;
    if (kind == 1 || kind == 2)
        CurrentDataProtocol = TmpADP;
    if (kind == 1) {
        ProtocolsComboBox->blockSignals(true);
        ProtocolsComboBox->setCurrentIndex(TmpIndex);
        ProtocolsComboBox->blockSignals(false);
    }
    QPushButton* button = kind == 1 ? NewProtButton : (kind == 2 ? ModifyProtButton : RenameProtButton);
    UpdateProtocolsControls();
    UpdateProtDisplay();
    ProtocolsComboBoxTag = 0;
    button->setFocus();
}

namespace {

// A path that names an existing file is not accepted as a folder, hence the second test.
bool IsFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isDir();
}

} // namespace

// Finishes New (1), Modify (2) or Rename (3), as told by ProtocolsComboBoxTag. The checks come
// first, and each failing one returns with the tag unchanged, so the user is still in the same
// operation and can correct the input. Storing starts after the last check.
void TQELDataBatch::ProtOKButtonClick()
{
    // 1. Normalise.
    DataTypeComboBox->setEditText(ValidateLabelMarkup(DataTypeComboBox->currentText()));
    XLabelEdit->setText(ValidateLabelMarkup(XLabelEdit->text()));
    // An empty X label takes the data type as its text, so the graphs do not go without one.
    if (!DataTypeComboBox->currentText().isEmpty() && XLabelEdit->text().isEmpty())
        XLabelEdit->setText(DataTypeComboBox->currentText());
    const int kind = ProtocolsComboBoxTag;
    if (kind != 3) {
        // The exit handlers are called directly, so they have run for each of these edits even if
        // one still holds the focus when OK is activated. MakeADP reads the edits afterwards.
        OutputGBExit();
        for (QLineEdit* e : { QELLocationEdit, ExportLocationEdit, BMPLocationEdit, EMFLocationEdit })
            LocationEditExit(e);
        ExponentNumEditExit();
        for (qel::RealEntryEdit* e : std::initializer_list<qel::RealEntryEdit*> { XmaxEdit, XminEdit,
                 CVLabelXSpinEdit, CVLabelYSpinEdit, SDLabelXSpinEdit, SDLabelYSpinEdit, VarLabelXSpinEdit,
                 VarLabelYSpinEdit, RefLineEdit, RefMark1Edit, RefMark2Edit, Range1Edit, Range2Edit })
            NumberEditExit(e);
    }
    // 2. Input checks.
    const auto refuse = [this](const QString& text, QWidget* focus, int scrollTo) {
        ShowError(text);
        if (scrollTo >= 0)
            ProtocolsScrollBox->verticalScrollBar()->setValue(scrollTo);
        FocusInView(focus);
    };
    if (DataTypeComboBox->currentText().isEmpty()) {
        refuse(DataTypeComboBox->count() == 0 ? QStringLiteral("Please enter a Data Type.")
                                              : QStringLiteral("Please enter or select a Data Type."),
            DataTypeComboBox, 0);
        return;
    }
    const bool sepEmpty = SOtherRadioButton->isChecked() && SeparatorEdit->text().isEmpty();
    const bool delEmpty = DOtherRadioButton->isChecked() && DelimiterEdit->text().isEmpty();
    // The case of both characters missing is tested first, so the user gets one message for the
    // two instead of one after the other.
    if (sepEmpty && delEmpty) {
        refuse(QStringLiteral(
                   "User defined Field Separator and Text Delimiter characters were specified.  Please "
                   "enter the characters."),
            SeparatorEdit, -1);
        return;
    }
    if (sepEmpty) {
        refuse(QStringLiteral(
                   "A user defined Field Separator character was specified.  Please enter the character."),
            SeparatorEdit, -1);
        return;
    }
    if (delEmpty) {
        refuse(QStringLiteral(
                   "A user defined Text Delimiter character was specified.  Please enter the character."),
            DelimiterEdit, -1);
        return;
    }
    // The texts that cannot be stored are refused before anything is written.
    const TAutoDataProtocol kept = CurrentDataProtocol;
    if (kind != 3) {
        MakeADP();
        const QString message = qel::CheckDataProtocolTexts(CurrentDataProtocol);
        if (!message.isEmpty()) {
            CurrentDataProtocol = kept;
            ShowError(message);
            FocusInView(DataTypeComboBox);
            return;
        }
        CurrentDataProtocol = kept;
    }
    // 3. Output folders.
    const std::pair<QCheckBox*, QLineEdit*> outputs[]
        = { { QELFileCheckBox, QELLocationEdit }, { ExportCheckBox, ExportLocationEdit },
              { BMPCheckBox, BMPLocationEdit }, { EMFCheckBox, EMFLocationEdit } };
    // The question is asked once, at the first checked output whose folder does not exist. With
    // two missing folders, Yes leaves the loop and saves the protocol as it is; No leads to the
    // first of them and returns.
    for (const auto& [box, edit] : outputs) {
        if (!box->isChecked() || IsFolder(edit->text()))
            continue;
        const auto answer = qel::ShowMessage(qel::MessageIcon::Confirmation,
            QStringLiteral(
                "One or more of the specified output directories does not exist.  Do you want to save "
                "this protocol?"),
            QMessageBox::Yes | QMessageBox::No, this, FSetup.BeepOnInformation);
        if (answer != QMessageBox::Yes) {
            // The box and its location, down to a third of the edit's height below it.
            ProtocolsScrollBox->ensureWidgetVisible(box, 50, box->height() / 3);
            ProtocolsScrollBox->ensureWidgetVisible(edit, 50, edit->height() / 3);
            FocusEnd(edit);
            // The window was not active while the question was shown: the edit was not entered.
            LocationEditEnter(edit);
            return;
        }
        break;
    }
    // 4. Name.
    const QString name = ProtNameEdit->text().trimmed();
    QString refusal;
    if (name.isEmpty())
        refusal = QStringLiteral("Please enter a name for this protocol.");
    else if (kind == 1 || (kind == 3 && name.compare(CurrentProtocolName, Qt::CaseInsensitive) != 0)) {
        for (int i = 0; i < ProtocolsComboBox->count(); ++i)
            if (ProtocolsComboBox->itemText(i).compare(name, Qt::CaseInsensitive) == 0)
                refusal = QStringLiteral(
                    "This protocol name is already in use.  Please specify an alternative name.");
    }
    if (refusal.isEmpty())
        refusal = qel::CheckStoredName(name, QStringLiteral("protocol name"));
    if (!refusal.isEmpty()) {
        ShowError(refusal);
        FocusEnd(ProtNameEdit);
        return;
    }
    // 5. Store: the new entry is written before the old one is deleted.
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Has to be 0 before ProtocolsComboBoxChange is called below, which otherwise returns without
    // loading the stored protocol.
    ProtocolsComboBoxTag = 0;
    bool stored = false;
    bool failed = false;
    const auto addAndWrite = [&] {
        // This records that storing was tried, not that it worked, so the list is read again after
        // a failure too. The text is written only if the name could be added first.
        stored = true;
        const bool ok = AddProtocolName(ProgramFolder, QStringLiteral("D"), name)
            && WriteProtocol(ProgramFolder, QStringLiteral("D"), name, CurrentDataProtocol);
        failed = !ok;
        return ok;
    };
    // The program's data types learn the stored one.
    const auto learnDataType = [this] {
        const QString type = CurrentDataProtocol.DataType;
        // The program's list is sorted and unique ignoring letter case.
        if (!type.isEmpty() && !FSetup.DataTypeNames.contains(type, Qt::CaseInsensitive)) {
            FSetup.DataTypeNames.append(type);
            FSetup.DataTypeNames.sort(Qt::CaseInsensitive);
        }
    };
    if (kind == 1) {
        MakeADP();
        learnDataType();
        addAndWrite();
    } else if (kind == 2) {
        // An unchanged protocol is not written. ADPChanged may already have put axis values into
        // the current record, so it is either rebuilt in full or set back to the kept copy.
        if (ADPChanged()) {
            MakeADP();
            learnDataType();
            addAndWrite();
        } else {
            CurrentDataProtocol = kept;
        }
    } else if (kind == 3 && name != CurrentProtocolName) {
        // The scrambled keys of a name in other letter case differ, so the old entry goes too.
        if (addAndWrite())
            DeleteProtocol(ProgramFolder, QStringLiteral("D"), CurrentProtocolName);
    }
    if (stored) {
        // The list is read back from storage, which also ends the edit. If the stored name is not
        // in it, the operation counts as failed even though the writing calls reported success,
        // and the first protocol is shown instead.
        ConstructProtocolsList();
        int i = -1;
        for (int k = 0; k < ProtocolsComboBox->count(); ++k)
            if (ProtocolsComboBox->itemText(k) == name)
                i = k;
        if (i < 0) {
            failed = true;
            i = ProtocolsComboBox->count() > 0 ? 0 : -1;
        }
        ProtocolsComboBox->blockSignals(true);
        ProtocolsComboBox->setCurrentIndex(i);
        ProtocolsComboBox->blockSignals(false);
        ProtocolsComboBoxChange();
    } else {
        // Nothing was stored, so the list and its selection are still valid and it is enough to
        // leave the editing state.
        UpdateProtocolsControls();
    }
    // The window is enabled before the focus is set, since a disabled button cannot take it.
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (kind == 1 || ProtocolsComboBox->currentIndex() < 0)
        NewProtButton->setFocus();
    else
        (kind == 2 ? ModifyProtButton : RenameProtButton)->setFocus();
    if (failed) {
        // The texts follow the order of the operation kinds, so kind 1 uses index 0 and kind 3
        // index 2. The message waits until the window is enabled and the normal cursor is back.
        const char* texts[] = { "An error occurred while storing the new protocol.",
            "An error occurred while storing the protocol modifications.",
            "An error occurred while storing the renamed protocol." };
        ShowError(QString::fromLatin1(texts[std::clamp(kind, 1, 3) - 1])
            + QStringLiteral("  Contact the program author if the problem persists."));
    }
}
