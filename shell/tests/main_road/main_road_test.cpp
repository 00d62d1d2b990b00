// The main road: the program started whole from an empty folder, as a user meets it on a new
// installation, through its own start, forms and commands, with real clicks and typing where a user
// would click and type. The steps build on one another in one program folder, in order; each names
// itself when it fails.

#include "shell/tests/main_road/main_road_fixture.h"

#include "accounting/journal_accounts.h"
#include "accounting/journal_posting_frame.h"
#include "accounting/journal_sheets.h"
#include "docflow/collection_posting.h"
#include "docflow/transfer_targets.h"
#include "edocs/received_einvoice_archive.h"
#include "shell/company_list_form.h"
#include "shell/program_main.h"
#include "testsupport/child_process.h"
#include "testsupport/fatturapa_schema.h"

#include <QDir>
#include <QFile>

namespace zel {
namespace {

// A second program started on the same program folder (a copy sharing "Dati/"), single-user as the
// first: its whole run, as the executable runs it; it tells what it was told, whether it ended by
// itself and what it left on the screen.
int SecondProgramOnTheFolder(const QStringList& arguments)
{
    // The child routine starts from cleared registered state and puts its own dialog host in place
    // before RunProgram. A message raised during the start is then answered No at once and its
    // text is kept for the report, instead of holding up the child with nobody there to answer.
    ResetRegisteredState();
    test::ScriptedDialogHost& host = test::InstallScriptedDialogHost();
    host.SetDefaultAnswer(kAnswerNo);
    InstallProgramServices();
    // The first argument is the program folder and must end in a separator, because the
    // executable's name is appended to it directly two lines below. SecondProgram passes base(),
    // which is joined to file names in the same way throughout.
    SetProgramFileFolderOverride(arguments.value(0));
    StartInfo info;
    info.executablePath = arguments.value(0) + "zel10";
    // Its own copy lock: the refusal met is the archive folder's, not the running copy's.
    info.lockFolder = arguments.value(1);
    // The program's start may make the working folder its own; the test program ends in its own.
    const QString working = QDir::currentPath();
    const int code = RunProgram(info);
    // The folder is made again before it becomes current, because QDir::setCurrent fails on a
    // folder that no longer exists.
    QDir().mkpath(working);
    QDir::setCurrent(working);
    // Pending events run first, so that windows being closed by them are no longer visible when
    // the top-level windows are counted.
    QApplication::processEvents();
    int shown = 0;
    for (const QWidget* widget : QApplication::topLevelWidgets())
        shown += widget->isVisible() ? 1 : 0;
    // The report has a fixed order that SecondProgram reads by index: the message texts first,
    // then "exit" or "open", then the line with the return code and the number of visible windows.
    // With exactly one message those are entries 0, 1 and 2. A second message would shift the
    // others and fail its checks.
    QStringList told = host.texts();
    told << (ExitRequested ? QStringLiteral("exit") : QStringLiteral("open"));
    told << QStringLiteral("ended %1, %2 windows shown").arg(code).arg(shown);
    return test::ChildReportTextsAndDone(told);
}

// A namespace-scope object, so the routine is registered before main runs and a child process can
// find it. Its name must stay equal to the one SecondProgram passes to Start.
test::ChildRoutineRegistration g_secondProgram("second-program-on-the-folder", SecondProgramOnTheFolder);

// The counter's takings (codes EV1..) on an account's sheet of this month, as the journal reads
// them: "code|amount" each.
QStringList CounterTakingsOnSheet(int account)
{
    // The sheet's name is built from month, account and year: account 10 in December 2026 gives
    // "M1200010.26". The month and year come from the program's own TodayMonth and TodayYear, the
    // date it posts under.
    const QString path = BuildFilePath(JournalFolder, "M" + TwoDigitNumber(TodayMonth) + "000" + TwoDigitNumber(account)
                                                          + "." + TwoDigitNumber(TodayYear % 100));
    QStringList found;
    // A missing sheet comes back as one entry naming the path, so that the caller's comparison
    // fails with the file it looked for and not with a bare empty list.
    if (!QFile::exists(path))
        return {"no sheet " + path};
    // Loading fills the shared JournalSheetRows. The matching rows are copied out as text before
    // FreeJournalSheet, so nothing returned refers to the loaded sheet.
    LoadJournalSheet(path, true);
    // The prefix "EV1" takes in both EV101 and EV102 and leaves out other codes, such as the
    // collection's EIF01. Amounts are printed with a point and two decimals, so 11.7 becomes
    // "11.70", unlike the comma shown in the forms' grids.
    for (const RecJournalRow& row : JournalSheetRows)
        if (row.code.trimmed().startsWith("EV1"))
            found << row.code.trimmed() + "|" + QString::number(row.amount, 'f', 2);
    FreeJournalSheet();
    return found;
}

}  // namespace

// The checks on the window and on later counts are fatal ones where the following code depends on
// them. An ASSERT leaves just this method. STEP then sees the fatal failure and ends the whole
// road.
void MainRoadTest::FirstStart()
{
    StartProgram();
    ASSERT_FALSE(window().HasClosed()) << "the program ended at its first start: "
                                       << host_->texts().join(" | ").toStdString();
    EXPECT_EQ(Complaints(), QStringList());
    // Later steps dereference both archive pointers without testing them, so their presence is
    // established here, right after the start.
    EXPECT_TRUE(CustomersArchive && ArticlesArchive);
    ExpectAllFormsShown();
}

void MainRoadTest::Customer()
{
    // Expect queues what to do with a form of this type, and the command clicked further down
    // opens it. Queue first, click second: in the other order the editor would open with no
    // handler waiting. ExpectAllFormsShown afterwards tells whether the queued form did appear.
    Expect<TFormInser>([&](TFormInser& form) {
        TypeField(form, "Ragione Sociale", "Rossi Forniture Srl");
        TypeField(form, "Indirizzo", "Via Roma 12");
        TypeField(form, "Città", "Milano");
        TypeField(form, "Provincia", "MI");
        TypeField(form, "CAP", "20121");
        TypeField(form, "Partita IVA", "01234560157");
        TypeField(form, "Codice Ufficio o SdI", "ABC1234");
        TypeField(form, "Privato o Ente (P/E)", "P");
        // This payment term opens no instalments. RibaFile relies on that to get a bank file with
        // no receipts refused, and JournalPosting relies on it for the message about due dates not
        // registered.
        TypeField(form, "Condizioni di Pagamento", "Rimessa diretta");
        RealClick(form.MainButton);
        return int(QDialog::Accepted);
    });
    ClickTool(PageAnagrafica, Cmd(ArchiveCommand::New, MasterArchive::Customers));
    ExpectAllFormsShown();
    EXPECT_EQ(Complaints(), QStringList());
    // One customer exactly: a leftover or a double save would make the count differ, and the steps
    // that follow choose this customer by searching for it.
    ASSERT_EQ(CustomersArchive->Elements.size(), 1);
}

// Serves Articles and, after the backup, BackupAndRestore. Prices are typed as an Italian user
// types them, with a decimal comma. The handler may hold the arguments by reference because the
// click that opens the form happens before this method returns.
void MainRoadTest::Article(const QString& code, const QString& description, const QString& vat, const QString& price)
{
    Expect<TFormInser>([&](TFormInser& form) {
        TypeField(form, "Codice Articolo", code);
        TypeField(form, "Descrizione", description);
        TypeField(form, "Unità di Misura", "PZ");
        TypeField(form, "IVA", vat);
        TypeField(form, "Prezzo 1", price);
        RealClick(form.MainButton);
        return int(QDialog::Accepted);
    });
    ClickTool(PageAnagrafica, Cmd(ArchiveCommand::New, MasterArchive::Articles));
    ExpectAllFormsShown();
    EXPECT_EQ(Complaints(), QStringList());
}

void MainRoadTest::Articles()
{
    // Two VAT rates, so that later totals must keep them apart. The figures are chosen to be easy
    // to follow: ten VITE8 at 2,50 less 10 % make 22,50 and two LIBRO at 30,00 make 60,00.
    Article("VITE8", "Vite inox 8 mm", "22", "2,50");
    Article("LIBRO", "Manuale di ferramenta", "10", "30,00");
    ASSERT_EQ(ArticlesArchive->Elements.size(), 2) << host_->texts().join(" | ").toStdString() << ShownForms().join(",").toStdString();
}

// Cells are found by column heading and not by position, so the result follows the order of
// rowColumns even if the grid's columns are arranged differently. A LIBRO row of three pieces
// reads "LIBRO", "Manuale di ferramenta", "3", an empty text, "30,00", "90,00", "10".
QStringList MainRoadTest::RowAsShown(QTableWidget* grid, int row)
{
    QStringList texts;
    for (const QString& heading : rowColumns)
        texts << GridCellText(grid, row, ColumnOf(grid, heading)).trimmed();
    return texts;
}

// Queues the search and returns. The search window opens later, from the command the caller gives
// next. Without arguments, the fixture's defaults pick the first customer of the road, and
// RibaInvoiceAndBankFile passes another.
void MainRoadTest::ChooseCustomer(const QString& typed, const QString& name)
{
    // Run once the search window opens, after this returns: the texts go with it.
    Expect<TFormRicer>([this, typed, name](TFormRicer& form) {
        QLineEdit* value = form.ValueBox[0]->lineEdit();
        EXPECT_NE(value, nullptr);
        // An ASSERT cannot be used in a handler, since it returns nothing where an int is due. The
        // failed check is recorded by EXPECT and the handler leaves by hand, before the null
        // pointer is used.
        if (!value)
            return int(QDialog::Rejected);
        RealClick(value);
        // Over what the window kept from the last search.
        RealKeyClick(value, Qt::Key_A, Qt::ControlModifier);
        RealKeyClicks(value, typed);
        RealClick(form.ButtonSearchArchive);
        // The first result is taken as the customer, so the typed text has to bring the wanted
        // name to the top. All columns of that row are joined and searched for the name before the
        // row is clicked.
        const QModelIndex first = form.ResultGrid->model()->index(0, 0);
        QStringList found;
        for (int c = 0; c < form.ResultGrid->model()->columnCount(); ++c)
            found << form.ResultGrid->model()->index(0, c).data().toString();
        EXPECT_TRUE(found.join(" ").contains(name)) << found.join(" | ").toStdString();
        RealClick(form.ResultGrid->viewport(), form.ResultGrid->visualRect(first).center());
        RealClick(form.ButtonConfirm);
        // The form's own result is returned, not a fixed Accepted: if the confirm button did not
        // close the window as expected, the command receives what the form really holds.
        return form.result();
    });
}

void MainRoadTest::ChooseNumber(int number)
{
    // The number is captured by value because the handler runs after this method has returned,
    // when the parameter is gone.
    Expect<TFormNumFat>([&, number](TFormNumFat& form) {
        // The box may already offer the wanted number. It is typed just when it differs, with
        // everything selected first so that the digits replace the old value: typing 3 over a
        // shown 1 must give 3 and not 13 or 31.
        if (form.SpinEdit1->value() != number) {
            RealClick(form.SpinEdit1);
            RealKeyClick(form.SpinEdit1, Qt::Key_A, Qt::ControlModifier);
            RealKeyClicks(form.SpinEdit1, QString::number(number));
        }
        EXPECT_EQ(form.SpinEdit1->value(), number);
        RealClick(form.BitBtn1);
        return form.result();
    });
}

// Reads a document from storage into the shared current-document variables. Those four must be set
// before the read, because they say which document is meant. The kinds used here are 1 for
// invoices, 2 for delivery notes and 5 for purchase invoices. On success the header, key and rows
// of that document replace the earlier ones, so a caller must finish with one document before
// asking for the next.
bool MainRoadTest::ReadInvoice(int kind, int number)
{
    CurrentDocumentKind = kind;
    CurrentDocumentYear = WorkingYear;
    SetCurrentSeriesIndex(0);
    CurrentDocumentNumber = number;
    // The key is looked at after a successful read, thanks to the short circuit. A document whose
    // STATO1 is not 'N' counts as not stored.
    return ReadDocumentWithRecovery() && CurrentDocumentKey.STATO1 == 'N';
}

void MainRoadTest::Invoice()
{
    // Four forms are queued for one command: number, customer, header data and detail. The click
    // on the "new" command further down then walks through them.
    ChooseNumber(1);
    ChooseCustomer();
    Expect<TFormMfat1>([&](TFormMfat1& form) {
        RealClick(form.BitBtn4);  // on to the detail
        return form.result();
    });
    Expect<TFormMfat3>([&](TFormMfat3& form) {
        QTableWidget* grid = form.JvSg;
        // The article's code brings its description, price and VAT rate.
        TypeCell(grid, 1, "Codice", "VITE8");
        // Ten at 2,50 are 25,00, and the 10 % discount brings the row to 22,50. Its VAT is 4,95
        // and the second row's is 6,00, so the document's VAT is 10,95 on 82,50.
        TypeCell(grid, 1, "Quantità", "10");
        TypeCell(grid, 1, "Sconto", "10");
        TypeCell(grid, 2, "Codice", "LIBRO");
        TypeCell(grid, 2, "Quantità", "2");
        EXPECT_EQ(RowAsShown(grid, 1), invoiceRow1);
        EXPECT_EQ(RowAsShown(grid, 2), invoiceRow2);
        // 22,50 + 22 % and 60,00 + 10 %.
        EXPECT_EQ(form.Label_TotV->text(), "93,45");
        RealClick(form.BitBtn3);  // "Salva"
        return form.result();
    });
    ClickTool(PageVendite, Cmd(DocumentCommand::New, DocumentKind::Invoices));
    ExpectAllFormsShown();
    EXPECT_EQ(Complaints(), QStringList());

    // What follows is read back from storage and not taken from the form, so it proves that the
    // save reached the archive. The test is fatal because the header and rows would otherwise
    // belong to some other read.
    ASSERT_TRUE(ReadInvoice(1, 1)) << "the invoice was not stored";
    // A reference into the shared header and not a copy: after another ReadInvoice it would show
    // that other document.
    const Rec_TestFatt2v& header = CurrentDocumentHeader.REC;
    EXPECT_EQ(header.DestFattNom1.trimmed(), "Rossi Forniture Srl");
    EXPECT_EQ(header.PartitaIva.trimmed(), "01234560157");
    // The total is a floating-point number, so it is compared within half a cent.
    EXPECT_NEAR(header.TOT_FATTURA, 93.45, 0.005);
    std::vector<std::pair<QString, double>> rows;
    // The rows form a linked list through Pasucc that ends with a null pointer. Comparing the
    // whole collected list checks the order and the number of rows as well as their contents.
    for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc)
        rows.push_back({row->REC.CODART.trimmed(), row->REC.QTA1});
    EXPECT_EQ(rows, (std::vector<std::pair<QString, double>>{{"VITE8", 10}, {"LIBRO", 2}}));

    // "Modifica" opens it again on the detail, as saved.
    ChooseNumber(1);
    Expect<TFormMfat3>([&](TFormMfat3& form) {
        // A stored invoice opens straight on the detail form, without passing the header form
        // first. The third row must be blank: the two saved rows come back and nothing is added
        // after them.
        EXPECT_EQ(RowAsShown(form.JvSg, 1), invoiceRow1);
        EXPECT_EQ(RowAsShown(form.JvSg, 2), invoiceRow2);
        EXPECT_EQ(RowAsShown(form.JvSg, 3).join("").trimmed(), "");
        EXPECT_EQ(form.Label_TotV->text(), "93,45");
        RealClick(form.BitBtn5);  // "Dati Testata"
        return form.result();
    });
    Expect<TFormMfat1>([&](TFormMfat1& form) {
        // The title is built from the stored data: the number padded to two digits, the document's
        // date, which is the day of the run, and the customer's name.
        EXPECT_EQ(form.windowTitle(), "Dati testata Fattura 01 del " + QDate::currentDate().toString("dd/MM/yyyy") +
                                          " di Rossi Forniture Srl");
        RealClick(form.BitBtn1);  // "Chiudi"
        return form.result();
    });
    ClickTool(PageVendite, Cmd(DocumentCommand::Edit, DocumentKind::Invoices));
    ExpectAllFormsShown();
    EXPECT_EQ(Complaints(), QStringList());
}

void MainRoadTest::CompanyData()
{
    // Runs second on the road, before any document exists, because the PDF, the electronic invoice
    // and the bank file all take the seller's data from here.
    Expect<TFormSysAzi>([&](TFormSysAzi& form) {
        // The tab has to be in front before its fields are typed into: the typing goes through
        // real input events, which need a field that is showing.
        ShowTab(form.PageControl1, form.TabDatiUtente);
        TypeInto(form.EditRiga[0], "Ferramenta Bianchi Srl");
        TypeInto(form.EditRiga[1], "Via Garibaldi 5 - 20121 Milano");
        TypeInto(form.EditRiga[2], "P.IVA 09876540155");
        ShowTab(form.PageControl1, form.TabFatturaElettronica);
        // Pairs of a key in SenderEdits and the value to type. ElectronicInvoice finds these
        // values again in the file. RibaFile finds the IBAN split up: after "IT60X" come the bank
        // 05428, the branch 11101 and the account 000000123456.
        const std::pair<const char*, const char*> sender[] = {
            {"IdTrasmittente/IdPaese", "IT"},
            {"IdTrasmittente/IdCodice", "09876540155"},
            {"CedentePrestatore/IdFiscaleIVA/IdPaese", "IT"},
            {"CedentePrestatore/IdFiscaleIVA/IdCodice", "09876540155"},
            {"CedentePrestatore/Anagrafica/Denominazione", "Ferramenta Bianchi Srl"},
            {"CedentePrestatore/Sede/Indirizzo", "Via Garibaldi 5"},
            {"CedentePrestatore/Sede/CAP", "20121"},
            {"CedentePrestatore/Sede/Comune", "Milano"},
            {"CedentePrestatore/Sede/Provincia", "MI"},
            {"CedentePrestatore/Sede/Nazione", "IT"},
            // Asked once: the bank that payments by transfer go to.
            {"DatiPagamento/IstitutoFinanziario", "Banca Popolare di Milano"},
            {"DatiPagamento/IBAN", "IT60X0542811101000000123456"},
        };
        for (const auto& [key, value] : sender) {
            // The key is counted before at() is called, because at() throws on a missing key. An
            // absent field is reported by name and skipped, and the remaining ones are still
            // typed.
            QLineEdit* edit = form.SenderEdits.count(key) ? form.SenderEdits.at(key) : nullptr;
            EXPECT_NE(edit, nullptr) << key;
            if (!edit)
                continue;
            // The fields sit in a scrolling area, and one below the visible part could not be
            // reached by a real click.
            form.SenderScroll->ensureWidgetVisible(edit);
            // Emptied first, so that a value already offered by the form does not remain beside
            // the typed one.
            edit->clear();
            TypeInto(edit, value);
        }
        RealClick(form.ButtonOK);
        return form.result();
    });
    ChooseMenuItem(Cmd(ShellCommand::CompanyData));
    ExpectAllFormsShown();
    EXPECT_EQ(Complaints(), QStringList());
    // The shared variables are checked as well as the file: the first show that the running
    // program took the data over at once, the second that they are on disk for the next start.
    // Restart checks the header line again after that start.
    EXPECT_EQ(CompanyHeaderLines[0], "Ferramenta Bianchi Srl");
    EXPECT_EQ(CompanySenderData.value("CedentePrestatore/IdFiscaleIVA/IdCodice"), "09876540155");
    // No working folder set: the archives' folder is the data folder.
    EXPECT_TRUE(QFile::exists(JoinDataFolder("DatiAzienda.dat")));
}

// "Seleziona Azienda" (F5) on a new installation lists the one company, the open one, chosen.
void MainRoadTest::CompanyList()
{
    // The handler copies the texts into these locals while the form exists. They are compared
    // after the command, when the form may be gone. The expected name is the one CompanyData
    // typed, so that step has to come first.
    QStringList listed;
    QString chosen;
    Expect<TFormMultAz>([&](TFormMultAz& form) {
        for (int i = 0; i < form.ComboBoxAziende->count(); ++i)
            listed << form.ComboBoxAziende->itemText(i);
        chosen = form.ComboBoxAziende->currentText();
        RealClick(form.ButtonChiudi);
        return form.result();
    });
    ChooseMenuItem(Cmd(ShellCommand::SelectCompany));
    ExpectAllFormsShown();
    EXPECT_EQ(listed, QStringList({"Ferramenta Bianchi Srl"}));
    EXPECT_EQ(chosen, "Ferramenta Bianchi Srl");
    EXPECT_EQ(Complaints(), QStringList());
}

void MainRoadTest::ElectronicInvoice()
{
    // The way to the file goes through the stored document: the edit command asks the number, the
    // detail form opens, its Button_FtPa leads to the electronic invoice form, and "Crea Xml"
    // there writes the file and opens the view.
    ChooseNumber(1);
    Expect<TFormMfat3>([&](TFormMfat3& form) {
        EXPECT_TRUE(form.Button_FtPa->isVisible());
        RealClick(form.Button_FtPa);
        return form.result();
    });
    QString readableView;
    Expect<TFormDocXml>([&](TFormDocXml& form) {
        // The clean file is shown through the stylesheet.
        Expect<TFormVsXml3>([&](TFormVsXml3& view) {
            // The view's text is copied out here because the view closes as soon as this handler
            // returns.
            readableView = view.ResultText;
            return int(QDialog::Accepted);
        });
        RealClick(form.BitBtn1);  // "Crea Xml"
        // The writer's own error count comes first, with its error lines as the message, so a
        // refused field is named here before the schema check below fails on the same cause.
        EXPECT_EQ(form.Writer.errorCount, 0) << form.ErrorLines.join("\n").toStdString();
        // Both paths are kept in the fixture because later steps use them: Restart looks for the
        // file and ViewerInYearFolder opens the folder.
        xmlPath_ = form.Edit_nfXml1->text();
        // cleanPath also drops a trailing separator. Without that, QFileInfo::fileName in
        // ViewerInYearFolder would return an empty text instead of the folder's name.
        yearFolder_ = QDir::cleanPath(EInvoiceYearFolder);
        RealClick(form.BitBtn2);  // "Chiudi"
        return form.result();
    });
    // The electronic invoice's data are kept with the document.
    host_->SetDefaultAnswer(kAnswerYes);
    ClickTool(PageVendite, Cmd(DocumentCommand::Edit, DocumentKind::Invoices));
    // The default goes back to Cancel as soon as the command is over, so that an unexpected
    // question in a later step is not silently agreed to.
    host_->SetDefaultAnswer(kAnswerCancel);
    ExpectAllFormsShown();
    EXPECT_EQ(Complaints(), QStringList());

    // The file through libxml2: well formed, the seller, the buyer, both rows and the VAT summary.
    ASSERT_TRUE(QFile::exists(xmlPath_)) << xmlPath_.toStdString();
    // The schema says whether the file is formed as the standard asks. The XPath checks below say
    // whether the right values are in it, which a schema cannot tell.
    EXPECT_TRUE(test::IsValidFatturaPAFile(xmlPath_));
    // XML_PARSE_NONET keeps the parser from fetching anything over the network. The path is handed
    // over in the file system's own encoding, which the C interface expects.
    xmlDocPtr xml = xmlReadFile(QFile::encodeName(xmlPath_).constData(), nullptr, XML_PARSE_NONET);
    ASSERT_NE(xml, nullptr) << "the FatturaPA file does not parse";
    xmlXPathContextPtr context = xmlXPathNewContext(xml);
    // Returns the text of the nodes a path matches. An expression that fails or finds nothing
    // gives an empty list, so the comparison fails visibly and nothing is dereferenced.
    auto values = [&](const char* path) {
        QStringList found;
        xmlXPathObjectPtr result = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(path), context);
        if (result && result->nodesetval)
            for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
                // xmlNodeGetContent returns a string that the caller owns. It is copied into a
                // QString and then released with xmlFree.
                xmlChar* text = xmlNodeGetContent(result->nodesetval->nodeTab[i]);
                found << QString::fromUtf8(reinterpret_cast<const char*>(text));
                xmlFree(text);
            }
        xmlXPathFreeObject(result);
        return found;
    };
    // The root element stands in the FatturaPA namespace, and a plain name in XPath 1.0 matches
    // elements without a namespace. Hence local-name() for the root, while the elements inside,
    // which carry no namespace, are matched by their plain names.
    EXPECT_EQ(values("/*[local-name()='FatturaElettronica']/@versione"), QStringList{"FPR12"});
    EXPECT_EQ(values("//FormatoTrasmissione"), QStringList{"FPR12"});
    EXPECT_EQ(values("//CodiceDestinatario"), QStringList{"ABC1234"});
    EXPECT_EQ(values("//CedentePrestatore//IdFiscaleIVA/IdCodice"), QStringList{"09876540155"});
    EXPECT_EQ(values("//CedentePrestatore//Denominazione"), QStringList{"Ferramenta Bianchi Srl"});
    EXPECT_EQ(values("//CessionarioCommittente//IdFiscaleIVA/IdCodice"), QStringList{"01234560157"});
    EXPECT_EQ(values("//CessionarioCommittente//Denominazione"), QStringList{"Rossi Forniture Srl"});
    EXPECT_EQ(values("//CessionarioCommittente/Sede/Comune"), QStringList{"Milano"});
    EXPECT_EQ(values("//TipoDocumento"), QStringList{"TD01"});
    EXPECT_EQ(values("//DettaglioLinee/Descrizione"), (QStringList{"Vite inox 8 mm", "Manuale di ferramenta"}));
    // The file uses a decimal point where the forms use a comma. By rate, 22 % of 22.50 is 4.95
    // and 10 % of 60.00 is 6.00; with the 82.50 of the rows this gives the document total of
    // 93.45.
    EXPECT_EQ(values("//DettaglioLinee/PrezzoTotale"), (QStringList{"22.50", "60.00"}));
    EXPECT_EQ(values("//DatiRiepilogo/AliquotaIVA"), (QStringList{"22.00", "10.00"}));
    EXPECT_EQ(values("//DatiRiepilogo/Imposta"), (QStringList{"4.95", "6.00"}));
    EXPECT_EQ(values("//ImportoTotaleDocumento"), QStringList{"93.45"});
    // The context refers to the document, so it is released first.
    xmlXPathFreeContext(context);
    xmlFreeDoc(xml);

    // The readable view, through the program's stylesheet.
    EXPECT_TRUE(readableView.contains("Rossi Forniture Srl")) << readableView.toStdString();
    // Either decimal sign is accepted, since the stylesheet decides how the amount is written in
    // the view.
    EXPECT_TRUE(readableView.contains("93,45") || readableView.contains("93.45")) << readableView.toStdString();
}

void MainRoadTest::RibaFile()
{
    // The bank form is used twice within one visit. The first attempt lacks required data and must
    // be refused with a message naming both gaps. The second has them but no receipt to collect
    // and must be refused for that. In neither case may a file be left behind.
    const QString bankFile = base() + "riba.txt";
    QStringList bankNames, bankValues, refused;
    // Starts as true so that the check at the end fails if the handler never gets as far as
    // looking for the file.
    bool writtenWhenRefused = true;
    Expect<TFormRiepDt>([&](TFormRiepDt& form) {
        RealClick(form.ButtonOk);
        return form.result();
    });
    Expect<TFormRiepil>([&](TFormRiepil& form) {
        // The invoice is found by its total as shown in the grid. Data rows count from 1, so a
        // result below 1 means it was not found. The handler then leaves, because the clicks below
        // would land on a cell that does not exist.
        const int row = RowHolding(form.JvSg, "93,45");
        EXPECT_GE(row, 1) << "the invoice is not in the summary";
        if (row < 1)
            return int(QDialog::Rejected);
        // The button's parent is the page it lies on. Bringing that page to the front makes the
        // button reachable for a real click.
        ShowTab(form.PageControl2, form.Button_RibaAdd->parentWidget());
        // visualRect gives coordinates within the viewport, so the click is sent to the viewport
        // and not to the grid around it. The row is marked first and then added to the RiBa
        // selection.
        RealClick(form.JvSg->viewport(), form.JvSg->visualRect(form.JvSg->model()->index(row, 1)).center());
        RealClick(form.Button_RibaAdd);
        Expect<TFormRiba>([&](TFormRiba& riba) {
            // The bank page of a new installation: the table's rows, the company's data filled in.
            ShowTab(riba.PageControl1, riba.GridBanca);
            // The loop starts at grid row 1 and the lists at 0, so list entry n is grid row n + 1.
            // The bank, branch and account checked below as entries 4 to 6 stand in grid rows 5 to
            // 7.
            for (int r = 1; r < riba.GridBanca->rowCount(); ++r) {
                bankNames << GridCellText(riba.GridBanca, r, 0);
                bankValues << GridCellText(riba.GridBanca, r, 1);
            }
            ShowTab(riba.PageControl1, riba.PageControl1->widget(0));
            riba.EditFileBanca->clear();
            TypeInto(riba.EditFileBanca, bankFile);
            // Without the SIA code the bank would refuse the file: not written, one message.
            RealClick(riba.ButtonCrea);
            // The messages of the first attempt are copied before Clear empties the host. The host
            // then holds the second attempt's messages alone, and the step can require exactly one
            // from each attempt.
            refused = host_->texts();
            writtenWhenRefused = QFile::exists(bankFile);
            host_->Clear();
            ShowTab(riba.PageControl1, riba.GridBanca);
            // The SIA code on the first field's row, in the value column (the grid's own header).
            const QModelIndex sia = riba.GridBanca->model()->index(1, 1);
            RealClick(riba.GridBanca->viewport(), riba.GridBanca->visualRect(sia).center());
            // The keys that follow go to whichever cell is current, so it is established first
            // that the click chose the value cell of the first field.
            EXPECT_EQ(riba.GridBanca->currentIndex(), sia);
            // Keys sent to the grid itself begin editing the current cell, and Return closes the
            // editor and commits the text. Leaving out Return would leave the code in an open
            // editor. RibaInvoiceAndBankFile finds this code in its file without typing it again.
            RealKeyClicks(riba.GridBanca, "AB12C");
            RealKeyClick(riba.GridBanca, Qt::Key_Return);
            // The medium's name, the other field the message named: "Ins. ore" gives it the time.
            ShowTab(riba.PageControl1, riba.PageControl1->widget(0));
            if (!riba.CheckOre->isChecked())
                RealClick(riba.CheckOre);
            EXPECT_TRUE(riba.EditSupporto->text().startsWith("Creato alle ")) << riba.EditSupporto->text().toStdString();
            RealClick(riba.ButtonCrea);
            RealClick(riba.ButtonChiudi);
            return riba.result();
        });
        RealClick(form.Button_RibaCreate);
        RealClick(form.BitBtnClose);
        return form.result();
    });
    ChooseMenuItem(Cmd(DocumentCommand::Payments, DocumentKind::Invoices));
    ExpectAllFormsShown();
    // Fatal, because the checks below index the two lists directly, up to entry 9.
    ASSERT_EQ(bankNames.size(), 14);
    EXPECT_EQ(bankNames[0], "Codice SIA mittente");
    EXPECT_EQ(bankValues.mid(4, 3), (QStringList{"05428", "11101", "000000123456"}));
    EXPECT_EQ(bankValues[8], "09876540155");
    EXPECT_EQ(bankValues[9], "Ferramenta Bianchi Srl");
    ASSERT_EQ(refused.size(), 1) << refused.join(" | ").toStdString();
    EXPECT_TRUE(refused[0].contains(":\nMittente campo obbligatorio [IB] - pagina \"Dati Banca\", riga 1"))
        << refused[0].toStdString();
    EXPECT_TRUE(refused[0].contains("Nome supporto campo obbligatorio [IB] - pagina \"Parametri\""))
        << refused[0].toStdString();
    EXPECT_FALSE(writtenWhenRefused) << "a refused bank file was written";
    // With the bank data typed, the invoice of this road carries no RiBa instalment: a file of a header
    // and a trailer alone is what a bank refuses, so it is refused by name and not written.
    ASSERT_EQ(host_->texts().size(), 1) << host_->texts().join(" | ").toStdString();
    EXPECT_TRUE(host_->texts()[0].contains("Nessuna Ri.Ba. con importo")) << host_->texts()[0].toStdString();
    EXPECT_FALSE(QFile::exists(bankFile)) << "a bank file with no receipt was written";
}

// Reads the stock ledger of the current year from disk, which makes it the witness of what a
// posting really wrote. A ledger that cannot be opened gives an empty list, and the callers'
// comparisons then fail on the missing movements.
std::vector<REC_PNOT2v> MainRoadTest::Ledger()
{
    std::vector<REC_PNOT2v> movements;
    if (!OpenStockLedger(TodayYear, true, false))
        return movements;
    REC_PNOT2v movement;
    // Movements are numbered from 1 and read until one cannot be read, so the list keeps the
    // ledger's own order. The callers depend on it: CounterSale takes the last entry as the
    // newest.
    for (int n = 1; ReadStockMovement(movement, n); ++n)
        movements.push_back(movement);
    // Closed again before returning, because the following steps post to the same ledger through
    // the program.
    ChiudiPnot(TodayYear);
    return movements;
}

void MainRoadTest::StockPosting()
{
    // Posts the invoice to stock alone. The other areas are left for JournalPosting, which can
    // then show that posting in two parts does not move the stock twice.
    Expect<TFormFattSt>([&](TFormFattSt& form) {
        // The areas to update are changed once their box allows it.
        Tick(form.PageControl1, form.CheckBox13, true);
        // All four boxes are set, not just the stock one, so the result does not depend on what
        // the form proposes: the comparison gives true for CheckBox1_Mag and false for the rest.
        for (QCheckBox* area : {form.CheckBox1_Mag, form.CheckBox2_Eco, form.CheckBox4_Sca, form.CheckBox5_Pno})
            Tick(form.PageControl1, area, area == form.CheckBox1_Mag);
        EXPECT_TRUE(form.BitBtn6->isVisible());
        RealClick(form.BitBtn6);  // "Contabilizza"
        return form.result();
    });
    ClickTool(PageVendite, Cmd(DocumentCommand::Print, DocumentKind::Invoices));
    ExpectAllFormsShown();
    EXPECT_EQ(Complaints(), QStringList());
    // One movement is expected for each invoice row, with article, quantity and customer: 10 of
    // VITE8 and 2 of LIBRO.
    std::vector<std::tuple<QString, double, QString>> rows;
    for (const REC_PNOT2v& m : Ledger())
        rows.push_back({m.CodArt3.trimmed(), m.QTA, m.ForCli.trimmed()});
    EXPECT_EQ(rows, (std::vector<std::tuple<QString, double, QString>>{
                        {"VITE8", 10, "Rossi Forniture Srl"}, {"LIBRO", 2, "Rossi Forniture Srl"}}));
    // The mark is read from the stored document. ReadInvoice brings in the header as the posting
    // left it, which the copy in memory from an earlier read would not show.
    ASSERT_TRUE(ReadInvoice(1, 1));
    EXPECT_NE(CurrentDocumentHeader.REC.ScaricatoMag, 0) << "the invoice is not marked as posted to stock";
}

void MainRoadTest::DeliveryNoteToInvoice()
{
    // Delivery notes are numbered apart from invoices, so this one is number 1 although invoice 1
    // exists already.
    ChooseNumber(1);
    ChooseCustomer();
    Expect<TFormMfat1>([&](TFormMfat1& form) {
        RealClick(form.BitBtn4);
        return form.result();
    });
    Expect<TFormMfat3>([&](TFormMfat3& form) {
        // Three at 30,00 with no discount make 90,00. With 10 % VAT the invoice made from this
        // note must come to 99,00.
        TypeCell(form.JvSg, 1, "Codice", "LIBRO");
        TypeCell(form.JvSg, 1, "Quantità", "3");
        EXPECT_EQ(RowAsShown(form.JvSg, 1),
                  (QStringList{"LIBRO", "Manuale di ferramenta", "3", "", "30,00", "90,00", "10"}));
        RealClick(form.BitBtn3);  // "Salva"
        return form.result();
    });
    ClickTool(PageVendite, Cmd(DocumentCommand::New, DocumentKind::DeliveryNotes));
    ExpectAllFormsShown();
    ASSERT_TRUE(ReadInvoice(2, 1)) << "the delivery note was not stored";

    // The form must propose the range from 1 to 1, the one delivery note there is, and number 2
    // for the new invoice, as invoice 1 is taken.
    Expect<TFormTrasfD>([&](TFormTrasfD& form) {
        EXPECT_EQ(form.SpinDa->value(), 1);
        EXPECT_EQ(form.SpinA->value(), 1);
        EXPECT_EQ(form.SpinNumero->value(), 2);
        // The answer is queued before the click, because the question is asked while the click is
        // still being handled. The host's default would decline the transfer.
        host_->QueueAnswer(kAnswerYes);  // "Confermi il trasferimento ..."
        RealClick(form.ButtonEsegui);
        return form.result();
    });
    ChooseMenuItem(Cmd(DocumentsCommand::Transfer, 5));
    ExpectAllFormsShown();
    // The delivery note's stock was not posted: the deferred invoice leaves it to the delivery note,
    // and the message says what the invoice's posting will do.
    EXPECT_EQ(Complaints(), QStringList{": Attenzione, per \"Rossi Forniture Srl\" vi sono Ddt non scaricati. Viene "
                                        "generata una Fattura Differita. La sua contabilizzazione registra le righe "
                                        "nei movimenti di magazzino ma non toglie le quantità dal magazzino: escono "
                                        "solo con lo scarico dei DdT. Quindi scaricare i DdT o modificare la fattura "
                                        "da Differita a Immediata."});
    EXPECT_TRUE(host_->texts().contains("Il trasferimento ha generato il doc. 2")) << host_->texts().join(" | ").toStdString();
    // From here the shared document is the new invoice, until the delivery note is read a few
    // lines below. The checks on rows and total therefore have to stand before that second read.
    ASSERT_TRUE(ReadInvoice(1, 2)) << "the deferred invoice was not stored";
    EXPECT_EQ(CurrentDocumentHeader.REC.DestFattNom1.trimmed(), "Rossi Forniture Srl");
    QStringList rows;
    // Each row becomes "code|description|quantity". The row that refers to the delivery note has
    // no article code, which is why its text starts with the separator.
    for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc)
        rows << QString("%1|%2|%3").arg(row->REC.CODART.trimmed(), row->REC.DSCR.trimmed()).arg(row->REC.QTA1);
    const QString today = QDate::currentDate().toString("dd/MM/yyyy");
    // The reference row of the delivery note (with its payment terms), then its row.
    ASSERT_EQ(rows.size(), 2) << rows.join(" / ").toStdString();
    EXPECT_TRUE(rows[0].startsWith("|DdT N. 01 del " + today + ";")) << rows[0].toStdString();
    EXPECT_EQ(rows[1], "LIBRO|Manuale di ferramenta|3");
    EXPECT_NEAR(CurrentDocumentHeader.REC.TOT_FATTURA, 99, 0.005);
    ASSERT_TRUE(ReadInvoice(2, 1));
    EXPECT_EQ(CurrentDocumentKey.TrasfIncass, 1) << "the delivery note is not marked as transferred";
    // Whole and on disk: the transfer's record is gone.
    EXPECT_FALSE(QFile::exists(TransferRecordPath())) << "the transfer left its record";
}

// The second half of posting invoice 1: stock stays unticked, and statement, due dates and journal
// are ticked. It needs StockPosting before it, since the final mark must combine both postings.
void MainRoadTest::JournalPosting()
{
    Expect<TFormFattSt>([&](TFormFattSt& form) {
        Tick(form.PageControl1, form.CheckBox13, true);
        // The stock box is cleared explicitly. Were it left ticked, the posting would be asked for
        // stock that has already gone out.
        Tick(form.PageControl1, form.CheckBox1_Mag, false);
        for (QCheckBox* area : {form.CheckBox2_Eco, form.CheckBox4_Sca, form.CheckBox5_Pno})
            Tick(form.PageControl1, area, true);
        // The stock is done already and not asked for: no question about it; the new
        // installation's statement file is made on the way, at the user's word given with
        // the mouse in the middle of the posting.
        waitOverQuestion_.clear();
        // The answer is given by a mouse click on the question while the posting is under way.
        // This can work if the wait window does not lie over the question, and the lists checked
        // below show whether it did.
        AnswerNextWithTheMouse(kAnswerYes);
        RealClick(form.BitBtn6);  // "Contabilizza"
        return form.result();
    });
    ClickTool(PageVendite, Cmd(DocumentCommand::Print, DocumentKind::Invoices));
    ExpectAllFormsShown();
    // Three checks on one question: the queued answer was used up, the question came during the
    // posting's wait, and no question was covered by the wait window.
    EXPECT_EQ(host_->pendingAnswers(), 0u) << "the question was not asked";
    EXPECT_EQ(questionsDuringWait_.size(), 1) << "the question came outside the posting's wait";
    EXPECT_EQ(waitOverQuestion_, QStringList()) << "the wait window covered these questions";
    // "Rimessa diretta" opens no instalment: the posting says that the invoice's due dates had
    // nothing to register.
    const QString noInstalments = "Attenzione: Scadenze non registrate per il documento senza rate: 1";
    // The whole list of messages is compared, in order, so an additional message fails the step
    // even if it is harmless.
    EXPECT_EQ(host_->texts(), (QStringList{"Archivio E/C Vuoto, Lo creo", noInstalments}));
    EXPECT_EQ(Complaints(), QStringList{": " + noInstalments});
    // Each article left the stock once.
    std::vector<std::tuple<QString, double>> rows;
    // Still the two movements StockPosting made. A third or fourth would mean the journal posting
    // had repeated the stock.
    for (const REC_PNOT2v& m : Ledger())
        rows.push_back({m.CodArt3.trimmed(), m.QTA});
    EXPECT_EQ(rows, (std::vector<std::tuple<QString, double>>{{"VITE8", 10}, {"LIBRO", 2}}));
    ASSERT_TRUE(ReadInvoice(1, 1));
    // Stock 1, statement 2, journal 4, due dates 8.
    EXPECT_EQ(int(CurrentDocumentHeader.REC.ScaricatoMag), 1 + 2 + 4 + 8);
}

// Collects invoice 1 in full from the payments summary. It comes after JournalPosting on the road,
// and SheetAndStatement reads its result on the cash sheet and in the customer's statement.
void MainRoadTest::Collection()
{
    Expect<TFormRiepDt>([&](TFormRiepDt& form) {
        RealClick(form.ButtonOk);
        return form.result();
    });
    Expect<TFormRiepil>([&](TFormRiepil& form) {
        const int row = RowHolding(form.JvSg, "93,45");
        EXPECT_GE(row, 1) << "the invoice is not in the summary";
        if (row < 1)
            return int(QDialog::Rejected);
        RealClick(form.JvSg->viewport(), form.JvSg->visualRect(form.JvSg->model()->index(row, 1)).center());
        Expect<TFormIncDoc>([&](TFormIncDoc& collect) {
            // Cash, with the collections' code of the new installation's settings.
            if (collect.ComboConto1->currentText().trimmed() != "Cassa") {
                // With the focus on the box, typing the first letter moves to an entry that begins
                // with it. This is done just when the cash account is not already proposed, and
                // the check below confirms which entry was reached.
                collect.ComboConto1->setFocus();
                RealKeyClicks(collect.ComboConto1, "C");
            }
            EXPECT_EQ(collect.ComboConto1->currentText().trimmed(), "Cassa");
            EXPECT_EQ(collect.EditCodice1->text(), "EIF01");
            RealClick(collect.ButtonOk);
            return collect.result();
        });
        RealClick(form.Button_RegInc);
        RealClick(form.BitBtnClose);
        return form.result();
    });
    ChooseMenuItem(Cmd(DocumentCommand::Payments, DocumentKind::Invoices));
    ExpectAllFormsShown();
    // The host was cleared when the step began, so an empty list means that the whole collection
    // went through without a single message, not just without complaints.
    EXPECT_EQ(host_->texts(), QStringList());
    ASSERT_TRUE(ReadInvoice(1, 1));
    // The mark and the amount are checked together: 93.45 is the full total, so nothing of the
    // invoice stays open.
    EXPECT_TRUE(CurrentDocumentHeader.REC.TrasfIncass) << "the invoice is not marked as collected";
    EXPECT_NEAR(CurrentDocumentHeader.REC.ImpIncasso, 93.45, 0.005);
    // Whole and on disk: the collection's record is gone.
    EXPECT_FALSE(QFile::exists(CollectionRecordPath())) << "the collection left its record";
}

void MainRoadTest::SheetAndStatement()
{
    QString sheet;
    QStringList collections;
    Expect<TFormpScheda>([&](TFormpScheda& form) {
        // This month's sheet of the cash account.
        QString month = QLocale().standaloneMonthName(QDate::currentDate().month());
        // Some locales, Italian among them, write month names in lower case, while the title
        // begins the month with a capital.
        month[0] = month[0].toUpper();
        EXPECT_EQ(form.windowTitle(),
                  "Scheda di " + month + " " + QString::number(QDate::currentDate().year()) + " - Cassa");
        sheet = AllTableTexts(&form);
        // The collection is income, with its code.
        QTableWidget* grid = form.StringGrid1;
        // item() returns a null pointer for a cell that was never filled. Such a cell is read as
        // empty text.
        auto cell = [grid](int row, int column) {
            const QTableWidgetItem* item = grid->item(row, column);
            return item ? item->text().trimmed() : QString();
        };
        // Rows are collected if the amount stands in either column. A collection posted on the
        // wrong side would thus appear as "EIF01||93,45" and fail the comparison below, where a
        // search of the income column alone would just find nothing.
        for (int row = 1; row < grid->rowCount(); ++row)
            if (cell(row, kSheetIncomeColumn) == "93,45" || cell(row, kSheetExpenseColumn) == "93,45")
                collections << cell(row, kSheetCodeColumn) + "|" + cell(row, kSheetIncomeColumn) + "|"
                                   + cell(row, kSheetExpenseColumn);
        return int(QDialog::Rejected);
    });
    ClickTool(PagePNota, Cmd(AccountingCommand::CurrentMonth));
    ExpectAllFormsShown();
    EXPECT_EQ(Complaints(), QStringList());
    EXPECT_TRUE(sheet.contains("Rossi Forniture Srl")) << sheet.toStdString();
    // The single entry says three things: the amount is there once, under the collections' code,
    // and as income with the expense cell empty.
    EXPECT_EQ(collections, QStringList{"EIF01|93,45|"}) << sheet.toStdString();

    QString statement;
    QString thisYear;
    // The customer search is queued for the second command, the statement, which asks for a
    // customer before it opens.
    ChooseCustomer();
    Expect<TFormEstCon>([&](TFormEstCon& estCon) {
        EXPECT_EQ(estCon.windowTitle(), "Estratto Conto Cliente : Rossi Forniture Srl  / Milano");
        statement = AllTableTexts(&estCon);
        // The year view: this year's operations and its figure in the year selector.
        estCon.PageControl1->setCurrentWidget(estCon.TabAnno);
        // The current year must be the first entry of the selector. Its text starts with the year
        // followed by " [", so the check needs no knowledge of the figure in the brackets.
        thisYear = estCon.ComboAnno->itemText(0);
        estCon.PageControl1->setCurrentIndex(0);
        return int(QDialog::Rejected);
    });
    ClickTool(PageEConto, Cmd(StatementCommand::Edit, MasterArchive::Customers));
    ExpectAllFormsShown();
    EXPECT_EQ(Complaints(), QStringList());
    EXPECT_TRUE(statement.contains("93,45")) << statement.toStdString();
    EXPECT_TRUE(thisYear.startsWith(QString::number(QDate::currentDate().year()) + " [")) << thisYear.toStdString();
}

void MainRoadTest::Summary()
{
    // The same visit to the summary serves three purposes: the totals are read, the checks of
    // numbering and names are run, and the button that opens it is shown to be reachable on a
    // narrow window.
    QString totals;
    Expect<TFormRiepDt>([&](TFormRiepDt& form) {
        RealClick(form.ButtonOk);
        return form.result();
    });
    Expect<TFormRiepil>([&](TFormRiepil& form) {
        totals = form.LabelAll->text();
        // The numbering and the customer's name checked against the master data, on the
        // strip's second page.
        RealClick(form.Button_Altri);
        RealClick(form.Tools->CheckBox_Nome);
        RealClick(form.Tools->Button_Controlla);
        RealClick(form.BitBtnClose);
        return form.result();
    });
    // From the invoices' "Riepilogo" on the bar of a screen 1024 pixels wide: on the page itself,
    // not behind the bar's arrow.
    const QSize before = window().size();
    // The height is kept if it is 700 or more and raised to that otherwise, so the width is what
    // is being tested. Events are processed before LayoutPageControl, so that the layout is worked
    // out from the new size.
    window().resize(1024, std::max(before.height(), 700));
    QApplication::processEvents();
    window().LayoutPageControl();
    // ShowMainPage counts one higher than the index used for ToolPages, hence the + 1.
    window().ShowMainPage(int(PageVendite) + 1);
    QApplication::processEvents();
    // A tool bar that is too narrow moves its last buttons behind an arrow. Their actions still
    // count as visible, so the action alone does not tell; the place of the button has to be
    // compared with the page.
    for (QAction* action : window().ToolPages[PageVendite].toolBar->actions()) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        const QWidget* button = window().ToolPages[PageVendite].toolBar->widgetForAction(action);
        const QWidget* page = window().ToolPages[PageVendite].page;
        ASSERT_TRUE(button);
        // The button's rectangle is translated into the page's coordinates, since the button's own
        // position is relative to the tool bar.
        EXPECT_TRUE(page->rect().contains(QRect(button->mapTo(page, QPoint(0, 0)), button->size())))
            << action->text().toStdString() << " is not on the bar at 1024 pixels";
    }
    ClickTool(PageVendite, Cmd(DocumentCommand::Summary, DocumentKind::Invoices));
    ExpectAllFormsShown();
    // The former size is restored, and the layout worked out again, before the results are
    // checked, because the following steps click in the same window.
    window().resize(before);
    QApplication::processEvents();
    window().LayoutPageControl();
    EXPECT_EQ(Complaints(), QStringList());
    // simplified() turns line breaks and runs of blanks into single blanks, so the arrangement of
    // the label does not matter. The figures are 22,50 + 60,00 = 82,50 and 4,95 + 6,00 = 10,95.
    EXPECT_EQ(totals.simplified(), "Imponibile 82,50 Imposta 10,95 Totale 93,45");
    EXPECT_TRUE(host_->texts().contains("La numerazione e le date dei documenti risultano esatte"))
        << host_->texts().join(" | ").toStdString();
    EXPECT_TRUE(host_->texts().contains("I Nominativi risultano esatti")) << host_->texts().join(" | ").toStdString();
}

void MainRoadTest::SalesRegister()
{
    QStringList lines;
    Expect<TFormRiepDt>([&](TFormRiepDt& form) {
        RealClick(form.ButtonOk);
        return form.result();
    });
    Expect<TFormRiepil>([&](TFormRiepil& form) {
        // Without a register page the list stays empty, and the comparisons after the command fail
        // instead of a null pointer being used here.
        if (VatRegisterPage* page = form.RegisterPage) {
            RealClick(page->CheckTotali);
            // Each grid row becomes "taxable|tax". The list index is the grid row less one, and
            // with the totals ticked the rows read: two rows of the invoice, the heading of the
            // totals, the total, one more row, then the two rows per code.
            for (int r = 1; r < page->StringGrid3->rowCount(); ++r)
                lines << GridCellText(page->StringGrid3, r, kVrTaxable) + u'|'
                             + GridCellText(page->StringGrid3, r, kVrTax);
        }
        RealClick(form.BitBtnClose);
        return form.result();
    });
    ChooseMenuItem(Cmd(DocumentCommand::Register, DocumentKind::Invoices));
    ExpectAllFormsShown();
    EXPECT_EQ(Complaints(), QStringList());
    // mid() and value() return something shorter or empty when the list is too short, so a missing
    // row shows up as a difference and not as an access beyond the end.
    EXPECT_EQ(lines.mid(0, 2), (QStringList{"22,50|4,95", "60,00|6,00"}));
    EXPECT_EQ(lines.value(3), "82,50|10,95");  // after the "--- TOTALI ---" row
    EXPECT_EQ(lines.mid(5, 2), (QStringList{"22,50|4,95", "60,00|6,00"}));  // per code
}

void MainRoadTest::VatRegisters()
{
    const QString pdf = base() + "Registri IVA";
    // The chooser stands in for the file dialog and returns the path at once. The path has no
    // extension: the program adds it, and the file is opened below as pdf + ".pdf".
    InstallFileDialogChooser([&](const FileDialogRequest&) -> std::optional<QString> { return pdf; });
    QString debit;
    Expect<TFormRegIVA>([&](TFormRegIVA& form) {
        form.ComboBox_Per->setCurrentIndex(17);  // "Intero Anno"
        RealClick(form.Button_Calc);
        // A row found has a number above 0, as the grid's data begin at row 1. Otherwise debit
        // stays empty and fails the comparison with "10,95" after the command.
        const int row = form.Registers().FindRow("Totale IVA a Debito");
        if (row > 0)
            debit = form.StringGrid3->item(row, form.Registers().Columns().SalesTax)->text();
        // Two previews of the same form type are queued for one click on the print button: the
        // first is turned into a PDF, the second is dismissed.
        Expect<TFormAntStGrf>([&](TFormAntStGrf& print) {
            RealClick(print.PdfButton);
            return print.result();
        });
        Expect<TFormAntStGrf>([&](TFormAntStGrf&) { return int(QDialog::Rejected); });
        RealClick(form.Button_St);
        RealClick(form.BitBtn2);
        return form.result();
    });
    ChooseMenuItem(Cmd(AccountingCommand::VatRegisters));
    // The chooser refers to the local variable pdf, so it has to be taken out before this method
    // returns.
    InstallFileDialogChooser(nullptr);
    ExpectAllFormsShown();
    EXPECT_EQ(Complaints(), QStringList());
    EXPECT_EQ(debit, "10,95");
    // The pdftotext program must be installed. "-layout" keeps the words of a printed line
    // together, so that whole phrases can be searched, and "-" sends the text to standard output.
    // Wait time is unlimited, and waitForFinished returns false if the program could not be
    // started.
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", pdf + ".pdf", "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(-1));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    for (const char* expected : {"Registro e Liquidazione IVA", "Rossi Forniture Srl", "82,50", "10,95",
                                 "Versamento IVA da effettuare nella prossima liquidazione"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " is not in the PDF:\n"
                                                                 << text.toStdString();
}

void MainRoadTest::CounterSale()
{
    Expect<TFormVenDet>([&](TFormVenDet& form) {
        // The cash book is not kept on this road.
        Tick(form.PageControl1, form.CheckBoxPrimaNota, false);
        // Back on the grid after the page: a click on the first cell.
        const QModelIndex first = form.JvSg->model()->index(1, form.Column(kCounterCode));
        // The visit to the options page took the grid out of view. The click puts the focus back
        // on the first data row, where the typing starts.
        RealClick(form.JvSg->viewport(), form.JvSg->visualRect(first).center());
        TypeCell(form.JvSg, 1, "Codice", "LIBRO");
        EXPECT_EQ(GridCellText(form.JvSg, 1, form.Column(kCounterDescription)), "Manuale di ferramenta");
        // The form may fill in the quantity by itself when the code is entered. One is typed if
        // the cell is still empty, so the sale is for one piece either way.
        if (GridCellText(form.JvSg, 1, form.Column(kCounterQuantity)).trimmed().isEmpty())
            TypeCell(form.JvSg, 1, "Quantità", "1");
        RealClick(form.BtnAggiorna);
        // Two signs that the sale was taken: the grid is empty for the next customer, and the
        // number has moved on from 1 to 2.
        EXPECT_EQ(GridCellText(form.JvSg, 1, form.Column(kCounterCode)), "");
        EXPECT_EQ(form.SpinEditNumero->value(), 2);
        RealClick(form.BtnEsci);
        return form.result();
    });
    ChooseMenuItem(Cmd(RetailCommand::CounterSale));
    ExpectAllFormsShown();
    EXPECT_EQ(Complaints(), QStringList());
    const std::vector<REC_PNOT2v> movements = Ledger();
    // Two movements came from invoice 1 and the third is this sale. The transferred delivery note
    // added none, because it was not posted to stock. The fatal check also guards the calls to
    // back(), which need a list that is not empty.
    ASSERT_EQ(movements.size(), 3u);
    EXPECT_EQ(movements.back().CodArt3.trimmed(), "LIBRO");
    EXPECT_EQ(movements.back().TpMovPN, 5);
    EXPECT_EQ(movements.back().QTA, 1);
    EXPECT_EQ(movements.back().nBolFat.trimmed(), "V-01");
}

void MainRoadTest::Restart()
{
    // After this everything in memory has been loaded from the program folder, so what is checked
    // below had really been saved. The counts are those the earlier steps left: one customer, two
    // articles, three stock movements.
    RestartProgram();
    ASSERT_FALSE(window().HasClosed());
    EXPECT_EQ(Complaints(), QStringList());
    ExpectAllFormsShown();
    EXPECT_EQ(CompanyHeaderLines[0], "Ferramenta Bianchi Srl");
    ASSERT_EQ(CustomersArchive->Elements.size(), 1);
    ASSERT_EQ(ArticlesArchive->Elements.size(), 2);
    EXPECT_EQ(Ledger().size(), 3u);
    EXPECT_TRUE(QFile::exists(xmlPath_));
    ASSERT_TRUE(ReadInvoice(1, 2));
    EXPECT_NEAR(CurrentDocumentHeader.REC.TOT_FATTURA, 99, 0.005);
    ASSERT_TRUE(ReadInvoice(2, 1));
    // The first invoice opens in the editor as it was saved.
    ChooseNumber(1);
    Expect<TFormMfat3>([&](TFormMfat3& form) {
        EXPECT_EQ(RowAsShown(form.JvSg, 1), invoiceRow1);
        EXPECT_EQ(RowAsShown(form.JvSg, 2), invoiceRow2);
        EXPECT_EQ(form.Label_TotV->text(), "93,45");
        // The editor is left with "Annulla", so the look at invoice 1 changes nothing for the
        // steps that follow.
        RealClick(form.BitBtn1);  // "Annulla"
        return form.result();
    });
    ClickTool(PageVendite, Cmd(DocumentCommand::Edit, DocumentKind::Invoices));
    ExpectAllFormsShown();
    EXPECT_EQ(Complaints(), QStringList());
}

void MainRoadTest::SecondProgram()
{
    // Takes a picture of a folder: the path of each file that can be opened for reading, hidden
    // ones included, with its contents. Comparing two such maps shows files added, removed or
    // changed.
    const auto bytesUnder = [](const QString& folder) {
        std::map<QString, QByteArray> files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                files[file.fileName()] = file.readAll();
        }
        return files;
    };
    // Taken while the first program is open and before the second starts. The equal picture at the
    // end shows that the refused start wrote nothing into the archives.
    const auto before = bytesUnder(base() + "Dati/.Archivi");
    test::ChildProcess second;
    // The second program gets a lock folder of its own, so that it is not stopped earlier by the
    // lock of a running copy and reaches the check on the shared archives.
    ASSERT_TRUE(QDir().mkpath(base() + "second-copy"));
    // The child starts in this program's working folder: the road's own, which is there (the one the
    // run began in may have gone with an earlier step, and then has no name to make again).
    ASSERT_TRUE(QDir::setCurrent(base()));
    ASSERT_TRUE(second.Start("second-program-on-the-folder", {base(), base() + "second-copy"}));
    // The refused program ends by itself once its message is answered.
    ASSERT_EQ(second.Wait(120000), 0) << "the refused second program did not end";
    const QStringList told = second.Reports();
    // Four reports: the one refusal message, "exit", the line with the return code and windows,
    // and a last one that ChildReportTextsAndDone adds to the three texts it is given. The count
    // is fatal because the entries are read by index.
    ASSERT_EQ(told.size(), 4) << told.join(" | ").toStdString();
    EXPECT_TRUE(told[0].contains("due programmi in modalità monoutente")) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains("\"Attivare la multiutenza\"")) << told[0].toStdString();
    EXPECT_EQ(told[1], "exit");
    EXPECT_EQ(told[2], "ended 0, 0 windows shown");
    // Compared with == inside EXPECT_TRUE and not with EXPECT_EQ, which would print the raw
    // contents of the files on failure.
    EXPECT_TRUE(bytesUnder(base() + "Dati/.Archivi") == before);
    // The first program must have come through the other's attempt with its window still open.
    ASSERT_FALSE(window().HasClosed());
    EXPECT_EQ(Complaints(), QStringList());
}

void MainRoadTest::ViewerInYearFolder()
{
    // The folder was noted by ElectronicInvoice. If that step did not fill it in, the paths below
    // would start at the root of the file system.
    ASSERT_FALSE(yearFolder_.isEmpty());
    EXPECT_EQ(QFileInfo(yearFolder_).fileName(), "Anno_" + QString::number(QDate::currentDate().year()));
    const QStringList records = QDir(yearFolder_).entryList({"*.cdx"}, QDir::Files);
    // One record so far, that of invoice 1, the one electronic invoice created up to this step.
    // PostedThenSent expects two after filing invoice 3.
    ASSERT_EQ(records.size(), 1) << records.join(", ").toStdString();
    // The current folder is noted and put back at the end, so that what the viewer does with it
    // has no effect on later steps.
    const QString current = QDir::currentPath();
    viewer::ViewerProgramPath = yearFolder_ + "/Visualizza";
    {
        viewer::TForm1 browser;
        // The viewer takes the folder to show from the path of its own program, which is why
        // ViewerProgramPath is set before this object is made. The inner block destroys the window
        // before the working folder is restored.
        browser.show();
        EXPECT_EQ(browser.Label_Cartella->text(),
                  "1  Documenti elettronici conservati nella cartella: " + yearFolder_ + "/");
        EXPECT_EQ(GridCellText(browser.JvStringGrid1, 1, 7), records[0]);
        EXPECT_EQ(GridCellText(browser.JvStringGrid1, 1, 1), QDate::currentDate().toString("dd/MM/yyyy"));
        EXPECT_TRUE(GridCellText(browser.JvStringGrid1, 1, 2).contains("Rossi Forniture Srl", Qt::CaseInsensitive));
        EXPECT_EQ(GridCellText(browser.JvStringGrid1, 1, 5), "01234560157");
        Expect<viewer::TFormConXml>([&](viewer::TFormConXml& form) {
            EXPECT_TRUE(form.CheckBox_Fs1->isChecked());
            EXPECT_EQ(form.Ed_Fs1_FileXml->text(), QFileInfo(xmlPath_).fileName());
            EXPECT_TRUE(QFile::exists(yearFolder_ + "/" + form.Ed_Fs1_FileXml->text()));
            return int(QDialog::Rejected);
        });
        // The first record is made current before the button is clicked, as the button shows the
        // record of the current row.
        browser.JvStringGrid1->setCurrentCell(1, 0);
        RealClick(browser.BitBtn1_Vis);
        ExpectAllFormsShown();
    }
    QDir::setCurrent(current);
    EXPECT_EQ(Complaints(), QStringList());
}

void MainRoadTest::PreviewAndPdf()
{
    // Set from inside the nested handler. It stays false both when the preview never opens and
    // when it opens without a picture, so one check covers both cases.
    bool previewShown = false;
    Expect<TFormFattSt>([&](TFormFattSt& form) {
        Expect<TFormAntpSt>([&](TFormAntpSt& preview) {
            previewShown = !preview.Image1->pixmap().isNull();
            return int(QDialog::Rejected);
        });
        RealClick(form.BitBtn_Anteprima);
        // The print form is dismissed after the preview. The PDF is then made through a second
        // command, in a new form.
        return int(QDialog::Rejected);
    });
    ClickTool(PageVendite, Cmd(DocumentCommand::Print, DocumentKind::Invoices));
    ExpectAllFormsShown();
    EXPECT_TRUE(previewShown) << "the preview shows no page";

    const QString pdf = base() + "Fattura 1.pdf";
    // Here the returned path carries its extension, and the file is looked for under exactly that
    // name. The chooser refers to the local pdf and is removed after the command.
    InstallFileDialogChooser([&](const FileDialogRequest&) -> std::optional<QString> { return pdf; });
    Expect<TFormFattSt>([&](TFormFattSt& form) {
        RealClick(form.BitBtn_Pdf);
        return form.result();
    });
    ChooseMenuItem(Cmd(DocumentCommand::Pdf, DocumentKind::Invoices));
    InstallFileDialogChooser(nullptr);
    ExpectAllFormsShown();
    EXPECT_EQ(Complaints(), QStringList());
    ASSERT_TRUE(QFile::exists(pdf)) << host_->texts().join(" | ").toStdString();
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(-1));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // The expected texts come from different steps: the company and its bank from CompanyData, the
    // customer and the payment term from Customer, and the descriptions and amounts from Articles
    // and Invoice. A missing one points at the data that did not reach the page.
    for (const char* expected : {"Ferramenta Bianchi Srl", "Rossi Forniture Srl", "01234560157", "Vite inox 8 mm",
                                 "Manuale di ferramenta", "22,50", "60,00", "4,95", "6,00", "93,45",
                                 "Banca Popolare di Milano", "IT60X0542811101000000123456", "Rimessa diretta"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " is not in the PDF:\n"
                                                                 << text.toStdString();
}

void MainRoadTest::CounterCash()
{
    // A cash sale, then a card sale: the journal page shows where each type's takings go.
    QStringList paymentLines;
    QStringList totalsShown;
    Expect<TFormVenDet>([&](TFormVenDet& form) {
        // Unlike CounterSale, the cash book is kept here, so both sales are also posted to the
        // journal.
        Tick(form.PageControl1, form.CheckBoxPrimaNota, true);
        Tick(form.PageControl1, form.CheckBoxPagamento, true);
        const TFrameDatPnco& frame = *form.FrameDatPnco1;
        // Joins account, code and description of the fourth line of the frame into one text, for
        // example "01 Cassa EV101 Corrispettivi in contanti". It is a function because the line is
        // read twice: with the cash type and again after the change to card.
        const auto paymentLine = [&] {
            return (frame.ComboBox[3]->currentText() + " " + frame.Edit[3]->text() + " " + frame.CodeLabel[3]->text())
                .simplified();
        };
        // Used before each sale, because choosing an option or a payment type takes the focus away
        // from the grid.
        const auto firstCell = [&] {
            const QModelIndex first = form.JvSg->model()->index(1, form.Column(kCounterCode));
            RealClick(form.JvSg->viewport(), form.JvSg->visualRect(first).center());
        };
        EXPECT_EQ(form.ComboBox_Pag->currentText(), "Contanti");
        paymentLines << paymentLine();
        firstCell();
        TypeCell(form.JvSg, 1, "Codice", "LIBRO");
        if (GridCellText(form.JvSg, 1, form.Column(kCounterQuantity)).trimmed().isEmpty())
            TypeCell(form.JvSg, 1, "Quantità", "1");
        // The total is read before the sale is taken, because the click below empties the grid.
        totalsShown << form.totalValues[2]->text();
        RealClick(form.BtnAggiorna);
        EXPECT_EQ(GridCellText(form.JvSg, 1, form.Column(kCounterCode)), "");

        // "Carta", chosen with the keyboard.
        form.ComboBox_Pag->setFocus();
        // One step down from "Contanti" must reach "Carta". The payment line read next shows that
        // the account and the code changed together with the type.
        RealKeyClick(form.ComboBox_Pag, Qt::Key_Down);
        EXPECT_EQ(form.ComboBox_Pag->currentText(), "Carta");
        paymentLines << paymentLine();
        firstCell();
        TypeCell(form.JvSg, 1, "Codice", "VITE8");
        TypeCell(form.JvSg, 1, "Quantità", "3");
        // Typed over the price of 2,50 that the article brings. At 3,20 the VAT gives 3,904 a
        // piece, so rounding each piece (3 x 3,90 = 11,70) and rounding the sum (11,712 to 11,71)
        // lead to different totals.
        TypeCell(form.JvSg, 1, "Prezzo", "3,20");
        totalsShown << form.totalValues[2]->text();
        RealClick(form.BtnAggiorna);
        EXPECT_EQ(GridCellText(form.JvSg, 1, form.Column(kCounterCode)), "");
        RealClick(form.BtnEsci);
        return form.result();
    });
    ChooseMenuItem(Cmd(RetailCommand::CounterSale));
    ExpectAllFormsShown();
    EXPECT_EQ(Complaints(), QStringList());
    EXPECT_EQ(paymentLines, (QStringList{"01 Cassa EV101 Corrispettivi in contanti",
                                         "10 Incassi da accreditare EV102 Corrispettivi con carta di credito"}));
    // The book at 30,00 with VAT at 10 %: 33,00; three screws at 3,20 with VAT at 22 %: the receipt
    // prints 3,90 each and takes 11,70 (11,71 by the rates).
    EXPECT_EQ(totalsShown, (QStringList{"33,00", "11,70"}));

    QStringList takings;
    QString sheet;
    Expect<TFormpScheda>([&](TFormpScheda& form) {
        EXPECT_TRUE(form.windowTitle().endsWith(" - Cassa")) << form.windowTitle().toStdString();
        sheet = AllTableTexts(&form);
        QTableWidget* grid = form.StringGrid1;
        auto cell = [grid](int row, int column) {
            const QTableWidgetItem* item = grid->item(row, column);
            return item ? item->text().trimmed() : QString();
        };
        // The cash sheet also holds the collection of invoice 1, under EIF01. Filtering by "EV1"
        // leaves the counter's takings, and an EV102 appearing here would show the card sale in
        // the wrong account.
        for (int row = 1; row < grid->rowCount(); ++row)
            if (cell(row, kSheetCodeColumn).startsWith("EV1"))
                takings << cell(row, kSheetCodeColumn) + "|" + cell(row, kSheetIncomeColumn) + "|"
                               + cell(row, kSheetExpenseColumn);
        return int(QDialog::Rejected);
    });
    ClickTool(PagePNota, Cmd(AccountingCommand::CurrentMonth));
    ExpectAllFormsShown();
    EXPECT_EQ(Complaints(), QStringList());
    // Only the cash is in the drawer's account.
    EXPECT_EQ(takings, QStringList{"EV101|33,00|"}) << sheet.toStdString();
    // The card's takings wait for the bank on their own account, as the receipt took them.
    EXPECT_EQ(CounterTakingsOnSheet(10), QStringList{"EV102|11.70"});
}

void MainRoadTest::PostedThenSent()
{
    // A complete life of one document: stored, posted in all four areas at once, turned into an
    // electronic invoice while protected, sent by mail, and opened again afterwards. Each part
    // relies on the state the one before it left in the archive.
    ChooseNumber(3);
    ChooseCustomer();
    Expect<TFormMfat1>([&](TFormMfat1& form) {
        RealClick(form.BitBtn4);
        return form.result();
    });
    Expect<TFormMfat3>([&](TFormMfat3& form) {
        TypeCell(form.JvSg, 1, "Codice", "VITE8");
        TypeCell(form.JvSg, 1, "Quantità", "4");
        RealClick(form.BitBtn3);  // "Salva"
        return form.result();
    });
    ClickTool(PageVendite, Cmd(DocumentCommand::New, DocumentKind::Invoices));
    ExpectAllFormsShown();
    ASSERT_TRUE(ReadInvoice(1, 3)) << "the invoice was not stored";

    // Emptied here because the fixture keeps this list across steps. Questions covered by the wait
    // window during this posting alone are then checked.
    waitOverQuestion_.clear();
    Expect<TFormFattSt>([&](TFormFattSt& form) {
        // Limits the posting to invoice 3. The pointer test skips a box the form does not have.
        // isHidden() is asked instead of isVisible() because a box on a tab that is not in front
        // is not visible either, though it still counts.
        for (QSpinBox* number : {form.SpinEdit4, form.SpinEdit1, form.SpinEdit2})
            if (number && !number->isHidden())
                number->setValue(3);
        // All areas in one go, where invoice 1 was posted in two steps. The mark must come to the
        // same sum, 1 + 2 + 4 + 8 = 15.
        Tick(form.PageControl1, form.CheckBox13, true);
        for (QCheckBox* area : {form.CheckBox1_Mag, form.CheckBox2_Eco, form.CheckBox4_Sca, form.CheckBox5_Pno})
            Tick(form.PageControl1, area, true);
        RealClick(form.BitBtn6);  // "Contabilizza"
        return form.result();
    });
    ClickTool(PageVendite, Cmd(DocumentCommand::Print, DocumentKind::Invoices));
    ExpectAllFormsShown();
    EXPECT_EQ(Complaints(), QStringList{": Attenzione: Scadenze non registrate per il documento senza rate: 3"});
    EXPECT_EQ(waitOverQuestion_, QStringList()) << "the wait window covered these questions";
    ASSERT_TRUE(ReadInvoice(1, 3));
    EXPECT_EQ(int(CurrentDocumentHeader.REC.ScaricatoMag), 1 + 2 + 4 + 8) << "the invoice is not posted";

    // Reopened protected: "Crea Xml", then "Salva doc.".
    QString xml;
    ChooseNumber(3);
    Expect<TFormMfat3>([&](TFormMfat3& form) {
        RealClick(form.Button_FtPa);
        return form.result();
    });
    Expect<TFormDocXml>([&](TFormDocXml& form) {
        // The posted document opens protected, yet its electronic invoice can still be made and
        // saved with it. This is the situation the part is about.
        EXPECT_TRUE(form.windowTitle().contains("Doc. Protetto")) << form.windowTitle().toStdString();
        Expect<TFormVsXml3>([&](TFormVsXml3&) { return int(QDialog::Accepted); });
        RealClick(form.BitBtn1);  // "Crea Xml"
        EXPECT_EQ(form.Writer.errorCount, 0) << form.ErrorLines.join("\n").toStdString();
        // Kept for the rest of the step: the form opened later must offer the same file, the mail
        // must carry its name, and the bytes received are compared with its contents.
        xml = form.Edit_nfXml1->text();
        EXPECT_TRUE(form.Button_Salva->isVisible());
        RealClick(form.Button_Salva);  // "Salva doc."
        return form.result();
    });
    ClickTool(PageVendite, Cmd(DocumentCommand::Edit, DocumentKind::Invoices));
    ExpectAllFormsShown();
    EXPECT_EQ(Complaints(), QStringList{": Attenzione: Scadenze non registrate per il documento senza rate: 3"});
    ASSERT_TRUE(ReadInvoice(1, 3));
    EXPECT_TRUE(CurrentDocumentHeader.REC.FatturaPaOk);
    {
        // The issued files are those of the current document, so this has to follow the
        // ReadInvoice just above. Two records are expected in the year folder: invoice 1 from
        // ElectronicInvoice and this one.
        const IssuedEInvoiceFiles filed = GetIssuedEInvoiceFiles();
        EXPECT_TRUE(QFile::exists(filed.xmlPath)) << "not filed: " << filed.xmlPath.toStdString();
        EXPECT_TRUE(QFile::exists(filed.recordPath)) << "not recorded: " << filed.recordPath.toStdString();
        EXPECT_EQ(QDir(yearFolder_).entryList({"*.cdx"}, QDir::Files).size(), 2);
    }

    // Opened again, sent by certified mail through the local server.
    test::TlsSmtpServer server(base() + "smtp", test::TlsSmtpServer::Security::None);
    // A port above 0 means the local server is listening. It is fatal, as the address typed into
    // the mail form is made from this number.
    ASSERT_GT(server.port(), 0);
    ChooseNumber(3);
    Expect<TFormMfat3>([&](TFormMfat3& form) {
        RealClick(form.Button_FtPa);
        return form.result();
    });
    Expect<TFormDocXml>([&](TFormDocXml& form) {
        EXPECT_EQ(form.Edit_nfXml1->text(), xml);
        EXPECT_TRUE(form.Button_pec->isVisible());
        // The certified mail account, entered once on the mail form's parameters page.
        Expect<TFormEmail>([&](TFormEmail& mail) {
            EXPECT_TRUE(mail.EditAttachments->toPlainText().contains(QFileInfo(xml).fileName()))
                << mail.EditAttachments->toPlainText().toStdString();
            ShowTab(mail.Pages, mail.PageParameters);
            // On the boxes' marks: a wide box takes no click past its caption.
            auto onMark = [](QWidget* box) { return QPoint(box->height() / 2, box->height() / 2); };
            // The parameters can be edited once this box allows it, so it is ticked first and
            // checked before the sending mode is chosen.
            if (!mail.CheckAllowChanges->isChecked())
                RealClick(mail.CheckAllowChanges, onMark(mail.CheckAllowChanges));
            EXPECT_TRUE(mail.CheckAllowChanges->isChecked());
            RealClick(mail.SendModes[kSendBySmtp], onMark(mail.SendModes[kSendBySmtp]));
            EXPECT_TRUE(mail.SendModes[kSendBySmtp]->isChecked());
            mail.ComboHost->setFocus();
            // The old host is selected so that the typed address replaces it. The port is written
            // behind the address, as the server takes whichever one was free.
            mail.ComboHost->lineEdit()->selectAll();
            RealKeyClicks(mail.ComboHost->lineEdit(), "127.0.0.1:" + QString::number(server.port()));
            mail.ComboUseTls->setCurrentIndex(kNoTlsSupport);
            // Each field is emptied and then typed into, so the account holds these values alone,
            // whatever the form proposed.
            for (auto [edit, text] : {std::pair{mail.EditUser, QString("utente")},
                                      std::pair{mail.EditPassword, QString("segreta")},
                                      std::pair{mail.EditAddress, QString("negozio@pec.esempio.it")}}) {
                edit->clear();
                TypeInto(edit, text);
            }
            // Back to the mail page before sending, since the send button is reached there by a
            // real click.
            ShowTab(mail.Pages, mail.PageMail);
            RealClick(mail.ButtonSend);
            return mail.result();
        });
        RealClick(form.Button_pec);  // "Invio -> pec"
        return form.result();
    });
    ClickTool(PageVendite, Cmd(DocumentCommand::Edit, DocumentKind::Invoices));
    ExpectAllFormsShown();
    EXPECT_EQ(Complaints(), QStringList{": Attenzione: Scadenze non registrate per il documento senza rate: 3"});
    EXPECT_TRUE(host_->texts().contains("Messaggio inviato con successo!")) << host_->texts().join(" | ").toStdString();

    // The server's reader got the invoice whole, addressed to the exchange system.
    const QJsonObject mail = server.message(1);
    // An empty object means that no message arrived. Testing it first gives that as the reason,
    // before the attachments are examined.
    ASSERT_FALSE(mail.isEmpty()) << "no mail reached the server";
    const QJsonArray files = mail.value("attachments").toArray();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].toObject().value("filename").toString(), QFileInfo(xml).fileName());
    QFile sentFile(xml);
    ASSERT_TRUE(sentFile.open(QIODevice::ReadOnly));
    // The attachment is decoded from base64 and compared byte for byte with the file on disk, so a
    // changed line end or encoding on the way would be noticed.
    EXPECT_EQ(QByteArray::fromBase64(files[0].toObject().value("data").toString().toLatin1()), sentFile.readAll());
    EXPECT_TRUE(mail.value("subject").toString().startsWith("Invio Fattura Elettronica N. 03"))
        << mail.value("subject").toString().toStdString();
    // Filed in the year folder with its record, and the transmission recorded there.
    ASSERT_TRUE(ReadInvoice(1, 3));
    const IssuedEInvoiceFiles filed = GetIssuedEInvoiceFiles();
    EXPECT_TRUE(QFile::exists(filed.xmlPath)) << filed.xmlPath.toStdString();
    EXPECT_TRUE(QFile::exists(filed.recordPath)) << filed.recordPath.toStdString();
    EXPECT_TRUE(IssuedEInvoiceArchive.Record.TransmissionDone);

    // Reopened after the sending: protected, "Sblocca" asks first since the filed file would no
    // longer match the document (declined), and no new file is offered for an invoice sent.
    ChooseNumber(3);
    Expect<TFormMfat3>([&](TFormMfat3& form) {
        EXPECT_TRUE(form.windowTitle().contains("Doc. Protetto")) << form.windowTitle().toStdString();
        // The answer No is queued before the unlock button is clicked. The title is checked before
        // and after, which shows that declining leaves the document protected.
        host_->QueueAnswer(kAnswerNo);
        RealClick(form.ToolButton_Sblocca);
        EXPECT_TRUE(form.windowTitle().contains("Doc. Protetto")) << form.windowTitle().toStdString();
        RealClick(form.Button_FtPa);
        return form.result();
    });
    Expect<TFormDocXml>([&](TFormDocXml& form) {
        EXPECT_FALSE(form.BitBtn1->isVisible());
        EXPECT_TRUE(form.Label_Inviata->isVisible());
        RealClick(form.BitBtn2);  // "Chiudi"
        return form.result();
    });
    ClickTool(PageVendite, Cmd(DocumentCommand::Edit, DocumentKind::Invoices));
    ExpectAllFormsShown();
    // Counts the messages that contain this text. Exactly one means that the question was asked,
    // and asked once.
    EXPECT_EQ(host_->texts().filter("il file archiviato non corrisponde più al documento").size(), 1)
        << host_->texts().join(" | ").toStdString();
}

void MainRoadTest::RibaInvoiceAndBankFile()
{
    // The customer, its bank and its RiBa terms, typed in the record editor.
    Expect<TFormInser>([&](TFormInser& form) {
        // This customer differs from the first in what a RiBa needs: the payment term with its
        // due-date code, and the bank with its codes 03069 and 11110. The names and values are
        // read as UTF-8 because of accented letters such as the one in "Città".
        const std::pair<const char*, const char*> fields[] = {
            {"Ragione Sociale", "Verdi Utensili Snc"},
            {"Indirizzo", "Via Dante 9"},
            {"Città", "Bergamo"},
            {"Provincia", "BG"},
            {"CAP", "24121"},
            {"Partita IVA", "07654320162"},
            {"Codice Ufficio o SdI", "XYZ9876"},
            {"Privato o Ente (P/E)", "P"},
            {"Condizioni di Pagamento", "Ri.Ba. 30/60 gg d.f.f.m."},
            {"Codice Scadenze", "102"},
            {"Banca d'Appoggio", "Banca di Bergamo"},
            {"Codice ABI", "03069"},
            {"Codice CAB", "11110"},
        };
        for (const auto& [field, value] : fields)
            TypeField(form, QString::fromUtf8(field), QString::fromUtf8(value));
        RealClick(form.MainButton);
        return int(QDialog::Accepted);
    });
    ClickTool(PageAnagrafica, Cmd(ArchiveCommand::New, MasterArchive::Customers));
    ExpectAllFormsShown();
    EXPECT_EQ(Complaints(), QStringList());
    ASSERT_EQ(CustomersArchive->Elements.size(), 2);

    // Invoice 4: twenty screws, 50,00 + 22 %, in two instalments at the ends of the months.
    ChooseNumber(4);
    // "Verdi" is typed to find the second customer. ChooseCustomer checks that the full name is in
    // the row it picks, so the invoice cannot go to the first customer unnoticed.
    ChooseCustomer("Verdi", "Verdi Utensili Snc");
    Expect<TFormMfat1>([&](TFormMfat1& form) {
        RealClick(form.BitBtn4);
        return form.result();
    });
    Expect<TFormMfat3>([&](TFormMfat3& form) {
        TypeCell(form.JvSg, 1, "Codice", "VITE8");
        TypeCell(form.JvSg, 1, "Quantità", "20");
        // Twenty at 2,50 make 50,00, and 22 % VAT adds 11,00. The total of 61,00 divides evenly,
        // so the two instalments are 30,50 each with no cent left over.
        EXPECT_EQ(form.Label_TotV->text(), "61,00");
        RealClick(form.BitBtn3);  // "Salva"
        return form.result();
    });
    ClickTool(PageVendite, Cmd(DocumentCommand::New, DocumentKind::Invoices));
    ExpectAllFormsShown();
    EXPECT_EQ(Complaints(), QStringList());
    ASSERT_TRUE(ReadInvoice(1, 4)) << "the invoice was not stored";
    // Formatted from the stored date, since the text of the receipts names the invoice with that
    // date.
    const QString invoiceDate = FormatDateText(CurrentDocumentHeader.REC.DGG, CurrentDocumentHeader.REC.DMM,
                                               CurrentDocumentHeader.REC.DAA);
    // "2|dd/mm/yyyy|amount|dd/mm/yyyy|amount|": the dates as ddmmyy and the amounts in cents.
    const QStringList instalments = CurrentDocumentHeader.REC.sScadDoc.split('|');
    // The first part is the number of instalments. It is checked before the loop, which assumes
    // two.
    ASSERT_EQ(instalments.value(0), "2") << CurrentDocumentHeader.REC.sScadDoc.toStdString();
    QStringList dueDates, amounts;
    // Dates and amounts alternate after the count, so the instalment k has its date at 1 + 2k and
    // its amount at 2 + 2k: parts 1 and 2 for the first, 3 and 4 for the second.
    for (int k = 0; k < 2; ++k) {
        const QDate due = QDate::fromString(instalments.value(1 + 2 * k), "dd/MM/yyyy");
        ASSERT_TRUE(due.isValid()) << CurrentDocumentHeader.REC.sScadDoc.toStdString();
        EXPECT_EQ(due.day(), due.daysInMonth()) << "not at the end of the month: " << due.toString().toStdString();
        dueDates << due.toString("ddMMyy");
        // "30,50" becomes 30.50, then 3050 cents, then "0000000003050" with 13 digits. The value
        // is rounded and not cut, because a product such as 3049.9999 would otherwise lose a cent.
        amounts << QString::number(std::llround(QString(instalments.value(2 + 2 * k)).replace(',', '.').toDouble() * 100))
                       .rightJustified(13, '0');
    }
    EXPECT_EQ(amounts, (QStringList{"0000000003050", "0000000003050"}));

    // The RiBa of the invoice, from the collections' summary, with the bank data typed before.
    const QString bankFile = base() + "riba-verdi.txt";
    Expect<TFormRiepDt>([&](TFormRiepDt& form) {
        RealClick(form.ButtonOk);
        return form.result();
    });
    Expect<TFormRiepil>([&](TFormRiepil& form) {
        // Found by its total of 61,00, as in RibaFile, and the handler leaves in the same way if
        // the row is not there.
        const int row = RowHolding(form.JvSg, "61,00");
        EXPECT_GE(row, 1) << "the invoice is not in the summary";
        if (row < 1)
            return int(QDialog::Rejected);
        ShowTab(form.PageControl2, form.Button_RibaAdd->parentWidget());
        RealClick(form.JvSg->viewport(), form.JvSg->visualRect(form.JvSg->model()->index(row, 1)).center());
        RealClick(form.Button_RibaAdd);
        Expect<TFormRiba>([&](TFormRiba& riba) {
            ShowTab(riba.PageControl1, riba.PageControl1->widget(0));
            riba.EditFileBanca->clear();
            // The file name is the one thing typed here. The SIA code entered in RibaFile must
            // have been kept, and it is looked for in the first and last record below.
            TypeInto(riba.EditFileBanca, bankFile);
            RealClick(riba.ButtonCrea);
            RealClick(riba.ButtonChiudi);
            return riba.result();
        });
        RealClick(form.Button_RibaCreate);
        RealClick(form.BitBtnClose);
        return form.result();
    });
    ChooseMenuItem(Cmd(DocumentCommand::Payments, DocumentKind::Invoices));
    ExpectAllFormsShown();
    // The one message is the success message. A refusal, or an additional warning, would make the
    // list differ.
    EXPECT_EQ(host_->texts(), QStringList{"Creazione file per la Banca terminata"});

    // The file as the bank reads it: records of 120 characters ending in CR LF, in their order.
    QFile file(bankFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no bank file " << bankFile.toStdString();
    const QByteArray bytes = file.readAll();
    // The last record must be closed like the others. The two final bytes are then cut off before
    // splitting, since a split at the end would add an empty line that is no record.
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    const QStringList lines = QString::fromLatin1(bytes.chopped(2)).split("\r\n");
    QStringList types;
    for (const QString& line : lines) {
        EXPECT_EQ(line.size(), 120) << line.toStdString();
        // The record type stands at positions 2 and 3 of the line, which is index 1 with a length
        // of 2.
        types << line.mid(1, 2);
    }
    // The seven records of one receipt. With the header IB, two receipts and the trailer EF there
    // are 1 + 7 + 7 + 1 = 16 lines. The comparison is fatal because the checks below index the
    // lines up to 15.
    const QStringList receipt{"14", "20", "30", "40", "50", "51", "70"};
    ASSERT_EQ(types, QStringList{"IB"} + receipt + receipt + QStringList{"EF"});
    // A field by its positions in the record, 1-based and inclusive.
    const auto field = [&](int line, int from, int to) { return lines[line].mid(from - 1, to - from + 1); };
    const QString today = QDate::currentDate().toString("ddMMyy");
    EXPECT_EQ(field(0, 4, 8), "AB12C");  // the sender's SIA code
    // The header bears the day of creation as ddmmyy, the same form as the due dates.
    EXPECT_EQ(field(0, 14, 19), today);
    EXPECT_EQ(field(15, 4, 8), "AB12C");
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE("receipt " + std::to_string(k + 1));
        // Index of the receipt's first record: 1 for the first receipt and 8 for the second. The
        // records that follow are reached as at + 1 to at + 6.
        const int at = 1 + 7 * k;
        // The progressive number, padded to seven digits, stands in all seven records of a receipt
        // and ties them together: "0000001" and "0000002".
        const QString number = QString::number(k + 1).rightJustified(7, '0');
        for (int r = 0; r < 7; ++r)
            EXPECT_EQ(field(at + r, 4, 10), number);
        // 14: due date, amount, the creditor's bank and account, the debtor's bank.
        EXPECT_EQ(field(at, 23, 28), dueDates.value(k));
        EXPECT_EQ(field(at, 34, 46), amounts.value(k));
        EXPECT_EQ(field(at, 47, 47), "-");
        // Bank and branch code written one after the other: 05428 and 11101 from the company's
        // IBAN, and below, 03069 and 11110 from the customer's record.
        EXPECT_EQ(field(at, 48, 57), "0542811101");
        EXPECT_EQ(field(at, 58, 69), "000000123456");
        EXPECT_EQ(field(at, 70, 79), "0306911110");
        EXPECT_EQ(field(at, 120, 120), "E");
        // 20: the creditor.
        EXPECT_EQ(field(at + 1, 11, 34).trimmed(), "Ferramenta Bianchi Srl");
        // 30: the debtor and its VAT number; 40: its address.
        EXPECT_EQ(field(at + 2, 11, 40).trimmed(), "Verdi Utensili Snc");
        EXPECT_EQ(field(at + 2, 71, 86).trimmed(), "07654320162");
        EXPECT_EQ(field(at + 3, 11, 40).trimmed(), "Via Dante 9");
        EXPECT_EQ(field(at + 3, 41, 45), "24121");
        EXPECT_EQ(field(at + 3, 46, 70).trimmed(), "Bergamo BG");
        // 50: the invoice it collects and the creditor's VAT number; 51: the receipt's number.
        EXPECT_TRUE(field(at + 4, 11, 50).contains("N.04 del " + invoiceDate)) << field(at + 4, 11, 50).toStdString();
        // The VAT number of the creditor here, where record 30 above carries that of the debtor.
        EXPECT_EQ(field(at + 4, 101, 116).trimmed(), "09876540155");
        // The receipt's number is "4", the year in two digits, "0" and the receipt's position,
        // padded to ten digits. In 2026 the first receipt has "0000042601".
        EXPECT_EQ(field(at + 5, 11, 20),
                  ("4" + QString::number(QDate::currentDate().year() % 100).rightJustified(2, '0') + "0"
                   + QString::number(k + 1))
                      .rightJustified(10, '0'));
        // The field has twenty positions, so the name "Ferramenta Bianchi Srl" is cut after its
        // twentieth character.
        EXPECT_EQ(field(at + 5, 21, 40).trimmed(), "Ferramenta Bianchi S");
    }
    // EF: two receipts, 61,00 in all, sixteen records.
    EXPECT_EQ(field(15, 46, 52), "0000002");
    // 61,00 is 6100 cents, in fifteen digits. It equals the sum of the two amounts in the
    // receipts, 3050 and 3050.
    EXPECT_EQ(field(15, 53, 67), "000000000006100");
    // The number of records includes the header and the trailer itself.
    EXPECT_EQ(field(15, 83, 89), "0000016");
}

void MainRoadTest::BackupAndRestore()
{
    Expect<TFormSavPer>([&](TFormSavPer& form) {
        // The folder the form proposes is used as it is. It is kept in the fixture and must be the
        // one the restore form offers later.
        backupFolder = form.FolderEdits[0]->text().trimmed();
        // The proposed folder has to lie below the test's own folder. Both paths are cleaned
        // first, so that doubled or trailing separators do not spoil the comparison.
        EXPECT_TRUE(QDir::cleanPath(backupFolder).startsWith(QDir::cleanPath(base())))
            << backupFolder.toStdString();
        RealClick(form.SaveButton);
        return form.result();
    });
    ChooseMenuItem(Cmd(ShellCommand::Backup));
    ExpectAllFormsShown();
    EXPECT_EQ(Complaints(), QStringList());
    EXPECT_TRUE(host_->texts().contains("Salvataggio Dati terminato")) << host_->texts().join(" | ").toStdString();
    // The picture is taken after the backup has ended, so that whatever the backup itself changes
    // in the data folder is part of it. It maps each file name to a digest of its contents, and
    // the folders are noted separately.
    atBackup = FolderContents(DataFolder);
    ASSERT_FALSE(atBackup.empty());
    const QStringList foldersAtBackup = Subfolders(DataFolder);

    // Work after the backup: a third article.
    Article("DADO8", "Dado inox 8 mm", "22", "0,40");
    // Proves that the data really differ from the backup now. Without this change, a restore that
    // did nothing would pass the checks below.
    ASSERT_EQ(ArticlesArchive->Elements.size(), 3);

    host_->Clear();
    // Cleared first, then queued: the restore asks for confirmation, and the host's default would
    // decline it.
    host_->QueueAnswer(kAnswerYes);  // "Attenzione! Il ripristino degli archivi comporta ..."
    Expect<TFormCpxPer>([&](TFormCpxPer& form) {
        // The backup just written is offered as the source.
        EXPECT_EQ(QDir::cleanPath(form.Edit_Cartella->text().trimmed()), QDir::cleanPath(backupFolder));
        if (!form.CheckBox_RipristinaTutti->isChecked())
            RealClick(form.CheckBox_RipristinaTutti,
                      QPoint(form.CheckBox_RipristinaTutti->height() / 2, form.CheckBox_RipristinaTutti->height() / 2));
        // The system data from the same folder.
        if (form.Button_StessoPercorso->isVisible())
            RealClick(form.Button_StessoPercorso);
        // The copy starts after the choices above are made: all archives ticked, and the system
        // data taken from the same folder if the form offers that button.
        RealClick(form.BitBtn_Copia);
        return form.result();
    });
    ChooseMenuItem(Cmd(ShellCommand::RestoreArchives));
    ExpectAllFormsShown();
    EXPECT_EQ(Complaints(), QStringList());
    const std::map<QString, QByteArray> restored = FolderContents(DataFolder);
    QStringList added, differing;
    // A name unknown to the earlier picture goes to one list, and a known name with another digest
    // to the other, so a failure tells which files are concerned and in what way. The article
    // added after the backup must leave no trace in either.
    for (const auto& [name, digest] : restored) {
        const auto before = atBackup.find(name);
        if (before == atBackup.end())
            added << name;
        else if (before->second != digest)
            differing << name;
    }
    EXPECT_EQ(added, QStringList()) << "files the backup did not have";
    EXPECT_EQ(differing, QStringList()) << "files not as the backup had them";
    EXPECT_EQ(Subfolders(DataFolder), foldersAtBackup) << "folders added or lost";
    // The program is started again so that its archives are loaded from the restored files. The
    // count of two then shows that the third article is gone from the data and not just from the
    // screen.
    RestartProgram();
    ASSERT_FALSE(window().HasClosed());
    EXPECT_EQ(ArticlesArchive->Elements.size(), 2);
}

void MainRoadTest::ReceivedInvoice()
{
    const QString file = base() + "In/IT03456789012_R0001.xml";
    ASSERT_TRUE(QDir().mkpath(base() + "In"));
    {
        // The inner block closes the file before the import reads it, so that everything written
        // is on disk by then.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The figures are linked: 32000 x 1.22175180 is 39096.0576, written as 39096.06. With the
        // 1000.00 of transport the taxable amount is 40096.06, its 22 % is 8821.13, and the total
        // is 48917.19. The price has more than two decimals on purpose of the check below:
        // shortened to 1.22, the row would come to 39040.00.
        out.write(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<p:FatturaElettronica versione=\"FPR12\" xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\">"
            "<FatturaElettronicaHeader><DatiTrasmissione><IdTrasmittente><IdPaese>IT</IdPaese><IdCodice>03456789012"
            "</IdCodice></IdTrasmittente><ProgressivoInvio>R0001</ProgressivoInvio><FormatoTrasmissione>FPR12"
            "</FormatoTrasmissione><CodiceDestinatario>0000000</CodiceDestinatario></DatiTrasmissione>"
            "<CedentePrestatore><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>03456789012</IdCodice>"
            "</IdFiscaleIVA><Anagrafica><Denominazione>Laminati Verdi Spa</Denominazione></Anagrafica><RegimeFiscale>"
            "RF01</RegimeFiscale></DatiAnagrafici><Sede><Indirizzo>Via Po 3</Indirizzo><CAP>10123</CAP><Comune>Torino"
            "</Comune><Nazione>IT</Nazione></Sede></CedentePrestatore><CessionarioCommittente><DatiAnagrafici>"
            "<IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>09876543210</IdCodice></IdFiscaleIVA><Anagrafica>"
            "<Denominazione>Negozio</Denominazione></Anagrafica></DatiAnagrafici><Sede><Indirizzo>Via Dante 9"
            "</Indirizzo><CAP>20121</CAP><Comune>Milano</Comune><Nazione>IT</Nazione></Sede></CessionarioCommittente>"
            "</FatturaElettronicaHeader><FatturaElettronicaBody><DatiGenerali><DatiGeneraliDocumento><TipoDocumento>"
            "TD01</TipoDocumento><Divisa>EUR</Divisa><Data>2026-03-31</Data><Numero>77</Numero><ImportoTotaleDocumento>"
            "48917.19</ImportoTotaleDocumento></DatiGeneraliDocumento></DatiGenerali><DatiBeniServizi><DettaglioLinee>"
            "<NumeroLinea>1</NumeroLinea><Descrizione>Trasporto</Descrizione><Quantita>1.00</Quantita><PrezzoUnitario>"
            "1000.00</PrezzoUnitario><PrezzoTotale>1000.00</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA>"
            "</DettaglioLinee><DettaglioLinee><NumeroLinea>2</NumeroLinea><Descrizione>Lamiera zincata</Descrizione>"
            "<Quantita>32000.00</Quantita><PrezzoUnitario>1.22175180</PrezzoUnitario><PrezzoTotale>39096.06"
            "</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee><DatiRiepilogo><AliquotaIVA>22.00"
            "</AliquotaIVA><ImponibileImporto>40096.06</ImponibileImporto><Imposta>8821.13</Imposta></DatiRiepilogo>"
            "</DatiBeniServizi><DatiPagamento><CondizioniPagamento>TP02</CondizioniPagamento><DettaglioPagamento>"
            "<ModalitaPagamento>MP05</ModalitaPagamento><DataScadenzaPagamento>2026-04-30</DataScadenzaPagamento>"
            "<ImportoPagamento>48917.19</ImportoPagamento></DettaglioPagamento></DatiPagamento>"
            "</FatturaElettronicaBody></p:FatturaElettronica>\n");
    }
    InstallFileDialogChooser([&](const FileDialogRequest&) -> std::optional<QString> { return file; });
    // Earlier messages are dropped and the answer Yes is queued, because the supplier in the file
    // is not in the archive and the import asks whether to insert it. Under the default answer it
    // would not be inserted.
    host_->Clear();
    host_->QueueAnswer(kAnswerYes);  // "Trovato un nuovo Fornitore: ... Vuoi inserirlo"
    QStringList amounts;
    QString total;
    Expect<TFormImpDoc>([&](TFormImpDoc& form) {
        if (!form.CheckBox2->isChecked())
            RealClick(form.CheckBox2, QPoint(form.CheckBox2->height() / 2, form.CheckBox2->height() / 2));
        EXPECT_TRUE(form.CheckBox2->isChecked());
        RealClick(form.BitBtn1);  // "Leggi e Importa"
        return form.result();
    });
    // The new supplier inserted from the file's data, as the record editor shows them.
    Expect<TFormInser>([&](TFormInser& form) {
        RealClick(form.MainButton);
        return int(QDialog::Accepted);
    });
    Expect<TFormMfat3>([&](TFormMfat3& form) {
        // The row amounts and the total are read in the editor before saving, to compare what the
        // user sees with the file. The stored document is checked separately afterwards.
        for (int row = 1; row <= 2; ++row)
            amounts << GridCellText(form.JvSg, row, ColumnOf(form.JvSg, "Importo")).trimmed();
        total = form.Label_TotV->text().trimmed();
        RealClick(form.BitBtn3);  // "Salva"
        return form.result();
    });
    ClickTool(PageAcquisti, Cmd(DocumentCommand::ImportEInvoice, DocumentKind::PurchaseInvoices));
    ExpectAllFormsShown();
    // The chooser refers to the local variable file and so must not outlive this method.
    InstallFileDialogChooser(nullptr);
    EXPECT_EQ(amounts, (QStringList{"1000,00", "39096,06"}));
    EXPECT_EQ(total, "48917,19");
    // Kind 5 is the purchase invoice. It gets number 1 in its own numbering, while the supplier's
    // number in the file is 77.
    ASSERT_TRUE(ReadInvoice(5, 1)) << "the received invoice was not stored";
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    EXPECT_EQ(h.DestFattNom1, "Laminati Verdi Spa");
    EXPECT_NE(h.NOMECLIFATT, 9999993) << "the supplier was not inserted";
    // The tolerance is far below a cent, unlike the half cent used for the other invoices. The
    // totals must be the file's own figures and not sums of unrounded products.
    EXPECT_NEAR(h.TOT_IMPONIBILE, 40096.06, 1e-9);
    EXPECT_NEAR(h.TOT_IMPOSTA, 8821.13, 1e-9);
    EXPECT_NEAR(h.TOT_FATTURA, 48917.19, 1e-9);
    // The single payment of the file in the stored form: the number of instalments, then date and
    // amount, each closed by a separator.
    EXPECT_EQ(h.sScadDoc, "1|30/04/2026|48917,19|");
    // The kept purchase's record carries its protocol: the document's number in the purchases' book.
    EXPECT_EQ(LoadReceivedEInvoiceRecord(GetReceivedEInvoiceFiles().recordPath).Protocol, "1");
    ASSERT_TRUE(ReadInvoice(5, 1));
    // The first two rows are established to exist before the second is read through the first.
    ASSERT_NE(CurrentDocumentRows.head(), nullptr);
    ASSERT_NE(CurrentDocumentRows.head()->Pasucc, nullptr);
    // Compared exactly. 1.22175180 in the file and 1.2217518 here are the same number, so a
    // difference means that the unit price was rounded on its way into the archive.
    EXPECT_EQ(CurrentDocumentRows.head()->Pasucc->REC.PRZ, 1.2217518);
    // The warnings of the import and the save: none.
    EXPECT_EQ(Complaints(), QStringList());
}

namespace {

// Runs one named step; a fatal failure inside stops the road there.
#define STEP(name, body)                          \
    do {                                          \
        SCOPED_TRACE(name);                       \
        host_->Clear();                           \
        body();                                   \
        if (HasFatalFailure())                    \
            return;                               \
    } while (false)

// All steps are in one test because they share one fixture object: the program folder, the running
// program and the paths kept in members pass from step to step. A step cannot be moved or run
// alone without those it relies on. STEP empties the dialog host before each step, so messages
// belong to the step that caused them. A fatal failure ends the road, while a failed EXPECT is
// recorded and the road goes on.
TEST_F(MainRoadTest, NewInstallationFromAnEmptyFolder)
{
    STEP("1. first start in an empty folder", FirstStart);
    STEP("1b. the company's data", CompanyData);
    STEP("1c. the company list shows the open company", CompanyList);
    STEP("2. a customer through the record editor", Customer);
    STEP("3. two articles with VAT 22 and 10", Articles);
    STEP("4. a sales invoice through the document editor", Invoice);
    // Has to follow the company's data and the invoice, because it looks for both in the printed
    // text.
    STEP("5. preview and PDF with the default layout", PreviewAndPdf);
    STEP("6. Crea Xml", ElectronicInvoice);
    STEP("6b. a RiBa file for the bank, refused without the SIA code", RibaFile);
    // The order from here matters: stock first, then the other areas, then the collection. The
    // journal step expects the stock mark to be set, and the sheet and statement expect the posted
    // invoice and its collection.
    STEP("7. stock posting", StockPosting);
    STEP("8. journal posting", JournalPosting);
    STEP("8. the collection", Collection);
    STEP("9. the month's journal sheet and the customer statement", SheetAndStatement);
    STEP("10. the document summary", Summary);
    STEP("10a. the sales register of the summary", SalesRegister);
    STEP("10b. the VAT registers and settlement of the year", VatRegisters);
    // Comes after the summary and the registers, whose expected totals are those of invoice 1
    // alone. A second invoice of 99,00 would change them.
    STEP("11. a DdT transferred to a deferred invoice", DeliveryNoteToInvoice);
    STEP("11b. a counter sale posted with Aggiorna", CounterSale);
    STEP("12. restart on the same folder", Restart);
    STEP("12b. a second program on the same folder is refused", SecondProgram);
    STEP("13. the viewer in the invoice's year folder", ViewerInYearFolder);
    STEP("14. a cash and a card counter sale, their takings each on its type's sheet", CounterCash);
    STEP("15. an invoice posted, then its e-invoice filed and sent through a mail server", PostedThenSent);
    STEP("15b. a received e-invoice imported from Acquisti opens in the editor with the file's figures",
         ReceivedInvoice);
    // Needs the SIA code that the earlier RiBa step left in the bank data, and invoice number 4,
    // the next after the three made so far.
    STEP("15c. a customer paying by RiBa, its invoice and the bank file of its receipts", RibaInvoiceAndBankFile);
    // Last on the road because it replaces the program's data with those of the backup and starts
    // the program again.
    STEP("16. backup to the default folder and restore from it", BackupAndRestore);
}

}  // namespace
}  // namespace zel
