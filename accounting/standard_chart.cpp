#include "accounting/standard_chart.h"

#include "accounting/journal_accounts.h"
#include "accounting/movement_code_table.h"
#include "core/file_io.h"
#include "core/program_folders.h"

namespace zel {

namespace {

// The accounts are numbered by their place, and the program's settings name them by number: sales
// and purchase invoices post their taxable amount on 04, their VAT on 05 (also the cash-basis VAT
// account), sales totals on 06 and purchase totals on 07; collections and payments are mirrored on
// 08; the counter's totals post on 09 and its cash takings on 01, its card, Bancomat, cheque and
// transfer takings on 10 until the bank credits them. The journal opens on 01 "Cassa".
std::vector<JournalAccountEntry> StandardAccounts()
{
    return {
        {u'C', true, QStringLiteral("Cassa")},
        {u'B', true, QStringLiteral("Banca")},
        {u'B', true, QStringLiteral("Posta")},
        {u'C', true, QStringLiteral("Imponibile Fatture")},
        {u'C', true, QStringLiteral("IVA")},
        {u'C', true, QStringLiteral("Fatture Clienti")},
        {u'C', true, QStringLiteral("Fatture Fornitori")},
        {u'C', true, QStringLiteral("Incassi / Pagamenti")},
        {u'C', true, QStringLiteral("Corrispettivi")},
        {u'C', true, kTakingsToCollectName},
    };
}

// The codes the settings point at come first: EIF01 and UPF01 (invoices, their VAT, collections and
// payments), EIV01 (counter sales), EVC01 (an invoice paid at once), EV101-EV105 (the counter's
// payment types, "Contanti" to "Bonifico").
MovementCodeTable CashCodes()
{
    MovementCodeTable t;
    t.income = {
        {QStringLiteral("EIF01"), QStringLiteral("Fatture di vendita e incassi da clienti")},
        {QStringLiteral("EIV01"), QStringLiteral("Vendite al banco")},
        {QStringLiteral("EVC01"), QStringLiteral("Vendite pagate in contanti")},
        {QStringLiteral("EV101"), QStringLiteral("Corrispettivi in contanti")},
        {QStringLiteral("EV102"), QStringLiteral("Corrispettivi con carta di credito")},
        {QStringLiteral("EV103"), QStringLiteral("Corrispettivi con bancomat")},
        {QStringLiteral("EV104"), QStringLiteral("Corrispettivi con assegno")},
        {QStringLiteral("EV105"), QStringLiteral("Corrispettivi con bonifico")},
        {QStringLiteral("E0001"), QStringLiteral("Prelevamento dalla banca")},
        {QStringLiteral("E0002"), QStringLiteral("Versamento del titolare o dei soci")},
        {QStringLiteral("E0003"), QStringLiteral("Rimborsi ricevuti")},
        {QStringLiteral("E0004"), QStringLiteral("Altri incassi")},
    };
    t.expense = {
        {QStringLiteral("UPF01"), QStringLiteral("Fatture di acquisto e pagamenti a fornitori")},
        {QStringLiteral("U0001"), QStringLiteral("Versamento in banca")},
        {QStringLiteral("U0002"), QStringLiteral("Stipendi e compensi")},
        {QStringLiteral("U0003"), QStringLiteral("Contributi previdenziali")},
        {QStringLiteral("U0004"), QStringLiteral("Imposte e tasse")},
        {QStringLiteral("U0005"), QStringLiteral("Versamento IVA")},
        {QStringLiteral("U0006"), QStringLiteral("Affitto")},
        {QStringLiteral("U0007"), QStringLiteral("Energia, acqua, gas e telefono")},
        {QStringLiteral("U0008"), QStringLiteral("Carburante e spese auto")},
        {QStringLiteral("U0009"), QStringLiteral("Cancelleria e spese d'ufficio")},
        {QStringLiteral("U0010"), QStringLiteral("Prelevamento del titolare")},
        {QStringLiteral("U0011"), QStringLiteral("Altre spese")},
        {QStringLiteral("X0001"), QStringLiteral("Annotazione")},
    };
    return t;
}

MovementCodeTable BankCodes()
{
    MovementCodeTable t;
    t.income = {
        {QStringLiteral("EIF01"), QStringLiteral("Fatture di vendita e incassi da clienti")},
        {QStringLiteral("EVC01"), QStringLiteral("Vendite pagate con bonifico")},
        {QStringLiteral("E0001"), QStringLiteral("Versamento di contanti")},
        {QStringLiteral("E0002"), QStringLiteral("Incasso di ricevute bancarie")},
        {QStringLiteral("E0003"), QStringLiteral("Accredito di pagamenti elettronici")},
        {QStringLiteral("E0004"), QStringLiteral("Interessi attivi")},
        {QStringLiteral("E0005"), QStringLiteral("Finanziamenti ricevuti")},
        {QStringLiteral("E0006"), QStringLiteral("Altri accrediti")},
    };
    t.expense = {
        {QStringLiteral("UPF01"), QStringLiteral("Fatture di acquisto e pagamenti a fornitori")},
        {QStringLiteral("U0001"), QStringLiteral("Prelevamento di contanti")},
        {QStringLiteral("U0002"), QStringLiteral("Commissioni e spese bancarie")},
        {QStringLiteral("U0003"), QStringLiteral("Interessi passivi")},
        {QStringLiteral("U0004"), QStringLiteral("Pagamento F24 (imposte e contributi)")},
        {QStringLiteral("U0005"), QStringLiteral("Stipendi e compensi")},
        {QStringLiteral("U0006"), QStringLiteral("Rate di finanziamenti e mutui")},
        {QStringLiteral("U0007"), QStringLiteral("Utenze addebitate")},
        {QStringLiteral("U0008"), QStringLiteral("Assegni emessi")},
        {QStringLiteral("U0009"), QStringLiteral("Altri addebiti")},
        {QStringLiteral("X0001"), QStringLiteral("Annotazione")},
    };
    return t;
}

bool IsMissing(const QString& path)
{
    return !FileExists(FindExistingPath(path));
}

}  // namespace

int TakingsToCollectAccount()
{
    return GetAccountNameByNumber(TwoDigitNumber(kTakingsToCollectNumber)) == kTakingsToCollectName
               ? kTakingsToCollectNumber
               : kCounterTotalsAccount;
}

int InstallStandardChart()
{
    const QString accounts = GetAccountListPath();
    // A journal folder that is not there (a drive not mounted) is not created here.
    if (!DirectoryExists(FindExistingPath(ParentFolderOf(accounts))))
        return 0;
    int written = 0;
    if (IsMissing(accounts) && SaveAccountList(StandardAccounts()))
        ++written;
    const struct {
        const char* name;
        MovementCodeTable (*codes)();
    } codeFiles[] = {{"CodCassa.cmv", CashCodes}, {"CodBanca.cmv", BankCodes}};
    for (const auto& file : codeFiles) {
        const QString path = BuildFilePath(JournalFolder, QString::fromLatin1(file.name));
        MovementCodeTable table = file.codes();
        if (IsMissing(path) && SaveMovementCodeTable(path, table))
            ++written;
    }
    return written;
}

}  // namespace zel
