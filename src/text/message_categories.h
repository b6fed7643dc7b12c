#pragma once
// The 33 message categories: every line shown in a window belongs to one.
// A category gives the title the preferences show, the colour its lines
// are drawn in (the user may change it) and the template that turns an
// event's parts into the displayed line.
#include <string>
#include <string_view>
#include <initializer_list>
#include <vector>

enum TMessageCategory : int {
  mcNormal = 0,
  mcMessage,
  mcJoin,
  mcPart,
  mcQuit,
  mcNick,
  mcOwnNick,
  mcMode,
  mcTopic,
  mcInvite,
  mcKick,
  mcOp,
  mcDeop,
  mcVoice,
  mcDevoice,
  mcBan,
  mcUnban,
  mcCtcpRequest,
  mcCtcpReply,
  mcNotice,
  mcError,
  mcReply,
  mcErrorReply,
  mcAction,
  mcNotifyOn,
  mcNotifyOff,
  mcHighlight,
  mcInfo,
  mcWallops,
  mcBanException,
  mcBanExceptionRemoved,
  mcPermInvite,
  mcPermInviteRemoved,
  mcCategoryCount
};

bool IsValidCategory(int category);

// Title and template as UTF-8 text; templates with their codes
// expanded. A number outside 0..32 gets an empty title and the template "%s".
const std::string& CategoryTitle(int category);
const std::string& CategoryTemplate(int category);

// Palette number of a category: the default, and the current one (read
// from and written through to the colour file).
int DefaultCategoryColor(int category);
int CategoryColor(int category);
void SetCategoryColor(int category, int color);

// The category's template filled with the arguments; extra arguments are
// ignored and placeholders without an argument stay as written.
std::string FormatMessage(int category, const std::vector<std::string>& args);
std::string FormatMessage(int category, std::initializer_list<std::string_view> args);

// The line drawn in the category's colour: the colour code and the colour
// number in front, and again after every plain code, so that text after a
// plain code falls back to the category colour rather than to black.
// Category 0 (and any number outside the table) is returned unchanged.
std::string ColorizeCategory(int category, std::string_view line);
// The same with a palette colour given directly (the preferences preview
// shows a colour the user has not confirmed yet).
std::string ColorizeWithColor(int color, std::string_view line);
