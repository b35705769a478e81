#pragma once

#include <exception>
#include <functional>

#include <QDialog>
#include <QPointer>
#include <QThread>
#include <QTimer>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace qel {

class EstimationRunDialog;

// Worker of a run: runs the estimation, then has the dialog clean up on the main thread.
class EstimationWorkerThread : public QThread {
public:
    EstimationWorkerThread(EstimationRunDialog* Dialog, std::function<void()> Work);

protected:
    void run() override;

private:
    QPointer<EstimationRunDialog> m_dialog;
    std::function<void()> m_work;
};

// Keeps the dialog's count display current from the program-wide iteration counter, on a timer
// of the main thread.
class EstimationProgress : public QObject {
public:
    explicit EstimationProgress(EstimationRunDialog* Dialog);
    void Start();
    void Terminate();
    bool Terminated() const { return m_terminated; }
    void ShowIterations();

private:
    EstimationRunDialog* m_dialog;
    QTimer m_timer;
    bool m_terminated = false;
};

// The modal run dialog of an estimation: shows the running iteration count, offers Cancel and
// closes itself when the worker has finished.
class EstimationRunDialog : public QDialog {
    Q_OBJECT
public:
    EstimationRunDialog(const QString& Text, QWidget* Parent);
    ~EstimationRunDialog() override;

    // What the worker runs.
    void SetWork(std::function<void()> Work) { m_work = std::move(Work); }
    // Whether the finished run succeeded (for the completion beep).
    void SetSucceeded(std::function<bool()> Succeeded) { m_succeeded = std::move(Succeeded); }

    QFrame* TitlePanel = nullptr;
    QLabel* EstLabel = nullptr;
    QLabel* IterLabel = nullptr;
    QLabel* IterCount = nullptr;
    QCheckBox* BeepCheckBox = nullptr;
    QPushButton* CancelButton = nullptr;

    // The label centred across the title panel; the dialog centred across the screen with its top
    // (5 x height) div 4 above the centred position (the runs of several fits).
    void PlaceForMultipleFits();

    void FormActivate();
    void CancelButtonClick();
    bool FormCloseQuery();
    Q_INVOKABLE void CleanUp();
    // CleanUp, keeping the failure that ended the run (none for a run that ended by itself).
    void EndRun(std::exception_ptr Failure);

    // After exec: the failure that ended the run (AbortFlag -1), thrown again for the command that
    // ran the dialog to report; nothing for a run that finished or was cancelled.
    void RethrowFailure() const;
    bool Failed() const { return m_failure != nullptr; }

    bool Running() const { return m_running; }

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void reject() override;

private:
    void StartThreads();

    std::function<void()> m_work;
    std::function<bool()> m_succeeded;
    EstimationProgress* m_progress = nullptr;
    bool m_activated = false;
    bool m_running = false;
    bool m_cancelRequested = false;
    bool m_finished = false;
    bool m_busy = false; // the busy cursor is up
    std::exception_ptr m_failure;
};

} // namespace qel
