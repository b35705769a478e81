#pragma once

#include "settings/ProgramDefaults.h"

#include <QChar>
#include <QDialog>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QPointer>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class QWidget;
class TQELDataGrid;
class NotesTextEdit;

struct NotesPrintLayout;

// The notes editor: the notes of the open data file (mode 'D', the grid's Notes) or of the open
// graph (mode 'G': GraphNotes, GraphLocked, GraphFileName of graph/GraphState.h) under a fixed,
// protected header that is never stored. Modal, main thread.
//
// Calling protocol: construct, setWindowTitle(NotesEditCaption(...)), focus NotesRichEdit(),
// exec(); after Accepted and only when NotesModified(), take ResultNotes() into the document
// and mark it changed (or use RunNotesEditor, which does all of this but the marking).
class TQELNotesEdit : public QDialog {
    Q_OBJECT
public:
    // The scheme is the program's notes scheme; the designer changes it in place on OK.
    TQELNotesEdit(QWidget* owner, QChar mode, const TQELDataGrid* grid, qel::NotesFontScheme& scheme);
    ~TQELNotesEdit() override;

    // The 7500-character limit stops typing and pasting; stored notes are always loaded whole.
    static constexpr int NotesLimit = 7500;

    QTextEdit* NotesRichEdit() const;
    bool NotesModified() const;
    // Prepared when the window closes with OK: the notes without the header, one line each,
    // trailing empty lines dropped (a line of one blank is text and kept).
    QStringList ResultNotes() const { return FResult; }

    QString Title() const;
    QString MakeFileID() const;
    // The longest prefix of FName that, followed by "...", fits REWid x 98 / 100 pixels in the
    // given font; a text that fits is kept; never less than the first character and "...".
    QString LimitFileID(
        const QString& FName, int FSize, int REWid, const QString& Header, TFontStyles FStyle) const;
    int HeaderLength() const { return FHeaderLength; }
    // The editor's text and its notes part (after the header).
    QString EditorText() const;
    QString NotesText() const;

    void CheckFormSize();
    void FormPaint();
    void UpdateNotes();
    void CutButtonClick();
    void CopyButtonClick();
    void PasteButtonClick();
    void ViewButtonClick();
    void PrintButtonClick();
    void PPButtonClick();
    void PSetupButtonClick();
    void DesignButtonClick();

    // Printer metrics and page plan for the printer's page (PrinterRef by default).
    bool GetPrinterExtents();
    const NotesPrintLayout& PrintLayout() const { return *FPrint; }
    void PrintNotesPages();
    void PrintNotesContinuous();

    QPushButton* CutButton() const { return FCutButton; }
    QPushButton* CopyButton() const { return FCopyButton; }
    QPushButton* PasteButton() const { return FPasteButton; }
    QPushButton* ViewButton() const { return FViewButton; }
    QPushButton* PSetupButton() const { return FPSetupButton; }
    QPushButton* PPButton() const { return FPPButton; }
    QPushButton* PrintButton() const { return FPrintButton; }
    QPushButton* DesignButton() const { return FDesignButton; }
    QPushButton* OKButton() const { return FOKButton; }
    QPushButton* CancelButton() const { return FCancelButton; }

    // The screen the window fits itself to; an empty size means the window's own screen.
    static QSize ScreenSizeOverride;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void done(int result) override;

private:
    friend class NotesTextEdit;
    void BuildControls();
    // The lower panel in one row when it fits the width, else with the buttons on a second row.
    void ArrangePanel(int width);
    void LoadNotes(const QStringList& notes);
    void BuildHeader();
    QTextCharFormat NotesCharFormat() const;
    // The file identification before it is fitted to a width.
    QString FullFileID() const;
    // The editor's clipboard keys and Esc; true when handled.
    bool NotesKey(QKeyEvent* event);
    void ClipboardChanged();
    QSize ScreenSize() const;
    // UpdateNotes with the header open to the rewrite, protected again afterwards.
    void RelayoutNotes();
    void ScrollLines(int lines);
    // Alt with Page Up/Down, Home, End or an arrow scrolls the notes, whichever control has the focus.
    bool AltScrollKey(QKeyEvent* event);
    int LinesBelowView() const;
    // The caret's line in the editor's laid-out lines (0 the first header line).
    int CaretLine() const;

    QChar FMode;
    const TQELDataGrid* FGrid;
    qel::NotesFontScheme& FScheme;
    TColor FNotesKeptRGB = 0;
    NotesTextEdit* FEditor = nullptr;
    QWidget* FPanel = nullptr;
    QGroupBox* FCBGroupBox = nullptr;
    QGroupBox* FPrnGroupBox = nullptr;
    QWidget* FButtonsBox = nullptr;
    QPushButton* FCutButton = nullptr;
    QPushButton* FCopyButton = nullptr;
    QPushButton* FPasteButton = nullptr;
    QPushButton* FViewButton = nullptr;
    QPushButton* FPSetupButton = nullptr;
    QPushButton* FPPButton = nullptr;
    QPushButton* FPrintButton = nullptr;
    QPushButton* FDesignButton = nullptr;
    QPushButton* FOKButton = nullptr;
    QPushButton* FCancelButton = nullptr;
    QPushButton* FHelpButton = nullptr;
    int FHeaderLength = 0;
    int FNotesLineHeight = 0;
    bool FSizeChanged = false;
    int FNotesDesignWidth = 0;
    int FNotesLastWidth = 0;
    QString FWidthSample;
    QStringList FResult;
    NotesPrintLayout* FPrint = nullptr;
    QString FHeaderText;
    int FTag = 0;
};

// The open notes editor, if any (the notes designer reads its text and width).
extern QPointer<TQELNotesEdit> QELNotesEdit;

// " Notes for Data file name" ... (data mode, by grid type) or " Notes for Locked graph name" /
// " Notes for Unlocked graph name" (graph mode); names without their folder.
QString NotesEditCaption(QChar mode, const TQELDataGrid* grid);

// Runs the calling protocol; true when the user accepted changed notes, which are then in notes.
bool RunNotesEditor(
    QWidget* owner, QChar mode, const TQELDataGrid* grid, qel::NotesFontScheme& scheme, QStringList& notes);

// Gives ScreenSizeOverride back its start-up value (tests' fixtures).
void ResetNotesEditScreen();
