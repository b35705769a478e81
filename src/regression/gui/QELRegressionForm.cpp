/*
 * Builds and runs the regression plot window, from its controls to its sub-dialogs. Control
 * handlers write the user's choices into the shared state behind St(), then call DisplayReg inside
 * a guarded redraw; that takes the plot kind from the radio buttons, renders the image and lays
 * the draggable overlays over it. Tag is the gate: while it is 0 most handlers return at once, so
 * code can set controls without starting a redraw. Sub-dialogs run modally under small scope
 * guards that delete them and restore the window, and they reach back through the callbacks at the
 * end.
 */
#include "regression/gui/QELRegressionForm.h"

#include "graphdialogs/GraphOutputKinds.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "grid/QELDataGrids.h"
#include "numeric/CVProfiles.h"
#include "numeric/gui/FontsGui.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/ProgramState.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/MessageService.h"
#include "regression/RegressionPlotLayout.h"
#include "regression/RegressionResiduals.h"
#include "regression/RegressionState.h"
#include "regression/RegressionWindowChoices.h"
#include "regression/gui/QELOverrideRTempForm.h"
#include "regression/gui/QELRegDesignForm.h"
#include "regression/gui/QELRegKSForm.h"
#include "regression/gui/QELRegSumForm.h"
#include "regression/gui/QELRegWeightsForm.h"
#include "regression/gui/RegressionOutput.h"
#include "regression/gui/RegressionPainter.h"
#include "settings/GraphTemplateStorage.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QPointer>

#include <algorithm>

// The pointer to the current window, set by the constructor. Being a QPointer it also turns null
// by itself when the widget is destroyed.
QPointer<TQELRegression> QELRegression;

namespace {

// PanelWidth is handed to the frame, while the client size is the layout the fixed control
// coordinates were made for. The height is also the base from which CheckFormSize works out spare
// room.
constexpr int PanelWidth = 192;
constexpr int DesignClientWidth = 620;
constexpr int DesignClientHeight = 548;

// A function-local static is built on first use, so other code can call RegressionHost without
// depending on the order in which globals are constructed.
qel::RegressionServices& Services()
{
    static qel::RegressionServices s;
    return s;
}

// Returns a reference, so writes through St() change the one state that the painter and the
// dialogs also work with.
qel::RegressionWindowState& St()
{
    return qel::RegWindow();
}

} // namespace

qel::RegressionServices& qel::RegressionHost()
{
    return Services();
}

// The order of the calls matters: the menu is attached to the picture that BuildControls makes,
// the connections need both controls and menu items, and FormCreate sets values with the handlers
// already connected. The frame is handed the members it shares with this class before any of them
// is used here.
TQELRegression::TQELRegression(QWidget* Owner, TQELDataGrid* Grid)
    : QDialog(Owner)
    , FGrid(Grid)
    , Frame(this, PanelWidth,
          { RegImage, OptionsPanel, GraphStyleBox, TempLabel, TempBox, OverrideCheckBox, AdjustButton },
          { TemplateIndex, CurrentTemplateName, TemplateNames, TemplateTexts })
{
    QELRegression = this;
    qel::SetRegHost(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    BuildControls();
    BuildPopupMenu();
    ConnectControls();
    FormCreate();
}

// Gives up the registrations made during construction. The host and the global pointer are cleared
// only if they still point to this window, so that closing an older window does not unregister a
// newer one. Clearing the document also drops the callback that holds the grid pointer.
TQELRegression::~TQELRegression()
{
    if (FGrid)
        qel::SetRegressionDocument(QString(), {});
    if (qel::RegHost() == this)
        qel::SetRegHost(nullptr);
    if (QELRegression == this)
        QELRegression = nullptr;
}

// The order defines the fit numbers used throughout: fit m is element m - 1, so 1 is OLS y/x, 2
// OLS x/y, 3 WLS y/x, 4 WLS x/y and 5 Deming. Reordering the list would attach the boxes to the
// wrong lines and regions.
std::array<QCheckBox*, 5> TQELRegression::FitBoxes() const
{
    return { OLSyxCheckBox, OLSxyCheckBox, WLSyxCheckBox, WLSxyCheckBox, XYErrorCheckBox };
}

// Lays the panel out at fixed design coordinates; CheckFormSize later moves the groups vertically
// by offsets that match these numbers. Everything is set before ConnectControls runs, so no
// handler sees the initial values.
void TQELRegression::BuildControls()
{
    // Must come first: the overlays below take RegImage as their parent, and the groups take
    // OptionsPanel.
    Frame.MakePicture(DesignClientWidth, DesignClientHeight);
    RegLabel = new TQELQPHandle(RegImage);
    TableLabel = new TQELQPHandle(RegImage);
    // Five ID overlays, one for each fit number; RegID[m - 1] belongs to fit m.
    for (auto& l : RegID)
        l = new TQELQPHandle(RegImage);

    GraphTypeGroupBox = new QGroupBox(QStringLiteral(" Graph Type "), OptionsPanel);
    GraphTypeGroupBox->setGeometry(8, 6, 176, 120);
    RegRadioButton = new QRadioButton(QStringLiteral("&Regression"), GraphTypeGroupBox);
    CRRadioButton = new QRadioButton(QStringLiteral("&Conf. Region"), GraphTypeGroupBox);
    // The doubled ampersand shows as a single one; a lone ampersand would mark a keyboard shortcut
    // instead.
    ResidRadioButton = new QRadioButton(QStringLiteral("Residuals && Q-Q"), GraphTypeGroupBox);
    int y = 20;
    for (QRadioButton* b : { RegRadioButton, CRRadioButton, ResidRadioButton }) {
        b->setGeometry(14, y, 150, 20);
        y += 22;
    }
    WgtsButton = new QPushButton(QStringLiteral("Wei&ghts"), GraphTypeGroupBox);
    WgtsButton->setGeometry(40, 88, 96, 26);

    LineGroupBox = new QGroupBox(QStringLiteral(" Regression Type "), OptionsPanel);
    LineGroupBox->setGeometry(8, 132, 176, 196);
    OLSyxCheckBox = new QCheckBox(QStringLiteral("O&LS y/x "), LineGroupBox);
    OLSxyCheckBox = new QCheckBox(QStringLiteral("OLS &x/y"), LineGroupBox);
    WLSyxCheckBox = new QCheckBox(QStringLiteral("&WLS y/x"), LineGroupBox);
    WLSxyCheckBox = new QCheckBox(QStringLiteral("WLS x/&y"), LineGroupBox);
    XYErrorCheckBox = new QCheckBox(QStringLiteral("&Deming"), LineGroupBox);
    y = 20;
    // Rows fall at y = 20, 41, 62, 83 and 104. The residual options further down share this area,
    // which works because ShowGraphKind shows just one of the two sets.
    for (QCheckBox* b : FitBoxes()) {
        b->setGeometry(14, y, 150, 20);
        y += 21;
    }
    RawRadioButton = new QRadioButton(QStringLiteral("Raw Residuals"), LineGroupBox);
    ScaledRadioButton = new QRadioButton(QStringLiteral("Scaled Residuals"), LineGroupBox);
    QQRadioButton = new QRadioButton(QStringLiteral("Normal Q-Q Plot"), LineGroupBox);
    y = 24;
    for (QRadioButton* b : { RawRadioButton, ScaledRadioButton, QQRadioButton }) {
        b->setGeometry(14, y, 150, 20);
        // Hidden from the start because the window opens on the regression plot; ShowGraphKind
        // reveals these buttons when residuals are chosen.
        b->hide();
        y += 24;
    }
    RawRadioButton->setChecked(true);
    ProbLabel = new QLabel(QStringLiteral("Pro&bability (%):"), LineGroupBox);
    ProbLabel->setGeometry(14, 130, 96, 22);
    ProbComboBox = new QComboBox(LineGroupBox);
    ProbComboBox->setGeometry(112, 129, 52, 24);
    // The order has to agree with ProbabilityIndex: 0 is 90, 1 is 95 and 2 is 99. The text itself
    // must stay a plain number, since ProbComboBoxChange converts it with toInt.
    ProbComboBox->addItems({ QStringLiteral("90"), QStringLiteral("95"), QStringLiteral("99") });
    // As the buddy of the label, the combo box receives the focus when the label's shortcut is
    // pressed.
    ProbLabel->setBuddy(ProbComboBox);
    ProbLabel->setEnabled(false);
    ProbComboBox->setEnabled(false);
    RefLineCheckBox = new QCheckBox(QStringLiteral("&Plot Y=X ref. line"), LineGroupBox);
    RefLineCheckBox->setGeometry(14, 162, 156, 22);

    DesignButton = new QPushButton(QStringLiteral("D&esigner"), OptionsPanel);
    DesignButton->setGeometry(8, 336, 86, 28);
    SummaryButton = new QPushButton(QStringLiteral("&Summary"), OptionsPanel);
    SummaryButton->setGeometry(98, 336, 86, 28);

    Frame.MakeTemplateBox(QRect(8, 372, 176, 90));

    OutputButton = new QPushButton(QStringLiteral("O&utput Options"), OptionsPanel);
    OutputButton->setGeometry(8, 470, 176, 28);
    OKButton = new QPushButton(QStringLiteral("&OK"), OptionsPanel);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), OptionsPanel);
    HelpButton = new QPushButton(QStringLiteral("&Help"), OptionsPanel);
    OKButton->setGeometry(8, 510, 56, 28);
    CancelButton->setGeometry(68, 510, 56, 28);
    HelpButton->setGeometry(128, 510, 56, 28);
    // Push buttons in a QDialog are auto-default unless told otherwise. Turning that off keeps
    // Enter from pressing OK and closing the window by accident.
    OKButton->setAutoDefault(false);

    // These are the topics for the regression plot. ShowGraphKind replaces those of the fit boxes,
    // the reference line and the designer button when another plot is chosen.
    const std::pair<QWidget*, int> topics[] = { { RegRadioButton, 3510 }, { CRRadioButton, 3512 },
        { ResidRadioButton, 3513 }, { WgtsButton, 3514 }, { OLSyxCheckBox, 3516 }, { OLSxyCheckBox, 3520 },
        { WLSyxCheckBox, 3524 }, { WLSxyCheckBox, 3528 }, { XYErrorCheckBox, 3532 }, { RawRadioButton, 3519 },
        { ScaledRadioButton, 3523 }, { QQRadioButton, 3527 }, { ProbComboBox, 3536 },
        { RefLineCheckBox, 3538 }, { DesignButton, 3542 }, { SummaryButton, 3546 }, { TempBox, 3548 },
        { OverrideCheckBox, 3550 }, { AdjustButton, 3552 }, { OutputButton, 3554 }, { OKButton, 3556 },
        { CancelButton, 3558 }, { HelpButton, 3560 } };
    for (const auto& [w, n] : topics)
        qel::SetHelpContext(w, n);
    qel::InstallContextHelp(this, 3500);
}

// The items share one handler, which receives the action and looks up what was chosen. An item
// added here therefore also needs an entry in the table in RPM_XRangeClick and an enabling rule in
// UpdateRPopup.
void TQELRegression::BuildPopupMenu()
{
    RPopupMenu = new QMenu(this);
    const auto item = [this](const QString& text) {
        QAction* a = RPopupMenu->addAction(text);
        // The action is captured by value because the handler tells the items apart by comparing
        // pointers.
        connect(a, &QAction::triggered, this, [this, a] { RPM_XRangeClick(a); });
        return a;
    };
    RPM_XAxisScale = item(QStringLiteral("X-Axis Scale"));
    RPM_XRange = item(QStringLiteral("&X-Axis Range"));
    RPM_YRange = item(QStringLiteral("&Y-Axis Range"));
    RPM_Line1 = RPopupMenu->addSeparator();
    RPM_Title = item(QStringLiteral("&Title Text"));
    RPM_TitleOnOff = item(QStringLiteral("Title On/Off"));
    RPM_Label = item(QStringLiteral("&Label Text"));
    RPM_LabelOnOff = item(QStringLiteral("Label On/Off"));
    RPM_GraphIDStyle = item(QStringLiteral("Graph ID Style"));
    RPM_CharIDStyle = item(QStringLiteral("&Character ID Style"));
    RPM_IDPos = item(QStringLiteral("ID Label Positioning"));
    RPM_TableOnOff = item(QStringLiteral("ID Table On/Off"));
    RPM_MTicks = item(QStringLiteral("Minor Tic&ks On/Off"));
    RPM_L2 = RPopupMenu->addSeparator();
    RPM_DataStyle = item(QStringLiteral("Data Style"));
    RPM_DataSize = item(QStringLiteral("Data Size"));
    RPM_HRef = item(QStringLiteral("Horizontal Reference Lines"));
    RPM_VRef = item(QStringLiteral("Vertical Reference Lines"));
    RPM_XLabel = item(QStringLiteral("X-Axis Label"));
    RPM_YLabel = item(QStringLiteral("Y-Axis Label"));
    RegImage->PopupMenu = RPopupMenu;
}

// Choosing clicked or toggled decides what code can trigger: clicked comes from the user alone,
// while toggled and currentIndexChanged also fire when code sets the control, which is where the
// Tag test is needed.
void TQELRegression::ConnectControls()
{
    for (QRadioButton* b : { RegRadioButton, CRRadioButton, ResidRadioButton })
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // Changing the plot toggles two buttons, one off and one on. Reacting only to the one
            // switched on gives a single redraw per change.
            if (on)
                RegRadioButtonClick();
        });
    // The box is passed along because the handler may have to tick that very box again.
    for (QCheckBox* b : FitBoxes())
        connect(b, &QCheckBox::clicked, this, [this, b] { OLSyxCheckBoxClick(b); });
    for (QRadioButton* b : { RawRadioButton, ScaledRadioButton, QQRadioButton })
        connect(b, &QRadioButton::clicked, this, [this] { RawRadioButtonClick(); });
    connect(ProbComboBox, &QComboBox::currentIndexChanged, this, [this] { ProbComboBoxChange(); });
    connect(RefLineCheckBox, &QCheckBox::clicked, this, [this] { RefLineCheckBoxClick(); });
    connect(WgtsButton, &QPushButton::clicked, this, [this] { WgtsButtonClick(); });
    connect(DesignButton, &QPushButton::clicked, this, [this] { DesignButtonClick(); });
    connect(SummaryButton, &QPushButton::clicked, this, [this] { SummaryButtonClick(); });
    connect(TempBox, &QComboBox::currentIndexChanged, this, [this] { TempBoxChange(); });
    connect(OverrideCheckBox, &QCheckBox::clicked, this, [this] { OverrideCheckBoxClick(); });
    connect(AdjustButton, &QPushButton::clicked, this, [this] { AdjustButtonClick(); });
    connect(OutputButton, &QPushButton::clicked, this, [this] { OutputButtonClick(); });
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { HelpButtonClick(); });
    // Overlay numbers are 0 for the label, 1 for the ID table and 2 to 6 for the IDs of fits 1 to
    // 5. Each callback keeps its own copy of the number.
    for (int w = 0; w < 7; ++w) {
        TQELQPHandle* h = Overlay(w);
        h->Pressed = [this, w](QMouseEvent* e) { LabelMouseDown(w, e); };
        h->Moved = [this, w](QMouseEvent* e) { LabelMouseMove(w, e); };
        h->Released = [this, w](QMouseEvent* e) { LabelMouseUp(w, e); };
    }
    RegImage->Pressed = [this](QMouseEvent* e) { RegImageMouseDown(e); };
    RegImage->Moved = [this](QMouseEvent* e) { RegImageMouseMove(e); };
    RegImage->Released = [this](QMouseEvent* e) { RegImageMouseUp(e); };
}

// Maps an overlay number to its widget; 6, for example, gives RegID[4]. The clamp keeps any other
// number inside the array, so 9 also gives RegID[4] and a negative number gives RegID[0].
TQELQPHandle* TQELRegression::Overlay(int Which) const
{
    if (Which == 0)
        return RegLabel;
    if (Which == 1)
        return TableLabel;
    return RegID[static_cast<std::size_t>(std::clamp(Which - 2, 0, 4))];
}

// Puts the shared state and the controls into their starting condition. The reset comes first, as
// it would otherwise undo the values assigned after it, and CheckFormSize comes near the end
// because it needs the tops recorded here.
void TQELRegression::FormCreate()
{
    qel::ResetRegressionWindowState();
    qel::RegressionWindowState& S = St();
    DesignHgt = DesignClientHeight;
    Services().UpdateProgressBar();
    S.LRegResiduals = 1;
    // The connection already exists, so this can reach RegRadioButtonClick, which returns at once
    // while Tag is 0.
    RegRadioButton->setChecked(true);
    S.RegGraphKind = 1;
    S.RegHighlight = 0;
    qel::SetDesignVars(S);
    LStartDrag = LDrag = false;
    S.KSPending = false;
    S.LastResidKind = 1;
    S.ResidZeroOrigin = false;
    // Turns the stored percentage into a combo box index: 90 gives 0, 99 gives 2, and any other
    // value falls to 1, the 95 entry.
    S.ProbabilityIndex = S.CRProbability() == 90 ? 0 : S.CRProbability() == 99 ? 2 : 1;

    Frame.LoadTemplates();

    // The tops as designed, taken before anything is moved. CheckFormSize computes from these each
    // time, so repeated resizing does not add up.
    GTop = GraphTypeGroupBox->y();
    TTop = GraphStyleBox->y();
    OutTop = OutputButton->y();
    OKTop = OKButton->y();
    const QString sep = WorkingTemplate.DecSep;
    // S takes the system separator, P a point, and any other setting a comma. The result is kept
    // so that CheckFormSize can notice a later change of the system separator.
    S.GraphDecSep = sep == QLatin1String("S") ? qel::DecimalSeparator()
        : sep == QLatin1String("P")           ? QLatin1Char('.')
                                              : QLatin1Char(',');
    // The date is passed as a function, so it is read from the grid when asked for and not frozen
    // now. That function holds the grid pointer until the destructor replaces it.
    if (FGrid)
        qel::SetRegressionDocument(
            QFileInfo(FGrid->FileName).fileName(), [grid = FGrid] { return grid->EstDate; });
    // The same number 11 is set as the tag of the output dialog in OutputButtonClick; keep the two
    // in step.
    Frame.RegisterOutput({ 11 }, &qel::RegisterRegressionOutput);
    ResetLabels();
    UpdateRPopup();
    CheckFormSize();
    Services().UpdateProgressBar();
}

void TQELRegression::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Frame.PlaceChildren();
}

// Fits the window to its screen, then brings the plot and any open sub-dialog into line. The order
// is layout first, redraw second, dialogs last, because the dialogs rely on the picture and on the
// window's position.
void TQELRegression::CheckFormSize()
{
    const QRect screen = qel::ScreenRectOf(this);
    const QSize want = qel::RegressionWindowSize(screen.size());
    const bool resized = Frame.FitToScreen(
        QRect(QPoint((screen.width() - want.width()) / 2, (screen.height() - want.height()) / 2), want));
    if (resized) {
        // Half the spare height. For a window 648 high against the design height of 548, d is 50:
        // the graph type group goes from 6 to 50 and the bottom buttons from 510 to 566. Without
        // spare height each control returns to its designed top.
        const int d = (want.height() - DesignHgt) / 2;
        const bool room = d > 0;
        GraphTypeGroupBox->move(GraphTypeGroupBox->x(), room ? GTop + d - 6 : GTop);
        // The distances 126 and 204 are the designed ones, 132 - 6 and 336 - 132, so this group
        // and the buttons below it travel with the graph type group.
        LineGroupBox->move(LineGroupBox->x(), GraphTypeGroupBox->y() + 126);
        DesignButton->move(DesignButton->x(), LineGroupBox->y() + 204);
        SummaryButton->move(SummaryButton->x(), DesignButton->y());
        GraphStyleBox->move(GraphStyleBox->x(), room ? TTop + d - 2 : TTop);
        OutputButton->move(OutputButton->x(), room ? OutTop + d + 2 : OutTop);
        for (QPushButton* b : { OKButton, CancelButton, HelpButton })
            b->move(b->x(), room ? OKTop + d + 6 : OKTop);
    }
    // A changed decimal separator alters the text in the picture, so it calls for a redraw even at
    // the same size. Nothing is drawn while Tag is still 0.
    const bool labels = qel::PlotWindowFrame::SystemDecimalChanged(St().GraphDecSep);
    if (Tag > 0 && (resized || labels))
        qel::GuardRedraw(this, [this] { DisplayReg(); });
    // DisplayReg replaces the picture and clears the outlines, so an open designer has to put its
    // highlight back after the redraw.
    if (qel::RegressionCompanion* d = Companion(qel::RegCompanionKind::Design))
        d->ReapplyHighlight();
    if (!resized)
        return;
    qel::RegressionCompanion* over = Companion(qel::RegCompanionKind::Override);
    qel::RegressionCompanion* design = Companion(qel::RegCompanionKind::Design);
    const auto centred = [&screen](QWidget* w) {
        w->move(
            screen.x() + (screen.width() - w->width()) / 2, screen.y() + (screen.height() - w->height()) / 2);
    };
    // The override dialog takes precedence, then the case without a designer, where the window and
    // its weights or output dialog are centred. A designer open on a residual or Q-Q plot is left
    // where it is.
    if (over) {
        over->FitToScreen();
        Frame.PlaceBeside(over->CompanionWidget());
    } else if (!design) {
        FormCentre();
        if (qel::RegressionCompanion* w = Companion(qel::RegCompanionKind::Weights))
            centred(w->CompanionWidget());
        else if (QELGraphOutput)
            centred(QELGraphOutput);
    } else if (St().RegGraphKind <= 2) {
        design->FitToScreen();
        Frame.PlaceBeside(design->CompanionWidget());
        // Refills the working copies for the IDs in use before the designer reloads them, so that
        // its fields show the current positions and not those from before the resize.
        for (int i = 1; i <= St().NumShown(St().RegGraphKind); ++i) {
            St().EditIDX[i] = St().DesignIDX[i];
            St().EditIDY[i] = St().DesignIDY[i];
        }
        design->ReloadPositions();
    }
}

void TQELRegression::FormCentre()
{
    const QRect s = qel::ScreenRectOf(this);
    move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
}

void TQELRegression::FormLeft(int& DialogPos)
{
    Frame.FormLeft(DialogPos);
}

// Shrinks the overlays as well as hiding them, so no stale position survives until ShowOverlays
// places them again.
void TQELRegression::ResetLabels()
{
    for (int w = 0; w < 7; ++w) {
        Overlay(w)->setGeometry(0, 0, 1, 1);
        Overlay(w)->hide();
    }
    RegImage->Outlines.clear();
    RegImage->update();
}

// Kind is 1 for the regression plot and 2 for the confidence regions; a fit may be available for
// one and not the other.
void TQELRegression::EnableFitBoxes(int Kind)
{
    const auto boxes = FitBoxes();
    for (int m = 1; m <= 5; ++m)
        boxes[static_cast<std::size_t>(m - 1)]->setEnabled(qel::FitAvailable(Kind, m));
}

// Ticks the boxes from the choices stored for the given plot. Setting a check mark from code does
// not emit clicked, so the stored choices are not written back.
void TQELRegression::CheckFitBoxes(int Kind)
{
    qel::RegressionWindowState& S = St();
    const auto boxes = FitBoxes();
    for (int m = 1; m <= 5; ++m)
        boxes[static_cast<std::size_t>(m - 1)]->setChecked(Kind == 1 ? S.RegShowLine(m) : S.CRShowRegion(m));
}

// Copies the boxes into FitChecked, which counts from 1 like the fit numbers. It has to run after
// any change made by code, since such changes call no handler.
void TQELRegression::SyncFitBoxes()
{
    const auto boxes = FitBoxes();
    for (int m = 1; m <= 5; ++m)
        St().FitChecked[m] = boxes[static_cast<std::size_t>(m - 1)]->isChecked();
}

void TQELRegression::GuardedRedraw(const std::function<void()>& Step)
{
    Frame.GuardedRedraw(Step);
}

// Reached whenever one of the three plot buttons is switched on. While the designer or the
// override dialog is open the change is ignored here, because ChooseGraphKind then drives
// ShowGraphKind itself.
void TQELRegression::RegRadioButtonClick()
{
    if (Tag == 0 || Companion(qel::RegCompanionKind::Design) || Companion(qel::RegCompanionKind::Override))
        return;
    ShowGraphKind();
}

// Rebuilds the options panel for the chosen plot and redraws it. Controls are filled from the
// state with Tag at 0, then Tag returns to 1 before the axes and picture are computed. It does not
// test Tag on entry, so a call made at 0 leaves the window active.
void TQELRegression::ShowGraphKind()
{
    qel::RegressionWindowState& S = St();
    GuardedRedraw([&] {
        // Brings Tag back to 1 if an exception leaves the step while it is 0; otherwise the window
        // would stay deaf to its controls.
        struct TagBack {
            int& t;
            ~TagBack()
            {
                if (t == 0)
                    t = 1;
            }
        } back { Tag };
        const auto fits = FitBoxes();
        if (RegRadioButton->isChecked() || CRRadioButton->isChecked()) {
            const int k = RegRadioButton->isChecked() ? 1 : 2;
            (k == 1 ? RegRadioButton : CRRadioButton)->setFocus();
            LineGroupBox->setTitle(QStringLiteral(" Regression Type "));
            S.RegGraphKind = k;
            ProbLabel->setEnabled(k == 2);
            ProbComboBox->setEnabled(k == 2);
            RefLineCheckBox->setEnabled(true);
            for (QRadioButton* b : { RawRadioButton, ScaledRadioButton, QQRadioButton })
                b->hide();
            for (QCheckBox* b : fits)
                b->show();
            EnableFitBoxes(k);
            Tag = 0;
            CheckFitBoxes(k);
            RefLineCheckBox->setChecked(S.ShowYXLine(k));
            Tag = 1;
            SyncFitBoxes();
            // NumShown returns a reference, so this stores the value for plot k; UpdateRPopup and
            // CheckFormSize later use it as the number of IDs shown.
            S.NumShown(k) = RegPlotOptionCode(
                S.FitChecked[1], S.FitChecked[2], S.FitChecked[3], S.FitChecked[4], S.FitChecked[5]);
            RefLineCheckBox->setText(
                k == 1 ? QStringLiteral("&Plot Y=X ref. line") : QStringLiteral("&Plot Y=X ref. lines"));
            // Weights and the summary belong to the regression plot, so both buttons are off for
            // confidence regions and residuals.
            WgtsButton->setEnabled(k == 1);
            SummaryButton->setEnabled(k == 1);
            const int topics1[] = { 3516, 3520, 3524, 3528, 3532 };
            const int topics2[] = { 3518, 3522, 3526, 3530, 3534 };
            for (int m = 0; m < 5; ++m)
                qel::SetHelpContext(fits[static_cast<std::size_t>(m)], k == 1 ? topics1[m] : topics2[m]);
            qel::SetHelpContext(RefLineCheckBox, k == 1 ? 3538 : 3540);
            qel::SetHelpContext(DesignButton, k == 1 ? 3542 : 3544);
        } else {
            ResidRadioButton->setFocus();
            // Remembered before it is overwritten, so the code below can tell whether the
            // residuals now come from another fit.
            const int shownType = S.LRegResType;
            S.LRegResType = qel::RegResidualType();
            LineGroupBox->setTitle(S.LRegResType == 3 ? QStringLiteral(" Deming: Plot Options ")
                    : S.LRegResType == 2              ? QStringLiteral(" WLSy/x: Plot Options ")
                                                      : QStringLiteral(" OLSy/x: Plot Options "));
            // The user's linear/log choice stays; only residuals of another fit start from that
            // fit's own default axis.
            if (S.LRegResType != shownType)
                S.ResidLinearX = RegFitLinearAxis[S.LRegResType];
            // Each residual type has its own axis entry: types 1, 2 and 3 read slots 10, 11 and
            // 12. Without ticks in that layout a zero origin is not offered, and an earlier choice
            // of it is dropped.
            S.ResidOriginAllowed
                = qel::AxisLayoutOf(AxisStore[static_cast<std::size_t>(9 + S.LRegResType)], 1).NTick > 0;
            if (!S.ResidOriginAllowed)
                S.ResidZeroOrigin = false;
            ProbLabel->setEnabled(false);
            ProbComboBox->setEnabled(false);
            RefLineCheckBox->setEnabled(true);
            for (QCheckBox* b : fits)
                b->hide();
            // Type 1, OLS y/x, has no scaled residuals. If they were selected for another fit, the
            // selection falls back to raw, so the plot kind becomes 3 and not 4.
            ScaledRadioButton->setEnabled(S.LRegResType != 1);
            if (!ScaledRadioButton->isEnabled() && S.LRegResiduals == 2)
                S.LRegResiduals = 1;
            for (QRadioButton* b : { RawRadioButton, ScaledRadioButton, QQRadioButton })
                b->show();
            Tag = 0;
            (S.LRegResiduals == 1          ? RawRadioButton
                    : S.LRegResiduals == 2 ? ScaledRadioButton
                                           : QQRadioButton)
                ->setChecked(true);
            Tag = 1;
            // Only raw or scaled is remembered; choosing the Q-Q plot leaves the last of these two
            // in place.
            if (S.LRegResiduals < 3)
                S.LastResidKind = S.LRegResiduals;
            WgtsButton->setEnabled(false);
            SummaryButton->setEnabled(false);
            // Residual choices 1, 2 and 3 become plot kinds 3 (raw), 4 (scaled) and 5 (Q-Q).
            S.RegGraphKind = S.LRegResiduals + 2;
            RefLineCheckBox->setText(QStringLiteral("&Plot reference line"));
            qel::SetHelpContext(RefLineCheckBox, 3541);
            qel::SetHelpContext(DesignButton, S.RegGraphKind == 5 ? 3547 : 3545);
            Tag = 0;
            RefLineCheckBox->setChecked(S.RegGraphKind == 5 ? S.QQRefLine : S.ResidRefLine);
            Tag = 1;
        }
        UpdateRPopup();
        // Runs after Tag is back at 1, as UpdateCIAxes passes on whether Tag is set, and before
        // DisplayReg, which draws with the resulting axes.
        if (S.RegGraphKind == 2)
            UpdateCIAxes();
        ResetLabels();
        DisplayReg();
    });
    // The dialog is modal, so it opens only once the guarded redraw is complete. Clearing the flag
    // makes a pending request show it once.
    if (S.RegGraphKind == 5 && S.KSPending) {
        DisplayKS();
        S.KSPending = false;
    }
}

// Enables the menu items that make sense for the current plot. The per-plot accessors are called
// only for kinds 1 and 2, which is why each test on them comes after the check of plot.
void TQELRegression::UpdateRPopup()
{
    qel::RegressionWindowState& S = St();
    const int k = S.RegGraphKind;
    const bool plot = k <= 2;
    RPM_XAxisScale->setEnabled(k == 3 || k == 4);
    for (QAction* a : { RPM_XRange, RPM_YRange, RPM_Title, RPM_Label })
        a->setEnabled(plot);
    // The residual and Q-Q titles can always be switched, but a regression or region title only if
    // it has text.
    RPM_TitleOnOff->setEnabled(!plot || !S.RegTitle(k).isEmpty());
    RPM_LabelOnOff->setEnabled(plot && !S.RegLabelText(k).isEmpty());
    const int n = plot ? S.NumShown(k) : 0;
    const int style = plot ? S.IDStyle(k) : 0;
    RPM_GraphIDStyle->setEnabled(plot && n > 0);
    RPM_CharIDStyle->setEnabled(plot && style == 2 && n >= 2);
    // Style 1 needs at least one ID, style 2 at least two. With style 2 and a single fit shown,
    // character style, positioning and the table are therefore all disabled.
    RPM_IDPos->setEnabled(plot && ((style == 1 && n > 0) || (style == 2 && n >= 2)));
    RPM_TableOnOff->setEnabled(plot && style == 2 && n >= 2);
    RPM_DataStyle->setEnabled(k != 2);
    RPM_DataSize->setEnabled(k != 2);
    for (QAction* a : { RPM_HRef, RPM_VRef, RPM_XLabel, RPM_YLabel })
        a->setEnabled(k == 1);
}

void TQELRegression::UpdateDecimal()
{
    UpdateDecimalTo(qel::DecimalSeparator(), qel::DecimalSeparator());
}

// Weights and designer hold values the user may be editing, so their text is converted in place;
// the summary dialogs and the KS dialog build theirs anew. Kinds with no dialog open are skipped.
void TQELRegression::UpdateDecimalTo(QChar OldSep, QChar NewSep)
{
    for (qel::RegCompanionKind k : { qel::RegCompanionKind::Weights, qel::RegCompanionKind::Design })
        if (qel::RegressionCompanion* c = Companion(k))
            c->RewriteDecimal(OldSep, NewSep);
    for (qel::RegCompanionKind k : { qel::RegCompanionKind::Summary, qel::RegCompanionKind::SummaryDesigner,
             qel::RegCompanionKind::SummaryPreview, qel::RegCompanionKind::KS })
        if (qel::RegressionCompanion* c = Companion(k))
            c->RebuildText();
}

void TQELRegression::UpdateCIAxes()
{
    qel::UpdateCIAxes(St(), Tag != 0);
}

// Draws the current plot from the controls and the state. The plot kind, probability index and fit
// ticks are read afresh, so callers only need the controls to be right. Calls normally go through
// a guarded redraw.
void TQELRegression::DisplayReg()
{
    qel::FailurePoint("regression");
    qel::RegressionWindowState& S = St();
    if (RegRadioButton->isChecked())
        S.RegGraphKind = 1;
    else if (CRRadioButton->isChecked())
        S.RegGraphKind = 2;
    else
        S.RegGraphKind = RawRadioButton->isChecked() ? 3 : ScaledRadioButton->isChecked() ? 4 : 5;
    // A combo box with no selection reports -1, which is treated as the first entry.
    S.ProbabilityIndex = std::max(0, ProbComboBox->currentIndex());
    SyncFitBoxes();
    // A drag in progress refers to overlay positions that are about to be replaced, so it is
    // abandoned.
    LStartDrag = LDrag = false;
    const QImage image = qel::DisplayRegImage(RegImage->size());
    RegImage->Picture = image;
    // This copy stays unmarked for RestorePicture, because HighlightFit paints straight into the
    // displayed picture.
    StoreImage = image;
    RegImage->Outlines.clear();
    RegImage->FocusRects.clear();
    RegImage->OutlineStyle = Qt::DotLine;
    RegImage->OutlineColour = qel::ToQColor(WorkingTemplate.GraphColor);
    RegImage->update();
    // Comes after the image is made, so that the boxes and origin are read from the state as it
    // stands after drawing.
    ShowOverlays();
    Services().UpdateProgressBar();
}

// Places the transparent-to-drag handles over the label, the ID table and the IDs, using the boxes
// kept in the state. An empty box hides its handle.
void TQELRegression::ShowOverlays()
{
    qel::RegressionWindowState& S = St();
    const int k = S.RegGraphKind;
    S.MappingX = S.MappingY = 1;
    const auto place = [](TQELQPHandle* h, const QRect& r) {
        if (r.isEmpty()) {
            h->hide();
            return;
        }
        h->setGeometry(r);
        h->show();
        h->setCursor(Qt::OpenHandCursor);
    };
    // Hiding everything first means that the early return below leaves no handle lying over a
    // residual plot or an undrawable one.
    for (int w = 0; w < 7; ++w)
        Overlay(w)->hide();
    if (k > 2 || !S.PlotDrawable)
        return;
    // The ID table is dropped against the plot area too, shown label or not.
    S.LabelBounds = QRect(QPoint(S.XOrigin, S.YOrigin - S.YLen), QPoint(S.XOrigin + S.XLen, S.YOrigin));
    if (!S.RegLabelText(k).isEmpty() && S.ShowLabel(k))
        place(RegLabel, S.LabelBox);
    place(TableLabel, S.TableBox);
    bool any = false;
    for (int i = 1; i <= 5; ++i) {
        place(RegID[static_cast<std::size_t>(i - 1)], S.IDDrawn[i] ? S.IDBox[i] : QRect());
        any = any || S.IDDrawn[i];
    }
    // The IDs may also go above and to the right of the plot by the label extents. With origin
    // (60, 400), lengths 300 and 350 and extents of 20, the corners are (60, 30) and (380, 400).
    // Screen y grows downwards, hence the subtraction.
    if (any)
        S.IDBounds = QRect(QPoint(S.XOrigin, S.YOrigin - S.YLen - S.LabelExtY),
            QPoint(S.XOrigin + S.XLen + S.LabelExtX, S.YOrigin));
}

// Runs the KS dialog modally beside the window.
void TQELRegression::DisplayKS()
{
    TQELRegKS* dialog = nullptr;
    // Holds a reference to the pointer, so it deletes whatever was created by the time the scope
    // ends; if creation fails the pointer is still null and the delete does nothing. The window's
    // own help topic is installed again afterwards.
    struct Ending {
        TQELRegression* w;
        TQELRegKS*& d;
        ~Ending()
        {
            delete d;
            QELRegKS = nullptr;
            qel::InstallContextHelp(w, 3500);
        }
    } ending { this, dialog };
    dialog = new TQELRegKS(this);
    QELRegKS = dialog;
    dialog->PlaceBeside(this);
    dialog->exec();
}

// Serves all five fit boxes. By the time clicked arrives the box already has its new state, so the
// checks below look at the result of the click.
void TQELRegression::OLSyxCheckBoxClick(QCheckBox* Sender)
{
    if (Tag == 0)
        return;
    qel::RegressionWindowState& S = St();
    const int k = S.RegGraphKind;
    const auto boxes = FitBoxes();
    bool accepted = true;
    // The region plot must keep at least one region. Unticking the last one finds no ticked box,
    // so accepted stays false.
    if (k == 2) {
        accepted = false;
        for (QCheckBox* b : boxes)
            accepted = accepted || (b != Sender && b->isChecked());
        accepted = accepted || Sender->isChecked();
    }
    // Writes the ticks to the current plot's own choices, leaving those of the other plot alone.
    // It is called only for kinds 1 and 2; the choice between the two accessors yields a reference
    // that is assigned through.
    const auto store = [&] {
        SyncFitBoxes();
        for (int m = 1; m <= 5; ++m)
            (k == 1 ? S.RegShowLine(m) : S.CRShowRegion(m)) = S.FitChecked[m];
        S.NumShown(k) = RegPlotOptionCode(
            S.FitChecked[1], S.FitChecked[2], S.FitChecked[3], S.FitChecked[4], S.FitChecked[5]);
    };
    // The box is ticked again and the state stored to match it. The plot has not changed, so there
    // is a beep and no redraw.
    if (!accepted) {
        Sender->setChecked(true);
        store();
        qel::Beep();
        return;
    }
    if (k > 2)
        return;
    store();
    // The set of IDs has changed, so old positions no longer apply; marking them unplaced discards
    // any position set by dragging or in the designer.
    if (k == 1)
        S.TableX(1) = S.TableY(1) = qel::RegUnplaced;
    for (int i = 1; i <= 5; ++i)
        S.IDX(k, i) = S.IDY(k, i) = qel::RegUnplaced;
    GuardedRedraw([&] {
        UpdateRPopup();
        // Another set of regions needs other axis limits. The new limits are computed first,
        // copied as the starting point for manual axes, and the manual flags are cleared so that
        // the automatic axes apply.
        if (k == 2) {
            UpdateCIAxes();
            S.CRManualAxes = AxisStore[2];
            S.CRXManual() = S.CRYManual() = false;
        }
        DisplayReg();
    });
}

// Fires for changes made by code as well, so it stops while Tag is 0, on the regression plot, and
// when the percentage is the one already stored.
void TQELRegression::ProbComboBoxChange()
{
    qel::RegressionWindowState& S = St();
    if (Tag == 0 || S.RegGraphKind == 1)
        return;
    const int p = ProbComboBox->currentIndex() < 0 ? 0 : ProbComboBox->currentText().toInt();
    if (p == S.CRProbability())
        return;
    // The level is kept in two forms that must agree: choosing 95 stores the percentage 95 here
    // and the index 1 below.
    S.CRProbability() = p;
    S.ProbabilityIndex = std::max(0, ProbComboBox->currentIndex());
    GuardedRedraw([&] {
        UpdateCIAxes();
        S.CRManualAxes = AxisStore[2];
        S.CRXManual() = S.CRYManual() = false;
        DisplayReg();
    });
}

// Records the residual choice even while the override dialog is open; only the redraw and the KS
// dialog are skipped then.
void TQELRegression::RawRadioButtonClick()
{
    if (Tag == 0)
        return;
    qel::RegressionWindowState& S = St();
    S.LRegResiduals = RawRadioButton->isChecked() ? 1 : ScaledRadioButton->isChecked() ? 2 : 3;
    if (S.LRegResiduals < 3)
        S.LastResidKind = S.LRegResiduals;
    S.RegGraphKind = RegRadioButton->isChecked() ? 1 : CRRadioButton->isChecked() ? 2 : S.LRegResiduals + 2;
    const int k = S.RegGraphKind;
    qel::SetHelpContext(DesignButton, k == 1 ? 3542 : k == 2 ? 3544 : k == 5 ? 3547 : 3545);
    if (Companion(qel::RegCompanionKind::Override))
        return;
    GuardedRedraw([&] {
        UpdateRPopup();
        // The reference line has separate settings for Q-Q and for raw or scaled residuals, so the
        // box must be set again for the new plot, with the handlers idle.
        Tag = 0;
        RefLineCheckBox->setChecked(k == 5 ? S.QQRefLine : S.ResidRefLine);
        Tag = 1;
        DisplayReg();
    });
    // Choosing the Q-Q plot by click opens the KS dialog every time, after the plot is on screen
    // and the window is centred.
    if (S.LRegResiduals == 3) {
        FormCentre();
        DisplayKS();
    }
}

// The regression, region and Q-Q plots each keep their own reference line setting, while raw and
// scaled residuals share one.
void TQELRegression::RefLineCheckBoxClick()
{
    if (Tag == 0)
        return;
    qel::RegressionWindowState& S = St();
    const bool on = RefLineCheckBox->isChecked();
    if (RegRadioButton->isChecked())
        S.ShowYXLine(1) = on;
    else if (CRRadioButton->isChecked())
        S.ShowYXLine(2) = on;
    else if (S.RegGraphKind == 5)
        S.QQRefLine = on;
    else
        S.ResidRefLine = on;
    GuardedRedraw([&] {
        // For confidence regions the axes are recomputed along with the line, and manual limits
        // are given up, as when the shown regions change.
        if (CRRadioButton->isChecked()) {
            UpdateCIAxes();
            S.CRManualAxes = AxisStore[2];
            S.CRXManual() = S.CRYManual() = false;
        }
        DisplayReg();
    });
}

void TQELRegression::DesignButtonClick()
{
    // Focus code 0 clears the code left by an earlier menu choice, so the designer opens without
    // aiming at a particular option.
    St().RegDesignFocus = 0;
    DesignDialog();
}

// Handles every menu item, not only the X range. The code stored here is passed to FocusStart,
// which takes the designer to the matching option.
void TQELRegression::RPM_XRangeClick(QAction* Item)
{
    const std::pair<QAction*, int> codes[] = { { RPM_XRange, 1 }, { RPM_YRange, 2 }, { RPM_Title, 3 },
        { RPM_TitleOnOff, 4 }, { RPM_Label, 5 }, { RPM_LabelOnOff, 6 }, { RPM_GraphIDStyle, 7 },
        { RPM_CharIDStyle, 8 }, { RPM_IDPos, 9 }, { RPM_TableOnOff, 10 }, { RPM_MTicks, 11 },
        { RPM_DataStyle, 12 }, { RPM_DataSize, 13 }, { RPM_HRef, 14 }, { RPM_VRef, 15 }, { RPM_XLabel, 16 },
        { RPM_YLabel, 17 }, { RPM_XAxisScale, 20 } };
    for (const auto& [a, code] : codes)
        if (a == Item)
            St().RegDesignFocus = code;
    DesignDialog();
}

namespace {

// What the plot options dialog may change: the file's settings of both plots, their manual axes
// and the residual and Q-Q choices.
struct DesignSnapshot {
    TRegDetailSettings vars;
    TAxisParams reg, cr;
    bool titleRaw, titleScaled, titleQQ, residX, residY, qqX, qqY, linearX, zeroOrigin;
    int residSize, qqSize;

    // Filled by position, so the values must follow the order in which the members are declared.
    // Many of them are bools, and two swapped entries would still compile.
    static DesignSnapshot Of(const qel::RegressionWindowState& S)
    {
        return { S.RegDesignVars, S.RegManualAxes, S.CRManualAxes, S.ShowTitleRaw, S.ShowTitleScaled,
            S.ShowTitleQQ, S.ResidXMinorTicks, S.ResidYMinorTicks, S.QQXMinorTicks, S.QQYMinorTicks,
            S.ResidLinearX, S.ResidZeroOrigin, S.ResidDataSize, S.QQDataSize };
    }
    void Restore(qel::RegressionWindowState& S) const
    {
        S.RegDesignVars = vars;
        S.RegManualAxes = reg;
        S.CRManualAxes = cr;
        S.ShowTitleRaw = titleRaw;
        S.ShowTitleScaled = titleScaled;
        S.ShowTitleQQ = titleQQ;
        S.ResidXMinorTicks = residX;
        S.ResidYMinorTicks = residY;
        S.QQXMinorTicks = qqX;
        S.QQYMinorTicks = qqY;
        S.ResidLinearX = linearX;
        S.ResidZeroOrigin = zeroOrigin;
        S.ResidDataSize = residSize;
        S.QQDataSize = qqSize;
    }
    // Decides whether a cancelled dialog needs a redraw. A member added to the struct must be
    // compared here too, or its change would be undone without the picture following.
    bool operator==(const DesignSnapshot& o) const
    {
        return vars == o.vars && reg == o.reg && cr == o.cr && titleRaw == o.titleRaw
            && titleScaled == o.titleScaled && titleQQ == o.titleQQ && residX == o.residX
            && residY == o.residY && qqX == o.qqX && qqY == o.qqY && linearX == o.linearX
            && zeroOrigin == o.zeroOrigin && residSize == o.residSize && qqSize == o.qqSize;
    }
};

} // namespace

// Runs the designer on the live state: a snapshot is taken first, OK commits through the dialog,
// and Cancel puts the snapshot back. The window is disabled under a wait cursor only while the
// dialog is loading.
void TQELRegression::DesignDialog()
{
    qel::RegressionWindowState& S = St();
    DesignButton->setFocus();
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors form a stack, so each one must be removed exactly once. The flag tells the
    // guard whether the normal path has already done so.
    bool cursor = true;
    TQELRegDesign* dialog = nullptr;
    struct Ending {
        TQELRegression* w;
        TQELRegDesign*& d;
        bool& cursor;
        ~Ending()
        {
            delete d;
            w->setEnabled(true);
            if (cursor)
                QApplication::restoreOverrideCursor();
            w->FormCentre();
            qel::InstallContextHelp(w, 3500);
        }
    } ending { this, dialog, cursor };
    // Has to precede Load, so that Cancel returns to the state as it was before the dialog could
    // touch it.
    const DesignSnapshot snapshot = DesignSnapshot::Of(S);
    S.RegUserIDsBackup = S.RegUserIDs();
    S.CRUserIDsBackup = S.CRUserIDs();
    // The dialog works on these copies, so the positions in the design arrays remain available for
    // reloading, as in CheckFormSize.
    for (int i = 1; i <= 5; ++i) {
        S.EditIDX[i] = S.DesignIDX[i];
        S.EditIDY[i] = S.DesignIDY[i];
    }
    dialog = new TQELRegDesign(this);
    dialog->setWindowTitle(QStringLiteral(" Design Options"));
    dialog->Load();
    dialog->FocusStart(S.RegDesignFocus);
    int pos = dialog->width();
    FormLeft(pos);
    dialog->PlaceDialog();
    dialog->SetTag(1);
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    cursor = false;
    if (dialog->exec() == QDialog::Accepted) {
        // The commit runs while the dialog still exists; the guard deletes it only when this
        // method ends.
        GuardedRedraw([dialog] { dialog->CommitOnOK(); });
    } else if (!(DesignSnapshot::Of(S) == snapshot)) {
        snapshot.Restore(S);
        GuardedRedraw([this] { DisplayReg(); });
    } else {
        snapshot.Restore(S);
    }
    // Titles, labels or the ID style may have changed, and the menu items depend on them.
    UpdateRPopup();
}

// Gives the weights dialog two hooks back into this window: one reads which fits are enabled at
// the moment it is called, the other redraws after a refit.
void TQELRegression::WgtsButtonClick()
{
    if (Tag == 0)
        return;
    qel::RunRegressionWeights(this, [this](TQELRegWeights& d) {
        d.OfferedFitsOf = [this] {
            // Filled by position, with WLS x/y before WLS y/x, which differs from the order of the
            // fit numbers.
            return qel::OfferedFits { WLSxyCheckBox->isEnabled(), WLSyxCheckBox->isEnabled(),
                XYErrorCheckBox->isEnabled() };
        };
        d.RedisplayReg = [this](const qel::RegFitsOffered& offered) {
            qel::GuardRedraw(this, [&] { RedisplayAfterWeights(offered); });
        };
    });
}

// Falls back to a plot every data set can show after new weights: OLS y/x alone is ticked, and the
// user chooses again among the fits that are offered.
void TQELRegression::RedisplayAfterWeights(const qel::RegFitsOffered& Offered)
{
    // The fit boxes follow the refits with their handlers idle.
    Tag = 0;
    // Sets Tag to 1 again on any way out, including an exception between here and the explicit
    // reset.
    struct Back {
        TQELRegression* w;
        ~Back() { w->Tag = 1; }
    } back { this };
    OLSxyCheckBox->setEnabled(Offered.OLSxy);
    WLSyxCheckBox->setEnabled(Offered.WLSyx);
    WLSxyCheckBox->setEnabled(Offered.WLSxy);
    XYErrorCheckBox->setEnabled(Offered.XYError);
    // Confidence regions can be chosen only if at least one fit has a region to show.
    CRRadioButton->setEnabled(Offered.FirstRegion > 0);
    OLSyxCheckBox->setChecked(true);
    for (QCheckBox* b : { OLSxyCheckBox, WLSyxCheckBox, WLSxyCheckBox, XYErrorCheckBox })
        b->setChecked(false);
    UpdateCIAxes();
    // DisplayReg runs with the window active again; it copies the new ticks into FitChecked
    // itself.
    Tag = 1;
    DisplayReg();
}

// Needs a grid, as the summary takes it by reference.
void TQELRegression::SummaryButtonClick()
{
    if (Tag == 0 || !FGrid)
        return;
    qel::RegSummaryChoice choice;
    const QCheckBox* boxes[5]
        = { OLSyxCheckBox, OLSxyCheckBox, WLSyxCheckBox, WLSxyCheckBox, XYErrorCheckBox };
    int ticked = 0;
    for (int m = 1; m <= 5; ++m) {
        choice.Checked[m] = boxes[m - 1]->isChecked();
        choice.Enabled[m] = boxes[m - 1]->isEnabled();
        // A box that is ticked but disabled does not count. With only a disabled Deming box ticked
        // the sum is 0, and the summary is told that no fit is selected.
        ticked += choice.Checked[m] && choice.Enabled[m] ? 1 : 0;
    }
    qel::RunRegressionSummary(this, *FGrid, choice, ticked > 0);
}

void TQELRegression::LoadTemplate(int Index)
{
    Frame.LoadTemplate(Index);
}

// The frame decides whether the change is acted upon; the step it is given loads the chosen
// template before redrawing, since the picture takes its colours from the working template.
void TQELRegression::TempBoxChange()
{
    Frame.TempBoxChange([this] {
        LoadTemplate(TempBox->currentIndex());
        DisplayReg();
    });
}

void TQELRegression::OverrideCheckBoxClick()
{
    Frame.OverrideCheckBoxClick([this] {
        // Saved before loading, as TemplateGraphChanged compares this copy with the newly loaded
        // template. Only a difference that affects the graph causes a redraw.
        St().RegTemplateBackup = WorkingTemplate;
        LoadTemplate(TempBox->currentIndex());
        if (TemplateGraphChanged(3))
            DisplayReg();
    });
}

// Index 1 asks the open override dialog and gives false if there is none. The others compare the
// saved template with the working one: 2 uses the saved decimal separator, for a cancelled dialog,
// and 3 the working one, for a newly loaded template.
bool TQELRegression::TemplateGraphChanged(int Index)
{
    if (Index == 1)
        return QELOverrideRTemp && QELOverrideRTemp->GraphChanged();
    const TGraphTemplate& saved = St().RegTemplateBackup;
    return qel::RegTemplateGraphChanged(St(), saved, WorkingTemplate,
        Index == 2 ? saved.DecSep : WorkingTemplate.DecSep, qel::DecimalSeparator());
}

// Lets the user override the template. The working template is saved first, so that Cancel can
// return to it, and the plot is redrawn only if the graph is affected.
void TQELRegression::AdjustButtonClick()
{
    AdjustButton->setFocus();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool cursor = true;
    setEnabled(false);
    St().RegTemplateBackup = WorkingTemplate;
    TQELOverrideRTemp* dialog = nullptr;
    // Cleans up on every way out: the dialog is deleted and its global pointer cleared together,
    // so TemplateGraphChanged cannot reach a deleted dialog.
    struct Ending {
        TQELRegression* w;
        TQELOverrideRTemp*& d;
        bool& cursor;
        ~Ending()
        {
            delete d;
            QELOverrideRTemp = nullptr;
            w->setEnabled(true);
            if (cursor)
                QApplication::restoreOverrideCursor();
            qel::InstallContextHelp(w, 3500);
        }
    } ending { this, dialog, cursor };
    dialog = new TQELOverrideRTemp(this);
    QELOverrideRTemp = dialog;
    dialog->setWindowTitle(QStringLiteral(" Override a Template"));
    dialog->BeepOnInformation = Services().BeepOnInformation();
    dialog->Load();
    Frame.PlaceBeside(dialog);
    dialog->Tag = 1;
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    cursor = false;
    const bool ok = dialog->exec() == QDialog::Accepted;
    FormCentre();
    update();
    if (ok) {
        // Asked before UpdateSettings, so that the dialog's values are compared before they are
        // applied.
        if (TemplateGraphChanged(1)) {
            dialog->UpdateSettings();
            GuardedRedraw([this] { DisplayReg(); });
        } else {
            dialog->UpdateSettings();
        }
    } else {
        // The comparison must come before the backup is copied back; afterwards both templates
        // would be equal and a needed redraw would be missed.
        const bool changed = TemplateGraphChanged(2);
        WorkingTemplate = St().RegTemplateBackup;
        if (changed)
            GuardedRedraw([this] { DisplayReg(); });
    }
}

void TQELRegression::OutputButtonClick()
{
    FormCentre();
    // The hook sets the dialog up for this plot before it runs.
    qel::RunGraphOutputDialog(this, [](TQELGraphOutput& dialog) {
        dialog.setWindowTitle(QStringLiteral(" Output regression plot"));
        dialog.SetTag(11);
        dialog.DisableShading();
    });
}

void TQELRegression::HelpButtonClick()
{
    qel::ShowHelpTopic(3500, this);
}

// QDialog passes OK, Cancel and Escape all through here, so the state is closed down on each of
// them. The call stands first in the condition because it must run even without a grid; its result
// only decides whether the grid is marked as modified.
void TQELRegression::done(int r)
{
    if (qel::CloseRegressionWindow(St(), r == QDialog::Accepted) && FGrid)
        FGrid->SetPropsModified(true);
    QDialog::done(r);
}

// --- the dialogs' callbacks ---

void TQELRegression::RestorePicture()
{
    // Goes back to the picture as DisplayReg left it, which removes anything HighlightFit has
    // painted since.
    RegImage->Picture = StoreImage;
    RegImage->Outlines.clear();
    RegImage->update();
}

// Shows one dotted outline at a time, and an empty rectangle just removes the current one.
// Outlines are kept apart from the picture, so the image is not altered.
void TQELRegression::SetHighlightRect(const QRect& Bounds)
{
    RegImage->Outlines.clear();
    RegImage->OutlineStyle = Qt::DotLine;
    if (!Bounds.isEmpty())
        RegImage->Outlines.append(Bounds);
    RegImage->OutlineColour = qel::ToQColor(WorkingTemplate.GraphColor);
    RegImage->update();
}

// Paints fit m again with a wider pen, directly into the shown picture, so the mark stays until
// RestorePicture or the next DisplayReg. Fit numbers outside 1 to 5 are ignored, and residual
// plots get no mark.
void TQELRegression::HighlightFit(int m, int PenWidth)
{
    if (m < 1 || m > 5)
        return;
    QPainter p(&RegImage->Picture);
    p.setPen(QPen(qel::ToQColor(WorkingTemplate.GraphColor), std::max(1, PenWidth)));
    if (St().RegGraphKind == 1) {
        qel::PlotLine(p, m);
    } else if (St().RegGraphKind == 2) {
        qel::PlotCREllipse(p, m);
        // The centre marker at three times its size, which is restored however drawing ends.
        int& radius = St().CentreDotRadius;
        struct SizeBack {
            int& r;
            const int was;
            ~SizeBack() { r = was; }
        } back { radius, radius };
        radius *= 3;
        qel::PlotEllipseCentre(p, m);
    }
    // Painting is finished before the widget is asked to show the picture again.
    p.end();
    RegImage->update();
}

// The handle's geometry doubles as the label's position; an empty rectangle means that no label is
// shown.
QRect TQELRegression::LabelRect()
{
    return RegLabel->isVisible() ? RegLabel->geometry() : QRect();
}

QRect TQELRegression::TableRect()
{
    return TableLabel->isVisible() ? TableLabel->geometry() : QRect();
}

// Takes the fit number, 1 to 5; any other number gives an empty rectangle, just as an ID that is
// not shown does.
QRect TQELRegression::IDRect(int i)
{
    if (i < 1 || i > 5)
        return {};
    TQELQPHandle* h = RegID[static_cast<std::size_t>(i - 1)];
    return h->isVisible() ? h->geometry() : QRect();
}

// Kinds 3 to 5 need both the residual button and their own option. Kind 4 is refused, for example,
// while the residuals are of type 1, because ShowGraphKind disables the scaled option.
bool TQELRegression::GraphKindEnabled(int Kind)
{
    // The buttons' own states: the window itself is disabled while a dialog is prepared.
    const auto on = [this](const QWidget* b) { return b->isEnabledTo(this); };
    switch (Kind) {
    case 1:
        return on(RegRadioButton);
    case 2:
        return on(CRRadioButton);
    case 3:
        return on(ResidRadioButton) && on(RawRadioButton);
    case 4:
        return on(ResidRadioButton) && on(ScaledRadioButton);
    case 5:
        return on(ResidRadioButton) && on(QQRadioButton);
    default:
        return false;
    }
}

void TQELRegression::ChooseGraphKind(int Kind)
{
    if (!GraphKindEnabled(Kind)) {
        qel::Beep();
        return;
    }
    qel::RegressionWindowState& S = St();
    // Set before ShowGraphKind, which derives the residual option and the plot kind from it: kind
    // 4 stores 2, which becomes 4 again there.
    if (Kind >= 3)
        S.LRegResiduals = Kind - 2;
    QRadioButton* plot = Kind == 1 ? RegRadioButton : Kind == 2 ? CRRadioButton : ResidRadioButton;
    // Without the block, switching the button on could also run RegRadioButtonClick and draw the
    // plot twice. The button that goes off still signals, but its handler ignores that.
    const QSignalBlocker block(plot);
    plot->setChecked(true);
    // The panel follows as if the window's own button had been chosen; the summary then needs a line.
    ShowGraphKind();
    // ShowGraphKind has just enabled the summary for kind 1, so this stricter test has to follow
    // it.
    if (Kind == 1)
        SummaryButton->setEnabled(S.RegNumLines() > 0);
}

// One slot per kind, so a new dialog replaces the earlier entry. The pointer is only stored here,
// not owned, and must not outlive its dialog.
void TQELRegression::SetCompanion(qel::RegCompanionKind Kind, qel::RegressionCompanion* Dialog)
{
    FCompanions[static_cast<std::size_t>(Kind)] = Dialog;
}

// Null means that no dialog of this kind is registered, which callers use as the test for whether
// it is open.
qel::RegressionCompanion* TQELRegression::Companion(qel::RegCompanionKind Kind) const
{
    return FCompanions[static_cast<std::size_t>(Kind)];
}
