// libFuzzer target: a graph template text that validates is read, written again as a layout-200
// text that validates too, and that text reads back into the same template.
#include "FuzzSupport.h"

#include "settings/GraphTemplateText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TGraphTemplate t;
    SetDefaultGraphTemplate(t);
    // Any text reads without harm, valid or not.
    ParseGraphTemplate(text, t);
    if (!ValidateGraphTemplate(text))
        return 0;
    TGraphTemplate read;
    SetDefaultGraphTemplate(read);
    ParseGraphTemplate(text, read);
    const QString written = qel::MakeGraphTemplateText(read);
    fuzz::Check(ValidateGraphTemplate(written), "a valid template text validates again after writing");
    TGraphTemplate again;
    SetDefaultGraphTemplate(again);
    ParseGraphTemplate(written, again);
    fuzz::Check(qel::MakeGraphTemplateText(again) == written, "a written template reads back the same");
    return 0;
}
