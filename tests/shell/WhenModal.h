#pragma once

#include "common/ModalWatch.h"

#include <functional>

namespace qeltest {

// Runs the action on the first modal widget of type W once it is shown; a test that ends first
// takes the watch with it.
template <typename W> void WhenModal(std::function<void(W*)> action)
{
    new ModalWatch([action](QWidget* window) {
        auto* w = qobject_cast<W*>(window);
        if (w)
            action(w);
        return w != nullptr;
    });
}

// The next modal W that shows is counted in shown and closed as with Esc.
template <typename W> void RejectNextModal(int& shown)
{
    WhenModal<W>([&shown](W* w) {
        ++shown;
        w->reject();
    });
}

// Runs trigger, which shows a modal window of type W, and action on that window once it shows;
// false when no such window showed.
template <typename W> bool RunModal(const std::function<void()>& trigger, std::function<void(W*)> action)
{
    bool ran = false;
    WhenModal<W>([&ran, action](W* w) {
        ran = true;
        action(w);
    });
    trigger();
    return ran;
}

} // namespace qeltest
