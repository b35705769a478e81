#pragma once

#include <QString>

// The name of the protocol in CurrentDataProtocol; empty for the program default.
extern QString CurrentProtocolName;

void ResetAutomationState();
