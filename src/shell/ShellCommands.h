#pragma once

// Every command method of the main window, by the name its menu items and tool buttons call.
// QEL_MAIN_STUB_COMMANDS are present in the menus and tool bars but their windows are not in the
// program yet; they say so plainly when chosen.
#define QEL_MAIN_STUB_COMMANDS(X)                                                                  \
    X(HelpContentsClick) X(HelpKeywordClick) X(HelpSearchClick) X(HelpWhatsNewClick)

// Commands the main window carries out itself.
#define QEL_MAIN_OWN_COMMANDS(X)                                                                   \
    X(SwitchToGraphSBClick)                                                                        \
    X(SwitchToDataSBClick) X(DataFile_ExitClick) X(Graph_ExitClick) X(HelpAboutClick)              \
    X(DataFile_ReopenClick) X(Graph_ReopenClick) X(SSDataNewSBClick) X(SSDataOpenSBClick)          \
    X(SSPasteCBSBClick) X(SSDataSaveSBClick) X(SSDataCloseSBClick) X(SSCopyCBSBClick)              \
    X(NewDataFileClick) X(NewSDFileClick) X(NewRegFileClick) X(BrowserFileOpenClick)               \
    X(WindowsFileOpenClick) X(DataFile_Import_AsciiClick) X(DataFile_Import_DatabaseClick)         \
    X(DataFile_Import_QEL10Click) X(DataFile_Import_QEL10ListClick) X(DataFile_SaveAsClick)        \
    X(DataFile_Export_AsciiClick)                                                                  \
    X(SSEstFreeVFSBClick) X(SSEstFixedVFSBClick) X(SSEstOptionsSBClick) X(DataOptions_GeneralClick)    \
    X(SSEstSumSBClick) X(SSStabiliseSBClick) X(SSDataListSBClick) X(SSQVFPlotsSBClick)               \
    X(SSEstAllVFSBClick) X(SSExportSBClick) X(SSHomogeneitySBClick) X(QELDataTemplatesMenuClick)    \
    X(SSQuickSumSBClick) X(SSDetailSumSBClick) X(SSNotesSBClick)                                   \
    X(SSHistogramSBClick)                                                                          \
    X(SSBatchSBClick) X(GraphBatchSBClick) X(QELDataAutomationMenuClick)                           \
    X(SSLoBInputSBClick) X(SSBlandAltmanSBClick)

// The graph document commands (QELMainFormGraphDocuments.cpp).
#define QEL_MAIN_GRAPH_DOCUMENT_COMMANDS(X)                                                        \
    X(GraphNewSBClick) X(GraphOpenSBClick) X(GraphSaveSBClick) X(GraphCloseSBClick)                \
    X(GraphNotesSBClick) X(UnlockSBClick) X(LockSBClick) X(BrowserGraphOpenClick)                  \
    X(WindowsGraphOpenClick) X(Graph_LockClick) X(Graph_SaveAsClick)

// The spreadsheet edit commands (QELMainFormEditing.cpp).
#define QEL_MAIN_EDITING_COMMANDS(X)                                                               \
    X(SSUndoSBClick) X(SSRedoSBClick) X(SSUndoListSBClick) X(SSRedoListSBClick)                    \
    X(QELDataEditMenuClick) X(SSDataTransposeSBClick) X(SSInsertCellSBClick)                       \
    X(SSDeleteCellSBClick) X(SSDataIncDecSBClick) X(SSDataDecDecSBClick) X(SSDataIncColsSBClick)   \
    X(SSDataDecColsSBClick) X(SSDataGlobalColsSBClick) X(SSDataIncSizeSBClick)                     \
    X(SSDataDecSizeSBClick) X(SSDataEditSBClick) X(SSDataDownSBClick) X(SSDataRightSBClick)        \
    X(SSDataConfigSBClick) X(SSDataDesignerSBClick) X(DataEdit_InsertClick) X(DataEdit_DeleteClick) \
    X(DataEdit_SetsClick) X(DataEdit_ReplClick) X(DataEdit_MoveClick) X(DataDisplay_SizeClick)      \
    X(DataDisplay_WidthsClick) X(DataDisplay_DecimalsClick)
