#include "app/shell/VXAppDelegate.h"
#include "app/shell/VXSingleInstance.h"
#include "app/shell/automation/VXAutomationCommandLine.h"
#include "app/shell/automation/VXSendToPictavo.h"
#include "app/shell/automation/VXShortcutsAdaptor.h"
#include "app/shell/automation/VXShortcutsService.h"
#include "platform/VXSettings.h"

#include <QApplication>
#include <QIcon>

namespace {

QStringList commandLineArguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

int main(int argc, char **argv)
{
    // Automation requests from a shell run without the window, and so does
    // a question for the usage.
    const QStringList given = commandLineArguments(argc, argv);
    if (VXAutomationCommandLine::commandOf(given) != VXAutomationCommandLine::Command::None)
        return VXAutomationCommandLine::run(argc, argv);
    if (VXAutomationCommandLine::launchOf(given) == VXAutomationCommandLine::Launch::Help)
        return VXAutomationCommandLine::refuseLaunch(VXAutomationCommandLine::Launch::Help, {});

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Pictavo"));
    QCoreApplication::setApplicationName(QStringLiteral("Pictavo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PICTAVO_VERSION));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Pictavo"));
    QGuiApplication::setDesktopFileName(QLatin1String(VXSingleInstance::kServiceName));
    QGuiApplication::setWindowIcon(QIcon::fromTheme(QLatin1String(VXSingleInstance::kServiceName),
                                                    QIcon(QStringLiteral(":/app/pictavo.svg"))));

    QStringList arguments = app.arguments().mid(1);
    QString unknownOption;
    if (VXAutomationCommandLine::launchOf(arguments, &unknownOption)
        == VXAutomationCommandLine::Launch::UnknownOption)
        return VXAutomationCommandLine::refuseLaunch(VXAutomationCommandLine::Launch::UnknownOption,
                                                     unknownOption);
    // Started by the session bus (the desktop entry is D-Bus activatable).
    const bool launchedAsService =
        arguments.removeAll(QLatin1String(VXAutomationCommandLine::kServiceArgument)) > 0;
    // A file manager's "Send to Pictavo": every argument after --send is a file.
    QList<QUrl> urls;
    QVariantMap platformData;
    if (const qsizetype send = arguments.indexOf(QLatin1String(VXSendToPictavo::kArgument)); send >= 0) {
        urls = VXSendToPictavo::urlsFromArguments(arguments.mid(send + 1));
        platformData.insert(QLatin1String(VXSingleInstance::kSendToPictavoKey), true);
    } else {
        urls = VXSingleInstance::urlsFromArguments(arguments);
    }

    // A second launch hands its files to the running instance and ends. The
    // automation interface is exported with the instance's object.
    VXShortcutsService shortcuts;
    VXSingleInstance instance;
    new VXShortcutsAdaptor(&instance, &shortcuts);
    if (instance.start(urls, platformData) == VXSingleInstance::Role::HandedOver)
        return 0;

    vx::registerDefaultPrefs();
    VXAppDelegate delegate;
    delegate.setLaunchedAsService(launchedAsService);
    delegate.setShortcutsService(&shortcuts);
    QObject::connect(&instance, &VXSingleInstance::openRequested, &delegate, &VXAppDelegate::openFiles);
    QObject::connect(&instance, &VXSingleInstance::sendRequested, &delegate, &VXAppDelegate::sendToPictavo);
    QObject::connect(&instance, &VXSingleInstance::urlRequested, &delegate, &VXAppDelegate::openURL);
    QObject::connect(&instance, &VXSingleInstance::activateRequested, &delegate,
                     [&delegate] { delegate.applicationShouldHandleReopen(true); });
    delegate.applicationDidFinishLaunching();
    // A service launch waits for the call that started it.
    if (!launchedAsService || !urls.isEmpty())
        instance.receive(urls, platformData);
    return app.exec();
}
