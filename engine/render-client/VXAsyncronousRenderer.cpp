#include "engine/render-client/VXAsyncronousRenderer.h"

#include "engine/render-client/VXAgentWire.h"

VXAsyncronousRenderer *VXAsyncronousRenderer::sharedRenderer()
{
    // Never destroyed: replies may still run while the process exits, and
    // the service ends with the process.
    static VXAsyncronousRenderer *const shared = new VXAsyncronousRenderer;
    return shared;
}

VXAsyncronousRenderer::VXAsyncronousRenderer()
{
    auto connection = std::make_shared<VXServiceConnection>(QString::fromLatin1(vx::wire::kServiceName));
    connection->resume();
    setAgent(connection);
}

std::shared_ptr<VXServiceConnection> VXAsyncronousRenderer::agent() const
{
    QMutexLocker lock(&m_mutex);
    return m_agent;
}

void VXAsyncronousRenderer::setAgent(const std::shared_ptr<VXServiceConnection> &agent)
{
    QMutexLocker lock(&m_mutex);
    m_agent = agent;
}
