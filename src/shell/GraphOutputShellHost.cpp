/*
 * Connects the graph output code to the main window through one host object that answers its
 * questions from the program-wide options and the window itself. The option values are read at
 * each call, so a changed option takes effect without a new installation. The host lives in a
 * function-local slot from installation until the main window is destroyed.
 */
#include "shell/GraphOutputShellHost.h"

#include "graphdialogs/gui/GraphOutputHost.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "shell/QELMainFormData.h"

#include <QObject>

#include <memory>

namespace qel {

namespace {

class ShellGraphOutputHost : public GraphOutputHost {
public:
    explicit ShellGraphOutputHost(TQELMain* main)
        : m_main(main)
    {
    }
    void CheckSystemSettings() override { m_main->CheckSystemSettings(); }
    // The global qualifier is needed: inside the class the plain name means this method, not the
    // variable.
    bool BeepOnError() const override { return ::BeepOnError; }
    bool BeepOnWarning() const override { return ::BeepOnWarning; }
    QString SaveFileName(QWidget* parent, const GraphExportFileRequest& request) override
    {
        return RunDataSaveDialog(parent, { request.Title, request.Folder, request.FileName, request.Filter });
    }
    QString GraphExpFolder() const override { return ::GraphExpFolder; }
    bool MaintainGraphFolder() const override { return ::MaintainGraphFolder; }
    QString CurGraphExpFolder() const override { return ::CurGraphExpFolder; }
    void SetCurGraphExpFolder(const QString& folder) override { ::CurGraphExpFolder = folder; }
    int ClockHours() const override { return ::ClockHours; }
    QString DateStyle() const override { return ::DateStyle; }
    GraphFooterFont FooterFont() const override
    {
        return { ESumTextFont, ESumTextStyle, ESumTextColor, ESumBlackText, ESumPTextSize };
    }

private:
    // Not owned; the destroyed handler below drops the host when the window goes.
    TQELMain* m_main;
};

std::unique_ptr<ShellGraphOutputHost>& HostSlot()
{
    static std::unique_ptr<ShellGraphOutputHost> host;
    return host;
}

} // namespace

void InstallGraphOutputShellHost(TQELMain* main)
{
    HostSlot() = std::make_unique<ShellGraphOutputHost>(main);
    SetGraphOutputHost(HostSlot().get());
    // The signal comes from the QObject destructor, when the window's own part is already gone, so
    // the handler touches only the hook and the slot. The hook is cleared first, so it does not
    // point at a deleted host.
    QObject::connect(main, &QObject::destroyed, [] {
        SetGraphOutputHost(nullptr);
        HostSlot().reset();
    });
}

} // namespace qel
