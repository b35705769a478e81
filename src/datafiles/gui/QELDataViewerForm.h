#pragma once

#include <QColor>
#include <QDialog>
#include <QString>
#include <QPointer>

#include <functional>

class QFrame;
class QPlainTextEdit;
class QPushButton;

// The read-only text viewer of the import dialogs, the blank-specimen dialogs and the notes
// editor. Tag says what it shows: 1 the clipboard (refreshed on every clipboard change), 2 the
// clipboard word-wrapped (notes editor), 3 a file's text.
class TQELDataViewer : public QDialog {
    Q_OBJECT
public:
    explicit TQELDataViewer(QWidget* owner = nullptr);
    ~TQELDataViewer() override;

    int Tag = 3;
    bool CBText = true;
    bool CBChanged = false;

    QFrame* ViewPanel = nullptr;
    QPushButton* CloseButton = nullptr;
    QPushButton* HelpButton = nullptr;
    QPushButton* RefreshButton = nullptr;
    QPlainTextEdit* DataRichEdit = nullptr;

    // Loads the text into the edit (writable meanwhile); false when it holds no line.
    bool LoadText(const QString& text);
    int LineCount() const;
    // Width and height from the screen (570/640 and 410/480), centred; the buttons placed.
    void CheckFormSize();
    // The clipboard changed (Tags 1 and 2).
    void ClipboardChanged();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // With Alt the navigation keys scroll the text, from whichever control has the focus; the
    // wheel scrolls three lines wherever it turns in the window.
    bool AltScrollKey(QKeyEvent& e);
    bool WheelScroll(QWheelEvent& w);
    void Activated();
    void PlaceButtons();
    int VisibleLines() const;
    int FirstVisibleLine() const;
    void ScrollLines(int n);
    void ScrollPages(int n);
};

// The viewer unit's variables, set by every opener.
extern int ViewerLineHeight;
extern QColor ViewerColour;
extern QRgb ViewerColourRGB;
extern QPointer<TQELDataViewer> QELDataViewer;

namespace qel {

inline const QString ClipboardNoTextText = QStringLiteral("The clipboard does not contain text.");
inline const QString FileUnreadableText
    = QStringLiteral("Could not read data from the specified file.  It might be locked by another "
                     "application or else contains "
                     "data that cannot be interpreted as text.");
inline const QString FileViewNoLineText = QStringLiteral(
    "The program was unable to open and read the specified file.  This is an intermittent problem that "
    "occurs "
    "mainly with very large files.  Continue clicking the View File button; the read process will succeed "
    "eventually.");
inline const QString ClipboardViewNoLineText
    = QStringLiteral("The program was unable to read the clipboard contents.  This is an intermittent "
                     "problem that occurs mainly "
                     "when the clipboard contains a large amount of data.  Continue clicking the View "
                     "Clipboard Data button; the "
                     "read process will succeed eventually.");
inline const QString ClipboardLostPasteText = QStringLiteral(
    "The clipboard no longer contains text.  You will need to switch to an application that contains data of "
    "interest and copy data to the clipboard.");
inline const QString ClipboardLostText = QStringLiteral("The clipboard no longer contains text.");
inline const QString ClipboardDisplayText
    = QStringLiteral("Clipboard contents have changed but the program was unable to update the display.  Try "
                     "closing and reopening "
                     "the Data Viewer window.");

// The clipboard's text; false when it holds none.
bool ClipboardText(QString& text);

// The viewer over the dialog on a text file (Tag 3, caption " Viewing Text file " and the name);
// the failures in error boxes (false).
bool ViewTextFile(QWidget* dialog, const QString& fileName);
// The viewer on the clipboard (Tag 1 or 2).
void ViewClipboard(QWidget* dialog, int tag);
// The viewer on a text made by the caller (Tag 3: the version-1.0 views); NoLineText when the
// text holds no line.
void ViewText(QWidget* dialog, const QString& caption, const QString& text, const QString& noLineText);

// Tests look at the viewer instead of running it modally (null: exec).
void SetViewerShowHook(std::function<int(TQELDataViewer&)> hook);

} // namespace qel
