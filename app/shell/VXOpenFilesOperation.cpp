#include "app/shell/VXOpenFilesOperation.h"

#include "app/shell/VXAppDelegate.h"

#include <QMetaObject>

bool VXOpenFilesOperation::main()
{
    VXAppDelegate *delegate = m_appDelegate;
    if (!delegate || !delegate->isReadyForFiles())
        return false;
    // The hand-over reads the pending paths when it runs, so paths that
    // arrive until then go with it.
    QMetaObject::invokeMethod(delegate, [delegate] { delegate->handOverFilesToOpen(); },
                              Qt::QueuedConnection);
    return true;
}
