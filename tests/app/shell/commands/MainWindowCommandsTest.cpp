// The main window's commands: the menus and their shortcuts, the open
// panels (answered by a fake), the help pages and the support mail (caught
// by URL handlers), copy and paste through the offscreen clipboard, and the
// exports of the menu.

#include "support/EditorTestSupport.h"
#include "../../editor/export/ExportTestSupport.h"

#include "app/VXHelpPages.h"
#include "app/shell/VXAppDelegate.h"
#include "app/shell/commands/VXMainWindowCommands.h"
#include "app/shell/commands/VXOpenPanels.h"
#include "support/PanelsTestSupport.h"
#include "app/shell/restore/VXCleanViewController.h"
#include "platform/VXSerialQueue.h"
#include "platform/VXSettings.h"
#include "support/FileSystemSupport.h"
#include "support/URLCatcher.h"

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImageReader>
#include <QMap>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

#include <functional>

using editortest::EditorWindow;
using vxtest::URLCatcher;

namespace {

// Tests drive the window through performCommand or its actions and look at the results at the
// edges: what the fake panels recorded, the mode and pictures of drop, the clipboard, and signals
// caught by spies. Copies, reads and exports finish after the command has returned, so a test sets
// up its spy first, performs the command, then waits. The clipboard and the settings outlive a
// single test, which is why set-up empties the one and tests remove what they wrote to the other.
class MainWindowCommands : public EditorWindow
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first: the lines below use window, which this class does not
        // create.
        EditorWindow::SetUp();
        vx::registerDefaultPrefs();
        panels = std::make_shared<vxtest::FakePanels>();
        // The fixture keeps its own share of the panels, so a test can set the answer beforehand
        // and read the recorded requests afterwards.
        window->setOpenPanels(panels);
        commands = window->commands();
        QGuiApplication::clipboard()->clear();
    }

    void TearDown() override
    {
        // The order matters: first wait for copies still running, then let the event loop deliver
        // what they queued, and only then take the window down.
        commands->waitForCopies();
        QCoreApplication::processEvents();
        EditorWindow::TearDown();
    }

    // Loads pictures as the editor's working set.
    bool load(const QStringList &pictures)
    {
        // Returns what waitForLoaded reports. Callers assert on it before they touch
        // imagesToConvert, whose first() needs at least one picture.
        drop->doActionWithFiles(pictures);
        return waitForLoaded();
    }

    std::shared_ptr<vxtest::FakePanels> panels;
    // Borrowed from window in SetUp and not deleted here, so it is good only while the window
    // lives.
    VXMainWindowCommands *commands = nullptr;
};

} // namespace

TEST_F(MainWindowCommands, MenusCarryEveryCommandWithStandardShortcuts)
{
    QStringList titles;
    // A title marks its access key with an ampersand, as in "&File"; without it the plain names
    // can be compared.
    for (QMenu *menu : {window->fileMenu(), window->editMenu(), window->helpMenu()})
        titles << menu->title().remove(QLatin1Char('&'));
    EXPECT_EQ(titles, QStringList({"File", "Edit", "Help"}));
    // The loop takes its values from the enum's meta-object, so a command added to VXMenuCommand
    // is covered without touching this test, and a failure prints its name.
    const QMetaEnum commandsEnum = QMetaEnum::fromType<VXMenuCommand>();
    for (int i = 0; i < commandsEnum.keyCount(); ++i) {
        const auto command = static_cast<VXMenuCommand>(commandsEnum.value(i));
        EXPECT_NE(window->actionForCommand(command), nullptr) << commandsEnum.key(i);
    }
    struct Shortcut
    {
        VXMenuCommand command;
        QKeySequence keys;
        QMenu *menu;
    };
    // Open, Copy and Paste are Qt's standard keys, which follow the platform's own bindings;
    // Ctrl+Q and F1 are fixed and the same on each platform.
    const Shortcut shortcuts[] = {
        {VXMenuCommand::OpenDocument, QKeySequence(QKeySequence::Open), window->fileMenu()},
        {VXMenuCommand::Terminate, QKeySequence(QStringLiteral("Ctrl+Q")), window->fileMenu()},
        {VXMenuCommand::Copy, QKeySequence(QKeySequence::Copy), window->editMenu()},
        {VXMenuCommand::Paste, QKeySequence(QKeySequence::Paste), window->editMenu()},
        {VXMenuCommand::ShowApplyGuide, QKeySequence(Qt::Key_F1), window->helpMenu()},
    };
    for (const Shortcut &s : shortcuts) {
        QAction *action = window->actionForCommand(s.command);
        // Stops the test here, as the next lines dereference the action.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->shortcut(), s.keys) << qPrintable(action->text());
        // actions() lists only a menu's direct entries, so an action moved into a submenu would
        // fail here.
        EXPECT_TRUE(s.menu->actions().contains(action)) << qPrintable(action->text());
    }
    // Within each menu, every entry has an access key of its own.
    std::function<void(QMenu *)> distinctKeys = [&](QMenu *menu) {
        // Each call has a map of its own, so a submenu may use a key that its parent menu uses
        // too; only entries of the same menu can clash.
        QMap<QKeySequence, QString> keys;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            // An entry "&Open" gives Alt+O, a text without an ampersand gives an empty sequence.
            // The empty one is reported once as missing and kept out of the clash check, or two
            // such entries would also be said to share a key.
            const QKeySequence key = QKeySequence::mnemonic(action->text());
            EXPECT_FALSE(key.isEmpty()) << qPrintable(action->text());
            if (!key.isEmpty() && keys.contains(key))
                ADD_FAILURE() << qPrintable(action->text()) << " shares its access key with "
                              << qPrintable(keys.value(key));
            keys.insert(key, action->text());
            if (action->menu())
                distinctKeys(action->menu());
        }
    };
    for (QMenu *menu : {window->fileMenu(), window->editMenu(), window->helpMenu()})
        distinctKeys(menu);
    // The rating window's entry goes when the application starts.
    QSignalSpy rate(window.get(), &VXMainWindowController::rateWindowRequested);
    window->performCommand(VXMenuCommand::ShowRateWindow);
    EXPECT_EQ(rate.size(), 1);
    window->removeRateItems();
    // Holds whether the action has been deleted or merely taken out of the menu.
    EXPECT_FALSE(window->helpMenu()->actions().contains(window->actionForCommand(VXMenuCommand::ShowRateWindow)));
}

TEST_F(MainWindowCommands, OpeningCommandsFollowTheMode)
{
    using C = VXMenuCommand;
    struct Row
    {
        VXMenuCommand command;
        // Whether the command is enabled in the Input, Export and Clean modes, in that order. For
        // OpenDocument in the Export mode the middle column is taken, so false is expected.
        bool state0, state1, state2;
    };
    const Row rows[] = {
        {C::OpenFile, true, false, false},
        {C::OpenFileForApply, false, true, false},
        {C::OpenDocument, true, false, true},
    };
    for (VXDropControllerState state : {VXDropControllerStateInput, VXDropControllerStateExport, VXDropControllerStateClean}) {
        drop->setDropControllerState(state);
        for (const Row &row : rows) {
            const bool expected = state == VXDropControllerStateInput    ? row.state0
                                  : state == VXDropControllerStateExport ? row.state1
                                                                         : row.state2;
            // The answer on request and the state of the action itself are both checked, since a
            // shortcut depends on the second.
            EXPECT_EQ(window->validateMenuItem(row.command), expected);
            EXPECT_EQ(window->actionForCommand(row.command)->isEnabled(), expected);
        }
    }
    // A disabled command does nothing, even through its shortcut.
    drop->setDropControllerState(VXDropControllerStateExport);
    // The loop above ended in the Clean mode, so the Export mode was set anew; OpenFile is
    // disabled there, and no panel may be recorded.
    window->performCommand(C::OpenFile);
    EXPECT_TRUE(panels->modal.isEmpty());
}

TEST_F(MainWindowCommands, OpenPanelsGiveThePictureOrTheTargets)
{
    // A picture (or a folder, whose icon is taken) opens in the editor.
    const QString picture = writePicture(QStringLiteral("red.png"));
    // Must be set before the command, because the panel is asked, and its answer taken, while
    // performCommand runs.
    panels->answer = {picture};
    window->performCommand(VXMenuCommand::OpenFile);
    ASSERT_EQ(panels->modal.size(), 1);
    EXPECT_EQ(panels->modal.last().prompt, QStringLiteral("Select a picture"));
    EXPECT_TRUE(panels->modal.last().canChooseDirectories);
    // Reading goes on after the command has returned. The wait also brings the editor out of the
    // Input mode, where OpenFileForApply, used next, is disabled.
    ASSERT_TRUE(waitForLoaded());
    EXPECT_EQ(drop->imagesToConvert().size(), 1);

    // The chosen targets get the icon.
    const QString target = dir + QStringLiteral("/Target");
    QDir().mkpath(target);
    drop->setApplyPause(0);
    // Created before the command, so that a signal sent early is not missed.
    QSignalSpy applied(drop, &VXImageDropViewController::applyFinished);
    panels->answer = {target};
    window->performCommand(VXMenuCommand::OpenFileForApply);
    EXPECT_EQ(panels->modal.last().prompt, QStringLiteral("Select a file or folder"));
    ASSERT_TRUE(applied.wait(60000));
    EXPECT_EQ(applied.first().at(0).toStringList(), QStringList({target}));

    // Cancelled: nothing changes.
    panels->answer.clear();
    window->performCommand(VXMenuCommand::OpenFileForApply);
    settleReading();
    // The spy still holds the first run, so a cancelled panel leaves the count at 1, not 0.
    EXPECT_EQ(applied.size(), 1);
}

TEST_F(MainWindowCommands, TheBlankPictureAndTheFirstScreensPanel)
{
    window->performCommand(VXMenuCommand::OpenWithBlankImage);
    ASSERT_TRUE(waitForLoaded());
    ASSERT_EQ(drop->imagesToConvert().size(), 1);
    EXPECT_TRUE(drop->imagesToConvert().first()->isBlankImage());

    // Open on the first screen shows the editor's picture panel.
    drop->setDropControllerState(VXDropControllerStateInput);
    // OpenDocument is disabled in the Export mode, so the Input mode has to be set before this
    // command.
    window->performCommand(VXMenuCommand::OpenDocument);
    // This panel does not come from the fake. The command returns with the dialog still visible,
    // so it can be found among the application's top-level widgets.
    QFileDialog *panel = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
            panel = dialog;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->labelText(QFileDialog::Accept), QStringLiteral("Select a picture"));
    // Closes the dialog so that it is not left open for the tests that follow.
    panel->reject();
}

TEST_F(MainWindowCommands, HelpPagesAndSupportMailOpenOnlyTheirKindOfAddress)
{
    // From here to the end of the test, opened addresses land in catcher.opened instead of a
    // browser or mail program.
    URLCatcher catcher;
    using P = VXHelpPages::Page;
    struct Page
    {
        VXMenuCommand command;
        P page;
    };
    const Page pages[] = {{VXMenuCommand::ShowApplyGuide, P::ApplyGuide},
                          {VXMenuCommand::ShowCleanGuide, P::CleanGuide},
                          {VXMenuCommand::ShowResultGuide, P::ResultGuide},
                          {VXMenuCommand::ShowWebsite, P::Website}};
    for (const Page &page : pages) {
        // Emptied each round, so that the count of 1 below speaks for this command alone.
        catcher.opened.clear();
        window->performCommand(page.command);
        ASSERT_EQ(catcher.opened.size(), 1);
        // The expected address is read from the setting, so the test does not depend on the
        // default's wording; the scheme is checked apart from it.
        EXPECT_EQ(catcher.opened.first(), QUrl(vx::settings().value(VXHelpPages::settingKey(page.page)).toString()));
        EXPECT_EQ(catcher.opened.first().scheme(), QStringLiteral("https"));
    }
    // The restore view has its own way to the guide, which must lead to the same page as the menu.
    // The catcher still holds the last menu page, hence last().
    window->cleanController()->openCleanGuide();
    EXPECT_EQ(catcher.opened.last(), VXHelpPages::address(P::CleanGuide));

    // Another scheme in the setting opens nothing.
    const QString key = VXHelpPages::settingKey(P::Website);
    // Besides other schemes, the list has an empty value and "https:", which has the right scheme
    // but names no host. The scheme alone is therefore not enough.
    for (const char *refused : {"http://pictavo.example/", "file:///etc/passwd", "javascript:alert(1)", "", "https:"}) {
        vx::settings().setValue(key, QString::fromLatin1(refused));
        catcher.opened.clear();
        EXPECT_FALSE(VXHelpPages::open(P::Website)) << refused;
        EXPECT_TRUE(catcher.opened.isEmpty()) << refused;
    }
    // Settings outlive the test, so the key is removed rather than left at "https:".
    vx::settings().remove(key);

    // The support mail: every character of address and subject encoded.
    struct Mail
    {
        const char *address;
        const char *url;  // empty: refused
    };
    // In the second row + becomes %2B, ? becomes %3F, & becomes %26 and # becomes %23; left as
    // they are, ? would begin the query and # the fragment. In the third, ü becomes its two UTF-8
    // bytes, %C3%BC. The @ between name and host stays. A list of two addresses is refused, as is
    // a text without an @.
    const Mail mails[] = {
        {"support@pictavo.example", "mailto:support@pictavo.example?subject=Pictavo%20Support%20Request&body="},
        {"a+b?c&d#e@pictavo.example",
         "mailto:a%2Bb%3Fc%26d%23e@pictavo.example?subject=Pictavo%20Support%20Request&body="},
        {"jürg@pictavo.example", "mailto:j%C3%BCrg@pictavo.example?subject=Pictavo%20Support%20Request&body="},
        {"one@pictavo.example, two@pictavo.example", ""},
        {"no address", ""},
    };
    for (const Mail &mail : mails) {
        // The table holds UTF-8 text; read as Latin-1, the ü would turn into two characters and be
        // encoded as four bytes.
        vx::settings().setValue(VXHelpPages::supportSettingKey(), QString::fromUtf8(mail.address));
        catcher.opened.clear();
        window->performCommand(VXMenuCommand::ShowSupport);
        // The same mail is asked for a second time from the restore view, which is why two
        // addresses are expected below.
        window->cleanController()->showSupport();
        // An empty string begins with its terminating zero, so this is the test for a refused
        // address.
        if (!*mail.url) {
            EXPECT_TRUE(catcher.opened.isEmpty()) << mail.address;
            continue;
        }
        ASSERT_EQ(catcher.opened.size(), 2) << mail.address;
        // Compared as encoded bytes, because a readable form of the URL could show some percent
        // codes as plain characters.
        for (const QUrl &url : catcher.opened)
            EXPECT_EQ(url.toEncoded(), QByteArray(mail.url));
    }
    vx::settings().remove(VXHelpPages::supportSettingKey());
    // Message boxes about addresses that were refused.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->inherits("QMessageBox"))
            widget->close();
}

TEST_F(MainWindowCommands, CopyPutsTheFirstIconAndEveryWrittenFileOnTheClipboard)
{
    ASSERT_TRUE(load({writePicture(QStringLiteral("a.png"), QColor(200, 40, 40)),
                      writePicture(QStringLiteral("b.png"), QColor(40, 200, 40)),
                      writePicture(QStringLiteral("c.png"), QColor(40, 40, 200))}));
    ASSERT_EQ(drop->imagesToConvert().size(), 3);
    QSignalSpy copied(commands, &VXMainWindowCommands::copied);
    window->performCommand(VXMenuCommand::Copy);
    ASSERT_TRUE(copied.wait(60000));
    // The first argument of the signal is the list of files that were written, in the order of the
    // pictures.
    const auto files = copied.first().first().value<QList<QUrl>>();
    ASSERT_EQ(files.size(), 3);
    const QString folder = QFileInfo(files.first().toLocalFile()).absolutePath();
    EXPECT_TRUE(folder.startsWith(vx::temporaryRoots().first()));
    // File names count from 1 and the list from 0: files.at(0) is icon_1.png. A file that is
    // missing or incomplete when copied arrives would load as a null image of size 0 × 0.
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(files.at(n - 1).toLocalFile(), QStringLiteral("%1/icon_%2.png").arg(folder).arg(n));
        const QImage written(files.at(n - 1).toLocalFile());
        EXPECT_EQ(written.size(), QSize(1024, 1024));
    }

    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->urls(), files);
    // The picture data holds a single icon, for programs that take an image and not files, while
    // the URLs name all three.
    const QImage image = QImage::fromData(data->data(QStringLiteral("image/png")), "PNG");
    EXPECT_EQ(image.size(), QSize(1024, 1024));
    EXPECT_TRUE(data->hasImage());
    // The format GNOME's file manager reads: the word "copy", then one encoded URL per line, with
    // no line break at the end.
    QByteArray gnome = "copy";
    for (const QUrl &url : files)
        gnome += '\n' + url.toEncoded();
    EXPECT_EQ(data->data(QStringLiteral("x-special/gnome-copied-files")), gnome);

    // A second copy writes into a fresh folder; the first stays.
    copied.clear();
    window->performCommand(VXMenuCommand::Copy);
    ASSERT_TRUE(copied.wait(60000));
    EXPECT_NE(QFileInfo(copied.first().first().value<QList<QUrl>>().first().toLocalFile()).absolutePath(), folder);
    // The first files must stay, since a program that was given their paths may read them later.
    EXPECT_TRUE(QFile::exists(files.first().toLocalFile()));
}

TEST_F(MainWindowCommands, CopyLeavesOutTheFilesThatWereNotWritten)
{
    ASSERT_TRUE(load({writePicture(QStringLiteral("a.png"))}));
    // A document without a picture renders nothing to write.
    drop->setImagesToConvert({drop->imagesToConvert().first(), std::make_shared<VXImageWrapper>()});
    QSignalSpy copied(commands, &VXMainWindowCommands::copied);
    // Called directly, so whether the menu's entry is enabled plays no part here.
    commands->copy();
    ASSERT_TRUE(copied.wait(60000));
    const auto files = copied.first().first().value<QList<QUrl>>();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().toLocalFile().endsWith(QLatin1String("/icon_1.png")));
    // The empty document is the second in the list, so its file would have been icon_2.png beside
    // icon_1.png.
    const QString second = QFileInfo(files.first().toLocalFile()).absolutePath() + QStringLiteral("/icon_2.png");
    EXPECT_FALSE(QFile::exists(second));
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->urls(), files);
}

TEST_F(MainWindowCommands, PasteHandsFilesThenPicturesThenPDFsToTheOpenRoad)
{
    QSignalSpy road(window.get(), &VXMainWindowController::openFilesRequested);
    // Puts the data on the clipboard, pastes, and returns the files of the first request. The
    // result is empty when no request came. The clipboard takes ownership of the data, so callers
    // create it with new and do not delete it.
    auto pasted = [&](QMimeData *data) {
        road.clear();
        QGuiApplication::clipboard()->setMimeData(data);
        window->performCommand(VXMenuCommand::Paste);
        return road.isEmpty() ? QStringList() : road.first().first().toStringList();
    };

    // Local files, in order; other addresses are not files.
    const QString a = writePicture(QStringLiteral("a.png"));
    const QString b = writePicture(QStringLiteral("b.png"));
    auto *files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(a), QUrl(QStringLiteral("https://pictavo.example/x.png")),
                    QUrl::fromLocalFile(b)});
    // Three addresses go in and two come out: the web address in the middle is dropped and the
    // order of the others kept.
    EXPECT_EQ(pasted(files), QStringList({a, b}));

    // A picture copied from another program becomes image_1.png.
    auto *picture = new QMimeData;
    // The sides differ on purpose: 48 × 32 must come back as it was, neither squared nor scaled to
    // an icon's size.
    picture->setImageData(vxtest::solid(48, 32, QColor(10, 200, 90)));
    const QStringList pictures = pasted(picture);
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_TRUE(pictures.first().endsWith(QLatin1String("/image_1.png")));
    EXPECT_TRUE(pictures.first().startsWith(vx::temporaryRoots().first()));
    EXPECT_EQ(QImage(pictures.first()).size(), QSize(48, 32));

    // PDF data keeps its type.
    auto *pdf = new QMimeData;
    const QByteArray pdfBytes("%PDF-1.4\n% pasted\n");
    pdf->setData(QStringLiteral("application/pdf"), pdfBytes);
    const QStringList pdfs = pasted(pdf);
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_TRUE(pdfs.first().endsWith(QLatin1String("/image_1.pdf")));
    EXPECT_EQ(vxtest::readAll(pdfs.first()), pdfBytes);
    // Each paste writes to a folder of its own, so a name such as image_1 can come again without
    // overwriting an earlier file.
    EXPECT_NE(QFileInfo(pdfs.first()).absolutePath(), QFileInfo(pictures.first()).absolutePath());

    // Text alone: nothing.
    auto *text = new QMimeData;
    text->setText(QStringLiteral("just words"));
    EXPECT_TRUE(pasted(text).isEmpty());
}

TEST_F(MainWindowCommands, CopiedIconsPasteAsFilesInTheLoadedMode)
{
    ASSERT_TRUE(load({writePicture(QStringLiteral("a.png"))}));
    QSignalSpy copied(commands, &VXMainWindowCommands::copied);
    window->performCommand(VXMenuCommand::Copy);
    ASSERT_TRUE(copied.wait(60000));
    // With files on the clipboard, paste is enabled in the loaded mode.
    EXPECT_TRUE(window->validateMenuItem(VXMenuCommand::Paste));
    QSignalSpy road(window.get(), &VXMainWindowController::openFilesRequested);
    window->performCommand(VXMenuCommand::Paste);
    ASSERT_EQ(road.size(), 1);
    // The clipboard also carries the icon as image/png, yet the paste must hand over the file that
    // the copy wrote: files go before picture data.
    EXPECT_EQ(road.first().first().toStringList(),
              QStringList({copied.first().first().value<QList<QUrl>>().first().toLocalFile()}));
}

TEST_F(MainWindowCommands, PastedFilesTakeTheOpenFilesRoadAndFollowTheMode)
{
    // This test uses a window of its own, owned by the delegate, because it follows the pasted
    // files from the window into the delegate's queue.
    VXAppDelegate delegate;
    delegate.setOpenFilesDelay(std::chrono::milliseconds(0));
    delegate.setMainWindowController(std::make_unique<VXMainWindowController>());
    VXMainWindowController *road = delegate.mainWindowController();
    road->setWindowResizeDuration(0);
    VXImageDropViewController *editor = road->imageDropViewController();
    const QString picture = writePicture(QStringLiteral("pasted.png"));
    // New data is made for each paste, because the clipboard owns what it was given before.
    auto pasteFile = [&] {
        auto *data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(picture)});
        QGuiApplication::clipboard()->setMimeData(data);
        road->performCommand(VXMenuCommand::Paste);
    };

    // On the first screen the file opens as the picture.
    pasteFile();
    // Read before the event loop runs again, while the pasted file is still waiting to be opened.
    EXPECT_EQ(delegate.filesToOpen().value_or(QStringList()), QStringList({picture}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->dropControllerState() == VXDropControllerStateExport; }, 10000));

    // In restore mode the same paste restores the file's icon.
    road->showCleanView();
    QSignalSpy restored(road->cleanController(), &VXCleanViewController::batchRestored);
    pasteFile();
    ASSERT_TRUE(restored.wait(10000));
    EXPECT_EQ(restored.first().first().value<VXRestoreResult>().restored, QStringList({picture}));
    // The delegate and its window are destroyed at the end of this scope, so all three queues are
    // drained first, and then the events they posted are delivered.
    delegate.fileOpenQueue()->waitUntilAllOperationsAreFinished();
    road->cleanController()->restorer().waitUntilIdle();
    editor->fileReadingQueue().waitUntilAllOperationsAreFinished();
    QCoreApplication::processEvents();
}

TEST_F(MainWindowCommands, MenuExportsAreTheEditorsExports)
{
    ASSERT_TRUE(load({writePicture(QStringLiteral("a.png"), QColor(200, 40, 40), 256)}));
    auto chooser = std::make_shared<exporttest::ScriptedChooser>();
    drop->exports().setChooser(chooser);
    using C = VXMenuCommand;
    const C exports[] = {C::SaveDocumentAs, C::ExportAsICNS,      C::ExportAsIconset, C::ExportAsFolder,
                         C::ExportAsPNG,    C::ExportAsJPG,       C::ExportAsWindowICO, C::ExportAsFavicon,
                         C::ExportAndroid,  C::ExportIOS};
    // Each asks for its destination with the editor's panel (cancelled here).
    for (const C command : exports) {
        // The chooser keeps its panels over the whole loop, so each command is measured by the
        // difference it makes.
        const qsizetype before = chooser->panels.size();
        window->performCommand(command);
        EXPECT_EQ(chooser->panels.size(), before + 1) << QMetaEnum::fromType<C>().valueToKey(int(command));
    }
    // These are the panels of SaveDocumentAs and ExportAsICNS, the first two in the list; both
    // must suggest the same file name.
    EXPECT_EQ(chooser->panels.at(0).request.nameField, chooser->panels.at(1).request.nameField);

    // And one goes all the way.
    const QString target = dir + QStringLiteral("/menu.png");
    chooser->answers = {target};
    // Created after the cancelled exports, so its first signal belongs to the export below.
    QSignalSpy finished(drop, &VXImageDropViewController::exportFinished);
    window->performCommand(C::ExportAsPNG);
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(finished.first().at(0).value<VXExportKind>(), VXExportKind::PNG);
    EXPECT_TRUE(QImageReader(target).canRead());
    // Lets the export's remaining work end before the fixture is taken down.
    drop->exports().settle();
}

