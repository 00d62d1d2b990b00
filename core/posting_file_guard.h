#pragma once

// The files a posting writes (the stock ledgers and quantity-change files, ...) are written within a
// posting transaction (core/posting_transaction.h), which owns their writes and their order and has
// its record reach the disk before them. The subsystem that owns such files names them here. The
// test programs have every write in place of one of them made with no transaction open on its
// thread refused, by the file's name, so that a posting that forgot its transaction fails every run:
// a write in place or an append, a save renamed over the file, a truncation, a removal (a save or an
// open that makes the file new changes no file). In the program nothing is checked. A write made outside a
// transaction on purpose (a maintenance form's rewrite, an import, a first creation of an empty file)
// says so by a named exception.

#include <QString>

#include <functional>

namespace zel {

// Whether a file's name (without its folder) is one of a posting's files.
using PostingFileNameTest = bool (*)(const QString& fileName);
// Whether a file's name follows a pattern of letters and signs taken as they are, whatever the case,
// "#" for one digit and "*" for one or more: "SLD000*.##".
bool FileNameMatches(const QString& name, const char* pattern);

// Names the files of one kind, for the whole run: one line at namespace scope in the owner's file.
class PostingFilesRegistration {
public:
    PostingFilesRegistration(const char* kind, PostingFileNameTest test);
};

// Turns the check on (the test programs): a write refused is told to `refused` with its text, which
// names the file, and fails as a write the file does not take. Empty, the check is off. Returns the
// one before.
std::function<void(const QString& text)> RefusePostingFileWritesOutsideTransactions(
    std::function<void(const QString& text)> refused);

// While it lives on a thread, that thread's writes of posting files outside a transaction are made
// on purpose, for the reason it names (a maintenance form's rewrite, a first creation, a test's own
// data): the one place where such a write is allowed, found by its name.
class PostingFileWritesOutsideTransaction {
public:
    explicit PostingFileWritesOutsideTransaction(const char* reason);
    ~PostingFileWritesOutsideTransaction();
    PostingFileWritesOutsideTransaction(const PostingFileWritesOutsideTransaction&) = delete;
    PostingFileWritesOutsideTransaction& operator=(const PostingFileWritesOutsideTransaction&) = delete;

private:
    const char* previous_;
};

// For the file layer, before a write in place of the file at `path`: throws the write's IoError when
// the check is on and refuses it.
void CheckPostingFileWrite(const QString& path);
// For the file layer, before the file at `path` is changed otherwise (`change`: "Sostituzione" for a
// save renamed over it, "Troncamento"): true when the check is on and refuses the change, which was
// told. `exists`, asked only of a posting's file, tells whether there is a file to change.
bool PostingFileChangeRefused(const char* change, const QString& path, bool (*exists)(const QString& path) = nullptr);

}  // namespace zel
