#pragma once

// QTEST_MAIN for test programs that record from the sound server. Qt 6.4's PulseAudio engine can
// abort in its own finalizer after every test has passed (its mainloop thread races the engine's
// destructor), so once the test object and the application object are gone the program leaves
// without running the libraries' finalizers, as the application itself does.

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
