#pragma once

#include <QApplication>
#include <QFile>
#include <QTemporaryFile>

namespace testutil {

/// The application of a widget test, created on first use and never
/// destroyed (Qt's own statics go first at exit). Offscreen unless the
/// environment names another platform; CTest sets offscreen for every test.
/// `smallestScreen`: its screen is the smallest the program is made for,
/// 1366×768 (asked by the first call of the process: a test file whose
/// tests measure windows asks it in each of its fixtures).
///
/// @code
/// void SetUp() override { testutil::widgetApp(); ... }
/// @endcode
inline QApplication& widgetApp(bool smallestScreen = false)
{
    static int argc = 1;
    static char name[] = "brenvik_test";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Pictures for people are taken on the smallest screen the program is
    // made for, which also bounds the first size of every window.
    if (!QCoreApplication::instance() && qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen")
        && (smallestScreen || !qEnvironmentVariableIsEmpty("BRENVIK_SCREENSHOT_DIR"))) {
        static QTemporaryFile screen;
        if (screen.open()) {
            screen.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1366, "height": 768,
                            "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            screen.flush();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screen.fileName()));
        }
    }
    static QApplication& a = *new QApplication(argc, argv);
    return a;
}

} // namespace testutil
