/*
 * Keeps a record of the machine parts in force and passes each selected part on to the subsystem
 * that uses it. MachineScope saves the whole record, then replaces and later restores only its own
 * parts.
 */
#include "platform/machine.h"

#include "platform/core/registry.h"
#include "platform/core/ticks.h"
#include "platform/errorhandler.h"
#include "platform/printer.h"

namespace platform {
namespace {

Machine &current() {
    static Machine m;
    return m;
}

} // namespace

Machine machine() {
    Machine m = current();
    // The store's own setting is the one in force, whoever set it.
    m.hiveFile = hiveFile(Hive::LocalMachine);
    return m;
}

void setMachine(const Machine &machine, unsigned parts) {
    Machine &m = current();
    // One flag covers both functions, so a tick source is never paired with another machine's
    // pause.
    if (parts & Machine::Ticks) {
        m.ticks = machine.ticks;
        m.pause = machine.pause;
        setTickSource(m.ticks, m.pause);
    }
    if (parts & Machine::HiveFile) {
        m.hiveFile = machine.hiveFile;
        setHiveFile(Hive::LocalMachine, m.hiveFile);
    }
    if (parts & Machine::Printer) {
        m.printer = machine.printer;
        setPrinterBackend(m.printer);
    }
    if (parts & Machine::ErrorReporter) {
        m.errorReporter = machine.errorReporter;
        setErrorReporter(m.errorReporter);
    }
}

MachineScope::MachineScope(unsigned parts, const Machine &with)
    : m_parts(parts)
    , m_previous(machine()) {
    setMachine(with, parts);
}

MachineScope::~MachineScope() {
    setMachine(m_previous, m_parts);
}

} // namespace platform
