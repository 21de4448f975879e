#include "engine/render-client/VXSocketStream.h"

#include <QMetaObject>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

VXSocketStream::VXSocketStream(int descriptor, QObject *parent)
    : QObject(parent), m_descriptor(descriptor)
{
    const int flags = ::fcntl(m_descriptor, F_GETFL);
    ::fcntl(m_descriptor, F_SETFL, flags | O_NONBLOCK);
    m_readNotifier = std::make_unique<QSocketNotifier>(m_descriptor, QSocketNotifier::Read);
    m_writeNotifier = std::make_unique<QSocketNotifier>(m_descriptor, QSocketNotifier::Write);
    m_writeNotifier->setEnabled(false);
    connect(m_readNotifier.get(), &QSocketNotifier::activated, this, [this] { Q_EMIT readyRead(); });
    connect(m_writeNotifier.get(), &QSocketNotifier::activated, this, [this] { flushQueue(); });
}

VXSocketStream::~VXSocketStream()
{
    m_readNotifier.reset();
    m_writeNotifier.reset();
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

qint64 VXSocketStream::readAvailableInto(vx::wire::FrameReader &reader, qint64 maxBytes)
{
    qint64 total = 0;
    constexpr qint64 kChunk = 1024 * 1024;
    while (m_descriptor >= 0 && total < maxBytes) {
        char *room = reader.prepareAppend(kChunk);
        if (!room)
            break;
        const ssize_t n = ::recv(m_descriptor, room, size_t(kChunk), 0);
        if (n > 0) {
            reader.commitAppend(n);
            total += n;
            if (n < kChunk)
                break;
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            endOfStream();
        break;
    }
    return total;
}

void VXSocketStream::write(QByteArray bytes)
{
    if (m_descriptor < 0 || bytes.isEmpty() || m_closeWhenWritten)
        return;
    m_queued += bytes.size();
    m_queue.push_back(std::move(bytes));
    flushQueue();
}

void VXSocketStream::flushQueue()
{
    while (m_descriptor >= 0 && !m_queue.empty()) {
        const QByteArray &head = m_queue.front();
        const ssize_t n = ::send(m_descriptor, head.constData() + m_headOffset,
                                 size_t(head.size() - m_headOffset), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                m_writeNotifier->setEnabled(true);
                return;
            }
            endOfStream();
            return;
        }
        m_headOffset += n;
        m_queued -= n;
        if (m_headOffset == head.size()) {
            m_queue.pop_front();
            m_headOffset = 0;
        }
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(false);
    if (m_closeWhenWritten && m_queue.empty())
        endOfStream();
}

void VXSocketStream::abort()
{
    // The notifiers may be the ones signalling right now.
    for (auto *notifier : {&m_readNotifier, &m_writeNotifier}) {
        if (*notifier) {
            (*notifier)->setEnabled(false);
            notifier->release()->deleteLater();
        }
    }
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
    m_queue.clear();
    m_queued = 0;
    m_headOffset = 0;
}

void VXSocketStream::closeAfterWriting()
{
    m_closeWhenWritten = true;
    if (m_readNotifier)
        m_readNotifier->setEnabled(false);
    flushQueue();
}

void VXSocketStream::endOfStream()
{
    abort();
    if (std::exchange(m_ended, true))
        return;
    // Reported from the event loop, never inside a read or write call.
    QMetaObject::invokeMethod(this, [this] { Q_EMIT disconnected(); }, Qt::QueuedConnection);
}
