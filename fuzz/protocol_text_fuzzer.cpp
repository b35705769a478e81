// libFuzzer target: the protocol and data-pointer texts of "AUTOMATE.USR". A text that validates
// is read, written again, validates again and reads back into the same record.
#include "FuzzSupport.h"

#include "platform/FormatSettings.h"
#include "settings/AutomationSettings.h"
#include "settings/ProtocolText.h"
#include "settings/StoredTextCheck.h"

#include <cstddef>
#include <cstdint>

namespace {

const QString Folder = QStringLiteral("/opt/qel/");

void ProtocolText(const QString& text)
{
    TAutoDataProtocol any;
    SetDataProtocolDefaults(Folder, any);
    ParseDataProtocol(text, any);
    if (!IsValidDataProtocolStr(text))
        return;
    TAutoDataProtocol read;
    SetDataProtocolDefaults(Folder, read);
    ParseDataProtocol(text, read);
    ParseProtocolEstOptions(read);
    const QString written = DataProtocolToStr(read);
    fuzz::Check(IsValidDataProtocolStr(written), "a valid protocol text validates again after writing");
    TAutoDataProtocol again;
    SetDataProtocolDefaults(Folder, again);
    ParseDataProtocol(written, again);
    fuzz::Check(DataProtocolToStr(again) == written, "a written protocol reads back the same");
    // What a valid stored text holds can be stored again (a tab may be a separator).
    for (const QString& field : written.split(QChar(127)))
        fuzz::Check(qel::IsStorableText(field, true), "a valid protocol holds storable texts");
}

void PointerText(const QString& text)
{
    TAutoDataPointer any;
    SetDataPointerDefaults(Folder, any);
    ParseDataPointer(Folder, text, any);
    if (!IsValidDataPointerStr(text))
        return;
    TAutoDataPointer read;
    SetDataPointerDefaults(Folder, read);
    ParseDataPointer(Folder, text, read);
    const QString written = DataPointerToStr(read);
    fuzz::Check(IsValidDataPointerStr(written), "a valid pointer text validates again after writing");
    TAutoDataPointer again;
    SetDataPointerDefaults(Folder, again);
    ParseDataPointer(Folder, written, again);
    fuzz::Check(again == read, "a written pointer reads back the same");
}

} // namespace

// The first byte chooses the text kind and the decimal separator; the rest is the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    qel::ScopedDecimalSeparator separator((data[0] & 2) ? u',' : u'.');
    const QString text
        = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    if (data[0] & 1)
        PointerText(text);
    else
        ProtocolText(text);
    return 0;
}
