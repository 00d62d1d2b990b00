// "Registra Movimento": the statement side from the journal code, the second account's mirror, the
// reference in the annotation and the statement, the questions before posting, and the whole run
// from the menu command through real clicks. The journal is read back from its sheets; the
// statement calls are recorded.

#include "docflow/register_movement.h"

#include "accounting/journal_accounts.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_sheets.h"
#include "accounting/recorded_posting.h"
#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "archive/masterdata_hooks.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/accounting_hooks.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/io_checks.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/resource_register.h"
#include "core/slot_file.h"
#include "core/typed_date_edit.h"
#include "core/users_rights.h"
#include "docflow/collection_posting.h"
#include "masterdata/tests/search_window_script.h"
#include "testsupport/crash_states.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/posting_asks.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <map>
#include <vector>

namespace zel {
namespace {

struct MovementJournalCall {
    int account;
    QString code, annotation, accountText;
    double amount;
    bool automatic, income;
};

struct MovementStatementCall {
    QString description, reference;
    double dare, avere;
    int documentNumber, book;
};

constexpr int kMovementTypeRole = 40;

class RegisterMovementTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        SetSystemParameterDefaults();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        JournalFolder = ArchiveRootFolder;
        writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\nCS009\r\nIncassi\r\n");
        writeFile("Dati/Archivi/CodCassa.cmv",
                  "E0001\r\nIncasso vario\r\nU0001\r\nPagamento vario\r\nE0002\r\nQuota fissa [40]\r\n");
        writeFile("Dati/Archivi/CodBanca.cmv", "E0005\r\nVersamento\r\n");
        TodayDay = 15;
        TodayMonth = 3;
        TodayYear = 2024;
        CurrentDocumentYear = 2024;
        AutoUpdateReceiptsPaymentsAccount = false;

        for (auto* archive : {&CustomersArchive, &SuppliersArchive}) {
            const bool customers = archive == &CustomersArchive;
            *archive = test::MakeTestArchive({{"Ragione Sociale", 30}, {"Tipo incasso", 40}},
                                             customers ? AClienti7 : AFornitori7,
                                             customers ? QStringLiteral("CLIENTI") : QStringLiteral("FORNITOR"));
            (*archive)->DAT.CorrCampiDef3[1] = 1;
            (*archive)->DAT.NcIncPag = kMovementTypeRole;
            (*archive)->DAT.CorrCampiDef3[kMovementTypeRole] = 2;
            test::AppendTestElement(**archive, 7, test::MakeTestRecord(**archive, {{1, "Rossi"}}));
        }

        // The journal is the real one, with the collections account that mirrors a payment line.
        AutoUpdateReceiptsPaymentsAccount = true;
        ReceiptsPaymentsAccount = 9;
        ReceiptsMovementCode = QStringLiteral("E0009");
        PaymentsMovementCode = QStringLiteral("U0009");
        CollectionPostingServiceHooks& s = CollectionPostingServices();
        s.PostStatementOperation = [this](RecArchivio*, ELEM*, int, int, int, int, const QString& description,
                                          const QString& reference, double dare, double avere, int documentNumber,
                                          int book, int, PostingTransaction*) {
            statement.push_back({description, reference, dare, avere, documentNumber, book});
            return NumberedOperationOutcome::Written;
        };
    }

    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        RestoreDefaultCollectionPostingServices();
        RestoreDefaultMasterDataServices();
        CustomersArchive.reset();
        SuppliersArchive.reset();
        test::ProgramFolderTest::TearDown();
    }

    static RecArchivio* archiveOf(int side) { return side == 1 ? CustomersArchive.get() : SuppliersArchive.get(); }

    // A form of the side with the journal on account "Cassa", the code and the amount entered.
    static std::unique_ptr<TFormPagDoc> form(int side, const QString& code, const QString& amount)
    {
        RecArchivio* archive = archiveOf(side);
        auto f = std::make_unique<TFormPagDoc>(side, archive, archive->PE());
        f->SetupRegisterMovementForm();
        f->CheckBoxPrimaNota->setChecked(true);
        f->ComboBoxConto[0]->setCurrentText(QStringLiteral("Cassa"));
        f->EditCodice[0]->setText(code);
        f->EditCodiceExit(0);
        f->EditImporto->setText(amount);
        f->EditImportoExit();
        return f;
    }

    // The rows on the sheets of March 2024 of Cassa and Banca, by progressive number, each with its
    // mirror on the collections account when it has one (automatic, income by the mirror's code).
    static std::vector<MovementJournalCall> postedJournal()
    {
        std::map<int, MovementJournalCall> rows;
        std::map<int, QString> mirrors;
        for (int account : {1, 2, 9}) {
            ActiveAccountNumber = QStringLiteral("%1").arg(account, 2, 10, QLatin1Char('0'));
            SetActiveAccountType(GetAccountTypeByNumber(account));
            LoadJournalSheet(GetJournalSheetPath(3, 2024), true);
            for (const RecJournalRow& row : JournalSheetRows) {
                if (account == 9)
                    mirrors[row.progressive] = row.code;
                else
                    rows[row.progressive] = {account, row.code, row.annotation,
                                             GetAccountNameByNumber(QString::number(account)), row.amount, false, false};
            }
            FreeJournalSheet();
        }
        std::vector<MovementJournalCall> journal;
        for (auto& [progressive, row] : rows) {
            const auto mirror = mirrors.find(progressive);
            row.automatic = mirror != mirrors.end();
            row.income = row.automatic && mirror->second == QStringLiteral("E0009");
            journal.push_back(row);
        }
        return journal;
    }

    // The journal's sheets and totals removed: each case posts on empty sheets.
    void clearJournal()
    {
        const QDir folder(path("Dati/Archivi"));
        for (const QString& name : folder.entryList({"M*", "SLD*"}, QDir::Files))
            QFile::remove(folder.filePath(name));
    }

    std::vector<MovementStatementCall> statement;
};

TEST_F(RegisterMovementTest, SameAsJournalTakesTheStatementSideFromTheCode)
{
    struct Case {
        int side;
        bool sameAsJournal;
        bool startDare;  // " Riporta " before the code is entered
        QString code;
        double dare, avere;
    };
    const Case cases[] = {
        {1, true, true, "E0001", 0, 100},
        {1, true, false, "U0001", 100, 0},
        {2, true, true, "E1", 0, 100},  // the code is padded before its letter is read
        {2, false, true, "E0001", 100, 0},
        {1, false, false, "U0001", 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString() + " side " + std::to_string(c.side));
        clearJournal();
        statement.clear();
        RecArchivio* archive = archiveOf(c.side);
        TFormPagDoc f(c.side, archive, archive->PE());
        f.SetupRegisterMovementForm();
        EXPECT_EQ(CurrentDocumentKind, c.side == 1 ? 1 : 5);
        f.CheckBoxPrimaNota->setChecked(true);
        f.CheckBoxComePrimaNota->setChecked(c.sameAsJournal);
        (c.startDare ? f.RadioDare : f.RadioAvere)->setChecked(true);
        f.ComboBoxConto[0]->setCurrentText(QStringLiteral("Cassa"));
        f.EditCodice[0]->setText(c.code);
        f.EditCodiceExit(0);
        f.EditImporto->setText(QStringLiteral("100"));
        f.EditImportoExit();
        f.ButtonOkClick();
        ASSERT_TRUE(f.Confirmed());
        f.PostRegisteredMovement();

        const std::vector<MovementJournalCall> journal = postedJournal();
        ASSERT_EQ(statement.size(), 1u);
        EXPECT_EQ(statement[0].dare, c.dare);
        EXPECT_EQ(statement[0].avere, c.avere);
        ASSERT_EQ(journal.size(), 1u);
        EXPECT_EQ(journal[0].income, c.side == 1);
        EXPECT_EQ(journal[0].amount, 100);
        EXPECT_EQ(journal[0].account, 1);
    }
}

TEST_F(RegisterMovementTest, SecondAccountIsMirroredOnlyWhenTheTwoMakeUpTheAmount)
{
    struct Case {
        QString amount2;
        bool automatic;
    };
    const Case cases[] = {{"40", true}, {"30", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount2.toStdString());
        clearJournal();
        auto f = form(1, "E0001", "100");
        f->CheckBoxConto2->setChecked(true);
        f->ComboBoxConto[1]->setCurrentText(QStringLiteral("Banca"));
        f->ComboBoxContoChange(1);
        f->EditCodice[1]->setText(QStringLiteral("E0005"));
        f->EditCodiceExit(1);
        EXPECT_EQ(f->LabelCodice[1]->text(), "Versamento");
        f->EditImportoConto[0]->setText(QStringLiteral("60"));
        f->EditImportoConto[1]->setText(c.amount2);
        f->ButtonOkClick();
        ASSERT_TRUE(f->Confirmed());
        f->PostRegisteredMovement();

        const std::vector<MovementJournalCall> journal = postedJournal();
        ASSERT_EQ(journal.size(), 2u);
        EXPECT_TRUE(journal[0].automatic);
        EXPECT_EQ(journal[0].amount, 60);
        EXPECT_EQ(journal[0].accountText, "Cassa");
        EXPECT_EQ(journal[1].automatic, c.automatic);
        EXPECT_EQ(journal[1].account, 2);
        EXPECT_EQ(journal[1].code, "E0005");
    }
    // The side's accounts and codes come back in the next form.
    auto next = form(1, "E0001", "1");
    EXPECT_TRUE(next->CheckBoxConto2->isChecked());
    EXPECT_EQ(next->ComboBoxConto[1]->currentText(), "Banca");
    EXPECT_EQ(next->EditCodice[1]->text(), "E0005");
}

TEST_F(RegisterMovementTest, ReferenceNumbersTheAnnotationAndTheStatementLine)
{
    struct Case {
        QString reference;
        QString annotation;
        int documentNumber;
    };
    const Case cases[] = {
        {"7", "F. 07(Contanti) Cliente: Rossi", 7},
        {"A12", "F. A12(Contanti) Cliente: Rossi", 0},
        {"", "Contanti Cliente: Rossi", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference.toStdString());
        clearJournal();
        statement.clear();
        auto f = form(1, "E0001", "100");
        f->EditTipo->setText(QStringLiteral("Contanti"));
        f->EditRiferimento->setText(c.reference);
        f->ButtonOkClick();
        f->PostRegisteredMovement();
        const std::vector<MovementJournalCall> journal = postedJournal();
        ASSERT_EQ(journal.size(), 1u);
        EXPECT_EQ(journal[0].annotation, c.annotation);
        ASSERT_EQ(statement.size(), 1u);
        EXPECT_EQ(statement[0].documentNumber, c.documentNumber);
        EXPECT_EQ(statement[0].reference, c.reference);
        EXPECT_EQ(statement[0].description, "Contanti  su Cassa");
    }
}

TEST_F(RegisterMovementTest, MissingAccountOrCodeAndWrongAmountsKeepTheFormOpen)
{
    struct Case {
        bool account;
        QString code, amount;
        std::vector<int> answers;
        QStringList texts;
        bool confirmed;
        const char* typedDate = nullptr;  // typed over the date from the keyboard
    };
    const QString noAccount = "Conto di prima nota non definito, continuo ";
    const QString noCode = "Codice movimento non definito, continuo ";
    const Case cases[] = {
        {false, "E0001", "10", {kAnswerNo}, {noAccount}, false},
        {false, "", "10", {kAnswerYes, kAnswerNo}, {noAccount, noCode}, false},
        {false, "", "10", {kAnswerYes, kAnswerYes}, {noAccount, noCode}, true},
        {true, "E0001", "12a", {}, {"Errore: Valore numerico errato (12a)"}, false},
        // A day that is no day is refused by name before any question.
        {false, "", "10", {}, {"Attenzione: Data: la data \"30/02/2024\" non esiste, correggerla per continuare"}, false, "30/02/2024"},
        {true, "E0001", "10", {}, {"Attenzione: Data: manca la data, inserirla per continuare"}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.join('|').toStdString());
        dialogs().Clear();
        auto f = form(1, c.code, QString());
        f->EditImporto->setText(c.amount);
        if (!c.account)
            f->ComboBoxConto[0]->setCurrentIndex(-1);
        if (c.typedDate)
            test::TypeOverDateField(f->EditData, QString::fromLatin1(c.typedDate));
        for (int answer : c.answers)
            dialogs().QueueAnswer(answer);
        f->ButtonOkClick();
        EXPECT_EQ(dialogs().texts(), c.texts);
        EXPECT_EQ(f->Confirmed(), c.confirmed);
    }
}

// The command of the customers: rights, the party from the search, the form through real clicks.
TEST_F(RegisterMovementTest, CommandPostsForTheChosenCustomerThroughRealClicks)
{
    RecArchivio* customers = CustomersArchive.get();
    test::WriteRecordFile(customers, 1, {{7, customers->PE()->STR_ELEM.text()}});
    // One runner for the search window, where the user takes the customer or leaves without one,
    // and the movement form, which plays `payment`.
    test::SearchWindowSeen search;
    bool choose = false;
    std::function<int(TFormPagDoc&)> payment;
    InstallModalFormRunner([&](QDialog& dialog) {
        if (auto* window = dynamic_cast<TFormRicer*>(&dialog)) {
            test::PlaySearchWindow(*window, search, [&choose](const ELEM&) { return choose; });
            return window->result();
        }
        auto* form = dynamic_cast<TFormPagDoc*>(&dialog);
        EXPECT_TRUE(form && payment);
        return form && payment ? payment(*form) : int(QDialog::Rejected);
    });
    const int& searches = search.shows;

    // Without the statement right of the customers, or without a party, nothing opens.
    AccessControlOn = true;
    LoggedUserName = "ROSSI";
    CurrentUserNumber = 2;
    UserAccounts[2].Name = "ROSSI";
    UserAccounts[2].Rights = QString(60, u'L');
    UserAccounts[2].Rights[StatementModuleForArchiveKind(AClienti7) - 1] = u'N';
    EXPECT_FALSE(OpenRegisterMovementForm(1));
    EXPECT_EQ(searches, 0);
    AccessControlOn = false;
    EXPECT_FALSE(OpenRegisterMovementForm(1));
    EXPECT_EQ(searches, 1);

    choose = true;
    CurrentDocumentKind = 3;
    PersonalisationText(449) = QStringLiteral("Bonifico [Cassa] [E0001]");
    payment = [](TFormPagDoc& f) {
        f.show();
        EXPECT_EQ(f.windowTitle(), "Registra Movimenti cliente");
        EXPECT_EQ(f.EditTipo->text(), "Bonifico  ");
        test::RealClick(f.CheckBoxConsentiModifica);
        test::RealClick(f.CheckBoxPrimaNota);
        EXPECT_FALSE(f.ComboBoxConto[0]->isHidden());
        EXPECT_EQ(f.ComboBoxConto[0]->currentText(), "Cassa");
        EXPECT_EQ(f.LabelCodice[0]->text(), "Incasso vario");
        f.EditImporto->setFocus();
        test::RealKeyClicks(f.EditImporto, QStringLiteral("250"));
        test::RealKeyClick(f.EditImporto, Qt::Key_Tab);
        test::RealClick(f.CheckBoxVisualizzaTasto);
        test::RealClick(f.ButtonOk);
        return f.result();
    };
    NextJournalProgressive = 12;
    EXPECT_TRUE(OpenRegisterMovementForm(1));

    const std::vector<MovementJournalCall> journal = postedJournal();
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].amount, 250);
    EXPECT_EQ(journal[0].annotation, "Bonifico   Cliente: Rossi");
    ASSERT_EQ(statement.size(), 1u);
    EXPECT_EQ(statement[0].avere, 250);
    EXPECT_EQ(CurrentDocumentKind, 1);
    EXPECT_TRUE(RegisterMovementButtonShown);
    EXPECT_TRUE(GetSessionLogBuffer(3).contains("Reg. mov. e/c cliente {PN=12-12}"));
    // The customer had no collection type: the one used is now his.
    EXPECT_EQ(GetElementFieldValue(customers, customers->PE(), 2), "Bonifico [Cassa] [E0001]");
}

// A journal sheet another station holds is asked about before anything is numbered, recorded or
// held: while the user is asked the other station can take the sheet's totals, no transaction is
// open and no record is on disk. A refusal leaves nothing; a retry posts the movement once.
TEST_F(RegisterMovementTest, ABusySheetIsAskedAboutHoldingNothing)
{
    ASSERT_TRUE(test::BecomeServerOfFiveStations());
    MultiUserMode = false;
    for (const int answer : {kAnswerNo, kAnswerYes}) {
        SCOPED_TRACE(answer);
        dialogs().Clear();
        auto f = form(1, "E0001", "100");
        f->ButtonOkClick();
        ASSERT_TRUE(f->Confirmed());
        MultiUserMode = true;
        ASSERT_TRUE(test::HoldAsAnotherStation(QStringLiteral("M0300001.24")));
        test::SeenWhileAsked seen;
        dialogs().QueueScript(test::AnswerAfterLooking(
            answer, seen, {"M0300001.24", "SLD00001.24", "M0300009.24"}, {RegisteredMovementRecordPath()}, "M0300001.24"));
        f->PostRegisteredMovement();
        EXPECT_TRUE(test::LookWhileAsked({"M0300001.24", "SLD00001.24"}, {}).heldLocks.isEmpty());
        MultiUserMode = false;
        const QStringList texts = dialogs().texts();
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_EQ(texts.first(), "Il conto 01 di Prima Nota risulta occupato dalla postazione N° 3 - CASSA. Riprovare");
        EXPECT_TRUE(seen.nothingHeld()) << seen.describe().toStdString();
        // Given up: what stayed unposted is said, with the busy book.
        EXPECT_EQ(texts.last().contains(QStringLiteral(" non è stato registrato: Il conto 01 di Prima Nota è in uso dalla postazione N° 3 - CASSA. "
                                                       "Registrarlo di nuovo quando è libero")),
                  answer == kAnswerNo)
            << texts.join(" | ").toStdString();
        EXPECT_EQ(postedJournal().size(), answer == kAnswerYes ? 1u : 0u);
        EXPECT_EQ(statement.size(), answer == kAnswerYes ? 1u : 0u);
        EXPECT_FALSE(QFile::exists(RegisteredMovementRecordPath()));
        statement.clear();
        clearJournal();
    }
}

// Every state a kill or a power cut may leave while a movement posts, then station 2 posting the
// same text on the same day, account and code, then the rerun at the next opening: the movement's
// row is on the sheet once beside station 2's, which the rerun never takes for its own.
// ZEL_CRASH_SEED replays the sampled losses and states; ZEL_CRASH_STATES=all checks every state.
class RegisterMovementCrashTest : public RegisterMovementTest {
protected:
    void SetUp() override
    {
        {
            // The states are written many times: their folder in memory.
            const test::TemporaryFolderInMemory inMemory;
            RegisterMovementTest::SetUp();
        }
    }
};

TEST_F(RegisterMovementCrashTest, ARerunNeverTakesAnotherStationsRowWithTheSameTextForItsOwn)
{
    StationNumber = 1;
    auto f = form(1, "E0001", "100");
    f->EditTipo->setText(QStringLiteral("Versamento"));
    f->ButtonOkClick();
    ASSERT_TRUE(f->Confirmed());
    const QString folder = path("Dati/Archivi");
    const test::FolderFiles before = test::ReadFolderFiles(folder);
    test::FileOperationLog log;
    f->PostRegisteredMovement();
    log.Stop();
    const std::vector<MovementJournalCall> posted = postedJournal();
    ASSERT_EQ(posted.size(), 1u);
    const MovementJournalCall own = posted.front();
    const auto alike = [&] {
        int n = 0;
        for (const MovementJournalCall& row : postedJournal())
            n += row.account == 1 && row.code == own.code && row.annotation == own.annotation ? 1 : 0;
        return n;
    };
    const quint64 seed = test::CrashSeed();
    const test::CrashStates crash = test::BuildCrashStates(folder, before, log.operations(), seed);
    const std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed);
    test::PrintCrashStates("registered movement", crash, checked, seed);
    const QString record = QDir(folder).relativeFilePath(RegisteredMovementRecordPath());
    int recordedStates = 0;
    for (std::size_t i : checked) {
        SCOPED_TRACE("state " + std::to_string(i));
        test::WriteFolderFiles(folder, crash.states[i]);
        // A record cut short by a power cut before its flush (renamed, its bytes lost) was written
        // before anything was posted.
        const bool cutShort =
            crash.states[i].count(record) != 0 && ReadDocumentPostingRecord(RegisteredMovementRecordPath()).empty();
        const bool recorded = crash.states[i].count(record) != 0 && !cutShort;
        recordedStates += recorded ? 1 : 0;
        StationNumber = 2;
        std::vector<JournalRegistrationRequest> other(1);
        JournalRegistrationRequest& r = other.front();
        r.day = 15;
        r.month = 3;
        r.year = 2024;
        r.accountNumber = 1;
        r.accountText = QStringLiteral("Cassa");
        r.code = own.code;
        r.annotation = own.annotation;
        r.amount = 7;
        PostJournalRegistrations(other);
        StationNumber = 1;
        ASSERT_TRUE(r.written);
        EXPECT_TRUE(CompleteInterruptedRegisteredMovement());
        const int rows = alike();
        if (recorded)
            EXPECT_EQ(rows, 2) << "the movement's own row and station 2's";
        else if (cutShort)
            EXPECT_EQ(rows, 1) << "station 2's alone";
        else
            EXPECT_TRUE(rows == 1 || rows == 2) << rows;
    }
    EXPECT_GT(recordedStates, 3);
}

// A movement cut short after its record reached the disk, completed while another station holds
// its journal sheet: the busy sheet is asked about holding nothing but the record (no lock of ours,
// no transaction); a refusal writes nothing and leaves the record; the next completion writes the
// row once.
TEST_F(RegisterMovementCrashTest, ACompletionAsksAboutABusySheetHoldingNothingButTheRecord)
{
    ASSERT_TRUE(test::BecomeServerOfFiveStations());
    MultiUserMode = false;
    auto f = form(1, "E0001", "100");
    f->ButtonOkClick();
    ASSERT_TRUE(f->Confirmed());
    const QString folder = path("Dati/Archivi");
    const test::FolderFiles before = test::ReadFolderFiles(folder);
    test::FileOperationLog log;
    f->PostRegisteredMovement();
    log.Stop();
    ASSERT_EQ(postedJournal().size(), 1u);
    // The state a kill leaves once the record is whole on disk and before any row is written: the
    // first prefix whose record reads whole.
    const test::CrashStates crash = test::BuildCrashStates(folder, before, log.operations(), 1, 0);
    const QString record = QDir(folder).relativeFilePath(RegisteredMovementRecordPath());
    std::size_t cut = crash.states.size();
    for (std::size_t i = 0; i < crash.states.size() && cut == crash.states.size(); ++i) {
        test::WriteFolderFiles(folder, crash.states[i]);
        if (crash.states[i].count(record) != 0 && !ReadDocumentPostingRecord(RegisteredMovementRecordPath()).empty()
            && postedJournal().empty())
            cut = i;
    }
    ASSERT_LT(cut, crash.states.size());
    for (const int answer : {kAnswerNo, kAnswerYes}) {
        SCOPED_TRACE(answer);
        test::WriteFolderFiles(folder, crash.states[cut]);
        ASSERT_TRUE(CreaRecMultiUt());
        dialogs().Clear();
        MultiUserMode = true;
        ASSERT_TRUE(test::HoldAsAnotherStation(QStringLiteral("M0300001.24")));
        test::SeenWhileAsked seen;
        dialogs().QueueScript(test::AnswerAfterLooking(
            answer, seen, {"M0300001.24", "SLD00001.24", "M0300009.24"}, {}, "M0300001.24"));
        const bool completed = CompleteInterruptedRegisteredMovement();
        MultiUserMode = false;
        const QStringList texts = dialogs().texts();
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_EQ(texts.first(), "Il conto 01 di Prima Nota risulta occupato dalla postazione N° 3 - CASSA. Riprovare");
        EXPECT_TRUE(seen.nothingHeld()) << seen.describe().toStdString();
        EXPECT_EQ(texts.last().contains(QStringLiteral(", rimasto interrotto, non è stato completato del tutto: Il conto 01 "
                                                       "di Prima Nota è in uso dalla postazione N° 3 - CASSA. Riprovare quando è libero")),
                  answer == kAnswerNo)
            << texts.join(" | ").toStdString();
        EXPECT_EQ(completed, answer == kAnswerYes);
        EXPECT_EQ(postedJournal().size(), answer == kAnswerYes ? 1u : 0u);
        EXPECT_EQ(QFile::exists(RegisteredMovementRecordPath()), answer == kAnswerNo);
    }
}

}  // namespace
}  // namespace zel
