#pragma once

#include "settings/GraphTemplateText.h"

#include <QString>
#include <QStringList>

#include <functional>

// Stored graph templates: in the user settings file "QEL.USR" of the program folder (which ends
// in '/'), sections "GraphTemplateNames" (name = "0"), "GraphTemplates" (the text in four piece
// keys, name + "1" .. "4") and "DefaultGraphTemplate" ("DefaultID"); in template files ".KXT",
// sections "FileTemplateNames" and "FileTemplates". The name lists are sorted ignoring letter
// case without duplicates; the text lists are parallel to them.

// Fills the lists from "QEL.USR", deleting invalid templates from the file, sets the default
// index (-1 for the built-in template) and reads the default template into the record.
void LoadGraphTemplates(const QString& folder, QStringList& names, QStringList& texts, int& defaultIndex,
    TGraphTemplate& graphTemplate);
// Item index of a template box that lists "Program default" and then the stored templates into the
// record: 0, or an index past the texts, gives the built-in template.
void ChooseGraphTemplate(int index, const QStringList& texts, TGraphTemplate& graphTemplate);
bool AddGraphTemplateName(const QString& folder, const QString& name);
bool WriteGraphTemplate(const QString& folder, const QString& name, const QString& text);
// Deletes the name key and the four piece keys; false when the file could not be rewritten.
bool DeleteGraphTemplate(const QString& folder, const QString& name);
bool WriteDefaultTemplateID(const QString& folder, const QString& name);
// The stored default name; empty when absent.
QString ReadDefaultTemplateID(const QString& folder);

// Fills the lists with the valid templates of a template file; the file is not changed.
void LoadFileTemplates(const QString& fileName, QStringList& names, QStringList& texts);
bool AddFileTemplateName(const QString& fileName, const QString& name);
bool WriteFileTemplate(const QString& fileName, const QString& name, const QString& text);

namespace qel {

inline constexpr int TemplatePieceCount = 4;

// Stores the text under the new name, moves the default to it when the old name was the
// default, and only then deletes the old entry; on a failed write the old entry is kept and
// what was written under the new name is removed again. A new name equal to the old one
// letter for letter changes nothing.
bool RenameGraphTemplate(
    const QString& folder, const QString& oldName, const QString& newName, const QString& text);

// Writes a whole template file: the templates of the parallel lists, in list order, are
// written into a temporary file that then replaces the file, so a failed write leaves an
// existing file as it was.
bool WriteTemplateFile(const QString& fileName, const QStringList& names, const QStringList& texts);

// Sorted name lists ignoring letter case: the position of the name, or -1.
qsizetype IndexOfName(const QStringList& names, const QString& name);
// Inserts the name in order; a name already there in any letter case is not added (-1).
qsizetype AddSortedName(QStringList& names, const QString& name);

// Loads named texts stored in a settings file: the names of the names section, sorted, then the
// text of each by readText. A text that cannot be read (ok set false) or that valid refuses leaves
// both lists and is handed to drop; the lists stay parallel.
void LoadNamedTexts(const QString& fileName, const QString& namesSection,
    const std::function<QString(const QString& name, bool& ok)>& readText,
    const std::function<bool(const QString& text)>& valid,
    const std::function<void(const QString& name)>& drop, QStringList& names, QStringList& texts);

} // namespace qel
