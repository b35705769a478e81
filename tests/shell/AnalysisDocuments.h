#pragma once

#include "graph/GraphDocsSupport.h"

#include "common/TestSupport.h"
#include "datafiles/gui/ImportOptionsDialog.h"
#include "datafiles/gui/QELImportTextForm.h"
#include "platform/AtomicFile.h"

#include <QDialog>
#include <QLineEdit>
#include <QStringList>

namespace qeltest {

// Sixty nonparametric blanks (6 zeros, then 0.05 .. 2.70) in a text file of the folder, which the
// text import reads from then on; empty when it could not be written.
inline QString ImportNonparametricBlanks(const ScratchFolder& folder)
{
    QStringList lines;
    for (int i = 0; i < 60; ++i)
        lines << QString::number(i < 6 ? 0.0 : 0.05 * (i - 5), 'f', 2);
    const QString blanks = folder.file(QStringLiteral("blanks.txt"));
    if (!qel::WriteFileAtomically(blanks, lines.join(QStringLiteral("\r\n")).toUtf8()))
        return {};
    ImportOptionsDialog::SetRunner([blanks](QDialog& d) {
        if (auto* t = dynamic_cast<TQELImportText*>(&d))
            t->FileEdit->setText(blanks);
        d.done(QDialog::Accepted);
        return d.result();
    });
    return blanks;
}

// An unlocked profile graph of two estimated data files in the folder; empty when a file could not
// be written.
inline QString WriteProfileGraph(const ScratchFolder& folder)
{
    QStringList files;
    for (int i = 1; i <= 2; ++i) {
        graphdocs::DataFileSpec spec;
        spec.Sets = graphdocs::RegularSets(10, 4, 0.05 * i, 60);
        files << folder.file(QStringLiteral("profile%1.KXD").arg(i));
        if (!graphdocs::WriteDataFile(files.last(), spec))
            return {};
    }
    const QString graph = folder.file(QStringLiteral("Profiles.KXG"));
    return graphdocs::WriteUnlockedGraph(graph, files) ? graph : QString();
}

} // namespace qeltest
