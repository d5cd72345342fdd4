#include "platform/kernel/ProcessStart.h"

#include <csignal>

namespace {

// The write that went past the limit returns EFBIG all the same; there is nothing to do here.
void DropFileSizeSignal(int) {}

}  // namespace

void PrepareProcess()
{
    struct sigaction action {};
    action.sa_handler = DropFileSizeSignal;
    sigemptyset(&action.sa_mask);
    // Other calls interrupted by it carry on as if it never came.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGXFSZ, &action, nullptr);
}
