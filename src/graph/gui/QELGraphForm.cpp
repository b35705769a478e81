/*
 * Runs the graph window: it builds the picture area, the side panel and the context menu, turns
 * the panel's choices into a graph type and puts the drawn picture on show. A click on a type
 * button goes through a guarded command to Redraw, which picks the plain or the inset drawing;
 * DisplayGraph then paints an image, hands it to ShowDrawing and places the drag areas. Graph
 * type, template, plot measures and drawn counts are shared global state, so a drawing must be
 * finished before the status and popup methods can read its counts. While FTag is 0, resizing and
 * the type and override handlers stop before any layout or redraw.
 */
#include "graph/gui/QELGraphForm.h"

#include "datafiles/FileState.h"
#include "graph/GraphAxes.h"
#include "graph/GraphDocuments.h"
#include "graph/GraphState.h"
#include "graph/GraphTemplateChange.h"
#include "graph/InsetLayout.h"
#include "graph/gui/GraphOptionDialogs.h"
#include "graph/gui/GraphPainter.h"
#include "numeric/CVProfiles.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/ProgramState.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "settings/GraphTemplateStorage.h"
#include "settings/ProcGlobals.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <vector>

// Set by the constructor and cleared by the destructor; as a QPointer it also becomes null by
// itself when the window is destroyed.
QPointer<TQELGraph> QELGraph;
// Start value far outside the offsets CheckFormSize computes (about -210 for a panel of height 0),
// so its first call sees a change and places the controls.
int PanelTopOffset = -2000;
int TemplateIndex = 0;
QChar GraphDecimalMark = QLatin1Char('.');
// Tops of the six panel rows in the order of FPanelBlocks, before the centring offset is added.
// The last row, 395, holds both the output and the help button.
std::array<int, 6> PanelDesignTops { 0, 39, 181, 244, 356, 395 };
QStringList CVMaxStrings;
QStringList GraphFunctionRecords;
// View fields set aside by StoreTempVars. They serve both for restoring an override and as the old
// state that TemplateGraphChanged compares with.
TGraphTemplate SavedTemplate;
QString SavedTemplateName;
int MinShadingSpacing = 2;
QRect LabelDragRect, TableDragRect;
// Factors from bitmap pixels to widget pixels, set after each plain drawing and used to place the
// drag rectangles.
double ImageScaleX = 1.0, ImageScaleY = 1.0;
bool TitleVisible = false, LabelVisible = false, IDVisible = false;

namespace {

constexpr int PanelWidth = 194;
// The last row starts at 395 and its buttons are 25 high, which gives 420. A change of
// PanelDesignTops or of that button height has to be carried over here, or the centring is off.
constexpr int BlockHeight = 420; // design height of the panel's controls
const QString ProgramDefaultName = QStringLiteral("Program default");

// The panel takes its height from the window's row only once it is shown (or the row changes
// without the window): its controls are centred again at every new height.
class PanelResizeFilter : public QObject {
public:
    // The window is the parent, so the filter is deleted with it and needs no other owner.
    explicit PanelResizeFilter(TQELGraph* window)
        : QObject(window)
        , W(window)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched == W->GraphPanel)
            W->PanelResized();
        // The base class returns false, so the panel still gets the event after the controls have
        // been placed.
        return QObject::eventFilter(watched, event);
    }

private:
    TQELGraph* W;
};

// Busy windows around a redraw, put back whatever happens.
struct BusyWindows {
    GraphMainWindow* Main;
    QWidget* Window;
    BusyWindows(GraphMainWindow* m, QWidget* w)
        : Main(m)
        , Window(w)
    {
        Window->setEnabled(false);
        Main->SetMainEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyWindows()
    {
        // Events queued during the work are delivered while the window is still disabled, so
        // clicks made meanwhile are dropped instead of starting another command.
        QApplication::processEvents();
        Window->setEnabled(true);
        Main->SetMainEnabled(true);
        // Override cursors form a stack, so each one set needs exactly one restore.
        QApplication::restoreOverrideCursor();
    }
};

// Takes a function number counted from 1: k = 1 reads entry 0. A number outside the list counts as
// no text, so a list shorter than the function count does no harm.
bool HasText(const QStringList& list, int k)
{
    return k >= 1 && k <= list.size() && !list.at(k - 1).isEmpty();
}

} // namespace

TQELGraphImage::TQELGraphImage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("GraphImage"));
}

// Draws the stored picture unscaled at the top left over the background. After a resize the
// picture is cut off or leaves a margin until CheckFormSize has it drawn again.
void TQELGraphImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    qel::GuardPaint(this, QStringLiteral("Graph"), [&] {
        qel::FailurePoint("graph picture");
        if (!Picture.isNull())
            p.drawImage(0, 0, Picture);
    });
}

void TQELGraphImage::contextMenuEvent(QContextMenuEvent* event)
{
    // DisplayGraph switches AutoPopup on once a drawing has succeeded.
    if (AutoPopup && PopupMenu)
        PopupMenu->popup(event->globalPos());
}

// The order matters: the labels need GraphImage as parent, the menu must exist before it is handed
// to the image, and FormCreate comes last because it fills and enables controls made by
// BuildPanel.
TQELGraph::TQELGraph(GraphMainWindow* main, QWidget* parent)
    : QWidget(parent)
    , FMain(main)
{
    setObjectName(QStringLiteral("QELGraph"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    GraphImage = new TQELGraphImage(this);
    // Stretch 1 gives the image all the width that the fixed-width panel leaves.
    row->addWidget(GraphImage, 1);
    for (int k = 0; k < 12; ++k) {
        // As children of the image the labels use picture coordinates. The array counts from 0 and
        // the object names from 1, so VFID[0] is called VFID1.
        VFID[std::size_t(k)] = new QLabel(GraphImage);
        VFID[std::size_t(k)]->setObjectName(QStringLiteral("VFID%1").arg(k + 1));
    }
    TableLabel = new QLabel(GraphImage);
    GraphLabel = new QLabel(GraphImage);
    NWLabel = new QLabel(GraphImage);
    NELabel = new QLabel(GraphImage);
    SWLabel = new QLabel(GraphImage);
    SELabel = new QLabel(GraphImage);
    for (QLabel* l : { TableLabel, GraphLabel, NWLabel, NELabel, SWLabel, SELabel })
        l->setAttribute(Qt::WA_TranslucentBackground);
    for (QLabel* l : VFID)
        l->setAttribute(Qt::WA_TranslucentBackground);
    BuildPanel();
    row->addWidget(GraphPanel);
    BuildPopupMenu();
    GraphImage->PopupMenu = GPopupMenu;
    InstallMouseHandlers();
    QELGraph = this;
    qel::SetGraphWindowHost(this);
    qel::InstallContextHelp(this, 1700);
    ConnectOptionCommands();
    ConnectRangeCommands();
    FormCreate();
}

TQELGraph::~TQELGraph()
{
    // Withdraws only its own registration; a window created later may already have taken its
    // place.
    if (qel::CurrentGraphWindowHost() == this)
        qel::SetGraphWindowHost(nullptr);
    if (QELGraph == this)
        QELGraph = nullptr;
}

// Creates the controls with fixed places inside their boxes only. The tops of the panel rows are
// set later by MovePanel, so the zero tops given here are provisional.
void TQELGraph::BuildPanel()
{
    GraphPanel = new QWidget(this);
    GraphPanel->setObjectName(QStringLiteral("GraphPanel"));
    GraphPanel->setFixedWidth(PanelWidth);
    GraphPanel->hide();
    GraphPanel->installEventFilter(new PanelResizeFilter(this));
    const auto button = [this](QWidget* parent, const char* name, const QString& caption, QRect r) {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(r);
        return b;
    };
    const auto box = [this](const char* name, const QString& caption, int height) {
        auto* g = new QGroupBox(caption, GraphPanel);
        g->setObjectName(QString::fromLatin1(name));
        g->resize(PanelWidth - 8, height);
        return g;
    };
    VFButton = button(
        GraphPanel, "VFButton", QStringLiteral("Variance &Functions"), QRect(4, 0, PanelWidth - 8, 32));
    GraphTypeBox = box("GraphTypeBox", QStringLiteral(" Graph Type "), 134);
    const auto radio = [this](const char* name, const QString& caption, int top) {
        auto* r = new QRadioButton(caption, GraphTypeBox);
        r->setObjectName(QString::fromLatin1(name));
        r->setGeometry(8, top, 88, 20);
        // The clicked signal comes from the user and not from setChecked, so code can set the
        // buttons without starting a redraw.
        connect(r, &QRadioButton::clicked, this, &TQELGraph::VarRadioButtonClick);
        return r;
    };
    VarRadioButton = radio("VarRadioButton", QStringLiteral("&Variance"), 20);
    SDRadioButton = radio("SDRadioButton", QStringLiteral("S&D"), 40);
    CVRadioButton = radio("CVRadioButton", QStringLiteral("CV (&%)"), 60);
    InsetRadioButton = radio("InsetRadioButton", QStringLiteral("In&set Plot"), 80);
    VarRadioButton->setChecked(true);
    BUCheckBox = new QCheckBox(QStringLiteral("&Blow-up"), GraphTypeBox);
    BUCheckBox->setObjectName(QStringLiteral("BUCheckBox"));
    BUCheckBox->setGeometry(98, 20, 84, 20);
    connect(BUCheckBox, &QCheckBox::clicked, this, &TQELGraph::VarRadioButtonClick);
    XRangeButton = button(GraphTypeBox, "XRangeButton", QStringLiteral("&X-Axis"), QRect(98, 42, 78, 26));
    YRangeButton = button(GraphTypeBox, "YRangeButton", QStringLiteral("&Y-Axis"), QRect(98, 72, 78, 26));
    UserXYCheckBox = new QCheckBox(QStringLiteral("&Reopen with User X, Y"), GraphTypeBox);
    UserXYCheckBox->setObjectName(QStringLiteral("UserXYCheckBox"));
    UserXYCheckBox->setGeometry(8, 104, 176, 22);

    GraphDesignBox = box("GraphDesignBox", QStringLiteral(" Design Options "), 56);
    // These two buttons share their rectangles with the two created next; SetTypeEnabling shows
    // one pair for the inset graph and the other for the rest.
    GroupButton = button(GraphDesignBox, "GroupButton", QStringLiteral("G&roup"), QRect(8, 18, 82, 28));
    GraphButton = button(GraphDesignBox, "GraphButton", QStringLiteral("Gra&ph"), QRect(96, 18, 82, 28));
    DefineButton = button(GraphDesignBox, "DefineButton", QStringLiteral("Configu&re"), QRect(8, 18, 82, 28));
    DesignButton = button(GraphDesignBox, "DesignButton", QStringLiteral("S&ettings"), QRect(96, 18, 82, 28));

    GraphStyleBox = box("GraphStyleBox", QStringLiteral(" Graph Style "), 104);
    TempLabel = new QLabel(QStringLiteral("Te&mplates:"), GraphStyleBox);
    TempLabel->setGeometry(8, 16, 170, 18);
    TempBox = new QComboBox(GraphStyleBox);
    TempBox->setObjectName(QStringLiteral("TempBox"));
    TempBox->setGeometry(8, 36, 170, 26);
    TempBox->setMaxVisibleItems(15);
    TempLabel->setBuddy(TempBox);
    // The activated signal is sent for a choice by the user only, so refilling the list or setting
    // its index in UpdateGraphTemplates does not come back here.
    connect(TempBox, &QComboBox::activated, this, [this](int) { TempBoxChange(); });
    OverrideCheckBox = new QCheckBox(QStringLiteral("Overr&ide"), GraphStyleBox);
    OverrideCheckBox->setObjectName(QStringLiteral("OverrideCheckBox"));
    OverrideCheckBox->setGeometry(8, 70, 86, 22);
    connect(OverrideCheckBox, &QCheckBox::clicked, this, &TQELGraph::OverrideCheckBoxClick);
    AdjustButton = button(GraphStyleBox, "AdjustButton", QStringLiteral("Ad&just"), QRect(98, 66, 80, 28));
    // Stays off until the override box is ticked; OverrideCheckBoxClick switches it.
    AdjustButton->setEnabled(false);

    CVCalcButton = button(
        GraphPanel, "CVCalcButton", QStringLiteral("&CV Calculator"), QRect(4, 0, PanelWidth - 8, 30));
    GraphOutputButton
        = button(GraphPanel, "GraphOutputButton", QStringLiteral("O&utput Options"), QRect(4, 0, 120, 25));
    HelpButton
        = button(GraphPanel, "HelpButton", QStringLiteral("He&lp"), QRect(128, 0, PanelWidth - 132, 25));
    // The order must match PanelDesignTops, as MovePanel pairs them by index. HelpButton is left
    // out because it shares the last row and is moved separately.
    FPanelBlocks = { VFButton, GraphTypeBox, GraphDesignBox, GraphStyleBox, CVCalcButton, GraphOutputButton };

    // The output and the functions' browser draw and read files: a failure is reported and the
    // main window is free again.
    connect(GraphOutputButton, &QPushButton::clicked, this, [this] {
        qel::GuardCommand(
            this, QStringLiteral("Output Options"), [this] { GraphOutputButtonClick(); },
            [this] { FMain->SetMainEnabled(true); });
    });
    connect(HelpButton, &QPushButton::clicked, this, &TQELGraph::HelpButtonClick);
    connect(VFButton, &QPushButton::clicked, this, [this] {
        qel::GuardCommand(
            this, QStringLiteral("Graph"), [this] { VFButtonClick(); }, [this] { VFButtonFailed(); });
    });

    GraphPM = new QMenu(this);
    GraphPM->addAction(QStringLiteral("What's this?"));
    const QList<QPair<QWidget*, int>> help { { VFButton, 1710 }, { VarRadioButton, 1712 },
        { SDRadioButton, 1714 }, { CVRadioButton, 1716 }, { InsetRadioButton, 1718 }, { BUCheckBox, 1720 },
        { XRangeButton, 1722 }, { YRangeButton, 1724 }, { UserXYCheckBox, 1725 }, { TempBox, 1726 },
        { OverrideCheckBox, 1728 }, { AdjustButton, 1730 }, { GroupButton, 1732 }, { DefineButton, 1734 },
        { GraphButton, 1736 }, { DesignButton, 1738 }, { GraphOutputButton, 1740 }, { CVCalcButton, 1741 },
        { HelpButton, 1742 } };
    for (const auto& [control, number] : help)
        qel::SetHelpContext(control, number);
}

void TQELGraph::BuildPopupMenu()
{
    GPopupMenu = new QMenu(this);
    GPopupMenu->setObjectName(QStringLiteral("GPopupMenu"));
    // The first part of each pair becomes the object name by which PopupItem finds the action; a
    // doubled ampersand shows as a plain one.
    const QList<QPair<const char*, QString>> items { { "GPM_Title", "&Title Text" },
        { "GPM_Desc", "&Graph Description" }, { "GPM_CID", "&Character ID Style" },
        { "GPM_LID", "&Long ID Text" }, { "GPM_Function", "&Select Function" },
        { "GPM_DataStyle", "&Data Style" }, { "GPM_XAxis", "&X-Axis Label" },
        { "GPM_TitleS", "Titl&e On/Off" }, { "GPM_GID", "Grap&h ID Style" },
        { "GPM_TableS", "ID T&able On/Off" }, { "GPM_DataS", "Data &On/Off" },
        { "GPM_DataSize", "Data Si&ze" }, { "GPM_CIS", "Conf. Inter&vals On/Off" },
        { "GPM_TicksS", "Minor Tic&ks On/Off" }, { "GPM_Ref", "&Reference Line && Marks" },
        { "GPM_Range", "Vertical Refere&nce Lines" }, { "GPM_RAdjust", "Replication Adj&ustment" } };
    for (const auto& [name, caption] : items) {
        QAction* a = GPopupMenu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        // The separator is added after the item, so the menu is divided below these two entries.
        if (QString::fromLatin1(name) == QLatin1String("GPM_XAxis")
            || QString::fromLatin1(name) == QLatin1String("GPM_TicksS"))
            GPopupMenu->addSeparator();
    }
}

QAction* TQELGraph::PopupItem(const QString& name) const
{
    // Gives null for a name that BuildPopupMenu did not set. UpdateGraphPopup uses the result
    // directly, so the names in both places must agree.
    return GPopupMenu->findChild<QAction*>(name);
}

// Brings window and shared state to their start values. The templates are loaded before the
// decimal mark is chosen, because the mark depends on the working template.
void TQELGraph::FormCreate()
{
    TickChoices.clear();
    CVMaxStrings.clear();
    for (int v : CVMaxValues)
        CVMaxStrings << QString::number(v);
    DesignHgt = GraphPanel->height();
    for (int i = 0; i < 6; ++i)
        PanelDesignTops[std::size_t(i)] = std::array<int, 6> { 0, 39, 181, 244, 356, 395 }[std::size_t(i)];
    UpdateGraphTemplates(1);
    const QString d = WorkingTemplate.DecSep;
    // "S" takes the system's separator, "P" a point, and any other text a comma.
    GraphDecimalMark = d == QLatin1String("S") ? qel::SystemDecimalSeparator()
        : d == QLatin1String("P")              ? QLatin1Char('.')
                                               : QLatin1Char(',');
    DefineButton->hide();
    DefineButton->setEnabled(false);
    DesignButton->hide();
    DesignButton->setEnabled(false);
    XRangeButton->setEnabled(true);
    YRangeButton->setEnabled(true);
    GraphType = 1;
    ProfileGraphType = 1;
    GraphFunctionRecords.clear();
    // Makes the next CheckFormSize treat the panel as moved, so the controls are placed even if
    // the height is the same as before.
    PanelTopOffset = -2000;
    LStartDrag = LDrag = GStart = GStartDrag = GDrag = GStartSize = GSize = ResChange = SaveCalc = false;
    // The x scale in use is the manual one when ManualX is set and the automatic one otherwise; CV
    // is ruled out if that scale is linear and starts below zero.
    const AxisScale& x = ManualX ? XManualLin : XAutoLin;
    CVAllowed = !(QPLinear && x.MinValue < 0);
}

// Adds one offset to all rows and leaves x alone: with offset 40 the first button goes to 40 and
// the output and help buttons to 435.
void TQELGraph::MovePanel(int offset)
{
    for (int i = 0; i < FPanelBlocks.size(); ++i)
        FPanelBlocks[i]->move(FPanelBlocks[i]->x(), offset + PanelDesignTops[std::size_t(i)]);
    HelpButton->move(HelpButton->x(), offset + PanelDesignTops[5]);
}

// Centres the controls and redraws if needed. A panel height of 600 leaves 180 free, so the offset
// is 90; a hidden tool bar of 30 adds 15 and makes it 105. A height below 420 gives a negative
// offset and pushes the top row out of view.
void TQELGraph::CheckFormSize()
{
    const int free = GraphPanel->height() - BlockHeight;
    int offset = free / 2;
    offset += FMain->HiddenGraphToolBarHeight() / 2;
    const bool moved = offset != PanelTopOffset;
    if (moved) {
        // Stored before events are processed, so a resize handled inside that call compares with
        // the new offset and does not move the same controls again.
        PanelTopOffset = offset;
        MovePanel(offset);
        QApplication::processEvents();
    }
    // A picture of another size than the image (a change of width only) is drawn again too.
    const bool resized = !GraphImage->Picture.isNull() && GraphImage->Picture.size() != GraphImage->size();
    // A pending change of the decimal separator also forces a redraw, even when no size has
    // changed.
    if (FTag > 0 && GraphDrawable && (moved || resized || FMain->DecimalSeparatorPending()))
        RedrawForSize();
    if (moved)
        PlaceOpenDialogs();
}

void TQELGraph::Redraw()
{
    qel::GuardCommand(this, QStringLiteral("Graph"), [&] {
        // Type 6 is the inset graph; types 1 to 5 are single plots.
        if (GraphType > 5)
            DisplayInsetGraph();
        else
            DisplayGraph();
    });
}

void TQELGraph::ZoomGraph()
{
    FMain->ZoomMain();
    // Lets the pending resize and paint events run before the caller goes on.
    QApplication::processEvents();
}

// Drops both the picture on show and its clean copy. With a null picture, paintEvent draws only
// the background and CheckFormSize sees no size difference.
void TQELGraph::ClearGraph()
{
    GraphImage->Picture = QImage();
    StoreImage = QImage();
    GraphImage->update();
}

// Reloads the templates and refills the list. Index 1 simply selects the stored default; any other
// value also tries to return to the template saved by StoreTempVars, keeping overridden fields if
// the override box is ticked.
void TQELGraph::UpdateGraphTemplates(int Index)
{
    int stored = -1;
    LoadGraphTemplates(ProgramFolder, FTemplateNames, FTemplateTexts, stored, WorkingTemplate);
    FMain->TemplatesLoaded(FTemplateNames, FTemplateTexts);
    // Row 0 of the list is the program default, so stored template n is row n + 1: -1 for none
    // gives row 0, and 2 gives row 3.
    const int loaded = stored + 1;
    TempBox->clear();
    TempBox->addItem(ProgramDefaultName);
    TempBox->addItems(FTemplateNames);
    // The loader leaves the stored default in force; the view state of the graph is then put back.
    TemplateIndex = std::clamp(loaded, 0, TempBox->count() - 1);
    if (Index == 1) {
        TempBox->setCurrentIndex(TemplateIndex);
        CurrentTemplateName = TempBox->currentText();
        return;
    }
    const bool override = OverrideCheckBox->isChecked();
    // Looks for the saved template by name, since its position may have changed with the reload.
    // If the name is gone, the stored default stays selected.
    if (SavedTemplateName != ProgramDefaultName) {
        bool moved = false;
        for (int i = 0; i < FTemplateNames.size(); ++i)
            if (FTemplateNames[i].compare(SavedTemplateName, Qt::CaseInsensitive) == 0
                && TempBox->itemText(TemplateIndex) != FTemplateNames[i]) {
                TemplateIndex = i + 1;
                moved = true;
            }
        TempBox->setCurrentIndex(TemplateIndex);
        CurrentTemplateName = TempBox->currentText();
        // The loader left the stored default in the working template, so another row must be
        // parsed anew. Row 0 has no text, hence the index is one lower.
        if (moved && !override && TemplateIndex > 0)
            ParseGraphTemplate(FTemplateTexts[TemplateIndex - 1], WorkingTemplate);
        // Runs after the loading, which would otherwise replace the fields changed under the
        // override.
        if (override)
            RetrieveTempVars();
    } else {
        // Row 0 means the loader already left the program default in force, so resetting is needed
        // only for another row.
        if (TemplateIndex != 0 && !override)
            SetDefaultGraphTemplate(WorkingTemplate);
        if (override)
            RetrieveTempVars();
        TemplateIndex = 0;
        TempBox->setCurrentIndex(0);
        CurrentTemplateName = ProgramDefaultName;
    }
    // Compares with the fields saved earlier, so a reload that leaves the graph as it was costs no
    // redraw.
    if (!override && FMain->GraphDocumentOpen() && GraphDrawable && TemplateGraphChanged(2))
        Redraw();
}

void TQELGraph::TempBoxChange()
{
    // Choosing the entry already in force does nothing and leaves the saved fields as they are.
    if (TempBox->currentText() == CurrentTemplateName)
        return;
    // Must come before the new template is chosen: it keeps the old fields that
    // TemplateGraphChanged compares with below.
    StoreTempVars();
    BusyWindows busy(FMain, this);
    TemplateIndex = TempBox->currentIndex();
    CurrentTemplateName = TempBox->currentText();
    ChooseGraphTemplate(TemplateIndex, FTemplateTexts, WorkingTemplate);
    if (FMain->GraphDocumentOpen() && GraphDrawable && TemplateGraphChanged(2))
        Redraw();
}

void TQELGraph::StoreTempVars()
{
    qel::CopyTemplateViewFields(WorkingTemplate, SavedTemplate);
    SavedTemplateName = CurrentTemplateName;
}

// The reverse of StoreTempVars: fields and name go back together, so the name always belongs to
// the fields in force.
void TQELGraph::RetrieveTempVars()
{
    qel::CopyTemplateViewFields(SavedTemplate, WorkingTemplate);
    CurrentTemplateName = SavedTemplateName;
}

bool TQELGraph::TemplateGraphChanged(int Index) const
{
    return qel::TemplateGraphChanged(WorkingTemplate, SavedTemplate, Index, qel::SystemDecimalSeparator());
}

// Fills GraphCVParams for each shown function and tells whether at least one got a segment. The
// loop does not stop at the first success, because every function needs its own parameters.
bool TQELGraph::CharacterizeProfiles()
{
    const auto& c = CurrentGraphFunctions;
    bool any = false;
    for (int i = 1; i <= c.Shown; ++i) {
        // A lower limit of zero or less is replaced by the function's smallest positive mean; a
        // replication below 1 is raised to 1 in the next call.
        const double low = c.UMin[i] > 0 ? c.UMin[i] : FunctionMinPositiveMean[i];
        GetCVProfileSegments(c.Functions[i], std::max(1, c.AdjustRep[i]), GraphCVParams[i], low, c.UMax[i]);
        any = any || GraphCVParams[i].NSeg > 0;
    }
    return any;
}

// The window may close only if no document is left open; a document still open after the request
// means that closing was refused.
bool TQELGraph::FormCloseQuery()
{
    if (FMain->GraphDocumentOpen())
        FMain->CloseGraphDocument();
    return !FMain->GraphDocumentOpen();
}

void TQELGraph::HelpButtonClick()
{
    FMain->ShowHelpContext(1700);
    HelpControls();
}

// Gives 1 for variance, 2 for SD, 3 for CV, 4 and 5 for the blow-ups of 1 and 2, and 6 for the
// inset graph. CV and inset are tested first, so the blow-up box has no effect on them.
int TQELGraph::TypeFromControls() const
{
    if (InsetRadioButton->isChecked())
        return 6;
    if (CVRadioButton->isChecked())
        return 3;
    if (SDRadioButton->isChecked())
        return BUCheckBox->isChecked() ? 5 : 2;
    return BUCheckBox->isChecked() ? 4 : 1;
}

void TQELGraph::SetTypeEnabling(int type)
{
    const bool profile = type != 3 && type != 6;
    VFButton->setEnabled(type != 6);
    XRangeButton->setEnabled(type != 6);
    YRangeButton->setEnabled(type != 6);
    CVCalcButton->setEnabled(type == 3);
    BUCheckBox->setEnabled(profile);
    // Clearing the box means that going back from CV to variance gives type 1 and not 4. It sends
    // no clicked signal, so VarRadioButtonClick is not entered again.
    if (!profile)
        BUCheckBox->setChecked(false);
    const bool inset = type == 6;
    DefineButton->setVisible(inset);
    DefineButton->setEnabled(inset);
    DesignButton->setVisible(inset);
    DesignButton->setEnabled(inset);
    GroupButton->setVisible(!inset);
    GroupButton->setEnabled(!inset);
    GraphButton->setVisible(!inset);
    GraphButton->setEnabled(!inset);
}

// Takes over the type chosen on the panel. Both the radio buttons and the blow-up box end here,
// and a click that leaves the type as it was does nothing.
void TQELGraph::VarRadioButtonClick()
{
    qel::GuardCommand(this, QStringLiteral("Graph"), [&] {
        const int type = TypeFromControls();
        if (type == GraphType)
            return;
        GraphType = type;
        // Keeps the last type that was not an inset, so it remains known while GraphType is 6.
        if (type <= 5)
            ProfileGraphType = type;
        SetTypeEnabling(type);
        // The choice and the enabling are already in place; only the drawing is left out.
        if (FTag == 0)
            return;
        if (type == 6) {
            const AxisScale& x = ManualX ? XManualLin : XAutoLin;
            if (QPLinear && x.MinValue < 0) {
                // The tens digit of QPInset is the base type and the units digit the inset type.
                // Each code containing CV, type 3, is replaced by one without it: 13 becomes 12
                // and 43 becomes 41.
                static const std::array<std::pair<int, int>, 8> noCV { { { 13, 12 }, { 32, 12 }, { 23, 21 },
                    { 31, 21 }, { 34, 14 }, { 35, 15 }, { 43, 41 }, { 53, 51 } } };
                for (const auto& [from, to] : noCV)
                    if (QPInset == from) {
                        QPInset = to;
                        break;
                    }
            }
        }
        RedrawWithBusyWindows();
        FTag = GraphType;
    });
}

void TQELGraph::RedrawWithBusyWindows()
{
    qel::GuardCommand(this, QStringLiteral("Graph"), [&] {
        BusyWindows busy(FMain, this);
        // Comes before the drawing, because PlaceDragAreas only shows labels and never hides those
        // left from the previous graph.
        ResetLabels();
        Redraw();
    });
}

// Ticking the box only swaps which controls are enabled. Clearing it applies the selected template
// again and so drops the adjusted fields.
void TQELGraph::OverrideCheckBoxClick()
{
    qel::GuardCommand(this, QStringLiteral("Graph"), [&] {
        if (FTag == 0)
            return;
        if (OverrideCheckBox->isChecked()) {
            TempLabel->setEnabled(false);
            TempBox->setEnabled(false);
            AdjustButton->setEnabled(true);
            return;
        }
        FMain->SetMainEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        TempLabel->setEnabled(true);
        TempBox->setEnabled(true);
        AdjustButton->setEnabled(false);
        // Saves the adjusted fields before the template replaces them, so that the test below can
        // tell whether a redraw is needed.
        StoreTempVars();
        const int k = TempBox->currentIndex();
        CurrentTemplateName = TempBox->currentText();
        ChooseGraphTemplate(k, FTemplateTexts, WorkingTemplate);
        if (GraphDrawable && TemplateGraphChanged(2))
            Redraw();
        FMain->SetMainEnabled(true);
        QApplication::restoreOverrideCursor();
        TempBox->setFocus();
    });
}

bool TQELGraph::GetTitleStatus() const
{
    // For an inset graph the base plot decides about the title: QPInset 23 gives type 2.
    const int t = GraphType == 6 ? QPInset / 10 : GraphType;
    return t >= 1 && t <= 5 && qel::TypeTitleFlag(t);
}

namespace {

// What one plot drew: the base plot's counts, or the inset plot's of an inset graph.
struct PlotCounts {
    // The flags are references to the shared arrays while the counts are copies, so a value is
    // valid only until the next drawing changes them.
    int Type;
    const qel::PerFunction<bool>& Drawn;
    const qel::PerFunction<bool>& DataShown;
    int DrawnCount, DataCount;
};

// The plots of the graph in force: one, or the base and the inset plot of an inset graph.
std::vector<PlotCounts> ShownPlots()
{
    if (GraphType != 6)
        return { { GraphType, BaseDrawn, BaseDataShown, BaseDrawnCount, BaseDataCount } };
    return { { qel::InsetBaseType(), BaseDrawn, BaseDataShown, BaseDrawnCount, BaseDataCount },
        { qel::InsetPlotType(), InsetDrawn, InsetDataShown, InsetDrawnCount, InsetDataCount } };
}

// Tells whether long ID text can appear on this plot. The ID kind of the plot's type decides which
// functions count and how many are needed.
bool PlotLabelStatus(const PlotCounts& p)
{
    const int t = p.Type;
    if (t < 1 || t > 5)
        return false;
    const int n = CurrentGraphFunctions.Shown;
    // Searches the shown functions, counted from 1, for one that is in the plot and has a long
    // text, and on request a character ID as well.
    const auto someLong = [&](const qel::PerFunction<bool>& inPlot, bool needChar) {
        for (int k = 1; k <= n; ++k)
            if (inPlot[k] && HasText(GraphLongIDs, k) && (!needChar || HasText(GraphCharIDs, k)))
                return true;
        return false;
    };
    switch (GraphIDKind[t]) {
    // The ID table needs more than one drawn function and a filled first row count; with style 4,
    // a long text counts only beside a character ID.
    case 1:
        return GraphIDTableOn[t] && p.DrawnCount > 1 && TableRows[1] > 0
            && someLong(p.Drawn, GraphIDStyle == 4);
    case 2:
        // Here the functions with data on show are counted instead of the drawn curves, and again
        // more than one is needed.
        return p.DataCount > 1 && qel::TypeDataFlag(t) && someLong(p.DataShown, false);
    case 3:
        // One drawn function is enough for this kind.
        return p.DrawnCount > 0 && someLong(p.Drawn, false);
    default:
        return false;
    }
}

bool PlotIDStatus(const PlotCounts& p)
{
    const int t = p.Type;
    if (t < 1 || t > 5 || GraphIDKind[t] != 1 || p.DrawnCount <= 0)
        return false;
    // Styles other than 4 need no text from the user, so one drawn function is enough. Style 4
    // needs a drawn function with an entry in GraphCharIDs.
    if (GraphIDStyle != 4)
        return true;
    for (int k = 1; k <= CurrentGraphFunctions.Shown; ++k)
        if (p.Drawn[k] && HasText(GraphCharIDs, k))
            return true;
    return false;
}

} // namespace

bool TQELGraph::GetLabelStatus() const
{
    const std::vector<PlotCounts> plots = ShownPlots();
    // For an inset graph it is enough that either the base or the inset plot has labels.
    return std::any_of(plots.begin(), plots.end(), PlotLabelStatus);
}

bool TQELGraph::GetIDStatus() const
{
    const std::vector<PlotCounts> plots = ShownPlots();
    return std::any_of(plots.begin(), plots.end(), PlotIDStatus);
}

// Enables the menu entries from what the last drawing counted, so it must run after the drawing.
void TQELGraph::UpdateGraphPopup()
{
    const int t = GraphType;
    bool select = false;
    for (int k = 1; k <= CurrentGraphFunctions.Shown; ++k) {
        const TVarFunParams& f = CurrentGraphFunctions.Functions[k];
        // One function with more than one fit available, and DefModel other than 2, is enough to
        // enable the entry.
        select = select || (f.NVFAvail > 1 && f.DefModel != 2);
    }
    PopupItem("GPM_Function")->setEnabled(select);
    PopupItem("GPM_DataStyle")->setEnabled(GraphRawData);
    PopupItem("GPM_TitleS")->setEnabled(!QPTitle.isEmpty());
    PopupItem("GPM_GID")->setEnabled(BaseDrawnCount > 0 || BaseDataCount > 1);
    // The arrays are read by type 1 to 5 only; for an inset graph these three entries keep their
    // previous state.
    if (t >= 1 && t <= 5) {
        PopupItem("GPM_TableS")->setEnabled(GraphIDKind[t] == 1);
        PopupItem("GPM_DataS")->setEnabled(BaseDataCount > 0 && GraphIDKind[t] != 2);
        PopupItem("GPM_DataSize")->setEnabled(BaseDataCount > 0 && qel::TypeDataFlag(t));
    }
    PopupItem("GPM_CIS")->setEnabled(BaseBandCount > 0);
    PopupItem("GPM_Ref")->setEnabled(t == 3);
    PopupItem("GPM_Range")->setEnabled(t == 3);
    PopupItem("GPM_RAdjust")->setEnabled(t == 3 && BaseDrawnCount > 0);
}

void TQELGraph::SwitchIDOn()
{
    GraphIDsOn.fill(true);
}

void TQELGraph::DisplayGraph()
{
    qel::FailurePoint("graph");
    OutputFontScaling = false;
    DisplayPass = true;
    // Also a failed drawing ends the screen pass.
    auto pass = qScopeGuard([] { DisplayPass = false; });
    // The panel is read again, so the type drawn matches the buttons even if GraphType was changed
    // elsewhere.
    if (!InsetRadioButton->isChecked()) {
        GraphType = TypeFromControls();
        ProfileGraphType = GraphType;
    }
    // Ends a drag or resize in progress, since the areas it refers to are placed anew below.
    LStartDrag = LDrag = GStart = GStartDrag = GDrag = GStartSize = GSize = false;
    // At least one pixel each way, because a QImage of zero size is null and cannot be painted on.
    const int Wi = std::max(1, GraphImage->width()), Hi = std::max(1, GraphImage->height());
    QImage bitmap(Wi, Hi, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::white);
    qel::DrawScreenGraph(bitmap);
    // The screen pass is ended here by hand, before the picture is shown; the guard is left to
    // cover a failure during the drawing.
    pass.dismiss();
    DisplayPass = false;
    ShowDrawing(bitmap);
    UpdateGraphPopup();
    GraphImage->AutoPopup = true;
    // The bitmap has the widget's size, so the factor is 1 unless the widget changed its size
    // during the drawing: 900 pixels over a bitmap of 800 give 1.125.
    ImageScaleX = double(GraphImage->width()) / Wi;
    ImageScaleY = double(GraphImage->height()) / Hi;
    PlaceDragAreas(ProfileGraphType);
    FMain->UpdateDataTypeBitmap(GraphDataType);
}

// The picture just drawn on show and as the clean copy, and what it shows.
void TQELGraph::ShowDrawing(const QImage& bitmap)
{
    GraphImage->Picture = bitmap;
    // The two images share their pixels until one is changed, so the clean copy costs little and
    // later painting on the shown picture does not reach it.
    StoreImage = bitmap;
    GraphImage->update();
    ++DisplayCount;
    // The status values say what the drawing contains, and the visible flags start out equal to
    // them.
    TitleStatus = TitleVisible = GetTitleStatus();
    LabelStatus = LabelVisible = GetLabelStatus();
    IDStatus = IDVisible = GetIDStatus();
}

// The label and table drag areas over the plot of type t just drawn, and their handles shown.
void TQELGraph::PlaceDragAreas(int t)
{
    const auto scaled = [](double v, double s) { return static_cast<int>(::Round(v * s)); };
    if (GraphIDsOn[t]) {
        // Heights count downwards, so bottom minus height is the top edge. The label area reaches
        // beyond the plot by the margins at the top and right: left 100, width 400 and margin 10
        // put the right edge at 510.
        LabelDragRect = QRect(QPoint(scaled(PlotLeft, ImageScaleX),
                                  scaled(PlotBottom - PlotHeight - LabelMarginY, ImageScaleY)),
            QPoint(
                scaled(PlotLeft + PlotWidth + LabelMarginX, ImageScaleX), scaled(PlotBottom, ImageScaleY)));
        for (int k = 1; k <= CurrentGraphFunctions.Shown; ++k)
            if (BaseDrawn[k])
                VFID[std::size_t(k - 1)]->show();
    }
    // ResetLabels puts the label at x = 0, so a positive x shows that it has been given a place
    // since then.
    if (GraphIDTableOn[t] && TableLabel->x() > 0) {
        TableDragRect
            = QRect(QPoint(scaled(PlotLeft, ImageScaleX), scaled(PlotBottom - PlotHeight, ImageScaleY)),
                QPoint(scaled(PlotLeft + PlotWidth, ImageScaleX), scaled(PlotBottom, ImageScaleY)));
        TableLabel->show();
    }
}

void TQELGraph::GraphOutputButtonClick()
{
    FMain->SetMainEnabled(false);
    // Two units per band level: 3 levels give 6. An inset graph takes the larger value of its two
    // plots, so that one spacing serves both.
    MinShadingSpacing = 2 * BaseBandLevels;
    if (GraphType == 6)
        MinShadingSpacing = std::max(MinShadingSpacing, 2 * InsetBandLevels);
    ZoomGraph();
    // 15 stands for an inset graph and 14 for a single plot.
    const int kind = GraphType > 5 ? 15 : 14;
    bool shading = false;
    if (kind == 14)
        shading = qel::TypeBandFlag(ProfileGraphType) && BaseBandCount > 0;
    else
        shading = (qel::TypeBandFlag(QPInset / 10) && BaseBandCount > 0)
            || (qel::TypeBandFlag(QPInset % 10) && InsetBandCount > 0);
    FMain->OpenGraphOutput(kind, MinShadingSpacing, shading);
    FMain->SetMainEnabled(true);
    HelpControls();
}

void TQELGraph::DisableUserXYCheckBox()
{
    UserXYCheckBox->setChecked(false);
    UserXYCheckBox->setEnabled(false);
}

void TQELGraph::EnableCVRadioButtons(bool window, bool groupDialog)
{
    CVRadioButton->setEnabled(window);
    // The dialog is updated only if it is open at the moment.
    if (qel::GraphOptionDialog* d = qel::OpenGroupDialog())
        d->EnableCVType(groupDialog);
}

void TQELGraph::ResetLabels()
{
    for (QLabel* l : VFID) {
        // The place at x = 0 also serves as a mark: PlaceDragAreas takes the table label as not
        // placed until x is positive.
        l->setGeometry(0, 0, 1, 1);
        l->hide();
    }
    for (QLabel* l : { TableLabel, GraphLabel, NWLabel, NELabel, SWLabel, SELabel }) {
        l->setGeometry(0, 0, 1, 1);
        l->hide();
    }
}

// Numbers 1 to 12 are the function labels and 13 is the table label; any other number is ignored.
void TQELGraph::PlaceDragLabel(int label, const QRect& bounds)
{
    QLabel* l = label >= 1 && label <= 12 ? VFID[std::size_t(label - 1)] : label == 13 ? TableLabel : nullptr;
    if (l)
        l->setGeometry(bounds);
}

void TQELGraph::HelpControls()
{
    setFocus(Qt::OtherFocusReason);
}

// Passes the reply on and notes what was stopped. Earlier marks are cleared first, so
// DataReadStopped describes the latest query only.
int TQELGraph::GridReadQuery(int query)
{
    DataReadStopped.fill(false);
    const int reply = qel::DataReadStopReply(DataReadStop, query);
    if (reply == 1) {
        // Queries 1 to 3 mark their own entry, so query 2 sets entry 1; a stop at any other query
        // marks all of them.
        if (query >= 1 && query <= 3)
            DataReadStopped[std::size_t(query - 1)] = true;
        else
            DataReadStopped.fill(true);
    }
    return reply;
}

void TQELGraph::resizeEvent(QResizeEvent* event)
{
    qel::GuardCommand(this, QStringLiteral("Graph"), [&] {
        // The row gives the panel the window's height; a fixed height would keep the window from
        // growing smaller with the screen.
        QWidget::resizeEvent(event);
        if (FTag != 0)
            CheckFormSize();
    });
}

// Called by the event filter when the panel alone gets a new height. If the window's own resize
// has already placed the controls for that height, the offset is unchanged and they are not moved
// again.
void TQELGraph::PanelResized()
{
    qel::GuardCommand(this, QStringLiteral("Graph"), [&] {
        if (FTag != 0)
            CheckFormSize();
    });
}

void TQELGraph::closeEvent(QCloseEvent* event)
{
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

void TQELGraph::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // System settings can change while another program is in front, so they are checked when the
    // window becomes active again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FMain->CheckSystemSettings();
}

void TQELGraph::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
}

namespace {

// Repeats the start values of the definitions at the top, so a new variable of that kind must be
// added here too. PanelDesignTops is not among them; FormCreate sets it.
void ResetGraphFormVariables()
{
    PanelTopOffset = -2000;
    TemplateIndex = 0;
    GraphDecimalMark = QLatin1Char('.');
    CVMaxStrings.clear();
    TickChoices.clear();
    GraphFunctionRecords.clear();
    SavedTemplate = TGraphTemplate {};
    SavedTemplateName.clear();
    MinShadingSpacing = 2;
    LabelDragRect = TableDragRect = QRect();
    ImageScaleX = ImageScaleY = 1.0;
    TitleVisible = LabelVisible = IDVisible = false;
}

// The initializer runs at program start and registers the reset through the comma expression; the
// value itself has no use.
[[maybe_unused]] const bool GraphFormResetRegistered
    = (qel::RegisterStateReset(&ResetGraphFormVariables), true);

} // namespace

// Makes the reset callable from other files, as the function it calls is local to this one.
void ResetGraphFormState()
{
    ResetGraphFormVariables();
}
