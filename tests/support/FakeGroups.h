#pragma once

// A group database for port diagnoses: the user "tech", every group named "dialout",
// membership as the test sets it.

#include <string>

#include "core/link/SystemPorts.h"

namespace testsupport {

struct FakeGroups : brennic::GroupDatabase {
    bool account = false, session = false;
    std::string UserName() const override { return "tech"; }
    std::string GroupName(gid_t) const override { return "dialout"; }
    bool AccountHas(gid_t) const override { return account; }
    bool SessionHas(gid_t) const override { return session; }
};

}  // namespace testsupport
