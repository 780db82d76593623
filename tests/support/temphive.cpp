/*
 * Creates a temporary folder, points the local-machine hive at a file path inside it, and on
 * destruction puts the previous path back before it deletes the folder.
 */
#include "tests/support/temphive.h"

#include "platform/core/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace testsupport {

TempHive::TempHive() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelmar-hive-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy of the
    // pattern.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
        ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
    m_folder = name.data();
    m_path = (std::filesystem::path(m_folder) / "registry.reg").string();
    m_previous = platform::hiveFile(platform::Hive::LocalMachine);
    platform::setHiveFile(platform::Hive::LocalMachine, m_path);
}

TempHive::~TempHive() {
    platform::setHiveFile(platform::Hive::LocalMachine, m_previous);
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

} // namespace testsupport
