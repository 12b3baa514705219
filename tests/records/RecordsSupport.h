#pragma once

// What the records tests share: a logger's configuration with known secrets, the
// repository's objects read back raw, and a look at the commits through libgit2.

#include <git2.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/model/ConfigurationStore.h"

namespace recordstest {

// Values that must never appear in a record, its message or any object.
inline const std::wstring kPin = L"4711";
inline const std::wstring kPassword = L"Geheim-99";
inline const std::wstring kNewPin = L"8093";

inline brennic::ConfigurationStore Logger(const std::wstring& serial = L"2405010042", const std::wstring& name = L"RIVER7") {
    brennic::ConfigurationStore s;
    brennic::ResetToDefaults(s);
    s.System.SerialNumber = serial;
    s.System.Name = name;
    s.System.LogInterval = 60;
    s.Modem.ModemPIN = kPin;
    s.Modem.Password = kPassword;
    s.Modem.PasswordApn = L"";
    s.System.LoggerClock.Hour = L"10";
    return s;
}

// Every object of the repository (commits, trees, blobs) as its raw bytes.
inline std::vector<std::string> AllObjects(const std::string& root) {
    std::vector<std::string> out;
    git_libgit2_init();
    git_repository* repo = nullptr;
    if (git_repository_open(&repo, root.c_str()) != 0) return out;
    git_odb* odb = nullptr;
    git_repository_odb(&odb, repo);
    struct Ctx {
        git_odb* odb;
        std::vector<std::string>* out;
    } ctx{odb, &out};
    git_odb_foreach(
        odb,
        [](const git_oid* id, void* payload) {
            auto* c = static_cast<Ctx*>(payload);
            git_odb_object* obj = nullptr;
            if (git_odb_read(&obj, c->odb, id) == 0) {
                c->out->emplace_back(static_cast<const char*>(git_odb_object_data(obj)), git_odb_object_size(obj));
                git_odb_object_free(obj);
            }
            return 0;
        },
        &ctx);
    git_odb_free(odb);
    git_repository_free(repo);
    git_libgit2_shutdown();
    return out;
}

// Every file under `root` (the work tree, the index, the logs, packs) as raw bytes.
inline std::vector<std::pair<std::string, std::string>> AllFiles(const std::filesystem::path& root) {
    std::vector<std::pair<std::string, std::string>> out;
    std::error_code ec;
    for (auto& e : std::filesystem::recursive_directory_iterator(root, ec)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        out.emplace_back(e.path().string(), std::string(std::istreambuf_iterator<char>(in), {}));
    }
    return out;
}

inline size_t CommitCount(const std::string& root) {
    git_libgit2_init();
    size_t n = 0;
    git_repository* repo = nullptr;
    if (git_repository_open(&repo, root.c_str()) == 0) {
        git_revwalk* walk = nullptr;
        git_revwalk_new(&walk, repo);
        if (git_revwalk_push_head(walk) == 0) {
            git_oid id;
            while (git_revwalk_next(&id, walk) == 0) ++n;
        }
        git_revwalk_free(walk);
        git_repository_free(repo);
    }
    git_libgit2_shutdown();
    return n;
}

inline std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace recordstest
