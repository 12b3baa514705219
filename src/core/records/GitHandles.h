#pragma once

// Owning handles for libgit2's objects and the few steps every records operation shares:
// the library started once, the last error in words, the repository lock.

#include <git2.h>

#include <memory>
#include <string>

namespace brennic::records {

template <class T, void (*Free)(T*)> struct Freer {
    void operator()(T* p) const {
        if (p) Free(p);
    }
};
template <class T, void (*Free)(T*)> using Handle = std::unique_ptr<T, Freer<T, Free>>;

using Repository = Handle<git_repository, git_repository_free>;
using Commit = Handle<git_commit, git_commit_free>;
using Tree = Handle<git_tree, git_tree_free>;
using TreeEntry = Handle<git_tree_entry, git_tree_entry_free>;
using Blob = Handle<git_blob, git_blob_free>;
using Index = Handle<git_index, git_index_free>;
using Reference = Handle<git_reference, git_reference_free>;
using Revwalk = Handle<git_revwalk, git_revwalk_free>;
using Signature = Handle<git_signature, git_signature_free>;
using Object = Handle<git_object, git_object_free>;
using Config = Handle<git_config, git_config_free>;
using TreeBuilder = Handle<git_treebuilder, git_treebuilder_free>;
using Remote = Handle<git_remote, git_remote_free>;

// Starts libgit2 once per process (it is never shut down: other threads may still use it).
void EnsureLibrary();

// libgit2's last error, for a message ("cannot open ...: <this>").
std::string LastGitError();

// The repository lock: a flock on the records folder, so two threads or two programs
// never write at once. Waits a while (ten seconds unless told) for another writer.
class RecordsLock {
public:
    explicit RecordsLock(const std::string& root, int waitMilliseconds = 10000);
    ~RecordsLock();
    RecordsLock(const RecordsLock&) = delete;
    RecordsLock& operator=(const RecordsLock&) = delete;
    bool Held() const { return m_fd >= 0; }
    const std::string& Error() const { return m_error; }

private:
    int m_fd = -1;
    std::string m_error;
};

}  // namespace brennic::records
