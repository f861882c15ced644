#pragma once

// Clean-ups applied to server text before it is shown or read as JSON.

#include <string>
#include <string_view>

namespace zr {

// The server sends some line breaks and tabs escaped twice and colons as
// "&colon": each backslash, backslash, n (then r, then t) becomes a space,
// then every "&colon" becomes ":".
std::string CreateGenericText(std::string_view mainString);

// Turns every JSON null into "" so that nulls read as empty text. Only null
// literals are replaced: the same letters inside a string value (a name such
// as "Annulla") are text and stay as they are.
std::string ReplaceNullWithEmptyQuotes(std::string_view json);

}  // namespace zr
