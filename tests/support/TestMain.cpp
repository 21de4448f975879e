#include <gtest/gtest.h>

#ifdef PICTAVO_WIDGET_TESTS
#include <QApplication>
#else
#include <QGuiApplication>
#endif
#include <QStandardPaths>

#include "support/TestSupport.h"

int main(int argc, char **argv)
{
    vxtest::isolateUserFolders();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
#ifdef PICTAVO_WIDGET_TESTS
    // Widget tests need the widget application.
    QApplication app(argc, argv);
#else
    QGuiApplication app(argc, argv);
#endif
    QCoreApplication::setOrganizationName(QStringLiteral("Pictavo"));
    QCoreApplication::setApplicationName(QStringLiteral("Pictavo"));
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    vxtest::removePrivateHome();
    return result;
}
