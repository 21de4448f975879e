#pragma once

// The connection's worker on the connection thread: owns the service process
// and our end of its socket, writes requests, matches replies to pending
// requests and fails them all when the service goes away.

#include "engine/render-client/VXAgent.h"
#include "engine/render-client/VXAgentWire.h"
#include "engine/render-client/VXSocketStream.h"

#include <QObject>
#include <QProcess>
#include <QTimer>

#include <atomic>
#include <map>
#include <memory>

class VXServiceChannel : public QObject
{
    Q_OBJECT

public:
    struct Outgoing
    {
        quint64 id = 0;
        VXAgentMessage message = VXAgentMessage::previewForSize;
        QByteArray frame;      // the request, framed on the sender's thread
        Agent::DataReply dataReply;
        Agent::ICOReply icoReply;
        QString archiveError;  // set when the document could not be archived
    };

    explicit VXServiceChannel(const QString &serviceName);
    ~VXServiceChannel() override;

    // On the channel's thread.
    void submit(Outgoing outgoing);
    // Ends the service and answers everything pending with nothing.
    void shutDown();

    std::atomic<qint64> servicePid{0};
    std::atomic<int> serviceStarts{0};

private:
    struct Pending
    {
        VXAgentMessage message;
        Agent::DataReply dataReply;
        Agent::ICOReply icoReply;
    };

    bool ensureService(QString *error);
    void readAvailable();
    void handleMessage(const QCborMap &message);
    void onDisconnected();
    void onProcessFinished();
    void onDeadline();
    // Stops the service and answers every pending request with nothing.
    void fail(const QString &reason);
    void stopService();
    void restartDeadline();
    static void answerWithNothing(const Pending &pending);

    QString m_serviceName;
    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<VXSocketStream> m_socket;
    vx::wire::FrameReader m_reader{vx::wire::kMaxReplyFrame};
    bool m_greeted = false;
    std::map<quint64, Pending> m_pending;
    QTimer m_deadline;
    int m_timeoutMs = 60000;
};
