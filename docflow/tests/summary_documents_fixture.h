#pragma once

// A program folder holding documents of one kind, year and series written straight into their key
// and header files, and a summary collected and loaded over them as the summary's entry does.

#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/program_folders.h"
#include "docflow/document_summary.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_numbers.h"
#include "documents/document_refs.h"
#include "documents/document_services.h"
#include "documents/document_storage.h"
#include "documents/document_parameters.h"
#include "testsupport/program_folder_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace zel::test {

// The key and header files of the documents 1..count of the current kind's series, dated 10/01 of the
// year; each header is finished by the function from its number, and its key follows it.
struct DocumentSeriesFiles {
    QByteArray Keys;
    QByteArray Headers;
};

inline DocumentSeriesFiles EncodeDocumentSeries(int year, int count,
                                                const std::function<void(Rec_TestFatt2v&, int)>& make)
{
    DocumentSeriesFiles files;
    FILEKEY_TESTFATT2f empty;
    ClearDocumentKey(empty);
    files.Keys += EncodeKeyRecord(empty);
    for (int n = 1; n <= count; ++n) {
        FileRec_TestFatt2v header;
        ClearDocumentHeader(header);
        header.NumDoc = n;
        header.Stato2 = 'N';
        header.REC.NumDoc = n;
        header.REC.NUM_FATT = n;
        header.REC.DGG = 10;
        header.REC.DMM = 1;
        header.REC.DAA = year;
        make(header.REC, n);
        FILEKEY_TESTFATT2f key;
        ClearDocumentKey(key);
        key.NumDocu = n;
        key.STATO1 = 'N';
        key.NOMECLIFATT = header.REC.NOMECLIFATT;
        key.DataDoc = MakeDateKey31(header.REC.DGG, header.REC.DMM, header.REC.DAA);
        key.NUMRECTEST = n - 1;
        files.Keys += EncodeKeyRecord(key);
        files.Headers += EncodeHeaderFileRecord(header);
    }
    return files;
}

// Saves a whole document (key, header and one row of article "a") of the kind, book (0 = A) and number,
// dated 02/05/2024, for customer 1 under the name given, through the documents' own save.
inline void SaveWholeDocument(int kind, int book, int number, const QString& name)
{
    CurrentDocumentKind = kind;
    CurrentDocumentYear = 2024;
    SetCurrentSeriesIndex(book);
    CurrentDocumentNumber = number;
    ClearDocumentHeader();
    ClearDocumentKey();
    FreeDetailRows();
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h.NOMECLIFATT = 1;
    h.DestFattNom1 = name;
    h.DGG = 2;
    h.DMM = 5;
    h.DAA = 2024;
    CurrentDocumentKey.NOMECLIFATT = 1;
    ARTC row;
    InitDetailRow(row);
    row.REC.CODART = QStringLiteral("a");
    row.REC.QTA1 = 1;
    row.REC.PRZ = 1;
    AppendDetailRow(std::move(row));
    ASSERT_TRUE(SaveCurrentDocument(true));
    UpdateLastDocumentNumber();
}

class SummaryDocumentsTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        SetSystemParameterDefaults();
        SetPersonalisationDefaults();
        SetSharedPersonalisationDefaults();
        ArchiveRootFolder = path("Dati/");
        ResetDocumentParameters();
        DocumentParameters.WithholdingEnabled = false;
        DocumentParameters.AlphanumericNumbering = false;
    }

    // Writes the key and header files of a year of the kind's series (0 = A); each header is made
    // by the function from its number (1..count), dated 10/01 of the year.
    void store(int kind, int year, int series, int count, const std::function<void(Rec_TestFatt2v&, int)>& make)
    {
        CurrentDocumentKind = kind;
        CurrentDocumentYear = year;
        SetCurrentSeriesIndex(series);
        const DocumentSeriesFiles files = EncodeDocumentSeries(year, count, [&](Rec_TestFatt2v& h, int n) {
            h.NOMECLIFATT = 1;
            h.DestFattNom1 = QStringLiteral("Cliente %1").arg(n);
            make(h, n);
        });
        writeAt(BuildDocumentFileName(QStringLiteral("KEY"), false), files.Keys);
        writeAt(BuildDocumentFileName(QStringLiteral("TST"), false), files.Headers);
    }

    void writeAt(const QString& name, const QByteArray& bytes) { writeFile(name.mid(base().size()), bytes); }

    // Collects the documents of the series letters and the year and lays the columns out; the rows
    // are loaded unless told otherwise (a form loads them itself).
    void collect(DocumentSummary& s, int kind, int mode, int year, const QString& letters = QStringLiteral("A"),
                 bool loadRows = true)
    {
        s.Kind = kind;
        s.Mode = mode;
        CurrentDocumentKind = kind;
        s.Selection.FirstYear = year;
        s.Selection.LastYear = year;
        s.Selection.Series = letters;
        DocumentRefFilter filter;
        filter.FirstYear = year;
        filter.LastYear = year;
        CollectDocumentRefs(s.Documents, filter, letters, true);
        s.Layout = BuildSummaryColumns(CurrentSummaryColumnFlags(kind, mode, false));
        if (loadRows)
            LoadSummaryRows(s);
    }
};

}  // namespace zel::test
