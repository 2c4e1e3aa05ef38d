#include "app/ProcessExit.h"

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace app {

void EndProcess(int status) {
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // The leak check that exit would have run; it ends the process itself when it finds a leak.
    __lsan_do_leak_check();
#endif
    std::_Exit(status);
}

}  // namespace app
