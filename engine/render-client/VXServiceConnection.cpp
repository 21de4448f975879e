#include "engine/render-client/VXServiceConnection.h"

#include "engine/render-client/VXDocumentTransport.h"
#include "engine/render-client/VXServiceChannel.h"

#include <QMetaObject>

VXServiceConnection::VXServiceConnection(const QString &serviceName)
    : m_serviceName(serviceName)
{
    m_thread.setObjectName(QStringLiteral("%1.connection").arg(serviceName));
    m_channel = new VXServiceChannel(serviceName);
    m_channel->moveToThread(&m_thread);
}

VXServiceConnection::~VXServiceConnection()
{
    if (m_thread.isRunning()) {
        QMetaObject::invokeMethod(m_channel, [channel = m_channel]() { delete channel; },
                                  Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    } else {
        delete m_channel;
    }
}

void VXServiceConnection::resume()
{
    if (!m_thread.isRunning())
        m_thread.start();
}

qint64 VXServiceConnection::servicePid() const
{
    return m_channel->servicePid.load();
}

int VXServiceConnection::serviceStartCount() const
{
    return m_channel->serviceStarts.load();
}

void VXServiceConnection::send(VXAgentMessage message, QSizeF size,
                               const std::shared_ptr<VXImageWrapper> &document, DataReply dataReply,
                               ICOReply icoReply)
{
    VXServiceChannel::Outgoing outgoing;
    vx::wire::Request request;
    request.id = outgoing.id = m_nextId++;
    request.message = outgoing.message = message;
    request.size = size;
    // Archived and framed here, on the sender's thread: the document may
    // change after the call.
    request.document = vx::archivedDocument(document, &outgoing.archiveError);
    if (outgoing.archiveError.isEmpty())
        outgoing.frame = vx::wire::frame(vx::wire::encodeRequest(request));
    outgoing.dataReply = std::move(dataReply);
    outgoing.icoReply = std::move(icoReply);
    QMetaObject::invokeMethod(
        m_channel,
        [channel = m_channel, outgoing = std::move(outgoing)]() mutable {
            channel->submit(std::move(outgoing));
        },
        Qt::QueuedConnection);
}

void VXServiceConnection::previewForSize(QSizeF size, const std::shared_ptr<VXImageWrapper> &withImage,
                                         DataReply withReply)
{
    send(VXAgentMessage::previewForSize, size, withImage, std::move(withReply), nullptr);
}

void VXServiceConnection::thumbnailForSize(QSizeF size, const std::shared_ptr<VXImageWrapper> &withImage,
                                           DataReply withReply)
{
    send(VXAgentMessage::thumbnailForSize, size, withImage, std::move(withReply), nullptr);
}

void VXServiceConnection::processedOriginal(const std::shared_ptr<VXImageWrapper> &image,
                                            DataReply withReply)
{
    send(VXAgentMessage::processedOriginal, QSizeF(), image, std::move(withReply), nullptr);
}

void VXServiceConnection::coverThumbnailForSize(QSizeF size,
                                                const std::shared_ptr<VXImageWrapper> &withImage,
                                                DataReply withReply)
{
    send(VXAgentMessage::coverThumbnailForSize, size, withImage, std::move(withReply), nullptr);
}

void VXServiceConnection::thumbnailContainedInSize(QSizeF size,
                                                   const std::shared_ptr<VXImageWrapper> &withImage,
                                                   DataReply withReply)
{
    send(VXAgentMessage::thumbnailContainedInSize, size, withImage, std::move(withReply), nullptr);
}

void VXServiceConnection::icoWithImage(const std::shared_ptr<VXImageWrapper> &image, ICOReply withReply)
{
    send(VXAgentMessage::icoWithImage, QSizeF(), image, nullptr, std::move(withReply));
}

void VXServiceConnection::faviconWithImage(const std::shared_ptr<VXImageWrapper> &image,
                                           ICOReply withReply)
{
    send(VXAgentMessage::faviconWithImage, QSizeF(), image, nullptr, std::move(withReply));
}
