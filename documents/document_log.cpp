/*
 * Composes the text that identifies the current document, for the session log and for attachment
 * file names. Kind, year, number, series and header come from shared state, so the document must
 * be current before a call. The log suffix embeds the link tag, and LogDocumentOperation appends
 * that suffix to its text.
 */
#include "documents/document_log.h"

#include "core/format_codes.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/shared_names.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"

namespace zel {

QString FormatDocumentLinkTag()
{
    return QStringLiteral("->") + GetDocumentKindPrefix() + FormatTwoDigitsMod100(CurrentDocumentYear)
           + QString::number(CurrentDocumentNumber) + GetCurrentSeriesLetter();
}

QString FormatDocumentLogSuffix()
{
    return QStringLiteral(" [") + GetDocumentKindTitleWithMode() + QStringLiteral(" ND=") + FormatInteger(CurrentDocumentNumber)
           + FormatSeriesSuffix() + u'/' + QString::number(CurrentDocumentYear) + QStringLiteral(" NF=")
           + GetDocumentNumberText() + QStringLiteral(" - ") + CurrentDocumentHeader.REC.DestFattNom1 + u']'
           + FormatDocumentLinkTag() + FormatPostedJournalLast();
}

void LogDocumentOperation(const QString& text)
{
    LogSessionEvent(2, text + FormatDocumentLogSuffix(), 38);
}

QString BuildDocumentAttachmentName(const QString& folder, const QString& extension, int copy)
{
    // Copies 0 and 1 get no suffix and copy 3 gets "_3"; the asterisk makes the result a search
    // pattern, not the name of one file.
    QString suffix;
    if (copy == kAllAttachmentCopies)
        suffix = QStringLiteral("*");
    else if (copy > 1)
        suffix = u'_' + QString::number(copy);
    return BuildFilePath(folder, GetDocumentFileStem() + FormatTwoDigitsMod100(CurrentDocumentYear) + GetCurrentSeriesLetter()
                                     + GetPartyArchiveNumberText() + u'-' + QString::number(CurrentDocumentNumber) + suffix
                                     + u'.' + extension);
}

}  // namespace zel
