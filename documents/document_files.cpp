#include "documents/document_files.h"

#include "archive/archive_model.h"
#include "core/document_hooks.h"

namespace zel {

namespace {

bool IsPurchaseKind(int kind)
{
    return kind >= 5 && kind <= 7;
}

}  // namespace

QString GetDocumentFileStem()
{
    switch (CurrentDocumentKind) {
    case 2:
        return QStringLiteral("DT_");
    case 3:
        return QStringLiteral("OC_");
    case 4:
        return QStringLiteral("PR_");
    case 5:
        return QStringLiteral("FF_");
    case 6:
        return QStringLiteral("DF_");
    case 7:
        return QStringLiteral("OF_");
    case 1:
    case 30:
        return QStringLiteral("FT_");
    default:
        ReportUnknownDocumentKind(0);
        return QStringLiteral("FT_");
    }
}

QString GetPartyArchiveNumberText()
{
    const ArchiveDescriptor& party = IsPurchaseKind(CurrentDocumentKind) ? SuppliersArchive : CustomersArchive;
    return QString::number(party ? party->NUMARCH : 0);
}

}  // namespace zel
