#include "app/editor/intake/VXEditorIntake.h"

#include "app/VXAppLog.h"
#include "app/VXGuiThread.h"
#include "app/editor/VXPreferredAppearance.h"
#include "app/editor/controls/VXDroppedFiles.h"
#include "app/editor/intake/VXDroppedPicture.h"
#include "app/editor/intake/VXFilePromise.h"
#include "app/editor/intake/VXPictureReader.h"
#include "platform/VXNamedColors.h"
#include "platform/VXResources.h"
#include "platform/VXSerialQueue.h"
#include "platform/VXTemporaryDirectory.h"

#include <QFileDialog>
#include <QMimeData>
#include <QUrl>

VXEditorIntake::VXEditorIntake(QObject *parent)
    : QObject(parent), m_filePromise(std::make_unique<VXFilePromise>()),
      m_stopping(std::make_shared<std::atomic<bool>>(false)),
      m_fileReadingQueue(std::make_unique<VXSerialQueue>())
{
    connect(m_filePromise.get(), &VXFilePromise::fulfilled, this,
            [this](const QStringList &paths, const std::shared_ptr<vx::WorkingFolder> &folder) {
                m_handOverFolder = folder;
                Q_EMIT filesReceived(paths);
                m_handOverFolder.reset();
            });
}

VXEditorIntake::~VXEditorIntake()
{
    m_stopping->store(true);
    // Running operations end before the objects they use.
    m_fileReadingQueue.reset();
}

bool VXEditorIntake::dropReceived(const QMimeData *data, bool takesPromises)
{
    VX_ASSERT_GUI_THREAD();
    const QStringList paths = vxLocalFilesOfDrop(data);
    if (takesPromises && paths.isEmpty()) {
        // Taken from the drag source once: each read may fetch the data anew.
        const VXDroppedPicture picture = VXDroppedPicture::fromMimeData(data);
        if (!picture.isEmpty())
            return awaitDroppedPicture(picture);
    }
    m_filePromise->clear();
    Q_EMIT filesReceived(paths);
    return true;
}

bool VXEditorIntake::awaitDroppedPicture(const VXDroppedPicture &picture)
{
    // A picture without a file is the promise: it is written into a fresh
    // folder, and awaited there like a promised file.
    if (picture.isTooLarge()) {
        qCWarning(vxAppLog, "Dropped picture data of %lld bytes refused", static_cast<long long>(picture.bytes.size()));
        Q_EMIT dropRefused();
        return false;
    }
    const vx::TemporaryFolder folder = vx::temporaryDirectory();
    if (!folder) {
        qCWarning(vxAppLog, "No folder for a dropped picture: %s", qPrintable(folder.error));
        Q_EMIT dropRefused();
        return false;
    }
    if (!m_filePromise->await(folder, {picture.fileName}))
        return false;
    // The "drag source" writes the file; the watcher sees it arrive.
    const QString target = folder.path + QLatin1Char('/') + picture.fileName;
    m_fileReadingQueue->addOperation([picture, target, owner = folder.owner] {
        if (!picture.writeTo(target))
            qCWarning(vxAppLog, "The dropped picture could not be written to %s", qPrintable(target));
    });
    return true;
}

void VXEditorIntake::openFiles(const QStringList &files)
{
    VX_ASSERT_GUI_THREAD();
    if (files.isEmpty())
        return;
    // Read on the GUI thread, before the work is queued.
    const vx::Appearance appearance = vxPreferredAppearance();
    const QString blankPicture = vx::bundleResourcePath(QStringLiteral("template_background"), QStringLiteral("png"));
    m_fileReadingQueue->addOperation([this, stopping = m_stopping, files, appearance, blankPicture,
                                      handOver = m_handOverFolder] {
        const ImageList images = VXPictureReader::documentsFromFiles(files, appearance, blankPicture, *stopping);
        if (stopping->load())
            return;
        if (images.isEmpty())
            qCWarning(vxAppLog, "No picture could be read from %lld dropped item(s)", static_cast<long long>(files.size()));
        QMetaObject::invokeMethod(this, [this, images] {
            if (images.isEmpty())
                Q_EMIT nothingRead();
            else
                Q_EMIT picturesRead(images);
        }, Qt::QueuedConnection);
    });
}

void VXEditorIntake::readReplacement(const QString &file, int templateCode)
{
    VX_ASSERT_GUI_THREAD();
    const vx::Appearance appearance = vxPreferredAppearance();
    // Read off the GUI thread; an SVG is rasterised like any opened one.
    m_fileReadingQueue->addOperation([this, stopping = m_stopping, file, templateCode, appearance] {
        const auto document = VXPictureReader::replacementFromFile(file, templateCode, appearance);
        if (stopping->load())
            return;
        QMetaObject::invokeMethod(this, [this, document] {
            if (document)
                Q_EMIT replacementRead(document);
            else
                Q_EMIT replacementFailed();
        }, Qt::QueuedConnection);
    });
}

void VXEditorIntake::openDocumentPanel(QWidget *parent)
{
    VX_ASSERT_GUI_THREAD();
    auto *panel = new QFileDialog(parent);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setLabelText(QFileDialog::Accept, tr("Select a picture"));
    connect(panel, &QFileDialog::filesSelected, this, &VXEditorIntake::openFiles);
    panel->open();
}
