/*
 * Stores and reloads program defaults as entries of one settings section, each value a single flag
 * or a list of joined fields. For the larger groups, writing fixes the field order, reading takes
 * the fields back by position with range checks, and a separate function supplies the built-in
 * values. The global options entry joins a general and an estimation half, which are saved
 * separately but read together. Reopen lists are spread over numbered keys. A change of field
 * order has to be made on the writing and the reading side alike.
 */
#include "settings/ProgramDefaults.h"

#include "numeric/DefaultFolders.h"
#include "numeric/NumberFormat.h"
#include "settings/DisplaySchemes.h"

#include <QFileInfo>

#include <cstdlib>

namespace {

const QString VFExpParamsKey = QStringLiteral("VFExpParams");
const QString OutputSettingsKey = QStringLiteral("OutputSettings");
const QString GlobalOptionsKey = QStringLiteral("GlobalOptions");
const QString NotesFontKey = QStringLiteral("NotesFont");
const QString DataReopenKey = QStringLiteral("DataReopen");
const QString GraphsReopenKey = QStringLiteral("GraphsReopen");
// Writing and reading share this number; reading fewer pieces than were written would lose the end
// of a long list.
constexpr int ReopenPieces = 3;
// Length of the run of digits that WriteVFExpParams puts in front of the export folder.
constexpr int ScientificPrefixLength = 10;

// Callers that must tell an unreadable entry from an absent one pass readable; the single flags
// further down leave it out.
QString ReadValue(const QString& folder, const QString& key, bool* readable = nullptr)
{
    return qel::ReadSettingsEntry(qel::UserSettingsFile(folder), qel::ProgramDefaultsSection, key, readable);
}

bool WriteValue(const QString& folder, const QString& key, const QString& value)
{
    return qel::WriteSettingsEntry(qel::UserSettingsFile(folder), qel::ProgramDefaultsSection, key, value);
}

bool IsFolder(const QString& path)
{
    // Looks at the disk on each call, so the same stored folder can pass on one start and fail on
    // the next, for instance when a drive is not connected.
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// A one-character option: its first character must be one of the allowed letters.
void ReadCodeLetter(qel::SettingsFieldReader& reader, QChar& destination, const QString& allowed)
{
    QString field;
    if (!reader.text(field))
        return;
    // Tested before front(), which must not be called on an empty string.
    if (field.isEmpty()) {
        reader.markInvalid();
        return;
    }
    // The letter is stored before it is checked, so the destination can hold one outside the
    // allowed set when the value is marked invalid.
    destination = field.front();
    if (!allowed.contains(destination))
        reader.markInvalid();
}

// A default folder: one that no longer exists takes its default without making the value invalid.
void ReadOptionFolder(qel::SettingsFieldReader& reader, QString& destination, const QString& fallback)
{
    QString field;
    if (!reader.text(field))
        return;
    destination = IsFolder(field) ? field : fallback;
}

void SetEstimationDefaults(TEstimationOptions& EstOptions)
{
    // Replaces the whole record, so nothing from an earlier read remains.
    EstOptions = TEstimationOptions();
}

// Data and confidence interval shown by default in the variance, SD and CV plots.
void SetDefaultPlotChoices(
    bool& DefVarData, bool& DefVarCI, bool& DefSDData, bool& DefSDCI, bool& DefCVData, bool& DefCVCI)
{
    DefVarData = true;
    DefVarCI = false;
    DefSDData = true;
    DefSDCI = false;
    DefCVData = false;
    DefCVCI = true;
}

// Takes the six integers in the order MakeEstOptionsStr writes them. The reader moves from field
// to field, so exchanging two lines would put values into the wrong members, unnoticed as long as
// they are in range.
void ReadEstimationIntegers(qel::SettingsFieldReader& reader, TEstimationOptions& o)
{
    reader.integer(o.UMaxDiv, 2, 50);
    reader.integer(o.UMinMult, 5, 100);
    reader.integer(o.MinVarMult, 10, 100);
    reader.integer(o.E3Reduction, 0, 50);
    reader.integer(o.E4Reduction, 0, 80);
    reader.integer(o.SpareInteger, 0, 80);
}

// The five flags that follow the integers, also in the order of MakeEstOptionsStr.
void ReadEstimationFlags(qel::SettingsFieldReader& reader, TEstimationOptions& o)
{
    reader.flag(o.EstimateE3);
    reader.flag(o.EstimateE4);
    reader.flag(o.SpareBoolean1);
    reader.flag(o.SpareBoolean2);
    reader.flag(o.SpareBoolean3);
}

void ReadSimpleChoice(qel::SettingsFieldReader& reader, TSimpleVFOptions& choice)
{
    reader.integer(choice.Model, 1, 5);
    // The accepted exponents form two bands, -100000 to -2500 and 2500 to 100000; a value between
    // them, such as 0 or 2499, is marked invalid.
    if (reader.integer(choice.Exponent, -100000, 100000) && std::abs(choice.Exponent) < 2500)
        reader.markInvalid();
}

bool WriteReopenList(const QString& folder, const QString& key, const QStringList& list)
{
    QStringList paths;
    // A path containing the separator would come back as two fields. It is left out, and the count
    // written below covers only the paths kept.
    for (const QString& path : list)
        if (!path.contains(qel::FieldSeparatorChar))
            paths.append(path);
    const QStringList pieces = qel::CutIntoPieces(qel::JoinFields(paths), ReopenPieces);
    QList<QPair<QString, QString>> entries;
    for (int k = 1; k <= ReopenPieces; ++k) {
        // value() gives an empty text past the last piece. All three keys are written each time,
        // so the pieces of an earlier, longer list are replaced.
        QString value = pieces.value(k - 1);
        // The count goes in front after the cutting, so it always sits in piece 1. For two paths
        // the joined text starts with field 2, followed by the paths.
        if (k == 1)
            value = QString::number(paths.size()) + qel::FieldSeparator + value;
        entries.append({ qel::NumberedKeyName(key, k), value });
    }
    return qel::WriteSettingsEntries(qel::UserSettingsFile(folder), qel::ProgramDefaultsSection, entries);
}

void ReadReopenList(const QString& folder, const QString& key, QStringList& list)
{
    // Cleared first, so each early return leaves an empty list and not the caller's old one.
    list.clear();
    bool readable = true;
    const QString value = qel::ReadNumberedSettingsEntry(
        qel::UserSettingsFile(folder), qel::ProgramDefaultsSection, key, ReopenPieces, &readable);
    if (!readable)
        return;
    QStringList fields = qel::SplitFields(value);
    // takeFirst() below needs at least one field.
    if (fields.isEmpty())
        return;
    int count = 0;
    if (!qel::TryStrToInt(fields.takeFirst(), count))
        return;
    // The list is taken whole or not at all: a stored count of 3 with only two paths behind it
    // leaves the list empty.
    if (fields.size() == count)
        list = fields;
}

// A folder holding U+007F would split the value list: it is stored empty and reads as its default.
QString StorableFolder(const QString& folder)
{
    return folder.contains(qel::FieldSeparatorChar) ? QString() : folder;
}

// Serves ReadVFExpParams, which splits its text itself and so has no SettingsFieldReader to check
// its flags.
bool FlagFieldValid(const QString& field)
{
    return field == u"0" || field == u"1";
}

} // namespace

namespace qel {

// No separator is inserted, so Folder has to end with one: D:/Work/ gives D:/Work/VFParams.
QString DefaultVFExportFolder(const QString& Folder)
{
    return Folder + QStringLiteral("VFParams");
}

QString MakeOutputSettingsStr(bool CentreVertically, bool CentreHorizontally, bool PrintBlack,
    bool PrintIDHeader, bool Standardize300, bool ExportBitmap, bool Landscape, bool DefaultSize,
    bool CalculatedHeight, int SizePercent, int Destination, int ExportWidth, int ExportHeight,
    int MarginPercent)
{
    // Nine flags and five integers, the 14 fields ReadOutputSettings expects. The parameters are
    // runs of bool and int, so the compiler cannot notice two exchanged arguments.
    return JoinFields({ BoolToFlag(CentreVertically), BoolToFlag(CentreHorizontally), BoolToFlag(PrintBlack),
        BoolToFlag(PrintIDHeader), BoolToFlag(Standardize300), BoolToFlag(ExportBitmap),
        BoolToFlag(Landscape), BoolToFlag(DefaultSize), BoolToFlag(CalculatedHeight),
        QString::number(SizePercent), QString::number(Destination), QString::number(ExportWidth),
        QString::number(ExportHeight), QString::number(MarginPercent) });
}

bool WriteScheme(const QString& Folder, const NotesFontScheme& S)
{
    // WriteNotesFont takes text only, so sizes, styles, colours and flags are converted here, in
    // its parameter order.
    return WriteNotesFont(Folder, S.NotesHeadFont, S.NotesTextFont, QString::number(S.NotesPHeadSize),
        QString::number(S.NotesHeadSize), QString::number(S.NotesPTextSize), QString::number(S.NotesTextSize),
        FontStyleToCode(S.NotesHeadStyle), FontStyleToCode(S.NotesTextStyle),
        ColorToIdentText(S.NotesBGColor), ColorToIdentText(S.NotesHeadColor),
        ColorToIdentText(S.NotesTextColor), BoolToFlag(S.NotesBlackText), BoolToFlag(S.NotesPageBreaks));
}

bool ReadScheme(const QString& Folder, NotesFontScheme& S, int& Status)
{
    // The members are passed by reference and filled in place, so a read that fails at a later
    // field can leave S partly changed.
    return ReadNotesFont(Folder, S.NotesHeadFont, S.NotesTextFont, S.NotesPHeadSize, S.NotesHeadSize,
        S.NotesPTextSize, S.NotesTextSize, S.NotesHeadStyle, S.NotesTextStyle, S.NotesBGColor,
        S.NotesHeadColor, S.NotesTextColor, S.NotesBlackText, S.NotesPageBreaks, Status);
}

void SetSchemeDefaults(NotesFontScheme& S)
{
    SetNotesFontDefaults(S.NotesHeadFont, S.NotesTextFont, S.NotesPHeadSize, S.NotesHeadSize,
        S.NotesPTextSize, S.NotesTextSize, S.NotesHeadStyle, S.NotesTextStyle, S.NotesBGColor,
        S.NotesHeadColor, S.NotesTextColor, S.NotesBlackText, S.NotesPageBreaks);
}

// Saves the general half and writes the estimation half back with it. Both share one entry, so the
// caller has to pass the current text of the other half; an outdated one would overwrite newer
// estimation options.
bool SaveGeneralOptionsHalf(const QString& Folder, const QString& NewGeneralText, QString& GlobalOptionsText,
    const QString& EstOptionsText)
{
    // The caller's copy is updated before the write and keeps the new text even when writing
    // fails.
    GlobalOptionsText = NewGeneralText;
    return WriteGlobalOptions(Folder, GlobalOptionsText + FieldSeparator + EstOptionsText);
}

// The counterpart of SaveGeneralOptionsHalf. The general half still comes first, its 41 fields
// ahead of the 13 estimation fields, because reading goes by position.
bool SaveEstOptionsHalf(const QString& Folder, const QString& NewEstText, const QString& GlobalOptionsText,
    QString& EstOptionsText)
{
    EstOptionsText = NewEstText;
    return WriteGlobalOptions(Folder, GlobalOptionsText + FieldSeparator + EstOptionsText);
}

} // namespace qel

void InitVFExpParams(TVFExpParams& P)
{
    // Starts from the record's own initial values and then turns on three choices. ReadVFExpParams
    // sets TargetDir after this call, since the assignment discards the earlier one.
    P = TVFExpParams();
    P.Viewer = true;
    P.Data = true;
    P.Labels = true;
}

bool WriteVFExpParams(const QString& Folder, const TVFExpParams& P)
{
    // Stays empty when Retain is off. Reading then finds fewer than six fields and falls back to
    // the defaults, so the choices are not carried over.
    QString value;
    if (P.Retain) {
        // Scientific has no field of its own but travels as ten equal digits in front of the
        // folder: with Scientific on, D:/Out is stored as 1111111111D:/Out.
        const QString prefix(ScientificPrefixLength, P.Scientific ? QLatin1Char('1') : QLatin1Char('0'));
        value = qel::JoinFields(
            { BoolToFlag(P.Clipboard), BoolToFlag(P.TextFile), BoolToFlag(P.Data), BoolToFlag(P.Labels),
                BoolToFlag(P.Overwrite), BoolToFlag(P.Retain), prefix + StorableFolder(P.TargetDir) });
    }
    return WriteValue(Folder, VFExpParamsKey, value);
}

void ReadVFExpParams(const QString& Folder, const QString& ExportBase, TVFExpParams& P)
{
    P.TargetDir.clear();
    bool readable = true;
    const QStringList fields = qel::SplitFields(ReadValue(Folder, VFExpParamsKey, &readable), 7);
    // Six fields mean a text without a folder; fields.value(6) is then empty and the default
    // folder is used.
    bool valid = readable && fields.size() >= 6 && fields.size() <= 7;
    if (valid) {
        bool* flags[] = { &P.Clipboard, &P.TextFile, &P.Data, &P.Labels, &P.Overwrite, &P.Retain };
        for (int i = 0; i < 6; ++i) {
            // The flags after a bad one are still stored, but the reset at the end replaces them
            // all.
            valid = valid && FlagFieldValid(fields[i]);
            *flags[i] = FlagToBool(fields[i]);
        }
        // Viewer is not stored; it is on exactly when neither the clipboard nor the text file is
        // chosen.
        P.Viewer = !P.Clipboard && !P.TextFile;
        const QString folder = fields.value(6);
        const QString prefix = folder.left(ScientificPrefixLength);
        if (prefix == QString(ScientificPrefixLength, QLatin1Char('0'))) {
            P.Scientific = false;
            P.TargetDir = folder.mid(ScientificPrefixLength);
        } else if (prefix == QString(ScientificPrefixLength, QLatin1Char('1'))) {
            P.Scientific = true;
            P.TargetDir = folder.mid(ScientificPrefixLength);
        } else {
            // Without the ten digits the whole field is the folder, and Scientific follows from
            // the target: on for the clipboard or a text file, off for the viewer.
            P.Scientific = !P.Viewer;
            P.TargetDir = folder;
        }
        if (!IsFolder(P.TargetDir))
            P.TargetDir = qel::DefaultVFExportFolder(ExportBase);
    }
    // Not simply the else of the block above, because a bad flag inside it can have cleared valid.
    if (!valid) {
        InitVFExpParams(P);
        P.TargetDir = qel::DefaultVFExportFolder(ExportBase);
    }
}

bool WriteOutputSettings(const QString& Folder, const QString& Value)
{
    return WriteValue(Folder, OutputSettingsKey, Value);
}

bool ReadOutputSettings(const QString& Folder, bool& CentreVertically, bool& CentreHorizontally,
    bool& PrintBlack, bool& PrintIDHeader, bool& Standardize300, bool& ExportBitmap, bool& Landscape,
    bool& DefaultSize, bool& CalculatedHeight, int& SizePercent, int& Destination, int& ExportWidth,
    int& ExportHeight, int& MarginPercent)
{
    bool readable = true;
    const QString value = ReadValue(Folder, OutputSettingsKey, &readable);
    // Returns before any of the parameters is touched.
    if (!readable)
        return false;
    // Exactly 14 fields are accepted, and they are read in the order of MakeOutputSettingsStr.
    qel::SettingsFieldReader reader(value, { 14 });
    for (bool* flag : { &CentreVertically, &CentreHorizontally, &PrintBlack, &PrintIDHeader, &Standardize300,
             &ExportBitmap, &Landscape, &DefaultSize, &CalculatedHeight })
        reader.flag(*flag);
    reader.integer(SizePercent, 30, 100);
    reader.integer(Destination, 1, 3);
    reader.integer(ExportWidth, 100, 5000);
    reader.integer(ExportHeight, 100, 5000);
    reader.integer(MarginPercent, 0, 10);
    return reader.ok();
}

void SetOutputSettingsDefaults(bool& CentreVertically, bool& CentreHorizontally, bool& PrintBlack,
    bool& PrintIDHeader, bool& Standardize300, bool& ExportBitmap, bool& Landscape, bool& DefaultSize,
    bool& CalculatedHeight, int& SizePercent, int& Destination, int& ExportWidth, int& ExportHeight,
    int& MarginPercent)
{
    CentreVertically = CentreHorizontally = PrintBlack = true;
    PrintIDHeader = false;
    Standardize300 = ExportBitmap = Landscape = DefaultSize = true;
    CalculatedHeight = false;
    // This and the numbers below lie within the ranges ReadOutputSettings checks, so saved
    // defaults can be read back.
    SizePercent = 100;
    Destination = 1;
    ExportWidth = 1200;
    ExportHeight = 1200;
    MarginPercent = 0;
}

bool WriteShowQSum(const QString& Folder, bool Value)
{
    // Each of these four switches has its own key, so saving one does not rewrite the others.
    return WriteValue(Folder, QStringLiteral("ShowQSum"), BoolToFlag(Value));
}
bool WriteShowESum(const QString& Folder, bool Value)
{
    return WriteValue(Folder, QStringLiteral("ShowESum"), BoolToFlag(Value));
}
bool WritePrintESum(const QString& Folder, bool Value)
{
    return WriteValue(Folder, QStringLiteral("PrintESum"), BoolToFlag(Value));
}
bool WriteShowRSumAll(const QString& Folder, bool Value)
{
    return WriteValue(Folder, QStringLiteral("ShowRSumAll"), BoolToFlag(Value));
}
bool ReadShowQSum(const QString& Folder)
{
    // Only the text 1 means on; anything else, an absent entry included, reads as off, and the
    // caller gets no status. The three functions below work alike.
    return ReadValue(Folder, QStringLiteral("ShowQSum")) == u"1";
}
bool ReadShowESum(const QString& Folder)
{
    return ReadValue(Folder, QStringLiteral("ShowESum")) == u"1";
}
bool ReadPrintESum(const QString& Folder)
{
    return ReadValue(Folder, QStringLiteral("PrintESum")) == u"1";
}
bool ReadShowRSumAll(const QString& Folder)
{
    return ReadValue(Folder, QStringLiteral("ShowRSumAll")) == u"1";
}

// Builds the general half: 8 text fields, 3 integers, 12 graph data styles, the graph reopen count
// and 17 flags, 41 fields in all.
QString MakeGeneralOptionsStr(QChar StartMode, const QString& DataStartFile, bool RegRefLine,
    QChar GraphStartFile, const QString& DateStyle, const QString& DataFolder, const QString& ImpExpFolder,
    const QString& GraphFolder, const QString& GraphExpFolder, int ClockHours, int DataReopenCount,
    int DataStyle, const qel::GraphDataStyleArray& GraphDataStyles, int GraphReopenCount, bool BeepOnError,
    bool BeepOnWarning, bool BeepOnInformation, bool ShowDataToolBar, bool ShowDataHints,
    bool MaintainDataFolder, bool ShowGraphToolBar, bool ShowGraphHints, bool MaintainGraphFolder,
    bool DefVarData, bool DefVarCI, bool DefSDData, bool DefSDCI, bool DefCVData, bool DefCVCI,
    bool FilterDataReopen, bool FilterGraphReopen)
{
    // RegRefLine shares the second field with DataStartFile: D is stored as D1 with the line on
    // and as D with it off. ReadGlobalOptions splits the two again.
    QStringList fields { QString(StartMode), DataStartFile + (RegRefLine ? QStringLiteral("1") : QString()),
        QString(GraphStartFile), DateStyle, StorableFolder(DataFolder), StorableFolder(ImpExpFolder),
        StorableFolder(GraphFolder), StorableFolder(GraphExpFolder), QString::number(ClockHours),
        QString::number(DataReopenCount), QString::number(DataStyle) };
    for (int style : GraphDataStyles)
        fields.append(QString::number(style));
    fields.append(QString::number(GraphReopenCount));
    for (bool flag : { BeepOnError, BeepOnWarning, BeepOnInformation, ShowDataToolBar, ShowDataHints,
             MaintainDataFolder, ShowGraphToolBar, ShowGraphHints, MaintainGraphFolder, DefVarData, DefVarCI,
             DefSDData, DefSDCI, DefCVData, DefCVCI, FilterDataReopen, FilterGraphReopen })
        fields.append(BoolToFlag(flag));
    return qel::JoinFields(fields);
}

// Builds the estimation half: six integers, five flags, then model and exponent. These 13 fields
// and the 41 general ones make the full count of 54.
QString MakeEstOptionsStr(const TEstimationOptions& EstOptions, const TSimpleVFOptions& SimpleVFChoice)
{
    const TEstimationOptions& o = EstOptions;
    QStringList fields;
    for (int value : { o.UMaxDiv, o.UMinMult, o.MinVarMult, o.E3Reduction, o.E4Reduction, o.SpareInteger })
        fields.append(QString::number(value));
    for (bool flag : { o.EstimateE3, o.EstimateE4, o.SpareBoolean1, o.SpareBoolean2, o.SpareBoolean3 })
        fields.append(BoolToFlag(flag));
    fields.append(QString::number(SimpleVFChoice.Model));
    fields.append(QString::number(SimpleVFChoice.Exponent));
    return qel::JoinFields(fields);
}

// Value is the joined text of both halves. One half alone, with 41 or 13 fields, would have a
// count that ReadGlobalOptions refuses.
bool WriteGlobalOptions(const QString& Folder, const QString& Value)
{
    return WriteValue(Folder, GlobalOptionsKey, Value);
}

// Reads four layouts, told apart by field count alone. The 33 fields end with the nine flags after
// GraphReopenCount; 50 adds six plot choices, six estimation integers and five flags; 52 adds
// model and exponent; 54 adds the two reopen filters. What a shorter layout lacks gets its
// default.
bool ReadGlobalOptions(const QString& Folder, const QString& ProgramPath, QChar& StartMode,
    QString& DataStartFile, bool& RegRefLine, QChar& GraphStartFile, QString& DateStyle, QString& DataFolder,
    QString& ImpExpFolder, QString& GraphFolder, QString& GraphExpFolder, int& ClockHours,
    int& DataReopenCount, int& DataStyle, qel::GraphDataStyleArray& GraphDataStyles, int& GraphReopenCount,
    bool& BeepOnError, bool& BeepOnWarning, bool& BeepOnInformation, bool& ShowDataToolBar,
    bool& ShowDataHints, bool& MaintainDataFolder, bool& ShowGraphToolBar, bool& ShowGraphHints,
    bool& MaintainGraphFolder, bool& DefVarData, bool& DefVarCI, bool& DefSDData, bool& DefSDCI,
    bool& DefCVData, bool& DefCVCI, bool& FilterDataReopen, bool& FilterGraphReopen,
    TEstimationOptions& EstOptions, TSimpleVFOptions& SimpleVFChoice, int& Status)
{
    bool readable = true;
    const QString value = ReadValue(Folder, GlobalOptionsKey, &readable);
    if (!readable) {
        Status = qel::ReadBadCount;
        return false;
    }
    qel::SettingsFieldReader reader(value, { 33, 50, 52, 54 });
    // Taken before the count test, so a refused count returns with its status set.
    Status = reader.status();
    if (!reader.countAccepted())
        return false;
    const int count = reader.count();

    ReadCodeLetter(reader, StartMode, QStringLiteral("DG"));
    QString dataStart;
    if (reader.text(dataStart)) {
        DataStartFile = dataStart.left(1);
        // Any second character turns the line on, whatever it is.
        RegRefLine = dataStart.size() > 1;
        // isEmpty() comes first because front() must not be called on an empty string.
        if (dataStart.isEmpty() || !QStringLiteral("LDSRN").contains(dataStart.front()))
            reader.markInvalid();
    }
    ReadCodeLetter(reader, GraphStartFile, QStringLiteral("LN"));
    reader.oneOf(DateStyle, { QStringLiteral("NZ"), QStringLiteral("USA") });
    const QString dataDefault = DefaultDataFolder(ProgramPath);
    const QString graphsDefault = DefaultGraphsFolder(ProgramPath);
    ReadOptionFolder(reader, DataFolder, dataDefault);
    ReadOptionFolder(reader, ImpExpFolder, dataDefault);
    ReadOptionFolder(reader, GraphFolder, graphsDefault);
    ReadOptionFolder(reader, GraphExpFolder, graphsDefault);
    // The range alone would let 13 to 23 through.
    if (reader.integer(ClockHours, 12, 24) && ClockHours != 12 && ClockHours != 24)
        reader.markInvalid();
    reader.integer(DataReopenCount, 1, 10);
    reader.integer(DataStyle, 1, 14);
    for (int& style : GraphDataStyles)
        reader.integer(style, 1, 14);
    reader.integer(GraphReopenCount, 1, 10);
    for (bool* flag : { &BeepOnError, &BeepOnWarning, &BeepOnInformation, &ShowDataToolBar, &ShowDataHints,
             &MaintainDataFolder, &ShowGraphToolBar, &ShowGraphHints, &MaintainGraphFolder })
        reader.flag(*flag);
    if (count > 33) {
        for (bool* flag : { &DefVarData, &DefVarCI, &DefSDData, &DefSDCI, &DefCVData, &DefCVCI })
            reader.flag(*flag);
        // The filters end the general half, so they stand before the estimation integers and not
        // at the end of the text. Reading them later would shift each field that follows.
        if (count == 54) {
            reader.flag(FilterDataReopen);
            reader.flag(FilterGraphReopen);
        }
        ReadEstimationIntegers(reader, EstOptions);
        ReadEstimationFlags(reader, EstOptions);
        if (count > 50)
            ReadSimpleChoice(reader, SimpleVFChoice);
    }
    // Returns before the defaults are filled in, so members the text did not reach keep the
    // caller's values.
    if (reader.stopped()) {
        Status = reader.status();
        return false;
    }

    // The three tests build on each other: a 33-field text passes them all, a 50-field text the
    // first two and a 52-field text only the first.
    if (count < 54)
        FilterDataReopen = FilterGraphReopen = true;
    if (count < 52)
        SimpleVFChoice = TSimpleVFOptions();
    if (count < 50) {
        SetDefaultPlotChoices(DefVarData, DefVarCI, DefSDData, DefSDCI, DefCVData, DefCVCI);
        SetEstimationDefaults(EstOptions);
    }
    Status = reader.status();
    return reader.ok();
}

void SetGlobalOptionsDefaults(const QString& ProgramPath, QChar& StartMode, QString& DataStartFile,
    bool& RegRefLine, QChar& GraphStartFile, QString& DateStyle, QString& DataFolder, QString& ImpExpFolder,
    QString& GraphFolder, QString& GraphExpFolder, int& ClockHours, int& DataReopenCount, int& DataStyle,
    qel::GraphDataStyleArray& GraphDataStyles, int& GraphReopenCount, bool& BeepOnError, bool& BeepOnWarning,
    bool& BeepOnInformation, bool& ShowDataToolBar, bool& ShowDataHints, bool& MaintainDataFolder,
    bool& ShowGraphToolBar, bool& ShowGraphHints, bool& MaintainGraphFolder, bool& DefVarData, bool& DefVarCI,
    bool& DefSDData, bool& DefSDCI, bool& DefCVData, bool& DefCVCI, bool& FilterDataReopen,
    bool& FilterGraphReopen, TEstimationOptions& EstOptions, TSimpleVFOptions& SimpleVFChoice)
{
    StartMode = QLatin1Char('D');
    DataStartFile = QStringLiteral("D");
    // Together with the D above, this is stored as D1.
    RegRefLine = true;
    GraphStartFile = QLatin1Char('N');
    DateStyle = QStringLiteral("NZ");
    DataFolder = ImpExpFolder = DefaultDataFolder(ProgramPath);
    GraphFolder = GraphExpFolder = DefaultGraphsFolder(ProgramPath);
    ClockHours = 12;
    DataReopenCount = 5;
    DataStyle = 3;
    // GraphDataStyles counts from 1, hence styles[i - 1]: entry 1 gets style 3, the same as
    // DataStyle, and entry 3 gets style 1.
    const int styles[12] = { 3, 4, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12 };
    for (int i = 1; i <= 12; ++i)
        GraphDataStyles[i] = styles[i - 1];
    GraphReopenCount = 5;
    BeepOnError = BeepOnWarning = BeepOnInformation = true;
    ShowDataToolBar = ShowDataHints = MaintainDataFolder = true;
    ShowGraphToolBar = ShowGraphHints = MaintainGraphFolder = true;
    SetDefaultPlotChoices(DefVarData, DefVarCI, DefSDData, DefSDCI, DefCVData, DefCVCI);
    FilterDataReopen = FilterGraphReopen = true;
    SetEstimationDefaults(EstOptions);
    // The same starting record that ReadGlobalOptions uses for texts of fewer than 52 fields.
    SimpleVFChoice = TSimpleVFOptions();
}

bool WriteDataReopenList(const QString& Folder, const QStringList& List)
{
    // The list is stored at the length given; DataReopenCount is not applied here.
    return WriteReopenList(Folder, DataReopenKey, List);
}

bool WriteGraphsReopenList(const QString& Folder, const QStringList& List)
{
    return WriteReopenList(Folder, GraphsReopenKey, List);
}

void ReadDataReopenList(const QString& Folder, QStringList& List)
{
    // No status is returned: an absent, unreadable or inconsistent entry gives an empty list.
    ReadReopenList(Folder, DataReopenKey, List);
}

void ReadGraphsReopenList(const QString& Folder, QStringList& List)
{
    ReadReopenList(Folder, GraphsReopenKey, List);
}

bool WriteNotesFont(const QString& Folder, const QString& NotesHeadFont, const QString& NotesTextFont,
    const QString& NotesPHeadSize, const QString& NotesHeadSize, const QString& NotesPTextSize,
    const QString& NotesTextSize, const QString& NotesHeadStyle, const QString& NotesTextStyle,
    const QString& NotesBGColor, const QString& NotesHeadColor, const QString& NotesTextColor,
    const QString& NotesBlackText, const QString& NotesPageBreaks)
{
    // The 13 fields have to keep the order in which ReadNotesFont takes them. The parameters are
    // all texts, so two exchanged ones would still compile.
    return WriteValue(Folder, NotesFontKey,
        qel::JoinFields({ NotesHeadFont, NotesTextFont, NotesPHeadSize, NotesHeadSize, NotesPTextSize,
            NotesTextSize, NotesHeadStyle, NotesTextStyle, NotesBGColor, NotesHeadColor, NotesTextColor,
            NotesBlackText, NotesPageBreaks }));
}

bool ReadNotesFont(const QString& Folder, QString& NotesHeadFont, QString& NotesTextFont, int& NotesPHeadSize,
    int& NotesHeadSize, int& NotesPTextSize, int& NotesTextSize, TFontStyles& NotesHeadStyle,
    TFontStyles& NotesTextStyle, TColor& NotesBGColor, TColor& NotesHeadColor, TColor& NotesTextColor,
    bool& NotesBlackText, bool& NotesPageBreaks, int& Status)
{
    bool readable = true;
    const QString value = ReadValue(Folder, NotesFontKey, &readable);
    // An unreadable entry is reported as a bad count and leaves the fonts, sizes and colours
    // unchanged.
    if (!readable) {
        Status = qel::ReadBadCount;
        return false;
    }
    qel::SettingsFieldReader reader(value, { 13 });
    reader.text(NotesHeadFont);
    reader.text(NotesTextFont);
    // Sizes from 8 to 16 are accepted, both ends included.
    for (int* size : { &NotesPHeadSize, &NotesHeadSize, &NotesPTextSize, &NotesTextSize })
        reader.integer(*size, 8, 16);
    qel::ReadStyleField(reader, NotesHeadStyle);
    qel::ReadStyleField(reader, NotesTextStyle);
    qel::ReadColorField(reader, NotesBGColor);
    qel::ReadColorField(reader, NotesHeadColor);
    qel::ReadColorField(reader, NotesTextColor);
    reader.flag(NotesBlackText);
    reader.flag(NotesPageBreaks);
    // The reader keeps the outcome of the calls above, so one look at the end covers all 13
    // fields.
    Status = reader.status();
    return reader.ok();
}

void SetNotesFontDefaults(QString& NotesHeadFont, QString& NotesTextFont, int& NotesPHeadSize,
    int& NotesHeadSize, int& NotesPTextSize, int& NotesTextSize, TFontStyles& NotesHeadStyle,
    TFontStyles& NotesTextStyle, TColor& NotesBGColor, TColor& NotesHeadColor, TColor& NotesTextColor,
    bool& NotesBlackText, bool& NotesPageBreaks)
{
    NotesHeadFont = NotesTextFont = QStringLiteral("Arial");
    // These sizes and the 10 below lie within the 8 to 16 that ReadNotesFont accepts.
    NotesPHeadSize = NotesHeadSize = 12;
    NotesPTextSize = NotesTextSize = 10;
    NotesHeadStyle = fsBold;
    NotesTextStyle = {};
    NotesBGColor = qel::clWindow;
    NotesHeadColor = NotesTextColor = qel::clWindowText;
    NotesBlackText = NotesPageBreaks = true;
}
