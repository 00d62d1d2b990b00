// A due-date book is loaded whole and sorted whenever the book is opened, a reminder runs or a
// document's due dates are removed. Loading books of 2,000 and 20,000 due dates (the larger prints its
// growth) runs beside its floor: one read of the same file, its lines cut into due dates with their
// numbers parsed and their texts decoded, and the due dates sorted by date and text.
#include "accounting/due_date_books.h"
#include "bench/bench_ratio.h"
#include "bench/bench_text.h"
#include "core/program_folders.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace {

struct FloorDueDate {
    int date = 0;  // in date order
    double amount = 0;
    QString text, kind, notes, sortKey;
    char paid = ' ';
    int paidOn = 0;
};

template <typename Number>
Number ParsedLine(zel::bench::LineCursor& lines)
{
    const std::string_view line = lines.next();
    Number value = 0;
    std::from_chars(line.data(), line.data() + line.size(), value);
    return value;
}

// The floor of a load: the book's file read once, the format line passed over, each due date's nine
// lines taken, and the due dates sorted by date and then by their text, its case folded.
void LoadBookFloor(const char* path, std::vector<char>& bytes, std::vector<FloorDueDate>& book,
                   std::vector<FloorDueDate>& sorted)
{
    zel::bench::ReadWholeFile(path, bytes);
    zel::bench::LineCursor lines(bytes.data(), bytes.size());
    book.clear();
    lines.next();
    while (!lines.atEnd()) {
        FloorDueDate d;
        const int day = ParsedLine<int>(lines);
        const int month = ParsedLine<int>(lines);
        const int year = ParsedLine<int>(lines);
        d.date = (year * 12 + month) * 31 + day;
        d.amount = ParsedLine<double>(lines);
        d.text = zel::bench::DecodeByTable(lines.next());
        d.kind = zel::bench::DecodeByTable(lines.next());
        const std::string_view paid = lines.next();
        d.paid = paid.empty() ? ' ' : paid.front();
        d.paidOn = ParsedLine<int>(lines);
        d.notes = zel::bench::DecodeByTable(lines.next());
        d.sortKey = d.text.toUpper();
        book.push_back(std::move(d));
    }
    // Their places sorted, then the due dates moved once into their order.
    std::vector<std::size_t> order(book.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return book[a].date != book[b].date ? book[a].date < book[b].date : book[a].sortKey < book[b].sortKey;
    });
    sorted.clear();
    sorted.reserve(book.size());
    for (const std::size_t i : order)
        sorted.push_back(std::move(book[i]));
    book.swap(sorted);
}

void LoadDueDateBookBesideReadAndSort(benchmark::State& state)
{
    const int dueDates = int(state.range(0));
    QTemporaryDir dir;
    zel::ArchiveRootFolder = dir.path() + QLatin1Char('/');
    zel::CurrentDueDateBookNumber = QStringLiteral("0001");
    zel::DueDateList.clear();
    for (int i = 0; i < dueDates; ++i) {
        zel::RecGSCA r;
        r.SG = quint16(1 + (i * 7) % 28);
        r.SM = quint16(1 + (i * 5) % 12);
        r.SA = quint16(2020 + i % 6);
        r.IMPORTO = 0.01 * ((i * 7919) % 1000000);
        r.Annotz = QStringLiteral("%1/3 F %2 del 15/01/2024 Ferramenta Rossi S.r.l.").arg(1 + i % 3).arg(i / 3);
        r.TIPOSC = QStringLiteral("E.%1").arg(i / 3);
        r.Pagato = i % 4 == 0 ? 'P' : ' ';
        zel::DueDateList.push_back(r);
    }
    zel::SaveDueDateBook();
    zel::FreeDueDateList();
    const QByteArray nativePath = QFile::encodeName(zel::GetDueDateBookPath(zel::CurrentDueDateBookNumber));
    std::vector<char> bytes;
    std::vector<FloorDueDate> book;
    std::vector<FloorDueDate> sorted;
    zel::bench::RunBesideFloor(
        state,
        [&] {
            zel::LoadDueDateBook();
            benchmark::DoNotOptimize(zel::DueDateList.data());
        },
        [&] {
            LoadBookFloor(nativePath.constData(), bytes, book, sorted);
            benchmark::DoNotOptimize(book.data());
        },
        dueDates, zel::bench::TimeUnit::Nanoseconds);
    if (book.size() != zel::DueDateList.size())
        state.SkipWithError("the book and its floor read different due dates");
    zel::bench::ReportGrowth(state, "LoadDueDateBook", double(dueDates));
    zel::FreeDueDateList();
}
BENCHMARK(LoadDueDateBookBesideReadAndSort)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
