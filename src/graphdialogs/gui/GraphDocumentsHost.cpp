#include "graphdialogs/gui/GraphDocumentsHost.h"

namespace {

qel::GraphDocumentsHost NullHost;
qel::GraphDocumentsHost* InstalledHost = nullptr;

} // namespace

namespace qel {

void SetGraphDocumentsHost(GraphDocumentsHost* host)
{
    InstalledHost = host;
}

GraphDocumentsHost& CurrentGraphDocumentsHost()
{
    return InstalledHost ? *InstalledHost : NullHost;
}

} // namespace qel
