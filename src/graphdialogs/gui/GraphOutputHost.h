#pragma once

#include "numeric/ColorsAndFonts.h"
#include "settings/SettingsFiles.h"

#include <QString>

class QPrinter;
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

// What the graph output dialog and the output routines ask of the main window and the printing
// service. The main window installs its own; until then (and in tests) this one keeps the values
// itself.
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

    // The program-wide printer flag.
    virtual bool PrinterOK() const { return m_printerOK; }
    virtual void SetPrinterOK(bool on) { m_printerOK = on; }
    // The print job being started; -1 cancelled in the print start dialog, -2 failed.
    virtual int PrintJobKind() const { return m_printJobKind; }
    virtual void SetPrintJobKind(int kind) { m_printJobKind = kind; }

    // The printer check: 1 usable, 0 no printer, -1 the default printer became current.
    virtual int CheckPrinter();
    // Sets A4 on the job of the newly current printer, then starts and aborts a job on it; false
    // when that failed.
    virtual bool TrialPrintJob();
    // The print start dialog, shown modally; cancelling it sets PrintJobKind to -1.
    virtual void RunPrintStart(QWidget* owner);
    // The shared printer set-up dialog.
    virtual void RunPrinterSetup(QWidget* owner);
    // The printer every graph prints to.
    virtual QPrinter& Printer();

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

    virtual int ClockHours() const { return 24; }
    virtual QString DateStyle() const { return QStringLiteral("NZ"); }
    virtual GraphFooterFont FooterFont() const { return {}; }

private:
    bool m_beepOnError = false;
    bool m_beepOnWarning = false;
    bool m_printerOK = true;
    int m_printJobKind = 0;
    QString m_graphExpFolder;
    bool m_maintainGraphFolder = false;
    QString m_curGraphExpFolder;
};

void SetGraphOutputHost(GraphOutputHost* host);
GraphOutputHost& CurrentGraphOutputHost();

} // namespace qel
