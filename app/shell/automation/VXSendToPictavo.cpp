#include "app/shell/automation/VXSendToPictavo.h"

#include "app/shell/VXAppDelegate.h"
#include "app/shell/VXSingleInstance.h"

QList<QUrl> VXSendToPictavo::urlsFromArguments(const QStringList &arguments)
{
    QList<QUrl> files;
    for (const QUrl &url : VXSingleInstance::urlsFromArguments(arguments))
        if (url.isLocalFile())
            files << url;
    return files;
}

void VXSendToPictavo::sendToPictavo(const QStringList &paths, VXAppDelegate *appDelegate) const
{
    if (paths.isEmpty() || !appDelegate)
        return;
    appDelegate->openFiles(paths);
}
