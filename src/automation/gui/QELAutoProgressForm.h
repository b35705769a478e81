#pragma once

#include "automation/AutoLogRecords.h"
#include "platform/ProgramClock.h"
#include "automation/InputSegments.h"
#include "automation/gui/AutoLogView.h"
#include "automation/gui/RunOutputs.h"
#include "settings/AutomationSettings.h"

#include <QDateTime>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class TQELDataGrid;

// What the opener gives the run: the pointer, the input list and the program's settings, and the
// main window's services.
struct TAutoRunSetup {
    QString PointerName; // PendingPointer
    TAutoDataPointer Pointer; // CurrentDataPointer
    TAutoDataHistory History; // AutoDataHistory
    QStringList Inputs; // DataFileDetails: "%20.14f" date-time, then the full path
    QStringList ProtocolNames, ProtocolTexts; // the stored data protocols
    QString ProgramFolder; // ends in '/'; holds "QELAuto.Log"
    QString DateStyle = QStringLiteral("NZ");
    int ClockHours = 24;
    int DataStyle = 1; // the program's default data style, for the plots
    std::function<QDateTime()> Clock = qel::ProgramNow;
    std::function<void(const QString&)> AddDataType; // a saved file's data type joins the list
    std::function<void()> CheckSystemSettings;
    std::function<void()> Minimize; // the program is minimised when the run starts
    std::function<void()> Finished; // the window is gone: the main window's menus come back
};

// The unattended run over the input files of a data pointer: the run starts on the window's first
// showing, every step is reported in the log grid and the log file, and the window closes only
// once the run has finished.
class TQELAutoProgress : public TQELAutoLogView, private TRunLog {
    Q_OBJECT
public:
    TQELAutoProgress(QWidget* owner, TAutoRunSetup setup);
    ~TQELAutoProgress() override;

    // The run, on the first call only.
    void FormActivate();
    void OutputLine(bool Display, const QString& Line) override;
    void CheckFormSize();
    void FormPaint();
    void AbortButtonClick();
    void CloseButtonClick();

    bool Started() const { return FStarted; }
    bool UserAborted() const { return FUserAborted; }
    bool RunCompleted() const { return FRunCompleted; }
    QString LogFileName() const;

    // The screen the window fits itself to; an empty size means the window's own screen.
    static QSize ScreenSizeOverride;
    // Called between the steps of the run, after pending messages went through (tests abort here).
    static std::function<void(TQELAutoProgress*)> StepHook;

    QLabel* ProgressLabel() const { return FProgressLabel; }
    QLabel* ProgressPanel() const { return FProgressPanel; }
    QPushButton* AbortButton() const { return FAbort; }
    QPushButton* CloseButton() const { return FClose; }
    QPushButton* HelpButton() const { return FHelp; }

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QDateTime Now() const override;
    int ClockHours() const override { return FSetup.ClockHours; }

    void MakeAutoHeading();
    // One pass of the loop; false when the run stops (abort).
    bool ProcessFile(int Index);
    bool OpenInputFile(int Index);
    // Empty, or the error record of a refused segment.
    QString DecodeSegments();
    // Lets pending messages through; true once the user has aborted.
    bool LetThrough();
    void SetBusy(bool busy);

    TAutoRunSetup FSetup;
    bool FStarted = false, FUserAborted = false, FRunCompleted = false;
    QString InputFileName;
    TInputSegments FSegments;
    TFileNameParts FParts;
    QStringList FLines;
    std::unique_ptr<TQELDataGrid> QELDataGrid;
    QDateTime PStart, PFinish;
    int ScrollWid = 0;
    TAutoLogFile FLogFile;
    bool FLogWarned = false;
    QStringList FTemplateNames, FTemplateTexts;
    qel::TRunOutputSettings FOutputSettings;
    QStringList FTextLines;

    QLabel *FProgressLabel = nullptr, *FProgressPanel = nullptr;
    QPushButton *FAbort = nullptr, *FClose = nullptr, *FHelp = nullptr;
    QWidget* FLastFocus = nullptr;
};

// The run window while it exists.
extern QPointer<TQELAutoProgress> QELAutoProgress;

// Gives the test seams their start-up values.
void ResetAutoProgressState();
