/*
 * Checks the pictures on the tool buttons: that they load and belong to the right button, that a
 * picture from the current icon theme goes before the program's own, and that their size follows
 * the screen scale. A glyph is one image with two square halves, the enabled picture on the left
 * and its grey disabled form on the right, so the pixel helpers take a rectangle and look at one
 * half at a time. The icon theme and the program folder are process-wide state, which
 * IconThemeScope and the fixture save, replace and put back.
 */
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QSet>
#include <QSvgRenderer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "graph/GraphState.h"
#include "platform/ProgramFolder.h"
#include "shell/QELMainForm.h"
#include "shell/ShellState.h"
#include "platform/gui/SpeedButtonGlyphs.h"

namespace {

// A small icon theme of the test's own; holds only a red "document-open".
struct IconThemeScope {
    // The old settings are read in the initialiser list, before the body changes them. The folder
    // must end with a separator, because the file names are appended to it directly. Without the
    // open icon the theme is valid but empty, so a lookup in it finds nothing.
    IconThemeScope(const QString& folder, bool withOpenIcon)
        : paths(QIcon::themeSearchPaths())
        , name(QIcon::themeName())
        , fallback(QIcon::fallbackThemeName())
    {
        QDir(folder).mkpath(QStringLiteral("QelTestTheme/24x24/actions"));
        QFile index(folder + QStringLiteral("QelTestTheme/index.theme"));
        EXPECT_TRUE(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=QelTestTheme\nDirectories=24x24/actions\n\n"
                    "[24x24/actions]\nSize=24\nType=Fixed\n");
        // Closed before the theme is selected, so that the index is on disk when Qt reads it.
        index.close();
        if (withOpenIcon) {
            QImage red(24, 24, QImage::Format_ARGB32);
            red.fill(QColor(255, 0, 0));
            EXPECT_TRUE(red.save(folder + QStringLiteral("QelTestTheme/24x24/actions/document-open.png")));
        }
        // Replaces the whole search list, so themes installed on the machine cannot supply a
        // picture and change the result.
        QIcon::setThemeSearchPaths({ folder });
        // The fallback is the test theme too; otherwise a name missing here could still be looked
        // up in the fallback theme set before.
        QIcon::setFallbackThemeName(QStringLiteral("QelTestTheme"));
        QIcon::setThemeName(QStringLiteral("QelTestTheme"));
    }
    ~IconThemeScope()
    {
        QIcon::setThemeSearchPaths(paths);
        QIcon::setFallbackThemeName(fallback);
        QIcon::setThemeName(name);
    }
    QStringList paths;
    QString name, fallback;
};

struct SpeedButtonGlyphsTest : ::testing::Test {
    void SetUp() override
    {
        // ProgramFolder is a global, so its old value is kept for TearDown. The scratch folder is
        // a member and outlives TearDown, which means the global does not point to a folder
        // already gone.
        previousFolder = ProgramFolder;
        qel::SetProgramFolder(folder.path());
    }
    void TearDown() override { qel::SetProgramFolder(previousFolder); }
    qeltest::ScratchFolder folder;
    qeltest::ScratchFolder themes;
    QString previousFolder;
};

// Counts pixels with an alpha above 0, so half-transparent edge pixels count as well. QRect's
// bottom() and right() are the last row and column inside it, hence the <=: QRect(24, 0, 24, 24)
// covers columns 24 to 47.
int OpaquePixels(const QImage& image, const QRect& part)
{
    int n = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            n += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return n;
}

// Fully transparent pixels are skipped whatever their colour, so an empty part also counts as
// grey. A pixel count beside this check is what shows that something was drawn.
bool AllGrey(const QImage& image, const QRect& part)
{
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qAlpha(c) > 0 && (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c)))
                return false;
        }
    return true;
}

} // namespace

TEST_F(SpeedButtonGlyphsTest, EveryButtonHasItsOwnPictureThatLoads)
{
    // Declared before the form, so the buttons get their icons under the empty theme and the old
    // theme returns only after the form is destroyed.
    const IconThemeScope noTheme(themes.path(), false);
    TQELMain form;
    QSet<QString> onForm;
    for (QToolButton* b : form.SpeedButtons()) {
        SCOPED_TRACE(b->objectName().toStdString());
        onForm.insert(b->objectName());
        ASSERT_NE(FindGlyph(b->objectName()), nullptr);
        EXPECT_FALSE(b->icon().isNull());
        const QImage design = MakeDesignGlyph(b->objectName());
        ASSERT_EQ(design.size(), QSize(48, 24));
        // More than 57 of the 576 pixels must be drawn (576 / 10 in whole numbers). The next check
        // wants the same count in the disabled half, so that half cannot pass the grey test by
        // being empty.
        EXPECT_GT(OpaquePixels(design, QRect(0, 0, 24, 24)), 24 * 24 / 10);
        EXPECT_EQ(OpaquePixels(design, QRect(0, 0, 24, 24)), OpaquePixels(design, QRect(24, 0, 24, 24)));
        EXPECT_FALSE(AllGrey(design, QRect(0, 0, 24, 24)));
        EXPECT_TRUE(AllGrey(design, QRect(24, 0, 24, 24)));
    }
    // The other direction: the first loop finds an entry for each button on the form, this one
    // finds a button on the form for each entry and refuses a name listed twice.
    QSet<QString> inTable;
    for (const TGlyphEntry& e : GlyphTable()) {
        SCOPED_TRACE(e.Button);
        EXPECT_TRUE(onForm.contains(QString::fromLatin1(e.Button)));
        EXPECT_FALSE(inTable.contains(QString::fromLatin1(e.Button)));
        inTable.insert(QString::fromLatin1(e.Button));
        QSvgRenderer svg(OwnPicturePath(e));
        ASSERT_TRUE(svg.isValid());
        EXPECT_EQ(svg.viewBox(), QRect(0, 0, 24, 24));
    }
    EXPECT_EQ(inTable.size(), 60);
}

TEST_F(SpeedButtonGlyphsTest, SmallerWindowsButtonsHavePicturesThatLoad)
{
    const IconThemeScope noTheme(themes.path(), false);
    QSet<QString> names;
    for (const TGlyphEntry& e : WindowGlyphTable()) {
        SCOPED_TRACE(e.Button);
        EXPECT_FALSE(names.contains(QString::fromLatin1(e.Button)));
        names.insert(QString::fromLatin1(e.Button));
        // Compared by address: the lookup must return this very table element, not merely one with
        // equal contents.
        EXPECT_EQ(FindGlyph(QString::fromLatin1(e.Button)), &e);
        QSvgRenderer svg(OwnPicturePath(e));
        ASSERT_TRUE(svg.isValid());
        EXPECT_EQ(svg.viewBox(), QRect(0, 0, 24, 24));
        const QImage design = MakeDesignGlyph(QString::fromLatin1(e.Button));
        ASSERT_EQ(design.size(), QSize(48, 24));
        // The limit is lower than for the main form's buttons: more than 28 of 576 pixels.
        EXPECT_GT(OpaquePixels(design, QRect(0, 0, 24, 24)), 24 * 24 / 20);
        EXPECT_FALSE(AllGrey(design, QRect(0, 0, 24, 24)));
        EXPECT_TRUE(AllGrey(design, QRect(24, 0, 24, 24)));
    }
    // The histogram window's six buttons and the LoB panel's eleven.
    EXPECT_EQ(names.size(), 17);
    // The two tables share no button name, so a lookup by name alone has a single answer.
    for (const TGlyphEntry& e : GlyphTable())
        EXPECT_FALSE(names.contains(QString::fromLatin1(e.Button))) << e.Button;
}

TEST_F(SpeedButtonGlyphsTest, OnlyTwinCommandsShareAPicture)
{
    QHash<QString, QStringList> users;
    for (const TGlyphEntry& e : GlyphTable())
        users[QString::fromLatin1(e.Picture)].append(QString::fromLatin1(e.Button));
    const QSet<QString> twins { QStringLiteral("new"), QStringLiteral("open"), QStringLiteral("save"),
        QStringLiteral("close"), QStringLiteral("options"), QStringLiteral("notes"),
        QStringLiteral("templates"), QStringLiteral("batch") };
    for (auto it = users.cbegin(); it != users.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // Compares two yes/no values, so it fails both ways: when a picture outside the list has
        // several users, and when a listed one has a single user.
        EXPECT_EQ(it.value().size() > 1, twins.contains(it.key())) << it.value().join(u' ').toStdString();
    }
    // The pictures themselves differ: no two own pictures draw the same image.
    QHash<QByteArray, QString> seen;
    // Keyed by the file's bytes with the picture name as value, so a failure can name both
    // pictures.
    for (auto it = users.cbegin(); it != users.cend(); ++it) {
        QFile f(QStringLiteral(":/glyphs/") + it.key() + QStringLiteral(".svg"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_FALSE(seen.contains(bytes))
            << it.key().toStdString() << " = " << seen.value(bytes).toStdString();
        seen.insert(bytes, it.key());
    }
}

TEST_F(SpeedButtonGlyphsTest, ThemePictureWinsWhereTheThemeHasOne)
{
    const IconThemeScope theme(themes.path(), true);
    const QImage open = MakeDesignGlyph(QStringLiteral("SSDataOpenSB"));
    // A point in the middle of the enabled half; the theme's picture is solid red there.
    EXPECT_EQ(open.pixelColor(12, 12), QColor(255, 0, 0));
    EXPECT_TRUE(AllGrey(open, QRect(24, 0, 24, 24)));
    // A solid square fills 576 pixels. The count shows that the disabled half is the grey form of
    // the full square and not an empty area.
    EXPECT_GT(OpaquePixels(open, QRect(24, 0, 24, 24)), 500);
    // A button whose theme name the theme lacks keeps its own picture.
    const QImage save = MakeDesignGlyph(QStringLiteral("SSDataSaveSB"));
    EXPECT_NE(save.pixelColor(12, 12), QColor(255, 0, 0));
    EXPECT_GT(OpaquePixels(save, QRect(0, 0, 24, 24)), 24 * 24 / 2);
}

TEST(GlyphScale, RescaleRowsGiveThePartSizes)
{
    struct Row {
        int percent, scaleClass, width, height;
    };
    // Each class is tried at both ends of its range: up to 125, 126 to 149, 150 to 199, and from
    // 200. At 57 x 28 the width is odd, so a half is 57 / 2 = 28 wide and one column is left over.
    const Row rows[] = { { 100, 0, 48, 24 }, { 125, 0, 48, 24 }, { 126, 1, 57, 28 }, { 149, 1, 57, 28 },
        { 150, 2, 72, 36 }, { 199, 2, 72, 36 }, { 200, 3, 96, 48 }, { 300, 3, 96, 48 } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.percent);
        const TGlyphScale s = GlyphScaleForPercent(r.percent);
        EXPECT_EQ(s.ScaleClass, r.scaleClass);
        EXPECT_EQ(MakeGlyph(QStringLiteral("SSEstFreeVFSB"), s).size(), QSize(r.width, r.height));
        EXPECT_EQ(GlyphHalfSize(s), QSize(r.width / 2, r.height));
    }
    // Pixels per inch: 120 is 125 % and stays; 144 is 150 %.
    EXPECT_EQ(GlyphScaleFor(120).ScaleClass, 0);
    // 121 / 96 is just over 126 %, the first step into class 1; 192 / 96 is exactly 200 %.
    EXPECT_EQ(GlyphScaleFor(121).ScaleClass, 1);
    EXPECT_EQ(GlyphScaleFor(144).ScaleClass, 2);
    EXPECT_EQ(GlyphScaleFor(192).ScaleClass, 3);
    EXPECT_TRUE(MakeGlyph(QStringLiteral("NoSuchSB"), GlyphScaleForPercent(100)).isNull());
}

TEST_F(SpeedButtonGlyphsTest, RescaleDrawsEveryPictureAtTheNewSize)
{
    TQELMain form;
    ASSERT_TRUE(form.StoreSBGlyphs());
    // These globals belong to the whole shell, so they are kept here and restored at the end.
    const bool wasOpen = GraphDocOpen;
    const bool wasLocked = GraphLocked;
    GraphDocOpen = true;
    GraphLocked = true;
    // 144 pixels per inch is 150 %, class 2: a 72 x 36 glyph with halves of 36 x 36.
    form.UpdateSBGlyphs(144);
    for (QToolButton* b : form.SpeedButtons()) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_EQ(b->iconSize(), QSize(36, 36));
        EXPECT_TRUE(b->icon().availableSizes().contains(QSize(36, 36)));
        // Drawn at 36 x 36 from the picture itself: the same image as the glyph made at that scale.
        const QImage drawn
            = b->icon().pixmap(QSize(36, 36), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        // Only the left half is compared, as the icon's normal state shows the enabled picture.
        // Both images are brought to one format because QImage's comparison takes the format into
        // account.
        const QImage made = MakeGlyph(b->objectName(), GlyphScaleFor(144))
                                .copy(0, 0, 36, 36)
                                .convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(drawn, made);
        const QImage disabled = b->icon().pixmap(QSize(36, 36), 1.0, QIcon::Disabled).toImage();
        EXPECT_TRUE(AllGrey(disabled, disabled.rect()));
    }
    auto* lock = form.findChild<QLabel*>(QStringLiteral("LockImage"));
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->size(), QSize(36, 36));
    // Going back down must give the 24 x 24 size again, for the buttons and for the lock image.
    form.UpdateSBGlyphs(96);
    EXPECT_EQ(form.SpeedButton("SSDataNewSB")->iconSize(), QSize(24, 24));
    EXPECT_EQ(lock->size(), QSize(24, 24));
    GraphDocOpen = wasOpen;
    GraphLocked = wasLocked;
}
