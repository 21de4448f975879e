// The "pictavo" URL actions: which URLs name which action, and what runs.
// Parameters never reach a callback and no callback address is ever opened.

#include "app/VXHelpPages.h"
#include "app/shell/VXAppDelegate.h"
#include "app/shell/VXMainWindow.h"
#include "app/shell/automation/VXMainWindowURLActions.h"
#include "app/shell/automation/VXXCallbackURLHandler.h"
#include "app/shell/restore/VXCleanViewController.h"
#include "platform/VXSettings.h"
#include "support/EditorTestSupport.h"
#include "support/PanelsTestSupport.h"
#include "support/URLCatcher.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QSignalSpy>

namespace {

// The window commands the actions start, recorded in order.
class RecordingTarget : public VXURLActionTarget
{
public:
    QStringList calls;

    void openDocument() override { calls << QStringLiteral("openDocument"); }
    void openFileForApply() override { calls << QStringLiteral("openFileForApply"); }
    void showApplyGuide() override { calls << QStringLiteral("showApplyGuide"); }
    void openCleanGuide() override { calls << QStringLiteral("openCleanGuide"); }
    void openFileForClean() override { calls << QStringLiteral("openFileForClean"); }
};

TEST(XCallbackURLHandler, ParsesTheSchemeHostAndActionOfEachURL)
{
    VXXCallbackURLHandler handler;
    handler.setCallbackURLScheme(QStringLiteral("pictavo"));
    struct Case
    {
        const char *url;
        const char *action;  // null: not an action URL
    };
    const Case cases[] = {
        {"pictavo://x-callback-url/openfiles", "openfiles"},
        {"PICTAVO://X-Callback-URL/openfiles", "openfiles"},
        {"pictavo://x-callback-url/cleanfiles/", "cleanfiles"},
        {"pictavo://x-callback-url/applyicon?x-success=https%3A%2F%2Fevil.example&x-source=Web", "applyicon"},
        {"pictavo://x-callback-url/howtoapply#fragment", "howtoapply"},
        // The action is matched exactly, case included.
        {"pictavo://x-callback-url/OpenFiles", "OpenFiles"},
        {"pictavo://x-callback-url/openfiles//", nullptr},
        {"pictavo://x-callback-url/openfiles/more", nullptr},
        {"pictavo://x-callback-url/", nullptr},
        {"pictavo://x-callback-url", nullptr},
        {"pictavo://other-host/openfiles", nullptr},
        {"pictavo:x-callback-url/openfiles", nullptr},
        {"https://x-callback-url/openfiles", nullptr},
        {"file:///x-callback-url/openfiles", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        const auto parsed = handler.parseURL(QUrl(QString::fromLatin1(c.url)));
        if (!c.action) {
            EXPECT_FALSE(parsed.has_value());
            continue;
        }
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->action, QLatin1String(c.action));
    }
    // Parameters are parsed, for nobody.
    const auto withParameters =
        handler.parseURL(QUrl(QStringLiteral("pictavo://x-callback-url/openfiles?a=1&x-error=file%3A%2F%2F%2Fetc")));
    ASSERT_TRUE(withParameters.has_value());
    EXPECT_EQ(withParameters->parameters.queryItemValue(QStringLiteral("a")), QLatin1String("1"));
    // An invalid URL and a handler without its scheme name no action.
    EXPECT_FALSE(handler.parseURL(QUrl(QStringLiteral("pictavo://x callback url/openfiles"), QUrl::StrictMode)));
    EXPECT_FALSE(VXXCallbackURLHandler().parseURL(QUrl(QStringLiteral("pictavo://x-callback-url/openfiles"))));
}

class URLActionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        delegate.setURLActionTarget(target);
        delegate.setupXCallbackURLs();
    }

    std::shared_ptr<RecordingTarget> target = std::make_shared<RecordingTarget>();
    VXAppDelegate delegate;
    // Every scheme an action or a parameter could name.
    vxtest::URLCatcher urls{{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                               QStringLiteral("mailto"), QStringLiteral("javascript"), QStringLiteral("pictavo"),
                               QStringLiteral("ftp"), QStringLiteral("data")}};
};

TEST_F(URLActionsTest, EachOfTheFiveActionsStartsItsCommand)
{
    EXPECT_EQ(delegate.urlHandler().callbackURLScheme(), QLatin1String("pictavo"));
    const std::pair<const char *, const char *> actions[] = {
        {"openfiles", "openDocument"},       {"applyicon", "openFileForApply"},
        {"howtoapply", "showApplyGuide"},    {"howtoclean", "openCleanGuide"},
        {"cleanfiles", "openFileForClean"},
    };
    for (const auto &[action, command] : actions) {
        SCOPED_TRACE(action);
        target->calls.clear();
        delegate.openURL(QUrl(QStringLiteral("pictavo://x-callback-url/%1").arg(QLatin1String(action))));
        EXPECT_EQ(target->calls, QStringList{QLatin1String(command)});
        // The same with parameters and a trailing slash.
        target->calls.clear();
        delegate.openURL(QUrl(QStringLiteral("pictavo://x-callback-url/%1/?x-success=pictavo%3A%2F%2Fx&p=1")
                                  .arg(QLatin1String(action))));
        EXPECT_EQ(target->calls, QStringList{QLatin1String(command)});
    }
    EXPECT_TRUE(urls.opened.isEmpty());
}

TEST_F(URLActionsTest, OtherURLsRunNothingAndOpenNothing)
{
    const char *strings[] = {
        "pictavo://x-callback-url/unknown",
        "pictavo://x-callback-url/openFiles",
        "pictavo://x-callback-url/open files",
        "pictavo://x-callback-url/openfiles/../cleanfiles",
        "pictavo://x-callback-url/%2e%2e/openfiles",
        "pictavo://evil.example/openfiles",
        "pictavo:openfiles",
        "https://x-callback-url/openfiles",
        "javascript:alert(1)",
        "",
    };
    for (const char *url : strings) {
        SCOPED_TRACE(url);
        delegate.openURL(QUrl(QString::fromLatin1(url)));
    }
    // Hostile parameters of real actions open none of their addresses and
    // name no file.
    delegate.openURL(QUrl(QStringLiteral("pictavo://x-callback-url/cleanfiles?x-success=https%3A%2F%2Fevil."
                                         "example%2Fsteal&x-error=file%3A%2F%2F%2Fetc%2Fpasswd&x-cancel="
                                         "javascript%3Aalert(1)&path=%2Fhome")));
    delegate.openURL(QUrl(QStringLiteral("pictavo://x-callback-url/applyicon?file=%2Fetc%2Fpasswd")));
    EXPECT_EQ(target->calls, QStringList({QStringLiteral("openFileForClean"), QStringLiteral("openFileForApply")}));
    EXPECT_TRUE(urls.opened.isEmpty());
}

// The actions on the real window, in each of its modes, with its panels
// answered by a fake.
class URLActionsOnTheWindow : public editortest::EditorWindow
{
protected:
    void SetUp() override
    {
        EditorWindow::SetUp();
        vx::registerDefaultPrefs();
        panels = std::make_shared<vxtest::FakePanels>();
        window->setOpenPanels(panels);
        delegate.setURLActionTarget(std::make_shared<VXMainWindowURLActions>(window.get()));
        delegate.setupXCallbackURLs();
        picture = dir + QStringLiteral("/picture.png");
        vxtest::solid(48, 48, QColor(30, 90, 200)).save(picture);
    }

    void open(const char *action)
    {
        delegate.openURL(QUrl(QStringLiteral("pictavo://x-callback-url/") + QLatin1String(action)));
    }

    // The editor's own picture panel, when it is open (then closed).
    bool editorPanelWasOpen()
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *panel = qobject_cast<QFileDialog *>(widget); panel && panel->isVisible()) {
                const bool ours = panel->labelText(QFileDialog::Accept) == QLatin1String("Select a picture");
                panel->reject();
                return ours;
            }
        return false;
    }

    VXAppDelegate delegate;
    std::shared_ptr<vxtest::FakePanels> panels;
    vxtest::URLCatcher urls;
    QString picture;
};

TEST_F(URLActionsOnTheWindow, EachActionInEachModeStartsItsCommand)
{
    for (const VXDropControllerState state :
         {VXDropControllerStateInput, VXDropControllerStateExport, VXDropControllerStateClean}) {
        SCOPED_TRACE(int(state));
        drop->setDropControllerState(state);
        panels->modal.clear();
        panels->begun.clear();
        panels->parents.clear();
        urls.opened.clear();
        panels->answer.clear();

        // openfiles: the picture panel on the first screen, else restore
        // mode's.
        open("openfiles");
        if (state == VXDropControllerStateInput) {
            EXPECT_TRUE(editorPanelWasOpen());
            EXPECT_TRUE(panels->begun.isEmpty());
        } else {
            EXPECT_FALSE(editorPanelWasOpen());
            ASSERT_EQ(panels->begun.size(), 1);
            EXPECT_EQ(panels->begun[0].prompt, QLatin1String("Select a file or folder"));
        }

        // applyicon and cleanfiles: a modal panel of files and folders.
        open("applyicon");
        open("cleanfiles");
        ASSERT_EQ(panels->modal.size(), 2);
        for (const VXOpenPanelRequest &request : panels->modal) {
            EXPECT_EQ(request.prompt, QLatin1String("Select a file or folder"));
            EXPECT_TRUE(request.canChooseDirectories);
        }
        // Every panel comes over the main window, in any mode.
        for (QWidget *parent : panels->parents)
            EXPECT_EQ(parent, static_cast<QWidget *>(window->window()));

        // The help pages.
        open("howtoapply");
        open("howtoclean");
        EXPECT_EQ(urls.opened, QList<QUrl>({VXHelpPages::address(VXHelpPages::Page::ApplyGuide),
                                            VXHelpPages::address(VXHelpPages::Page::CleanGuide)}));
        EXPECT_EQ(drop->dropControllerState(), state);
    }
}

TEST_F(URLActionsOnTheWindow, CleanFilesRestoresTheChoiceWithoutEnteringRestoreMode)
{
    QSignalSpy restored(window->cleanController(), &VXCleanViewController::batchRestored);
    panels->answer = {picture};
    open("cleanfiles");
    ASSERT_TRUE(restored.count() == 1 || restored.wait(20000));
    EXPECT_EQ(drop->dropControllerState(), VXDropControllerStateInput);
}

} // namespace

