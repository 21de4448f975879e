#pragma once

// The automation requests from a shell:
//   Pictavo --set-icon-to-folder --image P --folder F [--template N]
//   Pictavo --open-with-file --file P [--template N]
//   Pictavo --restore-icon --file P
// The request goes to the running Pictavo over the session bus, or, when none
// runs, is handled here without a window (open-with-file starts Pictavo and
// hands the file to it). The answer's code is printed; the exit status is
// 0 for 4 and 2, 1 for 5, 64 for 100 and for a command line that cannot be
// read. A missing option is a missing parameter, which the handler answers.

#include "app/shell/automation/VXShortcutsIntents.h"

#include <QString>
#include <QStringList>

#include <chrono>

namespace VXAutomationCommandLine {

enum class Command {
    None,
    SetIconToFolder,
    OpenWithFile,
    RestoreIcon,
};

struct Request
{
    Command command = Command::None;
    VXSetIconToFolderIntent setIcon;
    VXOpenWithFileIntent openWithFile;
    VXRestoreIconIntent restoreIcon;
    // Why the command line cannot be read; empty when it can.
    QString error;
};

inline constexpr int kExitUsage = 64;

// The command the first argument names (arguments without the program).
Command commandOf(const QStringList &arguments);

// Reads the request; paths are made absolute against workingFolder.
Request parse(const QStringList &arguments, const QString &workingFolder);

// The exit status of a response code.
int exitStatus(qint64 code);

// How long the running Pictavo may take to answer (above the service's own
// timeout, so its answer comes first).
inline constexpr std::chrono::milliseconds kCallTimeout{25000};

// Runs the command line of a process that was started for it, and returns
// the exit status. It makes its own application object.
int run(int argc, char **argv);

// A launch of the window (arguments without the program): files and links
// to open, a question for the usage, or an option no launch takes (Qt's own
// options are taken out by the application object first). After "--send"
// every argument is a file; a file whose name starts with "-" is given as
// "./-name".
enum class Launch {
    Open,
    Help,
    UnknownOption,
};
inline constexpr char kServiceArgument[] = "--gapplication-service";
Launch launchOf(const QStringList &arguments, QString *unknownOption = nullptr);

// Prints the usage (to stdout for Help, with the option to stderr
// otherwise) and returns the exit status of the launch.
int refuseLaunch(Launch launch, const QString &unknownOption);

} // namespace VXAutomationCommandLine
