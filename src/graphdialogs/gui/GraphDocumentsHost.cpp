#include "graphdialogs/gui/GraphDocumentsHost.h"

#include "platform/ProgramState.h"
#include "platform/gui/MessageService.h"

namespace {

// Stands in while no host is installed: each command it cannot carry out is reported.
class MissingHost : public qel::GraphDocumentsHost {
public:
    QString BrowseDataFiles(QWidget* parent) override { return Missing(parent, "data browser"); }
    QString BrowseGraphFiles(QWidget* parent, const QString&, int) override
    {
        return Missing(parent, "graph browser");
    }
    QString OpenFileDialog(QWidget* parent, const QString&, QChar, const QString&) override
    {
        return Missing(parent, "open dialog");
    }
    void CollectGraphFiles(const QString&) override { Missing(nullptr, "list of graph files"); }
    void CollectDataFiles(const QString&, int, const QString&) override { Missing(nullptr, "list of data files"); }

private:
    static QString Missing(QWidget* parent, const char* service)
    {
        qel::ShowMessage(qel::MessageIcon::Error,
            QStringLiteral("The ") + QLatin1String(service)
                + QStringLiteral(" is not available.  Contact the program author if the problem persists."),
            QMessageBox::Ok, parent);
        // The empty text reads as no file chosen, so callers need no separate case for a missing
        // host.
        return {};
    }
};

MissingHost NullHost;

} // namespace

qel::GraphDocumentsHost* InstalledGraphDocumentsHost = nullptr;

QEL_STATE_RESET(ResetGraphDocumentsHost, InstalledGraphDocumentsHost)

namespace qel {

void SetGraphDocumentsHost(GraphDocumentsHost* host)
{
    // The host is not owned: it must stay alive while installed. Passing null brings NullHost
    // back.
    InstalledGraphDocumentsHost = host;
}

GraphDocumentsHost& CurrentGraphDocumentsHost()
{
    return InstalledGraphDocumentsHost ? *InstalledGraphDocumentsHost : NullHost;
}

} // namespace qel
