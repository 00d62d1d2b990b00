#pragma once

// The company data: the eight company header lines and the electronic-invoice sender data with its
// four list indexes. Each company keeps its own set in "DatiAzienda.dat" of its archive folder; while
// SameHeaderForAllCompanies is on, all companies share the set of the system folder. The file is a
// settings-style text file: a version line, the header lines, the indexes, the sender values in a
// fixed order, reserve lines and the end marker.

#include <QString>

namespace zel {

QString GetCompanyDataPath();

// Reads the current company's data; a missing store leaves the data in memory as it is (a new
// company starts from the header of the one it was created from).
void LoadCompanyData();
// Writes the data in memory to the store; false, with an error shown, when it cannot.
bool SaveCompanyData();

// What is wrong with a tax code when the country is exactly "IT" and the code, not blank, is neither
// a fiscal code nor a VAT number ("Dati Fiscali errati: ..." naming the code and where it was
// typed); empty when it stands.
QString TaxDataError(const QString& country, const QString& code, const QString& where = QString());
// The same, shown as an error; true when the code stands.
bool CheckTaxData(const QString& country, const QString& code, const QString& where = QString());

}  // namespace zel
