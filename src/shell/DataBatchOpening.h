#pragma once

#include <functional>

class TQELDataBatch;

namespace qel {

// Test seam: runs on the filled automation window just before it is shown modally (a throwing
// hook stands for a failure while the window is prepared). Returns the previous hook.
using DataBatchHook = std::function<void(TQELDataBatch&)>;
DataBatchHook SetDataBatchShowHook(DataBatchHook hook);

} // namespace qel

void ResetDataBatchShowHook();
