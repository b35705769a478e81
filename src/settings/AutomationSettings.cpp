/*
 * Stores and loads the batch run's log settings, data pointers and protocols in one settings file
 * per folder. A record becomes one text of joined fields, and reading picks the fields back out by
 * position, so writers and readers must agree on the order. Pointers and protocols use two
 * sections, one registering the name and the other holding the text, so a caller adds an entry by
 * calling both the name function and the write function. Loading drops entries whose text fails
 * the validator by calling the matching delete function.
 */
#include "settings/AutomationSettings.h"

#include "numeric/NumberFormat.h"
#include "settings/GraphTemplateStorage.h"
#include "settings/ProtocolText.h"
#include "settings/SettingsFiles.h"
#include "settings/StoredTextCheck.h"

namespace {

const QString DefaultsSection = QStringLiteral("AutomationDefaults");
const QString HistoryKey = QStringLiteral("DataHistory");
const QString PointerNamesSection = QStringLiteral("DataPointerNames");
const QString PointersSection = QStringLiteral("DataPointers");
const QString NameValue = QStringLiteral("0");

constexpr int HistoryFieldCount = 13;
constexpr int PointerFieldCount = 11;

struct ProtocolSections {
    QString names;
    QString texts;
    bool valid = false;
};

// The comparison is case-sensitive, so "d" or any other kind gives a result with valid false, and
// the callers stop before touching the file.
ProtocolSections SectionsOfKind(const QString& kind)
{
    if (kind == u"D")
        return { QStringLiteral("DataProtocolNames"), QStringLiteral("DataProtocols"), true };
    if (kind == u"G")
        return { QStringLiteral("GraphProtocolNames"), QStringLiteral("GraphProtocols"), true };
    return {};
}

bool IsFlagText(const QString& text)
{
    return text == u"0" || text == u"1";
}

// An integer field within [min, max], stored once valid.
bool TakeInteger(const QString& text, int min, int max, int& destination)
{
    // Parsed into a local first, so text that is no number or lies out of range leaves the
    // destination as it was.
    int value = 0;
    if (!qel::TryStrToInt(text, value) || value < min || value > max)
        return false;
    destination = value;
    return true;
}

bool TakeFlag(const QString& text, bool& destination)
{
    if (!IsFlagText(text))
        return false;
    destination = FlagToBool(text);
    return true;
}

// An empty extension passes. "TXT" passes too, while "HTML" fails on its four characters and "T.X"
// on the dot, which is among the refused characters.
bool IsValidExtension(const QString& extension)
{
    if (extension.size() > 3)
        return false;
    for (const QChar c : extension) {
        if (c.unicode() < 0x20 || QStringView(u"\"*./:<>?\\^|").contains(c))
            return false;
    }
    return true;
}

} // namespace

// The positions are the contract with ReadDataHistory, which takes WriteHist, ClearLog and
// MinimizeProg from indexes 8, 9 and 10; the list must keep HistoryFieldCount entries or the text
// is refused when read.
QString DataHistoryToStr(const TAutoDataHistory& h)
{
    return qel::JoinFields({ QString::number(h.Version), QString::number(h.TrimStatus),
        QString::number(h.TrimRunsValue), QString::number(h.TrimDaysValue), QString::number(h.IUnused1),
        QString::number(h.IUnused2), h.SUnused1, h.SUnused2, BoolToFlag(h.WriteHist), BoolToFlag(h.ClearLog),
        BoolToFlag(h.MinimizeProg), BoolToFlag(h.BUnused1), BoolToFlag(h.BUnused2) });
}

bool WriteDataHistory(const QString& folder, const TAutoDataHistory& history)
{
    return qel::WriteSettingsEntry(
        qel::AutomationSettingsFile(folder), DefaultsSection, HistoryKey, DataHistoryToStr(history));
}

bool ReadDataHistory(const QString& folder, TAutoDataHistory& h, int currentVersion)
{
    const QStringList f = qel::SplitFields(
        qel::ReadSettingsEntry(qel::AutomationSettingsFile(folder), DefaultsSection, HistoryKey),
        HistoryFieldCount);
    if (f.size() != HistoryFieldCount)
        return false;
    // The chain stops at the first field that fails. The reserved fields 4 to 7, 11 and 12 are not
    // taken, so h keeps what it held there.
    return TakeInteger(f[0], qel::AutomationRecordVersion, currentVersion, h.Version)
        && TakeInteger(f[1], 1, 3, h.TrimStatus) && TakeInteger(f[2], 1, 999, h.TrimRunsValue)
        && TakeInteger(f[3], 1, 999, h.TrimDaysValue) && TakeFlag(f[8], h.WriteHist)
        && TakeFlag(f[9], h.ClearLog) && TakeFlag(f[10], h.MinimizeProg);
}

// The trim values are set to 1 because the zeros of a new record would fail the ranges 1 to 3 and
// 1 to 999 that ReadDataHistory demands.
void SetDataHistoryDefaults(TAutoDataHistory& h, int version)
{
    h = TAutoDataHistory();
    h.Version = version;
    h.TrimStatus = 1;
    h.TrimRunsValue = 1;
    h.TrimDaysValue = 1;
    h.WriteHist = true;
}

void LoadDataPointers(const QString& folder, QStringList& names, QStringList& texts)
{
    const QString file = qel::AutomationSettingsFile(folder);
    qel::LoadNamedTexts(
        file, PointerNamesSection,
        [&](const QString& name, bool& ok) {
            return qel::ReadSettingsEntry(file, PointersSection, name, &ok);
        },
        IsValidDataPointerStr, [&](const QString& name) { DeleteDataPointer(folder, name); }, names, texts);
}

bool AddDataPointerName(const QString& folder, const QString& name)
{
    return qel::WriteSettingsEntry(qel::AutomationSettingsFile(folder), PointerNamesSection, name, NameValue);
}

bool WriteDataPointer(const QString& folder, const QString& name, const TAutoDataPointer& pointer)
{
    return qel::WriteSettingsEntry(
        qel::AutomationSettingsFile(folder), PointersSection, name, DataPointerToStr(pointer));
}

bool DeleteDataPointer(const QString& folder, const QString& name)
{
    const QString file = qel::AutomationSettingsFile(folder);
    // Both deletions run before their results are combined, so a failure to remove the name does
    // not leave the text untried.
    const bool nameDeleted = qel::DeleteSettingsEntry(file, PointerNamesSection, name);
    const bool textDeleted = qel::DeleteSettingsEntry(file, PointersSection, name);
    return nameDeleted && textDeleted;
}

// The defaults are set first, so an early return leaves the default folder and extension. A text
// with another version number, such as 59, stops after the number has been stored, so
// pointer.Version is then 59 beside those defaults.
void ParseDataPointer(const QString& folder, const QString& text, TAutoDataPointer& pointer)
{
    SetDataPointerDefaults(folder, pointer);
    const QStringList f = qel::SplitFields(text);
    if (f.isEmpty() || !qel::TryStrToInt(f[0], pointer.Version))
        return;
    if (pointer.Version != qel::AutomationRecordVersion)
        return;
    if (f.size() > 3)
        pointer.TargetDir = f[3];
    if (f.size() > 4)
        pointer.FExt = f[4];
}

void SetDataPointerDefaults(const QString& folder, TAutoDataPointer& pointer)
{
    pointer = TAutoDataPointer();
    pointer.Version = qel::AutomationRecordVersion;
    // Plain concatenation relies on the folder's trailing slash: "C:/App/" gives "C:/App/Data".
    pointer.TargetDir = folder + QStringLiteral("Data");
    pointer.FExt = QStringLiteral("TXT");
}

QString DataPointerToStr(const TAutoDataPointer& p)
{
    return qel::JoinFields({ QString::number(p.Version), QString::number(p.IUnused1),
        QString::number(p.IUnused2), p.TargetDir, p.FExt, p.SUnused1, p.SUnused2, BoolToFlag(p.BUnused1),
        BoolToFlag(p.BUnused2), FloatToStr(p.DUnused1), FloatToStr(p.DUnused2) });
}

bool IsValidDataPointerStr(const QString& text)
{
    const QStringList f = qel::SplitFields(text, PointerFieldCount);
    if (f.size() != PointerFieldCount)
        return false;
    // The folder, the extension and the reserved texts must be storable again as they stand.
    for (int i : { 3, 4, 5, 6 }) {
        if (!qel::IsStorableText(f[i]))
            return false;
    }
    // The version is compared as text, so this literal has to change together with
    // AutomationRecordVersion. The folder needs 2 to 255 characters.
    return f[0] == u"60" && f[3].size() >= 2 && f[3].size() <= 255 && IsValidExtension(f[4]);
}

void LoadProtocols(const QString& folder, const QString& kind, QStringList& names, QStringList& texts)
{
    // Cleared before the kind is checked, so an unknown kind returns empty lists rather than the
    // caller's old entries.
    names.clear();
    texts.clear();
    const ProtocolSections sections = SectionsOfKind(kind);
    if (!sections.valid)
        return;
    const QString file = qel::AutomationSettingsFile(folder);
    qel::LoadNamedTexts(
        file, sections.names,
        [&](const QString& name, bool& ok) {
            return qel::ReadNumberedSettingsEntry(file, sections.texts, name, qel::ProtocolPieceCount, &ok);
        },
        [&](const QString& text) { return kind == u"G" || IsValidDataProtocolStr(text); },
        [&](const QString& name) { DeleteProtocol(folder, kind, name); }, names, texts);
}

bool AddProtocolName(const QString& folder, const QString& kind, const QString& name)
{
    const ProtocolSections sections = SectionsOfKind(kind);
    return sections.valid
        && qel::WriteSettingsEntry(qel::AutomationSettingsFile(folder), sections.names, name, NameValue);
}

bool WriteProtocol(
    const QString& folder, const QString& kind, const QString& name, const TAutoDataProtocol& protocol)
{
    const ProtocolSections sections = SectionsOfKind(kind);
    if (!sections.valid)
        return false;
    TAutoDataProtocol copy = protocol;
    // Only "D" and "G" get past the check above, so the other branch means "G" and stores an empty
    // text.
    const QString text = kind == u"D" ? DataProtocolToStr(copy) : GraphProtocolToStr(copy);
    return qel::WriteNumberedSettingsEntry(
        qel::AutomationSettingsFile(folder), sections.texts, name, text, qel::ProtocolPieceCount);
}

bool DeleteProtocol(const QString& folder, const QString& kind, const QString& name)
{
    const ProtocolSections sections = SectionsOfKind(kind);
    if (!sections.valid)
        return false;
    const QString file = qel::AutomationSettingsFile(folder);
    const bool nameDeleted = qel::DeleteSettingsEntry(file, sections.names, name);
    const bool textDeleted
        = qel::DeleteNumberedSettingsEntry(file, sections.texts, name, qel::ProtocolPieceCount);
    return nameDeleted && textDeleted;
}

QString GraphProtocolToStr(const TAutoDataProtocol&)
{
    return QString();
}
