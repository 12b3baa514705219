#pragma once

// Which edit fields of a page check their text while typing. The check belongs to the
// store field an edit shows (the field table); the page decides whether its edits run
// it at all.

#include "core/check/FieldCheck.h"
#include "core/model/ConfigurationStore.h"
#include "gui/pages/Binding.h"

namespace brennic::gui {

// The output, early-warning, system and modem pages check their edit fields; the
// others take any text, whatever field they show.
bool PageChecksEdits(int pageNumber);

// The check of the store field a binding shows; None for a field without one.
FieldCheck CheckOfBinding(const ConfigurationStore& store, const Binding& binding);

}  // namespace brennic::gui
