#pragma once
// The positional string formatter of the message templates: "%0:s" is the
// first argument, "%1:s" the second, "%s" the one after the last used
// ("%%" is a percent sign). Templates and user-written texts (greetings,
// automatic replies, ban reasons) go through it, so nothing it is given may
// make it misbehave: a placeholder it cannot fill ("%5:s" with three
// arguments, "%d", a lone "%") stays in the result as written.
#include <string>
#include <string_view>
#include <vector>

std::string FormatPositional(std::string_view pattern, const std::vector<std::string>& args);
