#pragma once

// The export of the summary's documents through a field specification: the five field tables
// (header, extra data, totals, party record, constants) with their catalogues, the values of the
// current document, the saved configuration ("~24" files) and the run that writes one line per
// document. The form TFormRiepExp holds the grids; everything here runs without it.

#include "docflow/field_export.h"
#include "documents/document_refs.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace zel {

struct ELEM;
struct RecArchivio;

inline constexpr int kSummaryHeaderTable = 1;
inline constexpr int kSummaryExtraDataTable = 2;
inline constexpr int kSummaryTotalsTable = 3;
inline constexpr int kSummaryPartyTable = 4;
inline constexpr int kSummaryConstantsTable = 5;
inline constexpr int kSummaryHeaderRows = 50;
inline constexpr int kSummaryExtraDataRows = 33;
inline constexpr int kSummaryTotalsRows = 50;
inline constexpr int kSummaryConstantRows = 150;
inline constexpr int kSpecificationListRows = 100;
inline constexpr int kSpecificationListGrowth = 30;
inline constexpr int kConstantsLoadGrowth = 60;
inline constexpr int kSummaryConfigurationLines = 12;
inline constexpr char kSummaryExportExtension[] = "~24";

// The parameters of the "Parametri" tab and the splitting of the specification text.
struct SummaryExportParameters {
    QString FileName;
    QString Folder;  // blank: the ExchangeFolder
    int LineKind = 0;
    int Qualifier = 0;
    int Delimiter = 2;
    int NumberTransform = 0;
    int CategoriesMode = 0;
    bool SameFileName = false;
    bool FieldNames = true;
    int SplitQualifier = 0;
    int SplitDelimiter = 2;
    bool StandardExport = false;
};

struct SummaryExportSpecification {
    SummaryExportParameters Parameters;
    // Tables 1..5 at index 0..4.
    std::array<ExportGrid, 5> Tables;
    QString PartyCaption = QStringLiteral("Clienti");
    ExportGrid SpecificationList;

    ExportGrid& table(int number) { return Tables[std::size_t(number - 1)]; }
    const ExportGrid& table(int number) const { return Tables[std::size_t(number - 1)]; }
};

// Tab captions of tables 1..5 (4: the party caption).
QString SummaryTableCaption(const SummaryExportSpecification& spec, int number);

// The customers archive for sales kinds, else the suppliers archive.
RecArchivio* SummaryPartyArchive();

// Sizes the grids (table 4 one row per field of the party archive), titles them, numbers the rows
// and fills the catalogue names of tables 1-4.
void PrepareSummaryExportSpecification(SummaryExportSpecification& spec, RecArchivio* partyArchive);
// "Campo" of tables 1-4 from the catalogues of the current kind and expense captions.
void FillSummaryCatalogueNames(SummaryExportSpecification& spec, RecArchivio* partyArchive);
std::vector<ExportFieldTable> SummaryExportTables(const SummaryExportSpecification& spec);
ExportLayout BuildSummaryExportLayout(const SummaryExportSpecification& spec);

// Names of the catalogues for the current kind; "-" (header) or blank (totals) where none.
QString SummaryHeaderFieldName(int n);
QString SummaryTotalsFieldName(int n);

// "Esportazione Standard (excel)": delimited, no qualifier, tab, numeric transform 1, categories 1.
void ApplySummaryStandardExport(SummaryExportParameters& p);
// The parameters that GridExportSettings gives when no configuration could be read.
void ApplyGridExportDefaults(SummaryExportParameters& p);

// The values of the current document (CurrentDocumentHeader and its rows).
class SummaryExportValues {
public:
    int CategoriesMode = 0;
    int RunningCount = 0;
    RecArchivio* PartyArchive = nullptr;
    const ELEM* Party = nullptr;
    const ExportGrid* Constants = nullptr;

    // The gift rule of the current document: the header's tax beyond the four buckets.
    void ComputeGiftRule();
    bool HasGift() const { return gift_; }
    double GiftTax() const { return giftTax_; }

    QString value(int table, int row) const;
    QString headerValue(int n) const;
    QString totalsValue(int n) const;
    QString partyValue(int n) const;
    QString constantValue(int n) const;
    ExportValueSource source() const;

private:
    bool gift_ = false;
    double giftTax_ = 0;
};

// The category text of number n of kind k by the categories mode.
QString SummaryCategoryText(int kind, int number, int mode);

// "Ultima" + company suffix + ".~24" in the system folder.
QString SummaryExportAutomaticFile();
// The export file: the name (+ ".txt" without extension) in the folder, else in the ExchangeFolder.
QString SummaryExportFilePath(const SummaryExportParameters& p);
// The file name a title gives: KeepFileNameChars + ".txt".
QString SummaryExportFileNameForTitle(const QString& title);

QStringList SummaryConfigurationLines(const SummaryExportParameters& p);
void ApplySummaryConfigurationLines(const QStringList& lines, SummaryExportParameters& p, bool& numericError);
bool SaveSummaryExportConfiguration(const QString& path, const SummaryExportSpecification& spec);
// Reports unreadable numbers with the path; false when the file could not be read (nothing changed).
bool LoadSummaryExportConfiguration(const QString& path, SummaryExportSpecification& spec);

// Whether a layout row reads the document's rows ("Totale Numero Colli", "Quantità Totale").
bool SummaryLayoutNeedsRows(const ExportLayout& layout);

// Writes the file; the documents skipped (deleted or not the user's) write nothing. False when the
// file could not be written ("Errore nella scrittura del file:" with the path). The layout is built
// (and its errors shown) first; "Esportazione dati terminata" at the end.
bool RunSummaryExport(SummaryExportSpecification& spec, const std::vector<RecDocumentRef>& documents);

}  // namespace zel
