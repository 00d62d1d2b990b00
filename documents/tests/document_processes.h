#pragma once

// Documents written and checked by separate processes: the invoice folder a child process works in,
// documents whose header and rows tell which save made them, and the check that a stored document is
// whole (header and every row from the same save).

#include "archive/archive_model.h"
#include "core/global_state.h"
#include "core/program_folders.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/scripted_dialog_host.h"

#include <QDir>
#include <QString>
#include <QStringList>

namespace zel::test {

// The invoices of 2024, series A, in the archive folder of the current program folder.
inline void UseInvoiceSeries()
{
    QDir().mkpath(DataFolder + "Archivi");
    ArchiveRootFolder = DataFolder + "Archivi/";
    NewArchiveDescriptor(CustomersArchive, AClienti7, QStringLiteral("CLIENTI"));
    CustomersArchive->NUMARCH = 1;
    TodayDay = 10;
    TodayMonth = 5;
    TodayYear = 2024;
    CurrentDocumentKind = 1;
    CurrentDocumentYear = 2024;
    SetCurrentSeriesIndex(0);
}

// The same, in the program folder at base (a child process's set-up).
inline void UseInvoiceFolder(const QString& base)
{
    UseProgramFolder(base);
    UseInvoiceSeries();
}

// A save is told by its tag: the header's name line holds it and every row's code starts with it;
// the row count comes from it too, so that saves of one document differ in their number of rows.
inline int RowCountOfTag(int tag)
{
    return 1 + tag % 6;
}

inline QString RowCode(int tag, int row)
{
    return QStringLiteral("T%1-%2").arg(tag).arg(row);
}

// The current document, emptied, with the rows and header of the tag (the number is left as it is).
inline void FillTaggedDocument(int tag, int party)
{
    ClearDocumentHeader();
    FreeDetailRows();
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h.DestFattNom1 = QStringLiteral("Salvataggio %1").arg(tag);
    h.NOMECLIFATT = party;
    h.DGG = 10;
    h.DMM = 5;
    h.DAA = 2024;
    CurrentDocumentKey.NOMECLIFATT = party;
    for (int r = 0; r < RowCountOfTag(tag); ++r) {
        ARTC row;
        InitDetailRow(row);
        row.REC.CODART = RowCode(tag, r);
        row.REC.DSCR = QStringLiteral("Riga %1 del salvataggio %2").arg(r).arg(tag);
        row.REC.QTA1 = r + 1;
        AppendDetailRow(std::move(row));
    }
}

// The tag of the document as read (header and rows), or -1 with the reason when it is not whole.
inline int TagOfReadDocument(QString* reason)
{
    const QString name = CurrentDocumentHeader.REC.DestFattNom1;
    if (!name.startsWith(QStringLiteral("Salvataggio "))) {
        *reason = QStringLiteral("header \"") + name + u'"';
        return -1;
    }
    const int tag = name.mid(12).toInt();
    QStringList codes;
    for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc)
        codes << r->REC.CODART;
    QStringList expected;
    for (int r = 0; r < RowCountOfTag(tag); ++r)
        expected << RowCode(tag, r);
    if (codes != expected) {
        *reason = QStringLiteral("header of save %1, rows ").arg(tag) + codes.join(u' ');
        return -1;
    }
    return tag;
}

// Reads document number from the main files alone (no mirror, no repair).
inline int TagOfMainFiles(int number, QString* reason)
{
    CurrentDocumentNumber = number;
    QString error;
    ReadDocumentKey(false, false);
    ReadDocumentHeader(false, false);
    ReadDocumentDetail(true, false, false, false, error);
    if (!error.isEmpty()) {
        *reason = error;
        return -1;
    }
    if (CurrentDocumentHeader.NumDoc != number) {
        *reason = QStringLiteral("header written under %1").arg(CurrentDocumentHeader.NumDoc);
        return -1;
    }
    return TagOfReadDocument(reason);
}

}  // namespace zel::test
