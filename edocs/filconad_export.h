#pragma once

// The FILCONAD file of the retail chains: the current document appended by its record type, with
// the built-in record layouts ("01" headers and "02" details grouped by delivery note, the Coop
// lines), and the pieces the custom layouts share with them.

#include <QHash>
#include <QString>

namespace zel {

struct ARTC;
struct ELEM;
class TextFile;

// The articles of the rows: each code is looked up once per export (invoices repeat their
// articles, and a lookup walks the archive).
class FilconadArticles {
public:
    const ELEM* find(const QString& code);
    // The article's predefined field, empty without the article.
    QString field(const QString& code, int role);

private:
    QHash<QString, const ELEM*> found_;
};

// Appends the current document to its FILCONAD file by the record type (from the document's extra
// data when several supplier codes are managed, else the FILCONAD setting): 9 Euritmo INVOIC,
// 6 Coop, 0..100 built-in layouts, 101 onwards custom layouts.
void ExportDocumentToFilconad(const QString& documentTag);

// The built-in layouts 0..100 (above 10 the default one, after an error).
void WriteFilconadStandardRecords(const QString& documentTag, const QString& supplierCode, const QString& secondField,
                                  int recordType);
// The Coop lines of record type 6: one per ordinary row, no headers.
void WriteFilconadType6Records(const QString& documentTag, const QString& supplierCode);

// --- Shared with the custom layouts ------------------------------------------------------------------

// A reference row ("DDT N. ..." or "DOC N." at the start of the description): its DdT number (the
// digits before the first blank) and the date text after " del ".
bool ParseFilconadReferenceRow(const QString& description, QString& ddtNumber, QString& dateText);
// The text after "PV" in the date text, else answer 6.
QString FilconadPointOfSale(const QString& dateText);
// A date text longer than 6 or with "/" as yymmdd; the point of sale after "PV" is left out.
QString FilconadDdtDate(const QString& dateText);
// The row's price less its three discounts, without VAT when the side's prices include it, at
// three decimals when values are kept at their display precision.
double FilconadNetUnitPrice(const ARTC& row);

// The file opened for appending in single-file mode (created when missing) or created; three
// attempts, then "Scrittura su " + path. False when not opened.
bool OpenExchangeOutputFile(TextFile& file, const QString& path);
// The question, then the file opened as above. False when declined or not opened.
bool OpenFilconadFile(TextFile& file, const QString& path, const QString& question);
// Closes the file (a failure ends the export with the IO error) and says "Fine scrittura su file".
void CloseFilconadFile(TextFile& file);

}  // namespace zel
