#pragma once

// What a document's posting has begun in the statement, the due dates and the journal, kept beside
// the document until each area's mark is saved on it. A run cut short by a kill, or a registration
// refused by a busy account, is completed by the next run: what the ledgers already hold of the
// document is counted against what they held before, and only what is missing is posted.

#include <QString>

#include <vector>

namespace zel {

struct DispatchPostingRecord {
    // The areas the run set out to post (1 stock, 2 statement, 4 journal, 8 due dates, as the marks).
    int intended = 0;
    // The document's operations or due dates found before the posting began; -1 when not begun.
    int statementBefore = -1;
    int dueDatesBefore = -1;
    struct JournalLine {
        int day = 0, month = 0, year = 0;
        QString code;
        QString description;
        QString account;
        double amount = 0;
        int before = 0;  // the registrations like this one found before
        bool done = false;
    };
    std::vector<JournalLine> journal;

    bool empty() const { return intended == 0 && statementBefore < 0 && dueDatesBefore < 0 && journal.empty(); }
};

// The record of the current document ("<document file>_<number>.<extension>" in its folder); the
// stock posting keeps its own under the extension "PsM", this one is "PsC".
QString DocumentPostingRecordPath(const QString& extension);

// An empty record when the file is missing or not whole.
DispatchPostingRecord ReadDispatchPostingRecord(const QString& path);
// An empty record removes the file. False when it could not be written.
bool WriteDispatchPostingRecord(const QString& path, const DispatchPostingRecord& record);

}  // namespace zel
