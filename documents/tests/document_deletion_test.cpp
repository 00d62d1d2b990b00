// Deleting, checking and updating stored documents: the marking of both file sets, the numbers given
// back to the series, the documents of another user, the check's error list, the header questions
// update and the dialog that runs them.

#include "archive/archive_model.h"
#include "core/text_file_window.h"
#include "core/dates.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/file_io.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/slot_file.h"
#include "core/users_rights.h"
#include "documents/document_deletion.h"
#include "documents/document_deletion_form.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "core/record_bytes.h"
#include "documents/document_services.h"
#include "documents/tests/document_processes.h"
#include "documents/document_storage.h"
#include "documents/document_parameters.h"
#include "documents/posting_reversal.h"
#include "testsupport/crash_states.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <functional>

namespace zel {
namespace {

// Fixture for tests that save small invoices through the real save code and then read the files
// back byte by byte. Saving works on global state (current number, header, key, rows), so the
// helpers fill those globals first and the tests look at the stored records through keyAt, bytesOf
// and lastNumber.
class DocumentDeletionTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        test::UseInvoiceSeries();
        InstallDocumentServices();
        // Waits return at once, so a retry or pause in the code under test costs no time.
        SetWaitSecondsHandler([](double) {});
        // A TFormAgg opened by the code under test would block in its modal loop. The script notes
        // its title and closes it as rejected, so a test can tell from shownForms whether it was
        // opened.
        test::ScriptModalFormIfShown<TFormAgg>([this](TFormAgg& form) {
            shownForms.append(form.windowTitle());
            return QDialog::Rejected;
        });
    }
    void TearDown() override
    {
        // The script captures this fixture, so the runner must go before the fixture does. Both
        // handlers are process-wide and would otherwise stay in place for the next test.
        InstallModalFormRunner(nullptr);
        SetWaitSecondsHandler(nullptr);
        test::ProgramFolderTest::TearDown();
    }

    // Documents 1..count, each with two rows, the last number of the series = count.
    void saveDocuments(int count, int creator = 0)
    {
        // The number doubles as the day of May, so the dates rise with the numbers and the date
        // check finds nothing wrong. This holds for counts up to 31.
        for (int n = 1; n <= count; ++n)
            saveDocument(n, n, 5, creator);
        CurrentDocumentNumber = count;
        // The number file is written from CurrentDocumentNumber, which is why the count is put
        // there first. A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(WriteLastDocumentNumber());
    }

    // Stores one document with rows A and B, customer code number * 10 and a date in 2024. The
    // values differ from document to document, so a test can tell whose record it is reading:
    // document 3 has customer 30 and the name "Cliente 3".
    void saveDocument(int number, int day, int month, int creator = 0, const QString& vat = QStringLiteral("01234567890"))
    {
        // The number is set first because the save takes it from this global. The header, key and
        // rows left by the preceding document are then emptied, otherwise its rows would be saved
        // again under the new number.
        CurrentDocumentNumber = number;
        ClearDocumentHeader();
        ClearDocumentKey();
        FreeDetailRows();
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.DestFattNom1 = QStringLiteral("Cliente ") + QString::number(number);
        h.NOMECLIFATT = number * 10;
        h.NUM_FATT = number;
        h.DGG = std::uint16_t(day);
        h.DMM = std::uint16_t(month);
        h.DAA = 2024;
        h.PartitaIva = vat;
        // The creator is narrowed to one byte, so user numbers must stay within 0..255. The access
        // tests compare it with the logged user.
        h.NumUtenteIns5 = std::uint8_t(creator);
        for (const char* code : {"A", "B"}) {
            ARTC row;
            InitDetailRow(row);
            row.REC.CODART = QString::fromLatin1(code);
            row.REC.QTA1 = 1;
            AppendDetailRow(std::move(row));
        }
        // The customer code is held in the key record as well as in the header.
        // MarkingClearsHeaderRowsAndKeyInBothFileSets relies on it being set here, since it
        // expects -1 after the deletion.
        CurrentDocumentKey.NOMECLIFATT = number * 10;
        ASSERT_TRUE(SaveCurrentDocument(true));
    }

    // BuildDocumentFileName gives a full path under base(), while the fixture's file helpers take
    // one relative to it, so the leading base() is cut off.
    QString relative(const char* extension, bool mirror = false) const
    {
        return BuildDocumentFileName(QString::fromLatin1(extension), mirror).mid(base().size());
    }
    QByteArray bytesOf(const char* extension, bool mirror = false) const { return readFile(relative(extension, mirror)); }
    // The key file is an array of fixed-size records indexed by document number: document 3 starts
    // at byte 3 * DocumentKeyRecordSize. The record found there points on to the header record and
    // to the first row.
    FILEKEY_TESTFATT2f keyAt(int n, bool mirror = false) const
    {
        return DecodeKeyRecordBytes(bytesOf("KEY", mirror).mid(n * DocumentKeyRecordSize, DocumentKeyRecordSize));
    }
    // The number file holds the last number as text. Text that is not a number reads as 0.
    int lastNumber() const { return readFile(relative("NID")).trimmed().toInt(); }

    // A logged user who may change only the documents created by user 2.
    static void restrictToUser2()
    {
        // The user's slot, the login name and CurrentUserNumber must agree, and access control
        // must be on, for the restriction to apply. Call this after the documents are saved, so
        // that the saves themselves run unrestricted.
        UserAccounts[2].Name = QStringLiteral("ROSSI");
        UserAccounts[2].PartialAccess = QStringLiteral("DOC");
        AccessControlOn = true;
        LoggedUserName = QStringLiteral("ROSSI");
        CurrentUserNumber = 2;
    }

    // Titles of the TFormAgg windows opened during the test, in order.
    QStringList shownForms;
};

// Numbers go back to the series when the deleted range reaches its end. Deleting 8..10 of 10
// leaves 7 as the last number, while deleting 5..6 leaves 10, because 7..10 are still in use. The
// reversed range 5..3 deletes nothing and shows no message.
TEST_F(DocumentDeletionTest, DeletingTheLastDocumentsGivesTheirNumbersBack)
{
    struct Case {
        int first;
        int last;
        int expectedLast;
        const char* message;
    };
    const Case cases[] = {
        {8, 10, 7, "Cancellati Documenti: 8 9 10"},
        {5, 6, 10, "Cancellati Documenti: 5 6"},
        {10, 10, 9, "Cancellato Documento N. 10"},
        {5, 3, 10, nullptr},
    };
    for (const Case& c : cases) {
        // Both file sets are removed before a case starts, so it begins with ten fresh documents
        // and not with the marks left by the case before.
        for (const char* extension : {"KEY", "TST", "DTT", "NID", "DAT"}) {
            QFile::remove(BuildDocumentFileName(QString::fromLatin1(extension), false));
            QFile::remove(BuildDocumentFileName(QString::fromLatin1(extension), true));
        }
        saveDocuments(10);
        // Messages from the saving are dropped, so that those checked below come from the
        // deletion.
        dialogs().Clear();
        const QList<int> deleted = DeleteDocumentRange(c.first, c.last);
        EXPECT_EQ(lastNumber(), c.expectedLast) << c.first << ".." << c.last;
        if (c.message) {
            EXPECT_EQ(dialogs().last().request.text, QString::fromLatin1(c.message));
        } else {
            EXPECT_TRUE(deleted.isEmpty());
            EXPECT_TRUE(dialogs().shown().empty());
        }
    }
}

// An invoice's undo in delete mode, whole, then a power cut that loses the removal of its record (and,
// before the last flush, what was not flushed yet: the number given back, the key's mark beside the
// header already cleared): the next opening completes the deletion from the record once, in both sets
// of files and with the number given back once, and tells the user the document is deleted, never
// that nothing was.
TEST_F(DocumentDeletionTest, AnUndoRecordOutlivingItsDeletionIsCompletedOnceAndTold)
{
    saveDocuments(3);
    LoadCurrentDocumentParameters();
    const QString data = QDir::cleanPath(DataFolder);
    // The snapshot must be taken before the log starts: the crash states are built by applying the
    // logged operations to it.
    const test::FolderFiles before = test::ReadFolderFiles(data);
    test::FileOperationLog log;
    CurrentDocumentNumber = 3;
    // The choice is left as constructed, and for document 3 that ends in its deletion, as the
    // message checked below shows.
    InvoiceReversalChoice deleteOnly;
    ReverseInvoicePostings(deleteOnly);
    log.Stop();
    ASSERT_EQ(dialogs().texts(), QStringList{QStringLiteral("Cancellato Documento N. 3")});
    ASSERT_EQ(lastNumber(), 2);
    // Folder snapshots are keyed by paths relative to the data folder, so the paths used to look
    // files up in them are made relative too.
    const QString record = QDir(data).relativeFilePath(PostingUndoRecordPath());
    const QString numberFile = QDir(data).relativeFilePath(BuildDocumentFileName(QStringLiteral("NID"), false));

    const quint64 seed = test::CrashSeed();
    const test::CrashStates crash = test::BuildCrashStates(data, before, log.operations(), seed);
    // The last state has the whole undo on disk. It serves as the reference for the others, which
    // is why the record must already be gone from it.
    const test::FolderFiles& whole = crash.states.back();
    ASSERT_FALSE(whole.count(record));
    const QString keys = QDir(data).relativeFilePath(BuildDocumentFileName(QStringLiteral("KEY"), false));
    const QString headers = QDir(data).relativeFilePath(BuildDocumentFileName(QStringLiteral("TST"), false));
    const QString mirrorKeys = QDir(data).relativeFilePath(BuildDocumentFileName(QStringLiteral("KEY"), true));
    const QString mirrorHeaders = QDir(data).relativeFilePath(BuildDocumentFileName(QStringLiteral("TST"), true));
    // The states that keep the record, with the rest as the whole undo left it but for `lost`, as it
    // was before the undo.
    const auto keepsRecordLosing = [&](const test::FolderFiles& state, const QStringList& lost) {
        // Apart from the record, the state must equal the finished undo, with the files in `lost`
        // put back to their earlier content. A lost file that did not exist before the undo must
        // be absent.
        if (!state.count(record))
            return false;
        test::FolderFiles rest = state;
        rest.erase(record);
        test::FolderFiles wanted = whole;
        for (const QString& file : lost) {
            wanted.erase(file);
            if (before.count(file))
                wanted[file] = before.at(file);
        }
        return rest == wanted;
    };
    // Raw bytes of document 3's key record, compared undecoded. A state without the file gives an
    // empty array.
    const auto keyOf3 = [](const test::FolderFiles& state, const QString& file) {
        return state.count(file) ? state.at(file).mid(3 * DocumentKeyRecordSize, DocumentKeyRecordSize) : QByteArray();
    };
    struct Case {
        const char* name;
        std::function<bool(const test::FolderFiles&)> is;
    };
    // The first two cases fix the content of the whole folder. The third fixes the record, both
    // header files and the keys, and leaves the rows and the number file open, so several crash
    // states may match it.
    const Case cases[] = {
        {"only the record's removal lost", [&](const test::FolderFiles& s) { return keepsRecordLosing(s, {}); }},
        {"the number given back lost too", [&](const test::FolderFiles& s) { return keepsRecordLosing(s, {numberFile}); }},
        // The header cleared, its key still there; the copy deleted whole.
        {"the key's mark lost", [&](const test::FolderFiles& s) {
             const auto asWhole = [&](const QString& file) { return s.count(file) && s.at(file) == whole.at(file); };
             return s.count(record) && asWhole(headers) && keyOf3(s, keys) == keyOf3(before, keys)
                    && asWhole(mirrorKeys) && asWhole(mirrorHeaders);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int found = 0;
        // A description can match more than one crash state, and the recovery is run on each
        // match. The folder is rewritten from the state every time, so one recovery does not help
        // the next.
        for (std::size_t i = 0; i < crash.states.size(); ++i) {
            if (!c.is(crash.states[i]))
                continue;
            ++found;
            SCOPED_TRACE("state " + std::to_string(i));
            test::WriteFolderFiles(data, crash.states[i]);
            dialogs().Clear();
            EXPECT_TRUE(CompleteInterruptedPostingUndo());
            const QStringList texts = dialogs().texts();
            EXPECT_FALSE(texts.contains(QStringLiteral("Nessun documento cancellato"))) << texts.join(u'\n').toStdString();
            EXPECT_TRUE(texts.contains(QStringLiteral("Cancellato Documento N. 3"))) << texts.join(u'\n').toStdString();
            EXPECT_TRUE(texts.last().endsWith(QStringLiteral("rimasta interrotta, è stata completata")))
                << texts.join(u'\n').toStdString();
            EXPECT_FALSE(QFile::exists(PostingUndoRecordPath()));
            for (const bool mirror : {false, true}) {
                // Document 3 must end up marked in the main files and in the copy, whichever of
                // the two the cut left behind. Document 2 must stay unmarked, which shows that the
                // recovery did not go on to the new last document.
                EXPECT_EQ(keyAt(3, mirror).STATO1, 'A') << mirror;
                EXPECT_NE(keyAt(2, mirror).STATO1, 'A') << mirror;
            }
            // The number was 3 before the undo and must be 2 now, also in the states where it had
            // already been given back before the cut.
            EXPECT_EQ(lastNumber(), 2);
            // Nothing left for a later opening.
            dialogs().Clear();
            // With the record gone, a second call must succeed without a message and without
            // touching the series again.
            EXPECT_TRUE(CompleteInterruptedPostingUndo());
            EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'\n').toStdString();
        }
        // Without this a case that matched no state would pass with nothing tested.
        EXPECT_GT(found, 0) << "no such state among " << crash.states.size();
    }
}

// Document 3 belongs to user 7, so user 2 may not delete it. Deleting 2..4 removes 2 and 4 and
// gives back number 4 alone: the kept 3 is now the last in use, and the gap at 2 stays behind it.
TEST_F(DocumentDeletionTest, AnotherUsersDocumentIsSkippedAndKeepsItsNumberUsed)
{
    saveDocument(1, 1, 5, 2);
    saveDocument(2, 2, 5, 2);
    saveDocument(3, 3, 5, 7);  // created by user 7
    saveDocument(4, 4, 5, 2);
    CurrentDocumentNumber = 4;
    WriteLastDocumentNumber();
    restrictToUser2();

    EXPECT_EQ(DeleteDocumentRange(2, 4), (QList<int>{2, 4}));

    EXPECT_EQ(lastNumber(), 3);
    // STATO1 is 'N' for a stored document and 'A' for a deleted one.
    EXPECT_EQ(keyAt(3).STATO1, 'N');
    EXPECT_EQ(keyAt(2).STATO1, 'A');
    // The next new document takes number 4, never the kept 3.
    GetNextDocumentNumber();
    EXPECT_EQ(CurrentDocumentNumber, 4);
}

TEST_F(DocumentDeletionTest, MarkingClearsHeaderRowsAndKeyInBothFileSets)
{
    saveDocuments(3);
    // The deletion wipes the record numbers from the key, so they are read beforehand. They are
    // the way to find the old header record afterwards.
    const FILEKEY_TESTFATT2f before = keyAt(2);
    ASSERT_NE(before.NUMRECDETT3, kNoDocumentRecord);

    DeleteDocumentRange(2, 2);

    for (const bool mirror : {false, true}) {
        const FILEKEY_TESTFATT2f key = keyAt(2, mirror);
        EXPECT_EQ(key.STATO1, 'A') << mirror;
        EXPECT_EQ(key.NUMRECTEST, kNoDocumentRecord);
        EXPECT_EQ(key.NUMRECDETT3, kNoDocumentRecord);
        EXPECT_EQ(key.NOMECLIFATT, -1);
        // The header is looked up in the copy with the record number taken from the main key file,
        // so this also requires both file sets to be laid out alike.
        const FileRec_TestFatt2v header = DecodeHeaderFileRecord(
            bytesOf("TST", mirror).mid(before.NUMRECTEST * DocumentHeaderRecordSize, DocumentHeaderRecordSize));
        EXPECT_EQ(header.Stato2, 'A');
        EXPECT_TRUE(header.REC.DestFattNom1.isEmpty());
        // Both rows of its chain, and none of the other documents.
        const QByteArray rows = bytesOf("DTT", mirror);
        int marked = 0;
        // Byte 8 of a detail record holds its state. The whole file is counted and not just the
        // chain of document 2: of the six rows of three documents, exactly two may be marked.
        for (qsizetype at = 0; at + DocumentDetailRecordSize <= rows.size(); at += DocumentDetailRecordSize)
            marked += rows.at(at + 8) == 'A';
        EXPECT_EQ(marked, 2);
        EXPECT_EQ(keyAt(3, mirror).STATO1, 'N');
    }
    EXPECT_EQ(dialogs().last().request.text, QStringLiteral("Cancellato Documento N. 2"));
}

// Space marked as deleted is used again. Document 4 must take the header record and the first row
// that document 2 had, in both file sets, so neither main file grows.
TEST_F(DocumentDeletionTest, TheNextSaveTakesTheSpaceOfADeletedDocument)
{
    saveDocuments(3);
    const FILEKEY_TESTFATT2f deleted = keyAt(2);
    DeleteDocumentRange(2, 2);
    // Sizes are taken after the deletion, so the comparison below measures the new save alone.
    const qsizetype headers = bytesOf("TST").size();
    const qsizetype rows = bytesOf("DTT").size();
    saveDocument(4, 4, 5);
    for (const bool mirror : {false, true}) {
        EXPECT_EQ(keyAt(4, mirror).NUMRECTEST, deleted.NUMRECTEST) << mirror;
        EXPECT_EQ(keyAt(4, mirror).NUMRECDETT3, deleted.NUMRECDETT3) << mirror;
    }
    EXPECT_EQ(bytesOf("TST").size(), headers);
    EXPECT_EQ(bytesOf("DTT").size(), rows);
    // Reusing the space must not overwrite the neighbours, so documents 1 and 3 are read back
    // along with the new one.
    for (const int number : {1, 3, 4}) {
        QString reason;
        CurrentDocumentNumber = number;
        ASSERT_TRUE(ReadDocumentWithRecovery());
        EXPECT_EQ(CurrentDocumentHeader.REC.DestFattNom1, QStringLiteral("Cliente %1").arg(number));
        QStringList codes;
        for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc)
            codes << r->REC.CODART;
        EXPECT_EQ(codes, (QStringList{"A", "B"})) << number;
    }
}

// A damaged chain that runs into another document's rows marks only the deleted document's own.
TEST_F(DocumentDeletionTest, ADamagedChainMarksOnlyTheDeletedDocumentsRows)
{
    saveDocuments(2);
    const FILEKEY_TESTFATT2f first = keyAt(1);
    const FILEKEY_TESTFATT2f second = keyAt(2);
    QByteArray rows = bytesOf("DTT");
    // Document 1's last row links on into document 2's chain.
    const qint64 last = first.NUMRECDETT3 + 1;
    // A detail record begins with the 32-bit record number of the row that follows it. Document 1
    // has two rows stored side by side, so its last row is the first one plus 1, and writing
    // document 2's first row there joins the two chains.
    PutRecordI32(rows, int(last * DocumentDetailRecordSize), second.NUMRECDETT3);
    writeFile(relative("DTT"), rows);
    DeleteDocumentRange(1, 1);
    const QByteArray after = bytesOf("DTT");
    // Document 2's two rows follow each other from NUMRECDETT3. A deletion that simply followed
    // the links would have marked them with 'A'.
    for (qint64 r = second.NUMRECDETT3; r < second.NUMRECDETT3 + 2; ++r)
        EXPECT_NE(after.at(r * DocumentDetailRecordSize + 8), 'A') << r;
    // A new save takes marked rows. Had document 2's rows been marked, this save could overwrite
    // them and the reading below would show it.
    saveDocument(3, 3, 5);
    CurrentDocumentNumber = 2;
    ASSERT_TRUE(ReadDocumentWithRecovery());
    QStringList codes;
    for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc)
        codes << r->REC.CODART;
    EXPECT_EQ(codes, (QStringList{"A", "B"}));
    EXPECT_EQ(CurrentDocumentHeader.REC.DestFattNom1, QStringLiteral("Cliente 2"));
}

// The row file is missing from the main set. The deletion must stop before it changes anything, so
// the key stays 'N' and the last number stays 2. The reason is shown first and the "nothing
// deleted" message last.
TEST_F(DocumentDeletionTest, MissingRowFileCancelsTheDeletion)
{
    saveDocuments(2);
    QFile::remove(BuildDocumentFileName(QStringLiteral("DTT"), false));
    EXPECT_TRUE(DeleteDocumentRange(1, 2).isEmpty());
    EXPECT_TRUE(dialogs().texts().contains(
        QStringLiteral("Attenzione! Archivio dettaglio documento non trovato, cancellazione annullata.")));
    EXPECT_EQ(dialogs().last().request.text, QStringLiteral("Nessun documento cancellato"));
    EXPECT_EQ(keyAt(1).STATO1, 'N');
    EXPECT_EQ(lastNumber(), 2);
}

TEST_F(DocumentDeletionTest, YearDeletionAsksAndRemovesEveryFile)
{
    saveDocuments(2);
    // The answer is queued beforehand because the question is asked and answered inside the call.
    dialogs().QueueAnswer(kAnswerYes);
    EXPECT_TRUE(DeleteDocumentsOfYear());
    EXPECT_TRUE(dialogs().last().request.text.startsWith(
        QStringLiteral("Confermi la cancellazione di tutti i documenti relativi all'anno 2024")));
    // Deleting a year removes the files themselves, the number file included, where deleting a
    // range marks records inside them.
    for (const char* extension : {"KEY", "TST", "DTT", "NID", "DAT"}) {
        EXPECT_FALSE(fileExists(relative(extension))) << extension;
        EXPECT_FALSE(fileExists(relative(extension, true))) << extension;
    }
}

// The dates are 20, 10 and 21 May. Document 2 is earlier than document 1 and is reported; document
// 3 is later than both, so one error is counted and not two.
TEST_F(DocumentDeletionTest, CheckListsAMisdatedDocument)
{
    saveDocument(1, 20, 5);
    saveDocument(2, 10, 5);
    saveDocument(3, 21, 5);

    EXPECT_EQ(CheckDocumentsOfKind(1, 3, DefaultDocumentChecks(1)), 1);

    bool opened = false;
    QStringList lines;
    {
        TextFile file;
        // The result of opening is kept and asserted after the block, when the file object is
        // gone.
        opened = file.OpenRead(GetArchiveErrorFileName());
        while (opened && !file.AtEnd())
            lines.append(file.ReadLine());
    }
    ASSERT_TRUE(opened);
    // The list has a heading, one line per error and a closing line with the total, here in its
    // singular form. What the heading has before " - " is not compared.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" - Controllo Fatture Emesse anno 2024 bollettario A (Partita IVA - N. doc. - Data doc.)")))
        << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("Il documento N. 2 ha la data non in successione (doc. 1 20/05/2024   doc. 2 10/05/2024)"));
    EXPECT_EQ(lines[2], QStringLiteral("Trovato un solo errore"));
    EXPECT_EQ(shownForms.size(), 1);
}

TEST_F(DocumentDeletionTest, PurchaseDocumentWithoutTaxIdsIsListed)
{
    CurrentDocumentKind = 5;
    saveDocument(1, 1, 5, 0, QString());
    // Built by hand instead of taken from DefaultDocumentChecks, to switch on the check for tax
    // numbers.
    DocumentCheckOptions checks;
    checks.taxIds = true;
    EXPECT_EQ(CheckDocumentsOfKind(1, 1, checks), 1);
    TextFile file;
    ASSERT_TRUE(file.OpenRead(GetArchiveErrorFileName()));
    // Skips the heading line.
    file.ReadLine();
    // The first "Cliente" belongs to the message and "Cliente 1" is the name saved by
    // saveDocument. The missing tax number and the missing tax code together count as one error.
    EXPECT_EQ(file.ReadLine(), QStringLiteral("Il Cliente Cliente 1 è senza Partita IVA e Codice Fiscale nel doc. 1"));
}

// With nothing to list the user gets a plain message, and the form that would show the list is not
// opened.
TEST_F(DocumentDeletionTest, CheckWithoutErrorsSaysSo)
{
    saveDocuments(2);
    EXPECT_EQ(CheckDocumentsOfKind(1, 2, DefaultDocumentChecks(1)), 0);
    EXPECT_EQ(dialogs().last().request.text, QStringLiteral("Fine controllo documenti. Nessun errore trovato."));
    EXPECT_TRUE(shownForms.isEmpty());
}

TEST_F(DocumentDeletionTest, HeaderQuestionsUpdateTakesTheKindsLabels)
{
    saveDocuments(2);
    ResetDocumentParameters();
    DocumentParameters.ExtraDataQuestion[0] = QStringLiteral("Vettore");
    DocumentParameters.ExtraDataQuestion[2] = QStringLiteral("Porto");
    ASSERT_TRUE(WriteDocumentParameterFile(GetDocumentParamsFileName(1)));
    // The labels are cleared from memory after being written, so the update can find them only in
    // the kind's parameter file.
    ResetDocumentParameters();

    // The range runs to 3 but two documents exist, so 2 are updated.
    EXPECT_EQ(UpdateDocumentsData(1, 3, true), 2);

    EXPECT_EQ(dialogs().last().request.text, QStringLiteral("Fine Aggiornamento dati. Aggiornati N. 2 doc."));
    CurrentDocumentNumber = 2;
    ASSERT_TRUE(ReadDocumentWithRecovery());
    EXPECT_EQ(CurrentDocumentHeader.REC.DOMANDE3[0], QStringLiteral("Vettore"));
    EXPECT_EQ(CurrentDocumentHeader.REC.DOMANDE3[2], QStringLiteral("Porto"));
    // The update rewrites the header, and the document must still have its rows.
    EXPECT_EQ(CurrentDocumentRows.head()->REC.CODART, QStringLiteral("A"));
}

TEST_F(DocumentDeletionTest, DialogShowsTheDocumentAndGuardsTheWholeYear)
{
    saveDocuments(3);
    CurrentDocumentYear = 2024;
    // The first argument is the document kind. The second picks the job: 0 deletes, 2 updates, 3
    // checks, as the tests here use it.
    TFormCancDc form(1, 0);
    EXPECT_EQ(form.Label4->text(), QStringLiteral("Cancella ") + GetDocumentKindGroupName(1));
    EXPECT_EQ(form.RadioButton3->text(), QStringLiteral("TUTTI   i  documenti (3)"));
    EXPECT_TRUE(form.RadioButton1->isChecked());
    EXPECT_EQ(form.RadioButton1->text(), QStringLiteral("solo il documento N."));
    // The dialog opens on the last number of the series and shows that document's customer, so the
    // user sees what would be deleted.
    EXPECT_EQ(form.SpinEdit4->value(), 3);
    EXPECT_EQ(form.Label5->text(), QStringLiteral("Cliente 3"));
    EXPECT_TRUE(form.BitBtn1->isEnabled());
    EXPECT_EQ(form.helpPage(), QStringLiteral("vendite\\cancella_fatture.html"));

    // Deleted while the dialog is open. Moving to number 2 must read the document again: its
    // customer is blank and the confirm button is disabled.
    DeleteDocumentRange(2, 2);
    form.SpinEdit4->setValue(2);
    EXPECT_TRUE(form.Label5->text().isEmpty());
    EXPECT_FALSE(form.BitBtn1->isEnabled());

    // The documents were created by user 0, so user 2 may not delete the whole year. The refusal
    // must leave the dialog open, with its result still 0, and the files in place.
    restrictToUser2();
    form.RadioButton3->click();
    dialogs().Clear();
    form.BitBtn1Click();
    EXPECT_EQ(dialogs().last().request.text, QStringLiteral("Errore: Accesso non autorizzato"));
    EXPECT_EQ(form.result(), 0);
    EXPECT_TRUE(fileExists(relative("KEY")));
}

TEST_F(DocumentDeletionTest, CheckDialogStartsOnTheWholeYearWithTheKindsChecks)
{
    // Kind 4 starts with the date check alone; the checks on tax numbers and document numbers are
    // off.
    TFormCancDc check(4, 3);
    EXPECT_TRUE(check.RadioButton3->isChecked());
    EXPECT_FALSE(check.CheckBox_Piva->isChecked());
    EXPECT_FALSE(check.CheckBox_Num->isChecked());
    EXPECT_TRUE(check.CheckBox_Data->isChecked());
    // The dialog is not shown in this test, so isVisible would be false for its controls.
    // isVisibleTo tells whether a control would appear once the dialog does.
    EXPECT_TRUE(check.GroupBox1->isVisibleTo(&check));
    EXPECT_FALSE(check.BitBtn1->isVisibleTo(&check));
    TFormCancDc update(5, 2);
    EXPECT_TRUE(update.RadioButton2->isChecked());
    EXPECT_TRUE(update.RadioGroup2->isVisibleTo(&update));
    // The entry names purchases because kind 5 is a purchase document.
    EXPECT_EQ(update.RadioGroup2->items().value(0), QStringLiteral("Dati Analisi Acquisti"));
    EXPECT_TRUE(update.helpPage().isEmpty());
}

}  // namespace
}  // namespace zel
