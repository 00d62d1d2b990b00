#pragma once

// The VAT table of the articles archive (the value table of its VAT field): descriptions, short
// texts written between "[" and "]" in a description, labels and rates of VAT codes.

#include <QString>

#include <utility>
#include <vector>

namespace zel {

// Both empty unless the VAT field has a table; a "[...]" in the description is the short text and
// leaves the description.
void LookupVatCode(QString& shortText, QString& description, double code);
QString GetVatCodeDescription(double code);
QString GetVatCodeShortText(double code);
// The short text, else the rate.
QString GetVatCodeLabel(double code);
// The short text read as a number, else (when that is 0) the rate of the code.
double GetVatCodeRate(double code);
// The codes of the VAT table in table order with their descriptions ("[...]" left out); empty when the
// articles archive has no VAT table.
std::vector<std::pair<double, QString>> ReadVatTableCodes();
// False, after a warning, at the first row whose VAT code is not in the table. True when the
// articles archive has no VAT table: nothing can be checked then.
bool CheckRowVatCodesInTable();

}  // namespace zel
