#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QStandardPaths>

#include "support/TestSupport.h"

int main(int argc, char **argv)
{
    vxtest::isolateUserFolders();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Pictavo"));
    QCoreApplication::setApplicationName(QStringLiteral("Pictavo"));
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    vxtest::removePrivateHome();
    return result;
}
