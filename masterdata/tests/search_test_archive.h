/*
 * Fills an archive descriptor with a field layout and appends fixed-width records to it, so that a
 * search runs on known data. The layout has to come first, because every record is padded and cut
 * to the widths held in the descriptor. After a search, the code lists read back the flags left on
 * the elements and tell a test which rows were shown or selected.
 */
#pragma once

// Small archives for the search tests: fields laid out one after the other, every field active in
// the search view (so field choice i is field i), elements appended with their values.

#include "archive/archive_model.h"
#include "archive/archive_options.h"
#include "archive/element_list.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace zel::test {

struct SearchTestField {
    QString name;
    int width;
    int kind;  // NUMOK
};

inline void BuildSearchArchive(ArchiveDescriptor& archive, Tarchivio kind, const std::vector<SearchTestField>& fields)
{
    NewArchiveDescriptor(archive, kind, kind == AArticoli78 ? QStringLiteral("ARTICOLI") : QStringLiteral("CLIENTI"));
    archive->Arita = int(fields.size());
    // Start positions count from 1 and each follows from the width before it: the customer widths
    // 10, 30, 10, 8, 10, 2, 8 give 1, 11, 41, 51, 59, 69, 71.
    int start = 1;
    for (int n = 1; n <= archive->Arita; ++n) {
        INF_CAMPI& field = archive->DatiCampi[n];
        field.NomeCampo = fields[std::size_t(n - 1)].name;
        field.InizioCampo = start;
        field.LunghCampo = fields[std::size_t(n - 1)].width;
        field.NUMOK = fields[std::size_t(n - 1)].kind;
        field.CampoAttivoOk_0Ana1Ric_Att = {true, true};
        start += field.LunghCampo;
    }
    BuildActiveFieldMaps(archive.get());
    archive->DAT.NumElemRicerca = 3000;
}

inline ELEM* AddSearchElement(RecArchivio& archive, const QStringList& values)
{
    QString record;
    for (int n = 1; n <= archive.Arita; ++n) {
        const QString value = n <= values.size() ? values[n - 1] : QString();
        // The last argument cuts values that are too long, so a field can't push the following
        // ones out of place. Values left out at the end become blanks.
        record += value.leftJustified(archive.DatiCampi[n].LunghCampo, u' ', true);
    }
    ELEM element;
    // The size is read before the append, so the first element gets number 1.
    element.CodiceInt = int(archive.Elements.size()) + 1;
    element.NUM_REC = element.CodiceInt;
    element.STR_ELEM.set(record);
    ++archive.NUM_EL_ARCH;
    return archive.Elements.append(element);
}

// Field 1 of every element whose flag is set, in list order.
template <typename Flag>
QStringList CodesWhere(const RecArchivio& archive, Flag flag)
{
    QStringList codes;
    for (const ELEM& element : archive.Elements)
        if (flag(element))
            codes.append(element.STR_ELEM.text().left(archive.DatiCampi[1].LunghCampo).trimmed());
    return codes;
}

inline QStringList ShownCodes(const RecArchivio& archive)
{
    return CodesWhere(archive, [](const ELEM& e) { return e.ValidoGrd; });
}

inline QStringList SelectedCodes(const RecArchivio& archive)
{
    return CodesWhere(archive, [](const ELEM& e) { return e.ValidoSel; });
}

// Customers: Codice, Nome (30), Citta, Importo (number), Data (date), Attivo, Nota (text).
enum CustomerField { kCode = 1, kName, kCity, kAmount, kDate, kActive, kNote };

inline void BuildCustomers(ArchiveDescriptor& archive)
{
    // The five rows differ on purpose in letter case, in blank fields and in how Importo sorts as
    // text or as a number ("1000" against "90").
    BuildSearchArchive(archive, AClienti7,
                       {{"Codice", 10, 0},
                        {"Nome", 30, 0},
                        {"Citta", 10, 0},
                        {"Importo", 8, 1},
                        {"Data", 10, 2},
                        {"Attivo", 2, 0},
                        {"Nota", 8, 0}});
    archive->DAT.CorrCampiDef3[1] = kCode;
    archive->DAT.CorrCampiDef3[3] = kName;
    archive->DAT.iNcAttivo = kActive;
    AddSearchElement(*archive, {"C1", "Rossi", "MI", "90", "01/02/2024", "", "90"});
    AddSearchElement(*archive, {"C2", "ROSSI", "TO", "150", "15/03/2024", "S", "150"});
    AddSearchElement(*archive, {"C3", "Rossini", "RM", "100", "10/01/2023", "N", "100"});
    AddSearchElement(*archive, {"C4", "Bianchi", "M", "1000", "", "s", "1000"});
    AddSearchElement(*archive, {"C5", "Verdi", "", "5", "31/12/2024", " ", "5"});
}

}  // namespace zel::test
