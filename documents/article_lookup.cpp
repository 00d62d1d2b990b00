/*
 * Finds articles for document rows and codes typed by the user, and holds the row calculations
 * built on them: packages, committed stock, promotional prices, price warnings and the matching of
 * a document's party. Lookups turn a role into a field number with fieldOfRole, then search that
 * field through the archive's index; row lookups keep the result in the row's PArtc3.
 * FindArticleByCode also sets the archive's current element, its marks and
 * ArticleCodeQuantityFactor, which FindArticle leaves alone. Planned stock changes go through
 * PlanCommittedQuantities, PlanCommittedQuantityTexts and ApplyCommittedQuantities in that order.
 * Warning memory and the shared lookup results sit in one state object that a registered reset
 * restores.
 */
#include "documents/article_lookup.h"

#include "archive/archive_model.h"
#include "archive/element_field_index.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/field_writes.h"
#include "archive/record_file.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/format_codes.h"
#include "core/dates.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/wait_window.h"
#include "core/document_hooks.h"
#include "archive/lookup_tables.h"
#include "archive/table_window.h"
#include "documents/document_expense_captions.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"
#include "documents/document_parameters.h"
#include "documents/goods/counter_parameters.h"
#include "documents/goods/goods_services.h"
#include "masterdata/archive_search.h"
#include "masterdata/record_editor.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zel {

namespace {

// Kept in one object so that a reset is a single assignment. The object is assigned in place,
// never replaced, so the public references bound to its members further down stay valid.
struct ArticleLookupState {
    double ArticleCodeQuantityFactor = 1;
    bool PromotionalPriceApplied = false;
    // The rows last warned about, so that each warning shows once per row, price, cost and VAT.
    QString lastCostWarningKey;
    // Shared by the minimum price and maximum discount warnings, with the same key text as the
    // cost warning. Only the latest key is kept, so going back to an earlier row can warn again.
    QString lastLimitWarningKey;
    // Holds the code alone: the same article with another quantity does not warn again until a
    // different code has warned.
    QString lastQuantityWarningCode;
    // 13 is also what SetWeightDecimals falls back to when the archive has no weight field.
    int WeightFormatCode = 13;
};
ArticleLookupState articleLookupState;
StateResetRegistration resetArticleLookup([] { articleLookupState = ArticleLookupState(); });

// Returns 0 for a null archive, an unassigned role or a number beyond Arita. Any other result is a
// valid index into DatiCampi, so callers must test for 0 before indexing.
int fieldOfRole(const RecArchivio* archive, int role)
{
    if (!archive)
        return 0;
    const int n = GetPredefinedFieldNumber(archive, role);
    return n >= 1 && n <= archive->Arita ? n : 0;
}

// Trailing blanks do not count, because stored fields are compared padded: "AB12  " fits a field
// of 4, "AB123" does not. The field number must already be known to be valid.
bool ExceedsFieldWidth(const RecArchivio* archive, const QString& key, int n)
{
    qsizetype length = key.size();
    while (length > 0 && key.at(length - 1) == u' ')
        --length;
    return length > archive->DatiCampi[size_t(n)].LunghCampo;
}

// The key as compared with field n: cut to the field's length and, unless by prefix, padded to it.
QString keyForField(const RecArchivio* archive, const QString& key, int n, bool prefix)
{
    const int width = archive->DatiCampi[size_t(n)].LunghCampo;
    QString k = key.left(width);
    // With a field of 6, "AB12" becomes "AB12" and two blanks, so it cannot match "AB123". A
    // prefix key stays unpadded, or it would match only whole values.
    if (!prefix)
        k = k.leftJustified(width, u' ');
    return k;
}

// The first element in list order whose field n equals the key (or starts with it), through the
// archive's index.
ELEM* findInField(RecArchivio* archive, const QString& key, int n, bool prefix)
{
    // A missing field arrives here as 0 and counts as no match; this test must come before the
    // field's width is read.
    if (n == 0)
        return nullptr;
    // A code longer than its field is no stored code: cut, it would name another article.
    if (!prefix && ExceedsFieldWidth(archive, key, n))
        return nullptr;
    // A prefix longer than the field is cut rather than refused, so a long row description still
    // finds an article by the part the field can hold.
    const QString k = keyForField(archive, key, n, prefix);
    return prefix ? FindFirstWithFieldPrefix(archive, n, k) : FindFirstWithFieldText(archive, n, k);
}

// The fields a lookup searches: no allocation for a lookup made once per document row.
using FieldList = QVarLengthArray<int, 16>;

// The supplier-code fields: role 14 and its copies every PasCodFornit fields.
FieldList supplierCodeFields(const RecArchivio* archive)
{
    FieldList fields;
    const int first = fieldOfRole(archive, 14);
    if (first == 0)
        return fields;
    fields.push_back(first);
    // With first field 20, step 3 and 4 codes this gives 20, 23, 26 and 29; an Arita of 27 ends
    // the list at 26. A step of 0 keeps just the first field instead of repeating it.
    for (int k = 1; k < archive->DAT.NumCodFornit && archive->DAT.PasCodFornit > 0; ++k) {
        const int n = first + k * archive->DAT.PasCodFornit;
        if (n > archive->Arita)
            break;
        fields.push_back(n);
    }
    return fields;
}

// Tells whether a row carries no value, in which case GetRowArticleOrNoStock does not look for a
// substitute article.
bool isFreeGoodsOrUnpriced(const ARTC& row)
{
    const Rec_DettFatt2v& r = row.REC;
    if (IsZero(r.PRZ) || IsZero(r.QTA1) || IsFreeGoodsRow(r.DSCR))
        return true;
    // Price and quantity are both nonzero here, so this catches discounts that bring the row's
    // amount down to zero.
    return IsZero(GetDiscountFactor(r.SC1, r.SC2, r.SC_3) * r.PRZ * r.QTA1);
}

// Ticking "do not show again" switches the warnings off for good.
void warnInconsistentSale(const QString& text)
{
    bool showAgain = true;
    ShowWarningWithOption(text, showAgain);
    if (!showAgain) {
        WarnOnInconsistentSale = false;
        SaveSystemParameters();
    }
}

// A row's article by code, else by description prefix, found through `find` (text, mode).
template <class Find>
ELEM* findRowArticle(const ARTC& row, int codeMode, Find&& find)
{
    // The description is tried only when the code finds nothing. It is a prefix search, so it
    // yields the first article whose description starts with the row's text.
    if (ELEM* article = find(row.REC.CODART, codeMode))
        return article;
    return find(row.REC.DSCR, 4);
}

// The result is cached in the row, and a later call returns it whatever codeMode it passes. A
// failed search is not cached and runs again next time. Code that changes the row's article must
// also clear PArtc3, or the old article is returned.
ELEM* rowArticle(ARTC* row, int codeMode)
{
    if (!row)
        return nullptr;
    if (!row->PArtc3)
        row->PArtc3 = findRowArticle(*row, codeMode, FindArticle);
    return row->PArtc3;
}

// The fields FindArticle searches in, in order, and whether by prefix; false for an unknown mode.
bool searchFields(const RecArchivio* archive, int mode, FieldList& fields, bool& prefix)
{
    prefix = false;
    switch (mode) {
    case 1: fields = {fieldOfRole(archive, 1)}; break;
    case 2: fields = {fieldOfRole(archive, 2)}; break;
    // Order matters: the role 2 field wins over the role 1 field when the same text is stored in
    // both.
    case 3: fields = {fieldOfRole(archive, 2), fieldOfRole(archive, 1)}; break;
    case 4: fields = {fieldOfRole(archive, 3)}; prefix = true; break;
    case 5: fields = {fieldOfRole(archive, 2)}; prefix = true; break;
    // The same fields in the same order as FindArticleByCode, apart from its last attempt on role
    // 82.
    case 6: {
        fields = {fieldOfRole(archive, 1), fieldOfRole(archive, 2)};
        const FieldList suppliers = supplierCodeFields(archive);
        fields.append(suppliers.constData(), suppliers.size());
        break;
    }
    default: return false;
    }
    return true;
}

}  // namespace

// These are aliases of the state's members, so a reset shows through them at once and writing to
// them changes the state.
double& ArticleCodeQuantityFactor = articleLookupState.ArticleCodeQuantityFactor;
bool& PromotionalPriceApplied = articleLookupState.PromotionalPriceApplied;
int& WeightFormatCode = articleLookupState.WeightFormatCode;

// Compares trimmed, upper-case text and returns the first match in the first field that has one.
// Returns null for blank text, an unknown mode or no archive.
ELEM* FindArticle(const QString& text, int mode)
{
    RecArchivio* archive = ArticlesArchive.get();
    const QString key = UpperCaseText(text.trimmed());
    if (!archive || key.isEmpty())
        return nullptr;
    FieldList fields;
    bool prefix = false;
    if (!searchFields(archive, mode, fields, prefix))
        return nullptr;
    for (int n : fields) {
        if (ELEM* found = findInField(archive, key, n, prefix))
            return found;
    }
    return nullptr;
}

// Searches afresh on each call and stores nothing in the row, unlike GetRowArticleByAltCode, which
// uses the same mode but goes through the cache.
ELEM* FindRowArticleByAltCode(const ARTC& row)
{
    return findRowArticle(row, 3, FindArticle);
}

// Looks at the role 1 field only: a text stored just as an alternative or supplier code does not
// count as existing.
bool ArticleCodeExists(const QString& text)
{
    return !text.trimmed().isEmpty() && FindArticle(text, 1) != nullptr;
}

// Without an archive or a code field there is no width to exceed, so the answer is false.
bool ArticleCodeTooLong(const QString& code)
{
    const RecArchivio* archive = ArticlesArchive.get();
    const int n = fieldOfRole(archive, FieldRole::ArticleCode);
    return n > 0 && ExceedsFieldWidth(archive, code, n);
}

// True means the code was refused and the user has already been told; the caller should only stop.
bool RefuseArticleCodeTooLong(const QString& code)
{
    if (!ArticleCodeTooLong(code))
        return false;
    // ArticleCodeTooLong is true only when both archive and field exist, so neither needs testing
    // again before the width is read.
    const int n = fieldOfRole(ArticlesArchive.get(), FieldRole::ArticleCode);
    ShowErrorWithDetail(QStringLiteral("Codice articolo più lungo del campo (%1 caratteri):")
                            .arg(ArticlesArchive->DatiCampi[size_t(n)].LunghCampo),
                        QStringLiteral(" \"") + code.trimmed() + u'"');
    return true;
}

// Makes the article found the archive's current and marked element. The quantity factor goes back
// to 1 before anything can fail, so a multiple from an earlier code never carries over.
ELEM* FindArticleByCode(const QString& code)
{
    ArticleCodeQuantityFactor = 1;
    RecArchivio* archive = ArticlesArchive.get();
    if (!archive)
        return nullptr;
    QString text = code.trimmed();
    int skip = 0;
    // Each leading plus sign skips one match, to reach articles sharing a supplier code: "++AB1"
    // searches for AB1 and passes over two matches. With the setting off, the signs remain part of
    // the code.
    if (DuplicateSupplierArticleCodesOn) {
        while (text.startsWith(u'+')) {
            text.remove(0, 1);
            ++skip;
        }
    }
    const QString key = UpperCaseText(text.trimmed());
    // Cleared before the blank test, so an empty or unknown code leaves no previous article
    // current or marked.
    archive->PElemtr = nullptr;
    ClearSelectionMarks(archive);
    if (key.isEmpty())
        return nullptr;

    FieldList fields = {fieldOfRole(archive, 1), fieldOfRole(archive, 2)};
    const FieldList suppliers = supplierCodeFields(archive);
    fields.append(suppliers.constData(), suppliers.size());
    ELEM* found = nullptr;
    // The skipped matches run on from one field into the next.
    for (int n : fields) {
        if (n == 0)
            continue;
        found = FindFirstWithFieldTextAfter(archive, n, keyForField(archive, key, n, false), skip);
        if (found)
            break;
    }
    if (!found) {
        // Reached only when the ordinary code fields have no match. This is the one path that can
        // make the factor differ from 1.
        if (const int n = fieldOfRole(archive, 82)) {
            found = findInField(archive, key, n, false);
            if (found) {
                double pieces = 0;
                const int piecesField = fieldOfRole(archive, 42);
                // A role 42 value of 12 makes the factor 12, so one such code stands for twelve
                // units. A missing or unreadable field leaves it at 1.
                ArticleCodeQuantityFactor =
                    piecesField && GetElementFieldAsNumber(archive, pieces, found, piecesField) ? pieces : 1;
            }
        }
    }
    if (found) {
        archive->PElemtr = found;
        MarkSelected(archive, found);
    }
    return found;
}

// Walks the whole list, since the record number is not looked up through a field index. Null means
// the record is no longer in the archive.
ELEM* FindArticleByRecordNumber(int recordNumber)
{
    RecArchivio* archive = ArticlesArchive.get();
    if (!archive)
        return nullptr;
    for (ELEM& element : archive->Elements) {
        if (element.CodiceInt == recordNumber)
            return &element;
    }
    return nullptr;
}

ELEM* GetRowArticle(ARTC* row)
{
    return rowArticle(row, 1);
}

// Shares PArtc3 with GetRowArticle, so for one row the first successful call of the two decides
// the article for both.
ELEM* GetRowArticleByAltCode(ARTC* row)
{
    return rowArticle(row, 3);
}

// Falls back to the no-stock article for a row that has a value but no known article. The result
// is null when the row has no value or when the no-stock article itself is not in the archive.
ELEM* GetRowArticleOrNoStock(ARTC* row)
{
    if (!row)
        return nullptr;
    if (ELEM* article = GetRowArticle(row))
        return article;
    if (isFreeGoodsOrUnpriced(*row))
        return nullptr;
    ELEM* noStock = FindArticle(QString::fromLatin1(kNoStockArticleCode), 1);
    // Only a blank code is filled in. An unknown code typed by the user stays in the row, even
    // though the no-stock article is returned for it.
    if (noStock && row->REC.CODART.trimmed().isEmpty())
        row->REC.CODART = QString::fromLatin1(kNoStockArticleCode);
    return noStock;
}

// An unknown code and an empty field both give an empty text, so the result cannot be used to test
// whether the article exists.
QString GetArticleFieldText(const QString& code, int role)
{
    const RecArchivio* archive = ArticlesArchive.get();
    const ELEM* article = FindArticle(code, 1);
    if (!article)
        return QString();
    return GetElementPredefinedValueTrim(archive, article, role);
}

QString GetArticleDescription(const QString& code)
{
    return GetArticleFieldText(code, 3);
}

QString GetArticleAltCode(const QString& code)
{
    return GetArticleFieldText(code, 2);
}

// Zero also stands for no element, no such field or a value that cannot be read; a caller that
// must tell these from a stored zero cannot use this.
double GetArticleNumberField(const ELEM* element, int role)
{
    const RecArchivio* archive = ArticlesArchive.get();
    const int n = fieldOfRole(archive, role);
    double value = 0;
    if (!element || n == 0 || !GetElementFieldAsNumber(archive, value, element, n))
        return 0;
    return value;
}

bool ArchiveHasField(const RecArchivio* archive, int role)
{
    return fieldOfRole(archive, role) != 0;
}

bool ArticleArchiveHasField(int role)
{
    return ArchiveHasField(ArticlesArchive.get(), role);
}

bool IsConaiByWeight()
{
    return ArticleArchiveHasField(53) && DocumentParameters.SundryExpensesMode == 2;
}

bool IsConaiExemptionAvailable()
{
    return ArticleArchiveHasField(47) && IsConaiByWeight();
}

bool SupplierArchiveHasField38()
{
    return ArchiveHasField(SuppliersArchive.get(), 38);
}

// Copies the format of the role 48 field, so it has to run again whenever the articles archive or
// that field's definition changes.
void SetWeightDecimals()
{
    const RecArchivio* archive = ArticlesArchive.get();
    const int n = fieldOfRole(archive, 48);
    WeightFormatCode = n ? archive->DatiCampi[size_t(n)].ARRNM : 13;
}

QString LookupArticleFieldTable(const QString& code, const QString& categoryText, int role)
{
    const RecArchivio* archive = ArticlesArchive.get();
    const int n = fieldOfRole(archive, role);
    if (n == 0)
        return QString();
    const INF_CAMPI& field = archive->DatiCampi[size_t(n)];
    QString table = field.NFTAB;
    if (IsNoTableName(table))
        return QString();
    // Sizes and colours can have one table per category. The category's leading digits are added
    // to the table name: "12 Shoes" adds 12, and "007" adds 7 because the digits pass through a
    // number. With no leading digits the common table is used.
    if (SizeColourTablesByCategory && (n == fieldOfRole(archive, 50) || n == fieldOfRole(archive, 51))) {
        const QString category = categoryText.trimmed();
        qsizetype digits = 0;
        while (digits < category.size() && category[digits].isDigit())
            ++digits;
        if (digits > 0)
            table += QString::number(category.left(digits).toLongLong());
    }
    QString result;
    PickValueFromTable(field.NomeCampo, QString(), table, result, -1, true, true, false, code);
    // A closed window leaves the code, which is no choice.
    return TableChoiceConfirmed ? result : QString();
}

void EncodePriceAsLetters(QString& result, double price)
{
    // Ten distinct letters, one per digit 0..9.
    static const char letters[] = "ZBCDFGHLMP";
    // Dots are dropped and other non-digits stay as they are, so a price formatted as 1.234,50
    // becomes BCDF,GZ.
    result = FormatNumber(QuantityFormatCode, false, price).trimmed().remove(u'.');
    for (QChar& c : result) {
        if (c >= u'0' && c <= u'9')
            c = QChar::fromLatin1(letters[c.unicode() - u'0']);
    }
}

// With numeric set, choices 6 to 8 give their number instead of a name. Choice 0 gives an empty
// text either way.
QString GetCostPriceListName(int choice, bool numeric)
{
    if (!numeric) {
        switch (choice) {
        case 6: return QStringLiteral("Nessuno");
        case 7: return QStringLiteral("Costo Ultimo");
        case 8: return QStringLiteral("Per Categorie Merceologiche");
        default: break;
        }
    }
    return choice == 0 ? QString() : QString::number(choice);
}

// --- Packages ----------------------------------------------------------------------------------------

double ComputePackageCount(const QString& quantityText, const QString& perPackageText)
{
    if (quantityText.trimmed().isEmpty() && perPackageText.trimmed().isEmpty())
        return 0;
    double q = 0, p = 0;
    ParseNumber(quantityText, q, QuantityFormatCode);
    ParseNumber(perPackageText, p, QuantityFormatCode);
    // Rounds to the nearest whole count, which may fall short; the next step corrects that. A zero
    // content per package would divide by zero, so it starts from 0.
    double n = IsZero(p) ? 0 : std::nearbyint(q / p);
    // Adds a package when more than 0.01 is left over: 25 in tens rounds to 2, covers 20 and
    // becomes 3, while 20.005 stays at 2. With no content per package, a quantity above 0.01
    // counts as one package.
    if (q - 0.01 > n * p)
        n += 1;
    return n;
}

// Mode 1 takes the quantity itself as the count, modes 2 and 4 compute it, and other modes show a
// fixed 1.
void FormatPackageCount(const QString& quantityText, const QString& perPackageText, QString& result)
{
    switch (DocumentParameters.PackagesMode) {
    case 1: result = quantityText; break;
    case 2:
    case 4:
        result = FormatNumber(GetPackagesDecimalsForKind(), false, ComputePackageCount(quantityText, perPackageText));
        break;
    default: result = QStringLiteral("1"); break;
    }
}

void FormatQuantityFromPackages(const QString& packagesText, const QString& perPackageText,
                                const QString& defaultText, QString& result)
{
    // Both factors are needed; with either one blank the caller's default is returned unchanged,
    // not a zero.
    if (packagesText.trimmed().isEmpty() || perPackageText.trimmed().isEmpty()) {
        result = defaultText;
        return;
    }
    double packages = 0, perPackage = 0;
    ParseNumber(packagesText, packages, GetPackagesDecimalsForKind());
    ParseNumber(perPackageText, perPackage, QuantityFormatCode);
    result = FormatNumber(QuantityFormatCode, false, packages * perPackage);
}

// --- Committed and ordered stock ----------------------------------------------------------------

bool HasCommittedField()
{
    return CommittedIncomingQuantitiesOn && ArticleArchiveHasField(47);
}

bool HasOrderedField()
{
    return CommittedIncomingQuantitiesOn && ArticleArchiveHasField(49);
}

// Answering no turns the handling off in memory for everything that reads the setting; this
// function does not save it.
bool AskKeepCommittedStock(const QString& text)
{
    if (AskYesNo(text + QStringLiteral(".  Vuoi continuare a gestire l’impegnato")))
        return true;
    CommittedIncomingQuantitiesOn = false;
    return false;
}

void CheckCommittedStockFields()
{
    // Without the articles archive there are no fields to check.
    if (!CommittedIncomingQuantitiesOn || !ArticlesArchive)
        return;
    const QChar quote(u'"');
    // Role 68 is required, whereas of 47 and 49 either one is enough. The returned answers can be
    // ignored because AskKeepCommittedStock has already changed the setting.
    if (!ArticleArchiveHasField(68)) {
        AskKeepCommittedStock(QStringLiteral("Attenzione! Non è assegnato il campo ") + quote
                              + FormatArticleFieldIdAndName(68) + quote);
    } else if (!ArticleArchiveHasField(47) && !ArticleArchiveHasField(49)) {
        AskKeepCommittedStock(QStringLiteral("Attenzione! Non sono assegnati correttamente i campi ") + quote
                              + FormatArticleFieldIdAndName(47) + quote + QStringLiteral(" e ") + quote
                              + FormatArticleFieldIdAndName(49) + quote);
    }
}

// Kind 3 goes with role 47 and kind 7 with role 49, the same pairs ChangeCommittedForOrder uses;
// the two must be changed together.
bool OrderUpdatesCommitted()
{
    return (CurrentDocumentKind == 3 && HasCommittedField()) || (CurrentDocumentKind == 7 && HasOrderedField());
}

// Adds each row's quantity, times sign, straight to its article's field, writing row by row.
// Returns the number of rows whose field could be read, or 0 when the field is missing or the
// archive does not open.
int UpdateCommittedQuantities(int role, int sign)
{
    RecArchivio* archive = ArticlesArchive.get();
    const int n = fieldOfRole(archive, role);
    // Released by the file's closing below before it tells what a field could not take.
    FieldWriteWarning fieldWrites(QStringLiteral("Aggiornamento delle quantità impegnate o in arrivo"));
    if (n == 0 || !ApriArchivio(archive, true, false))
        return 0;
    ShowWaitMessage(QStringLiteral("Aggiorno Impegnato"));
    // The file and its lock are released even when a write fails.
    struct CloseAtEnd {
        RecArchivio* archive;
        ~CloseAtEnd()
        {
            CHIUDI_ARC_REC(archive);
            HideWaitWindow();
        }
    } closeAtEnd{archive};
    const int formatCode = archive->DatiCampi[size_t(n)].ARRNM;
    int count = 0;
    for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
        ELEM* article = GetRowArticle(row);
        if (!article || IsZero(row->REC.QTA1))
            continue;
        double value = 0;
        if (!GetElementFieldAsNumber(archive, value, article, n))
            continue;
        // Counted before the comparison below, so a row that leaves the value unchanged is
        // included although nothing is written for it.
        ++count;
        // With sign -1, a quantity of 5 and a stored 12, the new value is 7.
        const double updated = sign * row->REC.QTA1 + value;
        if (updated == value)
            continue;
        QString record = article->STR_ELEM.text();
        SetArchiveFieldText(archive, record, FormatNumber(formatCode, false, updated), n);
        UpdateElementRecord(archive, article, record);
    }
    return count;
}

// First of three steps: sums the rows into one change per article, touching no file. Rows of 5 and
// 3 for the same article with sign -1 give a single -8, so the article needs only one before and
// after text.
std::vector<CommittedQuantityChange> PlanCommittedQuantities(int sign)
{
    std::vector<CommittedQuantityChange> changes;
    for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
        const ELEM* article = GetRowArticle(row);
        if (!article || IsZero(row->REC.QTA1))
            continue;
        auto same = std::find_if(changes.begin(), changes.end(),
                                 [article](const CommittedQuantityChange& c) { return c.article == article->CodiceInt; });
        if (same == changes.end()) {
            changes.push_back({article->CodiceInt, row->REC.CODART.trimmed(), 0, false, {}, {}});
            // Adding an entry may move the vector's storage, so the iterator is taken again from
            // the end.
            same = changes.end() - 1;
        }
        same->quantity += sign * row->REC.QTA1;
    }
    return changes;
}

// Second step: records what each field holds now and what it should hold afterwards, without
// writing it. Returns false only when the archive cannot be opened; a missing field or an empty
// plan counts as done.
bool PlanCommittedQuantityTexts(int role, std::vector<CommittedQuantityChange>& changes)
{
    RecArchivio* archive = ArticlesArchive.get();
    const int n = fieldOfRole(archive, role);
    if (n == 0 || changes.empty())
        return true;
    if (!ApriArchivio(archive, false, true))
        return false;
    const int formatCode = archive->DatiCampi[size_t(n)].ARRNM;
    for (CommittedQuantityChange& c : changes) {
        // An entry already begun keeps its recorded texts, since they are what a later comparison
        // with the file relies on.
        ELEM* element = c.begun ? nullptr : FindArticleByRecordNumber(c.article);
        if (!element)
            continue;
        REC_254 stored;
        ReadElementRecord(archive, element, stored);
        const QString field = GetArchiveFieldText(archive, stored.s, n).trimmed();
        double value = 0;
        if (IsZero(c.quantity) || !ParseNumber(field, value, formatCode))
            continue;
        c.begun = true;
        c.before = field;
        // Formatted as the field itself is, because ApplyCommittedQuantities compares this text
        // with the stored one. A stored 12 and a change of -5 give 7.
        c.after = FormatNumber(formatCode, false, value + c.quantity).trimmed();
    }
    CHIUDI_ARC_REC(archive);
    return true;
}

// Third step: decides every write first, has the caller record the texts through begun, then
// writes. It can be repeated after an interruption, as fields already at their after text are
// skipped. Articles whose field matches neither text are listed in unsure and left alone. False
// means the archive did not open or begun refused, and nothing was written.
bool ApplyCommittedQuantities(int role, std::vector<CommittedQuantityChange>& changes,
                              const std::function<bool()>& begun, QStringList& unsure, bool replan)
{
    RecArchivio* archive = ArticlesArchive.get();
    const int n = fieldOfRole(archive, role);
    if (n == 0 || changes.empty())
        return true;
    FieldWriteWarning fieldWrites(QStringLiteral("Aggiornamento delle quantità impegnate o in arrivo"));
    if (!ApriArchivio(archive, true, false))
        return false;
    struct CloseAtEnd {
        RecArchivio* archive;
        ~CloseAtEnd() { CHIUDI_ARC_REC(archive); }
    } closeAtEnd{archive};
    const int formatCode = archive->DatiCampi[size_t(n)].ARRNM;
    struct Write {
        ELEM* element;
        QString record;
    };
    std::vector<Write> writes;
    // Set when at least one entry gets new texts; begun is called only then, as otherwise the
    // caller already holds them.
    bool fresh = false;
    for (CommittedQuantityChange& c : changes) {
        ELEM* element = FindArticleByRecordNumber(c.article);
        if (!element)
            continue;
        REC_254 stored;
        ReadElementRecord(archive, element, stored);
        QString record = stored.s;
        const QString field = GetArchiveFieldText(archive, record, n).trimmed();
        // With replan, a field that moved since planning is calculated again: planned 12 to 7 but
        // now 10, it becomes 5. A field already at its after text is recalculated too and would
        // take the change twice, so replan must not be used once writes may have happened.
        if (c.begun && replan && field != c.before)
            c.begun = false;
        if (!c.begun) {
            double value = 0;
            if (IsZero(c.quantity) || !ParseNumber(field, value, formatCode))
                continue;
            c.begun = true;
            c.before = field;
            c.after = FormatNumber(formatCode, false, value + c.quantity).trimmed();
            // Without a new plan, a field at its after text is done, and one whose two texts are
            // equal needs no write.
            fresh = true;
        } else if (field == c.after || c.before == c.after) {
            continue;
        } else if (field != c.before) {
            // Neither the before nor the after text is there, so something else changed the field;
            // overwriting it would lose that change.
            unsure << c.code;
            continue;
        }
        SetArchiveFieldText(archive, record, c.after, n);
        writes.push_back({element, record});
    }
    // The texts are recorded before the first write, under the same hold of the lock.
    if (fresh && begun && !begun())
        return false;
    // By now each text is decided and recorded, so a stop partway leaves fields at either before
    // or after, which a repeated call can tell apart.
    for (const Write& w : writes)
        UpdateElementRecord(archive, w.element, w.record);
    return true;
}

// Does nothing for an empty document or for kinds other than 3 and 7.
void ChangeCommittedForOrder(int sign)
{
    if (CurrentDocumentRows.empty())
        return;
    if (CurrentDocumentKind == 3)
        UpdateCommittedQuantities(47, sign);
    else if (CurrentDocumentKind == 7)
        UpdateCommittedQuantities(49, sign);
}

void IncrementCommittedForOrder()
{
    ChangeCommittedForOrder(1);
}

void DecrementCommittedForOrder()
{
    ChangeCommittedForOrder(-1);
}

// --- Promotions and price checks -------------------------------------------------------------------

void GetPromotionalPrice(const QString& validity, const QString& price, const QString& promotionalPrice,
                         QString& result)
{
    // Set first, so that each early return below leaves the normal price and a false flag.
    result = price;
    PromotionalPriceApplied = false;
    const QString v = validity.trimmed();
    const qsizetype blank = v.indexOf(u' ');
    // The validity is two dates with a blank between them; ten characters or fewer cannot hold
    // both, so there is no promotion.
    if (v.size() <= 10 || blank < 0)
        return;
    const int today = MakeDateKey35(TodayDay, TodayMonth, TodayYear);
    if (today <= 1000)
        return;
    const int from = DateTextToKey35(v.left(blank));
    const int to = DateTextToKey35(v.mid(blank + 1).trimmed());
    // Both end days belong to the promotion.
    if (today < from || today > to)
        return;
    double promo = 0, normal = 0;
    ParseNumber(promotionalPrice, promo, SalesPriceFormatCode);
    ParseNumber(price, normal, SalesPriceFormatCode);
    // The promotion only ever lowers the price: against a normal 10, a promotional 8 is taken and
    // 12 is ignored. A blank or zero promotional price is ignored as well.
    if (promo > 0.0000005 && promo < normal) {
        result = promotionalPrice;
        PromotionalPriceApplied = true;
    }
}

void CheckRowPriceAgainstCost(const QString& label, const QString& priceText, const QString& costText,
                              QString& markUpText, bool warn, const QString& maximumDiscountText,
                              const QString& minimumPriceText, const QString& rowDiscountText,
                              const QString& vatCodeText)
{
    // Cleared first, so the mark-up stays blank for purchase documents and whenever price or cost
    // is zero.
    markUpText.clear();
    if (IsPurchaseDocument())
        return;
    const int code = GetPriceFormatCode();
    double price = 0, cost = 0, vatCode = 0;
    ParseNumber(priceText, price, code);
    ParseNumber(costText, cost, code);
    ParseNumber(vatCodeText, vatCode, PercentPlusFormatCode);
    // Minimum price and discounts are not part of the key: changing only those on a row already
    // warned about does not warn again.
    const QString key = label.trimmed() + u'#' + priceText.trimmed() + u'*' + costText.trimmed() + u'-'
                        + vatCodeText.trimmed();
    const QChar quote(u'"');
    if (IsNonZero(price) && IsNonZero(cost)) {
        double p = price, c = cost;
        // Price and cost may each include VAT under their own setting, so both are brought to net
        // before being compared. A net price of 100 on a net cost of 80 gives a mark-up of 25.
        RemoveVatFromPriceIf(SalesPricesIncludeVat, p, vatCode);
        RemoveVatFromPriceIf(PurchaseCostsIncludeVat, c, vatCode);
        markUpText = FormatNumber(PercentMinusFormatCode, true, p / c * 100 - 100).trimmed();
        if (warn && WarnOnInconsistentSale && p <= c && key != articleLookupState.lastCostWarningKey) {
            articleLookupState.lastCostWarningKey = key;
            warnInconsistentSale(quote + label + quote + QStringLiteral(" ha il Prezzo di Vendita ")
                                 + (p == c ? QStringLiteral("uguale al") : QStringLiteral("minore del"))
                                 + QStringLiteral(" Costo di Acquisto"));
        }
    }
    // Tested once for both limits below, so a row that breaks both gets both warnings in the same
    // call.
    if (!warn || !WarnOnInconsistentSale || key == articleLookupState.lastLimitWarningKey)
        return;
    double minimum = 0;
    // A blank, unreadable or zero minimum means no limit. The comparison uses the price as
    // entered, not the net one worked out above.
    if (!minimumPriceText.trimmed().isEmpty() && ParseNumber(minimumPriceText, minimum, code) && IsNonZero(minimum)
        && price < minimum) {
        articleLookupState.lastLimitWarningKey = key;
        warnInconsistentSale(quote + label + quote + QStringLiteral(" ha il Prezzo di Vendita minore del ") + quote
                             + QStringLiteral("Prezzo Minimo") + quote);
    }
    if (!maximumDiscountText.trimmed().isEmpty() && !rowDiscountText.trimmed().isEmpty()) {
        const double maximum = GetDiscountTextFactor(label, maximumDiscountText);
        // A smaller factor is a larger discount: a limit of 10% is 0.9, and a row discount of 20%,
        // 0.8, falls below it. A maximum factor of 1 means no limit is set.
        if (GetDiscountTextFactor(label, rowDiscountText) < maximum && maximum != 1) {
            articleLookupState.lastLimitWarningKey = key;
            warnInconsistentSale(quote + label + quote + QStringLiteral(" ha lo Sconto maggiore dello ") + quote
                                 + QStringLiteral("Sconto Max") + quote);
        }
    }
}

void WarnQuantityNotAvailable(const QString& code)
{
    if (IsProductionModuleOn() || !DocumentParameters.StockCheckWarning
        || code == articleLookupState.lastQuantityWarningCode)
        return;
    articleLookupState.lastQuantityWarningCode = code;
    bool showAgain = true;
    ShowWarningWithOption((CommittedIncomingQuantitiesOn ? QStringLiteral("Quantità NON disponibile (")
                                                         : QStringLiteral("Quantità NON in magazzino ("))
                              + code + u')',
                          showAgain);
    if (showAgain)
        return;
    // Only this setting changes: the rest of the file is kept as it is stored.
    const QString path = GetDocumentParamsFileName(CurrentDocumentKind);
    ReadDocumentParameterFile(path);
    DocumentParameters.StockCheckWarning = false;
    WriteDocumentParameterFile(path);
}

void WarnDeferredInvoiceUnload()
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // Only kinds 1 and 5 with document type 2 or 10 are announced. No last document is remembered,
    // so the message returns on each call until the user switches it off.
    if (!WarnOnDeferredInvoicePosting || (CurrentDocumentKind != 1 && CurrentDocumentKind != 5)
        || (h.TipoDocForn2 != 2 && h.TipoDocForn2 != 10))
        return;
    bool showAgain = true;
    ShowWarningWithOption(QStringLiteral("Scarico la fattura differita N. ") + h.ALFN_FATT2, showAgain);
    if (!showAgain) {
        WarnOnDeferredInvoicePosting = false;
        SaveSystemParameters();
    }
}

// Tries the party code, then the header's name, then a search by the user. With search false only
// the code is tried. Each success makes the party the archive's current element.
ELEM* FindPartyForDocument(RecArchivio* archive, int partyCode, bool search)
{
    if (!archive) {
        ShowError(QStringLiteral("Archivio inesistente"));
        return nullptr;
    }
    if (archive->Elements.empty()) {
        ShowError(QStringLiteral("Archivio vuoto"));
        return nullptr;
    }
    ELEM* found = nullptr;
    for (ELEM& element : archive->Elements) {
        if (element.CodiceInt == partyCode) {
            found = &element;
            break;
        }
    }
    if (found) {
        // A match by code needs no change to the document, which is why this path returns before
        // the header is updated.
        archive->PElemtr = found;
        return found;
    }
    if (!search)
        return nullptr;
    const QString name = UpperCaseText(CurrentDocumentHeader.REC.DestFattNom1.trimmed());
    const int nameField = fieldOfRole(archive, 1);
    if (nameField) {
        for (ELEM& element : archive->Elements) {
            // Names are compared whole, ignoring case and surrounding blanks; the first match in
            // list order wins.
            if (UpperCaseText(GetElementFieldText(archive, &element, nameField).trimmed()) == name) {
                found = &element;
                break;
            }
        }
    }
    // Party code 9999993 never prompts the user; for it, an unmatched name simply ends in null.
    if (!found && partyCode != 9999993) {
        const QString who = IsSalesDocument() ? QStringLiteral("Destinatario") : QStringLiteral("Mittente");
        if (AskYesNo(who + QStringLiteral(" (") + CurrentDocumentHeader.REC.DestFattNom1
                     + QStringLiteral(") non trovato. Ricercare"))) {
            // Old selection marks are removed, because after the search the first marked element
            // is taken as the user's choice.
            for (ELEM& element : archive->Elements)
                element.ValidoSel = false;
            if (SearchArchiveElements(archive, who + QStringLiteral(" del documento"), true, false, false, false, false,
                                      false)) {
                for (ELEM& element : archive->Elements) {
                    if (element.ValidoSel) {
                        found = &element;
                        break;
                    }
                }
            }
        }
    }
    if (!found)
        return nullptr;
    archive->PElemtr = found;
    // The document takes on the code of the party found; header and key are changed together so
    // that they keep naming the same one.
    CurrentDocumentHeader.REC.NOMECLIFATT = found->CodiceInt;
    CurrentDocumentKey.NOMECLIFATT = found->CodiceInt;
    return found;
}

// Hands the header's data over as presets for a new party record. Some role numbers differ between
// customers and suppliers, so those depend on whether this is a sales document.
void CopyHeaderToNewParty()
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const auto preset = [](const QString& value, int role) { AddRecordPreset(value, role); };
    const bool sales = IsSalesDocument();
    preset(h.DestFattNom1, 1);
    preset(h.DestFattNom2, 2);
    preset(h.DestFattInd, 3);
    preset(h.DestFattCit, 4);
    preset(h.Prov, 5);
    preset(h.Cap, 6);
    preset(h.Zona, 7);
    preset(h.PartitaIva, 9);
    preset(h.CodiceFisc, 10);
    if (CurrentDocumentKind == 1 && h.FatturaPaOk) {
        // The electronic-invoice answers, kept as "~" fields, into the customer's fields that exist.
        const QStringList answers = h.sFattutaPa.split(u'~');
        // Paired by position with answers 1 to 5; answer 0 is not used, and the first two roles
        // are 50 then 49, not ascending. In "a~b~c", b goes to role 50 and c to 49, while the
        // others get an empty text.
        const int roles[] = {50, 49, 51, 52, 53};
        for (int i = 0; i < 5; ++i) {
            if (ArchiveHasField(CustomersArchive.get(), roles[i]))
                preset(answers.value(i + 1), roles[i]);
        }
        preset(QStringLiteral("S"), 48);
        preset(h.SplitPaymentOk ? QStringLiteral("S") : QStringLiteral(" "), 55);
    }
    if (IsKindWithDestination()) {
        preset(h.DestMercNom, 25);
        preset(h.DestMercInd, 26);
        preset(h.DestMercCit, 27);
    }
    if (DocumentParameters.WithholdingEnabled) {
        preset(FormatNumber(PercentPlusFormatCode, true, h.PercRitAcc).trimmed(), sales ? 43 : 33);
        preset(FormatNumber(PercentPlusFormatCode, true, h.PercContrb3).trimmed(), sales ? 44 : 34);
    }
    if (sales)
        preset(FormatNumber(PercentPlusFormatCode, true, h.PercEsenzCONAI).trimmed(), 47);
    preset(QString::number(h.Listino), 21);
    // The three categories take consecutive roles: 22 to 24 for customers, 38 to 40 for suppliers.
    const int firstCategory = sales ? 22 : 38;
    preset(QString::number(h.CodCli1), firstCategory);
    preset(QString::number(h.CodCli2), firstCategory + 1);
    preset(QString::number(h.CodCli3), firstCategory + 2);
    preset(QString::number(h.COPASC9), 19);
}

bool IsOrderInProductionMode()
{
    return IsProductionModuleOn() && PrintedMeansInProduction() && CurrentDocumentKind == 3;
}

// Mode 3 falls back to mode 1 when the header's Listino is -1; other modes pass through unchanged.
int GetEffectivePriceMode(int mode)
{
    if (mode == 3 && CurrentDocumentHeader.REC.Listino == -1)
        return 1;
    return mode;
}

}  // namespace zel
