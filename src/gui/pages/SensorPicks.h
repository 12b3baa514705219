#pragma once

// The sensor drop-downs the analog and digital pages share: their lists from the
// library, filled without touching the text standing in their fields.

#include <QComboBox>
#include <string>
#include <vector>

namespace brennic::gui {

void FillSensorList(QComboBox* box, const std::vector<std::wstring>& names);

// Picks the item with exactly this text, as the user would; nothing when there is none.
void PickItem(QComboBox* box, const std::wstring& text);

}  // namespace brennic::gui
