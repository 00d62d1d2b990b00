/*
 * Moves the company header, the list indexes and the sender values between global variables and a
 * plain text file, and checks Italian tax codes. The file holds no keys: a value is known by its
 * line alone, so loading and saving must walk the same sequence. Both ask GetCompanyDataPath for
 * the file, so SameHeaderForAllCompanies and ArchiveRootFolder must be right before either is
 * called.
 */
#include "shell/company_data.h"

#include "archive/code_checks.h"
#include "core/company_sender_data.h"
#include "core/file_io.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/long_description_form.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "shell/company_list.h"

namespace zel {

namespace {

const QString kCompanyDataFileName = QStringLiteral("DatiAzienda.dat");
const QString kCompanyDataEndMarker = QStringLiteral("ScNfilVx9Ukj");
constexpr int kCompanyDataVersion = 1;
constexpr int kCompanyDataReserveLines = 30;

}  // namespace

QString GetCompanyDataPath()
{
    // Turning the flag changes which file the next load or save uses; it copies nothing from one
    // to the other.
    if (SameHeaderForAllCompanies)
        return JoinSysFolder(kCompanyDataFileName);
    return JoinFolderAndName(AddTrailingBackslash(ResolveFolderOrDataFolder(ArchiveRootFolder)), kCompanyDataFileName);
}

void LoadCompanyData()
{
    TextFile file;
    if (!file.OpenRead(GetCompanyDataPath())) {
        TakeIOResult();
        return;
    }
    bool wrong = false;
    // The line has to be read even though its number is not kept, or the header would start one
    // line too early.
    ParseIntegerFlag(file.ReadLine(), wrong);  // the version: every version so far reads alike
    for (QString& line : CompanyHeaderLines)
        line = file.ReadLine();
    TaxRegimeIndex = ParseIntegerFlag(file.ReadLine(), wrong);
    LiquidationStateIndex = ParseIntegerFlag(file.ReadLine(), wrong);
    SoleShareholderIndex = ParseIntegerFlag(file.ReadLine(), wrong);
    TransmissionFormatIndex = ParseIntegerFlag(file.ReadLine(), wrong);
    // Filled apart and assigned whole, so a value not found in a shorter file does not linger from
    // the company loaded before.
    CompanySenderRecord sender;
    for (const QString& key : CompanySenderKeys()) {
        const QString line = file.ReadLine();
        if (line == kCompanyDataEndMarker)
            break;  // a store written before this value existed
        sender.values[key] = line;
    }
    CompanySenderData = sender;
    file.Close();
    TakeIOResult();
    // Reported after the whole file is read: a bad number does not stop the lines below it from
    // loading.
    ReportNumericError(wrong, kCompanyDataFileName);
}

bool SaveCompanyData()
{
    TextFile file;
    bool written = file.OpenRewrite(GetCompanyDataPath());
    if (written) {
        file.WriteLine(QString::number(kCompanyDataVersion));
        // A line break inside a value would push the values after it down a line.
        for (const QString& line : CompanyHeaderLines)
            file.WriteLine(RemoveControlChars(line));
        for (int index : {TaxRegimeIndex, LiquidationStateIndex, SoleShareholderIndex, TransmissionFormatIndex})
            file.WriteLine(IntToTextBlankZero(index));
        for (const QString& key : CompanySenderKeys())
            file.WriteLine(TrimAndRemoveControlChars(CompanySenderData.value(key)));
        for (int i = 0; i < kCompanyDataReserveLines; ++i)
            file.WriteLine(QString());
        file.WriteLine(kCompanyDataEndMarker);
        // The result of closing replaces that of opening, so a file that opened can still count as
        // not written.
        written = file.Close();
    }
    TakeIOResult();
    if (!written)
        ShowErrorWithDetail(QStringLiteral("Nel salvataggio dei dati dell'Azienda "), GetCompanyDataPath());
    return written;
}

QString TaxDataError(const QString& country, const QString& code, const QString& where)
{
    // The comparison is exact: with "DE", or with "it", the code passes unchecked.
    if (country != QLatin1String("IT") || IsBlank(code))
        return {};
    if (IsValidFiscalCode(code) || IsValidVatNumber(code))
        return {};
    return QStringLiteral("Dati Fiscali errati: \"") + code.trimmed() + u'"'
           + (where.isEmpty() ? QString() : QStringLiteral(" in \"") + where + u'"')
           + QStringLiteral(" non è una Partita IVA né un Codice Fiscale italiano valido");
}

bool CheckTaxData(const QString& country, const QString& code, const QString& where)
{
    const QString error = TaxDataError(country, code, where);
    if (error.isEmpty())
        return true;
    ShowErrorRaw(error);
    return false;
}

}  // namespace zel
