// The main thread's cost of one interface sound, as a tap pays it: the delegate cuts off
// the last effect and starts the page-switch sound through the audio engine.
//   bench_sound [taps]
// Prints the first (cold) sound, then the mean and the worst of the following taps, in
// milliseconds. Run it with and without a sound server (PULSE_SERVER=unix:/nowhere).
#include "app/AppDelegate.h"
#include "app/InterfaceSounds.h"
#include "greeting/LinkedLateParts.h"
#include "platform/foundation/HomeDirectory.h"
#include "platform/media/AudioEngine.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/SoundCache.h"
#include "resources/ResourcesInit.h"
#include "support/NoScreens.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const int taps = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    miravelt_resources_init();
    QTemporaryDir home;
    platform::HomeDirectory::setPath(home.path());
    NoScreens screens;
    NoFlow flow;
    LinkedLateParts lateParts;
    AppDelegate delegate(screens, flow, lateParts);
    const QString sound = InterfaceSounds::pageSwitch();

    QElapsedTimer clock;
    clock.start();
    delegate.playBackgroundSoundEffect(sound);
    const double cold = clock.nsecsElapsed() / 1e6;
    platform::SoundCache::shared().waitForDecoding();

    double total = 0, worst = 0;
    for (int i = 0; i < taps; ++i) {
        clock.restart();
        delegate.playBackgroundSoundEffect(sound);
        const double ms = clock.nsecsElapsed() / 1e6;
        total += ms;
        worst = std::max(worst, ms);
        // A tap every few milliseconds lets the audio thread take the commands meanwhile.
        if (i % 50 == 0) {
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
    }
    std::printf("interface sound, main thread: first %.3f ms, then mean %.4f ms, worst %.3f ms over %d taps "
                "(target < 0.2 ms); sound server %s\n",
                cold, total / taps, worst, taps, platform::AudioEngine::shared().isStreaming() ? "playing" : "absent");
    return 0;
}
