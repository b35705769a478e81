// The main window's side of an automated run started by a data-pointer name.
#include "shell/QELMainForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>

#include "datafiles/FileState.h"
#include "settings/AutomationSettings.h"
#include "settings/ProcGlobals.h"
#include "shell/RunInputList.h"
#include "shell/ShellState.h"

bool TQELMain::IsValidPointer(QString& fpName)
{
    for (int i = 0; i < DataPointerNames.size(); ++i) {
        if (QString::compare(DataPointerNames.at(i), fpName, Qt::CaseInsensitive) != 0)
            continue;
        if (i < DataPointerTexts.size())
            ParseDataPointer(ProgramFolder, DataPointerTexts.at(i), CurrentDataPointer);
        PendingPointer = fpName;
        return true;
    }
    fpName.clear();
    PendingPointer.clear();
    return false;
}

void TQELMain::InitializeDataProcessing()
{
    NoModalDialog = false;
    FocusPosOff();
    // The open document is closed by its own window before a run; there is none to close yet.
    UpdateOnAutoStart();
    setEnabled(false);
}

void TQELMain::StartDataProcessing()
{
    NoModalDialog = false;
    setEnabled(false);
    ::DataFileDetails = MakeRunInputList(CurrentDataPointer, QDateTime::currentDateTime());
    const TEstimationOptions savedOptions = EstOptions;
    const TSimpleVFOptions savedChoice = SimpleVFChoice;
    setEnabled(true);
    // The run window is not part of the program yet: report it and give the window back.
    NotAvailableYet(QStringLiteral("StartDataProcessing"));
    EstOptions = savedOptions;
    SimpleVFChoice = savedChoice;
    PendingPointer.clear();
    UpdateOnAutoFinish();
    NoModalDialog = true;
}

namespace {

void SetAutoState(TQELMain& form, bool on)
{
    const bool data = ProgramMode == QLatin1Char('D');
    const char* dataMenus[] = {"QELDataFileMenu", "QELDataOptionsMenu", "QELDataTemplatesMenu",
                               "QELDataAutomationMenu", "QELDataHelpMenu"};
    const char* graphMenus[] = {"QELGraphMenu", "QELDataOptionsMenu", "QELDataTemplatesMenu",
                                "QELDataAutomationMenu", "QELDataHelpMenu"};
    for (const char* name : data ? dataMenus : graphMenus) {
        if (QMenu* m = form.MainMenu(name))
            m->menuAction()->setEnabled(on);
    }
    const QStringList dataButtons = {"SSDataNewSB", "SSDataOpenSB", "SSPasteCBSB", "SSGenOptionsSB",
                                     "SSTemplatesSB", "SSBatchSB", "SwitchToGraphSB"};
    const QStringList graphButtons = {"GraphNewSB", "GraphOpenSB", "GraphGenOptionsSB", "GraphTemplatesSB",
                                      "GraphBatchSB", "SwitchToDataSB"};
    for (const QString& name : data ? dataButtons : graphButtons) {
        if (QToolButton* b = form.SpeedButton(name))
            b->setEnabled(on);
    }
}

} // namespace

void TQELMain::UpdateOnAutoStart()
{
    SetAutoState(*this, false);
}

void TQELMain::UpdateOnAutoFinish()
{
    SetAutoState(*this, true);
    if (ProgramMode == QLatin1Char('D'))
        WMDrawClipboard();
}
