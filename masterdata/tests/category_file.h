#pragma once

// Category tables for a test: the file "CatAnalV.dat" written with the kinds' captions and entry
// names, then loaded by the program's own reader; the archive engine's lists read them through the
// category routines installed as the program installs them.

#include "core/program_folders.h"
#include "masterdata/category_tables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <map>

namespace zel::test {

// captions: kinds 0.. in order (a blank one keeps the built-in caption); names: entries 1.. of a kind.
inline bool LoadTestCategories(const QStringList& captions, const std::map<int, QStringList>& names = {})
{
    QStringList lines;
    for (int kind = 0; kind <= kCategoryKindLast; ++kind)
        lines << (kind < captions.size() ? captions[kind] : QString());
    for (int kind = 0; kind <= kCategoryKindLast; ++kind) {
        const auto found = names.find(kind);
        if (found != names.end())
            lines << found->second;
        lines << QString::fromLatin1(kCategoryListEnd);
    }
    const QString path = CategoryFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
    if (file.write(bytes) != bytes.size())
        return false;
    file.close();
    InstallCategoryServices();
    LoadCategoryTables(false);
    return true;
}

}  // namespace zel::test
