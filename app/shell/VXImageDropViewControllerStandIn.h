#pragma once

// Stand-in for the editor's drop controller, used only while the editor's
// header is absent: the state with its change signal on every assignment,
// the working set and a plain drop area.

#if !__has_include("app/editor/VXImageDropViewController.h")

#include "engine/document/VXImageWrapper.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

class VXMainWindowController;

enum VXDropControllerState : int {
    VXDropControllerStateInput = 0,
    VXDropControllerStateExport = 1,
    VXDropControllerStateClean = 2,
};

class VXImageDropViewController : public QObject
{
    Q_OBJECT

public:
    explicit VXImageDropViewController(QObject *parent = nullptr);
    ~VXImageDropViewController() override;

    QWidget *view();

    VXMainWindowController *delegate() const { return m_delegate; }
    void setDelegate(VXMainWindowController *delegate) { m_delegate = delegate; }

    int dropControllerState() const { return m_state; }
    // Emits dropControllerStateChanged on every assignment.
    void setDropControllerState(int state);

    bool loadingErrors() const { return m_loadingErrors; }
    void setLoadingErrors(bool value) { m_loadingErrors = value; }

    QList<std::shared_ptr<VXImageWrapper>> imagesToConvert() const { return m_images; }

public Q_SLOTS:
    void doActionWithFiles(const QStringList &files);
    void openImages(const QList<std::shared_ptr<VXImageWrapper>> &images);
    void applyIconToFiles(const QStringList &files);

Q_SIGNALS:
    void dropControllerStateChanged(int state);

private:
    int m_state = 0;
    bool m_loadingErrors = false;
    VXMainWindowController *m_delegate = nullptr;
    QList<std::shared_ptr<VXImageWrapper>> m_images;
    QPointer<QWidget> m_view;
};

#endif
