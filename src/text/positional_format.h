#pragma once
// The positional string formatter of the message templates: "%0:s" is the
// first argument, "%1:s" the second, "%s" the one after the last used
// ("%%" is a percent sign). Templates and user-written texts (greetings,
// automatic replies, ban reasons) go through it, so nothing it is given may
// make it misbehave: a placeholder it cannot fill ("%5:s" with three
// arguments, "%d", a lone "%") stays in the result as written.
#include <string>
#include <string_view>
#include <initializer_list>
#include <vector>

std::string FormatPositional(std::string_view pattern, const std::vector<std::string>& args);
// The same without copying the arguments: the engine formats every line it shows.
std::string FormatPositional(std::string_view pattern, std::initializer_list<std::string_view> args);
