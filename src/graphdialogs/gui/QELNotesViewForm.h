#pragma once

#include "settings/ProgramDefaults.h"

#include <QDialog>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QPointer>

class QPushButton;
class QScrollArea;
class QTextEdit;
class QWidget;

// The read-only notes of a file picked in a browser, under the heading block of the notes
// editor, in the notes scheme.
//
// Opening protocol: fill NotesViewLines, NotesViewKind, NotesViewFile (and LoadedGraphLocked for a
// graph; graphdialogs/BrowserHandOver.h), create the viewer with the browser as owner, set the
// caption (" Notes for Data file " + name ...), focus CloseButton(), exec(), delete it. While it
// is open the browser's paint calls CheckFormSize().
class TQELNotesView : public QDialog {
    Q_OBJECT
public:
    TQELNotesView(QWidget* owner, const qel::NotesFontScheme& scheme);
    ~TQELNotesView() override;

    void CheckFormSize();
    QString MakeFileID() const;
    void FormCentre();

    // The screen the window fits itself to; an empty size means the window's own screen.
    static QSize ScreenSizeOverride;

    QTextEdit* NotesRichEdit() const { return FRichEdit; }
    QPushButton* CloseButton() const { return FCloseButton; }
    QPushButton* HelpButton() const { return FHelpButton; }
    int VerticalRange() const;
    // Lines of the text area, heading block included.
    QStringList ShownLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QSize ScreenSize() const;
    void FillText();
    // Alt with a navigation key: the notes scrolled; true when the key did so.
    bool ScrollKey(const QKeyEvent* event);

    qel::NotesFontScheme FScheme;
    TColor FBGColorRGB = 0;
    QScrollArea* FScrollBox = nullptr;
    QTextEdit* FRichEdit = nullptr;
    QPushButton* FCloseButton = nullptr;
    QPushButton* FHelpButton = nullptr;
    QWidget* FPanel = nullptr;
    int FDesignWidth = 0;
    int FLastWidth = 0;
    int FLastHeight = 0;
    int FCloseLeft = 0;
    int FHelpLeft = 0;
    int FHeadLineHeight = 0;
    int FTextLineHeight = 0;
};

extern QPointer<TQELNotesView> QELNotesView;

// Gives ScreenSizeOverride back its start-up value (tests' fixtures).
void ResetNotesViewScreen();
