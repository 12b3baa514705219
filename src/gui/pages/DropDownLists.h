#pragma once

// Drop-down list helpers with the behaviour of the logger tool's lists: a sorted list
// (FieldComboBox::Sorted) puts each new item in place (case-insensitive), and adding items
// to a list or taking them out never changes the text standing in its field, whether the
// field is made yet or not; clearing it empties the field.

#include <QString>

class QComboBox;

namespace brennic::gui {

void AddListItem(QComboBox* box, const QString& text);
void RemoveListItemAt(QComboBox* box, int index);
void ClearList(QComboBox* box);
bool ListHoldsPrefix(const QComboBox* box, const QString& prefix);

}  // namespace brennic::gui
