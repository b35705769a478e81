#pragma once

#include "grid/QELDataGrids.h"
#include "settings/ProgramDefaults.h"
#include "summaries/gui/SummaryDesigner.h"

#include <functional>
#include <QPointer>

class QTextEdit;

namespace qel {

// What the notes designer previews: the notes editor's text and layout and the document named.
struct NotesPreviewSource {
    // The editor's whole text, its four-line heading block first.
    QString EditorText;
    // Client width of the editor's text area in pixels.
    int EditorClientWidth = 400;
    bool GraphMode = false;
    // Data mode: the open grid's type and file name.
    TGridTypes GridType = gtData;
    QString FileName;
    // Graph mode.
    bool GraphLocked = false;
    QString GraphFileName;
    // The editor's file identification shortening (text, font, width in pixels); empty: LimitFileID.
    std::function<QString(const QString& text, const QFont& font, int width)> LimitFileID;
};

// The 13-field layout of a notes scheme and back.
SummaryDesignScheme ToSummaryScheme(const NotesFontScheme& notes);
void FromSummaryScheme(const SummaryDesignScheme& scheme, NotesFontScheme& notes);

// Runs the notes designer over owner (the notes editor) on the scheme in force; OK and the save
// work as for the other designers (writer "NotesFont").
SummaryDesignOutcome RunNotesDesign(QWidget* owner, const NotesPreviewSource& source, NotesFontScheme& scheme,
    const SummaryDesignerOptions& options);

} // namespace qel

// The notes designer: the notes as the editor shows them, under the heading block.
class TQELNotesDesign : public SummaryDesigner {
    Q_OBJECT
public:
    TQELNotesDesign(QWidget* owner, const qel::NotesPreviewSource& source,
        const qel::SummaryDesignScheme& scheme, const qel::SummaryDesignerOptions& options);
    ~TQELNotesDesign() override;

    QTextEdit* PrevNotesRichEdit = nullptr;
    QTextEdit* PrevDummyRichEdit = nullptr;

    void UpdateSummary() override;
    void SetPreviewBackground() override;
    // "Data File:  " / "SD File:  " / "Regression File:  " or "Locked Graph:  " / "Unlocked Graph:  "
    // with the name, shortened to the editor's width.
    QString MakeFileID() const;
    // The bare notes: the editor's text without its heading block.
    QString BareNotes() const;

    int HeadLineHeight = 0;
    int TextLineHeight = 0;

protected:
    bool ReadUserDefault(qel::DesignWork& work, int& status) override;
    void ProgramDefault(qel::DesignWork& work) override;
    int LineStep() const override { return TextLineHeight; }

private:
    void BuildPreview();

    qel::NotesPreviewSource FSource;
};

// The open notes designer, if any.
extern QPointer<TQELNotesDesign> QELNotesDesign;
