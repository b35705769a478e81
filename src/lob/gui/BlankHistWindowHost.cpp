/*
 * Holds the pointer to the open window host, without owning it; null until set.
 */
#include "lob/gui/BlankHistWindowHost.h"

namespace qel::lob {

namespace {

BlankHistWindowHost* OpenHost = nullptr;

} // namespace

BlankHistWindowHost* BlankHistHost()
{
    return OpenHost;
}

void SetBlankHistHost(BlankHistWindowHost* Host)
{
    OpenHost = Host;
}

} // namespace qel::lob
