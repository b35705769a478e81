#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>

#include <cstdio>
#include <utility>

#include <unistd.h>

#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "platform/ProgramState.h"
#include "platform/gui/QELApplication.h"

namespace {

// Every test starts from the program-wide state the program starts with, whatever ran before.
class ProgramStateReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { qel::ResetProgramState(); }
    void OnTestEnd(const ::testing::TestInfo&) override { qeltest::EndTestScope(); }
};

// The fonts the tests measure: the Liberation families loaded by file, and the names the program
// stores and the generic ones set onto them, so that no other installed family stands in.
bool PinFonts()
{
    const QString folder = QStringLiteral("/usr/share/fonts/truetype/liberation/");
    int loaded = 0;
    for (const QString& file : QDir(folder).entryList({ QStringLiteral("Liberation*.ttf") }, QDir::Files))
        loaded += QFontDatabase::addApplicationFont(folder + file) >= 0 ? 1 : 0;
    const QStringList needed { QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Serif"),
        QStringLiteral("Liberation Mono") };
    for (const QString& family : needed) {
        if (loaded == 0 || !QFontDatabase::families().contains(family)) {
            std::fprintf(stderr, "%s is missing from %s (scripts/install-deps.sh installs it)\n",
                qPrintable(family), qPrintable(folder));
            return false;
        }
    }
    const std::pair<const char*, const char*> families[] = {
        { "Arial", "Liberation Sans" },
        { "Helvetica", "Liberation Sans" },
        { "MS Sans Serif", "Liberation Sans" },
        { "Sans Serif", "Liberation Sans" },
        { "sans-serif", "Liberation Sans" },
        { "Times New Roman", "Liberation Serif" },
        { "Times", "Liberation Serif" },
        { "Serif", "Liberation Serif" },
        { "serif", "Liberation Serif" },
        { "Courier New", "Liberation Mono" },
        { "Courier", "Liberation Mono" },
        { "Monospace", "Liberation Mono" },
        { "monospace", "Liberation Mono" },
    };
    for (const auto& [name, family] : families)
        QFont::insertSubstitution(QString::fromLatin1(name), QString::fromLatin1(family));
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("Liberation Sans"));
    QApplication::setFont(font);
    return true;
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
// Memory the Qt test library hands out for its failure texts and never takes back, and the font
// patterns fontconfig keeps in its own caches for the life of the process (which ones depend on the
// order in which tests first ask for a font). And the counter block of a guard (QPointer) that
// Qt's own event delivery holds when a failure passes through it to the application's net: Qt
// Widgets and Gui are built without exception support, so those frames never let go of it (the
// rest of what they hold is left out where a test makes such a failure, FailureThroughQt.h).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:QTest::toPrettyUnicode\n"
           "leak:libfontconfig.so\n"
           "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n";
}
#endif

int main(int argc, char** argv)
{
    // Test discovery runs the binaries outside CTest's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QDir::tempPath() + QStringLiteral("/qel-runtime-%1").arg(getuid());
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    }
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProgramStateReset);
    // The application object of the program: what the tests see is what the user gets.
    qel::QELApplication app(argc, argv);
    QApplication::setApplicationName("QelmarinTests");
    if (!PinFonts())
        return 1;
    return RUN_ALL_TESTS();
}
