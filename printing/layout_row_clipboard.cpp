/*
 * Passes grid rows through a text file, so that one copied row or several added ones can be read
 * back later. Saving joins the cells into one line of pipe fields, and loading takes the fields
 * off again line by line. Opening is checked under the tag of its direction, and saving checks
 * again after the close.
 */
#include "printing/layout_row_clipboard.h"

#include "core/file_io.h"
#include "core/io_checks.h"
#include "core/shared_names.h"
#include "core/text_utils.h"

namespace zel {

namespace {

const QString kSaveTag = QStringLiteral("SalvaInAppuntiModPdp");
const QString kLoadTag = QStringLiteral("LeggiInAppuntiModPdp");

}  // namespace

QString LayoutRowClipboardPath(bool drawingPage)
{
    return GetExchangeFolderFile(drawingPage ? QStringLiteral("AppModPdpSch.tmp") : QStringLiteral("AppModPdp.tmp"));
}

bool SaveLayoutRowToClipboard(bool drawingPage, const QStringList& cells, bool append)
{
    QString line;
    for (const QString& cell : cells)
        line += AppendPipeField(cell);

    const QString path = LayoutRowClipboardPath(drawingPage);
    TextFile file;
    bool opened = append && file.OpenAppend(path);
    if (!opened) {
        // Takes the result of a failed append, so that the check below judges the rewrite alone.
        TakeIOResult();
        opened = file.OpenRewrite(path);
    }
    if (!CheckWriteIOResult(kSaveTag) || !opened)
        return false;
    file.WriteLine(line);
    file.Close();
    return CheckWriteIOResult(kSaveTag);
}

bool LoadLayoutRowsFromClipboard(bool drawingPage, std::vector<QStringList>& rows)
{
    rows.clear();
    TextFile file;
    const bool opened = file.OpenRead(LayoutRowClipboardPath(drawingPage));
    if (!CheckReadIOResult(kLoadTag) || !opened)
        return false;
    while (!file.AtEnd()) {
        QString line = file.ReadLine();
        if (IsBlank(line))
            continue;
        // TakePipeField shortens the line it is given, which ends the loop: "a|b|" gives a, then
        // b.
        QStringList cells;
        while (!line.isEmpty())
            cells << TakePipeField(line);
        rows.push_back(cells);
    }
    file.Close();
    TakeIOResult();
    return true;
}

}  // namespace zel
