#include "WindowFailureGuard.h"
#include "WindowFailureRowParts.h"

#include "OpenButtonPick.h"
#include "TwoFileGraph.h"
#include "WhenModal.h"

#include "automation/gui/QELDataBatchForm.h"

#include "common/FailureThroughQt.h"
#include "datafiles/gui/ImportOptionsDialog.h"
#include "datafiles/gui/QELDataForm.h"
#include "datafiles/gui/QELDataViewerForm.h"
#include "datafiles/gui/QELPasteCBForm.h"
#include "editing/gui/DataWindowEditing.h"
#include "editing/gui/QELConfigDataForm.h"
#include "estimation/EstimationData.h"
#include "graph/GraphState.h"
#include "grid/gui/QELSpinEdit.h"
#include "platform/FailurePoints.h"
#include "shell/MainGlobals.h"
#include "shell/QELOptionsForm.h"
#include "shell/ShellState.h"
#include "shell/SummaryHooks.h"
#include "summaries/gui/QELDetailSumForm.h"
#include "templates/gui/QELTemplatesForm.h"

#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <new>

namespace qeltest {

namespace {

using failurerows::ClickMenuBar;
using failurerows::PickFromMenuBar;

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The menu entry without items Name opens its dialog D, which is closed as with Esc; false when
// no D showed.
template <typename D> bool OpensItsDialog(TQELMain& main, const char* name)
{
    int shown = 0;
    RejectNextModal<D>(shown);
    ClickMenuBar(main, name);
    QApplication::processEvents();
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    return shown == 1;
}

// The two-file graph on show in graph mode for the row's life; the graph is closed unchanged
// afterwards.
struct MainGraphMode {
    explicit MainGraphMode(WindowFailureGuardTest& t)
        : test(t)
    {
        ShowTwoFileGraph(*t.main, t.folder);
    }
    ~MainGraphMode()
    {
        qel::FailNextAt(QString());
        test.messages.answer = QMessageBox::No;
        if (test.main->isVisible() && ProgramMode == QLatin1Char('G'))
            test.main->SwitchToDataSBClick();
        graphtest::ResetGraphState();
    }
    MainGraphMode(const MainGraphMode&) = delete;
    MainGraphMode& operator=(const MainGraphMode&) = delete;
    WindowFailureGuardTest& test;
};

// A menu-bar entry without items (Options, Templates) fails at Site while it opens its dialog D;
// Button is the speed button of the same command. The next click on the entry opens the dialog.
template <typename D> void MenuEntryFails(WindowFailureGuardTest& t, const char* menu, const char* site,
    const char* button, const QString& command)
{
    t.main->show();
    ASSERT_NO_FATAL_FAILURE(t.OpenDataDocument());
    qel::FailNextAt(QString::fromLatin1(site));
    {
        const FailureThroughQt failing;
        ClickMenuBar(*t.main, menu);
    }
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    t.ExpectGuarded(command, t.main.get(), [&] {
        EXPECT_TRUE(NoModalDialog) << "drops and hand-overs stay refused";
        EXPECT_FALSE(t.main->SpeedButton(QString::fromLatin1(button))->isDown()) << button << " stays pressed";
        EXPECT_TRUE(OpensItsDialog<D>(*t.main, menu));
        EXPECT_FALSE(t.main->SpeedButton(QString::fromLatin1(button))->isDown());
    });
}

// The window closed in graph mode with a changed graph, by Close: the save the close query
// starts (answered Yes) fails. The program keeps running with the graph still open and unsaved;
// the next save writes it.
void CloseWithGraphSaveFails(WindowFailureGuardTest& t, const std::function<void()>& close)
{
    MainGraphMode mode(t);
    ASSERT_TRUE(GraphDocOpen);
    const QString graph = GraphFileName;
    qel::SetDataSaveDialog([graph](QWidget*, const qel::DataFileDialogRequest&) { return graph; });
    ASSERT_FALSE(Bytes(graph).isEmpty());
    GraphModifiedFlag = true; // changed since it was saved
    t.messages.answer = QMessageBox::Yes;
    qel::FailNextAt(QStringLiteral("graph save"));
    {
        const FailureThroughQt failing;
        close();
    }
    t.ExpectGuarded(QStringLiteral("Exit"), t.main.get(), [&] {
        EXPECT_TRUE(GraphDocOpen);
        EXPECT_TRUE(GraphModifiedFlag) << "the change is no longer marked unsaved";
        EXPECT_EQ(GraphFileName, graph);
        EXPECT_TRUE(NoModalDialog);
        EXPECT_FALSE(t.main->ProgressPanel()->isVisible());
        Click(t.main->SpeedButton(QStringLiteral("GraphSaveSB")));
        EXPECT_FALSE(GraphModifiedFlag);
        EXPECT_TRUE(GraphDocOpen);
    });
}

// File Configuration with one set more, its OK failing while the new grid is made (Failure; the
// injected failure when null). Gives the number of columns before.
int ConfigurationOKFails(WindowFailureGuardTest& t, std::exception_ptr failure)
{
    t.main->show();
    [&] { ASSERT_NO_FATAL_FAILURE(t.OpenDataDocument()); }();
    const int cols = QELData->QELDataGrid()->ColCount();
    failurerows::InModal<TQELConfigData>(
        t.main->SpeedButton(QStringLiteral("SSDataConfigSB")), [&](TQELConfigData* d) {
            d->SetsSpinEdit->setFocus();
            QTest::keyClick(d->SetsSpinEdit, Qt::Key_Up);
            qel::FailNextAt(QStringLiteral("reconfigured grid"), failure);
            Click(d->OKButton);
        });
    return cols;
}

// After the failed OK the grid is as it was; the next configuration with one set more goes through.
void ConfiguresAgain(WindowFailureGuardTest& t, int cols)
{
    EXPECT_EQ(QELData->QELDataGrid()->ColCount(), cols) << "the failed configuration changed the grid";
    EXPECT_TRUE(NoModalDialog);
    EXPECT_FALSE(t.main->SpeedButton(QStringLiteral("SSDataConfigSB"))->isDown());
    failurerows::InModal<TQELConfigData>(
        t.main->SpeedButton(QStringLiteral("SSDataConfigSB")), [](TQELConfigData* d) {
            d->SetsSpinEdit->setFocus();
            QTest::keyClick(d->SetsSpinEdit, Qt::Key_Up);
            Click(d->OKButton);
        });
    EXPECT_EQ(QELData->QELDataGrid()->ColCount(), cols + 1);
}

} // namespace

// Rows for the main window's menus, pop-up commands, reopen lists, close and start-up.
std::vector<FailureGuardRow> MainWindowFailureRows()
{
    return {
        // File Configuration's OK fails while the new grid is made: the failure is the command's,
        // not a memory problem; the grid stays as it was.
        { "configuration_ok",
            [](WindowFailureGuardTest& t) {
                const int cols = ConfigurationOKFails(t, nullptr);
                t.ExpectGuarded(t.main->SpeedButton(QStringLiteral("SSDataConfigSB"))->toolTip(),
                    t.main.get(), [&] { ConfiguresAgain(t, cols); });
            } },
        // The detailed data summary's preparation of the sets fails: the failure is the command's,
        // not a memory problem; the data range kept for the estimation is as it was, and the next
        // click shows the summary.
        { "detail_summary_preparation",
            [](WindowFailureGuardTest& t) {
                t.main->show();
                ASSERT_NO_FATAL_FAILURE(t.OpenDataDocument());
                qel::InstallSummaryWindowHooks(t.main.get());
                QELData->QELDataGrid()->DataType = QStringLiteral("TSH"); // no configuration asked
                EstimationSets.NSets = 7;
                EstimationSets.UMax = 99;
                QToolButton* button = t.main->SpeedButton(QStringLiteral("SSDetailSumSB"));
                qel::FailNextAt(QStringLiteral("data extraction"));
                Click(button);
                t.ExpectGuarded(button->toolTip(), t.main.get(), [&] {
                    EXPECT_EQ(EstimationSets.NSets, 7);
                    EXPECT_EQ(EstimationSets.UMax, 99);
                    EXPECT_FALSE(button->isDown());
                    bool shown = false;
                    WhenModal<TQELDetailSum>([&shown](TQELDetailSum* w) {
                        shown = true;
                        w->CloseButton()->click();
                    });
                    Click(button);
                    EXPECT_TRUE(shown) << "the next click shows no summary";
                });
            } },
        // Memory that runs out there is the reconfiguration's own message, once.
        { "configuration_ok_out_of_memory",
            [](WindowFailureGuardTest& t) {
                const int cols = ConfigurationOKFails(t, std::make_exception_ptr(std::bad_alloc()));
                QApplication::processEvents();
                const QList<qel::MessageRequest> errors = RecordedErrors(t.messages);
                ASSERT_EQ(errors.size(), 1);
                EXPECT_EQ(errors.front().text, qel::ReconfigurationMemoryText);
                t.checked = true;
                EXPECT_TRUE(t.main->isEnabled());
                EXPECT_EQ(QApplication::overrideCursor(), nullptr);
                t.messages.requests.clear();
                ConfiguresAgain(t, cols);
                EXPECT_TRUE(RecordedErrors(t.messages).isEmpty());
            } },
        // The window closed (by the window manager) in graph mode with a changed graph: the save
        // the close query starts (answered Yes) fails. The program keeps running with the graph
        // still open and unsaved; the next save writes it.
        { "main_close_graph_save",
            [](WindowFailureGuardTest& t) { CloseWithGraphSaveFails(t, [&t] { t.main->close(); }); } },
        // The same close by Graph > Exit, picked with the keys.
        { "graph_exit_graph_save",
            [](WindowFailureGuardTest& t) {
                CloseWithGraphSaveFails(t, [&t] { PickFromMenuBar(*t.main, "QELGraphMenu", { Qt::Key_X }); });
            } },
        // A data file dropped in graph mode with a changed graph: the save that the graph's close
        // query starts (answered Yes) fails. The graph stays open and unsaved, and drops are taken
        // again: the next one saves the graph and opens the file.
        { "graph_mode_drop_graph_save",
            [](WindowFailureGuardTest& t) {
                MainGraphMode mode(t);
                ASSERT_TRUE(GraphDocOpen);
                const QString graph = GraphFileName;
                qel::SetDataSaveDialog([graph](QWidget*, const qel::DataFileDialogRequest&) { return graph; });
                GraphModifiedFlag = true; // changed since it was saved
                t.messages.answer = QMessageBox::Yes;
                const QString data = ExampleCopy(t.folder, "TSH_Precision.KXD");
                qel::FailNextAt(QStringLiteral("graph save"));
                {
                    const FailureThroughQt failing;
                    failurerows::DropFile(t.main.get(), data);
                }
                t.ExpectGuarded(QStringLiteral("Open Data File"), t.main.get(), [&] {
                    EXPECT_TRUE(NoModalDialog) << "drops and hand-overs stay refused";
                    EXPECT_TRUE(GraphDocOpen);
                    EXPECT_TRUE(GraphModifiedFlag) << "the change is no longer marked unsaved";
                    failurerows::DropFile(t.main.get(), data);
                    EXPECT_EQ(ProgramMode, QLatin1Char('D'));
                    ASSERT_TRUE(QELData && QELData->QELDataGrid());
                    EXPECT_EQ(QELData->QELDataGrid()->FileName, data);
                });
            } },
        // The open button's pop-up, Windows Open Dialog: the opened document fails to show.
        { "open_button_popup",
            [](WindowFailureGuardTest& t) {
                const QString first = ExampleCopy(t.folder, "TSH_Precision.KXD");
                const QString second = ExampleCopy(t.folder, "Ferritin_Precision.KXS");
                t.main->show();
                qel::FailNextAt(QStringLiteral("opened document"));
                {
                    const FailureThroughQt failing;
                    OpenThroughTheOpenButton(*t.main, first);
                }
                t.ExpectGuarded(QStringLiteral("Windows Open Dialog"), t.main.get(), [&] {
                    EXPECT_TRUE(NoModalDialog);
                    EXPECT_FALSE(t.main->SpeedButton(QStringLiteral("SSDataOpenSB"))->isDown());
                    OpenThroughTheOpenButton(*t.main, second);
                    ASSERT_TRUE(QELData && QELData->QELDataGrid());
                    EXPECT_EQ(QELData->QELDataGrid()->FileName, second);
                    EXPECT_TRUE(t.main->isEnabled());
                });
            } },
        // The new button's pop-up, New Data file: the new document's window cannot be made.
        { "new_button_popup",
            [](WindowFailureGuardTest& t) {
                t.main->show();
                qel::FailNextAt(QStringLiteral("data window"));
                {
                    const FailureThroughQt failing;
                    new PopupPick(Qt::Key_D);
                    Click(t.main->SpeedButton(QStringLiteral("SSDataNewSB")));
                }
                EXPECT_EQ(QELData, nullptr);
                t.ExpectGuarded(QStringLiteral("New Data file"), t.main.get(), [&] {
                    EXPECT_TRUE(NoModalDialog);
                    new PopupPick(Qt::Key_D);
                    Click(t.main->SpeedButton(QStringLiteral("SSDataNewSB")));
                    ASSERT_TRUE(QELData && QELData->QELDataGrid());
                    EXPECT_TRUE(t.main->isEnabled());
                });
            } },
        // A paste into a new document whose first progress step fails leaves no empty data window
        // behind, and the next paste opens the new document.
        { "paste_into_new_document",
            [](WindowFailureGuardTest& t) {
                t.main->show();
                ASSERT_EQ(QELData, nullptr);
                QApplication::clipboard()->setText(QStringLiteral("1\t2\r\n3\t4\r\n"));
                const auto runner = qScopeGuard([] { ImportOptionsDialog::SetRunner({}); });
                ImportOptionsDialog::SetRunner([](QDialog& d) {
                    d.show();
                    auto* p = dynamic_cast<TQELPasteCB*>(&d);
                    EXPECT_NE(p, nullptr) << d.metaObject()->className();
                    if (p)
                        QTest::mouseClick(p->OKButton, Qt::LeftButton);
                    d.hide();
                    return d.result();
                });
                QToolButton* paste = t.main->SpeedButton(QStringLiteral("SSPasteCBSB"));
                qel::FailNextAt(QStringLiteral("progress step"));
                {
                    const FailureThroughQt failing;
                    Click(paste);
                }
                t.ExpectGuarded(QStringLiteral("Paste data from clipboard"), t.main.get(), [&] {
                    EXPECT_EQ(QELData, nullptr) << "an empty data window is left behind";
                    EXPECT_TRUE(NoModalDialog);
                    Click(paste);
                    ASSERT_TRUE(QELData && QELData->QELDataGrid());
                    EXPECT_EQ(QELData->QELDataGrid()->Cells(2, 2), QStringLiteral("4.00000000000000"));
                });
            } },
        // The Options entry of the menu bar: the options dialog fails while it takes the options.
        { "options_menu",
            [](WindowFailureGuardTest& t) {
                MenuEntryFails<TQELOptions>(
                    t, "QELDataOptionsMenu", "options dialog", "SSGenOptionsSB", QStringLiteral("Options"));
            } },
        // The Templates entry of the menu bar: the templates window's set-up fails.
        { "templates_menu",
            [](WindowFailureGuardTest& t) {
                MenuEntryFails<TQELTemplates>(
                    t, "QELDataTemplatesMenu", "templates set-up", "SSTemplatesSB", QStringLiteral("Templates"));
            } },
        // File > Reopen, the file opened before the last one: the opened document fails to show.
        { "data_reopen_item",
            [](WindowFailureGuardTest& t) {
                const QString first = ExampleCopy(t.folder, "TSH_Precision.KXD");
                const QString second = ExampleCopy(t.folder, "Ferritin_Precision.KXS");
                t.main->show();
                OpenThroughTheOpenButton(*t.main, first);
                OpenThroughTheOpenButton(*t.main, second);
                ASSERT_TRUE(QELData && QELData->QELDataGrid());
                ASSERT_GE(DataReopenList.size(), 2);
                ASSERT_EQ(DataReopenList.at(1), first);
                qel::FailNextAt(QStringLiteral("opened document"));
                {
                    const FailureThroughQt failing;
                    PickFromMenuBar(*t.main, "QELDataFileMenu", { Qt::Key_R, Qt::Key_1 });
                }
                t.ExpectGuarded(QStringLiteral("Reopen"), t.main.get(), [&] {
                    EXPECT_TRUE(NoModalDialog);
                    ASSERT_EQ(DataReopenList.value(1), second);
                    PickFromMenuBar(*t.main, "QELDataFileMenu", { Qt::Key_R, Qt::Key_1 });
                    ASSERT_TRUE(QELData && QELData->QELDataGrid());
                    EXPECT_EQ(QELData->QELDataGrid()->FileName, second);
                    EXPECT_TRUE(t.main->isEnabled());
                });
            } },
        // Graph > Reopen, the graph closed before: the progress of its opening fails.
        { "graph_reopen_item",
            [](WindowFailureGuardTest& t) {
                MainGraphMode mode(t);
                const QString graph = GraphFileName;
                ASSERT_EQ(GraphReopenList.value(0), graph);
                Click(t.main->SpeedButton(QStringLiteral("GraphCloseSB")));
                ASSERT_FALSE(GraphDocOpen);
                qel::FailNextAt(QStringLiteral("progress step"));
                {
                    const FailureThroughQt failing;
                    PickFromMenuBar(*t.main, "QELGraphMenu", { Qt::Key_R, Qt::Key_0 });
                }
                t.ExpectGuarded(QStringLiteral("Reopen"), t.main.get(), [&] {
                    EXPECT_FALSE(t.main->ProgressPanel()->isVisible()) << "the progress panel stays up";
                    EXPECT_TRUE(NoModalDialog);
                    PickFromMenuBar(*t.main, "QELGraphMenu", { Qt::Key_R, Qt::Key_0 });
                    EXPECT_TRUE(GraphDocOpen);
                    EXPECT_EQ(GraphFileName, graph);
                    EXPECT_FALSE(t.main->ProgressPanel()->isVisible());
                });
            } },
        // The automated processing window, a new protocol: the focus leaves the output section
        // (as when the window is deactivated, the signal comes with no event around it) and the
        // section's defaults fail once; the next leaving applies them.
        { "batch_output_focus",
            [](WindowFailureGuardTest& t) {
                t.main->show();
                bool shown = false;
                WhenModal<TQELDataBatch>([&t, &shown](TQELDataBatch* w) {
                    shown = true;
                    const auto close = qScopeGuard([w] { w->reject(); });
                    ASSERT_NO_FATAL_FAILURE(failurerows::EditNewProtocol(w));
                    w->QELFileCheckBox->setFocus();
                    ASSERT_EQ(QApplication::focusWidget(), w->QELFileCheckBox);
                    qel::FailNextAt(QStringLiteral("batch output defaults"));
                    {
                        const FailureThroughQt failing;
                        EXPECT_NO_THROW(w->DataTypeComboBox->setFocus()) << "the failure left the focus signal";
                    }
                    t.ExpectGuarded(w->windowTitle(), w, [w] {
                        w->QELFileCheckBox->setFocus();
                        w->DataTypeComboBox->setFocus();
                        EXPECT_TRUE(w->ProtEditing);
                    });
                    Click(w->ProtCancelButton);
                });
                ClickMenuBar(*t.main, "QELDataAutomationMenu");
                EXPECT_TRUE(shown) << "the automated processing window did not open";
            } },
        // The clipboard viewer of the paste dialog follows the clipboard another program changed
        // (the signal comes with no event around it): its reload fails once; the next change shows.
        { "clipboard_viewer_reload",
            [](WindowFailureGuardTest& t) {
                t.main->show();
                QApplication::clipboard()->setText(QStringLiteral("1\t2\n3\t4\n"));
                bool viewed = false;
                WhenModal<TQELPasteCB>([&t, &viewed](TQELPasteCB* paste) {
                    WhenModal<TQELDataViewer>([&t, &viewed](TQELDataViewer* v) {
                        viewed = true;
                        const auto close = qScopeGuard([v] { v->reject(); });
                        qel::FailNextAt(QStringLiteral("clipboard view"));
                        {
                            const FailureThroughQt failing;
                            EXPECT_NO_THROW(QApplication::clipboard()->setText(QStringLiteral("5\t6\n7\t8\n")))
                                << "the failure left the clipboard's signal";
                        }
                        t.ExpectGuarded(v->windowTitle(), v, [v] {
                            QApplication::clipboard()->setText(QStringLiteral("9\t10\n11\t12\n13\t14\n"));
                            EXPECT_EQ(v->LineCount(), 3);
                            EXPECT_TRUE(v->DataRichEdit->toPlainText().startsWith(QStringLiteral("9")));
                        });
                    });
                    Click(paste->ViewCBButton);
                    paste->reject();
                });
                Click(t.main->SpeedButton(QStringLiteral("SSPasteCBSB")));
                EXPECT_TRUE(viewed) << "the clipboard viewer did not open";
            } },
    };
}

} // namespace qeltest
