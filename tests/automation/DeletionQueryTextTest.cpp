/*
 * Clicks Delete with an actual QMessageBox and checks that the blank line in its question arrives
 * as line feeds. The click does not return while the box is open, so a timer started beforehand
 * finds the box, copies its text and answers No. The checks run once the click returns.
 */
#include "automation/gui/QELDataBatchForm.h"

#include "common/FreshHome.h"
#include "common/TestSupport.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/MessageService.h"
#include "settings/AutomationSettings.h"
#include "settings/ProcGlobals.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The deletion query shows its blank line between the question and the name as the other boxes do.
TEST(DeletionQueryText, TheBlankLineBeforeTheNameShowsAsALineBreak)
{
    qeltest::ScratchFolder folder;
    qeltest::FreshHome home { folder.path() };
    qel::SetProgramFolder(folder.path());
    // Must be off, since Delete asks nothing once it is set and no box would appear.
    SuppressPointerDeleteQuery = false;
    TAutoDataPointer p;
    SetDataPointerDefaults(ProgramFolder, p);
    p.TargetDir = folder.path();
    ASSERT_TRUE(AddDataPointerName(ProgramFolder, QStringLiteral("Alpha")));
    ASSERT_TRUE(WriteDataPointer(ProgramFolder, QStringLiteral("Alpha"), p));
    auto window = std::make_unique<TQELDataBatch>();
    LoadDataPointers(ProgramFolder, window->DataPointerNames, window->DataPointerTexts);
    window->FillHistoryPage(AutoDataHistory);
    window->FillPointerPage();
    window->Tag = 1;
    window->show();
    window->AutoDataPageControl->setCurrentWidget(window->ActivateTabSheet);

    QString shown;
    auto* timer = new QTimer(qeltest::TestScope());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, &shown] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Stopped before the answer is given, so a later tick cannot handle the same box
            // again.
            timer->stop();
            timer->deleteLater();
            shown = box->text();
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        }
    });
    timer->start();
    QTest::mouseClick(window->DeletePButton, Qt::LeftButton);

    // The query is written with two carriage returns, which the box must hold as two line feeds.
    EXPECT_EQ(shown.toStdString(), "Please confirm the deletion of pointer;\n\n\"Alpha\"");
    EXPECT_EQ(window->DataPointerNames, QStringList { QStringLiteral("Alpha") }) << "No keeps it";
    window.reset();
}

} // namespace
