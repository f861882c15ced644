#pragma once

#include <string_view>

namespace zr {

// The e-mail rule of the details form and the profile:
//   ^([\w-\.]+)@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.)|(([\w-]+\.)+))([a-zA-Z]{2,4})(\]?)$
// with \w as ASCII letters, digits and "_". Matched by hand, in linear time,
// so that no input (however long) can exhaust a regular-expression engine.
bool MatchesParentEmailPattern(std::string_view email);

}  // namespace zr
