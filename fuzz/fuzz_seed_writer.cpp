// Writes the seed corpora of the harnesses with the program's own writers (the version-1.0 files,
// which the program only reads, in their record format):  fuzz_seed_writer <fuzz folder>
#include "FuzzSupport.h"

#include "GraphFixtures.h"

#include "graph/GraphState.h"
#include "graph/VFGraph.h"
#include "platform/FormatSettings.h"
#include "settings/AutomationSettings.h"
#include "settings/DisplaySchemes.h"
#include "settings/GraphTemplateStorage.h"
#include "settings/GraphTemplateText.h"
#include "settings/ProcGlobals.h"
#include "settings/ProgramDefaults.h"
#include "settings/ProtocolText.h"
#include "settings/SettingsFiles.h"

#include <QDataStream>
#include <QDir>

#include <cstdio>

namespace {

QString Root;

void Seed(const QString& corpus, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(Root + corpus);
    QFile file(Root + corpus + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fuzz::Fail("a seed could not be written");
}

QByteArray Led(char first, const QByteArray& rest)
{
    return QByteArray(1, first) + rest;
}

// --- graph files

void GraphSeeds()
{
    struct Row {
        const char* name;
        int functions, sets, type, inset;
    };
    const Row rows[] = {
        { "one_cv.kxg", 1, 12, 3, 32 },
        { "three_variance.kxg", 3, 8, 1, 31 },
        { "two_sd_inset.kxg", 2, 6, 6, 13 },
    };
    for (const Row& r : rows) {
        TVFGraph::InitializeVFGraph();
        SetDefaultGraphTemplate(WorkingTemplate);
        graphfixture::SetUpProfiles(r.functions, r.sets);
        GraphType = r.type;
        QPInset = r.inset;
        QPTitle = QStringLiteral("Glucose precision profile");
        GraphXLabel = QStringLiteral("Glucose (mmol/L)");
        GraphNotes = QStringList { QStringLiteral("Seed graph"), QStringLiteral("second line") };
        Seed(QStringLiteral("graph_corpus"), QString::fromLatin1(r.name), qel::WriteGraphStream());
    }
    TVFGraph::InitializeVFGraph();
    Seed(QStringLiteral("graph_corpus"), QStringLiteral("untitled.kxg"), qel::WriteGraphStream());
}

// --- template texts

QList<TGraphTemplate> Templates()
{
    TGraphTemplate plain;
    SetDefaultGraphTemplate(plain);
    TGraphTemplate comma = plain;
    comma.DecSep = QStringLiteral("C");
    comma.Mono = true;
    comma.Description = QStringLiteral("Comma and mono");
    comma.VarYLabel = QStringLiteral("Variance (mmol/L)^2");
    TGraphTemplate other = plain;
    other.DecSep = QStringLiteral("P");
    other.Description = QStringLiteral("Bland-Altman labels");
    other.BATitle = QStringLiteral("Difference plot");
    other.BAMeanLabel = QStringLiteral("Mean");
    return { plain, comma, other };
}

void TemplateSeeds()
{
    int i = 0;
    for (const TGraphTemplate& t : Templates())
        Seed(QStringLiteral("template_corpus"), QStringLiteral("template%1.txt").arg(++i),
            qel::MakeGraphTemplateText(t).toUtf8());
}

// --- protocols and pointers

QList<TAutoDataProtocol> Protocols()
{
    const QString folder = QStringLiteral("/opt/qel/");
    TAutoDataProtocol list;
    SetDataProtocolDefaults(folder, list);
    list.DataType = QStringLiteral("Glucose");
    TAutoDataProtocol replicates = list;
    replicates.DataType = QStringLiteral("TSH");
    replicates.FileType = QStringLiteral("D");
    replicates.Orientation = QStringLiteral("A");
    replicates.Separator = QStringLiteral(",");
    replicates.SetNames = true;
    replicates.OutputSpecs = QStringLiteral("VEBM");
    replicates.GraphSpecs = QStringLiteral("CSV");
    TAutoDataProtocol sd = list;
    sd.DataType = QStringLiteral("Ferritin");
    sd.FileType = QStringLiteral("S");
    sd.KXSOrder = QStringLiteral("MSN");
    sd.Orientation = QStringLiteral("D");
    sd.Separator = QStringLiteral("\t");
    sd.EstimateFlexible = false;
    sd.FunctionIndex = 4;
    sd.PowerIndex = 15000;
    return { list, replicates, sd };
}

QList<TAutoDataPointer> Pointers()
{
    TAutoDataPointer any;
    SetDataPointerDefaults(QStringLiteral("/opt/qel/"), any);
    TAutoDataPointer txt = any;
    txt.TargetDir = QStringLiteral("/data/batch/in");
    txt.FExt = QStringLiteral("TXT");
    return { any, txt };
}

void ProtocolSeeds()
{
    int i = 0;
    for (TAutoDataProtocol p : Protocols()) {
        Seed(QStringLiteral("protocol_corpus"), QStringLiteral("protocol%1").arg(++i),
            Led(0, DataProtocolToStr(p).toUtf8()));
        qel::ScopedDecimalSeparator comma(u',');
        Seed(QStringLiteral("protocol_corpus"), QStringLiteral("protocol%1_comma").arg(i),
            Led(2, DataProtocolToStr(p).toUtf8()));
    }
    i = 0;
    for (const TAutoDataPointer& p : Pointers())
        Seed(QStringLiteral("protocol_corpus"), QStringLiteral("pointer%1").arg(++i),
            Led(1, DataPointerToStr(p).toUtf8()));
}

// --- batch input files: the protocol display's segment lines, then the data

void BatchSeeds()
{
    const QList<TAutoDataProtocol> protocols = Protocols();
    const QStringList data[] = {
        // list: one value a line, a text line between sets
        { "5.1", "5.3", "5.2", "Set 2", "8.4", "8.1", "8.9", "" },
        // replicates across rows with names
        { "\"Low\",1.21,1.25,1.19", "\"Mid\",4.8,5.1,4.95", "\"High\",12.2,11.8,12.6" },
        // N, mean and SD down columns (mean, SD, N order)
        { "10.2\t55.1\t130.5", "0.51\t1.9\t4.4", "3\t3\t3" },
    };
    for (int i = 0; i < 3; ++i) {
        QStringList lines;
        MakeProtocolSegments(protocols[i], lines);
        lines += data[i];
        Seed(QStringLiteral("batch_corpus"), QStringLiteral("input%1").arg(i + 1),
            Led(0, lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n"));
        // The same data under the stored protocol's name only.
        Seed(QStringLiteral("batch_corpus"), QStringLiteral("input%1_stored").arg(i + 1),
            Led(0, data[i].join(QStringLiteral("\r\n")).toUtf8() + "\r\n"));
    }
}

// --- version-1.0 pairs and lists

QByteArray LittleEndian(const QList<qint32>& counts, const QList<float>& values)
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s.setFloatingPointPrecision(QDataStream::SinglePrecision);
    for (qint32 c : counts)
        s << c;
    for (float v : values)
        s << v;
    return b;
}

void QEL10Seeds()
{
    const QByteArray rep = LittleEndian({ 3, 2, 4, 0 }, {});
    const QByteArray obs = LittleEndian({}, { 1.2f, 1.3f, 1.25f, 4.4f, 4.6f, 9.1f, 9.4f, 8.8f, 9.0f });
    Seed(QStringLiteral("qel10_corpus"), QStringLiteral("pair"),
        QByteArray(1, 0) + QByteArray(1, char(rep.size() / 4)) + rep + obs);
    Seed(QStringLiteral("qel10_corpus"), QStringLiteral("list"),
        QByteArray(1, 1) + QByteArray(1, 0) + "1.2\r\n1.3\r\n1.25\r\nSet 2\r\n4.4\r\n4.6\r\n\r\n");
}

// --- settings files

QByteArray SettingsFile(const QString& name)
{
    return fuzz::ReadScratchFile(fuzz::Scratch() + name);
}

void UserSettingsSeeds()
{
    fuzz::ClearScratch();
    const QString folder = fuzz::Scratch();
    QChar StartMode, GraphStartFile;
    QString DataStartFile, DateStyle, DataFolder, ImpExpFolder, GraphFolder, GraphExpFolder;
    bool RegRefLine, BeepOnError, BeepOnWarning, BeepOnInformation, ShowDataToolBar, ShowDataHints,
        MaintainDataFolder, ShowGraphToolBar, ShowGraphHints, MaintainGraphFolder, DefVarData, DefVarCI,
        DefSDData, DefSDCI, DefCVData, DefCVCI, FilterDataReopen, FilterGraphReopen;
    int ClockHours, DataReopenCount, DataStyle, GraphReopenCount;
    qel::GraphDataStyleArray GraphDataStyles {};
    TEstimationOptions EstOptions {};
    TSimpleVFOptions SimpleVFChoice {};
    SetGlobalOptionsDefaults(QStringLiteral("/opt/qel/"), StartMode, DataStartFile, RegRefLine,
        GraphStartFile, DateStyle, DataFolder, ImpExpFolder, GraphFolder, GraphExpFolder, ClockHours,
        DataReopenCount, DataStyle, GraphDataStyles, GraphReopenCount, BeepOnError, BeepOnWarning,
        BeepOnInformation, ShowDataToolBar, ShowDataHints, MaintainDataFolder, ShowGraphToolBar,
        ShowGraphHints, MaintainGraphFolder, DefVarData, DefVarCI, DefSDData, DefSDCI, DefCVData, DefCVCI,
        FilterDataReopen, FilterGraphReopen, EstOptions, SimpleVFChoice);
    WriteGlobalOptions(folder,
        MakeGeneralOptionsStr(StartMode, DataStartFile, RegRefLine, GraphStartFile, DateStyle, DataFolder,
            ImpExpFolder, GraphFolder, GraphExpFolder, ClockHours, DataReopenCount, DataStyle,
            GraphDataStyles, GraphReopenCount, BeepOnError, BeepOnWarning, BeepOnInformation, ShowDataToolBar,
            ShowDataHints, MaintainDataFolder, ShowGraphToolBar, ShowGraphHints, MaintainGraphFolder,
            DefVarData, DefVarCI, DefSDData, DefSDCI, DefCVData, DefCVCI, FilterDataReopen, FilterGraphReopen)
            + QChar(127) + MakeEstOptionsStr(EstOptions, SimpleVFChoice));
    WriteShowQSum(folder, true);
    WriteShowESum(folder, false);
    Seed(QStringLiteral("user_settings_corpus"), QStringLiteral("options.usr"),
        SettingsFile(qel::UserSettingsFileName));

    qel::NotesFontScheme notes;
    qel::SetSchemeDefaults(notes);
    qel::WriteScheme(folder, notes);
    qel::GridDesignScheme grid;
    qel::SetSchemeDefaults(grid);
    qel::WriteScheme(folder, grid);
    qel::QSumDesignScheme qsum;
    qel::SetSchemeDefaults(qsum);
    qel::WriteScheme(folder, qsum);
    qel::DVDesignScheme dv;
    qel::SetSchemeDefaults(dv);
    qel::WriteScheme(folder, dv);
    qel::ESumDesignScheme esum;
    qel::SetSchemeDefaults(esum);
    qel::WriteScheme(folder, esum);
    qel::SummaryDesignScheme summary;
    qel::SetSchemeDefaults(summary);
    for (const auto kind :
        { qel::SummaryScheme::Detailed, qel::SummaryScheme::Regression, qel::SummaryScheme::LoBLoD })
        qel::WriteScheme(folder, kind, summary);
    TProtDisplayParams display;
    SetPDispDesignDefaults(display);
    WritePDispDesignDefaults(folder, display);
    WriteDataReopenList(folder, { QStringLiteral("/data/Glucose.KXD"), QStringLiteral("/data/TSH.KXS") });
    Seed(QStringLiteral("user_settings_corpus"), QStringLiteral("schemes.usr"),
        SettingsFile(qel::UserSettingsFileName));

    const QList<TGraphTemplate> templates = Templates();
    QStringList names, texts;
    for (int i = 1; i < templates.size(); ++i) {
        names << templates[i].Description;
        texts << qel::MakeGraphTemplateText(templates[i]);
        AddGraphTemplateName(folder, names.last());
        WriteGraphTemplate(folder, names.last(), texts.last());
    }
    WriteDefaultTemplateID(folder, names.last());
    Seed(QStringLiteral("user_settings_corpus"), QStringLiteral("templates.usr"),
        SettingsFile(qel::UserSettingsFileName));

    fuzz::ClearScratch();
    qel::WriteTemplateFile(fuzz::Scratch() + QStringLiteral("LAB.KXT"), names, texts);
    Seed(QStringLiteral("user_settings_corpus"), QStringLiteral("lab.kxt"),
        SettingsFile(QStringLiteral("LAB.KXT")));
}

void AutomationSeeds()
{
    fuzz::ClearScratch();
    const QString folder = fuzz::Scratch();
    int i = 0;
    for (const TAutoDataProtocol& p : Protocols()) {
        const QString name = QStringLiteral("Protocol %1").arg(++i);
        AddProtocolName(folder, QStringLiteral("D"), name);
        WriteProtocol(folder, QStringLiteral("D"), name, p);
    }
    Seed(QStringLiteral("automation_corpus"), QStringLiteral("protocols.usr"),
        SettingsFile(qel::AutomationSettingsFileName));
    i = 0;
    for (const TAutoDataPointer& p : Pointers()) {
        const QString name = QStringLiteral("Pointer %1").arg(++i);
        AddDataPointerName(folder, name);
        WriteDataPointer(folder, name, p);
    }
    TAutoDataHistory history;
    SetDataHistoryDefaults(history, 200);
    WriteDataHistory(folder, history);
    Seed(QStringLiteral("automation_corpus"), QStringLiteral("all.usr"),
        SettingsFile(qel::AutomationSettingsFileName));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seed_writer <fuzz folder>\n");
        return 2;
    }
    fuzz::StartGuiApplication();
    Root = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    GraphSeeds();
    TemplateSeeds();
    ProtocolSeeds();
    BatchSeeds();
    QEL10Seeds();
    UserSettingsSeeds();
    AutomationSeeds();
    return 0;
}
