// The transfer form: its settings file written and read back, the opening of the DdT-to-invoice
// command on two books, "Consenti modifica", and the summary's preset run without the dialog.

#include "docflow/transfer_form.h"

#include "archive/archive_model.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/workspace.h"
#include "core/dates.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "docflow/document_transfer.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_services.h"
#include "documents/document_storage.h"
#include "testsupport/form_check.h"
#include "docflow/tests/qstring_print.h"
#include "docflow/tests/summary_documents_fixture.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QPushButton>
#include <QSpinBox>

namespace zel {
namespace {

// Tests the transfer from three sides: the settings as lines and as a file, the form shown and
// clicked, and the command run on a preset document. The fixture loads a customer and a supplier
// archive with party 1 in each and fixes the date at 20 May 2024. The form and the storage take
// the document they work on from the current-document globals, so each test sets kind, series and
// number before the call that reads them. Messages are collected by dialogs() and compared as
// text.
class TransferFormTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        NewArchiveDescriptor(CustomersArchive, AClienti7, QStringLiteral("CLIENTI"));
        CustomersArchive->NUMARCH = 1;
        CustomersArchive->Elements.append()->CodiceInt = 1;
        NewArchiveDescriptor(SuppliersArchive, AFornitori7, QStringLiteral("FORNITOR"));
        SuppliersArchive->NUMARCH = 2;
        SuppliersArchive->Elements.append()->CodiceInt = 1;
        TodayDay = 20;
        TodayMonth = 5;
        TodayYear = 2024;
        WorkingYear = 2024;
        // Kept off because the tests compare the messages told by content or position, and a
        // further warning could upset them.
        WarnOnDeferredInvoicePosting = false;
        InstallDocumentServices();
    }

    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        FreeArchiveDescriptor(CustomersArchive);
        FreeArchiveDescriptor(SuppliersArchive);
        test::ProgramFolderTest::TearDown();
    }
};

TEST_F(TransferFormTest, TheSettingsFileRoundTrips)
{
    TransferFormSettings s;
    s.DateRange = true;
    s.CopyWhole = true;
    s.SameDestination = true;
    s.SourceBook = 2;
    s.TargetBook = 1;
    s.ReferencesMode = 2;
    s.ExtraDataMode = 3;
    s.ReferencesRow = 7;
    s.Books = {true, false, true};
    const std::vector<QString> lines = TransferSettingsLines(s);
    ASSERT_EQ(lines.size(), size_t(kTransferSettingsLines));
    EXPECT_EQ(lines[0], "1");
    EXPECT_EQ(lines[2], "");
    // One letter for each book: true, false, true becomes S, N, S.
    EXPECT_EQ(lines[22], "SNS");
    EXPECT_EQ(lines[83], "ScNfilVx9Ukj");

    const QString file = TransferSettingsFileName(5);
    // The operation number is padded to two digits, so 5 gives "05".
    EXPECT_TRUE(file.endsWith("TrasfDupl_05.dat"));
    ASSERT_TRUE(SaveTransferSettings(file, s));
    TransferFormSettings back;
    ASSERT_TRUE(LoadTransferSettings(file, back));
    // Comparing the lines made from both settings covers every value that is saved, without a
    // field by field check.
    EXPECT_EQ(TransferSettingsLines(back), lines);

    // A bad number is told with the file's name; the other values are read.
    std::vector<QString> bad = lines;
    bad[19] = "x";
    TransferFormSettings partly;
    EXPECT_TRUE(ReadTransferSettingsLines(bad, partly));
    EXPECT_EQ(partly.ReferencesRow, 7);
    // writeFile takes a path relative to the base folder, hence the cut. This file is far shorter
    // than kTransferSettingsLines and has a letter among its values; it still loads with true,
    // after one message.
    writeFile(file.mid(base().size()), "1\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\nA\n");
    EXPECT_TRUE(LoadTransferSettings(file, partly));
    EXPECT_EQ(dialogs().texts(), QStringList{"Errore: Dati numerici errati -> " + file});
    // A file that does not exist gives false, unlike the faulty one above.
    EXPECT_FALSE(LoadTransferSettings(path("Dati/Sys/none.dat"), partly));
}

TEST_F(TransferFormTest, TheDdtToInvoiceFormOpensOnTheCurrentBook)
{
    SeriesCounts[DocumentKindSlot(2)] = 2;
    SeriesCounts[DocumentKindSlot(1)] = 2;
    // Three DdT in book 1 and one in book 0. The range proposed below, 1 to 3, shows that only the
    // current book is counted.
    test::SaveWholeDocument(2, 1, 1, QStringLiteral("Rossi & C."));
    test::SaveWholeDocument(2, 1, 2, QStringLiteral("Rossi & C."));
    test::SaveWholeDocument(2, 1, 3, QStringLiteral("Rossi & C."));
    test::SaveWholeDocument(2, 0, 1, QStringLiteral("Rossi & C."));
    // Records 4 as the last invoice number of book 1, so the form proposes 5 as the target number.
    CurrentDocumentKind = 1;
    SetCurrentSeriesIndex(1);
    CurrentDocumentNumber = 4;
    WriteLastDocumentNumber();
    // Back to DdT in book 1 after the invoice setup: the form opens on the current book.
    CurrentDocumentKind = 2;
    SetCurrentSeriesIndex(1);

    TFormTrasfD form(5);
    form.SetUp();
    // Must come before the visibility checks, since Qt reports the children of a window not yet
    // shown as not visible.
    form.show();
    EXPECT_EQ(form.windowTitle(), "Trasferimento");
    EXPECT_EQ(form.RadioBollOrig->itemIndex(), 1);
    EXPECT_EQ(form.SpinDa->value(), 1);
    EXPECT_EQ(form.SpinA->value(), 3);
    EXPECT_EQ(form.SpinNumero->value(), 5);
    EXPECT_TRUE(form.CheckRaggruppa->isChecked());
    EXPECT_FALSE(form.CheckCopia->isVisible());
    EXPECT_EQ(form.RadioTrasferire->itemIndex(), 2);
    EXPECT_EQ(form.ButtonEsegui->text(), "Trasferisci");
    EXPECT_EQ(form.CheckParziale->text(), "Trasferimento di prova DdT");

    // "Consenti modifica" off: the target fields stay locked.
    EXPECT_FALSE(form.SpinNumero->isEnabled());
    EXPECT_FALSE(form.DateDest->isEnabled());
    EXPECT_FALSE(form.CheckAggiungi->isEnabled());
    test::RealClick(form.CheckConsenti);
    EXPECT_TRUE(form.SpinNumero->isEnabled());
    EXPECT_TRUE(form.DateDest->isEnabled());
    EXPECT_TRUE(form.ButtonRileva->isVisible());

    // The trial box names the run; an inverted range leaves both buttons off.
    test::RealClick(form.CheckParziale);
    EXPECT_EQ(form.ButtonEsegui->text(), "Trasferisci (Prova)");
    form.SpinDa->setValue(3);
    form.SpinA->setValue(2);
    EXPECT_FALSE(form.ButtonEsegui->isEnabled());
    EXPECT_FALSE(form.ButtonSelezionaDoc->isEnabled());
    // Makes the range 2 to 2, a single document, hence the singular wording with its number.
    form.SpinDa->setValue(2);
    EXPECT_EQ(form.ConfirmationText(), "Confermi il trasferimento del documento N. 2");

    // Grouping off shows the whole copy, which hides the trial box.
    test::RealClick(form.CheckRaggruppa);
    // Fatal, because the next step clicks this box and needs it on screen.
    ASSERT_TRUE(form.CheckCopia->isVisible());
    test::RealClick(form.CheckCopia);
    EXPECT_FALSE(form.CheckParziale->isVisible());
    EXPECT_EQ(form.windowTitle(), "Copia");
    // The trial box was ticked earlier, yet the text has no "(Prova)": a whole copy has no trial
    // run.
    EXPECT_EQ(form.ButtonEsegui->text(), "Copia");
}

TEST_F(TransferFormTest, ThePresetRunTransfersOneDocumentWithoutTheDialog)
{
    test::SaveWholeDocument(2, 0, 1, QStringLiteral("Rossi & C."));
    test::SaveWholeDocument(2, 0, 2, QStringLiteral("Rossi & C."));
    // Set before the command starts, so that a dialog opened during the run is caught.
    test::ExpectNoModalForm();
    EXPECT_TRUE(StartDocumentTransfer(5, 1, 2, 2024, 0, 0));
    // value(0) gives an empty string when nothing was told, so the check fails instead of reading
    // past the list.
    EXPECT_EQ(dialogs().texts().value(0), "Il trasferimento ha generato il doc. 1");
    EXPECT_EQ(LastOpenedTransferTarget, 1);
    // Storage calls in the transfer work through these same globals, so all four are set again
    // before reading the source back.
    CurrentDocumentKind = 2;
    CurrentDocumentYear = 2024;
    SetCurrentSeriesIndex(0);
    CurrentDocumentNumber = 2;
    ASSERT_TRUE(ReadCurrentDocument());
    EXPECT_EQ(CurrentDocumentKey.TrasfIncass, 1);
    // Only the number changes. Document 1 was equally free to go, and its mark at 0 shows that the
    // preset kept the run to document 2.
    CurrentDocumentNumber = 1;
    ASSERT_TRUE(ReadCurrentDocument());
    EXPECT_EQ(CurrentDocumentKey.TrasfIncass, 0);
}

}  // namespace
}  // namespace zel
