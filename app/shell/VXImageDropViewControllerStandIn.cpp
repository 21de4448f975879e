#include "app/shell/VXImageDropViewControllerStandIn.h"

#if !__has_include("app/editor/VXImageDropViewController.h")

#include <QLabel>
#include <QVBoxLayout>

VXImageDropViewController::VXImageDropViewController(QObject *parent) : QObject(parent) {}

VXImageDropViewController::~VXImageDropViewController()
{
    if (m_view && !m_view->parent())
        delete m_view;
}

QWidget *VXImageDropViewController::view()
{
    if (!m_view) {
        auto *view = new QWidget;
        view->setObjectName(QStringLiteral("dropArea"));
        auto *layout = new QVBoxLayout(view);
        auto *picture = new QLabel(tr("Drop a picture here"), view);
        picture->setAlignment(Qt::AlignCenter);
        picture->setObjectName(QStringLiteral("dropInvitation"));
        picture->setStyleSheet(QStringLiteral(
            "#dropInvitation { border: 2px dashed palette(mid); border-radius: 18px;"
            " color: palette(placeholder-text); font-size: 15px; }"));
        layout->setContentsMargins(40, 24, 40, 12);
        layout->addWidget(picture);
        m_view = view;
    }
    return m_view;
}

void VXImageDropViewController::setDropControllerState(int state)
{
    m_state = state;
    Q_EMIT dropControllerStateChanged(state);
}

void VXImageDropViewController::doActionWithFiles(const QStringList &files)
{
    if (files.isEmpty())
        return;
    if (m_state == VXDropControllerStateInput) {
        QList<std::shared_ptr<VXImageWrapper>> images;
        for (const QString &file : files)
            if (auto image = VXImageWrapper::imageWrapperWithContentsOfFile(file))
                images.append(image);
        if (!images.isEmpty())
            openImages(images);
    }
}

void VXImageDropViewController::openImages(const QList<std::shared_ptr<VXImageWrapper>> &images)
{
    m_images = images;
    setDropControllerState(VXDropControllerStateExport);
}

void VXImageDropViewController::applyIconToFiles(const QStringList &) {}

#endif
