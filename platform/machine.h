#pragma once

// What the programs take from the machine they run on, in one place: the tick counter, the file of
// the settings store, the printer and where errors are reported. A program sets its machine once
// before the first window; a test pins the parts it needs for a scope and gets the rest back.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class PrinterBackend;

struct Machine {
    // The tick counter and the pause of a loop that polls it; empty: the system's clock.
    std::function<std::uint32_t()> ticks;
    std::function<void()> pause;
    // The file of the local-machine hive; empty: the build's file.
    std::string hiveFile;
    // The printer; null: the system's default print queue.
    std::shared_ptr<PrinterBackend> printer;
    // Where the error handler reports; empty: a message box.
    std::function<void(const std::string &)> errorReporter;

    enum Part : unsigned { Ticks = 1, HiveFile = 2, Printer = 4, ErrorReporter = 8, All = 15 };
};

// The machine in force; at start every part is the system's.
Machine machine();
// Puts the given parts of a machine in force.
void setMachine(const Machine &machine, unsigned parts = Machine::All);

// Puts parts of a machine in force for a scope; at its end exactly those parts are put back as they
// were, so scopes may end in any order.
class MachineScope {
public:
    MachineScope(unsigned parts, const Machine &machine);
    ~MachineScope();
    MachineScope(const MachineScope &) = delete;
    MachineScope &operator=(const MachineScope &) = delete;

private:
    unsigned m_parts;
    Machine m_previous;
};

} // namespace platform
