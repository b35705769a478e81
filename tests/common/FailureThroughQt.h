#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace qeltest {

// For the life of the scope, a test delivers input whose failure passes through Qt's own event
// delivery to the application's net. Qt Widgets and Gui are built without exception support: the
// frames a failure passes through run no destructors, so the copies of the event they made are
// never handed back. The leak checker leaves out what is allocated meanwhile on this thread (the
// program gives those bytes up once per such failure rather than end).
class FailureThroughQt {
public:
#if defined(__SANITIZE_ADDRESS__)
    FailureThroughQt()
    {
        __lsan_disable();
    }
    ~FailureThroughQt()
    {
        __lsan_enable();
    }
#else
    FailureThroughQt() = default;
#endif
    FailureThroughQt(const FailureThroughQt&) = delete;
    FailureThroughQt& operator=(const FailureThroughQt&) = delete;
};

} // namespace qeltest
