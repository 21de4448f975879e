#include "app/shell/VXMainWindow.h"

#include <QCloseEvent>

VXMainWindow::VXMainWindow(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Pictavo"));
}

void VXMainWindow::closeEvent(QCloseEvent *event)
{
    Q_EMIT windowWillClose();
    QMainWindow::closeEvent(event);
}
