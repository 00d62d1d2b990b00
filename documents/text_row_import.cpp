/*
 * Imports document detail rows from a text file and keeps the settings that steer the import.
 * AskDetailImportFileName settles the path, ImportDetailRowsFromText reads the file and then
 * applies the deletion choice. For each row the reader places the values by column number, looks
 * up the article, lets it complete what the file did not supply, and appends the row to the
 * document. The settings are loaded afresh from the personalisation lines by each function that
 * needs them, so a change made in the parameters dialog counts from the next call.
 */
#include "documents/text_row_import.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/file_dialogs.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/article_lookup.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"
#include "documents/document_parameters.h"

#include <QApplication>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

// Lines of the personalisation file (zeultima.dat). The column list and the format are the core's
// DetailImportFieldOrder (line 521) and DetailImportFormat (line 402).
constexpr int kFileNameLine = 400;
// Loading and storing share these positions; changing one would make existing settings read from
// another line.
constexpr int kAskEachTimeLine = 401;
constexpr int kSeparatorLine = 496;
// Stored as "leave empty values as read": on by default.
constexpr int kKeepEmptyLine = 522;
// 0 keeps the file, 1 deletes it, 2 asks first; DeleteImportedFile acts on these values.
constexpr int kDeleteAfterLine = 577;
constexpr int kSkipLinesLine = 633;

// Numbers read from an article.
constexpr int kArticleNumberFormat = 17;

// Reads from ArticlesArchive, so the element passed in must belong to that archive.
QString articleValue(const ELEM* article, int role)
{
    return GetElementPredefinedValueTrim(ArticlesArchive.get(), article, role);
}

double articleNumber(const ELEM* article, int role)
{
    return ParseNumberOrZero(articleValue(article, role), kArticleNumberFormat);
}

// The field of the list price: "Prezzo 1" for the bands, else by the price list.
int listPriceRole(int discountMode, int priceList)
{
    // The price list number is ignored in this mode; the base price is the same for each list.
    if (discountMode == 3)
        return FieldRole::ArticleSalePrice1;
    // Counts on the sale price roles being consecutive: list 3 gives ArticleSalePrice1 + 2.
    if (priceList >= 1 && priceList <= 5)
        return FieldRole::ArticleSalePrice1 + priceList - 1;
    // 0 means that no field holds a price. completeFromArticle tests for it and works with an
    // empty list price.
    if (priceList == 6)
        return 0;
    if (priceList == 7)
        return FieldRole::ArticleLastCost;
    // Other numbers, such as 0 or 8, fall back to the first sale price.
    return FieldRole::ArticleSalePrice1;
}

// Tells which values the file has settled, so that completeFromArticle leaves them alone. Code and
// description need no mark: the code is replaced in any case, and the description is tested for
// being blank.
struct SetMarks {
    bool quantity = false, price = false, vat = false, unit = false;
};

// Fills a row from its article after the file's values are in place. Marked values stay; the extra
// columns, code, last cost and categories are taken from the article regardless.
void completeFromArticle(ARTC& row, const ELEM* article, const SetMarks& set, double headerDiscount1, int priceList,
                         int headerDiscount2, int headerDiscount3, int effectiveMode, int discountMode, bool sales,
                         bool addHeaderDiscounts)
{
    Rec_DettFatt2v& r = row.REC;
    if (!set.unit)
        r.UM3 = articleValue(article, FieldRole::ArticleUnit);
    for (int i = 0; i < 6; ++i)
        r.ColAgg[size_t(i)] = articleValue(article, FieldRole::ArticleExtraColumn1 + i);
    if (IsBlank(r.DSCR))
        r.DSCR = articleValue(article, FieldRole::ArticleDescription);
    // The row may have been found through another code, so from here on it carries the article's
    // own.
    r.CODART = articleValue(article, FieldRole::ArticleCode);
    // The article's default quantity comes first; if that is 0, the general default from the
    // document parameters is used.
    if (!set.quantity) {
        r.QTA1 = articleNumber(article, FieldRole::ArticleDefaultQuantity);
        if (r.QTA1 == 0)
            r.QTA1 = DocumentParameters.DefaultQuantity;
    }
    r.Numero = r.QTA1;
    // Price and discounts go together: when the file supplied the price, the discounts stay as
    // InitDetailRow left them.
    if (!set.price) {
        const int role = listPriceRole(discountMode, priceList);
        const QString listPrice = role > 0 ? articleValue(article, role) : QString();
        bool promotion = false;
        if (PromotionsOn && sales) {
            QString price;
            GetPromotionalPrice(articleValue(article, FieldRole::ArticlePromotion), listPrice,
                                articleValue(article, FieldRole::ArticleSalePrice5), price);
            // The outcome comes back in a shared variable, so it has to be read straight after the
            // call, before another price lookup can change it.
            promotion = PromotionalPriceApplied;
            r.PRZ = ParseNumberOrZero(price, SalesPriceFormatCode);
        } else {
            r.PRZ = ParseNumberOrZero(listPrice, kArticleNumberFormat);
        }
        // A promotional price stands alone: neither header nor article discounts are put on the
        // row.
        if (!promotion) {
            const QString discounts = articleValue(article,
                                                   sales ? FieldRole::ArticleSaleDiscounts : FieldRole::ArticlePurchaseDiscounts);
            double a = 0, b = 0, c = 0;
            // Mode 1 copies the header discounts to the row, unless the caller asked for
            // addHeaderDiscounts. Modes 2 and 3 take the article's discount text, and in mode 3
            // priceList picks the part of it to use. Other modes leave the discounts alone.
            if (effectiveMode == 1) {
                if (!addHeaderDiscounts) {
                    r.SC1 = headerDiscount1;
                    r.SC2 = headerDiscount2;
                    r.SC_3 = headerDiscount3;
                }
            } else if (effectiveMode == 2 || effectiveMode == 3) {
                ParseDiscountText(a, b, c, effectiveMode == 2 ? discounts : SplitDiscountText(discounts, priceList), r.DSCR);
                r.SC1 = a;
                // The second and third discounts are stored as whole numbers, with halves rounded
                // away from zero: 2.5 becomes 3. The first goes in as parsed.
                r.SC2 = int(std::lround(b));
                r.SC_3 = int(std::lround(c));
            }
        }
    }
    r.CstUlt = articleNumber(article, FieldRole::ArticleLastCost);
    if (!set.vat)
        r.IVA3 = articleNumber(article, FieldRole::ArticleVat);
    // Pointers let one loop fill four separate fields; their order must match the consecutive
    // category roles.
    int* const categories[4] = {&r.CodProd0, &r.CodProd1, &r.CodProd2, &r.CodProd3};
    for (int i = 0; i < 4; ++i)
        *categories[i] = ParseIntegerOrZero(LeadingDigits(articleValue(article,
                                                                       FieldRole::ArticleMerchandiseCategory + i)));
}

}  // namespace

// --- Settings ------------------------------------------------------------------------------------------

std::array<int, kTextImportFieldCount> ParseImportColumnList(const QString& text)
{
    // Starts with zeros, so a short list leaves the remaining fields excluded: "3|1|-2" gives 3,
    // 1, 0, 0, 0, 0. Numbers beyond the last field are not read.
    std::array<int, kTextImportFieldCount> columns{};
    QString rest = text;
    for (int& c : columns) {
        if (rest.isEmpty())
            break;
        // TakePipeField also removes the field from rest, which is what moves the loop along.
        // Negative numbers become 0, the value that excludes a field.
        c = std::max(0, ParseIntegerOrZero(TakePipeField(rest).trimmed()));
    }
    return columns;
}

// Ends each number with a pipe, the last one too, as in "1|2|0|3|0|0|". ParseImportColumnList
// reads this back to the same numbers.
QString FormatImportColumnList(const std::array<int, kTextImportFieldCount>& columns)
{
    QString text;
    for (int c : columns)
        text += QString::number(c) + QLatin1Char('|');
    return text;
}

// Brings stored values into the range the rest of the code expects: format becomes 0 or 1,
// deleteAfter 0 to 2, and skipLines is never negative.
DetailImportSettings LoadDetailImportSettings()
{
    DetailImportSettings s;
    s.fileName = PersonalisationText(kFileNameLine);
    s.askEachTime = PersonalisationFlag(kAskEachTimeLine);
    s.format = DetailImportFormat == 0 ? 0 : 1;
    s.separator = PersonalisationText(kSeparatorLine);
    // The stored flag has the opposite sense, so it is inverted here and again in
    // StoreDetailImportSettings.
    s.fillEmpty = !PersonalisationFlag(kKeepEmptyLine);
    s.deleteAfter = std::clamp(PersonalisationInteger(kDeleteAfterLine), 0, 2);
    s.skipLines = std::max(0, PersonalisationInteger(kSkipLinesLine));
    s.columns = ParseImportColumnList(DetailImportFieldOrder);
    return s;
}

// Writes the values as given, without range checks; those are made on loading.
void StoreDetailImportSettings(const DetailImportSettings& s)
{
    PersonalisationText(kFileNameLine) = s.fileName;
    PersonalisationFlag(kAskEachTimeLine) = s.askEachTime;
    DetailImportFormat = s.format;
    PersonalisationText(kSeparatorLine) = s.separator;
    PersonalisationFlag(kKeepEmptyLine) = !s.fillEmpty;
    PersonalisationInteger(kDeleteAfterLine) = s.deleteAfter;
    PersonalisationInteger(kSkipLinesLine) = s.skipLines;
    DetailImportFieldOrder = FormatImportColumnList(s.columns);
}

// --- Reading ---------------------------------------------------------------------------------------------

QString CleanImportedValue(const QString& field)
{
    QString value = field;
    // The opening character decides which quote is removed, and then all of that kind go. "Barra
    // d'acciaio" in double quotes loses these but keeps its apostrophe.
    if (value.startsWith(QLatin1Char('"')))
        value.remove(QLatin1Char('"'));
    else if (value.startsWith(QLatin1Char('\'')))
        value.remove(QLatin1Char('\''));
    value = value.trimmed();
    // Keeps the codes from space to lower-case z. Control characters, braces and accented letters
    // fall outside and are dropped, so "Qualità" becomes "Qualit".
    const auto keeps = [](QChar c) { return c.unicode() >= 32 && c.unicode() <= 122; };
    // The usual value holds nothing to drop and is kept as it is, without a copy.
    if (std::all_of(value.cbegin(), value.cend(), keeps))
        return value;
    QString kept;
    kept.reserve(value.size());
    for (QChar c : value) {
        if (keeps(c))
            kept += c;
    }
    return kept;
}

void ImportRowsFromTextFile(const QString& path, const QString& separatorText, int format, double headerDiscount1,
                            int priceList, int headerDiscount2, int headerDiscount3, int effectiveDiscountMode,
                            int discountMode, bool salesSide, bool addHeaderDiscounts)
{
    // Skipped lines, column order and the treatment of empty values come from the stored settings,
    // while separator and format are the caller's arguments.
    const DetailImportSettings settings = LoadDetailImportSettings();
    // 1.
    const QString separator = separatorText.isEmpty() ? QStringLiteral("\t") : separatorText;
    TextFile file;
    // If the file cannot be opened, the user gets a message and no row is added.
    if (!file.OpenRead(path)) {
        TakeIOResult();
        ShowError(QStringLiteral("Nell'apertura del file:") + path);
        return;
    }
    // 3.
    for (int i = 0; i < settings.skipLines && !file.AtEnd(); ++i)
        file.ReadLine();
    // 4.
    int highest = 0;
    // The highest column number in use bounds the loop below: columns 1, 2, 3, 0, 0, 4 give 4.
    for (int c : settings.columns)
        highest = std::max(highest, c);
    const bool csv = format != 0;
    bool failed = false;
    // 5.
    while (!file.AtEnd()) {
        // Row and marks are new on each pass, so nothing carries over from the previous row.
        ARTC row;
        InitDetailRow(row);
        SetMarks set;
        QStringList fields;
        if (csv)
            fields = file.ReadLine().split(separator);
        // Goes by position in the file, not by field, because in the CR format each value read
        // uses up a line.
        for (int c = 1; c <= highest; ++c) {
            int field = -1;
            // Finds the field assigned to this position. If two fields have the same number, the
            // first in the list gets the value and the other keeps its initial one.
            for (int f = 0; f < kTextImportFieldCount; ++f) {
                if (settings.columns[size_t(f)] == c) {
                    field = f;
                    break;
                }
            }
            // No field has this number. In the CR format no line is read for it either, so there
            // the numbers set just the order of the fields.
            if (field < 0)
                continue;
            QString value;
            // Column numbers start at 1, the list at 0. A row with too few columns yields blank
            // values instead of reading past its end.
            if (csv)
                value = c - 1 < fields.size() ? fields[c - 1] : QString();
            else
                value = file.AtEnd() ? QString() : file.ReadLine();
            value = CleanImportedValue(value);
            Rec_DettFatt2v& r = row.REC;
            // Converts the value and decides whether it counts as supplied. An unreadable number
            // becomes 0 and sets failed, but the row is still imported.
            auto number = [&](double& target, bool& mark) {
                bool bad = false;
                target = IsBlank(value) ? 0 : ParseFloatAllowExponent(value, bad);
                if (bad) {
                    failed = true;
                    target = 0;
                }
                // With fillEmpty on, a 0 counts as empty: a quantity of "0" stays unmarked and the
                // article's default replaces it. With fillEmpty off, even a blank is marked and
                // remains 0.
                mark = !settings.fillEmpty || target != 0;
            };
            switch (field) {
            case kImportCode: r.CODART = value; break;
            case kImportDescription: r.DSCR = value; break;
            case kImportQuantity: number(r.QTA1, set.quantity); break;
            case kImportPrice: number(r.PRZ, set.price); break;
            case kImportVat: number(r.IVA3, set.vat); break;
            case kImportUnit:
                r.UM3 = value;
                set.unit = !settings.fillEmpty || !IsBlank(value);
                break;
            default: break;
            }
        }
        // Must follow the field loop, since the lookup uses what the file put into the row.
        // Without a matching article the row is appended with just the file's values.
        if (const ELEM* article = FindRowArticleByAltCode(row)) {
            completeFromArticle(row, article, set, headerDiscount1, priceList, headerDiscount2, headerDiscount3,
                                effectiveDiscountMode, discountMode, salesSide, addHeaderDiscounts);
        }
        AppendDetailRow(std::move(row));
    }
    // 6.
    file.Close();
    TakeIOResult();
    // Reports unreadable numbers once for the whole file, after all rows are in, rather than
    // interrupting at each one.
    ReportNumericError(failed, path);
}

void ImportDetailRowsFromText(const QString& path, const QString& separator, int format, double headerDiscount1,
                              int priceList, int headerDiscount2, int headerDiscount3, int effectiveDiscountMode,
                              int discountMode, bool salesSide, bool addHeaderDiscounts)
{
    ImportRowsFromTextFile(path, separator, format, headerDiscount1, priceList, headerDiscount2, headerDiscount3,
                           effectiveDiscountMode, discountMode, salesSide, addHeaderDiscounts);
    // Runs after the reader has closed the file, as an open file may refuse deletion on Windows.
    DeleteImportedFile(path);
}

// Follows the stored choice: 1 deletes without a question, 2 asks first, 0 does nothing. Existence
// is checked before asking, so the user is not questioned about a file that is already gone.
void DeleteImportedFile(const QString& path)
{
    const int mode = LoadDetailImportSettings().deleteAfter;
    if (mode == 1) {
        if (FileExists(path))
            DeleteFileIfExists(path);
    } else if (mode == 2 && FileExists(path)) {
        if (AskYesNo(QStringLiteral("Cancello il file importato: ") + path))
            DeleteFileIfExists(path);
    }
}

// Puts the file to import into path and returns true, or returns false with path empty. The dialog
// appears when the settings ask for it each time or no name is stored; otherwise the stored name
// is used directly.
bool AskDetailImportFileName(QString& path)
{
    const DetailImportSettings settings = LoadDetailImportSettings();
    path = settings.fileName.trimmed();
    if (settings.askEachTime || path.isEmpty()) {
        FileDialogRequest request;
        request.kind = FileDialogKind::Open;
        request.title = QStringLiteral("Importare i dati da:");
        request.filter = QStringLiteral("File Dati|*.txt;*.csv|File testo|*.txt|File csv|*.csv|Tutti i file|*.*");
        const QFileInfo stored(path);
        // A bare name such as "righe.csv" has "." as its path, which says nothing about a folder,
        // so the dialog starts in the export folder. "C:/dati/righe.csv" starts in "C:/dati".
        request.folder = !path.isEmpty() && !stored.path().isEmpty() && stored.path() != QStringLiteral(".")
                             ? stored.path()
                             : GetExportFolder();
        request.fileName = stored.fileName();
        const std::optional<QString> chosen = RunFileDialog(request);
        // Cancelling clears the path, including a stored name, so the test below returns false and
        // the old file is not imported by mistake.
        path = chosen ? *chosen : QString();
    }
    if (path.isEmpty())
        return false;
    CurrentDialogHost().Beep();
    return true;
}

}  // namespace zel
