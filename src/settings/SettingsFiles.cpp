#include "settings/SettingsFiles.h"

#include "numeric/MessagesAndDates.h"
#include "platform/FileChecks.h"
#include "platform/FormatSettings.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr quint16 ScrambleSeed = 0x5A3C;
// At most 744, so that b + (S mod M) <= 998 for every unit below 256 and "999" stays free.
constexpr quint16 ScrambleModulus = 701;
constexpr quint16 ScrambleMultiplier = 28517;
constexpr quint16 ScrambleAddend = 13849;
// A unit of 256 or more is written as "999" and its mixed value in five digits.
const QString EscapeGroup = QStringLiteral("999");
constexpr int EscapeDigits = 5;

quint16 nextState(quint16 s, quint16 b)
{
    return static_cast<quint16>((static_cast<quint32>(s) + b) * ScrambleMultiplier + ScrambleAddend);
}

void appendDigits(QString& text, int value, int count)
{
    QChar digits[EscapeDigits];
    for (int i = count - 1; i >= 0; --i) {
        digits[i] = QChar(u'0' + value % 10);
        value /= 10;
    }
    text.append(digits, count);
}

// The value of count ASCII digits at pos; -1 when any of them is not a digit.
int digitsValue(QStringView text, qsizetype pos, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[pos + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

QString ScrambleSettingText(const QString& plain)
{
    QString result;
    result.reserve(plain.size() * 3);
    quint16 s = ScrambleSeed;
    for (const QChar unit : plain) {
        const quint16 b = unit.unicode() ^ (s >> 8);
        if (unit.unicode() < 256) {
            appendDigits(result, b + s % ScrambleModulus, 3);
        } else {
            result += EscapeGroup;
            appendDigits(result, b, EscapeDigits);
        }
        s = nextState(s, b);
    }
    return result;
}

QString UnscrambleSettingText(const QString& scrambled, bool* ok)
{
    if (ok)
        *ok = true;
    QString result;
    result.reserve(scrambled.size() / 3);
    quint16 s = ScrambleSeed;
    qsizetype pos = 0;
    while (pos + 3 <= scrambled.size()) {
        const int c = digitsValue(scrambled, pos, 3);
        if (c < 0) {
            if (ok)
                *ok = false;
            return {};
        }
        pos += 3;
        quint16 b;
        if (c == 999) {
            if (pos + EscapeDigits > scrambled.size())
                break; // an escape cut short is ignored like a short tail
            const int escaped = digitsValue(scrambled, pos, EscapeDigits);
            if (escaped < 0 || escaped > 0xFFFF) {
                if (ok)
                    *ok = false;
                return {};
            }
            pos += EscapeDigits;
            b = static_cast<quint16>(escaped);
        } else {
            b = static_cast<quint16>(c - s % ScrambleModulus);
        }
        result += QChar(static_cast<char16_t>(b ^ (s >> 8)));
        s = nextState(s, b);
    }
    return result;
}

QString BoolToFlag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

bool FlagToBool(const QString& text)
{
    return text == u"1";
}

QString FontStyleToCode(TFontStyles styles)
{
    const bool bold = styles.testFlag(fsBold);
    const bool italic = styles.testFlag(fsItalic);
    if (bold && italic)
        return QStringLiteral("d");
    if (bold)
        return QStringLiteral("b");
    if (italic)
        return QStringLiteral("i");
    return QStringLiteral("r");
}

TFontStyles CodeToFontStyle(const QString& code)
{
    if (code == u"i")
        return fsItalic;
    if (code == u"b")
        return fsBold;
    if (code == u"d")
        return TFontStyles(fsBold) | fsItalic;
    return {};
}

QString IntToZeroPaddedStr(int value, int width)
{
    QString text = QString::number(value);
    if (text.size() < width)
        text.prepend(QString(width - text.size(), u'0'));
    return text;
}

QString ZeroPadNumberText(const QString& text, int p, int w)
{
    const int q = static_cast<int>(text.indexOf(qel::DecimalSeparator())) + 1;
    QString result = text;
    if (p - q > 0)
        result.prepend(QString(p - q, u'0'));
    if (result.size() < w)
        result.append(QString(w - result.size(), u'0'));
    return result;
}

QString FontFamilyName(const QString& faceName)
{
    static const char16_t* const styleWords[] = {
        u"Banner",
        u"Black",
        u"Compressed",
        u"Extra Condensed",
        u"Condensed",
        u"Demi",
        u"Display",
        u"Extended",
        u"ExtraBold",
        u"ExtraLight",
        u"Heading",
        u"Heavy",
        u"Small Light",
        u"SemiLight",
        u"Text Light",
        u"Light",
        u"Medium",
        u"Narrow",
        u"SemiCondensed",
        u"SemiBold",
        u"Semi",
        u"Small",
        u"Subheading",
        u"Text Semilight",
        u"Text",
        u"Thin",
        u"Ultra Bold",
        u"Ultra",
    };
    static const char16_t* const textExceptions[]
        = { u"High Tower", u"Javanese", u"Myanmar", u"Old English" };

    QString name = faceName;
    for (int pass = 0; pass < 2; ++pass) {
        for (const char16_t* word : styleWords) {
            const QString w = QString::fromUtf16(word);
            if (w == u"Text") {
                const bool exempt = std::any_of(std::begin(textExceptions), std::end(textExceptions),
                    [&](const char16_t* e) { return name.contains(QString::fromUtf16(e)); });
                if (exempt)
                    continue;
            }
            const qsizetype at = name.indexOf(w);
            if (at >= 0) {
                name = name.left(at).trimmed();
                break;
            }
        }
    }
    return name;
}

QString LocalizeDecimalSeparator(const QString& text)
{
    const QChar own = qel::DecimalSeparator() == u',' ? QChar(u',') : QChar(u'.');
    const QChar foreign = own == u',' ? QChar(u'.') : QChar(u',');
    QString result = text;
    const qsizetype at = result.indexOf(foreign);
    if (at >= 0)
        result[at] = own;
    return result;
}

void AppendTextLine(const QString& fileName, const QString& line)
{
    // A pipe in place of the file would block the writer.
    const qel::FileKind kind = qel::CheckFileForReading(fileName);
    if (kind == qel::FileKind::Folder || kind == qel::FileKind::NotRegular)
        throw qel::EInOutError(
            "Cannot open " + fileName.toStdString() + ": " + qel::FileRefusalText(kind).toStdString());
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw qel::EInOutError(
            "Cannot open " + fileName.toStdString() + ": " + file.errorString().toStdString());
    const qint64 before = file.size();
    const QByteArray bytes = line.toUtf8() + "\r\n";
    bool written = file.write(bytes) == bytes.size() && file.flush();
    const QString error = file.errorString();
    file.close();
    written = written && file.error() == QFileDevice::NoError;
    if (!written) {
        // No torn record: the file is cut back to what it held before.
        QFile::resize(fileName, before);
        throw qel::EInOutError("Cannot write " + fileName.toStdString() + ": " + error.toStdString());
    }
}

namespace qel {

QString JoinFields(const QStringList& fields)
{
    return fields.join(FieldSeparator);
}

QStringList SplitFields(const QString& value, int maxCount)
{
    QStringList fields;
    QString rest = value;
    while (!rest.isEmpty()) {
        if (maxCount >= 0 && fields.size() > maxCount)
            break;
        fields.append(NextField(rest, FieldSeparator));
    }
    return fields;
}

QStringList CutIntoPieces(const QString& value, int count)
{
    QStringList pieces;
    for (int k = 1; k <= count; ++k) {
        const qsizetype from = qsizetype(NumberedPieceLength) * (k - 1);
        const qsizetype length = k < count ? NumberedPieceLength : -1;
        pieces.append(from < value.size() ? value.mid(from, length) : QString());
    }
    return pieces;
}

QString NumberedKeyName(const QString& key, int k)
{
    return key + QString::number(k);
}

bool WriteSettingsEntry(
    const QString& fileName, const QString& section, const QString& key, const QString& value)
{
    return WriteSettingsEntries(fileName, section, { { key, value } });
}

bool WriteSettingsEntries(
    const QString& fileName, const QString& section, const QList<QPair<QString, QString>>& entries)
{
    QList<IniFile::Entry> scrambled;
    scrambled.reserve(entries.size());
    for (const auto& [key, value] : entries)
        scrambled.append({ ScrambleSettingText(key), ScrambleSettingText(value) });
    IniFile file(fileName);
    return file.writeStrings(ScrambleSettingText(section), scrambled);
}

bool WriteNumberedSettingsEntry(
    const QString& fileName, const QString& section, const QString& key, const QString& value, int count)
{
    QList<QPair<QString, QString>> entries;
    const QStringList pieces = CutIntoPieces(value, count);
    for (int k = 1; k <= count; ++k)
        entries.append({ NumberedKeyName(key, k), pieces[k - 1] });
    return WriteSettingsEntries(fileName, section, entries);
}

QString ReadSettingsEntry(const QString& fileName, const QString& section, const QString& key, bool* ok)
{
    const IniFile file(fileName);
    return UnscrambleSettingText(file.readString(ScrambleSettingText(section), ScrambleSettingText(key)), ok);
}

QString ReadNumberedSettingsEntry(
    const QString& fileName, const QString& section, const QString& key, int count, bool* ok)
{
    QString value;
    for (int k = 1; k <= count; ++k) {
        bool pieceOk = true;
        value += ReadSettingsEntry(fileName, section, NumberedKeyName(key, k), &pieceOk);
        if (!pieceOk) {
            if (ok)
                *ok = false;
            return {};
        }
    }
    if (ok)
        *ok = true;
    return value;
}

QStringList ReadSettingsKeyNames(const QString& fileName, const QString& section, bool* ok)
{
    if (ok)
        *ok = true;
    QStringList names;
    const IniFile file(fileName);
    for (const QString& scrambled : file.keyNames(ScrambleSettingText(section))) {
        bool nameOk = true;
        const QString name = UnscrambleSettingText(scrambled, &nameOk);
        if (nameOk)
            names.append(name);
        else if (ok)
            *ok = false;
    }
    return names;
}

bool DeleteSettingsEntry(const QString& fileName, const QString& section, const QString& key)
{
    IniFile file(fileName);
    return file.deleteKey(ScrambleSettingText(section), ScrambleSettingText(key));
}

bool DeleteNumberedSettingsEntry(
    const QString& fileName, const QString& section, const QString& key, int count)
{
    QStringList keys;
    for (int k = 1; k <= count; ++k)
        keys.append(ScrambleSettingText(NumberedKeyName(key, k)));
    IniFile file(fileName);
    return file.deleteKeys(ScrambleSettingText(section), keys);
}

SettingsFieldReader::SettingsFieldReader(const QString& value, QList<int> acceptedCounts)
{
    const int largest
        = acceptedCounts.isEmpty() ? 0 : *std::max_element(acceptedCounts.begin(), acceptedCounts.end());
    m_fields = SplitFields(value, largest);
    if (m_fields.isEmpty())
        m_status = ReadAbsent;
    else if (!acceptedCounts.contains(count()))
        m_status = ReadBadCount;
}

SettingsFieldReader::SettingsFieldReader(const QString& value, int minCount, int maxCount)
{
    m_fields = SplitFields(value, maxCount);
    if (m_fields.isEmpty())
        m_status = ReadAbsent;
    else if (count() < minCount || count() > maxCount)
        m_status = ReadBadCount;
}

bool SettingsFieldReader::take(QString& field)
{
    if (stopped())
        return false;
    if (m_next < m_fields.size()) {
        field = m_fields[m_next];
    } else {
        field.clear();
        markInvalid(); // a missing field
    }
    ++m_next;
    return true;
}

bool SettingsFieldReader::valid(bool isValid)
{
    if (!isValid)
        markInvalid();
    return isValid;
}

void SettingsFieldReader::markInvalid()
{
    if (m_status == ReadOk)
        m_status = ReadBadValue;
}

bool SettingsFieldReader::text(QString& destination)
{
    QString field;
    if (!take(field))
        return false;
    destination = field;
    return m_next <= m_fields.size();
}

bool SettingsFieldReader::flag(bool& destination)
{
    QString field;
    if (!take(field))
        return false;
    destination = FlagToBool(field);
    return valid(field == u"0" || field == u"1");
}

bool SettingsFieldReader::integer(int& destination, int min, int max)
{
    QString field;
    if (!take(field))
        return false;
    bool converted = false;
    const bool wellFormed = !field.isEmpty() && !field.front().isSpace() && !field.back().isSpace();
    const int value = wellFormed ? field.toInt(&converted) : 0;
    if (!converted) {
        m_status = ReadBadNumber;
        return false;
    }
    destination = value;
    return valid(value >= min && value <= max);
}

bool SettingsFieldReader::oneOf(QString& destination, const QStringList& allowed)
{
    QString field;
    if (!take(field))
        return false;
    destination = field;
    return valid(allowed.contains(field));
}

bool SettingsFieldReader::folder(QString& destination)
{
    QString field;
    if (!take(field))
        return false;
    destination = field;
    return valid(!field.isEmpty() && QFileInfo(field).isDir());
}

bool SettingsFieldReader::skip()
{
    QString field;
    return take(field);
}

} // namespace qel
