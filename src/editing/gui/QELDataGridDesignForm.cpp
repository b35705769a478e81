/*
 * Lets the user restyle a spreadsheet grid and its descriptive header on a private preview, then
 * carries the accepted result to the live grid. Design calls DataGridDesignExecute, which fills
 * the dialog from the live grid and header label, runs it, and on acceptance copies the settings
 * to the grid, the label and the design scheme. Within the dialog, colours are set directly on the
 * preview grid, while font, index style and restore changes end in CreateNewGrid, which replaces
 * both the preview grid and its view. A reference to the preview grid is therefore stale after
 * CreateNewGrid and has to be fetched again through QELDataGridPrev. The colour buttons depend on
 * a chooser installed beforehand with SetDesignColorChooser.
 */
#include "editing/gui/QELDataGridDesignForm.h"

#include "editing/EditingHost.h"
#include "grid/GridFontMetrics.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELDataGridView.h"
#include "numeric/NumberFormat.h"
#include "numeric/gui/FontsGui.h"
#include "numeric/gui/LabelFit.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramState.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/FontChooserDialog.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/ScreenPlacement.h"
#include "settings/SettingsFiles.h"
#include "settings/gui/BoldItalicFonts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qel {

// Shared by all designer dialogs. It gets the parent, heading, current colour, position and a
// callback for trying colours, and its result tells whether the choice stands. While it is empty,
// ColorDialogExecute shows a message and reports a cancelled choice.
DesignColorChooser g_designColorChooser;
QEL_STATE_RESET(ResetDesignColorChooser, g_designColorChooser)

void SetDesignColorChooser(DesignColorChooser chooser)
{
    g_designColorChooser = std::move(chooser);
}

} // namespace qel

namespace {

// Frame width on each side of the preview's header panel. Heights given to that panel include it
// twice, and DataGridDesignExecute takes the same two pixels off again for the real header panel,
// so a change here must be matched there.
constexpr int BevelWidth = 1;
const QString HeaderCaption = QStringLiteral(" Descriptive file header");

// Four sets of fifteen values in the magnitudes of the preview: first value, smallest, largest.
const double SampleData[4][15] = {
    { 9874.128, 10102.55, 9650.301, 10442.461, 9476.221, 9988.07, 10210.9, 9733.482, 10051.6, 9899.315,
        10333.02, 9581.77, 9944.19, 10150.444, 9702.8 },
    { 6331.309, 6450.12, 6097.606, 6694.415, 6388.2, 6201.93, 6566.08, 6299.47, 6612.3, 6148.55, 6477.771,
        6359.01, 6530.66, 6240.8, 6420.04 },
    { 574.614, 552.31, 530.447, 561.09, 548.772, 539.6, 569.33, 556.021, 544.18, 571.9, 535.415, 559.66,
        550.2, 566.01, 542.73 },
    { 110.23, 121.455, 106.665, 138.8, 115.09, 129.77, 118.3, 133.016, 112.62, 125.4, 108.91, 136.2, 119.88,
        127.05, 114.347 },
};

QString ValueText(double v)
{
    return FloatToStr(v);
}

// Builds the font from family, size and the two style flags alone, so any other attribute of a
// source font, such as underline, is not carried over.
QFont StyledFont(const QString& family, int size, TFontStyles styles)
{
    QFont f(family);
    f.setPointSize(size);
    f.setBold(styles.testFlag(fsBold));
    f.setItalic(styles.testFlag(fsItalic));
    return f;
}

// Maps a style to its row in NSFontStyleBox: regular 0, italic 1, bold 2, bold italic 3. The order
// has to match the items added in the constructor and the cases in IndexStyle, which is the
// inverse.
int StyleIndex(TFontStyles s)
{
    const bool b = s.testFlag(fsBold);
    const bool i = s.testFlag(fsItalic);
    return b && i ? 3 : b ? 2 : i ? 1 : 0;
}

// Inverse of StyleIndex. An index outside 1 to 3, including the -1 a combo box gives when nothing
// is selected, yields the regular style.
TFontStyles IndexStyle(int index)
{
    switch (index) {
    case 1:
        return fsItalic;
    case 2:
        return fsBold;
    case 3:
        return TFontStyles(fsBold) | fsItalic;
    default:
        return {};
    }
}

void SetLabelColors(QLabel* label, qel::GridColor background, TColor text)
{
    QPalette p = label->palette();
    p.setColor(QPalette::Window, qel::GridQColor(background));
    p.setColor(QPalette::WindowText, qel::ToQColor(text));
    // A label does not paint its own background by default, so without this the Window colour set
    // above would have no effect.
    label->setAutoFillBackground(true);
    label->setPalette(p);
}

} // namespace

// Refers to the dialog constructed last. Being a QPointer, it turns null by itself when that
// dialog is destroyed.
QPointer<TQELDataGridDesign> QELDataGridDesign;

// Reads the given grid but never changes it: its colours, styles and font are copied into a
// separate preview grid. The order matters, as the header fields must be set before FollowHeader
// uses them, and the preview must be filled before CreateNewGrid copies it.
TQELDataGridDesign::TQELDataGridDesign(QWidget* Owner, const TQELDataGrid& grid, const QFont& headerFont,
    int headerPanelHeight, const qel::DesignerOptions& options)
    : qel::EditingDialog(Owner, QStringLiteral(" Spreadsheet designer"))
    , FOptions(options)
{
    QELDataGridDesign = this;
    setObjectName(QStringLiteral("QELDataGridDesign"));
    qel::InstallContextHelp(this, 150);
    auto* h = new QHBoxLayout(this);
    PreviewGroup = new QGroupBox(QStringLiteral(" Preview "), this);
    PreviewGroup->setObjectName(QStringLiteral("PreviewGroup"));
    qel::SetHelpContext(PreviewGroup, 160);
    auto* pv = new QVBoxLayout(PreviewGroup);
    pv->setSpacing(0);
    HeaderPrevPanel = new QFrame(PreviewGroup);
    HeaderPrevPanel->setObjectName(QStringLiteral("HeaderPrevPanel"));
    HeaderPrevPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    HeaderPrevPanel->setLineWidth(BevelWidth);
    auto* hp = new QVBoxLayout(HeaderPrevPanel);
    hp->setContentsMargins(0, 0, 0, 0);
    HeaderPrevLabel = new QLabel(HeaderCaption, HeaderPrevPanel);
    HeaderPrevLabel->setObjectName(QStringLiteral("HeaderPrevLabel"));
    // The caption is fitted to the panel's width rather than widening it.
    HeaderPrevLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    HeaderPrevLabel->installEventFilter(this);
    hp->addWidget(HeaderPrevLabel);
    // The height passed in is the inner height of the real header panel, so the bevel is added
    // above and below: 24 becomes 26.
    HeaderPrevPanel->setFixedHeight(headerPanelHeight + 2 * BevelWidth);
    pv->addWidget(HeaderPrevPanel);
    h->addWidget(PreviewGroup, 1);

    HeaderColor = grid.Color;
    HeaderFont = headerFont;
    // The header text colour comes from the owner's HeaderLabel if there is one, otherwise from
    // the owner's own text colour, and is black without an owner.
    HeaderFontColor
        = qel::FromQColor(Owner ? Owner->palette().color(QPalette::WindowText) : QColor(Qt::black));
    if (auto* label = Owner ? Owner->findChild<QLabel*>(QStringLiteral("HeaderLabel")) : nullptr)
        HeaderFontColor = qel::FromQColor(label->palette().color(QPalette::WindowText));
    FollowHeader();

    FPreview = std::make_unique<TQELDataGrid>();
    TQELDataGrid& p = *FPreview;
    p.SetMinActiveCols(1);
    p.SetMinActiveRows(1);
    // One column and one row more than the sample data: the samples fill columns 1 to 4 and rows 1
    // to 15, leaving column 0 and row 0 free.
    p.SetColCount(5);
    p.SetRowCount(16);
    p.SetDecimalPlaces(3);
    p.Options = TGridOptions { goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goThumbTracking };
    p.Color = grid.Color;
    p.FixedColor = grid.FixedColor;
    p.SetCellIndexStyle(grid.CellIndexStyle());
    p.SetTextFontStyle(grid.TextFontStyle());
    p.SetCellIndexColor(grid.CellIndexColor());
    p.SetTextFontColor(grid.TextFontColor());
    p.SetClippedFontColor(grid.ClippedFontColor());
    p.SetGridLineColor(grid.GridLineColor());
    p.SetFocusCellColor(grid.FocusCellColor());
    p.SetFont(grid.Font());
    for (int c = 1; c <= 4; ++c)
        for (int r = 1; r <= 15; ++r)
            p.SetCells(c, r, ValueText(SampleData[c - 1][r - 1]));
    // Even the first view is made by CreateNewGrid, which also sets QELDataGridPrev. The handlers
    // connected below dereference that pointer, so this has to come before any of them can run.
    CreateNewGrid(0);

    auto* side = new QVBoxLayout;
    auto* colors = new QGroupBox(QStringLiteral(" Colors "), this);
    colors->setObjectName(QStringLiteral("DataGridColorsGroup"));
    auto* cg = new QGridLayout(colors);
    // Each entry holds the address of a button member, so one loop can create the button, store it
    // in the dialog and wire it up.
    struct ColorButtonSpec {
        QPushButton** button;
        const char* name;
        const char* caption;
        int help;
    };
    const ColorButtonSpec colorButtons[] = {
        { &BGColorButton, "BGColorButton", "&BackGround", 162 },
        { &NSColorButton, "NSColorButton", "Cell &Index", 164 },
        { &GLColorButton, "GLColorButton", "Grid &Lines", 166 },
        { &FRColorButton, "FRColorButton", "&Focus Rect.", 168 },
        { &HeaderColorButton, "HeaderColorButton", "He&ader", 172 },
        { &DataColorButton, "DataColorButton", "Da&ta", 176 },
        { &ClippedColorButton, "ClippedColorButton", "Clippe&d Data", 178 },
        { &NSFontColorButton, "NSFontColorButton", "Inde&x Text", 180 },
    };
    int i = 0;
    for (const ColorButtonSpec& row : colorButtons) {
        *row.button = new QPushButton(QString::fromLatin1(row.caption), colors);
        (*row.button)->setObjectName(QString::fromLatin1(row.name));
        qel::SetHelpContext(*row.button, row.help);
        // Fills two columns row by row: the fifth button, with i equal to 4, goes to row 2, column
        // 0.
        cg->addWidget(*row.button, i / 2, i % 2);
        // The pointer is copied for the lambda to capture by value, because row refers to a local
        // array that is gone when the button is clicked.
        QPushButton* b = *row.button;
        connect(b, &QPushButton::clicked, this, [this, b] { ColorButtonClick(b); });
        ++i;
    }
    side->addWidget(colors);

    auto* fonts = new QGroupBox(QStringLiteral(" Fonts "), this);
    fonts->setObjectName(QStringLiteral("DataDisplayGroup"));
    auto* fg = new QGridLayout(fonts);
    DataFontButton = new QPushButton(QStringLiteral("&Grid"), fonts);
    DataFontButton->setObjectName(QStringLiteral("DataFontButton"));
    HeaderFontButton = new QPushButton(QStringLiteral("H&eader"), fonts);
    HeaderFontButton->setObjectName(QStringLiteral("HeaderFontButton"));
    qel::SetHelpContext(DataFontButton, 174);
    qel::SetHelpContext(HeaderFontButton, 170);
    QLabel* styleLabel
        = NewLabel(fonts, QStringLiteral("FontStyleLabel"), QStringLiteral("Grid I&ndex Style:"));
    NSFontStyleBox = new QComboBox(fonts);
    NSFontStyleBox->setObjectName(QStringLiteral("NSFontStyleBox"));
    NSFontStyleBox->addItems({ QStringLiteral("Regular"), QStringLiteral("Italic"), QStringLiteral("Bold"),
        QStringLiteral("Bold Italic") });
    NSFontStyleBox->setCurrentIndex(StyleIndex(grid.CellIndexStyle()));
    // Lets eventFilter notice when the box gains or loses the focus, which switches the preview's
    // goTabs option.
    NSFontStyleBox->installEventFilter(this);
    styleLabel->setBuddy(NSFontStyleBox);
    qel::SetHelpContext(NSFontStyleBox, 182);
    fg->addWidget(DataFontButton, 0, 0);
    fg->addWidget(HeaderFontButton, 0, 1);
    fg->addWidget(styleLabel, 1, 0, 1, 2);
    fg->addWidget(NSFontStyleBox, 2, 0, 1, 2);
    side->addWidget(fonts);
    connect(DataFontButton, &QPushButton::clicked, this, [this] { DataFontButtonClick(); });
    connect(HeaderFontButton, &QPushButton::clicked, this, [this] { HeaderFontButtonClick(); });
    // The activated signal comes from a user's choice and not from setCurrentIndex, so
    // RestoreButtonClick can update the box without triggering a second rebuild of the preview.
    connect(NSFontStyleBox, &QComboBox::activated, this, [this] { NSFontStyleBoxClick(); });

    SaveCheckBox = new QCheckBox(QStringLiteral(" &Save scheme as the new defaults"), this);
    SaveCheckBox->setObjectName(QStringLiteral("SaveCheckBox"));
    qel::SetHelpContext(SaveCheckBox, 184);
    side->addWidget(SaveCheckBox);

    auto* restore = new QGroupBox(QStringLiteral(" Restore "), this);
    restore->setObjectName(QStringLiteral("RestoreGroup"));
    auto* rg = new QGridLayout(restore);
    UserRestoreButton = new QRadioButton(QStringLiteral("&User default"), restore);
    UserRestoreButton->setObjectName(QStringLiteral("UserRestoreButton"));
    ProgramRestoreButton = new QRadioButton(QStringLiteral("&Program default"), restore);
    ProgramRestoreButton->setObjectName(QStringLiteral("ProgramRestoreButton"));
    RestoreButton = new QPushButton(QStringLiteral("&Restore"), restore);
    RestoreButton->setObjectName(QStringLiteral("RestoreButton"));
    qel::SetHelpContext(UserRestoreButton, 186);
    qel::SetHelpContext(ProgramRestoreButton, 188);
    qel::SetHelpContext(RestoreButton, 190);
    // One of the two radio buttons has to start checked; RestoreButtonClick tests the program
    // button alone and takes anything else to mean the user default.
    UserRestoreButton->setChecked(true);
    rg->addWidget(UserRestoreButton, 0, 0);
    rg->addWidget(ProgramRestoreButton, 1, 0);
    rg->addWidget(RestoreButton, 0, 1, 2, 1);
    side->addWidget(restore);
    connect(RestoreButton, &QPushButton::clicked, this, [this] { RestoreButtonClick(); });
    side->addStretch(1);
    side->addLayout(ButtonRow(150));
    h->addLayout(side);
    resize(760, 470);
}

TQELDataGridDesign::~TQELDataGridDesign()
{
    // The view works on the grid owned by FPreview. Members are destroyed before the QWidget base
    // deletes its children, so a view left to the base would for a moment outlive its grid.
    delete PreviewView;
    PreviewView = nullptr;
}

// Brings the preview caption in line with HeaderFont, HeaderColor and HeaderFontColor. The font is
// set before the text is fitted, since the fit depends on it, and fitting starts from the full
// HeaderCaption so that a caption shortened earlier can grow again.
void TQELDataGridDesign::FollowHeader()
{
    HeaderPrevLabel->setFont(HeaderFont);
    SetLabelColors(HeaderPrevLabel, HeaderColor, HeaderFontColor);
    HeaderPrevLabel->setText(FitTextToLabel(HeaderPrevLabel, HeaderCaption));
}

// Keeps goTabs on in the preview grid while the style box has the focus; NSFontStyleBoxExit takes
// it off. The repaint comes from ResetFocusRect here, whereas the exit has to ask for its own.
void TQELDataGridDesign::NSFontStyleBoxEnter()
{
    QELDataGridPrev->Options.insert(goTabs);
    ResetFocusRect();
}

void TQELDataGridDesign::NSFontStyleBoxExit()
{
    QELDataGridPrev->Options.remove(goTabs);
    if (PreviewView)
        PreviewView->viewport()->update();
}

bool TQELDataGridDesign::eventFilter(QObject* watched, QEvent* event)
{
    // A new label width calls for a new fit, again from the full caption. The event is not
    // consumed: like the focus events below, it goes on to the base class.
    if (watched == HeaderPrevLabel && event->type() == QEvent::Resize)
        HeaderPrevLabel->setText(FitTextToLabel(HeaderPrevLabel, HeaderCaption));
    if (watched == NSFontStyleBox && event->type() == QEvent::FocusIn)
        NSFontStyleBoxEnter();
    // The list's own drop-down takes the focus for a moment; the list is not left then.
    if (watched == NSFontStyleBox && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        NSFontStyleBoxExit();
    return qel::EditingDialog::eventFilter(watched, event);
}

// Outer height of the preview's header panel: five quarters of the font height plus the bevel.
// Fonts lower than the 12-point size of the same family count as that size, so the panel does not
// shrink below it. With heights of 19 at 12 points and 25 for the chosen font, this gives 5 * 25 /
// 4 = 31 in whole numbers, plus 2, so 33.
int TQELDataGridDesign::HeaderPanelHeight() const
{
    QFont twelve = HeaderFont;
    twelve.setPointSize(12);
    const int h12 = QFontMetrics(twelve).height();
    const int h = QFontMetrics(HeaderFont).height();
    return 5 * std::max(h12, h) / 4 + 2 * BevelWidth;
}

// For changes of the header font, which can alter the panel height. Changes of colour alone need
// no more than FollowHeader.
void TQELDataGridDesign::LayOutHeader()
{
    FollowHeader();
    HeaderPrevPanel->setFixedHeight(HeaderPanelHeight());
}

// Replaces the preview grid and its view by new ones carrying the same settings and cell texts.
// With Lock equal to 1, painting of the dialog is suspended during the swap, so the moment without
// a view is not drawn. Any reference to the former grid is invalid afterwards.
void TQELDataGridDesign::CreateNewGrid(int Lock)
{
    if (Lock == 1)
        setUpdatesEnabled(false);
    auto fresh = std::make_unique<TQELDataGrid>();
    fresh->Assign(*FPreview);
    fresh->SetNewGrid(0);
    // The sample texts are copied from the outgoing preview, which therefore has to stay alive
    // until the move into FPreview below.
    for (int c = 1; c <= 4; ++c)
        for (int r = 1; r <= 15; ++r)
            fresh->SetCells(c, r, FPreview->Cells(c, r));
    // The old view shows the grid being replaced and goes first; until the new one is made there
    // is none, so a view that cannot be made leaves no pointer to the deleted one.
    delete std::exchange(PreviewView, nullptr);
    // Frees the former grid; QELDataGridPrev has to be pointed at the new one before anything else
    // uses it.
    FPreview = std::move(fresh);
    QELDataGridPrev = FPreview.get();
    PreviewView = new TQELDataGridView(QELDataGridPrev, PreviewGroup);
    PreviewView->setObjectName(QStringLiteral("QELDataGridPrev"));
    // The keyboard focus stays with the dialog's own controls; the preview is scrolled from
    // keyPressEvent with Alt and the navigation keys.
    PreviewView->setFocusPolicy(Qt::NoFocus);
    // The designer's own wheel scrolling serves the preview too.
    PreviewView->OnMouseWheel = [this](QWheelEvent* e) {
        wheelEvent(e);
        return true;
    };
    qel::SetHelpContext(PreviewView, 160);
    PreviewGroup->layout()->addWidget(PreviewView);
    PreviewView->show();
    ResetFocusRect();
    if (Lock == 1)
        setUpdatesEnabled(true);
}

// Puts the focus cell of the preview back on the first data cell and repaints. The view may be
// missing, but QELDataGridPrev must be set.
void TQELDataGridDesign::ResetFocusRect()
{
    QELDataGridPrev->FocusCell(1, 1, true);
    if (PreviewView)
        PreviewView->viewport()->update();
}

// Reads the colour a button stands for from the preview grid. A button not matched here, in
// practice HeaderColorButton, gives the header text colour, which the dialog holds itself.
// ApplyColor is the counterpart and falls back in the same way, so a new colour button needs a
// branch in both.
TColor TQELDataGridDesign::ColorOf(QPushButton* b) const
{
    const TQELDataGrid& g = *QELDataGridPrev;
    if (b == BGColorButton)
        return static_cast<TColor>(g.Color);
    if (b == NSColorButton)
        return static_cast<TColor>(g.FixedColor);
    if (b == GLColorButton)
        return static_cast<TColor>(g.GridLineColor());
    if (b == FRColorButton)
        return static_cast<TColor>(g.FocusCellColor());
    if (b == DataColorButton)
        return static_cast<TColor>(g.TextFontColor());
    if (b == ClippedColorButton)
        return static_cast<TColor>(g.ClippedFontColor());
    if (b == NSFontColorButton)
        return static_cast<TColor>(g.CellIndexColor());
    return HeaderFontColor;
}

// Writes a colour into the pending state and repaints the existing view; unlike a font change, it
// needs no new grid. It serves both for trying colours while the chooser is open and for putting
// the saved colour back.
void TQELDataGridDesign::ApplyColor(QPushButton* b, TColor color)
{
    TQELDataGrid& g = *QELDataGridPrev;
    const auto c = static_cast<qel::GridColor>(color);
    if (b == BGColorButton) {
        g.Color = c;
        // The header shares the grid's background, so this one button changes both.
        HeaderColor = c;
        FollowHeader();
    } else if (b == NSColorButton) {
        g.FixedColor = c;
    } else if (b == GLColorButton) {
        g.SetGridLineColor(c);
    } else if (b == FRColorButton) {
        g.SetFocusCellColor(c);
    } else if (b == DataColorButton) {
        g.SetTextFontColor(c);
    } else if (b == ClippedColorButton) {
        g.SetClippedFontColor(c);
    } else if (b == NSFontColorButton) {
        g.SetCellIndexColor(c);
    } else {
        HeaderFontColor = color;
        FollowHeader();
    }
    if (PreviewView)
        PreviewView->viewport()->update();
}

namespace {

// Ties a button to the heading of its colour dialog. The button is a pointer to member because the
// table is shared while the buttons belong to a dialog instance. It is searched both ways, by
// button in ColorButtonClick and by heading in ColorDialogExecute, so headings must be unique.
struct ColorSlot {
    QPushButton* TQELDataGridDesign::*button;
    const char* heading;
};
const ColorSlot ColorSlots[] = {
    { &TQELDataGridDesign::BGColorButton, " Grid background color" },
    { &TQELDataGridDesign::NSColorButton, " Cell Index color" },
    { &TQELDataGridDesign::GLColorButton, " Grid lines color" },
    { &TQELDataGridDesign::FRColorButton, " Focus rectangle color" },
    { &TQELDataGridDesign::DataColorButton, " Data color" },
    { &TQELDataGridDesign::ClippedColorButton, " Clipped data color" },
    { &TQELDataGridDesign::NSFontColorButton, " Cell Index text color" },
    { &TQELDataGridDesign::HeaderColorButton, " Header text color" },
};

} // namespace

// Runs the installed chooser for the button whose heading matches exactly, leading space included.
// With an unknown heading the chooser still opens, but colours tried in it change nothing. The
// result is false on cancel and also when no chooser is installed.
bool TQELDataGridDesign::ColorDialogExecute(const QString& Heading)
{
    QPushButton* target = nullptr;
    for (const ColorSlot& slot : ColorSlots)
        if (Heading == QLatin1String(slot.heading))
            target = this->*slot.button;
    QELDataGridPrev->Options.insert(goTabs);
    ResetFocusRect();
    bool ok = false;
    if (!qel::g_designColorChooser) {
        ShowInformation(qel::ColorChooserMissingText);
    } else {
        // The dialog is moved first, because the chooser's position below is worked out from where
        // the dialog stands on the screen.
        CentreOnScreen();
        // Beside the preview, which stays in view while colours are tried.
        const QPoint topLeft
            = mapToGlobal(QPoint(PreviewGroup->geometry().right() + PreviewGroup->y(), PreviewGroup->y()));
        ok = qel::g_designColorChooser(this, Heading, DesignSavedColor, topLeft, [this, target](TColor c) {
            if (target)
                ApplyColor(target, c);
        });
    }
    QELDataGridPrev->Options.remove(goTabs);
    update();
    CentreOnScreen();
    // Handles the pending paint and move events before control returns to the button handler.
    QApplication::processEvents();
    return ok;
}

void TQELDataGridDesign::ColorButtonClick(QPushButton* b)
{
    QString heading;
    for (const ColorSlot& slot : ColorSlots)
        if (this->*slot.button == b)
            heading = QString::fromLatin1(slot.heading);
    // Remembers the colour before the chooser opens, since trying colours overwrites it in the
    // preview. On false it is put back; on true the colour last passed to the callback simply
    // stays.
    DesignSavedColor = ColorOf(b);
    if (!ColorDialogExecute(heading))
        ApplyColor(b, DesignSavedColor);
    b->setFocus();
}

// The second argument lets a message belong to an open font dialog instead of the designer beneath
// it.
void TQELDataGridDesign::ShowInformation(const QString& text, QWidget* over)
{
    qel::ShowMessage(
        qel::MessageIcon::Information, text, QMessageBox::Ok, over ? over : this, FOptions.BeepOnInformation);
}

// Returns the reason a font cannot be used for the grid, or an empty string if it can. The
// character set is tested first, then whether the digits are equally wide; a DigitsEqual function
// in the options replaces the built-in fixed-pitch test.
QString TQELDataGridDesign::GridFontRefusal(const QFont& font) const
{
    if (!qel::FontHasLatinCharSet(font.family()))
        return qel::AnsiCharSetOnlyText;
    const QString family = FontFamilyName(font.family());
    const bool equal
        = FOptions.DigitsEqual ? FOptions.DigitsEqual(family) : IsFixedPitchFont(family, QStringLiteral("N"));
    return equal ? QString() : qel::UnequalDigitsText;
}

// Stores the style twice, as the grid's text style and within its font, so that the two agree. The
// view is not rebuilt here; callers follow up with CreateNewGrid.
void TQELDataGridDesign::TakeGridFont(const QFont& font)
{
    TQELDataGrid& g = *QELDataGridPrev;
    g.SetTextFontStyle(qel::BoldItalicOf(font));
    g.SetFont(StyledFont(FontFamilyName(font.family()), font.pointSize(), qel::BoldItalicOf(font)));
}

void TQELDataGridDesign::TakeHeaderFont(const QFont& font)
{
    HeaderFont = StyledFont(FontFamilyName(font.family()), font.pointSize(), qel::BoldItalicOf(font));
    LayOutHeader();
}

// Centres the preview and the font dialog side by side in the available screen area and records
// the dialog's position for the placement callbacks.
void TQELDataGridDesign::PlaceFontDialog(qel::FontChooserDialog& dialog, const QSize& size)
{
    const QRect area = qel::AvailableRectOf(this);
    const int groupWidth = PreviewGroup->contentsRect().width();
    int total = groupWidth + size.width();
    int offset = 2 * PreviewGroup->y();
    // Too little width makes the offset negative, so the font dialog overlaps the preview. With an
    // area of 1000, a preview of 600 and a dialog of 500, the total is 1100, the offset becomes
    // -100 and the designer moves to the left edge of the area.
    if (total > area.width()) {
        offset = area.width() - total;
        total = area.width();
    }
    move(area.left() + (area.width() - total) / 2,
        area.top() + (area.height() - frameGeometry().height()) / 2);
    // Has to follow the move above, as mapToGlobal depends on the designer's new position.
    FontDialogPoint = mapToGlobal(QPoint(PreviewGroup->geometry().right() + offset, PreviewGroup->y()));
    FontDialogRect = QRect(FontDialogPoint, size);
    dialog.move(FontDialogPoint);
}

// Lets the user try grid fonts on the preview. Apply rebuilds the preview at once, OK keeps the
// chosen font if it is acceptable, and any other outcome brings back the font and style from
// before. The preview is rebuilt at the end in every case.
void TQELDataGridDesign::DataFontButtonClick()
{
    TQELDataGrid& g = *QELDataGridPrev;
    g.Options.insert(goTabs);
    ResetFocusRect();
    // Both are copies, not references, because Apply may destroy the grid they come from.
    const QFont remembered = g.Font();
    const TFontStyles rememberedStyle = g.TextFontStyle();
    qel::FontChooserDialog dialog(this);
    dialog.SetSizeRange(TQELDataGrid::MinFontSize, TQELDataGrid::MaxFontSize);
    dialog.SetBeepOnRefusal(FOptions.BeepOnInformation);
    dialog.SetCurrentFont(StyledFont(remembered.family(), remembered.pointSize(), rememberedStyle));
    dialog.SetPlacement([this, &dialog](const QSize& size) {
        PlaceFontDialog(dialog, size);
        return FontDialogPoint;
    });
    dialog.SetApplyHandler([this, &dialog](const QFont& f) {
        const QString refusal = GridFontRefusal(f);
        // A refused font leaves the preview as it was and the font dialog open for another choice.
        if (!refusal.isEmpty()) {
            ShowInformation(refusal, &dialog);
            return;
        }
        TakeGridFont(f);
        CreateNewGrid(1);
    });
    // RunFontDialog, if set, stands in for the modal loop and must return a dialog result code in
    // the same way.
    const int result = RunFontDialog ? RunFontDialog(dialog) : dialog.exec();
    CentreOnScreen();
    bool taken = false;
    if (result == QDialog::Accepted) {
        // Tested again here, since OK can be pressed on a font that never went through Apply.
        const QString refusal = GridFontRefusal(dialog.CurrentFont());
        if (refusal.isEmpty()) {
            TakeGridFont(dialog.CurrentFont());
            taken = true;
        } else {
            ShowInformation(refusal);
        }
    }
    if (!taken) {
        // Goes through QELDataGridPrev and not g: after an Apply, g refers to a grid that
        // CreateNewGrid has already freed.
        QELDataGridPrev->SetTextFontStyle(rememberedStyle);
        QELDataGridPrev->SetFont(remembered);
    }
    QELDataGridPrev->Options.remove(goTabs);
    CreateNewGrid(0);
    DataFontButton->setFocus();
}

// Follows the same course as DataFontButtonClick, with the state in HeaderFont instead of the
// grid. The header shows text, so the character set is checked but not the width of the digits.
void TQELDataGridDesign::HeaderFontButtonClick()
{
    const QFont remembered = HeaderFont;
    qel::FontChooserDialog dialog(this);
    dialog.SetSizeRange(8, 16);
    dialog.SetBeepOnRefusal(FOptions.BeepOnInformation);
    dialog.SetCurrentFont(HeaderFont);
    dialog.SetPlacement([this, &dialog](const QSize& size) {
        PlaceFontDialog(dialog, size);
        return FontDialogPoint;
    });
    dialog.SetApplyHandler([this, &dialog](const QFont& f) {
        if (!qel::FontHasLatinCharSet(f.family())) {
            ShowInformation(qel::AnsiCharSetOnlyText, &dialog);
            return;
        }
        TakeHeaderFont(f);
    });
    const int result = RunFontDialog ? RunFontDialog(dialog) : dialog.exec();
    CentreOnScreen();
    bool taken = false;
    if (result == QDialog::Accepted) {
        if (qel::FontHasLatinCharSet(dialog.CurrentFont().family())) {
            TakeHeaderFont(dialog.CurrentFont());
            taken = true;
        } else {
            ShowInformation(qel::AnsiCharSetOnlyText);
        }
    }
    if (!taken) {
        // Assigned directly rather than through TakeHeaderFont, so the earlier font returns
        // exactly as it was, with attributes that StyledFont would drop.
        HeaderFont = remembered;
        LayOutHeader();
    }
    // The header panel may have a new height, which changes the room left for the grid view below
    // it.
    CreateNewGrid(0);
    HeaderFontButton->setFocus();
}

void TQELDataGridDesign::NSFontStyleBoxClick()
{
    QELDataGridPrev->SetCellIndexStyle(IndexStyle(NSFontStyleBox->currentIndex()));
    CreateNewGrid(1);
}

// Loads a complete scheme into the preview, either the program's defaults or the one stored in the
// program folder. The scheme is read into a local variable first, so a failed read leaves the
// preview untouched.
void TQELDataGridDesign::RestoreButtonClick()
{
    qel::GridDesignScheme s;
    if (ProgramRestoreButton->isChecked()) {
        qel::SetSchemeDefaults(s);
    } else {
        int status = 0;
        if (!qel::ReadScheme(FOptions.ProgramFolder, s, status)) {
            // Keeps the status within the range used for messages: 0 becomes 1 and 7 becomes 4. A
            // value of 1 is reported as information, the others as errors, each with its own beep
            // setting.
            const int k = std::clamp(status, 1, 4);
            qel::ShowMessage(k == 1 ? qel::MessageIcon::Information : qel::MessageIcon::Error,
                qel::RestoreFailureMessage(k), QMessageBox::Ok, this,
                k == 1 ? FOptions.BeepOnInformation : FOptions.BeepOnError);
            return;
        }
    }
    HeaderFont = StyledFont(s.HeaderFontName, s.HeaderFontSize, s.HeaderFontStyle);
    HeaderFontColor = s.HeaderFontColor;
    TQELDataGrid& g = *QELDataGridPrev;
    g.Color = static_cast<qel::GridColor>(s.GridColor);
    g.FixedColor = static_cast<qel::GridColor>(s.GridFixedColor);
    g.SetCellIndexColor(static_cast<qel::GridColor>(s.GridCellIndexColor));
    g.SetTextFontColor(static_cast<qel::GridColor>(s.GridTextFontColor));
    g.SetClippedFontColor(static_cast<qel::GridColor>(s.GridClippedFontColor));
    g.SetGridLineColor(static_cast<qel::GridColor>(s.GridLinesColor));
    g.SetFocusCellColor(static_cast<qel::GridColor>(s.GridFocusCellColor));
    g.SetCellIndexStyle(s.GridCellIndexStyle);
    g.SetTextFontStyle(s.GridTextFontStyle);
    g.SetFont(StyledFont(s.GridFontName, s.GridFontSize, s.GridFontStyle));
    // The header background is not taken from a scheme field of its own; it follows the grid
    // colour, as it does in ApplyColor.
    HeaderColor = g.Color;
    LayOutHeader();
    NSFontStyleBox->setCurrentIndex(StyleIndex(g.CellIndexStyle()));
    // Comes last because it frees the grid that g refers to.
    CreateNewGrid(1);
}

// With Alt held, the navigation keys scroll the preview, which cannot take the focus itself. Other
// Alt combinations go to the base class, so the button mnemonics keep working.
void TQELDataGridDesign::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & Qt::AltModifier) {
        const int page = PreviewView ? std::max(PreviewView->VisibleRowCount(), 1) : 1;
        int rows = 0, cols = 0;
        switch (event->key()) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            rows = qel::PageRows(event->key(), page);
            break;
        case Qt::Key_Home:
            // Three pages stand for the whole way: with six visible rows that is 18 rows, more
            // than the 15 rows of samples.
            rows = -3 * page;
            break;
        case Qt::Key_End:
            rows = 3 * page;
            break;
        case Qt::Key_Up:
            rows = -1;
            break;
        case Qt::Key_Down:
            rows = 1;
            break;
        case Qt::Key_Left:
            cols = -1;
            break;
        case Qt::Key_Right:
            cols = 1;
            break;
        default:
            qel::EditingDialog::keyPressEvent(event);
            return;
        }
        qel::ScrollDialogGrid(PreviewView, rows, cols);
        event->accept();
        return;
    }
    qel::EditingDialog::keyPressEvent(event);
}

// Turns any vertical wheel movement into two rows, whatever its size: a negative delta scrolls
// down, a positive one up, a purely horizontal one not at all. While the style box has the focus
// the preview stays put, yet the event is still accepted and so does not travel on to the parent.
void TQELDataGridDesign::wheelEvent(QWheelEvent* event)
{
    if (QApplication::focusWidget() != NSFontStyleBox && event->angleDelta().y() != 0)
        qel::ScrollDialogGrid(PreviewView, event->angleDelta().y() < 0 ? 2 : -2);
    event->accept();
}

namespace qel {

// Returns false if there is no grid or the dialog is not accepted, and true otherwise, even if
// nothing was altered or the scheme could not be saved. Neither the grid nor the design is touched
// before acceptance.
bool DataGridDesignExecute(EditingHost& host, GridDesignScheme& design, const DesignerOptions& options)
{
    TQELDataGrid* g = host.Grid();
    if (!g)
        return false;
    QWidget* window = host.DataWindow();
    QLabel* headerLabel = window ? window->findChild<QLabel*>(QStringLiteral("HeaderLabel")) : nullptr;
    QWidget* headerPanel = window ? window->findChild<QWidget*>(QStringLiteral("HeaderPanel")) : nullptr;
    // The font on the visible header label takes precedence over the one in the design, which
    // serves when there is no label.
    const QFont headerFont = headerLabel
        ? headerLabel->font()
        : StyledFont(design.HeaderFontName, design.HeaderFontSize, design.HeaderFontStyle);
    const TColor headerColor = headerLabel ? FromQColor(headerLabel->palette().color(QPalette::WindowText))
                                           : design.HeaderFontColor;
    TQELDataGridDesign d(window, *g, headerFont, headerPanel ? headerPanel->height() : 24, options);
    // Overrides the colour the constructor picked, which without a label would be the window's
    // text colour and not the design's. LayOutHeader then applies it and replaces the panel height
    // passed in by one computed from the font.
    d.HeaderFontColor = headerColor;
    d.LayOutHeader();
    d.CentreOnScreen();
    if (!RunEditingDialog(host, d))
        return false;

    // Fetched after the dialog has run, since the preview grid may have been replaced many times
    // meanwhile. It belongs to d and stays valid until this function returns.
    const TQELDataGrid& p = *d.QELDataGridPrev;
    // Fonts are compared by family, point size and bold or italic, the properties the designer
    // edits, so a difference in another attribute does not count as a change.
    const bool changed = d.HeaderColor != g->Color || d.HeaderFont.family() != headerFont.family()
        || d.HeaderFont.pointSize() != headerFont.pointSize() || d.HeaderFontColor != headerColor
        || qel::BoldItalicOf(d.HeaderFont) != qel::BoldItalicOf(headerFont) || p.FixedColor != g->FixedColor
        || p.CellIndexStyle() != g->CellIndexStyle() || p.TextFontStyle() != g->TextFontStyle()
        || p.CellIndexColor() != g->CellIndexColor() || p.TextFontColor() != g->TextFontColor()
        || p.ClippedFontColor() != g->ClippedFontColor() || p.GridLineColor() != g->GridLineColor()
        || p.FocusCellColor() != g->FocusCellColor() || p.Font().family() != g->Font().family()
        || p.Font().pointSize() != g->Font().pointSize()
        || qel::BoldItalicOf(p.Font()) != qel::BoldItalicOf(g->Font());
    if (changed) {
        host.UpdateHourGlass();
        if (headerLabel) {
            headerLabel->setFont(d.HeaderFont);
            QPalette lp = headerLabel->palette();
            lp.setColor(QPalette::WindowText, ToQColor(d.HeaderFontColor));
            headerLabel->setPalette(lp);
            // HeaderPanelHeight includes the preview's bevel of one pixel on each side, which is
            // taken off here: 33 in the preview becomes 31.
            if (headerPanel)
                headerPanel->setFixedHeight(d.HeaderPanelHeight() - 2);
            host.UpdateHeader();
        }
        design.HeaderFontName = d.HeaderFont.family();
        design.HeaderFontSize = d.HeaderFont.pointSize();
        design.HeaderFontColor = d.HeaderFontColor;
        design.HeaderFontStyle = qel::BoldItalicOf(d.HeaderFont);
        g->Color = p.Color;
        g->FixedColor = p.FixedColor;
        g->SetCellIndexStyle(p.CellIndexStyle());
        g->SetTextFontStyle(p.TextFontStyle());
        g->SetCellIndexColor(p.CellIndexColor());
        g->SetTextFontColor(p.TextFontColor());
        g->SetClippedFontColor(p.ClippedFontColor());
        g->SetGridLineColor(p.GridLineColor());
        g->SetFocusCellColor(p.FocusCellColor());
        g->SetFont(FontWithStyles(p.Font(), p.TextFontStyle()));
        design.GridColor = static_cast<TColor>(p.Color);
        design.GridFixedColor = static_cast<TColor>(p.FixedColor);
        design.GridCellIndexStyle = p.CellIndexStyle();
        design.GridTextFontStyle = p.TextFontStyle();
        design.GridCellIndexColor = static_cast<TColor>(p.CellIndexColor());
        design.GridTextFontColor = static_cast<TColor>(p.TextFontColor());
        design.GridClippedFontColor = static_cast<TColor>(p.ClippedFontColor());
        design.GridLinesColor = static_cast<TColor>(p.GridLineColor());
        design.GridFocusCellColor = static_cast<TColor>(p.FocusCellColor());
        design.GridFontName = p.Font().family();
        design.GridFontSize = p.Font().pointSize();
        // The scheme holds style and colour both for the text and for the font; the font's values
        // are copied from the text's so that the pairs agree.
        design.GridFontStyle = design.GridTextFontStyle;
        design.GridFontColor = design.GridTextFontColor;
        // The window behind the grid takes the grid's background colour too.
        if (window) {
            QPalette wp = window->palette();
            wp.setColor(QPalette::Window, GridQColor(g->Color));
            window->setPalette(wp);
        }
    }
    // Saving does not depend on a change: with the box checked, an unaltered design is written as
    // well. A failed write is reported, but the new look stays in place.
    if (d.SaveCheckBox->isChecked() && !WriteScheme(options.ProgramFolder, design)) {
        QApplication::processEvents();
        // SetMainEnabled is switched on for the duration of the message and off again afterwards.
        host.SetMainEnabled(true);
        ShowMessage(
            MessageIcon::Error, WritePreferencesFailedText, QMessageBox::Ok, window, options.BeepOnError);
        host.SetMainEnabled(false);
    }
    return true;
}

// Runs the designer and, once it is accepted, has the live grid laid out again and repainted. This
// happens even if the user changed nothing.
void Design(EditingHost& host, GridDesignScheme& design, const DesignerOptions& options)
{
    TQELDataGrid* g = host.Grid();
    if (!g)
        return;
    // Read before the dialog runs, because accepting may give the grid another font. The earlier
    // width is stored in OldCharWidth before SetNewGrid is called.
    const int charWidth = g->CharWidth;
    if (DataGridDesignExecute(host, design, options)) {
        FailurePoint("spreadsheet design");
        g->OldCharWidth = charWidth;
        g->SetNewGrid(1);
        host.RepaintDataWindow();
    }
}

} // namespace qel
