#include "app/shell/automation/VXAutomationCommandLine.h"

#include "app/shell/VXSingleInstance.h"
#include "app/shell/automation/VXSendToPictavo.h"
#include "app/shell/automation/VXShortcutsAdaptor.h"
#include "app/shell/automation/VXShortcutsService.h"
#include "platform/VXSettings.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <map>
#include <optional>

namespace VXAutomationCommandLine {

namespace {

const char kUsage[] =
    "usage: Pictavo --set-icon-to-folder --image PICTURE --folder FOLDER [--template N]\n"
    "       Pictavo --open-with-file --file FILE [--template N]\n"
    "       Pictavo --restore-icon --file FILE\n"
    "Prints the answer: 4 done, 2 opened, 5 failed, 100 a parameter is missing.\n"
    "       Pictavo [PICTURE, FILE or FOLDER ...]\n"
    "Opens the window with them, or hands them to the running Pictavo.\n";

// How long a Pictavo started for open-with-file may take to come up.
constexpr std::chrono::milliseconds kStartTimeout{30000};

const std::map<QString, Command> &commands()
{
    static const std::map<QString, Command> table = {
        {QStringLiteral("--set-icon-to-folder"), Command::SetIconToFolder},
        {QStringLiteral("--open-with-file"), Command::OpenWithFile},
        {QStringLiteral("--restore-icon"), Command::RestoreIcon},
    };
    return table;
}

// The options each command takes.
QStringList optionsOf(Command command)
{
    switch (command) {
    case Command::SetIconToFolder:
        return {QStringLiteral("--image"), QStringLiteral("--folder"), QStringLiteral("--template")};
    case Command::OpenWithFile:
        return {QStringLiteral("--file"), QStringLiteral("--template")};
    case Command::RestoreIcon:
        return {QStringLiteral("--file")};
    case Command::None:
        break;
    }
    return {};
}

// An option of any command.
bool isKnownOption(const QString &argument)
{
    for (const auto &[name, command] : commands())
        if (optionsOf(command).contains(argument))
            return true;
    return false;
}

// A path argument made absolute; a file URL and an empty value stay as given.
QString absolute(const QString &value, const QString &workingFolder)
{
    if (value.isEmpty() || value.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return value;
    return QDir::cleanPath(QDir(workingFolder).absoluteFilePath(value));
}

void print(qint64 code)
{
    std::printf("%lld\n", static_cast<long long>(code));
    std::fflush(stdout);
}

void complain(const QString &what)
{
    std::fprintf(stderr, "Pictavo: %s\n", qPrintable(what));
}

QDBusMessage callOf(const Request &request)
{
    const auto method = [](const char *member) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QLatin1String(VXSingleInstance::kServiceName), QLatin1String(VXSingleInstance::kObjectPath),
            QLatin1String(VXShortcutsAdaptor::kInterface), QLatin1String(member));
        // The command line runs the request itself when no Pictavo runs; the
        // bus starts none.
        call.setAutoStartService(false);
        return call;
    };
    QDBusMessage call;
    switch (request.command) {
    case Command::SetIconToFolder:
        call = method("SetIconToFolder");
        call << request.setIcon.image << request.setIcon.folder << request.setIcon.iconTemplate;
        break;
    case Command::OpenWithFile:
        call = method("OpenWithFile");
        call << request.openWithFile.file << request.openWithFile.iconTemplate;
        break;
    case Command::RestoreIcon:
        call = method("RestoreIcon");
        call << request.restoreIcon.file;
        break;
    case Command::None:
        break;
    }
    return call;
}

// The running Pictavo's answer; empty when none runs (any more).
std::optional<qint64> forward(const Request &request)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusMessage reply = bus.call(callOf(request), QDBus::Block, int(kCallTimeout.count()));
    if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1)
        return reply.arguments().constFirst().toLongLong();
    const QString error = reply.errorName();
    if (error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
        || error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return std::nullopt;
    complain(QStringLiteral("the running Pictavo did not answer: %1").arg(reply.errorMessage()));
    return VXIntentResponseCode::Failure;
}

bool pictavoRuns()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface()
        && bus.interface()->isServiceRegistered(QLatin1String(VXSingleInstance::kServiceName)).value();
}

// Set icon or restore, here and without a window.
qint64 runHere(const Request &request)
{
    VXShortcutsService service;
    QEventLoop loop;
    qint64 answer = VXIntentResponseCode::Failure;
    const auto done = [&](qint64 code) {
        answer = code;
        loop.quit();
    };
    if (request.command == Command::SetIconToFolder)
        service.setIconToFolder(request.setIcon, done);
    else
        service.restoreIcon(request.restoreIcon, done);
    if (service.pendingRequests() > 0)
        loop.exec();
    return answer;
}

// Starts the program with its window, as the desktop would, and waits until
// it serves the bus.
bool startPictavo(const QByteArray &platform, const QStringList &arguments, bool waitForBus)
{
    QProcess pictavo;
    pictavo.setProgram(QCoreApplication::applicationFilePath());
    pictavo.setArguments(arguments);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (platform.isNull())
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    else
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLocal8Bit(platform));
    pictavo.setProcessEnvironment(environment);
    if (!pictavo.startDetached())
        return false;
    if (!waitForBus || pictavoRuns())
        return true;
    QDBusServiceWatcher watcher(QLatin1String(VXSingleInstance::kServiceName), QDBusConnection::sessionBus(),
                                QDBusServiceWatcher::WatchForRegistration);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, &QEventLoop::quit);
    QTimer::singleShot(kStartTimeout, &loop, &QEventLoop::quit);
    if (!pictavoRuns())
        loop.exec();
    return pictavoRuns();
}

qint64 openHere(const Request &request, const QByteArray &platform)
{
    // Missing and unusable files are answered without starting anything.
    qint64 answer = VXIntentResponseCode::Failure;
    VXOpenWithFileIntentHandler().handleOpenWithFile(request.openWithFile,
                                                     [&](const VXIntentResponse &r) { answer = r.code; });
    if (answer != VXIntentResponseCode::ContinueInApp)
        return answer;
    if (!QDBusConnection::sessionBus().isConnected()) {
        // Without a session bus the file is handed over as an opened file,
        // without its template.
        const QString path = VXShortcutsPaths::localPath(request.openWithFile.file);
        return startPictavo(platform, {path}, false) ? answer : VXIntentResponseCode::Failure;
    }
    if (!startPictavo(platform, {}, true)) {
        complain(QStringLiteral("Pictavo did not start"));
        return VXIntentResponseCode::Failure;
    }
    return forward(request).value_or(VXIntentResponseCode::Failure);
}

} // namespace

Command commandOf(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return Command::None;
    const auto found = commands().find(arguments.constFirst());
    return found == commands().end() ? Command::None : found->second;
}

Request parse(const QStringList &arguments, const QString &workingFolder)
{
    Request request;
    request.command = commandOf(arguments);
    if (request.command == Command::None) {
        request.error = QStringLiteral("no automation command");
        return request;
    }
    const QStringList allowed = optionsOf(request.command);
    std::map<QString, QString> values;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString option = arguments.at(i);
        QString value;
        bool hasValue = false;
        const qsizetype equals = option.indexOf(QLatin1Char('='));
        if (option.startsWith(QLatin1String("--")) && equals > 0) {
            value = option.mid(equals + 1);
            option.truncate(equals);
            hasValue = true;
        }
        if (!allowed.contains(option)) {
            request.error = QStringLiteral("%1 does not take %2").arg(arguments.constFirst(), option);
            return request;
        }
        if (values.count(option)) {
            request.error = QStringLiteral("%1 is given twice").arg(option);
            return request;
        }
        // An option without a value (last, or followed by another option) is
        // a missing parameter.
        if (!hasValue && i + 1 < arguments.size() && !isKnownOption(arguments.at(i + 1)))
            value = arguments.at(++i);
        values[option] = value;
    }

    int iconTemplate = VXIconTemplateUnknown;
    if (const auto found = values.find(QStringLiteral("--template")); found != values.end()) {
        bool ok = false;
        iconTemplate = found->second.toInt(&ok);
        if (!ok) {
            request.error = QStringLiteral("--template takes a number, not \"%1\"").arg(found->second);
            return request;
        }
    }
    const auto path = [&](const char *option) {
        const auto found = values.find(QLatin1String(option));
        return found == values.end() ? QString() : absolute(found->second, workingFolder);
    };
    request.setIcon = {path("--image"), path("--folder"), iconTemplate};
    request.openWithFile = {path("--file"), iconTemplate};
    request.restoreIcon = {path("--file")};
    return request;
}

int exitStatus(qint64 code)
{
    switch (code) {
    case VXIntentResponseCode::Success:
    case VXIntentResponseCode::ContinueInApp:
        return 0;
    case VXIntentResponseCode::MissingParameter:
        return kExitUsage;
    default:
        return 1;
    }
}

int run(int argc, char **argv)
{
    // No window is shown here: the application runs on no display.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Pictavo"));
    QCoreApplication::setApplicationName(QStringLiteral("Pictavo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PICTAVO_VERSION));

    const Request request = parse(app.arguments().mid(1), QDir::currentPath());
    if (!request.error.isEmpty()) {
        complain(request.error);
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    vx::registerDefaultPrefs();

    std::optional<qint64> answer;
    if (pictavoRuns())
        answer = forward(request);
    if (!answer)
        answer = request.command == Command::OpenWithFile ? openHere(request, platform) : runHere(request);
    print(*answer);
    return exitStatus(*answer);
}

Launch launchOf(const QStringList &arguments, QString *unknownOption)
{
    const QStringList options =
        arguments.mid(0, arguments.indexOf(QLatin1String(VXSendToPictavo::kArgument)));
    if (options.contains(QLatin1String("--help")) || options.contains(QLatin1String("-h")))
        return Launch::Help;
    for (const QString &option : options) {
        if (option.startsWith(QLatin1Char('-')) && option != QLatin1String(kServiceArgument)) {
            if (unknownOption)
                *unknownOption = option;
            return Launch::UnknownOption;
        }
    }
    return Launch::Open;
}

int refuseLaunch(Launch launch, const QString &unknownOption)
{
    if (launch == Launch::Help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    complain(QStringLiteral("unknown option %1").arg(unknownOption));
    std::fputs(kUsage, stderr);
    return kExitUsage;
}

} // namespace VXAutomationCommandLine
