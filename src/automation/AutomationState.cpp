/*
 * Defines the shared protocol name and ties it to ResetAutomationState.
 */
#include "automation/AutomationState.h"

#include "platform/ProgramState.h"

QString CurrentProtocolName;

QEL_STATE_RESET(ResetAutomationState, CurrentProtocolName)
