#pragma once

#include <QString>
#include <QStringList>

namespace zr::qt {

// The typefaces of the fonts list (:/assets/fonts/fonts.txt): each family is
// taken from the system, or loaded from its files in the system's font
// folders; the first becomes the application font and the others its
// fallbacks for the scripts it lacks (Devanagari). A family that cannot be
// found is logged and skipped, leaving the platform's default in its place.
struct FontSetup {
    QString uiFamily;          // empty when none of the list was found
    QString devanagariFamily;  // the first other family found
    QStringList missing;

    static FontSetup Apply();
};

}  // namespace zr::qt
