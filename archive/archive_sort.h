#pragma once

// Sorting an archive by one or two of its fields, and making the order permanent by rewriting the
// record file in the new order. From the dialog "Ordina Archivio" (TFormArOrdi) or, without it, at
// start-up for archives whose options ask for it.

#include "archive/archive_model.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace zel {

class TFormArOrdi;

// Help page of the dialog.
extern QString SortArchiveHelpPage;
inline constexpr char kSortArchiveHelpPage[] = "anagrafica\\ordina_archivio.html";

// The key an element sorts by: the raw slice of field 1, then that of field 2 when it is another
// field; a number field trimmed and padded left with "0" to its width. Windows-1252, cut to 254
// bytes, and made a case-free sort key when ignoreCase and neither field is a number field.
// Keys compare byte by byte.
QByteArray ArchiveSortKey(const RecArchivio* archive, const QString& record, int field1, int field2,
                          bool ignoreCase);

// Sorts the list (stable: equal keys keep their order). Elements keep their places and exchange
// internal code, record position and record text; when anything moved the record file is rewritten
// in the new order and the archive loaded again. With the dialog its messages and progress bar are
// used and its "Maiuscole/minuscole" box chooses raw keys; without it the wait window is shown and
// case is always ignored.
void SortArchiveList(RecArchivio* archive, int field1, int field2, bool withDialog, bool ascending);

// The dialog, filled and ready to be shown, after the gates of the menu entry (the right to modify
// the archive, only the server in multi-user mode, the archives loaded, the confirmation that nobody
// else is connected); null when a gate refused.
std::unique_ptr<TFormArOrdi> PrepareSortArchiveDialog(RecArchivio* archive);
// The menu entry: the prepared dialog shown modally (ShowFormModal).
void ShowSortArchiveDialog(RecArchivio* archive);

}  // namespace zel
