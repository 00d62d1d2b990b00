#pragma once

// What another station finds while a posting asks the user something: the locks of the posting it
// cannot take, whether a posting transaction is open, and which of the posting's records are on
// disk. Called from the scripted dialog host's script, at the moment of the question.

#include "core/message_dialogs.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace zel::test {

struct SeenWhileAsked {
    QStringList heldLocks;  // of the names looked at, those another station cannot take
    bool transactionOpen = false;
    QStringList records;  // of the records looked at, those on disk
    // Nothing of the posting held or recorded: what a question may be asked with.
    bool nothingHeld() const { return heldLocks.isEmpty() && !transactionOpen && records.isEmpty(); }
    QString describe() const;
};

// Station 3 "CASSA" tries each name (and lets go of it again); then the station that holds `release`,
// the name held to make the posting ask, lets go of it. The station in use comes back afterwards.
// Multi-user work as station 1 "SERVER" of five, with a fresh slot file and an empty register of
// names in the archive folder; multi-user mode is left on. False when the slot file could not be made.
bool BecomeServerOfFiveStations();

// Station 3 "CASSA" takes the name (to make a posting ask); the station in use comes back. False
// when it could not take it.
bool HoldAsAnotherStation(const QString& name);

SeenWhileAsked LookWhileAsked(const QStringList& names, const QStringList& records, const QString& release = QString());

// A script for the scripted dialog host: at the question, what another station finds goes into
// `seen` (LookWhileAsked of the names, records and release given), and the question gets `answer`.
std::function<DomandResult(const DomandRequest&)> AnswerAfterLooking(int answer, SeenWhileAsked& seen,
                                                                     const QStringList& names,
                                                                     const QStringList& records,
                                                                     const QString& release = QString());

}  // namespace zel::test
