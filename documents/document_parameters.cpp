/*
 * Loads, holds and saves the settings of a document kind as a text file with one value per line,
 * where only the position tells what a line means. One walk per record fixes the order of the
 * lines, and LineReader and LineWriter follow it in opposite directions. Loading sets the defaults
 * of CurrentDocumentKind, lays the file over them, reads the user's own file and, while the print
 * modules are unset, searches the layout folder and saves the result. CurrentDocumentKind must
 * therefore be set first. The exported names all refer into one shared state object.
 */
#include "documents/document_parameters.h"

#include "archive/parameter_files.h"
#include "archive/workspace.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/windows1252.h"
#include "documents/document_kinds.h"
#include "documents/layout_extra_data.h"
#include "documents/layout_file.h"

#include <QDir>

#include <cstring>

namespace zel {

namespace {

// Kept in one object so that a reset can replace everything with a single assignment.
struct DocumentParameterState {
    DocumentParameterRecord parameters;
    UserDocumentParameterRecord user;
    // Path of the last file asked for, set even when it could not be read.
    QString lastFile;
};

DocumentParameterState documentParameterState;

}  // namespace

// These references are bound once to members of the state object. Resetting and loading assign
// into that object and never replace it, so the references stay valid. The object has to be
// defined above them.
DocumentParameterRecord& DocumentParameters = documentParameterState.parameters;
UserDocumentParameterRecord& UserDocumentParameters = documentParameterState.user;
QString& LastDocumentParameterFile = documentParameterState.lastFile;

// Second names for fields of DocumentParameters: a change through either name is seen through the
// other, and loading another kind changes both.
std::array<QString, kExtraDataCount>& ExtraDataQuestions = documentParameterState.parameters.ExtraDataQuestion;
std::array<QString, kExtraDataCount>& ExtraDataDefaultAnswers = documentParameterState.parameters.ExtraDataDefaultAnswer;
std::array<int, kExtraDataCount>& ExtraDataAnswerTypes = documentParameterState.parameters.ExtraDataPartyField;
bool& ExtraDataQuestionsLocked = documentParameterState.parameters.LockExtraData;
bool& ExtendedFirstAnswers = documentParameterState.parameters.ExtendedFirstAnswers;

namespace {

// Assigns a fresh value to the existing object, since the references above point into it.
const StateResetRegistration resetDocumentParameterState([] { documentParameterState = DocumentParameterState(); });

// --- The lines of the files ----------------------------------------------------------------------

// Walks the lines of the file in order; the reader and the writer are the two visitors, so that
// the order is written once.
template <class Visitor>
void VisitDocumentParameterLines(DocumentParameterRecord& r, Visitor& v)
{
    // A line inserted or removed in the middle shifts every later setting in files already saved.
    // A new setting belongs at the end, where a shorter file simply reads as empty. The line
    // numbers at the side are the positions to check against.
    v.Text(r.DocumentTitle);
    v.Number(r.StampDutyAmount);
    v.Number(r.SundryExpensesAmount);
    v.Number(r.TransportAmount);
    v.Number(r.SundryExpensesVatRate);
    for (int i = 0; i < kExtraDataCount; ++i) {
        v.Text(r.ExtraDataQuestion[i]);
        v.Text(r.ExtraDataDefaultAnswer[i]);
        v.Integer(r.ExtraDataPartyField[i]);
    }
    v.Number(r.TransportVatRate);                // 105
    v.Flag(r.AlphanumericNumbering);
    v.Flag(r.ProposeNumberOnInsert);
    v.Number(r.DefaultQuantity);
    v.Integer(r.DetailDiscountSource);
    v.Integer(r.EntryStopColumn);                // 110
    v.Text(r.PrintModuleName[2]);
    v.Text(r.PrintModuleName[0]);
    v.Integer(r.PrintCopies);
    // Written as "0" and parsed on reading without being kept, so a text that is no number here
    // still counts as a numeric error.
    v.ConstantInteger();                         // 114: "0"
    v.Text(r.LotPrefix);                         // 115
    v.Integer(r.PackagesMode);
    v.Text(r.PrintModuleName[3]);
    v.Flag(r.OmitRepeatedDescriptions);
    v.Text(r.PrintModuleName[4]);
    v.Integer(r.AutoPdfMode);                    // 120
    v.Text(r.PrintModuleName[5]);
    v.Flag(r.HighlightGoodsDiscount);
    // A place holder: the writer puts an empty line and the reader skips one. Dropping the call
    // would move all later lines up.
    v.Constant();                                // 123
    v.Flag(r.ReservedFlag);
    v.Constant();                                // 125
    v.Integer(r.WithholdingDueDateBook);
    v.Constant();                                // 127
    v.Flag(r.WithholdingDueDates);
    v.Constant();                                // 129
    v.Integer(r.SupplierDueDateBook);            // 130
    v.Constant();                                // 131
    v.Integer(r.DocumentWarehouse);
    v.Text(r.QuantityFormula);
    v.Integer(r.DefaultPrintModule);
    v.Flag(r.PostStatementOnPrint);              // 135
    v.Flag(r.PostStockOnPrint);
    v.Flag(r.TransferGroupEqualArticles);
    v.Integer(r.TransferReferencesMode);
    v.Integer(r.TransferReferencesRow);
    v.Flag(r.PostDueDatesOnPrint);               // 140
    v.Flag(r.PostJournalOnPrint);
    v.Flag(r.IsCreditNote);
    v.Flag(r.LegacyHeaderConversion);
    v.Flag(r.WithholdingEnabled);
    v.Number(r.WithholdingRate);                 // 145
    v.Number(r.ContributionRate);
    v.Number(r.ContributionVatRate);
    v.Text(r.WarrantyUnitMarker);
    v.Text(r.WarrantyPriceText);
    v.Text(r.PartialTotalCodeMarker);            // 150
    v.Flag(r.WarrantyProducts);
    v.Flag(r.PrintPartialTotals);
    v.Integer(r.PersonalPriceListUpdate);
    v.Integer(r.PersonalPriceListUse);
    v.Integer(r.TransferExtraDataMode);          // 155
    v.Text(r.PrintModuleName[1]);
    v.Flag(r.PriceListUpdateOnPrintOnly);
    v.Integer(r.QuantityDiscountGroups);
    for (double& rate : r.QuantityDiscountRate)  // 159..162
        v.Number(rate);
    v.Number(r.StampDutyPerMille);
    v.Number(r.StampDutyExtraExpense);
    v.Text(r.StampDutyKeyPhrase);                // 165
    v.Flag(r.AutomaticStampDuty);
    v.Flag(r.MoreInitialDetailRows);
    v.Flag(r.TransferGroupByPartyCode);
    v.Flag(r.StockCheckWarning);
    v.Flag(r.AskLotInDescription);               // 170
    v.Flag(r.TypeArticleDescription);
    for (bool& warn : r.ExtraDataWarnIfEmpty)    // 172..204
        v.Flag(warn);
    v.Integer(r.TransferredEditLock);            // 205
    v.Integer(r.PrintModulesMask);
    v.Flag(r.Module1DeferredModule2Immediate);
    v.Integer(r.SundryExpensesMode);
    v.Flag(r.ProcessingPhases);
    v.Integer(r.PaymentExtraDataRow);            // 210
    // Stored the other way round: "1" means the gap check is off, an empty line means it is on.
    v.InvertedFlag(r.CheckNumberingGaps);
    // Goes through Raw because outer blanks may belong to the suffix, and Text would trim them on
    // writing.
    v.Raw(r.NumberSuffix);
    v.Flag(r.TransferNumberWithoutDate);
    v.Flag(r.LockExtraData);
    v.Integer(r.ContributionKind);               // 215
    v.Flag(r.LockDeferredImmediate);
    v.InvertedFlag(r.WithholdingOnNegativeVatCodes);
    v.Integer(r.DeliveryDays);
    v.Flag(r.StampDutyOnExpenses);
    v.Integer(r.SummarySortOrder);               // 220
    v.Raw(r.EdiFileSuffix);
    v.Flag(r.StockDdtAsInvoice);
    v.Flag(r.DropArticlesWithoutCode);
    v.Flag(r.StockOnlyImmediateInvoices);
    v.Flag(r.SumEqualArticlesInColumn1);         // 225
    v.Integer(r.LotExtraColumn);
    v.Flag(r.Module6ForWithholding);
    v.Flag(r.UseQuantityFormula);
    v.Flag(r.AutomaticLot);
    v.Flag(r.CashAccountingVat);                 // 230
    v.Integer(r.ElectronicFlagInit);
    v.Flag(r.SearchPartyByCode);
    v.Flag(r.CustomColumnOrder);
    v.Text(r.ColumnOrder);
    for (int j = 0; j < kExtraColumnCount; ++j) {  // 235..246
        v.Text(r.ExtraColumnName[j]);
        v.Integer(r.ExtraColumnFormatCode[j]);
    }
    v.Flag(r.PecCcEnabled);                      // 247
    v.Flag(r.PecBccEnabled);
    v.Text(r.PecCcAddresses);
    v.Text(r.PecBccAddresses);                   // 250
    v.Flag(r.PecCcToCustomer);
    v.Integer(r.EInvoiceColumnPeriodStart);
    v.Integer(r.EInvoiceColumnPeriodEnd);
    v.Integer(r.EInvoiceColumnAdminRef);
    v.Integer(r.EInvoiceColumnOtherType[0]);     // 255
    v.Integer(r.EInvoiceColumnOtherText[0]);
    v.Integer(r.EInvoiceColumnOtherNumber[0]);
    v.Integer(r.EInvoiceColumnOtherDate[0]);
    v.Integer(r.EInvoiceArticleCodeSource);
    v.Flag(r.EInvoiceArticleCode);               // 260
    v.Text(r.EInvoiceArticleCodeType);
    for (int k = 0; k < kEInvoiceDefaultCount; ++k) {  // 262..459
        v.Text(r.EInvoiceDefault[k]);
        v.Flag(r.EInvoiceWarnIfEmpty[k]);
    }
    v.Flag(r.DuplicateCheck);                    // 460
    v.Integer(r.DuplicateCheckKeys);
    v.Flag(r.StampDutyPerInstalment);
    v.Integer(r.EInvoiceColumnOtherType[1]);     // 463
    v.Integer(r.EInvoiceColumnOtherText[1]);
    v.Integer(r.EInvoiceColumnOtherNumber[1]);
    v.Integer(r.EInvoiceColumnOtherDate[1]);
    v.Text(r.EInvoiceOtherTypeText[0]);          // 467
    v.Text(r.EInvoiceOtherTypeText[1]);
    v.Flag(r.DuplicateCheckPreviousYear);
    v.Integer(r.EInvoiceNoteRowsMode);           // 470
}

template <class Visitor>
void VisitUserDocumentParameterLines(UserDocumentParameterRecord& r, Visitor& v)
{
    // The user's file is a separate sequence of six lines, with its own positions. The last one is
    // inverted, so a file without it gives true.
    v.Flag(r.HeaderFirstOnEdit);
    v.Integer(r.SummaryFirstFilter);
    v.Integer(r.SummarySecondFilter);
    v.Integer(r.SummaryDocumentRange);
    v.Flag(r.ShowExtraDataInEDocuments);
    v.InvertedFlag(r.HeaderFirstOnInsert);
}

// The writing visitor: each call adds exactly one line, which keeps the positions in step with
// LineReader.
class LineWriter {
public:
    explicit LineWriter(std::vector<QString>& lines) : lines_(lines) {}
    // A line break inside a value would split it in two and shift all later settings, hence the
    // cleaning. Raw does without it and needs a value free of line breaks.
    void Text(const QString& value) { lines_.push_back(TrimAndRemoveControlChars(value)); }
    void Raw(const QString& value) { lines_.push_back(value); }
    void Integer(int value) { lines_.push_back(IntToTextBlankZero(value)); }
    void Number(double value) { lines_.push_back(FormatNumber(30, true, value)); }
    // False is written as an empty line, which is also how a line missing from the file reads.
    void Flag(bool value) { lines_.push_back(value ? QStringLiteral("1") : QString()); }
    void InvertedFlag(bool value) { Flag(!value); }
    void Constant() { lines_.emplace_back(); }
    void ConstantInteger() { lines_.push_back(QStringLiteral("0")); }

private:
    std::vector<QString>& lines_;
};

// Lines past the end of a shorter (older) file read as empty lines: 0, false, empty text, and true
// for the inverted flags; they do not fall back to the defaults.
class LineReader {
public:
    // Keeps a reference to the lines, not a copy, so the vector must outlive the reader.
    explicit LineReader(const std::vector<QString>& lines) : lines_(lines) {}
    void Text(QString& value) { value = Next(); }
    void Raw(QString& value) { value = Next(); }
    // Integer and Number report into one shared flag, which the caller fetches once the walk is
    // over; a bad number does not stop the walk.
    void Integer(int& value) { value = ParseIntegerFlag(Next(), numericError_); }
    void Number(double& value) { value = ParseFloatAllowExponent(Next(), numericError_); }
    void Flag(bool& value)
    {
        int n = 0;
        Integer(n);
        // Values above 0 are true and a negative one is false, in contrast to InvertedFlag, where
        // only 0 gives true. A negative number is therefore false in both.
        value = n > 0;
    }
    void InvertedFlag(bool& value)
    {
        int n = 0;
        Integer(n);
        value = n == 0;
    }
    // Consumes the place holder so that the next call meets its own line.
    void Constant() { Next(); }
    void ConstantInteger()
    {
        int ignored = 0;
        Integer(ignored);
    }
    bool numericError() const { return numericError_; }

private:
    // The calls take the lines strictly in turn, so the order of the visitor calls is the file
    // format.
    QString Next() { return next_ < lines_.size() ? lines_[next_++] : QString(); }

    const std::vector<QString>& lines_;
    std::size_t next_ = 0;
    bool numericError_ = false;
};

bool IsInvoiceKind(int kind) { return kind == 1 || kind == 5; }
bool IsInvoiceOrDeliveryNoteKind(int kind) { return kind == 1 || kind == 2 || kind == 5 || kind == 6; }

QString FirstModuleBase(int kind)
{
    // Kind 4 and kinds without a case of their own fall to the last name.
    switch (kind) {
    case 1: return QStringLiteral("Fattura");
    case 2:
    case 6: return QStringLiteral("DdT");
    case 3:
    case 7: return QStringLiteral("Ordine");
    case 5: return QStringLiteral("Fattura Acq");
    default: return QStringLiteral("Preventivo");
    }
}

// The whole file as lines (CR LF, or a lone LF); false when it cannot be opened (missing tells a
// file not found). Read in one piece: this runs at every document opened.
bool ReadLines(const QString& path, std::vector<QString>& lines, bool& missing)
{
    BinaryFile file;
    const bool opened = file.OpenRead(path);
    const int code = TakeIOResult();
    // True only for a file or folder that is not there. A file that exists but cannot be opened
    // leaves this false, and ReadDocumentParameterFile relies on the difference before it writes
    // defaults.
    missing = !opened && (code == kIoFileNotFound || code == kIoPathNotFound);
    // The code was taken to be examined here and is put back for the check that follows.
    SetIOResult(code);
    // Traced only: a kind's file that is not there yet is the ordinary case, told nobody.
    if (!CheckReadIOResult(QStringLiteral("CaricaDa")) || !opened)
        return false;
    const QByteArray bytes = file.Read(file.Size());
    file.Close();
    TakeIOResult();
    lines.reserve(kDocumentParameterLines);
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    // The bytes "A", CR LF, CR LF, "B" give three lines: "A", an empty one and "B". A line end at
    // the very end of the file adds no further line, and a last line without one is still taken.
    // Lines are appended, so the vector must come in empty.
    while (start < size) {
        const char* newline = static_cast<const char*>(std::memchr(data + start, '\n', std::size_t(size - start)));
        const qsizetype end = newline ? newline - data : size;
        qsizetype last = end;
        if (last > start && data[last - 1] == '\r')
            --last;
        lines.push_back(last > start ? DecodeWindows1252(data + start, last - start) : QString());
        start = end + 1;
    }
    return true;
}

// The whole file is replaced at once, so a station reading it meanwhile finds the old file or the
// new one, never a part.
bool WriteLines(const QString& path, const std::vector<QString>& lines)
{
    ParameterFile file;
    const bool opened = file.openForWrite(path, false);
    if (!CheckWriteIOResult(QStringLiteral("SalvaIn")) || !opened)
        return false;
    for (const QString& line : lines)
        file.writeLine(line);
    file.close();
    return true;
}

QString LayoutFolder()
{
    return NativePath(ResolveFolderOrDataFolder(ArchiveRootFolder));
}

// The layout files of the folder whose name starts with prefix and ends in ".pdp", in the order
// the file system gives them; letters compared without regard to case (files come from Windows).
QStringList LayoutFilesStartingWith(const QString& prefix)
{
    QStringList names;
    const QStringList entries = QDir(LayoutFolder()).entryList(QDir::Files, QDir::Unsorted);
    for (const QString& entry : entries) {
        if (entry.startsWith(prefix, Qt::CaseInsensitive) && entry.endsWith(QStringLiteral(".pdp"), Qt::CaseInsensitive))
            names << entry;
    }
    return names;
}

QString BaseNameOf(const QString& fileName)
{
    // Only the last dot counts: "Fattura 2.1.pdp" becomes "Fattura 2.1".
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

}  // namespace

std::vector<QString> DocumentParameterFileLines(const DocumentParameterRecord& record)
{
    std::vector<QString> lines;
    lines.reserve(kDocumentParameterLines);
    LineWriter writer(lines);
    // The walk takes a changeable record because the reader fills it. The writer only takes the
    // values, so casting const away changes nothing in the record.
    VisitDocumentParameterLines(const_cast<DocumentParameterRecord&>(record), writer);
    return lines;
}

std::vector<QString> UserDocumentParameterFileLines(const UserDocumentParameterRecord& record)
{
    std::vector<QString> lines;
    LineWriter writer(lines);
    VisitUserDocumentParameterLines(const_cast<UserDocumentParameterRecord&>(record), writer);
    return lines;
}

// True reports a numeric error, not success. The record is filled to the end either way.
bool ReadDocumentParameterLines(const std::vector<QString>& lines, DocumentParameterRecord& record)
{
    LineReader reader(lines);
    VisitDocumentParameterLines(record, reader);
    return reader.numericError();
}

bool ReadUserDocumentParameterLines(const std::vector<QString>& lines, UserDocumentParameterRecord& record)
{
    LineReader reader(lines);
    VisitUserDocumentParameterLines(record, reader);
    return reader.numericError();
}

void ResetDocumentParameters()
{
    DocumentParameters = DocumentParameterRecord();
    UserDocumentParameters = UserDocumentParameterRecord();
    DocumentParameterRecord& r = DocumentParameters;
    const int kind = CurrentDocumentKind;
    r.DocumentTitle = GetDocumentSubtypeName(-1);
    // "-" means not yet searched and is what ListPrintModuleFiles fills in; an empty name means
    // that no layout was found. Entry 0 is exempt and gets a fixed name, for kind 1 "Fattura Def".
    r.PrintModuleName.fill(QStringLiteral("-"));
    r.PrintModuleName[0] = FirstModuleBase(kind) + QStringLiteral(" Def");
    if (IsInvoiceKind(kind)) {
        r.PostStatementOnPrint = true;
        r.PostDueDatesOnPrint = true;
        r.PostJournalOnPrint = true;
        r.AutoPdfMode = 1;
    }
    if (IsInvoiceOrDeliveryNoteKind(kind)) {
        r.PostStockOnPrint = true;
        r.CheckNumberingGaps = true;
        r.TransferredEditLock = 1;
    }
    if (kind == 1 || kind == 2)
        r.NumberSuffix = FormatSeriesSuffix();
    r.ElectronicFlagInit = (IsInvoiceKind(kind) && TodayYear >= 2019) ? 3 : 0;
}

bool ReadUserDocumentParameters(const QString& path)
{
    // Reset first, so that without a file the defaults apply and not the values left from an
    // earlier load.
    UserDocumentParameters = UserDocumentParameterRecord();
    const QString userPath = GetUserScopedFileName(path);
    std::vector<QString> lines;
    bool missing = false;
    if (!ReadLines(userPath, lines, missing))
        return false;
    ReportNumericError(ReadUserDocumentParameterLines(lines, UserDocumentParameters), userPath);
    return true;
}

bool WriteUserDocumentParameters(const QString& path)
{
    return WriteLines(GetUserScopedFileName(path), UserDocumentParameterFileLines(UserDocumentParameters));
}

bool ReadDocumentParameterFile(const QString& path)
{
    // The defaults survive only when the file cannot be read. Once it is read, every setting comes
    // from its lines, and those missing at the end become empty values.
    ResetDocumentParameters();
    LastDocumentParameterFile = path;
    std::vector<QString> lines;
    bool missing = false;
    const bool read = ReadLines(path, lines, missing);
    if (read) {
        const bool numericError = ReadDocumentParameterLines(lines, DocumentParameters);
        // Raises the value to the minimum for these kinds. A file with fewer than 205 lines, for
        // example, reads as 0 and would otherwise lose the default of 1.
        if (IsInvoiceOrDeliveryNoteKind(CurrentDocumentKind) && DocumentParameters.TransferredEditLock < 1)
            DocumentParameters.TransferredEditLock = 1;
        ReportNumericError(numericError, path);
    }
    // The user's settings are read before a new file is written below, which writes them too.
    ReadUserDocumentParameters(path);
    const DocumentParameterRecord& r = DocumentParameters;
    // The search leaves names or empty texts in these entries, so once the file is saved the next
    // load does not repeat it.
    if (r.PrintModuleName[1] == QLatin1String("-") && r.PrintModuleName[2] == QLatin1String("-")) {
        ListPrintModuleFiles(true);
        LoadLayoutExtraDataCaptions(r.PrintModuleName[0], QStringLiteral("Pdp"), true);
        // A file that exists but could not be read is not overwritten with the defaults.
        if (read || missing)
            WriteDocumentParameterFile(path);
    }
    return read;
}

bool WriteDocumentParameterFile(const QString& path)
{
    const bool written = WriteLines(path, DocumentParameterFileLines(DocumentParameters));
    // The user's file is written even when the main one could not be.
    WriteUserDocumentParameters(path);
    // Tells about the main file only; the outcome for the user's file is not passed on.
    return written;
}

void LoadCurrentDocumentParameters()
{
    ReadDocumentParameterFile(GetDocumentParamsFileName(CurrentDocumentKind));
}

QChar PrintModuleKindLetter(int kind)
{
    // The letter with which the layout files of a kind begin; sales and purchase kinds such as 1
    // and 5 share one.
    switch (kind) {
    case 1:
    case 5: return QLatin1Char('F');
    case 2:
    case 6: return QLatin1Char('D');
    case 3:
    case 7: return QLatin1Char('O');
    default: return QLatin1Char('P');
    }
}

bool ListPrintModuleFiles(bool withFixedModules)
{
    std::array<QString, kPrintModuleCount>& modules = DocumentParameters.PrintModuleName;
    const QString unset = QStringLiteral("-");
    const QString extension = QStringLiteral("Pdp");
    // The first pass turns blank names and names whose layout file is gone back into "-", so the
    // second pass looks for a replacement. Entry 0 is left alone in both.
    for (int m = 1; m < kPrintModuleCount; ++m) {
        QString& name = modules[m];
        if (name != unset && (IsBlank(name) || !FileExists(FindExistingPath(LayoutFilePath(name, extension)))))
            name = unset;
    }
    const int kind = CurrentDocumentKind;
    const QStringList entries = LayoutFilesStartingWith(QString(PrintModuleKindLetter(kind)));
    qsizetype next = 0;
    bool changed = false;
    // Moves on through the list and does not test for its end, so each use must first make sure
    // that an entry is left.
    const auto take = [&]() { return CapitaliseFirstLetter(BaseNameOf(entries[next++])); };
    // With the files F1, F2 and F3 and all entries unset, entry 1 gets F2, entry 2 gets F3 and the
    // others are emptied. With F1 alone, entry 1 keeps F1.
    for (int m = 1; m < kPrintModuleCount; ++m) {
        if (modules[m] != unset)
            continue;
        if (next >= entries.size()) {
            // Empty instead of "-" marks the entry as searched without a find. This does not count
            // as a change in the result.
            modules[m].clear();
            continue;
        }
        modules[m] = take();
        // Compared with module 2: for module 2 itself this always holds, so it gets the second
        // entry when there is one.
        if (modules[m] == modules[1] && next < entries.size())
            modules[m] = take();
        changed = true;
    }
    if (withFixedModules) {
        // Replaces the entry even when it already has a name, using the first match in the
        // listing. Without a match the entry keeps what the passes above gave it.
        const auto fixed = [&](const QString& prefix, QString& module) {
            const QStringList found = LayoutFilesStartingWith(prefix);
            if (!found.isEmpty()) {
                module = BaseNameOf(found.first());
                changed = true;
            }
        };
        if (IsInvoiceKind(kind))
            fixed(QStringLiteral("FAT058"), modules[5]);
        else if (kind == 4)
            fixed(QStringLiteral("PRE023"), modules[1]);
    }
    return changed;
}

void InitPrintModulesIfUnset()
{
    const DocumentParameterRecord& r = DocumentParameters;
    // The same condition and steps as at the end of ReadDocumentParameterFile, but the result
    // stays in memory and no file is written. A single named or emptied entry among the two is
    // enough to skip the search.
    if (r.PrintModuleName[1] != QLatin1String("-") || r.PrintModuleName[2] != QLatin1String("-"))
        return;
    ListPrintModuleFiles(true);
    LoadLayoutExtraDataCaptions(r.PrintModuleName[0], QStringLiteral("Pdp"), true);
}

}  // namespace zel
