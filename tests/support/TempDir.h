#pragma once

// A fresh folder for one test, removed again when the object goes away. Its name carries
// the process id and the running test's name, so tests running side by side (ctest -j)
// never share one, and a folder a crashed run left behind is cleared before use.

#include <unistd.h>

#include <filesystem>
#include <string>

#if __has_include(<gtest/gtest.h>)
#include <gtest/gtest.h>
#define BRENNIC_TEMPDIR_HAS_GTEST 1
#endif

namespace testsupport {

class TempDir {
public:
    // `tag` names what the folder is for; inside a GoogleTest test the test's own name is
    // added to it.
    explicit TempDir(const std::string& tag = "test") {
        std::string name = "brennic-" + tag + "-" + std::to_string(::getpid());
#ifdef BRENNIC_TEMPDIR_HAS_GTEST
        if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
            name += "-" + Sanitised(std::string(info->test_suite_name()) + "." + info->name());
#endif
        m_path = std::filesystem::temp_directory_path() / name;
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
    // The path of `name` inside the folder, as text.
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    // Parameterised tests carry '/' in their names.
    static std::string Sanitised(std::string text) {
        for (char& c : text)
            if (c == '/' || c == ' ') c = '_';
        return text;
    }

    std::filesystem::path m_path;
};

}  // namespace testsupport
