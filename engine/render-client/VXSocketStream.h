#pragma once

// A connected local stream socket driven by the thread's event loop: reads
// whatever arrives, writes through a queue, and reports the end of the
// connection once. Writes never raise SIGPIPE. File descriptors may travel
// with the bytes: one sent with a write arrives with that write's first
// byte, and the reader takes them in the order they came.

#include "engine/render-client/VXAgentWire.h"

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

#include <deque>
#include <memory>
#include <utility>

#include <sys/types.h>

namespace vx {

// One send of the bytes on a stream socket, the descriptor (unless -1) going
// with the first byte; as send(2), never raising SIGPIPE.
ssize_t sendWithDescriptor(int socket, const char *bytes, size_t length, int descriptor);

// One receive into bytes, the descriptors that came with them appended to
// received (closed on exec); as recv(2). truncated tells whether some were
// cut off.
ssize_t receiveWithDescriptors(int socket, char *bytes, size_t length, std::deque<int> &received, bool *truncated);

} // namespace vx

class VXSocketStream : public QObject
{
    Q_OBJECT

public:
    // Takes ownership of the descriptor and makes it non-blocking.
    explicit VXSocketStream(int descriptor, QObject *parent = nullptr);
    ~VXSocketStream() override;

    bool isOpen() const { return m_descriptor >= 0; }

    // Most descriptors that may wait unclaimed; more ends the connection.
    static constexpr int kMaxWaitingDescriptors = 16;

    // Everything that can be read now, at most maxBytes, straight into the
    // reader; the number of bytes read. Descriptors that came with the bytes
    // wait for takeDescriptor(). Notices the end of the stream;
    // disconnected() follows from the event loop.
    qint64 readAvailableInto(vx::wire::FrameReader &reader, qint64 maxBytes = qint64(64) * 1024 * 1024);

    // The oldest descriptor received and not yet taken, now the caller's;
    // -1 when none waits.
    int takeDescriptor();

    // Queues the bytes, and the descriptor when one is given (it is the
    // stream's from here and closed once sent); they go out as the peer
    // takes them.
    void write(QByteArray bytes, int descriptor = -1);
    qint64 bytesToWrite() const { return m_queued; }

    // Closes now; nothing more is written or read.
    void abort();
    // Stops reading and closes once every queued byte was written.
    void closeAfterWriting();

Q_SIGNALS:
    void readyRead();
    void disconnected();

private:
    struct Outgoing
    {
        QByteArray bytes;
        int descriptor = -1;  // goes with the first byte
    };

    void flushQueue();
    ssize_t sendHead(const Outgoing &head);
    void endOfStream();
    void closeDescriptors();

    int m_descriptor;
    std::unique_ptr<QSocketNotifier> m_readNotifier;
    std::unique_ptr<QSocketNotifier> m_writeNotifier;
    std::deque<Outgoing> m_queue;
    std::deque<int> m_received;
    qsizetype m_headOffset = 0;
    qint64 m_queued = 0;
    bool m_closeWhenWritten = false;
    bool m_ended = false;
};
