#include "automation/gui/RunOutputs.h"

namespace qel {

TRunOutputSettings ReadRunOutputSettings(const QString& Folder)
{
    Q_UNUSED(Folder);
    return {};
}

TRunOutputsEnd RunFileOutputs(
    const TRunFileOutputs& File, const TRunOutputSettings& Settings, const TRunOutputHooks& Hooks)
{
    Q_UNUSED(File);
    Q_UNUSED(Settings);
    Q_UNUSED(Hooks);
    return TRunOutputsEnd::Done;
}

} // namespace qel
