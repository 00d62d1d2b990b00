/*
 * Keeps an archive's options in text files where a line's position alone says which option it
 * holds. One file is shared by the stations and guarded by a companion lock; two more hold the
 * station's own choices and its active fields. Loading sets defaults first, then lays the shared
 * lines and after them the station's lines over the archive's DAT record, and the save functions
 * write the same lines in the same order. The remaining functions derive state from this: the maps
 * between field numbers and active positions, the quick search switch, and the hiding of cost
 * fields.
 */
#include "archive/archive_options.h"

#include "archive/column_widths_counters.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_file.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/windows1252.h"

#include <QStringList>

namespace zel {

namespace {

struct ArchiveOptionState {
    int CostFieldHidingState = 0;
};

ArchiveOptionState archiveOptionState;

}  // namespace

// A reference to the struct member, so other code uses a plain int while the reset below assigns a
// fresh struct and the reference stays bound to it.
int& CostFieldHidingState = archiveOptionState.CostFieldHidingState;

namespace {

const StateResetRegistration resetArchiveOptions([] { archiveOptionState = ArchiveOptionState(); });

// Five attempts have four waits between them, of 0.12, 0.24, 0.36 and 0.48 seconds, so a sharing
// violation is given up on after about 1.2 seconds.
constexpr int kSharedFileAttempts = 5;

// The lines of an option file, read whole; lines past the end read as empty lines.
class OptionLines {
public:
    explicit OptionLines(QStringList lines) : lines_(std::move(lines)) {}

    // Past the end the position stays put and an empty string comes back. A file with fewer lines
    // than the loader reads therefore gives 0, false or empty text for the rest, not the defaults
    // set earlier.
    QString text() { return next_ < lines_.size() ? lines_[next_++] : QString(); }
    int integer()
    {
        const QString line = text();
        // The writer leaves zeros empty, so a blank line is a plain 0 and must not count as a
        // numeric error.
        return IsBlank(line) ? 0 : ParseIntegerFlag(line, numericError);
    }
    // Only a number above zero counts as set: "1" is true, while an empty line, "0" and "-1" are
    // false.
    bool flag() { return integer() > 0; }
    double real()
    {
        const QString line = text();
        return IsBlank(line) ? 0 : ParseFloatAllowExponent(line, numericError);
    }

    // Passed to every number parse. The loaders hand it to ReportNumericError once, after the last
    // line, rather than stopping at the first bad number.
    bool numericError = false;

private:
    QStringList lines_;
    qsizetype next_ = 0;
};

// The lines of an option file being written: a number 0 and a clear flag as empty lines, texts
// trimmed and without control characters.
class OptionWriter {
public:
    // A line break inside a text would push every later option down one line, so control
    // characters must go before the line is added.
    void text(const QString& value) { lines_ << TrimAndRemoveControlChars(value); }
    void integer(int value) { lines_ << (value == 0 ? QString() : QString::number(value)); }
    void flag(bool value) { lines_ << (value ? QStringLiteral("1") : QString()); }
    void raw(const QString& line) { lines_ << line; }
    QByteArray bytes() const
    {
        QByteArray result;
        // Each line gets its line end, the last one too: IsOptionFileWhole refuses a shared file
        // that lacks it.
        for (const QString& line : lines_)
            result += EncodeWindows1252(line) + QByteArrayLiteral("\r\n");
        return result;
    }

private:
    QStringList lines_;
};

QStringList SplitLines(const QByteArray& bytes)
{
    QString text = DecodeWindows1252(bytes);
    text.remove(QLatin1Char('\r'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The final line end leaves one empty piece that is no line: "1\r\n\r\n" splits into "1", ""
    // and "", and two lines remain. Only one piece is dropped, since an empty line before it is an
    // option in its own right.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Another station may hold the shared file for a moment: only that is worth waiting for. The file is
// guarded by its companion lock file, since a save replaces it whole.
bool OpenSharedOptionFile(SharedFile& file, const QString& path, bool forWriting)
{
    for (int attempt = 1;; ++attempt) {
        // A writer takes just the lock, because Replace later swaps in the whole content; a reader
        // opens the file itself.
        const bool opened = forWriting ? file.LockOnly(path) : file.OpenReadWrite(path);
        const int code = TakeIOResult();
        if (opened || code != kIoSharingViolation || attempt >= kSharedFileAttempts) {
            // TakeIOResult above has taken the code, so it is put back for the caller's
            // CheckReadIOResult or CheckWriteIOResult.
            SetIOResult(opened ? 0 : code);
            return opened;
        }
        WaitSeconds(attempt * 0.12);
    }
}

// An option file always ends with the line end of its last line and holds no NUL: an empty file, or
// one cut short or filled with zeros, is damaged.
bool IsOptionFileWhole(const QByteArray& bytes)
{
    return !bytes.isEmpty() && bytes.endsWith('\n') && !bytes.contains('\0');
}

bool ReadSharedOptionFile(const QString& path, const QString& tag, QStringList& lines)
{
    SharedFile file(SharedFile::LockOn::Companion);
    const bool opened = OpenSharedOptionFile(file, path, false);
    if (!CheckReadIOResult(tag) || !opened)
        return false;
    const QByteArray bytes = file.file().Read(file.file().Size());
    file.Close();
    TakeIOResult();
    // A damaged file counts as not read: the caller's list stays untouched and the defaults it has
    // already set remain in force.
    if (!IsOptionFileWhole(bytes)) {
        ShowWarningWithDetail(QStringLiteral("File opzioni archivio danneggiato: "),
                              FindExistingPath(path) + QStringLiteral(". Si usano i valori predefiniti"));
        return false;
    }
    lines = SplitLines(bytes);
    return true;
}

bool WriteSharedOptionFile(const QString& path, const QString& tag, const OptionWriter& writer)
{
    SharedFile file(SharedFile::LockOn::Companion);
    const bool locked = OpenSharedOptionFile(file, path, true);
    if (!CheckWriteIOResult(tag) || !locked)
        return false;
    const bool replaced = file.Replace(path, writer.bytes());
    // Checked before Close and with the lock still held, so the outcome is that of the replacement
    // and not of closing the file.
    const bool checked = CheckWriteIOResult(tag);
    file.Close();
    TakeIOResult();
    return replaced && checked;
}

// Lines are appended to whatever the list already holds, so the caller must pass an empty one.
bool ReadOptionFile(const QString& path, const QString& tag, QStringList& lines)
{
    TextFile file;
    const bool opened = file.OpenRead(path);
    if (!CheckReadIOResult(tag) || !opened)
        return false;
    while (!file.AtEnd())
        lines << file.ReadLine();
    file.Close();
    TakeIOResult();
    return true;
}

bool WriteOptionFile(const QString& path, const QString& tag, const OptionWriter& writer)
{
    TextFile file;
    const bool opened = file.OpenRewrite(path);
    if (!CheckWriteIOResult(tag) || !opened)
        return false;
    file.WriteRaw(writer.bytes());
    // The new file replaces the old one only when closing works: a failed close is a failed save.
    const bool closed = file.Close();
    return CheckWriteIOResult(tag) && closed;
}

bool UsesLocalFieldActivation()
{
    // Loading and saving of the _c.Dat file both ask here, so they switch on and off together.
    return MultiUserMode && !ExitRequested && PerUserFieldActivation;
}

std::array<QString, kSearchHistoryPerKind>::size_type HistoryBase(const RecArchivio* archive)
{
    // Each archive kind owns a block of kSearchHistoryPerKind entries in SearchHistoryTexts; kind
    // index 2 starts at twice that number. Archives of one kind share the block, so loading or
    // resetting one of them replaces the texts of the others in memory.
    return static_cast<std::size_t>(kSearchHistoryPerKind * GetArchiveKindIndex(archive->TipoArc7));
}

QString SingularOfPlural(const QString& plural)
{
    const QString upper = UpperCaseText(plural);
    if (upper == QLatin1String("CLIENTI"))
        return QStringLiteral("Cliente");
    if (upper == QLatin1String("FORNITORI"))
        return QStringLiteral("Fornitore");
    if (upper == QLatin1String("ARTICOLI"))
        return QStringLiteral("Articolo");
    return plural;
}

}  // namespace

QString GetSharedOptionsFileName(const RecArchivio* archive)
{
    return BuildFilePath(ArchiveRootFolder, FileNameInsideFolder(archive->NOME_ARCH7 + QStringLiteral(".DAT")));
}

QString GetStationOptionsFileName(const RecArchivio* archive)
{
    return JoinSysFolder(FileNameInsideFolder(archive->NOME_ARCH7 + GetCompanySettingsFileSuffix() + QStringLiteral("_m.Dat")));
}

QString GetLocalFieldActivationFileName(const QString& archiveName)
{
    return JoinSysFolder(FileNameInsideFolder(archiveName + GetCompanySettingsFileSuffix() + QStringLiteral("_c.Dat")));
}

// --- Defaults --------------------------------------------------------------------------------------

void SetArchiveSharedOptionDefaults(RecArchivio* archive)
{
    if (!archive)
        return;
    REC_DATILOC& d = archive->DAT;
    // The flag must be set in DAT before the call, because it picks between two sets of values:
    // NUMC_CODICE_AUT becomes 1 for articles and 8 otherwise, and ControllarePivaOk is off for
    // articles and on otherwise.
    const bool articles = d.TipoArchArticoliOk;
    d.ControllarePivaOk = !articles;
    d.ControllareCFisOk = !articles;
    d.ContrDuplInserOk = true;
    d.InserCodAutoOk = true;
    d.NUMC_CODICE_AUT = articles ? 1 : 8;
    d.CAMPO_EL_CONTR = 1;
    d.LUNG_CODICE_AUT = 4;
    d.TP_ORDINA_AUTO = 0;
    d.AggiornareCapOk = !articles;
    d.N1CAMPO_ORDINA = articles ? 3 : 1;
    d.N2CAMPO_ORDINA = articles ? 3 : 1;
    d.ORDINA_CRESCENTE_OK = true;
    d.ContrDuplFinalOk = true;
    d.TpVisMessNote = 1;
    d.NomeFArchivio7.clear();
    d.InsCodBarAutoOk = articles;
    d.NumCCodBarAuto = articles ? 2 : 8;
    d.UltimoCodBar = kFirstAutomaticBarcode;
    d.PrecCodBar = kFirstAutomaticBarcode;
    d.GestScadenzaOk = false;
    d.ggAvvisoScadenza = 7;
    d.NumCodFornit = 1;
    d.PasCodFornit = 1;
    d.NumDescrDoc = 1;
    d.NomeElementi2p.clear();
    for (int page = 1; page <= kAdditionalPageCount; ++page)
        d.NomiPagInsAnag[page].clear();
    d.NumMagazzini = 0;
    d.ContrDuplPivaCodFiscOk = !articles;
    d.NomeElemento1s.clear();
    d.ArchModifOk = false;
}

void ResetArchiveOptions(RecArchivio* archive)
{
    if (!archive)
        return;
    SetArchiveSharedOptionDefaults(archive);
    REC_DATILOC& d = archive->DAT;
    // The article type as it stands, before the kind sets it below.
    const bool articles = d.TipoArchArticoliOk;
    d.RicercaInversaOk = false;
    d.NumElemRicerca = 3000;
    d.NomeFEtichetteArc.clear();
    d.GestFotoOk = articles;
    d.VisFotoInsOk = articles;
    d.VisFotoRicOk = articles;
    d.GestColoreOk = true;
    d.VisColrRicOk = false;
    d.TpVisHelpIns = 1;
    d.TpRicAttivo = 2;
    const auto base = HistoryBase(archive);
    for (int i = 0; i < kSearchHistoryPerKind; ++i)
        SearchHistoryTexts[base + i].clear();
    d.VisCatgRicOk = false;
    d.VisCommTabAnaOk = true;
    d.GestNomiPagInsAnagOk = true;
    d.TpGestCartInCampo = 0;
    for (int page = 1; page <= kAdditionalPageCount; ++page)
        d.VisPagInsAnagOk[page] = true;
    d.CreatoEC_Ok = false;
    d.StrRicercaRapida.clear();
    d.RicSoloLettNumDefOk = true;
    d.RicSoloLettNumAttOk = true;
    d.CampoAggiuntivoStEstC.clear();
    d.StCampoAggEstContOk = false;
    d.TpAttivaCampi = 0;
    d.SegnErrIndEmailOk = false;
    d.VisArtcCompOk = false;
    d.NomeFEtichetteDoc.clear();
    d.ChiediTabRicRapidaOk = false;
    d.ParGestireRicercaRapidaOk = false;
    // ParGestireRicercaRapidaOk has just been cleared, so the derived switch must be worked out
    // again or it would keep its earlier value.
    UpdateQuickSearchEnabled(archive);
    // Set last, so the values above follow the earlier type. When LoadDatiArchMono goes on to
    // LoadDatiArchMulti, the shared defaults are set a second time, now by the archive's kind,
    // while the photo options keep the earlier choice.
    d.TipoArchArticoliOk = archive->TipoArc7 == AArticoli78;
}

// --- <archive>.DAT ---------------------------------------------------------------------------------

void LoadDatiArchMulti(RecArchivio* archive)
{
    if (!archive)
        return;
    // Defaults come first, so an absent or damaged file, or a load during an exit, still leaves
    // the shared options with defined values.
    SetArchiveSharedOptionDefaults(archive);
    if (ExitRequested)
        return;
    REC_DATILOC& d = archive->DAT;
    QStringList lines;
    if (ReadSharedOptionFile(GetSharedOptionsFileName(archive), QStringLiteral("LoadDatiArchMulti"), lines)) {
        // Each call takes the next line, so these statements must stay in the order in which
        // SaveDatiArchMulti writes. A new option belongs at the end of both lists, where files
        // saved earlier simply read as empty.
        OptionLines in(lines);
        d.ControllarePivaOk = in.flag();
        d.ControllareCFisOk = in.flag();
        d.ContrDuplInserOk = in.flag();
        d.InserCodAutoOk = in.flag();
        d.NUMC_CODICE_AUT = in.integer();
        d.CAMPO_EL_CONTR = in.integer();
        d.LUNG_CODICE_AUT = in.integer();
        d.TP_ORDINA_AUTO = in.integer();
        d.AggiornareCapOk = in.flag();
        d.N1CAMPO_ORDINA = in.integer();
        d.N2CAMPO_ORDINA = in.integer();
        d.ORDINA_CRESCENTE_OK = in.flag();
        d.ContrDuplFinalOk = in.flag();
        d.TpVisMessNote = in.integer();
        in.text();  // reserved
        d.NomeFArchivio7 = in.text();
        d.InsCodBarAutoOk = in.flag();
        d.NumCCodBarAuto = in.integer();
        d.UltimoCodBar = in.real();
        // The two values are equal after a load and again after a successful save, so a difference
        // means that the counter has changed since it was last on file.
        d.PrecCodBar = d.UltimoCodBar;
        d.GestScadenzaOk = in.flag();
        d.ggAvvisoScadenza = in.integer();
        // The clamp also makes an empty line usable: 0 becomes 1 here and for PasCodFornit, while
        // NumDescrDoc may stay 0.
        d.NumCodFornit = ClampInt(in.integer(), 1, 100);
        d.PasCodFornit = ClampInt(in.integer(), 1, 30);
        d.NumDescrDoc = ClampInt(in.integer(), 0, 100);
        d.NomeElementi2p = in.text();
        for (int page = 1; page <= kAdditionalPageCount; ++page)
            d.NomiPagInsAnag[page] = in.text();
        d.NumMagazzini = ClampInt(in.integer(), 0, 100);
        d.ContrDuplPivaCodFiscOk = in.flag();
        d.NomeElemento1s = in.text();
        ReportNumericError(in.numericError, archive->NOME_ARCH7);
    }
    // The title line read above only keeps the position; GetArchiveTitle decides the title. Each
    // name falls back on the one before, so the order matters: the title "Clienti" with both name
    // lines blank gives "Clienti" and then "Cliente".
    d.NomeFArchivio7 = GetArchiveTitle(archive);
    if (IsBlank(d.NomeElementi2p))
        d.NomeElementi2p = d.NomeFArchivio7;
    if (IsBlank(d.NomeElemento1s))
        d.NomeElemento1s = SingularOfPlural(d.NomeElementi2p);
}

void SaveDatiArchMulti(RecArchivio* archive)
{
    if (!archive || ExitRequested)
        return;
    REC_DATILOC& d = archive->DAT;
    OptionWriter out;
    out.flag(d.ControllarePivaOk);
    out.flag(d.ControllareCFisOk);
    out.flag(d.ContrDuplInserOk);
    out.flag(d.InserCodAutoOk);
    out.integer(d.NUMC_CODICE_AUT);
    out.integer(d.CAMPO_EL_CONTR);
    out.integer(d.LUNG_CODICE_AUT);
    out.integer(d.TP_ORDINA_AUTO);
    out.flag(d.AggiornareCapOk);
    out.integer(d.N1CAMPO_ORDINA);
    out.integer(d.N2CAMPO_ORDINA);
    out.flag(d.ORDINA_CRESCENTE_OK);
    out.flag(d.ContrDuplFinalOk);
    out.integer(d.TpVisMessNote);
    out.raw(QString());  // reserved
    out.text(d.NomeFArchivio7);
    out.flag(d.InsCodBarAutoOk);
    out.integer(d.NumCCodBarAuto);
    // Written with raw() because integer() would narrow the counter to an int; real() reads it
    // back.
    out.raw(FormatRealDefaultNotation(d.UltimoCodBar));
    out.flag(d.GestScadenzaOk);
    out.integer(d.ggAvvisoScadenza);
    out.integer(d.NumCodFornit);
    out.integer(d.PasCodFornit);
    out.integer(d.NumDescrDoc);
    out.text(d.NomeElementi2p);
    for (int page = 1; page <= kAdditionalPageCount; ++page)
        out.text(d.NomiPagInsAnag[page]);
    out.integer(d.NumMagazzini);
    out.flag(d.ContrDuplPivaCodFiscOk);
    out.text(d.NomeElemento1s);
    // PrecCodBar follows only when the file was really replaced, so after a failed save the
    // counter still shows as changed.
    if (WriteSharedOptionFile(GetSharedOptionsFileName(archive), QStringLiteral("SaveDatiArchMulti"), out))
        d.PrecCodBar = d.UltimoCodBar;
}

// --- <archive>_m.Dat -------------------------------------------------------------------------------

void LoadDatiArchMono(RecArchivio* archive)
{
    if (!archive)
        return;
    // The reset must come before the files, since later it would wipe what they bring. It also
    // runs during an exit, when neither file is read, so the options still have values.
    ResetArchiveOptions(archive);
    LoadDatiArchMulti(archive);
    if (ExitRequested)
        return;
    REC_DATILOC& d = archive->DAT;
    QStringList lines;
    if (ReadOptionFile(GetStationOptionsFileName(archive), QStringLiteral("LoadDatiArchMono"), lines)) {
        OptionLines in(lines);
        d.RicercaInversaOk = in.flag();
        d.NumElemRicerca = in.integer();
        // An empty or out-of-range line gives 100, not the 3000 that stands when there is no file:
        // 2 becomes 100, 3 stays 3.
        if (d.NumElemRicerca < 3 || d.NumElemRicerca > 99999999)
            d.NumElemRicerca = 100;
        d.NomeFEtichetteArc = in.text();
        d.GestFotoOk = in.flag();
        d.VisFotoInsOk = in.flag();
        d.VisFotoRicOk = in.flag();
        d.GestColoreOk = in.flag();
        d.VisColrRicOk = in.flag();
        d.TpVisHelpIns = in.integer();
        d.TpRicAttivo = in.integer();
        // A stored 1 is not kept: it becomes 2, the value ResetArchiveOptions also sets.
        if (d.TpRicAttivo == 1)
            d.TpRicAttivo = 2;
        const auto base = HistoryBase(archive);
        for (int i = 0; i < kSearchHistoryPerKind; ++i)
            SearchHistoryTexts[base + i] = in.text();
        d.VisCatgRicOk = in.flag();
        d.VisCommTabAnaOk = in.flag();
        d.GestNomiPagInsAnagOk = in.flag();
        d.TpGestCartInCampo = in.integer();
        for (int page = 1; page <= kAdditionalPageCount; ++page)
            d.VisPagInsAnagOk[page] = in.flag();
        d.CreatoEC_Ok = in.flag();
        d.StrRicercaRapida = in.text();
        // The file holds 1 for articles and 2 otherwise, so the 0 of an empty line is a third
        // case; IsArticleTypedArchive gets the archive kind along with it.
        d.TipoArchArticoliOk = IsArticleTypedArchive(in.integer(), archive->TipoArc7);
        d.RicSoloLettNumDefOk = in.flag();
        // The current setting has no line of its own and starts from the default setting at each
        // load.
        d.RicSoloLettNumAttOk = d.RicSoloLettNumDefOk;
        // The line is stored the other way round, so an empty or absent one means that quick
        // search is wanted.
        d.ParGestireRicercaRapidaOk = in.integer() == 0;
        d.CampoAggiuntivoStEstC = in.text();
        d.StCampoAggEstContOk = in.flag();
        d.TpAttivaCampi = in.integer();
        d.ChiediTabRicRapidaOk = in.flag();
        d.SegnErrIndEmailOk = in.flag();
        d.VisArtcCompOk = in.flag();
        d.NomeFEtichetteDoc = in.text();
        ReportNumericError(in.numericError, archive->NOME_ARCH7);
    }
    if (IsBlank(d.NomeFEtichetteDoc))
        d.NomeFEtichetteDoc = d.NomeFEtichetteArc;
    UpdateQuickSearchEnabled(archive);
}

void SaveDatiArch(RecArchivio* archive)
{
    if (!archive)
        return;
    const REC_DATILOC& d = archive->DAT;
    OptionWriter out;
    // Must match the reading order in LoadDatiArchMono. The two loops write as many lines as their
    // constants say, so changing kSearchHistoryPerKind or kAdditionalPageCount shifts the meaning
    // of every later line in files already saved.
    out.flag(d.RicercaInversaOk);
    out.integer(d.NumElemRicerca);
    out.text(d.NomeFEtichetteArc);
    out.flag(d.GestFotoOk);
    out.flag(d.VisFotoInsOk);
    out.flag(d.VisFotoRicOk);
    out.flag(d.GestColoreOk);
    out.flag(d.VisColrRicOk);
    out.integer(d.TpVisHelpIns);
    out.integer(d.TpRicAttivo);
    const auto base = HistoryBase(archive);
    for (int i = 0; i < kSearchHistoryPerKind; ++i)
        out.text(SearchHistoryTexts[base + i]);
    out.flag(d.VisCatgRicOk);
    out.flag(d.VisCommTabAnaOk);
    out.flag(d.GestNomiPagInsAnagOk);
    out.integer(d.TpGestCartInCampo);
    for (int page = 1; page <= kAdditionalPageCount; ++page)
        out.flag(d.VisPagInsAnagOk[page]);
    out.flag(d.CreatoEC_Ok);
    out.text(d.StrRicercaRapida);
    out.integer(d.TipoArchArticoliOk ? 1 : 2);
    out.flag(d.RicSoloLettNumDefOk);
    out.flag(!d.ParGestireRicercaRapidaOk);  // the line says "quick search not wanted"
    out.text(d.CampoAggiuntivoStEstC);
    out.flag(d.StCampoAggEstContOk);
    out.integer(d.TpAttivaCampi);
    out.flag(d.ChiediTabRicRapidaOk);
    out.flag(d.SegnErrIndEmailOk);
    out.flag(d.VisArtcCompOk);
    out.text(d.NomeFEtichetteDoc);
    WriteOptionFile(GetStationOptionsFileName(archive), QStringLiteral("SaveDatiArch"), out);
}

void SaveArchiveOptions(RecArchivio* archive)
{
    SaveDatiArchMulti(archive);
    SaveDatiArch(archive);
}

// --- <archive>_c.Dat -------------------------------------------------------------------------------

void LoadLocalFieldActivation(const QString& archiveName, int fieldCount, TINF_CAMPI& fields)
{
    const int n = ClampInt(fieldCount, 0, kMaxArchiveFields);
    // The definition's setting is the starting point for each field and stands when local
    // activation is off or the file cannot be read.
    for (int i = 1; i <= n; ++i)
        fields[i].CampoAttivoOk_0Ana1Ric_Att = fields[i].CampoAttivoOk_0Ana1Ric_Def;
    if (!UsesLocalFieldActivation())
        return;
    QStringList lines;
    if (!ReadOptionFile(GetLocalFieldActivationFileName(archiveName), QStringLiteral("LoadNomeCampiDef->") + archiveName,
                        lines))
        return;
    OptionLines in(lines);
    for (int i = 1; i <= n; ++i) {
        fields[i].CampoAttivoOk_0Ana1Ric_Att[kRecordWindowMode] = in.flag();
        fields[i].CampoAttivoOk_0Ana1Ric_Att[kSearchMode] = in.flag();
    }
    ReportNumericError(in.numericError, archiveName + QStringLiteral("_c.Dat"));
}

void SaveCorrispLoc(RecArchivio* archive)
{
    if (!archive || !UsesLocalFieldActivation())
        return;
    OptionWriter out;
    // Stops at the table's size whatever Arita says, as the clamp does when loading.
    for (int i = 1; i <= archive->Arita && i <= kMaxArchiveFields; ++i) {
        out.flag(archive->DatiCampi[i].CampoAttivoOk_0Ana1Ric_Att[kRecordWindowMode]);
        out.flag(archive->DatiCampi[i].CampoAttivoOk_0Ana1Ric_Att[kSearchMode]);
    }
    WriteOptionFile(GetLocalFieldActivationFileName(archive->NOME_ARCH7), QStringLiteral("SaveCorrispLoc"), out);
}

// --- Active-field maps -----------------------------------------------------------------------------

void BuildActiveFieldMap(RecArchivio* archive, int mode)
{
    if (!archive || (mode != kRecordWindowMode && mode != kSearchMode))
        return;
    TINF_CAMPI& fields = archive->DatiCampi;
    // Entries past Arita are cleared too; otherwise old positions would stay behind when fewer
    // fields are active than before.
    for (INF_CAMPI& field : fields) {
        field.CorrDaNumAAtt12_0Ana1Ric[mode] = 0;
        field.CorrDaAttANum21_0Ana1Ric[mode] = 0;
    }
    const int arita = ClampInt(archive->Arita, 0, kMaxArchiveFields);
    int p = 0;
    for (int i = 1; i <= arita; ++i) {
        if (!fields[i].CampoAttivoOk_0Ana1Ric_Att[mode])
            continue;
        // Here p is the position among the active fields. With fields 1, 3 and 4 active out of
        // four, the map from field to position holds 1, 0, 2, 3, the map from position to field
        // holds 1, 3, 4, 0, and the active count becomes 3.
        ++p;
        fields[i].CorrDaNumAAtt12_0Ana1Ric[mode] = p;
        fields[p].CorrDaAttANum21_0Ana1Ric[mode] = i;
    }
    if (p == 0) {
        // A window without fields would be useless: every field becomes active.
        for (int i = 1; i <= arita; ++i) {
            fields[i].CorrDaNumAAtt12_0Ana1Ric[mode] = i;
            fields[i].CorrDaAttANum21_0Ana1Ric[mode] = i;
            fields[i].CampoAttivoOk_0Ana1Ric_Att[mode] = true;
        }
        archive->AritaAtt2_0Ana1Ric[mode] = archive->Arita;
    } else {
        archive->AritaAtt2_0Ana1Ric[mode] = p;
    }
}

void BuildActiveFieldMaps(RecArchivio* archive)
{
    BuildActiveFieldMap(archive, kRecordWindowMode);
    BuildActiveFieldMap(archive, kSearchMode);
}

// --- Quick search ----------------------------------------------------------------------------------

void UpdateQuickSearchEnabled(RecArchivio* archive)
{
    if (!archive)
        return;
    // A derived value: the archive must have a quick search field and the option must ask for it.
    // Code that changes either one has to call this again.
    archive->DAT.GestRicercaRapidaOk = archive->DAT.EsisteCampoRicercaRapidaOk && archive->DAT.ParGestireRicercaRapidaOk;
}

void CheckQuickSearchFieldPresent(RecArchivio* archive)
{
    if (!archive)
        return;
    // This can only switch quick search off, as no element is looked at while it is already off.
    // One element with text in field iNcRicRapd is enough to keep it. An archive without elements
    // ends with the option cleared, and the next SaveDatiArch writes that to the file.
    if (archive->DAT.GestRicercaRapidaOk) {
        bool found = false;
        for (const ELEM& element : archive->Elements) {
            if (IsNotBlank(GetElementFieldText(archive, &element, archive->DAT.iNcRicRapd))) {
                found = true;
                break;
            }
        }
        archive->DAT.ParGestireRicercaRapidaOk = found;
    }
    UpdateQuickSearchEnabled(archive);
}

// --- Field tables ----------------------------------------------------------------------------------

bool CheckFieldTableExists(TINF_CAMPI& fields, int n)
{
    // The number is tested before it serves as an index; one out of range gives false and changes
    // nothing.
    if (n < 0 || n > kMaxArchiveFields)
        return false;
    INF_CAMPI& field = fields[n];
    field.EsisteTabOk =
        IsNotBlank(field.NFTAB) && FileExists(BuildFilePath(ArchiveRootFolder, field.NFTAB + QStringLiteral(".tab")));
    return field.EsisteTabOk;
}

void CheckAllFieldTablesExist(TINF_CAMPI& fields)
{
    // Goes over the whole table, since the table alone does not tell how many fields are in use. A
    // blank NFTAB gives false without a look at the disk.
    for (int n = 1; n <= kMaxArchiveFields; ++n)
        CheckFieldTableExists(fields, n);
}

void SetDefaultFieldFileNames(RecArchivio* archive)
{
    if (!archive)
        return;
    for (INF_CAMPI& field : archive->DatiCampi) {
        // Only blank names are filled, so a name set earlier stays. The last argument separates
        // the two kinds: true for NFTAB, false for NFINF.
        if (IsBlank(field.NFTAB))
            field.NFTAB = GetDefaultTableFileName(archive->TipoArc7, field.NomeCampo, field.NFTAB, true);
        if (IsBlank(field.NFINF))
            field.NFINF = GetDefaultTableFileName(archive->TipoArc7, field.NomeCampo, field.NFINF, false);
    }
}

void ClearFieldDefinitions(TINF_CAMPI& fields)
{
    for (INF_CAMPI& field : fields) {
        // Assigning a fresh INF_CAMPI drops all earlier content. Both modes are then marked
        // active, so a field counts as active until a later step clears it.
        field = INF_CAMPI{};
        field.CampoAttivoOk_0Ana1Ric_Def = {true, true};
        field.CampoAttivoOk_0Ana1Ric_Att = {true, true};
    }
}

// --- Cost fields -----------------------------------------------------------------------------------

void HideCostFieldsWithoutRight(RecArchivio* archive)
{
    // A state of 0 or less means that there is nothing to check; above 0, article archives are
    // checked on each call.
    if (CostFieldHidingState <= 0 || !archive || !archive->DAT.TipoArchArticoliOk)
        return;
    if (CanSeePurchaseCosts()) {
        // With the right, the state falls to 0 and later calls return at once until other code
        // raises it. Without it, the state becomes 2, still above 0, so the next archive is
        // checked as well.
        CostFieldHidingState = 0;
        return;
    }
    CostFieldHidingState = 2;
    for (const int role : kCostFieldRoles) {
        const int n = GetPredefinedFieldNumber(archive, role);
        if (n <= 0)
            continue;
        INF_CAMPI& field = archive->DatiCampi[n];
        // Both settings are cleared because LoadLocalFieldActivation copies the _Def pair into the
        // _Att pair: clearing _Att alone would let such a load bring the field back.
        field.CampoAttivoOk_0Ana1Ric_Def = {false, false};
        field.CampoAttivoOk_0Ana1Ric_Att = {false, false};
    }
    // The maps still count the fields just switched off, so they are rebuilt once, after the whole
    // loop.
    BuildActiveFieldMaps(archive);
}

}  // namespace zel
