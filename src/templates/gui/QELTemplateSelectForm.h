#pragma once

#include "templates/gui/TemplatesOpening.h"

#include <QDialog>
#include <QStringList>

class QListWidget;

// Write To File: the stored templates to choose from, written as one template file.
class TQELTemplateSelect : public QDialog {
    Q_OBJECT

public:
    TQELTemplateSelect(QWidget* owner, const QStringList& names, const QStringList& texts,
        const qel::TemplatesWindowSetup& setup);

    QListWidget* TempListBox = nullptr;
    // Writes the selected templates to the file; false (with the message shown) on failure.
    bool WriteSelectedTemplates(const QString& fileName);

public slots:
    void accept() override;

private:
    QStringList FNames, FTexts;
    qel::TemplatesWindowSetup FSetup;
};

// The description of a template text (empty when it cannot be read).
QString GetTempDescription(const QString& text);
