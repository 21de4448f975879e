#pragma once

// The "Send to Pictavo" entry of the file managers: their actions run
// `Pictavo --send FILE...`, and the files go the road of files opened from
// outside (the delegate's pending list and the open-files queue). Only local
// files are taken.

#include <QList>
#include <QStringList>
#include <QUrl>

class VXAppDelegate;

class VXSendToPictavo
{
public:
    // The option of the file managers' actions; every argument after it is
    // a file, never an option.
    static constexpr char kArgument[] = "--send";

    // The local files among the arguments that follow --send: paths made
    // absolute, file URLs kept, every other URL left out.
    static QList<QUrl> urlsFromArguments(const QStringList &arguments);

    // The paths go to the delegate's openFiles(); without any, nothing
    // happens.
    void sendToPictavo(const QStringList &paths, VXAppDelegate *appDelegate) const;
};
