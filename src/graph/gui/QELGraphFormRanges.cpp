/*
 * Runs the dialogs that set the axis ranges and carries their result into the graph. The range
 * buttons choose one of four dialog kinds, and all of them go through RunAxisDialog, which saves
 * the settings, has a registered maker build the dialog, runs it and then either applies the
 * answers or restores what was saved. The open dialog and its kind are kept in globals, so a
 * change of the decimal separator can reach it while it runs. LogList has to be filled before the
 * dialog is made and is emptied when it goes.
 */
#include "graph/gui/GraphAxisDialogs.h"
#include "graph/gui/GraphOptionDialogs.h"
#include "graph/gui/QELGraphForm.h"

#include "graph/GraphState.h"
#include "grid/QELDataGrids.h"
#include "numeric/AxisLayout.h"
#include "numeric/NumberFormat.h"
#include "platform/ProgramState.h"
#include "platform/gui/CommandGuard.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

QStringList LogList;
// The value of UserXY when the standard X dialog was opened. UpdateUserXY ticks the box from it
// afterwards.
bool SavedUserXY = false;

namespace qel {

namespace {

GraphAxisDialogMaker g_axisDialogMaker;
TemplateOverrideRunner g_templateOverride;
// Borrowed from the unique_ptr in RunAxisDialog and null when no axis dialog is open. The kind
// beside it is not reset on closing, so it means something only while this pointer is set.
GraphAxisDialog* g_openAxisDialog = nullptr;
AxisDialogKind g_openAxisDialogKind = AxisDialogKind::StdX;

// Every setting an axis dialog or its Apply button can change.
#define QEL_AXIS_DIALOG_STATE(X)                                                                             \
    X(ManualX)                                                                                               \
    X(QPLinear)                                                                                              \
    X(BlowUpLinear)                                                                                          \
    X(QPVarLinear) X(QPSDLinear) X(ManualYVar) X(ManualYSD) X(ManualYCV) X(ManualYBUVar) X(ManualYBUSD)      \
        X(XManualLin) X(XManualLog) X(BUXLin) X(BUXLog) X(VarYManualLin) X(SDYManualLin) X(CVYManual)        \
            X(VarYManualLog) X(SDYManualLog) X(BUVarYAutoLinX) X(BUSDYAutoLinX) X(BUVarYAutoLogX)            \
                X(BUSDYAutoLogX) X(BUVarYManualLinX) X(BUSDYManualLinX) X(BUVarYManualLogX)                  \
                    X(BUSDYManualLogX) X(CurveLabelX) X(CurveLabelY) X(IDTableX) X(IDTableY)                 \
                        X(DataSymbolSize)

// The list above is expanded three times: into fields, into the restore and into the comparison. A
// setting added to the list is thereby covered in all three, and its type must be copyable and
// comparable with ==.
struct AxisSnapshot {
// Inside the struct the plain name is the field and ::name the global. The initializer copies the
// global, so creating the object is what takes the snapshot.
#define QEL_SNAPSHOT_FIELD(name) std::remove_reference_t<decltype(::name)> name = ::name;
    QEL_AXIS_DIALOG_STATE(QEL_SNAPSHOT_FIELD)
#undef QEL_SNAPSHOT_FIELD

    void Restore() const
    {
#define QEL_SNAPSHOT_RESTORE(name) ::name = name;
        QEL_AXIS_DIALOG_STATE(QEL_SNAPSHOT_RESTORE)
#undef QEL_SNAPSHOT_RESTORE
    }
    // Some saved setting differs from the graph state now.
    bool DiffersFromState() const
    {
        bool differs = false;
// Once one setting differs, the remaining comparisons are skipped by the short circuit.
#define QEL_SNAPSHOT_COMPARE(name) differs = differs || !(name == ::name);
        QEL_AXIS_DIALOG_STATE(QEL_SNAPSHOT_COMPARE)
#undef QEL_SNAPSHOT_COMPARE
        return differs;
    }
};

void MarkGraphModified()
{
    GraphModifiedFlag = true;
    GraphModified = DateTimeNow();
}

// Hourglass for the lifetime of the object.
class Hourglass {
public:
    // Qt keeps override cursors on a stack, so each one set needs exactly one restore. That is why
    // copying is ruled out below.
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

} // namespace

void SetGraphAxisDialogMaker(GraphAxisDialogMaker maker)
{
    g_axisDialogMaker = std::move(maker);
}

const GraphAxisDialogMaker& AxisDialogMaker()
{
    return g_axisDialogMaker;
}

void SetTemplateOverrideRunner(TemplateOverrideRunner runner)
{
    g_templateOverride = std::move(runner);
}

const TemplateOverrideRunner& TemplateOverride()
{
    return g_templateOverride;
}

GraphAxisDialog* OpenAxisDialog()
{
    return g_openAxisDialog;
}

AxisDialogKind OpenAxisDialogKind()
{
    return g_openAxisDialogKind;
}

} // namespace qel

void TQELGraph::ConnectRangeCommands()
{
    connect(XRangeButton, &QPushButton::clicked, this, &TQELGraph::XRangeButtonClick);
    connect(YRangeButton, &QPushButton::clicked, this, &TQELGraph::YRangeButtonClick);
    connect(AdjustButton, &QPushButton::clicked, this, &TQELGraph::AdjustButtonClick);
}

namespace {

// The main window's modal-dialog flag cleared for the life of the scope, set again on every way
// out (a failure included).
struct NoModalAgain {
    explicit NoModalAgain(GraphMainWindow* main)
        : m(main)
    {
        m->SetNoModalDialog(false);
    }
    ~NoModalAgain() { m->SetNoModalDialog(true); }
    NoModalAgain(const NoModalAgain&) = delete;
    NoModalAgain& operator=(const NoModalAgain&) = delete;
    GraphMainWindow* m;
};

} // namespace

// The modal flag is handled here for both X dialogs, since SetStdXRange and SetBUXRange do not
// touch it. For Y it is the other way round: StdYRange and BUYRange do it themselves.
void TQELGraph::XRangeButtonClick()
{
    const NoModalAgain again(FMain);
    // A box that is ticked but disabled does not count, and the standard dialog opens.
    if (BUCheckBox->isEnabled() && BUCheckBox->isChecked())
        SetBUXRange();
    else
        SetStdXRange();
}

// Types 1 and 2 take the standard dialog and 3 to 5 the other one. For any other type the click
// does nothing.
void TQELGraph::YRangeButtonClick()
{
    if (GraphType == 1 || GraphType == 2)
        StdYRange();
    else if (GraphType >= 3 && GraphType <= 5)
        BUYRange();
}

void TQELGraph::SetStdXRange()
{
    RunAxisDialog(static_cast<int>(qel::AxisDialogKind::StdX));
}

void TQELGraph::SetBUXRange()
{
    RunAxisDialog(static_cast<int>(qel::AxisDialogKind::BUX));
}

void TQELGraph::StdYRange()
{
    const NoModalAgain again(FMain);
    RunAxisDialog(static_cast<int>(qel::AxisDialogKind::StdY));
}

void TQELGraph::BUYRange()
{
    const NoModalAgain again(FMain);
    RunAxisDialog(static_cast<int>(qel::AxisDialogKind::BUY));
}

// Fills LogList with powers of ten, largest first: from 15 down to -14 for index 2, which makes 30
// entries, and from 7 down for any other index, which makes 22.
void TQELGraph::MakeLogList(int Index)
{
    LogList.clear();
    const int top = Index == 2 ? 15 : 7;
    for (int e = top; e >= -14; --e)
        LogList << TrimTrailingZeros(FormatFloat(QStringLiteral("0.00000000000000"), std::pow(10.0, e)));
}

// A negative X minimum rules the option out: at -1 the box is disabled and unticked, at 0 it is
// enabled and takes SavedUserXY. UserXY is read back from the box, so the two agree.
void TQELGraph::UpdateUserXY()
{
    const bool negative = XManualLin.MinValue < 0;
    UserXYCheckBox->setEnabled(!negative);
    UserXYCheckBox->setChecked(!negative && SavedUserXY);
    UserXY = UserXYCheckBox->isChecked();
}

void TQELGraph::RunAxisDialog(int Kind)
{
    using qel::AxisDialogKind;
    const auto kind = static_cast<AxisDialogKind>(Kind);
    const qel::GraphAxisDialogMaker& maker = qel::AxisDialogMaker();
    // Indexed by Kind, so the order has to match the values of AxisDialogKind.
    static const char* const names[] = { "SetStdXRange", "SetBUXRange", "StdYRange", "BUYRange" };
    if (!maker) {
        FMain->NotAvailableYet(QString::fromLatin1(names[Kind]));
        return;
    }
    (kind == AxisDialogKind::StdX || kind == AxisDialogKind::BUX ? XRangeButton : YRangeButton)->setFocus();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Tells the clean-up whether the wait cursor is still set. It is taken off before the dialog
    // runs, and a second restore would remove an override that belongs to someone else.
    bool hourglass = true;
    FMain->SetMainEnabled(false);
    // Creating it copies the settings, so it has to stand before ZoomGraph and the dialog can
    // change any of them.
    const qel::AxisSnapshot saved;
    if (kind == AxisDialogKind::StdX)
        SavedUserXY = UserXY;
    // Declared before the clean-up object, which refers to it. Locals are destroyed in reverse
    // order, so the pointer still exists when the clean-up runs.
    std::unique_ptr<qel::GraphAxisDialog> dialog;
    // The clean-up of every way out, an exception included.
    struct CleanUp {
        TQELGraph* graph;
        GraphMainWindow* main;
        std::unique_ptr<qel::GraphAxisDialog>& dialog;
        bool& hourglass;
        ~CleanUp()
        {
            LogList.clear();
            dialog.reset();
            qel::g_openAxisDialog = nullptr;
            QApplication::processEvents();
            main->SetMainEnabled(true);
            graph->HelpControls();
            if (hourglass)
                QApplication::restoreOverrideCursor();
        }
    } cleanUp { this, FMain, dialog, hourglass };

    ZoomGraph();
    qel::FailurePoint("axis zoom");
    // Filled before the maker is called, so the dialog finds the list ready. The BUY dialog is run
    // without one.
    if (kind != AxisDialogKind::BUY)
        MakeLogList(kind == AxisDialogKind::StdY ? 2 : 1);
    dialog = maker(kind, this);
    // Registered before Prepare and exec, so UpdateDecimal and PlaceOpenDialogs can reach the
    // dialog from then on.
    qel::g_openAxisDialog = dialog.get();
    qel::g_openAxisDialogKind = kind;
    dialog->Prepare();
    QApplication::processEvents();
    FMain->SetMainEnabled(true);
    QApplication::restoreOverrideCursor();
    hourglass = false;
    const int result = dialog->Dialog()->exec();
    FMain->SetMainEnabled(false);
    QApplication::processEvents();
    qel::GuardCommand(this, QStringLiteral("Graph"), [&] {
        if (result == QDialog::Accepted) {
            if (dialog->GraphChanged()) {
                qel::MarkGraphModified();
                qel::Hourglass busy;
                dialog->UpdateSettings();
                // With tag 2 the defaults are reset as well, after UpdateSettings and before the
                // graph is drawn, so the drawing shows the outcome of both.
                if (dialog->Tag() == 2)
                    dialog->ResetDefaults();
                DisplayGraph();
            } else if (kind == AxisDialogKind::BUX) {
                // For this kind the answers are stored only if the state already differs from the
                // snapshot. The other kinds below store first and compare afterwards.
                if (saved.DiffersFromState()) {
                    qel::MarkGraphModified();
                    dialog->UpdateSettings();
                    if (dialog->Tag() == 2)
                        dialog->ResetDefaults();
                }
            } else {
                dialog->UpdateSettings();
                if (dialog->Tag() == 2)
                    dialog->ResetDefaults();
                if (saved.DiffersFromState())
                    qel::MarkGraphModified();
            }
        } else {
            // The picture shows the state of the last Apply: redraw only when that differs.
            const bool redraw = saved.DiffersFromState();
            saved.Restore();
            if (redraw) {
                qel::Hourglass busy;
                // Tests the values just restored, not those of the cancelled dialog. The button is
                // switched before DisplayGraph so that the drawing follows it.
                if (kind == AxisDialogKind::StdX && GraphType == 3 && ManualX && QPLinear
                    && XManualLin.MinValue < 0)
                    VarRadioButton->setChecked(true);
                DisplayGraph();
            }
        }
        // Done after acceptance and after cancelling, since the X minimum may have been changed or
        // put back.
        if (kind == AxisDialogKind::StdX)
            UpdateUserXY();
    });
}

QEL_STATE_RESET(ResetGraphRangesState, LogList, SavedUserXY, qel::g_axisDialogMaker, qel::g_templateOverride)

void TQELGraph::UpdateDecimal(QChar oldSeparator, QChar newSeparator)
{
    if (qel::GraphAxisDialog* d = qel::OpenAxisDialog()) {
        // The strings in LogList are made again before the dialog is told, so it can take over
        // entries with the new separator. The index is chosen as in RunAxisDialog.
        const qel::AxisDialogKind kind = qel::OpenAxisDialogKind();
        if (kind != qel::AxisDialogKind::BUY)
            MakeLogList(kind == qel::AxisDialogKind::StdY ? 2 : 1);
        d->UpdateDecimal(oldSeparator, newSeparator);
    }
    for (qel::GraphOptionDialog* d : { qel::OpenGraphDialog(), qel::OpenInsetDialog() })
        if (d)
            d->UpdateDecimal(oldSeparator, newSeparator);
    FMain->UpdateCalculatorDecimal(oldSeparator, newSeparator);
}

void TQELGraph::AdjustButtonClick()
{
    if (const qel::TemplateOverrideRunner& run = qel::TemplateOverride())
        run(this, FMain);
    else
        FMain->NotAvailableYet(QStringLiteral("AdjustButtonClick"));
}
