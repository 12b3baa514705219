#include "gui/pages/BindingValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace brennic::gui {

namespace {

QString ControlText(const QWidget* w) {
    if (auto* edit = qobject_cast<const QLineEdit*>(w)) return edit->text();
    if (auto* box = qobject_cast<const QComboBox*>(w)) return box->currentText();
    return {};
}

void SetControlText(QWidget* w, const QString& text) {
    // A loaded field shows the beginning of its text, as a long driver name is known by.
    // A field that already shows the text is not written again: a page is loaded more than
    // once while the window starts, and each write lays the text out anew.
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (edit->text() != text) edit->setText(text);
        edit->setCursorPosition(0);
    } else if (auto* box = qobject_cast<QComboBox*>(w)) {
        // The field shows the stored text whether or not the list holds it.
        if (box->currentText() != text) box->setEditText(text);
        if (box->lineEdit()) box->lineEdit()->setCursorPosition(0);
    }
}

// A parsed number as a store value; nothing when the text was no number of its kind.
template <class T>
std::optional<StoreValue> Stored(const std::optional<T>& parsed) {
    if (parsed) return StoreValue(*parsed);
    return std::nullopt;
}

}  // namespace

std::optional<NumericKind> NumericKindOf(BindKind kind) {
    switch (kind) {
        case BindKind::Int:
            return NumericKind::Int;
        case BindKind::Unsigned:
            return NumericKind::Unsigned;
        case BindKind::Byte:
            return NumericKind::Byte;
        case BindKind::Float:
            return NumericKind::Float;
        default:
            return std::nullopt;
    }
}

ControlValue ReadStore(const Binding& b) {
    switch (b.kind) {
        case BindKind::Text:
            return {QString::fromStdWString(*std::get<std::wstring*>(b.field))};
        case BindKind::Check:
            return {{}, *std::get<int32_t*>(b.field) == 1};
        case BindKind::Int:
            return {QString::fromStdWString(FormatInt(*std::get<int32_t*>(b.field)))};
        case BindKind::Unsigned:
            return {QString::fromStdWString(FormatUnsigned(*std::get<uint32_t*>(b.field)))};
        case BindKind::Byte:
            return {QString::fromStdWString(FormatUnsigned(*std::get<uint8_t*>(b.field)))};
        case BindKind::Float:
            return {QString::fromStdWString(FormatFloat(*std::get<float*>(b.field)))};
    }
    return {};
}

void ShowValue(QWidget* w, const ControlValue& value) {
    if (auto* check = qobject_cast<QCheckBox*>(w))
        check->setChecked(value.checked);
    else
        SetControlText(w, value.text);
}

std::optional<StoreValue> ReadControl(const Binding& b, const QWidget* w) {
    if (b.kind == BindKind::Check) {
        auto* check = qobject_cast<const QCheckBox*>(w);
        return StoreValue(int32_t{check && check->isChecked() ? 1 : 0});
    }
    std::wstring text = ControlText(w).toStdWString();
    switch (b.kind) {
        case BindKind::Text:
            return StoreValue(std::move(text));
        case BindKind::Int:
            return Stored(ParseInt(text));
        case BindKind::Unsigned:
            return Stored(ParseUnsigned(text));
        case BindKind::Byte:
            return Stored(ParseByte(text));
        case BindKind::Float:
            return Stored(ParseFloat(text));
        case BindKind::Check:
            break;
    }
    return std::nullopt;
}

void WriteStore(const Binding& b, const StoreValue& value) {
    std::visit(
        [&](auto* field) {
            using T = std::remove_pointer_t<decltype(field)>;
            if (const T* v = std::get_if<T>(&value)) *field = *v;
        },
        b.field);
}

}  // namespace brennic::gui
