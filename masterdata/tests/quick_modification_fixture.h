/*
 * Builds a three-article archive in the test folder, loads it into the shared ArticlesArchive and
 * applies quick modifications to it. A test chooses elements with select and passes a change to
 * apply; it can then compare onDisk, which reads the record file again, with inMemory, which reads
 * the loaded elements. The structure and the records have to be written before the archive is
 * loaded.
 */
#pragma once

// "Modifica Rapida" on an articles archive on disk: a fixture for the master data's tests and for
// those of the subsystems whose windows the dialog opens.

#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/archive_options.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "archive/tests/archive_folder_helpers.h"
#include "core/format_codes.h"
#include "core/modal_forms.h"
#include "masterdata/quick_modification.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace zel {

// An articles archive on disk: code, description, price (two decimals), quantity, unit, notes;
// three articles, the first and the third selected.
class QuickModificationTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        ArchiveFolderTest::SetUp();
        ThousandsSeparatorMode = 0;
        writeStructure("ARTICOLI",
                       {{"Codice", 1, 10}, {"Descrizione", 11, 30}, {"Prezzo", 41, 12, 1, 12}, {"Quantita", 53, 10, 1, 0},
                        {"Unita", 63, 3}, {"Note", 66, 20}},
                       1, GetRecordClassOfLength(85));
        // The third article has an empty quantity, so tests can meet a missing number, and the
        // first price has a thousands point.
        writeRecords("ARTICOLI", GetRecordClassOfLength(85),
                     {{1, record({"A1", "Mario Rossi", "1.250,00", "5", "PZ", "uno"})},
                      {2, record({"A2", "Bianchi", "10,00", "1", "PZ", "due"})},
                      {3, record({"A3", "Rossi", "3,50", "", "KG", "tre"})}});
        NewArchiveDescriptor(ArticlesArchive, AArticoli78, "ARTICOLI");
        ASSERT_TRUE(LoadArchive(articles(), "ARTICOLI", false, true));
        articles()->DAT.NomeElementi2p = QStringLiteral("Articoli");
        articles()->DAT.NomeElemento1s = QStringLiteral("Articolo");
        // The index is a role and the value a field number: role 22 leads to field 4, the
        // quantity, and role 4 to field 5, the unit.
        articles()->DAT.CorrCampiDef3[1] = 1;
        articles()->DAT.CorrCampiDef3[3] = 2;
        articles()->DAT.CorrCampiDef3[4] = 5;
        articles()->DAT.CorrCampiDef3[22] = 4;
        for (int n = 1; n <= articles()->Arita; ++n)
            articles()->DatiCampi[n].CampoAttivoOk_0Ana1Ric_Att = {true, true};
        BuildActiveFieldMaps(articles());
        select({1, 3});
    }
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        // The archive is a shared object and not a member, so it would outlive the test if it were
        // not released here.
        ArticlesArchive.reset();
        ArchiveFolderTest::TearDown();
    }

    // Pads or cuts each value to its field's width, so six values give the 85 characters of the
    // structure: 10 + 30 + 12 + 10 + 3 + 20. A seventh value would read past the widths.
    static QString record(const std::vector<QString>& values)
    {
        static const int widths[] = {10, 30, 12, 10, 3, 20};
        QString text;
        for (std::size_t i = 0; i < values.size(); ++i)
            text += values[i].leftJustified(widths[i], u' ', true);
        return text;
    }
    static RecArchivio* articles() { return ArticlesArchive.get(); }
    // Replaces the whole selection: elements whose code is not listed are deselected, so an empty
    // list selects nothing.
    static void select(const std::vector<int>& codes)
    {
        for (ELEM& element : articles()->Elements)
            element.ValidoSel = std::find(codes.begin(), codes.end(), element.CodiceInt) != codes.end();
    }
    // A field of every element as the record file holds it, in list order.
    QStringList onDisk(int field) const
    {
        QStringList values;
        for (const ArchiveRecord& r : recordsOnDisk("ARTICOLI.A1R", articles()->TP_ARC))
            values << GetArchiveFieldText(articles(), r.text, field).trimmed();
        return values;
    }
    QStringList inMemory(int field) const
    {
        QStringList values;
        for (const ELEM& element : articles()->Elements)
            values << GetElementFieldText(articles(), &element, field).trimmed();
        return values;
    }
    bool apply(QuickModification change)
    {
        return ApplyQuickModification(articles(), change, QStringLiteral("Modifica rapida dell'anagrafica Articoli"));
    }
};

}  // namespace zel
