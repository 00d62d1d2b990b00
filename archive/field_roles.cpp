/*
 * Holds the standard roles of article, customer and supplier archives with their default look, and
 * ties each role to the archive field that carries its name. The tables at the top answer the
 * default queries by 1-based role id. Role names live in NomeCampiDef3, are loaded from or saved
 * to a text file per archive, and are matched against the field names to fill CorrCampiDef3. From
 * that map come the special column indexes in DAT. After names change the map must be rebuilt
 * before the indexes, which RebuildPredefinedFieldMap does in that order.
 */
#include "archive/field_roles.h"

#include "archive/archive_model.h"
#include "archive/field_definition_editor.h"
#include "archive/system_parameters.h"
#include "core/file_io.h"
#include "core/io_checks.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "core/text_utils.h"

namespace zel {
namespace {

// One row of a role table. A row's place is its role id minus one, so rows may be added only at
// the end: inserting one would shift the ids that the name files, the map and
// ComputeSpecialColumnIndexes rely on.
struct RoleDefaults {
    // Points to a UTF-16 literal with static lifetime; it is turned into a QString on each query
    // and never freed.
    const char16_t* name;
    // 0 stands for no default width, as in the extra detail columns, and reads the same as the
    // answer for an unknown role.
    int width;
    int kind;
    // A rounding code as RoundingControlsFromCode reads it, 0 for none. Code 12 gives item 6 with
    // decimals 2, and code 26 gives item 9 with decimals 1.
    int rounding;
    int page;
    // Red sits in the low byte, so 0x0000FF is red and 0xFF0000 is blue, the reverse of the usual
    // web notation.
    int colour;  // 0x00BBGGRR, 0 for none
};

// Short local names for the shared kind constants, which keep the table rows below on one line
// each.
constexpr int RoleText = kRoleKindText;
constexpr int RoleNumber = kRoleKindNumber;
constexpr int RoleDate = kRoleKindDate;

// art: 83 roles
const RoleDefaults kArticleRoles[] = {
    {u"Codice Articolo", 15, RoleText, 0, 0, 0x0000FF},  // 1
    {u"Codice a Barre", 15, RoleText, 0, 0, 0},  // 2
    {u"Descrizione", 60, RoleText, 0, 0, 0x800000},  // 3
    {u"Unità di Misura", 9, RoleText, 0, 4, 0},  // 4
    {u"IVA", 4, RoleNumber, 10, 3, 0x800000},  // 5
    {u"Prezzo 1", 9, RoleNumber, 12, 1, 0xFF0000},  // 6
    {u"Prezzo 2", 9, RoleNumber, 12, 1, 0xFF0000},  // 7
    {u"Prezzo 3", 9, RoleNumber, 12, 1, 0xFF0000},  // 8
    {u"Prezzo 4", 9, RoleNumber, 12, 1, 0xFF0000},  // 9
    {u"Prezzo 5", 9, RoleNumber, 12, 1, 0xFF0000},  // 10
    {u"Sconti sulle Vendite", 15, RoleText, 0, 5, 0x008000},  // 11
    {u"Scorta Minima", 9, RoleNumber, 10, 4, 0x800080},  // 12
    {u"Consegna Giorni", 2, RoleNumber, 0, 3, 0},  // 13
    {u"Cod. Art. Fornitore", 15, RoleText, 0, 0, 0},  // 14
    {u"Ricarico %", 4, RoleNumber, 10, 5, 0},  // 15
    {u"Cat. Merceologica", 3, RoleNumber, 0, 5, 0x4080FF},  // 16
    {u"Categoria A", 3, RoleNumber, 0, 5, 0x4080FF},  // 17
    {u"Categoria B", 3, RoleNumber, 0, 5, 0x4080FF},  // 18
    {u"Cat. C o Magazzino", 3, RoleNumber, 0, 5, 0x4080FF},  // 19
    {u"No Inventario", 1, RoleText, 0, 3, 0},  // 20
    {u"Quantità Iniziale", 9, RoleNumber, 10, 4, 0},  // 21
    {u"Quantità Attuale", 9, RoleNumber, 10, 4, 0x0000FF},  // 22
    {u"Fornitori", 60, RoleText, 0, 2, 0},  // 23
    {u"Data Ultima Fornitura", 10, RoleDate, 0, 2, 0},  // 24
    {u"Data Penultimo Costo", 10, RoleDate, 0, 2, 0},  // 25
    {u"Data Terzultimo Costo", 10, RoleDate, 0, 2, 0},  // 26
    {u"Quantità Ultima Fornitura", 9, RoleNumber, 10, 2, 0},  // 27
    {u"Costo Ultimo", 9, RoleNumber, 12, 2, 0x0000FF},  // 28
    {u"Costo Penultimo", 9, RoleNumber, 12, 2, 0x000080},  // 29
    {u"Costo Terzultimo", 9, RoleNumber, 12, 2, 0x000080},  // 30
    {u"Costo Medio Storico", 9, RoleNumber, 12, 2, 0x000080},  // 31
    {u"Carico Quantità", 9, RoleNumber, 10, 0, 0},  // 32
    {u"Carico Valore", 15, RoleNumber, 12, 0, 0},  // 33
    {u"Venduto Quantità", 9, RoleNumber, 10, 0, 0},  // 34
    {u"Venduto Valore", 15, RoleNumber, 12, 0, 0},  // 35
    {u"Prezzo Medio Vendita", 9, RoleNumber, 12, 1, 0xFF0000},  // 36
    {u"Venduto medio giornaliero", 9, RoleNumber, 10, 5, 0x008000},  // 37
    {u"Data Prima Vendita", 10, RoleDate, 0, 0, 0},  // 38
    {u"Data Ultima Vendita", 10, RoleDate, 0, 0, 0},  // 39
    {u"Quantità Inventario", 9, RoleNumber, 10, 4, 0},  // 40
    {u"Costo Medio Inventario", 9, RoleNumber, 12, 2, 0x000080},  // 41
    {u"Pezzi x Confezione", 5, RoleNumber, 0, 3, 0x800080},  // 42
    {u"Provvigione Agente %", 4, RoleNumber, 10, 5, 0xFF00FF},  // 43
    {u"Provvig. Sub-Agente %", 4, RoleNumber, 10, 5, 0xFF00FF},  // 44
    {u"Info", 60, RoleText, 0, 0, 0},  // 45
    {u"Ultimi Clienti", 60, RoleText, 0, 0, 0},  // 46
    {u"Quantità Impegnata", 9, RoleNumber, 10, 4, 0xFF00FF},  // 47
    {u"Peso Unitario", 7, RoleNumber, 10, 3, 0},  // 48
    {u"Quantità in Arrivo", 9, RoleNumber, 10, 4, 0xFF00FF},  // 49
    {u"Taglia/Misura", 4, RoleText, 0, 3, 0},  // 50
    {u"Colore", 7, RoleText, 0, 3, 0},  // 51
    {u"Costo Medio Attuale", 9, RoleNumber, 12, 0, 0x000080},  // 52
    {u"Spese Varie / CONAI", 9, RoleNumber, 26, 0, 0},  // 53
    {u"Attivo S/N", 1, RoleText, 0, 0, 0},  // 54
    {u"Note ...", 60, RoleText, 0, 0, 0},  // 55
    {u"Scadenza", 10, RoleText, 0, 0, 0},  // 56
    {u"Colore sfondo", 8, RoleText, 0, 0, 0},  // 57
    {u"Gruppi per la ricerca", 15, RoleText, 0, 0, 0},  // 58
    {u"Articolo composto", 1, RoleText, 0, 0, 0},  // 59
    {u"Costo senza Sconto", 9, RoleNumber, 12, 2, 0x000080},  // 60
    {u"Sconti sugli Acquisti", 15, RoleText, 0, 2, 0xFF0000},  // 61
    {u"Q.tà di default", 7, RoleNumber, 10, 4, 0},  // 62
    {u"Lotto di Produzione", 10, RoleText, 0, 3, 0x800080},  // 63
    {u"Percorso cartella", 60, RoleText, 0, 0, 0},  // 64
    {u"Rotazione Quantità Mag.", 7, RoleNumber, 10, 4, 0},  // 65
    {u"Giacenza media in gg", 7, RoleNumber, 10, 4, 0},  // 66
    {u"Rotazione Valore Mag.", 7, RoleNumber, 10, 4, 0},  // 67
    {u"Quantità Disponibile", 9, RoleNumber, 10, 4, 0xFF00FF},  // 68
    {u"Fattore di Conversione", 9, RoleNumber, 26, 4, 0},  // 69
    {u"In promozione dal al", 21, RoleText, 0, 5, 0},  // 70
    {u"Ricerca Rapida", 3, RoleText, 0, 3, 0},  // 71
    {u"Tabella Prezzi x Quantità", 4, RoleText, 0, 0, 0},  // 72
    {u"Colonna aggiuntiva dett. 1", 0, RoleText, 0, 0, 0},  // 73
    {u"Colonna aggiuntiva dett. 2", 0, RoleText, 0, 0, 0},  // 74
    {u"Colonna aggiuntiva dett. 3", 0, RoleText, 0, 0, 0},  // 75
    {u"Colonna aggiuntiva dett. 4", 0, RoleText, 0, 0, 0},  // 76
    {u"Colonna aggiuntiva dett. 5", 0, RoleText, 0, 0, 0},  // 77
    {u"Colonna aggiuntiva dett. 6", 0, RoleText, 0, 0, 0},  // 78
    {u"Descrizione Breve", 0, RoleText, 0, 0, 0},  // 79
    {u"Prezzo Minimo", 9, RoleNumber, 12, 1, 0xFF0000},  // 80
    {u"Sconto Max in %", 8, RoleText, 0, 5, 0x008000},  // 81
    {u"Codice Confezione", 15, RoleText, 0, 0, 0},  // 82
    {u"Esportare su Ecommerce S/N", 1, RoleText, 0, 0, 0},  // 83
};
// cli: 62 roles
const RoleDefaults kCustomerRoles[] = {
    {u"Ragione Sociale", 45, RoleText, 0, 1, 0x800000},  // 1
    {u"Continuazione Rag. Soc.", 45, RoleText, 0, 1, 0x800000},  // 2
    {u"Indirizzo", 45, RoleText, 0, 1, 0},  // 3
    {u"Città", 45, RoleText, 0, 1, 0x000080},  // 4
    {u"Provincia", 2, RoleText, 0, 1, 0},  // 5
    {u"CAP", 5, RoleText, 0, 1, 0},  // 6
    {u"Regione", 21, RoleText, 0, 1, 0},  // 7 (as long as "FRIULI VENEZIA GIULIA")
    {u"CODICE", 5, RoleNumber, 0, 0, 0},  // 8
    {u"Partita IVA", 11, RoleText, 0, 2, 0xFF0000},  // 9
    {u"Codice Fiscale", 16, RoleText, 0, 2, 0x000080},  // 10
    {u"Fatturato Precedente", 12, RoleNumber, 12, 3, 0x800000},  // 11
    {u"Fatturato Attuale", 12, RoleNumber, 12, 3, 0x800000},  // 12
    {u"Incremento Fatturato", 8, RoleNumber, 10, 3, 0xFF0000},  // 13
    {u"Saldo Attuale", 10, RoleNumber, 12, 3, 0x0000FF},  // 14
    {u"Fatturato Complessivo", 12, RoleNumber, 12, 3, 0x800000},  // 15
    {u"Data Ultima Fornitura", 10, RoleDate, 0, 3, 0xFF0000},  // 16
    {u"Importo Ultima Fornitura", 10, RoleNumber, 12, 3, 0x000080},  // 17
    {u"Fido Concesso", 10, RoleNumber, 12, 3, 0},  // 18
    {u"Codice Scadenze", 9, RoleNumber, 0, 4, 0xFF00FF},  // 19
    {u"Sconto", 3, RoleText, 0, 5, 0x0000FF},  // 20
    {u"Listino", 1, RoleNumber, 0, 5, 0xFF0000},  // 21
    {u"Categoria A", 3, RoleNumber, 0, 5, 0x008000},  // 22
    {u"Categoria B", 3, RoleNumber, 0, 5, 0x008000},  // 23
    {u"Categoria C", 3, RoleNumber, 0, 5, 0x008000},  // 24
    {u"Dest. Merce 1", 45, RoleText, 0, 1, 0x800000},  // 25
    {u"Dest. Merce 2", 45, RoleText, 0, 1, 0x800000},  // 26
    {u"Dest. Merce 3", 45, RoleText, 0, 1, 0x800000},  // 27
    {u"Attivo S/N", 1, RoleText, 0, 0, 0},  // 28
    {u"Note ...", 60, RoleText, 0, 0, 0},  // 29
    {u"Email", 60, RoleText, 0, 2, 0xFF0000},  // 30
    {u"Scadenza", 10, RoleText, 0, 0, 0},  // 31
    {u"Colore sfondo", 8, RoleNumber, 0, 0, 0},  // 32
    {u"Banca d'Appoggio", 45, RoleText, 0, 4, 0x800080},  // 33
    {u"Codice ABI", 5, RoleText, 0, 4, 0x800080},  // 34
    {u"Codice CAB", 5, RoleText, 0, 4, 0x800080},  // 35
    {u"Gruppi per la ricerca", 10, RoleText, 0, 0, 0},  // 36
    {u"Condizioni di Pagamento", 45, RoleText, 0, 4, 0x4080FF},  // 37
    {u"Provvigione Agente %", 5, RoleNumber, 10, 5, 0xFF00FF},  // 38
    {u"Provvig. Sub-Agente %", 5, RoleNumber, 10, 5, 0xFF00FF},  // 39
    {u"Tipo Incasso", 75, RoleText, 0, 0, 0},  // 40
    {u"Fatturato Medio", 10, RoleNumber, 12, 3, 0x800000},  // 41
    {u"Percorso cartella", 60, RoleText, 0, 0, 0},  // 42
    {u"Ritenuta d'Acconto", 5, RoleNumber, 10, 0, 0},  // 43
    {u"Contributo Cassa", 5, RoleNumber, 10, 0, 0},  // 44
    {u"Ricerca Rapida", 3, RoleText, 0, 0, 0},  // 45
    {u"IVA sui documenti", 4, RoleText, 0, 0, 0},  // 46
    {u"Esenzione CONAI in %", 5, RoleNumber, 10, 5, 0xFF00FF},  // 47
    {u"Emettere Fattura Elett. S/N", 1, RoleText, 0, 0, 0},  // 48
    {u"Persona Fisica (S/N)", 1, RoleText, 0, 2, 0x0000FF},  // 49
    {u"Prefisso fiscale paese (IT)", 2, RoleText, 0, 0, 0},  // 50
    {u"Titolo Onorifico", 10, RoleText, 0, 0, 0},  // 51
    {u"Numero codice EORI", 17, RoleText, 0, 0, 0},  // 52
    {u"Codice Ufficio o SdI", 7, RoleText, 0, 0, 0x0000FF},  // 53
    {u"Tipo trasferimento DdT", 1, RoleText, 0, 0, 0},  // 54
    {u"Split Payment (S/N)", 1, RoleText, 0, 0, 0},  // 55
    {u"Codice Punto Vendita $ Tipo", 20, RoleText, 0, 0, 0},  // 56
    {u"Privato o Ente (P/E)", 1, RoleText, 0, 0, 0},  // 57
    {u"PEC", 60, RoleText, 0, 2, 0x0000FF},  // 58
    {u"Rag.Soc. x Esportazione Doc.", 32, RoleText, 0, 0, 0},  // 59
    {u"Codice x Esportazione Doc.", 8, RoleText, 0, 0, 0},  // 60
    {u"Esportare su Ecommerce S/N", 1, RoleText, 0, 0, 0},  // 61
    {u"Info", 0, RoleText, 0, 0, 0},  // 62
};
// for: 49 roles
const RoleDefaults kSupplierRoles[] = {
    {u"Ragione Sociale", 45, RoleText, 0, 1, 0x800000},  // 1
    {u"Continuazione Rag. Soc.", 45, RoleText, 0, 1, 0x800000},  // 2
    {u"Indirizzo", 45, RoleText, 0, 1, 0},  // 3
    {u"Città", 45, RoleText, 0, 1, 0x000080},  // 4
    {u"Provincia", 2, RoleText, 0, 1, 0},  // 5
    {u"CAP", 5, RoleText, 0, 1, 0},  // 6
    {u"Regione", 21, RoleText, 0, 1, 0},  // 7 (as long as "FRIULI VENEZIA GIULIA")
    {u"CODICE", 5, RoleNumber, 0, 0, 0},  // 8
    {u"Partita IVA", 11, RoleText, 0, 2, 0xFF0000},  // 9
    {u"Codice Fiscale", 16, RoleText, 0, 2, 0x000080},  // 10
    {u"Fatturato Precedente", 12, RoleNumber, 12, 3, 0x800000},  // 11
    {u"Fatturato Attuale", 12, RoleNumber, 12, 3, 0x800000},  // 12
    {u"Incremento Fatturato", 8, RoleNumber, 10, 3, 0xFF0000},  // 13
    {u"Saldo Attuale", 10, RoleNumber, 12, 3, 0x0000FF},  // 14
    {u"Fatturato Complessivo", 12, RoleNumber, 12, 3, 0x800000},  // 15
    {u"Data Ultima Fornitura", 10, RoleDate, 0, 3, 0xFF0000},  // 16
    {u"Importo Ultima Fornitura", 10, RoleNumber, 12, 3, 0x000080},  // 17
    {u"Fido Concesso", 10, RoleNumber, 12, 3, 0},  // 18
    {u"Codice Scadenze", 9, RoleNumber, 0, 4, 0xFF00FF},  // 19
    {u"Sconto", 2, RoleText, 0, 5, 0x0000FF},  // 20
    {u"Listino", 1, RoleNumber, 0, 5, 0xFF0000},  // 21
    {u"Cod. Prima Nota", 60, RoleText, 0, 0, 0},  // 22
    {u"Attivo S/N", 1, RoleText, 0, 0, 0},  // 23
    {u"Note ...", 60, RoleText, 0, 0, 0},  // 24
    {u"Email", 60, RoleText, 0, 2, 0xFF0000},  // 25
    {u"Scadenza", 10, RoleText, 0, 0, 0},  // 26
    {u"Colore sfondo", 8, RoleNumber, 0, 0, 0},  // 27
    {u"Gruppi per la ricerca", 12, RoleText, 0, 0, 0},  // 28
    {u"Condizioni di Pagamento", 45, RoleText, 0, 4, 0x4080FF},  // 29
    {u"Tipo Pagamento", 75, RoleText, 0, 0, 0},  // 30
    {u"Fatturato Medio", 10, RoleNumber, 12, 3, 0x800000},  // 31
    {u"Percorso cartella", 60, RoleText, 0, 0, 0},  // 32
    {u"Ritenuta d'Acconto", 5, RoleNumber, 10, 0, 0},  // 33
    {u"Contributo Cassa", 5, RoleNumber, 10, 0, 0},  // 34
    {u"Ricerca Rapida", 3, RoleText, 0, 0, 0},  // 35
    {u"IVA sui documenti", 2, RoleNumber, 10, 0, 0},  // 36
    {u"Prefisso Lotti", 5, RoleText, 0, 0, 0},  // 37
    {u"Categoria A", 3, RoleText, 0, 5, 0x008000},  // 38
    {u"Categoria B", 3, RoleText, 0, 5, 0x008000},  // 39
    {u"Categoria C", 3, RoleText, 0, 5, 0x008000},  // 40
    {u"Persona Fisica (S/N)", 1, RoleText, 0, 0, 0x0000FF},  // 41
    {u"Rag.Soc. Esportazione Doc.", 32, RoleText, 0, 0, 0},  // 42
    {u"Codice x Esportazione Doc.", 8, RoleText, 0, 0, 0},  // 43
    {u"Provvigione Agente %", 0, RoleText, 0, 0, 0},  // 44
    {u"Provvig. Sub-Agente %", 0, RoleText, 0, 0, 0},  // 45
    {u"Esportare su Ecommerce S/N", 1, RoleText, 0, 0, 0},  // 46
    {u"Info", 0, RoleText, 0, 0, 0},  // 47
    {u"Codice Ufficio o SdI", 7, RoleText, 0, 0, 0x0000FF},  // 48
    {u"PEC", 60, RoleText, 0, 0, 0x0000FF},  // 49
};

// Bounds-checked lookup by role id. The table length N is deduced from the array, so the limit
// follows when rows are added. With the 83 article roles, id 83 gives element 82, while 0 and 84
// give a null pointer that the callers turn into their own default.
template <std::size_t N>
const RoleDefaults* findRole(const RoleDefaults (&table)[N], int roleId)
{
    if (roleId < 1 || roleId > static_cast<int>(N))
        return nullptr;
    return &table[roleId - 1];
}

// Families as the width routine sees them: 0 articles, 1 customers, anything else suppliers.
const RoleDefaults* findByFamilyArticlesCustomers(int family, int roleId)
{
    if (family == 0)
        return findRole(kArticleRoles, roleId);
    if (family == 1)
        return findRole(kCustomerRoles, roleId);
    return findRole(kSupplierRoles, roleId);
}

// The role in the catalogue of the archive's family; none without an archive.
const RoleDefaults* findArchiveRole(const RecArchivio* archive, int roleId)
{
    // The null test must come first, because the family is asked from the archive itself.
    return archive ? findByFamilyArticlesCustomers(GetArchiveFamily(archive), roleId) : nullptr;
}

// Copies a whole table into slots 1 to N and leaves the higher slots as they are, so the caller
// has to clear them beforehand.
template <std::size_t N>
void setNamesFrom(RecArchivio* archive, const RoleDefaults (&table)[N])
{
    // Stops the build if a table grows longer than the slots of an archive, since the loop below
    // would then write past the last role.
    static_assert(N <= kPredefinedRoleSlots);
    for (int id = 1; id <= static_cast<int>(N); ++id)
        archive->NomeCampiDef3[id] = QString::fromUtf16(table[id - 1].name);
}

// Either the archive type or the flag in DAT is enough. This test decides which names
// GetPredefinedFieldDefaultName gives, whereas widths, colours and pages go by GetArchiveFamily.
bool isArticleTyped(const RecArchivio* archive)
{
    return archive->TipoArc7 == AArticoli78 || archive->DAT.TipoArchArticoliOk;
}

}  // namespace

// An id outside the table gives an empty string, unlike the party roles, which give "Libero".
QString GetArticleFieldDefaultName(int roleId)
{
    const RoleDefaults* role = findRole(kArticleRoles, roleId);
    if (!role)
        return {};
    // The six extra detail columns take the captions the user gave them.
    if (roleId >= 73 && roleId <= 78) {
        // Role 73 is the first extra column and has index 0, so role 75 reads ExtraColumnNames[2].
        // A blank caption falls through to the name in the table.
        const QString caption = ExtraColumnNames[roleId - 73];
        if (!IsBlank(caption))
            return caption;
    }
    return QString::fromUtf16(role->name);
}

// The second argument may be an archive type or a family: 1 and 6 pick the customers, any other
// value the suppliers. An id past the end of the chosen table gives "Libero": role 50 is "Prefisso
// fiscale paese (IT)" with 1, but "Libero" with 2, since the supplier table stops at 49.
QString GetPartyFieldDefaultName(int roleId, int kindOrFamily)
{
    const RoleDefaults* role = (kindOrFamily == 1 || kindOrFamily == 6)
                                   ? findRole(kCustomerRoles, roleId)
                                   : findRole(kSupplierRoles, roleId);
    return role ? QString::fromUtf16(role->name) : QStringLiteral("Libero");
}

// Passes the raw archive type on, not the family. For an unknown role the result depends on the
// branch: empty for article archives, "Libero" for the others.
QString GetPredefinedFieldDefaultName(const RecArchivio* archive, int roleId)
{
    if (!archive)
        return {};
    if (isArticleTyped(archive))
        return GetArticleFieldDefaultName(roleId);
    return GetPartyFieldDefaultName(roleId, static_cast<int>(archive->TipoArc7));
}

// Role 5 gives "5 - IVA". An id outside the table still gives the number and the dash, with
// nothing after them.
QString FormatArticleFieldIdAndName(int roleId)
{
    return QString::number(roleId) + QStringLiteral(" - ") + GetArticleFieldDefaultName(roleId);
}

// The same id can differ by family: role 20 is 15 lines down no shared list but a separate row in
// each table, so "Sconto" is 3 wide for family 1 and 2 wide for family 2.
int GetPredefinedFieldDefaultWidth(int roleId, int family)
{
    const RoleDefaults* role = findByFamilyArticlesCustomers(family, roleId);
    return role ? role->width : 0;
}

int GetArchiveFieldDefaultWidth(int roleId, const RecArchivio* archive)
{
    return archive ? GetPredefinedFieldDefaultWidth(roleId, GetArchiveFamily(archive)) : 0;
}

// Both outputs are written on every path, so the caller need not set them first. An unknown role
// comes back as text without rounding.
void GetPredefinedFieldDefaultKind(int roleId, int family, int& kind, int& rounding)
{
    // This one reads the suppliers only for family 2; every other value means customers.
    const RoleDefaults* role = family == 0   ? findRole(kArticleRoles, roleId)
                               : family == 2 ? findRole(kSupplierRoles, roleId)
                                             : findRole(kCustomerRoles, roleId);
    kind = role ? role->kind : kRoleKindText;
    // Rounding has a meaning for numbers alone, so the other kinds get 0 whatever their row says.
    // For family 0, role 6 gives number with code 12 and role 1 gives text with 0.
    rounding = (role && role->kind == kRoleKindNumber) ? role->rounding : 0;
}

// 0 covers three cases alike: no archive, an unknown role, and a role without a colour of its own.
int GetPredefinedFieldDefaultColor(int roleId, const RecArchivio* archive)
{
    const RoleDefaults* role = findArchiveRole(archive, roleId);
    return role ? role->colour : 0;
}

// Page 0 is also a real page value in the tables, so the result does not tell an unknown role from
// one placed there.
int GetPredefinedFieldDefaultPage(int roleId, const RecArchivio* archive)
{
    const RoleDefaults* role = findArchiveRole(archive, roleId);
    return role ? role->page : 0;
}

// Resets the names in memory only; it neither touches the name file nor rebuilds the map, which
// still reflects the earlier names until RebuildPredefinedFieldMap runs.
void SetDefaultPredefinedFieldNames(RecArchivio* archive)
{
    if (!archive)
        return;
    // The tables have different lengths, so all slots are emptied first. Otherwise a supplier
    // archive, which fills 49, could keep older names in the slots above.
    for (int id = 1; id <= kPredefinedRoleSlots; ++id)
        archive->NomeCampiDef3[id].clear();
    const int family = GetArchiveFamily(archive);
    if (family == 0) {
        // Articles go through the name function instead of setNamesFrom so that the user's
        // captions for roles 73 to 78 are taken. The limit is the length of kArticleRoles and must
        // grow with it, or added roles stay empty here.
        for (int id = 1; id <= 83; ++id)
            archive->NomeCampiDef3[id] = GetArticleFieldDefaultName(id);
    } else if (family == 2) {
        setNamesFrom(archive, kSupplierRoles);
    } else {
        setNamesFrom(archive, kCustomerRoles);
    }
}

namespace {

// Loading and saving both take the path from here, so they agree on the file. It is named after
// NOME_ARCH7 and lies in the archive root folder.
QString nameFilePath(const RecArchivio* archive)
{
    return BuildFilePath(ArchiveRootFolder, FileNameInsideFolder(archive->NOME_ARCH7 + QStringLiteral(".NCD")));
}

}  // namespace

// Reads one name per line, where the line's position is the role id, then maps the roles to the
// fields. The archive's field names and Arita must already be in place, because the map is built
// from them at the end.
void LoadNomeCampiDef(RecArchivio* archive)
{
    if (!archive)
        return;
    // The defaults go in before the file is tried, so an archive whose name file cannot be read
    // still has usable names.
    SetDefaultPredefinedFieldNames(archive);
    if (ExitRequested)
        return;
    TextFile file;
    file.OpenRead(nameFilePath(archive));
    // Both tests must pass before the defaults are replaced; if either fails, the loop is skipped
    // and the defaults stand.
    if (CheckReadIOResult(QStringLiteral("LoadNomeCampiDef->") + archive->NOME_ARCH7) && file.isOpen()) {
        // Names are taken as the lines stand; lines missing at the end empty their roles.
        for (int id = 1; id <= kPredefinedRoleSlots; ++id)
            archive->NomeCampiDef3[id] = file.AtEnd() ? QString() : file.ReadLine();
        file.Close();
    }
    // Runs whether or not the file was read, because the default names need their map too.
    RebuildPredefinedFieldMap(archive);
}

// Writes the names in the layout LoadNomeCampiDef expects. Nothing is returned, so the caller gets
// no sign of a failed write, and once ExitRequested is set the file is left alone.
void SaveNomeCampiDef(const RecArchivio* archive)
{
    if (!archive || ExitRequested)
        return;
    TextFile file;
    file.OpenRewrite(nameFilePath(archive));
    if (!CheckWriteIOResult(QStringLiteral("SaveNomeCampiDef")) || !file.isOpen())
        return;
    // Empty roles get their line as well, since leaving one out would move the later names to the
    // wrong ids. Names are cleaned of control characters for the same reason: a line break inside
    // a name would count as an extra line.
    for (int id = 1; id <= kPredefinedRoleSlots; ++id)
        file.WriteLine(TrimAndRemoveControlChars(archive->NomeCampiDef3[id]));
    file.Close();
    // Checked again after closing, so that the writes and the close are covered as well as the
    // opening.
    CheckWriteIOResult(QStringLiteral("SaveNomeCampiDef"));
}

// Compares upper-cased names from field 1 upwards and returns the first match, so of two fields
// with the same name the lower number wins. 0 means no field, and is also the answer for roles
// above kLastMappedRole.
int FindFieldOfPredefinedName(const RecArchivio* archive, int roleId)
{
    if (!archive || roleId < 1 || roleId > kLastMappedRole)
        return 0;
    const QString wanted = UpperCaseText(archive->NomeCampiDef3[roleId]);
    for (int n = 1; n <= archive->Arita; ++n) {
        if (UpperCaseText(archive->DatiCampi[n].NomeCampo) == wanted)
            return n;
    }
    return 0;
}

// To be called whenever role names, field names or their order change, because CorrCampiDef3 holds
// plain field numbers that do not follow such changes.
void RebuildPredefinedFieldMap(RecArchivio* archive)
{
    if (!archive)
        return;
    for (int id = 1; id <= kPredefinedRoleSlots; ++id)
        archive->DAT.CorrCampiDef3[id] = FindFieldOfPredefinedName(archive, id);
    // Comes after the loop because it reads the map just filled.
    ComputeSpecialColumnIndexes(archive);
}

// Works in two steps: the role ids of the archive's family are put into DAT, then nine of them are
// replaced by field numbers looked up in CorrCampiDef3. That map must be current when this is
// called.
void ComputeSpecialColumnIndexes(RecArchivio* archive)
{
    if (!archive)
        return;
    REC_DATILOC& dat = archive->DAT;
    // Only the supplier branch sets this one, so it is cleared here to keep no older value in
    // other archives.
    dat.iNcRegPnot = 0;
    // Role ids per family first; the iNc values become field numbers below.
    struct SpecialRoles {
        // The three constants below fill these members by position, so a change of order here has
        // to be made in each of them too.
        int attivo, email, colSfo, colArt, scadenza, catRic, condPag, ricRapd, tabPrz, note, prcCrt, incPag;
    };
    // 0 marks a column the family has no role for. GetPredefinedFieldNumber answers 0 to role 0,
    // so it stays 0 after the conversion.
    static constexpr SpecialRoles kArticles{54, 0, 57, 51, 56, 58, 0, 71, 72, 55, 64, 0};
    static constexpr SpecialRoles kCustomers{28, 30, 32, 0, 31, 36, 37, 45, 0, 29, 42, 40};
    static constexpr SpecialRoles kSuppliers{23, 25, 27, 0, 26, 28, 29, 35, 0, 24, 32, 30};
    const int family = GetArchiveFamily(archive);
    const SpecialRoles& roles = family == 0 ? kArticles : family == 1 ? kCustomers : kSuppliers;
    dat.iNcAttivo = roles.attivo;
    dat.iNcEmail = roles.email;
    dat.iNcColSfo = roles.colSfo;
    dat.iNcColArt = roles.colArt;
    dat.iNcScadenza = roles.scadenza;
    dat.iNcCatRic = roles.catRic;
    dat.iNcCondPag = roles.condPag;
    dat.iNcRicRapd = roles.ricRapd;
    dat.iNcTabPrz = roles.tabPrz;
    // This value and the next two are not in the conversion list below, so they remain role ids:
    // NcNote is 55 for articles, 29 for customers and 24 for suppliers, whatever fields carry
    // those names.
    dat.NcNote = roles.note;
    dat.NcPrcCrt = roles.prcCrt;
    dat.NcIncPag = roles.incPag;
    // Suppliers also keep the field of their "Cod. Prima Nota".
    if (family != 0 && family != 1)
        dat.iNcRegPnot = GetPredefinedFieldNumber(archive, 22);
    // Converts in place: for customers iNcEmail holds 30 and becomes, say, 7 if CorrCampiDef3[30]
    // is 7. The role ids must be set anew before each run, or a field number would be looked up as
    // if it were a role.
    for (int* column : {&dat.iNcAttivo, &dat.iNcEmail, &dat.iNcColSfo, &dat.iNcColArt, &dat.iNcScadenza,
                        &dat.iNcCatRic, &dat.iNcCondPag, &dat.iNcRicRapd, &dat.iNcTabPrz})
        *column = GetPredefinedFieldNumber(archive, *column);
    // A role without a field has index 0 and fails the lower bound. The feature is then on only if
    // the archive's own parameter asks for it as well.
    dat.EsisteCampoRicercaRapidaOk = dat.iNcRicRapd >= 1 && dat.iNcRicRapd <= archive->Arita;
    dat.GestRicercaRapidaOk = dat.EsisteCampoRicercaRapidaOk && dat.ParGestireRicercaRapidaOk;
}

void RenameArchiveField(RecArchivio* archive, int field, const QString& newName)
{
    RenameArchiveFields(archive, {{field, newName}});
}

// Renames by field number in three steps: the fields, then the references in all formulas, then
// the roles. The whole list is handled together so that names can be swapped. With A to B and B to
// A, "[A]+[B]" becomes "[B]+[A]"; two separate renames would end in "[A]+[A]".
void RenameArchiveFields(RecArchivio* archive, const QList<std::pair<int, QString>>& newNames)
{
    if (!archive)
        return;
    QList<FieldRename> renames;
    for (const auto& [field, newName] : newNames) {
        // Numbers outside the archive's fields are passed over, and the rest of the list still
        // goes through.
        if (field < 1 || field > archive->Arita)
            continue;
        QString& name = archive->DatiCampi[field].NomeCampo;
        // A copy is needed, because name refers to the field itself and is overwritten on the next
        // line.
        const QString oldName = name;
        name = TrimControlChars(newName);
        // The comparison respects case, so changing "Iva" to "IVA" counts as a rename and reaches
        // the formulas and roles.
        if (name != oldName)
            renames.append(FieldRename{oldName, name});
    }
    if (renames.isEmpty())
        return;
    for (int n = 1; n <= archive->Arita; ++n) {
        // Every field's formula is visited, not just those of the renamed fields, since any of
        // them may refer to an old name. A rename to a blank name leaves the references as they
        // were.
        QString& formula = archive->DatiCampi[n].LFORM;
        formula = RenameFormulaReferences(formula, renames);
    }
    RenamePredefinedFieldNames(archive, renames);
}

void RenamePredefinedFieldName(RecArchivio* archive, const QString& oldName, const QString& newName)
{
    RenamePredefinedFieldNames(archive, {FieldRename{oldName, newName}});
}

// Carries field renames over to the roles that bore the old names. The name file is written and
// the map rebuilt only if a role really changed.
void RenamePredefinedFieldNames(RecArchivio* archive, const QList<FieldRename>& renames)
{
    if (!archive)
        return;
    bool changed = false;
    for (int id = 1; id <= kPredefinedRoleSlots; ++id) {
        const QString role = UpperCaseText(archive->NomeCampiDef3[id]);
        // Unused roles are skipped, so a rename from an empty name cannot fill them all with the
        // new one.
        if (role.isEmpty())
            continue;
        for (const FieldRename& r : renames) {
            // Old names are matched without regard to case, but a rename is dropped as having no
            // effect only when both names are identical, so a change of case alone still goes
            // through.
            if (r.oldName == r.newName || IsBlank(r.newName) || UpperCaseText(r.oldName) != role)
                continue;
            archive->NomeCampiDef3[id] = r.newName;
            changed = true;
            // One rename per role at most. With A and B swapped, a role A becomes B and must not
            // be turned back by the second entry.
            break;
        }
    }
    if (!changed)
        return;
    SaveNomeCampiDef(archive);
    RebuildPredefinedFieldMap(archive);
}

// The quick way from role to field, reading the stored map instead of comparing names; it is only
// as current as the last RebuildPredefinedFieldMap.
int GetPredefinedFieldNumber(const RecArchivio* archive, int roleId)
{
    if (!archive || roleId < 1 || roleId > kLastMappedRole)
        return 0;
    const int field = archive->DAT.CorrCampiDef3[roleId];
    // An entry beyond the present number of fields counts as no field: a stored 12 with Arita 10
    // gives 0, so callers do not index past the fields.
    return field <= archive->Arita ? field : 0;
}

}  // namespace zel
