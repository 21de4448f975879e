#pragma once

// Everything that brings files into the editor: drops (file names, and
// pictures given as data, which are awaited like promised files), the open
// panel, and the reading queue on which files become icon documents. The
// results come back on the GUI thread as signals; the drop controller
// decides what they mean in its mode.

#include "engine/document/VXImageWrapper.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <atomic>
#include <memory>

class QMimeData;
class QWidget;
class VXFilePromise;
struct VXDroppedPicture;
class VXSerialQueue;

namespace vx {
class WorkingFolder;
}

class VXEditorIntake : public QObject
{
    Q_OBJECT

public:
    using ImageList = QList<std::shared_ptr<VXImageWrapper>>;

    explicit VXEditorIntake(QObject *parent = nullptr);
    ~VXEditorIntake() override;

    // The serial queue on which files become documents, one drop after
    // another.
    VXSerialQueue &fileReadingQueue() const { return *m_fileReadingQueue; }
    VXFilePromise &filePromise() const { return *m_filePromise; }

    // A drop on the drop view. When takesPromises, a picture given as data
    // is written into a fresh folder and awaited there; any other drop
    // abandons what is awaited and hands its local paths over
    // (filesReceived). False when the drop is refused.
    bool dropReceived(const QMimeData *data, bool takesPromises);

    // Builds the documents of files on the reading queue, in the window's
    // appearance: picturesRead, or nothingRead when none could be built.
    void openFiles(const QStringList &files);
    // Builds the document of a replacement picture with a fresh template of
    // templateCode: replacementRead, or replacementFailed.
    void readReplacement(const QString &file, int templateCode);
    // The open panel ("Select a picture"), non-modal; the chosen files go to
    // openFiles().
    void openDocumentPanel(QWidget *parent);

Q_SIGNALS:
    // Local paths a drop carried, or the promised files once all arrived.
    void filesReceived(const QStringList &files);
    void picturesRead(const VXEditorIntake::ImageList &images);
    void nothingRead();
    void replacementRead(const std::shared_ptr<VXImageWrapper> &document);
    void replacementFailed();
    // A picture given as data could not be taken.
    void dropRefused();

private:
    bool awaitDroppedPicture(const VXDroppedPicture &picture);

    std::unique_ptr<VXFilePromise> m_filePromise;
    // The folder of promised files being handed over, while filesReceived
    // is delivered; the reading of those files then holds it.
    std::shared_ptr<vx::WorkingFolder> m_handOverFolder;
    std::shared_ptr<std::atomic<bool>> m_stopping;
    // Last: destroyed first, so no operation outlives what it uses.
    std::unique_ptr<VXSerialQueue> m_fileReadingQueue;
};
