#pragma once

// In-memory types of the master-data archives: the descriptor of an open archive, its field table,
// options and role table, the elements with their record text. The archive kinds are in
// core/archive_kinds.h.

#include "core/archive_kinds.h"
#include "core/shared_file.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <unordered_set>
#include <vector>

namespace zel {

// Limits of an archive's layout. The structure editor enforces them; the engine trusts them.
inline constexpr int kMaxArchiveFields = 240;      // `Arita` 0..240
inline constexpr int kMaxFieldWidth = 999;         // one field
inline constexpr int kMaxRecordWidth = 2032;       // sum of all widths
inline constexpr int kPredefinedRoleCount = 180;   // role ids 1..180
inline constexpr int kBlankRecordLength = 2040;    // the blank record, longer than any field layout
inline constexpr int kRecordWindowMode = 0;        // index [0] of the per-mode arrays: record window
inline constexpr int kSearchMode = 1;              // index [1]: search
inline constexpr int kAdditionalPageCount = 5;     // extra pages of the record window
// Record links and statement positions use it for "none"; imported elements carry it.
inline constexpr std::int32_t kNoRecordLink = 99999999;
// Search history: 37 texts for each of the four kind indexes.
inline constexpr int kSearchHistoryPerKind = 37;
inline constexpr int kSearchHistorySize = 4 * kSearchHistoryPerKind;

// One field of an archive.
struct INF_CAMPI {
    QString NomeCampo;            // field name, trimmed
    std::int32_t InizioCampo = 0; // first character in the record text, 1-based
    std::int32_t LunghCampo = 0;  // width in characters
    std::int32_t NUMOK = 0;       // 0 text, 1 number, 2 date
    std::int32_t ARRNM = 0;       // number: its FormatCode; text: input transform 0..5
    QString LHELP;                // one-line help
    QString LFORM;                // formula filling the field, empty for none
    QString NFINF;                // base name of the field's information file
    QString NFTAB;                // base name of the field's value table
    std::int32_t MODIF = 0;       // 0 free, 1 confirm, 2 not allowed, 3 required, 4 not entered
    bool EsisteTabOk = false;     // the value table exists in the archive folder
    std::array<bool, 2> CampoAttivoOk_0Ana1Ric_Def{};  // active flags as stored
    std::array<bool, 2> CampoAttivoOk_0Ana1Ric_Att{};  // active flags in force
    std::int32_t TpInfo = 0;      // info panel bits: 1 show, 2 two lines, 4 extra spacing
    std::int32_t Colore = 0;      // highlight colour, 0x00BBGGRR
    std::int32_t NumPgVis = 0;    // page of the record window: 0 main, 1..5 additional
    std::array<std::int32_t, 2> CorrDaNumAAtt12_0Ana1Ric{};  // this field's active position, 0 inactive
    // Kept in entry p of the table: the field that is the p-th active field of the mode.
    std::array<std::int32_t, 2> CorrDaAttANum21_0Ana1Ric{};
};

// Field table: entries 1..`Arita` are the fields, entry 0 is none.
using TINF_CAMPI = std::array<INF_CAMPI, kMaxArchiveFields + 1>;

struct ELEM;
class ElementRecordText;

// The changes of a list's elements since an index last looked, for indexes kept current by the
// list's own writes. Kept only once something asks for it (ElementList::changeLog).
struct ElementChangeLog {
    struct Entry {
        ELEM* element = nullptr;
        bool removed = false;  // else appended or its text changed
    };
    std::vector<Entry> entries;
    // Bumped when the entries no longer tell every change (the list cleared, or too many changes
    // since anyone looked): whoever reads them then starts again from the list.
    std::uint64_t epoch = 0;
    std::size_t limit = 4096;

    void note(ELEM* element, bool removed);
    void noteText(const ElementRecordText* text);
    void reset()
    {
        entries.clear();
        ++epoch;
    }
};

// Kept by a list for as long as its elements live, e.g. an index of them.
struct ElementListAttachment {
    virtual ~ElementListAttachment() = default;
};

// The record text of one element.
struct REC_254 {
    QString s;
};

// The record text of an element held in memory. A record read from the record file keeps its
// Windows-1252 bytes, one per character, in the text store of its list and is decoded when read;
// a text stored later is kept as it was given. A copy always holds a text of its own: the bytes
// belong to the list.
class ElementRecordText {
public:
    ElementRecordText() = default;
    // A copy is nobody's element: it reports its changes to no list.
    ElementRecordText(const ElementRecordText& other) : owned_(other.text()) {}
    ElementRecordText& operator=(const ElementRecordText& other)
    {
        if (this != &other)
            set(other.text());
        return *this;
    }

    QString text() const;
    // The characters [from, from + count) of the text, cut where it ends (as QString::mid).
    QString mid(qsizetype from, qsizetype count) const;
    qsizetype size() const { return inBytes_ ? qsizetype(byteCount_) : owned_.size(); }
    bool isEmpty() const { return size() == 0; }
    void set(const QString& text)
    {
        owned_ = text;
        bytes_ = nullptr;
        byteCount_ = 0;
        inBytes_ = false;
        exact_ = -1;
        if (log_)
            log_->noteText(this);
    }
    // A record read from the file: bytes that stay where they are while the element lives.
    void setBytes(const char* bytes, std::uint32_t size)
    {
        owned_ = QString();
        bytes_ = bytes;
        byteCount_ = size;
        inBytes_ = true;
        exact_ = -1;
        if (log_)
            log_->noteText(this);
    }
    bool inBytes() const { return inBytes_; }
    const char* bytes() const { return bytes_; }
    std::uint32_t byteCount() const { return byteCount_; }
    // Bytes only: every one upper-cases to one byte of the code page (see upper_record_text.h).
    bool bytesUpperCaseExactly() const;
    // Text given as such only.
    const QString& ownedText() const { return owned_; }
    // The element's list sets where its changes go.
    void reportChangesTo(ElementChangeLog* log) { log_ = log; }

private:
    QString owned_;
    const char* bytes_ = nullptr;
    std::uint32_t byteCount_ = 0;
    bool inBytes_ = false;
    mutable std::int8_t exact_ = -1;  // -1 not known yet
    ElementChangeLog* log_ = nullptr;
};

// The record text upper-cased as the search compares it, one Windows-1252 byte per character (see
// upper_record_text.h). The bytes lie in the search-form store of the element's list, next to those
// of the elements around it. `source` shares the buffer of the text it was made from: while it
// does, the text cannot have changed in place, so one pointer comparison tells a current form from
// a stale one. A copy of an element starts without a form: its bytes belong to the original's list.
struct UpperRecordText {
    QString source;
    const char* bytes = nullptr;
    std::uint32_t size = 0;
    bool exact = false;  // every character upper-cases to one character of the code page
    bool made = false;

    UpperRecordText() = default;
    UpperRecordText(const UpperRecordText&) noexcept {}
    UpperRecordText& operator=(const UpperRecordText&) noexcept
    {
        *this = UpperRecordText{};
        return *this;
    }
    UpperRecordText& operator=(UpperRecordText&&) noexcept = default;
};

// Every selection mark set so far, in any list: a routine that cleared the marks of a list and
// finds the count unchanged later knows that no mark was set since.
inline std::atomic<std::uint64_t> SelectionMarksSet{0};
// The marks' own list: where each mark was set (the flag of set number n), kept from the count a
// routine that clears a list's marks may still ask for, and never fewer than the elements of the
// largest list cleared nor than kSelectionMarksKeptAtLeast. A routine that cleared a list's marks at
// count n later clears only those set since, of its own list (ElementList::markedElement), instead
// of walking it; only when more marks were set since than the list has elements is the walk the
// cheaper way.
inline constexpr std::size_t kSelectionMarksKeptAtLeast = 4096;
void NoteSelectionMarkSet(const void* mark);
// Calls visit with each mark set from count `from` on; false (and no call) when those marks are no
// longer all kept. listSize: the elements of the caller's list.
bool ForEachSelectionMarkSince(std::uint64_t from, std::size_t listSize, void (*visit)(const void* mark, void* context),
                               void* context);

// The selection mark of an element: a flag whose setting is noted in the marks' list. A copy made
// is not noted (a value read out); one stored into an element is, when it turns the flag on, and so
// is an element added to a list with its mark set (ElementList::append).
class SelectionMark {
public:
    SelectionMark() = default;
    SelectionMark(bool on) noexcept : on_(on) {}
    SelectionMark(const SelectionMark& other) noexcept = default;
    SelectionMark& operator=(const SelectionMark& other) noexcept
    {
        set(other.on_);
        return *this;
    }
    SelectionMark& operator=(bool on) noexcept
    {
        set(on);
        return *this;
    }
    operator bool() const noexcept { return on_; }
    // Notes the flag as set now, as a mark set in the list it has just joined.
    void noteSet() noexcept
    {
        if (on_)
            NoteSelectionMarkSet(this);
    }

private:
    void set(bool on) noexcept
    {
        // A flag already on was noted when it went on: every list cleared since has found it there.
        if (on && !on_)
            NoteSelectionMarkSet(this);
        on_ = on;
    }
    bool on_ = false;
};

// One record of an archive held in memory. `Psucc` and `Pprec` are kept by the owning
// ElementList; walk with them, never assign them.
struct ELEM {
    bool ValidoGrdPrec = false;   // working flag of listing routines
    bool ValidoGrd = false;       // shown in the current listing
    SelectionMark ValidoSel;      // selected
    bool Duplicato2Ok = false;    // working flag of the duplicate search
    bool Removed = false;         // taken out of its list, its slot freed at the list's next walk
    std::int32_t NumPrecRic = 0;  // bits of earlier searches the element matched
    std::int32_t CodiceInt = 0;   // internal code, the record number in the record file
    std::int32_t NUM_REC = 0;     // position of the record in the record file
    ElementRecordText STR_ELEM;   // the record text
    UpperRecordText UpperText;    // its search form, made again when it no longer matches the text
    ELEM* Psucc = nullptr;        // next element, null at the tail
    ELEM* Pprec = nullptr;        // previous element, null at the head
    std::int32_t NREC_FILE1 = 0;  // statement key record; kNoRecordLink when none
    std::int32_t NREC_FILE2 = 0;  // second working record number
    double VALORE_CAMPO = 0;
    double QtaAtt = 0;
    double TotQta = 0;
    double TotCst = 0;
    double NumCodAuto = -1;       // cached automatic-code value; -1 not computed yet
    double QtaCar = 0;
    double ValCar = 0;
    double QtaVnd = 0;
    double ValVnd = 0;
    std::int32_t DtPrimVd = 0;    // first sale date, DateKey35
    std::int32_t DtUltmVd = 0;    // last sale date, DateKey35
};
using PuntElem = ELEM*;

// Bytes of the large blocks that element lists and byte stores take from the system beside the
// heap, for measuring.
std::size_t LargeBlockBytesInUse();

// Bytes that stay where they are until the store is cleared, handed out in large blocks: the search
// forms of a list's elements, one after the other.
class ByteStore {
public:
    ByteStore() = default;
    ~ByteStore() { clear(); }
    ByteStore(const ByteStore&) = delete;
    ByteStore& operator=(const ByteStore&) = delete;
    // Moving keeps the bytes where they are.
    ByteStore(ByteStore&& other) noexcept;
    ByteStore& operator=(ByteStore&& other) noexcept;

    char* allocate(std::size_t size);
    // Room for `size` more bytes in one block, as a load that knows how much it reads.
    void reserve(std::size_t size);
    // Gives back what the last block has left over.
    void trim();
    // Bytes handed out since the last clear.
    std::size_t used() const { return used_; }
    void clear();

private:
    struct Block {
        char* data = nullptr;
        std::size_t size = 0;
    };
    std::vector<Block> blocks_;
    std::size_t free_ = 0;
    std::size_t used_ = 0;
};

// The element list of an archive, in record-file order after a load. It owns its elements and keeps
// their addresses stable: the cursor and callers in other subsystems hold plain element pointers,
// valid until the element is removed or the list cleared. Elements are stored in blocks, so a
// loaded archive lies in a few large pieces of memory in list order.
class ElementList {
    template <typename Element>
    class Iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = ELEM;
        using difference_type = std::ptrdiff_t;
        using pointer = Element*;
        using reference = Element&;

        Iterator() = default;
        explicit Iterator(ELEM* const* slot) : slot_(slot) {}
        template <typename Other>
        Iterator(const Iterator<Other>& other) : slot_(other.slot_) {}
        reference operator*() const { return **slot_; }
        pointer operator->() const { return *slot_; }
        Iterator& operator++()
        {
            ++slot_;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++slot_;
            return before;
        }
        Iterator& operator--()
        {
            --slot_;
            return *this;
        }
        Iterator operator--(int)
        {
            Iterator before = *this;
            --slot_;
            return before;
        }
        bool operator==(const Iterator& other) const { return slot_ == other.slot_; }

    private:
        template <typename>
        friend class Iterator;
        ELEM* const* slot_ = nullptr;
    };

public:
    // Walks the list in order; swapping the values of two elements (as std::reverse does) moves
    // their contents, not their place.
    using iterator = Iterator<ELEM>;
    using const_iterator = Iterator<const ELEM>;

    ElementList() = default;
    ~ElementList() { clear(); }
    ElementList(const ElementList&) = delete;
    ElementList& operator=(const ElementList&) = delete;
    // Moving keeps the elements where they are (the blocks change owner, not address).
    ElementList(ElementList&& other) noexcept;
    ElementList& operator=(ElementList&& other) noexcept;

    ELEM* first() { return settled().empty() ? nullptr : order_.front(); }
    const ELEM* first() const { return settled().empty() ? nullptr : order_.front(); }
    ELEM* last() { return settled().empty() ? nullptr : order_.back(); }
    const ELEM* last() const { return settled().empty() ? nullptr : order_.back(); }
    bool empty() const { return size() == 0; }
    std::size_t size() const { return order_.size() - removed_.size(); }

    // Room for `count` more elements in one block, as a load that knows how many records it reads.
    void reserve(std::size_t count);
    // Adds a copy of `element` at the tail and links it; returns the stored element.
    ELEM* append(const ELEM& element = ELEM{});
    ELEM* append(ELEM&& element);
    // Unlinks and frees one element of this list; an element of another list is left alone. The
    // order is tidied once at the next walk, so that removing many elements costs one pass.
    void remove(ELEM* element);
    void clear();

    iterator begin() { return iterator(settled().data()); }
    iterator end() { return iterator(settled().data() + order_.size()); }
    const_iterator begin() const { return const_iterator(settled().data()); }
    const_iterator end() const { return const_iterator(settled().data() + order_.size()); }

    // The element of this list, not removed, whose selection mark lies at `mark`; null for any other
    // address (an element of another list, a copy, one freed).
    ELEM* markedElement(const void* mark) const;

    // The log of appends, removals and text changes from now on (made on the first call).
    ElementChangeLog& changeLog();
    ElementListAttachment* attachment() const { return attachment_.get(); }
    void setAttachment(std::unique_ptr<ElementListAttachment> attachment) { attachment_ = std::move(attachment); }

    // The bytes of the records read from the file, kept until the list is cleared.
    ByteStore& texts() { return texts_; }
    // The bytes of the elements' search forms (upper_record_text.h keeps them).
    ByteStore& searchForms() { return searchForms_; }
    void replaceSearchForms(ByteStore&& store) { searchForms_ = std::move(store); }

private:
    struct Block {
        ELEM* data = nullptr;
        std::size_t bytes = 0;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };
    ELEM* newSlot();
    bool owns(const ELEM* element) const;
    void releaseBlocks();
    // The order without the elements removed since the last walk, which are freed now.
    std::vector<ELEM*>& settled() const
    {
        if (!removed_.empty())
            dropRemoved();
        return order_;
    }
    void dropRemoved() const;

    mutable std::vector<ELEM*> order_;
    // Removed but still in order_ until the next walk; their slots are freed then.
    mutable std::vector<ELEM*> removed_;
    std::vector<Block> blocks_;
    mutable std::vector<ELEM*> freeSlots_;
    ByteStore texts_;
    ByteStore searchForms_;
    std::unique_ptr<ElementChangeLog> changes_;
    std::unique_ptr<ElementListAttachment> attachment_;
};

// The options of one archive. Defaults and the files that keep them belong to the option routines;
// a fresh descriptor has them all zero, false or empty. Arrays over role ids and pages are indexed
// from 1, entry 0 unused.
struct REC_DATILOC {
    std::int32_t CAMPO_EL_CONTR = 0;
    std::int32_t NUMC_CODICE_AUT = 0;
    std::int32_t LUNG_CODICE_AUT = 0;
    std::int32_t ggAvvisoScadenza = 0;
    std::int32_t NumElemRicerca = 0;
    std::int32_t TpVisHelpIns = 0;
    std::int32_t NumCCodBarAuto = 0;
    std::int32_t TpGestCartInCampo = 0;
    bool GestScadenzaOk = false;
    bool GestColoreOk = false;
    bool VisCommTabAnaOk = false;
    bool RicSoloLettNumAttOk = false;
    bool RicSoloLettNumDefOk = false;
    bool AggiornareCapOk = false;
    bool ControllarePivaOk = false;
    bool ControllareCFisOk = false;
    bool SegnErrIndEmailOk = false;
    bool ContrDuplInserOk = false;
    bool ContrDuplFinalOk = false;
    bool InserCodAutoOk = false;
    bool InsCodBarAutoOk = false;
    bool ContrDuplPivaCodFiscOk = false;
    bool RicercaInversaOk = false;
    bool GestFotoOk = false;
    bool VisFotoInsOk = false;
    bool VisFotoRicOk = false;
    bool VisCatgRicOk = false;
    bool VisColrRicOk = false;
    bool VisArtcCompOk = false;
    std::int32_t TP_ORDINA_AUTO = 0;
    std::int32_t N1CAMPO_ORDINA = 0;
    std::int32_t N2CAMPO_ORDINA = 0;
    bool ORDINA_CRESCENTE_OK = false;
    std::array<std::int32_t, kPredefinedRoleCount + 1> CorrCampiDef3{};  // role id -> field, 0 none
    bool ArchModifOk = false;     // the record file changed since the last sort
    QString NomeFEtichetteArc;
    QString NomeFEtichetteDoc;
    double UltimoCodBar = 0;
    double PrecCodBar = 0;
    std::int32_t NumCodFornit = 0;
    std::int32_t PasCodFornit = 0;
    std::int32_t TpRicAttivo = 0;
    std::int32_t NumDescrDoc = 0;
    std::int32_t TpVisMessNote = 0;
    QString NomeFArchivio7;
    QString NomeElemento1s;
    QString NomeElementi2p;
    std::array<QString, kAdditionalPageCount + 1> NomiPagInsAnag;
    bool GestNomiPagInsAnagOk = false;
    bool CreatoEC_Ok = false;
    std::array<bool, kAdditionalPageCount + 1> VisPagInsAnagOk{};
    std::int32_t iNcCondPag = 0;
    std::int32_t iNcAttivo = 0;
    std::int32_t iNcEmail = 0;
    std::int32_t iNcColSfo = 0;
    std::int32_t iNcColArt = 0;
    std::int32_t iNcScadenza = 0;
    std::int32_t iNcCatRic = 0;
    std::int32_t iNcRegPnot = 0;
    std::int32_t iNcRicRapd = 0;
    std::int32_t iNcTabPrz = 0;
    std::int32_t NcNote = 0;      // role id, not a field number
    std::int32_t NcPrcCrt = 0;    // role id
    std::int32_t NcIncPag = 0;    // role id
    bool EsisteCampoRicercaRapidaOk = false;
    bool GestRicercaRapidaOk = false;
    bool ParGestireRicercaRapidaOk = false;
    bool ChiediTabRicRapidaOk = false;
    std::int32_t MaskNumPrecRic = 0;
    std::int32_t NumMagazzini = 0;
    QString StrRicercaRapida;
    bool TipoArchArticoliOk = false;
    QString CampoAggiuntivoStEstC;
    bool StCampoAggEstContOk = false;
    std::int32_t TpAttivaCampi = 0;
};

// The descriptor of one open archive.
struct RecArchivio {
    Tarchivio TipoArc7 = AArticoli78;
    std::int32_t NUMARCH = 0;           // archive number 1..998, part of photo names
    ElementList Elements;               // the element list; PE() is its head
    std::int32_t Arita = 0;             // number of fields
    std::array<std::int32_t, 2> AritaAtt2_0Ana1Ric{};  // active fields: record window, search
    std::int32_t TP_ARC = 0;            // record-size class of the record file
    QString NOME_ARCH7;                 // file name without extension, e.g. "CLIENTI"
    TINF_CAMPI DatiCampi;
    std::int32_t MAX_NUMCOD_EL = 0;     // highest internal code; 0 not known
    std::int32_t NUM_EL_ARCH = 0;       // number of elements
    std::int32_t NUM_APRI = 0;          // nesting count of record-file opens
    REC_DATILOC DAT;
    std::array<QString, kPredefinedRoleCount + 1> NomeCampiDef3;  // role id -> field name
    ELEM* PElemtr = nullptr;            // cursor: the element of the last find, null when none
    // The record file while it is open (NUM_APRI > 0); each descriptor has its own.
    std::unique_ptr<SharedFile> RecordFile;

    // Head of the element list, null when it is empty.
    ELEM* PE() { return Elements.first(); }
    const ELEM* PE() const { return Elements.first(); }
};
using PArchivio = RecArchivio*;
using ArchiveDescriptor = std::unique_ptr<RecArchivio>;

// The four global descriptors, created by the workspace open and freed by its close.
extern ArchiveDescriptor ArticlesArchive;   // AArticoli78, "ARTICOLI"
extern ArchiveDescriptor CustomersArchive;  // AClienti7, "CLIENTI"
extern ArchiveDescriptor SuppliersArchive;  // AFornitori7, "FORNITOR"
extern ArchiveDescriptor ContactsArchive;   // APersonale78, named by UserArchiveName

// File name of the archive loaded as the user archive.
extern QString& UserArchiveName;
inline constexpr const char* kDefaultUserArchiveName = "CONTATTI";

// Recent texts of the search form: entry 37 x kind index + i, i = 0..36.
extern std::array<QString, kSearchHistorySize>& SearchHistoryTexts;

// A fresh descriptor: zeroed field table and options, empty list and cursor, one field, one active
// field per mode, record class 1, counters 0, role names empty. Replaces whatever `descriptor` held.
void NewArchiveDescriptor(ArchiveDescriptor& descriptor, Tarchivio kind, const QString& fileName);
// A descriptor of the user archive kind for a temporary archive: number 0, no name, the option
// defaults and a cleared field table. Its creator frees it.
void NewUserArchiveDescriptor(ArchiveDescriptor& descriptor);
// Frees the elements, then the descriptor; `descriptor` becomes null.
void FreeArchiveDescriptor(ArchiveDescriptor& descriptor);

// Articles always; any other archive when its stored archive type is 1 ("Prodotti").
bool IsArticleTypedArchive(int storedArchiveType, Tarchivio kind);
// The kind, except that the user archive counts as articles (0) when article-typed and as
// customers (1) otherwise. -1 for no archive.
int GetArchiveFamily(const RecArchivio* archive);
// 0 articles, 1 customers, 3 user archive, 2 every other kind.
int GetArchiveKindIndex(Tarchivio kind);
// Size of the predefined-role catalogue of a family: 83, 62, 49, and 10 for any other value.
int GetPredefinedFieldCountOfFamily(int family);
int GetPredefinedFieldCount(const RecArchivio* archive);

}  // namespace zel
