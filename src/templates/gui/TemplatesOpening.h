#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace qel {

// What the main window hands the Graph Templates window: its template lists (rebuilt in place),
// its options and, in graph mode, the graph window's choice to follow.
struct TemplatesWindowSetup {
    QStringList* Names = nullptr; // TemplateNames
    QStringList* Texts = nullptr; // TemplateTexts
    bool GraphMode = false;
    QString GraphTemplateName; // the graph window's TempBox text at GraphTempIndex
    int GraphKind = 1; // the graph window's checked type: 1 variance, 2 SD, 3 CV
    std::function<bool()> BeepOnError;
    std::function<bool()> BeepOnWarning;
    std::function<bool()> BeepOnInformation;
    // Start folder of Read from File, and where the chosen file's folder goes.
    std::function<QString()> TemplateOpenFolder;
    std::function<void(const QString& folder)> SetCurGraphFolder;
    // Start folder of Write To File.
    std::function<QString()> TemplateSaveFolder;
    // The main window's status-bar font size and height (0: the window's own).
    int StatusFontSize = 0;
    int StatusHeight = 0;
};

// Creates the Graph Templates window over owner with Tag 1, shows it modally and frees it. The
// working template afterwards is the one last chosen there.
void OpenGraphTemplates(QWidget* owner, const TemplatesWindowSetup& setup);

// CheckFormSize of the Graph Templates window when it is open (main window resize and system
// settings check).
void CheckGraphTemplatesFormSize();

// The template dialogs stand at the centre of the screen; screenWidth keeps the width of the screen
// they were last centred on.
void CentreTemplateDialog(QWidget* dialog, int& screenWidth);
// At a paint: the dialog is centred again when the screen width changed while it was open.
void RecentreTemplateDialog(QWidget* dialog, int& screenWidth);

} // namespace qel
