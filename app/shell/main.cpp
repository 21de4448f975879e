#include "app/shell/VXAppDelegate.h"
#include "app/shell/VXSingleInstance.h"
#include "platform/VXSettings.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Pictavo"));
    QCoreApplication::setApplicationName(QStringLiteral("Pictavo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PICTAVO_VERSION));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Pictavo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("pictavo"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/app/pictavo.svg")));

    // A second launch hands its files to the running instance and ends.
    VXSingleInstance instance;
    const QList<QUrl> urls = VXSingleInstance::urlsFromArguments(app.arguments().mid(1));
    if (instance.start(urls) == VXSingleInstance::Role::HandedOver)
        return 0;

    vx::registerDefaultPrefs();
    VXAppDelegate delegate;
    QObject::connect(&instance, &VXSingleInstance::openRequested, &delegate, &VXAppDelegate::openFiles);
    QObject::connect(&instance, &VXSingleInstance::urlRequested, &delegate, &VXAppDelegate::openURL);
    QObject::connect(&instance, &VXSingleInstance::activateRequested, &delegate,
                     [&delegate] { delegate.applicationShouldHandleReopen(true); });
    delegate.applicationDidFinishLaunching();
    instance.receive(urls);
    return app.exec();
}
