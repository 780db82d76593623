#include "cli/cli.h"

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char **argv) {
    // Past a file-size limit a write should fail and be reported (status 1, the old file kept)
    // rather than end the program by the signal.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return cli::RunCli(args, std::cout, std::cerr);
}
