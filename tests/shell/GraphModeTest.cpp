/*
 * Exercises graph mode from the moment it is entered: drawing, the controls of the graph panel,
 * templates, start-up, the dialogs opened from a graph, and the return to data mode. The fixture
 * builds a main window on a scratch program folder and can write a graph that names two data
 * files; tests enter through SwitchToGraph or the start-up calls and compare the global graph
 * state with what the graph window shows. The graph window exists only in graph mode, so its
 * global pointer has to be read anew after each switch. DisplayCount serves throughout to prove
 * that a step drew exactly once or not at all.
 */
#include "graph/GraphDocsSupport.h"

#include "WhenModal.h"
#include "common/HelpPopups.h"
#include "datafiles/gui/QELDataForm.h"
#include "graph/gui/QELGraphForm.h"
#include "graphdialogs/gui/QELGraphDetailsForm.h"
#include "graphdialogs/GraphOutputKinds.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/MessageService.h"
#include "shell/MainGlobals.h"
#include "shell/QELAboutBoxForm.h"
#include "shell/QELMainForm.h"
#include "shell/ShellState.h"
#include "settings/GraphTemplateStorage.h"
#include "templates/gui/QELTemplatesForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <memory>

using graphdocs::DataFileSpec;
using graphdocs::RegularSets;

namespace {

// Fixture with a recording message service that gives the same answer to each box, as set by the
// test, instead of a queue of answers.
class GraphModeTest : public ::testing::Test {
protected:
    // The globals are reset and set before the main window is built, so the window finds them in
    // place when it is created and shown.
    void SetUp() override
    {
        qel::ResetProgramState();
        graphtest::ResetGraphState();
        previousFolder = ProgramFolder;
        qel::SetProgramFolder(folder.path());
        ProgramMode = QLatin1Char('D');
        GraphReopenList.clear();
        GraphStartFile = QLatin1Char('N');
        SetDefaultGraphTemplate(WorkingTemplate);
        main = std::make_unique<TQELMain>();
        main->resize(1280, 800);
        main->show();
    }
    void TearDown() override
    {
        // The window goes first, while the program folder and the graph state it was using are
        // still those of the test.
        main.reset();
        qel::SetProgramFolder(previousFolder);
        graphtest::ResetGraphState();
    }
    // Two estimated data files and an unlocked graph naming them.
    QString UnlockedGraph()
    {
        // The file names are fixed, so a second call writes the same files again. Some tests call
        // it in a loop, and others delete tsh1.KXD or tsh2.KXD by name.
        QStringList files;
        for (int i = 1; i <= 2; ++i) {
            DataFileSpec spec;
            // The third argument is 0.05 for the first file and 0.10 for the second, so the graph
            // holds two different functions.
            spec.Sets = RegularSets(10, 4, 0.05 * i, 60);
            spec.CVLabel = QStringLiteral("Analyser %1").arg(i);
            files << folder.file(QStringLiteral("tsh%1.KXD").arg(i));
            EXPECT_TRUE(graphdocs::WriteDataFile(files.last(), spec));
        }
        const QString graph = folder.file("TSH.KXG");
        EXPECT_TRUE(graphdocs::WriteUnlockedGraph(graph, files));
        return graph;
    }
    void Grab(const char* name)
    {
        // Does nothing unless the environment variable names a folder, so a plain run writes no
        // pictures.
        if (const QByteArray dir = qgetenv("QEL_SCREENSHOTS"); !dir.isEmpty())
            main->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name));
    }
    // Declared first and therefore destroyed last, after the window that works in this folder.
    qeltest::ScratchFolder folder;
    QString previousFolder;
    // Has to stand before scoped, which refers to it.
    qel::RecordingMessageService messages;
    qel::ScopedMessageService scoped { messages };
    std::unique_ptr<TQELMain> main;
};

} // namespace

// Follows one graph through opening, a change of window size, the graph types and the way back to
// data mode.
TEST_F(GraphModeTest, GraphOpensDrawsChangesTypeAndReturnsToData)
{
    const QString graph = UnlockedGraph();
    main->SwitchToGraph(graph);
    EXPECT_EQ(ProgramMode, QLatin1Char('G'));
    ASSERT_NE(QELGraph, nullptr);
    EXPECT_TRUE(GraphDocOpen);
    EXPECT_TRUE(GraphDrawable);
    EXPECT_TRUE(messages.requests.isEmpty());
    EXPECT_FALSE(QELGraph->GraphImage->Picture.isNull());
    // The picture is drawn at the size of the image, not scaled to it, so the two must agree
    // before and after a resize.
    EXPECT_EQ(QELGraph->GraphImage->Picture.size(), QELGraph->GraphImage->size());
    EXPECT_TRUE(QELGraph->GraphPanel->isVisible());
    EXPECT_TRUE(main->SpeedButton("GraphSaveSB")->isEnabled());
    QApplication::processEvents();
    Grab("graph_variance.png");
    // A smaller window draws the graph again at the image's new size.
    main->resize(1024, 768);
    // The resize takes effect through events, so they have to run before the sizes are compared.
    QApplication::processEvents();
    EXPECT_EQ(QELGraph->GraphImage->Picture.size(), QELGraph->GraphImage->size());
    Grab("graph_variance_1024.png");

    struct Row {
        const char* name;
        // A function rather than a pointer to the button, because the button is fetched from the
        // graph window at the moment of the click. The common base type lets radio buttons and the
        // check box share one column.
        QAbstractButton* (*control)(TQELGraph*);
        int type;
    };
    // The order matters, since each row starts from the type the row before left. Types 1 to 3 are
    // the plain variance, SD and CV profiles. Checking the blow-up on variance gives 4, and
    // choosing SD while it is checked gives 5.
    const Row rows[] = {
        { "SD", [](TQELGraph* g) -> QAbstractButton* { return g->SDRadioButton; }, 2 },
        { "CV", [](TQELGraph* g) -> QAbstractButton* { return g->CVRadioButton; }, 3 },
        { "variance", [](TQELGraph* g) -> QAbstractButton* { return g->VarRadioButton; }, 1 },
        { "variance blow-up", [](TQELGraph* g) -> QAbstractButton* { return g->BUCheckBox; }, 4 },
        { "SD blow-up", [](TQELGraph* g) -> QAbstractButton* { return g->SDRadioButton; }, 5 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const int before = QELGraph->DisplayCount;
        r.control(QELGraph)->click();
        EXPECT_EQ(GraphType, r.type);
        // Exactly one more: a click that also set off a second control's handler would draw twice.
        EXPECT_EQ(QELGraph->DisplayCount, before + 1);
        EXPECT_EQ(QELGraph->Tag(), r.type);
    }
    // A blow-up has no CV profile; from the SD profile the CV profile unchecks the blow-up.
    EXPECT_FALSE(QELGraph->CVRadioButton->isEnabled());
    // Coming from type 5, unchecking the blow-up leads back to the plain SD profile, type 2.
    QELGraph->BUCheckBox->click();
    EXPECT_EQ(GraphType, 2);
    QELGraph->CVRadioButton->click();
    EXPECT_EQ(GraphType, 3);
    EXPECT_FALSE(QELGraph->BUCheckBox->isEnabled());
    // The type already shown draws nothing again.
    const int before = QELGraph->DisplayCount;
    QELGraph->CVRadioButton->click();
    EXPECT_EQ(QELGraph->DisplayCount, before);
    Grab("graph_cv.png");

    main->SwitchToDataSBClick();
    EXPECT_EQ(ProgramMode, QLatin1Char('D'));
    // Leaving graph mode removes the graph window and clears its pointer, so a pointer taken
    // earlier is no longer valid.
    EXPECT_EQ(QELGraph, nullptr);
    EXPECT_FALSE(GraphDocOpen);
}

// Entering graph mode must succeed even when the graph to be opened is missing. It then stands
// open without a graph, with a message that depends on where the name came from.
TEST_F(GraphModeTest, StartUpGraphAndMissingFiles)
{
    struct Row {
        const char* name;
        QStringList reopen;
        // A graph named by the caller; when empty, the start-up rule applies instead.
        QString handedOver;
        QString message;
    };
    const QString missing = folder.file("gone.KXG");
    const Row rows[] = {
        { "L with an empty list", {}, {}, {} },
        { "L with a missing first entry", { missing }, {},
            QStringLiteral("Could not find the most recently open graph;\r\r") + missing },
        { "handed-over missing graph", {}, missing, QStringLiteral("Could not find file ") + missing + "." },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        messages.requests.clear();
        GraphStartFile = QLatin1Char('L');
        GraphReopenList = r.reopen;
        // A name handed over is tried as it is. With an empty one, 'L' takes the first entry of
        // the reopen list, and an empty list is no error.
        main->SwitchToGraph(r.handedOver);
        EXPECT_EQ(ProgramMode, QLatin1Char('G'));
        EXPECT_FALSE(GraphDocOpen);
        if (r.message.isEmpty()) {
            EXPECT_TRUE(messages.requests.isEmpty());
        } else {
            ASSERT_EQ(messages.requests.size(), 1);
            EXPECT_EQ(messages.requests[0].text, r.message);
        }
        // A missing graph keeps its place in the list; it is reported, not removed.
        EXPECT_EQ(GraphReopenList, r.reopen);
        // Back to data mode, so that the next row enters graph mode afresh.
        main->SwitchToData(QString());
    }

    // 'L' opens the most recent graph.
    GraphReopenList = { UnlockedGraph() };
    // GraphStartFile is still 'L' from the last row of the loop.
    main->SwitchToGraph(QString());
    EXPECT_TRUE(GraphDocOpen);
    EXPECT_EQ(GraphFileName, GraphReopenList.first());
}

// The question about unsaved data comes before anything is taken down, so Cancel leaves the data
// window and data mode in place.
TEST_F(GraphModeTest, UnsavedDataAsksFirstAndCancelKeepsDataMode)
{
    main->NewDataFileClick();
    ASSERT_NE(QELData, nullptr);
    // Marks the new file as changed without editing a cell.
    QELData->QELDataGrid()->SetDataModified(true);
    messages.answer = QMessageBox::Cancel;
    main->SwitchToGraphSBClick();
    EXPECT_EQ(ProgramMode, QLatin1Char('D'));
    EXPECT_NE(QELData, nullptr);
    EXPECT_EQ(QELGraph, nullptr);
    EXPECT_FALSE(messages.requests.isEmpty());
    // Cleared so that taking down the window does not meet unsaved data again.
    QELData->QELDataGrid()->SetDataModified(false);
}

// An undrawable graph is open all the same. Its functions can still be changed, while what needs a
// drawing is disabled.
TEST_F(GraphModeTest, GraphThatCannotBeDrawnLeavesOnlyTheFunctionsButton)
{
    // One function whose means hardly differ: the range is too small to draw.
    DataFileSpec spec;
    spec.Sets = { { "10.000", "10.001" }, { "10.002", "10.003" } };
    ASSERT_TRUE(graphdocs::WriteDataFile(folder.file("flat.KXD"), spec));
    ASSERT_TRUE(graphdocs::WriteUnlockedGraph(folder.file("flat.KXG"), { folder.file("flat.KXD") }));
    main->SwitchToGraph(folder.file("flat.KXG"));
    ASSERT_NE(QELGraph, nullptr);
    EXPECT_TRUE(GraphDocOpen);
    EXPECT_FALSE(GraphDrawable);
    // One message for the whole opening, even though several parts of the window depend on the
    // drawing.
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_TRUE(
        messages.requests[0].text.startsWith(QStringLiteral("Either the data ratio Umax/Umin is < 1.001")));
    EXPECT_TRUE(QELGraph->VFButton->isEnabled());
    // The element type is spelled out because the controls are of different classes and a list of
    // mixed pointers has no type to deduce.
    for (QWidget* w : std::initializer_list<QWidget*> { QELGraph->VarRadioButton, QELGraph->CVRadioButton,
             QELGraph->XRangeButton, QELGraph->TempBox, QELGraph->GraphOutputButton, QELGraph->GroupButton,
             QELGraph->CVCalcButton })
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(QELGraph->GraphImage->isVisible());
    // Saving and locking are off as well, although the graph is open.
    EXPECT_FALSE(main->SpeedButton("GraphSaveSB")->isEnabled());
    EXPECT_FALSE(main->SpeedButton("LockSB")->isEnabled());
}

// The controls are centred in the panel by one shared offset, which is worked out anew only when
// it no longer fits.
TEST_F(GraphModeTest, PanelMovesOnceAndUnchangedSizesDoNotRedraw)
{
    main->SwitchToGraph(UnlockedGraph());
    ASSERT_NE(QELGraph, nullptr);
    // An offset no panel can have, which forces the next size check to move the controls.
    PanelTopOffset = -2000;
    const int before = QELGraph->DisplayCount;
    QELGraph->CheckFormSize();
    // Half of what the panel has beyond 420. A panel 620 high gives (620 - 420) / 2 = 100, which
    // puts the functions button at 100 and the output button at 495.
    const int expected = (QELGraph->GraphPanel->height() - 420) / 2;
    EXPECT_EQ(PanelTopOffset, expected);
    EXPECT_EQ(QELGraph->VFButton->y(), expected);
    EXPECT_EQ(QELGraph->GraphOutputButton->y(), expected + 395);
    EXPECT_EQ(QELGraph->DisplayCount, before + 1);
    // Nothing changed since the last check, so this call must not draw again.
    QELGraph->CheckFormSize();
    EXPECT_EQ(QELGraph->DisplayCount, before + 1);
}

// On a window of a small screen's height the panel's controls stand within the panel, from the
// Variance Functions button down to Help.
TEST_F(GraphModeTest, PanelOfAWindowOfSmallHeightShowsEveryControl)
{
    // Sized before the graph is opened, so the graph window is laid out for the small height from
    // the start.
    main->resize(1024, 700);
    QApplication::processEvents();
    main->SwitchToGraph(UnlockedGraph());
    ASSERT_NE(QELGraph, nullptr);
    QApplication::processEvents();
    QWidget* panel = QELGraph->GraphPanel;
    const int top = QELGraph->VFButton->mapTo(panel, QPoint(0, 0)).y();
    // The point just below the Help button, in the panel's coordinates. It may equal the panel's
    // height, in which case the button ends exactly at the lower edge.
    const int bottom = QELGraph->HelpButton->mapTo(panel, QPoint(0, QELGraph->HelpButton->height())).y();
    EXPECT_GE(top, 0);
    EXPECT_LE(bottom, panel->height());
}

// With one data file gone, the graph opens with what is left, and the message offers a report that
// can be read without ending the message.
TEST_F(GraphModeTest, InvalidFunctionMessageKeepsItsBoxOpenForDetails)
{
    const QString graph = UnlockedGraph();
    ASSERT_TRUE(QFile::remove(folder.file("tsh1.KXD")));
    bool stillOpen = false;
    int detailsShown = 0;
    // Two modal windows are nested here: the handler for the report is registered inside the
    // handler for the message box, before the Details button opens it.
    qeltest::WhenModal<QMessageBox>([&](QMessageBox* box) {
        auto* details = box->findChild<QPushButton*>(QStringLiteral("DetailsButton"));
        ASSERT_NE(details, nullptr);
        EXPECT_EQ(details->text(), QStringLiteral("&Details ..."));
        qeltest::WhenModal<TQELGraphDetails>([&](TQELGraphDetails* report) {
            ++detailsShown;
            EXPECT_TRUE(report->DetailsRichEdit->toPlainText().contains(folder.file("tsh1.KXD")));
            report->CloseButton->click();
        });
        details->click();
        // Read after the report has closed and before OK is pressed, the only moment that can show
        // whether Details ended the box.
        stillOpen = box->isVisible();
        box->button(QMessageBox::Ok)->click();
    });
    main->SwitchToGraph(graph);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(detailsShown, 1);
    EXPECT_TRUE(GraphDocOpen);
    EXPECT_TRUE(GraphDrawable);
    // Two files were named and one was deleted, so one function remains and is enough for a
    // drawing.
    EXPECT_EQ(CurrentGraphFunctions.Count, 1);
}

// The details of a graph's functions in the detailed summary's text style, with the help of each
// of the viewer's controls for F1 and "What's this?".
TEST_F(GraphModeTest, FunctionDetailsTakeTheSummaryTextStyleAndTheirControlsHelp)
{
    // The program's start-up, which takes the detailed summary's scheme in.
    main->FormCreate(folder.file("qelmarin"), folder.file("share"));
    main->InitialSetup(QString());
    // Set after the start-up, which would otherwise overwrite it with the scheme it takes in.
    DSumDesign.TextStyle = TFontStyles(fsItalic);
    const QString graph = UnlockedGraph();
    ASSERT_TRUE(QFile::remove(folder.file("tsh1.KXD")));
    // Both start with the opposite of the expected value, so the test cannot pass if the report
    // never opens.
    bool italic = false, bold = true;
    QString closeF1, closeWhatsThis, helpWhatsThis, textWhatsThis;
    int shown = 0;
    qeltest::WhenModal<QMessageBox>([&](QMessageBox* box) {
        auto* details = box->findChild<QPushButton*>(QStringLiteral("DetailsButton"));
        ASSERT_NE(details, nullptr);
        qeltest::WhenModal<TQELGraphDetails>([&](TQELGraphDetails* report) {
            ++shown;
            // The style is read from the text found, so it is the style of the line with the total
            // and not of the whole document.
            const QTextCursor c = report->DetailsRichEdit->document()->find(QStringLiteral("Total"));
            italic = c.charFormat().fontItalic();
            bold = c.charFormat().fontWeight() > QFont::Normal;
            // The report must be the active window for its button to hold the keyboard focus and
            // get the F1 key.
            report->activateWindow();
            QApplication::processEvents();
            EXPECT_TRUE(report->isActiveWindow());
            report->CloseButton->setFocus(Qt::TabFocusReason);
            QTest::keyClick(report->CloseButton, Qt::Key_F1);
            QApplication::processEvents();
            // Read and closed at once, so that the popups asked for next are not mixed up with
            // this one.
            closeF1 = qel::ShownHelpPopupText();
            qel::CloseHelpPopup();
            closeWhatsThis = qeltest::WhatsThisPopup(report->CloseButton);
            helpWhatsThis = qeltest::WhatsThisPopup(report->HelpButton);
            // The viewport is the part of a text edit that the pointer meets, so the question is
            // put to it and not to the frame around it.
            textWhatsThis = qeltest::WhatsThisPopup(report->DetailsRichEdit->viewport());
            QTest::keyClick(report, Qt::Key_Escape);
        });
        QTest::mouseClick(details, Qt::LeftButton);
        box->button(QMessageBox::Ok)->click();
    });
    main->SwitchToGraph(graph);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(italic);
    EXPECT_FALSE(bold); // the last line, the total, is no invalid file's
    // F1 and "What's this?" on the same button must lead to the same text.
    EXPECT_EQ(closeF1, qel::HelpPopupText(3006));
    EXPECT_EQ(closeWhatsThis, qel::HelpPopupText(3006));
    EXPECT_EQ(helpWhatsThis, qel::HelpPopupText(1556));
    EXPECT_EQ(textWhatsThis, qel::HelpPopupText(1554));
}

// Two parts that share a graph: choosing a stored template, then writing the graph locked and
// opening it without its data files.
TEST_F(GraphModeTest, StoredTemplateRedrawsAndLockedGraphOpensFromItsFile)
{
    // A full set of defaults with only the background changed, so the check of that colour alone
    // tells the two templates apart.
    TGraphTemplate dark;
    SetDefaultGraphTemplate(dark);
    dark.BGColor = 0x202020;
    ASSERT_TRUE(AddGraphTemplateName(folder.path(), QStringLiteral("Dark")));
    ASSERT_TRUE(WriteGraphTemplate(folder.path(), QStringLiteral("Dark"), qel::MakeGraphTemplateText(dark)));
    const QString graph = UnlockedGraph();
    main->SwitchToGraph(graph);
    ASSERT_NE(QELGraph, nullptr);
    // The stored template and the program default, which stands at index 0.
    ASSERT_EQ(QELGraph->TempBox->count(), 2);
    EXPECT_EQ(QELGraph->TempBox->itemText(1), QStringLiteral("Dark"));
    int before = QELGraph->DisplayCount;
    QELGraph->TempBox->setCurrentIndex(1);
    // Called by hand, because setting the index in code is not a choice made by the user in the
    // box.
    QELGraph->TempBoxChange();
    EXPECT_EQ(CurrentTemplateName, QStringLiteral("Dark"));
    EXPECT_EQ(WorkingTemplate.BGColor, dark.BGColor);
    EXPECT_EQ(QELGraph->DisplayCount, before + 1);
    // Override keeps the template box from changing the working template.
    QELGraph->OverrideCheckBox->click();
    EXPECT_FALSE(QELGraph->TempBox->isEnabled());
    EXPECT_TRUE(QELGraph->AdjustButton->isEnabled());

    // The graph locked with its raw data opens from the graph file alone.
    GraphLocked = true;
    const QString locked = folder.file("locked.KXG");
    ASSERT_TRUE(qel::WriteGraphFile(locked));
    // Noted while the data files still exist, to be compared with what the locked graph brings
    // back.
    const int sets = CurrentGraphFunctions.TotalSets;
    main->SwitchToData(QString());
    // With both files gone, the sets can come only from the graph file.
    for (const QString& f : { folder.file("tsh1.KXD"), folder.file("tsh2.KXD") })
        ASSERT_TRUE(QFile::remove(f));
    main->SwitchToGraph(locked);
    EXPECT_TRUE(GraphDocOpen && GraphDrawable && GraphLocked && GraphRawData);
    EXPECT_EQ(CurrentGraphFunctions.TotalSets, sets);
    EXPECT_TRUE(main->SpeedButton("LockSB")->isChecked());
    // A graph that was read locked cannot be unlocked from the main window.
    EXPECT_FALSE(main->SpeedButton("UnlockSB")->isEnabled());
    EXPECT_GT(BaseDataCount, 0);
    Grab("graph_locked.png");
}

// After the templates window closed, the graph keeps the template chosen in its box, also when
// another template is the stored default.
TEST_F(GraphModeTest, TemplatesWindowLeavesTheChosenTemplateInForce)
{
    TGraphTemplate alpha, beta;
    SetDefaultGraphTemplate(alpha);
    SetDefaultGraphTemplate(beta);
    alpha.BGColor = 0x202020;
    beta.BGColor = 0x0000C0;
    // The pairs copy the templates, so the colours have to be set before this loop.
    for (const auto& [name, t] :
        { std::pair { QStringLiteral("Alpha"), alpha }, { QStringLiteral("Beta"), beta } }) {
        ASSERT_TRUE(AddGraphTemplateName(folder.path(), name));
        ASSERT_TRUE(WriteGraphTemplate(folder.path(), name, qel::MakeGraphTemplateText(t)));
    }
    // Alpha is what the box shows when a graph is opened. Any other choice differs from the stored
    // default, and that is the case to be tested.
    ASSERT_TRUE(WriteDefaultTemplateID(folder.path(), QStringLiteral("Alpha")));
    TGraphTemplate programDefault;
    SetDefaultGraphTemplate(programDefault);

    struct Row {
        const char* name;
        Qt::Key key; // from the stored default, Alpha
        const char* chosen;
        TColor background;
    };
    // The box lists the program default, Alpha and Beta in that order. From Alpha, one step down
    // reaches Beta and one step up the program default.
    const Row rows[] = {
        { "another stored template", Qt::Key_Down, "Beta", beta.BGColor },
        { "the program default", Qt::Key_Up, "Program default", programDefault.BGColor },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Opening the graph anew brings the box back to Alpha, from which each row makes its one
        // step.
        main->SwitchToGraph(UnlockedGraph());
        ASSERT_NE(QELGraph, nullptr);
        ASSERT_EQ(QELGraph->TempBox->currentText(), QStringLiteral("Alpha"));
        ASSERT_EQ(WorkingTemplate.BGColor, alpha.BGColor);
        QTest::keyClick(QELGraph->TempBox, r.key);
        ASSERT_EQ(QELGraph->TempBox->currentText(), QString::fromLatin1(r.chosen));
        ASSERT_EQ(WorkingTemplate.BGColor, r.background);

        int shown = 0;
        // Closed without touching anything, so whatever differs afterwards was changed by the
        // window's coming and going.
        qeltest::WhenModal<TQELTemplates>([&shown](TQELTemplates* w) {
            ++shown;
            w->close();
        });
        QTest::mouseClick(main->SpeedButton("GraphTemplatesSB"), Qt::LeftButton);
        EXPECT_EQ(shown, 1);
        // The box, the name and the working template are checked one by one, because they are kept
        // in different places and must not drift apart.
        EXPECT_EQ(QELGraph->TempBox->currentText(), QString::fromLatin1(r.chosen));
        EXPECT_EQ(CurrentTemplateName, QString::fromLatin1(r.chosen));
        EXPECT_EQ(WorkingTemplate.BGColor, r.background);
        main->SwitchToData(QString());
    }
}

// Start-up has two stages: InitialSetup enters the start mode and creates the graph window, and
// InitializeData then opens the graph.
TEST_F(GraphModeTest, StartUpInGraphModeOpensTheMostRecentGraphAndCloses)
{
    GraphReopenList = { UnlockedGraph() };
    GraphStartFile = QLatin1Char('L');
    StartMode = QLatin1Char('G');
    main->InitialSetup(QString());
    ASSERT_EQ(ProgramMode, QLatin1Char('G'));
    ASSERT_NE(QELGraph, nullptr);
    main->InitializeData();
    EXPECT_EQ(LastStartAction, QStringLiteral("OpenGraph"));
    EXPECT_TRUE(GraphDocOpen);
    EXPECT_TRUE(main->isEnabled());
    // Closing the program closes the graph first.
    EXPECT_TRUE(main->close());
    EXPECT_FALSE(GraphDocOpen);
    // Put back because the start mode is global and would otherwise carry over.
    StartMode = QLatin1Char('D');
}

// The graph of the start-up, the most recent one or the one named on the command line, leaves its
// description in the status bar and the focus on the functions button.
TEST_F(GraphModeTest, StartUpGraphTakesTheFocusOnItsFunctionsButton)
{
    const QString graph = UnlockedGraph();
    const struct Row {
        const char* name;
        // Chooses between the two ways of opening at start-up. The graph heads the reopen list in
        // both rows.
        bool named;
    } rows[] = { { "most recent graph", false }, { "graph on the command line", true } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GraphReopenList = { graph };
        GraphStartFile = QLatin1Char('L');
        StartMode = QLatin1Char('G');
        main->InitialSetup(QString());
        ASSERT_EQ(ProgramMode, QLatin1Char('G'));
        // Emptied so that the description found later must have been put there by the opening.
        main->SetStatusText(QString());
        if (row.named)
            main->OpenSelectedFile(graph);
        else
            main->InitializeData();
        ASSERT_TRUE(GraphDocOpen);
        ASSERT_NE(QELGraph, nullptr);
        EXPECT_EQ(main->focusWidget(), QELGraph->VFButton);
        // Needed for the next check, because each text starts with an empty one.
        EXPECT_FALSE(GraphDescription.isEmpty());
        EXPECT_TRUE(main->StatusText().startsWith(GraphDescription.left(10)))
            << main->StatusText().toStdString();
        EXPECT_TRUE(main->close());
        StartMode = QLatin1Char('D');
        // Each row needs a start-up of its own, so the closed window is replaced. The new one is
        // built before the assignment destroys the old one.
        main = std::make_unique<TQELMain>();
        main->resize(1280, 800);
        main->show();
    }
}

// The dialog is inspected while it is open and then rejected, so nothing is output.
TEST_F(GraphModeTest, OutputButtonOpensTheOutputDialogForTheProfileGraph)
{
    main->SwitchToGraph(UnlockedGraph());
    ASSERT_NE(QELGraph, nullptr);
    QString caption;
    int kind = 0;
    bool exportable = false;
    qeltest::WhenModal<TQELGraphOutput>([&](TQELGraphOutput* d) {
        caption = d->windowTitle();
        kind = d->Tag();
        // A null result would mean that this kind of graph has no output routines.
        exportable = qel::GraphOutputRoutinesOf(14) != nullptr;
        d->reject();
    });
    QELGraph->GraphOutputButton->click();
    EXPECT_EQ(caption, QStringLiteral(" Output variance function graph"));
    EXPECT_EQ(kind, 14);
    EXPECT_TRUE(exportable);
    // After the dialog its global pointer must be null again and the main window usable.
    EXPECT_EQ(QELGraphOutput, nullptr);
    EXPECT_TRUE(main->isEnabled());
}

// Help > About shows its box modally; Esc closes it, and the graph window takes the focus again.
TEST_F(GraphModeTest, AboutBoxClosesWithEscAndHandsTheFocusBackToTheGraph)
{
    main->SwitchToGraph(UnlockedGraph());
    ASSERT_NE(QELGraph, nullptr);
    // The box can hand the focus back only to a window that had it, so the main window is made
    // active and a control in the graph is focused first.
    QApplication::setActiveWindow(main.get());
    QELGraph->VFButton->setFocus();
    bool shown = false;
    // Starts as true and must be false inside the box: NoModalDialog goes off while the box is
    // shown and comes back when it closes.
    bool modalFlag = true;
    qeltest::WhenModal<TQELAboutBox>([&](TQELAboutBox* box) {
        shown = true;
        modalFlag = NoModalDialog;
        QTest::keyClick(box, Qt::Key_Escape);
    });
    main->MenuItem("Help_About")->trigger();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(modalFlag);
    EXPECT_TRUE(NoModalDialog);
    // The focus returns to the graph window itself, not to the button that had it before.
    EXPECT_EQ(main->focusWidget(), QELGraph);
}
