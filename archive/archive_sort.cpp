/*
 * Sorts an archive's records by byte keys cut from the record text and makes the order lasting in
 * the record file. The dialog path passes its gates, builds the form, and lets the sort button
 * register that form in a file-level pointer while the sort runs, so the sort can read its case
 * box and drive its progress bar. A sort without the dialog never uses that pointer and shows the
 * wait window instead. Both paths share the key building, the in-place exchange and the rewrite
 * followed by a reload.
 */
#include "archive/archive_sort.h"

#include "archive/archive_load.h"
#include "archive/archive_sort_form.h"
#include "archive/role_accessors.h"
#include "core/clock.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/wait_window.h"
#include "core/windows1252.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QProgressBar>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace zel {

QString SortArchiveHelpPage = QString::fromLatin1(kSortArchiveHelpPage);

namespace {

// Applied first to characters and then to encoded bytes.
constexpr int kSortKeyBytes = 254;

StateResetRegistration g_archiveSortReset([] {
    SortArchiveHelpPage = QString::fromLatin1(kSortArchiveHelpPage);
});

// The dialog being shown, whose box and progress bar a sort with the dialog uses.
TFormArOrdi* g_sortForm = nullptr;

bool IsNumberField(const RecArchivio* archive, int n)
{
    return archive->DatiCampi[n].NUMOK == 1;
}

// InizioCampo counts from 1, so a field starting at 3 with length 2 is read with mid(2, 2). A
// start below 1 gives an empty slice. Padding makes byte order agree with number order: in a field
// of width 3, "9" becomes "009" and sorts before "010", whereas the bare "9" would sort after
// "10".
QString KeySlice(const RecArchivio* archive, const QString& record, int n)
{
    const INF_CAMPI& field = archive->DatiCampi[n];
    const QString slice = field.InizioCampo >= 1 ? record.mid(field.InizioCampo - 1, std::max(field.LunghCampo, 0))
                                                 : QString();
    if (field.NUMOK == 1)
        return PadLeftZeros(slice.trimmed(), field.LunghCampo);
    return slice;
}

}  // namespace

QByteArray ArchiveSortKey(const RecArchivio* archive, const QString& record, int field1, int field2,
                          bool ignoreCase)
{
    QString key = KeySlice(archive, record, field1);
    if (field2 != field1)
        key += KeySlice(archive, record, field2);
    // The second cut, on the encoded bytes, keeps the limit whatever length MakeSortKey returns.
    key.truncate(kSortKeyBytes);
    if (ignoreCase && !IsNumberField(archive, field1) && !IsNumberField(archive, field2))
        key = MakeSortKey(key);
    return EncodeWindows1252(key).left(kSortKeyBytes);
}

void SortArchiveList(RecArchivio* archive, int field1, int field2, bool withDialog, bool ascending)
{
    if (!archive)
        return;
    // Stays null without the dialog, and also when no form is registered; each later use of the
    // form tests for it.
    TFormArOrdi* form = withDialog ? g_sortForm : nullptr;
    const std::size_t count = archive->Elements.size();
    if (count == 0) {
        if (withDialog)
            ShowError(QStringLiteral("Archivio senza elementi"));
        return;
    }
    if (count == 1)
        return;
    // Both fields must lie in 1..Arita. To sort by a single field, pass it twice: the key then
    // takes its slice once.
    if (field1 < 1 || field1 > archive->Arita || field2 < 1 || field2 > archive->Arita) {
        if (withDialog)
            ShowError(QStringLiteral("Campi da ordinare non definiti"));
        return;
    }
    // A local copy, so the name handed to the reload does not depend on the archive being
    // reloaded.
    const QString name = archive->NOME_ARCH7;
    const bool ignoreCase = !(form && form->CheckBox2->isChecked());
    QElapsedTimer elapsed;
    elapsed.start();
    if (form) {
        // The range leaves a tenth above the element count: 100 elements give 110. The bar stays
        // at 0 during the work and jumps to its maximum at the end.
        form->ProgressBar1->setMaximum(int(std::lround(1.1 * double(count))));
        form->ProgressBar1->setValue(0);
        form->ProgressBar1->setVisible(true);
    } else if (!withDialog) {
        ShowWaitMessageWithSuffix(QStringLiteral("Ordino Archivio "), GetArchiveTitle(archive));
    }

    // A full copy of what the elements exchange. The write-back below overwrites elements in
    // place, so the old values must be held elsewhere or a later element would read one already
    // replaced.
    struct Content {
        std::int32_t code;
        std::int32_t position;
        QString text;
        QByteArray key;
    };
    std::vector<Content> contents;
    contents.reserve(count);
    for (const ELEM& element : archive->Elements) {
        QString text = element.STR_ELEM.text();
        QByteArray key = ArchiveSortKey(archive, text, field1, field2, ignoreCase);
        contents.push_back({element.CodiceInt, element.NUM_REC, std::move(text), std::move(key)});
    }
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Stable either way: equal keys never change places.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return ascending ? contents[a].key < contents[b].key : contents[b].key < contents[a].key;
    });
    bool moved = false;
    std::size_t index = 0;
    // order[i] names the old place whose content goes to place i. With order {2, 0, 1} the first
    // element takes the content of the third, the second that of the first, the third that of the
    // second. As index is already advanced, from + 1 == index means the content stays where it
    // was.
    for (ELEM& element : archive->Elements) {
        const std::size_t from = order[index++];
        if (from + 1 == index)
            continue;
        moved = true;
        Content& content = contents[from];
        element.CodiceInt = content.code;
        element.NUM_REC = content.position;
        element.STR_ELEM.set(content.text);
    }

    // An archive already in order skips both steps. The rewrite must come first, so that the
    // reload finds the new order in the file.
    if (moved) {
        RewriteArchiveFile(archive);
        LoadArchive(archive, name, false, true);
    }

    if (withDialog) {
        if (form)
            form->ProgressBar1->setValue(form->ProgressBar1->maximum());
        // The measured time includes the rewrite and the reload. It is turned into a time of day
        // counted from midnight: 75000 ms becomes 0:01:15.
        ShowInfoWithDetail(QStringLiteral("Ordinamento terminato ("),
                           FormatSystemTime(QTime(0, 0).addMSecs(int(elapsed.elapsed()))) + QLatin1Char(')'));
        if (form)
            form->ProgressBar1->setVisible(false);
    } else {
        HideWaitWindow();
    }
}

std::unique_ptr<TFormArOrdi> PrepareSortArchiveDialog(RecArchivio* archive)
{
    if (!archive)
        return nullptr;
    if (!CheckModuleAccess(ModuleForArchiveKind(archive->TipoArc7), true, true))
        return nullptr;
    if (RejectIfNotServer())
        return nullptr;
    if (!EnsureArchivesLoaded(archive->TipoArc7))
        return nullptr;
    // Asked last, once the other gates have passed; in single-user mode the question is skipped.
    if (MultiUserMode
        && !AskYesNo(QStringLiteral(
            "Attenzione! In questa fase nessun altro utente deve essere collegato al programma. Continuo.")))
        return nullptr;
    auto form = std::make_unique<TFormArOrdi>(archive);
    form->FillFromArchive();
    form->ProgressBar1->setVisible(false);
    return form;
}

void ShowSortArchiveDialog(RecArchivio* archive)
{
    std::unique_ptr<TFormArOrdi> form = PrepareSortArchiveDialog(archive);
    if (form)
        ShowFormModal(*form);
}

// --- TFormArOrdi ------------------------------------------------------------------------------------

// Makes the dialog the one a sort with the dialog reports to, while its handler runs.
class SortFormScope {
public:
    // Remembers the earlier pointer instead of assuming null, so nested scopes unwind correctly
    // and the pointer is restored on every way out of the block. Copying is deleted because a
    // second destructor would restore it again.
    explicit SortFormScope(TFormArOrdi* form) : previous_(g_sortForm) { g_sortForm = form; }
    ~SortFormScope() { g_sortForm = previous_; }
    SortFormScope(const SortFormScope&) = delete;
    SortFormScope& operator=(const SortFormScope&) = delete;

private:
    TFormArOrdi* previous_;
};

void TFormArOrdi::BitBtn1Click()
{
    // The choices are read before the sort, which may reload the archive whose field map
    // FieldOfItem uses. The dialog closes afterwards even when the sort only reported an error.
    const int field1 = FieldOfItem(ComboBox1);
    const int field2 = FieldOfItem(ComboBox2);
    const bool ascending = CheckBox1->isChecked();
    {
        SortFormScope scope(this);
        SortArchiveList(archive_, field1, field2, true, ascending);
    }
    close();
}

}  // namespace zel
