#include "gui/pages/EditChecks.h"

#include "core/model/Fields.h"
#include "gui/pages/PageNumbers.h"

namespace brennic::gui {

bool PageChecksEdits(int pageNumber) {
    return pageNumber == kOutputPage || pageNumber == kEwsPage || pageNumber == kSystemPage ||
           pageNumber == kModemPage;
}

FieldCheck CheckOfBinding(const ConfigurationStore& store, const Binding& binding) {
    // Only the field's address is taken, no value is read: no store lock is needed.
    const void* address = std::visit([](auto* field) -> const void* { return field; }, binding.field);
    auto place = fields::FieldAt(store, address);
    return place ? place->info->check : FieldCheck::None;
}

}  // namespace brennic::gui
