#pragma once

// A binding's value on its way between store and control: read from the store as its
// control shows it (numbers in their short form), shown in the control, read back from
// the control and written to the store.

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "core/check/NumericText.h"
#include "gui/pages/Binding.h"

class QWidget;

namespace brennic::gui {

// A value as a control shows it: a text, or a check box's state.
struct ControlValue {
    QString text;
    bool checked = false;
};

// A value as the store holds it, of the type of the binding's field.
using StoreValue = std::variant<std::wstring, int32_t, uint32_t, uint8_t, float>;

// Call these under the store lock.
ControlValue ReadStore(const Binding& b);
void WriteStore(const Binding& b, const StoreValue& value);

// Shows the value in a check box, one-line field or drop-down; nothing for other controls.
void ShowValue(QWidget* control, const ControlValue& value);
// The control's value as the binding's field takes it; nullopt when a numeric field
// holds no valid number.
std::optional<StoreValue> ReadControl(const Binding& b, const QWidget* control);

// The kind of number a binding holds; nullopt for texts and check boxes.
std::optional<NumericKind> NumericKindOf(BindKind kind);

}  // namespace brennic::gui
