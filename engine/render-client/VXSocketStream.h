#pragma once

// A connected local stream socket driven by the thread's event loop: reads
// whatever arrives, writes through a queue, and reports the end of the
// connection once. Writes never raise SIGPIPE.

#include "engine/render-client/VXAgentWire.h"

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

#include <deque>
#include <memory>

class VXSocketStream : public QObject
{
    Q_OBJECT

public:
    // Takes ownership of the descriptor and makes it non-blocking.
    explicit VXSocketStream(int descriptor, QObject *parent = nullptr);
    ~VXSocketStream() override;

    bool isOpen() const { return m_descriptor >= 0; }

    // Everything that can be read now, at most maxBytes, straight into the
    // reader; the number of bytes read. Notices the end of the stream;
    // disconnected() follows from the event loop.
    qint64 readAvailableInto(vx::wire::FrameReader &reader, qint64 maxBytes = qint64(64) * 1024 * 1024);

    // Queues the bytes; they go out as the peer takes them.
    void write(QByteArray bytes);
    qint64 bytesToWrite() const { return m_queued; }

    // Closes now; nothing more is written or read.
    void abort();
    // Stops reading and closes once every queued byte was written.
    void closeAfterWriting();

Q_SIGNALS:
    void readyRead();
    void disconnected();

private:
    void flushQueue();
    void endOfStream();

    int m_descriptor;
    std::unique_ptr<QSocketNotifier> m_readNotifier;
    std::unique_ptr<QSocketNotifier> m_writeNotifier;
    std::deque<QByteArray> m_queue;
    qsizetype m_headOffset = 0;
    qint64 m_queued = 0;
    bool m_closeWhenWritten = false;
    bool m_ended = false;
};
