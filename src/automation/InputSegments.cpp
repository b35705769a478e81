/*
 * Decodes the tagged lines at the head of an input file, and the parts packed into its name, into
 * a data protocol. TakeSegmentLines strips the tagged lines, DecodeFileName builds the starting
 * protocol, DecodeInputSegments applies the segments to a copy, and CheckInputSpecs reports what
 * is still unspecified. Fields are split by "|" and their parts by "^", each step consuming text
 * from the front. An unusable value mostly leaves the setting as it was instead of failing. The
 * user axis checks accept a range only when it matches a tick layout they can encode.
 */
#include "automation/InputSegments.h"

#include "numeric/AxisLayout.h"
#include "numeric/LabelMarkup.h"
#include "numeric/MessagesAndDates.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "settings/ProtocolText.h"
#include "settings/SettingsFiles.h"
#include "settings/StoredTextCheck.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <initializer_list>

namespace {

QString NextTrimmed(QString& text, const char* separator)
{
    return NextField(text, QString::fromLatin1(separator)).trimmed();
}

// Takes the next "|" field and shortens the text; Sub does the same one level down with "^". In
// "Y^5^10|N" the first Field is "Y^5^10", and three Sub calls split it.
QString Field(QString& text)
{
    return NextTrimmed(text, "|");
}

QString Sub(QString& field)
{
    return NextTrimmed(field, "^");
}

// "Y" or "N" in any case sets the flag; other text leaves it.
void ApplyFlag(const QString& text, bool& flag)
{
    if (text.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0)
        flag = true;
    else if (text.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0)
        flag = false;
}

bool IsYes(const QString& text)
{
    return text.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
}

bool IsNo(const QString& text)
{
    return text.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0;
}

// ExtractInt reports a bad number as -1, which is in none of the lists used here, so one test
// covers both bad text and a value that is not offered.
bool OneOf(int value, std::initializer_list<int> allowed)
{
    for (int a : allowed)
        if (value == a)
            return true;
    return false;
}

// The field without its tag (all up to the first "|").
QString WithoutTag(const QString& segment)
{
    const qsizetype at = segment.indexOf(u'|');
    // Without a bar there are no fields, and the decoders then change nothing.
    return at < 0 ? QString() : segment.mid(at + 1);
}

// Upper-cased letters of `allowed`, each once in their order, at most `limit`.
QString KeepLetters(const QString& text, const QString& allowed, int limit)
{
    QString kept;
    // Order follows the input: "vbbx" with BEMPV allowed gives "VB".
    for (QChar c : text.toUpper())
        if (allowed.contains(c) && !kept.contains(c) && kept.size() < limit)
            kept += c;
    return kept;
}

// A canonical path is one of the roots or lies inside one.
bool PathInside(const QString& path, const QStringList& allowedFolders)
{
    for (const QString& root : allowedFolders) {
        QString canonicalRoot = QFileInfo(root).canonicalFilePath();
        // A blank or non-existent root is skipped; its canonical path would be empty, and an empty
        // prefix matches everything.
        if (root.trimmed().isEmpty() || canonicalRoot.isEmpty())
            continue;
        if (path == canonicalRoot)
            return true;
        // The closing slash stops a sibling from matching: "/data/out" must not admit
        // "/data/outside".
        if (!canonicalRoot.endsWith(u'/'))
            canonicalRoot += u'/';
        if (path.startsWith(canonicalRoot))
            return true;
    }
    return false;
}

// A folder that does not exist yet resolves through its deepest existing folder.
bool MissingFolderInside(const QString& folder, const QStringList& allowedFolders)
{
    // Cleaning resolves ".." parts first, so the part that does not exist yet cannot climb back
    // out of the folder found below.
    QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString rest;
    // Climbs until something exists, collecting the cut-off tail. For "/out/a/b" with only "/out"
    // present, path ends as "/out" and rest as "/a/b".
    for (;;) {
        const QFileInfo info(path);
        // A dangling link also stops the climb; its canonical path is empty, so the folder is
        // refused.
        if (info.exists() || info.isSymLink())
            break;
        const qsizetype cut = path.lastIndexOf(u'/');
        // The top of the path was reached without finding an existing folder.
        if (cut <= 0)
            return false;
        rest = path.mid(cut) + rest;
        path = path.left(cut);
    }
    const QFileInfo base(path);
    const QString canonical = base.canonicalFilePath();
    // The tail is appended to the resolved base, so links in the existing part are followed before
    // the comparison.
    return base.isDir() && !canonical.isEmpty() && PathInside(canonical + rest, allowedFolders);
}

bool InsideFolder(const QString& folder, const QStringList& allowedFolders)
{
    const QFileInfo info(folder);
    if (!info.exists() && !info.isSymLink())
        return MissingFolderInside(folder, allowedFolders);
    // An existing target must be a directory, and links are resolved before it is compared with
    // the roots.
    return info.isDir() && PathInside(info.canonicalFilePath(), allowedFolders);
}

// Taken when it lies inside the protocol's folders; one that does not exist yet is taken too, so
// that its output reports the missing location.
void ApplyFolder(const QString& text, const QStringList& allowedFolders, QString& location)
{
    const QString folder = text.trimmed().left(250);
    // A refused folder leaves the earlier location in force without a message.
    if (folder.size() > 1 && InsideFolder(folder, allowedFolders))
        location = folder;
}

// Plot label position, data symbols and confidence band: the first three fields of CV, SD, VAR.
void DecodePlotFields(
    QString& text, bool plotLabel, double& labelX, double& labelY, bool& data, int& dataSize, bool& ci)
{
    if (text.isEmpty())
        return;
    // The text is consumed through the reference, so the CV decoder can go on with field 4. This
    // field is taken off even when labels are disabled.
    QString f1 = Field(text);
    if (plotLabel) {
        const double x = ExtractReal(Sub(f1), 0, 1);
        const double y = ExtractReal(Sub(f1), 0, 1);
        // The position changes only as a pair; one bad coordinate discards both.
        if (x >= 0 && y >= 0) {
            labelX = x;
            labelY = y;
        }
    }
    if (text.isEmpty())
        return;
    QString f2 = Field(text);
    const QString flag = Sub(f2);
    // "N" keeps the stored symbol size. "Y" needs a size from 0 to 12, and without one neither the
    // flag nor the size changes.
    if (IsNo(flag)) {
        data = false;
    } else if (IsYes(flag)) {
        const int size = ExtractInt(Sub(f2), 0, 12);
        if (size >= 0) {
            data = true;
            dataSize = size;
        }
    }
    if (text.isEmpty())
        return;
    ApplyFlag(Field(text), ci);
}

int DecimalsIn(const QString& text)
{
    const qsizetype at = text.indexOf(qel::DecimalSeparator());
    return at < 0 ? 0 : int(text.size() - at - 1);
}

int ExponentOf(const QString& scientific)
{
    // Reads the signed number after the E, so a text ending in "E-3" gives -3.
    return scientific.mid(scientific.indexOf(u'E') + 1).toInt();
}

// Mantissa text "d" + separator + digits, as the first characters of the exponent form.
QString MantissaText(const char* digit, const char* decimals, int width)
{
    // Zeros fill the text to the width: digit 1, decimals 25 and width 8 give 1.250000, which can
    // be compared directly with a cut exponent form.
    QString m = QString::fromLatin1(digit) + qel::DecimalSeparator() + QString::fromLatin1(decimals);
    return m.leftJustified(width, u'0');
}

// Tick increment and scale of an interval text: three significant digits, fewer when the
// trailing ones are zero.
void EncodeInterval(const QString& intervalText, int& TickIncr, int& TickScale)
{
    double value = 0;
    qel::TryStrToFloat(intervalText, value);
    const QString s = qel::FormatScientific(value, 15);
    // The three digits are read as a whole number, which moves the decimal point two places, hence
    // the -2. For 0.25 the digits are 250 and the scale -3; the trailing zero is then dropped,
    // leaving 25 and -2.
    TickScale = ExponentOf(s) - 2;
    // The second character is the decimal separator, so it is skipped.
    const QString digits = s.left(1) + s.mid(2, 2);
    TickIncr = digits.toInt();
    if (digits.mid(1, 2) == QLatin1String("00")) {
        TickIncr = digits.left(1).toInt();
        TickScale += 2;
    } else if (digits.at(2) == u'0') {
        TickIncr = digits.left(2).toInt();
        TickScale += 1;
    }
}

// Label decimals F1 and F2 (-1 when none) of an axis range; false when the range is not allowed.
bool LabelFormats(
    double range, int scanDecimals, double tenthTolerance, double wholeTolerance, int& f1, int& f2)
{
    f2 = -1;
    if (range <= 2) {
        f1 = 2;
        // Decimals reach two places past the first non-zero one: a range of 0.05 gives 4, while 2
        // has no non-zero decimal and stays at 2.
        const QString s = qel::FormatFixed(range, scanDecimals);
        const qsizetype p = s.indexOf(qel::DecimalSeparator());
        for (qsizetype i = p + 1; p >= 0 && i < s.size(); ++i)
            if (s.at(i) != u'0') {
                f1 = int(i - p) + 2;
                break;
            }
        return true;
    }
    if (range <= 20) {
        // Ranges above 2 and up to 20 must be multiples of 0.1.
        if (std::fabs(10 * range - std::round(10 * range)) > tenthTolerance)
            return false;
        f1 = 1;
        // These ranges can be divided into steps of 1.25 (5 / 4 and 7.5 / 6), which need a second
        // decimal.
        if (range == 5 || range == 7.5)
            f2 = 2;
        return true;
    }
    if (std::fabs(range - std::floor(range)) > wholeTolerance)
        return false;
    f1 = 0;
    // Here the step can be 12.5 (50 / 4 and 75 / 6), which needs one decimal where whole numbers
    // otherwise suffice.
    if (range == 50 || range == 75)
        f2 = 1;
    return true;
}

QString TrimmedFixed(double x, int decimals)
{
    return TrimTrailingZeros(qel::FormatFixed(x, decimals));
}

} // namespace

// Reports empty, non-numeric and out-of-range text alike as -1, so the limits passed in must not
// be negative.
int ExtractInt(const QString& Str, int LL, int UL)
{
    int value = 0;
    if (Str.isEmpty() || !qel::TryStrToInt(Str, value) || value < LL || value > UL)
        return -1;
    return value;
}

double ExtractReal(const QString& Str, double LL, double UL)
{
    // A lone decimal character is zero before the limits are looked at. A caller whose range
    // starts above zero therefore has to reject 0 itself, as the axis decoders do.
    if (Str == QLatin1String(".") || Str == QLatin1String(","))
        return 0;
    double value = 0;
    if (Str.isEmpty() || !qel::TryStrToFloat(LocalizeDecimalSeparator(Str), value))
        return -1;
    if (value < LL - 1e-16 || value > UL + 1e-16)
        return -1;
    return value;
}

// Removes the leading tagged lines and stops at the first line without a tag, so the data lines
// remain. A repeated tag replaces the earlier text but is counted again in NSegments.
void TakeSegmentLines(QStringList& lines, TInputSegments& segments)
{
    struct Tag {
        const char* text;
        QString TInputSegments::*field;
    };
    // Each tag is paired with a pointer to the member it fills. The bar is part of the tag, so a
    // data line starting with "SD 5" is not taken for a segment.
    static const Tag tags[] = {
        { "ID|", &TInputSegments::IDStr },
        { "IN|", &TInputSegments::InputStr },
        { "EST|", &TInputSegments::EstimationStr },
        { "OUT|", &TInputSegments::OutputStr },
        { "GRA|", &TInputSegments::GraphsStr },
        { "CV|", &TInputSegments::CVPlotStr },
        { "SD|", &TInputSegments::SDPlotStr },
        { "VAR|", &TInputSegments::VarPlotStr },
    };
    segments = TInputSegments();
    while (!lines.isEmpty()) {
        const QString& line = lines.first();
        const Tag* found = nullptr;
        for (const Tag& tag : tags)
            if (line.startsWith(QLatin1String(tag.text), Qt::CaseInsensitive)) {
                found = &tag;
                break;
            }
        if (!found)
            break;
        // The line must be copied before the removal below, because the reference points into the
        // list.
        segments.*(found->field) = line;
        ++segments.NSegments;
        lines.removeFirst();
    }
}

namespace {

// The index is the position shared by the file name and the ID segment: protocol, label, title,
// header, save name. Each text part is cut to its own length.
void SetPart(int index, const QString& text, TFileNameParts& parts)
{
    const QString t = text.trimmed();
    switch (index) {
    case 0:
        parts.FProtocol = t;
        break;
    case 1:
        parts.FLabel = t.left(25);
        break;
    case 2:
        parts.FTitle = t.left(60);
        break;
    case 3:
        parts.FHeader = t.left(80);
        break;
    case 4: {
        // Anything up to the last slash of either kind is dropped, so the save name cannot choose
        // a folder. With no slash both searches give -1 and the whole text is kept.
        const qsizetype at = std::max(t.lastIndexOf(u'/'), t.lastIndexOf(u'\\'));
        parts.FSaveName = t.mid(at + 1).left(250);
        break;
    }
    default:
        break;
    }
}

} // namespace

TFileNameParts FileNameParts(const QString& inputFileName)
{
    TFileNameParts parts;
    // Only the last extension is removed. "P1^Run 5^Blood.txt" gives protocol "P1", label "Run 5"
    // and title "Blood", and the remaining parts stay empty.
    QString name = QFileInfo(inputFileName).completeBaseName();
    for (int i = 0; i < 5 && !name.isEmpty(); ++i)
        SetPart(i, NextField(name, QStringLiteral("^")), parts);
    return parts;
}

void ApplyIDSegment(const QString& idStr, TFileNameParts& parts)
{
    QString text = idStr.startsWith(QLatin1String("ID|"), Qt::CaseInsensitive) ? idStr.mid(3) : idStr;
    for (int i = 0; i < 5 && !text.isEmpty(); ++i) {
        const QString field = NextField(text, QStringLiteral("|"));
        // An empty field keeps the part already taken from the file name; a filled one replaces
        // it.
        if (!field.trimmed().isEmpty())
            SetPart(i, field, parts);
    }
}

// Builds the protocol in rising priority: defaults, then the protocol named by the file, then the
// individual parts from the name or ID segment.
void DecodeFileName(const QString& inputFileName, const QString& idStr, const QStringList& protocolNames,
    const QStringList& protocolTexts, const QString& folder, TFileNameParts& parts,
    TAutoDataProtocol& protocol)
{
    protocol = TAutoDataProtocol();
    SetDataProtocolDefaults(folder, protocol);
    // Cleared after the defaults are set, so CheckInputSpecs can tell a layout that was specified
    // from one that was not.
    protocol.FileType.clear();
    protocol.KXSOrder.clear();
    protocol.Orientation.clear();
    protocol.Separator.clear();
    protocol.Delimiter.clear();
    parts = FileNameParts(inputFileName);
    if (!idStr.isEmpty())
        ApplyIDSegment(idStr, parts);
    if (!parts.FProtocol.isEmpty()) {
        qsizetype index = -1;
        for (qsizetype i = 0; i < protocolNames.size(); ++i)
            if (protocolNames.at(i).compare(parts.FProtocol, Qt::CaseInsensitive) == 0) {
                index = i;
                break;
            }
        if (index >= 0 && index < protocolTexts.size())
            ParseDataProtocol(protocolTexts.at(index), protocol);
        else
            parts.FProtocol.clear();
    }
    if (!parts.FLabel.isEmpty())
        protocol.FileLabel = parts.FLabel;
    if (!parts.FTitle.isEmpty())
        protocol.GTitle = parts.FTitle;
    if (!parts.FHeader.isEmpty())
        protocol.Header = parts.FHeader;
    if (!parts.FSaveName.isEmpty())
        protocol.SaveName = parts.FSaveName;
    // As a last resort the document is named after the input file.
    if (protocol.SaveName.isEmpty())
        protocol.SaveName = QFileInfo(inputFileName).fileName();
}

QString DecodeInputSegments(const TInputSegments& segments, TAutoDataProtocol& target)
{
    // Work goes on in a copy, so a refusal from any segment leaves the target unchanged.
    TAutoDataProtocol protocol = target;
    // Captured before the output segment is decoded. That segment replaces locations one by one,
    // and a narrower first folder would otherwise shrink what the later ones are checked against.
    const QStringList allowed = ProtocolOutputFolders(protocol);
    if (!segments.InputStr.isEmpty()) {
        const QString refusal = DecodeInputStr(segments.InputStr, protocol);
        if (!refusal.isEmpty())
            return refusal;
    }
    if (!segments.EstimationStr.isEmpty())
        DecodeEstimationStr(segments.EstimationStr, protocol);
    if (!segments.OutputStr.isEmpty())
        DecodeOutputStr(segments.OutputStr, allowed, protocol);
    // Must come before the plot segments: label positions depend on PlotLabel, and the user X axis
    // depends on XScale, both set here.
    if (!segments.GraphsStr.isEmpty())
        DecodeGraphsStr(segments.GraphsStr, protocol);
    if (!segments.CVPlotStr.isEmpty())
        DecodeCVPlotStr(segments.CVPlotStr, protocol);
    if (!segments.SDPlotStr.isEmpty())
        DecodeSDPlotStr(segments.SDPlotStr, protocol);
    if (!segments.VarPlotStr.isEmpty())
        DecodeVarPlotStr(segments.VarPlotStr, protocol);
    // The other segments' texts (template names, labels) pass the same check.
    const QString refusal = qel::CheckDataProtocolTexts(protocol);
    if (!refusal.isEmpty())
        return QStringLiteral("Error:  ") + refusal;
    target = protocol;
    return QString();
}

QStringList ProtocolOutputFolders(const TAutoDataProtocol& protocol)
{
    return { protocol.VLocation, protocol.XLocation, protocol.BLocation, protocol.MLocation };
}

QString DecodeInputStr(QString InputStr, TAutoDataProtocol& target)
{
    TAutoDataProtocol protocol = target;
    QString text = WithoutTag(InputStr);
    for (int field = 1; field <= 8 && !text.isEmpty(); ++field) {
        // The untrimmed text is kept for the separator, since trimming would erase a tab or a
        // space.
        const QString raw = NextField(text, QStringLiteral("|"));
        const QString value = raw.trimmed();
        const QString upper = value.toUpper();
        // Worked out anew for each field, so a file type given in field 2 already governs fields 4
        // to 7.
        const bool notList = protocol.FileType != QLatin1String("L");
        switch (field) {
        case 1: {
            const QString type = value.left(40);
            // The markup check decides whether the type is usable, but the text is stored as
            // entered.
            if (!ValidateLabelMarkup(type).trimmed().isEmpty())
                protocol.DataType = type;
            break;
        }
        case 2:
            if (upper == QLatin1String("L") || upper == QLatin1String("D") || upper == QLatin1String("S"))
                protocol.FileType = upper;
            break;
        case 3:
            if (protocol.FileType == QLatin1String("S")
                && QStringList({ "NMS", "NSM", "MNS", "MSN", "SNM", "SMN" }).contains(upper))
                protocol.KXSOrder = upper;
            break;
        case 4:
            if (notList && (upper == QLatin1String("D") || upper == QLatin1String("A")))
                protocol.Orientation = upper;
            break;
        case 5:
            if (notList)
                ApplyFlag(value, protocol.SetNames);
            break;
        case 6:
            // Refuses characters that can occur in numbers and the marks used by the segments. A
            // comma is allowed here; CheckInputSpecs rejects it when it is also the decimal
            // separator.
            if (notList && raw.size() == 1 && !QStringLiteral("\"'+-.0123456789;^|").contains(raw.at(0)))
                protocol.Separator = raw;
            break;
        case 7:
            // Depends on fields 5 and 6 having been read: delimiters matter only with names, and
            // must differ from the separator. An empty field removes the delimiter, provided more
            // text follows it, since the loop ends when the text runs out.
            if (notList && protocol.SetNames) {
                if (value.isEmpty())
                    protocol.Delimiter.clear();
                else if (value.size() == 1 && !QStringLiteral("\t,.;^|").contains(value.at(0))
                    && value != protocol.Separator)
                    protocol.Delimiter = value;
            }
            break;
        case 8:
            ApplyFlag(value, protocol.DeleteInput);
            break;
        }
    }
    // A control character (the stored list's separator among them) would corrupt the protocol.
    QString refusal = qel::StoredTextMessage(protocol.DataType, QStringLiteral("The data type"));
    if (refusal.isEmpty())
        refusal = qel::StoredTextMessage(protocol.Separator, QStringLiteral("The field separator"), true);
    if (refusal.isEmpty())
        refusal = qel::StoredTextMessage(protocol.Delimiter, QStringLiteral("The text delimiter"));
    if (!refusal.isEmpty())
        return QStringLiteral("Error:  ") + refusal;
    target = protocol;
    return QString();
}

void DecodeEstimationStr(QString EstimationStr, TAutoDataProtocol& protocol)
{
    QString text = WithoutTag(EstimationStr);
    const QString kind = Field(text).toUpper();
    // Without a valid kind the rest of the segment is ignored.
    if (kind != QLatin1String("F") && kind != QLatin1String("S"))
        return;
    protocol.EstimateFlexible = kind == QLatin1String("F");
    // All three fields are taken off in order, though the flexible kind uses the second and third
    // and the other kind the fourth.
    QString f2 = Field(text);
    QString f3 = Field(text);
    QString f4 = Field(text);
    if (protocol.EstimateFlexible) {
        const QString e4 = Sub(f2);
        ApplyFlag(e4, protocol.EstimateE4);
        // Each value in the group is judged alone, so a bad one keeps its old setting while its
        // neighbours are still applied.
        if (IsYes(e4)) {
            const int a = ExtractInt(Sub(f2), 2, 50);
            if (OneOf(a, { 2, 3, 4, 5, 10, 20, 30, 40, 50 }))
                protocol.UMaxDiv = a;
            const int b = ExtractInt(Sub(f2), 5, 100);
            if (OneOf(b, { 5, 10, 15, 20, 25, 50, 100 }))
                protocol.UMinMult = b;
            const double c = ExtractReal(Sub(f2), 0.1, 1);
            // A fraction is stored as a percentage in steps of ten: 0.3 becomes 30, while 0.25
            // becomes 25 and is refused. Rounding removes the binary error of the product.
            const int mult = c >= 0 ? int(Round(c * 100)) : -1;
            if (mult >= 10 && mult <= 100 && mult % 10 == 0)
                protocol.MinVarMult = mult;
            const int d = ExtractInt(Sub(f2), 0, 80);
            if (OneOf(d, { 0, 5, 10, 15, 20, 25, 30, 40, 50, 60, 70, 80 }))
                protocol.E4Reduction = d;
        }
        const QString e3 = Sub(f3);
        ApplyFlag(e3, protocol.EstimateE3);
        if (IsYes(e3)) {
            const int e = ExtractInt(Sub(f3), 0, 50);
            if (OneOf(e, { 0, 5, 10, 15, 20, 25, 30, 40, 50 }))
                protocol.E3Reduction = e;
        }
        return;
    }
    const int model = ExtractInt(Sub(f4), 1, 5);
    if (model < 1)
        return;
    protocol.FunctionIndex = model;
    // Models 4 and 5 take a power; for the others the choice of model is complete here.
    if (model != 4 && model != 5)
        return;
    // The power as the protocol page writes it: -10 to 10, at least 0.25 in magnitude.
    double k = 0;
    const QString kText = Sub(f4);
    // Parsed directly instead of through ExtractReal, whose -1 for bad text is itself a valid
    // power. The result is stored in ten-thousandths: -1.25 becomes -12500.
    if (!kText.isEmpty() && qel::TryStrToFloat(LocalizeDecimalSeparator(kText), k) && std::fabs(k) >= 0.25
        && std::fabs(k) <= 10)
        protocol.PowerIndex = int(Round(k * 10000));
}

void DecodeOutputStr(QString OutputStr, const QStringList& allowedFolders, TAutoDataProtocol& protocol)
{
    QString text = WithoutTag(OutputStr);
    for (int field = 1; field <= 7 && !text.isEmpty(); ++field) {
        QString value = NextField(text, QStringLiteral("|"));
        switch (field) {
        case 1: {
            const QString kept = KeepLetters(value, QStringLiteral("BEMPV"), 5);
            // A field without a single valid letter keeps the earlier selection.
            if (!kept.isEmpty())
                protocol.OutputSpecs = kept;
            break;
        }
        case 2: {
            const QString kept = KeepLetters(value, QStringLiteral("CSV"), 3);
            if (!kept.isEmpty())
                protocol.GraphSpecs = kept;
            break;
        }
        case 3:
            ApplyFolder(value, allowedFolders, protocol.VLocation);
            break;
        case 4:
            // Holds the folder and two flags, joined by "^".
            value = value.left(254);
            ApplyFolder(Sub(value), allowedFolders, protocol.XLocation);
            ApplyFlag(Sub(value), protocol.XData);
            ApplyFlag(Sub(value), protocol.XDesc);
            break;
        case 5:
        case 6: {
            const bool bitmap = field == 5;
            // Uses the letters as they stand after field 1, so a folder and template are taken
            // only for an output that is selected.
            if (!protocol.OutputSpecs.contains(bitmap ? u'B' : u'M'))
                break;
            value = value.left(276);
            ApplyFolder(Sub(value), allowedFolders, bitmap ? protocol.BLocation : protocol.MLocation);
            const QString templ = Sub(value).left(25);
            if (!templ.isEmpty())
                (bitmap ? protocol.BTemplate : protocol.MTemplate) = templ;
            break;
        }
        case 7: {
            const QString templ = value.trimmed().left(25);
            if (!templ.isEmpty())
                protocol.PTemplate = templ;
            break;
        }
        }
    }
}

void DecodeGraphsStr(QString GraphsStr, TAutoDataProtocol& protocol)
{
    QString text = WithoutTag(GraphsStr);
    // Listed in field order, with field 3 at index 0; reordering the array would assign flags to
    // the wrong settings.
    bool* flags[]
        = { &protocol.PlotTitle, &protocol.PlotLabel, &protocol.XMinor, &protocol.YMinor, &protocol.LogVar };
    for (int field = 1; field <= 7 && !text.isEmpty(); ++field) {
        const QString value = Field(text);
        if (field == 1) {
            if (!value.isEmpty())
                protocol.XLabel = value.left(40);
        } else if (field == 2) {
            for (const char* scale : { "Def", "Lin", "Log" })
                if (value.compare(QLatin1String(scale), Qt::CaseInsensitive) == 0)
                    protocol.XScale = QLatin1String(scale);
        } else {
            ApplyFlag(value, *flags[field - 3]);
        }
    }
}

namespace {

void DecodeUserX(QString field, TAutoDataProtocol& protocol)
{
    const bool lin = protocol.XScale.compare(QLatin1String("Lin"), Qt::CaseInsensitive) == 0;
    const bool log = protocol.XScale.compare(QLatin1String("Log"), Qt::CaseInsensitive) == 0;
    // A user range needs a fixed scale, because linear and logarithmic axes have different rules.
    if (!lin && !log)
        return;
    const QString flag = Sub(field);
    if (IsNo(flag)) {
        protocol.CVUserX = false;
        return;
    }
    if (!IsYes(flag))
        return;
    const QString minText = Sub(field);
    const QString maxText = Sub(field);
    const double maximum = ExtractReal(maxText, 0.0001, 10000000);
    bool accepted = false;
    if (lin) {
        const double minimum = ExtractReal(minText, 0, 9999999);
        const double interval = ExtractReal(Sub(field), 0.0000125, 2500000);
        // The check runs last because it writes the tick settings; when it refuses, those settings
        // and the flag keep their earlier state.
        accepted = minimum >= 0 && maximum > 0 && interval > 0
            && CheckLinUserX(minimum, maximum, interval, protocol);
    } else {
        const double minimum = ExtractReal(minText, 1e-14, 1000000);
        // The explicit test above zero also catches a lone decimal character, which ExtractReal
        // returns as 0.
        accepted = minimum > 0 && maximum > 0 && CheckLogUserX(minimum, maximum, protocol);
    }
    if (accepted)
        protocol.CVUserX = true;
}

void DecodeUserY(QString field, TAutoDataProtocol& protocol)
{
    const double maximum = ExtractReal(Sub(field), 1, 100);
    const double interval = ExtractReal(Sub(field), 0.2, 25);
    if (maximum <= 0 || interval <= 0)
        return;
    // Accepts whole maximums only, by comparing texts: 100 gives the same text both ways, while
    // 12.5 differs from its truncated form.
    if (qel::FormatGeneral(maximum) != qel::FormatFixed(std::trunc(maximum), 0))
        return;
    UpdateUserY(maximum, interval, protocol);
}

// "N" clears the flag; "Y" with at least one valid value sets it and both values (0 for an
// invalid one), when the optional size is valid too.
void DecodeReferences(QString field, int count, bool& flag, double& v1, double& v2, int* size)
{
    const QString yesNo = Sub(field);
    if (IsNo(yesNo)) {
        flag = false;
        return;
    }
    if (!IsYes(yesNo))
        return;
    const double r1 = ExtractReal(Sub(field), 0, 9999999);
    // With one value expected, the second stays at -1, so validity rests on the first alone.
    const double r2 = count > 1 ? ExtractReal(Sub(field), 0, 9999999) : -1;
    const int s = size ? ExtractInt(Sub(field), 16, 40) : 0;
    // Checked before anything is stored. "Y^5^^20" with a size gives 5, 0 and 20, whereas a bad
    // size discards the whole field.
    if ((r1 < 0 && r2 < 0) || s < 0)
        return;
    flag = true;
    v1 = std::max(r1, 0.0);
    if (count > 1)
        v2 = std::max(r2, 0.0);
    if (size)
        *size = s;
}

} // namespace

// The first three fields have the layout shared with SD and VAR; fields 4 to 9 exist only for this
// plot and hold the axes, the replicate adjustment and the references.
void DecodeCVPlotStr(QString CVPlotStr, TAutoDataProtocol& protocol)
{
    QString text = WithoutTag(CVPlotStr);
    DecodePlotFields(text, protocol.PlotLabel, protocol.CVLabelX, protocol.CVLabelY, protocol.CVData,
        protocol.CVDataSize, protocol.CVCI);
    for (int field = 4; field <= 9 && !text.isEmpty(); ++field) {
        const QString value = NextField(text, QStringLiteral("|"));
        // Stands in for the second value of a single reference line; with a count of 1 it is not
        // written.
        double unused = 0;
        switch (field) {
        case 4:
            DecodeUserX(value, protocol);
            break;
        case 5:
            DecodeUserY(value, protocol);
            break;
        case 6: {
            const int repl = ExtractInt(value.trimmed(), 1, 3);
            if (repl > 0)
                protocol.ReplAdj = repl;
            break;
        }
        case 7:
            DecodeReferences(value, 1, protocol.PlotRef, protocol.RefLine, unused, nullptr);
            break;
        case 8:
            DecodeReferences(value, 2, protocol.PlotMarks, protocol.Ref1, protocol.Ref2, &protocol.RefSize);
            break;
        case 9:
            DecodeReferences(value, 2, protocol.PlotRange, protocol.Range1, protocol.Range2, nullptr);
            break;
        }
    }
}

// Only the three shared fields are read; further text is ignored, as in the VAR segment.
void DecodeSDPlotStr(QString SDPlotStr, TAutoDataProtocol& protocol)
{
    QString text = WithoutTag(SDPlotStr);
    DecodePlotFields(text, protocol.PlotLabel, protocol.SDLabelX, protocol.SDLabelY, protocol.SDData,
        protocol.SDDataSize, protocol.SDCI);
}

void DecodeVarPlotStr(QString VarPlotStr, TAutoDataProtocol& protocol)
{
    QString text = WithoutTag(VarPlotStr);
    DecodePlotFields(text, protocol.PlotLabel, protocol.VarLabelX, protocol.VarLabelY, protocol.VarData,
        protocol.VarDataSize, protocol.VarCI);
}

// Returns the first problem found, or empty text. A list needs just the data and file types, since
// its layout is fixed.
QString CheckInputSpecs(const TAutoDataProtocol& protocol)
{
    const bool notList = protocol.FileType != QLatin1String("L");
    if (protocol.DataType.isEmpty())
        return QStringLiteral("Error:  The Data Type was not specified or was invalid.");
    if (protocol.FileType.isEmpty())
        return QStringLiteral("Error:  The File Type was not specified.");
    if (protocol.FileType == QLatin1String("S") && protocol.KXSOrder.isEmpty())
        return QStringLiteral("Error:  Ordering of N, Mean and SD items was not specified.");
    if (notList && protocol.Orientation.isEmpty())
        return QStringLiteral("Error:  Orientation of Sets (across rows or down columns) was not specified.");
    if (notList && protocol.Separator.isEmpty())
        return QStringLiteral("Error:  Character used to separate data items on a line was not specified.");
    // One character cannot both separate items and mark decimals: "1,5" could be one number or
    // two.
    if (notList && protocol.Separator == QString(qel::DecimalSeparator()))
        return QStringLiteral(
            "Error:  Comma specified as data separator - invalid when decimal separator is a comma.");
    return QString();
}

// Accepts a linear range when the requested interval equals one that 4 to 8 equal steps would
// give. For 0 to 100 by 20, the counts 8, 7 and 6 give no acceptable step and 5 matches, so 5
// ticks are stored with increment 2 and scale 1. The protocol is written only on a match.
bool CheckLinUserX(double V1, double V2, double V3, TAutoDataProtocol& protocol)
{
    if (!(V2 >= 0.0001 && V2 <= 10000000 && V1 >= 0 && V1 <= 9999999 && V2 - V1 > 0))
        return false;
    // Keeps the range from being tiny beside its start: 1000 to 1000.5 is refused.
    if (V1 != 0 && !(V2 / V1 > 1.001))
        return false;
    double range = 0;
    // Going through text with 7 decimals removes the binary error of the subtraction.
    if (!qel::TryStrToFloat(qel::FormatFixed(V2 - V1, 7), range))
        return false;
    // LabelFormats changes its rules at exactly 2 and 20, so values a hair away are snapped to
    // those limits.
    if (std::fabs(range - 2) <= 1e-10)
        range = 2;
    else if (std::fabs(range - 20) <= 1e-10)
        range = 20;
    int f1 = 0;
    int f2 = -1;
    if (!LabelFormats(range, 7, 1e-10, 1e-10, f1, f2))
        return false;
    const QString m125 = MantissaText("1", "25", 8);
    for (int n = 8; n >= 4; --n) {
        const double t = range / n;
        // One digit, the separator and six decimals, compared as text so that only the leading
        // figures of the step count, whatever its power of ten.
        const QString m = qel::FormatScientific(t, 7).left(8);
        const int d = m.left(1).toInt();
        const bool whole = m.mid(2) == QLatin1String("000000");
        const bool acceptable
            = (whole && (d <= 6 || (d == 7 && n <= 7) || (d == 8 && n <= 6) || (d == 9 && n <= 5)))
            || (m == m125 && n <= 7) || m == MantissaText("1", "5", 8)
            || (m == MantissaText("1", "6", 8) && n <= 6) || (m == MantissaText("1", "8", 8) && n <= 5)
            || m == MantissaText("2", "5", 8);
        if (!acceptable)
            continue;
        // A step starting with 1.25 needs the extra decimal when the range offers one; with the
        // ordinary count it would be rounded to another number.
        const int f = (m == m125 && f2 >= 0) ? f2 : f1;
        const QString a = TrimmedFixed(t, f);
        const QString u = TrimmedFixed(V3, f);
        const int r = std::max(DecimalsIn(TrimmedFixed(V2, 7)), DecimalsIn(a));
        const int w = int(qel::FormatFixed(V2, r).size());
        // Wide labels allow fewer ticks: 6 characters at most 6, 7 at most 5, and more than 7 only
        // 4.
        if ((w > 7 && n > 4) || (w == 7 && n > 5) || (w == 6 && n > 6))
            continue;
        // Both steps were rounded to the same decimals, so equal text means equal as displayed.
        if (a != u)
            continue;
        protocol.XNumTicks = n;
        EncodeInterval(a, protocol.XTickIncr, protocol.XTickScale);
        protocol.XMinorTicks = MinorTickCount(protocol.XTickIncr, n);
        const QString s = qel::FormatScientific(V1, 15);
        // The minimum is stored as a whole number times a power of ten, from 8 digits without
        // trailing zeros. For 2.5 the digits are 25000000, last ends at 2, and the result is 25
        // with scale 0 - 7 + 8 - 2 = -1.
        const QString digits = s.left(1) + s.mid(2, 7);
        if (digits.toInt() == 0) {
            protocol.XMinValue = 0;
            protocol.XMinScale = 0;
        } else {
            int last = 8;
            // Ends before running out of digits because the all-zero case was handled above.
            while (digits.at(last - 1) == u'0')
                --last;
            protocol.XMinValue = digits.left(last).toInt();
            protocol.XMinScale = ExponentOf(s) - 7 + 8 - last;
        }
        int places = 0;
        if (protocol.XMinScale < 0)
            places = -protocol.XMinScale;
        // Labels need enough decimals for both the start and the step, so the larger count wins.
        if (protocol.XTickScale < 0)
            places = std::max(places, -protocol.XTickScale);
        protocol.XDecPlaces = places;
        // The top label is rebuilt from the stored integers and measured, so XNumDigits is its
        // length in characters, separator included.
        const double top = protocol.XMinValue * std::pow(10.0, protocol.XMinScale)
            + n * protocol.XTickIncr * std::pow(10.0, protocol.XTickScale);
        protocol.XNumDigits = int(qel::FormatFixed(top, places).trimmed().size());
        return true;
    }
    return false;
}

// Both ends must be exact powers of ten, and each tick is one decade: 0.01 to 1000 has exponents
// -2 and 3, giving 5 ticks. The linear increment and scale are zeroed.
bool CheckLogUserX(double V1, double V2, TAutoDataProtocol& protocol)
{
    const QString power = MantissaText("1", "", 16);
    const QString s1 = qel::FormatScientific(V1, 15);
    const QString s2 = qel::FormatScientific(V2, 15);
    if (s1.left(16) != power || s2.left(16) != power)
        return false;
    const int e1 = ExponentOf(s1);
    const int e2 = ExponentOf(s2);
    if (e1 >= e2)
        return false;
    protocol.XMinValue = 1;
    protocol.XMinScale = e1;
    protocol.XNumTicks = e2 - e1;
    protocol.XTickIncr = 0;
    protocol.XTickScale = 0;
    protocol.XMinorTicks = 10;
    protocol.XDecPlaces = 0;
    protocol.XNumDigits = 0;
    return true;
}

// The Y counterpart of CheckLinUserX for an axis starting at 0 with 4 to 6 steps. It has no
// result: an interval that does not fit leaves the protocol unchanged. For 50 by 12.5, the match
// comes at 4 steps and is stored as increment 125 with scale -1.
void UpdateUserY(double V1, double V2, TAutoDataProtocol& protocol)
{
    double top = 0;
    if (!qel::TryStrToFloat(qel::FormatFixed(V1, 14), top))
        return;
    if (std::fabs(top - 2) <= 1e-16)
        top = 2;
    else if (std::fabs(top - 20) <= 1e-16)
        top = 20;
    int f1 = 0;
    int f2 = -1;
    if (!LabelFormats(top, 15, 1e-16, 1e-15, f1, f2))
        return;
    const QString m125 = MantissaText("1", "25", 16);
    for (int n = 6; n >= 4; --n) {
        // The axis starts at zero, so the maximum is the whole range to divide.
        const double t = top / n;
        const QString m = qel::FormatScientific(t, 15).left(16);
        const int d = m.left(1).toInt();
        const bool whole = m.mid(2) == QString(14, u'0');
        const bool acceptable = (whole && (d <= 6 || (d == 7 && n <= 5) || (d == 9 && n == 4))) || m == m125
            || m == MantissaText("1", "5", 16) || m == MantissaText("1", "6", 16)
            || m == MantissaText("2", "5", 16) || (m == MantissaText("1", "8", 16) && n == 4);
        if (!acceptable)
            continue;
        const int f = (m == m125 && f2 >= 0) ? f2 : f1;
        const QString a = TrimmedFixed(t, f);
        if (a != TrimmedFixed(V2, f))
            continue;
        protocol.YNumTicks = n;
        EncodeInterval(a, protocol.YTickIncr, protocol.YTickScale);
        protocol.YMinorTicks = MinorTickCountY(protocol.YTickIncr, n);
        // Only the step can bring decimals here. With 12.5 there is one, so the top label "50.0"
        // gives YNumDigits 4.
        protocol.YDecPlaces = protocol.YTickScale < 0 ? -protocol.YTickScale : 0;
        const double axisTop = n * protocol.YTickIncr * std::pow(10.0, protocol.YTickScale);
        protocol.YNumDigits = int(qel::FormatFixed(axisTop, protocol.YDecPlaces).trimmed().size());
        return;
    }
}
