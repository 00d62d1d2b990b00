#pragma once

namespace zel {

// The electronic documents' forms that live for the whole run.
void InstallEDocumentServices();

}  // namespace zel
