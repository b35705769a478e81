#pragma once

#include "numeric/ColorsAndFonts.h"
#include "settings/SettingsFiles.h"

#include <QString>

class QWidget;

namespace qel {

// The save dialog's request for an export file.
struct GraphExportFileRequest {
    QString Title;
    QString Folder;
    QString FileName; // proposed name
    QString Filter;
};

// The printed-footer font of the estimation-summary design (ESumTextFont, ESumTextStyle,
// ESumTextColor, ESumBlackText, ESumPTextSize), used by the graphs' ID line.
struct GraphFooterFont {
    QString Family = QStringLiteral("Arial");
    TFontStyles Style;
    TColor Color = clBlack;
    bool BlackText = true;
    int PrintedSize = 10;
};

// What the graph output dialog and the output routines ask of the main window (the printing
// goes through the printing service). The main window installs its own; until then (and in
// tests) this one keeps the values itself.
class GraphOutputHost {
public:
    virtual ~GraphOutputHost() = default;

    virtual bool BeepOnError() const { return m_beepOnError; }
    virtual bool BeepOnWarning() const { return m_beepOnWarning; }
    void SetBeeps(bool onError, bool onWarning)
    {
        m_beepOnError = onError;
        m_beepOnWarning = onWarning;
    }

    // The chosen full path, or an empty text for Cancel. It asks before overwriting a file,
    // requires an existing folder and appends no extension of its own.
    virtual QString SaveFileName(QWidget* parent, const GraphExportFileRequest& request);
    // The open data file's name (the data window's grid), empty without one.
    virtual QString DataFileName() const;

    virtual QString GraphExpFolder() const { return m_graphExpFolder; }
    virtual bool MaintainGraphFolder() const { return m_maintainGraphFolder; }
    virtual QString CurGraphExpFolder() const { return m_curGraphExpFolder; }
    virtual void SetCurGraphExpFolder(const QString& folder) { m_curGraphExpFolder = folder; }
    void SetGraphExpFolder(const QString& folder, bool maintain)
    {
        m_graphExpFolder = folder;
        m_maintainGraphFolder = maintain;
    }

    // The main window's check of the system's colours, fonts and decimal settings.
    virtual void CheckSystemSettings() { }

    virtual int ClockHours() const { return 24; }
    virtual QString DateStyle() const { return QStringLiteral("NZ"); }
    virtual GraphFooterFont FooterFont() const { return {}; }

private:
    bool m_beepOnError = false;
    bool m_beepOnWarning = false;
    QString m_graphExpFolder;
    bool m_maintainGraphFolder = false;
    QString m_curGraphExpFolder;
};

void SetGraphOutputHost(GraphOutputHost* host);
GraphOutputHost& CurrentGraphOutputHost();

} // namespace qel
