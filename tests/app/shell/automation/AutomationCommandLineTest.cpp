// Reading the automation command line: paths made absolute, missing options
// left for the handler to answer, anything else refused; exit statuses.

#include "app/shell/automation/VXAutomationCommandLine.h"

#include <gtest/gtest.h>

namespace {

using namespace VXAutomationCommandLine;

QStringList words(const char *line)
{
    return QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

TEST(AutomationCommandLine, ReadsTheRequestOfEachCommand)
{
    const QString cwd = QStringLiteral("/home/me/work");
    struct Case
    {
        const char *line;
        Command command;
        const char *image, *folder, *file;
        int iconTemplate;
    };
    const Case cases[] = {
        {"--set-icon-to-folder --image p.png --folder out --template 2", Command::SetIconToFolder,
         "/home/me/work/p.png", "/home/me/work/out", "", 2},
        {"--set-icon-to-folder --folder=/abs/dir --image=../up.png", Command::SetIconToFolder, "/home/me/up.png",
         "/abs/dir", "", 0},
        {"--set-icon-to-folder --image file:///a%20b.png --folder /f", Command::SetIconToFolder, "file:///a%20b.png",
         "/f", "", 0},
        // Missing options and options without a value reach the handler empty.
        {"--set-icon-to-folder", Command::SetIconToFolder, "", "", "", 0},
        {"--set-icon-to-folder --image --folder /f", Command::SetIconToFolder, "", "/f", "", 0},
        {"--set-icon-to-folder --folder /f --image", Command::SetIconToFolder, "", "/f", "", 0},
        {"--set-icon-to-folder --image= --folder /f", Command::SetIconToFolder, "", "/f", "", 0},
        // A value that looks like an option of no command is a value.
        {"--set-icon-to-folder --image -dash.png --folder /f", Command::SetIconToFolder,
         "/home/me/work/-dash.png", "/f", "", 0},
        {"--open-with-file --file a.svg --template 37", Command::OpenWithFile, "", "", "/home/me/work/a.svg", 37},
        {"--open-with-file --template -4", Command::OpenWithFile, "", "", "", -4},
        {"--restore-icon --file .", Command::RestoreIcon, "", "", "/home/me/work", 0},
        {"--restore-icon", Command::RestoreIcon, "", "", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const Request request = parse(words(c.line), cwd);
        ASSERT_TRUE(request.error.isEmpty()) << qPrintable(request.error);
        EXPECT_EQ(request.command, c.command);
        switch (c.command) {
        case Command::SetIconToFolder:
            EXPECT_EQ(request.setIcon.image, QLatin1String(c.image));
            EXPECT_EQ(request.setIcon.folder, QLatin1String(c.folder));
            EXPECT_EQ(request.setIcon.iconTemplate, c.iconTemplate);
            break;
        case Command::OpenWithFile:
            EXPECT_EQ(request.openWithFile.file, QLatin1String(c.file));
            EXPECT_EQ(request.openWithFile.iconTemplate, c.iconTemplate);
            break;
        case Command::RestoreIcon:
            EXPECT_EQ(request.restoreIcon.file, QLatin1String(c.file));
            break;
        case Command::None:
            break;
        }
    }
}

TEST(AutomationCommandLine, RefusesWhatNoCommandTakes)
{
    const char *lines[] = {
        "--restore-icon --image a.png",
        "--restore-icon --template 2 --file a",
        "--open-with-file --folder /f",
        "--set-icon-to-folder --image a --image b --folder /f",
        "--set-icon-to-folder --image a --folder /f --template two",
        "--set-icon-to-folder --image a --folder /f --template",
        "--set-icon-to-folder stray",
        "--set-icon-to-folder --verbose",
        "picture.png",
        "",
    };
    for (const char *line : lines) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(parse(words(line), QStringLiteral("/w")).error.isEmpty());
    }
    // Only the first argument names a command.
    EXPECT_EQ(commandOf(words("picture.png --restore-icon")), Command::None);
    EXPECT_EQ(commandOf(words("--restore-icon --file x")), Command::RestoreIcon);
}

TEST(AutomationCommandLine, ExitStatusFollowsTheAnswer)
{
    const std::pair<qint64, int> cases[] = {{4, 0}, {2, 0}, {5, 1}, {100, 64}, {0, 1}, {-1, 1}};
    for (const auto &[code, status] : cases)
        EXPECT_EQ(exitStatus(code), status) << code;
}

TEST(AutomationCommandLine, AWindowLaunchOpensFilesAndRefusesOptionsItDoesNotTake)
{
    struct Case
    {
        const char *line;
        Launch launch;
        const char *unknown;
    };
    const Case cases[] = {
        {"", Launch::Open, ""},
        {"picture.png /home/me/Folder pictavo://x-callback-url/openfiles", Launch::Open, ""},
        {"--gapplication-service", Launch::Open, ""},
        {"./-dash.png", Launch::Open, ""},
        // Everything after --send is a file, whatever it looks like.
        {"--send /a --help -x", Launch::Open, ""},
        {"--help", Launch::Help, ""},
        {"picture.png -h", Launch::Help, ""},
        {"--bogus picture.png --help", Launch::Help, ""},
        {"--version", Launch::UnknownOption, "--version"},
        {"picture.png -x --send /a", Launch::UnknownOption, "-x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        QString unknown;
        EXPECT_EQ(launchOf(words(c.line), &unknown), c.launch);
        EXPECT_EQ(unknown, QLatin1String(c.unknown));
    }
    EXPECT_EQ(refuseLaunch(Launch::Help, {}), 0);
    EXPECT_EQ(refuseLaunch(Launch::UnknownOption, QStringLiteral("--bogus")), kExitUsage);
}

} // namespace
