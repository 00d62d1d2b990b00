#pragma once

// The names a parameter file copied from elsewhere, or a careless or hostile user, may give where the
// program expects the name of a file of one folder; and the listing that shows what a step made.

#include <QDir>
#include <QDirIterator>
#include <QString>
#include <QStringList>

#include <string>

namespace zel::test {

// Each must be refused, or kept inside its folder, wherever a name becomes a path. `outside` is a
// folder the test watches (absolute, no trailing separator): the absolute names point into it.
inline QStringList HostileFileNames(const QString& outside)
{
    return {
        QStringLiteral(".."),
        QStringLiteral("../x"),
        QStringLiteral("..\\x"),
        QStringLiteral("../../../evil"),
        outside + QStringLiteral("/evil"),
        QString(outside).replace(QLatin1Char('/'), QLatin1Char('\\')) + QStringLiteral("\\evil"),
        QStringLiteral("C:\\x"),
        QStringLiteral("C:x"),
        QString::fromLatin1("a\0b", 3),
        QStringLiteral("a\x01" "b"),
        QStringLiteral("a\nb"),
        QString(300, QLatin1Char('a')),
        QStringLiteral("CON"),
        QStringLiteral("con.txt"),
        QStringLiteral("NUL"),
        QStringLiteral("COM1"),
        QStringLiteral("LPT1.dat"),
        QStringLiteral("Aux .x"),
    };
}

// A name for messages: the control characters shown as "\xNN", long names cut.
inline std::string Printable(const QString& name)
{
    QString shown;
    for (QChar c : name.left(40))
        shown += c.unicode() < 32 ? QStringLiteral("\\x%1").arg(int(c.unicode()), 2, 16, QLatin1Char('0')) : QString(c);
    if (name.size() > 40)
        shown += QStringLiteral("...(%1)").arg(name.size());
    return shown.toStdString();
}

// Every file and folder under root, relative to it, sorted; hidden ones included.
inline QStringList FolderTree(const QString& root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(root).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

// What differs between two listings: "+ added" and "- removed" lines, "" when none.
inline std::string TreeChanges(const QStringList& before, const QStringList& after)
{
    std::string changes;
    for (const QString& entry : after)
        if (!before.contains(entry))
            changes += "+ " + entry.toStdString() + "\n";
    for (const QString& entry : before)
        if (!after.contains(entry))
            changes += "- " + entry.toStdString() + "\n";
    return changes;
}

}  // namespace zel::test
