// GoogleTest main with a QApplication on the offscreen platform, so that
// chart tests run without a display; a fixed style, font and locale make
// the pictures the same on every machine.
#include <QApplication>
#include <QFont>
#include <QLocale>
#include <QStyleFactory>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    QLocale::setDefault(QLocale::c());
    // Qt sets the user's locale; numbers of the program never follow it.
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}
