#pragma once

// What a screen reader hears of a page: every input is named from its row and column
// labels, and a drop-down by its name rather than by the value it shows.

#include <QString>
#include <vector>

#include "gui/pages/FormTables.h"

class QComboBox;
class QWidget;

namespace brennic::gui {

// Names the inputs of a row made from `row` (one widget per cell, in order) from its row
// and column labels ("OUT3 INPUT", "Latitude").
void NameRow(const GroupDef& group, const GridRow& row, const std::vector<QWidget*>& widgets);

// On Linux Qt names a drop-down by its current text. From this call on, a page's
// drop-down (FieldComboBox) is heard by its accessible name, with its text as its value.
// Call it before a box gets its items: the first change fixes which interface it has.
void HearDropDownsByName();

// Names a drop-down outside the pages by its label ("PC &baud rate:" is heard as "PC baud
// rate"), as the pages' drop-downs are: on Linux a screen reader would otherwise call it
// by the value it shows. Call it before the box gets its items.
void NameDropDown(QComboBox* box, const QString& label);

}  // namespace brennic::gui
