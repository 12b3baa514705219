#pragma once

// The ten pages by number, as the toolbar and the page switch know them.

namespace brennic::gui {

inline constexpr int kAnalogPage = 1;
inline constexpr int kDigitalPage = 2;
inline constexpr int kSerialPage = 3;
inline constexpr int kInternalPage = 4;
inline constexpr int kOutputPage = 5;
inline constexpr int kEwsPage = 6;
inline constexpr int kSystemPage = 7;
inline constexpr int kModemPage = 8;
inline constexpr int kLivePage = 9;
inline constexpr int kExtraPage = 10;
inline constexpr int kPageCount = 10;

}  // namespace brennic::gui
