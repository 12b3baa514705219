#pragma once

// A drop-down list of the items a field's codec knows, in the codec's order.

#include <QStringList>

#include "core/model/Fields.h"

namespace brennic::gui {

inline QStringList ItemsOf(const fields::ItemSet& items) {
    QStringList out;
    for (const fields::Item& item : items.items) out << QString::fromWCharArray(item.text);
    return out;
}

}  // namespace brennic::gui
