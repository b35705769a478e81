/*
 * Checks that control characters are found in texts before they are stored, first in single
 * strings and then in whole templates, protocols and pointers. The checks that return a message
 * give an empty string for acceptable text. The record tests start from values that pass and then
 * spoil one field, so the start of the message shows which field was caught.
 */
#include "settings/StoredTextCheck.h"

#include "settings/ProtocolText.h"

#include <gtest/gtest.h>

TEST(StoredTextCheck, ControlCharactersAreRefused)
{
    struct Row {
        QString text;
        bool allowTab;
        // Zero-based index of the first refused character, or -1 when the text can be stored. The
        // tab in "tab\there" gives 3, or -1 once tabs are allowed; a line break is refused either
        // way.
        qsizetype at;
    };
    const Row rows[] = {
        { "Plain label", false, -1 },
        { "", false, -1 },
        { QString::fromUtf8("Caf\u00e9 \u03a9 (\u00b5g/L)"), false, -1 },
        { QString("A") + QChar(0x7f) + "B", false, 1 },
        { QString("tab\there"), false, 3 },
        { QString("tab\there"), true, -1 },
        { QString("line\nbreak"), true, 4 },
        { QString(QChar(0)), false, 0 },
        { QString("x") + QChar(0x85), false, 1 },
        { QString("~^|;"), false, -1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(qel::FindUnstorableCharacter(row.text, row.allowTab), row.at);
        EXPECT_EQ(qel::IsStorableText(row.text, row.allowTab), row.at < 0);
    }
}

TEST(StoredTextCheck, MessageNamesTheText)
{
    EXPECT_EQ(qel::StoredTextMessage("fine", "The title"), QString());
    const QString message = qel::StoredTextMessage(QString("ab") + QChar(0x7f), "The title");
    EXPECT_TRUE(message.startsWith("The title contains a control character")) << message.toStdString();
    // The message gives the character's code in decimal: 0x7f is 127.
    EXPECT_NE(message.indexOf("127"), -1);
    EXPECT_TRUE(message.endsWith("Please remove it and try again."));
}

TEST(StoredTextCheck, TemplateLabelsAreChecked)
{
    TGraphTemplate t;
    SetDefaultGraphTemplate(t);
    EXPECT_EQ(qel::CheckGraphTemplateTexts(t), QString());
    t.BAYSD = QString("SD") + QChar(0x7f);
    const QString message = qel::CheckGraphTemplateTexts(t);
    EXPECT_TRUE(message.startsWith("The Bland-Altman Y-axis label of differences normalised by the SD"));
    // without the check the stored text would no longer be a template
    EXPECT_FALSE(ValidateGraphTemplate(qel::MakeGraphTemplateText(t)));
}

TEST(StoredTextCheck, ProtocolAndPointerTextsAreChecked)
{
    TAutoDataProtocol p;
    SetDataProtocolDefaults("/opt/qel/", p);
    p.DataType = "Glucose";
    p.Separator = "\t";
    EXPECT_EQ(qel::CheckDataProtocolTexts(p), QString());
    p.XLabel = QString("mg") + QChar(0x7f) + "dL";
    EXPECT_TRUE(qel::CheckDataProtocolTexts(p).startsWith("The X-axis label"));
    // Cleared first so that the separator is the only bad field left; otherwise the message could
    // still name the X-axis label. The tab separator passed above, while a line break is refused.
    p.XLabel.clear();
    p.Separator = "\n";
    EXPECT_TRUE(qel::CheckDataProtocolTexts(p).startsWith("The field separator"));

    TAutoDataPointer ptr;
    SetDataPointerDefaults("/opt/qel/", ptr);
    EXPECT_EQ(qel::CheckDataPointerTexts(ptr), QString());
    ptr.TargetDir = QString("/data") + QChar(0x1b);
    EXPECT_TRUE(qel::CheckDataPointerTexts(ptr).startsWith("The input file folder"));

    EXPECT_EQ(qel::CheckStoredName("Night run", "The data pointer name"), QString());
    EXPECT_FALSE(qel::CheckStoredName(QString("Night") + QChar(0x7f), "The data pointer name").isEmpty());
}
