#pragma once

#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QStringList>

#include "shell/ProgressBarState.h"
#include "shell/ShellCommands.h"

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QToolBar;
class QToolButton;
class QWidget;

// The main window of the program: data mode shows the open data file, graph mode the open graph.
class TQELMain : public QMainWindow {
    Q_OBJECT

public:
    explicit TQELMain(QWidget* parent = nullptr);
    ~TQELMain() override;

    static QString ProgramTitle();

    // Mode and panels.
    void UpdateToolBars();
    void UpdateFlyHints();
    void UpdateMainMenu();
    void UpdateDataReopenList(const QString& fileName);
    void UpdateDataReopenMenu();
    bool StoreSBGlyphs();
    void UpdateSBGlyphs(int pixelsPerInch);

    // Button-state rules from the open grid's state.
    void UpdateSizeSB(int fontSize, int minFontSize, int maxFontSize);
    void UpdateDecimalsSB(int decimals, int minDecimals, int maxDecimals);
    void UpdateWidthsSB(int defaultColWidth, int minColWidth, int maxColWidth);
    void UpdateTransposeState(bool sdOrSetNames, bool transposed);

    // Status bar and progress bar.
    void UpdateStatusBar();
    void SetStatusText(const QString& text);
    QString StatusText() const;
    void UpdateDataTypeBitmap(const QString& spString);
    void FocusPosOn();
    void FocusPosOff();
    void UpdateHourGlass();
    void SetupProgressBar(const QString& progLabel, int upperLimit, int stepSize);
    void UpdateProgressBar();
    void CheckProgressBar(int incr);
    void FinaliseProgressBar(int maxCount, unsigned short delay);
    const TProgressBarState& ProgressState() const { return FProgress; }
    QString MakeSimpleHint() const;
    QString TextTruncate(const QString& header, int labelLen) const;
    int StatusPanelWidth(int index) const;

    // Named parts of the window, found by the names the commands and tests use.
    QToolButton* SpeedButton(const QString& name) const;
    QAction* MenuItem(const QString& name) const;
    QMenu* MainMenu(const QString& name) const;
    QWidget* DataToolPanel() const { return FDataToolPanel; }
    QWidget* GraphToolPanel() const { return FGraphToolPanel; }
    QWidget* ProgressPanel() const;
    QList<QToolButton*> SpeedButtons() const { return FButtonOrder; }

    // Keeps Paste in step with the clipboard.
    void WMDrawClipboard();
    // The mouse over a tool panel gives status panel 0 to the hints.
    void QELSSDataToolsMouseMove();

    // Hand-over from a second start and dropped files.
    void GetSelectedFile(const QString& fpName);
    bool IsValidPointer(QString& fpName);
    void ShowInformation(const QString& text, bool beep);
    void ShowError(const QString& text, bool beep);

public slots:
    void CheckForFileorPointer(const QString& name);
#define QEL_DECLARE_COMMAND(name) void name();
    QEL_MAIN_STUB_COMMANDS(QEL_DECLARE_COMMAND)
    QEL_MAIN_OWN_COMMANDS(QEL_DECLARE_COMMAND)
#undef QEL_DECLARE_COMMAND

signals:
    // A handed-over or dropped document is about to be opened (for the data-file commands).
    void documentRequested(const QString& fpName);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void BuildDataToolPanel();
    void BuildGraphToolPanel();
    void BuildStatusBar();
    void ApplyStartDefaults();
    void NotAvailableYet(const QString& command);
    void SwitchMode(QChar mode);
    void DataReopenItemClicked(int index);

    QToolButton* AddSpeedButton(QWidget* row, const QString& name, const QString& hint,
                                const QString& symbol, unsigned int rgb, bool checkable,
                                void (TQELMain::*handler)());
    QAction* AddItem(QMenu* menu, const QString& name, const QString& caption,
                     void (TQELMain::*handler)(), const QKeySequence& shortcut = {});
    QMenu* AddMenu(const QString& name, const QString& caption);

    QWidget* FDataToolPanel = nullptr;
    QWidget* FGraphToolPanel = nullptr;
    QToolBar* FDataToolBar = nullptr;
    QToolBar* FGraphToolBar = nullptr;
    QHash<QString, QToolButton*> FButtons;
    QList<QToolButton*> FButtonOrder;
    QHash<QString, QString> FButtonHints;
    QHash<QString, QAction*> FItems;
    QHash<QString, QMenu*> FMenus;
    QMenu* FDataReopenMenu = nullptr;
    QMenu* FGraphReopenMenu = nullptr;

    QLabel* FStatusPanel0 = nullptr;
    QLabel* FStatusPanel1 = nullptr;
    QWidget* FProgPanel = nullptr;
    QProgressBar* FProgressBar = nullptr;
    TProgressBarState FProgress;
    QImage FStatusBitmap;

    QList<QImage> SBGlyphImages;
    int GlyphScaleClass = 0;
};
