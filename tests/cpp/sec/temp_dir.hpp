// A fresh directory per test under the system's temporary folder, removed afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

namespace sec_test {

// The folder is named from the process id and "suite_test" of the running test, so parallel
// processes and tests never share one. A '/' from parameterised suite names is replaced so the
// name stays a single path component.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        path = std::filesystem::temp_directory_path() / ("vx_sec_" + std::to_string(::getpid()) + "_" + name);
        // A leftover from an earlier run under the same name is cleared, so each test starts
        // empty.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

}  // namespace sec_test
