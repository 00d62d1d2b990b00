#pragma once

namespace zel {

// The documents' forms that live for the whole run.
void InstallDocumentServices();

}  // namespace zel
