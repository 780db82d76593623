// zelmar over a registry file named as its first argument, for the scripts that seed settings of
// their own (the print test, the README's screenshots); the rest of the command line goes to Qt.

#include "platform/machine.h"
#include "platform/session.h"
#include "shell/startup.h"

#include <cstdio>

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <registry file> [Qt options]\n", argv[0]);
        return 2;
    }
    if (!platform::openSession("zelmar", argc, argv))
        return 1;
    platform::Machine machine;
    machine.hiveFile = argv[1];
    platform::setMachine(machine, platform::Machine::HiveFile);
    argv[1] = argv[0];
    int rest = argc - 1;
    return shell::runZelmar(rest, argv + 1);
}
