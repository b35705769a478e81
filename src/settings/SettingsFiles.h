#pragma once

#include <QFlags>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <stdexcept>

// Font style set: underline and strike-out are carried but never stored in settings.
enum TFontStyle { fsBold = 0x1, fsItalic = 0x2, fsUnderline = 0x4, fsStrikeOut = 0x8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

// Settings-text scrambler: every section name, key name and value of a settings file passes
// through it, so the file holds only digits. One plain text always gives one digit text.
QString ScrambleSettingText(const QString& plain);
// The plain text of a scrambled digit text. A group that is not a number makes it fail: the
// result is then empty and *ok false, so the reader treats the entry as malformed.
QString UnscrambleSettingText(const QString& scrambled, bool* ok = nullptr);

QString BoolToFlag(bool value);
// True exactly when the text is "1".
bool FlagToBool(const QString& text);

// "r", "b", "i" or "d" (bold and italic).
QString FontStyleToCode(TFontStyles styles);
// "i", "b" and "d" give their styles; any other text gives the empty set (regular).
TFontStyles CodeToFontStyle(const QString& code);

// The value's decimal text with "0" put in front until it is width characters long.
QString IntToZeroPaddedStr(int value, int width);
// Zero-pads a number text in front so that the decimal separator stands at position p (1-based),
// then behind until it is w characters long.
QString ZeroPadNumberText(const QString& text, int p, int w);
// The face name without its style words ("Arial Black" gives "Arial").
QString FontFamilyName(const QString& faceName);
// Replaces the first foreign decimal separator ('.' or ',') by the program's own.
QString LocalizeDecimalSeparator(const QString& text);
// Appends the line and CR LF to a UTF-8 text file, creating it when missing. Each call opens and
// closes the file. Throws qel::EInOutError when the file cannot be written.
void AppendTextLine(const QString& fileName, const QString& line);

namespace qel {

// Input/output failure of a text file.
class EInOutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline const QString UserSettingsFileName = QStringLiteral("QEL.USR");
inline const QString AutomationSettingsFileName = QStringLiteral("AUTOMATE.USR");

// The settings files of a program folder (the folder ends in '/').
inline QString UserSettingsFile(const QString& folder)
{
    return folder + UserSettingsFileName;
}
inline QString AutomationSettingsFile(const QString& folder)
{
    return folder + AutomationSettingsFileName;
}

// Separator of the fields of a value list (U+007F); no field may contain it.
inline constexpr char16_t FieldSeparatorChar = u'\x7f';
inline const QString FieldSeparator = QString(QChar(FieldSeparatorChar));

// The fields joined by the separator, none before the first or after the last.
QString JoinFields(const QStringList& fields);
// Takes fields off the front with NextField for as long as what is left is not empty: the empty
// value has no fields, a separator at the very end adds none. With maxCount >= 0 counting stops
// at maxCount + 1 fields (the rest is not split).
QStringList SplitFields(const QString& value, int maxCount = -1);

// Long values in numbered keys: pieces 1 .. n-1 hold 300 characters each, piece n the rest,
// however long; pieces beyond the end of the text are empty. Key of piece k: key + digit k.
inline constexpr int NumberedPieceLength = 300;
QStringList CutIntoPieces(const QString& value, int count);
QString NumberedKeyName(const QString& key, int k);

// Entry access of the write and read patterns; every name and value is scrambled. The file name
// is the folder + the settings file's name, or a template file's full name.
// Writers return false when the file could not be written; nothing is reported here.
bool WriteSettingsEntry(
    const QString& fileName, const QString& section, const QString& key, const QString& value);
// Several entries of one section in one write: all or none are written.
bool WriteSettingsEntries(
    const QString& fileName, const QString& section, const QList<QPair<QString, QString>>& entries);
// All count piece keys in one write.
bool WriteNumberedSettingsEntry(
    const QString& fileName, const QString& section, const QString& key, const QString& value, int count);
// The unscrambled value; a missing file, section or key gives the empty text. *ok is false only
// when the stored text is malformed (then the result is empty).
QString ReadSettingsEntry(
    const QString& fileName, const QString& section, const QString& key, bool* ok = nullptr);
// The count pieces joined in key order; a missing key gives the empty piece, a malformed one
// makes the whole value empty with *ok false.
QString ReadNumberedSettingsEntry(
    const QString& fileName, const QString& section, const QString& key, int count, bool* ok = nullptr);
// The unscrambled key names of a section in file order; malformed names are left out (*ok false).
QStringList ReadSettingsKeyNames(const QString& fileName, const QString& section, bool* ok = nullptr);
// Deleting keys that do not exist succeeds.
bool DeleteSettingsEntry(const QString& fileName, const QString& section, const QString& key);
bool DeleteNumberedSettingsEntry(
    const QString& fileName, const QString& section, const QString& key, int count);

// Read pattern statuses as the readers report them.
enum SettingsReadStatus : int {
    ReadOk = 0,
    ReadAbsent = 1, // no fields
    ReadBadCount = 2, // a count the kind of value does not accept
    ReadBadNumber = 3, // a failed integer conversion; checking ends there
    ReadBadValue = 4, // at least one invalid field
};

// Steps 2 to 5 of the read pattern. Construct it with the unscrambled value and the field counts
// the kind accepts, then take the fields in their order; each converted field is stored into its
// destination at once, an invalid field still being stored and converted fields after it too.
// After a failed integer conversion no further field is taken or stored.
class SettingsFieldReader {
public:
    SettingsFieldReader(const QString& value, QList<int> acceptedCounts);
    SettingsFieldReader(const QString& value, int minCount, int maxCount);

    int count() const { return static_cast<int>(m_fields.size()); }
    const QStringList& fields() const { return m_fields; }
    // False when there are no fields or their count is not accepted: nothing is to be taken.
    bool countAccepted() const { return m_status != ReadAbsent && m_status != ReadBadCount; }

    // The next field as it stands (empty past the end); false when nothing may be taken.
    bool text(QString& destination);
    // A flag: exactly "0" or "1".
    bool flag(bool& destination);
    // An integer (optional sign, digits) stored as converted; valid within [min, max].
    bool integer(int& destination, int min, int max);
    // A text that must be one of the allowed texts (case-sensitive).
    bool oneOf(QString& destination, const QStringList& allowed);
    // A folder that must exist.
    bool folder(QString& destination);
    // Skips a field without storing it.
    bool skip();
    // Marks the last field invalid by a check of the caller's own.
    void markInvalid();

    bool stopped() const { return m_status == ReadBadNumber || !countAccepted(); }
    int status() const { return m_status; }
    // True when every field was present and valid.
    bool ok() const { return m_status == ReadOk; }

private:
    bool take(QString& field);
    bool valid(bool isValid);

    QStringList m_fields;
    int m_next = 0;
    int m_status = ReadOk;
};

} // namespace qel
