/*
 * Checks that a MachineScope puts the chosen parts of a Machine in force for the whole process and
 * takes them back when it ends. A flag set names the parts, and the Machine passed along supplies
 * their values; what code then reads through tickCount(), hiveFile() and reportError() shows which
 * are in force. Scopes nest and may end in another order than they began, each answering only for
 * its own parts.
 */
#include "platform/core/registry.h"
#include "platform/core/ticks.h"
#include "platform/errorhandler.h"
#include "platform/machine.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using platform::Machine;
using platform::MachineScope;

namespace {

Machine withClock(std::uint32_t reading) {
    Machine m;
    m.ticks = [reading] { return reading; };
    return m;
}

Machine withHive(const std::string &file) {
    Machine m;
    m.hiveFile = file;
    return m;
}

} // namespace

TEST(Machine, a_scope_puts_its_parts_in_force_and_back) {
    const std::string buildFile = platform::hiveFile(platform::Hive::LocalMachine);
    {
        const MachineScope scope(Machine::Ticks | Machine::HiveFile, [] {
            Machine m = withClock(1234);
            m.hiveFile = "/tmp/zelmar-machine-test.reg";
            return m;
        }());
        EXPECT_EQ(platform::tickCount(), 1234u);
        EXPECT_EQ(platform::hiveFile(platform::Hive::LocalMachine), "/tmp/zelmar-machine-test.reg");
        EXPECT_EQ(platform::machine().hiveFile, "/tmp/zelmar-machine-test.reg");
    }
    EXPECT_EQ(platform::hiveFile(platform::Hive::LocalMachine), buildFile);
    EXPECT_FALSE(platform::machine().ticks);
}

TEST(Machine, scopes_ending_out_of_order_put_back_only_their_own_part) {
    const std::string buildFile = platform::hiveFile(platform::Hive::LocalMachine);
    auto clock = std::make_optional<MachineScope>(Machine::Ticks, withClock(77));
    {
        const MachineScope hive(Machine::HiveFile, withHive("/tmp/zelmar-a.reg"));
        // Ends the scope that began first while the later one is still alive; putting back a whole
        // saved Machine would unpin the hive here.
        clock.reset();
        // The clock is back to the system's, the hive still pinned.
        EXPECT_FALSE(platform::machine().ticks);
        EXPECT_EQ(platform::hiveFile(platform::Hive::LocalMachine), "/tmp/zelmar-a.reg");
    }
    EXPECT_EQ(platform::hiveFile(platform::Hive::LocalMachine), buildFile);
}

TEST(Machine, a_part_left_out_of_a_scope_is_not_touched) {
    std::vector<std::string> outer, inner;
    Machine recordOuter;
    recordOuter.errorReporter = [&](const std::string &m) { outer.push_back(m); };
    const MachineScope reporter(Machine::ErrorReporter, recordOuter);
    {
        Machine other = withClock(5);
        other.errorReporter = [&](const std::string &m) { inner.push_back(m); };
        // other carries a reporter too, but only Ticks is named, so "first" must still reach
        // outer.
        const MachineScope clockOnly(Machine::Ticks, other);
        platform::reportError("first");
    }
    platform::reportError("second");
    EXPECT_EQ(outer, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(inner.empty());
}
