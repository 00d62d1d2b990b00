#pragma once

// Prepared settings of a document kind, written into the kind's parameter file: what an activity
// preset of the company settings changes. Unset members leave the setting as it is.

#include <QString>

#include <array>
#include <optional>

namespace zel {

struct DocumentKindPreset {
    std::optional<QString> firstLayoutName;  // the name of the first print layout
    bool selectFirstLayout = false;
    std::optional<bool> batchManagement;
    std::optional<bool> warnStockBelowZero;
    std::optional<std::array<QString, 3>> additionalDataCaptions;
    std::optional<bool> withholdingTax;
    std::optional<double> contributionVatPercent;  // VAT rate of the social-security contribution
    std::optional<QString> kindName;
};

// Reads the parameter file of the kind and series, applies the preset and writes it back; the
// current document context stays as it was. False when the file could not be written.
bool ApplyDocumentKindPreset(int documentKind, int seriesIndex, const DocumentKindPreset& preset);

}  // namespace zel
