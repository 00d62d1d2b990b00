#pragma once

// The captions of a layout's slots (those of the extra data in documents/layout_extra_data.h): the layout editor shows them beside each slot and the renderer
// prints them where a field asks for its caption. They follow the editor's mode (LayoutEditorMode)
// and, for documents, the current document kind. A slot without a datum shows "-" or nothing.

#include <QString>

namespace zel {

struct RecArchivio;

QString HeaderFieldCatalogue(int slot);
QString LineFieldCatalogue(int slot);
QString TotalsFieldCatalogue(int slot);
QString EInvoiceFieldCatalogue(int slot);
// The name of field slot of the archive; empty outside its fields.
QString ArchiveFieldCaption(const RecArchivio* archive, int slot);
// The archive of the party slots: customers for the sales kinds, suppliers for the others.
RecArchivio* LayoutPartyArchive();

}  // namespace zel
