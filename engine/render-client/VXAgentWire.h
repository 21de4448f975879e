#pragma once

// The rendering service's wire: each frame is a 4-byte big-endian length and
// one CBOR map. The client opens with a hello naming the service and the
// protocol version; every request carries an id, the selector text, the size
// (for the messages that take one) and the archived document (a nested
// map), and gets
// exactly one reply with the same id.

#include "engine/render-client/VXAgentMessage.h"

#include <QByteArray>
#include <QCborMap>
#include <QCborValue>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

class VXICOFamily;

namespace vx::wire {

inline constexpr char kServiceName[] = "org.pictavo.templateRenderer";
inline constexpr qint64 kProtocolVersion = 1;

// Largest frame a side accepts: requests carry the document's pictures as
// TIFF (a 4000 x 3000 photo is 48 MB), replies one render of at most
// kMaxRenderSide squared pixels.
inline constexpr qint64 kMaxRequestFrame = qint64(512) * 1024 * 1024;
inline constexpr qint64 kMaxReplyFrame = qint64(128) * 1024 * 1024;

// Largest width or height a request may ask for.
inline constexpr double kMaxRenderSide = 4096;

// The message as a frame ready to write.
QByteArray frame(const QCborMap &message);

// Cuts a byte stream into frames. Never holds more than one frame of at most
// maxFrame bytes plus what arrived after it.
class FrameReader
{
public:
    enum class Status { NeedMore, Message, Error };

    explicit FrameReader(qint64 maxFrame) : m_maxFrame(maxFrame) {}

    void append(const QByteArray &bytes);
    void append(const char *bytes, qint64 length);

    // Reading straight into the reader: room for length more bytes, then
    // how many were filled.
    char *prepareAppend(qint64 length);
    void commitAppend(qint64 filled);

    // The next complete message. After Error the stream cannot be resynced;
    // the reader stays in error.
    Status next(QCborMap *message, QString *error);

    // Bytes received and not yet returned as a message.
    qint64 pendingBytes() const { return m_filled - m_start; }
    bool isInsideFrame() const { return pendingBytes() > 0; }

private:
    qint64 m_maxFrame;
    QByteArray m_buffer;
    qsizetype m_start = 0;
    qsizetype m_filled = 0;  // bytes of m_buffer holding data
    QString m_error;
};

// Greeting: {"hello": service name, "v": version}; answered {"hello": "ok", "v": version}.
QCborMap helloMessage(const QString &serviceName = QString::fromLatin1(kServiceName));
QCborMap helloAnswer(bool accepted, const QString &reason = {});
bool isValidHello(const QCborMap &message, QString *error);
bool isAcceptedHelloAnswer(const QCborMap &message, QString *error);

struct Request
{
    quint64 id = 0;
    VXAgentMessage message = VXAgentMessage::previewForSize;
    QSizeF size;          // empty for the messages without a size
    QCborMap document;    // the archived document
};

QCborMap encodeRequest(const Request &request);

// The request, or nothing with error set. id receives the request's id
// whenever one was readable, so a refusal can be answered.
std::optional<Request> decodeRequest(const QCborMap &message, QString *error,
                                     std::optional<quint64> *id = nullptr);

struct Reply
{
    enum class Kind { Data, ICO, Refused };
    quint64 id = 0;
    Kind kind = Kind::Data;
    QByteArray data;                          // Data: TIFF, null when nothing
    std::shared_ptr<VXICOFamily> family;      // ICO: empty when nothing
    std::optional<bool> loaded;               // Data and ICO: the render's isLoaded
    QString error;                            // Refused: why
};

QCborMap encodeDataReply(quint64 id, const QByteArray &tiff, std::optional<bool> loaded = {});
QCborMap encodeICOReply(quint64 id, const std::shared_ptr<VXICOFamily> &family,
                        std::optional<bool> loaded = {});
QCborMap encodeRefusal(quint64 id, const QString &error);

std::optional<Reply> decodeReply(const QCborMap &message, QString *error);

// Whether the message is answered with a container rather than a picture.
bool repliesWithFamily(VXAgentMessage message);

} // namespace vx::wire
