/*
 * Rewrites a year's stock file in date order with new movement numbers, optionally leaving out
 * chosen movements or correcting their fields, and answers two read-only questions: how many
 * movements a document has and whether the file is damaged. A rewrite takes the year's slot, reads
 * the whole file into memory, refuses it if a movement is damaged, and makes a backup copy. It
 * then sorts small keys that point into the old bytes, builds the new file in a second buffer and
 * replaces the old one in a single step. The matching rules are shared by the count and the
 * rewrite, so both pick a document's movements in the same way.
 */
#include "warehouse/stock_ledger_rewrite.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/io_checks.h"
#include "core/format_codes.h"
#include "core/number_parsing.h"
#include "core/posting_handed.h"
#include "core/posting_transaction.h"
#include "core/program_folders.h"
#include "core/record_bytes.h"
#include "core/shared_file.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "documents/article_lookup.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_records.h"
#include "warehouse/warehouse_services.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace zel {

namespace {

// Lire for one euro. The conversion multiplies by it: 10 euro become 19362.70 lire.
constexpr double kLireToEuro = 1936.27;

// Only the key and the record's index are sorted; the 361 bytes stay in the old buffer until the
// new file is built.
struct SortNode {
    double key;
    int record;
};

// Holds the year's slot for the run, whatever way it ends.
class SlotHold {
public:
    // Takes over a slot that is already locked and does not lock it itself. Build it only after
    // LockMultiUserSlot has returned 0, or its destructor would release a slot this run never got.
    explicit SlotHold(int slot) : slot_(slot) {}
    SlotHold(const SlotHold&) = delete;
    SlotHold& operator=(const SlotHold&) = delete;
    ~SlotHold() { UnlockMultiUserSlot(slot_, true, false); }

private:
    int slot_;
};

constexpr int kStockMovementTextOffset = 73;

// The whole trimmed text must be a number: "12" gives 12, but "12 Ferramenta" gives 0. The caller
// therefore cuts the text to its leading digits first.
int leadingInteger(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// Field index (from 0) of the record's "~" list as the record decoding gives it (ends cut of blanks
// and control characters), without copying.
QStringView tildeField(QStringView text, int index)
{
    for (int i = 0; i < index; ++i) {
        const qsizetype at = text.indexOf(u'~');
        // A list cut short by the 255-character field may lack its last texts; a missing field
        // reads as empty. The result is a view into the given text, which must outlive it.
        if (at < 0)
            return {};
        text = text.mid(at + 1);
    }
    const qsizetype at = text.indexOf(u'~');
    if (at >= 0)
        text = text.left(at);
    while (!text.isEmpty() && text.front().unicode() <= 32)
        text = text.mid(1);
    while (!text.isEmpty() && text.back().unicode() <= 32)
        text.chop(1);
    return text;
}

// The date key gives the day and the document number a fraction that orders movements within it.
// The bound is kept by the caller across a pass and grows when a larger number is met: from 0,
// reference "120" sets it to 121 and adds 120/121 = 0.992, and a following "5" adds 5/121 = 0.041.
// Keys already made are not recomputed.
double sortKey(int dateKey, QStringView reference, double& bound)
{
    bool ok = false;
    // Nine characters at most, so that the number fits an int. A reference that is not purely a
    // number there, such as "12/A", counts as 0 and adds nothing to the date.
    const int value = reference.trimmed().left(9).trimmed().toInt(&ok);
    const double n = std::abs(double(ok ? value : 0));
    if (n > bound)
        bound = n + 1;
    return bound == 0 ? dateKey : dateKey + n / bound;
}

QString roleText(const RecArchivio* archive, const ELEM* element, int role)
{
    return GetElementPredefinedValue(archive, element, role).trimmed();
}

// The integer at the start of a field ("12 Ferramenta" is 12).
int roleLeadingInteger(const RecArchivio* archive, const ELEM* element, int role)
{
    return leadingInteger(LeadingDigits(roleText(archive, element, role)));
}

// For "15/Alfa" the part before the slash is compared with the party code first. Without a slash,
// or when no code is equal, the first party whose name contains the whole text is taken, so
// archive order decides between similar names. The pointer leads into the archive's own list.
ELEM* findPartyOfMovement(RecArchivio* archive, const QString& party)
{
    if (!archive || party.isEmpty())
        return nullptr;
    const qsizetype slash = party.indexOf(u'/');
    if (slash > 0) {
        const QString code = party.left(slash).trimmed();
        for (ELEM& element : archive->Elements) {
            if (roleText(archive, &element, 8) == code)
                return &element;
        }
    }
    for (ELEM& element : archive->Elements) {
        if (roleText(archive, &element, FieldRole::PartyName).contains(party))
            return &element;
    }
    return nullptr;
}

// The corrections of step by step, in their order; parse failures set the flag.
void correctMovement(REC_PNOT2v& m, const StockLedgerRewriteOptions& o, bool& parseError)
{
    RecArchivio* articles = ArticlesArchive.get();
    // Comes first, so that the lookups below already work with the new code. The comparison is
    // exact: blanks and case count.
    if (o.changeCode && m.CodArt3 == o.codeFrom) {
        m.CodArt3 = o.codeTo;
        if (o.changeDescription && articles) {
            if (const ELEM* article = FindArticle(m.CodArt3, 1))
                m.Descr3 = roleText(articles, article, FieldRole::ArticleDescription);
        }
    }
    const bool description = o.fillUnknownDescriptions && m.Descr3.trimmed() == QStringLiteral("???");
    const bool cost = o.updateCosts && (!o.onlyZeroCosts || m.PnCosto == 0);
    const bool vat = o.updateVat && m.PnIva == 0;
    // One lookup serves the three corrections. An article that is not found leaves the movement's
    // values as they are and is not reported as a parse error.
    if ((description || cost || vat) && articles) {
        if (const ELEM* article = FindArticleByCode(m.CodArt3)) {
            if (description) {
                m.CodArt3 = roleText(articles, article, FieldRole::ArticleCode);
                m.Descr3 = roleText(articles, article, FieldRole::ArticleDescription);
            }
            if (cost) {
                double value = 0;
                // A cost that cannot be read keeps the stored one and raises the flag; the rewrite
                // goes on, so the flag speaks for the whole run and names no movement.
                if (ParseNumber(roleText(articles, article, FieldRole::ArticleLastCost), value, PurchaseCostFormatCode))
                    m.PnCosto = value;
                else
                    parseError = true;
            }
            if (vat) {
                double value = 0;
                if (ParseNumber(roleText(articles, article, FieldRole::ArticleVat), value, PercentPlusFormatCode))
                    m.PnIva = float(value);
                else
                    parseError = true;
            }
        }
    }
    if (o.updateAnalysis) {
        if (o.analysisArticles && articles) {
            if (const ELEM* article = FindArticleByCode(m.CodArt3)) {
                m.PnCodProd0 = roleLeadingInteger(articles, article, FieldRole::ArticleMerchandiseCategory);
                m.PnCodProd1 = roleLeadingInteger(articles, article, FieldRole::ArticleCategoryA);
                m.PnCodProd2 = roleLeadingInteger(articles, article, FieldRole::ArticleCategoryB);
                m.PnCodProd3 = roleLeadingInteger(articles, article, FieldRole::ArticleCategoryC);
            }
        }
        if (o.analysisParties) {
            // Outgoing types, among them the unload for production (7), look for the party among
            // the customers, the others among the suppliers.
            const bool customers = IsOutgoingMovementType(m.TpMovPN);
            RecArchivio* parties = customers ? CustomersArchive.get() : SuppliersArchive.get();
            if (const ELEM* party = findPartyOfMovement(parties, m.ForCli)) {
                // The three codes come from consecutive roles: 22, 23 and 24 for a customer, 38,
                // 39 and 40 for a supplier.
                const int first = customers ? 22 : 38;
                m.PnCodCli1 = roleLeadingInteger(parties, party, first);
                m.PnCodCli2 = roleLeadingInteger(parties, party, first + 1);
                m.PnCodCli3 = roleLeadingInteger(parties, party, first + 2);
                m.PnCitta = roleText(parties, party, FieldRole::PartyTown);
                m.PnProv = roleText(parties, party, FieldRole::PartyProvince);
                m.PnCap = roleText(parties, party, FieldRole::PartyPostalCode);
                m.PnZona = roleText(parties, party, FieldRole::PartyRegion);
            }
        }
    }
    // Last, so that a cost just taken from the article is converted too: 2.50 becomes 4840.675.
    if (o.convertToLire) {
        m.PnImporto *= kLireToEuro;
        m.PnCosto *= kLireToEuro;
    }
}

// The first damaged movement of a ledger's bytes (a start or a state a cut left zeroed), in the
// words the ledger's reader uses; empty when every movement is whole. A last record cut short is
// an append a cut stopped, no movement: the next append writes over it, and the rewrite leaves it
// out.
QString damagedMovement(const QByteArray& bytes, const QString& path)
{
    // The division leaves out an incomplete last record: 1000 bytes give 2 records, the header and
    // movement 1, with 278 bytes over. The loop starts at 1 because the header is no movement.
    const qsizetype records = bytes.size() / kStockMovementRecordSize;
    for (qsizetype r = 1; r < records; ++r)
        if (IsDamagedStockMovementRecord(bytes.constData() + r * kStockMovementRecordSize))
            return StockMovementDamageText(r, path, false);
    return {};
}

}  // namespace

// The other options only refine one of these and do nothing alone. A new correction must be added
// here too, or the rewrite copies the records without calling correctMovement.
bool StockLedgerRewriteOptions::anyCorrection() const
{
    return changeCode || fillUnknownDescriptions || updateCosts || updateVat || updateAnalysis || convertToLire;
}

// One name for all years and for both kinds of file: each rewrite replaces the copy left by the
// one before.
QString GetStockLedgerBackupFileName()
{
    return BuildFilePath(ArchiveRootFolder, QStringLiteral("PnotaMag_.SAV"));
}

// In document mode type, reference and party must all agree, and the caller passes the party
// already trimmed and in upper case. Otherwise each filter switched on must hold, with both ends
// of a range included; with no filter on, every movement matches, and a dropping rewrite would
// then drop them all.
bool StockMovementMatches(const REC_PNOT2v& m, const StockLedgerRewriteOptions& o, bool documentMode,
                          const QString& upperParty)
{
    const QString reference = m.nBolFat.trimmed();
    if (documentMode)
        return m.TpMovPN == o.type && reference == o.reference.trimmed()
               && UpperCaseText(m.ForCli.trimmed()) == upperParty;
    if (o.byType && m.TpMovPN != o.type)
        return false;
    if (o.byDate) {
        const int key = MakeDateKey31(m.PNG, m.PNM, m.PNA);
        if (key < MakeDateKey31(o.fromDay, o.fromMonth, o.fromYear) || key > MakeDateKey31(o.toDay, o.toMonth, o.toYear))
            return false;
    }
    if (o.byNumber && (m.NumPN < o.fromNumber || m.NumPN > o.toNumber))
        return false;
    if (o.byCode && m.CodArt3.trimmed() != o.code.trimmed())
        return false;
    if (o.byReference && reference != o.reference.trimmed())
        return false;
    return true;
}

double StockMovementSortKey(const REC_PNOT2v& m, double& bound)
{
    return sortKey(MakeDateKey31(m.PNG, m.PNM, m.PNA), m.nBolFat, bound);
}

// Returns 0 when there is no file and -1 when it exists but cannot be opened, so a caller must not
// take -1 for "none". A day of 0 leaves the date out of the comparison.
int CountDocumentStockMovements(int year, bool quantityFile, int movementType, const QString& documentReference,
                                const QString& party, int day, int month)
{
    QString path;
    BuildStockLedgerFileName(year, quantityFile, path);
    path = FindExistingPath(path);
    if (!FileExists(path))
        return 0;
    QByteArray bytes;
    {
        SharedFile file;
        if (!OpenSharedFileWithRetries(file, path, 6, QString())) {
            TakeIOResult();
            return -1;
        }
        bytes = file.file().Read(file.file().Size());
        file.Close();
        TakeIOResult();
    }
    StockLedgerRewriteOptions options;
    options.type = movementType;
    options.reference = documentReference;
    const QString upperParty = UpperCaseText(party.trimmed());
    const int records = int(bytes.size() / kStockMovementRecordSize);
    int count = 0;
    // The first record is the file's head, no movement.
    for (int r = 1; r < records; ++r) {
        // The record is a view of the bytes read above, not a copy; the decoded movement has its
        // own texts.
        const REC_PNOT2v m = StockMovementFromDiskRecord(
            QByteArray::fromRawData(bytes.constData() + qsizetype(r) * kStockMovementRecordSize, kStockMovementRecordSize));
        if (day != 0 && (m.PNG != day || m.PNM != month || m.PNA != year))
            continue;
        // Movements without an article code are not counted, just as the rewrite does not count
        // them as dropped.
        if (!m.CodArt3.trimmed().isEmpty() && StockMovementMatches(m, options, true, upperParty))
            ++count;
    }
    return count;
}

// An empty answer means that no damage was found, but also that the slot was refused, the file is
// missing or it could not be opened.
QString StockLedgerFileDamage(int year, bool quantityFile)
{
    // Read while no other station appends: an append under way is no damage.
    const int slot = StockLedgerSlot(year);
    if (LockMultiUserSlot(slot, false) != 0)
        return {};
    SlotHold hold(slot);
    QString path;
    BuildStockLedgerFileName(year, quantityFile, path);
    path = FindExistingPath(path);
    if (!FileExists(path))
        return {};
    SharedFile file;
    if (!OpenSharedFileWithRetries(file, path, 6, QString())) {
        TakeIOResult();
        return {};
    }
    const QByteArray bytes = file.file().Read(file.file().Size());
    file.Close();
    TakeIOResult();
    return damagedMovement(bytes, path);
}

// The checks come in a fixed order: slot, file, damage, backup. Each one that fails returns before
// the year's file is touched, and the slot is released on every return after it was taken. The
// result's status tells which step stopped the run.
StockLedgerRewriteResult RewriteStockLedgerFile(int year, bool quantityFile, const StockLedgerRewriteOptions& options,
                                                bool documentMode, const QString& party,
                                                const std::function<void(int, int)>& progress)
{
    StockLedgerRewriteResult result;
    CheckPostingHanded("RewriteStockLedgerFile", options.posting);
    const QString upperParty = UpperCaseText(party.trimmed());
    const int slot = StockLedgerSlot(year);
    if (LockMultiUserSlot(slot, false) != 0) {
        result.status = StockLedgerRewriteStatus::SlotRefused;
        return result;
    }
    SlotHold hold(slot);
    QString path;
    BuildStockLedgerFileName(year, quantityFile, path);
    path = FindExistingPath(path);
    if (!FileExists(path)) {
        result.status = StockLedgerRewriteStatus::NoFile;
        return result;
    }
    // The sorted nodes index this buffer, so it must stay unchanged until the new file is
    // complete.
    QByteArray old;
    {
        SharedFile file;
        if (!OpenSharedFileWithRetries(file, path, 6, QString())) {
            result.status = StockLedgerRewriteStatus::BackupFailed;
            return result;
        }
        old = file.file().Read(file.file().Size());
        file.Close();
        TakeIOResult();
    }
    const int records = int(old.size() / kStockMovementRecordSize);
    // A movement a cut left damaged is neither carried into the new file as data nor dropped
    // unseen: the file stays as it is and the movement is named. An append a cut stopped is left
    // out, written in the archive's error list.
    result.damage = damagedMovement(old, path);
    // The incomplete record is named by the place it would have had: with 1000 bytes, number 2. A
    // file shorter than its header is not reported here.
    if (result.damage.isEmpty() && records >= 1 && old.size() % kStockMovementRecordSize != 0)
        LogArchiveError(QStringLiteral("Prima Nota Magazzino: ") + StockMovementDamageText(records, path, true));
    if (!result.damage.isEmpty()) {
        LogArchiveError(QStringLiteral("Prima Nota Magazzino: ") + result.damage);
        result.status = StockLedgerRewriteStatus::Damaged;
        return result;
    }
    // Within a posting (an undo), the copy and the new file are saved kill-safe and reach the disk
    // with the posting's flush, before its record goes.
    const bool withinPosting = options.posting && options.posting->following();
    const Durability durability = withinPosting ? Durability::KillSafe : Durability::Durable;
    // The old file is copied, never moved: until the new one is in place the year keeps its file.
    const bool copied = CopyFileReplacing(path, GetStockLedgerBackupFileName(), {}, durability);
    TakeIOResult();
    if (!copied) {
        result.status = StockLedgerRewriteStatus::BackupFailed;
        return result;
    }
    // Three steps a movement: reading accounts for two, sorting and writing for the third. With
    // 4001 records the total is 12000 and reading ends near 8000.
    const int total = 3 * std::max(0, records - 1);

    // From the last movement down, as the sort key's bound depends on the reading order.
    std::vector<SortNode> nodes;
    nodes.reserve(size_t(std::max(0, records - 1)));
    double bound = 0;
    for (int r = records - 1; r >= 1; --r) {
        const QByteArray record =
            QByteArray::fromRawData(old.constData() + qsizetype(r) * kStockMovementRecordSize, kStockMovementRecordSize);
        double key = 0;
        if (options.dropMatching) {
            const REC_PNOT2v m = StockMovementFromDiskRecord(record);
            // A movement without an article code disappears from the new file but is not counted
            // in dropped.
            if (m.CodArt3.trimmed().isEmpty())
                continue;
            if (StockMovementMatches(m, options, documentMode, upperParty)) {
                ++result.dropped;
                continue;
            }
            key = StockMovementSortKey(m, bound);
        } else {
            // Only the code, the date and the reference decide: the rest is not decoded.
            const QString text = GetRecordText(record, kStockMovementTextOffset, kStockMovementTextCapacity);
            if (tildeField(text, 0).trimmed().isEmpty())
                continue;
            // Day, month and year at the offsets where StockMovementToDiskRecord puts them. Field
            // 3 of the texts is the document reference, so this key equals the one
            // StockMovementSortKey gives.
            const int dateKey = MakeDateKey31(GetRecordU16(record, 6), GetRecordU16(record, 8), GetRecordU16(record, 10));
            key = sortKey(dateKey, tildeField(text, 3), bound);
        }
        nodes.push_back({key, r});
        if (progress && !documentMode && (r & 1023) == 0)
            progress(2 * (records - r), total);
    }
    // Equal keys keep their old order.
    std::sort(nodes.begin(), nodes.end(), [](const SortNode& a, const SortNode& b) {
        // The nodes were collected from the last record down and std::sort keeps no order among
        // equals, so the record index has to decide.
        return a.key < b.key || (a.key == b.key && a.record < b.record);
    });

    QByteArray out;
    out.reserve(qsizetype(nodes.size() + 1) * kStockMovementRecordSize);
    out.append(ClearStockMovementDiskRecord());
    const bool correct = options.anyCorrection();
    std::int32_t number = 0;
    // Numbers restart at 1 so that NumPN again equals the record's place, which
    // RewriteStockMovement uses to find it. If movement 3 of 5 is dropped and the order holds, 4
    // and 5 become 3 and 4.
    for (const SortNode& node : nodes) {
        const char* bytes = old.constData() + qsizetype(node.record) * kStockMovementRecordSize;
        ++number;
        if (correct) {
            REC_PNOT2v m = StockMovementFromDiskRecord(QByteArray::fromRawData(bytes, kStockMovementRecordSize));
            // Corrections come after matching and sorting, so the filters see the old values. None
            // of them changes the date or the reference, so the order stays right.
            correctMovement(m, options, result.parseError);
            m.NumPN = number;
            out.append(StockMovementToDiskRecord(m));
        } else {
            // Only the first four bytes, the number, are replaced; everything else, the state
            // character included, is carried over as stored. The corrected branch encodes the
            // record anew and sets the state to "N".
            const qsizetype at = out.size();
            out.append(bytes, kStockMovementRecordSize);
            PutRecordI32(out, int(at), number);
        }
    }
    // Set before the file is replaced, so it counts movements prepared; after WriteFailed they are
    // not proof of a new file.
    result.written = number;
    const bool written = ReplaceFileContents(path, out, durability);
    TakeIOResult();
    if (!written)
        result.status = StockLedgerRewriteStatus::WriteFailed;
    if (progress && !documentMode)
        progress(total, total);
    return result;
}

}  // namespace zel
