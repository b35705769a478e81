/*
 * Runs the CV calculator, a dialog with one page that finds the means for a CV and one that finds
 * the CV for a mean. An edit goes from the box's change handler through Guarded to the
 * calculation, which stores its results in the shared CVLineSettings; the result panels are then
 * filled from there and the owner redraws its plot. Tag controls this path: at 0 the handlers do
 * nothing, and at 2 the owner's number of functions counts. Closing by any route passes through
 * done, which keeps or resets the shared settings.
 */
#include "shell/QELCalculatorForm.h"

#include "grid/gui/QELRealSpinEdit.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/CVProfiles.h"
#include "platform/FormatSettings.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "settings/ProcGlobals.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QPointer>

// Set by the constructor to the calculator built last, and null when there is none.
QPointer<TQELCalculator> QELCalculator;

namespace {

QLabel* ResultPanel(QWidget* parent)
{
    auto* panel = new QLabel(parent);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    // The panel paints its own background; otherwise the Base colour chosen next would not be
    // drawn.
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Base);
    panel->setForegroundRole(QPalette::Text);
    panel->setMinimumWidth(90);
    panel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    panel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return panel;
}

TQELSpinEdit* IDSpinEdit(QWidget* parent)
{
    auto* edit = new TQELSpinEdit(parent);
    // Function numbers count from 1, like the result arrays they select from.
    edit->SetMinValue(1);
    edit->SetMaxValue(qel::MaxGraphFunctions);
    edit->SetMaxLength(2);
    edit->SetEditorEnabled(false);
    edit->setFixedWidth(48);
    return edit;
}

TQELRealSpinEdit* ValueSpinEdit(double min, double max, int length, QWidget* parent)
{
    auto* edit = new TQELRealSpinEdit(parent);
    edit->SetMinValue(min);
    edit->SetMaxValue(max);
    edit->SetIncrement(1.0);
    edit->SetMaxLength(length);
    edit->setFixedWidth(96);
    return edit;
}

// The exit rule of a value spin edit: empty or a lone separator gives the minimum, and the value
// is held within the range.
void ApplyExitRule(TQELRealSpinEdit* edit)
{
    const QString t = edit->text();
    // An emptied CV box takes 0.01, its minimum. If SetValue alters the text, the box's change
    // handler runs as for typed input, unless the caller has blocked its signals.
    if (t.isEmpty() || t == QLatin1String(".") || t == QString(qel::DecimalSeparator()))
        edit->SetValue(edit->MinValue());
    else
        edit->SetValue(edit->GetValue());
}

} // namespace

TQELCalculator::TQELCalculator(QWidget* Parent, TCVCalculatorOwner* Owner)
    : QDialog(Parent)
    , FOwner(Owner)
{
    setWindowTitle(QStringLiteral(" CV Calculator"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    CalcPageControl = new QTabWidget(this);
    // The pages are built before the event filters, connections and help numbers below, which use
    // the boxes created there.
    CVMeanTabSheet = new QWidget;
    MeanCVTabSheet = new QWidget;
    CalcPageControl->addTab(CVMeanTabSheet, QStringLiteral("  &CV to Mean  "));
    CalcPageControl->addTab(MeanCVTabSheet, QStringLiteral("  &Mean to CV  "));
    BuildCVPage();
    BuildMeanPage();

    RetainCB = new QCheckBox(QStringLiteral("&Retain current relationships on exit"), this);
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    HelpButton = new QPushButton(QStringLiteral("&Help"), this);
    // No default button: Enter on a box or a tab does not close the calculator.
    for (QPushButton* b : { CloseButton, HelpButton })
        b->setAutoDefault(false);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(1980, this); });
    // Kept apart from the other check boxes, because this one affects only what happens on closing
    // and needs no redraw.
    connect(RetainCB, &QCheckBox::clicked, this, &TQELCalculator::RetainCBClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    buttons->addWidget(HelpButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CalcPageControl);
    layout->addWidget(RetainCB);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (QWidget* edit :
        std::initializer_list<QWidget*> { CVIDSpinEdit, MeanIDSpinEdit, CVSpinEdit, MeanSpinEdit })
        edit->installEventFilter(this);
    // One handler serves the five boxes and gets the clicked one by capture. clicked is not
    // emitted by setChecked, so FormCreate can set the boxes without starting a redraw.
    for (QCheckBox* box : { CVAllCB, MeanAllCB, PlotLowerCB, PlotUpperCB, PlotCB })
        connect(box, &QCheckBox::clicked, this, [this, box] { CheckBoxClick(box); });
    // textChanged fires at each keystroke, so results follow the typing. The range correction
    // waits for editingFinished, so a half-typed number is not changed under the user's hands.
    connect(CVSpinEdit, &QLineEdit::textChanged, this, &TQELCalculator::CVSpinEditChange);
    connect(MeanSpinEdit, &QLineEdit::textChanged, this, &TQELCalculator::MeanSpinEditChange);
    connect(CVIDSpinEdit, &QLineEdit::textChanged, this, &TQELCalculator::CVIDSpinEditChange);
    connect(MeanIDSpinEdit, &QLineEdit::textChanged, this, &TQELCalculator::MeanIDSpinEditChange);
    connect(CVSpinEdit, &QLineEdit::editingFinished, this, &TQELCalculator::CVSpinEditExit);
    connect(MeanSpinEdit, &QLineEdit::editingFinished, this, &TQELCalculator::MeanSpinEditExit);
    connect(CalcPageControl, &QTabWidget::currentChanged, this, &TQELCalculator::CalcPageControlChange);

    const std::pair<QWidget*, int> contexts[]
        = { { CVIDSpinEdit, 1990 }, { MeanIDSpinEdit, 1990 }, { CVAllCB, 1992 }, { MeanAllCB, 1992 },
              { CVSpinEdit, 1994 }, { LowerMeanPanel, 1996 }, { UpperMeanPanel, 1998 }, { PlotLowerCB, 2000 },
              { PlotUpperCB, 2002 }, { MeanSpinEdit, 2004 }, { CVPanel, 2006 }, { PlotCB, 2008 },
              { RetainCB, 2010 }, { CloseButton, 2012 }, { HelpButton, 2014 } };
    for (const auto& [control, number] : contexts)
        qel::SetHelpContext(control, number);
    qel::InstallContextHelp(this, 1980);
    // Comes after the connections, so FormCreate blocks the signals of the controls whose handlers
    // would otherwise run.
    FormCreate();
    QELCalculator = this;
}

TQELCalculator::~TQELCalculator()
{
    // Compared first, so destroying an older calculator does not clear the pointer to a newer one.
    if (QELCalculator == this)
        QELCalculator = nullptr;
}

void TQELCalculator::BuildCVPage()
{
    CVIDSpinEdit = IDSpinEdit(CVMeanTabSheet);
    CVIDLabel = new QLabel(QStringLiteral("&No."), CVMeanTabSheet);
    // The buddy makes the label's shortcut letter move the focus to the box.
    CVIDLabel->setBuddy(CVIDSpinEdit);
    CVAllCB = new QCheckBox(QStringLiteral("&Show All"), CVMeanTabSheet);
    // Four characters are just enough for the smallest value, 0.01.
    CVSpinEdit = ValueSpinEdit(0.01, 999.0, 4, CVMeanTabSheet);
    auto* cvLabel = new QLabel(QStringLiteral("&CV (%):"), CVMeanTabSheet);
    cvLabel->setBuddy(CVSpinEdit);
    LowerMeanPanel = ResultPanel(CVMeanTabSheet);
    UpperMeanPanel = ResultPanel(CVMeanTabSheet);
    PlotLowerCB = new QCheckBox(QStringLiteral("&Plot"), CVMeanTabSheet);
    // The second box uses another shortcut letter, because both are on the same page; the other
    // page can use P again.
    PlotUpperCB = new QCheckBox(QStringLiteral("Pl&ot"), CVMeanTabSheet);
    auto* g = new QGridLayout(CVMeanTabSheet);
    g->addWidget(CVIDLabel, 0, 0);
    g->addWidget(CVIDSpinEdit, 0, 1);
    g->addWidget(CVAllCB, 0, 2);
    g->addWidget(cvLabel, 1, 0);
    g->addWidget(CVSpinEdit, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Lower:"), CVMeanTabSheet), 2, 0);
    g->addWidget(LowerMeanPanel, 2, 1);
    g->addWidget(PlotLowerCB, 2, 2);
    g->addWidget(new QLabel(QStringLiteral("Upper:"), CVMeanTabSheet), 3, 0);
    g->addWidget(UpperMeanPanel, 3, 1);
    g->addWidget(PlotUpperCB, 3, 2);
}

void TQELCalculator::BuildMeanPage()
{
    MeanIDSpinEdit = IDSpinEdit(MeanCVTabSheet);
    MeanIDLabel = new QLabel(QStringLiteral("&No."), MeanCVTabSheet);
    MeanIDLabel->setBuddy(MeanIDSpinEdit);
    MeanAllCB = new QCheckBox(QStringLiteral("&Show All"), MeanCVTabSheet);
    MeanSpinEdit = ValueSpinEdit(qel::CalculatorMeanMin, qel::CalculatorMeanMax, 8, MeanCVTabSheet);
    auto* meanLabel = new QLabel(QStringLiteral("&Mean:"), MeanCVTabSheet);
    meanLabel->setBuddy(MeanSpinEdit);
    CVPanel = ResultPanel(MeanCVTabSheet);
    PlotCB = new QCheckBox(QStringLiteral("&Plot"), MeanCVTabSheet);
    auto* g = new QGridLayout(MeanCVTabSheet);
    g->addWidget(MeanIDLabel, 0, 0);
    g->addWidget(MeanIDSpinEdit, 0, 1);
    g->addWidget(MeanAllCB, 0, 2);
    g->addWidget(meanLabel, 1, 0);
    g->addWidget(MeanSpinEdit, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("CV (%):"), MeanCVTabSheet), 2, 0);
    g->addWidget(CVPanel, 2, 1);
    g->addWidget(PlotCB, 2, 2);
    // This page has one row fewer than the CV page. The empty row 3 takes the spare height and
    // keeps the used rows at the top.
    g->setRowStretch(3, 1);
}

// Restores page, function numbers and check boxes from the shared settings, which is how choices
// retained by an earlier calculator come back.
void TQELCalculator::FormCreate()
{
    const TCVLineSettings& s = CVLineSettings;
    {
        // While blocked, these three controls cannot write half-restored values back to the
        // settings or ask for a redraw. The blocks end with the braces.
        const QSignalBlocker b1(CalcPageControl), b2(CVIDSpinEdit), b3(MeanIDSpinEdit);
        CalcPageControl->setCurrentWidget(s.CVToMeanPage ? CVMeanTabSheet : MeanCVTabSheet);
        CVIDSpinEdit->SetValue(s.CVID);
        MeanIDSpinEdit->SetValue(s.MeanID);
    }
    (s.CVToMeanPage ? static_cast<QWidget*>(CVSpinEdit) : MeanSpinEdit)->setFocus();
    CVAllCB->setChecked(s.ShowAllCV);
    MeanAllCB->setChecked(s.ShowAllMean);
    PlotLowerCB->setChecked(s.PlotLower);
    PlotUpperCB->setChecked(s.PlotUpper);
    PlotCB->setChecked(s.PlotCV);
    RetainCB->setChecked(s.RetainOnExit);
}

int TQELCalculator::FunctionCount() const
{
    // Only Tag 2 with an owner asks for the owner's count; in the other cases there is one
    // function.
    return Tag == 2 && FOwner ? FOwner->CVFunctionCount() : 1;
}

void TQELCalculator::Redraw()
{
    if (FOwner)
        FOwner->UpdateCVMean();
}

void TQELCalculator::Guarded(const std::function<void()>& Body)
{
    qel::GuardRepeatedUpdate(this, windowTitle(), QStringLiteral("cv calculator"), Body);
}

void TQELCalculator::CalcMeans(int Mode, double CVVal)
{
    // Without an owner the program's own sources are used. The results go to CVLineSettings and
    // not to the caller, so ShowMeans must follow to bring them on screen.
    qel::CVCalculatorSources in = FOwner ? FOwner->CVSources() : qel::ProgramCVSources();
    qel::CalcMeans(Mode, CVVal, in, CVLineSettings);
}

void TQELCalculator::CalcCV(int Mode, double MeanVal)
{
    qel::CVCalculatorSources in = FOwner ? FOwner->CVSources() : qel::ProgramCVSources();
    qel::CalcCV(Mode, MeanVal, in, CVLineSettings);
}

void TQELCalculator::ShowMeans()
{
    // The number indexes the one-based result arrays, so it is held within 1 and the largest
    // function number; a 0 from the box would select entry 1.
    const int id = std::clamp(CVIDSpinEdit->GetValue(), 1, qel::MaxGraphFunctions);
    LowerMeanPanel->setText(FormatBoundedNumberWide(CVLineSettings.LowerMeans[id]));
    UpperMeanPanel->setText(FormatBoundedNumberWide(CVLineSettings.UpperMeans[id]));
}

void TQELCalculator::ShowCV()
{
    const int id = std::clamp(MeanIDSpinEdit->GetValue(), 1, qel::MaxGraphFunctions);
    CVPanel->setText(FormatBoundedNumber(CVLineSettings.MeanCVs[id]));
}

bool TQELCalculator::EmptyValueText(const QString& Text)
{
    return Text.isEmpty() || Text == QLatin1String(".") || Text == QString(qel::DecimalSeparator());
}

// Recalculates for the typed CV, then updates panels and plot. The order matters: both read what
// the calculation has just stored.
void TQELCalculator::CVSpinEditChange()
{
    if (Tag == 0)
        return;
    Guarded([this] {
        if (!EmptyValueText(CVSpinEdit->text())) {
            CalcMeans(Tag, CVSpinEdit->GetValue());
        } else {
            CVLineSettings.CVValue = 0;
            // An empty box or a lone separator stands for no value, so the entries in use are
            // cleared instead of keeping results of the last number. With three functions, entries
            // 1 to 3 of both arrays become 0; the second test keeps the index within the arrays
            // whatever count the owner reports.
            for (int i = 1; i <= FunctionCount() && i <= qel::MaxGraphFunctions; ++i)
                CVLineSettings.LowerMeans[i] = CVLineSettings.UpperMeans[i] = 0;
        }
        ShowMeans();
        Redraw();
    });
}

// The counterpart for the other page: a mean goes in and there is one result per function instead
// of two.
void TQELCalculator::MeanSpinEditChange()
{
    if (Tag == 0)
        return;
    Guarded([this] {
        if (!EmptyValueText(MeanSpinEdit->text())) {
            CalcCV(Tag, MeanSpinEdit->GetValue());
        } else {
            CVLineSettings.MeanValue = 0;
            for (int i = 1; i <= FunctionCount() && i <= qel::MaxGraphFunctions; ++i)
                CVLineSettings.MeanCVs[i] = 0;
        }
        ShowCV();
        Redraw();
    });
}

void TQELCalculator::CVIDSpinEditChange()
{
    if (Tag == 0)
        return;
    Guarded([this] {
        CVLineSettings.CVID = CVIDSpinEdit->GetValue();
        // Nothing is recalculated: the panels just show the stored entries of the new number.
        ShowMeans();
        // A redraw is needed only when the plot depends on the chosen number. With all functions
        // shown the choice makes no difference, and outside Tag 2 there is just one function.
        if (!CVLineSettings.ShowAllCV && Tag == 2)
            Redraw();
    });
}

void TQELCalculator::MeanIDSpinEditChange()
{
    if (Tag == 0)
        return;
    Guarded([this] {
        CVLineSettings.MeanID = MeanIDSpinEdit->GetValue();
        ShowCV();
        if (!CVLineSettings.ShowAllMean && Tag == 2)
            Redraw();
    });
}

void TQELCalculator::CheckBoxClick(QCheckBox* Box)
{
    if (Tag == 0)
        return;
    Guarded([this, Box] {
        const bool on = Box->isChecked();
        if (Box == CVAllCB)
            CVLineSettings.ShowAllCV = on;
        else if (Box == MeanAllCB)
            CVLineSettings.ShowAllMean = on;
        else if (Box == PlotLowerCB)
            CVLineSettings.PlotLower = on;
        else if (Box == PlotUpperCB)
            CVLineSettings.PlotUpper = on;
        else if (Box == PlotCB)
            CVLineSettings.PlotCV = on;
        // Runs after the flag is stored, since the owner draws from the shared settings.
        Redraw();
    });
}

void TQELCalculator::CalcPageControlChange()
{
    if (Tag == 0)
        return;
    Guarded([this] {
        // The settings remember the page for the redraw and for the next calculator; the focus
        // then moves to the value box of the page now in front.
        CVLineSettings.CVToMeanPage = CalcPageControl->currentWidget() == CVMeanTabSheet;
        (CVLineSettings.CVToMeanPage ? static_cast<QWidget*>(CVSpinEdit) : MeanSpinEdit)->setFocus();
        Redraw();
    });
}

void TQELCalculator::CVSpinEditExit()
{
    ApplyExitRule(CVSpinEdit);
}

void TQELCalculator::MeanSpinEditExit()
{
    ApplyExitRule(MeanSpinEdit);
}

void TQELCalculator::RetainCBClick()
{
    CVLineSettings.RetainOnExit = RetainCB->isChecked();
}

// Runs once per calculator, however often done is called; m_closed is set before anything else can
// happen.
void TQELCalculator::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    // Read again here, so the decision below rests on the box as it stands at closing.
    CVLineSettings.RetainOnExit = RetainCB->isChecked();
    // The edits' last corrections must not undo the reset below.
    const QSignalBlocker b1(CVSpinEdit), b2(MeanSpinEdit);
    CVSpinEditExit();
    MeanSpinEditExit();
    if (!CVLineSettings.RetainOnExit)
        InitCVLineSettings(CVLineSettings);
}

void TQELCalculator::done(int Result)
{
    // Must come before QDialog::done, which hides the dialog and may delete it when it is set to
    // delete on close. The Close button, Escape and the window's close button end up here through
    // reject.
    FormClose();
    QDialog::done(Result);
}

bool TQELCalculator::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyPress
        && (Watched == CVIDSpinEdit || Watched == MeanIDSpinEdit || Watched == CVSpinEdit
            || Watched == MeanSpinEdit)) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if (key == Qt::Key_Escape) {
            // Escape in a box takes the same way as a click on Close. Returning true ends the
            // event here, so the dialog does not handle the key a second time.
            CloseButton->click();
            return true;
        }
        // Swallowed before the box sees it, so Enter neither ends the editing nor reaches the
        // dialog. The exit rule therefore runs when the box loses the focus.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

// Rewrites the shown numbers for a new decimal separator without calculating anything: from point
// to comma, 12.5 becomes 12,5. Only the first separator in a text is replaced, and a text without
// one stays as it is.
void TQELCalculator::UpdateDecimal(QChar OldSeparator, QChar NewSeparator)
{
    const auto replaced = [&](QString text) {
        if (const qsizetype at = text.indexOf(OldSeparator); at >= 0)
            text[at] = NewSeparator;
        return text;
    };
    const int tag = Tag;
    // With Tag at 0 the change handlers return at once, so setText starts no calculation or redraw
    // for values that are only written differently. The old Tag is put back at the end; leaving it
    // at 0 would switch the calculator off.
    Tag = 0;
    for (QLineEdit* e : { static_cast<QLineEdit*>(CVSpinEdit), static_cast<QLineEdit*>(MeanSpinEdit) })
        e->setText(replaced(e->text()));
    for (QLabel* l : { LowerMeanPanel, UpperMeanPanel, CVPanel })
        l->setText(replaced(l->text()));
    Tag = tag;
}
