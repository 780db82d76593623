/*
 * Starts the program only once openSession succeeds; otherwise exits with 1.
 */
#include "platform/session.h"
#include "shell/startup.h"

int main(int argc, char **argv) {
    if (!platform::openSession("zelmar", argc, argv))
        return 1;
    return shell::runZelmar(argc, argv);
}
