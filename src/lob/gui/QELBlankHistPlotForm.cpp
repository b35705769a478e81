/*
 * Runs the blank histogram's plot window: it shows one data set at a time, lets the user step
 * between sets and keeps the companion dialogs placed. Nearly all plot state lives in the shared
 * BlankHistWindow(), while the widgets here only mirror it. Construction builds the controls and
 * resets that state; OpenOnSet must follow to read a set, raise Tag and make the first drawing.
 * Stepping to another set reads and prepares the data, then DisplayHist renders the picture and
 * puts the mouse handle over the label. Screen and separator changes come in through
 * CheckFormSize, which redraws only once Tag is above 0.
 */
#include "lob/gui/QELBlankHistPlotForm.h"

#include "datafiles/FileState.h"
#include "graph/GraphDocuments.h"
#include "graphdialogs/GraphOutputKinds.h"
#include "histograms/HistogramData.h"
#include "numeric/NumberFormat.h"
#include "graphdialogs/gui/LabelPopups.h"
#include "graphdialogs/gui/PlotPicture.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "grid/QELDataGrids.h"
#include "histograms/HistogramState.h"
#include "lob/BlankHistogram.h"
#include "lob/gui/BlankHistPainter.h"
#include "lob/gui/LoBPlotWindowParts.h"
#include "numeric/LabelMarkup.h"
#include "numeric/StrokeRecogniser.h"
#include "numeric/gui/FontsGui.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/SpeedButtonGlyphs.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/MessageService.h"
#include "settings/GraphTemplateStorage.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QPointer>

#include <algorithm>

// A QPointer, so it turns null by itself when the window is destroyed.
QPointer<TQELBlankHistPlot> QELBlankHistPlot;

using qel::lob::BlankHistCompanionKind;
using qel::lob::BlankHistWindow;
using qel::lob::BlankHistWindowState;

namespace {

constexpr int PanelWidth = 198;

} // namespace

TQELBlankHistPlot::TQELBlankHistPlot(QWidget* owner, Services services)
    : QDialog(owner)
    , S(std::move(services))
    , Frame(this, PanelWidth,
          { HistImage, OptionsPanel, GraphStyleBox, TempLabel, TempBox, OverrideCheckBox, AdjustButton },
          { BlankHistWindow().BlankHistTemplateIndex, CurrentTemplateName, FTemplateNames, FTemplateTexts })
{
    // The window pointer and the host are set before FormCreate, so that code reached from there
    // can already find this window.
    QELBlankHistPlot = this;
    qel::lob::SetBlankHistHost(this);
    setWindowTitle(QStringLiteral(" Histogram Plot"));
    BuildControls();
    FormCreate();
}

TQELBlankHistPlot::~TQELBlankHistPlot()
{
    qel::UnregisterGraphOutput(9);
    // The host and the global pointer are cleared only if they still name this window; a later
    // window may have taken them over, and its registration must survive.
    if (qel::lob::BlankHistHost() == this)
        qel::lob::SetBlankHistHost(nullptr);
    if (QELBlankHistPlot == this)
        QELBlankHistPlot = nullptr;
}

void TQELBlankHistPlot::BuildControls()
{
    resize(610, 451);
    HistImage = new TQELQPImage(this);
    HistImage->setMouseTracking(false);
    // Label slots count from 1, and the index into HEID is the slot number itself. The handles are
    // children of the picture and stay hidden at 1 by 1 pixel until DisplayHist places one over a
    // drawn label.
    for (int i = 1; i <= qel::lob::BlankHistLabelSlots; ++i) {
        TQELQPHandle* h = new TQELQPHandle(HistImage);
        h->setObjectName(QStringLiteral("HEID%1").arg(i));
        h->setGeometry(0, 0, 1, 1);
        h->hide();
        // The positions passed on are relative to the handle, not to the picture.
        h->Pressed = [this, i](QMouseEvent* e) { HEID1MouseDown(i, e->position(), e->button()); };
        h->Moved = [this, i](QMouseEvent* e) { HEID1MouseMove(i, e->position()); };
        h->Released = [this, i](QMouseEvent* e) { HEID1MouseUp(i, e->position(), e->button()); };
        h->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(h, &QWidget::customContextMenuRequested, this,
            [this, h](const QPoint& p) { BlankHPopupMenu->popup(h->mapToGlobal(p)); });
        HEID[std::size_t(i)] = h;
    }
    OptionsPanel = new QWidget(this);
    DesignGroupBox = new QGroupBox(QStringLiteral(" Design Options "), OptionsPanel);
    DesignGroupBox->setGeometry(12, 12, 174, 168);
    const char* hints[]
        = { "Switch to first Set", "Switch to previous Set", "Switch to next Set", "Switch to last Set" };
    const char* names[] = { "HistFirstSB", "HistPrevSB", "HistNextSB", "HistLastSB" };
    QToolButton** buttons[] = { &HistFirstSB, &HistPrevSB, &HistNextSB, &HistLastSB };
    // The three arrays run in parallel: first, previous, next, last. The object names matter
    // beyond lookup, because the glyph functions draw each icon from its button's name. The
    // buttons start disabled until UpdateSBStatus enables them.
    for (int k = 0; k < 4; ++k) {
        QToolButton* b = new QToolButton(DesignGroupBox);
        b->setObjectName(QString::fromLatin1(names[k]));
        b->setGeometry(14 + k * 38, 24, 30, 30);
        b->setToolTip(QString::fromLatin1(hints[k]));
        b->setEnabled(false);
        b->setIconSize(QSize(24, 24));
        *buttons[k] = b;
    }
    SessionButton = new QPushButton(QStringLiteral("&Session"), DesignGroupBox);
    SessionButton->setGeometry(18, 64, 138, 27);
    XAxisButton = new QPushButton(QStringLiteral("&X-Axis Label"), DesignGroupBox);
    XAxisButton->setGeometry(18, 96, 138, 27);
    GraphButton = new QPushButton(QStringLiteral("&Graph"), DesignGroupBox);
    GraphButton->setGeometry(18, 128, 138, 27);
    GraphStyleBox = new QGroupBox(QStringLiteral(" Graph Style "), OptionsPanel);
    GraphStyleBox->setGeometry(12, 190, 174, 100);
    TempLabel = new QLabel(QStringLiteral("&Templates:"), GraphStyleBox);
    TempLabel->setGeometry(10, 18, 150, 16);
    TempBox = new QComboBox(GraphStyleBox);
    TempBox->setGeometry(10, 36, 154, 24);
    TempBox->setMaxVisibleItems(15);
    TempLabel->setBuddy(TempBox);
    OverrideCheckBox = new QCheckBox(QStringLiteral("O&verride"), GraphStyleBox);
    OverrideCheckBox->setGeometry(10, 68, 80, 20);
    AdjustButton = new QPushButton(QStringLiteral("&Adjust"), GraphStyleBox);
    AdjustButton->setGeometry(92, 66, 72, 25);
    AdjustButton->setEnabled(false);
    OutputButton = new QPushButton(QStringLiteral("O&utput Options"), OptionsPanel);
    OutputButton->setGeometry(30, 304, 138, 27);
    OKButton = new QPushButton(QStringLiteral("&OK"), OptionsPanel);
    OKButton->setGeometry(8, 410, 58, 27);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), OptionsPanel);
    CancelButton->setGeometry(70, 410, 58, 27);
    HelpButton = new QPushButton(QStringLiteral("&Help"), OptionsPanel);
    HelpButton->setGeometry(132, 410, 58, 27);
    OKButton->setDefault(true);

    BlankHPopupMenu = new QMenu(this);
    const char* items[] = { "&Data Style", "Title O&n/Off", "&Label Style", "Label &On/Off", "&X-Axis Range",
        "Data &Categorization", "&Y-Axis Range", "Label &Position", "&Title Text", "&Minor Ticks On/Off" };
    const char* itemNames[] = { "HPM_DataStyle", "HPM_TitleS", "HPM_Label", "HPM_LabelS", "HPM_XRange",
        "HPM_Data", "HPM_YRange", "HPM_LabelPos", "HPM_Title", "HPM_Ticks" };
    // The position in these lists is the command number given to HPMClick and the index into
    // PopupItems, so both lists must be reordered together. The separator is not added to
    // PopupItems and therefore shifts no index.
    for (int i = 0; i < 10; ++i) {
        if (i == 4)
            BlankHPopupMenu->addSeparator()->setObjectName(QStringLiteral("HPM_L1"));
        QAction* a = BlankHPopupMenu->addAction(QString::fromLatin1(items[i]));
        a->setObjectName(QString::fromLatin1(itemNames[i]));
        connect(a, &QAction::triggered, this, [this, i] { HPMClick(i); });
        PopupItems << a;
    }
    HistImage->PopupMenu = BlankHPopupMenu;
    // The menu is opened by the Pressed handler below, which must first stop a gesture in
    // progress.
    HistImage->AutoPopup = false;
    HistImage->Pressed = [this](QMouseEvent* e) {
        // A right press ends gesture tracking and returns early, so it never starts a drag through
        // HistImageMouseDown.
        if (e->button() == Qt::RightButton) {
            BlankHistWindow().BlankHistGestureBox.Tracking = false;
            BlankHPopupMenu->popup(HistImage->mapToGlobal(e->position().toPoint()));
            return;
        }
        HistImageMouseDown(e->position());
    };
    HistImage->Moved = [this](QMouseEvent* e) { HistImageMouseMove(e->position()); };
    HistImage->Released = [this](QMouseEvent*) { HistImageMouseUp(); };

    connect(HistFirstSB, &QToolButton::clicked, this, [this] { HistFirstSBClick(); });
    connect(HistPrevSB, &QToolButton::clicked, this, [this] { HistPrevSBClick(); });
    connect(HistNextSB, &QToolButton::clicked, this, [this] { HistNextSBClick(); });
    connect(HistLastSB, &QToolButton::clicked, this, [this] { HistLastSBClick(); });
    connect(SessionButton, &QPushButton::clicked, this, [this] { SessionButtonClick(); });
    connect(XAxisButton, &QPushButton::clicked, this, [this] { XAxisButtonClick(); });
    connect(GraphButton, &QPushButton::clicked, this, [this] { GraphButtonClick(); });
    // activated fires only for a choice made by the user, so filling the box or setting its index
    // from code does not run TempBoxChange.
    connect(TempBox, &QComboBox::activated, this, [this] { TempBoxChange(); });
    connect(OverrideCheckBox, &QCheckBox::clicked, this, [this] { OverrideCheckBoxClick(); });
    connect(AdjustButton, &QPushButton::clicked, this, [this] { AdjustButtonClick(); });
    connect(OutputButton, &QPushButton::clicked, this, [this] { OutputButtonClick(); });
    // OK and Cancel both end in done, where the result code decides whether the label is handed to
    // the grid.
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(4750, this); });
    const std::pair<QWidget*, int> contexts[] = { { HelpButton, 2134 }, { SessionButton, 4752 },
        { XAxisButton, 4754 }, { GraphButton, 4756 }, { AdjustButton, 4758 }, { OKButton, 4760 },
        { CancelButton, 4762 }, { OutputButton, 470 }, { TempBox, 460 }, { OverrideCheckBox, 462 } };
    for (const auto& [w, n] : contexts)
        qel::SetHelpContext(w, n);
    qel::InstallContextHelp(this, 602);
    PlaceChildren();
}

// Resets the shared state for a new window, then sizes and centres it. Nothing is drawn here,
// since no set has been read yet. The order matters: the stored-glyph flag before FormResize, the
// design positions before CheckFormSize.
void TQELBlankHistPlot::FormCreate()
{
    BlankHistWindowState& H = BlankHistWindow();
    H.BlankHistGlyphScale = 0;
    H.BlankHistPPI = 96;
    H.DesignHgt = height();
    // FormResize makes icons only when this flag is true, so the glyphs have to be tried first.
    H.BlankHistGlyphsStored = StoreBtnGlyphs();
    FormResize();
    H.BlankHistGestureTicks.clear();
    H.BlankHistAvailWidths.clear();
    for (QStringList& l : H.BlankHistSetTexts)
        l.clear();
    LStartDrag = LDrag = false;
    // A window without its own label takes the grid's data type. This has to come before the label
    // is copied into the shared state on the way to the first drawing.
    if (QPDataXLabel.isEmpty() && S.DataGrid)
        QPDataXLabel = S.DataGrid->DataType;
    H.BlankHistXLabel = QPDataXLabel;
    H.BlankHistXMinorOn = H.BlankHistYMinorOn = true;
    Frame.LoadTemplates();
    // Records the design positions before anything is moved. Later moves start from these values,
    // so repeated resizes and redraws don't add up. Entries 0 to 3 serve CheckFormSize, 4 to 7
    // serve DisplayHist.
    DesignTops = { DesignGroupBox->y(), GraphStyleBox->y(), OutputButton->y(), OKButton->y(),
        HistFirstSB->y(), SessionButton->y(), XAxisButton->y(), GraphButton->y() };
    // A fifth of the button height, rounded down: 27 / 5 gives 5 pixels, so the Session button
    // designed at 64 is drawn at 59.
    DesignLift = SessionButton->height() / 5;
    H.BlankHistDecSep = qel::PlotSeparatorOf(WorkingTemplate.DecSep, qel::DecimalSeparator());
    ResetLabelPos();
    H.BlankHistManualY = false;
    H.BlankHistManualYAxis = { 0, 0, 0 };
    SessionButton->setFocus();
    CheckFormSize();
    FormCentre();
    qel::lob::SetBlankHistGridDecimals(S.GridDecimals);
    // The file name is looked up on each call, so it follows the grid; without a grid it is an
    // empty string.
    qel::lob::RegisterBlankHistOutput([this] { return S.DataGrid ? S.DataGrid->FileName : QString(); });
}

// Makes the window ready on the given set and returns whether it can be used. An unreadable set
// and a data range that is too small give the same error message and false, and in both cases
// nothing is drawn and Tag is not raised.
bool TQELBlankHistPlot::OpenOnSet(TQELBlankHistPlot& W, int Set)
{
    BlankHistWindowState& H = BlankHistWindow();
    H.HistCurrentSet = Set;
    qel::lob::BlankHistData data;
    // Without a ReadSet service the set counts as unread. The shared data is replaced even then,
    // by a default-constructed value.
    const bool read = W.S.ReadSet && W.S.ReadSet(Set, data);
    H.Data = data;
    qel::lob::PrepareBlankSet(H);
    if (!read || qel::lob::BlankHistRangeTooSmall(H.HistDataMin, H.HistDataMax)) {
        qel::MessageRequest r;
        r.icon = qel::MessageIcon::Error;
        r.text = QString::fromLatin1(qel::lob::BlankHistRangeMessage);
        r.beep = W.S.BeepOnError;
        r.parent = W.parentWidget();
        qel::CurrentMessageService().show(r);
        return false;
    }
    H.BlankHistXMinorOn = H.BlankHistYMinorOn = true;
    W.UpdateSBStatus();
    // From here on CheckFormSize may redraw, because a prepared set now exists.
    W.Tag = 1;
    W.DisplayHist();
    return true;
}

void TQELBlankHistPlot::PlaceChildren()
{
    Frame.PlaceChildren();
}

void TQELBlankHistPlot::resizeEvent(QResizeEvent* event)
{
    // The base handler and the layout both run inside the guard, so a failure in either is handled
    // there.
    qel::GuardCommand(this, windowTitle(), [&] {
    QDialog::resizeEvent(event);
    PlaceChildren();
    });
}

void TQELBlankHistPlot::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    qel::lob::CheckWhenActivated(this, event, S.CheckSystemSettings);
}

void TQELBlankHistPlot::done(int r)
{
    // CloseBlankHist is called only when the dialog is accepted. If it returns true, the label and
    // the preference flag go to the grid, which is marked as modified; cancelling leaves the grid
    // untouched.
    if (r == QDialog::Accepted && qel::lob::CloseBlankHist(BlankHistWindow(), true, QPDataXLabel)) {
        QPUserPrefs = true;
        if (S.DataGrid) {
            S.DataGrid->QPDataXLabel = QPDataXLabel;
            S.DataGrid->QPUserPrefs = true;
            S.DataGrid->SetPropsModified(true);
        }
    }
    BlankHistWindowState& H = BlankHistWindow();
    // The cached ticks and widths are dropped however the dialog closes, since the shared state
    // outlives this window.
    H.BlankHistGestureTicks.clear();
    H.BlankHistAvailWidths.clear();
    QDialog::done(r);
}

void TQELBlankHistPlot::Beep()
{
    // A handler set in OnBeep replaces the message service's sound; the two are never both used.
    if (OnBeep)
        OnBeep();
    else
        qel::CurrentMessageService().beep();
}

int TQELBlankHistPlot::Run(QDialog& dialog)
{
    return qel::lob::RunModal(RunDialog, dialog);
}

void TQELBlankHistPlot::GuardedRedraw(const std::function<void()>& Step)
{
    Frame.GuardedRedraw(Step);
}

// ---- sets

void TQELBlankHistPlot::UpdateSingleHist()
{
    // The set is read and counted inside the guard too.
    GuardedRedraw([this] {
        BlankHistWindowState& H = BlankHistWindow();
        // Reading goes into a local first, so the shared data is replaced only by a set that was
        // read successfully.
        qel::lob::BlankHistData data;
        if (S.ReadSet && S.ReadSet(H.HistCurrentSet, data))
            H.Data = data;
        qel::lob::PrepareBlankSet(H);
        UpdateSBStatus();
        DisplayHist();
    });
}

void TQELBlankHistPlot::UpdateSBStatus()
{
    // The qualified name is required: a plain UpdateSBStatus here would find this method itself.
    // The buttons are touched only when the result reports a change, and their order must match
    // Enabled.
    const qel::lob::BlankSetButtons b = qel::lob::UpdateSBStatus(BlankHistWindow());
    if (!b.Changed)
        return;
    QToolButton* buttons[] = { HistFirstSB, HistPrevSB, HistNextSB, HistLastSB };
    for (int k = 0; k < 4; ++k)
        buttons[k]->setEnabled(b.Enabled[std::size_t(k)]);
}

void TQELBlankHistPlot::HistFirstSBClick()
{
    // StepBlankSet moves the current set in the shared state and returns false when there is
    // nothing to show anew; the reading and drawing are then skipped. The other three buttons work
    // the same way.
    if (qel::lob::StepBlankSet(BlankHistWindow(), qel::lob::BlankSetStep::First))
        UpdateSingleHist();
}

void TQELBlankHistPlot::HistPrevSBClick()
{
    if (qel::lob::StepBlankSet(BlankHistWindow(), qel::lob::BlankSetStep::Previous))
        UpdateSingleHist();
}

void TQELBlankHistPlot::HistNextSBClick()
{
    if (qel::lob::StepBlankSet(BlankHistWindow(), qel::lob::BlankSetStep::Next))
        UpdateSingleHist();
}

void TQELBlankHistPlot::HistLastSBClick()
{
    if (qel::lob::StepBlankSet(BlankHistWindow(), qel::lob::BlankSetStep::Last))
        UpdateSingleHist();
}

// Hides the handles and shrinks them to 1 by 1, so that none is left over a label from the
// previous drawing.
void TQELBlankHistPlot::ResetLabels()
{
    for (int i = 1; i <= qel::lob::BlankHistLabelSlots; ++i) {
        HEID[std::size_t(i)]->setGeometry(0, 0, 1, 1);
        HEID[std::size_t(i)]->hide();
    }
}

void TQELBlankHistPlot::ResetLabelPos()
{
    qel::lob::ResetLabelPos(BlankHistWindow());
}

void TQELBlankHistPlot::UpdateHistPopup()
{
    const bool lines = qel::lob::BlankHistLabelLinesAvailable(BlankHistWindow());
    // Items 3 and 7 are "Label On/Off" and "Label Position" in the list built by BuildControls;
    // both need label lines to act on.
    PopupItems[3]->setEnabled(lines);
    PopupItems[7]->setEnabled(lines);
}

// ---- drawing

void TQELBlankHistPlot::DisplayHist()
{
    qel::FailurePoint("blank histogram");
    QToolButton* sb[] = { HistFirstSB, HistPrevSB, HistNextSB, HistLastSB };
    // The tops come from the recorded design values, so drawing again does not creep upwards. With
    // the design top of 24 and a lift of 5 the set buttons sit at 19.
    for (QToolButton* b : sb)
        b->move(b->x(), std::max(0, DesignTops[4] - DesignLift));
    SessionButton->move(SessionButton->x(), DesignTops[5] - DesignLift);
    XAxisButton->move(XAxisButton->x(), DesignTops[6] - DesignLift);
    GraphButton->move(GraphButton->x(), DesignTops[7] - DesignLift);
    UpdateSBStatus();
    BlankHistWindowState& H = BlankHistWindow();
    // A drag in progress and the old handles refer to the previous picture, so both are dropped
    // before the new one is made.
    LStartDrag = LDrag = false;
    ResetLabels();
    const QSize size = HistImage->size();
    const QImage picture = qel::lob::DisplayHistImage(size);
    HistImage->Picture = picture;
    HistImage->Outlines.clear();
    HistImage->OutlineColour = qel::ToQColor(WorkingTemplate.GraphColor);
    StoreImage = picture;
    HistImage->update();
    UpdateHistPopup();
    if (qel::HistOptionsRef().HistShowLabels[qel::lob::BlankHistPlotType]) {
        const qel::lob::BlankHistGeometry& G = H.Geo;
        // Display pixels per picture pixel. A picture 800 wide in a 400 wide control gives 0.5, so
        // a plot edge at 100 lands at 50. The lower limit of 1 avoids dividing by zero for an
        // empty picture.
        H.BlankHistDisplayScaleX = double(HistImage->width()) / std::max(1, picture.width());
        H.BlankHistDisplayScaleY = double(HistImage->height()) / std::max(1, picture.height());
        const double sx = H.BlankHistDisplayScaleX, sy = H.BlankHistDisplayScaleY;
        // Vertical positions grow downwards, so the top edge is the bottom minus the height:
        // bottom 300 and height 200 at scale 1 give 100. QRect takes both corner points as inside
        // the rectangle.
        H.BlankHistDragArea = QRect(QPoint(int(Round(G.BlankHistPlotLeft * sx)),
                                        int(Round((G.BlankHistPlotBottom - G.BlankHistPlotHeight) * sy))),
            QPoint(int(Round((G.BlankHistPlotLeft + G.BlankHistPlotWidth) * sx)),
                int(Round(G.BlankHistPlotBottom * sy))));
        if (G.BlankHistLabelShown[1]) {
            // The label is stored by its bottom edge, so the handle's top is found by subtraction:
            // bottom 80 and height 20 give 60. The minimum of 1 keeps the handle from having an
            // empty size.
            HEID[1]->setGeometry(G.BlankHistLabelPixelLeft,
                G.BlankHistLabelPixelBottom - G.BlankHistLabelHeight, std::max(1, G.BlankHistLabelWidth),
                std::max(1, G.BlankHistLabelHeight));
            HEID[1]->show();
        }
    }
}

// ---- screen

void TQELBlankHistPlot::CheckFormSize()
{
    const QRect screen = qel::ScreenRectOf(this);
    BlankHistWindowState& H = BlankHistWindow();
    const QSize target = qel::lob::BlankHistFormSize(screen.width(), screen.height());
    const QPoint at((screen.width() - target.width()) / 2, (screen.height() - target.height()) / 2);
    const bool resized = Frame.FitToScreen(QRect(at, target));
    if (resized) {
        // Half the extra height shifts the controls down to keep them centred. With a design
        // height of 451, a window of 651 gives 100, which moves OK from 410 to 510. A window at or
        // below the design height gives no shift.
        const int d = (height() - H.DesignHgt) / 2;
        const int off = d < 1 ? 0 : d;
        DesignGroupBox->move(DesignGroupBox->x(), DesignTops[0] + off);
        GraphStyleBox->move(GraphStyleBox->x(), DesignTops[1] + off);
        OutputButton->move(OutputButton->x(), DesignTops[2] + off);
        for (QPushButton* b : { OKButton, CancelButton, HelpButton })
            b->move(b->x(), DesignTops[3] + off);
    }
    // The system's decimal separator matters only when the template's setting is "S"; a fixed
    // separator in the template needs no redraw when the system changes.
    const bool separator
        = WorkingTemplate.DecSep == QLatin1String("S") && qel::DecimalSeparator() != H.BlankHistDecSep;
    if (Tag > 0 && (resized || separator))
        DisplayHist();
    // This has to follow the redraw, because the graph dialog reloads its position edits from the
    // last drawing. It runs even when the size stayed the same.
    if (qel::lob::BlankHistDialog* g = Companions[std::size_t(BlankHistCompanionKind::Graph)])
        g->ResetGraph();
    if (!resized)
        return;
    // At most one companion is placed, the first one open in this order, and the method then ends
    // without centring the plot window. The session dialog is placed but its height is not fitted.
    for (BlankHistCompanionKind k : { BlankHistCompanionKind::Override, BlankHistCompanionKind::Graph,
             BlankHistCompanionKind::Session }) {
        if (qel::lob::BlankHistDialog* d = Companions[std::size_t(k)]) {
            PlaceDialog(*d, k != BlankHistCompanionKind::Session);
            return;
        }
    }
    // The label dialog is centred on the screen rather than put beside the options panel. Only
    // when no companion is open does the plot window centre itself.
    if (qel::lob::BlankHistDialog* x = Companions[std::size_t(BlankHistCompanionKind::XLabel)]) {
        QDialog* dlg = x->Dialog();
        dlg->move(screen.x() + (screen.width() - dlg->frameGeometry().width()) / 2,
            screen.y() + (screen.height() - dlg->frameGeometry().height()) / 2);
        return;
    }
    FormCentre();
    qel::lob::CentreGraphOutputOn(screen);
}

void TQELBlankHistPlot::PlaceDialog(qel::lob::BlankHistDialog& D, bool Fit)
{
    const QRect s = qel::ScreenRectOf(this);
    // The height limit is applied before placing, so that the position is worked out from the
    // final size. On a screen 1080 high the limit is 1080 * 7 / 8 = 945; multiplying first avoids
    // an early rounding loss.
    if (Fit)
        D.FitToScreen(s.height() * 7 / 8);
    qel::lob::PlaceDialogBeside(this, OptionsPanel, D.Dialog());
}

void TQELBlankHistPlot::FormCentre()
{
    qel::lob::CentreWindow(this);
}

void TQELBlankHistPlot::FormLeft(int& DialogPos)
{
    qel::lob::MoveWindowLeft(this, OptionsPanel, DialogPos);
}

// Stops at the first glyph that cannot be made and returns false. FormCreate keeps the result, and
// FormResize then leaves the buttons without icons.
bool TQELBlankHistPlot::StoreBtnGlyphs()
{
    BtnGlyphImages.clear();
    for (const QToolButton* b : { HistFirstSB, HistPrevSB, HistNextSB, HistLastSB }) {
        const QImage glyph = MakeDesignGlyph(b->objectName());
        if (glyph.isNull())
            return false;
        BtnGlyphImages << glyph;
    }
    return true;
}

void TQELBlankHistPlot::UpdateBtnGlyphs()
{
    // A window without a screen falls back to the primary one, and with no screen at all to 96
    // dots per inch.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    UpdateBtnGlyphs(s ? int(Round(s->logicalDotsPerInch())) : 96);
}

void TQELBlankHistPlot::UpdateBtnGlyphs(int PixelsPerInch)
{
    const int cls = qel::lob::BlankHistGlyphScaleClass(PixelsPerInch);
    BlankHistWindow().BlankHistGlyphScale = cls;
    const TGlyphScale scale = GlyphScaleFor(PixelsPerInch);
    // 24 is the design icon size, the same as the one BuildControls gives the buttons.
    const int side = qel::lob::BlankHistGlyphSide(24, cls);
    // Each picture is drawn at the scaled size, not stretched from the design size.
    for (QToolButton* b : { HistFirstSB, HistPrevSB, HistNextSB, HistLastSB }) {
        b->setIconSize(QSize(side, side));
        b->setIcon(MakeGlyphIcon(b->objectName(), scale));
    }
}

void TQELBlankHistPlot::FormResize()
{
    BlankHistWindowState& H = BlankHistWindow();
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const int ppi = s ? int(Round(s->logicalDotsPerInch())) : 96;
    // The test for a missing icon covers the first call: on a 96 dpi screen the value equals the
    // one FormCreate stored, and comparing alone would never make the icons.
    if (H.BlankHistGlyphsStored && (ppi != H.BlankHistPPI || HistFirstSB->icon().isNull()))
        UpdateBtnGlyphs();
    H.BlankHistPPI = ppi;
}

// Both the stored width texts and an open graph dialog hold numbers as text, so both are rewritten
// when the separator changes.
void TQELBlankHistPlot::UpdateDecimal(QChar Old, QChar New)
{
    qel::lob::UpdateWidthsDecimal(BlankHistWindow(), Old, New);
    if (qel::lob::BlankHistDialog* g = Companions[std::size_t(BlankHistCompanionKind::Graph)])
        g->RewriteDecimal(Old, New);
}

// Only the raw pointer is kept, and CheckFormSize calls through any entry that is not null. The
// entry must therefore be set to null before its dialog is destroyed.
void TQELBlankHistPlot::SetCompanion(BlankHistCompanionKind Kind, qel::lob::BlankHistDialog* Dialog)
{
    Companions[std::size_t(Kind)] = Dialog;
}
