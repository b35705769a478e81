#include "graphdialogs/GraphOutputKinds.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "platform/ProgramFolder.h"
#include "settings/ProcGlobals.h"
#include "summaries/PrintJobs.h"
#include "summaries/gui/QELPrinting.h"
#include "templates/TemplatePreviewData.h"
#include "templates/gui/QELTemplatesForm.h"
#include "templates/gui/TemplatePreviewOutput.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <optional>

namespace {

class TemplateOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedFolder = ProgramFolder;
        qel::SetProgramFolder(folder.path());
        SetDefaultGraphTemplate(WorkingTemplate);
        BVPeakScale = 0.85;
        SetArtificialGraphs();
        SetGraphParams();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(300);
        scopedPrinter.emplace(printer);
        qel::SetSystemPrinterPresence([] { return false; });
        qel::SetPdfOutputFile(File(QStringLiteral("preview.pdf")));
        PrinterOK = true;
    }
    void TearDown() override
    {
        scopedPrinter.reset();
        qel::SetSystemPrinterPresence({});
        qel::SetPdfOutputFile(QString());
        PrintJobKind = 0;
        qel::UnregisterTemplateOutputs();
        qel::SetProgramFolder(savedFolder);
    }
    QString File(const QString& name) const { return QDir(folder.path()).filePath(name); }
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir folder;
    QString savedFolder;
    QPrinter printer { QPrinter::HighResolution };
    std::optional<qel::ScopedPrinterRef> scopedPrinter;
};

TEST_F(TemplateOutputTest, EveryKindExportsAndPrints)
{
    qel::RegisterTemplateOutputs(nullptr);
    const struct {
        const char* Name;
        int Kind, Code;
    } rows[] = { { "variance", 1, 1 }, { "cv", 3, 1 }, { "histogram", 4, 2 }, { "biological", 5, 3 },
        { "regression", 6, 4 }, { "bland-altman", 7, 5 } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Name);
        GTKind = r.Kind;
        // The on-screen drawing comes first (the biological classes come from it).
        const QImage screen = qel::DisplayPreview(QSize(700, 500));
        const qel::GraphOutputRoutines* routines = qel::GraphOutputRoutinesOf(r.Code);
        ASSERT_NE(routines, nullptr);
        const QString bmp = File(QStringLiteral("%1.bmp").arg(r.Kind));
        routines->Bitmap(800, 600, 6, 4, true, bmp);
        const QImage image(bmp, "BMP");
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), 800);
        // The graph is 88 % of the width and the height follows from it: it fills the picture less
        // the margins, so its background covers the centre and something is drawn on it.
        EXPECT_GT(image.height(), 300);
        const QString emf = File(QStringLiteral("%1.emf").arg(r.Kind));
        routines->Metafile(800, 600, 0, 4, false, emf);
        const QByteArray bytes = Read(emf);
        ASSERT_GE(bytes.size(), 88);
        EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData()), 1u);
        EXPECT_EQ(bytes.mid(40, 4), QByteArray(" EMF"));
        PrintJobKind = 4;
        qel::SetPdfOutputFile(File(QStringLiteral("%1.pdf").arg(r.Kind)));
        routines->Print(4);
        EXPECT_EQ(PrintJobKind, 4);
        EXPECT_TRUE(Read(File(QStringLiteral("%1.pdf").arg(r.Kind))).startsWith("%PDF"));
        EXPECT_TRUE(GTPrinting);
    }
}

TEST_F(TemplateOutputTest, ProfileExportOfAnotherKindIsLeftUnpainted)
{
    qel::RegisterTemplateOutputs(nullptr);
    GTKind = 4;
    const QString bmp = File(QStringLiteral("blank.bmp"));
    qel::GraphOutputRoutinesOf(1)->Bitmap(400, 300, 0, 4, false, bmp);
    const QImage image(bmp, "BMP");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(400, 300));
    const QRgb first = image.pixel(0, 0);
    bool uniform = true;
    for (int y = 0; y < image.height(); y += 5) {
        for (int x = 0; x < image.width(); x += 5)
            uniform = uniform && image.pixel(x, y) == first;
    }
    EXPECT_TRUE(uniform);
}

TEST_F(TemplateOutputTest, BlackPrintingRestoresTheTemplateColours)
{
    const TGraphTemplate before = WorkingTemplate;
    TQELGraphOutput dialog;
    QELGraphOutput = &dialog;
    dialog.PrnBWCheckBox->setChecked(true);
    GTKind = 6;
    qel::DisplayPreview(QSize(500, 400));
    PrintJobKind = 4;
    qel::PrintPreview(4, 4);
    QELGraphOutput = nullptr;
    EXPECT_EQ(PrintJobKind, 4);
    EXPECT_EQ(WorkingTemplate, before);
}

} // namespace
