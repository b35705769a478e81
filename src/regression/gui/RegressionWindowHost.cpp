/*
 * Keeps one shared, unowned pointer to the open window, null until SetRegHost stores one.
 */
#include "regression/gui/RegressionWindowHost.h"

namespace qel {

namespace {

RegressionWindowHost*& Host()
{
    static RegressionWindowHost* host = nullptr;
    return host;
}

} // namespace

RegressionWindowHost* RegHost()
{
    return Host();
}

void SetRegHost(RegressionWindowHost* host)
{
    Host() = host;
}

} // namespace qel
