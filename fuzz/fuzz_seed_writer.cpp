// Writes the seed corpora of the harnesses with the program's own writers (the version-1.0 files,
// which the program only reads, in their record format):  fuzz_seed_writer <fuzz folder>
#include "FuzzSupport.h"

#include "GraphFixtures.h"
#include "RecordsInput.h"
#include "common/BlankSamples.h"

#include "automation/AutoLogRecords.h"
#include "automation/LogTrimming.h"
#include "automation/RunHeading.h"
#include "datafiles/FileRecords.h"
#include "datafiles/GlobalVars.h"
#include "estimation/QELEstSummary.h"
#include "grid/DataGridStream.h"
#include "lob/BlankExport.h"
#include "numeric/NumberFormat.h"
#include "platform/SingleInstance.h"
#include "shell/StartArgument.h"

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

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// The fuzz folder named on the command line, with a '/' at its end. main sets it before the first
// seed function runs, since Seed appends the corpus name directly to it and the example files are
// looked up under "../examples" from it.
QString Root;

// Writes one input file of a corpus. The corpus folder is made on demand, but no folder below it,
// so a name must not contain a '/'. A file of the same name is replaced.
void Seed(const QString& corpus, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(Root + corpus);
    QFile file(Root + corpus + QLatin1Char('/') + name);
    // QFile::write returns the bytes taken or -1, so comparing with the full size catches a
    // partial write as well as a failed one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fuzz::Fail("a seed could not be written");
}

// Puts one selecting byte in front of an input, such as 0 for a protocol, 1 for a pointer and 2
// for a protocol written with decimal commas. Building it by count and value keeps a 0 as a real
// byte, where a C string would end at it.
QByteArray Led(char first, const QByteArray& rest)
{
    return QByteArray(1, first) + rest;
}

// --- graph files

// The symbol sizes of the first two functions on every profile type.
void SeedSymbolSizes(int first, int second)
{
    // Types and functions count from 1 here. Filling every type means the sizes apply whatever
    // GraphType the row picks.
    for (int t = 1; t <= qel::GraphProfileTypes; ++t) {
        DataSymbolSize[t][1] = first;
        DataSymbolSize[t][2] = second;
    }
}

void GraphSeeds()
{
    // One graph seed: the profile counts handed to the fixture, the graph type and inset code, and
    // an optional hook that overwrites program-wide graph settings. The hooks are lambdas without
    // captures, which is what lets them convert to a plain function pointer.
    struct Row {
        const char* name;
        int functions, sets, type, inset;
        void (*sizes)() = nullptr; // stored sizes away from the fixture's
    };
    // Sizes no dialog sets: each opens at the nearer end of its range (the reference marks' at
    // their default), and the symbol gestures must stop at 0 and 12 from there.
    const Row rows[] = {
        { "one_cv.kxg", 1, 12, 3, 32 },
        { "three_variance.kxg", 3, 8, 1, 31 },
        { "two_sd_inset.kxg", 2, 6, 6, 13 },
        // An inset code the graph never makes: it opens as the default.
        { "bad_inset_code.kxg", 2, 6, 6, 99 },
        { "huge_data_sizes.kxg", 2, 6, 1, 32, [] { SeedSymbolSizes(INT_MAX, 2); } },
        { "least_data_sizes.kxg", 2, 6, 2, 32, [] { SeedSymbolSizes(INT_MIN, 9); } },
        { "huge_inset_sizes.kxg", 2, 6, 6, 12,
            [] {
                QPInsetSize = INT_MAX;
                // This is INT_MAX - 5, so adding 6 or more to it no longer fits an int.
                QPInsetTickSize = QPInsetAxisSize = QPInsetLabelSize = 2147483642;
                QPRefMarks = true;
                QPRefMarkSize = INT_MIN;
            } },
        // Axis entries no dialog sets: each opens at the nearer end of its range.
        { "huge_axis_entries.kxg", 2, 6, 1, 32,
            [] {
                QPLinear = ManualX = true;
                XManualLin = { 0, 0, INT_MAX, 10, 0, INT_MAX, INT_MAX, INT_MAX };
                QPVarLinear = ManualYVar = ManualYCV = true;
                VarYManualLin = { 0, 1, INT_MAX, INT_MAX, -1, INT_MAX, INT_MAX, 1 };
                CVYManual = { 0, 1, INT_MAX, INT_MAX, 0, INT_MAX, INT_MAX, INT_MAX };
            } },
        { "least_inset_sizes.kxg", 2, 6, 6, 31,
            [] {
                QPInsetSize = INT_MIN;
                QPInsetTickSize = QPInsetAxisSize = QPInsetLabelSize = INT_MIN;
                QPRefMarks = true;
                QPRefMarkSize = INT_MAX;
            } },
    };
    for (const Row& r : rows) {
        // The order matters: initialise, load the default template, set up the profiles, then
        // apply the row's own values. The hook runs after the fixture so that its sizes are the
        // ones the stream stores.
        TVFGraph::InitializeVFGraph();
        SetDefaultGraphTemplate(WorkingTemplate);
        graphfixture::SetUpProfiles(r.functions, r.sets);
        GraphType = r.type;
        QPInset = r.inset;
        if (r.sizes)
            r.sizes();
        QPTitle = QStringLiteral("Glucose precision profile");
        GraphXLabel = QStringLiteral("Glucose (mmol/L)");
        GraphNotes = QStringList { QStringLiteral("Seed graph"), QStringLiteral("second line") };
        Seed(QStringLiteral("graph_corpus"), QString::fromLatin1(r.name), qel::WriteGraphStream());
    }
    // A graph straight after initialising, with no template, profiles, titles or notes set by this
    // function.
    TVFGraph::InitializeVFGraph();
    Seed(QStringLiteral("graph_corpus"), QStringLiteral("untitled.kxg"), qel::WriteGraphStream());
}

// --- template texts

QList<TGraphTemplate> Templates()
{
    // The first entry is the unchanged default and the others are copies with a few fields
    // altered. UserSettingsSeeds skips the first and stores the rest under their Description, so
    // those descriptions must stay distinct.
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
    // Counted up before use, so the files are template1.txt, template2.txt and template3.txt in
    // the order of the list.
    int i = 0;
    for (const TGraphTemplate& t : Templates())
        Seed(QStringLiteral("template_corpus"), QStringLiteral("template%1.txt").arg(++i),
            qel::MakeGraphTemplateText(t).toUtf8());
}

// --- protocols and pointers

QList<TAutoDataProtocol> Protocols()
{
    // The order of the returned list is a contract: BatchSeeds pairs entry 0 with a value list,
    // entry 1 with replicates and entry 2 with N, mean and SD data. A protocol inserted in front
    // would describe the wrong data.
    const QString folder = QStringLiteral("/opt/qel/");
    TAutoDataProtocol list;
    SetDataProtocolDefaults(folder, list);
    list.DataType = QStringLiteral("Glucose");
    // Copied from the first protocol, so whatever is not assigned below keeps its default.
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
    // The batch data for this protocol follows this order and the tab separator below: its first
    // column reads 10.2 (mean), 0.51 (SD), 3 (N).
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
    // One pointer stays at its defaults and the other names its own folder and extension.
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
        // This form has to be written before the comma guard below comes into force, so that it
        // carries the separator in use outside the loop.
        Seed(QStringLiteral("protocol_corpus"), QStringLiteral("protocol%1").arg(++i),
            Led(0, DataProtocolToStr(p).toUtf8()));
        // Holds until the end of this pass and then restores the previous separator, so the next
        // protocol's first form is not written with commas. The counter is not raised again, so
        // both forms of a protocol share a number.
        qel::ScopedDecimalSeparator comma(u',');
        Seed(QStringLiteral("protocol_corpus"), QStringLiteral("protocol%1_comma").arg(i),
            Led(2, DataProtocolToStr(p).toUtf8()));
    }
    // Restarts the numbering, so the pointer files begin at pointer1 and not after the last
    // protocol.
    i = 0;
    for (const TAutoDataPointer& p : Pointers())
        Seed(QStringLiteral("protocol_corpus"), QStringLiteral("pointer%1").arg(++i),
            Led(1, DataPointerToStr(p).toUtf8()));
}

// --- batch input files: the protocol display's segment lines, then the data

void BatchSeeds()
{
    // Taken once and indexed together with the data below; the two must stay in step.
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
        // The segment lines that describe the layout come first, and the data lines are appended
        // after them.
        MakeProtocolSegments(protocols[i], lines);
        lines += data[i];
        // join puts line ends only between lines, so the last one is added by hand. The list data
        // ends in an empty string, which therefore comes out as a blank line at the end of that
        // input.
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
    // Returns the counts as 4-byte integers followed by the values as 4-byte floats, with no
    // header. Either list may be empty, which is how the two halves of a pair are made separately.
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    // QDataStream writes big-endian unless told otherwise.
    s.setByteOrder(QDataStream::LittleEndian);
    // Without this the stream widens each float to an 8-byte double.
    s.setFloatingPointPrecision(QDataStream::SinglePrecision);
    for (qint32 c : counts)
        s << c;
    for (float v : values)
        s << v;
    return b;
}

void QEL10Seeds()
{
    // The replicate counts of the sets. They must add up to the number of observations below: 3 +
    // 2 + 4 + 0 = 9, so 1.2, 1.3, 1.25 form the first set, 4.4 and 4.6 the second and the last
    // four values the third.
    const QByteArray rep = LittleEndian({ 3, 2, 4, 0 }, {});
    const QByteArray obs = LittleEndian({}, { 1.2f, 1.3f, 1.25f, 4.4f, 4.6f, 9.1f, 9.4f, 8.8f, 9.0f });
    // A 0 byte, then the number of 4-byte counts (16 / 4 = 4), then both halves. The count marks
    // where the first half ends, and being a single byte it limits how many counts a pair can
    // carry.
    Seed(QStringLiteral("qel10_corpus"), QStringLiteral("pair"),
        QByteArray(1, 0) + QByteArray(1, char(rep.size() / 4)) + rep + obs);
    // The list form starts with 1 and 0 in place of the pair's header. Its text separates the sets
    // by a text line and ends in a blank one.
    Seed(QStringLiteral("qel10_corpus"), QStringLiteral("list"),
        QByteArray(1, 1) + QByteArray(1, 0) + "1.2\r\n1.3\r\n1.25\r\nSet 2\r\n4.4\r\n4.6\r\n\r\n");
}

// --- settings files

QByteArray SettingsFile(const QString& name)
{
    // Returns the file as the settings writers left it in the scratch folder, so a seed has
    // exactly the bytes the program stores.
    return fuzz::ReadScratchFile(fuzz::Scratch() + name);
}

void UserSettingsSeeds()
{
    // Starts from an empty folder so that nothing from an earlier group gets into these files. It
    // is not cleared again until the template file, so the schemes and templates are written on
    // top of the settings already there.
    fuzz::ClearScratch();
    const QString folder = fuzz::Scratch();
    QChar StartMode, GraphStartFile;
    QString DataStartFile, DateStyle, DataFolder, ImpExpFolder, GraphFolder, GraphExpFolder;
    // These have no values until SetGlobalOptionsDefaults fills them through its parameters, so
    // that call must come before the text is made from them.
    bool RegRefLine, BeepOnError, BeepOnWarning, BeepOnInformation, ShowDataToolBar, ShowDataHints,
        MaintainDataFolder, ShowGraphToolBar, ShowGraphHints, MaintainGraphFolder, DefVarData, DefVarCI,
        DefSDData, DefSDCI, DefCVData, DefCVCI, FilterDataReopen, FilterGraphReopen;
    int ClockHours, DataReopenCount, DataStyle, GraphReopenCount;
    qel::GraphDataStyleArray GraphDataStyles {};
    TEstimationOptions EstOptions {};
    TSimpleVFOptions SimpleVFChoice {};
    // The list runs in the same order as in MakeGeneralOptionsStr below, apart from the last two,
    // which go to MakeEstOptionsStr. Long runs of neighbouring arguments are all bool, so a
    // swapped pair would still compile.
    SetGlobalOptionsDefaults(QStringLiteral("/opt/qel/"), StartMode, DataStartFile, RegRefLine,
        GraphStartFile, DateStyle, DataFolder, ImpExpFolder, GraphFolder, GraphExpFolder, ClockHours,
        DataReopenCount, DataStyle, GraphDataStyles, GraphReopenCount, BeepOnError, BeepOnWarning,
        BeepOnInformation, ShowDataToolBar, ShowDataHints, MaintainDataFolder, ShowGraphToolBar,
        ShowGraphHints, MaintainGraphFolder, DefVarData, DefVarCI, DefSDData, DefSDCI, DefCVData, DefCVCI,
        FilterDataReopen, FilterGraphReopen, EstOptions, SimpleVFChoice);
    // The general options and the estimation options are stored as one text, with character 127
    // between the two parts.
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

    // Each scheme type selects its own overloads of SetSchemeDefaults and WriteScheme, so the
    // variable's type alone decides which scheme is stored.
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
    // One type serves three summaries, so the kind has to be passed as well to tell them apart.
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

    // Names and texts grow together, and the same index refers to the same template in both when
    // they are exported below.
    const QList<TGraphTemplate> templates = Templates();
    QStringList names, texts;
    // Starts at 1 to leave out the unchanged default template.
    for (int i = 1; i < templates.size(); ++i) {
        names << templates[i].Description;
        texts << qel::MakeGraphTemplateText(templates[i]);
        AddGraphTemplateName(folder, names.last());
        WriteGraphTemplate(folder, names.last(), texts.last());
    }
    // Points the default at a template that has just been stored, the last one added.
    WriteDefaultTemplateID(folder, names.last());
    Seed(QStringLiteral("user_settings_corpus"), QStringLiteral("templates.usr"),
        SettingsFile(qel::UserSettingsFileName));

    // The exported template file is a separate format with its own name, so it is made in an
    // emptied folder from the lists gathered above.
    fuzz::ClearScratch();
    qel::WriteTemplateFile(fuzz::Scratch() + QStringLiteral("LAB.KXT"), names, texts);
    Seed(QStringLiteral("user_settings_corpus"), QStringLiteral("lab.kxt"),
        SettingsFile(QStringLiteral("LAB.KXT")));
}

void AutomationSeeds()
{
    // Works like the user settings: one file grows in the scratch folder and is copied out at two
    // stages, first after the protocols and then with the pointers and the history added.
    fuzz::ClearScratch();
    const QString folder = fuzz::Scratch();
    int i = 0;
    for (const TAutoDataProtocol& p : Protocols()) {
        const QString name = QStringLiteral("Protocol %1").arg(++i);
        // The name is listed and the record stored under the same "D" and the same name; the two
        // calls must agree.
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

// --- per-file records

// A blank record of the kind, with the counts a limit-of-blank adjustment keeps.
TLoBLoD Blanks(int metric)
{
    // Only metric 1 gets a count and an adjustment; the other metrics have both set to zero. The
    // adjustment 0.125 is exactly 1/8, so it has an exact binary value and a short decimal text.
    TLoBLoD l = qeltest::SampleBlanks(metric);
    l.NumBlanks = metric == 1 ? 4 : 0;
    l.BlankAdjustment = metric == 1 ? 0.125 : 0;
    return l;
}

// The records the save writes from the program-wide state, in the harness's input.
fuzz::RecordsInput Saved(TGridTypes type, bool estimated, const QStringList& summary)
{
    // Takes most of its content from the program-wide state, so the caller must set the
    // regression, blank and estimate variables first. The type, the estimated flag and the summary
    // go into the grid before GetGlobalVars runs, as in the harness's own write-back.
    TQELDataGrid g;
    fuzz::PrepareGrid(g);
    g.GridType = type;
    g.SetVFEstimated(estimated);
    g.VFEstDetails = summary;
    GetGlobalVars(g);
    // Everything the save may have changed is copied from the grid and not from the arguments, the
    // summary included.
    fuzz::RecordsInput in;
    in.Type = type;
    in.Estimated = estimated;
    in.Line = g.QPLine;
    in.LineAvail = g.QPLineAvail;
    in.RegDetails = g.QELRegDetails;
    in.BlandAltman = g.SUnused2;
    in.BlankNumber = QString::number(g.IUnused1);
    in.BlankText = g.SUnused1;
    in.Summary = g.VFEstDetails;
    return in;
}

void RecordSeeds()
{
    const QString corpus = QStringLiteral("records_corpus");
    // Puts the regression and Bland-Altman state at defaults, so the first seed does not depend on
    // what earlier groups left there.
    InitRegressionParams(RegParams, 0);
    qel::SetBlandAltmanDefaults(BlandAltmanState, BADisplaySettings, 1);
    Seed(corpus, QStringLiteral("regression"), Saved(gtReg, false, {}).Bytes());
    for (int metric = 0; metric <= 4; ++metric) {
        BlankSpecimens = Blanks(metric);
        // Metrics 2 and 3 carry a manual text. The others assign an empty one, which also removes
        // the text left by the pass before: metric 4 would otherwise keep that of metric 3.
        LoBManualText = metric == 2 || metric == 3 ? QStringLiteral("LoB 0.02 (manual)") : QString();
        Seed(corpus, QStringLiteral("blanks%1").arg(metric), Saved(gtData, false, {}).Bytes());
    }
    // Clears the blanks and text of the last metric, so the estimate seeds below carry no blank
    // record from the loop.
    InitLoBLoD(BlankSpecimens);
    LoBManualText.clear();
    TVarFunParams vf;
    InitVarFunParams(vf);
    vf.SelModel = 3;
    vf.DefModel = 2;
    // 2 is the upper end of the range the records harness accepts for this count after reading an
    // estimate block.
    vf.NVFAvail = 2;
    for (int k = 1; k <= 5; ++k) {
        // Slots 1 to 3 are marked available and 4 and 5 are not, yet all five get parameters. Slot
        // 2 is available with 1.0 and 0.02, while slot 4 stores 2.0 and 0.04 without being
        // available.
        vf.FitAvail[k] = vf.VFAvail[k] = k <= 3;
        vf.VFPara[k][1] = 0.5 * k;
        vf.VFPara[k][2] = 0.01 * k;
    }
    vf.Covar[1] = 0.25;
    QStringList summary { QStringLiteral("1 Variance function estimate"), QStringLiteral("1 ") };
    // The record block follows the readable lines of the summary, and the same estimate is then
    // made current before the save.
    summary << qel::RecordBlockLines(vf);
    CurrentVF = vf;
    Seed(corpus, QStringLiteral("estimate_block"), Saved(gtSD, true, summary).Bytes());
    // This summary has a readable line but no record block appended. The Old flag is set
    // afterwards because Saved leaves it alone.
    fuzz::RecordsInput older = Saved(gtData, true, { QStringLiteral("1 Older summary") });
    older.Old = true;
    Seed(corpus, QStringLiteral("older_estimate"), older.Bytes());
}

// --- blank-specimen texts and tables

void BlankSeeds()
{
    qel::lob::BlankSetData data;
    data.Names = { QStringLiteral("Blank A"), QStringLiteral("Blank B") };
    for (int k = 0; k < 2; ++k) {
        QStringList cells;
        // The remainder runs from 0 to 10, so the values lie between -0.04 and 0.06, on both sides
        // of zero. Set 0 starts at -0.04, and replicate 1 of set 1 gives (7 + 3) % 11 = 10, hence
        // 0.06.
        for (int r = 0; r < 20; ++r)
            cells << QString::number(0.01 * ((r * 7 + k * 3) % 11) - 0.04);
        data.Cells.push_back(cells);
    }
    // One layout of the same blanks. The exporter sees only the three flags and the separator;
    // mode goes unchanged into the leading byte, so it has to be kept in agreement with them by
    // hand.
    struct Row {
        const char* name;
        int mode;
        bool excel, down, names;
        const char* separator;
    };
    const Row rows[] = {
        { "down_names.txt", 0x06, false, true, true, "," },
        { "across.txt", 0x00, false, false, false, "," },
        { "tabs.txt", 0x12, false, true, false, "\t" },
        { "excel.txt", 0x1A, true, true, true, "\t" },
        { "clipboard.txt", 0x22, false, true, false, "\t" },
    };
    for (const Row& r : rows) {
        qel::lob::BlankExportOptions o;
        o.Excel = r.excel;
        o.Down = r.down;
        o.Names = r.names;
        o.Separator = QString::fromLatin1(r.separator);
        const QString text = qel::lob::BlankExportText(qel::lob::BlankExportLines(data, o));
        Seed(QStringLiteral("blank_text_corpus"), QString::fromLatin1(r.name),
            Led(char(r.mode), text.toUtf8()));
    }
    // A table of two numeric fields and a text field, as the database reader hands it over.
    QByteArray table;
    table.append(char(0x04)).append(char(2));
    for (const char* name : { "B1", "B2", "Note" }) {
        // A field is a type code (3 for the numeric ones, 2 for the text), the length of its name
        // and the name itself. The length takes one byte, which these short names fit.
        table.append(char(qstrcmp(name, "Note") == 0 ? 2 : 3)).append(char(qstrlen(name))).append(name);
    }
    // The cells follow record by record in the order of the fields above; nothing in the bytes
    // names the field a cell belongs to.
    for (int r = 0; r < 20; ++r) {
        for (int k = 0; k < 3; ++k) {
            if (k == 2) {
                // A text cell: its code, a length of 1 and the single character.
                table.append(char(3)).append(char(1)).append('x');
                continue;
            }
            // A numeric cell is a code and one signed byte from -3 to 3. Record 0 of the first
            // field gives 0 - 3 = -3, stored as 0xFD.
            table.append(char(2)).append(char(static_cast<std::int8_t>((r * 5 + k) % 7 - 3)));
        }
    }
    Seed(QStringLiteral("blank_table_corpus"), QStringLiteral("two_sets"), table);
}

// --- stored estimates: the example files, written by the program

void EstimateSeeds()
{
    // Resolved beside the fuzz folder. If the examples folder is absent or has no matching file,
    // the list is empty and no seeds are written.
    const QDir examples(Root + QStringLiteral("../examples"));
    for (const QString& name :
        examples.entryList({ QStringLiteral("*.KXD"), QStringLiteral("*.KXS") }, QDir::Files)) {
        QFile file(examples.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            fuzz::Fail("an example file could not be read");
        QByteArray bytes = file.readAll();
        // The last byte of an input chooses the extension; the stream ends in a zero byte.
        if (name.endsWith(QLatin1String(".KXS")))
            bytes.append(char(1));
        Seed(QStringLiteral("estimate_corpus"), name, bytes);
    }
}

// --- database tables: the sets of the example documents as the driver hands them over

QByteArray TableSize(int n)
{
    // Below 12 the number is a single byte. From 12 on it takes two: the high bits with 0x80 set,
    // then the low byte, so 300 becomes 0x81 0x2C. The high part has seven bits, which limits n to
    // 32767.
    return n < 12 ? QByteArray(1, char(n)) : QByteArray(1, char(0x80 | (n >> 8))) + char(n & 0xFF);
}

QByteArray RecordCount(int n)
{
    // The same coding as TableSize but with the single byte reaching up to 23, so the two are not
    // interchangeable: 12 is one byte here and two bytes there.
    return n < 24 ? QByteArray(1, char(n)) : QByteArray(1, char(0x80 | (n >> 8))) + char(n & 0xFF);
}

QByteArray DoubleCell(const QString& text)
{
    if (text.isEmpty())
        return QByteArray(1, char(0)); // a Null
    // The text is converted by the program's own StrToFloat.
    const double v = StrToFloat(text);
    QByteArray b(1, char(3));
    quint64 bits;
    std::memcpy(&bits, &v, sizeof v);
    // Shifting sends the lowest byte first whatever the byte order of the machine. For 1.0, whose
    // bits are 0x3FF0000000000000, that is six zero bytes, then 0xF0 and 0x3F.
    for (int i = 0; i < 8; ++i)
        b.append(char((bits >> (8 * i)) & 0xFF));
    return b;
}

QByteArray FieldEntry(const QString& name)
{
    // Cut after the conversion to UTF-8, so the limit is in bytes and the length below fits one
    // byte and matches what follows it.
    const QByteArray utf8 = name.toUtf8().left(40);
    return QByteArray(1, char(0)) + char(utf8.size()) + utf8; // SQL_DOUBLE
}

// The sets of a data or SD grid as fields (columns of the table, one record a replicate or quantity), or as
// records with the names first.
QByteArray GridTable(const TQELDataGrid& g, char mode, bool setsDown)
{
    // Column 0 and row 0 are left out of the counts; row 0 holds the set names. A grid of 3 sets
    // and 4 rows becomes 3 fields with 4 records when the sets are down columns, and 5 fields with
    // 3 records when they are across rows.
    const int sets = g.ColCount() - 1;
    const int rows = g.RowCount() - 1;
    const auto cell = [&](int set, int r) { return g.GridType == gtReg ? g.Cells(set, r) : g.Cells(set, r); };
    QByteArray b(1, mode);
    b.append(char(0));
    if (setsDown) {
        b += TableSize(sets) + RecordCount(rows);
        for (int c = 1; c <= sets; ++c)
            b += FieldEntry(g.Cells(c, 0));
        // Records are the outer loop, because the cells of one record must stand together in field
        // order.
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= sets; ++c)
                b += DoubleCell(cell(c, r));
        return b;
    }
    // Across rows: a text name field, then one field per replicate or quantity.
    b += TableSize(rows + 1) + RecordCount(sets);
    b += QByteArray(1, char(9)) + char(4) + "Name"; // SQL_VARCHAR
    for (int r = 1; r <= rows; ++r)
        b += FieldEntry(QStringLiteral("R%1").arg(r));
    // Here each set is a record: its name cell comes first to match the name field, then its
    // values.
    for (int c = 1; c <= sets; ++c) {
        // Limited to 60 bytes so that the length fits one byte. An empty name is written as a text
        // of length 0 and not as a Null.
        const QByteArray name = g.Cells(c, 0).toUtf8().left(60);
        b += QByteArray(1, char(8)) + char(name.size()) + name;
        for (int r = 1; r <= rows; ++r)
            b += DoubleCell(cell(c, r));
    }
    return b;
}

void DatabaseSeeds()
{
    // Takes every file in the examples folder, without a filter on the extension, so each one must
    // be a document that opens.
    const QDir examples(Root + QStringLiteral("../examples"));
    for (const QString& name : examples.entryList(QDir::Files)) {
        QFile file(examples.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            fuzz::Fail("an example file could not be read");
        TQELDataGrid g;
        fuzz::PrepareGrid(g);
        // OpenSavedDocument returns a text that is empty on success.
        if (!qeltest::OpenSavedDocument(file.readAll(), g).isEmpty())
            fuzz::Fail("an example file could not be opened");
        // The seeds are named after the file without its extension, so example files need
        // different base names or the later one replaces the seeds of the earlier.
        const QString stem = QFileInfo(name).completeBaseName();
        // Goes into the low bits of the first byte, where it is combined with the layout: an SD
        // grid gives 1 | 0x0C = 0x0D for sets down columns and 1 | 0x08 = 0x09 for sets across
        // rows.
        const char kind = g.GridType == gtSD ? 1 : g.GridType == gtReg ? 2 : 0;
        if (g.GridType == gtReg) {
            // Pairs: X and Y fields, one record a pair.
            QByteArray b(1, char(kind));
            b.append(char(0));
            const int pairs = g.RowCount() - 1;
            // Two fields and one record a pair, so the X and Y of a pair are written side by side
            // below, from columns 1 and 2.
            b += TableSize(2) + RecordCount(pairs) + FieldEntry(QStringLiteral("X"))
                + FieldEntry(QStringLiteral("Y"));
            for (int r = 1; r <= pairs; ++r)
                b += DoubleCell(g.Cells(1, r)) + DoubleCell(g.Cells(2, r));
            Seed(QStringLiteral("database_corpus"), stem + QStringLiteral("_pairs"), b);
            continue;
        }
        // Sets down columns with their names; across rows with the names first ("123" order).
        Seed(QStringLiteral("database_corpus"), stem + QStringLiteral("_down"),
            GridTable(g, char(kind | 0x0C), true));
        Seed(QStringLiteral("database_corpus"), stem + QStringLiteral("_across"),
            GridTable(g, char(kind | 0x08), false));
    }
}

// --- the automation log, as a run writes it

void AutoLogSeeds()
{
    // The runs are appended to a log that starts from an empty folder, so the seed holds these
    // runs alone.
    fuzz::ClearScratch();
    const QString path = fuzz::Scratch() + QString::fromLatin1(AutoLogFileName);
    TAutoLogFile log(path, true);
    QString warning;
    // The runs differ in date style, date and number of files, and one of them processed no file
    // at all.
    const struct {
        const char* style;
        QDate date;
        int files;
    } runs[] = { { "NZ", QDate(2026, 6, 1), 3 }, { "US", QDate(2026, 6, 14), 0 },
        { "NZ", QDate(2026, 6, 15), 1 } };
    for (const auto& r : runs) {
        TRunHeading h;
        h.PointerName = QStringLiteral("Glucose batch");
        SetDataPointerDefaults(QStringLiteral("/opt/qel/"), h.Pointer);
        h.Pointer.TargetDir = QStringLiteral("/data/batch/in");
        h.Pointer.FExt = QStringLiteral("TXT");
        h.Files = r.files;
        // The start and the record times are fixed and not taken from the clock, so these records
        // are the same each time the seeds are written.
        h.Start = QDateTime(r.date, QTime(9, 15, 30));
        h.DateStyle = QString::fromLatin1(r.style);
        QStringList lines = AutoHeadingRecords(h);
        lines << TimeStampedRecord(24, QTime(9, 15, 31), QStringLiteral("Processing Glucose.txt"))
              << IndentedRecord(QStringLiteral("Results saved."));
        // The lines go to the log in this order: heading, processing lines, end of run, closing
        // records.
        lines << RunEndRecords(false, r.files, 1500) << ClosingRecords();
        for (const QString& line : lines)
            log.Append(line, warning);
    }
    if (!warning.isEmpty())
        fuzz::Fail("the log could not be written");
    // The log object still exists at this point, so the seed relies on Append having put the lines
    // on disk by itself.
    const QByteArray bytes = fuzz::ReadScratchFile(path);
    Seed(QStringLiteral("auto_log_corpus"), QStringLiteral("three_runs"), Led(char(1), bytes));
    Seed(QStringLiteral("auto_log_corpus"), QStringLiteral("three_runs_days"), Led(char(13), bytes));
}

// --- names a second start hands over

void HandOverSeeds()
{
    for (const char* argument :
        { "/data/TSH_Precision.KXD", "Glucose batch", "GlucoseBatch", "/data/graphs/Glucose.kxg" }) {
        // The argument passes through the same parsing as a real start, with a program name in
        // front of it, and the block holds the resulting name and not the raw argument.
        const QString name
            = HandOverName(ParseStartArgument({ QStringLiteral("qelmarin"), QString::fromUtf8(argument) }));
        QString file = QString::fromUtf8(argument);
        // Spaces and slashes become underscores, since Seed makes no folders below the corpus:
        // "/data/TSH_Precision.KXD" is filed as "_data_TSH_Precision.KXD". "Glucose batch" becomes
        // "Glucose_batch" and stays apart from "GlucoseBatch".
        file.replace(QLatin1Char(' '), QLatin1Char('_')).replace(QLatin1Char('/'), QLatin1Char('_'));
        Seed(QStringLiteral("hand_over_corpus"), file, qel::SingleInstance::EncodeBlock(name));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seed_writer <fuzz folder>\n");
        return 2;
    }
    // Started before any seeds are made, because the graph and settings code below uses Qt.
    fuzz::StartGuiApplication();
    // The argument arrives in the system's own encoding, hence the conversion. A folder already
    // given with a slash at its end only gets a second one, which the path tolerates.
    Root = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    GraphSeeds();
    TemplateSeeds();
    ProtocolSeeds();
    BatchSeeds();
    QEL10Seeds();
    UserSettingsSeeds();
    AutomationSeeds();
    RecordSeeds();
    BlankSeeds();
    EstimateSeeds();
    DatabaseSeeds();
    AutoLogSeeds();
    HandOverSeeds();
    return 0;
}
