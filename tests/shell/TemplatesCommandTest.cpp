/*
 * Stores one graph template, opens the main window, runs its templates command and picks that
 * template in the modal window, then checks that the choice reached the main window's globals and
 * that no message was recorded.
 */
#include "MainWindowTest.h"
#include "WhenModal.h"
#include "graph/GraphDocuments.h"
#include "settings/GraphTemplateStorage.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "templates/TemplateCommands.h"
#include "templates/gui/QELTemplatesForm.h"

#include <QComboBox>

namespace {

class TemplatesCommandTest : public qeltest::MainWindowTest<> { };

TEST_F(TemplatesCommandTest, TheTemplatesCommandOpensTheWindowOverTheMainWindowsLists)
{
    TGraphTemplate t;
    SetDefaultGraphTemplate(t);
    t.Description = QStringLiteral("stored");
    ASSERT_TRUE(qel::StoreNewTemplate(ProgramFolder, QStringLiteral("Lab A"), qel::MakeGraphTemplateText(t)));
    OpenMainWindow();
    bool opened = false;
    // Set up before the menu click, because the window is modal and the click returns only once it
    // has closed.
    qeltest::WhenModal<TQELTemplates>([&](TQELTemplates* w) {
        opened = true;
        EXPECT_EQ(w->Tag(), 1);
        EXPECT_EQ(QELTemplates, w);
        // One entry more than the single stored template, which therefore sits at index 1.
        EXPECT_EQ(w->TempComboBox->count(), 2);
        w->TempComboBox->setCurrentIndex(1);
        w->TempComboBoxChange();
        w->close();
    });
    main->QELDataTemplatesMenuClick();
    EXPECT_TRUE(opened);
    EXPECT_EQ(QELTemplates, nullptr);
    EXPECT_EQ(TemplateNames, QStringList { QStringLiteral("Lab A") });
    EXPECT_EQ(CurrentTemplateName, QStringLiteral("Lab A"));
    EXPECT_EQ(WorkingTemplate.Description, QStringLiteral("stored"));
    EXPECT_TRUE(messages.requests.isEmpty());
}

} // namespace
