#pragma once

// The main road's fixture: the program in an empty folder, the scripted answers to its windows,
// the steps of the road and what they share.

#include "archive/archive_model.h"
#include "archive/workspace.h"
#include "core/slot_file.h"
#include "testsupport/modal_script.h"
#include "testsupport/child_process.h"
#include "testsupport/scripted_dialog_host.h"
#include "core/about_box.h"
#include "core/domand_form.h"
#include "core/wait_window.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shell_open.h"
#include "core/startup_forms.h"
#include "docflow/document_command_list.h"
#include "documents/detail_form.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "core/xml_view_form.h"
#include "documents/header_form.h"
#include "archive/file_dialogs.h"
#include "output/print_preview.h"
#include "accounting/accounting_command_list.h"
#include "accounting/monthly_sheet_editor.h"
#include "accounting/statement_editor.h"
#include "documents/vat_registers_form.h"
#include "docflow/collection_form.h"
#include "docflow/document_summary_form.h"
#include "docflow/riba_form.h"
#include "docflow/summary_tools_form.h"
#include "docflow/summary_choice_form.h"
#include "docflow/vat_register_page.h"
#include "docflow/transfer_form.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_records.h"
#include "core/dates.h"
#include "edocs/einvoice_creator_form.h"
#include "printing/document_dispatch_dialog.h"
#include "output/grid_print_dialog.h"
#include "documents/number_dialog.h"
#include "masterdata/masterdata_command_list.h"
#include "masterdata/record_editor_form.h"
#include "masterdata/search_window.h"
#include "masterdata/record_editor_session.h"
#include "core/company_sender_data.h"
#include "core/long_description_form.h"
#include "retail/counter/counter_sale_form.h"
#include "retail/retail_command_list.h"
#include "shell/company_data.h"
#include "shell/company_settings_form.h"
#include "shell/backup_dialog.h"
#include "shell/data_copy.h"
#include "output/email_form.h"
#include "output/email_sending.h"
#include "output/tests/tls_smtp_server.h"
#include "edocs/document_import_form.h"
#include "edocs/issued_einvoice_archive.h"
#include "shell/main_commands.h"
#include "shell/shell_command_list.h"
#include "shell/main_window.h"
#include "shell/program_services.h"
#include "testsupport/form_check.h"
#include "testsupport/program_folder_fixture.h"
#include "core/einvoice_files.h"
#include "viewer/viewer_files.h"
#include "viewer/viewer_main_window.h"
#include "viewer/viewer_record_forms.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonObject>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QDateEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>

#include <deque>
#include <map>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <tuple>
#include <vector>

// Readable texts in the failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace zel {

using test::RealClick;
using test::RealKeyClick;
using test::RealKeyClicks;

class MainRoadTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // Nothing but the folder itself: the program makes what it needs.
        ASSERT_TRUE(QDir(base()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(base()));
        host_ = &dialogs();
        forms_.Install();
        InstallShellOpenHandler([this](const QUrl& url) {
            opened_ << url.toString();
            return true;
        });
    }

    void TearDown() override
    {
        if (window_)
            StopProgram();
        InstallModalFormRunner(nullptr);
        InstallShellOpenHandler(nullptr);
        SetWaitSecondsHandler(nullptr);
        ProgramFolderTest::TearDown();
    }

    // --- The program -----------------------------------------------------------------------------

    // As the program block does: services, the main window's creation, the shared forms, the show.
    void StartProgram()
    {
        // The version window greets every start unless the user turns it off.
        Expect<TAboutBox>([](TAboutBox& box) {
            RealClick(box.BitBtn1);
            return int(QDialog::Accepted);
        });
        InstallProgramServices();
        // The road runs one station: a retried open (the statement file before its first line) has
        // nobody to wait for.
        SetWaitSecondsHandler([](double) {});
        SetProgramFileFolderOverride(base());
        window_ = std::make_unique<TForm1>();
        StartInfo info;
        info.executablePath = base() + "zel10";
        info.lockFolder = base();
        window_->FormCreate(info);
        for (const StartupForm& shared : StartupForms())
            shared.create();
        window_->show();
        QApplication::processEvents();
    }

    // The window closed as the user closes it, then a new process: nothing kept in memory.
    void StopProgram()
    {
        window_->close();
        const bool closed = window_->HasClosed();
        window_.reset();
        QApplication::processEvents();
        EXPECT_TRUE(closed) << "the main window did not close";
    }

    void RestartProgram()
    {
        StopProgram();
        ResetRegisteredState();
        host_ = &test::InstallScriptedDialogHost();
        test::UseProgramFolder(base());
        forms_.Install();
        StartProgram();
    }

    TForm1& window() { return *window_; }

    // Clicks the tool button of a command on its page, as the user does.
    void ClickTool(MainPage page, CommandId id)
    {
        window().ShowMainPage(int(page) + 1);
        QAction* action = nullptr;
        for (QAction* candidate : window().ToolPages[page].toolBar->actions())
            if (window().ToolCommands.count(candidate) && window().ToolCommands.at(candidate) == id)
                action = candidate;
        ASSERT_NE(action, nullptr) << "no tool button for " << CommandName(id).toStdString();
        QWidget* button = window().ToolPages[page].toolBar->widgetForAction(action);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible()) << CommandName(id).toStdString() << " is not visible";
        ASSERT_TRUE(window().rect().contains(button->mapTo(&window(), button->rect().center())))
            << CommandName(id).toStdString() << " lies outside the window";
        RealClick(button);
    }

    // Runs a command from its menu item.
    void ChooseMenuItem(CommandId id)
    {
        QAction* item = window().Item(id);
        ASSERT_NE(item, nullptr) << "no menu item for " << CommandName(id).toStdString();
        ASSERT_TRUE(item->isEnabled()) << CommandName(id).toStdString() << " is disabled";
        item->trigger();
    }

    // --- Modal forms -----------------------------------------------------------------------------

    // The forms a step expects, in order, each shown and acted on as the user would; any other form
    // fails.
    template <class Form>
    void Expect(std::function<int(Form&)> act, const std::source_location& where = std::source_location::current())
    {
        forms_.Expect<Form>(
            [act = std::move(act)](Form& form) {
                form.show();
                const int result = act(form);
                if (form.isVisible())
                    form.hide();
                return result;
            },
            where);
    }

    void ExpectAllFormsShown(const std::source_location& where = std::source_location::current())
    {
        forms_.AllShown(where);
    }

    // The forms shown so far, by type.
    QStringList ShownForms() const
    {
        QStringList shown;
        for (const std::string& form : forms_.Shown())
            shown << QString::fromStdString(form);
        return shown;
    }

    // Messages of the step that are errors or warnings.
    QStringList Complaints() const
    {
        QStringList found;
        for (const test::ShownDomand& shown : host_->shown())
            if (shown.request.caption.contains("Errore", Qt::CaseInsensitive) ||
                shown.request.caption.contains("Attenzione", Qt::CaseInsensitive) ||
                shown.request.picture == DomandPicture::Error || shown.request.picture == DomandPicture::Warning)
                found << shown.request.caption + ": " + shown.request.text;
        return found;
    }

    // --- The record editor -----------------------------------------------------------------------

    // Types a value into the row of the field named, by a click on the cell and the keys.
    void TypeField(TFormInser& form, const QString& field, const QString& value)
    {
        QTableWidget* grid = form.StringGridk2;
        int row = -1;
        for (int r = 0; r < grid->rowCount(); ++r) {
            QString name = GridCellText(grid, r, 1);
            if (name.startsWith("* "))
                name = name.mid(2);
            if (name.trimmed() == field)
                row = r;
        }
        ASSERT_GE(row, 0) << "no field " << field.toStdString() << " in the editor";
        const QModelIndex index = grid->model()->index(row, kValueColumn);
        grid->scrollTo(index);
        const QRect cell = grid->visualRect(index);
        // The row Enter moved to takes the typing as it is.
        if (grid->currentRow() != row || grid->currentColumn() != kValueColumn)
            RealClick(grid->viewport(), cell.center());
        ASSERT_EQ(grid->currentRow(), row) << field.toStdString();
        RealKeyClicks(grid, value);
        RealKeyClick(QApplication::focusWidget() ? QApplication::focusWidget() : grid, Qt::Key_Return);
        EXPECT_EQ(GridCellText(grid, row, kValueColumn).trimmed(), value) << field.toStdString();
    }

    // --- Grids with a heading row ------------------------------------------------------------------

    static int ColumnOf(QTableWidget* grid, const QString& heading)
    {
        for (int c = 0; c < grid->columnCount(); ++c)
            if (GridCellText(grid, 0, c).remove('*').trimmed() == heading)
                return c;
        return -1;
    }

    static QStringList RowTexts(QTableWidget* grid, int row)
    {
        QStringList texts;
        for (int c = 0; c < grid->columnCount(); ++c)
            texts << GridCellText(grid, row, c).trimmed();
        return texts;
    }

    // The first row from 1 with a cell holding the text; -1 when none.
    static int RowHolding(QTableWidget* grid, const QString& text)
    {
        for (int r = 1; r < grid->rowCount(); ++r)
            if (RowTexts(grid, r).contains(text))
                return r;
        return -1;
    }

    // Every cell of every grid of a form, one line per row.
    static QString AllTableTexts(QWidget* form)
    {
        QStringList lines;
        for (QTableWidget* grid : form->findChildren<QTableWidget*>())
            for (int r = 0; r < grid->rowCount(); ++r)
                lines << RowTexts(grid, r).join(" | ");
        return lines.join("\n");
    }

    // A click on the cell (unless the cursor is there), the text typed, Enter.
    static void TypeCell(QTableWidget* grid, int row, const QString& heading, const QString& text)
    {
        const int column = ColumnOf(grid, heading);
        ASSERT_GE(column, 0) << "no column " << heading.toStdString();
        const QModelIndex index = grid->model()->index(row, column);
        grid->scrollTo(index);
        if (grid->currentRow() != row || grid->currentColumn() != column)
            RealClick(grid->viewport(), grid->visualRect(index).center());
        ASSERT_EQ(grid->currentRow(), row) << heading.toStdString();
        ASSERT_EQ(grid->currentColumn(), column) << heading.toStdString();
        RealKeyClicks(grid, text);
        RealKeyClick(grid, Qt::Key_Return);
    }

    // --- Other controls ---------------------------------------------------------------------------

    static void ShowTab(QTabWidget* pages, QWidget* page)
    {
        const int index = pages->indexOf(page);
        ASSERT_GE(index, 0);
        ASSERT_TRUE(pages->isTabVisible(index));
        RealClick(pages->tabBar(), pages->tabBar()->tabRect(index).center());
        ASSERT_EQ(pages->currentWidget(), page);
    }

    // Ticks or unticks a box shown on a page of the tabs, turning to its page first.
    static void Tick(QTabWidget* pages, QCheckBox* box, bool ticked)
    {
        if (box->isHidden() || box->isChecked() == ticked)
            return;
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->isAncestorOf(box))
                ShowTab(pages, pages->widget(i));
        ASSERT_TRUE(box->isVisible()) << box->text().toStdString();
        // On the box itself: a wide check box takes no click past its caption.
        RealClick(box, QPoint(box->height() / 2, box->height() / 2));
        ASSERT_EQ(box->isChecked(), ticked) << box->text().toStdString();
    }

    static void TypeInto(QWidget* edit, const QString& text)
    {
        RealClick(edit);
        ASSERT_TRUE(edit->hasFocus() || edit->isAncestorOf(QApplication::focusWidget()));
        RealKeyClicks(edit, text);
    }

    // The next question is answered by a click on its real box, as the mouse does; the wait window
    // of a long run must be off the screen meanwhile.
    void AnswerNextWithTheMouse(int answer)
    {
        host_->QueueScript([this, answer](const DomandRequest& request) {
            const TFormMessaggio* wait = WaitWindowForm();
            if (wait && wait->isVisible())
                waitOverQuestion_ << request.text;
            if (IsWaitWindowShown())
                questionsDuringWait_ << request.text;
            TFormDomand box;
            box.Prepare(request);
            box.show();
            QApplication::processEvents();
            QPushButton* button = answer == kAnswerYes ? box.Button1_si : box.Button2_no;
            EXPECT_TRUE(button->isVisible()) << request.text.toStdString();
            RealClick(button);
            return DomandResult{box.answer(), false};
        });
    }

    // Every file under a folder, by its path inside it, with a digest of its bytes.
    // Every folder under the folder, by its path inside it, in order.
    static QStringList Subfolders(const QString& folder)
    {
        QStringList folders;
        QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            folders << QDir(folder).relativeFilePath(it.next());
        folders.sort();
        return folders;
    }

    static std::map<QString, QByteArray> FolderContents(const QString& folder)
    {
        std::map<QString, QByteArray> files;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                files[QDir(folder).relativeFilePath(path)] =
                    QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex();
        }
        return files;
    }

    test::ScriptedDialogHost* host_ = nullptr;
    QString xmlPath_;
    // The e-invoice year folder the invoice was preserved in.
    QString yearFolder_;
    std::unique_ptr<TForm1> window_;
    test::ModalFormQueue forms_;
    QStringList opened_;
    QStringList waitOverQuestion_;
    QStringList questionsDuringWait_;

    // The steps of the road and what they share; the test below runs them in its order.

    // The rows of the invoice as typed, and what the detail shows of them.
    const QStringList invoiceRow1 = {"VITE8", "Vite inox 8 mm", "10", "10", "2,50", "22,50", "22"};
    const QStringList invoiceRow2 = {"LIBRO", "Manuale di ferramenta", "2", "", "30,00", "60,00", "10"};
    const QStringList rowColumns = {"Codice", "Descrizione", "Quantità", "Sconto", "Prezzo", "Importo", "IVA"};
    // The folder of the backup and its files as they were then.
    QString backupFolder;
    std::map<QString, QByteArray> atBackup;

    void FirstStart();

    void Customer();

    void Article(const QString& code, const QString& description, const QString& vat, const QString& price);

    void Articles();

    QStringList RowAsShown(QTableWidget* grid, int row);

    // The customer found by the typed text in the search window, its first row chosen.
    void ChooseCustomer(const QString& typed = "Rossi", const QString& name = "Rossi Forniture Srl");

    void ChooseNumber(int number);

    // The stored invoice through the program's own reader.
    bool ReadInvoice(int kind, int number);

    void Invoice();

    // The company's own data, as the user enters it once: the lines on its documents and the
    // seller of its electronic invoices.
    void CompanyData();
    void CompanyList();

    // "Crea Xml" from the document editor's electronic invoice: the FatturaPA file and its readable view.
    void ElectronicInvoice();

    // The year's stock ledger through the program's reader.
    std::vector<REC_PNOT2v> Ledger();

    // "Stampa" of the invoice, its stock alone posted with "Contabilizza".
    void StockPosting();

    // A delivery note, then "Trasferisci nelle Fatture": the deferred invoice 2.
    void DeliveryNoteToInvoice();

    // "Stampa" of the invoice again: its statement, due dates and journal posted with "Contabilizza".
    void JournalPosting();

    // "Registra Incassi": the invoice collected in full from the summary of the invoices.
    void Collection();

    // The month's journal sheet and the customer's statement both show the invoice.
    void SheetAndStatement();

    // The summary of the invoices totals the invoice.
    void Summary();

    // "Registro Vendite": the invoice's two rates, their sum and the totals per VAT code.
    void SalesRegister();

    // The year's VAT registers and settlement, printed as a PDF read back with pdftotext.
    void VatRegisters();

    // A walk-in customer buys a book at the counter: "Aggiorna" takes it out of the stock.
    void CounterSale();

    // Closed the program's way and started again on the same folder: everything is still there.
    void Restart();

    // A second program in single-user mode on the folder this one has open is refused before it
    // writes anything, and says how several stations work on the same data.
    void SecondProgram();

    // The viewer program started in the year folder: the preserved invoice listed and its record
    // opened, from the files alone.
    void ViewerInYearFolder();

    // The invoice's preview and its PDF with the default layout, read back with poppler's pdftotext.
    void PreviewAndPdf();

    // A walk-in customer pays cash at the counter, the cash book kept: the takings are on the
    // month's sheet of the cash account, the total among the day's takings.
    void CounterCash();

    // The RiBa of the invoice for the bank, from the collections' summary: refused with one
    // message while the SIA code is missing, written once it is typed on the "Dati Banca" page.
    void RibaFile();

    // A customer who pays by RiBa, with its bank, and an invoice of its: "Crea File per la Banca"
    // writes the receipts of the invoice's instalments, read back record by record.
    void RibaInvoiceAndBankFile();

    // An invoice posted first, as a shop does, then its e-invoice created, filed and sent by
    // certified mail through a local mail server; the question of the posting is answered with the
    // mouse.
    void PostedThenSent();

    // "Salvataggio Dati" to its default folder, more work, then the archives restored from that
    // folder: the data folder is again as it was at the backup, with nothing added.
    void BackupAndRestore();

    // A supplier's e-invoice imported with "Importa Fattura Elettronica" of the purchase page: the
    // editor opens on the imported document (not on a new one) and shows the file's figures, an
    // eight-decimal price among them; saved, the document keeps them.
    void ReceivedInvoice();
};

}  // namespace zel
