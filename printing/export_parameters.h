#pragma once

// The export parameters of the "Dati Esporta" pages: the company code and the tables that map the
// program's VAT codes, series, account classes and extra-data fields to the codes of the TeamSystem
// and Datev files, kept per document kind in "ExpTmSy_" + kind prefix + ".dat".

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace zel {

// Row 0 of each table is its header; the data rows follow.
struct ExportParameterTables {
    QString companyCode;
    std::vector<std::array<QString, 2>> vat;       // "IVA", "Export"
    std::vector<std::array<QString, 3>> series;    // letter, "Bollettario", "Sezionale in Export"
    std::vector<std::array<QString, 4>> accounts;  // class, "Descrizione", "Causale", "Conto in Export"
    std::vector<QString> datevNumbers;             // "Num." of the Datev rows
};

// The 14 fixed account classes ("rv" .. "pa") with their description and causale.
const std::vector<std::array<QString, 3>>& ExportAccountClasses();
// The five Datev field names of rows 1..5.
const QStringList& DatevFieldNames();
// The grid rows for a stored count: count + 100, within 101..9999.
int ExportGridRowsForCount(int count);

// Defaults: empty VAT and Datev rows, the series of the current kind, the fixed account classes.
ExportParameterTables DefaultExportParameterTables();
// "ExpTmSy_" + the kind's prefix + ".dat" in the archive folder.
QString ExportParametersFileName(int kind);
// A missing file keeps the defaults (the IO check reports it as "CaricaDa"); unreadable counts read as
// 0 and are reported once as "Dati numerici errati".
ExportParameterTables LoadExportParameters(const QString& path);
bool SaveExportParameters(const QString& path, const ExportParameterTables& tables);
// The "|"-terminated lists the TeamSystem and Datev writers look codes up in.
void ExtractExportParameters(const ExportParameterTables& tables);

}  // namespace zel
