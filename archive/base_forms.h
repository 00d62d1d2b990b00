#pragma once

namespace zel {

// Registers the forms of core and the archive engine that live for the whole run.
void RegisterBaseForms();

}  // namespace zel
