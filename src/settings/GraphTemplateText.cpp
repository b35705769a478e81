/*
 * Converts graph templates between a record and a text of joined fields, and checks such texts.
 * The table Layout200 ties each position of the newest layout to a record field and its rule;
 * older layouts are lists of positions into that table, so validating, parsing and writing share
 * one description of the fields. Validation checks ranges, while parsing checks only that values
 * convert, so a text should be validated before it is parsed. After the values of an older layout
 * are read, the fields it lacks are filled from related fields of the record or from the built-in
 * defaults.
 */
#include "settings/GraphTemplateText.h"

#include "platform/FormatSettings.h"

#include <QStringList>

#include <cstring>
#include <limits>
#include <vector>

namespace {

// One table serves both directions: writing searches it by value, reading by name. Red is in the
// lowest byte, so clRed is 0x0000FF and clBlue 0xFF0000. Each value appears once, which lets a
// written name read back as the same colour.
struct NamedColor {
    const char* name;
    quint32 value;
};

// The named colours of template texts, in the order they are searched when writing.
constexpr NamedColor NamedColors[] = {
    { "clBlack", 0x000000 },
    { "clMaroon", 0x000080 },
    { "clGreen", 0x008000 },
    { "clOlive", 0x008080 },
    { "clNavy", 0x800000 },
    { "clPurple", 0x800080 },
    { "clTeal", 0x808000 },
    { "clGray", 0x808080 },
    { "clSilver", 0xC0C0C0 },
    { "clRed", 0x0000FF },
    { "clLime", 0x00FF00 },
    { "clYellow", 0x00FFFF },
    { "clBlue", 0xFF0000 },
    { "clFuchsia", 0xFF00FF },
    { "clAqua", 0xFFFF00 },
    { "clWhite", 0xFFFFFF },
    { "clMoneyGreen", 0xC0DCC0 },
    { "clSkyBlue", 0xF0CAA6 },
    { "clCream", 0xF0FBFF },
    { "clMedGray", 0xA4A0A0 },
    { "clActiveBorder", 0xFF00000A },
    { "clActiveCaption", 0xFF000002 },
    { "clAppWorkSpace", 0xFF00000C },
    { "clBackground", 0xFF000001 },
    { "clBtnFace", 0xFF00000F },
    { "clBtnHighlight", 0xFF000014 },
    { "clBtnShadow", 0xFF000010 },
    { "clBtnText", 0xFF000012 },
    { "clCaptionText", 0xFF000009 },
    { "clDefault", 0x20000000 },
    { "clGradientActiveCaption", 0xFF00001B },
    { "clGradientInactiveCaption", 0xFF00001C },
    { "clGrayText", 0xFF000011 },
    { "clHighlight", 0xFF00000D },
    { "clHighlightText", 0xFF00000E },
    { "clHotLight", 0xFF00001A },
    { "clInactiveBorder", 0xFF00000B },
    { "clInactiveCaption", 0xFF000003 },
    { "clInactiveCaptionText", 0xFF000013 },
    { "clInfoBk", 0xFF000018 },
    { "clInfoText", 0xFF000017 },
    { "clMenu", 0xFF000004 },
    { "clMenuBar", 0xFF00001E },
    { "clMenuHighlight", 0xFF00001D },
    { "clMenuText", 0xFF000007 },
    { "clNone", 0x1FFFFFFF },
    { "clScrollBar", 0xFF000000 },
    { "cl3DDkShadow", 0xFF000015 },
    { "cl3DLight", 0xFF000016 },
    { "clWindow", 0xFF000005 },
    { "clWindowFrame", 0xFF000006 },
    { "clWindowText", 0xFF000008 },
};

constexpr TColor Rgb(quint32 bgr)
{
    return qel::ColorValue(bgr);
}

using qel::clBlack;
using qel::clBlue;
using qel::clFuchsia;
using qel::clGray;
using qel::clGreen;
using qel::clLime;
using qel::clMaroon;
using qel::clNavy;
using qel::clOlive;
using qel::clPurple;
using qel::clRed;
using qel::clTeal;
using qel::clWhite;

// The kind fixes the type of the record field: TColor, QString, TFontStyles, qint32 or bool.
// TakeValue and ValueText cast the untyped pointer by it, so a kind that does not match its field
// would corrupt memory without a compiler error.
enum class Kind { Colour, Text, Style, Integer, Flag };
// MajorLen is a range check that also remembers the number, and MinorLen uses that number as its
// upper limit. DecSep accepts three fixed letters instead of a length.
enum class Rule { None, Length, DecSep, Range, MajorLen, MinorLen };

struct FieldSpec {
    Kind kind;
    Rule rule;
    // Both limits are inclusive. They count UTF-16 units for Rule::Length and bound the number for
    // Rule::Range and Rule::MajorLen; the other rules do not read them.
    int lo;
    int hi;
    // A lambda without captures, so it converts to a plain function pointer. It gives the address
    // of the field in whichever record is passed, which lets one table serve all records.
    void* (*ref)(TGraphTemplate&);
};

// As a lower limit this refuses no qint32 value, so only the upper limit counts.
constexpr int AnyLow = std::numeric_limits<int>::min();

// clang-format off
#define QEL_REF(field) [](TGraphTemplate& t) -> void* { return &t.field; }
#define QEL_COLOUR(field) {Kind::Colour, Rule::None, 0, 0, QEL_REF(field)}
#define QEL_TEXT(field, lo, hi) {Kind::Text, Rule::Length, lo, hi, QEL_REF(field)}
#define QEL_STYLE(field) {Kind::Style, Rule::None, 0, 0, QEL_REF(field)}
#define QEL_INT(field, lo, hi) {Kind::Integer, Rule::Range, lo, hi, QEL_REF(field)}
#define QEL_FLAG(field) {Kind::Flag, Rule::None, 0, 0, QEL_REF(field)}
// clang-format on

// The 108 values of layout 200 with the rule each value must obey.
const FieldSpec Layout200[qel::GraphTemplateValueCount] = {
    FieldSpec { Kind::Integer, Rule::None, 0, 0, QEL_REF(Version) },
    QEL_COLOUR(BGColor),
    QEL_COLOUR(GraphColor),
    QEL_COLOUR(TitleColor),
    QEL_COLOUR(LabelColor),
    QEL_COLOUR(IDColor),
    QEL_COLOUR(HistDataColor),
    QEL_COLOUR(BVColor),
    QEL_COLOUR(Error1Color),
    QEL_COLOUR(Error2Color),
    QEL_COLOUR(MeanArrowColor),
    QEL_COLOUR(PointerColor),
    QEL_COLOUR(RegDataColor),
    QEL_COLOUR(RegLineColor),
    QEL_COLOUR(RegCRColor),
    QEL_COLOUR(UnusedColor1),
    QEL_COLOUR(UnusedColor2),
    QEL_COLOUR(Colors[0]),
    QEL_COLOUR(Colors[1]),
    QEL_COLOUR(Colors[2]),
    QEL_COLOUR(Colors[3]),
    QEL_COLOUR(Colors[4]),
    QEL_COLOUR(Colors[5]),
    QEL_COLOUR(Colors[6]),
    QEL_COLOUR(Colors[7]),
    QEL_COLOUR(Colors[8]),
    QEL_COLOUR(Colors[9]),
    QEL_COLOUR(Colors[10]),
    QEL_COLOUR(Colors[11]),
    QEL_TEXT(Description, 0, 80),
    QEL_TEXT(TickFont, 1, 40),
    QEL_TEXT(AxisFont, 1, 40),
    QEL_TEXT(TitleFont, 1, 40),
    QEL_TEXT(LabelFont, 1, 40),
    FieldSpec { Kind::Text, Rule::DecSep, 0, 0, QEL_REF(DecSep) },
    QEL_TEXT(VarYLabel, 1, 30),
    QEL_TEXT(SDYLabel, 1, 30),
    QEL_TEXT(CVYLabel, 1, 30),
    QEL_TEXT(HistYLabel, 1, 30),
    QEL_TEXT(ErrorYLabel, 1, 30),
    QEL_TEXT(HistSetIDStr, 0, 12),
    QEL_TEXT(HistNStr, 1, 12),
    QEL_TEXT(HistMinStr, 1, 12),
    QEL_TEXT(HistMaxStr, 1, 12),
    QEL_TEXT(HistMeanStr, 1, 12),
    QEL_TEXT(HistSDStr, 1, 12),
    QEL_TEXT(HistCVStr, 1, 12),
    QEL_TEXT(BVStr, 1, 20),
    QEL_TEXT(BVError1Str, 1, 20),
    QEL_TEXT(BVError2Str, 1, 20),
    QEL_TEXT(RegOyxStr, 1, 12),
    QEL_TEXT(RegOxyStr, 1, 12),
    QEL_TEXT(RegWyxStr, 1, 12),
    QEL_TEXT(RegWxyStr, 1, 12),
    QEL_TEXT(RegExyStr, 1, 12),
    QEL_TEXT(RegCRYLabel, 1, 30),
    QEL_TEXT(RegCRXLabel, 1, 30),
    QEL_TEXT(UnusedStr1, 0, 1),
    QEL_TEXT(UnusedStr2, 0, 1),
    QEL_TEXT(UnusedStr3, 0, 1),
    QEL_TEXT(UnusedStr4, 0, 1),
    QEL_STYLE(TickStyle),
    QEL_STYLE(AxisStyle),
    QEL_STYLE(TitleStyle),
    QEL_STYLE(LabelStyle),
    QEL_INT(TickSize, 10, 20),
    QEL_INT(AxisSize, 10, 24),
    QEL_INT(TitleSize, 10, 24),
    QEL_INT(LabelSize, 10, 24),
    QEL_INT(LineWid, 1, 10),
    QEL_INT(VFWid, 1, 10),
    FieldSpec { Kind::Integer, Rule::MajorLen, 1, 10, QEL_REF(MajorLen) },
    FieldSpec { Kind::Integer, Rule::MinorLen, 1, 0, QEL_REF(MinorLen) },
    QEL_INT(Aspect, 50, 100),
    QEL_INT(RegLineWid, 1, 10),
    QEL_INT(RegAspect, 50, 100),
    QEL_INT(UnusedInt1, AnyLow, 10),
    QEL_INT(UnusedInt2, AnyLow, 10),
    QEL_FLAG(Mono),
    QEL_FLAG(DataColors),
    QEL_FLAG(VFColors),
    QEL_FLAG(CIColors),
    QEL_FLAG(DataOnTop),
    QEL_FLAG(SingleData),
    QEL_FLAG(RegDataOnTop),
    QEL_FLAG(BADataOnTop),
    QEL_COLOUR(BADataColor),
    QEL_COLOUR(BARegColor),
    QEL_INT(BARefStyle, 0, 1),
    QEL_INT(BALineWid, 1, 10),
    QEL_TEXT(BATitle, 1, 60),
    QEL_TEXT(BAXLabel, 1, 30),
    QEL_TEXT(BAYRaw, 1, 30),
    QEL_TEXT(BAYMean, 1, 30),
    QEL_TEXT(BAYSD, 1, 30),
    QEL_TEXT(BAMeanLabel, 1, 10),
    QEL_TEXT(BAUpperLabel, 1, 10),
    QEL_TEXT(BALowerLabel, 1, 10),
    QEL_FLAG(UnusedBool1),
    QEL_FLAG(UnusedBool2),
    QEL_TEXT(ResTitle, 1, 60),
    QEL_TEXT(ResQQTitle, 1, 60),
    QEL_TEXT(ResXLabel, 1, 30),
    QEL_TEXT(ResRawYLabel, 1, 30),
    QEL_TEXT(ResScalYLabel, 1, 30),
    QEL_TEXT(ResQQXLabel, 1, 30),
    QEL_TEXT(ResQQYLabel, 1, 30),
    QEL_INT(ResQQAspect, 50, 100),
};

#undef QEL_FLAG
#undef QEL_INT
#undef QEL_STYLE
#undef QEL_TEXT
#undef QEL_COLOUR
#undef QEL_REF

// Groups of fields an older layout lacks, filled in this order after reading.
enum LackedGroup { FirstAdditions = 1, Regression = 2, BlandAltman = 4, Residual = 8 };

// Value i of a text in this layout belongs to the field at Layout200[positions[i]]. For layout 30,
// value 7 maps to position 17, Colors[0], because positions 7 to 16 are skipped.
struct Layout {
    int version;
    std::vector<int> positions; // layout-200 position of each value
    // A combination of LackedGroup bits. Together the groups must cover each position the layout
    // skips, or those fields would keep whatever the record held before parsing.
    int lacked;
};

// Both ends of a range are included, so { 29, 29 } adds one position. The order of the ranges is
// the order of the values in the text.
std::vector<int> Positions(std::initializer_list<std::pair<int, int>> ranges)
{
    std::vector<int> result;
    for (const auto& [first, last] : ranges) {
        for (int p = first; p <= last; ++p)
            result.push_back(p);
    }
    return result;
}

const std::vector<Layout>& Layouts()
{
    // Built on the first call and never changed afterwards, so the pointers FindLayout returns
    // stay valid until the program ends.
    static const std::vector<Layout> layouts = [] {
        // These ranges give 55 values: 7 + 12 + 1 + 4 + 1 + 4 + 7 + 4 + 9 + 6. Inserting or moving
        // an entry of Layout200 shifts its positions, so all these lists would have to follow.
        const auto v30 = Positions({ { 0, 6 }, { 17, 28 }, { 29, 29 }, { 30, 33 }, { 34, 34 }, { 35, 38 },
            { 40, 46 }, { 61, 64 }, { 65, 73 }, { 78, 83 } });
        // 74 values, shared by versions 40, 50 and 60. Value 12 maps to position 15, since the
        // three regression colours at 12 to 14 are skipped.
        const auto v40 = Positions(
            { { 0, 11 }, { 15, 16 }, { 17, 28 }, { 29, 29 }, { 30, 33 }, { 34, 34 }, { 35, 39 }, { 40, 46 },
                { 47, 49 }, { 57, 60 }, { 61, 64 }, { 65, 73 }, { 76, 77 }, { 78, 83 }, { 98, 99 } });
        // 87 values: positions 0 to 84, then the two unused flags at 98 and 99, with the
        // Bland-Altman fields between them left out.
        const auto v70 = Positions({ { 0, 84 }, { 98, 99 } });
        const auto v150 = Positions({ { 0, 99 } });
        const auto v200 = Positions({ { 0, 107 } });
        const int old = FirstAdditions | Regression | BlandAltman | Residual;
        return std::vector<Layout> {
            { 30, v30, old },
            { 40, v40, Regression | BlandAltman | Residual },
            { 50, v40, Regression | BlandAltman | Residual },
            { 60, v40, Regression | BlandAltman | Residual },
            { 70, v70, BlandAltman | Residual },
            { 150, v150, Residual },
            { 160, v150, Residual },
            { 170, v150, Residual },
            { 200, v200, 0 },
        };
    }();
    return layouts;
}

// Versions must match exactly; a number between two known versions gives null rather than the
// nearest layout.
const Layout* FindLayout(int version)
{
    for (const Layout& layout : Layouts()) {
        if (layout.version == version)
            return &layout;
    }
    return nullptr;
}

// Filled once and then shared by the group filling. SetDefaultGraphTemplate must not call this
// function, as that would re-enter the initialization of the static.
const TGraphTemplate& DefaultTemplate()
{
    static const TGraphTemplate defaults = [] {
        TGraphTemplate t;
        SetDefaultGraphTemplate(t);
        return t;
    }();
    return defaults;
}

int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

char16_t AsciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

// Equal but for the case of ASCII letters; no other character folds.
bool SameIgnoringAsciiCase(const QString& text, const char* name)
{
    const qsizetype n = static_cast<qsizetype>(std::strlen(name));
    if (text.size() != n)
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        if (AsciiLower(text[i].unicode()) != AsciiLower(char16_t(name[i])))
            return false;
    }
    return true;
}

// The codes are case-sensitive, and an empty value is refused. This check comes first because
// TakeValue passes a style value on without testing it.
bool IsStyleCode(const QString& value)
{
    return value == u"r" || value == u"i" || value == u"b" || value == u"d";
}

// Checks one value by its field's rule; majorLen is the major tick length read before it.
bool ValueIsValid(const FieldSpec& spec, const QString& value, int& majorLen)
{
    switch (spec.kind) {
    case Kind::Colour: {
        // The converted colour is thrown away; only whether the text converts matters here.
        TColor color = 0;
        return qel::GraphTemplateColorFromText(value, color);
    }
    case Kind::Text:
        // Tested before the length check, because this field's limits are both 0 and would refuse
        // each of the three letters.
        if (spec.rule == Rule::DecSep)
            return value == u"S" || value == u"P" || value == u"C";
        return value.size() >= spec.lo && value.size() <= spec.hi;
    case Kind::Style:
        return IsStyleCode(value);
    case Kind::Flag:
        return value == u"0" || value == u"1";
    case Kind::Integer: {
        qint32 number = 0;
        if (!qel::GraphTemplateIntegerFromText(value, number))
            return false;
        // The limit is the major length read earlier: after a major length of 5, a minor length of
        // 3 passes and 6 fails. The table's upper limit of 0 is not used for this field.
        if (spec.rule == Rule::MinorLen)
            return number >= 1 && number <= majorLen;
        if (number < spec.lo || number > spec.hi)
            return false;
        // Remembered only after the range check. In each layout the major length comes directly
        // before the minor length; in the other order the limit would still be 0 and refuse every
        // minor length.
        if (spec.rule == Rule::MajorLen)
            majorLen = number;
        return true;
    }
    }
    return false;
}

// Sets one field from its value; false when the value does not convert.
bool TakeValue(const FieldSpec& spec, const QString& value, TGraphTemplate& t)
{
    // The pointer is cast by the field's kind. Limits are not tested here, so an integer outside
    // its range is stored as it is.
    void* field = spec.ref(t);
    switch (spec.kind) {
    case Kind::Colour:
        return qel::GraphTemplateColorFromText(value, *static_cast<TColor*>(field));
    case Kind::Integer: {
        qint32 number = 0;
        if (!qel::GraphTemplateIntegerFromText(value, number))
            return false;
        *static_cast<qint32*>(field) = number;
        return true;
    }
    case Kind::Text:
        *static_cast<QString*>(field) = value;
        return true;
    case Kind::Style:
        *static_cast<TFontStyles*>(field) = CodeToFontStyle(value);
        return true;
    case Kind::Flag:
        *static_cast<bool*>(field) = FlagToBool(value);
        return true;
    }
    return false;
}

QString ValueText(const FieldSpec& spec, const TGraphTemplate& t)
{
    // The table's accessors take a non-const record; the const is cast away only to get the
    // address, and the field is just read.
    void* field = spec.ref(const_cast<TGraphTemplate&>(t));
    switch (spec.kind) {
    case Kind::Colour:
        return qel::GraphTemplateColorText(*static_cast<const TColor*>(field));
    case Kind::Integer:
        return QString::number(*static_cast<const qint32*>(field));
    case Kind::Text:
        return *static_cast<const QString*>(field);
    case Kind::Style:
        return FontStyleToCode(*static_cast<const TFontStyles*>(field));
    case Kind::Flag:
        return BoolToFlag(*static_cast<const bool*>(field));
    }
    return QString();
}

void FillLackedGroups(int lacked, TGraphTemplate& t)
{
    // Runs after the values have been read, because several fields are copied from them. Those
    // sources, such as Colors, LabelColor, GraphColor, VFWid and DataOnTop, occur in even the
    // shortest layout, so the copies hold the template's own values.
    const TGraphTemplate& d = DefaultTemplate();
    if (lacked & FirstAdditions) {
        // The first three data colours stand in for the separate colours that layout 30 does not
        // have, so the graph keeps the template's own palette.
        t.BVColor = t.Colors[0];
        t.Error1Color = t.Colors[1];
        t.Error2Color = t.Colors[2];
        t.MeanArrowColor = t.LabelColor;
        t.PointerColor = t.GraphColor;
        t.UnusedColor1 = clWhite;
        t.UnusedColor2 = clWhite;
        t.ErrorYLabel = d.ErrorYLabel;
        t.BVStr = d.BVStr;
        t.BVError1Str = d.BVError1Str;
        t.BVError2Str = d.BVError2Str;
        t.UnusedStr1.clear();
        t.UnusedStr2.clear();
        t.UnusedStr3.clear();
        t.UnusedStr4.clear();
        t.UnusedInt1 = 0;
        t.UnusedInt2 = 0;
        t.UnusedBool1 = false;
        t.UnusedBool2 = false;
    }
    if (lacked & Regression) {
        // The regression settings take over the template's main colours, line width and drawing
        // order; only the labels come from the built-in defaults.
        t.RegDataColor = t.Colors[0];
        t.RegLineColor = t.GraphColor;
        t.RegCRColor = t.GraphColor;
        t.RegOyxStr = d.RegOyxStr;
        t.RegOxyStr = d.RegOxyStr;
        t.RegWyxStr = d.RegWyxStr;
        t.RegWxyStr = d.RegWxyStr;
        t.RegExyStr = d.RegExyStr;
        t.RegCRYLabel = d.RegCRYLabel;
        t.RegCRXLabel = d.RegCRXLabel;
        t.RegLineWid = t.VFWid;
        t.RegAspect = 100;
        t.RegDataOnTop = t.DataOnTop;
    }
    if (lacked & BlandAltman) {
        t.BADataOnTop = t.DataOnTop;
        t.BADataColor = t.Colors[0];
        t.BARegColor = t.LabelColor;
        t.BARefStyle = 0;
        t.BALineWid = t.VFWid;
        t.BATitle = d.BATitle;
        t.BAXLabel = d.BAXLabel;
        t.BAYRaw = d.BAYRaw;
        t.BAYMean = d.BAYMean;
        t.BAYSD = d.BAYSD;
        t.BAMeanLabel = d.BAMeanLabel;
        // The limits are put together here instead of being copied from the defaults, which
        // contain a fixed point. With a comma as separator the upper label becomes "+1,96*SD", 8
        // characters and within the limit of 10.
        const QString separator(qel::DecimalSeparator());
        t.BAUpperLabel = QStringLiteral("+1") + separator + QStringLiteral("96*SD");
        t.BALowerLabel = QStringLiteral("-1") + separator + QStringLiteral("96*SD");
    }
    if (lacked & Residual) {
        t.ResTitle = d.ResTitle;
        t.ResQQTitle = d.ResQQTitle;
        t.ResXLabel = d.ResXLabel;
        t.ResRawYLabel = d.ResRawYLabel;
        t.ResScalYLabel = d.ResScalYLabel;
        t.ResQQXLabel = d.ResQQXLabel;
        t.ResQQYLabel = d.ResQQYLabel;
        t.ResQQAspect = 100;
    }
}

} // namespace

namespace qel {

QString GraphTemplateColorText(TColor color)
{
    // Compared as unsigned, because the table holds values such as 0xFF00000F that are negative as
    // a signed colour.
    const auto value = static_cast<quint32>(color);
    for (const NamedColor& named : NamedColors) {
        if (named.value == value)
            return QString::fromLatin1(named.name);
    }
    // Padded to eight digits, so 0xD0FFFF becomes "$00D0FFFF". GraphTemplateIntegerFromText reads
    // this form back to the same bits.
    return u'$' + QStringLiteral("%1").arg(value, 8, 16, QChar(u'0')).toUpper();
}

// Accepts an optional sign, then decimal digits or "$" with hexadecimal digits, and no spaces. The
// output is assigned only on success, so a failed call leaves the caller's value alone.
bool GraphTemplateIntegerFromText(const QString& text, qint32& value)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i < text.size() && text[i] == u'$') {
        const QString digits = text.mid(i + 1);
        // Eight digits fill exactly 32 bits; with a ninth, the highest digit would be shifted out
        // of the pattern unnoticed.
        if (digits.isEmpty() || digits.size() > 8)
            return false;
        quint32 pattern = 0;
        for (const QChar c : digits) {
            const int digit = HexDigitValue(c);
            if (digit < 0)
                return false;
            pattern = pattern * 16 + static_cast<quint32>(digit);
        }
        // The digits are a bit pattern, not a magnitude, so "$FFFFFFFF" gives -1. Negating as
        // unsigned wraps around instead of overflowing: "-$1" also gives -1.
        value = static_cast<qint32>(negative ? 0u - pattern : pattern);
        return true;
    }
    const QString digits = text.mid(i);
    if (digits.isEmpty())
        return false;
    qint64 magnitude = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return false;
        magnitude = magnitude * 10 + (c.unicode() - u'0');
        // Tested after each digit so that a long text cannot overflow the 64-bit sum. One more
        // than the largest positive number is let through because "-2147483648" needs it.
        if (magnitude > qint64(std::numeric_limits<qint32>::max()) + 1)
            return false;
    }
    const qint64 result = negative ? -magnitude : magnitude;
    // Catches the one extra magnitude allowed in the loop when it has no minus sign: "2147483648"
    // is refused.
    if (result > std::numeric_limits<qint32>::max())
        return false;
    value = static_cast<qint32>(result);
    return true;
}

bool GraphTemplateColorFromText(const QString& text, TColor& color)
{
    for (const NamedColor& named : NamedColors) {
        if (SameIgnoringAsciiCase(text, named.name)) {
            color = static_cast<TColor>(named.value);
            return true;
        }
    }
    // A text that is no colour name may still be a number, such as the "$" form that
    // GraphTemplateColorText writes for colours outside the table.
    return GraphTemplateIntegerFromText(text, color);
}

// Values are written in the order of Layout200, whatever layout the record was read from. The
// first is the record's own Version, so it has to be set before this call.
QString MakeGraphTemplateText(const TGraphTemplate& graphTemplate)
{
    QStringList values;
    values.reserve(GraphTemplateValueCount);
    for (const FieldSpec& spec : Layout200)
        values.append(ValueText(spec, graphTemplate));
    return JoinFields(values);
}

} // namespace qel

bool ValidateGraphTemplate(const QString& text)
{
    // Compared as text, so only these exact spellings pass; "030" or "$1E" is refused although the
    // parser would read either as 30. A new layout has to be added both here and in Layouts().
    static const QStringList versionTexts { QStringLiteral("30"), QStringLiteral("40"), QStringLiteral("50"),
        QStringLiteral("60"), QStringLiteral("70"), QStringLiteral("150"), QStringLiteral("160"),
        QStringLiteral("170"), QStringLiteral("200") };
    const QStringList values = qel::SplitFields(text, qel::GraphTemplateValueCount);
    if (values.isEmpty() || !versionTexts.contains(values.first()))
        return false;
    const Layout* layout = FindLayout(values.first().toInt());
    // The count must match exactly, 55 values for version 30 and 108 for 200. This also keeps both
    // index accesses in the loop below within range.
    if (layout == nullptr || values.size() != static_cast<qsizetype>(layout->positions.size()))
        return false;
    int majorLen = 0;
    // Starts at 1 because the version has already been checked; the limits of its table entry are
    // both 0 and would refuse it.
    for (qsizetype i = 1; i < values.size(); ++i) {
        if (!ValueIsValid(Layout200[layout->positions[i]], values[i], majorLen))
            return false;
    }
    return true;
}

// Changes the record step by step and reports no failure. An empty text or an unreadable version
// leaves the record as it was, and an unknown version changes only Version.
void ParseGraphTemplate(const QString& text, TGraphTemplate& graphTemplate)
{
    const QStringList values = qel::SplitFields(text);
    if (values.isEmpty())
        return;
    qint32 version = 0;
    if (!qel::GraphTemplateIntegerFromText(values.first(), version))
        return;
    graphTemplate.Version = version;
    const Layout* layout = FindLayout(version);
    if (layout == nullptr)
        return;
    // The fields lacking in an older layout are filled in below, so the record is marked with the
    // current version rather than the one it was read from.
    graphTemplate.Version = qel::GraphTemplateVersion;
    for (size_t i = 1; i < layout->positions.size(); ++i) {
        // Stops at the first value that is absent or does not convert. Fields set before it keep
        // their new values, and the lacked groups are not filled; a validated text does not end
        // here.
        if (static_cast<qsizetype>(i) >= values.size()
            || !TakeValue(Layout200[layout->positions[i]], values[i], graphTemplate))
            return;
    }
    FillLackedGroups(layout->lacked, graphTemplate);
}

// Sets the record's fields without reading any earlier content, so it can be called on a fresh
// record. DefaultTemplate() uses it too, so a changed label here also reaches older templates that
// lack that label.
void SetDefaultGraphTemplate(TGraphTemplate& t)
{
    t.Version = qel::GraphTemplateVersion;
    t.BGColor = Rgb(0xD0FFFF);
    t.GraphColor = clBlack;
    t.TitleColor = clBlue;
    t.LabelColor = clRed;
    t.IDColor = clBlue;
    t.HistDataColor = clRed;
    t.BVColor = clFuchsia;
    t.Error1Color = clRed;
    t.Error2Color = clBlue;
    t.MeanArrowColor = clRed;
    t.PointerColor = clBlack;
    t.RegDataColor = clBlue;
    t.RegLineColor = clBlack;
    t.RegCRColor = clBlack;
    t.UnusedColor1 = clWhite;
    t.UnusedColor2 = clWhite;
    t.Colors = { clBlue, clRed, clGreen, clFuchsia, clMaroon, clBlack, clGray, clPurple, clNavy, clTeal,
        clOlive, clLime };

    t.Description = QStringLiteral("Program default Template");
    t.TickFont = QStringLiteral("Arial");
    t.AxisFont = QStringLiteral("Arial");
    t.TitleFont = QStringLiteral("Arial");
    t.LabelFont = QStringLiteral("Arial");
    t.DecSep = QStringLiteral("S");
    t.VarYLabel = QStringLiteral("Variance");
    t.SDYLabel = QStringLiteral("SD");
    t.CVYLabel = QStringLiteral("CV (%)");
    t.HistYLabel = QStringLiteral("Frequency");
    t.ErrorYLabel = QStringLiteral("Relative Frequency");
    t.HistSetIDStr = QStringLiteral("Set:");
    t.HistNStr = QStringLiteral("N =");
    t.HistMinStr = QStringLiteral("Min =");
    t.HistMaxStr = QStringLiteral("Max =");
    t.HistMeanStr = QStringLiteral("Mean =");
    t.HistSDStr = QStringLiteral("SD =");
    t.HistCVStr = QStringLiteral("CV =");
    t.BVStr = QStringLiteral("Biological CV =");
    t.BVError1Str = QStringLiteral("Assay CV =");
    t.BVError2Str = QStringLiteral("Assay CV =");
    t.RegOyxStr = QStringLiteral("OLSy/x");
    t.RegOxyStr = QStringLiteral("OLSx/y");
    t.RegWyxStr = QStringLiteral("WLSy/x");
    t.RegWxyStr = QStringLiteral("WLSx/y");
    t.RegExyStr = QStringLiteral("Deming");
    t.RegCRYLabel = QStringLiteral("Intercept");
    t.RegCRXLabel = QStringLiteral("Slope");
    t.UnusedStr1.clear();
    t.UnusedStr2.clear();
    t.UnusedStr3.clear();
    t.UnusedStr4.clear();

    t.TickStyle = {};
    t.AxisStyle = fsBold;
    t.TitleStyle = fsBold;
    t.LabelStyle = {};

    // The numbers have to stay within the limits in Layout200, for example 10 to 20 for TickSize,
    // and MinorLen must not exceed MajorLen. Otherwise a template stored from these defaults would
    // be judged invalid and deleted on the next load.
    t.TickSize = 14;
    t.AxisSize = 18;
    t.TitleSize = 20;
    t.LabelSize = 16;
    t.LineWid = 4;
    t.VFWid = 6;
    t.MajorLen = 5;
    t.MinorLen = 3;
    t.Aspect = 70;
    t.RegLineWid = 6;
    t.RegAspect = 100;
    t.UnusedInt1 = 0;
    t.UnusedInt2 = 0;

    t.Mono = false;
    t.DataColors = true;
    t.VFColors = false;
    t.CIColors = true;
    t.DataOnTop = true;
    t.SingleData = false;
    t.RegDataOnTop = true;
    t.BADataOnTop = true;

    // These copies need Colors, LabelColor and VFWid to be set already; they give blue, red and a
    // line width of 6.
    t.BADataColor = t.Colors[0];
    t.BARegColor = t.LabelColor;
    t.BARefStyle = 0;
    t.BALineWid = t.VFWid;
    t.BATitle = QStringLiteral("Bland-Altman analysis (N = @)");
    t.BAXLabel = QStringLiteral("Mean of Method A and Method B");
    t.BAYRaw = QStringLiteral("Method A - Method B");
    t.BAYMean = QStringLiteral("(Method A - Method B)/Mean (%)");
    t.BAYSD = QStringLiteral("(Method A - Method B)/SD");
    t.BAMeanLabel = QStringLiteral("Mean");
    // The point is fixed text here and does not follow the system's decimal separator, unlike the
    // labels that FillLackedGroups puts together.
    t.BAUpperLabel = QStringLiteral("+1.96*SD");
    t.BALowerLabel = QStringLiteral("-1.96*SD");
    t.UnusedBool1 = false;
    t.UnusedBool2 = false;

    t.ResTitle = QStringLiteral("# Regression (N = @)");
    t.ResQQTitle = QStringLiteral("#: Normal Q-Q Plot (N = @)");
    t.ResXLabel = QStringLiteral("Predicted Y");
    t.ResRawYLabel = QStringLiteral("Raw Residuals");
    t.ResScalYLabel = QStringLiteral("Scaled Residuals");
    t.ResQQXLabel = QStringLiteral("Theoretical Quantiles");
    t.ResQQYLabel = QStringLiteral("Data Quantiles");
    t.ResQQAspect = 100;
}
