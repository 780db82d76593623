#include "shell/startup.h"

int main(int argc, char **argv) {
    return shell::runZelmar(argc, argv);
}
