/*
 * Saves, restores and resets the user's default display designs, with one settings entry for each
 * design. Saving turns sizes, colours, styles and flags into texts and joins them in a fixed
 * order; restoring walks the same order, checks the values and ends with a status, which the
 * message functions turn into words for the user. The overloads that take a scheme struct mostly
 * pass its members on to the functions with long parameter lists, which do the file work through
 * shared helpers. A font test must be installed before a design with a tested font can be
 * restored.
 */
#include "settings/DisplaySchemes.h"

#include "numeric/NumberFormat.h"

#include <QStringList>

#include <optional>

namespace {

// While this is null SchemeFontPasses refuses every font, so a design with a tested font cannot be
// restored until SetSchemeFontTest has been called.
qel::FontPitchTest InstalledFontTest = nullptr;

// Where a design is stored and how many fields its text must have. The count has to follow the
// matching writer and reader: 17 for the grid is 2 fonts, 2 sizes, 9 colours and 4 styles.
struct SchemeEntry {
    QString section;
    QString key;
    int fields;
};

const SchemeEntry GridEntry { QStringLiteral("GridDesignDefaults"), QStringLiteral("DesignState"), 17 };
const SchemeEntry QSumEntry { QStringLiteral("QSumDesignDefaults"), QStringLiteral("QSumDesign"), 5 };
const SchemeEntry DVEntry { QStringLiteral("DVDesignDefaults"), QStringLiteral("DVDesign"), 8 };
const SchemeEntry DSumEntry { QStringLiteral("DSumDesignDefaults"), QStringLiteral("DSumDesign"), 13 };
const SchemeEntry RSumEntry { QStringLiteral("RSumDesignDefaults"), QStringLiteral("RSumDesign"), 13 };
const SchemeEntry LSumEntry { QStringLiteral("LSumDesignDefaults"), QStringLiteral("LSumDesign"), 13 };
const SchemeEntry ESumEntry { QStringLiteral("ESumDesignDefaults"), QStringLiteral("ESumDesign"), 16 };
const SchemeEntry PDispEntry { QStringLiteral("PDispDesignDefaults"), QStringLiteral("PDispDesign"), 8 };

// Mode values passed to the installed font test; an empty mode means the font is not tested.
const QString FixedDigitsTest = QStringLiteral("N");
const QString FixedLettersTest = QStringLiteral("L");
// The style codes accepted on reading. The readers check against this list rather than relying on
// CodeToFontStyle to report an unknown code.
const QStringList StyleCodes { QStringLiteral("r"), QStringLiteral("b"), QStringLiteral("i"),
    QStringLiteral("d") };

// The field order is the caller's. The texts are joined as given, with no check here, so a bad
// value shows up when the design is read.
bool WriteScheme(const QString& folder, const SchemeEntry& entry, const QStringList& fields)
{
    return qel::WriteSettingsEntry(
        qel::UserSettingsFile(folder), entry.section, entry.key, qel::JoinFields(fields));
}

// The stored value, or nothing when the entry cannot be unscrambled.
std::optional<QString> ReadSchemeValue(const QString& folder, const SchemeEntry& entry)
{
    bool readable = true;
    QString value
        = qel::ReadSettingsEntry(qel::UserSettingsFile(folder), entry.section, entry.key, &readable);
    if (!readable)
        return std::nullopt;
    return value;
}

// Reads a designer scheme with the read pattern: the fields are taken by readFields in order.
template <typename ReadFields>
bool ReadDesignerScheme(const QString& folder, const SchemeEntry& entry, int& status, ReadFields readFields)
{
    const std::optional<QString> value = ReadSchemeValue(folder, entry);
    // An unreadable entry is reported as ReadBadCount, so the user is told that the scheme is
    // corrupted rather than that none was found.
    if (!value) {
        status = qel::ReadBadCount;
        return false;
    }
    qel::SettingsFieldReader reader(*value, { entry.fields });
    // With a wrong number of fields no field is read, so the caller's variables keep their values.
    // Once reading starts, fields are written as they come, so a false result can leave a mix of
    // old and new values.
    if (reader.countAccepted())
        readFields(reader);
    status = reader.status();
    return reader.ok();
}

QString SizeText(int size)
{
    return QString::number(size);
}

// Fields 1-11 of the summary layout.
void ReadSummaryLayout(qel::SettingsFieldReader& reader, QString& headFont, QString& textFont,
    TColor& bgColor, TColor& headColor, TColor& textColor, int& headSize, int& textSize, int& pHeadSize,
    int& pTextSize, TFontStyles& headStyle, TFontStyles& textStyle)
{
    // Each call takes the next field, so the order here must be the order of SummaryLayoutTexts.
    // The heading font may be any font, while the text font must pass the installed test for
    // FixedLettersTest.
    qel::ReadFontField(reader, headFont, QString());
    qel::ReadFontField(reader, textFont, FixedLettersTest);
    qel::ReadColorField(reader, bgColor);
    qel::ReadColorField(reader, headColor);
    qel::ReadColorField(reader, textColor);
    // All four sizes share the range 8 to 16, so the defaults 12 and 10 pass; the order of the
    // pointers is the stored order.
    for (int* size : { &headSize, &textSize, &pHeadSize, &pTextSize })
        reader.integer(*size, 8, 16);
    qel::ReadStyleField(reader, headStyle);
    qel::ReadStyleField(reader, textStyle);
}

// Sets only the 11 shared layout values; the callers set their own flags afterwards. The text font
// has to be one the installed test accepts, or a saved default design would be refused when read
// back.
void SetSummaryLayoutDefaults(QString& headFont, QString& textFont, TColor& bgColor, TColor& headColor,
    TColor& textColor, int& headSize, int& textSize, int& pHeadSize, int& pTextSize, TFontStyles& headStyle,
    TFontStyles& textStyle)
{
    headFont = QStringLiteral("Arial");
    textFont = QStringLiteral("Courier New");
    bgColor = qel::clWindow;
    headColor = textColor = qel::clWindowText;
    headSize = pHeadSize = 12;
    textSize = pTextSize = 10;
    headStyle = fsBold;
    textStyle = {};
}

// Shared by the struct overload and the three named writers, so both ways of saving give the same
// entry for the same values.
bool WriteSummaryScheme(const QString& folder, const SchemeEntry& entry, const QStringList& fields)
{
    return WriteScheme(folder, entry, fields);
}

bool ReadSummaryScheme(const QString& folder, const SchemeEntry& entry, QString& headFont, QString& textFont,
    TColor& bgColor, TColor& headColor, TColor& textColor, int& headSize, int& textSize, int& pHeadSize,
    int& pTextSize, TFontStyles& headStyle, TFontStyles& textStyle, bool& blackText, bool& pageBreaks,
    int& status)
{
    // The lambda runs at most once and before ReadDesignerScheme returns, so the references it
    // captures are still alive. The two flags follow the layout as fields 12 and 13.
    return ReadDesignerScheme(folder, entry, status, [&](qel::SettingsFieldReader& reader) {
        ReadSummaryLayout(reader, headFont, textFont, bgColor, headColor, textColor, headSize, textSize,
            pHeadSize, pTextSize, headStyle, textStyle);
        reader.flag(blackText);
        reader.flag(pageBreaks);
    });
}

// Returns a reference to one of the file's constants, so it stays valid after the call. LoBLoD
// leaves the switch and shares the last return with any value outside the enumeration, which gives
// the function a result on every path.
const SchemeEntry& SummaryEntry(qel::SummaryScheme kind)
{
    switch (kind) {
    case qel::SummaryScheme::Detailed:
        return DSumEntry;
    case qel::SummaryScheme::Regression:
        return RSumEntry;
    case qel::SummaryScheme::LoBLoD:
        break;
    }
    return LSumEntry;
}

// Produces fields 1 to 11 in the order ReadSummaryLayout takes them. The flags are left out
// because ESum puts three others ahead of BlackText and PageBreaks.
QStringList SummaryLayoutTexts(const qel::SummaryDesignScheme& s)
{
    return { s.HeadFont, s.TextFont, ColorToIdentText(s.BGColor), ColorToIdentText(s.HeadColor),
        ColorToIdentText(s.TextColor), SizeText(s.HeadSize), SizeText(s.TextSize), SizeText(s.PHeadSize),
        SizeText(s.PTextSize), FontStyleToCode(s.HeadStyle), FontStyleToCode(s.TextStyle) };
}

} // namespace

namespace qel {

// Replaces the test for every later read; passing null makes SchemeFontPasses refuse all fonts
// again. Call it before the first ReadScheme. The PDisp design is not affected, as its reader does
// not use the test.
void SetSchemeFontTest(FontPitchTest Test)
{
    InstalledFontTest = Test;
}

bool SchemeFontPasses(const QString& FontName, const QString& Mode)
{
    return InstalledFontTest != nullptr && InstalledFontTest(FontName, Mode);
}

void ReadStyleField(SettingsFieldReader& Reader, TFontStyles& Style)
{
    QString code;
    if (!Reader.text(code))
        return;
    // Assigned before the code is checked, so an unknown code still changes Style to whatever
    // CodeToFontStyle returns for it; the reader is only marked invalid and the caller goes on to
    // the next field.
    Style = CodeToFontStyle(code);
    if (!StyleCodes.contains(code))
        Reader.markInvalid();
}

// A name that IdentTextToColor does not accept marks the reader invalid. If the reader hands over
// no text, Color is left alone and nothing is marked here.
void ReadColorField(SettingsFieldReader& Reader, TColor& Color)
{
    QString ident;
    if (!Reader.text(ident))
        return;
    if (!IdentTextToColor(ident, Color))
        Reader.markInvalid();
}

void ReadFontField(SettingsFieldReader& Reader, QString& FontName, const QString& Mode)
{
    // The text is fetched first so that the field is taken even when Mode is empty. FontName
    // already holds the new name when the test fails, and the former one is not put back.
    if (Reader.text(FontName) && !Mode.isEmpty() && !SchemeFontPasses(FontName, Mode))
        Reader.markInvalid();
}

// ReadOk and unknown numbers fall to the default and give an empty text, so a caller can take an
// empty result as nothing to report. A missing scheme gets no advice to devise a new one, unlike
// the three corrupted or invalid cases.
QString RestoreFailureMessage(int Status)
{
    const QString devise = QStringLiteral("  A new User default scheme will have to be devised and saved.");
    switch (Status) {
    case ReadAbsent:
        return QStringLiteral("Could not find a stored User default scheme.");
    case ReadBadCount:
        return QStringLiteral("The stored User default scheme is corrupted.") + devise;
    case ReadBadNumber:
        return QStringLiteral("At least one value in the stored User default scheme is corrupted.") + devise;
    case ReadBadValue:
        return QStringLiteral("At least one value in the stored User default scheme is invalid.") + devise;
    default:
        return QString();
    }
}

// ReadPDispDesignDefaults reports just ReadOk, ReadAbsent and ReadBadCount, and uses the last for
// every kind of bad content, so one general sentence covers the remaining statuses.
QString PDispRestoreFailureMessage(int Status)
{
    if (Status == ReadOk)
        return QString();
    if (Status == ReadAbsent)
        return RestoreFailureMessage(ReadAbsent);
    return QStringLiteral(
        "An error occurred while retrieving the stored User default scheme.  A new User default "
        "scheme will have to be devised and saved.");
}

// Converts the members to texts in the parameter order of WriteGridDesignDefaults. All 17 are
// texts by then, so two that change places still compile, and the values would come back in each
// other's members.
bool WriteScheme(const QString& Folder, const GridDesignScheme& S)
{
    return WriteGridDesignDefaults(Folder, S.GridFontName, S.HeaderFontName, SizeText(S.GridFontSize),
        SizeText(S.HeaderFontSize), ColorToIdentText(S.GridFontColor), ColorToIdentText(S.HeaderFontColor),
        ColorToIdentText(S.GridColor), ColorToIdentText(S.GridFixedColor),
        ColorToIdentText(S.GridCellIndexColor), ColorToIdentText(S.GridTextFontColor),
        ColorToIdentText(S.GridClippedFontColor), ColorToIdentText(S.GridLinesColor),
        ColorToIdentText(S.GridFocusCellColor), FontStyleToCode(S.GridFontStyle),
        FontStyleToCode(S.HeaderFontStyle), FontStyleToCode(S.GridCellIndexStyle),
        FontStyleToCode(S.GridTextFontStyle));
}

bool ReadScheme(const QString& Folder, GridDesignScheme& S, int& Status)
{
    return ReadGridDesignDefaults(Folder, S.GridFontName, S.HeaderFontName, S.GridFontSize, S.HeaderFontSize,
        S.GridFontColor, S.HeaderFontColor, S.GridColor, S.GridFixedColor, S.GridCellIndexColor,
        S.GridTextFontColor, S.GridClippedFontColor, S.GridLinesColor, S.GridFocusCellColor, S.GridFontStyle,
        S.HeaderFontStyle, S.GridCellIndexStyle, S.GridTextFontStyle, Status);
}

void SetSchemeDefaults(GridDesignScheme& S)
{
    SetGridDesignDefaults(S.GridFontName, S.HeaderFontName, S.GridFontSize, S.HeaderFontSize, S.GridFontColor,
        S.HeaderFontColor, S.GridColor, S.GridFixedColor, S.GridCellIndexColor, S.GridTextFontColor,
        S.GridClippedFontColor, S.GridLinesColor, S.GridFocusCellColor, S.GridFontStyle, S.HeaderFontStyle,
        S.GridCellIndexStyle, S.GridTextFontStyle);
}

bool WriteScheme(const QString& Folder, const QSumDesignScheme& S)
{
    return WriteQSumDesignDefaults(Folder, S.QSumFont, SizeText(S.QSumTextSize),
        ColorToIdentText(S.QSumTextColor), FontStyleToCode(S.QSumTextStyle), ColorToIdentText(S.QSumBGColor));
}

bool ReadScheme(const QString& Folder, QSumDesignScheme& S, int& Status)
{
    return ReadQSumDesignDefaults(
        Folder, S.QSumFont, S.QSumTextSize, S.QSumTextColor, S.QSumTextStyle, S.QSumBGColor, Status);
}

void SetSchemeDefaults(QSumDesignScheme& S)
{
    SetQSumDesignDefaults(S.QSumFont, S.QSumTextSize, S.QSumTextColor, S.QSumTextStyle, S.QSumBGColor);
}

bool WriteScheme(const QString& Folder, const DVDesignScheme& S)
{
    return WriteDVDesignDefaults(Folder, S.DVHeadFont, S.DVTextFont, SizeText(S.DVHeadSize),
        SizeText(S.DVTextSize), ColorToIdentText(S.DVTextColor), FontStyleToCode(S.DVHeadStyle),
        FontStyleToCode(S.DVTextStyle), ColorToIdentText(S.DVBGColor));
}

bool ReadScheme(const QString& Folder, DVDesignScheme& S, int& Status)
{
    return ReadDVDesignDefaults(Folder, S.DVHeadFont, S.DVTextFont, S.DVHeadSize, S.DVTextSize, S.DVTextColor,
        S.DVHeadStyle, S.DVTextStyle, S.DVBGColor, Status);
}

void SetSchemeDefaults(DVDesignScheme& S)
{
    SetDVDesignDefaults(S.DVHeadFont, S.DVTextFont, S.DVHeadSize, S.DVTextSize, S.DVTextColor, S.DVHeadStyle,
        S.DVTextStyle, S.DVBGColor);
}

// S.Layout has BlackText and PageBreaks of its own, but those are not stored here: the flags
// written are the ones in S itself.
bool WriteScheme(const QString& Folder, const ESumDesignScheme& S)
{
    // Holds exactly the 11 layout texts, so f[0] to f[10] are in range; adding a layout field
    // means extending this call, the long parameter lists and the field counts.
    QStringList f = SummaryLayoutTexts(S.Layout);
    return WriteESumDesignDefaults(Folder, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10],
        BoolToFlag(S.ShowSummary), BoolToFlag(S.ShowNumerical), BoolToFlag(S.ToPrinter),
        BoolToFlag(S.BlackText), BoolToFlag(S.PageBreaks));
}

bool ReadScheme(const QString& Folder, ESumDesignScheme& S, int& Status)
{
    SummaryDesignScheme& l = S.Layout;
    return ReadESumDesignDefaults(Folder, l.HeadFont, l.TextFont, l.BGColor, l.HeadColor, l.TextColor,
        l.HeadSize, l.TextSize, l.PHeadSize, l.PTextSize, l.HeadStyle, l.TextStyle, S.ShowSummary,
        S.ShowNumerical, S.ToPrinter, S.BlackText, S.PageBreaks, Status);
}

void SetSchemeDefaults(ESumDesignScheme& S)
{
    SummaryDesignScheme& l = S.Layout;
    SetESumDesignDefaults(l.HeadFont, l.TextFont, l.BGColor, l.HeadColor, l.TextColor, l.HeadSize, l.TextSize,
        l.PHeadSize, l.PTextSize, l.HeadStyle, l.TextStyle, S.ShowSummary, S.ShowNumerical, S.ToPrinter,
        S.BlackText, S.PageBreaks);
}

bool WriteScheme(const QString& Folder, SummaryScheme Kind, const SummaryDesignScheme& S)
{
    // The 11 layout texts plus 2 flags make the 13 fields that all three summary entries expect;
    // Kind only selects the section and key.
    return WriteSummaryScheme(Folder, SummaryEntry(Kind),
        SummaryLayoutTexts(S) << BoolToFlag(S.BlackText) << BoolToFlag(S.PageBreaks));
}

bool ReadScheme(const QString& Folder, SummaryScheme Kind, SummaryDesignScheme& S, int& Status)
{
    return ReadSummaryScheme(Folder, SummaryEntry(Kind), S.HeadFont, S.TextFont, S.BGColor, S.HeadColor,
        S.TextColor, S.HeadSize, S.TextSize, S.PHeadSize, S.PTextSize, S.HeadStyle, S.TextStyle, S.BlackText,
        S.PageBreaks, Status);
}

// Takes no kind: the three summary designs start from the same values, which match
// SetDSumDesignDefaults, SetRSumDesignDefaults and SetLSumDesignDefaults.
void SetSchemeDefaults(SummaryDesignScheme& S)
{
    SetSummaryLayoutDefaults(S.HeadFont, S.TextFont, S.BGColor, S.HeadColor, S.TextColor, S.HeadSize,
        S.TextSize, S.PHeadSize, S.PTextSize, S.HeadStyle, S.TextStyle);
    S.BlackText = S.PageBreaks = true;
}

} // namespace qel

// The caller supplies finished texts and nothing is checked here. The braced list fixes the stored
// order: fonts, sizes, nine colours, then four styles, as ReadGridDesignDefaults expects.
bool WriteGridDesignDefaults(const QString& Folder, const QString& GridFontName,
    const QString& HeaderFontName, const QString& GridFontSize, const QString& HeaderFontSize,
    const QString& GridFontColor, const QString& HeaderFontColor, const QString& GridColor,
    const QString& GridFixedColor, const QString& GridCellIndexColor, const QString& GridTextFontColor,
    const QString& GridClippedFontColor, const QString& GridLinesColor, const QString& GridFocusCellColor,
    const QString& GridFontStyle, const QString& HeaderFontStyle, const QString& GridCellIndexStyle,
    const QString& GridTextFontStyle)
{
    return WriteScheme(Folder, GridEntry,
        { GridFontName, HeaderFontName, GridFontSize, HeaderFontSize, GridFontColor, HeaderFontColor,
            GridColor, GridFixedColor, GridCellIndexColor, GridTextFontColor, GridClippedFontColor,
            GridLinesColor, GridFocusCellColor, GridFontStyle, HeaderFontStyle, GridCellIndexStyle,
            GridTextFontStyle });
}

bool ReadGridDesignDefaults(const QString& Folder, QString& GridFontName, QString& HeaderFontName,
    int& GridFontSize, int& HeaderFontSize, TColor& GridFontColor, TColor& HeaderFontColor, TColor& GridColor,
    TColor& GridFixedColor, TColor& GridCellIndexColor, TColor& GridTextFontColor,
    TColor& GridClippedFontColor, TColor& GridLinesColor, TColor& GridFocusCellColor,
    TFontStyles& GridFontStyle, TFontStyles& HeaderFontStyle, TFontStyles& GridCellIndexStyle,
    TFontStyles& GridTextFontStyle, int& Status)
{
    return ReadDesignerScheme(Folder, GridEntry, Status, [&](qel::SettingsFieldReader& reader) {
        // The grid font has to pass the installed test for FixedDigitsTest, while the header font
        // may be any name.
        qel::ReadFontField(reader, GridFontName, FixedDigitsTest);
        qel::ReadFontField(reader, HeaderFontName, QString());
        // The grid font may go up to 48 but the header only to 16: a stored grid size of 20 is
        // accepted, a header size of 20 is not.
        reader.integer(GridFontSize, 8, 48);
        reader.integer(HeaderFontSize, 8, 16);
        // The loop reads fields 5 to 13. The position of each pointer decides which stored colour
        // it gets, so the list must match the writer's.
        for (TColor* color :
            { &GridFontColor, &HeaderFontColor, &GridColor, &GridFixedColor, &GridCellIndexColor,
                &GridTextFontColor, &GridClippedFontColor, &GridLinesColor, &GridFocusCellColor })
            qel::ReadColorField(reader, *color);
        for (TFontStyles* style :
            { &GridFontStyle, &HeaderFontStyle, &GridCellIndexStyle, &GridTextFontStyle })
            qel::ReadStyleField(reader, *style);
    });
}

void SetGridDesignDefaults(QString& GridFontName, QString& HeaderFontName, int& GridFontSize,
    int& HeaderFontSize, TColor& GridFontColor, TColor& HeaderFontColor, TColor& GridColor,
    TColor& GridFixedColor, TColor& GridCellIndexColor, TColor& GridTextFontColor,
    TColor& GridClippedFontColor, TColor& GridLinesColor, TColor& GridFocusCellColor,
    TFontStyles& GridFontStyle, TFontStyles& HeaderFontStyle, TFontStyles& GridCellIndexStyle,
    TFontStyles& GridTextFontStyle)
{
    // Arial is used for the grid font too, so the installed test has to accept it for
    // FixedDigitsTest if a saved default design is to be read back.
    GridFontName = HeaderFontName = QStringLiteral("Arial");
    GridFontSize = 14;
    HeaderFontSize = 12;
    GridFontColor = qel::clBlue;
    HeaderFontColor = qel::clBlack;
    GridColor = qel::clWhite;
    GridFixedColor = qel::clHighlight;
    GridCellIndexColor = qel::clBtnHighlight;
    GridTextFontColor = qel::clBlue;
    GridClippedFontColor = qel::clRed;
    GridLinesColor = qel::clGray;
    GridFocusCellColor = qel::clBlack;
    GridFontStyle = {};
    HeaderFontStyle = fsBold;
    GridCellIndexStyle = fsBold;
    GridTextFontStyle = {};
}

bool WriteQSumDesignDefaults(const QString& Folder, const QString& QSumFont, const QString& QSumTextSize,
    const QString& QSumTextColor, const QString& QSumTextStyle, const QString& QSumBGColor)
{
    return WriteScheme(
        Folder, QSumEntry, { QSumFont, QSumTextSize, QSumTextColor, QSumTextStyle, QSumBGColor });
}

bool ReadQSumDesignDefaults(const QString& Folder, QString& QSumFont, int& QSumTextSize,
    TColor& QSumTextColor, TFontStyles& QSumTextStyle, TColor& QSumBGColor, int& Status)
{
    return ReadDesignerScheme(Folder, QSumEntry, Status, [&](qel::SettingsFieldReader& reader) {
        // This design has a single font, and it must pass the test for FixedLettersTest, so
        // reading fails while no font test is installed.
        qel::ReadFontField(reader, QSumFont, FixedLettersTest);
        reader.integer(QSumTextSize, 8, 16);
        qel::ReadColorField(reader, QSumTextColor);
        qel::ReadStyleField(reader, QSumTextStyle);
        qel::ReadColorField(reader, QSumBGColor);
    });
}

void SetQSumDesignDefaults(QString& QSumFont, int& QSumTextSize, TColor& QSumTextColor,
    TFontStyles& QSumTextStyle, TColor& QSumBGColor)
{
    QSumFont = QStringLiteral("Courier New");
    QSumTextSize = 12;
    QSumTextColor = qel::clWindowText;
    QSumTextStyle = {};
    QSumBGColor = qel::clWindow;
}

bool WriteDVDesignDefaults(const QString& Folder, const QString& DVHeadFont, const QString& DVTextFont,
    const QString& DVHeadSize, const QString& DVTextSize, const QString& DVTextColor,
    const QString& DVHeadStyle, const QString& DVTextStyle, const QString& DVBGColor)
{
    return WriteScheme(Folder, DVEntry,
        { DVHeadFont, DVTextFont, DVHeadSize, DVTextSize, DVTextColor, DVHeadStyle, DVTextStyle, DVBGColor });
}

bool ReadDVDesignDefaults(const QString& Folder, QString& DVHeadFont, QString& DVTextFont, int& DVHeadSize,
    int& DVTextSize, TColor& DVTextColor, TFontStyles& DVHeadStyle, TFontStyles& DVTextStyle,
    TColor& DVBGColor, int& Status)
{
    return ReadDesignerScheme(Folder, DVEntry, Status, [&](qel::SettingsFieldReader& reader) {
        qel::ReadFontField(reader, DVHeadFont, QString());
        // Only the text font is tested; the heading is free to use a font the test refuses.
        qel::ReadFontField(reader, DVTextFont, FixedLettersTest);
        reader.integer(DVHeadSize, 8, 16);
        reader.integer(DVTextSize, 8, 16);
        qel::ReadColorField(reader, DVTextColor);
        qel::ReadStyleField(reader, DVHeadStyle);
        qel::ReadStyleField(reader, DVTextStyle);
        qel::ReadColorField(reader, DVBGColor);
    });
}

void SetDVDesignDefaults(QString& DVHeadFont, QString& DVTextFont, int& DVHeadSize, int& DVTextSize,
    TColor& DVTextColor, TFontStyles& DVHeadStyle, TFontStyles& DVTextStyle, TColor& DVBGColor)
{
    DVHeadFont = QStringLiteral("Arial");
    DVTextFont = QStringLiteral("Courier New");
    DVHeadSize = DVTextSize = 10;
    DVTextColor = qel::clWindowText;
    DVHeadStyle = fsBold;
    DVTextStyle = {};
    DVBGColor = qel::clWindow;
}

bool WriteDSumDesignDefaults(const QString& Folder, const QString& DSumHeadFont, const QString& DSumTextFont,
    const QString& DSumBGColor, const QString& DSumHeadColor, const QString& DSumTextColor,
    const QString& DSumHeadSize, const QString& DSumTextSize, const QString& DSumPHeadSize,
    const QString& DSumPTextSize, const QString& DSumHeadStyle, const QString& DSumTextStyle,
    const QString& DSumBlackText, const QString& DSumPageBreaks)
{
    // DSumEntry is fixed here, so this stores the same entry as the WriteScheme overload called
    // with SummaryScheme::Detailed.
    return WriteSummaryScheme(Folder, DSumEntry,
        { DSumHeadFont, DSumTextFont, DSumBGColor, DSumHeadColor, DSumTextColor, DSumHeadSize, DSumTextSize,
            DSumPHeadSize, DSumPTextSize, DSumHeadStyle, DSumTextStyle, DSumBlackText, DSumPageBreaks });
}

bool ReadDSumDesignDefaults(const QString& Folder, QString& DSumHeadFont, QString& DSumTextFont,
    TColor& DSumBGColor, TColor& DSumHeadColor, TColor& DSumTextColor, int& DSumHeadSize, int& DSumTextSize,
    int& DSumPHeadSize, int& DSumPTextSize, TFontStyles& DSumHeadStyle, TFontStyles& DSumTextStyle,
    bool& DSumBlackText, bool& DSumPageBreaks, int& Status)
{
    return ReadSummaryScheme(Folder, DSumEntry, DSumHeadFont, DSumTextFont, DSumBGColor, DSumHeadColor,
        DSumTextColor, DSumHeadSize, DSumTextSize, DSumPHeadSize, DSumPTextSize, DSumHeadStyle, DSumTextStyle,
        DSumBlackText, DSumPageBreaks, Status);
}

void SetDSumDesignDefaults(QString& DSumHeadFont, QString& DSumTextFont, TColor& DSumBGColor,
    TColor& DSumHeadColor, TColor& DSumTextColor, int& DSumHeadSize, int& DSumTextSize, int& DSumPHeadSize,
    int& DSumPTextSize, TFontStyles& DSumHeadStyle, TFontStyles& DSumTextStyle, bool& DSumBlackText,
    bool& DSumPageBreaks)
{
    SetSummaryLayoutDefaults(DSumHeadFont, DSumTextFont, DSumBGColor, DSumHeadColor, DSumTextColor,
        DSumHeadSize, DSumTextSize, DSumPHeadSize, DSumPTextSize, DSumHeadStyle, DSumTextStyle);
    // The flags belong to the design and not to the shared layout, so they are set after it.
    DSumBlackText = DSumPageBreaks = true;
}

bool WriteRSumDesignDefaults(const QString& Folder, const QString& RSumHeadFont, const QString& RSumTextFont,
    const QString& RSumBGColor, const QString& RSumHeadColor, const QString& RSumTextColor,
    const QString& RSumHeadSize, const QString& RSumTextSize, const QString& RSumPHeadSize,
    const QString& RSumPTextSize, const QString& RSumHeadStyle, const QString& RSumTextStyle,
    const QString& RSumBlackText, const QString& RSumPageBreaks)
{
    // Differs from the DSum writer in the entry alone, the one that SummaryEntry gives for
    // SummaryScheme::Regression.
    return WriteSummaryScheme(Folder, RSumEntry,
        { RSumHeadFont, RSumTextFont, RSumBGColor, RSumHeadColor, RSumTextColor, RSumHeadSize, RSumTextSize,
            RSumPHeadSize, RSumPTextSize, RSumHeadStyle, RSumTextStyle, RSumBlackText, RSumPageBreaks });
}

bool ReadRSumDesignDefaults(const QString& Folder, QString& RSumHeadFont, QString& RSumTextFont,
    TColor& RSumBGColor, TColor& RSumHeadColor, TColor& RSumTextColor, int& RSumHeadSize, int& RSumTextSize,
    int& RSumPHeadSize, int& RSumPTextSize, TFontStyles& RSumHeadStyle, TFontStyles& RSumTextStyle,
    bool& RSumBlackText, bool& RSumPageBreaks, int& Status)
{
    return ReadSummaryScheme(Folder, RSumEntry, RSumHeadFont, RSumTextFont, RSumBGColor, RSumHeadColor,
        RSumTextColor, RSumHeadSize, RSumTextSize, RSumPHeadSize, RSumPTextSize, RSumHeadStyle, RSumTextStyle,
        RSumBlackText, RSumPageBreaks, Status);
}

void SetRSumDesignDefaults(QString& RSumHeadFont, QString& RSumTextFont, TColor& RSumBGColor,
    TColor& RSumHeadColor, TColor& RSumTextColor, int& RSumHeadSize, int& RSumTextSize, int& RSumPHeadSize,
    int& RSumPTextSize, TFontStyles& RSumHeadStyle, TFontStyles& RSumTextStyle, bool& RSumBlackText,
    bool& RSumPageBreaks)
{
    SetSummaryLayoutDefaults(RSumHeadFont, RSumTextFont, RSumBGColor, RSumHeadColor, RSumTextColor,
        RSumHeadSize, RSumTextSize, RSumPHeadSize, RSumPTextSize, RSumHeadStyle, RSumTextStyle);
    RSumBlackText = RSumPageBreaks = true;
}

bool WriteLSumDesignDefaults(const QString& Folder, const QString& LSumHeadFont, const QString& LSumTextFont,
    const QString& LSumBGColor, const QString& LSumHeadColor, const QString& LSumTextColor,
    const QString& LSumHeadSize, const QString& LSumTextSize, const QString& LSumPHeadSize,
    const QString& LSumPTextSize, const QString& LSumHeadStyle, const QString& LSumTextStyle,
    const QString& LSumBlackText, const QString& LSumPageBreaks)
{
    // Stores under the entry that SummaryEntry gives for SummaryScheme::LoBLoD.
    return WriteSummaryScheme(Folder, LSumEntry,
        { LSumHeadFont, LSumTextFont, LSumBGColor, LSumHeadColor, LSumTextColor, LSumHeadSize, LSumTextSize,
            LSumPHeadSize, LSumPTextSize, LSumHeadStyle, LSumTextStyle, LSumBlackText, LSumPageBreaks });
}

bool ReadLSumDesignDefaults(const QString& Folder, QString& LSumHeadFont, QString& LSumTextFont,
    TColor& LSumBGColor, TColor& LSumHeadColor, TColor& LSumTextColor, int& LSumHeadSize, int& LSumTextSize,
    int& LSumPHeadSize, int& LSumPTextSize, TFontStyles& LSumHeadStyle, TFontStyles& LSumTextStyle,
    bool& LSumBlackText, bool& LSumPageBreaks, int& Status)
{
    // If the entry cannot be read, Status becomes ReadBadCount and none of the design's references
    // is written.
    return ReadSummaryScheme(Folder, LSumEntry, LSumHeadFont, LSumTextFont, LSumBGColor, LSumHeadColor,
        LSumTextColor, LSumHeadSize, LSumTextSize, LSumPHeadSize, LSumPTextSize, LSumHeadStyle, LSumTextStyle,
        LSumBlackText, LSumPageBreaks, Status);
}

void SetLSumDesignDefaults(QString& LSumHeadFont, QString& LSumTextFont, TColor& LSumBGColor,
    TColor& LSumHeadColor, TColor& LSumTextColor, int& LSumHeadSize, int& LSumTextSize, int& LSumPHeadSize,
    int& LSumPTextSize, TFontStyles& LSumHeadStyle, TFontStyles& LSumTextStyle, bool& LSumBlackText,
    bool& LSumPageBreaks)
{
    SetSummaryLayoutDefaults(LSumHeadFont, LSumTextFont, LSumBGColor, LSumHeadColor, LSumTextColor,
        LSumHeadSize, LSumTextSize, LSumPHeadSize, LSumPTextSize, LSumHeadStyle, LSumTextStyle);
    LSumBlackText = LSumPageBreaks = true;
}

bool WriteESumDesignDefaults(const QString& Folder, const QString& ESumHeadFont, const QString& ESumTextFont,
    const QString& ESumBGColor, const QString& ESumHeadColor, const QString& ESumTextColor,
    const QString& ESumHeadSize, const QString& ESumTextSize, const QString& ESumPHeadSize,
    const QString& ESumPTextSize, const QString& ESumHeadStyle, const QString& ESumTextStyle,
    const QString& ESumShowSummary, const QString& ESumShowNumerical, const QString& ESumToPrinter,
    const QString& ESumBlackText, const QString& ESumPageBreaks)
{
    // The three flags of its own, ShowSummary, ShowNumerical and ToPrinter, stand between the
    // layout and the two flags the summary designs also have.
    return WriteScheme(Folder, ESumEntry,
        { ESumHeadFont, ESumTextFont, ESumBGColor, ESumHeadColor, ESumTextColor, ESumHeadSize, ESumTextSize,
            ESumPHeadSize, ESumPTextSize, ESumHeadStyle, ESumTextStyle, ESumShowSummary, ESumShowNumerical,
            ESumToPrinter, ESumBlackText, ESumPageBreaks });
}

bool ReadESumDesignDefaults(const QString& Folder, QString& ESumHeadFont, QString& ESumTextFont,
    TColor& ESumBGColor, TColor& ESumHeadColor, TColor& ESumTextColor, int& ESumHeadSize, int& ESumTextSize,
    int& ESumPHeadSize, int& ESumPTextSize, TFontStyles& ESumHeadStyle, TFontStyles& ESumTextStyle,
    bool& ESumShowSummary, bool& ESumShowNumerical, bool& ESumToPrinter, bool& ESumBlackText,
    bool& ESumPageBreaks, int& Status)
{
    return ReadDesignerScheme(Folder, ESumEntry, Status, [&](qel::SettingsFieldReader& reader) {
        // Takes fields 1 to 11, so the loop below starts at field 12; the other way round, the
        // font names would be read as flags.
        ReadSummaryLayout(reader, ESumHeadFont, ESumTextFont, ESumBGColor, ESumHeadColor, ESumTextColor,
            ESumHeadSize, ESumTextSize, ESumPHeadSize, ESumPTextSize, ESumHeadStyle, ESumTextStyle);
        for (bool* flag :
            { &ESumShowSummary, &ESumShowNumerical, &ESumToPrinter, &ESumBlackText, &ESumPageBreaks })
            reader.flag(*flag);
    });
}

void SetESumDesignDefaults(QString& ESumHeadFont, QString& ESumTextFont, TColor& ESumBGColor,
    TColor& ESumHeadColor, TColor& ESumTextColor, int& ESumHeadSize, int& ESumTextSize, int& ESumPHeadSize,
    int& ESumPTextSize, TFontStyles& ESumHeadStyle, TFontStyles& ESumTextStyle, bool& ESumShowSummary,
    bool& ESumShowNumerical, bool& ESumToPrinter, bool& ESumBlackText, bool& ESumPageBreaks)
{
    SetSummaryLayoutDefaults(ESumHeadFont, ESumTextFont, ESumBGColor, ESumHeadColor, ESumTextColor,
        ESumHeadSize, ESumTextSize, ESumPHeadSize, ESumPTextSize, ESumHeadStyle, ESumTextStyle);
    ESumShowSummary = true;
    // The one flag that starts off; the other four start on.
    ESumShowNumerical = false;
    ESumToPrinter = ESumBlackText = ESumPageBreaks = true;
}

bool WritePDispDesignDefaults(const QString& Folder, const TProtDisplayParams& P)
{
    // The indexes 0 to 7 of this list are used one by one in ReadPDispDesignDefaults, so a field
    // put in the middle shifts every check after it.
    return WriteScheme(Folder, PDispEntry,
        { P.FontName, ColorToIdentText(P.BGColor), ColorToIdentText(P.TextColor), QString::number(P.TextSize),
            QString::number(P.PTextSize), FontStyleToCode(P.TextStyle), BoolToFlag(P.PrintBW),
            BoolToFlag(P.Print) });
}

bool ReadPDispDesignDefaults(const QString& Folder, TProtDisplayParams& P, int& Status)
{
    // Set first so that each plain return false below reports ReadBadCount; only an empty entry
    // and full success replace it.
    Status = qel::ReadBadCount;
    const std::optional<QString> value = ReadSchemeValue(Folder, PDispEntry);
    if (!value)
        return false;
    const QStringList fields = qel::SplitFields(*value, PDispEntry.fields);
    // Tested before the count, since no fields at all would otherwise be a wrong number and be
    // reported as corrupted instead of missing.
    if (fields.isEmpty()) {
        Status = qel::ReadAbsent;
        return false;
    }
    if (fields.size() != PDispEntry.fields)
        return false;
    auto isFlag = [](const QString& f) { return f == u"0" || f == u"1"; };
    // Sizes are parsed into locals and copied after the range check, so an out-of-range size such
    // as 20 never reaches P.
    int textSize = 0;
    int pTextSize = 0;

    // A font name needs at least 3 characters. Unlike the other readers, this one applies no
    // installed font test, so it works before SetSchemeFontTest is called.
    if (fields[0].size() <= 2)
        return false;
    // From here on P changes field by field: if the text size is refused, P already has the new
    // font name and colours but still the old sizes, style and flags.
    P.FontName = fields[0];
    if (!qel::IdentTextToColor(fields[1], P.BGColor) || !qel::IdentTextToColor(fields[2], P.TextColor))
        return false;
    if (!qel::TryStrToInt(fields[3], textSize) || textSize < 8 || textSize > 16)
        return false;
    P.TextSize = textSize;
    if (!qel::TryStrToInt(fields[4], pTextSize) || pTextSize < 8 || pTextSize > 16)
        return false;
    P.PTextSize = pTextSize;
    // Checked before the conversion, so an unknown code leaves TextStyle unchanged, the other way
    // round from ReadStyleField.
    if (!StyleCodes.contains(fields[5]))
        return false;
    P.TextStyle = CodeToFontStyle(fields[5]);
    // A flag must be exactly "0" or "1"; an empty field or "true" is refused, and PrintBW then
    // keeps its value.
    if (!isFlag(fields[6]))
        return false;
    P.PrintBW = FlagToBool(fields[6]);
    if (!isFlag(fields[7]))
        return false;
    P.Print = FlagToBool(fields[7]);
    Status = qel::ReadOk;
    return true;
}

void SetPDispDesignDefaults(TProtDisplayParams& P)
{
    // The name is longer than 2 characters and both sizes lie within 8 to 16, so a design saved
    // from these defaults meets those checks when read.
    P.FontName = QStringLiteral("Courier New");
    P.BGColor = qel::clWindow;
    P.TextColor = qel::clWindowText;
    P.TextSize = P.PTextSize = 10;
    P.TextStyle = {};
    P.PrintBW = P.Print = true;
}
