/*
 * Clicks the designer's background colour button on a new data file and checks that the colour
 * list opens under that slot's heading and that no message is raised. The two modal handlers are
 * nested because each click returns only when its dialog closes: the chooser's handler must be
 * armed inside the designer's, before the button is clicked.
 */
#include "MainWindowTest.h"
#include "WhenModal.h"

#include "editing/gui/QELDataGridDesignForm.h"
#include "numeric/gui/QELFullColorDialogForm.h"

#include <QPushButton>

namespace {

struct DesignerColorTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
        main->NewDataFileClick();
    }
};

// The designer's colour buttons open the full colour list under the slot's heading.
TEST_F(DesignerColorTest, ColourButtonsOpenTheColourList)
{
    QString title;
    bool chooserShown = false;
    qeltest::WhenModal<TQELDataGridDesign>([&](TQELDataGridDesign* designer) {
        qeltest::WhenModal<TQELFullColorDialog>([&](TQELFullColorDialog* chooser) {
            chooserShown = true;
            title = chooser->windowTitle();
            chooser->CancelButton()->click();
        });
        designer->BGColorButton->click();
        designer->reject();
    });
    main->SSDataDesignerSBClick();
    EXPECT_TRUE(chooserShown);
    EXPECT_EQ(title, QStringLiteral(" Grid background color"));
    EXPECT_TRUE(messages.requests.isEmpty()) << messages.requests.first().text.toStdString();
}

} // namespace
