/*
 * Sets up a complete small sales document for a message test and reads the written file back as
 * text. The fixture fills program-wide objects: the current document, the two archives and the
 * export settings. A test adds its rows with AddRow, has the file written, and hands its path to
 * WrittenLines. The resulting lines are then narrowed by Tagged, reduced to their sequence by
 * Tags, or cut by At. Header and rows outlive a single test, so they are cleared before being
 * filled.
 */
#pragma once

// A small document for the Euritmo message tests: the articles and customers archives with the
// roles the messages read, a sales invoice header, rows of each class, and the reading of the
// written file by record and 1-based position.

#include "archive/archive_model.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/document_hooks.h"
#include "core/program_folders.h"
#include "core/windows1252.h"
#include "documents/document_records.h"
#include "edocs/euritmo_export.h"
#include "edocs/tests/fatturapa_test_helpers.h"
#include "documents/document_parameters.h"
#include "documents/filconad_settings.h"
#include "testsupport/program_folder_fixture.h"

#include <QFile>
#include <QStringList>

namespace zel::test {

// A derived fixture with its own SetUp must call this one before changing the header, rows or
// archives, because this one clears or replaces them.
class EuritmoTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2026;
        CurrentDocumentNumber = 12;
        ArticlesArchive = MakeTestArchive({{"Codice", 10}, {"Barre", 13}, {"Fornitore", 10}, {"Pezzi", 6, 1, 14}},
                                          AArticoli78, QStringLiteral("ARTICOLI"));
        // Each pair is a role and the 1-based field that fills it. Role 42 points to field 4,
        // Pezzi, so a read by that role gives "12" for the article below. Adding a field in the
        // middle of the list above shifts these numbers.
        for (auto [role, field] : {std::pair{1, 1}, {2, 2}, {14, 3}, {42, 4}})
            ArticlesArchive->DAT.CorrCampiDef3[size_t(role)] = field;
        AppendTestElement(*ArticlesArchive, 1,
                          MakeTestRecord(*ArticlesArchive, {{1, "VITE8"}, {2, "8001234567890"}, {3, "F-77"}, {4, "12"}}));
        CustomersArchive = MakeTestArchive({{"Nome", 20},
                                            {"Nome2", 10},
                                            {"Indirizzo", 20},
                                            {"Citta", 15},
                                            {"Prov", 2},
                                            {"CAP", 5},
                                            {"Paese", 2},
                                            {"PV", 12}},
                                           AClienti7, QStringLiteral("CLIENTI"));
        for (auto [role, field] : {std::pair{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {50, 7}, {56, 8}})
            CustomersArchive->DAT.CorrCampiDef3[size_t(role)] = field;
        // Field 7, Paese, gets no value although role 50 points to it, so this customer has no
        // country of its own.
        AppendTestElement(*CustomersArchive, 7,
                          MakeTestRecord(*CustomersArchive, {{1, "Super Uno"},
                                                             {2, "Filiale"},
                                                             {3, "Via Po 3"},
                                                             {4, "Asti"},
                                                             {5, "AT"},
                                                             {6, "14100"},
                                                             {8, "0456"}}));
        // Clearing must come before the assignments below, which set only some of the header's
        // fields; the others keep what the clearing gives them.
        ClearDocumentHeader();
        FreeDetailRows();
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        DocumentParameters.AlphanumericNumbering = false;
        // Number and year repeat CurrentDocumentNumber and CurrentDocumentYear above; change them
        // together.
        h.NUM_FATT = 12;
        h.DGG = 15;
        h.DMM = 3;
        h.DAA = 2026;
        h.DestFattNom1 = QStringLiteral("Bianchi Market");
        h.DestFattNom2 = QStringLiteral("S.r.l.");
        h.DestFattInd = QStringLiteral("Corso Italia 5");
        h.DestFattCit = QStringLiteral("Torino");
        h.Prov = QStringLiteral("TO");
        h.Cap = QStringLiteral("10121");
        h.PartitaIva = QStringLiteral("00888120011");
        h.CodiceFisc = QStringLiteral("00888120011");
        EuritmoExport.ExportMode = 2;
        EuritmoExport.SupplierCode = QStringLiteral("F123");
        EuritmoExport.Sender.SenderQualifierIndex = 0;
        EuritmoExport.Sender.Texts[kEdiMitt1] = QStringLiteral("8000001000005");
        EuritmoExport.Sender.Texts[kRagSocF] = QStringLiteral("Ferramenta Rossi");
        FilconadSettings.RecordType = 9;
    }
    void TearDown() override
    {
        // Rows and archives go first and the base fixture last, the reverse of the order in SetUp.
        FreeDetailRows();
        FreeArchiveDescriptor(ArticlesArchive);
        FreeArchiveDescriptor(CustomersArchive);
        ProgramFolderTest::TearDown();
    }

    // The defaults make a description-only row: no quantity, price or unit, but still VAT 22.
    // InitDetailRow has to run before the fields are set, and the texts are read as UTF-8.
    static ARTC* AddRow(const char* code, const char* description, double quantity = 0, double price = 0,
                        const char* unit = "", double vat = 22)
    {
        ARTC row;
        InitDetailRow(row);
        row.REC.CODART = QString::fromUtf8(code);
        row.REC.DSCR = QString::fromUtf8(description);
        row.REC.QTA1 = quantity;
        row.REC.PRZ = price;
        row.REC.UM3 = QString::fromUtf8(unit);
        row.REC.IVA3 = vat;
        return AppendDetailRow(row);
    }

    // The lines of the written file, without their CR LF.
    static QStringList WrittenLines(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // A file ending in CR LF leaves one empty piece after the split, which is dropped; blank
        // lines elsewhere stay visible to the test. An unreadable file and an empty one both give
        // an empty list.
        QStringList lines = DecodeWindows1252(file.readAll()).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // Matches the start of the line, case included, and keeps the file's order. No match gives an
    // empty list, so check the size before indexing.
    static QStringList Tagged(const QStringList& lines, const char* tag)
    {
        QStringList out;
        for (const QString& line : lines)
            if (line.startsWith(QLatin1String(tag)))
                out << line;
        return out;
    }

    // The first three characters of each line, in file order, so one comparison checks both which
    // records were written and their sequence.
    static QStringList Tags(const QStringList& lines)
    {
        QStringList out;
        for (const QString& line : lines)
            out << line.left(3);
        return out;
    }

    // Positions from..to, 1-based, as the record tables give them.
    static QString At(const QString& line, int from, int to) { return line.mid(from - 1, to - from + 1); }
};

}  // namespace zel::test
