#pragma once

#include <QApplication>

namespace testutil {

/// The application of a widget test, created on first use and never
/// destroyed (Qt's own statics go first at exit). Offscreen unless the
/// environment names another platform; CTest sets offscreen for every test.
///
/// @code
/// void SetUp() override { testutil::widgetApp(); ... }
/// @endcode
inline QApplication& widgetApp()
{
    static int argc = 1;
    static char name[] = "brenvik_test";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication& a = *new QApplication(argc, argv);
    return a;
}

} // namespace testutil
