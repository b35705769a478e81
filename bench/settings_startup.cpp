// Start-up reading of the user settings: an empty "QEL.USR" (as a first start leaves it) against
// a 10 MB one. Every iteration stamps the file anew, so each read is a first read of the file.
#include "BenchSupport.h"
#include "platform/ProgramFolder.h"
#include "settings/SettingsFiles.h"
#include "shell/MainGlobals.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Sections of scrambled entries, as many stored templates leave them, up to about Bytes.
QByteArray LargeSettings(qint64 Bytes)
{
    QByteArray text;
    int section = 0;
    while (text.size() < Bytes) {
        text += '[' + ScrambleSettingText(QStringLiteral("Template %1").arg(++section)).toLatin1() + "]\r\n";
        for (int piece = 1; piece <= 4; ++piece) {
            text += ScrambleSettingText(QStringLiteral("Graph%1").arg(piece)).toLatin1() + '=';
            text += ScrambleSettingText(QString(300, QLatin1Char('a' + piece))).toLatin1() + "\r\n";
        }
    }
    return text;
}

void StartupReads(benchmark::State& state)
{
    QTemporaryDir folder;
    qel::SetProgramFolder(folder.path());
    const QString name = ProgramFolder + qel::UserSettingsFileName;
    {
        QFile file(name);
        file.open(QIODevice::WriteOnly);
        file.write(LargeSettings(state.range(0)));
    }
    QDateTime stamp = QDateTime::currentDateTime();
    for (auto _ : state) {
        state.PauseTiming();
        {
            QFile file(name);
            file.open(QIODevice::ReadWrite);
            stamp = stamp.addSecs(1);
            file.setFileTime(stamp, QFileDevice::FileModificationTime);
        }
        state.ResumeTiming();
        qel::ReadStartupProgramDefaults();
        qel::ReadStartupHistogramSchemes();
        qel::ReadStartupSummarySchemes();
    }
    state.counters["bytes"] = static_cast<double>(QFile(name).size());
}

} // namespace

BENCHMARK(StartupReads)->Arg(0)->Arg(10 << 20)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    return qelbench::RunQtBenchmarks<QApplication>(argc, argv, true);
}
