#include "graph/GraphDocsSupport.h"

#include "WhenModal.h"
#include "common/ExampleFiles.h"
#include "common/Screenshot.h"
#include "datafiles/gui/QELDataForm.h"
#include "graph/gui/QELGraphForm.h"
#include "graphdialogs/gui/QELGraphDetailsForm.h"
#include "graphdialogs/gui/QELNewGraphForm.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/MessageService.h"
#include "settings/GraphTemplateStorage.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "shell/QELMainFormData.h"
#include "shell/ShellState.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using graphdocs::DataFileSpec;
using graphdocs::RegularSets;

namespace {

// Answers the boxes in turn (then OK, or Yes where there is no OK) and keeps them.
class ScriptedMessages : public qel::MessageService {
public:
    void beep() override { ++beeps; }
    QMessageBox::StandardButton show(const qel::MessageRequest& r) override
    {
        requests << r;
        if (!answers.isEmpty())
            return answers.takeFirst();
        return r.buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Yes;
    }
    QStringList Texts() const
    {
        QStringList t;
        for (const auto& r : requests)
            t << r.text;
        return t;
    }
    QList<qel::MessageRequest> requests;
    QList<QMessageBox::StandardButton> answers;
    int beeps = 0;
};

class GraphDocumentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qel::ResetProgramState();
        graphtest::ResetGraphState();
        previousFolder = ProgramFolder;
        qel::SetProgramFolder(folder.path());
        ProgramMode = QLatin1Char('D');
        GraphReopenList.clear();
        DataReopenList.clear();
        GraphStartFile = QLatin1Char('N');
        GraphReopenCount = 12;
        SetDefaultGraphTemplate(WorkingTemplate);
        main = std::make_unique<TQELMain>();
        main->resize(1024, 768);
        main->show();
    }
    void TearDown() override
    {
        delete QELData;
        QELData = nullptr;
        main.reset();
        qel::SetDataSaveDialog({});
        qel::SetDataOpenDialog({});
        qel::SetAtomicWriteFault({});
        qel::SetProgramFolder(previousFolder);
        graphtest::ResetGraphState();
    }
    // An estimated data file whose function draws.
    QString DataFile(const QString& name, int sets = 10)
    {
        DataFileSpec spec;
        spec.Sets = RegularSets(sets, 4, 0.05, 60);
        const QString path = folder.file(name);
        EXPECT_TRUE(graphdocs::WriteDataFile(path, spec));
        return path;
    }
    // The graph mode with a drawn graph made from the data file, never saved.
    void NewGraphFrom(const QString& dataFile)
    {
        DataReopenList = QStringList { dataFile };
        if (ProgramMode != QLatin1Char('G'))
            main->SwitchToGraphSBClick();
        qeltest::WhenModal<TQELNewGraph>([](TQELNewGraph* d) { d->OKButton->click(); });
        main->GraphNewSBClick();
    }
    // Saves through the save dialog under the given name (the name the dialog proposed is kept).
    void SaveAs(const QString& path, bool saveAs = false)
    {
        qel::SetDataSaveDialog([this, path](QWidget*, const qel::DataFileDialogRequest& r) {
            proposed = r.FileName;
            return path;
        });
        if (saveAs)
            main->Graph_SaveAsClick();
        else
            main->GraphSaveSBClick();
    }
    QAction* ReopenItem(int i) const
    {
        return main->findChild<QMenu*>(QStringLiteral("Graph_Reopen"))
            ->findChild<QAction*>(QStringLiteral("Item%1").arg(i));
    }
    void Shot(QWidget* w, const char* name)
    {
        if (!qeltest::ScreenshotFolder().isEmpty())
            qeltest::SaveScreenshot(w, QString::fromLatin1(name));
    }

    qeltest::ScratchFolder folder;
    QString previousFolder;
    QString proposed;
    ScriptedMessages messages;
    qel::ScopedMessageService scoped { messages };
    std::unique_ptr<TQELMain> main;
};

} // namespace

TEST_F(GraphDocumentsTest, TheRoadEstimateSaveNewGraphSaveCloseReopen)
{
    // The example file, estimated and saved through the data window.
    const QString data = folder.file("run1.KXD");
    ASSERT_TRUE(QFile::copy(qeltest::ExampleFilePath("TSH_Precision.KXD"), data));
    QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner);
    main->GetData(QStringLiteral("Reopen") + data);
    ASSERT_NE(QELData, nullptr);
    main->SSEstFreeVFSBClick();
    ASSERT_TRUE(QELData->QELDataGrid()->VFEstimated()) << messages.Texts().join("\n").toStdString();
    main->SSDataSaveSBClick();
    ASSERT_TRUE(DataCloseAccepted);
    ASSERT_FALSE(DataReopenList.isEmpty());
    EXPECT_EQ(DataReopenList.first(), data);
    messages.requests.clear();

    main->SwitchToGraphSBClick();
    ASSERT_EQ(ProgramMode, QLatin1Char('G'));
    bool lastWay = false;
    qeltest::WhenModal<TQELNewGraph>([&](TQELNewGraph* d) {
        lastWay = d->LastRadioButton->isChecked() && d->OKButton->isEnabled();
        Shot(d, "new_graph_last_file");
        d->OKButton->click();
    });
    main->GraphNewSBClick();
    EXPECT_TRUE(lastWay);
    ASSERT_TRUE(GraphDocOpen) << messages.Texts().join("\n").toStdString();
    ASSERT_TRUE(GraphDrawable);
    EXPECT_TRUE(GraphUnsaved);
    EXPECT_FALSE(GraphModifiedFlag);
    EXPECT_EQ(GraphFileName, folder.file("run1.KXG"));
    EXPECT_EQ(QELGraph->windowTitle(), QStringLiteral("run1.KXG"));
    ASSERT_FALSE(QELGraph->GraphImage->Picture.isNull());
    QApplication::processEvents();
    Shot(main.get(), "road_new_graph");
    const QImage drawn = QELGraph->GraphImage->Picture;

    SaveAs(folder.file("run1.KXG"));
    EXPECT_EQ(proposed, QStringLiteral("run1.KXG"));
    ASSERT_TRUE(QFileInfo(folder.file("run1.KXG")).isFile()) << messages.Texts().join("\n").toStdString();
    EXPECT_FALSE(GraphUnsaved);
    EXPECT_EQ(GraphReopenList, QStringList { folder.file("run1.KXG") });

    main->GraphCloseSBClick();
    EXPECT_FALSE(GraphDocOpen);
    EXPECT_TRUE(messages.requests.isEmpty()) << messages.Texts().join("\n").toStdString();

    ASSERT_NE(ReopenItem(0), nullptr);
    EXPECT_EQ(ReopenItem(0)->text(), QStringLiteral("&0  ") + folder.file("run1.KXG"));
    ReopenItem(0)->trigger();
    ASSERT_TRUE(GraphDocOpen);
    EXPECT_TRUE(GraphDrawable);
    EXPECT_FALSE(GraphUnsaved);
    QApplication::processEvents();
    EXPECT_TRUE(QELGraph->GraphImage->Picture == drawn) << "the reopened graph draws the same picture";
    Shot(main.get(), "road_reopened_graph");
    EXPECT_TRUE(messages.requests.isEmpty()) << messages.Texts().join("\n").toStdString();
}
