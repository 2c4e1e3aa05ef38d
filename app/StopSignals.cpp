#include "app/StopSignals.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace app {
namespace {

volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void OnStopSignal(int sig) {
    g_stopSignal = sig;
}

}  // namespace

void InstallStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    // The handler is used once: a second Ctrl-C while the run winds down ends it the usual way.
    sa.sa_flags = SA_RESETHAND;
    for (int sig : {SIGINT, SIGTERM}) {
        // A signal ignored by whoever started us (nohup, a background job of a script) stays ignored.
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(sig, &sa, nullptr);
    }
    // A report written to a pipe whose reader went away fails with a message instead of killing us.
    signal(SIGPIPE, SIG_IGN);
}

int StopSignal() {
    return g_stopSignal;
}

void ResetStopSignal() {
    g_stopSignal = 0;
}

}  // namespace app
