#pragma once

#include <QStringList>

#include <functional>

class QWidget;

namespace qel {

// The editor of the open graph's notes: true when the user accepted changed notes, which are then
// in Notes. Tests put their own in place; an empty one restores the program's.
using GraphNotesEditorFunction = std::function<bool(QWidget* owner, QStringList& notes)>;
void SetGraphNotesEditor(GraphNotesEditorFunction editor);

// The notes as a graph stores them: without trailing empty lines.
QStringList GraphNotesToStore(QStringList notes);

} // namespace qel

// Gives the notes editor hook its start-up value (none: the program's editor).
void ResetGraphNotesEditor();
