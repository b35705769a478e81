#pragma once

#include "common/ExampleFiles.h"
#include "common/FreshHome.h"
#include "common/TestSupport.h"
#include "datafiles/gui/QELDataForm.h"
#include "grid/QELDataGrids.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/MessageService.h"
#include "settings/HistogramSchemes.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "shell/QELMainFormData.h"
#include "shell/ShellState.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace qeltest {

// The main window over a scratch program folder that is also HOME, with recorded messages and "."
// as the decimal separator; the working folder an estimation moves to is given back afterwards. A
// fixture sets its own program-wide values, then calls OpenMainWindow().
template <class Messages = qel::RecordingMessageService> class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousFolder = ProgramFolder;
        workingFolder = QDir::currentPath();
        qel::SetProgramFolder(folder.path());
    }
    void OpenMainWindow() { main = std::make_unique<TQELMain>(); }
    // The histograms' designer settings of all 16 plot kinds at their defaults.
    static void HistogramDesignDefaults()
    {
        for (int t = 1; t <= 16; ++t)
            SetHistErrorDesignDefaults(t, HistTitles, HistTypeOptions);
    }
    // An estimation neither shows nor prints its summary.
    static void QuietEstimations()
    {
        PrintESum = false;
        ESumShowSummary = false;
        ESumShowNumerical = false;
    }
    void TearDown() override
    {
        delete QELData;
        QELData = nullptr;
        main.reset();
        qel::SetDataSaveDialog({});
        qel::SetDataOpenDialog({});
        qel::SetProgramFolder(previousFolder);
        QDir::setCurrent(workingFolder);
    }

    // Opens the example file (examples/) and estimates it: a missing example or a failed
    // estimation fails the test.
    void OpenAndEstimate(const QString& example = ExampleFilePath(QStringLiteral("TSH_Precision.KXD")))
    {
        ASSERT_TRUE(QFileInfo(example).isFile()) << example.toStdString() << " is missing";
        main->OpenSelectedFile(example);
        ASSERT_TRUE(QELData && QELData->QELDataGrid()) << example.toStdString() << " did not open";
        main->SSEstFreeVFSBClick();
        ASSERT_TRUE(QELData->QELDataGrid()->VFEstimated()) << example.toStdString() << " was not estimated";
    }

    // A copy of the example (examples/) in the scratch folder, opened through the main window; a
    // copy made before is opened again. A copy that cannot be made or a file that does not open
    // fails the test.
    void OpenExampleCopy(const char* name)
    {
        const QString copy = QDir(folder.path()).filePath(QString::fromLatin1(name));
        if (!QFile::exists(copy)) {
            ASSERT_TRUE(QFile::copy(ExampleFilePath(QString::fromLatin1(name)), copy)) << name;
        }
        main->OpenSelectedFile(copy);
        ASSERT_TRUE(QELData && QELData->QELDataGrid()) << name;
    }
    // OpenExampleCopy(), and a precision file (.KXS) estimated when it is not yet, as the analysis
    // windows want it.
    void OpenExampleForAnalysis(const char* name)
    {
        ASSERT_NO_FATAL_FAILURE(OpenExampleCopy(name));
        if (QString::fromLatin1(name).endsWith(QLatin1String(".KXS"))
            && !QELData->QELDataGrid()->VFEstimated()) {
            main->SpeedButton(QStringLiteral("SSEstFreeVFSB"))->click();
            ASSERT_TRUE(QELData->QELDataGrid()->VFEstimated());
        }
    }
    // A new data document of four sets of two values, as if saved (nothing modified), with editing
    // on.
    void OpenDataDocument()
    {
        main->NewDataFileClick();
        ASSERT_NE(QELData, nullptr);
        TQELDataGrid& g = *QELData->QELDataGrid();
        for (int c = 1; c <= 4; ++c)
            for (int r = 1; r <= 2; ++r)
                g.SetCells(c, r, QString::number(c * 10 + r));
        g.SetDataModified(false);
        g.SetPropsModified(false);
        EditingMode = true;
    }

    // A command's speed button, or its menu item when it has none.
    bool Enabled(const char* name) const
    {
        if (QToolButton* b = main->SpeedButton(QString::fromLatin1(name)))
            return b->isEnabled();
        return main->MenuItem(QString::fromLatin1(name))->isEnabled();
    }
    bool Hidden(const char* name) const
    {
        if (QToolButton* b = main->SpeedButton(QString::fromLatin1(name)))
            return b->isHidden();
        return !main->MenuItem(QString::fromLatin1(name))->isVisible();
    }

    ScratchFolder folder;
    FreshHome home { folder.path() };
    QString previousFolder;
    QString workingFolder;
    Messages messages;
    qel::ScopedMessageService scoped { messages };
    qel::ScopedDecimalSeparator separator { QLatin1Char('.') };
    std::unique_ptr<TQELMain> main;
};

} // namespace qeltest
