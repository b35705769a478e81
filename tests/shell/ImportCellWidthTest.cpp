// Imports into an open document stored with narrow cells: every value is judged against the width
// of the grid it is written into, on every road in, through the real dialogs.
#include "MainWindowTest.h"
#include "WhenModal.h"

#include "common/OdbcSources.h"
#include "datafiles/FileState.h"
#include "datafiles/gui/ImportOptionsDialog.h"
#include "datafiles/gui/QELDataForm.h"
#include "datafiles/gui/QELImport10Form.h"
#include "datafiles/gui/QELImportDatabaseForm.h"
#include "datafiles/gui/QELImportTextForm.h"
#include "datafiles/gui/QELPasteCBForm.h"
#include "grid/gui/QELSpinEdit.h"
#include "lob/gui/QELLoBInputForm.h"
#include "numeric/NumberFormat.h"
#include "platform/AtomicFile.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "shell/ShellState.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// A value in a cell of Width characters worked by hand: the integer part with its sign, then as
// many decimals as the width leaves (at most 14), the rest cut off.
struct HandCell {
    bool Fits = false; // the integer part fits
    double Value = 0; // what the cell reads
    int Decimals = 0;
};

HandCell InCell(double v, int width)
{
    const double a = std::fabs(v);
    const int digits = a < 1 ? 1 : static_cast<int>(std::floor(std::log10(a))) + 1;
    const int integerPart = digits + (v < 0 ? 1 : 0);
    if (integerPart > width)
        return {};
    const int decimals = std::clamp(width - integerPart - 1, 0, 14);
    const double scale = std::pow(10.0, decimals);
    const double shown = std::floor(a * scale + 1e-6) / scale;
    return { true, v < 0 ? -shown : shown, decimals };
}

enum class Road { Text, Clipboard, Database, List, Pair };
enum class Store { Add, Replace };

const char* RoadName(Road r)
{
    switch (r) {
    case Road::Text:
        return "text file";
    case Road::Clipboard:
        return "clipboard";
    case Road::Database:
        return "database table";
    case Road::List:
        return "version-1.0 list file";
    case Road::Pair:
        return "version-1.0 pair of files";
    }
    return "";
}

const char* StoreName(Store s)
{
    return s == Store::Add ? "Add" : "Replace";
}

class ImportCellWidth : public qeltest::MainWindowTest<> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        InitLoBLoD(BlankSpecimens);
        InitLoBLoD(BlankSpecimensWork);
        LowMeanAllowed = false;
        OpenMainWindow();
        main->show();
        qel::SetDataSaveDialog([this](QWidget*, const qel::DataFileDialogRequest&) { return savePath; });
    }
    void TearDown() override
    {
        ImportOptionsDialog::SetRunner({});
        MainWindowTest::TearDown();
    }

    // A data document of ten sets of two values stored with cells of Width characters.
    QString StoredDocument(int width)
    {
        const QString path = folder.file(QStringLiteral("open%1.KXD").arg(width));
        TQELData w(QStringLiteral("NewData"));
        TQELDataGrid& g = *w.QELDataGrid();
        g.MaxCharacter = width;
        g.DataType = QStringLiteral("Glucose");
        for (int c = 1; c <= 10; ++c)
            for (int r = 1; r <= 2; ++r)
                g.SetCells(c, r, QString::number(c + 0.5 * r));
        EXPECT_TRUE(w.DataSave(path));
        return path;
    }

    // Two sets of the source: set 1 holds v and 3, set 2 holds 2.5 and 4.
    void PrepareSource(Road road, double v)
    {
        const QString first = QString::number(v, 'g', 17);
        switch (road) {
        case Road::Text:
            source = folder.file(QStringLiteral("import.txt"));
            ASSERT_TRUE(qel::WriteFileAtomically(source, (first + QStringLiteral(",2.5\n3,4\n")).toUtf8()));
            break;
        case Road::Clipboard:
            QApplication::clipboard()->setText(first + QStringLiteral("\t2.5\r\n3\t4\r\n"));
            break;
        case Road::Database:
            ASSERT_NO_FATAL_FAILURE(qeltest::OdbcSources::RequireDriver());
            sources = std::make_unique<qeltest::OdbcSources>();
            sources->SetSources({ QStringLiteral("Lab") }, {});
            sources->Run(QStringLiteral("Lab"),
                { QStringLiteral("DROP TABLE IF EXISTS t"),
                    QStringLiteral("CREATE TABLE t (a DOUBLE, b DOUBLE)"),
                    QStringLiteral("INSERT INTO t VALUES (%1, 2.5)").arg(first),
                    QStringLiteral("INSERT INTO t VALUES (3, 4)") });
            break;
        case Road::List:
            source = folder.file(QStringLiteral("import.asc"));
            ASSERT_TRUE(
                qel::WriteFileAtomically(source, (first + QStringLiteral("\n3\nx\n2.5\n4\n")).toUtf8()));
            break;
        case Road::Pair: {
            // Counts (32-bit integers, 0 ends them) in the .REP file, single-precision values in the
            // .OBS file: v needs to be a float read back to seven decimals as it is.
            QByteArray counts, values;
            for (const qint32 c : { 2, 2, 0 }) {
                char raw[4];
                qToLittleEndian(c, raw);
                counts.append(raw, 4);
            }
            for (const float x : { float(v), 3.0f, 2.5f, 4.0f }) {
                char raw[4];
                qToLittleEndian(x, raw);
                values.append(raw, 4);
            }
            ASSERT_TRUE(qel::WriteFileAtomically(folder.file(QStringLiteral("import.obs")), values));
            source = folder.file(QStringLiteral("import.rep"));
            ASSERT_TRUE(qel::WriteFileAtomically(source, counts));
            break;
        }
        }
    }

    // A data command of the main window as the user gives it: a click on File in the menu bar,
    // then the items' underlined letters.
    void FromFileMenu(std::initializer_list<Qt::Key> keys)
    {
        QMenu* file = main->MainMenu(QStringLiteral("QELDataFileMenu"));
        ASSERT_NE(file, nullptr);
        QMenuBar* bar = main->menuBar();
        const QRect at = bar->actionGeometry(file->menuAction());
        ASSERT_TRUE(at.isValid()) << "File is not on the menu bar";
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, at.center());
        ASSERT_TRUE(file->isVisible()) << "the File menu did not open";
        for (const Qt::Key key : keys) {
            auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(open, nullptr) << "no menu open for the key " << int(key);
            QTest::keyClick(open, key);
        }
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    // A click on the main window's speed button.
    void ClickSpeedButton(const char* name)
    {
        QToolButton* b = main->SpeedButton(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // A click on the radio button's indicator, as the user checks it.
    static void ClickRadio(QRadioButton* b)
    {
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
        EXPECT_TRUE(b->isChecked()) << b->text().toStdString();
    }

    // The storage choice and OK clicked on the shown dialog, as the user does.
    static void Choose(QDialog& d, QRadioButton* add, QRadioButton* replace, QPushButton* ok, Store store)
    {
        ClickRadio(store == Store::Add ? add : replace);
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }

    void RunImport(Road road, Store store)
    {
        ImportOptionsDialog::SetRunner([&](QDialog& d) {
            d.show();
            if (auto* t = dynamic_cast<TQELImportText*>(&d)) {
                QTest::keyClicks(t->FileEdit, source);
                Choose(d, t->AddRadioButton, t->ReplaceRadioButton, t->OKButton, store);
            } else if (auto* p = dynamic_cast<TQELPasteCB*>(&d)) {
                Choose(d, p->AddRadioButton, p->ReplaceRadioButton, p->OKButton, store);
            } else if (auto* db = dynamic_cast<TQELImportDatabase*>(&d)) {
                QTest::keyClick(db->ODBCComboBox, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(db->ODBCComboBox, QStringLiteral("Lab"));
                QTest::mouseClick(db->ConnectButton, Qt::LeftButton);
                EXPECT_EQ(db->TablesComboBox->currentText(), QStringLiteral("t"));
                Choose(d, db->AddRadioButton, db->ReplaceRadioButton, db->OKButton, store);
            } else if (auto* q = dynamic_cast<TQELImport10*>(&d)) {
                QTest::keyClicks(q->FileEdit, source);
                Choose(d, q->AddRadioButton, q->ReplaceRadioButton, q->OKButton, store);
            } else {
                ADD_FAILURE() << "an unexpected dialog";
            }
            d.hide();
            return d.result();
        });
        switch (road) {
        case Road::Text:
            FromFileMenu({ Qt::Key_I, Qt::Key_T });
            break;
        case Road::Clipboard:
            ClickSpeedButton("SSPasteCBSB");
            break;
        case Road::Database:
            FromFileMenu({ Qt::Key_I, Qt::Key_D });
            break;
        case Road::List:
            FromFileMenu({ Qt::Key_I, Qt::Key_L });
            break;
        case Road::Pair:
            FromFileMenu({ Qt::Key_I, Qt::Key_Q });
            break;
        }
    }

    // The text dialog answered as the user does: the source's name typed, the choices made, OK.
    void AnswerTextDialog(std::function<void(TQELImportText&)> choices = {})
    {
        ImportOptionsDialog::SetRunner([this, choices](QDialog& d) {
            d.show();
            auto* t = dynamic_cast<TQELImportText*>(&d);
            EXPECT_NE(t, nullptr) << d.metaObject()->className();
            if (t) {
                QTest::keyClicks(t->FileEdit, source);
                if (choices)
                    choices(*t);
                QTest::mouseClick(t->OKButton, Qt::LeftButton);
            }
            d.hide();
            return d.result();
        });
    }

    QStringList CellTexts(const TQELDataGrid& g) const
    {
        QStringList texts;
        for (int c = 1; c < g.ColCount(); ++c)
            for (int r = 1; r < g.RowCount(); ++r)
                texts << g.Cells(c, r);
        return texts;
    }

    // Opens the document stored at Width, imports v through the road's dialog and checks every
    // value of the import: in its cell within its shown digits, or left out and named; the
    // document then saved, closed and opened again reads the same.
    void ImportAndCheck(Road road, int width, double v, Store store)
    {
        delete QELData;
        QELData = nullptr;
        messages.requests.clear();
        messages.answer = QMessageBox::Yes;
        EditingMode = true;
        main->OpenSelectedFile(StoredDocument(width));
        ASSERT_TRUE(QELData && QELData->QELDataGrid());
        ASSERT_EQ(QELData->QELDataGrid()->MaxCharacter, width);
        const int E = QELData->QELDataGrid()->ColCount() - 1;
        ASSERT_NO_FATAL_FAILURE(PrepareSource(road, v));
        ASSERT_NO_FATAL_FAILURE(RunImport(road, store));
        ASSERT_TRUE(QELData && QELData->QELDataGrid());
        const TQELDataGrid& g = *QELData->QELDataGrid();

        // A value the open cells show as zero, or a negative one, sends the data to a new document
        // of 16 characters after the question: a positive one is named with the width that shows
        // it as zero, and the new document is not marked as holding a value of 0 or below.
        const HandCell open = InCell(v, width);
        const bool newDocument = v <= 0 || (open.Fits && open.Value == 0);
        const QString question = v <= 0
            ? QStringLiteral("The incoming data includes one or more zero")
            : QStringLiteral(
                "The incoming data includes values that are too small to be shown in %1 "
                "characters, the cell width of the existing file, which would show them as "
                "zero:\n\nSet \"Set 1\" (column 1), row 1: %2\n\nAppending to an existing file or "
                "overwriting an existing file is not allowed in these cases.  The program will "
                "close the existing file and create a new one for the incoming data.  Please "
                "confirm.")
                  .arg(width)
                  .arg(v == 4e-9 ? QStringLiteral("4E-9") : QString::number(v, 'g', 15));
        const bool asked = std::any_of(messages.requests.begin(), messages.requests.end(),
            [&](const auto& m) { return v <= 0 ? m.text.startsWith(question) : m.text == question; });
        EXPECT_EQ(asked, newDocument)
            << (messages.requests.isEmpty() ? std::string() : messages.requests[0].text.toStdString());
        EXPECT_EQ(g.MaxCharacter, newDocument ? 16 : width);
        EXPECT_EQ(g.FileName.endsWith(QLatin1String("Untitled.KXD")), newDocument);
        if (newDocument) {
            EXPECT_EQ(g.BUnused2, v <= 0);
            EXPECT_EQ(LowMeanAllowed, v <= 0);
        }
        const int first = newDocument || store == Store::Replace ? 1 : E + 1;
        QString warnings;
        for (const auto& m : messages.requests)
            warnings += m.text;
        const struct {
            int set, rep;
            double value;
        } values[] = { { 0, 1, v }, { 0, 2, 3 }, { 1, 1, 2.5 }, { 1, 2, 4 } };
        for (const auto& x : values) {
            const int c = first + x.set;
            SCOPED_TRACE(QStringLiteral("cell %1, %2").arg(c).arg(x.rep).toStdString());
            const HandCell hand = InCell(x.value, g.MaxCharacter);
            const QString text = g.Cells(c, x.rep);
            if (!hand.Fits) {
                EXPECT_TRUE(text.isEmpty()) << text.toStdString();
                EXPECT_TRUE(
                    warnings.contains(QStringLiteral("cannot be shown in %1 characters without changing them")
                                          .arg(g.MaxCharacter)))
                    << warnings.toStdString();
                EXPECT_TRUE(warnings.contains(QStringLiteral("Set \"Set %1\" (column %1), row %2: %3")
                                                  .arg(c)
                                                  .arg(x.rep)
                                                  .arg(QString::number(x.value, 'g', 15))))
                    << warnings.toStdString();
                continue;
            }
            double read = 0;
            ASSERT_TRUE(qel::TryStrToFloat(text, read)) << text.toStdString();
            EXPECT_NEAR(read, x.value, std::pow(10.0, -hand.Decimals)) << text.toStdString();
            EXPECT_EQ(read, hand.Value) << text.toStdString();
        }

        // Saved, closed and opened again: the same cells.
        const int heldWidth = g.MaxCharacter;
        TQELDataGrid& held = *QELData->QELDataGrid();
        if (held.DataType.isEmpty())
            held.DataType = QStringLiteral("Glucose"); // as the configuration dialog asks it first
        const QStringList before = CellTexts(held);
        ASSERT_NO_FATAL_FAILURE(SaveCloseAndReopen(before, heldWidth));
    }

    // The document saved with Save As, closed and opened again reads the same cells.
    void SaveCloseAndReopen(const QStringList& before, int heldWidth)
    {
        savePath = folder.file(QStringLiteral("saved.KXD"));
        ASSERT_NO_FATAL_FAILURE(FromFileMenu({ Qt::Key_A }));
        ASSERT_TRUE(QELData && QELData->QELDataGrid());
        ASSERT_FALSE(QELData->QELDataGrid()->DataModified());
        ASSERT_NO_FATAL_FAILURE(ClickSpeedButton("SSDataCloseSB"));
        ASSERT_EQ(QELData, nullptr);
        main->OpenSelectedFile(savePath);
        ASSERT_TRUE(QELData && QELData->QELDataGrid());
        EXPECT_EQ(QELData->QELDataGrid()->MaxCharacter, heldWidth);
        EXPECT_EQ(CellTexts(*QELData->QELDataGrid()), before);
    }

    QString source;
    QString savePath;
    std::unique_ptr<qeltest::OdbcSources> sources;
};

} // namespace

// Add and Replace of a tiny, a large, a tiny negative and a normal value into documents stored at
// 4, 10 and 16 characters.
TEST_F(ImportCellWidth, TextFileAddAndReplace)
{
    for (const int width : { 4, 10, 16 })
        for (const double v : { 4e-9, 12345.6, -1e-12, 2.5 })
            for (const Store store : { Store::Add, Store::Replace }) {
                SCOPED_TRACE(QStringLiteral("%1 into %2 characters, %3")
                                 .arg(v)
                                 .arg(width)
                                 .arg(StoreName(store))
                                 .toStdString());
                ASSERT_NO_FATAL_FAILURE(ImportAndCheck(Road::Text, width, v, store));
            }
}

// The clipboard, a database table and a version-1.0 list file judge the open grid's width as the
// text import does. Each road takes every value into every width once; the store alternates over
// the table (odd rows Add, even Replace, shifted by one for each road) so that each road adds and
// replaces at every width and with every value, and two roads together take all of
// TextFileAddAndReplace's rows.
TEST_F(ImportCellWidth, TheOtherRoadsJudgeTheSame)
{
    const int widths[] = { 4, 10, 16 };
    const double values[] = { 4e-9, 12345.6, -1e-12, 2.5 };
    const Road roads[] = { Road::Clipboard, Road::Database, Road::List };
    int rows = 0;
    for (int k = 0; k < 3; ++k)
        for (int w = 0; w < 3; ++w)
            for (int i = 0; i < 4; ++i) {
                const Store store = (k + w + i) % 2 == 0 ? Store::Add : Store::Replace;
                SCOPED_TRACE(QStringLiteral("%1: %2 into %3 characters, %4")
                                 .arg(RoadName(roads[k]))
                                 .arg(values[i])
                                 .arg(widths[w])
                                 .arg(StoreName(store))
                                 .toStdString());
                ASSERT_NO_FATAL_FAILURE(ImportAndCheck(roads[k], widths[w], values[i], store));
                ++rows;
            }
    EXPECT_EQ(rows, 36);
}

// The version-1.0 pair (.OBS/.REP) holds single-precision values, read to seven decimals: the
// rows' values are held exactly by both.
TEST_F(ImportCellWidth, VersionOnePairJudgesTheSame)
{
    const struct {
        int width;
        double v;
        Store store;
    } rows[] = {
        { 4, 12345.5, Store::Add }, // a whole digit more than the cells hold: left out and named
        { 10, 12345.5, Store::Replace }, // held with 4 decimals
        { 4, 0.0005, Store::Replace }, // shown as 0.00: to a new document after the question
        { 10, 0.0625, Store::Add },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(QStringLiteral("%1 into %2 characters, %3")
                         .arg(r.v)
                         .arg(r.width)
                         .arg(StoreName(r.store))
                         .toStdString());
        ASSERT_NO_FATAL_FAILURE(ImportAndCheck(Road::Pair, r.width, r.v, r.store));
    }
}

// A value a new document's cell (16 characters) shows as zero is stored as that zero and named
// in the import's warning; the checks count it as a zero.
TEST_F(ImportCellWidth, ANewDocumentNamesAValueItStoresAsZero)
{
    ASSERT_EQ(QELData, nullptr);
    messages.requests.clear();
    ASSERT_NO_FATAL_FAILURE(PrepareSource(Road::Text, 4e-15));
    AnswerTextDialog();
    ASSERT_NO_FATAL_FAILURE(FromFileMenu({ Qt::Key_I, Qt::Key_T }));
    ASSERT_TRUE(QELData && QELData->QELDataGrid());
    TQELDataGrid& g = *QELData->QELDataGrid();
    EXPECT_EQ(g.MaxCharacter, 16);
    EXPECT_EQ(g.Cells(1, 1), QStringLiteral("0.00000000000000"));
    EXPECT_EQ(g.Cells(1, 2), QStringLiteral("3.00000000000000"));
    EXPECT_EQ(g.Cells(2, 1), QStringLiteral("2.50000000000000"));
    EXPECT_TRUE(g.BUnused2);
    EXPECT_TRUE(LowMeanAllowed);
    QString warnings;
    for (const auto& m : messages.requests)
        warnings += m.text + QLatin1Char('|');
    EXPECT_TRUE(
        warnings.contains(QStringLiteral("Some values imported from Text file import.txt are too small to be "
                                         "shown in 16 characters and have been stored as zero:\n\n"
                                         "Set \"Set 1\" (column 1), row 1: 4E-15")))
        << warnings.toStdString();
    if (g.DataType.isEmpty())
        g.DataType = QStringLiteral("Glucose"); // as the configuration dialog asks it first
    const QStringList before = CellTexts(g);
    ASSERT_NO_FATAL_FAILURE(SaveCloseAndReopen(before, 16));
    EXPECT_EQ(QELData->QELDataGrid()->Cells(1, 1), QStringLiteral("0.00000000000000"));
    EXPECT_TRUE(QELData->QELDataGrid()->BUnused2);
}

// Blank specimens imported for the open document are judged against its cells as well: one its
// cells cannot hold is left out, one they show as zero is that zero, each named in the warning.
TEST_F(ImportCellWidth, BlankSpecimensJudgeTheOpenDocumentsCells)
{
    // The example stored with cells of 5 characters, opened and estimated (no summary shown).
    QuietEstimations();
    const QString example = QDir(folder.path()).filePath(QStringLiteral("Ferritin_Precision.KXS"));
    ASSERT_TRUE(QFile::copy(qeltest::ExampleFilePath(QStringLiteral("Ferritin_Precision.KXS")), example));
    main->OpenSelectedFile(example);
    ASSERT_TRUE(QELData && QELData->QELDataGrid());
    QELData->QELDataGrid()->MaxCharacter = 5;
    const QString narrow = folder.file(QStringLiteral("Ferritin5.KXS"));
    ASSERT_TRUE(QELData->DataSave(narrow));
    ASSERT_NO_FATAL_FAILURE(ClickSpeedButton("SSDataCloseSB"));
    main->OpenSelectedFile(narrow);
    ASSERT_TRUE(QELData && QELData->QELDataGrid());
    ASSERT_EQ(QELData->QELDataGrid()->MaxCharacter, 5);
    ASSERT_NO_FATAL_FAILURE(ClickSpeedButton("SSEstFreeVFSB"));
    ASSERT_TRUE(QELData->QELDataGrid()->VFEstimated());

    // 60 values the cells show as they are (12 at or below zero), then 123456.7 (a whole digit
    // more than 5 characters hold) and 0.0004 (shown as 0.000).
    QStringList values;
    for (int k = 1; k <= 12; ++k)
        values << QString::number(-0.1 * k, 'f', 1);
    for (int i = 0; i < 48; ++i)
        values << QString::number(0.05 * i, 'f', 2);
    values << QStringLiteral("123456.7") << QStringLiteral("0.0004");
    source = folder.file(QStringLiteral("blanks.txt"));
    ASSERT_TRUE(qel::WriteFileAtomically(source, values.join(QStringLiteral("\r\n")).toUtf8()));
    AnswerTextDialog();
    messages.requests.clear();
    bool ran = false;
    qeltest::WhenModal<TQELLoBInput>([&](TQELLoBInput* w) {
        ran = true;
        ClickRadio(w->NonparaRadioButton);
        ClickRadio(w->NonparaTextRadioButton);
        QTest::mouseClick(w->NonparaImportButton, Qt::LeftButton);
        EXPECT_NE(w->NPBlankGrid, nullptr)
            << (messages.requests.isEmpty() ? "" : messages.requests.last().text.toStdString());
        if (w->NPBlankGrid) {
            EXPECT_EQ(w->NPBlankGrid->Cells(1, 60), QStringLiteral("2.350"));
            EXPECT_TRUE(w->NPBlankGrid->Cells(1, 61).isEmpty());
            EXPECT_EQ(w->NPBlankGrid->Cells(1, 62), QStringLiteral("0.000"));
        }
        // Back from the blank data to the window's own view, then closed.
        QTest::mouseClick(w->ExitButton, Qt::LeftButton);
        w->reject();
    });
    ASSERT_NO_FATAL_FAILURE(ClickSpeedButton("SSLoBInputSB"));
    ASSERT_TRUE(ran);
    QString warnings;
    for (const auto& m : messages.requests)
        warnings += m.text + QLatin1Char('|');
    EXPECT_TRUE(warnings.contains(
        QStringLiteral("Some values imported from Text file blanks.txt cannot be shown in 5 characters "
                       "without changing them.  "
                       "Their cells have been left empty:\n\nSet \"Set 1\" (column 1), row 61: 123456.7")))
        << warnings.toStdString();
    EXPECT_TRUE(
        warnings.contains(QStringLiteral("Some values imported from Text file blanks.txt are too small to be "
                                         "shown in 5 characters and have been "
                                         "stored as zero:\n\nSet \"Set 1\" (column 1), row 62: 0.0004")))
        << warnings.toStdString();
}

// SD sets with a blank specimen imported through the text dialog as the user chooses them: the
// refusal about the non-blank sets says "valid" when some sets read were not valid.
TEST_F(ImportCellWidth, BlankSpecimenSDRefusalNamesTheValidSets)
{
    const struct {
        const char* name;
        const char* lines;
        const char* piece;
    } rows[] = {
        { "every set valid", "20,-0.1,0.5\r\n30,10,1\r\n",
            "  The import data has only one non-blank data set." },
        { "two of three non-blank sets not valid", "20,-0.1,0.5\r\n30,10,1\r\n1,20,1\r\n1,30,1\r\n",
            "  The import data has only one valid non-blank data set." },
        { "no non-blank set valid", "20,-0.1,0.5\r\n1,10,1\r\n30,20,0\r\n",
            "  The import data has no valid non-blank data sets." },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        delete QELData;
        QELData = nullptr;
        messages.requests.clear();
        source = folder.file(QStringLiteral("sd.txt"));
        ASSERT_TRUE(qel::WriteFileAtomically(source, QByteArray(row.lines)));
        AnswerTextDialog([](TQELImportText& t) {
            ClickRadio(t.SDRadioButton);
            ClickRadio(t.AcrossRadioButton);
            QTest::keyClick(t.BlankSpecSpinEdit, Qt::Key_Up);
            EXPECT_EQ(t.BlankSpecimens(), 1);
        });
        ASSERT_NO_FATAL_FAILURE(FromFileMenu({ Qt::Key_I, Qt::Key_T }));
        EXPECT_EQ(QELData, nullptr);
        ASSERT_EQ(messages.requests.size(), 1);
        EXPECT_EQ(messages.requests[0].text,
            QStringLiteral(
                "Importing has been aborted.  When blank specimens have been indicated, which implies "
                "estimation of Limit of Blank and Limit of Detection, the program also requires at "
                "least two valid non-blank data sets, with all set mean values > 0, collectively "
                "contributing at least 60 degrees-of-freedom.")
                + QString::fromLatin1(row.piece)
                + QStringLiteral("\n\nPlease correct your data and try again."));
        EXPECT_EQ(BlankSpecimensWork.LoBMetric, 0);
    }
}
