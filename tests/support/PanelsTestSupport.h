#pragma once

// Open panels answered with fixed paths, keeping what was asked.

#include "app/shell/commands/VXOpenPanels.h"

#include <QList>

namespace vxtest {

class FakePanels final : public VXOpenPanels
{
public:
    QStringList answer;     // of the open panels; empty: cancelled
    QList<VXOpenPanelRequest> modal;
    QList<VXOpenPanelRequest> begun;
    QList<QWidget *> parents; // of every panel, in order

    QStringList runModal(QWidget *parent, const VXOpenPanelRequest &request) override
    {
        parents << parent;
        modal << request;
        return answer;
    }
    void begin(QWidget *parent, const VXOpenPanelRequest &request, Chosen chosen) override
    {
        parents << parent;
        begun << request;
        if (!answer.isEmpty())
            chosen(answer);
    }
};

} // namespace vxtest
