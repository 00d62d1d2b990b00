// zel10: the management program.
#include "shell/program_main.h"

int main(int argc, char** argv)
{
    return zel::ProgramMain(argc, argv);
}
