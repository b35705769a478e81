#include "graphdialogs/gui/GraphDocumentsHost.h"

#include "platform/ProgramState.h"

namespace {

qel::GraphDocumentsHost NullHost;
} // namespace

qel::GraphDocumentsHost* InstalledGraphDocumentsHost = nullptr;

QEL_STATE_RESET(ResetGraphDocumentsHost, InstalledGraphDocumentsHost)

namespace qel {

void SetGraphDocumentsHost(GraphDocumentsHost* host)
{
    InstalledGraphDocumentsHost = host;
}

GraphDocumentsHost& CurrentGraphDocumentsHost()
{
    return InstalledGraphDocumentsHost ? *InstalledGraphDocumentsHost : NullHost;
}

} // namespace qel
