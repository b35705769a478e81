#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;

// " Rename Template": edits and checks the new name of the template in use.
class TQELTemplateName : public QDialog {
    Q_OBJECT

public:
    TQELTemplateName(QWidget* owner, const QStringList& storedNames, bool beepOnError = false);
    QLineEdit* TempNameEdit = nullptr;

public slots:
    void accept() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList FNames;
    bool FBeep;
    int FScreenWidth = 0;
};
