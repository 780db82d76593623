// zelmar as the end-to-end test runs it: the same start-up, over a registry file of the test's
// own instead of the machine's. The program takes no configuration, so the file is the build's.

#include "platform/core/registry.h"
#include "platform/session.h"
#include "shell/startup.h"

int main(int argc, char **argv) {
    if (!platform::openSession("zelmar", argc, argv))
        return 1;
    platform::setHiveFile(platform::Hive::LocalMachine, ZELMAR_E2E_REGISTRY_FILE);
    return shell::runZelmar(argc, argv);
}
