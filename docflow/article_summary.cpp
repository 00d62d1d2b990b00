/*
 * Collects the article rows of chosen documents into one grid, totals them per article, and turns
 * the quantities to order into supplier orders or list files. BuildArticleSummaryGrid fills
 * s.Rows, and CreateGoodsToOrder later picks the total rows from it and plans the work in an
 * OrdersPass. The plan is written to a record file before the first order or list is saved, and
 * the record goes after the flush; CompleteInterruptedGoodsToOrder finishes a run whose record is
 * still there. Reading and saving go through the global current document (kind, year, series,
 * number, header, rows), so these must be set before each call and put back afterwards.
 */
#include "docflow/article_summary.h"

#include "accounting/journal_posting.h"
#include "accounting/record_set_aside.h"
#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/file_dialogs.h"
#include "archive/masterdata_hooks.h"
#include "archive/personalisation.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/folder_names.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/posting_transaction.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "documents/article_lookup.h"
#include "documents/document_expense_captions.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_posting_record.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"
#include "documents/document_parameters.h"
#include "masterdata/category_tables.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <functional>
#include <vector>

namespace zel {

namespace {

// Category kind shown in each of the four category columns: the first shows kind 6, the second
// kind 3. Titles and cells both use this table, which keeps them in step.
constexpr int kCategoryKindsOfColumns[4] = {6, 3, 4, 5};
// Put before a supplier cell in CreateGoodsToOrder while its row still waits to be taken. It holds
// a non-ASCII character, so it must be read as UTF-8 and measured as a QString, not in bytes.
constexpr char kPendingSupplier[] = "*#§";
constexpr int kMaxListedNames = 7;

// Number 5 gives "5-" and the name. Below 1 the cell is empty; above kCategoryNameCount the number
// is kept without a name, as "5000-" would be, so that CategoryNumber can still read it back.
QString CategoryCell(int kind, int number)
{
    if (number < 1)
        return QString();
    QString name;
    if (number <= kCategoryNameCount)
        name = CategoryNames[size_t(kind)][size_t(number)];
    return QString::number(number) + u'-' + name.trimmed();
}

QString CategoryKindCaption(int kind)
{
    return GetCategoryKindCaption(kind);
}

// The number before "-" of a category cell.
int CategoryNumber(const QString& cell)
{
    bool ok = false;
    // Only the text before the first "-" counts, so a name may contain dashes: "12-A-B" gives 12.
    // An empty cell or one without a number gives 0.
    const int n = cell.section(u'-', 0, 0).trimmed().toInt(&ok);
    return ok ? n : 0;
}

QStringList EmptyRow(int columns)
{
    // The row is made at full width because the callers assign cells by index, which needs them to
    // exist.
    return QStringList(QList<QString>(columns));
}

bool IsSommanoRow(const QStringList& row)
{
    return row.value(kAsDescription) == QLatin1String(kSommano);
}

double ParseCell(const QString& text, int code, bool& error)
{
    // A blank cell is 0 and raises no error. Callers pass one flag through many cells and look at
    // it at the end.
    return IsBlank(text) ? 0 : ParseNumberFlag(text, code, error);
}

// Closes an article's group: the "Sommano" row with the sum and the article's figures, and the
// quantity to order.
QStringList SommanoRow(ArticleSummary& s, const QString& code, const QString& key, double sum)
{
    const ArticleSummaryLayout& l = s.Layout;
    QStringList row = EmptyRow(l.ColumnCount());
    row[kAsDescription] = QString::fromLatin1(kSommano);
    row[kAsQuantity] = FormatNumber(QuantityFormatCode, true, sum);
    // A code written with blanks finds its article by the key.
    const ELEM* article = FindArticle(code, 1);
    if (!article && key != code)
        article = FindArticle(key, 1);
    // An article that is not found leaves the sum alone in the row. The quantity to order stays
    // blank, which CreateGoodsToOrder reads as 0 and skips.
    if (!article)
        return row;
    const RecArchivio* a = ArticlesArchive.get();
    const auto value = [&](int role) { return GetElementPredefinedValueTrim(a, article, role); };
    row[kAsStock] = value(FieldRole::ArticleCurrentQuantity);
    row[kAsUnit] = value(FieldRole::ArticleUnit);
    row[kAsMinimumStock] = value(FieldRole::ArticleMinimumStock);
    // A negative column index means that this layout lacks the column, so each optional one is
    // tested before it is used as an index.
    if (l.Committed >= 0)
        row[l.Committed] = value(FieldRole::ArticleCommittedQuantity);
    if (l.Incoming >= 0)
        row[l.Incoming] = value(FieldRole::ArticleIncomingQuantity);
    if (l.Available >= 0)
        row[l.Available] = value(FieldRole::ArticleAvailableQuantity);
    if (l.Supplier >= 0)
        row[l.Supplier] = value(FieldRole::ArticleSuppliers);
    if (l.ToOrder < 0)
        return row;
    const ArticleSummaryOptions& o = s.Options;
    // With all three options on, a sum of 10, stock 4, incoming 3, minimum stock 5 and multiplier
    // 2 give 10 - 4 - 3 + 5 * 2 = 13.
    double q = sum;
    if (o.UseStock)
        q = sum - ParseCell(row[kAsStock], QuantityFormatCode, s.NumericError);
    // The incoming quantity is read back from its cell, so it can be subtracted only when the
    // layout has that column.
    if (o.SubtractIncoming && l.Incoming >= 0)
        q -= ParseCell(row[l.Incoming], QuantityFormatCode, s.NumericError);
    if (o.AddMinimumStock) {
        // A multiplier left at zero counts as 1; otherwise the minimum stock would drop out of the
        // sum.
        const double multiplier = IsZero(o.Multiplier) ? 1 : o.Multiplier;
        q += ParseCell(row[kAsMinimumStock], QuantityFormatCode, s.NumericError) * multiplier;
    }
    // Zero or less leaves the cell blank, and blank is how the later steps recognise that nothing
    // is to be ordered.
    if (q > 0 && !IsZero(q))
        row[l.ToOrder] = FormatNumber(QuantityFormatCode, true, q);
    return row;
}

void ApplyTotalsOnly(ArticleSummary& s)
{
    const ArticleSummaryLayout& l = s.Layout;
    std::vector<QStringList> kept;
    int number = 0;
    // Starts after the titles in row 0, so there is always a row above the one examined.
    for (size_t r = 1; r < s.Rows.size(); ++r) {
        QStringList& row = s.Rows[r];
        if (!IsSommanoRow(row))
            continue;
        // Tested before the number is raised, so the rows kept are numbered without gaps.
        if (s.Options.OnlyToOrder && l.ToOrder >= 0 && IsBlank(row[l.ToOrder]))
            continue;
        // The row above a "Sommano" row is the last document row of the same article, because each
        // group is closed directly after its rows. The article's code, description and key come
        // from there.
        const QStringList& above = s.Rows[r - 1];
        row[kAsNumber] = QString::number(++number);
        row[kAsCode] = above[kAsCode];
        row[kAsDescription] = above[kAsDescription];
        row[l.Key()] = above[l.Key()];
        kept.push_back(row);
    }
    if (s.Options.SplitBySupplier && l.Supplier >= 0) {
        // Upper case and trimming make "abc " and "ABC" one supplier, as in the grouping of
        // CreateGoodsToOrder. The stable sort keeps the articles of one supplier in key order.
        std::stable_sort(kept.begin(), kept.end(), [&l](const QStringList& a, const QStringList& b) {
            return a[l.Supplier].trimmed().toUpper() < b[l.Supplier].trimmed().toUpper();
        });
        // The sort has mixed the numbers given above, so they are given again from 1.
        for (size_t i = 0; i < kept.size(); ++i)
            kept[i][kAsNumber] = QString::number(i + 1);
    }
    // Only the title row stays; the document rows and the empty separators go.
    s.Rows.resize(1);
    s.Rows.insert(s.Rows.end(), kept.begin(), kept.end());
}


// The goods to order's record: the orders planned with their rows and marks and the sources to mark,
// written before the first order is saved and flushed, so that a kill or a power cut leaves no order
// made twice and no source unmarked. The orders' saves are durable on their own; the lists and the
// sources' marks are saved kill-safe and flushed together before the record goes.
constexpr int kOrdersSaved = 1;
// These constants are bits joined in the record's intended and done fields: orders with marked
// sources are 1 | 2 = 3, lists with marked sources 4 | 2 = 6.
constexpr int kSourcesMarked = 2;
constexpr int kListsWritten = 4;
// 1 had no marks of the orders and no lists; still read.
constexpr quint32 kOrdersPayloadVersion = 2;

struct PlannedOrder {
    QString supplier;
    // A complete copy of the detail rows, so the order can be saved again without the summary it
    // came from.
    QByteArray rows;
    int plannedNumber = 0;  // the number it is being saved under; 0 before
    int savedNumber = 0;    // 0 until saved
    // Written into the order's key before its save: the order is found wherever the save put it.
    QString mark;
    int series = -1;  // the series it is saved in; -1 before
};

// A "Merce da ordinare" list: written whole over its file, so writing it again changes nothing.
struct PlannedList {
    QString path;
    QByteArray rows;
    bool written = false;
    // Read from a record that names it outside the data folder and the export folder: never written.
    bool otherFolder = false;
};

// All that is needed to finish a run without the grid. sourceKind belongs to the documents in
// marks; the orders themselves have kind 7 and take their year, book and date from here.
struct OrdersPass {
    int sourceKind = 0;
    int year = 0;
    int book = 0;
    QDate date;
    std::vector<RecDocumentRef> marks;
    std::vector<PlannedOrder> orders;
    std::vector<PlannedList> lists;
};

QByteArray encodeOrdersPass(const OrdersPass& p)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // A fixed stream version keeps the encoding the same whichever Qt release writes or reads the
    // record.
    out.setVersion(QDataStream::Qt_6_0);
    out << kOrdersPayloadVersion << p.sourceKind << p.year << p.book << p.date << quint32(p.marks.size());
    for (const RecDocumentRef& m : p.marks)
        out << m.Year << m.SeriesIndex << m.Number;
    out << quint32(p.orders.size());
    for (const PlannedOrder& o : p.orders)
        out << o.supplier << o.rows << o.plannedNumber << o.savedNumber;
    // Marks and series follow in a loop of their own, after the fields that version 1 already had,
    // so decodeOrdersPass can read both versions with the same first part.
    for (const PlannedOrder& o : p.orders)
        out << o.mark << o.series;
    // A list in the data folder is named from it: a folder moved, restored or reached by another
    // path writes it in itself. A list chosen outside keeps its whole path.
    out << quint32(p.lists.size());
    for (const PlannedList& l : p.lists)
        out << PathForRecord(l.path) << l.rows << l.written;
    return bytes;
}

bool decodeOrdersPass(const QByteArray& bytes, OrdersPass& p)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 version = 0, count = 0;
    in >> version >> p.sourceKind >> p.year >> p.book >> p.date >> count;
    // The counts are limited before the resize, so damaged bytes cannot ask for an enormous
    // allocation. A version newer than this code is refused too.
    if (in.status() != QDataStream::Ok || version < 1 || version > kOrdersPayloadVersion || count > 1000000)
        return false;
    p.marks.resize(count);
    for (RecDocumentRef& m : p.marks)
        in >> m.Year >> m.SeriesIndex >> m.Number;
    in >> count;
    if (in.status() != QDataStream::Ok || count > 100000)
        return false;
    p.orders.resize(count);
    for (PlannedOrder& o : p.orders)
        in >> o.supplier >> o.rows >> o.plannedNumber >> o.savedNumber;
    // A version 1 record stops here: its orders keep an empty mark and series -1, and there are no
    // lists. savedOrderNumber has a separate search for such orders.
    if (version >= 2) {
        for (PlannedOrder& o : p.orders)
            in >> o.mark >> o.series;
        in >> count;
        if (in.status() != QDataStream::Ok || count > 100000)
            return false;
        p.lists.resize(count);
        for (PlannedList& l : p.lists) {
            QString stored;
            in >> stored >> l.rows >> l.written;
            // Named as every record names its files; a list chosen outside the data folder in the
            // export folder keeps its whole name. Any other is refused, never written.
            if (!PathFromRecord(stored, l.path)) {
                const QString exportFolder = GetExportFolder();
                const QString name = ExtractFileNamePart(QString(stored).replace(u'\\', u'/'));
                const QString inExport = exportFolder.isEmpty() ? QString() : PathInsideFolder(exportFolder, name);
                // The stored name must be the export folder plus the file name itself, apart from
                // slashes and letter case. With export folder C:\Exp, C:\Exp\a.Laa matches, while
                // C:\Exp\Sub\a.Laa does not, since it is compared with C:/Exp/a.Laa.
                const bool sameFolder = !inExport.isEmpty()
                                        && QDir::cleanPath(QString(stored).replace(u'\\', u'/'))
                                                   .compare(QDir::cleanPath(inExport), Qt::CaseInsensitive) == 0;
                l.otherFolder = !sameFolder || !LandsInsideFolder(exportFolder, inExport);
                // A refused list keeps the stored name, which the caller needs when it sets the
                // record aside.
                l.path = l.otherFolder ? stored : inExport;
            }
        }
    }
    // A read past the end leaves the stream in an error state, so this one test covers the loops
    // above as well.
    return in.status() == QDataStream::Ok;
}

// The record's state, saved whole and flushed with what the transaction wrote so far.
bool writeOrdersRecord(DocumentPostingRecord& record, const OrdersPass& p, PostingTransaction& transaction)
{
    // The payload is encoded afresh from the plan, so the record holds the plan as it stands at
    // this call.
    record.payload = encodeOrdersPass(p);
    const bool written = transaction.WriteRecord(GoodsToOrderRecordPath(), EncodeDocumentPostingRecord(record));
    TakeIOResult();
    return written;
}

// The files a save of the current set writes, flushed with the transaction, and their folder (a
// save may make the mirror's files).
void noteDocumentFiles(PostingTransaction& transaction)
{
    // The files depend on the current kind, year and series, so call this while those point at the
    // set being saved.
    for (const QString& path : CurrentDocumentSetFiles())
        transaction.Replaced(path);
}

// Saves the planned order from its recorded rows under its mark, by which the next opening finds it
// wherever the save put it (another station may have taken the planned number meanwhile).
bool saveRecordedOrder(OrdersPass& p, size_t index, QString& numbers, PostingTransaction& transaction)
{
    PlannedOrder& o = p.orders[index];
    // The rows must be in the global list before CreateSupplierOrder, which builds a new key and
    // header around them but does not load rows.
    DecodeRowsPayload(o.rows, CurrentDocumentRows);
    int saved = 0;
    // The callback runs once the number is chosen and the key is filled, just before the save. A
    // mark set earlier would be lost when CreateSupplierOrder clears the key, and the files noted
    // later would be those of the restored document.
    const bool done = CreateSupplierOrder(o.supplier, numbers, p.date, p.book,
                                          [&](int planned) {
                                              o.plannedNumber = planned;
                                              o.series = GetCurrentSeriesIndex();
                                              // Orders planned by CreateGoodsToOrder already have
                                              // a mark and keep it. One is made here for an order
                                              // read from a record without marks.
                                              if (o.mark.isEmpty())
                                                  o.mark = NewDocumentMark();
                                              CurrentDocumentKey.Filler = o.mark;
                                              noteDocumentFiles(transaction);
                                          },
                                          &saved);
    FreeDetailRows();
    // The number really used, which can differ from plannedNumber. A failed save leaves 0, so the
    // order still counts as not saved.
    if (done)
        o.savedNumber = saved;
    return done;
}

// The number of an order a kill cut short during its save; 0 when it is not there. It carries its
// mark wherever the save put it (another station may have taken the planned number meanwhile); a
// record without a mark knows it only as an order of the supplier, of the date, with as many rows,
// under the planned number.
int savedOrderNumber(const OrdersPass& p, const PlannedOrder& o)
{
    // Moves the global current document to the order's set and does not put it back;
    // CompleteInterruptedGoodsToOrder restores it at the end.
    CurrentDocumentKind = 7;
    CurrentDocumentYear = p.year;
    if (!o.mark.isEmpty()) {
        // Marked before its save: its series is the run's, or the only one.
        SetCurrentSeriesIndex(o.series >= 0 ? o.series : p.book);
        // When the series is known the answer is final, even if it is 0. The search starts at the
        // planned number, or at 1 when none was recorded.
        if (const int found = FindDocumentByMark(o.mark, std::max(o.plannedNumber, 1)); found > 0 || o.series >= 0)
            return found;
        // With no recorded series the order may also be in series 0, which CreateSupplierOrder
        // uses when there is a single series whatever the book.
        SetCurrentSeriesIndex(0);
        return FindDocumentByMark(o.mark, 1);
    }
    // Without a mark or a planned number there is nothing to search by, so the order counts as not
    // saved.
    if (o.plannedNumber <= 0)
        return 0;
    SetCurrentSeriesIndex(o.series >= 0 ? o.series : p.book);
    const ELEM* element = SuppliersArchive ? FindElementByCodeText(SuppliersArchive.get(), o.supplier) : nullptr;
    if (!element)
        return 0;
    // Decoded into a local list just to count the rows; the global list is needed for the stored
    // document.
    DetailRowList planned;
    DecodeRowsPayload(o.rows, planned);
    int plannedRows = 0;
    for (const ARTC* r = planned.head(); r; r = r->Pasucc)
        ++plannedRows;
    planned.clear();
    CurrentDocumentNumber = o.plannedNumber;
    // The read comes first because the comparisons use the key and header it loads. Day and month
    // are enough for the date, as the year was fixed through CurrentDocumentYear.
    bool found = ReadCurrentDocument() && CurrentDocumentKey.NOMECLIFATT >= 0 && CurrentDocumentKey.STATO1 == 'N'
                 && CurrentDocumentHeader.REC.NOMECLIFATT == element->CodiceInt
                 && CurrentDocumentHeader.REC.DGG == p.date.day() && CurrentDocumentHeader.REC.DMM == p.date.month();
    // The rows are read only when the header agrees, and a different number of rows still rejects
    // the document.
    if (found) {
        QString error;
        ReadDocumentDetail(true, true, true, false, error);
        int rows = 0;
        for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc)
            ++rows;
        found = rows == plannedRows;
    }
    FreeDetailRows();
    return found ? o.plannedNumber : 0;
}

// Writes the lists not yet written, each whole over its file, kill-safe: the transaction flushes them
// before the record goes, and writing one again changes nothing. The lists written now are counted
// and named.
bool writeRecordedLists(OrdersPass& p, int& count, QString& listed, PostingTransaction& transaction)
{
    bool whole = true;
    for (PlannedList& l : p.lists) {
        // A list already written is skipped and does not add to the count or the names.
        if (l.written)
            continue;
        DecodeRowsPayload(l.rows, CurrentDocumentRows);
        const bool written = SaveRowsToFile(l.path, false, Durability::KillSafe);
        FreeDetailRows();
        if (!written) {
            // One failure does not stop the other lists, but the result becomes false, and a
            // completing run then keeps its record.
            whole = false;
            continue;
        }
        transaction.Replaced(l.path);
        l.written = true;
        // Every list written is counted, but just the first seven are named. The eighth adds "..."
        // once and later ones add nothing.
        if (++count <= kMaxListedNames) {
            QString base = QFileInfo(l.path).completeBaseName();
            // The prefix is capitalised in the same way as the file name was in
            // CreateGoodsToOrder; otherwise it would not match and would stay in the message.
            const QString prefix = CapitaliseWords(QStringLiteral("Merce da ordinare"));
            if (base.startsWith(prefix))
                base = base.mid(prefix.size()).trimmed();
            listed += QStringLiteral("\r\n") + base;
        } else if (count == kMaxListedNames + 1) {
            listed += QStringLiteral("\r\n...");
        }
    }
    return whole;
}

// The sources' marks, saved kill-safe: the transaction flushes them before the record goes.
void markSources(const OrdersPass& p, PostingTransaction& transaction)
{
    DocumentRefList refs;
    // Walking backwards while pushing to the front keeps the documents in their recorded order.
    for (auto it = p.marks.rbegin(); it != p.marks.rend(); ++it)
        refs.push_front(*it);
    // MarkSummarisedDocuments takes the kind from this global, so it must be set before the call.
    CurrentDocumentKind = p.sourceKind;
    MarkSummarisedDocuments(refs);
    // A second pass sets each source's year and series again, because noteDocumentFiles names the
    // files of the current set only.
    for (const RecDocumentRef& ref : p.marks) {
        CurrentDocumentKind = p.sourceKind;
        CurrentDocumentYear = ref.Year;
        SetCurrentSeriesIndex(ref.SeriesIndex);
        noteDocumentFiles(transaction);
    }
}

}  // namespace

ArticleSummaryOptions LoadArticleSummaryOptions()
{
    using L = ArticleSummaryOptionLines;
    ArticleSummaryOptions o;
    // Each option has its own personalisation line, named in ArticleSummaryOptionLines, so the
    // order of these reads does not matter.
    o.AddMinimumStock = PersonalisationFlag(L::AddMinimumStock);
    o.UseStock = PersonalisationFlag(L::UseStock);
    o.SubtractIncoming = PersonalisationFlag(L::SubtractIncoming);
    o.AllQuantities = PersonalisationFlag(L::AllQuantities);
    o.MarkDocuments = PersonalisationFlag(L::MarkDocuments);
    o.SplitBySupplier = PersonalisationFlag(L::SplitBySupplier);
    o.OnlyToOrder = PersonalisationFlag(L::OnlyToOrder);
    o.WithoutConfirmation = PersonalisationFlag(L::WithoutConfirmation);
    o.Dimensions = PersonalisationFlag(L::Dimensions);
    o.TotalsOnly = PersonalisationFlag(L::TotalsOnly);
    o.Multiplier = PersonalisationReal(L::Multiplier);
    return o;
}

ArticleSummaryLayout MakeArticleSummaryLayout(int kind, bool allQuantities)
{
    // Columns 0 to 10 are the same for each kind, so the optional ones start at 11 and FirstFree
    // is one past the last of them. Kind 3 with all quantities has ToOrder at 11, Supplier at 15
    // and FirstFree at 16. Columns not set here keep the layout's default, which other code tests
    // as negative.
    ArticleSummaryLayout l;
    l.Kind = kind;
    switch (kind) {
    case 1:
    case 2:
        l.Supplier = 11;
        l.FirstFree = 12;
        break;
    case 3:
    case 4:
        l.ToOrder = 11;
        if (allQuantities) {
            l.Committed = 12;
            l.Incoming = 13;
            l.Available = 14;
            l.Supplier = 15;
            l.FirstFree = 16;
        } else {
            l.Supplier = 12;
            l.FirstFree = 13;
        }
        break;
    // Kind 7 gets no ToOrder column, so SommanoRow stops before working out a quantity to order.
    case 7:
        if (allQuantities) {
            l.Committed = 11;
            l.Incoming = 12;
            l.Available = 13;
            l.Supplier = 14;
            l.FirstFree = 15;
        } else {
            l.Supplier = 11;
            l.FirstFree = 12;
        }
        break;
    default:
        l.FirstFree = 11;
        break;
    }
    return l;
}

std::vector<QString> ArticleSummaryTitles(const ArticleSummaryLayout& l, bool totalsOnly)
{
    std::vector<QString> t(size_t(l.ColumnCount()));
    // Kinds 1 to 4 title the party column "Cliente"; the others title it "Fornitore".
    const bool sales = l.Kind >= 1 && l.Kind <= 4;
    // Position 6 is left empty here because the party title depends on the kind and is set below.
    const char* fixed[] = {"N.P.", "Cod.Art.", "Descrizione", "Progr.", "N.Doc", "Data Doc", "",
                           "Q.tà Doc", "Sc. Min", "U.M.", "in Magaz."};
    for (int c = 0; c <= kAsStock; ++c)
        t[size_t(c)] = QString::fromUtf8(fixed[c]);
    t[kAsParty] = sales ? QStringLiteral("Cliente") : QStringLiteral("Fornitore");
    const auto put = [&t](int column, const char* title) {
        if (column >= 0)
            t[size_t(column)] = QString::fromUtf8(title);
    };
    put(l.ToOrder, "da Ordinare");
    put(l.Committed, "Impegnata");
    put(l.Incoming, "in Arrivo");
    put(l.Available, "Disponibile");
    put(l.Supplier, "Fornitore");
    // With delivered quantities on, kinds 3 and 7 keep the quantity delivered in the packages
    // column, so its title changes.
    const bool delivered = (l.Kind == 3 || l.Kind == 7) && DeliveredQuantityOn;
    t[size_t(l.Packages())] = delivered ? QStringLiteral("Consegnato") : QStringLiteral("N.Colli");
    for (int i = 0; i < 4; ++i)
        t[size_t(l.Category(i))] = CategoryKindCaption(kCategoryKindsOfColumns[i]);
    for (int i = 0; i < 6; ++i)
        t[size_t(l.Extra(i))] = GetExtraColumnCaptionOrC(i + 1);
    t[size_t(l.Key())] = QStringLiteral("Rif.");
    // A total can join several documents, so the columns from the progressive number to the party
    // hold nothing and lose their titles.
    if (totalsOnly)
        for (int c = kAsProgressive; c <= kAsParty; ++c)
            t[size_t(c)].clear();
    return t;
}

QString ArticleSummary::at(int row, int column) const
{
    // Any position outside the grid gives an empty string. value() does the same for the column,
    // so an absent column at -1 reads as blank.
    if (row < 0 || row >= int(Rows.size()))
        return {};
    return Rows[size_t(row)].value(column);
}

void BuildArticleSummaryGrid(ArticleSummary& s, const DocumentRefList& refs, const SummarySelection& selection)
{
    const ArticleSummaryLayout& l = s.Layout;
    const int columns = l.ColumnCount();
    s.NumericError = false;
    // Keeps the shape the grid was built in. GoodsToOrderRows and ArticleDataRow rely on this and
    // not on the option, which may change after the build.
    s.BuiltTotalsOnly = s.Options.TotalsOnly;
    std::vector<QStringList> rows;
    const int answers = CountAnsweredQuestions();
    for (const RecDocumentRef& ref : refs) {
        // Kind, year, series and number together address a document, so all four are set again for
        // each one.
        CurrentDocumentKind = s.Kind;
        CurrentDocumentYear = ref.Year;
        SetCurrentSeriesIndex(ref.SeriesIndex);
        CurrentDocumentNumber = ref.Number;
        FreeDetailRows();
        // A document that cannot be read, is not stored or fails the owner test is left out and
        // the loop goes on. The tests run in this order because the later ones look at the
        // document just read.
        if (!ReadDocumentWithRecovery() || !IsDocumentStored() || !IsDocumentOwnerSilent())
            continue;
        if (!IsBlank(selection.SearchText)
            && !FindTextInHeaderFields(selection.SearchText, answers, selection.SearchField, selection.Exact))
            continue;
        const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        QString numberText = GetDocumentNumberText();
        // A number without a slash gets the series letter: "12" in series A becomes "12/A".
        if (!numberText.contains(u'/'))
            numberText += u'/' + GetCurrentSeriesLetter();
        const bool withDelivered = IsOrderWithDelivered();
        const int packagesCode = GetPackagesDecimalsForKind();
        for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc) {
            const Rec_DettFatt2v& d = r->REC;
            // Rows without an article code cannot be grouped or ordered, so they do not enter the
            // summary.
            if (IsBlank(d.CODART))
                continue;
            QStringList row = EmptyRow(columns);
            row[kAsCode] = d.CODART.trimmed().toUpper();
            row[kAsDescription] = d.DSCR;
            row[kAsProgressive] = QString::number(CurrentDocumentNumber);
            row[kAsDocument] = numberText;
            row[kAsDate] = FormatDateText(h.DGG, h.DMM, h.DAA);
            row[kAsParty] = h.DestFattNom1;
            // When the order tracks deliveries, Ncolli holds the quantity delivered and the
            // remainder is shown: 10 ordered with 4 delivered gives 6.
            row[kAsQuantity] = FormatNumber(QuantityFormatCode, true, withDelivered ? d.QTA1 - d.Ncolli : d.QTA1);
            row[l.Packages()] = FormatNumber(packagesCode, true, RoundByFormatCode(packagesCode, false, d.Ncolli));
            const int categories[4] = {d.CodProd0, d.CodProd1, d.CodProd2, d.CodProd3};
            for (int i = 0; i < 4; ++i)
                row[l.Category(i)] = CategoryCell(kCategoryKindsOfColumns[i], categories[i]);
            for (int i = 0; i < 6; ++i)
                row[l.Extra(i)] = d.ColAgg[size_t(i)];
            // The grouping key drops the blanks inside the code, so "AB 12" and "ab12" both become
            // "AB12" and share one total.
            row[l.Key()] = QString(row[kAsCode]).remove(u' ');
            rows.push_back(std::move(row));
        }
    }
    FreeDetailRows();
    // The stable sort keeps the rows of one article in the order in which the documents were read.
    std::stable_sort(rows.begin(), rows.end(), [&l](const QStringList& a, const QStringList& b) {
        return a[l.Key()] < b[l.Key()];
    });

    // One group per key, closed by its "Sommano" row and an empty row.
    s.Rows.clear();
    const std::vector<QString> titles = ArticleSummaryTitles(l, s.Options.TotalsOnly);
    s.Rows.push_back(QStringList(titles.begin(), titles.end()));
    // The inner loop advances i. Its first test always holds, as the key comes from row i itself,
    // so each group has at least one row before its total.
    for (size_t i = 0; i < rows.size();) {
        const QString key = rows[i][l.Key()];
        const QString code = rows[i][kAsCode];
        double sum = 0;
        for (; i < rows.size() && rows[i][l.Key()] == key; ++i) {
            // The numbering runs on through the groups; the total rows and the empty rows get no
            // number.
            rows[i][kAsNumber] = QString::number(i + 1);
            // The sum adds the formatted cells, so the total agrees with the quantities shown,
            // roundings included.
            sum += ParseCell(rows[i][kAsQuantity], QuantityFormatCode, s.NumericError);
            s.Rows.push_back(rows[i]);
        }
        s.Rows.push_back(SommanoRow(s, code, key, sum));
        s.Rows.push_back(EmptyRow(columns));
    }
    if (s.Options.TotalsOnly)
        ApplyTotalsOnly(s);
    // LastRow becomes the last row with some text, which leaves out the empty row closing the
    // final group. It stays 0 when there is nothing below the titles.
    s.LastRow = 0;
    for (int r = int(s.Rows.size()) - 1; r >= 1 && s.LastRow == 0; --r)
        for (const QString& cell : s.Rows[size_t(r)])
            if (!IsBlank(cell)) {
                s.LastRow = r;
                break;
            }
}

std::vector<int> GoodsToOrderRows(const ArticleSummary& s)
{
    std::vector<int> taken;
    for (int r = 1; r <= s.LastRow; ++r) {
        // In a totals-only grid each row with a code is a total; in the full grid the totals are
        // the "Sommano" rows. Both shapes give one row per article.
        if (s.BuiltTotalsOnly ? !IsBlank(s.at(r, kAsCode)) : s.at(r, kAsDescription) == QLatin1String(kSommano))
            taken.push_back(r);
    }
    return taken;
}

int ArticleDataRow(const ArticleSummary& s, int row)
{
    // In the full grid a total row lacks the code, categories and extra columns, so they come from
    // the row above: for a total in row 5, from row 4. A totals-only row stands for itself.
    return s.BuiltTotalsOnly ? row : row - 1;
}

bool CheckSuppliersForOrder(const ArticleSummary& s, bool orders)
{
    const ArticleSummaryLayout& l = s.Layout;
    QString error;
    const std::vector<int> taken = GoodsToOrderRows(s);
    for (int r : taken) {
        // The first check looks only at rows with a quantity to order; the one for unknown names
        // below looks at every taken row that names a supplier.
        if (l.ToOrder >= 0 && !IsBlank(s.at(r, l.ToOrder)) && (l.Supplier < 0 || IsBlank(s.at(r, l.Supplier)))) {
            const int a = ArticleDataRow(s, r);
            error = QStringLiteral("Sull'Articolo ") + s.at(a, kAsDescription) + QStringLiteral(" - N.P. ")
                    + s.at(a, kAsNumber) + QStringLiteral(" manca il Fornitore");
            break;
        }
    }
    if (error.isEmpty() && l.Supplier >= 0) {
        for (int r : taken) {
            const QString name = s.at(r, l.Supplier).trimmed();
            if (!name.isEmpty() && !(SuppliersArchive && FindElementByCodeText(SuppliersArchive.get(), name))) {
                error = QStringLiteral("Fornitore \"") + name + QStringLiteral("\" non presente nell'archivio Fornitori");
                break;
            }
        }
    }
    if (error.isEmpty())
        return true;
    ShowError(error);
    // A missing or unknown supplier stops orders without a question. For lists the user may go on,
    // since a list needs no supplier from the archive.
    return !orders && AskYesNo(QStringLiteral("Confermi ugualmente la creazione delle Liste"));
}

void FillOrderHeaderFromSupplier(const ELEM* supplier)
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const DocumentParameterRecord& p = DocumentParameters;
    const RecArchivio* archive = SuppliersArchive.get();
    // The lambdas below read the supplier's fields by role from this one text. An empty or
    // unreadable number becomes 0.
    const QString record = supplier->STR_ELEM.text();
    const auto value = [&](int role) { return GetPredefinedValue(archive, record, role).trimmed(); };
    const auto number = [&](int role, int code) {
        double x = 0;
        const QString text = value(role);
        return !text.isEmpty() && ParseNumber(text, x, code) ? x : 0.0;
    };
    const auto integer = [&](int role) { return int(RoundToInteger(number(role, 0))); };
    // The values from DocumentParameters come first, so the caller must have loaded them for this
    // kind and year. The supplier's own rates may replace some of them further down.
    h.SPEBOLLI = p.StampDutyAmount;
    h.SPEVARIE = p.SundryExpensesAmount;
    h.TrasportoDoc = p.TransportAmount;
    h.IVAVARIE = float(p.SundryExpensesVatRate);
    h.IVATRASP = float(p.TransportVatRate);
    h.NotaCreditoOk = p.IsCreditNote;
    if (p.WithholdingEnabled) {
        h.PercRitAcc = float(p.WithholdingRate);
        h.PercContrb3 = float(p.ContributionRate);
        h.IvaContrb3 = float(p.ContributionVatRate);
    }
    // Number and date can be inserted into the default answers, so the caller must set both in the
    // header and the current document beforehand.
    const QString numberText = GetDocumentNumberText();
    const QString dateText = FormatDateText(h.DGG, h.DMM, h.DAA);
    for (size_t q = 0; q < size_t(kExtraDataCount); ++q) {
        h.DOMANDE3[q] = p.ExtraDataQuestion[q];
        // The answer comes from the supplier's field when one is configured and filled. Otherwise
        // the default answer is used, with its general placeholders expanded first and the archive
        // field references after.
        const int field = p.ExtraDataPartyField[q];
        QString answer = field > 0 ? GetArchiveFieldText(archive, record, field).trimmed() : QString();
        if (IsBlank(answer))
            answer = FillArchiveFieldReferences(
                ExpandGeneralPlaceholders(p.ExtraDataDefaultAnswer[q], numberText, dateText), archive, record);
        h.RISPOSTE3[q] = answer;
    }
    h.DestFattNom1 = value(FieldRole::PartyName);
    h.DestFattNom2 = value(FieldRole::PartyNameContinuation);
    h.DestFattInd = value(FieldRole::PartyAddress);
    h.DestFattCit = value(FieldRole::PartyTown);
    h.Prov = value(FieldRole::PartyProvince);
    h.Cap = value(FieldRole::PartyPostalCode);
    h.Zona = value(FieldRole::PartyRegion);
    h.PartitaIva = value(FieldRole::PartyVatNumber);
    h.CodiceFisc = value(FieldRole::PartyFiscalCode);
    h.DestMercNom.clear();
    h.DestMercInd.clear();
    h.DestMercCit.clear();
    h.sRegPnotaDoc = value(FieldRole::SupplierJournalCode);
    h.SplitPaymentOk = false;
    // For setting 0 the supplier decides: the flag is on when the office code starts with S in
    // either case. Settings 1 and 3 turn it on, any other turns it off.
    switch (p.ElectronicFlagInit) {
    case 0: h.FatturaPaOk = value(FieldRole::SupplierOfficeCode).startsWith(u'S', Qt::CaseInsensitive); break;
    case 1:
    case 3: h.FatturaPaOk = true; break;
    default: h.FatturaPaOk = false; break;
    }
    const int stamp = GetCurrentUserStampId();
    // The header field holds one byte, so the stamp is limited to 0 to 255 to keep the cast from
    // wrapping round.
    h.NumUtenteIns5 = std::uint8_t(std::clamp(stamp, 0, 255));
    if (p.WithholdingEnabled) {
        const double withholding = number(FieldRole::SupplierWithholding, PercentPlusFormatCode);
        const double contribution = number(FieldRole::SupplierContribution, PercentPlusFormatCode);
        // A zero means that the supplier has no rate of its own, so the rate from the document
        // parameters stays.
        if (withholding != 0)
            h.PercRitAcc = float(withholding);
        if (contribution != 0)
            h.PercContrb3 = float(contribution);
    } else {
        const double contribution = number(FieldRole::SupplierInfo, PercentPlusFormatCode);
        if (contribution != 0)
            h.PercContrb3 = float(contribution);
    }
    h.Listino = integer(FieldRole::PartyPriceList);
    // The party counts as new only when it has neither a turnover nor a last supply date.
    h.NuovoCli = value(FieldRole::PartyTotalTurnover).isEmpty() && value(FieldRole::PartyLastSupplyDate).isEmpty();
    h.NomeDoc = p.DocumentTitle;
    h.CodCli1 = integer(FieldRole::SupplierCategoryA);
    // The three category roles are consecutive numbers, so the second and third are reached by
    // adding 1 and 2.
    h.CodCli2 = integer(FieldRole::SupplierCategoryA + 1);
    h.CodCli3 = integer(FieldRole::SupplierCategoryA + 2);
    // Stamps above 200 are brought back by 200: stamp 7 gives 7 and stamp 203 gives 3. This
    // replaces the supplier's third category.
    if (StationNumberInThirdCustomerCode && stamp >= 1)
        h.CodCli3 = stamp <= 200 ? stamp : stamp - 200;
    h.ScontoForf3 = 0;
    double first = 0, second = 0, third = 0;
    // The supplier's discount is used in mode 1 only; in the others the three discounts stay 0.
    if (GetEffectivePriceMode(p.DetailDiscountSource) == 1)
        ParseDiscountText(first, second, third, value(FieldRole::PartyDiscount), h.DestFattNom1);
    h.ScontoPerc1 = first;
    // The second and third discounts are stored as whole numbers, so 12.5 becomes 13, while the
    // first keeps its decimals.
    h.SCONTO2PERC = int(std::lround(second));
    h.SCONTO3PERC = int(std::lround(third));
    double terms = 0;
    const QString termsText = value(FieldRole::PartyPaymentTerms);
    // Payment terms that are empty or not a number get the code 300.
    h.COPASC9 = !termsText.isEmpty() && ParseNumber(termsText, terms, 0) ? int(RoundToInteger(terms)) : 300;
}

bool CreateSupplierOrder(const QString& supplier, QString& numbers, const QDate& date, int book,
                         const std::function<void(int planned)>& beforeSave, int* savedNumber)
{
    if (IsBlank(supplier))
        return false;
    RecDocContext context;
    // From here on each return restores this context, so the caller's current document is not left
    // on the new order.
    SaveDocumentContext(context);
    CurrentDocumentKind = 7;
    const ELEM* element = SuppliersArchive ? FindElementByCodeText(SuppliersArchive.get(), supplier) : nullptr;
    if (!element) {
        ShowError(QStringLiteral("Fornitore \"") + supplier + QStringLiteral("\" non trovato"));
        RestoreDocumentContext(context);
        return false;
    }
    // The key and header are emptied but the rows are not touched: those the caller put in
    // CurrentDocumentRows become the body of the order.
    ClearDocumentKey();
    ClearDocumentHeader();
    // Year and kind are set before the parameters are loaded, and the series before the number is
    // asked for, because those calls work on the current document set.
    CurrentDocumentYear = date.year();
    LoadCurrentDocumentParameters();
    SetCurrentSeriesIndex(HasSingleSeries() ? 0 : book);
    GetNextDocumentNumber();
    // The next number may already belong to a stored document, so the occupied ones are passed
    // over before the number is copied into the header and key.
    SkipStoredDocumentNumbers();
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const int number = CurrentDocumentNumber;
    h.DGG = std::uint16_t(date.day());
    h.DMM = std::uint16_t(date.month());
    h.DAA = std::uint16_t(date.year());
    h.NumDoc = h.NUM_FATT = number;
    h.ALFN_FATT2 = IntToTwoDigits(number);
    // Called after the date and number are in the header, since the default answers may quote
    // them.
    FillOrderHeaderFromSupplier(element);
    h.NOMECLIFATT = element->CodiceInt;
    FILEKEY_TESTFATT2f& key = CurrentDocumentKey;
    key.NumDocu = number;
    key.NumFatt = number;
    key.DataDoc = MakeDateKey31(date.day(), date.month(), date.year());
    // The key repeats the header's state fields, so they are copied after the header is complete
    // to keep the two in agreement.
    key.StampatoDoc3 = h.StampatoDoc3;
    key.TrasfIncass = h.TrasfIncass ? 1 : 0;
    key.ScaricatoMag = h.ScaricatoMag;
    key.NOMECLIFATT = h.NOMECLIFATT;
    // A new order has no stored header or detail record yet, and this value says so.
    key.NUMRECTEST = kNoDocumentRecord;
    key.NUMRECDETT3 = kNoDocumentRecord;
    // The totals need the rows and the rates taken from the supplier, and must be in the header
    // before it is saved.
    RecomputeDocumentTotals();
    // The last step before the save, so that the callback can still change the finished key.
    if (beforeSave)
        beforeSave(number);
    const bool saved = SaveCurrentDocument(true);
    // Read from the global after the save, not from the local number, and before the context is
    // restored, which would replace it.
    if (saved && savedNumber)
        *savedNumber = CurrentDocumentNumber;
    if (saved) {
        // Another station may have moved the order to the next free number.
        if (!IsBlank(numbers))
            numbers += QStringLiteral(" - ");
        numbers += QString::number(CurrentDocumentNumber);
        UpdateLastDocumentNumber();
    }
    RestoreDocumentContext(context);
    return saved;
}

void MarkSummarisedDocuments(const DocumentRefList& refs)
{
    // The caller passes the kind through the global. It is noted once and set again for each
    // document.
    const int kind = CurrentDocumentKind;
    for (const RecDocumentRef& ref : refs) {
        CurrentDocumentKind = kind;
        CurrentDocumentYear = ref.Year;
        SetCurrentSeriesIndex(ref.SeriesIndex);
        CurrentDocumentNumber = ref.Number;
        if (!ReadCurrentDocument() || CurrentDocumentKey.STATO1 != 'N')
            continue;
        // A document already marked is not saved again, so repeating the marking after an
        // interruption changes nothing.
        if (!CurrentDocumentHeader.REC.TrasfIncass) {
            CurrentDocumentHeader.REC.TrasfIncass = true;
            SaveDocumentHeaderAndKey();
        }
    }
}

QString GoodsToOrderRecordPath()
{
    return StationPostingRecordPath(QStringLiteral("MerceOrd"));
}

int CompleteInterruptedGoodsToOrder()
{
    // Returns 1 when an interrupted run was completed, 0 when nothing had to be completed or the
    // record was set aside, and -1 when the record blocks the work or completion failed.
    // CreateGoodsToOrder goes on only after 0.
    const QString path = GoodsToOrderRecordPath();
    DocumentPostingRecord record;
    OrdersPass pass;
    // A record not whole was written before the first order or list was, so nothing was.
    const PostingUnderWay underWay = ReadPostingUnderWay(path, record, [&pass](const QByteArray& payload) {
        // A payload that does not decode, or that plans neither orders nor lists, is not accepted
        // as work to complete.
        return decodeOrdersPass(payload, pass) && !(pass.orders.empty() && pass.lists.empty());
    });
    // A damaged one that could not be put aside stops the next run: it would write over it.
    if (underWay.isBlocked()) {
        ReportPostingBlockedByRecord(QStringLiteral("la merce da ordinare"), underWay);
        return -1;
    }
    if (!underWay.toComplete())
        return 0;
    // A list named outside the permitted folders is checked before anything is written; once the
    // record has been set aside, the whole run is left alone.
    for (const PlannedList& l : pass.lists)
        if (l.otherFolder
            && SetAsideRecordOfAnotherFolder(path, l.path,
                                             QStringLiteral("Merce da ordinare")
                                                 + (pass.date.isValid()
                                                        ? QStringLiteral(" del ") + pass.date.toString("dd/MM/yyyy")
                                                        : QString())))
            return 0;
    // The searches and saves below move the current document, so its position is noted here and
    // restored before the messages.
    const int kind = CurrentDocumentKind, year = CurrentDocumentYear, book = GetCurrentSeriesIndex();
    const int current = CurrentDocumentNumber;
    FreeDetailRows();
    bool anySaved = false;
    for (PlannedOrder& o : pass.orders) {
        // The record was written before the saves, so an order may be stored although its number
        // there is still 0. Looking it up first prevents a second copy.
        if (o.savedNumber == 0)
            o.savedNumber = savedOrderNumber(pass, o);
        anySaved = anySaved || o.savedNumber > 0;
    }
    int result = 0;
    QString numbers;
    bool whole = true;
    PostingTransaction transaction;
    // When none of the planned orders is found, none is created now: an orders-only record is
    // simply removed below and the result stays 0, so the user can start again from a fresh
    // summary.
    if (anySaved) {
        // The run had begun: the orders it did not save are saved now, then the sources marked.
        for (size_t i = 0; i < pass.orders.size(); ++i) {
            PlannedOrder& o = pass.orders[i];
            if (o.savedNumber == 0 && !saveRecordedOrder(pass, i, numbers, transaction))
                whole = false;
            CurrentDocumentKind = kind;
        }
        // The numbers are gathered again from the plan, so the message also names the orders saved
        // before the interruption, in planned order.
        numbers.clear();
        for (const PlannedOrder& o : pass.orders)
            if (o.savedNumber > 0)
                numbers += (numbers.isEmpty() ? QString() : QStringLiteral(" - ")) + QString::number(o.savedNumber);
        // The sources are marked only when each order is there; otherwise goods never ordered
        // would look as if they had been dealt with.
        if (whole) {
            record.done |= kOrdersSaved;
            markSources(pass, transaction);
        }
        result = 1;
    }
    // The lists are written whole over their files: those a kill or a power cut may have left out
    // are written now, then the sources marked.
    int lists = 0;
    QString listed;
    if (!pass.lists.empty()) {
        // The call stands before "&& whole", so the lists are written even if an order has failed,
        // while the failure is still remembered.
        whole = writeRecordedLists(pass, lists, listed, transaction) && whole;
        if (whole) {
            record.done |= kListsWritten;
            markSources(pass, transaction);
        }
        result = 1;
    }
    // Everything written reaches the disk before the record goes.
    if (whole) {
        // The removal is registered first and carried out by Finish after the flush. A failed
        // Finish gives -1, as does any earlier failure, which leaves the record in place for
        // another attempt.
        transaction.RemoveAfterFlush(path);
        whole = transaction.Finish();
    }
    FreeDetailRows();
    CurrentDocumentKind = kind;
    CurrentDocumentYear = year;
    SetCurrentSeriesIndex(book);
    CurrentDocumentNumber = current;
    if (!whole) {
        ShowError(pass.lists.empty()
                      ? QStringLiteral("La creazione degli ordini a fornitore, rimasta interrotta, non è stata "
                                       "completata. Riprovare")
                      : QStringLiteral("La creazione delle liste della \"Merce da Ordinare\", rimasta interrotta, "
                                       "non è stata completata. Riprovare"));
        return -1;
    }
    const QString sources = pass.marks.empty() ? QString() : QStringLiteral("; documenti di origine evasi");
    if (anySaved)
        ReportPostingCompleted(QStringLiteral("La creazione degli ordini a fornitore, rimasta interrotta, è stata "
                                              "completata: ordini N.doc: ")
                                   + numbers + sources,
                               true);
    if (!pass.lists.empty())
        ReportPostingCompleted(QStringLiteral("La creazione delle liste della \"Merce da Ordinare\", rimasta "
                                              "interrotta, è stata completata")
                                   + (listed.isEmpty() ? QString() : u':' + listed) + sources,
                               true);
    return result;
}

int CreateGoodsToOrder(ArticleSummary& s, const GoodsToOrderChoice& c, const DocumentRefList& refs)
{
    // A run a kill cut short is completed first; the summary, built before, may no longer hold.
    if (const int completed = CompleteInterruptedGoodsToOrder(); completed != 0)
        return 0;
    const ArticleSummaryLayout& l = s.Layout;
    // Orders are split by supplier whatever the option says, as an order has one supplier. Lists
    // are split only on request.
    const bool split = c.Orders || c.SplitBySupplier;
    // In automatic mode the file names are chosen without a dialog, and the result is reported at
    // the end.
    const bool automatic = c.Orders || (c.SplitBySupplier && c.WithoutConfirmation);
    if (!CheckSuppliersForOrder(s, c.Orders))
        return 0;
    const std::vector<int> taken = GoodsToOrderRows(s);
    const QString marker = QString::fromUtf8(kPendingSupplier);
    const auto supplierOf = [&](int r) -> QString& { return s.Rows[size_t(r)][l.Supplier]; };
    // Marks each taken row as pending. Each pass of the loop below takes one supplier's rows and
    // removes their marker: with suppliers A, B and a, the first pass takes rows 1 and 3, the
    // second row 2, and the third finds none and ends the loop.
    if (split && l.Supplier >= 0)
        for (int r : taken)
            supplierOf(r).prepend(marker);

    OrdersPass pass;
    pass.sourceKind = s.Kind;
    pass.year = c.OrderDate.year();
    pass.book = c.OrderBook;
    pass.date = c.OrderDate;
    int count = 0;
    QString numbers;
    QString listed;
    bool numericError = false;
    const int kind = CurrentDocumentKind;
    for (;;) {
        FreeDetailRows();
        QString held;
        bool any = false;
        for (int r : taken) {
            if (split && l.Supplier >= 0) {
                QString& cell = supplierOf(r);
                if (!cell.startsWith(marker))
                    continue;
                // Both texts still carry the marker here, so comparing them whole also compares
                // the names, without regard to case or outer blanks.
                if (any && cell.trimmed().toUpper() != held.trimmed().toUpper())
                    continue;
                if (!any)
                    held = cell;
                // Removing the marker takes the row out of later passes and returns the cell to
                // its former text.
                cell.remove(0, marker.size());
            }
            // Set before the quantity is tested, so a supplier with nothing to order still counts
            // as handled and does not end the loop before the others are reached.
            any = true;
            const double quantity =
                l.ToOrder >= 0 ? ParseCell(s.at(r, l.ToOrder), QuantityFormatCode, numericError) : 0;
            if (IsZero(quantity))
                continue;
            // The code, description, categories and extra columns come from row a; the unit and
            // quantity to order come from the total row r. In a totals-only grid the two are the
            // same row.
            const int a = ArticleDataRow(s, r);
            ARTC row;
            InitDetailRow(row);
            Rec_DettFatt2v& d = row.REC;
            d.CODART = s.at(a, kAsCode);
            d.DSCR = s.at(a, kAsDescription);
            d.UM3 = s.at(r, kAsUnit);
            d.QTA1 = quantity;
            if (const ELEM* article = FindArticleByCode(d.CODART)) {
                const RecArchivio* articles = ArticlesArchive.get();
                d.IVA3 = ParseCell(GetElementPredefinedValueTrim(articles, article, FieldRole::ArticleVat), 30,
                                   numericError);
                // The last cost serves both as the price and as the cost of the row. An article
                // that is not found leaves them as InitDetailRow set them and gets the default VAT
                // rate.
                d.PRZ = d.CstUlt = ParseCell(
                    GetElementPredefinedValueTrim(articles, article, FieldRole::ArticleLastCost), 30, numericError);
            } else {
                d.IVA3 = DefaultVatPercent;
            }
            d.Ncolli = ParseCell(s.at(a, l.Packages()), DimensionFormatCode, numericError);
            d.CodProd0 = CategoryNumber(s.at(a, l.Category(0)));
            d.CodProd1 = CategoryNumber(s.at(a, l.Category(1)));
            d.CodProd2 = CategoryNumber(s.at(a, l.Category(2)));
            d.CodProd3 = CategoryNumber(s.at(a, l.Category(3)));
            for (int i = 0; i < 6; ++i)
                d.ColAgg[size_t(i)] = s.at(a, l.Extra(i));
            // Worked out after price and quantity are set: a price of 2.5 and a quantity of 4 give
            // 10.
            row.Importo3 = d.PRZ * d.QTA1;
            AppendDetailRow(std::move(row));
        }
        // No row was pending, so the suppliers are all dealt with, or there were no rows to take
        // at all.
        if (!any)
            break;
        // held was copied with the marker still on it, so the marker is cut off here to get the
        // name.
        const QString supplier = held.mid(marker.size()).trimmed();
        if (c.Orders) {
            // A supplier with nothing to order gets no empty order; the orders are saved together
            // under the record below.
            if (!CurrentDocumentRows.empty())
                pass.orders.push_back({supplier, EncodeRowsPayload(CurrentDocumentRows), 0, 0, QString(), -1});
        } else if (!CurrentDocumentRows.empty()) {
            QString name = QStringLiteral("Merce da ordinare ") + FormatTodayStamp();
            if (split)
                name += QStringLiteral(" a ") + supplier;
            // Characters that a file name cannot hold are filtered before the path is built, since
            // the supplier's name may contain them.
            name = CapitaliseWords(KeepFileNameChars(name));
            QString path;
            if (automatic) {
                path = BuildFilePathWithExtension(GetExportFolder(), name, QStringLiteral("Laa"));
            } else if (PickFileWithDialog(QStringLiteral("Salvare su:"), QString(), name, false, true, QString(),
                                          QString(), QStringLiteral("Lista Articoli|*.Laa"), QStringLiteral("Laa"),
                                          GetExportFolder())) {
                // A cancelled dialog leaves path empty, and that list is then left out of the
                // plan.
                path = ChosenFilePath;
            }
            // Written below under the record, with the others.
            if (!path.isEmpty())
                pass.lists.push_back({path, EncodeRowsPayload(CurrentDocumentRows), false});
        }
        FreeDetailRows();
        // Without a split the first pass has already taken all the rows into one list.
        if (!split)
            break;
    }
    FreeDetailRows();
    if (c.Orders && !pass.orders.empty()) {
        // Orders planned and sources to mark are recorded before the first order is saved: a kill
        // is completed by the next run, with no order made twice.
        if (c.MarkDocuments)
            for (const RecDocumentRef& ref : refs)
                pass.marks.push_back(ref);
        // Each order carries its mark into its save: the next opening finds it by that.
        for (PlannedOrder& o : pass.orders)
            o.mark = NewDocumentMark();
        DocumentPostingRecord record;
        // intended lists the steps this run is to do, and done starts empty, so an interrupted
        // record can be told from a finished one.
        record.intended = kOrdersSaved | (c.MarkDocuments ? kSourcesMarked : 0);
        PostingTransaction transaction;
        // Without a record an interruption could not be repaired, so when it cannot be written
        // nothing is created, and whatever was left of the file is deleted.
        if (!writeOrdersRecord(record, pass, transaction)) {
            DeleteFileIfExists(GoodsToOrderRecordPath());
            ShowError(QStringLiteral("Il file ") + GoodsToOrderRecordPath()
                      + QStringLiteral(" non è stato scritto: ordini a fornitore non creati"));
            return 0;
        }
        for (size_t i = 0; i < pass.orders.size(); ++i) {
            // Each order is tried even if an earlier one failed; count and numbers cover those
            // really saved.
            if (saveRecordedOrder(pass, i, numbers, transaction))
                ++count;
            CurrentDocumentKind = kind;
        }
        record.done |= kOrdersSaved;
        if (c.MarkDocuments)
            markSources(pass, transaction);
        CurrentDocumentKind = kind;
        // The record must outlast the orders and marks on their way to the disk, so it is removed
        // by Finish after the flush and not deleted here.
        transaction.RemoveAfterFlush(GoodsToOrderRecordPath());
        transaction.Finish();
    } else if (!pass.lists.empty() || c.MarkDocuments) {
        // The lists and the sources' marks under the record: a kill is completed by the next run,
        // each list written whole once and each source marked.
        if (c.MarkDocuments)
            for (const RecDocumentRef& ref : refs)
                pass.marks.push_back(ref);
        DocumentPostingRecord record;
        record.intended = kListsWritten | (c.MarkDocuments ? kSourcesMarked : 0);
        PostingTransaction transaction;
        // The same order as for the orders: record first, then lists, then marks, and the record
        // goes last.
        if (!writeOrdersRecord(record, pass, transaction)) {
            DeleteFileIfExists(GoodsToOrderRecordPath());
            ShowError(QStringLiteral("Il file ") + GoodsToOrderRecordPath()
                      + QStringLiteral(" non è stato scritto: liste della \"Merce da Ordinare\" non create"));
            return 0;
        }
        // Raises count and collects the names for the final message; both cover just the lists
        // really written.
        writeRecordedLists(pass, count, listed, transaction);
        record.done |= kListsWritten;
        if (c.MarkDocuments)
            markSources(pass, transaction);
        CurrentDocumentKind = kind;
        transaction.RemoveAfterFlush(GoodsToOrderRecordPath());
        transaction.Finish();
    }
    if (count == 0) {
        // Shown whenever no order or list was produced, which includes a file dialog that was
        // cancelled.
        ShowInfo(QStringLiteral("Non vi sono articoli da ordinare"));
    } else if (automatic) {
        // The result is reported in automatic mode only; in the other mode the user has just
        // chosen the file in the dialog.
        if (c.Orders)
            ShowInfoRaw(count == 1 ? QStringLiteral("L'ordine a Fornitore N. ") + numbers + QStringLiteral(" è stato creato")
                                   : QStringLiteral("Sono stati creati ") + QString::number(count)
                                         + QStringLiteral(" \"Ordini a Fornitore\" N.doc: ") + numbers);
        else
            ShowInfoRaw(count == 1 ? QStringLiteral("La lista \"Merce da Ordinare\" è stata creata:") + listed
                                   : QStringLiteral("Sono state create ") + QString::number(count)
                                         + QStringLiteral(" liste della \"Merce da Ordinare\":") + listed);
    }
    // Unreadable numbers in the cells were taken along without stopping the run and are reported
    // once, after the result.
    ReportNumericError(numericError, QString());
    return count;
}

}  // namespace zel
