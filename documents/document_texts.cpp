/*
 * Builds the texts shown for the current document (column captions, instalment summaries, file
 * names, e-invoice progressives) and answers small questions about its header and rows. Nearly all
 * of it works on shared state, namely the current header, key, number, year, kind, row list and
 * DocumentParameters, so these must be set before a call. Two functions move that state to another
 * document: LoadPreviousDocumentRows puts header, key and number back and leaves the rows it read,
 * while GetDocumentPartyEmail stays on the document it read. The question order is kept here:
 * BuildQuestionOrder fills it, and the position lookups read what the last build left. E-invoice
 * names go through a register of fixed-size records that CheckEInvoiceFileName searches and
 * extends.
 */
#include "documents/document_texts.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/shared_file.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/windows1252.h"
#include "documents/article_lookup.h"
#include "documents/document_expense_captions.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_locks.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_parameters.h"
#include "documents/filconad_settings.h"
#include "documents/goods/counter_parameters.h"
#include "documents/goods/goods_services.h"
#include "masterdata/category_tables.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zel {

namespace {

// Questions and positions both count from 1. The value 33 also stands for "no entry", so a reader
// has to use count to know how many positions are really filled.
HeaderQuestionOrder questionOrder;

const StateResetRegistration resetQuestionOrder([] { questionOrder = HeaderQuestionOrder(); });

// Quantities and prices are doubles, and differences between them leave tiny remainders. Up to
// 9e-7 of either sign counts as zero: 0.0000005 is zero, 0.00001 is not.
bool isZero(double x)
{
    return std::fabs(x) <= 9e-7;
}

QString categoryCaption(int kind)
{
    return GetCategoryKindCaption(kind);
}

// The instalments of a "|"-list: count, then date and amount of each.
struct Instalment {
    // Both parts stay text exactly as the list holds them; nothing here checks or converts a date
    // or an amount.
    QString date;
    QString amount;
};

// The leading count rules, not the number of fields: "2|d1|100|d2|50" gives the pairs from fields
// 1-2 and 3-4, and fields past the count are ignored. An empty or non-numeric count reads as 0 and
// gives no instalments.
std::vector<Instalment> parseInstalments(const QString& list)
{
    const QStringList fields = list.split(u'|');
    std::vector<Instalment> result;
    if (fields.isEmpty())
        return result;
    const int count = fields.front().trimmed().toInt();
    for (int i = 0; i < count; ++i) {
        const int at = 1 + 2 * i;
        // A count larger than the list ends at the last date present; a last date without an
        // amount is still kept, with an empty amount.
        if (at >= fields.size())
            break;
        result.push_back({fields.at(at), at + 1 < fields.size() ? fields.at(at + 1) : QString()});
    }
    return result;
}

// The last n characters become " ..." (the text keeps its length).
QString endWithEllipsis(const QString& text)
{
    // A text shorter than the four-character mark has no room for it and is returned whole.
    if (text.size() < 4)
        return text;
    return text.left(text.size() - 4) + QStringLiteral(" ...");
}

// The e-invoice name record: year, number, series and the name as a length byte and 24 characters.
QByteArray encodeNameRecord(const QString& name, int year, int number, int series)
{
    // Starting from zeros leaves the bytes behind a short name defined, so equal names of one
    // document give equal records.
    QByteArray record(kEInvoiceNameRecordSize, '\0');
    // Numbers are stored low byte first, built by hand so that the layout does not depend on the
    // machine: 2024 (0x07E8) becomes E8 07. decodeNameRecord reads the same positions, so the two
    // must change together.
    const quint16 y = quint16(year);
    record[0] = char(y & 0xFF);
    record[1] = char(y >> 8);
    const quint32 n = quint32(number);
    for (int i = 0; i < 4; ++i)
        record[2 + i] = char((n >> (8 * i)) & 0xFF);
    record[6] = char(series);
    // The cut comes after encoding because the limit is in bytes. With at most 24 of them the
    // length fits its byte and the copy ends at byte 32 at the latest.
    const QByteArray bytes = EncodeWindows1252(name).left(24);
    record[7] = char(bytes.size());
    std::memcpy(record.data() + 8, bytes.constData(), size_t(bytes.size()));
    return record;
}

struct NameRecord {
    int year = 0;
    int number = 0;
    int series = 0;
    QString name;
};

NameRecord decodeNameRecord(const QByteArray& record)
{
    // Going through quint8 first keeps bytes of 128 and above from being sign-extended and
    // spoiling the higher bits of the year and number.
    const auto byte = [&](int i) { return quint32(quint8(record.at(i))); };
    NameRecord r;
    r.year = int(byte(0) | (byte(1) << 8));
    r.number = qint32(byte(2) | (byte(3) << 8) | (byte(4) << 16) | (byte(5) << 24));
    r.series = int(byte(6));
    // A length byte above 24, as in a damaged record, is held to the name's own space.
    const int length = std::min<int>(int(byte(7)), 24);
    r.name = DecodeWindows1252(record.mid(8, length));
    return r;
}

// Ncolli is read here as the quantity already delivered. 10 ordered with 10 delivered is true, 10
// with 4 is false, and a row with both at zero is not delivered.
bool isDeliveredRow(const ARTC* row)
{
    return !isZero(row->REC.Ncolli) && isZero(row->REC.QTA1 - row->REC.Ncolli);
}

}  // namespace

// Gives other units access to the object in the unnamed namespace; both names are the same object,
// so a rebuild is seen through either.
HeaderQuestionOrder& QuestionOrder = questionOrder;

// --- Warnings and tests ------------------------------------------------------------------------------

bool HasRowWithoutPrice()
{
    for (const ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
        // Rows without a quantity, such as plain description lines, may lack a price without being
        // reported.
        if (!isZero(row->REC.QTA1) && isZero(row->REC.PRZ))
            return true;
    }
    return false;
}

// Does no lookup itself: the caller must already know that the article is missing. Rows with only
// a code or only a description stay silent.
void WarnArticleNotInArchive(const QString& code, const QString& description)
{
    if (!DocumentParameters.StockCheckWarning || IsBlank(code) || IsBlank(description))
        return;
    ShowWarning(QStringLiteral("L\u2019articolo (") + code + QStringLiteral(" ") + description + QStringLiteral(" ")
                + QStringLiteral(") non è in anagrafica"));
}

// Limited to kind 1 from the year 2009 on. One of the two identifiers is enough to avoid the
// warning.
void WarnCustomerWithoutTaxId(bool flag)
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    if (!flag || CurrentDocumentYear < 2009 || CurrentDocumentKind != 1)
        return;
    if (IsBlank(h.PartitaIva) && IsBlank(h.CodiceFisc))
        ShowWarning(QStringLiteral("Cliente (") + h.DestFattNom1 + QStringLiteral(") senza Partita IVA e/o Codice Fiscale"));
}

// Looks at the header in memory, not at the disk, so it is only meaningful after the header was
// read or set. 'A' is the mark of a deleted record.
bool IsDocumentStored()
{
    return CurrentDocumentHeader.Stato2 != 'A';
}

bool HasSizeColourFields()
{
    return SizeColourEntryMode != 0 && (ArticleArchiveHasField(50) || ArticleArchiveHasField(51));
}

int GetQuantityDecimalsForKind()
{
    // Kinds that track deliveries use the fixed code 1 whatever quantity format is configured.
    return IsOrderWithDelivered() ? 1 : QuantityFormatCode;
}

// A positive parameter wins over the kind's default and is capped, so 7 acts as 5. Zero or a
// negative value falls through to the default of the current kind.
int GetDuplicateCheckMode()
{
    const int mode = DocumentParameters.DuplicateCheckKeys;
    if (mode > 0)
        return std::min(mode, 5);
    switch (CurrentDocumentKind) {
    case 3:
    case 7: return 3;
    case 4: return 4;
    case 5:
    case 6: return 1;
    default: return 2;
    }
}

// --- Captions ----------------------------------------------------------------------------------------

namespace {

QString commonColumnCaption(char16_t letter)
{
    switch (letter) {
    case u'A': return QStringLiteral("Codice");
    case u'B': return QStringLiteral("Descrizione");
    case u'C': return QStringLiteral("Quantità");
    case u'D': return QStringLiteral("Sconto");
    case u'E': return QStringLiteral("Prezzo");
    case u'F': return QStringLiteral("Importo");
    case u'G': return QStringLiteral("IVA");
    case u'H': return QStringLiteral("U.M.");
    default: return {};
    }
}

}  // namespace

QString GetDetailColumnCaption(QChar letter)
{
    const char16_t c = letter.unicode();
    if (c >= u'A' && c <= u'H')
        return commonColumnCaption(c);
    switch (c) {
    case u'I': return QStringLiteral("N.Colli");
    case u'J': return categoryCaption(6);
    case u'K': return categoryCaption(3);
    case u'L': return categoryCaption(4);
    case u'M': return categoryCaption(5);
    case u'N': return QStringLiteral("Costo");
    default: break;
    }
    // O to T are the extra columns 1 to 6: Q gives 'Q' - 'O' + 1 = 3. The text passed along is the
    // base caption given to the lookup.
    if (c >= u'O' && c <= u'T')
        return GetExtraColumnCaption(QStringLiteral("Colonna agg. "), int(c - u'O') + 1);
    return {};
}

QString GetRetailColumnCaption(QChar letter)
{
    const char16_t c = letter.unicode();
    if (c >= u'A' && c <= u'H')
        return commonColumnCaption(c);
    // Retail has no "N.Colli" column, so the categories and the cost sit one letter earlier than
    // in the detail grid.
    switch (c) {
    case u'I': return categoryCaption(6);
    case u'J': return categoryCaption(3);
    case u'K': return categoryCaption(4);
    case u'L': return categoryCaption(5);
    case u'M': return QStringLiteral("Costo");
    default: return {};
    }
}

int GetArchiveFieldColour(const RecArchivio* archive, int role, int defaultColour, bool darker)
{
    int colour = defaultColour;
    if (archive) {
        const int field = GetPredefinedFieldNumber(archive, role);
        // The field number is checked against Arita before it is used as an index. A colour of 9
        // or less counts as not set and leaves the default in place.
        if (field >= 1 && field <= archive->Arita && archive->DatiCampi[size_t(field)].Colore > 9)
            colour = archive->DatiCampi[size_t(field)].Colore;
    }
    // The darkening applies to whichever colour was chosen, the default included.
    return darker ? ShiftColourBrightness(colour, -15) : colour;
}

int GetArticleFieldColour(int role, int defaultColour, bool darker)
{
    return GetArchiveFieldColour(ArticlesArchive.get(), role, defaultColour, darker);
}

// Changes the field description of the loaded articles archive in place, so later users of that
// field in memory see the configured decimals. Without an archive or a field for role 22 nothing
// happens.
void SetQuantityFieldDecimals()
{
    RecArchivio* archive = ArticlesArchive.get();
    if (!archive)
        return;
    const int field = GetPredefinedFieldNumber(archive, 22);
    if (field < 1 || field > archive->Arita)
        return;
    archive->DatiCampi[size_t(field)].NUMOK = 1;
    archive->DatiCampi[size_t(field)].ARRNM = QuantityFormatCode;
}

QString GetFilconadPartyFieldCaption(int n)
{
    switch (n) {
    case 1: return QStringLiteral("Cod. Conto Cliente/Forn.");
    case 2: return QStringLiteral("Cod. nominativo Cliente/Forn.");
    case 3: return QStringLiteral("Conti contropartita separati da $");
    case 4: return QStringLiteral("Codice Cliente/Forn.");
    case 5: return QStringLiteral("Tipologia $ Natura Cliente/Forn.");
    default: return {};
    }
}

QString GetFilconadFieldCaption(int n)
{
    switch (n) {
    case 1: return QStringLiteral("Condizioni Pag.(f-PAT 53)");
    case 2: return QStringLiteral("Banca Appoggio (f-PAT 123)");
    case 3: return QStringLiteral("Annotazioni (f-FTX 7)");
    case 4: return QStringLiteral("Codice ABI (f-PAT 88)");
    case 5: return QStringLiteral("Codice CAB (f-PAT 88)");
    case 6: return QStringLiteral("Numero c/c (f-PAT 88)");
    case 7: return QStringLiteral("Mezzo di Pag.(f-PAT 196)");
    case 8: return QStringLiteral("Note Es.CONAI (f-FTT 4)");
    case 9: return QStringLiteral("Destinatario$Tp (odf-BGM 57-92)");
    case 10: return QStringLiteral("Tp$Num$Data$Ora (d-RFF f-NAD)");
    default: return {};
    }
}

// Turns a caption number of GetFilconadFieldCaption (1 to 10) into a storage index: 1-3 stay, 4-9
// become 15-20, 10 becomes 26. Indexes 20 and 26 are shared with header captions 1 and 4, so those
// entries reach the same value from both sides.
int MapFilconadFieldIndex(int n)
{
    if (n >= 1 && n <= 3)
        return n;
    if (n == 10)
        return 26;
    return n + 11;
}

QString GetFilconadHeaderCaption(int n)
{
    switch (n) {
    case 1: return QStringLiteral("Destinatario$Tp (odf-BGM 57-92)");
    case 2: return QStringLiteral("Dest.gruppo$Tp (d-NADBY 7-42)");
    case 3: return QStringLiteral("P.Cons$Tp$Nome$... (d-NADDP)");
    case 4: return QStringLiteral("Tp$Num$Data$Ora (d-RFF)");
    default: return {};
    }
}

// Header captions 1 to 4 become 20, 21, 25 and 26. The gap at 22-24 is used by
// MapEdiOrderFieldIndex.
int MapFilconadHeaderIndex(int n)
{
    if (n == 3)
        return 25;
    if (n == 4)
        return 26;
    return n + 19;
}

QString GetEdiOrderFieldCaption(int n)
{
    switch (n) {
    case 1: return QStringLiteral("Destinatario$Tp (odf-BGM 57-92)");
    case 2: return QStringLiteral("Tipo documento (o-BGM 110)");
    case 3: return QStringLiteral("Conferma Cod$Flag$Tp (o-BGM 163-6-9)");
    case 4: return QStringLiteral("Consegna Data$Ora$Tp (o-DTM 4-12-16)");
    default: return {};
    }
}

// Captions 1 to 4 become 20, 22, 23 and 24: the first shares index 20 with the Filconad header,
// and 21 is skipped because header caption 2 uses it.
int MapEdiOrderFieldIndex(int n)
{
    return n == 1 ? 20 : n + 20;
}

// --- Texts of the document ---------------------------------------------------------------------------

QString FormatDocumentDateText()
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    return FormatDateText(h.DGG, h.DMM, h.DAA);
}

QString FormatDocumentNumberPlain()
{
    return QString::number(CurrentDocumentHeader.REC.NumDoc);
}

QString GetCurrentLayoutModelName()
{
    const int model = DocumentParameters.DefaultPrintModule;
    // Modules count from 1 while the names are stored from 0. Module 1 and a number out of range
    // both end at the first name.
    if (model >= 2 && model <= kPrintModuleCount)
        return DocumentParameters.PrintModuleName[size_t(model - 1)];
    return DocumentParameters.PrintModuleName[0];
}

bool OperatorIsLoggedUser()
{
    return CurrentCounterParameters.OperatorsAreLoggedUsers && IsAccessControlInForce();
}

// When operators are the logged users the name is already known from the login, so the question is
// skipped even with several operators.
bool AskRetailOperator()
{
    return CurrentCounterParameters.SeveralOperators && !OperatorIsLoggedUser();
}

int GetDueDateRegisterNumber(bool sales)
{
    if (sales)
        return 1;
    const int book = DocumentParameters.SupplierDueDateBook;
    // A supplier book outside 1 to 9999, such as an unset 0, falls back to register 2; register 1
    // is the one used for sales.
    return book >= 1 && book <= 9999 ? book : 2;
}

QString BuildDocumentFolderName(const QString& text)
{
    return text + QStringLiteral("_") + GetDocumentKindPrefix() + QStringLiteral("_") + GetCurrentSeriesLetter();
}

QString GetInitialArticlesFileName()
{
    return BuildFilePath(ArchiveRootFolder, QStringLiteral("ArtcIniz") + GetDocumentKindPrefix() + GetCurrentSeriesLetter()
                                                + QStringLiteral(".Dat"));
}

QString BuildFilconadFileName(const QString& suffix)
{
    // Pieces are added in a fixed order. Without per-document codes, with record type 3, separate
    // files, suffix "12", kind suffix "AB" and the txt option, the name is "FILCONAD-3-12 AB.txt".
    QString name = FilconadSettings.PerDocumentCodes
                       ? QStringLiteral("FILCONAD")
                       : QStringLiteral("FILCONAD-") + QString::number(FilconadSettings.RecordType);
    if (!FilconadSettings.SingleFile)
        name += QStringLiteral("-") + suffix;
    // The kind suffix is free text from the parameters, so it is reduced to characters allowed in
    // a file name before it is tested and added.
    const QString kindSuffix = KeepFileNameChars(DocumentParameters.EdiFileSuffix);
    if (!IsBlank(kindSuffix))
        name += QStringLiteral(" ") + kindSuffix;
    name += QStringLiteral(".");
    if (FilconadSettings.TxtExtension)
        name += QStringLiteral("txt");
    return BuildFilePath(GetExchangeFileName1(), name);
}

// --- Instalment texts --------------------------------------------------------------------------------

QString FormatInstalmentsSummary(const QString& list, int limit)
{
    QString text;
    for (const Instalment& i : parseInstalments(list))
        text += i.date + QStringLiteral(" - ") + i.amount + QStringLiteral("; ");
    // The first shortening removes only the dashes, two characters for each instalment, so dates
    // and amounts stay complete. The end of the text is given up only when that is not enough.
    if (text.size() > limit)
        text.replace(QStringLiteral(" - "), QStringLiteral(" "));
    if (text.size() > limit)
        text = endWithEllipsis(text);
    return text;
}

QString FormatHeaderInstalments(int limit)
{
    return FormatInstalmentsSummary(CurrentDocumentHeader.REC.sScadDoc, limit);
}

QString FormatInstalmentDates(const QString& list, int limit)
{
    QString text;
    for (const Instalment& i : parseInstalments(list))
        text += i.date + QStringLiteral(" - ");
    // Removes the separator after the last date; with no instalments the text is empty and chop
    // leaves it so.
    text.chop(3);
    text = text.trimmed();
    if (text.size() > limit)
        text = endWithEllipsis(text);
    return text;
}

QString FormatHeaderInstalmentDates(int limit)
{
    return FormatInstalmentDates(CurrentDocumentHeader.REC.sScadDoc, limit);
}

// Rewrites the list without its leading count and without blanks in the amounts: "2|d1|1
// 000|d2|50" becomes "d1|1000|d2|50".
QString FormatInstalmentsPipe(const QString& list)
{
    QString text;
    for (const Instalment& i : parseInstalments(list)) {
        QString amount = i.amount;
        amount.remove(u' ');
        text += i.date + QStringLiteral("|") + amount + QStringLiteral("|");
    }
    // Only one separator goes: when the last amount is empty, the one between its date and the
    // missing amount remains.
    if (text.endsWith(u'|'))
        text.chop(1);
    return text;
}

// --- Question order ----------------------------------------------------------------------------------

void BuildQuestionOrder(bool fromParameters)
{
    HeaderQuestionOrder& o = questionOrder;
    // Everything is set to 33 first, so unused positions and questions without text answer 33 and
    // nothing of an earlier build survives.
    o.order.fill(33);
    o.position.fill(33);
    o.count = 0;
    for (int q = 1; q <= 33; ++q) {
        // The questions come either from the parameters or from the current header, which carries
        // its own texts. They are stored from 0, while the order tables use 1 to 33.
        const QString& text = fromParameters ? DocumentParameters.ExtraDataQuestion[size_t(q - 1)]
                                             : CurrentDocumentHeader.REC.DOMANDE3[size_t(q - 1)];
        if (IsBlank(text))
            continue;
        ++o.count;
        // The two tables are inverses of each other. With text only in questions 2 and 5, order[1]
        // = 2, order[2] = 5, position[2] = 1, position[5] = 2 and count = 2.
        o.order[size_t(o.count)] = q;
        o.position[size_t(q)] = o.count;
    }
}

int GetQuestionAtPosition(int p)
{
    return p >= 1 && p <= 33 ? questionOrder.order[size_t(p)] : 33;
}

int GetQuestionPosition(int q)
{
    return q >= 1 && q <= 33 ? questionOrder.position[size_t(q)] : 33;
}

bool FillAnswersFromParty(const RecArchivio* archive)
{
    // Works on the archive's current element, so the party must have been selected before the
    // call.
    if (!archive || !archive->PElemtr)
        return false;
    const ELEM* element = archive->PElemtr;
    const QString record = element->STR_ELEM.text();
    bool any = false;
    for (int q = 0; q < kExtraDataCount; ++q) {
        const QString& defaultAnswer = DocumentParameters.ExtraDataDefaultAnswer[size_t(q)];
        // Only defaults with a "[" take part; answers to the other questions are left untouched.
        if (!defaultAnswer.contains(u'['))
            continue;
        any = true;
        // The party's own field has precedence. Only when it is blank is the default expanded,
        // first the general placeholders with document number and date, then the references to
        // archive fields.
        QString answer = GetArchiveFieldText(archive, record, DocumentParameters.ExtraDataPartyField[size_t(q)]).trimmed();
        if (IsBlank(answer)) {
            answer = ExpandGeneralPlaceholders(defaultAnswer, GetDocumentNumberText(), FormatDocumentDateText());
            answer = FillArchiveFieldReferences(answer, archive, record);
        }
        CurrentDocumentHeader.REC.RISPOSTE3[size_t(q)] = answer;
    }
    // True means that some question qualified and its answer was overwritten, even if the new
    // answer turned out blank.
    return any;
}

// --- Row list ----------------------------------------------------------------------------------------

bool DeleteEmptyRows(int mode, bool report)
{
    int deleted = 0;
    for (ARTC* row = CurrentDocumentRows.head(); row;) {
        // The successor is taken before the row may be deleted, because the row cannot be used to
        // go on afterwards.
        ARTC* next = row->Pasucc;
        const bool noCode = IsBlank(row->REC.CODART);
        const bool noQuantity = isZero(row->REC.QTA1);
        bool drop = false;
        // Mode 1 drops rows with a code but no quantity, mode 2 rows with neither, mode 3 rows
        // without code and description whatever their quantity. Another mode deletes nothing,
        // though the report is still shown.
        switch (mode) {
        case 1: drop = !noCode && noQuantity; break;
        case 2: drop = noCode && noQuantity; break;
        case 3: drop = noCode && IsBlank(row->REC.DSCR); break;
        default: break;
        }
        if (drop) {
            DeleteDetailRow(row);
            ++deleted;
        }
        row = next;
    }
    if (report) {
        if (deleted == 1)
            ShowInfo(QStringLiteral("Eliminata una sola riga dal dettaglio"));
        else if (deleted > 1)
            ShowInfo(QStringLiteral("Eliminate ") + QString::number(deleted) + QStringLiteral(" righe dal dettaglio"));
        else
            ShowInfo(QStringLiteral("Nessuna riga del dettaglio è stata cancellata"));
    }
    return deleted > 0;
}

bool IsRowMarkedForKind(const QString& text, bool forTransfer)
{
    const QString t = text.trimmed();
    const QString mark = t.left(2);
    bool marked = false;
    // "/-" and "-/" hold in both situations, "--" only for a transfer and "//" only outside one.
    if (mark == QStringLiteral("/-") || mark == QStringLiteral("-/"))
        marked = true;
    else if (mark == QStringLiteral("--"))
        marked = forTransfer;
    else if (mark == QStringLiteral("//"))
        marked = !forTransfer;
    if (!marked)
        return false;
    // Letters after the mark limit it to those document kinds; none means it holds for all. "--
    // ab" drops the row in a transfer only for kinds with letter A or B, since case is ignored.
    const QString kinds = UpperCaseText(t.mid(2, 100).trimmed());
    return kinds.isEmpty() || kinds.contains(GetDocumentKindLetter());
}

bool IsRowFullyDelivered(const ARTC* row, bool check)
{
    return check && row && isDeliveredRow(row);
}

bool DeleteMarkedRows(bool forTransfer, bool alsoDelivered)
{
    bool any = false;
    for (ARTC* row = CurrentDocumentRows.head(); row;) {
        ARTC* next = row->Pasucc;
        // The mark may stand in either of two text fields. Fully delivered rows are added only for
        // a transfer and only when the caller asks for them.
        const bool marked = IsRowMarkedForKind(row->REC.ColAgg[5], forTransfer)
                            || IsRowMarkedForKind(row->REC.UM3, forTransfer)
                            || (forTransfer && IsRowFullyDelivered(row, alsoDelivered));
        if (marked) {
            DeleteDetailRow(row);
            any = true;
        }
        row = next;
    }
    return any;
}

// With lessDelivered a row of 10 with 4 delivered counts 6; otherwise it counts 10.
double SumRowQuantities(bool lessDelivered)
{
    double sum = 0;
    for (const ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc)
        sum += lessDelivered ? row->REC.QTA1 - row->REC.Ncolli : row->REC.QTA1;
    return sum;
}

void SubtractDeliveredFromDetail(ARTC* from)
{
    // A null start means the whole list; otherwise rows before the given one keep their values.
    for (ARTC* row = from ? from : CurrentDocumentRows.head(); row; row = row->Pasucc) {
        row->REC.QTA1 -= row->REC.Ncolli;
        // Clearing the delivered part after subtracting it makes the row stand for the open rest
        // alone, so a second call changes nothing.
        row->REC.Ncolli = 0;
    }
}

void NegateDetailQuantities(ARTC* from)
{
    // Both quantities change sign together so that their difference stays consistent: 10 and 4
    // (rest 6) become -10 and -4 (rest -6). As above, null starts at the head.
    for (ARTC* row = from ? from : CurrentDocumentRows.head(); row; row = row->Pasucc) {
        row->REC.QTA1 = -row->REC.QTA1;
        row->REC.Ncolli = -row->REC.Ncolli;
    }
}

int FindPreviousDocumentOfParty(int party, int number)
{
    // A busy archive gives 0, the same answer as no earlier document, so callers cannot tell the
    // two apart.
    if (LockDocumentArchiveForRead() != 0)
        return 0;
    int found = 0;
    BinaryFile file;
    if (file.OpenRead(BuildDocumentFileName(QStringLiteral("KEY"), false))) {
        const qint64 last = file.Size() / DocumentKeyRecordSize - 1;
        // Record n of the key file belongs to document n, so the search goes backwards by position
        // and ends before record 0. The start is held to the file's end: number 50 in a file of 41
        // records begins at 40, not 49.
        for (qint64 n = std::min<qint64>(number - 1, last); n >= 1 && found == 0; --n) {
            file.Seek(n * DocumentKeyRecordSize);
            const FILEKEY_TESTFATT2f key = DecodeKeyRecordBytes(file.Read(DocumentKeyRecordSize));
            // Keys with status 'A' (deleted) or 'V' are passed over even when the party matches.
            if (key.NOMECLIFATT == party && key.STATO1 != 'A' && key.STATO1 != 'V')
                found = key.NumDocu;
        }
        file.Close();
    }
    TakeIOResult();
    UnlockDocumentArchive();
    return found;
}

bool LoadPreviousDocumentRows()
{
    // Reading a document goes through the shared current state, so header, key and number are
    // saved here and put back below. The rows are not, since they are the result; without the
    // restore a later save would go to the old document.
    const FileRec_TestFatt2v savedHeader = CurrentDocumentHeader;
    const FILEKEY_TESTFATT2f savedKey = CurrentDocumentKey;
    const int savedNumber = CurrentDocumentNumber;
    // The current number and the header's number can differ, so the search starts below the higher
    // one.
    const int number = std::max(CurrentDocumentNumber, int(CurrentDocumentHeader.REC.NumDoc));
    const int previous = FindPreviousDocumentOfParty(CurrentDocumentHeader.REC.NOMECLIFATT, number);
    bool loaded = false;
    if (previous > 0) {
        CurrentDocumentNumber = previous;
        ReadDocumentWithRecovery();
        loaded = !CurrentDocumentRows.empty();
    }
    CurrentDocumentNumber = savedNumber;
    CurrentDocumentKey = savedKey;
    CurrentDocumentHeader = savedHeader;
    return previous > 0 && loaded;
}

QString GetDocumentPartyEmail(RecArchivio*& archive, int number, int year, int seriesIndex)
{
    // An invalid number returns before any state is touched. Past this point year, series, number,
    // key and header are those of the requested document, and a caller that needs its own must
    // save them first.
    if (number < 1)
        return {};
    CurrentDocumentYear = year;
    SetCurrentSeriesIndex(seriesIndex);
    CurrentDocumentNumber = number;
    ReadCurrentDocument();
    if (!IsDocumentOwnerSilent())
        return {};
    // The archive is handed back to the caller even when no address is found; when the check above
    // fails it keeps the value it came with.
    archive = IsSalesDocument() ? CustomersArchive.get() : SuppliersArchive.get();
    QString email;
    if (archive) {
        if (const ELEM* party = FindPartyForDocument(archive, CurrentDocumentHeader.REC.NOMECLIFATT, false);
            party && archive->DAT.iNcEmail >= 1)
            email = GetElementFieldText(archive, party, archive->DAT.iNcEmail).trimmed();
    }
    // Second choice when the party gives no address: the header's DestMercNom, accepted only if it
    // contains "@".
    if (IsBlank(email) && CurrentDocumentHeader.REC.DestMercNom.contains(u'@'))
        email = CurrentDocumentHeader.REC.DestMercNom;
    return email;
}

void MarkDocumentOutput(int output, bool& changed)
{
    if (IsOrderInProductionMode())
        return;
    // Outputs 1 to 4 take the bits 1, 2, 4 and 8; another value adds nothing.
    const int given = output == 1 ? 1 : output == 2 ? 2 : output == 3 ? 4 : output == 4 ? 8 : 0;
    std::uint8_t& flags = CurrentDocumentHeader.REC.StampatoDoc3;
    int result = 0;
    // Rebuilds the flags from these four bits, so a repeated output is not added twice and other
    // bits are dropped. Flags 5 with output 2 give 1 + 2 + 4 = 7.
    for (int bit : {1, 2, 4, 8}) {
        if ((flags & bit) != 0 || bit == given)
            result += bit;
    }
    flags = std::uint8_t(result);
    // Set even when the bit was already there; only in the production mode above is it left alone.
    changed = true;
}

// --- E-invoice names ---------------------------------------------------------------------------------

QString BuildEInvoiceProgressive(int offset)
{
    const int year = CurrentDocumentYear;
    // Offsets 0 and 1 both keep the real year; higher ones shift it to obtain a different code for
    // the same document. For 2024, offset 2 gives 2058.
    const long long y = (offset == 0 || offset == 1) ? year : year + 36 - offset;
    const long long r = ((y % 59) + 59) % 59;
    const int series = GetCurrentSeriesIndex();
    // Year, series and number each get their own range in one value. For 2024 (remainder 18),
    // series index 1 and document 25: 18000000 + 83330 + 25 = 18083355. Years before 2019 use
    // narrower series blocks and NUM_FATT, so their codes must keep that branch to come out the
    // same.
    long long v = year >= 2019 ? r * 1000000 + (series % 12) * 83330 + CurrentDocumentHeader.REC.NumDoc
                               : r * 1000000 + (series % 20) * 50000 + CurrentDocumentHeader.REC.NUM_FATT;
    // A negative value would give negative remainders and characters outside 0-9 and A-Z.
    v = std::max<long long>(v, 0);
    QString result;
    // Base 36 with the lowest digit first: 18083355 becomes "F7LRA". Reversing the order would
    // change the code of existing documents.
    for (int i = 0; i < 5; ++i) {
        const int d = int(v % 36);
        result += d < 10 ? QChar(u'0' + d) : QChar(u'A' + d - 10);
        v /= 36;
    }
    return result;
}

QString BuildEInvoiceProgressiveFromText(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return BuildEInvoiceProgressive(0);
    // Repeats the text until the three slices below all have something to work on: "ABC" grows to
    // 6 and then 12 characters. The empty text was handled above, as it would never grow.
    while (t.size() < 10)
        t += t;
    return ComputeCodeCheckCharacter(t.mid(0, 3)) + ComputeCodeCheckCharacter(t.mid(3, 4))
           + ComputeCodeCheckCharacter(t.mid(7, 30)) + BuildEInvoiceProgressive(0);
}

// True means the invoice may go on. An empty name or a register that cannot be opened, read or
// written also gives true; only a "no" to the duplicate question gives false.
bool CheckEInvoiceFileName(const QString& name, int year, int number, int seriesIndex)
{
    // Brought to the form the register stores, upper case and at most 24 characters, so that a
    // longer name still matches its own record.
    const QString wanted = UpperCaseText(name.trimmed()).left(24);
    if (wanted.isEmpty())
        return true;
    const QString path = BuildFilePath(ArchiveRootFolder, QString::fromLatin1(kEInvoiceNameRegister));
    SharedFile file;
    bool open = false;
    // Another station may hold the register for a moment, so opening is tried three times with
    // growing waits.
    for (double wait : {0.0, 0.036, 0.072}) {
        WaitSeconds(wait);
        open = file.OpenReadWrite(path);
        TakeIOResult();
        if (open)
            break;
    }
    // Only a missing register is created: one that another station holds keeps its names.
    if (!open) {
        open = file.CreateNew(path);
        TakeIOResult();
    }
    if (!open)
        return true;
    bool result = true;
    try {
        BinaryFile& f = file.file();
        // Whole records only: an incomplete one at the end is not counted, and the next append is
        // written over it.
        const qint64 records = f.Size() / kEInvoiceNameRecordSize;
        qint64 at = -1;
        NameRecord stored;
        for (qint64 n = 0; n < records; ++n) {
            f.Seek(n * kEInvoiceNameRecordSize);
            stored = decodeNameRecord(f.Read(kEInvoiceNameRecordSize));
            // The search ends at the first match, leaving its data in `stored` for the comparison
            // and the question below.
            if (UpperCaseText(stored.name.trimmed()) == wanted) {
                at = n;
                break;
            }
        }
        const QByteArray record = encodeNameRecord(wanted, year, number, seriesIndex);
        // Three outcomes: an unknown name is appended, a name already held by this same document
        // needs no write, and one held by another document is put to the user.
        if (at < 0) {
            f.Seek(records * kEInvoiceNameRecordSize);
            f.Write(record);
        } else if (stored.year != year || stored.number != number || stored.series != seriesIndex) {
            const QString question = QStringLiteral("Nome file duplicato: ") + wanted + QStringLiteral(" (anno ")
                                     + QString::number(stored.year) + QStringLiteral(" N. doc. ")
                                     + QString::number(stored.number) + QStringLiteral("/")
                                     + QChar(u'A' + stored.series)
                                     + QStringLiteral("). Confermi comunque la creazione del documento in Xml.");
            // A "yes" hands the record over to this document, so checking it again under this name
            // asks nothing; a "no" leaves the old owner in the register.
            if (AskYesNo(question)) {
                f.Seek(at * kEInvoiceNameRecordSize);
                f.Write(record);
            } else {
                result = false;
            }
        }
    } catch (const IoError&) {
        // A register that cannot be read or written does not stop the invoice.
    }
    file.Close();
    TakeIOResult();
    return result;
}

}  // namespace zel
