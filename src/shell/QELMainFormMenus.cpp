// The main window's menus and its two tool panels.
#include "shell/QELMainForm.h"
#include "shell/ShellState.h"
#include "shell/ToolPanelLayout.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/gui/SpeedButtonGlyphs.h"

namespace {

// A group of buttons under its caption, framed on the right like a bevel.
// A group of the panel: its caption over a row of buttons, followed by its bevel; the panel
// wraps whole groups. Returns the row the buttons go into.
QWidget* AddGroup(QLayout* panel, const QString& labelName, const QString& caption)
{
    // The widgets are made without parents. Qt hands them over as the layouts are nested, and the
    // final addWidget gives the whole group to the panel's widget, which then owns and deletes it.
    auto* group = new QWidget;
    auto* framed = new QHBoxLayout(group);
    framed->setContentsMargins(0, 0, 0, 0);
    framed->setSpacing(2);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(2, 0, 2, 0);
    column->setSpacing(1);
    auto* label = new QLabel(caption);
    // The object name lets a caption be found later, since no pointer to the label is kept or
    // returned.
    label->setObjectName(labelName);
    label->setAlignment(Qt::AlignHCenter);
    // QWidget::font() gives read-only access, so the font is copied, made smaller and set back.
    QFont f = label->font();
    f.setPointSize(7);
    label->setFont(f);
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    // With no spacing the buttons touch, so a row is as wide as its buttons: the Edit group's 11
    // buttons of 25 pixels take 275.
    rowLayout->setSpacing(0);
    column->addWidget(label);
    column->addWidget(row);
    framed->addLayout(column);
    auto* bevel = new QFrame;
    bevel->setFrameShape(QFrame::VLine);
    bevel->setFrameShadow(QFrame::Sunken);
    framed->addWidget(bevel);
    panel->addWidget(group);
    // The row must already have its layout here, because AddSpeedButton adds to row->layout()
    // without checking it.
    return row;
}

} // namespace

// Adds a top-level menu at the right end of the menu bar, so the order of calls is the order on
// screen. The name goes on both the menu and its action, and is the key in FMenus. It must tell
// menus apart, as captions may repeat: two menus are both called "&Options".
QMenu* TQELMain::AddMenu(const QString& name, const QString& caption)
{
    QMenu* menu = menuBar()->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    FMenus.insert(name, menu);
    return menu;
}

// Adds one command to a menu and returns its action, so a caller can go on to make it checkable or
// hide it. Each of the last steps is optional: an empty name leaves the item out of FItems, an
// empty shortcut sets none, and a null handler leaves the item unconnected.
QAction* TQELMain::AddItem(QMenu* menu, const QString& name, const QString& caption,
                           void (TQELMain::*handler)(), const QKeySequence& shortcut)
{
    QAction* item = menu->addAction(caption);
    if (!name.isEmpty()) {
        item->setObjectName(name);
        FItems.insert(name, item);
    }
    if (!shortcut.isEmpty())
        item->setShortcut(shortcut);
    if (handler) {
        // The command name is the caption without its menu markup: "&Text (Ascii) file ..." loses
        // the ampersand, then the three dots, then the trailing space, and becomes "Text (Ascii)
        // file". The dots are looked for at the very end, so a caption with a space after them
        // would keep them.
        QString command = caption;
        command.remove(QLatin1Char('&'));
        if (command.endsWith(QLatin1String("...")))
            command.chop(3);
        // The handler and the finished name are captured by value, as the locals are gone when the
        // item is chosen. Passing this as context ends the connection when the window is
        // destroyed.
        connect(item, &QAction::triggered, this,
            [this, handler, command = command.trimmed()] { RunGuardedCommand(command, handler); });
    }
    return item;
}

// The common way in for menu items, speed buttons and menus that act as commands. While the
// handler runs, FRunningCommand holds its name. A handler may start another command, so the
// previous name is saved and put back, and the field names the innermost command still running.
void TQELMain::RunGuardedCommand(const QString& command, void (TQELMain::*handler)())
{
    const QString outer = FRunningCommand;
    FRunningCommand = command;
    // A scope guard restores the name on every way out, including an exception that passes through
    // this function. It captures a copy of the outer name.
    const auto back = qScopeGuard([this, outer] { FRunningCommand = outer; });
    // GuardCommand receives the handler and the recovery step as two separate callbacks. The
    // handler is a member pointer, so it has to be bound to this window inside a lambda.
    qel::GuardCommand(this, command, [this, handler] { (this->*handler)(); },
        [this] { RecoverFromCommandFailure(); });
}

// Puts the window back into a usable state after a command that stopped halfway. It undoes what
// handlers set on the way in: DataOptions_GeneralClick, for one, clears NoModalDialog, holds its
// button down, disables the window and calls FocusPosOff, and would normally reverse these itself
// at its end.
void TQELMain::RecoverFromCommandFailure()
{
    setEnabled(true);
    // The status text is cleared only together with a visible progress panel, so a message that
    // has nothing to do with progress stays. FProgPanel may be null.
    if (FProgPanel && FProgPanel->isVisible()) {
        FProgPanel->hide();
        SetStatusText(QString());
    }
    // Only buttons still held down are released. Down and checked are separate states in Qt, so
    // setDown(false) leaves a checkable button's check mark as it is.
    for (QToolButton* b : FButtonOrder)
        if (b->isDown())
            b->setDown(false);
    FocusPosOn();
    NoModalDialog = true;
}

// Makes one tool button, puts it at the end of the row and registers it under its name. The hint
// may hold two texts split by a bar, the short one for the tooltip and the long one for the status
// bar. The row needs a layout, as AddGroup provides. A null handler leaves the button unconnected.
QToolButton* TQELMain::AddSpeedButton(
    QWidget* row, const QString& name, const QString& hint, bool checkable, void (TQELMain::*handler)())
{
    auto* button = new QToolButton(row);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCheckable(checkable);
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(25, 26);
    // The name also selects the picture, so renaming a button affects its glyph as well as its
    // lookup.
    button->setIcon(MakeGlyphIcon(name, GlyphScaleForPercent(100)));
    button->setProperty("qelGlyph", MakeDesignGlyph(name));
    // Only the first bar counts. In "Undo file changes|Undo the most recent ..." it is at index
    // 17, so left(17) gives the tooltip and mid(18) the status text. Without a bar, indexOf
    // returns -1 and both get the whole hint.
    const int bar = hint.indexOf(QLatin1Char('|'));
    button->setToolTip(bar < 0 ? hint : hint.left(bar));
    button->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
    row->layout()->addWidget(button);
    // The tooltip serves as the command name and is copied now, so a later change of tooltip does
    // not alter it. Qt toggles a checkable button before it emits clicked, so the handler already
    // sees the new checked state.
    if (handler)
        connect(button, &QToolButton::clicked, this,
            [this, handler, command = button->toolTip()] { RunGuardedCommand(command, handler); });
    // The button is recorded three ways: by name for lookup, in creation order for walks such as
    // the one in RecoverFromCommandFailure, and with its full hint, bar included, which the two
    // tips no longer hold in one piece.
    FButtons.insert(name, button);
    FButtonOrder.append(button);
    FButtonHints.insert(name, hint);
    return button;
}

// Fills the menu bar from left to right. The menus for data and those for graphs are all created
// here on the same bar, and told apart by their names. Items are registered in FItems as they are
// made, so other code can reach them by name.
void TQELMain::BuildMenus()
{
    // Qt's key codes for letters equal the capital ASCII codes, so 'S' becomes Qt::Key_S; a
    // lower-case letter would not match. Each letter is used once in this method. Keep it so: when
    // two enabled actions share a shortcut, Qt reports it as ambiguous and triggers neither.
    const auto ctrl = [](char key) { return QKeySequence(Qt::CTRL | Qt::Key(key)); };

    QMenu* file = AddMenu("QELDataFileMenu", "&File");
    // Submenus come straight from QMenu::addMenu, not from AddMenu, so they are not in FMenus.
    QMenu* fileNew = file->addMenu("&New");
    AddItem(fileNew, "DataFile_NewData", "New &Data File", &TQELMain::NewDataFileClick);
    AddItem(fileNew, "DataFile_NewSD", "New &SD File", &TQELMain::NewSDFileClick);
    AddItem(fileNew, "DataFile_NewReg", "New &Regression File", &TQELMain::NewRegFileClick);
    QMenu* fileOpen = file->addMenu("&Open");
    AddItem(fileOpen, "DataFile_OpenBrowser", "Program Data &Browser ...", &TQELMain::BrowserFileOpenClick);
    AddItem(fileOpen, "DataFile_OpenWindows", "&Windows Open Dialog ...", &TQELMain::WindowsFileOpenClick);
    // The submenu is kept in a member because it gets no entries here. It is also entered in
    // FItems through its action, so looking it up by name works as for a plain item.
    FDataReopenMenu = file->addMenu("&Reopen");
    FDataReopenMenu->setObjectName("DataFile_Reopen");
    FDataReopenMenu->menuAction()->setObjectName("DataFile_Reopen");
    FItems.insert("DataFile_Reopen", FDataReopenMenu->menuAction());
    QMenu* import = file->addMenu("&Import Data");
    // Only the submenu's action is registered, which is enough to enable, disable or hide the
    // whole submenu by name.
    FItems.insert("DataFile_Import", import->menuAction());
    AddItem(import, "DataFile_Import_Ascii", "&Text (Ascii) file ...", &TQELMain::DataFile_Import_AsciiClick);
    import->addSeparator();
    // Shares its handler with the SSPasteCBSB tool button, so a change to that handler affects
    // both.
    AddItem(import, "DataFile_Import_Clipboard", "Paste from clip&board ...", &TQELMain::SSPasteCBSBClick);
    import->addSeparator();
    AddItem(import, "DataFile_Import_Database", "&Database table ...", &TQELMain::DataFile_Import_DatabaseClick);
    import->addSeparator();
    AddItem(import, "DataFile_Import_QEL10", "&QEL version 1.0 ...", &TQELMain::DataFile_Import_QEL10Click);
    AddItem(import, "DataFile_Import_QEL10List", "QEL version 1.0 &List ...",
            &TQELMain::DataFile_Import_QEL10ListClick);
    file->addSeparator();
    AddItem(file, "DataFile_Save", "&Save", &TQELMain::SSDataSaveSBClick, ctrl('S'));
    AddItem(file, "DataFile_SaveAs", "Save &As ...", &TQELMain::DataFile_SaveAsClick);
    AddItem(file, "DataFile_Close", "&Close", &TQELMain::SSDataCloseSBClick);
    QMenu* exportMenu = file->addMenu("&Export Data");
    FItems.insert("DataFile_Export", exportMenu->menuAction());
    AddItem(exportMenu, "DataFile_Export_Ascii", "&Text (Ascii) file ...", &TQELMain::DataFile_Export_AsciiClick);
    AddItem(exportMenu, "DataFile_Export_Clipboard", "&Copy to clipboard ...", &TQELMain::SSCopyCBSBClick);
    file->addSeparator();
    // Ctrl+G here and Ctrl+D in the Graph menu are the pair that switches between the two modules.
    AddItem(file, "DataFile_SwitchToGraphs", "Switch to &Graphs", &TQELMain::SwitchToGraphSBClick, ctrl('G'));
    file->addSeparator();
    AddItem(file, "DataFile_Exit", "E&xit", &TQELMain::DataFile_ExitClick);

    QMenu* graph = AddMenu("QELGraphMenu", "&Graph");
    AddItem(graph, "Graph_New", "&New ...", &TQELMain::GraphNewSBClick);
    QMenu* graphOpen = graph->addMenu("&Open");
    AddItem(graphOpen, "Graph_OpenBrowser", "Program Graph &Browser ...", &TQELMain::BrowserGraphOpenClick);
    AddItem(graphOpen, "Graph_OpenWindows", "&Windows Open Dialog ...", &TQELMain::WindowsGraphOpenClick);
    // Like the data file list, this submenu starts empty and is kept in a member for filling
    // later.
    FGraphReopenMenu = graph->addMenu("&Reopen");
    FGraphReopenMenu->setObjectName("Graph_Reopen");
    FItems.insert("Graph_Reopen", FGraphReopenMenu->menuAction());
    graph->addSeparator();
    // AddItem returns the action, so the item can be made checkable in the same statement.
    AddItem(graph, "Graph_Lock", "Save/Close &Locked", &TQELMain::Graph_LockClick, ctrl('L'))->setCheckable(true);
    graph->addSeparator();
    AddItem(graph, "Graph_Save", "&Save", &TQELMain::SSDataSaveSBClick, ctrl('Z'));
    AddItem(graph, "Graph_SaveAs", "Save &As", &TQELMain::Graph_SaveAsClick);
    AddItem(graph, "Graph_Close", "&Close", &TQELMain::GraphCloseSBClick);
    graph->addSeparator();
    AddItem(graph, "Graph_SwitchToData", "Switch to &Data", &TQELMain::SwitchToDataSBClick, ctrl('D'));
    graph->addSeparator();
    AddItem(graph, "Graph_Exit", "E&xit", &TQELMain::Graph_ExitClick);

    QMenu* edit = AddMenu("QELDataEditMenu", "&Edit");
    // This runs each time the menu is about to open, before it is seen. It is connected directly
    // and not through RunGuardedCommand, so FRunningCommand stays as it was.
    connect(edit, &QMenu::aboutToShow, this, &TQELMain::QELDataEditMenuClick);
    AddItem(edit, "DataEdit_Config", "File &Configuration ...", &TQELMain::SSDataConfigSBClick);
    edit->addSeparator();
    AddItem(edit, "DataEdit_Undo", "&Undo", &TQELMain::SSUndoSBClick, ctrl('U'));
    AddItem(edit, "DataEdit_Redo", "&Redo", &TQELMain::SSRedoSBClick, ctrl('R'));
    AddItem(edit, "DataEdit_Transpose", "&Transpose Rows/Cols", &TQELMain::SSDataTransposeSBClick, ctrl('T'));
    AddItem(edit, "DataEdit_Insert", "&Insert Cells ...", &TQELMain::DataEdit_InsertClick);
    AddItem(edit, "DataEdit_Delete", "&Delete Cells ...", &TQELMain::DataEdit_DeleteClick);
    AddItem(edit, "DataEdit_Sets", "Move &Sets ...", &TQELMain::DataEdit_SetsClick);
    AddItem(edit, "DataEdit_Repl", "Move Re&plicates ...", &TQELMain::DataEdit_ReplClick);
    AddItem(edit, "DataEdit_Move", "&Move To ...", &TQELMain::DataEdit_MoveClick, ctrl('M'));
    edit->addSeparator();
    // The two directions for the Enter key are checkable, but no action group joins them. Qt will
    // not uncheck one when the other is chosen, so their check marks have to be set in code as a
    // pair. The SSDataDownSB and SSDataRightSB buttons use the same handlers.
    QAction* down = AddItem(edit, "DataEdit_EnterD", "<Enter> =  Do&wn", &TQELMain::SSDataDownSBClick);
    QAction* right = AddItem(edit, "DataEdit_EnterR", "<Enter> =  Rig&ht", &TQELMain::SSDataRightSBClick);
    down->setCheckable(true);
    right->setCheckable(true);
    edit->addSeparator();
    QAction* editing = AddItem(edit, "DataEdit_Editing", "Toggle &Editing On/Off", &TQELMain::SSDataEditSBClick);
    editing->setCheckable(true);

    QMenu* graphOptions = AddMenu("QELGraphOptionsMenu", "&Options");
    QMenu* dataOptions = AddMenu("QELDataOptionsMenu", "&Options");
    // Both Options menus are left without entries and stand for a single command, the same one in
    // data and graph mode.
    for (QMenu* m : {graphOptions, dataOptions}) {
        // A top-level item without sub-items runs its command directly, guarded as a menu item is.
        connect(m->menuAction(), &QAction::triggered, this,
            [this] { RunGuardedCommand(QStringLiteral("Options"), &TQELMain::DataOptions_GeneralClick); });
        // Opening the empty menu counts as giving the command: the menu is hidden first, then the
        // handler runs under the guard. The pointer m is captured by value, because the loop
        // variable changes and then goes out of scope.
        connect(m, &QMenu::aboutToShow, this, [this, m] {
            m->hide();
            RunGuardedCommand(QStringLiteral("Options"), &TQELMain::DataOptions_GeneralClick);
        });
    }

    QMenu* display = AddMenu("QELDataDisplayMenu", "&Display");
    AddItem(display, "DataDisplay_Design", "Spreadsheet &Designer ...", &TQELMain::SSDataDesignerSBClick);
    display->addSeparator();
    AddItem(display, "DataDisplay_ZoomIn", "Zoom &In", &TQELMain::SSDataIncSizeSBClick);
    AddItem(display, "DataDisplay_ZoomOut", "Zoom &Out", &TQELMain::SSDataDecSizeSBClick);
    AddItem(display, "DataDisplay_Size", "Spreadsheet &Size ...", &TQELMain::DataDisplay_SizeClick);
    display->addSeparator();
    AddItem(display, "DataDisplay_Widths", "Column &Widths ...", &TQELMain::DataDisplay_WidthsClick);
    AddItem(display, "DataDisplay_Decimals", "Decimal &Places ...", &TQELMain::DataDisplay_DecimalsClick);

    QMenu* notes = AddMenu("QELGraphNotesMenu", "&Notes");
    // Notes has no entries either, so opening it runs the command. The name is given as a literal,
    // since there is no item caption for AddItem to derive it from.
    connect(notes, &QMenu::aboutToShow, this, [this, notes] {
        notes->hide();
        RunGuardedCommand(QStringLiteral("Notes"), &TQELMain::GraphNotesSBClick);
    });

    QMenu* summaries = AddMenu("QELDataSummariesMenu", "&Summaries");
    AddItem(summaries, "DataSummaries_Quick", "&Quick Data Summary ...", &TQELMain::SSQuickSumSBClick, ctrl('Q'));
    // This item and the next run the same handler, which is not told which of them was chosen.
    // Their separate names let each be shown, hidden or enabled by itself.
    AddItem(summaries, "DataSummaries_SortList", "Sorted &Data Listing ...", &TQELMain::SSDataListSBClick);
    AddItem(summaries, "DataSummaries_SortRegList", "Sorted Replicates &Listing ...", &TQELMain::SSDataListSBClick);
    AddItem(summaries, "DataSummaries_Detailed", "D&etailed Data Summary ...", &TQELMain::SSDetailSumSBClick,
            ctrl('E'));
    AddItem(summaries, "DataSummaries_NotesEdit", "&Notes Editor ...", &TQELMain::SSNotesSBClick, ctrl('N'));

    // In a menu title a double ampersand shows as one, while the single one marks the access key.
    QMenu* calc = AddMenu("QELCalculationsMenu", "&Calculations && Plots");
    AddItem(calc, "Calculations_EstAllVF", "Multi-estimate &All Variance Functions ...",
            &TQELMain::SSEstAllVFSBClick, ctrl('A'));
    AddItem(calc, "Calculations_EstFlexibleVF", "Estimate &Flexible Variance Function ...",
            &TQELMain::SSEstFreeVFSBClick, ctrl('F'));
    AddItem(calc, "Calculations_EstOptions", "Variance Function Estimation &Options ...",
            &TQELMain::SSEstOptionsSBClick, ctrl('O'));
    // Ctrl+V belongs to this command and does not paste; the paste item in the File menu has no
    // shortcut.
    AddItem(calc, "Calculations_EstSimpleVF", "Estimate Simple &Variance Function ...",
            &TQELMain::SSEstFixedVFSBClick, ctrl('V'));
    QAction* regression = AddItem(calc, "Calculations_Regression", "Regression &Analysis and Plots ...",
                                  &TQELMain::SSRegressionSBClick);
    // The item starts hidden but remains in FItems, so it can be shown again by name. Its tool
    // button, SSRegressionSB, starts hidden too.
    regression->setVisible(false);
    AddItem(calc, "Calculations_BlandAltman", "&Bland-Altman Analysis and Plots ...",
            &TQELMain::SSBlandAltmanSBClick, ctrl('B'));
    AddItem(calc, "Calculations_EstSum", "Esti&mation Summary ...", &TQELMain::SSEstSumSBClick);
    AddItem(calc, "Calculations_Export", "E&xport Estimation Details ...", &TQELMain::SSExportSBClick);
    calc->addSeparator();
    AddItem(calc, "Calculations_QuickPlots", "Variance Function Quic&k Plots ...", &TQELMain::SSQVFPlotsSBClick,
            ctrl('K'));
    AddItem(calc, "Calculations_LoBLoD", "Limit of &Blank and Limit of Detection ...",
            &TQELMain::SSLoBInputSBClick, ctrl('I'));
    AddItem(calc, "Calculations_Stabilise", "&Stabilise Variances", &TQELMain::SSStabiliseSBClick);
    AddItem(calc, "Calculations_Homogeneity", "Test Homogeneit&y of Variance ...",
            &TQELMain::SSHomogeneitySBClick, ctrl('Y'));
    AddItem(calc, "Calculations_Histogram", "&Histogram and Distribution Plots ...",
            &TQELMain::SSHistogramSBClick, ctrl('H'));

    QMenu* templates = AddMenu("QELDataTemplatesMenu", "&Templates");
    // Templates and Automation follow the same pattern as Notes: an empty menu that is hidden as
    // it opens and runs its command under the guard.
    connect(templates, &QMenu::aboutToShow, this, [this, templates] {
        templates->hide();
        RunGuardedCommand(QStringLiteral("Templates"), &TQELMain::QELDataTemplatesMenuClick);
    });
    QMenu* automation = AddMenu("QELDataAutomationMenu", "&Automation");
    connect(automation, &QMenu::aboutToShow, this, [this, automation] {
        automation->hide();
        RunGuardedCommand(QStringLiteral("Automation"), &TQELMain::QELDataAutomationMenuClick);
    });

    QMenu* help = AddMenu("QELDataHelpMenu", "&Help");
    AddItem(help, "Help_Contents", "&Contents", &TQELMain::HelpContentsClick);
    AddItem(help, "Help_Keyword", "&Keyword Index", &TQELMain::HelpKeywordClick);
    AddItem(help, "Help_Search", "&Search", &TQELMain::HelpSearchClick);
    AddItem(help, "Help_WhatsNew", "&Whats New", &TQELMain::HelpWhatsNewClick);
    help->addSeparator();
    AddItem(help, "Help_About", "&About ...", &TQELMain::HelpAboutClick);
}

// Builds the tool panel for data mode, group by group from left to right. It is created without a
// parent, so whoever places it in the window takes over ownership. Most commands here share their
// handlers with menu items, which keeps both ways in alike.
void TQELMain::BuildDataToolPanel()
{
    FDataToolPanel = new QWidget;
    FDataToolPanel->setObjectName("QELSSDataTools");
    auto* panel = new ToolPanelLayout(FDataToolPanel);
    panel->setContentsMargins(2, 1, 2, 1);
    panel->setSpacing(2);

    // The variable g is the row of the current group. Each AddGroup call moves it on, so a button
    // lands in the group opened last before it.
    QWidget* g = AddGroup(panel, "SSToolLabel1", "File");
    // The flag before the handler makes a button checkable. With false it only springs back after
    // a click; with true it can stay pressed, as PressButton uses it to show that a dialog is
    // open.
    AddSpeedButton(g, "SSDataNewSB", "Create new file|Create new Data, SD or Regression file", false,
        &TQELMain::SSDataNewSBClick);
    AddSpeedButton(g, "SSDataOpenSB", "Open file from disk|Open a Data, SD or Regression file from disk",
        false, &TQELMain::SSDataOpenSBClick);
    AddSpeedButton(g, "SSPasteCBSB", "Paste data from clipboard|Paste data from the Windows clipboard", true,
        &TQELMain::SSPasteCBSBClick);
    AddSpeedButton(g, "SSDataSaveSB", "Save file to disk|Save file to disk (the file remains open)", true,
        &TQELMain::SSDataSaveSBClick);
    AddSpeedButton(g, "SSDataCloseSB",
        "Close file|Close file (if modified you will be prompted to save it first)", true,
        &TQELMain::SSDataCloseSBClick);
    AddSpeedButton(g, "SSCopyCBSB", "Copy file to clipboard|Copy the current file to the Windows clipboard",
        true, &TQELMain::SSCopyCBSBClick);

    g = AddGroup(panel, "SSToolLabel2", "Edit");
    AddSpeedButton(g, "SSDataEditSB", "Toggle editing On/Off|Toggle editing mode On/Off.", true,
        &TQELMain::SSDataEditSBClick);
    AddSpeedButton(g, "SSDataConfigSB",
        "Configure file capacity and data properties|Configure file capacity and specify data "
        "type and properties",
        true, &TQELMain::SSDataConfigSBClick);
    AddSpeedButton(g, "SSDataTransposeSB", "Transpose Rows and Columns|Transpose Rows and Columns", true,
        &TQELMain::SSDataTransposeSBClick);
    AddSpeedButton(g, "SSInsertCellSB",
        "Insert blank cell|Insert blank cell at current focus position (values push down)", true,
        &TQELMain::SSInsertCellSBClick);
    AddSpeedButton(g, "SSDeleteCellSB",
        "Delete currently focused cell|Delete currently focused cell (following values close up)", true,
        &TQELMain::SSDeleteCellSBClick);
    AddSpeedButton(g, "SSDataDownSB",
        "<Enter> press moves Down|Pressing <Enter> moves the focus to the next "
        "cell down",
        true, &TQELMain::SSDataDownSBClick);
    AddSpeedButton(g, "SSDataRightSB",
        "<Enter> press moves Right|Pressing <Enter> moves the focus to the cell "
        "to the right",
        true, &TQELMain::SSDataRightSBClick);
    // The limit of 40 is only text here, as are the sizes and widths in other hints. Nothing in
    // this method enforces them, so they must be kept in step by hand with the code that does.
    AddSpeedButton(g, "SSUndoSB",
        "Undo file changes|Undo the most recent file data & property changes (max: 40)", true,
        &TQELMain::SSUndoSBClick);
    AddSpeedButton(g, "SSUndoListSB", "View Undo list|View the list of changes that can be Undone", false,
        &TQELMain::SSUndoListSBClick);
    AddSpeedButton(g, "SSRedoSB", "Reverse the last Undo|Reverse the most recent Undo operation", true,
        &TQELMain::SSRedoSBClick);
    AddSpeedButton(g, "SSRedoListSB", "View the last Undo|View the most recent Undo operation", false,
        &TQELMain::SSRedoListSBClick);

    // The number in a label's name is not its position: label 5 stands between 2 and 3. Look
    // groups up by name, not by counting.
    g = AddGroup(panel, "SSToolLabel5", "Options");
    // DataOptions_GeneralClick finds this button by its literal name, so the two must be changed
    // together.
    AddSpeedButton(g, "SSGenOptionsSB", "Specify general program options|Specify general program options",
        true, &TQELMain::DataOptions_GeneralClick);

    g = AddGroup(panel, "SSToolLabel3", "Display");
    AddSpeedButton(g, "SSDataDesignerSB",
        "Spreadsheet color/font designer|Invoke designer and specify spreadsheet fonts and colors", true,
        &TQELMain::SSDataDesignerSBClick);
    AddSpeedButton(g, "SSDataIncDecSB",
        "Increase decimal places displayed|Increase decimal places displayed by one (max: 14)", false,
        &TQELMain::SSDataIncDecSBClick);
    AddSpeedButton(g, "SSDataDecDecSB",
        "Decrease decimal places displayed|Decrease decimal places displayed by one (min: 0)", false,
        &TQELMain::SSDataDecDecSBClick);
    AddSpeedButton(g, "SSDataIncColsSB",
        "Increase column width|Increase column width by one character (max: 24 characters)", false,
        &TQELMain::SSDataIncColsSBClick);
    AddSpeedButton(g, "SSDataDecColsSB",
        "Decrease column width|Decrease column width by one character (min: 1 character)", false,
        &TQELMain::SSDataDecColsSBClick);
    // The two buttons that follow are the two faces of one toggle. They share this hint and one
    // handler.
    const QString colsHint = "Toggle column width resizing:  All versus Current|Toggle column width resizing:  "
                             "All or current column only";
    AddSpeedButton(g, "SSDataGlobalColsSB", colsHint, false, &TQELMain::SSDataGlobalColsSBClick);
    AddSpeedButton(g, "SSDataSnglColsSB", colsHint, false, &TQELMain::SSDataGlobalColsSBClick);
    AddSpeedButton(g, "SSDataIncSizeSB", "Zoom in|Zoom in - increase character size by 2 points (max: 48)",
        true, &TQELMain::SSDataIncSizeSBClick);
    AddSpeedButton(g, "SSDataDecSizeSB", "Zoom out|Zoom out - decrease character size by 2 points (min: 8)",
        true, &TQELMain::SSDataDecSizeSBClick);

    g = AddGroup(panel, "SSToolLabel4", "Summaries");
    AddSpeedButton(g, "SSQuickSumSB",
        "Display quick summary of the data|Display quick summary of the data in "
        "the file",
        true, &TQELMain::SSQuickSumSBClick);
    AddSpeedButton(g, "SSDataListSB",
        "Sorted list of data in focused Set|Display sorted list of the data in "
        "the currently focused Set",
        true, &TQELMain::SSDataListSBClick);
    AddSpeedButton(g, "SSDetailSumSB",
        "Display detailed summary of the data|Display detailed summary of the "
        "data in the file",
        true, &TQELMain::SSDetailSumSBClick);
    AddSpeedButton(g, "SSNotesSB", "View or edit file Notes|View or edit explanatory Notes about the file",
        true, &TQELMain::SSNotesSBClick);

    g = AddGroup(panel, "SSToolLabel6", "Calculations & Plots");
    AddSpeedButton(g, "SSEstAllVFSB",
        "Multi-estimate all available variance functions|Multi-estimate all "
        "available variance functions",
        false, &TQELMain::SSEstAllVFSBClick);
    AddSpeedButton(g, "SSEstFreeVFSB",
        "Estimate a flexible 3 or 4-parameter variance function|Estimate a "
        "flexible 3 or 4-parameter variance function",
        true, &TQELMain::SSEstFreeVFSBClick);
    // This hint is computed once, when the panel is built, and is then split at its bar like the
    // fixed ones.
    AddSpeedButton(g, "SSEstFixedVFSB", MakeSimpleHint(), true, &TQELMain::SSEstFixedVFSBClick);
    AddSpeedButton(g, "SSEstOptionsSB",
        "Select variance function and estimation options|Select variance "
        "function and estimation options",
        true, &TQELMain::SSEstOptionsSBClick);
    AddSpeedButton(g, "SSEstSumSB",
        "Display estimation summary|Display the summary of the estimation process", true,
        &TQELMain::SSEstSumSBClick);
    AddSpeedButton(g, "SSExportSB",
        "Export variance function parameters|Export variance function parameters "
        "to clipboard or disk file ",
        true, &TQELMain::SSExportSBClick);
    AddSpeedButton(g, "SSQVFPlotsSB",
        "Quick plots of the variance function|View and fine-tune quick plots of "
        "the variance function",
        true, &TQELMain::SSQVFPlotsSBClick);
    // AddSpeedButton returns the button, so it can be hidden at once. Being hidden explicitly, it
    // stays hidden when Qt shows the panel, until something shows it by itself.
    AddSpeedButton(g, "SSRegressionSB", "Regression analysis|Regression analysis and plots", true,
        &TQELMain::SSRegressionSBClick)
        ->setVisible(false);
    const QString lobHint = "Calculate Limit of Blank and Limit of Detection|Calculate Limit of Blank (LoB) and "
                            "Limit of Detection (LoD)";
    AddSpeedButton(g, "SSLoBInputSB", lobHint, true, &TQELMain::SSLoBInputSBClick);
    // These two share the hint and handler of SSLoBInputSB but start hidden and disabled, so both
    // states must be changed before one can be used.
    for (const char* name : {"SSLoBInputBSB", "SSLoBInputBDSB"}) {
        QToolButton* b = AddSpeedButton(g, name, lobHint, true, &TQELMain::SSLoBInputSBClick);
        b->setVisible(false);
        b->setEnabled(false);
    }
    // Only the button is hidden; the matching item in the Calculations menu stays visible.
    AddSpeedButton(g, "SSBlandAltmanSB", "Bland-Altman analysis|Bland-Altman analysis and plots", true,
        &TQELMain::SSBlandAltmanSBClick)
        ->setVisible(false);
    AddSpeedButton(g, "SSStabiliseSB",
        "Variance stabilising transformation|Transform the observations to "
        "stabilise the variances",
        true, &TQELMain::SSStabiliseSBClick);
    AddSpeedButton(g, "SSHomogeneitySB",
        "Homogeneity of variance test|Perform Bartlett's test for homogeneity "
        "of variance",
        true, &TQELMain::SSHomogeneitySBClick);
    AddSpeedButton(g, "SSHistogramSB",
        "Histogram, error and biological variation plots|Histogram, error and "
        "biological variation plots",
        true, &TQELMain::SSHistogramSBClick);

    g = AddGroup(panel, "SSToolLabel7", "Templates | Automation | Switch");
    AddSpeedButton(g, "SSTemplatesSB",
        "Edit graph Templates|Create, modify, rename or delete graph Templates", true,
        &TQELMain::QELDataTemplatesMenuClick);
    AddSpeedButton(g, "SSBatchSB",
        "Automated data processing|Activate auto-processing and maintain processing "
        "protocols",
        true, &TQELMain::SSBatchSBClick);
    AddSpeedButton(g, "SwitchToGraphSB", "Switch to Graphs module|Switch from Data to Graphs module", true,
        &TQELMain::SwitchToGraphSBClick);
}

// Builds the tool panel for graph mode in the same way as the data panel, and likewise without a
// parent. Its buttons go into the same registries, so names must differ between the panels even
// where the command is the same, as in SSTemplatesSB and GraphTemplatesSB.
void TQELMain::BuildGraphToolPanel()
{
    FGraphToolPanel = new QWidget;
    FGraphToolPanel->setObjectName("QELGraphTools");
    auto* panel = new ToolPanelLayout(FGraphToolPanel);
    panel->setContentsMargins(2, 1, 2, 1);
    panel->setSpacing(2);

    QWidget* g = AddGroup(panel, "GrToolLabel0", " Status:   Save/Close");
    // This is a label, not a button, so it is not in FButtons and is found by its object name. No
    // picture is set here; the fixed size keeps its place in the row until one is.
    auto* lock = new QLabel(g);
    lock->setObjectName("LockImage");
    lock->setToolTip("Graph Lock status");
    lock->setStatusTip("Status of currently open graph:  Locked versus Unlocked");
    lock->setFixedSize(24, 24);
    g->layout()->addWidget(lock);
    QToolButton* unlock = AddSpeedButton(g, "UnlockSB",
        "Leave graph unlocked on Save/Close|Leave graph unlocked "
        "on Save/Close",
        true, &TQELMain::UnlockSBClick);
    QToolButton* lockButton = AddSpeedButton(g, "LockSB",
        "Lock graph on Save/Close|Lock graph on Save/Close "
        "(permanent - cannot be unlocked)",
        true, &TQELMain::LockSBClick);
    // Auto-exclusive buttons form a group when they have the same parent, here the row g. Checking
    // one then unchecks the other, which also requires both to be checkable.
    unlock->setAutoExclusive(true);
    lockButton->setAutoExclusive(true);
    // Exactly one of the pair should be checked from the start. setChecked does not emit clicked,
    // so UnlockSBClick is not run by this.
    unlock->setChecked(true);

    g = AddGroup(panel, "GrToolLabel1", "Graph");
    AddSpeedButton(g, "GraphNewSB", "Create new graph|Create new variance function graph", true,
        &TQELMain::GraphNewSBClick);
    AddSpeedButton(g, "GraphOpenSB", "Open graph|Open a graph from disk", false, &TQELMain::GraphOpenSBClick);
    AddSpeedButton(g, "GraphSaveSB", "Save graph to disk|Save graph to disk (the graph remains open)", true,
        &TQELMain::GraphSaveSBClick);
    AddSpeedButton(g, "GraphCloseSB",
        "Close graph|Close graph (if modified you will be prompted to save it "
        "first)",
        true, &TQELMain::GraphCloseSBClick);
    g = AddGroup(panel, "GrToolLabel2", "Options");
    // The graph mode counterpart of SSGenOptionsSB; DataOptions_GeneralClick picks one of the two
    // by ProgramMode.
    AddSpeedButton(g, "GraphGenOptionsSB", "Specify general program options|Specify general program options",
        true, &TQELMain::DataOptions_GeneralClick);
    g = AddGroup(panel, "GrToolLabel3", "Notes");
    AddSpeedButton(g, "GraphNotesSB",
        "View or edit graph Notes|View or edit explanatory Notes about the graph", true,
        &TQELMain::GraphNotesSBClick);
    g = AddGroup(panel, "GrToolLabel4", "Templates | Automation | Switch");
    AddSpeedButton(g, "GraphTemplatesSB",
        "Edit graph Templates|Create, modify, rename or delete graph Templates", true,
        &TQELMain::QELDataTemplatesMenuClick);
    AddSpeedButton(g, "GraphBatchSB",
        "Automated data processing|Activate auto-processing and maintain "
        "processing protocols",
        true, &TQELMain::GraphBatchSBClick);
    AddSpeedButton(g, "SwitchToDataSB", "Switch to Data module|Switch from Graphs to Data module", true,
        &TQELMain::SwitchToDataSBClick);
}
