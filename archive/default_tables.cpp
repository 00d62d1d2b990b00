#include "archive/default_tables.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/lookup_tables.h"
#include "archive/structure_file.h"
#include "core/file_io.h"
#include "core/io_checks.h"
#include "core/slot_file.h"
#include "core/text_utils.h"

namespace zel {

namespace {

using Rows = std::vector<std::pair<QString, QString>>;

Rows MakeRows(std::initializer_list<std::pair<const char*, const char*>> rows)
{
    Rows out;
    out.reserve(rows.size());
    for (const auto& [value, comment] : rows)
        out.emplace_back(QString::fromUtf8(value), QString::fromUtf8(comment));
    return out;
}

// The rates in force, then the codes without VAT. A description that starts with a Natura code gives
// the e-invoice its Natura and, after the code, its legal reference; the bracketed short text is the
// label printed in place of a rate. Negative codes keep a VAT bucket of their own in the totals;
// -11 (stamp duty) and -13 (amounts not subject to VAT) are the codes the invoice writer itself uses.
Rows VatRows()
{
    return MakeRows({
        {"22", "Aliquota ordinaria 22%"},
        {"10", "Aliquota ridotta 10%"},
        {"5", "Aliquota ridotta 5%"},
        {"4", "Aliquota minima 4%"},
        {"-11", "N1 Escluse ex art. 15 DPR 633/72 [N1]"},
        {"-21", "N2.1 Non soggette ad IVA ai sensi degli artt. da 7 a 7-septies DPR 633/72 [N2.1]"},
        {"-13", "N2.2 Non soggette - altri casi [N2.2]"},
        {"-31", "N3.1 Non imponibili - esportazioni art. 8 c. 1 lett. a) e b) DPR 633/72 [N3.1]"},
        {"-32", "N3.2 Non imponibili - cessioni intracomunitarie art. 41 DL 331/93 [N3.2]"},
        {"-33", "N3.3 Non imponibili - cessioni verso San Marino art. 71 DPR 633/72 [N3.3]"},
        {"-34", "N3.4 Non imponibili - operazioni assimilate alle esportazioni artt. 8-bis e 9 DPR 633/72 [N3.4]"},
        {"-35", "N3.5 Non imponibili a seguito di dichiarazione d'intento art. 8 c. 1 lett. c) DPR 633/72 [N3.5]"},
        {"-36", "N3.6 Non imponibili - altre operazioni che non concorrono alla formazione del plafond [N3.6]"},
        {"-40", "N4 Esenti art. 10 DPR 633/72 [N4]"},
        {"-50", "N5 Regime del margine / IVA non esposta in fattura art. 36 DL 41/95 [N5]"},
        {"-61", "N6.1 Inversione contabile - rottami e materiali di recupero art. 74 c. 7 e 8 DPR 633/72 [N6.1]"},
        {"-62", "N6.2 Inversione contabile - oro e argento art. 17 c. 5 DPR 633/72 [N6.2]"},
        {"-63", "N6.3 Inversione contabile - subappalto nel settore edile art. 17 c. 6 lett. a) DPR 633/72 [N6.3]"},
        {"-64", "N6.4 Inversione contabile - cessione di fabbricati art. 17 c. 6 lett. a-bis) DPR 633/72 [N6.4]"},
        {"-65", "N6.5 Inversione contabile - telefoni cellulari art. 17 c. 6 lett. b) DPR 633/72 [N6.5]"},
        {"-66", "N6.6 Inversione contabile - prodotti elettronici art. 17 c. 6 lett. c) DPR 633/72 [N6.6]"},
        {"-67", "N6.7 Inversione contabile - comparto edile e connessi art. 17 c. 6 lett. a-ter) DPR 633/72 [N6.7]"},
        {"-68", "N6.8 Inversione contabile - settore energetico art. 17 c. 6 lett. d-bis/d-quater) DPR 633/72 [N6.8]"},
        {"-69", "N6.9 Inversione contabile - altri casi art. 17 c. 2 DPR 633/72 [N6.9]"},
        {"-70", "N7 IVA assolta in altro stato UE - vendite a distanza e servizi TTE art. 41 c. 1 lett. b) DL 331/93 [N7]"},
    });
}

Rows UnitRows()
{
    return MakeRows({
        {"PZ", "Pezzi"},       {"NR", "Numero"},          {"KG", "Chilogrammi"},   {"GR", "Grammi"},
        {"QL", "Quintali"},    {"T", "Tonnellate"},       {"LT", "Litri"},         {"ML", "Millilitri"},
        {"MT", "Metri"},       {"CM", "Centimetri"},      {"MQ", "Metri quadrati"}, {"MC", "Metri cubi"},
        {"CF", "Confezioni"},  {"CT", "Cartoni"},         {"PA", "Paia"},          {"ORE", "Ore"},
        {"GG", "Giorni"},      {"AC", "A corpo"},
    });
}

// Codes of the due-date engine: instalments, start (1xx end of month), a period of 30 days, the
// instalments skipped before the first (ten-thousands).
Rows PaymentTermsCodeRows()
{
    return MakeRows({
        {"0", "Rimessa diretta / contrassegno (alla data del documento)"},
        {"1", "30 gg data fattura"},
        {"2", "30/60 gg data fattura"},
        {"3", "30/60/90 gg data fattura"},
        {"10001", "60 gg data fattura"},
        {"101", "30 gg data fattura fine mese"},
        {"102", "30/60 gg data fattura fine mese"},
        {"103", "30/60/90 gg data fattura fine mese"},
        {"10101", "60 gg data fattura fine mese"},
        {"10102", "60/90 gg data fattura fine mese"},
        {"20101", "90 gg data fattura fine mese"},
    });
}

// The texts of the parties' payment conditions; each comment names the e-invoice payment method
// and the due-date code that go with it.
Rows PaymentConditionRows()
{
    return MakeRows({
        {"Rimessa diretta", "MP01 contanti - Codice Scadenze 0"},
        {"Contrassegno", "MP01 contanti - Codice Scadenze 0"},
        {"Assegno bancario", "MP02 assegno - Codice Scadenze 0"},
        {"Carta di pagamento / bancomat", "MP08 carta di pagamento - Codice Scadenze 0"},
        {"Bonifico bancario vista fattura", "MP05 bonifico - Codice Scadenze 0"},
        {"Bonifico bancario 30 gg d.f.f.m.", "MP05 bonifico - Codice Scadenze 101"},
        {"Bonifico bancario 60 gg d.f.f.m.", "MP05 bonifico - Codice Scadenze 10101"},
        {"Bonifico bancario 90 gg d.f.f.m.", "MP05 bonifico - Codice Scadenze 20101"},
        {"Bonifico bancario 30/60 gg d.f.f.m.", "MP05 bonifico - Codice Scadenze 102"},
        {"Bonifico bancario 30/60/90 gg d.f.f.m.", "MP05 bonifico - Codice Scadenze 103"},
        {"Ri.Ba. 30 gg d.f.f.m.", "MP12 RIBA - Codice Scadenze 101"},
        {"Ri.Ba. 60 gg d.f.f.m.", "MP12 RIBA - Codice Scadenze 10101"},
        {"Ri.Ba. 30/60 gg d.f.f.m.", "MP12 RIBA - Codice Scadenze 102"},
        {"Ri.Ba. 60/90 gg d.f.f.m.", "MP12 RIBA - Codice Scadenze 10102"},
        {"Ri.Ba. 30/60/90 gg d.f.f.m.", "MP12 RIBA - Codice Scadenze 103"},
        {"Addebito SEPA (SDD) 30 gg d.f.f.m.", "MP19 SEPA Direct Debit - Codice Scadenze 101"},
    });
}

// ModalitaPagamento of the e-invoice, as the payment rows take them.
Rows PaymentMethodRows()
{
    return MakeRows({
        {"MP01", "contanti"},
        {"MP02", "assegno"},
        {"MP03", "assegno circolare"},
        {"MP04", "contanti presso Tesoreria"},
        {"MP05", "bonifico"},
        {"MP06", "vaglia cambiario"},
        {"MP07", "bollettino bancario"},
        {"MP08", "carta di pagamento"},
        {"MP09", "RID"},
        {"MP10", "RID utenze"},
        {"MP11", "RID veloce"},
        {"MP12", "RIBA"},
        {"MP13", "MAV"},
        {"MP14", "quietanza erario"},
        {"MP15", "giroconto su conti di contabilità speciale"},
        {"MP16", "domiciliazione bancaria"},
        {"MP17", "domiciliazione postale"},
        {"MP18", "bollettino di c/c postale"},
        {"MP19", "SEPA Direct Debit"},
        {"MP20", "SEPA Direct Debit CORE"},
        {"MP21", "SEPA Direct Debit B2B"},
        {"MP22", "Trattenuta su somme già riscosse"},
        {"MP23", "PagoPA"},
    });
}

Rows TransportReasonRows()
{
    return MakeRows({
        {"Vendita", ""},
        {"Conto visione", ""},
        {"Conto deposito", ""},
        {"Conto lavorazione", ""},
        {"Reso", ""},
        {"Reso da lavorazione", ""},
        {"Riparazione", ""},
        {"Sostituzione in garanzia", ""},
        {"Omaggio", ""},
        {"Trasferimento tra sedi", ""},
    });
}

Rows TransportMeansRows()
{
    return MakeRows({{"Mittente", ""}, {"Destinatario", ""}, {"Vettore", ""}});
}

// Who pays the carriage, as the delivery notes print it.
Rows CarriageRows()
{
    return MakeRows({{"Franco", ""}, {"Assegnato", ""}, {"Franco con addebito in fattura", ""}});
}

// TerminiResa of the e-invoice: the Incoterms 2020 rules, with the porto of the delivery notes.
Rows DeliveryTermsRows()
{
    return MakeRows({
        {"EXW", "Franco fabbrica (porto assegnato)"},
        {"FCA", "Franco vettore"},
        {"CPT", "Trasporto pagato fino a"},
        {"CIP", "Trasporto e assicurazione pagati fino a"},
        {"DAP", "Reso al luogo di destinazione (porto franco)"},
        {"DPU", "Reso al luogo di destinazione scaricato"},
        {"DDP", "Reso sdoganato"},
        {"FAS", "Franco lungo bordo"},
        {"FOB", "Franco a bordo"},
        {"CFR", "Costo e nolo"},
        {"CIF", "Costo, assicurazione e nolo"},
    });
}

Rows GoodsAppearanceRows()
{
    return MakeRows({{"Colli", ""}, {"Scatole", ""}, {"Cartoni", ""}, {"Pallet", ""}, {"Buste", ""},
                     {"Sacchi", ""}, {"Fusti", ""}, {"Sfuso", ""}});
}

// The value tables of the fields that play the given roles in a standard archive, as the archive
// folder holds it (its structure read once); an entry is empty when the archive, the field or its
// table is missing.
std::vector<QString> StoredRoleTables(Tarchivio kind, const QString& archiveName, std::initializer_list<int> roles)
{
    std::vector<QString> tables(roles.size());
    const QString structure = FindExistingPath(StructureFilePath(archiveName));
    // A damaged structure is the archive load's to report, once.
    if (!FileExists(structure) || !CheckStructureFile(structure).isEmpty())
        return tables;
    ArchiveDescriptor archive;
    NewArchiveDescriptor(archive, kind, archiveName);
    archive->DAT.TipoArchArticoliOk = IsArticleTypedArchive(0, kind);
    QString name = archiveName;
    if (!LOAD_A1K(name, archive->Arita, archive->TP_ARC, archive->DatiCampi, archive->NUMARCH))
        return tables;
    LoadNomeCampiDef(archive.get());
    size_t i = 0;
    for (const int role : roles) {
        const int n = GetPredefinedFieldNumber(archive.get(), role);
        const QString table = n > 0 ? archive->DatiCampi[size_t(n)].NFTAB.trimmed() : QString();
        tables[i++] = IsNoTableName(table) ? QString() : table;
    }
    return tables;
}

bool TableFileExists(const QString& path)
{
    if (FileExists(FindExistingPath(path)))
        return true;
    // The reader falls back on the ".tad" twin: a user's table of that name is a table too.
    QString twin = path;
    twin.chop(3);
    return FileExists(FindExistingPath(twin + QStringLiteral("tad")));
}

bool WriteTable(const QString& path, const Rows& rows)
{
    TextFile file;
    file.OpenRewrite(path);
    if (!CheckWriteIOResult(QStringLiteral("InstallDefaultTables")) || !file.isOpen())
        return false;
    for (const auto& [value, comment] : rows) {
        file.WriteLine(value);
        file.WriteLine(comment);
    }
    // The table is in place only once closed.
    const bool closed = file.Close();
    return CheckWriteIOResult(QStringLiteral("InstallDefaultTables")) && closed;
}

}  // namespace

std::vector<std::pair<QString, QString>> DefaultTransportList(TransportList list)
{
    switch (list) {
    case TransportList::Reason: return TransportReasonRows();
    case TransportList::Means: return TransportMeansRows();
    case TransportList::Carriage: return CarriageRows();
    case TransportList::GoodsAppearance: return GoodsAppearanceRows();
    }
    return {};
}

bool InstallTableIfMissing(const QString& path, const std::vector<std::pair<QString, QString>>& rows)
{
    if (path.isEmpty() || TableFileExists(path))
        return false;
    return WriteTable(path, rows);
}

std::vector<DefaultTable> DefaultInstallationTables()
{
    std::vector<DefaultTable> tables;
    const auto add = [&](const QString& name, Rows rows) {
        if (IsNoTableName(name))
            return;
        for (const DefaultTable& t : tables) {
            if (t.name.compare(name, Qt::CaseInsensitive) == 0)
                return;
        }
        tables.push_back({name, std::move(rows)});
    };
    const QString customers = QStringLiteral("CLIENTI");
    const QString suppliers = QStringLiteral("FORNITOR");
    const QString articles = QStringLiteral("ARTICOLI");

    const std::vector<QString> articleTables = StoredRoleTables(AArticoli78, articles, {5, 4});
    add(articleTables[0], VatRows());
    add(articleTables[1], UnitRows());

    // The due-date codes: the table of the parties' "Codice Scadenze", else the program's own; then
    // their payment conditions.
    const std::vector<QString> customerTables = StoredRoleTables(AClienti7, customers, {19, 37});
    const std::vector<QString> supplierTables = StoredRoleTables(AFornitori7, suppliers, {19, 29});
    add(customerTables[0], PaymentTermsCodeRows());
    add(supplierTables[0], PaymentTermsCodeRows());
    if (customerTables[0].isEmpty() || supplierTables[0].isEmpty())
        add(QStringLiteral("ScadFat1"), PaymentTermsCodeRows());
    add(customerTables[1], PaymentConditionRows());
    add(supplierTables[1], PaymentConditionRows());

    // The pickers of the e-invoice data page: the payment rows' method column, the transport data.
    add(QStringLiteral("Tab_242_1"), PaymentMethodRows());
    add(QStringLiteral("Tab2193"), DefaultTransportList(TransportList::Reason));
    add(QStringLiteral("Tab2192"), DefaultTransportList(TransportList::Means));
    add(QStringLiteral("Tab2195"), DefaultTransportList(TransportList::GoodsAppearance));
    add(QStringLiteral("Tab21911"), DeliveryTermsRows());
    return tables;
}

int InstallDefaultTables()
{
    if (ExitRequested)
        return 0;
    int written = 0;
    for (const DefaultTable& table : DefaultInstallationTables()) {
        if (InstallTableIfMissing(GetLookupTablePath(table.name, false), table.rows))
            ++written;
    }
    return written;
}

}  // namespace zel
