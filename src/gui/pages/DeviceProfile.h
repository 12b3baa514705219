#pragma once

// The device profile: which controls of a page the product variant shows, hides,
// enables or disables. The tables are data; ApplyProfile carries them out on a page's
// controls.

#include <array>
#include <cstddef>
#include <vector>

namespace brennic::gui {

// The profile column that is read. Nothing changes it.
inline constexpr int ActiveProfile = 5;

struct DeviceProfileRow {
    int controlId;                // 0 ends a table
    int kind;                     // 1, 2 or 3: what the page does with the flag
    std::array<int, 6> profiles;  // profile 1..6: 1 = shown or enabled
};

// What a page does with a row's flag, per kind.
enum class ProfileAction { ShowHide, EnableDisable, EnableThenShow };

struct FixedStep {
    enum class Op { Hide, Disable, DropSecondListItem };
    Op op;
    std::vector<int> ids;
};

struct PageProfile {
    bool showLogo = false;
    std::vector<FixedStep> before;  // fixed actions ahead of the table
    std::array<ProfileAction, 3> kinds{ProfileAction::ShowHide, ProfileAction::ShowHide,
                                       ProfileAction::ShowHide};
    std::vector<FixedStep> after;  // fixed actions once the table is done
};

// Page numbers 1..10. Pages without a table get one that holds only the end row.
const PageProfile& ProfileOfPage(int pageNumber);
const std::vector<DeviceProfileRow>& DeviceProfileTable(int pageNumber);

inline bool ProfileFlag(const DeviceProfileRow& row, int profile = ActiveProfile) {
    return row.profiles[static_cast<size_t>(profile - 1)] == 1;
}

class ControlRegistry;

// Carries out page `pageNumber`'s profile on its controls: shows the logo, then the fixed
// steps before the table, the table's rows by their kind and the fixed steps after it.
// An id the page has no control for is passed over.
void ApplyProfile(int pageNumber, const ControlRegistry& controls);

}  // namespace brennic::gui
