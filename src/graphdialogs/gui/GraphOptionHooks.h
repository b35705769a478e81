#pragma once

#include "numeric/NumericRecords.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace qel {

// What the option dialogs use of the application shell, which lies above them.
struct GraphOptionShellHooks {
    // The data-style chooser on the twelve codes with `shown` positions in use: the texts of its
    // twelve selected lines on OK, nothing on Cancel.
    std::function<std::optional<QStringList>(QWidget* owner, int shown, const OneBasedArray<int, 12>& codes)>
        ChooseDataStyles;
    // The user's beep setting for errors.
    std::function<bool()> BeepOnError;
};

void SetGraphOptionShellHooks(GraphOptionShellHooks hooks);
const GraphOptionShellHooks& OptionShellHooks();

// Makes the group and graph options dialogs the ones the graph window opens.
void RegisterGraphOptionDialogs();

} // namespace qel
