#pragma once

// The main window: a plain top-level window titled "Pictavo" that tells its
// controller when it is about to close.

#include <QMainWindow>

class VXMainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit VXMainWindow(QWidget *parent = nullptr);

Q_SIGNALS:
    void windowWillClose();

protected:
    void closeEvent(QCloseEvent *event) override;
};
