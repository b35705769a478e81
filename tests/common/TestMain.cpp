#include <QApplication>
#include <QDir>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/ProgramState.h"

namespace {

// Every test starts from the program-wide state the program starts with, whatever ran before.
class ProgramStateReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { qel::ResetProgramState(); }
};

} // namespace

#if defined(__SANITIZE_ADDRESS__)
// Memory the Qt test library hands out for its failure texts and never takes back, and the font
// patterns fontconfig keeps in its own caches for the life of the process (which ones depend on the
// order in which tests first ask for a font).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:QTest::toPrettyUnicode\n"
           "leak:libfontconfig.so\n";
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
    QApplication app(argc, argv);
    QApplication::setApplicationName("QelmarinTests");
    return RUN_ALL_TESTS();
}
