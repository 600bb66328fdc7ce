#pragma once

// QTEST_MAIN for test programs that record from the sound server or run the application's screens.
// The application leaves without the libraries' finalizers (Qt 6.4's PulseAudio engine can abort
// in its own, its mainloop thread racing the engine's destructor, after all else has gone well);
// these programs leave the same way, once the test object and the application object are gone.

#include <QTest>

#include <cstdio>
#include <cstdlib>

#define MIRAVELT_QUICK_EXIT_TEST_MAIN(TestObject)                                                                      \
    static int runTestObject(int argc, char *argv[])                                                                   \
    {                                                                                                                  \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                             \
        QTEST_MAIN_SETUP()                                                                                             \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }                                                                                                                  \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        const int code = runTestObject(argc, argv);                                                                    \
        std::fflush(nullptr);                                                                                          \
        std::_Exit(code);                                                                                              \
    }
