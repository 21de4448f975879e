// The main window's modes: labels, button groups and side panel follow every
// assignment of the drop controller's state.

#include "app/shell/VXMainWindow.h"
#include "app/shell/VXMainWindowController.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QSplitter>
#include <QTest>
#include <QUrl>

namespace {

class MainWindowControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        controller = std::make_unique<VXMainWindowController>();
        controller->setWindowResizeDuration(0);
        controller->setSidePanelWidth(280);
        controller->showWindow();
        drop = controller->imageDropViewController();
        ASSERT_NE(drop, nullptr);
    }

    QWidget *visibleLabel() const
    {
        QWidget *shown = nullptr;
        for (QWidget *label : controller->labels()) {
            if (!label->isHidden()) {
                EXPECT_EQ(shown, nullptr) << "two labels shown";
                shown = label;
            }
        }
        return shown;
    }

    int windowWidth() const { return controller->window()->width(); }

    std::unique_ptr<VXMainWindowController> controller;
    VXImageDropViewController *drop = nullptr;
};

TEST_F(MainWindowControllerTest, StartsOnTheFirstScreenWithTheSidePanelClosed)
{
    EXPECT_EQ(drop->dropControllerState(), 0);
    EXPECT_EQ(windowWidth(), VXMainWindowController::kClosedWidth);
    EXPECT_EQ(controller->splitView()->sizes().value(1), 0);
    EXPECT_EQ(visibleLabel(), controller->idleLabel());
    EXPECT_FALSE(controller->buttons_clean()->isHidden());
    EXPECT_TRUE(controller->buttons_export()->isHidden());
    ASSERT_EQ(controller->labels().size(), 6);
    EXPECT_EQ(controller->labels(), QList<QWidget *>({controller->idleLabel(), controller->exportLabel(),
                                                      controller->cleanLabel(), controller->errorLabel(),
                                                      controller->drivesLabel(), controller->loadingLabel()}));
}

TEST_F(MainWindowControllerTest, EveryAssignmentReappliesItsMode)
{
    struct Case
    {
        int state;
        bool loadingErrors;
        QLabel *(VXMainWindowController::*label)() const;
        QWidget *(VXMainWindowController::*group)() const;
    };
    const Case cases[] = {
        {1, false, &VXMainWindowController::exportLabel, &VXMainWindowController::buttons_export},
        {1, true, &VXMainWindowController::loadingLabel, &VXMainWindowController::buttons_export},
        {0, true, &VXMainWindowController::idleLabel, &VXMainWindowController::buttons_clean},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " errors " << c.loadingErrors);
        drop->setLoadingErrors(c.loadingErrors);
        drop->setDropControllerState(c.state);
        // Disturb what the mode set, then assign the same value again.
        controller->switchToLabel(controller->drivesLabel());
        controller->switchButtons(c.group == &VXMainWindowController::buttons_export
                                      ? controller->buttons_clean()
                                      : controller->buttons_export());
        drop->setLoadingErrors(c.loadingErrors);
        drop->setDropControllerState(c.state);
        EXPECT_EQ(visibleLabel(), (controller.get()->*c.label)());
        QWidget *group = (controller.get()->*c.group)();
        EXPECT_FALSE(group->isHidden());
        QWidget *other = group == controller->buttons_clean() ? controller->buttons_export()
                                                              : controller->buttons_clean();
        EXPECT_TRUE(other->isHidden());
    }
    // Returning to the first screen clears the loading error.
    EXPECT_FALSE(drop->loadingErrors());
}

TEST_F(MainWindowControllerTest, FirstScreenHidesTheToolbarButtonsButTheTextButton)
{
    drop->setDropControllerState(2);
    EXPECT_FALSE(controller->backButton()->isHidden());
    controller->backButton()->show();
    controller->settingsButton()->show();
    controller->shareButton()->show();
    controller->batchButton()->show();
    controller->fontButton()->hide();
    drop->setDropControllerState(0);
    EXPECT_TRUE(controller->backButton()->isHidden());
    EXPECT_TRUE(controller->settingsButton()->isHidden());
    EXPECT_TRUE(controller->shareButton()->isHidden());
    EXPECT_TRUE(controller->batchButton()->isHidden());
    EXPECT_FALSE(controller->fontButton()->isHidden());
}

TEST_F(MainWindowControllerTest, RestoreModeKeepsLabelsAndButtonsAndClosesThePanel)
{
    drop->setDropControllerState(1);
    ASSERT_TRUE(controller->openSidePanel());
    controller->switchToLabel(controller->errorLabel());
    controller->batchButton()->show();
    drop->setDropControllerState(2);
    EXPECT_EQ(windowWidth(), VXMainWindowController::kClosedWidth);
    EXPECT_EQ(visibleLabel(), controller->errorLabel());
    EXPECT_FALSE(controller->buttons_export()->isHidden());
    EXPECT_FALSE(controller->backButton()->isHidden());
    EXPECT_TRUE(controller->batchButton()->isHidden());
}

TEST_F(MainWindowControllerTest, StateOneLeavesThePanelAndStateZeroClosesIt)
{
    drop->setDropControllerState(1);
    ASSERT_TRUE(controller->openSidePanel());
    EXPECT_EQ(windowWidth(), VXMainWindowController::kClosedWidth + 280);
    drop->setDropControllerState(1);
    EXPECT_EQ(windowWidth(), VXMainWindowController::kClosedWidth + 280);
    drop->setDropControllerState(0);
    EXPECT_EQ(windowWidth(), VXMainWindowController::kClosedWidth);
}

TEST_F(MainWindowControllerTest, SwitchToLabelShowsOnlyThatLabel)
{
    for (QWidget *label : controller->labels()) {
        controller->switchToLabel(label);
        EXPECT_EQ(visibleLabel(), label);
    }
    QLabel stranger;
    controller->switchToLabel(&stranger);
    EXPECT_EQ(visibleLabel(), nullptr);
    controller->switchToLabel(nullptr);
    EXPECT_EQ(visibleLabel(), nullptr);
}

TEST_F(MainWindowControllerTest, ButtonGroupFadesInOnlyWhenLeavingTheLoadedGroup)
{
    drop->setDropControllerState(1);
    EXPECT_EQ(controller->buttons_export()->graphicsEffect(), nullptr);
    drop->setDropControllerState(0);
    auto *fade = controller->buttons_clean()->findChild<QObject *>(QStringLiteral("opacityUp"));
    EXPECT_NE(fade, nullptr);
    EXPECT_NE(controller->buttons_clean()->graphicsEffect(), nullptr);
    QTest::qWait(550);
    EXPECT_EQ(controller->buttons_clean()->graphicsEffect(), nullptr);
}

TEST_F(MainWindowControllerTest, SidePanelOpensOnlyFromTheClosedWidth)
{
    EXPECT_TRUE(controller->openSidePanel());
    EXPECT_EQ(windowWidth(), 685);
    EXPECT_EQ(controller->splitView()->sizes().value(0), VXMainWindowController::kClosedWidth);
    EXPECT_FALSE(controller->openSidePanel());
    controller->toggleTemplates();
    EXPECT_EQ(windowWidth(), VXMainWindowController::kClosedWidth);
    controller->toggleTemplates();
    EXPECT_EQ(windowWidth(), 685);

    // A width the user chose counts as open.
    controller->window()->resize(520, controller->window()->height());
    EXPECT_FALSE(controller->openSidePanel());
    controller->toggleTemplates();
    EXPECT_EQ(windowWidth(), VXMainWindowController::kClosedWidth);
}

TEST_F(MainWindowControllerTest, ContentPaneKeepsItsWidthWhenTheWindowGrows)
{
    ASSERT_TRUE(controller->openSidePanel());
    controller->window()->resize(760, controller->window()->height());
    QTest::qWait(20);
    EXPECT_EQ(controller->splitView()->sizes().value(0), VXMainWindowController::kClosedWidth);
    EXPECT_FALSE(controller->splitView()->handle(1)->isEnabled());
}

TEST_F(MainWindowControllerTest, ClosingTheWindowReturnsToTheFirstScreen)
{
    drop->setDropControllerState(2);
    controller->window()->close();
    EXPECT_EQ(drop->dropControllerState(), 0);
    controller->showWindow();
    EXPECT_EQ(visibleLabel(), controller->idleLabel());
}

TEST_F(MainWindowControllerTest, MenuCommandsFollowTheMode)
{
    struct Row
    {
        const char *action;
        bool state0, state1, state2;
    };
    const Row rows[] = {
        {"showRateWindow", true, true, true},  {"openDocument", true, false, true},
        {"openWithBlankImage", true, false, false}, {"saveDocumentAs", false, true, false},
        {"exportAsICNS", false, true, false},  {"exportIOS", false, true, false},
        {"copy", false, true, false},          {"showSupport", true, true, true},
        {"somethingElse", false, false, false},
    };
    QGuiApplication::clipboard()->clear();
    for (int state : {0, 1, 2}) {
        drop->setDropControllerState(state);
        for (const Row &row : rows) {
            const bool expected = state == 0 ? row.state0 : state == 1 ? row.state1 : row.state2;
            EXPECT_EQ(controller->validateMenuItem(QLatin1String(row.action)), expected)
                << row.action << " in state " << state;
        }
    }
}

TEST_F(MainWindowControllerTest, PasteNeedsFileURLsOutsideTheFirstScreen)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    drop->setDropControllerState(0);
    EXPECT_TRUE(controller->validateMenuItem(QStringLiteral("paste")));
    drop->setDropControllerState(1);
    EXPECT_FALSE(controller->validateMenuItem(QStringLiteral("paste")));

    clipboard->setImage(QImage(4, 4, QImage::Format_ARGB32));
    EXPECT_FALSE(controller->validateMenuItem(QStringLiteral("paste")));

    auto *web = new QMimeData;
    web->setUrls({QUrl(QStringLiteral("https://example.org/a.png"))});
    clipboard->setMimeData(web);
    EXPECT_FALSE(controller->validateMenuItem(QStringLiteral("paste")));

    auto *files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))});
    clipboard->setMimeData(files);
    EXPECT_TRUE(controller->validateMenuItem(QStringLiteral("paste")));
    drop->setDropControllerState(2);
    EXPECT_TRUE(controller->validateMenuItem(QStringLiteral("paste")));
    clipboard->clear();
}

} // namespace
