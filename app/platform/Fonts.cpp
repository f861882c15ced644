/*
 * Reads the fonts list from the resources, makes sure of each family in turn and sets the
 * application font from those found. The order of the list matters: the first family found becomes
 * the main font and the later ones its substitutes, in the same order.
 */
#include "platform/Fonts.h"

#include <QDirIterator>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStandardPaths>

#include "platform/Log.h"

namespace zr::qt {

namespace {

struct Entry {
    QString family;
    QStringList files;
};

// A line such as "Some Sans | a.ttf b.ttf" gives the family "Some Sans" and two file names. Blank
// lines, lines starting with # and lines without a family are skipped, and an unreadable list
// gives an empty result.
QList<Entry> ReadList() {
    QList<Entry> out;
    QFile file(QStringLiteral(":/assets/fonts/fonts.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        Entry e;
        e.family = line.section('|', 0, 0).trimmed();
        e.files = line.section('|', 1).split(' ', Qt::SkipEmptyParts);
        if (!e.family.isEmpty()) out.push_back(e);
    }
    return out;
}

// Looks for the files in the system's font folders and loads those found.
bool LoadFiles(const QStringList& files) {
    bool any = false;
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::FontsLocation);
    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        folders << data + QStringLiteral("/fonts");
    }
    // The search ends with the first folder that yields a loadable font, but every match within
    // that folder is loaded, so the several files of one family all come in.
    for (const QString& folder : folders) {
        QDirIterator it(folder, files, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            if (QFontDatabase::addApplicationFont(it.next()) >= 0) any = true;
        }
        if (any) break;
    }
    return any;
}

}  // namespace

FontSetup FontSetup::Apply() {
    FontSetup setup;
    QStringList found;
    for (const Entry& e : ReadList()) {
        if (!QFontDatabase::hasFamily(e.family)) LoadFiles(e.files);
        // Asked again after loading, since a file may load and yet carry another family name than
        // the list gives.
        if (QFontDatabase::hasFamily(e.family)) {
            found << e.family;
        } else {
            setup.missing << e.family;
            Log::Warning("Font " + e.family.toStdString() + " not found; using the default");
        }
    }
    // With nothing found the application font stays untouched and both family names stay empty.
    if (found.isEmpty()) return setup;
    setup.uiFamily = found.first();
    if (found.size() > 1) setup.devanagariFamily = found.at(1);
    QFont::insertSubstitutions(setup.uiFamily, found.mid(1));
    QFont font(setup.uiFamily);
    font.setPixelSize(28);
    QGuiApplication::setFont(font);
    return setup;
}

}  // namespace zr::qt
