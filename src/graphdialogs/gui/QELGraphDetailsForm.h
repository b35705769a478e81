#pragma once

#include "numeric/ColorsAndFonts.h"

#include <QColor>
#include <QString>
#include <QDialog>
#include <QFont>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QPointer>

#include <functional>

class QPushButton;
class QTextEdit;
class QWidget;

namespace qel {

// The bold blocks of a function-file report: from the ". File: " line of each invalid file to the
// ")" that closes its reason, as (start, length) in the text of the lines joined by "\n".
QList<QPair<int, int>> InvalidFileBlocks(const QString& text);

// The window's size for the report: Longest the widest line in pixels, Lines the line count.
QSize GraphDetailsSize(int longest, int columnStep, int lineHeight, int lines, int frame, int scrollBar,
    int panelHeight, int designWidth, const QSize& screen);

} // namespace qel

// The read-only report of the data files behind a graph's variance functions (GraphDetailsLines),
// the blocks of invalid files in bold. The opener sets the caption, exec()s and deletes it.
class TQELGraphDetails : public QDialog {
    Q_OBJECT
public:
    explicit TQELGraphDetails(QWidget* owner, const QStringList& lines = QStringList());

    // The detailed-summary text scheme the report is shown with.
    static QString TextFamily;
    static int TextSize;
    static bool TextBold;
    static bool TextItalic;
    static TColor TextColor;
    static TColor BGColor;
    static QFont TextFont();
    // Sets the scheme above from the detailed-summary scheme in force; run at every creation.
    static std::function<void()> LoadScheme;

    void CheckFormSize();
    // Repaints the text area when the system colour behind BGColor changed, then CheckFormSize.
    void FormPaint();
    void CloseButtonExit(QWidget* next);

    QTextEdit* DetailsRichEdit = nullptr;
    QWidget* DetailsPanel = nullptr;
    QPushButton* CloseButton = nullptr;
    QPushButton* HelpButton = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList FLines;
    int FLineHeight = 0, FColumnStep = 0, FLongest = 0;
    QSize FLastSize;
    TColor FKeptRGB = 0;
    void SetTextAreaColour(TColor colour);
    void RefreshColour();
};

extern QPointer<TQELGraphDetails> QELGraphDetails;

// Gives the report's text scheme its start-up values.
void ResetGraphDetailsScheme();
