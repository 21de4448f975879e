#pragma once

// One accepted connection of the service. Its messages are read, decoded and
// handed to the exported object one after another on the connection's own
// thread; each request is answered exactly once.

#include <QObject>
#include <QThread>

class Agent;
class VXServiceEndpointWorker;

class VXServiceEndpoint : public QObject
{
    Q_OBJECT

public:
    // Takes ownership of the connected socket.
    explicit VXServiceEndpoint(int socket);
    ~VXServiceEndpoint() override;

    void setExportedObject(Agent *object) { m_exportedObject = object; }
    Agent *exportedObject() const { return m_exportedObject; }

    // Starts serving on the connection's thread.
    void resume();

Q_SIGNALS:
    // The peer closed the connection or the connection was closed for a bad
    // frame. Emitted on the connection's thread.
    void ended();

private:
    int m_socket;
    Agent *m_exportedObject = nullptr;
    QThread m_thread;
    VXServiceEndpointWorker *m_worker = nullptr;
};
