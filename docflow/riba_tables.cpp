/*
 * Supplies the two field tables the RiBa form works from and fills blank bank values from the
 * company's own data. One builder turns a list of field descriptions into a Windows-1252 text, two
 * functions hold the lists for the bank data and for the receipts, and the installer writes each
 * text into the system folder when it is not there yet. The filler addresses values by their row
 * number in the bank table, so the order of that list and the numbers used in the filler must
 * change together.
 */
#include "docflow/riba_tables.h"

#include "core/company_sender_data.h"
#include "core/file_io.h"
#include "core/program_folders.h"
#include "core/text_utils.h"
#include "core/windows1252.h"

#include <initializer_list>

namespace zel {
namespace {

// One table row without its number, which comes from the position in the list. The texts are read
// as UTF-8 when the row is written out.
struct RibaField {
    const char* record;
    int length;
    bool mandatory;
    bool numeric;
    const char* name;
    const char* description;
};

// Emits one cell per line, seven for each field. The cells in the loop must keep the order of the
// headings, since only its position tells which column a line belongs to.
QByteArray TableText(const char* title, std::initializer_list<RibaField> fields)
{
    QStringList lines;
    // The row count includes the heading row, so 14 fields give 15 and 20 fields give 21.
    lines << QString::fromUtf8(title) << QString::number(fields.size() + 1) << QStringLiteral("7");
    lines << QStringLiteral("N.") << QStringLiteral("Rec.") << QStringLiteral("Lung.") << QStringLiteral("O/F")
          << QStringLiteral("N/A") << QStringLiteral("Nome Campo") << QStringLiteral("Descrizione");
    int n = 0;
    for (const RibaField& f : fields) {
        lines << QString::number(++n) << QString::fromUtf8(f.record) << QString::number(f.length)
              << QString(f.mandatory ? QStringLiteral("O") : QStringLiteral("F"))
              << QString(f.numeric ? QStringLiteral("N") : QStringLiteral("A")) << QString::fromUtf8(f.name)
              << QString::fromUtf8(f.description);
    }
    return EncodeWindows1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// False covers both a table already present and a write that did not succeed, so the caller counts
// just the files it put in place.
bool WriteIfMissing(const QString& path, const QByteArray& bytes)
{
    if (FileExists(FindExistingPath(path)))
        return false;
    return ReplaceFileContents(path, bytes);
}

// Trimming makes a value of blanks count as empty in the tests of the filler.
QString Company(const char* key)
{
    return CompanySenderData.value(QString::fromLatin1(key)).trimmed();
}

}  // namespace

QByteArray RibaBankTableText()
{
    // Inserting or moving a field here shifts the numbers after it, and the filler would then put
    // the company's values into the wrong fields.
    return TableText("Dati della banca e del creditore per il file Ri.Ba.",
                     {
                         {"IB", 5, true, false, "Codice SIA mittente",
                          "Codice SIA dell'azienda che invia il file, assegnato dalla banca"},
                         {"IB", 5, true, true, "ABI banca ricevente", "Codice ABI della banca a cui si invia il file"},
                         {"IB", 6, false, false, "Campo a disposizione", "Dato facoltativo dell'intestazione"},
                         {"IB", 7, false, false, "Qualificatore flusso", "Dato facoltativo dell'intestazione"},
                         {"14", 5, true, true, "ABI banca assuntrice", "Codice ABI della banca del creditore"},
                         {"14", 5, true, true, "CAB banca assuntrice", "Codice CAB della banca del creditore"},
                         {"14", 12, true, false, "Conto corrente", "Numero del conto del creditore"},
                         {"14", 5, false, false, "Codice azienda", "Codice dell'azienda presso la banca"},
                         {"50", 16, true, false, "Codice fiscale creditore", "Codice fiscale o partita IVA del creditore"},
                         {"51", 20, true, false, "Denominazione creditore", "Nome breve del creditore"},
                         {"51", 15, false, false, "Dati ulteriori creditore", "Dato facoltativo del creditore"},
                         {"51", 10, false, true, "Numero autorizzazione", "Autorizzazione al bollo virtuale"},
                         {"51", 10, false, false, "Data autorizzazione", "Data dell'autorizzazione (gg/mm/aaaa)"},
                         {"20", 96, true, false, "Descrizione creditore",
                          "Nome, indirizzo e comune del creditore (4 righe di 24 caratteri)"},
                     });
}

QByteArray RibaDetailTableText()
{
    // The third field holds whole cents, so a receipt of 125,50 is 12550 there.
    return TableText("Dettaglio delle ricevute del file Ri.Ba.",
                     {
                         {"14", 7, true, true, "N.", "Numero progressivo della ricevuta"},
                         {"14", 10, true, false, "Data Pagamento", "Data di scadenza (gg/mm/aaaa)"},
                         {"14", 13, true, true, "Importo (cent.)", "Importo in centesimi"},
                         {"50", 80, true, false, "Riferimenti al debito", "Documento a cui si riferisce la ricevuta"},
                         {"14", 16, false, false, "Codice cliente", "Codice del debitore"},
                         {"30", 60, true, false, "Descrizione debitore", "Nome del debitore"},
                         {"30", 16, true, false, "Codice fiscale / P.IVA", "Codice fiscale o partita IVA del debitore"},
                         {"40", 30, true, false, "Indirizzo", "Indirizzo del debitore"},
                         {"40", 5, true, true, "CAP", "Codice di avviamento postale del debitore"},
                         {"40", 25, true, false, "Comune", "Comune e provincia del debitore"},
                         {"40", 50, false, false, "Banca domiciliataria", "Banca del debitore"},
                         {"14", 5, true, true, "ABI", "Codice ABI della banca del debitore"},
                         {"14", 5, false, true, "CAB", "Codice CAB della banca del debitore"},
                         {"14", 1, false, false, "Tipo debitore", "\"B\" per una banca"},
                         {"51", 10, true, true, "Numero ricevuta", "Numero della ricevuta"},
                         {"70", 12, false, false, "Dato libero", "Dato facoltativo"},
                         {"70", 1, false, true, "Tipo documento", "Dato facoltativo"},
                         {"70", 1, false, true, "Richiesta esito", "Dato facoltativo"},
                         {"70", 1, false, true, "Stampa avviso", "Dato facoltativo"},
                         {"70", 17, false, false, "Chiavi di controllo", "Dato facoltativo"},
                     });
}

int InstallRibaTables()
{
    // Each table is handled on its own, so a folder lacking one of them receives just that one;
    // the result is 0, 1 or 2.
    int written = 0;
    if (WriteIfMissing(JoinSysFolder(QStringLiteral("RiBaDati.txt")), RibaBankTableText()))
        ++written;
    if (WriteIfMissing(JoinSysFolder(QStringLiteral("RiBaDett.txt")), RibaDetailTableText()))
        ++written;
    return written;
}

int FillRibaBankValuesFromCompany(QStringList& values)
{
    int filled = 0;
    // A row beyond the end of the list is skipped, so row 14 is reached only with at least 15
    // entries. Index 0 belongs to no field.
    const auto fill = [&](int row, const QString& value) {
        if (row >= values.size() || IsNotBlank(values.at(row)) || IsBlank(value))
            return;
        values[row] = value;
        ++filled;
    };
    QString fiscal = Company("CedentePrestatore/CodiceFiscale");
    // The VAT number stands in for a missing fiscal code, as the description of field 9 allows.
    if (fiscal.isEmpty())
        fiscal = Company("CedentePrestatore/IdFiscaleIVA/IdCodice");
    const QString name = Company("CedentePrestatore/Anagrafica/Denominazione");
    fill(9, fiscal);
    fill(10, name);
    if (!name.isEmpty()) {
        // Four lines of 24 characters: the name, the address, the postal code and town, the VAT number.
        const QString town = (Company("CedentePrestatore/Sede/CAP") + u' ' + Company("CedentePrestatore/Sede/Comune") +
                              u' ' + Company("CedentePrestatore/Sede/Provincia"))
                                 .simplified();
        const QString vat = Company("CedentePrestatore/IdFiscaleIVA/IdCodice");
        QString description;
        // Cutting and padding each piece to 24 characters keeps the offsets fixed: a name of 10
        // characters gets 14 spaces, and the address starts at offset 24. An empty address still
        // takes its 24 spaces. Four pieces make 96, the length of field 14.
        for (const QString& line : {name, Company("CedentePrestatore/Sede/Indirizzo"), town,
                                    vat.isEmpty() ? QString() : QStringLiteral("P.IVA ") + vat})
            description += line.left(24).leftJustified(24, u' ');
        // Trimming drops the padding at the end, including the whole fourth line when there is no
        // VAT number; the padding between the lines stays.
        fill(14, description.trimmed());
    }
    // An Italian IBAN: "IT", two check digits, the CIN, then ABI, CAB and the account of 12.
    const QString iban = Company("DatiPagamento/IBAN").remove(u' ').toUpper();
    // The lengths 2 + 2 + 1 put the ABI at offset 5, the CAB at 10 and the account at 15, which
    // ends at 27. Another length or country leaves these four rows as they are.
    if (iban.size() == 27 && iban.startsWith(QStringLiteral("IT"))) {
        fill(2, iban.mid(5, 5));
        fill(5, iban.mid(5, 5));
        fill(6, iban.mid(10, 5));
        fill(7, iban.mid(15, 12));
    }
    return filled;
}

}  // namespace zel
