#pragma once

#include "platform/gui/MessageService.h"

#include <stdexcept>

namespace qeltest {

// Recorded messages, of which the next one fails when asked, as a box that cannot be shown for
// want of memory.
class FailingOnceMessages : public qel::RecordingMessageService {
public:
    bool failNext = false;
    QMessageBox::StandardButton show(const qel::MessageRequest& request) override
    {
        if (failNext) {
            failNext = false;
            throw std::runtime_error("out of memory");
        }
        return RecordingMessageService::show(request);
    }
};

} // namespace qeltest
