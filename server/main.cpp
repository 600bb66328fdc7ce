/*
 * Takes the process from command line to exit code. Options, fault specifications and folders are
 * checked first; then signals are blocked, the address is bound, a waiter thread starts and run()
 * holds the main thread until listening ends. The exit code is 2 for a bad option or fault, 1 for
 * an uploads folder, bind or serving failure, and 0 otherwise.
 */
#include "server/MakerServer.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <pthread.h>
#include <thread>

int main(int argc, char **argv)
{
    using namespace makerserver;

    std::string error;
    const auto options = parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "miravelt-server: " << error << "\n\n" << usageText();
        return 2;
    }
    if (options->help) {
        std::cout << usageText();
        return 0;
    }

    std::vector<FaultCommand> faults;
    for (const std::string &spec : options->faults) {
        const auto command = parseFaultSpec(spec, error);
        if (!command) {
            std::cerr << "miravelt-server: --fault " << spec << ": " << error << "\n";
            return 2;
        }
        faults.push_back(*command);
    }

    std::error_code fsError;
    // The result is not looked at because the check below decides: an existing folder serves as
    // well as a new one.
    std::filesystem::create_directories(options->uploadsDir, fsError);
    if (!std::filesystem::is_directory(options->uploadsDir, fsError)) {
        std::cerr << "miravelt-server: cannot use the uploads folder " << options->uploadsDir << "\n";
        return 1;
    }
    if (!std::filesystem::is_directory(options->contentDir, fsError))
        std::cerr << "miravelt-server: no content folder " << options->contentDir << "; the catalogue is empty\n";

    MakerServer server(*options);
    for (const FaultCommand &command : faults)
        server.faults().apply(command);

    // SIGINT and SIGTERM are taken by one thread that stops the server, so that every worker
    // finishes its answer and the process leaves through main.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads started from here on inherit the mask; without it a signal could end the process
    // instead of waiting for sigwait.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Binding precedes the waiter thread, since returning with a joinable std::thread would call
    // std::terminate.
    if (!server.bind(error)) {
        std::cerr << "miravelt-server: " << error << "\n";
        return 1;
    }
    std::thread signalWaiter([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });

    std::printf("miravelt-server listening on %s\n", server.listenUrl().c_str());
    std::fflush(stdout);

    const bool served = server.run();
    // When listening ended for another reason, wake the waiter with a signal of its own.
    kill(getpid(), SIGTERM);
    // After a stop by signal the waiter is already past sigwait, and the extra SIGTERM just stays
    // pending.
    signalWaiter.join();
    return served ? 0 : 1;
}
