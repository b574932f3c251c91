// GoogleTest main of the start page's browser tests: the browser's scheme
// is registered before the QApplication exists and the browser installed
// after, as the program does.
#include "app/webpage/webpagebrowser.h"

#include <QApplication>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    PrepareWebPageBrowser();
    QApplication app(argc, argv);
    InstallWebPageBrowser();
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}
