#pragma once

#include "settings/GraphTemplateText.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>

// The stored-template work of the Graph Templates window, without its windows: names, storing,
// reloading and reading template files. Every routine takes the program folder (ending in '/').

namespace qel {

inline const QString ProgramDefaultTemplateName = QStringLiteral("Program default");
inline constexpr int TemplateNameMaxLength = 25;

inline const QString TemplateDiskErrorText
    = QStringLiteral("Error writing template details to disk.  Disk full?");
inline const QString NewTemplateStoreErrorText = QStringLiteral(
    "An error occurred while storing the new template.  Contact the program author if the problem persists.");
inline const QString ModifiedTemplateStoreErrorText
    = QStringLiteral("An error occurred while storing the modified template.  Contact the program author if "
                     "the problem persists.");
inline const QString RenamedTemplateStoreErrorText
    = QStringLiteral("An error occurred while storing the renamed template.  Contact the program author if "
                     "the problem persists.");
inline const QString TemplateFileTypeErrorText
    = QStringLiteral("Invalid file type selected.  Files must have a .KXT extension.");
inline const QString TemplateFileReadErrorText
    = QStringLiteral("Unable to read templates from the specifed file.");
inline const QString DefaultWriteErrorText
    = QStringLiteral("Error writing user preferences to disk.  Disk full?");

// The template text of the working template.
QString MakeTempStr();

// A template's DecSep as a dialog's decimal buttons take it: "S" and "P" kept, anything else "C".
QString TemplateDecSepCode(const QString& decSep);
// The decimal character of the previews for a template's DecSep: "S" the program's, "P" '.', else ','.
QChar TemplateDecimalChar(const QString& decSep, QChar programSeparator);
// The separator a preview draws with: ',' for "C" on a '.' program, '.' for "P" on a ',' program,
// otherwise the program's own.
QChar PreviewDrawingSeparator(const QString& decSep, QChar programSeparator);

// "PROGRAM DEFAULT" in any letter case.
bool IsReservedTemplateName(const QString& name);
// The refusal text for the name of a new template (empty, reserved, used, too long or not
// storable), or the empty text.
QString NewTemplateNameRefusal(const QString& name, const QStringList& storedNames);
// The refusal text for renaming the template current to name; a change of letter case only is
// accepted, and the unchanged name always.
QString RenameTemplateRefusal(const QString& name, const QString& current, const QStringList& storedNames);

// Reloads the stored templates into the lists and the working template (the default, or the
// built-in template) and answers the combo index of the default: 0 for "Program default".
int ReloadTemplates(const QString& folder, QStringList& names, QStringList& texts, TGraphTemplate& working);

// The combo index of a name looked up ignoring letter case (0 "Program default"), or -1.
int TemplateComboIndex(const QStringList& names, const QString& name);

// Stores a new template under its name; false on a failed write.
bool StoreNewTemplate(const QString& folder, const QString& name, const QString& text);
bool StoreModifiedTemplate(const QString& folder, const QString& name, const QString& text);
// Deletes the template and, when it was the default, clears the default; false when the default
// could not be cleared.
bool DeleteStoredTemplate(const QString& folder, const QString& name);

enum class TemplateFileReading { WrongType, Unreadable, Read, NothingRead };

struct TemplateFileReadResult {
    TemplateFileReading Outcome = TemplateFileReading::NothingRead;
    int DiskFailures = 0;
};

// Reads the templates of a ".KXT" file into the settings file. askReplace(storedName) is asked for
// a file template whose name matches a stored one ignoring letter case; on No it is skipped. The
// file's template is written first; a stored one of another letter case is deleted (and the
// default moved to the new spelling) only when both writes succeeded. "PROGRAM DEFAULT" and names
// that cannot be stored are skipped silently.
TemplateFileReadResult ReadTemplatesFromFile(const QString& folder, const QString& fileName,
    const QStringList& storedNames, const std::function<bool(const QString& storedName)>& askReplace);

// The replace question of Read from File.
QString ReplaceTemplateQuestion(const QString& storedName);
// The delete question.
QString DeleteTemplateQuestion(const QString& name);

// Whether a value the preview of the kind shows differs between the two templates (the second the
// copy taken before an edit); gtDecChar the decimal character on show.
bool TemplatesDifferForKind(int kind, const TGraphTemplate& working, const TGraphTemplate& saved,
    QChar gtDecChar, QChar programSeparator);

} // namespace qel
