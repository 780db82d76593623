#pragma once

// A settings store of the test's own: a hive file in a fresh temporary folder, put in force for the
// local-machine hive while the object lives; the previous file is put back and the folder removed
// at its end. Qt-free, so store and numeric suites can use it as well as the GUI suites.

#include <string>

namespace testsupport {

class TempHive {
public:
    TempHive();
    ~TempHive();
    TempHive(const TempHive &) = delete;
    TempHive &operator=(const TempHive &) = delete;

    std::string path() const { return m_path; }
    std::string folder() const { return m_folder; }

private:
    std::string m_folder;
    std::string m_path;
    std::string m_previous;
};

} // namespace testsupport
