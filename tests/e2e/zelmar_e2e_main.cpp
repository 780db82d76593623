// zelmar as the end-to-end test runs it: the same start-up, over a registry file of the test's
// own instead of the machine's. The program takes no configuration, so the file is the build's.

#include "platform/machine.h"
#include "platform/session.h"
#include "shell/startup.h"

int main(int argc, char **argv) {
    if (!platform::openSession("zelmar", argc, argv))
        return 1;
    platform::Machine machine;
    machine.hiveFile = ZELMAR_E2E_REGISTRY_FILE;
    platform::setMachine(machine, platform::Machine::HiveFile);
    return shell::runZelmar(argc, argv);
}
