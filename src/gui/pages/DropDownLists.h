#pragma once

// Drop-down list helpers: a sorted list (FieldComboBox::Sorted) puts each new item in
// place (case-insensitive), and adding items to a list or taking them out never changes
// the text in its field; clearing it empties the field.

#include <QString>

class QComboBox;

namespace brennic::gui {

void AddListItem(QComboBox* box, const QString& text);
void RemoveListItemAt(QComboBox* box, int index);
void ClearList(QComboBox* box);
bool ListHoldsPrefix(const QComboBox* box, const QString& prefix);

}  // namespace brennic::gui
