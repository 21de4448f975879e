#pragma once

// The process-wide client of the rendering service: one connection, made on
// first use and kept for the life of the process.

#include "engine/render-client/VXServiceConnection.h"

#include <QMutex>

#include <memory>

class VXAsyncronousRenderer
{
public:
    // The shared instance, created on the first call from any thread.
    static VXAsyncronousRenderer *sharedRenderer();

    // The connection to the service.
    std::shared_ptr<VXServiceConnection> agent() const;
    void setAgent(const std::shared_ptr<VXServiceConnection> &agent);

protected:
    VXAsyncronousRenderer();
    virtual ~VXAsyncronousRenderer() = default;

private:
    mutable QMutex m_mutex;
    std::shared_ptr<VXServiceConnection> m_agent;
};
