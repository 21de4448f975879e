// The rendering service's dispatch: a connection of the real service (its
// endpoint and exported renderer) is greeted, then sent one frame per piece
// of the input and a last request whose answer shows that every earlier one
// was read. Every request with an id is answered exactly once: the run ends
// when all the answers came (or the service closed the connection), and a
// missing one shows as a hang. The replies are read as the client reads
// them, the pictures of picture replies from their memory files.
//
// Input: pieces (two-byte length, then the CBOR of one message). A picture
// message is followed by one byte choosing what goes beside it (0 a sealed
// memory file, 1 one left unsealed, 2 a pipe, 3 nothing) and a piece with
// that file's content.

#include "FuzzSupport.h"

#include "VXServiceListener.h"
#include "VXTemplateRenderer.h"

#include "engine/ico/VXICOFamily.h"
#include "engine/render-client/VXAgentWire.h"
#include "engine/render-client/VXSharedPicture.h"
#include "engine/render-client/VXSocketStream.h"

#include <QCborArray>
#include <QCoreApplication>
#include <QtEndian>

#include <cerrno>
#include <deque>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr quint64 kLastRequestId = quint64(1) << 62;

QByteArray framed(const QByteArray &payload)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(payload.size()), out.data());
    return out + payload;
}

// A request the service refuses at once, answered with its id.
QByteArray lastRequest()
{
    QCborMap m;
    m.insert(QStringLiteral("id"), qint64(kLastRequestId));
    m.insert(QStringLiteral("sel"), QStringLiteral("previewForSize:withImage:withReply:"));
    m.insert(QStringLiteral("size"), QCborArray{1.0, 1.0});
    m.insert(QStringLiteral("image"), QCborMap());
    return vx::wire::frame(m);
}

enum class FrameKind { Picture, Request, Other };

// What the service makes of a frame after the greeting: a picture handed
// over, a request it answers (one with an id), or neither.
FrameKind kindOf(const QByteArray &payload)
{
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(payload, &error);
    if (error.error != QCborError::NoError || !value.isMap())
        return FrameKind::Other;
    const QCborMap message = value.toMap();
    if (vx::wire::isPictureMessage(message))
        return FrameKind::Picture;
    const QCborValue id = message.value(QStringLiteral("id"));
    return id.isInteger() && id.toInteger() >= 0 ? FrameKind::Request : FrameKind::Other;
}

// What goes beside a picture frame; -1 for nothing.
int descriptorFor(int choice, const QByteArray &content)
{
    switch (choice % 4) {
    case 0:
    case 1: {
        const int memory = ::memfd_create("fuzz-picture", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (memory < 0)
            return -1;
        (void)!::write(memory, content.constData(), size_t(content.size()));
        if (choice % 4 == 0)
            ::fcntl(memory, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
        return memory;
    }
    case 2: {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
            return -1;
        (void)!::write(ends[1], content.constData(), size_t(std::min<qsizetype>(content.size(), 4096)));
        ::close(ends[1]);
        return ends[0];
    }
    default:
        return -1;
    }
}

// Bytes to send, with the descriptor that travels with their first byte.
struct Segment
{
    QByteArray bytes;
    int descriptor = -1;
};

struct Service
{
    VXTemplateRenderer renderer;
    VXServiceListener listener{{::geteuid(), ::getpid()}};
    Service() { listener.setDelegate(&renderer); }
};

Service *g_service = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vxfuzz::initialise();
    g_service = new Service;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return 0;
    const int ours = ends[0];
    ::fcntl(ours, F_SETFL, ::fcntl(ours, F_GETFL) | O_NONBLOCK);
    if (!g_service->listener.acceptConnection(ends[1])) {
        ::close(ours);
        return 0;
    }

    std::vector<Segment> segments{{vx::wire::frame(vx::wire::helloMessage())}};
    int expected = 0;  // answers owed, the last request's included
    vxfuzz::InputReader input(data, size);
    while (!input.atEnd()) {
        const QByteArray payload = input.piece();
        Segment segment{framed(payload)};
        switch (kindOf(payload)) {
        case FrameKind::Picture: {
            const int choice = input.byte();
            segment.descriptor = descriptorFor(choice, input.piece());
            break;
        }
        case FrameKind::Request:
            ++expected;
            break;
        case FrameKind::Other:
            break;
        }
        segments.push_back(segment);
    }
    segments.push_back({lastRequest()});
    ++expected;

    vx::wire::FrameReader replies(vx::wire::kMaxGreetingFrame);
    std::deque<int> received;
    size_t next = 0;
    qsizetype offset = 0;
    bool greeted = false;
    bool done = false;
    while (!done) {
        // Writing and reading side by side, so neither side's buffer fills.
        const bool sending = next < segments.size();
        pollfd fd{ours, short(POLLIN | (sending ? POLLOUT : 0)), 0};
        ::poll(&fd, 1, 10);
        if (sending && (fd.revents & POLLOUT)) {
            const Segment &segment = segments[next];
            const ssize_t n = vx::sendWithDescriptor(ours, segment.bytes.constData() + offset,
                                                     size_t(segment.bytes.size() - offset),
                                                     offset == 0 ? segment.descriptor : -1);
            if (n > 0)
                offset += n;
            if (offset == segments[next].bytes.size() || (n < 0 && errno != EAGAIN)) {
                ++next;
                offset = 0;
                if (n < 0)
                    next = segments.size();  // the service is gone
            }
        }
        if (fd.revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[65536];
            bool truncated = false;
            const ssize_t n = vx::receiveWithDescriptors(ours, buffer, sizeof buffer, received, &truncated);
            if (n == 0 || (n < 0 && errno != EAGAIN)) {
                done = true;  // the service closed the connection
            } else if (n > 0) {
                replies.append(buffer, n);
                QCborMap message;
                while (replies.next(&message, nullptr) == vx::wire::FrameReader::Status::Message) {
                    if (!greeted) {
                        greeted = true;
                        replies.setMaxFrame(vx::wire::kMaxReplyFrame);
                        continue;
                    }
                    done = --expected == 0;
                    const auto reply = vx::wire::decodeReply(message, nullptr);
                    if (!reply)
                        continue;
                    if (reply->family)
                        (void)reply->family->imageWithAllElements();
                    else if (reply->picture && !received.empty()) {
                        QString error;
                        const QImage picture = vx::pictureFromSharedMemory(vx::UniqueDescriptor(received.front()),
                                                                           *reply->picture, &error);
                        received.pop_front();
                        (void)picture.constBits();
                    }
                }
            }
        }
        QCoreApplication::processEvents();
    }
    for (const int descriptor : received)
        ::close(descriptor);
    for (const Segment &segment : segments)
        if (segment.descriptor >= 0)
            ::close(segment.descriptor);
    ::close(ours);
    g_service->listener.renders().waitForDone();
    while (g_service->listener.connectionCount() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    return 0;
}
