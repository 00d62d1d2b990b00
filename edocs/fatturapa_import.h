#pragma once

// A FatturaPA invoice (already unwrapped from its signature) read into the current document: header,
// party, withholding and pension fund, rows, payments and attachments' descriptions, and the
// document's e-invoice data, filled as a user fills the creator's data page and packed as it packs
// them. A sales kind takes the invoice's customer as its party, a purchase kind its supplier; the
// party is then matched in the local archive.

#include "edocs/einvoice_xml_tree.h"

#include <QString>
#include <QStringList>

namespace zel {

struct RecArchivio;

// The tree of the file being imported: "Inizio_Xml", then one node per element by its local name.
struct ImportedInvoiceTreeState {
    XmlTreeNode Root;
    QString FilePath;
    // The file the user chose (a signed envelope, or the XML itself): its name gives the progressive.
    QString SourcePath;
};
extern ImportedInvoiceTreeState& ImportedInvoiceTree;

// Why the last import failed.
enum class FatturaPAImportFailure {
    None,
    NotAnInvoice,
    NoTaxCode,
    SimplifiedInvoice,
    ImpossibleDate,
    MalformedDate,  // not written yyyy-mm-dd, or empty
    MissingDate,    // no date of the document
    Unreadable,     // the file read, but refused: not well-formed, an entity, a wrong encoding
    UnkeptYear,     // a date whose year the program cannot keep as written
    TimeInDate,     // a time where the schema wants a date alone
    ImpossibleTime, // an hour, minute or second that does not exist in a date and time
};
extern FatturaPAImportFailure& LastFatturaPAImportFailure;
// The element and value of a date the import refused.
extern QString& LastFatturaPAImportFailureDetail;
// The message that tells the user why; empty for None.
QString FatturaPAImportFailureText(FatturaPAImportFailure failure);
// What the last import left out or could not take as the file has it, one sentence each; empty when
// the document holds the whole invoice.
extern QStringList& LastFatturaPAImportNotes;

// Reads the file into ImportedInvoiceTree; false (an empty tree) when it is missing or not XML, the
// failure then set (NotAnInvoice, or Unreadable with the reason in the detail). The source is the
// file the user chose, the XML file itself when empty.
bool LoadInvoiceXmlTree(const QString& path, const QString& sourcePath = QString());

// The value at a path of element names separated by ",", a component "Name#n" taking the n-th
// sibling of that name; the default when a component is missing.
QString FindXmlTreeValue(const XmlTreeNode& from, const QString& path, const QString& defaultValue);
QString FindXmlTreeValue(const QString& path, const QString& defaultValue);
QString XmlTreeValue(const QString& path);
// The node at a path below from; null when a component is missing.
const XmlTreeNode* FindXmlTreeNode(const XmlTreeNode& from, const QString& path);

// The XML decimal form read exactly: optional sign, digits, "." and any number of decimals (the
// files carry up to eight); other texts as the program reads numbers, 0 when they do not read.
double ParseFatturaPANumber(const QString& text);
// "yyyy-mm-dd" as "dd/mm/yyyy"; empty stays empty.
QString FatturaPADateToText(const QString& value);

// The mapping of the loaded tree into the current header, rows and e-invoice data.
void ImportFatturaPAXml();
// Clears the current document, maps the tree and matches the party: newParty tells that no element
// of the archive matched. False when the tree is not an invoice (fewer than 11 nodes), the party
// has neither VAT number nor fiscal code, the file is a simplified invoice or one of its dates is not
// written yyyy-mm-dd or is a day the calendar lacks (LastFatturaPAImportFailure says which); the last
// ones map nothing.
bool ImportFatturaPAFile(RecArchivio* partyArchive, bool& newParty);

// The totals of the imported document as the file states them: each VAT summary in the bucket of
// its code (its Arrotondamento as the bucket's rounding), the VAT, the withholdings and funds read
// with the header, the document total and what the file does not state (goods total, discounts)
// from the rows, prices and quantities unrounded. The totals are then blocked, so that no later
// computation (the editor, a posting, a print) works them out again over the file's.
void StoreImportedInvoiceTotals();
// Compares the current document, as stored, with the file figure by figure: each line's quantity,
// price, amount and whole description, the taxable amount and VAT of each code, withholdings,
// funds, total, net due and instalments; also each summary and the total against the file's own
// lines. Every difference is named in LastFatturaPAImportNotes.
void CheckImportedInvoiceFigures();

}  // namespace zel
