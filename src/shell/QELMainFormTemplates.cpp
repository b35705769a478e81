// The templates command of the main window.
#include "graph/GraphDocuments.h"
#include "datafiles/gui/QELDataForm.h"
#include "graph/gui/QELGraphForm.h"
#include "numeric/DefaultFolders.h"
#include "platform/FailurePoints.h"
#include "platform/ProgramFolder.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "shell/QELMainFormCommandFrame.h"
#include "shell/ShellState.h"
#include "templates/gui/TemplatesOpening.h"

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QStatusBar>

using namespace qel::command;

// Collects what the templates window needs from the shell. The name and text lists go in as
// pointers, so the window reaches the shell's own lists, and the beep options and folders as
// functions that read the current value when called.
qel::TemplatesWindowSetup TQELMain::TemplatesSetup(bool graphMode)
{
    qel::FailurePoint("templates set-up");
    qel::TemplatesWindowSetup s;
    s.Names = &TemplateNames;
    s.Texts = &TemplateTexts;
    s.BeepOnError = [] { return BeepOnError; };
    s.BeepOnWarning = [] { return BeepOnWarning; };
    s.BeepOnInformation = [] { return BeepOnInformation; };
    s.TemplateOpenFolder = [] {
        return ChooseDataFolder(
            qel::UserFilesPath(), MaintainDataFolder ? GraphFolder : CurGraphFolder, QLatin1Char('G'));
    };
    s.TemplateSaveFolder = s.TemplateOpenFolder;
    s.SetCurGraphFolder = [](const QString& folder) { CurGraphFolder = folder; };
    s.StatusHeight = statusBar()->height();
    // Without a graph window the set-up stays in its plain mode even if graphMode was asked for.
    if (graphMode && QELGraph) {
        s.GraphMode = true;
        s.GraphTemplateName = QELGraph->TempBox->currentText();
        // The kind is 2 for SD, 3 for CV and 1 when neither button is checked.
        s.GraphKind = QELGraph->SDRadioButton->isChecked() ? 2 : QELGraph->CVRadioButton->isChecked() ? 3 : 1;
    }
    return s;
}

void TQELMain::QELDataTemplatesMenuClick()
{
    NoModalDialog = false;
    if (ProgramMode == QLatin1Char('G')) {
        // The graph window follows its template choice before and after.
        BusyCursor();
        // The main window is disabled while the graph's present template variables are stored,
        // which must happen before the templates window opens.
        setEnabled(false);
        if (QELGraph && GraphDocOpen && GraphDrawable)
            QELGraph->StoreTempVars();
        setEnabled(true);
        qel::OpenGraphTemplates(this, TemplatesSetup(true));
        if (QELGraph)
            QELGraph->UpdateGraphTemplates(2);
        DefaultCursor();
    } else {
        SSTempClick();
    }
    NoModalDialog = true;
}

void TQELMain::SSTempClick()
{
    BusyCursor();
    setEnabled(false);
    SetDown(this, "SSTemplatesSB", true);
    // The grid is asked for here and again after the window closes, so each use rests on the
    // document open at that moment.
    if (QELData && OpenGrid())
        QELData->CleanUpEdit();
    FocusPosOff();
    QApplication::processEvents();
    setEnabled(true);
    qel::OpenGraphTemplates(this, TemplatesSetup(false));
    update();
    SetDown(this, "SSTemplatesSB", false);
    DefaultCursor();
    if (OpenGrid()) {
        FocusGrid();
        FocusPosOn();
    }
}
