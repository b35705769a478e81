/*
 * Builds the two-page variance function options dialog, fills it from stored options and turns the
 * controls back into options. LoadOptions keeps copies of what it was given and the least set
 * mean, so it must run before ReadOptions. The click and change handlers derive which controls are
 * enabled from the check states, the exponent text and that mean, and are therefore also called
 * directly after values are set in code. The exponent is corrected when its field loses the focus,
 * on OK and again on reading.
 */
#include "estimation/gui/QELEstOptionsForm.h"

#include "platform/gui/OptionsDialogFrame.h"
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "grid/gui/QELNumEdit.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"

namespace {

QLabel* WrappedLabel(const QString& Text, QWidget* Parent)
{
    auto* label = new QLabel(Text, Parent);
    label->setWordWrap(true);
    return label;
}

QComboBox* DropDownList(const QStringList& Items, QWidget* Parent)
{
    auto* list = new QComboBox(Parent);
    list->addItems(Items);
    list->setEditable(false);
    return list;
}

} // namespace

QPointer<TQELEstOptions> QELEstOptions;

TQELEstOptions::TQELEstOptions(QWidget* Parent)
    : QDialog(Parent)
{
    // The QPointer turns null by itself when the dialog is destroyed, so nothing here has to clear
    // it.
    QELEstOptions = this;
    setWindowTitle(QStringLiteral(" Variance Function Options"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);
    EstOptionsPageControl = new QTabWidget(this);
    // Both pages are created without a parent; addTab hands them to the tab widget, which then
    // owns them.
    FreeVFOptions = new QWidget;
    FixedVFOptions = new QWidget;
    EstOptionsPageControl->addTab(FreeVFOptions, QStringLiteral(" Fle&xible Function "));
    EstOptionsPageControl->addTab(FixedVFOptions, QStringLiteral(" Si&mple Function "));
    BuildFlexiblePage();
    BuildSimplePage();

    const qel::OptionsDialogButtons frame = qel::LayOutOptionsDialog(this, EstOptionsPageControl);
    SaveCheckBox = frame.SaveCheckBox;
    OKButton = frame.OKButton;
    CancelButton = frame.CancelButton;
    HelpButton = frame.HelpButton;
    connect(HelpButton, &QPushButton::clicked, this, &TQELEstOptions::HelpButtonClick);

    const std::pair<QWidget*, int> contexts[] = { { OKButton, 3000 }, { CancelButton, 3002 },
        { HelpButton, 3004 }, { SaveCheckBox, 40 }, { Est4CB, 57 }, { FactorAList, 58 }, { FactorBList, 59 },
        { FactorCList, 60 }, { LRRed4List, 61 }, { Est3CB, 62 }, { LRRed3List, 63 }, { EstDefaultButton, 64 },
        { ConstVarRB, 84 }, { ConstCVRB, 85 }, { ParabolicRB, 86 }, { Power1RB, 87 }, { Power2RB, 88 },
        { ExponentNumEdit, 89 } };
    for (const auto& [control, number] : contexts)
        qel::SetHelpContext(control, number);
    // 28 is also the topic HelpButtonClick opens for the flexible page; the simple page uses 29.
    qel::InstallContextHelp(this, 28);
    OKButton->setFocus();
}

void TQELEstOptions::BuildFlexiblePage()
{
    EstDescLabel = WrappedLabel(
        QStringLiteral("The program is based on the monotone function, V = (B1 + B2*U)**J, but "
                       "two additional functions are available. Click the Help button for "
                       "more information."),
        FreeVFOptions);

    E4GroupBox
        = new QGroupBox(QStringLiteral(" Variance Function:  V = B1 + B2*U + B3*(U**J) "), FreeVFOptions);
    E4DescLabel = WrappedLabel(
        QStringLiteral(
            "Provides for rare cases of a variance turning point near zero. It must have a minimum "
            "between Umin and the lesser of Umax/A and B*Umin, predicted variance > C*Vmin at the "
            "minimum, and yield a specifed reduction in Log[LR]."),
        E4GroupBox);
    Est4CB = new QCheckBox(QStringLiteral("&Estimate function"), E4GroupBox);
    FactorAList = DropDownList({ "2", "3", "4", "5", "10", "20", "30", "40", "50" }, E4GroupBox);
    FactorBList = DropDownList({ "5", "10", "15", "20", "25", "50", "100" }, E4GroupBox);
    FactorCList = new QComboBox(E4GroupBox);
    FillFactorCList();
    LRRed4List
        = DropDownList({ "0", "5", "10", "15", "20", "25", "30", "40", "50", "60", "70", "80" }, E4GroupBox);
    FactorALabel = new QLabel(QStringLiteral("Factor &A:"), E4GroupBox);
    FactorBLabel = new QLabel(QStringLiteral("Factor &B:"), E4GroupBox);
    FactorCLabel = new QLabel(QStringLiteral("&Factor C:"), E4GroupBox);
    LRRed4Label = new QLabel(QStringLiteral("Required &Log[LR] reduction (%):"), E4GroupBox);
    FactorALabel->setBuddy(FactorAList);
    FactorBLabel->setBuddy(FactorBList);
    FactorCLabel->setBuddy(FactorCList);
    LRRed4Label->setBuddy(LRRed4List);
    auto* g4 = new QGridLayout(E4GroupBox);
    g4->addWidget(E4DescLabel, 0, 0, 1, 4);
    g4->addWidget(Est4CB, 1, 0, 1, 4);
    g4->addWidget(FactorALabel, 2, 0);
    g4->addWidget(FactorAList, 2, 1);
    g4->addWidget(FactorBLabel, 2, 2);
    g4->addWidget(FactorBList, 2, 3);
    g4->addWidget(FactorCLabel, 3, 0);
    g4->addWidget(FactorCList, 3, 1);
    g4->addWidget(LRRed4Label, 4, 0, 1, 3);
    g4->addWidget(LRRed4List, 4, 3);

    E3GroupBox = new QGroupBox(QStringLiteral("Variance Function:  V = B1 + B2*(U**J) "), FreeVFOptions);
    E3DescLabel = WrappedLabel(
        QStringLiteral("Alternative monotone function that has superior low end flexibility."), E3GroupBox);
    Est3CB = new QCheckBox(QStringLiteral("Estimate f&unction"), E3GroupBox);
    LRRed3List = DropDownList({ "0", "5", "10", "15", "20", "25", "30", "40", "50" }, E3GroupBox);
    LRRed3Label = new QLabel(QStringLiteral("Required Log[LR] reduc&tion (%):"), E3GroupBox);
    LRRed3Label->setBuddy(LRRed3List);
    auto* g3 = new QGridLayout(E3GroupBox);
    g3->addWidget(E3DescLabel, 0, 0, 1, 4);
    g3->addWidget(Est3CB, 1, 0, 1, 4);
    g3->addWidget(LRRed3Label, 2, 0, 1, 3);
    g3->addWidget(LRRed3List, 2, 3);

    EstDefaultButton = new QPushButton(QStringLiteral("&Restore Defaults"), FreeVFOptions);
    auto* page = new QVBoxLayout(FreeVFOptions);
    page->addWidget(EstDescLabel);
    page->addWidget(E4GroupBox);
    page->addWidget(E3GroupBox);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(EstDefaultButton);
    page->addLayout(row);

    // The criteria start disabled to match the two unchecked boxes; Est4CBClick and Est3CBClick
    // enable them later.
    for (QWidget* w : std::initializer_list<QWidget*> { FactorALabel, FactorAList, FactorBLabel, FactorBList,
             FactorCLabel, FactorCList, LRRed4Label, LRRed4List, LRRed3Label, LRRed3List })
        w->setEnabled(false);
    // setChecked does not emit clicked, so LoadOptions and EstDefaultButtonClick call these
    // handlers themselves.
    connect(Est4CB, &QCheckBox::clicked, this, &TQELEstOptions::Est4CBClick);
    connect(Est3CB, &QCheckBox::clicked, this, &TQELEstOptions::Est3CBClick);
    connect(EstDefaultButton, &QPushButton::clicked, this, &TQELEstOptions::EstDefaultButtonClick);
}

void TQELEstOptions::BuildSimplePage()
{
    SimpleDescLabel1 = WrappedLabel(
        QStringLiteral(
            "Choose one of the simple constrained variance models below. The parameters B1 and B2 are "
            "estimated by maximum likelihood; the exponent K of the two power models is fixed at the "
            "value given here (allowed range -10 to 10)."),
        FixedVFOptions);
    ConstVarRB = new QRadioButton(QStringLiteral(" V = B1"), FixedVFOptions);
    ConstCVRB = new QRadioButton(QStringLiteral(" V = B1*(U**2)"), FixedVFOptions);
    ParabolicRB = new QRadioButton(QStringLiteral(" V = B1 + B2*(U**2)"), FixedVFOptions);
    Power1RB = new QRadioButton(QStringLiteral(" V = (B1 + B2*U)**K"), FixedVFOptions);
    Power2RB = new QRadioButton(QStringLiteral(" V = B1 + B2*(U**K)"), FixedVFOptions);
    ConstVarLabel = new QLabel(QStringLiteral("Constant variance model"), FixedVFOptions);
    ConstCVLabel = new QLabel(QStringLiteral("Constant CV model"), FixedVFOptions);
    ParabolicLabel = new QLabel(QStringLiteral("Mixed model"), FixedVFOptions);
    Power1Label = new QLabel(QStringLiteral("Constrained power model (K fixed)"), FixedVFOptions);
    Power2Label = new QLabel(QStringLiteral("Alternative constrained power model (K fixed)"), FixedVFOptions);
    ExponentLabel = new QLabel(QStringLiteral("&K:"), FixedVFOptions);
    ExponentNumEdit = new TQELNumEdit(FixedVFOptions);
    // -0.25, the negative exponent closest to zero that ValidatedExponent returns, is exactly five
    // characters long.
    ExponentNumEdit->SetMaxLength(5);
    ExponentNumEdit->SetMinValue(-10);
    ExponentNumEdit->SetMaxValue(10);
    ExponentNumEdit->SetValue(1);
    ExponentNumEdit->setFixedWidth(
        ExponentNumEdit->fontMetrics().horizontalAdvance(QStringLiteral("-00000")) + 16);
    ExponentLabel->setBuddy(ExponentNumEdit);
    ExponentLabel->setEnabled(false);
    ExponentNumEdit->setEnabled(false);

    auto* grid = new QGridLayout;
    const std::pair<QRadioButton*, QLabel*> rows[]
        = { { ConstVarRB, ConstVarLabel }, { ConstCVRB, ConstCVLabel }, { ParabolicRB, ParabolicLabel },
              { Power1RB, Power1Label }, { Power2RB, Power2Label } };
    int r = 0;
    for (const auto& [rb, label] : rows) {
        grid->addWidget(rb, r, 0);
        grid->addWidget(label, r, 1);
        // One handler serves all five buttons, since the exponent field depends only on whether a
        // power model is chosen.
        connect(rb, &QRadioButton::clicked, this, &TQELEstOptions::ConstVarRBClick);
        ++r;
    }
    auto* kRow = new QHBoxLayout;
    kRow->addWidget(ExponentLabel);
    kRow->addWidget(ExponentNumEdit);
    kRow->addStretch();
    // r is 5 after the loop, so the K row lands below the five models and spans both columns.
    grid->addLayout(kRow, r, 0, 1, 2);
    auto* page = new QVBoxLayout(FixedVFOptions);
    page->addWidget(SimpleDescLabel1);
    page->addLayout(grid);
    page->addStretch();

    ExponentNumEdit->installEventFilter(this);
    // textChanged fires for setText as well as for typing, so Power2RB also follows exponent
    // changes made in code.
    connect(ExponentNumEdit, &QLineEdit::textChanged, this, &TQELEstOptions::ExponentNumEditChange);
}

// Rebuilds the ten choices from 1.0 down to 0.1 and keeps the selected position. The integer
// counter avoids accumulated rounding: k = 7 gives 7 / 10.0 and the text 0.7.
void TQELEstOptions::FillFactorCList()
{
    const int current = FactorCList->currentIndex();
    FactorCList->clear();
    for (int k = 10; k >= 1; --k)
        FactorCList->addItem(qel::FormatFixed(k / 10.0, 1));
    // The index was saved before clear reset it; -1, as on the first fill of the empty list,
    // becomes the first item.
    FactorCList->setCurrentIndex(current < 0 ? 0 : current);
}

// Matches the whole displayed text, so the caller must format a number exactly as the list items
// were formatted.
void TQELEstOptions::SelectItem(QComboBox* List, const QString& Text)
{
    // A value the list does not offer shows nothing and is kept by ReadOptions.
    List->setCurrentIndex(List->findText(Text));
}

// A list left without a selection has an empty text, and a text that does not convert gives
// Fallback.
int TQELEstOptions::ListValue(const QComboBox* List, int Fallback)
{
    int value = 0;
    return qel::TryStrToInt(List->currentText(), value) ? value : Fallback;
}

// The order of steps matters: m_umin is stored before the handlers that read it are called, and
// check states and texts are set before the handlers that derive the enabled states from them.
void TQELEstOptions::LoadOptions(const TEstimationOptions& Options, const TSimpleVFOptions& Simple,
    bool FlexiblePage, double UMin, bool MeansReachZero)
{
    m_umin = UMin;
    m_loaded = Options;
    m_loadedSimple = Simple;
    EstOptionsPageControl->setCurrentWidget(FlexiblePage ? FreeVFOptions : FixedVFOptions);
    Est4CB->setChecked(Options.EstimateE4);
    // A negative least mean rules out both extra functions, and Est4CBClick and Est3CBClick keep
    // their criteria disabled too. The check marks still show the loaded options, so ReadOptions
    // hands them back unchanged.
    if (UMin < 0) {
        EstDescLabel->setText(QStringLiteral("The program is based on the monotone function, V = (B1 + "
                                             "B2*U)**J.  The two additional functions cannot "
                                             "be selected here because one or more data sets have negative "
                                             "mean values.  Click the Help button for "
                                             "more information."));
        for (QWidget* w :
            std::initializer_list<QWidget*> { Est4CB, E4DescLabel, Est3CB, E3DescLabel, EstDefaultButton })
            w->setEnabled(false);
    }
    SelectItem(FactorAList, QString::number(Options.UMaxDiv));
    SelectItem(FactorBList, QString::number(Options.UMinMult));
    FillFactorCList();
    // MinVarMult is stored in hundredths: 50 becomes 0.5, the text of the sixth item. The refill
    // above and this call use the same formatting, so the texts can match.
    SelectItem(FactorCList, qel::FormatFixed(Options.MinVarMult / 100.0, 1));
    SelectItem(LRRed4List, QString::number(Options.E4Reduction));
    SelectItem(LRRed3List, QString::number(Options.E3Reduction));
    Est3CB->setChecked(Options.EstimateE3);
    Est4CBClick();
    Est3CBClick();

    if (MeansReachZero) {
        ConstCVRB->setEnabled(false);
        ConstCVLabel->setEnabled(false);
    }
    // The exponent is stored in ten-thousandths: 5000 is 0.5 and -20000 is -2.
    const double k = Simple.Exponent / 10000.0;
    // A stored model outside 1 to 5 is pulled to the nearer end, which keeps model - 1 a valid
    // index into buttons.
    int model = std::clamp(Simple.Model, 1, 5);
    // The button of model 2 was disabled above, so constant variance is chosen instead of a model
    // the user could not pick.
    if (model == 2 && MeansReachZero)
        model = 1;
    // A negative U raised to a fractional K generally has no real value, so with UMin = -1 and K =
    // 0.5 model 5 is replaced by model 4.
    if (model == 5 && UMin < 0 && k != std::trunc(k)) {
        model = 4;
        Power2RB->setEnabled(false);
        Power2Label->setEnabled(false);
    }
    // The order must be that of the model numbers 1 to 5; ReadOptions relies on the same order to
    // get the number back.
    QRadioButton* buttons[] = { ConstVarRB, ConstCVRB, ParabolicRB, Power1RB, Power2RB };
    buttons[model - 1]->setChecked(true);
    ExponentNumEdit->SetValue(k);
    ConstVarRBClick();
    // Called directly because textChanged stays silent when the new text equals the old one, while
    // m_umin may still have changed.
    ExponentNumEditChange();
}

// Both structures are first overwritten with the copies LoadOptions kept, then the fields that
// have controls are replaced; whatever the caller passed in is lost.
void TQELEstOptions::ReadOptions(TEstimationOptions& Options, TSimpleVFOptions& Simple) const
{
    Options = m_loaded;
    Options.EstimateE4 = Est4CB->isChecked();
    Options.UMaxDiv = ListValue(FactorAList, m_loaded.UMaxDiv);
    Options.UMinMult = ListValue(FactorBList, m_loaded.UMinMult);
    double c = 0;
    // Converts back to hundredths, 0.5 giving 50. Rounding keeps a product that falls just short
    // of a whole number from being cut down by the int conversion.
    Options.MinVarMult
        = qel::TryStrToFloat(FactorCList->currentText(), c) ? int(Round(c * 100)) : m_loaded.MinVarMult;
    Options.E4Reduction = ListValue(LRRed4List, m_loaded.E4Reduction);
    Options.EstimateE3 = Est3CB->isChecked();
    Options.E3Reduction = ListValue(LRRed3List, m_loaded.E3Reduction);
    Simple = m_loadedSimple;
    const QRadioButton* buttons[] = { ConstVarRB, ConstCVRB, ParabolicRB, Power1RB, Power2RB };
    // The position of the checked button plus one is the model number: Power1RB at index 3 gives
    // 4.
    for (int i = 0; i < 5; ++i)
        if (buttons[i]->isChecked())
            Simple.Model = i + 1;
    // Validated again here, so the result is in range even if the field never lost the focus: 0.1
    // is read as 0.25 and stored as 2500.
    Simple.Exponent = int(Round(ValidatedExponent(ExponentNumEdit->text()) * 10000));
}

bool TQELEstOptions::SaveAsDefaults() const
{
    return SaveCheckBox->isChecked();
}

// The four criteria are usable only while the box is checked and the least mean is not negative.
void TQELEstOptions::Est4CBClick()
{
    const bool on = Est4CB->isChecked() && m_umin >= 0;
    for (QWidget* w : std::initializer_list<QWidget*> { FactorALabel, FactorAList, FactorBLabel, FactorBList,
             FactorCLabel, FactorCList, LRRed4Label, LRRed4List })
        w->setEnabled(on);
    // Switching the criteria off returns the focus to the box. The visibility test skips this
    // while LoadOptions fills a dialog that is not yet shown.
    if (!on && m_umin >= 0 && isVisible())
        Est4CB->setFocus();
}

// Follows the same rule as Est4CBClick for the single criterion of the other function.
void TQELEstOptions::Est3CBClick()
{
    const bool on = Est3CB->isChecked() && m_umin >= 0;
    LRRed3Label->setEnabled(on);
    LRRed3List->setEnabled(on);
    if (!on && m_umin >= 0 && isVisible())
        Est3CB->setFocus();
}

// Changes only the controls of the flexible page; the options themselves are not touched until
// ReadOptions is called.
void TQELEstOptions::EstDefaultButtonClick()
{
    SelectItem(FactorAList, QStringLiteral("10"));
    SelectItem(FactorBList, QStringLiteral("10"));
    // Built with the separator in force, so that it matches the item FillFactorCList made from 10
    // / 10.0.
    SelectItem(FactorCList, QStringLiteral("1") + qel::DecimalSeparator() + QStringLiteral("0"));
    SelectItem(LRRed4List, QStringLiteral("25"));
    Est4CB->setChecked(true);
    Est3CB->setChecked(true);
    SelectItem(LRRed3List, QStringLiteral("10"));
    Est4CBClick();
    Est3CBClick();
}

// Only the two power models contain K, so its field is disabled for the other three, though
// ReadOptions still returns its value.
void TQELEstOptions::ConstVarRBClick()
{
    const bool on = Power1RB->isChecked() || Power2RB->isChecked();
    ExponentNumEdit->setEnabled(on);
    ExponentLabel->setEnabled(on);
}

// Compares K with its whole part: 2.5 is cut to 2 and differs, while -3 stays -3 and counts as
// integral.
bool TQELEstOptions::KIsIntegral() const
{
    double k = 0;
    // A text that is not a number counts as integral, so an unfinished entry does not disable
    // Power2RB.
    if (!qel::TryStrToFloat(ExponentNumEdit->text(), k))
        return true;
    return k == std::trunc(k);
}

// With negative means the second power model is offered only for a whole K: 1.5 disables it and 2
// enables it again.
void TQELEstOptions::ExponentNumEditChange()
{
    const bool on = KIsIntegral() || m_umin >= 0;
    Power2RB->setEnabled(on);
    Power2Label->setEnabled(on);
}

// Stops a fractional K at its first step, the separator key, when Power2RB is chosen and there are
// negative means. Other keys, and this key under another model, go through.
bool TQELEstOptions::ExponentNumEditKeyPress(QChar Key)
{
    if (Key != qel::DecimalSeparator() || !Power2RB->isChecked() || m_umin >= 0)
        return false;
    qel::ShowMessage(qel::MessageIcon::Information,
        QStringLiteral(
            "When the data include one or more negative mean values the alternative constrained power "
            "model is restricted to integer exponent values only (allowed ranges: -10 to -1 and 1 to "
            "10) ."),
        QMessageBox::Ok, this, BeepOnInformation);
    return true;
}

// Worked values: -12 gives -10, 15 gives 10, 0.1 gives 0.25, and 7.5 stays as it is.
double TQELEstOptions::ValidatedExponent(const QString& Text)
{
    // Only the exact text 0 takes this path; 0.0 converts to zero and is moved to 0.25 further
    // down.
    if (Text == QStringLiteral("0"))
        return 1;
    double k = 0;
    // The finite test is needed because NaN fails every comparison below and would come out
    // unchanged, to be converted to int in ReadOptions.
    if (!qel::TryStrToFloat(Text, k) || !std::isfinite(k))
        return 1;
    if (k <= -10)
        k = -10;
    else if (k > 10)
        k = 10;
    // A value too close to zero is moved outward with its sign kept, so -0.1 becomes -0.25.
    if (std::fabs(k) < 0.25)
        k = k < 0 ? -0.25 : 0.25;
    return k;
}

// Writes the corrected exponent back, so the user sees the value ReadOptions will work with.
void TQELEstOptions::ExponentNumEditExit()
{
    ExponentNumEdit->SetValue(ValidatedExponent(ExponentNumEdit->text()));
}

// Swaps the separator within the existing texts instead of resetting them, so the selection and a
// partly typed exponent survive.
void TQELEstOptions::UpdateDecimal(QChar Previous)
{
    const QChar now = qel::DecimalSeparator();
    // The items are all formatted alike, so the first one tells whether the list already carries
    // the new separator and can be skipped.
    if (FactorCList->count() > 0 && !FactorCList->itemText(0).contains(now)) {
        const int selected = FactorCList->currentIndex();
        for (int i = 0; i < FactorCList->count(); ++i) {
            QString t = FactorCList->itemText(i);
            const int at = t.indexOf(Previous);
            if (at >= 0)
                t[at] = now;
            FactorCList->setItemText(i, t);
        }
        FactorCList->setCurrentIndex(selected);
    }
    QString t = ExponentNumEdit->text();
    const int at = t.indexOf(Previous);
    if (at >= 0) {
        t[at] = now;
        // setText also runs ExponentNumEditChange through textChanged, so Power2RB is checked
        // against the converted text.
        ExponentNumEdit->setText(t);
    }
}

void TQELEstOptions::HelpButtonClick()
{
    qel::ShowHelpTopic(EstOptionsPageControl->currentWidget() == FreeVFOptions ? 28 : 29, this);
}

// Handles keys and focus loss of the exponent field before the field does; returning true consumes
// the event.
bool TQELEstOptions::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == ExponentNumEdit) {
        if (Event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(Event);
            // Escape becomes a click on Cancel, so it closes the dialog whatever the field itself
            // would do with the key.
            if (key->key() == Qt::Key_Escape) {
                CancelButton->click();
                return true;
            }
            // Enter is swallowed so that it cannot press the dialog's default button while K is
            // being typed.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                return true;
            // Keys without text, such as the arrows, go straight to the field; for the others the
            // first character decides.
            if (!key->text().isEmpty() && ExponentNumEditKeyPress(key->text().at(0)))
                return true;
        } else if (Event->type() == QEvent::FocusOut) {
            // The event is passed on afterwards, because the line edit needs it for its own focus
            // handling.
            ExponentNumEditExit();
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

// Tag is set for OK and Cancel alike, and before QDialog::done ends the modal loop, so the opener
// finds it ready after exec.
void TQELEstOptions::done(int Result)
{
    // OK can arrive while the exponent field still has the focus, so the correction is made here
    // as well.
    if (Result == QDialog::Accepted)
        ExponentNumEditExit();
    Tag = EstOptionsPageControl->currentWidget() == FreeVFOptions ? 1 : 2;
    QDialog::done(Result);
}
