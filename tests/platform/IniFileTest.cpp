/*
 * Runs IniFile against real files, each test in a scratch folder of its own, and checks both what
 * reads back and the exact bytes left on disk. Reading is lenient: a file, section or key that
 * cannot be found gives an empty answer. Writing is strict: it either succeeds or returns false
 * and leaves the old file as it was. Several tests go on using one IniFile object while the file
 * changes underneath it, since the object keeps what it parsed between reads.
 */
#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "platform/IniFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>

#include <cstdio>

#include <sys/stat.h>

using qel::IniFile;

namespace {

// Returns the raw bytes, or an empty array if the file cannot be opened, so an unreadable file
// looks the same as an empty one.
QByteArray fileBytes(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole content without translating line ends, so a test controls each byte. The file
// is closed on return and the bytes are on disk for the next read. A failed ASSERT leaves only
// this helper, and the calling test runs on.
void writeBytes(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(IniFile, MissingFileSectionOrKeyReadsEmpty)
{
    qeltest::ScratchFolder folder;
    IniFile missing(folder.file("none.ini"));
    // A null QString compares equal to an empty one, so these checks accept either.
    EXPECT_EQ(missing.readString("S", "k"), QString());
    EXPECT_TRUE(missing.keyNames("S").isEmpty());
    EXPECT_TRUE(missing.sectionNames().isEmpty());
    EXPECT_FALSE(QFile::exists(folder.file("none.ini"))) << "reading must not create the file";

    IniFile file(folder.file("a.ini"));
    ASSERT_TRUE(file.writeString("S", "k", "v"));
    EXPECT_EQ(file.readString("T", "k"), QString());
    EXPECT_EQ(file.readString("S", "other"), QString());
    EXPECT_EQ(file.readString("S", "k"), "v");
}

TEST(IniFile, WriteCreatesFileAndSectionAndReplacesValue)
{
    qeltest::ScratchFolder folder;
    IniFile file(folder.file("a.ini"));
    ASSERT_TRUE(file.writeString("First", "a", "1"));
    ASSERT_TRUE(file.writeString("First", "b", "2"));
    ASSERT_TRUE(file.writeString("Second", "c", "3"));
    // An existing key keeps its place and only its value changes. The new key d below goes to the
    // end of its own section, ahead of [Second], not to the end of the file.
    ASSERT_TRUE(file.writeString("First", "a", "10"));
    ASSERT_TRUE(file.writeString("First", "d", "4"));
    EXPECT_EQ(fileBytes(file.fileName()), "[First]\r\na=10\r\nb=2\r\nd=4\r\n[Second]\r\nc=3\r\n");
    EXPECT_EQ(file.readString("First", "a"), "10");
    EXPECT_EQ(file.sectionNames(), QStringList({ "First", "Second" }));
    EXPECT_EQ(file.keyNames("First"), QStringList({ "a", "b", "d" }));
}

TEST(IniFile, KeepsOrderAndForeignLinesOfAHandEditedFile)
{
    qeltest::ScratchFolder folder;
    const QString name = folder.file("a.ini");
    // Holds a comment, a line without '=', a blank line, LF line ends and a second section [b]
    // whose name differs from [B] only in case.
    writeBytes(name, "; note\n[B]\nz = 1\nplain line\n\n[A]\ny=2\n[b]\nz=ignored\nx=3\n");
    IniFile file(name);
    EXPECT_EQ(file.readString("b", "Z"), "1") << "names match ignoring case, the first section wins";
    EXPECT_EQ(file.readString("B", "x"), QString()) << "a duplicate section is not merged";
    EXPECT_EQ(file.sectionNames(), QStringList({ "B", "A" }));
    EXPECT_EQ(file.keyNames("B"), QStringList({ "z" }));

    // The new entry goes right after the last entry of the section, z, and so ahead of the plain
    // line and the blank line.
    ASSERT_TRUE(file.writeString("B", "w", "5"));
    ASSERT_TRUE(file.writeString("A", "y", "6"));
    // A rewrite turns all line ends into CRLF but leaves untouched lines alone: "z = 1" keeps its
    // spaces, while the replaced entry is written as "y=6".
    EXPECT_EQ(fileBytes(name),
        "; note\r\n[B]\r\nz = 1\r\nw=5\r\nplain line\r\n\r\n[A]\r\ny=6\r\n[b]\r\nz=ignored\r\nx=3\r\n");
}

TEST(IniFile, ValuesOfAnyLengthReadBackWhole)
{
    qeltest::ScratchFolder folder;
    IniFile file(folder.file("a.ini"));
    // Length 0 covers an empty value, which can be written just like any other. Each pass replaces
    // the value of the pass before.
    for (const qsizetype length : { 0, 2047, 2048, 100000 }) {
        SCOPED_TRACE(length);
        QString value;
        // The digits 0 to 9 repeat, so the character at 12 is '2'. A value cut short would differ
        // in length.
        for (qsizetype i = 0; i < length; ++i)
            value += QChar(char16_t(u'0' + i % 10));
        ASSERT_TRUE(file.writeString("S", "k", value));
        EXPECT_EQ(file.readString("S", "k"), value);
    }
}

TEST(IniFile, ListsAndDeletesKeysAndSections)
{
    qeltest::ScratchFolder folder;
    IniFile file(folder.file("a.ini"));
    ASSERT_TRUE(file.writeStrings("S", { { "k1", "a" }, { "k2", "b" }, { "k3", "c" } }));
    ASSERT_TRUE(file.writeString("T", "k1", "t"));
    EXPECT_EQ(file.entries("S"), (QList<IniFile::Entry> { { "k1", "a" }, { "k2", "b" }, { "k3", "c" } }));

    // Deleting ignores case as reading does: "K2" removes k2.
    ASSERT_TRUE(file.deleteKey("S", "K2"));
    EXPECT_EQ(file.keyNames("S"), QStringList({ "k1", "k3" }));
    // Deleting what is not there counts as success, since the wanted state already holds. The same
    // goes for a missing section and, below, for a missing file, which is not created.
    EXPECT_TRUE(file.deleteKey("S", "absent"));
    EXPECT_TRUE(file.deleteKey("Absent", "k1"));
    ASSERT_TRUE(file.deleteKeys("S", { "k1", "k3" }));
    EXPECT_TRUE(file.sectionExists("S")) << "an emptied section stays";
    EXPECT_EQ(file.readString("T", "k1"), "t");

    ASSERT_TRUE(file.deleteSection("S"));
    EXPECT_EQ(file.sectionNames(), QStringList({ "T" }));
    EXPECT_TRUE(IniFile(folder.file("none.ini")).deleteKey("S", "k"));
    EXPECT_FALSE(QFile::exists(folder.file("none.ini")));
}

TEST(IniFile, DeletingADuplicatedKeyRemovesEveryCopy)
{
    qeltest::ScratchFolder folder;
    const QString name = folder.file("a.ini");
    writeBytes(name, "[S]\nk=1\nk=2\n");
    IniFile file(name);
    // Reading gives the first copy. Deleting that one alone would bring the value 2 to light, so
    // all copies have to go.
    EXPECT_EQ(file.readString("S", "k"), "1");
    ASSERT_TRUE(file.deleteKey("S", "k"));
    EXPECT_FALSE(file.keyExists("S", "k"));
}

TEST(IniFile, FailedWritesLeaveTheOldFileAsItWas)
{
    qeltest::ScratchFolder folder;
    struct Case {
        const char* name;
        QString fileName;
    };
    // A folder takes the very name the file should have, so the path exists but cannot be written
    // as a file.
    QDir(folder.path()).mkdir("QEL.USR");
    const Case cases[] = {
        { "the file is a folder", folder.file("QEL.USR") },
        { "the folder does not exist", folder.file("missing/QEL.USR") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniFile file(c.fileName);
        EXPECT_FALSE(file.writeString("S", "k", "v"));
        EXPECT_FALSE(file.writeStrings("S", { { "a", "1" }, { "b", "2" } }));
        EXPECT_EQ(file.readString("S", "k"), QString());
    }
    // A write does not create missing parent folders.
    EXPECT_FALSE(QFile::exists(folder.file("missing")));

    IniFile file(folder.file("a.ini"));
    ASSERT_TRUE(file.writeString("S", "k", "old"));
    const QByteArray before = fileBytes(file.fileName());
    // Text that would break the line structure. The value "new\r\n[X]", for instance, would put a
    // section line of its own into the file.
    const struct {
        const char* name;
        QString section, key, value;
    } refused[] = {
        { "a line end in a value", "S", "k", "new\r\n[X]" },
        { "'=' in a key", "S", "a=b", "v" },
        { "']' in a section", "S]", "k", "v" },
        { "an empty key", "S", "", "v" },
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(file.writeString(r.section, r.key, r.value));
        // The first entry is valid and only the second is refused. Unchanged bytes afterwards
        // prove that k2 was not written on its own.
        EXPECT_FALSE(file.writeStrings(r.section, { { "k2", "all or none" }, { r.key, r.value } }));
        EXPECT_EQ(fileBytes(file.fileName()), before);
    }
    // Only files are listed, so the QEL.USR folder made above does not appear.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({ "a.ini" }))
        << "no temporary file left";
}

TEST(IniFile, AReadOnlyFileIsNotReplaced)
{
    qeltest::ScratchFolder folder;
    IniFile file(folder.file("a.ini"));
    ASSERT_TRUE(file.writeString("S", "k", "old"));
    // On POSIX systems renaming over a file needs rights on its folder only, so a write that
    // replaced the file that way would succeed unless the file's own permissions were looked at.
    ASSERT_TRUE(QFile::setPermissions(file.fileName(), QFile::ReadOwner | QFile::ReadUser));
    // The superuser may write in spite of the permissions, and the refusal could then not be
    // expected.
    if (QFileInfo(file.fileName()).isWritable())
        GTEST_SKIP() << "running with rights that write read-only files";
    EXPECT_FALSE(file.writeString("S", "k", "new"));
    EXPECT_EQ(file.readString("S", "k"), "old");
}

TEST(IniFile, AnUnreadableFileIsNotOverwritten)
{
    qeltest::ScratchFolder folder;
    IniFile file(folder.file("a.ini"));
    ASSERT_TRUE(file.writeString("S", "k", "old"));
    ASSERT_TRUE(QFile::setPermissions(file.fileName(), QFile::WriteOwner | QFile::WriteUser));
    // Tries a real open, because a user with full rights can read the file whatever its permission
    // bits say.
    QFile probe(file.fileName());
    if (probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with rights that read unreadable files";
    // An unreadable file reads as empty, just like a missing one. Writing has to tell them apart:
    // a missing file is created, this one must be refused.
    EXPECT_EQ(file.readString("S", "k"), QString());
    EXPECT_FALSE(file.writeString("S", "other", "v")) << "the entries it holds would be lost";
    QFile::setPermissions(file.fileName(), QFile::ReadOwner | QFile::WriteOwner);
    // The same object sees the value again although changing permissions alters neither size nor
    // modification time, so the failed read must not be kept as an empty file.
    EXPECT_EQ(file.readString("S", "k"), "old");
}

TEST(IniFile, ReadsLfAndCrLfFilesAndTrimsSpaces)
{
    qeltest::ScratchFolder folder;
    const QString name = folder.file("a.ini");
    // Spaces stand around the section name, the key and the value, and the last line has no line
    // end. Only the outer spaces go; those inside the value stay.
    writeBytes(name, "  [ S ]  \r\n  key  =  value with inner spaces  \r\nlast=x");
    IniFile file(name);
    EXPECT_EQ(file.readString("S", "key"), "value with inner spaces");
    EXPECT_EQ(file.readString("S", "last"), "x");
    // The name asked for is trimmed and matched without regard to case as well.
    EXPECT_EQ(file.readString("S", "Key "), "value with inner spaces");
}

TEST(IniFile, RewritingKeepsForeignBytesAndPermissions)
{
    qeltest::ScratchFolder folder;
    const QString name = folder.file("a.ini");
    // The byte E9 followed by a space is not valid UTF-8. Decoding the file and encoding it again
    // would damage it, so the comment line shows whether foreign bytes pass through a rewrite
    // unchanged.
    writeBytes(name, "\xEF\xBB\xBF[S]\r\n; caf\xE9 in Latin-1\r\nk=1\r\n");
    ASSERT_TRUE(QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    IniFile file(name);
    EXPECT_EQ(file.readString("S", "k"), "1") << "a byte order mark does not hide the first section";
    ASSERT_TRUE(file.writeString("S", "k", "2"));
    EXPECT_EQ(fileBytes(name), "\xEF\xBB\xBF[S]\r\n; caf\xE9 in Latin-1\r\nk=2\r\n");
    // The mask keeps the owner, group and other bits and drops the user bits, which Qt fills in
    // for whoever runs the test.
    EXPECT_EQ(QFile::permissions(name) & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
}

// Reads keep the parsed file; a change on disk by anyone else (other size, other modification
// time, or another file renamed over it) is read afresh, and so is a file that went away.
TEST(IniFile, ReadsAgainOnlyWhenTheFileChanged)
{
    qeltest::ScratchFolder folder;
    const QString name = folder.file("cached.ini");
    writeBytes(name, "[S]\r\nk=one\r\n");
    IniFile file(name);
    EXPECT_EQ(file.readString("S", "k"), "one");

    // "three" is two letters longer than "one", so the size alone gives the change away.
    writeBytes(name, "[S]\r\nk=three\r\n"); // another size
    EXPECT_EQ(file.readString("S", "k"), "three");
    EXPECT_EQ(IniFile(name).readString("s", "K"), "three") << "names still match ignoring case";

    {
        const QDateTime before = QFileInfo(name).lastModified();
        writeBytes(name, "[S]\r\nk=seven\r\n"); // the same size
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // "seven" is as long as "three", so only the time can reveal this change. Setting it 60
        // seconds back makes the difference certain even on a file system with coarse times, and
        // shows that an older time counts as a change too.
        ASSERT_TRUE(f.setFileTime(before.addSecs(-60), QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(file.readString("S", "k"), "seven");

    // Another file of the same size and time renamed over it.
    const QDateTime stamp = QFileInfo(name).lastModified();
    const QString other = folder.file("other.ini");
    writeBytes(other, "[S]\r\nk=eight\r\n");
    {
        QFile f(other);
        // ReadWrite opens the file without emptying it; the time can only be set on an open file.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    // QFile::rename() refuses to overwrite an existing file, hence the system call. Size and time
    // now equal those of the old file, so only the file's identity on disk tells them apart.
    ASSERT_TRUE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(name).constData()) == 0);
    EXPECT_EQ(file.readString("S", "k"), "eight");

    ASSERT_TRUE(file.writeString("S", "k", "nine"));
    EXPECT_EQ(IniFile(name).readString("S", "k"), "nine");
    ASSERT_TRUE(file.deleteKey("S", "k"));
    EXPECT_FALSE(file.keyExists("S", "k"));
    // The parsed copy must not outlive the file: once it is gone, the same object answers as for a
    // missing file.
    ASSERT_TRUE(QFile::remove(name));
    EXPECT_EQ(file.readString("S", "k"), QString());
    EXPECT_TRUE(file.sectionNames().isEmpty());
}

namespace {

TEST(IniFile, ANamedPipeReadsAsAMissingFileAndIsNeverReplaced)
{
    // Opening a pipe for reading would wait for a writer: it must be refused at once.
    qeltest::ScratchFolder folder;
    const QString pipe = folder.file("QEL.USR");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    IniFile ini(pipe);
    EXPECT_EQ(ini.readString("Section", "Key"), "");
    EXPECT_FALSE(ini.keyExists("Section", "Key"));
    EXPECT_FALSE(ini.sectionExists("Section"));
    EXPECT_FALSE(ini.writeString("Section", "Key", "value"));
    // isFile() is true for regular files only, so it would turn true if the write had put a new
    // file in the pipe's place.
    EXPECT_FALSE(QFileInfo(pipe).isFile()) << "the pipe is left as it was";
}

} // namespace
