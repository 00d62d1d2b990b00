#pragma once

#include <QStringList>

#include <initializer_list>

namespace zel::testing {

// A QStringList from Latin-1 literals, for expected codes and texts.
inline QStringList Codes(std::initializer_list<const char*> codes)
{
    QStringList list;
    for (const char* code : codes)
        list.append(QString::fromLatin1(code));
    return list;
}

}  // namespace zel::testing
