// GoogleTest main with a QApplication on the offscreen platform, so that
// widget tests run without a display. The look is fixed (Fusion style, the
// C locale) so that the grabbed pictures do not depend on the machine.
#include <QApplication>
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
    QLocale::setDefault(QLocale::c());
    // Qt sets the user's locale; numbers of the program never follow it.
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}
