#pragma once

#include "templates/gui/TemplatesOpening.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QKeyEvent;
class QLabel;
class QListWidget;
class TQELDragListBox;
class QPushButton;

// " Write Template(s) to a disk file": the stored templates moved between an available and a
// selected list, the selected ones written into one template file.
class TQELTemplateSelect : public QDialog {
    Q_OBJECT

public:
    TQELTemplateSelect(QWidget* owner, const QStringList& names, const QStringList& texts,
        const qel::TemplatesWindowSetup& setup);
    ~TQELTemplateSelect() override;

    TQELDragListBox* AvailListBox = nullptr;
    TQELDragListBox* SelListBox = nullptr;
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

protected:
    // The dialog sees every key and wheel turn first (lists walked and scrolled).
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool ListKey(QKeyEvent* key);
    void GoTo(QListWidget* list, int row);
    // A list entered from the keyboard selects its current name.
    void ListEntered(QListWidget* list);
    // A click on a blank row makes the nearest name the only selection.
    void ListClickedOn(QListWidget* list, const QPoint& point);
    void ListDragDrop(QObject* source, QListWidget* to);
    void UpdateListBoxes();
    void UpdateMoveControls();
    void UpdateDescription(QListWidget* list);
    // fromButton: the source keeps the focus at its first name; a drop focuses the moved name.
    void Move(QListWidget* from, QStringList& source, QStringList& target, bool all, bool fromButton = true);
    bool Beep(const std::function<bool()>& flag) const;

    QStringList FNames, FTexts;
    qel::TemplatesWindowSetup FSetup;
    int FListSide = 1;
    int FScreenWidth = 0;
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
