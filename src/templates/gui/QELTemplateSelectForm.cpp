#include "templates/gui/QELTemplateSelectForm.h"

#include "datafiles/DataFiles.h"
#include "settings/GraphTemplateStorage.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

QString GetTempDescription(const QString& text)
{
    const QStringList fields = text.split(QChar(0x7F));
    if (fields.isEmpty())
        return {};
    const QString version = fields[0];
    int k = 29;
    if (version == QLatin1String("30"))
        k = 19;
    else if (version == QLatin1String("40") || version == QLatin1String("50")
        || version == QLatin1String("60"))
        k = 26;
    return k < fields.size() ? fields[k] : QString();
}

TQELTemplateSelect::TQELTemplateSelect(QWidget* owner, const QStringList& names, const QStringList& texts,
    const qel::TemplatesWindowSetup& setup)
    : QDialog(owner)
    , FNames(names)
    , FTexts(texts)
    , FSetup(setup)
{
    setWindowTitle(QStringLiteral(" Write Template(s) to a disk file"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Templates to write (select one or more):"));
    TempListBox = new QListWidget;
    TempListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TempListBox->addItems(names);
    label->setBuddy(TempListBox);
    auto* desc = new QLabel;
    desc->setWordWrap(true);
    layout->addWidget(label);
    layout->addWidget(TempListBox);
    layout->addWidget(new QLabel(QStringLiteral("Description:")));
    layout->addWidget(desc);
    auto* row = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("&Write to File"));
    auto* close = new QPushButton(QStringLiteral("Close"));
    row->addStretch(1);
    row->addWidget(save);
    row->addWidget(close);
    layout->addLayout(row);
    connect(save, &QPushButton::clicked, this, &TQELTemplateSelect::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(TempListBox, &QListWidget::currentRowChanged, this, [this, desc](int row) {
        desc->setText(row >= 0 && row < FTexts.size() ? GetTempDescription(FTexts[row]) : QString());
    });
    resize(360, 380);
}

bool TQELTemplateSelect::WriteSelectedTemplates(const QString& fileName)
{
    QStringList names, texts;
    for (int row = 0; row < TempListBox->count(); ++row) {
        if (!TempListBox->item(row)->isSelected())
            continue;
        const QString name = TempListBox->item(row)->text().trimmed();
        const qsizetype i = FNames.indexOf(name);
        if (i < 0)
            continue;
        names << name;
        texts << FTexts[i];
    }
    const bool beep = FSetup.BeepOnError && FSetup.BeepOnError();
    if (!qel::ExistingFileReplaceable(fileName)) {
        if (beep)
            QApplication::beep();
        QMessageBox::critical(this, QStringLiteral("Error"),
            QStringLiteral("Unable to overwrite file,\r\r") + QFileInfo(fileName).absoluteFilePath());
        return false;
    }
    if (!qel::WriteTemplateFile(fileName, names, texts)) {
        if (beep)
            QApplication::beep();
        QMessageBox::critical(
            this, QStringLiteral("Error"), QStringLiteral("Error writing template to disk.  Disk full?"));
        return false;
    }
    return true;
}

void TQELTemplateSelect::accept()
{
    if (TempListBox->selectedItems().isEmpty())
        return;
    const QString folder = FSetup.TemplateSaveFolder ? FSetup.TemplateSaveFolder() : QString();
    QString fileName = QFileDialog::getSaveFileName(this,
        TempListBox->selectedItems().size() == 1 ? QStringLiteral(" Save Template to file")
                                                 : QStringLiteral(" Save Templates to file"),
        folder + QStringLiteral("/Untitled.KXT"), QStringLiteral("QEL Template files (*.KXT)"));
    if (fileName.isEmpty())
        return;
    if (QFileInfo(fileName).suffix().toUpper() != QLatin1String("KXT"))
        fileName += QStringLiteral(".KXT");
    if (QFileInfo(fileName).completeBaseName().isEmpty()) {
        QMessageBox::critical(
            this, QStringLiteral("Error"), QStringLiteral("The specified file name is invalid."));
        return;
    }
    WriteSelectedTemplates(fileName);
}
