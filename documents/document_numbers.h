#pragma once

// Document numbers: the printed number texts of the current document.

#include <QString>

namespace zel {

// ALFN_FATT2 with alphanumeric numbering, else NUM_FATT with a leading "0" below 10 (empty for 0).
QString GetDocumentNumberText();

}  // namespace zel
