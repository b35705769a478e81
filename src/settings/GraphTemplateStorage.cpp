/*
 * Keeps graph templates as entries of settings files and loads them into a sorted name list with a
 * parallel text list. A template takes two writes, its name as a key of a names section and its
 * text in numbered pieces in a texts section. Loading starts from the names, so a text without its
 * name key is not found. User settings and template files share LoadTemplates and differ in
 * section names and in whether invalid entries are deleted. Renaming writes the new entry before
 * removing the old one, and a whole template file is first built in a temporary file.
 */
#include "settings/GraphTemplateStorage.h"

#include "platform/AtomicFile.h"
#include "settings/SettingsFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>

namespace {

const QString NamesSection = QStringLiteral("GraphTemplateNames");
const QString TextsSection = QStringLiteral("GraphTemplates");
const QString DefaultSection = QStringLiteral("DefaultGraphTemplate");
const QString DefaultKey = QStringLiteral("DefaultID");
const QString FileNamesSection = QStringLiteral("FileTemplateNames");
const QString FileTextsSection = QStringLiteral("FileTemplates");
// Loading takes the key names of a names section and ignores their values, so this value only
// makes the key exist.
const QString NameValue = QStringLiteral("0");

bool DeleteTemplateEntry(
    const QString& fileName, const QString& namesSection, const QString& textsSection, const QString& name)
{
    // Both deletions run before their results are combined. Joining the calls with && would leave
    // the text pieces in the file whenever the name key could not be deleted.
    const bool nameDeleted = qel::DeleteSettingsEntry(fileName, namesSection, name);
    const bool textDeleted
        = qel::DeleteNumberedSettingsEntry(fileName, textsSection, name, qel::TemplatePieceCount);
    return nameDeleted && textDeleted;
}

// Steps shared by both loaders: the sorted names of the names section, then each text, checked;
// an invalid template leaves the lists and, when deleteInvalid is set, the file too.
void LoadTemplates(const QString& fileName, const QString& namesSection, const QString& textsSection,
    bool deleteInvalid, QStringList& names, QStringList& texts)
{
    qel::LoadNamedTexts(
        fileName, namesSection,
        [&](const QString& name, bool& ok) {
            return qel::ReadNumberedSettingsEntry(fileName, textsSection, name, qel::TemplatePieceCount, &ok);
        },
        ValidateGraphTemplate,
        [&](const QString& name) {
            if (deleteInvalid)
                DeleteTemplateEntry(fileName, namesSection, textsSection, name);
        },
        names, texts);
}

} // namespace

void LoadGraphTemplates(const QString& folder, QStringList& names, QStringList& texts, int& defaultIndex,
    TGraphTemplate& graphTemplate)
{
    LoadTemplates(qel::UserSettingsFile(folder), NamesSection, TextsSection, true, names, texts);
    defaultIndex = -1;
    // IndexOfName needs the sorted list that LoadTemplates has just built. A default name that is
    // absent, or whose template was just dropped as invalid, gives -1 and so the built-in
    // template.
    if (!names.isEmpty())
        defaultIndex = static_cast<int>(qel::IndexOfName(names, ReadDefaultTemplateID(folder)));
    if (defaultIndex < 0)
        SetDefaultGraphTemplate(graphTemplate);
    else
        ParseGraphTemplate(texts[defaultIndex], graphTemplate);
}

void ChooseGraphTemplate(int index, const QStringList& texts, TGraphTemplate& graphTemplate)
{
    // Item n stands for texts[n - 1]: with three texts, item 3 reads texts[2] and item 4 falls
    // back to the built-in template.
    if (index <= 0 || index - 1 >= texts.size())
        SetDefaultGraphTemplate(graphTemplate);
    else
        ParseGraphTemplate(texts[index - 1], graphTemplate);
}

bool AddGraphTemplateName(const QString& folder, const QString& name)
{
    return qel::WriteSettingsEntry(qel::UserSettingsFile(folder), NamesSection, name, NameValue);
}

bool WriteGraphTemplate(const QString& folder, const QString& name, const QString& text)
{
    return qel::WriteNumberedSettingsEntry(
        qel::UserSettingsFile(folder), TextsSection, name, text, qel::TemplatePieceCount);
}

bool DeleteGraphTemplate(const QString& folder, const QString& name)
{
    return DeleteTemplateEntry(qel::UserSettingsFile(folder), NamesSection, TextsSection, name);
}

bool WriteDefaultTemplateID(const QString& folder, const QString& name)
{
    return qel::WriteSettingsEntry(qel::UserSettingsFile(folder), DefaultSection, DefaultKey, name);
}

QString ReadDefaultTemplateID(const QString& folder)
{
    return qel::ReadSettingsEntry(qel::UserSettingsFile(folder), DefaultSection, DefaultKey);
}

void LoadFileTemplates(const QString& fileName, QStringList& names, QStringList& texts)
{
    LoadTemplates(fileName, FileNamesSection, FileTextsSection, false, names, texts);
}

bool AddFileTemplateName(const QString& fileName, const QString& name)
{
    return qel::WriteSettingsEntry(fileName, FileNamesSection, name, NameValue);
}

bool WriteFileTemplate(const QString& fileName, const QString& name, const QString& text)
{
    return qel::WriteNumberedSettingsEntry(fileName, FileTextsSection, name, text, qel::TemplatePieceCount);
}

namespace qel {

bool RenameGraphTemplate(
    const QString& folder, const QString& oldName, const QString& newName, const QString& text)
{
    if (oldName == newName)
        return true;
    // Never write over (or, on failure, remove) another stored template.
    for (const QString& stored : ReadSettingsKeyNames(qel::UserSettingsFile(folder), NamesSection)) {
        if (stored != oldName && stored.compare(newName, Qt::CaseInsensitive) == 0)
            return false;
    }
    // Looked up before the writes below can change the stored default. Letter case is ignored, as
    // it is when IndexOfName looks up the default on loading.
    const bool wasDefault = ReadDefaultTemplateID(folder).compare(oldName, Qt::CaseInsensitive) == 0;
    bool written = AddGraphTemplateName(folder, newName) && WriteGraphTemplate(folder, newName, text);
    if (written && wasDefault)
        written = WriteDefaultTemplateID(folder, newName);
    // One of up to three writes failed, so whatever exists under the new name is removed and the
    // default is pointed back at the old name, whose entry has not been deleted yet.
    if (!written) {
        DeleteGraphTemplate(folder, newName);
        if (wasDefault)
            WriteDefaultTemplateID(folder, oldName);
        return false;
    }
    // The new entry and the default are already in place, so false here means that the old entry
    // could not be fully removed.
    return DeleteGraphTemplate(folder, oldName);
}

bool WriteTemplateFile(const QString& fileName, const QStringList& names, const QStringList& texts)
{
    if (names.size() != texts.size())
        return false;
    const QFileInfo target(fileName);
    QTemporaryFile scratch(target.absolutePath() + QStringLiteral("/.qel-template-XXXXXX"));
    if (!scratch.open())
        return false;
    // Closing keeps the file on disk, so the settings functions can open it by name. The
    // QTemporaryFile object deletes it on leaving the function, so its content has to be read back
    // before then.
    scratch.close();
    const QString scratchName = scratch.fileName();

    QList<QPair<QString, QString>> nameEntries;
    QList<QPair<QString, QString>> pieceEntries;
    for (qsizetype i = 0; i < names.size(); ++i) {
        nameEntries.append({ names[i], NameValue });
        const QStringList pieces = CutIntoPieces(texts[i], TemplatePieceCount);
        // Keys count from 1 and pieces from 0. With four pieces for each template, three templates
        // give 3 name entries and 12 piece entries.
        for (int k = 1; k <= TemplatePieceCount; ++k)
            pieceEntries.append({ NumberedKeyName(names[i], k), pieces[k - 1] });
    }
    // With no templates both writes are skipped, and the target is replaced by the scratch file's
    // empty content.
    if (!names.isEmpty()
        && (!WriteSettingsEntries(scratchName, FileNamesSection, nameEntries)
            || !WriteSettingsEntries(scratchName, FileTextsSection, pieceEntries)))
        return false;

    QFile built(scratchName);
    if (!built.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = built.readAll();
    built.close();
    return WriteFileAtomically(fileName, content);
}

qsizetype IndexOfName(const QStringList& names, const QString& name)
{
    const auto less
        = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
    // The search gives the first name not less than the wanted one, so equality must still be
    // checked. In Alpha, Beta, Gamma, "beta" gives 1, while "Delta" lands on Gamma and gives -1.
    const auto it = std::lower_bound(names.cbegin(), names.cend(), name, less);
    if (it == names.cend() || it->compare(name, Qt::CaseInsensitive) != 0)
        return -1;
    return it - names.cbegin();
}

void LoadNamedTexts(const QString& fileName, const QString& namesSection,
    const std::function<QString(const QString& name, bool& ok)>& readText,
    const std::function<bool(const QString& text)>& valid,
    const std::function<void(const QString& name)>& drop, QStringList& names, QStringList& texts)
{
    names.clear();
    texts.clear();
    for (const QString& name : ReadSettingsKeyNames(fileName, namesSection))
        AddSortedName(names, name);
    // Going from the end, removing a name does not shift the names still to be visited, and
    // prepending each accepted text puts the texts in name order.
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        bool ok = true;
        const QString text = readText(names[i], ok);
        if (ok && valid(text)) {
            texts.prepend(text);
        } else {
            // The name is handed over before it leaves the list; after the removal this index
            // would refer to another name or to none.
            drop(names[i]);
            names.removeAt(i);
        }
    }
}

qsizetype AddSortedName(QStringList& names, const QString& name)
{
    const auto less
        = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
    const auto it = std::lower_bound(names.cbegin(), names.cend(), name, less);
    // The spelling added first wins: with "Beta" in the list, "beta" is refused. The order must
    // match the one in IndexOfName, or its binary search would miss names.
    if (it != names.cend() && it->compare(name, Qt::CaseInsensitive) == 0)
        return -1;
    const qsizetype index = it - names.cbegin();
    names.insert(index, name);
    return index;
}

} // namespace qel
