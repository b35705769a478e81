#pragma once

#include "editing/gui/EditingDialog.h"

#include <QStringList>

class QGroupBox;
class QLabel;
class TQELSpinEdit;

// Move Sets: the block Lower..Upper and the set after which it goes. With replicates (the Move
// Replicates dialog) there are no names and no pickers.
class TQELMoveSets : public qel::EditingDialog {
    Q_OBJECT
public:
    explicit TQELMoveSets(QWidget* Owner, bool replicates = false);

    TQELSpinEdit* FromSpinEdit = nullptr;
    TQELSpinEdit* ToSpinEdit = nullptr;
    TQELSpinEdit* InsertSpinEdit = nullptr;
    QLabel* FromName = nullptr;
    QLabel* ToName = nullptr;
    QLabel* InsertName = nullptr;
    QLabel* InstLabel1 = nullptr;
    QLabel* InstLabel2 = nullptr;
    QGroupBox* BlockGroupBox = nullptr;

    bool Replicates = false;
    bool BeepOnError = false;
    // Set names (index 0 unused) and the name of position 0 ("Index Row" or "Index Column").
    QStringList SetNames;
    QString IndexLineName;
    // 1 while OK was pressed (the close query then checks the insert field).
    int OKButtonTag = 0;

    static QString InvalidValueText() { return QStringLiteral("(Invalid value)"); }
    QString InsertErrorText() const;

    void FromSpinEditChange();
    void ToSpinEditChange();
    void InsertSpinEditChange();
    void UpdateFromStatus();
    void UpdateToStatus();
    void UpdateInsertStatus();
    bool TestExit();
    void FromSpinEditDblClick();
    void InsertSpinEditDblClick();

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString NameOf(int k) const;
    void FieldExit(TQELSpinEdit* edit);
};

class TQELMoveRepl : public TQELMoveSets {
    Q_OBJECT
public:
    explicit TQELMoveRepl(QWidget* Owner)
        : TQELMoveSets(Owner, true)
    {
    }
};
