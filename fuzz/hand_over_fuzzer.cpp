// libFuzzer target: the name a second start hands over to the running copy, and the command line
// it came from. The bytes are what arrives on the socket; the block gives a name or nothing, the
// running copy takes it as a document or a pointer name, and a name handed over arrives whole.
#include "FuzzSupport.h"

#include "platform/SingleInstance.h"
#include "shell/StartArgument.h"

#include <cstddef>
#include <cstdint>

namespace {

bool IsDocumentExtension(const QString& ext)
{
    return ext == QLatin1String(".KXD") || ext == QLatin1String(".KXS") || ext == QLatin1String(".KXR")
        || ext == QLatin1String(".KXG");
}

void CheckBlock(const QByteArray& bytes)
{
    using qel::SingleInstance;
    const qsizetype need = SingleInstance::BlockLength(bytes);
    fuzz::Check(need == -1 || need == -2 || (need >= 4 && need <= SingleInstance::MaxBlockText + 4),
        "a block's length is its header's or a refusal");
    const QString name = SingleInstance::DecodeBlock(bytes);
    fuzz::Check(name.isEmpty() || (need >= 4 && bytes.size() >= need), "only a whole block gives a name");
    fuzz::Check(SingleInstance::DecodeBlock(SingleInstance::EncodeBlock(name)) == name,
        "a name handed over arrives whole");
}

// The running copy's reading of a handed-over name: a document by its extension, otherwise a
// pointer name to look up.
void CheckTaken(const QString& handedOver)
{
    const QString name = TrimmedUnlessFile(handedOver);
    fuzz::Check(name == handedOver || name == handedOver.trimmed(), "a name is taken as sent or trimmed");
    fuzz::Check(HasDocumentExtension(name) == IsDocumentExtension(UpperExtension(name)),
        "a document is known by its extension");
}

// The second copy's command line: no argument, a document or a short dot-free pointer name.
void CheckArgument(const QStringList& arguments)
{
    const QString argument = ParseStartArgument(arguments);
    if (argument.isEmpty())
        return;
    fuzz::Check(HasDocumentExtension(argument.trimmed())
            || (!argument.contains(QLatin1Char('.')) && argument.size() < 16),
        "an argument is a document or a pointer name");
    const QString sent = HandOverName(argument);
    fuzz::Check(argument.contains(QLatin1Char('.')) || sent == argument, "a pointer name is sent unchanged");
    fuzz::Check(qel::SingleInstance::DecodeBlock(qel::SingleInstance::EncodeBlock(sent)) == sent,
        "an argument handed over arrives whole");
}

// A name with a zero byte makes the file system calls warn.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) { }

} // namespace

// The bytes are the socket's; split at zero bytes they are also the words of a command line.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const auto quiet = qInstallMessageHandler(Quiet);
    (void)quiet;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    CheckBlock(bytes);
    CheckTaken(qel::SingleInstance::DecodeBlock(bytes));
    QStringList arguments { QStringLiteral("qelmarin") };
    for (const QByteArray& word : bytes.split('\0'))
        arguments << QString::fromUtf8(word);
    CheckArgument(arguments);
    return 0;
}
