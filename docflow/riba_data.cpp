/*
 * Loads field-specification tables and a bank's settings from text files, writes those settings
 * back, and turns the instalments of sales documents into receipt rows. The settings file is read
 * by line position, so loading and saving must keep the same order of lines up to the separator.
 * AddRibaInstalmentRows appends the rows, and MergeRibaRows can then join them, clearing rows
 * instead of removing them. A blank amount marks a row that holds no receipt. Nothing is kept
 * between calls: the data travels in the arguments.
 */
#include "docflow/riba_data.h"

#include "core/clock.h"
#include "core/format_codes.h"
#include "core/file_io.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "docflow/riba_file.h"

#include <cmath>

namespace zel {
namespace {

// Bounds the search for the separator, so a long file without one is not read through to its end.
constexpr int kMaxLinesBeforeSeparator = 1001;
// Blank lines between the flags and the separator. The loader looks for the separator and does not
// count them, so their number may differ from file to file.
constexpr int kReservedLines = 30;

QString FlagLine(bool flag)
{
    return flag ? QStringLiteral("1") : QString();
}

}  // namespace

RibaSpecTable LoadRibaSpecTable(const QString& path)
{
    RibaSpecTable table;
    TextFile file;
    if (!file.OpenRead(path)) {
        TakeIOResult();
        return table;
    }
    file.ReadLine();
    const QString rowsText = file.ReadLine().left(4).trimmed();
    const QString columnsText = file.ReadLine().left(4).trimmed();
    const int rows = ParseIntegerOrZero(rowsText);
    const int columns = ParseIntegerOrZero(columnsText);
    // A sign is not a digit, so a count such as "-3" is reported here and does not reach the
    // loops.
    if (rowsText.isEmpty() || columnsText.isEmpty() || !IsAllDigits(rowsText) || !IsAllDigits(columnsText)) {
        file.Close();
        ShowErrorRaw(TranslateText(QStringLiteral("Dati numerici errati")) + QStringLiteral(" -> ") + path);
        return table;
    }
    // Counts are not trusted beyond what the file holds.
    for (int r = 0; r < rows && !file.AtEnd(); ++r) {
        QStringList row;
        // A file that ends inside a row still gives a row of full width, its missing cells blank;
        // rows not yet begun are left out.
        for (int c = 0; c < columns; ++c)
            row.append(file.AtEnd() ? QString() : file.ReadLine());
        table.rows.push_back(row);
    }
    file.Close();
    return table;
}

QString RibaBankFilePath(const QString& name)
{
    return JoinSysFolder(AddExtensionIfMissing(name, QStringLiteral("drb")));
}

bool LoadRibaBankFile(const QString& path, RibaBankSettings& settings)
{
    TextFile file;
    if (!file.OpenRead(path)) {
        TakeIOResult();
        return false;
    }
    file.ReadLine();
    const QString medium = file.ReadLine();
    // An empty medium line is how "Ins. ore" is stored; the name is then made anew at each load.
    settings.insertTime = IsBlank(medium);
    settings.mediumName = settings.insertTime
                              ? QStringLiteral("Creato alle ") + FormatSystemTime(CurrentDateTime().time())
                              : medium;
    settings.bankFileName = file.ReadLine();
    settings.excludeMandatoryChecks = file.ReadLine() == QLatin1String("1");
    settings.excludeNumericChecks = file.ReadLine() == QLatin1String("1");
    settings.mergeSameDebtorAndDate = file.ReadLine() == QLatin1String("1");
    bool found = false;
    for (int read = 0; read < kMaxLinesBeforeSeparator && !file.AtEnd(); ++read) {
        if (file.ReadLine() == QLatin1String(kRibaBankFileSeparator)) {
            found = true;
            break;
        }
    }
    // The caller must size bankValues beforehand: its size decides how many lines are read, and
    // entries past the end of the file keep what they held.
    if (found) {
        for (int row = 1; row < settings.bankValues.size() && !file.AtEnd(); ++row)
            settings.bankValues[row] = file.ReadLine();
    }
    file.Close();
    return true;
}

bool SaveRibaBankFile(const QString& path, const RibaBankSettings& settings)
{
    TextFile file;
    bool ok = file.OpenRewrite(path);
    if (ok) {
        file.WriteLine(QLatin1String(kRibaBankFileVersion));
        // Each value has to take exactly one line, because the loader finds these fields by
        // position.
        file.WriteLine(settings.insertTime ? QString() : TrimControlChars(settings.mediumName));
        file.WriteLine(TrimControlChars(settings.bankFileName));
        file.WriteLine(FlagLine(settings.excludeMandatoryChecks));
        file.WriteLine(FlagLine(settings.excludeNumericChecks));
        file.WriteLine(FlagLine(settings.mergeSameDebtorAndDate));
        for (int i = 0; i < kReservedLines; ++i)
            file.WriteLine(QString());
        file.WriteLine(QLatin1String(kRibaBankFileSeparator));
        for (int row = 1; row < settings.bankValues.size(); ++row)
            file.WriteLine(TrimControlChars(settings.bankValues.at(row)));
        ok = file.Close();
    }
    // CheckWriteIOResult stands on the left so that it runs even when opening or closing has
    // failed.
    if (!CheckWriteIOResult(QStringLiteral("SaveRibaBankFile")) || !ok) {
        ShowErrorWithDetail(QStringLiteral("Impossibile creare il file "), path);
        return false;
    }
    return true;
}

QString PlainRibaBankFileName(const QString& name)
{
    return KeepFileNameChars(ExtractBaseName(name));
}

// The earliest row of a group collects the others: 10000, 2500 and 500 cents leave 13000 in the
// first row and two cleared rows. A cleared row has no amount, so neither loop takes it up again.
void MergeRibaRows(std::vector<QStringList>& rows)
{
    for (QStringList& row : rows)
        while (row.size() < kRibaDetailColumnCount)
            row.append(QString());
    // The texts are compared as they stand, so one day written in two ways does not match.
    auto sameDebtorAndDate = [](const QStringList& a, const QStringList& b) {
        for (int column : {kRibaFiscalCode, kRibaCustomerCode, kRibaDebtorName, kRibaPaymentDate})
            if (a.at(column) != b.at(column))
                return false;
        return true;
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        QStringList& row = rows[i];
        if (IsBlank(row.at(kRibaAmountCents)))
            continue;
        for (size_t j = i + 1; j < rows.size(); ++j) {
            QStringList& later = rows[j];
            if (IsBlank(later.at(kRibaAmountCents)) || !sameDebtorAndDate(row, later))
                continue;
            row[kRibaAmountCents] = AddNumberTexts(row.at(kRibaAmountCents), later.at(kRibaAmountCents), 0);
            row[kRibaReferences] += QLatin1Char(' ') + later.at(kRibaReferences);
            // The row is emptied but stays in the vector, which keeps the indices and the
            // references held by both loops valid.
            for (QString& cell : later)
                cell.clear();
        }
    }
}

QString RibaDebtorType(const QString& name)
{
    // The blank after BANCA is part of the test: "Bancarella" gives a blank type.
    return name.toUpper().startsWith(QLatin1String("BANCA ")) ? QStringLiteral("B") : QStringLiteral(" ");
}

// Document 123 of 2024, instalment 2, gives "1232402".
QString RibaReceiptNumber(int documentNumber, int year, int instalment)
{
    return QString::number(documentNumber) + FormatTwoDigitsMod100(year)
           + QStringLiteral("%1").arg(instalment, 2, 10, QLatin1Char('0'));
}

void AddRibaInstalmentRows(const RibaDocumentData& document, const RibaDebtorData& debtor,
                           std::vector<QStringList>& detailRows, std::vector<QStringList>& summaryRows)
{
    const QStringList fields = document.instalments.split(QLatin1Char('|'));
    const int count = ParseIntegerOrZero(fields.value(0).trimmed());
    const QString references = document.kindName + QStringLiteral(" N.") + document.numberText
                               + QStringLiteral(" del ") + document.date;
    for (int k = 1; k <= count; ++k) {
        // Field 0 is the count, so instalment k has its date at 2k-1 and its amount at 2k. In
        // "2|31/01/2025|100,00|28/02/2025|50,00" the second one starts at field 3.
        const int at = 2 * k - 1;
        if (at >= fields.size())
            break;
        const QString date = fields.value(at);
        double value = ParseNumberOrZero(fields.value(at + 1), DocumentTotalsFormatCode);
        QString amount = fields.value(at + 1);
        // The minus sign is not a digit: a credit note row that is not merged into a larger amount
        // is reported by the numeric check of the bank file, unless that check is excluded.
        if (document.creditNote) {
            value = -value;
            amount = FormatNumber(DocumentTotalsFormatCode, false, value);
        }
        QStringList detail(kRibaDetailColumnCount);
        detail[kRibaPaymentDate] = date;
        // Rounded rather than cut, since 1.15 * 100 lands just below 115 in floating point and
        // would lose a cent.
        detail[kRibaAmountCents] = QString::number(std::llround(value * 100));
        detail[kRibaReferences] = references;
        detail[kRibaCustomerCode] = debtor.code;
        detail[kRibaDebtorName] = debtor.name;
        // The VAT number stands in for a missing fiscal code here, and so also takes part in the
        // comparison of MergeRibaRows; the summary row keeps the two apart.
        detail[kRibaFiscalCode] = IsBlank(document.fiscalCode) ? document.vatNumber : document.fiscalCode;
        detail[kRibaAddress] = debtor.address;
        detail[kRibaPostalCode] = debtor.postalCode;
        detail[kRibaTown] = debtor.town;
        detail[kRibaDebtorBank] = debtor.bank;
        detail[kRibaAbi] = debtor.abi;
        detail[kRibaCab] = debtor.cab;
        detail[kRibaDebtorType] = RibaDebtorType(debtor.name);
        detail[kRibaReceiptNumber] = RibaReceiptNumber(document.number, document.year, k);
        detailRows.push_back(detail);
        summaryRows.push_back(QStringList{QString::number(summaryRows.size() + 1), date, amount, references,
                                          debtor.name, debtor.address, debtor.postalCode, debtor.town,
                                          document.vatNumber, document.fiscalCode, debtor.bank, debtor.abi, debtor.cab,
                                          document.numberText, document.date, debtor.code});
    }
}

}  // namespace zel
