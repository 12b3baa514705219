#pragma once

// One page's binding list: which control shows which store field, and how. The same
// list drives loading (store to controls) and saving (controls to store).

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace brennic::gui {

enum class BindKind { Text, Check, Int, Unsigned, Byte, Float };

struct Binding {
    int id;
    BindKind kind;
    std::variant<std::wstring*, int32_t*, uint32_t*, uint8_t*, float*> field;
};

// The constructors tie each kind to the store type it needs, so a table cannot bind a
// text field as a number.
inline Binding BindText(int id, std::wstring& field) {
    return {id, BindKind::Text, &field};
}
inline Binding BindCheck(int id, int32_t& field) {
    return {id, BindKind::Check, &field};
}
inline Binding BindInt(int id, int32_t& field) {
    return {id, BindKind::Int, &field};
}
inline Binding BindUnsigned(int id, uint32_t& field) {
    return {id, BindKind::Unsigned, &field};
}
inline Binding BindByte(int id, uint8_t& field) {
    return {id, BindKind::Byte, &field};
}
inline Binding BindFloat(int id, float& field) {
    return {id, BindKind::Float, &field};
}

using BindingList = std::vector<Binding>;

}  // namespace brennic::gui
