#pragma once

// The application's own version, fixed by the build (the CMake project's
// version): a start after an update compares it with the one stored, so
// nothing a student or an installer can edit decides whether stored data is
// wiped.

#include <optional>
#include <string_view>

namespace zr {

// The version text of this build, e.g. "0.1.0".
std::string_view BuildVersionText();
// Its version number (VersionNumberOf); 0 when the text gives none.
float BuildVersionNumber();
// The version text from its third character on, as a decimal number with "."
// as the decimal point ("1.4.2" gives 4.2, "2.0" gives 0); absent when it
// does not give one.
std::optional<float> VersionNumberOf(std::string_view versionText);

}  // namespace zr
