#pragma once

#include <QDialog>
#include <QStringList>
#include <QPointer>

#include "analysis/gui/QELAutoVFForm.h"

class QFrame;
class QPushButton;
class QScrollArea;
class QTextEdit;

// The read-only window "Variance function diagnostics" of the auto-estimations, the titles in
// bold; HelpTopic is the topic of its Help button and of F1.
class TQELAutoDiagnostics : public QDialog {
    Q_OBJECT
public:
    TQELAutoDiagnostics(const QStringList& Lines, const qel::AutoDiagnosticsLook& Look,
        QWidget* Parent = nullptr, int HelpTopic = 5150);

    QTextEdit* DetailsRichEdit = nullptr;
    QFrame* DetailsPanel = nullptr;
    QPushButton* CloseButton = nullptr;
    QPushButton* HelpButton = nullptr;

    void CheckFormSize();
    void CentreOnScreen();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;

private:
    // Three line heights toward the end or the start, within the scroll range.
    void Scroll(bool Down);

    QStringList m_lines;
    qel::AutoDiagnosticsLook m_look;
    QSize m_applied;
};

// The window while it is open; set and cleared by the opener.
extern QPointer<TQELAutoDiagnostics> QELAutoDiagnostics;
