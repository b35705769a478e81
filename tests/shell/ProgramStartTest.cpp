#include <gtest/gtest.h>

#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

QString programFile()
{
    return QFileInfo(QCoreApplication::applicationDirPath() + "/../bin/qelmarin").absoluteFilePath();
}

// Lines the Qt platform plugins write on their own; anything else is the program's.
bool isPlatformNote(const QString& line)
{
    return line.trimmed().isEmpty() || line.contains("propagateSizeHints()");
}

QStringList programLines(const QString& stderrText)
{
    QStringList lines;
    for (const QString& line : stderrText.split('\n')) {
        if (!isPlatformNote(line))
            lines.append(line);
    }
    return lines;
}

// A private environment: own runtime, config and data folders, nothing written elsewhere; the own
// runtime folder also makes it the only running copy of the program there.
QProcessEnvironment childEnvironment(const qeltest::ScratchFolder& folder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString runtime = folder.file("runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("XDG_CONFIG_HOME", folder.file("config"));
    env.insert("XDG_DATA_HOME", folder.file("data"));
    env.insert("XDG_CACHE_HOME", folder.file("cache"));
    env.insert("HOME", folder.file("home"));
    env.remove("QEL_PROGRAM_FOLDER");
    return env;
}

struct RunResult {
    bool started = false;
    bool endedByItself = false;
    bool startUpOver = false;
    QString stderrText;
    // When it ended by itself: whether it left main (not by a signal), and its status.
    bool exitedNormally = false;
    int exitCode = 0;
};

// Only ends a hung test: a slow start under the sanitizers and load never reaches it.
constexpr int HungChildMs = 300000;

// Starts the program, waits until it says that its start-up is over (or it ends) and ends it with
// SIGTERM.
RunResult runUntilStarted(QProcessEnvironment env)
{
    env.insert("QEL_STARTED_NOTICE", "1");
    RunResult result;
    QProcess program;
    program.setProgram(programFile());
    program.setProcessEnvironment(env);
    program.start();
    result.started = program.waitForStarted(HungChildMs);
    if (!result.started)
        return result;
    QByteArray output;
    while (!output.contains("started\n") && program.waitForReadyRead(HungChildMs))
        output += program.readAllStandardOutput();
    result.startUpOver = output.contains("started\n");
    result.endedByItself = program.state() == QProcess::NotRunning;
    if (result.endedByItself) {
        program.waitForFinished(HungChildMs);
        result.exitedNormally = program.exitStatus() == QProcess::NormalExit;
        result.exitCode = program.exitCode();
    }
    if (!result.endedByItself) {
        program.terminate();
        if (!program.waitForFinished(HungChildMs)) {
            program.kill();
            program.waitForFinished(HungChildMs);
        }
    }
    result.stderrText = QString::fromLocal8Bit(program.readAllStandardError());
    return result;
}

void expectCleanRun(const RunResult& run)
{
    ASSERT_TRUE(run.started) << programFile().toStdString();
    EXPECT_FALSE(run.endedByItself) << "the program ended on its own:\n" << run.stderrText.toStdString();
    EXPECT_TRUE(run.startUpOver) << "the program did not finish its start-up";
    EXPECT_EQ(programLines(run.stderrText).join('\n').toStdString(), "") << "stderr of the program";
}

} // namespace

TEST(ProgramStart, RunsOffscreenWithoutWarnings)
{
    ASSERT_TRUE(QFileInfo(programFile()).isExecutable())
        << "build qelmarin first: " << programFile().toStdString();
    qeltest::ScratchFolder folder;
    QProcessEnvironment env = childEnvironment(folder);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    expectCleanRun(runUntilStarted(env));
}

TEST(ProgramStart, RunsOnAnXServerWithoutWarnings)
{
    ASSERT_TRUE(QFileInfo(programFile()).isExecutable())
        << "build qelmarin first: " << programFile().toStdString();
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    ASSERT_FALSE(xvfb.isEmpty()) << "Xvfb is not installed (scripts/install-deps.sh installs it)";

    // The server picks a free display itself and writes its number to stdout.
    QProcess server;
    server.setProgram(xvfb);
    server.setArguments({ "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24" });
    server.start();
    ASSERT_TRUE(server.waitForStarted(HungChildMs));
    QByteArray display;
    while (!display.endsWith('\n') && server.waitForReadyRead(HungChildMs))
        display += server.readAllStandardOutput();
    display = display.trimmed();
    ASSERT_FALSE(display.isEmpty()) << server.readAllStandardError().toStdString();

    qeltest::ScratchFolder folder;
    QProcessEnvironment env = childEnvironment(folder);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", ":" + QString::fromLatin1(display));
    env.remove("WAYLAND_DISPLAY");
    env.remove("XAUTHORITY");
    const RunResult run = runUntilStarted(env);

    server.terminate();
    if (!server.waitForFinished(HungChildMs)) {
        server.kill();
        server.waitForFinished(HungChildMs);
    }
    expectCleanRun(run);
}

// A first start with a fresh home keeps the settings in the user's own data folder and writes
// nothing next to the executable.
TEST(ProgramStart, KeepsTheSettingsInThePerUserFolder)
{
    ASSERT_TRUE(QFileInfo(programFile()).isExecutable())
        << "build qelmarin first: " << programFile().toStdString();
    qeltest::ScratchFolder folder;
    QDir().mkpath(folder.file("home"));
    QProcessEnvironment env = childEnvironment(folder);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    const QDir programDir = QFileInfo(programFile()).absoluteDir();
    const QStringList before = programDir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    expectCleanRun(runUntilStarted(env));
    EXPECT_TRUE(QFileInfo(folder.file("data/qelmarin/QEL.USR")).isFile());
    EXPECT_TRUE(QFileInfo(folder.file("data/qelmarin/VFParams")).isDir());
    EXPECT_EQ(programDir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_FALSE(QFileInfo::exists(programDir.filePath("QEL.USR")));
}

// Without any screen no window can be made: the program says so on its standard error and ends
// with a non-zero status, instead of crashing on the missing screen.
TEST(ProgramStart, WithoutAScreenEndsWithAMessage)
{
    ASSERT_TRUE(QFileInfo(programFile()).isExecutable())
        << "build qelmarin first: " << programFile().toStdString();
    qeltest::ScratchFolder folder;
    const QString config = folder.file("no-screen.json");
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ \"screens\": [] }\n");
    file.close();
    QProcessEnvironment env = childEnvironment(folder);
    env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
    const RunResult run = runUntilStarted(env);
    ASSERT_TRUE(run.started) << programFile().toStdString();
    ASSERT_TRUE(run.endedByItself) << "the program went on without a screen";
    EXPECT_FALSE(run.startUpOver);
    EXPECT_TRUE(run.exitedNormally) << "the program crashed:\n" << run.stderrText.toStdString();
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.stderrText.contains(
        "Qelmarin Dispersion Suite needs a screen to show its windows on; none is available."))
        << run.stderrText.toStdString();
}
