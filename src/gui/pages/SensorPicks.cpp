#include "gui/pages/SensorPicks.h"

#include "gui/pages/DropDownLists.h"

namespace brennic::gui {

void FillSensorList(QComboBox* box, const std::vector<std::wstring>& names) {
    const QString field = box->currentText();
    ClearList(box);
    for (const std::wstring& name : names) AddListItem(box, QString::fromStdWString(name));
    box->setEditText(field);
}

void PickItem(QComboBox* box, const std::wstring& text) {
    const int index = box->findText(QString::fromStdWString(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) return;
    box->setCurrentIndex(index);
    // Picking the item the list already marks must still replace what was typed.
    box->setEditText(box->itemText(index));
}

}  // namespace brennic::gui
