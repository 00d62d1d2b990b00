/*
 * Puts a symbolic link where a data file belongs, then checks that writes to that place did not
 * reach the link's target. The constructor prepares the outside file and moves any real file
 * aside, and the destructor undoes the swap.
 */
#include "testsupport/planted_links.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zel::test {

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

PlantedLink::PlantedLink(const QString& place, const QString& outsideFolder, bool dangling)
    : place_(place), outside_(QDir(outsideFolder).filePath(QStringLiteral("esterno.dat"))), dangling_(dangling)
{
    // A leftover from an earlier case would look like a write through the link, and would give the
    // dangling link a target.
    QFile::remove(QDir(outsideFolder).filePath(QStringLiteral("nuovo.dat")));
    QFile outside(outside_);
    EXPECT_TRUE(outside.open(QIODevice::WriteOnly | QIODevice::Truncate) && outside.write("fuori") == 5);
    outside.close();
    // exists() follows links and is false for a dangling one, hence the second test.
    if (QFileInfo(place_).exists() || QFileInfo(place_).isSymLink()) {
        aside_ = place_ + QStringLiteral(".vero");
        // QFile::rename does not overwrite, so an old copy has to go first.
        QFile::remove(aside_);
        EXPECT_TRUE(QFile::rename(place_, aside_)) << place_.toStdString();
    }
    const QString target = dangling ? QDir(outsideFolder).filePath(QStringLiteral("nuovo.dat")) : outside_;
    EXPECT_TRUE(QFile::link(target, place_)) << place_.toStdString();
}

PlantedLink::~PlantedLink()
{
    // Removes the link itself, not its target, and frees the name for the rename.
    QFile::remove(place_);
    if (!aside_.isEmpty())
        QFile::rename(aside_, place_);
}

void PlantedLink::ExpectNothingWrittenThrough() const
{
    EXPECT_TRUE(QFileInfo(place_).isSymLink()) << place_.toStdString();
    // An unreadable file reads as empty, so it fails this comparison too.
    EXPECT_EQ(readAll(outside_), QByteArray("fuori"));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(outside_).dir().filePath(QStringLiteral("nuovo.dat"))));
}

}  // namespace zel::test
