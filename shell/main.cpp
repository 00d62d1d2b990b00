// zel10: the management program.
#include "shell/program_main.h"

// In the checked build undefined behaviour traps where it happens: the sanitizer reports the trap
// with the stack that reached it.
#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options()
{
    return "handle_sigill=1";
}
#endif

int main(int argc, char** argv)
{
    return zel::ProgramMain(argc, argv);
}
