#pragma once

#include "templates/gui/TemplatesOpening.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

// " Write Template(s) to a disk file": the stored templates moved between an available and a
// selected list, the selected ones written into one template file.
class TQELTemplateSelect : public QDialog {
    Q_OBJECT

public:
    TQELTemplateSelect(QWidget* owner, const QStringList& names, const QStringList& texts,
        const qel::TemplatesWindowSetup& setup);

    QListWidget* AvailListBox = nullptr;
    QListWidget* SelListBox = nullptr;
    QPushButton *AddButton = nullptr, *RemoveButton = nullptr, *AddAllButton = nullptr,
                *ClearAllButton = nullptr, *SaveButton = nullptr, *CloseButton = nullptr;
    QLabel *AvailablePanel = nullptr, *SelectedPanel = nullptr, *DescValue = nullptr;

    QStringList AvailNames, SelNames;

    void AddButtonClick();
    void AddAllButtonClick();
    void RemoveButtonClick();
    void ClearAllButtonClick();
    void SaveButtonClick();
    // Writes the selected templates to the file (already checked); true when every write worked.
    bool WriteSelectedTemplates(const QString& fileName);

private:
    void UpdateListBoxes();
    void UpdateMoveControls();
    void UpdateDescription(QListWidget* list);
    void Move(QListWidget* from, QStringList& source, QStringList& target, bool all);
    bool Beep(const std::function<bool()>& flag) const;

    QStringList FNames, FTexts;
    qel::TemplatesWindowSetup FSetup;
    int FListSide = 1;
};

// The description of a template text of any layout (empty when the text runs out first).
QString GetTempDescription(const QString& text);

namespace qel {

// Test seam: the save dialog of Write To File (title, proposed path) giving the chosen path or
// empty for Cancel; nullptr restores the standard dialog.
void SetTemplateSaveAsker(
    std::function<QString(QWidget* owner, const QString& title, const QString& path)> asker);

} // namespace qel

// Gives the save-dialog test seam back its start-up value (tests' fixtures).
void ResetTemplateSaveAsker();
