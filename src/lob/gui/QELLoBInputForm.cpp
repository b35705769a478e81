/*
 * Collects the blank specimen details for a Limit of Blank estimate, runs the chosen one of four
 * methods and hands the results to the plot callback. An import passes from the import dialog
 * through a work record, where it is checked and turned into a display grid, into BlankSpecimens;
 * the window then widens to show the grid until the data is accepted or cleared. The caption of
 * each import button doubles as state, telling whether that side holds accepted data. Grids belong
 * to the dialog and the view only points at one, so the view must go before its grid.
 */
#include "lob/gui/QELLoBInputForm.h"

#include "analysis/QELExtraction.h"
#include "datafiles/FileState.h"
#include "datafiles/ImportMessages.h"
#include "estimation/EstimationData.h"
#include "grid/QELDataGrids.h"
#include "grid/SetSummaries.h"
#include "grid/gui/QELDataGridView.h"
#include "grid/gui/QELNumEdit.h"
#include "lob/BlankListing.h"
#include "lob/LoBChecks.h"
#include "lob/gui/QELBlankDialogs.h"
#include "lob/gui/QELBlankHistPlotForm.h"
#include "lob/gui/QELViewBlanksDataForm.h"
#include "numeric/CheckedMath.h"
#include "numeric/MessagesAndDates.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/QELListBox.h"
#include "platform/gui/SpeedButtonGlyphs.h"
#include "settings/ProcGlobals.h"
#include "settings/SettingsFiles.h"

#include "editing/Transposition.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <new>
#include <QPointer>

#include <cmath>
#include <utility>

// The constructor sets this to the dialog just made, and the destructor clears it if it still
// names that dialog. Being a QPointer, it also turns null by itself when the dialog is deleted.
QPointer<TQELLoBInput> QELLoBInput;

using namespace qel::lob;

namespace {

// Gives 0 when the widget has no screen, so two calls without a screen compare equal and FormPaint
// sees no change.
int ScreenWidth(const QWidget* w)
{
    const QScreen* screen = w->screen();
    return screen ? screen->geometry().width() : 0;
}

// The width of the blank data view where the screen has room for it.
const int LoBInputWideWidth = 1104;
// A floor for the height in CheckFormSize; controls that need more room make the window higher
// than this.
const int MinimumHeight = 640;

// These two captions carry state as well as text. PredRadioButtonClick, ChangeSize,
// ExitButtonClick and FormCloseQuery compare a button's text with them to tell fresh or typed
// input from accepted data, so a caption may change only through these constants.
const QString ImportText = QStringLiteral("&Import Data");
const QString ViewText = QStringLiteral("&View Data");
const QString BaseCaption = QStringLiteral("Specify Limit of Blank (LoB) details");

QColor DisabledTextColour()
{
    return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}

// Writes up to ten significant digits. The format pads to ten characters, hence the trim, and the
// point is then swapped for the user's separator: 0.25 becomes "0.25" padded, then trimmed, then
// "0,25" where the separator is a comma.
QString G10(double x)
{
    return QString::asprintf("%10.10g", x).trimmed().replace(QLatin1Char('.'), qel::DecimalSeparator());
}

// Empty or unreadable text counts as 0, so callers can't tell it from a typed zero.
double EditValue(const QLineEdit* e)
{
    double v = 0;
    if (!qel::TryStrToFloat(LocalizeDecimalSeparator(e->text().trimmed()), v))
        return 0;
    return v;
}

// Wide enough for maxLength digits, so that a long number shows whole.
void FitToLength(QLineEdit* e, int maxLength)
{
    // The minimum width is that of maxLength zeros in the edit's own font, plus the text margins,
    // the style's frame on both sides and 8 spare pixels.
    const int text = e->fontMetrics().horizontalAdvance(QString(maxLength, QLatin1Char('0')));
    const QMargins m = e->textMargins();
    e->setMinimumWidth(
        text + m.left() + m.right() + 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8);
}

// A number written into an edit shows from its first character.
void ShowText(QLineEdit* e, const QString& text)
{
    e->setText(text);
    // setText leaves the cursor at the end, which would scroll a long number so that its first
    // digits are hidden.
    e->setCursorPosition(0);
}

// Whole numbers from 0 to a top. The toolkit takes a number past the top with no more digits than
// the top as still being typed; leaving the edit brings it back to the top with the error beep, as
// the real-number edits keep their limits, and an empty edit reads 0.
class CountValidator : public QIntValidator {
public:
    // The beep choice comes as a function, not a value, so that it is asked for at the moment of
    // the error rather than when the edit is made.
    CountValidator(int top, std::function<bool()> beepOnError, QObject* parent)
        : QIntValidator(0, top, parent)
        , FBeepOnError(std::move(beepOnError))
    {
    }
    void fixup(QString& input) const override
    {
        // With a top of 5000, "7000" has four digits and can be typed; here it becomes "5000" with
        // a beep. Empty text becomes "0" without one. Text that is no whole number is left as it
        // stands.
        bool ok = false;
        const int value = input.trimmed().toInt(&ok);
        if (input.trimmed().isEmpty()) {
            input = QStringLiteral("0");
        } else if (ok && value > top()) {
            input = QString::number(top());
            if (FBeepOnError && FBeepOnError())
                qel::Beep();
        }
    }

private:
    std::function<bool()> FBeepOnError;
};

QLineEdit* NumberEdit(int maxLength, bool digits, QWidget* parent, std::function<bool()> beepOnError = {})
{
    auto* e = new QLineEdit(QStringLiteral("0"), parent);
    e->setMaxLength(maxLength);
    // The length picks the range: edits of up to two digits count to 10, longer ones to 5000. An
    // edit made with digits false gets no validator, and CommitCountEdit then leaves it alone.
    if (digits)
        e->setValidator(new CountValidator(maxLength <= 2 ? 10 : 5000, std::move(beepOnError), e));
    e->setMaximumWidth(140);
    return e;
}

// What leaving a count edit does, for an edit whose text is still being typed.
void CommitCountEdit(QLineEdit* e)
{
    // Nothing is done for a disabled edit, for text the validator already accepts, or without a
    // validator. The fixup works on a copy because it rewrites its argument, and ShowText then
    // puts the result back.
    if (!e->isEnabled() || e->hasAcceptableInput() || !e->validator())
        return;
    QString text = e->text();
    e->validator()->fixup(text);
    ShowText(e, text);
}

// A typed real number of at most 15 characters within Min .. 1000.
TQELNumEdit* RealEdit(double Min, QWidget* parent)
{
    // The limits go in before the starting "0", which lies inside them for the two minimums used
    // here, 0 and -1000.
    auto* e = new TQELNumEdit(parent);
    e->SetMinValue(Min);
    e->SetMaxValue(1000);
    e->SetMaxLength(15);
    e->setText(QStringLiteral("0"));
    FitToLength(e, 15);
    return e;
}

// A group box caption in a colour of its own, greyed while the box is disabled.
void SetCaptionColour(QGroupBox* box, const QColor& colour)
{
    // The active and inactive groups are set alike, so the caption keeps its colour when the
    // window loses the focus.
    QPalette p = box->palette();
    for (QPalette::ColorGroup g : { QPalette::Active, QPalette::Inactive })
        p.setColor(g, QPalette::WindowText, colour);
    p.setColor(QPalette::Disabled, QPalette::WindowText, DisabledTextColour());
    box->setPalette(p);
}

// The controls of a box keep the window's own colours whatever colour its captions take.
void KeepControlColours(QGroupBox* box)
{
    // Child widgets inherit palette roles from their parent unless they have set them. Fixing the
    // three text roles on each control stops a later caption colour of the box from spreading into
    // it.
    const QPalette system = QApplication::palette();
    for (QWidget* w : box->findChildren<QWidget*>()) {
        // Nested group boxes are passed over because their captions take a colour of their own
        // through SetCaptionColour.
        if (qobject_cast<QGroupBox*>(w))
            continue;
        QPalette p = w->palette();
        for (QPalette::ColorGroup g : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
            for (QPalette::ColorRole r : { QPalette::WindowText, QPalette::ButtonText, QPalette::Text })
                p.setColor(g, r, system.color(g, r));
        w->setPalette(p);
    }
}

} // namespace

// Shows a message over this dialog and returns the button pressed. Icon 3 is an error, 2 a warning
// and anything else information. A question changes the picture and offers Yes and No, but its
// beep still follows the icon number: Message(1, text, true) asks with the information beep
// setting.
int TQELLoBInput::Message(int icon, const QString& text, bool question)
{
    const bool beep = icon == 3 ? S.BeepOnError : icon == 2 ? S.BeepOnWarning : S.BeepOnInformation;
    const qel::MessageIcon kind = question ? qel::MessageIcon::Confirmation
        : icon == 3                        ? qel::MessageIcon::Error
        : icon == 2                        ? qel::MessageIcon::Warning
                                           : qel::MessageIcon::Information;
    return qel::ShowMessage(
        kind, text, question ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, this, beep);
}

// The order of the calls matters: BuildControls makes RightPanel, which BuildPanel fills;
// FillFromRecord writes into the controls of both steps before it; and ChangeSize(0) comes after
// them because it reads the chosen method and measures the finished layout.
TQELLoBInput::TQELLoBInput(QWidget* owner, Services services)
    : QDialog(owner)
    , S(std::move(services))
{
    QELLoBInput = this;
    setObjectName(QStringLiteral("QELLoBInput"));
    setWindowTitle(BaseCaption);
    // An SD file holds no replicates (MaxObs stays unset): its largest mean stands in.
    Limits.ValueFloor = -0.025 * std::max(MaxObs, EstimationSets.UMax);
    // The floors let blanks lie slightly below zero, by 2.5 percent of the largest value: with a
    // largest mean of 200 the mean floor is -5. ValueFloor uses the larger of MaxObs and UMax, so
    // it is at or below MeanFloor.
    Limits.MeanFloor = -0.025 * EstimationSets.UMax;
    Limits.UMin = EstimationSets.UMin;
    // The variance function works with its default model for as long as this dialog lives. The
    // destructor puts the saved selection back, so the two assignments must stay paired.
    FSavedSelModel = CurrentVF.SelModel;
    CurrentVF.SelModel = CurrentVF.DefModel;
    BuildControls();
    BuildPanel();
    FillFromRecord();
    SetHelpContexts();
    // The starting scale and 96 dots per inch are placeholders until the glyphs are stored.
    // CheckGlyphs later compares the real resolution with LoBInputPPI and redraws when they
    // differ.
    LoBInputGlyphScale = 0;
    LoBInputPPI = 96;
    LoBInputGlyphsStored = StoreDisplayGlyphs();
    if (LoBInputGlyphsStored)
        UpdateDisplayGlyphs();
    ChangeSize(0);
    // ChangeSize(0) may have put the focus on an import button; this moves it to the method in
    // force. With metric 1 the method is fixed, and the focus stays where it is.
    if (BlankSpecimens.LoBMetric != 1)
        (MeansReachZero ? ExtrapRadioButton : SampleRadioButton)->setFocus();
    LoBInputScreenWidth = ScreenWidth(this);
}

TQELLoBInput::~TQELLoBInput()
{
    // The view goes before the blank grids it shows.
    delete GridView;
    GridView = nullptr;
    CurrentVF.SelModel = FSavedSelModel;
    // The test keeps a dialog opened later, which has taken over the pointer, from being cut off
    // when this one goes.
    if (QELLoBInput == this)
        QELLoBInput = nullptr;
}

// Lays out the left side as one grid of rows 0 to 13: each method has its radio button and text on
// one row and its edits on the rows below. The lambdas place a method, a captioned edit and an
// import box. It also makes the separator and the empty RightPanel that BuildPanel fills.
void TQELLoBInput::BuildControls()
{
    auto* outer = new QHBoxLayout(this);
    auto* left = new QWidget(this);
    left->setObjectName(QStringLiteral("LeftPanel"));
    auto* lv = new QVBoxLayout(left);
    LoBGroupBox = new QGroupBox(QStringLiteral(" LoB Estimation Method "), left);
    auto* g = new QGridLayout(LoBGroupBox);
    const auto radio
        = [&](const QString& caption, const QString& text, int row, QRadioButton*& r, QLabel*& l) {
              r = new QRadioButton(caption, LoBGroupBox);
              l = new QLabel(text, LoBGroupBox);
              l->setWordWrap(true);
              g->addWidget(r, row, 0, Qt::AlignTop);
              g->addWidget(l, row, 1, 1, 3);
              connect(r, &QRadioButton::clicked, this, &TQELLoBInput::PredRadioButtonClick);
          };
    // The buddy link makes the letter marked with an ampersand in the label move the focus to its
    // edit; the label itself can't take the focus.
    const auto edit = [&](const QString& caption, QLineEdit* e, int row, int col, QLabel*& l) {
        l = new QLabel(caption, LoBGroupBox);
        l->setBuddy(e);
        g->addWidget(l, row, col, Qt::AlignRight);
        g->addWidget(e, row, col + 1);
    };
    radio(QStringLiteral("&Predicted"),
        QStringLiteral(
            "Blank specimen(s) incorporated into variance function estimation.  LoB estimated from "
            "predicted SD at blank specimen mean value. "),
        0, PredRadioButton, PredLabel);
    NBlankEdit = NumberEdit(2, true, LoBGroupBox);
    // These two edits show figures of the imported file. Calculate reads them back, so they are
    // kept read-only and out of the tab order.
    NBlankEdit->setReadOnly(true);
    NBlankEdit->setFocusPolicy(Qt::NoFocus);
    ShiftEdit = NumberEdit(16, false, LoBGroupBox);
    ShiftEdit->setReadOnly(true);
    ShiftEdit->setFocusPolicy(Qt::NoFocus);
    edit(QStringLiteral("Blank specimens:"), NBlankEdit, 1, 1, NBlankLabel);
    edit(QStringLiteral("Data Shift Factor:"), ShiftEdit, 2, 1, ShiftLabel);
    radio(QStringLiteral("Pa&rametric"),
        QStringLiteral(
            "LoB estimated from pooled mean and SD of one or more blank specimens.  The estimate assumes "
            "Gaussian distributions."),
        3, SampleRadioButton, SampleLabel);
    // The lambda reads the setting through this at each call, so the edits follow the dialog's own
    // copy of the services.
    const auto beepOnError = [this] { return S.BeepOnError; };
    SpecimensEdit = NumberEdit(2, true, LoBGroupBox, beepOnError);
    NEdit = NumberEdit(4, true, LoBGroupBox, beepOnError);
    MeanEdit = RealEdit(-1000, LoBGroupBox);
    SDEdit = RealEdit(0, LoBGroupBox);
    edit(QStringLiteral("Blan&k specimens:"), SpecimensEdit, 4, 1, SpecimensLabel);
    edit(QStringLiteral("&N:"), NEdit, 5, 1, NLabel);
    edit(QStringLiteral("&Mean:"), MeanEdit, 6, 1, MeanLabel);
    edit(QStringLiteral("S&D:"), SDEdit, 7, 1, SDLabel);
    connect(SpecimensEdit, &QLineEdit::textChanged, this, &TQELLoBInput::SpecimensEditChange);
    const auto sourceBox = [&](QGroupBox*& box, QRadioButton*& paste, QRadioButton*& text, QRadioButton*& db,
                               QPushButton*& button, int row) {
        // The box stands in column 3 and spans four rows. Started at row 4 it covers the
        // parametric edits in rows 4 to 7; started at row 9 it covers rows 9 to 12 and ends just
        // above the extrapolation method in row 13.
        box = new QGroupBox(QStringLiteral(" Import Blank Specimen Data "), LoBGroupBox);
        auto* v = new QVBoxLayout(box);
        paste = new QRadioButton(QStringLiteral("P&aste"), box);
        text = new QRadioButton(QStringLiteral("&Text file"), box);
        db = new QRadioButton(QStringLiteral("Data&base"), box);
        paste->setChecked(true);
        // Radio buttons are exclusive only within a group: the method radios share this parent too.
        auto* sources = new QButtonGroup(box);
        for (QRadioButton* r : { paste, text, db })
            sources->addButton(r);
        button = new QPushButton(ImportText, box);
        v->addWidget(paste);
        v->addWidget(text);
        v->addWidget(db);
        v->addWidget(button);
        g->addWidget(box, row, 3, 4, 1);
    };
    sourceBox(
        ParaBlankGroupBox, ParaPasteRadioButton, ParaTextRadioButton, ParaDBRadioButton, ParaImportButton, 4);
    radio(QStringLiteral("N&onparametric"),
        QStringLiteral(
            "LoB estimated directly as the upper 95th percentile of ranked blank specimen replicates."),
        8, NonparaRadioButton, NonparaLabel);
    LoBEdit = RealEdit(0, LoBGroupBox);
    CILowerEdit = RealEdit(-1000, LoBGroupBox);
    CIUpperEdit = RealEdit(0, LoBGroupBox);
    edit(QStringLiteral("&LoB:"), LoBEdit, 9, 1, LoBLabel);
    edit(QStringLiteral("CI Lo&wer:"), CILowerEdit, 10, 1, CILowerLabel);
    edit(QStringLiteral("CI &Upper:"), CIUpperEdit, 11, 1, CIUpperLabel);
    sourceBox(NonparaBlankGroupBox, NonparaPasteRadioButton, NonparaTextRadioButton, NonparaDBRadioButton,
        NonparaImportButton, 9);
    radio(QStringLiteral("E&xtrapolation"),
        QStringLiteral(
            "Blank specimen data unavailable or disregarded.  LoB estimated from predicted SD at zero "
            "after extrapolating the variance function to zero."),
        13, ExtrapRadioButton, ExtrapLabel);
    // The four method buttons get a group of their own, so that choosing a method does not disturb
    // the choice of source in the import boxes.
    auto* methods = new QButtonGroup(LoBGroupBox);
    for (QRadioButton* r : { PredRadioButton, SampleRadioButton, NonparaRadioButton, ExtrapRadioButton })
        methods->addButton(r);
    PredRadioButton->setChecked(true);
    // The control colours are fixed before the captions turn blue; otherwise the blue set on a box
    // would reach the labels and buttons inside it.
    KeepControlColours(LoBGroupBox);
    for (QGroupBox* box : { LoBGroupBox, ParaBlankGroupBox, NonparaBlankGroupBox })
        SetCaptionColour(box, Qt::blue);
    lv->addWidget(LoBGroupBox);
    auto* buttons = new QHBoxLayout;
    CalcButton = new QPushButton(QStringLiteral("&Calculate"), left);
    CloseButton = new QPushButton(QStringLiteral("Close"), left);
    HelpButton = new QPushButton(QStringLiteral("&Help"), left);
    buttons->addStretch();
    buttons->addWidget(CalcButton);
    buttons->addWidget(CloseButton);
    buttons->addWidget(HelpButton);
    lv->addLayout(buttons);
    outer->addWidget(left);
    // The design width, unless the controls need more with the fonts in use (the group captions
    // are measured by their boxes).
    left->setFixedWidth(std::max(540, left->minimumSizeHint().width()));
    const QMargins m = outer->contentsMargins();
    FNarrowWidth = std::max(552, left->width() + m.left() + m.right());
    connect(CalcButton, &QPushButton::clicked, this, &TQELLoBInput::CalcButtonClick);
    // reject ends in the overridden done, so the Close button goes through the same FormCloseQuery
    // as the window's own close button.
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ParaImportButton, &QPushButton::clicked, this, &TQELLoBInput::ParaImportButtonClick);
    connect(NonparaImportButton, &QPushButton::clicked, this, &TQELLoBInput::NonparaImportButtonClick);
    SeparatorPanel = new QWidget(this);
    SeparatorPanel->setObjectName(QStringLiteral("SeparatorPanel"));
    SeparatorPanel->setFixedWidth(4);
    outer->addWidget(SeparatorPanel);
    RightPanel = new QWidget(this);
    RightPanel->setObjectName(QStringLiteral("RightPanel"));
    outer->addWidget(RightPanel, 1);
}

// Builds the data panel: a row of tool buttons, the holder for the grid view, and the Accept,
// Clear and Export controls. The panel starts without a grid; ShowGrid replaces the view inside
// GridHolder whenever another grid is to be seen.
void TQELLoBInput::BuildPanel()
{
    auto* v = new QVBoxLayout(RightPanel);
    auto* bar = new QHBoxLayout;
    // Each tool button is stored in its member, given a text and a hint, and tied to its action in
    // one call. The slot is a generic parameter because each lambda has a type of its own.
    const auto tool = [&](QToolButton*& b, const QString& text, const QString& hint, auto slot) {
        b = new QToolButton(RightPanel);
        b->setText(text);
        b->setToolTip(hint);
        b->setFixedSize(30, 30);
        bar->addWidget(b);
        connect(b, &QToolButton::clicked, this, slot);
    };
    tool(SSImportIncWid, QStringLiteral("W+"),
        QStringLiteral("Increase column width by one character (max: 24 characters)"),
        [this] { SetWidth(1); });
    tool(SSImportDecWid, QStringLiteral("W-"),
        QStringLiteral("Decrease column width by one character (min: 1 character)"),
        [this] { SetWidth(-1); });
    tool(SSImportIncDec, QStringLiteral(".0+"),
        QStringLiteral("Increase decimal places displayed by one (max: 14)"), [this] { SetDecimals(1); });
    tool(SSImportDecDec, QStringLiteral(".0-"),
        QStringLiteral("Decrease decimal places displayed by one (min: 0)"), [this] { SetDecimals(-1); });
    tool(SSImportIncSize, QStringLiteral("A+"),
        QStringLiteral("Zoom in - increase character size by 2 points (max: 48)"),
        [this] { SetFontSize(2); });
    tool(SSImportDecSize, QStringLiteral("A-"),
        QStringLiteral("Zoom out - decrease character size by 2 points (min: 8)"),
        [this] { SetFontSize(-2); });
    tool(SSImportTrans, QStringLiteral("T"), QStringLiteral("Transpose Rows and Columns"),
        [this] { BlankTranspose(); });
    tool(SSImportMin, QStringLiteral("Min"), QString(), [this] { GetMinMax(1); });
    tool(SSImportMax, QStringLiteral("Max"), QString(), [this] { GetMinMax(2); });
    tool(SSImportList, QStringLiteral("L"), QString(), [this] { SSImportListClick(); });
    tool(SSImportHist, QStringLiteral("H"), QString(), [this] { SSImportHistClick(); });
    // The names must stand in the same order as the list from PanelToolButtons, since the loop
    // below pairs them by index. The object name then selects the picture, both here and in
    // UpdateDisplayGlyphs, so a swapped pair would show the wrong glyph.
    const char* names[] = { "SSImportIncWid", "SSImportDecWid", "SSImportIncDec", "SSImportDecDec",
        "SSImportIncSize", "SSImportDecSize", "SSImportTrans", "SSImportMin", "SSImportMax", "SSImportList",
        "SSImportHist" };
    const QList<QToolButton*> tools = PanelToolButtons();
    for (qsizetype i = 0; i < tools.size(); ++i) {
        tools[i]->setObjectName(QString::fromLatin1(names[i]));
        tools[i]->setProperty("qelGlyph", MakeDesignGlyph(tools[i]->objectName()));
    }
    bar->addStretch();
    v->addLayout(bar);
    GridHolder = new QWidget(RightPanel);
    auto* holder = new QVBoxLayout(GridHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    GridView = new TQELDataGridView(nullptr, GridHolder);
    GridView->setObjectName(QStringLiteral("BlankGridView"));
    holder->addWidget(GridView);
    v->addWidget(GridHolder, 1);
    FPanelBottom = new QGridLayout;
    ExitButton = new QPushButton(QStringLiteral("&Accept Data"), RightPanel);
    ClearButton = new QPushButton(QStringLiteral("&Clear Data"), RightPanel);
    FExportBox = new QGroupBox(RightPanel);
    auto* eh = new QHBoxLayout(FExportBox);
    CBRadioButton = new QRadioButton(QStringLiteral("Clip&board"), FExportBox);
    TextRadioButton = new QRadioButton(QStringLiteral("&Text file"), FExportBox);
    CBRadioButton->setChecked(true);
    ExportButton = new QPushButton(QStringLiteral("E&xp&ort"), FExportBox);
    eh->addWidget(CBRadioButton);
    eh->addWidget(TextRadioButton);
    eh->addWidget(ExportButton);
    FPanelBottom->addWidget(ExitButton, 0, 0);
    FPanelBottom->addWidget(ClearButton, 0, 1);
    FPanelBottom->setColumnStretch(2, 1);
    ArrangePanelBottom(true);
    v->addLayout(FPanelBottom);
    connect(ExitButton, &QPushButton::clicked, this, &TQELLoBInput::ExitButtonClick);
    connect(ClearButton, &QPushButton::clicked, this, &TQELLoBInput::ClearButtonClick);
    connect(ExportButton, &QPushButton::clicked, this, &TQELLoBInput::ExportButtonClick);
}

// Puts the export box beside the other buttons, or on a second row when the window is too narrow.
// CheckFormSize tries one row first and measures again.
void TQELLoBInput::ArrangePanelBottom(bool oneRow)
{
    // The box is taken out of the grid first, so that it never occupies both places. On the first
    // call it isn't there yet, and the removal does nothing.
    FPanelBottom->removeWidget(FExportBox);
    if (oneRow)
        FPanelBottom->addWidget(FExportBox, 0, 3);
    else
        FPanelBottom->addWidget(FExportBox, 1, 0, 1, 4, Qt::AlignRight);
    // The panel's new minimum at once, not at its next layout request.
    RightPanel->layout()->activate();
    // The inner layout is refreshed before the outer one, because the outer minimum is computed
    // from the panel's. CheckFormSize reads that minimum straight after this call.
    layout()->activate();
}

void TQELLoBInput::FillFromRecord()
{
    // LoBMetric tells what the record holds: 0 no blank data, 1 blanks that are part of the
    // estimation data, 2 parametric blanks, 3 nonparametric blanks and 4 both kinds.
    // ImportButtonClick, MakeLoBManual and Calculate rely on the same codes.
    const TLoBLoD& B = BlankSpecimens;
    if (B.LoBMetric == 1) {
        NBlankEdit->setText(QString::number(B.NumBlanks));
        ShiftEdit->setText(G10(B.BlankAdjustment));
        // With blanks inside the estimation data the predicted method is the sole choice.
        // ChangeSize does not enable the other buttons again in this case, so they stay grey for
        // the dialog's life.
        for (QWidget* w :
            { static_cast<QWidget*>(SampleRadioButton), static_cast<QWidget*>(NonparaRadioButton),
                static_cast<QWidget*>(ExtrapRadioButton), static_cast<QWidget*>(SampleLabel),
                static_cast<QWidget*>(NonparaLabel), static_cast<QWidget*>(ExtrapLabel) })
            w->setEnabled(false);
        PredRadioButton->setChecked(true);
        PredRadioButtonClick();
        return;
    }
    if (MeansReachZero) {
        // Means that already reach zero need no extrapolation, so the fourth method is offered
        // under the caption "Predicted" and the rest are locked. It is still ExtrapRadioButton
        // that is checked, and Calculate therefore runs method 4.
        ExtrapRadioButton->setChecked(true);
        ExtrapRadioButton->setText(QStringLiteral("&Predicted"));
        ExtrapLabel->setText(
            QStringLiteral("Unknown blank specimen status but variance function mean values extend "
                           "down to zero.  LoB estimated from predicted SD at zero."));
        for (QWidget* w : { static_cast<QWidget*>(PredRadioButton), static_cast<QWidget*>(SampleRadioButton),
                 static_cast<QWidget*>(NonparaRadioButton), static_cast<QWidget*>(SampleLabel),
                 static_cast<QWidget*>(NonparaLabel) })
            w->setEnabled(false);
        PredRadioButtonClick();
        return;
    }
    SampleRadioButton->setChecked(true);
    PredRadioButton->setEnabled(false);
    // Accepted parametric blanks fill the edits from summary slots 1 to 3, which hold N, mean and
    // SD. The View caption must be in place before PredRadioButtonClick runs at the end, since it
    // is what locks these edits.
    if (B.LoBMetric == 2 || B.LoBMetric == 4) {
        ParaImportButton->setText(ViewText);
        SpecimensEdit->setText(QString::number(B.NumPSets));
        NEdit->setText(QString::number(Round(B.BlankSummary[1])));
        ShowText(MeanEdit, G10(B.BlankSummary[2]));
        ShowText(SDEdit, G10(B.BlankSummary[3]));
    }
    // Slots 4 to 6 hold the LoB and the lower and upper ends of its confidence interval. Metric 4
    // passes through this block and the one before it.
    if (B.LoBMetric == 3 || B.LoBMetric == 4) {
        NonparaImportButton->setText(ViewText);
        ShowText(LoBEdit, G10(B.BlankSummary[4]));
        ShowText(CILowerEdit, G10(B.BlankSummary[5]));
        ShowText(CIUpperEdit, G10(B.BlankSummary[6]));
    }
    // The typed figures of an earlier visit come back here in the order MakeLoBManual wrote them:
    // specimens, N, mean, SD, LoB, lower, upper. They are applied to a side only where the record
    // holds no data for it, so they can't overwrite figures taken from real blanks.
    if (!LoBManualText.isEmpty()) {
        QString rest = LoBManualText;
        QStringList f;
        for (int i = 0; i < 7; ++i)
            f << NextField(rest, QString(QChar(127)));
        // The stored text may carry a different decimal separator from the one now in force. Each
        // real number is read again and rewritten by G10; one that can't be read shows as 0 unless
        // the parser left a value behind.
        const auto number = [](const QString& t) {
            double v = 0;
            qel::TryStrToFloat(LocalizeDecimalSeparator(t), v);
            return G10(v);
        };
        if (B.LoBMetric == 0 || B.LoBMetric == 2) {
            ShowText(LoBEdit, number(f[4]));
            ShowText(CILowerEdit, number(f[5]));
            ShowText(CIUpperEdit, number(f[6]));
        }
        if (B.LoBMetric == 0 || B.LoBMetric == 3) {
            SpecimensEdit->setText(f[0]);
            NEdit->setText(f[1]);
            ShowText(MeanEdit, number(f[2]));
            ShowText(SDEdit, number(f[3]));
        }
    }
    PredRadioButtonClick();
}

bool TQELLoBInput::Parametric() const
{
    return SampleRadioButton->isChecked();
}

// Null with the predicted or extrapolation method chosen, and also before the chosen side's grid
// has been built, so callers test the result. Two sides can hold grids at once; the method button
// decides which one is meant.
TQELDataGrid* TQELLoBInput::ViewedGrid() const
{
    return Parametric() ? PBlankGrid.get() : NonparaRadioButton->isChecked() ? NPBlankGrid.get() : nullptr;
}

// Sets the enabled state of the whole left side afresh from the chosen method. It serves as the
// click handler of the method buttons and is also called after the record is loaded and whenever
// the window goes back to its narrow form.
void TQELLoBInput::PredRadioButtonClick()
{
    const bool pred = PredRadioButton->isChecked(), para = SampleRadioButton->isChecked(),
               np = NonparaRadioButton->isChecked(), ex = ExtrapRadioButton->isChecked();
    // Data reaching zero leave the predicted labels as designed: only extrapolation is offered.
    const bool predLabels = (pred && BlankSpecimens.LoBMetric == 1) || MeansReachZero;
    PredLabel->setEnabled(pred || MeansReachZero);
    NBlankLabel->setEnabled(predLabels);
    ShiftLabel->setEnabled(predLabels);
    NBlankEdit->setEnabled(false);
    ShiftEdit->setEnabled(false);
    // Typed figures and the source choice are open only while the button still offers an import.
    // Once data is accepted the edits show its summary, and clearing the data is the way to make
    // them editable again. The nonparametric side below follows the same rule.
    const bool pEdits = para && ParaImportButton->text() == ImportText;
    for (QWidget* w : { static_cast<QWidget*>(SampleLabel), static_cast<QWidget*>(SpecimensLabel),
             static_cast<QWidget*>(NLabel), static_cast<QWidget*>(MeanLabel), static_cast<QWidget*>(SDLabel),
             static_cast<QWidget*>(ParaBlankGroupBox), static_cast<QWidget*>(ParaImportButton) })
        w->setEnabled(para);
    for (QWidget* w :
        { static_cast<QWidget*>(SpecimensEdit), static_cast<QWidget*>(NEdit), static_cast<QWidget*>(MeanEdit),
            static_cast<QWidget*>(SDEdit), static_cast<QWidget*>(ParaPasteRadioButton),
            static_cast<QWidget*>(ParaTextRadioButton), static_cast<QWidget*>(ParaDBRadioButton) })
        w->setEnabled(pEdits);
    const bool npEdits = np && NonparaImportButton->text() == ImportText;
    for (QWidget* w : { static_cast<QWidget*>(NonparaLabel), static_cast<QWidget*>(LoBLabel),
             static_cast<QWidget*>(CILowerLabel), static_cast<QWidget*>(CIUpperLabel),
             static_cast<QWidget*>(NonparaBlankGroupBox), static_cast<QWidget*>(NonparaImportButton) })
        w->setEnabled(np);
    for (QWidget* w : { static_cast<QWidget*>(LoBEdit), static_cast<QWidget*>(CILowerEdit),
             static_cast<QWidget*>(CIUpperEdit), static_cast<QWidget*>(NonparaPasteRadioButton),
             static_cast<QWidget*>(NonparaTextRadioButton), static_cast<QWidget*>(NonparaDBRadioButton) })
        w->setEnabled(npEdits);
    ExtrapLabel->setEnabled(ex);
    if (MeansReachZero || BlankSpecimens.LoBMetric == 1) {
        SampleLabel->setEnabled(false);
        NonparaLabel->setEnabled(false);
    }
}

// Index 1 opens the data panel and any other value closes it. The narrow branch returns early
// after restoring the left side; the rest prepares captions, hints and buttons for the grid of the
// chosen method.
void TQELLoBInput::ChangeSize(int Index)
{
    FWide = Index == 1;
    RightPanel->setVisible(FWide);
    SeparatorPanel->setVisible(FWide);
    const bool narrow = !FWide;
    // Calculate and Close are off while data is on view, so the user first accepts, clears or
    // leaves it. Closing the window by its frame is still possible and is dealt with by
    // FormCloseQuery.
    for (QWidget* w : { static_cast<QWidget*>(CalcButton), static_cast<QWidget*>(CloseButton) })
        w->setEnabled(narrow);
    // The method buttons are locked while the panel is open, because Parametric and ViewedGrid
    // take the side on view from them. In the two cases fixed by FillFromRecord they are left
    // alone, as enabling them here would undo that choice.
    if (BlankSpecimens.LoBMetric != 1 && !MeansReachZero) {
        for (QWidget* w : { static_cast<QWidget*>(SampleRadioButton),
                 static_cast<QWidget*>(NonparaRadioButton), static_cast<QWidget*>(ExtrapRadioButton) })
            w->setEnabled(narrow);
    }
    SetCaptionColour(LoBGroupBox, narrow ? QColor(Qt::blue) : DisabledTextColour());
    if (narrow) {
        setWindowTitle(BaseCaption);
        // This comes after any change of an import button's text, which decides whether the edits
        // open. UpdateHelpContexts reads the same captions.
        PredRadioButtonClick();
        UpdateHelpContexts();
        if (SampleRadioButton->isChecked())
            ParaImportButton->setFocus();
        else if (NonparaRadioButton->isChecked())
            NonparaImportButton->setFocus();
        CheckFormSize();
        return;
    }
    const bool para = Parametric();
    const TLoBLoD& B = BlankSpecimens;
    QString caption;
    if (para) {
        caption = BaseCaption + QStringLiteral(" - viewing blank specimen data for parametric analysis");
        // Type "D" has replicates, so 3 sets of 20 give " (3 Sets x 20 Replicates)". Other data
        // shows its number of sets alone. The counts come from BlankSpecimens, which an import
        // must therefore have filled before the panel opens.
        if (B.BlankPType == QLatin1String("D"))
            caption += B.NumPSets == 1
                ? QStringLiteral(" (1 Set x %1 Replicates)").arg(B.NumPRep)
                : QStringLiteral(" (%1 Sets x %2 Replicates)").arg(B.NumPSets).arg(B.NumPRep);
        else
            caption += B.NumPSets == 1 ? QStringLiteral(" (1 Set)")
                                       : QStringLiteral(" (%1 Sets)").arg(B.NumPSets);
    } else {
        caption = BaseCaption + QStringLiteral(" - viewing blank specimen data for nonparametric analysis")
            + (B.NumNPSets == 1
                    ? QStringLiteral(" (1 Set x %1 Replicates)").arg(B.NumNPRep)
                    : QStringLiteral(" (%1 Sets x %2 Replicates)").arg(B.NumNPSets).arg(B.NumNPRep));
    }
    setWindowTitle(caption);
    // A button that still says Import means the data on view has not been accepted yet, so the
    // exit button offers to accept it. Accepted data opened again just offers to leave the
    // display.
    QPushButton* import = para ? ParaImportButton : NonparaImportButton;
    ExitButton->setText(
        import->text() == ImportText ? QStringLiteral("&Accept Data") : QStringLiteral("E&xit Display"));
    const QList<QWidget*> side = para
        ? QList<QWidget*> { SampleLabel, SpecimensLabel, NLabel, MeanLabel, SDLabel, SpecimensEdit, NEdit,
              MeanEdit, SDEdit, ParaBlankGroupBox, ParaImportButton }
        : QList<QWidget*> { NonparaLabel, LoBLabel, CILowerLabel, CIUpperLabel, LoBEdit, CILowerEdit,
              CIUpperEdit, NonparaBlankGroupBox, NonparaImportButton };
    for (QWidget* w : side)
        w->setEnabled(false);
    TQELDataGrid* g = ViewedGrid();
    // Minimum, maximum, list and histogram work on individual observations. A grid of N, mean and
    // SD has none, so the four buttons are grey and have no hint.
    const bool raw = g && g->GridType == gtData;
    const bool many = g && (para ? B.NumPSets : B.NumNPSets) > 1;
    SSImportMin->setEnabled(raw);
    SSImportMax->setEnabled(raw);
    SSImportList->setEnabled(raw);
    SSImportHist->setEnabled(raw);
    SSImportList->setToolTip(!raw ? QString()
            : !many               ? QStringLiteral("Sorted list of replicate values")
            : para                ? QStringLiteral("Sorted list of replicate values in focused Set")
                                  : QStringLiteral("Sorted list of all replicate values"));
    SSImportHist->setToolTip(!raw ? QString()
            : !many               ? QStringLiteral("Histogram plot of replicate values")
            : para                ? QStringLiteral("Histogram plot of focused Set")
                                  : QStringLiteral("Histogram plot of all replicate values"));
    SSImportMin->setToolTip(!raw ? QString()
            : many               ? QStringLiteral("Find minimum value in focused Set")
                                 : QStringLiteral("Find minimum value"));
    SSImportMax->setToolTip(!raw ? QString()
            : many               ? QStringLiteral("Find maximum value in focused Set")
                                 : QStringLiteral("Find maximum value"));
    ShowGrid(g);
    UpDateWidSB();
    UpDateDecSB();
    UpDateFSizeSB();
    UpdateHelpContexts();
    CheckFormSize();
}

void TQELLoBInput::SetHelpContexts()
{
    // A label and its edit share one topic, and so do the matching source buttons of the two
    // import boxes. The import and exit buttons are missing here because their topics change with
    // their captions, which UpdateHelpContexts handles.
    const std::pair<QWidget*, int> contexts[] = { { PredRadioButton, 4503 }, { PredLabel, 4503 },
        { SampleRadioButton, 4504 }, { SampleLabel, 4504 }, { NonparaRadioButton, 4505 },
        { NonparaLabel, 4505 }, { ExtrapRadioButton, 4506 }, { ExtrapLabel, 4506 }, { NBlankLabel, 4508 },
        { NBlankEdit, 4508 }, { ShiftLabel, 4510 }, { ShiftEdit, 4510 }, { SpecimensLabel, 4511 },
        { SpecimensEdit, 4511 }, { NLabel, 4512 }, { NEdit, 4512 }, { MeanLabel, 4514 }, { MeanEdit, 4514 },
        { SDLabel, 4516 }, { SDEdit, 4516 }, { LoBLabel, 4518 }, { LoBEdit, 4518 }, { CILowerLabel, 4520 },
        { CILowerEdit, 4520 }, { CIUpperLabel, 4522 }, { CIUpperEdit, 4522 }, { CalcButton, 4524 },
        { CloseButton, 4526 }, { HelpButton, 4528 }, { ParaPasteRadioButton, 4529 },
        { NonparaPasteRadioButton, 4529 }, { ParaTextRadioButton, 4530 }, { NonparaTextRadioButton, 4530 },
        { ParaDBRadioButton, 4531 }, { NonparaDBRadioButton, 4531 }, { ClearButton, 4536 } };
    for (const auto& [control, context] : contexts)
        qel::SetHelpContext(control, context);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(4500, this); });
    qel::InstallContextHelp(this, 4500);
}

// Reads the captions as they are now, so it has to run after an import or exit button has been
// given a new text.
void TQELLoBInput::UpdateHelpContexts()
{
    qel::SetHelpContext(ParaImportButton, ParaImportButton->text() == ImportText ? 4532 : 4533);
    qel::SetHelpContext(NonparaImportButton, NonparaImportButton->text() == ImportText ? 4532 : 4533);
    qel::SetHelpContext(ExitButton, ExitButton->text() == QLatin1String("&Accept Data") ? 4534 : 4535);
}

QList<QToolButton*> TQELLoBInput::PanelToolButtons() const
{
    return { SSImportIncWid, SSImportDecWid, SSImportIncDec, SSImportDecDec, SSImportIncSize, SSImportDecSize,
        SSImportTrans, SSImportMin, SSImportMax, SSImportList, SSImportHist };
}

// Fills DisplayGlyphImages from the design glyphs set in BuildPanel. Its size also bounds the loop
// in UpdateDisplayGlyphs.
bool TQELLoBInput::StoreDisplayGlyphs()
{
    return StoreDesignGlyphs(PanelToolButtons(), DisplayGlyphImages);
}

void TQELLoBInput::UpdateDisplayGlyphs()
{
    UpdateDisplayGlyphs(logicalDpiX());
}

void TQELLoBInput::UpdateDisplayGlyphs(int PixelsPerInch)
{
    const TGlyphScale scale = GlyphScaleFor(PixelsPerInch);
    LoBInputGlyphScale = scale.ScaleClass;
    const QList<QToolButton*> buttons = PanelToolButtons();
    // Each picture is drawn at the scaled size, not stretched from the stored design glyph.
    const QSize half = GlyphHalfSize(scale);
    for (int i = 0; i < buttons.size() && i < DisplayGlyphImages.size(); ++i) {
        buttons.at(i)->setIcon(MakeGlyphIcon(buttons.at(i)->objectName(), scale));
        buttons.at(i)->setIconSize(half);
        // The button is the picture plus 6 pixels each way: a 24 by 24 picture gives the 30 by 30
        // button that BuildPanel starts with.
        buttons.at(i)->setFixedSize(half.width() + 6, half.height() + 6);
    }
}

// Redraws the pictures when the window's resolution has changed since the last check. The new
// value is kept even if no glyphs were stored, so the same change isn't met twice.
void TQELLoBInput::CheckGlyphs()
{
    const int ppi = logicalDpiX();
    if (ppi != LoBInputPPI && LoBInputGlyphsStored)
        UpdateDisplayGlyphs();
    LoBInputPPI = ppi;
}

// Fits the window to its present form, narrow or wide, then centres it. Width comes first, because
// word-wrapped labels make the needed height depend on it.
void TQELLoBInput::CheckFormSize()
{
    if (!FWide) {
        setFixedWidth(FNarrowWidth);
    } else {
        // The frame the window system draws round the window counts against the screen too.
        const int frame = frameGeometry().width() - geometry().width();
        const QScreen* screen = this->screen();
        // The usable width is what the screen leaves after the window frame. With 1024 pixels
        // available and a frame of 16 the window gets 1008; with 1920 available it gets the full
        // 1104. Without a screen the wide width stands in for the available one.
        const int room = (screen ? screen->availableGeometry().width() : LoBInputWideWidth) - frame;
        const int wide = std::min(LoBInputWideWidth, room);
        // One row of buttons is tried first even if two were used last time, so the panel goes
        // back to one row when a wider screen has room for it.
        ArrangePanelBottom(true);
        if (layout()->minimumSize().width() > wide)
            ArrangePanelBottom(false);
        setFixedWidth(wide);
    }
    // The border does not resize the window: it is as high as its controls need at this width.
    QLayout* l = layout();
    // The layout must be brought up to date with the new width before it is asked for a height.
    l->activate();
    setFixedHeight(std::max(MinimumHeight,
        l->hasHeightForWidth() ? l->totalHeightForWidth(width()) : l->totalMinimumSize().height()));
    // Centring needs the final size, and the screen width is recorded afterwards so that FormPaint
    // does not start the fitting again for the same screen.
    FormCentre();
    LoBInputScreenWidth = ScreenWidth(this);
}

void TQELLoBInput::FormCentre()
{
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    // The window with the frame the window system gives it.
    const QRect area = screen->geometry();
    const QSize frame = frameGeometry().size();
    // The screen's own left and top are added because a second screen need not start at zero. On a
    // screen 1920 wide starting at 1920, a frame of 1120 is placed at 1920 + 400 = 2320.
    move(area.left() + (area.width() - frame.width()) / 2, area.top() + (area.height() - frame.height()) / 2);
}

// Painting is used as the moment to notice that the window is on a screen of another width.
// CheckFormSize records the new width, so one change causes one refit.
void TQELLoBInput::FormPaint()
{
    if (ScreenWidth(this) != LoBInputScreenWidth)
        CheckFormSize();
}

void TQELLoBInput::paintEvent(QPaintEvent* e)
{
    qel::GuardPaint(this, windowTitle(), [&] {
        qel::FailurePoint("LoB input painting");
        FormPaint();
    });
    QDialog::paintEvent(e);
}

void TQELLoBInput::ShowGrid(TQELDataGrid* grid)
{
    // The old view goes first; until the new one is made there is none (a view that cannot be
    // made leaves no pointer to the deleted one).
    delete std::exchange(GridView, nullptr);
    // A null grid gives an empty view, which is how callers detach the view before they delete or
    // replace a grid. The new view belongs to GridHolder; the grid stays with PBlankGrid or
    // NPBlankGrid.
    GridView = new TQELDataGridView(grid, GridHolder);
    GridView->setObjectName(QStringLiteral("BlankGridView"));
    GridHolder->layout()->addWidget(GridView);
    GridView->show();
    if (grid)
        GridView->setFocus();
}

// Builds the display grid of one side, 1 parametric or 2 nonparametric, from BlankSpecimensWork
// and not from BlankSpecimens, so the caller fills the work record first. On false that side has
// no grid, and the caller reports the failure and tidies the records.
bool TQELLoBInput::MakeGridDisplay(int Index)
{
    const bool p = Index == 1;
    const TLoBLoD& W = BlankSpecimensWork;
    auto& target = p ? PBlankGrid : NPBlankGrid;
    // A view still showing the grid about to be deleted is emptied first, or it would be left
    // pointing at freed memory.
    if (GridView && &GridView->Document() == target.get())
        ShowGrid(nullptr);
    target.reset();
    try {
        auto g = std::make_unique<TQELDataGrid>();
        const QString type = p ? W.BlankPType : W.BlankNPType;
        const int sets = p ? W.NumPSets : W.NumNPSets, reps = p ? W.NumPRep : W.NumNPRep;
        BlankSetData d;
        if (!SplitSetDataText(p ? W.BlankPData : W.BlankNPData, sets, reps, d))
            return false;
        // Type "S" holds a summary per set: three rows for N, mean and SD. Other data has one row
        // per replicate.
        const bool sd = type == QLatin1String("S");
        g->GridType = sd ? gtSD : gtData;
        g->SetMaxActiveCells(sd ? 300000 : 200000);
        g->SetMinActiveCols(1);
        g->SetMinActiveRows(sd ? 3 : 10);
        // One extra column and row hold the headings. Three sets of 20 replicates make 4 columns
        // and 21 rows; three summary sets make 4 columns and 4 rows.
        g->SetColCount(sets + 1);
        g->SetRowCount((sd ? 3 : reps) + 1);
        if (S.ApplyGridDesign)
            S.ApplyGridDesign(*g);
        const int size = p ? W.PSize : W.NPSize;
        // A stored size wins over the font from the grid design; without one the design's font
        // stays.
        if (size > 0) {
            QFont f = g->Font();
            f.setPointSize(size);
            g->SetFont(f);
        }
        g->SetNewGrid(0);
        // Sets run across and replicates down, with the set name in row 0. Cells are addressed
        // column first, then row.
        for (int s = 0; s < sets; ++s) {
            g->SetCells(s + 1, 0, d.Names[s]);
            const QStringList& c = d.Cells[static_cast<std::size_t>(s)];
            for (int r = 0; r < c.size(); ++r)
                g->SetCells(s + 1, r + 1, c[r]);
        }
        if (sd) {
            g->SetCells(0, 1, QStringLiteral("N"));
            g->SetCells(0, 2, QStringLiteral("Mean"));
            g->SetCells(0, 3, QStringLiteral("SD"));
        }
        g->Options = { goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goThumbTracking };
        g->SetNewGrid(1);
        const int dec = p ? W.PDec : W.NPDec;
        // Negative decimals mean that no layout has been stored for this data, so width and
        // decimals are chosen from its largest observation. Otherwise the user's last layout comes
        // back, as kept by SetWidth, SetDecimals and StoreLayout.
        if (dec < 0) {
            int width = 8, decimals = 2;
            ChooseWidthAndDecimals(
                TQELDataGrid::MaxDecimalPlaces, p ? W.PMaxObs : W.NPMaxObs, width, decimals);
            g->SetDefaultGridColWidth(width);
            g->SetDecimalPlaces(decimals);
        } else {
            g->SetDefaultGridColWidth(p ? W.PWid : W.NPWid);
            g->SetDecimalPlaces(dec);
        }
        // The grid is filled upright and turned as a last step, since the filling above places
        // names and values for the upright form alone.
        if (p ? W.PTrans : W.NPTrans)
            g = qel::BuildTransposedGrid(*g, nullptr);
        // The member receives the grid only when it is complete; a failure on the way leaves the
        // member empty.
        target = std::move(g);
        return true;
    } catch (const std::bad_alloc&) {
        // No room for the grid: the caller's message asks for the data again.
        target.reset();
        return false;
    } catch (const qel::EConvertError&) {
        target.reset();
        return false;
    }
}

// Reading the blanks in and showing them in the grid: a failure is reported over this window.
void TQELLoBInput::ParaImportButtonClick()
{
    qel::GuardCommand(this, windowTitle(), [this] { ImportButtonClick(true); });
}

// One button does two jobs. With no data held for this side it starts an import from the chosen
// source; with data held it shows the grid, building it first if this dialog has not done so yet.
void TQELLoBInput::ImportButtonClick(bool p)
{
    const int metric = BlankSpecimens.LoBMetric;
    // Metric 4 counts for both sides, as it stands for parametric and nonparametric data held
    // together.
    const bool held = p ? (metric == 2 || metric == 4) : (metric == 3 || metric == 4);
    if (!held) {
        // The source key joins side and origin, for example "PClipboard" or "NPText", and
        // RunBlankImportDialog receives it through GetData.
        const QString side = p ? QStringLiteral("P") : QStringLiteral("NP");
        const bool paste = p ? ParaPasteRadioButton->isChecked() : NonparaPasteRadioButton->isChecked();
        const bool text = p ? ParaTextRadioButton->isChecked() : NonparaTextRadioButton->isChecked();
        GetData(side
            + (paste       ? QStringLiteral("Clipboard")
                    : text ? QStringLiteral("Text")
                           : QStringLiteral("DB")));
        return;
    }
    if ((p ? PBlankGrid : NPBlankGrid)) {
        ChangeSize(1);
        return;
    }
    // Data held without a grid was there before this dialog opened. MakeGridDisplay reads the work
    // record, so a copy is put there for the build and cleared again at the end whatever the
    // outcome.
    BlankSpecimensWork = BlankSpecimens;
    if (MakeGridDisplay(p ? 1 : 2))
        ChangeSize(1);
    else {
        Message(3,
            QStringLiteral("A problem occurred while assigning the imported blank specimen data to a display "
                           "grid.  You will need to reimport the data."));
        // The side that can't be shown is dropped from the record and its button offers an import
        // again, so the user isn't left with data that can't be opened.
        ClearLoBLoDPart(p ? 1 : 2, BlankSpecimens);
        (p ? ParaImportButton : NonparaImportButton)->setText(ImportText);
        UpdateHelpContexts();
    }
    InitLoBLoD(BlankSpecimensWork);
}

void TQELLoBInput::NonparaImportButtonClick()
{
    qel::GuardCommand(this, windowTitle(), [this] { ImportButtonClick(false); });
}

// Keeps the column width, decimals, font size and orientation of the grid on view in the record,
// from which MakeGridDisplay restores them. Without a grid the stored layout is left unchanged.
void TQELLoBInput::StoreLayout()
{
    TQELDataGrid* g = ViewedGrid();
    if (!g)
        return;
    TLoBLoD& B = BlankSpecimens;
    if (Parametric()) {
        B.PWid = g->DefaultGridColWidth();
        B.PDec = g->DecimalPlaces();
        B.PSize = g->Font().pointSize();
        B.PTrans = g->Transposed();
    } else {
        B.NPWid = g->DefaultGridColWidth();
        B.NPDec = g->DecimalPlaces();
        B.NPSize = g->Font().pointSize();
        B.NPTrans = g->Transposed();
    }
}

// Leaves the data panel. For a fresh import this is also the acceptance: the caption turns to View
// and the summary goes into the edits. Data that was already accepted just has its layout stored.
void TQELLoBInput::ExitButtonClick()
{
    const TLoBLoD& B = BlankSpecimens;
    if (Parametric() && ParaImportButton->text() == ImportText) {
        ParaImportButton->setText(ViewText);
        SpecimensEdit->setText(QString::number(B.NumPSets));
        NEdit->setText(QString::number(Round(B.BlankSummary[1])));
        ShowText(MeanEdit, G10(B.BlankSummary[2]));
        ShowText(SDEdit, G10(B.BlankSummary[3]));
    } else if (!Parametric() && NonparaImportButton->text() == ImportText) {
        NonparaImportButton->setText(ViewText);
        ShowText(LoBEdit, G10(B.BlankSummary[4]));
        ShowText(CILowerEdit, G10(B.BlankSummary[5]));
        ShowText(CIUpperEdit, G10(B.BlankSummary[6]));
    }
    StoreLayout();
    // The caption has to be changed by now, because closing the panel runs PredRadioButtonClick,
    // which locks the edits when it finds the View text.
    ChangeSize(0);
}

void TQELLoBInput::ClearButtonClick()
{
    // No answer other than Yes changes anything, so closing the question keeps the data.
    if (Message(1, QStringLiteral("Please confirm that you want to clear this data."), true)
        != QMessageBox::Yes)
        return;
    const bool p = Parametric();
    ClearLoBLoDPart(p ? 1 : 2, BlankSpecimens);
    // The view lets go of the grid before the grid is deleted on the next line.
    ShowGrid(nullptr);
    (p ? PBlankGrid : NPBlankGrid).reset();
    (p ? ParaImportButton : NonparaImportButton)->setText(ImportText);
    const QList<QLineEdit*> edits = p ? QList<QLineEdit*> { SpecimensEdit, NEdit, MeanEdit, SDEdit }
                                      : QList<QLineEdit*> { LoBEdit, CILowerEdit, CIUpperEdit };
    for (QLineEdit* e : edits)
        e->setText(QStringLiteral("0"));
    // The zeros and the Import caption are in place first, so the narrow form comes back with the
    // edits open for typing.
    ChangeSize(0);
}

// Decides whether the dialog may close and, if so, stores the typed figures in LoBManualText. No
// question is asked with the panel closed or the data accepted. An import still waiting for
// acceptance is lost on closing, so the user has to confirm.
bool TQELLoBInput::FormCloseQuery()
{
    // Typing may still be unfinished when the window is closed, and MakeLoBManual reads the edits,
    // so they are brought within their limits first.
    CommitNumberEdits();
    QPushButton* import = Parametric() ? ParaImportButton : NonparaImportButton;
    if (!FWide || import->text() == ViewText) {
        if (FWide)
            StoreLayout();
        LoBManualText = MakeLoBManual();
        return true;
    }
    if (Message(1,
            QStringLiteral(
                "Closing the dialog now will cause this data to be lost (you can retain it by pressing the "
                "Accept Data button before closing).  Please confirm that you want to close now."),
            true)
        != QMessageBox::Yes)
        return false;
    // The rejected data leaves the record before the typed figures are saved, because
    // MakeLoBManual goes by LoBMetric to decide which of them count.
    ClearLoBLoDPart(Parametric() ? 1 : 2, BlankSpecimens);
    LoBManualText = MakeLoBManual();
    return true;
}

void TQELLoBInput::done(int r)
{
    // The flag stops the question from being asked twice: closeEvent asks first, and QDialog's own
    // handler then rejects the dialog, which comes through here.
    if (!FClosing && !FormCloseQuery())
        return;
    FClosing = true;
    QDialog::done(r);
}

void TQELLoBInput::closeEvent(QCloseEvent* e)
{
    if (!FClosing && !FormCloseQuery()) {
        e->ignore();
        return;
    }
    FClosing = true;
    QDialog::closeEvent(e);
}

// Packs the seven edits into one text separated by character 127, the form FillFromRecord takes
// apart. The result is empty when nothing was typed on a side without data, and also for metrics 1
// and 4, where there is nothing typed to keep.
QString TQELLoBInput::MakeLoBManual() const
{
    const QList<const QLineEdit*> all { SpecimensEdit, NEdit, MeanEdit, SDEdit, LoBEdit, CILowerEdit,
        CIUpperEdit };
    const auto zero = [](std::initializer_list<const QLineEdit*> edits) {
        // The test is for the text "0" itself, the starting value of an edit. Anything else, "0.0"
        // included, counts as typed.
        return std::all_of(
            edits.begin(), edits.end(), [](const QLineEdit* e) { return e->text() == QLatin1String("0"); });
    };
    const auto record = [&] {
        const auto g = [](const QLineEdit* e) { return G10(EditValue(e)); };
        return QStringList { SpecimensEdit->text(), NEdit->text(), g(MeanEdit), g(SDEdit), g(LoBEdit),
            g(CILowerEdit), g(CIUpperEdit) }
            .join(QChar(127));
    };
    // With parametric data held (2) only the nonparametric edits can have been typed in, and with
    // nonparametric data (3) the reverse. A text is still written with all seven fields, and the
    // reader takes the part it needs.
    switch (BlankSpecimens.LoBMetric) {
    case 0:
        return zero({ SpecimensEdit, NEdit, MeanEdit, SDEdit, LoBEdit, CILowerEdit, CIUpperEdit }) ? QString()
                                                                                                   : record();
    case 2:
        return zero({ LoBEdit, CILowerEdit, CIUpperEdit }) ? QString() : record();
    case 3:
        return zero({ SpecimensEdit, NEdit, MeanEdit, SDEdit }) ? QString() : record();
    default:
        return {};
    }
}

void TQELLoBInput::SpecimensEditChange()
{
    // An empty edit is a moment in typing, for instance between deleting 3 and entering 5, so the
    // labels wait for the next number.
    if (SpecimensEdit->text().isEmpty())
        return;
    // 0 and 1 give the plain captions; from 2 specimens on the figures describe a pool, so N and
    // mean become overall values and the SD a pooled one. The shortcut letters are the same in
    // both forms.
    const bool one = SpecimensEdit->text().toInt() <= 1;
    NLabel->setText(one ? QStringLiteral("&N:") : QStringLiteral("Overall &N:"));
    MeanLabel->setText(one ? QStringLiteral("&Mean:") : QStringLiteral("Overall &Mean:"));
    SDLabel->setText(one ? QStringLiteral("S&D:") : QStringLiteral("Pooled S&D:"));
}

// Swaps the old decimal separator for the current one in the real-number edits and in both grids,
// shown or not. The edits for whole numbers need no change.
void TQELLoBInput::UpdateDecimal(QChar previous)
{
    const QChar now = qel::DecimalSeparator();
    for (QLineEdit* e : std::initializer_list<QLineEdit*> {
             ShiftEdit, MeanEdit, SDEdit, LoBEdit, CILowerEdit, CIUpperEdit }) {
        QString t = e->text();
        const auto i = t.indexOf(previous);
        if (i >= 0)
            t[i] = now;
        e->setText(t);
    }
    for (TQELDataGrid* g : { PBlankGrid.get(), NPBlankGrid.get() }) {
        if (!g)
            continue;
        const bool sd = g->GridType == gtSD;
        // Headings in row and column 0 are skipped. In a summary grid the counts N are skipped
        // too: they fill row 1 when upright, so rows start at 2, and column 1 when transposed, so
        // columns start at 2.
        const int c0 = sd && g->Transposed() ? 2 : 1, r0 = sd && !g->Transposed() ? 2 : 1;
        for (int c = c0; c < g->ColCount(); ++c)
            for (int r = r0; r < g->RowCount(); ++r) {
                QString t = g->Cells(c, r);
                const auto i = t.indexOf(previous);
                if (i >= 0) {
                    t[i] = now;
                    g->SetCells(c, r, t);
                }
            }
    }
    if (GridView)
        GridView->update();
}

// Greys a width button when the grid is at the end of its range. Both are off without a grid; the
// null test stands first so that the limits are not read from a missing grid.
void TQELLoBInput::UpDateWidSB()
{
    TQELDataGrid* g = ViewedGrid();
    const int w = g ? g->DefaultGridColWidth() : 0;
    SSImportIncWid->setEnabled(g && w < g->MaxGridColWidth);
    SSImportDecWid->setEnabled(g && (w >= g->MaxGridColWidth || w != g->MinGridColWidth));
}

void TQELLoBInput::UpDateDecSB()
{
    TQELDataGrid* g = ViewedGrid();
    const int d = g ? g->DecimalPlaces() : 0;
    SSImportIncDec->setEnabled(g && d < TQELDataGrid::MaxDecimalPlaces);
    SSImportDecDec->setEnabled(g && d > 0);
}

void TQELLoBInput::UpDateFSizeSB()
{
    TQELDataGrid* g = ViewedGrid();
    const int s = g ? g->Font().pointSize() : 0;
    SSImportIncSize->setEnabled(g && s < TQELDataGrid::MaxFontSize);
    SSImportDecSize->setEnabled(g && s > TQELDataGrid::MinFontSize);
}

void TQELLoBInput::SetWidth(int delta)
{
    TQELDataGrid* g = ViewedGrid();
    if (!g)
        return;
    g->SetDefaultGridColWidth(g->DefaultGridColWidth() + delta);
    // The record takes the width read back from the grid, not the sum asked for, so both hold the
    // same value.
    UpDateWidSB();
    (Parametric() ? BlankSpecimens.PWid : BlankSpecimens.NPWid) = g->DefaultGridColWidth();
    GridView->update();
    GridView->setFocus();
}

void TQELLoBInput::SetDecimals(int delta)
{
    TQELDataGrid* g = ViewedGrid();
    if (!g)
        return;
    // The clamp makes a step past either end harmless: one less than 0 decimals stays at 0.
    g->SetDecimalPlaces(std::clamp(g->DecimalPlaces() + delta, 0, int(TQELDataGrid::MaxDecimalPlaces)));
    UpDateDecSB();
    (Parametric() ? BlankSpecimens.PDec : BlankSpecimens.NPDec) = g->DecimalPlaces();
    GridView->update();
    GridView->setFocus();
}

// Changes the size by delta points within the grid's limits. The record is not touched here,
// unlike for width and decimals; StoreLayout saves the size when the panel is left.
void TQELLoBInput::SetFontSize(int delta)
{
    TQELDataGrid* g = ViewedGrid();
    if (!g)
        return;
    QFont f = g->Font();
    f.setPointSize(
        std::clamp(f.pointSize() + delta, int(TQELDataGrid::MinFontSize), int(TQELDataGrid::MaxFontSize)));
    g->SetFont(f);
    g->SetNewGrid(1);
    UpDateFSizeSB();
    // The view is made anew for the changed font. ShowGrid also gives it the focus, so the other
    // setters' call for that isn't needed here.
    ShowGrid(g);
}

void TQELLoBInput::BlankTranspose()
{
    // A reference to the owning pointer, not a copy of the grid's address, since the grid itself
    // is replaced below.
    auto& target = Parametric() ? PBlankGrid : NPBlankGrid;
    if (!target)
        return;
    // A failure keeps the grid as it was, on show again.
    qel::GuardCommand(
        this, QStringLiteral("Transpose Rows and Columns"),
        [&] {
            qel::FailurePoint("blank transpose");
            // The turned grid is complete before the old one is given up. After that the view is
            // emptied, the old grid is deleted by the move, and the new one is shown; another
            // order would leave the view on a deleted grid.
            auto fresh = qel::BuildTransposedGrid(*target, nullptr);
            ShowGrid(nullptr);
            target = std::move(fresh);
            ShowGrid(target.get());
        },
        [&] { ShowGrid(target.get()); });
}

// Moves the focus to the smallest (Index 1) or largest (Index 2) observation of the focused set. A
// set is a column, or a row once transposed, so the scan runs along the other direction.
void TQELLoBInput::GetMinMax(int Index)
{
    TQELDataGrid* g = ViewedGrid();
    if (!g)
        return;
    const bool t = g->Transposed();
    const int set = t ? GridView->Row() : GridView->Col();
    int best = 0;
    double bestValue = 0, first = 0;
    bool allEqual = true;
    int count = 0;
    const int n = t ? g->ColCount() : g->RowCount();
    for (int r = 1; r < n; ++r) {
        // Empty and unreadable cells are passed over and not counted, so a set of 20 rows with
        // three blanks has a count of 17.
        double v = 0;
        if (!qel::TryStrToFloat(LocalizeDecimalSeparator(t ? g->Cells(r, set) : g->Cells(set, r)), v))
            continue;
        if (count++ == 0)
            first = v;
        allEqual = allEqual && v == first;
        // The first readable value is taken as it is, and later ones must be strictly better. For
        // the minimum of 0.3, 0.1, 0.1 best goes to 1, then 2, and stays there: the first of equal
        // values wins.
        if (best == 0 || (Index == 1 ? v < bestValue : v > bestValue)) {
            best = r;
            bestValue = v;
        }
    }
    // With no value, a single one or all equal ones, the user is told so and the focus stays put,
    // as no cell stands out.
    if (count == 0)
        Message(1, QStringLiteral("The focused Set contains no data."));
    else if (count == 1)
        Message(1, QStringLiteral("The focused Set is invalid (single observation)."));
    else if (allEqual)
        Message(1, QStringLiteral("All observations in the focused Set have the same value."));
    else
        GridView->FocusCell(t ? best : set, t ? set : best, true);
}

namespace {

// Blank set Set of a display grid as the histogram reads it: parametric, the cells of that set
// with its name; nonparametric, every cell of the grid column by column.
bool ReadBlankHistSet(const TQELDataGrid& g, bool Parametric, int Set, qel::lob::BlankHistData& H)
{
    QStringList cells;
    QString name;
    const bool t = g.Transposed();
    // A set's name is in row 0 when upright and in column 0 when transposed, and its replicates
    // run away from it. One is taken off the count for the heading.
    if (Parametric) {
        name = t ? g.Cells(0, Set) : g.Cells(Set, 0);
        const int reps = (t ? g.ColCount() : g.RowCount()) - 1;
        for (int r = 1; r <= reps; ++r)
            cells << (t ? g.Cells(r, Set) : g.Cells(Set, r));
    } else {
        // The replicates of all sets are pooled and the name stays empty. Both loops start at 1 to
        // leave out the headings in either orientation.
        for (int c = 1; c < g.ColCount(); ++c)
            for (int r = 1; r < g.RowCount(); ++r)
                cells << g.Cells(c, r);
    }
    return qel::lob::GetBlankHistData(cells, name, g.DecimalPlaces(), Parametric, H);
}

} // namespace

// Sets up the histogram window for the grid on view, opens it on the focused set and runs it. The
// dialog is disabled and shows the wait cursor while the window is being made, and is freed before
// the first set is read and drawn.
void TQELLoBInput::SSImportHistClick()
{
    const bool para = Parametric();
    TQELDataGrid* g = para ? PBlankGrid.get() : NPBlankGrid.get();
    if (!g || !GridView)
        return;
    // This state is shared outside the dialog, so titles, set range and bin mode are put back to
    // their starting values at each opening.
    qel::lob::BlankHistWindowState& H = qel::lob::BlankHistWindow();
    H.BlankHistTitles = qel::lob::BlankHistDefaultTitleTexts();
    H.BlankHistDefaultTitles = H.BlankHistTitles;
    H.Parametric = para;
    H.HistFirstSet = 1;
    // Parametric data can be paged through set by set, with at least one set assumed.
    // Nonparametric data is pooled into one, so the range is 1 to 1.
    H.HistLastSet = para ? std::max(1, BlankSpecimens.NumPSets) : 1;
    H.HistDesignCode = 100;
    H.HistNumSets = 1;
    H.HistBinMode = 1;
    const int set = g->Transposed() ? GridView->Row() : GridView->Col();
    TQELBlankHistPlot::Services s;
    s.DataGrid = S.DataGrid;
    // The function holds the bare address of the grid. That works because the window is a local
    // object here and the dialog keeps the grid until this method returns.
    s.ReadSet = [g, para](int Set, qel::lob::BlankHistData& D) { return ReadBlankHistSet(*g, para, Set, D); };
    s.GridDecimals = g->DecimalPlaces();
    s.BeepOnError = S.BeepOnError;
    s.BeepOnInformation = S.BeepOnInformation;
    // The button stays down while the histogram is made and shown; the window is busy until then.
    setEnabled(false);
    SSImportHist->setDown(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool busy = true;
    const auto ready = [&] {
        // ready runs twice, once when the window has been made and again from the guard. The
        // exchange lets the wait cursor be taken off one time, as a second restore would remove a
        // cursor someone else has set.
        if (std::exchange(busy, false))
            QApplication::restoreOverrideCursor();
        setEnabled(true);
    };
    // The guard is declared before the window, so the window is destroyed first and the button
    // comes up after it. It also covers the early return and an exception.
    const auto released = qScopeGuard([&] {
        ready();
        SSImportHist->setDown(false);
    });
    TQELBlankHistPlot window(this, s);
    ready();
    // The set is read, counted and drawn before the window shows: a failure is reported over this
    // window and the histogram is not shown.
    bool opened = false;
    if (!qel::GuardCommand(this, windowTitle(), [&] { opened = TQELBlankHistPlot::OpenOnSet(window, set); })
        || !opened)
        return;
    if (RunHistogram)
        RunHistogram(window);
    else
        window.exec();
    update();
}

// Opens the sorted list of replicates, for raw observations only. ListBlanks does the work inside
// the guard, and both receive the same clean-up.
void TQELLoBInput::SSImportListClick()
{
    TQELDataGrid* g = ViewedGrid();
    if (!g || g->GridType != gtData)
        return;
    const bool para = Parametric();
    const int set = g->Transposed() ? GridView->Row() : GridView->Col();
    bool ended = false;
    const auto ending = [this, &ended] {
        // The clean-up may be called on a normal path and again after a failure. The flag makes
        // the second call do nothing, so the cursor is not restored twice.
        if (ended)
            return;
        ended = true;
        SSImportList->setDown(false);
        setEnabled(true);
        QApplication::restoreOverrideCursor();
        qel::InstallContextHelp(this, 4500);
    };
    // A failure while the listing is made or shown is reported over this window, the List button
    // up again.
    qel::GuardCommand(
        this, windowTitle(), [&] { ListBlanks(*g, para, set, ending); }, ending);
}

// Makes the sorted listing, shows it, and then moves the grid's focus to the observation picked
// there. The caller's ending has to be called before any message, because until then the dialog is
// disabled and under the wait cursor.
void TQELLoBInput::ListBlanks(TQELDataGrid& grid, bool para, int set, const std::function<void()>& ending)
{
    TQELDataGrid* g = &grid;
    setEnabled(false);
    SSImportList->setDown(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qel::lob::BlankListingInput in;
    // Values that can't be read or computed with are reported with the exception's own text, and
    // the listing isn't opened.
    const auto refuse = [&](const std::exception& e) {
        ending();
        Message(3, QString::fromUtf8(e.what()));
    };
    try {
        in = qel::lob::MakeBlankListing(*g, para, set);
    } catch (const EMathError& e) {
        refuse(e);
        return;
    } catch (const qel::EConvertError& e) {
        refuse(e);
        return;
    }
    if (in.N == 0) {
        ending();
        Message(1, QStringLiteral("The focused Set contains no data."));
        return;
    }
    // The design comes from the caller's settings where they exist, otherwise from defaults. After
    // the listing closes, changes made there are written back, so the next one opens with them.
    qel::DVDesignScheme design;
    if (S.ListingDesign)
        design = *S.ListingDesign;
    else
        qel::SetSchemeDefaults(design);
    int chosen = 0;
    {
        // The inner block ends the listing's life before the focus is moved in the grid; the
        // chosen line is copied out first.
        TQELViewBlanksData listing(this, design, para);
        listing.Prepare(in);
        listing.DVListBox()->setFocus();
        QApplication::processEvents();
        // The busy state is lifted while the listing is in use and set again afterwards, so that
        // ending finds one wait cursor to remove, as on the other paths.
        setEnabled(true);
        QApplication::restoreOverrideCursor();
        if (S.ShowListing)
            S.ShowListing(listing);
        else
            listing.exec();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        setEnabled(false);
        update();
        if (S.ListingDesign)
            *S.ListingDesign = listing.Design();
        chosen = listing.Tag;
    }
    QApplication::processEvents();
    ending();
    // 0 means nothing was chosen, and lines count from 1 to N. The code of the line, not its
    // position, leads back to the cell, because the listing is sorted and the grid is not.
    if (chosen > 0 && chosen <= in.N) {
        const auto cell
            = qel::lob::BlankListingCell(*g, para, set, in.Codes[static_cast<std::size_t>(chosen)]);
        if (cell)
            GridView->FocusCell(cell->first, cell->second, true);
    }
}

// Reads the grid back into one entry per set, with its name and replicates, whichever way the grid
// is turned. Without a grid the result is empty.
BlankSetData TQELLoBInput::ViewedSetData() const
{
    BlankSetData d;
    const TQELDataGrid* g = ViewedGrid();
    if (!g)
        return d;
    const bool t = g->Transposed();
    const int sets = (t ? g->RowCount() : g->ColCount()) - 1;
    const int reps = (t ? g->ColCount() : g->RowCount()) - 1;
    for (int s = 1; s <= sets; ++s) {
        d.Names << (t ? g->Cells(0, s) : g->Cells(s, 0));
        QStringList c;
        for (int r = 1; r <= reps; ++r)
            c << (t ? g->Cells(r, s) : g->Cells(s, r));
        d.Cells.push_back(c);
    }
    return d;
}

// Takes an import from raw cells to accepted form: fit to the cell width, check, store in the work
// record, build the grid, warn, copy into BlankSpecimens, show. BlankSpecimens gains the new data
// only after the grid has been built.
bool TQELLoBInput::CompleteImport(BlankWork& W, int WarningStatus, const QString& FType)
{
    const bool p = Parametric();
    // The blanks are checked as the open document's cells will hold them.
    const int maxChar = S.DataGrid ? S.DataGrid->MaxCharacter : 16;
    const BlankCellReport cells = FitBlankWork(W, maxChar);
    const BlankCheck c = CheckBlankWork(W, p, Limits);
    // Data that fails the check is dropped from the work record, and BlankSpecimens keeps what it
    // had.
    if (c.BStatus != 0) {
        Message(3, c.Message);
        InitLoBLoD(BlankSpecimensWork);
        return false;
    }
    StoreBlankWork(W, p, maxChar, BlankSpecimensWork);
    if (!MakeGridDisplay(p ? 1 : 2)) {
        Message(3,
            QStringLiteral(
                "A problem occurred while assigning the imported data to a display grid.  Please try "
                "again and contact the program author if the problem persists."));
        InitLoBLoD(BlankSpecimensWork);
        ClearLoBLoDPart(p ? 1 : 2, BlankSpecimens);
        return false;
    }
    // The second argument is true when names were not asked for or were found, so it turns false
    // just for names that were wanted and missing.
    QString warning = ImportBlanksWarningText(WarningStatus, !W.NamesAsked || W.GotNames, FType);
    const QString cellsText
        = qel::ImportCellsText(FType, maxChar, cells.LeftOut, cells.StoredAsZero).replace(u'\r', u'\n');
    if (!cellsText.isEmpty())
        warning += (warning.isEmpty() ? QString() : QStringLiteral("\n\n")) + cellsText;
    if (!warning.isEmpty())
        Message(2, warning);
    TLoBLoD& B = BlankSpecimens;
    const TLoBLoD& K = BlankSpecimensWork;
    if (p) {
        // Adds parametric data to the metric: 0 becomes 2, 3 becomes 4, and 2 or 4 stay. The
        // nonparametric branch mirrors it, with 0 to 3 and 2 to 4.
        B.LoBMetric = B.LoBMetric == 3 ? 4 : B.LoBMetric == 0 ? 2 : B.LoBMetric;
        BlankTable table { K.BlankPType, {} };
        BlankSetData d;
        // The stored text is split again and the pooled figures are computed from it, so the
        // summary matches the cells in the record and not the raw input.
        SplitSetDataText(K.BlankPData, K.NumPSets, K.NumPRep, d);
        table.Sets = d.Cells;
        std::vector<LoBSet> sets;
        GetBlanksData(table, sets);
        const PooledBlanks pool = CalcPara(sets);
        B.ReadP = true;
        B.NumPSets = K.NumPSets;
        B.NumPRep = K.NumPRep;
        B.PSetNames = K.PSetNames;
        B.BlankPType = K.BlankPType;
        B.PMaxObs = K.PMaxObs;
        B.BlankSummary[1] = pool.N;
        B.BlankSummary[2] = pool.Mean;
        B.BlankSummary[3] = pool.SD;
        B.BlankPData = K.BlankPData;
    } else {
        B.LoBMetric = B.LoBMetric == 2 ? 4 : B.LoBMetric == 0 ? 3 : B.LoBMetric;
        B.ReadNP = true;
        B.NumNPSets = K.NumNPSets;
        B.NumNPRep = K.NumNPRep;
        B.NPSetNames = K.NPSetNames;
        B.BlankNPType = K.BlankNPType;
        B.NPMaxObs = K.NPMaxObs;
        // The nonparametric estimate and its interval were already worked out by the check and are
        // taken over from there.
        B.BlankSummary[4] = c.Nonpara.LoB;
        B.BlankSummary[5] = c.Nonpara.Lower;
        B.BlankSummary[6] = c.Nonpara.Upper;
        B.BlankNPData = K.BlankNPData;
    }
    InitLoBLoD(BlankSpecimensWork);
    // The panel opens with the button still saying Import, which marks the data as waiting for
    // acceptance until ExitButtonClick.
    ChangeSize(1);
    return true;
}

void TQELLoBInput::GetData(const QString& Source)
{
    InitLoBLoD(BlankSpecimensWork);
    BlankWork W;
    QString ftype;
    int warning = 0;
    QString loaded;
    const bool read = qel::lob::RunBlankImportDialog(
        this, Source, Limits, W, ftype, [this](int icon, const QString& t) { Message(icon, t); },
        S.ExportFolder ? S.ExportFolder() : QString(), &loaded);
    // The chosen location is passed on even when the import itself did not succeed, as this stands
    // before the test of read.
    if (!loaded.isEmpty() && S.ExportFolderChosen)
        S.ExportFolderChosen(loaded);
    if (!read)
        return;
    warning = W.WarningStatus;
    CompleteImport(W, warning, ftype);
}

// Exports the grid on view to the clipboard or a text file. The dialog function gets both the
// grid, as displayed, and the sets read back in upright order, so a transposed display does not
// change what a set is.
void TQELLoBInput::ExportButtonClick()
{
    TQELDataGrid* g = ViewedGrid();
    if (!g)
        return;
    QString folder = S.ExportFolder ? S.ExportFolder() : QString();
    if (qel::lob::RunBlankExportDialog(this, CBRadioButton->isChecked(), *g, ViewedSetData(),
            S.DataGrid ? S.DataGrid->FileName : QString(), folder,
            [this](int icon, const QString& t) { Message(icon, t); })
        && S.ExportFolderChosen)
        S.ExportFolderChosen(folder);
}

// Brings unfinished typing within its limits, as leaving the edit would. Calculate and
// FormCloseQuery call it before they read the edits. Disabled edits are skipped, since they show
// figures that were not typed.
void TQELLoBInput::CommitNumberEdits()
{
    for (QLineEdit* e : { SpecimensEdit, NEdit })
        CommitCountEdit(e);
    for (TQELNumEdit* e : { MeanEdit, SDEdit, LoBEdit, CILowerEdit, CIUpperEdit })
        if (e->isEnabled()) {
            e->CommitText();
            e->setCursorPosition(0);
        }
}

// The second function takes the progress display down if the calculation fails part way; Calculate
// does this itself on its ordinary exits.
void TQELLoBInput::CalcButtonClick()
{
    qel::GuardCommand(
        this, QStringLiteral("Calculate"), [this] { Calculate(); },
        [this] {
            if (S.FinishProgress)
                S.FinishProgress();
        });
}

// Checks the inputs, runs the chosen method and opens the plot. Each refusal closes the progress
// display, shows its message and returns before the plot is reached. Most of them also move the
// focus to where the user should go on.
void TQELLoBInput::Calculate()
{
    // Moving the focus here makes the edit being typed in finish; a shortcut key would otherwise
    // leave the focus in it.
    CalcButton->setFocus();
    CommitNumberEdits();
    qel::FailurePoint("LoB calculation");
    Results.LoBNumCI = 0;
    if (S.ShowProgress)
        S.ShowProgress(QStringLiteral("Calculating LoB, LoD"));
    // The wrapper does nothing without a progress display. It is also handed to the checks, which
    // can report progress from inside their own work.
    const auto step = [this] {
        if (S.UpdateProgress)
            S.UpdateProgress();
    };
    const auto finish = [this] {
        if (S.FinishProgress)
            S.FinishProgress();
    };
    const int metric = BlankSpecimens.LoBMetric;
    const bool para = SampleRadioButton->isChecked(), np = NonparaRadioButton->isChecked();
    // Held data is tested again, since it may come from an earlier visit and the limits belong to
    // the present estimation data. Typed figures have no data behind them and skip this test.
    if ((para && (metric == 2 || metric == 4) && !CheckExistingBlanks(BlankSpecimens, 1, Limits))
        || (np && (metric == 3 || metric == 4) && !CheckExistingBlanks(BlankSpecimens, 2, Limits))) {
        finish();
        Message(3, ExistingBlanksText(para, BlankSpecimens.BlankPType));
        CloseButton->setFocus();
        return;
    }
    if (S.ExtractData && !S.ExtractData()) {
        finish();
        Message(3,
            QStringLiteral("Memory problem during data organisation.  Try freeing up some memory by closing "
                           "other applications."));
        return;
    }
    const LoBData D = LoBDataFromSets(EstimationSets);
    const int n = LoBReplicateDivisor(QPAdjustRep);
    const bool pred = PredRadioButton->isChecked();
    // Methods are numbered 1 predicted, 2 parametric, 3 nonparametric and 4 extrapolation.
    // CheckRawData counts without the first, so it gets 1, 2 or 3.
    const int method = pred ? 1 : para ? 2 : np ? 3 : 4;
    QString warning;
    std::vector<LoBSet> blanks;
    RawInputs in;
    if (pred) {
        // The count and the shift come from the read-only edits, so the shift has the ten
        // significant digits that G10 wrote.
        const int sets = static_cast<int>(Round(EditValue(NBlankEdit)));
        const double shift = EditValue(ShiftEdit);
        int df = 0;
        const SortedSets order = SortSetsByMean(D);
        for (int j = 1; j <= sets && j <= D.NSets; ++j) {
            // The order list counts from 1, and slot j gives the position of a set in the
            // estimation arrays. The blanks are the first sets in that order, and the bound by
            // NSets keeps the reading inside the data.
            const int i = order.Index[static_cast<std::size_t>(j)];
            blanks.push_back({ EstimationSets.SetMeans[static_cast<std::size_t>(i)],
                EstimationSets.SetVars[static_cast<std::size_t>(i)],
                EstimationSets.SetDF[static_cast<std::size_t>(i)] });
            df += EstimationSets.SetDF[static_cast<std::size_t>(i)];
        }
        // There must be at least one blank set, at least one set that isn't blank, and at least
        // one degree of freedom. Two blanks among ten sets with 19 degrees each pass with df 38;
        // ten among ten are refused.
        if (!(sets >= 1 && sets < D.NSets && df >= 1)) {
            finish();
            Message(3,
                QStringLiteral("The blank specimen information of this file is invalid.  Re-import the data "
                               "with its blank specimens."));
            CloseButton->setFocus();
            return;
        }
        const PredCheck c = CheckPredData(CurrentVF, D, sets, shift, n, CVParams, step);
        if (c.State != 0) {
            finish();
            Message(3, c.Message);
            CloseButton->setFocus();
            return;
        }
        Results.LoBShift = shift;
    } else {
        // The same edits serve typed and imported figures, as accepting an import writes its
        // summary into them.
        in.K = SpecimensEdit->text().toInt();
        in.TotalN = NEdit->text().toInt();
        in.Mean = MeanEdit->Value();
        in.SD = SDEdit->Value();
        in.LoB = LoBEdit->Value();
        in.Lower = CILowerEdit->Value();
        in.Upper = CIUpperEdit->Value();
        const RawCheck c = CheckRawData(method - 1, CurrentVF, D, in, n, CVParams, step);
        if (!c.Passed()) {
            finish();
            Message(3, c.Message);
            QWidget* focus = CloseButton;
            // The focus goes to the edit at fault when it can be changed. Edits showing imported
            // data are disabled and can't take it, so Close gets it instead, as it does for an
            // index without an edit.
            if (para && SpecimensEdit->isEnabled())
                focus = c.EIndex == -1 ? SpecimensEdit
                    : c.EIndex == 1    ? NEdit
                    : c.EIndex == 2    ? MeanEdit
                    : c.EIndex == 3    ? static_cast<QWidget*>(SDEdit)
                                       : CloseButton;
            else if (np && LoBEdit->isEnabled())
                focus = c.EIndex == 1 ? LoBEdit
                    : c.EIndex == 2   ? CILowerEdit
                    : c.EIndex == 3   ? static_cast<QWidget*>(CIUpperEdit)
                                      : CloseButton;
            focus->setFocus();
            return;
        }
        // For extrapolation a passed check may still carry a message. It is kept until the
        // calculation has succeeded, so a failure shows its own message alone.
        if (method == 4)
            warning = c.Message;
    }
    step();
    const int code = method == 1 ? CalcPredicted(CurrentVF, blanks, Results.LoBShift, n, Results)
        : method == 2            ? CalcParametric(CurrentVF, in.K, in.TotalN, in.Mean, in.SD, n, Results)
        : method == 3            ? CalcNonparametric(CurrentVF, in.LoB, in.Lower, in.Upper, n, Results)
                                 : CalcExtrapolation(CurrentVF, n, Results);
    step();
    finish();
    // Codes 1 to 3 end here without a plot. From 4 on the result is usable but needs a remark,
    // shown below before the plot opens; other codes go on without one.
    if (code >= 1 && code <= 3) {
        Message(3, LoBResultText(code, method, Results.LoBValue));
        CloseButton->setFocus();
        return;
    }
    if (!warning.isEmpty())
        Message(2, warning);
    if (code >= 4)
        Message(1, LoBResultText(code, method, Results.LoBValue));
    if (ShowPlot)
        ShowPlot(*this);
    else
        Message(3,
            QStringLiteral(
                "An internal error occurred while opening the LoB and LoD plot.  Contact the program "
                "author if the problem persists."));
}
