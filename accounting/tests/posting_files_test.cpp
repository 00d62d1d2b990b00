#include "accounting/due_date_books.h"
#include "core/file_io.h"
#include "core/posting_file_guard.h"
#include "core/posting_transaction.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>

#include <functional>

namespace zel {
namespace {

// The ways a file is changed through the file layer, each as a posting or a maintenance routine
// makes it; true when the change was taken.
enum class BooksFileChange { Append, WriteInPlace, Replace, Truncate, EmptyingOpen, Remove };

bool changeBooksFile(BooksFileChange change, const QString& path)
{
    try {
        switch (change) {
        case BooksFileChange::Append: {
            TextFile file;
            if (!file.OpenAppend(path))
                return false;
            file.WriteLine(QStringLiteral("aggiunta"));
            const bool closed = file.Close();
            TakeIOResult();
            return closed;
        }
        case BooksFileChange::WriteInPlace: {
            BinaryFile file;
            if (!file.OpenReadWrite(path))
                return false;
            file.WriteAt(0, "X", 1);
            return file.Close();
        }
        case BooksFileChange::Replace: {
            const bool replaced = ReplaceFileContents(path, "nuovo contenuto\r\n");
            TakeIOResult();
            return replaced;
        }
        case BooksFileChange::Truncate: {
            BinaryFile file;
            if (!file.OpenReadWrite(path))
                return false;
            file.Seek(1);
            file.Truncate();
            return file.Close();
        }
        case BooksFileChange::EmptyingOpen: {
            BinaryFile file;
            const bool opened = file.Create(path);
            TakeIOResult();
            return opened && file.Close();
        }
        case BooksFileChange::Remove:
            return RemoveFile(path);
        }
    } catch (const IoError&) {
        TakeIOResult();
    }
    return false;
}

class BooksFilesGuardTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
    }
};

// The books a posting writes take a change only within a posting transaction: a change with none
// open (a posting that forgot its transaction) is refused by the file's name and its kind and
// leaves the file as it was, whether written in place, appended to, replaced whole, cut or removed; the
// same change within a transaction, under a named exception, or of a neighbour that is no
// posting's file is taken.
TEST_F(BooksFilesGuardTest, AChangeOfABooksFileWithNoPostingTransactionOpenIsRefusedByTheFilesName)
{
    QStringList refusals;
    struct HandlerBack {
        std::function<void(const QString&)> previous;
        ~HandlerBack() { RefusePostingFileWritesOutsideTransactions(std::move(previous)); }
    } back{RefusePostingFileWritesOutsideTransactions([&](const QString& text) { refusals << text; })};

    enum class Within { Nothing, Transaction, Exception };
    struct Case {
        const char* file;
        BooksFileChange change;
        Within within;
        const char* refusal;  // the text's start and end around the path; none when taken
    };
    const Case cases[] = {
        {"M0300001.24", BooksFileChange::Append, Within::Nothing, "Scrittura|(scheda di prima nota)"},
        {"Msc00006.Unc", BooksFileChange::Replace, Within::Nothing, "Sostituzione|(scheda di prima nota)"},
        {"SLD00001.24", BooksFileChange::WriteInPlace, Within::Nothing, "Scrittura|(saldi mensili di prima nota)"},
        {"sld00001.24", BooksFileChange::EmptyingOpen, Within::Nothing, "Troncamento|(saldi mensili di prima nota)"},
        {"EstCon1.ARC", BooksFileChange::Truncate, Within::Nothing, "Troncamento|(estratto conto)"},
        {"EstCon12.KEY", BooksFileChange::Replace, Within::Nothing, "Sostituzione|(estratto conto)"},
        {"GSCA0001.DAT", BooksFileChange::Append, Within::Nothing, "Scrittura|(scadenzario)"},
        {"GSCA0002.DAT", BooksFileChange::Replace, Within::Nothing, "Sostituzione|(scadenzario)"},
        {"GSCA0003.DAT", BooksFileChange::Remove, Within::Nothing, "Rimozione|(scadenzario)"},
        {"M0300002.24", BooksFileChange::Remove, Within::Transaction, nullptr},
        {"EstCon2.ARC", BooksFileChange::Remove, Within::Exception, nullptr},
        {"SLD00001.24", BooksFileChange::Replace, Within::Transaction, nullptr},
        {"EstCon1.ARC", BooksFileChange::WriteInPlace, Within::Transaction, nullptr},
        {"GSCA0001.DAT", BooksFileChange::Replace, Within::Exception, nullptr},
        {"M0300001.24", BooksFileChange::Truncate, Within::Exception, nullptr},
        // Neighbours no posting writes outside its records: the list of books, a statement's
        // backup, a month's pending mark.
        {"GSCACODS.DAT", BooksFileChange::Replace, Within::Nothing, nullptr},
        {"EstCon1.SVK", BooksFileChange::Replace, Within::Nothing, nullptr},
        {"M0300001.24.sld", BooksFileChange::EmptyingOpen, Within::Nothing, nullptr},
        {"M0300002.24.sld", BooksFileChange::Remove, Within::Nothing, nullptr},
    };
    const QByteArray before = "contenuto\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString relative = QStringLiteral("Dati/Archivi/") + QString::fromLatin1(c.file);
        writeFile(relative, before);
        refusals.clear();
        bool taken = false;
        if (c.within == Within::Transaction) {
            PostingTransaction transaction;
            taken = changeBooksFile(c.change, path(relative));
            EXPECT_TRUE(transaction.Finish());
        } else if (c.within == Within::Exception) {
            const PostingFileWritesOutsideTransaction exception("a test's own change");
            taken = changeBooksFile(c.change, path(relative));
        } else {
            taken = changeBooksFile(c.change, path(relative));
        }
        if (!c.refusal) {
            EXPECT_TRUE(taken);
            EXPECT_TRUE(refusals.isEmpty()) << refusals.join(" | ").toStdString();
            EXPECT_NE(readFile(relative), before);
            continue;
        }
        EXPECT_FALSE(taken);
        EXPECT_EQ(readFile(relative), before);
        ASSERT_EQ(refusals.size(), 1) << refusals.join(" | ").toStdString();
        const QStringList ends = QString::fromLatin1(c.refusal).split(u'|');
        EXPECT_EQ(refusals[0], ends[0] + QStringLiteral(" di ") + NativePath(path(relative)) + u' ' + ends[1]
                                   + QStringLiteral(" senza una registrazione aperta"));
        // Nothing is left beside the file by a save refused.
        EXPECT_EQ(QDir(path("Dati/Archivi")).entryList({QStringLiteral("*.tmp")}, QDir::Files), QStringList());
    }
}

// A routine that writes differently within a posting, handed no posting while one follows the
// thread's writes (a caller that forgot to hand its transaction on), is told by its name; handed
// the posting, with none open, after the posting ended or beside it on purpose, it is not.
TEST_F(BooksFilesGuardTest, ARoutineHandedNoPostingWhileOneFollowsTheThreadIsToldByItsName)
{
    QStringList refusals;
    struct HandlerBack {
        std::function<void(const QString&)> previous;
        ~HandlerBack() { RefusePostingFileWritesOutsideTransactions(std::move(previous)); }
    } back{RefusePostingFileWritesOutsideTransactions([&](const QString& text) { refusals << text; })};
    // An empty book: its file is removed, whatever the posting.
    DueDateList.clear();
    CurrentDueDateBookNumber = QStringLiteral("0001");
    struct Case {
        const char* name;
        std::function<void()> call;
        bool told;
    };
    const Case cases[] = {
        {"no posting open", [] { SaveDueDateBook(); }, false},
        {"a posting open, none handed",
         [] {
             PostingTransaction transaction;
             SaveDueDateBook();
             EXPECT_TRUE(transaction.Finish());
         },
         true},
        {"a posting open and handed",
         [] {
             PostingTransaction transaction;
             SaveDueDateBook(&transaction);
             EXPECT_TRUE(transaction.Finish());
         },
         false},
        {"a joined transaction handed",
         [] {
             PostingTransaction transaction;
             PostingTransaction joined;
             SaveDueDateBook(&joined);
         },
         false},
        {"the posting ended",
         [] {
             PostingTransaction transaction;
             EXPECT_TRUE(transaction.Finish());
             SaveDueDateBook();
         },
         false},
        {"beside the posting on purpose",
         [] {
             PostingTransaction transaction;
             const PostingFileWritesOutsideTransaction beside("a test's own book");
             SaveDueDateBook();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        refusals.clear();
        c.call();
        if (c.told)
            EXPECT_EQ(refusals, QStringList{QStringLiteral(
                                    "SaveDueDateBook chiamata senza la registrazione aperta che segue le scritture")});
        else
            EXPECT_TRUE(refusals.isEmpty()) << refusals.join(" | ").toStdString();
    }
}

}  // namespace
}  // namespace zel
