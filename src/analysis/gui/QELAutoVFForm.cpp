// The estimate-all dialog: rows of the eight candidate models, the run and the choice.
#include "analysis/gui/QELAutoVFForm.h"

#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QPointer>

#include "analysis/AutoEstimation.h"
#include "analysis/gui/QELAutoDiagnosticsForm.h"
#include "analysis/gui/QELAutoEstAbortForm.h"
#include "analysis/gui/QELAutoPreviewForm.h"
#include "grid/QELDataGrids.h"
#include "estimation/EstimationData.h"
#include "grid/gui/QELNumEdit.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/MessageService.h"
#include "settings/DisplaySchemes.h"
#include "settings/ProcGlobals.h"

QPointer<TQELAutoVF> QELAutoVF;

namespace qel {

// The defaults routine fills in heading settings as well; those go into locals and are dropped,
// and just the text font, colours, size and style are kept.
AutoDiagnosticsLook DefaultAutoDiagnosticsLook()
{
    AutoDiagnosticsLook look;
    QString headFont;
    TColor headColor = 0;
    int headSize = 0, pHead = 0, pText = 0;
    TFontStyles headStyle;
    bool black = false, breaks = false;
    SetDSumDesignDefaults(headFont, look.TextFont, look.BGColor, headColor, look.TextColor, headSize,
        look.TextSize, pHead, pText, headStyle, look.TextStyle, black, breaks);
    return look;
}

} // namespace qel

namespace {

// Indexed by model number. Entry 9 belongs to the straight line that can take the place of row 2.
const char* const Hints[10] = { "", "Standard monotone 3-parameter function.",
    "Alternative monotone 3-parameter function.",
    "Provides for a turning point near the detection limit.   Use Factor A, B and C values to control "
    "turning point properties.",
    "Constant variance model.", "Constant CV model.",
    "Mixed constant proportional model (Rocke and Lorenzato).", "Power function with user defined exponent.",
    "ALternative power function with user defined exponent.",
    "Straight line function invoked when the standard  3-parameter function shows the \"hook\" effect or "
    "reduces to essentially a straight line." };

const QString HeaderText = QStringLiteral(
    "Estimate some or all of the available variance functions.  LLR refers to the log likelihood ratio for "
    "goodness-of-fit.  E[LLR] and SD[LLR} are the expected value and SD of LLR, respectively.  Use popup "
    "help for brief descriptions of how to use factors A, B and C to control the location and properties "
    "of any turning point that might be present in the data (equation 3).  Click the Help button for more "
    "detailed information.");

const QString RangeText = QStringLiteral(
    "Either the data ratio Umax/Umin is < 1.001 or Umax is < 0.0001.  i.e. the range of the data is too "
    "small to construct sensible variance function plots.");

// Row geometry inside a group box.
constexpr int RowTop = 22, RowStep = 28, CaptionLeft = 12, PanelLeft = 272, PanelWidth = 400;
constexpr int ValueLeft[4] = { 13, 85, 159, 262 }, ValueWidth[4] = { 80, 72, 72, 100 };

// Qt makes the first item of a filled list current, so Factor A starts at 2 until
// ApplyAvailability selects 10.
QComboBox* DropDown(QWidget* parent, const QStringList& items, int x, int y, int w)
{
    auto* box = new QComboBox(parent);
    box->addItems(items);
    box->setGeometry(x, y, w, 24);
    return box;
}

// The integer of a list's text, or Fallback.
int ListInteger(const QComboBox* list, int fallback)
{
    bool ok = false;
    const int v = list->currentText().trimmed().toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

QColor TQELAutoVF::AmberColour()
{
    return QColor(0xDA, 0xA8, 0x32);
}

QColor TQELAutoVF::GreenColour()
{
    return QColor(0, 200, 0);
}

QColor TQELAutoVF::RedColour()
{
    return QColor(255, 0, 0);
}

// The rows are built first because later steps use their controls: PowerK is read from the
// exponent box, which makes the stored exponent agree with the one shown from the start.
TQELAutoVF::TQELAutoVF(const TQELDataGrid* Grid, QWidget* Parent)
    : QDialog(Parent)
    , m_grid(Grid)
{
    setWindowTitle(QStringLiteral("Estimate variance functions"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);
    setFixedSize(820, 600);
    QELAutoEstAbort = nullptr;
    QELAutoDiagnostics = nullptr;

    HeaderLabel = new QLabel(HeaderText, this);
    HeaderLabel->setWordWrap(true);
    HeaderLabel->setGeometry(12, 6, 796, 70);
    BuildRows();
    BuildButtons();

    AutoFitStatus.PowerK = ExponentNumEdit->Value();
    m_decimal = qel::DecimalSeparator();
    qel::PrimaryScreenChanged(m_screen);
    FormCentre();
    const std::pair<QWidget*, int> contexts[]
        = { { CommenceButton, 5103 }, { OKButton, 3000 }, { CancelButton, 3002 }, { HelpButton, 3004 },
              { FactorAList, 5104 }, { FactorBList, 5105 }, { FactorCList, 5106 }, { ExponentNumEdit, 5107 },
              { DiagButton, 5108 }, { ViewButton, 5109 }, { SelectComboBox, 5110 } };
    for (const auto& [control, number] : contexts)
        qel::SetHelpContext(control, number);
    qel::InstallContextHelp(this, 5102);
    CommenceButton->setFocus();
}

void TQELAutoVF::BuildRows()
{
    StatsLabel
        = new QLabel(QStringLiteral("LLR          E[LLR]        SD[LLR]       (LLR - E[LLR])/SD[LLR]"), this);
    StatsLabel->setGeometry(8 + PanelLeft + 20, 80, PanelWidth, 18);

    FlexibleGroupBox = new QGroupBox(QStringLiteral(" Flexible (3 or 4 parameters) "), this);
    FlexibleGroupBox->setGeometry(8, 98, 804, 140);
    SimpleGroupBox = new QGroupBox(QStringLiteral(" Simple (1 or 2 parameters) "), this);
    SimpleGroupBox->setGeometry(8, 244, 804, 110);
    MiscGroupBox = new QGroupBox(QStringLiteral(" Miscellaneous (2 parameters) "), this);
    MiscGroupBox->setGeometry(8, 360, 804, 82);

    for (int n = 1; n <= 8; ++n) {
        QGroupBox* box = n <= 3 ? FlexibleGroupBox : n <= 6 ? SimpleGroupBox : MiscGroupBox;
        // Turns the model number into a row within its group: model 5 is row 1 of the simple
        // group, at y = 22 + 28 = 50, and model 7 is row 0 of the last group.
        const int row = n <= 3 ? n - 1 : n <= 6 ? n - 4 : n - 7;
        const int y = RowTop + row * RowStep;
        VFLabel[std::size_t(n)] = new QLabel(qel::AutoModelCaption(n), box);
        VFLabel[std::size_t(n)]->setGeometry(CaptionLeft, y, PanelLeft - CaptionLeft - 8, 24);
        VFLabel[std::size_t(n)]->setToolTip(QString::fromLatin1(Hints[n]));
        QFrame* panel = new QFrame(box);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setGeometry(PanelLeft, y, PanelWidth, 24);
        // Needed for the result colours: SetPanel changes the palette's window colour, which shows
        // only if the panel fills its own background.
        panel->setAutoFillBackground(true);
        ResPanel[std::size_t(n)] = panel;
        std::array<QLabel*, 9>* labels[4] = { &LLabel, &ELabel, &SLabel, &RLabel };
        for (int k = 0; k < 4; ++k) {
            QLabel* v = new QLabel(panel);
            v->setGeometry(ValueLeft[k], 2, ValueWidth[k], 20);
            v->setAlignment(Qt::AlignCenter);
            (*labels[k])[std::size_t(n)] = v;
        }
    }
    // The straight-line caption lies exactly over that of row 2 and stays hidden until ResultStep
    // swaps the two.
    VFLabel[9] = new QLabel(qel::AutoModelCaption(9), FlexibleGroupBox);
    VFLabel[9]->setGeometry(VFLabel[2]->geometry());
    VFLabel[9]->setToolTip(QString::fromLatin1(Hints[9]));
    VFLabel[9]->hide();

    const int right = PanelLeft + PanelWidth + 24;
    FCheckBox = new QCheckBox(QStringLiteral("&Include"), FlexibleGroupBox);
    SCheckBox = new QCheckBox(QStringLiteral("I&nclude"), SimpleGroupBox);
    MCheckBox = new QCheckBox(QStringLiteral("Incl&ude"), MiscGroupBox);
    for (QCheckBox* c : { FCheckBox, SCheckBox, MCheckBox }) {
        c->setChecked(true);
        c->setGeometry(right, RowTop, 100, 24);
        // Uses clicked and not toggled: clicked comes from the user and not from setChecked, so
        // the changes made in ApplyAvailability do not run the handler.
        connect(c, &QCheckBox::clicked, this, [this] { FCheckBoxClick(); });
    }

    const int fy = RowTop + 3 * RowStep + 4;
    FactorALabel = new QLabel(QStringLiteral("Factor A:"), FlexibleGroupBox);
    FactorALabel->setGeometry(CaptionLeft, fy, 64, 24);
    FactorAList = DropDown(
        FlexibleGroupBox, { "2", "3", "4", "5", "10", "20", "30", "40", "50" }, CaptionLeft + 66, fy, 64);
    FactorBLabel = new QLabel(QStringLiteral("Factor B:"), FlexibleGroupBox);
    FactorBLabel->setGeometry(CaptionLeft + 150, fy, 64, 24);
    FactorBList
        = DropDown(FlexibleGroupBox, { "5", "10", "15", "20", "25", "50", "100" }, CaptionLeft + 216, fy, 64);
    FactorCLabel = new QLabel(QStringLiteral("Factor C:"), FlexibleGroupBox);
    FactorCLabel->setGeometry(CaptionLeft + 300, fy, 64, 24);
    FactorCList = DropDown(FlexibleGroupBox,
        { "1.0", "0.9", "0.8", "0.7", "0.6", "0.5", "0.4", "0.3", "0.2", "0.1" }, CaptionLeft + 366, fy, 64);
    FactorALabel->setBuddy(FactorAList);
    FactorBLabel->setBuddy(FactorBList);
    FactorCLabel->setBuddy(FactorCList);
    for (QComboBox* list : { FactorAList, FactorBList, FactorCList })
        connect(list, &QComboBox::currentIndexChanged, this, [this] { FactorAListChange(); });

    ExponentLabel = new QLabel(QStringLiteral("&K:"), MiscGroupBox);
    ExponentLabel->setGeometry(right, RowTop + RowStep, 24, 24);
    ExponentNumEdit = new TQELNumEdit(MiscGroupBox);
    ExponentNumEdit->SetMaxLength(5);
    ExponentNumEdit->SetMinValue(-10);
    ExponentNumEdit->SetMaxValue(10);
    ExponentNumEdit->SetValue(1);
    ExponentNumEdit->setGeometry(right + 26, RowTop + RowStep, 64, 24);
    ExponentLabel->setBuddy(ExponentNumEdit);
    // The filter catches the box losing its focus, at which point ExponentNumEditExit tidies the
    // typed value.
    ExponentNumEdit->installEventFilter(this);
    connect(ExponentNumEdit, &QLineEdit::textChanged, this, [this] { ExponentNumEditChange(); });

    const QColor text = palette().color(QPalette::WindowText);
    for (QWidget* w : std::initializer_list<QWidget*> { FCheckBox, SCheckBox, MCheckBox, FactorALabel,
             FactorBLabel, FactorCLabel, ExponentLabel, StatsLabel, HeaderLabel }) {
        QPalette p = w->palette();
        // Setting the role without naming a colour group covers the disabled group as well, so
        // these captions keep their normal text colour while they or the dialog are disabled.
        p.setColor(QPalette::WindowText, text);
        w->setPalette(p);
    }
}

void TQELAutoVF::BuildButtons()
{
    const char* keys[4] = { "", "Estimated, selectable", "Estimated, not selectable", "Estimation failed" };
    const QColor colours[4] = { QColor(), GreenColour(), AmberColour(), RedColour() };
    for (int k = 1; k <= 3; ++k) {
        QLabel* key = new QLabel(QString::fromLatin1(keys[k]), this);
        key->setAlignment(Qt::AlignCenter);
        key->setFrameStyle(QFrame::Panel | QFrame::Raised);
        key->setAutoFillBackground(true);
        QPalette p = key->palette();
        p.setColor(QPalette::Window, colours[k]);
        p.setColor(QPalette::WindowText, Qt::black);
        key->setPalette(p);
        key->setGeometry(8 + PanelLeft - 60 + (k - 1) * 180, 450, 176, 24);
        KeyPanel[std::size_t(k)] = key;
    }

    DiagButton = new QPushButton(QStringLiteral("&Diagnostics"), this);
    DiagButton->setGeometry(20, 490, 110, 28);
    ViewButton = new QPushButton(QStringLiteral("&View"), this);
    ViewButton->setGeometry(140, 490, 110, 28);
    SelectLabel = new QLabel(QStringLiteral("&Select Function:"), this);
    SelectLabel->setGeometry(8 + PanelLeft, 490, 110, 28);
    SelectComboBox = new QComboBox(this);
    SelectComboBox->setGeometry(8 + PanelLeft + 112, 490, 288, 28);
    SelectLabel->setBuddy(SelectComboBox);
    CommenceButton = new QPushButton(QStringLiteral("Co&mmence"), this);
    CommenceButton->setGeometry(20, 550, 110, 30);
    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setGeometry(444, 550, 110, 30);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setGeometry(564, 550, 110, 30);
    HelpButton = new QPushButton(QStringLiteral("&Help"), this);
    HelpButton->setGeometry(684, 550, 110, 30);
    // These wait for a result: ResultStep enables them as models are estimated.
    for (QWidget* w :
        std::initializer_list<QWidget*> { DiagButton, ViewButton, SelectLabel, SelectComboBox, OKButton })
        w->setEnabled(false);
    // With autoDefault off and no default button, Enter in the dialog does not press any of these,
    // for example while an exponent is being typed.
    for (QPushButton* b : { DiagButton, ViewButton, CommenceButton, OKButton, CancelButton, HelpButton })
        b->setAutoDefault(false);

    connect(CommenceButton, &QPushButton::clicked, this, [this] { CommenceButtonClick(); });
    connect(DiagButton, &QPushButton::clicked, this, [this] { DiagButtonClick(); });
    connect(ViewButton, &QPushButton::clicked, this, [this] { ViewButtonClick(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(5102, this); });
}

void TQELAutoVF::FormCentre()
{
    // Falls back to the primary screen if the dialog has none. The frame size is used, so title
    // bar and borders count towards the centring.
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect r = s->geometry();
        move(r.x() + (r.width() - frameGeometry().width()) / 2,
            r.y() + (r.height() - frameGeometry().height()) / 2);
    }
}

void TQELAutoVF::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    FormCentre();
}

// Refills the list with 1.0 down to 0.1 and selects 1.0. Signals are blocked because clearing and
// adding items change the current index, which would run FactorAListChange and discard the result
// of model 3.
void TQELAutoVF::FillFactorCList()
{
    const QSignalBlocker block(FactorCList);
    FactorCList->clear();
    for (int k = 10; k >= 1; --k)
        FactorCList->addItem(FormatFixedWidth(3, 1, k / 10.0));
    FactorCList->setCurrentIndex(0);
}

// Sets the controls from FitState, where -2 marks a model that cannot be estimated for these data,
// -1 one left out by its Include box and 0 one that is waiting. It expects the states to have been
// filled in beforehand.
void TQELAutoVF::ApplyAvailability()
{
    const auto& state = AutoFitStatus.FitState;
    // Models 1 and 2 are looked at only when model 3 is out. If 1 is out too, the whole flexible
    // group is switched off; if just 2 is out, its caption alone is greyed.
    if (state[3] == -2) {
        for (QWidget* w : std::initializer_list<QWidget*> { FactorALabel, FactorAList, FactorBLabel,
                 FactorBList, FactorCLabel, FactorCList, VFLabel[3] })
            w->setEnabled(false);
        if (state[1] == -2) {
            FCheckBox->setChecked(false);
            FCheckBox->setEnabled(false);
            VFLabel[1]->setEnabled(false);
            VFLabel[2]->setEnabled(false);
        } else if (state[2] == -2) {
            VFLabel[2]->setEnabled(false);
        }
    }
    // State 6 decides for the last group as well: when model 6 is out, rows 7 and 8, the exponent
    // and their Include box go with it.
    if (state[6] == -2) {
        for (QWidget* w : std::initializer_list<QWidget*> {
                 VFLabel[6], VFLabel[7], VFLabel[8], ExponentLabel, ExponentNumEdit })
            w->setEnabled(false);
        MCheckBox->setChecked(false);
        MCheckBox->setEnabled(false);
    }
    if (state[5] == -2)
        VFLabel[5]->setEnabled(false);
    if (state[3] != -2) {
        // Both lists are connected to FactorAListChange, which would clear model 3, so their
        // signals are blocked while the starting values 10 and 10 are set.
        const QSignalBlocker a(FactorAList), b(FactorBList);
        FactorAList->setCurrentText(QStringLiteral("10"));
        FactorBList->setCurrentText(QStringLiteral("10"));
        FillFactorCList();
    }
    UpdateDiag();
}

bool TQELAutoVF::AnyWaiting() const
{
    for (int n = 1; n <= 8; ++n)
        if (AutoFitStatus.FitState[n] == 0)
            return true;
    return false;
}

namespace {

// The estimation factors A, B and C x 100, put back when the run ends however it ends.
class FactorsRestore {
public:
    FactorsRestore()
        : a(EstOptions.UMaxDiv)
        , b(EstOptions.UMinMult)
        , c(EstOptions.MinVarMult)
    {
    }
    ~FactorsRestore()
    {
        EstOptions.UMaxDiv = a;
        EstOptions.UMinMult = b;
        EstOptions.MinVarMult = c;
    }
    // A copy would write the saved factors back a second time, possibly after they had been
    // changed again.
    FactorsRestore(const FactorsRestore&) = delete;
    FactorsRestore& operator=(const FactorsRestore&) = delete;

private:
    int a, b, c;
};

} // namespace

// Runs the estimation of the waiting models in a modal window. The factors chosen in the lists go
// into the global options for the length of the run, and the inner block ends with them restored,
// also when RethrowFailure throws. Afterwards the button stays enabled only if some model is still
// waiting, as after an aborted run.
void TQELAutoVF::CommenceButtonClick()
{
    qel::GuardCommand(this, QStringLiteral("Commence"), [&] {
    if (CommenceButton->isEnabledTo(this))
        CommenceButton->setFocus();
    setEnabled(false);
    AutoFitStatus.PowerK = ExponentNumEdit->Value();
    QDir::setCurrent(ProgramFolder);
    // Cleared before the run starts, so that an abort of an earlier run does not stop this one.
    AbortFlag.store(0);
    FormCentre();
    qel::FailurePoint("estimate all");
    {
        const FactorsRestore restore;
        // The dialog itself is disabled at this point, so isEnabled would be false for every
        // child. isEnabledTo(this) leaves the dialog out of account and tells whether the list was
        // switched off for lack of model 3.
        if (FactorAList->isEnabledTo(this)) {
            EstOptions.UMaxDiv = ListInteger(FactorAList, EstOptions.UMaxDiv);
            EstOptions.UMinMult = ListInteger(FactorBList, EstOptions.UMinMult);
            QString c = FactorCList->currentText().trimmed();
            c.replace(qel::DecimalSeparator(), QLatin1Char('.'));
            bool ok = false;
            const double value = c.toDouble(&ok);
            // Factor C is held as hundredths: 0.7 becomes 70. Rounding protects against a product
            // that falls just short of the whole number. Text that does not convert leaves the
            // option unchanged.
            if (ok)
                EstOptions.MinVarMult = int(std::lround(100 * value));
        }
        TQELAutoEstAbort run(this, m_grid);
        QELAutoEstAbort = &run;
        QApplication::processEvents();
        setEnabled(true);
        run.exec();
        setEnabled(false);
        repaint();
        // The window is a local of this block, so the global pointer is cleared before the block
        // can be left, whether normally or by the rethrown failure.
        QELAutoEstAbort = nullptr;
        // A run ended by a failure is reported here, once, as this command's failure.
        run.RethrowFailure();
    }
    QApplication::processEvents();
    setEnabled(true);
    CommenceButton->setEnabled(AnyWaiting());
    // Override cursors are stacked and each call takes off one, so the loop goes on until none is
    // left.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    }, [this] { CommenceButton->setEnabled(AnyWaiting()); });
}

// Moves models between waiting (0) and left out (-1) to match their group's box. Other states are
// untouched: if the last group is unticked with model 7 at 0 and model 8 at -2, model 7 becomes -1
// and model 8 stays. Commence is enabled when a ticked group has a waiting model.
void TQELAutoVF::FCheckBoxClick()
{
    if (Tag == 0)
        return;
    const struct {
        QCheckBox* box;
        int first, last;
    } groups[] = { { FCheckBox, 1, 3 }, { SCheckBox, 4, 6 }, { MCheckBox, 7, 8 } };
    bool waiting = false;
    for (const auto& g : groups) {
        for (int n = g.first; n <= g.last; ++n) {
            int& state = AutoFitStatus.FitState[n];
            if (g.box->isChecked() && state == -1)
                state = 0;
            else if (!g.box->isChecked() && state == 0)
                state = -1;
            waiting = waiting || (g.box->isChecked() && state == 0);
        }
    }
    CommenceButton->setEnabled(waiting);
}

// Serves all three factor lists. A result of model 3 holds for the factors it was run with, so a
// change discards it and makes the model available for a new run. The Include box is enabled again
// because ResultStep locks it after model 3.
void TQELAutoVF::FactorAListChange()
{
    if (Tag == 0)
        return;
    Clear4P();
    FCheckBox->setEnabled(true);
    if (FCheckBox->isChecked())
        CommenceButton->setEnabled(true);
}

void TQELAutoVF::SetPanel(int n, const QColor& Colour)
{
    QPalette p = ResPanel[std::size_t(n)]->palette();
    p.setColor(QPalette::Window, Colour);
    ResPanel[std::size_t(n)]->setPalette(p);
}

// Returns a row to its state before estimation: the button colour as neutral background and four
// empty values.
void TQELAutoVF::ClearPanel(int n)
{
    SetPanel(n, palette().color(QPalette::Button));
    for (auto* labels : { &LLabel, &ELabel, &SLabel, &RLabel })
        (*labels)[std::size_t(n)]->clear();
}

void TQELAutoVF::RemoveItems(const QString& Leading)
{
    // Goes from the end to the start, since removing an item shifts those after it and an upward
    // loop would skip one.
    for (int i = SelectComboBox->count() - 1; i >= 0; --i)
        if (SelectComboBox->itemText(i).startsWith(Leading))
            SelectComboBox->removeItem(i);
}

// Wipes everything recorded for model 3: the row, the statistics, both dialog flags and its entry
// in the selection list. DialogFlags2 has to be cleared before UpdateDiag reads it, and the item
// removed before UpdateSelect chooses among those that remain.
void TQELAutoVF::Clear4P()
{
    ClearPanel(3);
    // The model goes back to waiting if its group is included, otherwise to left out.
    AutoFitStatus.FitState[3] = FCheckBox->isChecked() ? 0 : -1;
    AutoFitStatus.FitLogLR[3] = 1e200;
    AutoFitStatus.FitDiag[3] = 0;
    AutoFitStatus.DialogFlags2[3] = false;
    UpdateDiag();
    AutoFitStatus.DialogFlags1[3] = false;
    RemoveItems(QStringLiteral("3"));
    UpdateSelect();
}

bool TQELAutoVF::KIsWhole() const
{
    return qel::IsWholeExponent(AutoFitStatus.PowerK);
}

bool TQELAutoVF::SomeMeanNegative() const
{
    return MeansReachZero && UMin < 0;
}

// Discards the results of models 7 and 8, which both depend on K, and decides anew whether model 8
// can be run. PowerK must already hold the new exponent, because KIsWhole reads it.
void TQELAutoVF::ClearMisc()
{
    qel::AutoFitStatusRecord& st = AutoFitStatus;
    ClearPanel(7);
    ClearPanel(8);
    st.DialogFlags2[7] = st.DialogFlags2[8] = false;
    st.FitDiag[7] = st.FitDiag[8] = 0;
    // Model 8 raises U itself to the power K, and a negative number has no real power for a
    // fractional K: with a mean of -0.2, K = 2 works and K = 1.5 does not. In that case the model
    // is marked unavailable and flagged for the diagnostics.
    if (SomeMeanNegative() && !KIsWhole()) {
        VFLabel[8]->setEnabled(false);
        st.FitState[8] = -2;
        st.FitDiag[8] = 200;
        st.DialogFlags2[8] = true;
    } else {
        VFLabel[8]->setEnabled(true);
        st.FitState[8] = MCheckBox->isChecked() ? 0 : -1;
        st.FitDiag[8] = 0;
        st.DialogFlags2[8] = false;
    }
    UpdateDiag();
    st.DialogFlags1[7] = st.DialogFlags1[8] = false;
    bool estimated = false;
    // View stays available as long as any other model has been estimated; the flags of 7 and 8
    // were cleared just before so that they do not count.
    for (int n = 1; n <= 8; ++n)
        estimated = estimated || st.DialogFlags1[n];
    ViewButton->setEnabled(estimated);
    st.FitState[7] = MCheckBox->isChecked() ? 0 : -1;
    st.FitLogLR[7] = st.FitLogLR[8] = 1e200;
    RemoveItems(QStringLiteral("8"));
    RemoveItems(QStringLiteral("7"));
    UpdateSelect();
    MakeAutoDiagList();
    // With the two entries gone the list may be empty, and then there is nothing to select or
    // accept.
    const bool items = SelectComboBox->count() > 0;
    SelectLabel->setEnabled(items);
    SelectComboBox->setEnabled(items);
    OKButton->setEnabled(items);
}

void TQELAutoVF::ExponentNumEditChange()
{
    if (Tag == 0)
        return;
    const double k = ExponentNumEdit->Value();
    // Compares values and not text, so typing that leaves the number the same, such as 1.0 for 1,
    // keeps the results.
    if (k == AutoFitStatus.PowerK)
        return;
    // Stored before ClearMisc, which tests the new exponent for being whole.
    AutoFitStatus.PowerK = k;
    ClearMisc();
    MCheckBox->setEnabled(true);
    if (MCheckBox->isChecked())
        CommenceButton->setEnabled(true);
}

// Runs when the box loses focus and replaces the typed text by the value AutoExponentExitValue
// makes of it. SetValue can change the text and so run ExponentNumEditChange first.
void TQELAutoVF::ExponentNumEditExit()
{
    const double k = qel::AutoExponentExitValue(ExponentNumEdit->text());
    ExponentNumEdit->SetValue(k);
    if (!SomeMeanNegative())
        return;
    if (!qel::IsWholeExponent(k)) {
        VFLabel[8]->setEnabled(false);
        AutoFitStatus.FitState[8] = -2;
    } else {
        VFLabel[8]->setEnabled(true);
        AutoFitStatus.FitState[8] = MCheckBox->isChecked() ? 0 : -1;
    }
}

// Selects the entry of the model that AutoPreselection names, found by the number its caption
// starts with. With 0, or without a matching entry, the current selection stays.
void TQELAutoVF::UpdateSelect()
{
    const int n = qel::AutoPreselection();
    if (n == 0)
        return;
    const QString lead = QString::number(n);
    for (int i = 0; i < SelectComboBox->count(); ++i)
        if (SelectComboBox->itemText(i).startsWith(lead)) {
            SelectComboBox->setCurrentIndex(i);
            return;
        }
}

// Diagnostics are offered when a model has its DialogFlags2 entry set, or when the range of the
// means alone gives reason. With UMin exactly 0, an included simple group is enough but an
// included flexible group is not; below 0 either one is.
void TQELAutoVF::UpdateDiag()
{
    bool on = false;
    for (int n = 1; n <= 8; ++n)
        on = on || AutoFitStatus.DialogFlags2[n];
    on = on || (UMin < 0 && FCheckBox->isChecked()) || (UMin <= 0 && SCheckBox->isChecked());
    DiagButton->setEnabled(on);
}

void TQELAutoVF::ShowStatistics(int Row, int Model)
{
    const qel::AutoFitStatusRecord& st = AutoFitStatus;
    LLabel[std::size_t(Row)]->setText(qel::AutoStatText(st.FitLogLR[Model]));
    ELabel[std::size_t(Row)]->setText(qel::AutoStatText(st.FitExpLogLR[Model]));
    SLabel[std::size_t(Row)]->setText(qel::AutoStatText(st.FitSDLogLR[Model]));
    RLabel[std::size_t(Row)]->setText(qel::AutoStatText(st.FitDevLogLR[Model]));
}

// Shows the outcome of model n once its estimation has ended. ApplyAutoResult classifies the
// result; the row is then coloured and filled, the selection list extended, and the switch at the
// end locks controls that no longer apply. The switch runs for failed models too, so a group is
// also locked when its last model fails.
void TQELAutoVF::ResultStep(int n)
{
    qel::GuardCommand(this, windowTitle(), [&] {
    const qel::AutoResultDisplay d = qel::ApplyAutoResult(n);
    const bool failed = d.Outcome == qel::AutoOutcome::Failed;
    if (failed) {
        SetPanel(n, RedColour());
    } else {
        const bool green = d.Outcome == qel::AutoOutcome::Selectable;
        SetPanel(n, green ? GreenColour() : AmberColour());
        // Model 3 enables OK even when it is not selectable itself. FormCloseQuery still refuses
        // to accept while nothing is selected.
        if (green || n == 3) {
            OKButton->setEnabled(true);
            if (green) {
                SelectLabel->setEnabled(true);
                SelectComboBox->setEnabled(true);
            }
        }
        ViewButton->setEnabled(true);
        ShowStatistics(n, n);
        if (d.AddItem) {
            QString caption = qel::AutoModelCaption(n);
            // The caption of model 1 depends on a fitted parameter, so it is known only now; the
            // row and the list get the same text.
            if (n == 1) {
                caption = qel::AutoRow1Caption(AutoFitResult1.VFPara[2][4]);
                VFLabel[1]->setText(caption);
            }
            SelectComboBox->addItem(caption);
            UpdateSelect();
        }
    }
    // Takes model 3, its factors and the Include box of the flexible group out of use, which is
    // needed in two of the cases below.
    const auto flexibleOff = [this] {
        for (QWidget* w : std::initializer_list<QWidget*> { FactorALabel, FactorAList, FactorBLabel,
                 FactorBList, FactorCLabel, FactorCList, VFLabel[3], FCheckBox })
            w->setEnabled(false);
    };
    switch (n) {
    case 1:
        if (d.SuppressFlexible) {
            VFLabel[2]->setEnabled(false);
            flexibleOff();
        } else if (d.StraightLine) {
            VFLabel[2]->hide();
            VFLabel[9]->show();
            SetPanel(2, GreenColour());
            ShowStatistics(2, 2);
            flexibleOff();
            if (d.AddLineItem) {
                SelectComboBox->addItem(qel::AutoModelCaption(9));
                UpdateSelect();
            }
        }
        // With a negative UMin the Include box is locked as soon as model 1 or 2 is done;
        // otherwise that happens after model 3.
        if (UMin < 0)
            FCheckBox->setEnabled(false);
        break;
    case 2:
        if (UMin < 0)
            FCheckBox->setEnabled(false);
        break;
    case 3:
        FCheckBox->setEnabled(false);
        break;
    case 5:
        // Model 5 is the last one of its group when model 6 is unavailable, so the box is locked
        // here and not in case 6.
        if (AutoFitStatus.FitState[6] == -2)
            SCheckBox->setEnabled(false);
        break;
    case 6:
        SCheckBox->setEnabled(false);
        break;
    case 8:
        // Locked until the exponent changes; ExponentNumEditChange enables it again.
        MCheckBox->setEnabled(false);
        break;
    default:
        break;
    }
    UpdateDiag();
    });
}

// Takes the captions from the labels as they stand, so a caption of row 1 that ResultStep has
// replaced also appears in the diagnostics.
void TQELAutoVF::MakeAutoDiagList()
{
    std::array<QString, 9> captions;
    for (int n = 1; n <= 8; ++n)
        captions[std::size_t(n)] = VFLabel[std::size_t(n)]->text();
    DetailLines = qel::MakeAutoDiagLines(
        captions, FactorAList->currentText(), FactorBList->currentText(), UMin, FCheckBox->isChecked());
}

void TQELAutoVF::DiagButtonClick()
{
    // The lines are built under the guard first; if that fails, no window is opened.
    if (!qel::GuardCommand(this, windowTitle(), [this] { MakeAutoDiagList(); }))
        return;
    setEnabled(false);
    FormCentre();
    {
        TQELAutoDiagnostics window(DetailLines, DiagnosticsLook, this);
        // Set while the window is open so that CheckFormSize can reach it, and cleared before the
        // local window is destroyed.
        QELAutoDiagnostics = &window;
        QApplication::processEvents();
        setEnabled(true);
        window.exec();
        QELAutoDiagnostics = nullptr;
    }
    setEnabled(true);
}

// Opens the preview for the selected model after checking that the range of the means is wide
// enough to plot. With UMax and UMinPositive both 5 the ratio is 1, and the message appears
// instead.
void TQELAutoVF::ViewButtonClick()
{
    setEnabled(false);
    FormCentre();
    const double ratio = UMax / UMinPositive;
    QApplication::processEvents();
    setEnabled(true);
    // Written as a negated test so that a ratio that is not a number is refused too; a plain "less
    // than" would let it pass.
    if (!(ratio >= 1.001) || UMax < 0.0001) {
        qel::ShowMessage(qel::MessageIcon::Information, RangeText, QMessageBox::Ok, this, BeepOnInformation);
        return;
    }
    bool ok = false;
    // The captions start with the model number, so the first character gives it. An empty list
    // gives an empty text and ok stays false.
    int n = SelectComboBox->currentText().trimmed().left(1).toInt(&ok);
    // With only results that cannot be selected the list is empty: the first of them is shown.
    for (int m = 1; !ok && m <= 8; ++m)
        if (AutoFitStatus.DialogFlags1[m]) {
            n = m;
            ok = true;
        }
    if (!ok)
        return;
    TQELAutoPreview preview(this);
    preview.DataFileName = m_grid ? m_grid->FileName : QString();
    // Copies the result colours of the rows, so the preview shows the same green, amber and red
    // beside its models.
    for (int m = 1; m <= 8; ++m)
        if (ResPanel[m]) {
            preview.Res[m]->setPalette(ResPanel[m]->palette());
            preview.Res[m]->setAutoFillBackground(ResPanel[m]->autoFillBackground());
        }
    // Set before Open, because Open already makes the first drawing with it.
    preview.PrevDataStyle = DataStyle;
    // Shown before it is set up, so that the image has its size: modal from the start.
    preview.setModal(true);
    preview.show();
    // A preview that cannot be drawn is reported and closed again.
    if (qel::GuardCommand(this, windowTitle(), [&] {
            preview.Open(
                n, m_grid ? m_grid->DataType : QString(), qel::AutoStatText(AutoFitStatus.FitLogLR[n]));
        }))
        preview.exec();
}

// Called for an accepted close. It refuses when no model is selected, and otherwise leaves the
// choice in Tag as the model number plus one: an entry starting with 4 gives 5.
bool TQELAutoVF::FormCloseQuery()
{
    const QString item = SelectComboBox->currentText();
    bool ok = false;
    const int n = item.left(1).toInt(&ok);
    if (!ok || SelectComboBox->currentIndex() < 0)
        return false;
    Tag = n + 1;
    return true;
}

// Accepting passes through the check here and the dialog stays open if it fails; any other result
// closes it unchecked.
void TQELAutoVF::done(int Result)
{
    if (Result == QDialog::Accepted && !FormCloseQuery())
        return;
    QDialog::done(Result);
}

bool TQELAutoVF::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == ExponentNumEdit) {
        if (Event->type() == QEvent::KeyPress) {
            if (qel::EditClosingKey(Event, CancelButton))
                return true;
        } else if (Event->type() == QEvent::FocusOut) {
            // The event is not consumed, so the box still handles its own loss of focus after the
            // value has been tidied.
            ExponentNumEditExit();
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

// Exchanges the separator in the texts already shown, without formatting the numbers again. In
// each text the first occurrence is replaced, and texts without the old separator come back
// unchanged.
void TQELAutoVF::UpdateAutoDecimal(QChar Previous)
{
    const QChar now = qel::DecimalSeparator();
    const auto swap = [&](QString t) {
        const int at = t.indexOf(Previous);
        if (at >= 0)
            t[at] = now;
        return t;
    };
    for (auto* labels : { &LLabel, &ELabel, &SLabel, &RLabel })
        for (int n = 1; n <= 8; ++n) {
            QLabel* l = (*labels)[std::size_t(n)];
            if (!l->text().isEmpty())
                l->setText(swap(l->text()));
        }
    {
        // The number stays the same, but the new text would otherwise run ExponentNumEditChange in
        // the middle of the exchange and could clear models 7 and 8.
        const QSignalBlocker block(ExponentNumEdit);
        ExponentNumEdit->setText(swap(ExponentNumEdit->text()));
    }
    // One look at the first entry is enough, as the entries share one format; a list that already
    // shows the new separator is left alone.
    if (FactorCList->count() > 0 && !FactorCList->itemText(0).contains(now)) {
        const QSignalBlocker block(FactorCList);
        const int selected = FactorCList->currentIndex();
        for (int i = 0; i < FactorCList->count(); ++i)
            FactorCList->setItemText(i, swap(FactorCList->itemText(i)));
        FactorCList->setCurrentIndex(selected);
    }
}

// Reacts to a changed screen or decimal separator and passes the news on to the windows that are
// open. The preview is told of either change, the diagnostics window of a changed screen alone.
void TQELAutoVF::CheckFormSize()
{
    const bool screenChanged = qel::PrimaryScreenChanged(m_screen);
    if (screenChanged)
        FormCentre();
    const QChar decimal = qel::DecimalSeparator();
    // Kept apart because m_decimal is overwritten below, while the test for the preview still
    // needs the old value.
    const QChar previousDecimal = m_decimal;
    if (decimal != m_decimal) {
        const QChar previous = m_decimal;
        m_decimal = decimal;
        // Painting is held back so that the many labels appear changed together.
        setUpdatesEnabled(false);
        UpdateAutoDecimal(previous);
        setUpdatesEnabled(true);
    }
    if ((screenChanged || decimal != previousDecimal) && QELAutoPreview)
        QELAutoPreview->CheckFormSize();
    if (screenChanged && QELAutoDiagnostics)
        QELAutoDiagnostics->CheckFormSize();
}
