/*
 * Works on graph templates as names and texts in the program folder. The name checks return a
 * refusal text, storing answers whether the writes succeeded, and reading a template file sends
 * each usable entry through the same store routine as a new template. The comparison at the end
 * decides whether an edit changed something that matters for one graph kind. Stored names are
 * passed in, not kept here, so a caller has to reload its lists after storing or deleting.
 */
#include "templates/TemplateCommands.h"

#include "platform/FailurePoints.h"
#include "settings/GraphTemplateStorage.h"
#include "settings/ProcGlobals.h"
#include "settings/StoredTextCheck.h"

#include <QFileInfo>

#include <algorithm>

namespace qel {

namespace {

const QString InUseText = QStringLiteral(
    "The name assigned to this template is already in use.  Please specify an alternative name.");
const QString RenameInUseText
    = QStringLiteral("This template name is already in use.  Please specify an alternative name.");

// Turns the code into the character it stands for and compares that with the one on show. With
// "S", a program separator ',' and '.' on show the answer is true; with "P" and '.' it is false.
bool DecimalSignDiffers(const QString& decSep, QChar gtDecChar, QChar programSeparator)
{
    if (decSep == QLatin1String("S"))
        return programSeparator != gtDecChar;
    if (decSep == QLatin1String("P"))
        return gtDecChar != QLatin1Char('.');
    return gtDecChar != QLatin1Char(',');
}

// Compares what is special to the profile kinds 1 to 3. Colour settings count only outside Mono,
// and the CI colour flag only for kind 3; the axis label compared is the one belonging to the
// kind.
bool ProfileDiffers(int kind, const TGraphTemplate& w, const TGraphTemplate& s)
{
    if (!w.Mono) {
        if (w.DataColors != s.DataColors || w.VFColors != s.VFColors
            || (kind == 3 && w.CIColors != s.CIColors))
            return true;
        // The flags are equal in both templates by now, so testing the working one is enough. With
        // all of them off, the drawing order and the three colours are ignored and a change in
        // them is no difference.
        if (w.DataColors || w.VFColors || (kind == 3 && w.CIColors)) {
            if (w.DataOnTop != s.DataOnTop)
                return true;
            for (std::size_t i = 0; i < 3; ++i) {
                if (w.Colors[i] != s.Colors[i])
                    return true;
            }
        }
        if (w.DataColors && w.SingleData != s.SingleData)
            return true;
    }
    if (kind == 1)
        return w.VarYLabel != s.VarYLabel;
    if (kind == 2)
        return w.SDYLabel != s.SDYLabel;
    return w.CVYLabel != s.CVYLabel;
}

// Last stage of TemplatesDifferForKind: texts, line widths and drawing order. Kinds 4 to 7 have
// their own fields, and every other kind is treated as a profile.
bool LabelsDiffer(int kind, const TGraphTemplate& w, const TGraphTemplate& s)
{
    switch (kind) {
    case 4:
        return w.HistYLabel != s.HistYLabel || w.HistSetIDStr != s.HistSetIDStr || w.HistNStr != s.HistNStr
            || w.HistMinStr != s.HistMinStr || w.HistMaxStr != s.HistMaxStr || w.HistMeanStr != s.HistMeanStr
            || w.HistSDStr != s.HistSDStr || w.HistCVStr != s.HistCVStr;
    case 5:
        return w.ErrorYLabel != s.ErrorYLabel || w.BVStr != s.BVStr || w.BVError1Str != s.BVError1Str
            || w.BVError2Str != s.BVError2Str;
    case 6:
        // Which of data and line lies on top counts only when their colours differ. The caller has
        // already found both colours equal in the two templates, so looking at the working one
        // suffices.
        if (!w.Mono && w.RegDataColor != w.RegLineColor && w.RegDataOnTop != s.RegDataOnTop)
            return true;
        return w.RegLineWid != s.RegLineWid || w.RegWyxStr != s.RegWyxStr || w.RegWxyStr != s.RegWxyStr
            || w.RegExyStr != s.RegExyStr;
    case 7:
        if (!w.Mono && w.BADataColor != w.GraphColor && w.BADataOnTop != s.BADataOnTop)
            return true;
        return w.BALineWid != s.BALineWid || w.BARefStyle != s.BARefStyle || w.BATitle != s.BATitle
            || w.BAXLabel != s.BAXLabel || w.BAYRaw != s.BAYRaw || w.BAUpperLabel != s.BAUpperLabel
            || w.BAMeanLabel != s.BAMeanLabel || w.BALowerLabel != s.BALowerLabel;
    default:
        return ProfileDiffers(kind, w, s);
    }
}

} // namespace

QString MakeTempStr()
{
    return MakeGraphTemplateText(WorkingTemplate);
}

QString TemplateDecSepCode(const QString& decSep)
{
    return decSep == QLatin1String("S") || decSep == QLatin1String("P") ? decSep : QStringLiteral("C");
}

QChar TemplateDecimalChar(const QString& decSep, QChar programSeparator)
{
    if (decSep == QLatin1String("S"))
        return programSeparator;
    if (decSep == QLatin1String("P"))
        return QLatin1Char('.');
    return QLatin1Char(',');
}

// Tests for "C" literally, so an unknown code gets the program's own separator here while
// TemplateDecimalChar answers ','. Passing the code through TemplateDecSepCode first makes the two
// agree.
QChar PreviewDrawingSeparator(const QString& decSep, QChar programSeparator)
{
    if (programSeparator == QLatin1Char('.') && decSep == QLatin1String("C"))
        return QLatin1Char(',');
    if (programSeparator == QLatin1Char(',') && decSep == QLatin1String("P"))
        return QLatin1Char('.');
    return programSeparator;
}

bool IsReservedTemplateName(const QString& name)
{
    return name.compare(QLatin1String("PROGRAM DEFAULT"), Qt::CaseInsensitive) == 0;
}

// All checks see the trimmed name, so " Program Default " is refused as reserved. The caller gets
// only a refusal text back and has to trim the name itself before storing it.
QString NewTemplateNameRefusal(const QString& name, const QStringList& storedNames)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Please enter a name for the new template.");
    if (IsReservedTemplateName(trimmed) || IndexOfName(storedNames, trimmed) >= 0)
        return InUseText;
    return CheckStoredName(trimmed, QStringLiteral("template name"));
}

QString RenameTemplateRefusal(const QString& name, const QString& current, const QStringList& storedNames)
{
    const QString trimmed = name.trimmed();
    // Must come first: the unchanged name is accepted without meeting the later checks, one of
    // which would find it in the list.
    if (trimmed == current)
        return {};
    if (trimmed.isEmpty())
        return QStringLiteral("Please enter a name for the selected template.");
    if (IsReservedTemplateName(trimmed))
        return RenameInUseText;
    // With current "Linear", the new name "LINEAR" matches only the entry being renamed and
    // passes. With "Log" also stored, "LOG" matches another entry and is refused.
    for (const QString& stored : storedNames) {
        if (stored.compare(trimmed, Qt::CaseInsensitive) == 0 && stored != current)
            return RenameInUseText;
    }
    return CheckStoredName(trimmed, QStringLiteral("template name"));
}

int ReloadTemplates(const QString& folder, QStringList& names, QStringList& texts, TGraphTemplate& working)
{
    int index = -1;
    LoadGraphTemplates(folder, names, texts, index, working);
    // List index i becomes combo index i + 1, because entry 0 is the program default. An index
    // still at -1 gives 0, index 2 gives 3, and the clamp keeps the answer within the combo's
    // entries.
    return std::clamp(index + 1, 0, static_cast<int>(names.size()));
}

int TemplateComboIndex(const QStringList& names, const QString& name)
{
    if (name == ProgramDefaultTemplateName)
        return 0;
    // Stored names follow the program default, so the one at index 2 is combo entry 3. The -1 for
    // a missing name is kept apart, as adding 1 would turn it into the program default.
    const qsizetype i = IndexOfName(names, name);
    return i < 0 ? -1 : static_cast<int>(i) + 1;
}

bool StoreNewTemplate(const QString& folder, const QString& name, const QString& text)
{
    FailurePoint("template store");
    // The name is added first, and the text is written only if that succeeded. A false answer can
    // therefore mean that neither was stored or that just the name was.
    return AddGraphTemplateName(folder, name) && WriteGraphTemplate(folder, name, text);
}

bool StoreModifiedTemplate(const QString& folder, const QString& name, const QString& text)
{
    FailurePoint("template store");
    return WriteGraphTemplate(folder, name, text);
}

bool DeleteStoredTemplate(const QString& folder, const QString& name)
{
    // Read before the deletion, while the default ID still tells whether this template is the one
    // it names.
    const bool wasDefault = ReadDefaultTemplateID(folder) == name;
    DeleteGraphTemplate(folder, name);
    return !wasDefault || WriteDefaultTemplateID(folder, QString());
}

// Takes the file's templates one by one: filter the name, ask about a stored match, store, then
// drop the old spelling. One failed write is counted and the loop goes on, so the remaining
// templates still get their turn.
TemplateFileReadResult ReadTemplatesFromFile(const QString& folder, const QString& fileName,
    const QStringList& storedNames, const std::function<bool(const QString& storedName)>& askReplace)
{
    TemplateFileReadResult result;
    // Only the last extension counts and its letter case does not: "set.old.kxt" is accepted,
    // "set.kxt.old" is not.
    if (QFileInfo(fileName).suffix().toUpper() != QLatin1String("KXT")) {
        result.Outcome = TemplateFileReading::WrongType;
        return result;
    }
    QStringList names, texts;
    LoadFileTemplates(fileName, names, texts);
    if (names.isEmpty()) {
        result.Outcome = TemplateFileReading::Unreadable;
        return result;
    }
    // Fetched before the loop, which may delete the very template that is the default.
    const QString defaultName = ReadDefaultTemplateID(folder);
    bool read = false;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        // A name with outer blanks is skipped, not trimmed, so that each template is stored under
        // exactly the name in the file. A name of 25 characters passes the length test, one of 26
        // does not.
        if (IsReservedTemplateName(name) || name.trimmed().isEmpty() || name.trimmed() != name
            || name.size() > TemplateNameMaxLength
            || !CheckStoredName(name, QStringLiteral("template name")).isEmpty())
            continue;
        QString replaced;
        bool skip = false;
        for (const QString& stored : storedNames) {
            if (stored.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            // A yes for the identical spelling leaves replaced empty, because the store overwrites
            // that entry and deleting it afterwards would lose the new text. With "Plot" stored
            // and "PLOT" in the file, "Plot" is remembered for deletion.
            if (!askReplace(stored))
                skip = true;
            else if (stored != name)
                replaced = stored;
            break;
        }
        if (skip)
            continue;
        const bool written = StoreNewTemplate(folder, name, texts[i]);
        if (!written)
            ++result.DiskFailures;
        // The old spelling is removed only once the new template is written, so a failed write
        // leaves the user's stored template in place.
        if (written && !replaced.isEmpty()) {
            DeleteGraphTemplate(folder, replaced);
            if (replaced == defaultName && !WriteDefaultTemplateID(folder, name))
                ++result.DiskFailures;
        }
        // Set even when the write failed. Read thus means that at least one template was taken up,
        // and a caller has to look at DiskFailures as well to know whether all were stored.
        read = true;
    }
    result.Outcome = read ? TemplateFileReading::Read : TemplateFileReading::NothingRead;
    return result;
}

QString ReplaceTemplateQuestion(const QString& storedName)
{
    return QStringLiteral("Do you want to replace the existing template;\n\n\"") + storedName
        + QStringLiteral("\"\n\nwith a template of the same name found in the disk file?");
}

QString DeleteTemplateQuestion(const QString& name)
{
    return QStringLiteral("Please confirm the deletion of template;\n\n\"") + name + QLatin1Char('"');
}

// Works through the fields in groups and stops at the first difference. Fields that belong to
// other kinds are left out, so a changed histogram colour, for example, does not count as an edit
// while kind 1 is on show.
bool TemplatesDifferForKind(
    int kind, const TGraphTemplate& w, const TGraphTemplate& s, QChar gtDecChar, QChar programSeparator)
{
    if (w.Mono != s.Mono || w.BGColor != s.BGColor || w.GraphColor != s.GraphColor
        || w.TitleColor != s.TitleColor || w.LabelColor != s.LabelColor)
        return true;
    if ((kind == 3 || kind == 6) && w.IDColor != s.IDColor)
        return true;
    if (kind == 4 && w.HistDataColor != s.HistDataColor)
        return true;
    if (kind == 5
        && (w.BVColor != s.BVColor || w.Error1Color != s.Error1Color || w.Error2Color != s.Error2Color
            || w.MeanArrowColor != s.MeanArrowColor || w.PointerColor != s.PointerColor))
        return true;
    if (kind == 6 && (w.RegDataColor != s.RegDataColor || w.RegLineColor != s.RegLineColor))
        return true;
    if (w.TickFont != s.TickFont || w.AxisFont != s.AxisFont || w.TitleFont != s.TitleFont
        || w.LabelFont != s.LabelFont || w.TickStyle != s.TickStyle || w.AxisStyle != s.AxisStyle
        || w.TitleStyle != s.TitleStyle || w.LabelStyle != s.LabelStyle || w.TickSize != s.TickSize
        || w.AxisSize != s.AxisSize || w.TitleSize != s.TitleSize || w.LabelSize != s.LabelSize)
        return true;
    if (w.LineWid != s.LineWid || (kind <= 3 && w.VFWid != s.VFWid))
        return true;
    if (w.MajorLen != s.MajorLen || w.MinorLen != s.MinorLen)
        return true;
    // The working side is the character on show, not w.DecSep; only the saved template's code is
    // turned into a character.
    if (DecimalSignDiffers(s.DecSep, gtDecChar, programSeparator))
        return true;
    // Kind 6 keeps an aspect of its own, so changing the general one is no difference there, and
    // the reverse holds for the other kinds.
    if (kind == 6 ? w.RegAspect != s.RegAspect : w.Aspect != s.Aspect)
        return true;
    if ((kind == 3 || kind == 6) && w.UnusedInt1 != s.UnusedInt1)
        return true;
    return LabelsDiffer(kind, w, s);
}

} // namespace qel
