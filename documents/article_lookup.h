#pragma once

// Finding articles of the articles archive for document rows: by code, second code, supplier codes,
// package code or description; a row's article with its cache; packages.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zel {

struct ARTC;
struct ELEM;
struct RecArchivio;

// The code that stands for rows with an amount but no article of their own.
inline constexpr char kNoStockArticleCode[] = "ART-NO-MAG";

// Pieces per package of the last FindArticleByCode: 1 unless it matched a package code.
extern double& ArticleCodeQuantityFactor;

// The article whose field equals the text (trimmed, upper-cased; empty finds nothing). Modes: 1 the
// code, 2 the second code, 3 the second code then the code, 4 the description by prefix, 5 the
// second code by prefix, 6 the code, the second code, then every supplier-code field. Prefix modes
// cut the field to the text's length; the others pad the text to the field's length. Null when none.
// The first equal element in list order, found through the archive's index.
ELEM* FindArticle(const QString& text, int mode);
bool ArticleCodeExists(const QString& text);
// A code (trailing blanks aside) longer than the articles' code field: it is no stored code, and
// an article created with it would be cut onto another's code. RefuseArticleCodeTooLong tells it
// by name ("Codice articolo più lungo del campo (n caratteri): code") and returns true.
bool ArticleCodeTooLong(const QString& code);
bool RefuseArticleCodeTooLong(const QString& code);

// The article of a typed code. With duplicate supplier codes each leading "+" skips one match,
// counted across the code, the second code and the supplier codes; a package code sets
// ArticleCodeQuantityFactor to its pieces per package. The hit becomes the cursor and the only
// selected article.
ELEM* FindArticleByCode(const QString& code);
// The article whose internal code is the number; null when none.
ELEM* FindArticleByRecordNumber(int recordNumber);

// The row's article: the cached PArtc3, else by code, else by description prefix. The cache is
// kept when the code changes; whoever edits the code clears it.
ELEM* GetRowArticle(ARTC* row);
// The same with the second code before the code.
ELEM* GetRowArticleByAltCode(ARTC* row);
// GetRowArticleByAltCode's search, leaving the row's cache alone.
ELEM* FindRowArticleByAltCode(const ARTC& row);
// GetRowArticle, else "ART-NO-MAG" for a priced row that is not free goods; that code then goes into
// a blank row code.
ELEM* GetRowArticleOrNoStock(ARTC* row);

QString GetArticleFieldText(const QString& code, int role);
QString GetArticleDescription(const QString& code);
QString GetArticleAltCode(const QString& code);
// 0 without an element or when the field does not read as a number.
double GetArticleNumberField(const ELEM* element, int role);

bool ArchiveHasField(const RecArchivio* archive, int role);
bool ArticleArchiveHasField(int role);
bool IsConaiByWeight();
bool IsConaiExemptionAvailable();
// Suppliers carry analysis categories ("Categoria A" assigned in the suppliers archive).
bool SupplierArchiveHasField38();

// The format code of weights: that of the unit weight field (48), 13 without one. Set by
// SetWeightDecimals when a document is opened.
extern int& WeightFormatCode;
void SetWeightDecimals();

// Lets the user pick a value from the table of the article field of a role, starting at code; the
// chosen value, empty when the field has no table or nothing was chosen. With "Differenziare le
// tabelle di taglie e colori in base alla categoria" the size and colour tables are per category:
// the name gets the category's leading number.
QString LookupArticleFieldTable(const QString& code, const QString& categoryText, int role);

// The price with the quantity format, without thousands dots, each digit written as a letter (the
// comma stays): a cost that can be printed where customers read it.
void EncodePriceAsLetters(QString& result, double price);

// The name of a price-list choice: 6 "Nessuno", 7 "Costo Ultimo", 8 "Per Categorie Merceologiche",
// else (and always when numeric, as for discount bands) the number, empty for 0.
QString GetCostPriceListName(int choice, bool numeric);

// --- Packages ----------------------------------------------------------------------------------------

// Packages for a quantity: q / p rounded (halves to even), one more when q - 0.01 is beyond them.
double ComputePackageCount(const QString& quantityText, const QString& perPackageText);
// The packages of a row by the kind's packages mode: 1 the quantity, 2 and 4 the computed count, any
// other mode "1".
void FormatPackageCount(const QString& quantityText, const QString& perPackageText, QString& result);
// Packages × pieces per package with the quantity format; the default unless both are given.
void FormatQuantityFromPackages(const QString& packagesText, const QString& perPackageText,
                                const QString& defaultText, QString& result);
// --- Committed and ordered stock ----------------------------------------------------------------

// "La quantità impegnata/in arrivo" on and the committed (47) / ordered (49) field assigned.
bool HasCommittedField();
bool HasOrderedField();
// With the setting on: a question when the available (68) or both the committed and ordered fields
// are not assigned; No switches the setting off for this run.
void CheckCommittedStockFields();
bool AskKeepCommittedStock(const QString& text);
// Customer orders move the committed quantity, supplier orders the ordered quantity.
bool OrderUpdatesCommitted();
// Adds sign × quantity of each row to its article's field, with the record file open (and its lock
// held) for the whole loop. Rows without an article, with no quantity or whose field does not read as
// a number are skipped; the count is of the articles read.
int UpdateCommittedQuantities(int role, int sign);
// One article's committed (or ordered) quantity moved by a recorded run: planned from the rows, then
// read and written under the archive's lock, its texts kept in the run's record so that a rerun
// writes it once.
struct CommittedQuantityChange {
    int article = 0;      // the article's internal code
    QString code;         // as the rows name it, for messages
    double quantity = 0;  // signed
    bool begun = false;   // the texts below are filled in and recorded
    QString before;       // the field as found
    QString after;        // the field as written
};
// The changes sign × quantity of the current rows make, one per article (rows without an article or
// a quantity left out).
std::vector<CommittedQuantityChange> PlanCommittedQuantities(int sign);
// Applies the changes to the field of the role under one hold of the archive's lock, each record read
// as stored. Changes not begun take the field as found and as it becomes, and `begun` (the caller's
// record of them) runs before the first write; a begun change (a run cut short) is written only
// where the field still holds its text from before. False when the archive could not be opened or
// `begun` failed; articles holding neither text (changed meanwhile by another station) are named in
// `unsure`.
// `replan`: the changes were begun by this same run (PlanCommittedQuantityTexts) rather than by one
// cut short, so a field another station changed since is planned again from what it holds now
// (`begun` runs for it) instead of being named.
bool ApplyCommittedQuantities(int role, std::vector<CommittedQuantityChange>& changes,
                              const std::function<bool()>& begun, QStringList& unsure, bool replan = false);
// Begins the changes not begun without writing: each takes the field as it reads now and as it will
// become, so that the run's record holds the texts before the record first reaches the disk and no
// later save of it has to wait for the disk before the fields are written. False when the archive
// could not be opened.
bool PlanCommittedQuantityTexts(int role, std::vector<CommittedQuantityChange>& changes);
// Customer orders (field 47) and supplier orders (field 49) only.
void ChangeCommittedForOrder(int sign);
void IncrementCommittedForOrder();
void DecrementCommittedForOrder();

// --- Promotions and warnings -----------------------------------------------------------------------

// The last GetPromotionalPrice replaced the price.
extern bool& PromotionalPriceApplied;
// The promotional price instead of the price when today lies in the validity "dd/mm/yyyy dd/mm/yyyy"
// and it is above zero and below the price.
void GetPromotionalPrice(const QString& validity, const QString& price, const QString& promotionalPrice,
                         QString& result);
// Sales kinds: the mark-up of price over cost and, with warn, the warnings of a price not above
// the cost, below the minimum price or with a discount beyond the maximum, each once per distinct
// row, price, cost and VAT code.
void CheckRowPriceAgainstCost(const QString& label, const QString& priceText, const QString& costText,
                              QString& markUpText, bool warn, const QString& maximumDiscountText,
                              const QString& minimumPriceText, const QString& rowDiscountText,
                              const QString& vatCodeText);
// A row's article would go below zero: warned once per code while the production module is off and
// the kind asks for it; ticking "do not show again" switches the kind's setting off in its file.
void WarnQuantityNotAvailable(const QString& code);
// Deferred invoices (subtypes 2 and 10) being posted.
void WarnDeferredInvoiceUnload();

// A customer order whose printed mark means "in production" (production module on and the
// production run's setting on): printing it leaves its output flags as they are.
bool IsOrderInProductionMode();

// --- Party of the document ----------------------------------------------------------------------

// Positions the archive's cursor on the party of the code and returns it (null when none). Missing:
// with search, the party whose name is the header's, else (unless the code stands for a party to be
// replaced) the user may search the archive; a party found so becomes the document's party.
ELEM* FindPartyForDocument(RecArchivio* archive, int partyCode, bool search);
// Presets the party record about to be inserted with the header's name, address, tax data,
// categories and terms (the electronic-invoice data too for an electronic sales invoice).
void CopyHeaderToNewParty();

// Price mode 3 becomes 1 when the header's price list is -1.
int GetEffectivePriceMode(int mode);

}  // namespace zel
