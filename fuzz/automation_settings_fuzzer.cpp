// libFuzzer target: the automation settings file "AUTOMATE.USR" through the loaders of the stored
// protocols and data pointers and the reader of the log settings. Every protocol and pointer kept
// validates and can be stored; log settings that read write back and read again the same.
#include "FuzzSupport.h"

#include "settings/AutomationSettings.h"
#include "settings/ProtocolText.h"
#include "settings/SettingsFiles.h"
#include "settings/StoredTextCheck.h"

#include <cstddef>
#include <cstdint>

namespace {

QString Folder()
{
    return fuzz::Scratch() + QStringLiteral("in/");
}

QString Copy()
{
    return fuzz::Scratch() + QStringLiteral("copy/");
}

void CheckNames(const QStringList& names, const QStringList& texts)
{
    fuzz::Check(names.size() == texts.size(), "a text for every name");
    for (qsizetype i = 1; i < names.size(); ++i)
        fuzz::Check(names[i - 1].compare(names[i], Qt::CaseInsensitive) < 0, "names sorted, each once");
}

void Protocols(const QString& kind)
{
    QStringList names, texts;
    LoadProtocols(Folder(), kind, names, texts);
    CheckNames(names, texts);
    if (kind != QLatin1String("D"))
        return;
    for (const QString& text : texts) {
        fuzz::Check(IsValidDataProtocolStr(text), "every protocol kept validates");
        // Its texts can be stored again (a tab may be a separator).
        for (const QString& field : text.split(QChar(127)))
            fuzz::Check(qel::IsStorableText(field, true), "every protocol kept can be stored");
    }
}

void Pointers()
{
    QStringList names, texts;
    LoadDataPointers(Folder(), names, texts);
    CheckNames(names, texts);
    for (const QString& text : texts) {
        fuzz::Check(IsValidDataPointerStr(text), "every pointer kept validates");
        TAutoDataPointer p;
        SetDataPointerDefaults(Folder(), p);
        ParseDataPointer(Folder(), text, p);
        fuzz::Check(qel::CheckDataPointerTexts(p).isEmpty(), "every pointer kept can be stored");
    }
}

void History()
{
    TAutoDataHistory read;
    if (!ReadDataHistory(Folder(), read, 200))
        return;
    fuzz::Check(WriteDataHistory(Copy(), read), "the log settings read can be written");
    TAutoDataHistory again;
    fuzz::Check(ReadDataHistory(Copy(), again, 200), "the log settings written read back");
    fuzz::Check(DataHistoryToStr(again) == DataHistoryToStr(read), "the log settings read back the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ClearScratch();
    QDir().mkpath(Folder());
    QDir().mkpath(Copy());
    fuzz::WriteScratchFile(QStringLiteral("in/") + qel::AutomationSettingsFileName,
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    Protocols(QStringLiteral("D"));
    Protocols(QStringLiteral("G"));
    Pointers();
    History();
    return 0;
}
