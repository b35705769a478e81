/*
 * Reads version 1.0 data, either a pair of count and value files or a plain list, and stores them
 * as replicate data. Both readers fill a QEL10Data whose status tells how reading ended;
 * StoreQEL10 then takes it through the capacity check, the range check, the store and the report.
 * A file that cannot be read is passed on as empty input, which the readers turn into status 1.
 * The importers reset global blank-specimen and low-mean state before reading. The dialog checks
 * at the end are separate and return their texts to the caller.
 */
#include "datafiles/QEL10Import.h"

#include "datafiles/DataFiles.h"
#include "datafiles/FileState.h"
#include "datafiles/ImportAssignment.h"
#include "datafiles/ImportChecks.h"
#include "datafiles/ImportMessages.h"
#include "datafiles/ImportReports.h"
#include "grid/QELDataGrids.h"
#include "numeric/NumberFormat.h"
#include "platform/FileChecks.h"
#include "platform/FormatSettings.h"
#include "settings/ProcGlobals.h"
#include "settings/SettingsFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qel {

namespace {

constexpr double Missing = -1e301;
constexpr int MaxRecords = 500000;
constexpr int MaxListLines = 500000;

// Records are four bytes long and numbered from 0. A partial record at the end counts as absent:
// 10 bytes hold records 0 and 1, while record 2 would need 12. On failure value is left as it was.
bool ReadInt32(const QByteArray& bytes, qsizetype record, qint32& value)
{
    if ((record + 1) * 4 > bytes.size())
        return false;
    value = qFromLittleEndian<qint32>(bytes.constData() + record * 4);
    return true;
}

bool ReadFloat32(const QByteArray& bytes, qsizetype record, float& value)
{
    qint32 raw = 0;
    if (!ReadInt32(bytes, record, raw))
        return false;
    // The bit pattern is copied, not converted as a number; ReadInt32 has already settled the byte
    // order.
    std::memcpy(&value, &raw, sizeof value);
    return true;
}

// NRep becomes the largest count and NObs the sum. Sets are added through here only, which keeps
// the totals in step with Counts; the caller looks after Values.
void AddSet(QEL10Data& d, int count)
{
    ++d.NSet;
    d.Counts.push_back(count);
    d.NRep = std::max(d.NRep, count);
    d.NObs += count;
}

// Keeps the sets whose values were all read.
void KeepCompleteSets(QEL10Data& d)
{
    // Counts 3, 4, 2 with 8 values read keep two sets and 7 values: the third set would need 9, so
    // it goes together with its single value. The totals are then rebuilt from zero.
    std::vector<int> kept;
    size_t values = 0;
    for (int c : d.Counts) {
        if (values + static_cast<size_t>(c) > d.Values.size())
            break;
        kept.push_back(c);
        values += static_cast<size_t>(c);
    }
    d.Values.resize(values);
    d.Counts.clear();
    d.NSet = d.NRep = d.NObs = 0;
    for (int c : kept)
        AddSet(d, c);
}

// A list line as a value; false for a line that is not a number.
bool ListValue(const QString& line, double& value)
{
    // A lone decimal separator, with or without a minus sign, is a zero value; without this case
    // it could be taken for a line that ends the set.
    if (line == QLatin1String(".") || line == QLatin1String(",") || line == QLatin1String("-.")
        || line == QLatin1String("-,")) {
        value = 0;
        return true;
    }
    return !line.isEmpty() && TryStrToFloat(LocalizeDecimalSeparator(line), value) && std::isfinite(value);
}

} // namespace

double ConvertQEL10Value(float value)
{
    const double v = value;
    // NaN has to be handled first: the comparison with 1e17 is false for it, so it would reach the
    // formatter.
    if (std::isnan(v))
        return Missing;
    // Magnitudes from 1e17 up, infinities included, take the overflow mark without being
    // formatted: 2e17 ends as 10000001 and negative infinity as -10000001.
    const QString text = std::fabs(v) >= 1e17 ? QStringLiteral("*") : FormatToDecimalPosition(7, 1, v);
    if (text.startsWith(QLatin1Char('*')))
        return v < 0 ? -10000001.0 : 10000001.0;
    // The result is the number the text shows, so digits that did not fit into the text are
    // dropped.
    return StrToFloat(text);
}

bool IsQEL10Extension(const QString& fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toUpper();
    return QFileInfo(fileName).fileName().contains(QLatin1Char('.'))
        && (ext == QLatin1String("OBS") || ext == QLatin1String("REP"));
}

// For "run.1.obs" this tries "run.1.REP", then "run.1.rep", then a file of that name in any letter
// case, and finally returns "run.1.REP" although it does not exist. The caller must therefore
// still check the file. Any suffix other than OBS leads to an OBS companion.
QString QEL10CompanionName(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    const QString other
        = suffix.toUpper() == QLatin1String("OBS") ? QStringLiteral("REP") : QStringLiteral("OBS");
    // Only the suffix is cut off, so base still ends with the dot.
    const QString base = info.fileName().left(info.fileName().size() - suffix.size());
    const QDir dir = info.absoluteDir();
    const bool lower = !suffix.isEmpty() && suffix == suffix.toLower();
    for (const QString& ext : { other, lower ? other.toLower() : other }) {
        const QFileInfo candidate(dir.filePath(base + ext));
        if (candidate.exists())
            return candidate.absoluteFilePath();
    }
    const QString wanted = base + other;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (QString::compare(name, wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return dir.filePath(wanted);
}

// Whatever does not end in OBS is taken as the count file, so the extension should be checked
// beforehand.
void QEL10PairNames(const QString& fileName, QString& obsName, QString& repName)
{
    const QString full = QFileInfo(fileName).absoluteFilePath();
    if (QFileInfo(full).suffix().toUpper() == QLatin1String("OBS")) {
        obsName = full;
        repName = QEL10CompanionName(full);
    } else {
        repName = full;
        obsName = QEL10CompanionName(full);
    }
}

// The counts are read first because their sum says how many values to fetch. Counts 3, 2, 0 make
// two sets and five values; further values in the other file are ignored. When a count is refused,
// the sets before it are kept and the status tells why reading stopped.
void ReadQEL10Pair(const QByteArray& repBytes, const QByteArray& obsBytes, QEL10Data& d,
    const std::function<void(int)>& step)
{
    d = QEL10Data();
    const qsizetype repRecords = repBytes.size() / 4;
    const int repIncr = static_cast<int>(repRecords / 7 + 1);
    for (qsizetype r = 0;; ++r) {
        if (r >= MaxRecords) {
            d.IStatus = 2;
            break;
        }
        if (step)
            step(repIncr);
        qint32 c = 0;
        // The counts must end with a zero record; running out of bytes before it gives status 2.
        if (!ReadInt32(repBytes, r, c)) {
            d.IStatus = 2;
            break;
        }
        if (c == 0)
            break;
        if (c < 0 || c > QEL10MaxPerSet) {
            d.IStatus = 2;
            break;
        }
        // c is already limited here, so the sum cannot overflow. With 180000 values present, a
        // count of 30000 stops with status 3; the set is not cut to fit.
        if (d.NObs + c > QEL10MaxValues) {
            d.IStatus = 3;
            break;
        }
        if (d.NSet == QEL10MaxSets) {
            d.IStatus = 3;
            break;
        }
        AddSet(d, c);
    }
    if (d.NSet == 0) {
        d.IStatus = 1;
        return;
    }
    const int obsIncr = static_cast<int>(obsBytes.size() / 4 / 7 + 1);
    d.Values.reserve(static_cast<size_t>(d.NObs));
    bool short_ = false;
    for (qsizetype i = 0; i < d.NObs; ++i) {
        float v = 0;
        if (!ReadFloat32(obsBytes, i, v)) {
            short_ = true;
            break;
        }
        d.Values.push_back(ConvertQEL10Value(v));
        if (step)
            step(obsIncr);
    }
    // Too few values replace an earlier status 3 by 2, and a set that is only partly read is
    // dropped whole.
    if (short_) {
        d.IStatus = 2;
        KeepCompleteSets(d);
    }
    if (d.NSet == 0 || d.Values.empty()) {
        d = QEL10Data();
        d.IStatus = 1;
    }
}

void ReadQEL10List(const QString& text, QEL10Data& d, const std::function<void(int)>& step)
{
    d = QEL10Data();
    std::vector<double> current;
    // Moves the collected values into d as one set. With nothing collected it does nothing, so
    // several separator lines in a row make no empty sets.
    const auto close = [&] {
        if (current.empty())
            return;
        if (d.NSet == QEL10MaxSets) {
            d.IStatus = 3;
            current.clear();
            return;
        }
        d.Values.insert(d.Values.end(), current.begin(), current.end());
        AddSet(d, static_cast<int>(current.size()));
        current.clear();
    };
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty() && text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    const qsizetype count = std::min<qsizetype>(lines.size(), MaxListLines);
    for (qsizetype i = 0; i < count; ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (step)
            step(14286);
        double value = 0;
        if (ListValue(line, value)) {
            // A set may hold exactly 50000 values. One more discards that whole set, not just the
            // excess, and ends reading with the earlier sets kept.
            if (current.size() >= static_cast<size_t>(QEL10MaxPerSet)) {
                d.IStatus = 2;
                current.clear();
                break;
            }
            // NObs covers only closed sets, so the running one is added to test the total.
            // Clearing current keeps the close call after the loop from storing it.
            if (d.NObs + current.size() >= static_cast<size_t>(QEL10MaxValues)) {
                d.IStatus = 3;
                current.clear();
                break;
            }
            if (step)
                step(14286);
            current.push_back(value);
            continue;
        }
        // A line that is not a number ends the set; an empty one also ends the reading, as does a
        // set that close could not take.
        close();
        if (d.IStatus == 3 || line.isEmpty())
            break;
    }
    close();
    if (d.NSet == 0)
        d.IStatus = 1;
}

// The separator is not a number, so ReadQEL10List would end a set at it too.
QString QEL10ViewText(const QEL10Data& d)
{
    QStringList lines;
    size_t at = 0;
    for (size_t s = 0; s < d.Counts.size(); ++s) {
        if (s > 0)
            lines << QStringLiteral("============");
        for (int i = 0; i < d.Counts[s] && at < d.Values.size(); ++i)
            lines << FloatToStr(d.Values[at++]);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace qel

// ---- the import

namespace qel {

namespace {

// Steps after reading, shared by pairs and list files: the capacity check of the open document,
// the range check, the store call and the reports.
bool StoreQEL10(ImportHost& h, QEL10Data& d, const QString& DataStore, const QString& FType)
{
    ImportSession s;
    s.Options.DFType = QStringLiteral("D");
    s.Options.DataStore = DataStore;
    if (TQELDataGrid* open = h.OpenGrid()) {
        s.Open = OpenGridExtent(*open);
        s.OpenMinimumSets = OpenGridMinimumSets(*open);
    }
    int status = d.IStatus;
    // Working copies: CheckDataAdd can lower them to what the open document has room for, while d
    // keeps what was read. The steps below must use these, not the members of d.
    int NSet = d.NSet, NRep = d.NRep, NObs = d.NObs;
    if (status != 1) {
        // The leading 0 shifts the counts so that set 1 is at index 1.
        std::vector<int> counts(1, 0);
        counts.insert(counts.end(), d.Counts.begin(), d.Counts.end());
        if (!CheckDataAdd(NSet, NRep, NObs, DataStore, counts, s.Open))
            status = NSet > 0 ? ImportStatusReduced : ImportStatusNoRoom;
    }
    h.UpdateProgressBar();
    // Status 2 and 3 go on from here, since some complete sets were read. They travel in s to
    // FinishImport.
    if (status == 1 || status == ImportStatusNoRoom) {
        InitLoBLoD(BlankSpecimens);
        return AbortImport(h, status, FType);
    }
    // Copies the first NSet sets, and below the first NObs values, so a reduction drops sets from
    // the end. The session arrays count from 1, the vectors of d from 0.
    for (int i = 0; i < NSet; ++i)
        s.ImportCounts[static_cast<size_t>(i) + 1] = d.Counts[static_cast<size_t>(i)];
    for (int i = 0; i < NObs; ++i)
        s.ImportValues[static_cast<size_t>(i) + 1] = d.Values[static_cast<size_t>(i)];
    s.NSet = NSet;
    s.NRep = NRep;
    s.IStatus = status;
    s.ZeroValuesShownAsZero(NSet);
    const int range = CheckDataRange(
        s.NZero, s.NOver, s.NRej, NSet, NObs, s.ImportValues, s.ImportCounts, LowMeanAllowed);
    if (range != 0) {
        // Range codes 1 and 2 have their own messages; the rest share message 3 with two flags.
        // Code 310 sets the first flag, 301 the second and 311 both.
        const int index = range == 1 ? 1 : range == 2 ? 2 : 3;
        const QString text = MakeImportMessage(
            index, range == 310 || range == 311 ? 1 : 0, range == 301 || range == 311 ? 1 : 0);
        InitLoBLoD(BlankSpecimens);
        return RefuseImport(h, text);
    }
    h.UpdateProgressBar();
    // The store runs only after the range check has passed; if it fails, the summary is skipped.
    if (!StoreImport(h, s, NObs))
        return false;
    FinishImport(h, s, DataStore == QLatin1String("New") ? 74 : 24, FType);
    return true;
}

} // namespace

QString QEL10SourceText(const QString& obsName)
{
    return QStringLiteral("QEL version 1.0 file ") + QFileInfo(obsName).fileName();
}

QString QEL10ListSourceText(const QString& listName)
{
    return QStringLiteral("list file ") + QFileInfo(listName).fileName();
}

bool ImportQEL10(ImportHost& h, const QString& OpenFileName, const QString& DataStore)
{
    // These are globals that may hold state from an earlier import. LowMeanAllowed must be cleared
    // before StoreQEL10, which hands it to the range check.
    InitLoBLoD(BlankSpecimensWork);
    InitLoBLoD(BlankSpecimens);
    LowMeanAllowed = false;
    QString obsName, repName;
    QEL10PairNames(OpenFileName, obsName, repName);
    h.SetupProgressBar(
        QStringLiteral("Importing QEL 1.0 file"), DataStore == QLatin1String("New") ? 300 : 100, 4);
    QByteArray rep, obs;
    // An unreadable count file gives no sets. An unreadable value file makes the first value fail,
    // so KeepCompleteSets drops the sets that were counted. Both end as status 1.
    if (!ReadFileBytes(repName, rep))
        rep.clear();
    if (!ReadFileBytes(obsName, obs))
        obs.clear();
    QEL10Data d;
    ReadQEL10Pair(rep, obs, d, [&](int incr) { h.CheckProgressBar(incr); });
    return StoreQEL10(h, d, DataStore, QEL10SourceText(obsName));
}

bool ImportQEL10List(ImportHost& h, const QString& OpenFileName, const QString& DataStore)
{
    InitLoBLoD(BlankSpecimensWork);
    InitLoBLoD(BlankSpecimens);
    LowMeanAllowed = false;
    h.SetupProgressBar(
        QStringLiteral("Importing list file"), DataStore == QLatin1String("New") ? 300 : 100, 4);
    QByteArray bytes;
    QString text;
    // The text is cleared when decoding fails as well, so partly decoded content is not imported.
    if (!ReadFileBytes(OpenFileName, bytes) || !DecodeImportText(bytes, text))
        text.clear();
    // Frees the raw bytes before the text is split into lines, as both can be large.
    bytes.clear();
    QEL10Data d;
    ReadQEL10List(text, d, [&](int incr) { h.CheckProgressBar(incr); });
    return StoreQEL10(h, d, DataStore, QEL10ListSourceText(OpenFileName));
}

} // namespace qel

namespace qel {

namespace {

enum class SizeState { Missing, Unreadable, Empty, Ok };

// A folder counts as missing, and the size is looked at only for a regular, readable file.
SizeState FileSizeState(const QString& fileName)
{
    switch (CheckFileForReading(fileName)) {
    case FileKind::Missing:
    case FileKind::Folder:
        return SizeState::Missing;
    case FileKind::NotRegular:
    case FileKind::NotReadable:
        return SizeState::Unreadable;
    case FileKind::Regular:
        break;
    }
    return QFileInfo(fileName).size() == 0 ? SizeState::Empty : SizeState::Ok;
}

const QString NotFoundText = QStringLiteral(
    "The specified file cannot be found.  Make sure  that the correct path and filename are given.");
const QString WrongTypeText = QStringLiteral("Invalid file type selected.  A QEL version 1.0 file must have "
                                             "either a .OBS or .REP extension.  Refer to "
                                             "on-line help for more information.");

} // namespace

// Blank input stays empty instead of becoming a path, which lets the callers test for it.
QString ExpandQEL10FileName(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? t : QFileInfo(t).absoluteFilePath();
}

// A light test for enabling buttons: it looks at neither the size, the access nor the companion,
// which CheckQEL10File does.
bool QEL10FileUsable(const QString& text, bool listMode)
{
    const QString full = ExpandQEL10FileName(text);
    return !full.isEmpty() && QFileInfo(full).isFile() && (listMode || IsQEL10Extension(full));
}

// Disable is true when the name itself is no use: blank, of the wrong type or not found, as
// QEL10FileUsable would judge it. Empty, inaccessible or companion problems leave the buttons
// enabled, so the user can try again with the same name.
QEL10FileCheck CheckQEL10File(const QString& text, bool listMode, bool forView)
{
    const QString full = ExpandQEL10FileName(text);
    if (full.isEmpty())
        return { QStringLiteral("Please specify a path and filename."), true };
    // Before OK the extension is tested ahead of the file; for View File it is tested after it, so
    // there a mistyped name reports a missing file, not a wrong type.
    if (!forView && !listMode && !IsQEL10Extension(full))
        return { WrongTypeText, true };
    const QString unreadable = QStringLiteral("Could not access the specified file.  It might be locked by "
                                              "another application or else contains data "
                                              "that cannot be interpreted");
    switch (FileSizeState(full)) {
    case SizeState::Missing:
        return { NotFoundText, true };
    case SizeState::Unreadable:
        return { unreadable + (forView ? QStringLiteral(" as text.") : QStringLiteral(".")), false };
    case SizeState::Empty:
        return { QStringLiteral("The specified file is empty."), false };
    case SizeState::Ok:
        break;
    }
    // A list file stands alone, so the companion checks below are for pairs only.
    if (listMode)
        return {};
    if (forView && !IsQEL10Extension(full))
        return { WrongTypeText, true };
    const QString companion = QEL10CompanionName(full);
    const QString companionName = QFileInfo(companion).fileName();
    switch (FileSizeState(companion)) {
    case SizeState::Missing:
        if (forView)
            return { QStringLiteral("Could not find the companion file ") + companionName
                    + QStringLiteral("."),
                false };
        return { QStringLiteral(
                     "QEL version 1.0 data are stored in a pair of files with .OBS and .REP extensions.  "
                     "File ")
                + QFileInfo(full).fileName() + QStringLiteral(" was located, but could not find file ")
                + companionName + QStringLiteral("."),
            false };
    case SizeState::Unreadable:
        return { QStringLiteral("Could not access the companion file ") + companionName
                + QStringLiteral(
                    ".  It might be locked by another application or else contains data that cannot be "
                    "interpreted."),
            false };
    case SizeState::Empty:
        return { QStringLiteral("The companion file, ") + companionName + QStringLiteral(", is empty."),
            false };
    case SizeState::Ok:
        break;
    }
    return {};
}

} // namespace qel
