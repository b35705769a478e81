// The main window's part of start-up: everything it owns and every settings group it reads,
// the mode and first document, and the system-settings watch.
#include "regression/gui/QELRegWgtPlotForm.h"
#include "blandaltman/gui/QELBlandAltmanForm.h"
#include "automation/gui/QELDataBatchForm.h"
#include "lob/gui/QELLoBInputForm.h"
#include "lob/gui/QELBlankHistPlotForm.h"
#include "lob/gui/QELLoBOutputForm.h"
#include "lob/gui/QELViewBlanksDataForm.h"
#include "datafiles/gui/QELHomogeneityForm.h"
#include "shell/QELMainForm.h"
#include "templates/gui/QELTemplatesForm.h"
#include "templates/gui/TemplatesOpening.h"

#include "automation/gui/QELAutoLogForm.h"
#include "automation/gui/QELAutoProgressForm.h"
#include "graphdialogs/gui/QELGraphBrowseForm.h"
#include "graphdialogs/gui/QELGraphDetailsForm.h"
#include "graphdialogs/gui/QELProfBrowseForm.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>

#include "platform/AtomicFile.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramFolder.h"
#include "estimation/QELEstSummary.h"
#include "graph/gui/QELGraphForm.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "quickplot/gui/QELQVFPlotForm.h"
#include "regression/gui/QELRegressionForm.h"
#include "analysis/gui/QELAutoVFForm.h"
#include "blandaltman/gui/QELBAAutoVFForm.h"
#include "estimation/gui/EstimationEntries.h"
#include "shell/SummaryHooks.h"
#include "summaries/gui/QELDetailSumForm.h"
#include "summaries/gui/QELEstSum.h"
#include "summaries/gui/QELNotesEditForm.h"
#include "editing/gui/QELDataGridDesignForm.h"
#include "estimation/gui/QELEstOptionsForm.h"
#include "shell/SystemSettingsWatch.h"
#include "datafiles/gui/QELDataForm.h"
#include "datafiles/gui/QELExportParamsForm.h"
#include "datafiles/gui/QELViewDataForm.h"
#include "graphdialogs/gui/QELDataBrowseForm.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "summaries/gui/QELPrinting.h"
#include "settings/AnalysisRecords.h"
#include "settings/AutomationSettings.h"
#include "settings/DisplaySchemes.h"
#include "settings/ProtocolText.h"
#include "settings/SettingsFiles.h"
#include "shell/FileAssociations.h"
#include "shell/ShellState.h"
#include "shell/SystemChecks.h"
#include "shell/StartArgument.h"

namespace {

QChar SystemDateSeparator()
{
    const QString format = qel::SystemShortDateFormat();
    for (const QChar c : format) {
        if (!c.isLetter())
            return c;
    }
    return QLatin1Char('/');
}

// The open document's cells and the spreadsheet designer's preview take the new separator. An
// entry still open in a cell is taken first, with the separator it was typed with.
void CarrySeparatorIntoCells(QChar old, QChar now)
{
    if (QELData && QELData->QELDataGrid()) {
        qel::SetDecimalSeparator(old);
        QELData->CleanUpEdit();
        qel::SetDecimalSeparator(now);
        RewriteDecimalSeparator(*QELData->QELDataGrid(), old, now);
    }
    if (QELDataGridDesign && QELDataGridDesign->QELDataGridPrev)
        RewriteDecimalSeparator(*QELDataGridDesign->QELDataGridPrev, old, now);
}

} // namespace

void TQELMain::FormCreate(const QString& programFile, const QString& dataHome)
{
    // 1. Associations, the tool buttons that need an estimate, no dialog open.
    UpdateAssociations(programFile, dataHome);
    for (const char* name : { "SSEstAllVFSB", "SSEstFreeVFSB", "SSQVFPlotsSB" })
        SpeedButton(name)->setEnabled(false);
    NoModalDialog = true;

    // 3-4. The parameter-export folder and the help.
    QDir().mkpath(ProgramFolder + QStringLiteral("VFParams"));
    // A first start gives the user their own (empty) settings file.
    const QString settingsFile = ProgramFolder + qel::UserSettingsFileName;
    if (!QFileInfo::exists(settingsFile))
        qel::WriteFileAtomically(settingsFile, QByteArray());
    qel::SetHelpFolder(qel::ResourceFolder(QStringLiteral("help")));
    qel::InstallContextHelp(this, 2510, false);

    // 5-8. Constants, blank-specimen records, printer, clipboard, undo snapshots.
    GraphVersion = 200;
    InitLoBLoD(BlankSpecimens);
    InitLoBLoD(BlankSpecimensWork);
    // Without a system printer the PDF file stands in for it.
    try {
        PrinterOK = qel::PrintingToPdf() || qel::RunPrinterCheck() != 0;
    } catch (...) {
        PrinterOK = false;
    }
    qel::InstallPrintingHooks(this);
    WMDrawClipboard();
    FreeMS(-1);

    // 11. Separators and the short date format in use.
    const QChar separator = qel::SystemDecimalSeparator();
    qel::SetDecimalSeparator(separator);
    LocaleChars[1] = separator;
    LocaleShortDate = qel::SystemShortDateFormat();
    LocaleChars[2] = SystemDateSeparator();
    qel::SetDateSeparator(LocaleChars[2]);

    // 12. No read is to stop early.
    for (int i = 1; i <= 3; ++i) {
        DataReadStop[i] = false;
        DataReadStopped[i] = false;
    }

    // 13. The data types of the graph files under the program folder.
    GetGraphFileDetails(1, QString());

    // 14-17. Program defaults, reopen lists and designer schemes, each with its fallback.
    qel::ReadStartupProgramDefaults();

    // 18. Automation settings.
    AutoDataHistory = {};
    if (!ReadDataHistory(ProgramFolder, AutoDataHistory, GraphVersion))
        SetDataHistoryDefaults(AutoDataHistory, GraphVersion);
    LoadDataPointers(ProgramFolder, DataPointerNames, DataPointerTexts);
    LoadProtocols(ProgramFolder, QStringLiteral("D"), DataProtocolNames, DataProtocolTexts);
    for (const QString& text : std::as_const(DataProtocolTexts)) {
        ParseDataProtocol(text, CurrentDataProtocol);
        if (!CurrentDataProtocol.DataType.isEmpty())
            AddSortedUnique(DataTypeList, CurrentDataProtocol.DataType);
    }
    PendingPointer.clear();

    // The estimation entries and the time style of their summaries.
    qel::RegisterEstimationEntries();
    qel::SetSummaryTimeStyle(ClockHours, DateStyle);

    // 19-20. Histogram and summary schemes.
    qel::ReadStartupHistogramSchemes();
    qel::ReadStartupSummarySchemes();

    // 22-23. Status bar, glyphs and the simple-estimation hint from the options read.
    UpdateStatusBar();
    UpdateDataTypeBitmap(QString());
    FocusCellDisplay = true;
    LastPixelsPerInch = 96;
    GlyphsStored = StoreSBGlyphs();
    SetSpeedButtonHint(QStringLiteral("SSEstFixedVFSB"), MakeSimpleHint());

    // 25-26. Hand-overs are checked on activation; the window stays disabled until set up.
    qel::SetActivationHandler([this] { CheckSystemSettings(); });
    TQELGraphDetails::LoadScheme = [] {
        TQELGraphDetails::TextFamily = DSumDesign.TextFont;
        TQELGraphDetails::TextSize = DSumDesign.TextSize;
        TQELGraphDetails::TextBold = DSumDesign.TextStyle.testFlag(fsBold);
        TQELGraphDetails::TextItalic = DSumDesign.TextStyle.testFlag(fsItalic);
        TQELGraphDetails::TextColor = DSumDesign.TextColor;
        TQELGraphDetails::BGColor = DSumDesign.BGColor;
    };
    setEnabled(false);
}

void TQELMain::InitialSetup(const QString& fpName)
{
    const QString ext = UpperExtension(fpName);
    if (ext == QLatin1String(".KXD") || ext == QLatin1String(".KXS") || ext == QLatin1String(".KXR"))
        ProgramMode = QLatin1Char('D');
    else if (ext == QLatin1String(".KXG"))
        ProgramMode = QLatin1Char('G');
    else
        ProgramMode = StartMode == QLatin1Char('G') ? QLatin1Char('G') : QLatin1Char('D');
    SwitchMode(ProgramMode);
    if (ProgramMode == QLatin1Char('G'))
        CreateGraphWindow();
    FormResize();
}

void qel::AdjustToSystemSettings(TQELMain* main)
{
    main->statusBar()->update();
    const QChar now = qel::SystemDecimalSeparator();
    if (now != LocaleChars[1]) {
        const QChar old = LocaleChars[1];
        // A failure stops the refresh; the new separator is in force and recorded all the same, so
        // that the next check does not convert again what was converted already.
        const auto record = qScopeGuard([now] {
            qel::SetDecimalSeparator(now);
            LocaleChars[1] = now;
        });
        // The cells first: every window that shows numbers again reads them with the new one.
        CarrySeparatorIntoCells(old, now);
        // Every window rebuilds its texts with the new separator; the one recorded stays the old
        // one until all of them have.
        qel::SetDecimalSeparator(now);
        emit main->decimalSeparatorChanging(old, now);
        if (QELBlandAltman)
            QELBlandAltman->UpdateDecimal(old, now);
        if (QELBlankHistPlot)
            QELBlankHistPlot->UpdateDecimal(old, now);
        if (QELHomogeneity)
            QELHomogeneity->UpdateDecimal(old, now);
        qel::RefreshSummaryWindows(old, now);
        qel::RefreshSummaryDesigners(old, now);
        // The graph is drawn again with the new separator while the old one is still recorded.
        if (QELGraph && QELGraph->Tag() != 0)
            QELGraph->CheckFormSize();
        LocaleChars[1] = now;
        emit main->decimalSeparatorChanged(old, now);
        if (QELDataBatch) {
            QELDataBatch->UpdateDecimal();
            QELDataBatch->UpdateDisplayWindows();
        }
        if (QELEstOptions)
            QELEstOptions->UpdateDecimal(old);
    }
    // The graph window fits itself again (it redraws only when something changed).
    if (QELGraph && QELGraph->Tag() != 0)
        QELGraph->CheckFormSize();
    qel::CheckGraphTemplatesFormSize();
    if (QELQVFPlot)
        QELQVFPlot->CheckFormSize();
    if (QELRegression)
        QELRegression->CheckFormSize();
    if (QELBlandAltman)
        QELBlandAltman->CheckFormSize();
    if (QELHistPlot)
        QELHistPlot->CheckFormSize();
    if (QELBlankHistPlot)
        QELBlankHistPlot->CheckFormSize();
    if (QELRegWgtPlot)
        QELRegWgtPlot->CheckFormSize();
    if (QELAutoVF)
        QELAutoVF->CheckFormSize();
    if (QELBAAutoVF)
        QELBAAutoVF->CheckFormSize();
    if (QELLoBInput) {
        QELLoBInput->CheckGlyphs();
        QELLoBInput->CheckFormSize();
    }
    if (QELHomogeneity)
        QELHomogeneity->FormPaint();
    if (QELLoBOutput)
        QELLoBOutput->CheckFormSize();
    if (QELViewBlanksData)
        QELViewBlanksData->CheckFormSize();
    const QString shortDate = qel::SystemShortDateFormat();
    if (shortDate != LocaleShortDate) {
        if (QELDataBatch)
            QELDataBatch->ConvertDateCaptions(LocaleShortDate, LocaleChars[2]);
        LocaleChars[2] = SystemDateSeparator();
        qel::SetDateSeparator(LocaleChars[2]);
        LocaleShortDate = shortDate;
    }
}

namespace {

// The fit of an open window to the display that changed: a failure is reported over that window,
// once until its fit succeeds again, and the other windows are fitted all the same.
template <typename W, typename Fit> void FitOpenWindow(W* window, Fit fit)
{
    if (!window)
        return;
    const QString command = window->windowTitle();
    qel::GuardRepeatedUpdate(
        window, command, QStringLiteral("fit ") + window->objectName(), [&] { fit(window); });
}

} // namespace

void TQELMain::FormResize()
{
    const int ppi = logicalDpiX();
    if (ppi != LastPixelsPerInch) {
        if (GlyphsStored)
            UpdateSBGlyphs(ppi);
        LastPixelsPerInch = ppi;
    }
    if (StatusPanelWidth(0) != StatusPanel0Width())
        QELStatusBarResize();
    statusBar()->update();
    if (!isVisible())
        show();
    update();
    // The numbers of the open windows with the separator in force, and their fit to the screen.
    const QChar recorded = LocaleChars[1];
    const QChar inForce = qel::DecimalSeparator();
    FitOpenWindow(QELEstOptions.data(), [recorded](TQELEstOptions* w) { w->UpdateDecimal(recorded); });
    FitOpenWindow(QELQVFPlot.data(), [](TQELQVFPlot* w) {
        w->UpdateDecimal();
        w->CheckFormSize();
    });
    FitOpenWindow(QELRegression.data(), [](TQELRegression* w) {
        w->UpdateDecimal();
        w->CheckFormSize();
    });
    FitOpenWindow(QELRegWgtPlot.data(), [](TQELRegWgtPlot* w) { w->CheckFormSize(); });
    FitOpenWindow(QELHistPlot.data(), [recorded, inForce](TQELHistPlot* w) {
        w->UpdateDecimal(recorded, inForce);
        w->CheckFormSize();
    });
    FitOpenWindow(QELTemplates.data(), [](QWidget*) { qel::CheckGraphTemplatesFormSize(); });
    FitOpenWindow(QELBlandAltman.data(), [](TQELBlandAltman* w) { w->CheckFormSize(); });
    FitOpenWindow(QELLoBOutput.data(), [](TQELLoBOutput* w) { w->CheckFormSize(); });
    FitOpenWindow(QELEstSum.data(), [](TQELEstSum* w) { w->FormPaint(); });
    FitOpenWindow(QELDetailSum.data(), [](TQELDetailSum* w) { w->FormPaint(); });
    FitOpenWindow(QELViewData.data(), [](TQELViewData* w) { w->CheckFormSize(); });
    FitOpenWindow(QELLoBInput.data(), [](TQELLoBInput* w) { w->FormPaint(); });
    FitOpenWindow(QELViewBlanksData.data(), [](TQELViewBlanksData* w) { w->FormPaint(); });
    FitOpenWindow(QELNotesEdit.data(), [](TQELNotesEdit* w) { w->FormPaint(); });
    // The browsers re-centre themselves when they paint after a change of screen.
    for (QWidget* browser : { static_cast<QWidget*>(QELProfBrowse.data()),
             static_cast<QWidget*>(QELDataBrowse.data()), static_cast<QWidget*>(QELGraphBrowse.data()) })
        if (browser)
            browser->update();
    FitOpenWindow(QELDataBatch.data(), [](TQELDataBatch* w) { w->PaintDisplayWindows(); });
    FitOpenWindow(QELAutoProgress.data(), [](TQELAutoProgress* w) { w->FormPaint(); });
    FitOpenWindow(QELAutoLog.data(), [](TQELAutoLog* w) { w->FormPaint(); });
    FitOpenWindow(QELViewParams.data(), [](TQELViewParams* w) {
        w->update();
        w->CheckFormSize();
    });
}

namespace {

// The command the start-up runs for its argument, as the user knows it.
QString StartDocumentCommand(const QString& startArgument)
{
    if (!startArgument.contains(QLatin1Char('.')))
        return startArgument.isEmpty() ? QStringLiteral("Open file from disk")
                                       : QStringLiteral("Automated data processing");
    return UpperExtension(startArgument) == QLatin1String(".KXG") ? QStringLiteral("Open Graph File")
                                                                  : QStringLiteral("Open Data File");
}

} // namespace

void TQELMain::WarnWhenNoPrinter()
{
    if (PrinterOK)
        return;
    const bool wasFree = NoModalDialog;
    NoModalDialog = false;
    qel::MessageRequest request;
    request.icon = qel::MessageIcon::Warning;
    request.text = QStringLiteral(
        "There is no printer installed.  To access printing functions in the Qelmarin Dispersion Suite you "
        "will need to close the program, install one or more printers, then restart the program.");
    request.parent = this;
    request.beep = BeepOnWarning;
    qel::ShowMessage(request);
    NoModalDialog = wasFree;
}

void TQELMain::OpenStartDocument(const QString& startArgument)
{
    // Before the event loop runs nothing else catches: a failure is reported and the main window
    // goes on without the document.
    qel::GuardCommand(
        this, StartDocumentCommand(startArgument),
        [this, &startArgument] {
            if (startArgument.isEmpty()) {
                InitializeData();
                WarnWhenNoPrinter();
                return;
            }
            if (startArgument.contains(QLatin1Char('.'))) {
                OpenSelectedFile(startArgument);
                WarnWhenNoPrinter();
                return;
            }
            // A dot-free argument opens nothing unless it names a stored data pointer.
            QString pointer = startArgument;
            if (IsValidPointer(pointer))
                InitializeDataProcessing();
        },
        [this] { RecoverFromCommandFailure(); });
}

void TQELMain::OpenStartGraph(const QString& fileName)
{
    GraphOpenMode = 1;
    setEnabled(false);
    const bool opened = GetGraph(fileName);
    setEnabled(true);
    if (opened && GraphDocOpen)
        FocusPosOn();
    if (GraphDocOpen && QELGraph)
        QELGraph->VFButton->setFocus();
}

void TQELMain::InitializeData()
{
    if (ProgramMode != QLatin1Char('D')) {
        LastStartAction = QStringLiteral("Nil");
        CreateGraphWindow();
        if (GraphStartFile != QLatin1Char('L') || GraphReopenList.isEmpty())
            return;
        const QString first = GraphReopenList.first();
        if (!QFileInfo::exists(first)) {
            LastStartAction = QStringLiteral("FileError");
            ShowInformation(QStringLiteral("Could not find the most recently open graph;\r\r") + first,
                BeepOnInformation);
            return;
        }
        LastStartAction = QStringLiteral("OpenGraph");
        OpenStartGraph(first);
        return;
    }
    LastStartAction = QStringLiteral("Nil");
    if (DataStartFile == QLatin1String("D"))
        LastStartAction = QStringLiteral("NewData");
    else if (DataStartFile == QLatin1String("S"))
        LastStartAction = QStringLiteral("NewSD");
    else if (DataStartFile == QLatin1String("R"))
        LastStartAction = QStringLiteral("NewReg");
    else if (DataStartFile == QLatin1String("L") && !DataReopenList.isEmpty())
        LastStartAction = QFileInfo::exists(DataReopenList.first()) ? QStringLiteral("OpenData")
                                                                    : QStringLiteral("FileError");
    if (LastStartAction == QLatin1String("NewData"))
        NewDataFileClick();
    else if (LastStartAction == QLatin1String("NewSD"))
        NewSDFileClick();
    else if (LastStartAction == QLatin1String("NewReg"))
        NewRegFileClick();
    else if (LastStartAction == QLatin1String("OpenData"))
        emit documentRequested(DataReopenList.first());
    else if (LastStartAction == QLatin1String("FileError"))
        ShowInformation(
            QStringLiteral("Could not find the most recently open file;\r\r") + DataReopenList.first(),
            BeepOnInformation);
}

void TQELMain::OpenSelectedFile(const QString& fpName)
{
    if (!QFileInfo::exists(fpName)) {
        LastStartAction = QStringLiteral("FileError");
        ShowError(QStringLiteral("Could not find file ") + fpName + QStringLiteral("."), BeepOnError);
        return;
    }
    if (UpperExtension(fpName) == QLatin1String(".KXG")) {
        LastStartAction = QStringLiteral("OpenGraph");
        if (ProgramMode != QLatin1Char('G')) {
            SwitchToGraph(fpName);
            return;
        }
        CreateGraphWindow();
        OpenStartGraph(fpName);
        return;
    }
    LastStartAction = QStringLiteral("OpenData");
    emit documentRequested(fpName);
}
