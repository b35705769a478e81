#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

class QWidget;

namespace qel {

// What the new-graph dialog and the graph and variance-function browsers ask of the main window.
// The main window installs its own when it is created (tests install fakes). Without one, a
// command that needs it reports an internal failure instead of doing nothing.
class GraphDocumentsHost {
public:
    virtual ~GraphDocumentsHost() = default;
    // The data browser of a new graph: the chosen data or SD file, empty when none.
    virtual QString BrowseDataFiles(QWidget* /*parent*/) { return {}; }
    // The graph browser with its choose button's caption and help context: the chosen graph.
    virtual QString BrowseGraphFiles(QWidget* /*parent*/, const QString& /*openCaption*/, int /*helpContext*/)
    {
        return {};
    }
    // The shared open dialog starting in the data ('D') or graph ('G') folder of the options:
    // the chosen name, empty for Cancel.
    virtual QString OpenFileDialog(
        QWidget* /*parent*/, const QString& /*title*/, QChar /*kind*/, const QString& /*filter*/)
    {
        return {};
    }
    // The folder in use of the kind becomes the chosen file's.
    virtual void FolderChosen(QChar /*kind*/, const QString& /*folder*/) { }
    // GraphFileDetails again (the graph-file scan with its progress bar).
    virtual void CollectGraphFiles(const QString& /*caption*/) { }
    // DataFileDetails again (the data-file scan Index of the data type).
    virtual void CollectDataFiles(const QString& /*caption*/, int /*index*/, const QString& /*dataType*/) { }
    // The data types known to the program.
    virtual QStringList DataTypes() { return {}; }
    virtual void AddDataType(const QString& /*dataType*/) { }
    virtual int ClockHours() { return 24; }
    virtual QString DateStyle() { return QStringLiteral("NZ"); }
};

void SetGraphDocumentsHost(GraphDocumentsHost* host);
GraphDocumentsHost& CurrentGraphDocumentsHost();

} // namespace qel

// No host installed.
void ResetGraphDocumentsHost();
