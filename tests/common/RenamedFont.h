/*
 * Builds a font file from an installed one with only its name table exchanged, and registers it
 * with Qt, so that a test has a family of a name it chose. The helpers read and write big-endian
 * fields, the byte order of TrueType files. RenamedFont splits the source into its tables,
 * replaces one and writes directory and tables anew with fresh offsets and checksums. ClickFamily
 * then picks a family in the chooser through its list, as a user would.
 */
#pragma once

#include "platform/gui/FontChooserDialog.h"

#include <QByteArray>
#include <QFile>
#include <QFontDatabase>
#include <QFontDialog>
#include <QListView>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <map>
#include <memory>

namespace qeltest {

namespace renamedfont {

inline void Put16(QByteArray& b, quint16 v)
{
    const char c[2] = { char(v >> 8), char(v & 0xFF) };
    b.append(c, 2);
}

inline void Put32(QByteArray& b, quint32 v)
{
    Put16(b, quint16(v >> 16));
    Put16(b, quint16(v & 0xFFFF));
}

// The caller makes sure that four bytes remain at the offset; nothing is checked here.
inline quint32 Get32(const QByteArray& b, qsizetype at)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(b.constData() + at));
}

inline quint16 Get16(const QByteArray& b, qsizetype at)
{
    return qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(b.constData() + at));
}

// A 'name' table that names the family (and its full and PostScript names) as given.
inline QByteArray NameTable(const QString& family)
{
    // PostScript font names may not contain spaces.
    QString postscript = family;
    postscript.remove(u' ');
    const std::pair<quint16, QString> names[]
        = { { 1, family }, { 2, QStringLiteral("Regular") }, { 4, family }, { 6, postscript } };
    QByteArray strings;
    QByteArray table;
    Put16(table, 0);
    Put16(table, quint16(std::size(names)));
    // The strings begin after the 6-byte header and the 12-byte records: 6 + 12 * 4 = 54 for the
    // four names.
    Put16(table, quint16(6 + 12 * std::size(names)));
    for (const auto& [id, text] : names) {
        QByteArray utf16;
        for (QChar c : text)
            Put16(utf16, c.unicode());
        Put16(table, 3); // Windows
        Put16(table, 1); // Unicode BMP
        Put16(table, 0x409);
        Put16(table, id);
        Put16(table, quint16(utf16.size()));
        // Offsets count from the start of the string storage, so this is taken before the text is
        // appended. A four-letter family takes 8 bytes and "Regular" 14, which puts the third name
        // at 22.
        Put16(table, quint16(strings.size()));
        strings += utf16;
    }
    return table + strings;
}

// Adds the data up as big-endian 32-bit words, letting the sum wrap. Zero bytes fill the last
// word, so 5 bytes count as two words.
inline quint32 CheckSum(const QByteArray& data)
{
    QByteArray padded = data;
    while (padded.size() % 4)
        padded.append('\0');
    quint32 sum = 0;
    for (qsizetype i = 0; i < padded.size(); i += 4)
        sum += Get32(padded, i);
    return sum;
}

} // namespace renamedfont

// A copy of an installed TrueType font whose name table gives it the family name, added to the
// application's fonts for the life of the object; Family() is empty when it could not be added.
class RenamedFont {
public:
    explicit RenamedFont(const QString& family,
        const QString& source = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf")
    {
        using namespace renamedfont;
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            return;
        const QByteArray font = in.readAll();
        // The header alone takes 12 bytes, and the reads below rely on it being there.
        if (font.size() < 12)
            return;
        const quint16 count = Get16(font, 4);
        // The map also sorts by tag, the order in which the format wants the directory.
        std::map<quint32, QByteArray> tables;
        for (quint16 i = 0; i < count; ++i) {
            // A directory record holds tag, checksum, offset and length, four bytes each; the old
            // checksum is passed over because a new one is worked out below.
            const qsizetype rec = 12 + 16 * i;
            tables[Get32(font, rec)] = font.mid(Get32(font, rec + 8), Get32(font, rec + 12));
        }
        tables[0x6E616D65] = NameTable(family); // 'name'
        QByteArray out;
        Put32(out, Get32(font, 0));
        Put16(out, quint16(tables.size()));
        // These fields follow from the number of tables, so the copied values fit as long as the
        // source already had a name table.
        out += font.mid(6, 6); // search range, entry selector, range shift
        QByteArray body;
        const qsizetype start = 12 + 16 * qsizetype(tables.size());
        for (const auto& [tag, data] : tables) {
            Put32(out, tag);
            Put32(out, CheckSum(data));
            Put32(out, quint32(start + body.size()));
            // The length leaves out the padding, while the next offset includes it: a 5-byte table
            // is listed as 5 but moves the next one on by 8.
            Put32(out, quint32(data.size()));
            body += data;
            while (body.size() % 4)
                body.append('\0');
        }
        out += body;
        const QString path = FDir.filePath(QStringLiteral("renamed.ttf"));
        QFile file(path);
        if (!FDir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(out) != out.size())
            return;
        // Closing flushes the buffered bytes before the font database reads the file by its path.
        file.close();
        FId = QFontDatabase::addApplicationFont(path);
        if (FId >= 0 && !QFontDatabase::applicationFontFamilies(FId).isEmpty())
            FFamily = QFontDatabase::applicationFontFamilies(FId).first();
    }
    ~RenamedFont()
    {
        // This runs before the members are destroyed, so the font is unregistered while its file
        // still exists.
        if (FId >= 0)
            QFontDatabase::removeApplicationFont(FId);
    }
    RenamedFont(const RenamedFont&) = delete;
    RenamedFont& operator=(const RenamedFont&) = delete;

    QString Family() const { return FFamily; }

private:
    QTemporaryDir FDir;
    int FId = -1;
    QString FFamily;
};

// Clicks the family in the font chooser's family list; false when the list does not show it.
inline bool ClickFamily(qel::FontChooserDialog* dialog, const QString& family)
{
    for (QListView* list : dialog->Chooser()->findChildren<QListView*>()) {
        // The match ignores case and stops at the first hit; a list without the family is skipped.
        const QModelIndexList found = list->model()->match(
            list->model()->index(0, 0), Qt::DisplayRole, family, 1, Qt::MatchFixedString);
        if (found.isEmpty())
            continue;
        // An item scrolled out of view has its rectangle outside the viewport, and the click would
        // miss it.
        list->scrollTo(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(found.first()).center());
        return dialog->CurrentFont().family() == family;
    }
    return false;
}

} // namespace qeltest
