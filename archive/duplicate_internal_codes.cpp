// The repair of duplicate internal codes, run by the archive integrity check.

#include "archive/element_list.h"

#include "archive/archive_model.h"
#include "archive/record_file.h"
#include "archive/role_accessors.h"
#include "core/io_checks.h"
#include "core/shared_names.h"

namespace zel {

namespace {

QString DescribeElement(const RecArchivio* archive, const ELEM* element)
{
    return IsArchiveArticleTyped(archive) ? GetPartyNameAndAddress(archive, element)
                                          : GetElementFirstValue(archive, element);
}

}  // namespace

// Compares each element with those after it in list order, so the earlier one keeps its code and
// the later one is renumbered. With codes 7, 7, 7 the first pass gives the second and third
// elements new codes.
bool FixDuplicateInternalCodes(RecArchivio* archive)
{
    if (!archive)
        return false;
    bool found = false;
    for (ELEM* earlier = archive->PE(); earlier; earlier = earlier->Psucc) {
        for (ELEM* later = earlier->Psucc; later; later = later->Psucc) {
            if (later->CodiceInt != earlier->CodiceInt)
                continue;
            // The heading goes to the log once, ahead of the first pair, so an archive without
            // duplicates logs nothing here.
            if (!found)
                LogArchiveError(QStringLiteral("***** Errori su archivio ") + GetArchiveTitle(archive) +
                                QStringLiteral(" rilevati il ") + GetWorkDateText());
            found = true;
            LogArchiveError(DescribeElement(archive, earlier) + QStringLiteral("  =  ") +
                            DescribeElement(archive, later) + QStringLiteral(" (modificato)"));
            // When the open fails (it reports) the pair stays as it is and the scan goes on.
            if (!ApriArchivio(archive, true, false))
                continue;
            // The record's present text is read first because the update below writes that same
            // text back with the new code.
            REC_254 record;
            ReadArchiveRecord(archive, later->NUM_REC, record);
            later->CodiceInt = NextInternalCode(archive);
            UpdateArchiveRecord(archive, later->NUM_REC, record.s, false, later->CodiceInt);
            CHIUDI_ARC_REC(archive);
        }
    }
    // True means duplicates were met, even if a failed open left some unchanged.
    return found;
}

}  // namespace zel
