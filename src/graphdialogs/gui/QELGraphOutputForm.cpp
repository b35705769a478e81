/*
 * Runs the dialog that prints a graph or exports it as a bitmap or metafile, to the clipboard or
 * to disk. The constructor builds and connects the controls, then FormCreate loads the stored or
 * default settings; SetUpGraphOutputDialog gives the dialog its kind and spacing limits. The kind
 * in FTag picks the output routines, and the command handlers pass them the values read from the
 * controls. An FTag of 0, or a zero Tag on PrnBWCheckBox, keeps change handlers quiet while code
 * sets controls. On closing, done writes the settings once.
 */
#include "graphdialogs/gui/QELGraphOutputForm.h"

#include "graphdialogs/GraphOutputKinds.h"
#include "platform/gui/CommandGuard.h"
#include "graphdialogs/gui/GraphOutputHost.h"
#include "graphdialogs/gui/PlotWindowFrame.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/DefaultFolders.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/MessageService.h"
#include "settings/ProgramDefaults.h"
#include "summaries/gui/QELPrinting.h"
#include "summaries/gui/SummaryWindowParts.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QPointer>

QPointer<TQELGraphOutput> QELGraphOutput;
// The print spacing last chosen, kept apart from what is checked now, so that clearing "Print
// Black" can bring it back after a higher minimum had replaced it.
int LastPrnShading = 0;
QString ExpFileName;
// Screen width at which the dialog was last centred; FormPaint compares it to notice a change.
int OutputScreenWidth = 0;

namespace {

const QString PrintErrorMessage = QStringLiteral(
    "An error occurred while printing the graph.  Contact the program author if the problem persists.");
const QString ClipboardErrorMessage = QStringLiteral(
    "An error occurred while copying the graph to the clipboard.  Contact the program author if the problem "
    "persists.");
const QString BitmapWriteMessage = QStringLiteral("Unable to write the Bitmap file to disk.  Disk full?");
const QString MetafileWriteMessage = QStringLiteral("Unable to write the Metafile file to disk.  Disk full?");
const QString InvalidNameMessage = QStringLiteral("The specified file name is invalid.");
const QString NoBmpExtensionMessage = QStringLiteral(
    "The specified file name does not have a .BMP extension and will not be recognised as a Bitmap file by "
    "other applications.");
const QString NoEmfExtensionMessage = QStringLiteral("The specified file name does not have a .EMF extension "
                                                     "and will not be recognised as an Enhanced Metafile "
                                                     "by other applications.");

const QString OtherFormatExtensionMessage = QStringLiteral(
    "The specified file name has the %1 extension of another file format.  Give it a %2 extension.");

constexpr int HelpTopic = 1300;

void ShowError(const QString& text, QWidget* parent)
{
    qel::ShowMessage(
        qel::MessageIcon::Error, text, QMessageBox::Ok, parent, qel::CurrentGraphOutputHost().BeepOnError());
}

// The caption is the value: the buttons of SpacingGroup carry their spacing as text, so a caption
// that is no number would read as 0.
int SpacingOf(const QRadioButton* button)
{
    return button->text().toInt();
}

int CheckedSpacing(const std::array<QRadioButton*, 12>& buttons)
{
    for (const QRadioButton* b : buttons)
        if (b->isChecked())
            return SpacingOf(b);
    return 0;
}

// A value that no button carries, such as 7, leaves the present choice alone. Checking a button
// that was not checked before fires its toggled handler, if it has one.
void CheckSpacing(const std::array<QRadioButton*, 12>& buttons, int value)
{
    for (QRadioButton* b : buttons)
        if (SpacingOf(b) == value)
            b->setChecked(true);
}

// Five ints in a row are easy to swap: 30, 100, 1, 3, 100 makes a field from 30 to 100 with step 1
// and three characters that starts at 100.
TQELSpinEdit* MakeSpinEdit(QWidget* parent, int min, int max, int increment, int maxLength, int value)
{
    auto* edit = new TQELSpinEdit(parent);
    edit->SetMinValue(min);
    edit->SetMaxValue(max);
    edit->SetIncrement(increment);
    edit->SetMaxLength(maxLength);
    edit->SetValue(value);
    edit->setFixedWidth(56);
    return edit;
}

QGroupBox* SpacingGroup(const QString& title, std::array<QRadioButton*, 12>& buttons, QWidget* parent)
{
    auto* group = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(group);
    // Index i stands for spacing 2 * (i + 1), six to a row: i = 7 is 16, in the second row and
    // second column. Element 0 is thus 2 and element 11 is 24, which DisableShading and
    // CheckExpShading rely on.
    for (int i = 0; i < 12; ++i) {
        buttons[static_cast<size_t>(i)] = new QRadioButton(QString::number(2 * (i + 1)), group);
        grid->addWidget(buttons[static_cast<size_t>(i)], i / 6, i % 6);
    }
    return group;
}

// Keeps the cursor and the disabled state of the dialog for the length of an output.
class OutputRun {
public:
    // m_focus is built before the body disables the dialog, as disabling takes the focus away from
    // the control that has it.
    explicit OutputRun(QWidget* dialog)
        : m_dialog(dialog)
        , m_focus(dialog)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_dialog->setEnabled(false);
    }
    ~OutputRun() { Finish(); }
    // Takes effect once, from the destructor or earlier from a catch block that wants to show its
    // message with the dialog enabled and the normal cursor.
    void Finish()
    {
        if (m_done)
            return;
        m_done = true;
        // Pending events are handled while the dialog is still disabled, so clicks and keys made
        // during the output are dropped instead of starting another command. The focus comes after
        // enabling because a disabled widget cannot take it.
        QApplication::processEvents();
        m_dialog->setEnabled(true);
        m_focus.Restore();
        QApplication::restoreOverrideCursor();
    }

private:
    QWidget* m_dialog;
    qel::FocusKeeper m_focus;
    bool m_done = false;
};

} // namespace

namespace qel {

// A widget without the property gives an invalid QVariant, which converts to 0, so "not set" and 0
// mean the same.
int WidgetTag(const QWidget* widget)
{
    return widget->property("Tag").toInt();
}

void SetWidgetTag(QWidget* widget, int tag)
{
    widget->setProperty("Tag", tag);
}

// The Tags come first because the spacing methods read their minimum from them. With minShading 4
// and blackMinimum 10, a ticked "Print Black" turns spacings 2 to 8 off and the request for 8
// becomes 10; unticked, only 2 is off and 8 is checked. Without a blackMinimum the check box keeps
// its Tag and its handler has nothing to switch.
void SetUpGraphOutputDialog(
    TQELGraphOutput& dialog, const QString& caption, int minShading, int kind, bool shading, int blackMinimum)
{
    dialog.setWindowTitle(caption);
    SetWidgetTag(dialog.PrnShadingGroupBox, minShading);
    SetWidgetTag(dialog.ExpShadingGroupBox, minShading);
    if (blackMinimum > 0)
        SetWidgetTag(dialog.PrnBWCheckBox, blackMinimum);
    dialog.PrIDCheckBox->setEnabled(true);
    dialog.SetPrnShading();
    dialog.SetExpShading();
    dialog.CheckPrnShading(8);
    // CheckPrnShading mutes P2Click, so the remembered spacing has to be set here.
    if (blackMinimum > 0)
        LastPrnShading = dialog.PrintSpacing();
    dialog.CheckExpShading(dialog.BMPRadioButton->isChecked() && dialog.PPRadioButton->isChecked() ? 2 : 8);
    dialog.SetTag(kind);
    // Comes last, since it overrides the choices made above and SetPrnShading would enable the
    // buttons again.
    if (!shading)
        dialog.DisableShading();
}

void RunPlotOutputDialog(QWidget* window, const QString& caption, int kind, bool shading, int shadingMinimum)
{
    // The lambda captures by reference, so it has to be called before RunGraphOutputDialog
    // returns.
    RunGraphOutputDialog(window, [&](TQELGraphOutput& dialog) {
        SetUpGraphOutputDialog(dialog, caption, shadingMinimum, kind, shading);
    });
}

// The destination is 1 for Word, 2 for PowerPoint and 3 for other. The default size of the first
// two ignores the field values: PowerPoint in portrait gives 1440 x 1920 with a margin of 6.
// Otherwise the arguments come back unchanged. UpdateExportSettings shows the same sizes in the
// fields, so change both together.
TQELGraphOutput::ExportSize ExportSizeFor(int destination, bool defaultSize, bool landscape, int width,
    int height, int margin, bool calculatedHeight)
{
    if (destination == 1 && defaultSize)
        return { 1650, 1650, 0, true };
    if (destination == 2 && defaultSize)
        return landscape ? TQELGraphOutput::ExportSize { 1920, 1440, 6, false }
                         : TQELGraphOutput::ExportSize { 1440, 1920, 6, false };
    return { width, height, margin, calculatedHeight };
}

} // namespace qel

TQELGraphOutput::TQELGraphOutput(QWidget* owner)
    : QDialog(owner)
{
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowContextHelpButtonHint)
        & ~Qt::WindowMaximizeButtonHint);
    // FormCreate writes to the controls, so they must exist first. Their signals are connected by
    // then, which is why it has to quiet the handlers.
    BuildControls();
    FormCreate();
}

TQELGraphOutput::~TQELGraphOutput()
{
    // Owners read the open dialog's settings through QELGraphOutput; it must never dangle.
    if (QELGraphOutput == this)
        QELGraphOutput = nullptr;
}

void TQELGraphOutput::BuildControls()
{
    PrinterGroupBox = new QGroupBox(QStringLiteral(" Printer "), this);
    PrPosGroupBox = new QGroupBox(QStringLiteral(" Centre Graph "), PrinterGroupBox);
    PrHorzCheckBox = new QCheckBox(QStringLiteral("Horizontall&y"), PrPosGroupBox);
    PrVertCheckBox = new QCheckBox(QStringLiteral("&Vertically"), PrPosGroupBox);
    auto* posLayout = new QVBoxLayout(PrPosGroupBox);
    posLayout->addWidget(PrHorzCheckBox);
    posLayout->addWidget(PrVertCheckBox);
    PrIDCheckBox = new QCheckBox(QStringLiteral("Print &ID Header"), PrinterGroupBox);
    PrSizeLabel = new QLabel(QStringLiteral("Si&ze (%):"), PrinterGroupBox);
    PrSizeSpinEdit = MakeSpinEdit(PrinterGroupBox, 30, 100, 1, 3, 100);
    PrSizeLabel->setBuddy(PrSizeSpinEdit);
    PrnBWCheckBox = new QCheckBox(QStringLiteral("Print Blac&k"), PrinterGroupBox);
    PrnShadingGroupBox = SpacingGroup(QStringLiteral(" &Shading Spacing "), P, PrinterGroupBox);
    StdCheckBox = new QCheckBox(QStringLiteral("Standardize to &300dpi"), PrnShadingGroupBox);
    static_cast<QGridLayout*>(PrnShadingGroupBox->layout())->addWidget(StdCheckBox, 2, 0, 1, 6);
    PrSetupButton = new QPushButton(QStringLiteral("Pri&nter Setup"), PrinterGroupBox);
    PrintButton = new QPushButton(QStringLiteral("&Print"), PrinterGroupBox);

    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(PrSizeLabel);
    sizeRow->addWidget(PrSizeSpinEdit);
    sizeRow->addStretch();
    auto* printOptions = new QVBoxLayout;
    printOptions->addWidget(PrIDCheckBox);
    printOptions->addLayout(sizeRow);
    printOptions->addWidget(PrnBWCheckBox);
    auto* printTop = new QHBoxLayout;
    printTop->addWidget(PrPosGroupBox);
    printTop->addLayout(printOptions);
    auto* printButtons = new QHBoxLayout;
    printButtons->addWidget(PrSetupButton);
    printButtons->addWidget(PrintButton);
    auto* printerLayout = new QVBoxLayout(PrinterGroupBox);
    printerLayout->addLayout(printTop);
    printerLayout->addWidget(PrnShadingGroupBox);
    printerLayout->addStretch();
    printerLayout->addLayout(printButtons);

    OptionsGroupBox = new QGroupBox(QStringLiteral(" Export Options "), this);
    FormatGroupBox = new QGroupBox(QStringLiteral(" E&xport Format "), OptionsGroupBox);
    BMPRadioButton = new QRadioButton(QStringLiteral("Bitmap (.BMP)"), FormatGroupBox);
    EMFRadioButton = new QRadioButton(QStringLiteral("Metafile (.EMF)"), FormatGroupBox);
    auto* formatLayout = new QVBoxLayout(FormatGroupBox);
    formatLayout->addWidget(BMPRadioButton);
    formatLayout->addWidget(EMFRadioButton);
    SizeGroupBox = new QGroupBox(QStringLiteral(" &Graph Size "), OptionsGroupBox);
    DefSizeRadioButton = new QRadioButton(QStringLiteral("Default"), SizeGroupBox);
    CustSizeRadioButton = new QRadioButton(QStringLiteral("Custom"), SizeGroupBox);
    PixWidLabel = new QLabel(QStringLiteral("&Width:"), SizeGroupBox);
    PixWidSpinEdit = MakeSpinEdit(SizeGroupBox, 100, 5000, 10, 4, 1200);
    PixWidLabel->setBuddy(PixWidSpinEdit);
    PixHgtLabel = new QLabel(QStringLiteral("Heigh&t:"), SizeGroupBox);
    PixHgtSpinEdit = MakeSpinEdit(SizeGroupBox, 100, 5000, 10, 4, 1200);
    PixHgtLabel->setBuddy(PixHgtSpinEdit);
    HgtCheckBox = new QCheckBox(QStringLiteral("Calc&ulated Height"), SizeGroupBox);
    MarginLabel = new QLabel(QStringLiteral("&Margin (%):"), SizeGroupBox);
    MarginSpinEdit = MakeSpinEdit(SizeGroupBox, 0, 10, 1, 2, 0);
    MarginSpinEdit->SetEditorEnabled(false);
    MarginLabel->setBuddy(MarginSpinEdit);
    auto* sizeLayout = new QGridLayout(SizeGroupBox);
    sizeLayout->setVerticalSpacing(3);
    sizeLayout->addWidget(DefSizeRadioButton, 0, 0);
    sizeLayout->addWidget(CustSizeRadioButton, 0, 1);
    sizeLayout->addWidget(PixWidLabel, 1, 0);
    sizeLayout->addWidget(PixWidSpinEdit, 1, 1);
    sizeLayout->addWidget(PixHgtLabel, 2, 0);
    sizeLayout->addWidget(PixHgtSpinEdit, 2, 1);
    sizeLayout->addWidget(HgtCheckBox, 3, 0, 1, 2);
    sizeLayout->addWidget(MarginLabel, 4, 0);
    sizeLayout->addWidget(MarginSpinEdit, 4, 1);
    DestinationGroupBox = new QGroupBox(QStringLiteral(" &Destination "), OptionsGroupBox);
    WordRadioButton = new QRadioButton(QStringLiteral("MS Word"), DestinationGroupBox);
    PPRadioButton = new QRadioButton(QStringLiteral("MS PowerPoint"), DestinationGroupBox);
    OtherRadioButton = new QRadioButton(QStringLiteral("Other"), DestinationGroupBox);
    auto* destinationLayout = new QVBoxLayout(DestinationGroupBox);
    destinationLayout->addWidget(WordRadioButton);
    destinationLayout->addWidget(PPRadioButton);
    destinationLayout->addWidget(OtherRadioButton);
    PPGroupBox = new QGroupBox(QStringLiteral(" &Orientation "), OptionsGroupBox);
    ShowRadioButton = new QRadioButton(QStringLiteral("Landscape"), PPGroupBox);
    SlideRadioButton = new QRadioButton(QStringLiteral("Portrait"), PPGroupBox);
    auto* orientationLayout = new QVBoxLayout(PPGroupBox);
    orientationLayout->addWidget(ShowRadioButton);
    orientationLayout->addWidget(SlideRadioButton);
    ExpShadingGroupBox = SpacingGroup(QStringLiteral(" Sh&ading Spacing "), E, OptionsGroupBox);
    SendGroupBox = new QGroupBox(QStringLiteral(" Export To "), OptionsGroupBox);
    ClipButton = new QPushButton(QStringLiteral("Clip&board"), SendGroupBox);
    FileButton = new QPushButton(QStringLiteral("Disk &File"), SendGroupBox);
    auto* sendLayout = new QHBoxLayout(SendGroupBox);
    sendLayout->addWidget(ClipButton);
    sendLayout->addWidget(FileButton);

    auto* optionsLayout = new QGridLayout(OptionsGroupBox);
    optionsLayout->addWidget(FormatGroupBox, 0, 0);
    optionsLayout->addWidget(DestinationGroupBox, 0, 1);
    optionsLayout->addWidget(SizeGroupBox, 1, 0, 2, 1);
    optionsLayout->addWidget(PPGroupBox, 1, 1);
    optionsLayout->addWidget(SendGroupBox, 2, 1);
    optionsLayout->addWidget(ExpShadingGroupBox, 3, 0, 1, 2);

    RetainCheckBox = new QCheckBox(QStringLiteral("&Retain current settings"), this);
    CloseButton = new QPushButton(QStringLiteral("&Close"), this);
    HelpButton = new QPushButton(QStringLiteral("&Help"), this);
    CloseButton->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(RetainCheckBox);
    bottom->addStretch();
    bottom->addWidget(CloseButton);
    bottom->addWidget(HelpButton);
    auto* top = new QHBoxLayout;
    top->addWidget(PrinterGroupBox, 1);
    top->addWidget(OptionsGroupBox, 1);
    auto* formLayout = new QVBoxLayout(this);
    formLayout->addLayout(top);
    formLayout->addLayout(bottom);
    // A nested layout reports the widget that owns the outermost one. The test therefore leaves
    // out the two rows placed straight in the dialog and gives margins to the layouts inside the
    // group boxes.
    for (QLayout* l : findChildren<QLayout*>()) {
        l->setSpacing(3);
        if (l != formLayout && l->parentWidget() != this)
            l->setContentsMargins(5, 3, 5, 3);
    }
    formLayout->setContentsMargins(6, 6, 6, 6);
    setFixedSize(sizeHint().expandedTo(QSize(600, 363)));

    // Push buttons in a QDialog are auto-default, so Enter in a field could press one of them and
    // start an output.
    for (QPushButton* b : { PrSetupButton, PrintButton, ClipButton, FileButton, HelpButton })
        b->setAutoDefault(false);
    qel::ConnectGuardedClick(PrintButton, this, [this] { PrintButtonClick(); });
    qel::ConnectGuardedClick(PrSetupButton, this, [this] { PrSetupButtonClick(); });
    qel::ConnectGuardedClick(ClipButton, this, [this] { ClipButtonClick(); });
    qel::ConnectGuardedClick(FileButton, this, [this] { FileButtonClick(); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(HelpTopic, this); });
    // A programmatic check calls the handlers as a click does; the Tags keep them quiet then.
    auto onChecked = [this](QRadioButton* button, void (TQELGraphOutput::*handler)()) {
        // Switching within a group toggles one button off and another on; reacting to "on" alone
        // calls the handler once per switch.
        connect(button, &QRadioButton::toggled, this, [this, handler](bool on) {
            if (on)
                (this->*handler)();
        });
    };
    for (QRadioButton* b : { BMPRadioButton, EMFRadioButton })
        onChecked(b, &TQELGraphOutput::BMPRadioButtonClick);
    for (QRadioButton* b : { WordRadioButton, PPRadioButton, OtherRadioButton })
        onChecked(b, &TQELGraphOutput::WordRadioButtonClick);
    for (QRadioButton* b : { ShowRadioButton, SlideRadioButton })
        onChecked(b, &TQELGraphOutput::ShowRadioButtonClick);
    for (QRadioButton* b : { DefSizeRadioButton, CustSizeRadioButton })
        onChecked(b, &TQELGraphOutput::DefSizeRadioButtonClick);
    // The buttons in E have no handler: the export spacing is simply read when an output starts.
    for (QRadioButton* b : P)
        onChecked(b, &TQELGraphOutput::P2Click);
    connect(HgtCheckBox, &QCheckBox::toggled, this, &TQELGraphOutput::HgtCheckBoxClick);
    connect(PrnBWCheckBox, &QCheckBox::toggled, this, &TQELGraphOutput::PrnBWCheckBoxClick);
    for (TQELSpinEdit* edit : { PrSizeSpinEdit, PixWidSpinEdit, PixHgtSpinEdit, MarginSpinEdit })
        edit->installEventFilter(this);
    new qel::DialogEnterKeys(this);
}

void TQELGraphOutput::SetControlColours()
{
    QFont heading = font();
    heading.setBold(true);
    QPalette blue = palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    blue.setColor(QPalette::ButtonText, Qt::blue);
    // The headings are set first because child widgets inherit font and palette from their parent;
    // the loop below then puts the inner controls back to plain text and system colours.
    for (QWidget* w : std::initializer_list<QWidget*> { PrinterGroupBox, OptionsGroupBox, RetainCheckBox }) {
        w->setFont(heading);
        w->setPalette(blue);
    }
    QFont plain = font();
    plain.setBold(false);
    const QPalette system = QApplication::palette();
    for (QGroupBox* outer : { PrinterGroupBox, OptionsGroupBox }) {
        for (QWidget* child : outer->findChildren<QWidget*>()) {
            child->setFont(plain);
            QPalette p = system;
            const bool edit = qobject_cast<TQELSpinEdit*>(child) != nullptr;
            const QPalette::ColorRole source = edit ? QPalette::WindowText : QPalette::ButtonText;
            // The colour is fetched per group, so disabled controls keep the system's disabled
            // text colour.
            for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
                for (QPalette::ColorRole role :
                    { QPalette::WindowText, QPalette::ButtonText, QPalette::Text })
                    p.setColor(group, role, system.color(group, source));
            child->setPalette(p);
        }
    }
}

void TQELGraphOutput::FormCreate()
{
    OutputScreenWidth = screen() ? screen()->geometry().width() : 0;
    SetControlColours();
    // Both quieting values are 0 while the controls are filled: this Tag stops P2Click and
    // PrnBWCheckBoxClick, FTag stops the export handlers. Otherwise half-loaded settings would
    // already run UpdateExportSettings.
    qel::SetWidgetTag(PrnBWCheckBox, 0);
    const int savedTag = FTag;
    FTag = 0;
    bool vert, horz, black, id, std300, bitmap, landscape, defaultSize, calcHgt;
    int size, destination, width, height, margin;
    // When this returns false the defaults fill the same variables. The Retain box thus starts
    // ticked just when stored settings were read.
    if (ReadOutputSettings(ProgramFolder, vert, horz, black, id, std300, bitmap, landscape, defaultSize,
            calcHgt, size, destination, width, height, margin)) {
        RetainCheckBox->setChecked(true);
    } else {
        SetOutputSettingsDefaults(vert, horz, black, id, std300, bitmap, landscape, defaultSize, calcHgt,
            size, destination, width, height, margin);
        RetainCheckBox->setChecked(false);
    }
    PrVertCheckBox->setChecked(vert);
    PrHorzCheckBox->setChecked(horz);
    PrnBWCheckBox->setChecked(black);
    PrIDCheckBox->setChecked(id);
    StdCheckBox->setChecked(std300);
    (bitmap ? BMPRadioButton : EMFRadioButton)->setChecked(true);
    (landscape ? ShowRadioButton : SlideRadioButton)->setChecked(true);
    (defaultSize ? DefSizeRadioButton : CustSizeRadioButton)->setChecked(true);
    HgtCheckBox->setChecked(calcHgt);
    PrSizeSpinEdit->SetValue(size);
    if (destination == 1)
        WordRadioButton->setChecked(true);
    else if (destination == 2)
        PPRadioButton->setChecked(true);
    else if (destination == 3)
        OtherRadioButton->setChecked(true);
    PixWidSpinEdit->SetValue(width);
    PixHgtSpinEdit->SetValue(height);
    MarginSpinEdit->SetValue(margin);
    FTag = savedTag;
    // With the handlers quiet, nothing has yet matched the enabled states to the settings, so it
    // is done once here. If the default size is on, this also writes the Word or PowerPoint sizes
    // over the loaded ones.
    UpdateExportSettings();
    qel::CentreOnScreen(this);
    PrintButton->setFocus();
    qel::InstallContextHelp(this, HelpTopic);
}

int TQELGraphOutput::PrnShadingMinimum() const
{
    // The limit for black counts only when the kind has one (Tag above 0) and the box is ticked;
    // otherwise the group's own Tag applies.
    const int black = qel::WidgetTag(PrnBWCheckBox);
    return black > 0 && PrnBWCheckBox->isChecked() ? black : qel::WidgetTag(PrnShadingGroupBox);
}

void TQELGraphOutput::SetPrnShading()
{
    // Each button is set both ways, because the minimum can fall again when "Print Black" is
    // cleared.
    const int minimum = PrnShadingMinimum();
    for (QRadioButton* b : P)
        b->setEnabled(SpacingOf(b) >= minimum);
}

void TQELGraphOutput::SetExpShading()
{
    // This only disables: a later call with a lower minimum would not enable buttons again.
    const int minimum = qel::WidgetTag(ExpShadingGroupBox);
    for (QRadioButton* b : E)
        if (SpacingOf(b) < minimum)
            b->setEnabled(false);
}

void TQELGraphOutput::CheckPrnShading(int Index)
{
    const int saved = qel::WidgetTag(PrnBWCheckBox);
    // The minimum is read before the Tag is cleared, as PrnShadingMinimum depends on it. The zero
    // Tag keeps P2Click from storing this forced choice: with a remembered 4 and a black minimum
    // of 10, ticking the box checks 10, and clearing it (group minimum 2) returns to 4.
    const int value = std::max(Index, PrnShadingMinimum());
    qel::SetWidgetTag(PrnBWCheckBox, 0);
    CheckSpacing(P, value);
    qel::SetWidgetTag(PrnBWCheckBox, saved);
}

void TQELGraphOutput::CheckExpShading(int Index)
{
    // The largest spacing is off once DisableShading has run; the spacing then stays at 2 when the
    // format or destination changes.
    if (!E[11]->isEnabled())
        return;
    CheckSpacing(E, std::max(Index, qel::WidgetTag(ExpShadingGroupBox)));
}

void TQELGraphOutput::DisableShading()
{
    for (QRadioButton* b : P)
        b->setEnabled(false);
    for (QRadioButton* b : E)
        b->setEnabled(false);
    StdCheckBox->setEnabled(false);
    // Spacing 2 is checked although disabled; PrintSpacing and ExportSpacing look at the check
    // alone and so pass 2 to the routines.
    P[0]->setChecked(true);
    E[0]->setChecked(true);
}

void TQELGraphOutput::UpdateExportSettings()
{
    // The setChecked calls below would enter this method again through the toggled handlers; FTag
    // at 0 stops them. The local struct puts the value back on leaving, by an exception as well.
    const int savedTag = FTag;
    FTag = 0;
    struct RestoreTag {
        int& tag;
        int value;
        ~RestoreTag() { tag = value; }
    } restore { FTag, savedTag };

    if (WordRadioButton->isChecked()) {
        DefSizeRadioButton->setEnabled(true);
        PPGroupBox->setEnabled(false);
        ShowRadioButton->setEnabled(false);
        SlideRadioButton->setEnabled(false);
    } else if (PPRadioButton->isChecked()) {
        DefSizeRadioButton->setEnabled(true);
        PPGroupBox->setEnabled(true);
        // The orientation only chooses between the two default slide sizes, so it is closed for a
        // custom size.
        ShowRadioButton->setEnabled(DefSizeRadioButton->isChecked());
        SlideRadioButton->setEnabled(DefSizeRadioButton->isChecked());
    } else if (OtherRadioButton->isChecked()) {
        // This destination has no default size, so custom is forced before defaultSize is read
        // below. The fields keep their last values: after Word's default, 1650 wide with a
        // calculated height and no margin.
        CustSizeRadioButton->setChecked(true);
        DefSizeRadioButton->setEnabled(false);
        PPGroupBox->setEnabled(false);
        ShowRadioButton->setEnabled(false);
        SlideRadioButton->setEnabled(false);
    }
    const bool defaultSize = DefSizeRadioButton->isChecked();
    if (defaultSize) {
        // The defaults are written into the fields to show the user what will be used. Word's
        // height is left alone, since it is calculated.
        if (WordRadioButton->isChecked()) {
            PixWidSpinEdit->SetValue(1650);
            HgtCheckBox->setChecked(true);
            MarginSpinEdit->SetValue(0);
        } else if (PPRadioButton->isChecked()) {
            const bool landscape = ShowRadioButton->isChecked();
            PixWidSpinEdit->SetValue(landscape ? 1920 : 1440);
            PixHgtSpinEdit->SetValue(landscape ? 1440 : 1920);
            HgtCheckBox->setChecked(false);
            MarginSpinEdit->SetValue(6);
        }
    }
    const bool custom = CustSizeRadioButton->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*> {
             PixWidSpinEdit, PixWidLabel, HgtCheckBox, MarginSpinEdit, MarginLabel })
        w->setEnabled(custom);
    // A calculated height makes the field pointless, so it opens only for a custom size with the
    // box clear.
    PixHgtSpinEdit->setEnabled(custom && !HgtCheckBox->isChecked());
    PixHgtLabel->setEnabled(custom && !HgtCheckBox->isChecked());
}

int TQELGraphOutput::PrintSpacing() const
{
    return CheckedSpacing(P);
}

int TQELGraphOutput::ExportSpacing() const
{
    return CheckedSpacing(E);
}

TQELGraphOutput::ExportSize TQELGraphOutput::ChosenExportSize() const
{
    // Reads the checks and not the enabled states, so it works while OutputRun holds the dialog
    // disabled.
    const int destination = WordRadioButton->isChecked() ? 1 : PPRadioButton->isChecked() ? 2 : 3;
    return qel::ExportSizeFor(destination, DefSizeRadioButton->isChecked(), ShowRadioButton->isChecked(),
        PixWidSpinEdit->GetValue(), PixHgtSpinEdit->GetValue(), MarginSpinEdit->GetValue(),
        HgtCheckBox->isChecked());
}

void TQELGraphOutput::BMPRadioButtonClick()
{
    if (FTag == 0)
        return;
    // A bitmap for PowerPoint gets spacing 2, the other combinations 8, raised to the export
    // minimum: with a Tag of 4 the 2 becomes 4. Destination and orientation come here too, so such
    // a change also resets the export spacing.
    CheckExpShading(BMPRadioButton->isChecked() && PPRadioButton->isChecked() ? 2 : 8);
    UpdateExportSettings();
}

void TQELGraphOutput::WordRadioButtonClick()
{
    BMPRadioButtonClick();
}

void TQELGraphOutput::ShowRadioButtonClick()
{
    BMPRadioButtonClick();
}

void TQELGraphOutput::DefSizeRadioButtonClick()
{
    if (FTag != 0)
        UpdateExportSettings();
}

void TQELGraphOutput::HgtCheckBoxClick()
{
    DefSizeRadioButtonClick();
}

void TQELGraphOutput::PrnBWCheckBoxClick()
{
    // A Tag of 0 means that the kind has no separate minimum for black, or that code is filling
    // the controls.
    if (FTag == 0 || qel::WidgetTag(PrnBWCheckBox) == 0)
        return;
    // The buttons are enabled for the new minimum first; CheckPrnShading then raises the
    // remembered spacing if it is too low.
    SetPrnShading();
    CheckPrnShading(LastPrnShading);
}

void TQELGraphOutput::P2Click()
{
    // Stores the spacing only for kinds with a minimum for black, and not while CheckPrnShading
    // has cleared the Tag.
    if (qel::WidgetTag(PrnBWCheckBox) != 0)
        LastPrnShading = PrintSpacing();
}

void TQELGraphOutput::PrSizeSpinEditExit()
{
    // Writes the value read back into the field, so that it shows the number that will be used.
    // The commands call this themselves, since a shortcut key can start them while the field still
    // has the focus.
    PrSizeSpinEdit->SetValue(PrSizeSpinEdit->GetValue());
}

void TQELGraphOutput::PixWidSpinEditExit()
{
    PixWidSpinEdit->SetValue(PixWidSpinEdit->GetValue());
}

void TQELGraphOutput::PixHgtSpinEditExit()
{
    PixHgtSpinEdit->SetValue(PixHgtSpinEdit->GetValue());
}

void TQELGraphOutput::MarginSpinEditExit()
{
    MarginSpinEdit->SetValue(MarginSpinEdit->GetValue());
}

bool TQELGraphOutput::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<TQELSpinEdit*>(watched);
    if (edit && event->type() == QEvent::KeyPress) {
        if (qel::EditClosingKey(event, CloseButton))
            return true;
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // The fields hold whole numbers from 0 up, so signs and decimal points are refused with a
        // beep. The test uses the typed text, which covers the keypad as well.
        if (text == QLatin1String("+") || text == QLatin1String("-") || text == QLatin1String(".")) {
            qel::EntryBeep();
            return true;
        }
    } else if (edit && event->type() == QEvent::FocusOut) {
        // Does for the four fields what the Exit methods do; the event is passed on so that the
        // focus change goes through.
        edit->SetValue(edit->GetValue());
    }
    return QDialog::eventFilter(watched, event);
}

void TQELGraphOutput::PrintButtonClick()
{
    // The printer check, the PDF name and the start dialog can each end the command before
    // anything is printed. PrintJobKind carries the outcome: 0 or less after the dialog stops
    // here, below 0 after the routine means that printing failed.
    PrSizeSpinEditExit();
    switch (qel::CheckPrinterReadiness()) {
    case qel::PrinterReadiness::Missing:
        qel::ReportMissingPrinter(this);
        return;
    case qel::PrinterReadiness::AccessError:
        qel::ReportPrinterAccessError(this);
        return;
    case qel::PrinterReadiness::Ready:
        break;
    }
    if (qel::PrintingToPdf()) {
        const QString file = qel::AskPdfFileName(this);
        if (file.isEmpty())
            return;
        qel::SetPdfOutputFile(file);
    }
    const qel::GraphOutputKindInfo* kind = qel::FindGraphOutputKind(FTag);
    PrintJobKind = kind ? kind->PrintJobKind : 0;
    {
        // The dialog lives on the stack, so the global pointer is cleared before the block ends
        // and destroys it.
        TQELPrnAbort start(this);
        QELPrnAbort = &start;
        start.exec();
        repaint();
        QApplication::processEvents();
        QELPrnAbort = nullptr;
    }
    if (PrintJobKind <= 0)
        return;
    {
        // The inner block ends the run before the message below, so the error box comes up with
        // the dialog enabled and the cursor normal.
        OutputRun run(this);
        const qel::GraphOutputRoutines* routines = qel::GraphOutputRoutinesOf(FTag);
        try {
            if (routines && routines->Print)
                routines->Print(PrintSpacing());
        } catch (const std::exception&) {
            // A print routine reports failures through the job kind; one that raises failed too.
            PrintJobKind = -2;
        }
    }
    if (PrintJobKind < 0)
        ShowError(qel::FailedPrintoutMessage(PrintErrorMessage), this);
    PrintButton->setFocus();
}

void TQELGraphOutput::PrSetupButtonClick()
{
    qel::PrinterSetupStep(this, PrSetupButton);
}

void TQELGraphOutput::ClipButtonClick()
{
    PixWidSpinEditExit();
    PixHgtSpinEditExit();
    MarginSpinEditExit();
    const int spacing = ExportSpacing();
    // Declared outside the try, so the catch block can finish it before showing the message; on
    // success the destructor does it.
    OutputRun run(this);
    const ExportSize size = ChosenExportSize();
    const qel::GraphOutputRoutines* routines = qel::GraphOutputRoutinesOf(FTag);
    try {
        if (routines) {
            const qel::GraphPictureRoutine& routine
                = BMPRadioButton->isChecked() ? routines->Bitmap : routines->Metafile;
            if (routine)
                routine(size.CWid, size.CHgt, size.Margin, spacing, size.CalcHgt, QString());
        }
    } catch (const std::exception&) {
        run.Finish();
        ShowError(ClipboardErrorMessage, this);
    }
}

void TQELGraphOutput::FileButtonClick()
{
    PixWidSpinEditExit();
    PixHgtSpinEditExit();
    MarginSpinEditExit();
    const int spacing = ExportSpacing();
    // Cleared so that the name of an earlier export cannot be taken for this one.
    ExpFileName.clear();
    const bool bitmap = BMPRadioButton->isChecked();
    if (!FileNameDialog(bitmap ? 1 : 2))
        return;
    OutputRun run(this);
    const ExportSize size = ChosenExportSize();
    const qel::GraphOutputRoutines* routines = qel::GraphOutputRoutinesOf(FTag);
    try {
        if (routines) {
            const qel::GraphPictureRoutine& routine = bitmap ? routines->Bitmap : routines->Metafile;
            if (routine)
                routine(size.CWid, size.CHgt, size.Margin, spacing, size.CalcHgt, ExpFileName);
        }
        // Reached only when the routine did not throw, so a failed export leaves the remembered
        // folder as it was.
        if (!ExpFileName.isEmpty())
            qel::CurrentGraphOutputHost().SetCurGraphExpFolder(
                qel::WithoutTrailingSlash(QFileInfo(ExpFileName).absolutePath()));
    } catch (const qel::GraphOutputError&) {
        // The picture could not be made or written; any other failure goes on to the report that
        // names the command.
        run.Finish();
        ShowError(bitmap ? BitmapWriteMessage : MetafileWriteMessage, this);
    }
}

// Index is 1 for a bitmap and 2 for a metafile. True means that ExpFileName is set and the export
// may go on. On a refusal ExpFileName may already hold the refused name, so the caller must go by
// the result.
bool TQELGraphOutput::FileNameDialog(int Index)
{
    qel::GraphOutputHost& host = qel::CurrentGraphOutputHost();
    QString proposed;
    // These two kinds name their file through their own routine; the others use the name of the
    // data file.
    if (FTag == 14 || FTag == 15) {
        const qel::GraphOutputRoutines* routines = qel::GraphOutputRoutinesOf(FTag);
        if (routines && routines->GraphFileName)
            proposed = routines->GraphFileName();
    } else {
        proposed = host.DataFileName();
    }
    proposed = QFileInfo(proposed).fileName();
    if (!proposed.isEmpty()) {
        // Only the last extension is replaced: "run.v2.dat" becomes "run.v2.BMP". A name without a
        // dot just gets the extension, and an empty one stays empty.
        const int dot = static_cast<int>(proposed.lastIndexOf(QLatin1Char('.')));
        proposed = (dot >= 0 ? proposed.left(dot) : proposed)
            + (Index == 1 ? QStringLiteral(".BMP") : QStringLiteral(".EMF"));
    }
    qel::GraphExportFileRequest request;
    request.Title
        = Index == 1 ? QStringLiteral(" Export Bitmap file") : QStringLiteral(" Export Enhanced Metafile");
    request.Filter
        = Index == 1 ? QStringLiteral("Bitmap files (*.BMP)") : QStringLiteral("Enhanced Metafiles (*.EMF)");
    request.FileName = proposed;
    request.Folder = ChooseDataFolder(qel::UserFilesPath(),
        host.MaintainGraphFolder() ? host.GraphExpFolder() : host.CurGraphExpFolder(), QLatin1Char('G'));
    const QString chosen = host.SaveFileName(this, request);
    if (chosen.isEmpty())
        return false;
    repaint();
    ExpFileName = QFileInfo(chosen).absoluteFilePath();
    const QString name = QFileInfo(ExpFileName).fileName();
    if (name.startsWith(QLatin1Char('.'))) {
        ShowError(InvalidNameMessage, this);
        return false;
    }
    const int dot = static_cast<int>(name.lastIndexOf(QLatin1Char('.')));
    // "plot.bmp" gives ".BMP", so case does not matter; a name without a dot has no extension and
    // ends at the warning below.
    const QString extension = dot >= 0 ? name.mid(dot).toUpper() : QString();
    const QString wanted = Index == 1 ? QStringLiteral(".BMP") : QStringLiteral(".EMF");
    if (extension == wanted || (Index == 1 && extension == QLatin1String(".PNG")))
        return true;
    // The extension of another format the dialog writes would name the file wrongly.
    if (Index == 1 ? extension == QLatin1String(".EMF")
                   : extension == QLatin1String(".BMP") || extension == QLatin1String(".PNG")) {
        ShowError(OtherFormatExtensionMessage.arg(extension, wanted), this);
        return false;
    }
    // An unknown extension is left to the user: OK keeps the name as typed, Cancel ends the
    // export.
    return qel::ShowMessage(qel::MessageIcon::Warning,
               Index == 1 ? NoBmpExtensionMessage : NoEmfExtensionMessage,
               QMessageBox::Ok | QMessageBox::Cancel, this, host.BeepOnWarning())
        == QMessageBox::Ok;
}

void TQELGraphOutput::FormClose()
{
    QString value;
    if (RetainCheckBox->isChecked()) {
        PrSizeSpinEditExit();
        PixWidSpinEditExit();
        PixHgtSpinEditExit();
        MarginSpinEditExit();
        const int destination = WordRadioButton->isChecked() ? 1
            : PPRadioButton->isChecked()                     ? 2
            : OtherRadioButton->isChecked()                  ? 3
                                                             : 1;
        value = qel::MakeOutputSettingsStr(PrVertCheckBox->isChecked(), PrHorzCheckBox->isChecked(),
            PrnBWCheckBox->isChecked(), PrIDCheckBox->isChecked(), StdCheckBox->isChecked(),
            BMPRadioButton->isChecked(), ShowRadioButton->isChecked(), DefSizeRadioButton->isChecked(),
            HgtCheckBox->isChecked(), PrSizeSpinEdit->GetValue(), destination, PixWidSpinEdit->GetValue(),
            PixHgtSpinEdit->GetValue(), MarginSpinEdit->GetValue());
    }
    // The write stands first in the condition so that it runs whether or not the box is ticked; a
    // failure is reported only to a user who asked to keep the settings.
    if (!WriteOutputSettings(ProgramFolder, value) && RetainCheckBox->isChecked())
        ShowError(qel::OutputSettingsWriteError, this);
}

void TQELGraphOutput::done(int result)
{
    // The Close button, Escape and the window's own close box end here, and the flag keeps a
    // second call from writing the settings again. It runs before QDialog::done hides the dialog,
    // so an error message still has a visible parent.
    if (!FClosed) {
        FClosed = true;
        FormClose();
    }
    QDialog::done(result);
}

void TQELGraphOutput::FormPaint()
{
    const QScreen* s = screen();
    // Comes with each paint and returns here unless the screen width changed. Storing the new
    // width below ends the work after one pass. From 1920 to 1280, a dialog 600 wide moves to the
    // screen's left edge plus 340.
    if (!s || s->geometry().width() == OutputScreenWidth)
        return;
    const QRect g = s->geometry();
    move(g.left() + (g.width() - width()) / 2, g.top() + (g.height() - height()) / 2);
    OutputScreenWidth = g.width();
    qel::CurrentGraphOutputHost().CheckSystemSettings();
    UpdateExportSettings();
}

void TQELGraphOutput::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The event also comes when the window loses activation, which needs no check.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        qel::CurrentGraphOutputHost().CheckSystemSettings();
}

void TQELGraphOutput::paintEvent(QPaintEvent* event)
{
    FormPaint();
    QDialog::paintEvent(event);
}
