#include "shell/article_import.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_values.h"
#include "archive/personalisation.h"
#include "archive/record_appends.h"
#include "archive/record_file.h"
#include "core/file_io.h"
#include "core/folder_names.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/text_utils.h"

#include <algorithm>

namespace zel {

namespace {

constexpr int kArticleImportNameLine = 262;
constexpr int kReserveLines = 30;
constexpr int kRowReserveLines = 10;
const QString kEndMark = QStringLiteral("#Fine#");

bool StartsWithYes(const QString& text)
{
    return text.startsWith(u'S') || text.startsWith(u's');
}

int RoleField(const RecArchivio* archive, int role)
{
    const int field = archive->DAT.CorrCampiDef3[std::size_t(role)];
    return field >= 1 && field <= archive->Arita ? field : 0;
}

// A whole number as written; failed for anything else.
int ParseWholeNumber(const QString& text, bool& failed)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    failed = !ok;
    return ok ? value : 0;
}

// Trimmed of every character below code 33 at both ends.
QString TrimBelow33(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from).unicode() < 33)
        ++from;
    while (to > from && text.at(to - 1).unicode() < 33)
        --to;
    return text.mid(from, to - from);
}

}  // namespace

QString& ArticleImportParameterName()
{
    return PersonalisationText(kArticleImportNameLine);
}

QString ArticleImportParameterPath(const QString& name)
{
    return PathInsideFolder(SysFolder, name, QStringLiteral(".ida"));
}

void InitialiseArticleImportGrid(const RecArchivio* archive, ArticleImportSetup& setup)
{
    setup.grid.assign(std::size_t(archive ? archive->Arita : 0) + 1, {});
    auto& captions = setup.grid[0];
    captions[kArticleColumnNumber] = QStringLiteral("N");
    captions[kArticleColumnName] = QStringLiteral("Nome campo");
    captions[kArticleColumnPosition] = QStringLiteral("posiz. DA");
    captions[kArticleColumnLength] = QStringLiteral("lunghezza");
    captions[kArticleColumnRead] = setup.newArticles ? QStringLiteral("leggi S/N") : QStringLiteral("aggiorna S/N");
    if (setup.newArticles) {
        captions[kArticleColumnInitialise] = QStringLiteral("iniz. S/N");
        captions[kArticleColumnValue] = QStringLiteral("valore da assegnare");
    }
    for (std::size_t f = 1; f < setup.grid.size(); ++f) {
        setup.grid[f][kArticleColumnNumber] = QString::number(f);
        setup.grid[f][kArticleColumnName] = archive->DatiCampi[f].NomeCampo;
    }
}

bool SaveArticleImportParameters(const QString& path, const ArticleImportSetup& setup)
{
    TextFile file;
    if (!file.OpenRewrite(path)) {
        TakeIOResult();
        return false;
    }
    const auto integer = [](int value) { return value == 0 ? QString() : QString::number(value); };
    const auto flag = [](bool value) { return value ? QStringLiteral("1") : QString(); };
    const auto reserve = [&file](int count) {
        for (int i = 0; i < count; ++i)
            file.WriteLine(QStringLiteral("0"));
        file.WriteLine(kEndMark);
    };
    try {
        file.WriteLine(RemoveControlCharsTrim(setup.dataFile));
        file.WriteLine(RemoveControlCharsTrim(setup.prefix));
        file.WriteLine(integer(setup.keyChoice));
        reserve(kReserveLines);
        file.WriteLine(flag(setup.prefixOn));
        file.WriteLine(flag(setup.confirmEach));
        file.WriteLine(flag(setup.skipFirst));
        file.WriteLine(integer(setup.skipLines));
        reserve(kReserveLines);
        for (std::size_t r = 1; r < setup.grid.size(); ++r) {
            for (int c = kArticleColumnPosition; c <= setup.LastColumn(); ++c)
                file.WriteLine(RemoveControlCharsTrim(setup.grid[r][std::size_t(c)]));
            reserve(kRowReserveLines);
        }
        reserve(kReserveLines);
    } catch (const IoError&) {
        return false;
    }
    const bool closed = file.Close();
    TakeIOResult();
    return closed;
}

bool LoadArticleImportParameters(const QString& path, ArticleImportSetup& setup)
{
    TextFile file;
    if (!file.OpenRead(FindExistingPath(path))) {
        TakeIOResult();
        return false;
    }
    bool numericError = false;
    const auto next = [&file] { return file.AtEnd() ? QString() : file.ReadLine().trimmed(); };
    const auto integer = [&](int low, int high) {
        const QString text = next();
        if (text.isEmpty())
            return std::clamp(0, low, high);
        bool failed = false;
        const int value = ParseWholeNumber(text, failed);
        numericError = numericError || failed;
        return std::clamp(failed ? 0 : value, low, high);
    };
    const auto flag = [&] { return integer(-1, 1) > 0; };
    const auto skipToEnd = [&file] {
        while (!file.AtEnd() && file.ReadLine().trimmed() != kEndMark) {
        }
    };
    ArticleImportSetup loaded = setup;
    try {
        loaded.dataFile = next();
        loaded.prefix = next();
        loaded.keyChoice = integer(kArticleKeyCode, kArticleKeyBarcode);
        skipToEnd();
        loaded.prefixOn = flag();
        loaded.confirmEach = flag();
        loaded.skipFirst = flag();
        loaded.skipLines = integer(0, 999999);
        skipToEnd();
        for (std::size_t r = 1; r < loaded.grid.size(); ++r) {
            for (int c = kArticleColumnPosition; c <= loaded.LastColumn(); ++c)
                loaded.grid[r][std::size_t(c)] = next();
            skipToEnd();
        }
        skipToEnd();
    } catch (const IoError&) {
        TakeIOResult();
        return false;
    }
    file.Close();
    TakeIOResult();
    setup = loaded;
    ReportNumericError(numericError, path);
    return true;
}

int ContaRighe(const QString& path)
{
    TextFile file;
    if (IsBlank(path) || !file.OpenRead(FindExistingPath(path))) {
        TakeIOResult();
        return 0;
    }
    int count = 0;
    try {
        while (!file.AtEnd()) {
            file.ReadRawLine();
            ++count;
        }
    } catch (const IoError&) {
    }
    file.Close();
    TakeIOResult();
    return count;
}

ArticleImportRun::ArticleImportRun(RecArchivio* archive, const ArticleImportSetup& setup)
    : archive_(archive), setup_(setup)
{
}

void ArticleImportRun::Prepare()
{
    const int count = archive_->Arita;
    read_.assign(std::size_t(count) + 1, false);
    initialise_.assign(std::size_t(count) + 1, false);
    for (int f = 1; f <= count && f < int(setup_.grid.size()); ++f) {
        const auto& row = setup_.grid[std::size_t(f)];
        read_[std::size_t(f)] = StartsWithYes(row[kArticleColumnRead].trimmed()) && IsNotBlank(row[kArticleColumnPosition])
                                && IsNotBlank(row[kArticleColumnLength]);
        initialise_[std::size_t(f)] = setup_.newArticles && StartsWithYes(row[kArticleColumnInitialise].trimmed())
                                      && IsNotBlank(row[kArticleColumnValue]);
    }
    matchFields_.clear();
    switch (setup_.keyChoice) {
    case kArticleKeyCode:
        keyField_ = RoleField(archive_, 1);
        prefixField_ = RoleField(archive_, 14);
        matchFields_.push_back(keyField_);
        break;
    case kArticleKeyBarcode:
        keyField_ = RoleField(archive_, 2);
        prefixField_ = RoleField(archive_, 1);
        matchFields_.push_back(keyField_);
        break;
    default: {
        // The supplier codes: the field of the role and the further ones at the archive's step.
        keyField_ = RoleField(archive_, 14);
        prefixField_ = RoleField(archive_, 1);
        const int step = std::max(1, archive_->DAT.PasCodFornit);
        const int codes = std::max(1, archive_->DAT.NumCodFornit);
        for (int k = 0; k < codes && keyField_ > 0 && keyField_ + k * step <= archive_->Arita; ++k)
            matchFields_.push_back(keyField_ + k * step);
        break;
    }
    }
    descriptionField_ = RoleField(archive_, 3);
    // A price list is looked up line by line in an archive of as many articles: one pass makes an
    // index of the keys instead of a scan of the archive per line.
    indexed_ = true;
    for (int field : matchFields_) {
        if (field >= 1 && read_[std::size_t(field)] && !setup_.newArticles)
            indexed_ = false;
    }
    index_.assign(matchFields_.size(), {});
    if (indexed_) {
        for (ELEM& element : archive_->Elements) {
            if (setup_.newArticles || element.ValidoSel)
                IndexKeys(&element);
        }
    }
    numericError_ = false;
    stop_ = false;
    linesWithKey_ = 0;
    written_ = 0;
    earlierRunNotOnDisk_ = false;
    waitingCounted_ = 0;
    record_ = QString(kBlankRecordLength, u' ');
    codes_.clear();
    refusedCodes_.clear();
    fieldWrites_.clear();
    const int codeField = RoleField(archive_, 1);
    if (setup_.newArticles && codeField >= 1) {
        for (ELEM& element : archive_->Elements) {
            const QString code = GetElementFieldText(archive_, &element, codeField).trimmed().toUpper();
            if (!code.isEmpty())
                codes_.insert(code);
        }
    }
}

void ArticleImportRun::Store(QString& record, const QString& value, int f, const QString& element)
{
    fieldWrites_[f].Note(StoreArchiveFieldText(archive_, record, value, f), element);
}

QString RefusedArticleCodesText(const QStringList& codes)
{
    constexpr int kNamed = 10;
    QString text = QString::number(codes.size())
                   + QStringLiteral(" righe non importate perché il codice non entra nel campo o è già di un altro "
                                    "articolo (")
                   + codes.mid(0, kNamed).join(QStringLiteral(", "));
    if (codes.size() > kNamed)
        text += QStringLiteral(", ...");
    return text + QLatin1Char(')');
}

QString ArticleImportRun::Report() const
{
    QStringList parts;
    if (earlierRunNotOnDisk_)
        parts << EarlierRunNotOnDiskText(archive_);
    if (!refusedCodes_.isEmpty())
        parts << RefusedArticleCodesText(refusedCodes_);
    for (const auto& [field, log] : fieldWrites_) {
        if (!log.Clean())
            parts << log.Message(archive_->DatiCampi[field].NomeCampo.trimmed());
    }
    return parts.join(QLatin1Char('\n'));
}

QString ArticleImportRun::ReadFieldValue(int f)
{
    if (f < 1 || f >= int(setup_.grid.size()) || f > archive_->Arita)
        return QString();
    const auto& row = setup_.grid[std::size_t(f)];
    bool failed = false;
    const auto number = [&failed](const QString& cell) {
        const QString text = cell.trimmed();
        if (text.isEmpty())
            return 0;
        bool bad = false;
        const int value = ParseWholeNumber(text, bad);
        failed = failed || bad;
        return bad ? 0 : value;
    };
    const int position = number(row[kArticleColumnPosition]);
    const int length = number(row[kArticleColumnLength]);
    QString value;
    if (position > 0 && length > 0)
        value = TrimBelow33(line_.mid(position - 1, length));
    // Asked at every occurrence: "No" leaves the flag set, which ends the run.
    if (failed) {
        numericError_ = true;
        if (AskWithoutHold(QStringLiteral("Errore nei dati numerici, continuo")))
            numericError_ = false;
    }
    return value;
}

bool ArticleImportRun::AskWithoutHold(const QString& text)
{
    // Held again refused, the run ends here, this line unwritten.
    return AskWithArchiveLetGo(archive_, held_, appends_, stop_, [this] {
        if (appends_) {
            appends_->Flush();
            unwritten_.clear();
            waitingCounted_ = 0;
        }
    }, text);
}

void ArticleImportRun::IndexKeys(ELEM* element)
{
    for (std::size_t i = 0; i < matchFields_.size(); ++i) {
        if (matchFields_[i] < 1)
            continue;
        const QString key = GetElementFieldText(archive_, element, matchFields_[i]).trimmed().toUpper();
        if (!key.isEmpty() && !index_[i].contains(key))
            index_[i].insert(key, element);
    }
}

ELEM* ArticleImportRun::FindArticle(const QString& key)
{
    const QString wanted = key.trimmed().toUpper();
    if (wanted.isEmpty())
        return nullptr;
    if (indexed_) {
        for (const QHash<QString, ELEM*>& keys : index_) {
            const auto found = keys.constFind(wanted);
            if (found != keys.constEnd())
                return found.value();
        }
        return nullptr;
    }
    // The first field that finds an article wins.
    for (int field : matchFields_) {
        if (field < 1)
            continue;
        for (ELEM& element : archive_->Elements) {
            if (!setup_.newArticles && !element.ValidoSel)
                continue;
            if (GetElementFieldText(archive_, &element, field).trimmed().toUpper() == wanted)
                return &element;
        }
    }
    return nullptr;
}

bool ArticleImportRun::Confirm()
{
    if (!setup_.confirmEach)
        return true;
    const int answer =
        AskQuestionDialog(QString(), ReadFieldValue(descriptionField_) + QStringLiteral(", confermi"), false, true);
    if (answer == kAnswerYes)
        return true;
    if (answer != kAnswerNo)
        stop_ = true;
    return false;
}

void ArticleImportRun::Insert(const QString& key)
{
    // The article code is the article's identity, whether the prefix makes it, the file gives it or
    // the grid sets it: one that the field would cut, or that another article already has, leaves
    // the line out (named at the end). A code the prefix makes for another field must fit it too.
    const int codeField = RoleField(archive_, 1);
    QString code;
    if (prefixField_ >= 1 && setup_.prefixOn) {
        code = TrimAndRemoveControlChars(setup_.prefix + key);
        if (code.size() > archive_->DatiCampi[prefixField_].LunghCampo) {
            refusedCodes_ << code;
            return;
        }
    }
    QString articleCode;
    const bool codeGiven = codeField >= 1
        && ((codeField == prefixField_ && setup_.prefixOn) || read_[std::size_t(codeField)]
            || initialise_[std::size_t(codeField)]);
    if (codeGiven) {
        if (codeField == prefixField_ && setup_.prefixOn)
            articleCode = code;
        else if (read_[std::size_t(codeField)])
            articleCode = TrimAndRemoveControlChars(ReadFieldValue(codeField));
        else
            articleCode = TrimAndRemoveControlChars(setup_.grid[std::size_t(codeField)][kArticleColumnValue]);
        if (articleCode.size() > archive_->DatiCampi[codeField].LunghCampo
            || (!articleCode.isEmpty() && codes_.contains(articleCode.toUpper()))) {
            refusedCodes_ << articleCode;
            return;
        }
    }
    const QString named = !articleCode.isEmpty() ? articleCode : code.isEmpty() ? key.trimmed() : code;
    for (int f = 1; f <= archive_->Arita; ++f) {
        QString value;
        if (f == codeField && codeGiven)
            value = articleCode;
        else if (f == prefixField_ && setup_.prefixOn)
            value = code;
        else if (read_[std::size_t(f)])
            value = ReadFieldValue(f);
        else if (initialise_[std::size_t(f)])
            value = setup_.grid[std::size_t(f)][kArticleColumnValue];
        else
            continue;
        Store(record_, value, f, named);
    }
    // The working record is blanked in place for the next line; the article keeps the text its
    // record class holds, as it reads back from the file.
    const auto blank = [this] { record_.fill(u' '); };
    if (numericError_ || stop_) {
        blank();
        return;
    }
    if (!articleCode.isEmpty())
        codes_.insert(articleCode.toUpper());
    const int capacity = TextCapacityOfClass(archive_->TP_ARC);
    ELEM element;
    element.STR_ELEM.set(capacity > 0 && capacity < record_.size() ? record_.left(capacity) : QString(record_));
    // The next code counts the new article in the archive's element count (unless it reuses a gap):
    // a record that never reaches the file gives it back.
    const std::int32_t countBefore = archive_->NUM_EL_ARCH;
    element.CodiceInt = NextInternalCode(archive_);
    const bool counted = archive_->NUM_EL_ARCH > countBefore;
    const auto uncount = [&] {
        if (counted && archive_->NUM_EL_ARCH > 0)
            --archive_->NUM_EL_ARCH;
    };
    element.NumCodAuto = -1;
    element.NREC_FILE1 = kNoRecordLink;
    std::int32_t number = element.CodiceInt;
    if (appends_) {
        try {
            element.NUM_REC = std::max(appends_->Add(record_, number), 0);
        } catch (...) {
            uncount();
            throw;
        }
    } else {
        if (!ApriArchivio(archive_, true, false)) {
            uncount();
            blank();
            return;  // refused: the engine has said why
        }
        try {
            element.NUM_REC = AppendArchiveRecord(archive_, record_, number, MultiUserMode);
        } catch (...) {
            uncount();
            throw;
        }
        CHIUDI_ARC_REC(archive_);
    }
    blank();
    element.CodiceInt = number;
    element.ValidoGrd = true;
    element.ValidoSel = true;
    ELEM* added = archive_->Elements.append(std::move(element));
    if (appends_) {
        unwritten_.push_back(added);
        waitingCounted_ += counted ? 1 : 0;
    }
    if (indexed_)
        IndexKeys(added);
    ++written_;
}

void ArticleImportRun::Update(ELEM* article)
{
    // The values first: a question about them comes before the record is read, so the record
    // written back is the one the file holds after it.
    std::vector<std::pair<int, QString>> values;
    for (int f = 1; f <= archive_->Arita; ++f) {
        if (read_[std::size_t(f)])
            values.emplace_back(f, ReadFieldValue(f));
    }
    if (numericError_ || stop_)
        return;
    REC_254 record;
    ReadElementRecord(archive_, article, record);
    const QString element = ElementNameForReport(archive_, record.s, article->CodiceInt);
    for (const auto& [f, value] : values)
        Store(record.s, value, f, element);
    if (SaveElementRecord(archive_, article, record.s))
        ++written_;
}

bool ArticleImportRun::ImportaAggiorna()
{
    if (!archive_ || IsBlank(setup_.dataFile))
        return false;
    TextFile file;
    if (!file.OpenRead(FindExistingPath(setup_.dataFile.trimmed()))) {
        CheckReadIOResult(QStringLiteral("ImportaAggiorna"));
        ShowError(QStringLiteral("Nell'apertura del file ") + setup_.dataFile);
        return false;
    }
    Prepare();
    // Without questions in between, the run keeps the archive's slot and record file open for its
    // whole length instead of taking them again for every article.
    held_ = !setup_.confirmEach;
    if (held_ && !ApriArchivio(archive_, true, false)) {
        held_ = false;
        file.Close();
        TakeIOResult();
        return false;
    }
    if (setup_.skipFirst) {
        for (int i = 0; i < setup_.skipLines && !file.AtEnd(); ++i)
            file.ReadRawLine();
    }
    // New articles' records are written a block at a time; an article stays in memory only once its
    // record is written, so one that an IO error leaves unwritten goes again.
    ArchiveAppendBatch appends(archive_, MultiUserMode);
    constexpr qsizetype kAppendBlockBytes = 1 << 20;
    auto flush = [&] {
        appends.Flush();
        unwritten_.clear();
        waitingCounted_ = 0;
    };
    if (held_)
        appends_ = &appends;
    try {
        while (!file.AtEnd() && !numericError_ && !stop_) {
            line_ = file.ReadLine();
            const QString key = ReadFieldValue(keyField_);
            if (numericError_ || IsBlank(key))
                continue;
            ELEM* article = FindArticle(key);
            ++linesWithKey_;
            if (lineRead)
                lineRead(linesWithKey_, line_);
            if (setup_.newArticles) {
                if (!article && Confirm())
                    Insert(key);
            } else if (article && Confirm()) {
                Update(article);
            }
            if (appends.PendingBytes() >= kAppendBlockBytes)
                flush();
        }
        flush();
    } catch (...) {
        appends_ = nullptr;
        for (auto it = unwritten_.rbegin(); it != unwritten_.rend(); ++it)
            archive_->Elements.remove(*it);
        written_ -= int(unwritten_.size());
        archive_->NUM_EL_ARCH -= waitingCounted_;
        unwritten_.clear();
        waitingCounted_ = 0;
        // An IO error of the record file has let the archive go already; any other lets it go here.
        if (held_ && archive_->NUM_APRI > 0)
            CHIUDI_ARC_REC(archive_);
        held_ = false;
        // The records kept as written reach the disk before the error is told: a later run that
        // finds them in writes nothing. A flush that fails too leaves the file owing one; a file
        // that owes one already is left to the next run, which flushes it and tells what it owed.
        if (written_ > 0 && !ArchiveRecordFileOwesFlush(archive_)) {
            try {
                FlushArchiveRecordFile(archive_);
            } catch (const IoError&) {
                // The first error is the one to report.
            }
        }
        throw;
    }
    appends_ = nullptr;
    if (held_)
        CHIUDI_ARC_REC(archive_);
    held_ = false;
    file.Close();
    TakeIOResult();
    // What the run wrote is on the disk before the dialog closes as done: one flush for the run, also
    // for a run that wrote nothing after one whose flush failed.
    if (written_ > 0 || ArchiveRecordFileOwesFlush(archive_))
        earlierRunNotOnDisk_ = !FlushArchiveRecordFile(archive_);
    return true;
}

}  // namespace zel
