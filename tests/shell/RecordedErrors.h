#pragma once

#include "platform/gui/MessageService.h"

#include <QList>

namespace qeltest {

// The error boxes among the messages recorded, in their order.
inline QList<qel::MessageRequest> RecordedErrors(const qel::RecordingMessageService& messages)
{
    QList<qel::MessageRequest> errors;
    for (const qel::MessageRequest& m : messages.requests)
        if (m.icon == qel::MessageIcon::Error)
            errors << m;
    return errors;
}

} // namespace qeltest
